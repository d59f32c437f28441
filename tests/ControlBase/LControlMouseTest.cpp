// Pointer input of a control through the headless window's synthetic mouse: presses, the
// capture, moves that turn a press into a drag, releases and clicks, the condition reports of a
// press, focus on press, the cursor, wheel steps routed up the tree, the search for a control
// that accepts a dragged one, and dropped files.
#include "PointerTesting.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ControlTesting::LTestRootWindow;
using NV::LControl;
using NV::NID_LEFT_CLICK;
using NV::NID_MIDDLE_CLICK;
using NV::NID_MOUSE_DOWN;
using NV::NID_MOUSE_UP;
using NV::NID_RIGHT_CLICK;
using NV::PointT;
using NV::RCPtr;
using PointerTesting::Control;
using PointerTesting::LNotificationLog;
using PointerTesting::LPointerControl;
using Names = std::vector<std::wstring>;
using Point = PointT<std::int32_t>;

constexpr std::int32_t kLeft = 1;
constexpr std::int32_t kMiddle = 2;
constexpr std::int32_t kRight = 4;

// A window of 200 x 100 with a root control filling it and a button of 40 x 20 at (10, 10).
struct MouseTree
{
    MouseTree()
    {
        window->SetRootControl(root);
        button = LPointerControl::Make(root, L"button", 10, 10, 40, 20);
        log->Watch(button, {NID_MOUSE_DOWN, NID_MOUSE_UP, NID_LEFT_CLICK, NID_MIDDLE_CLICK, NID_RIGHT_CLICK});
    }

    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    RCPtr<LTestRootWindow> window = LTestRootWindow::Create(200, 100);
    Control root = LPointerControl::Make(nullptr, L"root", 0, 0, 200, 100);
    Control button;
    RCPtr<LNotificationLog> log = NV::MakeRC<LNotificationLog>();
};

// Each row gets a fresh tree, so nothing left from one button's press reaches the next. The press
// at (20, 20) falls inside the button, which spans 10 to 50 across and 10 to 30 down.
TEST(LControlMouseTest, PressAndReleaseOverTheControlClickWithTheirButton)
{
    struct Row
    {
        std::int32_t button;
        const wchar_t* click;
    };
    // Only the click name differs per row: the down and up notifications are the same for every
    // button.
    for (const Row& row : {Row{kLeft, L"button:NID_LEFT_CLICK"}, Row{kMiddle, L"button:NID_MIDDLE_CLICK"},
                           Row{kRight, L"button:NID_RIGHT_CLICK"}})
    {
        MouseTree tree;
        tree.window->Press(row.button, {20, 20});
        EXPECT_TRUE(tree.button->HasCapture());
        EXPECT_EQ(tree.window->GetCaptureControl().Get(), tree.button.Get());
        // The root sits at the window's origin, so the parent's coordinates here equal the window
        // point (20, 20).
        EXPECT_EQ(tree.button->GetPressPoint(), (PointT<double>{20, 20})) << "in the parent's coordinates";
        // Only a left press is recorded as the last left press; middle and right leave it empty.
        EXPECT_EQ(static_cast<bool>(tree.button->GetLastLeftPress()), row.button == kLeft);
        tree.window->Release(row.button, {20, 20});
        EXPECT_EQ(tree.log->Take(), (Names{L"button:NID_MOUSE_DOWN", L"button:NID_MOUSE_UP", row.click}));
        EXPECT_FALSE(tree.button->HasCapture());
        EXPECT_FALSE(tree.window->GetCaptureControl());
        EXPECT_FALSE(tree.button->GetLastLeftPress()) << "kept only while the capture lasts";
    }
    MouseTree tree;
    // Click presses and releases left at one point, so it reaches the control's own left-click
    // hook as well as the notification.
    tree.window->Click(kLeft, {20, 20});
    EXPECT_EQ(tree.button->hooks, (std::vector<std::wstring>{L"left clicked"}));
}

// Mode 0 and mode 2 both turn the press into a drag on a one-pixel move. They differ only at
// release: mode 0 still clicks, while mode 2 runs the drag hooks instead.
TEST(LControlMouseTest, AOnePixelMoveAtThresholdOneStartsADragFromThePressPoint)
{
    for (const std::int32_t mode : {0, 2})
    {
        MouseTree tree;
        tree.button->dragModeOnPress = mode;
        // The pointer is placed first, and the move watch is added after it, so this move is not
        // logged and the log starts at the press.
        tree.window->MoveTo({20, 20});
        tree.log->Watch(tree.button, {NV::NID_MOUSE_MOVE});
        tree.window->Press(kLeft, {20, 20});
        EXPECT_TRUE(tree.button->IsPressed(kLeft));
        tree.window->MoveTo({21, 20});
        EXPECT_FALSE(tree.button->IsPressed(kLeft));
        EXPECT_TRUE(tree.button->IsDragging(kLeft));
        // The payloads are copied before Take so that indexes 1 and 2 still match the two move
        // names taken below.
        const std::vector<RCPtr<NV::LRefCountedObject>> payloads = tree.log->payloads;
        ASSERT_EQ(tree.log->Take(),
                  (Names{L"button:NID_MOUSE_DOWN", L"button:NID_MOUSE_MOVE", L"button:NID_MOUSE_MOVE"}));
        const auto* first = dynamic_cast<const NV::LPointWithModifiersParam*>(payloads[1].Get());
        const auto* second = dynamic_cast<const NV::LPointWithModifiersParam*>(payloads[2].Get());
        // The window point (20, 20) less the button's origin (10, 10) gives (10, 10) in the
        // button's own coordinates.
        EXPECT_EQ((Point{first->x, first->y}), (Point{10, 10})) << "the press point first";
        // The new point (21, 20) less (10, 10) is (11, 10), the same point the drag hook reports
        // below.
        EXPECT_EQ((Point{second->x, second->y}), (Point{11, 10}));

        tree.window->Release(kLeft, {21, 20});
        const Names clicked{L"button:NID_MOUSE_UP", L"button:NID_LEFT_CLICK"};
        EXPECT_EQ(tree.log->Take(), mode == 0 ? clicked : Names{L"button:NID_MOUSE_UP"}) << mode;
        // Only a drag mode other than 0 runs the drag.
        const std::vector<std::wstring> dragged{L"drag start", L"drag 11,10", L"drag end"};
        EXPECT_EQ(tree.button->hooks, mode == 0 ? std::vector<std::wstring>{L"left clicked"} : dragged);
    }
}

// A threshold of 0 makes the capture itself start the drag, with no move needed. Negative
// thresholds are refused with E_INVALIDARG.
TEST(LControlMouseTest, ThresholdZeroDragsAtTheCapture)
{
    MouseTree tree;
    ASSERT_EQ(tree.button->SetDragThreshold(-1), E_INVALIDARG);
    ASSERT_EQ(tree.button->SetDragThreshold(0), S_OK);
    tree.button->dragModeOnPress = 1;
    // The window point (25, 15) less the button's origin (10, 10) is (15, 5), which is why the
    // hook reads "drag 15,5".
    tree.window->Press(kLeft, {25, 15});
    EXPECT_TRUE(tree.button->IsDragging(kLeft));
    EXPECT_FALSE(tree.button->IsPressed(kLeft));
    EXPECT_EQ(tree.button->hooks, (std::vector<std::wstring>{L"drag start", L"drag 15,5"}));
    tree.window->Release(kLeft, {25, 15});

    // A threshold lowered to 0 during a press: the move at the press point does not start
    // another one, and the drag starts once.
    ASSERT_EQ(tree.button->SetDragThreshold(5), S_OK);
    tree.button->dragModeOnPress = 0;
    // The press is taken with a threshold of 5; lowering it afterwards must not start a drag until
    // the pointer moves.
    tree.window->Press(kLeft, {25, 15});
    ASSERT_EQ(tree.button->SetDragThreshold(0), S_OK);
    tree.window->MoveTo({25, 16});
    EXPECT_TRUE(tree.button->IsDragging(kLeft));
}

// The button keeps the capture while the pointer is outside it, yet it is no longer reported as
// under the pointer. A release there gives MOUSE_UP but no click.
TEST(LControlMouseTest, ReleaseOutsideIsNoClickAndTheCaptureLastsWhileAButtonIsHeld)
{
    MouseTree tree;
    tree.window->Press(kLeft, {20, 20});
    tree.window->MoveTo({150, 80});
    EXPECT_FALSE(tree.button->IsMouseOver()) << "the pointer left the captured control";
    tree.window->Release(kLeft, {150, 80});
    EXPECT_EQ(tree.log->Take(), (Names{L"button:NID_MOUSE_DOWN", L"button:NID_MOUSE_UP"}));
    // Once the capture ends, hover goes to whatever lies under the pointer, which at (150, 80) is
    // the root.
    EXPECT_EQ(tree.window->GetHoverControl().Get(), tree.root.Get()) << "the window hovers what is there";

    // A second button pressed during the capture is no press of the control's: only the first
    // one can click.
    tree.window->Press(kLeft, {20, 20});
    // Right is pressed while left already holds the capture. It logs a second MOUSE_DOWN but
    // cannot click on its own release.
    tree.window->Press(kRight, {20, 20});
    tree.window->Release(kLeft, {20, 20});
    EXPECT_TRUE(tree.button->HasCapture()) << "right is still held";
    tree.window->Release(kRight, {20, 20});
    EXPECT_FALSE(tree.button->HasCapture());
    EXPECT_EQ(tree.log->Take(),
              (Names{L"button:NID_MOUSE_DOWN", L"button:NID_MOUSE_DOWN", L"button:NID_MOUSE_UP",
                     L"button:NID_LEFT_CLICK", L"button:NID_MOUSE_UP"}));
}

// LatePress delivers a press whose button is already up. The down notification is still posted,
// but no capture follows.
TEST(LControlMouseTest, APressWhoseButtonIsAlreadyUpTakesNoCapture)
{
    MouseTree tree;
    tree.window->LatePress(kLeft, {20, 20});
    EXPECT_EQ(tree.log->Take(), (Names{L"button:NID_MOUSE_DOWN"}));
    EXPECT_FALSE(tree.button->HasCapture());
    // BeginMouseCapture answers 1 for a button that is not held. A value of 3, which is not a
    // single button, gives E_INVALIDARG.
    EXPECT_EQ(tree.button->BeginMouseCapture(kLeft, 5, 5), 1);
    EXPECT_EQ(tree.button->BeginMouseCapture(3, 5, 5), E_INVALIDARG);
}

// Null parameters and button values other than 1, 2 and 4 give E_INVALIDARG. A control under a
// disabled parent, or one that is hidden, answers 1 and posts nothing.
TEST(LControlMouseTest, BadParametersAndUnreachableControlsChangeNothing)
{
    MouseTree tree;
    // This is a valid left press at (5, 5); it is used for the calls on controls that cannot be
    // reached.
    const auto press = NV::LMouseButtonParam::Create(kLeft, {5, 5}, 0, false, kLeft);
    EXPECT_EQ(tree.button->OnMouseDown(nullptr), E_INVALIDARG);
    EXPECT_EQ(tree.button->OnMouseDown(NV::LMouseButtonParam::Create(3, {5, 5}, 0, false, 3)), E_INVALIDARG);
    EXPECT_EQ(tree.button->OnMouseUp(nullptr), E_INVALIDARG);
    EXPECT_EQ(tree.button->OnClick(NV::LMouseButtonParam::Create(8, {5, 5}, 0, false, 0)), E_INVALIDARG);
    EXPECT_EQ(tree.button->OnMouseMove(nullptr), E_INVALIDARG);

    tree.root->SetEnabled(false);
    EXPECT_EQ(tree.button->OnMouseDown(press), 1) << "a disabled parent";
    EXPECT_EQ(tree.button->OnMouseUp(press), 1);
    tree.root->SetEnabled(true);
    tree.button->SetVisible(false);
    EXPECT_EQ(tree.button->OnMouseDown(press), 1);
    EXPECT_TRUE(tree.log->Take().empty());
    EXPECT_FALSE(tree.button->HasCapture());
}

// All condition and value notifications are watched. UpdateConditions followed by Take clears
// their starting reports, so only the press's own reports remain.
TEST(LControlMouseTest, ALeftPressReportsTheCaptureAndThePressAfterItsFocusChange)
{
    MouseTree tree;
    tree.root->SetFocusable();
    tree.button->SetFocusable();
    tree.log->Watch(tree.button, LNotificationLog::ConditionAndValueNames());
    tree.button->UpdateConditions();
    tree.log->Take();

    tree.window->Press(kLeft, {20, 20});
    // The order checked is hover, then focus, then the down notification, and only after it the
    // capture and left-drag conditions.
    EXPECT_EQ(tree.log->Take(),
              (Names{L"button:NID_CONDITION_CHANGE", L"button:NID_HOVER_CONDITION_CHANGE",
                     L"button:NID_CONDITION_CHANGE", L"button:NID_HAS_FOCUS_CONDITION_CHANGE",
                     L"button:NID_MOUSE_DOWN", L"button:NID_CONDITION_CHANGE",
                     L"button:NID_CAPTURE_CONDITION_CHANGE", L"button:NID_LEFT_DRAG_CONDITION_CHANGE"}));
    // pressX holds the window's x of 20, not the button's own 10, because it is kept in the
    // parent's coordinates.
    EXPECT_EQ(tree.button->GetConditionsParam()->pressX, 20.0);
    EXPECT_EQ(tree.window->GetFocusControl().Get(), tree.button.Get());
}

// The panel spans 100 to 200 across, and inner covers 110 to 130 in the window, so (115, 15) hits
// inner. Inner takes no focus, so focus goes to its nearest focusable ancestor, the panel, ahead
// of the root.
TEST(LControlMouseTest, APressOnAControlThatTakesNoFocusGivesItToTheFocusableParent)
{
    MouseTree tree;
    const Control panel = LPointerControl::Make(tree.root, L"panel", 100, 0, 100, 100);
    const Control inner = LPointerControl::Make(panel, L"inner", 10, 10, 20, 20);
    tree.root->SetFocusable();
    panel->SetFocusable();
    tree.window->Click(kLeft, {115, 15});
    EXPECT_EQ(tree.window->GetFocusControl().Get(), panel.Get());
    EXPECT_FALSE(inner->HasFocus());
}

TEST(LControlMouseTest, TheCursorFollowsThePointerAndStaysWithTheCapture)
{
    MouseTree tree;
    // The fake services hand out one handle per name, so handles can be compared directly.
    const NV::CursorHandle hand = tree.services.CursorFor(L"hand");
    const NV::CursorHandle arrow = tree.services.CursorFor(L"UI_CURSOR_ARROW");
    tree.button->SetCursor(hand);
    EXPECT_TRUE(tree.window->cursors.empty()) << "the pointer is not over it";

    tree.window->MoveTo({20, 20});
    EXPECT_EQ(tree.window->cursors, (std::vector<NV::CursorHandle>{hand}));
    tree.window->MoveTo({150, 50});
    // The root set no cursor, so leaving the button shows the arrow.
    EXPECT_EQ(tree.window->cursors.back(), arrow) << "the shape from before (none: the arrow)";

    tree.window->cursors.clear();
    tree.window->Press(kLeft, {20, 20});
    tree.window->MoveTo({150, 50});
    // While the button holds the capture, moving off it shows no new shape.
    EXPECT_EQ(tree.window->cursors, (std::vector<NV::CursorHandle>{hand})) << "kept while captured";
    tree.window->Release(kLeft, {150, 50});
    EXPECT_EQ(tree.window->cursors.back(), arrow);

    // A new cursor shows at once while the pointer is over the control.
    tree.window->MoveTo({20, 20});
    const NV::CursorHandle cross = tree.services.CursorFor(L"cross");
    tree.button->SetCursor(cross);
    EXPECT_EQ(tree.window->cursors.back(), cross);
    tree.window->MoveTo({150, 50});
    EXPECT_EQ(tree.window->cursors.back(), arrow);
}

// Inner covers 10 to 20 across and down in the window, so (15, 15) hits it. With no taker, the
// step visits inner, the button and the root, one hook each, and the call answers 1. Null gives
// -1.
TEST(LControlMouseTest, AWheelStepClimbsTheTreeAndAnUnclippedControlPassesItBeneath)
{
    MouseTree tree;
    const Control inner = LPointerControl::Make(tree.button, L"inner", 0, 0, 10, 10);
    const auto step = NV::LMouseWheelParam::Create({15, 15}, 0, 1);
    EXPECT_EQ(inner->OnMouseWheel(step), 1);
    EXPECT_EQ(inner->hooks.size() + tree.button->hooks.size() + tree.root->hooks.size(), 3u);
    tree.button->takesWheel = true;
    // Once the button takes the step, the call answers 0 and the root's count stays at the 1 from
    // the first step.
    EXPECT_EQ(inner->OnMouseWheel(step), 0);
    EXPECT_EQ(tree.root->hooks.size(), 1u) << "the button took it";
    EXPECT_EQ(inner->RouteMouseWheel(nullptr), -1);

    // A popup drawn over the neighbour hands the step to the control beneath it, not its parent.
    const Control side = LPointerControl::Make(tree.root, L"side", 100, 0, 100, 100);
    const Control popup = LPointerControl::Make(tree.button, L"popup", 30, 0, 100, 40);
    popup->Arrange(false, 1);
    tree.button->hooks.clear();
    tree.root->hooks.clear();
    // At (120, 20), under the popup lies side. The step goes from the popup to side and then to
    // side's parent, the root, and never reaches the button.
    EXPECT_EQ(popup->OnMouseWheel(NV::LMouseWheelParam::Create({120, 20}, 0, 0)), 1);
    EXPECT_EQ(popup->hooks.size(), 1u);
    EXPECT_EQ(side->hooks.size(), 1u);
    EXPECT_EQ(tree.root->hooks.size(), 1u);
    EXPECT_TRUE(tree.button->hooks.empty());
    // The search beneath the popup leaves it hit-testable afterwards.
    EXPECT_FALSE(popup->IsHitTestExcluded());
}

// The search climbs through the parents of the dragged control. From a popup, it also looks at
// what lies beneath the popup at the given point.
TEST(LControlMouseTest, TheAcceptingControlIsSoughtUpTheTreeAndBeneathUnclippedOnes)
{
    MouseTree tree;
    const Control target = LPointerControl::Make(tree.root, L"target", 100, 0, 100, 100);
    const Control dragged = LPointerControl::Make(tree.button, L"dragged", 0, 0, 10, 10);
    const Control popup = LPointerControl::Make(tree.button, L"popup", 30, 0, 100, 40);
    popup->Arrange(false, 1);
    // No control accepts yet, so the result is empty.
    EXPECT_FALSE(dragged->FindAcceptingAncestor(dragged, {5, 5}));

    tree.root->acceptsDragged = true;
    EXPECT_EQ(dragged->FindAcceptingAncestor(dragged, {5, 5}).Get(), tree.root.Get()) << "up the parents";
    target->acceptsDragged = true;
    EXPECT_EQ(popup->FindAcceptingAncestor(dragged, {120, 20}).Get(), target.Get()) << "beneath the popup";
    EXPECT_FALSE(popup->IsHitTestExcluded());
    EXPECT_FALSE(dragged->IsHitTestExcluded());
}

TEST(LControlMouseTest, DroppedFilesGoToTheParents)
{
    MouseTree tree;
    const NV::StringArrayT<wchar_t, char> files;
    // With an empty list, the answer depends only on whether a parent takes files.
    EXPECT_FALSE(tree.button->CanAcceptDrop(files));
    tree.root->acceptsFiles = true;
    EXPECT_TRUE(tree.button->CanAcceptDrop(files));
    // The root has no parent to hand the files on to, so it answers 1.
    EXPECT_EQ(tree.root->AcceptDrop(files), 1) << "no parent to take them";
}
} // namespace

// The condition word and its notifications, the forced hover, the enabled and visible switches,
// and the normalised value with its range, on controls in a headless window.
#include "PointerTesting.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using ControlTesting::LTestRootWindow;
using NV::LControl;
using NV::RCPtr;
using PointerTesting::Control;
using PointerTesting::LNotificationLog;
using PointerTesting::LPointerControl;
using Names = std::vector<std::wstring>;

// A window of 200 x 100 with a root control filling it and a panel of 100 x 100 at its left.
struct ConditionsTree
{
    // The panel is watched for its condition and value notifications from the start, so each test
    // reads them through the log.
    ConditionsTree()
    {
        window->SetRootControl(root);
        panel = LPointerControl::Make(root, L"panel", 0, 0, 100, 100);
        log->Watch(panel, LNotificationLog::ConditionAndValueNames());
    }

    // Declared first so the fake services exist before the window and controls are built and
    // outlive them.
    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    RCPtr<LTestRootWindow> window = LTestRootWindow::Create(200, 100);
    Control root = LPointerControl::Make(nullptr, L"root", 0, 0, 200, 100);
    Control panel;
    RCPtr<LNotificationLog> log = NV::MakeRC<LNotificationLog>();
};

TEST(LControlConditionsTest, WordFollowsTheFlagsAndTheAncestors)
{
    ConditionsTree tree;
    const Control child = LPointerControl::Make(tree.panel, L"child", 10, 10, 20, 20);
    // A new child of a shown, enabled panel starts enabled and visible with no hover bits.
    EXPECT_EQ(child->GetConditionFlags(), LControl::kEnabled | LControl::kVisible);

    // The point (15, 15) is inside the child, which covers 10 to 30 on each axis, so it gets both
    // mouse-over and hot.
    tree.window->MoveTo({15, 15});
    EXPECT_EQ(child->GetConditionFlags(),
              LControl::kEnabled | LControl::kVisible | LControl::kMouseOver | LControl::kHot);
    tree.window->MoveTo({150, 50});
    // With the pointer gone, SetHot holds the hot bit without mouse-over.
    child->SetHot(true);
    EXPECT_EQ(child->GetConditionFlags(), LControl::kEnabled | LControl::kVisible | LControl::kHot);

    // An ancestor's switches count; an empty size is not visible.
    tree.panel->SetEnabled(false);
    // Disabling the panel clears kEnabled on the child even though the child's own switch is
    // unchanged.
    EXPECT_EQ(child->GetConditionFlags(), LControl::kVisible | LControl::kHot);
    tree.panel->SetEnabled(true);
    tree.panel->SetVisible(false);
    EXPECT_EQ(child->GetConditionFlags(), LControl::kEnabled | LControl::kHot);
    EXPECT_EQ(child->GetConditionsParam()->newConditions, child->GetConditionFlags())
        << "the children followed the panel";
    tree.panel->SetVisible(true);
    // A fixed layout of width 0 gives the child an empty size.
    child->SetLayout(PointerTesting::FixedLayout(10, 10, 0, 20));
    child->CalculatePlacement();
    EXPECT_EQ(child->GetConditionFlags() & LControl::kVisible, 0u);
}

TEST(LControlConditionsTest, HoverIsReportedThroughTheHotBitUnlessSetHotHoldsIt)
{
    ConditionsTree tree;
    // Brings the stored word up to date and clears the log, so later entries come only from the
    // moves below.
    tree.panel->UpdateConditions();
    tree.log->Take();

    tree.window->MoveTo({50, 50});
    // Entering and leaving each change the hot bit, so both the general and the hover
    // notifications are sent.
    EXPECT_EQ(tree.log->Take(), (Names{L"panel:NID_CONDITION_CHANGE", L"panel:NID_HOVER_CONDITION_CHANGE"}));
    tree.window->MoveTo({150, 50});
    EXPECT_EQ(tree.log->Take(), (Names{L"panel:NID_CONDITION_CHANGE", L"panel:NID_HOVER_CONDITION_CHANGE"}));

    // SetHot alone sets the hot bit while the pointer is away, so both notifications follow here
    // too.
    tree.panel->SetHot(true);
    EXPECT_EQ(tree.log->Take(), (Names{L"panel:NID_CONDITION_CHANGE", L"panel:NID_HOVER_CONDITION_CHANGE"}));
    tree.panel->SetHot(true);
    EXPECT_TRUE(tree.log->Take().empty()) << "already hot";
    // Mouse-over changes but the hot bit is already on, so the hover notification is not sent.
    tree.window->MoveTo({50, 50});
    EXPECT_EQ(tree.log->Take(), (Names{L"panel:NID_CONDITION_CHANGE"})) << "only the mouse-over bit changed";
}

TEST(LControlConditionsTest, DisablingAContainerReportsEachEnabledDescendantLastToFirst)
{
    ConditionsTree tree;
    const Control a = LPointerControl::Make(tree.panel, L"a", 0, 0, 10, 10);
    const Control b = LPointerControl::Make(tree.panel, L"b", 10, 0, 10, 10);
    const Control c = LPointerControl::Make(tree.panel, L"c", 20, 0, 10, 10);
    const Control inner = LPointerControl::Make(c, L"inner", 0, 0, 5, 5);
    // b is disabled before the container, so disabling the container changes nothing for b.
    b->SetEnabled(false);
    for (const Control& control : {tree.panel, a, b, c, inner})
    {
        // Each word is brought up to date before watching, so the log holds only the changes
        // caused by the panel.
        control->UpdateConditions();
        tree.log->Watch(control, {NV::NID_ENABLED_CONDITION_CHANGE});
    }
    tree.log->Take();

    tree.panel->SetEnabled(false);
    // The panel reports first, then its children from last to first, each child's descendants
    // before the next sibling: c, inner, then a.
    EXPECT_EQ(tree.log->Take(),
              (Names{L"panel:NID_CONDITION_CHANGE", L"panel:NID_ENABLED_CONDITION_CHANGE",
                     L"c:NID_ENABLED_CONDITION_CHANGE", L"inner:NID_ENABLED_CONDITION_CHANGE",
                     L"a:NID_ENABLED_CONDITION_CHANGE"}))
        << "b was disabled already";
    tree.panel->SetEnabled(false);
    EXPECT_TRUE(tree.log->Take().empty()) << "no change";
}

TEST(LControlConditionsTest, SwitchesMoveTheFocusAndRepaint)
{
    ConditionsTree tree;
    // Both controls are made focusable so that the focus has a parent to fall back to.
    tree.root->SetFocusable();
    tree.panel->SetFocusable();
    tree.panel->SetFocus(true);
    ASSERT_TRUE(tree.panel->HasFocus());
    // Clears the dirty rectangles so the checks below see only the repaint caused by the switch.
    tree.window->TakeDirty();

    EXPECT_FALSE(tree.panel->SetVisible(false));
    EXPECT_EQ(tree.window->GetFocusControl().Get(), tree.root.Get()) << "the parent takes the focus";
    // Hiding the panel marks one rectangle, one pixel wider than the panel's 100.
    EXPECT_EQ(tree.window->TakeDirty(), (std::vector<NV::RectT<std::int32_t>>{{0, 0, 101, 100}}));
    EXPECT_TRUE(tree.panel->SetVisible(true));
    // Showing the panel again gives the focus back to it, because its parent holds the focus.
    EXPECT_EQ(tree.window->GetFocusControl().Get(), tree.panel.Get()) << "shown under a focused parent";

    // Disabling moves the focus to the parent and marks an area to repaint, as hiding did.
    tree.panel->SetEnabled(false);
    EXPECT_TRUE(tree.root->HasFocus());
    EXPECT_FALSE(tree.window->TakeDirty().empty());
}

TEST(LControlConditionsTest, HidingTheControlUnderThePointerHoversTheOneBeneath)
{
    ConditionsTree tree;
    const Control top = LPointerControl::Make(tree.panel, L"top", 10, 10, 30, 30);
    tree.window->MoveTo({20, 20});
    ASSERT_EQ(tree.window->GetHoverControl().Get(), top.Get());

    // Hiding the control under the pointer makes the window hover the panel without a move.
    top->SetVisible(false);
    EXPECT_EQ(tree.window->GetHoverControl().Get(), tree.panel.Get());
    EXPECT_FALSE(top->IsMouseOver());
    EXPECT_TRUE(tree.panel->IsMouseOver());
}

TEST(LControlConditionsTest, AHandlerChangingTheControlInsideAnUpdateLeavesTheWordsConsistent)
{
    ConditionsTree tree;
    tree.panel->UpdateConditions();
    tree.log->Take();
    // Inside the general notification of the hover, a handler disables the control.
    tree.log->RunInside(L":NID_CONDITION_CHANGE", [&] { tree.panel->SetEnabled(false); });
    tree.window->MoveTo({50, 50});

    const std::uint32_t hovered =
        LControl::kVisible | LControl::kEnabled | LControl::kMouseOver | LControl::kHot;
    const std::uint32_t disabled = hovered & ~LControl::kEnabled;
    // Entry 0 is the outer general notice that ran the handler; the nested update adds 1 and 2,
    // and the outer update adds 3.
    ASSERT_EQ(tree.log->entries.size(), 4u);
    // The nested update reports first; the outer one then reads the new words, in which the
    // hover no longer changes but the enabled bit does.
    EXPECT_EQ(tree.log->entries[1].name, L"panel:NID_CONDITION_CHANGE");
    EXPECT_EQ(tree.log->entries[2].name, L"panel:NID_ENABLED_CONDITION_CHANGE");
    EXPECT_EQ(tree.log->entries[3].name, L"panel:NID_ENABLED_CONDITION_CHANGE");
    for (const LNotificationLog::Entry& entry : {tree.log->entries[1], tree.log->entries[3]})
    {
        EXPECT_EQ(entry.before, hovered);
        EXPECT_EQ(entry.after, disabled);
    }
    // After the nested update the stored parameter still matches the live word.
    EXPECT_EQ(tree.panel->GetConditionsParam()->newConditions, tree.panel->GetConditionFlags());
}

TEST(LControlConditionsTest, SetValueClampsReportsOnceAndReadsTheStoredValueBack)
{
    ConditionsTree tree;
    // A linear range from 10 to 20 under which the stored value is normalised.
    ASSERT_EQ(tree.panel->SetRange(10, 20, 0), S_OK);
    tree.log->Take();
    struct Row
    {
        double in;
        double stored;
        bool reported;
    };
    // Values clamp to 0..1; setting the stored value again sends nothing, and NaN keeps the old
    // 0.25 without a notice.
    const Row rows[] = {{1.5, 1.0, true},  {1.0, 1.0, false},  {-0.2, 0.0, true},
                        {0.0, 0.0, false}, {0.25, 0.25, true}, {NAN, 0.25, false}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(tree.panel->SetValue(row.in), row.stored) << row.in;
        EXPECT_EQ(tree.panel->GetValue(), row.stored);
        const Names names = tree.log->Take();
        EXPECT_EQ(names.size(), row.reported ? 1u : 0u) << row.in;
    }

    // The subclass's override replaces the value given, and that value is the one reported.
    tree.panel->valueOverride = 0.75;
    EXPECT_EQ(tree.panel->SetValue(0.5), 0.75) << "the subclass's value is the one kept";
    ASSERT_EQ(tree.log->payloads.size(), 1u);
    const auto* value = dynamic_cast<const NV::LValueParam*>(tree.log->payloads[0].Get());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->normalizedValue, 0.75);
    // Mapped through the range: 10 + 0.75 × (20 − 10) = 17.5.
    EXPECT_EQ(value->mappedValue, 17.5);
}

TEST(LControlConditionsTest, RangesMapBothWays)
{
    ConditionsTree tree;
    const Control& c = tree.panel;
    // A new control's range is empty, so both mappings give 0.
    EXPECT_EQ(c->ValueToNormalized(42), 0.0) << "the empty range of a new control";
    EXPECT_EQ(c->NormalizedToValue(0.7), 0.0);

    // Scale type 1 rejects the bounds 0 and -5, scale type 2 is rejected outright, and a rejected
    // call leaves the range as it was.
    EXPECT_EQ(c->SetRange(0, 100, 1), E_INVALIDARG);
    EXPECT_EQ(c->SetRange(10, -5, 1), E_INVALIDARG);
    EXPECT_EQ(c->SetRange(10, 1000, 2), E_INVALIDARG);
    EXPECT_EQ(c->GetScaleType(), 0) << "nothing changed";

    ASSERT_EQ(c->SetRange(10, 1000, 1), S_OK);
    // Type 1 maps geometrically: 0.5 gives √(10 × 1000) = 100, and 100 maps back to 0.5.
    EXPECT_NEAR(c->NormalizedToValue(0.5), 100.0, 1e-9);
    EXPECT_NEAR(c->ValueToNormalized(100), 0.5, 1e-12);
    // Values past either bound clamp to 1 or 0.
    EXPECT_EQ(c->ValueToNormalized(5000), 1.0);
    EXPECT_EQ(c->ValueToNormalized(1), 0.0);

    // A falling range still clamps into its bounds.
    ASSERT_EQ(c->SetRange(100, 0, 0), S_OK);
    // For 100 down to 0: (100 − 25) / 100 = 0.75, and -50 clamps to 1.
    EXPECT_EQ(c->ValueToNormalized(25), 0.75);
    EXPECT_EQ(c->ValueToNormalized(-50), 1.0);
    EXPECT_EQ(c->NormalizedToValue(0.25), 75.0);
    // 100 − 1.5 × 100 = -50: the normalised input is not clamped first.
    EXPECT_EQ(c->NormalizedToValue(1.5), -50.0) << "not clamped";
}
} // namespace

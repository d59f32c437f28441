// The drop items dragged with the headless window's synthetic mouse: a panel of 160 x 80 at
// (20, 10) holding an item of 40 x 20 at (10, 30), every control drawn opaque so that the
// pointer finds it.
// The item's top-left corner is (30, 40) in the window.
#include "Controls/LDropper.h"

#include "SkinModel/LLook.h"
#include "tests/SkinModel/LookTesting.h"
#include "tests/support/FixedLayout.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

namespace
{
using ControlTesting::FixedLayout;
using ControlTesting::LTestRootWindow;
using NV::ControlRCPtr;
using NV::RCPtr;
using NV::RectT;

// The button number given to Press and Release.
constexpr std::int32_t kLeft = 1;

// Builds a control with a fixed layout and one look whose part is filled with a solid colour, and
// selects that look so the pointer's hit test lands on it.
template <class T>
RCPtr<T> Opaque(const ControlRCPtr& parent, const wchar_t* name, double x, double y, double w, double h)
{
    RCPtr<T> control(new T(parent, name));
    control->SetLayout(FixedLayout(x, y, w, h));
    RCPtr<NV::LLook> look;
    using namespace LookTesting;
    NV::LLook::Create(look, Handle(Docked(ColourPart(0xFF404040, 1, 1), 15)), false);
    control->AddLook(look);
    control->SelectLook(0);
    return control;
}

template <class T>
struct DropTree
{
    // Each parent is made root, created and placed before its child, so that a child is placed
    // inside a placed parent. The item is hidden and made focusable before OnCreated; the first
    // test shows that OnCreated turns it visible and not focusable.
    DropTree()
    {
        window->SetRootControl(root);
        root->SetCreated(true);
        root->CalculatePlacement();
        panel = Opaque<NV::LControl>(root, L"panel", 20, 10, 160, 80);
        panel->SetCreated(true);
        panel->CalculatePlacement();
        item = Opaque<T>(panel, L"item", 10, 30, 40, 20);
        item->SetVisible(false);
        item->SetNotFocusable(false);
        EXPECT_EQ(item->OnCreated(), S_OK);
        item->SetCreated(true);
        item->CalculatePlacement();
    }

    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    // The same 200 × 100 as the root control.
    RCPtr<LTestRootWindow> window = LTestRootWindow::Create(200, 100);
    ControlRCPtr root{Opaque<NV::LControl>(nullptr, L"root", 0, 0, 200, 100)};
    ControlRCPtr panel;
    RCPtr<T> item;
};

template <class T>
class DropItemTest : public testing::Test
{
};
using DropItems = testing::Types<NV::LFileDropper, NV::LDropper>;
// Every test below runs once for LFileDropper and once for LDropper.
TYPED_TEST_SUITE(DropItemTest, DropItems);

TYPED_TEST(DropItemTest, CreatedVisibleAndNotFocusable)
{
    DropTree<TypeParam> tree;
    EXPECT_TRUE(tree.item->IsVisible(false));
    EXPECT_TRUE(tree.item->IsNotFocusable());
}

TYPED_TEST(DropItemTest, FollowsTheFirstPixelAndLeavesAtTheNextIdlePassOnceDropped)
{
    DropTree<TypeParam> tree;
    // Pressed at (40, 50), which is 10 right of and 10 below the item's top-left (30, 40).
    tree.window->Press(kLeft, {40, 50});
    EXPECT_EQ(tree.item->GetDragMode(), 1);
    EXPECT_EQ(tree.item->GetDragAxes(), 3);
    // A threshold of zero lets the one-pixel move below start the drag.
    EXPECT_EQ(tree.item->GetDragThreshold(), 0);
    tree.window->MoveTo({41, 50});
    // One pixel right moves the item from x 10 to 11 in the panel.
    EXPECT_EQ(tree.item->GetRect(), (RectT<double>{11, 30, 40, 20}));
    tree.window->MoveTo({44, 53});
    // (44, 53) is 4 right and 3 down from the press, so the item goes from (10, 30) to (14, 33).
    EXPECT_EQ(tree.item->GetRect(), (RectT<double>{14, 33, 40, 20}));
    tree.window->Release(kLeft, {44, 53});
    EXPECT_FALSE(tree.item->IsVisible(false)) << "hidden at once";
    EXPECT_TRUE(tree.panel->FindChildByName(L"item")) << "still a child until the idle pass";
    // The dropped item leaves its parent only now.
    tree.window->Idle();
    EXPECT_FALSE(tree.panel->FindChildByName(L"item"));
    EXPECT_FALSE(tree.item->GetParent());
}

TYPED_TEST(DropItemTest, APressWithoutMovementIsNoDrop)
{
    DropTree<TypeParam> tree;
    tree.window->Press(kLeft, {40, 50});
    tree.window->Release(kLeft, {40, 50});
    tree.window->Idle();
    // Without any movement, the item stays a child, stays visible and keeps its place.
    EXPECT_EQ(tree.panel->FindChildByName(L"item"), ControlRCPtr(tree.item));
    EXPECT_TRUE(tree.item->IsVisible(false));
    EXPECT_EQ(tree.item->GetRect(), (RectT<double>{10, 30, 40, 20}));
}
} // namespace

// The drop-down base driven by the mouse through the headless root window: a 300 by 300 root
// holding the drop-down at (10, 10, 100, 20) and a focusable neighbour at (150, 10, 100, 20).
// The test's drop-down is a flag; every ShowDropDown call is recorded.
#include "Controls/LDropDownControl.h"

#include "Notification/NotificationNames.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "tests/ControlBase/ControlTreeTesting.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using ControlTesting::LProbeControl;
using NV::RCPtr;

class LTestDropDown : public NV::LDropDownControl
{
public:
    LTestDropDown(const NV::ControlRCPtr& parent, int* destroyed = nullptr)
        : LDropDownControl(parent, L"combo"), mDestroyed(destroyed)
    {
        SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
        mX = 10;
        mY = 10;
        mWidth = 100;
        mHeight = 20;
    }
    ~LTestDropDown() override
    {
        if (mDestroyed != nullptr)
            ++*mDestroyed;
    }

    bool IsDropDownOpen() override { return open; }
    void ShowDropDown(bool show) override
    {
        shows.push_back(show);
        open = show;
    }
    NVRESULT Initialize() override
    {
        const NVRESULT result = LDropDownControl::Initialize();
        // A handler of the control's own table: it hears the press only when this class's
        // handler passes it on.
        EXPECT_GE(RegisterForNotification(static_cast<HandlerMember>(&LTestDropDown::OnOwnMouseDown),
                                          NV::NotificationDistributorRCPtr(this), NV::NID_MOUSE_DOWN),
                  0);
        return result;
    }
    NVRESULT OnOwnMouseDown(const NV::NotificationDistributorRCPtr&, const NV::ConstNotificationRCPtr&)
    {
        ++mouseDowns;
        return 0;
    }
    NV::ControlRCPtr FindControlAt(const NV::PointT<std::int32_t>& point, bool,
                                   NV::PointT<std::int32_t>& found, std::int32_t&) override
    {
        found = point;
        const bool inside = point.x >= 0 && point.y >= 0 && point.x < mWidth && point.y < mHeight;
        return inside ? NV::ControlRCPtr(this) : NV::ControlRCPtr();
    }

    bool open = false;
    std::vector<bool> shows;
    int mouseDowns = 0;

private:
    int* mDestroyed;
};

struct DropDownTree
{
    DropDownTree()
    {
        root->Place(0, 0, 300, 300);
        root->SetNotFocusable(false);
        window->SetRootControl(root);
        other->Place(150, 10, 100, 20);
        other->SetNotFocusable(false);
        combo->SetNotFocusable(false);
        EXPECT_EQ(combo->Initialize(), S_OK);
        combo->SetCreated(true);
    }

    void Press(const NV::PointT<std::int32_t>& at = {20, 15}) { window->Press(1, at); }
    void Release(const NV::PointT<std::int32_t>& at = {20, 15}) { window->Release(1, at); }
    void Click(const NV::PointT<std::int32_t>& at = {20, 15}) { window->Click(1, at); }

    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    RCPtr<ControlTesting::LTestRootWindow> window = ControlTesting::LTestRootWindow::Create(300, 300);
    RCPtr<LProbeControl> root = LProbeControl::Make(nullptr, L"root");
    RCPtr<LProbeControl> other = LProbeControl::Make(root, L"other");
    RCPtr<LTestDropDown> combo{new LTestDropDown(root)};
};

TEST(LDropDownControlTest, APressTogglesAndTheSuppressionIsOneShot)
{
    DropDownTree t;
    t.Click();
    EXPECT_TRUE(t.combo->HasFocus());
    EXPECT_TRUE(t.combo->open);
    EXPECT_EQ(t.combo->mouseDowns, 1) << "the control's own handlers still hear the press";

    // Closed by the focus step of the press, and not reopened by its pressed bit.
    t.Click();
    EXPECT_FALSE(t.combo->open);
    EXPECT_EQ(t.combo->shows, (std::vector<bool>{true, false}));
    EXPECT_TRUE(t.combo->IsOpenAtFocus());
    EXPECT_FALSE(t.combo->IsSuppressingNextOpen()) << "used up by the press it suppressed";

    t.Click();
    EXPECT_TRUE(t.combo->open);
    EXPECT_FALSE(t.combo->IsOpenAtFocus());
    EXPECT_EQ(t.combo->shows, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(t.combo->mouseDowns, 3);

    // Only the left button opens it.
    t.Click();
    t.window->Click(4, {20, 15});
    EXPECT_FALSE(t.combo->open);
    EXPECT_EQ(t.combo->shows.size(), 4u);
}

TEST(LDropDownControlTest, FocusMovedToTheControlClosesAnOpenDropDown)
{
    DropDownTree t;
    t.Click();
    ASSERT_TRUE(t.combo->open);

    // Taking the focus again by other means (the keyboard) closes it and remembers it was open.
    EXPECT_EQ(t.combo->SetFocus(true), S_OK);
    EXPECT_FALSE(t.combo->open);
    EXPECT_TRUE(t.combo->IsOpenAtFocus());

    // The next press finds it closed, so it opens.
    t.Click();
    EXPECT_TRUE(t.combo->open);
    EXPECT_EQ(t.combo->shows, (std::vector<bool>{true, false, true}));
}

TEST(LDropDownControlTest, LosingTheFocusClosesOpenOrNot)
{
    DropDownTree t;
    t.Click();
    ASSERT_TRUE(t.combo->open);
    t.other->SetFocus(true);
    EXPECT_TRUE(t.other->HasFocus());
    EXPECT_FALSE(t.combo->HasFocus());
    EXPECT_FALSE(t.combo->open);

    // A closed drop-down is asked to hide all the same.
    t.combo->SetFocus(true);
    t.other->SetFocus(true);
    EXPECT_EQ(t.combo->shows, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(t.combo->open);
}

TEST(LDropDownControlTest, HoldingAndMovingNeverReopens)
{
    DropDownTree t;
    t.Press();
    ASSERT_TRUE(t.combo->open);
    // The owner closes it while the button is held (an item chosen, say).
    t.combo->ShowDropDown(false);
    for (const NV::PointT<std::int32_t>& at :
         {NV::PointT<std::int32_t>{21, 15}, {40, 18}, {20, 15}, {200, 100}})
        t.window->MoveTo(at);
    EXPECT_FALSE(t.combo->open) << "the press became a drag: no new rise of the pressed bit";
    t.Release({200, 100});
    EXPECT_FALSE(t.combo->open);
    EXPECT_EQ(t.combo->shows, (std::vector<bool>{true, false}));

    t.Click();
    EXPECT_TRUE(t.combo->open);
}

TEST(LDropDownControlTest, APressThatDoesNotFocusTheControlLeavesOpenAtFocusAsItWas)
{
    // The press asks the parent for the focus, which goes elsewhere; open at focus stays clear,
    // and the press opens.
    DropDownTree t;
    t.combo->SetNotFocusable(true);
    t.Click();
    EXPECT_FALSE(t.combo->HasFocus());
    EXPECT_TRUE(t.combo->open);
    EXPECT_FALSE(t.combo->IsOpenAtFocus());

    // Set by a SetFocus that closed it, then the control stops taking the focus: the flag keeps
    // that value, so the next press is taken for one on an open drop-down.
    t.combo->SetNotFocusable(false);
    t.combo->SetFocus(true);
    ASSERT_TRUE(t.combo->IsOpenAtFocus());
    t.combo->SetNotFocusable(true);
    ASSERT_FALSE(t.combo->HasFocus());
    t.Click();
    EXPECT_TRUE(t.combo->IsOpenAtFocus()) << "the control's own SetFocus did not run";
    EXPECT_FALSE(t.combo->open);
    EXPECT_FALSE(t.combo->IsSuppressingNextOpen()) << "the press used the suppression up";
    EXPECT_EQ(t.combo->shows, (std::vector<bool>{true, false, false}));
}

TEST(LDropDownControlTest, ListeningToItselfKeepsNoReferenceCycle)
{
    int destroyed = 0;
    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    RCPtr<LTestDropDown> combo(new LTestDropDown(nullptr, &destroyed));
    EXPECT_EQ(combo->Initialize(), S_OK);
    combo->SetCreated(true);
    combo = nullptr;
    EXPECT_EQ(destroyed, 1);
}
} // namespace

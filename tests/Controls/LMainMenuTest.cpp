// The menu bar without menus of its own, as the updater's window keeps it: hidden, without a
// string table and without children, answering its popups' state queries through the window's
// menu-item updater.
#include "Controls/LMainMenu.h"

#include "ControlBase/EventParams.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LMenuDescriptor.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

namespace
{
using ControlTesting::LTestRootWindow;
using NV::ControlRCPtr;
using NV::LMainMenu;
using NV::RCPtr;

// Serves the checked state of one command, and can be an edit target.
class LWindowControl : public NV::LControl
{
public:
    using LControl::LControl;
    NVRESULT QueryMenuItemState(const RCPtr<NV::LMenuDescriptor>&, std::int32_t index, const String& command,
                                NV::MenuItemState& state) override
    {
        asked.push_back(index);
        if (command != String(L"NID_MENU_OPTIONS_ALLOW_DOWNGRADE"))
            return 1;
        state.checked = true;
        return S_OK;
    }
    bool IsEditTarget() override { return editTarget; }

    std::vector<std::int32_t> asked;
    bool editTarget = false;
};

struct MenuBar
{
    MenuBar()
    {
        window->SetRootControl(ControlRCPtr(owner));
        owner->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
        owner->CalculatePlacement();
        owner->SetNotFocusable(false);
        auto layout = NV::MakeRC<NV::LLayoutDescriptor>();
        layout->visible = false;
        bar->SetLayout(layout);
        bar->SetNotFocusable(false);
        EXPECT_EQ(bar->Initialize(), S_OK);
        bar->SetCreated(true);
    }

    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    RCPtr<LTestRootWindow> window = LTestRootWindow::Create(200, 100);
    RCPtr<LWindowControl> owner{new LWindowControl(nullptr, L"mainControl")};
    RCPtr<LMainMenu> bar{new LMainMenu(owner, L"mainMenu")};
};

TEST(LMainMenuTest, AHiddenBarAnswersStateQueriesThroughItsUpdater)
{
    MenuBar b;
    EXPECT_TRUE(b.bar->IsNotFocusable());
    const auto menu = NV::MakeRC<NV::LMenuDescriptor>();
    NV::MenuItemState state;
    EXPECT_EQ(b.bar->QueryMenuItemState(menu, 0, L"NID_MENU_OPTIONS_ALLOW_DOWNGRADE", state), 1)
        << "no updater: not handled";

    const RCPtr<NV::LMenuItemUpdater> updater = b.owner->CreateMenuItemUpdater();
    EXPECT_FALSE(b.bar->SetMenuItemUpdater(updater));
    EXPECT_TRUE(b.bar->SetMenuItemUpdater(updater)) << "the same updater again";
    EXPECT_EQ(b.bar->QueryMenuItemState(menu, 3, L"NID_MENU_OPTIONS_ALLOW_DOWNGRADE", state), S_OK);
    EXPECT_TRUE(state.checked);
    EXPECT_EQ(b.bar->QueryMenuItemState(menu, 4, L"NID_OTHER", state), 1) << "the window's own answer";
    EXPECT_EQ(b.owner->asked, (std::vector<std::int32_t>{3, 4}));

    // An updater whose control is gone.
    EXPECT_FALSE(b.bar->SetMenuItemUpdater(NV::MakeRC<NV::LMenuItemUpdater>(ControlRCPtr())));
    EXPECT_EQ(b.bar->QueryMenuItemState(menu, 0, L"NID_MENU_OPTIONS_ALLOW_DOWNGRADE", state), E_FAIL);
    b.bar->SetMenuItemUpdater(nullptr);
}

TEST(LMainMenuTest, FocusComingInMakesThePreviousFocusTheEditTarget)
{
    MenuBar b;
    RCPtr<LWindowControl> text(new LWindowControl(b.owner, L"text"));
    text->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
    text->CalculatePlacement();
    text->SetNotFocusable(false);
    text->editTarget = true;
    RCPtr<LWindowControl> other(new LWindowControl(b.owner, L"other"));
    other->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
    other->CalculatePlacement();
    other->SetNotFocusable(false);
    text->SetFocus(true);
    other->SetFocus(true);
    ASSERT_EQ(b.window->GetPreviousFocusControl().Get(), static_cast<NV::LControl*>(text.Get()));

    EXPECT_FALSE(b.bar->GetEditTarget()) << "none yet, and the window is none";
    const auto gained = NV::LConditionsParam::Create();
    gained->oldConditions = 0x0;
    gained->newConditions = 0x2;
    b.bar->OnConditionsChanged(gained);
    EXPECT_EQ(b.bar->GetEditTarget().Get(), static_cast<NV::LControl*>(text.Get()));

    // Already containing the focus: the target stays.
    other->SetFocus(true);
    text->SetFocus(true);
    gained->oldConditions = 0x2;
    b.bar->OnConditionsChanged(gained);
    EXPECT_EQ(b.bar->GetEditTarget().Get(), static_cast<NV::LControl*>(text.Get()));

    // A target that no longer edits gives way to the parent's answer.
    text->editTarget = false;
    b.owner->editTarget = true;
    EXPECT_EQ(b.bar->GetEditTarget().Get(), static_cast<NV::LControl*>(b.owner.Get()));
}
} // namespace

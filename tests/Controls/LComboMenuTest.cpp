// The titles of a menu bar as a user works them through the harness: a press opens the title's
// popup and the held press goes on in it, a release over an entry chooses it, clicks toggle the
// menu, the open menu follows the pointer along the bar, a disabled title stays out of it, and a
// popup too wide for the window is kept inside it.
#include "tests/Controls/MenuBarTesting.h"

#include <gtest/gtest.h>

namespace ComboMenuTesting
{
using MenuBarTesting::kLeftButton;
using MenuBarTesting::LComboMenu;
using MenuBarTesting::LMenuDescriptor;
using MenuBarTesting::LPopupMenu;
using MenuBarTesting::MenuBar;
using MenuBarTesting::MenuOf;
using MenuBarTesting::RCPtr;
using MenuBarTesting::String;

std::int32_t LookOf(const RCPtr<LComboMenu>& title)
{
    return title->GetFirstWeightedLookIndex();
}

// File (three entries) and Edit (two), their commands recorded where the window's queue delivers
// them.
struct FileAndEdit : MenuBar
{
    FileAndEdit() : MenuBar("Fixed")
    {
        EXPECT_EQ(bar->SetItem(0, MenuOf(L"F", 3)), S_OK);
        EXPECT_EQ(bar->SetItem(1, MenuOf(L"E", 2)), S_OK);
        for (const wchar_t* command : {L"NID_F_0", L"NID_F_1", L"NID_F_2", L"NID_E_0", L"NID_E_1"})
            EXPECT_GE(Window().queueTarget->RegisterForNotification(
                          RCPtr<NV::LNotificationReceiver>(commands), command),
                      0);
    }
    ~FileAndEdit()
    {
        for (const wchar_t* command : {L"NID_F_0", L"NID_F_1", L"NID_F_2", L"NID_E_0", L"NID_E_1"})
            Window().queueTarget->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(commands),
                                                            command);
    }
    // The commands delivered so far.
    std::vector<std::wstring> Delivered()
    {
        Window().queue->ProcessQueue(false);
        return commands->commands;
    }

    const RCPtr<ControlTesting::LCommandRecorder> commands = NV::MakeRC<ControlTesting::LCommandRecorder>();
};

TEST(LComboMenuTest, APressOpensThePopupAndTheHeldPressChoosesWhereItIsReleased)
{
    FileAndEdit b;
    b.editor->SetFocus(true);
    b.Window().Press(kLeftButton, b.OnTitle(0));
    const RCPtr<LPopupMenu> popup = b.Popup(0);
    ASSERT_TRUE(b.Title(0)->IsDropDownOpen());
    EXPECT_TRUE(popup->HasFocus());
    EXPECT_FALSE(popup->IsAutoClose());
    EXPECT_EQ(LookOf(b.Title(0)), 2);
    EXPECT_EQ(popup->GetOriginInRoot(), (NV::PointT<double>{0.0, 20.0})) << "below the title";
    // The popup, not the title, follows the press from here on.
    EXPECT_TRUE(popup->HasCapture());
    EXPECT_FALSE(b.Title(0)->HasCapture());
    EXPECT_EQ(b.Title(0)->GetPopupPressPoint(), (NV::PointT<double>{25.0, -10.0}));
    EXPECT_EQ(b.bar->GetEditTarget().Get(), static_cast<NV::LControl*>(b.editor.Get()));

    b.Window().MoveTo(b.OnRow(0, 2));
    b.Window().MoveTo(b.OnRow(0, 1));
    EXPECT_EQ(popup->GetEndIndex(), 1);
    b.Window().Release(kLeftButton, b.OnRow(0, 1));
    EXPECT_FALSE(b.Title(0)->IsDropDownOpen());
    EXPECT_EQ(LookOf(b.Title(0)), 0) << "the pointer is below the bar";
    EXPECT_EQ(b.Delivered(), (std::vector<std::wstring>{L"NID_F_1"}));
    EXPECT_TRUE(b.editor->HasFocus()) << "back where the user was working";
}

TEST(LComboMenuTest, AClickLeavesTheMenuOpenTheNextClosesItAndAReleaseElsewhereDismissesIt)
{
    FileAndEdit b;
    b.Window().Click(kLeftButton, b.OnTitle(0));
    EXPECT_TRUE(b.Title(0)->IsDropDownOpen()) << "released on the title";
    EXPECT_EQ(LookOf(b.Title(0)), 2);
    b.Window().Click(kLeftButton, b.OnTitle(0));
    EXPECT_FALSE(b.Title(0)->IsDropDownOpen());
    EXPECT_EQ(LookOf(b.Title(0)), 1) << "under the pointer";
    b.Window().Click(kLeftButton, b.OnTitle(0));
    EXPECT_TRUE(b.Title(0)->IsDropDownOpen()) << "the suppressed press was used up";

    // Pressed and dragged off both the title and its menu.
    b.Window().Click(kLeftButton, b.OnTitle(0));
    b.Window().Press(kLeftButton, b.OnTitle(0));
    b.Window().MoveTo({250, 150});
    b.Window().Release(kLeftButton, {250, 150});
    EXPECT_FALSE(b.Title(0)->IsDropDownOpen());
    EXPECT_EQ(LookOf(b.Title(0)), 0);
    EXPECT_TRUE(b.Delivered().empty());
}

TEST(LComboMenuTest, EscapeClosesTheOpenMenuAndGivesTheFocusBack)
{
    // From the menu itself and from a submenu of it: the focus goes back to the editor, which had
    // it before the bar took it.
    for (const bool fromSubmenu : {false, true})
    {
        SCOPED_TRACE(fromSubmenu ? "from a submenu" : "from the menu");
        FileAndEdit b;
        auto file = MenuOf(L"F", 3);
        file->GetItem(1)->InsertNewItem(0, String(L"Inner"), String(L"NID_INNER"), true, false);
        ASSERT_EQ(b.bar->SetItem(0, file), S_OK);
        b.editor->SetFocus(true);
        b.Window().Click(kLeftButton, b.OnTitle(0));
        ASSERT_TRUE(b.Title(0)->IsDropDownOpen());
        ASSERT_FALSE(b.editor->HasFocus());
        if (fromSubmenu)
        {
            b.Popup(0)->SetSelectionRange(1, -1, true);
            b.Window().KeyDown(0x27);
            ASSERT_TRUE(b.Popup(0)->GetOpenSubmenu());
            ASSERT_TRUE(b.Popup(0)->GetOpenSubmenu()->HasFocus());
        }
        EXPECT_EQ(b.Window().KeyDown(0x1B), S_OK);
        EXPECT_FALSE(b.Title(0)->IsDropDownOpen());
        EXPECT_FALSE(b.Popup(0)->IsVisible(false));
        EXPECT_FALSE(b.Popup(0)->GetOpenSubmenu());
        EXPECT_NE(LookOf(b.Title(0)), 2);
        EXPECT_TRUE(b.editor->HasFocus());
        EXPECT_TRUE(b.Delivered().empty());
        // The title opens again at the next click.
        b.Window().Click(kLeftButton, b.OnTitle(0));
        EXPECT_TRUE(b.Title(0)->IsDropDownOpen());
    }
}

TEST(LComboMenuTest, EscapeInTheMenuOfATitleOutOfAnyBarIsConsumedAndLeavesItOpen)
{
    // Its popup does not close by itself: only the title closes it, and Escape is not a way to.
    FileAndEdit b;
    const RCPtr<LComboMenu> loose = b.harness.Create<LComboMenu>(L"looseMenu");
    ASSERT_TRUE(loose);
    ASSERT_EQ(loose->GetPopupMenu()->SetMenuDescriptor(MenuOf(L"F", 3)), S_OK);
    b.editor->SetFocus(true);
    b.Window().Click(kLeftButton, {175, 110});
    ASSERT_TRUE(loose->IsDropDownOpen());
    const RCPtr<LPopupMenu> popup = loose->GetPopupMenu();
    ASSERT_FALSE(popup->IsAutoClose());
    ASSERT_TRUE(popup->HasFocus());

    EXPECT_EQ(b.Window().KeyDown(0x1B), S_OK);
    EXPECT_TRUE(loose->IsDropDownOpen());
    EXPECT_TRUE(popup->IsVisible(false));
    EXPECT_TRUE(popup->HasFocus());
    EXPECT_FALSE(b.editor->HasFocus());
    EXPECT_EQ(LookOf(loose), 2);
    // Its title still closes it.
    b.Window().Click(kLeftButton, {175, 110});
    EXPECT_FALSE(loose->IsDropDownOpen());
    EXPECT_FALSE(popup->IsVisible(false));
}

TEST(LComboMenuTest, TheOpenMenuFollowsThePointerAlongTheBar)
{
    FileAndEdit b;
    // Nothing open: hovering only highlights.
    b.Window().MoveTo(b.OnTitle(1));
    EXPECT_EQ(LookOf(b.Title(1)), 1);
    EXPECT_FALSE(b.Title(1)->IsDropDownOpen());

    b.Window().Click(kLeftButton, b.OnTitle(0));
    b.Window().MoveTo(b.OnTitle(1));
    EXPECT_FALSE(b.Title(0)->IsDropDownOpen());
    EXPECT_EQ(LookOf(b.Title(0)), 0);
    EXPECT_TRUE(b.Title(1)->IsDropDownOpen());
    EXPECT_EQ(LookOf(b.Title(1)), 2);
    EXPECT_TRUE(b.Popup(1)->HasFocus());
    EXPECT_EQ(b.Popup(1)->GetOriginInRoot(), (NV::PointT<double>{50.0, 20.0}));

    // A disabled title shows it and stays out of the way.
    b.Title(0)->SetEnabled(false);
    EXPECT_EQ(LookOf(b.Title(0)), 3);
    b.Window().MoveTo(b.OnTitle(0));
    EXPECT_EQ(LookOf(b.Title(0)), 3);
    EXPECT_TRUE(b.Title(1)->IsDropDownOpen());

    // The open menu closes when the focus goes elsewhere.
    b.editor->SetFocus(true);
    EXPECT_FALSE(b.Title(1)->IsDropDownOpen());
    EXPECT_EQ(LookOf(b.Title(1)), 0);
}

TEST(LComboMenuTest, APressDraggedOntoTheNextTitleGoesOnInItsMenu)
{
    FileAndEdit b;
    b.Window().Press(kLeftButton, b.OnTitle(0));
    b.Window().MoveTo(b.OnRow(0, 0));
    b.Window().MoveTo(b.OnTitle(1));
    EXPECT_FALSE(b.Title(0)->IsDropDownOpen());
    ASSERT_TRUE(b.Title(1)->IsDropDownOpen());
    b.Window().MoveTo(b.OnRow(1, 1));
    EXPECT_TRUE(b.Popup(1)->HasCapture());
    EXPECT_EQ(b.Popup(1)->GetEndIndex(), 1);
    b.Window().Release(kLeftButton, b.OnRow(1, 1));
    EXPECT_EQ(b.Delivered(), (std::vector<std::wstring>{L"NID_E_1"}));
    EXPECT_FALSE(b.Title(1)->IsDropDownOpen());
}

TEST(LComboMenuTest, APopupStaysInsideTheWindow)
{
    // Entries of n characters make a popup 6 n + 38 wide (the check box's margin); the window is
    // 300 wide and Edit starts at 50.
    struct Case
    {
        const char* what;
        std::uint32_t characters;
        double x;
    };
    for (const Case& c : {Case{"room enough", 10, 50.0}, Case{"past the right edge", 40, 300.0 - 278.0},
                          Case{"wider than the window", 60, 0.0}})
    {
        SCOPED_TRACE(c.what);
        FileAndEdit b;
        auto menu = NV::MakeRC<LMenuDescriptor>();
        menu->InsertNewItem(0, String(std::wstring(c.characters, L'x').c_str()), L"NID_E_0", true, false);
        ASSERT_EQ(b.bar->SetItem(1, menu), S_OK);
        b.Window().Click(kLeftButton, b.OnTitle(1));
        ASSERT_TRUE(b.Title(1)->IsDropDownOpen());
        EXPECT_EQ(b.Popup(1)->GetOriginInRoot().x, c.x);
        EXPECT_EQ(b.Popup(1)->GetRect().width, 6.0 * c.characters + 38.0);

        // A narrow menu goes back where the skin puts it.
        b.Window().Click(kLeftButton, b.OnTitle(1));
        ASSERT_EQ(b.bar->SetItem(1, MenuOf(L"E", 2)), S_OK);
        b.Window().Click(kLeftButton, b.OnTitle(1));
        EXPECT_EQ(b.Popup(1)->GetOriginInRoot().x, 50.0);
    }
}
} // namespace ComboMenuTesting

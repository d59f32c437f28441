// The menu bar: without menus of its own, as the updater's window keeps it (hidden, without a
// string table and without children, answering its popups' state queries through the window's
// menu-item updater); and with titles, fixed ones from the skin and added ones made from its
// template, inserted, read and replaced by index, and kept through a new skin.
#include "Controls/LMainMenu.h"

#include "ControlBase/EventParams.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LMenuDescriptor.h"
#include "tests/Controls/MenuBarTesting.h"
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
    // Records every index asked, then answers S_OK with `checked` set only for the downgrade
    // command; any other command gets 1 and leaves `state` untouched.
    NVRESULT QueryMenuItemState(const RCPtr<NV::LMenuDescriptor>&, std::int32_t index, const String& command,
                                NV::MenuItemState& state) override
    {
        // Recorded before the command check, so queries the window does not handle are counted
        // too; the first test expects {3, 4}, where 4 was a query for an unhandled command.
        asked.push_back(index);
        if (command != String(L"NID_MENU_OPTIONS_ALLOW_DOWNGRADE"))
            return 1;
        state.checked = true;
        return S_OK;
    }
    // Reports the `editTarget` flag, which tests flip to change whether this control counts as an
    // edit target.
    bool IsEditTarget() override { return editTarget; }

    std::vector<std::int32_t> asked;
    bool editTarget = false;
};

struct MenuBar
{
    MenuBar()
    {
        // Members are built in declaration order, so the services scope exists before the window
        // and controls are made, and it is torn down after them. The owner becomes the window's
        // root, and the bar, created with the owner as its parent, is then laid out hidden,
        // initialised and marked created.
        window->SetRootControl(ControlRCPtr(owner));
        owner->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
        owner->CalculatePlacement();
        // Both controls are made focusable here, yet the first test still expects the bar to
        // report itself not focusable once this constructor has run.
        owner->SetNotFocusable(false);
        auto layout = NV::MakeRC<NV::LLayoutDescriptor>();
        layout->visible = false;
        bar->SetLayout(layout);
        bar->SetNotFocusable(false);
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a constructor; a
        // failed Initialize is recorded and the fixture is still built.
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
    // With no updater set, the bar returns 1 and does not handle the query itself.
    EXPECT_EQ(b.bar->QueryMenuItemState(menu, 0, L"NID_MENU_OPTIONS_ALLOW_DOWNGRADE", state), 1)
        << "no updater: not handled";

    const RCPtr<NV::LMenuItemUpdater> updater = b.owner->CreateMenuItemUpdater();
    // The first call returns false and a repeat with the same updater returns true, so the result
    // tells whether the updater was already the one in place.
    EXPECT_FALSE(b.bar->SetMenuItemUpdater(updater));
    EXPECT_TRUE(b.bar->SetMenuItemUpdater(updater)) << "the same updater again";
    // Index 3 and the command pass through the updater to the owner, which sets `checked`.
    EXPECT_EQ(b.bar->QueryMenuItemState(menu, 3, L"NID_MENU_OPTIONS_ALLOW_DOWNGRADE", state), S_OK);
    EXPECT_TRUE(state.checked);
    // The owner's 1 comes back unchanged through the bar.
    EXPECT_EQ(b.bar->QueryMenuItemState(menu, 4, L"NID_OTHER", state), 1) << "the window's own answer";
    // Only the two queries made after the updater was set reached the owner; the index 0 query at
    // the start did not.
    EXPECT_EQ(b.owner->asked, (std::vector<std::int32_t>{3, 4}));

    // An updater whose control is gone.
    EXPECT_FALSE(b.bar->SetMenuItemUpdater(NV::MakeRC<NV::LMenuItemUpdater>(ControlRCPtr())));
    // With an updater that has no control behind it, the query fails with E_FAIL rather than
    // returning the unhandled 1.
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
    // Focusing text and then other leaves text as the window's previous focus, which the next line
    // checks.
    text->SetFocus(true);
    other->SetFocus(true);
    ASSERT_EQ(b.window->GetPreviousFocusControl().Get(), static_cast<NV::LControl*>(text.Get()));

    // Before any conditions change, no target is held, and the owner does not count because its
    // `editTarget` is false.
    EXPECT_FALSE(b.bar->GetEditTarget()) << "none yet, and the window is none";
    const auto gained = NV::LConditionsParam::Create();
    gained->oldConditions = 0x0;
    gained->newConditions = 0x2;
    // Conditions going from 0x0 to 0x2 take the window's previous focus, text, as the edit target.
    b.bar->OnConditionsChanged(gained);
    EXPECT_EQ(b.bar->GetEditTarget().Get(), static_cast<NV::LControl*>(text.Get()));

    // Already containing the focus: the target stays.
    other->SetFocus(true);
    text->SetFocus(true);
    gained->oldConditions = 0x2;
    // Previous focus is now other, but old and new conditions are both 0x2, so nothing is gained
    // and the target stays text.
    b.bar->OnConditionsChanged(gained);
    EXPECT_EQ(b.bar->GetEditTarget().Get(), static_cast<NV::LControl*>(text.Get()));

    // A target that no longer edits gives way to the parent's answer.
    text->editTarget = false;
    b.owner->editTarget = true;
    // GetEditTarget asks again each time: text now answers false, so the owner, which is text's
    // parent and answers true, is returned.
    EXPECT_EQ(b.bar->GetEditTarget().Get(), static_cast<NV::LControl*>(b.owner.Get()));
}
} // namespace

namespace MainMenuTesting
{
using MenuBarTesting::FirstLabel;
using MenuBarTesting::LComboMenu;
using MenuBarTesting::LMenuDescriptor;
using MenuBarTesting::MenuBar;
using MenuBarTesting::MenuOf;
using MenuBarTesting::RCPtr;
using MenuBarTesting::String;

// Each top-level menu's first entry, in order.
std::vector<std::wstring> FirstLabels(const MenuBar& b)
{
    std::vector<std::wstring> labels;
    // Reads through the bar by index, so the labels come from the copies the popups hold rather
    // than from any descriptor a test passed in.
    for (std::uint32_t i = 0; i < b.bar->GetMenuCount(); ++i)
        labels.push_back(FirstLabel(b.bar->GetItem(i)));
    return labels;
}

std::vector<std::wstring> Texts(const MenuBar& b)
{
    std::vector<std::wstring> texts;
    for (const RCPtr<LComboMenu>& menu : b.bar->GetMenus())
        texts.push_back(menu->GetText().GetBuffer());
    return texts;
}

// X origins in root coordinates, compared exactly, so any spacing change shows up as a failure.
std::vector<double> Lefts(const MenuBar& b)
{
    std::vector<double> lefts;
    for (const RCPtr<LComboMenu>& menu : b.bar->GetMenus())
        lefts.push_back(menu->GetOriginInRoot().x);
    return lefts;
}

TEST(LMainMenuTest, TheSkinsTitlesBecomeFixedMenusOrTheTemplate)
{
    struct Case
    {
        const char* skin;
        std::vector<std::wstring> names;
        std::int32_t fixed;
        bool templateFound;
        // Where a menu appended now lands.
        double appendedAt;
    };
    for (const Case& c :
         {Case{"Fixed", {L"file", L"edit"}, 2, false, 100.0}, Case{"Template", {}, 0, true, 10.0},
          Case{"Both", {L"file"}, 1, true, 60.0}, Case{"WithBare", {L"file"}, 1, false, 50.0}})
    {
        SCOPED_TRACE(c.skin);
        MenuBar b(c.skin);
        ASSERT_TRUE(b.bar);
        EXPECT_EQ(b.Names(), c.names);
        EXPECT_EQ(b.bar->GetFixedCount(), c.fixed);
        EXPECT_EQ(b.bar->IsTemplateFound(), c.templateFound);
        // The template child is removed from the bar once the skin has been read.
        EXPECT_FALSE(b.bar->FindChildByName(String(LMainMenu::kTemplateName))) << "taken out";
        for (const RCPtr<LComboMenu>& menu : b.bar->GetMenus())
        {
            EXPECT_TRUE(menu->IsFocusBoundary());
            // Each popup's updater points at the bar itself, so state queries pass through the bar
            // and its own updater, as in the first test.
            EXPECT_EQ(menu->GetPopupMenu()->GetMenuItemUpdater()->GetControl().Get(),
                      static_cast<NV::LControl*>(b.bar.Get()));
            EXPECT_TRUE(menu->GetPopupMenu()->GetOwner()) << "the window's queue";
        }
        ASSERT_EQ(b.bar->AppendMenuControl(L"added"), S_OK);
        const RCPtr<LComboMenu> added = b.bar->GetMenus().back();
        EXPECT_EQ(added->GetName(), String(L"added"));
        EXPECT_EQ(added->GetOriginInRoot().x, c.appendedAt);
        EXPECT_TRUE(added->IsFocusBoundary());
        EXPECT_TRUE(added->GetPopupMenu()->GetOwner());
        // Appending refuses a name already used by one of the bar's menus.
        EXPECT_EQ(b.bar->AppendMenuControl(L"added"), E_INVALIDARG) << "the name is taken";
        if (const ControlRCPtr bare = b.bar->FindChildByName(L"bare"))
        {
            // Only reached for skins with a child named "bare".
            EXPECT_FALSE(bare->IsFocusBoundary()) << "a title without its popup is passed by";
        }
    }
}

TEST(LMainMenuTest, TheBarsTitlesAndContextMenusBecomeAddedMenus)
{
    using Strings = std::vector<std::pair<std::string, std::string>>;
    const Strings three = {{"CONTEXT_MENU_A.0.NID_OPEN", "Open"},
                           {"CONTEXT_MENU_B.0.NID_CUT", "Cut"},
                           {"CONTEXT_MENU_C.0.NID_ABOUT", "About"}};
    const Strings two(three.begin(), three.begin() + 2);
    // Takes titles by value, so each case extends its own copy with the context-menu strings.
    const auto with = [](Strings titles, const Strings& menus)
    {
        titles.insert(titles.end(), menus.begin(), menus.end());
        return titles;
    };
    struct Case
    {
        const char* what;
        Strings strings;
        std::vector<std::wstring> names;
        std::vector<std::wstring> contents;
    };
    for (const Case& c :
         {Case{"two titles, two menus",
               with({{"MENU_LABEL.0", "File"}, {"MENU_LABEL.1", "Edit"}}, two),
               {L"File", L"Edit"},
               {L"Open", L"Cut"}},
          Case{"titles 0 and 2, three menus",
               with({{"MENU_LABEL.0", "File"}, {"MENU_LABEL.2", "Help"}}, three),
               {L"File", L"", L"Help"},
               {L"Open", L"Cut", L"About"}},
          Case{"a repeated title",
               with({{"MENU_LABEL.0", "File"}, {"MENU_LABEL.1", "File"}, {"MENU_LABEL.2", "Help"}}, three),
               {L"File", L"Help"},
               {L"Open", L"About"}},
          Case{"two titles, one menu",
               with({{"MENU_LABEL.0", "File"}, {"MENU_LABEL.1", "Edit"}}, {three.front()}),
               {},
               {}},
          Case{"a title numbered past every menu",
               with({{"MENU_LABEL.0", "File"}, {"MENU_LABEL.2147483647", "Far"}}, {three.front()}),
               {},
               {}},
          Case{"a title numbered below 0",
               with({{"MENU_LABEL.-1", "Before"}, {"MENU_LABEL.0", "File"}}, {three.front()}),
               {L"File"},
               {L"Open"}},
          Case{"titles without menus", {{"MENU_LABEL.0", "File"}}, {}, {}}})
    {
        SCOPED_TRACE(c.what);
        MenuBar b("Template", MenuBarTesting::StringsOf(c.strings));
        ASSERT_TRUE(b.bar);
        EXPECT_EQ(b.Names(), c.names);
        EXPECT_EQ(Texts(b), c.names);
        EXPECT_EQ(FirstLabels(b), c.contents);
        std::vector<double> lefts;
        // Expected lefts start at the template's x of 10 and step by 50, so three names give 10,
        // 60, 110.
        for (std::size_t i = 0; i < c.names.size(); ++i)
            lefts.push_back(10.0 + 50.0 * static_cast<double>(i));
        EXPECT_EQ(Lefts(b), lefts) << "the first where the template was, each next right of it";
        EXPECT_FALSE(b.bar->FindChildByName(String(LMainMenu::kTemplateName)));
    }
}

TEST(LMainMenuTest, InsertingBeforeAddedMenusMovesTheRestOnAndKeepsTheChain)
{
    MenuBar b("Template");
    EXPECT_EQ(b.bar->InsertMenu(0, L"A", L"Alpha", MenuOf(L"A", 1)), 0);
    EXPECT_EQ(b.bar->InsertMenu(1, L"B", L"Beta", MenuOf(L"B", 1)), 1);
    // Inserting at 0 puts C before A and B; each insert returns the index it landed at.
    EXPECT_EQ(b.bar->InsertMenu(0, L"C", L"Gamma", MenuOf(L"C", 1)), 0);
    EXPECT_EQ(b.Names(), (std::vector<std::wstring>{L"C", L"A", L"B"}));
    EXPECT_EQ(Texts(b), (std::vector<std::wstring>{L"Gamma", L"Alpha", L"Beta"}));
    EXPECT_EQ(FirstLabels(b), (std::vector<std::wstring>{L"C 0", L"A 0", L"B 0"}));
    EXPECT_EQ(Lefts(b), (std::vector<double>{10.0, 60.0, 110.0}))
        << "left to right from the template's place";

    // In the middle, and refusals that change nothing.
    EXPECT_EQ(b.bar->InsertMenu(2, L"D", L"Delta", MenuOf(L"D", 1)), 2);
    // Index 5 is past the four added menus, so the call is refused with E_INVALIDARG.
    EXPECT_EQ(b.bar->InsertMenu(5, L"E", L"Epsilon", MenuOf(L"E", 1)), E_INVALIDARG);
    // A taken name is refused even when the menu content is new.
    EXPECT_EQ(b.bar->InsertMenu(0, L"A", L"Again", MenuOf(L"X", 1)), E_INVALIDARG);
    EXPECT_EQ(b.bar->InsertMenu(0, L"F", L"Phi", RCPtr<LMenuDescriptor>()), E_INVALIDARG);
    // The three refusals left names, texts, contents and positions as they were after D.
    EXPECT_EQ(b.Names(), (std::vector<std::wstring>{L"C", L"A", L"D", L"B"}));
    EXPECT_EQ(Texts(b), (std::vector<std::wstring>{L"Gamma", L"Alpha", L"Delta", L"Beta"}));
    EXPECT_EQ(FirstLabels(b), (std::vector<std::wstring>{L"C 0", L"A 0", L"D 0", L"B 0"}));
    EXPECT_EQ(Lefts(b), (std::vector<double>{10.0, 60.0, 110.0, 160.0}));
}

TEST(LMainMenuTest, ItemsByIndexAreThePopupsOwnCopies)
{
    MenuBar b("Fixed");
    const RCPtr<LMenuDescriptor> menu = MenuOf(L"F", 2);
    EXPECT_EQ(b.bar->SetItem(0, menu), S_OK);
    const RCPtr<LMenuDescriptor> shown = b.bar->GetItem(0);
    ASSERT_TRUE(shown);
    // The bar stores a copy, so later edits to `menu` do not reach the shown popup.
    EXPECT_NE(shown.Get(), menu.Get());
    EXPECT_EQ(shown->GetItemCount(), 2u);
    menu->InsertNewItem(2, L"late", L"NID_LATE", true, false);
    menu->GetItem(0)->SetLabel(L"changed");
    EXPECT_EQ(b.bar->GetItem(0)->GetItemCount(), 2u) << "the menu shown keeps its copy";
    EXPECT_EQ(FirstLabel(b.bar->GetItem(0)), L"F 0");

    // The Fixed skin has two menus, so index 2 is past the end for both reading and writing.
    EXPECT_FALSE(b.bar->GetItem(2)) << "past the end";
    EXPECT_EQ(b.bar->SetItem(2, menu), E_INVALIDARG);
    EXPECT_EQ(b.bar->SetItem(1, RCPtr<LMenuDescriptor>()), E_INVALIDARG) << "the popup refuses none";
}

TEST(LMainMenuTest, WithoutATemplateThatMakesMenusNoMenuCanBeAdded)
{
    // No template at all, and one whose titles would have no popup.
    for (const char* skin : {"Empty", "BareTemplate"})
    {
        SCOPED_TRACE(skin);
        MenuBar b(skin);
        // Appending fails with E_FAIL and inserting is refused, and nothing is left behind as a
        // child.
        EXPECT_EQ(b.bar->AppendMenuControl(L"X"), E_FAIL);
        EXPECT_EQ(b.bar->InsertMenu(0, L"X", L"X", MenuOf(L"X", 1)), E_INVALIDARG);
        EXPECT_EQ(b.bar->GetMenuCount(), 0u);
        EXPECT_EQ(b.bar->GetChildren().Count(), 0u);
    }
}

TEST(LMainMenuTest, ANewSkinKeepsTheAddedMenus)
{
    MenuBar b("Both");
    // Insert indices count only added menus: 0 and 1 place A and B after the fixed file title.
    ASSERT_EQ(b.bar->InsertMenu(0, L"A", L"Alpha", MenuOf(L"A", 1)), 0);
    ASSERT_EQ(b.bar->InsertMenu(1, L"B", L"Beta", MenuOf(L"B", 3)), 1);
    ASSERT_EQ(b.bar->SetItem(0, MenuOf(L"F", 1)), S_OK);
    const RCPtr<LComboMenu> file = b.Title(0);

    // Reapplying the skin to the bar keeps the fixed title object, the template, the added menus
    // with their contents (B still has 3 entries) and their positions.
    ASSERT_EQ(b.harness.factory->ApplySkinDescriptor(ControlRCPtr(b.bar)), S_OK);
    EXPECT_EQ(b.Title(0).Get(), file.Get()) << "the fixed menu stays itself";
    EXPECT_TRUE(b.bar->GetTemplateDescriptor());
    EXPECT_EQ(b.Names(), (std::vector<std::wstring>{L"file", L"A", L"B"}));
    EXPECT_EQ(Texts(b), (std::vector<std::wstring>{L"", L"Alpha", L"Beta"}));
    EXPECT_EQ(FirstLabels(b), (std::vector<std::wstring>{L"F 0", L"A 0", L"B 0"}));
    EXPECT_EQ(b.bar->GetItem(2)->GetItemCount(), 3u);
    // The fixed title sits at 0 and the added menus keep their places at 60 and 110.
    EXPECT_EQ(Lefts(b), (std::vector<double>{0.0, 60.0, 110.0}));
    EXPECT_TRUE(b.Popup(1)->GetOwner());
}
} // namespace MainMenuTesting

// A control's context menus through the skin harness: the menus its string table describes, the
// forwarding of the menu's commands that have hot keys (set, replaced, posted through the window's
// or the application's hot keys), and the popup that a right click shows from the skin's
// "contextMenu" descriptor, its choice and its going.
#include "ControlBase/LControl.h"

#include "Controls/LButton.h"
#include "Controls/LLabel.h"
#include "Controls/LPopupMenu.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "PopupMenuTesting.h"
#include "SkinModel/LMenuDescriptor.h"
#include "System/KeyCode.h"
#include "System/LGlobalHotKeyManager.h"
#include "Utilities/Storage/InternString.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <initializer_list>
#include <string>
#include <vector>

namespace ContextMenuTesting
{
using ControlTesting::LSkinHarness;
using NV::ControlRCPtr;
using NV::LMenuDescriptor;
using NV::LMenuItemDescriptor;
using NV::LPopupMenu;
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;
using Point = NV::PointT<std::int32_t>;
using MenuList = NV::RCPtrArray<LMenuDescriptor, 1, 0>;

constexpr std::int32_t kLeftButton = NV::LMouseButtonParam::kLeft;
constexpr std::int32_t kRightButton = NV::LMouseButtonParam::kRight;

// The control that carries the menus: it records the popups it was asked to prepare (and whether
// they were hidden then) and the commands that reach its own handler.
class LContextHost : public NV::LControl
{
public:
    static constexpr const wchar_t* kClassName = L"Test.ContextHost";
    using NV::LControl::LControl;

    void OnContextMenuShowing(const ControlRCPtr& popup) override
    {
        prepared.push_back(popup);
        preparedHidden.push_back(popup && !popup->IsVisible(false));
    }
    NVRESULT OnOwnCommand(const NV::NotificationDistributorRCPtr&,
                          const NV::ConstNotificationRCPtr& notification)
    {
        ownCommands.push_back(notification->GetID());
        return 1;
    }

    std::vector<ControlRCPtr> prepared;
    std::vector<bool> preparedHidden;
    std::vector<std::wstring> ownCommands;
};

// A receiver of chosen entries: the command, and the entry's label from the activation.
class LChoiceLog : public NV::LNotificationReceiver
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        std::wstring text = notification->GetID();
        if (const auto* param =
                dynamic_cast<const NV::LMenuActivationParam*>(notification->GetPayload().Get()))
            text += L":" + std::wstring(param->item ? param->item->GetLabel().GetBuffer() : L"");
        choices.push_back(text);
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr&, const wchar_t*) override
    {
        return E_FAIL;
    }
    std::vector<std::wstring> choices;
};

// The skin: "host" (Test.ContextHost) fills the 300 x 300 window with the strings given; the
// top-level "contextMenu" is of the class given (none: the skin has no "contextMenu"), a popup
// whose rows are 20 high.
std::string Skin(const std::string& hostStrings, const char* menuClass = "Framework.PopupMenu")
{
    std::string host = R"({"name": "host", "class": "Test.ContextHost", "skin": "Host", "layout": )" +
                       Json::Layout(0, 0, 300, 300);
    if (!hostStrings.empty())
        host += R"(, "stringTable": )" + hostStrings;
    host += "}";
    std::string menu;
    if (menuClass != nullptr)
    {
        menu = R"(, {"name": "contextMenu", "class": ")" + std::string(menuClass) +
               R"(", "skin": "Menu", "layout": )" + Json::Layout(0, 0, 40, 20) + "}";
    }
    return R"({"colorizers": [{"name": "C", "type": "solid", "color": "#204000FF"}],
        "parts": [{"name": "P", "width": 4, "height": 4, "resize": "stretch", "colorizer": "C"}],
        "looks": [{"name": "L", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0,
                   "offsetBottom": 0}}],
        "controls": [)" +
           PopupMenuTesting::PopupMenuRecords() + R"(,
            {"class": "Framework.Label", "skin": "Menu", "lookList": ["L"]},
            {"class": "Test.ContextHost", "skin": "Host", "lookList": ["L"]}],
        "skins": [{"name": "S", "subControls": [)" +
           host + menu + "]}]}";
}

struct ContextFixture
{
    explicit ContextFixture(const std::string& hostStrings = "",
                            const char* menuClass = "Framework.PopupMenu")
        : harness(Skin(hostStrings, menuClass), 300, 300)
    {
        harness.Register<NV::LButton>();
        harness.Register<NV::LLabel>();
        harness.Register<NV::LMenuListBoxItem>();
        harness.Register<LPopupMenu>();
        harness.Register<LContextHost>();
        WindowKeys().BindKey(NV::KeyCode::Parse(String(L"Ctrl+VKEY_W")), L"NID_WINDOW_CMD");
        WindowKeys().BindKey(NV::KeyCode::Parse(String(L"Ctrl+VKEY_B")), L"NID_BOTH_CMD");
        harness.services.globalHotKeys->BindKey(NV::KeyCode::Parse(String(L"Ctrl+VKEY_A")), L"NID_APP_CMD");
        harness.services.globalHotKeys->BindKey(NV::KeyCode::Parse(String(L"Ctrl+VKEY_C")), L"NID_BOTH_CMD");
        host = harness.Create<LContextHost>(L"host");
        EXPECT_TRUE(host);
    }

    NV::LGlobalHotKeyManager& WindowKeys() { return *harness.window->GetHotKeyManager(); }
    ControlTesting::LTestRootWindow& Window() { return *harness.window; }
    // The host's popup child; none.
    RCPtr<LPopupMenu> Popup() const
    {
        return NV::DynamicCast<LPopupMenu>(host->FindChildByName(String(L"contextMenu")));
    }
    // Whether the host routes the command, delivered with no sender, to the forwarding handler.
    bool Forwards(const wchar_t* command) const
    {
        NV::LControl::HandlerMember member = nullptr;
        return host->GetHandlers() && host->GetHandlers()->Find(nullptr, NV::InternString(command), member) &&
               member == &NV::LControl::ForwardMenuCommand;
    }

    LSkinHarness harness;
    RCPtr<LContextHost> host;
};

// A menu of plain entries with these commands (labels are the commands), the last entry holding
// a submenu of the nested ones when there are any.
RCPtr<LMenuDescriptor> Menu(std::initializer_list<const wchar_t*> commands,
                            std::initializer_list<const wchar_t*> nested = {})
{
    auto menu = NV::MakeRC<LMenuDescriptor>();
    std::uint32_t index = 0;
    for (const wchar_t* command : commands)
        menu->InsertNewItem(index++, command, command, true, false);
    if (nested.size() > 0)
    {
        auto submenu = NV::MakeRC<LMenuItemDescriptor>(L"More", L"", true, false, false);
        std::uint32_t inner = 0;
        for (const wchar_t* command : nested)
            submenu->InsertNewItem(inner++, command, command, true, false);
        menu->InsertItem(index, submenu);
    }
    return menu;
}

// A menu as text: its entries' commands, a submenu's in brackets.
std::wstring Describe(const LMenuDescriptor& menu)
{
    std::wstring text;
    for (std::uint32_t i = 0; i < menu.GetItemCount(); ++i)
    {
        const RCPtr<LMenuItemDescriptor>& item = menu.GetItem(i);
        text += i > 0 ? L"," : L"";
        text +=
            item->HasSubmenu() ? L"[" + Describe(*item) + L"]" : std::wstring(item->GetCommand().GetBuffer());
    }
    return text;
}

TEST(ContextMenuTest, TheStringTableDescribesOneMenuOrOnePerNamedGroup)
{
    struct Case
    {
        const char* what;
        std::string strings;
        std::vector<std::wstring> menus;
    };
    const std::vector<Case> cases = {
        {"the dotted prefix is tried first and alone",
         Json::Strings({{"CONTEXT_MENU.0.NID_A", "A"}, {"CONTEXT_MENU_EDIT.0.NID_B", "B"}}),
         {L"NID_A"}},
        {"one menu per group, in code-unit order of the names",
         Json::Strings({{"CONTEXT_MENU_FILE.0.NID_A", "A"},
                        {"CONTEXT_MENU_FILE.1.NID_C", "C"},
                        {"CONTEXT_MENU_EDIT.0.NID_B", "B"}}),
         {L"NID_B", L"NID_A,NID_C"}},
        {"a group's name that begins another's takes none of its entries; a key without a dot is no group",
         Json::Strings(
             {{"CONTEXT_MENU_AB.0.NID_Y", "Y"}, {"CONTEXT_MENU_A.0.NID_X", "X"}, {"CONTEXT_MENUZ", "Z"}}),
         {L"NID_X", L"NID_Y"}},
        {"no menu entries", Json::Strings({{"LABEL", "text"}, {"CONTEXT_MENUS", "x"}}), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ContextFixture f(c.strings);
        MenuList menus;
        EXPECT_EQ(f.host->GetContextMenuItems(menus), 1);
        std::vector<std::wstring> described;
        for (std::uint32_t i = 0; i < menus.GetCount(); ++i)
            described.push_back(Describe(**menus.GetAt(i)));
        EXPECT_EQ(described, c.menus);
    }

    // Without a string table: nothing, and still 1. Menus already in the list stay.
    const ControlRCPtr bare(new NV::LControl(nullptr, L"bare"));
    MenuList menus;
    menus.Append(Menu({L"NID_KEPT"}));
    EXPECT_EQ(bare->GetContextMenuItems(menus), 1);
    EXPECT_EQ(menus.GetCount(), 1u);
}

TEST(ContextMenuTest, OnlyCommandsWithHotKeysAreForwardedAndReplacingTheMenuTakesThemOut)
{
    ContextFixture f;
    EXPECT_EQ(f.host->SetContextMenu(Menu({L"NID_PLAIN"})), S_OK);
    EXPECT_FALSE(f.Forwards(L"NID_PLAIN")) << "no hot key binds it";

    const RCPtr<LMenuDescriptor> bound = Menu({L"NID_PLAIN", L"NID_WINDOW_CMD"}, {L"NID_APP_CMD"});
    EXPECT_EQ(f.host->SetContextMenu(bound), S_OK);
    EXPECT_EQ(f.host->GetContextMenuRef().Get(), bound.Get());
    EXPECT_TRUE(f.Forwards(L"NID_WINDOW_CMD")) << "the window's hot keys";
    EXPECT_TRUE(f.Forwards(L"NID_APP_CMD")) << "the application's, inside a submenu";
    EXPECT_FALSE(f.Forwards(L"NID_PLAIN"));

    EXPECT_EQ(f.host->SetContextMenu(Menu({L"NID_BOTH_CMD"})), S_OK);
    EXPECT_FALSE(f.Forwards(L"NID_WINDOW_CMD"));
    EXPECT_FALSE(f.Forwards(L"NID_APP_CMD"));
    EXPECT_TRUE(f.Forwards(L"NID_BOTH_CMD"));
    EXPECT_EQ(f.host->SetContextMenu(RCPtr<LMenuDescriptor>()), S_OK);
    EXPECT_FALSE(f.Forwards(L"NID_BOTH_CMD"));
    EXPECT_FALSE(f.host->GetContextMenuRef());

    // No menu: refused, nothing changed.
    f.host->SetContextMenu(bound);
    EXPECT_EQ(f.host->HookMenuCommands(RCPtr<LMenuDescriptor>(), false), E_INVALIDARG);
    EXPECT_TRUE(f.Forwards(L"NID_WINDOW_CMD"));

    // The control's own handler of a command is neither replaced nor taken out with a menu.
    f.host->SetContextMenu(RCPtr<LMenuDescriptor>());
    f.host->AddHandler(static_cast<NV::LControl::HandlerMember>(&LContextHost::OnOwnCommand), L"NID_APP_CMD");
    f.host->SetContextMenu(bound);
    f.host->SetContextMenu(RCPtr<LMenuDescriptor>());
    NV::LControl::PostNamedNotification(RCPtr<NV::LNotificationReceiver>(f.host), L"NID_APP_CMD");
    EXPECT_EQ(f.host->ownCommands, (std::vector<std::wstring>{L"NID_APP_CMD"}));
    EXPECT_TRUE(f.harness.services.globalHotKeyPosts->commands.empty());
}

TEST(ContextMenuTest, AForwardedCommandIsPostedByTheWindowsHotKeysWhenTheyBindItElseByTheApplications)
{
    struct Case
    {
        const wchar_t* command;
        std::size_t window;
        std::size_t application;
    };
    for (const Case& c :
         {Case{L"NID_WINDOW_CMD", 1, 0}, Case{L"NID_BOTH_CMD", 1, 0}, Case{L"NID_APP_CMD", 0, 1}})
    {
        SCOPED_TRACE(std::string(c.command, c.command + std::wcslen(c.command)));
        ContextFixture f;
        f.host->SetContextMenu(Menu({c.command}));
        // As a popup of the control hands over a choice: to the control, with no sender.
        NV::LControl::PostNamedNotification(RCPtr<NV::LNotificationReceiver>(f.host), c.command);
        const auto& windowPosts = *f.Window().hotKeyPosts;
        const auto& applicationPosts = *f.harness.services.globalHotKeyPosts;
        EXPECT_EQ(windowPosts.Count(c.command), c.window);
        EXPECT_EQ(applicationPosts.Count(c.command), c.application);
        for (const auto* posts : {&windowPosts, &applicationPosts})
        {
            for (const NV::ConstNotificationRCPtr& notification : posts->notifications)
                EXPECT_FALSE(notification->GetPayload()) << "posted without payload";
        }
    }
    // The managers' own operation: a command no key binds is not posted.
    ContextFixture f;
    EXPECT_EQ(f.WindowKeys().PostCommand(L"NID_APP_CMD"), 1);
    EXPECT_EQ(f.WindowKeys().PostCommand(L"NID_WINDOW_CMD"), 0);
    EXPECT_EQ(f.Window().hotKeyPosts->commands, (std::vector<std::wstring>{L"NID_WINDOW_CMD"}));
}

TEST(ContextMenuTest, ARightClickShowsThePopupWithTheMenuAndAChoiceGoesToTheReceiver)
{
    ContextFixture f;
    const auto receiver = NV::MakeRC<LChoiceLog>();
    EXPECT_EQ(f.host->SetMenuCommandReceiver(RCPtr<NV::LNotificationReceiver>(receiver)), S_OK);
    EXPECT_EQ(f.host->SetMenuCommandReceiver(RCPtr<NV::LNotificationReceiver>(receiver)), S_OK);
    f.host->SetContextMenu(Menu({L"NID_OPEN", L"NID_SAVE"}));

    // A right click: the popup at the pointer.
    f.Window().Click(kRightButton, {50, 60});
    const RCPtr<LPopupMenu> popup = f.Popup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(Describe(*popup->GetMenu()), L"NID_OPEN,NID_SAVE");
    EXPECT_NE(popup->GetMenu().Get(), f.host->GetContextMenuRef().Get()) << "the popup's own copy";
    EXPECT_EQ(popup->GetOwner().Get(), static_cast<NV::LNotificationReceiver*>(receiver.Get()));
    EXPECT_TRUE(popup->IsVisible(false));
    EXPECT_TRUE(popup->HasFocus());
    EXPECT_EQ(popup->GetOriginInRoot(), (NV::PointT<double>{50.0, 60.0}));
    ASSERT_EQ(f.host->prepared.size(), 1u);
    EXPECT_EQ(f.host->prepared[0].Get(), static_cast<NV::LControl*>(popup.Get()));
    EXPECT_TRUE(f.host->preparedHidden[0]) << "prepared before it shows";
    f.host->prepared.clear();

    const NV::PointT<double> row = popup->GetItemControl(1)->GetOriginInRoot();
    f.Window().Click(kLeftButton,
                     {static_cast<std::int32_t>(row.x) + 10, static_cast<std::int32_t>(row.y) + 5});
    EXPECT_EQ(receiver->choices, (std::vector<std::wstring>{L"NID_SAVE:NID_SAVE"}));
    EXPECT_TRUE(popup->IsClosed());
    EXPECT_FALSE(popup->IsVisible(false));
    f.harness.Idle();
    EXPECT_FALSE(f.Popup());
    // Only the window's memory of the focus it had (until the focus moves again) and this test
    // hold the closed popup besides its rows.
    const int remembered = f.Window().GetPreviousFocusControl().Get() == popup.Get() ? 1 : 0;
    EXPECT_EQ(popup->GetRefCount() - popup->GetSelfRefCount() - remembered, 1);
}

TEST(ContextMenuTest, WithoutAReceiverAChoiceOfAHotKeyCommandReachesTheHotKeysSubscribers)
{
    ContextFixture f;
    f.host->SetContextMenu(Menu({L"NID_APP_CMD", L"NID_OTHER"}));
    f.Window().Click(kRightButton, {50, 60});
    const RCPtr<LPopupMenu> popup = f.Popup();
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->GetOwner());
    const NV::PointT<double> row = popup->GetItemControl(0)->GetOriginInRoot();
    f.Window().Click(kLeftButton,
                     {static_cast<std::int32_t>(row.x) + 10, static_cast<std::int32_t>(row.y) + 5});
    EXPECT_TRUE(popup->IsClosed());
    EXPECT_EQ(f.harness.services.globalHotKeyPosts->commands, (std::vector<std::wstring>{L"NID_APP_CMD"}));
}

TEST(ContextMenuTest, ANewPopupReplacesTheOneShownBefore)
{
    ContextFixture f;
    f.host->SetContextMenu(Menu({L"NID_OPEN"}));
    f.Window().Click(kRightButton, {30, 30});
    const RCPtr<LPopupMenu> first = f.Popup();
    ASSERT_TRUE(first);
    // Pressing on the host takes the focus from the popup, which closes; the new one takes its
    // name.
    f.Window().Click(kRightButton, {200, 150});
    const RCPtr<LPopupMenu> second = f.Popup();
    ASSERT_TRUE(second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_TRUE(first->IsClosed());
    EXPECT_FALSE(first->GetParent());
    EXPECT_TRUE(second->IsVisible(false));
    EXPECT_EQ(f.host->GetChildren().Count(), 1u);
    EXPECT_EQ(second->GetOriginInRoot(), (NV::PointT<double>{200.0, 150.0}));

    // Shown again while it is open and focused, nothing having taken its focus: the open popup
    // gives way to the new one as well.
    EXPECT_EQ(f.host->ShowContextMenu(Menu({L"NID_SAVE"})), S_OK);
    const RCPtr<LPopupMenu> third = f.Popup();
    ASSERT_TRUE(third);
    EXPECT_NE(third.Get(), second.Get());
    EXPECT_FALSE(second->GetParent());
    EXPECT_FALSE(second->IsVisible(false));
    EXPECT_TRUE(third->IsVisible(false));
    EXPECT_TRUE(third->HasFocus());
    EXPECT_EQ(Describe(*third->GetMenu()), L"NID_SAVE");
    EXPECT_EQ(f.host->GetChildren().Count(), 1u);
}

TEST(ContextMenuTest, NothingShowsWithoutAPopupInTheSkinOrWithoutAMenu)
{
    struct Case
    {
        const char* what;
        const char* menuClass;
        bool withMenu;
    };
    for (const Case& c : {Case{"a contextMenu of another class", "Framework.Label", true},
                          Case{"no contextMenu in the skin", nullptr, true},
                          Case{"no context menu set", "Framework.PopupMenu", false}})
    {
        SCOPED_TRACE(c.what);
        ContextFixture f("", c.menuClass);
        if (c.withMenu)
            f.host->SetContextMenu(Menu({L"NID_OPEN"}));
        f.Window().Click(kRightButton, {30, 30});
        EXPECT_EQ(f.host->GetChildren().Count(), 0u);
        EXPECT_TRUE(f.host->prepared.empty());
    }
    ContextFixture f;
    EXPECT_EQ(f.host->ShowContextMenu(RCPtr<LMenuDescriptor>()), E_INVALIDARG);
    EXPECT_EQ(f.host->GetChildren().Count(), 0u);
}
} // namespace ContextMenuTesting

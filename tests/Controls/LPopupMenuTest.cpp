// The popup menu and its rows, built from skin texts through the harness: the rows of a menu,
// submenus switched by resting on their entries (on the harness's millisecond clock), by Right,
// Left and Escape, their placement at the window's edges, the choice of an entry (its command to
// the owner or the receiving ancestor), the key chords of the entries, the states the receiving
// control gives on showing, and the chain taken down when it closes.
#include "Controls/LPopupMenu.h"

#include "Controls/LButton.h"
#include "Controls/LLabel.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationQueue.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "Renderer/RendererServices.h"
#include "SkinModel/LMenuDescriptor.h"
#include "System/KeyCode.h"
#include "System/LGlobalHotKeyManager.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace PopupMenuTesting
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

constexpr std::int32_t kLeft = NV::LMouseButtonParam::kLeft;
constexpr std::uint32_t kLeftKey = 0x25;
constexpr std::uint32_t kRightKey = 0x27;
constexpr std::uint32_t kEscapeKey = 0x1B;
constexpr std::uint32_t kDownKey = 0x28;
constexpr std::uint32_t kReturnKey = 0x0D;

// A command that reached a receiver: its name, and the chosen entry's label and index.
struct Delivered
{
    std::wstring command;
    std::wstring label;
    std::int32_t index = -1;

    bool operator==(const Delivered& other) const = default;
};

Delivered FromNotification(const NV::ConstNotificationRCPtr& notification)
{
    Delivered delivered;
    delivered.command = notification->GetID();
    if (const auto* param = dynamic_cast<const NV::LMenuActivationParam*>(notification->GetPayload().Get()))
    {
        delivered.label = param->item ? param->item->GetLabel().GetBuffer() : L"";
        delivered.index = param->index;
    }
    return delivered;
}

// The control the popup lives in: it takes the menu's commands and answers their states from
// its table of overrides.
class LMenuHost : public NV::LControl
{
public:
    static constexpr const wchar_t* kClassName = L"Test.MenuHost";
    using NV::LControl::LControl;

    NVRESULT Initialize() override
    {
        const NVRESULT result = LControl::Initialize();
        for (const wchar_t* command :
             {L"NID_OPEN", L"NID_SAVE", L"NID_RECENT_A", L"NID_RECENT_B", L"NID_DEEP"})
            AddHandler(static_cast<HandlerMember>(&LMenuHost::OnCommand), command);
        return result;
    }
    NVRESULT OnCommand(const NV::NotificationDistributorRCPtr&,
                       const NV::ConstNotificationRCPtr& notification)
    {
        delivered.push_back(FromNotification(notification));
        return 1;
    }
    NVRESULT QueryMenuItemState(const RCPtr<LMenuDescriptor>&, std::int32_t, const String& command,
                                NV::MenuItemState& state) override
    {
        queried.push_back(command.GetBuffer());
        const auto found = states.find(command.GetBuffer());
        if (found == states.end())
            return 1;
        state = found->second;
        return S_OK;
    }

    std::vector<Delivered> delivered;
    std::vector<std::wstring> queried;
    std::map<std::wstring, NV::MenuItemState> states;
};

// Records what reaches a distributor it listens to.
class LCommandLog : public NV::LNotificationReceiver
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        delivered.push_back(FromNotification(notification));
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }
    std::vector<Delivered> delivered;
};

// A layout at (x, y) of the size whose x position is the parent's right edge less the width.
std::string RightAligned(double width, double height)
{
    std::string layout = Json::Layout(0, 0, width, height);
    const std::string from =
        R"("position":{"absOffset":0.0,"anchor":0,"docked":false,"reference":"client","relOffset":0})";
    const std::string to =
        R"("position":{"absOffset":0.0,"anchor":1,"docked":false,"reference":"client","relOffset":1})";
    const std::size_t at = layout.find(from);
    if (at != std::string::npos)
        layout.replace(at, from.size(), to);
    return layout;
}

// The host "host" fills the 300 x 300 window (its look 1 insets its client area by 8); the popup
// "menu" (class skin "Menu", rows of 20 with a check box at (2, 2) and the key chord at the right)
// goes into it, with the menu strings given.
std::string Skin(const std::string& menuStrings)
{
    std::string looks14;
    for (int i = 0; i < 14; ++i)
        looks14 += std::string(i > 0 ? ", " : "") + R"("L")";
    const std::string row =
        R"({"name": "templateItem", "class": "Framework.MenuItem", "skin": "Item", "layout": )" +
        Json::Layout(0, 0, 160, 20) + "}";
    std::string menu = R"({"name": "menu", "class": "Framework.PopupMenu", "skin": "Menu", "layout": )" +
                       Json::Layout(0, 0, 40, 20);
    if (!menuStrings.empty())
        menu += R"(, "stringTable": )" + menuStrings;
    menu += "}";
    return R"({"colorizers": [{"name": "C", "type": "solid", "color": "#204000FF"}],
        "parts": [{"name": "P", "width": 4, "height": 4, "resize": "stretch", "colorizer": "C"}],
        "looks": [{"name": "L", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0,
                   "offsetBottom": 0}},
                  {"name": "Inset", "clientPart": {"name": "P", "offsetLeft": 8, "offsetTop": 8, "offsetRight": -8,
                   "offsetBottom": -8}}],
        "controls": [{"class": "Framework.Button", "skin": "Box", "lookList": [)" +
           looks14 + R"(]},
            {"class": "Framework.Label", "skin": "Key", "lookList": ["L"]},
            {"class": "Framework.MenuItem", "skin": "Item", "lookList": [)" +
           looks14 + R"(], "subControls": [
                {"name": "checkBox", "class": "Framework.Button", "skin": "Box", "layout": )" +
           Json::Layout(2, 2, 16, 16) + R"(},
                {"name": "hotKeyLabel", "class": "Framework.Label", "skin": "Key", "layout": )" +
           RightAligned(48, 20) + R"(}]},
            {"class": "Framework.PopupMenu", "skin": "Menu", "lookList": ["L", "L", "L"], "subControls": [)" +
           row + R"(]},
            {"class": "Test.MenuHost", "skin": "Host", "lookList": ["L", "Inset"]}],
        "skins": [{"name": "S", "subControls": [
            {"name": "host", "class": "Test.MenuHost", "skin": "Host", "layout": )" +
           Json::Layout(0, 0, 300, 300) + R"(, "stringTable": )" +
           Json::Strings({{"LHK.NID_OPEN", "Ctrl+VKEY_O"}}) + "}, " + menu + "]}]}";
}

// File: Open, -, Recent > (a.txt, b.txt, Deeper > (deep)), Save, Disabled, More > (eight entries,
// 160 pixels high).
RCPtr<LMenuDescriptor> FileMenu()
{
    auto menu = NV::MakeRC<LMenuDescriptor>();
    menu->InsertNewItem(0, L"Open", L"NID_OPEN", true, false);
    menu->GetItem(0)->SetExtraText(L"Opens an image");
    menu->InsertSeparator(1);
    auto recent = NV::MakeRC<LMenuItemDescriptor>(L"Recent", L"", true, false, false);
    recent->InsertNewItem(0, L"a.txt", L"NID_RECENT_A", true, false);
    recent->InsertNewItem(1, L"b.txt", L"NID_RECENT_B", true, true);
    auto deeper = NV::MakeRC<LMenuItemDescriptor>(L"Deeper", L"", true, false, false);
    deeper->InsertNewItem(0, L"deep", L"NID_DEEP", true, false);
    recent->InsertItem(2, deeper);
    menu->InsertItem(2, recent);
    menu->InsertNewItem(3, L"Save", L"NID_SAVE", true, false);
    menu->InsertNewItem(4, L"Disabled", L"NID_NEVER", false, false);
    auto more = NV::MakeRC<LMenuItemDescriptor>(L"More", L"", true, false, false);
    for (std::uint32_t i = 0; i < 8; ++i)
        more->InsertNewItem(i, String::Format(L"more %d", static_cast<int>(i)), L"NID_MORE", true, false);
    menu->InsertItem(5, more);
    return menu;
}

struct PopupFixture
{
    explicit PopupFixture(const std::string& menuStrings = "", std::int32_t width = 300,
                          std::int32_t height = 300, std::uint32_t dpi = 0)
        : harness(Skin(menuStrings), width, height)
    {
        if (dpi != 0)
            harness.window->SetOSDpi(dpi, dpi);
        harness.Register<NV::LButton>();
        harness.Register<NV::LLabel>();
        harness.Register<NV::LMenuListBoxItem>();
        harness.Register<LPopupMenu>();
        harness.Register<LMenuHost>();
        harness.services.globalHotKeys->BindKey(NV::KeyCode::Parse(String(L"Ctrl+VKEY_S")), L"NID_SAVE");
        harness.services.globalHotKeys->BindKey(NV::KeyCode::Parse(String(L"Ctrl+VKEY_Q")), L"NID_OPEN");
        host = harness.Create<LMenuHost>(L"host");
        popup = harness.Create<LPopupMenu>(L"menu", ControlRCPtr(host));
        EXPECT_TRUE(host && popup);
    }
    // The popup shown with the File menu at the point.
    void ShowFileMenuAt(Point point)
    {
        ASSERT_EQ(popup->SetMenuDescriptor(FileMenu()), S_OK);
        Window().MoveTo(point);
        popup->ShowAt();
    }
    // A point in the middle of a popup's row of the item.
    static Point OnItem(const RCPtr<LPopupMenu>& menu, std::uint32_t item)
    {
        const RCPtr<NV::LListBoxItem> row =
            menu->GetItemControl(static_cast<std::uint32_t>(menu->RowOfItem(item)));
        const NV::PointT<double> origin = row->GetOriginInRoot();
        return {static_cast<std::int32_t>(origin.x) + 10, static_cast<std::int32_t>(origin.y) + 5};
    }
    Point OnItem(std::uint32_t item) const { return OnItem(popup, item); }
    // The clock moved on and one idle pass.
    void Wait(std::uint32_t ms)
    {
        harness.Advance(ms);
        harness.Idle();
    }
    RCPtr<LPopupMenu> Submenu() const { return popup->GetOpenSubmenu(); }
    ControlTesting::LTestRootWindow& Window() { return *harness.window; }

    LSkinHarness harness;
    RCPtr<LMenuHost> host;
    RCPtr<LPopupMenu> popup;
};

TEST(LPopupMenuTest, TheMenuBecomesRowsWithKeyChordsSeparatorsAndChecks)
{
    PopupFixture f;
    f.ShowFileMenuAt({20, 20});
    ASSERT_EQ(f.popup->GetItemCount(), 6u);
    EXPECT_TRUE(f.popup->IsVisible(false));
    EXPECT_TRUE(f.popup->HasFocus());
    EXPECT_TRUE(f.popup->IsHoverSelect());
    EXPECT_TRUE(f.popup->HasPassiveCheckBoxes());
    EXPECT_EQ(f.popup->GetOriginInRoot(), (NV::PointT<double>{20.0, 20.0}));

    // The local key of the receiving control before the global one; a global one alone.
    EXPECT_EQ(f.popup->GetMenu()->GetItem(0)->GetHotKeyText(),
              NV::KeyCode::ToString(NV::KeyCode::Parse(String(L"Ctrl+VKEY_O")).keyWord));
    EXPECT_EQ(f.popup->GetMenu()->GetItem(3)->GetHotKeyText(),
              NV::KeyCode::ToString(NV::KeyCode::Parse(String(L"Ctrl+VKEY_S")).keyWord));
    const ControlRCPtr chord =
        f.popup->GetItemControl(0)->FindChildByName(String(LPopupMenu::kHotKeyLabelName));
    EXPECT_EQ(chord->GetText(), f.popup->GetMenu()->GetItem(0)->GetHotKeyText());
    // The popup keeps a copy: the menu given is not changed.
    EXPECT_TRUE(FileMenu()->GetItem(0)->GetHotKeyText().IsEmpty());

    // Separators are rows of their own height; disabled entries and separators are not chosen.
    EXPECT_TRUE(f.popup->GetItemControl(1)->IsSeparator());
    EXPECT_EQ(f.popup->GetContentHeight(), 5 * 20 + f.popup->GetSeparatorHeight());
    EXPECT_FALSE(f.popup->IsItemSelectable(1));
    EXPECT_FALSE(f.popup->IsItemSelectable(4));
    EXPECT_TRUE(f.popup->IsItemSelectable(3));
    // A disabled entry's row is disabled and shows so, also once the pointer passed over it.
    f.Window().MoveTo(f.OnItem(4));
    f.Window().MoveTo(f.OnItem(3));
    EXPECT_FALSE(f.popup->GetItemControl(4)->IsEnabledInHierarchy(false));
    EXPECT_EQ(f.popup->GetItemControl(4)->GetFirstWeightedLookIndex(), 6);
    EXPECT_TRUE(f.popup->IsItemAlt(2)) << "an entry with a submenu uses the alternate looks";
    EXPECT_EQ(f.popup->SwapItems(0, 3), E_NOTIMPL);

    // A row's width: its text and its key chord, 6 pixels a character, and the margin: the check
    // box's right edge (18) and 20. The popup is as wide as its widest row.
    const auto chordLength =
        static_cast<std::int32_t>(f.popup->GetMenu()->GetItem(0)->GetHotKeyText().GetLength());
    EXPECT_EQ(f.popup->MeasureItemWidth(0), 6 * (4 + chordLength) + 38);
    EXPECT_EQ(f.popup->MeasureItemWidth(4), 6 * 8 + 38) << "Disabled, without a chord";
    EXPECT_EQ(f.popup->MeasureItemWidth(9), 0);
    EXPECT_EQ(f.popup->GetRect().width, static_cast<double>(f.popup->GetMaxItemWidth()));
}

TEST(LPopupMenuTest, ASubmenuOpensAfterMoreThan250msOfRestingOnItsEntry)
{
    PopupFixture f;
    f.ShowFileMenuAt({20, 20});
    f.Window().MoveTo(f.OnItem(2));
    EXPECT_EQ(f.popup->GetEndIndex(), 2);
    f.Wait(250);
    EXPECT_FALSE(f.Submenu()) << "not at 250 ms";
    f.Wait(1);
    ASSERT_TRUE(f.Submenu());
    EXPECT_EQ(f.Submenu()->GetItemCount(), 3u);
    EXPECT_EQ(f.popup->GetOpenSubmenuItem().Get(), f.popup->GetMenu()->GetItem(2).Get());
    EXPECT_TRUE(f.Submenu()->IsVisible(false));
    // Beside the row, its top with the row's.
    EXPECT_EQ(f.Submenu()->GetOriginInRoot().y, f.popup->GetItemControl(2)->GetOriginInRoot().y);
    EXPECT_EQ(f.Submenu()->GetOriginInRoot().x,
              f.popup->GetOriginInRoot().x + f.popup->GetItemRect(2).x + f.popup->GetItemRect(2).width);

    // Resting on a plain entry closes it after the wait; coming back within it keeps it.
    f.Window().MoveTo(f.OnItem(3));
    f.Wait(200);
    f.Window().MoveTo(f.OnItem(2));
    f.Wait(200);
    EXPECT_TRUE(f.Submenu());
    EXPECT_FALSE(f.popup->IsSubmenuTimerArmed());
    f.Window().MoveTo(f.OnItem(0));
    f.Wait(251);
    EXPECT_FALSE(f.Submenu());
    EXPECT_FALSE(f.popup->GetOpenSubmenuItem());
}

TEST(LPopupMenuTest, MovingOnWithinTheWaitOpensNothingAndAnotherSubmenuEntryRestartsIt)
{
    PopupFixture f;
    f.ShowFileMenuAt({20, 20});
    f.Window().MoveTo(f.OnItem(2));
    f.Wait(200);
    f.Window().MoveTo(f.OnItem(3));
    f.Wait(200);
    EXPECT_FALSE(f.Submenu()) << "a plain entry arms nothing while no submenu is open";
    EXPECT_FALSE(f.popup->IsSubmenuTimerArmed());

    f.Window().MoveTo(f.OnItem(2));
    f.Wait(200);
    f.Window().MoveTo(f.OnItem(5));
    f.Wait(200);
    EXPECT_FALSE(f.Submenu()) << "the wait starts again on the other entry";
    f.Wait(51);
    ASSERT_TRUE(f.Submenu());
    EXPECT_EQ(f.popup->GetOpenSubmenuItem().Get(), f.popup->GetMenu()->GetItem(5).Get());
}

TEST(LPopupMenuTest, RightOpensAndSelectsTheFirstItemLeftClosesBackToTheParent)
{
    PopupFixture f;
    f.ShowFileMenuAt({20, 20});
    f.popup->SetSelectionRange(2, -1, true);
    EXPECT_EQ(f.Window().KeyDown(kRightKey), S_OK);
    ASSERT_TRUE(f.Submenu());
    EXPECT_EQ(f.Submenu()->GetSelectedIndices(), (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(f.Submenu()->HasFocus());
    // Deeper still.
    f.Window().KeyDown(kDownKey);
    f.Window().KeyDown(kDownKey);
    EXPECT_EQ(f.Submenu()->GetEndIndex(), 2);
    f.Window().KeyDown(kRightKey);
    ASSERT_TRUE(f.Submenu()->GetOpenSubmenu());
    EXPECT_TRUE(f.popup->IsInMenuChain(f.Submenu()->GetOpenSubmenu().Get()));
    EXPECT_TRUE(f.Submenu()->GetOpenSubmenu()->IsInMenuChain(f.popup.Get()));

    f.Window().KeyDown(kLeftKey);
    EXPECT_FALSE(f.Submenu()->GetOpenSubmenu());
    EXPECT_TRUE(f.Submenu()->HasFocus());
    f.Window().KeyDown(kLeftKey);
    EXPECT_FALSE(f.Submenu());
    EXPECT_TRUE(f.popup->IsVisible(false)) << "the parent stays open";
    EXPECT_TRUE(f.popup->HasFocus());
    EXPECT_EQ(f.popup->GetSelectedIndices(), (std::vector<std::uint32_t>{2}));
    // Right on a plain entry and Left at the top are taken and do nothing.
    f.popup->SetSelectionRange(3, -1, true);
    EXPECT_EQ(f.Window().KeyDown(kRightKey), S_OK);
    EXPECT_EQ(f.Window().KeyDown(kLeftKey), S_OK);
    EXPECT_FALSE(f.Submenu());
    EXPECT_TRUE(f.popup->IsVisible(false));
}

TEST(LPopupMenuTest, EscapeClosesTheChainWithAutoCloseAndIsOnlyTakenWithout)
{
    for (const bool autoClose : {true, false})
    {
        SCOPED_TRACE(autoClose ? "auto close" : "no auto close");
        PopupFixture f;
        f.popup->SetAutoClose(autoClose);
        f.ShowFileMenuAt({20, 20});
        f.popup->SetSelectionRange(2, -1, true);
        f.Window().KeyDown(kRightKey);
        ASSERT_TRUE(f.Submenu());
        EXPECT_EQ(f.Submenu()->IsAutoClose(), autoClose) << "inherited";
        EXPECT_EQ(f.Window().KeyDown(kEscapeKey), S_OK);
        EXPECT_EQ(f.popup->IsClosed(), autoClose);
        f.harness.Idle();
        EXPECT_EQ(f.host->GetChildren().Count(), autoClose ? 0u : 1u) << "the top popup leaves its parent";
        EXPECT_TRUE(f.host->delivered.empty());
    }
}

TEST(LPopupMenuTest, ASubmenuFlipsAndMovesToStayInsideTheWindow)
{
    // The popup is 120 pixels high; "More" is its last row, and its submenu 160 pixels high, as
    // far as the window lets it (a popup is never taller than its top-level control).
    struct Case
    {
        const char* what;
        Point at;
        std::int32_t windowHeight;
        // Expected: left of the popup; its bottom on the window's.
        bool left;
        bool upToBottom;
    };
    for (const Case& c : {Case{"room to the right and below", {20, 20}, 300, false, false},
                          Case{"at the right edge", {250, 20}, 300, true, false},
                          Case{"low in the window", {20, 180}, 300, false, true},
                          Case{"a window lower than the submenu", {20, 20}, 130, false, true}})
    {
        SCOPED_TRACE(c.what);
        PopupFixture f("", 300, c.windowHeight);
        f.ShowFileMenuAt(c.at);
        f.popup->SetSelectionRange(5, -1, true);
        f.Window().KeyDown(kRightKey);
        const RCPtr<LPopupMenu> submenu = f.Submenu();
        ASSERT_TRUE(submenu);
        const NV::PointT<double> popup = f.popup->GetOriginInRoot();
        const NV::PointT<double> at = submenu->GetOriginInRoot();
        const NV::RectT<double> size = submenu->GetRect();
        EXPECT_EQ(size.height, std::min(160.0, static_cast<double>(c.windowHeight)));
        const NV::RectT<double> row = f.popup->GetItemRect(5);
        EXPECT_EQ(at.x, c.left ? popup.x - size.width : popup.x + row.x + row.width);
        EXPECT_EQ(at.y, c.upToBottom ? c.windowHeight - size.height : popup.y + row.y);
        EXPECT_GE(at.y, 0.0);
    }
}

TEST(LPopupMenuTest, ShowAtNearTheCornerEndsAtTheWindowsEdges)
{
    PopupFixture f;
    f.ShowFileMenuAt({295, 298});
    const NV::RectT<double> rect = f.popup->GetRect();
    const NV::PointT<double> at = f.popup->GetOriginInRoot();
    EXPECT_EQ(at.x + rect.width, 300.0);
    EXPECT_EQ(at.y + rect.height, 300.0);
}

TEST(LPopupMenuTest, ShowAtPutsTheCornerOnThePointWhateverThePopupsPlacementRule)
{
    // The popup's own rule may measure from the parent's whole rectangle or anchor another point
    // of the popup: the corner still lands on the pointer, in a parent whose client area is inset
    // and whose content is scrolled.
    struct Case
    {
        const char* what;
        NV::ReferenceKind reference;
        float anchor;
        NV::PointT<double> scrolled;
    };
    for (const Case& c :
         {Case{"from the client area", NV::ReferenceKind::Client, 0.0f, {0.0, 0.0}},
          Case{"from the parent's rectangle", NV::ReferenceKind::Parent, 0.0f, {0.0, 0.0}},
          Case{"anchored at its far edge", NV::ReferenceKind::Parent, 1.0f, {0.0, 0.0}},
          Case{"in a parent scrolled down", NV::ReferenceKind::Client, 0.0f, {0.0, 40.0}},
          Case{"in a parent scrolled both ways", NV::ReferenceKind::Parent, 0.0f, {25.0, 40.0}}})
    {
        SCOPED_TRACE(c.what);
        PopupFixture f;
        f.host->SelectLook(1);
        f.host->SetScrollOffset(c.scrolled);
        ASSERT_EQ(f.host->GetContentOrigin(), c.scrolled);
        for (std::int32_t axis = 0; axis < 2; ++axis)
        {
            NV::PositionPlacement position;
            NV::PlacementReference size;
            ASSERT_GE(f.popup->GetPlacement(axis, position, size), 0);
            position.kind = c.reference;
            position.anchor = c.anchor;
            f.popup->SetPlacement(axis, position, size);
        }
        f.ShowFileMenuAt({50, 60});
        EXPECT_EQ(f.popup->GetOriginInRoot(), (NV::PointT<double>{50.0, 60.0}));
        f.popup->SetVisible(false);
        f.Window().MoveTo({295, 298});
        f.popup->ShowAt();
        const NV::RectT<double> rect = f.popup->GetRect();
        const NV::PointT<double> at = f.popup->GetOriginInRoot();
        EXPECT_EQ(at.x + rect.width, 300.0);
        EXPECT_EQ(at.y + rect.height, 300.0);
    }
}

TEST(LPopupMenuTest, AChoiceSendsItsCommandWithTheEntryAndIndex)
{
    // Without an owner the receiving ancestor takes it at once.
    {
        PopupFixture f;
        const auto activated = NV::MakeRC<LCommandLog>();
        f.ShowFileMenuAt({20, 20});
        EXPECT_GE(f.popup->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(activated),
                                                   NV::NID_ITEM_ACTIVATED),
                  0);
        f.Window().Click(kLeft, f.OnItem(3));
        EXPECT_EQ(f.host->delivered, (std::vector<Delivered>{{L"NID_SAVE", L"Save", 3}}));
        EXPECT_FALSE(activated->delivered.empty());
        EXPECT_TRUE(f.popup->IsClosed());
        EXPECT_FALSE(f.popup->IsVisible(false));
        f.harness.Idle();
        EXPECT_EQ(f.host->GetChildren().Count(), 0u);
    }
    // With an owner, the window's queue, the command waits there; a submenu's entry names itself
    // and its index in the submenu.
    {
        PopupFixture f;
        const RCPtr<NV::LNotificationQueue> queue = f.Window().GetNotificationQueue();
        const auto log = NV::MakeRC<LCommandLog>();
        EXPECT_GE(f.Window().queueTarget->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(log),
                                                                  L"NID_RECENT_B"),
                  0);
        ASSERT_EQ(f.popup->SetOwner(queue), S_OK);
        EXPECT_EQ(f.popup->SetOwner(queue), E_FAIL);
        EXPECT_EQ(f.popup->SetOwner(RCPtr<NV::LNotificationQueue>()), E_INVALIDARG);
        f.ShowFileMenuAt({20, 20});
        f.popup->SetSelectionRange(2, -1, true);
        f.Window().KeyDown(kRightKey);
        f.Window().KeyDown(kDownKey);
        f.Window().KeyDown(kReturnKey);
        EXPECT_TRUE(f.host->delivered.empty());
        EXPECT_TRUE(log->delivered.empty()) << "queued";
        queue->ProcessQueue(false);
        EXPECT_EQ(log->delivered, (std::vector<Delivered>{{L"NID_RECENT_B", L"b.txt", 1}}));
        EXPECT_TRUE(f.popup->IsClosed());
    }
}

TEST(LPopupMenuTest, APressDraggedIntoTheSubmenuGoesOnThereAndChoosesAtItsRelease)
{
    PopupFixture f;
    f.ShowFileMenuAt({20, 20});
    f.Window().MoveTo(f.OnItem(2));
    f.Wait(251);
    const RCPtr<LPopupMenu> submenu = f.Submenu();
    ASSERT_TRUE(submenu);
    f.Window().Press(kLeft, f.OnItem(2));
    f.Window().MoveTo(PopupFixture::OnItem(submenu, 0));
    f.Window().MoveTo(PopupFixture::OnItem(submenu, 1));
    EXPECT_TRUE(submenu->HasCapture());
    EXPECT_EQ(submenu->GetEndIndex(), 1);
    f.Window().Release(kLeft, PopupFixture::OnItem(submenu, 1));
    EXPECT_EQ(f.host->delivered, (std::vector<Delivered>{{L"NID_RECENT_B", L"b.txt", 1}}));
    EXPECT_TRUE(f.popup->IsClosed());
}

TEST(LPopupMenuTest, ChoosingAnEntryWhoseSubmenuIsOpenDoesNothing)
{
    PopupFixture f;
    f.ShowFileMenuAt({20, 20});
    f.Window().MoveTo(f.OnItem(2));
    f.Wait(251);
    ASSERT_TRUE(f.Submenu());
    // Enter, and a release over the entry.
    f.Window().KeyDown(kReturnKey);
    f.Window().Click(kLeft, f.OnItem(2));
    EXPECT_TRUE(f.popup->IsVisible(false));
    EXPECT_TRUE(f.Submenu());
    EXPECT_FALSE(f.popup->IsClosed());
    EXPECT_TRUE(f.host->delivered.empty());

    // An entry that only holds a submenu opens it, as Right does, and the popup stays.
    f.popup->CloseSubmenu();
    f.popup->SetSelectionRange(5, -1, true);
    f.Window().KeyDown(kReturnKey);
    ASSERT_TRUE(f.Submenu());
    EXPECT_EQ(f.popup->GetOpenSubmenuItem().Get(), f.popup->GetMenu()->GetItem(5).Get());
    EXPECT_EQ(f.Submenu()->GetSelectedIndices(), (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(f.popup->IsVisible(false));
}

TEST(LPopupMenuTest, TheStateUpdateOnShowingChangesOnlyWhatTheQueryChanged)
{
    PopupFixture f;
    f.host->states[L"NID_SAVE"] = {false, true, L"Save"};
    f.host->states[L"NID_OPEN"] = {true, false, L"Open..."};
    f.ShowFileMenuAt({20, 20});
    const RCPtr<LMenuDescriptor>& menu = f.popup->GetMenu();
    // Every plain entry is asked, the last first; separators and submenus are not.
    EXPECT_EQ(f.host->queried, (std::vector<std::wstring>{L"NID_NEVER", L"NID_SAVE", L"NID_OPEN"}));
    EXPECT_FALSE(menu->GetItem(3)->IsEnabled());
    EXPECT_TRUE(menu->GetItem(3)->IsChecked());
    EXPECT_TRUE(f.popup->IsItemChecked(3));
    EXPECT_FALSE(f.popup->IsItemSelectable(3));
    EXPECT_EQ(f.popup->GetItemControl(0)->GetText(), String(L"Open...")) << "a new label rebuilds the rows";
    EXPECT_FALSE(menu->GetItem(4)->IsEnabled()) << "unchanged";
    // Shown again, it asks again.
    f.popup->SetVisible(false);
    f.popup->SetVisible(true);
    EXPECT_EQ(f.host->queried.size(), 6u);
}

TEST(LPopupMenuTest, TheMarginBesideARowsTextGrowsWithTheWindowsScale)
{
    // The check box's right edge and the gap after it are both window pixels: at 192 DPI the
    // margin is twice the one at 96, else the widest row is cut short by the unscaled part.
    const auto margin = [](std::uint32_t dpi)
    {
        PopupFixture f("", 300, 300, dpi);
        f.ShowFileMenuAt({20, 20});
        const RCPtr<NV::LListBoxItem> row = f.popup->GetItemControl(0);
        const float text =
            NV::GetApplicationRenderer()->MeasureString(String(L"Disabled"), row->FontRef()).width;
        return f.popup->MeasureItemWidth(4) - static_cast<std::int32_t>(std::lround(text));
    };
    EXPECT_EQ(margin(192), 2 * margin(96));
}

TEST(LPopupMenuTest, EveryRowIsAsWideAsTheWidestEntryAndTheLastOneIsChosenByThePointer)
{
    // The rows are made before the last entry is measured: a widest last entry, or a single one,
    // must still widen them, else its row is too narrow (of no width at all for a single entry)
    // to be under the pointer.
    struct Case
    {
        const char* what;
        std::vector<const wchar_t*> labels;
    };
    for (const Case& c :
         {Case{"a single entry", {L"Save"}}, Case{"the widest last", {L"Save", L"Save a copy"}}})
    {
        SCOPED_TRACE(c.what);
        PopupFixture f;
        auto menu = NV::MakeRC<LMenuDescriptor>();
        for (std::uint32_t i = 0; i < c.labels.size(); ++i)
            menu->InsertNewItem(i, c.labels[i], L"NID_SAVE", true, false);
        ASSERT_EQ(f.popup->SetMenuDescriptor(menu), S_OK);
        f.Window().MoveTo({20, 20});
        f.popup->ShowAt();
        const auto last = static_cast<std::uint32_t>(c.labels.size() - 1);
        for (std::uint32_t i = 0; i <= last; ++i)
            EXPECT_EQ(f.popup->GetItemControl(i)->GetRect().width,
                      static_cast<double>(f.popup->GetMaxItemWidth()));
        f.Window().Click(kLeft, f.OnItem(last));
        EXPECT_EQ(f.host->delivered,
                  (std::vector<Delivered>{{L"NID_SAVE", c.labels[last], static_cast<std::int32_t>(last)}}));
    }
}

TEST(LPopupMenuTest, AnEntrysExtraTextShowsOnTheStatusBarWhileThePointerRestsOnIt)
{
    PopupFixture f;
    f.ShowFileMenuAt({20, 20});
    f.Window().MoveTo(f.OnItem(0));
    f.Window().MoveTo(f.OnItem(3));
    EXPECT_EQ(f.harness.services.statusTexts, (std::vector<std::wstring>{L"Opens an image", L"(restored)"}));
}

TEST(LPopupMenuTest, TheMenuFromThePopupsStringTable)
{
    PopupFixture f(
        Json::Strings({{"0.NID_OPEN", "Open|Opens an image"}, {"1.-", ""}, {"2.NID_SAVE", "Save"}}));
    ASSERT_TRUE(f.popup->GetMenu());
    ASSERT_EQ(f.popup->GetItemCount(), 3u);
    EXPECT_EQ(f.popup->GetMenu()->GetItem(0)->GetExtraText(), String(L"Opens an image"));
    EXPECT_TRUE(f.popup->GetMenu()->GetItem(1)->IsSeparator());
    EXPECT_FALSE(f.popup->IsVisible(false)) << "made hidden";
    EXPECT_EQ(f.popup->SetMenuDescriptor(RCPtr<LMenuDescriptor>()), E_INVALIDARG);
}

TEST(LPopupMenuTest, TheChainGoesWhenItCloses)
{
    PopupFixture f;
    f.ShowFileMenuAt({20, 20});
    f.popup->SetSelectionRange(2, -1, true);
    f.Window().KeyDown(kRightKey);
    f.Window().KeyDown(kDownKey);
    f.Window().KeyDown(kDownKey);
    f.Window().KeyDown(kRightKey);
    ASSERT_TRUE(f.Submenu() && f.Submenu()->GetOpenSubmenu());
    const RCPtr<LPopupMenu> submenu = f.Submenu();
    const RCPtr<LPopupMenu> deepest = f.Submenu()->GetOpenSubmenu();
    // Closed from the deepest, the whole chain closes.
    EXPECT_EQ(deepest->CloseMenuChain(), S_OK);
    EXPECT_TRUE(f.popup->IsClosed());
    EXPECT_FALSE(f.Submenu());
    EXPECT_FALSE(submenu->GetOpenSubmenu());
    EXPECT_FALSE(submenu->IsVisible(false));
    EXPECT_FALSE(deepest->IsVisible(false));
    f.harness.Idle();
    EXPECT_EQ(f.host->GetChildren().Count(), 0u);
    // Menus, rows and submenus go with the last references (the leak checker sees to it).
}
} // namespace PopupMenuTesting

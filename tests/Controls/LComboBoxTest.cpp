// The combo box built from skin texts through the harness, in a headless 300-by-200 window: the
// side its list opens on, the initial item, the mouse (press on the field, drag onto an item,
// release outside), the keys, the notifications of a choice, the editable field with
// add-typed-text, item operations, a combo box without its list, and a list row that edits its
// item through a real combo box.
#include "Controls/LComboBox.h"

#include "ControlBase/IListItemEditor.h"
#include "Controls/LListBox.h"
#include "Controls/LListBoxItem.h"
#include "Controls/LTextBox.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LWrapperStringable.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "System/LGlobalHotKeyManager.h"
#include "System/LKeyParam.h"
#include "tests/support/LSkinHarness.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace ComboBoxTesting
{
using ControlTesting::LSkinHarness;
using NV::ControlRCPtr;
using NV::LComboBox;
using NV::LListBox;
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;
using Point = NV::PointT<std::int32_t>;

constexpr std::int32_t kLeftButton = NV::LMouseButtonParam::kLeft;
constexpr std::uint32_t kDownKey = 0x28;
constexpr std::uint32_t kEnterKey = 0x0D;
constexpr std::uint32_t kEscapeKey = 0x1B;

NV::StringArrayT<wchar_t, char> Texts(std::initializer_list<const wchar_t*> texts)
{
    NV::StringArrayT<wchar_t, char> array;
    for (const wchar_t* text : texts)
        array.Append(String(text));
    return array;
}

// Records the identifiers a control posts, in order.
class LComboEvents : public NV::LNotificationReceiver
{
public:
    void Watch(const ControlRCPtr& control)
    {
        for (const wchar_t* name :
             {NV::NID_DROPDOWN_OPENING, NV::NID_SELECTION_CHANGE, NV::NID_TEXTBOX_VALIDATING,
              NV::NID_TEXTBOX_VALIDATED, NV::NID_TEXTBOX_TEXT_CHANGE})
            EXPECT_GE(control->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(this), name), 0);
    }
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        ids.emplace_back(notification->GetID());
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }
    std::vector<std::wstring> Take()
    {
        std::vector<std::wstring> taken;
        taken.swap(ids);
        return taken;
    }
    std::size_t Count(const wchar_t* name) const
    {
        return static_cast<std::size_t>(std::count(ids.begin(), ids.end(), std::wstring(name)));
    }

    std::vector<std::wstring> ids;
};

// A layout record with its vertical maximum set and its clip flag as given.
std::string ComboLayout(double x, double y, double width, double height, std::int32_t tabStop, bool clip,
                        double maxHeight = 0)
{
    nlohmann::json layout = nlohmann::json::parse(Json::Layout(x, y, width, height, 0, tabStop));
    layout["clip"] = clip;
    layout["yPlacement"]["maxSize"]["absOffset"] = maxHeight;
    return layout.dump();
}

// Two solid looks with text ("Field" grey, "Pale" white); a list row 100 by 20; the list class
// skin "Drop" (its rows cloned from that row); the combo class skins "Combo" (a list 100 wide,
// unclipped, at the field's bottom, of the skin maximum given) and "Editable" (the same with a
// text box over the field); a list row whose editor is a combo box. The skin "S" holds the combo
// "combo" at (10, comboY), 100 by 20, its items from its string table, a text box "after" and
// the rows' list "rows".
std::string ComboSkin(double comboY, double listMax, const std::string& comboParams = "",
                      const char* comboSkin = "Combo", const char* items = "abcde")
{
    const auto look = [](const char* name, const char* part)
    {
        return std::string(R"({"name": ")") + name + R"(", "clientPart": {"name": ")" + part +
               R"(", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0},
               "text": {"xAlignment": 0, "xRelOffset": [0, 1], "xAbsOffset": [0, 0], "yAlignment": 0.5,
                        "yRelOffset": [0, 1], "yAbsOffset": [0, 0], "part": ")" +
               part + R"("}})";
    };
    const std::string list =
        R"({"name": "listBox", "class": "Framework.ListBox", "skin": "Drop", "layout": )" +
        ComboLayout(0, 20, 100, 60, 0, false, listMax) + "}";
    const std::string textBox =
        R"({"name": "textBox", "class": "Framework.TextBox", "skin": "Box", "layout": )" +
        Json::Layout(0, 0, 80, 20, 0, 0) + "}";
    const std::string sevenLooks = R"(["Field", "Field", "Field", "Field", "Field", "Field", "Field"])";
    std::string strings;
    for (const char* c = items; *c != '\0'; ++c)
    {
        const std::string id = "ITEM." + std::to_string(c - items);
        strings += (strings.empty() ? "" : ", ") + std::string(R"({"id": ")") + id +
                   R"(", "strings": [{"lcid": 9, "text": ")" + std::string(1, *c) + R"("}]})";
    }
    std::string combo = R"({"name": "combo", "class": "Framework.ComboBox", "skin": ")" +
                        std::string(comboSkin) + R"(", "layout": )" +
                        Json::Layout(10, comboY, 100, 20, 0, 1) + R"(, "stringTable": [)" + strings + "]";
    if (!comboParams.empty())
        combo += R"(, "createParams": )" + comboParams;
    combo += "}";
    return R"({"colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"},
                              {"name": "White", "type": "solid", "color": "#FFFFFFFF"}],
        "parts": [{"name": "GreyFill", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Grey"},
                  {"name": "WhiteFill", "width": 4, "height": 4, "resize": "stretch", "colorizer": "White"}],
        "looks": [)" +
           look("Field", "GreyFill") + ", " + look("Pale", "WhiteFill") + R"(],
        "controls": [
            {"class": "Framework.ListBoxItem", "skin": "Row", "lookList": ["Pale"]},
            {"class": "Framework.ListBox", "skin": "Drop", "lookList": ["Pale"], "subControls": [
                {"name": "templateItem", "class": "Framework.ListBoxItem", "skin": "Row", "layout": )" +
           Json::Layout(0, 0, 100, 20) + R"(}]},
            {"class": "Framework.TextBox", "skin": "Box", "lookList": ["Pale"]},
            {"class": "Framework.ComboBox", "skin": "Combo", "lookList": )" +
           sevenLooks + R"(, "subControls": [)" + list + R"(]},
            {"class": "Framework.ComboBox", "skin": "Editable", "lookList": )" +
           sevenLooks + R"(, "subControls": [)" + list + ", " + textBox + R"(]},
            {"class": "Framework.ComboBox", "skin": "NoList", "lookList": )" +
           sevenLooks + R"(},
            {"class": "Framework.ListBoxItem", "skin": "ComboRow", "lookList": ["Pale"], "subControls": [
                {"name": "editable", "class": "Framework.ComboBox", "skin": "Combo", "layout": )" +
           Json::Layout(0, 0, 100, 20) + R"(}]}],
        "skins": [{"name": "S", "subControls": [)" +
           combo + R"(,
            {"name": "after", "class": "Framework.TextBox", "skin": "Box", "layout": )" +
           Json::Layout(200, 10, 80, 20, 0, 2) + R"(},
            {"name": "row", "class": "Framework.ListBoxItem", "skin": "ComboRow", "layout": )" +
           Json::Layout(150, 100, 100, 20, 0, 3) + "}]}]}";
}

struct ComboFixture
{
    explicit ComboFixture(double comboY = 20, double listMax = 0, const std::string& params = "",
                          const char* comboSkin = "Combo", const char* items = "abcde")
        : harness(ComboSkin(comboY, listMax, params, comboSkin, items), 300, 200)
    {
        harness.Register<NV::LListBoxItem>();
        harness.Register<LListBox>();
        harness.Register<NV::LTextBox>();
        harness.Register<LComboBox>();
        combo = harness.Create<LComboBox>(L"combo");
        after = harness.Create<NV::LTextBox>(L"after");
        if (combo)
            events->Watch(ControlRCPtr(combo));
    }
    RCPtr<LListBox> List() const { return combo->GetListBox(); }
    // The list's top and height in the window.
    std::pair<double, double> ListSpan() const
    {
        return {List()->GetOriginInRoot().y, List()->GetRect().height};
    }
    // The centre of item i of the open list, in the window.
    Point ItemPoint(std::uint32_t i) const
    {
        const NV::PointT<double> origin = List()->GetOriginInRoot();
        const double rowTop = origin.y + List()->GetRowHeight() * i - List()->GetContentOrigin().y;
        return {static_cast<std::int32_t>(origin.x) + 30, static_cast<std::int32_t>(rowTop) + 10};
    }
    Point Field() const { return {40, static_cast<std::int32_t>(combo->GetOriginInRoot().y) + 10}; }
    ControlTesting::LTestRootWindow& Window() { return *harness.window; }

    LSkinHarness harness;
    RCPtr<LComboBox> combo;
    RCPtr<NV::LTextBox> after;
    const RCPtr<LComboEvents> events = NV::MakeRC<LComboEvents>();
};

std::int32_t Look(const RCPtr<LComboBox>& combo)
{
    return combo->GetFirstWeightedLookIndex();
}

// --- Opening -------------------------------------------------------------------------------------

TEST(LComboBoxTest, OpensOnTheSideWithRoomNeverTallerThanThatRoomLessTheMargin)
{
    // Rows are 20 high; the window is 200 high; the field 20.
    struct Case
    {
        const char* what;
        double comboY;
        double skinMax;
        const char* items;
        double listTop;
        double listHeight;
    };
    const Case cases[] = {
        {"room below", 20, 0, "abc", 40, 60},
        {"more room above than below", 150, 0, "abcde", 50, 100},
        {"too many for the room above: cut to whole rows", 150, 0, "abcdefghij", 10, 140},
        {"little room below but enough for the one item", 150, 0, "a", 170, 20},
        {"skin maximum fits below although above is larger", 100, 60, "abcdefghij", 120, 60},
        {"skin maximum fits only above", 130, 60, "abcdefghij", 70, 60},
        {"skin maximum fits on neither side: the larger room below", 90, 120, "abcdefghij", 110, 80},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ComboFixture f(c.comboY, c.skinMax, "", "Combo", c.items);
        ASSERT_TRUE(f.combo);
        f.combo->ShowDropDown(true);
        EXPECT_TRUE(f.combo->IsDropDownOpen());
        EXPECT_EQ(f.ListSpan(), std::make_pair(c.listTop, c.listHeight));
        EXPECT_EQ(f.events->Take(), std::vector<std::wstring>{NV::NID_DROPDOWN_OPENING});
        EXPECT_TRUE(f.List()->HasFocus());
        EXPECT_EQ(Look(f.combo), 4);

        // Again, after the items changed: measured and placed anew every time.
        f.combo->ShowDropDown(false);
        EXPECT_FALSE(f.combo->IsDropDownOpen());
        EXPECT_EQ(f.combo->SetItemCount(1), 1);
        f.combo->ShowDropDown(true);
        EXPECT_EQ(f.ListSpan().second, 20.0);
    }
}

TEST(LComboBoxTest, TheInitialItemIsShownWithoutANotification)
{
    struct Case
    {
        const char* param;
        std::int32_t selected;
        const wchar_t* text;
    };
    const Case cases[] = {{nullptr, 0, L"a"}, {"2", 2, L"c"}, {"-1", -1, L""}, {"5", -1, L""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.param ? c.param : "absent");
        const std::string params = c.param ? Json::Params({{"INITIAL_SELECTED_INDEX", c.param}}) : "";
        ComboFixture f(20, 0, params);
        ASSERT_TRUE(f.combo);
        EXPECT_EQ(f.combo->GetItemCount(), 5u);
        EXPECT_EQ(f.combo->GetSelectedIndex(), c.selected);
        EXPECT_EQ(f.combo->GetText(), String(c.text));
        EXPECT_FALSE(f.combo->IsDropDownOpen());
        EXPECT_EQ(f.List()->GetSelectedCount(), c.selected >= 0 ? 1 : 0);
        EXPECT_EQ(f.combo->GetLookIndexName(6), String(L"COMBO_DISABLED"));
    }
}

// --- Mouse -----------------------------------------------------------------------------------------

TEST(LComboBoxTest, APressOnTheOpenFieldClosesItAndDoesNotReopen)
{
    ComboFixture f;
    f.Window().Click(kLeftButton, f.Field());
    ASSERT_TRUE(f.combo->IsDropDownOpen());
    EXPECT_EQ(Look(f.combo), 5) << "open, the pointer over the field";

    // The release on the field left the list open; the next press closes it for good.
    f.Window().Click(kLeftButton, f.Field());
    EXPECT_FALSE(f.combo->IsDropDownOpen());
    EXPECT_TRUE(f.combo->HasFocus());
    EXPECT_EQ(Look(f.combo), 3) << "closed, focused, the pointer over it";

    f.Window().Click(kLeftButton, f.Field());
    EXPECT_TRUE(f.combo->IsDropDownOpen());
    EXPECT_EQ(f.events->Count(NV::NID_DROPDOWN_OPENING), 2u);
    EXPECT_EQ(f.events->Count(NV::NID_SELECTION_CHANGE), 0u);
}

TEST(LComboBoxTest, ChoosingAnItemHidesTheListAndNotifiesOnlyForAnotherItem)
{
    ComboFixture f;
    ASSERT_EQ(f.combo->GetSelectedIndex(), 0);

    // Press on the field, drag onto item 2, let go there: the list took the press over.
    f.Window().Press(kLeftButton, f.Field());
    ASSERT_TRUE(f.combo->IsDropDownOpen());
    EXPECT_EQ(f.List()->GetEndIndex(), 0) << "the field's item is selected in the list";
    f.Window().MoveTo(f.ItemPoint(2));
    f.Window().Release(kLeftButton, f.ItemPoint(2));
    EXPECT_FALSE(f.combo->IsDropDownOpen());
    EXPECT_EQ(f.combo->GetSelectedIndex(), 2);
    EXPECT_EQ(f.combo->GetText(), String(L"c"));
    EXPECT_EQ(f.events->Take(),
              (std::vector<std::wstring>{NV::NID_DROPDOWN_OPENING, NV::NID_SELECTION_CHANGE}));

    // Opened again, the list shows item 2 selected; clicking it again changes nothing.
    f.Window().Click(kLeftButton, f.Field());
    ASSERT_TRUE(f.combo->IsDropDownOpen());
    EXPECT_EQ(f.List()->GetEndIndex(), 2);
    f.Window().Click(kLeftButton, f.ItemPoint(2));
    EXPECT_FALSE(f.combo->IsDropDownOpen());
    EXPECT_EQ(f.events->Take(), std::vector<std::wstring>{NV::NID_DROPDOWN_OPENING});

    // Chosen by the keyboard in the open list: Down, Enter.
    f.combo->SetFocus(true);
    f.Window().KeyDown(kDownKey);
    ASSERT_TRUE(f.combo->IsDropDownOpen());
    f.Window().KeyDown(kDownKey);
    f.Window().KeyDown(kEnterKey);
    EXPECT_FALSE(f.combo->IsDropDownOpen());
    EXPECT_EQ(f.combo->GetText(), String(L"d"));
    EXPECT_EQ(f.events->Take(),
              (std::vector<std::wstring>{NV::NID_DROPDOWN_OPENING, NV::NID_SELECTION_CHANGE}));
}

TEST(LComboBoxTest, AReleaseOutsideTheComboHidesTheHeldListOneOnTheFieldKeepsIt)
{
    ComboFixture f;
    f.Window().Press(kLeftButton, f.Field());
    ASSERT_TRUE(f.combo->IsDropDownOpen());
    f.Window().Release(kLeftButton, {f.Field().x + 5, f.Field().y});
    EXPECT_TRUE(f.combo->IsDropDownOpen()) << "released on the field";

    f.Window().Click(kLeftButton, f.Field());
    f.Window().Press(kLeftButton, f.Field());
    ASSERT_TRUE(f.combo->IsDropDownOpen());
    f.Window().Release(kLeftButton, {250, 150});
    EXPECT_FALSE(f.combo->IsDropDownOpen()) << "released outside both";
    EXPECT_EQ(f.combo->GetSelectedIndex(), 0);
    EXPECT_EQ(f.events->Count(NV::NID_SELECTION_CHANGE), 0u);
}

// --- Keys ------------------------------------------------------------------------------------------

TEST(LComboBoxTest, DownAndEnterOpenEscapeClosesOtherKeysStopAtTheCombo)
{
    for (const std::uint32_t opener : {kDownKey, kEnterKey})
    {
        SCOPED_TRACE(opener);
        ComboFixture f(20, 0, Json::Params({{"INITIAL_SELECTED_INDEX", "3"}}));
        f.Window().GetHotKeyManager()->BindKey(NV::KeyCode::Parse(String(L"VKEY_F2")), L"NID_TEST_F2");
        f.combo->SetFocus(true);
        f.Window().KeyDown(opener);
        ASSERT_TRUE(f.combo->IsDropDownOpen());
        EXPECT_EQ(f.List()->GetEndIndex(), 3) << "the current item selected in the list";
        EXPECT_TRUE(f.List()->HasFocus());

        // A key the list leaves is no hot key.
        f.Window().KeyDown(0x71);
        EXPECT_TRUE(f.Window().hotKeyPosts->commands.empty());

        f.Window().KeyDown(kEscapeKey);
        EXPECT_FALSE(f.combo->IsDropDownOpen());
        EXPECT_TRUE(f.combo->HasFocus());
        EXPECT_EQ(f.combo->GetSelectedIndex(), 3);
        EXPECT_EQ(f.events->Count(NV::NID_SELECTION_CHANGE), 0u);
    }
}

// An item inserted above the chosen one moves the choice with its item; Enter in the list opened
// then takes the item it highlights, not the one at the list's former place.
TEST(LComboBoxTest, EnterChoosesTheHighlightedItemAfterAnInsertAboveIt)
{
    ComboFixture f(20, 0, "", "Combo", "abcdefgh");
    ASSERT_EQ(f.combo->SetSelectedIndex(5), 5);
    ASSERT_EQ(f.combo->InsertItem(0, NV::MakeWrapperStringable(String(L"new"))), 0);
    ASSERT_EQ(f.combo->GetSelectedIndex(), 6);
    f.events->Take();
    f.combo->SetFocus(true);
    f.Window().KeyDown(kDownKey);
    ASSERT_TRUE(f.combo->IsDropDownOpen());
    EXPECT_EQ(f.List()->GetSelectedIndices(), (std::vector<std::uint32_t>{6})) << "highlighted";
    f.Window().KeyDown(kEnterKey);
    EXPECT_FALSE(f.combo->IsDropDownOpen());
    EXPECT_EQ(f.combo->GetSelectedIndex(), 6);
    EXPECT_EQ(f.combo->GetText(), String(L"f"));
    EXPECT_EQ(f.events->Count(NV::NID_SELECTION_CHANGE), 0u) << "the same item chosen again";
}

// Alt+F4 is the window's close, whatever holds the focus: from the editable field's text box and
// from the open list it reaches its binding once (not again on its release), while an ordinary
// bound key there still stops at the combo. A window's own binding of the chord is asked first,
// and a window where nothing has the focus still closes.
TEST(LComboBoxTest, AltF4ReachesItsBindingFromTheTextBoxAndTheOpenListOtherKeysStillStop)
{
    constexpr std::uint32_t kF2Key = 0x71;
    constexpr std::uint32_t kF4Key = 0x73;
    constexpr std::uint32_t kAltHeld = 0x40;
    const NV::KeyCode altF4 = NV::KeyCode::Parse(String(L"Alt+VKEY_F4"));
    struct FocusCase
    {
        const char* name;
        const char* skin;
        bool openList;
        bool windowBindsClose;
        bool noFocus = false;
    };
    for (const FocusCase& c :
         {FocusCase{"text box", "Editable", false, false}, FocusCase{"open list", "Combo", true, false},
          FocusCase{"open list, window binding", "Combo", true, true},
          FocusCase{"no focus at all", "Combo", false, false, true}})
    {
        SCOPED_TRACE(c.name);
        ComboFixture f(20, 0, "", c.skin, "abc");
        NV::LGlobalHotKeyManager& appKeys = *f.harness.services.globalHotKeys;
        ASSERT_EQ(appKeys.BindKey(altF4, L"NID_APP_EXIT_REQ"), S_OK);
        ASSERT_EQ(appKeys.BindKey(NV::KeyCode::Parse(String(L"VKEY_F2")), L"NID_TEST_F2"), S_OK);
        if (c.windowBindsClose)
        {
            ASSERT_EQ(f.Window().GetHotKeyManager()->BindKey(altF4, L"NID_TEST_CLOSE"), S_OK);
        }
        if (c.openList)
        {
            f.combo->SetFocus(true);
            f.Window().KeyDown(kDownKey);
            ASSERT_TRUE(f.combo->IsDropDownOpen());
            ASSERT_TRUE(f.List()->HasFocus());
        }
        else if (c.noFocus)
        {
            f.Window().ReleaseFocus();
        }
        else
        {
            ASSERT_TRUE(f.combo->HasTextBox());
            f.combo->GetTextBox()->SetFocus(true);
            ASSERT_TRUE(f.combo->GetTextBox()->HasFocus());
        }
        const std::vector<std::wstring>& appPosts = f.harness.services.globalHotKeyPosts->commands;
        const std::vector<std::wstring>& windowPosts = f.Window().hotKeyPosts->commands;

        f.Window().KeyDown(kF2Key);
        EXPECT_TRUE(appPosts.empty()) << "an ordinary key stops at the combo";

        f.Window().modifiers = kAltHeld;
        EXPECT_EQ(f.Window().KeyDown(kF4Key), S_OK);
        f.Window().KeyUp(kF4Key);
        f.Window().modifiers = 0;
        if (c.windowBindsClose)
        {
            EXPECT_EQ(windowPosts, std::vector<std::wstring>{L"NID_TEST_CLOSE"});
            EXPECT_TRUE(appPosts.empty());
        }
        else
        {
            EXPECT_EQ(appPosts, std::vector<std::wstring>{L"NID_APP_EXIT_REQ"});
            EXPECT_TRUE(windowPosts.empty());
        }
        EXPECT_EQ(f.combo->IsDropDownOpen(), c.openList) << "the chord left the combo alone";
    }
}

// --- Items and text --------------------------------------------------------------------------------

TEST(LComboBoxTest, ItemOperationsKeepTheSelectionOnItsItem)
{
    ComboFixture f(20, 0, Json::Params({{"INITIAL_SELECTED_INDEX", "3"}}));
    ASSERT_EQ(f.combo->GetText(), String(L"d"));

    // Shrinking past the selection clears it, leaving the text; nothing is posted.
    EXPECT_EQ(f.combo->SetItemCount(2), 2);
    EXPECT_EQ(f.combo->GetSelectedIndex(), -1);
    EXPECT_EQ(f.List()->GetSelectedCount(), 0);
    EXPECT_EQ(f.combo->GetText(), String(L"d"));

    // An item of the field's text, inserted while nothing is selected, becomes the selection;
    // one inserted before the selection moves it on.
    EXPECT_EQ(f.combo->InsertItem(1, NV::MakeWrapperStringable(String(L"d"))), 1);
    EXPECT_EQ(f.combo->GetSelectedIndex(), 1);
    EXPECT_EQ(f.combo->AppendItem(NV::MakeWrapperStringable(String(L"z"))), 3);
    EXPECT_EQ(f.combo->InsertItem(0, NV::MakeWrapperStringable(String(L"y"))), 0);
    EXPECT_EQ(f.combo->GetSelectedIndex(), 2);
    EXPECT_TRUE(f.List()->IsItemSelected(2));
    EXPECT_EQ(f.combo->InsertItem(0, LComboBox::ItemData()), E_INVALIDARG);
    EXPECT_EQ(f.combo->InsertItem(99, NV::MakeWrapperStringable(String(L"x"))), E_INVALIDARG);

    // Renaming the selected item shows the new text; another item leaves the field.
    EXPECT_EQ(f.combo->SetItemText(2, String(L"delta")), S_OK);
    EXPECT_EQ(f.combo->GetText(), String(L"delta"));
    EXPECT_EQ(f.combo->SetItemText(0, String(L"why")), S_OK);
    EXPECT_EQ(f.combo->GetText(), String(L"delta"));
    EXPECT_EQ(f.combo->SetItemText(5, String(L"out")), E_INVALIDARG);
    EXPECT_EQ(f.events->Take(), std::vector<std::wstring>{NV::NID_SELECTION_CHANGE});

    // New items select the one whose text is exactly the array's own.
    const auto array = NV::MakeStringDataArray(Texts({L"p", L"Q", L"q"}));
    EXPECT_EQ(array->ToString(), String());
    array->SetName(String(L"q"));
    EXPECT_EQ(f.combo->SetItems(array), S_OK);
    EXPECT_EQ(f.combo->GetSelectedIndex(), 2);
    array->SetName(String(L"none"));
    EXPECT_EQ(f.combo->SetItems(array), S_OK);
    EXPECT_EQ(f.combo->GetSelectedIndex(), -1);
    EXPECT_EQ(f.combo->SetItems(RCPtr<LComboBox::ItemArray>()), E_INVALIDARG);
}

TEST(LComboBoxTest, SetTextSelectsTheLastItemOfThatTextInAnyCase)
{
    ComboFixture f(20, 0, "", "Combo", "aBba");
    EXPECT_EQ(f.combo->SetText(String(L"b")), S_OK);
    EXPECT_EQ(f.combo->GetSelectedIndex(), 2);
    EXPECT_EQ(f.combo->GetText(), String(L"b"));
    EXPECT_EQ(f.combo->SetText(String(L"b")), 1) << "the text already";
    EXPECT_EQ(f.combo->SetText(String(L"nothing")), S_OK);
    EXPECT_EQ(f.combo->GetSelectedIndex(), -1);
    EXPECT_EQ(f.events->Take(), std::vector<std::wstring>{NV::NID_SELECTION_CHANGE});

    // The field shows the selected item's own text; opening selects the lowest item of exactly
    // that text ("b" at 2, not "B" at 1), and item 0 when none has it.
    f.combo->SetText(String(L"B"));
    EXPECT_EQ(f.combo->GetText(), String(L"b"));
    f.combo->ShowDropDown(true);
    EXPECT_EQ(f.List()->GetEndIndex(), 2);
    f.combo->ShowDropDown(false);
    EXPECT_EQ(f.combo->SetSelectedIndex(1), 1);
    f.combo->ShowDropDown(true);
    EXPECT_EQ(f.List()->GetEndIndex(), 1);
    f.combo->ShowDropDown(false);
    f.combo->SetSelectedIndex(-1);
    f.combo->SetText(String(L"zzz"));
    f.combo->ShowDropDown(true);
    EXPECT_EQ(f.List()->GetEndIndex(), 0);
}

TEST(LComboBoxTest, AConfirmedTextSelectsItsItemOrIsAddedWithAddTypedText)
{
    ComboFixture f(20, 0, "", "Editable", "abc");
    ASSERT_TRUE(f.combo->HasTextBox());
    const RCPtr<NV::LTextBox> box = f.combo->GetTextBox();
    EXPECT_EQ(box->GetText(), String(L"a")) << "the field shows the initial item";
    EXPECT_EQ(f.combo->SetTextBoxReadOnly(false), S_OK);

    const auto confirm = [&](const wchar_t* text)
    {
        // A press into the focused box would validate what it holds.
        if (!box->HasFocus())
            box->SetFocus(true);
        box->SetSelection(0, -1);
        box->DeleteSelection();
        for (const wchar_t* c = text; *c != L'\0'; ++c)
            f.Window().Type(static_cast<std::uint16_t>(*c));
        f.events->Take();
        f.Window().KeyDown(kEnterKey);
    };

    // Any case selects the item, and the field then shows the item's text.
    confirm(L"B");
    EXPECT_EQ(f.combo->GetSelectedIndex(), 1);
    EXPECT_EQ(box->GetText(), String(L"b"));
    const std::vector<std::wstring> posted = f.events->Take();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), NV::NID_SELECTION_CHANGE), 1);
    EXPECT_EQ(posted.front(), NV::NID_TEXTBOX_VALIDATING);
    EXPECT_EQ(posted.back(), NV::NID_TEXTBOX_VALIDATED);

    // Unknown text: not added before add-typed-text, added and selected after.
    confirm(L"xyz");
    EXPECT_EQ(f.combo->GetSelectedIndex(), -1);
    EXPECT_EQ(f.combo->GetItemCount(), 3u);
    f.combo->EnableAddTypedText();
    confirm(L"abc");
    EXPECT_EQ(f.combo->GetItemCount(), 4u);
    EXPECT_EQ(f.combo->GetSelectedIndex(), 3);
    EXPECT_EQ(f.combo->GetItemData(3)->ToString(), String(L"abc"));
    EXPECT_EQ(f.events->Count(NV::NID_SELECTION_CHANGE), 1u);
    confirm(L"");
    EXPECT_EQ(f.combo->GetItemCount(), 4u) << "an empty text adds nothing";

    // Taking the focus into the text box closes the list.
    f.combo->ShowDropDown(true);
    ASSERT_TRUE(f.combo->IsDropDownOpen());
    box->SetFocus(true);
    EXPECT_FALSE(f.combo->IsDropDownOpen());

    // The combo's own SetText goes through the text box.
    EXPECT_EQ(f.combo->SetText(String(L"C")), S_OK);
    EXPECT_EQ(f.combo->GetSelectedIndex(), 2);
    EXPECT_EQ(box->GetText(), String(L"c"));
}

TEST(LComboBoxTest, WithoutItsListEveryItemOperationRefuses)
{
    ComboFixture f(20, 0, "", "NoList");
    ASSERT_TRUE(f.combo);
    EXPECT_FALSE(f.combo->GetListBox());
    EXPECT_EQ(f.combo->AddItemText(String(L"a")), E_FAIL);
    EXPECT_EQ(f.combo->InsertItem(0, NV::MakeWrapperStringable(String(L"a"))), E_FAIL);
    EXPECT_EQ(f.combo->AppendItem(NV::MakeWrapperStringable(String(L"a"))), E_FAIL);
    EXPECT_EQ(f.combo->SetItemCount(3), E_FAIL);
    EXPECT_EQ(f.combo->SetItems(NV::MakeStringDataArray(Texts({}))), E_FAIL);
    EXPECT_EQ(f.combo->SetItemText(0, String(L"a")), E_INVALIDARG);
    EXPECT_EQ(f.combo->SetSelectedIndex(0), -1);
    EXPECT_FALSE(f.combo->GetItemData(0));
    EXPECT_EQ(f.combo->GetItemCount(), 0u);
    EXPECT_EQ(f.combo->SelectChoiceByText(String(L"a")), -1);
    EXPECT_EQ(f.combo->RemoveAllChoices(), E_FAIL);
    EXPECT_EQ(f.combo->SetTextBoxReadOnly(true), E_FAIL);
    EXPECT_EQ(f.combo->OnCreated(), E_FAIL);

    // The field still takes text, the focus and the keys.
    EXPECT_EQ(f.combo->SetText(String(L"free")), S_OK);
    f.combo->SetFocus(true);
    EXPECT_EQ(f.Window().KeyDown(kDownKey), S_OK);
    f.Window().Click(kLeftButton, f.Field());
    EXPECT_FALSE(f.combo->IsDropDownOpen());
    EXPECT_TRUE(f.events->Take().empty());
}

// --- As a row's editor -----------------------------------------------------------------------------

// Records the texts of a row's "NID_ITEM_EDITED".
class LEditedRow : public NV::LNotificationReceiver
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        const auto* text = dynamic_cast<const NV::LStringWrapper*>(notification->GetPayload().Get());
        texts.emplace_back(text != nullptr ? text->GetBuffer() : L"?");
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }
    std::vector<std::wstring> texts;
};

TEST(LComboBoxTest, AListRowCommitsTheChoiceMadeInARealCombo)
{
    ComboFixture f;
    const RCPtr<NV::LListBoxItem> row = f.harness.Create<NV::LListBoxItem>(L"row");
    ASSERT_TRUE(row);
    const RCPtr<LComboBox> editor = NV::DynamicCast<LComboBox>(row->GetEditor());
    ASSERT_TRUE(editor);
    const RCPtr<LEditedRow> edited = NV::MakeRC<LEditedRow>();
    EXPECT_GE(row->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(edited), NV::NID_ITEM_EDITED), 0);

    const auto choices = NV::MakeStringDataArray(Texts({L"red", L"green", L"blue"}));
    choices->SetName(String(L"green"));
    NV::ItemRecord record;
    record.data = NV::ConstRCPtr<NV::LTaggableObject>(choices);
    row->SetItemRecord(record, true);

    // Focus shows the combo holding the row's choices, the current one selected, and commits
    // nothing.
    row->SetFocus(true);
    ASSERT_TRUE(editor->IsVisible(false));
    EXPECT_EQ(editor->GetItemCount(), 3u);
    EXPECT_EQ(editor->GetSelectedIndex(), 1);
    EXPECT_EQ(editor->GetText(), String(L"green"));
    EXPECT_TRUE(edited->texts.empty());

    // The user opens the combo and picks "blue".
    editor->SetFocus(true);
    f.Window().KeyDown(kEnterKey);
    ASSERT_TRUE(editor->IsDropDownOpen());
    f.Window().KeyDown(kDownKey);
    f.Window().KeyDown(kEnterKey);
    EXPECT_FALSE(editor->IsDropDownOpen());
    EXPECT_EQ(edited->texts, std::vector<std::wstring>{L"blue"});
    EXPECT_EQ(choices->ToString(), String(L"green")) << "the row's owner takes the text";
}
} // namespace ComboBoxTesting

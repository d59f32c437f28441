// The checked list box and its rows, built from skin texts through the harness: clicks on a row
// and on its check box with auto check on and off, checks set by the program, the checked count,
// shared icons from an icon list's fourth look, the items' own icons, rows below the last item,
// the check box's size and the row's hover while the pointer rests on its check box.
#include "Controls/LCheckedListBox.h"

#include "Controls/LButton.h"
#include "Controls/LCheckedListBoxItem.h"
#include "Controls/LIndexedDataParam.h"
#include "Controls/LTreeView.h"
#include "Controls/LTreeViewItem.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LWrapperStringable.h"
#include "SkinModel/LLook.h"
#include "SkinModel/LVisualPart.h"
#include "Utilities/Graphics/LBitmap.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace CheckedListBoxTesting
{
using ControlTesting::LSkinHarness;
using NV::ConstRCPtr;
using NV::ControlRCPtr;
using NV::LBitmap;
using NV::LButton;
using NV::LCheckedListBox;
using NV::LCheckedListBoxItem;
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;
using Point = NV::PointT<std::int32_t>;

constexpr std::int32_t kLeft = NV::LMouseButtonParam::kLeft;

// What the list box posts about its check boxes, in order.
class LCheckEvents : public NV::LNotificationReceiver
{
public:
    struct Event
    {
        std::wstring name;
        std::int32_t index = -1;
        double value = -1.0;
        std::wstring text;
    };

    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        Event event;
        event.name = notification->GetID();
        if (const auto* param =
                dynamic_cast<const NV::LIndexedDataWithValueParam*>(notification->GetPayload().Get()))
        {
            event.index = param->index;
            event.value = param->value;
            event.text = param->ToString().GetBuffer();
        }
        events.push_back(event);
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }

    std::vector<Event> events;
};

// Solid colours for the lists, the rows and the boxes; two gradients for the icons (a gradient
// part carries a bitmap). The list "list" at (10, 10), 180 wide and of the height, with a
// template row 20 high whose check box lies at (2, 2), 14 x 12. Class skins:
//   "List"      three looks: a plain checked list;
//   "IconList"  four looks, the fourth with the two icons as its non-client parts.
// The list's string table, when given, holds its items ("ITEM.<n>").
std::string Skin(const char* listClass, const char* listSkin, double listHeight,
                 const std::string& listStrings, const char* rowClass = "Framework.CheckedListBoxItem")
{
    const std::string box = R"({"name": "checkBox", "class": "Framework.Button", "skin": "Box", "layout": )" +
                            Json::Layout(2, 2, 14, 12) + "}";
    const std::string row = R"({"name": "templateItem", "class": ")" + std::string(rowClass) +
                            R"(", "skin": "Row",
        "layout": )" + Json::Layout(0, 0, 180, 20) +
                            "}";
    return R"({"colorizers": [{"name": "C", "type": "solid", "color": "#204000FF"},
            {"name": "B", "type": "solid", "color": "#A0A0A0FF"},
            {"name": "Red", "type": "linearGradient", "color": "#FF0000FF", "gradientEndColor": "#FF0000FF",
             "gradientStartX": 0, "gradientStartY": 0, "gradientEndX": 1, "gradientEndY": 0},
            {"name": "Blue", "type": "linearGradient", "color": "#0000FFFF", "gradientEndColor": "#0000FFFF",
             "gradientStartX": 0, "gradientStartY": 0, "gradientEndX": 1, "gradientEndY": 0}],
        "parts": [{"name": "P", "width": 4, "height": 4, "resize": "stretch", "colorizer": "C"},
                  {"name": "BoxFace", "width": 4, "height": 4, "resize": "stretch", "colorizer": "B"},
                  {"name": "RedIcon", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Red"},
                  {"name": "BlueIcon", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Blue"}],
        "nonClientLists": [{"name": "Icons", "parts": [
            {"name": "RedIcon", "offsetLeft": 0, "width": 4, "height": 4},
            {"name": "BlueIcon", "offsetLeft": 4, "width": 4, "height": 4}]}],
        "looks": [{"name": "L", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0,
                   "offsetBottom": 0}},
                  {"name": "BoxLook", "clientPart": {"name": "BoxFace", "offsetLeft": 0, "offsetTop": 0,
                   "offsetRight": 0, "offsetBottom": 0}},
                  {"name": "IconLook", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0,
                   "offsetRight": 0, "offsetBottom": 0}, "nonClientList": "Icons"}],
        "controls": [{"class": "Framework.Button", "skin": "Box", "lookList": ["BoxLook", "BoxLook"]},
                     {"class": "Framework.CheckedListBoxItem", "skin": "Row", "lookList": ["L"], "subControls": [)" +
           box + R"(]},
                     {"class": "Framework.TreeViewItem", "skin": "Row", "lookList": ["L"], "subControls": [)" +
           box + R"(]},
                     {"class": ")" +
           listClass + R"(", "skin": "List", "lookList": ["L", "L", "L"],
                      "subControls": [)" +
           row + R"(]},
                     {"class": ")" +
           listClass + R"(", "skin": "IconList", "lookList": ["L", "L", "L", "IconLook"],
                      "subControls": [)" +
           row + R"(]}],
        "skins": [{"name": "S", "subControls": [{"name": "list", "class": ")" +
           listClass + R"(", "skin": ")" + listSkin + R"(", "layout": )" +
           Json::Layout(10, 10, 180, listHeight) +
           (listStrings.empty() ? "" : R"(, "stringTable": )" + listStrings) + "}]}]}";
}

// A class built on the checked list box: it keeps its looks to itself, as the popup menu does.
class LDerivedCheckedList : public LCheckedListBox
{
public:
    static constexpr const wchar_t* kClassName = L"Test.DerivedCheckedList";
    using LCheckedListBox::LCheckedListBox;
};

struct CheckedFixture
{
    explicit CheckedFixture(int count, const char* listSkin = "List",
                            const char* listClass = "Framework.CheckedListBox", double listHeight = 100,
                            const std::string& listStrings = "",
                            const char* rowClass = "Framework.CheckedListBoxItem")
        : harness(Skin(listClass, listSkin, listHeight, listStrings, rowClass), 300, 300)
    {
        harness.Register<LCheckedListBox>();
        harness.Register<LCheckedListBoxItem>();
        harness.Register<NV::LTreeView>();
        harness.Register<NV::LTreeViewItem>();
        harness.Register<LButton>();
        harness.Register<LDerivedCheckedList>();
        EXPECT_EQ(harness.factory->RegisterControlClass(L"Framework.ListBoxWithIcons",
                                                        &NV::CreateControl<LCheckedListBox>),
                  S_OK);
        list = harness.Create<LCheckedListBox>(L"list");
        EXPECT_TRUE(list);
        for (const wchar_t* id :
             {NV::NID_ITEM_CHECK_CHANGE, NV::NID_ITEM_CHECKBOX_CLICKED, NV::NID_SELECTION_CHANGE})
            EXPECT_GE(list->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(events), id), 0);
        NV::StringArrayT<wchar_t, char> texts;
        for (int i = 0; i < count; ++i)
            texts.Append(String::Format(L"%d", i));
        if (count > 0)
            list->SetItemTexts(texts);
    }
    RCPtr<LButton> Box(std::uint32_t row) const { return list->GetItemControlAt(row)->GetCheckBox(); }
    // A point of a row, in window coordinates; (8, 8) lies on its check box.
    Point At(std::uint32_t row, std::int32_t x, std::int32_t y) const
    {
        const NV::PointT<double> origin = list->GetItemControl(row)->GetOriginInRoot();
        return {static_cast<std::int32_t>(origin.x) + x, static_cast<std::int32_t>(origin.y) + y};
    }
    Point OnBox(std::uint32_t row) const { return At(row, 8, 8); }
    Point BesideBox(std::uint32_t row) const { return At(row, 100, 10); }
    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        for (const auto& event : events->events)
        {
            if (event.name != NV::NID_SELECTION_CHANGE)
                names.push_back(event.name);
        }
        return names;
    }
    // The image a row's check box shows in place of its face (the same in every look); none
    // when it shows its face.
    ConstRCPtr<LBitmap> IconOf(std::uint32_t row) const
    {
        const RCPtr<NV::LLook>& look = Box(row)->GetLook(0);
        const ConstRCPtr<NV::LVisualPart>& overlay = look->GetOverlayPart();
        EXPECT_TRUE(!overlay || look->GetOverlayReplacesClient()) << "the icon takes the face's place";
        const RCPtr<NV::LLook>& other = Box(row)->GetLook(1);
        EXPECT_EQ(overlay.Get(), other->GetOverlayPart().Get()) << "every look shows the icon";
        return overlay ? overlay->GetBitmap() : ConstRCPtr<LBitmap>();
    }
    ControlTesting::LTestRootWindow& Window() { return *harness.window; }

    LSkinHarness harness;
    const RCPtr<LCheckEvents> events = NV::MakeRC<LCheckEvents>();
    RCPtr<LCheckedListBox> list;
};

TEST(LCheckedListBoxTest, AClickBesideTheCheckBoxSelectsTheRowAndLeavesItsCheckAlone)
{
    CheckedFixture f(5);
    f.Window().Click(kLeft, f.BesideBox(2));
    EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{2}));
    EXPECT_FALSE(f.list->IsItemChecked(2));
    EXPECT_EQ(f.Box(2)->GetValue(), 0.0);
    EXPECT_TRUE(f.Names().empty());
}

TEST(LCheckedListBoxTest, AClickOnTheCheckBoxTogglesWithAutoCheckAndOnlyReportsWithout)
{
    struct Case
    {
        bool autoCheck;
        const wchar_t* posted;
        double boxAfter;
        std::int32_t countAfter;
    };
    for (const Case& c :
         {Case{true, NV::NID_ITEM_CHECK_CHANGE, 1.0, 1}, Case{false, NV::NID_ITEM_CHECKBOX_CLICKED, 0.0, 0}})
    {
        SCOPED_TRACE(c.autoCheck ? "auto check" : "no auto check");
        CheckedFixture f(5);
        f.list->SetAutoCheck(c.autoCheck);
        f.list->SetSelectionRange(3, 4, true);
        f.Window().Click(kLeft, f.OnBox(1));

        EXPECT_EQ(f.Box(1)->GetValue(), c.boxAfter);
        EXPECT_EQ(f.list->IsItemChecked(1), c.boxAfter >= 0.5);
        EXPECT_EQ(f.list->GetCheckedCount(), c.countAfter);
        EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{1})) << "the item alone";
        ASSERT_EQ(f.Names(), (std::vector<std::wstring>{c.posted}));
        const LCheckEvents::Event& event = f.events->events.back();
        EXPECT_EQ(event.index, 1);
        EXPECT_EQ(event.value, c.boxAfter);
        EXPECT_EQ(event.text, std::wstring(L"LIndexedDataParam: Index = 1, Data =  Value = ") +
                                  (c.autoCheck ? L"1.000000" : L"0.000000"));
    }
}

TEST(LCheckedListBoxTest, SwitchingAutoCheckRewiresEveryRow)
{
    CheckedFixture f(5);
    f.list->SetAutoCheck(false);
    f.Window().Click(kLeft, f.OnBox(0));
    // The owner decides, silently.
    f.list->SetItemChecked(0, true);
    EXPECT_EQ(f.Box(0)->GetValue(), 1.0);

    f.list->SetAutoCheck(true);
    f.Window().Click(kLeft, f.OnBox(0));
    EXPECT_FALSE(f.list->IsItemChecked(0));
    EXPECT_EQ(f.list->GetCheckedCount(), 0);
    EXPECT_EQ(f.Names(),
              (std::vector<std::wstring>{NV::NID_ITEM_CHECKBOX_CLICKED, NV::NID_ITEM_CHECK_CHANGE}));
    f.list->SetAutoCheck(true);
    f.Window().Click(kLeft, f.OnBox(0));
    EXPECT_EQ(f.Names().size(), 3u) << "an unchanged setting wires nothing twice";
}

TEST(LCheckedListBoxTest, ChecksSetByTheProgramAndRefreshesPostNothingAndKeepTheCount)
{
    CheckedFixture f(10);
    f.list->SetItemChecked(1, true);
    f.list->SetItemChecked(1, true);
    f.list->SetItemChecked(7, true);
    f.list->SetItemChecked(20, true);
    EXPECT_EQ(f.list->GetCheckedCount(), 2);
    EXPECT_EQ(f.Box(1)->GetValue(), 1.0);
    EXPECT_FALSE(f.list->IsItemChecked(20));

    // Scrolling binds the rows to other items: their boxes follow without a word.
    f.list->SetScrollOffset({0.0, 60.0});
    ASSERT_EQ(f.list->GetTopIndex(), 3);
    for (std::uint32_t row = 0; row < 5; ++row)
        EXPECT_EQ(f.Box(row)->GetValue(), row == 4 ? 1.0 : 0.0) << "row " << row;
    f.list->SetItemChecked(7, false);
    EXPECT_EQ(f.Box(4)->GetValue(), 0.0);
    EXPECT_TRUE(f.Names().empty());

    // A box that reports the value its item has already moves the count no further.
    f.list->SetScrollOffset({0.0, 0.0});
    f.Window().Click(kLeft, f.OnBox(2));
    f.Box(2)->PostNotificationNamed(NV::NID_VALUE_CHANGE);
    EXPECT_EQ(f.list->GetCheckedCount(), 2);
    EXPECT_EQ(f.Names().size(), 2u);

    // Removed items leave the count, whichever way they go.
    f.list->RemoveItem(1);
    EXPECT_EQ(f.list->GetCheckedCount(), 1);
    ASSERT_TRUE(f.list->IsItemChecked(1));
    f.list->SetItemCount(1);
    EXPECT_EQ(f.list->GetCheckedCount(), 0);
    // The records move with their checks.
    f.list->SetItemCount(2);
    f.list->SetItemChecked(0, true);
    EXPECT_EQ(f.list->SwapItems(0, 1), S_OK);
    EXPECT_FALSE(f.list->IsItemChecked(0));
    EXPECT_TRUE(f.list->IsItemChecked(1));
    // An index past the end changes nothing.
    EXPECT_EQ(f.list->SwapItems(1, 2), E_INVALIDARG);
    EXPECT_EQ(f.list->SwapItems(2, 0), E_INVALIDARG);
    EXPECT_FALSE(f.list->IsItemChecked(0));
    EXPECT_TRUE(f.list->IsItemChecked(1));
}

TEST(LCheckedListBoxTest, RowsBelowTheLastItemShowNoCheckBoxAndNoIcon)
{
    CheckedFixture f(3);
    const RCPtr<LBitmap> icon = LBitmap::CreateFilledBitmap({4, 4}, NV::LColor{});
    f.list->SetItemIcon(2, icon);
    f.list->SetItemChecked(2, true);
    EXPECT_EQ(f.IconOf(2).Get(), icon.Get());
    for (std::uint32_t row = 3; row < 5; ++row)
    {
        EXPECT_FALSE(f.Box(row)->IsVisible(false)) << "row " << row;
        EXPECT_FALSE(f.IconOf(row)) << "row " << row;
    }
    // The last item goes: its row blanks, box and icon with it.
    f.list->SetItemCount(2);
    EXPECT_FALSE(f.Box(2)->IsVisible(false));
    EXPECT_FALSE(f.IconOf(2));
    EXPECT_TRUE(f.Box(1)->IsVisible(false));
    EXPECT_EQ(f.list->SetItemIcon(2, icon), E_FAIL);
    EXPECT_FALSE(f.list->GetItemIcon(2));
}

TEST(LCheckedListBoxTest, AnIconAndTheCheckBoxSizeBeforeAnyRowExists)
{
    // A list box of no height makes no row.
    CheckedFixture f(3, "List", "Framework.CheckedListBox", 0);
    ASSERT_EQ(f.list->GetRowCount(), 0u);
    NV::SizeT<std::int32_t> size{0, 0};
    EXPECT_EQ(f.list->GetCheckBoxSize(size), E_FAIL);
    EXPECT_EQ(size, (NV::SizeT<std::int32_t>{16, 16}));

    const RCPtr<LBitmap> icon = LBitmap::CreateFilledBitmap({4, 4}, NV::LColor{});
    EXPECT_EQ(f.list->SetItemIcon(1, icon), S_OK);
    EXPECT_EQ(f.list->GetItemIcon(1).Get(), icon.Get());

    NV::PositionPlacement position;
    NV::PlacementReference height;
    ASSERT_GE(f.list->GetPlacement(1, position, height), 0);
    height.absOffset = 100;
    f.list->SetPlacement(1, position, height);
    ASSERT_EQ(f.list->GetRowCount(), 5u);
    EXPECT_EQ(f.IconOf(1).Get(), icon.Get()) << "the icon given before shows in the new row";
    EXPECT_FALSE(f.IconOf(0));
    EXPECT_EQ(f.list->GetCheckBoxSize(size), S_OK);
    EXPECT_EQ(size, (NV::SizeT<std::int32_t>{14, 12}));
}

TEST(LCheckedListBoxTest, AnIconListShowsItsSharedIconsInTurnOnPassiveBoxes)
{
    // Items given by the owner, and items the list box reads from its string table while it is
    // made, before it has taken the icons from its skin.
    const std::string fromStrings =
        Json::Strings({{"ITEM.0", "a"}, {"ITEM.1", "b"}, {"ITEM.2", "c"}, {"ITEM.3", "d"}});
    for (const std::string& strings : {std::string(), fromStrings})
    {
        SCOPED_TRACE(strings.empty() ? "items from the owner" : "items from the string table");
        CheckedFixture f(strings.empty() ? 4 : 0, "IconList", "Framework.ListBoxWithIcons", 100, strings);
        ASSERT_EQ(f.list->GetItemCount(), 4u);
        ASSERT_EQ(f.list->GetSharedIcons().GetCount(), 2u);
        EXPECT_TRUE(f.list->HasPassiveCheckBoxes());
        // The items' own icons give way to the shared ones.
        f.list->SetItemIcon(0, LBitmap::CreateFilledBitmap({4, 4}, NV::LColor{}));
        const ConstRCPtr<LBitmap> first = f.IconOf(0);
        const ConstRCPtr<LBitmap> second = f.IconOf(1);
        ASSERT_TRUE(first && second);
        EXPECT_NE(first.Get(), second.Get());
        EXPECT_EQ(f.IconOf(2).Get(), first.Get());
        EXPECT_EQ(f.IconOf(3).Get(), second.Get());
        EXPECT_EQ(f.list->GetItemIcon(2).Get(), f.list->GetItemIcon(0).Get());
        EXPECT_NE(f.list->GetItemIcon(1).Get(), f.list->GetItemIcon(0).Get());
        EXPECT_FALSE(f.IconOf(4)) << "below the last item";
        // The two icons are the skin's red and blue parts.
        std::vector<std::uint32_t> colours{first->GetPixel(1, 1).ToDWORD(), second->GetPixel(1, 1).ToDWORD()};
        std::sort(colours.begin(), colours.end());
        EXPECT_EQ(colours, (std::vector<std::uint32_t>{0xFF0000FF, 0xFFFF0000}));

        // A press on a passive box is a press on its row.
        f.Window().Click(kLeft, f.OnBox(1));
        EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{1}));
        EXPECT_FALSE(f.list->IsItemChecked(1));
        EXPECT_TRUE(f.Names().empty());
    }
}

TEST(LCheckedListBoxTest, OnlyTheClassItselfWithAFourthLookTakesSharedIcons)
{
    struct Case
    {
        const char* listClass;
        const char* listSkin;
    };
    for (const Case& c :
         {Case{"Framework.ListBoxWithIcons", "List"}, Case{"Test.DerivedCheckedList", "IconList"}})
    {
        SCOPED_TRACE(std::string(c.listClass) + " " + c.listSkin);
        CheckedFixture f(4, c.listSkin, c.listClass);
        EXPECT_EQ(f.list->GetSharedIcons().GetCount(), 0u);
        EXPECT_FALSE(f.list->HasPassiveCheckBoxes());
        EXPECT_FALSE(f.IconOf(0));
        f.Window().Click(kLeft, f.OnBox(1));
        EXPECT_TRUE(f.list->IsItemChecked(1)) << "a plain checked list";
    }
}

TEST(LCheckedListBoxTest, TheRowStaysHotWhileThePointerRestsOnItsCheckBox)
{
    CheckedFixture f(5);
    const RCPtr<LCheckedListBoxItem> row = f.list->GetItemControlAt(1);
    f.Window().MoveTo(f.BesideBox(1));
    EXPECT_TRUE(row->IsMouseOver());
    f.Window().MoveTo(f.OnBox(1));
    EXPECT_FALSE(row->IsMouseOver()) << "the pointer is on the child";
    EXPECT_TRUE(row->IsHot());
    EXPECT_EQ(row->GetStateLookIndex(), 1u) << "the hover look";
    f.Window().MoveTo({280, 280});
    EXPECT_FALSE(row->IsHot());
    EXPECT_EQ(row->GetStateLookIndex(), 0u);
    EXPECT_FALSE(row->GetCheckBox()->IsFocusable());
}

// P with the children C1 and C2, then N. In a checked list the program hides C1 and C2; in a tree
// they are P's children, hidden when P is collapsed by a click on its box. Either way the keys go
// from P to N and back, and Enter activates the item reached.
TEST(LCheckedListBoxTest, UpAndDownPassOverTheHiddenChildrenOfACollapsedNode)
{
    const struct
    {
        const char* listClass;
        const char* rowClass;
    } lists[] = {{"Framework.CheckedListBox", "Framework.CheckedListBoxItem"},
                 {"Framework.TreeView", "Framework.TreeViewItem"}};
    for (const auto& kind : lists)
    {
        SCOPED_TRACE(kind.listClass);
        CheckedFixture f(4, "List", kind.listClass, 100, "", kind.rowClass);
        EXPECT_GE(f.list->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(f.events),
                                                  NV::NID_ITEM_ACTIVATED),
                  0);
        f.list->SetSelectionRange(0, -1, true);
        if (auto* tree = dynamic_cast<NV::LTreeView*>(f.list.Get()))
        {
            tree->SetParent(1, 0);
            tree->SetParent(2, 0);
            f.list->SetSelectionRange(0, -1, true);
            f.Window().Click(kLeft, f.OnBox(0));
        }
        else
        {
            ASSERT_EQ(f.list->SetItemHidden(1, true), S_OK);
            ASSERT_EQ(f.list->SetItemHidden(2, true), S_OK);
        }
        ASSERT_TRUE(f.list->GetItemRecord(1).hidden && f.list->GetItemRecord(2).hidden);
        ASSERT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{0}));
        f.list->SetFocus(true);

        f.Window().KeyDown(0x28);
        EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{3})) << "Down from P reaches N";
        EXPECT_EQ(f.list->RowOfItem(3), 1);
        f.Window().KeyDown(0x0D);
        EXPECT_EQ(std::count_if(f.events->events.begin(), f.events->events.end(),
                                [](const LCheckEvents::Event& event)
                                { return event.name == NV::NID_ITEM_ACTIVATED; }),
                  1);
        f.Window().KeyDown(0x26);
        EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{0}))
            << "Up from N comes back to P";
    }
}

TEST(LCheckedListBoxTest, IndexedParametersNameTheirItemAndValue)
{
    EXPECT_EQ(NV::LIndexedDataParam::Create(RCPtr<NV::LRefCountedObject>(), 4)->ToString(),
              String(L"LIndexedDataParam: Index = 4, Data = "));
    const RCPtr<NV::LRefCountedObject> data(NV::MakeWrapperStringable(String(L"Port A")));
    EXPECT_EQ(NV::LIndexedDataWithValueParam::Create(data, -1, 0.25)->ToString(),
              String(L"LIndexedDataParam: Index = -1, Data = Port A Value = 0.250000"));
}
} // namespace CheckedListBoxTesting

// The checked combo box built from skin texts through the harness: the field's looks and a
// three-state check box following the ticks, ticks by the user and by the program, the selected
// item's icon in the check box, a check box that lets the mouse through over an icon list, and a
// checked combo box whose list is no checked list.
#include "Controls/LCheckedComboBox.h"

#include "Controls/LButton.h"
#include "Controls/LCheckedListBox.h"
#include "Controls/LCheckedListBoxItem.h"
#include "Controls/LIndexedDataParam.h"
#include "Controls/LListBox.h"
#include "Controls/LListBoxItem.h"
#include "Controls/LMultiStateButton.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "SkinModel/LLook.h"
#include "SkinModel/LVisualPart.h"
#include "Utilities/Graphics/LBitmap.h"
#include "tests/support/LSkinHarness.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace CheckedComboBoxTesting
{
using ControlTesting::LSkinHarness;
using NV::ConstRCPtr;
using NV::ControlRCPtr;
using NV::LBitmap;
using NV::LButton;
using NV::LCheckedComboBox;
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;
using Point = NV::PointT<std::int32_t>;

constexpr std::int32_t kLeft = NV::LMouseButtonParam::kLeft;

// What the combo box posts about ticks: the item index of each "NID_ITEM_CHECK_CHANGE".
class LTicks : public NV::LNotificationReceiver
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        const auto* param =
            dynamic_cast<const NV::LIndexedDataWithValueParam*>(notification->GetPayload().Get());
        indices.push_back(param != nullptr ? param->index : -1);
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }
    std::vector<std::int32_t> indices;
};

// Solid looks; gradient icons (a gradient part carries a bitmap). The checked combo "combo" at
// (10, 10), 120 by 20, with three items from its string table, a 14-look field, its list (the
// list class given: "Framework.CheckedListBox", "Framework.ListBoxWithIcons" or the plain
// "Framework.ListBox"; only the icon list has the fourth look of shared icons) unclipped below
// it, rows 20 high whose check box lies at (2, 2), 14 by 12,
// and a "checkBox" of the class given at (2, 2) of the field.
std::string CheckedSkin(const char* listClass, const char* checkBoxClass,
                        const std::string& checkBoxParams = "")
{
    const auto layout = [](double x, double y, double w, double h, bool clip, std::int32_t tab)
    {
        std::string text = Json::Layout(x, y, w, h, 0, tab);
        if (!clip)
            text.replace(text.find(R"("clip":true)"), 11, R"("clip":false)");
        return text;
    };
    std::string fourteen;
    for (int i = 0; i < 14; ++i)
        fourteen += std::string(i == 0 ? "" : ", ") + "\"L\"";
    std::string checkBox = R"({"name": "checkBox", "class": ")" + std::string(checkBoxClass) +
                           R"(", "skin": "Box", "layout": )" + layout(2, 2, 16, 16, true, -1);
    if (!checkBoxParams.empty())
        checkBox += R"(, "createParams": )" + checkBoxParams;
    checkBox += "}";
    const bool plainRows = std::string(listClass) == "Framework.ListBox";
    const bool icons = std::string(listClass) == "Framework.ListBoxWithIcons";
    return R"({"colorizers": [{"name": "C", "type": "solid", "color": "#204000FF"},
            {"name": "B", "type": "solid", "color": "#A0A0A0FF"},
            {"name": "Red", "type": "linearGradient", "color": "#FF0000FF", "gradientEndColor": "#FF0000FF",
             "gradientStartX": 0, "gradientStartY": 0, "gradientEndX": 1, "gradientEndY": 0}],
        "parts": [{"name": "P", "width": 4, "height": 4, "resize": "stretch", "colorizer": "C"},
                  {"name": "BoxFace", "width": 4, "height": 4, "resize": "stretch", "colorizer": "B"},
                  {"name": "RedIcon", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Red"}],
        "nonClientLists": [{"name": "Icons", "parts": [{"name": "RedIcon", "offsetLeft": 0, "width": 4, "height": 4}]}],
        "looks": [{"name": "L", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0,
                   "offsetBottom": 0}},
                  {"name": "BoxLook", "clientPart": {"name": "BoxFace", "offsetLeft": 0, "offsetTop": 0,
                   "offsetRight": 0, "offsetBottom": 0}},
                  {"name": "IconLook", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0,
                   "offsetRight": 0, "offsetBottom": 0}, "nonClientList": "Icons"}],
        "controls": [
            {"class": "Framework.Button", "skin": "Box", "lookList": ["BoxLook", "BoxLook", "BoxLook"]},
            {"class": "Framework.MultiStateButton", "skin": "Box", "lookList": ["BoxLook", "BoxLook", "BoxLook"]},
            {"class": "Framework.CheckedListBoxItem", "skin": "Row", "lookList": ["L"], "subControls": [
                {"name": "checkBox", "class": "Framework.Button", "skin": "Box", "layout": )" +
           layout(2, 2, 14, 12, true, 0) + R"(}]},
            {"class": "Framework.ListBoxItem", "skin": "Row", "lookList": ["L"]},
            {"class": ")" +
           listClass + R"(", "skin": "Drop", "lookList": ["L", "L", "L")" + (icons ? R"(, "IconLook")" : "") +
           R"(], "subControls": [
                {"name": "templateItem", "class": ")" +
           (plainRows ? "Framework.ListBoxItem" : "Framework.CheckedListBoxItem") + R"(", "skin": "Row",
                 "layout": )" +
           layout(0, 0, 60, 20, true, 0) + R"(}]},
            {"class": "Framework.CheckedComboBox", "skin": "Combo", "lookList": [)" +
           fourteen + R"(], "subControls": [
                {"name": "listBox", "class": ")" +
           listClass + R"(", "skin": "Drop", "layout": )" + layout(0, 20, 120, 60, false, 0) + "}, " +
           checkBox + R"(]}],
        "skins": [{"name": "S", "subControls": [
            {"name": "combo", "class": "Framework.CheckedComboBox", "skin": "Combo", "layout": )" +
           layout(10, 10, 120, 20, true, 1) + R"(, "stringTable": )" +
           Json::Strings({{"ITEM.0", "zero"}, {"ITEM.1", "one"}, {"ITEM.2", "two"}}) + "}]}]}";
}

struct CheckedComboFixture
{
    explicit CheckedComboFixture(const char* listClass = "Framework.CheckedListBox",
                                 const char* checkBoxClass = "Framework.MultiStateButton",
                                 const std::string& checkBoxParams = Json::Params({{"NUMBER_OF_STATES",
                                                                                    "3"}}))
        : harness(CheckedSkin(listClass, checkBoxClass, checkBoxParams), 300, 200)
    {
        harness.Register<NV::LListBoxItem>();
        harness.Register<NV::LListBox>();
        harness.Register<NV::LCheckedListBox>();
        harness.Register<NV::LCheckedListBoxItem>();
        harness.Register<LButton>();
        harness.Register<NV::LMultiStateButton>();
        harness.Register<LCheckedComboBox>();
        EXPECT_EQ(harness.factory->RegisterControlClass(L"Framework.ListBoxWithIcons",
                                                        &NV::CreateControl<NV::LCheckedListBox>),
                  S_OK);
        combo = harness.Create<LCheckedComboBox>(L"combo");
        if (combo)
        {
            EXPECT_GE(combo->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(ticks),
                                                     NV::NID_ITEM_CHECK_CHANGE),
                      0);
        }
    }
    RCPtr<LButton> Box() const { return combo->FindCheckBox(); }
    std::int32_t Look() const { return combo->GetFirstWeightedLookIndex(); }
    // The image the field's check box shows in place of its face, the same in every look.
    ConstRCPtr<LBitmap> Icon() const
    {
        const ConstRCPtr<NV::LVisualPart>& overlay = Box()->GetLook(0)->GetOverlayPart();
        EXPECT_EQ(overlay.Get(), Box()->GetLook(2)->GetOverlayPart().Get()) << "every look shows the icon";
        return overlay ? overlay->GetBitmap() : ConstRCPtr<LBitmap>();
    }
    // The centre of a row's check box in the open list, in the window.
    Point RowBox(std::uint32_t row) const
    {
        const NV::PointT<double> origin = combo->GetCheckedList()->GetItemControl(row)->GetOriginInRoot();
        return {static_cast<std::int32_t>(origin.x) + 8, static_cast<std::int32_t>(origin.y) + 8};
    }
    ControlTesting::LTestRootWindow& Window() { return *harness.window; }

    LSkinHarness harness;
    RCPtr<LCheckedComboBox> combo;
    const RCPtr<LTicks> ticks = NV::MakeRC<LTicks>();
};

TEST(LCheckedComboBoxTest, TheFieldAndTheThreeStateBoxFollowTheTicks)
{
    CheckedComboFixture f;
    ASSERT_TRUE(f.combo && f.Box());
    ASSERT_TRUE(f.combo->HasMultiStateCheckBox());
    ASSERT_TRUE(f.combo->HasOrContainsFocus()) << "the first control that takes the focus";
    ASSERT_EQ(f.Look(), 1);

    // Ticks by the program, silent: the looks move up by 7 with the first tick and back with the
    // last; the box shows none, some or all.
    struct Step
    {
        std::uint32_t item;
        bool checked;
        std::int32_t look;
        double box;
    };
    const Step steps[] = {{0, true, 8, 0.5},  {1, true, 8, 0.5},  {2, true, 8, 1.0},
                          {1, false, 8, 0.5}, {0, false, 8, 0.5}, {2, false, 1, 0.0}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.item << (step.checked ? " ticked" : " unticked"));
        f.combo->SetItemChecked(step.item, step.checked);
        EXPECT_EQ(f.combo->IsItemChecked(step.item), step.checked);
        EXPECT_EQ(f.Look(), step.look);
        EXPECT_EQ(f.Box()->GetValue(), step.box);
    }

    // The same tick again changes nothing.
    f.combo->SetItemChecked(1, true);
    f.Box()->SetValue(0.0);
    f.combo->SetItemChecked(1, true);
    EXPECT_EQ(f.Box()->GetValue(), 0.0);
    EXPECT_TRUE(f.ticks->indices.empty());

    // Fewer items, the tick with them: the looks go back.
    EXPECT_EQ(f.combo->SetItemCount(1), 1);
    EXPECT_EQ(f.combo->GetCheckedCount(), 0);
    EXPECT_EQ(f.Look(), 1);
    f.combo->SetEnabled(false);
    EXPECT_EQ(f.Look(), 6);
}

TEST(LCheckedComboBoxTest, ATickInTheOpenListIsPostedAgainAndShownInTheField)
{
    CheckedComboFixture f;
    f.combo->ShowDropDown(true);
    ASSERT_TRUE(f.combo->IsDropDownOpen());
    f.Window().Click(kLeft, f.RowBox(2));
    EXPECT_EQ(f.ticks->indices, std::vector<std::int32_t>{2});
    EXPECT_TRUE(f.combo->IsItemChecked(2));
    EXPECT_EQ(f.Box()->GetValue(), 0.5);
    EXPECT_GE(f.Look(), 7);
    EXPECT_LE(f.Look(), 13);
}

// Rows wider than the list (an item's text longer than it): the check box at a row's left edge
// still takes the press, a live box ticking its item, a passive one (a swatch) choosing it.
TEST(LCheckedComboBoxTest, APressOnARowsBoxInAListOfWideRowsTicksOrChoosesTheItem)
{
    struct Row
    {
        const char* what;
        bool passive;
        std::vector<std::int32_t> ticks;
        std::int32_t selected;
        bool open;
    };
    for (const Row& row :
         {Row{"a live box ticks", false, {1}, 0, true}, Row{"a passive box chooses", true, {}, 1, false}})
    {
        CheckedComboFixture f;
        ASSERT_TRUE(f.combo) << row.what;
        f.combo->AddItemText(String(L"an item whose text is far wider than the list"));
        f.combo->GetCheckedList()->SetPassiveCheckBoxes(row.passive);
        f.combo->ShowDropDown(true);
        ASSERT_GT(f.combo->GetCheckedList()->GetItemControl(1)->GetRect().width, 120.0) << row.what;
        f.Window().Click(kLeft, f.RowBox(1));
        EXPECT_EQ(f.ticks->indices, row.ticks) << row.what;
        EXPECT_EQ(f.combo->IsItemChecked(1), !row.passive) << row.what;
        EXPECT_EQ(f.combo->GetSelectedIndex(), row.selected) << row.what;
        EXPECT_EQ(f.combo->IsDropDownOpen(), row.open) << row.what;
    }
}

TEST(LCheckedComboBoxTest, TheBoxShowsTheSelectedItemsIconAndTick)
{
    CheckedComboFixture f("Framework.CheckedListBox", "Framework.Button", "");
    ASSERT_FALSE(f.combo->HasMultiStateCheckBox());
    const RCPtr<LBitmap> icon = LBitmap::CreateFilledBitmap({4, 4}, NV::LColor{});
    EXPECT_EQ(f.combo->SetItemIcon(1, icon), S_OK);
    EXPECT_EQ(f.combo->SetItemIcon(7, icon), E_FAIL);
    f.combo->SetItemChecked(1, true);
    EXPECT_FALSE(f.Icon()) << "item 0 is selected and has none";

    EXPECT_EQ(f.combo->SetSelectedIndex(1), 1);
    EXPECT_EQ(f.Icon().Get(), icon.Get());
    EXPECT_EQ(f.Box()->GetValue(), 1.0) << "the selected item is ticked";
    EXPECT_EQ(f.combo->SetSelectedIndex(-1), -1);
    EXPECT_FALSE(f.Icon());

    // A new icon for the selected item shows at once.
    f.combo->SetSelectedIndex(0);
    EXPECT_EQ(f.Box()->GetValue(), 0.0);
    f.combo->SetItemIcon(0, icon);
    EXPECT_EQ(f.Icon().Get(), icon.Get());

    NV::SizeT<std::int32_t> size;
    EXPECT_EQ(f.combo->GetCheckBoxSize(size), S_OK);
    EXPECT_EQ(size.width, 14);
    EXPECT_EQ(size.height, 12);
}

TEST(LCheckedComboBoxTest, OverAnIconListAPressOnTheBoxOpensTheList)
{
    CheckedComboFixture f("Framework.ListBoxWithIcons", "Framework.Button", "");
    ASSERT_TRUE(f.combo->ShowsItemIcons());
    EXPECT_TRUE(f.Icon()) << "the shared icon of the selected item";
    f.Window().Click(kLeft, {20, 20});
    EXPECT_TRUE(f.combo->IsDropDownOpen());
    EXPECT_FALSE(f.Box()->HasFocus());
}

TEST(LCheckedComboBoxTest, WithoutACheckedListItRefusesTicks)
{
    CheckedComboFixture f("Framework.ListBox", "Framework.Button", "");
    ASSERT_TRUE(f.combo);
    EXPECT_FALSE(f.combo->GetCheckedList());
    f.combo->SetItemChecked(0, true);
    EXPECT_EQ(f.combo->GetCheckedCount(), 0);
    NV::SizeT<std::int32_t> size;
    EXPECT_EQ(f.combo->GetCheckBoxSize(size), E_FAIL);
    EXPECT_EQ(size.width, 16);
    EXPECT_EQ(f.combo->SetItemIcon(0, ConstRCPtr<LBitmap>()), E_FAIL);
}
} // namespace CheckedComboBoxTesting

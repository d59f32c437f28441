// The look list dialog over the editor fixture: the rows a look list fills (labels with and
// without a running control, the chosen names, the names offered, an empty entry anywhere and a
// content-derived look), the list read back with its handles kept, a choice made through the
// rows' combo-box editor, the three edits with the selection they leave, the buttons, the
// context menu and its requests from any sender, and a right click that shows the menu from the
// skin's "contextMenu" and acts on its choice.
#include "SkinEditor/LEditLookListDlg.h"
#include "ControlBase/EventParams.h"
#include "Controls/LButton.h"
#include "Controls/LComboBox.h"
#include "Controls/LListBox.h"
#include "Controls/LListBoxItem.h"
#include "Controls/LPopupMenu.h"
#include "Notification/NotificationNames.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/SkinEditorClasses.h"
#include "SkinModel/LDockedPart.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "SkinModel/LVisualPartDescriptor.h"
#include "tests/support/LEditorHarness.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace LookListDlgTesting
{
using NV::ControlRCPtr;
using NV::LEditLookListDlg;
using NV::LLookDescriptor;
using NV::LLookDescriptorBase;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;
using LookList = LEditLookListDlg::LookList;
namespace Json = ControlTesting::Json;

constexpr const wchar_t* kNoLook = LEditLookListDlg::kNoLookName;

// The names a row's combo box offers, in its order.
std::vector<std::wstring> Offered(const RCPtr<NV::LComboBox>& combo)
{
    std::vector<std::wstring> names;
    for (std::uint32_t i = 0; combo && i < combo->GetItemCount(); ++i)
        names.emplace_back(combo->GetItemData(i)->ToString().GetBuffer());
    return names;
}

// A list row's layout: as wide as its list box, 20 high. Rows of a fixed width would instead be
// as wide as their widest text and centred, running out of the column's sides.
std::string RowLayout()
{
    nlohmann::json layout = nlohmann::json::parse(Json::Layout(0, 0, 0, 20));
    layout["xPlacement"]["size"] = {{"relOffset", 1}, {"absOffset", 0}, {"reference", "parent"}};
    return layout.dump();
}

// Three named looks of their own colours ("Face" is the controls' own; the combo box's open and
// disabled looks keep the others registered), a part no named look uses, the dialog in the editor
// skin with its list of two columns whose second column's rows carry a combo box as their editor,
// its list dropping below its field (unclipped), and a "contextMenu" popup in the main skin.
std::string LookListApplication()
{
    std::string looks14;
    for (int i = 0; i < 14; ++i)
        looks14 += std::string(i > 0 ? ", " : "") + R"("Face")";
    const auto colour = [](const char* name, const char* rgba)
    {
        return R"({"name": ")" + std::string(name) + R"(", "type": "solid", "color": ")" + rgba + R"("})";
    };
    const auto part = [](const char* name, const char* colorizer)
    {
        return R"({"name": ")" + std::string(name) + R"(", "width": 4, "height": 4, "resize": "stretch",
                   "colorizer": ")" +
               colorizer + R"("})";
    };
    const auto look = [](const char* name, const char* part)
    {
        return R"({"name": ")" + std::string(name) + R"(", "clientPart": {"name": ")" + part +
               R"(", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0}})";
    };
    const auto column = [](int n, const char* skin, double x)
    {
        return R"({"name": "listboxNoScroll)" + std::to_string(n) +
               R"(", "class": "Framework.ListBox", "skin": ")" + skin + R"(", "layout": )" +
               Json::Layout(x, 0, 140, 120) + "}";
    };
    nlohmann::json dropLayout = nlohmann::json::parse(Json::Layout(0, 20, 140, 60));
    dropLayout["clip"] = false;
    const auto button = [](const char* name, double x)
    {
        return R"({"name": ")" + std::string(name) + R"(", "class": "Framework.Button", "skin": "Plain",
                   "layout": )" +
               Json::Layout(x, 140, 60, 20) + "}";
    };
    return R"({"colorizers": [)" + colour("Grey", "#808080FF") + "," + colour("Red", "#FF0000FF") + "," +
           colour("Green", "#00FF00FF") + "," + colour("Blue", "#0000FFFF") + "," +
           colour("Spare", "#123456FF") +
           R"(],
        "parts": [)" +
           part("PFace", "Grey") + "," + part("PAlpha", "Red") + "," + part("PBeta", "Green") + "," +
           part("PGamma", "Blue") + "," + part("PSpare", "Spare") + R"(],
        "looks": [)" +
           look("Face", "PFace") + "," + look("Alpha", "PAlpha") + "," + look("Beta", "PBeta") + "," +
           look("Gamma", "PGamma") + R"(],
        "controls": [
            {"class": "Framework.Button", "skin": "Plain", "lookList": [)" +
           looks14 + R"(]},
            {"class": "Framework.ListBoxItem", "skin": "Row", "lookList": [)" +
           looks14 + R"(]},
            {"class": "Framework.ListBoxItem", "skin": "ChoiceRow", "lookList": [)" +
           looks14 + R"(], "subControls": [
                {"name": "editable", "class": "Framework.ComboBox", "skin": "Combo", "layout": )" +
           Json::Layout(0, 0, 140, 20) + R"(}]},
            {"class": "Framework.ListBox", "skin": "Drop", "lookList": ["Face"], "subControls": [
                {"name": "templateItem", "class": "Framework.ListBoxItem", "skin": "Row", "layout": )" +
           RowLayout() + R"(}]},
            {"class": "Framework.ComboBox", "skin": "Combo",
             "lookList": ["Face", "Face", "Face", "Face", "Alpha", "Beta", "Gamma"], "subControls": [
                {"name": "listBox", "class": "Framework.ListBox", "skin": "Drop", "layout": )" +
           dropLayout.dump() + R"(}]},
            {"class": "Framework.ListBox", "skin": "Labels", "lookList": ["Face"], "subControls": [
                {"name": "templateItem", "class": "Framework.ListBoxItem", "skin": "Row", "layout": )" +
           RowLayout() + R"(}]},
            {"class": "Framework.ListBox", "skin": "Choices", "lookList": ["Face"], "subControls": [
                {"name": "templateItem", "class": "Framework.ListBoxItem", "skin": "ChoiceRow", "layout": )" +
           RowLayout() + R"(}]},
            {"class": "Framework.listbox2ColumnSortable", "skin": "Looks", "lookList": ["Face"], "subControls": [)" +
           column(1, "Labels", 0) + "," + column(2, "Choices", 140) + R"(]},
            {"class": "Framework.Skinning.DialogEditLookList", "skin": "Plain", "lookList": ["Face"], "subControls": [
                {"name": "multiColumnListBoxLooksLookNames", "class": "Framework.listbox2ColumnSortable",
                 "skin": "Looks", "layout": )" +
           Json::Layout(10, 10, 280, 120) + "}," + button("buttonAddLook", 10) + "," +
           button("buttonRemoveLook", 80) + "," + button("buttonOK", 150) + "," +
           button("buttonCancel", 220) +
           R"(]},
            {"class": "Framework.MenuItem", "skin": "Item", "lookList": [)" +
           looks14 + R"(], "subControls": [
                {"name": "checkBox", "class": "Framework.Button", "skin": "Plain", "layout": )" +
           Json::Layout(2, 2, 16, 16) + R"(}]},
            {"class": "Framework.PopupMenu", "skin": "Menu", "lookList": ["Face", "Face", "Face"], "subControls": [
                {"name": "templateItem", "class": "Framework.MenuItem", "skin": "Item", "layout": )" +
           Json::Layout(0, 0, 160, 20) + R"(}]}],
        "skins": [{"name": "Main", "subControls": [
            {"name": "contextMenu", "class": "Framework.PopupMenu", "skin": "Menu", "layout": )" +
           Json::Layout(0, 0, 40, 20) + R"(}]},
            {"name": "Framework.Skinning", "subControls": [
            {"name": "dialogEditLookList", "class": "Framework.Skinning.DialogEditLookList", "skin": "Plain",
             "layout": )" +
           Json::Layout(0, 0, 300, 200) + "}]}]}";
}

RCPtr<LLookDescriptor> Handle(const wchar_t* name)
{
    return LLookDescriptor::Create(LLookDescriptorBase::FindByName(String(name), true));
}

struct LookListFixture
{
    LookListFixture()
    {
        dialog = NV::OpenEditorWindow<LEditLookListDlg>(LEditLookListDlg::kDialogName,
                                                        NV::EditorWindowKind::kOwned);
        EXPECT_TRUE(dialog && dialog->GetList() && dialog->GetAddButton() && dialog->GetRemoveButton());
        // The window the user works in is the active one, as during its modal run.
        if (dialog)
            harness.app->Find(NV::DynamicCast<NV::LRootWindow>(dialog->GetTopRootWindowRef()))->os->active =
                true;
    }

    // A list of the named looks, "" for an empty entry.
    static RCPtr<LookList> List(std::initializer_list<const wchar_t*> names)
    {
        RCPtr<LookList> list = LookList::Create();
        for (const wchar_t* name : names)
            list->Append(*name != 0 ? Handle(name) : RCPtr<LLookDescriptor>());
        return list;
    }
    void Fill(std::initializer_list<const wchar_t*> names, const ControlRCPtr& control = ControlRCPtr())
    {
        ASSERT_EQ(dialog->FillLookList(*List(names), control), S_OK);
    }
    std::vector<std::wstring> Column(std::uint32_t column) const
    {
        std::vector<std::wstring> texts;
        for (std::int32_t row = 0; row < dialog->GetList()->GetItemCount(); ++row)
            texts.emplace_back(
                dialog->GetList()->GetCellText(column, static_cast<std::uint32_t>(row)).GetBuffer());
        return texts;
    }
    std::vector<std::uint32_t> Selected() const { return dialog->GetList()->GetSelectedRows(); }
    RCPtr<LookList> ReadBack() const
    {
        RCPtr<LookList> looks;
        EXPECT_EQ(dialog->GetLookList(looks), S_OK);
        return looks;
    }
    // The base look names read back, "" for an empty entry.
    std::vector<std::wstring> ReadNames() const
    {
        std::vector<std::wstring> names;
        const RCPtr<LookList> looks = ReadBack();
        for (std::uint32_t i = 0; i < looks->GetCount(); ++i)
        {
            const RCPtr<LLookDescriptor>& look = *looks->GetAt(i);
            names.emplace_back(look ? look->GetBase()->GetName().GetBuffer() : L"");
        }
        return names;
    }
    NV::LRootWindow& Window() const
    {
        return *NV::DynamicCast<NV::LRootWindow>(dialog->GetTopRootWindowRef());
    }
    // A click of the button at the point, the pointer moved there first, as a mouse gives it.
    void ClickAt(const NV::PointT<std::int32_t>& point,
                 std::int32_t button = NV::LMouseButtonParam::kLeft) const
    {
        NV::LRootWindow& window = Window();
        auto* os = dynamic_cast<ControlTesting::FakeOSWindow*>(window.GetOSServices());
        ASSERT_NE(os, nullptr);
        os->pointer = point;
        window.DispatchMouseMove(point, 0, 0);
        os->buttons = button;
        window.DispatchMouseEvent(NV::LRootWindowBase::kPress, button, 0, point, 0);
        os->buttons = 0;
        window.DispatchMouseEvent(NV::LRootWindowBase::kRelease, button, 0, point, 0);
    }
    // The point that far into the control, in the window, after the pending placements.
    NV::PointT<std::int32_t> Inside(const ControlRCPtr& control, double x, double y) const
    {
        Window().ProcessPlacementQueue(0x7FFFFFFF);
        const NV::PointT<double> origin = control->GetOriginInRoot();
        return {static_cast<std::int32_t>(origin.x + x), static_cast<std::int32_t>(origin.y + y)};
    }
    // The user clicks the row's look cell: the row takes the focus and its combo box shows.
    RCPtr<NV::LComboBox> EditRow(std::uint32_t row) const
    {
        const RCPtr<NV::LListBoxItem> item = dialog->GetList()->GetColumnListBox(1)->GetItemControl(row);
        EXPECT_TRUE(item);
        if (!item)
            return RCPtr<NV::LComboBox>();
        ClickAt(Inside(ControlRCPtr(item), 20, 10));
        const RCPtr<NV::LComboBox> combo = NV::DynamicCast<NV::LComboBox>(item->GetEditor());
        EXPECT_TRUE(combo && combo->IsVisible(false)) << "row " << row << "'s combo box shows";
        return combo;
    }
    // The user picks the name in the row's look cell: clicks the cell, the combo box's field (its
    // list opens) and the name in the list. False when a step did not come about.
    bool Pick(std::uint32_t row, const wchar_t* name) const
    {
        const RCPtr<NV::LComboBox> combo = EditRow(row);
        if (!combo || !combo->IsVisible(false))
            return false;
        if (!combo->IsDropDownOpen())
            ClickAt(Inside(ControlRCPtr(combo), 20, 10));
        if (!combo->IsDropDownOpen())
        {
            ADD_FAILURE() << "row " << row << "'s combo box does not open";
            return false;
        }
        const std::vector<std::wstring> names = Offered(combo);
        const auto at = std::find(names.begin(), names.end(), std::wstring(name));
        if (at == names.end())
            return false;
        const RCPtr<NV::LListBox> list = combo->GetListBox();
        const double rowTop =
            list->GetRowHeight() * static_cast<double>(at - names.begin()) - list->GetContentOrigin().y;
        ClickAt(Inside(ControlRCPtr(list), 20, rowTop + list->GetRowHeight() / 2));
        EXPECT_FALSE(combo->IsDropDownOpen()) << "a pick closes the list";
        return combo->GetText() == String(name);
    }

    EditorTesting::LEditorHarness harness{LookListApplication(), &NV::RegisterSkinEditorClasses};
    RCPtr<LEditLookListDlg> dialog;
};

// A menu as text: entries by label, "-" for a separator, a submenu in brackets, a disabled entry
// with "!" before it.
std::wstring DescribeMenu(const NV::LMenuDescriptor& menu)
{
    std::wstring text;
    for (std::uint32_t i = 0; i < menu.GetItemCount(); ++i)
    {
        const RCPtr<NV::LMenuItemDescriptor>& item = menu.GetItem(i);
        text += i > 0 ? L"," : L"";
        if (item->IsSeparator())
        {
            text += L"-";
            continue;
        }
        text += item->IsEnabled() ? L"" : L"!";
        text += item->GetLabel().GetBuffer();
        if (item->HasSubmenu())
            text += L"[" + DescribeMenu(*item) + L"]";
    }
    return text;
}

TEST(LEditLookListDlgTest, RowsShowTheListAndReadItBackWithTheSameHandles)
{
    LookListFixture f;
    // Overrides on one entry, a content-derived look on another, empty entries at 0 and 2.
    const RCPtr<LookList> given = LookListFixture::List({L"", L"Alpha", L"", L"Beta"});
    const RCPtr<LLookDescriptor> overridden = *given->GetAt(1);
    ASSERT_TRUE(overridden);
    overridden->SetOverrides(
        NV::LDockedPart::Create(NV::LVisualPartDescriptor::FindByName(String(L"PGamma"), false), {}), {}, {});
    const RCPtr<LLookDescriptorBase> derived = LLookDescriptorBase::FindOrCreate(
        NV::LDockedPart::Create(NV::LVisualPartDescriptor::FindByName(String(L"PSpare"), false), {}), {}, {});
    ASSERT_TRUE(derived);
    ASSERT_EQ(derived->GetName().GetBuffer()[0], L'*') << "a content-derived name";
    *given->GetAt(3) = LLookDescriptor::Create(derived);
    ASSERT_EQ(f.dialog->FillLookList(*given, ControlRCPtr()), S_OK);

    EXPECT_EQ(f.Column(0), (std::vector<std::wstring>{L"Look Index 00:", L"Look Index 01:", L"Look Index 02:",
                                                      L"Look Index 03:"}));
    EXPECT_EQ(f.Column(1),
              (std::vector<std::wstring>{kNoLook, L"Alpha", kNoLook, derived->GetName().GetBuffer()}));
    EXPECT_EQ(f.Selected(), (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(f.dialog->GetRemoveButton()->IsEnabledInHierarchy(false));

    // Read back without an edit: the very handles given, empty entries empty, row 0 included.
    const RCPtr<LookList> back = f.ReadBack();
    ASSERT_EQ(back->GetCount(), 4u);
    EXPECT_FALSE(*back->GetAt(0)) << "an empty entry 0 assigns no look";
    EXPECT_EQ(back->GetAt(1)->Get(), overridden.Get()) << "overrides kept";
    EXPECT_TRUE((*back->GetAt(1))->GetClientPartOverride());
    EXPECT_FALSE(*back->GetAt(2));
    EXPECT_EQ(back->GetAt(3)->Get(), given->GetAt(3)->Get());
    EXPECT_EQ((*back->GetAt(3))->GetBase().Get(), derived.Get());

    // The reference given is filled in place, emptied first.
    RCPtr<LookList> reused = LookListFixture::List({L"Gamma", L"Gamma", L"Gamma", L"Gamma", L"Gamma"});
    const LookList* const same = reused.Get();
    f.dialog->GetLookList(reused);
    EXPECT_EQ(reused.Get(), same);
    EXPECT_EQ(reused->GetCount(), 4u);
}

TEST(LEditLookListDlgTest, TheLookColumnOffersTheNamedLooksAndNoLookOnlyWhereAllowed)
{
    LookListFixture f;
    f.Fill({L"Alpha", L"Beta", L""});
    const std::vector<std::wstring> named{L"Alpha", L"Beta", L"Face", L"Gamma"};
    std::vector<std::wstring> withNone{kNoLook};
    withNone.insert(withNone.end(), named.begin(), named.end());
    EXPECT_EQ(Offered(f.EditRow(0)), named) << "row 0 needs a look";
    EXPECT_EQ(Offered(f.EditRow(1)), withNone);
    EXPECT_EQ(Offered(f.EditRow(2)), withNone);

    f.Fill({L"", L"Alpha"});
    EXPECT_EQ(Offered(f.EditRow(0)), withNone) << "an empty entry 0 shows what it is";
}

TEST(LEditLookListDlgTest, AChoiceInTheRowEditorIsReadBackAsANewHandleOnThatLook)
{
    LookListFixture f;
    const RCPtr<LookList> given = LookListFixture::List({L"Alpha", L"Alpha", L"Beta"});
    (*given->GetAt(1))
        ->SetOverrides(
            NV::LDockedPart::Create(NV::LVisualPartDescriptor::FindByName(String(L"PGamma"), false), {}), {},
            {});
    f.dialog->FillLookList(*given, ControlRCPtr());

    ASSERT_TRUE(f.Pick(1, L"Gamma"));
    ASSERT_TRUE(f.Pick(2, kNoLook));
    ASSERT_TRUE(f.Pick(0, L"Alpha")) << "the same look again";
    EXPECT_EQ(f.Column(1), (std::vector<std::wstring>{L"Alpha", L"Gamma", kNoLook}));

    const RCPtr<LookList> back = f.ReadBack();
    ASSERT_EQ(back->GetCount(), 3u);
    EXPECT_EQ(back->GetAt(0)->Get(), given->GetAt(0)->Get());
    const RCPtr<LLookDescriptor>& chosen = *back->GetAt(1);
    ASSERT_TRUE(chosen);
    EXPECT_NE(chosen.Get(), given->GetAt(1)->Get());
    EXPECT_EQ(chosen->GetBase().Get(), LLookDescriptorBase::FindByName(String(L"Gamma"), true).Get());
    EXPECT_FALSE(chosen->GetClientPartOverride()) << "a new handle has no overrides";
    EXPECT_FALSE(*back->GetAt(2));
}

TEST(LEditLookListDlgTest, LabelsAreTheRunningControlsNamesForItsLookIndexes)
{
    LookListFixture f;
    const auto row = NV::MakeRC<NV::LListBoxItem>(ControlRCPtr(), String(L"running"));
    f.Fill({L"Alpha", L"Beta", L"Gamma"}, ControlRCPtr(row));
    std::vector<std::wstring> names;
    for (std::uint32_t i = 0; i < 3; ++i)
        names.emplace_back(row->GetLookIndexName(i).GetBuffer());
    EXPECT_EQ(f.Column(0), names);
    EXPECT_NE(names[0], L"Look Index 00:") << "the control's own names";

    // An edit keeps using the control.
    f.dialog->InsertLook();
    EXPECT_EQ(f.Column(0)[3], std::wstring(row->GetLookIndexName(3).GetBuffer()));
}

TEST(LEditLookListDlgTest, InsertRemoveAndCopyChangeTheRowsAndLeaveTheSelectionAsTheyShould)
{
    LookListFixture f;
    const RCPtr<LookList> given = LookListFixture::List({L"Alpha", L"Beta", L"Gamma"});
    f.dialog->FillLookList(*given, ControlRCPtr());

    // Insert on row 1: row 1 twice, the same handle carried along.
    f.dialog->GetList()->SetSelection(1, -1, true);
    EXPECT_EQ(f.dialog->InsertLook(), S_OK);
    EXPECT_EQ(f.Column(1), (std::vector<std::wstring>{L"Alpha", L"Beta", L"Beta", L"Gamma"}));
    EXPECT_EQ(f.Column(0).back(), L"Look Index 03:");
    EXPECT_EQ(f.Selected(), (std::vector<std::uint32_t>{1}));
    RCPtr<LookList> back = f.ReadBack();
    EXPECT_EQ(back->GetAt(1)->Get(), given->GetAt(1)->Get());
    EXPECT_EQ(back->GetAt(2)->Get(), given->GetAt(1)->Get());

    // Copy to row 3 from row 0, selected: row 0 stays selected.
    f.dialog->GetList()->SetSelection(0, -1, true);
    EXPECT_EQ(f.dialog->CopyLook(0, 3), S_OK);
    EXPECT_EQ(f.Column(1), (std::vector<std::wstring>{L"Alpha", L"Beta", L"Beta", L"Alpha"}));
    EXPECT_EQ(f.Selected(), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(f.ReadBack()->GetAt(3)->Get(), given->GetAt(0)->Get());
    EXPECT_EQ(f.dialog->CopyLook(0, 4), E_INVALIDARG);

    // Remove on the last row: row 0 selected; on a middle row: that row again.
    f.dialog->GetList()->SetSelection(3, -1, true);
    EXPECT_EQ(f.dialog->RemoveLook(), S_OK);
    EXPECT_EQ(f.Column(1), (std::vector<std::wstring>{L"Alpha", L"Beta", L"Beta"}));
    EXPECT_EQ(f.Selected(), (std::vector<std::uint32_t>{0}));
    f.dialog->GetList()->SetSelection(1, -1, true);
    EXPECT_EQ(f.dialog->RemoveLook(), S_OK);
    EXPECT_EQ(f.Column(1), (std::vector<std::wstring>{L"Alpha", L"Beta"}));
    EXPECT_EQ(f.Selected(), (std::vector<std::uint32_t>{1}));

    // Down to one row: remove is disabled. Without a selected row nothing changes.
    f.dialog->RemoveLook();
    EXPECT_FALSE(f.dialog->GetRemoveButton()->IsEnabledInHierarchy(false));
    for (std::uint32_t c = 0; c < 2; ++c)
        f.dialog->GetList()->GetColumnListBox(c)->ClearSelection();
    ASSERT_TRUE(f.Selected().empty());
    EXPECT_EQ(f.dialog->InsertLook(), E_FAIL);
    EXPECT_EQ(f.dialog->RemoveLook(), E_FAIL);
    EXPECT_EQ(f.Column(1), (std::vector<std::wstring>{L"Alpha"}));
    EXPECT_EQ(f.dialog->BuildLookContextMenu()->GetItemCount(), 0u);
}

TEST(LEditLookListDlgTest, TheContextMenuListsTheRowsWithTheSelectedOneDisabled)
{
    LookListFixture f;
    f.Fill({L"Alpha"});
    EXPECT_FALSE(f.dialog->GetRemoveButton()->IsEnabledInHierarchy(false));
    EXPECT_EQ(DescribeMenu(*f.dialog->BuildLookContextMenu()),
              L"Insert After,Remove Selected,-,Copy Look To (Replaces Look)[!Look Index 00:],"
              L"Copy Look From (Replaces Look)[!Look Index 00:]");

    f.Fill({L"Alpha", L"Beta", L"Gamma"});
    f.dialog->GetList()->SetSelection(1, -1, true);
    const RCPtr<NV::LMenuDescriptor> menu = f.dialog->BuildLookContextMenu();
    EXPECT_EQ(DescribeMenu(*menu),
              L"Insert After,Remove Selected,-,"
              L"Copy Look To (Replaces Look)[Look Index 00:,!Look Index 01:,Look Index 02:],"
              L"Copy Look From (Replaces Look)[Look Index 00:,!Look Index 01:,Look Index 02:]");
    EXPECT_EQ(menu->GetItem(0)->GetCommand(), String(L"NID_INSERT_LOOK_REQ"));
    EXPECT_EQ(menu->GetItem(1)->GetCommand(), String(L"NID_REMOVE_LOOK_REQ"));
    EXPECT_EQ(menu->GetItem(3)->GetItem(2)->GetCommand(), String(L"NID_COPY_TO_LOOK_REQ"));
    EXPECT_EQ(menu->GetItem(4)->GetItem(0)->GetCommand(), String(L"NID_COPY_FROM_LOOK_REQ"));

    f.Fill({});
    EXPECT_EQ(f.dialog->BuildLookContextMenu()->GetItemCount(), 0u) << "no row, no selection";
}

TEST(LEditLookListDlgTest, MenuRequestsActFromAnySenderWithTheEntrysIndexAsTheRow)
{
    LookListFixture f;
    f.Fill({L"Alpha", L"Beta", L"Gamma"});
    const RCPtr<NV::LMenuDescriptor> menu = f.dialog->BuildLookContextMenu();
    const auto deliver =
        [&](const NV::NotificationDistributorRCPtr& sender, const wchar_t* id, std::int32_t index)
    {
        const RCPtr<NV::LMenuActivationParam> param =
            NV::LMenuActivationParam::Create(menu->GetItem(0), index);
        f.dialog->OnNotification(sender, NV::LNotification::Create(id, RCPtr<NV::LRefCountedObject>(param)));
    };
    // Selected row 0: copy to row 2, then from row 1, without a sender and from the list.
    deliver(NV::NotificationDistributorRCPtr(), L"NID_COPY_TO_LOOK_REQ", 2);
    EXPECT_EQ(f.Column(1), (std::vector<std::wstring>{L"Alpha", L"Beta", L"Alpha"}));
    const NV::NotificationDistributorRCPtr list(
        static_cast<NV::LNotificationDistributor*>(f.dialog->GetList().Get()));
    deliver(list, L"NID_COPY_FROM_LOOK_REQ", 1);
    EXPECT_EQ(f.Column(1), (std::vector<std::wstring>{L"Beta", L"Beta", L"Alpha"}));
    deliver(list, L"NID_INSERT_LOOK_REQ", 0);
    EXPECT_EQ(f.Column(1), (std::vector<std::wstring>{L"Beta", L"Beta", L"Beta", L"Alpha"}));
    deliver(NV::NotificationDistributorRCPtr(), L"NID_REMOVE_LOOK_REQ", 1);
    EXPECT_EQ(f.Column(1), (std::vector<std::wstring>{L"Beta", L"Beta", L"Alpha"}));
    EXPECT_EQ(f.Selected(), (std::vector<std::uint32_t>{0}));
}

TEST(LEditLookListDlgTest, TheButtonsARightClickAndTheStandardButtonsWork)
{
    LookListFixture f;
    f.Fill({L"Alpha", L"Beta"});
    NV::LRootWindow& window = f.Window();
    EditorTesting::Click(L"buttonAddLook")(window);
    EXPECT_EQ(f.Column(1), (std::vector<std::wstring>{L"Alpha", L"Alpha", L"Beta"}));
    EditorTesting::Click(L"buttonRemoveLook")(window);
    EXPECT_EQ(f.Column(1), (std::vector<std::wstring>{L"Alpha", L"Beta"}));

    // A right click on row 1 shows the menu from the skin's "contextMenu" in the dialog; its
    // first entry inserts after the selected row.
    f.ClickAt(f.Inside(ControlRCPtr(f.dialog->GetList()->GetColumnListBox(0)->GetItemControl(1)), 20, 10),
              NV::LMouseButtonParam::kRight);
    const RCPtr<NV::LPopupMenu> popup =
        NV::DynamicCast<NV::LPopupMenu>(f.dialog->FindChildByName(String(L"contextMenu")));
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->IsVisible(false));
    EXPECT_EQ(DescribeMenu(*popup->GetMenu()),
              L"Insert After,Remove Selected,-,Copy Look To (Replaces Look)[!Look Index 00:,Look Index 01:],"
              L"Copy Look From (Replaces Look)[!Look Index 00:,Look Index 01:]");
    f.ClickAt(f.Inside(ControlRCPtr(popup->GetItemControl(0)), 10, 5));
    EXPECT_EQ(f.Column(1), (std::vector<std::wstring>{L"Alpha", L"Alpha", L"Beta"}));

    // OK ends with 1, Cancel with 2.
    f.harness.app->modalScript.push_back(EditorTesting::Click(L"buttonOK"));
    f.harness.app->modalScript.push_back(EditorTesting::Click(L"buttonCancel"));
    EXPECT_EQ(f.dialog->RunModal(), 1);
    EXPECT_EQ(f.dialog->RunModal(), 2);
}
} // namespace LookListDlgTesting

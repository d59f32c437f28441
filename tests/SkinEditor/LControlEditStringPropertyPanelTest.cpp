// The string property panel: its mode from the children its layout gives it; in the editor skin
// over the sample, the string table under the application editor (languages ticked and chosen, a
// shown table in the chosen language with English behind it, an edit that marks the editor
// changed) and under a control (languages the running application lacks left out, ticks locked);
// removals that keep the place; a create parameter added through its dialog; the child view's
// rows, orders edited in place within their limits, sort and selection kept across a refill, and
// a right click that opens the panel's menu.
#include "SkinEditor/LControlEditStringPropertyPanel.h"
#include "AppEditorTesting.h"
#include "Controls/LListBoxItem.h"
#include "Controls/LNumericUpDown.h"
#include "Controls/LPopupMenu.h"
#include "EntryDialogTesting.h"
#include "ObjectBase/LWrapperStringable.h"
#include "SkinEditor/LAppSkinEditorDlg.h"
#include "SkinEditor/LControlSkinEditorDlg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace StringPanelTesting
{
using EntryDialogTesting::Utf8;
using NV::ControlRCPtr;
using NV::LControlEditStringPropertyPanel;
using NV::RCPtr;
using Panel = LControlEditStringPropertyPanel;
using String = NV::StringT<wchar_t, char>;
namespace Json = ControlTesting::Json;

// Registration callback handed to every harness in this file; EXPECT_EQ records a failed
// registration but lets the harness go on building, so later assertions report what is missing.
void RegisterPanelTestClasses(NV::LControlFactory& factory)
{
    EXPECT_EQ(NV::RegisterSkinEditorClasses(factory), S_OK);
}

// Builds a harness whose root folder is filled by the lambda: the sample tree first, then the
// editor skin tree copied over it, recursively.
std::unique_ptr<EditorTesting::LEditorHarness> PanelHarness()
{
    return std::make_unique<EditorTesting::LEditorHarness>(
        [](const std::filesystem::path& root)
        {
            const auto options =
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
            // The editor skin copy runs second with overwrite_existing, so wherever both trees
            // hold a file at the same relative path, the editor skin's file is the one left in the
            // root.
            std::filesystem::copy(SKIN_EDITOR_SAMPLE_DIR, root, options);
            std::filesystem::copy(EDITOR_SKIN_DIR, root, options);
        },
        &RegisterPanelTestClasses);
}

// A left or right click in the middle of the control, the pointer moved there first.
void ClickOn(NV::LRootWindow& window, const ControlRCPtr& control, std::int32_t button = 1)
{
    // Pending placements are flushed first so GetOriginInRoot and GetRect report the laid-out
    // position; without this a newly shown control may still carry a stale or empty rect.
    window.ProcessPlacementQueue(0x7FFFFFFF);
    const NV::PointT<double> origin = control->GetOriginInRoot();
    const NV::RectT<double> rect = control->GetRect();
    // The middle point is truncated toward zero: origin x 10.0 with width 25.0 gives 10 + 12.5 =
    // 22.5, so x 22.
    const NV::PointT<std::int32_t> point{static_cast<std::int32_t>(origin.x + rect.width / 2),
                                         static_cast<std::int32_t>(origin.y + rect.height / 2)};
    // The fake OS window keeps the pointer and button state that the root window may query;
    // ASSERT_NE returns from this void helper, so no events are sent when the window is not the
    // fake one.
    auto* os = dynamic_cast<ControlTesting::FakeOSWindow*>(window.GetOSServices());
    ASSERT_NE(os, nullptr);
    // The pointer is placed and a move dispatched before the press, so hover state matches the
    // point the press lands on.
    os->pointer = point;
    window.DispatchMouseMove(point, 0, 0);
    // The button mask is set only around the press and cleared before the release, so the release
    // sees no button held, as a real release would.
    os->buttons = button;
    window.DispatchMouseEvent(NV::LRootWindowBase::kPress, button, 0, point, 0);
    os->buttons = 0;
    window.DispatchMouseEvent(NV::LRootWindowBase::kRelease, button, 0, point, 0);
}

// Reads one column top to bottom in the list's current row order, so after a sort the texts come
// back in the sorted order.
std::vector<std::string> ColumnTexts(Panel& panel, std::uint32_t column)
{
    std::vector<std::string> texts;
    for (std::int32_t row = 0; row < panel.GetList()->GetItemCount(); ++row)
        texts.push_back(Utf8(panel.GetList()->GetCellText(column, static_cast<std::uint32_t>(row))));
    return texts;
}

// Copies the descriptor's locale numbers in stored order; the expectations compare against this
// whole vector, so order and count both matter.
std::vector<std::uint32_t> Locales(const NV::LApplicationDescriptor& application)
{
    std::vector<std::uint32_t> locales;
    for (std::uint32_t i = 0; i < application.GetLocales().GetCount(); ++i)
        locales.push_back(*application.GetLocales().GetAt(i));
    return locales;
}

// Empties the list and appends in the order given; duplicates would be kept as passed.
void SetLocales(NV::LApplicationDescriptor& application, std::initializer_list<std::uint32_t> locales)
{
    application.GetLocales().SetCount(0);
    for (std::uint32_t locale : locales)
        application.GetLocales().Append(locale);
}

// The control edit dialog's layout (its class stands in as a plain dialog) at its size, and its
// three panels.
struct ControlPagePanels
{
    // The predicate accepts any control; if no window opens, every panel pointer stays null and
    // each test's ASSERT on them stops it.
    ControlPagePanels()
    {
        dialog = NV::OpenEditorWindow(String(L"dialogControlEditor"), NV::EditorWindowKind::kTopLevel,
                                      [](NV::LControl&) { return true; });
        if (!dialog)
            return;
        // The panels are looked up only after the dialog is shown at its skin size, so the layout
        // has already created them.
        EntryDialogTesting::ShowAtSkinSize(*harness, *dialog);
        params = Find(L"createParamsEditPanel");
        strings = Find(L"strings");
        children = Find(L"panelViewChildren");
    }
    // DynamicCast yields null when the control at the path is missing or is not of the panel's
    // class.
    RCPtr<Panel> Find(const wchar_t* name) const
    {
        return NV::DynamicCast<Panel>(NV::EditorControl::FindOnPath(
            *dialog, String((std::wstring(L"tabControl/pageHolder/class/") + name).c_str())));
    }
    // Dereferences the window record without a check, so call it only once the dialog has been
    // shown.
    NV::LRootWindow& Window() const
    {
        return *EntryDialogTesting::WindowOf(*harness, *dialog)->os->rootWindow;
    }

    // Declared first, the harness is built before the constructor body opens the dialog and
    // destroyed last, after the dialog and panel references are released.
    std::unique_ptr<EditorTesting::LEditorHarness> harness = PanelHarness();
    ControlRCPtr dialog;
    RCPtr<Panel> params;
    RCPtr<Panel> strings;
    RCPtr<Panel> children;
};

// --- Modes -----------------------------------------------------------------------------------------

// Panels of the string panel's class whose layouts give them some of the add buttons.
std::string ModeApplication()
{
    // Produces fourteen comma-separated "L" entries, the first one with no leading separator, for
    // the button class's look list.
    std::string looks14;
    for (int i = 0; i < 14; ++i)
        looks14 += std::string(i > 0 ? ", " : "") + R"("L")";
    // One button JSON object at x, row 0, 60 by 20, reusing the button class's Plain skin.
    const auto button = [](const char* name, double x)
    {
        return R"({"name": ")" + std::string(name) + R"(", "class": "Framework.Button", "skin": "Plain",
                   "layout": )" +
               Json::Layout(x, 0, 60, 20) + "}";
    };
    // A class definition of the string panel's class under the given skin name, whose layout gives
    // it the listed children; the four calls below differ only in which add buttons they hold.
    const auto panelClass = [](const char* skin, const std::string& children)
    {
        return R"({"class": "Framework.ControlEditorDialog.StringEditPanel", "skin": ")" + std::string(skin) +
               R"(", "lookList": ["L"], "subControls": [)" + children + "]}";
    };
    // An instance of that class at 300 by 200, tied to one of the four skins by name.
    const auto panel = [](const char* name, const char* skin)
    {
        return R"({"name": ")" + std::string(name) +
               R"(", "class": "Framework.ControlEditorDialog.StringEditPanel", "skin": ")" + skin +
               R"(", "layout": )" + Json::Layout(0, 0, 300, 200) + "}";
    };
    // The four panel instances live in the Framework.Skinning skin so each can be opened by name;
    // the Main skin is left empty.
    return R"({"colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"}],
        "parts": [{"name": "P", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Grey"}],
        "looks": [{"name": "L", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0,
                   "offsetRight": 0, "offsetBottom": 0}}],
        "controls": [{"class": "Framework.Button", "skin": "Plain", "lookList": [)" +
           looks14 + "]}, " +
           panelClass("Both",
                      button("buttonAddStringTableEntry", 0) + "," + button("buttonAddCreateParam", 70)) +
           ", " + panelClass("Strings", button("buttonAddStringTableEntry", 0)) + ", " +
           panelClass("Params", button("buttonAddCreateParam", 0)) + ", " + panelClass("Neither", "") +
           R"(],
        "skins": [{"name": "Main", "subControls": []},
                  {"name": "Framework.Skinning", "subControls": [)" +
           panel("panelBoth", "Both") + "," + panel("panelStrings", "Strings") + "," +
           panel("panelParams", "Params") + "," + panel("panelNeither", "Neither") + "]}]}";
}

// The cases show the choice: both add buttons still give create-parameter mode, only the
// string-entry button gives string-table mode, and neither gives child-view mode.
TEST(LControlEditStringPropertyPanelTest, TheModeFollowsTheAddButtonsTheLayoutGives)
{
    EditorTesting::LEditorHarness harness(ModeApplication(), &RegisterPanelTestClasses);
    const struct
    {
        const wchar_t* panel;
        std::int32_t mode;
        const char* headers;
    } kCases[] = {
        {L"panelBoth", Panel::kCreateParamsMode, "CREATE PARAM ID|VALUE"},
        {L"panelStrings", Panel::kStringTableMode, "STRING ID|VALUE"},
        {L"panelParams", Panel::kCreateParamsMode, "CREATE PARAM ID|VALUE"},
        {L"panelNeither", Panel::kChildViewMode, ""},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(Utf8(String(c.panel)));
        const RCPtr<Panel> panel = NV::OpenEditorWindow<Panel>(String(c.panel), NV::EditorWindowKind::kOwned);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->GetMode(), c.mode);
        // A null string table is refused with E_INVALIDARG in each of the four modes.
        EXPECT_EQ(panel->SetStringTable(nullptr), E_INVALIDARG);
        // A setter of another mode still takes its collection.
        const RCPtr<NV::LCreateParamTable> table = NV::LCreateParamTable::Create();
        // The return code depends on the mode (S_OK only in create-parameter mode, otherwise
        // E_FAIL), but the next line shows the table is kept either way.
        EXPECT_EQ(panel->SetCreateParamTable(table), c.mode == Panel::kCreateParamsMode ? S_OK : E_FAIL);
        EXPECT_EQ(panel->GetCreateParamTable().Get(), table.Get());
    }
}

// --- String tables ---------------------------------------------------------------------------------

TEST(LControlEditStringPropertyPanelTest,
     UnderTheApplicationEditorTheTicksAreItsLanguagesAndTheChoiceTheTablesLanguage)
{
    auto harness = PanelHarness();
    AppEditorTesting::RequestEditor(*harness);
    const RCPtr<NV::LAppSkinEditorDlg> editor = NV::LAppSkinEditorDlg::GetOpenEditor();
    ASSERT_TRUE(editor);
    EntryDialogTesting::ShowAtSkinSize(*harness, *editor);
    const RCPtr<Panel> panel = editor->GetStringPanel();
    ASSERT_TRUE(panel) << "the editor skin gives the editor its string panel";
    ASSERT_EQ(panel->GetMode(), Panel::kStringTableMode);
    const RCPtr<NV::LCheckedComboBox> combo = panel->GetLanguageCombo();
    ASSERT_TRUE(combo);
    std::vector<std::string> names;
    // The names come from each item's data through ToString, in the combo's own order.
    for (std::uint32_t i = 0; i < combo->GetItemCount(); ++i)
        names.push_back(Utf8(combo->GetItemData(i)->ToString()));
    EXPECT_EQ(names, (std::vector<std::string>{"English", "French", "Italian", "German", "Spanish",
                                               "Simplified Chinese", "Traditional Chinese", "Japanese",
                                               "Korean", "Portugese", "Brazilian Portugese", "Russian",
                                               "Turkish", "Polish", "Swedish"}));
    EXPECT_EQ(Utf8(panel->GetList()->GetHeader(0)->GetText()), "String ID") << "the panel's own header text";

    // An application of English and French, French by default; one text has a French version.
    const RCPtr<NV::LApplicationDescriptor> working = editor->GetWorkingCopy();
    // By the tick expectation below, 9 and 12 pair with the first two combo rows, English and
    // French; SetLanguage then gives 12 as the chosen language and 9 as the one behind it.
    SetLocales(*working, {9, 12});
    working->SetLanguage(12, 9);
    const RCPtr<NV::LAppSkin> skin = *working->GetSkins().GetAt(0);
    // Only APP_TITLE gains text under 12, so the value column shows it for that row and falls back
    // to the 9 text for the other two.
    skin->GetStringTable()->FindEntry(String(L"APP_TITLE"))->texts[12] = String(L"Application exemple");
    // The snapshot is taken before the panel is given the skin, so the comparison behind the title
    // at the end of this block finds no change.
    editor->SnapshotSavedDescriptor();
    ASSERT_EQ(panel->SetApplicationSkin(working, skin->GetName()), S_OK);
    for (std::uint32_t i = 0; i < combo->GetItemCount(); ++i)
        EXPECT_EQ(combo->IsItemChecked(i), i <= 1) << names[i];
    EXPECT_EQ(combo->GetSelectedIndex(), 1);
    EXPECT_EQ(ColumnTexts(*panel, 0),
              (std::vector<std::string>{"APP_TITLE", "CONTEXT_MENU.0.NID_EDIT_COPY_REQ",
                                        "CONTEXT_MENU.1.NID_EDIT_PASTE_REQ"}));
    EXPECT_EQ(ColumnTexts(*panel, 1), (std::vector<std::string>{"Application exemple", "Copy", "Paste"}))
        << "French, else English";
    EXPECT_EQ(panel->GetList()->GetSelectedIndex(), 0);
    EXPECT_TRUE(panel->GetEditButton()->IsEnabledInHierarchy(false));
    EXPECT_EQ(Utf8(editor->GetTitle()), "Edit Application: Sample") << "showing a table is no edit";

    // Choosing Japanese sets the shared table's languages; nothing is in Japanese.
    combo->SetSelectedIndex(7);
    EXPECT_EQ(skin->GetStringTable()->mLanguage, 17u);
    EXPECT_EQ(skin->GetStringTable()->mSecondLanguage, 9u);
    EXPECT_EQ(ColumnTexts(*panel, 1), (std::vector<std::string>{"Sample application", "Copy", "Paste"}));

    // Unticking both languages, as the user does in the open list, leaves English alone.
    NV::LRootWindow& window = *EntryDialogTesting::WindowOf(*harness, *editor)->os->rootWindow;
    // The list must be open so its rows exist as controls whose check boxes can be clicked.
    combo->ShowDropDown(true);
    // Row 1 (French) is unticked before row 0 (English); afterwards both show unticked while the
    // application keeps only 9, and the title gains its changed mark.
    for (std::uint32_t row : {1u, 0u})
    {
        const RCPtr<NV::LCheckedListBoxItem> item = combo->GetCheckedList()->GetItemControlAt(row);
        ASSERT_TRUE(item);
        ClickOn(window, item->FindChildByName(String(L"checkBox")));
    }
    EXPECT_FALSE(combo->IsItemChecked(0));
    EXPECT_FALSE(combo->IsItemChecked(1));
    EXPECT_EQ(Locales(*working), (std::vector<std::uint32_t>{9}));
    EXPECT_EQ(Utf8(editor->GetTitle()), "Edit Application: Sample(*)");
}

TEST(LControlEditStringPropertyPanelTest, AStringEditUnderTheApplicationEditorMarksItChanged)
{
    auto harness = PanelHarness();
    AppEditorTesting::RequestEditor(*harness);
    const RCPtr<NV::LAppSkinEditorDlg> editor = NV::LAppSkinEditorDlg::GetOpenEditor();
    ASSERT_TRUE(editor && editor->GetStringPanel());
    EntryDialogTesting::ShowAtSkinSize(*harness, *editor);
    const RCPtr<Panel> panel = editor->GetStringPanel();
    const RCPtr<NV::LStringTable> table = (*editor->GetWorkingCopy()->GetSkins().GetAt(0))->GetStringTable();
    NV::LRootWindow& window = *EntryDialogTesting::WindowOf(*harness, *editor)->os->rootWindow;

    // Edit the selected row (APP_TITLE, English shown): the dialog comes filled, the text is
    // replaced in English, the German one stays.
    harness->app->modalScript.push_back(
        [](NV::LRootWindow& dialogWindow)
        {
            EntryDialogTesting::SizeToSkin(dialogWindow);
            const ControlRCPtr root = dialogWindow.GetRootControl();
            EXPECT_EQ(Utf8(root->GetText()), "Edit String Table Entry");
            // The typed text holds a backslash followed by t; the entry checked below stores a
            // real tab, so the dialog turns that pair into a tab.
            NV::EditorControl::FindOnPath(*root, String(L"textBoxStringTableEntryValue"))
                ->SetText(String(L"Renamed\\tapp"));
            EditorTesting::Click(L"buttonOK")(dialogWindow);
        });
    ClickOn(window, ControlRCPtr(panel->GetEditButton()));
    // An emptied script shows the dialog opened and consumed the entry.
    EXPECT_TRUE(harness->app->modalScript.empty()) << "the dialog ran";
    NV::NamedStringMap entry;
    ASSERT_TRUE(table->GetEntry(L"APP_TITLE", entry));
    EXPECT_EQ(Utf8(entry.texts[9]), "Renamed\tapp");
    // Editing writes only the shown language's text; the 1031 text is left as it was.
    EXPECT_EQ(Utf8(entry.texts[1031]), "Beispielanwendung");
    EXPECT_EQ(Utf8(editor->GetTitle()), "Edit Application: Sample(*)")
        << "the table is shared with the snapshot: the edit is marked";

    // Removing the last of three rows selects the new last one; No removes nothing.
    panel->GetList()->SetSelection(2, -1, true);
    // Answers are consumed in order: the first removal prompt gets No and the row count stays 3,
    // the second gets Yes.
    harness->boxAnswers = {NV::Platform::IDNO, NV::Platform::IDYES};
    ClickOn(window, ControlRCPtr(panel->GetRemoveButton()));
    EXPECT_EQ(panel->GetList()->GetItemCount(), 3);
    ClickOn(window, ControlRCPtr(panel->GetRemoveButton()));
    // Both prompts are recorded; index 1 is the one answered Yes.
    ASSERT_EQ(harness->boxes.size(), 2u);
    EXPECT_EQ(harness->boxes[1].caption, L"Remove String Table Entry");
    EXPECT_EQ(harness->boxes[1].text,
              L"Are you sure you want to remove String ID: CONTEXT_MENU.1.NID_EDIT_PASTE_REQ");
    EXPECT_EQ(harness->boxes[1].style & 0xF, 4u);
    EXPECT_EQ(ColumnTexts(*panel, 0),
              (std::vector<std::string>{"APP_TITLE", "CONTEXT_MENU.0.NID_EDIT_COPY_REQ"}));
    // With the last of three rows removed, the selection moves to index 1, the new last row,
    // rather than going empty.
    EXPECT_EQ(panel->GetList()->GetSelectedIndex(), 1);
    EXPECT_FALSE(table->GetEntry(L"CONTEXT_MENU.1.NID_EDIT_PASTE_REQ", entry));
    // Under the application editor the check boxes stay active after a removal refills the list,
    // unlike under a control further down.
    EXPECT_TRUE(panel->GetLanguageCombo()->GetCheckedList() &&
                !panel->GetLanguageCombo()->GetCheckedList()->HasPassiveCheckBoxes())
        << "the application's languages stay editable after a removal";
}

TEST(LControlEditStringPropertyPanelTest,
     UnderAControlOnlyTheRunningApplicationsLanguagesShowLockedAndAnAddGoesToEnglish)
{
    ControlPagePanels f;
    ASSERT_TRUE(f.strings && f.params && f.children) << "the control dialog's layout gives the three panels";
    EXPECT_EQ(f.params->GetMode(), Panel::kCreateParamsMode);
    EXPECT_EQ(f.strings->GetMode(), Panel::kStringTableMode);
    EXPECT_EQ(f.children->GetMode(), Panel::kChildViewMode);

    // The running application's locales are set in the order 9, 17, 12, yet the combo lists
    // English, French, Japanese, so its rows follow its own language order rather than this one.
    const RCPtr<NV::LApplicationDescriptor> running = f.harness->factory->GetApplicationDescriptor();
    SetLocales(*running, {9, 17, 12});
    // An empty table, so the list starts with no rows.
    const auto table = NV::MakeRC<NV::LStringTable>(NV::StringEntryMap{});
    ASSERT_EQ(f.strings->SetStringTable(table), S_OK);
    const RCPtr<NV::LCheckedComboBox> combo = f.strings->GetLanguageCombo();
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < combo->GetItemCount(); ++i)
    {
        names.push_back(Utf8(combo->GetItemData(i)->ToString()));
        EXPECT_TRUE(combo->IsItemChecked(i));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"English", "French", "Japanese"}));
    EXPECT_EQ(combo->GetSelectedIndex(), 0) << "the running application's language";
    // Passive check boxes keep the user from changing the ticks under a control.
    EXPECT_TRUE(combo->GetCheckedList()->HasPassiveCheckBoxes());
    EXPECT_FALSE(f.strings->GetEditButton()->IsEnabledInHierarchy(false)) << "an empty table";

    // A later application skin cannot bring the others back.
    ASSERT_EQ(f.strings->SetApplicationSkin(running, (*running->GetSkins().GetAt(0))->GetName()), S_OK);
    // Still three rows: the application skin given afterwards does not widen the list to that
    // application's languages.
    EXPECT_EQ(combo->GetItemCount(), 3u);

    // An entry added with no language chosen is stored in English.
    ASSERT_EQ(f.strings->SetStringTable(table), S_OK);
    // -1 clears the language choice; the entry added below then lands under 9 only.
    combo->SetSelectedIndex(-1);
    // The probe counts the panel's value-change notifications from here on.
    const auto probe = f.harness->Probe(ControlRCPtr(f.strings), {NV::NID_VALUE_CHANGE});
    f.harness->app->modalScript.push_back(
        [](NV::LRootWindow& window)
        {
            EntryDialogTesting::SizeToSkin(window);
            // The identifier is typed as "greeting" and found below as "GREETING", so stored
            // identifiers are upper-cased.
            EntryDialogTesting::TypeAndConfirm(window, L"comboTextBoxStringTableEntryID/textBox",
                                               L"greeting");
            EditorTesting::Type(L"textBoxStringTableEntryValue", L"Hello")(window);
            EditorTesting::Click(L"buttonOK")(window);
        });
    ClickOn(f.Window(), ControlRCPtr(f.strings->GetAddButton()));
    NV::NamedStringMap entry;
    ASSERT_TRUE(table->GetEntry(L"GREETING", entry));
    EXPECT_EQ(entry.texts.size(), 1u);
    EXPECT_EQ(Utf8(entry.texts[9]), "Hello");
    // One add gives exactly one value-change notification.
    EXPECT_EQ(probe->Count(NV::NID_VALUE_CHANGE), 1u);
    EXPECT_EQ(ColumnTexts(*f.strings, 0), (std::vector<std::string>{"GREETING"}));
}

// --- Create parameters -----------------------------------------------------------------------------

TEST(LControlEditStringPropertyPanelTest, AParameterAddedWithoutATableGoesIntoANewOneAndRemovalsKeepThePlace)
{
    ControlPagePanels f;
    ASSERT_TRUE(f.params);
    // No table is set at first; the first add has to create one.
    EXPECT_FALSE(f.params->GetCreateParamTable());
    const auto probe = f.harness->Probe(ControlRCPtr(f.params), {NV::NID_VALUE_CHANGE});
    // The three identifiers are added in non-sorted order to show the list sorts them; each needs
    // its own script entry, pushed just before its own click.
    for (const wchar_t* identifier : {L"beta", L"alpha", L"gamma"})
    {
        f.harness->app->modalScript.push_back(
            [identifier](NV::LRootWindow& window)
            {
                EntryDialogTesting::SizeToSkin(window);
                EntryDialogTesting::TypeAndConfirm(window, L"comboTextBoxParamID/textBox", identifier);
                EditorTesting::Click(L"buttonOK")(window);
            });
        ClickOn(f.Window(), ControlRCPtr(f.params->GetAddButton()));
    }
    const RCPtr<NV::LCreateParamTable> table = f.params->GetCreateParamTable();
    ASSERT_TRUE(table) << "made by the panel";
    // A count of 2 is the panel's reference plus this local one.
    EXPECT_EQ(table->GetRefCount(), 2) << "held by the panel alone (and this test)";
    EXPECT_EQ(probe->Count(NV::NID_VALUE_CHANGE), 3u);
    // Rows come back sorted and upper-cased whatever order they were added in; each new parameter
    // shows False.
    EXPECT_EQ(ColumnTexts(*f.params, 0), (std::vector<std::string>{"ALPHA", "BETA", "GAMMA"}));
    EXPECT_EQ(ColumnTexts(*f.params, 1), (std::vector<std::string>{"False", "False", "False"}));
    // GAMMA was stored last and also sorts last, hence index 2.
    EXPECT_EQ(f.params->GetList()->GetSelectedIndex(), 2) << "the row of the one stored last";

    // Editing keeps the type: the Boolean becomes True.
    f.params->GetList()->SetSelection(0, -1, true);
    f.harness->app->modalScript.push_back(
        [](NV::LRootWindow& window)
        {
            EntryDialogTesting::SizeToSkin(window);
            const ControlRCPtr root = window.GetRootControl();
            // The type box is disabled when editing, so an existing parameter keeps its type.
            EXPECT_FALSE(NV::EditorControl::FindOnPath(*root, String(L"comboBoxCreateParamType"))
                             ->IsEnabledInHierarchy(false));
            NV::DynamicCast<NV::LComboBox>(
                NV::EditorControl::FindOnPath(*root, String(L"comboBoxParamValue")))
                ->SetSelectedIndex(1);
            EditorTesting::Click(L"buttonOK")(window);
        });
    ClickOn(f.Window(), ControlRCPtr(f.params->GetEditButton()));
    EXPECT_EQ(ColumnTexts(*f.params, 1), (std::vector<std::string>{"True", "False", "False"}));
    EXPECT_EQ(f.params->GetList()->GetSelectedIndex(), 0);

    // Removing the last row selects the new last; removing the first, the new first.
    f.harness->boxAnswers = {NV::Platform::IDYES, NV::Platform::IDYES};
    f.params->GetList()->SetSelection(2, -1, true);
    ClickOn(f.Window(), ControlRCPtr(f.params->GetRemoveButton()));
    EXPECT_EQ(f.harness->boxes.back().text, L"Are you sure you want to remove Create Param ID: GAMMA");
    EXPECT_EQ(f.harness->boxes.back().caption, L"Remove Create Param Entry");
    EXPECT_EQ(ColumnTexts(*f.params, 0), (std::vector<std::string>{"ALPHA", "BETA"}));
    // Removing row 2 of three leaves the selection on index 1; removing row 0 next leaves it on
    // index 0.
    EXPECT_EQ(f.params->GetList()->GetSelectedIndex(), 1);
    f.params->GetList()->SetSelection(0, -1, true);
    ClickOn(f.Window(), ControlRCPtr(f.params->GetRemoveButton()));
    EXPECT_EQ(ColumnTexts(*f.params, 0), (std::vector<std::string>{"BETA"}));
    EXPECT_EQ(f.params->GetList()->GetSelectedIndex(), 0);
    // The table itself shrinks with the rows, not just the view.
    EXPECT_EQ(table->GetCount(), 1u);
}

// --- Child view ------------------------------------------------------------------------------------

TEST(LControlEditStringPropertyPanelTest, TheChildViewEditsOrdersInPlaceWithinLimitsAndKeepsSortAndSelection)
{
    ControlPagePanels f;
    ASSERT_TRUE(f.children);
    const RCPtr<NV::LApplicationDescriptor> application = f.harness->factory->GetApplicationDescriptor();
    const RCPtr<NV::LAppSkin> skin = *application->GetSkins().GetAt(0);
    const RCPtr<NV::LControlDescriptor> main = *skin->GetControls().GetAt(0);
    ASSERT_EQ(f.children->SetControlDescriptor(main), S_OK);
    const RCPtr<NV::LMultiColumnListBox> list = f.children->GetList();
    // The main control's two children, with class in column 0 and name in column 1, panelTop
    // first.
    EXPECT_EQ(ColumnTexts(*f.children, 0), (std::vector<std::string>{"Framework.Panel", "Framework.Button"}));
    EXPECT_EQ(ColumnTexts(*f.children, 1), (std::vector<std::string>{"panelTop", "buttonStored"}));
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    EXPECT_EQ(Utf8(list->GetHeader(0)->GetText()), "Class");

    // The order columns' number fields stop at their limits and do not repeat.
    const struct
    {
        std::uint32_t column;
        double minimum;
        double maximum;
    } kLimits[] = {{2, 0, 999}, {3, -999, 999}, {4, -999, 999}};
    for (const auto& limit : kLimits)
    {
        const RCPtr<NV::LListBoxItem> row = list->GetColumnListBox(limit.column)->GetItemControl(0);
        ASSERT_TRUE(row);
        const RCPtr<NV::LNumericUpDown> field = NV::DynamicCast<NV::LNumericUpDown>(row->GetEditor());
        ASSERT_TRUE(field) << limit.column;
        EXPECT_EQ(field->GetRangeMinimum(), limit.minimum);
        EXPECT_EQ(field->GetRangeMaximum(), limit.maximum);
        EXPECT_FALSE(field->GetUpButton()->mAutoRepeat);
        EXPECT_FALSE(field->GetDownButton()->mAutoRepeat);
        // 5000 is beyond every maximum, so the stored value clamps; NormalizedToValue turns the
        // field's normalized value back into the number compared.
        field->SetValueAndRead(5000);
        EXPECT_EQ(field->NormalizedToValue(field->GetValue()), limit.maximum);
    }
    // The create-parameter and string cells are not edited in place.
    EXPECT_FALSE(list->GetColumnListBox(0)->GetItemControl(0)->GetEditor());

    // An order typed in place: the number it begins with is stored, 0 without one; the children
    // follow their new order.
    const auto probe = f.harness->Probe(ControlRCPtr(f.children), {NV::NID_VALUE_CHANGE});
    // Simulates an in-place edit: the cell's data is replaced with the text, then the list posts
    // NID_ITEM_EDITED with that cell's column and row, which the panel handles as a typed edit.
    const auto editCell = [&](std::uint32_t column, std::uint32_t row, const wchar_t* text)
    {
        list->GetColumnListBox(column)->SetItemData(
            row, NV::LListBox::ItemData(NV::MakeWrapperStringable(String(text))));
        list->PostNotificationNamed(
            NV::NID_ITEM_EDITED,
            NV::MakeRC<NV::LMultiColumnListBox::LCellParam>(static_cast<int>(column), static_cast<int>(row)));
    };
    // "12ab" stores 12 as panelTop's lOrder, which moves it to index 1 of the children, after
    // buttonStored.
    editCell(2, 0, L"12ab");
    const RCPtr<NV::LControlDescriptor> panelTop = *main->GetSkin()->GetChildren()->GetAt(1);
    EXPECT_EQ(Utf8(panelTop->GetName()), "panelTop") << "sorted after buttonStored now";
    EXPECT_EQ(panelTop->GetLayout()->lOrder, 12);
    // "x7" begins with no number, so 0 is stored.
    editCell(3, 0, L"x7");
    EXPECT_EQ(panelTop->GetLayout()->tabStop, 0);
    // Each of the two edits posts one value change.
    EXPECT_EQ(probe->Count(NV::NID_VALUE_CHANGE), 2u);

    // Sorted by name descending with buttonStored chosen: a refill keeps both.
    ASSERT_EQ(f.children->SetControlDescriptor(main), S_OK);
    // Sorted by name, descending, before the refill, so the refill has a non-default sort to keep.
    list->SortByColumn(1, false);
    const std::int32_t stored = list->FindRowByText(String(L"buttonStored"), 1, true);
    list->SetSelection(static_cast<std::uint32_t>(stored), -1, true);
    ASSERT_EQ(f.children->SetControlDescriptor(main), S_OK);
    // After the refill the rows are still descending and the selection still lands on
    // buttonStored, found again by name.
    EXPECT_EQ(ColumnTexts(*f.children, 1), (std::vector<std::string>{"panelTop", "buttonStored"}));
    EXPECT_EQ(Utf8(list->GetCellText(1, static_cast<std::uint32_t>(list->GetSelectedIndex()))),
              "buttonStored");
    // The count is unchanged from before, so refills post no value change.
    EXPECT_EQ(probe->Count(NV::NID_VALUE_CHANGE), 2u) << "refills post nothing";

    // Removing a child asks first and takes it out of the descriptor.
    f.harness->boxAnswers = {NV::Platform::IDYES};
    // The removal targets the selected row, buttonStored, and posts the third value change.
    ClickOn(f.Window(), ControlRCPtr(f.children->GetRemoveButton()));
    EXPECT_EQ(f.harness->boxes.back().text, L"Are you sure you want to remove Control: buttonStored");
    EXPECT_EQ(f.harness->boxes.back().caption, L"Remove Control");
    EXPECT_EQ(ColumnTexts(*f.children, 1), (std::vector<std::string>{"panelTop"}));
    EXPECT_EQ(main->GetSkin()->GetChildren()->GetCount(), 1u);
    EXPECT_EQ(probe->Count(NV::NID_VALUE_CHANGE), 3u);
}

TEST(LControlEditStringPropertyPanelTest,
     ChildrenAddedThroughTheDialogComeOneAboveTheGreatestOrdersAndAnEditPostsOnce)
{
    ControlPagePanels f;
    ASSERT_TRUE(f.children);
    // A container with its own skin and no children, so the add dialog starts from empty orders.
    const RCPtr<NV::LControlDescriptor> box = NV::LControlDescriptor::Create(
        String(L"Framework.Panel"), String(L"emptyBox"), String(L"Framework.Panel"), String(L"Sample.Main"));
    box->SetSkin(NV::LSkinDescriptor::Create(String(L"Sample.Empty"), String(L"Framework.Panel"),
                                             String(L"Framework.Panel"), String(L"Sample.Main"),
                                             String(L"emptyBox")));
    ASSERT_EQ(f.children->SetControlDescriptor(box), S_OK);
    EXPECT_FALSE(f.children->GetEditButton()->IsEnabledInHierarchy(false)) << "no children";
    const auto probe = f.harness->Probe(ControlRCPtr(f.children), {NV::NID_VALUE_CHANGE});
    // Each add queues one script entry that names the control, then clicks Add to open the dialog
    // it drives.
    const auto add = [&](const wchar_t* name)
    {
        f.harness->app->modalScript.push_back(
            [name](NV::LRootWindow& window)
            {
                EntryDialogTesting::SizeToSkin(window);
                EditorTesting::Type(L"textBoxControlName", name)(window);
                EditorTesting::Click(L"buttonOK")(window);
            });
        ClickOn(f.Window(), ControlRCPtr(f.children->GetAddButton()));
    };
    // Looks a child up by name in the skin's children; returns a null pointer when none matches.
    const auto child = [&](const char* name)
    {
        const RCPtr<NV::LSkinDescriptor::Children>& children = box->GetSkin()->GetChildren();
        for (std::uint32_t i = 0; i < children->GetCount(); ++i)
            if (Utf8((*children->GetAt(i))->GetName()) == name)
                return *children->GetAt(i);
        return RCPtr<NV::LControlDescriptor>();
    };
    add(L"first");
    const RCPtr<NV::LControlDescriptor> first = child("first");
    ASSERT_TRUE(first);
    // With no children yet, all three orders come out as 1.
    EXPECT_EQ(first->GetLayout()->lOrder, 1);
    EXPECT_EQ(first->GetLayout()->tabStop, 1);
    EXPECT_EQ(first->GetLayout()->zOrder, 1);
    ASSERT_TRUE(first->GetSkin());
    EXPECT_EQ(first->GetSkin()->GetClassName(), first->GetClassName()) << "a skin of the chosen class";

    // A greatest tab stop below 0 counts as 0.
    first->GetLayout()->tabStop = -1;
    add(L"second");
    const RCPtr<NV::LControlDescriptor> second = child("second");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetLayout()->lOrder, 2);
    EXPECT_EQ(second->GetLayout()->tabStop, 1);
    EXPECT_EQ(second->GetLayout()->zOrder, 2);
    EXPECT_EQ(probe->Count(NV::NID_VALUE_CHANGE), 2u);

    // Renaming the first: the same descriptor, its layout kept, one report once it is back.
    const std::int32_t row = f.children->GetList()->FindRowByText(String(L"first"), 1, true);
    f.children->GetList()->SetSelection(static_cast<std::uint32_t>(row), -1, true);
    f.harness->app->modalScript.push_back(
        [](NV::LRootWindow& window)
        {
            EntryDialogTesting::SizeToSkin(window);
            const ControlRCPtr root = window.GetRootControl();
            EXPECT_EQ(Utf8(root->GetText()), "Edit Child Control");
            NV::EditorControl::FindOnPath(*root, String(L"textBoxControlName"))->SetText(String(L"renamed"));
            EditorTesting::Click(L"buttonOK")(window);
        });
    ClickOn(f.Window(), ControlRCPtr(f.children->GetEditButton()));
    // Renaming posts exactly one value change, not a remove and an add.
    EXPECT_EQ(probe->Count(NV::NID_VALUE_CHANGE), 3u) << "one report for the edit";
    EXPECT_EQ(box->GetSkin()->GetChildren()->GetCount(), 2u);
    // The rename updates the same descriptor object in place; the count of 2 shows no extra child
    // was added.
    EXPECT_EQ(child("renamed").Get(), first.Get());
    EXPECT_EQ(first->GetLayout()->lOrder, 1);
    // The selection follows the renamed row.
    EXPECT_EQ(ColumnTexts(*f.children, 1), (std::vector<std::string>{"renamed", "second"}));
    EXPECT_EQ(Utf8(f.children->GetList()->GetCellText(
                  1, static_cast<std::uint32_t>(f.children->GetList()->GetSelectedIndex()))),
              "renamed");
}

TEST(LControlEditStringPropertyPanelTest, ARightClickOnAChildRowSelectsItAndShowsThePanelsMenu)
{
    ControlPagePanels f;
    ASSERT_TRUE(f.children);
    const RCPtr<NV::LAppSkin> skin = *f.harness->factory->GetApplicationDescriptor()->GetSkins().GetAt(0);
    ASSERT_EQ(f.children->SetControlDescriptor(*skin->GetControls().GetAt(0)), S_OK);
    // Row 1's item control in column 0; the right click lands on that cell's middle.
    const RCPtr<NV::LListBoxItem> row = f.children->GetList()->GetColumnListBox(0)->GetItemControl(1);
    ClickOn(f.Window(), ControlRCPtr(row), NV::LMouseButtonParam::kRight);
    // The right click alone selects the row it lands on.
    EXPECT_EQ(f.children->GetList()->GetSelectedIndex(), 1);
    const RCPtr<NV::LPopupMenu> popup =
        NV::DynamicCast<NV::LPopupMenu>(f.children->FindChildByName(String(L"contextMenu")));
    ASSERT_TRUE(popup) << "the menu from the panel's texts, in the skin's popup";
    EXPECT_TRUE(popup->IsVisible(false));
    // A single item carrying the go-to-child command.
    ASSERT_EQ(popup->GetMenu()->GetItemCount(), 1u);
    EXPECT_EQ(Utf8(popup->GetMenu()->GetItem(0)->GetCommand()), "NID_MENU_GOTO_CHILD");
}

TEST(LControlEditStringPropertyPanelTest, GoToChildOpensTheSelectedChildsControlEditDialog)
{
    const auto harness = PanelHarness();
    const RCPtr<NV::LAppSkin> skin = *harness->factory->GetApplicationDescriptor()->GetSkins().GetAt(0);
    NV::LControlSkinEditorDlg::StringArray path;
    // The path holds only the skin's name, giving the dialog the container's place.
    path.Append(skin->GetName().ToString());
    const RCPtr<NV::LControlSkinEditorDlg> dialog =
        NV::LControlSkinEditorDlg::OpenForControlPath(*skin->GetControls().GetAt(0), path);
    ASSERT_TRUE(dialog);
    EntryDialogTesting::ShowAtSkinSize(*harness, *dialog);
    const RCPtr<Panel> children = NV::DynamicCast<Panel>(
        NV::EditorControl::FindOnPath(*dialog, String(L"tabControl/pageHolder/class/panelViewChildren")));
    ASSERT_TRUE(children);
    // The panel is pointed at the dialog's edited copy, so the child rows come from that copy.
    ASSERT_EQ(children->SetControlDescriptor(dialog->GetEditedCopy()), S_OK);
    NV::LRootWindow& window = *EntryDialogTesting::WindowOf(*harness, *dialog)->os->rootWindow;
    const RCPtr<NV::LListBoxItem> row = children->GetList()->GetColumnListBox(0)->GetItemControl(1);
    ASSERT_TRUE(row);
    ClickOn(window, ControlRCPtr(row), NV::LMouseButtonParam::kRight);
    // The name in row 1 is read after the right click selected that row, for comparison with the
    // opened dialog.
    const String name = children->GetList()->GetCellText(1, 1);
    const RCPtr<NV::LPopupMenu> popup =
        NV::DynamicCast<NV::LPopupMenu>(children->FindChildByName(String(L"contextMenu")));
    ASSERT_TRUE(popup && popup->IsVisible(false));
    // Activating the single item opens a second control dialog for the selected child.
    ASSERT_EQ(popup->ActivateItem(popup->GetMenu()->GetItem(0)), S_OK);

    const auto& open = NV::LControlSkinEditorDlg::GetOpenDialogs();
    // Index 1 is the dialog just opened; its edited copy carries the child's name.
    ASSERT_EQ(open.GetCount(), 2u) << "the child's dialog beside its container's";
    EXPECT_EQ(Utf8((*open.GetAt(1))->GetEditedCopy()->GetName()), Utf8(name));
    // Closes every open control dialog, so the shared list of open dialogs does not carry into
    // later tests.
    NV::LControlSkinEditorDlg::CloseAll();
}
} // namespace StringPanelTesting

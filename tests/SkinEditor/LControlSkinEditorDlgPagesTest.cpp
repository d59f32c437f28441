// The control edit dialog's pages over the sample application: a load fills every page and
// re-skins nothing; a change on a page re-skins the running control, carries the edit into every
// stored descriptor of the control (their count in the title) and reaches the next export; the
// sub-controls the children view adds reload the pages; emptied tables are stored as none; the
// other dialogs reload at the next idle pass; a control whose window closed is dropped; an unset
// font field shows what the control inherits, with or without a running control; the class
// rename renames every instance and exports.
#include "ControlEditorTesting.h"
#include "EditorBaseTesting.h"
#include "EntryDialogTesting.h"

#include "Controls/LMultiColumnListBox.h"
#include "Controls/LNumericUpDown.h"
#include "SkinEditor/LRenameSkinDlg.h"
#include "SkinModel/LAppSkin.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace ControlEditorPagesTesting
{
using namespace ControlEditorTesting;
using NV::LAppSkinEditorDlg;
using NV::LControlDescriptor;
using NV::LSizeOrPositionPanel;
namespace Platform = NV::Platform;

constexpr const wchar_t* kLayoutPage = L"tabControl/pageHolder/layout/";
constexpr const wchar_t* kClassPage = L"tabControl/pageHolder/class/";
constexpr const wchar_t* kLookListPage = L"tabControl/pageHolder/looklist/";

template <class C>
RCPtr<C> Child(const NV::LControl& dialog, const std::wstring& path)
{
    // FindOnPath takes a non-const control, hence the const_cast. The result is cast to C, and
    // callers check it with ASSERT_TRUE wherever a missing control would matter.
    return NV::DynamicCast<C>(NV::EditorControl::FindOnPath(const_cast<NV::LControl&>(dialog), path.c_str()));
}

RCPtr<LSizeOrPositionPanel> RulePanel(const NV::LControl& dialog, const std::wstring& name)
{
    // The name is relative to the layout page, so "xPosition" looks up
    // "tabControl/pageHolder/layout/xPosition".
    return Child<LSizeOrPositionPanel>(dialog, kLayoutPage + name);
}

// The stored descriptor a dialog's edited copy stands for.
RCPtr<LControlDescriptor> StoredOf(const LControlSkinEditorDlg& dialog)
{
    // FindCurrentInstance maps the dialog's edited copy back to the descriptor held in the
    // application skin, which is where re-skins store their edits.
    return LControlDescriptor::FindCurrentInstance(dialog.GetEditedCopy());
}

// Moves the rule panel's pixels by dx, as typing a new number does.
void AddPixels(const NV::LControl& dialog, const std::wstring& panel, double dx)
{
    const RCPtr<NV::LNumericUpDown> box = Child<NV::LNumericUpDown>(
        dialog, kLayoutPage + panel + L"/relativeAbsolutePanel/numericUpDownAbsSize");
    ASSERT_TRUE(box);
    // GetValue and SetValue work in the box's normalized range, so the pixel value is read out,
    // shifted, and normalized again. For example, a box showing 5 pixels with dx 10 ends up set to
    // the normalized form of 15.
    box->SetValue(box->ValueToNormalized(box->NormalizedToValue(box->GetValue()) + dx));
}

// Switches a flag button of the appearance box over, as a click does.
void Toggle(const NV::LControl& dialog, const wchar_t* button)
{
    const RCPtr<NV::LButton> flag =
        Child<NV::LButton>(dialog, kLayoutPage + std::wstring(L"appearance/") + button);
    ASSERT_TRUE(flag);
    // A value below 0.5 reads as unchecked, so an unchecked button becomes checked and a checked
    // one unchecked. The tests read the state back with the same 0.5 threshold.
    flag->SetChecked(flag->GetValue() < 0.5);
}

// Each test gets a new sample harness from the member initializer. SetUp clears any edits still
// pending, so they cannot leak into the test that follows.
class ControlEditorPagesTest : public ::testing::Test
{
protected:
    void SetUp() override { LControlSkinEditorDlg::ClearPendingEdits(); }
    void TearDown() override
    {
        // The fixture's reference to the app editor is dropped first. Otherwise it would keep that
        // window alive through the checks below.
        editor = nullptr;
        // The updates the re-skins queued hold their dialogs until they are delivered.
        harness->app->OnIdle(true);
        // Destroying the harness closes its windows. Only after that does the check that no
        // control dialog remains open make sense.
        harness.reset();
        EXPECT_FALSE(LControlSkinEditorDlg::AnyOpen()) << "the list empties when the windows have gone";
        // Cleared again so a test that left edits queued does not affect the next SetUp.
        LControlSkinEditorDlg::ClearPendingEdits();
    }

    RCPtr<LAppSkinEditorDlg> OpenEditor()
    {
        // The editor is kept in the fixture so it lives until TearDown. An empty pointer is
        // returned when no editor opened.
        AppEditorTesting::RequestEditor(*harness);
        editor = LAppSkinEditorDlg::GetOpenEditor();
        return editor;
    }
    // The stored top-level descriptor of the sample's skin at that index.
    static RCPtr<LControlDescriptor> Stored(const wchar_t* name, std::uint32_t skin = 0)
    {
        const auto& appSkin = *NV::GetApplicationDescriptor()->GetSkins().GetAt(skin);
        // FindControlIndex is cast straight to an index, so the name must exist in that skin's
        // control list.
        return *appSkin->GetControls().GetAt(static_cast<std::uint32_t>(appSkin->FindControlIndex(name)));
    }
    static RCPtr<LControlDescriptor> StoredChild(const RCPtr<LControlDescriptor>& parent, const wchar_t* name)
    {
        const NV::LSkinDescriptor& skin = *parent->GetSkin();
        // Children are looked up in the parent's skin child list, which is where the re-skins
        // store sub-control edits.
        return *skin.GetChildren()->GetAt(static_cast<std::uint32_t>(skin.FindChildIndex(name)));
    }
    // The dialog of a top-level control of the first skin, opened for its descriptor.
    RCPtr<LControlSkinEditorDlg> OpenTop(const wchar_t* name, std::uint32_t skin = 0)
    {
        NV::StringArrayT<wchar_t, char> path;
        // The path holds only the skin's name, for example that of the first skin when skin is 0.
        // The dialog is opened for the stored descriptor without a running control.
        path.Append((*NV::GetApplicationDescriptor()->GetSkins().GetAt(skin))->GetName().ToString());
        return LControlSkinEditorDlg::OpenForControlPath(Stored(name, skin), path);
    }
    // The sample's main control running in a window of its own, with its dialog attached.
    RCPtr<LControlSkinEditorDlg> RunMain()
    {
        // With no app editor there is nothing to open the control from, so an empty pointer is
        // returned and the callers' ASSERT_TRUE fails.
        if (!OpenEditor())
            return RCPtr<LControlSkinEditorDlg>();
        return editor->OpenControlEditor(L"mainControl", true);
    }
    NV::LRootWindow& WindowOfDialog(const LControlSkinEditorDlg& dialog)
    {
        // This is the root window hosting the dialog, which EditorTesting::Click needs as the
        // target for page paths.
        return *WindowOf(*harness, dialog)->os->rootWindow;
    }
    // Ends the dialog as its close box does.
    bool CloseBox(const RCPtr<LControlSkinEditorDlg>& dialog)
    {
        // Result 2 is passed as the close box passes it. The idle pass then runs the work the
        // close queued, such as removing the window, before the caller checks.
        const bool ended = dialog->EndDialog(2);
        harness->app->OnIdle(true);
        return ended;
    }
    // "Rename Skin..." clicked on the dialog's look list page: the new name typed, the action
    // chosen (none: the one the rename dialog starts with), then OK.
    void RenameSkin(const LControlSkinEditorDlg& dialog, const wchar_t* name, const wchar_t* action)
    {
        ASSERT_TRUE(dialog.GetTabControl());
        // The name before the rename is kept only to explain a failed comparison below.
        const std::string before = Narrow(dialog.GetEditedCopy()->GetSkin()->GetSkinName());
        // The look list tab is selected before its rename button is clicked through the window.
        ASSERT_EQ(dialog.GetTabControl()->SelectTab(String(L"looklist")), S_OK);
        // The script runs when the rename dialog opens modally. It sizes the window to its skin so
        // the typed box and buttons can be reached, then types the name and clicks the optional
        // action and OK in that order.
        harness->app->modalScript.push_back(
            [name, action](NV::LRootWindow& window)
            {
                EntryDialogTesting::SizeToSkin(window);
                EditorTesting::Type(L"textBoxNewSkinName", name)(window);
                if (action != nullptr)
                    EditorTesting::Click(action)(window);
                EditorTesting::Click(L"buttonOK")(window);
            });
        EditorTesting::Click(kLookListPage + std::wstring(L"buttonRenameSkin"))(WindowOfDialog(dialog));
        // The harness consumes a script when a modal window runs, so an empty queue proves the
        // rename dialog actually opened.
        EXPECT_TRUE(harness->app->modalScript.empty()) << "the rename dialog ran";
        EXPECT_EQ(Narrow(dialog.GetEditedCopy()->GetSkin()->GetSkinName()), Narrow(String(name)))
            << "was " << before;
    }
    std::filesystem::path Exported() const
    {
        // ExportEdits writes the skins to this file in the harness's temporary folder. The tests
        // parse it there to see what was exported.
        return harness->folder.GetPath() / "AppSkins" / "Application.dsc";
    }

    std::unique_ptr<EditorTesting::LEditorHarness> harness = SampleHarness();
    RCPtr<LAppSkinEditorDlg> editor;
};

// Opening buttonStored through its parent's dialog, then running an idle pass, shows whether the
// load queued anything. The stored layout pointer staying the same means nothing was stored. The
// parent's edited copy staying the same means no update reached it.
TEST_F(ControlEditorPagesTest, ALoadFillsEveryPageFromTheStoredDescriptorAndReskinsNothing)
{
    const RCPtr<LControlSkinEditorDlg> top = OpenTop(L"mainControl");
    ASSERT_TRUE(top);
    const RCPtr<LControlDescriptor> stored = StoredChild(Stored(L"mainControl"), L"buttonStored");
    const NV::LLayoutDescriptor* storedLayout = stored->GetLayout().Get();
    const RCPtr<LControlSkinEditorDlg> dialog = top->OpenChildByName(L"buttonStored");
    ASSERT_TRUE(dialog);
    const RCPtr<LControlDescriptor> topCopy = top->GetEditedCopy();
    harness->app->OnIdle(true);
    EXPECT_EQ(stored->GetLayout().Get(), storedLayout) << "nothing stored";
    EXPECT_EQ(top->GetEditedCopy().Get(), topCopy.Get()) << "no update announced: nothing reloaded";
    EXPECT_FALSE(dialog->HasEdits());

    // Every rule panel reads back the stored rule.
    const NV::LLayoutDescriptor& layout = *stored->GetLayout();
    // Axis 0 is x and axis 1 is y. The matching panels are named with an "x" or "y" prefix, for
    // example "yMinSizeToControl".
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        SCOPED_TRACE(axis);
        const std::wstring a = axis == 0 ? L"x" : L"y";
        NV::PositionPlacement position;
        NV::PlacementReference size;
        layout.GetPlacement(axis, position, size);
        NV::PositionPlacement shownPosition;
        NV::PlacementReference shownSize;
        // Each panel's getter must succeed before its shown rule is compared with the rule stored
        // in the layout.
        ASSERT_EQ(RulePanel(*dialog, a + L"Position")->GetPositionSettings(shownPosition), S_OK);
        ASSERT_EQ(RulePanel(*dialog, L"sizeToControls/" + a + L"SizeToControl")->GetSizeSettings(shownSize),
                  S_OK);
        EXPECT_TRUE(shownPosition == position);
        EXPECT_TRUE(shownSize == size);
        NV::SizeLimit minimum;
        NV::SizeLimit maximum;
        layout.GetMinMaxRules(axis, minimum, maximum);
        NV::SizeLimit shownMinimum;
        NV::SizeLimit shownMaximum;
        ASSERT_EQ(RulePanel(*dialog, a + L"MinSizeToControl")->GetMinMaxSizeSettings(shownMinimum), S_OK);
        ASSERT_EQ(RulePanel(*dialog, a + L"MaxSizeToControl")->GetMinMaxSizeSettings(shownMaximum), S_OK);
        EXPECT_TRUE(shownMinimum == minimum);
        EXPECT_TRUE(shownMaximum == maximum);
    }
    // The controls placed before this one are the references a sibling rule may name.
    const RCPtr<NV::LComboBox> references =
        Child<NV::LComboBox>(*dialog, kLayoutPage + std::wstring(L"xPosition/comboBoxPositionToControl"));
    ASSERT_TRUE(references && references->GetListBox());
    // FindItemByText returns a non-negative index when the item is listed. So panelTop, a sibling
    // placed earlier, must be offered as a position reference.
    EXPECT_GE(references->GetListBox()->FindItemByText(String(L"panelTop"), true), 0);

    // Each appearance button is paired with the layout flag it shows. A button value of 0.5 or
    // more counts as on.
    const std::pair<const wchar_t*, bool> flags[] = {{L"buttonClipToParent", layout.clip},
                                                     {L"buttonIsVisible", layout.visible},
                                                     {L"buttonIsEnabled", layout.enabled},
                                                     {L"buttonIsScaled", layout.dpiScaled}};
    for (const auto& [name, value] : flags)
        EXPECT_EQ(
            Child<NV::LButton>(*dialog, kLayoutPage + std::wstring(L"appearance/") + name)->GetValue() >= 0.5,
            value)
            << Narrow(String(name));

    // The labels the dialog names, the Y ones from their own texts; the others keep the skin's.
    const std::pair<const wchar_t*, const char*> labels[] = {
        {L"xMaxSizeToControl/labelSizeToControl", "X Max Size To Control"},
        {L"xMinSizeToControl/labelSizeToControl", "X Min Size To Control"},
        {L"yPosition/labelPositionToControl", "Y Position To Control"},
        {L"sizeToControls/ySizeToControl/labelSizeToControl", "Y Size To Control"},
        {L"yMinSizeToControl/labelSizeToControl", "Y Min Size To Control"},
        {L"yMaxSizeToControl/labelSizeToControl", "Y Max Size To Control"}};
    // The label texts are compared exactly, so a change to a label's wording in the dialog's skin
    // breaks this loop.
    for (const auto& [path, text] : labels)
        EXPECT_EQ(Narrow(Child<NV::LControl>(*dialog, kLayoutPage + std::wstring(path))->GetText()), text);

    // The class page: the name (read-only), the tables the panels edit, the sub-controls.
    const RCPtr<NV::LTextBox> className =
        Child<NV::LTextBox>(*dialog, kClassPage + std::wstring(L"textBoxClassName"));
    ASSERT_TRUE(className);
    EXPECT_EQ(Narrow(className->GetText()), "Framework.Button");
    EXPECT_TRUE(className->IsReadOnly());
    ASSERT_TRUE(dialog->GetWorkingStringTable() && dialog->GetWorkingCreateParams());
    // The working string table is the edited copy's own table and is distinct from the stored one.
    // Editing it in place therefore leaves the stored descriptor alone until a re-skin.
    EXPECT_EQ(dialog->GetWorkingStringTable().Get(), dialog->GetEditedCopy()->GetStringTable().Get());
    EXPECT_NE(dialog->GetWorkingStringTable().Get(), stored->GetStringTable().Get()) << "a table of its own";
    EXPECT_EQ(Child<NV::LControlEditStringPropertyPanel>(*dialog, kClassPage + std::wstring(L"strings"))
                  ->GetShownStringTable()
                  .Get(),
              dialog->GetWorkingStringTable().Get());
    // The children view is bound to the edited copy, not to the stored descriptor.
    EXPECT_EQ(
        Child<NV::LControlEditStringPropertyPanel>(*dialog, kClassPage + std::wstring(L"panelViewChildren"))
            ->GetControlDescriptor()
            .Get(),
        dialog->GetEditedCopy().Get());
}

TEST_F(ControlEditorPagesTest, ATopLevelControlDockedOnAnAxisLoadsUndockedAndTheNextReskinStoresIt)
{
    const RCPtr<LControlDescriptor> stored = Stored(L"mainControl");
    // The stored descriptor is given a layout of its own first, so the dockedY change below
    // touches only this control.
    stored->TakeOwnLayoutCopy();
    stored->GetLayout()->dockedY = true;
    const RCPtr<LControlSkinEditorDlg> dialog = OpenTop(L"mainControl");
    ASSERT_TRUE(dialog);
    // The edited copy loads undocked, while the stored layout keeps dockedY until something
    // re-skins.
    EXPECT_FALSE(dialog->GetEditedCopy()->GetLayout()->dockedY);
    EXPECT_TRUE(stored->GetLayout()->dockedY) << "stored only by a re-skin";
    NV::PositionPlacement shown;
    ASSERT_EQ(RulePanel(*dialog, L"yPosition")->GetPositionSettings(shown), S_OK);
    EXPECT_FALSE(shown.docked);

    // Toggling the scale flag re-skins. The copy's whole layout, undocked and with the new flag,
    // then replaces the stored one.
    Toggle(*dialog, L"buttonIsScaled");
    EXPECT_FALSE(stored->GetLayout()->dockedY);
    EXPECT_FALSE(stored->GetLayout()->dpiScaled) << "the flag the user switched";
}

TEST_F(ControlEditorPagesTest,
       AChildsNewOffsetMovesTheRunningControlAndReachesTheStoredDescriptorsAndTheExport)
{
    const RCPtr<LControlSkinEditorDlg> main = RunMain();
    ASSERT_TRUE(main);
    ASSERT_TRUE(main->GetRunningControl());
    const ControlRCPtr button =
        main->GetRunningControl()->FindChildByName(L"panelTop")->FindChildByName(L"buttonHello");
    ASSERT_TRUE(button);
    const RCPtr<LControlSkinEditorDlg> dialog = LControlSkinEditorDlg::OpenForControl(button);
    ASSERT_TRUE(dialog);
    NV::LRootWindow& window = *NV::DynamicCast<NV::LRootWindow>(button->GetTopRootWindowRef());
    // The queued placements are run so the rectangle read next is the laid-out one. Without this,
    // x would not reflect the layout.
    window.ProcessPlacementQueue(0x7FFFFFFF);
    const double x = button->GetRect().x;
    const RCPtr<LControlDescriptor> stored = StoredOf(*dialog);
    ASSERT_TRUE(stored);
    const double offset = stored->GetLayout()->xPosition.absOffset;

    // Adding 10 pixels re-skins. After the placements run, a button that was at x 20 should sit at
    // 30.
    AddPixels(*dialog, L"xPosition", 10);
    window.ProcessPlacementQueue(0x7FFFFFFF);
    EXPECT_EQ(button->GetRect().x, x + 10) << "the running button moved";
    EXPECT_EQ(
        LControlDescriptor::FindCurrentInstance(dialog->GetEditedCopy())->GetLayout()->xPosition.absOffset,
        offset + 10);
    // "(*" marks the dialog as unsaved, and 1 is the count of stored descriptors that took the
    // edit.
    EXPECT_EQ(Narrow(dialog->GetText()),
              "(*1) Framework.Panel:Sample.Group : Framework.Button : buttonHello");

    ASSERT_EQ(LAppSkinEditorDlg::ExportEdits(), S_OK);
    std::ifstream file(Exported());
    const nlohmann::json written = nlohmann::json::parse(file);
    double exported = 0;
    // Only the Framework.Panel record with skin Sample.Group is searched for the buttonHello
    // sub-control. If nothing matches, exported stays 0 and the check fails unless the new offset
    // happens to be 0.
    for (const nlohmann::json& record : written["controls"])
        if (record["class"] == "Framework.Panel" && record["skin"] == "Sample.Group")
            for (const nlohmann::json& child : record["subControls"])
                if (child["name"] == "buttonHello")
                    exported = child["layout"]["xPlacement"]["position"]["absOffset"].get<double>();
    EXPECT_EQ(exported, offset + 10);
}

TEST_F(ControlEditorPagesTest, ASubControlAddedInTheChildrenViewReskinsAndReloadsThePages)
{
    const RCPtr<LControlSkinEditorDlg> main = RunMain();
    ASSERT_TRUE(main && main->GetRunningControl());
    const ControlRCPtr panel = main->GetRunningControl()->FindChildByName(L"panelTop");
    const RCPtr<LControlSkinEditorDlg> dialog = LControlSkinEditorDlg::OpenForControl(panel);
    ASSERT_TRUE(dialog);
    const RCPtr<LControlDescriptor> loaded = dialog->GetEditedCopy();
    // The dialog is shown at its skin size so the click below lands on a laid-out button.
    EntryDialogTesting::ShowAtSkinSize(*harness, *dialog);
    // The queued script fills the add-child dialog with a name and confirms it when that dialog
    // runs modally.
    harness->app->modalScript.push_back(
        [](NV::LRootWindow& window)
        {
            EntryDialogTesting::SizeToSkin(window);
            EditorTesting::Type(L"textBoxControlName", L"buttonAdded")(window);
            EditorTesting::Click(L"buttonOK")(window);
        });
    EditorTesting::Click(std::wstring(kClassPage) +
                         L"panelViewChildren/buttonAddChild")(WindowOfDialog(*dialog));
    EXPECT_TRUE(harness->app->modalScript.empty()) << "the add dialog ran";

    EXPECT_TRUE(panel->FindChildByName(L"buttonAdded")) << "the running panel has it";
    // A new edited copy pointer shows the pages were loaded again after the add re-skinned the
    // control.
    EXPECT_NE(dialog->GetEditedCopy().Get(), loaded.Get()) << "the pages were loaded again";
    const auto names = dialog->GetChildNames();
    // The added control comes last, at index 2 of three. The child menu holder and the stored
    // skin's child list must both agree with that.
    ASSERT_EQ(names.GetCount(), 3u);
    EXPECT_EQ(Narrow(*names.GetAt(2)), "buttonAdded");
    const RCPtr<NV::LMenuItemDescriptor> holder = GotoChildHolder(*dialog);
    ASSERT_TRUE(holder && holder->GetItemCount() == 3);
    EXPECT_EQ(Narrow(holder->GetItem(2)->GetLabel()), "buttonAdded");
    EXPECT_EQ(StoredOf(*dialog)->GetSkin()->FindChildIndex(L"buttonAdded"), 2) << "stored";
}

TEST_F(ControlEditorPagesTest, EmptiedTablesAreStoredAsNoneAndFilledOnesAsCopies)
{
    const RCPtr<LControlSkinEditorDlg> top = OpenTop(L"mainControl");
    ASSERT_TRUE(top);
    const RCPtr<LControlSkinEditorDlg> group = top->OpenChildByName(L"panelTop");
    ASSERT_TRUE(group);
    const RCPtr<LControlSkinEditorDlg> dialog = group->OpenChildByName(L"buttonHello");
    ASSERT_TRUE(dialog);
    const RCPtr<LControlDescriptor> stored = StoredOf(*dialog);
    // These are the preconditions: the button's stored string table exists and it has no create
    // parameters. The test then empties the first table and fills the second.
    ASSERT_TRUE(stored->GetStringTable());
    ASSERT_FALSE(stored->GetCreateParams());

    // The panels edit the working tables in place and report.
    NV::NamedStringMap removed;
    // Removing LABEL empties the working string table.
    ASSERT_EQ(dialog->GetWorkingStringTable()->RemoveEntry(L"LABEL", removed), S_OK);
    // The parameter is set on the working table in place, so nothing is stored until the panel
    // reports the change below.
    dialog->GetWorkingCreateParams()->SetParam(String(L"INITIAL_VALUE"), String(L"1"),
                                               NV::LCreateParamTable::kReal);
    // PostValueChange is what the panels call after editing the tables. It triggers the re-skin
    // that stores the tables.
    Child<NV::LControlEditStringPropertyPanel>(*dialog, kClassPage + std::wstring(L"strings"))
        ->PostValueChange();
    // An emptied string table is stored as no table at all, both in the stored descriptor and in
    // the reloaded edited copy.
    EXPECT_FALSE(stored->GetStringTable());
    EXPECT_FALSE(dialog->GetEditedCopy()->GetStringTable());
    ASSERT_TRUE(stored->GetCreateParams());
    EXPECT_EQ(stored->GetCreateParams()->GetCount(), 1u);
    // The stored create parameters are a distinct table, so later in-place edits of the working
    // table do not reach the stored descriptor directly.
    EXPECT_NE(stored->GetCreateParams().Get(), dialog->GetWorkingCreateParams().Get()) << "a copy of its own";
}

TEST_F(ControlEditorPagesTest, AnEditInOneDialogReloadsTheOtherOnTheSameControlAtTheNextIdlePass)
{
    // The registry keeps one dialog per control: the second one is made beside it.
    const RCPtr<LControlSkinEditorDlg> first = OpenTop(L"mainControl");
    // The second dialog is made directly as a top-level editor window rather than through the
    // registry. It is then loaded from the same stored descriptor.
    const RCPtr<LControlSkinEditorDlg> second = NV::OpenEditorWindow<LControlSkinEditorDlg>(
        String(LControlSkinEditorDlg::kDialogName), NV::EditorWindowKind::kTopLevel);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(second->LoadDescriptor(Stored(L"mainControl")), S_OK);
    const RCPtr<LControlDescriptor> before = second->GetEditedCopy();
    const RCPtr<NV::LButton> shown =
        Child<NV::LButton>(*second, kLayoutPage + std::wstring(L"appearance/buttonIsEnabled"));
    const bool enabled = Stored(L"mainControl")->GetLayout()->enabled;
    ASSERT_EQ(shown->GetValue() >= 0.5, enabled);

    // The first dialog's toggle re-skins and queues an update. The second dialog keeps both its
    // old copy and its old button state until the idle pass delivers that update.
    Toggle(*first, L"buttonIsEnabled");
    ASSERT_NE(first->GetEditedCopy()->GetLayout()->enabled, enabled);
    EXPECT_EQ(second->GetEditedCopy().Get(), before.Get()) << "not before the idle pass";
    EXPECT_EQ(shown->GetValue() >= 0.5, enabled);
    harness->app->OnIdle(true);
    EXPECT_NE(second->GetEditedCopy().Get(), before.Get()) << "loaded again";
    EXPECT_NE(shown->GetValue() >= 0.5, enabled);
    // A second idle pass shows that the update the first dialog announced does not reload the
    // first dialog itself.
    const RCPtr<LControlDescriptor> firstCopy = first->GetEditedCopy();
    harness->app->OnIdle(true);
    EXPECT_EQ(first->GetEditedCopy().Get(), firstCopy.Get()) << "its own announcement is ignored";
}

TEST_F(ControlEditorPagesTest, AControlWhoseWindowClosedIsDroppedAtTheNextReskinAndTheStoredOnesStillChange)
{
    const RCPtr<LControlSkinEditorDlg> dialog = RunMain();
    ASSERT_TRUE(dialog && dialog->GetRunningControl());
    // The running control's window is closed, and the idle pass processes the close before the
    // next re-skin.
    NV::DynamicCast<NV::LRootWindow>(dialog->GetRunningControl()->GetTopRootWindowRef())->Close();
    harness->app->OnIdle(true);

    const RCPtr<LControlDescriptor> stored = StoredOf(*dialog);
    const bool clip = stored->GetLayout()->clip;
    // This re-skin finds the running control gone and drops it. The info label then reports that
    // no runtime control is being edited, yet the stored descriptor still takes the flipped clip
    // flag.
    Toggle(*dialog, L"buttonClipToParent");
    EXPECT_FALSE(dialog->GetRunningControl());
    EXPECT_EQ(Narrow(dialog->FindChildByName(L"controlInfoLabel")->GetText()),
              "mainControl  (Framework.Panel  {<No Runtime Control Being Edited>})");
    EXPECT_NE(StoredOf(*dialog)->GetLayout()->clip, clip);
}

TEST_F(ControlEditorPagesTest, AnUnsetFontFieldShowsTheParentsValueWithAndWithoutARunningControl)
{
    // The parent sets family and size; the button sets nothing and inherits from its parent.
    const RCPtr<LControlDescriptor> group = StoredChild(Stored(L"mainControl"), L"panelTop");
    const RCPtr<NV::LFontDescriptor> font = NV::LFontDescriptor::Create();
    font->SetFamily(String(L"Parent Face"));
    font->SetSize(13.0f);
    // panelTop's stored font sets only family and size. The button below is given an empty font so
    // every field it shows must come from its parent.
    group->SetFont(NV::ConstRCPtr<NV::LFontDescriptor>(font), true);
    const RCPtr<LControlDescriptor> button = StoredChild(group, L"buttonHello");
    button->SetFont(NV::ConstRCPtr<NV::LFontDescriptor>(), true);

    const auto shown = [](const LControlSkinEditorDlg& dialog)
    {
        const std::wstring panel = std::wstring(kLayoutPage) + L"font/";
        const RCPtr<NV::LNumericUpDown> size =
            Child<NV::LNumericUpDown>(dialog, panel + L"numericUpDownFontSize");
        const RCPtr<NV::LComboBox> family = Child<NV::LComboBox>(dialog, panel + L"comboBoxFont");
        EXPECT_TRUE(size && family);
        // The result is "family size" with the size truncated to an integer, for example "Parent
        // Face 13". When either box is missing, the result is an empty string after a failed
        // EXPECT.
        return size && family
                   ? Narrow(family->GetText()) + " " +
                         std::to_string(static_cast<int>(size->NormalizedToValue(size->GetValue())))
                   : std::string();
    };
    const RCPtr<LControlSkinEditorDlg> top = OpenTop(L"mainControl");
    ASSERT_TRUE(top);
    const RCPtr<LControlSkinEditorDlg> byPath =
        top->OpenChildByName(L"panelTop")->OpenChildByName(L"buttonHello");
    ASSERT_TRUE(byPath && !byPath->GetRunningControl());
    EXPECT_EQ(shown(*byPath), "Parent Face 13");
    RCPtr<NV::LFontDescriptor> effective;
    // The effective font is worked out without a running control, from the parent chain of stored
    // descriptors.
    byPath->GetEffectiveFont(effective);
    ASSERT_TRUE(effective);
    EXPECT_EQ(Narrow(effective->GetFamily()), "Parent Face");
    // The registry keeps one dialog per control, so this one is closed before the running button's
    // dialog is opened.
    ASSERT_TRUE(CloseBox(byPath));

    // Running: the font the running parent uses.
    ASSERT_TRUE(OpenEditor());
    // The window count is taken before opening, so the new window sits at index windows. That
    // window's root control is the running mainControl.
    const std::int32_t windows = harness->app->GetRootWindowCount();
    ASSERT_TRUE(editor->OpenControlEditor(L"mainControl", true));
    ASSERT_EQ(harness->app->GetRootWindowCount(), windows + 1);
    const ControlRCPtr running = harness->app->GetRootWindow(windows)->GetRootControl();
    const RCPtr<LControlSkinEditorDlg> attached = LControlSkinEditorDlg::OpenForControl(
        running->FindChildByName(L"panelTop")->FindChildByName(L"buttonHello"));
    ASSERT_TRUE(attached && attached->GetRunningControl());
    EXPECT_EQ(shown(*attached), "Parent Face 13");
}

// A create parameter added and removed again through the class page's dialogs leaves a top-level
// control as it was loaded: its font's inherit flag, which its panel shows as "from the
// application" for want of a parent, is not stored by the re-skins; nothing is marked or asked.
TEST_F(ControlEditorPagesTest, AParameterAddedAndRemovedLeavesATopLevelControlUnedited)
{
    // mainControl must start out inheriting its font. Both passes check that the add and remove
    // round trip leaves that flag as it was.
    ASSERT_TRUE(Stored(L"mainControl")->GetFontInheritsFromParent());
    // The same round trip is run first on a stored-only dialog and then on one attached to a
    // running control.
    for (const bool withRunningControl : {false, true})
    {
        SCOPED_TRACE(withRunningControl);
        const RCPtr<LControlSkinEditorDlg> dialog = withRunningControl ? RunMain() : OpenTop(L"mainControl");
        ASSERT_TRUE(dialog);
        EntryDialogTesting::ShowAtSkinSize(*harness, *dialog);
        const std::wstring panel = std::wstring(kClassPage) + L"createParamsEditPanel/";
        harness->app->modalScript.push_back(
            [](NV::LRootWindow& window)
            {
                EntryDialogTesting::SizeToSkin(window);
                // TypeAndConfirm enters the parameter id "alpha" in the combo text box before OK
                // is clicked.
                EntryDialogTesting::TypeAndConfirm(window, L"comboTextBoxParamID/textBox", L"alpha");
                EditorTesting::Click(L"buttonOK")(window);
            });
        EditorTesting::Click(panel + L"buttonAddCreateParam")(WindowOfDialog(*dialog));
        ASSERT_TRUE(harness->app->modalScript.empty()) << "the parameter dialog ran";
        ASSERT_TRUE(Stored(L"mainControl")->GetCreateParams());
        EXPECT_TRUE(dialog->HasEdits());

        // This answers the removal's confirmation box with Yes, so the parameter is removed and
        // the stored table becomes none again.
        harness->boxAnswers = {Platform::IDYES};
        EditorTesting::Click(panel + L"buttonRemoveCreateParam")(WindowOfDialog(*dialog));
        EXPECT_FALSE(Stored(L"mainControl")->GetCreateParams());
        EXPECT_TRUE(Stored(L"mainControl")->GetFontInheritsFromParent());
        EXPECT_TRUE(dialog->GetEditedCopy()->GetFontInheritsFromParent());
        EXPECT_FALSE(dialog->HasEdits());
        // With no edits, the title has no "(*" prefix and names the control by its ROOT path.
        EXPECT_EQ(Narrow(dialog->GetText()), "ROOT : Framework.Panel : mainControl");
        // The box count is taken before closing. An unchanged count proves the close asked
        // nothing.
        const std::size_t asked = harness->boxes.size();
        ASSERT_TRUE(CloseBox(dialog));
        EXPECT_EQ(harness->boxes.size(), asked) << "closed without a question";
    }
}

// The look the look panels show goes into the look list at the selected index, and its name into
// the name box, which takes that for no choice of its own.
TEST_F(ControlEditorPagesTest, AReskinStoresTheShownLookAtTheSelectedIndexAndShowsItsName)
{
    const RCPtr<LControlSkinEditorDlg> top = OpenTop(L"mainControl");
    ASSERT_TRUE(top);
    const RCPtr<LControlSkinEditorDlg> dialog = top->OpenChildByName(L"buttonStored");
    ASSERT_TRUE(dialog);
    const std::wstring page = L"tabControl/pageHolder/looklist/";
    const RCPtr<NV::LComboBox> selected =
        Child<NV::LComboBox>(*dialog, page + L"panelAddRemoveSelectLook/comboBoxSelectedLook");
    const RCPtr<NV::LComboBox> name =
        Child<NV::LComboBox>(*dialog, page + L"panelAddRemoveSelectLook/comboBoxLookName");
    const RCPtr<NV::LLookEditPanel> look =
        Child<NV::LLookEditPanel>(*dialog, page + L"tabControl/pageHolder/originalLook");
    ASSERT_TRUE(selected && name && look);
    NV::StringArrayT<wchar_t, char> rows;
    // Two rows are put in the look selector and row 1 is selected, so the re-skin must store the
    // shown look at index 1 rather than 0.
    rows.Append(String(L"Look Index 00:"));
    rows.Append(String(L"Look Index 01:"));
    ASSERT_EQ(selected->SetItems(rows), S_OK);
    ASSERT_EQ(selected->SetSelectedIndex(1), 1);
    const NV::ConstRCPtr<NV::LLookDescriptorBase> card =
        NV::LLookDescriptorBase::FindByName(L"Sample.Card", true);
    ASSERT_TRUE(card);
    ASSERT_EQ(look->SetLook(NV::LLookDescriptor::Create(card), false, nullptr), S_OK);
    // The look at index 0 is kept so the test can show the re-skin leaves it alone.
    const RCPtr<NV::LLookDescriptor> first = *StoredOf(*dialog)->GetSkin()->GetLookList()->GetAt(0);
    // The name box, which the page fills with the named looks, lists none here.
    ASSERT_EQ(name->SetItems(NV::StringArrayT<wchar_t, char>()), S_OK);

    // This toggle is the re-skin that stores the look panel's Sample.Card look at the selected
    // index.
    Toggle(*dialog, L"buttonIsScaled");
    const RCPtr<LControlDescriptor> stored = StoredOf(*dialog);
    EXPECT_EQ((*stored->GetSkin()->GetLookList()->GetAt(1))->GetBase().Get(), card.Get());
    EXPECT_EQ((*stored->GetSkin()->GetLookList()->GetAt(0))->GetBase().Get(), first->GetBase().Get());
    EXPECT_EQ(Narrow(name->GetText()), "Sample.Card");
    EXPECT_EQ(name->GetSelectedIndex(), -1) << "the name box lists no such look";
    EXPECT_FALSE(dialog->IsLoading());
}

// An update another dialog queued, delivered by the idle pass of the re-skin's busy text, must not
// load the stored descriptor over the edit being stored.
TEST_F(ControlEditorPagesTest, AnotherDialogsUpdateArrivingDuringAReskinLosesNothing)
{
    const RCPtr<LControlSkinEditorDlg> top = OpenTop(L"mainControl");
    ASSERT_TRUE(top);
    const RCPtr<LControlSkinEditorDlg> child = top->OpenChildByName(L"buttonStored");
    ASSERT_TRUE(child);
    // The child dialog's re-skin queues an update meant for the top dialog. The top dialog's own
    // re-skin below delivers it through the idle pass of its busy text.
    Toggle(*child, L"buttonIsScaled");
    const bool clip = top->GetEditedCopy()->GetLayout()->clip;
    Toggle(*top, L"buttonClipToParent");
    // The new clip value must survive in both the stored descriptor and the top dialog's copy,
    // even though the delivered update reloads from storage.
    EXPECT_NE(Stored(L"mainControl")->GetLayout()->clip, clip);
    EXPECT_NE(top->GetEditedCopy()->GetLayout()->clip, clip);
}

TEST_F(ControlEditorPagesTest, TheClassRenameRenamesEveryInstanceAndExportsAndRefusesEmptyOrDerivedNames)
{
    ASSERT_TRUE(OpenEditor());
    const RCPtr<LControlSkinEditorDlg> top = OpenTop(L"mainControl");
    ASSERT_TRUE(top);
    const RCPtr<LControlSkinEditorDlg> dialog =
        top->OpenChildByName(L"panelTop")->OpenChildByName(L"labelTitle");
    ASSERT_TRUE(dialog);
    EntryDialogTesting::ShowAtSkinSize(*harness, *dialog);
    const RCPtr<LControlDescriptor> stored = StoredOf(*dialog);
    // Each call queues a script for the rename dialog. The script checks that the current name
    // still reads Framework.Label, types the new name, and clicks the given button.
    const auto rename = [&](const wchar_t* name, const wchar_t* button)
    {
        harness->app->modalScript.push_back(
            [name, button](NV::LRootWindow& window)
            {
                EntryDialogTesting::SizeToSkin(window);
                EXPECT_EQ(
                    Narrow(window.GetRootControl()->FindChildByName(L"textBoxCurrentSkinName")->GetText()),
                    "Framework.Label");
                EditorTesting::Type(L"textBoxNewSkinName", name)(window);
                EditorTesting::Click(button)(window);
            });
        EditorTesting::Click(std::wstring(kClassPage) + L"renameClassButton")(WindowOfDialog(*dialog));
        EXPECT_TRUE(harness->app->modalScript.empty()) << "the rename dialog ran";
    };
    // The first rename is cancelled and the second, a name starting with "*", is refused. After
    // both, the class name is unchanged.
    rename(L"Sample.Caption", L"buttonCancel");
    rename(L"*Derived", L"buttonOK");
    EXPECT_EQ(Narrow(stored->GetClassName()), "Framework.Label") << "cancelled, then refused";

    // An accepted rename changes the stored descriptor and reloads the edited copy. It also
    // updates the read-only class name box.
    rename(L"Sample.Caption", L"buttonOK");
    EXPECT_EQ(Narrow(stored->GetClassName()), "Sample.Caption");
    EXPECT_EQ(Narrow(dialog->GetEditedCopy()->GetClassName()), "Sample.Caption") << "loaded again";
    EXPECT_EQ(Narrow(Child<NV::LTextBox>(*dialog, kClassPage + std::wstring(L"textBoxClassName"))->GetText()),
              "Sample.Caption");
    NV::StringArrayT<wchar_t, char> classes;
    LControlDescriptor::GetClassNames(classes);
    // No class name left in the application still reads Framework.Label, which covers every
    // instance of that class.
    for (std::uint32_t i = 0; i < classes.GetCount(); ++i)
        EXPECT_NE(Narrow(*classes.GetAt(i)), "Framework.Label") << "every instance";
    std::ifstream file(Exported());
    // The whole exported file is read as text, and the quoted new class name must occur somewhere
    // in it.
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("\"Sample.Caption\""), std::string::npos) << "exported";
}

// Every kind of edit the dialog makes marks it unsaved (its title starts "(*"), and closing asks
// whether to save: the last dialog to close asks for those closed with edits; No closes it.
// Children added and removed through the children view change a list the dialog shares with the
// stored descriptors, and a skin renamed for every control that uses it renames the stored ones
// too: they count as edits all the same.
TEST_F(ControlEditorPagesTest, EveryKindOfEditMarksTheDialogUnsavedAndItsCloseAsks)
{
    const std::wstring children = std::wstring(kClassPage) + L"panelViewChildren/";
    // The children list of the class page is where the removal and rename cases select their first
    // row.
    const auto childrenList = [children](const LControlSkinEditorDlg& dialog)
    {
        return Child<NV::LMultiColumnListBox>(dialog, children + L"childViewMultiColumnListBox");
    };
    struct Case
    {
        const char* what;
        std::function<void(LControlSkinEditorDlg&)> edit;
    };
    // Each case makes one kind of edit on the panelTop dialog. The loop below then checks the
    // unsaved mark and the question asked at close.
    const Case cases[] = {
        {"layout",
         [](LControlSkinEditorDlg& dialog)
         {
             AddPixels(dialog, L"xPosition", 10);
         }},
        {"strings",
         [](LControlSkinEditorDlg& dialog)
         {
             NV::NamedStringMap entry;
             entry.texts[9] = L"Added";
             dialog.GetWorkingStringTable()->SetEntry(L"ADDED", entry);
             Child<NV::LControlEditStringPropertyPanel>(dialog, kClassPage + std::wstring(L"strings"))
                 ->PostValueChange();
         }},
        {"create parameters",
         [](LControlSkinEditorDlg& dialog)
         {
             // The parameter goes into the working table in place and is reported through the
             // strings panel's PostValueChange, which re-skins the control.
             dialog.GetWorkingCreateParams()->SetParam(String(L"COUNT"), String(L"2"),
                                                       NV::LCreateParamTable::kInteger);
             Child<NV::LControlEditStringPropertyPanel>(dialog, kClassPage + std::wstring(L"strings"))
                 ->PostValueChange();
         }},
        {"a child added",
         [&](LControlSkinEditorDlg& dialog)
         {
             harness->app->modalScript.push_back(
                 [](NV::LRootWindow& window)
                 {
                     EntryDialogTesting::SizeToSkin(window);
                     EditorTesting::Type(L"textBoxControlName", L"buttonAdded")(window);
                     EditorTesting::Click(L"buttonOK")(window);
                 });
             EditorTesting::Click(children + L"buttonAddChild")(WindowOfDialog(dialog));
             EXPECT_TRUE(harness->app->modalScript.empty()) << "the add dialog ran";
         }},
        {"a child removed",
         [&](LControlSkinEditorDlg& dialog)
         {
             // The arguments select the first row, and Yes is queued for the removal's
             // confirmation box.
             ASSERT_EQ(childrenList(dialog)->SetSelection(0, -1, true), S_OK);
             harness->boxAnswers.push_back(Platform::IDYES);
             EditorTesting::Click(children + L"buttonRemoveChild")(WindowOfDialog(dialog));
         }},
        {"a child renamed",
         [&](LControlSkinEditorDlg& dialog)
         {
             ASSERT_EQ(childrenList(dialog)->SetSelection(0, -1, true), S_OK);
             harness->app->modalScript.push_back(
                 [](NV::LRootWindow& window)
                 {
                     EntryDialogTesting::SizeToSkin(window);
                     EditorTesting::Type(L"textBoxControlName", L"renamed")(window);
                     EditorTesting::Click(L"buttonOK")(window);
                 });
             EditorTesting::Click(children + L"buttonEditChild")(WindowOfDialog(dialog));
             EXPECT_TRUE(harness->app->modalScript.empty()) << "the edit dialog ran";
         }},
        {"a look",
         [](LControlSkinEditorDlg& dialog)
         {
             // The right offset of the selected look's client area, typed into its look panel.
             const RCPtr<NV::LNumericUpDown> offset = Child<NV::LNumericUpDown>(
                 dialog, kLookListPage + std::wstring(L"tabControl/pageHolder/originalLook/"
                                                      L"panelClientAreaDefinition/panelClientPosition/"
                                                      L"panelEditPosition/numericUpDownClientOffsetRight"));
             ASSERT_TRUE(offset);
             // The right offset is lowered by 3. The check expecting -3 implies it started at 0.
             offset->SetValue(offset->ValueToNormalized(offset->NormalizedToValue(offset->GetValue()) - 3));
             const NV::LLookDescriptor* look =
                 dialog.GetEditedCopy()->GetSkin()->GetLookList()->GetAt(0)->Get();
             ASSERT_TRUE(look && look->GetBase() && look->GetBase()->GetClientPart());
             EXPECT_EQ(look->GetBase()->GetClientPart()->GetPlacement().right, -3) << "the edit was made";
         }},
        {"a skin renamed",
         [&](LControlSkinEditorDlg& dialog)
         {
             // The skin is renamed with the rename dialog's default action, so no action button is
             // clicked.
             RenameSkin(dialog, L"Sample.Renamed", nullptr);
         }},
        {"a skin branched",
         [&](LControlSkinEditorDlg& dialog)
         {
             RenameSkin(dialog, L"Sample.Branch", NV::LRenameSkinDlg::kBranchButtonName);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const RCPtr<LControlSkinEditorDlg> top = OpenTop(L"mainControl");
        ASSERT_TRUE(top);
        const RCPtr<LControlSkinEditorDlg> dialog = top->OpenChildByName(L"panelTop");
        ASSERT_TRUE(dialog);
        // Answers left over from an earlier case are cleared. Otherwise a stray answer could be
        // consumed by the wrong box.
        harness->boxAnswers.clear();
        EntryDialogTesting::ShowAtSkinSize(*harness, *dialog);
        // The child count before the edit lets the add and remove cases prove their edit happened.
        const std::uint32_t childCount = dialog->GetChildNames().GetCount();
        ASSERT_FALSE(dialog->HasEdits());
        c.edit(*dialog);
        // The idle pass delivers any updates the edit queued before the unsaved mark is read.
        harness->app->OnIdle(true);
        EXPECT_TRUE(dialog->HasEdits());
        EXPECT_EQ(Narrow(dialog->GetText()).substr(0, 2), "(*") << Narrow(dialog->GetText());
        if (std::string(c.what) == "a child added" || std::string(c.what) == "a child removed")
        {
            EXPECT_NE(dialog->GetChildNames().GetCount(), childCount) << "the edit was made";
        }
        const std::size_t asked = harness->boxes.size();
        // No answers the save question. Closing panelTop and then top should raise exactly one box
        // in total, since the last dialog to close asks for those closed with edits.
        harness->boxAnswers = {Platform::IDNO};
        ASSERT_TRUE(CloseBox(dialog));
        ASSERT_TRUE(CloseBox(top));
        EXPECT_EQ(harness->boxes.size(), asked + 1) << "the close asked";
    }
}

// A layout without the pages, its tab control a plain panel: the dialog opens, loads and re-skins
// with what it found.
TEST(ControlEditorPagesMissingTest, ADialogWithoutItsPagesLoadsAndReskinsWithWhatItFound)
{
    namespace Json = ControlTesting::Json;
    // The application text places the dialog as dialogControlEditor, sized 300 by 200 in the
    // Framework.Skinning group.
    nlohmann::json descriptor = nlohmann::json::parse(EditorBaseTesting::ApplicationText(
        R"(, {"name": "Framework.Skinning", "subControls": [{"name": "dialogControlEditor",
            "class": "Framework.Skinning.ControlEditorDialog", "skin": "Plain", "layout": )" +
        Json::Layout(0, 0, 300, 200) + "}]}"));
    // The dialog class's only sub-control is a Framework.Panel named tabControl. The dialog
    // therefore finds no tab control and none of its pages.
    descriptor["controls"].push_back(nlohmann::json::parse(
        R"({"class": "Framework.Skinning.ControlEditorDialog", "skin": "Plain", "lookList": ["Solid"],
            "subControls": [{"name": "tabControl", "class": "Framework.Panel", "skin": "Plain", "layout": )" +
        Json::Layout(0, 0, 100, 100) + "}]}"));
    {
        // The harness is scoped to this block so its windows are gone before the final AnyOpen
        // check.
        EditorTesting::LEditorHarness harness(descriptor.dump(), &RegisterEditorAndStandIns);
        const RCPtr<LControlDescriptor> stored =
            *(*NV::GetApplicationDescriptor()->GetSkins().GetAt(0))->GetControls().GetAt(0);
        NV::StringArrayT<wchar_t, char> path;
        path.Append(String(L"Main"));
        const RCPtr<LControlSkinEditorDlg> dialog = LControlSkinEditorDlg::OpenForControlPath(stored, path);
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(dialog->GetTabControl()) << "of another class";
        ASSERT_TRUE(dialog->GetEditedCopy());
        EXPECT_FALSE(dialog->IsLoading());
        // The stored layout is made its own and docked on x. A requested re-skin should replace it
        // with the edited copy's layout, which is undocked.
        stored->TakeOwnLayoutCopy();
        stored->GetLayout()->dockedX = true;
        EXPECT_EQ(dialog->RequestReskin(true), S_OK);
        EXPECT_FALSE(stored->GetLayout()->dockedX) << "the stored descriptor took the copy's layout";
        harness.app->OnIdle(true);
        // The dialog is ended as its close box does, and the idle pass after it lets the window go
        // before the block ends.
        ASSERT_TRUE(dialog->EndDialog(2));
        harness.app->OnIdle(true);
    }
    EXPECT_FALSE(LControlSkinEditorDlg::AnyOpen());
}
} // namespace ControlEditorPagesTesting

// The application editor's children panel as the editor skin builds it, over the sample
// application's skin root, in the editor opened by its request: the rows of the shown skin, an
// empty skin, remove and edit acting on the later of two controls of one name, an edit that
// changes nothing leaving the working copy as it was and telling the editor once, adding with
// and without a skin chosen in the child control dialog, and the right click that opens the
// context menu the panel's strings give.
#include "SkinEditor/LAppChildrenPanel.h"
#include "Controls/LPopupMenu.h"
#include "Notification/LNotificationCenter.h"
#include "Notification/LNotificationCenterManager.h"
#include "Notification/NotificationNames.h"
#include "SkinEditor/LAddEditControlDlg.h"
#include "SkinEditor/LAppSkinEditorDlg.h"
#include "SkinEditor/LControlSkinEditorDlg.h"
#include "SkinEditor/SkinEditorClasses.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "System/KeyCode.h"
#include "System/LKeyParam.h"
#include "tests/support/LEditorHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace AppChildrenPanelTesting
{
namespace fs = std::filesystem;
using NV::ControlRCPtr;
using NV::LAppChildrenPanel;
using NV::LAppSkinEditorDlg;
using NV::LControlDescriptor;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;
using Rows = std::vector<std::pair<std::wstring, std::wstring>>;

// The application editor's panels that are not built yet stand in as plain panels.
void RegisterEditorAndStandIns(NV::LControlFactory& factory)
{
    EXPECT_EQ(NV::RegisterSkinEditorClasses(factory), S_OK);
    // The result is cast away because a refused registration is expected wherever the editor
    // already owns the name.
    for (const wchar_t* name :
         {L"Framework.DiaplogAppSkinEditor.SkinsPanel", L"Framework.ControlEditorDialog.StringEditPanel"})
        // A stand-in only where the editor registered no class of that name: the editor's wins.
        static_cast<void>(factory.RegisterControlClass(name, &NV::CreateControl<NV::LPanel>));
}

void FillSampleWithEditorSkin(const fs::path& root)
{
    // overwrite_existing lets the second copy replace files the first copy wrote instead of
    // failing on them.
    const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(SKIN_EDITOR_SAMPLE_DIR, root, options);
    // The editor skin is copied last, so a file present in both trees ends up as the editor skin's
    // version.
    fs::copy(EDITOR_SKIN_DIR, root, options);
}

// The editor opened on the sample's first skin, its window at the skin's size and active.
struct ChildrenPanelFixture
{
    ChildrenPanelFixture()
    {
        // The request is only queued on the application's center. The idle pass below delivers it,
        // and that delivery is what opens the editor.
        NV::QueueOnCenter(NV::GetNotificationDistributor(), NV::LFrameworkApp::kOpenAppEditorRequest);
        harness.app->OnIdle(true);
        // The editor is read back through its slot, since the request gives no handle to what it
        // opened.
        editor = LAppSkinEditorDlg::GetOpenEditor();
        // Without an editor or panel the fixture stops here with the pointers still null, so each
        // test's ASSERT_TRUE(f.panel) fails instead of the setup dereferencing null.
        if (!editor || !editor->GetChildrenPanel())
            return;
        panel = editor->GetChildrenPanel();
        window = NV::DynamicCast<NV::LRootWindow>(editor->GetTopRootWindowRef());
        // This is the fake OS record of the editor's window. Marking it active and sized lets
        // pointer and key events reach it and gives the layout room; OnWindowResized then lays the
        // controls out at 1100 by 720.
        EditorTesting::LEditorTestApplication::Window* record = harness.app->Find(window);
        record->os->active = true;
        record->os->clientSize = {1100, 720};
        window->OnWindowResized(1100, 720);
        // This is the skin object the working copy holds at the shown index, not a copy, so
        // SkinRows and Control see every change the panel makes to it.
        skin = *editor->GetWorkingCopy()->GetSkins().GetAt(
            static_cast<std::uint32_t>(editor->GetShownSkinIndex()));
        // The probe is made last, so value changes posted while the editor opened are not counted;
        // Posts counts only what the panel posts from here on.
        probe = harness.Probe(ControlRCPtr(panel), {NV::NID_VALUE_CHANGE});
    }
    ~ChildrenPanelFixture()
    {
        // Drops the probe, panel and editor before the window and skin, which the members' reverse
        // destruction order would release first, and all of them before the harness goes.
        probe = nullptr;
        panel = nullptr;
        editor = nullptr;
    }

    Rows ListRows() const
    {
        Rows rows;
        // Column 0 holds the class and column 1 the name, the same pair order SkinRows builds, so
        // the two lists compare directly.
        for (std::int32_t row = 0; row < panel->GetList()->GetItemCount(); ++row)
            rows.emplace_back(panel->GetList()->GetCellText(0, static_cast<std::uint32_t>(row)).GetBuffer(),
                              panel->GetList()->GetCellText(1, static_cast<std::uint32_t>(row)).GetBuffer());
        return rows;
    }
    Rows SkinRows() const
    {
        Rows rows;
        // Rows are read from the skin's control list in its own order, so they show what the
        // descriptor holds whatever the list displays.
        for (std::uint32_t i = 0; i < skin->GetControls().GetCount(); ++i)
        {
            const LControlDescriptor& control = **skin->GetControls().GetAt(i);
            rows.emplace_back(control.GetClassName().GetBuffer(), control.GetName().GetBuffer());
        }
        return rows;
    }
    std::vector<std::uint32_t> Selected() const { return panel->GetList()->GetSelectedRows(); }
    // Returns a reference into the skin's list, valid only until the list changes. Tests copy it
    // into an RCPtr to keep the control and compare identities after an edit.
    const RCPtr<LControlDescriptor>& Control(std::uint32_t index) const
    {
        return *skin->GetControls().GetAt(index);
    }
    // The count is cumulative since the fixture was built: after two adds it reads 2.
    std::size_t Posts() const { return probe->Count(NV::NID_VALUE_CHANGE); }
    // A right click in the middle of the row's name cell, as the pointer gives it.
    void RightClickRow(std::uint32_t index)
    {
        NV::LRootWindow& window = *this->window;
        // Flushes pending placement so the row origin and rect read below are the laid-out ones.
        window.ProcessPlacementQueue(0x7FFFFFFF);
        // Column 1 is the name column, so the click lands on the row's name cell.
        const ControlRCPtr row = ControlRCPtr(panel->GetList()->GetColumnListBox(1)->GetItemControl(index));
        // An ASSERT in a void helper only returns from the helper; the test then goes on with the
        // row unclicked.
        ASSERT_TRUE(row);
        const NV::PointT<double> origin = row->GetOriginInRoot();
        // Coordinates are truncated to whole pixels: a row at origin (300.6, 150.2) that is 20
        // high gives the point (320, 160).
        const NV::PointT<std::int32_t> point{static_cast<std::int32_t>(origin.x + 20),
                                             static_cast<std::int32_t>(origin.y + row->GetRect().height / 2)};
        // The fake OS reports the pointer and held buttons from these fields, so they are set to
        // agree with each event before it is dispatched.
        auto* os = dynamic_cast<ControlTesting::FakeOSWindow*>(window.GetOSServices());
        os->pointer = point;
        // A move comes first so the row under the pointer is the hovered one when the press
        // arrives.
        window.DispatchMouseMove(point, 0, 0);
        os->buttons = NV::LMouseButtonParam::kRight;
        window.DispatchMouseEvent(NV::LRootWindowBase::kPress, NV::LMouseButtonParam::kRight, 0, point, 0);
        // Buttons are cleared before the release, as the OS reports them once the button is up.
        os->buttons = 0;
        window.DispatchMouseEvent(NV::LRootWindowBase::kRelease, NV::LMouseButtonParam::kRight, 0, point, 0);
    }

    // A second top-level "mainControl", of another class and skin, after the sample's two.
    void AddSecondMainControl()
    {
        // The control is created with the shown skin as its owner, so it counts as one of that
        // skin's top-level controls.
        const RCPtr<LControlDescriptor> control = LControlDescriptor::Create(
            L"Framework.Button", L"mainControl", NV::ConstRCPtr<NV::LAppSkin>(skin));
        control->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
        // Its skin is a Framework.Button skin named Sample.Stored, so an edit that lands on this
        // control shows in its class and skin identifier.
        control->SetSkin(
            LAppChildrenPanel::MakeControlSkin(L"Framework.Button", L"mainControl", L"Sample.Stored"));
        // Appended after the sample's two controls, it sits at index 2 while row 0 still holds the
        // first mainControl.
        skin->GetControls().Append(control);
        // The list is refilled so its rows match the skin's three controls before a test clicks
        // anything.
        ASSERT_EQ(panel->FillList(skin), S_OK);
    }
    void Click(const wchar_t* button) const
    {
        // Paths are relative to the panel's control named panelAppChildren. Click builds a step
        // that is then run on the editor's window.
        EditorTesting::Click(std::wstring(L"panelAppChildren/") + button)(*window);
    }
    // The dialog's step of the modal run: `act` on the dialog (found as the window's root), then OK.
    void OnDialog(std::function<void(NV::LAddEditControlDlg&, NV::LRootWindow&)> act)
    {
        // Each modal run takes the next queued step. Tests check afterwards that the queue is
        // empty to know the dialog ran.
        harness.app->modalScript.push_back(
            [this, act](NV::LRootWindow& dialogWindow)
            {
                // The dialog is the modal window's root control. A wrong type fails the assertion
                // and ends this step without pressing OK.
                auto* dialog = dynamic_cast<NV::LAddEditControlDlg*>(dialogWindow.GetRootControl().Get());
                ASSERT_NE(dialog, nullptr);
                // The window at the dialog's size, so that its buttons are where the user clicks.
                const RCPtr<NV::LLayoutDescriptor> layout = dialog->GetDescriptor()->GetLayout();
                // The layout's absolute sizes give the dialog's own width and height, which the
                // fake window and its layout are then set to.
                const auto width = static_cast<std::int32_t>(layout->xSize.absOffset);
                const auto height = static_cast<std::int32_t>(layout->ySize.absOffset);
                harness.app->Find(RCPtr<NV::LRootWindow>(&dialogWindow))->os->clientSize = {width, height};
                dialogWindow.OnWindowResized(width, height);
                act(*dialog, dialogWindow);
                // OK is pressed after every step, so each scripted dialog ends confirmed and its
                // edit is applied.
                EditorTesting::Click(L"buttonOK")(dialogWindow);
            });
    }

    // The harness is declared first, so it is built before the constructor body runs and destroyed
    // after every other member.
    EditorTesting::LEditorHarness harness{&FillSampleWithEditorSkin, &RegisterEditorAndStandIns};
    RCPtr<LAppSkinEditorDlg> editor;
    RCPtr<LAppChildrenPanel> panel;
    RCPtr<NV::LRootWindow> window;
    RCPtr<NV::LAppSkin> skin;
    RCPtr<EditorTesting::LPostProbe> probe;
};

// Types the text into the field of the dialog at the path, emptied first.
void Retype(NV::LRootWindow& dialogWindow, NV::LControl& dialog, const wchar_t* path, const wchar_t* text)
{
    const RCPtr<NV::LTextBox> box =
        NV::DynamicCast<NV::LTextBox>(NV::EditorControl::FindOnPath(dialog, path));
    ASSERT_TRUE(box);
    // The box is emptied directly first because typing only inserts, so the field ends up holding
    // exactly the typed text.
    box->SetText(String());
    // The text is typed through the window so the box gets the keys as user input and reacts as it
    // would to typing.
    EditorTesting::Type(path, text)(dialogWindow);
}

TEST(LAppChildrenPanelTest, TheShownSkinsControlsAreListedAndAnEmptySkinDisablesEditAndRemove)
{
    ChildrenPanelFixture f;
    // This is an ASSERT so that a missing part stops the test before it is dereferenced.
    ASSERT_TRUE(f.panel && f.panel->GetList() && f.panel->GetAddButton() && f.panel->GetEditButton() &&
                f.panel->GetRemoveButton());
    // Compared by pointer: the panel works on the working copy's skin itself.
    EXPECT_EQ(f.panel->GetSkin().Get(), f.skin.Get()) << "the working copy's skin itself";
    EXPECT_EQ(f.ListRows(),
              (Rows{{L"Framework.Panel", L"mainControl"}, {L"Framework.PopupMenu", L"contextMenu"}}));
    // Filling the list selects the first row, which is what enables Edit and Remove here.
    EXPECT_EQ(f.Selected(), (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(f.panel->GetEditButton()->IsEnabledInHierarchy(false));
    EXPECT_TRUE(f.panel->GetRemoveButton()->IsEnabledInHierarchy(false));
    EXPECT_EQ(f.panel->GetList()->GetHeader(0)->GetText(), String(L"Control Class"));
    EXPECT_EQ(f.panel->GetList()->GetHeader(1)->GetText(), String(L"Control Name"));

    // A null skin is refused with E_INVALIDARG, and the panel keeps the skin and rows it had.
    EXPECT_EQ(f.panel->FillList(RCPtr<NV::LAppSkin>()), E_INVALIDARG);
    EXPECT_EQ(f.panel->GetSkin().Get(), f.skin.Get());
    EXPECT_EQ(f.ListRows().size(), 2u);

    // A skin with no controls, for the case where the list ends up empty.
    const RCPtr<NV::LAppSkin> empty =
        NV::LAppSkin::Create(NV::AppSkinName(L"Empty"), nullptr, nullptr, NV::LAppSkin::Controls());
    ASSERT_EQ(f.panel->FillList(empty), S_OK);
    EXPECT_TRUE(f.ListRows().empty());
    EXPECT_FALSE(f.panel->GetEditButton()->IsEnabledInHierarchy(false));
    EXPECT_FALSE(f.panel->GetRemoveButton()->IsEnabledInHierarchy(false));
    EXPECT_TRUE(f.panel->GetAddButton()->IsEnabledInHierarchy(false));
    // Clicks on the disabled buttons must do nothing: no message box is shown and no value change
    // is posted.
    f.Click(L"buttonEditChild");
    f.Click(L"buttonRemoveChild");
    EXPECT_TRUE(f.harness.boxes.empty());
    EXPECT_EQ(f.Posts(), 0u);
}

TEST(LAppChildrenPanelTest, RemoveAsksAndTakesTheLaterOfTwoControlsOfOneName)
{
    ChildrenPanelFixture f;
    ASSERT_TRUE(f.panel);
    f.AddSecondMainControl();
    // Kept to prove by identity which of the two mainControl descriptors survives.
    const RCPtr<LControlDescriptor> first = f.Control(0);

    // Queued answers are taken in order by the message boxes that the harness records in boxes.
    f.harness.boxAnswers.push_back(NV::Platform::IDNO);
    f.Click(L"buttonRemoveChild");
    ASSERT_EQ(f.harness.boxes.size(), 1u);
    EXPECT_EQ(f.harness.boxes[0].text, L"Are you sure you want to remove Control: mainControl");
    EXPECT_EQ(f.harness.boxes[0].caption, L"Remove Control");
    EXPECT_EQ(f.harness.boxes[0].style, 4u);
    // Counted from the skin, not the list, so the check reads what the descriptor holds.
    EXPECT_EQ(f.SkinRows().size(), 3u) << "No keeps it";
    EXPECT_EQ(f.Posts(), 0u);

    f.harness.boxAnswers.push_back(NV::Platform::IDYES);
    // Row 0, the first mainControl, is selected, but the removal takes the control of that name at
    // index 2.
    f.Click(L"buttonRemoveChild");
    EXPECT_EQ(f.SkinRows(),
              (Rows{{L"Framework.Panel", L"mainControl"}, {L"Framework.PopupMenu", L"contextMenu"}}));
    EXPECT_EQ(f.Control(0).Get(), first.Get()) << "the later one went";
    EXPECT_EQ(f.ListRows(), f.SkinRows());
    EXPECT_EQ(f.Selected(), (std::vector<std::uint32_t>{0}));
    // There is one post for the removal; the earlier No posted nothing.
    EXPECT_EQ(f.Posts(), 1u);
    // The factory now holds the working copy itself, so the edit reached the running application.
    EXPECT_EQ(f.harness.factory->GetApplicationDescriptor().Get(), f.editor->GetWorkingCopy().Get())
        << "the editor installed the edit";
    // Removing the added control leaves the working copy equal in content to the snapshot taken
    // when the editor opened.
    EXPECT_FALSE(f.editor->IsChanged()) << "the sample's own two controls, as the editor found them";
}

TEST(LAppChildrenPanelTest, AnEditThatChangesNothingLeavesTheWorkingCopyAsItWasAndTellsTheEditorOnce)
{
    ChildrenPanelFixture f;
    ASSERT_TRUE(f.panel);
    // Kept to check that the edit keeps the same descriptor object in its place.
    const RCPtr<LControlDescriptor> main = f.Control(0);
    f.OnDialog(
        [](NV::LAddEditControlDlg& dialog, NV::LRootWindow&)
        {
            // The dialog's title tells an edit from an add.
            EXPECT_EQ(dialog.GetText(), String(L"Edit Child Control"));
            EXPECT_EQ(dialog.GetClassCombo()->GetText(), String(L"Framework.Panel"));
            EXPECT_EQ(dialog.GetNameBox()->GetText(), String(L"mainControl"));
            String skin;
            dialog.GetSkinName(skin);
            EXPECT_EQ(skin, String(L"Sample.Main")) << "the control's skin preselected";
            // The skin's two top-level controls are passed to the dialog as siblings.
            EXPECT_EQ(dialog.GetSiblingNames().GetCount(), 2u);
        });
    // The click runs the dialog modally, which consumes the step queued by OnDialog.
    f.Click(L"buttonEditChild");
    EXPECT_TRUE(f.harness.app->modalScript.empty()) << "the dialog ran";
    // The panel posts a value change even though nothing changed.
    EXPECT_EQ(f.Posts(), 1u);
    EXPECT_EQ(f.Control(0).Get(), main.Get()) << "edited in its place";
    EXPECT_EQ(f.SkinRows(),
              (Rows{{L"Framework.Panel", L"mainControl"}, {L"Framework.PopupMenu", L"contextMenu"}}));
    EXPECT_FALSE(f.editor->IsChanged()) << "equal to the snapshot";
    EXPECT_EQ(f.Selected(), (std::vector<std::uint32_t>{0}));
}

TEST(LAppChildrenPanelTest, EditActsOnTheLaterOfTwoControlsOfOneName)
{
    ChildrenPanelFixture f;
    ASSERT_TRUE(f.panel);
    f.AddSecondMainControl();
    const RCPtr<LControlDescriptor> first = f.Control(0);
    // The later mainControl, which is a Framework.Button with skin Sample.Stored before the edit.
    const RCPtr<LControlDescriptor> later = f.Control(2);
    // Row 0 is selected: the dialog shows its class and skin, and the change lands on the later
    // control of the name.
    f.OnDialog(
        [](NV::LAddEditControlDlg& dialog, NV::LRootWindow& dialogWindow)
        {
            String skin;
            dialog.GetSkinName(skin);
            EXPECT_EQ(skin, String(L"Sample.Main"));
            // Only the name changes, so the class and skin stay as the dialog showed them for row
            // 0's control.
            Retype(dialogWindow, dialog, NV::LAddEditControlDlg::kNameBoxName, L"renamed");
        });
    f.Click(L"buttonEditChild");
    // The later control takes row 0's class, Framework.Panel, with the new name, while the first
    // control keeps its own.
    EXPECT_EQ(f.SkinRows(), (Rows{{L"Framework.Panel", L"mainControl"},
                                  {L"Framework.PopupMenu", L"contextMenu"},
                                  {L"Framework.Panel", L"renamed"}}));
    EXPECT_EQ(f.Control(0).Get(), first.Get());
    EXPECT_EQ(f.Control(2).Get(), later.Get());
    ASSERT_TRUE(later->GetSkin());
    // The identifier reads class:skin, so the later control now carries the first control's class
    // and skin instead of its own Framework.Button:Sample.Stored.
    EXPECT_EQ(later->GetSkin()->GetSkinIdentifier()->ToString(), String(L"Framework.Panel:Sample.Main"));
    EXPECT_EQ(f.Posts(), 1u);
    EXPECT_EQ(f.ListRows(), f.SkinRows());
    // The selection stays on row 0 after the edit.
    EXPECT_EQ(f.Selected(), (std::vector<std::uint32_t>{0}));
}

TEST(LAppChildrenPanelTest, AddingGivesANewSkinOfTheClassWhenNoneIsChosenElseACopyOfTheChosenOne)
{
    ChildrenPanelFixture f;
    ASSERT_TRUE(f.panel);
    f.OnDialog(
        [](NV::LAddEditControlDlg& dialog, NV::LRootWindow& dialogWindow)
        {
            EXPECT_EQ(dialog.GetText(), String(L"Add Child Control"));
            // The class is typed into the text box inside the class combo.
            Retype(dialogWindow, dialog, L"comboTextBoxControlClassName/textBox", L"Sample.NewControl");
            dialogWindow.DeliverKey(NV::LKeyParam::Create(NV::KeyCode(0x0D, 0), true));
            Retype(dialogWindow, dialog, NV::LAddEditControlDlg::kNameBoxName, L"added");
        });
    // The new control is added at the end of the skin's controls, at index 2.
    f.Click(L"buttonAddChild");
    ASSERT_EQ(f.SkinRows().size(), 3u);
    const RCPtr<LControlDescriptor> added = f.Control(2);
    EXPECT_EQ(f.SkinRows()[2], (std::pair<std::wstring, std::wstring>{L"Sample.NewControl", L"added"}));
    ASSERT_TRUE(added->GetSkin() && added->GetSkin()->GetLookList());
    // With no skin chosen, the new skin belongs to the typed class and is named class:name, here
    // Sample.NewControl:added.
    EXPECT_EQ(added->GetSkin()->GetSkinIdentifier()->GetOwnerName(), String(L"Sample.NewControl"));
    EXPECT_EQ(added->GetSkin()->GetSkinName(), String(L"Sample.NewControl:added"));
    ASSERT_EQ(added->GetSkin()->GetLookList()->GetCount(), 1u);
    NV::LLookDescriptorBase::Names looks;
    // The named look names are read in order to check which one the new skin starts from.
    NV::LLookDescriptorBase::GetNamedLookNames(looks, false);
    ASSERT_GT(looks.GetCount(), 0u);
    const RCPtr<NV::LLookDescriptor>& look = *added->GetSkin()->GetLookList()->GetAt(0);
    ASSERT_TRUE(look && look->GetBase());
    EXPECT_EQ(look->GetBase()->GetName(), *looks.GetAt(0)) << "the first named look";
    ASSERT_TRUE(added->GetLayout());
    // The layout is compared by value against a default-constructed one.
    EXPECT_TRUE(*added->GetLayout() == NV::LLayoutDescriptor()) << "a default layout";
    EXPECT_TRUE(added->IsTopLevel());
    EXPECT_EQ(added->FindOwningAppSkin().Get(), f.skin.Get());
    // There is one post for the add, and the selection stays on row 0 rather than moving to the
    // new row.
    EXPECT_EQ(f.Posts(), 1u);
    EXPECT_EQ(f.Selected(), (std::vector<std::uint32_t>{0}));

    // A skin chosen: a copy of the class's skin of that name.
    f.OnDialog(
        [](NV::LAddEditControlDlg& dialog, NV::LRootWindow& dialogWindow)
        {
            Retype(dialogWindow, dialog, L"comboTextBoxControlClassName/textBox", L"Framework.Button");
            dialogWindow.DeliverKey(NV::LKeyParam::Create(NV::KeyCode(0x0D, 0), true));
            // This time a skin of the class is chosen, which the first add left unset.
            EXPECT_EQ(dialog.SelectSkin(String(L"Sample.Stored")), S_OK);
            Retype(dialogWindow, dialog, NV::LAddEditControlDlg::kNameBoxName, L"button2");
        });
    f.Click(L"buttonAddChild");
    ASSERT_EQ(f.SkinRows().size(), 4u);
    const RCPtr<LControlDescriptor> button = f.Control(3);
    EXPECT_EQ(f.SkinRows()[3], (std::pair<std::wstring, std::wstring>{L"Framework.Button", L"button2"}));
    ASSERT_TRUE(button->GetSkin());
    EXPECT_EQ(button->GetSkin()->GetSkinIdentifier()->ToString(), String(L"Framework.Button:Sample.Stored"));
    // The skin registered under that identifier is looked up to compare objects.
    const RCPtr<NV::LSkinDescriptor> registered =
        NV::LSkinDescriptor::FindBySkinIdentifier(button->GetSkin()->GetSkinIdentifier());
    // The identifier is the same but the object differs: the control got a copy, so later edits to
    // it leave the registered skin alone.
    EXPECT_NE(button->GetSkin().Get(), registered.Get()) << "a copy of its own";
    // The count is cumulative, one post per add.
    EXPECT_EQ(f.Posts(), 2u);
    EXPECT_EQ(f.ListRows(), f.SkinRows());
}

TEST(LAppChildrenPanelTest, ARightClickSelectsTheRowAndShowsTheContextMenuOfThePanelsStrings)
{
    ChildrenPanelFixture f;
    ASSERT_TRUE(f.panel);
    // Row 1 is not the selected row, so the selection change shows that the right click moved it.
    f.RightClickRow(1);

    EXPECT_EQ(f.Selected(), (std::vector<std::uint32_t>{1}));
    const RCPtr<NV::LPopupMenu> popup =
        NV::DynamicCast<NV::LPopupMenu>(f.panel->FindChildByName(String(L"contextMenu")));
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->IsVisible(false));
    const RCPtr<NV::LMenuDescriptor> menu = popup->GetMenu();
    // Exactly two items are checked for before indexing them.
    ASSERT_TRUE(menu && menu->GetItemCount() == 2u);
    EXPECT_EQ(menu->GetItem(0)->GetCommand(), String(L"NID_MENU_GOTO_CHILD"));
    EXPECT_EQ(menu->GetItem(1)->GetCommand(), String(L"NID_MENU_GOTO_CONTROL"));
}

TEST(LAppChildrenPanelTest, TheContextMenusItemsOpenTheControlsEditDialogAloneOrInAWindowOfItsOwn)
{
    ChildrenPanelFixture f;
    ASSERT_TRUE(f.panel);
    // Right-clicks the row, activates the menu item, then runs an idle pass so the queued command
    // is handled.
    const auto choose = [&](std::uint32_t row, std::uint32_t item)
    {
        f.RightClickRow(row);
        const RCPtr<NV::LPopupMenu> popup =
            NV::DynamicCast<NV::LPopupMenu>(f.panel->FindChildByName(String(L"contextMenu")));
        ASSERT_TRUE(popup && popup->IsVisible(false));
        ASSERT_EQ(popup->ActivateItem(popup->GetMenu()->GetItem(item)), S_OK);
        f.harness.app->OnIdle(true);
    };
    // Scans the open control edit dialogs for one whose edited copy has the name, and returns an
    // empty pointer when none does.
    const auto dialogOf = [](const String& name)
    {
        const auto& open = NV::LControlSkinEditorDlg::GetOpenDialogs();
        for (std::uint32_t i = 0; i < open.GetCount(); ++i)
            if ((*open.GetAt(i))->GetEditedCopy() && (*open.GetAt(i))->GetEditedCopy()->GetName() == name)
                return *open.GetAt(i);
        return RCPtr<NV::LControlSkinEditorDlg>();
    };

    // Windows are counted beforehand, so each check below counts only the windows the menu items
    // opened.
    const std::size_t windows = f.harness.app->windows.size();
    choose(0, 0);
    const RCPtr<NV::LControlSkinEditorDlg> alone = dialogOf(f.Control(0)->GetName());
    ASSERT_TRUE(alone) << "go to child opens the control's edit dialog";
    EXPECT_EQ(f.harness.app->windows.size(), windows + 1) << "the dialog's window and no other";

    // Row 1 with the second item, go to control.
    choose(1, 1);
    const RCPtr<NV::LControlSkinEditorDlg> attached = dialogOf(f.Control(1)->GetName());
    ASSERT_TRUE(attached) << "go to control opens the control's edit dialog";
    EXPECT_TRUE(attached->GetRunningControl()) << "on the control running in a window of its own";
    // Three more windows than before: the first dialog's, then the control's own window and its
    // dialog.
    EXPECT_EQ(f.harness.app->windows.size(), windows + 3) << "the control's window and the dialog's";
    // Closes the dialogs the test opened.
    NV::LControlSkinEditorDlg::CloseAll();
}
} // namespace AppChildrenPanelTesting

// The control edit dialog's look list page over the sample application with a second button on
// the skin of "buttonHello" ("Sample.Push"): the page filled from the edited copy, the selected
// look and its empty entries, another skin of the class, the look list dialog, a look chosen by
// name, renamed looks, the look tabs, text settings copied to every look, and the skin renamed or
// branched for one button or both, through export and reload.
#include "ControlEditorTesting.h"

#include "Controls/LDialog.h"
#include "Renderer/Gdi/LGDIRenderContextInfo.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "SkinEditor/LEditLookListDlg.h"
#include "SkinEditor/LRenameSkinDlg.h"
#include "SkinModel/LAppSkin.h"
#include "SkinStorage/JsonSkinStorageBackend.h"

#include "tests/support/LRecordingRenderer.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace LookListPageTesting
{
using namespace ControlEditorTesting;
using NV::LControlDescriptor;
using NV::LLookDescriptor;
using NV::LLookDescriptorBase;
using LookList = NV::LSkinDescriptor::LookList;

// Name given to the copy of the button that the harness adds; StoredOther and the reload check in
// the branch test look the button up by this name among the main control's children.
constexpr const wchar_t* kOtherButton = L"buttonOther";

// The sample with "buttonOther" on "Sample.Push" in the main panel, below "panelTop", whose
// "buttonHello" has that skin as well; with a second group, "panelBottom" on the skin of
// "panelTop" too.
std::unique_ptr<EditorTesting::LEditorHarness> TwoButtonHarness(bool secondGroup = false)
{
    // The setup function runs against the harness's root folder before the application loads. It
    // copies the sample and then the editor skin over it, and rewrites Application.dsc so that a
    // second button on "Sample.Push" sits in the main panel.
    return std::make_unique<EditorTesting::LEditorHarness>(
        [secondGroup](const fs::path& root)
        {
            // overwrite_existing lets the second copy replace any file the first one wrote at the
            // same path, so where both trees hold a file, the editor skin's version is kept.
            const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
            fs::copy(SKIN_EDITOR_SAMPLE_DIR, root, options);
            fs::copy(EDITOR_SKIN_DIR, root, options);
            const fs::path file = root / "AppSkins" / "Application.dsc";
            // The whole document is parsed at once. nlohmann::json throws on malformed input,
            // which fails the test that builds the harness.
            nlohmann::json document = nlohmann::json::parse(std::ifstream(file));
            // Only entries whose skin is "Sample.Main" are changed. Each matching entry gets its
            // own copied button (and group).
            for (nlohmann::json& control : document["controls"])
            {
                if (control["skin"] != "Sample.Main")
                    continue;
                // The button is copied by value from the second sub-control, before anything is
                // appended. Indexes 0 and 1 therefore still name the original entries, and editing
                // the copy leaves the source entry as it is.
                nlohmann::json button = control["subControls"][1];
                button["name"] = "buttonOther";
                button["skin"] = "Sample.Push";
                // The copy keeps no "storage" key of its own, unlike the entry it was taken from.
                button.erase("storage");
                // Offsets 180 and 240 put the new controls below the existing ones, so they don't
                // overlap "panelTop" in the layout.
                button["layout"]["yPlacement"]["position"]["absOffset"] = 180;
                if (secondGroup)
                {
                    nlohmann::json group = control["subControls"][0];
                    group["name"] = "panelBottom";
                    group["layout"]["yPlacement"]["position"]["absOffset"] = 240;
                    // The group is appended before the button, so with a second group the button
                    // comes last.
                    control["subControls"].push_back(group);
                }
                control["subControls"].push_back(button);
            }
            // The document is written back with an indent of 1. Binary mode keeps the text exactly
            // as dump produced it.
            std::ofstream(file, std::ios::binary) << document.dump(1);
        },
        &RegisterEditorAndStandIns);
}

std::string BaseName(const LLookDescriptor* look)
{
    return look && look->GetBase() ? Narrow(look->GetBase()->GetName()) : std::string("<none>");
}

std::string ItemText(NV::LComboBox& box, std::uint32_t index)
{
    const NV::LComboBox::ItemData& data = box.GetItemData(index);
    return data ? Narrow(data->ToString()) : std::string("<none>");
}

// Every enabled-state expectation on page controls goes through this one check.
bool Enabled(const NV::LControl& control)
{
    return control.IsEnabledInHierarchy(false);
}

// Each call makes a new descriptor over the base look found by name. Tests therefore compare
// bases, parts or names, never these descriptors' own pointers.
RCPtr<LLookDescriptor> Named(const wchar_t* name)
{
    return LLookDescriptor::Create(LLookDescriptorBase::FindByName(name, true));
}

// Each test gets a fresh harness with its own copied files. SetUp opens the application editor,
// then the main control's editor, finds the running root, and opens buttonHello's control dialog.
// All helpers work through that dialog and its edited copy.
class LookListPageTest : public ::testing::Test
{
protected:
    // LookListSecondGroupTest passes true here to add "panelBottom"; every other fixture uses the
    // two-button sample only.
    explicit LookListPageTest(bool secondGroup = false) : harness(TwoButtonHarness(secondGroup)) {}
    void SetUp() override
    {
        // Pending edits are static state shared by the dialogs. Clearing them here and again in
        // TearDown keeps one test's edits out of the next.
        LControlSkinEditorDlg::ClearPendingEdits();
        AppEditorTesting::RequestEditor(*harness);
        editor = NV::LAppSkinEditorDlg::GetOpenEditor();
        ASSERT_TRUE(editor);
        // The main panel runs in a window of its own (beside its dialog); buttonHello's dialog is
        // attached to it.
        ASSERT_TRUE(editor->OpenControlEditor(L"mainControl", true));
        // The loop stops at the first root window whose control is "mainControl"; once running is
        // set, !running ends it.
        for (std::int32_t i = 0; i < harness->app->GetRootWindowCount() && !running; ++i)
        {
            const ControlRCPtr root = harness->app->GetRootWindow(i)->GetRootControl();
            if (root && root->GetName() == String(L"mainControl"))
                running = root;
        }
        ASSERT_TRUE(running);
        // The chained lookup takes for granted that "panelTop" exists; only the button it yields
        // is checked.
        hello = running->FindChildByName(L"panelTop")->FindChildByName(L"buttonHello");
        ASSERT_TRUE(hello);
        // The Page, Looks and Stored helpers all go through this dialog's edited copy, so it must
        // be non-null before any test body runs.
        dialog = LControlSkinEditorDlg::OpenForControl(hello);
        ASSERT_TRUE(dialog && dialog->GetEditedCopy());
    }
    void TearDown() override
    {
        // What the re-skins queued for the other dialogs is delivered, as the next idle pass does.
        if (harness)
            harness->app->OnIdle(true);
        dialog = nullptr;
        editor = nullptr;
        running = nullptr;
        hello = nullptr;
        harness.reset();
        // Checked after the harness is gone: the list of open dialogs must be empty once every
        // window holding one has been destroyed.
        EXPECT_FALSE(LControlSkinEditorDlg::AnyOpen()) << "the list empties when the windows have gone";
        LControlSkinEditorDlg::ClearPendingEdits();
    }

    // Paths are relative to the look list page. A missing control, or one of another type
    // (DynamicCast yields null), records a failure naming the path, and the null is still returned
    // to the caller.
    template <class T>
    RCPtr<T> Page(const wchar_t* path) const
    {
        const RCPtr<T> control = NV::DynamicCast<T>(NV::EditorControl::FindOnPath(
            *dialog, String(LControlSkinEditorDlg::kLookListPagePath) + String(L"/") + String(path)));
        EXPECT_TRUE(control) << Narrow(String(path));
        return control;
    }
    RCPtr<NV::LComboBox> SelectedLook() const
    {
        return Page<NV::LComboBox>(L"panelAddRemoveSelectLook/comboBoxSelectedLook");
    }
    RCPtr<NV::LComboBox> LookName() const
    {
        return Page<NV::LComboBox>(L"panelAddRemoveSelectLook/comboBoxLookName");
    }
    RCPtr<NV::LComboBox> SkinBox() const { return Page<NV::LComboBox>(L"comboTextBoxSkin"); }
    RCPtr<NV::LLookEditPanel> Panel(bool overrides) const
    {
        return Page<NV::LLookEditPanel>(overrides ? L"tabControl/pageHolder/overrideLook"
                                                  : L"tabControl/pageHolder/originalLook");
    }
    // This is the edited copy's list, not the stored one. Look dereferences the element slot, so
    // the index must be below the list's count.
    const RCPtr<LookList>& Looks() const { return dialog->GetEditedCopy()->GetSkin()->GetLookList(); }
    RCPtr<LLookDescriptor> Look(std::uint32_t index) const { return *Looks()->GetAt(index); }

    // The stored descriptors of the two buttons.
    RCPtr<LControlDescriptor> StoredHello() const
    {
        // Maps the edited copy to the descriptor the application skin holds for it, which is where
        // re-skins and exports take their data from.
        return LControlDescriptor::FindCurrentInstance(dialog->GetEditedCopy());
    }
    static RCPtr<LControlDescriptor> StoredOther()
    {
        // Reads application skin 0, then the main control by name, then kOtherButton as a direct
        // child of its skin, where the harness put it. A missing name gives index -1, which the
        // cast turns into a huge index.
        const auto& skin = *NV::GetApplicationDescriptor()->GetSkins().GetAt(0);
        const RCPtr<LControlDescriptor> main =
            *skin->GetControls().GetAt(static_cast<std::uint32_t>(skin->FindControlIndex(L"mainControl")));
        const NV::LSkinDescriptor& mainSkin = *main->GetSkin();
        return *mainSkin.GetChildren()->GetAt(
            static_cast<std::uint32_t>(mainSkin.FindChildIndex(kOtherButton)));
    }
    // The stored descriptor of the sub-control of "panelTop", whichever skin or class that has now.
    static RCPtr<LControlDescriptor> StoredInPanelTop(const wchar_t* name)
    {
        // Unlike StoredOther, this lookup gives an empty pointer when a name is missing instead of
        // indexing with -1.
        const auto child = [](const RCPtr<LControlDescriptor>& parent, const wchar_t* childName)
        {
            const NV::LSkinDescriptor& skin = *parent->GetSkin();
            const std::int32_t index = skin.FindChildIndex(childName);
            return index < 0 ? RCPtr<LControlDescriptor>()
                             : *skin.GetChildren()->GetAt(static_cast<std::uint32_t>(index));
        };
        const auto& appSkin = *NV::GetApplicationDescriptor()->GetSkins().GetAt(0);
        const RCPtr<LControlDescriptor> main = *appSkin->GetControls().GetAt(
            static_cast<std::uint32_t>(appSkin->FindControlIndex(L"mainControl")));
        // The lookup starts from the application descriptor on every call. Calling it again after
        // a rename or branch therefore finds the descriptors of the current skin.
        return child(child(main, L"panelTop"), name);
    }
    // The path of the sub-controls of "panelTop", for their dialogs without a running control.
    static NV::StringArrayT<wchar_t, char> PanelTopPath()
    {
        // Application skin name, then "mainControl", then "panelTop": the container path
        // OpenForControlPath needs for a sub-control that has no running control.
        NV::StringArrayT<wchar_t, char> path;
        path.Append((*NV::GetApplicationDescriptor()->GetSkins().GetAt(0))->GetName().ToString());
        path.Append(String(L"mainControl"));
        path.Append(String(L"panelTop"));
        return path;
    }
    static std::string SkinOf(const RCPtr<LControlDescriptor>& descriptor)
    {
        return descriptor && descriptor->GetSkin() ? Narrow(descriptor->GetSkin()->GetSkinName()) : "<none>";
    }
    static std::string StoredLook(const RCPtr<LControlDescriptor>& descriptor, std::uint32_t index)
    {
        // Reads the stored list directly. GetAt gives the element slot, and Get takes the
        // descriptor out of it for BaseName.
        return BaseName(descriptor->GetSkin()->GetLookList()->GetAt(index)->Get());
    }
    // The look the running button draws at the index.
    std::string RunningLook(std::uint32_t index) const
    {
        const RCPtr<NV::LLook>& look = dialog->GetRunningControl()->GetLook(static_cast<std::int32_t>(index));
        return look ? BaseName(look->GetDescriptor().Get()) : std::string("<none>");
    }

    // The rename dialog's next run: the new name typed, the action chosen (none for a look),
    // ended as OK ends it.
    void QueueRename(const std::wstring& name, std::int32_t action = -1, std::wstring* kind = nullptr)
    {
        harness->app->modalScript.push_back(
            [name, action, kind](NV::LRootWindow& window)
            {
                const RCPtr<NV::LRenameSkinDlg> rename =
                    NV::DynamicCast<NV::LRenameSkinDlg>(window.GetRootControl());
                ASSERT_TRUE(rename);
                // The dialog's kind ("Look" or "Skin" in these tests) is read before anything is
                // typed.
                if (kind != nullptr)
                    *kind = rename->GetKind().GetBuffer();
                EditorTesting::Type(L"textBoxNewSkinName", name)(window);
                // The action is used as an index into this array: 0 checks rename-all, 1 branch, 2
                // branch-and-revert, and exactly that one button is checked.
                static const wchar_t* const kActions[] = {NV::LRenameSkinDlg::kRenameAllButtonName,
                                                          NV::LRenameSkinDlg::kBranchButtonName,
                                                          NV::LRenameSkinDlg::kBranchAndRevertButtonName};
                // The choice of the radio buttons, as the user leaves it.
                for (std::int32_t i = 0; action >= 0 && i < 3; ++i)
                    NV::DynamicCast<NV::LButton>(NV::EditorControl::FindOnPath(*rename, String(kActions[i])))
                        ->SetChecked(i == action);
                // OK refuses an empty name: the dialog is ended as OK would end it.
                rename->EndDialog(1);
            });
    }
    // "Rename Skin..." clicked on the look list page of the given dialog.
    static void ClickRenameSkinOf(const RCPtr<LControlSkinEditorDlg>& editor)
    {
        // Static so it works on any open dialog, such as a panel's. The button found on the path
        // is not checked before the click is posted.
        NV::EditorControl::FindOnPath(*editor, String(LControlSkinEditorDlg::kLookListPagePath) +
                                                   String(L"/buttonRenameSkin"))
            ->PostNotificationNamed(NV::NID_LEFT_CLICK);
    }
    // "Rename Look..." chosen in the look name box's context menu, as the menu delivers it.
    void ChooseRenameLook() const
    {
        // Builds a one-item menu whose command is NID_RENAME_COMPONENT and sends its activation
        // for item 0, as a real menu choice would arrive.
        const auto menu = NV::MakeRC<NV::LMenuDescriptor>();
        menu->InsertNewItem(0, String(L"Rename Look..."), String(NV::NID_RENAME_COMPONENT), true, false);
        const auto param = NV::LMenuActivationParam::Create(menu->GetItem(0), 0);
        const RCPtr<NV::LNotificationReceiver> receiver = LookName()->GetMenuCommandReceiver();
        // The look name box must hand its menu commands to the control dialog. If not, the fatal
        // assertion returns before anything is sent.
        ASSERT_EQ(receiver.Get(), static_cast<NV::LNotificationReceiver*>(dialog.Get()));
        receiver->OnNotification(
            NV::NotificationDistributorRCPtr(),
            NV::LNotification::Create(NV::NID_RENAME_COMPONENT, RCPtr<NV::LRefCountedObject>(param)));
    }
    // The look at the index loaded into the panels, as a user's choice of the entry does it.
    void SelectLookAt(std::int32_t index) const
    {
        // Clearing the selection first makes choosing the already selected index a change as well,
        // so the look is loaded into the panels again.
        SelectedLook()->SetSelectedIndex(-1);
        SelectedLook()->SetSelectedIndex(index);
    }

    // Declared first and reset last in TearDown, so the references below are dropped before the
    // windows they live in.
    std::unique_ptr<EditorTesting::LEditorHarness> harness;
    RCPtr<NV::LAppSkinEditorDlg> editor;
    // The running root control "mainControl", found in SetUp.
    ControlRCPtr running;
    ControlRCPtr hello;
    // buttonHello's control dialog, opened from the running button.
    RCPtr<LControlSkinEditorDlg> dialog;
};

TEST_F(LookListPageTest, FillingShowsTheSkinTheLooksAndKeepsTheSelectedLook)
{
    EXPECT_EQ(Narrow(SkinBox()->GetText()), "Sample.Push");
    // The button class's skins (the editor's own among them).
    EXPECT_GE(SkinBox()->GetListBox()->FindItemByText(String(L"Sample.Stored"), true), 0);
    EXPECT_GE(SkinBox()->GetListBox()->FindItemByText(String(L"Sample.Push"), true), 0);
    EXPECT_LT(Page<NV::LButton>(L"buttonIsExternalFile")->GetValue(), 0.5);
    const RCPtr<NV::LComboBox> suffixes = Page<NV::LComboBox>(L"comboBoxShowActiveSuffixes");
    EXPECT_EQ(Narrow(suffixes->GetText()), "No Active Suffixes");
    EXPECT_FALSE(Enabled(*suffixes));
    // The count label follows the list: 14 here, and 5 after the list is cut down further on.
    EXPECT_EQ(Narrow(Page<NV::LControl>(L"panelAddRemoveSelectLook/labelNumLooks")->GetText()), "14 looks");

    // One entry per look, named by the running button; the first look selected and shown.
    const RCPtr<NV::LComboBox> selected = SelectedLook();
    ASSERT_EQ(selected->GetItemCount(), 14u);
    // Samples the first, a middle and the last entry; each is named by the running button's name
    // for that look index.
    for (std::uint32_t i : {0u, 7u, 13u})
        EXPECT_EQ(ItemText(*selected, i), Narrow(hello->GetLookIndexName(i))) << i;
    EXPECT_EQ(selected->GetSelectedIndex(), 0);
    EXPECT_EQ(Narrow(LookName()->GetText()), "Sample.Button");
    for (std::uint32_t i = 0; i < LookName()->GetItemCount(); ++i)
        EXPECT_NE(ItemText(*LookName(), i).front(), '*');
    // Pointer identity: the base panel works on the very client part of look 0's base, not on a
    // copy of it.
    EXPECT_EQ(Panel(false)->GetWorkingClientPart().Get(), Look(0)->GetBase()->GetClientPart().Get());

    // A reload keeps the selection and loads that look again; one past the list falls back to 0.
    SelectLookAt(8);
    EXPECT_EQ(Narrow(LookName()->GetText()), "Sample.Button.On");
    ASSERT_EQ(dialog->LoadDescriptor(dialog->GetEditedCopy()), S_OK);
    EXPECT_EQ(selected->GetSelectedIndex(), 8);
    EXPECT_EQ(Panel(false)->GetWorkingClientPart().Get(), Look(8)->GetBase()->GetClientPart().Get());
    // The list is cut to 5 while index 8 is selected. Since 8 >= 5, the refill falls back to index
    // 0.
    dialog->GetEditedCopy()->GetSkin()->GetLookList()->SetCount(5);
    EXPECT_EQ(dialog->FillLookListPage(), S_OK);
    EXPECT_EQ(selected->GetSelectedIndex(), 0);
    EXPECT_EQ(selected->GetItemCount(), 5u);
    EXPECT_EQ(Narrow(Page<NV::LControl>(L"panelAddRemoveSelectLook/labelNumLooks")->GetText()), "5 looks");
    EXPECT_FALSE(dialog->IsLoading()) << "the loading flag is put back";
}

TEST_F(LookListPageTest, TheSuffixBoxShowsThePreferredSkinsSuffixes)
{
    // The factory's current skin index is set to 1 before the refill. With it the suffix box is
    // enabled and lists one suffix, "Large".
    harness->factory->SetCurrentSkinIndex(1);
    ASSERT_EQ(dialog->FillLookListPage(), S_OK);
    const RCPtr<NV::LComboBox> suffixes = Page<NV::LComboBox>(L"comboBoxShowActiveSuffixes");
    EXPECT_TRUE(Enabled(*suffixes));
    EXPECT_EQ(Narrow(suffixes->GetText()), "Suffixes: Large");
    ASSERT_EQ(suffixes->GetItemCount(), 1u);
    EXPECT_EQ(ItemText(*suffixes, 0), "Large");
}

TEST_F(LookListPageTest, AnEmptyEntryMovesTheSelectionToTheNearestFilledOneBelowOrToNone)
{
    struct Case
    {
        std::vector<const wchar_t*> looks;
        std::int32_t select;
        std::int32_t expected;
        const char* shown;
    };
    // Traced: in [Button, empty, empty, On], choosing 2 skips the empty 1 and lands on 0. In
    // [Button, On, empty], choosing 2 lands on 1. In [empty, On], choosing 0 finds nothing below,
    // so -1, even though 1 is filled. In an empty list, choosing 0 gives -1.
    const Case cases[] = {
        {{L"Sample.Button", nullptr, nullptr, L"Sample.Button.On"}, 2, 0, "Sample.Button"},
        {{L"Sample.Button", L"Sample.Button.On", nullptr}, 2, 1, "Sample.Button.On"},
        {{nullptr, L"Sample.Button.On"}, 0, -1, nullptr},
        {{}, 0, -1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.looks.size() << " looks, select " << c.select);
        const RCPtr<LookList> looks = LookList::Create();
        for (const wchar_t* name : c.looks)
            looks->Append(name ? Named(name) : RCPtr<LLookDescriptor>());
        // The list is swapped into the edited copy and the page refilled from it, so each case
        // starts with its own entries.
        dialog->GetEditedCopy()->GetSkin()->SetLookList(looks);
        ASSERT_EQ(dialog->FillLookListPage(), S_OK);
        // The panels show nothing until a look is loaded.
        Panel(false)->SetLook(nullptr, false, nullptr);
        SelectLookAt(c.select);
        EXPECT_EQ(SelectedLook()->GetSelectedIndex(), c.expected);
        if (c.shown != nullptr)
            EXPECT_EQ(
                Panel(false)->GetWorkingClientPart().Get(),
                LLookDescriptorBase::FindByName(String(c.shown).GetBuffer(), true)->GetClientPart().Get());
        else
            EXPECT_FALSE(Panel(false)->GetWorkingClientPart()) << "no look loaded";
    }
    // Filling with an empty list selects nothing.
    EXPECT_EQ(dialog->FillLookListPage(), S_OK);
    EXPECT_EQ(SelectedLook()->GetSelectedIndex(), -1);
    EXPECT_FALSE(Panel(false)->GetWorkingClientPart());
}

TEST_F(LookListPageTest, AnotherSkinOfTheClassCarriesTheLookPartsAndReskinsWithReload)
{
    // Look parts of this button at two indexes.
    const NV::ConstRCPtr<NV::LDockedPart> face = Named(L"Sample.Button.On")->GetBase()->GetClientPart();
    // Overrides at the fourth and the last index, so the test can show that the new skin carries
    // parts at their own indexes and leaves the others bare.
    Look(3)->SetOverrides(face, nullptr, nullptr);
    Look(12)->SetOverrides(face, nullptr, nullptr);

    // Choosing the skin in the box is the whole action. The expectations below show it re-skins,
    // stores and reloads without any further call.
    SkinBox()->SetSelectedIndex(SkinBox()->GetListBox()->FindItemByText(String(L"Sample.Stored"), true));
    EXPECT_EQ(SkinOf(dialog->GetEditedCopy()), "Sample.Stored");
    ASSERT_EQ(Looks()->GetCount(), 14u);
    EXPECT_EQ(Look(3)->GetClientPartOverride().Get(), face.Get());
    EXPECT_EQ(Look(12)->GetClientPartOverride().Get(), face.Get());
    // Index 4 had no override before, and the new skin gives it none.
    EXPECT_FALSE(Look(4)->GetClientPartOverride());
    // Stored and reloaded: the page shows the stored skin, kept in a file of its own.
    EXPECT_EQ(SkinOf(StoredHello()), "Sample.Stored");
    EXPECT_EQ((*StoredHello()->GetSkin()->GetLookList()->GetAt(3))->GetClientPartOverride().Get(),
              face.Get());
    EXPECT_EQ(Narrow(SkinBox()->GetText()), "Sample.Stored");
    // A value of 0.5 or more reads as checked: the stored skin is kept in a file of its own,
    // unlike "Sample.Push" before.
    EXPECT_GE(Page<NV::LButton>(L"buttonIsExternalFile")->GetValue(), 0.5);
    EXPECT_EQ(SelectedLook()->GetSelectedIndex(), 0);
    EXPECT_EQ(SkinOf(StoredOther()), "Sample.Push") << "the other button keeps its skin";
}

TEST_F(LookListPageTest, TheLookListDialogReplacesTheListKeepingTheSelectionInIt)
{
    // Selects the last of 14 looks, so the removal makes that index fall off the end of the list.
    SelectLookAt(13);
    std::wstring caption;
    harness->app->modalScript.push_back(
        [&caption](NV::LRootWindow& window)
        {
            const RCPtr<NV::LEditLookListDlg> lookList =
                NV::DynamicCast<NV::LEditLookListDlg>(window.GetRootControl());
            ASSERT_TRUE(lookList);
            caption = lookList->GetText().GetBuffer();
            lookList->RemoveLook();
            lookList->EndDialog(1);
        });
    Page<NV::LButton>(L"panelAddRemoveSelectLook/buttonEditLookList")
        ->PostNotificationNamed(NV::NID_LEFT_CLICK);
    // An empty script shows that the look list dialog opened and the queued function ran.
    EXPECT_TRUE(harness->app->modalScript.empty());
    EXPECT_EQ(caption, L"Look List of Sample.Push : buttonHello");
    ASSERT_EQ(Looks()->GetCount(), 13u);
    EXPECT_EQ(SelectedLook()->GetItemCount(), 13u);
    // Selection 13 no longer exists among 13 looks (0 to 12), so it drops to 12.
    EXPECT_EQ(SelectedLook()->GetSelectedIndex(), 12) << "lowered to the last look";
    EXPECT_EQ(StoredHello()->GetSkin()->GetLookList()->GetCount(), 13u) << "re-skinned";

    // Cancel, or OK without a change, changes nothing.
    const RCPtr<LookList> before = Looks();
    harness->app->modalScript.push_back(
        [](NV::LRootWindow& window) { NV::DynamicCast<NV::LDialog>(window.GetRootControl())->EndDialog(1); });
    Page<NV::LButton>(L"panelAddRemoveSelectLook/buttonEditLookList")
        ->PostNotificationNamed(NV::NID_LEFT_CLICK);
    EXPECT_EQ(Looks().Get(), before.Get());
}

TEST_F(LookListPageTest, ALookChosenByNameReplacesTheLookAtTheSelectedIndex)
{
    // Index 2 is both selected and given a client part override, so the test can show the override
    // goes with the replaced look.
    SelectLookAt(2);
    const NV::ConstRCPtr<NV::LDockedPart> face = Named(L"Sample.Row")->GetBase()->GetClientPart();
    Look(2)->SetOverrides(face, nullptr, nullptr);
    // Choosing a name in the box replaces the whole descriptor at the selected index, not just its
    // base.
    LookName()->SetSelectedIndex(LookName()->GetListBox()->FindItemByText(String(L"Sample.Button.On"), true));
    EXPECT_EQ(BaseName(Look(2).Get()), "Sample.Button.On");
    EXPECT_FALSE(Look(2)->GetClientPartOverride()) << "the look as the name has it";
    // The neighbouring index is left as it was.
    EXPECT_EQ(BaseName(Look(1).Get()), "Sample.Button");
    EXPECT_EQ(StoredLook(StoredHello(), 2), "Sample.Button.On");
    EXPECT_EQ(RunningLook(2), "Sample.Button.On");
    // Both buttons share the skin, so the stored descriptor of the other button sees the new look
    // too.
    EXPECT_EQ(StoredLook(StoredOther(), 2), "Sample.Button.On") << "the skin's look list: every user's";
}

TEST_F(LookListPageTest, RenameLookRefusesAnEmptyOrContentNameAndRenamesOtherwise)
{
    // The base object is kept so that the rename can be shown to change that same object in place.
    const RCPtr<LLookDescriptorBase> button = LLookDescriptorBase::FindByName(L"Sample.Button", false);
    ASSERT_TRUE(button);
    const std::uint32_t items = LookName()->GetItemCount();
    // An empty name and a name starting with '*' are each tried. For each, the dialog runs, but
    // the base keeps its name.
    for (const wchar_t* refused : {L"", L"*x"})
    {
        QueueRename(refused);
        ChooseRenameLook();
        EXPECT_TRUE(harness->app->modalScript.empty());
        EXPECT_EQ(Narrow(button->GetName()), "Sample.Button");
    }
    std::wstring kind;
    // The dialog's kind is captured, and no radio button is touched, since a look rename has none.
    QueueRename(L"Sample.Plain", -1, &kind);
    ChooseRenameLook();
    EXPECT_EQ(kind, L"Look");
    EXPECT_EQ(Narrow(button->GetName()), "Sample.Plain") << "in place";
    // Renaming changes the entry's text but adds or removes no entry.
    EXPECT_EQ(LookName()->GetItemCount(), items);
    EXPECT_EQ(Narrow(LookName()->GetText()), "Sample.Plain");
    EXPECT_EQ(BaseName(Look(0).Get()), "Sample.Plain");
    // The stored skin points at the same base object, so the new name shows there without a
    // re-skin.
    EXPECT_EQ(StoredLook(StoredHello(), 0), "Sample.Plain") << "no re-skin needed: the look itself";
}

TEST_F(LookListPageTest, TheOverrideTabTakesTheNameAndTheLookListAway)
{
    const RCPtr<NV::LTabControl> tabs = Page<NV::LTabControl>(L"tabControl");
    const RCPtr<NV::LControl> header =
        Page<NV::LControl>(L"panelAddRemoveSelectLook/labelEditLookListHeader");
    const RCPtr<NV::LButton> edit = Page<NV::LButton>(L"panelAddRemoveSelectLook/buttonEditLookList");
    // On the override tab, the header text changes, and both the name box and the look list button
    // turn off.
    ASSERT_EQ(tabs->SelectTab(String(L"overrideLook")), S_OK);
    EXPECT_EQ(Narrow(header->GetText()), "Look overrides of this control");
    EXPECT_FALSE(Enabled(*LookName()));
    EXPECT_FALSE(Enabled(*edit));
    // Going back to the original tab restores the header and turns both on again.
    ASSERT_EQ(tabs->SelectTab(String(L"originalLook")), S_OK);
    EXPECT_EQ(Narrow(header->GetText()), "Look");
    EXPECT_TRUE(Enabled(*LookName()));
    EXPECT_TRUE(Enabled(*edit));
}

TEST_F(LookListPageTest, CopiedTextLeavesTheOtherLayerAndShowsAtOnce)
{
    // The row look's text and client part are used as values no look of the button starts with, so
    // copies of them can be told apart.
    const NV::ConstRCPtr<NV::LLookTextDescriptor> rowText = Named(L"Sample.Row")->GetBase()->GetText();
    const NV::ConstRCPtr<NV::LDockedPart> face = Named(L"Sample.Row")->GetBase()->GetClientPart();
    ASSERT_TRUE(rowText);
    // A look part of this control that must survive, and an empty entry that stays empty.
    Look(5)->SetOverrides(face, nullptr, nullptr);
    *Looks()->GetAt(6) = nullptr;

    // From the override panel: the selected look's text override reaches every look's override.
    Look(0)->SetOverrides(nullptr, nullptr, rowText);
    SelectLookAt(0);
    std::vector<const LLookDescriptorBase*> bases;
    // The bases are recorded beforehand to show that the override copy replaces no base.
    for (std::uint32_t i = 0; i < Looks()->GetCount(); ++i)
        bases.push_back(Look(i) ? Look(i)->GetBase().Get() : nullptr);
    // The request posted on the override panel copies the override layer only.
    Panel(true)->PostNotificationNamed(NV::NID_COPY_TEXT_DESCRIPTOR_REQ);
    for (std::uint32_t i = 0; i < Looks()->GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        // The empty slot stays empty rather than receiving an override.
        if (i == 6)
        {
            EXPECT_FALSE(Look(i));
            continue;
        }
        EXPECT_EQ(Look(i)->GetBase().Get(), bases[i]) << "base looks untouched";
        EXPECT_EQ(Look(i)->GetTextOverride().Get(), rowText.Get());
    }
    // The client part override set earlier survives next to the copied text.
    EXPECT_EQ(Look(5)->GetClientPartOverride().Get(), face.Get());
    // Re-skinned at once: stored, and drawn by the running button.
    const RCPtr<LookList>& stored = StoredHello()->GetSkin()->GetLookList();
    // Index 9 is checked in the stored list and on the running control to show the re-skin
    // happened right away.
    EXPECT_EQ((*stored->GetAt(9))->GetTextOverride().Get(), rowText.Get());
    EXPECT_EQ(dialog->GetRunningControl()->GetLook(9)->GetDescriptor()->GetTextOverride().Get(),
              rowText.Get());

    // From the base panel: a look whose base has the row's text; every look gets a base with it,
    // on its own effective client part, keeping every override.
    for (std::uint32_t i = 0; i < Looks()->GetCount(); ++i)
        if (Look(i))
            Look(i)->SetOverrides(Look(i)->GetClientPartOverride(), nullptr, nullptr);
    *Looks()->GetAt(0) = Named(L"Sample.Row");
    SelectLookAt(0);
    // The same request on the base panel copies the base's text into a new base for every look,
    // instead of setting an override.
    Panel(false)->PostNotificationNamed(NV::NID_COPY_TEXT_DESCRIPTOR_REQ);
    for (std::uint32_t i = 0; i < Looks()->GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        if (i == 6)
            continue;
        EXPECT_EQ(Look(i)->GetBase()->GetText().Get(), rowText.Get());
        EXPECT_FALSE(Look(i)->GetTextOverride());
    }
    EXPECT_EQ(Look(5)->GetClientPartOverride().Get(), face.Get()) << "overrides untouched";
    // Look 5's new base takes its override part, face, as its client part, since that is the part
    // the look actually draws.
    EXPECT_EQ(Look(5)->GetBase()->GetClientPart().Get(), face.Get()) << "on the effective client part";
    // Look 9 has no override, so its new base keeps the client part of the base it had, which is
    // Sample.Button.On's.
    EXPECT_EQ(Look(9)->GetBase()->GetClientPart().Get(),
              Named(L"Sample.Button.On")->GetBase()->GetClientPart().Get());
    EXPECT_EQ(dialog->GetRunningControl()->GetLook(9)->GetDescriptor()->GetBase()->GetText().Get(),
              rowText.Get());
    EXPECT_EQ((*StoredHello()->GetSkin()->GetLookList()->GetAt(9))->GetBase()->GetText().Get(),
              rowText.Get());
}

// A panel branched off its skin takes its sub-controls along as its own, named in the new skin,
// so that they are found and edited there.
TEST_F(LookListPageTest, ABranchedPanelsSubControlsAreNamedInTheNewSkin)
{
    // The dialog is opened on the panel, since branching acts on the panel's own skin.
    const RCPtr<LControlSkinEditorDlg> panel =
        LControlSkinEditorDlg::OpenForControl(running->FindChildByName(L"panelTop"));
    ASSERT_TRUE(panel);
    // Action kBranchToNewSkin: only this panel moves to "Sample.Group2".
    QueueRename(L"Sample.Group2", LControlSkinEditorDlg::kBranchToNewSkin);
    ClickRenameSkinOf(panel);
    EXPECT_TRUE(harness->app->modalScript.empty());
    const RCPtr<LControlDescriptor> stored = LControlDescriptor::FindCurrentInstance(panel->GetEditedCopy());
    EXPECT_EQ(SkinOf(stored), "Sample.Group2");
    const NV::LSkinDescriptor::Children& children = *stored->GetSkin()->GetChildren();
    // The branched skin holds both sub-controls of "panelTop", each owned by the new skin name.
    ASSERT_EQ(children.GetCount(), 2u);
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        EXPECT_EQ(Narrow((*children.GetAt(i))->GetOwnerSkinName()), "Sample.Group2");

    // The running button, built anew, opens a dialog that finds its stored descriptor.
    const ControlRCPtr button = panel->GetRunningControl()->FindChildByName(L"buttonHello");
    ASSERT_TRUE(button);
    const RCPtr<LControlSkinEditorDlg> buttonDialog = LControlSkinEditorDlg::OpenForControl(button);
    ASSERT_TRUE(buttonDialog && buttonDialog->GetEditedCopy());
    // Dialog names take the form "container class|container skin|control name"; here the skin part
    // is the new skin.
    EXPECT_EQ(Narrow(buttonDialog->GetName()), "Framework.Panel|Sample.Group2|buttonHello");
    EXPECT_EQ(LControlDescriptor::FindCurrentInstance(buttonDialog->GetEditedCopy()).Get(),
              children.GetAt(1)->Get());
}

// The skin rename's three actions, after an edit of buttonHello's look 0, which every user of
// the skin shares until one branches off.
struct BranchCase
{
    // Action passed to the rename dialog as a radio button index.
    std::int32_t action;
    // Skin expected on buttonOther afterwards.
    const char* otherSkin;
    // Base name expected at buttonOther's look 0 afterwards.
    const char* otherLook0;
};

class LookListBranchTest : public LookListPageTest, public ::testing::WithParamInterface<BranchCase>
{
};

TEST_P(LookListBranchTest, RenameAllMovesBothButtonsBranchMovesOneAndRevertReturnsTheOthers)
{
    const BranchCase& c = GetParam();
    // Look 0 is changed before renaming. Only branch-and-revert then differs for the other button,
    // which goes back to "Sample.Button".
    SelectLookAt(0);
    LookName()->SetSelectedIndex(LookName()->GetListBox()->FindItemByText(String(L"Sample.Button.On"), true));
    ASSERT_EQ(StoredLook(StoredHello(), 0), "Sample.Button.On");
    ASSERT_EQ(StoredLook(StoredOther(), 0), "Sample.Button.On");

    std::wstring kind;
    QueueRename(L"Sample.Push2", c.action, &kind);
    // The click goes to this dialog's own page, so the skin renamed is buttonHello's
    // "Sample.Push".
    Page<NV::LButton>(L"buttonRenameSkin")->PostNotificationNamed(NV::NID_LEFT_CLICK);
    EXPECT_TRUE(harness->app->modalScript.empty());
    EXPECT_EQ(kind, L"Skin");
    EXPECT_EQ(SkinOf(dialog->GetEditedCopy()), "Sample.Push2");
    EXPECT_EQ(SkinOf(StoredHello()), "Sample.Push2");
    EXPECT_EQ(StoredLook(StoredHello(), 0), "Sample.Button.On") << "with its edits";
    EXPECT_EQ(RunningLook(0), "Sample.Button.On");
    EXPECT_EQ(SkinOf(StoredOther()), c.otherSkin);
    EXPECT_EQ(StoredLook(StoredOther(), 0), c.otherLook0);
    EXPECT_EQ(Narrow(SkinBox()->GetText()), "Sample.Push2");
    EXPECT_GE(SkinBox()->GetListBox()->FindItemByText(String(L"Sample.Push2"), true), 0);

    // Exported and read back, each button has the skin it was given.
    ASSERT_EQ(NV::LAppSkinEditorDlg::ExportEdits(), S_OK);
    harness->app->OnIdle(true);
    // A fresh backend reading the harness folder shows what was written, not what the running
    // application holds in memory.
    NV::JsonSkinStorageBackend storage;
    storage.SetFolder(String(harness->folder.GetPath().wstring().c_str()));
    RCPtr<NV::LApplicationDescriptor> reloaded;
    ASSERT_EQ(storage.LoadApplication(reloaded, String(L"Application.dsc")), S_OK);
    const auto child = [](const RCPtr<LControlDescriptor>& parent, const wchar_t* name)
    {
        const NV::LSkinDescriptor& skin = *parent->GetSkin();
        const std::int32_t index = skin.FindChildIndex(name);
        return index < 0 ? RCPtr<LControlDescriptor>()
                         : *skin.GetChildren()->GetAt(static_cast<std::uint32_t>(index));
    };
    const auto& appSkin = *reloaded->GetSkins().GetAt(0);
    const RCPtr<LControlDescriptor> main =
        *appSkin->GetControls().GetAt(static_cast<std::uint32_t>(appSkin->FindControlIndex(L"mainControl")));
    const RCPtr<LControlDescriptor> readHello = child(child(main, L"panelTop"), L"buttonHello");
    // buttonOther is a direct child of the main control; buttonHello is reached through
    // "panelTop".
    const RCPtr<LControlDescriptor> readOther = child(main, kOtherButton);
    ASSERT_TRUE(readHello && readOther);
    EXPECT_EQ(SkinOf(readHello), "Sample.Push2");
    EXPECT_EQ(SkinOf(readOther), c.otherSkin);
    EXPECT_EQ(StoredLook(readHello, 0), "Sample.Button.On");
    EXPECT_EQ(StoredLook(readOther, 0), c.otherLook0);
}

// Rename-all moves both buttons and keeps the edit. Branch moves only buttonHello, and the other
// keeps the shared edit. Branch-and-revert moves buttonHello and returns the other to
// "Sample.Button".
INSTANTIATE_TEST_SUITE_P(Actions, LookListBranchTest,
                         ::testing::Values(BranchCase{LControlSkinEditorDlg::kRenameAllInstances,
                                                      "Sample.Push2", "Sample.Button.On"},
                                           BranchCase{LControlSkinEditorDlg::kBranchToNewSkin, "Sample.Push",
                                                      "Sample.Button.On"},
                                           BranchCase{LControlSkinEditorDlg::kBranchAndRevertAllOthers,
                                                      "Sample.Push", "Sample.Button"}));
// The dialogs open on the sub-controls of "panelTop" when its skin is renamed or branched: one of
// the running button, one of the label reached by its path. Both follow the panel to the new skin:
// their keys name it, opening either control again finds them, and after the next idle pass they
// load from the stored descriptors, where their edits go.
class LookListSubDialogTest : public LookListPageTest, public ::testing::WithParamInterface<std::int32_t>
{
};

// The parameter is the rename action, so the same checks run for rename-all, branch and
// branch-and-revert.
TEST_P(LookListSubDialogTest, OpenSubControlDialogsFollowThePanelToItsNewSkin)
{
    const RCPtr<LControlSkinEditorDlg> panel =
        LControlSkinEditorDlg::OpenForControl(running->FindChildByName(L"panelTop"));
    ASSERT_TRUE(panel);
    // Short alias for the static lookup, called again after the rename to find the current
    // descriptors.
    const auto storedChild = &StoredInPanelTop;
    const NV::StringArrayT<wchar_t, char> path = PanelTopPath();
    const RCPtr<LControlSkinEditorDlg> label =
        LControlSkinEditorDlg::OpenForControlPath(storedChild(L"labelTitle"), path);
    // Opened by path, so this dialog has no running control; the fixture's dialog has one.
    ASSERT_TRUE(label && !label->GetRunningControl());
    ASSERT_EQ(Narrow(dialog->GetName()), "Framework.Panel|Sample.Group|buttonHello");

    QueueRename(L"Sample.Group2", GetParam());
    ClickRenameSkinOf(panel);
    ASSERT_TRUE(harness->app->modalScript.empty());
    EXPECT_EQ(Narrow(dialog->GetName()), "Framework.Panel|Sample.Group2|buttonHello");
    EXPECT_EQ(Narrow(label->GetName()), "Framework.Panel|Sample.Group2|labelTitle");
    EXPECT_EQ(Narrow(dialog->GetText()), "Framework.Panel:Sample.Group2 : Framework.Button : buttonHello");
    // The rename is an edit of the panel, so neither sub-dialog counts as edited.
    EXPECT_FALSE(dialog->HasEdits() || label->HasEdits()) << "the panel's edit, not theirs";
    // Opening either control again returns the same dialog under its new key, not a second one.
    EXPECT_EQ(LControlSkinEditorDlg::OpenForControl(hello).Get(), dialog.Get());
    EXPECT_EQ(LControlSkinEditorDlg::OpenForControlPath(storedChild(L"labelTitle"), path).Get(), label.Get());

    // After this idle pass, both sub-dialogs load from the stored descriptors of the new skin.
    harness->app->OnIdle(true);
    EXPECT_EQ(LControlDescriptor::FindCurrentInstance(label->GetEditedCopy()).Get(),
              storedChild(L"labelTitle").Get());
    const RCPtr<LControlDescriptor> stored = storedChild(L"buttonHello");
    ASSERT_EQ(LControlDescriptor::FindCurrentInstance(dialog->GetEditedCopy()).Get(), stored.Get());
    // The scale flag is toggled to its opposite. A stored value different from the one read before
    // shows the edit reached the stored descriptor.
    const bool scaled = stored->GetLayout()->dpiScaled;
    const RCPtr<NV::LButton> flag = NV::DynamicCast<NV::LButton>(NV::EditorControl::FindOnPath(
        *dialog, String(L"tabControl/pageHolder/layout/appearance/buttonIsScaled")));
    ASSERT_TRUE(flag);
    flag->SetChecked(!scaled);
    EXPECT_NE(storedChild(L"buttonHello")->GetLayout()->dpiScaled, scaled) << "the edit is stored";
    // Identifier identity shows the running button was rebuilt from the new skin's descriptor.
    EXPECT_EQ(hello->GetDescriptor()->GetIdentifier().Get(), stored->GetIdentifier().Get())
        << "the running button is built from a descriptor of the new skin";
}

// A branch takes only the panel that branches off: the dialog of a sub-control of the other panel
// on the old skin stays there and still finds its stored descriptor.
class LookListSecondGroupTest : public LookListPageTest
{
protected:
    // Passing true adds "panelBottom", which shares "panelTop"'s skin "Sample.Group".
    LookListSecondGroupTest() : LookListPageTest(true) {}
};

TEST_F(LookListSecondGroupTest, ABranchLeavesTheDialogsOfTheOtherPanelsSubControls)
{
    const RCPtr<LControlSkinEditorDlg> panel =
        LControlSkinEditorDlg::OpenForControl(running->FindChildByName(L"panelTop"));
    // This label belongs to "panelBottom", the panel that does not branch.
    const ControlRCPtr otherLabel = running->FindChildByName(L"panelBottom")->FindChildByName(L"labelTitle");
    ASSERT_TRUE(panel && otherLabel);
    const RCPtr<LControlSkinEditorDlg> label = LControlSkinEditorDlg::OpenForControl(otherLabel);
    ASSERT_TRUE(label);
    QueueRename(L"Sample.Group2", LControlSkinEditorDlg::kBranchToNewSkin);
    ClickRenameSkinOf(panel);
    ASSERT_TRUE(harness->app->modalScript.empty());
    // The idle pass delivers the re-skin first, so the dialog is checked after it has loaded
    // again.
    harness->app->OnIdle(true);
    EXPECT_EQ(Narrow(dialog->GetName()), "Framework.Panel|Sample.Group2|buttonHello");
    // The label's key keeps the old skin, while the button's dialog under "panelTop" moved to the
    // new one.
    EXPECT_EQ(Narrow(label->GetName()), "Framework.Panel|Sample.Group|labelTitle");
    const RCPtr<LControlDescriptor> stored = LControlDescriptor::FindCurrentInstance(label->GetEditedCopy());
    ASSERT_TRUE(stored);
    EXPECT_EQ(Narrow(stored->GetOwnerSkinName()), "Sample.Group");
    // Reopening the label finds the same dialog under its unchanged key.
    EXPECT_EQ(LControlSkinEditorDlg::OpenForControl(otherLabel).Get(), label.Get());
}

// The same three action values as in the branch suite, in the same order.
INSTANTIATE_TEST_SUITE_P(Actions, LookListSubDialogTest,
                         ::testing::Values(LControlSkinEditorDlg::kRenameAllInstances,
                                           LControlSkinEditorDlg::kBranchToNewSkin,
                                           LControlSkinEditorDlg::kBranchAndRevertAllOthers));

// The class of "panelTop" (and so of the main panel) renamed through the panel's class page, with
// the dialogs of two of its sub-controls open, one of the running button and one of the label
// reached by its path: their keys and titles name the new class of their container, opening any
// of the three controls again raises its dialog, and the sub-dialogs' edits still go to the stored
// descriptors.
TEST_F(LookListPageTest, OpenDialogsFollowTheClassOfTheirContainerToItsNewName)
{
    const ControlRCPtr panelTop = running->FindChildByName(L"panelTop");
    const RCPtr<LControlSkinEditorDlg> panel = LControlSkinEditorDlg::OpenForControl(panelTop);
    ASSERT_TRUE(panel);
    const RCPtr<LControlSkinEditorDlg> label =
        LControlSkinEditorDlg::OpenForControlPath(StoredInPanelTop(L"labelTitle"), PanelTopPath());
    // Distinct dialogs: one of the running button, one of the label reached by its path.
    ASSERT_TRUE(label && label != dialog);
    ASSERT_EQ(Narrow(dialog->GetName()), "Framework.Panel|Sample.Group|buttonHello");
    ASSERT_EQ(Narrow(panel->GetName()), "Framework.Panel|Sample.Main|panelTop");
    // The count of open dialogs before the rename, to show afterwards that no duplicate was
    // opened.
    const std::uint32_t open = LControlSkinEditorDlg::GetOpenDialogs().GetCount();

    // No action is passed, so no radio button is touched, as for a look rename.
    QueueRename(L"Sample.Box");
    NV::EditorControl::FindOnPath(*panel, String(L"tabControl/pageHolder/class/renameClassButton"))
        ->PostNotificationNamed(NV::NID_LEFT_CLICK);
    ASSERT_TRUE(harness->app->modalScript.empty()) << "the rename dialog ran";
    // The stored sub-control now names its owner class "Sample.Box", showing the class rename
    // reached it.
    ASSERT_EQ(Narrow(StoredInPanelTop(L"buttonHello")->GetOwnerClassName()), "Sample.Box");
    // Only the class part of each key changes; the skin and control name stay.
    EXPECT_EQ(Narrow(dialog->GetName()), "Sample.Box|Sample.Group|buttonHello");
    EXPECT_EQ(Narrow(label->GetName()), "Sample.Box|Sample.Group|labelTitle");
    EXPECT_EQ(Narrow(dialog->GetText()), "Sample.Box:Sample.Group : Framework.Button : buttonHello");
    EXPECT_EQ(Narrow(label->GetText()), "Sample.Box:Sample.Group : Framework.Label : labelTitle");
    EXPECT_EQ(LControlSkinEditorDlg::OpenForControl(hello).Get(), dialog.Get());
    EXPECT_EQ(
        LControlSkinEditorDlg::OpenForControlPath(StoredInPanelTop(L"labelTitle"), PanelTopPath()).Get(),
        label.Get());
    EXPECT_EQ(LControlSkinEditorDlg::OpenForControl(panelTop).Get(), panel.Get());
    EXPECT_EQ(LControlSkinEditorDlg::GetOpenDialogs().GetCount(), open) << "no second dialog";

    harness->app->OnIdle(true);
    // Each sub-dialog is checked the same way: its edited copy maps to the stored descriptor found
    // again by name, and a toggled scale flag is stored there.
    for (const RCPtr<LControlSkinEditorDlg>& sub : {dialog, label})
    {
        const RCPtr<LControlDescriptor> stored =
            LControlDescriptor::FindCurrentInstance(sub->GetEditedCopy());
        ASSERT_TRUE(stored);
        // The edited copy's name is used to find the same sub-control afresh under "panelTop".
        EXPECT_EQ(stored.Get(), StoredInPanelTop(sub->GetEditedCopy()->GetName().GetBuffer()).Get());
        const bool scaled = stored->GetLayout()->dpiScaled;
        const RCPtr<NV::LButton> flag = NV::DynamicCast<NV::LButton>(NV::EditorControl::FindOnPath(
            *sub, String(L"tabControl/pageHolder/layout/appearance/buttonIsScaled")));
        ASSERT_TRUE(flag);
        flag->SetChecked(!scaled);
        EXPECT_NE(stored->GetLayout()->dpiScaled, scaled) << Narrow(sub->GetName()) << ": the edit is stored";
    }
}

// The page filled for buttonHello (without a running control) and drawn by the GDI+ renderer at
// the DPI, saved beside the editor skin's other screenshots.
class LookListPageDrawingTest : public ::testing::TestWithParam<std::uint32_t>
{
protected:
    // Members are built in declaration order, so the renderer exists before the scope that takes
    // it.
    std::unique_ptr<EditorTesting::LEditorHarness> harness = TwoButtonHarness();
    const RCPtr<NV::LGDIRenderer> renderer = NV::MakeRC<NV::LGDIRenderer>();
    // The scope is built last and so destroyed first, before the renderer and the harness.
    RendererTesting::CApplicationRendererScope rendererScope{renderer};
};

TEST_P(LookListPageDrawingTest, TheFilledPageShowsItsTexts)
{
    const std::uint32_t dpi = GetParam();
    // At 96 dpi the scale is 1.0 and the window is 920 by 780. At 192 dpi it is 2.0 and 1840 by
    // 1560.
    const double scale = dpi / 96.0;
    const auto width = static_cast<std::int32_t>(920 * scale);
    const auto height = static_cast<std::int32_t>(780 * scale);
    const auto window = ControlTesting::LTestRootWindow::CreateDrawingWith(renderer, width, height);
    window->SetOSDpi(dpi, dpi);
    // The dialog is made directly by the factory in the test window, not through OpenForControl.
    // It is loaded from the stored button afterwards, so it has no running control.
    const RCPtr<LControlSkinEditorDlg> dialog =
        NV::DynamicCast<LControlSkinEditorDlg>(harness->factory->CreateSkinControl(
            String(LControlSkinEditorDlg::kDialogName), RCPtr<NV::IRootWindow>(window.Get()),
            NV::LAppEditDlg::GetEditorSkin()));
    ASSERT_TRUE(dialog);
    window->SetRootControl(ControlRCPtr(dialog));
    const auto& appSkin = *NV::GetApplicationDescriptor()->GetSkins().GetAt(0);
    const RCPtr<LControlDescriptor> main =
        *appSkin->GetControls().GetAt(static_cast<std::uint32_t>(appSkin->FindControlIndex(L"mainControl")));
    const RCPtr<LControlDescriptor> top = *main->GetSkin()->GetChildren()->GetAt(
        static_cast<std::uint32_t>(main->GetSkin()->FindChildIndex(L"panelTop")));
    const RCPtr<LControlDescriptor> button = *top->GetSkin()->GetChildren()->GetAt(
        static_cast<std::uint32_t>(top->GetSkin()->FindChildIndex(L"buttonHello")));
    ASSERT_EQ(dialog->LoadDescriptor(button), S_OK);
    // The page only draws once its tab is selected, so the tab is chosen before painting.
    ASSERT_EQ(dialog->GetTabControl()->SelectTab(String(L"looklist")), S_OK);

    RCPtr<NV::LRenderContextInfo> context;
    // The render context covers the whole window.
    renderer->InitRenderContextInfo({0, 0, width, height}, nullptr, true, context);
    // Placement is worked out before the whole window is invalidated and painted, so controls draw
    // at their final places.
    dialog->CalculatePlacement();
    window->InvalidateControlRect({0, 0, width, height});
    window->PaintInto(context);
    // The painted pixels are read from the GDI context's front surface bitmap.
    NV::Platform::Bitmap& surface =
        *static_cast<const NV::LGDIRenderContextInfo&>(*context).frontSurface->GetBitmap();
    std::vector<std::uint8_t> png;
    ASSERT_EQ(surface.EncodePng(png), S_OK);
    // Files are named by DPI, such as "dialogControlEditor-looklist-filled-192dpi.png".
    fs::create_directories(EDITOR_SKIN_SCREENSHOT_DIR);
    std::ofstream(fs::path(EDITOR_SKIN_SCREENSHOT_DIR) /
                      ("dialogControlEditor-looklist-filled-" + std::to_string(dpi) + "dpi.png"),
                  std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

    // The texts the page set are drawn: dark strokes on the light fields.
    const auto DarkPixels = [&](const wchar_t* path)
    {
        const ControlRCPtr control = NV::EditorControl::FindOnPath(
            *dialog, String(LControlSkinEditorDlg::kLookListPagePath) + String(L"/") + String(path));
        EXPECT_TRUE(control);
        if (!control)
            return 0;
        // The origin is in root coordinates, which match the surface's pixel coordinates since the
        // dialog fills the window.
        const NV::PointT<double> origin = control->GetOriginInRoot();
        const NV::RectT<double> rect = control->GetRect();
        int dark = 0;
        for (double y = origin.y + 2; y < origin.y + rect.height - 2; y += 1)
            for (double x = origin.x + 2; x < origin.x + rect.width - 2; x += 1)
            {
                NVDWORD argb = 0;
                surface.GetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), argb);
                // Shifts bind tighter than '&', so each term is one colour byte. The sum is
                // compared before the choice of 1 or 0.
                dark += (argb >> 16 & 0xFF) + (argb >> 8 & 0xFF) + (argb & 0xFF) < 3 * 100 ? 1 : 0;
            }
        return dark;
    };
    // The threshold grows with the scale: more than 10 dark pixels at 96 dpi, more than 20 at 192
    // dpi.
    for (const wchar_t* path :
         {L"panelAddRemoveSelectLook/labelNumLooks", L"panelAddRemoveSelectLook/comboBoxSelectedLook",
          L"panelAddRemoveSelectLook/comboBoxLookName", L"comboTextBoxSkin"})
        EXPECT_GT(DarkPixels(path), static_cast<int>(10 * scale)) << Narrow(String(path));
}

// The name generator gives the test instances the suffixes "96dpi" and "192dpi".
INSTANTIATE_TEST_SUITE_P(AtOneAndTwoTimes, LookListPageDrawingTest, ::testing::Values(96u, 192u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info)
                         { return std::to_string(info.param) + "dpi"; });
} // namespace LookListPageTesting

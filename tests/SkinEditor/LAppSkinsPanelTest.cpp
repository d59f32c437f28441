// The skins panel in the application editor over the sample skin root and the editor skin the
// build writes, driven with the pointer: the rows with their suffixes and the mark of the skin on
// screen, the buttons that follow the selected row (the skin on screen and the editor's own skin
// locked), Load re-skinning the running window, Remove with its question and the current skin
// index moved with the skins (in the user settings too), and Add and Edit through the add or edit
// skin dialog: the copy keyed to its new name, the refill that goes back to the skin on screen,
// and the names the dialog refuses.
#include "SkinEditor/LAppSkinsPanel.h"
#include "Controls/LButton.h"
#include "Controls/LListBox.h"
#include "Controls/LPanel.h"
#include "Controls/LTextBox.h"
#include "Notification/NotificationNames.h"
#include "Settings/IIniFileManager.h"
#include "SkinEditor/LAddEditAppSkinDlg.h"
#include "SkinEditor/LAppSkinEditorDlg.h"
#include "SkinEditor/SkinEditorClasses.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "tests/support/LEditorHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace SkinsPanelTesting
{
namespace fs = std::filesystem;
using NV::ControlRCPtr;
using NV::LAppSkinsPanel;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

constexpr const wchar_t* kPanelPath = L"panelSkinAndFont/panelSkins/";

// The editor's panels that are not built yet stand in as plain panels.
void RegisterEditorAndStandIns(NV::LControlFactory& factory)
{
    EXPECT_EQ(NV::RegisterSkinEditorClasses(factory), S_OK);
    // A stand-in only where the editor registered no class of that name: the editor's wins.
    static_cast<void>(factory.RegisterControlClass(L"Framework.ControlEditorDialog.StringEditPanel",
                                                   &NV::CreateControl<NV::LPanel>));
}

void FillSampleWithEditorSkin(const fs::path& root)
{
    const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(SKIN_EDITOR_SAMPLE_DIR, root, options);
    fs::copy(EDITOR_SKIN_DIR, root, options);
}

std::string Narrow(const String& text)
{
    return fs::path(std::wstring(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()))).string();
}

NV::AppSkinName SkinName(const wchar_t* name, std::initializer_list<const wchar_t*> suffixes = {})
{
    NV::AppSkinName record{String(name)};
    for (const wchar_t* suffix : suffixes)
        record.suffixes.Append(String(suffix));
    return record;
}

// The dialog's window made as large as its layout, as its modal run shows it.
void FitToLayout(NV::LRootWindow& window)
{
    auto* os = dynamic_cast<ControlTesting::FakeOSWindow*>(window.GetOSServices());
    const RCPtr<NV::LLayoutDescriptor> layout = window.GetRootControl()->GetDescriptor()->GetLayout();
    const auto width = static_cast<std::int32_t>(layout->xSize.absOffset);
    const auto height = static_cast<std::int32_t>(layout->ySize.absOffset);
    os->clientSize = {width, height};
    window.OnWindowResized(width, height);
}

// Replaces the text of the box at the path as the user does: everything selected, deleted, and
// the new text typed.
EditorTesting::ModalStep Retype(const std::wstring& path, const std::wstring& text)
{
    return [path, text](NV::LRootWindow& window)
    {
        const ControlRCPtr box = NV::EditorControl::FindOnPath(*window.GetRootControl(), path.c_str());
        if (const auto textBox = NV::DynamicCast<NV::LTextBox>(box))
        {
            textBox->SetFocus(true);
            textBox->SetSelection(0, -1);
            textBox->DeleteSelection();
        }
        EditorTesting::Type(path, text)(window);
    };
}

// The sample root's application (the skins "Sample", "Sample--Large" and the editor skin), the
// running main window showing "mainControl", and the application editor opened on it, its window
// as large as its layout and the active one.
class SkinsPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness = std::make_unique<EditorTesting::LEditorHarness>(&FillSampleWithEditorSkin,
                                                                  &RegisterEditorAndStandIns);
        ASSERT_EQ(harness->mainWindow.rootWindow->CreateRootControl(String(L"mainControl")), S_OK);
    }
    void TearDown() override
    {
        panel = nullptr;
        editor = nullptr;
        harness.reset();
    }

    // A skin "Sample--Dark" before the editor skin, a copy of the first.
    void AddDarkSkin()
    {
        NV::LApplicationDescriptor::Skins& skins = harness->factory->GetApplicationDescriptor()->GetSkins();
        const RCPtr<NV::LAppSkin> dark = NV::LAppSkin::Copy(NV::ConstRCPtr<NV::LAppSkin>(*skins.GetAt(0)));
        dark->SetAppSkinName(SkinName(L"Sample", {L"Dark"}));
        skins.InsertAt(skins.GetCount() - 1, dark);
    }

    void OpenEditor()
    {
        NV::QueueOnCenter(NV::GetNotificationDistributor(), NV::LFrameworkApp::kOpenAppEditorRequest);
        harness->app->OnIdle(true);
        editor = NV::LAppSkinEditorDlg::GetOpenEditor();
        ASSERT_TRUE(editor);
        panel = editor->GetSkinsPanel();
        ASSERT_TRUE(panel && panel->GetList());
        auto* record = harness->app->Find(NV::DynamicCast<NV::LRootWindow>(editor->GetTopRootWindowRef()));
        ASSERT_NE(record, nullptr);
        record->os->active = true;
        const RCPtr<NV::LLayoutDescriptor> layout = editor->GetDescriptor()->GetLayout();
        const auto width = static_cast<std::int32_t>(layout->xSize.absOffset);
        const auto height = static_cast<std::int32_t>(layout->ySize.absOffset);
        record->os->clientSize = {width, height};
        window = record->os->rootWindow.Get();
        window->OnWindowResized(width, height);
    }

    // What each row shows: "name|suffixes", and "*" after it for the marked row.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        const RCPtr<NV::LMultiColumnListBox>& list = panel->GetList();
        for (std::int32_t row = 0; row < list->GetItemCount(); ++row)
        {
            const auto r = static_cast<std::uint32_t>(row);
            rows.push_back(Narrow(list->GetCellText(0, r)) + "|" + Narrow(list->GetCellText(1, r)) +
                           (list->GetColumnListBox(0)->IsItemAlt(r) ? "*" : ""));
            EXPECT_EQ(list->GetColumnListBox(1)->IsItemAlt(r), list->GetColumnListBox(0)->IsItemAlt(r))
                << "the mark spans the row";
        }
        return rows;
    }
    // Edit, Remove and Load as "ERL", a "-" for each one that is off.
    std::string Buttons() const
    {
        std::string state;
        for (const auto& [button, letter] :
             {std::pair{panel->GetEditButton(), 'E'}, std::pair{panel->GetRemoveButton(), 'R'},
              std::pair{panel->GetLoadButton(), 'L'}})
            state += button && button->IsEnabledInHierarchy(false) ? letter : '-';
        return state;
    }
    // A click in the middle of the row's name cell, scrolled into view first as the wheel would.
    void ClickRow(std::int32_t row)
    {
        window->ProcessPlacementQueue(0x7FFFFFFF);
        const RCPtr<NV::LListBox> names = panel->GetList()->GetColumnListBox(0);
        names->EnsureItemVisible(static_cast<std::uint32_t>(row));
        window->ProcessPlacementQueue(0x7FFFFFFF);
        const double top = names->GetRowHeight() * row - names->GetContentOrigin().y;
        const NV::PointT<double> origin = names->GetOriginInRoot();
        const NV::PointT<std::int32_t> point{
            static_cast<std::int32_t>(origin.x + 20),
            static_cast<std::int32_t>(origin.y + top + names->GetRowHeight() / 2)};
        auto* os = dynamic_cast<ControlTesting::FakeOSWindow*>(window->GetOSServices());
        os->pointer = point;
        window->DispatchMouseMove(point, 0, 0);
        os->buttons = 1;
        window->DispatchMouseEvent(NV::LRootWindowBase::kPress, 1, 0, point, 0);
        os->buttons = 0;
        window->DispatchMouseEvent(NV::LRootWindowBase::kRelease, 1, 0, point, 0);
        ASSERT_EQ(panel->GetList()->GetSelectedIndex(), row) << "the click selected the row";
    }
    void ClickButton(const wchar_t* name) { EditorTesting::Click(std::wstring(kPanelPath) + name)(*window); }
    const NV::LApplicationDescriptor::Skins& Skins() const { return editor->GetWorkingCopy()->GetSkins(); }
    const NV::LAppSkin& Skin(std::uint32_t index) const { return **Skins().GetAt(index); }

    std::unique_ptr<EditorTesting::LEditorHarness> harness;
    RCPtr<NV::LAppSkinEditorDlg> editor;
    RCPtr<LAppSkinsPanel> panel;
    NV::LRootWindow* window = nullptr;
};

TEST_F(SkinsPanelTest, TheRowsMarkTheSkinOnScreenAndTheButtonsFollowTheSelectedRow)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Sample|*", "Sample|.Large", "Framework.Skinning|"}));
    EXPECT_EQ(Narrow(panel->GetList()->GetHeader(0)->GetText()), "Skin Name");
    EXPECT_EQ(Narrow(panel->GetList()->GetHeader(1)->GetText()), "Skin Suffixes");
    EXPECT_EQ(panel->GetList()->GetSelectedIndex(), 0) << "the skin on screen is selected";
    EXPECT_EQ(Buttons(), "--L") << "it can be loaded again, not changed";
    EXPECT_EQ(Narrow(editor->GetTitle()), "Edit Application: Sample") << "opening is no edit";

    const auto probe = harness->Probe(ControlRCPtr(panel), {NV::NID_SELECTION_CHANGE, NV::NID_VALUE_CHANGE});
    ClickRow(1);
    EXPECT_EQ(Buttons(), "ERL");
    EXPECT_EQ(probe->Count(NV::NID_SELECTION_CHANGE), 1u) << "the user's selection is passed on";
    EXPECT_EQ(editor->GetShownSkinIndex(), 1) << "the editor shows the selected skin";
    EXPECT_FALSE(editor->IsEditingCurrentSkin());
    EXPECT_EQ(Narrow(panel->GetSelectedSkinName().ToString()), "Sample--Large");
    ClickRow(2);
    EXPECT_EQ(Buttons(), "---") << "the editor's own skin is never changed";
    EXPECT_EQ(probe->Count(NV::NID_VALUE_CHANGE), 0u);

    // A descriptor of one skin: that skin is on screen, and it is the last one.
    NV::LApplicationDescriptor::Skins one;
    one.Append(NV::LAppSkin::Copy(NV::ConstRCPtr<NV::LAppSkin>(*Skins().GetAt(0))));
    const RCPtr<NV::LApplicationDescriptor> single = NV::LApplicationDescriptor::Create(L"Single", one);
    probe->commands.clear();
    ASSERT_EQ(panel->FillList(single), S_OK);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Sample|*"}));
    EXPECT_EQ(panel->GetList()->GetSelectedIndex(), 0);
    EXPECT_EQ(Buttons(), "--L");
    EXPECT_EQ(panel->RemoveSkin(0), E_FAIL);
    EXPECT_EQ(single->GetSkins().GetCount(), 1u);
    EXPECT_TRUE(probe->commands.empty()) << "filling passes nothing on";
}

TEST_F(SkinsPanelTest, LoadReskinsTheRunningWindowAndMovesTheMark)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    const ControlRCPtr main = harness->mainWindow.rootWindow->GetRootControl();
    EXPECT_EQ(main->GetDescriptor()->GetLayout()->xSize.absOffset, 400.0);
    const auto probe = harness->Probe(ControlRCPtr(panel), {NV::NID_VALUE_CHANGE});
    ClickRow(1);
    ClickButton(LAppSkinsPanel::kLoadButtonName);

    EXPECT_EQ(harness->factory->GetCurrentSkinIndex(), 1);
    EXPECT_EQ(harness->mainWindow.rootWindow->GetRootControl()->GetDescriptor()->GetLayout()->xSize.absOffset,
              600.0)
        << "the main window shows the large skin";
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Sample|", "Sample|.Large*", "Framework.Skinning|"}));
    EXPECT_EQ(Buttons(), "--L") << "the loaded skin is on screen now";
    EXPECT_EQ(probe->Count(NV::NID_VALUE_CHANGE), 1u);
    EXPECT_TRUE(editor->IsEditingCurrentSkin()) << "the editor's edits show on screen from now on";
}

TEST_F(SkinsPanelTest, AfterASortByAColumnHeaderEachRowActsOnItsOwnSkin)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    EditorTesting::Click(std::wstring(kPanelPath) + L"multiColumnListBox/buttonColumnHeader2")(*window);
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(rows[2], "Sample|.Large") << "sorted by the suffixes";
    ClickRow(2);
    EXPECT_EQ(Narrow(panel->GetSelectedSkinName().ToString()), "Sample--Large");
    EXPECT_EQ(panel->GetSelectedSkinIndex(), 1);
    EXPECT_EQ(Buttons(), "ERL");
    ClickButton(LAppSkinsPanel::kLoadButtonName);
    EXPECT_EQ(harness->factory->GetCurrentSkinIndex(), 1) << "the skin of the row, not the row";

    const std::int32_t sampleRow = rows[0] == "Sample|*" ? 0 : 1;
    ClickRow(sampleRow);
    harness->boxAnswers = {NV::Platform::IDYES};
    ClickButton(LAppSkinsPanel::kRemoveButtonName);
    ASSERT_EQ(Skins().GetCount(), 2u);
    EXPECT_EQ(Narrow(Skin(0).GetName().ToString()), "Sample--Large") << "the row's own skin went";
    EXPECT_EQ(Narrow(Skin(1).GetName().ToString()), "Framework.Skinning");
    EXPECT_EQ(harness->factory->GetCurrentSkinIndex(), 0);
}

TEST_F(SkinsPanelTest, RemoveAsksAndMovesTheCurrentIndexWithTheSkinsInTheUserSettingsToo)
{
    AddDarkSkin();
    const fs::path settingsFile = harness->folder / "UserSettings.ini";
    NV::IIniFileManager* settings = harness->app->GetSettingsManager();
    ASSERT_GE(settings->OpenFile(String(settingsFile.wstring().c_str()), L"1_0_0", L"Test",
                                 harness->app->userSettings),
              0);
    settings->SetInt(harness->app->userSettings, L"CurrentSkinIndex", 2);
    harness->factory->SetCurrentSkinIndex(2);
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"Sample|", "Sample|.Large", "Sample|.Dark*", "Framework.Skinning|"}));

    // No leaves everything; Yes removes the skin and its row.
    ClickRow(0);
    harness->boxAnswers = {NV::Platform::IDNO, NV::Platform::IDYES};
    ClickButton(LAppSkinsPanel::kRemoveButtonName);
    EXPECT_EQ(Skins().GetCount(), 4u);
    ClickButton(LAppSkinsPanel::kRemoveButtonName);
    ASSERT_EQ(harness->boxes.size(), 2u);
    EXPECT_EQ(harness->boxes[0].text, L"Are you sure you want to remove Skin: Sample");
    EXPECT_EQ(harness->boxes[0].caption, L"Remove Skin");
    EXPECT_EQ(harness->boxes[0].style, 4u);

    EXPECT_EQ(Rows(), (std::vector<std::string>{"Sample|.Large", "Sample|.Dark*", "Framework.Skinning|"}));
    EXPECT_EQ(Skins().GetCount(), 3u);
    EXPECT_EQ(harness->factory->GetCurrentSkinIndex(), 1) << "the skin on screen stays the same";
    std::int32_t stored = -1;
    settings->GetInt(harness->app->userSettings, L"CurrentSkinIndex", -1, stored);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(panel->GetList()->GetSelectedIndex(), 0);
    EXPECT_EQ(Buttons(), "ERL");
    EXPECT_EQ(harness->factory->GetApplicationDescriptor().Get(), editor->GetWorkingCopy().Get())
        << "installed";
    EXPECT_EQ(Narrow(editor->GetTitle()), "Edit Application: Sample(*)");

    // The row before the one on screen, removed: the one on screen is selected, and locked.
    ClickRow(0);
    harness->boxAnswers = {NV::Platform::IDYES};
    ClickButton(LAppSkinsPanel::kRemoveButtonName);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Sample|.Dark*", "Framework.Skinning|"}));
    EXPECT_EQ(harness->factory->GetCurrentSkinIndex(), 0);
    EXPECT_EQ(panel->GetList()->GetSelectedIndex(), 0);
    EXPECT_EQ(Buttons(), "--L");
    EXPECT_EQ(editor->GetShownSkinIndex(), 0);
    EXPECT_TRUE(editor->IsEditingCurrentSkin());

    EXPECT_EQ(panel->RemoveSkin(2), E_FAIL) << "past the rows";
    EXPECT_EQ(Skins().GetCount(), 2u);
}

TEST_F(SkinsPanelTest, AddCopiesTheSelectedSkinUnderTheNewNameAndTheRefillGoesBackToTheSkinOnScreen)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    const NV::LAppSkin& source = Skin(1);
    const RCPtr<NV::LControlDescriptor> sourceMain = *source.GetControls().GetAt(0);
    const auto sourceIdentifier = sourceMain->GetIdentifier();
    ClickRow(1);
    const auto probe = harness->Probe(ControlRCPtr(panel), {NV::NID_SELECTION_CHANGE, NV::NID_VALUE_CHANGE});
    harness->app->modalScript.push_back(
        [](NV::LRootWindow& dialogWindow)
        {
            FitToLayout(dialogWindow);
            EditorTesting::Type(NV::LAddEditAppSkinDlg::kNameBoxName, L"Dark")(dialogWindow);
            EditorTesting::Type(NV::LAddEditAppSkinDlg::kSuffixBoxName, L"Large.HiDpi")(dialogWindow);
            EditorTesting::Click(L"buttonOK")(dialogWindow);
        });
    ClickButton(LAppSkinsPanel::kAddButtonName);

    ASSERT_EQ(Skins().GetCount(), 4u);
    const NV::LAppSkin& added = Skin(3);
    EXPECT_EQ(Narrow(added.GetName().ToString()), "Dark--Large_HiDpi");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Sample|*", "Sample|.Large", "Framework.Skinning|",
                                                "Dark|.Large.HiDpi"}));
    EXPECT_EQ(added.GetStringTable().Get(), source.GetStringTable().Get()) << "the texts stay shared";
    ASSERT_TRUE(added.GetFont() && source.GetFont());
    EXPECT_NE(added.GetFont().Get(), source.GetFont().Get());
    EXPECT_TRUE(added.GetFont()->Equals(source.GetFont()));
    ASSERT_EQ(added.GetControls().GetCount(), source.GetControls().GetCount());
    for (std::uint32_t i = 0; i < added.GetControls().GetCount(); ++i)
    {
        const NV::LControlDescriptor& control = **added.GetControls().GetAt(i);
        EXPECT_NE(&control, source.GetControls().GetAt(i)->Get());
        EXPECT_EQ(Narrow(control.GetIdentifier()->ToString()),
                  "-App-:Dark--Large_HiDpi:" + Narrow(control.GetName()));
    }
    EXPECT_EQ(Narrow(source.GetName().ToString()), "Sample--Large") << "the source is unchanged";
    EXPECT_EQ(sourceMain->GetIdentifier().Get(), sourceIdentifier.Get());

    // Back on the skin on screen, with only the change told.
    EXPECT_EQ(panel->GetList()->GetSelectedIndex(), 0);
    EXPECT_EQ(Buttons(), "--L");
    EXPECT_EQ(probe->Count(NV::NID_SELECTION_CHANGE), 0u);
    ASSERT_EQ(probe->Count(NV::NID_VALUE_CHANGE), 1u);
    EXPECT_EQ(probe->notifications[0]->GetPayload().Get(), static_cast<const NV::LRefCountedObject*>(&added));
    EXPECT_EQ(editor->GetShownSkinIndex(), 0) << "the editor follows the selection back";
    EXPECT_EQ(harness->factory->GetApplicationDescriptor().Get(), editor->GetWorkingCopy().Get())
        << "installed";

    // Removing the last row selects the one before it: the editor's own skin, locked.
    ClickRow(3);
    harness->boxAnswers = {NV::Platform::IDYES};
    ClickButton(LAppSkinsPanel::kRemoveButtonName);
    EXPECT_EQ(harness->boxes.back().text, L"Are you sure you want to remove Skin: Dark--Large_HiDpi");
    EXPECT_EQ(Skins().GetCount(), 3u);
    EXPECT_EQ(panel->GetList()->GetSelectedIndex(), 2);
    EXPECT_EQ(Buttons(), "---");
}

TEST_F(SkinsPanelTest, EditRenamesTheSelectedSkinAndTheDialogKeepsANameThatCannotStandOpen)
{
    AddDarkSkin();
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    ClickRow(2);
    const RCPtr<NV::LControlDescriptor> main = *Skin(2).GetControls().GetAt(0);

    // Each refused name: OK leaves the dialog open; then Cancel ends it, and nothing changed.
    struct Refused
    {
        const wchar_t* name;
        const wchar_t* suffixes;
    };
    const Refused refused[] = {
        {L"SAMPLE", L"large"},        // another skin's name, letter case aside
        {L"Framework.Skinning", L""}, // the editor's own
        {L"A--B", L""},               // would read back as "A" with the suffix "B"
        {L"Sample-", L"Dark"},        // "Sample---Dark" would read back as "Sample" and "-Dark"
        {L"Sample", L"Dark_Blue"},    // would read back as two suffixes
        {L"Night/Day", L""},          // a path separator
        {L"", L"Dark"},               // no name
    };
    for (const Refused& r : refused)
    {
        SCOPED_TRACE(Narrow(String(r.name)) + " / " + Narrow(String(r.suffixes)));
        harness->app->modalScript.push_back(
            [&r](NV::LRootWindow& dialogWindow)
            {
                auto* os = dynamic_cast<ControlTesting::FakeOSWindow*>(dialogWindow.GetOSServices());
                FitToLayout(dialogWindow);
                Retype(NV::LAddEditAppSkinDlg::kNameBoxName, r.name)(dialogWindow);
                Retype(NV::LAddEditAppSkinDlg::kSuffixBoxName, r.suffixes)(dialogWindow);
                const std::size_t ended = os->endedWith.size();
                EditorTesting::Click(L"buttonOK")(dialogWindow);
                dialogWindow.ProcessIdle(false);
                EXPECT_EQ(os->endedWith.size(), ended) << "OK kept the dialog open";
                EditorTesting::Click(L"buttonCancel")(dialogWindow);
            });
        ClickButton(LAppSkinsPanel::kEditButtonName);
        EXPECT_EQ(Narrow(Skin(2).GetName().ToString()), "Sample--Dark");
    }

    // The dialog shows the skin's name; the name of its own stays acceptable, suffixes changed.
    const auto probe = harness->Probe(ControlRCPtr(panel), {NV::NID_VALUE_CHANGE});
    harness->app->modalScript.push_back(
        [](NV::LRootWindow& dialogWindow)
        {
            FitToLayout(dialogWindow);
            const ControlRCPtr dialog = dialogWindow.GetRootControl();
            EXPECT_EQ(Narrow(dialog->GetText()), "Edit Skin");
            const auto box = [&](const wchar_t* name)
            {
                return Narrow(NV::EditorControl::FindOnPath(*dialog, String(name))->GetText());
            };
            EXPECT_EQ(box(NV::LAddEditAppSkinDlg::kNameBoxName), "Sample");
            EXPECT_EQ(box(NV::LAddEditAppSkinDlg::kSuffixBoxName), "Dark");
            Retype(NV::LAddEditAppSkinDlg::kSuffixBoxName, L"Dark.Wide")(dialogWindow);
            EditorTesting::Click(L"buttonOK")(dialogWindow);
        });
    ClickButton(LAppSkinsPanel::kEditButtonName);
    EXPECT_EQ(Narrow(Skin(2).GetName().ToString()), "Sample--Dark_Wide");
    EXPECT_EQ(Narrow(main->GetIdentifier()->ToString()), "-App-:Sample--Dark_Wide:mainControl")
        << "renamed in place";
    EXPECT_EQ(Rows()[2], "Sample|.Dark.Wide");
    ASSERT_EQ(probe->Count(NV::NID_VALUE_CHANGE), 1u);
    EXPECT_EQ(probe->notifications[0]->GetPayload().Get(),
              static_cast<const NV::LRefCountedObject*>(&Skin(2)));
    EXPECT_EQ(panel->GetList()->GetSelectedIndex(), 0) << "the refill selects the skin on screen";
}
} // namespace SkinsPanelTesting

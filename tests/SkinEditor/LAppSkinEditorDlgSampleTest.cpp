// The application editor over the sample skin root and the editor skin the build writes: the
// editor opens from the request with the real layout, shows the current skin, and Yes at the save
// prompt writes the descriptor, the string-table header and the generated sources as the golden
// files hold them, and the editor skin's own file as the build wrote it.
#include "AppEditorTesting.h"
#include "ExportTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace AppEditorSampleTesting
{
namespace fs = std::filesystem;
using AppEditorTesting::LAppSkinEditorDlg;
using AppEditorTesting::RCPtr;
using AppEditorTesting::String;

const fs::path kEditorSkinFolder = EDITOR_SKIN_DIR;
const fs::path kSampleFolder = SKIN_EDITOR_SAMPLE_DIR;

// Every panel of the application editor is built: the editor's classes alone.
void RegisterEditorAndStandIns(NV::LControlFactory& factory)
{
    EXPECT_EQ(NV::RegisterSkinEditorClasses(factory), S_OK);
}

std::unique_ptr<EditorTesting::LEditorHarness> SampleHarness()
{
    return std::make_unique<EditorTesting::LEditorHarness>(
        [](const fs::path& root)
        {
            const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
            fs::copy(kSampleFolder, root, options);
            fs::copy(kEditorSkinFolder, root, options);
        },
        &RegisterEditorAndStandIns);
}

std::string Narrow(const String& text)
{
    return text.ToCharString().GetBuffer();
}

TEST(AppEditorSampleTest, YesWritesTheDescriptorTheHeaderAndTheGeneratedSourcesOfTheEdit)
{
    auto harness = SampleHarness();
    AppEditorTesting::RequestEditor(*harness);
    RCPtr<LAppSkinEditorDlg> editor = LAppSkinEditorDlg::GetOpenEditor();
    ASSERT_TRUE(editor) << "the editor skin's layout serves the editor";
    EXPECT_EQ(Narrow(editor->GetTitle()), "Edit Application: Sample");
    ASSERT_EQ(editor->GetChildNames().GetCount(), 2u);
    EXPECT_EQ(Narrow(*editor->GetChildNames().GetAt(0)), "mainControl");
    EXPECT_EQ(Narrow(*editor->GetChildNames().GetAt(1)), "contextMenu");
    ASSERT_TRUE(editor->GetNameBox());
    ASSERT_TRUE(editor->GetMenuBar());
    const RCPtr<NV::LMenuDescriptor> menu = editor->GetMenuBar()->GetItem(1);
    ASSERT_TRUE(menu && menu->GetItemCount() >= 2);
    EXPECT_EQ(menu->GetItem(1)->GetItemCount(), 2u) << "one entry per top-level control";

    editor->GetNameBox()->SetFocus(true);
    editor->GetNameBox()->SetText(String(L"Sample Edited"));
    editor->GetNameBox()->Validate();
    EXPECT_EQ(Narrow(editor->GetTitle()), "Edit Application: Sample Edited(*)");

    harness->boxAnswers.push_back(NV::Platform::IDYES);
    EXPECT_TRUE(editor->TryClose());
    EXPECT_EQ(harness->boxes.size(), 1u) << "the question only";
    editor = nullptr;
    harness->app->OnIdle(true);
    EXPECT_FALSE(LAppSkinEditorDlg::GetOpenEditor());

    const fs::path root = harness->folder.GetPath();
    for (const char* file : {"AppSkins/Application.dsc", "AppSkins/Framework.Button/Sample.Stored.skn",
                             "GeneratedCode/StringTables.h", "AppSkins/Application.classes",
                             "GeneratedCode/ControlClassRegistrations.h", "GeneratedCode/AppControls_pch.h"})
        EXPECT_EQ(ExportTesting::ReadBytes(root / file),
                  ExportTesting::Golden(std::string("AppEditor/") + file))
            << file;
    EXPECT_EQ(
        ExportTesting::ReadBytes(root / "SharedComponents/Skins/Framework.Skinning.appskin"),
        ExportTesting::ReadBytes(kEditorSkinFolder / "SharedComponents/Skins/Framework.Skinning.appskin"))
        << "the editor skin is written back as the build wrote it";
}
} // namespace AppEditorSampleTesting

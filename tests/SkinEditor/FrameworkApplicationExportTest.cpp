// The class skeletons of an export inside the running framework application: its start-up's list
// of the framework's own classes decides which classes and bases come with the framework.
#include "Application/LApplicationBase.h"
#include "ControlBase/LControlFactory.h"
#include "ExportTesting.h"
#include "Settings/LStringTable.h"

#include <filesystem>
#include <set>
#include <string>

namespace
{
using namespace ExportTesting;

class LExportApplication : public NV::LApplicationBase<LExportApplication>
{
public:
    explicit LExportApplication(const RCPtr<NV::LControlFactory>& factory)
        : LApplicationBase(factory, NV::MakeRC<NV::LStringTable>(NV::StringEntryMap()), String(L"program"))
    {
    }

    String GetVersionLabel() override { return L"1_0_0"; }
    String GetMainControlName() override { return L"mainControl"; }
    std::int32_t GetSettingsHandle(std::int32_t) override { return 0; }
    std::int32_t GetRendererType() override { return 1; }
    bool CanExit() override { return true; }
};

using FrameworkApplicationExportTest = ExportFixture;

TEST_F(FrameworkApplicationExportTest, TheApplicationsListNamesTheFrameworksOwnClasses)
{
    InstallTemplates();
    const auto dial = Control("MyApp.Dial", "dial");
    Control("Framework.Label", "caption", dial);
    SetApplication({dial, Control("MyApp.Knob", "knob")});
    Write("AppSkins/Application.classes",
          "{\"classes\": [{\"Name\": \"MyApp.Knob\", \"C++ Class\": \"LKnob\", \"C++ Base Class\": "
          "\"LControl\"},"
          " {\"Name\": \"MyApp.Dial\", \"C++ Class\": \"LDial\", \"C++ Base Class\": \"LSlider\"}]}");

    const auto app = NV::MakeRC<LExportApplication>(NV::LControlFactory::Create(L"test"));
    ASSERT_EQ(S_OK, app->NV::LFrameworkApp::RunApplicationStartup());
    EXPECT_GT(SkinUtils::GenerateAppControlsFiles(), 0);
    app->Shutdown();

    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Path("AppSkins/SkeletonSources")))
        files.insert(entry.path().filename().string());
    EXPECT_EQ((std::set<std::string>{"Dial.cpp", "Dial.h"}), files);
    const std::string header = Read("AppSkins/SkeletonSources/Dial.h");
    // The framework base comes with the framework's headers; a framework child is declared with
    // the class the framework registers for it.
    EXPECT_EQ(std::string::npos, header.find("#include \"Slider.h\"")) << header;
    EXPECT_NE(std::string::npos, header.find("\tRCPtr<class LLabel>\t\t\t\tmCaptionRCPtr;\n")) << header;
    EXPECT_NE(std::string::npos, Read("AppSkins/SkeletonSources/Dial.cpp").find("LabelRCPtr::Downcast("));
    EXPECT_EQ(std::string::npos, Read("GeneratedCode/AppControls_pch.h").find("Knob"));
}

TEST_F(FrameworkApplicationExportTest, AGuessThatMeetsAFrameworkClassIsNumbered)
{
    // "Knob" would be guessed LKnob, the framework's knob, and built as one without a skeleton.
    Control("Knob", "knob");
    const auto app = NV::MakeRC<LExportApplication>(NV::LControlFactory::Create(L"test"));
    ASSERT_EQ(S_OK, app->NV::LFrameworkApp::RunApplicationStartup());
    EXPECT_EQ(S_OK, SkinUtils::GenerateControlClassesJson());
    app->Shutdown();

    SkinUtils::ControlClassInfos entries;
    ASSERT_EQ(S_OK, SkinUtils::ReadControlClassesJson(entries));
    ASSERT_EQ(1u, entries.GetCount());
    EXPECT_EQ("LKnob_2", Text(entries.GetAt(0)->cppClass));
}
} // namespace

// The updater's application class: its cursors, its settings files, the exit rule and the
// start-up of its update processor.
#include "FirmwareUpdater/LApplication.h"
#include "Application/LRootWindow.h"
#include "Application/OSWindow.h"
#include "Application/ProgramCursors.h"
#include "Application/SystemCursors.h"
#include "ControlBase/LControlFactory.h"
#include "FirmwareUpdater/Panel/UI/MainControl/IUpdaterApplication.h"
#include "FirmwareUpdater/Panel/UI/MainControl/LMainControl.h"
#include "Settings/LStringTable.h"
#include "tests/support/FakeEngine.h"
#include "tests/support/FakeOSWindow.h"
#include "tests/support/LSavedVariable.h"
#include "tests/support/LSkinHarness.h"
#include "tests/support/LTempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace
{
using WString = NV::StringT<wchar_t, char>;

// Every test builds its own application through Make, so no application, factory or settings
// handle is carried from one test to the next.
class UpdaterApplicationTest : public ::testing::Test
{
protected:
    // Builds an application over a new "Updater" control factory and an empty string table; the
    // default command line has no switches, which is the windowed start-up the later tests rely
    // on.
    NV::RCPtr<LApplication> Make(const WString& commandLine = WString(L"FirmwareUpdater"))
    {
        return NV::MakeRC<LApplication>(NV::LControlFactory::Create(L"Updater"),
                                        NV::MakeRC<NV::LStringTable>(NV::StringEntryMap()), commandLine);
    }
};

TEST_F(UpdaterApplicationTest, CursorsAreTheProgramsOwnTheSystemsOrNone)
{
    const NV::RCPtr<LApplication> app = Make();
    // The id is reused for both lookups; each ASSERT stops the test if a name yields no program
    // cursor, so the EXPECT after it never reads a stale id.
    int id = 0;
    ASSERT_TRUE(NV::GetProgramCursor(app->LoadCursorByName(L"UI_CURSOR_DROP_COPY"), id));
    EXPECT_EQ(id, 103);
    ASSERT_TRUE(NV::GetProgramCursor(app->LoadCursorByName(L"UI_CURSOR_DROP_MOVE"), id));
    EXPECT_EQ(id, 102);
    // Two loads of the same name compare equal, so a caller gets the same handle back each time
    // rather than a new cursor per call.
    EXPECT_EQ(app->LoadCursorByName(L"UI_CURSOR_DROP_MOVE"), app->LoadCursorByName(L"UI_CURSOR_DROP_MOVE"));
    // These names give nullptr: the application offers neither a program cursor nor a system
    // cursor for them.
    for (const wchar_t* none :
         {L"UI_CURSOR_MAG", L"UI_CURSOR_SPLIT_V", L"UI_CURSOR_ROTATE", L"UI_CURSOR_MAG_MINUS"})
        EXPECT_EQ(app->LoadCursorByName(none), nullptr);
    // Value-initialised so the variable holds a defined shape before GetSystemCursor writes it.
    NV::SystemCursor shape{};
    ASSERT_TRUE(NV::GetSystemCursor(app->LoadCursorByName(L"UI_CURSOR_HELP"), shape));
    EXPECT_EQ(shape, NV::SystemCursor::Help);
}

TEST_F(UpdaterApplicationTest, SettingsFilesLiveInTheUsersDataAndConfigFolders)
{
    // Both XDG variables point into a temporary folder and are restored when the saved variables
    // leave scope, so nothing is written into the real user folders.
    const TestSupport::LTempFolder root;
    const TestSupport::LSavedVariable data("XDG_DATA_HOME", (root / "data").string());
    const TestSupport::LSavedVariable config("XDG_CONFIG_HOME", (root / "config").string());
    const NV::RCPtr<LApplication> app = Make();

    // Index 2 is past the two settings files and gives 0, the value the EXPECT_NE checks below
    // treat as no handle.
    EXPECT_EQ(app->GetSettingsHandle(2), 0);
    const std::int32_t appSettings = app->GetSettingsHandle(0);
    const std::int32_t userSettings = app->GetSettingsHandle(1);
    EXPECT_NE(appSettings, 0);
    EXPECT_NE(userSettings, 0);
    EXPECT_NE(appSettings, userSettings);
    // Asking for index 0 again returns the handle from the first call, not a newly opened file.
    EXPECT_EQ(app->GetSettingsHandle(0), appSettings);

    NV::IIniFileManager* settings = app->GetSettingsManager();
    // SetInt and SaveFile both report success as 0 here; the files exist on disk only once
    // SaveFile has run.
    EXPECT_EQ(settings->SetInt(userSettings, L"CurrentSkinIndex", 0), 0);
    EXPECT_EQ(settings->SetInt(appSettings, L"Written", 1), 0);
    EXPECT_EQ(settings->SaveFile(userSettings), 0);
    EXPECT_EQ(settings->SaveFile(appSettings), 0);
    // User settings land below the config home and application settings below the data home, each
    // under this same two-folder subpath.
    const std::filesystem::path below = std::filesystem::path("Tervo Instruments") / "KRT25 Firmware Updater";
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "config" / below / "UserSettings.ini"));
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "data" / below / "AppSettings.ini"));
}

TEST_F(UpdaterApplicationTest, ExitIsRefusedOnlyWhileTheMainWindowSendsAnUpdate)
{
    const NV::RCPtr<LApplication> app = Make();
    // With no root window attached, nothing can be sending an update, so exit is allowed.
    EXPECT_TRUE(app->CanExit());
    ControlTesting::FakeOSWindow window;
    app->AddRootWindow(window.Attach());
    // A plain LControl named mainControl carries no update processor, so exit stays allowed.
    window.rootWindow->SetRootControl(NV::ControlRCPtr(new NV::LControl(nullptr, L"mainControl")));
    EXPECT_TRUE(app->CanExit());

    const auto engine = NV::MakeRC<TestSupport::FakeEngine>();
    const NV::RCPtr<NV::LMainControl> mainControl(new NV::LMainControl(nullptr, L"mainControl"));
    mainControl->SetUpdateProcessor(NV::MakeRC<LUpdateProcessor>(NV::RCPtr<LUpdateEngineInterface>(engine)));
    window.rootWindow->SetRootControl(mainControl);
    // Walks each integer state from kNoDeviceDefinition to kUpdating; only kUpdating must make
    // CanExit refuse, and streaming the state names the one that failed.
    for (std::int32_t state = LUpdateEngineInterface::kNoDeviceDefinition;
         state <= LUpdateEngineInterface::kUpdating; ++state)
    {
        engine->deviceState = state;
        EXPECT_EQ(app->CanExit(), state != LUpdateEngineInterface::kUpdating) << state;
    }
    // The root control is cleared and the window removed before the fake window is destroyed at
    // the end of scope.
    window.rootWindow->SetRootControl(NV::ControlRCPtr());
    app->RemoveRootWindow(window.rootWindow);
}

TEST_F(UpdaterApplicationTest, AnUnattendedRunEndsTheStartUpQuietlyAndLeavesTheAlwaysUpdateOption)
{
    const auto engine = NV::MakeRC<TestSupport::FakeEngine>();
    engine->deviceState = LUpdateEngineInterface::kNormalFirmware;
    // The -RETURN_UPDATE_MODE_STATUS switch makes start-up finish with kEndWithoutWindow instead
    // of opening a window.
    const NV::RCPtr<LApplication> app = Make(WString(L"FirmwareUpdater -RETURN_UPDATE_MODE_STATUS"));
    app->SetUpdateProcessor(NV::MakeRC<LUpdateProcessor>(NV::RCPtr<LUpdateEngineInterface>(engine)));
    // Constructing the application is enough to make it the IUpdaterApplication instance.
    EXPECT_EQ(IUpdaterApplication::GetInstance(), app.Get());

    EXPECT_EQ(app->RunApplicationStartup(), LUpdateProcessor::kEndWithoutWindow);
    // This path leaves the mode flag false; only the windowed start-up below turns it on.
    EXPECT_FALSE(app->GetUpdateProcessor()->GetModeFlag());
    NV::LControlFactory::CreateFunction creator = nullptr;
    // The main control's class is known to the factory after this start-up, even though no window
    // was made.
    EXPECT_EQ(app->GetControlFactory()->GetControlCreateFunction(L"FirmwareUpdater.MainControl", creator), 0);
    app->Shutdown();
}

// The main window must be the program's own class: a start-up that finds its name taken fails
// instead of building the window from another creator.
TEST_F(UpdaterApplicationTest, AStartUpWhoseMainControlNameIsTakenFails)
{
    const auto engine = NV::MakeRC<TestSupport::FakeEngine>();
    const NV::RCPtr<LApplication> app = Make(WString(L"FirmwareUpdater -RETURN_UPDATE_MODE_STATUS"));
    app->SetUpdateProcessor(NV::MakeRC<LUpdateProcessor>(NV::RCPtr<LUpdateEngineInterface>(engine)));
    // Registering a plain LControl under the main control's name first makes the start-up's own
    // registration collide.
    ASSERT_EQ(app->GetControlFactory()->RegisterControlClass(L"FirmwareUpdater.MainControl",
                                                             &NV::CreateControl<NV::LControl>),
              S_OK);
    // Start-up then returns a negative result rather than building the window with the other
    // creator.
    EXPECT_LT(app->RunApplicationStartup(), 0);
    app->Shutdown();
}

TEST_F(UpdaterApplicationTest, AWindowedStartUpTurnsTheAlwaysUpdateOptionOn)
{
    const auto engine = NV::MakeRC<TestSupport::FakeEngine>();
    const NV::RCPtr<LApplication> app = Make(WString(L"FirmwareUpdater"));
    app->SetUpdateProcessor(NV::MakeRC<LUpdateProcessor>(NV::RCPtr<LUpdateEngineInterface>(engine)));
    // Without switches start-up returns 0 and turns the mode flag on.
    EXPECT_EQ(app->RunApplicationStartup(), 0);
    EXPECT_TRUE(app->GetUpdateProcessor()->GetModeFlag());
    app->Shutdown();
}

// A run that will show its window makes it, hidden, while the device is looked for: the run
// takes that window instead of making a second, and a search that fails takes it down before
// its error goes on to the start-up's error box.
TEST_F(UpdaterApplicationTest, TheMainWindowMadeDuringTheSearchIsTheRunsOrGoesWithAFailedSearch)
{
    const TestSupport::LTempFolder folder{"updater-window-ahead"};
    // The offscreen SDL video driver lets real windows be created without a display.
    const TestSupport::LSavedVariable video{"SDL_VIDEODRIVER", "offscreen"};
    const TestSupport::LSavedVariable config{"XDG_CONFIG_HOME", (folder.GetPath() / "config").string()};
    // Minimal skin: one skin whose only subcontrol is mainControl, a Framework.Panel of 320 by 200
    // at the origin, which is enough for the factory to build the main window.
    const std::string skin =
        R"({"colorizers": [], "parts": [], "looks": [],
            "controls": [{"class": "Framework.Panel", "skin": "Plain", "lookList": []}],
            "skins": [{"name": "S", "subControls": [{"name": "mainControl", "class": "Framework.Panel",
                "skin": "Plain", "layout": )" +
        ControlTesting::Json::Layout(0, 0, 320, 200) + "}]}]}";
    // Each pass builds a fresh factory, application and engine, so the failing pass sees no window
    // or state left by the succeeding one.
    for (const bool searchFails : {false, true})
    {
        const NV::RCPtr<NV::LControlFactory> factory = NV::LControlFactory::Create(L"Updater");
        const nlohmann::json document = nlohmann::json::parse(skin);
        NV::ControlSkinCache cache;
        NV::JsonSkinReadContext context(L"", document, cache);
        factory->SetApplicationDescriptor(context.ReadApplication());
        // Index 0 selects the only skin in the document.
        factory->SetCurrentSkinIndex(0);
        const auto app = NV::MakeRC<LApplication>(factory, NV::MakeRC<NV::LStringTable>(NV::StringEntryMap()),
                                                  WString(L"FirmwareUpdater"));
        const auto engine = NV::MakeRC<TestSupport::FakeEngine>();
        // E_FAIL from the engine's initialisation makes the device search fail; 0 lets it succeed.
        engine->initializeResult = searchFails ? E_FAIL : 0;
        app->SetUpdateProcessor(NV::MakeRC<LUpdateProcessor>(NV::RCPtr<LUpdateEngineInterface>(engine)));
        if (searchFails)
        {
            // The failed search throws out of RunApplicationStartup, and by then its hidden window
            // is gone: no root window remains.
            EXPECT_ANY_THROW(static_cast<void>(app->RunApplicationStartup()));
            EXPECT_EQ(app->GetRootWindowCount(), 0);
        }
        else
        {
            ASSERT_EQ(app->RunApplicationStartup(), 0);
            // TakeMainWindow adopts the window made during the search, and the count of 1 shows no
            // second window was made.
            ASSERT_EQ(app->TakeMainWindow(), S_OK);
            ASSERT_EQ(app->GetRootWindowCount(), 1);
            // The test destroys the OS window itself before Shutdown.
            NV::OSWindow::Destroy(NV::OSWindow::FromServices(app->GetRootWindow(0)->GetOSServices()));
        }
        app->Shutdown();
    }
}
} // namespace

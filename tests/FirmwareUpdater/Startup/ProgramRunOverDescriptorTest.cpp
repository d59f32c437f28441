// The program's run in process over an application descriptor: the shipped one without the main
// control's progress bar, made here and embedded as the program embeds its own (this test
// program carries no other). Without a display, unattended runs end with their status and never
// start the display's video. With SDL's offscreen display, the main window cannot be built, so
// start-up fails after the string table is there and the user sees one error box with the
// table's texts; the framework's table is set to German, so its texts differ from the built-in
// English ones.
#include "FirmwareUpdater/ApplicationStartup.h"
#include "FirmwareUpdater/ProgramRun.h"
#include "Platform/MessageBox.h"
#include "Platform/Resources.h"
#include "Platform/Shell/NativeWindow.h"
#include "Settings/FrameworkStringTable.h"
#include "tests/support/LSavedVariable.h"
#include "tests/support/LTempFolder.h"

#include "Utilities/Storage/UtfConversion.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using TestSupport::LSavedVariable;

struct ShownBox
{
    std::wstring caption;
    std::wstring text;
    std::uint32_t style;
};

// The shipped descriptor with the child removed from the main control, registered as the
// program's "Application.dsc". Its bytes live as long as the program, as the table requires.
void EmbedDescriptorWithout(const std::string& child)
{
    if (NV::Platform::FindResource("NVJSON", "APPLICATION_DSC") != nullptr)
        return;
    std::ifstream file(SHIPPED_DESCRIPTOR_PATH);
    nlohmann::json descriptor = nlohmann::json::parse(file);
    for (nlohmann::json& control : descriptor.at("controls"))
    {
        if (control.at("class") != "FirmwareUpdater.MainControl")
            continue;
        nlohmann::json& children = control.at("subControls");
        const auto found = std::find_if(children.begin(), children.end(),
                                        [&](const nlohmann::json& c) { return c.at("name") == child; });
        ASSERT_NE(found, children.end()) << child;
        children.erase(found);
    }
    static const std::string text = descriptor.dump();
    static const NV::Platform::EmbeddedResource resource{
        "NVJSON", "APPLICATION_DSC", reinterpret_cast<const unsigned char*>(text.data()), text.size()};
    NV::Platform::RegisterResources(&resource, 1);
}

class ProgramRunOverDescriptorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EmbedDescriptorWithout("progressBar");
        ASSERT_NE(NV::Platform::FindResource("NVJSON", "APPLICATION_DSC"), nullptr);
        NV::Platform::SetMessageBoxHandler(
            [&](const std::wstring& caption, const std::wstring& text, std::uint32_t style)
            {
                shown.push_back({caption, text, style});
                return NV::Platform::IDOK;
            });
    }
    void TearDown() override { NV::Platform::SetMessageBoxHandler({}); }

    TestSupport::LTempFolder folder{"program-run"};
    const LSavedVariable display{"DISPLAY"};
    const LSavedVariable wayland{"WAYLAND_DISPLAY"};
    const LSavedVariable video{"SDL_VIDEODRIVER", "offscreen"};
    const LSavedVariable runtime{"XDG_RUNTIME_DIR", folder.GetPath().string()};
    const LSavedVariable config{"XDG_CONFIG_HOME", (folder / "config").string()};
    const LSavedVariable data{"XDG_DATA_HOME", (folder / "data").string()};
    // No MIDI server: the run does not reach a device.
    const LSavedVariable jack{"JACK_DEFAULT_SERVER", "nvtest-absent-" + std::to_string(::getpid())};
    const LSavedVariable jackStart{"JACK_NO_START_SERVER", "1"};
    std::vector<ShownBox> shown;
    std::ostringstream errors;
};

TEST_F(ProgramRunOverDescriptorTest, WithoutADisplayUnattendedRunsNeverStartVideo)
{
    const LSavedVariable noDriver("SDL_VIDEODRIVER");
    ASSERT_FALSE(NV::Platform::NativeWindow::IsVideoStarted());
    const std::uint32_t attempts = NV::Platform::NativeWindow::GetVideoStartAttempts();
    // No device: the status query answers 1; a one-character debug port changes nothing.
    for (const wchar_t* commandLine :
         {L"-RETURN_UPDATE_MODE_STATUS", L"-RETURN_UPDATE_MODE_STATUS -DEBUG_CONSOLE:5"})
        EXPECT_EQ(RunProgram(NV::StringT<wchar_t, char>(commandLine), errors), 1) << errors.str();
    // Every byte of the line reaches the processor: a byte that is no UTF-8 before the switch
    // cuts nothing.
    const std::wstring badByte =
        NV::DecodeSystemBytes("-FIRMWARE_IMAGE_NAME=\"bad\xff.vbin\" -RETURN_UPDATE_MODE_STATUS");
    EXPECT_EQ(RunProgram(NV::StringT<wchar_t, char>(badByte.c_str()), errors), 1) << errors.str();
    EXPECT_EQ(NV::Platform::NativeWindow::GetVideoStartAttempts(), attempts);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ProgramRunOverDescriptorTest, AMissingChildOfTheMainControlIsOneBoxWithTheTablesTextsAndStatus70)
{
    // The table is shared: whoever holds it may set its language, and every holder sees it.
    const NV::RCPtr<NV::LStringTable> table = NV::GetFrameworkStringTable();
    const std::uint32_t language = table->mLanguage;
    table->mLanguage = 7;
    const int status = RunProgram(NV::StringT<wchar_t, char>(L""), errors);
    table->mLanguage = language;

    EXPECT_EQ(status, kStartupFailureExitStatus) << errors.str();
    ASSERT_EQ(shown.size(), 1u) << errors.str();
    EXPECT_EQ(shown[0].caption, L"Fehler");
    EXPECT_EQ(shown[0].text,
              L"Es traten Probleme während des Startens auf. Die Anwendung wird jetzt geschlossen.");
    EXPECT_EQ(shown[0].style, NV::Platform::MB_ICONERROR);
}
} // namespace

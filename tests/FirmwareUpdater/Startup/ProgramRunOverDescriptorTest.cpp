// The program's run over a descriptor whose main control lacks a required child: the main window
// cannot be built, so start-up fails after the string table is there, and the user sees one error
// box with the table's texts. The descriptor is the shipped one without its progress bar, made
// here and embedded as the program embeds its own (this test program carries no other); the
// framework's table is set to German, so its texts differ from the built-in English ones. The
// window goes to SDL's offscreen display.
#include "FirmwareUpdater/ApplicationStartup.h"
#include "FirmwareUpdater/ProgramRun.h"
#include "Platform/MessageBox.h"
#include "Platform/Resources.h"
#include "Settings/FrameworkStringTable.h"
#include "tests/support/LSavedVariable.h"
#include "tests/support/LTempFolder.h"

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

TEST(MissingChildStartup, OneErrorBoxWithTheTablesTextsAndStatus70)
{
    EmbedDescriptorWithout("progressBar");
    ASSERT_NE(NV::Platform::FindResource("NVJSON", "APPLICATION_DSC"), nullptr);

    TestSupport::LTempFolder folder("missing-child");
    const LSavedVariable display("DISPLAY");
    const LSavedVariable wayland("WAYLAND_DISPLAY");
    const LSavedVariable video("SDL_VIDEODRIVER", "offscreen");
    const LSavedVariable runtime("XDG_RUNTIME_DIR", folder.GetPath().string());
    const LSavedVariable config("XDG_CONFIG_HOME", (folder / "config").string());
    const LSavedVariable data("XDG_DATA_HOME", (folder / "data").string());
    // No MIDI server: the run does not reach the device.
    const LSavedVariable jack("JACK_DEFAULT_SERVER", "nvtest-absent-" + std::to_string(::getpid()));
    const LSavedVariable jackStart("JACK_NO_START_SERVER", "1");

    // The table is shared: whoever holds it may set its language, and every holder sees it.
    const NV::RCPtr<NV::LStringTable> table = NV::GetFrameworkStringTable();
    const std::uint32_t language = table->mLanguage;
    table->mLanguage = 7;
    std::vector<ShownBox> shown;
    NV::Platform::SetMessageBoxHandler(
        [&](const std::wstring& caption, const std::wstring& text, std::uint32_t style)
        {
            shown.push_back({caption, text, style});
            return NV::Platform::IDOK;
        });
    std::ostringstream errors;
    const int status = RunProgram(NV::StringT<wchar_t, char>(L""), errors);
    NV::Platform::SetMessageBoxHandler({});
    table->mLanguage = language;

    EXPECT_EQ(status, kStartupFailureExitStatus) << errors.str();
    ASSERT_EQ(shown.size(), 1u) << errors.str();
    EXPECT_EQ(shown[0].caption, L"Fehler");
    EXPECT_EQ(shown[0].text,
              L"Es traten Probleme während des Startens auf. Die Anwendung wird jetzt geschlossen.");
    EXPECT_EQ(shown[0].style, NV::Platform::MB_ICONERROR);
}
} // namespace

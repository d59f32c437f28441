#include "Platform/Midi/LRtMidiDriver.h"
#include "Platform/Midi/MidiDiagnostics.h"
#include "tests/support/JackSanitizerSuppressions.h"
#include "tests/support/LJackServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace NV::Platform::Midi;
using Api = LRtMidiDriver::Api;

TEST(RtMidiNames, ReadableNamesDropClientAndNumbering)
{
    const struct
    {
        const char* port;
        Api api;
        const wchar_t* name;
    } cases[] = {
        {"KRT25:KRT25 MIDI 1 20:0", Api::Alsa, L"KRT25 MIDI 1"},
        {"Midi Through:Midi Through Port-0 14:0", Api::Alsa, L"Midi Through Port-0"},
        {"Synth:Port 2:3 x", Api::Alsa, L"Port 2:3 x"}, // not a trailing number pair
        {"KRT25 Emulator Out:KRT25", Api::Jack, L"KRT25"},
        {"a2j:KRT25 [20] (capture): KRT25 MIDI 1", Api::Jack, L"KRT25 [20] (capture): KRT25 MIDI 1"},
        {"NoClient", Api::Jack, L"NoClient"},
        {"Caf\xC3\xA9:Gr\xC3\xBC\xC3\x9F", Api::Jack, L"Gr\u00FC\u00DF"},
        {"c:bad \xFF end", Api::Jack, L"bad \uFFFD end"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LRtMidiDriver::ReadableName(c.port, c.api), c.name) << c.port;
}

// Collects what the MIDI libraries say through the diagnostics sink.
std::vector<std::string> gDiagnostics;
void Collect(std::string_view message)
{
    gDiagnostics.emplace_back(message);
}

TEST(RtMidiDriver, ClientNameCarriesTheProcessIdAndNoDeviceName)
{
    const std::string name = RtMidiClientName();
    EXPECT_EQ(name, std::string(kRtMidiClientPrefix) + "-" + std::to_string(getpid()));
    EXPECT_EQ(name.find("KRT25"), std::string::npos);
}

TEST(RtMidiDriver, WithoutJackServerThereAreNoDevicesAndTheLibrariesStayQuiet)
{
    setenv("JACK_DEFAULT_SERVER", "nv-no-such-server", 1);
    gDiagnostics.clear();
    SetMidiDiagnosticsSink(&Collect);
    LRtMidiDriver driver(Api::Jack);
    EXPECT_EQ(driver.GetUnavailableReason(), "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(driver.GetApi(), Api::Jack);
    EXPECT_EQ(driver.GetInputCount(), 0u);
    EXPECT_EQ(driver.GetOutputCount(), 0u);
    std::wstring name;
    EXPECT_EQ(driver.GetInputName(0, name), MMSYSERR_BADDEVICEID);
    std::unique_ptr<IMidiInput> input;
    EXPECT_EQ(driver.OpenInput(0, nullptr, nullptr, input), MMSYSERR_BADDEVICEID);
    std::unique_ptr<IMidiOutput> output;
    EXPECT_EQ(driver.OpenOutput(0, nullptr, nullptr, output), MMSYSERR_BADDEVICEID);
    EXPECT_FALSE(input);
    EXPECT_FALSE(output);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    SetMidiDiagnosticsSink(nullptr);
    EXPECT_FALSE(gDiagnostics.empty()); // the JACK library's complaints, for the developer
    EXPECT_EQ(driver.GetUnavailableReason(), "no MIDI system is running (no ALSA sequencer, no JACK server)");
}

// The JACK library calls its message callback inside its own frames, on the thread that opens
// the client: a sink that raises loses its messages, and nothing else changes.
TEST(RtMidiDriver, ASinkThatRaisesLosesOnlyTheLibrariesMessages)
{
    setenv("JACK_DEFAULT_SERVER", "nv-no-such-server", 1);
    SetMidiDiagnosticsSink([](std::string_view) { throw std::runtime_error("no room for the message"); });
    LRtMidiDriver driver(Api::Jack);
    EXPECT_EQ(driver.GetInputCount(), 0u);
    SetMidiDiagnosticsSink(nullptr);
    EXPECT_EQ(driver.GetUnavailableReason(), "no MIDI system is running (no ALSA sequencer, no JACK server)");
}

TEST(RtMidiDriver, StalledJackServerGivesNoDevicesAndIsNotAskedAgain)
{
    if (!TestSupport::LJackServer::IsInstalled())
        GTEST_SKIP() << "no JACK server installed";
    TestSupport::LJackServer server;
    ASSERT_TRUE(server.Start()) << server.ReadOutput();
    {
        LRtMidiDriver answering(Api::Jack); // a loaded machine may take longer than 200 ms to answer
        static_cast<void>(answering.GetInputCount()); // asks the server
        EXPECT_EQ(answering.GetUnavailableReason(), "");
    }
    // A stopped server never answers, however long the limit: a short one keeps the test quick.
    ASSERT_TRUE(server.Pause());
    LRtMidiDriver driver(Api::Jack, 200);
    EXPECT_EQ(driver.GetInputCount(), 0u);
    EXPECT_EQ(driver.GetUnavailableReason(),
              "the JACK server does not answer (no reply within 200 ms), so no MIDI device can be reached");
    // Once stalled, every further call answers at once, even after the server goes on.
    server.Resume();
    EXPECT_EQ(driver.GetOutputCount(), 0u);
    std::unique_ptr<IMidiInput> input;
    EXPECT_EQ(driver.OpenInput(0, nullptr, nullptr, input), MMSYSERR_BADDEVICEID);
    EXPECT_NE(driver.GetUnavailableReason(), "");
}

// The connection begun ahead finds no server and says nothing of it; the first listing reports
// what that attempt met, without a second one (whose complaints would reach the sink again).
TEST(RtMidiDriver, AConnectionBegunAheadIsReportedByTheFirstListingAndNotTriedAgain)
{
    setenv("JACK_DEFAULT_SERVER", "nv-no-such-server", 1);
    static std::mutex heardLock;
    static std::size_t heard = 0;
    SetMidiDiagnosticsSink(
        [](std::string_view)
        {
            const std::lock_guard held(heardLock);
            ++heard;
        });
    const auto heardSoFar = []
    {
        const std::lock_guard held(heardLock);
        return heard;
    };
    LRtMidiDriver driver(Api::Jack);
    driver.PrepareAhead();
    // The wait ends with the attempt ahead, which the JACK library has complained of by then;
    // nothing is reported yet.
    driver.WaitAhead();
    ASSERT_GT(heardSoFar(), 0u);
    EXPECT_EQ(driver.GetUnavailableReason(), "");
    const std::size_t afterAttempt = heardSoFar();
    EXPECT_EQ(driver.GetInputCount(), 0u);
    EXPECT_EQ(driver.GetUnavailableReason(), "no MIDI system is running (no ALSA sequencer, no JACK server)");
    EXPECT_EQ(heardSoFar(), afterAttempt);
    SetMidiDiagnosticsSink(nullptr);
}

TEST(RtMidiDriver, WithoutSequencerAlsaHasNoDevices)
{
    if (access("/dev/snd/seq", R_OK | W_OK) == 0)
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    LRtMidiDriver automatic;
    EXPECT_EQ(automatic.GetApi(), Api::Jack);
    LRtMidiDriver driver(Api::Alsa);
    // Nothing is begun ahead over ALSA, and nothing is waited for.
    driver.PrepareAhead();
    driver.WaitAhead();
    EXPECT_EQ(driver.GetInputCount(), 0u);
    EXPECT_EQ(driver.GetOutputCount(), 0u);
}
} // namespace

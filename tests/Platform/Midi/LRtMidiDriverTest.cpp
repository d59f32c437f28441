#include "Platform/Midi/LRtMidiDriver.h"
#include "tests/support/JackSanitizerSuppressions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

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

TEST(RtMidiDriver, WithoutJackServerThereAreNoDevices)
{
    setenv("JACK_DEFAULT_SERVER", "nv-no-such-server", 1);
    LRtMidiDriver driver(Api::Jack);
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
}

TEST(RtMidiDriver, WithoutSequencerAlsaHasNoDevices)
{
    if (access("/dev/snd/seq", R_OK | W_OK) == 0)
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    LRtMidiDriver automatic;
    EXPECT_EQ(automatic.GetApi(), Api::Jack);
    LRtMidiDriver driver(Api::Alsa);
    EXPECT_EQ(driver.GetInputCount(), 0u);
    EXPECT_EQ(driver.GetOutputCount(), 0u);
}
} // namespace

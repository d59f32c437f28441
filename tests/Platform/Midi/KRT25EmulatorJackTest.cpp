// The standalone emulated KRT25 as a JACK client of its own, found and queried through the
// RtMidi back end, as the updater finds the device in the demonstration.
#include "MidiRecorders.h"
#include "Platform/Midi/LRtMidiDriver.h"
#include "tests/support/EmulatorSummary.h"
#include "tests/support/LChildProcess.h"
#include "tests/support/LJackServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>

namespace
{
using namespace MidiTest;
using namespace TestSupport;

constexpr std::uint32_t kEmulatorStartMs = 10000;

TEST(KRT25EmulatorOverJack, AnswersTheInfoQueryAndComesBackInItsBootloader)
{
    if (!LJackServer::IsInstalled())
        GTEST_SKIP() << "no JACK server installed";
    LJackServer server;
    ASSERT_TRUE(server.Start()) << server.ReadOutput();
    const auto logPath = std::filesystem::temp_directory_path() / (server.GetName() + "-emulator.log");
    LChildProcess emulator;
    ASSERT_TRUE(emulator.Start({KRT25_EMULATOR_PATH, "--version", "1.2.0.0", "--restart-ms", "200"},
                               logPath.string()));
    ASSERT_TRUE(emulator.WaitForOutput("ready", kEmulatorStartMs)) << emulator.ReadOutput();

    LRtMidiDriver driver(LRtMidiDriver::Api::Jack);
    const int inIndex = FindDevice(driver, true, L"KRT25");
    const int outIndex = FindDevice(driver, false, L"KRT25");
    ASSERT_GE(inIndex, 0);
    ASSERT_GE(outIndex, 0);
    // Sends one message and returns the first complete SysEx that comes back.
    const auto exchange = [&](int inIndex, int outIndex, Bytes message) -> Bytes
    {
        InputRecorder recorder;
        Buffers buffers;
        std::unique_ptr<IMidiInput> input;
        OpenRecordedInput(driver, inIndex, recorder, buffers, input);
        if (!input)
            return {};
        std::unique_ptr<IMidiOutput> output;
        EXPECT_EQ(driver.OpenOutput(outIndex, nullptr, nullptr, output), MMSYSERR_NOERROR);
        if (!output)
            return {};
        const auto send = [&]
        {
            MidiHeader header{message.data(), static_cast<std::uint32_t>(message.size()), 0, 0, 0};
            // A send the port refuses (the device restarting) is sent again by SendUntil.
            (void)output->PrepareHeader(header);
            (void)output->LongMessage(header);
            (void)output->UnprepareHeader(
                header); // the driver lets go of the header; its copy still goes out
        };
        EXPECT_TRUE(SendUntil(send, [&] { return !JoinSysEx(recorder.Of(MIM_LONGDATA)).empty(); }))
            << emulator.ReadOutput();
        const auto replies = JoinSysEx(recorder.Of(MIM_LONGDATA));
        return replies.empty() ? Bytes{} : replies.front();
    };
    const Bytes query{0xF0, 0x00, 0x00, 0x17, 0x70, 0xF7};
    const Bytes reply = exchange(inIndex, outIndex, query);
    ASSERT_EQ(reply.size(), 84u);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 5), (Bytes{0xF0, 0x00, 0x00, 0x17, 0x71}));
    EXPECT_NE(emulator.ReadOutput().find("rx F0 00 00 17 70 F7"), std::string::npos);

    // The update-mode request: the ports go away and come back, now the bootloader's.
    {
        std::unique_ptr<IMidiInput> input;
        ASSERT_EQ(driver.OpenInput(inIndex, nullptr, nullptr, input), MMSYSERR_NOERROR);
        std::unique_ptr<IMidiOutput> output;
        ASSERT_EQ(driver.OpenOutput(outIndex, nullptr, nullptr, output), MMSYSERR_NOERROR);
        EXPECT_EQ(output->ShortMessage(0xF8), MMSYSERR_NOERROR);
        Bytes request{0xF0, 0x00, 0x00, 0x17, 0x72, 0xF7};
        const auto send = [&]
        {
            MidiHeader header{request.data(), 6, 0, 0, 0};
            // A send the port refuses (the device restarting) is sent again by SendUntil.
            (void)output->PrepareHeader(header);
            (void)output->LongMessage(header);
            (void)output->UnprepareHeader(
                header); // the driver lets go of the header; its copy still goes out
        };
        ASSERT_TRUE(
            SendUntil(send, [&] { return emulator.ReadOutput().find("ports away") != std::string::npos; }))
            << emulator.ReadOutput() << server.ReadOutput();
        EXPECT_FALSE(input->IsPresent());
    }
    ASSERT_TRUE(emulator.WaitForOutput("ports back", kEmulatorStartMs))
        << emulator.ReadOutput() << server.ReadOutput();
    const int bootIn = FindDevice(driver, true, L"KRT25");
    const int bootOut = FindDevice(driver, false, L"KRT25");
    ASSERT_GE(bootIn, 0);
    ASSERT_GE(bootOut, 0);
    const Bytes bootReply = exchange(bootIn, bootOut, query);
    ASSERT_EQ(bootReply.size(), 84u) << emulator.ReadOutput() << server.ReadOutput();
    EXPECT_EQ(Bytes(bootReply.begin() + 5 + 13, bootReply.begin() + 5 + 18), Bytes(5, 0)); // zero version
    // Its way out (closing its JACK client) may take long on a loaded machine: not a reason to kill it.
    EXPECT_TRUE(emulator.Stop(kEmulatorExitHangMs));
    EXPECT_TRUE(WIFEXITED(emulator.GetExitStatus()) && WEXITSTATUS(emulator.GetExitStatus()) == 0)
        << emulator.ReadOutput();
    std::filesystem::remove(logPath);
}
} // namespace

// The update road under every fault the emulated KRT25 can show, run the way a script runs the
// program: "-SILENT", then "-RETURN_UPDATE_MODE_STATUS" to learn where the device stands. For
// each fault the run must end in a clear outcome (the update result, the device state, the
// completion notifications, the exit status), must never send the final C1 after a failure,
// and must report success exactly when the emulated flash holds the image, and no message may
// reach the device sooner than the pause after an unacknowledged chunk. Then the fault is taken
// away and the device must take an update again.
#include "Engine/EmulatedDeviceFixture.h"
#include "Engine/EngineTestSupport.h"
#include "FirmwareUpdater/Panel/Engine/LUpdateEngine.h"
#include "FirmwareUpdater/Panel/Engine/LUpdateProcessor.h"
#include "FirmwareUpdater/Panel/Engine/ProcessExitStatus.h"
#include "tests/support/LTempFolder.h"
#include "tools/VellImageBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using TestSupport::Krt25Config;
using TestSupport::Krt25Fault;
using TestSupport::Krt25FaultKind;
using Mode = TestSupport::LKrt25Device::Mode;
using Engine = LUpdateEngineInterface;
namespace BP = BootloaderProtocol;

namespace
{
constexpr NVRESULT kEnd = LUpdateProcessor::kEndWithoutWindow;
constexpr NVRESULT kWindow = S_OK;      // start-up goes on to the main window
constexpr std::uint32_t kAwayMs = 1500; // ports away long enough to outlast every shortened wait
constexpr std::uint32_t kLateMs = 400;  // beyond the reply wait, inside the late-reply window
constexpr std::uint32_t kSettleMs = 10000;
constexpr std::uint32_t kChunkPauseMs = 2; // shorter than the protocol's, held all the same

enum class Outcome
{
    Updated,    // success reported, the flash holds the image, C1 sent
    Failed,     // failure reported, the flash does not hold the image, no C1
    NotStarted, // no transfer began: no completion, nothing written
};

enum class Condition
{
    None,
    PortsFailToOpen,
    SecondDevice,
    CorruptImage,
    MissingImage,
};

struct FaultCase
{
    const char* name;
    bool bootloader; // the device starts in its bootloader (else its normal firmware 1.2.0.0)
    std::vector<Krt25Fault> faults;
    Condition condition;
    Outcome outcome;
    NVRESULT startResult;     // of the "-SILENT" start-up
    std::int32_t deviceState; // the engine's, after the run
    std::int32_t status;      // "-RETURN_UPDATE_MODE_STATUS" once the device has settled
    bool lateWaits = false;   // reply wait short enough for a late reply to miss it
};

// Test names show the row's name rather than its bytes.
void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

Krt25Fault Fault(std::uint8_t command, Krt25FaultKind kind, std::uint32_t occurrence = 1,
                 std::uint32_t delayMs = 0)
{
    return Krt25Fault{command, occurrence, kind, delayMs};
}

std::vector<Krt25Fault> FirstOccurrences(std::uint8_t command, Krt25FaultKind kind, std::uint32_t count)
{
    std::vector<Krt25Fault> faults;
    for (std::uint32_t n = 1; n <= count; ++n)
        faults.push_back(Fault(command, kind, n));
    return faults;
}

class UpdateFaultMatrixTest : public EngineTest::EmulatedDeviceTest,
                              public ::testing::WithParamInterface<FaultCase>
{
protected:
    void SetUp() override
    {
        EmulatedDeviceTest::SetUp();
        SetProcessExitStatus(0);
        mImagePath = (mFolder / "UpdateImage.vbin").string();
        WriteImage();
        mRecorder = NV::MakeRC<EngineTest::AppCenterRecorder>();
    }

    void TearDown() override
    {
        mProcessor = NV::RCPtr<LUpdateProcessor>();
        mRecorder = NV::RCPtr<EngineTest::AppCenterRecorder>();
        SetProcessExitStatus(0);
        EmulatedDeviceTest::TearDown();
    }

    void WriteImage()
    {
        ASSERT_TRUE(TestSupport::WriteImageFile(mImagePath,
                                                TestSupport::BuildImage(TestSupport::SampleRegions()).bytes));
    }

    static Krt25Config Device(bool bootloader)
    {
        Krt25Config config;
        config.firmwareVersion = {1, 2, 0, 0};
        config.updatedVersion = {1, 2, 1, 6};
        config.startInBootloader = bootloader;
        config.restartMs = 20;
        config.chunkPauseUs = kChunkPauseMs * 1000;
        return config;
    }

    // One run of the program: a fresh processor over a fresh engine with short waits.
    NVRESULT Start(const std::wstring& switches)
    {
        mProcessor = NV::RCPtr<LUpdateProcessor>();
        NV::RCPtr<LUpdateEngine> engine = NV::MakeRC<LUpdateEngine>();
        UpdateEngineWaits waits = EngineTest::ShortWaits();
        // The device checks the pause after each unacknowledged chunk: a short one, kept.
        waits.chunkPauseMs = kChunkPauseMs;
        if (GetParam().lateWaits)
        {
            waits.replyMs = 150;
            waits.lateReplyMs = UpdateEngineWaits::kLateReplyMs;
        }
        engine->SetWaits(waits);
        engine->SetWorkerStopTimeout(5000);
        mProcessor = NV::MakeRC<LUpdateProcessor>(NV::RCPtr<LUpdateEngineInterface>(engine.Get()));
        mProcessor->SetSilentUpdateWaitMs(30000);
        SetProcessExitStatus(0);
        const std::wstring image(mImagePath.begin(), mImagePath.end());
        const LUpdateProcessor::WString line(
            (L"-ABSOLUTE_FIRMWARE_FILE_PATH=\"" + image + L"\" " + switches).c_str());
        return mProcessor->Initialize(line);
    }

    static std::size_t Finishes(TestSupport::LEmulatedKrt25& device)
    {
        const auto commands = EngineTest::Commands(device.Device().GetLog());
        return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), BP::kFinish));
    }

    std::int32_t StatusOnceSettled(TestSupport::LEmulatedKrt25& device, std::optional<Mode> settled)
    {
        if (settled)
        {
            EXPECT_TRUE(device.Device().WaitForMode(*settled, kSettleMs));
        }
        EXPECT_EQ(Start(L"-RETURN_UPDATE_MODE_STATUS"), kEnd);
        return GetProcessExitStatus();
    }

    TestSupport::LTempFolder mTemp{"fault-matrix"};
    const std::filesystem::path mFolder = mTemp.GetPath();
    std::string mImagePath;
    NV::RCPtr<LUpdateProcessor> mProcessor;
    NV::RCPtr<EngineTest::AppCenterRecorder> mRecorder;
};

TEST_P(UpdateFaultMatrixTest, EndsClearlyAndTheDeviceCanBeUpdatedAgain)
{
    const FaultCase& c = GetParam();
    auto& device = AddDevice(Device(c.bootloader));
    for (const Krt25Fault& fault : c.faults)
        device.Device().AddFault(fault);
    TestSupport::LEmulatedKrt25* second = nullptr;
    switch (c.condition)
    {
    case Condition::None:
        break;
    case Condition::PortsFailToOpen:
        device.SetOpenResult(NV::Platform::Midi::MMSYSERR_ALLOCATED);
        break;
    case Condition::SecondDevice:
        second = &AddDevice(Device(c.bootloader));
        break;
    case Condition::CorruptImage:
    {
        TestSupport::BuiltImage image = TestSupport::BuildImage(TestSupport::SampleRegions());
        TestSupport::ApplyFault(image, TestSupport::ImageFault::ChangedSectionByte, 1);
        ASSERT_TRUE(TestSupport::WriteImageFile(mImagePath, image.bytes));
        break;
    }
    case Condition::MissingImage:
        std::filesystem::remove(mImagePath);
        break;
    }
    const auto image = TestSupport::FlashOf(TestSupport::SampleRegions());

    // The unattended run with the fault in place.
    EXPECT_EQ(Start(L"-SILENT"), c.startResult);
    EXPECT_EQ(GetProcessExitStatus(), 0); // "-SILENT" never reports the outcome as its status
    const bool updated = c.outcome == Outcome::Updated;
    const std::vector<bool> completions =
        mRecorder->TakeCompletions(c.outcome == Outcome::NotStarted ? 0 : 1);
    EXPECT_EQ(completions,
              c.outcome == Outcome::NotStarted ? std::vector<bool>{} : std::vector<bool>{updated});
    const std::int32_t result = mProcessor->GetEngine()->GetUpdateResult(false);
    EXPECT_EQ(result, c.outcome == Outcome::NotStarted ? Engine::kNoResult
                      : updated                        ? Engine::kSucceeded
                                                       : Engine::kFailed);
    EXPECT_EQ(mProcessor->GetEngine()->GetDeviceState(), c.deviceState);
    EXPECT_EQ(Finishes(device), updated ? 1u : 0u);
    EXPECT_EQ(device.Device().GetFlash() == image, updated);
    if (c.outcome == Outcome::NotStarted)
    {
        EXPECT_TRUE(device.Device().GetFlash().empty());
    }

    // What a script learns next, once the device has come back from whatever the fault did.
    std::optional<Mode> settled;
    if (updated)
        settled = Mode::Normal;
    else if (c.condition == Condition::None)
        settled = c.bootloader ? Mode::Bootloader : Mode::Normal;
    EXPECT_EQ(StatusOnceSettled(device, settled), c.status);

    // The fault taken away, the device takes an update (two runs from its normal firmware).
    device.Device().ClearFaults();
    if (c.condition == Condition::PortsFailToOpen)
        device.SetOpenResult(NV::Platform::Midi::MMSYSERR_NOERROR);
    if (second)
        mDevices.pop_back();
    if (c.condition == Condition::CorruptImage || c.condition == Condition::MissingImage)
        WriteImage();
    const std::size_t finishesBefore = Finishes(device);
    mRecorder->Take();
    if (device.Device().GetMode() == Mode::Normal)
    {
        EXPECT_EQ(Start(L"-ALWAYS_UPDATE -SILENT"), kEnd);
        ASSERT_TRUE(device.Device().WaitForMode(Mode::Bootloader, kSettleMs));
    }
    EXPECT_EQ(Start(L"-ALWAYS_UPDATE -SILENT"), kEnd);
    EXPECT_EQ(mProcessor->GetEngine()->GetUpdateResult(false), Engine::kSucceeded);
    EXPECT_EQ(mRecorder->TakeCompletions(1), std::vector<bool>{true});
    EXPECT_EQ(Finishes(device), finishesBefore + 1);
    EXPECT_EQ(device.Device().GetFlash(), image);
    EXPECT_EQ(StatusOnceSettled(device, Mode::Normal), 4);
    // Whatever the faults made the performer redo, no message came too soon after a chunk.
    EXPECT_EQ(device.Device().GetPacingErrors(), 0u);
}

using K = Krt25FaultKind;
constexpr std::int32_t kCannot = Engine::kCannotUpdate;
constexpr std::int32_t kUpdating = Engine::kUpdating;

// One row per fault: the device's start, its scripted faults, the condition around it, then what
// the "-SILENT" run must end in and the status a script reads afterwards.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Faults, UpdateFaultMatrixTest, ::testing::Values(
    // No reply to each command kind that expects one.
    FaultCase{"QueryUnanswered", true, {Fault(BP::kQuery, K::NoReply, 0)},
              Condition::None, Outcome::Failed, kEnd, kCannot, 3},
    FaultCase{"StartUnanswered", true, {Fault(BP::kStart, K::NoReply, 0)},
              Condition::None, Outcome::Failed, kEnd, kCannot, 3},
    FaultCase{"SelectUnanswered", true, {Fault(BP::kSelectRegion, K::NoReply)},
              Condition::None, Outcome::Failed, kEnd, kCannot, 3},
    FaultCase{"HeaderUnansweredOnce", true, {Fault(BP::kRegionHeader, K::NoReply)},
              Condition::None, Outcome::Updated, kEnd, kUpdating, 4},
    FaultCase{"HeaderNeverAnswered", true, {Fault(BP::kRegionHeader, K::NoReply, 0)},
              Condition::None, Outcome::Failed, kEnd, kCannot, 3},
    FaultCase{"ChunkAckUnansweredOnce", true, {Fault(BP::kDataChunkAcknowledged, K::NoReply)},
              Condition::None, Outcome::Updated, kEnd, kUpdating, 4},
    FaultCase{"FinishRegionUnansweredOnce", true, {Fault(BP::kFinishRegion, K::NoReply)},
              Condition::None, Outcome::Updated, kEnd, kUpdating, 4},
    FaultCase{"FinishRegionNeverAnswered", true, {Fault(BP::kFinishRegion, K::NoReply, 0)},
              Condition::None, Outcome::Failed, kEnd, kCannot, 3},
    FaultCase{"InfoQueryUnanswered", false, {Fault(BP::kInfoQuery, K::NoReply, 0)},
              Condition::None, Outcome::NotStarted, kWindow, Engine::kNoDevice, 1},
    FaultCase{"NeverEntersBootloader", false, {Fault(BP::kEnterUpdateMode, K::NoReply, 0)},
              Condition::None, Outcome::NotStarted, kEnd, Engine::kUpdateModeRequested, 5},
    // Replies that come after the wait, inside the late-reply window.
    FaultCase{"StartReplyLate", true, {Fault(BP::kStart, K::LateReply, 1, kLateMs)},
              Condition::None, Outcome::Failed, kEnd, kCannot, 3, true},
    FaultCase{"SelectReplyLate", true, {Fault(BP::kSelectRegion, K::LateReply, 1, kLateMs)},
              Condition::None, Outcome::Failed, kEnd, kCannot, 3, true},
    FaultCase{"HeaderReplyLate", true, {Fault(BP::kRegionHeader, K::LateReply, 1, kLateMs)},
              Condition::None, Outcome::Updated, kEnd, kUpdating, 4, true},
    FaultCase{"ChunkAckLate", true, {Fault(BP::kDataChunkAcknowledged, K::LateReply, 1, kLateMs)},
              Condition::None, Outcome::Updated, kEnd, kUpdating, 4, true},
    // Wrong values.
    FaultCase{"WrongChunkCrcOnce", true, {Fault(BP::kDataChunkAcknowledged, K::WrongCrc)},
              Condition::None, Outcome::Updated, kEnd, kUpdating, 4},
    FaultCase{"WrongChunkCrcSixTimes", true, FirstOccurrences(BP::kDataChunkAcknowledged, K::WrongCrc, 6),
              Condition::None, Outcome::Failed, kEnd, kCannot, 3},
    FaultCase{"WrongCheckValueOnce", true, {Fault(BP::kFinishRegion, K::WrongCheckValue)},
              Condition::None, Outcome::Updated, kEnd, kUpdating, 4},
    FaultCase{"WrongCheckValueAlways", true, {Fault(BP::kFinishRegion, K::WrongCheckValue, 0)},
              Condition::None, Outcome::Failed, kEnd, kCannot, 3},
    FaultCase{"WrongPositionOnce", true, {Fault(BP::kSelectRegion, K::WrongPosition)},
              Condition::None, Outcome::Updated, kEnd, kUpdating, 4},
    FaultCase{"WrongPositionAlways", true, {Fault(BP::kSelectRegion, K::WrongPosition, 0)},
              Condition::None, Outcome::Failed, kEnd, kCannot, 3},
    // Replies cut after their status. A start reply without its region count only makes the
    // region count go out.
    FaultCase{"ShortStartReply", true, {Fault(BP::kStart, K::ShortPayload)},
              Condition::None, Outcome::Updated, kEnd, kUpdating, 4},
    FaultCase{"ShortSelectReply", true, {Fault(BP::kSelectRegion, K::ShortPayload)},
              Condition::None, Outcome::Updated, kEnd, kUpdating, 4},
    FaultCase{"ShortSelectRepliesAlways", true, {Fault(BP::kSelectRegion, K::ShortPayload, 0)},
              Condition::None, Outcome::Failed, kEnd, kCannot, 3},
    FaultCase{"ShortChunkAck", true, {Fault(BP::kDataChunkAcknowledged, K::ShortPayload)},
              Condition::None, Outcome::Updated, kEnd, kUpdating, 4},
    FaultCase{"ShortFinishRegionReply", true, {Fault(BP::kFinishRegion, K::ShortPayload)},
              Condition::None, Outcome::Updated, kEnd, kUpdating, 4},
    // Ports that vanish or fail to open, and a second device of the same name, which makes the
    // name ambiguous: neither is taken for the device.
    FaultCase{"PortsVanishBeforeTransfer", true, {Fault(BP::kQuery, K::VanishPorts, 1, kAwayMs)},
              Condition::None, Outcome::Failed, kEnd, kCannot, 3},
    FaultCase{"PortsVanishDuringTransfer", true, {Fault(BP::kDataChunkAcknowledged, K::VanishPorts, 1, kAwayMs)},
              Condition::None, Outcome::Failed, kEnd, kCannot, 3},
    FaultCase{"PortsVanishAfterTransfer", true, {Fault(BP::kFinish, K::VanishPorts, 1, kAwayMs)},
              Condition::None, Outcome::Updated, kEnd, kUpdating, 4},
    FaultCase{"PortsFailToOpen", true, {},
              Condition::PortsFailToOpen, Outcome::NotStarted, kWindow, Engine::kNoDevice, 1},
    FaultCase{"SecondDeviceAnswers", true, {},
              Condition::SecondDevice, Outcome::NotStarted, kWindow, Engine::kNoDevice, 1},
    // The image.
    FaultCase{"CorruptImage", true, {},
              Condition::CorruptImage, Outcome::Failed, kEnd, kCannot, 3},
    FaultCase{"MissingImage", true, {},
              Condition::MissingImage, Outcome::NotStarted, kWindow, Engine::kInUpdateMode, 2}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on
} // namespace

// The update-mode request and the update run against the emulated KRT25, with short waits.
#include "EmulatedDeviceFixture.h"
#include "EngineTestSupport.h"
#include "FirmwareUpdater/Panel/Engine/LUpdateEngine.h"
#include "Notification/LNotificationClient.h"
#include "tests/support/LTempFolder.h"
#include "tests/support/Polling.h"
#include "tools/VellImageBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using EngineTest::AppCenterRecorder;
using TestSupport::Krt25Config;
using TestSupport::Krt25Fault;
using TestSupport::Krt25FaultKind;
using WString = LUpdateEngineInterface::WString;
namespace BP = BootloaderProtocol;

namespace
{
// Counts the reads of image files.
class CountingEngine : public LUpdateEngine
{
public:
    std::atomic<int> mImageReads{0};

protected:
    bool LoadImageFile(const WString& path, NV::Array<unsigned char>& image) override
    {
        ++mImageReads;
        return LUpdateEngine::LoadImageFile(path, image);
    }
};

class UpdateModeTest : public EngineTest::EmulatedDeviceTest
{
protected:
    void SetUp() override
    {
        EmulatedDeviceTest::SetUp();
        mImagePath = (mFolder / "UpdateImage.vbin").string();
        ASSERT_TRUE(TestSupport::WriteImageFile(mImagePath,
                                                TestSupport::BuildImage(TestSupport::SampleRegions()).bytes));
        mEngine = NV::MakeRC<CountingEngine>();
        mEngine->SetWaits(EngineTest::ShortWaits());
        ASSERT_EQ(mEngine->Initialize(L""), S_OK);
        LUpdateEngineInterface::DeviceDefinition definition;
        definition.normalInPort = definition.updateInPort = L"KRT25";
        definition.normalOutPort = definition.updateOutPort = L"KRT25";
        NV::Array<LUpdateEngineInterface::DeviceDefinition> definitions;
        definitions.Append(definition);
        mEngine->SetDeviceDefinitions(definitions);
        mRecorder = NV::MakeRC<AppCenterRecorder>();
    }

    void TearDown() override
    {
        mRecorder = NV::RCPtr<AppCenterRecorder>();
        mEngine = NV::RCPtr<CountingEngine>();
        EmulatedDeviceTest::TearDown();
    }

    TestSupport::LEmulatedKrt25& AddKrt25(bool bootloader)
    {
        Krt25Config config;
        config.startInBootloader = bootloader;
        config.restartMs = 20;
        return AddDevice(config);
    }

    // Finds the device, then runs the update with the given image path (taken as valid).
    void RunWithPath(const std::wstring& path)
    {
        ASSERT_EQ(mEngine->RefreshDevices(), S_OK);
        ASSERT_EQ(mEngine->GetDeviceState(), LUpdateEngineInterface::kInUpdateMode);
        mEngine->SetFirmwareFile(WString(path.c_str()));
        mEngine->SetFirmwareFileState(LUpdateEngineInterface::kFileValid);
        mRecorder->Take();
        ASSERT_GE(mEngine->StartUpdate(), 0);
    }

    std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

    TestSupport::LTempFolder mTemp{"update-mode-test"};
    const std::filesystem::path mFolder = mTemp.GetPath();
    std::string mImagePath;
    NV::RCPtr<CountingEngine> mEngine;
    NV::RCPtr<AppCenterRecorder> mRecorder;
};

std::size_t CountOf(const std::vector<unsigned>& commands, unsigned command)
{
    return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), command));
}
} // namespace

TEST_F(UpdateModeTest, RequestAsksTheNormalFirmwareIntoItsBootloader)
{
    auto& device = AddKrt25(false);
    EXPECT_EQ(mEngine->RequestUpdateMode(), E_FAIL); // no device found yet
    ASSERT_EQ(mEngine->RefreshDevices(), S_OK);
    EXPECT_GE(mEngine->RequestUpdateMode(), 0);
    EXPECT_EQ(mEngine->GetDeviceState(), LUpdateEngineInterface::kUpdateModeRequested);
    ASSERT_TRUE(device.Device().WaitForMode(TestSupport::LKrt25Device::Mode::Bootloader, 5000));
    EXPECT_EQ(CountOf(EngineTest::Commands(device.Device().GetLog()), BP::kEnterUpdateMode), 1u);
}

TEST_F(UpdateModeTest, RequestInUpdateModeSendsNothing)
{
    auto& device = AddKrt25(true);
    ASSERT_EQ(mEngine->RefreshDevices(), S_OK);
    const std::size_t logged = device.Device().GetLog().size();
    EXPECT_EQ(mEngine->RequestUpdateMode(), S_FALSE);
    EXPECT_EQ(device.Device().GetLog().size(), logged);
    EXPECT_EQ(mEngine->CancelUpdate(), E_FAIL);
}

TEST_F(UpdateModeTest, SuccessfulRunWritesTheImage)
{
    auto& device = AddKrt25(true);
    // A path written with the other separator opens as well.
    std::wstring path = Wide(mFolder.string()) + L"\\UpdateImage.vbin";
    RunWithPath(path);
    EXPECT_EQ(mEngine->WaitForUpdateCompletion(30000), 0u);
    EXPECT_EQ(mEngine->GetUpdateResult(false), LUpdateEngineInterface::kSucceeded);
    EXPECT_EQ(mEngine->GetDeviceState(), LUpdateEngineInterface::kUpdating);
    EXPECT_EQ(mRecorder->TakeCompletions(1), std::vector<bool>{true});
    EXPECT_FALSE(device.Device().GetFlash().empty());
}

// A whole update from the normal firmware, as the window and the unattended run drive it: the
// image is read once, and the bytes its checks saw are the bytes the device receives, even
// when the file changes on the disk between the request and the transfer.
TEST_F(UpdateModeTest, AnUpdateReadsItsImageOnce)
{
    using E = LUpdateEngineInterface;
    auto& device = AddKrt25(false);
    ASSERT_EQ(mEngine->SetFirmwareFile(WString(Wide(mImagePath).c_str())), S_OK);
    ASSERT_EQ(mEngine->RefreshDevices(), S_OK);
    ASSERT_EQ(mEngine->GetDeviceState(), E::kNormalFirmware);
    ASSERT_GE(mEngine->StartScan(), 0);
    // Overwritten in place: a second read would send other bytes.
    TestSupport::BuiltImage other = TestSupport::BuildImage(TestSupport::SampleRegions());
    TestSupport::ApplyFault(other, TestSupport::ImageFault::ChangedSectionByte, 0);
    ASSERT_TRUE(TestSupport::WriteImageFile(mImagePath, other.bytes));
    ASSERT_TRUE(NV::Test::PollUntil(
        [&]
        { return mEngine->RecheckSelectedDevice() >= 0 && mEngine->GetDeviceState() == E::kInUpdateMode; }));
    ASSERT_EQ(mEngine->StartUpdate(), S_OK);
    EXPECT_EQ(mEngine->WaitForUpdateCompletion(30000), S_OK);
    EXPECT_EQ(mEngine->GetUpdateResult(false), E::kSucceeded);
    EXPECT_EQ(device.Device().GetFlash(), TestSupport::FlashOf(TestSupport::SampleRegions()));
    EXPECT_EQ(mEngine->mImageReads.load(), 1);

    // Setting the file again reads it again.
    ASSERT_EQ(mEngine->SetFirmwareFile(WString(Wide(mImagePath).c_str())), S_OK);
    ASSERT_TRUE(NV::Test::PollUntil(
        [&] {
            return mEngine->RecheckSelectedDevice() >= 0 && mEngine->GetDeviceState() == E::kNormalFirmware;
        }));
    mEngine->StartScan();
    EXPECT_EQ(mEngine->mImageReads.load(), 2);
}

struct FailureCase
{
    const char* name;
    enum Path
    {
        Image,
        Missing,
        NameAlone,
        EmptyFolder
    } path;
    bool queryUnanswered;
};

class UpdateRunFailureTest : public UpdateModeTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(UpdateRunFailureTest, FailsWithoutTransfer)
{
    auto& device = AddKrt25(true);
    if (GetParam().queryUnanswered)
        device.Device().AddFault(Krt25Fault{BP::kQuery, 0, Krt25FaultKind::NoReply, 0});
    std::wstring path = Wide(mImagePath);
    if (GetParam().path == FailureCase::Missing)
        path = Wide((mFolder / "missing.vbin").string());
    else if (GetParam().path == FailureCase::NameAlone)
        path = L"UpdateImage.vbin";
    else if (GetParam().path == FailureCase::EmptyFolder)
        path = L"\\UpdateImage.vbin";
    RunWithPath(path);
    mEngine->WaitForUpdateCompletion(30000);
    EXPECT_EQ(mEngine->GetUpdateResult(false), LUpdateEngineInterface::kFailed);
    EXPECT_EQ(mEngine->GetDeviceState(), LUpdateEngineInterface::kCannotUpdate);
    EXPECT_EQ(mRecorder->TakeCompletions(1), std::vector<bool>{false});
    const auto commands = EngineTest::Commands(device.Device().GetLog());
    // No performer ran: nothing beyond the query reached the bootloader.
    EXPECT_EQ(CountOf(commands, BP::kQuery), GetParam().queryUnanswered ? 1u : 0u);
    EXPECT_TRUE(device.Device().GetFlash().empty());
}

INSTANTIATE_TEST_SUITE_P(Failures, UpdateRunFailureTest,
                         ::testing::Values(FailureCase{"QueryUnanswered", FailureCase::Image, true},
                                           FailureCase{"MissingFile", FailureCase::Missing, false},
                                           FailureCase{"NameAlone", FailureCase::NameAlone, false},
                                           FailureCase{"EmptyFolderPart", FailureCase::EmptyFolder, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Holds the first captured message on the MIDI service's delivery thread until released, so
// a run can be stopped at a known point: waiting for the bootloader's answer to its query.
class DeliveryGate : public NV::LNotificationClient
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr&) override
    {
        if (!mHeld.exchange(true))
        {
            mEntered.Set();
            mRelease.Wait(30000);
        }
        return S_OK;
    }

    NV::TrafficLight mEntered;
    NV::TrafficLight mRelease;

private:
    std::atomic<bool> mHeld{false};
};

// The cancel comes while the run is held at the bootloader's answer, so it is certain to meet
// the running update however the threads are scheduled.
TEST_F(UpdateModeTest, CancelDuringASuccessfulTransferEndsInUpdateMode)
{
    auto& device = AddKrt25(true);
    auto waits = EngineTest::ShortWaits();
    waits.bootloaderAckMs = 30000; // the run waits out the held answer
    mEngine->SetWaits(waits);
    ASSERT_EQ(mEngine->RefreshDevices(), S_OK);
    ASSERT_EQ(mEngine->SetFirmwareFile(WString(Wide(mImagePath).c_str())), S_OK);
    const auto gate = NV::MakeRC<DeliveryGate>();
    EXPECT_NE(gate->RegisterHandler(NV::NotificationDistributorRCPtr(mEngine->GetMidi().Get()),
                                    NV::NID_MIDI_DATA_CAPTURED),
              nullptr);
    mRecorder->Take();
    ASSERT_EQ(mEngine->StartUpdate(), S_OK);
    ASSERT_TRUE(gate->mEntered.Wait(10000) == WAIT_OBJECT_0);
    EXPECT_EQ(mEngine->CancelUpdate(), S_OK);
    gate->mRelease.Set();
    mEngine->WaitForUpdateCompletion(30000);
    gate->UnregisterFromAll();
    EXPECT_EQ(mEngine->GetUpdateResult(false), LUpdateEngineInterface::kAborted);
    EXPECT_EQ(mEngine->GetDeviceState(), LUpdateEngineInterface::kInUpdateMode);
    EXPECT_EQ(mRecorder->TakeCompletions(2), (std::vector<bool>{false, false}));
    // The transfer itself was not stopped.
    EXPECT_FALSE(device.Device().GetFlash().empty());
}

// What the user interface does while a run is active: it reads everything, drains the
// notifications, and tries to rescan, re-check, start again and change the file. The reads
// answer, the rest is refused, and the run writes the image it was started with.
TEST_F(UpdateModeTest, UserInterfaceCallsDuringARunLeaveItAlone)
{
    using E = LUpdateEngineInterface;
    auto& device = AddKrt25(true);
    auto waits = EngineTest::ShortWaits();
    waits.bootloaderAckMs = 30000; // the run waits out the held answer
    mEngine->SetWaits(waits);
    ASSERT_EQ(mEngine->RefreshDevices(), S_OK);
    ASSERT_EQ(mEngine->GetDeviceState(), E::kInUpdateMode);
    const WString image(Wide(mImagePath).c_str());
    const WString other(Wide((mFolder / "Other.vbin").string()).c_str());
    std::ofstream(mFolder / "Other.vbin") << "another image";
    ASSERT_EQ(mEngine->SetFirmwareFile(image), S_OK);
    const auto gate = NV::MakeRC<DeliveryGate>();
    EXPECT_NE(gate->RegisterHandler(NV::NotificationDistributorRCPtr(mEngine->GetMidi().Get()),
                                    NV::NID_MIDI_DATA_CAPTURED),
              nullptr);
    mRecorder->Take();

    std::vector<bool> completions;
    // The calls of one pass. Refusals are certain only while the run is held; afterwards a call
    // may meet the ended run, whose state stays 9 and keeps the rescans refused.
    const auto pass = [&](bool held)
    {
        WString text;
        std::uint32_t word = 0;
        NV::VersionQuad version;
        NV::Array<E::DeviceDefinition> definitions;
        EXPECT_EQ(mEngine->GetDeviceState(), E::kUpdating);
        EXPECT_EQ(mEngine->GetSelectedDeviceIndex(), 0);
        EXPECT_EQ(mEngine->GetFoundDeviceCount(), 1u);
        EXPECT_EQ(mEngine->GetFoundDeviceDefinitions(definitions), S_OK);
        EXPECT_TRUE(mEngine->IsInUpdateMode(0));
        EXPECT_EQ(mEngine->GetDeviceVersion(0, version), S_OK);
        EXPECT_EQ(mEngine->GetDeviceVersionText(text), S_OK);
        EXPECT_EQ(mEngine->GetCannotUpdateReasonOf(0, word), S_OK);
        EXPECT_EQ(mEngine->GetCannotUpdateReason(word), E_FAIL);
        EXPECT_EQ(mEngine->GetDeviceIdWord1(word), S_OK);
        EXPECT_EQ(mEngine->GetFirmwareVersionText(text), S_OK);
        EXPECT_EQ(mEngine->GetFirmwareFileState(), E::kFileValid);
        mEngine->IsUpdateNeeded();
        EXPECT_EQ(mEngine->RefreshDevices(), E_FAIL);
        EXPECT_EQ(mEngine->SelectDevice(0), E_FAIL);
        EXPECT_EQ(mEngine->SetDeviceDefinitions(definitions), E_FAIL);
        EXPECT_EQ(mEngine->StartScan(), E_FAIL);
        EXPECT_EQ(mEngine->StartUpdate(), E_FAIL);
        if (held)
        {
            EXPECT_EQ(mEngine->GetUpdateResult(true), E::kRunning); // a running update is never reset
            EXPECT_EQ(mEngine->RecheckSelectedDevice(), E_FAIL);
            // A new set-up would replace the subscription through which the run hears the device.
            EXPECT_EQ(mEngine->Initialize(L""), E_FAIL);
            EXPECT_EQ(mEngine->SetFirmwareFile(other), E_FAIL);
            EXPECT_EQ(mEngine->GetFirmwareFileState(), E::kFileValid);
        }
        else
        {
            // Refused while the run lasts, taken (and changing nothing) once it has ended.
            const NVRESULT same = mEngine->SetFirmwareFile(image);
            EXPECT_TRUE(same == E_FAIL || mEngine->GetUpdateResult(false) != E::kRunning);
        }
        EXPECT_EQ(mEngine->GetFirmwareFilePath(text), S_OK);
        EXPECT_TRUE(text == image);
        for (const auto& posted : mRecorder->Take())
            if (posted.name == NV::NID_FIRMWARE_UPDATE_COMPLETED)
                completions.push_back(posted.success);
    };

    ASSERT_EQ(mEngine->StartUpdate(), S_OK);
    ASSERT_TRUE(gate->mEntered.Wait(10000) == WAIT_OBJECT_0);
    pass(true);
    gate->mRelease.Set();
    while (mEngine->GetUpdateResult(false) == E::kRunning)
        pass(false);
    ASSERT_EQ(mEngine->WaitForUpdateCompletion(30000), S_OK);
    pass(false);
    gate->UnregisterFromAll();

    EXPECT_EQ(mEngine->GetUpdateResult(false), E::kSucceeded);
    EXPECT_EQ(device.Device().GetFlash(), TestSupport::FlashOf(TestSupport::SampleRegions()));
    NV::Test::PollUntil(
        [&]
        {
            for (const auto& posted : mRecorder->Take())
                if (posted.name == NV::NID_FIRMWARE_UPDATE_COMPLETED)
                    completions.push_back(posted.success);
            return !completions.empty();
        });
    EXPECT_EQ(completions, std::vector<bool>{true});
    // The run over, the device may be re-checked again: it comes back in its new firmware.
    EXPECT_TRUE(NV::Test::PollUntil(
        [&] {
            return mEngine->RecheckSelectedDevice() == S_OK &&
                   mEngine->GetDeviceState() == E::kNormalFirmware;
        }));
}

TEST_F(UpdateModeTest, SysExStreamSendsEachMessageWrapped)
{
    auto& device = AddKrt25(false);
    mEngine->SetMessageDelay(0);
    const auto send = [this](std::initializer_list<unsigned char> stream)
    {
        NV::Array<unsigned char> bytes;
        for (unsigned char b : stream)
            bytes.Append(b);
        return mEngine->SendSysExStream(bytes, 0, L"KRT25");
    };
    mRecorder->Take();
    EXPECT_EQ(send({0xF0, 0x01, 0x02, 0xF7, 0xF0, 0x03, 0xF7}), S_OK);
    ASSERT_TRUE(device.Device().WaitForLog([](const auto& log) { return log.size() >= 2; }, 5000));
    const auto log = device.Device().GetLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].message, (TestSupport::MidiBytes{0xF0, 0x01, 0x02, 0xF7}));
    EXPECT_EQ(log[1].message, (TestSupport::MidiBytes{0xF0, 0x03, 0xF7}));
    std::vector<double> fractions;
    for (const auto& posted : mRecorder->Take())
        if (posted.name == NV::NID_FIRMWARE_UPDATE_PROGRESS)
            fractions.push_back(posted.fraction);
    EXPECT_EQ(fractions, (std::vector<double>{3.0 / 7, 6.0 / 7}));

    // An empty message stops the stream before anything is sent.
    EXPECT_EQ(send({0xF0, 0xF7}), E_FAIL);
    EXPECT_EQ(mEngine->SendSysExStream(NV::Array<unsigned char>(), 0, L"NO SUCH PORT"), E_FAIL);
    EXPECT_EQ(device.Device().GetLog().size(), 2u);
}

TEST_F(UpdateModeTest, RawChunksFollowTheChunkSize)
{
    auto& device = AddKrt25(false);
    mEngine->SetMessageDelay(0);
    // A 600-byte stream goes out in pieces of the chunk size, each as it is.
    NV::Array<unsigned char> bytes;
    bytes.Append(0xF0);
    for (int i = 1; i < 599; ++i)
        bytes.Append(static_cast<unsigned char>(i & 0x7F));
    bytes.Append(0xF7);
    mRecorder->Take();
    EXPECT_EQ(mEngine->SendRawChunked(bytes, 0, L"KRT25"), S_OK);
    std::vector<double> fractions;
    for (const auto& posted : mRecorder->Take())
        if (posted.name == NV::NID_FIRMWARE_UPDATE_PROGRESS)
            fractions.push_back(posted.fraction);
    EXPECT_EQ(fractions, (std::vector<double>{256.0 / 600, 512.0 / 600, 1.0}));
    ASSERT_TRUE(device.Device().WaitForLog([](const auto& log) { return log.size() >= 3; }, 5000));
    std::vector<std::size_t> sizes;
    for (const auto& entry : device.Device().GetLog())
        sizes.push_back(entry.message.size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{256, 256, 88}));
}

// A file of 2 GiB - 1 bytes that is no image is refused from its first region header, without
// being read whole; a larger one is refused from its size. Run in a child, whose peak memory
// shows whether the file was read into memory.
TEST(ReadImageFile, RefusesFilesThatAreNoImageBeforeReadingThem)
{
    const TestSupport::LTempFolder folder("read-image");
    const auto large = folder / "large.vbin";
    const auto larger = folder / "larger.vbin";
    {
        std::ofstream(large.string());
    }
    {
        std::ofstream(larger.string());
    }
    std::filesystem::resize_file(large, 0x7FFFFFFF);
    std::filesystem::resize_file(larger, 0x80000000ull + 100);
    const pid_t child = ::fork();
    if (child == 0)
    {
        NV::Array<unsigned char> image;
        const bool refused = !LUpdateEngine::ReadImageFile(WString(large.string().c_str()), image) &&
                             !LUpdateEngine::ReadImageFile(WString(larger.string().c_str()), image);
        struct rusage usage
        {
        };
        ::getrusage(RUSAGE_SELF, &usage);
        const bool small = usage.ru_maxrss < 256 * 1024; // kilobytes
        ::_exit((refused ? 0 : 1) | (small ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not refused, 2: read into memory";
}

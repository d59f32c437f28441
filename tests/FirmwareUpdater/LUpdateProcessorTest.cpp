// The command-line processor against the emulated KRT25 on the virtual driver, with short waits:
// the update-mode status codes, the unattended switches and the image path switches.
#include "FirmwareUpdater/Panel/Engine/LUpdateProcessor.h"
#include "Engine/EmulatedDeviceFixture.h"
#include "Engine/EngineTestSupport.h"
#include "FirmwareUpdater/Panel/Engine/BootloaderProtocol.h"
#include "FirmwareUpdater/Panel/Engine/LUpdateEngine.h"
#include "FirmwareUpdater/Panel/Engine/ProcessExitStatus.h"
#include "FirmwareUpdater/Panel/Engine/VellImageLayout.h"
#include "FirmwareUpdater/ProgramCommandLine.h"
#include "Platform/FileSystem.h"
#include "tests/support/LTempFolder.h"
#include "tools/VellImageBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

using TestSupport::Krt25Config;
using TestSupport::Krt25Version;
using WString = LUpdateProcessor::WString;

namespace
{
constexpr NVRESULT kEndWithoutWindow = LUpdateProcessor::kEndWithoutWindow;

Krt25Config DeviceAt(Krt25Version version, bool bootloader = false)
{
    Krt25Config config;
    config.firmwareVersion = version;
    config.updatedVersion = {1, 2, 1, 6};
    config.startInBootloader = bootloader;
    config.restartMs = 20;
    return config;
}

class UpdateProcessorTest : public EngineTest::EmulatedDeviceTest
{
protected:
    void SetUp() override
    {
        EmulatedDeviceTest::SetUp();
        SetProcessExitStatus(0);
        mImagePath = (mFolder / "UpdateImage.vbin").string();
        ASSERT_TRUE(TestSupport::WriteImageFile(mImagePath,
                                                TestSupport::BuildImage(TestSupport::SampleRegions()).bytes));
    }

    void TearDown() override
    {
        SetProcessExitStatus(0);
        EmulatedDeviceTest::TearDown();
    }

    // A processor over a fresh engine with short waits.
    NV::RCPtr<LUpdateProcessor> MakeProcessor()
    {
        NV::RCPtr<LUpdateEngine> engine = NV::MakeRC<LUpdateEngine>();
        engine->SetWaits(EngineTest::ShortWaits());
        engine->SetWorkerStopTimeout(5000);
        NV::RCPtr<LUpdateProcessor> processor =
            NV::MakeRC<LUpdateProcessor>(NV::RCPtr<LUpdateEngineInterface>(engine.Get()));
        processor->SetSilentUpdateWaitMs(30000);
        return processor;
    }

    // Runs one start-up with the given switches and the test image (or a missing one).
    NVRESULT Start(const std::wstring& switches, bool imagePresent = true)
    {
        mProcessor = MakeProcessor();
        const std::string image = imagePresent ? mImagePath : (mFolder / "missing.vbin").string();
        const WString line((L"-ABSOLUTE_FIRMWARE_FILE_PATH=\"" + std::wstring(image.begin(), image.end()) +
                            L"\" " + switches)
                               .c_str());
        return mProcessor->Initialize(line);
    }

    TestSupport::LTempFolder mTemp{"processor-test"};
    const std::filesystem::path mFolder = mTemp.GetPath();
    std::string mImagePath;
    NV::RCPtr<LUpdateProcessor> mProcessor;
};

struct StatusCase
{
    const char* name;
    std::optional<Krt25Config> device;
    bool imagePresent;
    std::int32_t exitStatus;
};

class UpdateModeStatusTest : public UpdateProcessorTest, public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P(UpdateModeStatusTest, ReportsTheDeviceAsExitStatus)
{
    if (GetParam().device)
        AddDevice(*GetParam().device);
    EXPECT_EQ(Start(L"-RETURN_UPDATE_MODE_STATUS", GetParam().imagePresent), kEndWithoutWindow);
    EXPECT_EQ(GetProcessExitStatus(), GetParam().exitStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, UpdateModeStatusTest,
    ::testing::Values(StatusCase{"NoDevice", std::nullopt, true, 1},
                      StatusCase{"NormalOlder", DeviceAt({1, 2, 0, 0}), true, 5},
                      StatusCase{"NormalCurrent", DeviceAt({1, 2, 1, 6}), true, 4},
                      StatusCase{"NormalOlderImageMissing", DeviceAt({1, 2, 0, 0}), false, 4},
                      StatusCase{"Bootloader", DeviceAt({1, 2, 1, 6}, true), true, 3},
                      StatusCase{"BootloaderImageMissing", DeviceAt({1, 2, 1, 6}, true), false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateProcessorTest, TwoSilentRunsUpdateADeviceInItsNormalFirmware)
{
    auto& device = AddDevice(DeviceAt({1, 2, 0, 0}));

    // The first run only asks the device into update mode and ends at once.
    EXPECT_EQ(Start(L"-SILENT"), kEndWithoutWindow);
    EXPECT_EQ(mProcessor->GetEngine()->GetDeviceState(), LUpdateEngineInterface::kUpdateModeRequested);
    ASSERT_TRUE(device.Device().WaitForMode(TestSupport::LKrt25Device::Mode::Bootloader, 5000));
    EXPECT_TRUE(device.Device().GetFlash().empty());

    // The second finds the bootloader and transfers the image.
    EXPECT_EQ(Start(L"-SILENT"), kEndWithoutWindow);
    EXPECT_EQ(mProcessor->GetEngine()->GetUpdateResult(false), LUpdateEngineInterface::kSucceeded);
    EXPECT_EQ(device.Device().GetFlash(), TestSupport::FlashOf(TestSupport::SampleRegions()));
    EXPECT_EQ(GetProcessExitStatus(), 0);

    // Once restarted, the device reports the image's version: nothing more to do.
    ASSERT_TRUE(device.Device().WaitForMode(TestSupport::LKrt25Device::Mode::Normal, 5000));
    EXPECT_EQ(Start(L"-RETURN_UPDATE_MODE_STATUS"), kEndWithoutWindow);
    EXPECT_EQ(GetProcessExitStatus(), 4);
}

TEST_F(UpdateProcessorTest, AlwaysUpdateWithSilentUpdatesACurrentDevice)
{
    auto& device = AddDevice(DeviceAt({0, 0, 0, 0}, true));
    EXPECT_EQ(Start(L"-ALWAYS_UPDATE -SILENT"), kEndWithoutWindow);
    EXPECT_TRUE(mProcessor->GetModeFlag());
    EXPECT_EQ(mProcessor->GetEngine()->GetUpdateResult(false), LUpdateEngineInterface::kSucceeded);
    EXPECT_EQ(device.Device().GetFlash(), TestSupport::FlashOf(TestSupport::SampleRegions()));
}

TEST_F(UpdateProcessorTest, SilentIfNotNeededEndsUnlessTheUpdateIsForced)
{
    AddDevice(DeviceAt({1, 2, 1, 6}));
    EXPECT_EQ(Start(L"-SILENT_IF_UPDATE_NOT_NEEDED"), kEndWithoutWindow);
    EXPECT_EQ(Start(L"-SILENT_IF_UPDATE_NOT_NEEDED -ALWAYS_UPDATE"), S_OK);
    EXPECT_EQ(mProcessor->GetEngine()->GetDeviceState(), LUpdateEngineInterface::kNormalFirmware);
}

TEST_F(UpdateProcessorTest, WindowOpensWhenTheImageIsMissingOrNoSwitchAsksToEnd)
{
    AddDevice(DeviceAt({1, 2, 0, 0}));
    EXPECT_EQ(Start(L"-SILENT", false), S_OK);
    EXPECT_EQ(mProcessor->GetEngine()->GetFirmwareFileState(), LUpdateEngineInterface::kFileMissing);
    EXPECT_EQ(Start(L""), S_OK);
    EXPECT_EQ(mProcessor->GetEngine()->GetDeviceState(), LUpdateEngineInterface::kNormalFirmware);
}

// A run whose command line may end without a window never starts the display ahead of its
// window: every line that ends so (with a device that needs the update and one that does not)
// is one that MayEndWithoutWindow names, and lines that always show the window are not.
TEST_F(UpdateProcessorTest, LinesThatEndWithoutAWindowAreKnownBeforehand)
{
    struct Line
    {
        const wchar_t* switches;
        bool mayEnd;
    };
    const Line lines[] = {
        {L"", false},
        {L"-ALWAYS_UPDATE", false},
        {L"-START_UPDATE_AUTOMATICALLY", false},
        {L"-FIRMWARE_IMAGE_NAME=\"a -SILENT b.vbin\"", false},
        {L"-SILENT", true},
        {L"-silent", true},
        {L"-SILENT_IF_UPDATE_NOT_NEEDED", true},
        {L"-RETURN_UPDATE_MODE_STATUS", true},
        {L"-ALWAYS_UPDATE -SILENT_IF_UPDATE_NOT_NEEDED", true},
    };
    AddDevice(DeviceAt({1, 2, 1, 6}));
    for (const Line& line : lines)
    {
        SCOPED_TRACE(testing::Message() << "switches: " << std::wstring(line.switches).c_str());
        EXPECT_EQ(LUpdateProcessor::MayEndWithoutWindow(WString(line.switches)), line.mayEnd);
        if (Start(line.switches) == kEndWithoutWindow)
        {
            EXPECT_TRUE(line.mayEnd);
        }
    }
}

TEST_F(UpdateProcessorTest, ReinitializeKeepsTheFirstCommandLine)
{
    AddDevice(DeviceAt({1, 2, 0, 0}));
    EXPECT_EQ(Start(L"-RETURN_UPDATE_MODE_STATUS"), kEndWithoutWindow);
    EXPECT_EQ(GetProcessExitStatus(), 5);
    SetProcessExitStatus(0);
    EXPECT_EQ(mProcessor->Initialize(WString(L"-SILENT")), kEndWithoutWindow);
    EXPECT_EQ(mProcessor->Reinitialize(), kEndWithoutWindow);
    EXPECT_EQ(GetProcessExitStatus(), 5);
}

TEST_F(UpdateProcessorTest, ModeFlagAnswersFalseWhenUnchanged)
{
    mProcessor = MakeProcessor();
    EXPECT_FALSE(mProcessor->GetModeFlag());
    EXPECT_EQ(mProcessor->SetModeFlag(true), S_OK);
    EXPECT_EQ(mProcessor->SetModeFlag(true), S_FALSE);
    EXPECT_TRUE(mProcessor->GetModeFlag());
}

// Arguments reach the processor as the program's entry joins them: a path whose bytes are not
// UTF-8 still names its file, and the switches after it are still there.
TEST_F(UpdateProcessorTest, ArgumentsThatAreNotUtf8KeepEveryByteAndSwitch)
{
    AddDevice(DeviceAt({1, 2, 0, 0}));
    const std::string image = (mFolder / "image\xff\xc3.vbin").string();
    std::filesystem::copy_file(mImagePath, image);
    const std::string path = "-ABSOLUTE_FIRMWARE_FILE_PATH=" + image;
    const char* argv[] = {"FirmwareUpdater", path.c_str(), "-RETURN_UPDATE_MODE_STATUS"};
    mProcessor = MakeProcessor();
    EXPECT_EQ(mProcessor->Initialize(BuildProgramCommandLine(3, argv)), kEndWithoutWindow);
    EXPECT_EQ(GetProcessExitStatus(), 5);
    EXPECT_EQ(mProcessor->GetEngine()->GetFirmwareFileState(), LUpdateEngineInterface::kFileValid);
}

// A switch's name inside a value is part of the value: a folder named " -SILENT " does not ask
// the device into update mode, and an image named "fw-always_update" forces nothing.
TEST_F(UpdateProcessorTest, SwitchNamesInsideValuesAreNoSwitches)
{
    AddDevice(DeviceAt({1, 3, 0, 0}));
    const std::filesystem::path folder = mFolder / "x -SILENT y";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(mImagePath, folder / "fw-always_update");
    const std::string image = (folder / "fw-always_update").string();
    const char* quiet[] = {"FirmwareUpdater", "-SILENT_IF_UPDATE_NOT_NEEDED", nullptr};
    const std::string path = "-ABSOLUTE_FIRMWARE_FILE_PATH=" + image;
    quiet[2] = path.c_str();
    mProcessor = MakeProcessor();
    EXPECT_EQ(mProcessor->Initialize(BuildProgramCommandLine(3, quiet)), kEndWithoutWindow);
    EXPECT_FALSE(mProcessor->GetModeFlag());
    EXPECT_EQ(mProcessor->GetEngine()->GetDeviceState(), LUpdateEngineInterface::kNormalFirmware);

    const char* plain[] = {"FirmwareUpdater", path.c_str()};
    mProcessor = MakeProcessor();
    EXPECT_EQ(mProcessor->Initialize(BuildProgramCommandLine(2, plain)), S_OK);
    EXPECT_EQ(mProcessor->GetEngine()->GetDeviceState(), LUpdateEngineInterface::kNormalFirmware);
}

// Images that validate but would update the device wrongly: one bit flipped in the third
// region's index, or in the second region's key, leaves a position of the device's unwritten.
// Such an image is refused for the device before it is asked into its bootloader (file state 2,
// nothing sent), and in the bootloader before the transfer.
TEST_F(UpdateProcessorTest, ImagesThatWouldLeaveARegionUnwrittenAreRefusedBeforeAnythingIsSent)
{
    struct Flip
    {
        std::size_t region;
        std::size_t field;
    };
    for (const Flip flip : {Flip{2, VellImageLayout::kIndexOffset}, Flip{1, VellImageLayout::kKeyOffset}})
    {
        for (const bool bootloader : {false, true})
        {
            mDevices.clear();
            auto& device = AddDevice(DeviceAt({1, 2, 0, 0}, bootloader));
            TestSupport::BuiltImage image = TestSupport::BuildImage(TestSupport::SampleRegions());
            const std::size_t at = image.RegionField(flip.region, flip.field);
            image.Put32(at, image.Get32(at) ^ 0x10);
            ASSERT_TRUE(TestSupport::WriteImageFile(mImagePath, image.bytes));
            const std::size_t logged = device.Device().GetLog().size();

            EXPECT_EQ(Start(L"-SILENT"), S_OK) << flip.region << bootloader;
            EXPECT_EQ(mProcessor->GetEngine()->GetFirmwareFileState(),
                      LUpdateEngineInterface::kVersionUnknown);
            const auto commands = EngineTest::Commands(device.Device().GetLog());
            EXPECT_EQ(std::count(commands.begin(), commands.end(), BootloaderProtocol::kEnterUpdateMode), 0);
            EXPECT_EQ(std::count(commands.begin(), commands.end(), BootloaderProtocol::kQuery), 0);
            EXPECT_TRUE(device.Device().GetFlash().empty());
            EXPECT_GT(device.Device().GetLog().size(), logged); // it was asked for its version, no more
            EXPECT_EQ(mProcessor->GetEngine()->StartScan(), E_FAIL);
            EXPECT_EQ(mProcessor->GetEngine()->StartUpdate(), E_FAIL);

            EXPECT_EQ(Start(L"-RETURN_UPDATE_MODE_STATUS"), kEndWithoutWindow);
            EXPECT_EQ(GetProcessExitStatus(), bootloader ? 2 : 4);
        }
    }
}

// An image that does not validate (a wrong magic, a section byte its CRC does not cover), with
// the device in its normal firmware: the file state stays as for any existing file, and the
// unattended run ends as a failed update without asking the device into its bootloader, where
// it would wait for an image that never comes.
TEST_F(UpdateProcessorTest, AnInvalidImageNeverSendsTheDeviceIntoItsBootloader)
{
    using E = LUpdateEngineInterface;
    for (const auto fault :
         {TestSupport::ImageFault::WrongMagic, TestSupport::ImageFault::ChangedSectionByte})
    {
        mDevices.clear();
        auto& device = AddDevice(DeviceAt({1, 2, 0, 0}));
        TestSupport::BuiltImage image = TestSupport::BuildImage(TestSupport::SampleRegions());
        TestSupport::ApplyFault(image, fault, 1);
        ASSERT_TRUE(TestSupport::WriteImageFile(mImagePath, image.bytes));

        EXPECT_EQ(Start(L"-SILENT"), kEndWithoutWindow);
        const NV::RCPtr<E> engine = mProcessor->GetEngine();
        EXPECT_EQ(engine->GetFirmwareFileState(), E::kFileValid);
        EXPECT_EQ(engine->GetDeviceState(), E::kCannotUpdate);
        EXPECT_EQ(engine->GetUpdateResult(false), E::kFailed);
        std::uint32_t reason = 99;
        EXPECT_EQ(engine->GetCannotUpdateReason(reason), S_OK);
        EXPECT_EQ(reason, E::kNoReason);
        const auto commands = EngineTest::Commands(device.Device().GetLog());
        EXPECT_EQ(std::count(commands.begin(), commands.end(), BootloaderProtocol::kEnterUpdateMode), 0);
        EXPECT_EQ(device.Device().GetMode(), TestSupport::LKrt25Device::Mode::Normal);
        EXPECT_EQ(GetProcessExitStatus(), 0);
    }
}

struct PathCase
{
    const wchar_t* line;
    const wchar_t* expectedName; // nullptr: no path set
    std::int32_t fileState;
};

class ImagePathTest : public UpdateProcessorTest, public ::testing::WithParamInterface<PathCase>
{
};

TEST_P(ImagePathTest, SwitchesPlaceTheImage)
{
    mProcessor = MakeProcessor();
    mProcessor->Initialize(WString(GetParam().line));
    WString path;
    mProcessor->GetEngine()->GetFirmwareFilePath(path);
    if (GetParam().expectedName == nullptr)
        EXPECT_TRUE(path.IsEmpty());
    else
    {
        const std::string folder = NV::Platform::ExecutableFolder();
        const std::wstring expected = std::wstring(folder.begin(), folder.end()) + GetParam().expectedName;
        EXPECT_STREQ(path.GetBuffer(), expected.c_str());
    }
    EXPECT_EQ(mProcessor->GetEngine()->GetFirmwareFileState(), GetParam().fileState);
}

INSTANTIATE_TEST_SUITE_P(Lines, ImagePathTest,
                         ::testing::Values(PathCase{L"-FIRMWARE_IMAGE_NAME=fw.bin", L"/fw.bin", 1},
                                           PathCase{L"-FIRMWARE_IMAGE_NAME=", L"/", 1},
                                           PathCase{L"-ABSOLUTE_FIRMWARE_FILE_PATH= /x", L"/UpdateImage.vbin",
                                                    1},
                                           PathCase{L"-ABSOLUTE_FIRMWARE_FILE_PATH=", nullptr, 0}));
} // namespace

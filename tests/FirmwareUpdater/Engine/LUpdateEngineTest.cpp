// Discovery and probing against the emulated KRT25 on the virtual driver, with short waits.
#include "FirmwareUpdater/Panel/Engine/LUpdateEngine.h"
#include "EmulatedDeviceFixture.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using EngineTest::AppCenterRecorder;
using TestSupport::Krt25Config;
using TestSupport::Krt25Fault;
using TestSupport::Krt25FaultKind;
using WString = LUpdateEngineInterface::WString;

namespace
{
// Builds a definition whose four ports share one name, so the normal and the update-mode lookups
// both look for the same emulated port.
LUpdateEngineInterface::DeviceDefinition Definition(const wchar_t* name)
{
    LUpdateEngineInterface::DeviceDefinition definition;
    definition.normalInPort = name;
    definition.updateInPort = name;
    definition.normalOutPort = name;
    definition.updateOutPort = name;
    return definition;
}

Krt25Config Config(bool bootloader)
{
    Krt25Config config;
    config.firmwareVersion = {1, 0, 3, 0};
    config.startInBootloader = bootloader;
    config.identityWord1 = 0x12345678;
    config.identityWord2 = 0x9ABCDEF0;
    return config;
}

class UpdateEngineTest : public EngineTest::EmulatedDeviceTest
{
protected:
    // Order matters: the base fixture's set-up runs first, then the engine gets its short waits
    // and is initialized before the definitions are set, and each test starts with one definition.
    void SetUp() override
    {
        EmulatedDeviceTest::SetUp();
        mEngine = NV::MakeRC<LUpdateEngine>();
        mEngine->SetWaits(EngineTest::ShortWaits());
        ASSERT_EQ(mEngine->Initialize(L""), S_OK);
        SetDefinitions(1);
        mRecorder = NV::MakeRC<AppCenterRecorder>();
    }

    // Releases the recorder and the engine before the base fixture's tear-down, so neither
    // outlives the emulated devices.
    void TearDown() override
    {
        mRecorder = NV::RCPtr<AppCenterRecorder>();
        mEngine = NV::RCPtr<LUpdateEngine>();
        EmulatedDeviceTest::TearDown();
    }

    void SetDefinitions(int count)
    {
        NV::Array<LUpdateEngineInterface::DeviceDefinition> definitions;
        for (int i = 0; i < count; ++i)
            definitions.Append(Definition(L"KRT25"));
        mEngine->SetDeviceDefinitions(definitions);
    }

    // Counts the logged messages whose command is the info query; the comparison adds 1 for each
    // match and 0 otherwise.
    std::size_t InfoQueries(TestSupport::LEmulatedKrt25& device)
    {
        std::size_t n = 0;
        for (unsigned c : EngineTest::Commands(device.Device().GetLog()))
            n += c == BootloaderProtocol::kInfoQuery;
        return n;
    }

    NV::RCPtr<LUpdateEngine> mEngine;
    NV::RCPtr<AppCenterRecorder> mRecorder;
};
} // namespace

TEST_F(UpdateEngineTest, NormalFirmwareDeviceIsFoundWithItsVersion)
{
    AddDevice(Config(false));
    EXPECT_EQ(mEngine->RefreshDevices(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), 6);
    ASSERT_EQ(mEngine->GetFoundDeviceCount(), 1u);
    NV::VersionQuad version;
    ASSERT_EQ(mEngine->GetDeviceVersion(0, version), S_OK);
    EXPECT_EQ(version.mMajor, 1u);
    EXPECT_EQ(version.mMinor, 0u);
    EXPECT_EQ(version.mBuild, 3u);
    EXPECT_EQ(version.mRevision, 0u);
    WString text;
    EXPECT_EQ(mEngine->GetDeviceVersionText(text), S_OK);
    EXPECT_TRUE(text.IsEqual(L"1.0.3.0"));
    EXPECT_FALSE(mEngine->IsInUpdateMode(0));
    std::uint32_t word = 0;
    EXPECT_EQ(mEngine->GetDeviceIdWord1(word), S_OK);
    EXPECT_EQ(word, 0x12345678u);
    EXPECT_EQ(mEngine->GetDeviceIdWord2(word), S_OK);
    EXPECT_EQ(word, 0x9ABCDEF0u);

    // The refresh posts exactly one state change, from 4 to 6.
    const auto posted = mRecorder->Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].oldState, 4);
    EXPECT_EQ(posted[0].newState, 6);
}

TEST_F(UpdateEngineTest, BootloaderIsFoundByItsFirstAnswer)
{
    auto& device = AddDevice(Config(true));
    EXPECT_EQ(mEngine->RefreshDevices(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), 8);
    EXPECT_TRUE(mEngine->IsInUpdateMode(0));
    WString text;
    EXPECT_EQ(mEngine->GetDeviceVersionText(text), S_OK);
    EXPECT_TRUE(text.IsEqual(L"Unknown"));
    std::uint32_t word = 0;
    EXPECT_EQ(mEngine->GetDeviceIdWord1(word), S_OK);
    EXPECT_EQ(word, 0x12345678u);
    // Its version-zero answer to the first normal query ends those queries; one more on the
    // update-mode ports confirms the bootloader.
    EXPECT_EQ(InfoQueries(device), 2u);
}

// Each pass calls SetUp and later TearDown, so the silent device (true) and the missing device
// (false) each meet a fresh engine and recorder.
TEST_F(UpdateEngineTest, SilentOrAbsentDeviceIsNotFound)
{
    for (bool present : {true, false})
    {
        SetUp();
        TestSupport::LEmulatedKrt25* device = nullptr;
        if (present)
        {
            device = &AddDevice(Config(false));
            // Gives the info query a NoReply fault, so the device is present but never answers
            // that query.
            device->Device().AddFault(
                Krt25Fault{BootloaderProtocol::kInfoQuery, 0, Krt25FaultKind::NoReply, 0});
        }
        EXPECT_EQ(mEngine->RefreshDevices(), S_OK);
        EXPECT_EQ(mEngine->GetDeviceState(), 2);
        EXPECT_EQ(mEngine->GetFoundDeviceCount(), 0u);
        if (device)
        {
            // The engine sends the info query 7 times to the silent device before it gives up.
            EXPECT_EQ(InfoQueries(*device), 7u);
        }
        // Already 2 or not, the user interface hears of it.
        const auto posted = mRecorder->Take();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].newState, 2);
        EXPECT_EQ(posted[0].oldState, 2);
        TearDown();
    }
}

TEST_F(UpdateEngineTest, PortsWhoseRepliesCannotBeHeardAreNeverAsked)
{
    // An engine never initialized has no handler for the service's input: its subscription
    // fails, so the device's answers could not reach it and asking would only wait out the time.
    auto& device = AddDevice(Config(false));
    // This engine is never initialized; only its waits and definitions are set.
    const auto deaf = NV::MakeRC<LUpdateEngine>();
    deaf->SetWaits(EngineTest::ShortWaits());
    NV::Array<LUpdateEngineInterface::DeviceDefinition> definitions;
    definitions.Append(Definition(L"KRT25"));
    deaf->SetDeviceDefinitions(definitions);
    deaf->RefreshDevices();
    EXPECT_EQ(deaf->GetFoundDeviceCount(), 0u);
    EXPECT_EQ(InfoQueries(device), 0u);
}

// With one device and two matching definitions, two records are found and the state is 4. No
// device is selected, so GetDeviceIdWord1 fails and leaves word at 5. Index 7 is past both
// records, so IsInUpdateMode is false, and GetCannotUpdateReasonOf fails and sets word to 0.
TEST_F(UpdateEngineTest, TwoDefinitionsMatchingTheDeviceGiveTwoRecords)
{
    AddDevice(Config(false));
    SetDefinitions(2);
    EXPECT_EQ(mEngine->RefreshDevices(), S_OK);
    EXPECT_EQ(mEngine->GetFoundDeviceCount(), 2u);
    EXPECT_EQ(mEngine->GetDeviceState(), 4);
    std::uint32_t word = 5;
    EXPECT_EQ(mEngine->GetDeviceIdWord1(word), E_FAIL); // nothing selected
    EXPECT_EQ(word, 5u);
    EXPECT_FALSE(mEngine->IsInUpdateMode(7));
    EXPECT_EQ(mEngine->GetCannotUpdateReasonOf(7, word), E_FAIL);
    EXPECT_EQ(word, 0u);
}

// Two emulated ports named KRT25 A and KRT25 B against the one definition leave the state at 2,
// the same state as with no device at all.
TEST_F(UpdateEngineTest, TwoDevicesOfTheSameNameCountAsAbsent)
{
    AddDevice(Config(false), L"KRT25 A");
    AddDevice(Config(false), L"KRT25 B");
    EXPECT_EQ(mEngine->RefreshDevices(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), 2);
}

TEST_F(UpdateEngineTest, PortsThatDoNotOpenCountAsAbsent)
{
    auto& device = AddDevice(Config(true));
    // Every open of this device's ports fails with MMSYSERR_ALLOCATED, so no info query is ever
    // sent.
    device.SetOpenResult(NV::Platform::Midi::MMSYSERR_ALLOCATED);
    EXPECT_EQ(mEngine->RefreshDevices(), S_OK);
    EXPECT_EQ(InfoQueries(device), 0u);
    // The port check opens the ports as well: ports that do not open are not there at all.
    EXPECT_EQ(mEngine->GetDeviceState(), 2);
}

// Follows one device through the states 6, 7, 8 and 5, calling RecheckSelectedDevice after each
// change.
TEST_F(UpdateEngineTest, RecheckFollowsTheDevice)
{
    auto& device = AddDevice(Config(false));
    mEngine->RefreshDevices();
    ASSERT_EQ(mEngine->GetDeviceState(), 6);
    // Take discards the refresh's notifications, so that the later empty check covers only the
    // re-check.
    mRecorder->Take();

    // Asked for update mode, the device restarts; while its ports are away nothing changes.
    mEngine->SetDeviceState(7, false);
    mRecorder->Take();
    // Sends the device this message directly, then waits up to 2000 ms for it to go Away; while it
    // is away the re-check keeps state 7 and posts nothing.
    device.Device().Receive({0xF0, 0x00, 0x00, 0x17, 0x72, 0xF7});
    ASSERT_TRUE(device.Device().WaitForMode(TestSupport::LKrt25Device::Mode::Away, 2000));
    EXPECT_EQ(mEngine->RecheckSelectedDevice(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), 7);
    EXPECT_TRUE(mRecorder->Take().empty());

    ASSERT_TRUE(device.Device().WaitForMode(TestSupport::LKrt25Device::Mode::Bootloader, 2000));
    EXPECT_EQ(mEngine->RecheckSelectedDevice(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), 8);

    // Gone for good: reason 4 and state 5.
    mDevices.clear();
    EXPECT_EQ(mEngine->RecheckSelectedDevice(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), 5);
    std::uint32_t reason = 0;
    EXPECT_EQ(mEngine->GetCannotUpdateReason(reason), S_OK);
    EXPECT_EQ(reason, 4u);

    // Once the state has been set to 2, the engine refuses RecheckSelectedDevice with E_FAIL.
    mEngine->SetDeviceState(2, false);
    EXPECT_EQ(mEngine->RecheckSelectedDevice(), E_FAIL);
}

// Two more Initialize calls on the already initialized engine leave one registration, and a
// refresh that finds the device still leaves one.
TEST_F(UpdateEngineTest, InitializeAgainKeepsOneSubscription)
{
    ASSERT_EQ(mEngine->Initialize(L""), S_OK);
    ASSERT_EQ(mEngine->Initialize(L""), S_OK);
    EXPECT_EQ(mEngine->GetRegistrationCount(), 1);
    AddDevice(Config(false));
    EXPECT_EQ(mEngine->RefreshDevices(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), 6);
    EXPECT_EQ(mEngine->GetRegistrationCount(), 1);
}

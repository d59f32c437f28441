// The engine interface's state machine, file handling, version comparison and worker tasks,
// over a small engine whose found devices are set by the test.
#include "FirmwareUpdater/Panel/Engine/LUpdateEngineInterface.h"
#include "EngineTestSupport.h"
#include "Platform/DebugOutput.h"
#include "Platform/KernelThread.h"
#include "tests/support/LTempFolder.h"
#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>

using EngineTest::AppCenterRecorder;
using EngineTest::Posted;
using WString = LUpdateEngineInterface::WString;

namespace
{
// Fills the text in a four-part dotted form, so the version-text getters can be checked against
// strings such as 1.0.3.0.
NV::VersionQuad Version(std::uint32_t major, std::uint32_t minor, std::uint32_t build, std::uint32_t revision)
{
    NV::VersionQuad v;
    v.mMajor = major;
    v.mMinor = minor;
    v.mBuild = build;
    v.mRevision = revision;
    v.mText = WString::Format(L"%d.%d.%d.%d", major, minor, build, revision);
    return v;
}

// What FakeEngine reports for one found device: its version, whether it is in update mode, and the
// reason that GetCannotUpdateReasonOf returns.
struct FakeDevice
{
    NV::VersionQuad version;
    bool inUpdateMode = false;
    std::uint32_t reason = 0;
};

// Stands in for a concrete engine. Tests set mNext and mFindResult; the interface's RefreshDevices
// calls FindDevices, which copies mNext into mFound, and the index-based getters then answer from
// mFound and fail past its end. RunUpdate records its inputs, runs mRun if one is set, and stores
// success or failure according to the sign of the result.
class FakeEngine : public LUpdateEngineInterface
{
public:
    NVRESULT FindDevices() override
    {
        mFound = mNext;
        return mFindResult;
    }
    NVRESULT GetFoundDeviceDefinitions(NV::IArray<DeviceDefinition>&) override { return S_OK; }
    std::uint32_t GetFoundDeviceCount() const override { return static_cast<std::uint32_t>(mFound.size()); }
    NVRESULT GetDeviceVersion(std::uint32_t index, NV::VersionQuad& version) const override
    {
        if (index >= mFound.size())
            return E_FAIL;
        version = mFound[index].version;
        return S_OK;
    }
    NVRESULT RecheckSelectedDevice() override { return E_NOTIMPL; }
    NVRESULT RequestUpdateMode() override
    {
        ++mRequests;
        SetDeviceState(kUpdateModeRequested, false);
        return S_OK;
    }
    NVRESULT CancelUpdate() override { return E_NOTIMPL; }
    bool IsInUpdateMode(std::uint32_t index) const override
    {
        return index < mFound.size() && mFound[index].inUpdateMode;
    }
    NVRESULT GetCannotUpdateReasonOf(std::uint32_t index, std::uint32_t& reason) const override
    {
        reason = 0;
        if (index >= mFound.size())
            return E_FAIL;
        reason = mFound[index].reason;
        return S_OK;
    }
    NVRESULT RunUpdate(const UpdateRunInputs& inputs) override
    {
        mRunInputs = inputs;
        const NVRESULT r = mRun ? mRun() : S_OK;
        mUpdateResult.store(r >= 0 ? kSucceeded : kFailed);
        return r;
    }

    // Writes the state directly instead of through SetDeviceState, so no change is posted; tests
    // use it to put the engine in a state it would otherwise have to reach step by step.
    void ForceState(std::int32_t state) { mDeviceState.store(state); }

    std::vector<FakeDevice> mNext;
    std::vector<FakeDevice> mFound;
    NVRESULT mFindResult = S_OK;
    int mRequests = 0;
    std::function<NVRESULT()> mRun;
    UpdateRunInputs mRunInputs;
};

class UpdateEngineInterfaceTest : public ::testing::Test
{
protected:
    // Looped tests call this again at the top of each case, so every case starts with the
    // definitions set anew and the notification queue drained.
    void SetUp() override
    {
        mEngine->SetWorkerStopTimeout(2000);
        NV::Array<LUpdateEngineInterface::DeviceDefinition> definitions;
        definitions.Append(LUpdateEngineInterface::DeviceDefinition());
        mEngine->SetDeviceDefinitions(definitions);
        mRecorder->Take();
    }

    // Finds the given devices; state 6 for one normal-firmware device.
    void Find(std::vector<FakeDevice> devices)
    {
        mEngine->mNext = std::move(devices);
        mEngine->RefreshDevices();
        // Drains the posts made by the refresh, so the test sees only what follows.
        mRecorder->Take();
    }

    std::filesystem::path MakeImageFile()
    {
        const auto path = mTemp / "image.vbin";
        std::ofstream(path) << "image";
        return path;
    }

    NV::RCPtr<FakeEngine> mEngine = NV::MakeRC<FakeEngine>();
    // Constructed after the engine, so the ClearQueue in its constructor also drops anything
    // queued while the engine was built.
    NV::RCPtr<AppCenterRecorder> mRecorder = NV::MakeRC<AppCenterRecorder>();
    TestSupport::LTempFolder mTemp{"engine-image"};
};

// Keeps only the device-state posts, as (old, new) pairs in delivery order.
std::vector<std::pair<std::int32_t, std::int32_t>> StateChanges(const std::vector<Posted>& posted)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> changes;
    for (const Posted& p : posted)
    {
        if (p.name == NV::NID_DEVICE_STATE_CHANGE)
            changes.emplace_back(p.oldState, p.newState);
    }
    return changes;
}
} // namespace

TEST_F(UpdateEngineInterfaceTest, RefreshTurnsTheFoundCountIntoAState)
{
    struct Case
    {
        std::vector<FakeDevice> devices;
        NVRESULT findResult;
        std::int32_t state;
        std::int32_t selected;
        std::vector<std::pair<std::int32_t, std::int32_t>> changes; // old, new
    };
    // Normal firmware gives 6, update mode gives 8 and a nonzero cannot-update reason gives 5,
    // each with the single device selected; two devices give 4 with no selection.
    const Case cases[] = {
        // One device goes quietly through 4: its one notification names 4 as the old state.
        {{{Version(1, 0, 3, 0), false, 0}}, S_OK, 6, 0, {{4, 6}}},
        {{{Version(0, 0, 0, 0), true, 0}}, S_OK, 8, 0, {{4, 8}}},
        {{{Version(1, 0, 3, 0), false, 4}}, S_OK, 5, 0, {{4, 5}}},
        {{{}, {}}, S_OK, 4, -1, {{2, 4}}},
        // Already 2: the interface posts no change (the concrete engine does).
        {{}, S_OK, 2, -1, {}},
        {{{}}, E_FAIL, 2, -1, {}},
    };
    for (const Case& c : cases)
    {
        // SetUp registers the definitions again and drains the queue, so each case starts the way
        // a fresh test would.
        SetUp();
        mEngine->mNext = c.devices;
        mEngine->mFindResult = c.findResult;
        EXPECT_EQ(mEngine->RefreshDevices(), c.findResult);
        EXPECT_EQ(mEngine->GetDeviceState(), c.state);
        EXPECT_EQ(mEngine->GetSelectedDeviceIndex(), c.selected);
        EXPECT_EQ(StateChanges(mRecorder->Take()), c.changes);
    }
}

TEST_F(UpdateEngineInterfaceTest, OperationsRefusedInTheirStatesChangeNothing)
{
    Find({{Version(1, 0, 3, 0), false, 0}});
    // States 3, 7 and 9 refuse definitions, refresh and selection alike, and the earlier selection
    // of device 0 survives each refusal.
    for (std::int32_t state : {3, 7, 9})
    {
        mEngine->ForceState(state);
        NV::Array<LUpdateEngineInterface::DeviceDefinition> definitions;
        EXPECT_EQ(mEngine->SetDeviceDefinitions(definitions), E_FAIL);
        EXPECT_EQ(mEngine->RefreshDevices(), E_FAIL);
        EXPECT_EQ(mEngine->SelectDevice(0), E_FAIL);
        EXPECT_EQ(mEngine->GetSelectedDeviceIndex(), 0);
        EXPECT_EQ(mEngine->GetDeviceState(), state);
    }
    // In states 0, 1 and 2 only selection is checked, and it is refused.
    for (std::int32_t state : {0, 1, 2})
    {
        mEngine->ForceState(state);
        EXPECT_EQ(mEngine->SelectDevice(0), E_FAIL);
    }
    // ForceState never posts, and the refused calls post nothing either.
    EXPECT_TRUE(StateChanges(mRecorder->Take()).empty());
}

TEST_F(UpdateEngineInterfaceTest, SelectingBeyondTheListClearsTheSelection)
{
    Find({{Version(1, 0, 3, 0), false, 0}, {Version(1, 0, 3, 0), true, 0}});
    // The second device is in update mode, so selecting it gives state 8.
    EXPECT_EQ(mEngine->SelectDevice(1), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), 8);
    // An index past the two found devices fails with E_INVALIDARG, but it still clears the
    // selection and falls back to 4, the state that two found devices give.
    EXPECT_EQ(mEngine->SelectDevice(5), E_INVALIDARG);
    EXPECT_EQ(mEngine->GetDeviceState(), 4);
    EXPECT_EQ(mEngine->GetSelectedDeviceIndex(), -1);
}

TEST_F(UpdateEngineInterfaceTest, GettersFillNeutralValuesWhenTheyFail)
{
    // With nothing found and no file, the text getters write N/A and the reason getter writes 0
    // while returning E_FAIL; GetNoDeviceReason succeeds here and fails once a device is found.
    WString text = L"x";
    std::uint32_t reason = 7;
    EXPECT_EQ(mEngine->GetDeviceVersionText(text), E_FAIL);
    EXPECT_TRUE(text.IsEqual(L"N/A"));
    EXPECT_EQ(mEngine->GetCannotUpdateReason(reason), E_FAIL);
    EXPECT_EQ(reason, 0u);
    EXPECT_EQ(mEngine->GetNoDeviceReason(reason), S_OK);
    EXPECT_EQ(mEngine->GetFirmwareVersionText(text), E_FAIL);
    EXPECT_TRUE(text.IsEqual(L"N/A"));

    Find({{Version(1, 0, 3, 0), false, 4}});
    EXPECT_EQ(mEngine->GetCannotUpdateReason(reason), S_OK);
    EXPECT_EQ(reason, 4u);
    EXPECT_EQ(mEngine->GetNoDeviceReason(reason), E_FAIL);
    EXPECT_EQ(mEngine->GetDeviceVersionText(text), S_OK);
    EXPECT_TRUE(text.IsEqual(L"1.0.3.0"));
}

TEST_F(UpdateEngineInterfaceTest, FirmwareFileGetsTheFixedImageVersion)
{
    const auto path = MakeImageFile();
    const WString widePath(path.string().c_str());
    // Setting the same path twice succeeds both times but posts the change from 0 to 3 only once.
    EXPECT_EQ(mEngine->SetFirmwareFile(widePath), S_OK);
    EXPECT_EQ(mEngine->SetFirmwareFile(widePath), S_OK);
    EXPECT_EQ(mEngine->GetFirmwareFileState(), 3);
    WString text;
    EXPECT_EQ(mEngine->GetFirmwareVersionText(text), S_OK);
    EXPECT_TRUE(text.IsEqual(L"1.2.1.6"));
    auto posted = mRecorder->Take();
    ASSERT_EQ(posted.size(), 1u); // the same path twice changes the state once
    EXPECT_EQ(posted[0].name, NV::NID_FIRMWARE_FILE_STATE_CHANGE);
    EXPECT_EQ(posted[0].oldState, 0);
    EXPECT_EQ(posted[0].newState, 3);

    // A folder, a pipe (which would hang the read) or a missing file: state 1, the path kept, the
    // version left as it was.
    const std::filesystem::path pipe = path.string() + ".pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const WString& bad : {WString(path.parent_path().string().c_str()), WString(pipe.string().c_str()),
                               WString(L"/no/such/file.vbin")})
    {
        EXPECT_EQ(mEngine->SetFirmwareFile(bad), E_FAIL);
        EXPECT_EQ(mEngine->GetFirmwareFileState(), 1);
        WString stored;
        EXPECT_EQ(mEngine->GetFirmwareFilePath(stored), S_OK);
        EXPECT_TRUE(stored == bad);
        NV::VersionQuad version;
        EXPECT_EQ(mEngine->GetFirmwareVersion(version), E_FAIL);
        EXPECT_EQ(version.mMinor, 2u);
    }
}

TEST_F(UpdateEngineInterfaceTest, UpdateIsNeededOnlyForAnOlderDeviceAndAValidFile)
{
    const auto path = MakeImageFile();
    mEngine->SetFirmwareFile(WString(path.string().c_str()));
    struct Case
    {
        NV::VersionQuad device;
        bool needed;
    };
    const Case cases[] = {
        {Version(1, 2, 1, 6), false}, {Version(1, 2, 0, 99), true}, {Version(1, 3, 0, 0), false},
        {Version(0, 9, 9, 9), true},  {Version(1, 2, 1, 7), false}, {Version(0xFFFFFFFF, 0, 0, 0), false},
    };
    for (const Case& c : cases)
    {
        Find({{c.device, false, 0}});
        EXPECT_EQ(mEngine->IsUpdateNeeded(), c.needed) << c.device.mText.ToCharString().GetBuffer();
    }
    // Two found devices give state 4, where no update is needed; a missing file set after one
    // device is found gives false as well.
    Find({{Version(1, 0, 0, 0), false, 0}, {Version(1, 0, 0, 0), false, 0}});
    EXPECT_FALSE(mEngine->IsUpdateNeeded()); // state 4
    Find({{Version(1, 0, 0, 0), false, 0}});
    mEngine->SetFirmwareFile(L"/no/such/file.vbin");
    EXPECT_FALSE(mEngine->IsUpdateNeeded());
}

TEST_F(UpdateEngineInterfaceTest, VersionFromFileName)
{
    struct Case
    {
        const wchar_t* path;
        bool parsed;
        std::uint32_t major, minor, build;
        const wchar_t* text;
    };
    // In these cases the digits after _V or _v give the major, and the two digits after the next
    // underscore give the minor and the build, one each. A single digit there, no version mark at
    // all, or a mark only in a folder name makes the parse fail.
    const Case cases[] = {
        {L"C:\\images\\image_V1_23.bin", true, 1, 2, 3, L"1.2.3"},
        {L"/images/image_v12_34", true, 12, 3, 4, L"12.3.4"},
        {L"image_V1_2.bin", false, 0, 0, 0, nullptr},
        {L"image.bin", false, 0, 0, 0, nullptr},
        {L"dir_V1_23/image.bin", false, 0, 0, 0, nullptr},
        {L"/images/dir_V1_23/", false, 0, 0, 0, nullptr}, // a folder names no file
    };
    for (const Case& c : cases)
    {
        SetUp();
        mEngine->SetFirmwareFileWithVersion(c.path, Version(9, 9, 9, 9));
        EXPECT_EQ(mEngine->ParseVersionFromFileName(), c.parsed);
        NV::VersionQuad version;
        mEngine->GetFirmwareVersion(version);
        if (c.parsed)
        {
            EXPECT_EQ(version.mMajor, c.major);
            EXPECT_EQ(version.mMinor, c.minor);
            EXPECT_EQ(version.mBuild, c.build);
            // A parsed version here has revision 0 and a three-part text.
            EXPECT_EQ(version.mRevision, 0u);
            EXPECT_TRUE(version.mText.IsEqual(c.text));
        }
        else
            EXPECT_EQ(version.mMajor, 9u);
    }
}

TEST_F(UpdateEngineInterfaceTest, StartScanRunsTheRequestAtOnceWithoutTheWorker)
{
    Find({{Version(1, 0, 3, 0), false, 0}});
    EXPECT_FALSE(mEngine->UsesWorkerThread());
    // StartScan calls RequestUpdateMode on this thread, so the request count and state 7 are in
    // place as soon as it returns.
    EXPECT_EQ(mEngine->StartScan(), S_OK);
    EXPECT_EQ(mEngine->mRequests, 1);
    EXPECT_EQ(mEngine->GetDeviceState(), 7);
}

TEST_F(UpdateEngineInterfaceTest, UpdateRunsOnTheWorkerAndReportsItsOutcome)
{
    const auto path = MakeImageFile();
    // Refused with no file, and refused again with a file while the device runs normal firmware.
    EXPECT_EQ(mEngine->StartUpdate(), E_FAIL); // no file, no device in update mode
    mEngine->SetFirmwareFile(WString(path.string().c_str()));
    Find({{Version(1, 0, 3, 0), false, 0}});
    EXPECT_EQ(mEngine->StartUpdate(), E_FAIL); // normal firmware
    // With no run started, the wait succeeds.
    EXPECT_EQ(mEngine->WaitForUpdateCompletion(600000), S_OK);

    for (NVRESULT outcome : {S_OK, E_FAIL})
    {
        Find({{Version(0, 0, 0, 0), true, 0}});
        NV::TrafficLight release;
        // The run blocks on the traffic light, so the checks below see the update still running.
        mEngine->mRun = [&]
        {
            release.Wait(5000);
            return outcome;
        };
        EXPECT_EQ(mEngine->StartUpdate(), S_OK);
        EXPECT_EQ(mEngine->GetDeviceState(), 9);
        // While the run is going the result reads 1, and the reset flag does not clear it.
        EXPECT_EQ(mEngine->GetUpdateResult(true), 1); // a running update is never reset
        // A 10 ms wait returns E_FAIL because the run is still held.
        EXPECT_EQ(mEngine->WaitForUpdateCompletion(10), E_FAIL);
        release.Set();
        EXPECT_EQ(mEngine->WaitForUpdateCompletion(5000), S_OK);
        // Success reads back as 4 and failure as 2; the first read with reset set to true clears
        // the result, so the second read gives 0.
        const std::int32_t expected = outcome >= 0 ? 4 : 2;
        EXPECT_EQ(mEngine->GetUpdateResult(true), expected);
        EXPECT_EQ(mEngine->GetUpdateResult(true), 0);

        // The result is stored before the completion is posted: gather until both posts are in.
        std::vector<EngineTest::Posted> posted;
        NV::Test::PollUntil(
            [&]
            {
                for (auto& p : mRecorder->Take())
                    posted.push_back(p);
                return posted.size() >= 2;
            });
        ASSERT_EQ(posted.size(), 2u);
        EXPECT_EQ(posted[0].name, NV::NID_DEVICE_STATE_CHANGE);
        EXPECT_EQ(posted[0].newState, 9);
        EXPECT_EQ(posted[1].name, NV::NID_FIRMWARE_UPDATE_COMPLETED);
        EXPECT_EQ(posted[1].success, outcome >= 0);
        // Sets the state without a post, so the next pass's Find starts from 8 rather than from
        // the state the run left.
        mEngine->ForceState(8);
    }
}

TEST_F(UpdateEngineInterfaceTest, WorkerRefusesUnknownTasks)
{
    // A null task, a holder of another type and a task number the worker does not handle are each
    // refused, and none of them posts anything.
    EXPECT_EQ(mEngine->RunWorkerTask(NV::RCPtr<NV::LRefCountedObject>()), E_FAIL);
    EXPECT_EQ(mEngine->RunWorkerTask(NV::MakeRC<NV::LHolder<int>>(1)), E_FAIL);
    EXPECT_EQ(mEngine->RunWorkerTask(NV::MakeRC<LUpdateEngineInterface::TaskHolder>(
                  static_cast<LUpdateEngineInterface::ThreadWorkerTask>(5))),
              E_FAIL);
    EXPECT_TRUE(mRecorder->Take().empty());
}

// While a run is active the user interface may read everything, but what would change the run's
// ground is refused; the run itself works on the inputs copied when it started.
TEST_F(UpdateEngineInterfaceTest, RunKeepsItsInputsAndRefusesFileChangesUntilItEnds)
{
    const auto path = MakeImageFile();
    const auto other = path.string() + ".other";
    std::ofstream(other) << "other";
    const WString widePath(path.string().c_str());
    mEngine->SetFirmwareFile(widePath);
    Find({{Version(0, 0, 0, 0), true, 0}});
    NV::TrafficLight release;
    mEngine->mRun = [&]
    {
        release.Wait(5000);
        return S_OK;
    };
    ASSERT_EQ(mEngine->StartUpdate(), S_OK);
    mRecorder->Take();

    // While the run is held, both file setters return E_FAIL, and SetFirmwareVersion,
    // SetFirmwareFileState and the file-name parse change nothing, as the reads below show.
    EXPECT_EQ(mEngine->SetFirmwareFile(WString(other.c_str())), E_FAIL);
    EXPECT_EQ(mEngine->SetFirmwareFileWithVersion(WString(other.c_str()), Version(2, 0, 0, 0)), E_FAIL);
    mEngine->SetFirmwareVersion(Version(2, 0, 0, 0));
    mEngine->SetFirmwareFileState(1);
    EXPECT_FALSE(mEngine->ParseVersionFromFileName());
    EXPECT_EQ(mEngine->StartScan(), E_FAIL);
    EXPECT_EQ(mEngine->StartUpdate(), E_FAIL);
    WString stored;
    EXPECT_EQ(mEngine->GetFirmwareFilePath(stored), S_OK);
    EXPECT_TRUE(stored == widePath);
    EXPECT_EQ(mEngine->GetFirmwareFileState(), 3);
    WString version;
    EXPECT_EQ(mEngine->GetFirmwareVersionText(version), S_OK);
    EXPECT_TRUE(version.IsEqual(L"1.2.1.6"));
    EXPECT_EQ(mEngine->GetDeviceState(), 9);
    EXPECT_TRUE(mRecorder->Take().empty());

    release.Set();
    ASSERT_EQ(mEngine->WaitForUpdateCompletion(5000), S_OK);
    // The inputs the run saw are the selection and the path from the moment it started.
    EXPECT_EQ(mEngine->mRunInputs.selectedIndex, 0);
    EXPECT_TRUE(mEngine->mRunInputs.imagePath == widePath);
    // Ended: the file may change again.
    EXPECT_EQ(mEngine->SetFirmwareFile(WString(other.c_str())), S_OK);
}

TEST_F(UpdateEngineInterfaceTest, RunThatThrowsEndsAsAFailedRun)
{
    mEngine->SetFirmwareFile(WString(MakeImageFile().string().c_str()));
    Find({{Version(0, 0, 0, 0), true, 0}});
    mEngine->mRun = []() -> NVRESULT
    {
        throw std::runtime_error("run failed");
    };
    // Reports go to the debugger output, which reaches standard error only when shown.
    NV::Platform::ShowDebuggerOutput(true);
    // Capture starts before StartUpdate because the worker writes the report during the run, and
    // it ends after the wait so the whole report is in.
    testing::internal::CaptureStderr();
    ASSERT_EQ(mEngine->StartUpdate(), S_OK);
    const NVRESULT waited = mEngine->WaitForUpdateCompletion(5000);
    const std::string report = testing::internal::GetCapturedStderr();
    NV::Platform::ShowDebuggerOutput(false);
    ASSERT_EQ(waited, S_OK);
    // The caught exception counts as a failure: result 2, state 5 and one failed completion post.
    EXPECT_EQ(mEngine->GetUpdateResult(false), 2);
    EXPECT_EQ(mEngine->GetDeviceState(), 5);
    EXPECT_EQ(mRecorder->TakeCompletions(1), std::vector<bool>{false});
    // 0x80004005 is E_FAIL, the code the report gives for the exception.
    EXPECT_NE(report.find("Exception caught in the update run: run failed : NVRESULT = 80004005"),
              std::string::npos)
        << report;
}

// A run the worker cannot take leaves nothing behind that waits for it.
TEST_F(UpdateEngineInterfaceTest, UpdateThatCannotStartIsUndone)
{
    // The engine is created while thread creation is refused, so it has no worker to take a run.
    NV::RCPtr<FakeEngine> engine;
    {
        NV::Platform::ScopedThreadCreationFailure refuse;
        engine = NV::MakeRC<FakeEngine>();
    }
    NV::Array<LUpdateEngineInterface::DeviceDefinition> definitions;
    definitions.Append(LUpdateEngineInterface::DeviceDefinition());
    engine->SetDeviceDefinitions(definitions);
    engine->SetFirmwareFile(WString(MakeImageFile().string().c_str()));
    engine->mNext = {{Version(0, 0, 0, 0), true, 0}};
    engine->RefreshDevices();
    mRecorder->Take();
    // StartUpdate fails and undoes its own change: the moves from 8 to 9 and back to 8 are both
    // posted, the result stays 0 and nothing is left to wait for.
    EXPECT_EQ(engine->StartUpdate(), E_FAIL);
    EXPECT_EQ(engine->GetDeviceState(), 8);
    EXPECT_EQ(engine->GetUpdateResult(false), 0);
    EXPECT_EQ(engine->WaitForUpdateCompletion(600000), S_OK);
    EXPECT_EQ(StateChanges(mRecorder->Take()),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{8, 9}, {9, 8}}));
}

// Two threads changing the state: every change is posted once, naming the state it replaced, in
// the order of the changes.
TEST_F(UpdateEngineInterfaceTest, StateChangesFromTwoThreadsFormOneChain)
{
    // Starts from 2 without a post, so the first old state in the chain must be 2.
    mEngine->ForceState(2);
    constexpr int kChanges = 2000;
    // The two threads use four distinct states, and the scheduler decides how their calls
    // interleave, so only the shape of the chain is checked.
    auto changer = [&](std::int32_t a, std::int32_t b)
    {
        for (int i = 0; i < kChanges; ++i)
            mEngine->SetDeviceState(i % 2 == 0 ? a : b, false);
    };
    std::thread worker(changer, 5, 9);
    changer(6, 8);
    worker.join();
    const auto changes = StateChanges(mRecorder->Take());
    ASSERT_FALSE(changes.empty());
    std::int32_t last = 2;
    // Each post must name the previous post's new state as its old one and must differ from its
    // own new state, so no change is lost, repeated or reordered.
    for (const auto& [from, to] : changes)
    {
        ASSERT_EQ(from, last);
        ASSERT_NE(from, to);
        last = to;
    }
    // The chain must end on the state the engine holds.
    EXPECT_EQ(last, mEngine->GetDeviceState());
}

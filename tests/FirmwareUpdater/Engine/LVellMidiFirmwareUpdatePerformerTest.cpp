// Whole transfers to the emulated KRT25's bootloader on the virtual driver, with short waits:
// the message sequence, the flash contents, the redo budget, skips and progress.
#include "FirmwareUpdater/Panel/Engine/LVellMidiFirmwareUpdatePerformer.h"
#include "EmulatedDeviceFixture.h"
#include "EngineTestSupport.h"
#include "tools/VellImageBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using EngineTest::AppCenterRecorder;
using EngineTest::Commands;
using TestSupport::FlashOf;
using TestSupport::Krt25Config;
using TestSupport::Krt25Fault;
using TestSupport::Krt25FaultKind;
using TestSupport::RegionSpec;
using TestSupport::SectionSpec;
namespace BP = BootloaderProtocol;

namespace
{
// Serves both as the emulated device's first identity word and as the key of every region in the
// test images, so a run with it matches the device; kKey + 1 stands for a key the device does not
// have.
constexpr std::uint32_t kKey = 0x4B520019;
constexpr std::uint32_t kSecondWord = 0x25;

// Fills size bytes with (i * 7 + seed) & 0xFF, so seed 1 gives 1, 8, 15, 22 and so on, and
// sections with different seeds differ, which lets the flash comparison catch bytes written to the
// wrong place.
SectionSpec Section(std::uint32_t address, std::size_t size, unsigned seed)
{
    SectionSpec section;
    section.address = address;
    for (std::size_t i = 0; i < size; ++i)
        section.bytes.push_back(static_cast<unsigned char>((i * 7 + seed) & 0xFF));
    return section;
}

// index is the position the device selects the region at; the refusal test varies it to make gaps
// and repeated positions.
RegionSpec Region(std::uint32_t key, std::uint32_t index, std::vector<SectionSpec> sections)
{
    RegionSpec region;
    region.key = key;
    region.index = index;
    region.sections = std::move(sections);
    return region;
}

// The commands a section's data goes out as: seven plain chunks, then one acknowledged.
void AppendChunks(std::vector<unsigned>& commands, std::size_t size)
{
    // One command per started kMaxChunkSize block, so a size of 0 adds nothing; the counter is
    // local, so the count of seven restarts at each section: a 2020-byte section in 240-byte
    // chunks is nine commands, seven plain, the eighth acknowledged and the ninth plain again.
    unsigned counter = 0;
    for (std::size_t offset = 0; offset < size; offset += BP::kMaxChunkSize)
    {
        const bool acknowledged = counter >= 7;
        counter = acknowledged ? 0 : counter + 1;
        commands.push_back(acknowledged ? BP::kDataChunkAcknowledged : BP::kDataChunk);
    }
}

// The whole expected sequence of a run without faults.
std::vector<unsigned> ExpectedCommands(const std::vector<RegionSpec>& regions, bool regionCount)
{
    // A run opens with kStart and closes with kFinish; regionCount puts kRegionCount right after
    // kStart, as expected for a device that reported fewer regions than the image holds.
    std::vector<unsigned> commands{BP::kStart};
    if (regionCount)
        commands.push_back(BP::kRegionCount);
    for (const RegionSpec& region : regions)
    {
        // Per region: select, header, the chunks of its sections in image order, then
        // kFinishRegion.
        commands.push_back(BP::kSelectRegion);
        commands.push_back(BP::kRegionHeader);
        for (const SectionSpec& section : region.sections)
            AppendChunks(commands, section.bytes.size());
        commands.push_back(BP::kFinishRegion);
    }
    commands.push_back(BP::kFinish);
    return commands;
}

std::size_t Count(const std::vector<unsigned>& commands, unsigned command)
{
    return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), command));
}

class PerformerTest : public EngineTest::EmulatedDeviceTest
{
protected:
    // Tests that loop over cases call SetUp and TearDown themselves, so each case starts from a
    // new set-up with its own device and recorder.
    void SetUp() override
    {
        EmulatedDeviceTest::SetUp();
        mRecorder = NV::MakeRC<AppCenterRecorder>();
    }

    void TearDown() override
    {
        mRecorder = NV::RCPtr<AppCenterRecorder>();
        EmulatedDeviceTest::TearDown();
    }

    // Adds an emulated device already in its bootloader whose identity words equal the performer's
    // key and second word. startReplyCount is the region count the device reports to kStart: with
    // the two-region image, 0 or 1 makes the performer send kRegionCount, 2 or more does not.
    TestSupport::LKrt25Device& Bootloader(std::uint8_t startReplyCount = 0)
    {
        Krt25Config config;
        config.identityWord1 = kKey;
        config.identityWord2 = kSecondWord;
        config.startInBootloader = true;
        config.startReplyCount = startReplyCount;
        return AddDevice(config).Device();
    }

    // Builds the image from the specs, copies it byte by byte into the array the performer takes,
    // creates the notification handler, then runs one update; the key the performer holds
    // afterwards goes to mLearnedKey for the unknown-key test.
    NVRESULT Run(const std::vector<RegionSpec>& regions, std::uint32_t key = kKey,
                 const UpdateEngineWaits& waits = EngineTest::ShortWaits())
    {
        const TestSupport::BuiltImage built = TestSupport::BuildImage(regions);
        NV::Array<unsigned char> image;
        for (unsigned char b : built.bytes)
            image.Append(b);
        auto performer = NV::MakeRC<LVellMidiFirmwareUpdatePerformer>(key, kSecondWord, waits);
        performer->CreateNotificationHandler();
        const NVRESULT r = performer->PerformUpdate(image, L"KRT25", L"KRT25");
        mLearnedKey = performer->GetKey();
        return r;
    }

    std::vector<unsigned> LoggedCommands() { return Commands(mDevices.front()->Device().GetLog()); }

    // Keeps, in posting order, only the fractions of the progress notifications the recorder
    // collected.
    std::vector<double> Fractions()
    {
        std::vector<double> fractions;
        for (const auto& posted : mRecorder->Take())
        {
            if (posted.name == NV::NID_FIRMWARE_UPDATE_PROGRESS)
                fractions.push_back(posted.fraction);
        }
        return fractions;
    }

    NV::RCPtr<AppCenterRecorder> mRecorder;
    std::uint32_t mLearnedKey = 0;
};

// Region 0 is 2020 bytes (nine chunks, the eighth acknowledged) plus 241 bytes (240 and 1); region
// 1 is 3000 bytes (thirteen chunks, the eighth acknowledged, the last of 120 bytes); their 5261
// bytes are the progress total below.
const std::vector<RegionSpec> kTwoRegions = {
    Region(kKey, 0, {Section(0x08000000, 1920 + 100, 1), Section(0x08001000, 241, 2)}),
    Region(kKey, 1, {Section(0x08010000, 3000, 3)}),
};
} // namespace

TEST_F(PerformerTest, FullTransferSendsTheExpectedSequenceAndWritesTheImage)
{
    auto& device = Bootloader();
    EXPECT_EQ(Run(kTwoRegions), S_OK);
    // The device reported no regions, so kRegionCount is expected, and afterwards the device must
    // hold a count of 2.
    EXPECT_EQ(LoggedCommands(), ExpectedCommands(kTwoRegions, true));
    EXPECT_EQ(device.GetFlash(), FlashOf(kTwoRegions));
    EXPECT_EQ(device.GetReportedRegionCount(), 2u);

    // Progress rises, stays below 1, and starts at seven chunks of the first section.
    const std::vector<double> fractions = Fractions();
    ASSERT_FALSE(fractions.empty());
    // The first fraction is 1680 of 5261 bytes, about 0.319; every later one must be strictly
    // larger and the last still below 1.
    const double total = 2020 + 241 + 3000;
    EXPECT_DOUBLE_EQ(fractions.front(), 7 * 240 / total);
    for (std::size_t i = 1; i < fractions.size(); ++i)
        EXPECT_GT(fractions[i], fractions[i - 1]);
    EXPECT_LT(fractions.back(), 1.0);
}

TEST_F(PerformerTest, RegionCountIsSentOnlyWhenTheDeviceReportsTooFew)
{
    // Counts 0 and 1 are below the image's two regions and get one kRegionCount; 2 and 200 get
    // none.
    for (std::uint8_t reported : {0, 1, 2, 200})
    {
        SetUp();
        Bootloader(reported);
        EXPECT_EQ(Run(kTwoRegions), S_OK);
        EXPECT_EQ(Count(LoggedCommands(), BP::kRegionCount), reported < 2 ? 1u : 0u) << int(reported);
        TearDown();
    }
}

TEST_F(PerformerTest, SectionsAreCutIntoChunksOfAtMost240Bytes)
{
    struct Case
    {
        std::size_t size;
        std::vector<unsigned> commands;
        std::vector<unsigned> lengths;
    };
    // 1680 bytes fill exactly seven chunks, so none is acknowledged; 1920 reaches an eighth, which
    // is; 241 leaves a one-byte tail; a single byte is one short chunk.
    const Case cases[] = {
        {1680, std::vector<unsigned>(7, BP::kDataChunk), std::vector<unsigned>(7, 240)},
        {1920,
         {BP::kDataChunk, BP::kDataChunk, BP::kDataChunk, BP::kDataChunk, BP::kDataChunk, BP::kDataChunk,
          BP::kDataChunk, BP::kDataChunkAcknowledged},
         std::vector<unsigned>(8, 240)},
        {241, {BP::kDataChunk, BP::kDataChunk}, {240, 1}},
        {1, {BP::kDataChunk}, {1}},
    };
    for (const Case& c : cases)
    {
        SetUp();
        // One region against a device reporting one region, so no kRegionCount precedes the
        // chunks.
        auto& device = Bootloader(1);
        const std::vector<RegionSpec> regions = {Region(kKey, 0, {Section(0x100, c.size, 9)})};
        EXPECT_EQ(Run(regions), S_OK);
        std::vector<unsigned> commands;
        std::vector<unsigned> lengths;
        std::uint32_t address = 0x100;
        for (const auto& entry : device.GetLog())
        {
            const auto payload = EngineTest::BootloaderPayload(entry.message);
            // In a bootloader payload, byte 8 is the command, bytes 9 to 12 the little-endian
            // target address and byte 13 the chunk length; shorter payloads and other commands are
            // skipped, and each chunk must start where the previous one ended, from 0x100.
            if (payload.size() < 14 ||
                (payload[8] != BP::kDataChunk && payload[8] != BP::kDataChunkAcknowledged))
                continue;
            commands.push_back(payload[8]);
            lengths.push_back(payload[13]);
            const std::uint32_t target =
                payload[9] | payload[10] << 8 | payload[11] << 16 | payload[12] << 24;
            EXPECT_EQ(target, address);
            address += payload[13];
        }
        EXPECT_EQ(commands, c.commands) << c.size;
        EXPECT_EQ(lengths, c.lengths) << c.size;
        EXPECT_EQ(device.GetFlash(), FlashOf(regions));
        TearDown();
    }
}

TEST_F(PerformerTest, UnknownKeyIsLearnedFromTheFirstSelectReply)
{
    auto& device = Bootloader();
    // With kUnknownKey the performer must end up holding kKey, taken from the device.
    EXPECT_EQ(Run(kTwoRegions, LVellMidiFirmwareUpdatePerformer::kUnknownKey), S_OK);
    EXPECT_EQ(mLearnedKey, kKey);
    const auto log = device.GetLog();
    bool selected = false;
    // Bytes 0 to 3 of each payload hold the key, little-endian; selected is updated after the
    // check, so the first select still carries kUnknownKey and only the messages after it carry
    // the learned key.
    for (const auto& entry : log)
    {
        const auto payload = EngineTest::BootloaderPayload(entry.message);
        ASSERT_GE(payload.size(), 9u);
        const std::uint32_t key = payload[0] | payload[1] << 8 | payload[2] << 16 | payload[3] << 24;
        EXPECT_EQ(key, selected ? kKey : LVellMidiFirmwareUpdatePerformer::kUnknownKey);
        selected = selected || payload[8] == BP::kSelectRegion;
    }
    EXPECT_EQ(device.GetFlash(), FlashOf(kTwoRegions));
}

TEST_F(PerformerTest, ImagesThatLeaveAPositionOfTheDeviceUnwrittenAreRefusedBeforeAnyTraffic)
{
    // The image validates, but the device's regions do not hold the positions 0 to n-1 (a gap,
    // a repeated position), or give it nothing to write: sent, it would leave the device partly
    // written and report success.
    auto& device = Bootloader(2);
    // Positions 0 and 5, a lone position 1, position 0 twice, regions with no section or only an
    // empty one, and a key the device does not have.
    const std::vector<std::vector<RegionSpec>> images = {
        {Region(kKey, 0, {Section(0x100, 300, 1)}), Region(kKey, 5, {Section(0x900, 300, 2)})},
        {Region(kKey, 1, {Section(0x100, 300, 1)})},
        {Region(kKey, 0, {Section(0x100, 300, 1)}), Region(kKey, 0, {Section(0x900, 300, 2)})},
        {Region(kKey, 0, {}), Region(kKey, 1, {Section(0x900, 0, 2)})},
        {Region(kKey + 1, 0, {Section(0x100, 300, 1)})},
    };
    // One device serves all five runs, so an empty log and empty flash at the end show that none
    // of them sent anything.
    for (std::size_t i = 0; i < images.size(); ++i)
    {
        EXPECT_EQ(Run(images[i]), E_FAIL) << i;
        EXPECT_EQ(LoggedCommands(), std::vector<unsigned>{}) << i;
    }
    EXPECT_TRUE(device.GetFlash().empty());
}

TEST_F(PerformerTest, SelectReplyNamingAnotherPositionIsAskedAgain)
{
    // Skipping the region would report success with the region unwritten: it is selected
    // again (one redo) and then written.
    auto& device = Bootloader(2);
    // The fault names the command, the send it hits (here the first), the kind, and a delay used
    // only by late replies.
    device.AddFault(Krt25Fault{BP::kSelectRegion, 1, Krt25FaultKind::WrongPosition, 0});
    EXPECT_EQ(Run(kTwoRegions), S_OK);
    // kStart, the rejected select, then the plain sequence without its own kStart: region 0 is
    // selected a second time and everything else follows unchanged.
    std::vector<unsigned> expected{BP::kStart, BP::kSelectRegion};
    const auto rest = ExpectedCommands(kTwoRegions, false);
    expected.insert(expected.end(), rest.begin() + 1, rest.end());
    EXPECT_EQ(LoggedCommands(), expected);
    EXPECT_EQ(device.GetFlash(), FlashOf(kTwoRegions));
}

TEST_F(PerformerTest, RedosEndTheRunAtTheSixthFailure)
{
    struct Case
    {
        std::uint8_t command;
        Krt25FaultKind kind;
    };
    const Case cases[] = {
        {BP::kDataChunkAcknowledged, Krt25FaultKind::WrongCrc},
        {BP::kFinishRegion, Krt25FaultKind::WrongCheckValue},
        {BP::kRegionHeader, Krt25FaultKind::NoReply},
        {BP::kSelectRegion, Krt25FaultKind::WrongPosition},
    };
    for (const Case& c : cases)
    {
        SetUp();
        auto& device = Bootloader(2);
        // Occurrence 0 hits every send of the command, so each redo fails again until the sixth
        // select, after which the run ends without kFinish.
        device.AddFault(Krt25Fault{c.command, 0, c.kind, 0});
        EXPECT_EQ(Run(kTwoRegions), E_FAIL);
        const auto commands = LoggedCommands();
        EXPECT_EQ(Count(commands, BP::kSelectRegion), 6u) << int(c.command);
        EXPECT_EQ(Count(commands, BP::kFinish), 0u);
        TearDown();
    }

    // Five failures leave the run enough to finish.
    SetUp();
    auto& device = Bootloader(2);
    // Region 0 has the first acknowledged chunk and each redo starts it again, so its first five
    // sends fail and the sixth attempt writes the region.
    for (std::uint32_t n = 1; n <= 5; ++n)
        device.AddFault(Krt25Fault{BP::kDataChunkAcknowledged, n, Krt25FaultKind::WrongCrc, 0});
    EXPECT_EQ(Run(kTwoRegions), S_OK);
    EXPECT_EQ(device.GetFlash(), FlashOf(kTwoRegions));
}

TEST_F(PerformerTest, MissingRepliesToStartOrSelectEndTheRun)
{
    // A silent kStart ends the run before any select, a silent select after exactly one: neither
    // is redone, unlike the commands in the test above.
    for (std::uint8_t command : {BP::kStart, BP::kSelectRegion})
    {
        SetUp();
        auto& device = Bootloader(2);
        device.AddFault(Krt25Fault{command, 0, Krt25FaultKind::NoReply, 0});
        EXPECT_EQ(Run(kTwoRegions), E_FAIL);
        EXPECT_EQ(Count(LoggedCommands(), BP::kFinish), 0u);
        EXPECT_EQ(Count(LoggedCommands(), BP::kSelectRegion), command == BP::kStart ? 0u : 1u);
        TearDown();
    }
}

TEST_F(PerformerTest, UnansweredFinishRegionIsSentOnceMoreThenRedone)
{
    struct Case
    {
        std::uint32_t unanswered; // finish-region commands of the first region left unanswered
        std::size_t finishes;
        std::size_t selects;
    };
    // One silence: the second send verifies the region. Two: the region starts again.
    const Case cases[] = {{1, 3, 2}, {2, 4, 3}};
    for (const Case& c : cases)
    {
        SetUp();
        auto& device = Bootloader(2);
        for (std::uint32_t n = 1; n <= c.unanswered; ++n)
            device.AddFault(Krt25Fault{BP::kFinishRegion, n, Krt25FaultKind::NoReply, 0});
        EXPECT_EQ(Run(kTwoRegions), S_OK);
        EXPECT_EQ(Count(LoggedCommands(), BP::kFinishRegion), c.finishes);
        EXPECT_EQ(Count(LoggedCommands(), BP::kSelectRegion), c.selects);
        EXPECT_EQ(device.GetFlash(), FlashOf(kTwoRegions));
        TearDown();
    }
}

TEST_F(PerformerTest, InvalidImageSendsNothing)
{
    auto& device = Bootloader(2);
    // A wrong section CRC in region 1 must fail validation before the device sees any message.
    TestSupport::BuiltImage built = TestSupport::BuildImage(kTwoRegions);
    TestSupport::ApplyFault(built, TestSupport::ImageFault::WrongSectionCrc, 1);
    NV::Array<unsigned char> image;
    for (unsigned char b : built.bytes)
        image.Append(b);
    auto performer =
        NV::MakeRC<LVellMidiFirmwareUpdatePerformer>(kKey, kSecondWord, EngineTest::ShortWaits());
    performer->CreateNotificationHandler();
    EXPECT_EQ(performer->PerformUpdate(image, L"KRT25", L"KRT25"), E_FAIL);
    EXPECT_TRUE(device.GetLog().empty());
}

// A port that does not open ends the run at once, before any traffic: the run never waits the
// reply time for an answer that cannot come (the waits here are the program's own).
TEST_F(PerformerTest, APortThatDoesNotOpenEndsTheRunBeforeAnyTraffic)
{
    // Each pass makes one of the two ports refuse to open with MMSYSERR_ALLOCATED; the run must
    // fail, return to the idle phase and send nothing.
    for (const bool inputFails : {true, false})
    {
        SetUp();
        Krt25Config config;
        config.identityWord1 = kKey;
        config.identityWord2 = kSecondWord;
        config.startInBootloader = true;
        auto& emulated = AddDevice(config);
        (inputFails ? emulated.ProgramInput() : emulated.ProgramOutput())
            ->SetOpenResult(NV::Platform::Midi::MMSYSERR_ALLOCATED);
        const TestSupport::BuiltImage built = TestSupport::BuildImage(kTwoRegions);
        NV::Array<unsigned char> image;
        for (unsigned char b : built.bytes)
            image.Append(b);
        auto performer = NV::MakeRC<LVellMidiFirmwareUpdatePerformer>(kKey, kSecondWord, UpdateEngineWaits());
        performer->CreateNotificationHandler();
        EXPECT_EQ(performer->PerformUpdate(image, L"KRT25", L"KRT25"), E_FAIL) << inputFails;
        EXPECT_EQ(performer->GetPhase(), LVellMidiFirmwareUpdatePerformer::kPhaseIdle) << inputFails;
        EXPECT_TRUE(emulated.Device().GetLog().empty()) << inputFails;
        TearDown();
    }
}

// A reply that straggles in at the top of a region belongs to the exchange that gave up on it:
// the region is still sent, and the run does not end early as if it had succeeded.
TEST_F(PerformerTest, LateReplyAtTheTopOfARegionIsDropped)
{
    // The other replies must still make the reply wait on loaded cores: the late one misses it
    // by a second, and comes well inside the window for stragglers.
    auto& device = Bootloader(2);
    // The first region header's reply comes 2000 ms late, against a 1000 ms reply wait and a 4000
    // ms window for stragglers.
    device.AddFault(Krt25Fault{BP::kRegionHeader, 1, Krt25FaultKind::LateReply, 2000});
    UpdateEngineWaits waits = EngineTest::ShortWaits();
    waits.replyMs = 1000;
    waits.lateReplyMs = 4000;
    EXPECT_EQ(Run(kTwoRegions, kKey, waits), S_OK);
    EXPECT_EQ(Count(LoggedCommands(), BP::kRegionHeader), 3u); // the first region's header twice
    // Two finishes: region 0 reaches kFinishRegion only once, after its header has been sent
    // again.
    EXPECT_EQ(Count(LoggedCommands(), BP::kFinishRegion), 2u);
    EXPECT_EQ(device.GetFlash(), FlashOf(kTwoRegions));
}

TEST_F(PerformerTest, RunThatVerifiedNoRegionFails)
{
    // The key is learned from the device, which selects regions the image has none of.
    Krt25Config config;
    // The device's key is kKey + 1 while every region of the image has kKey, so once the key is
    // learned no region matches.
    config.identityWord1 = kKey + 1;
    config.identityWord2 = kSecondWord;
    config.startInBootloader = true;
    config.startReplyCount = 2;
    AddDevice(config);
    EXPECT_EQ(Run(kTwoRegions, LVellMidiFirmwareUpdatePerformer::kUnknownKey), E_FAIL);
    EXPECT_EQ(Count(LoggedCommands(), BP::kFinish), 0u);
}

// In an image for several keys, the region sent at a position is the one of the device's key,
// header, sections and check value alike.
TEST_F(PerformerTest, MultiKeyImageSendsOnlyTheRegionOfTheDevicesKey)
{
    // Reporting three regions keeps kRegionCount out, so the expected sequence is the plain one
    // for regions[1] alone.
    auto& device = Bootloader(3);
    // Positions 0 and 1 exist only for kKey + 1; the device's key kKey has position 0 alone, and
    // its 700 bytes at 0x4000 are all that may land in flash.
    const std::vector<RegionSpec> regions = {
        Region(kKey + 1, 0, {Section(0x100, 500, 1)}),
        Region(kKey, 0, {Section(0x4000, 700, 2)}),
        Region(kKey + 1, 1, {Section(0x200, 300, 3)}),
    };
    EXPECT_EQ(Run(regions), S_OK);
    EXPECT_EQ(LoggedCommands(), ExpectedCommands({regions[1]}, false));
    EXPECT_EQ(device.GetFlash(), FlashOf({regions[1]}));
}

TEST_F(PerformerTest, ZeroProgressSizeReportsNoProgress)
{
    Bootloader(1);
    // 3840 bytes are 16 chunks of 240, the eighth and sixteenth acknowledged; with progressSize 0
    // the run must post exactly two progress notifications, both reading 0.
    RegionSpec region = Region(kKey, 0, {Section(0x100, 1920 * 2, 4)});
    region.progressSize = 0;
    EXPECT_EQ(Run({region}), S_OK);
    const std::vector<double> fractions = Fractions();
    ASSERT_EQ(fractions.size(), 2u);
    for (double f : fractions)
        EXPECT_EQ(f, 0.0);
}

/*
 * Checks the bootloader SysEx helpers against messages built by hand. A message is a four-byte
 * vendor prefix, then a type byte, then a payload packed so that every data byte stays below 0x80,
 * then a closing 0xF7. Local helpers build these messages with std::vector and convert to and from
 * the framework arrays, so each expected result can be written as a byte list. The tests cover
 * packing, unpacking and the request builders, then a round trip through framing and unpacking,
 * and last the parsers for info replies, acknowledgements, the vendor check and status records.
 */
#include "FirmwareUpdater/Panel/Engine/BootloaderSysEx.h"

#include "FirmwareUpdater/Panel/Engine/LProtoBootloaderMidiMessagePayloadData.h"
#include "FirmwareUpdater/Panel/Engine/SysExPacking.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/SimpleFixedArray.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

template <class T>
NV::Array<T> ToArray(const Bytes& bytes)
{
    // Starts empty and grows by Append, one element per input byte, each cast to T, so the same
    // bytes can feed signed char message arrays and unsigned char payload arrays.
    NV::Array<T> a;
    for (unsigned char b : bytes)
        a.Append(static_cast<T>(b));
    return a;
}

template <class T>
Bytes ToBytes(const NV::IArray<T>& a)
{
    Bytes out;
    // Reads only through the IArray interface, so fixed-size and growable arrays alike can be
    // compared with a Bytes literal.
    for (std::uint32_t i = 0; i < a.GetCount(); ++i)
        out.push_back(static_cast<unsigned char>(*a.GetAt(i)));
    return out;
}

// A message of the given type around the packed payload, built with the byte-range packing.
NV::Array<signed char> Message(unsigned char type, const Bytes& payload,
                               Bytes prefix = {0xF0, 0x00, 0x00, 0x17})
{
    // PackedLength sizes the wire buffer before Pack7BitInto fills it; for example, a 68-byte
    // payload packs to 68 + 10 = 78 bytes, one leading byte per group of up to seven.
    Bytes wire(PackedLength(payload.size()));
    Pack7BitInto(payload, wire);
    // The type byte goes right after the prefix, at offset 4, and 0xF7 closes the message.
    Bytes m = prefix;
    m.push_back(type);
    m.insert(m.end(), wire.begin(), wire.end());
    m.push_back(0xF7);
    return ToArray<signed char>(m);
}

Bytes InfoPayload(std::size_t size = 68)
{
    Bytes p(size, 0);
    // Each byte is 0x90 plus its index, so a parsed field shows which offsets it was read from.
    for (std::size_t i = 0; i < size; ++i)
        p[i] = static_cast<unsigned char>(0x90 + i);
    return p;
}

TEST(Pack7Bit, PacksIntoTheFrameworkArray)
{
    // The destination starts with two stale bytes, so the checks below also show that Pack7Bit
    // replaces the contents rather than appending to them.
    NV::Array<unsigned char> out = ToArray<unsigned char>({0x33, 0x44});
    // Seven bytes become one group of eight: a leading byte holding the seven high bits (all set,
    // so 0x7F), then each input byte with its high bit cleared.
    EXPECT_EQ(Pack7Bit(ToArray<unsigned char>({0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86}), out), 8u);
    EXPECT_EQ(ToBytes(out), (Bytes{0x7F, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}));
    // One byte 0xFF gives a group of two: the high-bit byte 0x01, where bit 0 stands for the first
    // data byte, then 0x7F.
    EXPECT_EQ(Pack7Bit(ToArray<unsigned char>({0xFF}), out), 2u);
    EXPECT_EQ(ToBytes(out), (Bytes{0x01, 0x7F}));
    // Nine bytes split into a full group of seven (8 wire bytes) and a tail of two (3 wire bytes),
    // 11 in all; no high bits are set, so both leading bytes are 0x00.
    EXPECT_EQ(Pack7Bit(ToArray<unsigned char>(Bytes(9, 0x01)), out), 11u);
    EXPECT_EQ(ToBytes(out), (Bytes{0x00, 1, 1, 1, 1, 1, 1, 1, 0x00, 1, 1}));

    // Empty input packs to nothing and still clears the destination.
    EXPECT_EQ(Pack7Bit(NV::Array<unsigned char>(), out), 0u);
    EXPECT_EQ(out.GetCount(), 0u);
}

TEST(Pack7Bit, DestinationThatCannotTakeThePackedBytesYieldsZero)
{
    NV::SimpleFixedArray<unsigned char, 6> small;
    // Six bytes need 6 + 1 = 7 wire bytes, one more than the capacity, so the call returns 0 and
    // the array stays empty rather than partly filled.
    EXPECT_EQ(Pack7Bit(ToArray<unsigned char>(Bytes(6, 0x81)), small), 0u) << "6 bytes pack to 7";
    EXPECT_EQ(small.GetCount(), 0u);
    // Five bytes need exactly 6 wire bytes, which fits.
    EXPECT_EQ(Pack7Bit(ToArray<unsigned char>(Bytes(5, 0x81)), small), 6u);
}

TEST(UnpackBootloaderSysEx, FrameIsDroppedUnreadAndShortMessagesLeaveThePayload)
{
    struct Case
    {
        Bytes message;
        Bytes payload;
    };
    // The first five bytes and the last byte are skipped without being checked, and what lies
    // between them is unpacked. Messages shorter than six bytes leave the old payload untouched,
    // while a six-byte message empties it. In the last case the leading byte 0x02 sets bit 1, so
    // the second data byte 0x20 becomes 0xA0.
    const Case cases[] = {
        {{}, {0xAA, 0xBB}},
        {{0xF0, 0x00, 0x00, 0x17, 0x73}, {0xAA, 0xBB}},
        {{0xF0, 0x00, 0x00, 0x17, 0x73, 0xF7}, {}},
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x01, 0x7F, 0x99}, {0xFF}},
        {{0xF0, 0x00, 0x00, 0x17, 0x73, 0x02, 0x10, 0x20, 0xF7}, {0x10, 0xA0}},
    };
    for (const auto& c : cases)
    {
        // Each case starts from two stale bytes, so an untouched payload can be told apart from a
        // cleared one.
        NV::Array<unsigned char> payload = ToArray<unsigned char>({0xAA, 0xBB});
        UnpackBootloaderSysEx(ToArray<signed char>(c.message), payload);
        EXPECT_EQ(ToBytes(payload), c.payload) << c.message.size() << "-byte message";
    }
}

TEST(Builders, ShortRequestsAndTheBootloaderQuery)
{
    // A capacity of six is exactly the length of the short request, so the builder must fit with
    // no spare room.
    NV::SimpleFixedArray<signed char, 6> six;
    EXPECT_EQ(BuildDeviceInfoRequest(six), S_OK);
    EXPECT_EQ(ToBytes(six), (Bytes{0xF0, 0x00, 0x00, 0x17, 0x70, 0xF7}));
    // The nine stale elements show that the builder replaces the array's contents.
    NV::Array<signed char> message = ToArray<signed char>({1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(BuildEnterUpdateModeRequest(message), S_OK);
    EXPECT_EQ(ToBytes(message), (Bytes{0xF0, 0x00, 0x00, 0x17, 0x72, 0xF7}));

    // The packed part unpacks to the words 1 and 2, each little-endian, then one command byte: the
    // second group's leading 0x02 restores the high bit of 0x40, giving 0xC0.
    EXPECT_EQ(BuildBootloaderQuery(message, 1, 2), S_OK);
    EXPECT_EQ(ToBytes(message), (Bytes{0xF0, 0x00, 0x00, 0x17, 0x73, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00,
                                       0x00, 0x02, 0x00, 0x40, 0xF7}));
}

// Framing then unpacking gives back the identity words and the command bytes, for commands of
// every length up to a full data chunk.
TEST(Builders, FrameThenUnpackIsTheIdentity)
{
    // A fixed seed keeps the random commands the same on every run; the lengths are 1, 8, 15 and
    // so on up to 246.
    std::mt19937 random(3);
    for (std::size_t n = 1; n <= 246; n += 7)
    {
        Bytes command(n);
        for (auto& b : command)
            b = static_cast<unsigned char>(random());
        const std::uint32_t first = random(), second = random();
        NV::Array<signed char> message;
        // The returned count is the packed length of the eight identity bytes plus the command;
        // the message adds five leading bytes and the closing 0xF7 to it.
        const std::uint32_t packed =
            FrameBootloaderCommand(first, second, ToArray<unsigned char>(command), message);
        ASSERT_EQ(packed, PackedLength(8 + n));
        ASSERT_EQ(message.GetCount(), 6 + packed);
        const Bytes bytes = ToBytes(message);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 5), (Bytes{0xF0, 0x00, 0x00, 0x17, 0x73}));
        EXPECT_EQ(bytes.back(), 0xF7);
        // Only the first and last bytes may have the high bit set; every byte between them must be
        // a valid SysEx data byte.
        for (std::size_t i = 1; i + 1 < bytes.size(); ++i)
            ASSERT_LT(bytes[i], 0x80) << "a SysEx data byte";

        NV::Array<unsigned char> payload;
        UnpackBootloaderSysEx(message, payload);
        Bytes expected;
        // The expected payload writes each word low byte first, matching the layout the builder
        // produces.
        for (std::uint32_t w : {first, second})
            for (int i = 0; i < 4; ++i)
                expected.push_back(static_cast<unsigned char>(w >> (8 * i)));
        expected.insert(expected.end(), command.begin(), command.end());
        ASSERT_EQ(ToBytes(payload), expected) << n << " command bytes";
    }
}

TEST(InfoReply, OnlyA68BytePayloadOfTypeInfoReplyParses)
{
    struct Case
    {
        const char* name;
        NV::Array<signed char> message;
        bool parses;
    };
    // Only the 68-byte payload of type 0x71 behind the default prefix parses; each other case
    // differs in length, type or one prefix byte.
    const Case cases[] = {
        {"68 bytes", Message(0x71, InfoPayload()), true},
        {"67 bytes", Message(0x71, InfoPayload(67)), false},
        {"69 bytes", Message(0x71, InfoPayload(69)), false},
        {"type 73", Message(0x73, InfoPayload()), false},
        {"other vendor", Message(0x71, InfoPayload(), {0xF0, 0x00, 0x00, 0x18}), false},
        {"empty", NV::Array<signed char>(), false},
    };
    for (const auto& c : cases)
    {
        // The outputs start at sentinel values, so the failing cases can prove that nothing was
        // written.
        std::uint32_t second = 7, first = 9;
        NV::VersionQuad version;
        version.mMajor = 5;
        // The third argument receives payload bytes 16..19 and the fourth receives bytes 0..3,
        // both little-endian, as the expected 0xA3A2A1A0 and 0x93929190 show.
        EXPECT_EQ(ParseBootloaderInfoReply(c.message, second, first), c.parses ? S_OK : E_FAIL) << c.name;
        EXPECT_EQ(ParseBootloaderVersionReply(c.message, version), c.parses ? S_OK : E_FAIL) << c.name;
        if (c.parses)
        {
            EXPECT_EQ(first, 0x93929190u);
            EXPECT_EQ(second, 0xA3A2A1A0u);
        }
        else
        {
            EXPECT_EQ(second, 7u) << c.name;
            EXPECT_EQ(first, 9u) << c.name;
            EXPECT_EQ(version.mMajor, 5u) << c.name;
        }
    }
}

TEST(InfoReply, VersionNumbersTextAndWhoAnswered)
{
    struct Case
    {
        unsigned char revision, build, minor, major;
        const wchar_t* text;
        bool zero;
    };
    const Case cases[] = {
        {1, 2, 3, 4, L"4.3.2.1", false},
        {0, 0, 0, 0, L"0.0.0.0", true},
        {0, 0, 0, 1, L"1.0.0.0", false},
        {255, 0, 0, 0, L"0.0.0.255", false},
    };
    for (const auto& c : cases)
    {
        // Payload bytes 12..15 hold the revision, build, minor and major in that order, while the
        // text puts the major first.
        Bytes payload = InfoPayload();
        payload[12] = c.revision;
        payload[13] = c.build;
        payload[14] = c.minor;
        payload[15] = c.major;
        const auto message = Message(0x71, payload);
        NV::VersionQuad v;
        ASSERT_EQ(ParseBootloaderVersionReply(message, v), S_OK);
        EXPECT_EQ(v.mMajor, c.major);
        EXPECT_EQ(v.mMinor, c.minor);
        EXPECT_EQ(v.mBuild, c.build);
        EXPECT_EQ(v.mRevision, c.revision);
        EXPECT_EQ(v.mText, (NV::StringT<wchar_t, char>(c.text)));
        // Only the all-zero version counts as zero; a single nonzero field, even 255 in the
        // revision, makes the version nonzero.
        EXPECT_EQ(IsBootloaderVersionZero(message), c.zero) << v.mText.GetLength();
        EXPECT_EQ(IsBootloaderVersionNonZero(message), !c.zero) << v.mText.GetLength();
    }
    // A type 0x73 message is not an info reply, so neither predicate holds for it.
    const auto notAReply = Message(0x73, InfoPayload());
    EXPECT_FALSE(IsBootloaderVersionZero(notAReply));
    EXPECT_FALSE(IsBootloaderVersionNonZero(notAReply));
}

TEST(BootloaderAck, NineBytePayloadWithStatus80WhateverTheFrame)
{
    struct Case
    {
        const char* name;
        NV::Array<signed char> message;
        bool ack;
    };
    // Eight filler bytes with status 0x80 in byte 8 make the nine-byte payload that counts as an
    // acknowledgement.
    Bytes ack(9, 0x11);
    ack[8] = 0x80;
    Bytes longer = ack;
    longer.push_back(0);
    Bytes other = ack;
    other[8] = 0x81;
    // The second case changes both the prefix and the type and is still an acknowledgement, so
    // only the payload's length and status byte are checked.
    const Case cases[] = {
        {"ack", Message(0x73, ack), true},
        {"ack in any frame", Message(0x55, ack, {0x01, 0x02, 0x03, 0x04}), true},
        {"8-byte payload", Message(0x73, Bytes(ack.begin(), ack.begin() + 8)), false},
        {"10-byte payload", Message(0x73, longer), false},
        {"status 81", Message(0x73, other), false},
        {"too short to unpack", ToArray<signed char>({0xF0, 0x00, 0x00, 0x17, 0x73}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBootloaderAck(c.message), c.ack) << c.name;
}

TEST(VendorSysEx, StartsWithTheManufacturerFrame)
{
    struct Case
    {
        Bytes message;
        bool vendor;
    };
    const Case cases[] = {
        {{0xF0, 0x00, 0x00, 0x17}, true},  {{0xF0, 0x00, 0x00, 0x17, 0x71, 0xF7}, true},
        {{0xF0, 0x00, 0x00}, false},       {{0xF0, 0x00, 0x00, 0x18, 0x71}, false},
        {{0xF7, 0x00, 0x00, 0x17}, false}, {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsVendorSysEx(ToArray<signed char>(c.message)), c.vendor) << c.message.size();
}
// A bootloader payload: the two identity words, the status and the reply's field bytes.
Bytes Reply(unsigned char status, Bytes fields)
{
    // Bytes 0..3 and 4..7 hold the words 0x12345678 and 2, little-endian; byte 8 is the status,
    // and the fields start at byte 9.
    Bytes p = {0x78, 0x56, 0x34, 0x12, 0x02, 0x00, 0x00, 0x00, status};
    p.insert(p.end(), fields.begin(), fields.end());
    return p;
}

TEST(DecodeBootloaderReply, RecordsForStatuses81To84)
{
    struct Case
    {
        const char* name;
        Bytes payload;
        std::int32_t status;
        NV::Variant::Kind kind;
        std::uint32_t value;
        std::uint32_t key;
    };
    // For 0x83 the first four field bytes are the key and the next four are the value, while 0x84
    // reads one byte as an 8-bit value and ignores the rest. Missing field bytes read as zero:
    // 0x81 without its value still gives a record holding 0, and the 0x83 case ending after byte
    // 14 builds its value from 05 01 alone, giving 0x00000105.
    const Case cases[] = {
        {"81 value", Reply(0x81, {0x26, 0x39, 0xF4, 0xCB}), 0x81, NV::Variant::kUInt32, 0xCBF43926u, 0},
        {"81 without its value", Reply(0x81, {}), 0x81, NV::Variant::kUInt32, 0, 0},
        {"82 value", Reply(0x82, {0x01, 0x02, 0x03, 0x04}), 0x82, NV::Variant::kUInt32, 0x04030201u, 0},
        {"83 key and position", Reply(0x83, {0x78, 0x56, 0x34, 0x12, 0x05, 0x00, 0x01, 0x80}), 0x83,
         NV::Variant::kUInt32, 0x80010005u, 0x12345678u},
        {"83 ending after byte 14", Reply(0x83, {0x78, 0x56, 0x34, 0x12, 0x05, 0x01}), 0x83,
         NV::Variant::kUInt32, 0x00000105u, 0x12345678u},
        {"84 count byte", Reply(0x84, {0x03, 0xFF}), 0x84, NV::Variant::kUInt8, 3, 0},
        {"84 without its byte", Reply(0x84, {}), 0x84, NV::Variant::kUInt8, 0, 0},
    };
    for (const auto& c : cases)
    {
        // Each payload is wrapped as a type 0x73 message behind the default prefix.
        const auto record = DecodeBootloaderReply(Message(0x73, c.payload));
        ASSERT_TRUE(record) << c.name;
        EXPECT_EQ(record->GetStatus(), c.status) << c.name;
        EXPECT_EQ(record->GetValue().GetKind(), c.kind) << c.name;
        EXPECT_EQ(record->GetValue().GetUInt32(), c.value) << c.name;
        if (c.status == 0x83)
        {
            EXPECT_EQ(record->GetKey(), c.key) << c.name;
        }
    }
}

TEST(DecodeBootloaderReply, EverythingElseIsIgnored)
{
    struct Case
    {
        const char* name;
        NV::Array<signed char> message;
    };
    // A record needs the default prefix, type 0x73, at least nine payload bytes and a status from
    // 0x81 to 0x84; each case breaks one of these rules, and status 0x80 is an acknowledgement
    // rather than a record.
    const Case cases[] = {
        {"acknowledgement 80", Message(0x73, Reply(0x80, {}))},
        {"8-byte payload", Message(0x73, Bytes{0x78, 0x56, 0x34, 0x12, 0x02, 0x00, 0x00, 0x81})},
        {"status 85", Message(0x73, Reply(0x85, {1, 2, 3, 4}))},
        {"status 7F", Message(0x73, Reply(0x7F, {1, 2, 3, 4}))},
        {"info reply type", Message(0x71, Reply(0x81, {1, 2, 3, 4}))},
        {"other vendor", Message(0x73, Reply(0x81, {1, 2, 3, 4}), {0xF0, 0x00, 0x01, 0x17})},
        {"vendor bytes only", ToArray<signed char>({0xF0, 0x00, 0x00, 0x17})},
        {"empty", NV::Array<signed char>()},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(DecodeBootloaderReply(c.message)) << c.name;
}
} // namespace

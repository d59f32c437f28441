/*
 * Tests the 7-bit packing of bytes: each group of up to seven bytes becomes a header byte holding
 * their high bits, bit i for byte i, followed by their low seven bits, so n bytes pack to n +
 * ceil(n / 7). Pack sizes its buffer from PackedLength and trims it to the length Pack7BitInto
 * returns.
 */
#include "FirmwareUpdater/Panel/Engine/SysExPacking.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

Bytes Pack(const Bytes& in)
{
    Bytes out(PackedLength(in.size()) + 3, 0xEE);
    out.resize(Pack7BitInto(in, out));
    return out;
}

TEST(SysExPacking, PacksGroupsWithTheirHeaderBits)
{
    struct Case
    {
        Bytes in;
        Bytes out;
    };
    // In the nine-byte case bytes 1 and 6 have their high bit set, giving header 0x42; the last
    // two bytes form their own group with header 0x01.
    const Case cases[] = {
        {{}, {}},
        {{0xFF}, {0x01, 0x7F}},
        {{0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86}, {0x7F, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}},
        {{0x01, 0x80, 0x02, 0x03, 0x04, 0x05, 0x86, 0x81, 0x7F},
         {0x42, 0x01, 0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x01, 0x01, 0x7F}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pack(c.in), c.out);
}

TEST(SysExPacking, LengthsFollowTheGroupRule)
{
    const std::size_t packed[] = {0, 2, 3, 4, 5, 6, 7, 8, 10, 11};
    for (std::size_t n = 0; n < 10; ++n)
    {
        EXPECT_EQ(PackedLength(n), packed[n]) << n;
        EXPECT_EQ(UnpackedLength(packed[n]), n) << n;
    }
}

TEST(SysExPacking, TooSmallDestinationWritesNothing)
{
    const Bytes in(9, 0x55);
    // Nine bytes need 11; a 10-byte destination must be refused with nothing written, and so must
    // unpacking 11 wire bytes into 6.
    Bytes out(10, 0xEE);
    EXPECT_EQ(Pack7BitInto(in, out), 0u);
    EXPECT_EQ(out, Bytes(10, 0xEE));
    Bytes payload(6, 0xEE);
    EXPECT_EQ(Unpack7BitInto(Pack(in), payload), 0u);
    EXPECT_EQ(payload, Bytes(6, 0xEE));
}

TEST(SysExPacking, UnpackOfPackIsIdentityAndWireBytesAreSevenBit)
{
    std::mt19937 random(11);
    for (std::size_t n = 0; n < 300; ++n)
    {
        Bytes in(n);
        for (auto& b : in)
            b = static_cast<unsigned char>(random());
        const Bytes wire = Pack(in);
        ASSERT_EQ(wire.size(), PackedLength(n));
        for (unsigned char b : wire)
            ASSERT_LT(b, 0x80);
        Bytes back(n);
        ASSERT_EQ(Unpack7BitInto(wire, back), n);
        ASSERT_EQ(back, in) << "length " << n;
    }
}
} // namespace

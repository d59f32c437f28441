/*
 * Tests LColor's conversions between float channels and packed words. FromDWORD reads a word as
 * alpha, red, green, blue bytes, and ToDWORD rounds half away and clamps on the way back.
 * FromHexText sets only the channels its digit count selects, and ToText truncates without
 * clamping. Expected channels are built with the Byte helper, because EXPECT_EQ compares channels
 * exactly.
 */
#include "Utilities/Graphics/LColor.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <tuple>

namespace
{
using NV::LColor;

// Scales a byte by the same constant the colour uses, so an expected channel matches a converted
// one bit for bit; e.g. Byte(128) is about 0.50196.
float Byte(unsigned value)
{
    return static_cast<float>(value) * LColor::kByteToChannel;
}

TEST(LColor, ByteConstantIsTheFloatNearestOneOver255)
{
    // Comparing bit patterns pins the exact float, not just a close one, which is what lets
    // Byte(255) come out as exactly 1.0 on the next line.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(LColor::kByteToChannel), 0x3B808081u);
    EXPECT_EQ(Byte(255), 1.0f);
}

TEST(LColor, FromDWORDReadsAlphaRedGreenBlue)
{
    LColor color;
    // The top byte 0x80 is alpha and 0xFF is red; the LColor braces list red, green, blue, then
    // alpha.
    color.FromDWORD(0x80FF0000);
    EXPECT_EQ(color, (LColor{1.0f, 0.0f, 0.0f, Byte(128)}));
    EXPECT_FLOAT_EQ(color.mAlpha, 0.50196081f);
    color.FromDWORD(0x01020304);
    EXPECT_EQ(color, (LColor{Byte(2), Byte(3), Byte(4), Byte(1)}));
}

TEST(LColor, EveryWordSurvivesTheRoundTrip)
{
    // Each channel converts on its own, so every byte value in every position covers all words.
    for (std::uint32_t byte = 0; byte < 256; ++byte)
        for (int shift : {0, 8, 16, 24})
        {
            // The byte under test goes at the shift and the other three bytes keep the 0x5A
            // pattern; e.g. byte 0x12 at shift 8 gives 0x5A5A125A.
            const std::uint32_t word = (byte << shift) | (0x5A5A5A5Au & ~(0xFFu << shift));
            LColor color;
            ASSERT_EQ(color.FromDWORD(word).ToDWORD(), word) << std::hex << word;
        }
}

TEST(LColor, FromHexTextSetsTheChannelsItsLengthNames)
{
    // Channels unlike any case's result show which channels a text left alone.
    const LColor start{0.1f, 0.2f, 0.3f, 0.25f};
    // text, expected colour after applying it to start
    const std::tuple<const char*, LColor> cases[] = {
        {"FF0000", {1, 0, 0, 0.25f}},
        {"0x80", {0.1f, 0.2f, 0.3f, Byte(0x80)}},
        {"0XFF00FF00", {0, 1, 0, 1}},
        {"80ff7f01", {1, Byte(0x7F), Byte(0x01), Byte(0x80)}},
        {"12345", {0.1f, 0.2f, 0.3f, 0.25f}},     // five digits: nothing
        {"0x", {0.1f, 0.2f, 0.3f, 0.25f}},        // no digits: nothing
        {"123456789", {0.1f, 0.2f, 0.3f, 0.25f}}, // nine digits: nothing
        {"zzzzzz", {0, 0, 0, 0.25f}},             // digits that do not scan count as 0
        {"12zzzz", {0, 0, Byte(0x12), 0.25f}},    // the scan stops at the first non-digit
    };
    for (const auto& [text, expected] : cases)
    {
        // A fresh copy per case keeps one case's changes out of the next.
        LColor color = start;
        color.FromHexText(text);
        EXPECT_EQ(color, expected) << text;
    }
    LColor color = start;
    color.FromHexText(nullptr);
    EXPECT_EQ(color, start);
}

TEST(LColor, ToDWORDRoundsHalfAwayAndClamps)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e30f;
    // Worked: 0.5 x 255 = 127.5 rounds away to 0x80, 1.2 clamps to 0xFF and -0.1 to 0. In the last
    // case 0.49 and 0.51 of a step give red 0 and green 1, and 254.49 and 254.51 give blue 0xFE
    // and alpha 0xFF, so the word is 0xFF0001FE.
    const std::tuple<LColor, std::uint32_t> cases[] = {
        {{1.2f, -0.1f, 0.5f, 1.0f}, 0xFFFF0080},
        {{0.5f, 0.0f, 1.0f, 1.0f}, 0xFF8000FF},
        {{huge, -huge, nan, 0.0f}, 0x00FF0000},
        {{1.0f / 255 * 0.49f, 1.0f / 255 * 0.51f, 254.49f / 255, 254.51f / 255}, 0xFF0001FE},
    };
    for (const auto& [color, word] : cases)
        EXPECT_EQ(color.ToDWORD(), word) << std::hex << word;
}

TEST(LColor, ToTextTruncatesWithoutClamping)
{
    // Alpha comes first with at least two lowercase digits per channel; a channel past one byte
    // prints more digits, and a negative one prints as its 32-bit two's-complement hex, as the
    // last text shows.
    const std::tuple<LColor, const char*> cases[] = {
        {{0.5f, 0.0f, 1.0f, 1.0f}, "0xff7f00ff"}, // 127.5 truncates to 127
        {{0.0f, 0.0f, 0.0f, 0.0f}, "0x00000000"},
        {{2.0f, 0.0f, 0.0f, 1.0f}, "0xff1fe0000"},        // 510 takes three digits
        {{-0.01f, 0.0f, 0.0f, 1.0f}, "0xfffffffffe0000"}, // -2.55 truncates to -2
    };
    for (const auto& [color, text] : cases)
        EXPECT_EQ(color.ToText(), text);
}
} // namespace

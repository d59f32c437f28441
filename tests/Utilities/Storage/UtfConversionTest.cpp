/*
 * Checks the UTF conversion routines against tables of expected results. Each converter advances a
 * source pointer and a target pointer in place, and each test compares three things: the returned
 * UtfResult, the units written up to the advanced target, and how far the source moved. Decoding
 * and encoding each run through both the 16-bit path and the wide path from one shared table, so
 * both widths must agree except where a row gives separate columns. Further tests cover wide
 * values past the last code point, a strict round trip of every scalar value, single-sequence
 * legality, and the system-byte mapping that carries arbitrary bytes through wide text.
 */
#include "Utilities/Storage/UtfConversion.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
using namespace NV;

// One decoding row. The 16 and wide columns differ only where a surrogate pair needs two UTF-16
// units but one wide unit, as in the "pair without room" row.
struct DecodeCase
{
    const char* name;
    std::string bytes;
    int room;             // target units available
    std::u16string utf16; // units written by the UTF-16 run
    std::u32string wide;  // units written by the wide run (one per code point)
    UtfResult result16;
    UtfResult resultWide;
    int consumed16; // source bytes consumed
    int consumedWide;
};

// Rows with kUtfSourceIllegal show that the decoder stops before the bad sequence and writes
// nothing for it, while text before it (the "a" in "lone continuation") is kept and counted. The
// two "illegal lead" rows differ only in what follows 0xFF: two bytes give kUtfSourceExhausted,
// five give kUtfSourceIllegal, so the result depends on how many bytes follow and not only on the
// lead.
const DecodeCase kDecodeCases[] = {
    {"two-byte", "\xC3\xA9", 8, u"\u00E9", U"\u00E9", kUtfDone, kUtfDone, 2, 2},
    {"three-byte", "\xE2\x82\xAC", 8, u"\u20AC", U"\u20AC", kUtfDone, kUtfDone, 3, 3},
    {"four-byte", "\xF0\x9F\x98\x80", 8, u"\xD83D\xDE00", U"\U0001F600", kUtfDone, kUtfDone, 4, 4},
    {"mixed", "a\xC3\xA9z", 8, u"a\u00E9z", U"a\u00E9z", kUtfDone, kUtfDone, 4, 4},
    // A pair needs two units; a code point needs one.
    {"pair without room", "\xF0\x9F\x98\x80", 1, u"", U"\U0001F600", kUtfTargetExhausted, kUtfDone, 0, 4},
    {"target full", "ab", 1, u"a", U"a", kUtfTargetExhausted, kUtfTargetExhausted, 1, 1},
    {"cut sequence", "ab\xE2\x82", 8, u"ab", U"ab", kUtfSourceExhausted, kUtfSourceExhausted, 2, 2},
    {"illegal lead",
     "ab\xFF"
     "cd",
     8, u"ab", U"ab", kUtfSourceExhausted, kUtfSourceExhausted, 2, 2},
    {"illegal lead, long tail",
     "ab\xFF"
     "cdefg",
     8, u"ab", U"ab", kUtfSourceIllegal, kUtfSourceIllegal, 2, 2},
    {"lone continuation",
     "a\x80"
     "b",
     8, u"a", U"a", kUtfSourceIllegal, kUtfSourceIllegal, 1, 1},
    {"overlong", "\xC0\x80", 8, u"", U"", kUtfSourceIllegal, kUtfSourceIllegal, 0, 0},
    {"overlong three-byte", "\xE0\x80\xAF", 8, u"", U"", kUtfSourceIllegal, kUtfSourceIllegal, 0, 0},
    {"encoded surrogate", "\xED\xA0\x80", 8, u"", U"", kUtfSourceIllegal, kUtfSourceIllegal, 0, 0},
    {"above 10FFFF", "\xF4\x90\x80\x80", 8, u"", U"", kUtfSourceIllegal, kUtfSourceIllegal, 0, 0},
    {"bad continuation", "\xE2\x28\xA1", 8, u"", U"", kUtfSourceIllegal, kUtfSourceIllegal, 0, 0},
};

TEST(Utf8Decoding, FollowsTheTableInBothWidths)
{
    for (const auto& c : kDecodeCases)
    {
        SCOPED_TRACE(c.name);
        const char* begin = c.bytes.data();
        const char* end = begin + c.bytes.size();

        // The buffer holds exactly room units and the end passed in is out16.data() + room, so a
        // row with room 1 lets the converter write at most one unit.
        std::vector<char16_t> out16(c.room, u'#');
        const char* source = begin;
        char16_t* target = out16.data();
        EXPECT_EQ(Utf8ToUtf16(&source, end, &target, out16.data() + c.room, kUtfLenient), c.result16);
        // Only the units between the buffer start and the advanced target are compared, so the '#'
        // fill beyond it is never read.
        EXPECT_EQ(std::u16string(out16.data(), target), c.utf16);
        EXPECT_EQ(source - begin, c.consumed16);

        std::vector<wchar_t> outWide(c.room, L'#');
        source = begin;
        wchar_t* wideTarget = outWide.data();
        EXPECT_EQ(Utf8ToWide(&source, end, &wideTarget, outWide.data() + c.room, kUtfLenient), c.resultWide);
        // The written wchar_t units are copied one by one into a u32string so they compare against
        // the wide column as code point values.
        EXPECT_EQ(std::u32string(outWide.begin(), outWide.begin() + (wideTarget - outWide.data())), c.wide);
        EXPECT_EQ(source - begin, c.consumedWide);
    }
}

// One encoding row shared by the UTF-16 and wide encoders; consumed counts source units, not
// output bytes.
struct EncodeCase
{
    const char* name;
    std::u16string units;
    int flags;
    int room;
    std::string bytes;
    UtfResult result;
    int consumed;
};

// Lenient mode writes a lone surrogate in its own three-byte form, while strict mode stops before
// it with kUtfSourceIllegal. In "no room for a pair", "a" takes one of the four bytes, the pair
// needs four and only three remain, so the encoder returns after one unit.
const EncodeCase kEncodeCases[] = {
    {"ascii", u"ab", kUtfLenient, 8, "ab", kUtfDone, 2},
    {"two and three bytes", u"\u00E9\u20AC", kUtfLenient, 8, "\xC3\xA9\xE2\x82\xAC", kUtfDone, 2},
    {"pair", u"\xD83D\xDE00", kUtfLenient, 8, "\xF0\x9F\x98\x80", kUtfDone, 2},
    {"lone low, lenient", u"\xDC00", kUtfLenient, 8, "\xED\xB0\x80", kUtfDone, 1},
    {"lone low, strict", u"a\xDC00", kUtfStrict, 8, "a", kUtfSourceIllegal, 1},
    {"high then other, lenient",
     u"\xD83D"
     "a",
     kUtfLenient, 8,
     "\xED\xA0\xBD"
     "a",
     kUtfDone, 2},
    {"high then other, strict",
     u"\xD83D"
     "a",
     kUtfStrict, 8, "", kUtfSourceIllegal, 0},
    {"high at the end", u"a\xD83D", kUtfLenient, 8, "a", kUtfSourceExhausted, 1},
    // Nothing is written partly: the unit that does not fit stays in the source.
    {"no room for a pair", u"a\xD83D\xDE00", kUtfLenient, 4, "a", kUtfTargetExhausted, 1},
    {"no room for two bytes", u"\u00E9", kUtfLenient, 1, "", kUtfTargetExhausted, 0},
};

TEST(Utf8Encoding, FollowsTheTableInBothWidths)
{
    for (const auto& c : kEncodeCases)
    {
        SCOPED_TRACE(c.name);
        std::vector<char> out(c.room, '#');

        const char16_t* source = c.units.data();
        char* target = out.data();
        EXPECT_EQ(
            Utf16ToUtf8(&source, c.units.data() + c.units.size(), &target, out.data() + c.room, c.flags),
            c.result);
        EXPECT_EQ(std::string(out.data(), target), c.bytes);
        EXPECT_EQ(source - c.units.data(), c.consumed);

        // The same units held in wide text, as code points and surrogate values.
        const std::wstring wide(c.units.begin(), c.units.end());
        // The wstring holds each char16_t value unchanged, so surrogates stay separate wchar_t
        // values. The "pair" row therefore requires WideToUtf8 to join a high and low surrogate
        // just as Utf16ToUtf8 does.
        const wchar_t* wideSource = wide.data();
        // Resetting target makes the wide run overwrite the UTF-16 run's output, so the
        // comparisons below see only the wide result.
        target = out.data();
        EXPECT_EQ(WideToUtf8(&wideSource, wide.data() + wide.size(), &target, out.data() + c.room, c.flags),
                  c.result);
        EXPECT_EQ(std::string(out.data(), target), c.bytes);
        EXPECT_EQ(wideSource - wide.data(), c.consumed);
    }
}

TEST(Utf8Encoding, WideCodePointsBeyondTheLastAreReplacedOrRefused)
{
    // 0x110000 is one past the last Unicode code point 0x10FFFF.
    const wchar_t text[] = {L'a', static_cast<wchar_t>(0x110000), L'b'};
    char out[8];
    const wchar_t* source = text;
    char* target = out;
    // Lenient mode replaces the out-of-range value with the three bytes EF BF BD and carries on to
    // "b".
    EXPECT_EQ(WideToUtf8(&source, text + 3, &target, out + 8, kUtfLenient), kUtfDone);
    EXPECT_EQ(std::string(out, target), "a\xEF\xBF\xBD"
                                        "b");

    source = text;
    target = out;
    EXPECT_EQ(WideToUtf8(&source, text + 3, &target, out + 8, kUtfStrict), kUtfSourceIllegal);
    // Strict mode returns with the source left on the bad value, after consuming only "a".
    EXPECT_EQ(source, text + 1);
}

TEST(Utf8Encoding, EveryCodePointSurvivesTheRoundTrip)
{
    // Collects every value from 1 to 0x10FFFF except the surrogate range 0xD800 to 0xDFFF.
    std::wstring all;
    for (wchar_t ch = 1; ch <= 0x10FFFF; ++ch)
        if (ch < 0xD800 || ch > 0xDFFF)
            all.push_back(ch);

    // Four bytes per value is the longest UTF-8 sequence, so the buffer cannot run short and
    // anything but kUtfDone is a failure.
    std::vector<char> bytes(all.size() * 4);
    const wchar_t* source = all.data();
    char* target = bytes.data();
    ASSERT_EQ(WideToUtf8(&source, all.data() + all.size(), &target, bytes.data() + bytes.size(), kUtfStrict),
              kUtfDone);

    // back has exactly one wchar_t per value, so the decode must give one wide unit per code point
    // to fill it and compare equal.
    std::wstring back(all.size(), L'\0');
    const char* byteSource = bytes.data();
    wchar_t* wideTarget = back.data();
    // The source end is target, the advanced encode pointer, so only bytes actually written are
    // decoded.
    ASSERT_EQ(Utf8ToWide(&byteSource, target, &wideTarget, back.data() + back.size(), kUtfStrict), kUtfDone);
    EXPECT_EQ(back, all);

    // Two units per value leaves room for the surrogate pairs that values above 0xFFFF need.
    std::u16string utf16(all.size() * 2, u'\0');
    byteSource = bytes.data();
    char16_t* target16 = utf16.data();
    ASSERT_EQ(Utf8ToUtf16(&byteSource, target, &target16, utf16.data() + utf16.size(), kUtfStrict), kUtfDone);
    std::vector<char> again(bytes.size());
    const char16_t* source16 = utf16.data();
    char* againTarget = again.data();
    ASSERT_EQ(Utf16ToUtf8(&source16, target16, &againTarget, again.data() + again.size(), kUtfStrict),
              kUtfDone);
    // The UTF-16 path must rebuild exactly the bytes the wide path produced across the whole
    // range.
    EXPECT_EQ(std::string(again.data(), againTarget), std::string(bytes.data(), target));
}

TEST(IsLegalUtf8, ChecksOneSequence)
{
    // length is what IsLegalUtf8 receives, independent of the string's own length; the final "a"
    // with length 0 is expected to be illegal.
    struct Case
    {
        const char* bytes;
        int length;
        bool legal;
    } const cases[] = {
        {"a", 1, true},
        {"\x80", 1, false},
        {"\xC1\xBF", 2, false},
        {"\xC0\x80", 2, false},
        {"\xC2\x80", 2, true},
        {"\xE2\x82\xAC", 3, true},
        {"\xE0\x9F\xBF", 3, false},
        {"\xED\xA0\x80", 3, false},
        {"\xED\x9F\xBF", 3, true},
        {"\xF0\x8F\xBF\xBF", 4, false},
        {"\xF0\x90\x80\x80", 4, true},
        {"\xF4\x8F\xBF\xBF", 4, true},
        {"\xF4\x90\x80\x80", 4, false},
        // A second byte that is no continuation byte, after the leads whose other bound is checked.
        {"\xED\x0A\x80", 3, false},
        {"\xF4\x0A\x80\x80", 4, false},
        {"\xF4\x7F\x80\x80", 4, false},
        {"\xF5\x80\x80\x80", 4, false},
        {"\xF8\x88\x80\x80\x80", 5, false},
        {"a", 0, false},
    };
    // Cases have no names, so a failure prints the bytes themselves.
    for (const auto& c : cases)
        EXPECT_EQ(IsLegalUtf8(c.bytes, c.length), c.legal) << testing::PrintToString(std::string(c.bytes));
}
// System byte strings pass through wide text unchanged, whatever their bytes: well-formed UTF-8
// becomes code points, every other byte a surrogate of its own.
TEST(SystemBytes, SurviveTheWayThroughWideText)
{
    // Well-formed two- and four-byte sequences decode to single code points.
    EXPECT_EQ(DecodeSystemBytes("a\xC3\xA9\xF0\x9F\x8E\xB9"), (std::wstring{L'a', 0xE9, 0x1F3B9}));
    // Each byte that is not part of a well-formed sequence becomes 0xDC00 plus the byte: 0xFF
    // gives 0xDCFF, and the cut E2 82 gives 0xDCE2, 0xDC82.
    EXPECT_EQ(DecodeSystemBytes("x\xFFy\xE2\x82"), (std::wstring{L'x', 0xDCFF, L'y', 0xDCE2, 0xDC82}));
    // An encoded surrogate is not taken as a code point; its three bytes map one by one like any
    // invalid bytes.
    EXPECT_EQ(DecodeSystemBytes("\xED\xA0\x80"), (std::wstring{0xDCED, 0xDCA0, 0xDC80}));
    // Encoding reverses the mapping: 0xDCFF returns byte 0xFF and 0xE9 becomes C3 A9. A high
    // surrogate 0xD800, which stands for no byte, becomes EF BF BD.
    EXPECT_EQ(EncodeSystemBytes(std::wstring{L'x', 0xDCFF, 0xE9, 0xD800}), "x\xFF\xC3\xA9\xEF\xBF\xBD");

    // The fixed seed makes the 2000 random strings identical on every run.
    std::mt19937 random(57);
    for (int round = 0; round < 2000; ++round)
    {
        // Lengths run from 0 to 23. Half the bytes come from 0x80 to 0xFF so that invalid
        // sequences are common, and the rest from 1 to 0xFF, so no byte is ever zero.
        std::string bytes(random() % 24, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random() % 2 ? 0x80 + random() % 0x80 : 1 + random() % 0xFF);
        ASSERT_EQ(EncodeSystemBytes(DecodeSystemBytes(bytes)), bytes) << testing::PrintToString(bytes);
    }
}
} // namespace

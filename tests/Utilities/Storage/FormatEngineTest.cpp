/*
 * Checks FormatText, a printf-style formatter with char and wchar_t forms. Variadic helpers format
 * into 256-unit buffers, and the returned unit count sets the size of the result compared. Cases
 * cover string and character conversions across widths with UTF-8 on the narrow side, width and
 * precision, Windows-style integer size prefixes, integer flags, floating point, the remaining
 * conversions, and output cut at a capacity with a truncation flag.
 */
#include "Utilities/Storage/FormatEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using namespace NV;

std::wstring Formatted(const wchar_t* format, ...)
{
    std::vector<wchar_t> out(256);
    va_list args;
    va_start(args, format);
    const std::int32_t length = FormatText(out.data(), 256, format, args);
    va_end(args);
    // The string is sized by the returned count rather than by a terminator, so a wrong count
    // fails the comparison even when the text is right.
    return std::wstring(out.data(), static_cast<std::size_t>(length));
}

std::string N(const char* format, ...)
{
    std::vector<char> out(256);
    va_list args;
    va_start(args, format);
    const std::int32_t length = FormatText(out.data(), 256, format, args);
    va_end(args);
    return std::string(out.data(), static_cast<std::size_t>(length));
}

TEST(FormatEngine, TextConversionsFollowTheFormatWidth)
{
    EXPECT_EQ(Formatted(L"%s=%d", L"a", 5), L"a=5");
    EXPECT_EQ(N("%s=%d", "a", 5), "a=5");
    // The capital letters take the other width; h and l name it outright.
    EXPECT_EQ(Formatted(L"%S|%hs|%ls|%ws", "n", "h", L"l", L"w"), L"n|h|l|w");
    EXPECT_EQ(N("%S|%hs|%ls|%ws", L"n", "h", L"l", L"w"), "n|h|l|w");
    EXPECT_EQ(Formatted(L"%c%C%lc%hc", L'a', 'b', L'c', 'd'), L"abcd");
    EXPECT_EQ(N("%c%C%lc%hc", 'a', L'b', L'c', 'd'), "abcd");
    // 8-bit text is UTF-8 in both directions.
    EXPECT_EQ(Formatted(L"%S", "\xC3\xA9\xF0\x9F\x98\x80"), L"\u00E9\U0001F600");
    EXPECT_EQ(N("%S", L"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(N("%C", static_cast<wchar_t>(0x20AC)), "\xE2\x82\xAC");
    // The literal is split so that \xFF does not swallow the following b as another hex digit. The
    // bad byte becomes a single U+FFFD, and decoding resumes at b.
    EXPECT_EQ(Formatted(L"%S", "a\xFF"
                               "b"),
              L"a\uFFFDb");
    // Null pointers of either width print as (null) instead of being read.
    EXPECT_EQ(Formatted(L"%s|%S", static_cast<const wchar_t*>(nullptr), static_cast<const char*>(nullptr)),
              L"(null)|(null)");
}

TEST(FormatEngine, TextWidthAndPrecision)
{
    EXPECT_EQ(Formatted(L"[%5s][%-5s][%.2s][%5.1s]", L"ab", L"ab", L"abc", L"xyz"),
              L"[   ab][ab   ][ab][    x]");
    // '*' takes the width or precision from an int argument placed before the value.
    EXPECT_EQ(N("[%*s][%-*s][%.*s]", 4, "a", 3, "b", 1, "cd"), "[   a][b  ][c]");
    // A negative width from an argument justifies left.
    EXPECT_EQ(N("[%*s]", -3, "a"), "[a  ]");
    // Precision bounds the source: text without a terminator is not read past it.
    const char unterminated[2] = {'x', 'y'};
    EXPECT_EQ(N("%.2s", unterminated), "xy");
    // Cross-width precision counts output units and never splits a character.
    EXPECT_EQ(N("%.3S", L"\u00E9\u00E9"), "\xC3\xA9");
    EXPECT_EQ(Formatted(L"%.1S", "\xC3\xA9z"), L"\u00E9");
}

TEST(FormatEngine, IntegerSizesKeepTheirWindowsMeaning)
{
    // l is 32 bits: the callers pass int32_t for it.
    EXPECT_EQ(N("%ld %lu %lx", std::int32_t{-1}, std::uint32_t{4000000000u}, std::uint32_t{0xDEADBEEF}),
              "-1 4000000000 deadbeef");
    // ll and I64 read 64 bits, and %llX prints uppercase hex.
    EXPECT_EQ(N("%lld %I64d %I64u %llX", -5000000000LL, 7LL, 18446744073709551615ULL, 0xABCDEF012345ULL),
              "-5000000000 7 18446744073709551615 ABCDEF012345");
    EXPECT_EQ(N("%zu %Iu %I32d", std::size_t{12}, std::size_t{34}, -3), "12 34 -3");
    // h narrows to 16 bits and hh to 8 before printing: 70000 - 65536 = 4464, 300 - 256 = 44, and
    // 0x1FF keeps ff.
    EXPECT_EQ(N("%hd %hu %hhd %hhx", 70000, 70000, 300, 0x1FF), "4464 4464 44 ff");
    // Unsigned conversions of -1 show its 32-bit pattern.
    EXPECT_EQ(N("%x %X %o %u", -1, 255, 8, -1), "ffffffff FF 10 4294967295");
}

TEST(FormatEngine, IntegerFlags)
{
    struct Case
    {
        const char* format;
        int value;
        const char* text;
    } const cases[] = {
        {"%03d", -7, "-07"},     {"%03d", 7, "007"},    {"%01d", -7, "-7"},         {"%+d", 5, "+5"},
        {"% d", 5, " 5"},        {"%-4d|", 5, "5   |"}, {"%5.3d", 7, "  007"},      {"%05.3d", 7, "  007"},
        {"%.0d", 0, ""},         {"%#x", 255, "0xff"},  {"%#X", 255, "0XFF"},       {"%#x", 0, "0"},
        {"%#o", 8, "010"},       {"%#o", 0, "0"},       {"%08X", 0xAB, "000000AB"}, {"%-05d|", 3, "3    |"},
        {"%#06x", 10, "0x000a"}, {"%i", -42, "-42"},
    };
    // A precision turns off the 0 flag (%05.3d gives "  007"), precision 0 with value 0 prints
    // nothing, '#' adds no prefix to zero, and '-' overrides '0'.
    for (const auto& c : cases)
        EXPECT_EQ(N(c.format, c.value), c.text) << c.format << " " << c.value;
    EXPECT_EQ(N("%0*lld", 3, static_cast<long long>(-7)), "-07");
    // The most negative 32- and 64-bit values have no positive counterpart, yet all of their
    // digits must appear.
    EXPECT_EQ(N("%d", INT32_MIN), "-2147483648");
    EXPECT_EQ(N("%lld", INT64_MIN), "-9223372036854775808");
}

TEST(FormatEngine, FloatingPoint)
{
    struct Case
    {
        const char* format;
        double value;
        const char* text;
    } const cases[] = {
        {"%f", 2.5, "2.500000"},
        {"%.2f", 2.5, "2.50"},
        {"%.0f", 2.5, "2"}, // correctly rounded: ties go to even
        {"%.0f", 3.5, "4"},
        {"%.2f", 1.005, "1.00"}, // 1.005 is stored just below the tie
        {"%.1f", 0.25, "0.2"},
        {"%#.0f", 2.0, "2."},
        {"%8.3f", -3.14159, "  -3.142"},
        {"%-8.1f|", 1.0, "1.0     |"},
        {"%08.2f", -1.5, "-0001.50"},
        {"%+.1f", 1.0, "+1.0"},
        {"%e", 12345.678, "1.234568e+04"},
        {"%.2E", 0.000123, "1.23E-04"},
        {"%g", 100000.0, "100000"},
        {"%g", 1000000.0, "1e+06"},
        {"%g", 0.0001, "0.0001"},
        {"%g", 0.00001, "1e-05"},
        {"%g", 2.5, "2.5"},
        {"%.3g", 3.14159, "3.14"},
        {"%#g", 2.5, "2.50000"},
        {"%G", 1e-10, "1E-10"},
        {"%.0g", 0.0, "0"},
        {"%a", 1.0, "0x1p+0"},
        {"%A", -1.5, "-0X1.8P+0"},
        {"%f", 1e300 * 1e10, "inf"},
        {"%5F", -1e300 * 1e10, " -INF"},
        {"%05f", 1e300 * 1e10, "  inf"},
        {"%.3f", -0.0, "-0.000"},
    };
    // Rounding follows the stored binary value, so 2.5 goes to 2, 3.5 to 4, and 1.005 sits below
    // its tie. %g switches to exponent form when the exponent is below -4 or at least the
    // precision, which defaults to 6. Infinities ignore the 0 flag.
    for (const auto& c : cases)
        EXPECT_EQ(N(c.format, c.value), c.text) << c.format << " " << c.value;
    // L reads a double, as the callers' widest floating type is the double.
    EXPECT_EQ(N("%.*Lf", 2, 2.5), "2.50");
    EXPECT_EQ(Formatted(L"%Lf", 2.5), L"2.500000");
    // "1." followed by 200 zeros is 202 characters, which still fits in the 256-unit buffer.
    EXPECT_EQ(N("%.200f", 1.0).size(), 202u);
}

TEST(FormatEngine, OtherConversions)
{
    EXPECT_EQ(N("100%%"), "100%");
    // %p prints 16 uppercase hex digits, zero-padded.
    EXPECT_EQ(N("%p", reinterpret_cast<void*>(0xABCD)), "000000000000ABCD");
    int written = 0;
    // %n consumes its pointer argument but writes nothing through it, so written stays 0.
    EXPECT_EQ(N("a%nb", &written), "ab");
    EXPECT_EQ(written, 0);
    // Not a conversion, and a format cut inside one: the text stands.
    EXPECT_EQ(N("%y|%5"), "%y|%5");
    EXPECT_EQ(Formatted(nullptr), L"");
}

TEST(FormatEngine, OutputIsCutAtTheCapacity)
{
    char out[6];
    bool truncated = false;
    // Formats into the 6-byte out with a chosen capacity and reports truncation through the shared
    // flag.
    auto format = [&](std::int32_t capacity, const char* text, ...)
    {
        va_list args;
        va_start(args, text);
        const std::int32_t n = FormatText(out, capacity, text, args, &truncated);
        va_end(args);
        return n;
    };
    // The capacity includes the terminator: 6 units hold 5 characters plus '\0', so "abcde" fits
    // and truncated stays false.
    EXPECT_EQ(format(6, "%s", "abcde"), 5);
    EXPECT_FALSE(truncated);
    EXPECT_STREQ(out, "abcde");
    // "abcd123" needs 7 characters, so only "abcd1" is written, and the return is the count
    // written, not the count needed.
    EXPECT_EQ(format(6, "%s%d", "abcd", 123), 5);
    EXPECT_TRUE(truncated);
    EXPECT_STREQ(out, "abcd1");
    // A capacity of 1 leaves room only for the terminator.
    EXPECT_EQ(format(1, "x"), 0);
    EXPECT_TRUE(truncated);
    EXPECT_STREQ(out, "");
    // A huge width is bounded by the output, not allocated.
    EXPECT_EQ(format(6, "%2000000000d", 1), 5);
    EXPECT_STREQ(out, "     ");
}
} // namespace

/*
 * Tests the static Format and AssignFormat of the wide and narrow string types. The cases cover
 * mixing widths through %s and %S, the shared empty buffer, the length limit, formatting into a
 * locked string, the number constructors, byte encoding to hex and Base64, and formatting from
 * several threads at once. StdText copies a string's buffer by length into a standard string for
 * comparison.
 */
#include "Utilities/Storage/StringT.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace NV;
using WString = StringT<wchar_t, char>;
using CString = StringT<char, wchar_t>;

std::wstring StdText(const WString& s)
{
    return std::wstring(s.GetBuffer(), static_cast<std::size_t>(s.GetLength()));
}
std::string StdText(const CString& s)
{
    return std::string(s.GetBuffer(), static_cast<std::size_t>(s.GetLength()));
}

TEST(StringFormat, BothWidthsTakeTextOfBothWidths)
{
    EXPECT_EQ(StdText(WString::Format(L"%s=%d", L"a", 5)), L"a=5");
    EXPECT_EQ(StdText(CString::Format("%s=%d", "a", 5)), "a=5");
    // %s takes text of the string's own width and %S text of the other width, converted so both
    // results hold the same character.
    EXPECT_EQ(StdText(WString::Format(L"%s/%S", L"\u00E9", "\xC3\xA9")), L"\u00E9/\u00E9");
    EXPECT_EQ(StdText(CString::Format("%s/%S", "\xC3\xA9", L"\u00E9")), "\xC3\xA9/\xC3\xA9");
    // Each argument here is a 32-bit value, and %08lX zero-pads the hex to eight uppercase digits.
    EXPECT_EQ(StdText(WString::Format(L"%ld|%08lX", std::int32_t{-3}, std::uint32_t{0xBEEF})),
              L"-3|0000BEEF");

    WString s;
    EXPECT_EQ(StdText(s.AssignFormat(L"%S %d%%", "done", 100)), L"done 100%");
}

TEST(StringFormat, EmptyOutputSharesTheEmptyBuffer)
{
    // An empty result reuses EmptyString's storage object instead of allocating a new one.
    EXPECT_EQ(WString::Format(L"").GetStorage().Get(), WString::EmptyString().GetStorage().Get());
    EXPECT_EQ(CString::Format("%s", "").GetStorage().Get(), CString::EmptyString().GetStorage().Get());
}

TEST(StringFormat, LongTextsAreKeptUpToTheBufferAndCutBeyondIt)
{
    // 16383 characters plus the terminator fill 16384 units exactly, so the text is kept whole and
    // the storage is 16384 wide units.
    const std::wstring exact(16383, L'x');
    const WString whole = WString::Format(L"%s", exact.c_str());
    EXPECT_EQ(whole.GetLength(), 16383);
    EXPECT_EQ(whole.GetStorage()->GetSize(), 16384 * sizeof(wchar_t));

    const std::string longer(20000, 'y');
    // Output beyond 16383 characters is cut. The opening bracket takes one place, leaving 16382
    // y's and no closing bracket.
    const CString cut = CString::Format("<%s>", longer.c_str());
    EXPECT_EQ(cut.GetLength(), 16383);
    EXPECT_EQ(StdText(cut), "<" + std::string(16382, 'y'));
    // Padding produced by a field width counts toward the same limit.
    EXPECT_EQ(WString::Format(L"%20000d", 1).GetLength(), 16383);

    WString own;
    own.AssignFormat(L"%S", longer.c_str());
    // AssignFormat cuts at the same length.
    EXPECT_EQ(own.GetLength(), 16383);
}

TEST(StringFormat, AssignFormatIntoALockedString)
{
    WString s(L"abc");
    const wchar_t* p = s.Lock(20);
    // Formatting into a locked string writes into its locked buffer and leaves it locked.
    s.AssignFormat(L"%d-%d", 1, 2);
    EXPECT_TRUE(s.IsLocked());
    EXPECT_EQ(s.GetBuffer(), p);
    EXPECT_EQ(StdText(s), L"1-2");
}

TEST(StringFormat, NumberTexts)
{
    struct IntCase
    {
        int value;
        int width;
        const wchar_t* text;
    } const ints[] = {
        {-7, 3, L"-07"}, {7, 3, L"007"},   {42, -1, L"42"},
        {42, 0, L"42"},  {-42, 1, L"-42"}, {-2147483647 - 1, -1, L"-2147483648"},
    };
    for (const auto& c : ints)
        EXPECT_EQ(StdText(WString(c.value, c.width)), c.text) << c.value << "," << c.width;

    struct DoubleCase
    {
        double value;
        int precision;
        const wchar_t* text;
    } const doubles[] = {
        {2.5, 2, L"2.50"},
        {2.5, -1, L"2.500000"},
        {-0.125, 2, L"-0.12"},
        {1e6, 0, L"1000000"},
    };
    for (const auto& c : doubles)
        EXPECT_EQ(StdText(WString(c.value, c.precision)), c.text) << c.value << "," << c.precision;
}

TEST(StringFormat, EncodeBytes)
{
    const unsigned char bytes[] = {0x00, 0x1F, 0xAB};
    struct Case
    {
        int encoding;
        std::string data;
        const char* text;
    } const cases[] = {
        {kEncodeHex, std::string(reinterpret_cast<const char*>(bytes), 3), "001FAB"},
        {kEncodeHex, "", ""},
        {kEncodeBase64, "abc", "YWJj"},
        {kEncodeBase64, "ab", "YWI="},
        {kEncodeBase64, "a", "YQ=="},
        {kEncodeBase64, "", ""},
        {kEncodeBase64, "\xFF\xFE\xFD\xFC", "//79/A=="},
        {kEncodeBase64, "Many hands make light work.", "TWFueSBoYW5kcyBtYWtlIGxpZ2h0IHdvcmsu"},
        {2, "abc", ""},
    };
    for (const auto& c : cases)
    {
        // FromBytes writes uppercase hex or padded Base64, and empty input gives empty text. An
        // encoding value other than the two constants gives empty text.
        EXPECT_EQ(
            StdText(CString::FromBytes(c.encoding, c.data.data(), static_cast<std::int32_t>(c.data.size()))),
            c.text)
            << c.encoding << " " << c.data;
    }
    CString s("previous");
    // EncodeBytes replaces the earlier text: zero bytes, or an unknown encoding value, leave the
    // string empty.
    EXPECT_EQ(StdText(s.EncodeBytes(kEncodeHex, bytes, 0)), "");
    EXPECT_EQ(StdText(s.EncodeBytes(7, bytes, 3)), "");
}

// Formatting of one width goes through one shared buffer; results from several threads at once
// must still be each caller's own text.
TEST(StringFormat, ConcurrentCallersGetTheirOwnTexts)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &failures]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    const std::wstring expected =
                        L"thread " + std::to_wstring(t) + L" round " + std::to_wstring(i);
                    // Each result is compared with text built independently, and mismatches are
                    // counted in the thread's own slot so no two threads write the same counter.
                    if (StdText(WString::Format(L"thread %d round %d", t, i)) != expected)
                        ++failures[t];
                    const std::string narrow = "t" + std::to_string(t) + "." + std::to_string(i);
                    if (StdText(CString::Format("t%d.%d", t, i)) != narrow)
                        ++failures[t];
                }
            });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
}
} // namespace

/*
 * Tests the reference-counted string type in both widths. Copies share one storage buffer until
 * Lock gives a string a private writable one, and Unlock makes it shareable again and trims the
 * storage to the text. Every empty result falls back to one shared empty buffer. Further cases
 * cover editing, searching, comparing, trimming, splitting, case mapping, number parsing, UTF-8
 * and wide conversion, and a narrow string built over an existing byte buffer, including one whose
 * clone fails. Text, ByteCount and BufferOf read a string's text, its storage size in bytes and
 * the identity of its storage object.
 */
#include "Utilities/Storage/StringT.h"

#include "ObjectBase/Exception.h"
#include "Utilities/Storage/LBufferT.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace
{
using namespace NV;
using WString = StringT<wchar_t, char>;
using CString = StringT<char, wchar_t>;

std::wstring Text(const WString& s)
{
    return std::wstring(s.GetBuffer(), static_cast<std::size_t>(s.GetLength()));
}
std::string Text(const CString& s)
{
    return std::string(s.GetBuffer(), static_cast<std::size_t>(s.GetLength()));
}
std::uint32_t ByteCount(const WString& s)
{
    return s.GetStorage()->GetSize();
}
const void* BufferOf(const WString& s)
{
    return s.GetStorage().Get();
}

TEST(StringT, CopiesShareOneBufferUntilLocked)
{
    WString a(L"abc");
    WString b(a);
    // Copying shares the storage object, which now has two holders.
    EXPECT_EQ(BufferOf(a), BufferOf(b));
    EXPECT_EQ(a.GetStorage()->GetRefCount(), 2);

    // Locking a shared string first copies the text into a buffer of its own, so the write shows
    // only in b.
    wchar_t* p = b.Lock();
    ASSERT_NE(p, nullptr);
    EXPECT_NE(BufferOf(a), BufferOf(b));
    p[0] = L'X';
    EXPECT_EQ(Text(a), L"abc");
    EXPECT_EQ(Text(b), L"Xbc");
    // Unlock returns 0 on success, and a is left as the only holder of its storage.
    EXPECT_EQ(b.Unlock(), 0);
    EXPECT_FALSE(b.IsLocked());
    EXPECT_EQ(a.GetStorage()->GetRefCount(), 1);
}

TEST(StringT, LockAndUnlock)
{
    WString s(L"abc");
    wchar_t* p = s.Lock(10);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(s.IsLocked());
    // Lock(10) sizes the buffer to 10 units while the text stays 3 long.
    EXPECT_EQ(ByteCount(s), 10 * sizeof(wchar_t));
    EXPECT_EQ(s.GetLength(), 3);
    // A second Lock while already locked returns null rather than another buffer.
    EXPECT_EQ(s.Lock(), nullptr); // already locked
    std::wcscpy(p, L"hello");
    // GetLength reads up to the terminator, so a write through the pointer changes the length at
    // once.
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(s.Unlock(), 0);
    // Unlocking a string that is not locked returns 1.
    EXPECT_EQ(s.Unlock(), 1);
    EXPECT_TRUE(s.GetStorage()->IsShareable());
    // Unlock shrinks the storage to the text plus terminator, 5 + 1 units.
    EXPECT_EQ(ByteCount(s), 6 * sizeof(wchar_t));
    EXPECT_EQ(Text(s), L"hello");

    // A lock shorter than the text cuts it; a lock the caller fills completely still ends
    // terminated after Unlock.
    WString cut(L"abcd");
    cut.Lock(2);
    // Lock(2) leaves room for one character and the terminator, so abcd becomes a.
    EXPECT_EQ(cut.GetLength(), 1);
    cut.Unlock();
    EXPECT_EQ(Text(cut), L"a");
    WString full(L"abc");
    std::wmemcpy(full.Lock(3), L"xyz", 3);
    // Filling all 3 units leaves no room for a terminator while locked, yet the length reads 3 and
    // Unlock ends the text with xyz intact.
    EXPECT_EQ(full.GetLength(), 3);
    full.Unlock();
    EXPECT_EQ(Text(full), L"xyz");

    // Unlocking to an empty text goes back to the shared empty buffer.
    WString blank(L"abc");
    blank.Lock()[0] = 0;
    blank.Unlock();
    EXPECT_EQ(BufferOf(blank), BufferOf(WString::EmptyString()));
    // A default string is not locked, so Unlock returns 1.
    EXPECT_EQ(WString().Unlock(), 1);

    // Empty keeps a locked string locked, with its buffer; a shareable one takes the empty buffer.
    WString emptied(L"abc");
    const wchar_t* room = emptied.Lock(8);
    emptied.Empty();
    EXPECT_TRUE(emptied.IsLocked());
    EXPECT_EQ(emptied.GetBuffer(), room);
    EXPECT_TRUE(emptied.IsEmpty());
    emptied.Unlock();
    emptied = WString(L"xyz");
    emptied.Empty();
    EXPECT_EQ(BufferOf(emptied), BufferOf(WString::EmptyString()));
}

TEST(StringT, AssignToALockedStringKeepsItsBuffer)
{
    WString s(L"abcdef");
    const wchar_t* p = s.Lock(10);
    // Assigning to a locked string copies the text into the locked buffer and keeps the lock.
    s = WString(L"xyz");
    EXPECT_TRUE(s.IsLocked());
    EXPECT_EQ(s.GetBuffer(), p);
    EXPECT_EQ(Text(s), L"xyz");
    s.Assign(L"");
    EXPECT_TRUE(s.IsLocked());
    EXPECT_EQ(s.GetLength(), 0);
    // Text longer than the locked room makes the room grow instead of being cut.
    s.Assign(L"0123456789abc");
    EXPECT_TRUE(s.IsLocked());
    EXPECT_EQ(Text(s), L"0123456789abc");
    // Assigning part of its own text.
    s.Assign(s.GetBuffer() + 10);
    EXPECT_EQ(Text(s), L"abc");
    s.Unlock();
    EXPECT_EQ(Text(s), L"abc");
}

TEST(StringT, CopyOfALockedStringHasItsOwnShareableBuffer)
{
    WString locked(L"abc");
    locked.Lock(10);
    // A copy of a locked string gets a new shareable buffer sized to the text, 3 + 1 units, while
    // the locked string keeps its own buffer with a single holder.
    const WString copy(locked);
    EXPECT_NE(BufferOf(copy), BufferOf(locked));
    EXPECT_TRUE(copy.GetStorage()->IsShareable());
    EXPECT_EQ(ByteCount(copy), 4 * sizeof(wchar_t));
    WString assigned;
    // Assigning from a locked string also copies and leaves the target unlocked.
    assigned = locked;
    EXPECT_FALSE(assigned.IsLocked());
    EXPECT_EQ(Text(assigned), L"abc");
    EXPECT_TRUE(locked.IsLocked());
    EXPECT_EQ(locked.GetStorage()->GetRefCount(), 1);
}

TEST(StringT, EveryEmptyResultSharesTheEmptyBuffer)
{
    const void* empty = BufferOf(WString::EmptyString());
    // The shared empty buffer holds only the terminator, one unit.
    EXPECT_EQ(ByteCount(WString::EmptyString()), sizeof(wchar_t));
    WString assignedEmpty(L"x");
    // Assign with a count of 0 takes no characters.
    assignedEmpty.Assign(L"abc", 0);
    const WString results[] = {WString(),
                               WString(L""),
                               WString(L'\0'),
                               WString(static_cast<const wchar_t*>(nullptr)),
                               WString(L"abcd").Mid(4, 1),
                               WString(L"  ").Trim(),
                               assignedEmpty,
                               WString("")};
    for (const auto& s : results)
    {
        EXPECT_EQ(BufferOf(s), empty);
        EXPECT_EQ(s.GetLength(), 0);
        EXPECT_TRUE(s.IsEmpty());
    }
    EXPECT_EQ(CString().GetStorage().Get(), CString::EmptyString().GetStorage().Get());
    EXPECT_EQ(CString::EmptyString().GetStorage()->GetSize(), 1u);
    // A one-character string needs two units: the character and the terminator.
    EXPECT_EQ(ByteCount(WString(L'x')), 2 * sizeof(wchar_t));
}

TEST(StringT, Append)
{
    WString s(L"abc");
    s.Append(WString(L"de"));
    EXPECT_EQ(Text(s), L"abcde");
    EXPECT_TRUE(s.GetStorage()->IsShareable());
    // After Append the storage is shareable and exactly the new text plus terminator, 5 + 1 units.
    EXPECT_EQ(ByteCount(s), 6 * sizeof(wchar_t));
    const void* before = BufferOf(s);
    s.Append(WString());
    // Appending empty text leaves the storage object in place.
    EXPECT_EQ(BufferOf(s), before);
    s.Append(s);
    // Appending a string to itself doubles its text.
    EXPECT_EQ(Text(s), L"abcdeabcde");

    // Appending to a shared string leaves the other holder alone.
    WString shared(L"ab");
    const WString other(shared);
    // shared still shares its block with other, so the appended text goes into a new block and
    // other keeps ab.
    shared.Append(WString(L"c"));
    EXPECT_EQ(Text(other), L"ab");
    EXPECT_EQ(Text(shared + WString(L"!")), L"abc!");

    WString locked(L"ab");
    locked.Lock(20);
    locked.Append(WString(L"cd"));
    EXPECT_TRUE(locked.IsLocked());
    // Appending keeps the string locked, but its storage then measures 4 + 1 units rather than the
    // 20 that were locked.
    EXPECT_EQ(ByteCount(locked), 5 * sizeof(wchar_t));
    EXPECT_EQ(Text(locked), L"abcd");
    locked.Append(locked);
    EXPECT_EQ(Text(locked), L"abcdabcd");
}

TEST(StringT, Mid)
{
    const WString s(L"abcd");
    struct Case
    {
        int start;
        int count;
        const wchar_t* text;
    } const cases[] = {
        {1, 2, L"bc"}, {-2, 5, L"cd"}, {2, -1, L"cd"},     {4, 1, L""},
        {1, 0, L""},   {-6, 3, L"a"},  {-3, 3, L"bcd"},    {0, 4, L"abcd"},
        {5, 1, L""},   {-10, 3, L""},  {-10, -1, L"abcd"}, {3, 0x7FFFFFFE, L"d"},
    };
    // A negative start counts back from the end, so -2 on abcd starts at c, and the range is then
    // clipped to the text. -6 with 3 covers positions -2 to 0, leaving only a, while -10 with 3
    // ends before the text. A count of -1 runs to the end, and a count near the int maximum is
    // clipped without overflowing.
    for (const auto& c : cases)
        EXPECT_EQ(Text(s.Mid(c.start, c.count)), c.text) << c.start << "," << c.count;
    EXPECT_EQ(Text(s.MidToEnd(1)), L"bcd");
    // MidToEnd also counts a negative start from the end, so -1 leaves the last character.
    EXPECT_EQ(Text(s.MidToEnd(-1)), L"d");
}

TEST(StringT, Insert)
{
    struct Case
    {
        int index;
        NVRESULT result;
        const wchar_t* text;
    } const cases[] = {
        {5, E_INVALIDARG, L"abcd"}, {-1, E_INVALIDARG, L"abcd"}, {4, S_OK, L"abcdx"},
        {0, S_OK, L"xabcd"},        {2, S_OK, L"abxcd"},
    };
    for (const auto& c : cases)
    {
        WString s(L"abcd");
        // Insert accepts an index from 0 through the length, and 4 appends. 5 and -1 return
        // E_INVALIDARG and leave the text unchanged.
        EXPECT_EQ(s.Insert(c.index, WString(L"x")), c.result) << c.index;
        EXPECT_EQ(Text(s), c.text) << c.index;
    }
    WString s(L"ad");
    // The count limits how many source characters are inserted: 2 of bcXYZ.
    EXPECT_EQ(s.Insert(1, L"bcXYZ", 2), S_OK);
    EXPECT_EQ(Text(s), L"abcd");
    // InsertNarrow converts 8-bit text, and its count is in bytes. These 2 bytes make one wide
    // character, so the length becomes 5.
    EXPECT_EQ(s.InsertNarrow(4, "\xC3\xA9!", 2), S_OK);
    EXPECT_EQ(Text(s), L"abcd\u00E9");
    // 6 is past the length of 5.
    EXPECT_EQ(s.InsertNarrow(6, "x"), E_INVALIDARG);
    EXPECT_EQ(Text(s), L"abcd\u00E9");
    // kWholeText takes the source up to its terminator.
    EXPECT_EQ(s.InsertNarrow(0, "\xE2\x82\xAC", kWholeText), S_OK);
    EXPECT_EQ(Text(s), L"\u20ACabcd\u00E9");
    EXPECT_EQ(s.InsertNarrow(0, ""), S_OK);
    EXPECT_EQ(s.RemoveRange(0, 1), true);
    // Inserting the string into itself at 0 reads the text as it was before the insert.
    EXPECT_EQ(s.Insert(0, s), S_OK);
    EXPECT_EQ(Text(s), L"abcd\u00E9abcd\u00E9");
}

TEST(StringT, AssignEditedSplicesTheSourceAndWritesOnlyAnUnsharedBlock)
{
    struct Case
    {
        int index;
        int count;
        const wchar_t* other;
        NVRESULT result;
        const wchar_t* text;
    } const cases[] = {
        {0, 0, L"x", S_OK, L"xabcd"},
        {4, 0, L"xy", S_OK, L"abcdxy"},
        {1, 2, L"XYZ", S_OK, L"aXYZd"},
        {1, 3, L"", S_OK, L"a"},
        {0, 4, L"", S_OK, L""},
        {4, 1, L"x", E_INVALIDARG, L"target"},
        {-1, 0, L"x", E_INVALIDARG, L"target"},
        {2, -1, L"x", E_INVALIDARG, L"target"},
    };
    const WString source(L"abcd");
    for (const auto& c : cases)
    {
        // A target that holds its block alone, one whose block another string shares, and a
        // locked one: all get the same text, and the sharer keeps its own.
        WString alone(L"target");
        WString shared(L"target");
        const WString sharer(shared);
        WString locked(L"target");
        locked.Lock(64);
        for (WString* target : {&alone, &shared, &locked})
        {
            // The result is the source with count characters at index replaced by other: index 1,
            // count 2 on abcd with XYZ gives aXYZd. A negative index or count, or a range past the
            // source, returns E_INVALIDARG and leaves the target unchanged.
            EXPECT_EQ(target->AssignEdited(source, c.index, c.count, WString(c.other)), c.result) << c.index;
            EXPECT_EQ(Text(*target), c.text) << c.index;
        }
        EXPECT_EQ(Text(sharer), L"target");
        EXPECT_TRUE(locked.IsLocked());
        EXPECT_EQ(Text(source), L"abcd");
        if (c.result == S_OK && *c.text != 0)
        {
            // For the target that held its block alone, the reported size matches the new text
            // plus terminator exactly, whether the text grew or shrank.
            EXPECT_EQ(ByteCount(alone), (std::wcslen(c.text) + 1) * sizeof(wchar_t)) << c.index;
        }
    }

    // An unshared block is written in place, grown when the text outgrows it, and reused again.
    WString edited(L"0123456789");
    const void* block = BufferOf(edited);
    ASSERT_EQ(edited.AssignEdited(source, 2, 0, WString(L"__")), S_OK);
    // The same storage object is reused, because ab__cd fits in the 11 units of 0123456789.
    EXPECT_EQ(BufferOf(edited), block);
    EXPECT_EQ(Text(edited), L"ab__cd");
    std::wstring longer(300, L'z');
    ASSERT_EQ(edited.AssignEdited(source, 4, 0, WString(longer.c_str())), S_OK);
    EXPECT_EQ(Text(edited), L"abcd" + longer);
    // The text grows to 304 characters, yet the storage object stays the same one.
    EXPECT_EQ(BufferOf(edited), block);
    // Its own text as the source, or a source sharing its block, is read from a new one.
    const WString copy(edited);
    // edited is both source and target here, and copy shares its block. Replacing all 304
    // characters gives q while copy keeps the old text.
    ASSERT_EQ(edited.AssignEdited(edited, 0, 304, WString(L"q")), S_OK);
    EXPECT_EQ(Text(edited), L"q");
    EXPECT_EQ(Text(copy), L"abcd" + longer);
}

TEST(StringT, RemoveRangeAndReplace)
{
    WString s(L"abcdef");
    // RemoveRange returns false and changes nothing for an empty range at the end, a range past
    // the end (4 + 3 > 6) or a negative count.
    EXPECT_FALSE(s.RemoveRange(6, 0));
    EXPECT_FALSE(s.RemoveRange(4, 3));
    EXPECT_FALSE(s.RemoveRange(1, -1));
    EXPECT_TRUE(s.RemoveRange(1, 2));
    EXPECT_EQ(Text(s), L"adef");
    EXPECT_TRUE(s.RemoveRange(0, 4));
    EXPECT_TRUE(s.IsEmpty());

    struct Case
    {
        const wchar_t* text;
        const wchar_t* search;
        const wchar_t* replacement;
        int count;
        int made;
        const wchar_t* result;
    } const cases[] = {
        {L"a.b.c", L".", L"::", -1, 2, L"a::b::c"}, {L"a.b.c", L".", L"::", 1, 1, L"a::b.c"},
        {L"aaa", L"a", L"aa", -1, 3, L"aaaaaa"}, // replaced text is not searched again
        {L"abab", L"ab", L"b", -1, 2, L"bb"},       {L"abc", L"x", L"y", -1, 0, L"abc"},
        {L"abc", L"", L"y", -1, 0, L"abc"},         {L"abc", L"b", L"", -1, 0, L"abc"},
        {L"abc", L"b", L"y", 0, 0, L"abc"},
    };
    for (const auto& c : cases)
    {
        WString t(c.text);
        // The count caps the replacements, -1 meaning no cap, and the result is how many were
        // made. In these cases an empty search, an empty replacement or a count of 0 makes none.
        EXPECT_EQ(t.Replace(WString(c.search), WString(c.replacement), c.count), c.made) << c.text;
        EXPECT_EQ(Text(t), c.result) << c.text;
        // The 8-bit string replaces alike (generated source text is filled in this way).
        CString n{WString(c.text)};
        EXPECT_EQ(n.Replace(CString(WString(c.search)), CString(WString(c.replacement)), c.count), c.made)
            << c.text;
        EXPECT_EQ(std::string(n.GetBuffer()), std::string(CString(WString(c.result)).GetBuffer())) << c.text;
    }
}

TEST(StringT, SearchAndCompare)
{
    const WString abc(L"abc");
    // An empty search string is found at 0, even in empty text.
    EXPECT_EQ(abc.Find(WString()), 0);
    EXPECT_EQ(WString().Find(WString()), 0);
    EXPECT_EQ(abc.Find(WString(L"zz")), -1);
    EXPECT_EQ(abc.Find(WString(L"bc")), 1);
    EXPECT_EQ(abc.IndexOfChar('c'), 2);
    // The second argument is the start index, so a is not found from 1.
    EXPECT_EQ(abc.IndexOfChar('a', 1), -1);
    EXPECT_EQ(abc.IndexOfChar('\xC3'), -1);

    // A null pointer and empty text both equal an empty string, and neither equals a non-empty
    // one.
    EXPECT_TRUE(WString().IsEqual(nullptr));
    EXPECT_TRUE(WString().IsEqual(L""));
    EXPECT_FALSE(WString(L"a").IsEqual(nullptr));
    EXPECT_FALSE(WString(L"a").IsEqual(L""));
    EXPECT_FALSE(WString().IsEqual(L"a"));
    EXPECT_FALSE(abc.IsEqual(L"ab"));
    EXPECT_FALSE(abc.IsEqual(L"abcd"));
    EXPECT_TRUE(abc == WString(L"abc"));
    EXPECT_TRUE(abc.IsDifferent(WString(L"abd")));

    struct Case
    {
        const wchar_t* a;
        const wchar_t* b;
        int sensitive;
        int insensitive;
    } const cases[] = {
        {L"b", L"B", 1, 0},
        {L"a", L"b", -1, -1},
        {L"ab", L"a", 1, 1},
        {L"", L"a", -1, -1},
        {L"Stra\u00DFe", L"STRA\u00DFE", 1, 0},
        {L"\u00E9t\u00E9", L"\u00C9T\u00C9", 1, 0},
        {L"\u0434\u0430", L"\u0414\u0410", 1, 0},
        {L"\U0001F600", L"\uFFFF", 1, 1}, // ordinal by code point
        // Long equal beginnings, then a difference of case only, or of case and then of letter.
        {L"/tmp/skin/Images/Button.png", L"/tmp/skin/images/BUTTON.PNG", -1, 0},
        {L"/tmp/skin/IMAGES/b.png", L"/tmp/skin/images/a.png", -1, 1},
    };
    for (const auto& c : cases)
    {
        const WString a(c.a), b(c.b);
        // The case-sensitive Compare returns exactly -1, 0 or 1, while the insensitive result is
        // only checked by sign. Folding case also covers letters beyond ASCII.
        EXPECT_EQ(a.Compare(b, true), c.sensitive) << testing::PrintToString(std::wstring(c.a));
        EXPECT_EQ(a.Compare(b, false) < 0 ? -1 : a.Compare(b, false) > 0 ? 1 : 0, c.insensitive);
        // operator< and IsLessOrEqual follow the case-sensitive order.
        EXPECT_EQ(a < b, c.sensitive < 0);
        EXPECT_EQ(a.IsLessOrEqual(b), c.sensitive <= 0);
    }
    EXPECT_FALSE(abc < abc);
    EXPECT_TRUE(abc.IsLessOrEqual(abc));

    EXPECT_TRUE(abc.StartsWith(WString(L"ab")));
    EXPECT_TRUE(abc.StartsWith(WString()));
    EXPECT_FALSE(abc.StartsWith(WString(L"abcd")));
    EXPECT_FALSE(abc.StartsWith(WString(L"Ab"))) << "letter case counts";
    EXPECT_TRUE(abc.StartsWith(abc));
    EXPECT_TRUE(WString().StartsWith(WString()));
    EXPECT_TRUE(abc.EndsWith(WString(L"bc")));
    EXPECT_TRUE(abc.EndsWith(WString()));
    EXPECT_TRUE(WString().EndsWith(WString()));
    // A suffix longer than the text never matches.
    EXPECT_FALSE(WString(L"cd").EndsWith(WString(L"abcd")));
    EXPECT_TRUE(abc.EndsWith(abc));
}

TEST(StringT, TrimSplitAndMapping)
{
    // Trim removes spaces, tabs and line ends on both sides. TrimRight removes any character of
    // the given set from the right, and an empty set removes nothing.
    EXPECT_EQ(Text(WString(L"  a b\t\r\n").Trim()), L"a b");
    EXPECT_EQ(Text(WString(L" \t \t").Trim()), L"");
    EXPECT_EQ(Text(WString(L"abc").Trim()), L"abc");
    EXPECT_EQ(Text(WString(L"a;;,").TrimRight(L",;")), L"a");
    EXPECT_EQ(Text(WString(L"a ").TrimRight(L"")), L"a ");

    struct Case
    {
        const wchar_t* text;
        const wchar_t* token;
        const wchar_t* rest;
    } const cases[] = {
        {L",a,b,c", L"a", L"b,c"}, {L"abc", L"abc", L""}, {L",,,", L"", L""},
        {L"a,,b", L"a", L",b"},    {L"", L"", L""},       {L"a,", L"a", L""},
    };
    for (const auto& c : cases)
    {
        WString s(c.text);
        // SplitFirstToken skips leading separators and leaves the first token in s. It returns
        // what follows the single separator after that token, so a,,b gives a and ,b.
        const WString rest = s.SplitFirstToken(L",");
        EXPECT_EQ(Text(s), c.token) << c.text;
        EXPECT_EQ(Text(rest), c.rest) << c.text;
    }

    WString path(L"a:b/c");
    EXPECT_EQ(Text(path.ReplaceAnyOf(L":/", L'_')), L"a_b_c");
    // A replacement character of 0 leaves the text unchanged.
    EXPECT_EQ(Text(path.ReplaceAnyOf(L"_", 0)), L"a_b_c");

    // Letters beyond ASCII map as well, while U+00DF and the digit stay as they are.
    EXPECT_EQ(Text(WString(L"aZ\u00E9\u00FF\u0101\u017E\u03C9\u0436\u00DF1").ToUpper()),
              L"AZ\u00C9\u0178\u0100\u017D\u03A9\u0416\u00DF1");
    EXPECT_EQ(Text(WString(L"Az\u00C9\u0178\u0100\u017D\u03A9\u0416\u00D7").ToLower()),
              L"az\u00E9\u00FF\u0101\u017E\u03C9\u0436\u00D7");
    // 8-bit text maps a to z only, never a byte of a UTF-8 sequence.
    EXPECT_EQ(Text(CString("ab\xC3\xA9z").ToUpper()), "AB\xC3\xA9Z");
}

TEST(StringT, NumbersFromText)
{
    struct Case
    {
        const wchar_t* text;
        double value;
    } const cases[] = {
        {L"2.5", 2.5}, {L"  -1.25e2x", -125.0}, {L"+3", 3.0}, {L"abc", 0.0},
        {L"", 0.0},    {L"1e-2", 0.01},         {L"7.", 7.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(WString(c.text).ToDouble(), c.value) << testing::PrintToString(std::wstring(c.text));
}

TEST(StringT, IntegersFromText)
{
    struct Case
    {
        const wchar_t* text;
        std::int32_t value;
    } const cases[] = {
        {L"3abc", 3},
        {L" \t\n-42", -42},
        {L"+7", 7},
        {L"abc", 0},
        {L"", 0},
        {L"- 5", 0},
        {L"1.9", 1},
        {L"2147483647", 2147483647},
        {L"2147483648", 2147483647},
        {L"-2147483648", -2147483647 - 1},
        {L"-99999999999999999999", -2147483647 - 1},
        {L"00012", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WString(c.text).ToInt(), c.value) << testing::PrintToString(std::wstring(c.text));
}

TEST(StringT, Utf8ToWide)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        int n;
        std::wstring text;
        NVRESULT result;
    } const cases[] = {
        {"two-byte", "\xC3\xA9", -1, L"\u00E9", S_OK},
        {"four-byte", "\xF0\x9F\x98\x80", -1, L"\U0001F600", S_OK},
        {"illegal byte",
         "ab\xFF"
         "cd",
         -1, L"ab", E_FAIL},
        {"cut sequence", std::string("ab\xE2\x82\0", 5), 5, L"ab", E_FAIL},
        {"overlong", "\xC0\x80", -1, L"", E_FAIL},
        {"encoded surrogate", "\xED\xA0\x80", -1, L"", E_FAIL},
        {"explicit length", "abcdef", 3, L"abc", S_OK},
        {"empty", "", -1, L"", S_OK},
    };
    for (const auto& c : cases)
    {
        WString s(L"old");
        // AssignUtf8 returns E_FAIL on bad input but keeps the characters converted before the bad
        // byte or cut sequence, so ab survives. An overlong or surrogate encoding yields nothing.
        // In each case the storage is the text plus terminator exactly.
        EXPECT_EQ(WString::AssignUtf8(s, c.bytes.c_str(), c.n), c.result) << c.name;
        EXPECT_EQ(Text(s), c.text) << c.name;
        EXPECT_EQ(ByteCount(s), (c.text.size() + 1) * sizeof(wchar_t)) << c.name;
    }
    EXPECT_EQ(Text(WString("na\xC3\xAFve")), L"na\u00EFve");

    WString locked(L"abc");
    locked.Lock(10);
    // AssignNarrow takes 3 bytes, which here give the first two characters, and the string stays
    // locked.
    locked.AssignNarrow("\xC3\xA9t\xC3\xA9", 3);
    EXPECT_TRUE(locked.IsLocked());
    EXPECT_EQ(Text(locked), L"\u00E9t");
}

TEST(StringT, WideToUtf8)
{
    struct Case
    {
        const char* name;
        std::wstring units;
        int n;
        std::string bytes;
        NVRESULT result;
    } const cases[] = {
        {"code point", L"\U0001F600", -1, "\xF0\x9F\x98\x80", S_OK},
        {"surrogate pair", {wchar_t(0xD83D), wchar_t(0xDE00)}, -1, "\xF0\x9F\x98\x80", S_OK},
        {"lone low", {wchar_t(0xDC00)}, -1, "\xED\xB0\x80", S_OK},
        {"high at the end", {L'a', wchar_t(0xD83D)}, 2, "a", E_FAIL},
        {"explicit length", L"abcdef", 2, "ab", S_OK},
    };
    for (const auto& c : cases)
    {
        CString s("old");
        // AssignWide turns a surrogate pair into one 4-byte sequence and a lone low surrogate into
        // a 3-byte sequence of its own. It fails on a high surrogate with nothing after it,
        // keeping what came before.
        EXPECT_EQ(CString::AssignWide(s, c.units.c_str(), c.n), c.result) << c.name;
        EXPECT_EQ(Text(s), c.bytes) << c.name;
        // Storage is sized to the bytes plus one terminator.
        EXPECT_EQ(s.GetStorage()->GetSize(), c.bytes.size() + 1) << c.name;
    }
    EXPECT_EQ(Text(WString(L"\u00E9\u20AC").ToCharString()), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(Text(CString(WString(L"x\u00E9"))), "x\xC3\xA9");
}

TEST(StringT, NarrowSetCharAt)
{
    CString s("abc");
    const CString shared(s);
    // SetCharAt on a shared string makes a private copy first, so shared keeps abc. Once the
    // string holds its block alone, a second call writes in place on the same storage.
    s.SetCharAt(1, 'X');
    EXPECT_EQ(Text(s), "aXc");
    EXPECT_EQ(Text(shared), "abc");
    EXPECT_FALSE(s.IsLocked());
    const void* before = s.GetStorage().Get();
    s.SetCharAt(1, 'X');
    EXPECT_EQ(s.GetStorage().Get(), before);

    s.Lock(10);
    // On a locked string SetCharAt writes into the locked buffer and keeps the lock.
    s.SetCharAt(2, 'Y');
    EXPECT_TRUE(s.IsLocked());
    EXPECT_EQ(Text(s), "aXY");
    s.Unlock();

    for (int index : {3, -1})
    {
        try
        {
            // 3, the length, and -1 both lie outside the text, and each raises a runtime_error
            // whose text names the method.
            s.SetCharAt(index, 'z');
            FAIL() << "no exception for index " << index;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "Runtime Error : NV::StringT<char,wchar_t>::SetCharAt : "
                                   "NVFramework/Utilities/Storage/StringT : Line 872");
        }
    }
}

// A byte buffer whose clone fails, to reach the lock's failure path.
class FailingCloneBuffer : public LBufferT<1, 128>
{
public:
    // The 4-byte buffer holds abc and its terminator. Because Clone returns null unconditionally,
    // any step that copies this buffer fails.
    FailingCloneBuffer() : LBufferT<1, 128>(4, 0, true) { std::memcpy(GetData(), "abc", 4); }
    ConstRCPtr<LIBuffer> Clone(std::uint32_t, std::uint32_t) const override { return nullptr; }
};

TEST(StringT, NarrowStringOverAByteBuffer)
{
    ConstRCPtr<LIBuffer> bytes;
    // The 5-byte buffer has no terminator. Building a string over it keeps the same storage object
    // and grows it to 6 bytes to add one.
    LBufferT<1, 0>::Create(bytes, 5, 0, false);
    std::memcpy(bytes->GetData(), "hello", 5); // no terminator
    const CString text(bytes);
    EXPECT_EQ(text.GetStorage().Get(), bytes.Get());
    EXPECT_EQ(Text(text), "hello");
    EXPECT_EQ(bytes->GetSize(), 6u);

    ConstRCPtr<LIBuffer> zeros;
    // A zero-filled 8-byte buffer with ab at the front is cut down to the text, 2 + 1 bytes.
    LBufferT<1, 0>::Create(zeros, 8, 0, true);
    std::memcpy(zeros->GetData(), "ab", 2);
    EXPECT_EQ(Text(CString(zeros)), "ab");
    EXPECT_EQ(zeros->GetSize(), 3u);

    ConstRCPtr<LIBuffer> failing(new FailingCloneBuffer);
    CString s(failing);
    try
    {
        // Lock needs a writable copy of the shared buffer, and the failing clone makes it raise.
        // Afterwards the string is still unlocked and its text unchanged.
        s.Lock();
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Runtime Error : NV::StringT<char,wchar_t>::Lock : "
                               "NVFramework/Utilities/Storage/StringT : Line 831");
    }
    EXPECT_FALSE(s.IsLocked());
    EXPECT_EQ(Text(s), "abc");
}
} // namespace

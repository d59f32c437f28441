/*
 * Checks the wide string array's searches and swap, splitting a string into such an array, and the
 * intern registry that maps equal texts to one shared pointer, including from several threads at
 * once. Texts copies each element into a std::wstring by its buffer and length, so the
 * expectations compare as plain vectors.
 */
#include "Utilities/Storage/StringArrayT.h"

#include "Utilities/Storage/InternString.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace NV;
using WString = StringT<wchar_t, char>;
using WStringArray = StringArrayT<wchar_t, char>;

std::vector<std::wstring> Texts(const WStringArray& array)
{
    std::vector<std::wstring> texts;
    for (std::uint32_t i = 0; i < array.GetCount(); ++i)
        texts.emplace_back(array.GetAt(i)->GetBuffer(),
                           static_cast<std::size_t>(array.GetAt(i)->GetLength()));
    return texts;
}

TEST(StringArrayT, Find)
{
    WStringArray array;
    array.Append(WString(L"x"));
    array.Append(WString(L"ABC"));
    array.Append(WString());
    array.Append(WString(L"abc"));
    // The second argument is case sensitivity. Insensitive, Abc matches ABC at index 1; sensitive,
    // there is no exact Abc, so the result is -1.
    EXPECT_EQ(array.Find(WString(L"Abc"), false, 0), 1);
    EXPECT_EQ(array.Find(WString(L"Abc"), true, 0), -1);
    EXPECT_EQ(array.Find(WString(L"abc"), true, 0), 3);
    // The third argument is the first index searched, so starting at 2 skips ABC and finds abc at
    // 3.
    EXPECT_EQ(array.Find(WString(L"Abc"), false, 2), 3);
    EXPECT_EQ(array.Find(WString(), true, 0), 2);
    // A start equal to the count finds nothing, and an empty array finds nothing even for empty
    // text.
    EXPECT_EQ(array.Find(WString(L"x"), true, 4), -1);
    EXPECT_EQ(WStringArray().Find(WString(), true, 0), -1);
    // The same buffer matches whatever the mode.
    const WString stored = *array.GetAt(1);
    EXPECT_EQ(array.Find(stored, true, 0), 1);

    // FindLastByIdentity compares buffer addresses rather than text, so an equal string in a
    // buffer of its own gives -1.
    EXPECT_EQ(array.FindLastByIdentity(array.GetAt(3)->GetBuffer()), 3);
    const WString equal(L"abc");
    EXPECT_EQ(array.FindLastByIdentity(equal.GetBuffer()), -1);
}

TEST(StringArrayT, SwapExchangesBuffers)
{
    WStringArray array;
    array.Append(WString(L"first"));
    array.Append(WString(L"second"));
    const wchar_t* first = array.GetAt(0)->GetBuffer();
    EXPECT_EQ(array.Swap(0, 1), S_OK);
    // Swap moves the stored strings themselves, so the first element's buffer now sits at index 1.
    EXPECT_EQ(array.GetAt(1)->GetBuffer(), first);
}

TEST(StringArrayT, Split)
{
    struct Case
    {
        const wchar_t* text;
        bool keepTrailingEmpty;
        std::vector<std::wstring> parts;
    } const cases[] = {
        {L"a,b,,c", false, {L"a", L"b", L"", L"c"}},
        {L",a", false, {L"", L"a"}},
        {L"a,", false, {L"a"}},
        {L"a,", true, {L"a", L""}},
        {L"abc", false, {L"abc"}},
        {L"", false, {L""}},
        {L",", true, {L"", L""}},
        {L"a;b,c", false, {L"a", L"b", L"c"}},
    };
    for (const auto& c : cases)
    {
        // The separator argument is a set of characters, and any one of them splits the text. A
        // trailing empty part is dropped unless keepTrailingEmpty is set, while leading and inner
        // empty parts stay. Empty text yields one empty part.
        const WStringArray parts = WString(c.text).Split(L",;", c.keepTrailingEmpty);
        EXPECT_EQ(Texts(parts), c.parts) << testing::PrintToString(std::wstring(c.text));
    }
    // SplitInto replaces what the array held.
    WStringArray array;
    array.Append(WString(L"old"));
    // SplitInto returns the part count after clearing the array. A null separator set yields the
    // whole text as one part.
    EXPECT_EQ(WString(L"p q").SplitInto(array, L" "), 2);
    EXPECT_EQ(Texts(array), (std::vector<std::wstring>{L"p", L"q"}));
    EXPECT_EQ(WString(L"whole").SplitInto(array, nullptr), 1);
    EXPECT_EQ(Texts(array), (std::vector<std::wstring>{L"whole"}));
}

TEST(InternString, OnePointerPerText)
{
    EXPECT_EQ(InternString(nullptr), nullptr);
    // Null and empty text both intern to null.
    EXPECT_EQ(InternString(L""), nullptr);

    const WString a(L"NID_TEST_INTERN"), b(L"NID_TEST_INTERN");
    // The two strings are built separately and have distinct buffers, so the shared pointer below
    // comes from the registry.
    ASSERT_NE(a.GetBuffer(), b.GetBuffer());
    const wchar_t* canonical = InternString(a.GetBuffer());
    ASSERT_NE(canonical, nullptr);
    EXPECT_EQ(InternString(b.GetBuffer()), canonical);
    EXPECT_EQ(InternString(canonical), canonical);
    EXPECT_STREQ(canonical, L"NID_TEST_INTERN");
    EXPECT_NE(InternString(L"NID_TEST_OTHER"), canonical);

    // The registry holds each text once, and growing it leaves the pointers in place.
    const std::uint32_t count = GetInternedStringRegistry().GetCount();
    for (int i = 0; i < 100; ++i)
        InternString((L"NID_TEST_GROWTH_" + std::to_wstring(i)).c_str());
    // Each new text adds exactly one entry, and the growth leaves the earlier canonical pointer
    // valid and unchanged.
    EXPECT_EQ(GetInternedStringRegistry().GetCount(), count + 100);
    EXPECT_EQ(InternString(L"NID_TEST_INTERN"), canonical);
}

TEST(InternString, ThreadsAgreeOnThePointers)
{
    constexpr int kThreads = 4;
    constexpr int kNames = 50;
    std::vector<std::vector<const wchar_t*>> seen(kThreads, std::vector<const wchar_t*>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &seen]
            {
                // Each thread walks the names from its own starting point, odd threads backwards.
                for (int k = 0; k < kNames; ++k)
                {
                    // Thread t starts at name (t * 13) mod 50, and odd threads mirror the index.
                    // For thread 1 and k = 0, rotated is 13 and i is 36, so the threads request
                    // the same names in different orders and race to insert them first.
                    const int rotated = (k + t * 13) % kNames;
                    const int i = t % 2 ? kNames - 1 - rotated : rotated;
                    seen[t][i] = InternString((L"NID_TEST_THREADED_" + std::to_wstring(i)).c_str());
                }
            });
    for (auto& thread : threads)
        thread.join();
    for (int i = 0; i < kNames; ++i)
    {
        // Every thread must have received the same pointer for a name as thread 0.
        ASSERT_NE(seen[0][i], nullptr);
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(seen[t][i], seen[0][i]) << "name " << i << " thread " << t;
    }
}
} // namespace

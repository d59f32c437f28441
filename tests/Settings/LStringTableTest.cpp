/*
 * Checks the table that maps each id to a NamedStringMap of per-language texts plus a help text.
 * Tests build a StringEntryMap, hand it to an LStringTable, set mLanguage and mSecondLanguage
 * directly, and read back through GetString, GetText, GetEntry, the listings and FindEntry.
 * SetEntry and SetLocalizedText also add ids to the global gStringIDs list, which outlives each
 * table, so the ids used there carry a test-specific prefix and their checks compare positions
 * rather than counts.
 */
#include "Settings/LStringTable.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace NV;
using WString = StringT<wchar_t, char>;

// Converts to std::wstring so gtest can compare and print table strings.
std::wstring TableText(const WString& s)
{
    return s.GetBuffer();
}

// Builds an entry from (language, text) pairs; Assign takes a vector of LanguageTexts values, so
// the initializer list is copied into one first.
NamedStringMap Entry(std::initializer_list<std::pair<const std::uint32_t, WString>> texts,
                     const wchar_t* help = L"")
{
    NamedStringMap entry;
    entry.helpText = help;
    entry.texts.Assign(std::vector<NV::LanguageTexts::value_type>(texts.begin(), texts.end()));
    return entry;
}

// Collects only the id halves of a listing, in the order the table produced them, for comparison
// as a whole sequence.
std::vector<std::wstring> Ids(const IArray<Pair<WString, WString>>& pairs)
{
    std::vector<std::wstring> ids;
    for (std::uint32_t i = 0; i < pairs.GetCount(); ++i)
        ids.push_back(TableText(pairs.GetAt(i)->first));
    return ids;
}

// Where a registered id sits in gStringIDs, or -1; also checks that the list is sorted.
int RegisteredAt(const wchar_t* id)
{
    int at = -1;
    for (std::uint32_t i = 0; i < gStringIDs.GetCount(); ++i)
    {
        if (i > 0)
        {
            // Each neighbouring pair must be strictly increasing, so a duplicate fails here as
            // well as below.
            EXPECT_TRUE(*gStringIDs.GetAt(i - 1) < *gStringIDs.GetAt(i));
        }
        if (gStringIDs.GetAt(i)->IsEqual(id))
        {
            EXPECT_EQ(at, -1) << "registered twice";
            at = static_cast<int>(i);
        }
    }
    return at;
}

TEST(LStringTable, ChoosesTextByLanguageThenSecondLanguageThenEnglish)
{
    struct Case
    {
        std::uint32_t language;
        std::uint32_t second;
        std::vector<std::uint32_t> stored;
        const wchar_t* expected;
    };
    // Each stored text is "L<language>".
    const Case cases[] = {
        {7, 9, {9, 12}, L"L9"},          // second language 9 is not tried early; English answers
        {7, 12, {12, 9}, L"L12"},        // the second language comes before English
        {7, 12, {7, 12, 9}, L"L7"},      // the language itself first
        {7, 12, {9}, L"L9"},             // then English
        {9, 9, {10}, L""},               // a table in English tries no other language
        {9, 12, {12}, L"L12"},           // but its own second language still answers
        {0, 9, {9, 10}, L"L9"},          // a new table answers in English
        {7, 7, {12}, L""},               // nothing fits
        {0x0404, 9, {0x7C04, 9}, L"L9"}, // identifiers are compared whole
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh table holding only its stored languages under id "ID", so no text
        // from an earlier case can answer.
        NamedStringMap entry;
        for (std::uint32_t language : c.stored)
            entry.texts[language] = WString((L"L" + std::to_wstring(language)).c_str());
        StringEntryMap entries{{WString(L"ID"), entry}};
        LStringTable table(entries);
        table.mLanguage = c.language;
        table.mSecondLanguage = c.second;
        WString text(L"untouched");
        // GetString reports true whenever the id exists, even when no language fits; the output is
        // then emptied rather than left as "untouched".
        EXPECT_TRUE(table.GetString(L"ID", text));
        EXPECT_EQ(text, c.expected) << "language " << c.language << ", second " << c.second;
    }
}

TEST(LStringTable, NewTableDefaultsAndUnknownIdsLeaveOutputsAlone)
{
    StringEntryMap entries{{WString(L"A"), Entry({{9, L"a"}}, L"help for a")}};
    LStringTable table(entries);
    // A new table starts at language 0 with second language 9; in the cases above, 9 is the
    // language that acts as English.
    EXPECT_EQ(table.mLanguage, 0u);
    EXPECT_EQ(table.mSecondLanguage, 9u);

    WString text(L"before");
    // An unknown id makes all three readers return false and leaves the given output exactly as it
    // was.
    EXPECT_FALSE(table.GetString(L"B", text));
    EXPECT_FALSE(table.GetText(L"B", text));
    EXPECT_EQ(text, L"before");
    NamedStringMap entry = Entry({{10, L"x"}});
    EXPECT_FALSE(table.GetEntry(L"B", entry));
    EXPECT_EQ(entry.texts.size(), 1u);

    // GetText answers with the entry's help text, not a language text.
    EXPECT_TRUE(table.GetText(L"A", text));
    EXPECT_EQ(text, L"help for a");
    EXPECT_TRUE(table.GetEntry(L"A", entry));
    EXPECT_EQ(entry.helpText, L"help for a");
    ASSERT_EQ(entry.texts.size(), 1u); // the former texts are dropped
    EXPECT_EQ(entry.texts.at(9), L"a");
}

TEST(LStringTable, SetEntryAddsOrReplacesAndRegistersNewIds)
{
    LStringTable table(StringEntryMap{});
    // An empty or null id is rejected with E_INVALIDARG.
    EXPECT_EQ(table.SetEntry(L"", Entry({{9, L"x"}})), E_INVALIDARG);
    EXPECT_EQ(table.SetEntry(nullptr, Entry({{9, L"x"}})), E_INVALIDARG);

    // SetEntry returns 0 for a new id and 1 when it replaces one.
    EXPECT_EQ(table.SetEntry(L"SETENTRY_TEST_B", Entry({{9, L"b"}, {7, L"b7"}})), 0);
    EXPECT_EQ(table.SetEntry(L"SETENTRY_TEST_A", Entry({{9, L"a"}})), 0);
    const int a = RegisteredAt(L"SETENTRY_TEST_A");
    const int b = RegisteredAt(L"SETENTRY_TEST_B");
    ASSERT_GE(a, 0);
    // B was added before A, yet A is registered right before B: gStringIDs is kept sorted, not in
    // insertion order.
    EXPECT_EQ(b, a + 1);

    // Replacing drops the language texts that the new entry lacks.
    EXPECT_EQ(table.SetEntry(L"SETENTRY_TEST_B", Entry({{10, L"b10"}}, L"new help")), 1);
    NamedStringMap entry;
    ASSERT_TRUE(table.GetEntry(L"SETENTRY_TEST_B", entry));
    EXPECT_EQ(entry.texts.size(), 1u);
    EXPECT_EQ(entry.helpText, L"new help");
    // Replacing neither registers the id again nor moves it.
    EXPECT_EQ(RegisteredAt(L"SETENTRY_TEST_B"), b);

    // Removing keeps the id registered.
    EXPECT_EQ(table.RemoveEntry(L"SETENTRY_TEST_UNKNOWN", entry), E_INVALIDARG);
    EXPECT_EQ(table.RemoveEntry(L"", entry), E_INVALIDARG);
    // RemoveEntry hands the removed entry back through its second argument.
    EXPECT_EQ(table.RemoveEntry(L"SETENTRY_TEST_A", entry), 0);
    EXPECT_EQ(entry.texts.at(9), L"a");
    WString text;
    EXPECT_FALSE(table.GetString(L"SETENTRY_TEST_A", text));
    EXPECT_EQ(RegisteredAt(L"SETENTRY_TEST_A"), a);

    // The entry found is the table's own: a change to it is the table's answer at once.
    EXPECT_EQ(table.FindEntry(WString(L"SETENTRY_TEST_A")), nullptr);
    EXPECT_EQ(table.FindEntry(WString()), nullptr);
    NamedStringMap* const found = table.FindEntry(WString(L"SETENTRY_TEST_B"));
    ASSERT_NE(found, nullptr);
    found->texts[9] = L"changed";
    // With language 9 the lookup goes straight to the edited text.
    table.mLanguage = 9;
    ASSERT_TRUE(table.GetString(L"SETENTRY_TEST_B", text));
    EXPECT_EQ(text, L"changed");
}

TEST(LStringTable, SetLocalizedTextRegistersEveryIdOnceAndSharesTheTable)
{
    StringEntryMap entries{{WString(L"LOCALIZED_TEST_1"), Entry({{9, L"1"}})},
                           {WString(L"LOCALIZED_TEST_2"), Entry({{9, L"2"}})}};
    // Each call builds a new table from the map and registers its ids; the two results are
    // distinct objects.
    RCPtr<LStringTable> first = LStringTable::SetLocalizedText(entries);
    RCPtr<LStringTable> second = LStringTable::SetLocalizedText(entries);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_GE(RegisteredAt(L"LOCALIZED_TEST_1"), 0);
    EXPECT_GE(RegisteredAt(L"LOCALIZED_TEST_2"), 0);

    // RCPtr copies share one table, so a change through one is seen through the other.
    RCPtr<LStringTable> shared = first;
    shared->mLanguage = 7;
    EXPECT_EQ(first->mLanguage, 7u);
}

TEST(LStringTable, ListingsAreInOrdinalOrderWithChosenTexts)
{
    StringEntryMap entries{{WString(L"B"), Entry({{9, L"b"}})},
                           {WString(L"a"), Entry({{9, L"lower a"}, {7, L"a7"}})},
                           {WString(L"A"), Entry({{9, L"upper a"}})}};
    LStringTable table(entries);
    // Language 7 selects "a7" for id a, while A and B fall back to English.
    table.mLanguage = 7;
    Array<Pair<WString, WString>> pairs;
    // A stale pair checks that GetAllEntries empties the output before filling it.
    pairs.Append({WString(L"stale"), WString()});
    EXPECT_EQ(table.GetAllEntries(pairs), 0);
    // Ordinal order compares code units, so both uppercase ids come before lowercase "a".
    EXPECT_EQ(Ids(pairs), (std::vector<std::wstring>{L"A", L"B", L"a"}));
    EXPECT_EQ(pairs.GetAt(2)->second, L"a7");
    EXPECT_EQ(pairs.GetAt(0)->second, L"upper a");
}

TEST(LStringTable, FindKeysWithPrefixMatchesExactLeadingUnits)
{
    StringEntryMap entries;
    for (const wchar_t* id : {L"LABEL.LOOK.", L"LABEL.LOOK.RED", L"LABEL.LOOK.BLUE", L"label.look.green",
                              L"LABEL.LOO", L"LABEL.LOOKS", L"OTHER"})
        entries[WString(id)] = Entry({{9, id}});
    LStringTable table(entries);
    Array<Pair<WString, WString>> pairs;
    EXPECT_EQ(table.FindKeysWithPrefix(WString(L"LABEL.LOOK."), pairs), 0);
    // Only ids whose leading units equal the prefix exactly match: the prefix itself does,
    // "LABEL.LOO" is too short, "LABEL.LOOKS" differs at the final dot, and the lowercase id
    // differs in case.
    EXPECT_EQ(Ids(pairs), (std::vector<std::wstring>{L"LABEL.LOOK.", L"LABEL.LOOK.BLUE", L"LABEL.LOOK.RED"}));
    // The text paired with each id is its English text, which Entry set to the id itself.
    EXPECT_EQ(pairs.GetAt(1)->second, L"LABEL.LOOK.BLUE");

    EXPECT_EQ(table.FindKeysWithPrefix(WString(), pairs), 0);
    // An empty prefix matches every id.
    EXPECT_EQ(pairs.GetCount(), entries.size());

    EXPECT_EQ(table.FindKeysWithPrefix(WString(L"Z"), pairs), 0);
    // A prefix that matches nothing still clears the earlier result.
    EXPECT_EQ(pairs.GetCount(), 0u);
}
} // namespace

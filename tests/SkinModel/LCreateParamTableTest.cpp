// Create-parameter tables: values kept exactly as given whatever their type, the answers of
// SetParam and RemoveParam (new, replaced, refused), the type names, equality walked entry by
// entry, and the process-wide name list (sorted, unique, never shrinking).
#include "SkinModel/LCreateParamTable.h"
#include "SkinTesting.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
using NV::LCreateParamTable;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;
using ParamMap = LCreateParamTable::ParamMap;

using SkinTesting::Utf8;
using SkinTesting::Wide;

// Snapshot of the process-wide name list in its stored order; comparing two snapshots shows
// whether the list changed.
std::vector<std::string> ParamNames()
{
    std::vector<std::string> names;
    const auto& list = LCreateParamTable::GetParamNames();
    for (std::uint32_t i = 0; i < list.GetCount(); ++i)
        names.push_back(Utf8(*list.GetAt(i)));
    return names;
}

bool HasName(const std::string& name)
{
    // A result of zero or more means the name was found.
    return LCreateParamTable::GetParamNames().Find(Wide(name), true) >= 0;
}

// Answers the stored type name, or "<absent>" when the identifier is not in the table.
std::string TypeOf(const LCreateParamTable& table, const std::string& identifier)
{
    const auto found = table.GetParams().find(Wide(identifier));
    return found == table.GetParams().end() ? "<absent>" : Utf8(found->second.type);
}

TEST(LCreateParamTableTest, SetParamAddsThenReplaces)
{
    auto table = LCreateParamTable::Create();
    // SetParam answers 0 for a new entry and 1 for a replaced one. The replacement also swaps the
    // type, so "Real" is stored.
    EXPECT_EQ(table->SetParam(L"INITIAL_VALUE", L"3", LCreateParamTable::kInteger), 0);
    EXPECT_EQ(table->SetParam(L"INITIAL_VALUE", L"0.25", LCreateParamTable::kReal), 1);
    ASSERT_EQ(table->GetCount(), 1u);
    String value(L"untouched");
    EXPECT_TRUE(table->GetValueText(L"INITIAL_VALUE", value));
    EXPECT_EQ(value, "0.25");
    EXPECT_EQ(TypeOf(*table, "INITIAL_VALUE"), "Real");

    // Identifiers are told apart by case, and a lookup of a missing one leaves the output alone.
    EXPECT_EQ(table->SetParam(L"initial_value", L"x", LCreateParamTable::kString), 0);
    EXPECT_EQ(table->GetCount(), 2u);
    value = L"untouched";
    EXPECT_FALSE(table->GetValueText(L"Initial_Value", value));
    EXPECT_EQ(value, "untouched");
}

TEST(LCreateParamTableTest, ValuesAreKeptExactlyWhateverTheType)
{
    // value text, type code, stored type name
    const std::tuple<std::string, std::int32_t, std::string> cases[] = {
        {"  TRUE \t", LCreateParamTable::kBoolean, "Boolean"},
        {"not a number", LCreateParamTable::kInteger, "Integer"},
        {"1e999", LCreateParamTable::kReal, "Real"},
        {"", LCreateParamTable::kString, "String"},
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac", 7, ""},
        {"-1", -1, ""},
    };
    auto table = LCreateParamTable::Create();
    int n = 0;
    for (const auto& [text, code, typeName] : cases)
    {
        // Each case gets a fresh identifier, so every SetParam adds a new entry and answers 0.
        const std::string id = "ValuesKept" + std::to_string(n++);
        SCOPED_TRACE(id);
        ASSERT_EQ(table->SetParam(Wide(id), Wide(text), code), 0);
        String value;
        ASSERT_TRUE(table->GetValueText(Wide(id), value));
        EXPECT_EQ(value, text);
        EXPECT_EQ(TypeOf(*table, id), typeName);
    }
}

TEST(LCreateParamTableTest, RemoveParamHandsBackValueAndCode)
{
    auto table = LCreateParamTable::Create();
    // type code set, type code the caller held, type code the caller holds afterwards
    const std::tuple<std::int32_t, std::int32_t, std::int32_t> cases[] = {
        {LCreateParamTable::kBoolean, 9, LCreateParamTable::kBoolean},
        {LCreateParamTable::kInteger, 9, LCreateParamTable::kInteger},
        {LCreateParamTable::kReal, 9, LCreateParamTable::kReal},
        {LCreateParamTable::kString, 9, LCreateParamTable::kString},
        // An entry stored without a type name leaves the caller's code as it was.
        {7, 42, 42},
    };
    for (const auto& [setCode, heldCode, expectedCode] : cases)
    {
        SCOPED_TRACE(setCode);
        ASSERT_EQ(table->SetParam(L"RemoveMe", L"v", setCode), 0);
        String value(L"old");
        std::int32_t code = heldCode;
        // RemoveParam hands back the value and turns the stored type name back into a code, then
        // drops the entry.
        EXPECT_EQ(table->RemoveParam(L"RemoveMe", value, code), S_OK);
        EXPECT_EQ(value, "v");
        EXPECT_EQ(code, expectedCode);
        EXPECT_EQ(table->GetCount(), 0u);
    }
}

TEST(LCreateParamTableTest, RefusedRequestsChangeNothing)
{
    auto table = LCreateParamTable::Create();
    ASSERT_EQ(table->SetParam(L"KEEP", L"1", LCreateParamTable::kInteger), 0);
    const auto before = ParamNames();

    EXPECT_EQ(table->SetParam(L"", L"v", LCreateParamTable::kString), E_INVALIDARG);
    // "keep" differs from "KEEP" by case and so counts as missing, like "MISSING". Each refusal
    // leaves both outputs alone.
    for (const wchar_t* identifier : {L"", L"keep", L"MISSING"})
    {
        String value(L"out");
        std::int32_t code = 5;
        EXPECT_EQ(table->RemoveParam(identifier, value, code), E_INVALIDARG);
        EXPECT_EQ(value, "out");
        EXPECT_EQ(code, 5);
    }
    EXPECT_EQ(table->GetCount(), 1u);
    EXPECT_EQ(TypeOf(*table, "KEEP"), "Integer");
    // Refused requests add no name to the process-wide list.
    EXPECT_EQ(ParamNames(), before);
}

TEST(LCreateParamTableTest, TypeNamesConvertBothWays)
{
    // Codes 0 to 3 survive the round trip through their names.
    for (std::int32_t code = 0; code <= 3; ++code)
    {
        String name;
        ASSERT_EQ(LCreateParamTable::TypeToString(code, name), S_OK);
        std::int32_t back = -7;
        EXPECT_EQ(LCreateParamTable::TypeFromString(name, back), S_OK);
        EXPECT_EQ(back, code);
    }
    // Any other code fails with E_FAIL and leaves the caller's name text alone.
    for (const std::int32_t code : {-1, 4, 7, INT32_MIN, INT32_MAX})
    {
        String name(L"kept");
        EXPECT_EQ(LCreateParamTable::TypeToString(code, name), E_FAIL) << code;
        EXPECT_EQ(name, "kept");
    }
    // Names must match exactly: other case, abbreviations, stray spaces and the empty string are
    // all refused, and the code keeps its old value.
    for (const wchar_t* name : {L"boolean", L"BOOLEAN", L"bool", L"Boolean ", L" Real", L"", L"Str"})
    {
        std::int32_t code = 11;
        EXPECT_EQ(LCreateParamTable::TypeFromString(name, code), E_INVALIDARG) << name;
        EXPECT_EQ(code, 11);
    }
}

TEST(LCreateParamTableTest, EqualityWalksEveryEntry)
{
    // Builds a table from identifier, value and type-name triples through the map constructor.
    const auto make = [](const std::vector<std::tuple<std::string, std::string, std::string>>& entries)
    {
        ParamMap map;
        for (const auto& [id, value, type] : entries)
            map[Wide(id)] = {Wide(value), Wide(type)};
        return LCreateParamTable::Create(map);
    };
    const auto base = make({{"A", "1", "Integer"}, {"B", "true", "Boolean"}});
    // The order entries were added in does not matter.
    EXPECT_TRUE(base->Equals(make({{"B", "true", "Boolean"}, {"A", "1", "Integer"}})));
    EXPECT_TRUE(LCreateParamTable::Create()->Equals(LCreateParamTable::Create()));
    // A null table never equals a real one.
    EXPECT_FALSE(base->Equals(NV::ConstRCPtr<LCreateParamTable>()));

    // Each differs from base in one respect. The first three change the case of a type name, a
    // value and an identifier; the others drop an entry, add one, or are empty.
    const RCPtr<LCreateParamTable> different[] = {
        make({{"A", "1", "Integer"}, {"B", "true", "boolean"}}),
        make({{"A", "1", "Integer"}, {"B", "True", "Boolean"}}),
        make({{"A", "1", "Integer"}, {"b", "true", "Boolean"}}),
        make({{"A", "1", "Integer"}}),
        make({{"A", "1", "Integer"}, {"B", "true", "Boolean"}, {"C", "", "String"}}),
        LCreateParamTable::Create(),
    };
    // Checked both ways, so a one-sided walk would be caught.
    for (const auto& other : different)
    {
        EXPECT_FALSE(base->Equals(other));
        EXPECT_FALSE(other->Equals(base));
    }
}

TEST(LCreateParamTableTest, CreateCopiesTheMapInOrdinalOrder)
{
    ParamMap map;
    for (const wchar_t* id : {L"b", L"B", L"aa", L"a", L"\u00e9", L"Z"})
        map[id] = {L"v", L"String"};
    // An empty identifier could never be read or removed: the table leaves it out.
    map[String()] = {L"hidden", L"String"};
    auto table = LCreateParamTable::Create(map);

    std::vector<std::string> order;
    for (const auto& entry : table->GetParams())
        order.push_back(Utf8(entry.first));
    // Ordinal order puts every upper-case ASCII letter before lower case, and U+00E9 after all
    // ASCII. The empty identifier is missing.
    EXPECT_EQ(order, (std::vector<std::string>{"B", "Z", "a", "aa", "b", "\xc3\xa9"}));

    // The table owns its copy: editing it leaves the source map and a sibling table alone.
    auto sibling = LCreateParamTable::Create(map);
    EXPECT_EQ(table->SetParam(L"a", L"changed", LCreateParamTable::kString), 1);
    EXPECT_EQ(map[L"a"].value, "v");
    String value;
    ASSERT_TRUE(sibling->GetValueText(L"a", value));
    EXPECT_EQ(value, "v");
    // Create handed back a table that nothing else holds a reference to.
    EXPECT_EQ(table->GetRefCount(), 1);
}

TEST(LCreateParamTableTest, NameListGrowsSortedAndUnique)
{
    const std::size_t before = ParamNames().size();
    LCreateParamTable::Create();
    LCreateParamTable::Create(ParamMap{{String(), {L"x", L"String"}}});
    // Neither an empty map nor a map holding only an empty identifier adds a name.
    EXPECT_EQ(ParamNames().size(), before) << "an empty map and an empty identifier add no name";

    ParamMap map{{L"NameList.Created", {L"1", L"Integer"}}};
    auto table = LCreateParamTable::Create(map);
    EXPECT_TRUE(HasName("NameList.Created"));

    // Random identifiers, many repeated, through both ways in.
    std::mt19937 random(7);
    std::vector<std::string> added;
    for (int i = 0; i < 300; ++i)
    {
        std::string id = "NameList.";
        // One to three characters from a six-character alphabet, so many of the 300 identifiers
        // repeat. Odd steps go through SetParam and even steps through Create.
        for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n)
            id += "aAbB_z"[random() % 6];
        added.push_back(id);
        if (i % 2)
            table->SetParam(Wide(id), L"v", LCreateParamTable::kString);
        else
            LCreateParamTable::Create(ParamMap{{Wide(id), {L"v", L"String"}}});
    }
    const auto names = ParamNames();
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_TRUE(Wide(names[i - 1]) < Wide(names[i])) << names[i - 1] << " / " << names[i];
    for (const auto& id : added)
        EXPECT_TRUE(HasName(id)) << id;

    // Removing a parameter keeps its name on offer; adding it again does not list it twice.
    const std::size_t count = names.size();
    String value;
    std::int32_t code = 0;
    ASSERT_EQ(table->RemoveParam(L"NameList.Created", value, code), S_OK);
    EXPECT_TRUE(HasName("NameList.Created"));
    EXPECT_EQ(table->SetParam(L"NameList.Created", L"2", LCreateParamTable::kInteger), 0);
    EXPECT_EQ(ParamNames().size(), count);
}
} // namespace

// JSON value conversions: colour texts of every length (and the scans a C library "%lx" would get
// wrong), the integer, real and boolean rules at their edges, member getters that store nothing
// on failure, pairs, keyword sets with their exact messages, texts both ways, and descriptor
// lists turned into the model's arrays.
#include "SkinStorage/JsonValueConversions.h"
#include "tests/SkinModel/SkinTesting.h"
#include "tests/support/StringPrinting.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using NV::LColor;
using SkinTesting::Utf8;

// Runs f, which must raise the library's exception E with that id and message text.
template <class E>
void ExpectJsonError(const std::function<void()>& f, int id, const std::string& message)
{
    // An exception of any type other than E is not caught here; it leaves the test body, and gtest
    // reports it as a failure.
    try
    {
        f();
        // This line is reached only when f returns normally.
        ADD_FAILURE() << "no exception; expected " << id << " " << message;
    }
    catch (const E& e)
    {
        EXPECT_EQ(e.id, id) << e.what();
        // An empty message checks only the id, so callers pass "" where the library's wording is
        // not pinned down.
        if (!message.empty())
        {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

void ExpectTypeError(const std::function<void()>& f, int id, const std::string& text = {})
{
    // An empty text stays empty so that only the id is checked. Otherwise the library's full
    // what() text is built: id 302 with "type must be string, but is number" becomes
    // "[json.exception.type_error.302] type must be string, but is number".
    ExpectJsonError<json::type_error>(
        f, id, text.empty() ? text : "[json.exception.type_error." + std::to_string(id) + "] " + text);
}

// Each byte value from 0 to 255 is multiplied by LColor::kByteToChannel as a float. The exact
// EXPECT_EQ on colours holds only if the converter yields the same products.
LColor Rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    const float k = LColor::kByteToChannel;
    return LColor{static_cast<float>(r) * k, static_cast<float>(g) * k, static_cast<float>(b) * k,
                  static_cast<float>(a) * k};
}

TEST(JsonValueConversionsTest, ColourTexts)
{
    struct Case
    {
        const char* text;
        LColor expected;
        int errorId; // 0: converts
        const char* message;
    };
    // The digit count picks the layout: eight digits are RRGGBBAA, six are RRGGBB with alpha 0,
    // and two are alpha only. In "#12ZZ5678" the scan reads 0x12, and the text's length of eight
    // puts that value in the last byte, so alpha is 0x12 and the rest are 0. "#GG000000" reads
    // nothing and gives all zeros.
    const Case cases[] = {
        {"#FF000080", Rgba(255, 0, 0, 128), 0, ""},
        {"#ff000080", Rgba(255, 0, 0, 128), 0, ""},
        {"#2B2A2AFF", Rgba(0x2B, 0x2A, 0x2A, 255), 0, ""},
        // Six digits carry no alpha and give a transparent colour.
        {"#FF0000", Rgba(255, 0, 0, 0), 0, ""},
        {"#80", Rgba(0, 0, 0, 128), 0, ""},
        // The scan stops at the first non-digit; what it read is taken by the text's length.
        {"#GG000000", Rgba(0, 0, 0, 0), 0, ""},
        {"#12ZZ5678", Rgba(0, 0, 0, 0x12), 0, ""},
        // A sign or "0x" is not a digit either (a "%lx" scan would read 0xFF... and 0x123456).
        {"#-1", Rgba(0, 0, 0, 0), 0, ""},
        {"#0x123456", Rgba(0, 0, 0, 0), 0, ""},
        {"# 1", Rgba(0, 0, 0, 0), 0, ""},
        {"FF000080", {}, 1000, "color must start with '#'"},
        {"", {}, 1000, "color must start with '#'"},
        {"#FF00008", {}, 399, "unexpected color length"},
        {"#", {}, 399, "unexpected color length"},
        {"#FF000080FF", {}, 399, "unexpected color length"},
    };
    // No case produces this colour, so a failing conversion that writes anything to the output is
    // detected.
    const LColor untouched{0.25f, 0.5f, 0.75f, 1.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The colour is reset for every case, so one case cannot hide what another stored.
        LColor colour = untouched;
        if (c.errorId == 0)
        {
            NV::JsonParseColor(json(c.text), colour);
            EXPECT_EQ(colour, c.expected);
        }
        else
        {
            ExpectTypeError([&] { NV::JsonParseColor(json(c.text), colour); }, c.errorId, c.message);
            EXPECT_EQ(colour, untouched) << "nothing stored on failure";
        }
    }
    LColor colour;
    // A number is refused with type error 302 before any colour-text rule applies, even one whose
    // hex digits would spell a colour.
    ExpectTypeError([&] { NV::JsonParseColor(json(0xFF0000), colour); }, 302,
                    "type must be string, but is number");
}

TEST(JsonValueConversionsTest, IntegerRealAndBooleanRules)
{
    // kMin and kMax are the saturated results that out-of-range reals must give.
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        const char* document;
        bool intOk;
        std::int32_t asInt;
        bool realOk;
        float asReal;
    };
    // Reals truncate toward zero: 2.9 gives 2 and -2.9 gives -2. Booleans count as 1 and 0. For
    // the 32-bit cases, 4294967297 is 2^32+1, so its low bits give 1; -4294967295 is -(2^32-1),
    // whose low 32 bits are also 1.
    const Case cases[] = {
        {"2.9", true, 2, true, 2.9f},
        {"-2.9", true, -2, true, -2.9f},
        {"3", true, 3, true, 3.0f},
        {"true", true, 1, true, 1.0f},
        {"false", true, 0, true, 0.0f},
        // Integers keep their low 32 bits.
        {"4294967297", true, 1, true, 4294967297.0f},
        {"-4294967295", true, 1, true, -4294967295.0f},
        // Reals beyond the range saturate instead of converting without a defined result.
        {"1e12", true, kMax, true, 1e12f},
        {"-1e12", true, kMin, true, -1e12f},
        {"1e300", true, kMax, true, FLT_MAX},
        {"-1e300", true, kMin, true, -FLT_MAX},
        {"\"5\"", false, 0, false, 0},
        {"null", false, 0, false, 0},
        {"[1]", false, 0, false, 0},
        {"{}", false, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.document);
        // Parsing yields an unsigned, signed or floating number, a boolean, or another kind, so
        // each numeric kind reaches the converters.
        const json value = json::parse(c.document);
        if (c.intOk)
            EXPECT_EQ(NV::JsonToInt(value), c.asInt);
        else
            ExpectTypeError([&] { NV::JsonToInt(value); }, 302,
                            std::string("type must be number, but is ") + value.type_name());
        if (c.realOk)
            EXPECT_EQ(NV::JsonToFloat(value), c.asReal);
        else
            ExpectTypeError([&] { NV::JsonToFloat(value); }, 302);
        // Unlike the integer and real converters, JsonToBool accepts only a boolean, so "3" and
        // "2.9" raise 302 here.
        if (value.is_boolean())
            EXPECT_EQ(NV::JsonToBool(value), value.get<bool>());
        else
            ExpectTypeError([&] { NV::JsonToBool(value); }, 302,
                            std::string("type must be boolean, but is ") + value.type_name());
    }
}

TEST(JsonValueConversionsTest, MemberGettersStoreOnlyWhatConverted)
{
    // "Grüße" checks the conversion of UTF-8 to the wide text type. "wrap" is the text-overflow
    // keyword that maps to 2.
    const json object = json::parse(R"({"n": 7, "r": 0.5, "b": true, "s": "Grüße", "o": "wrap",
                                         "null": null, "text": "x"})");
    // Each output starts at a sentinel that differs from what the successful reads store, so a
    // write is visible.
    std::int32_t n = -5;
    float r = -5;
    bool b = false;
    NV::StringT<wchar_t, char> s = L"old";
    std::int32_t overflow = -1;
    EXPECT_TRUE(NV::JsonGetInt(object, "n", n));
    EXPECT_TRUE(NV::JsonGetFloat(object, "r", r));
    EXPECT_TRUE(NV::JsonGetBool(object, "b", b));
    EXPECT_TRUE(NV::JsonGetString(object, "s", s));
    EXPECT_TRUE(NV::JsonGetTextOverflow(object, "o", overflow));
    EXPECT_EQ(n, 7);
    EXPECT_EQ(r, 0.5f);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "Grüße");
    EXPECT_EQ(overflow, 2);
    EXPECT_EQ(NV::JsonGetOptionalInt(object, "n"), 7);
    EXPECT_EQ(NV::JsonGetOptionalString(object, "s").value(), "Grüße");

    // Absent members, and any member of a value that is not an object, leave the output alone.
    for (const json& holder : {object, json::parse("[1, 2]"), json(nullptr), json("n")})
    {
        // A missing key, or a holder that is not an object, returns false or an empty optional
        // rather than raising.
        EXPECT_FALSE(NV::JsonGetInt(holder, "missing", n));
        EXPECT_FALSE(NV::JsonGetString(holder, "missing", s));
        EXPECT_FALSE(NV::JsonGetOptionalInt(holder, "missing").has_value());
        EXPECT_FALSE(NV::JsonGetOptionalString(holder, "missing").has_value());
    }
    // An array that holds the value does not count as having the member, so n keeps the 7 stored
    // earlier.
    EXPECT_FALSE(NV::JsonGetInt(json::parse("[7]"), "n", n));
    EXPECT_EQ(n, 7);

    // A present null, or a present value of the wrong kind, raises before anything is stored.
    ExpectTypeError([&] { NV::JsonGetInt(object, "null", n); }, 302);
    // "n" holds a number, which is not a boolean, so the getter raises 302.
    ExpectTypeError([&] { NV::JsonGetBool(object, "n", b); }, 302);
    ExpectTypeError([&] { NV::JsonGetString(object, "null", s); }, 302);
    // "x" is a string but not an overflow keyword, so it raises the keyword error 1000 rather than
    // a type error.
    ExpectTypeError([&] { NV::JsonGetTextOverflow(object, "text", overflow); }, 1000);
    // A present member of the wrong kind raises rather than giving an empty optional.
    ExpectTypeError([&] { NV::JsonGetOptionalInt(object, "s"); }, 302);
    // Every output still holds what the successful reads stored, so the failed calls wrote
    // nothing.
    EXPECT_EQ(n, 7);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "Grüße");
    EXPECT_EQ(overflow, 2);
}

TEST(JsonValueConversionsTest, PairsTakeTheFirstTwoElements)
{
    // Elements after the second are ignored.
    EXPECT_EQ(NV::JsonReadFloatPair(json::parse("[0.5, 1.0, 7.0]")), std::make_pair(0.5f, 1.0f));
    // The integer pair truncates 1.9 to 1, following the JsonToInt rule.
    EXPECT_EQ(NV::JsonReadIntPair(json::parse("[1.9, -3, 7]")), std::make_pair(1, -3));
    // An array that is too short raises the library's out_of_range 401; only the id is checked.
    ExpectJsonError<json::out_of_range>([] { NV::JsonReadFloatPair(json::parse("[0.5]")); }, 401, "");
    ExpectJsonError<json::out_of_range>([] { NV::JsonReadIntPair(json::parse("[]")); }, 401, "");
    // An object with keys "0" and "1" is not accepted as a pair.
    ExpectTypeError([] { NV::JsonReadFloatPair(json::parse("{\"0\": 1, \"1\": 2}")); }, 302,
                    "type must be array, but is object");
    // An element that is a string raises 302, as JsonToInt does.
    ExpectTypeError([] { NV::JsonReadIntPair(json::parse("[1, \"2\"]")); }, 302);
}

TEST(JsonValueConversionsTest, KeywordsComparedExactly)
{
    using Reader = std::int32_t (*)(const json&);
    struct Case
    {
        Reader reader;
        const char* text;
        std::int32_t code; // -1: fails with message
        const char* message;
    };
    // Codes do not follow the table order: text overflow maps wrap to 2 and expand to 1, and
    // component storage maps internal to 1. Some failure messages repeat the text, and some do
    // not.
    const Case cases[] = {
        {NV::JsonReadColorizerType, "solid", 0, ""},
        {NV::JsonReadColorizerType, "linearGradient", 1, ""},
        {NV::JsonReadColorizerType, "radialGradient", 2, ""},
        {NV::JsonReadColorizerType, "Solid", -1, "unexpected color type: Solid"},
        {NV::JsonReadResizeType, "stretch", 0, ""},
        {NV::JsonReadResizeType, "tile", 1, ""},
        {NV::JsonReadResizeType, "center", 2, ""},
        {NV::JsonReadResizeType, "Tile", -1, "unexpected resize type: Tile"},
        {NV::JsonReadTextOverflowType, "clip", 0, ""},
        {NV::JsonReadTextOverflowType, "wrap", 2, ""},
        {NV::JsonReadTextOverflowType, "expand", 1, ""},
        {NV::JsonReadTextOverflowType, "Clip", -1, "unexpected text overflow type value"},
        {NV::JsonReadComponentStorageType, "internal", 1, ""},
        {NV::JsonReadComponentStorageType, "external", 0, ""},
        {NV::JsonReadComponentStorageType, "Internal", -1, "unexpected component storage type: Internal"},
        {NV::JsonReadCreateParamType, "bool", 0, ""},
        {NV::JsonReadCreateParamType, "integer", 1, ""},
        {NV::JsonReadCreateParamType, "real", 2, ""},
        {NV::JsonReadCreateParamType, "string", 3, ""},
        {NV::JsonReadCreateParamType, "Boolean", -1, "unexpected create param type value"},
        {NV::JsonReadResizeType, "", -1, "unexpected resize type: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        if (c.code >= 0)
            EXPECT_EQ(c.reader(json(c.text)), c.code);
        else
            ExpectTypeError([&] { c.reader(json(c.text)); }, 1000, c.message);
    }
    // A value that is not a string raises 302 before any keyword is compared.
    ExpectTypeError([] { NV::JsonReadResizeType(json(1)); }, 302, "type must be string, but is number");
}

TEST(JsonValueConversionsTest, TextsBothWays)
{
    // The text needs UTF-8 sequences of two, three and four bytes (ü, € and U+1F600), as the
    // expected bytes show.
    const NV::StringT<wchar_t, char> text = L"Grüße \u20AC \U0001F600";
    const json written = NV::JsonFromString(text);
    ASSERT_TRUE(written.is_string());
    EXPECT_EQ(written.get<std::string>(), "Grüße \xE2\x82\xAC \xF0\x9F\x98\x80");
    // The value goes through dump and parse, so the wide text survives a full round trip through
    // JSON text.
    EXPECT_EQ(NV::JsonGetWString(json::parse(written.dump())), text);
    EXPECT_TRUE(NV::JsonGetWString(json("")).IsEmpty());
    EXPECT_TRUE(NV::JsonFromString(NV::StringT<wchar_t, char>()).get<std::string>().empty());
    // A string the parser never produces (built in code) is refused rather than cut short.
    ExpectTypeError([] { NV::JsonGetWString(json(std::string("ok\xFF"))); }, 1000);

    // "first" is already present, so the reader must append: two more give a count of 3, with "b"
    // at index 2.
    NV::StringArrayT<wchar_t, char> strings;
    strings.Append(L"first");
    NV::JsonReadStringArray(json::parse(R"(["a", "b"])"), strings);
    ASSERT_EQ(strings.GetCount(), 3u);
    EXPECT_EQ(*strings.GetAt(2), "b");
    // The non-string element is found before anything is appended, so "c" is not added either.
    ExpectTypeError([&] { NV::JsonReadStringArray(json::parse(R"(["c", 1])"), strings); }, 302);
    EXPECT_EQ(strings.GetCount(), 3u) << "nothing appended from a failing array";
    // A value that is not an array raises 1000 "array expected" rather than a library type error.
    ExpectTypeError([&] { NV::JsonReadStringArray(json("c"), strings); }, 1000, "array expected");
}

class JsonDescriptorListTest : public SkinTesting::SkinFixture
{
};

TEST_F(JsonDescriptorListTest, ArrayHoldsTheSameDescriptorsInOrder)
{
    // An empty list gives an empty array.
    EXPECT_EQ(NV::ToControlDescriptorArray({}).GetCount(), 0u);

    std::vector<NV::RCPtr<NV::LControlDescriptor>> list;
    for (const wchar_t* name : {L"second", L"first", L"third"})
        list.push_back(NV::LControlDescriptor::Create(L"Framework.Button", name, L"Owner", L"default"));
    // The baseline reference count is taken before any array holds the descriptors.
    const std::int32_t before = list[0]->GetRefCount();
    {
        // The inner scope destroys the array before the counts are checked again.
        const NV::RCPtrArray<NV::LControlDescriptor, 1, 0> array = NV::ToControlDescriptorArray(list);
        ASSERT_EQ(array.GetCount(), 3u);
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(array.GetAt(i)->Get(), list[i].Get()) << "the same object, not a copy";
            EXPECT_EQ(list[i]->GetRefCount(), before + 1) << "the array holds its own reference";
        }
    }
    // Once the array is gone, each count is back at the baseline, so the array released every
    // reference it took.
    for (const NV::RCPtr<NV::LControlDescriptor>& descriptor : list)
        EXPECT_EQ(descriptor->GetRefCount(), before);
}
} // namespace

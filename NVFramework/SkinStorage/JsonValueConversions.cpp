/*
 * Converts values of a parsed nlohmann JSON document into framework values, and framework text
 * back into JSON, under one set of rules. The anonymous helpers supply the library-style
 * wrong-kind error, string access, keyword lookup, hex scanning and member lookup. The public
 * converters are built on those helpers, and each member getter pairs FindMember with one
 * converter. A converter computes its whole result before anything is written to an output
 * argument, so a raise leaves the caller's values as they were.
 */
#include "SkinStorage/JsonValueConversions.h"

#include "SkinModel/LControlDescriptor.h"
#include "SkinStorage/DescriptorKeyNames.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <limits>

namespace NV
{
namespace
{
using json = nlohmann::json;
using String = StringT<wchar_t, char>;

// The library's own text for a value of the wrong kind.
[[noreturn]] void RaiseWrongKind(const char* expected, const json& value)
{
    // Id 302 with the text "type must be X, but is Y" takes the form of the library's own
    // wrong-kind error, and the value is passed as the error's context.
    throw json::type_error::create(
        302, std::string("type must be ") + expected + ", but is " + value.type_name(), &value);
}

const std::string& Text(const json& value)
{
    if (!value.is_string())
        RaiseWrongKind("string", value);
    // Checked first so that a non-string raises the same wrong-kind text as the other converters;
    // the reference points into the document and is valid only while value lives.
    return value.get_ref<const std::string&>();
}

// Pairs a keyword text with the code a reader returns for it.
struct Keyword
{
    const std::string& text;
    std::int32_t code;
};

// The first keyword equal to the value's text, or the set's message with the text appended
// when appendText is set.
template <std::size_t N>
std::int32_t ReadKeyword(const json& value, const Keyword (&keywords)[N], const char* message,
                         bool appendText)
{
    const std::string& text = Text(value);
    // Linear scan, byte-for-byte comparison, first equal text wins; e.g. "wrap" in the overflow
    // table gives 2.
    for (const Keyword& keyword : keywords)
        if (text == keyword.text)
            return keyword.code;
    // With appendText the text read follows the message, e.g. "unexpected resize type: fill";
    // JsonRaiseTypeError never returns, so no return follows it.
    JsonRaiseTypeError(kJsonReaderErrorId, appendText ? message + text : std::string(message));
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::uint32_t HexDigitValue(char c)
{
    // Called only with a hex digit: OR-ing 0x20 turns 'A'..'F' into 'a'..'f', so both cases give
    // 10..15, e.g. 'C' gives 12.
    if (c <= '9')
        return static_cast<std::uint32_t>(c - '0');
    return static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
}

// Up to eight hexadecimal digits from the start of text; 0 when none. Only digits count: a
// sign, a blank or "0x" ends the number like any other character.
std::uint32_t ScanHex32(const std::string& text, std::size_t start)
{
    std::uint32_t v = 0;
    // Eight digits fill the 32 bits; each digit shifts the earlier ones up by four, e.g. "FF8000"
    // gives 0xFF8000. A ninth digit is never read.
    for (std::size_t i = start; i < text.size() && i < start + 8 && IsHexDigit(text[i]); ++i)
        v = v << 4 | HexDigitValue(text[i]);
    return v;
}

float Channel(std::uint32_t byte)
{
    // Only the low byte counts, so callers shift the wanted channel down to it first.
    return static_cast<float>(byte & 0xFF) * LColor::kByteToChannel;
}

const json* FindMember(const json& object, const std::string& key)
{
    // A non-object answers "absent" instead of raising, which the member getters rely on.
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
} // namespace

void JsonRaiseTypeError(int id, const std::string& message)
{
    // A null context: this error carries no document value, unlike RaiseWrongKind's.
    throw json::type_error::create(id, message, nullptr);
}

std::int32_t JsonToInt(const json& value)
{
    switch (value.type())
    {
    case json::value_t::number_integer:
        // Casting through uint32 keeps the low 32 bits, e.g. 4294967297 gives 1, and -1 stays -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.get<std::int64_t>()));
    case json::value_t::number_unsigned:
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.get<std::uint64_t>()));
    case json::value_t::number_float:
    {
        // Truncation runs before the range checks: -2.7 gives -2, 3e9 saturates to 2147483647, and
        // infinities saturate the same way.
        const double real = std::trunc(value.get<double>());
        // NaN compares false with both ends, so it is answered here before it could reach the
        // cast.
        if (std::isnan(real))
            return 0;
        if (real <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
            return std::numeric_limits<std::int32_t>::min();
        if (real >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
            return std::numeric_limits<std::int32_t>::max();
        return static_cast<std::int32_t>(real);
    }
    case json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    default:
        RaiseWrongKind("number", value);
    }
}

float JsonToFloat(const json& value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1.0f : 0.0f;
    if (!value.is_number())
        RaiseWrongKind("number", value);
    const double real = value.get<double>();
    // Keeps the double-to-float cast inside the float range, e.g. 1e300 gives FLT_MAX.
    if (real > FLT_MAX)
        return FLT_MAX;
    if (real < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(real);
}

bool JsonToBool(const json& value)
{
    if (!value.is_boolean())
        RaiseWrongKind("boolean", value);
    return value.get<bool>();
}

String JsonGetWString(const json& value)
{
    const std::string& text = Text(value);
    String wide;
    // FAILED tests the returned status; a failure becomes the reader error, so no partially
    // converted text is returned.
    if (FAILED(String::AssignUtf8(wide, text.data(), static_cast<std::int32_t>(text.size()))))
        JsonRaiseTypeError(kJsonReaderErrorId, "invalid UTF-8 text");
    return wide;
}

void JsonParseColor(const json& value, LColor& colour)
{
    const std::string& text = Text(value);
    // The empty case is tested first so that text[0] is never read past the end.
    if (text.empty() || text[0] != '#')
        JsonRaiseTypeError(kJsonReaderErrorId, "color must start with '#'");
    // Scanned once before the length is looked at; each case then reads its channels from
    // different shifts of this value.
    const std::uint32_t v = ScanHex32(text, 1);
    LColor result;
    switch (text.size())
    {
    // The length counts the '#', so 3 means two digits; red, green and blue keep what a default
    // LColor holds.
    case 3:
        result.mAlpha = Channel(v);
        break;
    case 7:
        // Six digits name no alpha: it stays 0, a transparent colour.
        result.mRed = Channel(v >> 16);
        result.mGreen = Channel(v >> 8);
        result.mBlue = Channel(v);
        break;
    case 9:
        // e.g. "#11223344" gives red 0x11, green 0x22, blue 0x33, alpha 0x44.
        result.mRed = Channel(v >> 24);
        result.mGreen = Channel(v >> 16);
        result.mBlue = Channel(v >> 8);
        result.mAlpha = Channel(v);
        break;
    default:
        JsonRaiseTypeError(kJsonColorLengthErrorId, "unexpected color length");
    }
    colour = result;
}

std::pair<float, float> JsonReadFloatPair(const json& value)
{
    if (!value.is_array())
        RaiseWrongKind("array", value);
    // at() raises the library's own out-of-range error when fewer than two elements exist; element
    // 0 is converted first, so its error is the one seen when both are bad.
    const float first = JsonToFloat(value.at(0));
    return {first, JsonToFloat(value.at(1))};
}

std::pair<std::int32_t, std::int32_t> JsonReadIntPair(const json& value)
{
    if (!value.is_array())
        RaiseWrongKind("array", value);
    const std::int32_t first = JsonToInt(value.at(0));
    return {first, JsonToInt(value.at(1))};
}

std::int32_t JsonReadColorizerType(const json& value)
{
    using DescriptorValues::kColorizerTypes;
    static const Keyword keywords[] = {
        {kColorizerTypes[0], 0}, {kColorizerTypes[1], 1}, {kColorizerTypes[2], 2}};
    return ReadKeyword(value, keywords, "unexpected color type: ", true);
}

std::int32_t JsonReadResizeType(const json& value)
{
    using DescriptorValues::kPartResizeModes;
    static const Keyword keywords[] = {
        {kPartResizeModes[0], 0}, {kPartResizeModes[1], 1}, {kPartResizeModes[2], 2}};
    return ReadKeyword(value, keywords, "unexpected resize type: ", true);
}

std::int32_t JsonReadTextOverflowType(const json& value)
{
    using DescriptorValues::kTextOverflows;
    // The texts are indexed by their codes; they are compared clip, wrap, expand.
    static const Keyword keywords[] = {
        {kTextOverflows[0], 0}, {kTextOverflows[2], 2}, {kTextOverflows[1], 1}};
    // No text appended: the message is raised exactly as written.
    return ReadKeyword(value, keywords, "unexpected text overflow type value", false);
}

std::int32_t JsonReadComponentStorageType(const json& value)
{
    // The codes do not follow the listing order: internal is 1, external 0.
    static const Keyword keywords[] = {{DescriptorValues::kStorageInternal, 1},
                                       {DescriptorValues::kStorageExternal, 0}};
    return ReadKeyword(value, keywords, "unexpected component storage type: ", true);
}

std::int32_t JsonReadCreateParamType(const json& value)
{
    static const Keyword keywords[] = {{DescriptorValues::kCreateParamBool, 0},
                                       {DescriptorValues::kCreateParamInteger, 1},
                                       {DescriptorValues::kCreateParamReal, 2},
                                       {DescriptorValues::kCreateParamString, 3}};
    return ReadKeyword(value, keywords, "unexpected create param type value", false);
}

void JsonReadStringArray(const json& value, StringArrayT<wchar_t, char>& strings)
{
    if (!value.is_array())
        JsonRaiseTypeError(kJsonReaderErrorId, "array expected");
    // Converted into a scratch array first, so a bad element raises before anything is appended
    // and strings keeps its earlier contents.
    StringArrayT<wchar_t, char> read;
    for (const json& element : value)
        read.Append(JsonGetWString(element));
    // The new elements go after whatever strings already held.
    for (std::uint32_t i = 0; i < read.GetCount(); ++i)
        strings.Append(*read.GetAt(i));
}

bool JsonGetInt(const json& object, const std::string& key, std::int32_t& value)
{
    const json* member = FindMember(object, key);
    // The conversion runs before the assignment, so a raise leaves value unchanged; every getter
    // below follows this pattern.
    if (member)
        value = JsonToInt(*member);
    return member != nullptr;
}

bool JsonGetFloat(const json& object, const std::string& key, float& value)
{
    const json* member = FindMember(object, key);
    if (member)
        value = JsonToFloat(*member);
    return member != nullptr;
}

bool JsonGetBool(const json& object, const std::string& key, bool& value)
{
    const json* member = FindMember(object, key);
    if (member)
        value = JsonToBool(*member);
    return member != nullptr;
}

bool JsonGetString(const json& object, const std::string& key, String& value)
{
    const json* member = FindMember(object, key);
    if (member)
        value = JsonGetWString(*member);
    return member != nullptr;
}

bool JsonGetTextOverflow(const json& object, const std::string& key, std::int32_t& value)
{
    const json* member = FindMember(object, key);
    if (member)
        value = JsonReadTextOverflowType(*member);
    return member != nullptr;
}

std::optional<std::int32_t> JsonGetOptionalInt(const json& object, const std::string& key)
{
    const json* member = FindMember(object, key);
    if (!member)
        return std::nullopt;
    return JsonToInt(*member);
}

std::optional<String> JsonGetOptionalString(const json& object, const std::string& key)
{
    const json* member = FindMember(object, key);
    if (!member)
        return std::nullopt;
    return JsonGetWString(*member);
}

json JsonFromString(const String& text)
{
    StringT<char, wchar_t> utf8;
    // A length of -1 makes the conversion read the wide text up to its first zero.
    if (FAILED(StringT<char, wchar_t>::AssignWide(utf8, text.GetBuffer(), -1)))
        JsonRaiseTypeError(kJsonReaderErrorId, "invalid UTF-16 text");
    // The converted length is passed, so the std::string takes exactly the converted bytes.
    return json(std::string(utf8.GetBuffer(), static_cast<std::size_t>(utf8.GetLength())));
}

RCPtrArray<LControlDescriptor, 1, 0>
ToControlDescriptorArray(const std::vector<RCPtr<LControlDescriptor>>& descriptors)
{
    // The list's count is passed to the array's constructor before the appends.
    RCPtrArray<LControlDescriptor, 1, 0> array(0, static_cast<std::uint32_t>(descriptors.size()));
    for (const RCPtr<LControlDescriptor>& descriptor : descriptors)
        array.Append(descriptor);
    return array;
}
} // namespace NV

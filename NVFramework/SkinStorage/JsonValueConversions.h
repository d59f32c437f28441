#pragma once
// The one set of rules by which every JSON reader of the skin storage turns a value of a
// parsed document into a framework value: integers, reals, booleans, texts, colour texts,
// pairs of numbers and keyword values, and the member getters built on them. The writers use
// JsonFromString to go back.
//
// Every failure is an exception of the JSON library's family, so that one handler at a load's
// entry point catches the library's own errors and ours alike. Texts of our own are raised as
// the library's type error with kJsonReaderErrorId (kJsonColorLengthErrorId for a colour text
// of the wrong length). Nothing is stored before a conversion has succeeded.
#include "ObjectBase/RCPtr.h"
#include "Utilities/Graphics/LColor.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace NV
{
class LControlDescriptor;

inline constexpr int kJsonReaderErrorId = 1000;
inline constexpr int kJsonColorLengthErrorId = 399;

// Raises the library's type error with that id and message.
[[noreturn]] void JsonRaiseTypeError(int id, const std::string& message);

// The integer rule: an integer gives its low 32 bits, a real is truncated toward zero (and
// saturates at the ends of the 32-bit range, where a plain conversion has no defined result), a
// boolean gives 1 or 0. Anything else raises the library's type error.
std::int32_t JsonToInt(const nlohmann::json& value);
// The real rule: any number, or a boolean as 1 or 0, as the nearest float (a real beyond the
// float range saturates at its largest value).
float JsonToFloat(const nlohmann::json& value);
// The boolean rule: only a JSON boolean.
bool JsonToBool(const nlohmann::json& value);
// The text rule: a JSON string, its UTF-8 decoded strictly.
StringT<wchar_t, char> JsonGetWString(const nlohmann::json& value);

// A colour text: "#" and two hex digits (alpha alone), six (red, green, blue; alpha 0) or eight
// (red, green, blue, alpha). The digits are scanned up to the first character that is not
// one, so "#12ZZ5678" is 0x12 of the eight-digit form. Raises "color must start with '#'" or
// "unexpected color length"; the colour is written only after a successful scan.
void JsonParseColor(const nlohmann::json& value, LColor& colour);

// Elements 0 and 1 of a JSON array of two or more numbers; further elements are ignored.
std::pair<float, float> JsonReadFloatPair(const nlohmann::json& value);
std::pair<std::int32_t, std::int32_t> JsonReadIntPair(const nlohmann::json& value);

// Keyword values, compared byte for byte. An unknown text raises the set's message.
// Colorizer types: "solid" 0, "linearGradient" 1, "radialGradient" 2.
std::int32_t JsonReadColorizerType(const nlohmann::json& value);
// Part resize modes: "stretch" 0, "tile" 1, "center" 2.
std::int32_t JsonReadResizeType(const nlohmann::json& value);
// Text overflow: "clip" 0, "wrap" 2, "expand" 1.
std::int32_t JsonReadTextOverflowType(const nlohmann::json& value);
// Component storage of a child: "internal" 1, "external" 0.
std::int32_t JsonReadComponentStorageType(const nlohmann::json& value);
// Create-parameter types: "bool" 0, "integer" 1, "real" 2, "string" 3.
std::int32_t JsonReadCreateParamType(const nlohmann::json& value);

// Appends every element of a JSON array of strings, in order. A value that is not an array
// raises "array expected".
void JsonReadStringArray(const nlohmann::json& value, StringArrayT<wchar_t, char>& strings);

// Member getters. A value that is not an object has no members. An absent member answers false
// (or an empty optional) and leaves the output alone; a present one is converted by the rule
// above, stored, and answers true. A present null is a value of the wrong kind and raises.
bool JsonGetInt(const nlohmann::json& object, const std::string& key, std::int32_t& value);
bool JsonGetFloat(const nlohmann::json& object, const std::string& key, float& value);
bool JsonGetBool(const nlohmann::json& object, const std::string& key, bool& value);
bool JsonGetString(const nlohmann::json& object, const std::string& key, StringT<wchar_t, char>& value);
bool JsonGetTextOverflow(const nlohmann::json& object, const std::string& key, std::int32_t& value);
std::optional<std::int32_t> JsonGetOptionalInt(const nlohmann::json& object, const std::string& key);
std::optional<StringT<wchar_t, char>> JsonGetOptionalString(const nlohmann::json& object,
                                                            const std::string& key);

// A JSON string of the text's UTF-8 form, up to its first zero. Raises when the text cannot be
// converted, rather than writing a shortened text.
nlohmann::json JsonFromString(const StringT<wchar_t, char>& text);

// The descriptors of the list, in its order, in an array of the model's kind; the array holds
// its own reference to each.
RCPtrArray<LControlDescriptor, 1, 0>
ToControlDescriptorArray(const std::vector<RCPtr<LControlDescriptor>>& descriptors);
} // namespace NV

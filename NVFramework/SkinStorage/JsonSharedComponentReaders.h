#pragma once
// The readers of the skin editor's shared components: one part, non-client list or look per
// file, beside the skin (JsonSkinStorageBackend loads them). A file holds one JSON object, the
// record of its kind as the descriptor writes it with these differences: the object has no
// "name" of its own (the component is named after its file), references name other shared
// components rather than records of a document, and a part's colorizer is written in place as
// an object, not referred to by name.
//
// The readers only turn the parsed file into a record; the storage resolves the references and
// builds the model objects. Every failure is an exception of the JSON library's family
// (JsonValueConversions.h): a missing required member, a value of the wrong kind, or one of the
// readers' own messages.
#include "SkinModel/LDockedPart.h"
#include "SkinModel/LLookTextDescriptor.h"
#include "SkinStorage/JsonSkinReadContext.h"
#include "Utilities/Storage/StringT.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace NV
{
struct JsonSharedPartRecord
{
    StringT<wchar_t, char> name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t resize = 0;
    // Absent: no image. Never empty when present.
    std::optional<StringT<wchar_t, char>> imageFile;
    std::int32_t imageLocX = 0;
    std::int32_t imageLocY = 0;
    std::optional<JsonColorizerRecord> colorizer;
    float alphaModifier = 1.0f;
    std::optional<StringT<wchar_t, char>> maskFile;
    std::int32_t maskLocX = 0;
    std::int32_t maskLocY = 0;
};

// One entry of a non-client list: the shared part it names and where it is docked.
struct JsonDockedPartRecord
{
    StringT<wchar_t, char> name;
    LDockPlacement placement;
};

struct JsonSharedNonClientListRecord
{
    StringT<wchar_t, char> name;
    std::vector<JsonDockedPartRecord> parts;
};

// A look's client part: the shared part it names, docked to all four sides.
struct JsonClientPartRecord
{
    StringT<wchar_t, char> name;
    LDockPlacement placement;
};

// A look's text: its placement and the name of its foreground part.
struct JsonLookTextRecord
{
    LLookTextPlacement placement;
    StringT<wchar_t, char> part;
};

struct JsonSharedLookRecord
{
    StringT<wchar_t, char> name;
    JsonClientPartRecord clientPart;
    std::optional<StringT<wchar_t, char>> nonClientList;
    std::optional<JsonLookTextRecord> text;
};

// The content members of a colorizer ("type", "color", and for a gradient its end colour and
// coordinates), into the record; its name is left alone.
void JsonReadColorizerContent(const nlohmann::json& record, JsonColorizerRecord& colorizer);
// The look text record: the ten placement values and "part", every one required.
JsonLookTextRecord JsonReadLookTextRecord(const nlohmann::json& record);

// The records of the three kinds; the name of each is left empty for the caller to set.
JsonSharedPartRecord JsonReadSharedPart(const nlohmann::json& record);
JsonSharedNonClientListRecord JsonReadSharedNonClientList(const nlohmann::json& record);
// Every entry of "parts", in document order; a value that is not an array raises the library's
// own type error.
std::vector<JsonDockedPartRecord> JsonReadDockedPartList(const nlohmann::json& array);
JsonDockedPartRecord JsonReadDockedPart(const nlohmann::json& record);
// A docked part's placement: its four offsets and its size, each optional.
LDockPlacement JsonReadDockPlacement(const nlohmann::json& record);
JsonSharedLookRecord JsonReadSharedLook(const nlohmann::json& record);
JsonClientPartRecord JsonReadClientPart(const nlohmann::json& record);
// The look's "text" member read as a look text record; empty when the member is absent.
std::optional<JsonLookTextRecord> JsonGetOptionalLookText(const nlohmann::json& record);
} // namespace NV

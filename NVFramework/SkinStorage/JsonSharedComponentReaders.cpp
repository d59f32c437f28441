/*
 * Turns the JSON records of shared skin components into plain record structs: colorizers, visual
 * parts, non-client lists with their docked parts, looks with their client part and optional text.
 * Required members are fetched with at(), which throws nlohmann's out_of_range when one is
 * missing. Optional members go through find, contains or the JsonGetOptional helpers. The readers
 * nest: a look reads its client part and its text, and a non-client list reads its array of docked
 * parts, each by name and dock placement. Beyond presence, empty file names and parts with neither
 * image nor colorizer are reported through JsonRaiseTypeError.
 */
#include "SkinStorage/JsonSharedComponentReaders.h"

#include "SkinStorage/DescriptorKeyNames.h"
#include "SkinStorage/JsonValueConversions.h"

#include <nlohmann/json.hpp>

#include <tuple>

namespace NV
{
namespace
{
using json = nlohmann::json;
using String = StringT<wchar_t, char>;

// An image or mask member: absent gives nothing, an empty text fails.
std::optional<String> ReadFileMember(const json& record, const std::string& key, const char* emptyMessage)
{
    // An absent member gives nullopt without error; a present but empty text raises the caller's
    // message, so a returned file is never empty.
    std::optional<String> file = JsonGetOptionalString(record, key);
    if (file && file->IsEmpty())
        JsonRaiseTypeError(kJsonReaderErrorId, emptyMessage);
    return file;
}
} // namespace

void JsonReadColorizerContent(const json& record, JsonColorizerRecord& colorizer)
{
    namespace Keys = DescriptorKeys::Colorizer;
    // Type and colour are required. A solid colorizer returns right after its colour, so any
    // gradient members in its record are ignored.
    colorizer.type = JsonReadColorizerType(record.at(Keys::kType));
    JsonParseColor(record.at(Keys::kColor), colorizer.colour);
    if (colorizer.type == LColorizer::kSolid)
        return;
    // The gradient end colour is optional; when it is absent, endColour keeps the value the
    // caller's record already held.
    if (const auto end = record.find(Keys::kGradientEndColor); end != record.end())
        JsonParseColor(*end, colorizer.endColour);
    // Each gradient coordinate is passed to JsonGetFloat together with its record field as the
    // destination.
    JsonGetFloat(record, Keys::kGradientStartX, colorizer.startX);
    JsonGetFloat(record, Keys::kGradientStartY, colorizer.startY);
    JsonGetFloat(record, Keys::kGradientEndX, colorizer.endX);
    JsonGetFloat(record, Keys::kGradientEndY, colorizer.endY);
}

JsonLookTextRecord JsonReadLookTextRecord(const json& record)
{
    namespace Keys = DescriptorKeys::LookText;
    JsonLookTextRecord text;
    LLookTextPlacement& placement = text.placement;
    // All seven look-text members are required. Each offset is a pair, unpacked by std::tie into
    // the two slots of its array.
    placement.xAlignment = JsonToFloat(record.at(Keys::kXAlignment));
    std::tie(placement.xRelOffset[0], placement.xRelOffset[1]) =
        JsonReadFloatPair(record.at(Keys::kXRelOffset));
    std::tie(placement.xAbsOffset[0], placement.xAbsOffset[1]) =
        JsonReadIntPair(record.at(Keys::kXAbsOffset));
    placement.yAlignment = JsonToFloat(record.at(Keys::kYAlignment));
    std::tie(placement.yRelOffset[0], placement.yRelOffset[1]) =
        JsonReadFloatPair(record.at(Keys::kYRelOffset));
    std::tie(placement.yAbsOffset[0], placement.yAbsOffset[1]) =
        JsonReadIntPair(record.at(Keys::kYAbsOffset));
    // The part name is read last, so a record without it still fails after its placement has been
    // read, and no record is returned.
    text.part = JsonGetWString(record.at(Keys::kPart));
    return text;
}

JsonSharedPartRecord JsonReadSharedPart(const json& record)
{
    namespace Keys = DescriptorKeys::VisualPart;
    JsonSharedPartRecord part;
    // Width, height and resize are required even for an image part.
    part.width = JsonToInt(record.at(Keys::kWidth));
    part.height = JsonToInt(record.at(Keys::kHeight));
    part.resize = JsonReadResizeType(record.at(Keys::kResize));
    part.imageFile = ReadFileMember(record, Keys::kImageFile, "'imageFile' is defined but empty");
    // The image coordinates are read, and required, only when an image file is given.
    if (part.imageFile)
    {
        part.imageLocX = JsonToInt(record.at(Keys::kImageLocX));
        part.imageLocY = JsonToInt(record.at(Keys::kImageLocY));
    }
    // The colorizer is optional and read as a nested object.
    if (record.contains(Keys::kColorizer))
    {
        // The colorizer is written in place; a name (a text) has nothing to refer to here.
        JsonColorizerRecord colorizer;
        JsonReadColorizerContent(record.at(Keys::kColorizer), colorizer);
        part.colorizer = colorizer;
    }
    // A part needs at least one of the two; having both is accepted.
    if (!part.colorizer && !part.imageFile)
        JsonRaiseTypeError(kJsonReaderErrorId, "neither colorizer nor imageFile is defined");
    JsonGetFloat(record, Keys::kColorizerAlphaMod, part.alphaModifier);
    part.maskFile = ReadFileMember(record, Keys::kMaskFile, "'maskFile' is defined but empty");
    // The mask coordinates follow the same rule as the image's: they are required only when a mask
    // file is present.
    if (part.maskFile)
    {
        part.maskLocX = JsonToInt(record.at(Keys::kMaskLocX));
        part.maskLocY = JsonToInt(record.at(Keys::kMaskLocY));
    }
    return part;
}

JsonSharedNonClientListRecord JsonReadSharedNonClientList(const json& record)
{
    JsonSharedNonClientListRecord list;
    list.parts = JsonReadDockedPartList(record.at(DescriptorKeys::NonClientList::kParts));
    return list;
}

std::vector<JsonDockedPartRecord> JsonReadDockedPartList(const json& array)
{
    // The library's conversion, so that a value of another kind fails with its own message.
    const json::array_t records = array.get<json::array_t>();
    std::vector<JsonDockedPartRecord> parts;
    // Entries are read in file order; the first bad entry throws and abandons the whole list.
    for (const json& record : records)
        parts.push_back(JsonReadDockedPart(record));
    return parts;
}

LDockPlacement JsonReadDockPlacement(const json& record)
{
    namespace Keys = DescriptorKeys::DockedPart;
    const auto left = JsonGetOptionalInt(record, Keys::kOffsetLeft);
    const auto top = JsonGetOptionalInt(record, Keys::kOffsetTop);
    const auto right = JsonGetOptionalInt(record, Keys::kOffsetRight);
    const auto bottom = JsonGetOptionalInt(record, Keys::kOffsetBottom);
    const auto width = JsonGetOptionalInt(record, Keys::kWidth);
    const auto height = JsonGetOptionalInt(record, Keys::kHeight);
    return LDockPlacement::FromMembers(left, top, right, bottom, width, height);
}

JsonDockedPartRecord JsonReadDockedPart(const json& record)
{
    JsonDockedPartRecord docked;
    // The name and the placement members sit side by side in the same entry object.
    docked.name = JsonGetWString(record.at(DescriptorKeys::DockedPart::kName));
    docked.placement = JsonReadDockPlacement(record);
    return docked;
}

JsonSharedLookRecord JsonReadSharedLook(const json& record)
{
    namespace Keys = DescriptorKeys::Look;
    JsonSharedLookRecord look;
    // clientPart is required; the non-client list name and the text are optional.
    look.clientPart = JsonReadClientPart(record.at(Keys::kClientPart));
    look.nonClientList = JsonGetOptionalString(record, Keys::kNonClientList);
    look.text = JsonGetOptionalLookText(record);
    return look;
}

JsonClientPartRecord JsonReadClientPart(const json& record)
{
    namespace Keys = DescriptorKeys::Look;
    JsonClientPartRecord client;
    client.name = JsonGetWString(record.at(Keys::kClientPartName));
    LDockPlacement& placement = client.placement;
    // A client part always sets all four edges in its mask and requires all four offsets; unlike a
    // docked part, it has no width or height.
    placement.mask =
        LDockPlacement::kLeft | LDockPlacement::kTop | LDockPlacement::kRight | LDockPlacement::kBottom;
    placement.left = JsonToInt(record.at(Keys::kOffsetLeft));
    placement.top = JsonToInt(record.at(Keys::kOffsetTop));
    placement.right = JsonToInt(record.at(Keys::kOffsetRight));
    placement.bottom = JsonToInt(record.at(Keys::kOffsetBottom));
    return client;
}

std::optional<JsonLookTextRecord> JsonGetOptionalLookText(const json& record)
{
    // A record that is not an object yields nullopt rather than an error. A text that is present
    // is read in full, and its members are then required.
    if (!record.is_object())
        return std::nullopt;
    const auto found = record.find(DescriptorKeys::Look::kText);
    if (found == record.end())
        return std::nullopt;
    return JsonReadLookTextRecord(*found);
}
} // namespace NV

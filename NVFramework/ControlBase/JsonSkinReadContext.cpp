/*
 * Turns the skin document's JSON records into the model's shared descriptors: colorizers, visual
 * parts, non-client lists and looks, plus create-param tables, string tables, fonts and layouts.
 * The four named kinds are kept in name tables, and later records find earlier ones only through
 * them, so the arrays must be read in order: colorizers, then parts (which name colorizers), then
 * non-client lists (which name parts), then looks (which name parts and lists). Image files are
 * resolved against the folder the context was built with. Any missing member, wrong type or
 * unresolved name raises a reader error through the JSON helpers, which ends the read.
 */
#include "ControlBase/JsonSkinReadContext.h"

#include "ControlBase/DescriptorKeyNames.h"
#include "ControlBase/JsonValueConversions.h"
#include "Utilities/Storage/File.h"

#include <nlohmann/json.hpp>

#include <tuple>

namespace NV
{
namespace
{
using json = nlohmann::json;
using String = StringT<wchar_t, char>;

// When the context's folder is exactly this value, image names are prefixed with it and no file on
// disk is checked.
const String kResourceFolder = L"::";

// A name that starts with '*' is not registered under its own text: each reader below then builds
// the unnamed form of its descriptor, though the table still keys the entry by the full name.
bool IsContentName(const String& name)
{
    return name.GetBuffer()[0] == L'*';
}

void RequireArray(const json& value)
{
    if (!value.is_array())
        JsonRaiseTypeError(kJsonReaderErrorId, "array expected");
}

String JoinPath(const String& folder, const String& name)
{
    if (folder.IsEmpty())
        return name;
    if (File::EndsWithBackslash(folder))
        return folder + name;
    return folder + String(L"/") + name;
}

// std::map::emplace leaves an existing key alone, so when two records share a name the first one
// read is the one later references find.
template <class T>
void Enter(std::map<String, RCPtr<T>>& table, std::pair<String, RCPtr<T>>&& entry)
{
    table.emplace(std::move(entry));
}

// The size reference prefixes that name a sibling and say what of it counts.
struct SizePrefix
{
    const wchar_t* text;
    ReferenceKind kind;
};
// A size reference such as "~WID~Button" becomes SiblingWidth of "Button"; the matching prefix is
// cut by kSizePrefixLength.
constexpr SizePrefix kSizePrefixes[] = {
    {L"~WID~", ReferenceKind::SiblingWidth},
    {L"~HGT~", ReferenceKind::SiblingHeight},
    {L"~POS~", ReferenceKind::Sibling},
};
// Every prefix in kSizePrefixes is exactly this many characters long; a new prefix of another
// length would need its own count.
constexpr std::int32_t kSizePrefixLength = 5;

// The "reference" member of a placement record, as written and as text.
std::pair<const std::string&, String> ReadReference(const json& record)
{
    // The returned reference points into the record's own string, so the pair must not outlive the
    // record; get_ref also requires the member to be a JSON string.
    const json& reference = record.at(DescriptorKeys::Layout::kReference);
    String text = JsonGetWString(reference);
    return {reference.get_ref<const std::string&>(), text};
}
} // namespace

JsonSkinReadContext::JsonSkinReadContext(const String& folder) : mFolder(folder) {}

// Empties all four name tables so that a later document cannot resolve names from an earlier one.
void JsonSkinReadContext::ClearNameTables()
{
    mColorizers.clear();
    mParts.clear();
    mNonClientLists.clear();
    mLooks.clear();
}

void JsonSkinReadContext::ReadColorizers(const json& array)
{
    RequireArray(array);
    for (const json& record : array)
        Enter(mColorizers, ReadColorizerEntry(record));
}

void JsonSkinReadContext::ReadParts(const json& array)
{
    RequireArray(array);
    for (const json& record : array)
        Enter(mParts, ReadPart(record));
}

void JsonSkinReadContext::ReadNonClientLists(const json& array)
{
    RequireArray(array);
    for (const json& record : array)
        Enter(mNonClientLists, ReadNonClientList(record));
}

void JsonSkinReadContext::ReadLooks(const json& array)
{
    RequireArray(array);
    for (const json& record : array)
        Enter(mLooks, ReadLook(record));
}

// The base colour is required for every type; a solid colorizer returns before the gradient
// members, so a solid record's end colour and coordinates are never read or checked.
JsonColorizerRecord JsonSkinReadContext::ReadColorizer(const json& record)
{
    namespace Keys = DescriptorKeys::Colorizer;
    JsonColorizerRecord colorizer;
    colorizer.name = JsonGetWString(record.at(Keys::kName));
    colorizer.type = JsonReadColorizerType(record.at(Keys::kType));
    JsonParseColor(record.at(Keys::kColor), colorizer.colour);
    if (colorizer.type == LColorizer::kSolid)
        return colorizer;
    // The end colour is optional; without it the record's default end colour is kept.
    if (const auto end = record.find(Keys::kGradientEndColor); end != record.end())
        JsonParseColor(*end, colorizer.endColour);
    JsonGetFloat(record, Keys::kGradientStartX, colorizer.startX);
    JsonGetFloat(record, Keys::kGradientStartY, colorizer.startY);
    JsonGetFloat(record, Keys::kGradientEndX, colorizer.endX);
    JsonGetFloat(record, Keys::kGradientEndY, colorizer.endY);
    return colorizer;
}

std::pair<String, RCPtr<LColorizer>> JsonSkinReadContext::ReadColorizerEntry(const json& record)
{
    // Named lookup is tried first; when the name is a content name, or FindOrCreate gives nothing,
    // the unnamed form built from the same values is used instead.
    const JsonColorizerRecord read = ReadColorizer(record);
    // Radial gradients reach the model as solid colours: the colorizing code draws no radial
    // gradient, and a skin that names one is drawn with its start colour. Its end colour and
    // coordinates are still read, so that a bad one fails the document as elsewhere.
    const std::int32_t type = read.type == LColorizer::kRadialGradient ? LColorizer::kSolid : read.type;
    RCPtr<LColorizer> colorizer;
    if (!IsContentName(read.name))
        colorizer = LColorizer::FindOrCreate(read.name, type, read.colour, read.endColour, read.startX,
                                             read.startY, read.endX, read.endY);
    if (!colorizer)
        colorizer = LColorizer::FindOrCreateUnnamed(type, read.colour, read.endColour, read.startX,
                                                    read.startY, read.endX, read.endY);
    return {read.name, colorizer};
}

std::pair<String, RCPtr<LVisualPartDescriptor>> JsonSkinReadContext::ReadPart(const json& record)
{
    namespace Keys = DescriptorKeys::VisualPart;
    const String name = JsonGetWString(record.at(Keys::kName));
    // Width and height are required even for an image part, because they become the size of both
    // the image and the mask rectangles.
    const std::int32_t width = JsonToInt(record.at(Keys::kWidth));
    const std::int32_t height = JsonToInt(record.at(Keys::kHeight));
    const std::int32_t resize = JsonReadResizeType(record.at(Keys::kResize));

    const LImageLocation image =
        ReadImageLocation(record, Keys::kImageFile, Keys::kImageLocX, Keys::kImageLocY, width, height,
                          "'imageFile' is defined but empty", "image file could not be found");

    RCPtr<LColorizer> colorizer;
    // The colorizer is optional, but when named it must already be in the table, which
    // ReadColorizers fills.
    if (const std::optional<String> colorizerName = JsonGetOptionalString(record, Keys::kColorizer))
    {
        const auto found = mColorizers.find(*colorizerName);
        if (found == mColorizers.end())
            JsonRaiseTypeError(kJsonReaderErrorId, "colorizer not found");
        colorizer = found->second;
    }
    // A part needs at least one fill source; a part with both an image and a colorizer takes the
    // image path below and passes the colorizer along.
    if (!colorizer && image.IsEmpty())
        JsonRaiseTypeError(kJsonReaderErrorId, "neither 'colorizer' nor 'imageFile' is defined");

    // Stays 1.0 unless the record gives a modifier.
    float alphaModifier = 1.0f;
    JsonGetFloat(record, Keys::kColorizerAlphaMod, alphaModifier);

    const LImageLocation mask =
        ReadImageLocation(record, Keys::kMaskFile, Keys::kMaskLocX, Keys::kMaskLocY, width, height,
                          "'maskFile' is defined but empty", "mask file could not be found");

    const bool named = !IsContentName(name);
    RCPtr<LVisualPartDescriptor> part;
    // Without an image the part is built from the colorizer and the declared size; with one, the
    // size comes from the image location.
    if (image.IsEmpty())
    {
        const SizeT<std::int32_t> size{width, height};
        if (named)
            part = LVisualPartDescriptor::FindOrCreateWithColorizer(name, colorizer, size, resize,
                                                                    alphaModifier, mask);
        if (!part)
            part = LVisualPartDescriptor::FindOrCreateEx(colorizer, size, resize, alphaModifier, mask);
    }
    else
    {
        if (named)
            part = LVisualPartDescriptor::FindOrCreateWithImage(name, image, resize, colorizer, alphaModifier,
                                                                mask);
        if (!part)
            part = LVisualPartDescriptor::FindOrCreate(image, resize, colorizer, alphaModifier, mask);
    }
    return {name, part};
}

// Reads one optional image reference: no file member gives an empty location, while a present file
// must be non-empty, must be found on disk, and then requires its x and y members.
LImageLocation JsonSkinReadContext::ReadImageLocation(const json& record, const std::string& fileKey,
                                                      const std::string& xKey, const std::string& yKey,
                                                      std::int32_t width, std::int32_t height,
                                                      const char* emptyMessage,
                                                      const char* notFoundMessage) const
{
    LImageLocation location;
    const std::optional<String> file = JsonGetOptionalString(record, fileKey);
    if (!file)
        return location;
    if (file->IsEmpty())
        JsonRaiseTypeError(kJsonReaderErrorId, emptyMessage);
    location.file = FindImageFile(*file);
    if (location.file.IsEmpty())
        JsonRaiseTypeError(kJsonReaderErrorId, notFoundMessage);
    location.x = JsonToInt(record.at(xKey));
    location.y = JsonToInt(record.at(yKey));
    // The rectangle taken from the file is the part's own width and height, at the record's x and
    // y.
    location.width = width;
    location.height = height;
    return location;
}

// Searches three places in order and returns the first existing path: for folder "Skin" and file
// "a.png" that is "Skin/a.png", then "Skin/Images/a.png", then
// "Skin/SharedComponents/Images/a.png"; the empty text when none exists.
String JsonSkinReadContext::FindImageFile(const String& file) const
{
    // Resource paths are not checked on disk, so they never fail here.
    if (mFolder == kResourceFolder)
        return kResourceFolder + file;
    const String candidates[] = {
        JoinPath(mFolder, file),
        JoinPath(mFolder, String(L"Images/") + file),
        JoinPath(mFolder, String(L"SharedComponents/Images/") + file),
    };
    for (const String& candidate : candidates)
        if (File::IsExistingFile(candidate))
            return candidate;
    return String();
}

std::pair<String, RCPtr<LNonClientList>> JsonSkinReadContext::ReadNonClientList(const json& record)
{
    namespace Keys = DescriptorKeys::NonClientList;
    const String name = JsonGetWString(record.at(Keys::kName));
    const LNonClientList::DockedParts dockedParts = ReadDockedParts(record.at(Keys::kParts));
    RCPtr<LNonClientList> list;
    if (!IsContentName(name))
        list = LNonClientList::FindOrCreate(name, dockedParts);
    if (!list)
        list = LNonClientList::FindOrCreateUnnamed(dockedParts);
    return {name, list};
}

LNonClientList::DockedParts JsonSkinReadContext::ReadDockedParts(const json& array)
{
    RequireArray(array);
    // The docked parts keep the order of the records in the array.
    LNonClientList::DockedParts dockedParts(0, static_cast<std::uint32_t>(array.size()));
    for (const json& record : array)
        dockedParts.Append(ReadDockedPart(record));
    return dockedParts;
}

RCPtr<LDockedPart> JsonSkinReadContext::ReadDockedPart(const json& record)
{
    namespace Keys = DescriptorKeys::DockedPart;
    const RCPtr<LVisualPartDescriptor> part =
        FindPart(JsonGetWString(record.at(Keys::kName)), "part not found");
    // Each offset and size member is optional; FromMembers receives which of them were present.
    const auto left = JsonGetOptionalInt(record, Keys::kOffsetLeft);
    const auto top = JsonGetOptionalInt(record, Keys::kOffsetTop);
    const auto right = JsonGetOptionalInt(record, Keys::kOffsetRight);
    const auto bottom = JsonGetOptionalInt(record, Keys::kOffsetBottom);
    const auto width = JsonGetOptionalInt(record, Keys::kWidth);
    const auto height = JsonGetOptionalInt(record, Keys::kHeight);
    return LDockedPart::Create(part, LDockPlacement::FromMembers(left, top, right, bottom, width, height));
}

std::pair<String, RCPtr<LLookDescriptor>> JsonSkinReadContext::ReadLook(const json& record)
{
    namespace Keys = DescriptorKeys::Look;
    const String name = JsonGetWString(record.at(Keys::kName));
    // The client part is required; the non-client list and the text are optional, but a named list
    // must exist.
    const RCPtr<LDockedPart> clientPart = ReadClientPart(record.at(Keys::kClientPart));
    RCPtr<LNonClientList> nonClientList;
    if (const std::optional<String> listName = JsonGetOptionalString(record, Keys::kNonClientList))
    {
        const auto found = mNonClientLists.find(*listName);
        if (found == mNonClientLists.end())
            JsonRaiseTypeError(kJsonReaderErrorId, "non-client list not found");
        nonClientList = found->second;
    }
    RCPtr<LLookTextDescriptor> text;
    // The text member is looked for only when the record is an object.
    if (record.is_object())
        if (const auto found = record.find(Keys::kText); found != record.end())
            text = ReadLookText(*found);

    RCPtr<LLookDescriptorBase> base;
    if (!IsContentName(name))
        base = LLookDescriptorBase::FindOrCreateWithName(name, clientPart, nonClientList, text);
    if (!base)
        base = LLookDescriptorBase::FindOrCreate(clientPart, nonClientList, text);
    // Each look record gets its own LLookDescriptor wrapping the shared base, even when
    // FindOrCreate returned an existing base.
    return {name, LLookDescriptor::Create(base)};
}

RCPtr<LDockedPart> JsonSkinReadContext::ReadClientPart(const json& record)
{
    namespace Keys = DescriptorKeys::Look;
    const RCPtr<LVisualPartDescriptor> part =
        FindPart(JsonGetWString(record.at(Keys::kClientPartName)), "part not found");
    LDockPlacement placement;
    // All four edges are marked as set because all four offsets below are required members.
    placement.mask =
        LDockPlacement::kLeft | LDockPlacement::kTop | LDockPlacement::kRight | LDockPlacement::kBottom;
    placement.left = JsonToInt(record.at(Keys::kOffsetLeft));
    placement.top = JsonToInt(record.at(Keys::kOffsetTop));
    placement.right = JsonToInt(record.at(Keys::kOffsetRight));
    placement.bottom = JsonToInt(record.at(Keys::kOffsetBottom));
    return LDockedPart::Create(part, placement);
}

RCPtr<LLookTextDescriptor> JsonSkinReadContext::ReadLookText(const json& record)
{
    namespace Keys = DescriptorKeys::LookText;
    LLookTextPlacement placement;
    placement.xAlignment = JsonToFloat(record.at(Keys::kXAlignment));
    // Each offset member is a pair read into the two slots of its array; the x and y halves are
    // read the same way.
    std::tie(placement.xRelOffset[0], placement.xRelOffset[1]) =
        JsonReadFloatPair(record.at(Keys::kXRelOffset));
    std::tie(placement.xAbsOffset[0], placement.xAbsOffset[1]) =
        JsonReadIntPair(record.at(Keys::kXAbsOffset));
    placement.yAlignment = JsonToFloat(record.at(Keys::kYAlignment));
    std::tie(placement.yRelOffset[0], placement.yRelOffset[1]) =
        JsonReadFloatPair(record.at(Keys::kYRelOffset));
    std::tie(placement.yAbsOffset[0], placement.yAbsOffset[1]) =
        JsonReadIntPair(record.at(Keys::kYAbsOffset));
    const RCPtr<LVisualPartDescriptor> part =
        FindPart(JsonGetWString(record.at(Keys::kPart)), "text foreground client part not found");
    // No font of its own: the look text takes the default description.
    return LLookTextDescriptor::Create(placement, part, ConstRCPtr<LFontDescriptor>());
}

// Raises the reader error with the caller's message when the name is not in the parts table, so
// callers never get an unresolved part.
RCPtr<LVisualPartDescriptor> JsonSkinReadContext::FindPart(const String& name,
                                                           const char* notFoundMessage) const
{
    const auto found = mParts.find(name);
    if (found == mParts.end())
        JsonRaiseTypeError(kJsonReaderErrorId, notFoundMessage);
    return found->second;
}

RCPtr<LCreateParamTable> JsonSkinReadContext::ReadCreateParams(const json& array)
{
    namespace Keys = DescriptorKeys::CreateParam;
    RequireArray(array);
    RCPtr<LCreateParamTable> table = LCreateParamTable::Create();
    for (const json& record : array)
    {
        // Every entry needs an id, a type and a value; the value stays text and the type tells the
        // table how to treat it.
        const String id = JsonGetWString(record.at(Keys::kId));
        const std::int32_t type = JsonReadCreateParamType(record.at(Keys::kType));
        const String value = JsonGetWString(record.at(Keys::kValue));
        table->SetParam(id, value, type);
    }
    return table;
}

RCPtr<LStringTable> JsonSkinReadContext::ReadStringTable(const json& array)
{
    namespace Keys = DescriptorKeys::StringTable;
    RequireArray(array);
    StringEntryMap entries;
    for (const json& record : array)
    {
        const String id = JsonGetWString(record.at(Keys::kId));
        NamedStringMap entry;
        // Help text is optional; the strings array is required and may be empty.
        JsonGetString(record, Keys::kHelp, entry.helpText);
        const json& strings = record.at(Keys::kStrings);
        RequireArray(strings);
        for (const json& text : strings)
        {
            // The language key is the integer member read as an unsigned number, one text per
            // language.
            const auto language = static_cast<std::uint32_t>(JsonToInt(text.at(Keys::kLcid)));
            entry.texts.emplace(language, JsonGetWString(text.at(Keys::kText)));
        }
        entries.emplace(id, std::move(entry));
    }
    // The table returned is whatever SetLocalizedText gives for the collected entries.
    return LStringTable::SetLocalizedText(entries);
}

RCPtr<LFontDescriptor> JsonSkinReadContext::ReadFont(const json& record, bool& inheritsFromParent)
{
    namespace Keys = DescriptorKeys::Control;
    // Defaults to inheriting when the record says nothing.
    bool inherits = true;
    JsonGetBool(record, Keys::kInheritsFromParent, inherits);
    RCPtr<LFontDescriptor> font = LFontDescriptor::Create();
    bool sizeIsRelative = false;
    // Every font property is set only when its member is present, so unset ones stay as
    // LFontDescriptor::Create made them.
    if (JsonGetBool(record, Keys::kSizeIsRelative, sizeIsRelative))
        font->SetSizeIsRelative(sizeIsRelative);
    if (const std::optional<String> family = JsonGetOptionalString(record, Keys::kFamily))
        font->SetFamily(*family);
    float size = 0;
    if (JsonGetFloat(record, Keys::kSize, size))
        font->SetSize(size);
    if (const std::optional<std::int32_t> style = JsonGetOptionalInt(record, Keys::kStyle))
        font->SetStyle(*style);
    // Shared by both axes: when the x overflow is read and the y member is absent, the y setter is
    // simply not called.
    std::int32_t overflow = LFontDescriptor::kNotSet;
    if (JsonGetTextOverflow(record, Keys::kXOverflow, overflow))
        font->SetXOverflow(overflow);
    if (JsonGetTextOverflow(record, Keys::kYOverflow, overflow))
        font->SetYOverflow(overflow);
    // Written last, so the caller's flag is untouched when any member above raises an error.
    inheritsFromParent = inherits;
    return font;
}

RCPtr<LLayoutDescriptor> JsonSkinReadContext::ReadLayout(const json& record)
{
    namespace Keys = DescriptorKeys::Layout;
    RCPtr<LLayoutDescriptor> layout = MakeRC<LLayoutDescriptor>();
    // Every layout member is required; axis 0 is the x placement and axis 1 the y placement.
    layout->clip = JsonToBool(record.at(Keys::kClip));
    layout->zOrder = JsonToInt(record.at(Keys::kZOrder));
    layout->tabStop = JsonToInt(record.at(Keys::kTabStop));
    layout->visible = JsonToBool(record.at(Keys::kVisible));
    layout->lOrder = JsonToInt(record.at(Keys::kLOrder));
    ReadAxisPlacement(record.at(Keys::kXPlacement), 0, *layout);
    ReadAxisPlacement(record.at(Keys::kYPlacement), 1, *layout);
    return layout;
}

void JsonSkinReadContext::ReadAxisPlacement(const json& record, std::int32_t axis, LLayoutDescriptor& layout)
{
    namespace Keys = DescriptorKeys::Layout;
    PositionPlacement position;
    PlacementReference size;
    ReadPlacement(record, position, size);
    // Both limits are required members of each axis record and are stored only after the placement
    // is set.
    const SizeLimit minimum = ReadSizeLimit(record.at(Keys::kMinSize));
    const SizeLimit maximum = ReadSizeLimit(record.at(Keys::kMaxSize));
    layout.SetPlacement(axis, position, size);
    (axis == 0 ? layout.xMinSize : layout.yMinSize) = minimum;
    (axis == 0 ? layout.xMaxSize : layout.yMaxSize) = maximum;
}

void JsonSkinReadContext::ReadPlacement(const json& record, PositionPlacement& position,
                                        PlacementReference& size)
{
    namespace Keys = DescriptorKeys::Layout;
    // Position is read into a local and assigned after the size, so a failure reading either
    // leaves the caller's position unchanged.
    PositionPlacement readPosition = ReadPosition(record.at(Keys::kPosition));
    size = ReadPlacementReference(record.at(Keys::kSize));
    position = std::move(readPosition);
}

PositionPlacement JsonSkinReadContext::ReadPosition(const json& record)
{
    namespace Keys = DescriptorKeys::Layout;
    using DescriptorValues::kReferences;
    PositionPlacement position;
    position.anchor = JsonToFloat(record.at(Keys::kAnchor));
    position.docked = JsonToBool(record.at(Keys::kDocked));
    position.relOffset = JsonToFloat(record.at(Keys::kRelOffset));
    position.absOffset = JsonToInt(record.at(Keys::kAbsOffset));
    // The raw bytes are compared against the reference constants; the wide text is kept only for a
    // sibling name.
    const auto [bytes, text] = ReadReference(record);
    if (bytes == kReferences[0])
        position.kind = ReferenceKind::Parent;
    else if (bytes == kReferences[1])
        position.kind = ReferenceKind::Client;
    else
    {
        // Any other text names a sibling; positions store that as kind 2.
        position.kind = ReferenceKind::Self;
        position.referenceName = text;
    }
    return position;
}

PlacementReference JsonSkinReadContext::ReadPlacementReference(const json& record)
{
    namespace Keys = DescriptorKeys::Layout;
    using DescriptorValues::kReferences;
    // The size reference adds a third fixed reference (kReferences[2]) that positions do not
    // recognise; anything else names a sibling, narrowed by a prefix when one matches.
    PlacementReference size;
    size.relOffset = JsonToFloat(record.at(Keys::kRelOffset));
    size.absOffset = JsonToInt(record.at(Keys::kAbsOffset));
    const auto [bytes, text] = ReadReference(record);
    if (bytes == kReferences[0])
        size.kind = ReferenceKind::Parent;
    else if (bytes == kReferences[1])
        size.kind = ReferenceKind::Client;
    else if (bytes == kReferences[2])
        size.kind = ReferenceKind::Self;
    else
    {
        size.kind = ReferenceKind::Sibling;
        size.referenceName = text;
        // The first matching prefix wins; text without one stays a plain Sibling reference under
        // its full name.
        for (const SizePrefix& prefix : kSizePrefixes)
            if (text.StartsWith(String(prefix.text)))
            {
                size.kind = prefix.kind;
                size.referenceName = text.MidToEnd(kSizePrefixLength);
                break;
            }
    }
    return size;
}

SizeLimit JsonSkinReadContext::ReadSizeLimit(const json& record)
{
    namespace Keys = DescriptorKeys::Layout;
    SizeLimit limit;
    limit.relOffset = JsonToFloat(record.at(Keys::kRelOffset));
    limit.absOffset = JsonToInt(record.at(Keys::kAbsOffset));
    // The reference in kReferences[2] means no reference, so useReference keeps its default; any
    // other text turns it on.
    const auto [bytes, text] = ReadReference(record);
    if (bytes == DescriptorValues::kReferences[2])
        return limit;
    limit.useReference = true;
    // The children reference is stored under its fixed name; any other text is taken as the
    // referenced control's name.
    limit.referenceName =
        bytes == DescriptorValues::kChildrenReference ? DescriptorValues::kChildrenReferenceName : text;
    return limit;
}
} // namespace NV

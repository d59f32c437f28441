/*
 * Reads a parsed skin document into model objects: colorizers, parts, non-client lists and looks
 * go into name tables first, and control skins, skins and the application descriptor are then
 * built from those tables. ReadBody clears the tables and reads the root's sections in dependency
 * order, so a part finds its colorizer, a list finds its parts and a look finds its parts and
 * list. The three entry points (ReadApplication, ReadSeparateSkin and ReadControlSkinDocument)
 * each call ReadBody first. A sub-control gets its control skin either from this document or from
 * a separate file through the storage backend. A shared cache's depth counter bounds that nesting
 * across documents, and mReading catches a control skin that contains itself. Every failure raises
 * an exception, through JsonRaiseTypeError or through the JSON library's own accessors.
 */
#include "SkinStorage/JsonSkinReadContext.h"

#include "SkinStorage/DescriptorKeyNames.h"
#include "SkinStorage/JsonSharedComponentReaders.h"
#include "SkinStorage/JsonSkinStorageBackend.h"
#include "SkinStorage/JsonValueConversions.h"
#include "Utilities/Storage/File.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace NV
{
namespace
{
using json = nlohmann::json;
using String = StringT<wchar_t, char>;

// Folder marker for resources: FindImageFile prefixes image names with it directly instead of
// searching the disk, so "::" with "b.png" gives "::b.png".
const String kResourceFolder = L"::";

// A name whose first character is '*' is a content name: the readers below skip the named
// FindOrCreate and make an unnamed object, but the name table still keys the result by this name.
bool IsContentName(const String& name)
{
    return name.GetBuffer()[0] == L'*';
}

// Raises the reader's own error for any non-array, so each section loop fails before it can
// iterate over an object or a scalar.
void RequireArray(const json& value)
{
    if (!value.is_array())
        JsonRaiseTypeError(kJsonReaderErrorId, "array expected");
}

// emplace keeps the first entry for a name: a later record with the same name is still fully read,
// and its errors are still raised, but it is dropped from the table.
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
// ReadPlacementReference tries these in order. For example, "~WID~Button" becomes kind
// SiblingWidth with the reference name "Button", and "~POS~Button" becomes Sibling with "Button".
constexpr SizePrefix kSizePrefixes[] = {
    {L"~WID~", ReferenceKind::SiblingWidth},
    {L"~HGT~", ReferenceKind::SiblingHeight},
    {L"~POS~", ReferenceKind::Sibling},
};
// Must equal the length of every text in kSizePrefixes, because MidToEnd drops exactly this many
// characters from the matched reference.
constexpr std::int32_t kSizePrefixLength = 5;

// The "reference" member of a placement record, as written and as text.
std::pair<const std::string&, String> ReadReference(const json& record)
{
    const json& reference = record.at(DescriptorKeys::Layout::kReference);
    String text = JsonGetWString(reference);
    // The first member refers into the record, so the pair is only valid while the record lives.
    // Callers compare these raw bytes against DescriptorValues and keep the wide text as a sibling
    // name.
    return {reference.get_ref<const std::string&>(), text};
}
} // namespace

// Uses "/" as the separator unless the folder already ends in a backslash, and an empty folder
// gives the bare name. For example, "Skin" and "a.png" give "Skin/a.png", while "Skin\" and
// "a.png" give "Skin\a.png".
String JoinSkinPath(const String& folder, const String& name)
{
    if (folder.IsEmpty())
        return name;
    if (File::EndsWithBackslash(folder))
        return folder + name;
    return folder + String(L"/") + name;
}

// Refuses a name that starts with either separator or that has any segment of exactly "..".
// "Images/../x.png" splits into "Images", "..", "x.png" and is refused. "a..b/x.png" passes
// because no segment is exactly two dots, and the empty name passes too.
bool IsNameInsideFolder(const String& name)
{
    const wchar_t* text = name.GetBuffer();
    const std::int32_t length = name.GetLength();
    const auto isSeparator = [](wchar_t c)
    {
        return c == L'/' || c == L'\\';
    };
    if (length > 0 && isSeparator(text[0]))
        return false;
    std::int32_t start = 0;
    // The loop runs to i == length, so the segment after the last separator is checked at the
    // string's end.
    for (std::int32_t i = 0; i <= length; ++i)
    {
        if (i < length && !isSeparator(text[i]))
            continue;
        // The current segment runs from start to i - 1, and only a two-character segment of two
        // dots ends the scan with false.
        if (i - start == 2 && text[start] == L'.' && text[start + 1] == L'.')
            return false;
        // The next segment begins after the separator, and a doubled separator makes an empty
        // segment that is harmless here.
        start = i + 1;
    }
    return true;
}

// Orders by class name, then skin name, then suffixes element by element. When one suffix list is
// a prefix of the other, the shorter sorts first, for example ("a") before ("a","b"). This gives a
// strict ordering for the std::map and std::set keys below.
bool ControlSkinKey::operator<(const ControlSkinKey& other) const
{
    if (className != other.className)
        return className < other.className;
    if (skinName != other.skinName)
        return skinName < other.skinName;
    const std::uint32_t count = std::min(suffixes.GetCount(), other.suffixes.GetCount());
    for (std::uint32_t i = 0; i < count; ++i)
        if (*suffixes.GetAt(i) != *other.suffixes.GetAt(i))
            return *suffixes.GetAt(i) < *other.suffixes.GetAt(i);
    return suffixes.GetCount() < other.suffixes.GetCount();
}

// Binds mCache to the context's own cache. This constructor is given no document, so its root
// comes only from the member's own initialiser.
JsonSkinReadContext::JsonSkinReadContext(const String& folder) : mFolder(folder), mCache(mOwnCache) {}

// The root and the cache are held by reference and must outlive the context. Contexts given the
// same cache share its depth counter, which is how nesting is bounded across documents.
JsonSkinReadContext::JsonSkinReadContext(const String& folder, const json& root, ControlSkinCache& cache)
    : mFolder(folder), mRoot(&root), mCache(cache)
{
}

// Run at the start of ReadBody, so that names resolve only against the document being read and not
// against a previous read on the same context.
void JsonSkinReadContext::ClearNameTables()
{
    mColorizers.clear();
    mParts.clear();
    mNonClientLists.clear();
    mLooks.clear();
}

// Each of these four loaders fills one name table. ReadBody calls them in the order colorizers,
// parts, non-client lists and looks, because each kind looks up names in the tables read before
// it.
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

// "name" is required here, but shared component files omit it. That is why the content members are
// read by the shared reader and the name is read separately.
JsonColorizerRecord JsonSkinReadContext::ReadColorizer(const json& record)
{
    JsonColorizerRecord colorizer;
    colorizer.name = JsonGetWString(record.at(DescriptorKeys::Colorizer::kName));
    JsonReadColorizerContent(record, colorizer);
    return colorizer;
}

std::pair<String, RCPtr<LColorizer>> JsonSkinReadContext::ReadColorizerEntry(const json& record)
{
    const JsonColorizerRecord read = ReadColorizer(record);
    // Radial gradients reach the model as solid colours: the colorizing code draws no radial
    // gradient, and a skin that names one is drawn with its start colour. Its end colour and
    // coordinates are still read, so that a bad one fails the document as elsewhere.
    const std::int32_t type = read.type == LColorizer::kRadialGradient ? LColorizer::kSolid : read.type;
    // A colorizer with an ordinary name is found or registered under that name. When that yields
    // nothing, or the name is a content name, an unnamed colorizer with the same values is used
    // instead.
    RCPtr<LColorizer> colorizer;
    if (!IsContentName(read.name))
        colorizer = LColorizer::FindOrCreate(read.name, type, read.colour, read.endColour, read.startX,
                                             read.startY, read.endX, read.endY);
    if (!colorizer)
        colorizer = LColorizer::FindOrCreateUnnamed(type, read.colour, read.endColour, read.startX,
                                                    read.startY, read.endX, read.endY);
    return {read.name, colorizer};
}

// Reads the size, resize type, optional image, colorizer reference, alpha and optional mask, then
// creates the part along one of four paths: image or no image, each named or unnamed. Colorizers
// must already be in mColorizers.
std::pair<String, RCPtr<LVisualPartDescriptor>> JsonSkinReadContext::ReadPart(const json& record)
{
    namespace Keys = DescriptorKeys::VisualPart;
    const String name = JsonGetWString(record.at(Keys::kName));
    const std::int32_t width = JsonToInt(record.at(Keys::kWidth));
    const std::int32_t height = JsonToInt(record.at(Keys::kHeight));
    const std::int32_t resize = JsonReadResizeType(record.at(Keys::kResize));

    const LImageLocation image =
        ReadImageLocation(record, Keys::kImageFile, Keys::kImageLocX, Keys::kImageLocY, width, height,
                          "'imageFile' is defined but empty", "image file could not be found");

    RCPtr<LColorizer> colorizer;
    // A document part names its colorizer instead of holding it in place, so the name must already
    // be in mColorizers, or "colorizer not found" is raised.
    if (const std::optional<String> colorizerName = JsonGetOptionalString(record, Keys::kColorizer))
    {
        const auto found = mColorizers.find(*colorizerName);
        if (found == mColorizers.end())
            JsonRaiseTypeError(kJsonReaderErrorId, "colorizer not found");
        colorizer = found->second;
    }
    // A part must have at least one colour source. When it has both, the image path below is taken
    // and the colorizer is passed along with the image.
    if (!colorizer && image.IsEmpty())
        JsonRaiseTypeError(kJsonReaderErrorId, "neither 'colorizer' nor 'imageFile' is defined");

    // Starts at 1.0, which stays the alpha modifier unless the record's member sets it.
    float alphaModifier = 1.0f;
    JsonGetFloat(record, Keys::kColorizerAlphaMod, alphaModifier);

    // The mask is read after the colorizer check, so a part that lacks both colour sources fails
    // before its mask is looked at.
    const LImageLocation mask =
        ReadImageLocation(record, Keys::kMaskFile, Keys::kMaskLocX, Keys::kMaskLocY, width, height,
                          "'maskFile' is defined but empty", "mask file could not be found");

    const bool named = !IsContentName(name);
    RCPtr<LVisualPartDescriptor> part;
    // Without an image, the part's size comes from width and height. With an image, the size
    // travels inside the image location, which ReadImageLocation filled from the same width and
    // height.
    if (image.IsEmpty())
    {
        const SizeT<std::int32_t> size{width, height};
        if (named)
            part = LVisualPartDescriptor::FindOrCreateWithColorizer(name, colorizer, size, resize,
                                                                    alphaModifier, mask);
        // Named creation yielding nothing, or a content name, falls back to the unnamed factory
        // with the same arguments; the image branch does the same.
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

// Returns an empty location when the file member is absent. A present but empty name raises
// emptyMessage, and a name that no candidate path matches raises notFoundMessage. The x and y
// members are required only once a file is named.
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
    // The location takes the part's own width and height, so an image and a mask of the same part
    // cover the same size.
    location.width = width;
    location.height = height;
    return location;
}

// Tries three places in order and returns the first existing file, or an empty string when none
// exists. With folder "Skin" and file "b.png", it tries "Skin/b.png", then "Skin/Images/b.png",
// then "Skin/SharedComponents/Images/b.png".
String JsonSkinReadContext::FindImageFile(const String& file) const
{
    // A skin names images in its own folders; a name that leaves them would let a skin file read
    // any image on the disk.
    if (!IsNameInsideFolder(file))
        JsonRaiseTypeError(kJsonReaderErrorId, "image file name leaves the skin's folders");
    // Resource skins are not checked on disk: the name is appended to the marker and returned as
    // found.
    if (mFolder == kResourceFolder)
        return kResourceFolder + file;
    const String candidates[] = {
        JoinSkinPath(mFolder, file),
        JoinSkinPath(mFolder, String(L"Images/") + file),
        JoinSkinPath(mFolder, String(L"SharedComponents/Images/") + file),
    };
    for (const String& candidate : candidates)
        if (File::IsExistingFile(candidate))
            return candidate;
    return String();
}

// The docked parts are resolved before creation, so every part name must already be in mParts.
// Creation then follows the same named-or-unnamed fallback as colorizers.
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
    LNonClientList::DockedParts dockedParts(0, static_cast<std::uint32_t>(array.size()));
    for (const json& record : array)
        dockedParts.Append(ReadDockedPart(record));
    return dockedParts;
}

// The part name must already be in mParts. The placement is read by the shared reader, so docked
// parts in documents and in shared files use the same rules.
RCPtr<LDockedPart> JsonSkinReadContext::ReadDockedPart(const json& record)
{
    const RCPtr<LVisualPartDescriptor> part =
        FindPart(JsonGetWString(record.at(DescriptorKeys::DockedPart::kName)), "part not found");
    return LDockedPart::Create(part, JsonReadDockPlacement(record));
}

// Resolves the client part, an optional non-client list and an optional text, then finds or
// creates a shared base. Each record gets its own LLookDescriptor wrapping that base. Parts and
// non-client lists must already be in their tables.
std::pair<String, RCPtr<LLookDescriptor>> JsonSkinReadContext::ReadLook(const json& record)
{
    namespace Keys = DescriptorKeys::Look;
    const String name = JsonGetWString(record.at(Keys::kName));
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
    // "text" is looked up only on an object record. When the member is missing, text stays null
    // and the look has no text.
    if (record.is_object())
        if (const auto found = record.find(Keys::kText); found != record.end())
            text = ReadLookText(*found);

    RCPtr<LLookDescriptorBase> base;
    if (!IsContentName(name))
        base = LLookDescriptorBase::FindOrCreateWithName(name, clientPart, nonClientList, text);
    if (!base)
        base = LLookDescriptorBase::FindOrCreate(clientPart, nonClientList, text);
    return {name, LLookDescriptor::Create(base)};
}

// The client part's mask has all four sides set, so all four offsets are used, and each of the
// four offset members is required.
RCPtr<LDockedPart> JsonSkinReadContext::ReadClientPart(const json& record)
{
    namespace Keys = DescriptorKeys::Look;
    const RCPtr<LVisualPartDescriptor> part =
        FindPart(JsonGetWString(record.at(Keys::kClientPartName)), "part not found");
    LDockPlacement placement;
    placement.mask =
        LDockPlacement::kLeft | LDockPlacement::kTop | LDockPlacement::kRight | LDockPlacement::kBottom;
    placement.left = JsonToInt(record.at(Keys::kOffsetLeft));
    placement.top = JsonToInt(record.at(Keys::kOffsetTop));
    placement.right = JsonToInt(record.at(Keys::kOffsetRight));
    placement.bottom = JsonToInt(record.at(Keys::kOffsetBottom));
    return LDockedPart::Create(part, placement);
}

// The text's foreground part is looked up by name in mParts, and a missing one raises the
// text-specific message rather than the general one.
RCPtr<LLookTextDescriptor> JsonSkinReadContext::ReadLookText(const json& record)
{
    const JsonLookTextRecord text = JsonReadLookTextRecord(record);
    const RCPtr<LVisualPartDescriptor> part = FindPart(text.part, "text foreground client part not found");
    // No font of its own: the look text takes the default description.
    return LLookTextDescriptor::Create(text.placement, part, ConstRCPtr<LFontDescriptor>());
}

// Every part reference in documents goes through here. The caller chooses the message, so the
// error says which kind of reference failed.
RCPtr<LVisualPartDescriptor> JsonSkinReadContext::FindPart(const String& name,
                                                           const char* notFoundMessage) const
{
    const auto found = mParts.find(name);
    if (found == mParts.end())
        JsonRaiseTypeError(kJsonReaderErrorId, notFoundMessage);
    return found->second;
}

// Each entry needs an id, a type and a value, and SetParam is called once per entry in document
// order. An empty array gives an empty table.
RCPtr<LCreateParamTable> JsonSkinReadContext::ReadCreateParams(const json& array)
{
    namespace Keys = DescriptorKeys::CreateParam;
    RequireArray(array);
    RCPtr<LCreateParamTable> table = LCreateParamTable::Create();
    for (const json& record : array)
    {
        const String id = JsonGetWString(record.at(Keys::kId));
        const std::int32_t type = JsonReadCreateParamType(record.at(Keys::kType));
        const String value = JsonGetWString(record.at(Keys::kValue));
        table->SetParam(id, value, type);
    }
    return table;
}

// Builds one entry per id, each with optional help text and a list of (locale id, text) pairs. The
// whole map is then handed to LStringTable::SetLocalizedText. When an id repeats, emplace keeps
// the first entry.
RCPtr<LStringTable> JsonSkinReadContext::ReadStringTable(const json& array)
{
    namespace Keys = DescriptorKeys::StringTable;
    RequireArray(array);
    StringEntryMap entries;
    for (const json& record : array)
    {
        const String id = JsonGetWString(record.at(Keys::kId));
        NamedStringMap entry;
        JsonGetString(record, Keys::kHelp, entry.helpText);
        const json& strings = record.at(Keys::kStrings);
        RequireArray(strings);
        // Handed over at once: texts in no order are sorted once rather than inserted one by one.
        std::vector<LanguageTexts::value_type> texts;
        texts.reserve(strings.size());
        for (const json& text : strings)
        {
            const auto language = static_cast<std::uint32_t>(JsonToInt(text.at(Keys::kLcid)));
            texts.emplace_back(language, JsonGetWString(text.at(Keys::kText)));
        }
        entry.texts.Assign(std::move(texts));
        entries.emplace(id, std::move(entry));
    }
    return LStringTable::SetLocalizedText(entries);
}

// Only members that are present are set on the new font; the others keep the font's defaults. The
// inheritance flag defaults to true and reaches the caller only after every member has been read
// without raising.
RCPtr<LFontDescriptor> JsonSkinReadContext::ReadFont(const json& record, bool& inheritsFromParent)
{
    namespace Keys = DescriptorKeys::Control;
    bool inherits = true;
    JsonGetBool(record, Keys::kInheritsFromParent, inherits);
    RCPtr<LFontDescriptor> font = LFontDescriptor::Create();
    bool sizeIsRelative = false;
    if (JsonGetBool(record, Keys::kSizeIsRelative, sizeIsRelative))
        font->SetSizeIsRelative(sizeIsRelative);
    if (const std::optional<String> family = JsonGetOptionalString(record, Keys::kFamily))
        font->SetFamily(*family);
    float size = 0;
    if (JsonGetFloat(record, Keys::kSize, size))
        font->SetSize(size);
    if (const std::optional<std::int32_t> style = JsonGetOptionalInt(record, Keys::kStyle))
        font->SetStyle(*style);
    // One variable serves both axes. Each axis is applied only when its own call reports the
    // member, so an absent y overflow is never set from the x value.
    std::int32_t overflow = LFontDescriptor::kNotSet;
    if (JsonGetTextOverflow(record, Keys::kXOverflow, overflow))
        font->SetXOverflow(overflow);
    if (JsonGetTextOverflow(record, Keys::kYOverflow, overflow))
        font->SetYOverflow(overflow);
    inheritsFromParent = inherits;
    return font;
}

// The five flags and both axis placements are all required. Axis 0 fills the x limits and axis 1
// the y limits, as ReadAxisPlacement shows.
RCPtr<LLayoutDescriptor> JsonSkinReadContext::ReadLayout(const json& record)
{
    namespace Keys = DescriptorKeys::Layout;
    RCPtr<LLayoutDescriptor> layout = MakeRC<LLayoutDescriptor>();
    layout->clip = JsonToBool(record.at(Keys::kClip));
    layout->zOrder = JsonToInt(record.at(Keys::kZOrder));
    layout->tabStop = JsonToInt(record.at(Keys::kTabStop));
    layout->visible = JsonToBool(record.at(Keys::kVisible));
    layout->lOrder = JsonToInt(record.at(Keys::kLOrder));
    ReadAxisPlacement(record.at(Keys::kXPlacement), 0, *layout);
    ReadAxisPlacement(record.at(Keys::kYPlacement), 1, *layout);
    return layout;
}

// Position, size and both limits are all read before the layout is touched, so a missing member
// raises before SetPlacement can change anything.
void JsonSkinReadContext::ReadAxisPlacement(const json& record, std::int32_t axis, LLayoutDescriptor& layout)
{
    namespace Keys = DescriptorKeys::Layout;
    PositionPlacement position;
    PlacementReference size;
    ReadPlacement(record, position, size);
    const SizeLimit minimum = ReadSizeLimit(record.at(Keys::kMinSize));
    const SizeLimit maximum = ReadSizeLimit(record.at(Keys::kMaxSize));
    layout.SetPlacement(axis, position, size);
    (axis == 0 ? layout.xMinSize : layout.yMinSize) = minimum;
    (axis == 0 ? layout.xMaxSize : layout.yMaxSize) = maximum;
}

// The position is read into a local and moved out last, so when reading the size raises, neither
// out parameter is changed.
void JsonSkinReadContext::ReadPlacement(const json& record, PositionPlacement& position,
                                        PlacementReference& size)
{
    namespace Keys = DescriptorKeys::Layout;
    PositionPlacement readPosition = ReadPosition(record.at(Keys::kPosition));
    size = ReadPlacementReference(record.at(Keys::kSize));
    position = std::move(readPosition);
}

// All four numeric members are required. The raw reference bytes are matched against the first two
// values of kReferences, and any other text is kept as the reference name.
PositionPlacement JsonSkinReadContext::ReadPosition(const json& record)
{
    namespace Keys = DescriptorKeys::Layout;
    using DescriptorValues::kReferences;
    PositionPlacement position;
    position.anchor = JsonToFloat(record.at(Keys::kAnchor));
    position.docked = JsonToBool(record.at(Keys::kDocked));
    position.relOffset = JsonToFloat(record.at(Keys::kRelOffset));
    position.absOffset = JsonToInt(record.at(Keys::kAbsOffset));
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

// The first three values of kReferences give Parent, Client and Self. Any other text names a
// sibling, and a prefix picks which of the sibling's measures counts. For example, "~HGT~Panel"
// gives SiblingHeight with "Panel", and a plain "Panel" gives Sibling with "Panel".
PlacementReference JsonSkinReadContext::ReadPlacementReference(const json& record)
{
    namespace Keys = DescriptorKeys::Layout;
    using DescriptorValues::kReferences;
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
        // The first matching prefix wins and stops the scan. A text with no prefix keeps its whole
        // text as the name, and the kind stays Sibling.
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

// The third reference value means no reference: the limit is returned with useReference at its
// default and only the offsets set. The children reference is stored under its fixed name, and any
// other text is stored as written.
SizeLimit JsonSkinReadContext::ReadSizeLimit(const json& record)
{
    namespace Keys = DescriptorKeys::Layout;
    SizeLimit limit;
    limit.relOffset = JsonToFloat(record.at(Keys::kRelOffset));
    limit.absOffset = JsonToInt(record.at(Keys::kAbsOffset));
    const auto [bytes, text] = ReadReference(record);
    if (bytes == DescriptorValues::kReferences[2])
        return limit;
    limit.useReference = true;
    limit.referenceName =
        bytes == DescriptorValues::kChildrenReference ? DescriptorValues::kChildrenReferenceName : text;
    return limit;
}

namespace
{
// Raises "no document" instead of dereferencing a null root. The entry points and FindControlSkin
// all reach the document through here.
const json& RootOf(const json* root)
{
    if (root == nullptr)
        JsonRaiseTypeError(kJsonReaderErrorId, "no document");
    return *root;
}

// contains is only asked of an object, so a non-object root counts as having no controls.
bool HasMember(const json& object, const std::string& key)
{
    return object.is_object() && object.contains(key);
}
} // namespace

// A non-object root leaves the tables empty and reads nothing else. Controls come last because
// they resolve looks, and every control record is read here into mControlSkins.
void JsonSkinReadContext::ReadBody()
{
    namespace Keys = DescriptorKeys::Application;
    ClearNameTables();
    const json& root = RootOf(mRoot);
    if (!root.is_object())
        return;
    if (root.contains(Keys::kColorizers))
        ReadColorizers(root.at(Keys::kColorizers));
    if (root.contains(Keys::kParts))
        ReadParts(root.at(Keys::kParts));
    if (root.contains(Keys::kNonClientLists))
        ReadNonClientLists(root.at(Keys::kNonClientLists));
    if (root.contains(Keys::kLooks))
        ReadLooks(root.at(Keys::kLooks));
    if (root.contains(Keys::kControls))
        ReadControls(root.at(Keys::kControls));
}

// Reads the body, then the name (default "Application"), the locales and the skins. It adds the
// framework skin from its own file when the list lacks it, and finally sets the version and the
// locales.
RCPtr<LApplicationDescriptor> JsonSkinReadContext::ReadApplication()
{
    namespace Keys = DescriptorKeys::Application;
    ReadBody();
    const json& root = RootOf(mRoot);
    // Here a non-object root is an error, although ReadBody returned quietly for one.
    if (!root.is_object())
        JsonRaiseTypeError(306, std::string("cannot use value() with ") + root.type_name());
    String name = L"Application";
    JsonGetString(root, Keys::kName, name);

    Array<std::uint32_t> locales;
    if (root.contains(Keys::kLocales))
    {
        const json& array = root.at(Keys::kLocales);
        RequireArray(array);
        for (const json& value : array)
        {
            // Every locale must be a number, and each is stored as an unsigned 32-bit value.
            if (!value.is_number())
                JsonRaiseTypeError(302, std::string("type must be number, but is ") + value.type_name());
            locales.Append(static_cast<std::uint32_t>(JsonToInt(value)));
        }
    }

    LApplicationDescriptor::Skins skins;
    if (root.contains(Keys::kSkins))
        skins = ReadSkins(root.at(Keys::kSkins));

    const String frameworkSkin = L"Framework.Skinning";
    bool hasFrameworkSkin = false;
    // The search stops at the first skin whose name matches.
    for (std::uint32_t i = 0; i < skins.GetCount() && !hasFrameworkSkin; ++i)
        hasFrameworkSkin = (*skins.GetAt(i))->GetName().name == frameworkSkin;
    if (!hasFrameworkSkin)
    {
        RCPtr<LAppSkin> skin;
        // The framework skin is loaded from "Framework.Skinning.appskin" through the backend. A
        // failed call or a null skin leaves the list as the document gave it.
        if (SUCCEEDED(JsonSkinStorageBackend::LoadSeparateResource(skin, mFolder,
                                                                   frameworkSkin + String(L".appskin"))) &&
            skin)
            skins.Append(skin);
    }

    RCPtr<LApplicationDescriptor> application = LApplicationDescriptor::Create(name, skins);
    // Written back as it was read; a version that is no whole number of the 32-bit range is
    // taken as 1, as the reader otherwise ignores it.
    if (const auto version = root.find(Keys::kVersion); version != root.end() &&
                                                        version->is_number_integer() && *version >= 0 &&
                                                        *version <= std::numeric_limits<std::int32_t>::max())
        application->SetDocumentVersion(version->get<std::int32_t>());
    // The descriptor's locale list is replaced only when the document gives at least one locale.
    if (locales.GetCount() > 0)
    {
        Array<std::uint32_t>& target = application->GetLocales();
        target.SetCount(0);
        for (std::uint32_t i = 0; i < locales.GetCount(); ++i)
            target.Append(*locales.GetAt(i));
    }
    return application;
}

// Treats the whole root as one skin record: the body is read first, then suffixes, font, string
// table and children come from the root itself.
RCPtr<LAppSkin> JsonSkinReadContext::ReadSeparateSkin(const String& skinName)
{
    ReadBody();
    AppSkinName name(skinName);
    RCPtr<LFontDescriptor> font;
    RCPtr<LStringTable> stringTable;
    LAppSkin::Controls children;
    ReadSkinBody(skinName, RootOf(mRoot), name.suffixes, font, stringTable, children);
    return LAppSkin::Create(name, font, stringTable, children);
}

// Reads a control skin stored in its own file: the root needs a look list and may have
// sub-controls. Unlike ReadControl, the children here keep document order.
RCPtr<LSkinDescriptor> JsonSkinReadContext::ReadControlSkinDocument(const String& skinName,
                                                                    const String& className)
{
    namespace Keys = DescriptorKeys::Control;
    ReadBody();
    const json& root = RootOf(mRoot);
    const RCPtr<LSkinDescriptor::LookList> looks = ReadLookList(root.at(Keys::kLookList));
    RCPtr<LSkinDescriptor> skin = LSkinDescriptor::Create(skinName, className, String(), String(), String());
    skin->SetLookList(looks);
    if (root.contains(Keys::kSubControls))
    {
        const Children children = ReadSubControls(root.at(Keys::kSubControls), className, skinName);
        // The children of a stored control skin are named within it, whoever asked for it.
        for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        {
            const RCPtr<LControlDescriptor>& child = *children.GetAt(i);
            const ConstRCPtr<LControlIdentifier> identifier =
                LControlIdentifier::FindOrCreate(className, skinName, child->GetName());
            // When no identifier is found or made, the child keeps the one MakeChildDescriptor
            // gave it.
            if (identifier)
                child->SetIdentifier(identifier);
        }
        skin->SetChildren(children);
    }
    return skin;
}

// Each control is stored under its class and skin with no suffixes. For a key that is already
// present, emplace keeps the first skin, including one that FindControlSkin stored earlier.
void JsonSkinReadContext::ReadControls(const json& array)
{
    RequireArray(array);
    for (const json& record : array)
    {
        const RCPtr<LSkinDescriptor> skin = ReadControl(record);
        mControlSkins.emplace(ControlSkinKey{skin->GetClassName(), skin->GetSkinName(), {}}, skin);
    }
}

// The look list is resolved first, so looks must already be read. mReading holds the keys of
// control skins being read further up the call chain.
RCPtr<LSkinDescriptor> JsonSkinReadContext::ReadControl(const json& record)
{
    namespace Keys = DescriptorKeys::Control;
    const String className = JsonGetWString(record.at(Keys::kClass));
    const String skinName = JsonGetWString(record.at(Keys::kSkin));
    const RCPtr<LSkinDescriptor::LookList> looks = ReadLookList(record.at(Keys::kLookList));

    // A child of this control skin that names it again would read it again, and so on without
    // end: such a document is broken.
    const ControlSkinKey key{className, skinName, {}};
    if (!mReading.insert(key).second)
        JsonRaiseTypeError(kJsonReaderErrorId, "control skin contains itself");
    // The destructor erases the key on every exit, exceptions included, so a later sibling may use
    // the same control skin again.
    struct Leave
    {
        std::set<ControlSkinKey>& reading;
        const ControlSkinKey& key;
        ~Leave() { reading.erase(key); }
    } leave{mReading, key};

    RCPtr<LSkinDescriptor> skin = LSkinDescriptor::Create(skinName, className, String(), String(), String());
    skin->SetLookList(looks);
    if (record.contains(Keys::kSubControls))
    {
        const Children read = ReadSubControls(record.at(Keys::kSubControls), className, skinName);
        std::vector<RCPtr<LControlDescriptor>> sorted;
        for (std::uint32_t i = 0; i < read.GetCount(); ++i)
            sorted.push_back(*read.GetAt(i));
        // Children are ordered by their layout's lOrder, ascending. The sort is stable, so lOrders
        // 2, 0, 2 come out as 0, then the first 2, then the second 2.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const RCPtr<LControlDescriptor>& a, const RCPtr<LControlDescriptor>& b)
                         { return a->GetLayout()->lOrder < b->GetLayout()->lOrder; });
        skin->SetChildren(ToControlDescriptorArray(sorted));
    }
    return skin;
}

// A null element appends an empty look, which keeps the positions of the others. Every other
// element must be a string that names a look in mLooks.
RCPtr<LSkinDescriptor::LookList> JsonSkinReadContext::ReadLookList(const json& array)
{
    RequireArray(array);
    RCPtr<LSkinDescriptor::LookList> looks = LSkinDescriptor::LookList::Create();
    for (const json& element : array)
    {
        if (element.is_null())
        {
            looks->Append(RCPtr<LLookDescriptor>());
            continue;
        }
        const auto found = mLooks.find(JsonGetWString(element));
        if (found == mLooks.end())
            JsonRaiseTypeError(kJsonReaderErrorId, "look not found");
        looks->Append(found->second);
    }
    return looks;
}

JsonSkinReadContext::Children
JsonSkinReadContext::ReadSubControls(const json& array, const String& parentClass, const String& parentSkin)
{
    RequireArray(array);
    // Each child reads the control skin it uses, with that skin's children, before the next
    // child: a chain of control skins each using the next nests these calls as deep as the chain
    // is long, through every document the load reads.
    if (mCache.depth >= kMaxNesting)
        JsonRaiseTypeError(kJsonReaderErrorId,
                           "controls nest deeper than " + std::to_string(kMaxNesting) + " levels");
    // The Leave guard restores the shared depth on every exit, exceptions included, so one failed
    // branch does not use up the limit for later reads.
    ++mCache.depth;
    struct Leave
    {
        std::uint32_t& depth;
        ~Leave() { --depth; }
    } leave{mCache.depth};
    Children children;
    for (const json& record : array)
        children.Append(ReadSubControl(record, parentClass, parentSkin));
    return children;
}

// Storage defaults to 1. Only 0 first tries the control skin's own file and falls back to this
// document; every other value goes straight to the document.
RCPtr<LControlDescriptor> JsonSkinReadContext::ReadSubControl(const json& record, const String& parentClass,
                                                              const String& parentSkin)
{
    namespace Keys = DescriptorKeys::Control;
    const String name = JsonGetWString(record.at(Keys::kName));
    const String className = JsonGetWString(record.at(Keys::kClass));
    const String skinName = JsonGetWString(record.at(Keys::kSkin));
    std::int32_t storage = 1;
    if (record.contains(Keys::kStorage))
        storage = JsonReadComponentStorageType(record.at(Keys::kStorage));

    RCPtr<LSkinDescriptor> skin;
    // A failed external load is not an error by itself; the document is searched next, and only a
    // skin found nowhere raises.
    if (storage == 0)
        skin = LoadExternalControlSkin(className, skinName, {});
    if (!skin)
        skin = FindControlSkin(ControlSkinKey{className, skinName, {}});
    if (!skin)
        JsonRaiseTypeError(kJsonReaderErrorId, "failed to load control skin");

    RCPtr<LControlDescriptor> child = MakeChildDescriptor(className, name, parentClass, parentSkin, skin);
    if (record.contains(Keys::kStringTable))
        child->SetStringTable(ReadStringTable(record.at(Keys::kStringTable)));
    if (record.contains(Keys::kCreateParams))
        child->SetCreateParams(ReadCreateParams(record.at(Keys::kCreateParams)));
    // Without a font member, the child gets a fresh default font and inherits from its parent.
    bool inheritsFromParent = true;
    RCPtr<LFontDescriptor> font = record.contains(Keys::kFont)
                                      ? ReadFont(record.at(Keys::kFont), inheritsFromParent)
                                      : LFontDescriptor::Create();
    child->SetFont(font);
    child->SetFontInheritsFromParent(inheritsFromParent);
    // A new descriptor has no layout yet, so the one read is always taken.
    child->SetLayout(ReadLayout(record.at(Keys::kLayout)));
    return child;
}

// Returns a skin already in the table first. Otherwise it scans the root's "controls" for the
// first record with the same class and skin, reads it with ReadControl (which may nest further)
// and stores it. The key's suffixes take no part in the scan. The result is null when nothing
// matches.
RCPtr<LSkinDescriptor> JsonSkinReadContext::FindControlSkin(const ControlSkinKey& key)
{
    namespace Keys = DescriptorKeys::Control;
    const auto known = mControlSkins.find(key);
    if (known != mControlSkins.end())
        return known->second;
    if (!HasMember(RootOf(mRoot), DescriptorKeys::Application::kControls))
        return RCPtr<LSkinDescriptor>();
    const json& controls = mRoot->at(DescriptorKeys::Application::kControls);
    RequireArray(controls);
    for (const json& record : controls)
    {
        if (JsonGetWString(record.at(Keys::kClass)) == key.className &&
            JsonGetWString(record.at(Keys::kSkin)) == key.skinName)
        {
            const RCPtr<LSkinDescriptor> skin = ReadControl(record);
            // Returns the table's entry, which is the one just read unless the nested read had
            // already stored a skin under this key.
            return mControlSkins.emplace(key, skin).first->second;
        }
    }
    return RCPtr<LSkinDescriptor>();
}

RCPtr<LSkinDescriptor>
JsonSkinReadContext::LoadExternalControlSkin(const String& className, const String& skinName,
                                             const StringArrayT<wchar_t, char>& suffixes)
{
    RCPtr<LSkinDescriptor> skin;
    // The loader gets a copy of the suffixes, not the caller's array. Any failure gives null and
    // leaves the fallback to the caller.
    StringArrayT<wchar_t, char> wanted = suffixes;
    if (FAILED(
            JsonSkinStorageBackend::LoadControlSkinFile(skin, mFolder, className, skinName, wanted, mCache)))
        return RCPtr<LSkinDescriptor>();
    return skin;
}

RCPtr<LControlDescriptor> JsonSkinReadContext::MakeChildDescriptor(const String& className,
                                                                   const String& name,
                                                                   const String& parentClass,
                                                                   const String& parentSkin,
                                                                   const RCPtr<LSkinDescriptor>& skin)
{
    RCPtr<LControlDescriptor> child = LControlDescriptor::Create(className, name, parentClass, parentSkin);
    child->SetSkin(skin);
    // The descriptor holds its own copy of the skin; the copy must still say where the skin is
    // stored, or a save would write a stored skin into the document.
    if (child->GetSkin())
        child->GetSkin()->SetExternal(skin->IsExternal());
    return child;
}

LApplicationDescriptor::Skins JsonSkinReadContext::ReadSkins(const json& array)
{
    RequireArray(array);
    LApplicationDescriptor::Skins skins;
    for (const json& record : array)
    {
        // A separately stored skin that cannot be read is left out rather than kept as an empty
        // entry that every user of the list would have to step round.
        const RCPtr<LAppSkin> skin = ReadSkin(record);
        if (skin)
            skins.Append(skin);
    }
    return skins;
}

// A record with only a name refers to a skin stored in "<name>.appskin". The loader's result code
// is ignored, so a failure gives a null skin, which ReadSkins leaves out. Any other record is read
// in place.
RCPtr<LAppSkin> JsonSkinReadContext::ReadSkin(const json& record)
{
    namespace Keys = DescriptorKeys::AppSkin;
    const String skinName = JsonGetWString(record.at(Keys::kName));
    if (!record.contains(Keys::kSuffixes) && !record.contains(Keys::kFont) &&
        !record.contains(Keys::kStringTable) && !record.contains(Keys::kSubControls))
    {
        RCPtr<LAppSkin> skin;
        JsonSkinStorageBackend::LoadSeparateResource(skin, mFolder, skinName + String(L".appskin"));
        return skin;
    }
    AppSkinName name(skinName);
    RCPtr<LFontDescriptor> font;
    RCPtr<LStringTable> stringTable;
    LAppSkin::Controls children;
    ReadSkinBody(skinName, record, name.suffixes, font, stringTable, children);
    return LAppSkin::Create(name, font, stringTable, children);
}

// A non-object record leaves every out parameter untouched. The skin-level font takes only family,
// size and style, and the children are read with an empty parent class and the skin's name as
// parent skin.
void JsonSkinReadContext::ReadSkinBody(const String& skinName, const json& record,
                                       StringArrayT<wchar_t, char>& suffixes, RCPtr<LFontDescriptor>& font,
                                       RCPtr<LStringTable>& stringTable, LAppSkin::Controls& children)
{
    namespace Keys = DescriptorKeys::AppSkin;
    if (!record.is_object())
        return;
    if (record.contains(Keys::kSuffixes))
        JsonReadStringArray(record.at(Keys::kSuffixes), suffixes);
    if (record.contains(Keys::kFont))
    {
        const json& fontRecord = record.at(Keys::kFont);
        RCPtr<LFontDescriptor> skinFont = LFontDescriptor::Create();
        if (const std::optional<String> family = JsonGetOptionalString(fontRecord, Keys::kFamily))
            skinFont->SetFamily(*family);
        float size = 0;
        if (JsonGetFloat(fontRecord, Keys::kSize, size))
            skinFont->SetSize(size);
        if (const std::optional<std::int32_t> style = JsonGetOptionalInt(fontRecord, Keys::kStyle))
            skinFont->SetStyle(*style);
        font = skinFont;
    }
    if (record.contains(Keys::kStringTable))
        stringTable = ReadStringTable(record.at(Keys::kStringTable));
    if (record.contains(Keys::kSubControls))
    {
        // The children read are appended after any controls already in the caller's array.
        const Children read = ReadSubControls(record.at(Keys::kSubControls), String(), skinName);
        for (std::uint32_t i = 0; i < read.GetCount(); ++i)
            children.Append(*read.GetAt(i));
    }
}
} // namespace NV

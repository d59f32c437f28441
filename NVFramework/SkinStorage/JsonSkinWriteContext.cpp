/*
 * Turns the skin model into the JSON documents the storage saves: the application document, a
 * separately stored application skin and a separately stored control skin. WriteApplication,
 * WriteAppSkinDocument and WriteSkin each first walk the controls the document must hold. That
 * walk writes their child records and hands each control to mCollector through CollectControl.
 * Only after CollectAll do they write the body, the collector's colorizers, parts, non-client
 * lists, looks and controls, so the body must come after the walk. WriteApplication also saves the
 * application skin kept on its own and each separately stored control skin it reached. Serialise
 * then makes the text, each real in its shortest form.
 */
#include "SkinStorage/JsonSkinWriteContext.h"

#include "SkinStorage/DescriptorKeyNames.h"
#include "SkinStorage/JsonSkinStorageBackend.h"
#include "SkinStorage/JsonValueConversions.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/Pair.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace NV
{
namespace
{
using Json = JsonSkinWriteContext::Json;
using String = StringT<wchar_t, char>;

// The UTF-8 form of a text, by the one rule the readers reverse.
std::string Utf8Text(const String& text)
{
    // Every text of a document goes through JsonFromString and is taken back out as a string;
    // should that give anything but a JSON string, get throws, and the save that asked for it
    // answers E_FAIL.
    return JsonFromString(text).get<std::string>();
}

// The keyword of an enumerated value; a value without one cannot be written.
template <std::size_t N>
const std::string& KeywordOf(const std::string (&keywords)[N], std::int32_t value, const char* what)
{
    // Negative values and values past the table both throw rather than index outside it: with
    // three keywords, the value 3 raises "no keyword for the resize mode 3".
    if (value < 0 || static_cast<std::size_t>(value) >= N)
        throw std::runtime_error(std::string("no keyword for the ") + what + " " + std::to_string(value));
    return keywords[value];
}

// Adds the member unless its value is null, an empty array or an object without members.
void EmplaceIfNotEmpty(Json& object, const std::string& key, Json&& value)
{
    // Only null, [] and {} are dropped; 0, false and "" are real values and are written.
    if (value.is_null() || ((value.is_array() || value.is_object()) && value.empty()))
        return;
    // An existing member of that key is replaced, not doubled.
    object[key] = std::move(value);
}

// One record per entry of a collector's map, in the map's order.
template <typename Map, typename Writer>
Json WriteRecords(const Map& map, Writer write)
{
    // Always an array, [] for an empty map, which EmplaceIfNotEmpty then leaves out of the body.
    Json array = Json::array();
    // The records follow the map's key order, so the order of a document's records does not depend
    // on the order the walk met the elements.
    for (const auto& entry : map)
        array.push_back(write(*entry.second));
    return array;
}

// "storage" is written only for a separately stored child: internal is the reader's default.
void JsonEmplaceStorage(Json& object, bool external)
{
    // Nothing is written for an internal child, which keeps its record one member shorter.
    if (external)
        object[DescriptorKeys::Control::kStorage] = DescriptorValues::kStorageExternal;
}

// Every entry becomes one string, an empty one too; only a list with no entries gives [].
Json JsonEmplaceStringArray(const StringArrayT<wchar_t, char>& strings)
{
    Json array = Json::array();
    for (std::uint32_t i = 0; i < strings.GetCount(); ++i)
        array.push_back(Utf8Text(*strings.GetAt(i)));
    return array;
}

// The application skin that the skin editor keeps in a file of its own, rather than in the main
// document.
bool IsSavedOnItsOwn(const LAppSkin& skin)
{
    // The name is compared whole and exactly; the skin's suffixes play no part.
    return skin.GetName().name == String(L"Framework.Skinning");
}

// The version of a separately stored skin's document.
constexpr std::int32_t kDocumentVersion = 1;

// A real the model stores as a float, as the double whose shortest text is the float's shortest
// text (1.1f is written 1.1, not 1.100000023841858): the reader's float of that text is the value
// stored, and a file written by hand with short numbers reads and writes back unchanged.
double RealValue(float value)
{
    // Thirty-two characters hold any float's shortest text.
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    // If to_chars fails, the float widened as it is stays the answer. Otherwise, for 1.1f, the
    // text "1.1" is read as the double 1.1.
    double real = value;
    if (written.ec == std::errc())
        std::from_chars(text, written.ptr, real);
    return real;
}

// Elements go by their current names (RegistryNames::CurrentName) in records and references
// alike, as the collector files them, so that what a document says depends on the elements as
// they are and not on the names their components had when they were made.
String PartName(const ConstRCPtr<LVisualPartDescriptor>& part)
{
    // A missing part gives the empty name, written as "" in the reference.
    return part ? RegistryNames::CurrentName(*part) : String();
}
} // namespace

// savedControls may be null (SeparatelyStoredControls passes none); WriteApplication then uses a
// set of its own. Only bit 0 of includeSeparate is read, by CollectControl.
JsonSkinWriteContext::JsonSkinWriteContext(const String& folder, std::int32_t includeSeparate,
                                           SavedControlSet* savedControls)
    : mFolder(folder), mIncludeSeparate(includeSeparate), mSavedControls(savedControls)
{
}

JsonSkinWriteContext::~JsonSkinWriteContext() = default;

void JsonSkinWriteContext::CollectControl(const ConstRCPtr<LControlDescriptor>& control)
{
    // A null control, or one without a control skin, adds nothing and ends the walk here.
    const LSkinDescriptor* skin = control ? control->GetSkin().Get() : nullptr;
    if (!skin)
        return;
    // With bit 0 clear, as in a control skin's own save, a separately stored child is neither
    // collected nor walked into; its child record still names it, with storage external.
    if (skin->IsExternal() && (mIncludeSeparate & 1) == 0)
        return;
    // A false answer from the collector ends this branch of the walk, children included.
    if (!mCollector.AddControl(control))
        return;
    // The child array may be shared with other copies of the skin; hold it while walking.
    const RCPtr<LSkinDescriptor::Children> children = skin->GetChildren();
    if (!children)
        return;
    // The walk goes as deep as the children nest, one call per level.
    for (std::uint32_t i = 0; i < children->GetCount(); ++i)
        CollectControl(*children->GetAt(i));
}

void JsonSkinWriteContext::CollectSkins(const LApplicationDescriptor::Skins& skins)
{
    // The skin saved on its own is passed over, so its controls are collected only when its own
    // document is written.
    for (std::uint32_t i = 0; i < skins.GetCount(); ++i)
    {
        const RCPtr<LAppSkin>& skin = *skins.GetAt(i);
        if (!skin || IsSavedOnItsOwn(*skin))
            continue;
        const LAppSkin::Controls& controls = skin->GetControls();
        for (std::uint32_t c = 0; c < controls.GetCount(); ++c)
            if (const RCPtr<LControlDescriptor>& control = *controls.GetAt(c))
                CollectControl(control);
    }
}

// In the collector's key order; only controls whose skin is stored separately.
std::vector<ConstRCPtr<LControlDescriptor>> JsonSkinWriteContext::SeparatelyStoredControls() const
{
    std::vector<ConstRCPtr<LControlDescriptor>> controls;
    for (const auto& [key, control] : mCollector.GetControls())
        if (control->GetSkin()->IsExternal())
            controls.push_back(control);
    return controls;
}

Json JsonSkinWriteContext::WriteApplication(const ConstRCPtr<LApplicationDescriptor>& application)
{
    namespace Keys = DescriptorKeys::Application;
    // The throw becomes E_FAIL in the backend's save, which catches everything.
    if (!application)
        throw std::runtime_error("application descritor is nullptr");
    // Cleared so that a context used before starts from nothing.
    mCollector.Clear();
    // Written first: besides the records, this saves the skin kept on its own and fills the
    // collector. The loop below reads the separately stored controls from that collector.
    Json skins = WriteSkins(application->GetSkins());

    SavedControlSet ownSet;
    // The caller's set lets control skins saved by an earlier call be skipped; without one,
    // duplicates within this document are still skipped.
    SavedControlSet& saved = mSavedControls ? *mSavedControls : ownSet;
    // Several controls can share one control skin; its key is saved once, and a key already in the
    // set is not written again.
    for (const ConstRCPtr<LControlDescriptor>& control : SeparatelyStoredControls())
    {
        const RCPtr<LSkinDescriptor>& skin = control->GetSkin();
        const ControlSkinKey key = SkinRefCollector::MakeKey(*skin);
        if (saved.count(key) > 0)
            continue;
        // The first failing control skin ends the whole save; the .skn files written before it
        // stay on disk.
        if (FAILED(
                JsonSkinStorageBackend::SaveControlDescriptor(skin, control->GetClassName(), mFolder, saved)))
            throw std::runtime_error("Failed to save control descriptor to separate file");
        saved.insert(key);
    }
    // After the last control has been added, so that the body below sees every element reached.
    mCollector.CollectAll();

    Json document = Json::object();
    // The locales are written as the numbers they are, in the application's order.
    document[Keys::kVersion] = application->GetDocumentVersion();
    document[Keys::kName] = Utf8Text(application->GetName());
    Json locales = Json::array();
    const Array<std::uint32_t>& languages = application->GetLocales();
    for (std::uint32_t i = 0; i < languages.GetCount(); ++i)
        locales.push_back(*languages.GetAt(i));
    document[Keys::kLocales] = std::move(locales);
    // The body goes before the skins are set, but the skins array was built before it.
    WriteBody(document);
    document[Keys::kSkins] = std::move(skins);
    return document;
}

Json JsonSkinWriteContext::WriteSkins(const LApplicationDescriptor::Skins& skins)
{
    Json array = Json::array();
    for (std::uint32_t i = 0; i < skins.GetCount(); ++i)
    {
        const RCPtr<LAppSkin>& skin = *skins.GetAt(i);
        // A null entry is not skipped here: it reaches WriteAppSkin, which throws, and the save
        // fails.
        if (skin && IsSavedOnItsOwn(*skin))
        {
            // The loader adds it back from its file when "skins" lacks it.
            SavedControlSet ownSet;
            // Always into SharedComponents/Skins, with separately stored control skins included,
            // and with a set of its own.
            if (FAILED(JsonSkinStorageBackend::SaveApplicationSkin(skin, mFolder, 1, 1, ownSet)))
                throw std::runtime_error("Failed to save application skin");
            continue;
        }
        array.push_back(WriteAppSkin(skin));
    }
    return array;
}

Json JsonSkinWriteContext::WriteAppSkinDocument(const ConstRCPtr<LAppSkin>& skin)
{
    namespace Keys = DescriptorKeys::AppSkin;
    if (!skin)
        throw std::runtime_error("application skin is nullptr");
    // The children are written and collected before CollectAll, so that the body holds what they
    // use.
    Json children = WriteSubControls(skin->GetControls());
    mCollector.CollectAll();

    Json document = Json::object();
    // No name is written: the skin takes its name from the file's stem.
    document[Keys::kVersion] = kDocumentVersion;
    WriteBody(document);
    EmplaceIfNotEmpty(document, Keys::kSuffixes, JsonEmplaceStringArray(skin->GetName().suffixes));
    EmplaceIfNotEmpty(document, Keys::kFont, WriteSkinFont(skin->GetFont()));
    // A string table is written only when the skin has one and it holds records.
    if (const RCPtr<LStringTable>& table = skin->GetStringTable())
        EmplaceIfNotEmpty(document, Keys::kStringTable, WriteStringTable(*table));
    EmplaceIfNotEmpty(document, Keys::kSubControls, std::move(children));
    return document;
}

Json JsonSkinWriteContext::WriteSkin(const ConstRCPtr<LSkinDescriptor>& skin)
{
    namespace Keys = DescriptorKeys::Control;
    if (!skin)
        throw std::runtime_error("skin descriptor is nullptr");
    // Cleared: a control skin's document holds only what this skin reaches.
    mCollector.Clear();
    const RCPtr<LSkinDescriptor::Children> children = skin->GetChildren();
    Json records = children ? WriteSubControls(*children) : Json::array();
    // The looks of the skin itself are added so that their records reach the body even when no
    // child uses them.
    if (skin->GetLookList())
        mCollector.AddLooks(*skin->GetLookList());
    mCollector.CollectAll();

    Json document = Json::object();
    document[Keys::kVersion] = kDocumentVersion;
    WriteBody(document);
    // Both members are always present, even as [] for a skin without looks or children.
    document[Keys::kLookList] = WriteLookList(skin->GetLookList());
    document[Keys::kSubControls] = std::move(records);
    return document;
}

void JsonSkinWriteContext::WriteBody(Json& document) const
{
    namespace Keys = DescriptorKeys::Application;
    // Each kind is left out when it has no records; the writers are static, so this reads only the
    // collector.
    EmplaceIfNotEmpty(document, Keys::kColorizers, WriteRecords(mCollector.GetColorizers(), WriteColorizer));
    EmplaceIfNotEmpty(document, Keys::kParts, WriteRecords(mCollector.GetParts(), WritePart));
    EmplaceIfNotEmpty(document, Keys::kNonClientLists,
                      WriteRecords(mCollector.GetNonClientLists(), WriteNonClientList));
    EmplaceIfNotEmpty(document, Keys::kLooks, WriteRecords(mCollector.GetLooks(), WriteLook));
    EmplaceIfNotEmpty(document, Keys::kControls, WriteRecords(mCollector.GetControls(), WriteControl));
}

// Traced: 1234.5 gives "1.2345e+03", digits 12345 and n 4, so "1234.5". 100 gives digits 1 and n
// 3, so "100.0". 0.001 gives n -2, so "0.001". 1e20 gives n 21, so "1e+20". 0.00001 gives n -4, so
// "1e-05".
std::string JsonSkinWriteContext::RealText(double value)
{
    // The shortest digits and their exponent, d.ddde+XX.
    char scientific[40];
    const std::to_chars_result written =
        std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
    // Infinity and NaN become null, which JSON can hold; to_chars succeeds for them, so isfinite
    // is what catches them.
    if (written.ec != std::errc() || !std::isfinite(value))
        return "null";
    const std::string text(scientific, written.ptr);
    const std::size_t e = text.find('e');
    const bool negative = text.front() == '-';
    // A leading minus is kept out of the digits and put back in front of the result, so -1.5 gives
    // "-1.5".
    std::string digits = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::stoi(text.substr(e + 1));
    // The library's layout of the digits: value = 0.d1d2... x 10^n.
    const int length = static_cast<int>(digits.size());
    const int n = exponent + 1;
    std::string real = negative ? "-" : "";
    // Whole numbers of up to 15 digits keep a ".0" so that they still read back as reals: 0 gives
    // "0.0".
    if (length <= n && n <= 15)
        real += digits + std::string(static_cast<std::size_t>(n - length), '0') + ".0";
    else if (0 < n && n <= 15)
        real +=
            digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
    else if (-4 < n && n <= 0)
        real += "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    else
    {
        real += digits.substr(0, 1);
        if (length > 1)
            real += "." + digits.substr(1);
        char power[16];
        // Two exponent digits at least, with a sign: n 21 gives "e+20", n -4 gives "e-05".
        std::snprintf(power, sizeof power, "e%c%02d", n - 1 < 0 ? '-' : '+', std::abs(n - 1));
        real += power;
    }
    return real;
}

std::string JsonSkinWriteContext::Serialise(const Json& document)
{
    // The library writes a real in a form that reads back to it but is not always the shortest
    // (1e20f as 1.0000000200408773e+20): each real it wrote is written again here. Only the
    // tokens outside strings are numbers.
    const std::string dumped = document.dump(1, '\t', false, Json::error_handler_t::strict);
    // Indented with one tab per level. ensure_ascii is off, so text is written as UTF-8. A string
    // that is not valid UTF-8 makes dump throw, under the strict handler.
    std::string text;
    text.reserve(dumped.size());
    for (std::size_t i = 0; i < dumped.size();)
    {
        const char c = dumped[i];
        if (c == '"')
        {
            // Inside a string a backslash skips the next character, so an escaped quote does not
            // end it. Keys and texts pass unchanged.
            std::size_t end = i + 1;
            while (dumped[end] != '"')
                end += dumped[end] == '\\' ? 2 : 1;
            text.append(dumped, i, end + 1 - i);
            i = end + 1;
        }
        else if (c == '-' || (c >= '0' && c <= '9'))
        {
            std::size_t end = i + 1;
            while (end < dumped.size() && std::strchr("0123456789.eE+-", dumped[end]) != nullptr)
                ++end;
            const std::string_view number(dumped.data() + i, end - i);
            double value = 0.0;
            // Only tokens with a point or an exponent are reals: an integer such as 42 is copied
            // as it is and stays an integer in the file.
            if (number.find_first_of(".eE") != std::string_view::npos &&
                std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc())
                text += RealText(value);
            else
                text += number;
            i = end;
        }
        else
        {
            text += c;
            ++i;
        }
    }
    return text;
}

std::string JsonSkinWriteContext::ColourText(const LColor& colour)
{
    // The colour as ARGB; the text puts alpha last, "#RRGGBBAA": 0x80FF0000 gives "#FF000080". Ten
    // characters hold "#", eight digits and the zero.
    const NVDWORD argb = colour.ToDWORD();
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", static_cast<unsigned>(argb >> 16 & 0xFF),
                  static_cast<unsigned>(argb >> 8 & 0xFF), static_cast<unsigned>(argb & 0xFF),
                  static_cast<unsigned>(argb >> 24 & 0xFF));
    return text;
}

JsonSkinWriteContext::String JsonSkinWriteContext::SkinFileName(const String& skinName)
{
    String name = skinName;
    // Each character of the list, none of which a Windows file name may hold, is given to
    // ReplaceAnyOf with '#', so the skin name stays one file name inside the class folder.
    name.ReplaceAnyOf(L"<>:\"/\\|?*", L'#');
    return name;
}

JsonSkinWriteContext::String JsonSkinWriteContext::ImageFileName(const String& file)
{
    // The file name alone, of a resource's name too: the reader looks for it in the skin's
    // folders, and refuses a name that leaves them.
    const String name = file.StartsWith(String(L"::")) ? file.MidToEnd(2) : file;
    const wchar_t* text = name.GetBuffer();
    std::int32_t start = 0;
    // Everything up to the last "/" or "\" is dropped: "::Images\btn.png" and "a/b/btn.png" both
    // give "btn.png", and "dir/" gives "".
    for (std::int32_t i = 0; i < name.GetLength(); ++i)
        if (text[i] == L'/' || text[i] == L'\\')
            start = i + 1;
    return name.MidToEnd(start);
}

Json JsonSkinWriteContext::WriteColorizer(const LColorizer& colorizer)
{
    namespace Keys = DescriptorKeys::Colorizer;
    Json record = Json::object();
    record[Keys::kName] = Utf8Text(colorizer.GetName());
    record[Keys::kColor] = ColourText(colorizer.GetColour());
    // A type without a keyword throws, so such a colorizer fails the save.
    record[Keys::kType] = KeywordOf(DescriptorValues::kColorizerTypes, colorizer.GetType(), "colorizer type");
    // Only the two gradient types carry the end colour and the four gradient coordinates; a plain
    // colorizer has none of them.
    if (colorizer.GetType() == LColorizer::kLinearGradient ||
        colorizer.GetType() == LColorizer::kRadialGradient)
    {
        record[Keys::kGradientEndColor] = ColourText(colorizer.GetEndColour());
        record[Keys::kGradientStartX] = RealValue(colorizer.GetStartX());
        record[Keys::kGradientStartY] = RealValue(colorizer.GetStartY());
        record[Keys::kGradientEndX] = RealValue(colorizer.GetEndX());
        record[Keys::kGradientEndY] = RealValue(colorizer.GetEndY());
    }
    return record;
}

Json JsonSkinWriteContext::WritePart(const LVisualPartDescriptor& part)
{
    namespace Keys = DescriptorKeys::VisualPart;
    Json record = Json::object();
    record[Keys::kName] = Utf8Text(RegistryNames::CurrentName(part));
    // The size is always written; the image and mask add only their file and corner.
    record[Keys::kWidth] = part.GetWidth();
    record[Keys::kHeight] = part.GetHeight();
    record[Keys::kResize] = KeywordOf(DescriptorValues::kPartResizeModes, part.GetResize(), "resize mode");
    // The alpha modifier is written only beside a colorizer.
    if (const ConstRCPtr<LColorizer>& colorizer = part.GetColorizer())
    {
        record[Keys::kColorizer] = Utf8Text(colorizer->GetName());
        record[Keys::kColorizerAlphaMod] = RealValue(part.GetAlphaModifier());
    }
    const LImageLocation& image = part.GetImage();
    // A part without an image file writes no image members at all, its corner included.
    if (!image.file.IsEmpty())
    {
        record[Keys::kImageFile] = Utf8Text(ImageFileName(image.file));
        record[Keys::kImageLocX] = image.x;
        record[Keys::kImageLocY] = image.y;
    }
    const LImageLocation& mask = part.GetMask();
    if (!mask.file.IsEmpty())
    {
        record[Keys::kMaskFile] = Utf8Text(ImageFileName(mask.file));
        record[Keys::kMaskLocX] = mask.x;
        record[Keys::kMaskLocY] = mask.y;
    }
    return record;
}

Json JsonSkinWriteContext::WriteNonClientList(const LNonClientList& list)
{
    namespace Keys = DescriptorKeys::NonClientList;
    Json record = Json::object();
    record[Keys::kName] = Utf8Text(RegistryNames::CurrentName(list));
    record[Keys::kParts] = WriteDockedParts(list.GetDockedParts());
    return record;
}

Json JsonSkinWriteContext::WriteDockedParts(const LNonClientList::DockedParts& dockedParts)
{
    Json array = Json::array();
    // Null docked parts are left out, so the array can be shorter than the list.
    for (std::uint32_t i = 0; i < dockedParts.GetCount(); ++i)
        if (const ConstRCPtr<LDockedPart>& docked = *dockedParts.GetAt(i))
            array.push_back(WriteDockedPart(*docked));
    return array;
}

Json JsonSkinWriteContext::WriteDockedPart(const LDockedPart& dockedPart)
{
    namespace Keys = DescriptorKeys::DockedPart;
    const LDockPlacement& placement = dockedPart.GetPlacement();
    Json record = Json::object();
    // The part is named by its current name, "" when there is none.
    record[Keys::kName] = Utf8Text(PartName(dockedPart.GetPart()));
    // Each offset is written only when its side is in the mask: kLeft and kTop give only the left
    // and top offsets. Width and height follow their own flags.
    if (placement.mask & LDockPlacement::kLeft)
        record[Keys::kOffsetLeft] = placement.left;
    if (placement.mask & LDockPlacement::kTop)
        record[Keys::kOffsetTop] = placement.top;
    if (placement.mask & LDockPlacement::kRight)
        record[Keys::kOffsetRight] = placement.right;
    if (placement.mask & LDockPlacement::kBottom)
        record[Keys::kOffsetBottom] = placement.bottom;
    if (placement.hasWidth)
        record[Keys::kWidth] = placement.width;
    if (placement.hasHeight)
        record[Keys::kHeight] = placement.height;
    return record;
}

Json JsonSkinWriteContext::WriteLook(const LLookDescriptor& look)
{
    namespace Keys = DescriptorKeys::Look;
    const LLookDescriptorBase& base = *look.GetBase();
    Json record = Json::object();
    record[Keys::kName] = Utf8Text(RegistryNames::CurrentName(base));

    // The client part is always written: without one, its name is "" and its offsets come from a
    // default placement. All four offsets are written here, unlike in a docked part.
    Json client = Json::object();
    const ConstRCPtr<LDockedPart>& clientPart = base.GetClientPart();
    const LDockPlacement placement = clientPart ? clientPart->GetPlacement() : LDockPlacement();
    client[Keys::kClientPartName] = Utf8Text(clientPart ? PartName(clientPart->GetPart()) : String());
    client[Keys::kOffsetLeft] = placement.left;
    client[Keys::kOffsetTop] = placement.top;
    client[Keys::kOffsetRight] = placement.right;
    client[Keys::kOffsetBottom] = placement.bottom;
    record[Keys::kClientPart] = std::move(client);

    // The non-client list is referenced by name only; its record is in the body.
    if (const ConstRCPtr<LNonClientList>& list = base.GetNonClientList())
        record[Keys::kNonClientList] = Utf8Text(RegistryNames::CurrentName(*list));
    // An override that says "no text" leaves nothing to write: the "no text" marker has no part,
    // and a record naming none could not be read back.
    if (base.GetText())
        if (const ConstRCPtr<LLookTextDescriptor> text = look.GetEffectiveText())
            record[Keys::kText] = WriteLookText(*text);
    return record;
}

Json JsonSkinWriteContext::WriteLookText(const LLookTextDescriptor& text)
{
    namespace Keys = DescriptorKeys::LookText;
    const LLookTextPlacement& placement = text.GetPlacement();
    // Builds a two-element array; it serves the real and integer offsets alike.
    const auto pair = [](auto first, auto second)
    {
        Json array = Json::array();
        array.push_back(first);
        array.push_back(second);
        return array;
    };
    Json record = Json::object();
    // Reals go through RealValue, the absolute offsets as the integers they are.
    record[Keys::kXAlignment] = RealValue(placement.xAlignment);
    record[Keys::kXRelOffset] = pair(RealValue(placement.xRelOffset[0]), RealValue(placement.xRelOffset[1]));
    record[Keys::kXAbsOffset] = pair(placement.xAbsOffset[0], placement.xAbsOffset[1]);
    record[Keys::kYAlignment] = RealValue(placement.yAlignment);
    record[Keys::kYRelOffset] = pair(RealValue(placement.yRelOffset[0]), RealValue(placement.yRelOffset[1]));
    record[Keys::kYAbsOffset] = pair(placement.yAbsOffset[0], placement.yAbsOffset[1]);
    record[Keys::kPart] = Utf8Text(PartName(text.GetPart()));
    return record;
}

// A look list names base looks only: the document has no place for a handle's own overrides, and
// the reader makes every entry a plain handle on the named look. A text override reaches the file
// only through the look record of its base (WriteLook), which is written from the one handle the
// collector keeps for that name, the first control of a class and skin being the one collected;
// the overrides of other controls, and every client part or non-client list override, are not
// written.
Json JsonSkinWriteContext::WriteLookList(const ConstRCPtr<LSkinDescriptor::LookList>& looks)
{
    Json array = Json::array();
    // No list gives []. A null entry, or one without a base, is written as null so that later
    // entries keep their positions.
    if (!looks)
        return array;
    for (std::uint32_t i = 0; i < looks->GetCount(); ++i)
    {
        const RCPtr<LLookDescriptor>& look = *looks->GetAt(i);
        if (look && look->GetBase())
            array.push_back(Utf8Text(RegistryNames::CurrentName(*look->GetBase())));
        else
            array.push_back(nullptr);
    }
    return array;
}

Json JsonSkinWriteContext::WriteControl(const LControlDescriptor& control)
{
    namespace Keys = DescriptorKeys::Control;
    const LSkinDescriptor& skin = *control.GetSkin();
    Json record = Json::object();
    // Class, skin name and look list are always written; children only when there are any.
    record[Keys::kClass] = Utf8Text(control.GetClassName());
    record[Keys::kSkin] = Utf8Text(skin.GetSkinName());
    record[Keys::kLookList] = WriteLookList(skin.GetLookList());
    const RCPtr<LSkinDescriptor::Children>& children = skin.GetChildren();
    if (children && children->GetCount() > 0)
    {
        Json records = Json::array();
        // Null children are left out. Their records are written here but not collected:
        // WriteControl runs only for controls already collected.
        for (std::uint32_t i = 0; i < children->GetCount(); ++i)
            if (const RCPtr<LControlDescriptor>& child = *children->GetAt(i))
                records.push_back(WriteChildRecord(*child));
        record[Keys::kSubControls] = std::move(records);
    }
    return record;
}

Json JsonSkinWriteContext::WriteSubControl(const ConstRCPtr<LControlDescriptor>& child)
{
    // The record comes first, so a control without a control skin throws before it is collected.
    Json record = WriteChildRecord(*child);
    CollectControl(child);
    return record;
}

Json JsonSkinWriteContext::WriteSubControls(const RCPtrArray<LControlDescriptor>& children)
{
    Json records = Json::array();
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        if (const RCPtr<LControlDescriptor>& child = *children.GetAt(i))
            records.push_back(WriteSubControl(child));
    return records;
}

Json JsonSkinWriteContext::WriteChildRecord(const LControlDescriptor& child)
{
    namespace Keys = DescriptorKeys::Control;
    const LSkinDescriptor* skin = child.GetSkin().Get();
    // The reader finds a child's control skin by its skin name; without one there is nothing
    // it could find.
    if (!skin)
        throw std::runtime_error("control descriptor has no control skin");
    Json record = Json::object();
    record[Keys::kName] = Utf8Text(child.GetName());
    record[Keys::kClass] = Utf8Text(child.GetClassName());
    record[Keys::kSkin] = Utf8Text(skin->GetSkinName());
    JsonEmplaceStorage(record, skin->IsExternal());
    // Create parameters are written only when the table has entries.
    if (const RCPtr<LCreateParamTable>& params = child.GetCreateParams(); params && params->GetCount() > 0)
        EmplaceIfNotEmpty(record, Keys::kCreateParams, WriteCreateParams(*params));
    if (const RCPtr<LStringTable>& table = child.GetStringTable())
        EmplaceIfNotEmpty(record, Keys::kStringTable, WriteStringTable(*table));
    // The reader requires a layout; a descriptor without one is placed by the default layout.
    const RCPtr<LLayoutDescriptor> layout =
        child.GetLayout() ? child.GetLayout() : MakeRC<LLayoutDescriptor>();
    EmplaceIfNotEmpty(record, Keys::kLayout, WriteLayout(*layout));
    // A control that inherits its font and has none gives {}, which is left out. With inheritance
    // off and no font it gives only the inheritsFromParent member, false.
    EmplaceIfNotEmpty(record, Keys::kFont, WriteFont(child.GetFont(), child.GetFontInheritsFromParent()));
    return record;
}

Json JsonSkinWriteContext::WriteLayout(const LLayoutDescriptor& layout)
{
    namespace Keys = DescriptorKeys::Layout;
    Json record = Json::object();
    record[Keys::kClip] = layout.clip;
    record[Keys::kZOrder] = layout.zOrder;
    record[Keys::kLOrder] = layout.lOrder;
    record[Keys::kTabStop] = layout.tabStop;
    record[Keys::kVisible] = layout.visible;
    // Axis 0 is x, axis 1 is y; GetPlacement reads the axis given.
    record[Keys::kXPlacement] = WritePlacement(layout, 0);
    record[Keys::kYPlacement] = WritePlacement(layout, 1);
    return record;
}

Json JsonSkinWriteContext::WritePlacement(const LLayoutDescriptor& layout, std::int32_t axis)
{
    namespace Keys = DescriptorKeys::Layout;
    PositionPlacement position;
    PlacementReference size;
    layout.GetPlacement(axis, position, size);
    Json record = Json::object();
    record[Keys::kPosition] = WritePlacementPosition(position);
    record[Keys::kSize] = WritePlacementSize(size);
    // The limits come from the fields of the same axis.
    record[Keys::kMinSize] = WritePlacementLimit(axis == 0 ? layout.xMinSize : layout.yMinSize);
    record[Keys::kMaxSize] = WritePlacementLimit(axis == 0 ? layout.xMaxSize : layout.yMaxSize);
    return record;
}

Json JsonSkinWriteContext::WritePlacementPosition(const PositionPlacement& position)
{
    namespace Keys = DescriptorKeys::Layout;
    using DescriptorValues::kReferences;
    Json record = Json::object();
    record[Keys::kAnchor] = RealValue(position.anchor);
    record[Keys::kDocked] = position.docked;
    // Parent and client are keywords; any other kind writes the name of the element it refers to.
    if (position.kind == ReferenceKind::Parent)
        record[Keys::kReference] = kReferences[0];
    else if (position.kind == ReferenceKind::Client)
        record[Keys::kReference] = kReferences[1];
    else
        record[Keys::kReference] = Utf8Text(position.referenceName);
    record[Keys::kRelOffset] = RealValue(position.relOffset);
    record[Keys::kAbsOffset] = position.absOffset;
    return record;
}

Json JsonSkinWriteContext::WritePlacementSize(const PlacementReference& size)
{
    namespace Keys = DescriptorKeys::Layout;
    using DescriptorValues::kReferences;
    Json record = Json::object();
    // A sibling's width or height is written as a marker before the sibling's name: the width of
    // "Title" gives "~WID~Title". Any kind not listed writes the bare name.
    switch (size.kind)
    {
    case ReferenceKind::Parent:
        record[Keys::kReference] = kReferences[0];
        break;
    case ReferenceKind::Client:
        record[Keys::kReference] = kReferences[1];
        break;
    case ReferenceKind::Self:
        record[Keys::kReference] = kReferences[2];
        break;
    case ReferenceKind::SiblingWidth:
        record[Keys::kReference] = Utf8Text(String(L"~WID~") + size.referenceName);
        break;
    case ReferenceKind::SiblingHeight:
        record[Keys::kReference] = Utf8Text(String(L"~HGT~") + size.referenceName);
        break;
    default:
        record[Keys::kReference] = Utf8Text(size.referenceName);
        break;
    }
    record[Keys::kRelOffset] = RealValue(size.relOffset);
    record[Keys::kAbsOffset] = size.absOffset;
    return record;
}

Json JsonSkinWriteContext::WritePlacementLimit(const SizeLimit& limit)
{
    namespace Keys = DescriptorKeys::Layout;
    Json record = Json::object();
    // A limit without a reference writes the same keyword as a size relative to itself; the
    // children's name has a keyword of its own.
    if (!limit.useReference)
        record[Keys::kReference] = DescriptorValues::kReferences[2];
    else if (limit.referenceName == DescriptorValues::kChildrenReferenceName)
        record[Keys::kReference] = DescriptorValues::kChildrenReference;
    else
        record[Keys::kReference] = Utf8Text(limit.referenceName);
    record[Keys::kRelOffset] = RealValue(limit.relOffset);
    record[Keys::kAbsOffset] = limit.absOffset;
    return record;
}

Json JsonSkinWriteContext::WriteFont(const ConstRCPtr<LFontDescriptor>& font, bool inheritsFromParent)
{
    namespace Keys = DescriptorKeys::Control;
    Json record = Json::object();
    // inheritsFromParent is written only when false; the reader's default is true.
    if (!inheritsFromParent)
        record[Keys::kInheritsFromParent] = false;
    if (!font)
        return record;
    if (font->GetSizeIsRelative())
        record[Keys::kSizeIsRelative] = true;
    if (!font->GetFamily().IsEmpty())
        record[Keys::kFamily] = Utf8Text(font->GetFamily());
    // A size of 0 and the kNotSet values count as unset and are left out; the style is written as
    // its number, the overflows as keywords.
    if (font->GetSize() != 0.0f)
        record[Keys::kSize] = RealValue(font->GetSize());
    if (font->GetStyle() != LFontDescriptor::kNotSet)
        record[Keys::kStyle] = font->GetStyle();
    if (font->GetXOverflow() != LFontDescriptor::kNotSet)
        record[Keys::kXOverflow] =
            KeywordOf(DescriptorValues::kTextOverflows, font->GetXOverflow(), "text overflow");
    if (font->GetYOverflow() != LFontDescriptor::kNotSet)
        record[Keys::kYOverflow] =
            KeywordOf(DescriptorValues::kTextOverflows, font->GetYOverflow(), "text overflow");
    return record;
}

// An application skin's font holds only family, size and style; no relative size or overflow is
// written for it.
Json JsonSkinWriteContext::WriteSkinFont(const ConstRCPtr<LFontDescriptor>& font)
{
    namespace Keys = DescriptorKeys::AppSkin;
    Json record = Json::object();
    if (!font)
        return record;
    if (!font->GetFamily().IsEmpty())
        record[Keys::kFamily] = Utf8Text(font->GetFamily());
    if (font->GetSize() != 0.0f)
        record[Keys::kSize] = RealValue(font->GetSize());
    if (font->GetStyle() != LFontDescriptor::kNotSet)
        record[Keys::kStyle] = font->GetStyle();
    return record;
}

Json JsonSkinWriteContext::WriteCreateParams(const LCreateParamTable& params)
{
    namespace Keys = DescriptorKeys::CreateParam;
    // The index is the type TypeFromString gives: 0 bool, 1 integer, 2 real, 3 string.
    static const std::string* const kTypes[] = {
        &DescriptorValues::kCreateParamBool, &DescriptorValues::kCreateParamInteger,
        &DescriptorValues::kCreateParamReal, &DescriptorValues::kCreateParamString};
    Json array = Json::array();
    for (const auto& [id, param] : params.GetParams())
    {
        std::int32_t type = -1;
        // A parameter of an unknown type would be written with a keyword the reader refuses.
        if (FAILED(LCreateParamTable::TypeFromString(param.type, type)) || type < 0 ||
            type >= static_cast<std::int32_t>(std::size(kTypes)))
            throw std::runtime_error("unexpected create param type: " + Utf8Text(param.type));
        Json record = Json::object();
        record[Keys::kId] = Utf8Text(id);
        record[Keys::kType] = *kTypes[type];
        record[Keys::kValue] = Utf8Text(param.value);
        array.push_back(std::move(record));
    }
    return array;
}

Json JsonSkinWriteContext::WriteStringTable(const LStringTable& table)
{
    namespace Keys = DescriptorKeys::StringTable;
    Array<Pair<String, String>> ids;
    // Each id's texts are read back through GetEntry; an id it does not find is left out.
    table.GetAllEntries(ids);
    Json array = Json::array();
    for (std::uint32_t i = 0; i < ids.GetCount(); ++i)
    {
        const String& id = ids.GetAt(i)->first;
        NamedStringMap entry;
        if (!table.GetEntry(id.GetBuffer(), entry))
            continue;
        Json record = Json::object();
        record[Keys::kId] = Utf8Text(id);
        record[Keys::kHelp] = Utf8Text(entry.helpText);
        Json strings = Json::array();
        // One {lcid, text} record per language, in the order the entry's map holds them.
        for (const auto& [language, text] : entry.texts)
        {
            Json localised = Json::object();
            localised[Keys::kLcid] = language;
            localised[Keys::kText] = Utf8Text(text);
            strings.push_back(std::move(localised));
        }
        record[Keys::kStrings] = std::move(strings);
        array.push_back(std::move(record));
    }
    return array;
}

Json JsonSkinWriteContext::WriteAppSkin(const ConstRCPtr<LAppSkin>& skin)
{
    namespace Keys = DescriptorKeys::AppSkin;
    if (!skin)
        throw std::runtime_error("application skin is nullptr");
    // The children are written, and so collected, before the record, whatever becomes of the
    // record's subControls member.
    Json children = WriteSubControls(skin->GetControls());
    Json record = Json::object();
    record[Keys::kName] = Utf8Text(skin->GetName().name);
    EmplaceIfNotEmpty(record, Keys::kSuffixes, JsonEmplaceStringArray(skin->GetName().suffixes));
    EmplaceIfNotEmpty(record, Keys::kFont, WriteSkinFont(skin->GetFont()));
    if (const RCPtr<LStringTable>& table = skin->GetStringTable())
        EmplaceIfNotEmpty(record, Keys::kStringTable, WriteStringTable(*table));
    // A record of the name alone stands for a separately stored skin of that name: an empty
    // skin must say that it has no children, or it would read back as a missing file.
    if (record.size() == 1)
        record[Keys::kSubControls] = std::move(children);
    else
        EmplaceIfNotEmpty(record, Keys::kSubControls, std::move(children));
    return record;
}
} // namespace NV

// The back-end itself: loading the sources, the expat pass, the attribute getters and the image
// names and paths. The element handlers are in XmlSkinStorageElements.cpp.
#include "SkinStorage/XmlSkinStorageBackend.h"

#include "ObjectBase/Exception.h"
#include "SkinModel/PendingLook.h"
#include "SkinStorage/JsonSkinStorageBackend.h"
#include "SkinUtils/SkinUtils.h"
#include "Utilities/Storage/File.h"
#include "Utilities/Storage/UtfConversion.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace NV
{
namespace
{
using String = StringT<wchar_t, char>;

const String kResourcePrefix = L"::";
const String kXmlResourceType = L"NVXML";

std::int32_t HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// The file of that path, or, when there is none, the file of its folder whose name matches
// ignoring case (descriptors written on a system that ignores case name files loosely); the
// path as it is when neither exists.
String FindFileIgnoringCase(const String& path)
{
    if (File::IsExistingFile(path))
        return path;
    const String folder = File::GetFolderPart(path);
    const String name = File::GetFileNamePart(path);
    if (folder == path || name.IsEmpty())
        return path;
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator entry(File::ToSystemPath(folder), error), end; !error && entry != end;
         entry.increment(error))
    {
        const String found = DecodeSystemBytes(entry->path().filename().native()).c_str();
        if (found.Compare(name, false) == 0 && !entry->is_directory(error))
            return folder + String(L"/") + found;
    }
    return path;
}
} // namespace

XmlSkinStorageBackend::XmlSkinStorageBackend(const String& applicationName)
    : mApplicationName(applicationName)
{
}

XmlSkinStorageBackend::~XmlSkinStorageBackend()
{
    AbandonLookDefinition();
}

void XmlSkinStorageBackend::SetSourceName(const String& name)
{
    mSourceName = name;
    if (!(name == kResourcePrefix) && !File::EndsWithBackslash(name))
        mSourceName = mSourceName + String(L"/");
}

NVRESULT XmlSkinStorageBackend::LoadStringTables(const String& applicationSource,
                                                 const String& frameworkSource, const String&)
{
    const NVRESULT result = LoadStringTable(applicationSource);
    if (FAILED(result))
        return result;
    return LoadStringTable(frameworkSource);
}

NVRESULT XmlSkinStorageBackend::LoadStringTable(const String& source)
{
    try
    {
        std::vector<std::uint8_t> bytes;
        const NVRESULT read = ReadFileOrResource(source, kXmlResourceType, bytes);
        if (FAILED(read))
            return read;
        mStringTableMode = true;
        mInParameter = false;
        mCurrentLocaleId = -1;
        mCollectingText = false;
        return ParseBuffer(bytes.data(), bytes.size());
    }
    catch (...)
    {
        return E_FAIL;
    }
}

NVRESULT XmlSkinStorageBackend::LoadSkins(const String& source)
{
    try
    {
        mImagePaths.clear();
        std::vector<std::uint8_t> bytes;
        const NVRESULT read = ReadFileOrResource(source, kXmlResourceType, bytes);
        if (FAILED(read))
            return read;
        mStringTableMode = false;
        mInParameter = false;
        mInLooks = false;
        mCurrentControl = nullptr;
        const NVRESULT result = ParseBuffer(bytes.data(), bytes.size());
        mCurrentSkinIndex = 0;
        return result;
    }
    catch (...)
    {
        return E_FAIL;
    }
}

NVRESULT XmlSkinStorageBackend::ParseBuffer(const std::uint8_t* bytes, std::size_t length)
{
    mSkipRoot = true;
    mLocaleText = nullptr;
    mControlStack.clear();
    // No bytes is no document. (A length of 0 never means "up to a terminating zero" here: a
    // buffer read from a file or resource need not have one.)
    if (bytes == nullptr || length == 0 || length > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return E_FAIL;

    const XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr)
        return E_FAIL;
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &XMLStartElementThunk, &XMLEndElementThunk);
    XML_SetCharacterDataHandler(parser, &XMLCharacterData);
    mParser = parser;
    mHandlerError = nullptr;
    const XML_Status status =
        XML_Parse(parser, reinterpret_cast<const char*>(bytes), static_cast<int>(length), XML_TRUE);
    XML_ParserFree(parser);
    mParser = nullptr;
    const bool failed = status != XML_STATUS_OK || mHandlerError;
    mHandlerError = nullptr;
    mLocaleText = nullptr;
    // A document that stopped inside sub-controls leaves them open; the next one must not start
    // inside them (nor keep them alive).
    mControlStack.clear();
    // A document that ends inside a look definition leaves the look unfinished; it must not keep
    // every later look handle from being made.
    AbandonLookDefinition();
    return failed ? E_FAIL : S_OK;
}

void XmlSkinStorageBackend::AbandonLookDefinition()
{
    if (!mPendingLook)
        return;
    mPendingLook = nullptr;
    ClearPendingLook();
}

StringArrayT<wchar_t, char> XmlSkinStorageBackend::GetImageNames() const
{
    StringArrayT<wchar_t, char> names;
    for (const auto& [name, path] : mImagePaths)
        names.Append(name);
    return names;
}

String XmlSkinStorageBackend::GetImagePath(const String& name) const
{
    if (SkinUtils::IsSkinRootFolderSet())
        return JsonSkinStorageBackend::GetImagePath(name);
    if (mSourceName.StartsWith(kResourcePrefix))
        return mSourceName + name;
    const String path =
        File::EndsWithBackslash(mSourceName) ? mSourceName + name : mSourceName + String(L"/") + name;
    return FindFileIgnoringCase(path);
}

String XmlSkinStorageBackend::ResolveImage(const String& file)
{
    // A skin names images in its own folders; a name that leaves them would let a skin file read
    // any image on the disk.
    if (!IsNameInsideFolder(file))
        ThrowRuntimeErrorText("image file name leaves the skin's folders");
    const String name = SkinUtils::IsSkinRootFolderSet() ? file : file.ToLower();
    auto found = mImagePaths.find(name);
    if (found == mImagePaths.end())
        found = mImagePaths.emplace(name, GetImagePath(name)).first;
    return found->second;
}

namespace
{
// The UTF-8 form of one code point: its length in bytes, 0 for a value beyond the code space.
int EncodeUtf8(std::uint32_t point, unsigned char (&bytes)[4])
{
    if (point < 0x80)
    {
        bytes[0] = static_cast<unsigned char>(point);
        return 1;
    }
    int length = 0;
    if (point < 0x800)
    {
        bytes[0] = static_cast<unsigned char>(0xC0 | (point >> 6));
        length = 2;
    }
    else if (point < 0x10000)
    {
        bytes[0] = static_cast<unsigned char>(0xE0 | (point >> 12));
        length = 3;
    }
    else if (point < 0x110000)
    {
        bytes[0] = static_cast<unsigned char>(0xF0 | (point >> 18));
        length = 4;
    }
    for (int i = 1; i < length; ++i)
        bytes[i] = static_cast<unsigned char>(0x80 | ((point >> (6 * (length - 1 - i))) & 0x3F));
    return length;
}

// Whether the UTF-8 text spells the wide text exactly. Compares unit by unit against the wide
// text's own UTF-8 form, so that no wide text is made of the many names that are not asked for.
bool SpellsName(const char* utf8, const wchar_t* name)
{
    const auto* byte = reinterpret_cast<const unsigned char*>(utf8);
    for (; *name != 0; ++name)
    {
        const auto point = static_cast<std::uint32_t>(*name);
        if (point < 0x80)
        {
            if (*byte++ != point)
                return false;
            continue;
        }
        unsigned char encoded[4];
        const int length = EncodeUtf8(point, encoded);
        if (length == 0)
            return false;
        for (int i = 0; i < length; ++i, ++byte)
            if (*byte != encoded[i])
                return false;
    }
    return *byte == 0;
}

// The hash of a name's UTF-8 form (FNV-1a), from its UTF-8 or its wide text alike.
constexpr std::uint32_t kHashBasis = 2166136261u;
std::uint32_t HashByte(std::uint32_t hash, unsigned char byte)
{
    return (hash ^ byte) * 16777619u;
}

std::uint32_t HashName(const char* utf8)
{
    std::uint32_t hash = kHashBasis;
    for (const auto* byte = reinterpret_cast<const unsigned char*>(utf8); *byte != 0; ++byte)
        hash = HashByte(hash, *byte);
    return hash;
}

std::uint32_t HashName(const wchar_t* name)
{
    std::uint32_t hash = kHashBasis;
    for (; *name != 0; ++name)
    {
        unsigned char encoded[4];
        const int length = EncodeUtf8(static_cast<std::uint32_t>(*name), encoded);
        for (int i = 0; i < length; ++i)
            hash = HashByte(hash, encoded[i]);
    }
    return hash;
}
} // namespace

void XmlSkinStorageBackend::Attributes::Index() const
{
    mIndexed = true;
    std::size_t count = 0;
    for (const char* const* pair = mUtf8Pairs; pair[0] != nullptr && pair[1] != nullptr; pair += 2)
        ++count;
    if (count < kIndexFrom || count > kIndexUpTo)
        return;
    std::fill(std::begin(mSlots), std::end(mSlots), std::uint8_t{0});
    // Open addressing in document order, so that of two equal names the first is met first.
    for (std::size_t i = 0; i < count; ++i)
    {
        std::size_t slot = HashName(mUtf8Pairs[2 * i]) % kSlots;
        while (mSlots[slot] != 0)
            slot = (slot + 1) % kSlots;
        mSlots[slot] = static_cast<std::uint8_t>(i + 1);
    }
    mHashed = true;
}

bool XmlSkinStorageBackend::Attributes::Find(const wchar_t* name, Value& value) const
{
    if (mUtf8Pairs != nullptr)
    {
        if (!mIndexed)
            Index();
        if (mHashed)
        {
            for (std::size_t slot = HashName(name) % kSlots; mSlots[slot] != 0; slot = (slot + 1) % kSlots)
            {
                const char* const* pair = mUtf8Pairs + 2 * (mSlots[slot] - 1);
                if (SpellsName(pair[0], name))
                {
                    value = {pair[1], nullptr};
                    return true;
                }
            }
            return false;
        }
        for (const char* const* pair = mUtf8Pairs; pair[0] != nullptr && pair[1] != nullptr; pair += 2)
            if (SpellsName(pair[0], name))
            {
                value = {pair[1], nullptr};
                return true;
            }
        return false;
    }
    for (const auto& [key, text] : mWidePairs)
        if (key.IsEqual(name))
        {
            value = {nullptr, text.GetBuffer()};
            return true;
        }
    return false;
}

bool XmlSkinStorageBackend::Attributes::Get(const wchar_t* name, String& value) const
{
    if (mUtf8Pairs == nullptr)
    {
        // The wide text is shared, not copied.
        for (const auto& [key, text] : mWidePairs)
            if (key.IsEqual(name))
            {
                value = text;
                return true;
            }
        return false;
    }
    Value found;
    if (!Find(name, found))
        return false;
    String::AssignUtf8(value, found.utf8, -1);
    return true;
}

bool XmlSkinStorageBackend::Attributes::Value::Is(const wchar_t* text) const
{
    return utf8 != nullptr ? SpellsName(utf8, text) : std::wcscmp(wide, text) == 0;
}

XmlSkinStorageBackend::String XmlSkinStorageBackend::Attributes::Value::ToString() const
{
    String text;
    if (utf8 != nullptr)
        String::AssignUtf8(text, utf8, -1);
    else
        text = wide;
    return text;
}

namespace
{
// The conversions over either kind of text: each stops at the first character that is not part
// of its number, and every such character is ASCII, so UTF-8 and wide text read alike.
template <class Unit>
bool IsBlankUnit(Unit c)
{
    return c == Unit(' ') || (c >= Unit('\t') && c <= Unit('\r'));
}

template <class Unit>
std::int32_t HexUnit(Unit c)
{
    return static_cast<std::uint32_t>(c) < 0x80 ? HexDigit(static_cast<wchar_t>(c)) : -1;
}

template <class Unit>
std::int32_t DecimalOf(const Unit* text)
{
    while (IsBlankUnit(*text))
        ++text;
    bool negative = false;
    if (*text == Unit('+') || *text == Unit('-'))
        negative = *text++ == Unit('-');
    // Counted in 64 bits and stopped just past the 32-bit range, so long digit runs cannot
    // overflow.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t number = 0;
    for (; *text >= Unit('0') && *text <= Unit('9') && number <= kLimit; ++text)
        number = number * 10 + (*text - Unit('0'));
    if (negative)
        number = -number;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

template <class Unit>
std::int32_t IntOf(const Unit* text)
{
    if (text[0] == Unit('0') && text[1] == Unit('x'))
    {
        // At most four digits: the value of a 16-bit word.
        std::int32_t number = 0;
        for (int i = 2; i < 6; ++i)
        {
            const std::int32_t digit = HexUnit(text[i]);
            if (digit < 0)
                break;
            number = number * 16 + digit;
        }
        return number;
    }
    return DecimalOf(text);
}

template <class Unit>
double DoubleOf(const Unit* c)
{
    while (IsBlankUnit(*c))
        ++c;
    const bool negative = *c == Unit('-');
    if (*c == Unit('-') || *c == Unit('+'))
        ++c;
    // The number's characters are ASCII; the first other character ends it.
    char ascii[64];
    std::string longer;
    std::size_t length = 0;
    for (; *c != 0 && static_cast<std::uint32_t>(*c) < 0x80; ++c, ++length)
    {
        if (length < sizeof ascii)
            ascii[length] = static_cast<char>(*c);
        else
        {
            if (longer.empty())
                longer.assign(ascii, sizeof ascii);
            longer.push_back(static_cast<char>(*c));
        }
    }
    const char* const first = longer.empty() ? ascii : longer.data();
    double number = 0;
    const std::from_chars_result result =
        std::from_chars(first, first + length, number, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Beyond the double range: infinite, or 0 for a negative exponent, as the C library
        // reads it.
        const std::string_view digits(first, static_cast<std::size_t>(result.ptr - first));
        const std::size_t exponent = digits.find_first_of("eE");
        const bool tiny =
            exponent != std::string_view::npos && exponent + 1 < digits.size() && digits[exponent + 1] == '-';
        number = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    else if (result.ec != std::errc())
        number = 0;
    return negative ? -number : number;
}

} // namespace

bool XmlSkinStorageBackend::GetStringAttribute(const Attributes& attributes, const wchar_t* name,
                                               String& value)
{
    return attributes.Get(name, value);
}

bool XmlSkinStorageBackend::GetBoolAttribute(const Attributes& attributes, const wchar_t* name, bool& value)
{
    Attributes::Value text;
    if (!attributes.Find(name, text))
        return false;
    value = text.Is(L"True");
    return true;
}

bool XmlSkinStorageBackend::GetFloatAttribute(const Attributes& attributes, const wchar_t* name, float& value)
{
    Attributes::Value text;
    if (!attributes.Find(name, text))
        return false;
    // Beyond the float range the value saturates rather than leaving it undefined.
    const double number = text.utf8 != nullptr ? DoubleOf(text.utf8) : DoubleOf(text.wide);
    constexpr double kLargest = std::numeric_limits<float>::max();
    value =
        static_cast<float>(std::isnan(number) ? number : std::fmax(-kLargest, std::fmin(kLargest, number)));
    return true;
}

bool XmlSkinStorageBackend::GetIntAttribute(const Attributes& attributes, const wchar_t* name,
                                            std::int32_t& value)
{
    Attributes::Value text;
    if (!attributes.Find(name, text))
        return false;
    value = text.utf8 != nullptr ? IntOf(text.utf8) : IntOf(text.wide);
    return true;
}

bool XmlSkinStorageBackend::GetDecimalAttribute(const Attributes& attributes, const wchar_t* name,
                                                std::int32_t& value)
{
    Attributes::Value text;
    if (!attributes.Find(name, text))
        return false;
    value = text.utf8 != nullptr ? DecimalOf(text.utf8) : DecimalOf(text.wide);
    return true;
}

std::int32_t XmlSkinStorageBackend::TextToInt(const String& text)
{
    return DecimalOf(text.GetBuffer());
}

double XmlSkinStorageBackend::TextToDouble(const String& text)
{
    return DoubleOf(text.GetBuffer());
}

namespace
{
template <class Unit>
std::int32_t LocaleIdOf(const Unit* c)
{
    const bool hexadecimal = c[0] == Unit('0') && (c[1] == Unit('x') || c[1] == Unit('X')) && c[2] != 0;
    std::int64_t number = 0;
    bool negative = false;
    bool anyDigit = false;
    if (hexadecimal)
    {
        for (c += 2; HexUnit(*c) >= 0; ++c)
        {
            anyDigit = true;
            number = number * 16 + HexUnit(*c);
            if (number > std::numeric_limits<std::int32_t>::max())
                return 0;
        }
    }
    else
    {
        negative = *c == Unit('-');
        if (negative)
            ++c;
        for (; *c >= Unit('0') && *c <= Unit('9'); ++c)
        {
            anyDigit = true;
            number = number * 10 + (*c - Unit('0'));
            if (number > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
                return 0;
        }
    }
    if (!anyDigit)
        return 0;
    if (negative)
        number = -number;
    if (number > std::numeric_limits<std::int32_t>::max() ||
        number < std::numeric_limits<std::int32_t>::min())
        return 0;
    return static_cast<std::int32_t>(number);
}
} // namespace

std::int32_t XmlSkinStorageBackend::ParseLocaleId(const String& text)
{
    return LocaleIdOf(text.GetBuffer());
}

bool XmlSkinStorageBackend::GetLocaleIdAttribute(const Attributes& attributes, const wchar_t* name,
                                                 std::int32_t& value)
{
    Attributes::Value text;
    if (!attributes.Find(name, text))
        return false;
    value = text.utf8 != nullptr ? LocaleIdOf(text.utf8) : LocaleIdOf(text.wide);
    return true;
}

void XmlSkinStorageBackend::XMLStartElementThunk(void* userData, const char* name, const char** attributes)
{
    auto* self = static_cast<XmlSkinStorageBackend*>(userData);
    if (self->mHandlerError)
        return;
    try
    {
        static const char* const kNoAttributes[] = {nullptr};
        self->XMLStartElement(name, Attributes(attributes != nullptr ? attributes : kNoAttributes));
    }
    catch (...)
    {
        // Exceptions must not cross expat's C frames: the parse stops here and fails.
        self->mHandlerError = std::current_exception();
        XML_StopParser(static_cast<XML_Parser>(self->mParser), XML_FALSE);
    }
}

void XmlSkinStorageBackend::XMLEndElementThunk(void* userData, const char* name)
{
    auto* self = static_cast<XmlSkinStorageBackend*>(userData);
    if (self->mHandlerError)
        return;
    try
    {
        self->XMLEndElement(name);
    }
    catch (...)
    {
        self->mHandlerError = std::current_exception();
        XML_StopParser(static_cast<XML_Parser>(self->mParser), XML_FALSE);
    }
}

void XmlSkinStorageBackend::XMLCharacterData(void* userData, const char* text, int length)
{
    auto* self = static_cast<XmlSkinStorageBackend*>(userData);
    if (self->mHandlerError || length <= 0)
        return;
    try
    {
        self->XMLCharacterData(std::string_view(text, static_cast<std::size_t>(length)));
    }
    catch (...)
    {
        self->mHandlerError = std::current_exception();
        XML_StopParser(static_cast<XML_Parser>(self->mParser), XML_FALSE);
    }
}
} // namespace NV

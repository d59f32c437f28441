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

bool IsBlankChar(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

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

String Utf8ToWide(const char* text, std::int32_t length)
{
    String wide;
    String::AssignUtf8(wide, text, length);
    return wide;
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
        mImageNames.clear();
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
    for (const String& name : mImageNames)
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
    mImageNames.insert(name);
    return GetImagePath(name);
}

namespace
{
// The texts' own order (StringT::Compare, case-sensitive): by unsigned code unit, a proper prefix
// first.
int CompareNames(const wchar_t* a, std::size_t lengthA, const wchar_t* b, std::size_t lengthB)
{
    const std::size_t common = std::min(lengthA, lengthB);
    for (std::size_t i = 0; i < common; ++i)
    {
        const auto x = static_cast<std::uint32_t>(a[i]);
        const auto y = static_cast<std::uint32_t>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}
} // namespace

bool XmlSkinStorageBackend::AttributeNameLess::operator()(const String& a, const wchar_t* b) const
{
    return CompareNames(a.GetBuffer(), static_cast<std::size_t>(a.GetLength()), b, std::wcslen(b)) < 0;
}

bool XmlSkinStorageBackend::AttributeNameLess::operator()(const wchar_t* a, const String& b) const
{
    return CompareNames(a, std::wcslen(a), b.GetBuffer(), static_cast<std::size_t>(b.GetLength())) < 0;
}

bool XmlSkinStorageBackend::GetStringAttribute(const Attributes& attributes, const wchar_t* name,
                                               String& value)
{
    const auto found = attributes.find(name);
    if (found == attributes.end())
        return false;
    value = found->second;
    return true;
}

bool XmlSkinStorageBackend::GetBoolAttribute(const Attributes& attributes, const wchar_t* name, bool& value)
{
    String text;
    if (!GetStringAttribute(attributes, name, text))
        return false;
    value = text == String(L"True");
    return true;
}

bool XmlSkinStorageBackend::GetFloatAttribute(const Attributes& attributes, const wchar_t* name, float& value)
{
    String text;
    if (!GetStringAttribute(attributes, name, text))
        return false;
    // Beyond the float range the value saturates rather than leaving it undefined.
    const double number = TextToDouble(text);
    constexpr double kLargest = std::numeric_limits<float>::max();
    value =
        static_cast<float>(std::isnan(number) ? number : std::fmax(-kLargest, std::fmin(kLargest, number)));
    return true;
}

bool XmlSkinStorageBackend::GetIntAttribute(const Attributes& attributes, const wchar_t* name,
                                            std::int32_t& value)
{
    String text;
    if (!GetStringAttribute(attributes, name, text))
        return false;
    const wchar_t* characters = text.GetBuffer();
    if (text.GetLength() >= 2 && characters[0] == L'0' && characters[1] == L'x')
    {
        // At most four digits: the value of a 16-bit word.
        std::int32_t number = 0;
        for (std::int32_t i = 2; i < text.GetLength() && i < 6; ++i)
        {
            const std::int32_t digit = HexDigit(characters[i]);
            if (digit < 0)
                break;
            number = number * 16 + digit;
        }
        value = number;
        return true;
    }
    value = TextToInt(text);
    return true;
}

std::int32_t XmlSkinStorageBackend::TextToInt(const String& text)
{
    return text.ToInt();
}

double XmlSkinStorageBackend::TextToDouble(const String& text)
{
    const wchar_t* c = text.GetBuffer();
    while (IsBlankChar(*c))
        ++c;
    const bool negative = *c == L'-';
    if (*c == L'-' || *c == L'+')
        ++c;
    // The number's characters are ASCII; the first other character ends it.
    std::string ascii;
    for (; *c != 0 && *c < 0x80; ++c)
        ascii.push_back(static_cast<char>(*c));
    double number = 0;
    const std::from_chars_result result =
        std::from_chars(ascii.data(), ascii.data() + ascii.size(), number, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Beyond the double range: infinite, or 0 for a negative exponent, as the C library
        // reads it.
        const std::string_view digits(ascii.data(), static_cast<std::size_t>(result.ptr - ascii.data()));
        const std::size_t exponent = digits.find_first_of("eE");
        const bool tiny =
            exponent != std::string_view::npos && exponent + 1 < digits.size() && digits[exponent + 1] == '-';
        number = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    else if (result.ec != std::errc())
        number = 0;
    return negative ? -number : number;
}

std::int32_t XmlSkinStorageBackend::ParseLocaleId(const String& text)
{
    const wchar_t* c = text.GetBuffer();
    const bool hexadecimal = text.GetLength() > 2 && c[0] == L'0' && (c[1] == L'x' || c[1] == L'X');
    std::int64_t number = 0;
    bool negative = false;
    bool anyDigit = false;
    if (hexadecimal)
    {
        for (c += 2; HexDigit(*c) >= 0; ++c)
        {
            anyDigit = true;
            number = number * 16 + HexDigit(*c);
            if (number > std::numeric_limits<std::int32_t>::max())
                return 0;
        }
    }
    else
    {
        negative = *c == L'-';
        if (negative)
            ++c;
        for (; *c >= L'0' && *c <= L'9'; ++c)
        {
            anyDigit = true;
            number = number * 10 + (*c - L'0');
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

void XmlSkinStorageBackend::XMLStartElementThunk(void* userData, const char* name, const char** attributes)
{
    auto* self = static_cast<XmlSkinStorageBackend*>(userData);
    if (self->mHandlerError)
        return;
    try
    {
        Attributes map;
        for (const char** a = attributes; a != nullptr && a[0] != nullptr && a[1] != nullptr; a += 2)
            map.emplace(Utf8ToWide(a[0], -1), Utf8ToWide(a[1], -1));
        self->XMLStartElement(Utf8ToWide(name, -1), map);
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
        self->XMLEndElement(Utf8ToWide(name, -1));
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
        self->XMLCharacterData(Utf8ToWide(text, length));
    }
    catch (...)
    {
        self->mHandlerError = std::current_exception();
        XML_StopParser(static_cast<XML_Parser>(self->mParser), XML_FALSE);
    }
}
} // namespace NV

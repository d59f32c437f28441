#include "Renderer/LFontFileInfo.h"

#include "ObjectBase/Exception.h"
#include "Renderer/SystemFonts.h"
#include "Utilities/Storage/CaseMapping.h"
#include "Utilities/Storage/File.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace NV
{
namespace
{
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace FontFileInfoLine
{
constexpr int kGetFileID = 469;
} // namespace FontFileInfoLine

using String = LFontFileInfo::String;

// Reads whole records at absolute offsets of a font file. Every read is checked against the
// file's length first, so a header that points outside the file (a truncated or hostile file)
// makes the read fail instead of answering stale bytes; the caller skips what it cannot read.
class FontFileReader
{
public:
    explicit FontFileReader(File& file) : mFile(file), mLength(file.GetLength()) {}

    bool Read(std::uint64_t offset, void* buffer, std::uint32_t size)
    {
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<NVLONG>::max()) || mLength < 0 ||
            offset + size > static_cast<std::uint64_t>(mLength))
            return false;
        return size == 0 ||
               mFile.Read(buffer, size, static_cast<NVLONG>(offset)) == static_cast<NVLONG>(size);
    }

private:
    File& mFile;
    NVLONG mLength;
};

std::uint16_t U16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

std::uint32_t U32(const std::uint8_t* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// The offsets of the fonts' offset tables: 0 for a single font, each listed font of a
// collection (as many as the file really holds).
std::vector<std::uint32_t> FontOffsets(FontFileReader& reader)
{
    std::array<std::uint8_t, 12> header{};
    if (!reader.Read(0, header.data(), 12))
        return {};
    if (header[0] != 't' || header[1] != 't' || header[2] != 'c' || header[3] != 'f')
        return {0};
    const std::uint32_t count = U32(&header[8]);
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::array<std::uint8_t, 4> offset{};
        if (!reader.Read(12 + std::uint64_t{i} * 4, offset.data(), 4))
            break;
        offsets.push_back(U32(offset.data()));
    }
    return offsets;
}

// The offset of the font's naming table, or false when the records end, an empty tag ends them,
// or they cannot be read.
bool FindNameTable(FontFileReader& reader, std::uint32_t fontOffset, std::uint32_t& tableOffset)
{
    std::array<std::uint8_t, 12> offsetTable{};
    if (!reader.Read(fontOffset, offsetTable.data(), 12))
        return false;
    const std::uint16_t tables = U16(&offsetTable[4]);
    for (std::uint32_t i = 0; i < tables; ++i)
    {
        std::array<std::uint8_t, 16> record{};
        if (!reader.Read(std::uint64_t{fontOffset} + 12 + std::uint64_t{i} * 16, record.data(), 16))
            return false;
        if (record[0] == 0)
            return false;
        std::string tag;
        for (std::size_t k = 0; k < 4 && record[k] != 0; ++k)
            tag.push_back(ToLowerCase(static_cast<char>(record[k])));
        if (tag == "name")
        {
            tableOffset = U32(&record[8]);
            return true;
        }
    }
    return false;
}

// UTF-16 big-endian bytes as a wide string of code points; an odd last byte is dropped, a
// surrogate without its partner becomes U+FFFD, and the text ends at a zero unit.
String DecodeUtf16BigEndian(const std::vector<std::uint8_t>& bytes)
{
    std::wstring text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        const std::uint32_t unit = U16(&bytes[i]);
        if (unit == 0)
            break;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size())
        {
            const std::uint32_t low = U16(&bytes[i + 2]);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                i += 2;
                continue;
            }
        }
        text.push_back(unit >= 0xD800 && unit <= 0xDFFF ? L'\xFFFD' : static_cast<wchar_t>(unit));
    }
    return String(text.c_str());
}

// Reads the family and style names of one font and registers the file under each complete
// pair, in the order the records give them.
template <class RegisterFunction>
void ScanFont(FontFileReader& reader, std::uint32_t fontOffset, const String& path,
              RegisterFunction registerFile)
{
    std::uint32_t tableOffset = 0;
    if (!FindNameTable(reader, fontOffset, tableOffset))
        return;
    std::array<std::uint8_t, 6> header{};
    if (!reader.Read(tableOffset, header.data(), 6))
        return;
    const std::uint16_t count = U16(&header[2]);
    const std::uint64_t storage = std::uint64_t{tableOffset} + U16(&header[4]);
    String family;
    String style;
    bool hasFamily = false;
    bool hasStyle = false;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::array<std::uint8_t, 12> record{};
        if (!reader.Read(std::uint64_t{tableOffset} + 6 + std::uint64_t{i} * 12, record.data(), 12))
            return;
        const std::uint16_t platform = U16(&record[0]);
        const std::uint16_t language = U16(&record[4]);
        const std::uint16_t nameId = U16(&record[6]);
        const std::uint16_t length = U16(&record[8]);
        const std::uint16_t offset = U16(&record[10]);
        const bool usable = (platform == 1 && language == 0) || (platform == 3 && language == 1033);
        if (!usable || (nameId != 1 && nameId != 2) || length == 0)
            continue;
        std::vector<std::uint8_t> bytes(length);
        if (!reader.Read(storage + offset, bytes.data(), length))
            continue;
        String text;
        if (platform == 1)
            text.AssignNarrow(reinterpret_cast<const char*>(bytes.data()), length);
        else
            text = DecodeUtf16BigEndian(bytes);
        if (text.IsEmpty())
            continue;
        if (nameId == 1 && !hasFamily)
        {
            family = text;
            hasFamily = true;
        }
        else if (nameId == 2 && !hasStyle)
        {
            style = text.ToLower();
            hasStyle = true;
        }
        if (hasFamily && hasStyle)
        {
            registerFile(family, style, path);
            hasFamily = false;
            hasStyle = false;
        }
    }
}

bool HasExtension(const String& path, const wchar_t* extension)
{
    const String lowered = path.ToLower();
    return lowered.EndsWith(String(extension));
}

// The slots tried for each style, the style's own first.
constexpr std::array<std::array<std::int32_t, 4>, 4> kSlotOrder{{
    {LFontFileInfo::kRegular, LFontFileInfo::kBold, LFontFileInfo::kItalic, LFontFileInfo::kBoldItalic},
    {LFontFileInfo::kBold, LFontFileInfo::kBoldItalic, LFontFileInfo::kRegular, LFontFileInfo::kItalic},
    {LFontFileInfo::kItalic, LFontFileInfo::kBoldItalic, LFontFileInfo::kRegular, LFontFileInfo::kBold},
    {LFontFileInfo::kBoldItalic, LFontFileInfo::kBold, LFontFileInfo::kItalic, LFontFileInfo::kRegular},
}};
} // namespace

RCPtrArray<LFontFileInfo>& LFontFileInfo::Entries()
{
    static RCPtrArray<LFontFileInfo> entries;
    return entries;
}

LFontFileInfo::FontMap& LFontFileInfo::Map()
{
    static FontMap map;
    return map;
}

const RCPtrArray<LFontFileInfo>& LFontFileInfo::GetEntries()
{
    return Entries();
}

void LFontFileInfo::ClearRegistry()
{
    Map().Clear();
    Entries().SetCount(0);
}

void LFontFileInfo::BuildRegistry()
{
    ClearRegistry();
    SystemFonts::StringArray installed;
    SystemFonts::ListFiles(installed);
    // TrueType files first, then collections, each in the order the system lists them.
    StringArrayT<wchar_t, char> files;
    for (const wchar_t* extension : {L".ttf", L".ttc"})
    {
        for (std::uint32_t i = 0; i < installed.GetCount(); ++i)
            if (HasExtension(*installed.GetAt(i), extension))
                files.Append(*installed.GetAt(i));
    }
    ScanFiles(files);
}

void LFontFileInfo::ScanFiles(const StringArrayT<wchar_t, char>& paths)
{
    for (std::uint32_t i = 0; i < paths.GetCount(); ++i)
    {
        const String& path = *paths.GetAt(i);
        if (path.IsEmpty())
            continue;
        File file(path, String::EmptyString(), File::kRead);
        if (!file.IsOpen())
            continue;
        FontFileReader reader(file);
        for (const std::uint32_t offset : FontOffsets(reader))
            ScanFont(reader, offset, path, &LFontFileInfo::Register);
    }
}

RCPtr<LFontFileInfo> LFontFileInfo::FindFamily(const String& family)
{
    const RCPtrArray<LFontFileInfo>& entries = Entries();
    for (std::uint32_t i = entries.GetCount(); i-- > 0;)
    {
        const RCPtr<LFontFileInfo>& entry = *entries.GetAt(i);
        if (!entry.IsNull() && entry->mFamily == family)
            return entry;
    }
    return RCPtr<LFontFileInfo>();
}

void LFontFileInfo::Register(const String& family, const String& style, const String& path)
{
    RCPtr<LFontFileInfo> entry = FindFamily(family);
    if (entry.IsNull())
    {
        entry = MakeRC<LFontFileInfo>(static_cast<std::int32_t>(Entries().GetCount()));
        entry->mFamily = family;
        Entries().Append(entry);
    }
    std::int32_t slot = kRegular;
    if (style.IsEqual(L"bold"))
        slot = kBold;
    else if (style.IsEqual(L"italic"))
        slot = kItalic;
    else if (style.IsEqual(L"bold italic"))
        slot = kBoldItalic;
    entry->PathOf(slot) = path;
}

String& LFontFileInfo::PathOf(std::int32_t slot)
{
    switch (slot)
    {
    case kBold:
        return mBoldPath;
    case kItalic:
        return mItalicPath;
    case kBoldItalic:
        return mBoldItalicPath;
    default:
        return mRegularPath;
    }
}

const String& LFontFileInfo::GetPath(std::int32_t slot) const
{
    return const_cast<LFontFileInfo*>(this)->PathOf(slot);
}

std::int32_t LFontFileInfo::GetFileID(const ConstRCPtr<LFont>& font)
{
    RCPtr<LFontFileInfo> entry = font.IsNull() ? RCPtr<LFontFileInfo>() : Map().Find(font);
    if (entry.IsNull() && !font.IsNull())
    {
        const String& name = font->GetName();
        entry = FindFamily(name);
        if (entry.IsNull())
        {
            // A name with no files of its own (a Windows family) uses the family installed in
            // its place; one that differs from it only in letter case stays unknown, as names
            // compare case-sensitively.
            const String standIn = SystemFonts::FindInstalledFamily(name);
            if (!standIn.IsEmpty() &&
                CompareIgnoringCase(standIn.GetBuffer(), static_cast<std::size_t>(standIn.GetLength()),
                                    name.GetBuffer(), static_cast<std::size_t>(name.GetLength())) != 0)
                entry = FindFamily(standIn);
        }
        if (!entry.IsNull())
            Map().Set(font, entry);
    }
    if (entry.IsNull())
    {
        ThrowRuntimeError(ErrorText(kRuntimeError, "", "NV::LFontFileInfo::GetFileID",
                                    "NVFramework/Renderer/FontRenderer/FontFileInfo",
                                    FontFileInfoLine::kGetFileID));
    }
    const std::int32_t style = font->GetStyle() & (LFont::kBold | LFont::kItalic);
    const auto& order = kSlotOrder[static_cast<std::size_t>(style)];
    String& own = entry->PathOf(style);
    if (own.IsEmpty())
    {
        for (const std::int32_t slot : order)
        {
            if (!entry->PathOf(slot).IsEmpty())
            {
                own = entry->PathOf(slot);
                break;
            }
        }
    }
    return (entry->mId << 2) | style;
}

const LFontFileInfo::String& LFontFileInfo::GetFilePath(std::int32_t faceId)
{
    const std::int32_t index = faceId >> 2;
    if (index < 0 || static_cast<std::uint32_t>(index) >= Entries().GetCount())
        return String::EmptyString();
    const RCPtr<LFontFileInfo>& entry = *Entries().GetAt(static_cast<std::uint32_t>(index));
    return entry.IsNull() ? String::EmptyString() : entry->GetPath(faceId & 3);
}
} // namespace NV

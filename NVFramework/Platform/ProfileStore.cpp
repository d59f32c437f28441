/*
 * Reads and rewrites the per-user profile file as a whole. A read loads the text with
 * ReadWholeFile, splits it with Parse into sections of name/value pairs in file order, and decodes
 * the matching value with FromHex. A write checks the names, makes the company folder when it is
 * missing, parses the old text, and sets or adds the value as hex. It then serialises every
 * section again and writes the result to a replacement file, which is committed only after a
 * complete write.
 */
#include "Platform/ProfileStore.h"

#include "Platform/FileSystem.h"
#include "Platform/KnownFolders.h"

#include <optional>
#include <utility>

namespace NV::Platform
{
namespace
{
using Values = std::vector<std::pair<std::string, std::string>>;
using Sections = std::vector<std::pair<std::string, Values>>;

// Far above what a profile of window placements ever holds; a larger file is neither read nor
// replaced.
constexpr std::size_t kMaximumFileSize = std::size_t{16} << 20;

// Empty when either the config folder or the company is unknown, and every caller treats that as a
// failure. Example: company "A/B" gives "<config>/A_B".
std::string CompanyFolder(const std::string& company)
{
    const std::string base = UserConfigFolder();
    if (base.empty() || company.empty())
        return std::string();
    // The company's name as one folder name.
    std::string name = company;
    for (char& c : name)
    {
        if (c == '/' || c == '\0')
            c = '_';
    }
    return base + "/" + name;
}

// The whole file: empty when there is none, nothing when it is there but cannot be read to its
// end (an error, or larger than kMaximumFileSize). A file read only in part is never rewritten:
// everything past the part would be lost.
std::optional<std::string> ReadWholeFile(const std::string& path)
{
    // A missing file counts as an empty profile, so the first write starts from nothing.
    if (GetPathKind(path) == PathKind::Missing)
        return std::string();
    const FileDescriptor fd = OpenFileDescriptor(path, FileOpenMode{});
    if (!fd)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    std::int64_t got = 0;
    while ((got = ReadFileDescriptor(fd.Get(), buffer, sizeof buffer)) > 0)
    {
        // The check runs before the append, so a file of exactly kMaximumFileSize is accepted. One
        // byte more sets got to -1, and that ends the loop as a failure, like a read error.
        if (text.size() + static_cast<std::size_t>(got) > kMaximumFileSize)
        {
            got = -1;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    if (got < 0)
        return std::nullopt;
    return text;
}

// Splits the text on '\n' and drops one trailing '\r', so both line endings read alike. Example:
// "[Main]\r\nPos=0A\r\n=x\r\n" gives section "Main" holding the single pair ("Pos", "0A"). A line
// with no '=', a line starting with '=', and any value line before the first section are all
// dropped.
Sections Parse(const std::string& text)
{
    Sections sections;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
        {
            sections.emplace_back(line.substr(1, line.size() - 2), Values());
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0 || sections.empty())
            continue;
        sections.back().second.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return sections;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Decodes into a local vector first, so bytes stays unchanged on an odd length or on any non-hex
// digit. Example: "0aFF" gives {0x0A, 0xFF}, and "0G" fails.
bool FromHex(const std::string& hex, std::vector<std::uint8_t>& bytes)
{
    if (hex.size() % 2 != 0)
        return false;
    std::vector<std::uint8_t> out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2)
    {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    bytes = std::move(out);
    return true;
}

// Writes upper-case digits, two per byte, high nibble first: {0x0A, 0xFF} gives "0AFF".
std::string ToHex(const std::vector<std::uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const std::uint8_t byte : bytes)
    {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

// Section and value names must stay on their line and keep the file's shape.
bool IsValidName(const std::string& name, bool isSection)
{
    if (name.empty())
        return false;
    for (const char c : name)
    {
        // A line break would split the entry over two lines, and Parse cuts a value line at its
        // first '='.
        if (c == '\n' || c == '\r' || (!isSection && c == '=') || (isSection && c == ']'))
            return false;
    }
    return true;
}
} // namespace

std::string ProfileFilePath(const std::string& company)
{
    const std::string folder = CompanyFolder(company);
    return folder.empty() ? std::string() : folder + "/Profile.ini";
}

bool ReadProfileBinary(const std::string& company, const std::string& section, const std::string& name,
                       std::vector<std::uint8_t>& bytes)
{
    const std::string path = ProfileFilePath(company);
    if (path.empty())
        return false;
    const std::optional<std::string> text = ReadWholeFile(path);
    if (!text)
        return false;
    // The first matching name in a section of that name ends the search, so when entries repeat,
    // the earliest in file order wins.
    for (const auto& [sectionName, values] : Parse(*text))
    {
        if (sectionName != section)
            continue;
        for (const auto& [valueName, hex] : values)
        {
            if (valueName == name)
                return FromHex(hex, bytes);
        }
    }
    return false;
}

bool WriteProfileBinary(const std::string& company, const std::string& section, const std::string& name,
                        const std::vector<std::uint8_t>& bytes)
{
    const std::string folder = CompanyFolder(company);
    if (folder.empty() || !IsValidName(section, true) || !IsValidName(name, false))
        return false;
    if (GetPathKind(folder) != PathKind::Directory)
    {
        const std::string base = UserConfigFolder();
        // A folder that cannot be made fails the write below.
        if (GetPathKind(base) != PathKind::Directory)
            static_cast<void>(MakeDirectory(base));
        static_cast<void>(MakeDirectory(folder));
    }
    // A profile that is a link is written through to the file it leads to; the link stays.
    const std::string path = ResolveSymbolicLinks(folder + "/Profile.ini");
    std::uint32_t mode = NewFileMode();
    // An existing profile must be a regular file whose mode can be read, and that mode is kept for
    // the new file. A new file gets NewFileMode().
    if (GetPathKind(path) != PathKind::Missing && (!IsRegularFile(path) || !GetFileMode(path, mode)))
        return false;
    const std::optional<std::string> old = ReadWholeFile(path);
    if (!old)
        return false;
    Sections sections = Parse(*old);
    Values* values = nullptr;
    // Each match overwrites the pointer, so when the section appears more than once, the value
    // goes into the last of them.
    for (auto& entry : sections)
    {
        if (entry.first == section)
            values = &entry.second;
    }
    if (values == nullptr)
    {
        sections.emplace_back(section, Values());
        // The pointer is taken after emplace_back, because adding a section may move the existing
        // ones.
        values = &sections.back().second;
    }
    bool replaced = false;
    for (auto& entry : *values)
    {
        if (entry.first == name)
        {
            entry.second = ToHex(bytes);
            replaced = true;
        }
    }
    if (!replaced)
        values->emplace_back(name, ToHex(bytes));

    // The file is rebuilt from the parsed sections alone, so skipped lines are not written back
    // and every line ends in '\n'.
    std::string text;
    for (const auto& [sectionName, sectionValues] : sections)
    {
        text += "[" + sectionName + "]\n";
        for (const auto& [valueName, hex] : sectionValues)
            text += valueName + "=" + hex + "\n";
    }
    ReplacementFile file(path, ".");
    const int fd = file.GetDescriptor();
    // A failed mode change or a short write returns false without calling Commit.
    return fd >= 0 && SetFileDescriptorMode(fd, mode) &&
           WriteFileDescriptor(fd, text.data(), text.size()) == static_cast<std::int64_t>(text.size()) &&
           file.Commit();
}
} // namespace NV::Platform

// The installed-font registry: naming tables read from single fonts and collections, style
// slots and their fallbacks, face ids and paths, Windows names through the system's stand-ins,
// malformed files, and the real fonts of the build machine.
#include "Renderer/LFontFileInfo.h"
#include "Renderer/LFont.h"
#include "Renderer/SystemFonts.h"
#include "tests/support/LTempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

namespace
{
namespace fs = std::filesystem;
using NV::ConstRCPtr;
using NV::LFont;
using NV::LFontFileInfo;
using String = NV::StringT<wchar_t, char>;
using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}
void Put32(Bytes& out, std::uint32_t value)
{
    Put16(out, value >> 16);
    Put16(out, value & 0xFFFF);
}

struct NameRecord
{
    std::uint16_t platform;
    std::uint16_t language;
    std::uint16_t nameId;
    std::u16string text;
};

// A Windows (platform 3, US English) family and style pair.
std::vector<NameRecord> Names(const std::u16string& family, const std::u16string& style)
{
    return {{3, 1033, 1, family}, {3, 1033, 2, style}};
}

// One font's tables as they would sit at fontOffset in a file: an offset table, the records
// (empty filler tables before "name"), and the naming table with its strings (Macintosh
// strings as 8-bit text, Windows strings as UTF-16 big-endian).
Bytes FontAt(std::uint32_t fontOffset, const std::vector<NameRecord>& names, int tablesBeforeName = 0)
{
    const std::uint32_t tables = static_cast<std::uint32_t>(tablesBeforeName) + 1;
    const std::uint32_t nameOffset = fontOffset + 12 + 16 * tables;
    Bytes out;
    Put32(out, 0x00010000);
    Put16(out, tables);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    const char* fillers[] = {"OS/2", "cmap", "glyf", "head", "hhea"};
    for (int i = 0; i < tablesBeforeName; ++i)
    {
        out.insert(out.end(), fillers[i % 5], fillers[i % 5] + 4);
        Put32(out, 0);
        Put32(out, nameOffset);
        Put32(out, 0);
    }
    out.insert(out.end(), {'n', 'a', 'm', 'e'});
    Put32(out, 0);
    Put32(out, nameOffset);
    Put32(out, 0);
    Bytes storage;
    Bytes records;
    for (const NameRecord& name : names)
    {
        const std::size_t start = storage.size();
        for (const char16_t unit : name.text)
        {
            if (name.platform == 1)
                storage.push_back(static_cast<std::uint8_t>(unit));
            else
                Put16(storage, unit);
        }
        Put16(records, name.platform);
        Put16(records, name.platform == 1 ? 0 : 1);
        Put16(records, name.language);
        Put16(records, name.nameId);
        Put16(records, static_cast<std::uint32_t>(storage.size() - start));
        Put16(records, static_cast<std::uint32_t>(start));
    }
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(names.size()));
    Put16(out, static_cast<std::uint32_t>(6 + records.size()));
    out.insert(out.end(), records.begin(), records.end());
    out.insert(out.end(), storage.begin(), storage.end());
    return out;
}

Bytes Font(const std::vector<NameRecord>& names, int tablesBeforeName = 0)
{
    return FontAt(0, names, tablesBeforeName);
}

// A version 2 collection of the fonts, laid out one after the other.
Bytes Collection(const std::vector<std::vector<NameRecord>>& fonts)
{
    const std::uint32_t headerSize = 12 + 4 * static_cast<std::uint32_t>(fonts.size()) + 12;
    Bytes header{'t', 't', 'c', 'f'};
    Put32(header, 0x00020000);
    Put32(header, static_cast<std::uint32_t>(fonts.size()));
    Bytes body;
    for (const auto& names : fonts)
    {
        Put32(header, headerSize + static_cast<std::uint32_t>(body.size()));
        const Bytes font = FontAt(headerSize + static_cast<std::uint32_t>(body.size()), names);
        body.insert(body.end(), font.begin(), font.end());
    }
    Put32(header, 0);
    Put32(header, 0);
    Put32(header, 0);
    header.insert(header.end(), body.begin(), body.end());
    return header;
}

String Wide(const std::string& text)
{
    return String(text.c_str());
}

// Fake system fonts: the file list and the one Windows name mapped to an installed family.
std::vector<std::string> gFiles;
void FakeFiles(NV::SystemFonts::StringArray& paths)
{
    for (const std::string& path : gFiles)
        paths.Append(Wide(path));
}
String FakeStandIn(const String& family)
{
    return family.IsEqual(L"Arial") ? String(L"Fake Sans") : String();
}

class LFontFileInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mPrevious = NV::SystemFonts::SetSource({nullptr, &FakeFiles, &FakeStandIn});
        gFiles.clear();
    }
    void TearDown() override
    {
        LFontFileInfo::ClearRegistry();
        NV::SystemFonts::SetSource(mPrevious);
        gFiles.clear();
    }

    // Writes the bytes as a file of the folder and lists it among the system's fonts.
    std::string Install(const std::string& name, const Bytes& bytes)
    {
        const std::string path = (mFolder / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        gFiles.push_back(path);
        return path;
    }

    // The path that the face id of (family, style) names.
    static std::string PathFor(const wchar_t* family, std::int32_t style)
    {
        const std::int32_t id = LFontFileInfo::GetFileID(LFont::GetFont(family, 10.0f, style));
        return LFontFileInfo::GetFilePath(id).ToCharString().GetBuffer();
    }

    TestSupport::LTempFolder mTemp{"nvfonts"};
    const fs::path mFolder = mTemp.GetPath();
    NV::SystemFonts::Source mPrevious;
};

TEST_F(LFontFileInfoTest, StylesGoToTheirSlotsWhateverTheirCase)
{
    const struct
    {
        std::u16string style;
        std::int32_t slot;
    } cases[] = {
        {u"Regular", LFontFileInfo::kRegular}, {u"Semibold", LFontFileInfo::kRegular},
        {u"Bold", LFontFileInfo::kBold},       {u"BOLD", LFontFileInfo::kBold},
        {u"Italic", LFontFileInfo::kItalic},   {u"Bold Italic", LFontFileInfo::kBoldItalic},
    };
    int n = 0;
    for (const auto& c : cases)
        Install("style" + std::to_string(n++) + ".ttf", Font(Names(u"Slot Face " + c.style, c.style)));
    LFontFileInfo::BuildRegistry();
    const auto& entries = LFontFileInfo::GetEntries();
    ASSERT_EQ(std::size(cases), entries.GetCount());
    for (std::uint32_t i = 0; i < entries.GetCount(); ++i)
    {
        const auto& entry = *entries.GetAt(i);
        EXPECT_EQ(static_cast<std::int32_t>(i), entry->GetID());
        for (std::int32_t slot = 0; slot < 4; ++slot)
            EXPECT_EQ(slot == cases[i].slot, !entry->GetPath(slot).IsEmpty()) << i << " " << slot;
    }
}

TEST_F(LFontFileInfoTest, MissingStylesFallBackInTheirOrderAndFillTheSlot)
{
    const std::string bold = Install("onlybold.ttf", Font(Names(u"Only Bold", u"Bold")));
    // Each style is asked of a family of its own with a regular and an italic file: a fallback
    // fills the asked slot, which later questions of the same family would then find.
    const struct
    {
        std::int32_t style;
        bool italic;
    } cases[] = {{0, false},
                 {1, false},
                 {2, true},
                 {3, true},
                 // Underline and strikeout do not change the face.
                 {4, false},
                 {8 | 2, true}};
    std::vector<std::pair<std::string, std::string>> files;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const std::u16string family = u"Pair " + std::u16string(1, static_cast<char16_t>(u'A' + i));
        const std::string n = std::to_string(i);
        files.emplace_back(Install("pair-r" + n + ".ttf", Font(Names(family, u"Regular"))),
                           Install("pair-i" + n + ".ttf", Font(Names(family, u"Italic"))));
    }
    LFontFileInfo::BuildRegistry();

    // A regular font of a family with only a bold file opens the bold file, through its own slot.
    const std::int32_t id = LFontFileInfo::GetFileID(LFont::GetFont(L"Only Bold", 10.0f, 0));
    EXPECT_EQ(0, id & 3);
    EXPECT_EQ(Wide(bold), LFontFileInfo::GetFilePath(id));
    EXPECT_EQ(Wide(bold), (*LFontFileInfo::GetEntries().GetAt(0))->GetPath(LFontFileInfo::kRegular));

    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const std::wstring family = L"Pair " + std::wstring(1, static_cast<wchar_t>(L'A' + i));
        const std::int32_t face =
            LFontFileInfo::GetFileID(LFont::GetFont(family.c_str(), 10.0f, cases[i].style));
        EXPECT_EQ(static_cast<std::int32_t>(i) + 1, face >> 2) << i;
        EXPECT_EQ(cases[i].style & 3, face & 3) << i;
        EXPECT_EQ(Wide(cases[i].italic ? files[i].second : files[i].first), LFontFileInfo::GetFilePath(face))
            << i;
    }
}

TEST_F(LFontFileInfoTest, CollectionsLateNameTablesAndMacNamesAreRead)
{
    const std::string ttc = Install(
        "both.ttc", Collection({Names(u"First Family", u"Regular"), Names(u"Second Family", u"Bold")}));
    const std::string late = Install("late.ttf", Font(Names(u"Late Table", u"Regular"), 5));
    // Macintosh names as 8-bit text; names of other languages are not used.
    const std::string mac =
        Install("mac.ttf", Font({{3, 1031, 1, u"Deutsch"}, {1, 0, 1, u"Mac Face"}, {1, 0, 2, u"Italic"}}));
    // Windows names beyond the Basic Multilingual Plane and outside ASCII decode to code points.
    const std::string wide = Install("wide.ttf", Font(Names(u"F\u00f6nt \U0001F600", u"Regular")));
    LFontFileInfo::BuildRegistry();

    EXPECT_EQ(ttc, PathFor(L"First Family", 0));
    EXPECT_EQ(ttc, PathFor(L"Second Family", 1));
    EXPECT_EQ(late, PathFor(L"Late Table", 0));
    EXPECT_EQ(mac, PathFor(L"Mac Face", 2));
    EXPECT_EQ(wide, PathFor(L"F\u00f6nt \U0001F600", 0));
    EXPECT_EQ(5u, LFontFileInfo::GetEntries().GetCount());
}

TEST_F(LFontFileInfoTest, OnlyTrueTypeFilesAndCollectionsAreScannedAndALaterFileReplacesAStyle)
{
    Install("open.otf", Font(Names(u"Open Type", u"Regular")));
    Install("first.TTF", Font(Names(u"Twice", u"Regular")));
    const std::string second = Install("second.ttf", Font(Names(u"Twice", u"Regular")));
    LFontFileInfo::BuildRegistry();
    EXPECT_EQ(1u, LFontFileInfo::GetEntries().GetCount());
    EXPECT_EQ(second, PathFor(L"Twice", 0));
}

TEST_F(LFontFileInfoTest, MalformedFilesAreSkippedWithoutReadingOutsideThem)
{
    const Bytes good = Font(Names(u"Sound", u"Regular"));
    Bytes manyTables = good;
    manyTables[4] = 0xFF;
    manyTables[5] = 0xFF;
    Bytes farNameTable = Font(Names(u"Far", u"Regular"));
    farNameTable[12 + 8] = 0x7F; // the name table's offset lies far past the end
    Bytes farStrings = Font(Names(u"Strings", u"Regular"));
    farStrings[12 + 16 + 4] = 0xFF; // the string storage lies past the end
    farStrings[12 + 16 + 5] = 0xFF;
    Bytes hugeCollection{'t', 't', 'c', 'f', 0, 2, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    Bytes emptyTag = good;
    emptyTag[12] = 0;
    const Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() - 3));

    Install("empty.ttf", {});
    Install("short.ttf", {0, 1, 0});
    Install("many.ttf", manyTables);
    Install("far.ttf", farNameTable);
    Install("strings.ttf", farStrings);
    Install("huge.ttc", hugeCollection);
    Install("tag.ttf", emptyTag);
    Install("truncated.ttf", truncated);
    gFiles.push_back((mFolder / "missing.ttf").string());
    gFiles.push_back(mFolder.string() + "/");
    const std::string sound = Install("sound.ttf", good);

    LFontFileInfo::BuildRegistry();
    ASSERT_EQ(1u, LFontFileInfo::GetEntries().GetCount());
    EXPECT_EQ(sound, PathFor(L"Sound", 0));
}

TEST_F(LFontFileInfoTest, UnknownFamiliesRaiseAndWindowsNamesUseTheirStandIns)
{
    const std::string fake = Install("fake.ttf", Font(Names(u"Fake Sans", u"Regular")));
    LFontFileInfo::BuildRegistry();

    EXPECT_EQ(fake, PathFor(L"Arial", 0));
    for (const wchar_t* unknown : {L"fake sans", L"Nothing Like It", L"arial"})
    {
        try
        {
            LFontFileInfo::GetFileID(LFont::GetFont(unknown, 11.0f, 0));
            ADD_FAILURE() << "no error for an unknown family";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_EQ(std::string("Runtime Error : NV::LFontFileInfo::GetFileID : "
                                  "NVFramework/Renderer/FontRenderer/FontFileInfo : Line 469"),
                      error.what());
        }
    }
    // Face ids outside the entries name no file.
    for (const std::int32_t id : {4, 5, 1 << 20, -1, -4})
        EXPECT_TRUE(LFontFileInfo::GetFilePath(id).IsEmpty()) << id;

    // An emptied registry knows no family, even one it has answered before.
    LFontFileInfo::ClearRegistry();
    EXPECT_THROW(LFontFileInfo::GetFileID(LFont::GetFont(L"Fake Sans", 10.0f, 0)), std::runtime_error);
}

TEST(LFontFileInfoSystemTest, TheInstalledLiberationFilesServeTheirWindowsNames)
{
    LFontFileInfo::BuildRegistry();
    const struct
    {
        const wchar_t* family;
        std::int32_t style;
        const char* file;
    } cases[] = {
        {L"Arial", 0, "/LiberationSans-Regular.ttf"},
        {L"Arial", 1, "/LiberationSans-Bold.ttf"},
        {L"Arial", 3, "/LiberationSans-BoldItalic.ttf"},
        {L"Liberation Sans", 2, "/LiberationSans-Italic.ttf"},
        {L"Courier New", 0, "/LiberationMono-Regular.ttf"},
    };
    for (const auto& c : cases)
    {
        const std::int32_t id = LFontFileInfo::GetFileID(LFont::GetFont(c.family, 8.25f, c.style));
        const std::string path = LFontFileInfo::GetFilePath(id).ToCharString().GetBuffer();
        const std::string end = c.file;
        EXPECT_TRUE(path.size() > end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0)
            << path;
    }
    LFontFileInfo::ClearRegistry();
}
} // namespace

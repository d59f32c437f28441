// The localisation spreadsheets over the editor fixture, the file dialogs answered with scripted
// paths: the exported file byte for byte, the same file saved back as UTF-16 with CR LF giving the
// tables back, a column left out, rows that must not count, sheets as spreadsheet programs and
// hands write them (cells over lines, quotes that never close, other line ends and encodings),
// names the sheet cannot carry, the import's refusal of tables it cannot tell apart, a long text,
// files that cannot be written or read, cancelled dialogs and other commands; and, without the
// editor, the file formats and random tables through the export, the import and a model of a
// spreadsheet program.
#include "SkinEditor/LocalisationSpreadsheet.h"
#include "ControlBase/EventParams.h"
#include "ExportTesting.h"
#include "Notification/LNotification.h"
#include "SkinModel/LMenuDescriptor.h"
#include "tests/support/LEditorHarness.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace SpreadsheetTesting
{
namespace fs = std::filesystem;
namespace Sheet = NV::LocalisationSpreadsheet;
namespace Json = ControlTesting::Json;
using NV::LApplicationDescriptor;
using NV::LStringTable;
using NV::NamedStringMap;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

std::string Utf8(const String& text)
{
    const auto bytes = text.ToCharString();
    return std::string(bytes.GetBuffer(), static_cast<std::size_t>(bytes.GetLength()));
}

String Wide(const std::string& utf8)
{
    String text;
    String::AssignUtf8(text, utf8.c_str(), -1);
    return text;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// UTF-16 little-endian bytes of a UTF-8 text, characters beyond the first plane as surrogate
// pairs.
std::string Utf16Le(const std::string& utf8)
{
    std::string bytes;
    const auto unit = [&bytes](std::uint32_t value)
    {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>(value >> 8);
    };
    const String text = Wide(utf8);
    for (std::int32_t i = 0; i < text.GetLength(); ++i)
    {
        const auto c = static_cast<std::uint32_t>(text.GetBuffer()[i]);
        if (c > 0xFFFF)
        {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
            unit(c);
    }
    return bytes;
}

// The UTF-8 text as a spreadsheet program saves it as "Unicode text": UTF-16 little-endian, lines
// ending in CR LF.
std::string Utf16LeWithCrLf(const std::string& utf8)
{
    std::string crLf;
    for (const char c : utf8)
        crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return Utf16Le(crLf);
}

// UTF-16 little-endian bytes in the other order.
std::string BigEndian(std::string bytes)
{
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::vector<std::string> SplitCells(const std::string& line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t end; (end = line.find('\t', start)) != std::string::npos; start = end + 1)
        cells.push_back(line.substr(start, end - start));
    cells.push_back(line.substr(start));
    return cells;
}

std::string JoinCells(const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i)
        line += (i > 0 ? "\t" : "") + cells[i];
    return line;
}

// An application of four string tables in English (9), German (7) and French (12): two skins'
// own, a top-level control's and a child's of a control skin, and the editor skin's, which the
// spreadsheets never touch. Texts hold a TAB, line feeds, quotes and backslashes.
std::string SheetApplication()
{
    const auto strings = [](const std::string& id, const std::string& help, const std::string& texts)
    {
        return R"({"id": ")" + id + R"(", "help": ")" + help + R"(", "strings": [)" + texts + "]}";
    };
    const auto text = [](int lcid, const std::string& value)
    {
        return R"({"lcid": )" + std::to_string(lcid) + R"(, "text": ")" + value + R"("})";
    };
    return R"({"name": "Sheet App",
        "colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"}],
        "parts": [{"name": "Face", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Grey"}],
        "looks": [{"name": "Solid", "clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0,
                                                   "offsetRight": 0, "offsetBottom": 0}}],
        "controls": [
            {"class": "Framework.Panel", "skin": "Plain", "lookList": ["Solid"]},
            {"class": "Framework.Panel", "skin": "Box", "lookList": ["Solid"], "subControls": [
                {"name": "label", "class": "Framework.Panel", "skin": "Plain", "layout": )" +
           Json::Layout(0, 0, 50, 20) + R"(, "stringTable": [)" +
           strings("CAPTION", "", text(9, R"(C:\\dir\\file)") + "," + text(12, "Légende")) + R"(]}]}],
        "skins": [
            {"name": "Main", "stringTable": [)" +
           strings("TITLE", R"(Window\ttitle \\ path)",
                   text(9, R"(Hello \"World\")") + "," + text(7, "Hallo") + "," + text(12, "Bonjour")) +
           "," + strings("ONLY_GERMAN", "", text(7, R"(Nur\nDeutsch)")) + R"(],
             "subControls": [{"name": "panelA", "class": "Framework.Panel", "skin": "Box", "layout": )" +
           Json::Layout(0, 0, 100, 50) + R"(, "stringTable": [)" +
           strings("LABEL", "", text(9, R"(Line1\nLine2\tTab)") + "," + text(7, "Zeile")) + R"(]}]},
            {"name": "Lite", "suffixes": ["Small"], "stringTable": [)" +
           strings("TITLE", "", text(7, "Leicht") + "," + text(9, "Lite")) + R"(], "subControls": []},
            {"name": "Framework.Skinning", "stringTable": [)" +
           strings("EDITOR", "", text(9, "never exported")) + R"(], "subControls": []}]})";
}

class SpreadsheetTest : public ::testing::Test
{
protected:
    // The menu activation of an item with the command, posted under that command.
    static NV::ConstNotificationRCPtr Command(const wchar_t* command)
    {
        const auto item = NV::MakeRC<NV::LMenuItemDescriptor>(L"Item", command, true, false, false);
        const auto param = NV::LMenuActivationParam::Create(item, 0);
        return NV::LNotification::Create(command, RCPtr<NV::LRefCountedObject>(param));
    }

    fs::path Path(const std::string& name) const { return harness.folder.GetPath() / name; }

    NVRESULT ExportTo(const fs::path& path)
    {
        harness.QueueFileChoice(path.wstring());
        return Sheet::ExportStringTables(*application, Command(Sheet::kExportCommand));
    }

    Sheet::ImportResult ImportFrom(const fs::path& path)
    {
        harness.QueueFileChoice(path.wstring());
        return Sheet::ImportStringTables(*application, Command(Sheet::kImportCommand));
    }

    // The exported file saved back by a spreadsheet program.
    fs::path SavedBack(const std::string& utf8, const std::string& name = "saved.txt") const
    {
        WriteFile(Path(name), Utf16LeWithCrLf(utf8));
        return Path(name);
    }

    RCPtr<LStringTable> Table(const wchar_t* identifierText)
    {
        LApplicationDescriptor::StringTableMap tables;
        application->CollectFromApplicationSkins(tables, false);
        for (const auto& [identifier, table] : tables)
            if (identifier->GetText() == String(identifierText))
                return table;
        ADD_FAILURE() << "no table under " << Utf8(String(identifierText));
        return nullptr;
    }

    // Every table, the editor skin's included, as one text: identifier, id, help text, texts.
    std::string Dump()
    {
        LApplicationDescriptor::StringTableMap tables;
        application->CollectFromApplicationSkins(tables, false);
        std::map<std::string, RCPtr<LStringTable>> all;
        for (const auto& [identifier, table] : tables)
            all[Utf8(identifier->GetText())] = table;
        for (std::uint32_t s = 0; s < application->GetSkins().GetCount(); ++s)
        {
            const RCPtr<NV::LAppSkin>& skin = *application->GetSkins().GetAt(s);
            if (skin->GetName().name == String(L"Framework.Skinning"))
                all["editor"] = skin->GetStringTable();
        }
        std::string dump;
        for (const auto& [identifier, table] : all)
        {
            NV::Array<NV::Pair<String, String>> ids;
            table->GetAllEntries(ids);
            for (std::uint32_t i = 0; i < ids.GetCount(); ++i)
            {
                NamedStringMap entry;
                table->GetEntry(ids.GetAt(i)->first.GetBuffer(), entry);
                dump += identifier + " " + Utf8(ids.GetAt(i)->first) + " help[" + Utf8(entry.helpText) + "]";
                for (const auto& [language, text] : entry.texts)
                    dump += " " + std::to_string(language) + "[" + Utf8(text) + "]";
                dump += "\n";
            }
        }
        return dump;
    }

    // One entry as a text: its help text, then each language's text in ascending order.
    std::string Entry(const wchar_t* identifierText, const wchar_t* id)
    {
        NamedStringMap entry;
        if (!Table(identifierText)->GetEntry(id, entry))
            return "missing";
        std::string text = "help[" + Utf8(entry.helpText) + "]";
        for (const auto& [language, value] : entry.texts)
            text += " " + std::to_string(language) + "[" + Utf8(value) + "]";
        return text;
    }

    // Every entry the spreadsheets reach given other texts, as a translator's mistakes would.
    void Scramble()
    {
        LApplicationDescriptor::StringTableMap tables;
        application->CollectFromApplicationSkins(tables, false);
        for (const auto& [identifier, table] : tables)
        {
            NV::Array<NV::Pair<String, String>> ids;
            table->GetAllEntries(ids);
            for (std::uint32_t i = 0; i < ids.GetCount(); ++i)
            {
                NamedStringMap wrong;
                wrong.helpText = L"wrong";
                wrong.texts[9] = L"wrong";
                wrong.texts[16] = L"sbagliato";
                table->SetEntry(ids.GetAt(i)->first.GetBuffer(), wrong);
            }
        }
    }

    // Imports the bytes as a sheet and checks what it answered, the entries TITLE and ONLY_GERMAN
    // of the main skin and LABEL of its panel, and its box: the text ("%s" the path; empty for no
    // box), an error when nothing was applied and a warning otherwise.
    void ExpectSheetImport(const char* what, const std::string& bytes, NVRESULT result,
                           std::uint32_t replaced, const std::string& title, const std::string& german,
                           const std::string& label, std::wstring box)
    {
        harness.boxes.clear();
        harness.boxAnswers.clear();
        if (!box.empty())
            harness.boxAnswers.push_back(NV::Platform::IDOK);
        WriteFile(Path("sheet.txt"), bytes);

        const Sheet::ImportResult imported = ImportFrom(Path("sheet.txt"));
        EXPECT_EQ(imported.result, result) << what;
        EXPECT_EQ(imported.replaced, replaced) << what;
        EXPECT_EQ(Entry(L"-App-:Main:-Root-", L"TITLE"), title) << what;
        EXPECT_EQ(Entry(L"-App-:Main:-Root-", L"ONLY_GERMAN"), german) << what;
        EXPECT_EQ(Entry(L"-App-:Main:panelA", L"LABEL"), label) << what;
        if (box.empty())
        {
            EXPECT_TRUE(harness.boxes.empty()) << what;
            return;
        }
        EXPECT_EQ(harness.boxes.size(), 1u) << what;
        if (harness.boxes.size() != 1)
            return;
        box.replace(box.find(L"%s"), 2, Path("sheet.txt").wstring());
        EXPECT_EQ(harness.boxes[0].text, box) << what;
        EXPECT_EQ(harness.boxes[0].style & 0xF0u,
                  result == S_OK ? NV::Platform::MB_ICONWARNING : NV::Platform::MB_ICONERROR)
            << what;
    }

    EditorTesting::LEditorHarness harness{SheetApplication()};
    RCPtr<LApplicationDescriptor> application = harness.factory->GetApplicationDescriptor();
};

TEST_F(SpreadsheetTest, ExportsEveryTableButTheEditorsByteForByteThroughTheSaveDialog)
{
    ASSERT_TRUE(application);
    const fs::path path = Path("strings.ts8");
    EXPECT_EQ(ExportTo(path), S_OK);
    EXPECT_EQ(ReadFile(path), ExportTesting::Golden("LocalisationSpreadsheet.ts8"));
    EXPECT_TRUE(harness.boxes.empty());

    ASSERT_EQ(harness.fileRequests.size(), 1u);
    const NV::Platform::FileChooserRequest& request = harness.fileRequests.front();
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.title, L"Save Localization Spreadsheet");
    EXPECT_EQ(request.defaultExtension, L".ts8");
    EXPECT_EQ(request.initialFolder, std::wstring(harness.app->GetFolder(4).GetBuffer()));
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].description, L"Tab Separated Values UTF-8 (*.ts8)");
    EXPECT_EQ(request.filters[0].patterns, std::vector<std::wstring>{L"*.ts8"});
    EXPECT_EQ(request.filters[1].patterns, std::vector<std::wstring>{L"*.*"});
}

TEST_F(SpreadsheetTest, TheExportSavedBackAsUtf16WithCrLfGivesEveryTableBack)
{
    ASSERT_TRUE(application);
    const std::string before = Dump();
    ASSERT_EQ(ExportTo(Path("strings.ts8")), S_OK);
    const fs::path saved = SavedBack(ReadFile(Path("strings.ts8")));
    Scramble();
    ASSERT_NE(Dump(), before);

    const Sheet::ImportResult result = ImportFrom(saved);
    EXPECT_EQ(result.result, S_OK);
    EXPECT_EQ(result.replaced, 5u) << "every entry, which marks the working copy changed";
    EXPECT_EQ(Dump(), before);

    // Importing it again changes no text, and still counts every entry it matched.
    EXPECT_EQ(ImportFrom(saved).replaced, 5u);
    EXPECT_EQ(Dump(), before);
    EXPECT_TRUE(harness.boxes.empty());

    ASSERT_EQ(harness.fileRequests.size(), 3u);
    const NV::Platform::FileChooserRequest& request = harness.fileRequests[1];
    EXPECT_FALSE(request.save);
    EXPECT_FALSE(request.multiple);
    EXPECT_EQ(request.title, L"Load Localization Spreadsheet");
    EXPECT_EQ(request.defaultExtension, L".txt");
    EXPECT_EQ(request.initialFolder, std::wstring(harness.app->GetFolder(4).GetBuffer()));
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].description, L"Tab Separated Values Unicode (*.txt)");
    EXPECT_EQ(request.filters[0].patterns, std::vector<std::wstring>{L"*.txt"});
}

// The export's own file imports back, read in the encoding its byte-order mark names, as do
// UTF-16 files of either byte order; a text that is there but empty comes back empty, not
// missing.
TEST_F(SpreadsheetTest, TheExportImportsBackInTheEncodingItsMarkNamesWithEmptyTextsKept)
{
    ASSERT_TRUE(application);
    NamedStringMap entry;
    ASSERT_TRUE(Table(L"-App-:Main:-Root-")->GetEntry(L"TITLE", entry));
    entry.texts[12] = L"";
    Table(L"-App-:Main:-Root-")->SetEntry(L"TITLE", entry);
    ASSERT_TRUE(Table(L"-App-:Main:-Root-")->GetEntry(L"ONLY_GERMAN", entry));
    entry.texts[9] = L"";
    Table(L"-App-:Main:-Root-")->SetEntry(L"ONLY_GERMAN", entry);
    const std::string before = Dump();
    ASSERT_NE(before.find("TITLE help[Window\ttitle \\ path] 7[Hallo] 9[Hello \"World\"] 12[]"),
              std::string::npos)
        << before;

    ASSERT_EQ(ExportTo(Path("strings.ts8")), S_OK);
    const std::string exported = ReadFile(Path("strings.ts8"));
    ASSERT_EQ(exported.substr(0, 3), "\xEF\xBB\xBF");
    const std::string littleEndian = Utf16LeWithCrLf(exported.substr(3));
    const std::string bigEndian = BigEndian(littleEndian);
    const std::pair<const char*, std::string> files[] = {
        {"the export as written", exported},
        {"UTF-16 little-endian with its mark", "\xFF\xFE" + littleEndian},
        {"UTF-16 big-endian with its mark", "\xFE\xFF" + bigEndian},
        {"UTF-16 little-endian without a mark", littleEndian},
    };
    for (const auto& [what, bytes] : files)
    {
        WriteFile(Path("sheet.txt"), bytes);
        Scramble();
        const Sheet::ImportResult result = ImportFrom(Path("sheet.txt"));
        EXPECT_EQ(result.result, S_OK) << what;
        EXPECT_EQ(result.replaced, 5u) << what;
        EXPECT_EQ(Dump(), before) << what;
    }
    EXPECT_TRUE(harness.boxes.empty());
}

// An import that can apply nothing says why: a file larger than any string table needs is not
// read at all, a sheet none of whose rows is for the application imports nothing, and neither
// does a file without a header.
TEST_F(SpreadsheetTest, AnImportThatCanApplyNothingSaysWhy)
{
    ASSERT_TRUE(application);
    const std::string before = Dump();
    const fs::path large = Path("large.txt");
    WriteFile(large, "\xFF\xFE");
    fs::resize_file(large, Sheet::kMaxSpreadsheetBytes + 1);
    const std::string header = "\xEF\xBB\xBF"
                               "APP\tCONTROL\tSKIN\tSTRING_ID\tHINT\tLOCALE 0009\n";
    WriteFile(Path("other.ts8"), header + "Other App\t-App-:-Root-\tMain\tTITLE\t\"\"\t\"x\"\n");
    WriteFile(Path("header.ts8"), header);
    WriteFile(Path("empty.txt"), "");
    const std::wstring tooLarge =
        L" is larger than the texts of any application take: over 64 MB, or a line of "
        L"more cells than the five key columns and one for every language. No text "
        L"was imported.";
    const std::wstring noRow = L" is for this application: the first cell of a row must be the application's "
                               L"name as the editor shows it. No text was imported.";
    const std::wstring noHeader =
        L" is not a header: it must hold the columns APP, CONTROL, SKIN, STRING_ID and "
        L"HINT and one LOCALE column for each language, separated by TABs. No text was "
        L"imported.";
    const struct
    {
        fs::path path;
        NVRESULT result;
        std::wstring text;
    } cases[] = {
        {large, E_FAIL, L"The spreadsheet " + large.wstring() + tooLarge},
        {Path("other.ts8"), S_OK, L"No row of the spreadsheet " + Path("other.ts8").wstring() + noRow},
        {Path("header.ts8"), S_OK, L"No row of the spreadsheet " + Path("header.ts8").wstring() + noRow},
        {Path("empty.txt"), S_FALSE,
         L"The first line of the spreadsheet " + Path("empty.txt").wstring() + noHeader},
    };
    for (const auto& c : cases)
    {
        harness.boxes.clear();
        harness.boxAnswers.push_back(NV::Platform::IDOK);
        const Sheet::ImportResult result = ImportFrom(c.path);
        EXPECT_EQ(result.result, c.result) << c.path;
        EXPECT_EQ(result.replaced, 0u) << c.path;
        ASSERT_EQ(harness.boxes.size(), 1u) << c.path;
        EXPECT_EQ(harness.boxes[0].caption, L"Localization Spreadsheet");
        EXPECT_EQ(harness.boxes[0].text, c.text);
        EXPECT_EQ(Dump(), before) << c.path;
    }
}

// A line of more cells than a sheet of every language can have is refused as a file too large is:
// its cells would cost many times the file's memory. A sheet with a column for every language,
// its row ending in empty cells, is read.
TEST_F(SpreadsheetTest, ALineWiderThanASheetOfEveryLanguageIsRefusedAsTooLarge)
{
    ASSERT_TRUE(application);
    const std::string keys = "APP\tCONTROL\tSKIN\tSTRING_ID\tHINT";
    const std::string header = keys + "\tLOCALE 0009\n";
    const std::string row = "Sheet App\t-App-:-Root-\tMain\tTITLE\t\"\"\t\"x\"";
    // Tabs that make a line of six cells one cell wider than the bound.
    const std::string overflow(Sheet::kMaxSpreadsheetCells + 1 - 6, '\t');
    const struct
    {
        const char* what;
        std::string bytes;
    } refused[] = {
        {"a header", "\xEF\xBB\xBF" + keys + "\tLOCALE 0009" + overflow + "\n" + row + "\n"},
        {"another application's row",
         Utf16LeWithCrLf(header + "Other App" + row.substr(9) + overflow + "\n")},
        {"the application's row", "\xFE\xFF" + BigEndian(Utf16LeWithCrLf(header + row + overflow))},
    };
    const std::string before = Dump();
    for (const auto& c : refused)
    {
        harness.boxes.clear();
        harness.boxAnswers.push_back(NV::Platform::IDOK);
        WriteFile(Path("wide.txt"), c.bytes);
        const Sheet::ImportResult result = ImportFrom(Path("wide.txt"));
        EXPECT_EQ(result.result, E_FAIL) << c.what;
        EXPECT_EQ(result.replaced, 0u) << c.what;
        ASSERT_EQ(harness.boxes.size(), 1u) << c.what;
        EXPECT_EQ(harness.boxes[0].text.rfind(L"The spreadsheet " + Path("wide.txt").wstring() +
                                                  L" is larger than the texts of any application take",
                                              0),
                  0u)
            << c.what;
        EXPECT_EQ(harness.boxes[0].style & 0xF0u, NV::Platform::MB_ICONERROR);
        EXPECT_EQ(Dump(), before) << c.what;
    }

    // A column for every language a header cell can name: as wide as a line may be.
    std::string everyLanguage = keys;
    for (std::uint32_t language = 0; language <= 0xFFFF; ++language)
    {
        char cell[16];
        std::snprintf(cell, sizeof cell, "\tLOCALE %04X", static_cast<unsigned>(language));
        everyLanguage += cell;
    }
    std::string wideRow = "Sheet App\t-App-:-Root-\tMain\tTITLE\t\"\"";
    for (std::uint32_t language = 0; language <= 0xFFFF; ++language)
        wideRow += language == 12 ? "\t\"Le plus large\"" : "\t";
    ASSERT_EQ(SplitCells(wideRow).size(), Sheet::kMaxSpreadsheetCells);
    WriteFile(Path("every.ts8"), "\xEF\xBB\xBF" + everyLanguage + "\n" + wideRow + "\n");
    harness.boxes.clear();
    EXPECT_EQ(ImportFrom(Path("every.ts8")).replaced, 1u);
    NamedStringMap entry;
    ASSERT_TRUE(Table(L"-App-:Main:-Root-")->GetEntry(L"TITLE", entry));
    EXPECT_EQ(entry.texts.size(), 1u);
    EXPECT_EQ(Utf8(entry.texts[12]), "Le plus large");
    EXPECT_TRUE(harness.boxes.empty());
}

// A NUL ends the sheet's text, as the decoding has it: the rows before it are imported, those
// after it are not, and the import says where it stopped reading. NULs that only pad the file out
// leave nothing unread.
TEST_F(SpreadsheetTest, ANulEndsTheTextAndTheImportSaysWhereItStoppedReading)
{
    ASSERT_TRUE(application);
    const std::string header = "APP\tCONTROL\tSKIN\tSTRING_ID\tHINT\tLOCALE 0009\n";
    const std::string title = "Sheet App\t-App-:-Root-\tMain\tTITLE\t\"\"\t\"before the NUL\"\n";
    const std::string german = "Sheet App\t-App-:-Root-\tMain\tONLY_GERMAN\t\"\"\t\"after the NUL\"\n";
    const std::string other = "Other App\t-App-:-Root-\tMain\tTITLE\t\"\"\t\"x\"\n";
    const std::string mark = "\xEF\xBB\xBF";
    const struct
    {
        const char* what;
        std::string bytes;
        std::size_t nulAt; // 0: no box
        std::uint32_t replaced;
    } cases[] = {
        {"UTF-8", mark + header + title + '\0' + german, (mark + header + title).size(), 1},
        {"UTF-16 saved back",
         Utf16LeWithCrLf(header + title) + std::string(2, '\0') + Utf16LeWithCrLf(german),
         Utf16LeWithCrLf(header + title).size(), 1},
        {"no row for the application before it", mark + header + other + '\0' + title,
         (mark + header + other).size(), 0},
        {"NULs at the end only", mark + header + title + std::string(3, '\0'), 0, 1},
    };
    NamedStringMap germanBefore;
    ASSERT_TRUE(Table(L"-App-:Main:-Root-")->GetEntry(L"ONLY_GERMAN", germanBefore));
    for (const auto& c : cases)
    {
        Scramble();
        ASSERT_TRUE(Table(L"-App-:Main:-Root-")->SetEntry(L"ONLY_GERMAN", germanBefore));
        harness.boxes.clear();
        if (c.nulAt != 0)
            harness.boxAnswers.push_back(NV::Platform::IDOK);
        WriteFile(Path("nul.txt"), c.bytes);
        const Sheet::ImportResult result = ImportFrom(Path("nul.txt"));
        EXPECT_EQ(result.result, S_OK) << c.what;
        EXPECT_EQ(result.replaced, c.replaced) << c.what;
        NamedStringMap entry;
        ASSERT_TRUE(Table(L"-App-:Main:-Root-")->GetEntry(L"ONLY_GERMAN", entry));
        EXPECT_EQ(entry.texts, germanBefore.texts) << c.what << ": the row after the NUL was used";
        if (c.replaced == 1)
        {
            ASSERT_TRUE(Table(L"-App-:Main:-Root-")->GetEntry(L"TITLE", entry));
            EXPECT_EQ(Utf8(entry.texts[9]), "before the NUL") << c.what;
        }
        if (c.nulAt == 0)
        {
            EXPECT_TRUE(harness.boxes.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(harness.boxes.size(), 1u) << c.what;
        const std::wstring path = Path("nul.txt").wstring();
        const std::wstring cut = L"The spreadsheet " + path + L" holds a NUL character " +
                                 std::to_wstring(c.nulAt) +
                                 L" bytes from its start, which ends its text: it was read only up to that "
                                 L"byte, and no row after it was imported.";
        const std::wstring noRow = L"No row of the spreadsheet " + path +
                                   L" is for this application: the first cell of a row must be the "
                                   L"application's name as the editor shows it. No text was imported.";
        EXPECT_EQ(harness.boxes[0].text, c.replaced == 0 ? noRow + L"\n\n" + cut : cut) << c.what;
        EXPECT_EQ(harness.boxes[0].style & 0xF0u,
                  c.replaced == 0 ? NV::Platform::MB_ICONERROR : NV::Platform::MB_ICONWARNING)
            << c.what;
    }
}

TEST_F(SpreadsheetTest, AColumnLeftOutWipesThatLanguageOfEveryMatchedEntry)
{
    ASSERT_TRUE(application);
    ASSERT_EQ(ExportTo(Path("strings.ts8")), S_OK);
    std::string withoutGerman;
    for (const std::string& line : SplitLines(ReadFile(Path("strings.ts8"))))
    {
        std::vector<std::string> cells = SplitCells(line);
        ASSERT_EQ(cells.size(), 8u);
        cells.erase(cells.begin() + 6);
        withoutGerman += JoinCells(cells) + "\n";
    }
    EXPECT_EQ(ImportFrom(SavedBack(withoutGerman)).replaced, 5u);

    NamedStringMap entry;
    ASSERT_TRUE(Table(L"-App-:Main:-Root-")->GetEntry(L"TITLE", entry));
    EXPECT_EQ(entry.texts.size(), 2u);
    EXPECT_EQ(entry.texts.count(7), 0u);
    EXPECT_EQ(Utf8(entry.texts[12]), "Bonjour");
    ASSERT_TRUE(Table(L"-App-:Main:-Root-")->GetEntry(L"ONLY_GERMAN", entry));
    EXPECT_TRUE(entry.texts.empty()) << "and the missing English is no text either";
    ASSERT_TRUE(Table(L"-App-:Lite--Small:-Root-")->GetEntry(L"TITLE", entry));
    EXPECT_EQ(entry.texts.size(), 1u);
    EXPECT_EQ(Utf8(entry.texts[9]), "Lite");
}

// A row of the application naming no entry it has is not applied, and says so by its line: an
// import never adds an entry.
TEST_F(SpreadsheetTest, RowsThatDoNotMatchExactlyChangeNothingAndAddNothing)
{
    ASSERT_TRUE(application);
    const std::string header = "APP\tCONTROL\tSKIN\tSTRING_ID\tHINT\tLOCALE 0009\tLOCALE 0007\tLOCALE 000C\n";
    const std::string before = Dump();
    struct Case
    {
        const char* what;
        std::string row;
    };
    const Case cases[] = {
        {"the application's name in another case",
         "sheet app\t-App-:-Root-\tMain\tTITLE\t\"\"\t\"x\"\t\"y\"\t"},
        {"a control nobody has", "Sheet App\t-App-:nowhere\tMain\tTITLE\t\"\"\t\"x\"\t\"y\"\t"},
        {"a skin nobody has", "Sheet App\t-App-:-Root-\tNone\tTITLE\t\"\"\t\"x\"\t\"y\"\t"},
        {"an id the table lacks", "Sheet App\t-App-:-Root-\tMain\tNEW_ID\t\"\"\t\"x\"\t\"y\"\t"},
        {"an empty skin", "Sheet App\t-App-:-Root-\t\tTITLE\t\"\"\t\"x\"\t\"y\"\t"},
        {"a control without its owner", "Sheet App\t-Root-\tMain\tTITLE\t\"\"\t\"x\"\t\"y\"\t"},
        {"the editor's own skin",
         "Sheet App\t-App-:-Root-\tFramework.Skinning\tEDITOR\t\"\"\t\"x\"\t\"y\"\t"},
    };
    for (const Case& c : cases)
    {
        harness.boxes.clear();
        harness.boxAnswers.assign(1, NV::Platform::IDOK);
        const Sheet::ImportResult result = ImportFrom(SavedBack(header + c.row + "\n"));
        EXPECT_EQ(result.result, S_OK) << c.what;
        EXPECT_EQ(result.replaced, 0u) << c.what;
        EXPECT_EQ(Dump(), before) << c.what;
        // The row of another application's name leaves the sheet without a row for this one; the
        // others are rows of the application that name no entry of it.
        ASSERT_EQ(harness.boxes.size(), 1u) << c.what;
        const bool ofTheApplication = &c != &cases[0];
        EXPECT_EQ(result.unmatchedLines,
                  ofTheApplication ? std::vector<std::uint32_t>{2} : std::vector<std::uint32_t>{})
            << c.what;
        EXPECT_EQ(harness.boxes[0].text.rfind(
                      ofTheApplication ? L"Some rows of the spreadsheet " : L"No row of the spreadsheet ", 0),
                  0u)
            << c.what;
        if (ofTheApplication)
        {
            EXPECT_NE(harness.boxes[0].text.find(L"no string-table entry that they name"), std::wstring::npos)
                << c.what;
        }
    }
}

// Sheets as spreadsheet programs and hands write them. A line break or a TAB typed into a cell is
// saved inside the cell's quotes: the cell goes on over it and keeps it, whatever follows it on
// the next line. A quote that starts a cell but never closes properly leaves its row
// untouched and named, and the rows after it are read; a quote that closes on its line before
// more text is a hand-written text and stays. Lines that end at CR only, and UTF-8 without a
// byte-order mark, are read; a sheet in a code page, or without a header, is said to be so.
TEST_F(SpreadsheetTest, SheetsAsSpreadsheetProgramsAndHandsWriteThemImportAsMeant)
{
    ASSERT_TRUE(application);
    const std::string header = "APP\tCONTROL\tSKIN\tSTRING_ID\tHINT\tLOCALE 0009\tLOCALE 0007\n";
    const std::string title = "Sheet App\t-App-:-Root-\tMain\tTITLE\t\"\"\t\"Hello\"\t";
    const std::string german = "Sheet App\t-App-:-Root-\tMain\tONLY_GERMAN\t\"\"\t\t\"Nur\"\n";
    const std::string label = "Sheet App\t-App-:panelA\tMain\tLABEL\t\"\"\t\"Label\"\t\n";
    const std::string sheet = header + title + "\"Hallo\"\n" + german + label;
    const std::string mark = "\xEF\xBB\xBF";
    const auto lineEnds = [](const std::string& text, const char* lineEnd)
    {
        std::string result;
        for (const char c : text)
            result += c == '\n' ? std::string(lineEnd) : std::string(1, c);
        return result;
    };
    const std::string titleBefore = "help[] 9[before]";
    const std::string germanBefore = "help[] 7[vorher]";
    const std::string labelBefore = "help[] 9[before]";
    const std::string titleAfter = "help[] 7[Hallo] 9[Hello]";
    const std::string germanAfter = "help[] 7[Nur]";
    const std::string labelAfter = "help[] 9[Label]";
    const std::wstring unread =
        L"Some rows of the spreadsheet %s could not be read and were not imported, those "
        L"starting on lines %u: a cell that starts with a double quote must end with one, "
        L"followed by a TAB or the end of its line, and a cell over several lines must "
        L"leave its row with every column of the sheet.";
    const std::wstring notUnicode =
        L"The spreadsheet %s is not Unicode text: it has no byte-order mark and is "
        L"neither UTF-16 nor well-formed UTF-8. Save it as Unicode text or as UTF-8 "
        L"and import it again. No text was imported.";
    const std::wstring noHeader =
        L"The first line of the spreadsheet %s is not a header: it must hold the columns "
        L"APP, CONTROL, SKIN, STRING_ID and HINT and one LOCALE column for each "
        L"language, separated by TABs. No text was imported.";
    const struct
    {
        const char* what;
        std::string bytes;
        NVRESULT result;
        std::uint32_t replaced;
        std::string title, german, label;
        std::wstring box; // "%s" the path, "%u" the line; empty: no box
        std::uint32_t line;
    } cases[] = {
        {"a line break typed into the last cell, saved as UTF-16 with CR LF",
         Utf16LeWithCrLf(header + title + "\"Wählen Sie\nein Element\"\n" + german), S_OK, 2,
         "help[] 7[Wählen Sie\nein Element] 9[Hello]", germanAfter, labelBefore, L"", 0},
        {"line breaks in a cell the row goes on after, with a blank line, a TAB and quotes",
         mark + header +
             "Sheet App\t-App-:-Root-\tMain\tTITLE\t\"\"\t\"First\n\nsay \"\"hi\"\"\tthere\"\t"
             "\"Zweite\"\n" +
             german,
         S_OK, 2, "help[] 7[Zweite] 9[First\n\nsay \"hi\"\tthere]", germanAfter, labelBefore, L"", 0},
        {"a TAB typed into a cell, saved in its quotes on one line",
         Utf16LeWithCrLf(header + title + "\"Hal\tlo\"\n" + german), S_OK, 2, "help[] 7[Hal\tlo] 9[Hello]",
         germanAfter, labelBefore, L"", 0},
        {"a quote typed at the start of the last cell, rows after it",
         mark + header + title + "\"Wählen\n" + german + label, S_OK, 2, titleBefore, germanAfter, labelAfter,
         unread, 2},
        {"a quote that never closes, in the last row",
         mark + header + german + title + "\"Wählen\nein Element\n", S_OK, 1, titleBefore, germanAfter,
         labelBefore, unread, 3},
        {"a row over two lines without the sheet's cells",
         mark + header + label + "Sheet App\t-App-:-Root-\tMain\tTITLE\t\"\"\t\"Hello\nworld\"\n" + german,
         S_OK, 2, titleBefore, germanAfter, labelAfter, unread, 3},
        {"a hand-written text that starts with a quote closing before more text",
         mark + header + title + "\"Quoted\" word\n", S_OK, 1, "help[] 7[\"Quoted\" word] 9[Hello]",
         germanBefore, labelBefore, L"", 0},
        {"lines ending at CR only, UTF-8 with its mark", mark + lineEnds(sheet, "\r"), S_OK, 3, titleAfter,
         germanAfter, labelAfter, L"", 0},
        {"lines ending at CR only, UTF-16 with its mark, a line break in a cell",
         "\xFF\xFE" + Utf16LeWithCrLf(lineEnds(header + title + "\"Hal\nlo\"\n" + german, "\r")), S_OK, 2,
         "help[] 7[Hal\nlo] 9[Hello]", germanAfter, labelBefore, L"", 0},
        {"UTF-8 without a mark, CR LF", lineEnds(sheet, "\r\n"), S_OK, 3, titleAfter, germanAfter, labelAfter,
         L"", 0},
        {"UTF-8 without a mark, texts beyond ASCII",
         header + "Sheet App\t-App-:-Root-\tMain\tTITLE\t\"\"\t\"Hello 日本\"\t\"Grüße 😀\"\n", S_OK, 1,
         "help[] 7[Grüße 😀] 9[Hello 日本]", germanBefore, labelBefore, L"", 0},
        {"a code page's text without a mark",
         header + title +
             "\"Gr\xFC\xDF"
             "e\"\n",
         E_FAIL, 0, titleBefore, germanBefore, labelBefore, notUnicode, 0},
        {"values separated by commas", "APP,CONTROL,SKIN,STRING_ID,HINT,LOCALE 0009\n", S_FALSE, 0,
         titleBefore, germanBefore, labelBefore, noHeader, 0},
    };
    for (const auto& c : cases)
    {
        NamedStringMap entry;
        entry.texts[9] = L"before";
        ASSERT_EQ(Table(L"-App-:Main:-Root-")->SetEntry(L"TITLE", entry), 1);
        ASSERT_EQ(Table(L"-App-:Main:panelA")->SetEntry(L"LABEL", entry), 1);
        entry.texts.clear();
        entry.texts[7] = L"vorher";
        ASSERT_EQ(Table(L"-App-:Main:-Root-")->SetEntry(L"ONLY_GERMAN", entry), 1);
        std::wstring box = c.box;
        if (c.line != 0)
            box.replace(box.find(L"%u"), 2, std::to_wstring(c.line));
        ExpectSheetImport(c.what, c.bytes, c.result, c.replaced, c.title, c.german, c.label, box);
    }
}

// Sheets whose rows the import used to pass over, misread or let overwrite each other without a
// word, and a header whose unreadable column cost a language its texts. Every row of the
// application that is not applied is named by its line, a trailing TAB is forgiven in the rows
// as in the header, a heading that names no language refuses the import before anything changes,
// quoted keys and headings are read as quoted texts are, and a string id's repeated rows and
// rows that held bytes that are no text are named.
TEST_F(SpreadsheetTest, RowsItPassesOverOrMisreadsAreNamedAndNoTextIsLostWithoutItsCell)
{
    ASSERT_TRUE(application);
    const std::string mark = "\xEF\xBB\xBF";
    const std::string header = "APP\tCONTROL\tSKIN\tSTRING_ID\tHINT\tLOCALE 0009\tLOCALE 0007\tLOCALE 000C";
    // Rows of the header's eight cells, without their line ends.
    const std::string titleShort = "Sheet App\t-App-:-Root-\tMain\tTITLE\t\"\"\t\"Hello\"\t\"Hallo\"";
    const std::string title = titleShort + "\t\"Bonjour\"";
    const std::string german = "Sheet App\t-App-:-Root-\tMain\tONLY_GERMAN\t\"\"\t\t\"Nur\"\t";
    const std::string label = "Sheet App\t-App-:panelA\tMain\tLABEL\t\"\"\t\"Label\"\t\t";
    const auto lines = [](const std::vector<std::string>& rows, const std::string& end)
    {
        std::string text;
        for (const std::string& row : rows)
            text += row + end;
        return text;
    };
    // Every cell in quotes but the empty ones, as a spreadsheet program may save them.
    const auto quoted = [](const std::string& row)
    {
        std::vector<std::string> cells = SplitCells(row);
        for (std::string& cell : cells)
            if (!cell.empty() && cell.front() != '"')
                cell = "\"" + cell + "\"";
        return JoinCells(cells);
    };
    const std::string titleBefore = "help[] 7[vorher] 9[before] 12[avant]";
    const std::string germanBefore = "help[] 7[vorher]";
    const std::string labelBefore = "help[] 7[vorher] 9[before]";
    const std::string titleAfter = "help[] 7[Hallo] 9[Hello] 12[Bonjour]";
    const std::string germanAfter = "help[] 7[Nur]";
    const std::string labelAfter = "help[] 9[Label]";
    const std::wstring wrongWidth =
        L"Some rows of the spreadsheet %s were not imported because they do not have one cell for each "
        L"of the 8 columns of its header, or have text past them (in a column without a heading), those on "
        L"lines ";
    std::vector<std::string> manyShort(30, titleShort);
    manyShort.push_back(german);
    // UTF-16 of a row with a lone high surrogate in its German text.
    const std::string loneSurrogate = Utf16Le(titleShort.substr(0, titleShort.size() - 1)) +
                                      std::string("\x00\xD8", 2) + Utf16Le("\"\t\"Bonjour\"\r\n");
    const struct
    {
        const char* what;
        std::string bytes;
        NVRESULT result;
        std::uint32_t replaced;
        std::string title, german, label;
        std::wstring box; // "%s" the path; empty: no box
    } cases[] = {
        {"a row of a cell too few and one of a cell too many",
         mark + lines({header, titleShort, german + "\t\"extra\"", label}, "\n"), S_OK, 1, titleBefore,
         germanBefore, labelAfter, wrongWidth + L"2, 3."},
        {"thirty rows of a cell too few", mark + lines({header}, "\n") + lines(manyShort, "\n"), S_OK, 1,
         titleBefore, germanAfter, labelBefore,
         wrongWidth + L"2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21 and 10 more."},
        {"every line ending in a TAB, the rows' last language cells empty and not",
         Utf16LeWithCrLf(lines({header, title, german, label}, "\t\n")), S_OK, 3, titleAfter, germanAfter,
         labelAfter, L""},
        {"headings of no language: an emptied one where German was, and a note",
         mark + lines({"APP\tCONTROL\tSKIN\tSTRING_ID\tHINT\tLOCALE 0009\t\tLOCALE 000C\tNOTES",
                       title + "\tnote", german + "\t", label + "\t"},
                      "\n"),
         E_FAIL, 0, titleBefore, germanBefore, labelBefore,
         L"The spreadsheet %s was not imported: these columns of its header name no language, so the "
         L"import cannot tell whose texts they hold (each column's number and heading): 7 \"\", 9 "
         L"\"NOTES\". A language column's heading ends in the language's number in four hexadecimal "
         L"digits, as LOCALE 0009 does: name the column so, or remove it, and import again. No text "
         L"was imported."},
        {"every cell quoted that is not empty, keys and headings too",
         Utf16LeWithCrLf(lines({quoted(header), quoted(title), quoted(german), quoted(label)}, "\n")), S_OK,
         3, titleAfter, germanAfter, labelAfter, L""},
        {"a string id on two rows",
         mark + lines({header, title, german,
                       "Sheet App\t-App-:-Root-\tMain\tTITLE\t\"\"\t\"Hi\"\t\"Servus\"\t\"Salut\"", label},
                      "\n"),
         S_OK, 4, "help[] 7[Servus] 9[Hi] 12[Salut]", germanAfter, labelAfter,
         L"Some string ids have more than one row in the spreadsheet %s, and only the last row of each was "
         L"imported. Each id after its table, with the lines of its rows: \"-App-:Main:-Root-\" \"TITLE\": "
         L"2, 4."},
        {"bytes that are not UTF-8 in a sheet with its mark",
         mark + lines({header, german, titleShort + "\t\"Bon\xFFjour\xE6\x97\"", label}, "\n"), S_OK, 3,
         "help[] 7[Hallo] 9[Hello] 12[Bon\xEF\xBF\xBDjour\xEF\xBF\xBD\xEF\xBF\xBD]", germanAfter, labelAfter,
         L"Some rows of the spreadsheet %s hold bytes that are not well-formed UTF-8 or UTF-16 text and "
         L"were imported with the character U+FFFD in their place, those starting on lines 3."},
        {"a row of an id the tables lack and one of an empty skin beside rows applied",
         mark + lines({header, title, "Sheet App\t-App-:-Root-\tMain\tNEW_ID\t\"\"\t\"x\"\t\"y\"\t\"z\"",
                       german, "Sheet App\t-App-:panelA\t\tLABEL\t\"\"\t\"x\"\t\t"},
                      "\n"),
         S_OK, 2, titleAfter, germanAfter, labelBefore,
         L"Some rows of the spreadsheet %s were not imported because the application has no string-table "
         L"entry that they name by their CONTROL, SKIN and STRING_ID cells (an import replaces the texts of "
         L"existing entries and adds none), those on lines 3, 5."},
        {"a lone surrogate in UTF-16", Utf16LeWithCrLf(lines({header, german}, "\n")) + loneSurrogate, S_OK,
         2, "help[] 7[Hallo\xEF\xBF\xBD] 9[Hello] 12[Bonjour]", germanAfter, labelBefore,
         L"Some rows of the spreadsheet %s hold bytes that are not well-formed UTF-8 or UTF-16 text and "
         L"were imported with the character U+FFFD in their place, those starting on lines 3."},
    };
    for (const auto& c : cases)
    {
        NamedStringMap entry;
        entry.texts[9] = L"before";
        entry.texts[7] = L"vorher";
        ASSERT_EQ(Table(L"-App-:Main:panelA")->SetEntry(L"LABEL", entry), 1);
        entry.texts[12] = L"avant";
        ASSERT_EQ(Table(L"-App-:Main:-Root-")->SetEntry(L"TITLE", entry), 1);
        entry.texts.clear();
        entry.texts[7] = L"vorher";
        ASSERT_EQ(Table(L"-App-:Main:-Root-")->SetEntry(L"ONLY_GERMAN", entry), 1);
        ExpectSheetImport(c.what, c.bytes, c.result, c.replaced, c.title, c.german, c.label, c.box);
    }
}

// Names are written into their cells as they are: one that would not read back, and so leave its
// rows behind without a word, refuses the export before a file is asked for, naming it.
TEST_F(SpreadsheetTest, NamesTheSheetCannotCarryRefuseTheExportBeforeItsFileNamingThem)
{
    ASSERT_TRUE(application);
    NamedStringMap entry;
    entry.texts[9] = L"text";
    for (const wchar_t* id : {L"TAB\tID", L"LINE\nBREAK", L"SAY\"HI"})
        ASSERT_EQ(Table(L"-App-:Main:-Root-")->SetEntry(id, entry), 0);
    application->SetName(L"Sheet\tApp");
    const std::string before = Dump();
    harness.boxAnswers.push_back(NV::Platform::IDOK);
    EXPECT_EQ(ExportTo(Path("strings.ts8")), E_FAIL);
    EXPECT_TRUE(harness.fileRequests.empty()) << "refused before the file was asked for";
    harness.fileRequests.clear();
    harness.fileChoices.clear();
    EXPECT_FALSE(fs::exists(Path("strings.ts8")));
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].caption, L"Localization Spreadsheet");
    EXPECT_EQ(
        harness.boxes[0].text,
        L"The spreadsheet was not saved: these names cannot be written into its cells so that an import "
        L"finds them again, because each holds a TAB, a line break or a double quote, or is a control's "
        L"class that holds a colon, or an empty skin: \"Sheet\\tApp\", \"-App-:Main:-Root-\" "
        L"\"LINE\\nBREAK\", \"-App-:Main:-Root-\" \"SAY\"HI\", \"-App-:Main:-Root-\" \"TAB\\tID\". Rename "
        L"them and export again.");
    EXPECT_EQ(harness.boxes[0].style & 0xF0u, NV::Platform::MB_ICONERROR);
    EXPECT_EQ(Dump(), before);

    // Without them the export is the one it always was.
    application->SetName(L"Sheet App");
    for (const wchar_t* id : {L"TAB\tID", L"LINE\nBREAK", L"SAY\"HI"})
        ASSERT_EQ(Table(L"-App-:Main:-Root-")->RemoveEntry(id, entry), S_OK);
    EXPECT_EQ(ExportTo(Path("strings.ts8")), S_OK);
    EXPECT_EQ(ReadFile(Path("strings.ts8")), ExportTesting::Golden("LocalisationSpreadsheet.ts8"));
}

TEST_F(SpreadsheetTest, TablesThatCannotBeToldApartStopTheImportBeforeAnyDialog)
{
    ASSERT_TRUE(application);
    // A second skin of the same name holds another table under the same identifier.
    NV::StringEntryMap entries;
    entries[L"TITLE"].texts[9] = L"other";
    application->GetSkins().Append(NV::LAppSkin::Create(
        NV::AppSkinName(L"Main"), nullptr, NV::MakeRC<LStringTable>(entries), NV::LAppSkin::Controls()));
    const std::string before = Dump();
    const Sheet::ImportResult result =
        Sheet::ImportStringTables(*application, Command(Sheet::kImportCommand));
    EXPECT_EQ(result.result, S_FALSE);
    EXPECT_EQ(result.replaced, 0u);
    EXPECT_TRUE(harness.fileRequests.empty());
    EXPECT_TRUE(harness.boxes.empty());
    EXPECT_EQ(Dump(), before);

    // The export writes the first holder's table.
    ASSERT_EQ(ExportTo(Path("strings.ts8")), S_OK);
    EXPECT_EQ(ReadFile(Path("strings.ts8")), ExportTesting::Golden("LocalisationSpreadsheet.ts8"));
}

TEST_F(SpreadsheetTest, ATextOfTwentyThousandCharactersSurvivesTheRoundTrip)
{
    ASSERT_TRUE(application);
    std::string pattern = "\tquote \" backslash \\ line\nend é \U0001F600 \\n ";
    std::string longText;
    while (longText.size() < 30000)
        longText += pattern;
    String text = Wide(longText).Mid(0, 20000);
    ASSERT_EQ(text.GetLength(), 20000);
    NamedStringMap entry;
    entry.helpText = text;
    entry.texts[9] = text;
    entry.texts[12] = text + String(L"!");
    ASSERT_EQ(Table(L"-App-:Main:-Root-")->SetEntry(L"TITLE", entry), 1);
    const std::string before = Dump();

    ASSERT_EQ(ExportTo(Path("strings.ts8")), S_OK);
    const fs::path saved = SavedBack(ReadFile(Path("strings.ts8")));
    Scramble();
    EXPECT_EQ(ImportFrom(saved).replaced, 5u);
    EXPECT_EQ(Dump(), before);
}

TEST_F(SpreadsheetTest, AnExportThatCannotBeWrittenIsSaidAndLeavesTheFileThereAsItWas)
{
    ASSERT_TRUE(application);
    const std::string previous = "the previous spreadsheet";
    WriteFile(Path("kept.ts8"), previous);
    fs::create_directories(Path("a folder.ts8"));
    struct Case
    {
        const char* what;
        fs::path path;
        bool limitFileSize;
    };
    const Case cases[] = {
        {"a folder that does not exist", Path("missing") / "strings.ts8", false},
        {"a folder in the file's place", Path("a folder.ts8"), false},
        {"a write cut short", Path("kept.ts8"), true},
    };
    for (const Case& c : cases)
    {
        harness.boxes.clear();
        harness.boxAnswers.push_back(NV::Platform::IDOK);
        harness.QueueFileChoice(c.path.wstring());
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.limitFileSize)
        {
            rlimit limited = saved;
            limited.rlim_cur = 16;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        }
        const NVRESULT result = Sheet::ExportStringTables(*application, Command(Sheet::kExportCommand));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_EQ(result, E_FAIL) << c.what;
        ASSERT_EQ(harness.boxes.size(), 1u) << c.what;
        EXPECT_EQ(harness.boxes[0].caption, L"Localization Spreadsheet");
        EXPECT_EQ(harness.boxes[0].text, L"The spreadsheet could not be saved as " + c.path.wstring() +
                                             L". A file already there keeps its content.");
        EXPECT_EQ(harness.boxes[0].style & 0xF0u, NV::Platform::MB_ICONERROR);
    }
    EXPECT_EQ(ReadFile(Path("kept.ts8")), previous);
    EXPECT_TRUE(fs::is_directory(Path("a folder.ts8")));
    EXPECT_FALSE(fs::exists(Path("missing")));
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(harness.folder.GetPath()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(SpreadsheetTest, AFileThatCannotBeReadIsSaidAndChangesNothing)
{
    ASSERT_TRUE(application);
    const std::string before = Dump();
    harness.boxAnswers.push_back(NV::Platform::IDOK);
    const Sheet::ImportResult result = ImportFrom(Path("absent.txt"));
    EXPECT_EQ(result.result, E_FAIL);
    EXPECT_EQ(result.replaced, 0u);
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].caption, L"Localization Spreadsheet");
    EXPECT_EQ(harness.boxes[0].text, L"The spreadsheet " + Path("absent.txt").wstring() +
                                         L" could not be read. No text was imported.");
    EXPECT_EQ(Dump(), before);
}

TEST_F(SpreadsheetTest, CancelledDialogsAndOtherCommandsLeaveNoTrace)
{
    ASSERT_TRUE(application);
    const std::string before = Dump();
    const auto listing = [this]
    {
        std::vector<fs::path> paths;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(harness.folder.GetPath()))
            paths.push_back(entry.path());
        return paths;
    };
    const std::vector<fs::path> files = listing();

    harness.QueueFileCancel();
    EXPECT_EQ(Sheet::ExportStringTables(*application, Command(Sheet::kExportCommand)), S_FALSE);
    harness.QueueFileCancel();
    EXPECT_EQ(Sheet::ImportStringTables(*application, Command(Sheet::kImportCommand)).result, S_FALSE);
    EXPECT_EQ(harness.fileRequests.size(), 2u);

    // Each command only on its own menu item: no dialog is asked for.
    const NV::ConstNotificationRCPtr withoutItem = NV::LNotification::Create(
        Sheet::kExportCommand, RCPtr<NV::LRefCountedObject>(NV::LMenuActivationParam::Create(nullptr, 0)));
    for (const NV::ConstNotificationRCPtr& notification :
         {Command(L"NID_MENU_FILE_EXPORT"), Command(Sheet::kImportCommand),
          NV::ConstNotificationRCPtr(NV::LNotification::Create(Sheet::kExportCommand)), withoutItem,
          NV::ConstNotificationRCPtr()})
        EXPECT_EQ(Sheet::ExportStringTables(*application, notification), S_FALSE);
    for (const NV::ConstNotificationRCPtr& notification :
         {Command(L"NID_MENU_FILE_EXPORT"), Command(Sheet::kExportCommand), NV::ConstNotificationRCPtr()})
        EXPECT_EQ(Sheet::ImportStringTables(*application, notification).result, S_FALSE);

    EXPECT_EQ(harness.fileRequests.size(), 2u);
    EXPECT_TRUE(harness.boxes.empty());
    EXPECT_EQ(listing(), files);
    EXPECT_EQ(Dump(), before);
}

// --- The file formats, without the editor ---------------------------------------------------------

TEST(SpreadsheetFormat, EnglishHeadsTheColumnsEvenWithoutAnEnglishTextAndNumbersReadBackAsWritten)
{
    NV::StringEntryMap entries;
    entries[L"A"].texts[0x7C04] = L"x";
    entries[L"A"].texts[7] = L"y";
    LApplicationDescriptor::StringTableMap tables;
    tables[NV::LControlIdentifier::FindOrCreate(L"", L"S", L"-Root-")] = NV::MakeRC<LStringTable>(entries);
    const std::string file = Sheet::FormatSpreadsheet(L"App", tables);
    EXPECT_EQ(file, "\xEF\xBB\xBF"
                    "APP\tCONTROL\tSKIN\tSTRING_ID\tHINT\tLOCALE 0009\tLOCALE 0007\tLOCALE 7C04\n"
                    "App\t-App-:-Root-\tS\tA\t\"\"\t\t\"y\"\t\"x\"\n");

    Sheet::LanguageColumns columns;
    ASSERT_TRUE(Sheet::ReadLanguageColumns(Wide(SplitLines(file.substr(3))[0]), columns));
    EXPECT_EQ(columns, (Sheet::LanguageColumns{9u, 7u, 0x7C04u}));
}

TEST(SpreadsheetFormat, HeaderCellsAndTheCellsOfOneRow)
{
    Sheet::LanguageColumns columns;
    EXPECT_FALSE(Sheet::ReadLanguageColumns(L"APP\tCONTROL\tSKIN\tSTRING_ID\tHINT", columns));
    EXPECT_FALSE(Sheet::ReadLanguageColumns(L"APP\tCONTROL\tSKIN\tSTRING_ID\tHINT\t", columns));
    ASSERT_TRUE(Sheet::ReadLanguageColumns(
        L"\xFEFF"
        L"APP\tCONTROL\tSKIN\tSTRING_ID\tHINT\tLOCALE 0009\tLOCALE 00xC\tLOCALE 000c\t12\tLOCALE 0009",
        columns));
    EXPECT_EQ(columns, (Sheet::LanguageColumns{9u, std::nullopt, 12u, std::nullopt, 9u}));
    // Headings in quotes, as a spreadsheet program may write them; empty cells at the end are no
    // columns.
    ASSERT_TRUE(Sheet::ReadLanguageColumns(
        L"\"APP\"\t\"CONTROL\"\tSKIN\tSTRING_ID\tHINT\t\"LOCALE 0009\"\t\t\"LOCALE 000C\"\t\t\t", columns));
    EXPECT_EQ(columns, (Sheet::LanguageColumns{9u, std::nullopt, 12u}));
    ASSERT_TRUE(Sheet::ReadLanguageColumns(
        L"\xFEFF"
        L"APP\tCONTROL\tSKIN\tSTRING_ID\tHINT\tLOCALE 0009\tLOCALE 00xC\tLOCALE 000c\t12\tLOCALE 0009",
        columns));

    struct Case
    {
        const char* cell;
        bool hasText;
        const char* text;
    };
    // Each case is the French cell; the unused columns and the second English one hold noise.
    const Case cases[] = {
        {R"("plain")", true, "plain"},
        {"unquoted", true, "unquoted"},
        {R"("say ""hi""")", true, "say \"hi\""},
        {R"("a\\nb")", true, "a\\nb"},
        {R"("a\nb\tc")", true, "a\nb\tc"},
        {R"("C:\dir\x")", true, "C:\\dir\\x"},
        {R"("trailing\")", true, "trailing\\"},
        {R"(")", true, "\""},
        {R"("")", true, ""},
        {"", false, ""},
    };
    for (const Case& c : cases)
    {
        const String row =
            Wide(std::string("App\tControl.Class:child\tSkin1\tID\t\"help \"\"\\\\\"\t\"first\"\t") +
                 "noise\t" + c.cell + "\tnoise\t\"second\"");
        Sheet::SpreadsheetRow parsed;
        ASSERT_EQ(Sheet::ImportSpreadsheetRow(row, columns, parsed), S_OK) << c.cell;
        EXPECT_EQ(Utf8(parsed.identifier->GetText()), "Control.Class:Skin1:child");
        EXPECT_EQ(Utf8(parsed.stringId), "ID");
        EXPECT_EQ(Utf8(parsed.entry.helpText), "help \"\\");
        EXPECT_EQ(Utf8(parsed.entry.texts.at(9)), "first") << "the first English column wins";
        EXPECT_EQ(parsed.entry.texts.count(12), c.hasText ? 1u : 0u) << c.cell;
        if (c.hasText)
        {
            EXPECT_EQ(Utf8(parsed.entry.texts.at(12)), c.text) << c.cell;
        }
        EXPECT_EQ(parsed.entry.texts.size(), c.hasText ? 2u : 1u) << c.cell;
    }

    // Empty cells past the sheet's are forgiven, as in the header; keys in quotes are read as texts
    // in quotes are, their escapes aside.
    Sheet::SpreadsheetRow parsed;
    for (const wchar_t* row :
         {L"App\t-App-:-Root-\tMain\tID\t\t\t\t\t\t", L"App\t-App-:-Root-\tMain\tID\t\t\t\t\t\t\t\t",
          L"\"App\"\t\"-App-:-Root-\"\t\"Main\"\t\"ID\"\t\t\t\t\t\t"})
    {
        ASSERT_EQ(Sheet::ImportSpreadsheetRow(row, columns, parsed), S_OK);
        EXPECT_EQ(Utf8(parsed.identifier->GetText()), "-App-:Main:-Root-");
        EXPECT_EQ(Utf8(parsed.stringId), "ID");
        EXPECT_TRUE(parsed.entry.texts.empty());
    }
    ASSERT_EQ(Sheet::ImportSpreadsheetRow(L"App\t\"-App-:-Root-\"\tMain\t\"C:\\n\"\"x\"\"\"\t\t\t\t\t\t",
                                          columns, parsed),
              S_OK);
    EXPECT_EQ(Utf8(parsed.stringId), "C:\\n\"x\"");
    for (const wchar_t* row :
         {L"App\t-App-:\tMain\tID\t\t\t\t\t\t", L"App\t-App-:x\tMain\tID\t\t\t\t\t",
          L"App\t-App-:x\tMain\tID\t\t\t\t\t\t\tx", L"App\t-App-:x\tMain\tID\t\t\t\t\t\t\t\"\""})
        EXPECT_EQ(Sheet::ImportSpreadsheetRow(row, columns, parsed), E_FAIL);
}

// Cells and the NUL that ends the text are found in the encoding the text is decoded in: a TAB
// or LF byte inside another UTF-16 unit is neither.
TEST(SpreadsheetFormat, TheWidestLineAndTheNulThatEndsTheTextBeforeDecoding)
{
    const struct
    {
        std::string bytes;
        std::size_t widest;
        std::optional<std::size_t> cutAt;
    } cases[] = {
        {"", 1, std::nullopt},
        {std::string("\xEF\xBB\xBF"
                     "a\tb\n\t\t\n\n\t\0\t\t\t\n",
                     17),
         3, 12},
        {std::string("a\0\t\0\n\0\t\0\t\0\x09\x09\x0A\x0A", 14), 3, std::nullopt},
        {std::string("\xFF\xFE\t\0\0\0\0\0", 8), 2, std::nullopt},
        {std::string("\xFE\xFF\0\t\0\t\0\0\0\n", 10), 3, 6},
        {std::string("\xFE\xFF\t\0\n\0", 6), 1, std::nullopt},
    };
    for (const auto& c : cases)
    {
        const Sheet::SheetExtent extent = Sheet::MeasureSpreadsheet(c.bytes);
        EXPECT_EQ(extent.widestLine, c.widest) << c.bytes.size();
        EXPECT_EQ(extent.cutAt, c.cutAt) << c.bytes.size();
    }
}

TEST(SpreadsheetFormat, Utf16LeTextEndsAtTheFirstNul)
{
    struct Case
    {
        std::string bytes;
        std::wstring text;
    };
    const Case cases[] = {
        {std::string("A\0\x3D\xD8\x00\xDE"
                     "B\0\0\0C\0",
                     12),
         L"A\U0001F600B"},
        {std::string("\x3D\xD8"
                     "B\0",
                     4),
         L"\xFFFD"
         L"B"},
        {std::string("\x00\xDE", 2), L"\xFFFD"},
        {std::string("A\0B", 3), L"A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(Sheet::DecodeUtf16Le(c.bytes).GetBuffer()), c.text);
}
// --- A spreadsheet program, as a model ------------------------------------------------------------

// The rows of a sheet as a spreadsheet program reads them: cells cut at TAB and rows at LF (a CR
// before it dropped), a cell that starts with a double quote running to its closing quote, with
// a doubled quote inside standing for one (and what follows the closing quote up to the cell's
// end appended).
std::vector<std::vector<std::string>> ReadAsSpreadsheetProgram(const std::string& text)
{
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    std::size_t i = 0;
    while (i < text.size())
    {
        const bool quoted = text[i] == '"';
        if (quoted)
        {
            for (++i; i < text.size(); ++i)
            {
                if (text[i] != '"')
                    cell += text[i];
                else if (i + 1 < text.size() && text[i + 1] == '"')
                    cell += text[++i];
                else
                {
                    ++i;
                    break;
                }
            }
        }
        while (i < text.size() && text[i] != '\t' && text[i] != '\n')
            cell += text[i++];
        if (!quoted && i < text.size() && text[i] == '\n' && !cell.empty() && cell.back() == '\r')
            cell.pop_back();
        rows.back().push_back(cell);
        cell.clear();
        if (i < text.size() && text[i] == '\n' && i + 1 < text.size())
            rows.emplace_back();
        ++i;
    }
    return rows;
}

// The rows saved by a spreadsheet program as "Unicode text": UTF-16 little-endian, perhaps with
// its byte-order mark, rows ending in CR LF, a cell in quotes (a quote in it doubled) when it
// holds a TAB, a line break or a quote.
std::string SaveAsSpreadsheetProgram(const std::vector<std::vector<std::string>>& rows, bool mark)
{
    std::string text;
    for (const std::vector<std::string>& row : rows)
    {
        for (std::size_t c = 0; c < row.size(); ++c)
        {
            const std::string& value = row[c];
            text += c == 0 ? "" : "\t";
            if (value.find_first_of("\t\r\n\"") == std::string::npos)
            {
                text += value;
                continue;
            }
            text += '"';
            for (const char ch : value)
                text += ch == '"' ? std::string("\"\"") : std::string(1, ch);
            text += '"';
        }
        text += "\r\n";
    }
    return (mark ? std::string("\xFF\xFE") : std::string()) + Utf16Le(text);
}

// Random tables, some with names the sheet cannot carry, written by the export and read back by
// the import, both straight and through a spreadsheet program in which the translator turns some
// "\n" into line breaks typed into their cells. A model of what may come back: the export is
// refused exactly when a name cannot be carried (the application's, a class, skin, control or id
// holding a TAB, CR, LF or double quote, a class holding a colon, an empty skin); otherwise every
// entry comes back exactly, save that a spreadsheet program writes a text that is there but
// empty as no text at all.
TEST(SpreadsheetFormat, RandomTablesAreRefusedOrComeBackThroughTheImportAndASpreadsheetProgram)
{
    const std::vector<std::string> keyPieces = {"a", "B", "\xC3\xA9", " ",  "-",  ".",  "a", "b",
                                                "1", ":", "\t",       "\n", "\r", "\"", "\\"};
    const std::vector<std::string> textPieces = {
        "a", "\xC3\xA9", "\xF0\x9F\x98\x80", " ", "\t", "\n", "\r", "\"", "\\", "n", "t", "\\n", "\"\""};
    const std::uint32_t languages[] = {9, 7, 12, 0x7C04};
    std::uint32_t refused = 0;
    std::uint32_t typedBreaks = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed)
    {
        std::mt19937 random(seed);
        const auto pick = [&random](std::size_t count)
        {
            return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, count - 1)(random));
        };
        // Keys of mostly plain characters, now and then one the sheet cannot carry.
        const auto key = [&](std::size_t shortest, std::size_t longest)
        {
            std::string text;
            for (std::size_t n = shortest + pick(longest - shortest + 1); n > 0; --n)
                text += keyPieces[pick(random() % 12 == 0 ? keyPieces.size() : 9)];
            return text;
        };
        const auto text = [&]
        {
            std::string value;
            for (std::size_t n = pick(7); n > 0; --n)
                value += textPieces[pick(textPieces.size())];
            return value;
        };

        const std::string application = random() % 20 == 0 ? key(1, 3) : "App";
        LApplicationDescriptor::StringTableMap tables;
        bool carried = application.find_first_of("\t\r\n\"") == std::string::npos;
        for (std::size_t t = 1 + pick(3); t > 0; --t)
        {
            const auto identifier = NV::LControlIdentifier::FindOrCreate(
                Wide(random() % 2 == 0 ? "" : key(1, 3)), Wide(key(random() % 15 == 0 ? 0 : 1, 3)),
                Wide(key(1, 3)));
            NV::StringEntryMap entries;
            for (std::size_t e = 1 + pick(3); e > 0; --e)
            {
                NamedStringMap entry;
                entry.helpText = Wide(text());
                for (const std::uint32_t language : languages)
                    if (random() % 2 == 0)
                        entry.texts[language] = Wide(text());
                entries[Wide(key(1, 3))] = entry;
            }
            if (tables.count(identifier) != 0)
                continue;
            const std::string owner = Utf8(identifier->GetContainerClassName());
            const std::string skin = Utf8(identifier->GetContainerSkinName());
            for (const std::string& name : {owner, skin, Utf8(identifier->GetName())})
                carried = carried && name.find_first_of("\t\r\n\"") == std::string::npos;
            carried = carried && owner.find(':') == std::string::npos && !skin.empty();
            for (const auto& [id, entry] : entries)
                carried = carried && Utf8(id).find_first_of("\t\r\n\"") == std::string::npos;
            tables[identifier] = NV::MakeRC<LStringTable>(entries);
        }
        std::uint32_t entryCount = 0;
        const auto dump = [&tables, &entryCount](bool emptyTextsKept)
        {
            std::string all;
            entryCount = 0;
            for (const auto& [identifier, table] : tables)
            {
                NV::Array<NV::Pair<String, String>> ids;
                table->GetAllEntries(ids);
                for (std::uint32_t i = 0; i < ids.GetCount(); ++i, ++entryCount)
                {
                    NamedStringMap entry;
                    table->GetEntry(ids.GetAt(i)->first.GetBuffer(), entry);
                    all += Utf8(identifier->GetText()) + "|" + Utf8(ids.GetAt(i)->first) + "|" +
                           Utf8(entry.helpText);
                    for (const auto& [language, value] : entry.texts)
                        if (emptyTextsKept || !value.IsEmpty())
                            all += "|" + std::to_string(language) + "[" + Utf8(value) + "]";
                    all += "\n";
                }
            }
            return all;
        };
        const auto scramble = [&tables]
        {
            for (const auto& [identifier, table] : tables)
            {
                NV::Array<NV::Pair<String, String>> ids;
                table->GetAllEntries(ids);
                for (std::uint32_t i = 0; i < ids.GetCount(); ++i)
                {
                    NamedStringMap wrong;
                    wrong.helpText = L"wrong";
                    wrong.texts[16] = L"sbagliato";
                    table->SetEntry(ids.GetAt(i)->first.GetBuffer(), wrong);
                }
            }
        };

        const std::vector<String> names = Sheet::NamesTheSheetCannotCarry(Wide(application), tables);
        EXPECT_EQ(names.empty(), carried) << "seed " << seed;
        if (!carried)
        {
            ++refused;
            continue;
        }
        const std::string exact = dump(true);
        const std::string withoutEmptyTexts = dump(false);
        const std::string file = Sheet::FormatSpreadsheet(Wide(application), tables);

        scramble();
        Sheet::SheetImport straight = Sheet::ImportSpreadsheetBytes(Wide(application), tables, file);
        EXPECT_EQ(straight.outcome.replaced, entryCount) << "seed " << seed;
        EXPECT_TRUE(straight.outcome.unreadLines.empty()) << "seed " << seed;
        EXPECT_EQ(dump(true), exact) << "seed " << seed << "\n" << file;

        std::vector<std::vector<std::string>> rows = ReadAsSpreadsheetProgram(file.substr(3));
        for (std::size_t r = 1; r < rows.size(); ++r)
        {
            for (std::size_t c = 4; c < rows[r].size(); ++c)
            {
                // The cell's escapes read in order, some "\n" typed as line breaks (one after a CR
                // would make that CR the line's end).
                std::string& value = rows[r][c];
                std::string typed;
                for (std::size_t i = 0; i < value.size(); ++i)
                {
                    const bool escape = value[i] == '\\' && i + 1 < value.size();
                    if (escape && value[i + 1] == 'n' && random() % 2 == 0 &&
                        (typed.empty() || typed.back() != '\r'))
                    {
                        typed += random() % 2 == 0 ? "\n" : "\r\n";
                        ++typedBreaks;
                    }
                    else
                    {
                        typed += value[i];
                        if (escape)
                            typed += value[i + 1];
                    }
                    i += escape ? 1 : 0;
                }
                value = typed;
            }
        }
        scramble();
        Sheet::SheetImport saved = Sheet::ImportSpreadsheetBytes(
            Wide(application), tables, SaveAsSpreadsheetProgram(rows, seed % 2 == 0));
        EXPECT_EQ(saved.outcome.replaced, entryCount) << "seed " << seed;
        EXPECT_EQ(dump(true), withoutEmptyTexts) << "seed " << seed << "\n" << file;
    }
    // The seeds reach both sides.
    EXPECT_GT(refused, 20u);
    EXPECT_LT(refused, 200u);
    EXPECT_GT(typedBreaks, 100u);
}

} // namespace SpreadsheetTesting

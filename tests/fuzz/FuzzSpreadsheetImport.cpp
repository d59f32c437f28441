// Any bytes as a localisation spreadsheet chosen for import: measured, decoded by their byte-order
// mark (or by which reading gives a header) and applied to the string tables of a small
// application. The import ends without reading outside the bytes, never replaces more entries
// than it found rows for the application nor adds one, reads the bytes one line at a time exactly
// as it reads their whole text decoded, and leaves no control identifier behind once its rows are
// gone. Whatever texts it stored, the export of the tables imports back to the same tables.
//
// The same bytes also choose a sheet as translators and spreadsheet programs write one: a header
// of headings that may be empty, quoted, repeated or no language's, rows of every width (a cell
// short, empty or filled cells past the last column, every line ending in a TAB) and quoted or
// plain keys and texts. A model of its own reads what the sheet's cells say (it knows each cell's
// meaning from the pieces it was made of) and gives the tables after the import, the rows named
// for their width and the repeated ids; and no text the tables held before is gone unless the
// cell of its language in its entry's row, or the want of a column for it, says so.
#include "FuzzSupport.h"
#include "Settings/LStringTable.h"
#include "SkinEditor/LocalisationSpreadsheet.h"
#include "SkinModel/LControlIdentifier.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace
{
namespace Sheet = NV::LocalisationSpreadsheet;
using String = NV::StringT<wchar_t, char>;

NV::RCPtr<NV::LStringTable> MakeTable(const wchar_t* id, const wchar_t* english)
{
    NV::StringEntryMap entries;
    entries[id].helpText = L"help";
    entries[id].texts[9] = english;
    entries[id].texts[7] = L"Deutsch";
    entries[id].texts[12] = L"Fran\u00E7ais";
    entries[L"OTHER"].texts[7] = L"Andere";
    entries[L"OTHER"].texts[16] = L"Altro";
    return NV::MakeRC<NV::LStringTable>(entries);
}

Sheet::StringTableMap MakeTables()
{
    Sheet::StringTableMap tables;
    tables[NV::LControlIdentifier::FindOrCreate(L"", L"Main", L"-Root-")] = MakeTable(L"TITLE", L"Title");
    tables[NV::LControlIdentifier::FindOrCreate(L"", L"Main", L"panel")] = MakeTable(L"LABEL", L"Label");
    return tables;
}

// Every entry of the tables as one text, and their number.
std::string Dump(const Sheet::StringTableMap& tables, std::uint32_t& count)
{
    std::string all;
    count = 0;
    NV::Array<NV::Pair<String, String>> ids;
    for (const auto& [identifier, table] : tables)
    {
        table->GetAllEntries(ids);
        for (std::uint32_t i = 0; i < ids.GetCount(); ++i, ++count)
        {
            NV::NamedStringMap entry;
            table->GetEntry(ids.GetAt(i)->first.GetBuffer(), entry);
            const auto text = [&all](const String& value)
            {
                all += std::to_string(value.GetLength()) + ":";
                for (std::int32_t c = 0; c < value.GetLength(); ++c)
                    all += std::to_string(static_cast<std::uint32_t>(value.GetBuffer()[c])) + ",";
            };
            text(identifier->GetText());
            text(ids.GetAt(i)->first);
            text(entry.helpText);
            for (const auto& [language, value] : entry.texts)
            {
                all += std::to_string(language) + "=";
                text(value);
            }
            all += "\n";
        }
    }
    return all;
}

// The bytes as a sheet, as they are.
void ImportTheBytes(std::string_view input)
{
    const Sheet::StringTableMap tables = MakeTables();
    std::uint32_t entries = 0;
    Dump(tables, entries);
    const Sheet::SheetImport sheet = Sheet::ImportSpreadsheetBytes(L"App", tables, std::string(input));
    const Sheet::ImportResult& result = sheet.outcome;
    // Every row of the application is applied or named.
    FuzzSupport::Check(result.replaced + result.unreadLines.size() + result.wrongWidthLines.size() +
                           result.unmatchedLines.size() ==
                       result.rows);
    FuzzSupport::Check(result.malformedLines.size() <= result.replaced);
    std::uint32_t after = 0;
    const std::string imported = Dump(tables, after);
    FuzzSupport::Check(after == entries);

    if (!sheet.tooWide && sheet.extent.encoding != Sheet::SheetEncoding::kNone)
    {
        // The same import from the whole text decoded at once (which cannot tell bytes that were
        // no text from a U+FFFD that was).
        const Sheet::StringTableMap fromText = MakeTables();
        const Sheet::ImportResult textResult =
            Sheet::ImportSpreadsheetText(L"App", fromText, Sheet::DecodeSpreadsheet(input));
        FuzzSupport::Check(textResult.result == result.result && textResult.replaced == result.replaced &&
                           textResult.rows == result.rows && textResult.width == result.width &&
                           textResult.unreadLines == result.unreadLines &&
                           textResult.wrongWidthLines == result.wrongWidthLines &&
                           textResult.unmatchedLines == result.unmatchedLines &&
                           textResult.unnamedColumns.size() == result.unnamedColumns.size() &&
                           textResult.repeatedIds.size() == result.repeatedIds.size());
        for (std::size_t i = 0; i < result.unnamedColumns.size(); ++i)
            FuzzSupport::Check(textResult.unnamedColumns[i].number == result.unnamedColumns[i].number &&
                               textResult.unnamedColumns[i].heading == result.unnamedColumns[i].heading);
        for (std::size_t i = 0; i < result.repeatedIds.size(); ++i)
            FuzzSupport::Check(textResult.repeatedIds[i].lines == result.repeatedIds[i].lines);
        FuzzSupport::Check(Dump(fromText, after) == imported);
    }
    // A refused header applies nothing.
    if (!result.unnamedColumns.empty())
        FuzzSupport::Check(result.result == E_FAIL && result.rows == 0 &&
                           imported == Dump(MakeTables(), after));

    // Whatever the import stored, the export carries it back.
    const Sheet::StringTableMap again = MakeTables();
    FuzzSupport::Check(Sheet::NamesTheSheetCannotCarry(L"App", tables).empty());
    const Sheet::SheetImport back =
        Sheet::ImportSpreadsheetBytes(L"App", again, Sheet::FormatSpreadsheet(L"App", tables));
    FuzzSupport::Check(back.outcome.replaced == entries && back.outcome.unreadLines.empty() &&
                       back.outcome.wrongWidthLines.empty() && back.outcome.unmatchedLines.empty() &&
                       back.outcome.repeatedIds.empty() && back.outcome.malformedLines.empty());
    FuzzSupport::Check(Dump(again, after) == imported);
}

// --- A sheet made of known pieces, and a model of what its cells say ---------------------------------

// The input read as choices; past its end every choice is the first.
class Choices
{
public:
    explicit Choices(std::string_view input) : mInput(input) {}
    std::size_t Pick(std::size_t count)
    {
        const auto byte = mPosition < mInput.size() ? static_cast<unsigned char>(mInput[mPosition++]) : 0u;
        return byte % count;
    }

private:
    std::string_view mInput;
    std::size_t mPosition = 0;
};

// A cell as written, and what it says: for a key, its name; for a text, its text, or none for an
// empty cell; for a heading, its language, or none when it names none.
struct KeyPiece
{
    const char* written;
    const char* name;
};
struct TextPiece
{
    const char* written;
    std::optional<std::wstring> text;
};
struct HeadingPiece
{
    const char* written;
    std::optional<std::uint32_t> language;
};

const KeyPiece kApps[] = {{"App", "App"}, {"\"App\"", "App"}, {"app", "app"}, {"Other", "Other"}};
const KeyPiece kControls[] = {{"-App-:-Root-", "-Root-"},   {"\"-App-:-Root-\"", "-Root-"},
                              {"-App-:panel", "panel"},     {"\"-App-:panel\"", "panel"},
                              {"-App-:nowhere", "nowhere"}, {"-Root-", ""}};
const KeyPiece kSkins[] = {{"Main", "Main"}, {"\"Main\"", "Main"}, {"", ""}, {"Lite", "Lite"}};
const KeyPiece kIds[] = {{"TITLE", "TITLE"}, {"\"TITLE\"", "TITLE"}, {"LABEL", "LABEL"},
                         {"OTHER", "OTHER"}, {"\"OTHER\"", "OTHER"}, {"NEW", "NEW"}};
const TextPiece kTexts[] = {{"", std::nullopt},
                            {"", std::nullopt},
                            {"\"\"", L""},
                            {"\"x\"", L"x"},
                            {"y", L"y"},
                            {"\"say \"\"hi\"\"\"", L"say \"hi\""},
                            {"\"a\\nb\"", L"a\nb"},
                            {"\"t\\tu\"", L"t\tu"},
                            {"\"C:\\\\d\"", L"C:\\d"},
                            {"\"\\q\"", L"\\q"},
                            {"\"\xC3\xA9\"", L"\u00E9"}};
const HeadingPiece kHeadings[] = {{"LOCALE 0009", 9u},    {"LOCALE 0007", 7u},     {"LOCALE 000C", 12u},
                                  {"LOCALE 000c", 12u},   {"\"LOCALE 0007\"", 7u}, {"\"LOCALE 0009\"", 9u},
                                  {"LOCALE 0010", 16u},   {"LOCALE 0009", 9u},     {"LOCALE 0007", 7u},
                                  {"\"\"", std::nullopt}, {"", std::nullopt},      {"NOTES", std::nullopt}};
const char* const kKeyHeadings[] = {"APP", "CONTROL", "SKIN", "STRING_ID", "HINT"};

template <class T, std::size_t N>
const T& PickFrom(Choices& choices, const T (&pieces)[N])
{
    return pieces[choices.Pick(N)];
}

// One row as written: its cells, and what each says.
struct ModelRow
{
    std::vector<std::string> written;
    std::string app, control, skin, id;
    std::optional<std::wstring> help;
    std::vector<std::optional<std::wstring>> texts;
    // The cells past the header's columns.
    std::vector<std::optional<std::wstring>> past;
    std::uint32_t line = 0;
};

// UTF-16 little-endian bytes of a UTF-8 text of the first plane.
std::string Utf16Le(const std::string& utf8)
{
    std::string bytes;
    const String text(utf8.c_str());
    for (std::int32_t i = 0; i < text.GetLength(); ++i)
    {
        const auto c = static_cast<std::uint32_t>(text.GetBuffer()[i]);
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// The texts of the tables: (identifier's text, id) to (help, texts).
using ModelEntry = std::pair<std::wstring, std::map<std::uint32_t, std::wstring>>;
using ModelTables = std::map<std::pair<std::wstring, std::wstring>, ModelEntry>;

ModelTables Texts(const Sheet::StringTableMap& tables)
{
    ModelTables all;
    NV::Array<NV::Pair<String, String>> ids;
    for (const auto& [identifier, table] : tables)
    {
        table->GetAllEntries(ids);
        for (std::uint32_t i = 0; i < ids.GetCount(); ++i)
        {
            NV::NamedStringMap entry;
            table->GetEntry(ids.GetAt(i)->first.GetBuffer(), entry);
            ModelEntry& model = all[{identifier->GetText().GetBuffer(), ids.GetAt(i)->first.GetBuffer()}];
            model.first = entry.helpText.GetBuffer();
            for (const auto& [language, text] : entry.texts)
                model.second[language] = text.GetBuffer();
        }
    }
    return all;
}

std::wstring WideOf(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

void ImportAMadeSheet(std::string_view input)
{
    Choices choices(input);
    // The header.
    const bool tabAtEveryEnd = choices.Pick(4) == 0;
    std::vector<HeadingPiece> headings;
    for (std::size_t n = 1 + choices.Pick(4); n > 0; --n)
        headings.push_back(PickFrom(choices, kHeadings));
    std::vector<std::string> header;
    for (const char* key : kKeyHeadings)
        header.push_back(choices.Pick(3) == 0 ? std::string("\"") + key + "\"" : std::string(key));
    for (const HeadingPiece& heading : headings)
        header.push_back(heading.written);
    if (tabAtEveryEnd)
        header.emplace_back();
    // The columns as the model reads them: empty cells at the end are none.
    std::vector<std::string> kept = header;
    while (kept.size() > 1 && kept.back().empty())
        kept.pop_back();
    const std::size_t languageColumns = kept.size() > 5 ? kept.size() - 5 : 0;
    const std::size_t width = 5 + languageColumns;

    // The rows.
    std::vector<ModelRow> rows;
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < header.size(); ++i)
        lines[0] += (i > 0 ? "\t" : "") + header[i];
    for (std::size_t n = choices.Pick(7); n > 0; --n)
    {
        if (choices.Pick(6) == 0)
            lines.emplace_back();
        ModelRow row;
        const KeyPiece& app = PickFrom(choices, kApps);
        const KeyPiece& control = PickFrom(choices, kControls);
        const KeyPiece& skin = PickFrom(choices, kSkins);
        const KeyPiece& id = PickFrom(choices, kIds);
        const TextPiece& help = PickFrom(choices, kTexts);
        row.app = app.name;
        row.control = control.name;
        row.skin = skin.name;
        row.id = id.name;
        row.help = help.text;
        row.written = {app.written, control.written, skin.written, id.written, help.written};
        // A cell short, the header's, or one or two past it.
        const std::size_t widthChoice = choices.Pick(6);
        std::size_t cells = languageColumns + (widthChoice < 3 ? 0 : widthChoice - 3);
        if (widthChoice == 5)
            cells = languageColumns > 0 ? languageColumns - 1 : 0;
        for (std::size_t c = 0; c < cells; ++c)
        {
            const TextPiece& text = PickFrom(choices, kTexts);
            row.written.push_back(text.written);
            (c < languageColumns ? row.texts : row.past).push_back(text.text);
        }
        if (tabAtEveryEnd)
        {
            row.written.emplace_back();
            (row.texts.size() < languageColumns ? row.texts : row.past).push_back(std::nullopt);
        }
        std::string line;
        for (std::size_t i = 0; i < row.written.size(); ++i)
            line += (i > 0 ? "\t" : "") + row.written[i];
        lines.push_back(line);
        row.line = static_cast<std::uint32_t>(lines.size());
        rows.push_back(row);
    }
    std::string text;
    const char* lineEnd = choices.Pick(2) == 0 ? "\n" : "\r\n";
    for (const std::string& line : lines)
        text += line + lineEnd;
    std::string bytes;
    switch (choices.Pick(3))
    {
    case 0:
        bytes = "\xEF\xBB\xBF" + text;
        break;
    case 1:
        bytes = "\xFF\xFE" + Utf16Le(text);
        break;
    default:
        bytes = Utf16Le(text);
    }

    // What the model says the import does.
    const Sheet::StringTableMap tables = MakeTables();
    const ModelTables before = Texts(tables);
    ModelTables expected = before;
    std::vector<std::uint32_t> wrongWidth;
    std::vector<std::uint32_t> unmatched;
    std::map<std::pair<std::wstring, std::wstring>, std::vector<std::uint32_t>> linesOfEntry;
    std::vector<std::uint32_t> unnamed;
    for (std::size_t i = 0; i < languageColumns; ++i)
        if (!headings[i].language)
            unnamed.push_back(static_cast<std::uint32_t>(6 + i));
    std::uint32_t rowsOfTheApplication = 0;
    std::uint32_t replaced = 0;
    // The entry each applied row replaced, with its row, to check what it may take away.
    std::vector<std::pair<std::pair<std::wstring, std::wstring>, const ModelRow*>> applied;
    if (languageColumns > 0 && unnamed.empty())
    {
        for (const ModelRow& row : rows)
        {
            if (row.app != "App")
                continue;
            ++rowsOfTheApplication;
            bool pastEmpty = true;
            for (const auto& cell : row.past)
                pastEmpty = pastEmpty && !cell;
            if (row.texts.size() != languageColumns || !pastEmpty)
            {
                wrongWidth.push_back(row.line);
                continue;
            }
            if (row.control.empty() || row.skin != "Main")
            {
                unmatched.push_back(row.line);
                continue;
            }
            const std::pair<std::wstring, std::wstring> key{L"-App-:Main:" + WideOf(row.control),
                                                            WideOf(row.id)};
            const auto found = expected.find(key);
            if (found == expected.end())
            {
                unmatched.push_back(row.line);
                continue;
            }
            // The row's texts: each language's from its first column, none for an empty cell.
            ModelEntry entry{row.help.value_or(L""), {}};
            std::vector<std::uint32_t> seen;
            for (std::size_t c = 0; c < languageColumns; ++c)
            {
                const std::uint32_t language = *headings[c].language;
                if (std::find(seen.begin(), seen.end(), language) != seen.end())
                    continue;
                seen.push_back(language);
                if (row.texts[c])
                    entry.second[language] = *row.texts[c];
            }
            found->second = entry;
            ++replaced;
            linesOfEntry[key].push_back(row.line);
            applied.emplace_back(key, &row);
        }
    }

    const Sheet::SheetImport sheet = Sheet::ImportSpreadsheetBytes(L"App", tables, bytes);
    const Sheet::ImportResult& result = sheet.outcome;
    const ModelTables after = Texts(tables);
    FuzzSupport::Check(after == expected);
    FuzzSupport::Check(result.replaced == replaced && result.rows == rowsOfTheApplication &&
                       result.wrongWidthLines == wrongWidth && result.unmatchedLines == unmatched &&
                       result.unreadLines.empty() && result.malformedLines.empty());
    FuzzSupport::Check(result.result == (languageColumns == 0 ? S_FALSE : unnamed.empty() ? S_OK : E_FAIL));
    FuzzSupport::Check(result.width == (languageColumns > 0 && unnamed.empty() ? width : 0));
    FuzzSupport::Check(result.unnamedColumns.size() == unnamed.size());
    for (std::size_t i = 0; i < unnamed.size(); ++i)
        FuzzSupport::Check(result.unnamedColumns[i].number == unnamed[i]);
    std::size_t repeated = 0;
    for (const auto& [key, entryLines] : linesOfEntry)
        repeated += entryLines.size() > 1 ? 1 : 0;
    FuzzSupport::Check(result.repeatedIds.size() == repeated);
    for (const Sheet::RepeatedId& id : result.repeatedIds)
    {
        const auto found = linesOfEntry.find({id.table.GetBuffer(), id.stringId.GetBuffer()});
        FuzzSupport::Check(found != linesOfEntry.end() && found->second == id.lines);
    }

    // No text is gone unless the last row of its entry says so: by an empty first cell of its
    // language, or by having no column for it.
    for (const auto& [key, entry] : before)
    {
        const ModelEntry& now = after.at(key);
        for (const auto& [language, text] : entry.second)
        {
            if (now.second.count(language) != 0)
                continue;
            const ModelRow* last = nullptr;
            for (const auto& [appliedKey, row] : applied)
                if (appliedKey == key)
                    last = row;
            FuzzSupport::Check(last != nullptr);
            bool says = true;
            for (std::size_t c = 0; c < languageColumns; ++c)
                if (*headings[c].language == language)
                {
                    says = !last->texts[c];
                    break;
                }
            FuzzSupport::Check(says);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NV::Array<std::uint8_t> bytes;
    FuzzSupport::CopyInput(data, size, bytes);
    const std::string_view input(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetCount());
    ImportTheBytes(input);
    ImportAMadeSheet(input);
    FuzzSupport::Check(NV::LControlIdentifier::GetRegisteredCount() == 0);
    return 0;
}

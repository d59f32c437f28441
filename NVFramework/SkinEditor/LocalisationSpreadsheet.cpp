#include "SkinEditor/LocalisationSpreadsheet.h"

#include "Application/LFileDialog.h"
#include "Application/LFrameworkApp.h"
#include "Application/LWaitCursor.h"
#include "ControlBase/EventParams.h"
#include "Platform/FileSystem.h"
#include "Platform/MessageBox.h"
#include "Settings/FrameworkStringTable.h"
#include "SkinEditor/GeneratedFile.h"
#include "SkinModel/LMenuDescriptor.h"
#include "SkinModel/LSkinIdentifier.h"
#include "Utilities/Storage/File.h"
#include "Utilities/Storage/UtfConversion.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace NV::LocalisationSpreadsheet
{
namespace
{
constexpr wchar_t kTab = L'\t';
constexpr wchar_t kLineFeed = L'\n';
constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kFixedCells = 5;

std::wstring Wide(const String& text)
{
    return std::wstring(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()));
}

String FromWide(const std::wstring& text)
{
    String result;
    if (!text.empty())
        result.Assign(text.c_str(), static_cast<std::int32_t>(text.size()));
    return result;
}

std::wstring_view View(const String& text)
{
    return std::wstring_view(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()));
}

String FromView(std::wstring_view text)
{
    String result;
    if (!text.empty())
        result.Assign(text.data(), static_cast<std::int32_t>(text.size()));
    return result;
}

std::string Utf8(const std::wstring& text)
{
    return SkinUtils::Utf8(FromWide(text));
}

// UTF-16 units of either byte order up to the first NUL (an odd last byte is not read); surrogate
// pairs become one character, a lone surrogate U+FFFD.
std::wstring DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    std::wstring text;
    text.reserve(bytes.size() / 2);
    const auto unitAt = [&bytes, bigEndian](std::size_t index)
    {
        const auto first = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * index]));
        const auto second = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * index + 1]));
        return bigEndian ? first << 8 | second : second << 8 | first;
    };
    const std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i)
    {
        const std::uint32_t unit = unitAt(i);
        if (unit == 0)
            break;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units)
        {
            const std::uint32_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        text += unit >= 0xD800 && unit <= 0xDFFF ? static_cast<wchar_t>(0xFFFD) : static_cast<wchar_t>(unit);
    }
    return text;
}

// UTF-8 up to the first NUL; each byte that starts no well-formed sequence becomes U+FFFD.
std::wstring DecodeUtf8(std::string_view bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0';)
    {
        const int length = Utf8TrailingBytes(static_cast<unsigned char>(bytes[i])) + 1;
        const char* source = bytes.data() + i;
        wchar_t unit = 0;
        wchar_t* target = &unit;
        if (static_cast<std::size_t>(length) <= bytes.size() - i && IsLegalUtf8(source, length) &&
            Utf8ToWide(&source, source + length, &target, &unit + 1, kUtfLenient) == kUtfDone)
        {
            text += unit;
            i += static_cast<std::size_t>(length);
        }
        else
        {
            text += static_cast<wchar_t>(kReplacementCharacter);
            ++i;
        }
    }
    return text;
}

// DecodeSpreadsheet's text, kept as it was decoded: the import reads it without a copy.
std::wstring DecodeSheetText(std::string_view bytes)
{
    if (bytes.starts_with(kByteOrderMark))
        return DecodeUtf8(bytes.substr(3));
    if (bytes.starts_with("\xFE\xFF"))
        return DecodeUtf16(bytes.substr(2), true);
    if (bytes.starts_with("\xFF\xFE"))
        return DecodeUtf16(bytes.substr(2), false);
    return DecodeUtf16(bytes, false);
}

// The text between double quotes, with backslashes, line feeds, tabs and quotes escaped so that
// Unescape gives it back.
std::wstring Quoted(const String& text)
{
    std::wstring cell(1, L'"');
    for (const wchar_t c : Wide(text))
    {
        switch (c)
        {
        case L'\\':
            cell += L"\\\\";
            break;
        case kLineFeed:
            cell += L"\\n";
            break;
        case kTab:
            cell += L"\\t";
            break;
        case L'"':
            cell += L"\"\"";
            break;
        default:
            cell += c;
        }
    }
    cell += L'"';
    return cell;
}

// A text cell as written by the export or by a spreadsheet program: without its surrounding
// quotes, and with "", \\, \n and \t undone in one pass from left to right.
String Unescape(std::wstring_view cell)
{
    std::wstring_view text(cell);
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"')
        text = text.substr(1, text.size() - 2);
    std::wstring result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const wchar_t c = text[i];
        const wchar_t next = i + 1 < text.size() ? text[i + 1] : L'\0';
        if (c == L'"' && next == L'"')
        {
            result += L'"';
            ++i;
        }
        else if (c == L'\\' && (next == L'\\' || next == L'n' || next == L't'))
        {
            result += next == L'n' ? kLineFeed : next == L't' ? kTab : L'\\';
            ++i;
        }
        else
            result += c;
    }
    return FromWide(result);
}

// The cells of a line cut at every TAB, as views into it; a TAB at the very end gives an empty
// last cell only when asked.
std::vector<std::wstring_view> Cells(std::wstring_view line, bool keepTrailingEmpty)
{
    std::vector<std::wstring_view> cells;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t tab = line.find(kTab, start);
        if (tab == std::wstring_view::npos)
        {
            if (start < line.size() || keepTrailingEmpty || cells.empty())
                cells.push_back(line.substr(start));
            return cells;
        }
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// The number of cells of a line cut at every TAB, an empty last cell counted.
std::size_t CellCount(std::wstring_view line)
{
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), kTab)) + 1;
}

// The lines of a text that are not empty, each without a CR that ended it, one at a time: a sheet
// of many short lines is never held twice.
class LineReader
{
public:
    explicit LineReader(std::wstring_view text) : mText(text) {}

    // The next line; false after the last.
    bool Next(std::wstring_view& line)
    {
        while (mStart <= mText.size())
        {
            std::size_t end = mText.find(kLineFeed, mStart);
            if (end == std::wstring_view::npos)
                end = mText.size();
            line = mText.substr(mStart, end - mStart);
            mStart = end + 1;
            if (!line.empty() && line.back() == L'\r')
                line.remove_suffix(1);
            if (!line.empty())
                return true;
        }
        return false;
    }

private:
    std::wstring_view mText;
    std::size_t mStart = 0;
};

bool IsHexDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f');
}

std::optional<std::uint32_t> LanguageOfHeaderCell(std::wstring_view cell)
{
    if (cell.size() < 4)
        return std::nullopt;
    std::uint32_t language = 0;
    for (std::size_t i = cell.size() - 4; i < cell.size(); ++i)
    {
        const wchar_t c = cell[i];
        if (!IsHexDigit(c))
            return std::nullopt;
        const std::uint32_t digit = c <= L'9'   ? static_cast<std::uint32_t>(c - L'0')
                                    : c <= L'F' ? static_cast<std::uint32_t>(c - L'A' + 10)
                                                : static_cast<std::uint32_t>(c - L'a' + 10);
        language = language * 16 + digit;
    }
    return language;
}

// A framework message about a file, the path put in for "%s".
String FileMessage(const wchar_t* messageId, const String& path)
{
    String text = GetFrameworkText(messageId);
    // The path is put in as it stands, never read as a format.
    text.Replace(String(L"%s"), path.IsEmpty() ? String(L"\"\"") : path, 1);
    return text;
}

void ShowSpreadsheetBox(const String& text, std::uint32_t icon)
{
    const String caption = GetFrameworkText(kErrorCaptionId);
    if (LFrameworkApp* app = LFrameworkApp::GetFrameworkApp())
        app->ShowMessageBox(text, caption, Platform::MB_OK | icon);
    else
        Platform::ShowMessageBox(Wide(caption), Wide(text), Platform::MB_OK | icon);
}

// An error box of the framework's texts, the path put in for "%s".
void ReportFileError(const wchar_t* messageId, const String& path)
{
    ShowSpreadsheetBox(FileMessage(messageId, path), Platform::MB_ICONERROR);
}

enum class SheetRead
{
    kRead,
    kFailed,
    kTooLarge,
};

// The whole file, unless it is larger than any string table needs: then nothing of it is read (a
// file chosen by mistake, an image or an archive, would hold the editor and its memory for
// nothing). A file that grows while it is read stops at the bound.
SheetRead ReadSheet(const String& path, std::string& bytes)
{
    bytes.clear();
    const Platform::FileDescriptor file = Platform::OpenFileDescriptor(File::ToSystemPath(path), {});
    if (!file)
        return SheetRead::kFailed;
    const std::int64_t size = Platform::FileDescriptorSize(file.Get());
    if (size < 0)
        return SheetRead::kFailed;
    if (size > static_cast<std::int64_t>(kMaxSpreadsheetBytes))
        return SheetRead::kTooLarge;
    bytes.reserve(static_cast<std::size_t>(size));
    char block[16384];
    for (;;)
    {
        const std::int64_t read = Platform::ReadFileDescriptor(file.Get(), block, sizeof block);
        if (read < 0)
            return SheetRead::kFailed;
        if (read == 0)
            return SheetRead::kRead;
        if (bytes.size() + static_cast<std::size_t>(read) > kMaxSpreadsheetBytes)
            return SheetRead::kTooLarge;
        bytes.append(block, static_cast<std::size_t>(read));
    }
}

// For each language column, whether it is the first of its language: only that one is read.
std::vector<bool> FirstColumnsOfTheirLanguages(const LanguageColumns& columns)
{
    std::vector<bool> used(columns.size(), false);
    std::unordered_set<std::uint32_t> seen;
    for (std::size_t i = 0; i < columns.size(); ++i)
        used[i] = columns[i] && seen.insert(*columns[i]).second;
    return used;
}

// The next cell of a line from a position, which moves past the cell and its TAB.
std::wstring_view NextCell(std::wstring_view line, std::size_t& position)
{
    const std::size_t tab = std::min(line.find(kTab, position), line.size());
    const std::wstring_view cell = line.substr(position, tab - position);
    position = tab + 1;
    return cell;
}

// ImportSpreadsheetRow over a view of the row, walking its cells once without keeping them:
// every allocation a row makes is a text it keeps.
NVRESULT ParseRow(std::wstring_view line, const LanguageColumns& columns, const std::vector<bool>& used,
                  SpreadsheetRow& parsed)
{
    parsed = SpreadsheetRow();
    if (CellCount(line) != kFixedCells + columns.size())
        return E_FAIL;
    std::size_t position = 0;
    NextCell(line, position);
    const std::wstring_view control = NextCell(line, position);
    const std::wstring_view skin = NextCell(line, position);
    const std::wstring_view stringId = NextCell(line, position);
    const std::wstring_view helpText = NextCell(line, position);
    const std::size_t colon = control.find(L':');
    if (colon == std::wstring_view::npos)
        return E_FAIL;
    std::wstring_view owner = control.substr(0, colon);
    const std::wstring_view name = control.substr(colon + 1);
    if (name.empty() || skin.empty())
        return E_FAIL;
    if (owner == LSkinIdentifier::kApplicationOwner)
        owner = {};
    parsed.identifier = LControlIdentifier::FindOrCreate(FromView(owner), FromView(skin), FromView(name));
    if (!parsed.identifier)
        return E_FAIL;
    parsed.stringId = FromView(stringId);
    parsed.entry.helpText = Unescape(helpText);
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        const std::wstring_view cell = NextCell(line, position);
        // An empty cell is an untranslated text: the language stays without one. A text that is
        // there but empty is written "" and comes back as such.
        if (used[i] && !cell.empty())
            parsed.entry.texts[*columns[i]] = Unescape(cell);
    }
    return S_OK;
}

// ImportSpreadsheetText over a view of the text.
ImportResult ImportText(const String& applicationName, const StringTableMap& tables, std::wstring_view text)
{
    ImportResult outcome;
    LineReader lines(text);
    std::wstring_view line;
    LanguageColumns columns;
    if (!lines.Next(line) || !ReadLanguageColumns(FromView(line), columns))
        return outcome;
    outcome.result = S_OK;
    const std::vector<bool> used = FirstColumnsOfTheirLanguages(columns);
    const std::wstring_view application = View(applicationName);
    while (lines.Next(line))
    {
        if (line.substr(0, line.find(kTab)) != application)
            continue;
        ++outcome.rows;
        SpreadsheetRow row;
        if (ParseRow(line, columns, used, row) < 0)
            continue;
        // The writable table of the identifier: with no conflicts in the collection, the one the
        // descriptor's FindStringTable answers.
        const auto table = tables.find(row.identifier);
        if (table == tables.end() || !table->second || row.stringId.IsEmpty())
            continue;
        // Replaced as a whole, in place: a row of many languages is not copied twice.
        NamedStringMap* present = table->second->FindEntry(row.stringId);
        if (present == nullptr)
            continue;
        *present = std::move(row.entry);
        ++outcome.replaced;
    }
    return outcome;
}

String DocumentsFolder()
{
    LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    return app != nullptr ? app->GetFolder(kDocumentsFolder) : String();
}
} // namespace

bool IsMenuCommand(const ConstNotificationRCPtr& notification, const wchar_t* command)
{
    if (!notification)
        return false;
    const auto* param = dynamic_cast<const LMenuActivationParam*>(notification->GetPayload().Get());
    return param != nullptr && param->item && param->item->GetCommand() == String(command);
}

std::vector<std::uint32_t> CollectLanguages(const StringTableMap& tables)
{
    std::vector<std::uint32_t> languages;
    Array<Pair<String, String>> ids;
    for (const auto& [identifier, table] : tables)
    {
        if (!table)
            continue;
        table->GetAllEntries(ids);
        for (std::uint32_t i = 0; i < ids.GetCount(); ++i)
        {
            NamedStringMap entry;
            table->GetEntry(ids.GetAt(i)->first.GetBuffer(), entry);
            for (const auto& [language, text] : entry.texts)
                if (std::find(languages.begin(), languages.end(), language) == languages.end())
                    languages.push_back(language);
        }
    }
    // English heads the list whether or not any table has an English text.
    const auto english = std::find(languages.begin(), languages.end(), LStringTable::kEnglish);
    if (english != languages.end())
        languages.erase(english);
    languages.insert(languages.begin(), LStringTable::kEnglish);
    return languages;
}

std::string FormatSpreadsheet(const String& applicationName, const StringTableMap& tables)
{
    const std::vector<std::uint32_t> languages = CollectLanguages(tables);
    std::string file = kByteOrderMark;
    file += "APP\tCONTROL\tSKIN\tSTRING_ID\tHINT";
    for (const std::uint32_t language : languages)
    {
        char cell[32];
        std::snprintf(cell, sizeof cell, "\tLOCALE %04X", static_cast<unsigned>(language));
        file += cell;
    }
    file += '\n';

    const std::wstring application = Wide(applicationName);
    Array<Pair<String, String>> ids;
    for (const auto& [identifier, table] : tables)
    {
        if (!table || !identifier)
            continue;
        const LSkinIdentifier* skin = identifier->GetContext().Get();
        const std::wstring owner = skin != nullptr ? Wide(skin->GetOwnerName()) : std::wstring();
        const std::wstring control =
            (owner.empty() ? std::wstring(LSkinIdentifier::kApplicationOwner) : owner) + L":" +
            Wide(identifier->GetName());
        const std::wstring skinName = skin != nullptr ? Wide(skin->GetSkinName()) : std::wstring();
        table->GetAllEntries(ids);
        for (std::uint32_t i = 0; i < ids.GetCount(); ++i)
        {
            const String& id = ids.GetAt(i)->first;
            NamedStringMap entry;
            table->GetEntry(id.GetBuffer(), entry);
            std::wstring row = application + kTab + control + kTab + skinName + kTab + Wide(id) + kTab +
                               Quoted(entry.helpText);
            for (const std::uint32_t language : languages)
            {
                row += kTab;
                const auto text = entry.texts.find(language);
                if (text != entry.texts.end())
                    row += Quoted(text->second);
            }
            row += kLineFeed;
            file += Utf8(row);
        }
    }
    return file;
}

SheetExtent MeasureSpreadsheet(std::string_view bytes)
{
    // The encoding as DecodeSpreadsheet reads it. TAB and LF are the same one unit in each, and
    // never part of another character's units.
    std::size_t start = 0;
    std::size_t unitSize = 2;
    bool bigEndian = false;
    if (bytes.starts_with(kByteOrderMark))
    {
        start = 3;
        unitSize = 1;
    }
    else if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE"))
    {
        start = 2;
        bigEndian = bytes[0] == '\xFE';
    }
    const std::size_t units = (bytes.size() - start) / unitSize;
    const auto unitAt = [&](std::size_t index)
    {
        const auto first =
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[start + unitSize * index]));
        if (unitSize == 1)
            return first;
        const auto second =
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[start + unitSize * index + 1]));
        return bigEndian ? first << 8 | second : second << 8 | first;
    };
    SheetExtent extent;
    std::size_t cells = 1;
    std::size_t end = 0;
    for (; end < units; ++end)
    {
        const std::uint32_t unit = unitAt(end);
        if (unit == 0)
            break;
        if (unit == static_cast<std::uint32_t>(kTab))
            ++cells;
        else if (unit == static_cast<std::uint32_t>(kLineFeed))
        {
            extent.widestLine = std::max(extent.widestLine, cells);
            cells = 1;
        }
    }
    extent.widestLine = std::max(extent.widestLine, cells);
    // NULs that only pad the file out lose nothing.
    for (std::size_t i = end + 1; i < units; ++i)
    {
        if (unitAt(i) != 0)
        {
            extent.cutAt = start + unitSize * end;
            break;
        }
    }
    return extent;
}

String DecodeUtf16Le(std::string_view bytes)
{
    return FromWide(DecodeUtf16(bytes, false));
}

String DecodeSpreadsheet(std::string_view bytes)
{
    return FromWide(DecodeSheetText(bytes));
}

bool ReadLanguageColumns(const String& header, LanguageColumns& columns)
{
    columns.clear();
    const std::vector<std::wstring_view> cells = Cells(View(header), false);
    if (cells.size() <= kFixedCells)
        return false;
    for (std::size_t i = kFixedCells; i < cells.size(); ++i)
        columns.push_back(LanguageOfHeaderCell(cells[i]));
    return true;
}

NVRESULT ImportSpreadsheetRow(const String& row, const LanguageColumns& columns, SpreadsheetRow& parsed)
{
    return ParseRow(View(row), columns, FirstColumnsOfTheirLanguages(columns), parsed);
}

ImportResult ImportSpreadsheetText(const String& applicationName, const StringTableMap& tables,
                                   const String& text)
{
    return ImportText(applicationName, tables, View(text));
}

NVRESULT ExportStringTables(LApplicationDescriptor& workingCopy, const ConstNotificationRCPtr& notification)
{
    if (!IsMenuCommand(notification, kExportCommand))
        return S_FALSE;
    const RCPtr<LFileDialog> dialog = MakeRC<LFileDialog>(DocumentsFolder());
    if (dialog->ShowSave(String(kExportFilter), String(kExportExtension), String(kExportTitle), -1) < 0)
        return S_FALSE;
    const String path = dialog->GetFileName();

    // Where two holders of one identifier have different tables, the first one's is written.
    StringTableMap tables;
    workingCopy.CollectFromApplicationSkins(tables, false);
    const std::string file = FormatSpreadsheet(workingCopy.GetName(), tables);
    if (!SkinUtils::ReplaceGeneratedFile(path, file))
    {
        ReportFileError(kWriteFailedId, path);
        return E_FAIL;
    }
    return S_OK;
}

ImportResult ImportStringTables(LApplicationDescriptor& workingCopy,
                                const ConstNotificationRCPtr& notification)
{
    if (!IsMenuCommand(notification, kImportCommand))
        return {};
    const LWaitCursor busy{String(kImportBusyText)};
    // Rows name tables by identifier: with two different tables under one, a row could not say
    // which it means, so nothing is imported.
    StringTableMap tables;
    if (workingCopy.CollectFromApplicationSkins(tables, false) != 0)
        return {};
    const RCPtr<LFileDialog> dialog = MakeRC<LFileDialog>(DocumentsFolder());
    if (dialog->ShowOpen(String(kImportFilter), String(kImportExtension), String(kImportTitle), false) < 0)
        return {};
    const String path = dialog->GetFileName();
    std::string bytes;
    switch (ReadSheet(path, bytes))
    {
    case SheetRead::kRead:
        break;
    case SheetRead::kTooLarge:
        ReportFileError(kTooLargeId, path);
        return {E_FAIL, 0};
    case SheetRead::kFailed:
        ReportFileError(kReadFailedId, path);
        return {E_FAIL, 0};
    }
    // Cells are counted before the text is decoded: a line wider than any sheet of languages
    // is refused as a file too large is, before it costs the memory of its cells.
    const SheetExtent extent = MeasureSpreadsheet(bytes);
    if (extent.widestLine > kMaxSpreadsheetCells)
    {
        ReportFileError(kTooLargeId, path);
        return {E_FAIL, 0};
    }
    const std::wstring text = DecodeSheetText(bytes);
    std::string().swap(bytes);
    const ImportResult outcome = ImportText(workingCopy.GetName(), tables, text);

    // One box says what the import could not do: no row for the application, or rows it never
    // saw behind a NUL, which ends the text.
    String message;
    if (outcome.rows == 0)
        message = FileMessage(kNoRowsId, path);
    if (extent.cutAt)
    {
        String cut = FileMessage(kCutAtNulId, path);
        cut.Replace(String(L"%u"), String::Format(L"%u", static_cast<unsigned>(*extent.cutAt)), 1);
        message = message.IsEmpty() ? cut : message + String(L" ") + cut;
    }
    if (!message.IsEmpty())
        ShowSpreadsheetBox(message, outcome.rows == 0 ? Platform::MB_ICONERROR : Platform::MB_ICONWARNING);
    return outcome;
}
} // namespace NV::LocalisationSpreadsheet

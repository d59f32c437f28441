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
#include <unordered_map>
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

constexpr wchar_t kCarriageReturn = L'\r';
constexpr wchar_t kQuote = L'"';

// UTF-16 units of either byte order up to the first NUL (an odd last byte is not read), appended
// to the text; surrogate pairs become one character, a lone surrogate U+FFFD.
void AppendUtf16(std::string_view bytes, bool bigEndian, std::wstring& text)
{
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
}

// The length of the well-formed UTF-8 sequence at the start of the bytes; 0 when none starts there.
std::size_t Utf8SequenceAt(std::string_view bytes)
{
    const int length = Utf8TrailingBytes(static_cast<unsigned char>(bytes[0])) + 1;
    return static_cast<std::size_t>(length) <= bytes.size() && IsLegalUtf8(bytes.data(), length)
               ? static_cast<std::size_t>(length)
               : 0;
}

// UTF-8 up to the first NUL, appended to the text; each byte that starts no well-formed sequence
// becomes U+FFFD.
void AppendUtf8(std::string_view bytes, std::wstring& text)
{
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0';)
    {
        const std::size_t length = Utf8SequenceAt(bytes.substr(i));
        const char* source = bytes.data() + i;
        wchar_t unit = 0;
        wchar_t* target = &unit;
        if (length != 0 && Utf8ToWide(&source, source + length, &target, &unit + 1, kUtfLenient) == kUtfDone)
        {
            text += unit;
            i += length;
        }
        else
        {
            text += static_cast<wchar_t>(kReplacementCharacter);
            ++i;
        }
    }
}

// Whether the bytes up to the first NUL are well-formed UTF-8 throughout.
bool IsWellFormedUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0';)
    {
        const std::size_t length = Utf8SequenceAt(bytes.substr(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// The units of a sheet's bytes in one encoding, from where its text starts.
class SheetUnits
{
public:
    SheetUnits(std::string_view bytes, std::size_t start, SheetEncoding encoding)
        : mBytes(bytes.substr(std::min(start, bytes.size()))),
          mUnitSize(encoding == SheetEncoding::kUtf16Le || encoding == SheetEncoding::kUtf16Be ? 2 : 1),
          mBigEndian(encoding == SheetEncoding::kUtf16Be)
    {
    }

    std::size_t Count() const { return mBytes.size() / mUnitSize; }
    std::size_t UnitSize() const { return mUnitSize; }

    std::uint32_t At(std::size_t index) const
    {
        const auto first = static_cast<std::uint32_t>(static_cast<unsigned char>(mBytes[mUnitSize * index]));
        if (mUnitSize == 1)
            return first;
        const auto second =
            static_cast<std::uint32_t>(static_cast<unsigned char>(mBytes[mUnitSize * index + 1]));
        return mBigEndian ? first << 8 | second : second << 8 | first;
    }

    // Whether the first line that is not empty has more than the five key cells, as a header
    // with a language column must: only then can the sheet import anything in this reading.
    bool HasHeader() const
    {
        const std::size_t units = Count();
        std::size_t i = 0;
        while (i < units && (At(i) == kLineFeed || At(i) == kCarriageReturn))
            ++i;
        std::size_t tabs = 0;
        for (; i < units; ++i)
        {
            const std::uint32_t unit = At(i);
            if (unit == 0 || unit == kLineFeed || unit == kCarriageReturn)
                return false;
            if (unit == kTab && ++tabs == kFixedCells)
                return true;
        }
        return false;
    }

private:
    std::string_view mBytes;
    std::size_t mUnitSize;
    bool mBigEndian;
};

// The encoding of a sheet's bytes and where its text starts (past the byte-order mark). Without a
// mark the bytes are UTF-16 little-endian, as a spreadsheet program saves "Unicode text", unless
// that reading has no header while UTF-8 has one: then the bytes are UTF-8 when all of them are
// well-formed, and in no encoding the import reads when not (a sheet saved in a code page would
// otherwise lose every character beyond ASCII without a word). UTF-16 bytes never read as a
// UTF-8 header: the high byte of its TAB is a NUL, which ends a UTF-8 text.
SheetEncoding DetectEncoding(std::string_view bytes, std::size_t& start)
{
    start = 0;
    if (bytes.starts_with(kByteOrderMark))
    {
        start = 3;
        return SheetEncoding::kUtf8;
    }
    if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE"))
    {
        start = 2;
        return bytes[0] == '\xFE' ? SheetEncoding::kUtf16Be : SheetEncoding::kUtf16Le;
    }
    if (SheetUnits(bytes, 0, SheetEncoding::kUtf16Le).HasHeader() ||
        !SheetUnits(bytes, 0, SheetEncoding::kUtf8).HasHeader())
        return SheetEncoding::kUtf16Le;
    return IsWellFormedUtf8(bytes) ? SheetEncoding::kUtf8 : SheetEncoding::kNone;
}

// A run of a sheet's text in the encoding, appended to the text: a bytes' run [start, end) of
// units from the text's start.
void AppendUnits(std::string_view bytes, std::size_t textStart, SheetEncoding encoding, std::size_t start,
                 std::size_t end, std::wstring& text)
{
    if (encoding == SheetEncoding::kUtf8)
        AppendUtf8(bytes.substr(textStart + start, end - start), text);
    else
        AppendUtf16(bytes.substr(textStart + 2 * start, 2 * (end - start)),
                    encoding == SheetEncoding::kUtf16Be, text);
}

// DecodeSpreadsheet's text, kept as it was decoded.
std::wstring DecodeSheetText(std::string_view bytes)
{
    std::size_t start = 0;
    SheetEncoding encoding = DetectEncoding(bytes, start);
    if (encoding == SheetEncoding::kNone)
        encoding = SheetEncoding::kUtf16Le;
    const std::size_t units = (bytes.size() - start) / (encoding == SheetEncoding::kUtf8 ? 1 : 2);
    std::wstring text;
    text.reserve(units);
    AppendUnits(bytes, start, encoding, 0, units, text);
    return text;
}

// The text between double quotes, with backslashes, line feeds, tabs and quotes escaped so that
// Unescape gives it back, appended to the row.
void AppendQuoted(const String& text, std::wstring& row)
{
    row += kQuote;
    for (const wchar_t c : View(text))
    {
        switch (c)
        {
        case L'\\':
            row += L"\\\\";
            break;
        case kLineFeed:
            row += L"\\n";
            break;
        case kTab:
            row += L"\\t";
            break;
        case kQuote:
            row += L"\"\"";
            break;
        default:
            row += c;
        }
    }
    row += kQuote;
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

// The cells of a header line cut at every TAB, as views into it; a TAB at the very end gives no
// empty last cell.
std::vector<std::wstring_view> HeaderCells(std::wstring_view line)
{
    std::vector<std::wstring_view> cells;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t tab = line.find(kTab, start);
        if (tab == std::wstring_view::npos)
        {
            if (start < line.size() || cells.empty())
                cells.push_back(line.substr(start));
            return cells;
        }
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// The lines of a sheet's text one at a time, each decoded as it is asked for (from the bytes in
// their encoding, or from a text already decoded): a sheet is never held as a whole text beside
// its bytes. A line ends at LF, and a CR that ends it goes; in a text without any LF, as older
// spreadsheet programs save, a line ends at CR.
class SheetLines
{
public:
    SheetLines(std::string_view bytes, const SheetExtent& extent)
        : mBytes(bytes), mEncoding(extent.encoding), mTextStart(extent.textStart),
          mEnd((extent.textEnd - extent.textStart) / (extent.encoding == SheetEncoding::kUtf8 ? 1 : 2)),
          mBreak(extent.crLineEnds ? kCarriageReturn : kLineFeed)
    {
    }

    SheetLines(std::wstring_view text, wchar_t lineBreak)
        : mText(text), mWide(true), mEnd(text.size()), mBreak(lineBreak)
    {
    }

    // Appends the next line, without what ended it, to the text; false after the last line.
    bool AppendNext(std::wstring& text)
    {
        if (mPosition > mEnd)
            return false;
        const std::size_t lineBreak = FindBreak(mPosition);
        std::size_t end = lineBreak;
        if (mBreak == kLineFeed && end > mPosition && UnitAt(end - 1) == kCarriageReturn)
            --end;
        if (mWide)
            text.append(mText.substr(mPosition, end - mPosition));
        else
            AppendUnits(mBytes, mTextStart, mEncoding, mPosition, end, text);
        mPosition = lineBreak + 1;
        ++mLine;
        return true;
    }

    // The number of the line last appended, the first line's 1.
    std::uint32_t LineNumber() const { return mLine; }

    // Where the next line starts, to read the lines from there again.
    struct Place
    {
        std::size_t position = 0;
        std::uint32_t line = 0;
    };
    Place Tell() const { return {mPosition, mLine}; }
    void Seek(const Place& place)
    {
        mPosition = place.position;
        mLine = place.line;
    }

private:
    std::uint32_t UnitAt(std::size_t index) const
    {
        if (mWide)
            return static_cast<std::uint32_t>(mText[index]);
        if (mEncoding == SheetEncoding::kUtf8)
            return static_cast<unsigned char>(mBytes[mTextStart + index]);
        const auto first =
            static_cast<std::uint32_t>(static_cast<unsigned char>(mBytes[mTextStart + 2 * index]));
        const auto second =
            static_cast<std::uint32_t>(static_cast<unsigned char>(mBytes[mTextStart + 2 * index + 1]));
        return mEncoding == SheetEncoding::kUtf16Be ? first << 8 | second : second << 8 | first;
    }

    // The line break at or after the position; the text's end when there is none.
    std::size_t FindBreak(std::size_t from) const
    {
        std::size_t found = std::wstring_view::npos;
        if (mWide)
            found = mText.find(mBreak, from);
        else if (mEncoding == SheetEncoding::kUtf8)
        {
            found = mBytes.substr(0, mTextStart + mEnd).find(static_cast<char>(mBreak), mTextStart + from);
            if (found != std::string_view::npos)
                found -= mTextStart;
        }
        else
        {
            for (std::size_t i = from; i < mEnd; ++i)
                if (UnitAt(i) == static_cast<std::uint32_t>(mBreak))
                    return i;
        }
        return found == std::wstring_view::npos ? mEnd : found;
    }

    std::string_view mBytes;
    std::wstring_view mText;
    bool mWide = false;
    SheetEncoding mEncoding = SheetEncoding::kUtf8;
    std::size_t mTextStart = 0;
    // In units from the text's start.
    std::size_t mEnd = 0;
    std::size_t mPosition = 0;
    wchar_t mBreak = kLineFeed;
    std::uint32_t mLine = 0;
};

// The quote that closes a quoted cell, searched from a position up to the end of a line: the
// first double quote not doubled; npos when the line ends first.
std::size_t ClosingQuote(std::wstring_view text, std::size_t from, std::size_t lineEnd)
{
    for (std::size_t i = from; i < lineEnd; ++i)
    {
        if (text[i] != kQuote)
            continue;
        if (i + 1 < lineEnd && text[i + 1] == kQuote)
            ++i;
        else
            return i;
    }
    return std::wstring_view::npos;
}

// One row of a sheet as the import reads it: its lines (joined by LF where a quoted cell goes on
// over a line break) and its cells.
struct SheetRow
{
    std::wstring text;
    std::vector<std::wstring_view> cells;
    // The line the row starts on.
    std::uint32_t line = 0;
    // Where the line after its first starts, to read the lines after it again when it is unusable.
    SheetLines::Place afterFirstLine;
    // The cells as offsets into the text while it may still grow.
    std::vector<std::pair<std::size_t, std::size_t>> offsets;
    // A quoted cell of it went on over a line break.
    bool spansLines = false;
    // False when a quoted cell that went on over a line break never closed, or closed before more
    // than a TAB or the end of a line: the cells are those read before it.
    bool readable = true;
};

// Reads the next row that is not an empty line into the row, its cells as a spreadsheet program
// writes them (see the header), keeping no more than the cells a row may have and one more, so
// that a row of too many is known without its cells' memory; false after the last line.
bool ReadRow(SheetLines& lines, SheetRow& row, std::size_t mostCells)
{
    row.text.clear();
    row.cells.clear();
    row.offsets.clear();
    row.spansLines = false;
    row.readable = true;
    do
    {
        if (!lines.AppendNext(row.text))
            return false;
    } while (row.text.empty());
    row.line = lines.LineNumber();
    row.afterFirstLine = lines.Tell();

    std::size_t lineEnd = row.text.size();
    std::size_t position = 0;
    for (;;)
    {
        const std::size_t tab = std::min(row.text.find(kTab, position), lineEnd);
        std::size_t end = tab;
        if (position < lineEnd && row.text[position] == kQuote)
        {
            std::size_t close = ClosingQuote(row.text, position + 1, lineEnd);
            if (close == std::wstring_view::npos)
            {
                // The line break is part of the cell: it goes on to its closing quote.
                row.spansLines = true;
                while (close == std::wstring_view::npos)
                {
                    row.text += kLineFeed;
                    const std::size_t from = row.text.size();
                    if (!lines.AppendNext(row.text))
                    {
                        row.readable = false;
                        break;
                    }
                    lineEnd = row.text.size();
                    close = ClosingQuote(row.text, from, lineEnd);
                }
                if (row.readable && close + 1 < lineEnd && row.text[close + 1] != kTab)
                    row.readable = false;
                if (!row.readable)
                    break;
                end = close + 1;
            }
            else if (close + 1 == lineEnd || row.text[close + 1] == kTab)
                end = close + 1;
            // Else a quote that closes on its line before more text: the cell as it stands, up to
            // the TAB, as a hand-written cell that merely starts with a quote was always read.
        }
        if (row.offsets.size() <= mostCells)
            row.offsets.emplace_back(position, end - position);
        if (end >= lineEnd)
            break;
        position = end + 1;
    }
    for (const auto& [offset, length] : row.offsets)
        row.cells.push_back(std::wstring_view(row.text).substr(offset, length));
    return true;
}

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

// The message with the items put in for its (next) "%s": the first `most` of them joined by ", ",
// then "..." when there are more.
String ListedIn(String message, const std::vector<String>& items, std::size_t most)
{
    String list;
    for (std::size_t i = 0; i < items.size() && i < most; ++i)
        list = i == 0 ? items[i] : list + String(L", ") + items[i];
    if (items.size() > most)
        list = list + String(L", ...");
    message.Replace(String(L"%s"), list, 1);
    return message;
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

// ImportSpreadsheetRow over the cells of a row.
NVRESULT ParseRow(const std::vector<std::wstring_view>& cells, const LanguageColumns& columns,
                  const std::vector<bool>& used, SpreadsheetRow& parsed)
{
    parsed = SpreadsheetRow();
    if (cells.size() != kFixedCells + columns.size())
        return E_FAIL;
    const std::wstring_view control = cells[1];
    const std::wstring_view skin = cells[2];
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
    parsed.stringId = FromView(cells[3]);
    parsed.entry.helpText = Unescape(cells[4]);
    // The texts are gathered in column order and sorted once: the columns may come in any order.
    // Equal cells of the row share one text, as copies of a string share its buffer: a wide
    // sheet repeats few texts in many columns, and a buffer for each made most of its tables.
    std::vector<LanguageTexts::value_type> texts;
    std::unordered_map<std::wstring_view, String> textOfCell;
    std::size_t filled = 0;
    for (std::size_t i = 0; i < columns.size(); ++i)
        filled += used[i] && !cells[kFixedCells + i].empty() ? 1 : 0;
    texts.reserve(filled);
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        const std::wstring_view cell = cells[kFixedCells + i];
        // An empty cell is an untranslated text: the language stays without one. A text that is
        // there but empty is written "" and comes back as such.
        if (!used[i] || cell.empty())
            continue;
        auto text = textOfCell.find(cell);
        if (text == textOfCell.end())
            text = textOfCell.emplace(cell, Unescape(cell)).first;
        texts.emplace_back(*columns[i], text->second);
    }
    parsed.entry.texts.Assign(std::move(texts));
    return S_OK;
}

// The language columns of a header line.
bool LanguageColumnsOf(std::wstring_view header, LanguageColumns& columns)
{
    columns.clear();
    const std::vector<std::wstring_view> cells = HeaderCells(header);
    if (cells.size() <= kFixedCells)
        return false;
    for (std::size_t i = kFixedCells; i < cells.size(); ++i)
        columns.push_back(LanguageOfHeaderCell(cells[i]));
    return true;
}

// ImportSpreadsheetText over the lines of a sheet.
ImportResult ImportLines(const String& applicationName, const StringTableMap& tables, SheetLines& lines)
{
    ImportResult outcome;
    LanguageColumns columns;
    {
        std::wstring header;
        do
        {
            if (!lines.AppendNext(header))
                return outcome;
        } while (header.empty());
        if (!LanguageColumnsOf(header, columns))
            return outcome;
    }
    outcome.result = S_OK;
    const std::vector<bool> used = FirstColumnsOfTheirLanguages(columns);
    const std::size_t cellsOfARow = kFixedCells + columns.size();
    const std::wstring_view application = View(applicationName);
    SheetRow row;
    SpreadsheetRow parsed;
    while (ReadRow(lines, row, cellsOfARow))
    {
        const bool ofTheApplication = !row.cells.empty() && row.cells.front() == application;
        // A quote that never closes properly, or a row over several lines without the sheet's
        // cells, is most likely a quote typed at the start of a cell rather than a cell over
        // lines: the row is named and not used, and the lines after its first are rows again.
        if (!row.readable || (row.spansLines && row.cells.size() != cellsOfARow))
        {
            if (ofTheApplication)
            {
                ++outcome.rows;
                outcome.unreadLines.push_back(row.line);
            }
            lines.Seek(row.afterFirstLine);
            continue;
        }
        if (!ofTheApplication)
            continue;
        ++outcome.rows;
        if (ParseRow(row.cells, columns, used, parsed) < 0)
            continue;
        // The writable table of the identifier: with no conflicts in the collection, the one the
        // descriptor's FindStringTable answers.
        const auto table = tables.find(parsed.identifier);
        if (table == tables.end() || !table->second || parsed.stringId.IsEmpty())
            continue;
        // Replaced as a whole, in place: a row of many languages is not copied twice.
        NamedStringMap* present = table->second->FindEntry(parsed.stringId);
        if (present == nullptr)
            continue;
        *present = std::move(parsed.entry);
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
    // English heads the list whether or not any table has an English text; the others follow in
    // the order they first occur, each looked up once in a hash set of those seen (a search of the
    // list for every text took seconds for a sheet of every language).
    std::vector<std::uint32_t> languages{LStringTable::kEnglish};
    std::unordered_set<std::uint32_t> seen{LStringTable::kEnglish};
    Array<Pair<String, String>> ids;
    for (const auto& [identifier, table] : tables)
    {
        if (!table)
            continue;
        table->GetAllEntries(ids);
        for (std::uint32_t i = 0; i < ids.GetCount(); ++i)
        {
            const NamedStringMap* entry = table->FindEntry(ids.GetAt(i)->first);
            if (entry == nullptr)
                continue;
            for (const auto& [language, text] : entry->texts)
                if (seen.insert(language).second)
                    languages.push_back(language);
        }
    }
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

    std::unordered_map<std::uint32_t, std::size_t> columnOf;
    for (std::size_t i = 0; i < languages.size(); ++i)
        columnOf.emplace(languages[i], i);
    std::vector<const String*> textOfColumn(languages.size());
    std::wstring row;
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
            // Read in place: an entry of many languages is not copied for its row.
            const NamedStringMap* entry = table->FindEntry(id);
            if (entry == nullptr)
                continue;
            row = application + kTab + control + kTab + skinName + kTab + Wide(id) + kTab;
            AppendQuoted(entry->helpText, row);
            // The entry's texts put in their columns, then the columns written in order: every
            // row costs its texts and its columns once each.
            std::fill(textOfColumn.begin(), textOfColumn.end(), nullptr);
            for (const auto& [language, text] : entry->texts)
                textOfColumn[columnOf.at(language)] = &text;
            for (const String* text : textOfColumn)
            {
                row += kTab;
                if (text != nullptr)
                    AppendQuoted(*text, row);
            }
            row += kLineFeed;
            file += Utf8(row);
        }
    }
    return file;
}

std::vector<String> NamesTheSheetCannotCarry(const String& applicationName, const StringTableMap& tables)
{
    // A key cell reads back as written unless it holds what ends a cell or a line, or a quote: a
    // spreadsheet program reads a cell that starts with one as quoted, and writes one that holds
    // one back quoted, which the import does not undo in a key.
    const auto unwritable = [](const String& text)
    {
        return View(text).find_first_of(L"\t\r\n\"") != std::wstring_view::npos;
    };
    // The name as the message shows it: in quotes, what cannot be seen written as an escape.
    const auto shown = [](const String& text)
    {
        std::wstring result(1, kQuote);
        for (const wchar_t c : View(text))
            result += c == kTab              ? L"\\t"
                      : c == kLineFeed       ? L"\\n"
                      : c == kCarriageReturn ? L"\\r"
                                             : std::wstring(1, c);
        return FromWide(result + kQuote);
    };
    std::vector<String> names;
    if (unwritable(applicationName))
        names.push_back(shown(applicationName));
    Array<Pair<String, String>> ids;
    for (const auto& [identifier, table] : tables)
    {
        if (!table || !identifier)
            continue;
        const LSkinIdentifier* skin = identifier->GetContext().Get();
        const String owner = skin != nullptr ? skin->GetOwnerName() : String();
        const String skinName = skin != nullptr ? skin->GetSkinName() : String();
        // The control cell is cut at its first ":", so the class before it must hold none.
        if (unwritable(owner) || View(owner).find(L':') != std::wstring_view::npos || unwritable(skinName) ||
            skinName.IsEmpty() || unwritable(identifier->GetName()))
        {
            names.push_back(shown(identifier->GetText()));
            continue;
        }
        table->GetAllEntries(ids);
        for (std::uint32_t i = 0; i < ids.GetCount(); ++i)
            if (unwritable(ids.GetAt(i)->first))
                names.push_back(shown(identifier->GetText()) + String(L" ") + shown(ids.GetAt(i)->first));
    }
    return names;
}

SheetExtent MeasureSpreadsheet(std::string_view bytes)
{
    // The encoding as DecodeSpreadsheet reads it. TAB, LF and CR are the same one unit in each,
    // and never part of another character's units.
    SheetExtent extent;
    extent.encoding = DetectEncoding(bytes, extent.textStart);
    const SheetUnits units(bytes, extent.textStart,
                           extent.encoding == SheetEncoding::kNone ? SheetEncoding::kUtf8 : extent.encoding);
    const std::size_t count = units.Count();
    // The widest line both as lines end at LF and as they end at CR: which of them the text's
    // lines end at is known at its end.
    std::size_t widest[2] = {0, 0};
    std::size_t cells[2] = {1, 1};
    bool lineFeed = false;
    std::size_t end = 0;
    for (; end < count; ++end)
    {
        const std::uint32_t unit = units.At(end);
        if (unit == 0)
            break;
        if (unit == static_cast<std::uint32_t>(kTab))
        {
            ++cells[0];
            ++cells[1];
        }
        else if (unit == static_cast<std::uint32_t>(kLineFeed) ||
                 unit == static_cast<std::uint32_t>(kCarriageReturn))
        {
            const std::size_t which = unit == static_cast<std::uint32_t>(kLineFeed) ? 0 : 1;
            lineFeed = lineFeed || which == 0;
            widest[which] = std::max(widest[which], cells[which]);
            cells[which] = 1;
        }
    }
    extent.crLineEnds = !lineFeed;
    const std::size_t which = lineFeed ? 0 : 1;
    extent.widestLine = std::max(widest[which], cells[which]);
    extent.textEnd = extent.textStart + units.UnitSize() * end;
    // NULs that only pad the file out lose nothing.
    for (std::size_t i = end + 1; i < count; ++i)
    {
        if (units.At(i) != 0)
        {
            extent.cutAt = extent.textEnd;
            break;
        }
    }
    return extent;
}

String DecodeUtf16Le(std::string_view bytes)
{
    std::wstring text;
    text.reserve(bytes.size() / 2);
    AppendUtf16(bytes, false, text);
    return FromWide(text);
}

String DecodeSpreadsheet(std::string_view bytes)
{
    return FromWide(DecodeSheetText(bytes));
}

bool ReadLanguageColumns(const String& header, LanguageColumns& columns)
{
    return LanguageColumnsOf(View(header), columns);
}

NVRESULT ImportSpreadsheetRow(const String& row, const LanguageColumns& columns, SpreadsheetRow& parsed)
{
    parsed = SpreadsheetRow();
    // The row's own text: its lines end at LF, whatever CR a text of it holds.
    SheetLines lines(View(row), kLineFeed);
    SheetRow cells;
    if (!ReadRow(lines, cells, kFixedCells + columns.size()) || !cells.readable)
        return E_FAIL;
    SheetRow after;
    if (ReadRow(lines, after, 0))
        return E_FAIL;
    return ParseRow(cells.cells, columns, FirstColumnsOfTheirLanguages(columns), parsed);
}

ImportResult ImportSpreadsheetText(const String& applicationName, const StringTableMap& tables,
                                   const String& text)
{
    const std::wstring_view view = View(text);
    SheetLines lines(view, view.find(kLineFeed) == std::wstring_view::npos ? kCarriageReturn : kLineFeed);
    return ImportLines(applicationName, tables, lines);
}

SheetImport ImportSpreadsheetBytes(const String& applicationName, const StringTableMap& tables,
                                   std::string bytes)
{
    SheetImport sheet;
    // Cells are counted before the text is decoded: a line wider than any sheet of languages
    // is refused as a file too large is, before it costs the memory of its cells.
    sheet.extent = MeasureSpreadsheet(bytes);
    if (sheet.extent.widestLine > kMaxSpreadsheetCells || sheet.extent.encoding == SheetEncoding::kNone)
    {
        sheet.tooWide = sheet.extent.encoding != SheetEncoding::kNone;
        sheet.outcome.result = E_FAIL;
        return sheet;
    }
    SheetLines lines(bytes, sheet.extent);
    sheet.outcome = ImportLines(applicationName, tables, lines);
    return sheet;
}

NVRESULT ExportStringTables(LApplicationDescriptor& workingCopy, const ConstNotificationRCPtr& notification)
{
    if (!IsMenuCommand(notification, kExportCommand))
        return S_FALSE;
    // Where two holders of one identifier have different tables, the first one's is written.
    StringTableMap tables;
    workingCopy.CollectFromApplicationSkins(tables, false);
    // Rows that would not come back are refused before a file is asked for, rather than written
    // to be passed over by the import without a word.
    const std::vector<String> names = NamesTheSheetCannotCarry(workingCopy.GetName(), tables);
    if (!names.empty())
    {
        ShowSpreadsheetBox(ListedIn(GetFrameworkText(kNamesUnwritableId), names, 10), Platform::MB_ICONERROR);
        return E_FAIL;
    }
    const RCPtr<LFileDialog> dialog = MakeRC<LFileDialog>(DocumentsFolder());
    if (dialog->ShowSave(String(kExportFilter), String(kExportExtension), String(kExportTitle), -1) < 0)
        return S_FALSE;
    const String path = dialog->GetFileName();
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
    const SheetImport sheet = ImportSpreadsheetBytes(workingCopy.GetName(), tables, std::move(bytes));
    if (sheet.tooWide || sheet.extent.encoding == SheetEncoding::kNone)
    {
        ReportFileError(sheet.tooWide ? kTooLargeId : kNotUnicodeId, path);
        return {E_FAIL, 0};
    }
    const ImportResult& outcome = sheet.outcome;

    // One box says what the import could not do: a first line that is no header, no row for the
    // application, rows it could not read, or rows it never saw behind a NUL, which ends the text.
    const bool header = outcome.result == S_OK;
    std::vector<String> messages;
    if (!header)
        messages.push_back(FileMessage(kNoHeaderId, path));
    else if (outcome.rows == 0)
        messages.push_back(FileMessage(kNoRowsId, path));
    if (!outcome.unreadLines.empty())
    {
        std::vector<String> lines;
        for (const std::uint32_t line : outcome.unreadLines)
            lines.push_back(String::Format(L"%u", static_cast<unsigned>(line)));
        messages.push_back(ListedIn(FileMessage(kRowsUnreadId, path), lines, 20));
    }
    if (sheet.extent.cutAt)
    {
        String cut = FileMessage(kCutAtNulId, path);
        cut.Replace(String(L"%u"), String::Format(L"%u", static_cast<unsigned>(*sheet.extent.cutAt)), 1);
        messages.push_back(cut);
    }
    if (!messages.empty())
    {
        String message = messages.front();
        for (std::size_t i = 1; i < messages.size(); ++i)
            message = message + String(L" ") + messages[i];
        ShowSpreadsheetBox(message,
                           !header || outcome.rows == 0 ? Platform::MB_ICONERROR : Platform::MB_ICONWARNING);
    }
    return outcome;
}
} // namespace NV::LocalisationSpreadsheet

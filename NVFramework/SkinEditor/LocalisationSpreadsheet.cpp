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
constexpr wchar_t kCarriageReturn = L'\r';
constexpr wchar_t kQuote = L'"';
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

bool IsHighSurrogate(std::uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

std::size_t UnitSize(SheetEncoding encoding)
{
    return encoding == SheetEncoding::kUtf16Le || encoding == SheetEncoding::kUtf16Be ? 2 : 1;
}

// The length of the well-formed UTF-8 sequence at the start of the bytes; 0 when none starts there.
std::size_t Utf8SequenceAt(std::string_view bytes)
{
    const int length = Utf8TrailingBytes(static_cast<unsigned char>(bytes[0])) + 1;
    return static_cast<std::size_t>(length) <= bytes.size() && IsLegalUtf8(bytes.data(), length)
               ? static_cast<std::size_t>(length)
               : 0;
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

// The characters of the whole units of the bytes in the encoding (UTF-8, or UTF-16 of either
// order), written to `out`, which has room for one character per unit (no unit makes more);
// answers how many were written. Surrogate pairs become one character; each byte that starts no
// well-formed UTF-8 sequence, and each lone surrogate, becomes U+FFFD and sets `malformed`. A NUL
// is a character like any other: the text's end is the caller's to find.
std::size_t DecodeUnits(std::string_view bytes, SheetEncoding encoding, wchar_t* out, bool& malformed)
{
    wchar_t* const begin = out;
    if (UnitSize(encoding) == 1)
    {
        const char* source = bytes.data();
        const char* const end = source + bytes.size();
        // A run stops only at a sequence that is cut short or not well-formed: its first byte
        // becomes U+FFFD, and the run goes on after it.
        while (Utf8ToWide(&source, end, &out, out + (end - source), kUtfLenient) != kUtfDone)
        {
            *out++ = static_cast<wchar_t>(kReplacementCharacter);
            ++source;
            malformed = true;
        }
        return static_cast<std::size_t>(out - begin);
    }
    const bool bigEndian = encoding == SheetEncoding::kUtf16Be;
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
        if (IsHighSurrogate(unit) && i + 1 < units)
        {
            const std::uint32_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                *out++ = static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        const bool lone = unit >= 0xD800 && unit <= 0xDFFF;
        malformed = malformed || lone;
        *out++ = lone ? static_cast<wchar_t>(kReplacementCharacter) : static_cast<wchar_t>(unit);
    }
    return static_cast<std::size_t>(out - begin);
}

// The units of a sheet's text: its bytes in their encoding, or a text already decoded. TAB, LF,
// CR and the double quote are one unit in every encoding and never part of another character's
// units, so a sheet is cut into lines and cells in its own units, and only the cells are decoded,
// each straight into the string that keeps it: a sheet is never held as a decoded whole, or a row
// as a decoded line, beside its bytes.
class SheetText
{
public:
    // The text's bytes (from after the byte-order mark to where the text ends); a last byte that
    // is no whole unit is not read.
    SheetText(std::string_view bytes, SheetEncoding encoding, wchar_t lineBreak)
        : mBytes(bytes), mEncoding(encoding == SheetEncoding::kNone ? SheetEncoding::kUtf8 : encoding),
          mSize(bytes.size() / UnitSize(mEncoding)), mBreak(lineBreak)
    {
    }

    SheetText(std::wstring_view text, wchar_t lineBreak)
        : mText(text), mWide(true), mSize(text.size()), mBreak(lineBreak)
    {
    }

    std::size_t Size() const { return mSize; }
    // What ends its lines: LF (a CR before it going with it), or in a text without any LF, CR.
    wchar_t LineBreak() const { return mBreak; }

    std::uint32_t At(std::size_t index) const
    {
        if (mWide)
            return static_cast<std::uint32_t>(mText[index]);
        if (mEncoding == SheetEncoding::kUtf8)
            return static_cast<unsigned char>(mBytes[index]);
        const auto first = static_cast<std::uint32_t>(static_cast<unsigned char>(mBytes[2 * index]));
        const auto second = static_cast<std::uint32_t>(static_cast<unsigned char>(mBytes[2 * index + 1]));
        return mEncoding == SheetEncoding::kUtf16Be ? first << 8 | second : second << 8 | first;
    }

    // The first unit in [from, to) that is `unit` (TAB, LF, CR or a double quote); `to` when none is.
    std::size_t Find(wchar_t unit, std::size_t from, std::size_t to) const
    {
        if (from >= to)
            return to;
        if (mWide)
            return std::min(mText.substr(0, to).find(unit, from), to);
        if (mEncoding == SheetEncoding::kUtf8)
            return std::min(mBytes.substr(0, to).find(static_cast<char>(unit), from), to);
        for (std::size_t i = from; i < to; ++i)
            if (At(i) == static_cast<std::uint32_t>(unit))
                return i;
        return to;
    }

    // The units [from, to) as the bytes that hold them: equal runs decode to equal texts.
    std::string_view Raw(std::size_t from, std::size_t to) const
    {
        if (mWide)
            return std::string_view(reinterpret_cast<const char*>(mText.data() + from),
                                    (to - from) * sizeof(wchar_t));
        const std::size_t unit = UnitSize(mEncoding);
        return mBytes.substr(unit * from, unit * (to - from));
    }

    // The characters of the units [from, to), written to `out` with room for to - from of them;
    // answers how many. Bytes that are no text become U+FFFD and set `malformed`.
    std::size_t Decode(std::size_t from, std::size_t to, wchar_t* out, bool& malformed) const
    {
        if (mWide)
        {
            std::copy(mText.begin() + static_cast<std::ptrdiff_t>(from),
                      mText.begin() + static_cast<std::ptrdiff_t>(to), out);
            return to - from;
        }
        return DecodeUnits(Raw(from, to), mEncoding, out, malformed);
    }

    // The index of the first NUL, which ends the text; Size() when there is none.
    std::size_t FirstNul() const
    {
        for (std::size_t i = 0; i < mSize; ++i)
            if (At(i) == 0)
                return i;
        return mSize;
    }

private:
    std::string_view mBytes;
    std::wstring_view mText;
    bool mWide = false;
    SheetEncoding mEncoding = SheetEncoding::kUtf8;
    std::size_t mSize = 0;
    wchar_t mBreak = kLineFeed;
};

// The whole text from its units, up to the first NUL.
std::wstring DecodeAll(const SheetText& text)
{
    std::wstring decoded(text.FirstNul(), L'\0');
    bool malformed = false;
    decoded.resize(text.Decode(0, decoded.size(), decoded.data(), malformed));
    return decoded;
}

// Whether the first line that is not empty has more than the five key cells, as a header with a
// language column must: only then can the sheet import anything in this reading.
bool HasHeader(const SheetText& text)
{
    const std::size_t units = text.Size();
    std::size_t i = 0;
    while (i < units && (text.At(i) == kLineFeed || text.At(i) == kCarriageReturn))
        ++i;
    std::size_t tabs = 0;
    for (; i < units; ++i)
    {
        const std::uint32_t unit = text.At(i);
        if (unit == 0 || unit == kLineFeed || unit == kCarriageReturn)
            return false;
        if (unit == kTab && ++tabs == kFixedCells)
            return true;
    }
    return false;
}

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
    if (HasHeader(SheetText(bytes, SheetEncoding::kUtf16Le, kLineFeed)) ||
        !HasHeader(SheetText(bytes, SheetEncoding::kUtf8, kLineFeed)))
        return SheetEncoding::kUtf16Le;
    return IsWellFormedUtf8(bytes) ? SheetEncoding::kUtf8 : SheetEncoding::kNone;
}

// DecodeSpreadsheet's text, kept as it was decoded.
std::wstring DecodeSheetText(std::string_view bytes)
{
    std::size_t start = 0;
    SheetEncoding encoding = DetectEncoding(bytes, start);
    if (encoding == SheetEncoding::kNone)
        encoding = SheetEncoding::kUtf16Le;
    return DecodeAll(SheetText(bytes.substr(start), encoding, kLineFeed));
}

// Wide text appended to bytes as UTF-8 a block at a time, so that a long text is never held whole
// in another form beside it. A block is converted as the whole text would be: a high surrogate
// at its end waits for the unit after it, with which it may make one character.
class Utf8Writer
{
public:
    explicit Utf8Writer(std::string& bytes) : mBytes(bytes) {}

    void Put(wchar_t c)
    {
        if (mCount == kBlockUnits)
            Flush(false);
        mBlock[mCount++] = c;
    }

    void Put(std::wstring_view text)
    {
        for (const wchar_t c : text)
            Put(c);
    }

    // The text between double quotes, with backslashes, line feeds, tabs and quotes escaped so
    // that the import gives it back.
    void PutQuoted(const String& text)
    {
        Put(kQuote);
        for (const wchar_t c : View(text))
        {
            switch (c)
            {
            case L'\\':
                Put(L"\\\\");
                break;
            case kLineFeed:
                Put(L"\\n");
                break;
            case kTab:
                Put(L"\\t");
                break;
            case kQuote:
                Put(L"\"\"");
                break;
            default:
                Put(c);
            }
        }
        Put(kQuote);
    }

    // Converts what was put; all of it at the end of a line.
    void Flush(bool all)
    {
        std::size_t count = mCount;
        if (!all && count > 0 && IsHighSurrogate(static_cast<std::uint32_t>(mBlock[count - 1])))
            --count;
        const wchar_t* source = mBlock;
        char* target = mUtf8;
        WideToUtf8(&source, mBlock + count, &target, mUtf8 + sizeof mUtf8, kUtfLenient);
        mBytes.append(mUtf8, static_cast<std::size_t>(target - mUtf8));
        const auto converted = static_cast<std::size_t>(source - mBlock);
        std::copy(mBlock + converted, mBlock + mCount, mBlock);
        mCount -= converted;
    }

private:
    static constexpr std::size_t kBlockUnits = 4096;
    std::string& mBytes;
    wchar_t mBlock[kBlockUnits];
    std::size_t mCount = 0;
    // Four bytes at most for each unit.
    char mUtf8[4 * kBlockUnits];
};

// The lines of a sheet's text one at a time, as runs of its units. A line ends at the text's line
// break, and in a text whose lines end at LF a CR that ends it goes.
class SheetLines
{
public:
    explicit SheetLines(const SheetText& text) : mText(text) {}

    // The next line, [start, end) of the text's units without what ended it; false after the
    // last line.
    bool Next(std::size_t& start, std::size_t& end)
    {
        if (mPosition > mText.Size())
            return false;
        const std::size_t lineBreak = mText.Find(mText.LineBreak(), mPosition, mText.Size());
        start = mPosition;
        end = lineBreak;
        if (mText.LineBreak() == kLineFeed && end > start && mText.At(end - 1) == kCarriageReturn)
            --end;
        mPosition = lineBreak + 1;
        ++mLine;
        return true;
    }

    // The number of the line last read, the first line's 1.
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
    const SheetText& mText;
    std::size_t mPosition = 0;
    std::uint32_t mLine = 0;
};

// The quote that closes a quoted cell, searched from a position up to the end of a line: the
// first double quote not doubled; npos when the line ends first.
std::size_t ClosingQuote(const SheetText& text, std::size_t from, std::size_t lineEnd)
{
    for (std::size_t i = text.Find(kQuote, from, lineEnd); i < lineEnd; i = text.Find(kQuote, i + 2, lineEnd))
        if (i + 1 >= lineEnd || text.At(i + 1) != kQuote)
            return i;
    return std::wstring_view::npos;
}

// A run of a sheet's units.
struct Run
{
    std::size_t start = 0;
    std::size_t end = 0;
    bool Empty() const { return start == end; }
};

// One row of a sheet as the import reads it: its cells as runs of the text's units (a quoted cell
// over line breaks holds them).
struct SheetRow
{
    // The first of its cells, as many as ReadRow keeps.
    std::vector<Run> cells;
    // All of its cells, and whether one past those kept is not empty.
    std::size_t count = 0;
    bool filledPastKept = false;
    // The line the row starts on.
    std::uint32_t line = 0;
    // Where the line after its first starts, to read the lines after it again when it is unusable.
    SheetLines::Place afterFirstLine;
    // A quoted cell of it went on over a line break.
    bool spansLines = false;
    // False when a quoted cell that went on over a line break never closed, or closed before more
    // than a TAB or the end of a line: the cells are those read before it.
    bool readable = true;
};

// Reads the next row that is not an empty line into the row, its cells as a spreadsheet program
// writes them (see the header), keeping the first `kept` cells and of the others only whether one
// is not empty; false after the last line.
bool ReadRow(const SheetText& text, SheetLines& lines, SheetRow& row, std::size_t kept)
{
    row.cells.clear();
    row.count = 0;
    row.filledPastKept = false;
    row.spansLines = false;
    row.readable = true;
    std::size_t position = 0;
    std::size_t lineEnd = 0;
    do
    {
        if (!lines.Next(position, lineEnd))
            return false;
    } while (position == lineEnd);
    row.line = lines.LineNumber();
    row.afterFirstLine = lines.Tell();

    for (;;)
    {
        const std::size_t tab = text.Find(kTab, position, lineEnd);
        std::size_t end = tab;
        if (position < lineEnd && text.At(position) == kQuote)
        {
            std::size_t close = ClosingQuote(text, position + 1, lineEnd);
            if (close == std::wstring_view::npos)
            {
                // The line break is part of the cell: it goes on to its closing quote.
                row.spansLines = true;
                while (close == std::wstring_view::npos)
                {
                    std::size_t lineStart = 0;
                    if (!lines.Next(lineStart, lineEnd))
                    {
                        row.readable = false;
                        break;
                    }
                    close = ClosingQuote(text, lineStart, lineEnd);
                }
                if (row.readable && close + 1 < lineEnd && text.At(close + 1) != kTab)
                    row.readable = false;
                if (!row.readable)
                    break;
                end = close + 1;
            }
            else if (close + 1 == lineEnd || text.At(close + 1) == kTab)
                end = close + 1;
            // Else a quote that closes on its line before more text: the cell as it stands, up to
            // the TAB, as a hand-written cell that merely starts with a quote was always read.
        }
        if (row.count++ < kept)
            row.cells.push_back({position, end});
        else if (end > position)
            row.filledPastKept = true;
        if (end >= lineEnd)
            break;
        position = end + 1;
    }
    return true;
}

// Whether the row has one cell for each column of a sheet `width` cells wide and past them only
// empty ones (TABs at the end of its line, as a header may have).
bool HasTheSheetsCells(const SheetRow& row, std::size_t width)
{
    return row.count == width || (row.count > width && !row.filledPastKept);
}

enum class CellKind
{
    // APP, CONTROL, SKIN, STRING_ID and the headings: written as they are, so only the quotes a
    // spreadsheet program may put around them are undone.
    kKey,
    // HINT and the languages' texts: their escapes are undone too.
    kText,
};

// The cell without its surrounding quotes.
Run Unquoted(const SheetText& text, Run cell)
{
    if (cell.end - cell.start >= 2 && text.At(cell.start) == kQuote && text.At(cell.end - 1) == kQuote)
        return {cell.start + 1, cell.end - 1};
    return cell;
}

// The characters of a cell's units (its quotes already left out) written to `out`, which has room
// for one per unit; answers how many: each line break inside it an LF, and in one pass from left
// to right "" made one quote and, in a text, \\, \n and \t made a backslash, LF and TAB (any other
// backslash stays). Each step only shortens the text, so it is done in place.
std::size_t CellCharacters(const SheetText& text, Run cell, CellKind kind, wchar_t* out, bool& malformed)
{
    std::size_t length = text.Decode(cell.start, cell.end, out, malformed);
    std::size_t written = 0;
    for (std::size_t i = 0; i < length; ++i)
    {
        // A line break the cell goes on over: a CR before an LF goes, and in a text whose lines end
        // at CR that CR is the break.
        if (out[i] == kCarriageReturn && text.LineBreak() == kLineFeed && i + 1 < length &&
            out[i + 1] == kLineFeed)
            continue;
        out[written++] =
            out[i] == kCarriageReturn && text.LineBreak() == kCarriageReturn ? kLineFeed : out[i];
    }
    length = written;
    written = 0;
    for (std::size_t i = 0; i < length; ++i)
    {
        const wchar_t c = out[i];
        const wchar_t next = i + 1 < length ? out[i + 1] : L'\0';
        if (c == kQuote && next == kQuote)
        {
            out[written++] = kQuote;
            ++i;
        }
        else if (kind == CellKind::kText && c == L'\\' && (next == L'\\' || next == L'n' || next == L't'))
        {
            out[written++] = next == L'n' ? kLineFeed : next == L't' ? kTab : L'\\';
            ++i;
        }
        else
            out[written++] = c;
    }
    return written;
}

// A cell's text (CellCharacters), decoded straight into the string's own buffer, which the text
// never outgrows: a unit makes at most one character.
String CellText(const SheetText& text, Run cell, CellKind kind, bool& malformed)
{
    cell = Unquoted(text, cell);
    String result;
    if (cell.Empty())
        return result;
    wchar_t* const out = result.Lock(static_cast<std::int32_t>(cell.end - cell.start + 1));
    out[CellCharacters(text, cell, kind, out, malformed)] = L'\0';
    result.Unlock();
    return result;
}

// A key cell's text seen in place, for the keys every row has: a short one (as keys are) in a
// buffer of its own, a long one in a string.
class KeyCell
{
public:
    KeyCell(const SheetText& text, Run cell, bool& malformed)
    {
        cell = Unquoted(text, cell);
        wchar_t* out = mShort;
        if (cell.end - cell.start > kShortUnits)
        {
            mLong.resize(cell.end - cell.start);
            out = mLong.data();
        }
        mView = std::wstring_view(out, CellCharacters(text, cell, CellKind::kKey, out, malformed));
    }
    KeyCell(const KeyCell&) = delete;
    KeyCell& operator=(const KeyCell&) = delete;

    std::wstring_view View() const { return mView; }

private:
    static constexpr std::size_t kShortUnits = 256;
    wchar_t mShort[kShortUnits];
    std::wstring mLong;
    std::wstring_view mView;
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

// Reads the header's columns from its line: the cells cut at every TAB (empty cells at its end
// left out, as a row's may be), their quotes undone; each language column's language, and the
// columns that name none. False when it has five cells or fewer.
bool ReadHeader(const SheetText& text, Run line, LanguageColumns& columns,
                std::vector<UnnamedColumn>& unnamed)
{
    columns.clear();
    unnamed.clear();
    std::vector<Run> cells;
    for (std::size_t start = line.start;;)
    {
        const std::size_t tab = text.Find(kTab, start, line.end);
        cells.push_back({start, tab});
        if (tab == line.end)
            break;
        start = tab + 1;
    }
    while (cells.size() > 1 && cells.back().Empty())
        cells.pop_back();
    if (cells.size() <= kFixedCells)
        return false;
    for (std::size_t i = kFixedCells; i < cells.size(); ++i)
    {
        bool malformed = false;
        const String heading = CellText(text, cells[i], CellKind::kKey, malformed);
        columns.push_back(LanguageOfHeaderCell(View(heading)));
        if (!columns.back())
            unnamed.push_back({static_cast<std::uint32_t>(i + 1), heading});
    }
    return true;
}

// A framework message about a file, the path put in for "%s".
String FileMessage(const wchar_t* messageId, const String& path)
{
    String text = GetFrameworkText(messageId);
    // The path is put in as it stands, never read as a format.
    text.Replace(String(L"%s"), path.IsEmpty() ? String(L"\"\"") : path, 1);
    return text;
}

// A number put in for the message's (next) "%u".
String WithNumber(String message, std::size_t number)
{
    message.Replace(String(L"%u"), String::Format(L"%u", static_cast<unsigned>(number)), 1);
    return message;
}

// A name as a message shows it: in quotes, what cannot be seen written as an escape, and no more
// than `most` characters of it ("..." after them).
String Shown(const String& text, std::size_t most = std::wstring_view::npos)
{
    std::wstring result(1, kQuote);
    const std::wstring_view view = View(text);
    for (const wchar_t c : view.substr(0, most))
        result += c == kTab              ? L"\\t"
                  : c == kLineFeed       ? L"\\n"
                  : c == kCarriageReturn ? L"\\r"
                                         : std::wstring(1, c);
    if (view.size() > most)
        result += L"...";
    return FromWide(result + kQuote);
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

// The items joined by the separator, the first `most` of them, then how many more there are.
String ListOf(const std::vector<String>& items, std::size_t most, const wchar_t* separator = L", ")
{
    String list;
    for (std::size_t i = 0; i < items.size() && i < most; ++i)
        list = i == 0 ? items[i] : list + String(separator) + items[i];
    if (items.size() > most)
        list = list + String(L" ") + WithNumber(GetFrameworkText(kListMoreId), items.size() - most);
    return list;
}

// The message with the list put in for its (next) "%s".
String ListedIn(String message, const String& list)
{
    message.Replace(String(L"%s"), list, 1);
    return message;
}

// Lines as numbers to list.
std::vector<String> LineNumbers(const std::vector<std::uint32_t>& lines)
{
    std::vector<String> numbers;
    numbers.reserve(lines.size());
    for (const std::uint32_t line : lines)
        numbers.push_back(String::Format(L"%u", static_cast<unsigned>(line)));
    return numbers;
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

// ImportSpreadsheetRow over the cells of a row read from the text; `malformed` is set when a
// cell it decoded held bytes that are no text.
NVRESULT ParseRow(const SheetText& text, const SheetRow& row, const LanguageColumns& columns,
                  const std::vector<bool>& used, SpreadsheetRow& parsed, bool& malformed)
{
    parsed = SpreadsheetRow();
    if (!HasTheSheetsCells(row, kFixedCells + columns.size()))
        return E_FAIL;
    {
        const KeyCell control(text, row.cells[1], malformed);
        const KeyCell skin(text, row.cells[2], malformed);
        const std::size_t colon = control.View().find(L':');
        if (colon == std::wstring_view::npos)
            return E_FAIL;
        std::wstring_view owner = control.View().substr(0, colon);
        const std::wstring_view name = control.View().substr(colon + 1);
        if (name.empty() || skin.View().empty())
            return E_FAIL;
        if (owner == LSkinIdentifier::kApplicationOwner)
            owner = {};
        parsed.identifier =
            LControlIdentifier::FindOrCreate(FromView(owner), FromView(skin.View()), FromView(name));
        if (!parsed.identifier)
            return E_FAIL;
    }
    parsed.stringId = FromView(KeyCell(text, row.cells[3], malformed).View());
    parsed.entry.helpText = CellText(text, row.cells[4], CellKind::kText, malformed);
    // The texts are gathered in column order and sorted once: the columns may come in any order.
    // Equal cells of the row share one text, as copies of a string share its buffer: a wide
    // sheet repeats few texts in many columns, and a buffer for each made most of its tables.
    std::vector<LanguageTexts::value_type> texts;
    std::unordered_map<std::string_view, String> textOfCell;
    std::size_t filled = 0;
    for (std::size_t i = 0; i < columns.size(); ++i)
        filled += used[i] && !row.cells[kFixedCells + i].Empty() ? 1 : 0;
    texts.reserve(filled);
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        const Run cell = row.cells[kFixedCells + i];
        // An empty cell is an untranslated text: the language stays without one. A text that is
        // there but empty is written "" and comes back as such.
        if (!used[i] || cell.Empty())
            continue;
        const std::string_view raw = text.Raw(cell.start, cell.end);
        auto found = textOfCell.find(raw);
        if (found == textOfCell.end())
            found = textOfCell.emplace(raw, CellText(text, cell, CellKind::kText, malformed)).first;
        texts.emplace_back(*columns[i], found->second);
    }
    parsed.entry.texts.Assign(std::move(texts));
    return S_OK;
}

// ImportSpreadsheetText over the units of a sheet.
ImportResult ImportLines(const String& applicationName, const StringTableMap& tables, const SheetText& text)
{
    ImportResult outcome;
    SheetLines lines(text);
    LanguageColumns columns;
    {
        Run header;
        do
        {
            if (!lines.Next(header.start, header.end))
                return outcome;
        } while (header.Empty());
        if (!ReadHeader(text, header, columns, outcome.unnamedColumns))
            return outcome;
    }
    // A row replaces its whole entry, and a language without a column loses its texts: with a
    // column that names no language, the import could not tell which language's texts it would
    // take away, so it takes nothing.
    if (!outcome.unnamedColumns.empty())
    {
        outcome.result = E_FAIL;
        return outcome;
    }
    outcome.result = S_OK;
    const std::vector<bool> used = FirstColumnsOfTheirLanguages(columns);
    const std::size_t width = kFixedCells + columns.size();
    outcome.width = static_cast<std::uint32_t>(width);
    // The line of each entry's first applied row, and where its repeats are listed.
    struct Applied
    {
        std::uint32_t line = 0;
        std::size_t repeat = std::wstring_view::npos;
    };
    std::unordered_map<const NamedStringMap*, Applied> applied;
    SheetRow row;
    SpreadsheetRow parsed;
    while (ReadRow(text, lines, row, width))
    {
        bool malformed = false;
        // (A row whose first cell's quote never closes has no cell.)
        const bool ofTheApplication =
            !row.cells.empty() && KeyCell(text, row.cells.front(), malformed).View() == View(applicationName);
        const bool complete = HasTheSheetsCells(row, width);
        // A quote that never closes properly, or a row over several lines without the sheet's
        // cells, is most likely a quote typed at the start of a cell rather than a cell over
        // lines: the row is named and not used, and the lines after its first are rows again.
        if (!row.readable || (row.spansLines && !complete))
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
        if (!complete)
        {
            outcome.wrongWidthLines.push_back(row.line);
            continue;
        }
        malformed = false;
        // The writable table of the identifier: with no conflicts in the collection, the one the
        // descriptor's FindStringTable answers.
        const bool parsedWell = ParseRow(text, row, columns, used, parsed, malformed) >= 0;
        const auto table = parsedWell ? tables.find(parsed.identifier) : tables.end();
        // Replaced as a whole, in place: a row of many languages is not copied twice.
        NamedStringMap* present = table != tables.end() && table->second && !parsed.stringId.IsEmpty()
                                      ? table->second->FindEntry(parsed.stringId)
                                      : nullptr;
        if (present == nullptr)
        {
            outcome.unmatchedLines.push_back(row.line);
            continue;
        }
        *present = std::move(parsed.entry);
        ++outcome.replaced;
        if (malformed)
            outcome.malformedLines.push_back(row.line);
        const auto [seen, first] = applied.try_emplace(present, Applied{row.line});
        if (first)
            continue;
        if (seen->second.repeat == std::wstring_view::npos)
        {
            seen->second.repeat = outcome.repeatedIds.size();
            outcome.repeatedIds.push_back(
                {parsed.identifier->GetText(), parsed.stringId, {seen->second.line}});
        }
        outcome.repeatedIds[seen->second.repeat].lines.push_back(row.line);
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
    // The rows are written into the file as UTF-8 as they are made: a long text is escaped and
    // converted a block at a time, never made whole in another form beside the file.
    Utf8Writer row(file);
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
            row.Put(View(applicationName));
            row.Put(kTab);
            row.Put(control);
            row.Put(kTab);
            row.Put(skinName);
            row.Put(kTab);
            row.Put(View(id));
            row.Put(kTab);
            row.PutQuoted(entry->helpText);
            // The entry's texts put in their columns, then the columns written in order: every
            // row costs its texts and its columns once each.
            std::fill(textOfColumn.begin(), textOfColumn.end(), nullptr);
            for (const auto& [language, text] : entry->texts)
                textOfColumn[columnOf.at(language)] = &text;
            for (const String* text : textOfColumn)
            {
                row.Put(kTab);
                if (text != nullptr)
                    row.PutQuoted(*text);
            }
            row.Put(kLineFeed);
            row.Flush(true);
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
    std::vector<String> names;
    if (unwritable(applicationName))
        names.push_back(Shown(applicationName));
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
            names.push_back(Shown(identifier->GetText()));
            continue;
        }
        table->GetAllEntries(ids);
        for (std::uint32_t i = 0; i < ids.GetCount(); ++i)
            if (unwritable(ids.GetAt(i)->first))
                names.push_back(Shown(identifier->GetText()) + String(L" ") + Shown(ids.GetAt(i)->first));
    }
    return names;
}

SheetExtent MeasureSpreadsheet(std::string_view bytes)
{
    // The encoding as DecodeSpreadsheet reads it. TAB, LF and CR are the same one unit in each,
    // and never part of another character's units.
    SheetExtent extent;
    extent.encoding = DetectEncoding(bytes, extent.textStart);
    const SheetText units(bytes.substr(extent.textStart), extent.encoding, kLineFeed);
    const std::size_t count = units.Size();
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
    extent.textEnd = extent.textStart + UnitSize(extent.encoding) * end;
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
    return FromWide(DecodeAll(SheetText(bytes, SheetEncoding::kUtf16Le, kLineFeed)));
}

String DecodeSpreadsheet(std::string_view bytes)
{
    return FromWide(DecodeSheetText(bytes));
}

bool ReadLanguageColumns(const String& header, LanguageColumns& columns)
{
    const SheetText text(View(header), kLineFeed);
    std::vector<UnnamedColumn> unnamed;
    return ReadHeader(text, {0, text.Size()}, columns, unnamed);
}

NVRESULT ImportSpreadsheetRow(const String& row, const LanguageColumns& columns, SpreadsheetRow& parsed)
{
    parsed = SpreadsheetRow();
    // The row's own text: its lines end at LF, whatever CR a text of it holds.
    const SheetText text(View(row), kLineFeed);
    SheetLines lines(text);
    SheetRow cells;
    if (!ReadRow(text, lines, cells, kFixedCells + columns.size()) || !cells.readable)
        return E_FAIL;
    SheetRow after;
    if (ReadRow(text, lines, after, 0))
        return E_FAIL;
    bool malformed = false;
    return ParseRow(text, cells, columns, FirstColumnsOfTheirLanguages(columns), parsed, malformed);
}

ImportResult ImportSpreadsheetText(const String& applicationName, const StringTableMap& tables,
                                   const String& text)
{
    const std::wstring_view view = View(text);
    return ImportLines(
        applicationName, tables,
        SheetText(view, view.find(kLineFeed) == std::wstring_view::npos ? kCarriageReturn : kLineFeed));
}

SheetImport ImportSpreadsheetBytes(const String& applicationName, const StringTableMap& tables,
                                   std::string bytes)
{
    SheetImport sheet;
    // Cells are counted before the text is read: a line wider than any sheet of languages is
    // refused as a file too large is, before it costs the memory of its cells.
    sheet.extent = MeasureSpreadsheet(bytes);
    if (sheet.extent.widestLine > kMaxSpreadsheetCells || sheet.extent.encoding == SheetEncoding::kNone)
    {
        sheet.tooWide = sheet.extent.encoding != SheetEncoding::kNone;
        sheet.outcome.result = E_FAIL;
        return sheet;
    }
    const SheetText text(
        std::string_view(bytes).substr(sheet.extent.textStart, sheet.extent.textEnd - sheet.extent.textStart),
        sheet.extent.encoding, sheet.extent.crLineEnds ? kCarriageReturn : kLineFeed);
    sheet.outcome = ImportLines(applicationName, tables, text);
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
        ShowSpreadsheetBox(ListedIn(GetFrameworkText(kNamesUnwritableId), ListOf(names, 10)),
                           Platform::MB_ICONERROR);
        return E_FAIL;
    }
    const RCPtr<LFileDialog> dialog = MakeRC<LFileDialog>(DocumentsFolder());
    if (dialog->ShowSave(String(kExportFilter), String(kExportExtension), String(kExportTitle), -1) < 0)
        return S_FALSE;
    const String path = dialog->GetFileName();
    if (!SkinUtils::ReplaceGeneratedFile(path, FormatSpreadsheet(workingCopy.GetName(), tables)))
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

    // One box says what the import could not do: a header that names no language in a column, or
    // a first line that is no header, no row for the application, rows it could not read, did
    // not use or read in part, and rows it never saw behind a NUL, which ends the text. The lists
    // in it name the first lines and say how many more there are.
    const bool applied = outcome.result == S_OK;
    std::vector<String> messages;
    if (!outcome.unnamedColumns.empty())
    {
        std::vector<String> columns;
        for (const UnnamedColumn& column : outcome.unnamedColumns)
            columns.push_back(String::Format(L"%u ", static_cast<unsigned>(column.number)) +
                              Shown(column.heading, 40));
        messages.push_back(ListedIn(FileMessage(kColumnsUnnamedId, path), ListOf(columns, 10)));
    }
    else if (!applied)
        messages.push_back(FileMessage(kNoHeaderId, path));
    else if (outcome.rows == 0)
        messages.push_back(FileMessage(kNoRowsId, path));
    if (!outcome.unreadLines.empty())
        messages.push_back(
            ListedIn(FileMessage(kRowsUnreadId, path), ListOf(LineNumbers(outcome.unreadLines), 20)));
    if (!outcome.wrongWidthLines.empty())
        messages.push_back(ListedIn(WithNumber(FileMessage(kRowsWrongWidthId, path), outcome.width),
                                    ListOf(LineNumbers(outcome.wrongWidthLines), 20)));
    if (!outcome.unmatchedLines.empty())
        messages.push_back(
            ListedIn(FileMessage(kRowsUnmatchedId, path), ListOf(LineNumbers(outcome.unmatchedLines), 20)));
    if (!outcome.repeatedIds.empty())
    {
        // Each id with the first lines of its rows and always the last, whose texts were kept.
        std::vector<String> ids;
        for (const RepeatedId& id : outcome.repeatedIds)
        {
            std::vector<String> lines = LineNumbers(id.lines);
            if (lines.size() > 5)
                lines.erase(lines.begin() + 3, lines.end() - 1);
            String shownLines = lines.front();
            for (std::size_t i = 1; i < lines.size(); ++i)
                shownLines =
                    shownLines + String(i == 3 && id.lines.size() > 5 ? L", ..., " : L", ") + lines[i];
            ids.push_back(Shown(id.table) + String(L" ") + Shown(id.stringId) + String(L": ") + shownLines);
        }
        messages.push_back(ListedIn(FileMessage(kIdsRepeatedId, path), ListOf(ids, 10, L"; ")));
    }
    if (!outcome.malformedLines.empty())
        messages.push_back(
            ListedIn(FileMessage(kRowsMalformedId, path), ListOf(LineNumbers(outcome.malformedLines), 20)));
    if (sheet.extent.cutAt)
        messages.push_back(WithNumber(FileMessage(kCutAtNulId, path), *sheet.extent.cutAt));
    if (!messages.empty())
    {
        // Each message a paragraph of its own.
        String message = messages.front();
        for (std::size_t i = 1; i < messages.size(); ++i)
            message = message + String(L"\n\n") + messages[i];
        ShowSpreadsheetBox(message,
                           !applied || outcome.rows == 0 ? Platform::MB_ICONERROR : Platform::MB_ICONWARNING);
    }
    return outcome;
}
} // namespace NV::LocalisationSpreadsheet

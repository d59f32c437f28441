#pragma once
// The application editor's localisation spreadsheets: every string table of the edited
// application (the editor's own skin "Framework.Skinning" aside) written as one tab-separated
// file for translators, and the file they send back read into the tables again.
//
// The tables are those the descriptor's collection gathers without merging
// (LApplicationDescriptor::CollectFromApplicationSkins): a skin's own table under
// "-App-:<skin text>:-Root-", every control's under its identifier, in the identifiers' text order.
//
// Export (UTF-8 with a byte-order mark, LF line ends). The header holds "APP", "CONTROL", "SKIN",
// "STRING_ID", "HINT" and one "LOCALE XXXX" per language (four or more upper-case hexadecimal
// digits): English (9) first, always, then every other language in the order it first occurs
// (tables in order, entries in id order, each entry's languages ascending). One row per entry in
// the same order: the application's name, the control ("-App-" for an empty owner, ":", the
// control's name), the skin, the id, then the help text and each language's text in double
// quotes. A missing text is an empty cell, of English too, and a text that is there but empty is
// written "", so the import tells the two apart. In every quoted text a backslash becomes "\\",
// LF "\n", TAB "\t" and a double quote "".
//
// The application's name, the control, the skin and the id are written as they are, so an export
// whose rows would not read back by them is refused before its file is asked for, naming them:
// one that holds a TAB, a CR, an LF or a double quote (a spreadsheet program reads a cell that
// starts with one as quoted and writes one that holds one back quoted), an empty skin, or a
// control's class that holds a ":" (the control cell is cut at its first one).
//
// Import (in the encoding the file's byte-order mark names: UTF-8 as the export writes it, UTF-16
// of either order; UTF-16 little-endian without a mark, as a spreadsheet program saves "Unicode
// text", unless only UTF-8 gives the file a header and all of it is well-formed UTF-8: then
// UTF-8). A file larger than 64 MB, or with a line of more cells than kMaxSpreadsheetCells, is
// refused before its text is decoded, as is a file without a mark that is neither; a file whose
// first line has five cells or fewer, an import in which no row is for the application, and rows
// that could not be read are said in a box. The text ends at the first NUL, and the import says
// when rows were left behind it; a surrogate pair becomes one character, and bytes that are no
// text in the encoding (a byte that starts no well-formed UTF-8 sequence, a lone surrogate)
// become U+FFFD, the rows that held them named in the box. Lines end at LF (a CR before it goes)
// or, in a text without any LF, at CR; empty lines are passed over. The first line is the
// header; empty cells at its end (TABs that end the line) are no columns, a header of five cells
// or fewer imports nothing, and a language cell must end in four hexadecimal digits: one that
// does not (emptied, or a translator's note) refuses the import before any row is applied,
// naming the column, since a row replaces its whole entry and that column's language could
// otherwise lose its texts. Every further line starts a row, cut into cells at TAB, as a
// spreadsheet program writes them: a cell that starts with a double quote runs to its closing one
// (a quote not doubled), TABs and line breaks inside it included, when a TAB or the end of a line
// follows that quote; otherwise, closing on its own line, it is read up to the next TAB as it
// stands (as a hand-written cell that merely starts with a quote). A row over several lines whose
// quoted cell never closes properly, or that does not have the sheet's cells, is not used and
// named by the line it starts on, and the lines after its first are read again as rows of their
// own. A row counts only when its first cell is the application's name exactly; it must have one
// cell for each column of the header, and past them only empty cells (TABs at the end of its
// line, as the header may have): a row of the application without them is named by its line.
// Every cell loses its surrounding quotes and has each doubled quote made one again (a
// spreadsheet program may quote any cell, keys and headings included); the texts also get back
// "\\", LF and TAB, in the same pass from left to right (any other backslash stays; a line break
// inside a cell is an LF). The row replaces the whole entry of that id in the table of that
// control, which must exist already: the import never adds an entry, and a language without a
// column, or with an empty cell, is left without text (so it falls back to English again, as an
// untranslated text does), while a cell "" gives it an empty text; of two columns of one
// language the first is used. Of two rows of one id, the later one's texts are kept, and the box
// names the id with the lines of its rows.
//
// The two commands of the application editor forward here with its working copy; they run on the
// user-interface thread from the menu notification:
//   NVRESULT LAppEditDlg::ExportStringTables(sender, notification)
//   {
//       LocalisationSpreadsheet::ExportStringTables(*mWorkingCopy, notification);
//       return 0;
//   }
//   NVRESULT LAppEditDlg::ImportStringTables(sender, notification)
//   {
//       if (LocalisationSpreadsheet::ImportStringTables(*mWorkingCopy, notification).replaced > 0)
//       {   mDirty = true; UpdateTitle();   }
//       return 0;
//   }
// and LAppEditDlg::ImportSpreadsheetRow forwards to ImportSpreadsheetRow below. The file dialogs
// are LFileDialog's, opening in the user's documents folder (the framework application's
// folder 4); failures to write or read a file are said in an error box whose texts are the
// framework's messages. A failed export leaves a file already at the chosen path as it was.
#include "Notification/LNotification.h"
#include "Platform/NVResult.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LControlIdentifier.h"
#include "Utilities/Storage/StringT.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace NV::LocalisationSpreadsheet
{
using String = StringT<wchar_t, char>;
using StringTableMap = LApplicationDescriptor::StringTableMap;

// The menu commands.
inline constexpr const wchar_t* kExportCommand = L"NID_MENU_GOTO_STRING_TABLE_EDITOR";
inline constexpr const wchar_t* kImportCommand = L"NID_MENU_IMPORT_STRING_TABLES";

// The dialogs and the busy text.
inline constexpr const wchar_t* kExportTitle = L"Save Localization Spreadsheet";
inline constexpr const wchar_t* kExportFilter =
    L"Tab Separated Values UTF-8 (*.ts8)|*.ts8|All Files (*.*)|*.*";
inline constexpr const wchar_t* kExportExtension = L".ts8";
inline constexpr const wchar_t* kImportTitle = L"Load Localization Spreadsheet";
inline constexpr const wchar_t* kImportFilter =
    L"Tab Separated Values Unicode (*.txt)|*.txt|All Files (*.*)|*.*";
inline constexpr const wchar_t* kImportExtension = L".txt";
inline constexpr const wchar_t* kImportBusyText = L"Importing String Tables...";
// The framework's folder the dialogs open in: the user's documents.
inline constexpr std::int32_t kDocumentsFolder = 4;

// The framework messages of the error boxes; "%s" stands for the file's path.
inline constexpr const wchar_t* kErrorCaptionId = L"SPREADSHEET_ERROR_CAPTION";
inline constexpr const wchar_t* kWriteFailedId = L"SPREADSHEET_WRITE_FAILED";
inline constexpr const wchar_t* kReadFailedId = L"SPREADSHEET_READ_FAILED";
inline constexpr const wchar_t* kTooLargeId = L"SPREADSHEET_TOO_LARGE";
inline constexpr const wchar_t* kNoRowsId = L"SPREADSHEET_NO_ROWS";
// "%u" stands for the NUL's offset in the file, in bytes.
inline constexpr const wchar_t* kCutAtNulId = L"SPREADSHEET_CUT_AT_NUL";
inline constexpr const wchar_t* kNoHeaderId = L"SPREADSHEET_NO_HEADER";
inline constexpr const wchar_t* kNotUnicodeId = L"SPREADSHEET_NOT_UNICODE";
// The second "%s" stands for the lines the unread rows start on.
inline constexpr const wchar_t* kRowsUnreadId = L"SPREADSHEET_ROWS_UNREAD";
// "%u" stands for the header's columns, the second "%s" for the lines of the rows.
inline constexpr const wchar_t* kRowsWrongWidthId = L"SPREADSHEET_ROWS_WRONG_WIDTH";
// The second "%s" stands for the columns, each its number and heading.
inline constexpr const wchar_t* kColumnsUnnamedId = L"SPREADSHEET_COLUMNS_UNNAMED";
// The second "%s" stands for the ids, each its table, the id and the lines of its rows.
inline constexpr const wchar_t* kIdsRepeatedId = L"SPREADSHEET_IDS_REPEATED";
// The second "%s" stands for the lines the rows start on.
inline constexpr const wchar_t* kRowsMalformedId = L"SPREADSHEET_ROWS_MALFORMED";
inline constexpr const wchar_t* kRowsUnmatchedId = L"SPREADSHEET_ROWS_UNMATCHED";
// What ends a list cut short in a message; "%u" stands for the items left out.
inline constexpr const wchar_t* kListMoreId = L"SPREADSHEET_LIST_MORE";
// "%s" stands for the names the sheet cannot carry.
inline constexpr const wchar_t* kNamesUnwritableId = L"SPREADSHEET_NAMES_UNWRITABLE";

// The largest sheet the import reads: far more than the texts of any application's string tables
// in every language take (its message says 64 MB).
inline constexpr std::size_t kMaxSpreadsheetBytes = 64u << 20;
// The most cells a line of a sheet can have: the five key columns and one for every language a
// header cell can name (by its last four hexadecimal digits). A sheet of every language there is,
// with the empty cells a spreadsheet program writes after the last column it used (they end at
// 16384 columns), stays below it. A line of more is refused as a file too large is, before it is
// cut into cells, so that an import's memory and work stay within a small multiple of the file.
inline constexpr std::size_t kMaxSpreadsheetCells = 5 + 0x10000;

// The language of each language column of an imported file, in column order; none for a column
// whose header cell does not end in four hexadecimal digits (its cells are not used).
using LanguageColumns = std::vector<std::optional<std::uint32_t>>;

// What one row of an imported file says.
struct SpreadsheetRow
{
    ConstRCPtr<LControlIdentifier> identifier;
    String stringId;
    NamedStringMap entry;
};

// A column of a header that names no language.
struct UnnamedColumn
{
    // From 1, the header's first cell (APP) counted.
    std::uint32_t number = 0;
    // Without its surrounding quotes.
    String heading;
};

// A string id that more than one applied row names.
struct RepeatedId
{
    // The identifier's text of its table.
    String table;
    String stringId;
    // The lines its rows start on, in order: the last one's texts are kept.
    std::vector<std::uint32_t> lines;
};

// What one import did.
struct ImportResult
{
    // S_OK: the file was read and its rows applied. S_FALSE: nothing was done (another command,
    // tables that cannot be told apart, a cancelled dialog, a header without languages). E_FAIL:
    // nothing was applied because the file could not be read, or because its header has a column
    // that names no language (unnamedColumns) (said in a box).
    NVRESULT result = S_FALSE;
    // The rows applied, each replacing its entry. One or more mark the working copy changed, even
    // when the texts were the same: the tables are shared with the running application, so the
    // change shows nowhere else.
    std::uint32_t replaced = 0;
    // The rows whose first cell is the application's name, used or not.
    std::uint32_t rows = 0;
    // The cells a row has: the five key columns and one for each language column (0 without a
    // header).
    std::uint32_t width = 0;
    // The lines (from 1, the header's counted) on which rows of the application start that could
    // not be read: a quoted cell that never closes, or closes before more than a TAB or the end of
    // a line, on a later line; or a row over several lines without the sheet's cells.
    std::vector<std::uint32_t> unreadLines{};
    // The lines of the rows of the application, each on one line, that do not have the sheet's
    // cells (fewer than the width, or more that are not empty).
    std::vector<std::uint32_t> wrongWidthLines{};
    // The lines of the rows of the application, with the sheet's cells, that name no entry of the
    // application's string tables (or an empty control or skin): an import adds no entry. With
    // the lists above and the rows replaced, every row of the application is accounted for.
    std::vector<std::uint32_t> unmatchedLines{};
    // The header's columns that name no language: nothing was applied.
    std::vector<UnnamedColumn> unnamedColumns{};
    // The ids of more than one applied row, in the order their second row came.
    std::vector<RepeatedId> repeatedIds{};
    // The lines on which applied rows start whose cells held bytes that are no text in the
    // sheet's encoding, read as U+FFFD (only known when the import decodes the sheet's bytes).
    std::vector<std::uint32_t> malformedLines{};
};

// Whether the notification's payload is a menu activation of an item with that command (exactly).
bool IsMenuCommand(const ConstNotificationRCPtr& notification, const wchar_t* command);

// The spreadsheet's language columns: 9 first, then the others in order of first occurrence.
std::vector<std::uint32_t> CollectLanguages(const StringTableMap& tables);
// The whole export file.
std::string FormatSpreadsheet(const String& applicationName, const StringTableMap& tables);
// What the export cannot write so that its rows read back (see above), in row order, each once:
// the application's name, a table's identifier or an identifier and a string id, as texts with
// TAB, LF and CR shown as \t, \n and \r. Empty when every row reads back.
std::vector<String> NamesTheSheetCannotCarry(const String& applicationName, const StringTableMap& tables);

// The encoding a sheet's bytes are read in; kNone for bytes without a mark that only a UTF-8
// reading gives a header but that are not well-formed UTF-8 (a sheet saved in a code page).
enum class SheetEncoding
{
    kUtf8,
    kUtf16Le,
    kUtf16Be,
    kNone,
};

// What the import learns of a sheet's bytes before it decodes them (in the encoding
// DecodeSpreadsheet reads).
struct SheetExtent
{
    // The most cells of any line of the text (cut at every TAB, a last empty cell counted).
    std::size_t widestLine = 0;
    // Where a NUL ended the text with more than NULs after it: its offset in the bytes.
    std::optional<std::size_t> cutAt;
    SheetEncoding encoding = SheetEncoding::kUtf16Le;
    // Where the text lies in the bytes: after the byte-order mark, up to the first NUL (or to the
    // last whole unit).
    std::size_t textStart = 0;
    std::size_t textEnd = 0;
    // The text holds no LF: its lines end at CR.
    bool crLineEnds = false;
};
SheetExtent MeasureSpreadsheet(std::string_view bytes);

// The text of UTF-16 little-endian bytes up to the first NUL (an odd last byte is not read);
// surrogate pairs become one character, a lone surrogate U+FFFD.
String DecodeUtf16Le(std::string_view bytes);
// The text of a sheet's bytes in the encoding its byte-order mark names, the mark left out:
// EF BB BF UTF-8 (as the export writes it; a malformed byte becomes U+FFFD), FF FE UTF-16
// little-endian, FE FF UTF-16 big-endian; without a mark UTF-16 little-endian, or UTF-8 when
// only that reading has a header (six cells or more in the first line that is not empty) and the
// bytes are well-formed UTF-8. Up to the first NUL.
String DecodeSpreadsheet(std::string_view bytes);
// The language columns of a header line (its cells unquoted, empty cells at its end left out);
// false (no columns) when it has five cells or fewer.
bool ReadLanguageColumns(const String& header, LanguageColumns& columns);
// One row against the header's columns, its cells read as the import reads them: E_FAIL when a
// quoted cell of it cannot be read, when it has not five cells plus one per column (and past
// them only empty ones), when its control has no ":" or an empty name, or its skin is empty;
// else S_OK and the row. The application's name in the first cell is the caller's to check.
NVRESULT ImportSpreadsheetRow(const String& row, const LanguageColumns& columns, SpreadsheetRow& parsed);
// Applies the file's text to the tables (collected from the working copy without conflicts):
// S_OK and the entries replaced; S_FALSE (nothing changed) when the header holds no language
// column.
ImportResult ImportSpreadsheetText(const String& applicationName, const StringTableMap& tables,
                                   const String& text);

// What the import made of a sheet's bytes as read from its file.
struct SheetImport
{
    ImportResult outcome;
    SheetExtent extent;
    // A line of more than kMaxSpreadsheetCells cells: nothing was decoded or applied (E_FAIL), as
    // for bytes in no encoding the import reads (the extent's SheetEncoding::kNone).
    bool tooWide = false;
};
// The import of the bytes of a sheet: measured, then cut into lines and cells in its own encoding
// and applied to the tables, each cell decoded straight into the string the table keeps, so that
// beside the texts the tables keep it holds the bytes and the places of one row's cells.
SheetImport ImportSpreadsheetBytes(const String& applicationName, const StringTableMap& tables,
                                   std::string bytes);

// The export command: refuses names the sheet cannot carry (said in a box, before the dialog),
// asks for the file, writes it whole under a temporary name and renames it into place. S_OK
// written; S_FALSE for another command or a cancelled dialog; E_FAIL when the names were refused
// or the file could not be written (said in a box; a file already there keeps its content).
NVRESULT ExportStringTables(LApplicationDescriptor& workingCopy, const ConstNotificationRCPtr& notification);
// The import command, under the busy text: collects the tables (stopping before the dialog when
// two holders of one identifier have different tables), asks for the file and applies it.
ImportResult ImportStringTables(LApplicationDescriptor& workingCopy,
                                const ConstNotificationRCPtr& notification);
} // namespace NV::LocalisationSpreadsheet

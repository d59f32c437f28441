// The localisation spreadsheets at the width the import allows: a sheet with a column for every
// language a header cell can name (65,536) and a text in each, for the 39 entries of the
// updater's string tables, as a translator's tool would fill it. Printed figures:
//   - the import of the sheet's bytes (as read from its file) into the tables: the peak of the
//     heap above what was in use before the file was read, and what the tables keep, each
//     against the file's size, and the time it takes;
//   - the export of the tables that then hold 65,536 languages: the time of the whole file and
//     of the collection of its languages, at 4,096, 16,384 and 65,536 languages, with the growth
//     from one to the next (N log N grows 4.7x and 4.6x; a square 16x);
//   - one cell of 50 MB (an English text of every kind of character the export escapes, as a
//     translator might paste a document into a cell), the sheet as the export writes it: the
//     import's time and peak heap against the file, then the export's (the names checked, the
//     file formatted and written), its peak heap against the same file. The cell must come back
//     whole, and each command must stay under 3 s and 10 times the file ("NOT MET" and the exit
//     status 1 when one does not).
//
//   SpreadsheetBench [--runs N]
//
// The heap is counted by the counting malloc family of HeapCounter, which stands in front of the
// C library's, so every allocation of the import (operator new included) is in the figure.
#include "HeapCounter.h"

#include "Settings/LStringTable.h"
#include "SkinEditor/GeneratedFile.h"
#include "SkinEditor/LocalisationSpreadsheet.h"
#include "SkinModel/LControlIdentifier.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{
namespace Sheet = NV::LocalisationSpreadsheet;
using Clock = std::chrono::steady_clock;
using String = NV::StringT<wchar_t, char>;

constexpr std::uint32_t kEntries = 39;
constexpr std::uint32_t kTables = 3;
constexpr double kMostPeakTimesFile = 10;
constexpr double kMostSeconds = 3;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// 39 entries in three tables (a skin's own and two controls'), each with an English text only, as
// the updater's are before translation.
Sheet::StringTableMap MakeTables()
{
    Sheet::StringTableMap tables;
    const wchar_t* names[kTables] = {L"-Root-", L"mainControl", L"buttonExit"};
    for (std::uint32_t t = 0; t < kTables; ++t)
    {
        NV::StringEntryMap entries;
        for (std::uint32_t e = t; e < kEntries; e += kTables)
            entries[String::Format(L"ID_%02u", static_cast<unsigned>(e))].texts[9] =
                String::Format(L"English %u", static_cast<unsigned>(e));
        tables[NV::LControlIdentifier::FindOrCreate(L"", L"Main", names[t])] =
            NV::MakeRC<NV::LStringTable>(entries);
    }
    return tables;
}

// The sheet of the tables with `languages` language columns (0 to languages - 1, hexadecimal as
// the export writes them) and a text of one letter in every cell, in UTF-8 with its mark.
std::string MakeSheet(const Sheet::StringTableMap& tables, std::uint32_t languages)
{
    std::string sheet = "\xEF\xBB\xBF"
                        "APP\tCONTROL\tSKIN\tSTRING_ID\tHINT";
    for (std::uint32_t language = 0; language < languages; ++language)
    {
        char cell[32];
        std::snprintf(cell, sizeof cell, "\tLOCALE %04X", static_cast<unsigned>(language));
        sheet += cell;
    }
    sheet += '\n';
    NV::Array<NV::Pair<String, String>> ids;
    for (const auto& [identifier, table] : tables)
    {
        table->GetAllEntries(ids);
        for (std::uint32_t i = 0; i < ids.GetCount(); ++i)
        {
            const auto id = ids.GetAt(i)->first.ToCharString();
            sheet += "Bench App\t-App-:" + std::string(identifier->GetName().ToCharString().GetBuffer()) +
                     "\tMain\t" + id.GetBuffer() + "\t\"\"";
            for (std::uint32_t language = 0; language < languages; ++language)
            {
                sheet += "\t\"";
                sheet += static_cast<char>('a' + (language + i) % 26);
                sheet += '"';
            }
            sheet += '\n';
        }
    }
    return sheet;
}

struct ImportFigures
{
    std::size_t fileBytes = 0;
    std::int64_t peak = 0;
    std::int64_t kept = 0;
    double seconds = 0;
    std::uint32_t replaced = 0;
};

ImportFigures Import(const Sheet::StringTableMap& tables, const std::string& sheet)
{
    ImportFigures figures;
    figures.fileBytes = sheet.size();
    const std::int64_t base = HeapCounter::InUse();
    HeapCounter::ResetPeak();
    const Clock::time_point start = Clock::now();
    // The bytes as the command reads them from the file, handed over to the import.
    std::string bytes(sheet);
    const Sheet::SheetImport result = Sheet::ImportSpreadsheetBytes(L"Bench App", tables, std::move(bytes));
    figures.seconds = Seconds(Clock::now() - start);
    figures.peak = HeapCounter::Peak() - base;
    figures.kept = HeapCounter::InUse() - base;
    figures.replaced = result.outcome.replaced;
    return figures;
}

struct ExportFigures
{
    double collect = 0;
    double format = 0;
    std::size_t languages = 0;
    std::size_t bytes = 0;
};

// The best of the runs: the machine is shared, and the least disturbed run is the code's own time.
ExportFigures Export(const Sheet::StringTableMap& tables, int runs)
{
    ExportFigures best{1e9, 1e9, 0, 0};
    for (int run = 0; run < runs; ++run)
    {
        Clock::time_point start = Clock::now();
        const std::vector<std::uint32_t> languages = Sheet::CollectLanguages(tables);
        best.collect = std::min(best.collect, Seconds(Clock::now() - start));
        best.languages = languages.size();
        start = Clock::now();
        const std::string file = Sheet::FormatSpreadsheet(L"Bench App", tables);
        best.format = std::min(best.format, Seconds(Clock::now() - start));
        best.bytes = file.size();
    }
    return best;
}

// The sheet's one cell: about `bytes` of UTF-8 as the export writes it, of plain words, letters
// beyond ASCII, a character beyond the first plane and what the export escapes (quote, backslash,
// line feed, TAB).
std::string BigCell(std::size_t bytes)
{
    const std::string piece =
        "Lorem ipsum dolor \"sit\" amet, C:\\dir\\file\tf\xC3\xBCr \xE6\x97\xA5\xE6\x9C\xAC "
        "\xF0\x9F\x98\x80 consectetur adipiscing elit.\n";
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes)
        text += piece;
    return text;
}

struct BigCellFigures
{
    std::size_t fileBytes = 0;
    double importSeconds = 0;
    std::int64_t importPeak = 0;
    double exportSeconds = 0;
    std::int64_t exportPeak = 0;
    bool whole = false;
};

// Whether the one entry of the tables holds the text in English.
bool HoldsWhole(const Sheet::StringTableMap& tables, const String& text)
{
    NV::NamedStringMap entry;
    for (const auto& [identifier, table] : tables)
        if (identifier->GetName() == String(L"-Root-") && table->GetEntry(L"ID_00", entry))
            return entry.texts.count(9) == 1 && entry.texts.at(9) == text;
    return false;
}

// The 39 entries, one of which a sheet gives an English text of about 50 MB: imported from the
// sheet's bytes, then exported (the names checked, the file formatted and written into place)
// to a file in the temporary folder. The cell must come back whole, and the export must write
// its row as the sheet had it.
BigCellFigures BigCellRoundTrip()
{
    BigCellFigures figures;
    // Of about 47 MB, so that with its escapes the sheet is about 50 MB.
    const String text = NV::SkinUtils::FromUtf8(BigCell(47u << 20));
    std::string sheet;
    {
        // The sheet as the export writes it, made from a table that holds the text.
        Sheet::StringTableMap one;
        NV::StringEntryMap entries;
        entries[L"ID_00"].texts[9] = text;
        one[NV::LControlIdentifier::FindOrCreate(L"", L"Main", L"-Root-")] =
            NV::MakeRC<NV::LStringTable>(entries);
        sheet = Sheet::FormatSpreadsheet(L"Bench App", one);
    }
    figures.fileBytes = sheet.size();
    {
        const Sheet::StringTableMap tables = MakeTables();
        std::int64_t base = HeapCounter::InUse();
        HeapCounter::ResetPeak();
        Clock::time_point start = Clock::now();
        // The bytes as the command reads them from the file, handed over to the import.
        std::string bytes(sheet);
        const Sheet::SheetImport result =
            Sheet::ImportSpreadsheetBytes(L"Bench App", tables, std::move(bytes));
        figures.importSeconds = Seconds(Clock::now() - start);
        figures.importPeak = HeapCounter::Peak() - base;
        if (result.outcome.replaced != 1 || !HoldsWhole(tables, text))
            return figures;

        const std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("SpreadsheetBench-" + std::to_string(std::random_device()()) + ".ts8");
        base = HeapCounter::InUse();
        HeapCounter::ResetPeak();
        start = Clock::now();
        const bool written =
            Sheet::NamesTheSheetCannotCarry(L"Bench App", tables).empty() &&
            NV::SkinUtils::ReplaceGeneratedFile(String(path.wstring().c_str()),
                                                Sheet::FormatSpreadsheet(L"Bench App", tables));
        figures.exportSeconds = Seconds(Clock::now() - start);
        figures.exportPeak = HeapCounter::Peak() - base;
        std::string again;
        figures.whole = written && HoldsWhole(tables, text) &&
                        NV::SkinUtils::ReadGeneratedFile(String(path.wstring().c_str()), again) &&
                        again.find(sheet.substr(sheet.find('\n') + 1)) != std::string::npos;
        std::filesystem::remove(path);
    }
    return figures;
}
} // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));

    std::printf("Localisation spreadsheets: %u entries in %u tables, a one-letter text in every "
                "language column\n\n",
                kEntries, kTables);
    std::printf("%-10s %12s %12s %8s %12s %8s %10s %12s %12s\n", "languages", "file bytes", "import peak",
                "x file", "tables keep", "x file", "import s", "collect s", "export s");
    double previousCollect = 0;
    double previousFormat = 0;
    for (const std::uint32_t languages : {4096u, 16384u, 65536u})
    {
        ImportFigures import;
        ExportFigures exported;
        {
            const Sheet::StringTableMap tables = MakeTables();
            const std::string sheet = MakeSheet(tables, languages);
            import = Import(tables, sheet);
            if (import.replaced != kEntries)
            {
                std::printf("the import replaced %u entries of %u\n", import.replaced, kEntries);
                return 1;
            }
            exported = Export(tables, runs);
        }
        std::printf("%-10u %12zu %12lld %8.2f %12lld %8.2f %10.3f %12.4f %12.3f", languages, import.fileBytes,
                    static_cast<long long>(import.peak), static_cast<double>(import.peak) / import.fileBytes,
                    static_cast<long long>(import.kept), static_cast<double>(import.kept) / import.fileBytes,
                    import.seconds, exported.collect, exported.format);
        if (previousCollect > 0)
            std::printf("   growth: collect %.1fx, export %.1fx", exported.collect / previousCollect,
                        exported.format / previousFormat);
        std::printf("\n");
        previousCollect = exported.collect;
        previousFormat = exported.format;
    }

    // The goals of the 50 MB cell: as the widest sheet, a peak of a small multiple of the file, and
    // each command over in a few seconds.
    const BigCellFigures big = BigCellRoundTrip();
    const auto times = [](std::int64_t peak, std::size_t file)
    {
        return static_cast<double>(peak) / file;
    };
    const bool met = times(big.importPeak, big.fileBytes) < kMostPeakTimesFile &&
                     times(big.exportPeak, big.fileBytes) < kMostPeakTimesFile &&
                     big.importSeconds < kMostSeconds && big.exportSeconds < kMostSeconds;
    std::printf("\nOne cell of 50 MB, a sheet of %zu bytes as the export writes it: import %.2f s, peak %.2f "
                "times the file; the export after it %.2f s, peak %.2f times the file (goals: under %.0f s "
                "and %.0f times the file each): %s\n",
                big.fileBytes, big.importSeconds, times(big.importPeak, big.fileBytes), big.exportSeconds,
                times(big.exportPeak, big.fileBytes), kMostSeconds, kMostPeakTimesFile,
                met ? "met" : "NOT MET");
    if (!big.whole)
    {
        std::printf("the cell did not come back whole\n");
        return 1;
    }
    if (!met)
        return 1;
    return 0;
}

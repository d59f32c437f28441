// The localisation spreadsheets at the width the import allows: a sheet with a column for every
// language a header cell can name (65,536) and a text in each, for the 39 entries of the
// updater's string tables, as a translator's tool would fill it. Printed figures:
//   - the import of the sheet's bytes (as read from its file) into the tables: the peak of the
//     heap above what was in use before the file was read, and what the tables keep, each
//     against the file's size, and the time it takes;
//   - the export of the tables that then hold 65,536 languages: the time of the whole file and
//     of the collection of its languages, at 4,096, 16,384 and 65,536 languages, with the growth
//     from one to the next (N log N grows 4.7x and 4.6x; a square 16x).
//
//   SpreadsheetBench [--runs N]
//
// The heap is counted by the counting malloc family of HeapCounter, which stands in front of the
// C library's, so every allocation of the import (operator new included) is in the figure.
#include "HeapCounter.h"

#include "Settings/LStringTable.h"
#include "SkinEditor/LocalisationSpreadsheet.h"
#include "SkinModel/LControlIdentifier.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace Sheet = NV::LocalisationSpreadsheet;
using Clock = std::chrono::steady_clock;
using String = NV::StringT<wchar_t, char>;

constexpr std::uint32_t kEntries = 39;
constexpr std::uint32_t kTables = 3;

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
    return 0;
}

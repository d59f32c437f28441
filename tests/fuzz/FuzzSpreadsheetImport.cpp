// Any bytes as a localisation spreadsheet chosen for import: measured, decoded by their byte-order
// mark (or by which reading gives a header) and applied to the string tables of a small
// application. The import ends without reading outside the bytes, never replaces more entries
// than it found rows for the application nor adds one, reads the bytes one line at a time exactly
// as it reads their whole text decoded, and leaves no control identifier behind once its rows are
// gone. Whatever texts it stored, the export of the tables imports back to the same tables.
#include "FuzzSupport.h"
#include "Settings/LStringTable.h"
#include "SkinEditor/LocalisationSpreadsheet.h"
#include "SkinModel/LControlIdentifier.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{
namespace Sheet = NV::LocalisationSpreadsheet;
using String = NV::StringT<wchar_t, char>;

NV::RCPtr<NV::LStringTable> MakeTable(const wchar_t* id, const wchar_t* english)
{
    NV::StringEntryMap entries;
    entries[id].helpText = L"help";
    entries[id].texts[9] = english;
    entries[L"OTHER"].texts[7] = L"Andere";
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NV::Array<std::uint8_t> bytes;
    FuzzSupport::CopyInput(data, size, bytes);
    const std::string_view input(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetCount());
    {
        const Sheet::StringTableMap tables = MakeTables();
        std::uint32_t entries = 0;
        Dump(tables, entries);
        const Sheet::SheetImport sheet = Sheet::ImportSpreadsheetBytes(L"App", tables, std::string(input));
        const Sheet::ImportResult& result = sheet.outcome;
        FuzzSupport::Check(result.replaced + result.unreadLines.size() <= result.rows);
        std::uint32_t after = 0;
        const std::string imported = Dump(tables, after);
        FuzzSupport::Check(after == entries);

        if (!sheet.tooWide && sheet.extent.encoding != Sheet::SheetEncoding::kNone)
        {
            // The same import from the whole text decoded at once.
            const Sheet::StringTableMap fromText = MakeTables();
            const Sheet::ImportResult textResult =
                Sheet::ImportSpreadsheetText(L"App", fromText, Sheet::DecodeSpreadsheet(input));
            FuzzSupport::Check(textResult.result == result.result && textResult.replaced == result.replaced &&
                               textResult.rows == result.rows &&
                               textResult.unreadLines == result.unreadLines);
            FuzzSupport::Check(Dump(fromText, after) == imported);
        }

        // Whatever the import stored, the export carries it back.
        const Sheet::StringTableMap again = MakeTables();
        FuzzSupport::Check(Sheet::NamesTheSheetCannotCarry(L"App", tables).empty());
        const Sheet::SheetImport back =
            Sheet::ImportSpreadsheetBytes(L"App", again, Sheet::FormatSpreadsheet(L"App", tables));
        FuzzSupport::Check(back.outcome.replaced == entries && back.outcome.unreadLines.empty());
        FuzzSupport::Check(Dump(again, after) == imported);
    }
    FuzzSupport::Check(NV::LControlIdentifier::GetRegisteredCount() == 0);
    return 0;
}

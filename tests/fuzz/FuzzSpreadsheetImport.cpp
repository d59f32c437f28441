// Any bytes as a localisation spreadsheet chosen for import: decoded by their byte-order mark and
// applied to the string tables of a small application. The import ends without reading outside
// the bytes, never replaces more entries than it found rows for the application nor adds one, and
// leaves no control identifier behind once its rows are gone.
#include "FuzzSupport.h"
#include "Settings/LStringTable.h"
#include "SkinEditor/LocalisationSpreadsheet.h"
#include "SkinModel/LControlIdentifier.h"

#include <cstddef>
#include <cstdint>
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

std::uint32_t EntryCount(const Sheet::StringTableMap& tables)
{
    std::uint32_t count = 0;
    NV::Array<NV::Pair<String, String>> ids;
    for (const auto& [identifier, table] : tables)
    {
        table->GetAllEntries(ids);
        count += ids.GetCount();
    }
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NV::Array<std::uint8_t> bytes;
    FuzzSupport::CopyInput(data, size, bytes);
    {
        Sheet::StringTableMap tables;
        tables[NV::LControlIdentifier::FindOrCreate(L"", L"Main", L"-Root-")] = MakeTable(L"TITLE", L"Title");
        tables[NV::LControlIdentifier::FindOrCreate(L"", L"Main", L"panel")] = MakeTable(L"LABEL", L"Label");
        const std::uint32_t entries = EntryCount(tables);
        const String text = Sheet::DecodeSpreadsheet(
            std::string_view(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetCount()));
        const Sheet::ImportResult result = Sheet::ImportSpreadsheetText(L"App", tables, text);
        FuzzSupport::Check(result.replaced <= result.rows);
        FuzzSupport::Check(EntryCount(tables) == entries);
    }
    FuzzSupport::Check(NV::LControlIdentifier::GetRegisteredCount() == 0);
    return 0;
}

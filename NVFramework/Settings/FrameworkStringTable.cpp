#include "Settings/FrameworkStringTable.h"

#include "Settings/FrameworkStringData.h"

namespace NV
{
namespace
{
StringEntryMap BuildEntries()
{
    StringEntryMap entries;
    for (const FrameworkString& row : kFrameworkStrings)
    {
        NamedStringMap& entry = entries[StringT<wchar_t, char>(row.id)];
        for (const FrameworkStringText& text : row.texts)
            if (text.text != nullptr)
                entry.texts[text.language] = StringT<wchar_t, char>(text.text);
    }
    return entries;
}
} // namespace

RCPtr<LStringTable> GetFrameworkStringTable()
{
    // Both are built once, also when several threads make the first call together, and are
    // destroyed at exit in reverse order.
    static const StringEntryMap entries = BuildEntries();
    static const RCPtr<LStringTable> table = LStringTable::SetLocalizedText(entries);
    return table;
}

StringT<wchar_t, char> GetFrameworkText(const wchar_t* id)
{
    StringT<wchar_t, char> text;
    if (const RCPtr<LStringTable> table = GetFrameworkStringTable())
        table->GetString(id, text);
    return text;
}
} // namespace NV

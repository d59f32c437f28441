/*
 * String tables are kept here. A lookup finds an entry by id in the ordered map and picks one of
 * its texts by the table's languages; SetLocalizedText and SetEntry also register the ids they add
 * in gStringIDs. GetString, FindEntry and every method that changes a table or gStringIDs first
 * check that they run on the user-interface thread.
 */
#include "Settings/LStringTable.h"

#include "Platform/UserInterfaceThread.h"

#include <algorithm>

namespace NV
{
Array<StringT<wchar_t, char>> gStringIDs;

namespace
{
using String = LStringTable::String;

String IdOf(const wchar_t* id)
{
    // A null id becomes the empty string, so a lookup with null finds only an entry stored under
    // the empty id, which SetEntry never adds.
    return id ? String(id) : String();
}
} // namespace

LStringTable::LStringTable(const StringEntryMap& entries) : mEntries(entries) {}

RCPtr<LStringTable> LStringTable::SetLocalizedText(const StringEntryMap& entries)
{
    Platform::CheckUserInterfaceThread("LStringTable::SetLocalizedText");
    // Ids are registered before the table is made, so they stay in gStringIDs even if making the
    // table throws.
    for (const auto& [id, entry] : entries)
        RegisterId(id);
    return MakeRC<LStringTable>(entries);
}

void LStringTable::RegisterId(const String& id)
{
    const std::uint32_t count = gStringIDs.GetCount();
    const String* first = count ? gStringIDs.GetData() : nullptr;
    // The insert position follows every id that sorts before the new one or equals it.
    const String* position = std::upper_bound(first, first + count, id);
    const auto index = static_cast<std::uint32_t>(position - first);
    if (index > 0 && *gStringIDs.GetAt(index - 1) == id)
        return;
    gStringIDs.InsertAt(index, id);
}

const String& LStringTable::ChooseText(const NamedStringMap& entry) const
{
    const auto& texts = entry.texts;
    if (const auto text = texts.find(mLanguage); text != texts.end())
        return text->second;
    // Example: language 12, second language 7, texts {7:"x", 9:"y"}: there is no 12, so "x" is
    // returned. The second language is skipped when it is English, because English is tried last
    // anyway.
    if (mSecondLanguage != mLanguage && mSecondLanguage != kEnglish)
        if (const auto text = texts.find(mSecondLanguage); text != texts.end())
            return text->second;
    // No other language is tried: a table set to English whose entry lacks English is empty.
    if (mLanguage == kEnglish)
        return String::EmptyString();
    if (const auto text = texts.find(kEnglish); text != texts.end())
        return text->second;
    return String::EmptyString();
}

bool LStringTable::GetString(const wchar_t* id, String& text) const
{
    Platform::CheckUserInterfaceThread("LStringTable::GetString");
    const auto entry = mEntries.find(IdOf(id));
    if (entry == mEntries.end())
        return false;
    // ChooseText returns a reference into mEntries, and it is copied out here.
    text = ChooseText(entry->second);
    return true;
}

bool LStringTable::GetText(const wchar_t* id, String& helpText) const
{
    const auto entry = mEntries.find(IdOf(id));
    if (entry == mEntries.end())
        return false;
    helpText = entry->second.helpText;
    return true;
}

bool LStringTable::GetEntry(const wchar_t* id, NamedStringMap& entry) const
{
    const auto found = mEntries.find(IdOf(id));
    if (found == mEntries.end())
        return false;
    entry = found->second;
    return true;
}

NamedStringMap* LStringTable::FindEntry(const String& id)
{
    Platform::CheckUserInterfaceThread("LStringTable::FindEntry");
    const auto found = mEntries.find(id);
    // The pointer stays valid until RemoveEntry erases that entry. SetEntry on the same id
    // replaces the content in place.
    return found == mEntries.end() ? nullptr : &found->second;
}

NVRESULT LStringTable::SetEntry(const wchar_t* id, const NamedStringMap& entry)
{
    Platform::CheckUserInterfaceThread("LStringTable::SetEntry");
    const String key = IdOf(id);
    if (key.IsEmpty())
        return E_INVALIDARG;
    const auto [position, added] = mEntries.insert_or_assign(key, entry);
    // A replaced id is not registered again.
    if (!added)
        return 1;
    RegisterId(key);
    return 0;
}

NVRESULT LStringTable::RemoveEntry(const wchar_t* id, NamedStringMap& entry)
{
    Platform::CheckUserInterfaceThread("LStringTable::RemoveEntry");
    const String key = IdOf(id);
    if (key.IsEmpty())
        return E_INVALIDARG;
    const auto found = mEntries.find(key);
    if (found == mEntries.end())
        return E_INVALIDARG;
    // The entry is copied before erase, which destroys it.
    entry = found->second;
    mEntries.erase(found);
    return 0;
}

NVRESULT LStringTable::GetAllEntries(StringPairArray& pairs) const
{
    return FindKeysWithPrefix(String(), pairs);
}

NVRESULT LStringTable::FindKeysWithPrefix(String prefix, StringPairArray& pairs) const
{
    // The array is emptied even when no id matches.
    pairs.Clear();
    // The map's order is the order of the listing (ids are unique, so texts never decide).
    for (auto entry = mEntries.lower_bound(prefix);
         entry != mEntries.end() && entry->first.StartsWith(prefix); ++entry)
        pairs.Append({entry->first, ChooseText(entry->second)});
    return 0;
}
} // namespace NV

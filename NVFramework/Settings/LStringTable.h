#pragma once
// LStringTable: the user-visible texts of one owner (a skin, a control descriptor, the
// framework's own messages). Each text is stored under a string id, with one text per Windows
// language identifier and a help text for translators. A table answers in the language it is
// set to, falling back to a second language and then to English (9); the help text is never an
// answer.
//
// Ids are ordered by code unit, case-sensitively ("ABC" before "abc"). Every id that enters a
// table through SetLocalizedText or SetEntry is also kept, once, in the process-wide sorted
// list gStringIDs, which only grows; the skin editor offers it as the ids to choose from.
//
// A table is shared by its holders (it is never made unshareable). Neither tables nor
// gStringIDs are synchronised: they belong to the user-interface thread.
#include "ObjectBase/LRefCountedObject.h"
#include "ObjectBase/RCPtr.h"
#include "Settings/LanguageTexts.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/Pair.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <map>

namespace NV
{
// The texts of one string id.
struct NamedStringMap
{
    // A note for translators; lookups never return it.
    StringT<wchar_t, char> helpText;
    // Language identifier to text, ascending by identifier.
    LanguageTexts texts;
};

// String id to its texts, in the ids' ordinal order.
using StringEntryMap = std::map<StringT<wchar_t, char>, NamedStringMap>;
// (id, text) rows that the listing operations fill.
using StringPairArray = IArray<Pair<StringT<wchar_t, char>, StringT<wchar_t, char>>>;

// Every id ever registered, sorted by code unit, each once.
extern Array<StringT<wchar_t, char>> gStringIDs;

class LStringTable : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;

    static constexpr std::uint32_t kEnglish = 9;

    // A table holding a copy of every entry; language 0, second language English.
    explicit LStringTable(const StringEntryMap& entries);
    ~LStringTable() override = default;

    // Registers every id of the map in gStringIDs, then makes a table of the map.
    static RCPtr<LStringTable> SetLocalizedText(const StringEntryMap& entries);

    // true and the text chosen for the table's languages (possibly empty) when the id exists;
    // false, text untouched, when it does not.
    bool GetString(const wchar_t* id, String& text) const;
    // true and the entry's help text; false when the id does not exist.
    bool GetText(const wchar_t* id, String& helpText) const;
    // true and a copy of the entry; false when the id does not exist.
    bool GetEntry(const wchar_t* id, NamedStringMap& entry) const;
    // The entry itself, to be changed in place (a reader filling a table text by text); null when
    // the id does not exist.
    NamedStringMap* FindEntry(const String& id);
    // E_INVALIDARG for an empty id; 0 when the id was added (and registered); 1 when an existing
    // entry was replaced as a whole.
    NVRESULT SetEntry(const wchar_t* id, const NamedStringMap& entry);
    // E_INVALIDARG for an empty or unknown id; else 0 with the removed entry copied out. The id
    // stays registered.
    NVRESULT RemoveEntry(const wchar_t* id, NamedStringMap& entry);
    // Replaces the array's content by (id, chosen text) for every entry, in id order; 0.
    NVRESULT GetAllEntries(StringPairArray& pairs) const;
    // The same for the entries whose id begins with prefix (case-sensitive; an empty prefix
    // matches every entry); 0.
    NVRESULT FindKeysWithPrefix(String prefix, StringPairArray& pairs) const;

    // The language that lookups answer in, and the one tried when it has no text. The owners
    // set them directly.
    std::uint32_t mLanguage = 0;
    std::uint32_t mSecondLanguage = kEnglish;

private:
    // The text of the entry for this table's languages.
    const String& ChooseText(const NamedStringMap& entry) const;
    static void RegisterId(const String& id);

    StringEntryMap mEntries;
};
} // namespace NV

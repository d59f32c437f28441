#pragma once
// LApplicationDescriptor: the loaded skin of the whole program: its name, the Windows language
// identifiers it has texts for, and its application skins in descriptor order. The descriptor
// storage builds it; the control factory holds it and answers every question about it.
#include "Settings/LStringTable.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LControlIdentifier.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <map>
#include <set>

namespace NV
{
class LApplicationDescriptor : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;
    using Skins = RCPtrArray<LAppSkin, 1, 0>;

    // Control identifiers in the code-unit order of their texts.
    struct IdentifierOrder
    {
        bool operator()(const ConstRCPtr<LControlIdentifier>& a,
                        const ConstRCPtr<LControlIdentifier>& b) const
        {
            return a->GetText() < b->GetText();
        }
    };
    using StringTableMap = std::map<ConstRCPtr<LControlIdentifier>, RCPtr<LStringTable>, IdentifierOrder>;

    // The skin editor's own application skin, which the string-table searches pass over.
    static constexpr const wchar_t* kEditorSkinName = L"Framework.Skinning";

    // English: the one language a new descriptor has texts for, and its language in use.
    static constexpr std::uint32_t kDefaultLanguage = 9;

    LApplicationDescriptor(const String& name, const Skins& skins);

    // A new descriptor with the name and the skins; locales [9], language in use 9.
    static RCPtr<LApplicationDescriptor> Create(String name, const Skins& skins);

    // The skin editor's working copy of a descriptor: each skin by the skin copy (LAppSkin::Copy:
    // own fonts and control descriptors, shared string tables), the name, the locales in their
    // order, the language in use and the document version; the further reference is not carried over. Empty
    // for an empty source.
    static RCPtr<LApplicationDescriptor> Clone(const ConstRCPtr<LApplicationDescriptor>& source);

    const String& GetName() const { return mName; }
    void SetName(const String& name) { mName = name; }
    const Skins& GetSkins() const { return mSkins; }
    Skins& GetSkins() { return mSkins; }
    const Array<std::uint32_t>& GetLocales() const { return mLocales; }
    Array<std::uint32_t>& GetLocales() { return mLocales; }
    std::uint32_t GetLanguage() const { return mLanguage; }
    // The "version" of the document the descriptor was read from, which a save writes again: 1
    // unless the storage set another.
    std::int32_t GetDocumentVersion() const { return mDocumentVersion; }
    void SetDocumentVersion(std::int32_t version) { mDocumentVersion = version; }

    // The string table of the control at the identifier: for a skin's root identifier the
    // skin's own table, else the table of the first top-level control (or descendant) holding
    // it; the first skin that has one answers. The editor's own skin is passed over.
    ConstRCPtr<LStringTable> FindStringTable(const ConstRCPtr<LControlIdentifier>& identifier) const;
    // Gathers the string tables of the skins (under their root identifiers) and of every
    // control descriptor, depth first, into the map, passing over the editor's own skin. The
    // first holder of an identifier keeps its table; every later holder of another table object
    // counts 1. With merge, a later skin takes the table in the map outright, a later
    // descriptor only when the two tables are equal, so equal tables end up one object. The
    // count.
    std::uint32_t CollectFromApplicationSkins(StringTableMap& tables, bool merge);
    // Every id of the tables the collection gathers without merging, the editor's own skin
    // included, in code-unit order.
    std::set<String> CollectStringIDs() const;
    // Chooses the language in use: the language when listed in the locales, else its primary
    // language (low byte) when that is listed, else English; the fallback likewise but without
    // the English default. Every string table of every skin then takes the language in use and
    // the fallback. 0 when the language or its primary language is listed, else E_FAIL.
    NVRESULT SetLanguage(std::uint32_t language, std::uint32_t fallback);
    // Same name (exact), the same locales in any order, and as many skins, pairwise: names and
    // suffixes equal ignoring case, equal fonts and string tables (a missing one equals only a
    // missing one) and equal top-level control descriptors.
    bool ContentEquals(const ConstRCPtr<LApplicationDescriptor>& other) const;

private:
    String mName;
    Skins mSkins;
    Array<std::uint32_t> mLocales;
    std::uint32_t mLanguage = kDefaultLanguage;
    std::int32_t mDocumentVersion = 1;
    // Held for the editor; the factory does not use it.
    ConstRCPtr<LRefCountedObject> mFurtherReference;
};

// The application descriptor that the control factory holds, through a getter the factory
// installs (null: none); descriptors of top-level controls search its skins.
using ApplicationDescriptorGetter = ConstRCPtr<LApplicationDescriptor> (*)();
// Installs the getter and returns the previous one.
ApplicationDescriptorGetter SetApplicationDescriptorGetter(ApplicationDescriptorGetter getter);
// Empty without a getter or a descriptor.
ConstRCPtr<LApplicationDescriptor> GetApplicationDescriptor();
} // namespace NV

/*
 * Holds an application's skins, its list of language identifiers and the language in use, and
 * answers string-table questions across all skins. Collect walks each skin's own table under its
 * root identifier, then every top-level control and its skin children depth first, entering tables
 * through Enter into a map ordered by identifier text. CollectFromApplicationSkins and
 * CollectStringIDs are the two entry points onto that walk. SetLanguage resolves a language
 * against mLocales and pushes the result into the control descriptors and skin tables. A file-wide
 * getter pointer, installed by SetApplicationDescriptorGetter, is what GetApplicationDescriptor
 * calls to reach the current descriptor.
 */
#include "SkinModel/LApplicationDescriptor.h"

#include "SkinModel/LControlDescriptor.h"
#include "Utilities/Storage/Pair.h"

namespace NV
{
namespace
{
using String = StringT<wchar_t, char>;

// One pointer for the whole program, not per descriptor; while it is null GetApplicationDescriptor
// answers an empty pointer.
ApplicationDescriptorGetter gDescriptorGetter = nullptr;

bool IsEditorSkin(const LAppSkin& skin)
{
    // Only the name part is compared, exactly and with case, against kEditorSkinName; nothing else
    // about the skin is checked.
    return skin.GetName().name == String(LApplicationDescriptor::kEditorSkinName);
}

bool Contains(const Array<std::uint32_t>& values, std::uint32_t value)
{
    // Linear scan; an empty list answers false for every value.
    for (std::uint32_t i = 0; i < values.GetCount(); ++i)
        if (*values.GetAt(i) == value)
            return true;
    return false;
}

// Enters the table under the identifier unless the identifier is there already. Answers the
// table in the map when it is another object (a conflict), else null.
LStringTable* Enter(LApplicationDescriptor::StringTableMap& tables,
                    const ConstRCPtr<LControlIdentifier>& identifier, const RCPtr<LStringTable>& table)
{
    // emplace leaves the map as it is when an entry of equal identifier text exists, because
    // IdentifierOrder compares texts. Two distinct identifier objects with the same text therefore
    // share one slot, and entering the very same table object again is not a conflict.
    const auto [entry, added] = tables.emplace(identifier, table);
    if (added || entry->second.Get() == table.Get())
        return nullptr;
    return entry->second.Get();
}

// The descriptor's table and those below it, depth first.
std::uint32_t CollectFromDescriptor(LApplicationDescriptor::StringTableMap& tables,
                                    LControlDescriptor& descriptor, bool merge)
{
    std::uint32_t conflicts = 0;
    const RCPtr<LStringTable>& table = descriptor.GetStringTable();
    // A descriptor without identifier has no key to be collected under.
    if (table && descriptor.GetIdentifier())
        if (LStringTable* held = Enter(tables, descriptor.GetIdentifier(), table))
        {
            ++conflicts;
            // Only with merge and content-equal tables does the descriptor give up its own table
            // for the one in the map; unequal tables still count 1 but stay separate objects.
            if (merge && LControlDescriptor::StringTablesEqual(ConstRCPtr<LStringTable>(held), table))
                descriptor.SetStringTable(RCPtr<LStringTable>(held));
        }
    // Children are reached through the descriptor's skin, so a descriptor without skin ends the
    // descent; null child slots are skipped.
    if (const LSkinDescriptor* skin = descriptor.GetSkin().Get())
    {
        const LSkinDescriptor::Children& children = *skin->GetChildren();
        for (std::uint32_t i = 0; i < children.GetCount(); ++i)
            if (LControlDescriptor* child = children.GetAt(i)->Get())
                conflicts += CollectFromDescriptor(tables, *child, merge);
    }
    return conflicts;
}

std::uint32_t Collect(const LApplicationDescriptor::Skins& skins,
                      LApplicationDescriptor::StringTableMap& tables, bool merge, bool withEditorSkin)
{
    // The map is cleared first, so nothing the caller held survives and the count covers this walk
    // alone.
    tables.clear();
    std::uint32_t conflicts = 0;
    for (std::uint32_t s = 0; s < skins.GetCount(); ++s)
    {
        LAppSkin* skin = skins.GetAt(s)->Get();
        // Null skins are always skipped, the editor skin only when withEditorSkin is false.
        if (!skin || (!withEditorSkin && IsEditorSkin(*skin)))
            continue;
        if (skin->GetStringTable())
            if (LStringTable* held = Enter(tables, GetRootIdentifier(skin), skin->GetStringTable()))
            {
                ++conflicts;
                // Unlike a control descriptor, a skin takes the held table without any content
                // comparison.
                if (merge)
                    skin->SetStringTable(RCPtr<LStringTable>(held));
            }
        const LAppSkin::Controls& controls = skin->GetControls();
        for (std::uint32_t i = 0; i < controls.GetCount(); ++i)
            if (LControlDescriptor* control = controls.GetAt(i)->Get())
                conflicts += CollectFromDescriptor(tables, *control, merge);
    }
    // Worked case: two skins whose root identifiers have the same text, each with its own table,
    // add 1; with merge the second skin then points at the first skin's table.
    return conflicts;
}
} // namespace

LApplicationDescriptor::LApplicationDescriptor(const String& name, const Skins& skins)
    : mName(name), mSkins(skins)
{
    // A new descriptor lists English only, so SetLanguage with 9 finds it until the locale list is
    // edited.
    mLocales.Append(kDefaultLanguage);
}

RCPtr<LApplicationDescriptor> LApplicationDescriptor::Create(String name, const Skins& skins)
{
    return MakeRC<LApplicationDescriptor>(name, skins);
}

ConstRCPtr<LStringTable>
LApplicationDescriptor::FindStringTable(const ConstRCPtr<LControlIdentifier>& identifier) const
{
    // A null identifier matches nothing.
    if (!identifier)
        return nullptr;
    for (std::uint32_t s = 0; s < mSkins.GetCount(); ++s)
    {
        const RCPtr<LAppSkin>& skin = *mSkins.GetAt(s);
        if (!skin || IsEditorSkin(*skin))
            continue;
        ConstRCPtr<LStringTable> candidate;
        // The root match is by object identity, not text; the top-level controls are searched only
        // when the root does not match.
        if (GetRootIdentifier(skin).Get() == identifier.Get())
        {
            candidate = skin->GetStringTable();
        }
        else
        {
            const LAppSkin::Controls& controls = skin->GetControls();
            for (std::uint32_t i = 0; i < controls.GetCount(); ++i)
            {
                const LControlDescriptor* control = controls.GetAt(i)->Get();
                if (const RCPtr<LControlDescriptor> found =
                        control ? control->FindByIdentifier(identifier) : RCPtr<LControlDescriptor>::Null)
                {
                    // The first control that finds the identifier decides for this skin even when
                    // its table is null; a null candidate then lets the next skin try.
                    candidate = found->GetStringTable();
                    break;
                }
            }
        }
        if (candidate)
            return candidate;
    }
    return nullptr;
}

std::uint32_t LApplicationDescriptor::CollectFromApplicationSkins(StringTableMap& tables, bool merge)
{
    // The editor skin is left out of this walk.
    return Collect(mSkins, tables, merge, false);
}

std::set<LApplicationDescriptor::String> LApplicationDescriptor::CollectStringIDs() const
{
    StringTableMap tables;
    // Without merge this const call changes no skin; the editor skin is included. The conflict
    // count is dropped, so a table that lost its identifier slot to an earlier one gives no ids.
    Collect(mSkins, tables, false, true);
    std::set<String> ids;
    Array<Pair<String, String>> entries;
    for (const auto& [identifier, table] : tables)
    {
        if (!table)
            continue;
        table->GetAllEntries(entries);
        for (std::uint32_t i = 0; i < entries.GetCount(); ++i)
            ids.insert(entries.GetAt(i)->first);
    }
    return ids;
}

NVRESULT LApplicationDescriptor::SetLanguage(std::uint32_t language, std::uint32_t fallback)
{
    // Worked case: language 0x0407 with locales [9, 7] is not listed, so chosen becomes 0x07,
    // which is listed. With locales [9] only, chosen 7 is not found, mLanguage becomes 9 and the
    // call answers E_FAIL.
    const std::uint32_t chosen = Contains(mLocales, language) ? language : language & 0xFF;
    // The fallback takes the same low-byte step but is passed on even when neither form is listed.
    const std::uint32_t fallbackUsed = Contains(mLocales, fallback) ? fallback : fallback & 0xFF;
    const bool found = Contains(mLocales, chosen);
    mLanguage = found ? chosen : kDefaultLanguage;

    // Every non-null skin, the editor skin included, is updated; only top-level controls are
    // called here.
    for (std::uint32_t s = 0; s < mSkins.GetCount(); ++s)
    {
        LAppSkin* skin = mSkins.GetAt(s)->Get();
        if (!skin)
            continue;
        const LAppSkin::Controls& controls = skin->GetControls();
        for (std::uint32_t i = 0; i < controls.GetCount(); ++i)
            if (LControlDescriptor* control = controls.GetAt(i)->Get())
                control->SetLanguages(mLanguage, fallbackUsed);
        if (const RCPtr<LStringTable>& table = skin->GetStringTable())
        {
            // The skin's own table gets both fields set directly.
            table->mLanguage = mLanguage;
            table->mSecondLanguage = fallbackUsed;
        }
    }
    // The language and all tables are updated even on E_FAIL, then to English.
    return found ? S_OK : E_FAIL;
}

RCPtr<LApplicationDescriptor> LApplicationDescriptor::Clone(const ConstRCPtr<LApplicationDescriptor>& source)
{
    if (!source)
        return RCPtr<LApplicationDescriptor>::Null;
    Skins skins;
    // Skins keep their order in the copy.
    for (std::uint32_t i = 0; i < source->mSkins.GetCount(); ++i)
        skins.Append(LAppSkin::Copy(*source->mSkins.GetAt(i)));
    RCPtr<LApplicationDescriptor> clone = Create(source->mName, skins);
    // Set after Create, whose constructor lists English only; this assignment replaces that list.
    clone->mLocales = source->mLocales;
    clone->mLanguage = source->mLanguage;
    clone->mDocumentVersion = source->mDocumentVersion;
    return clone;
}

bool LApplicationDescriptor::ContentEquals(const ConstRCPtr<LApplicationDescriptor>& other) const
{
    // Cheap checks first: name, locale count and skin count.
    if (!other || !(mName == other->mName) || mLocales.GetCount() != other->mLocales.GetCount() ||
        mSkins.GetCount() != other->mSkins.GetCount())
        return false;
    // Each locale of this descriptor must appear somewhere in the other's list; order does not
    // matter.
    for (std::uint32_t i = 0; i < mLocales.GetCount(); ++i)
        if (!Contains(other->mLocales, *mLocales.GetAt(i)))
            return false;
    for (std::uint32_t s = 0; s < mSkins.GetCount(); ++s)
    {
        const LAppSkin* mine = mSkins.GetAt(s)->Get();
        const LAppSkin* theirs = other->mSkins.GetAt(s)->Get();
        // A null skin equals only a null skin at the same position.
        if (!mine || !theirs)
        {
            if (mine || theirs)
                return false;
            continue;
        }
        if (!mine->GetName().Equals(theirs->GetName()))
            return false;
        const LFontDescriptor* font = mine->GetFont().Get();
        // A null font equals only a null font.
        if (font ? !font->Equals(theirs->GetFont()) : static_cast<bool>(theirs->GetFont()))
            return false;
        if (!LControlDescriptor::StringTablesEqual(mine->GetStringTable(), theirs->GetStringTable()))
            return false;
        const LAppSkin::Controls& controls = mine->GetControls();
        const LAppSkin::Controls& otherControls = theirs->GetControls();
        if (controls.GetCount() != otherControls.GetCount())
            return false;
        for (std::uint32_t i = 0; i < controls.GetCount(); ++i)
        {
            const RCPtr<LControlDescriptor>& control = *controls.GetAt(i);
            const RCPtr<LControlDescriptor>& otherControl = *otherControls.GetAt(i);
            // Controls compare pairwise by position, so the same controls in another order are
            // unequal.
            if (control ? !control->Equals(otherControl) : static_cast<bool>(otherControl))
                return false;
        }
    }
    return true;
}

ApplicationDescriptorGetter SetApplicationDescriptorGetter(ApplicationDescriptorGetter getter)
{
    // The previous getter is returned so a caller can put it back.
    const ApplicationDescriptorGetter previous = gDescriptorGetter;
    gDescriptorGetter = getter;
    return previous;
}

ConstRCPtr<LApplicationDescriptor> GetApplicationDescriptor()
{
    // With no getter installed the answer is an empty pointer.
    return gDescriptorGetter != nullptr ? gDescriptorGetter() : ConstRCPtr<LApplicationDescriptor>();
}
} // namespace NV

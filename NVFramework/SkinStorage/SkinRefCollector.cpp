/*
 * Fills the collector's maps in stages. AddControl files controls and their skins' looks, and
 * CollectAll then walks from looks to their parts and non-client lists, from those lists to their
 * docked parts, and from the collected parts to their colorizers. Each stage reads only maps
 * filled by earlier ones. Every insertion uses emplace, so the first element under a name stays.
 */
#include "SkinStorage/SkinRefCollector.h"

namespace NV
{
namespace
{
void InsertPart(SkinRefCollector::ItemMap<LVisualPartDescriptor>& parts,
                const ConstRCPtr<LVisualPartDescriptor>& part)
{
    // Empty part pointers are skipped, so every part in the map is non-null, which
    // CollectColorizers relies on.
    if (part)
        parts.emplace(RegistryNames::CurrentName(*part), part);
}
} // namespace

void SkinRefCollector::Clear()
{
    mColorizers.clear();
    mParts.clear();
    mNonClientLists.clear();
    mLooks.clear();
}

std::pair<SkinRefCollector::ControlMap::iterator, bool>
SkinRefCollector::InsertControlEntry(const ControlSkinKey& key, const ConstRCPtr<LControlDescriptor>& control)
{
    return mControls.emplace(key, control);
}

ControlSkinKey SkinRefCollector::MakeKey(const LSkinDescriptor& skin)
{
    return ControlSkinKey{skin.GetClassName(), skin.GetSkinName(), skin.GetSuffixes()};
}

bool SkinRefCollector::AddControl(const ConstRCPtr<LControlDescriptor>& control)
{
    const LSkinDescriptor* skin = control ? control->GetSkin().Get() : nullptr;
    if (!skin)
        return false;
    // A duplicate key returns before its looks are added, so each skin's looks are entered only
    // once.
    if (!InsertControlEntry(MakeKey(*skin), control).second)
        return false;
    if (skin->GetLookList())
        AddLooks(*skin->GetLookList());
    return true;
}

void SkinRefCollector::AddLooks(const LSkinDescriptor::LookList& looks)
{
    for (std::uint32_t i = 0; i < looks.GetCount(); ++i)
    {
        const RCPtr<LLookDescriptor>& look = *looks.GetAt(i);
        // A look without a base is skipped, because CollectLookParts dereferences every base
        // without a check.
        if (look && look->GetBase())
            mLooks.emplace(RegistryNames::CurrentName(*look->GetBase()), look);
    }
}

void SkinRefCollector::CollectLookParts()
{
    for (const auto& [name, look] : mLooks)
    {
        // Non-null: AddLooks files only looks that have a base.
        const LLookDescriptorBase& base = *look->GetBase();
        if (const ConstRCPtr<LDockedPart>& client = base.GetClientPart())
            InsertPart(mParts, client->GetPart());
        if (const ConstRCPtr<LNonClientList>& list = base.GetNonClientList())
            mNonClientLists.emplace(RegistryNames::CurrentName(*list), list);
        if (const ConstRCPtr<LLookTextDescriptor>& text = base.GetText())
            InsertPart(mParts, text->GetPart());
        // The look record names the part of the text the look draws, which an override may
        // change: without it the document would name a part it does not hold.
        if (const ConstRCPtr<LLookTextDescriptor> text = look->GetEffectiveText())
            InsertPart(mParts, text->GetPart());
    }
}

void SkinRefCollector::CollectVisualParts()
{
    for (const auto& [name, list] : mNonClientLists)
    {
        const LNonClientList::DockedParts& dockedParts = list->GetDockedParts();
        for (std::uint32_t i = 0; i < dockedParts.GetCount(); ++i)
        {
            const ConstRCPtr<LDockedPart>& docked = *dockedParts.GetAt(i);
            if (docked)
                InsertPart(mParts, docked->GetPart());
        }
    }
}

void SkinRefCollector::CollectColorizers()
{
    for (const auto& [name, part] : mParts)
        if (const ConstRCPtr<LColorizer>& colorizer = part->GetColorizer())
            mColorizers.emplace(colorizer->GetName(), colorizer);
}

void SkinRefCollector::CollectAll()
{
    CollectLookParts();
    CollectVisualParts();
    CollectColorizers();
}
} // namespace NV

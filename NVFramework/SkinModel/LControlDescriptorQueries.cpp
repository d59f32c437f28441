// The searches, lists, string-table walks and bulk edits of LControlDescriptor: everything that
// looks at more than one descriptor (the forest of an application, or the registries).
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LControlDescriptor.h"

#include <algorithm>

namespace NV
{
namespace
{
using String = StringT<wchar_t, char>;

// Inserts the text at its place in the code-unit order unless it is there already.
void InsertSortedOnce(LControlDescriptor::StringArray& names, const String& text)
{
    // Binary search for the first element not before the text. For {"A","C"} and "B": middle 1
    // ("C" is not before "B") sets high to 1, then middle 0 ("A" is before it) sets low to 1, so
    // "B" goes in at 1.
    std::uint32_t low = 0;
    std::uint32_t high = names.GetCount();
    while (low < high)
    {
        const std::uint32_t middle = low + (high - low) / 2;
        if (*names.GetAt(middle) < text)
            low = middle + 1;
        else
            high = middle;
    }
    // Only the found position can hold an equal text, so one comparison keeps each text once.
    if (low < names.GetCount() && *names.GetAt(low) == text)
        return;
    names.InsertAt(low, text);
}

// Matches by object identity, not by Equals, and walks the whole exclusion list for each
// descriptor that is tested.
bool IsExcludedFrom(const LControlDescriptor::Descriptors& exclusions, const LControlDescriptor* descriptor)
{
    for (std::uint32_t i = 0; i < exclusions.GetCount(); ++i)
        if (exclusions.GetAt(i)->Get() == descriptor)
            return true;
    return false;
}

// The children of the descriptor's control skin; null without one.
const LSkinDescriptor::Children* ChildrenOf(const LControlDescriptor& descriptor)
{
    const LSkinDescriptor* skin = descriptor.GetSkin().Get();
    return skin ? skin->GetChildren().Get() : nullptr;
}

// A child control: its container is a control skin, not an application skin.
bool IsContained(const LControlDescriptor& descriptor)
{
    return descriptor.GetIdentifier() && !descriptor.IsTopLevel();
}
} // namespace

RCPtr<LControlDescriptor>
LControlDescriptor::FindByIdentifier(const ConstRCPtr<LControlIdentifier>& identifier) const
{
    if (!identifier)
        return RCPtr<LControlDescriptor>::Null;
    // The comparison is by pointer because identifiers are interned. The const_cast lets this
    // const search return a holder that can change the match.
    if (mIdentifier.Get() == identifier.Get())
        return RCPtr<LControlDescriptor>(const_cast<LControlDescriptor*>(this));
    // Null children and descriptors without a control skin are skipped, and the search descends
    // into each child before it moves to the next one.
    if (const LSkinDescriptor::Children* children = ChildrenOf(*this))
        for (std::uint32_t i = 0; i < children->GetCount(); ++i)
            if (const LControlDescriptor* child = children->GetAt(i)->Get())
                if (RCPtr<LControlDescriptor> found = child->FindByIdentifier(identifier))
                    return found;
    return RCPtr<LControlDescriptor>::Null;
}

RCPtr<LControlDescriptor>
LControlDescriptor::FindDescriptorByClassAndSkin(const RCPtr<LControlDescriptor>& descriptor,
                                                 const String& className, const String& skinName)
{
    // A descriptor without control skin has neither a skin name to match nor children.
    if (!descriptor || !descriptor->mSkin)
        return RCPtr<LControlDescriptor>::Null;
    // Class and skin name must both match exactly. A descriptor that matches only the class is not
    // returned, but its children are still searched.
    if (descriptor->mClassName == className && descriptor->mSkin->GetSkinName() == skinName)
        return descriptor;
    const LSkinDescriptor::Children& children = *descriptor->mSkin->GetChildren();
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        if (RCPtr<LControlDescriptor> found =
                FindDescriptorByClassAndSkin(*children.GetAt(i), className, skinName))
            return found;
    return RCPtr<LControlDescriptor>::Null;
}

RCPtr<LControlDescriptor> LControlDescriptor::FindContainerInstance() const
{
    // Top-level controls, and descriptors without an identifier, have no container instance to
    // find.
    if (!IsContained(*this))
        return RCPtr<LControlDescriptor>::Null;
    const ConstRCPtr<LApplicationDescriptor> application = GetApplicationDescriptor();
    if (!application)
        return RCPtr<LControlDescriptor>::Null;
    const LApplicationDescriptor::Skins& skins = application->GetSkins();
    // A skin slot that holds no object is skipped. Because FindDescriptorByClassAndSkin descends,
    // the container can sit at any depth under a top-level control, and the earliest skin wins.
    for (std::uint32_t s = 0; s < skins.GetCount(); ++s)
    {
        const LAppSkin* appSkin = skins.GetAt(s)->Get();
        if (!appSkin)
            continue;
        const LAppSkin::Controls& controls = appSkin->GetControls();
        for (std::uint32_t i = 0; i < controls.GetCount(); ++i)
            if (RCPtr<LControlDescriptor> found =
                    FindDescriptorByClassAndSkin(*controls.GetAt(i), GetOwnerClassName(), GetOwnerSkinName()))
                return found;
    }
    return RCPtr<LControlDescriptor>::Null;
}

RCPtr<LControlDescriptor>
LControlDescriptor::FindCurrentInstance(const ConstRCPtr<LControlDescriptor>& descriptor)
{
    if (!descriptor || !descriptor->mIdentifier)
        return RCPtr<LControlDescriptor>::Null;
    // A child is looked up by name in its container instance's control skin. Any other descriptor
    // with an identifier is treated as top-level and looked up in its owning application skin.
    if (IsContained(*descriptor))
    {
        const RCPtr<LControlDescriptor> container = descriptor->FindContainerInstance();
        if (!container || !container->mSkin)
            return RCPtr<LControlDescriptor>::Null;
        // A negative index means the container has no child of that name.
        const std::int32_t index = container->mSkin->FindChildIndex(descriptor->GetName());
        return index < 0 ? RCPtr<LControlDescriptor>::Null
                         : *container->mSkin->GetChildren()->GetAt(static_cast<std::uint32_t>(index));
    }
    const RCPtr<LAppSkin> owner = descriptor->FindOwningAppSkin();
    if (!owner)
        return RCPtr<LControlDescriptor>::Null;
    const std::int32_t index = owner->FindControlIndex(descriptor->GetName());
    return index < 0 ? RCPtr<LControlDescriptor>::Null
                     : *owner->GetControls().GetAt(static_cast<std::uint32_t>(index));
}

NVRESULT LControlDescriptor::ResolveSkinPath(const StringArray& path, Descriptors& descriptors)
{
    // The output is cleared first, so it only ever holds this call's results, including the
    // partial prefix left when the call fails.
    descriptors.SetCount(0);
    if (path.GetCount() < 2)
        return E_INVALIDARG;
    const ConstRCPtr<LApplicationDescriptor> application = GetApplicationDescriptor();
    if (!application)
        return E_FAIL;

    const LAppSkin* appSkin = nullptr;
    const LApplicationDescriptor::Skins& skins = application->GetSkins();
    // Counts down with "i-- > 0" so the unsigned index never wraps, and stops at the first match.
    // For 3 skins it tries 2, 1 and then 0, so a later skin hides an earlier one of the same name.
    for (std::uint32_t i = skins.GetCount(); i-- > 0 && !appSkin;)
    {
        const LAppSkin* candidate = skins.GetAt(i)->Get();
        if (candidate && candidate->GetName().ToString() == *path.GetAt(0))
            appSkin = candidate;
    }
    if (!appSkin)
        return E_FAIL;
    // The second element names a top-level control of that skin.
    const std::int32_t top = appSkin->FindControlIndex(*path.GetAt(1));
    if (top < 0)
        return E_FAIL;
    RCPtr<LControlDescriptor> current = *appSkin->GetControls().GetAt(static_cast<std::uint32_t>(top));
    descriptors.Append(current);

    // Each further element names a child of the previous descriptor's control skin. For
    // {"Skin1","main","panel","ok"} with no "ok", the output holds main and panel and the call
    // answers E_FAIL.
    for (std::uint32_t step = 2; step < path.GetCount(); ++step)
    {
        const LSkinDescriptor* skin = current->mSkin.Get();
        const std::int32_t index = skin ? skin->FindChildIndex(*path.GetAt(step)) : -1;
        if (index < 0)
            return E_FAIL;
        current = *skin->GetChildren()->GetAt(static_cast<std::uint32_t>(index));
        descriptors.Append(current);
    }
    return S_OK;
}

std::uint32_t LControlDescriptor::GetClassNames(StringArray& names)
{
    names.SetCount(0);
    const std::uint32_t count = GetRegisteredCount();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const RCPtr<LControlDescriptor> descriptor = GetRegisteredAt(i);
        // Registry slots without an object, and descriptors with an empty class name, add nothing.
        if (descriptor && !descriptor->mClassName.IsEmpty())
            InsertSortedOnce(names, descriptor->mClassName);
    }
    return names.GetCount();
}

std::uint32_t LControlDescriptor::GetSkinNames(const String& className, StringArray& names)
{
    names.SetCount(0);
    // Reads the skin registry, not the descriptor registry, so a registered skin counts even if no
    // descriptor holds it.
    const std::uint32_t count = LSkinDescriptor::GetRegisteredCount();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const RCPtr<LSkinDescriptor> skin = LSkinDescriptor::GetRegisteredAt(i);
        // Unlike GetClassNames, the empty skin name is not filtered out.
        if (skin && skin->GetClassName() == className)
            InsertSortedOnce(names, skin->GetSkinName());
    }
    return names.GetCount();
}

void LControlDescriptor::AssignChildStringTables(const OwnedStringTables& tables,
                                                 const RCPtr<LControlDescriptor>& descriptor,
                                                 std::uint32_t language)
{
    if (!descriptor)
        return;
    const LSkinDescriptor::Children* children = ChildrenOf(*descriptor);
    if (!children)
        return;
    // The key's first part is the parent's class name only when the parent has an identifier;
    // otherwise it is the empty text.
    const String owner = descriptor->mIdentifier ? descriptor->mClassName : String();
    for (std::uint32_t i = 0; i < children->GetCount(); ++i)
    {
        const RCPtr<LControlDescriptor>& child = *children->GetAt(i);
        if (!child)
            continue;
        const auto entry = tables.find({owner, child->GetName()});
        if (entry != tables.end() && entry->second)
        {
            // A copy is made, so the map's table and every other child taking it stay unchanged.
            // The fallback is English whatever the source table held.
            RCPtr<LStringTable> copy = MakeRC<LStringTable>(*entry->second);
            copy->mLanguage = language;
            copy->mSecondLanguage = LStringTable::kEnglish;
            child->mStringTable = copy;
        }
        // Recursion happens whether or not the child got a table, and the child then acts as the
        // owner of its own children.
        AssignChildStringTables(tables, child, language);
    }
}

NVRESULT LControlDescriptor::SetLanguages(std::uint32_t language, std::uint32_t fallback)
{
    // Children are set before this descriptor's own table. Tables shared with clones are changed
    // in place, so every sharer sees the new languages.
    if (const LSkinDescriptor::Children* children = ChildrenOf(*this))
        for (std::uint32_t i = 0; i < children->GetCount(); ++i)
            if (LControlDescriptor* child = children->GetAt(i)->Get())
                child->SetLanguages(language, fallback);
    if (mStringTable)
    {
        mStringTable->mLanguage = language;
        mStringTable->mSecondLanguage = fallback;
    }
    return S_OK;
}

std::uint32_t LControlDescriptor::RenameClassInAllInstances(const String& oldClassName,
                                                            const String& newClassName,
                                                            const Descriptors& exclusions)
{
    // Counts descriptors of the old class even when no rename happens; contained controls that are
    // moved are not counted.
    std::uint32_t count = 0;
    const std::uint32_t registered = GetRegisteredCount();
    for (std::uint32_t i = 0; i < registered; ++i)
    {
        // The registry count is read once before the loop, and descriptors are visited in registry
        // order.
        const RCPtr<LControlDescriptor> descriptor = GetRegisteredAt(i);
        if (!descriptor || IsExcludedFrom(exclusions, descriptor.Get()))
            continue;
        if (descriptor->mClassName == oldClassName)
        {
            // An empty or unchanged new name skips SetClassName but still counts, so the result
            // tells how many carry the old class.
            if (!newClassName.IsEmpty() && !(newClassName == descriptor->mClassName))
                descriptor->SetClassName(newClassName);
            ++count;
            continue;
        }
        // An empty new name renames nothing, so the contained controls stay where they are
        // rather than becoming top-level controls of an application skin of that skin name.
        if (!newClassName.IsEmpty() && IsContained(*descriptor) &&
            descriptor->GetOwnerClassName() == oldClassName)
            descriptor->SetIdentifier(LControlIdentifier::FindOrCreate(
                newClassName, descriptor->GetOwnerSkinName(), descriptor->GetName()));
    }
    return count;
}

std::uint32_t LControlDescriptor::BranchToNewSkin(const ConstRCPtr<LSkinIdentifier>& oldSkin,
                                                  const String& newSkinName, const Descriptors& exclusions)
{
    if (!oldSkin)
        return 0;
    // The new skin identifier is in the old one's owner class, so skins that already use that name
    // are joined rather than duplicated.
    const ConstRCPtr<LSkinIdentifier> newSkin =
        LSkinIdentifier::FindOrCreate(oldSkin->GetOwnerName(), newSkinName);
    std::uint32_t count = 0;
    const std::uint32_t registered = GetRegisteredCount();
    for (std::uint32_t i = 0; i < registered; ++i)
    {
        const RCPtr<LControlDescriptor> descriptor = GetRegisteredAt(i);
        if (!descriptor || IsExcludedFrom(exclusions, descriptor.Get()))
            continue;
        LSkinDescriptor* skin = descriptor->mSkin.Get();
        // Control skins are matched by identifier object, not by text.
        if (skin && skin->GetSkinIdentifier().Get() == oldSkin.Get())
        {
            // Renaming to the same name yields the same identifier object, so the skin is counted
            // but left as it is.
            if (newSkin && newSkin.Get() != oldSkin.Get())
                skin->SetSkinIdentifier(newSkin);
            ++count;
        }
        // Independent of the skin test above, so one descriptor can both have its skin renamed and
        // be moved. FindOrCreate answers empty for an empty name, and such a descriptor keeps its
        // identifier.
        if (descriptor->mIdentifier && descriptor->mIdentifier->GetContext().Get() == oldSkin.Get())
            if (const ConstRCPtr<LControlIdentifier> moved = LControlIdentifier::FindOrCreate(
                    oldSkin->GetOwnerName(), newSkinName, descriptor->GetName()))
                descriptor->SetIdentifier(moved);
    }
    return count;
}
} // namespace NV

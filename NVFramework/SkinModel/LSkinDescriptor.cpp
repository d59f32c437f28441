#include "SkinModel/LSkinDescriptor.h"

#include "SkinModel/LControlDescriptor.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace NV
{
namespace
{
using SkinRegistry = CreationRegistry<LSkinDescriptor>;
using String = StringT<wchar_t, char>;

// The child arrays let go by skins destroyed while an outer skin of this thread frees its tree;
// that skin releases them one after the other.
thread_local std::vector<RCPtr<LSkinDescriptor::Children>>* tPendingChildren = nullptr;
} // namespace

LSkinDescriptor::LSkinDescriptor(const String& skinName, const String& className,
                                 const ConstRCPtr<LControlIdentifier>& controlIdentifier)
    : mSkinIdentifier(LSkinIdentifier::FindOrCreate(className, skinName)),
      mControlIdentifier(controlIdentifier), mChildren(Children::Create())
{
    SkinRegistry::AppendFromConstructor(this);
}

LSkinDescriptor::~LSkinDescriptor()
{
    // Releasing the children destroys their skins, which release their children, and so on: done
    // by nesting, freeing a tree would go some calls deeper for every level of it. The outermost
    // skin being destroyed frees the arrays of the skins below it in a loop instead.
    if (!mChildren)
        return;
    if (tPendingChildren)
    {
        try
        {
            tPendingChildren->push_back(std::move(mChildren));
        }
        catch (...)
        {
            // Out of memory: this array is let go here, one level deeper.
        }
        return;
    }
    std::vector<RCPtr<Children>> pending;
    tPendingChildren = &pending;
    RCPtr<Children> next = std::move(mChildren);
    for (;;)
    {
        next = nullptr;
        if (pending.empty())
            break;
        next = std::move(pending.back());
        pending.pop_back();
    }
    tPendingChildren = nullptr;
}

RCPtr<LSkinDescriptor> LSkinDescriptor::Create(const String& skinName, const String& className,
                                               const String& containerClassName,
                                               const String& containerSkinName, const String& controlName)
{
    ConstRCPtr<LControlIdentifier> identifier;
    if (!containerSkinName.IsEmpty())
        identifier = LControlIdentifier::FindOrCreate(containerClassName, containerSkinName, controlName);
    return MakeRC<LSkinDescriptor>(skinName, className, identifier);
}

RCPtr<LSkinDescriptor> LSkinDescriptor::Clone(const String& newSkinName, bool baseOnly) const
{
    RCPtr<LSkinDescriptor> clone = MakeRC<LSkinDescriptor>(
        newSkinName.IsEmpty() ? GetSkinName() : newSkinName, GetClassName(), mControlIdentifier);
    if (mLookList)
    {
        RCPtr<LookList> looks = LookList::Create(0, mLookList->GetCount());
        for (std::uint32_t i = 0; i < mLookList->GetCount(); ++i)
        {
            const RCPtr<LLookDescriptor>& look = *mLookList->GetAt(i);
            looks->Append(look ? look->Clone(baseOnly) : RCPtr<LLookDescriptor>());
        }
        clone->mLookList = looks;
    }
    clone->mChildren = mChildren;
    clone->mSuffixes = mSuffixes;
    // A skin kept in a file of its own stays there through the copies the editor and the
    // propagation of edits make of it.
    clone->mIsExternal = mIsExternal;
    return clone;
}

NVRESULT LSkinDescriptor::CopyLookOverridesFrom(const ConstRCPtr<LookList>& lookList)
{
    if (!lookList)
        return E_INVALIDARG;
    if (!mLookList)
        return S_OK;
    // Every entry: a skin switched to by the editor must not keep stale overrides anywhere.
    for (std::uint32_t i = 0; i < mLookList->GetCount(); ++i)
    {
        LLookDescriptor* look = mLookList->GetAt(i)->Get();
        if (!look)
            continue;
        const LLookDescriptor* source = i < lookList->GetCount() ? lookList->GetAt(i)->Get() : nullptr;
        if (source)
            look->SetOverrides(source->GetClientPartOverride(), source->GetNonClientListOverride(),
                               source->GetTextOverride());
        else
            look->SetOverrides(nullptr, nullptr, nullptr);
    }
    return S_OK;
}

std::int32_t LSkinDescriptor::FindChildIndex(const String& name) const
{
    for (std::uint32_t i = mChildren->GetCount(); i-- > 0;)
    {
        const LControlDescriptor* child = mChildren->GetAt(i)->Get();
        if (child && child->GetName() == name)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

NVRESULT LSkinDescriptor::GetMaxChildOrders(std::int32_t& layoutOrder, std::int32_t& tabStop,
                                            std::int32_t& zOrder) const
{
    bool found = false;
    layoutOrder = 0;
    tabStop = 0;
    zOrder = 0;
    for (std::uint32_t i = 0; i < mChildren->GetCount(); ++i)
    {
        const LControlDescriptor* child = mChildren->GetAt(i)->Get();
        if (!child || !child->GetLayout())
            continue;
        const LLayoutDescriptor& layout = *child->GetLayout();
        layoutOrder = found ? std::max(layoutOrder, layout.lOrder) : layout.lOrder;
        tabStop = found ? std::max(tabStop, layout.tabStop) : layout.tabStop;
        zOrder = found ? std::max(zOrder, layout.zOrder) : layout.zOrder;
        found = true;
    }
    tabStop = std::max(tabStop, 0);
    return S_OK;
}

NVRESULT LSkinDescriptor::SetChildren(const RCPtrArray<LControlDescriptor>& children)
{
    // Taken first: the given array may be this very one.
    std::vector<RCPtr<LControlDescriptor>> taken;
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        taken.push_back(*children.GetAt(i));
    mChildren->SetCount(0);
    for (const RCPtr<LControlDescriptor>& child : taken)
        mChildren->Append(child);
    return S_OK;
}

NVRESULT LSkinDescriptor::SetControlIdentifier(const ConstRCPtr<LControlIdentifier>& identifier)
{
    if (!identifier)
        return E_INVALIDARG;
    mControlIdentifier = identifier;
    return S_OK;
}

RCPtr<LSkinDescriptor> LSkinDescriptor::FindBySkinIdentifier(const ConstRCPtr<LSkinIdentifier>& identifier)
{
    for (std::uint32_t i = 0; i < SkinRegistry::GetCount(); ++i)
    {
        RCPtr<LSkinDescriptor> skin = SkinRegistry::GetAt(i);
        if (skin && identifier && skin->mSkinIdentifier == identifier)
            return skin;
    }
    return RCPtr<LSkinDescriptor>::Null;
}

RCPtr<LSkinDescriptor> LSkinDescriptor::CopySkinDescriptor(const String& ownerName, const String& skinName)
{
    const RCPtr<LSkinIdentifier> identifier = LSkinIdentifier::FindOrCreate(ownerName, skinName);
    const RCPtr<LSkinDescriptor> skin = FindBySkinIdentifier(ConstRCPtr<LSkinIdentifier>(identifier));
    return skin ? skin->Clone(String(), false) : RCPtr<LSkinDescriptor>();
}

NVRESULT LSkinDescriptor::ReleaseSelfReferences()
{
    return SkinRegistry::Unregister(*this);
}

std::uint32_t LSkinDescriptor::GetRegisteredCount()
{
    return SkinRegistry::GetCount();
}

RCPtr<LSkinDescriptor> LSkinDescriptor::GetRegisteredAt(std::uint32_t index)
{
    return SkinRegistry::GetAt(index);
}
} // namespace NV

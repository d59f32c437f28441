/*
 * Implements the handle's factories and its override lookup. Create refuses an empty base, and
 * refuses while GetPendingLook reports a look being built. Clone and SetOverrides pass override
 * pointers around without copying their objects. The three effective getters each try the override
 * before the base. The two sentinel overrides become empty results, so callers never see a
 * sentinel.
 */
#include "SkinModel/LLookDescriptor.h"

#include "SkinModel/PendingLook.h"

namespace NV
{
LLookDescriptor::LLookDescriptor(const ConstRCPtr<LLookDescriptorBase>& base) : mBase(base) {}

RCPtr<LLookDescriptor> LLookDescriptor::Create(const ConstRCPtr<LLookDescriptorBase>& base)
{
    // Callers must check for the Null result. Clone inherits both refusals because it goes through
    // Create.
    if (!base || GetPendingLook())
        return RCPtr<LLookDescriptor>::Null;
    return MakeRC<LLookDescriptor>(base);
}

RCPtr<LLookDescriptor> LLookDescriptor::Clone(bool baseOnly) const
{
    RCPtr<LLookDescriptor> clone = Create(mBase);
    // The clone gets the same override objects, so it shares them with this handle rather than
    // owning copies.
    if (clone && !baseOnly)
        clone->SetOverrides(mClientPartOverride, mNonClientListOverride, mTextOverride);
    return clone;
}

void LLookDescriptor::SetOverrides(const ConstRCPtr<LDockedPart>& clientPart,
                                   const ConstRCPtr<LNonClientList>& nonClientList,
                                   const ConstRCPtr<LLookTextDescriptor>& text)
{
    mClientPartOverride = clientPart;
    mNonClientListOverride = nonClientList;
    mTextOverride = text;
}

LLookDescriptor::String LLookDescriptor::ToString() const
{
    return mBase ? mBase->ToString() : String();
}

NVRESULT LLookDescriptor::ReleaseSelfReferences()
{
    // Compares the two counts. A handle that still holds a reference on itself, or that has other
    // holders, answers E_FAIL.
    return GetSelfRefCount() == 0 && GetRefCount() == 1 ? S_OK : E_FAIL;
}

void LLookDescriptor::GetBaseComponents(ConstRCPtr<LDockedPart>& clientPart,
                                        ConstRCPtr<LNonClientList>& nonClientList,
                                        ConstRCPtr<LLookTextDescriptor>& text) const
{
    // Each output is set on its own; without a base all three become empty pointers.
    clientPart = mBase ? mBase->GetClientPart() : ConstRCPtr<LDockedPart>();
    nonClientList = mBase ? mBase->GetNonClientList() : ConstRCPtr<LNonClientList>();
    text = mBase ? mBase->GetText() : ConstRCPtr<LLookTextDescriptor>();
}

ConstRCPtr<LDockedPart> LLookDescriptor::GetEffectiveClientPart() const
{
    // The client part has no sentinel, so an empty override always falls back to the base's part.
    if (mClientPartOverride)
        return mClientPartOverride;
    return mBase ? mBase->GetClientPart() : ConstRCPtr<LDockedPart>();
}

ConstRCPtr<LNonClientList> LLookDescriptor::GetEffectiveNonClientList() const
{
    if (mNonClientListOverride)
    {
        // An override matching the sentinel answers an empty list, and because the override is
        // set, the base's list is hidden too.
        if (mNonClientListOverride == LNonClientList::EmptyNonClientList())
            return nullptr;
        return mNonClientListOverride;
    }
    return mBase ? mBase->GetNonClientList() : ConstRCPtr<LNonClientList>();
}

ConstRCPtr<LLookTextDescriptor> LLookDescriptor::GetEffectiveText() const
{
    if (mTextOverride)
    {
        // The same rule as for the list: the sentinel hides the base's text and answers none.
        if (mTextOverride == LLookTextDescriptor::NoTextDescriptor())
            return nullptr;
        return mTextOverride;
    }
    return mBase ? mBase->GetText() : ConstRCPtr<LLookTextDescriptor>();
}
} // namespace NV

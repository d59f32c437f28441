#pragma once
// LLookDescriptor: a light, per-use handle on a shared look (LLookDescriptorBase) with three
// optional overrides of the base's elements: the client docked part, the non-client list and
// the text descriptor. Control look lists hold handles, and LLook draws from one; a non-empty
// override replaces the base's element of its kind when the look is resolved, while the base
// itself is shared and never changed through a handle. Two overrides have a meaning of their
// own: LNonClientList::EmptyNonClientList means "no non-client list" and
// LLookTextDescriptor::NoTextDescriptor "no text".
//
// Handles are in no registry; they are owned by whatever holds them. A handle also carries a
// tag (LTaggableObject) for the skin editor.
#include "ObjectBase/LHolder.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "Utilities/Storage/StringT.h"

namespace NV
{
class LLookDescriptor : public LTaggableObject
{
public:
    using String = StringT<wchar_t, char>;

    explicit LLookDescriptor(const ConstRCPtr<LLookDescriptorBase>& base);

    // A new handle on the base with no overrides and no tag. The empty handle for an empty base,
    // and while the descriptor storage is building a look (PendingLook.h).
    static RCPtr<LLookDescriptor> Create(const ConstRCPtr<LLookDescriptorBase>& base);
    // A new handle (through Create) on the same base, sharing this handle's override objects
    // unless baseOnly is set.
    RCPtr<LLookDescriptor> Clone(bool baseOnly) const;
    // Stores the three overrides; an empty one clears its kind.
    void SetOverrides(const ConstRCPtr<LDockedPart>& clientPart,
                      const ConstRCPtr<LNonClientList>& nonClientList,
                      const ConstRCPtr<LLookTextDescriptor>& text);

    // The base's content text (not its name).
    String ToString() const override;
    // S_OK when the handle holds no reference on itself and only the releasing reference is
    // left, else E_FAIL.
    NVRESULT ReleaseSelfReferences() override;

    const ConstRCPtr<LLookDescriptorBase>& GetBase() const { return mBase; }
    const ConstRCPtr<LDockedPart>& GetClientPartOverride() const { return mClientPartOverride; }
    const ConstRCPtr<LNonClientList>& GetNonClientListOverride() const { return mNonClientListOverride; }
    const ConstRCPtr<LLookTextDescriptor>& GetTextOverride() const { return mTextOverride; }

    // The elements a look draws: the override when set, else the base's. The non-client list and
    // the text are empty where the look has none, also when an override says so.
    ConstRCPtr<LDockedPart> GetEffectiveClientPart() const;
    ConstRCPtr<LNonClientList> GetEffectiveNonClientList() const;
    ConstRCPtr<LLookTextDescriptor> GetEffectiveText() const;
    // The base look's own client part, non-client list and text descriptor, overrides left
    // aside; each empty where the base has none, all three without a base.
    void GetBaseComponents(ConstRCPtr<LDockedPart>& clientPart, ConstRCPtr<LNonClientList>& nonClientList,
                           ConstRCPtr<LLookTextDescriptor>& text) const;

private:
    ConstRCPtr<LLookDescriptorBase> mBase;
    ConstRCPtr<LDockedPart> mClientPartOverride;
    ConstRCPtr<LNonClientList> mNonClientListOverride;
    ConstRCPtr<LLookTextDescriptor> mTextOverride;
};
} // namespace NV

#pragma once
// LSkinDescriptor: the skin of a control class: which class and skin name it is (its skin
// identifier), the looks the control draws with (one look handle per look index; an entry may
// be empty), the control's child descriptors, whether the descriptor storage keeps it in a file
// of its own, and the suffixes of the skin variant it was chosen for (empty for the plain skin).
// A control descriptor holds one as its control skin, normally a private copy of a shared skin:
// the copy has handles of its own (so per-control look overrides stay private) and shares the
// child array, so a change of the children made through one copy is seen by every copy.
//
// Every live skin descriptor is in a registry in creation order (ObjectRegistries.h), where the
// skin editor finds the skin of a class and skin name by identifier identity.
//
// A tree of descriptors is freed in a loop, not by nested calls, so freeing one of any depth
// needs no more stack than freeing a flat one.
#include "SkinModel/LControlIdentifier.h"
#include "SkinModel/LLookDescriptor.h"
#include "SkinModel/LSkinIdentifier.h"
#include "SkinModel/ObjectRegistries.h"
#include "Utilities/Storage/LRCPtrArray.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LControlDescriptor;

class LSkinDescriptor : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;
    using LookList = LRCPtrArray<LLookDescriptor>;
    using Children = LRCPtrArray<LControlDescriptor>;

    // Skin identifier (class name, skin name), the control identifier as given (may be empty), no
    // look list, a new empty child array; registers.
    LSkinDescriptor(const String& skinName, const String& className,
                    const ConstRCPtr<LControlIdentifier>& controlIdentifier);
    ~LSkinDescriptor() override;

    // A new skin whose control identifier is that of the control name in the container when the
    // container skin name is not empty (empty for an empty control name), else none.
    static RCPtr<LSkinDescriptor> Create(const String& skinName, const String& className,
                                         const String& containerClassName, const String& containerSkinName,
                                         const String& controlName);
    // A new skin of the same class under the skin name (this one's when empty), with the same
    // control identifier, suffixes and external flag; its look list is new, with a Clone (baseOnly) of each
    // handle, and its child array is this skin's array object. A skin without look list gives a
    // clone without.
    RCPtr<LSkinDescriptor> Clone(const String& newSkinName, bool baseOnly) const;
    // Every handle of this skin's look list takes the overrides of the other list's handle at
    // its index, or none where the other list has no handle there. E_INVALIDARG for an empty
    // list; else 0.
    NVRESULT CopyLookOverridesFrom(const ConstRCPtr<LookList>& lookList);
    // The index of the last child of exactly that name (a child without identifier has the
    // empty name); -1 when none.
    std::int32_t FindChildIndex(const String& name) const;
    // The greatest layout order, tab stop and z order of the children's layouts (children without
    // layout are skipped); 0 for each without children, and 0 for a greatest tab stop below 0.
    NVRESULT GetMaxChildOrders(std::int32_t& layoutOrder, std::int32_t& tabStop, std::int32_t& zOrder) const;
    // Replaces the content of the child array, which stays the same object. S_OK.
    NVRESULT SetChildren(const RCPtrArray<LControlDescriptor>& children);
    // E_INVALIDARG for an empty identifier; else stores it and answers 0.
    NVRESULT SetControlIdentifier(const ConstRCPtr<LControlIdentifier>& identifier);
    // The first registered skin holding exactly that identifier object; empty when none.
    static RCPtr<LSkinDescriptor> FindBySkinIdentifier(const ConstRCPtr<LSkinIdentifier>& identifier);
    // A copy to edit of the skin of the owner (a class name) and skin name: the first registered
    // skin holding the pair's one identifier, cloned under the same name with its overrides; empty
    // when no skin holds it.
    static RCPtr<LSkinDescriptor> CopySkinDescriptor(const String& ownerName, const String& skinName);

    const ConstRCPtr<LSkinIdentifier>& GetSkinIdentifier() const { return mSkinIdentifier; }
    void SetSkinIdentifier(const ConstRCPtr<LSkinIdentifier>& identifier) { mSkinIdentifier = identifier; }
    const String& GetClassName() const { return mSkinIdentifier->GetOwnerName(); }
    const String& GetSkinName() const { return mSkinIdentifier->GetSkinName(); }
    const ConstRCPtr<LControlIdentifier>& GetControlIdentifier() const { return mControlIdentifier; }
    const RCPtr<LookList>& GetLookList() const { return mLookList; }
    void SetLookList(const RCPtr<LookList>& lookList) { mLookList = lookList; }
    // The child array, shared with the skin's copies.
    const RCPtr<Children>& GetChildren() const { return mChildren; }
    // Makes this skin use another array object (its copies keep the old one).
    void SetChildArray(const RCPtr<Children>& children) { mChildren = children; }
    bool IsExternal() const { return mIsExternal; }
    void SetExternal(bool external) { mIsExternal = external; }
    const StringArrayT<wchar_t, char>& GetSuffixes() const { return mSuffixes; }
    void SetSuffixes(const StringArrayT<wchar_t, char>& suffixes) { mSuffixes = suffixes; }

    // Leaves the registry when the last holder outside it lets go.
    NVRESULT ReleaseSelfReferences() override;

    static std::uint32_t GetRegisteredCount();
    static RCPtr<LSkinDescriptor> GetRegisteredAt(std::uint32_t index);

private:
    friend class RegistryStore<LSkinDescriptor>;
    friend class CreationRegistry<LSkinDescriptor>;

    ConstRCPtr<LSkinIdentifier> mSkinIdentifier;
    ConstRCPtr<LControlIdentifier> mControlIdentifier;
    RCPtr<LookList> mLookList;
    RCPtr<Children> mChildren;
    bool mIsExternal = false;
    StringArrayT<wchar_t, char> mSuffixes;
};
} // namespace NV

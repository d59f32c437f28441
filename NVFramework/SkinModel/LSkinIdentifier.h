#pragma once
// LSkinIdentifier: names one skin of one owner, the skin "Skin1" of the application itself or the
// skin "Skin1" of the control class "FirmwareUpdater.MainControl". Every skin descriptor holds
// one. Identifiers are interned by their text form ("owner:skin", or "-App-:skin" for the
// application's own skins), so skin descriptors are compared and found by identifier identity;
// the owner "-App-" and the empty owner therefore give one identifier, which keeps the owner
// text of whoever asked first.
//
// The registry (ObjectRegistries.h) keeps identifiers sorted by text in code-unit order and lets
// an identifier go when its last outside holder does. Identifiers never change.
#include "SkinModel/ObjectRegistries.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LSkinIdentifier : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;

    // The owner text that stands for the application's own skins.
    static constexpr const wchar_t* kApplicationOwner = L"-App-";

    LSkinIdentifier(const String& ownerName, const String& skinName);

    // The one identifier of the pair's text form.
    static RCPtr<LSkinIdentifier> FindOrCreate(const String& ownerName, const String& skinName);

    // "owner:skin", or "-App-:skin" for an empty owner; neither trimmed nor escaped.
    String ToString() const override { return mText; }
    const String& GetText() const { return mText; }
    // The text forms equal (exact); false for the empty pointer.
    bool Equals(const ConstRCPtr<LSkinIdentifier>& other) const;
    // a's text does not sort after b's (code-unit order).
    static bool IsNotAfter(const ConstRCPtr<LSkinIdentifier>& a, const ConstRCPtr<LSkinIdentifier>& b);

    const String& GetOwnerName() const { return mOwnerName; }
    const String& GetSkinName() const { return mSkinName; }

    // Leaves the registry when the last holder outside it lets go.
    NVRESULT ReleaseSelfReferences() override;

    static std::uint32_t GetRegisteredCount();
    static RCPtr<LSkinIdentifier> GetRegisteredAt(std::uint32_t index);

private:
    friend class RegistryStore<LSkinIdentifier>;
    friend class TextRegistry<LSkinIdentifier>;

    String mOwnerName;
    String mSkinName;
    String mText;
};
} // namespace NV

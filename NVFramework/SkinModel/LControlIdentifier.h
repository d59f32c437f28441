#pragma once
// LControlIdentifier: one control position, a control name inside the skin that contains it (the
// container's skin identifier: a control class and skin name for a child of a control skin, the
// application skin's name text for a top-level control). Interned by text form
// ("container:name", such as "-App-:Skin1:mainControl"), so every descriptor of the same
// position, and every lookup for it, holds the same object; string tables are collected under
// identifiers.
//
// The registry (ObjectRegistries.h) keeps identifiers sorted by text in code-unit order and lets
// an identifier go when its last outside holder does. Identifiers never change.
#include "SkinModel/LSkinIdentifier.h"
#include "SkinModel/ObjectRegistries.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LControlIdentifier : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;

    LControlIdentifier(const String& name, const ConstRCPtr<LSkinIdentifier>& context);

    // The interned identifier of the name in the container (class, skin name); empty for an
    // empty name.
    static ConstRCPtr<LControlIdentifier> FindOrCreate(const String& containerClassName,
                                                       const String& containerSkinName, const String& name);

    // The container's text, ":" and the name.
    String ToString() const override { return mText; }
    const String& GetText() const { return mText; }

    const String& GetName() const { return mName; }
    const ConstRCPtr<LSkinIdentifier>& GetContext() const { return mContext; }
    // The container's class name (empty for a top-level control) and skin name.
    const String& GetContainerClassName() const { return mContext->GetOwnerName(); }
    const String& GetContainerSkinName() const { return mContext->GetSkinName(); }

    // Leaves the registry when the last holder outside it lets go.
    NVRESULT ReleaseSelfReferences() override;

    static std::uint32_t GetRegisteredCount();
    static RCPtr<LControlIdentifier> GetRegisteredAt(std::uint32_t index);

private:
    friend class RegistryStore<LControlIdentifier>;
    friend class TextRegistry<LControlIdentifier>;

    String mName;
    ConstRCPtr<LSkinIdentifier> mContext;
    String mText;
};
} // namespace NV

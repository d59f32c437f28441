#pragma once
// LApplicationDescriptor: the loaded skin of the whole program: its name, the Windows language
// identifiers it has texts for, and its application skins in descriptor order. The descriptor
// storage builds it; the control factory holds it and answers every question about it.
#include "ControlBase/LAppSkin.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LApplicationDescriptor : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;
    using Skins = RCPtrArray<LAppSkin, 1, 0>;

    // English: the one language a new descriptor has texts for, and its language in use.
    static constexpr std::uint32_t kDefaultLanguage = 9;

    LApplicationDescriptor(const String& name, const Skins& skins);

    // A new descriptor with the name and the skins; locales [9], language in use 9.
    static RCPtr<LApplicationDescriptor> Create(String name, const Skins& skins);

    const String& GetName() const { return mName; }
    const Skins& GetSkins() const { return mSkins; }
    Skins& GetSkins() { return mSkins; }
    const Array<std::uint32_t>& GetLocales() const { return mLocales; }
    Array<std::uint32_t>& GetLocales() { return mLocales; }
    std::uint32_t GetLanguage() const { return mLanguage; }

private:
    String mName;
    Skins mSkins;
    Array<std::uint32_t> mLocales;
    std::uint32_t mLanguage = kDefaultLanguage;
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

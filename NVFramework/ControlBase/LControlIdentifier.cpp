/*
 * Interns control identifiers: each one joins a name to a skin identifier found or created from a
 * container class name and skin name. Its text is the skin identifier's text, a colon, then the
 * name. FindOrCreate hands a new instance to the registry's FindOrCreate and returns that result.
 * ReleaseSelfReferences unregisters the instance, and the count and index accessors read the
 * registry.
 */
#include "ControlBase/LControlIdentifier.h"

namespace NV
{
namespace
{
using Registry = TextRegistry<LControlIdentifier>;
using String = StringT<wchar_t, char>;
} // namespace

LControlIdentifier::LControlIdentifier(const String& name, const ConstRCPtr<LSkinIdentifier>& context)
    : mName(name), mContext(context)
{
    mText = context->GetText();
    mText.Append(String(L":"));
    mText.Append(name);
}

ConstRCPtr<LControlIdentifier> LControlIdentifier::FindOrCreate(const String& containerClassName,
                                                                const String& containerSkinName,
                                                                const String& name)
{
    // An empty name gives a null pointer, and no skin identifier is looked up or created.
    if (name.IsEmpty())
        return RCPtr<LControlIdentifier>::Null;
    return Registry::FindOrCreate(MakeRC<LControlIdentifier>(
        name, LSkinIdentifier::FindOrCreate(containerClassName, containerSkinName)));
}

NVRESULT LControlIdentifier::ReleaseSelfReferences()
{
    return Registry::Unregister(*this);
}

std::uint32_t LControlIdentifier::GetRegisteredCount()
{
    return Registry::GetCount();
}

RCPtr<LControlIdentifier> LControlIdentifier::GetRegisteredAt(std::uint32_t index)
{
    return Registry::GetAt(index);
}
} // namespace NV

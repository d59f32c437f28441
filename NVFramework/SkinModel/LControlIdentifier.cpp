/*
 * Builds and interns control identifiers, each a control name placed in a container skin
 * identifier. FindOrCreate makes a candidate object and hands it to the text registry, which keeps
 * one object per text. Release and the registry accessors forward to that same registry.
 */
#include "SkinModel/LControlIdentifier.h"

namespace NV
{
namespace
{
using IdentifierRegistry = TextRegistry<LControlIdentifier>;
using String = StringT<wchar_t, char>;
} // namespace

LControlIdentifier::LControlIdentifier(const String& name, const ConstRCPtr<LSkinIdentifier>& context)
    : mName(name), mContext(context)
{
    // The text is the context's text, ":" and the name; a context of text "Button:Blue" and the
    // name "ok" give "Button:Blue:ok".
    mText = context->GetText();
    mText.Append(String(L":"));
    mText.Append(name);
}

ConstRCPtr<LControlIdentifier> LControlIdentifier::FindOrCreate(const String& containerClassName,
                                                                const String& containerSkinName,
                                                                const String& name)
{
    // An empty name returns before any skin identifier is found or created.
    if (name.IsEmpty())
        return RCPtr<LControlIdentifier>::Null;
    return IdentifierRegistry::FindOrCreate(MakeRC<LControlIdentifier>(
        name, LSkinIdentifier::FindOrCreate(containerClassName, containerSkinName)));
}

NVRESULT LControlIdentifier::ReleaseSelfReferences()
{
    // Leaving the registry lets a later FindOrCreate of the same text make a new object.
    return IdentifierRegistry::Unregister(*this);
}

std::uint32_t LControlIdentifier::GetRegisteredCount()
{
    return IdentifierRegistry::GetCount();
}

RCPtr<LControlIdentifier> LControlIdentifier::GetRegisteredAt(std::uint32_t index)
{
    return IdentifierRegistry::GetAt(index);
}
} // namespace NV

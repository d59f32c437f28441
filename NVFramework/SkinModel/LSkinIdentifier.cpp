/*
 * Builds skin identifiers and hands their interning, enumeration and lifetime to the text
 * registry. FindOrCreate makes a candidate and lets the registry answer the identifier of the same
 * text, and ReleaseSelfReferences takes an identifier out of the registry once its last outside
 * holder lets go.
 */
#include "SkinModel/LSkinIdentifier.h"

namespace NV
{
namespace
{
using SkinIdentifierRegistry = TextRegistry<LSkinIdentifier>;
using String = StringT<wchar_t, char>;
} // namespace

LSkinIdentifier::LSkinIdentifier(const String& ownerName, const String& skinName)
    : mOwnerName(ownerName), mSkinName(skinName)
{
    // An empty owner writes kApplicationOwner, so ("", "S") and ("-App-", "S") both give the text
    // "-App-:S", while mOwnerName still keeps the owner as given.
    mText = ownerName.IsEmpty() ? String(kApplicationOwner) : ownerName;
    mText.Append(String(L":"));
    mText.Append(skinName);
}

RCPtr<LSkinIdentifier> LSkinIdentifier::FindOrCreate(const String& ownerName, const String& skinName)
{
    return SkinIdentifierRegistry::FindOrCreate(MakeRC<LSkinIdentifier>(ownerName, skinName));
}

bool LSkinIdentifier::Equals(const ConstRCPtr<LSkinIdentifier>& other) const
{
    return other && mText == other->mText;
}

bool LSkinIdentifier::IsNotAfter(const ConstRCPtr<LSkinIdentifier>& a, const ConstRCPtr<LSkinIdentifier>& b)
{
    return a && b && a->mText.IsLessOrEqual(b->mText);
}

NVRESULT LSkinIdentifier::ReleaseSelfReferences()
{
    return SkinIdentifierRegistry::Unregister(*this);
}

std::uint32_t LSkinIdentifier::GetRegisteredCount()
{
    return SkinIdentifierRegistry::GetCount();
}

RCPtr<LSkinIdentifier> LSkinIdentifier::GetRegisteredAt(std::uint32_t index)
{
    return SkinIdentifierRegistry::GetAt(index);
}
} // namespace NV

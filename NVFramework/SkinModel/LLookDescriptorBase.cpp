/*
 * Implements shared looks. The factories check their input, build a candidate and let the look
 * registry answer either a registered look of equal content or the candidate, now registered.
 * Equality and ordering come from three-way comparisons of the client part, the non-client list
 * and the text, in that order. The name is compared last, so the registry keeps equal-content
 * looks under different names apart.
 */
#include "SkinModel/LLookDescriptorBase.h"

namespace NV
{
namespace
{
using LookRegistry = DescriptorRegistry<LLookDescriptorBase>;
using String = StringT<wchar_t, char>;

// -1 when a orders first, 0 when equal, 1 otherwise; an empty element orders first. Less and
// Same are the element kind's order and equality.
template <class T, class Less, class Same>
int CompareElements(const ConstRCPtr<T>& a, const ConstRCPtr<T>& b, Less less, Same same)
{
    // Empty pointers are handled first, so less and same are only ever called with both present.
    // For example, a empty and b set gives -1, and both empty gives 0.
    if (!a || !b)
        return !a && !b ? 0 : (!a ? -1 : 1);
    // Less is tried before same, so a pair that is neither less nor same counts as after and gives
    // 1.
    if (less(*a, b))
        return -1;
    return same(*a, b) ? 0 : 1;
}

int CompareClientParts(const ConstRCPtr<LDockedPart>& a, const ConstRCPtr<LDockedPart>& b)
{
    // Client parts count as equal by ContentEquals and are ordered by IsLess.
    return CompareElements(
        a, b, [](const LDockedPart& x, const ConstRCPtr<LDockedPart>& y) { return x.IsLess(y); },
        [](const LDockedPart& x, const ConstRCPtr<LDockedPart>& y) { return x.ContentEquals(y); });
}

int CompareLists(const ConstRCPtr<LNonClientList>& a, const ConstRCPtr<LNonClientList>& b)
{
    // The content text names the list, so two lists of the same parts under different names
    // make different looks.
    return CompareElements(
        a, b, [](const LNonClientList& x, const ConstRCPtr<LNonClientList>& y) { return x.IsLess(y); },
        [](const LNonClientList& x, const ConstRCPtr<LNonClientList>& y) { return x.IsSameAs(y); });
}

int CompareTexts(const ConstRCPtr<LLookTextDescriptor>& a, const ConstRCPtr<LLookTextDescriptor>& b)
{
    // Text descriptors use their own Equals, which covers placement, part and font.
    return CompareElements(
        a, b,
        [](const LLookTextDescriptor& x, const ConstRCPtr<LLookTextDescriptor>& y) { return x.IsLess(y); },
        [](const LLookTextDescriptor& x, const ConstRCPtr<LLookTextDescriptor>& y) { return x.Equals(y); });
}
} // namespace

LLookDescriptorBase::LLookDescriptorBase(const String& name, const ConstRCPtr<LDockedPart>& clientPart,
                                         const ConstRCPtr<LNonClientList>& nonClientList,
                                         const ConstRCPtr<LLookTextDescriptor>& text)
    : mName(name), mClientPart(clientPart), mNonClientList(nonClientList), mText(text)
{
}

RCPtr<LLookDescriptorBase> LLookDescriptorBase::FindOrCreate(const ConstRCPtr<LDockedPart>& clientPart,
                                                             const ConstRCPtr<LNonClientList>& nonClientList,
                                                             const ConstRCPtr<LLookTextDescriptor>& text)
{
    // Rejected before building, so no registered look ever lacks a client part.
    if (!clientPart)
        return RCPtr<LLookDescriptorBase>::Null;
    // The candidate carries an empty name; the registry decides whether it is kept or an existing
    // look of equal content is answered instead.
    return LookRegistry::FindOrCreateUnnamed(
        MakeRC<LLookDescriptorBase>(String(), clientPart, nonClientList, text));
}

RCPtr<LLookDescriptorBase>
LLookDescriptorBase::FindOrCreateWithName(const String& name, const ConstRCPtr<LDockedPart>& clientPart,
                                          const ConstRCPtr<LNonClientList>& nonClientList,
                                          const ConstRCPtr<LLookTextDescriptor>& text)
{
    // IsGivenName turns away names that cannot name a look, so the candidate is never built for
    // them.
    if (!clientPart || !LookRegistry::IsGivenName(name))
        return RCPtr<LLookDescriptorBase>::Null;
    return LookRegistry::FindOrCreateNamed(
        MakeRC<LLookDescriptorBase>(name, clientPart, nonClientList, text));
}

RCPtr<LLookDescriptorBase> LLookDescriptorBase::FindByName(const String& name, bool searchStorage)
{
    return LookRegistry::FindByName(name, searchStorage);
}

std::int32_t LLookDescriptorBase::GetNamedLookNames(Names& names, bool includeUnnamed)
{
    return LookRegistry::GetNames(names, includeUnnamed);
}

NVRESULT LLookDescriptorBase::Rename(const String& oldName, const String& newName)
{
    return LookRegistry::Rename(oldName, newName);
}

String LLookDescriptorBase::ToString() const
{
    String text;
    if (mClientPart)
        text = mClientPart->ToString();
    if (mNonClientList)
    {
        text.Append(String(L":"));
        // The list is written by its current registry name, not by its content, so renaming a list
        // changes this text.
        text.Append(RegistryNames::CurrentName(*mNonClientList));
    }
    if (mText)
    {
        text.Append(String(L":"));
        text.Append(mText->ToString());
    }
    return text;
}

bool LLookDescriptorBase::ContentEquals(const ConstRCPtr<LLookDescriptorBase>& other) const
{
    // Each element pair must compare to 0, where two empty elements count as equal.
    return other && CompareClientParts(mClientPart, other->mClientPart) == 0 &&
           CompareLists(mNonClientList, other->mNonClientList) == 0 && CompareTexts(mText, other->mText) == 0;
}

bool LLookDescriptorBase::IsLess(const ConstRCPtr<LLookDescriptorBase>& other) const
{
    if (!other)
        return false;
    // All three comparisons are evaluated before the loop, and the first non-zero one decides. For
    // example, with equal client parts, a look without a list orders before one with a list.
    for (const int order :
         {CompareClientParts(mClientPart, other->mClientPart),
          CompareLists(mNonClientList, other->mNonClientList), CompareTexts(mText, other->mText)})
        if (order != 0)
            return order < 0;
    // Only reached on equal content, so an unnamed look (empty name) orders before a named one of
    // the same content.
    return mName < other->mName;
}

bool LLookDescriptorBase::IsNotAfter(const ConstRCPtr<LLookDescriptorBase>& other) const
{
    // Covers the identical pair, for which IsLess answers false; two looks that differ only by
    // name fall through to IsLess.
    if (other && ContentEquals(other) && mName == other->mName)
        return true;
    return IsLess(other);
}

NVRESULT LLookDescriptorBase::Unregister()
{
    return LookRegistry::Unregister(*this);
}
} // namespace NV

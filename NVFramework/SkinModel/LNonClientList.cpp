/*
 * Builds non-client lists and shares them through DescriptorRegistry. The constructor keeps the
 * docked parts in the docked-part order by binary insertion, the static finders wrap registry
 * calls, and ContentEquals, IsSameAs and IsLess give the registry its equality and order. ToString
 * gives the content text that an unnamed list's "*" name is made from.
 */
#include "SkinModel/LNonClientList.h"

#include <algorithm>
#include <vector>

namespace NV
{
namespace
{
using NonClientRegistry = DescriptorRegistry<LNonClientList>;
using String = StringT<wchar_t, char>;
} // namespace

LNonClientList::LNonClientList(const String& name, const DockedParts& dockedParts) : mName(name)
{
    for (std::uint32_t i = 0; i < dockedParts.GetCount(); ++i)
    {
        const ConstRCPtr<LDockedPart>& part = *dockedParts.GetAt(i);
        // Empty entries are skipped, so the list can hold fewer parts than it was given.
        if (!part)
            continue;
        // The upper bound, so that a docked part given twice lands after its twin.
        std::uint32_t lo = 0;
        std::uint32_t hi = mDockedParts.GetCount();
        while (lo < hi)
        {
            const std::uint32_t mid = lo + (hi - lo) / 2;
            const ConstRCPtr<LDockedPart>& held = *mDockedParts.GetAt(mid);
            // Counting an equal part as "less" moves lo past its twins. With A before B, holding
            // A, B, B and inserting B ends with lo = 3, after both.
            if (held->ContentEquals(part) || held->IsLess(part))
                lo = mid + 1;
            else
                hi = mid;
        }
        mDockedParts.InsertAt(lo, part);
    }
}

const RCPtr<LNonClientList>& LNonClientList::EmptyNonClientList()
{
    // A function-local static, built once on the first call and shared by every caller.
    static const RCPtr<LNonClientList> empty = MakeRC<LNonClientList>(String(), DockedParts());
    return empty;
}

RCPtr<LNonClientList> LNonClientList::FindOrCreate(const String& name, const DockedParts& dockedParts)
{
    // Names of the "*" content form are refused here; FindOrCreateUnnamed makes those.
    if (!name.IsEmpty() && NonClientRegistry::IsContentName(name))
        return RCPtr<LNonClientList>::Null;
    RCPtr<LNonClientList> candidate = MakeRC<LNonClientList>(name, dockedParts);
    // An empty name is the process-wide "no list", which is never registered.
    if (name.IsEmpty())
    {
        const RCPtr<LNonClientList>& empty = EmptyNonClientList();
        // The candidate equals the empty list only when no non-empty docked part was given.
        return empty->ContentEquals(candidate) ? empty : RCPtr<LNonClientList>::Null;
    }
    return NonClientRegistry::FindOrCreateNamed(candidate);
}

RCPtr<LNonClientList> LNonClientList::FindOrCreateUnnamed(const DockedParts& dockedParts)
{
    return NonClientRegistry::FindOrCreateUnnamed(MakeRC<LNonClientList>(String(), dockedParts));
}

RCPtr<LNonClientList> LNonClientList::FindByName(const String& name, bool askStorage)
{
    return NonClientRegistry::FindByName(name, askStorage);
}

std::int32_t LNonClientList::GetNamedNames(Names& names, bool includeUnnamed)
{
    return NonClientRegistry::GetNames(names, includeUnnamed);
}

NVRESULT LNonClientList::Rename(const String& oldName, const String& newName)
{
    return NonClientRegistry::Rename(oldName, newName);
}

bool LNonClientList::ContentEquals(const ConstRCPtr<LNonClientList>& other) const
{
    if (!other || mDockedParts.GetCount() != other->mDockedParts.GetCount())
        return false;
    for (std::uint32_t i = 0; i < mDockedParts.GetCount(); ++i)
        if (mDockedParts.GetAt(i)->Get() != other->mDockedParts.GetAt(i)->Get())
            return false;
    return true;
}

bool LNonClientList::IsSameAs(const ConstRCPtr<LNonClientList>& other) const
{
    return ContentEquals(other) && mName.Compare(other->mName, false) == 0;
}

bool LNonClientList::IsLess(const ConstRCPtr<LNonClientList>& other) const
{
    if (!other)
        return false;
    const std::uint32_t n = mDockedParts.GetCount();
    // The shorter list comes first: any one-part list ranks before every two-part list.
    if (n != other->mDockedParts.GetCount())
        return n < other->mDockedParts.GetCount();
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const ConstRCPtr<LDockedPart>& mine = *mDockedParts.GetAt(i);
        const ConstRCPtr<LDockedPart>& theirs = *other->mDockedParts.GetAt(i);
        if (mine.Get() != theirs.Get())
            return mine->IsLess(theirs);
    }
    // Identical parts fall back to the name, ignoring case as IsSameAs does, so only lists that
    // IsSameAs calls equal tie.
    return mName.Compare(other->mName, false) < 0;
}

StringT<wchar_t, char> LNonClientList::ToString() const
{
    // Sorted as text, not in the list's order: the name must not depend on how the docked-part
    // order ranks part descriptors.
    std::vector<String> texts;
    texts.reserve(mDockedParts.GetCount());
    for (std::uint32_t i = 0; i < mDockedParts.GetCount(); ++i)
        texts.push_back(mDockedParts.GetAt(i)->Get()->ToString());
    // The texts are sorted by String's operator<, so the same parts give the same name in any
    // stored order.
    std::sort(texts.begin(), texts.end(), [](const String& a, const String& b) { return a < b; });
    String text;
    for (const String& part : texts)
        text.Append(part);
    return text;
}

NVRESULT LNonClientList::Unregister()
{
    return NonClientRegistry::Unregister(*this);
}
} // namespace NV

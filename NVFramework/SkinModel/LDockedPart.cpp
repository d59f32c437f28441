#include "SkinModel/LDockedPart.h"

namespace NV
{
namespace
{
using DockedPartRegistry = DescriptorRegistry<LDockedPart>;
using String = StringT<wchar_t, char>;
} // namespace

LDockPlacement
LDockPlacement::FromMembers(std::optional<std::int32_t> offsetLeft, std::optional<std::int32_t> offsetTop,
                            std::optional<std::int32_t> offsetRight, std::optional<std::int32_t> offsetBottom,
                            std::optional<std::int32_t> width, std::optional<std::int32_t> height)
{
    LDockPlacement placement;
    const auto dock = [&](const std::optional<std::int32_t>& offset, std::int32_t bit, std::int32_t& field)
    {
        if (!offset)
            return;
        placement.mask |= bit;
        field = *offset;
    };
    dock(offsetLeft, kLeft, placement.left);
    dock(offsetTop, kTop, placement.top);
    dock(offsetRight, kRight, placement.right);
    dock(offsetBottom, kBottom, placement.bottom);
    if (width && *width > 0)
    {
        placement.hasWidth = true;
        placement.width = *width;
    }
    if (height && *height > 0)
    {
        placement.hasHeight = true;
        placement.height = *height;
    }
    return placement;
}

bool LDockPlacement::Equals(const LDockPlacement& other) const
{
    return mask == other.mask && left == other.left && top == other.top && right == other.right &&
           bottom == other.bottom && hasWidth == other.hasWidth && (!hasWidth || width == other.width) &&
           hasHeight == other.hasHeight && (!hasHeight || height == other.height);
}

bool LDockPlacement::IsLess(const LDockPlacement& other) const
{
    const std::int32_t mine[] = {mask, left, top, right, bottom};
    const std::int32_t theirs[] = {other.mask, other.left, other.top, other.right, other.bottom};
    for (int i = 0; i < 5; ++i)
        if (mine[i] != theirs[i])
            return mine[i] < theirs[i];
    // A size that is not given takes no part, whatever number its field holds.
    if (hasWidth != other.hasWidth)
        return !hasWidth;
    if (hasWidth && width != other.width)
        return width < other.width;
    if (hasHeight != other.hasHeight)
        return !hasHeight;
    return hasHeight && height < other.height;
}

StringT<wchar_t, char> LDockPlacement::ToString() const
{
    String text = String::Format(L"%d:%d:%d:%d:%d", mask, left, top, right, bottom);
    if (hasWidth)
        text.Append(String::Format(L":W%d", width));
    if (hasHeight)
        text.Append(String::Format(L":H%d", height));
    return text;
}

LDockedPart::LDockedPart(const ConstRCPtr<LVisualPartDescriptor>& part, const LDockPlacement& placement)
    : mPart(part), mPlacement(placement)
{
}

RCPtr<LDockedPart> LDockedPart::Create(const ConstRCPtr<LVisualPartDescriptor>& part,
                                       const LDockPlacement& placement)
{
    RCPtr<LDockedPart> candidate = MakeRC<LDockedPart>(part, placement);
    // The registry is sorted, so an element of equal content lies among those that order neither
    // before nor after the candidate: the search starts at the first element that does not order
    // before it and stops at the first that orders after it. Elements that order neither way are
    // passed over rather than ending the search: two part descriptors of equal content can be
    // separate objects, and stopping at one of them would register a second docked part for a
    // placement that already has one.
    const std::uint32_t n = DockedPartRegistry::GetCount();
    std::uint32_t first = 0;
    for (std::uint32_t last = n; first != last;)
    {
        const std::uint32_t middle = first + (last - first) / 2;
        if (DockedPartRegistry::GetAt(middle)->IsLess(candidate))
            first = middle + 1;
        else
            last = middle;
    }
    for (std::uint32_t i = first; i < n; ++i)
    {
        RCPtr<LDockedPart> element = DockedPartRegistry::GetAt(i);
        if (element->ContentEquals(candidate))
            return element;
        if (candidate->IsLess(element))
            break;
    }
    DockedPartRegistry::Insert(candidate, DockedPartRegistry::FindInsertPosition(candidate));
    return candidate;
}

bool LDockedPart::ContentEquals(const ConstRCPtr<LDockedPart>& other) const
{
    return other && mPart.Get() == other->mPart.Get() && mPlacement.Equals(other->mPlacement);
}

bool LDockedPart::IsLess(const ConstRCPtr<LDockedPart>& other) const
{
    if (!other)
        return false;
    const LVisualPartDescriptor* mine = mPart.Get();
    const LVisualPartDescriptor* theirs = other->mPart.Get();
    if (mine != theirs)
    {
        if (!mine || !theirs)
            return !mine;
        // Both directions are asked so that the order stays asymmetric: part descriptors whose
        // names differ only in case are "the same" to IsSameAs and still ordered by IsLess.
        if (mine->IsLess(other->mPart))
            return true;
        if (theirs->IsLess(mPart))
            return false;
    }
    return mPlacement.IsLess(other->mPlacement);
}

StringT<wchar_t, char> LDockedPart::ToString() const
{
    String text = mPlacement.ToString();
    text.Append(String(L":"));
    if (mPart)
        text.Append(RegistryNames::CurrentName(*mPart));
    return text;
}

const StringT<wchar_t, char>& LDockedPart::GetName() const
{
    static const String none;
    return none;
}

NVRESULT LDockedPart::Unregister()
{
    return DockedPartRegistry::Unregister(*this);
}
} // namespace NV

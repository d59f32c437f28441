/*
 * Implements the layout descriptor's defaults, copying, per-axis access and equality. Each axis's
 * position rule is stored spread over three fields (an anchor, a position reference and a docked
 * flag) and its size rule as one reference; SetPlacement and GetPlacement pack and unpack them, so
 * a rule that is written and then read back compares equal under PositionPlacement's equality. The
 * record equalities compare a reference name only where its kind uses it. Whole-descriptor
 * equality compares every name through the two helpers in the unnamed namespace.
 */
#include "SkinModel/LLayoutDescriptor.h"

namespace NV
{
// Example: two SiblingWidth (4) references named "a" and "b" with equal offsets compare equal,
// while the same pair as Sibling (3) does not.
bool PlacementReference::operator==(const PlacementReference& other) const
{
    return kind == other.kind && relOffset == other.relOffset && absOffset == other.absOffset &&
           (kind != ReferenceKind::Sibling || referenceName == other.referenceName);
}

// Kind 2 is what the descriptor reader stores for a named sibling position, so only there does the
// name tell two positions apart.
bool PositionPlacement::operator==(const PositionPlacement& other) const
{
    return anchor == other.anchor && kind == other.kind && relOffset == other.relOffset &&
           absOffset == other.absOffset && docked == other.docked &&
           (kind != ReferenceKind::Self || referenceName == other.referenceName);
}

// Two fixed limits with equal offsets are equal even when they carry different names.
bool SizeLimit::operator==(const SizeLimit& other) const
{
    return useReference == other.useReference && (!useReference || referenceName == other.referenceName) &&
           relOffset == other.relOffset && absOffset == other.absOffset;
}

namespace
{
// The records of whole layouts compare every field, names exactly, whatever the kind.
bool PlacementReferencesEqual(const PlacementReference& a, const PlacementReference& b)
{
    return a.kind == b.kind && a.referenceName == b.referenceName && a.relOffset == b.relOffset &&
           a.absOffset == b.absOffset;
}

bool SizeLimitsEqual(const SizeLimit& a, const SizeLimit& b)
{
    return a.useReference == b.useReference && a.referenceName == b.referenceName &&
           a.relOffset == b.relOffset && a.absOffset == b.absOffset;
}
} // namespace

LLayoutDescriptor::LLayoutDescriptor()
{
    xPosition.kind = ReferenceKind::Client;
    yPosition.kind = ReferenceKind::Client;
    // Self with an absolute offset is a fixed size in design units, which placement scales.
    xSize.kind = ReferenceKind::Self;
    xSize.absOffset = 16.0;
    ySize.kind = ReferenceKind::Self;
    ySize.absOffset = 40.0;
}

RCPtr<LLayoutDescriptor> LLayoutDescriptor::Copy() const
{
    // The counters of the copy are its own (LRefCountedObject's copy constructor starts them
    // afresh); every field, strings included, is copied by value.
    return MakeRC<LLayoutDescriptor>(*this);
}

NVRESULT LLayoutDescriptor::SetPlacement(std::int32_t axis, const PositionPlacement& position,
                                         const PlacementReference& size)
{
    // The axis is checked before any write, so a bad axis leaves the descriptor untouched.
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    const bool x = axis == 0;
    (x ? xAnchor : yAnchor) = position.anchor;
    // Copied field by field because the anchor and docked flag of a PositionPlacement live outside
    // the reference, in xAnchor/yAnchor and dockedX/dockedY.
    PlacementReference& target = x ? xPosition : yPosition;
    target.kind = position.kind;
    target.referenceName = position.referenceName;
    target.relOffset = position.relOffset;
    target.absOffset = position.absOffset;
    (x ? dockedX : dockedY) = position.docked;
    (x ? xSize : ySize) = size;
    return S_OK;
}

NVRESULT LLayoutDescriptor::GetPlacement(std::int32_t axis, PositionPlacement& position,
                                         PlacementReference& size) const
{
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    const bool x = axis == 0;
    const PlacementReference& source = x ? xPosition : yPosition;
    position.anchor = x ? xAnchor : yAnchor;
    position.kind = source.kind;
    position.referenceName = source.referenceName;
    position.relOffset = source.relOffset;
    position.absOffset = source.absOffset;
    position.docked = x ? dockedX : dockedY;
    // The size reference is copied whole, name included, so after SetPlacement this hands back the
    // records it was given.
    size = x ? xSize : ySize;
    return S_OK;
}

NVRESULT LLayoutDescriptor::GetMinMaxRules(std::int32_t axis, SizeLimit& minimum, SizeLimit& maximum) const
{
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    minimum = axis == 0 ? xMinSize : yMinSize;
    maximum = axis == 0 ? xMaxSize : yMaxSize;
    return S_OK;
}

bool LLayoutDescriptor::operator==(const LLayoutDescriptor& other) const
{
    const LLayoutDescriptor& a = *this;
    const LLayoutDescriptor& b = other;
    // Unlike the record equalities, names are compared whatever the kind, so a leftover name under
    // kind 4 or 5 makes two descriptors differ.
    return a.lOrder == b.lOrder && a.tabStop == b.tabStop && a.zOrder == b.zOrder && a.clip == b.clip &&
           a.visible == b.visible && a.enabled == b.enabled && a.dpiScaled == b.dpiScaled &&
           a.dockedX == b.dockedX && a.dockedY == b.dockedY && a.xAnchor == b.xAnchor &&
           PlacementReferencesEqual(a.xPosition, b.xPosition) && a.yAnchor == b.yAnchor &&
           PlacementReferencesEqual(a.yPosition, b.yPosition) && PlacementReferencesEqual(a.xSize, b.xSize) &&
           PlacementReferencesEqual(a.ySize, b.ySize) && SizeLimitsEqual(a.xMinSize, b.xMinSize) &&
           SizeLimitsEqual(a.yMinSize, b.yMinSize) && SizeLimitsEqual(a.xMaxSize, b.xMaxSize) &&
           SizeLimitsEqual(a.yMaxSize, b.yMaxSize);
}
} // namespace NV

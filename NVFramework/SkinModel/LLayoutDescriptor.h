#pragma once
// LLayoutDescriptor: where a control sits and how large it is, axis by axis, relative to its
// parent, its parent's client area, a named sibling or (at the top level) the screen, and
// between which limits it may grow or shrink. The skin's control descriptors hold one each and
// every control keeps its own copy, which it changes in place; the placement code reads it.
//
// Absolute offsets are design units: placement multiplies them by the control's effective scale
// and divides pixel values by it before storing them here. Relative offsets and anchors are
// plain fractions and are never scaled.
//
// Also the value records of one axis: a position or size reference, a position with its anchor
// and docked flag, and a size limit, with the equality that placement uses to tell whether a
// stored rule reads back as it was given.
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
// What a reference measures against; stored in descriptor files as a 32-bit number. In the
// files: "parent", "client", "self", a sibling's name (or "~POS~" and the name), "~WID~" and the
// name, "~HGT~" and the name.
enum class ReferenceKind : std::int32_t
{
    // The parent's whole rectangle in its content coordinates.
    Parent = 0,
    // The parent's client area.
    Client = 1,
    // A fixed size. A position of this kind names a sibling: the descriptor reader stores named
    // position references as 2, and placement looks the name up for kinds 2 to 5 alike.
    Self = 2,
    // The named sibling's rectangle.
    Sibling = 3,
    // The named sibling's width or height (sizes only).
    SiblingWidth = 4,
    SiblingHeight = 5,
};

// The name of a size limit that follows the extent of all the control's children.
inline constexpr const wchar_t* kChildrenReferenceName = L"Children";

struct PlacementReference
{
    ReferenceKind kind = ReferenceKind::Parent;
    StringT<wchar_t, char> referenceName;
    float relOffset = 0.0f;
    double absOffset = 0.0;

    // The name counts only for a sibling's rectangle: the names of kinds 4 and 5 are not
    // compared.
    bool operator==(const PlacementReference& other) const;
};

// One axis's position rule as the axis queries hand it out.
struct PositionPlacement
{
    float anchor = 0.0f;
    ReferenceKind kind = ReferenceKind::Parent;
    StringT<wchar_t, char> referenceName;
    float relOffset = 0.0f;
    double absOffset = 0.0;
    bool docked = false;

    // The name counts only for kind 2.
    bool operator==(const PositionPlacement& other) const;
};

struct SizeLimit
{
    // False: a fixed limit of absOffset ("self" in the file). True: the extent of the child
    // named referenceName, or of all children for kChildrenReferenceName.
    bool useReference = false;
    StringT<wchar_t, char> referenceName;
    float relOffset = 0.0f;
    double absOffset = 0.0;

    // The name counts only when useReference is set.
    bool operator==(const SizeLimit& other) const;
};

class LLayoutDescriptor : public virtual LRefCountedObject
{
public:
    // Clipped, visible, enabled and DPI-scaled; positioned at the client origin; 16 by 40
    // design units of fixed size, so that a control without a layout of its own is still seen.
    LLayoutDescriptor();

    // A new descriptor with every field equal; the strings share their buffers.
    RCPtr<LLayoutDescriptor> Copy() const;
    // Every field: integers and flags by value, floats by value (a NaN equals nothing), reference
    // names exactly whatever the reference kind. (Descriptor equality leaves the DPI flag out.)
    bool operator==(const LLayoutDescriptor& other) const;

    // Stores one axis's anchor, position reference, docked flag and size rule (axis 0 x, 1 y).
    // E_INVALIDARG, with nothing changed, for any other axis; otherwise S_OK.
    NVRESULT SetPlacement(std::int32_t axis, const PositionPlacement& position,
                          const PlacementReference& size);
    // The same axis as SetPlacement writes it, unscaled. E_INVALIDARG, with the outputs
    // unchanged, for any other axis.
    NVRESULT GetPlacement(std::int32_t axis, PositionPlacement& position, PlacementReference& size) const;
    // Copies of one axis's minimum and maximum size rules. E_INVALIDARG, with the outputs
    // unchanged, for an axis other than 0 (x) and 1 (y); otherwise S_OK.
    NVRESULT GetMinMaxRules(std::int32_t axis, SizeLimit& minimum, SizeLimit& maximum) const;

    std::int32_t lOrder = 0;
    // The position in Tab order among the siblings; below 0 the control takes no Tab focus.
    std::int32_t tabStop = 0;
    std::int32_t zOrder = 0;
    bool clip = true;
    bool visible = true;
    bool enabled = true;
    bool dpiScaled = true;
    // A docked axis does not scroll with the parent's content.
    bool dockedX = false;
    bool dockedY = false;
    float xAnchor = 0.0f;
    PlacementReference xPosition;
    float yAnchor = 0.0f;
    PlacementReference yPosition;
    PlacementReference xSize;
    PlacementReference ySize;
    SizeLimit xMinSize;
    SizeLimit yMinSize;
    SizeLimit xMaxSize;
    SizeLimit yMaxSize;
};
} // namespace NV

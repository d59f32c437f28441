#pragma once
// LDockPlacement and LDockedPart: where a part of a look sits.
//
// A docked part is a part descriptor together with its place in a control's rectangle: docked to
// some of the four sides at given offsets, with an optional width or height of its own. A look
// has one docked part for its client area and may have a non-client list of them
// (LNonClientList.h) for its frame, shadow or decoration.
//
// Docked parts are shared through their registry (DescriptorRegistry.h) but have no names: one
// placement of one part descriptor object is one docked part, so that non-client lists can
// compare their docked parts by identity.
#include "SkinModel/LVisualPartDescriptor.h"
#include "Utilities/Storage/DescriptorRegistry.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <optional>

namespace NV
{
// Which sides a part is docked to, at which offsets (unscaled pixels; left and top count from the
// left and top edges, right and bottom are added to the width and height, so an inset from the
// right or bottom is negative), and the part's own width or height when it has one.
struct LDockPlacement
{
    using String = StringT<wchar_t, char>;

    static constexpr std::int32_t kLeft = 1;
    static constexpr std::int32_t kTop = 2;
    static constexpr std::int32_t kRight = 4;
    static constexpr std::int32_t kBottom = 8;

    std::int32_t mask = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool hasWidth = false;
    std::int32_t width = 0;
    bool hasHeight = false;
    std::int32_t height = 0;

    // The placement a descriptor entry gives: each offset member that is present docks its side;
    // a width or height counts only when present and above 0 (0 in the file means "the part's").
    static LDockPlacement FromMembers(std::optional<std::int32_t> offsetLeft,
                                      std::optional<std::int32_t> offsetTop,
                                      std::optional<std::int32_t> offsetRight,
                                      std::optional<std::int32_t> offsetBottom,
                                      std::optional<std::int32_t> width, std::optional<std::int32_t> height);

    // Mask and all four offsets equal (an offset whose bit is clear still counts: the editor keeps
    // it), and each own size equal when given.
    bool Equals(const LDockPlacement& other) const;
    // Strict order: mask, the four offsets, then the own width and the own height.
    bool IsLess(const LDockPlacement& other) const;
    // "mask:left:top:right:bottom", then ":W<width>" and ":H<height>" when given.
    String ToString() const;
};

class LDockedPart : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;

    // Docked parts have no names; the registry's name test compares two empty names.
    static constexpr bool kSearchIgnoresCase = false;

    LDockedPart(const ConstRCPtr<LVisualPartDescriptor>& part, const LDockPlacement& placement);

    // The registered docked part of that part descriptor object with an equal placement, or a new
    // registered one. Never empty.
    static RCPtr<LDockedPart> Create(const ConstRCPtr<LVisualPartDescriptor>& part,
                                     const LDockPlacement& placement);

    // The same part descriptor object and equal placements. False for the empty pointer.
    bool ContentEquals(const ConstRCPtr<LDockedPart>& other) const;
    bool IsSameAs(const ConstRCPtr<LDockedPart>& other) const { return ContentEquals(other); }
    // The registry order: the part descriptors (an empty one first), then the placement.
    bool IsLess(const ConstRCPtr<LDockedPart>& other) const;
    // "placement:partName", such as "11:0:0:0:0:W1:*:0:0:0:0:64:37:1:*0:0xff4d4d4d:1::0:0:0:0".
    String ToString() const override;
    // Leaves the registry when the last holder outside it lets go.
    NVRESULT ReleaseSelfReferences() override { return Unregister(); }
    NVRESULT Unregister();

    const ConstRCPtr<LVisualPartDescriptor>& GetPart() const { return mPart; }
    const LDockPlacement& GetPlacement() const { return mPlacement; }
    const String& GetName() const;

private:
    friend class DescriptorRegistry<LDockedPart>;
    friend DescriptorStore<LDockedPart>;

    void SetName(const String&) {}

    ConstRCPtr<LVisualPartDescriptor> mPart;
    LDockPlacement mPlacement;
};
} // namespace NV

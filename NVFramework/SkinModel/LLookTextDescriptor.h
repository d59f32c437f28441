#pragma once
// LLookTextPlacement and LLookTextDescriptor: where a control's label sits inside a look, which
// visual part paints it (its colorizer gives the text colour) and which font description it uses.
//
// The placement is a block of ten little-endian 32-bit values, and those 40 bytes, in Base64, are
// the first field of the descriptor's text form, which goes into the content-derived names of
// looks; so the block's layout is a stored format and must not change:
//   bytes  0  4  8 12 16  20 24 28 32 36
//   field  xRel0 xAbs0 xRel1 xAbs1 xAlign  yRel0 yAbs0 yRel1 yAbs1 yAlign
// The relative offsets and alignments are floats, the absolute offsets 32-bit integers. Index 0
// is the start edge, 1 the end edge; each edge lies at (relative x the look's extent) + (absolute
// x the control's scale).
//
// A text descriptor owns a private font description (a copy of the one it is given, or a new
// default one) and never changes after construction. NoTextDescriptor is the one process-wide
// descriptor that, as a look's text override, means "this look has no text".
#include "SkinModel/LFontDescriptor.h"
#include "SkinModel/LVisualPartDescriptor.h"
#include "Utilities/Storage/StringT.h"

#include <array>
#include <cstdint>

namespace NV
{
struct LLookTextPlacement
{
    static constexpr std::uint32_t kBlockSize = 40;
    using Block = std::array<std::uint8_t, kBlockSize>;

    float xRelOffset[2] = {0.0f, 0.0f};
    std::int32_t xAbsOffset[2] = {0, 0};
    float xAlignment = 0.0f;
    float yRelOffset[2] = {0.0f, 0.0f};
    std::int32_t yAbsOffset[2] = {0, 0};
    float yAlignment = 0.0f;

    // The 40-byte block, little-endian whatever the machine.
    Block ToBlock() const;
    static LLookTextPlacement FromBlock(const Block& block);

    // All ten values equal (floats by value, so a NaN equals nothing).
    bool Equals(const LLookTextPlacement& other) const;
    // Lexicographic over the ten values in block order. A pair of floats that is neither less
    // nor equal (a NaN) ends the comparison as not less.
    bool IsLess(const LLookTextPlacement& other) const;
};

class LLookTextDescriptor : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;

    // Keeps a private copy of the font, or a new default font description for an empty one.
    LLookTextDescriptor(const LLookTextPlacement& placement, const ConstRCPtr<LVisualPartDescriptor>& part,
                        const ConstRCPtr<LFontDescriptor>& font);

    static RCPtr<LLookTextDescriptor> Create(const LLookTextPlacement& placement,
                                             const ConstRCPtr<LVisualPartDescriptor>& part,
                                             const ConstRCPtr<LFontDescriptor>& font);

    // All-zero placement, no text part, default font. As a look's text override: no text.
    static const RCPtr<LLookTextDescriptor>& NoTextDescriptor();

    // Base64 of the placement block (56 characters), ":" and the text part's name, then ":" and
    // the font's text form only when the font differs from the default description.
    String ToString() const override;

    // The font equals LFontDescriptor::GetDefault().
    bool HasDefaultFont() const;
    // Placements equal, text parts both empty or the same (content and name), fonts equal.
    // False for the empty pointer.
    bool Equals(const ConstRCPtr<LLookTextDescriptor>& other) const;
    // The strict order: placement, then text part (empty first), then font (empty first).
    // False for the empty pointer.
    bool IsLess(const ConstRCPtr<LLookTextDescriptor>& other) const;

    const LLookTextPlacement& GetPlacement() const { return mPlacement; }
    const ConstRCPtr<LVisualPartDescriptor>& GetPart() const { return mPart; }
    const ConstRCPtr<LFontDescriptor>& GetFont() const { return mFont; }

private:
    LLookTextPlacement mPlacement;
    ConstRCPtr<LVisualPartDescriptor> mPart;
    ConstRCPtr<LFontDescriptor> mFont;
};
} // namespace NV

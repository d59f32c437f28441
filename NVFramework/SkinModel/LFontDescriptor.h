#pragma once
// LFontDescriptor: a partial description of a font. Every field may be left unset, and an unset
// field is filled from the font the control inherits, so a skin states only what it changes
// (a bold label, a size 1.5 times its parent's). Control descriptors carry one for their label,
// look text descriptors a private one, application skins one for the whole skin.
//
// Descriptors are values in practice: once handed to a descriptor they are not changed in place;
// an editor that changes a font makes a new descriptor or a Copy. They are shareable and not
// copied on write (CreateCopy is the base's).
//
// ResolveFont turns a control's font description into an interned LFont, starting from the
// application's system font at 9 points scaled by the root window's DPI.
#include "ObjectBase/LRefCountedObject.h"
#include "ObjectBase/RCPtr.h"
#include "Renderer/LFont.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class IRootWindowDpi;

class LFontDescriptor : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;

    // The "not set" value of style and the overflow fields.
    static constexpr std::int32_t kNotSet = -1;
    // The overflow codes: text that does not fit is clipped, expands its box, or wraps.
    static constexpr std::int32_t kClip = 0;
    static constexpr std::int32_t kExpand = 1;
    static constexpr std::int32_t kWrap = 2;

    // Every field not set.
    LFontDescriptor() = default;

    static RCPtr<LFontDescriptor> Create();
    // A new descriptor with all seven fields of this one.
    RCPtr<LFontDescriptor> Copy() const;
    // The one process-wide descriptor with every field not set.
    static const ConstRCPtr<LFontDescriptor>& GetDefault();
    // A copy of the base (every field unset for an empty base) in which the override's set fields
    // replace the base's: the family when not empty, the style when not -1, the size when not 0
    // (a factor of the base's size when the override's is relative), and each overflow when not
    // -1. The relative flag and the second text stay the base's.
    static RCPtr<LFontDescriptor> ApplyOverrides(const ConstRCPtr<LFontDescriptor>& base,
                                                 const ConstRCPtr<LFontDescriptor>& override);

    // "family:style:size:sizeIsRelative:extraText:xOverflow:yOverflow", the size with up to 20
    // significant digits; ":-1:0:0::-1:-1" when nothing is set.
    String ToString() const override;

    // Every field equal (family case-sensitive, size as floats so a NaN equals nothing); the
    // relative flag counts only when the size is not 0, since a 0 size sets nothing for it to
    // qualify. False for the empty pointer.
    bool Equals(const ConstRCPtr<LFontDescriptor>& other) const;
    // The strict order consistent with Equals, field by field in declaration order (family in
    // code-unit order, the flag only when the size is not 0). False for the empty pointer.
    bool IsLess(const ConstRCPtr<LFontDescriptor>& other) const;

    // A control's font: the system font's family and style at 9 points, times
    // (horizontal + vertical DPI) / 192 when there is a root window, then the descriptor's
    // family when set, its size when at least 1 (a factor of the scaled size when relative, else
    // taken as it is, unscaled) and its style when set. An empty descriptor sets nothing.
    static ConstRCPtr<LFont> ResolveFont(const ConstRCPtr<LFontDescriptor>& font, IRootWindowDpi* rootWindow);

    const String& GetFamily() const { return mFamily; }
    std::int32_t GetStyle() const { return mStyle; }
    float GetSize() const { return mSize; }
    bool GetSizeIsRelative() const { return mSizeIsRelative; }
    const String& GetExtraText() const { return mExtraText; }
    std::int32_t GetXOverflow() const { return mXOverflow; }
    std::int32_t GetYOverflow() const { return mYOverflow; }

    void SetFamily(const String& family) { mFamily = family; }
    void SetStyle(std::int32_t style) { mStyle = style; }
    void SetSize(float size) { mSize = size; }
    void SetSizeIsRelative(bool relative) { mSizeIsRelative = relative; }
    void SetExtraText(const String& text) { mExtraText = text; }
    void SetXOverflow(std::int32_t overflow) { mXOverflow = overflow; }
    void SetYOverflow(std::int32_t overflow) { mYOverflow = overflow; }

private:
    String mFamily;
    std::int32_t mStyle = kNotSet;
    // 0: not set.
    float mSize = 0;
    bool mSizeIsRelative = false;
    // A second text that no storage format sets; it takes part in the text form and comparisons.
    String mExtraText;
    std::int32_t mXOverflow = kNotSet;
    std::int32_t mYOverflow = kNotSet;
};
} // namespace NV

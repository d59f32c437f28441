#pragma once
// LLook: the drawable instance of one look descriptor for one control. It resolves the
// descriptor's client docked part, non-client list and text placement (the handle's overrides
// first, then its base), obtains the visual part of each, lays them out for the control's size
// and scale, and draws three layers into a dirty region when asked: the client part (with an
// optional overlay over it or in its place), the docked non-client parts, and the label text.
// It also answers the look's colour at a point, which controls hit-test with.
//
// Layout is computed only when the size, the scale or the descriptor changes; the label's lines
// are kept in the LFontText until the text, font, box or wrapping changes. Drawing skips every
// dirty rectangle that misses the target or the current clip before pushing any clip.
//
// The three drawing operations are virtual so that controls with looks of their own can draw
// differently. UI thread only.
#include "SkinModel/LFontText.h"
#include "SkinModel/LLookDescriptor.h"
#include "SkinModel/LVisualPart.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Graphics/RectRegion.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/ConstRCPtrArray.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LBitmap;
class LFont;
class LRenderer;

class LLook : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;

    LLook() = default;

    // A new look with everything at its defaults, bound to the descriptor (Init). S_OK.
    static NVRESULT Create(RCPtr<LLook>& look, const ConstRCPtr<LLookDescriptor>& descriptor, bool wrap);
    // (Re)binds the look to a descriptor: resolves its elements and their visual parts, makes the
    // label's LFontText on demand and brings its wrap flag and alignments up to date. A look that
    // was laid out is laid out again at its size. Answers 0.
    NVRESULT Init(const ConstRCPtr<LLookDescriptor>& descriptor, bool wrap);

    // Lays the look out for the size: the client rectangle, each non-client part's rectangle by
    // its docking, and the text box. 1 (also when the size is the current one, which changes
    // nothing).
    NVRESULT SetSize(const SizeT<std::int32_t>& size);
    // 1 when the scale is unchanged; else 0 after laying the look out again.
    NVRESULT SetScale(float scale);
    // 1 when the text changed (the label's lines are dropped) or the look has no text; 0 when
    // it is the text already shown.
    NVRESULT SetText(const String& text);
    // 1 when the font changed (another name, size or style, or one of the two is missing) or the
    // look has no text; 0 when equal. The font is stored in every case.
    NVRESULT SetFont(const ConstRCPtr<LFont>& font);

    // Switches the label's word wrap; the laid-out lines are dropped when it changes. 0 when it
    // changed, 1 when it was the setting already or the look has no text.
    NVRESULT SetWrap(bool wrap);

    // The text box the look would have at that size; meaningful only for a look with text.
    RectT<float> GetTextRectForSize(float width, float height) const;
    // The text box's relative end minus its relative start, per axis.
    SizeT<float> GetTextRelativeExtent() const;
    // 0xAARRGGBB at a point in look coordinates: the first non-client part (in list order) with
    // a colour there that is not fully transparent, else the overlay, else the client part;
    // 0x00FFFFFF where none has. The text is not considered.
    std::uint32_t GetColorAtPoint(const PointT<std::int32_t>& point) const;

    // The overlay drawn over the client area: a part made for the bitmap (resize mode as for a
    // part descriptor), drawn in place of the client part when replacesClient is set. An empty
    // bitmap removes the overlay: 1 when there was none. Else 0.
    NVRESULT SetOverlayImage(const ConstRCPtr<LBitmap>& bitmap, std::int32_t resize, bool replacesClient);
    // Lets another part paint the label (its colour at (0, 0) is the text colour).
    void SetTextPart(const ConstRCPtr<LVisualPart>& part) { mTextPart = part; }

    // Drawing, each into the dirty region (window coordinates) of the renderer's current context
    // at the context's current origin. Non-client parts and the client: 1 when a part's drawing
    // answered non-zero, else 0. Text: 1 when the look has no text, else 0; the offset is
    // subtracted from every line's position. A text part painted from a bitmap or a gradient
    // raises "Domain Error".
    virtual NVRESULT DrawNonClient(const RCPtr<LRenderer>& renderer, const RectRegion& region);
    virtual NVRESULT DrawClient(const RCPtr<LRenderer>& renderer, const RectRegion& region);
    virtual NVRESULT DrawLabelText(const RCPtr<LRenderer>& renderer, const RectRegion& region,
                                   const PointT<double>& offset);

    const ConstRCPtr<LLookDescriptor>& GetDescriptor() const { return mDescriptor; }
    SizeT<std::int32_t> GetSize() const { return {mWidth, mHeight}; }
    const RectT<std::int32_t>& GetClientRect() const { return mClientRect; }
    const Array<RectT<std::int32_t>>& GetNonClientRects() const { return mNonClientRects; }
    const ConstRCPtrArray<LVisualPart>& GetNonClientParts() const { return mNonClientParts; }
    const ConstRCPtr<LVisualPart>& GetClientPart() const { return mClientPart; }
    const ConstRCPtr<LVisualPart>& GetOverlayPart() const { return mOverlayPart; }
    bool GetOverlayReplacesClient() const { return mOverlayReplacesClient; }
    const ConstRCPtr<LVisualPart>& GetTextPart() const { return mTextPart; }
    ConstRCPtr<LFontText> GetFontText() const { return mFontText; }
    PointT<std::int32_t> GetTextOrigin() const { return {mTextLeft, mTextTop}; }
    // The box that DrawLabelText draws in, and clips its lines to (look coordinates); false when
    // it draws nothing (no text, or no part to paint it).
    bool GetDrawnTextBox(RectT<std::int32_t>& box) const;
    float GetScale() const { return mScale; }
    // When not empty, drawing is limited to this region (look coordinates).
    RectRegion& GetRegion() { return mRegion; }
    const RectRegion& GetRegion() const { return mRegion; }

private:
    // Left, top, right and bottom of the text box for a look of that size.
    void TextEdges(float width, float height, float& left, float& top, float& right, float& bottom) const;
    // The dirty rectangles to draw in: the dirty region, or its part inside the look's region.
    void CollectDirtyRects(const RCPtr<LRenderer>& renderer, const RectRegion& dirty, RectRegion& out) const;

    ConstRCPtr<LLookDescriptor> mDescriptor;
    ConstRCPtr<LVisualPart> mTextPart;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    RectT<std::int32_t> mClientRect;
    Array<RectT<std::int32_t>> mNonClientRects;
    ConstRCPtrArray<LVisualPart> mNonClientParts;
    ConstRCPtr<LVisualPart> mClientPart;
    ConstRCPtr<LVisualPart> mOverlayPart;
    bool mOverlayReplacesClient = false;
    RCPtr<LFontText> mFontText;
    std::int32_t mTextLeft = 0;
    std::int32_t mTextTop = 0;
    RectRegion mRegion;
    float mScale = 1.0f;
};
} // namespace NV

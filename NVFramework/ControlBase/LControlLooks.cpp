// Looks, label text settings and the font of a control.
//
// The looks and their weights: every look with a weight above 0 is drawn under that weight, and
// the current look is the first of them. The font is derived from a base font (the parent's, or
// the default font of the tree's skin) and derived again down the tree whenever a control's font
// changes, so each control keeps only what it set itself.
#include "ControlBase/LControl.h"
#include "Renderer/LFont.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LFontDescriptor.h"
#include "SkinModel/LFontText.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLook.h"
#include "SkinModel/LLookTextDescriptor.h"

#include <algorithm>
#include <limits>

namespace NV
{
namespace
{
RCPtr<LFont> Mutable(const ConstRCPtr<LFont>& font)
{
    // Fonts are interned and never change, so the control's reference needs no const.
    return RCPtr<LFont>(const_cast<LFont*>(font.Get()));
}

bool SameFont(const LFont& font, const LControl::String& family, float size, std::int32_t style)
{
    // Sizes are compared exactly, so 12.0 and 12.000001 count as different fonts.
    return font.GetSize() == size && font.GetName() == family && font.GetStyle() == style;
}
} // namespace

// --- Looks and weights ------------------------------------------------------------------------

std::int32_t LControl::AddLook(const RCPtr<LLook>& look)
{
    mLooks.push_back(look);
    // Weights grow only when shorter than the looks, so a new look starts at weight 0 and is not
    // drawn.
    if (mLookWeights.size() < mLooks.size())
        mLookWeights.push_back(0.0f);
    return static_cast<std::int32_t>(mLooks.size() - 1);
}

NVRESULT LControl::SetLookWeight(std::uint32_t index, float weight, bool exclusive)
{
    if (index >= mLookWeights.size())
        return E_INVALIDARG;
    bool changed = false;
    // A weight below 0, above 1 or NaN leaves this look's weight as it was, but the exclusive step
    // still zeroes the others.
    if (weight >= 0.0f && weight <= 1.0f)
    {
        changed = weight != mLookWeights[index];
        mLookWeights[index] = weight;
    }
    if (exclusive)
    {
        for (std::size_t i = mLookWeights.size(); i-- > 0;)
        {
            if (i == index)
                continue;
            if (mLookWeights[i] != 0.0f)
                changed = true;
            mLookWeights[i] = 0.0f;
        }
    }
    // The control is repainted only when some weight actually changed.
    if (changed)
        Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
    return S_OK;
}

NVRESULT LControl::SelectLook(std::uint32_t index)
{
    // The chosen look gets weight 1 and every other weight becomes 0.
    return SetLookWeight(index, 1.0f, true);
}

const RCPtr<LLook>& LControl::GetLook(std::int32_t index) const
{
    // An index in range returns its entry even when null; any other index, such as -1, falls back
    // to the first weighted look, then to the first look that is not null.
    if (index >= 0 && static_cast<std::size_t>(index) < mLooks.size())
        return mLooks[static_cast<std::size_t>(index)];
    const std::int32_t weighted = GetFirstWeightedLookIndex();
    if (weighted >= 0)
        return mLooks[static_cast<std::size_t>(weighted)];
    for (const RCPtr<LLook>& look : mLooks)
    {
        if (look)
            return look;
    }
    return RCPtr<LLook>::Null;
}

std::int32_t LControl::GetFirstWeightedLookIndex() const
{
    // Only indexes present in both vectors are read, and null looks are skipped.
    const std::size_t count = std::min(mLooks.size(), mLookWeights.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        if (mLooks[i] && mLookWeights[i] > 0.0f)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

LControl::String LControl::GetLookIndexName(std::uint32_t index)
{
    // Index 3 gives "Look Index 03:" while in range.
    return String::Format(index < mLooks.size() ? L"Look Index %02u:" : L"Undefined Look Index %02u:", index);
}

std::uint32_t LControl::GetLookColor(const PointT<std::int32_t>& point, std::uint32_t lookIndex)
{
    const RCPtr<LLook>& look = GetLook(static_cast<std::int32_t>(lookIndex));
    return look ? look->GetColorAtPoint(point) : 0x00FFFFFFu;
}

// --- Look regions -----------------------------------------------------------------------------

NVRESULT LControl::SetLookRegion(std::int32_t index, const RectRegion& region)
{
    const RCPtr<LLook>& look = GetLook(index);
    if (!look)
        return E_INVALIDARG;
    // The old region is cleared before the copy, so nothing of it remains.
    look->GetRegion().Clear();
    look->GetRegion().CopyFrom(region);
    Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
    return S_OK;
}

NVRESULT LControl::SetLookRegionExcluding(std::int32_t a, std::int32_t b)
{
    const RCPtr<LLook> first = GetLook(a);
    const RCPtr<LLook> second = GetLook(b);
    if (!first || !second)
        return E_INVALIDARG;
    RectRegion& region = first->GetRegion();
    region.Clear();
    // The region starts as the whole control, rounded half up: a width of 10.4 gives 10, 10.5
    // gives 11. The second look's region is then cut out of it.
    region.AddRect(0, 0, static_cast<std::int32_t>(mWidth + 0.5), static_cast<std::int32_t>(mHeight + 0.5));
    if (first != second)
        region.SplitByRegion(second->GetRegion(), nullptr);
    else
    {
        // A look excluding its own region: the region it had is already gone, so nothing remains.
        region.Clear();
    }
    region.Normalize();
    Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
    return S_OK;
}

void LControl::ClearLookRegion(std::int32_t index)
{
    if (const RCPtr<LLook>& look = GetLook(index))
        look->GetRegion().Clear();
}

void LControl::ClearLookRegions()
{
    for (std::size_t i = mLooks.size(); i-- > 0;)
    {
        if (mLooks[i])
            mLooks[i]->GetRegion().Clear();
    }
}

// --- Overlay images and text sources -----------------------------------------------------------

NVRESULT LControl::ApplyToLook(const ConstRCPtr<LBitmap>& bitmap, std::int32_t resize, std::int32_t index,
                               bool replacesClient)
{
    const RCPtr<LLook>& look = GetLook(index);
    const NVRESULT result = look ? look->SetOverlayImage(bitmap, resize, replacesClient) : E_FAIL;
    // A result of 1 skips the repaint; any other result, failures included, repaints when the
    // index is the current look.
    if (result != 1 && index == GetFirstWeightedLookIndex())
        Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
    return result;
}

NVRESULT LControl::ApplyToAllLooks(const ConstRCPtr<LBitmap>& bitmap, std::int32_t resize,
                                   bool replacesClient)
{
    const std::int32_t current = GetFirstWeightedLookIndex();
    NVRESULT result = S_OK;
    // The looks are visited from last to first, and the loop stops at the first negative result,
    // which is returned.
    for (std::size_t i = mLooks.size(); i-- > 0 && result >= 0;)
    {
        if (!mLooks[i])
            continue;
        result = mLooks[i]->SetOverlayImage(bitmap, resize, replacesClient);
        if (result != 1 && static_cast<std::int32_t>(i) == current)
            Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
    }
    return result;
}

NVRESULT LControl::SetLookSource(const RCPtr<LVisualPart>& part, std::int32_t index)
{
    const RCPtr<LLook>& look = GetLook(index);
    // A missing look fails with E_FAIL before a null part is checked.
    if (!look)
        return E_FAIL;
    if (!part)
        return E_INVALIDARG;
    if (look->GetTextPart().Get() != part.Get())
        look->SetTextPart(part);
    return S_OK;
}

// --- Label text settings ----------------------------------------------------------------------

RCPtr<LLookTextDescriptor> LControl::GetEffectiveTextDescriptor() const
{
    RCPtr<LFontDescriptor> font = LFontDescriptor::Create();
    if (mFont)
    {
        font->SetFamily(mFont->GetName());
        font->SetStyle(mFont->GetStyle());
        font->SetSize(mFont->GetSize());
    }
    font->SetXOverflow(mOverflowX);
    font->SetYOverflow(mOverflowY);

    // From the last look to the first, the first one with a nonzero weight and an effective text
    // decides the result.
    for (std::size_t i = mLookWeights.size(); i-- > 0;)
    {
        if (mLookWeights[i] == 0.0f || i >= mLooks.size() || !mLooks[i] || !mLooks[i]->GetDescriptor())
            continue;
        const ConstRCPtr<LLookTextDescriptor> text = mLooks[i]->GetDescriptor()->GetEffectiveText();
        if (!text)
            continue;
        const ConstRCPtr<LVisualPartDescriptor>& part = text->GetPart();
        // A text without a part ends the search with null; earlier looks are not tried.
        if (!part)
            return nullptr;
        RCPtr<LFontDescriptor> combined = font->Copy();
        if (const ConstRCPtr<LFontDescriptor>& own = text->GetFont())
        {
            if (!own->GetFamily().IsEmpty())
                combined->SetFamily(own->GetFamily());
            if (own->GetStyle() != LFontDescriptor::kNotSet)
                combined->SetStyle(own->GetStyle());
            // A relative size scales the size so far: 1.5 relative with a 12 base gives 18; an
            // absolute size replaces it.
            if (own->GetSize() != 0.0f)
                combined->SetSize(own->GetSizeIsRelative() ? own->GetSize() * combined->GetSize()
                                                           : own->GetSize());
            if (own->GetXOverflow() != LFontDescriptor::kNotSet)
                combined->SetXOverflow(own->GetXOverflow());
            if (own->GetYOverflow() != LFontDescriptor::kNotSet)
                combined->SetYOverflow(own->GetYOverflow());
        }
        return LLookTextDescriptor::Create(text->GetPlacement(), part, combined);
    }
    return nullptr;
}

bool LControl::IsLabelTextTruncated() const
{
    const RCPtr<LLook>& look = GetLook(-1);
    if (!look || !look->GetDescriptor())
        return false;
    const ConstRCPtr<LLookTextDescriptor> text = look->GetDescriptor()->GetEffectiveText();
    if (!text)
        return false;
    // The width is clamped to plus or minus 8388608 before the float arithmetic.
    const float width = std::clamp(static_cast<float>(mWidth), -8388608.0f, 8388608.0f);
    const LLookTextPlacement& p = text->GetPlacement();
    // The absolute offsets count as they are, not scaled with the look.
    const float box = (width * p.xRelOffset[1] + static_cast<float>(p.xAbsOffset[1])) -
                      (width * p.xRelOffset[0] + static_cast<float>(p.xAbsOffset[0]));
    float line = 0.0f;
    if (const ConstRCPtr<LFontText> fontText = look->GetFontText())
    {
        // The layout is run so that the first line's width can be read.
        LFontText& layout = const_cast<LFontText&>(*fontText);
        layout.Layout();
        if (layout.GetLineRects().GetCount() > 0)
            line = layout.GetLineRects().GetAt(0)->width;
    }
    else if (!mText.IsEmpty())
        return true;
    return line > box;
}

// --- Font -------------------------------------------------------------------------------------

RCPtr<LFont> LControl::GetBaseFont()
{
    // The parent's font is used only when the control inherits and the parent already has one.
    if (mInheritsFont && mParent && mParent->mFont)
        return mParent->mFont;
    // The default font of the tree: the font of the skin that owns the top-level control's
    // descriptor, sized for the tree's window; the system font when there is no skin font.
    const LControl* top = GetTopLevelControl();
    RCPtr<LFontDescriptor> skinFont;
    if (top->mDescriptor)
    {
        if (const RCPtr<LAppSkin> skin = top->mDescriptor->FindOwningAppSkin())
            skinFont = skin->GetFont();
    }
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    return Mutable(LFontDescriptor::ResolveFont(skinFont, rootWindow.Get()));
}

void LControl::RequestOwnPlacement()
{
    // With a root window the placement is queued there; without one it is computed at once.
    if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
        rootWindow->PushControl(RCPtr<LControl>(this));
    else
        CalculatePlacement();
}

NVRESULT LControl::SetFont(const String& family, float size, std::int32_t style, bool sizeIsRelative)
{
    const RCPtr<LFont> base = GetBaseFont();
    if (!base)
        return E_INVALIDARG;
    // An empty family, a size of 0 or less, a relative size and style -1 each take that part from
    // the base font.
    const bool familyInherited = family.IsEmpty();
    const bool sizeFromBase = size <= 0.0f || sizeIsRelative;
    const bool styleInherited = style == -1;
    float factor = 1.0f;

    const String name = familyInherited ? base->GetName() : family;
    if (sizeFromBase)
    {
        if (sizeIsRelative && size > 0.0f)
            factor = size;
        // Example: relative 1.5 with a base of 12 gives 18, and the factor 1.5 is kept for later
        // updates.
        size = factor * base->GetSize();
    }
    if (styleInherited)
        style = base->GetStyle();
    // A size of the control's own is in points at 96 DPI; one derived from the base font is
    // already sized for the window.
    if (!sizeFromBase)
    {
        if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
            size *= rootWindow->GetDpiScale();
    }

    const RCPtr<LFont> font =
        mFont && SameFont(*mFont, name, size, style) ? mFont : Mutable(LFont::GetFont(name, size, style));
    const NVRESULT result = RefreshFontTree(font);
    // RefreshFontTree clears the inheritance flags, so they are written back only after it, and
    // only on success, which includes 1 for an unchanged font.
    if (result >= 0)
    {
        mFontFamilyInherited = familyInherited;
        mFontSizeFromBase = sizeFromBase;
        mFontStyleInherited = styleInherited;
        mFontSizeIsRelative = sizeIsRelative;
        mFontSizeFactor = factor;
    }
    return result;
}

NVRESULT LControl::RefreshFontTree(const RCPtr<LFont>& font)
{
    if (!font)
        return E_INVALIDARG;
    // The looks get the font even when the control's stays: theirs may differ.
    for (std::size_t i = mLooks.size(); i-- > 0;)
    {
        if (mLooks[i])
            mLooks[i]->SetFont(font);
    }
    // An unchanged font returns 1 once the looks have it, so no children are updated and no
    // placement is requested.
    if (mFont && SameFont(*mFont, font->GetName(), font->GetSize(), font->GetStyle()))
        return 1;
    mFont = font;
    mFontFamilyInherited = false;
    mFontSizeFromBase = false;
    mFontStyleInherited = false;
    OnFontReset();

    // mRecreatingChildren stays set while the children update, in insertion order.
    mRecreatingChildren = true;
    for (std::uint32_t i = 0; i < mChildren.Count(); ++i)
        mChildren.GetAt(i, kInsertionOrder)->UpdateFont();
    mRecreatingChildren = false;

    RequestOwnPlacement();
    return S_OK;
}

void LControl::OnFontReset() {}

NVRESULT LControl::UpdateFont()
{
    // Only a control that took some part of its font from the base recomputes it.
    if ((mFontFamilyInherited || mFontSizeFromBase || mFontStyleInherited) && mFont)
    {
        float size = 0.0f;
        // A relative size passes its factor again; otherwise 0 tells SetFont to take the base size
        // as it is.
        if (mFontSizeFromBase)
            size = mFontSizeIsRelative ? mFontSizeFactor : 0.0f;
        else
        {
            // SetFont scales an own size by the window's DPI again.
            const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
            // Example: a font of 15 at scale 1.5 passes 10, which SetFont multiplies back to 15.
            size = mFont->GetSize() / (rootWindow ? rootWindow->GetDpiScale() : 1.0f);
        }
        const NVRESULT result =
            SetFont(mFontFamilyInherited ? String() : mFont->GetName(), size,
                    mFontStyleInherited ? -1 : mFont->GetStyle(), mFontSizeFromBase && mFontSizeIsRelative);
        // A changed font has refreshed the children already; a failure leaves them.
        if (result != 1)
            return S_OK;
    }
    // Controls with nothing inherited, or whose font did not change, still pass the update on to
    // every child.
    for (std::uint32_t i = 0; i < mChildren.Count(); ++i)
        mChildren.GetAt(i, kInsertionOrder)->UpdateFont();
    return S_OK;
}

NVRESULT LControl::OnScaleChanged(float oldScale, float newScale)
{
    // The quotient first, in single precision; a scale of 0 (or NaN) would make a font of no or
    // infinite size, so the font stays as it is then.
    const float ratio = newScale / oldScale;
    if (mFont && ratio > 0.0f && ratio < std::numeric_limits<float>::infinity())
    {
        // Example: a scale going from 1.0 to 1.25 turns a 12 font into 15.
        mFont = Mutable(LFont::GetFont(mFont->GetName(), mFont->GetSize() * ratio, mFont->GetStyle()));
        for (std::size_t i = mLooks.size(); i-- > 0;)
        {
            if (mLooks[i])
                mLooks[i]->SetFont(mFont);
        }
    }
    // Placement is requested even when the font stayed as it was.
    RequestOwnPlacement();

    mRecreatingChildren = true;
    // Each child gets the same old and new scales, so it computes the same ratio for its own font.
    for (std::uint32_t i = 0; i < mChildren.Count(); ++i)
        mChildren.GetAt(i, kInsertionOrder)->OnScaleChanged(oldScale, newScale);
    mRecreatingChildren = false;
    return S_OK;
}
} // namespace NV

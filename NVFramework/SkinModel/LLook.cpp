/*
 * Builds a look from a look descriptor: it picks the client part, the docked non-client parts and
 * an optional text part with its font text. On every size or scale change it computes, in pixels,
 * the client rectangle, one rectangle per non-client part and the text box. Init must run first,
 * because it sizes the non-client arrays that SetSize fills, and it lays out again a look that
 * already had a size. The draw methods narrow the dirty region to the look's own region, clip to
 * each dirty rectangle that meets a part, and draw the part or the laid-out text lines inside that
 * clip. GetColorAtPoint hit-tests the same rectangles.
 */
#include "SkinModel/LLook.h"

#include "ObjectBase/Exception.h"
#include "Renderer/LFont.h"
#include "Renderer/LRenderer.h"
#include "Utilities/Graphics/LBitmap.h"

#include <algorithm>
#include <string>

namespace NV
{
namespace
{
constexpr const char* kSource = "NVFramework/ControlBase/Look";
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace LookLine
{
constexpr int kTextBitmapFill = 297;
constexpr int kTextGradientFill = 306;
} // namespace LookLine
constexpr double kCoordinateLimit = 4503599627370496.0;    // 2^52
constexpr double kPartSizeLimit = 8388608.0;               // 2^23
// A dirty piece whose width or height is not above this is treated as empty and skipped.
constexpr double kLookEmptyExtent = 2.220446049250313e-16; // 2^-52

[[noreturn]] void RaiseDomainError(const char* detail, int line)
{
    ThrowDomainError(ErrorText(kDomainError, detail, "NV::LLook::DrawLabelText", kSource, line).c_str());
}

// Clamped to ±2^23 before narrowing, a range in which a float still holds every integer exactly.
float ToPartUnits(double value)
{
    return static_cast<float>(std::clamp(value, -kPartSizeLimit, kPartSizeLimit));
}

SizeT<float> PartSize(const RectT<std::int32_t>& target)
{
    return {ToPartUnits(target.width), ToPartUnits(target.height)};
}

RectT<double> ToDouble(const RectT<std::int32_t>& rect)
{
    const auto limit = [](double v)
    {
        return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
    };
    return {limit(rect.x), limit(rect.y), limit(rect.width), limit(rect.height)};
}

std::int32_t Scaled(std::int32_t value, float scale)
{
    return TruncToInt32(static_cast<float>(value) * scale);
}

// Calls draw() inside a clip for every dirty rectangle (window coordinates) that meets the target
// (look coordinates) inside the current clip. The clip's frame is `frame`, its rectangle the part
// of the target that the dirty rectangle covers; the scope pops it, also when draw raises.
template <class Draw>
void ForEachDirtyPart(const RCPtr<LRenderer>& renderer, const RectRegion& dirty, const RectT<double>& target,
                      const RectT<double>& frame, Draw draw)
{
    // The origin and clip are read once, before any clip scope is pushed, so every dirty rectangle
    // is tested against the clip in force on entry.
    const RenderState& state = renderer->GetCurrentContext()->state;
    const PointT<double> origin = state.origin;
    const RectT<double> clip = state.clip;
    for (const RectRegionNode* node = dirty.GetHead(); node; node = node->next)
    {
        // Subtracting the current origin moves the dirty rectangle from window coordinates into
        // look coordinates; for example, origin (10, 20) and a node left of 15 give dx 5.
        const double dx = node->left - origin.x;
        const double dy = node->top - origin.y;
        const double left = std::max(dx, target.x);
        const double top = std::max(dy, target.y);
        const double right =
            std::min(dx + (static_cast<double>(node->right) - node->left), target.x + target.width);
        const double bottom =
            std::min(dy + (static_cast<double>(node->bottom) - node->top), target.y + target.height);
        const RectT<double> part{left, top, right - left, bottom - top};
        // Written as a negated test so that a NaN extent also counts as empty.
        if (!(part.width > kLookEmptyExtent && part.height > kLookEmptyExtent))
            continue;
        // The comparisons are strict, so a piece that only touches an edge of the current clip is
        // skipped.
        if (!(clip.x + clip.width > part.x && clip.y + clip.height > part.y && part.x + part.width > clip.x &&
              part.y + part.height > clip.y))
            continue;
        CAutoClip scope(renderer, ClipRequest{1, frame, part, nullptr, true, {}});
        draw();
    }
}
} // namespace

NVRESULT LLook::Create(RCPtr<LLook>& look, const ConstRCPtr<LLookDescriptor>& descriptor, bool wrap)
{
    // The look is assigned before Init runs, so the caller holds the new object whatever Init
    // answers.
    look = MakeRC<LLook>();
    return look->Init(descriptor, wrap);
}

NVRESULT LLook::Init(const ConstRCPtr<LLookDescriptor>& descriptor, bool wrap)
{
    mDescriptor = descriptor;
    // Cleared first, so that a descriptor without a text part keeps no part from the previous
    // descriptor.
    mTextPart = nullptr;

    const ConstRCPtr<LLookTextDescriptor> text =
        descriptor ? descriptor->GetEffectiveText() : ConstRCPtr<LLookTextDescriptor>();
    if (!text)
    {
        mFontText = nullptr;
    }
    else
    {
        if (text->GetPart())
            mTextPart = text->GetPart()->GetVisualPart();
        // An existing font text is kept together with its text and font, so initialising again
        // keeps the label; only wrap and alignment are taken anew.
        if (!mFontText)
            mFontText = MakeRC<LFontText>(String(), nullptr);
        mFontText->SetWrap(wrap);
        const LLookTextPlacement& placement = text->GetPlacement();
        mFontText->SetAlignment(placement.xAlignment, placement.yAlignment);
    }

    const ConstRCPtr<LDockedPart> client =
        descriptor ? descriptor->GetEffectiveClientPart() : ConstRCPtr<LDockedPart>();
    mClientPart = client && client->GetPart() ? ConstRCPtr<LVisualPart>(client->GetPart()->GetVisualPart())
                                              : ConstRCPtr<LVisualPart>();

    const ConstRCPtr<LNonClientList> list =
        descriptor ? descriptor->GetEffectiveNonClientList() : ConstRCPtr<LNonClientList>();
    const std::uint32_t n = list ? list->GetDockedParts().GetCount() : 0;
    // Only sized here; SetSize fills in the rectangles and parts.
    mNonClientRects.SetCount(n);
    mNonClientParts.SetCount(n);

    // A look that was laid out is laid out again for the new elements; a new one waits for its
    // first size.
    const SizeT<std::int32_t> size{mWidth, mHeight};
    mWidth = 0;
    mHeight = 0;
    SetSize(size);
    return S_OK;
}

NVRESULT LLook::SetSize(const SizeT<std::int32_t>& size)
{
    // An equal size changes nothing, which is why Init and SetScale set the size to zero before
    // calling again.
    if (size.width == mWidth && size.height == mHeight)
        return S_FALSE;
    mWidth = size.width;
    mHeight = size.height;
    const std::int32_t W = mWidth;
    const std::int32_t H = mHeight;
    const float s = mScale;

    // The client rectangle takes the four offsets whatever the mask says, inset from the edges
    // and kept inside the look.
    const ConstRCPtr<LDockedPart> client =
        mDescriptor ? mDescriptor->GetEffectiveClientPart() : ConstRCPtr<LDockedPart>();
    const LDockPlacement c = client ? client->GetPlacement() : LDockPlacement{};
    // Clamps into 0..high; the values are 64-bit so that adding W or H to an offset cannot
    // overflow.
    const auto within = [](std::int64_t v, std::int64_t high)
    {
        return static_cast<std::int32_t>(v < 0 ? 0 : std::min(v, high));
    };
    // Example: W 100, scale 1, left 5, right -5 give x 5 and w min(-5 - 5 + 100, 95) = 90, so the
    // right and bottom offsets are measured from the far edge.
    const std::int32_t x = within(Scaled(c.left, s), W);
    const std::int32_t y = within(Scaled(c.top, s), H);
    const std::int32_t w = within(static_cast<std::int64_t>(Scaled(c.right, s)) - x + W, std::int64_t{W} - x);
    const std::int32_t h =
        within(static_cast<std::int64_t>(Scaled(c.bottom, s)) - y + H, std::int64_t{H} - y);
    mClientRect = {x, y, w, h};

    const ConstRCPtr<LNonClientList> list =
        mDescriptor ? mDescriptor->GetEffectiveNonClientList() : ConstRCPtr<LNonClientList>();
    // Capped by the array sizes that Init set, so no entry beyond them is written.
    const std::uint32_t n =
        list ? std::min(list->GetDockedParts().GetCount(), mNonClientRects.GetCount()) : 0;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const ConstRCPtr<LDockedPart>& docked = *list->GetDockedParts().GetAt(i);
        const LDockPlacement& p = docked->GetPlacement();
        const ConstRCPtr<LVisualPartDescriptor>& part = docked->GetPart();
        const std::int32_t m = p.mask;
        std::int64_t L = 0;
        std::int64_t T = 0;
        std::int64_t R = W;
        std::int64_t B = H;
        // Each side named in the mask takes its scaled offset: left and top from the near edge,
        // right and bottom added to W or H.
        if (m & LDockPlacement::kLeft)
            L = Scaled(p.left, s);
        if (m & LDockPlacement::kTop)
            T = Scaled(p.top, s);
        if (m & LDockPlacement::kRight)
            R = static_cast<std::int64_t>(Scaled(p.right, s)) + W;
        if (m & LDockPlacement::kBottom)
            B = static_cast<std::int64_t>(Scaled(p.bottom, s)) + H;
        // An explicit width or height in the placement takes precedence over the part's own size.
        const std::int32_t pw = p.hasWidth ? p.width : (part ? part->GetWidth() : 0);
        const std::int32_t ph = p.hasHeight ? p.height : (part ? part->GetHeight() : 0);
        const std::int64_t ws = Scaled(pw, s);
        const std::int64_t hs = Scaled(ph, s);
        // Docked on one side of an axis, the part takes its scaled size from that side; for
        // example W 100, right -4, width 10 and scale 1 give R 96, x0 86, x1 96. Docked on both
        // sides, it stretches between them.
        std::int64_t x0 = (m & LDockPlacement::kLeft) ? L : R - ws;
        std::int64_t y0 = (m & LDockPlacement::kTop) ? T : B - hs;
        std::int64_t x1 = (m & LDockPlacement::kRight) ? R : x0 + ws;
        std::int64_t y1 = (m & LDockPlacement::kBottom) ? B : y0 + hs;
        // Docked to neither side of an axis: centred on it, in whole pixels.
        if (!(m & (LDockPlacement::kLeft | LDockPlacement::kRight)))
        {
            // Example: W 100 and ws 30 give x0 35; with an odd difference, integer division drops
            // the half pixel.
            x0 = (W - ws) / 2;
            x1 = x0 + ws;
        }
        if (!(m & (LDockPlacement::kTop | LDockPlacement::kBottom)))
        {
            y0 = (H - hs) / 2;
            y1 = y0 + hs;
        }
        // Saturated because offsets added to W or H can leave the int32 range.
        const auto narrow = [](std::int64_t v)
        {
            return SaturateToInt32(static_cast<double>(v));
        };
        *mNonClientRects.GetAt(i) = {narrow(x0), narrow(y0), narrow(x1 - x0), narrow(y1 - y0)};
        *mNonClientParts.GetAt(i) =
            part ? ConstRCPtr<LVisualPart>(part->GetVisualPart()) : ConstRCPtr<LVisualPart>();
    }

    // The box size goes to the font text, which drops any stale layout; the box origin is kept
    // here for drawing and for GetDrawnTextBox.
    if (mFontText)
    {
        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
        TextEdges(static_cast<float>(W), static_cast<float>(H), left, top, right, bottom);
        mFontText->SetBoxSize(RoundToInt32(right - left), RoundToInt32(bottom - top));
        mTextLeft = TruncToInt32(left);
        mTextTop = TruncToInt32(top);
    }
    return S_FALSE;
}

NVRESULT LLook::SetScale(float scale)
{
    if (scale == mScale)
        return S_FALSE;
    mScale = scale;
    // A look without a size has nothing laid out yet; its first SetSize uses the new scale.
    if (mWidth != 0 || mHeight != 0)
    {
        const SizeT<std::int32_t> size{mWidth, mHeight};
        mWidth = 0;
        mHeight = 0;
        SetSize(size);
    }
    return S_OK;
}

// These two answer 1 for a change, the reverse of the usual setters: the controls read the
// answer as "the label must be measured again".
NVRESULT LLook::SetText(const String& text)
{
    if (!mFontText)
        return S_FALSE;
    return mFontText->SetText(text) == S_OK ? S_FALSE : S_OK;
}

NVRESULT LLook::SetFont(const ConstRCPtr<LFont>& font)
{
    if (!mFontText)
        return S_FALSE;
    // Fonts are interned by name, size and style, so another font object is another font.
    return mFontText->SetFont(font) == S_OK ? S_FALSE : S_OK;
}

void LLook::TextEdges(float width, float height, float& left, float& top, float& right, float& bottom) const
{
    const ConstRCPtr<LLookTextDescriptor> text =
        mDescriptor ? mDescriptor->GetEffectiveText() : ConstRCPtr<LLookTextDescriptor>();
    const LLookTextPlacement p = text ? text->GetPlacement() : LLookTextPlacement{};
    const float s = mScale;
    // Each edge is an absolute offset in design units times mScale, plus a fraction of the size;
    // for example xAbsOffset {4, -4}, xRelOffset {0, 1}, width 100 and scale 1 give left 4 and
    // right 96, a box 92 wide.
    left = static_cast<float>(p.xAbsOffset[0]) * s + width * p.xRelOffset[0];
    right = static_cast<float>(p.xAbsOffset[1]) * s + width * p.xRelOffset[1];
    top = static_cast<float>(p.yAbsOffset[0]) * s + height * p.yRelOffset[0];
    bottom = static_cast<float>(p.yAbsOffset[1]) * s + height * p.yRelOffset[1];
}

NVRESULT LLook::SetWrap(bool wrap)
{
    // Without font text the answer is 1, the same answer the font text gives for an unchanged
    // value.
    if (!mFontText)
        return 1;
    return mFontText->SetWrap(wrap);
}

RectT<float> LLook::GetTextRectForSize(float width, float height) const
{
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    // Takes the given size rather than the look's, so a control can ask where the text would sit
    // at another size.
    TextEdges(width, height, left, top, right, bottom);
    return {left, top, right - left, bottom - top};
}

SizeT<float> LLook::GetTextRelativeExtent() const
{
    const ConstRCPtr<LLookTextDescriptor> text =
        mDescriptor ? mDescriptor->GetEffectiveText() : ConstRCPtr<LLookTextDescriptor>();
    const LLookTextPlacement p = text ? text->GetPlacement() : LLookTextPlacement{};
    // The share of the look's size that the text box spans; with relative offsets {0, 1} on both
    // axes it is 1 by 1.
    return {p.xRelOffset[1] - p.xRelOffset[0], p.yRelOffset[1] - p.yRelOffset[0]};
}

std::uint32_t LLook::GetColorAtPoint(const PointT<std::int32_t>& point) const
{
    const auto within = [&point](const LVisualPart& part, const RectT<std::int32_t>& rect)
    {
        // The point is made relative to the part's rectangle, and both point and rectangle are
        // clamped to part units.
        return part.GetColorAtPointInRect({ToPartUnits(static_cast<double>(point.x) - rect.x),
                                           ToPartUnits(static_cast<double>(point.y) - rect.y)},
                                          {ToPartUnits(rect.width), ToPartUnits(rect.height)});
    };
    std::uint32_t colour = LVisualPart::kNoColour;
    // Parts are asked in order until an answer has a nonzero top byte: non-client parts first,
    // then the overlay, then the client part, whatever mOverlayReplacesClient says.
    for (std::uint32_t i = 0; i < mNonClientParts.GetCount() && (colour >> 24) == 0; ++i)
        if (const LVisualPart* part = mNonClientParts.GetAt(i)->Get())
            colour = within(*part, *mNonClientRects.GetAt(i));
    if ((colour >> 24) == 0 && mOverlayPart)
        colour = within(*mOverlayPart, mClientRect);
    if ((colour >> 24) == 0 && mClientPart)
        colour = within(*mClientPart, mClientRect);
    return colour;
}

NVRESULT LLook::SetOverlayImage(const ConstRCPtr<LBitmap>& bitmap, std::int32_t resize, bool replacesClient)
{
    if (!bitmap)
    {
        // Clearing an absent overlay answers S_FALSE; every other call answers S_OK.
        if (!mOverlayPart)
            return S_FALSE;
        mOverlayPart = nullptr;
        return S_OK;
    }
    const RCPtr<LVisualPartDescriptor> descriptor =
        LVisualPartDescriptor::FindOrCreateFromBitmap(bitmap, resize, 1.0f, LImageLocation{});
    // If no descriptor is found or created, no overlay is left, yet the flag is still stored and
    // the answer is S_OK.
    mOverlayPart =
        descriptor ? ConstRCPtr<LVisualPart>(descriptor->GetVisualPart()) : ConstRCPtr<LVisualPart>();
    mOverlayReplacesClient = replacesClient;
    return S_OK;
}

void LLook::CollectDirtyRects(const RCPtr<LRenderer>& renderer, const RectRegion& dirty,
                              RectRegion& out) const
{
    if (!mRegion.GetHead())
    {
        // A look without a region of its own uses the whole dirty region.
        out.CopyFrom(dirty);
        return;
    }
    const PointT<double>& origin = renderer->GetCurrentContext()->state.origin;
    out.CopyFrom(mRegion);
    // The look's region is in look coordinates; moving it by the origin's whole pixels puts it
    // into the window coordinates of dirty.
    out.Offset(TruncToInt32(origin.x), TruncToInt32(origin.y));
    out.Intersect(dirty);
    out.Normalize();
}

NVRESULT LLook::DrawNonClient(const RCPtr<LRenderer>& renderer, const RectRegion& region)
{
    // Having nothing to draw into counts as success.
    if (!renderer || !renderer->GetCurrentContext())
        return S_OK;
    RectRegion dirty;
    CollectDirtyRects(renderer, region, dirty);
    NVRESULT answer = S_OK;
    for (std::uint32_t i = 0; i < mNonClientParts.GetCount(); ++i)
    {
        const LVisualPart* part = mNonClientParts.GetAt(i)->Get();
        if (!part)
            continue;
        const RectT<std::int32_t>& rect = *mNonClientRects.GetAt(i);
        const RectT<double> target = ToDouble(rect);
        // The part's rectangle is both target and frame, so each part draws relative to its own
        // rectangle at PartSize.
        ForEachDirtyPart(renderer, dirty, target, target,
                         [&]
                         {
                             // A part whose draw does not answer S_OK makes the answer S_FALSE,
                             // but the other parts are still drawn.
                             if (part->Draw(renderer, PartSize(rect)) != S_OK)
                                 answer = S_FALSE;
                         });
    }
    return answer;
}

NVRESULT LLook::DrawClient(const RCPtr<LRenderer>& renderer, const RectRegion& region)
{
    if (!renderer || !renderer->GetCurrentContext())
        return S_OK;
    RectRegion dirty;
    CollectDirtyRects(renderer, region, dirty);
    NVRESULT answer = S_OK;
    const RectT<double> target = ToDouble(mClientRect);
    const SizeT<float> size = PartSize(mClientRect);
    ForEachDirtyPart(renderer, dirty, target, target,
                     [&]
                     {
                         // With mOverlayReplacesClient set and an overlay present, the client part
                         // is skipped; otherwise the overlay is drawn after it, on top.
                         if (mClientPart && !(mOverlayPart && mOverlayReplacesClient) &&
                             mClientPart->Draw(renderer, size) != S_OK)
                             answer = S_FALSE;
                         if (mOverlayPart && mOverlayPart->Draw(renderer, size) != S_OK)
                             answer = S_FALSE;
                     });
    return answer;
}

bool LLook::GetDrawnTextBox(RectT<std::int32_t>& box) const
{
    // No box is reported for a look that would draw no text.
    if (!mFontText || !mTextPart || mFontText->GetText().GetLength() == 0)
        return false;
    box = {mTextLeft, mTextTop, mFontText->GetBoxWidth(), mFontText->GetBoxHeight()};
    return true;
}

NVRESULT LLook::DrawLabelText(const RCPtr<LRenderer>& renderer, const RectRegion& region,
                              const PointT<double>& offset)
{
    if (!mFontText)
        return S_FALSE;
    if (!renderer || !renderer->GetCurrentContext())
        return S_OK;
    RectRegion dirty;
    CollectDirtyRects(renderer, region, dirty);
    const RectT<std::int32_t> box{mTextLeft, mTextTop, mFontText->GetBoxWidth(), mFontText->GetBoxHeight()};
    const RectT<double> textBox = ToDouble(box);
    const RectT<double> look = ToDouble({0, 0, mWidth, mHeight});
    // The outer clip's frame is the whole look, so the text box is clipped in look coordinates;
    // the inner clip then rebases onto the text box.
    ForEachDirtyPart(renderer, dirty, textBox, look,
                     [&]
                     {
                         if (!mTextPart)
                             return;
                         if (mTextPart->GetBitmap())
                             RaiseDomainError("Bitmap fill for text foreground part not yet implemented.",
                                              LookLine::kTextBitmapFill);
                         const ConstRCPtr<LColorizer>& colorizer = mTextPart->GetColorizer();
                         if (!colorizer)
                             return;
                         if (colorizer->GetType() != LColorizer::kSolid)
                             RaiseDomainError("Gradient fill for text foreground part not yet implemented.",
                                              LookLine::kTextGradientFill);
                         // Line positions are relative to the text box from here on.
                         CAutoClip inner(renderer, ClipRequest{1, textBox, textBox, nullptr, true, {}});
                         // Layout reuses the kept lines, so drawing several dirty pieces lays the
                         // text out only once per change.
                         const std::uint32_t count = mFontText->Layout();
                         LColor colour;
                         // The whole text is drawn in one solid colour, the part's colour at its
                         // origin.
                         colour.FromDWORD(mTextPart->GetColorAtPoint(0, 0));
                         const auto limit = [](float v)
                         {
                             return std::clamp<double>(v, -kCoordinateLimit, kCoordinateLimit);
                         };
                         // Both bounds guard the index, because the rectangles and the lines are
                         // read at the same position.
                         for (std::uint32_t i = 0; i < count && i < mFontText->GetLines().GetCount(); ++i)
                         {
                             const RectT<float>& line = *mFontText->GetLineRects().GetAt(i);
                             // The caller's offset is subtracted before rounding; for example, a
                             // line at y 12 with offset y 2 is drawn at 10.
                             const PointT<std::int32_t> position{RoundToInt32(limit(line.x) - offset.x),
                                                                 RoundToInt32(limit(line.y) - offset.y)};
                             renderer->DrawString(*mFontText->GetLines().GetAt(i), mFontText->GetFont(),
                                                  position, colour);
                         }
                     });
    return S_OK;
}
} // namespace NV

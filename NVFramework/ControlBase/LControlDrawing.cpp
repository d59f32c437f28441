// Drawing of a control and its cached surface.
//
// A pass hands the window's dirty region (window pixels) down the tree; the renderer's
// origin is always the top-left corner of the frame the control's rectangle is given in (its
// parent's content coordinates). A control draws the client parts of its weighted looks, then
// their non-client parts, the first hook, then look by look the label text and the children,
// each look under the control's alpha times the look's weight, and then the second hook.
// Children not clipped to their parent are only collected: the root window draws them after the
// pass, above everything. Every state pushed is popped on the way out, exceptions included.
#include "ControlBase/LControl.h"

#include "ControlBase/Placement.h"
#include "Platform/UserInterfaceThread.h"
#include "Renderer/LRenderContextInfo.h"
#include "Renderer/LRenderer.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLook.h"

#include <algorithm>
#include <cmath>

namespace NV
{
namespace
{
// A rectangle whose width or height is at most this is empty.
constexpr double kEmptyExtent = 2.220446049250313e-16; // 2^-52
// The client size changes the cached surface only by at least this much.
constexpr double kSizeChangeThreshold = 2.220446049250313e-15;

// The groups children are drawn in, by their docking; unclipped children belong to none.
constexpr std::int32_t kUndockedGroup = 1;
constexpr std::int32_t kDockedOnceGroup = 2;
constexpr std::int32_t kDockedTwiceGroup = 3;
constexpr std::int32_t kNoGroup = 0;

std::int32_t GroupOf(const LControl& child)
{
    if (!child.IsClipped())
        return kNoGroup;
    const RCPtr<LLayoutDescriptor>& layout = child.GetLayout();
    const std::int32_t axes = layout ? (layout->dockedX ? 1 : 0) + (layout->dockedY ? 1 : 0) : 0;
    return axes == 0 ? kUndockedGroup : axes == 1 ? kDockedOnceGroup : kDockedTwiceGroup;
}

bool IsEmpty(const RectT<double>& rect)
{
    return !(rect.width > kEmptyExtent) || !(rect.height > kEmptyExtent);
}

RectT<double> Intersection(const RectT<double>& a, const RectT<double>& b)
{
    const double left = std::max(a.x, b.x);
    const double top = std::max(a.y, b.y);
    const double right = std::min(a.x + a.width, b.x + b.width);
    const double bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

bool Overlaps(const RectT<double>& a, const RectT<double>& b)
{
    return !IsEmpty(Intersection(a, b));
}

RectT<double> RectOf(const RectRegionNode& node)
{
    return {static_cast<double>(node.left), static_cast<double>(node.top),
            static_cast<double>(node.right - node.left), static_cast<double>(node.bottom - node.top)};
}

// A pass on another render context (the cached surface) for the life of the scope.
class CContextPass
{
public:
    CContextPass(const RCPtr<LRenderer>& renderer, const RCPtr<LRenderContextInfo>& context)
        : mRenderer(renderer), mContext(context)
    {
        mRenderer->RenderStart(mContext);
    }
    CContextPass(const CContextPass&) = delete;
    CContextPass& operator=(const CContextPass&) = delete;
    ~CContextPass() { mRenderer->RenderFinish(mContext); }

private:
    RCPtr<LRenderer> mRenderer;
    RCPtr<LRenderContextInfo> mContext;
};

ClipRequest ClipOf(const RectT<double>& frame, const RectT<double>& clip, bool relative)
{
    ClipRequest request;
    request.flavor = 1;
    request.frame = frame;
    request.clip = clip;
    request.relative = relative;
    return request;
}

ClipRequest TranslationOf(const PointT<double>& offset)
{
    ClipRequest request;
    request.flavor = 2;
    request.translation = offset;
    return request;
}

ClipRequest StateOf()
{
    return ClipRequest{};
}
} // namespace

NVRESULT LControl::Draw(const RCPtr<LRenderer>& renderer, const RectRegion& region, ControlArray& unclipped,
                        bool unclippedPass)
{
    return DrawLayers(renderer, region, unclipped, unclippedPass, DrawLayer::kWhole);
}

NVRESULT LControl::DrawLayers(const RCPtr<LRenderer>& renderer, const RectRegion& region,
                              ControlArray& unclipped, bool unclippedPass, DrawLayer layer)
{
    Platform::CheckUserInterfaceThread("LControl::Draw");
    if (IsClipped() == unclippedPass)
        return E_INVALIDARG;
    if (!IsVisible(false))
        return S_OK;
    // Nothing can be drawn outside a pass.
    RCPtr<LRenderContextInfo> context;
    if (renderer)
        context = renderer->GetCurrentContext();
    if (!context)
        return E_FAIL;

    // The backdrop's pass draws looks alone: the controls not clipped to their parent are the
    // window pass's.
    const bool collects = layer != DrawLayer::kBackdrop;
    const RectT<double> rect{mX, mY, mWidth, mHeight};
    const RectT<double> visible = unclippedPass ? rect : Intersection(rect, context->state.clip);
    if (IsEmpty(visible))
    {
        if (collects && mUnclippedDescendants > 0)
            CollectUnclippedDescendants(unclipped, true, false);
        return S_OK;
    }

    const RectT<std::int32_t> frame = ToInt32Rect(rect);
    const CAutoClip own(renderer, ClipOf(ToDoubleRect(frame), visible, true));
    // The surface's pass below is on another context: keep this one.
    context->state.alpha *= mAlpha;

    const PointT<double> origin = context->state.origin;
    if (!region.HitTest({origin.x, origin.y, mWidth, mHeight}, {0.0, 0.0}))
    {
        if (collects && mUnclippedDescendants > 0)
            CollectUnclippedDescendants(unclipped, true, false);
        return S_OK;
    }

    if (layer == DrawLayer::kWhole && mKeepsBackdrop && !mParent && !unclippedPass &&
        DrawBackdrop(renderer, region, frame, visible))
    {
        layer = DrawLayer::kOverBackdrop;
    }

    // A control with a cached surface never has its looks in a backdrop.
    RectRegion surfaceRegion;
    if (mHasCachedSurface && layer == DrawLayer::kWhole)
        PrepareCachedSurface(renderer, surfaceRegion);

    const std::size_t looks = mLooks.size();
    const auto weightOf = [this](std::size_t index)
    {
        return index < mLookWeights.size() ? mLookWeights[index] : 0.0f;
    };
    if (layer != DrawLayer::kOverBackdrop)
    {
        for (std::size_t i = 0; i < looks; ++i)
        {
            if (!mLooks[i] || !(weightOf(i) > 0.0f))
                continue;
            const CAutoClip state(renderer, StateOf());
            context->state.alpha *= weightOf(i);
            mLooks[i]->DrawClient(renderer, region);
        }
        // The backdrop holds what its control's client looks make of every pixel: with one that
        // is not opaque, the pixels beneath would have shown through.
        if (layer == DrawLayer::kBackdrop && mBackdrop && !renderer->IsRegionOpaque(region))
        {
            mBackdropRefused = true;
            return S_OK;
        }
        for (std::size_t i = 0; i < looks; ++i)
        {
            if (!mLooks[i] || !(weightOf(i) > 0.0f))
                continue;
            const CAutoClip state(renderer, StateOf());
            context->state.alpha *= weightOf(i);
            mLooks[i]->DrawNonClient(renderer, region);
        }
    }

    // The hooks draw once per dirty rectangle, clipped to it; a hook that the control's class
    // left as it is draws nothing and is skipped with its clips.
    const bool drawsOverLooks = layer != DrawLayer::kBackdrop;
    const auto runHook = [&](bool first)
    {
        if (!drawsOverLooks || !(first ? mDrawsInHookA : mDrawsInHookB))
            return;
        for (const RectRegionNode* node = region.GetHead(); node != nullptr; node = node->next)
        {
            const RectT<double> dirty = RectOf(*node);
            const RectT<double> here =
                Intersection({dirty.x - context->state.origin.x, dirty.y - context->state.origin.y,
                              dirty.width, dirty.height},
                             context->state.clip);
            if (IsEmpty(here))
                continue;
            const CAutoClip clip(renderer, ClipOf({0.0, 0.0, mWidth, mHeight}, here, true));
            if (first)
                DrawHookA(renderer);
            else
                DrawHookB(renderer);
        }
    };
    runHook(true);

    const PointT<double> textOffset =
        mTextScrollsWithContent ? PointT<double>{mContentOriginX, mContentOriginY} : PointT<double>{};
    for (std::size_t i = 0; i < mLookWeights.size(); ++i)
    {
        if (!(mLookWeights[i] > 0.0f))
            continue;
        const CAutoClip state(renderer, StateOf());
        context->state.alpha *= mLookWeights[i];
        if (drawsOverLooks && i < looks && mLooks[i])
            mLooks[i]->DrawLabelText(renderer, region, textOffset);
        if (mChildren.Count() > 0)
            DrawChildren(renderer, region, unclipped, static_cast<std::int32_t>(i), surfaceRegion, layer);
    }

    runHook(false);

    if (collects)
    {
        for (std::uint32_t i = 0; i < mChildren.Count(); ++i)
        {
            const ControlRCPtr child = mChildren.GetAt(i, kDrawingOrder);
            if (!child->IsClipped() && child->IsVisible(false))
                unclipped.Append(child);
        }
    }
    return S_OK;
}

void LControl::DrawChild(LControl& child, const RCPtr<LRenderer>& renderer, const RectRegion& region,
                         ControlArray& unclipped, DrawLayer layer)
{
    if (layer == DrawLayer::kWhole || !child.mLooksInBackdrop)
    {
        // The backdrop holds nothing of it.
        if (layer != DrawLayer::kBackdrop)
            child.Draw(renderer, region, unclipped, false);
        return;
    }
    child.DrawLayers(renderer, region, unclipped, false, layer);
}

void LControl::DrawChildren(const RCPtr<LRenderer>& renderer, const RectRegion& region,
                            ControlArray& unclipped, std::int32_t lookIndex, const RectRegion& surfaceRegion,
                            DrawLayer layer)
{
    // A snapshot, so that a child that changes the list while it draws cannot upset the walk.
    std::vector<ControlRCPtr> children;
    children.reserve(mChildren.Count());
    for (std::uint32_t i = 0; i < mChildren.Count(); ++i)
        children.push_back(mChildren.GetAt(i, kDrawingOrder));

    const RectT<double> client = GetLookRect(lookIndex);
    const PointT<double> content{mContentOriginX, mContentOriginY};
    // On the window, content position (0, 0) is shown at the client rectangle's corner less the
    // content origin.
    const RectT<double> screenFrame{client.x - content.x, client.y - content.y, client.width + content.x,
                                    client.height + content.y};
    const PointT<double> screenShift{client.x - content.x, client.y - content.y};

    std::size_t index = 0;
    if (!mHasCachedSurface || !mCachedSurface || layer != DrawLayer::kWhole)
    {
        DrawChildGroups(children, renderer, region, unclipped, kUndockedGroup, kDockedTwiceGroup, screenFrame,
                        client, screenShift, index, layer);
        return;
    }

    const SizeT<double> size = GetCachedSurfaceSize();
    const PointT<double> cached{RoundCoordinate(mCachedContentRect.x), RoundCoordinate(mCachedContentRect.y)};
    {
        const CContextPass pass(renderer, mCachedSurface);
        const RectT<double> whole{0.0, 0.0, size.width, size.height};
        const CAutoClip surface(renderer, ClipOf(whole, whole, false));
        const RectT<double> inSurface{-cached.x, -cached.y, cached.x + size.width, cached.y + size.height};
        DrawChildGroups(children, renderer, surfaceRegion, unclipped, kUndockedGroup,
                        mDockedChildrenOutsideCache ? kUndockedGroup : kDockedTwiceGroup, inSurface,
                        inSurface, {-cached.x, -cached.y}, index, layer);
    }
    ComposeCachedSurface(renderer, region, client);
    if (mDockedChildrenOutsideCache)
    {
        DrawChildGroups(children, renderer, region, unclipped, kDockedOnceGroup, kDockedTwiceGroup,
                        screenFrame, client, screenShift, index, layer);
    }
}

void LControl::DrawChildGroups(const std::vector<ControlRCPtr>& children, const RCPtr<LRenderer>& renderer,
                               const RectRegion& region, ControlArray& unclipped, std::int32_t firstGroup,
                               std::int32_t lastGroup, const RectT<double>& clipFrame,
                               const RectT<double>& clip, const PointT<double>& translation,
                               std::size_t& index, DrawLayer layer)
{
    const std::size_t count = children.size();
    for (std::int32_t group = firstGroup; group <= lastGroup && index < count; ++group)
    {
        if (GroupOf(*children[index]) != group)
            continue;
        if (group == kDockedTwiceGroup)
        {
            // Docked on both axes: moved with the content but not clipped to the client area.
            const CAutoClip shifted(renderer, TranslationOf(translation));
            for (; index < count && GroupOf(*children[index]) == group; ++index)
                DrawChild(*children[index], renderer, region, unclipped, layer);
            continue;
        }
        const RCPtr<LRenderContextInfo>& context = renderer->GetCurrentContext();
        if (!IsEmpty(clip) && context && Overlaps(clip, context->state.clip))
        {
            const CAutoClip clipped(renderer, ClipOf(clipFrame, clip, true));
            for (; index < count && GroupOf(*children[index]) == group; ++index)
                DrawChild(*children[index], renderer, region, unclipped, layer);
            continue;
        }
        // Out of sight: only the descendants drawn apart from their parents still count.
        for (; index < count; ++index)
        {
            const std::int32_t of = GroupOf(*children[index]);
            if (of != group && !(group == kDockedOnceGroup && of == kUndockedGroup))
                break;
            if (children[index]->mUnclippedDescendants > 0)
                children[index]->CollectUnclippedDescendants(unclipped, true, false);
        }
    }
}

std::int32_t LControl::CollectUnclippedDescendants(ControlArray& list, bool visibleOnly, bool includeSelf)
{
    const std::uint32_t before = list.GetCount();
    const bool shown = IsVisible(false);
    if (!IsClipped() && (!visibleOnly || shown) && includeSelf)
        list.Append(ControlRCPtr(this));
    if (!visibleOnly || shown)
    {
        for (std::uint32_t i = 0; i < mChildren.Count(); ++i)
            mChildren.GetAt(i, kDrawingOrder)->CollectUnclippedDescendants(list, visibleOnly, true);
    }
    return static_cast<std::int32_t>(list.GetCount() - before);
}

// --- Cached surface ----------------------------------------------------------------------------

SizeT<double> LControl::GetCachedSurfaceSize() const
{
    if (!mCachedSurface)
        return {};
    return {static_cast<double>(mCachedSurface->viewport.width),
            static_cast<double>(mCachedSurface->viewport.height)};
}

void LControl::PrepareCachedSurface(const RCPtr<LRenderer>& renderer, RectRegion& redraw)
{
    if (!mCachedSurface)
        return;
    // What the client area shows now is drawn again; invalid parts out of view wait.
    const RectT<std::int32_t> shown = ToInt32Rect(GetClientRectInParent());
    const RectT<double> view = ToDoubleRect(shown);
    RectRegion kept;
    for (const RectRegionNode* node = mCacheInvalid.GetHead(); node != nullptr; node = node->next)
    {
        RectRegion& to = Overlaps(RectOf(*node), view) ? redraw : kept;
        to.AddRect(node->left, node->top, node->right, node->bottom);
    }
    mCacheInvalid.Clear();
    mCacheInvalid.CopyFrom(kept);
    mCacheInvalid.Normalize();
    redraw.Normalize();
    redraw.Offset(-RoundToInt32(mCachedContentRect.x), -RoundToInt32(mCachedContentRect.y));
    if (redraw.GetRectCount() == 0)
        return;

    const SizeT<double> size = GetCachedSurfaceSize();
    const CContextPass pass(renderer, mCachedSurface);
    const RectT<double> whole{0.0, 0.0, size.width, size.height};
    const CAutoClip surface(renderer, ClipOf(whole, whole, false));
    for (const RectRegionNode* node = redraw.GetHead(); node != nullptr; node = node->next)
        renderer->FillRect(ToInt32Rect(RectOf(*node)), LColor{}, false);
}

void LControl::ComposeCachedSurface(const RCPtr<LRenderer>& renderer, const RectRegion& region,
                                    const RectT<double>& client)
{
    const PointT<double> toLocal = GetRootToLocalOffset();
    const std::int32_t shiftX =
        -RoundToInt32(client.x) + RoundToInt32(mContentOriginX) - RoundToInt32(mCachedContentRect.x);
    const std::int32_t shiftY =
        -RoundToInt32(client.y) + RoundToInt32(mContentOriginY) - RoundToInt32(mCachedContentRect.y);
    for (const RectRegionNode* node = region.GetHead(); node != nullptr; node = node->next)
    {
        const RectT<double> dirty = RectOf(*node);
        RectT<double> local =
            Intersection({dirty.x + toLocal.x, dirty.y + toLocal.y, dirty.width, dirty.height}, client);
        if (IsEmpty(local))
            continue;
        ToIntRect(local);
        const RectT<std::int32_t> at = ToInt32Rect(local);
        renderer->DrawRenderContextPart(mCachedSurface, {at.x, at.y},
                                        {at.x + shiftX, at.y + shiftY, at.width, at.height});
    }
}

void LControl::ResizeCachedSurface()
{
    const RectT<double> view = GetClientRectInParent();
    if (mCachedSurface && view.width <= mCacheCapacity.width && view.height <= mCacheCapacity.height)
    {
        mCachedContentRect = view;
        const RectT<std::int32_t> shown = ToInt32Rect(view);
        mCachedSurface->viewport = {0, 0, shown.width, shown.height};
        mCacheCovered.Clear();
        mCacheCovered.AddRect(shown.x, shown.y, shown.x + shown.width, shown.y + shown.height);
        mCacheInvalid.Clear();
        InvalidateContentRect(ToDoubleRect(shown), true);
        return;
    }
    if (!mHasCachedSurface && !mCachedSurface)
        return;
    mHasCachedSurface = false;
    mCachedSurface = nullptr;
    mCacheCovered.Clear();
    mCacheInvalid.Clear();
    Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
}

void LControl::UpdateClientArea()
{
    const RectT<double> client = GetLookRect(-1);
    mClientSnapshot = {ClampCoordinate(client.x), ClampCoordinate(client.y), ClampCoordinate(client.width),
                       ClampCoordinate(client.height)};
    mClientSnapshotValid = true;
}

void LControl::CheckClientAreaChange()
{
    mClientSnapshotValid = false;
    if (!mHasCachedSurface)
        return;
    const RectT<double> client = GetLookRect(-1);
    if (std::fabs(client.width - mClientSnapshot.width) >= kSizeChangeThreshold ||
        std::fabs(client.height - mClientSnapshot.height) >= kSizeChangeThreshold)
    {
        ResizeCachedSurface();
    }
}

void LControl::SyncCachedSurfaceOrigin(const PointT<double>&, const PointT<double>&)
{
    if (!mHasCachedSurface || !mCachedSurface)
        return;
    const RectT<double> view = GetClientRectInParent();
    const PointT<std::int32_t> shift{RoundToInt32(-(view.x - mCachedContentRect.x)),
                                     RoundToInt32(-(view.y - mCachedContentRect.y))};
    // The kept pixels move with the content.
    if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
    {
        if (const RCPtr<LRenderer> renderer = rootWindow->GetRenderer())
            renderer->ScrollRenderContext(mCachedSurface, shift);
    }

    RectRegion inView;
    inView.AddRectD(view);
    mCacheCovered.Intersect(inView);
    mCachedContentRect = view;

    // What comes into view is covered from now on and has to be drawn.
    const RectT<double> bounds = GetContentBounds();
    const RectT<std::int32_t> visible = ToInt32Rect(bounds);
    RectRegion exposed;
    exposed.AddRect(visible.x, visible.y, visible.x + visible.width, visible.y + visible.height);
    exposed.SplitByRegion(mCacheCovered, nullptr);
    mCacheCovered.AddRect(visible.x, visible.y, visible.x + visible.width, visible.y + visible.height);
    mCacheCovered.Normalize();
    for (const RectRegionNode* node = exposed.GetHead(); node != nullptr; node = node->next)
    {
        if (mCacheCovered.HitTest(RectOf(*node), {0.0, 0.0}))
            mCacheInvalid.AddRect(node->left, node->top, node->right, node->bottom);
    }
}

// --- Backdrop ----------------------------------------------------------------------------------

void LControl::KeepBackdrop(bool keep)
{
    mKeepsBackdrop = keep;
    if (keep)
        return;
    mBackdrop = nullptr;
    mBackdropInvalid.Clear();
    mDrawnWhole = false;
}

bool LControl::DrawBackdrop(const RCPtr<LRenderer>& renderer, const RectRegion& region,
                            const RectT<std::int32_t>& frame, const RectT<double>& visible)
{
    const RCPtr<LRenderContextInfo>& context = renderer->GetCurrentContext();
    // The backdrop lies in the coordinates the control's rectangle is given in (the window's),
    // from their origin to the rectangle's far edges.
    const SizeT<std::int32_t> most = context->GetMaxSurfaceSize();
    const std::int64_t right = std::int64_t{frame.x} + frame.width;
    const std::int64_t bottom = std::int64_t{frame.y} + frame.height;
    if (mBackdropRefused || mHasCachedSurface || frame.x < 0 || frame.y < 0 || right > most.width ||
        bottom > most.height)
        return false;
    const RectT<std::int32_t> extent{0, 0, static_cast<std::int32_t>(right),
                                     static_cast<std::int32_t>(bottom)};
    // Where the frame's corner lies on the context's pixels.
    const PointT<double> origin = context->state.origin;
    const PointT<double> shift{origin.x - frame.x, origin.y - frame.y};

    // Only a pass of all of the control takes it: a smaller one (a bar's step, a button under the
    // pointer) draws its few controls as ever, and what it changed is composed at the next pass
    // of all of it.
    RectRegion uncovered;
    uncovered.AddRectD({visible.x + shift.x, visible.y + shift.y, visible.width, visible.height});
    uncovered.SplitByRegion(region, nullptr);
    if (uncovered.GetRectCount() > 0)
        return false;
    bool whole = false;
    if (!mBackdrop)
    {
        // Made when the control is drawn whole a second time with nothing in it changed since the
        // first: then the composition pays at once. A window's start-up, drawing a control that
        // its set-up keeps changing, pays nothing for it.
        const bool again = mDrawnWhole && !mChangedSinceWhole;
        mDrawnWhole = true;
        mChangedSinceWhole = false;
        if (!again)
            return false;
        if (FAILED(renderer->InitRenderContextInfo(extent, nullptr, true, mBackdrop)) || !mBackdrop)
        {
            mBackdrop = nullptr;
            mBackdropRefused = true;
            return false;
        }
        whole = true;
    }
    else if (mBackdrop->viewport.width != extent.width || mBackdrop->viewport.height != extent.height)
    {
        mBackdrop->viewport = extent;
        whole = true;
    }

    if (whole || mBackdropInvalid.GetRectCount() > 0)
    {
        // Which looks it holds follows from the controls' places, sizes and visibility, which
        // change only with an invalidation inside the control; when that moves a control into
        // the backdrop or out of it, all of it is composed again.
        std::vector<RectT<double>> over;
        if (MarkBackdropLooks({0.0, 0.0}, true, over))
            whole = true;
        RectRegion redraw;
        if (whole)
            redraw.AddRect(frame.x, frame.y, frame.x + frame.width, frame.y + frame.height);
        else
            redraw.CopyFrom(mBackdropInvalid);
        mBackdropInvalid.Clear();
        RectRegion inFrame;
        inFrame.AddRect(frame.x, frame.y, frame.x + frame.width, frame.y + frame.height);
        redraw.Intersect(inFrame);
        redraw.Normalize();
        if (redraw.GetRectCount() > 0)
        {
            // Composed from transparent pixels, so that the opacity of the control's own looks is
            // what is checked; a whole new composition leaves the clearing to the surface's
            // making anew.
            const bool anew = redraw.GetRectCount() == 1 && redraw.GetHead()->left == 0 &&
                              redraw.GetHead()->top == 0 && redraw.GetHead()->right == extent.width &&
                              redraw.GetHead()->bottom == extent.height;
            mBackdrop->dirtyRegion.Clear();
            if (anew)
                mBackdrop->dirtyRegion.AddRect(0, 0, extent.width, extent.height);
            {
                const CContextPass pass(renderer, mBackdrop);
                const RectT<double> all = ToDoubleRect(extent);
                const CAutoClip surface(renderer, ClipOf(all, all, false));
                if (!anew)
                {
                    for (const RectRegionNode* node = redraw.GetHead(); node != nullptr; node = node->next)
                        renderer->FillRect(ToInt32Rect(RectOf(*node)), LColor{}, false);
                }
                ControlArray unclipped;
                DrawLayers(renderer, redraw, unclipped, false, DrawLayer::kBackdrop);
            }
            mBackdrop->dirtyRegion.Clear();
        }
        if (mBackdropRefused)
        {
            mBackdrop = nullptr;
            return false;
        }
    }

    // Each dirty rectangle's part of the frame, in the frame's coordinates; the clip cuts it to
    // what is visible.
    for (const RectRegionNode* node = region.GetHead(); node != nullptr; node = node->next)
    {
        const std::int64_t left = std::max<std::int64_t>(RoundToInt32(node->left - origin.x), 0);
        const std::int64_t top = std::max<std::int64_t>(RoundToInt32(node->top - origin.y), 0);
        const std::int64_t partRight =
            std::min<std::int64_t>(RoundToInt32(node->right - origin.x), frame.width);
        const std::int64_t partBottom =
            std::min<std::int64_t>(RoundToInt32(node->bottom - origin.y), frame.height);
        if (partRight <= left || partBottom <= top)
            continue;
        const RectT<std::int32_t> part{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                                       static_cast<std::int32_t>(partRight - left),
                                       static_cast<std::int32_t>(partBottom - top)};
        if (FAILED(renderer->CopyRenderContextPart(
                mBackdrop, {part.x, part.y}, {part.x + frame.x, part.y + frame.y, part.width, part.height})))
        {
            // The pass draws all of it instead, over what was copied.
            mBackdropRefused = true;
            mBackdrop = nullptr;
            return false;
        }
    }
    return true;
}

bool LControl::MarkBackdropLooks(const PointT<double>& at, bool eligible, std::vector<RectT<double>>& over)
{
    // A pixel around the rectangle takes in the rounding of its frame.
    const RectT<double> rect{at.x + mX - 1.0, at.y + mY - 1.0, mWidth + 2.0, mHeight + 2.0};
    // A control not clipped to its parent is drawn after the whole tree, over all of it.
    const bool shown = IsVisible(false) && IsClipped();
    const bool held = eligible && shown && !mHasCachedSurface &&
                      std::none_of(over.begin(), over.end(),
                                   [&](const RectT<double>& drawn) { return Overlaps(drawn, rect); });
    bool changed = held != mLooksInBackdrop;
    mLooksInBackdrop = held;
    if (!held)
    {
        // Drawn over the backdrop, all of it, with its subtree.
        if (shown)
            over.push_back(rect);
        for (std::uint32_t i = 0; i < mChildren.Count(); ++i)
            changed = mChildren.GetAt(i, kDrawingOrder)->UnmarkBackdropLooks() || changed;
        return changed;
    }

    // What Draw draws after the looks, in its order.
    if (mDrawsInHookA)
        over.push_back(rect);
    const auto weighted =
        std::count_if(mLookWeights.begin(), mLookWeights.end(), [](float weight) { return weight > 0.0f; });
    for (std::size_t i = 0; i < mLookWeights.size(); ++i)
    {
        if (!(mLookWeights[i] > 0.0f))
            continue;
        RectT<std::int32_t> box;
        if (i < mLooks.size() && mLooks[i] && mLooks[i]->GetDrawnTextBox(box))
        {
            over.push_back(
                {at.x + mX + box.x - 1.0, at.y + mY + box.y - 1.0, box.width + 2.0, box.height + 2.0});
        }
        if (mChildren.Count() == 0)
            continue;
        // Children drawn once for each of several looks are drawn over the first time's texts.
        const RectT<double> client = GetLookRect(static_cast<std::int32_t>(i));
        const PointT<double> content{at.x + mX + client.x - mContentOriginX,
                                     at.y + mY + client.y - mContentOriginY};
        for (std::uint32_t c = 0; c < mChildren.Count(); ++c)
        {
            const ControlRCPtr child = mChildren.GetAt(c, kDrawingOrder);
            changed = child->MarkBackdropLooks(content, weighted == 1, over) || changed;
        }
    }
    if (mDrawsInHookB)
        over.push_back(rect);
    return changed;
}

bool LControl::UnmarkBackdropLooks()
{
    bool changed = mLooksInBackdrop;
    mLooksInBackdrop = false;
    for (std::uint32_t i = 0; i < mChildren.Count(); ++i)
        changed = mChildren.GetAt(i, kDrawingOrder)->UnmarkBackdropLooks() || changed;
    return changed;
}

NVRESULT LControl::DrawHookA(const RCPtr<LRenderer>&)
{
    return S_OK;
}

NVRESULT LControl::DrawHookB(const RCPtr<LRenderer>&)
{
    return S_OK;
}

bool LControl::IsFullyTransparent(const PointT<std::int32_t>& point)
{
    // Only looks that are drawn can make the control opaque at the point.
    for (std::size_t index = 0; index < mLooks.size(); ++index)
    {
        if (!(index < mLookWeights.size() && mLookWeights[index] > 0.0f))
            continue;
        if ((GetLookColor(point, static_cast<std::uint32_t>(index)) >> 24) != 0)
            return false;
    }
    return true;
}
} // namespace NV

// Placement and invalidation of a control: the base answers, which the placement code replaces.
#include "ControlBase/LControl.h"

#include "ControlBase/LLayoutDescriptor.h"

namespace NV
{
namespace
{
// The unrestricted range of a content origin.
constexpr double kCoordinateLimit = 4503599627370496.0; // 2^52
} // namespace

NVRESULT LControl::CalculatePlacement()
{
    return 1;
}

void LControl::UpdateClientArea() {}

void LControl::CheckClientAreaChange() {}

void LControl::SyncCachedSurfaceOrigin(const PointT<double>&, const PointT<double>&) {}

void LControl::AddChildToDirtyRegion(const ControlRCPtr&) {}

double LControl::GetPreferredExtent(std::int32_t axis)
{
    return axis == 0 ? mWidth : mHeight;
}

SizeT<double> LControl::GetPreferredSize()
{
    return {GetPreferredExtent(0), GetPreferredExtent(1)};
}

double LControl::GetMinimumExtent(std::int32_t axis)
{
    return axis == 0 ? mWidth : mHeight;
}

SizeT<double> LControl::GetMinimumSize()
{
    return {GetMinimumExtent(0), GetMinimumExtent(1)};
}

bool LControl::SetClip(bool clip)
{
    if (!mLayout || mLayout->clip == clip)
        return IsClipped();
    mLayout->clip = clip;
    // The ancestors count this control among their unclipped descendants only while it does not
    // clip.
    if (mParent)
    {
        mParent->AddUnclippedDescendants(clip ? -1 : 1);
        mParent->mChildren.OrderChanged();
    }
    return clip;
}

const PointT<double>& LControl::SetScrollOffset(const PointT<double>&)
{
    mScrollOffsetResult = {mContentOriginX, mContentOriginY};
    return mScrollOffsetResult;
}

RectT<double> LControl::GetScrollRect(const ControlRCPtr&)
{
    return {0.0, 0.0, kCoordinateLimit, kCoordinateLimit};
}

RectT<double> LControl::GetContentSize()
{
    return {0.0, 0.0, mWidth, mHeight};
}

void LControl::InvalidateLocal(const RectT<double>&, bool, const RectT<double>&) {}

void LControl::Invalidate(const RectT<double>&, bool) {}

NVRESULT LControl::OnParentScrolled(const PointT<double>&, const PointT<double>&)
{
    return S_OK;
}

NVRESULT LControl::RequestPlacement(const ControlRCPtr&)
{
    return S_OK;
}

RectT<double> LControl::GetClientRectInParent()
{
    return {mContentOriginX, mContentOriginY, mWidth, mHeight};
}
} // namespace NV

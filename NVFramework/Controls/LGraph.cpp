/*
 * Builds graph points from a template. Initialize takes the template from the "pointTemplate"
 * child, and CreateInParent builds each new point from a clone of it with the child's own layout.
 * AddChildToDirtyRegion posts each point's change and repaints the whole graph. DrawHookB joins
 * mLinePoints with segments anchored as the template's layout says.
 */
#include "Controls/LGraph.h"

#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "Renderer/LRenderer.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"

#include <algorithm>

namespace NV
{
namespace
{
constexpr const wchar_t* kPointTemplate = L"pointTemplate";

float Clamped(double coordinate)
{
    // Coordinates are clamped to plus or minus kLimit before narrowing to float, so a far-off
    // point still gives a bounded line end.
    constexpr double kLimit = 8388608.0;
    return static_cast<float>(std::clamp(coordinate, -kLimit, kLimit));
}
} // namespace

LGraph::LGraph(const ControlRCPtr& parent, const String& name) : LControl(parent, name)
{
    mLineColor.FromDWORD(0xFF000000);
}

NVRESULT LGraph::OnNotification(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LControl>(mGraphHandlers, sender, notification);
}

NVRESULT LGraph::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor, const wchar_t* id)
{
    EraseOwnHandlers(mGraphHandlers, distributor, id);
    return LControl::OnDistributorGoingAway(distributor, id);
}

void LGraph::AddChildToDirtyRegion(const ControlRCPtr& child)
{
    const ControlRCPtr hold(this);
    PostNotificationNamed(NID_GRAPH_POINT_MOVED, child);
    // The whole graph is invalidated, clipped as its layout says, or clipped when it has no
    // layout.
    Invalidate({0.0, 0.0, mWidth, mHeight}, mLayout ? mLayout->clip : true);
}

NVRESULT LGraph::Initialize()
{
    const NVRESULT result = LControl::Initialize();
    mGraphHandlers = MakeRC<OwnHandlers>(this);
    // A missing handler object throws; otherwise the base's result is returned.
    if (!mGraphHandlers)
        ThrowRuntimeError(ErrorText(kNullPointer, "Notification Handler not created.",
                                    "NV::LGraph::Initialize", kSource, 42));
    if (const ControlRCPtr point = FindChildByName(String(kPointTemplate)))
    {
        mPointTemplate = point->GetDescriptor();
        // The child is detached only after its descriptor is kept.
        point->Detach();
    }
    return result;
}

NVRESULT LGraph::CreateInParent(ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor)
{
    // When both are given, this is an ordinary child, left to the base.
    if (child && descriptor)
        return LControl::CreateInParent(child, descriptor);
    if (child)
    {
        // A point made without a template would have no looks: nothing is made.
        if (!mPointTemplate)
            return E_FAIL;
        const RCPtr<LControlDescriptor> point = mPointTemplate->Clone(String());
        if (!point)
            return E_FAIL;
        if (const RCPtr<LLayoutDescriptor>& own = child->GetLayout())
        {
            // The child's layout replaces the clone's only when the two differ.
            if (!point->GetLayout() || !(*point->GetLayout() == *own))
                point->SetLayout(own->Copy());
        }
        return LControl::CreateInParent(child, point);
    }
    // A template given here replaces any earlier one.
    if (descriptor && descriptor->GetName() == String(kPointTemplate))
    {
        mPointTemplate = descriptor;
        return S_OK;
    }
    return E_FAIL;
}

NVRESULT LGraph::DrawHookB(const RCPtr<LRenderer>& renderer)
{
    if (!renderer || !mLinesOn || mLinePoints.size() < 2)
        return S_OK;
    const RCPtr<LLayoutDescriptor> layout =
        mPointTemplate ? mPointTemplate->GetLayout() : RCPtr<LLayoutDescriptor>();
    // Without a template layout, each line end is the point's top-left corner.
    const double anchorX = layout ? layout->xAnchor : 0.0;
    const double anchorY = layout ? layout->yAnchor : 0.0;
    const auto at = [&](const ControlRCPtr& point)
    {
        const RectT<double> rect = point->GetRect();
        // For example, a point at x 10 with width 20 and anchor 0.5 gives a line end at x 20.
        return PointT<float>{Clamped(rect.x + anchorX * rect.width), Clamped(rect.y + anchorY * rect.height)};
    };
    for (std::size_t i = 1; i < mLinePoints.size(); ++i)
    {
        // A missing point drops both segments that touch it, and the rest of the line is still
        // drawn.
        if (!mLinePoints[i - 1] || !mLinePoints[i])
            continue;
        renderer->DrawLine(at(mLinePoints[i - 1]), at(mLinePoints[i]), mLineColor, mLineWidth);
    }
    return S_OK;
}
} // namespace NV

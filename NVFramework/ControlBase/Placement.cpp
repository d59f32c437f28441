#include "ControlBase/Placement.h"

#include <algorithm>

namespace NV
{
namespace
{
// The reference frame of one axis: where the reference rectangle starts (A) and how long it is
// (W), how long its client area is (B), and the content origin of the reference control (S).
struct AxisFrame
{
    double parentOrigin = 0.0;
    double parentExtent = 0.0;
    double clientExtent = 0.0;
    double contentOrigin = 0.0;
};

AxisFrame MakeAxisFrame(const PlacementFrame* frame, const RectT<double>& area,
                        const SizeT<double>& clientSize, bool x)
{
    AxisFrame axis;
    if (frame)
    {
        axis.parentOrigin = -(x ? frame->clientRect.x : frame->clientRect.y);
        axis.parentExtent = x ? frame->size.width : frame->size.height;
        axis.clientExtent = x ? frame->clientRect.width : frame->clientRect.height;
        axis.contentOrigin = x ? frame->contentOrigin.x : frame->contentOrigin.y;
    }
    else
    {
        axis.parentOrigin = x ? area.x : area.y;
        axis.parentExtent = x ? area.width : area.height;
        axis.clientExtent = x ? clientSize.width : clientSize.height;
    }
    return axis;
}

bool FindSibling(const PlacementFrame* frame, const StringT<wchar_t, char>& name, PlacementSibling& sibling)
{
    return frame && frame->findSibling && frame->findSibling(name, sibling);
}

// A sibling's start on the axis, in the content coordinates its own placement used: a sibling
// docked on the axis had the content origin added, which is taken off again here.
double SiblingStart(const PlacementSibling& sibling, const AxisFrame& axis, bool x)
{
    const double start = x ? sibling.rect.x : sibling.rect.y;
    const bool docked = x ? sibling.dockedX : sibling.dockedY;
    return docked ? start - axis.contentOrigin : start;
}

double SiblingExtent(const PlacementSibling& sibling, bool x)
{
    return x ? sibling.rect.width : sibling.rect.height;
}

double Position(const PlacementReference& reference, const AxisFrame& axis, const PlacementFrame* frame,
                const PointT<double>& point, float scale, bool x)
{
    const double absOffset = reference.absOffset * scale;
    const double rel = reference.relOffset;
    switch (reference.kind)
    {
    case ReferenceKind::Parent:
        return axis.parentOrigin + RoundCoordinate(rel * axis.parentExtent) + absOffset;
    case ReferenceKind::Client:
        return RoundCoordinate(rel * axis.clientExtent) + absOffset;
    default:
        break;
    }
    // Every other kind names a sibling; the descriptor reader stores such positions as kind 2.
    if (!frame)
        return (x ? point.x : point.y) + absOffset;
    PlacementSibling sibling;
    if (!FindSibling(frame, reference.referenceName, sibling))
        return absOffset;
    return SiblingStart(sibling, axis, x) + RoundCoordinate(rel * SiblingExtent(sibling, x)) + absOffset;
}

double Size(const PlacementReference& reference, float anchor, double position, const AxisFrame& axis,
            const PlacementFrame* frame, const PointT<double>& point, float scale, bool x)
{
    const double absOffset = reference.absOffset * scale;
    const double rel = reference.relOffset;
    switch (reference.kind)
    {
    case ReferenceKind::Self:
        return absOffset < 0.0 ? 0.0 : absOffset;
    case ReferenceKind::SiblingWidth:
    case ReferenceKind::SiblingHeight:
    {
        // Not rounded: the size follows the sibling's exactly until the edges are rounded.
        double size = absOffset;
        PlacementSibling sibling;
        if (FindSibling(frame, reference.referenceName, sibling))
        {
            const double followed =
                reference.kind == ReferenceKind::SiblingWidth ? sibling.rect.width : sibling.rect.height;
            size = rel * followed + absOffset;
        }
        return size < 0.0 ? 0.0 : size;
    }
    default:
        break;
    }

    // Parent, client and sibling sizes stretch the control from its anchor point to a far edge.
    double origin = 0.0;
    double extent = 0.0;
    if (reference.kind == ReferenceKind::Parent)
    {
        origin = axis.parentOrigin;
        extent = axis.parentExtent;
    }
    else if (reference.kind == ReferenceKind::Client)
    {
        extent = axis.clientExtent;
    }
    else if (frame)
    {
        PlacementSibling sibling;
        if (FindSibling(frame, reference.referenceName, sibling))
        {
            origin = SiblingStart(sibling, axis, x);
            extent = SiblingExtent(sibling, x);
        }
    }
    else
    {
        origin = x ? point.x : point.y;
    }
    const double farEdge = origin + RoundCoordinate(rel * extent) + absOffset;
    const double distance = farEdge - position;
    // The anchor is the share of the extent before the computed position; only the rest can
    // reach toward a far edge after it, only the anchor's share toward one before it.
    if (distance > 0.0 && anchor >= 0.0f && anchor < 1.0f)
        return distance / (1.0 - anchor);
    if (distance < 0.0 && anchor > 0.0f && anchor <= 1.0f)
        return -distance / anchor;
    return 0.0;
}
} // namespace

NVRESULT ComputePlacement(const LLayoutDescriptor* layout, const PlacementFrame* frame,
                          const RectT<double>& area, const SizeT<double>& clientSize,
                          const PointT<double>& point, float scale, RectT<double>& result)
{
    if (!layout)
        return E_INVALIDARG;

    double start[2];
    double end[2];
    for (int i = 0; i < 2; ++i)
    {
        const bool x = i == 0;
        const AxisFrame axis = MakeAxisFrame(frame, area, clientSize, x);
        const float anchor = x ? layout->xAnchor : layout->yAnchor;
        double position = Position(x ? layout->xPosition : layout->yPosition, axis, frame, point, scale, x);
        const double size =
            Size(x ? layout->xSize : layout->ySize, anchor, position, axis, frame, point, scale, x);
        position -= anchor * size;
        // A docked control keeps its place on the screen while the parent's content scrolls.
        if (x ? layout->dockedX : layout->dockedY)
            position += axis.contentOrigin;
        start[i] = RoundCoordinate(position);
        end[i] = RoundCoordinate(position + size);
    }
    result = {start[0], start[1], end[0] - start[0], end[1] - start[1]};
    return S_OK;
}

bool ApplyFixedMinimum(double n, float anchor, double& p, double& z)
{
    if (!(n > z))
        return false;
    p -= RoundCoordinate(anchor * (n - z));
    z = n;
    return true;
}

bool ApplyFixedMaximum(double n, float anchor, double& p, double& z)
{
    // 0 means no maximum; a negative one would only make the size negative, and counts as none.
    if (!(n > 0.0) || !(z > n))
        return false;
    p -= RoundCoordinate(anchor * (n - z));
    z = n;
    return true;
}

NVRESULT ApplyReferenceMinimum(double extent, const SizeLimit& limit, float anchor, float scale, double& p,
                               double& z)
{
    if (!(extent > 0.0) || extent == z)
        return S_OK;
    const double startAtExtent = p + anchor * (z - extent);
    const double edge = startAtExtent + limit.relOffset * extent + limit.absOffset * scale;
    if (edge < p)
    {
        if (!(anchor > 0.0f && anchor <= 1.0f))
            return E_FAIL;
        z += RoundCoordinate((p - edge) / anchor);
        p = edge;
        return 1;
    }
    if (edge > p + z)
    {
        if (!(anchor >= 0.0f && anchor < 1.0f))
            return E_FAIL;
        p -= RoundCoordinate(anchor * (edge - (p + z)) / (1.0 - anchor));
        z = RoundCoordinate(edge) - p;
        return 1;
    }
    return S_OK;
}

NVRESULT ApplyReferenceMaximum(double extent, const SizeLimit& limit, float anchor, float scale, double& p,
                               double& z)
{
    if (!(extent > 0.0) || extent == z)
        return S_OK;
    const double edge = p + anchor * (z - extent) + limit.relOffset * extent + limit.absOffset * scale;
    if (!(p < edge && edge < p + z))
        return S_OK;

    const double limitEdge = RoundCoordinate(edge);
    const double anchorPoint = p + anchor * z;
    if (anchor > 0.0f && anchor < 1.0f && anchorPoint <= limitEdge)
    {
        // The largest size that keeps the anchor point and ends by the limit; it never starts
        // before p, since it is no larger than z.
        const double size = std::min(z, (limitEdge - anchorPoint) / (1.0 - anchor));
        p += RoundCoordinate(anchor * (z - size));
        z = std::min(RoundCoordinate(size), limitEdge - p);
        return 1;
    }
    // Anchor 0 keeps its position; an anchor point beyond the limit cannot be kept, and the control
    // then fills [p, rounded(E)].
    z = limitEdge - p;
    return 1;
}

void ToIntRect(RectT<double>& rect)
{
    if (rect.width < 0.0)
    {
        rect.x += rect.width;
        rect.width = -rect.width;
    }
    if (rect.height < 0.0)
    {
        rect.y += rect.height;
        rect.height = -rect.height;
    }
    const double left = SnapEdge(rect.x);
    const double top = SnapEdge(rect.y);
    const double right = SnapEdge(rect.x + rect.width);
    const double bottom = SnapEdge(rect.y + rect.height);
    rect = {left, top, right - left, bottom - top};
}

RectT<std::int32_t> ToInt32Rect(const RectT<double>& rect)
{
    return {RoundToInt32(rect.x), RoundToInt32(rect.y), RoundToInt32(rect.width), RoundToInt32(rect.height)};
}

RectT<double> ToDoubleRect(const RectT<std::int32_t>& rect)
{
    return {static_cast<double>(rect.x), static_cast<double>(rect.y), static_cast<double>(rect.width),
            static_cast<double>(rect.height)};
}
} // namespace NV

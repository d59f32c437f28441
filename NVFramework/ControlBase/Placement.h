#pragma once
// Placement: the pure part of laying a control out. ComputePlacement turns a layout descriptor
// into a rectangle in the content coordinates of the reference control (the parent), or, for a
// top-level control, relative to an area, a client size and a point the caller measures; the
// minimum and maximum rules then grow or shrink one axis of that rectangle around its anchor
// point; ToIntRect snaps the result to whole pixels. The control applies what comes out
// (LControl::CalculatePlacement); nothing here touches a control.
//
// Coordinates are doubles in window pixels. "Rounded" is RoundCoordinate: half away from zero
// after limiting to plus or minus 2^52. Absolute offsets of the descriptor are design units and
// are multiplied by the scale; relative offsets and anchors are fractions.
#include "SkinModel/LLayoutDescriptor.h"
#include "Utilities/Graphics/Geometry.h"

#include <cstdint>
#include <functional>

namespace NV
{
class LControl;

// A child of the reference control, as a sibling reference of the placed control sees it.
struct PlacementSibling
{
    RectT<double> rect;
    bool dockedX = false;
    bool dockedY = false;
};

// What placement reads of the reference control.
struct PlacementFrame
{
    // The reference control's width and height.
    SizeT<double> size;
    // The client rectangle of its current look, or (0, 0, width, height) without a look.
    RectT<double> clientRect;
    PointT<double> contentOrigin;
    // Its child of that name, the last one added first; false when there is none. The search may
    // find the placed control itself. Empty: no sibling is ever found.
    std::function<bool(const StringT<wchar_t, char>& name, PlacementSibling& sibling)> findSibling;
};

// The rectangle the layout gives, in the frame's content coordinates, or, without a frame (a
// top-level control), with `Parent` measuring against the area, `Client` against (0, 0) and the
// client size, and sibling references against the point. Edges are rounded; the width and height
// are the differences of the rounded edges. S_OK, or E_INVALIDARG with the result unchanged when
// there is no layout.
NVRESULT ComputePlacement(const LLayoutDescriptor* layout, const PlacementFrame* frame,
                          const RectT<double>& area, const SizeT<double>& clientSize,
                          const PointT<double>& point, float scale, RectT<double>& result);

// The limits on one axis (position p, size z, anchor a). Each answers whether it changed p or z.
//
// A fixed minimum n: when z < n the control grows to n around its anchor point.
bool ApplyFixedMinimum(double n, float anchor, double& p, double& z);
// A fixed maximum n (0 or less: none): when z > n the control shrinks to n around its anchor
// point.
bool ApplyFixedMaximum(double n, float anchor, double& p, double& z);

// A minimum following an extent X of children (GetChildrenExtent): the edge E the control needs is
// that of a control of extent X keeping its anchor point, plus the limit's relative share of X and
// its scaled absolute offset. An edge before p grows the control toward the start, one beyond its
// far edge grows it toward the end. 0 unchanged (also when X <= 0 or X == z), 1 changed, E_FAIL
// with p and z unchanged when the anchor forbids growing on that side (anchor 0 cannot grow toward
// the start, anchor 1 not toward the end).
NVRESULT ApplyReferenceMinimum(double extent, const SizeLimit& limit, float anchor, float scale, double& p,
                               double& z);
// A maximum following an extent X: with E computed as for the minimum, a control that reaches
// beyond E (p < E < p + z) is shrunk to lie within [p, rounded(E)], keeping its anchor point where
// that fits (anchor 0: the position stays and the control ends at rounded(E)). 0 unchanged, 1
// changed.
NVRESULT ApplyReferenceMaximum(double extent, const SizeLimit& limit, float anchor, float scale, double& p,
                               double& z);

// The same with the parent control as the frame: its size, the client rectangle of its current
// look, its content origin and its children as the siblings.
NVRESULT ComputePlacement(const LLayoutDescriptor* layout, const LControl* parent, const RectT<double>& area,
                          const SizeT<double>& clientSize, const PointT<double>& point, float scale,
                          RectT<double>& result);

// Snaps a rectangle to whole pixels in place: a negative width or height is turned around, then
// each edge is floored with a tolerance of one unit in the last place (SnapEdge).
void ToIntRect(RectT<double>& rect);

// Double to integer rectangle: every value rounded half away from zero and saturated.
RectT<std::int32_t> ToInt32Rect(const RectT<double>& rect);
// Integer to double rectangle: every value limited to plus or minus 2^52.
RectT<double> ToDoubleRect(const RectT<std::int32_t>& rect);
} // namespace NV

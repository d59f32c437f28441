#pragma once
// CGLPolygon: fills a polygon through the GLU tessellator, as GL triangles (into the display
// list being recorded, when there is one). All polygons share one tessellator and one vertex
// buffer, made on first use and kept for the process: user-interface thread only.
//
// The winding rule is odd and there is no combine callback, so the parts of a self-intersecting
// polygon that would need new vertices are left out.
#include "Renderer/PolylineT.h"

namespace NV
{
class CGLPolygon
{
public:
    // Makes sure the shared tessellator exists.
    CGLPolygon();
    virtual ~CGLPolygon();

    // The polygon of the points, as one contour.
    void Tessellate(const PolylineT<float>& polyline);
};
} // namespace NV

/*
 * Fills a polyline's points as one contour through a single process-wide GLU tessellator. Its
 * begin, vertex and end callbacks are GL's own immediate-mode entry points, so the triangles go
 * straight to GL. The tessellator and a growing vertex buffer are static locals made on first use.
 * The constructor only forces the tessellator into existence.
 */
#include "Renderer/OpenGL/CGLPolygon.h"

#include "Platform/UserInterfaceThread.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstddef>
#include <vector>

namespace NV
{
namespace
{
using Callback = void (*)();

GLUtesselator* SharedTessellator()
{
    // Each callback is a GL entry point cast to the generic callback type GLU takes. Each vertex's
    // data pointer is its own coordinate triple, which glVertex3dv reads.
    static GLUtesselator* tessellator = []
    {
        GLUtesselator* t = gluNewTess();
        if (t != nullptr)
        {
            gluTessNormal(t, 0, 0, 1);
            gluTessProperty(t, GLU_TESS_TOLERANCE, 1.0);
            gluTessCallback(t, GLU_TESS_BEGIN, reinterpret_cast<Callback>(&glBegin));
            gluTessCallback(t, GLU_TESS_VERTEX, reinterpret_cast<Callback>(&glVertex3dv));
            gluTessCallback(t, GLU_TESS_END, reinterpret_cast<Callback>(&glEnd));
        }
        return t;
    }();
    return tessellator;
}

// Three doubles per point; it grows and never shrinks.
std::vector<double>& SharedVertices()
{
    static std::vector<double> vertices;
    return vertices;
}
} // namespace

CGLPolygon::CGLPolygon()
{
    SharedTessellator();
}

CGLPolygon::~CGLPolygon() = default;

void CGLPolygon::Tessellate(const PolylineT<float>& polyline)
{
    Platform::CheckUserInterfaceThread("CGLPolygon::Tessellate");
    GLUtesselator* tessellator = SharedTessellator();
    // When gluNewTess failed, the null is kept for good, so every later call returns without
    // drawing.
    if (tessellator == nullptr)
    {
        return;
    }
    const std::size_t count = polyline.GetCount();
    std::vector<double>& vertices = SharedVertices();
    // GLU holds the vertex pointers until gluTessEndPolygon, so every point needs its own slot in
    // a buffer that is not reallocated during the polygon. Growing it before the loop ensures
    // that. For example, 5 points need 15 doubles.
    if (vertices.size() < 3 * count)
    {
        vertices.resize(3 * count, 0.0);
    }
    gluTessProperty(tessellator, GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
    gluTessBeginPolygon(tessellator, vertices.data());
    gluTessBeginContour(tessellator);
    const PointT<float>* points = polyline.GetData();
    for (std::size_t i = 0; i < count; ++i)
    {
        double* vertex = &vertices[3 * i];
        vertex[0] = points[i].x;
        vertex[1] = points[i].y;
        vertex[2] = 0.0;
        gluTessVertex(tessellator, vertex, vertex);
    }
    gluTessEndContour(tessellator);
    gluTessEndPolygon(tessellator);
}
} // namespace NV

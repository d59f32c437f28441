/*
 * Stub renderer: apart from InitRenderContextInfo, which builds a fresh context from its arguments
 * on each call, every method ignores what it is given.
 */
#include "Renderer/LD3D9Renderer.h"

namespace NV
{
LD3D9RenderContextInfo::LD3D9RenderContextInfo(const RectT<std::int32_t>& viewport, WindowHandle window,
                                               bool offscreen)
    : LRenderContextInfo(viewport, window, offscreen)
{
}

// Answers 0 x 0 whatever the viewport or the offscreen flag.
SizeT<std::int32_t> LD3D9RenderContextInfo::GetMaxSurfaceSize() const
{
    return {0, 0};
}

// Because the outputs stay untouched, LFont::FillMetrics, which starts the line height at -1,
// reads this S_OK as no answer. Fonts then report 0 metrics and ask again on every call.
NVRESULT LD3D9Renderer::GetFontMetrics(const ConstRCPtr<LFont>&, std::int32_t&, std::int32_t&,
                                       std::int32_t&) const
{
    return S_OK;
}

RectT<float> LD3D9Renderer::MeasureString(const StringT<wchar_t, char>&, const ConstRCPtr<LFont>&) const
{
    return {};
}

std::int32_t LD3D9Renderer::GetRendererType() const
{
    return kDirect3D9;
}

NVRESULT LD3D9Renderer::InitRenderContextInfo(const RectT<std::int32_t>& viewport, WindowHandle window,
                                              bool offscreen, RCPtr<LRenderContextInfo>& context)
{
    // The offscreen flag only reaches the base class; no surface is made for it, whatever the
    // viewport size.
    context = MakeRC<LD3D9RenderContextInfo>(viewport, window, offscreen);
    return S_OK;
}

NVRESULT LD3D9Renderer::RenderStart(const RCPtr<LRenderContextInfo>&)
{
    return S_OK;
}

// Succeeds even without a matching RenderStart, since no pass state exists to check.
NVRESULT LD3D9Renderer::RenderFinish(const RCPtr<LRenderContextInfo>&)
{
    return S_OK;
}

NVRESULT LD3D9Renderer::DrawString(const StringT<wchar_t, char>&, const ConstRCPtr<LFont>&,
                                   const PointT<std::int32_t>&, const LColor&)
{
    return S_OK;
}

NVRESULT LD3D9Renderer::DrawRect(const RectT<std::int32_t>&, const LColor&, float)
{
    return S_OK;
}

NVRESULT LD3D9Renderer::FillRect(const RectT<std::int32_t>&, const LColor&, bool)
{
    return S_OK;
}

NVRESULT LD3D9Renderer::FillAndFrameRect(const RectT<std::int32_t>&, const LColor&, const LColor&, float)
{
    return S_OK;
}

// The cache flag is ignored, so nothing is kept between calls.
NVRESULT LD3D9Renderer::DrawColorRectList(const ColorRectListT<float>&, const PointT<double>&, bool)
{
    return S_OK;
}

NVRESULT LD3D9Renderer::DrawLine(const PointT<float>&, const PointT<float>&, const LColor&, float)
{
    return S_OK;
}

NVRESULT LD3D9Renderer::DrawLineSegments(const PolylineT<float>&, const LColor&, const PointT<float>&,
                                         const PointT<float>&, bool)
{
    return S_OK;
}

NVRESULT LD3D9Renderer::DrawPolyline(const PolylineT<float>&, const LColor&, const PointT<float>&,
                                     const PointT<float>&, bool)
{
    return S_OK;
}

NVRESULT LD3D9Renderer::DrawPolygon(const PolylineT<float>&, const LColor&, const PointT<float>&,
                                    const PointT<float>&, bool)
{
    return S_OK;
}

NVRESULT LD3D9Renderer::FillPolygon(const PolylineT<float>&, const LColor&, const PointT<float>&,
                                    const PointT<float>&, bool)
{
    return S_OK;
}

// The resize type is ignored and the bitmap is not read.
NVRESULT LD3D9Renderer::DrawBitmap(const ConstRCPtr<LBitmap>&, const RectT<std::int32_t>&, std::int32_t)
{
    return S_OK;
}

NVRESULT LD3D9Renderer::DrawRenderContextPart(const ConstRCPtr<LRenderContextInfo>&,
                                              const PointT<std::int32_t>&, const RectT<std::int32_t>&)
{
    // Unlike the drawing calls, this one fails, so a caller that tests for failure sees that the
    // copy did not happen.
    return E_NOTIMPL;
}

// Also E_NOTIMPL: the context's contents are not moved.
NVRESULT LD3D9Renderer::ScrollRenderContext(const RCPtr<LRenderContextInfo>&, const PointT<std::int32_t>&)
{
    return E_NOTIMPL;
}
} // namespace NV

/*
 * Every method here overrides a virtual of NV::LRenderer, ignores its arguments and returns at
 * once. The drawing calls report S_OK, so a caller sees them succeed. Copying between contexts and
 * scrolling report E_NOTIMPL, so a caller sees them fail. A test renderer that subclasses this
 * keeps every stub it does not override.
 */
#pragma once
// A renderer back-end that draws nothing: every drawing call succeeds and leaves no mark, fonts
// measure as empty, and copying between contexts or scrolling one is not there. Test renderers
// derive from it and override only what they watch; each names its own type and context.
#include "Renderer/LRenderer.h"

#include <cstdint>

namespace RendererTesting
{
class LNullRenderer : public NV::LRenderer
{
public:
    // Returns S_OK without writing the three out-parameters, so a caller reads back whatever
    // values it passed in.
    NVRESULT GetFontMetrics(const NV::ConstRCPtr<NV::LFont>&, std::int32_t&, std::int32_t&,
                            std::int32_t&) const override
    {
        return S_OK;
    }
    NV::RectT<float> MeasureString(const NV::StringT<wchar_t, char>&,
                                   const NV::ConstRCPtr<NV::LFont>&) const override
    {
        // A default-constructed rect, whatever text or font is passed; a subclass that needs text
        // to take up space must override this.
        return {};
    }
    NVRESULT DrawString(const NV::StringT<wchar_t, char>&, const NV::ConstRCPtr<NV::LFont>&,
                        const NV::PointT<std::int32_t>&, const NV::LColor&) override
    {
        return S_OK;
    }
    // The frame width and fill blend flags are ignored like every other argument; nothing is
    // recorded.
    NVRESULT DrawRect(const NV::RectT<std::int32_t>&, const NV::LColor&, float) override { return S_OK; }
    NVRESULT FillRect(const NV::RectT<std::int32_t>&, const NV::LColor&, bool) override { return S_OK; }
    NVRESULT FillAndFrameRect(const NV::RectT<std::int32_t>&, const NV::LColor&, const NV::LColor&,
                              float) override
    {
        return S_OK;
    }
    NVRESULT DrawColorRectList(const NV::ColorRectListT<float>&, const NV::PointT<double>&, bool) override
    {
        return S_OK;
    }
    NVRESULT DrawLine(const NV::PointT<float>&, const NV::PointT<float>&, const NV::LColor&, float) override
    {
        return S_OK;
    }
    NVRESULT DrawLineSegments(const NV::PolylineT<float>&, const NV::LColor&, const NV::PointT<float>&,
                              const NV::PointT<float>&, bool) override
    {
        return S_OK;
    }
    NVRESULT DrawPolyline(const NV::PolylineT<float>&, const NV::LColor&, const NV::PointT<float>&,
                          const NV::PointT<float>&, bool) override
    {
        return S_OK;
    }
    NVRESULT DrawPolygon(const NV::PolylineT<float>&, const NV::LColor&, const NV::PointT<float>&,
                         const NV::PointT<float>&, bool) override
    {
        return S_OK;
    }
    NVRESULT FillPolygon(const NV::PolylineT<float>&, const NV::LColor&, const NV::PointT<float>&,
                         const NV::PointT<float>&, bool) override
    {
        return S_OK;
    }
    NVRESULT DrawBitmap(const NV::ConstRCPtr<NV::LBitmap>&, const NV::RectT<std::int32_t>&,
                        std::int32_t) override
    {
        return S_OK;
    }
    NVRESULT DrawRenderContextPart(const NV::ConstRCPtr<NV::LRenderContextInfo>&,
                                   const NV::PointT<std::int32_t>&, const NV::RectT<std::int32_t>&) override
    {
        // Unlike the drawing stubs, this reports failure; a test whose code copies between
        // contexts must override it or handle E_NOTIMPL.
        return E_NOTIMPL;
    }
    NVRESULT ScrollRenderContext(const NV::RCPtr<NV::LRenderContextInfo>&,
                                 const NV::PointT<std::int32_t>&) override
    {
        // Also E_NOTIMPL, so code under test that scrolls a context gets a failure result instead
        // of a silent success.
        return E_NOTIMPL;
    }
};
} // namespace RendererTesting

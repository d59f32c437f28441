#pragma once
// A back-end for testing the renderer base: it draws nothing, and mirrors the origin and the
// clip into a "device" the way the real back-ends do (the origin by accumulating the deltas it
// is given, the clip by placing the rectangle under the origin in force when it is set), so
// that tests can see whether the base keeps such a device in step with the render state.
#include "tests/support/LNullRenderer.h"

#include <cstdint>
#include <vector>

namespace RendererTesting
{
class LProbeContext : public NV::LRenderContextInfo
{
public:
    LProbeContext(const NV::RectT<std::int32_t>& viewport, NV::WindowHandle window, bool offscreen)
        : LRenderContextInfo(viewport, window, offscreen)
    {
    }
    NV::SizeT<std::int32_t> GetMaxSurfaceSize() const override { return {64, 64}; }
};

class LProbeRenderer : public LNullRenderer
{
public:
    std::int32_t GetRendererType() const override { return 99; }
    NVRESULT InitRenderContextInfo(const NV::RectT<std::int32_t>& viewport, NV::WindowHandle window,
                                   bool offscreen, NV::RCPtr<NV::LRenderContextInfo>& context) override
    {
        context = NV::MakeRC<LProbeContext>(viewport, window, offscreen);
        return S_OK;
    }

    NVRESULT Translate(const NV::PointT<double>& delta) override
    {
        const NVRESULT result = LRenderer::Translate(delta);
        if (result == S_OK)
        {
            deviceOrigin.x += delta.x;
            deviceOrigin.y += delta.y;
            translations.push_back(delta);
        }
        return result;
    }
    NVRESULT SetClipRect(const NV::RectT<double>& clip) override
    {
        const NVRESULT result = LRenderer::SetClipRect(clip);
        if (result == S_OK)
        {
            const NV::PointT<double>& origin = GetCurrentContext()->state.origin;
            deviceClip = {clip.x + origin.x, clip.y + origin.y, clip.width, clip.height};
        }
        return result;
    }

    // A context of this back-end, ready for a pass.
    NV::RCPtr<NV::LRenderContextInfo> MakeContext(const NV::RectT<std::int32_t>& viewport = {0, 0, 64, 64})
    {
        NV::RCPtr<NV::LRenderContextInfo> context;
        InitRenderContextInfo(viewport, nullptr, false, context);
        return context;
    }

    NV::PointT<double> deviceOrigin;
    NV::RectT<double> deviceClip{NV::RenderState::kUnboundedClipOrigin, NV::RenderState::kUnboundedClipOrigin,
                                 NV::RenderState::kUnboundedClipExtent,
                                 NV::RenderState::kUnboundedClipExtent};
    std::vector<NV::PointT<double>> translations;
};
} // namespace RendererTesting

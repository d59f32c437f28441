#pragma once
// LD3D9Renderer: renderer type 2, the place of a Direct3D 9 back-end. It completes the renderer
// interface and draws nothing: passes are accepted without becoming current, drawing does
// nothing, text measures empty, and the copies between contexts are not implemented. Because no
// context is ever current, the base state operations find nothing to act on.
#include "Renderer/LRenderer.h"

namespace NV
{
// Adds nothing to the base context; it has no surfaces, so its largest surface is 0 x 0.
class LD3D9RenderContextInfo : public LRenderContextInfo
{
public:
    LD3D9RenderContextInfo(const RectT<std::int32_t>& viewport, WindowHandle window, bool offscreen);

    SizeT<std::int32_t> GetMaxSurfaceSize() const override;
};

class LD3D9Renderer : public LRenderer
{
public:
    // Leaves the outputs as they are.
    NVRESULT GetFontMetrics(const ConstRCPtr<LFont>& font, std::int32_t& lineHeight, std::int32_t& top,
                            std::int32_t& bottom) const override;
    // 0, 0, 0, 0 for any text.
    RectT<float> MeasureString(const StringT<wchar_t, char>& text,
                               const ConstRCPtr<LFont>& font) const override;
    std::int32_t GetRendererType() const override;
    NVRESULT InitRenderContextInfo(const RectT<std::int32_t>& viewport, WindowHandle window, bool offscreen,
                                   RCPtr<LRenderContextInfo>& context) override;
    // S_OK without checks: nothing is pushed or popped.
    NVRESULT RenderStart(const RCPtr<LRenderContextInfo>& context) override;
    NVRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context) override;

    // Drawing does nothing and answers S_OK.
    NVRESULT DrawString(const StringT<wchar_t, char>& text, const ConstRCPtr<LFont>& font,
                        const PointT<std::int32_t>& position, const LColor& color) override;
    NVRESULT DrawRect(const RectT<std::int32_t>& rect, const LColor& color, float penWidth) override;
    NVRESULT FillRect(const RectT<std::int32_t>& rect, const LColor& color, bool blend) override;
    NVRESULT FillAndFrameRect(const RectT<std::int32_t>& rect, const LColor& fill, const LColor& frame,
                              float width) override;
    NVRESULT DrawColorRectList(const ColorRectListT<float>& list, const PointT<double>& offset,
                               bool cache) override;
    NVRESULT DrawLine(const PointT<float>& from, const PointT<float>& to, const LColor& color,
                      float width) override;
    NVRESULT DrawLineSegments(const PolylineT<float>& points, const LColor& color,
                              const PointT<float>& offset, const PointT<float>& scale, bool keep) override;
    NVRESULT DrawPolyline(const PolylineT<float>& points, const LColor& color, const PointT<float>& offset,
                          const PointT<float>& scale, bool keep) override;
    NVRESULT DrawPolygon(const PolylineT<float>& points, const LColor& color, const PointT<float>& offset,
                         const PointT<float>& scale, bool keep) override;
    NVRESULT FillPolygon(const PolylineT<float>& points, const LColor& color, const PointT<float>& offset,
                         const PointT<float>& scale, bool keep) override;
    NVRESULT DrawBitmap(const ConstRCPtr<LBitmap>& bitmap, const RectT<std::int32_t>& destination,
                        std::int32_t resizeType) override;
    // E_NOTIMPL.
    NVRESULT DrawRenderContextPart(const ConstRCPtr<LRenderContextInfo>& source,
                                   const PointT<std::int32_t>& at, const RectT<std::int32_t>& part) override;
    NVRESULT ScrollRenderContext(const RCPtr<LRenderContextInfo>& context,
                                 const PointT<std::int32_t>& offset) override;
};
} // namespace NV

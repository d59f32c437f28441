#pragma once
// A renderer for tests of code that draws: it paints no pixels, records every drawing call and
// every clip push and pop in one log, together with the origin and clip in force at the time,
// and measures text with fixed metrics (every character kAdvance pixels wide, lines kLineHeight
// high), so that layouts and text positions come out the same on every machine.
//
// Install it as the application's renderer (CApplicationRendererScope) where fonts and text
// layouts measure through the application; fonts keep the metrics they were first given, which
// these constants keep alike for every test of a process.
#include "Renderer/LRenderer.h"
#include "Renderer/RendererServices.h"
#include "Utilities/Storage/StringT.h"
#include "tests/support/LNullRenderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RendererTesting
{
class LRecordingContext : public NV::LRenderContextInfo
{
public:
    LRecordingContext(const NV::RectT<std::int32_t>& viewport, NV::WindowHandle window, bool offscreen)
        : LRenderContextInfo(viewport, window, offscreen)
    {
    }
    NV::SizeT<std::int32_t> GetMaxSurfaceSize() const override { return {4096, 4096}; }
};

class LRecordingRenderer : public LNullRenderer
{
public:
    static constexpr float kAdvance = 6.0f;
    static constexpr std::int32_t kLineHeight = 12;
    static constexpr std::int32_t kTop = -10;
    static constexpr std::int32_t kBottom = 2;

    enum class Kind
    {
        PushClip,
        PopState,
        FillRect,
        DrawRect,
        DrawBitmap,
        DrawString,
        DrawLine,
    };

    struct Call
    {
        Kind kind;
        // The state after a push or pop, or in force while drawing.
        NV::PointT<double> origin;
        NV::RectT<double> clip;
        NV::RectT<std::int32_t> rect; // fills, frames, bitmaps
        std::uint32_t colour = 0;     // packed 0xAARRGGBB
        bool blend = false;           // fills
        const NV::LBitmap* bitmap = nullptr;
        std::int32_t resize = 0; // bitmaps
        std::wstring text;       // strings
        const NV::LFont* font = nullptr;
        NV::PointT<std::int32_t> position; // strings
        NV::PointT<float> from;            // lines
        NV::PointT<float> to;
        float width = 0.0f;
    };

    NVRESULT GetFontMetrics(const NV::ConstRCPtr<NV::LFont>&, std::int32_t& lineHeight, std::int32_t& top,
                            std::int32_t& bottom) const override
    {
        lineHeight = kLineHeight;
        top = kTop;
        bottom = kBottom;
        return S_OK;
    }
    NV::RectT<float> MeasureString(const NV::StringT<wchar_t, char>& text,
                                   const NV::ConstRCPtr<NV::LFont>&) const override
    {
        ++measured;
        if (text.IsEmpty())
            return {};
        return {0.0f, static_cast<float>(kTop), kAdvance * static_cast<float>(text.GetLength()),
                static_cast<float>(kLineHeight)};
    }
    std::int32_t GetRendererType() const override { return 98; }
    NVRESULT InitRenderContextInfo(const NV::RectT<std::int32_t>& viewport, NV::WindowHandle window,
                                   bool offscreen, NV::RCPtr<NV::LRenderContextInfo>& context) override
    {
        context = NV::MakeRC<LRecordingContext>(viewport, window, offscreen);
        return S_OK;
    }

    NVRESULT DrawString(const NV::StringT<wchar_t, char>& text, const NV::ConstRCPtr<NV::LFont>& font,
                        const NV::PointT<std::int32_t>& position, const NV::LColor& colour) override
    {
        Call call = Now(Kind::DrawString);
        call.text = text.GetBuffer();
        call.font = font.Get();
        call.position = position;
        call.colour = colour.ToDWORD();
        calls.push_back(call);
        return S_OK;
    }
    NVRESULT DrawLine(const NV::PointT<float>& from, const NV::PointT<float>& to, const NV::LColor& colour,
                      float width) override
    {
        Call call = Now(Kind::DrawLine);
        call.from = from;
        call.to = to;
        call.colour = colour.ToDWORD();
        call.width = width;
        calls.push_back(call);
        return S_OK;
    }
    NVRESULT DrawRect(const NV::RectT<std::int32_t>& rect, const NV::LColor& colour, float) override
    {
        Call call = Now(Kind::DrawRect);
        call.rect = rect;
        call.colour = colour.ToDWORD();
        calls.push_back(call);
        return S_OK;
    }
    NVRESULT FillRect(const NV::RectT<std::int32_t>& rect, const NV::LColor& colour, bool blend) override
    {
        Call call = Now(Kind::FillRect);
        call.rect = rect;
        call.colour = colour.ToDWORD();
        call.blend = blend;
        calls.push_back(call);
        return S_OK;
    }
    NVRESULT FillAndFrameRect(const NV::RectT<std::int32_t>& rect, const NV::LColor& fill,
                              const NV::LColor& frame, float width) override
    {
        if (fill.mAlpha > 0)
            FillRect(rect, fill, true);
        if (frame.mAlpha > 0)
            DrawRect(rect, frame, width);
        return S_OK;
    }
    NVRESULT DrawBitmap(const NV::ConstRCPtr<NV::LBitmap>& bitmap, const NV::RectT<std::int32_t>& rect,
                        std::int32_t resize) override
    {
        Call call = Now(Kind::DrawBitmap);
        call.bitmap = bitmap.Get();
        call.rect = rect;
        call.resize = resize;
        calls.push_back(call);
        return S_OK;
    }
    NVRESULT PushClip(const NV::RectT<double>& frame, const NV::RectT<double>& clip,
                      const NV::ConstRCPtr<NV::LStencil>& stencil, bool relative) override
    {
        const NVRESULT result = LRenderer::PushClip(frame, clip, stencil, relative);
        calls.push_back(Now(Kind::PushClip));
        return result;
    }
    NVRESULT PopState() override
    {
        const NVRESULT result = LRenderer::PopState();
        calls.push_back(Now(Kind::PopState));
        return result;
    }

    // A context of this renderer for the viewport, made current (RenderStart) for a pass.
    NV::RCPtr<NV::LRenderContextInfo> StartPass(const NV::RectT<std::int32_t>& viewport = {0, 0, 256, 256})
    {
        NV::RCPtr<NV::LRenderContextInfo> context;
        InitRenderContextInfo(viewport, nullptr, true, context);
        RenderStart(context);
        return context;
    }

    // The calls of one kind, in order.
    std::vector<Call> Of(Kind kind) const
    {
        std::vector<Call> found;
        for (const Call& call : calls)
            if (call.kind == kind)
                found.push_back(call);
        return found;
    }

    std::vector<Call> calls;
    mutable int measured = 0;

private:
    Call Now(Kind kind) const
    {
        Call call{kind, {}, {}, {}, 0, false, nullptr, 0, {}, nullptr, {}, {}, {}, 0.0f};
        if (const NV::RCPtr<NV::LRenderContextInfo>& context = GetCurrentContext())
        {
            call.origin = context->state.origin;
            call.clip = context->state.clip;
        }
        return call;
    }
};

// Makes the renderer the application's for the life of the scope.
class CApplicationRendererScope
{
public:
    explicit CApplicationRendererScope(const NV::RCPtr<NV::LRenderer>& renderer)
    {
        Current() = renderer;
        mPrevious = NV::SetApplicationRendererGetter(&Get);
    }
    CApplicationRendererScope(const CApplicationRendererScope&) = delete;
    CApplicationRendererScope& operator=(const CApplicationRendererScope&) = delete;
    ~CApplicationRendererScope()
    {
        NV::SetApplicationRendererGetter(mPrevious);
        Current() = nullptr;
    }

private:
    static NV::RCPtr<NV::LRenderer>& Current()
    {
        static NV::RCPtr<NV::LRenderer> renderer;
        return renderer;
    }
    static NV::ConstRCPtr<NV::LRenderer> Get() { return Current(); }

    NV::ApplicationRendererGetter mPrevious = nullptr;
};
} // namespace RendererTesting

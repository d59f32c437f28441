#pragma once
// LGLRenderer: renderer type 0, drawing with OpenGL 1.x through the GL context layer
// (Platform/GL) and writing text through a font renderer whose glyph processor is the GL glyph
// renderer. Install makes LRenderer::Create(0, window) build one.
//
// The windows it draws into are the context layer's: the window host hands a window that it made
// or attached there (Platform::Wgl::HWND) as the WindowHandle. The renderer owns one GL context
// for one pixel format, chosen at construction with a hidden 1 x 1 probe window; every render
// context uses it. A pass makes it current on the context's window, sets the viewport and a
// projection in window pixels (origin top left, y down), and presents the frame at its end:
// flushed when single-buffered or offscreen, swapped when the format keeps its back buffer
// through a swap, else copied from the back to the front buffer so the back buffer still holds
// the frame. No context is current between passes.
//
// Clipping is the scissor box and the origin is the model-view matrix; both follow every change
// of the render state, and a pass (also the outer one, when an inner pass ends) starts from its
// own context's state. Shapes that callers draw again and again are recorded into display lists
// kept per polyline or colour-rectangle list; bitmaps become one texture per root image. The
// caches are purged of what went unused at most every five minutes of the application's
// millisecond clock, when no pass is active.
//
// Failures to set the renderer up show a message box (texts of the framework's message table)
// and raise "Runtime Error". User-interface thread only.
//
// Sections: set-up and render contexts (LGLRenderer.cpp), drawing (LGLRendererDrawing.cpp).
#include "ObjectBase/RCPtr.h"
#include "Renderer/FontRenderer/LFontRenderer.h"
#include "Renderer/LRenderer.h"
#include "Renderer/OpenGL/LGLDisplayList.h"
#include "Renderer/OpenGL/LGLRenderContextInfo.h"
#include "Renderer/OpenGL/LGLTexture.h"
#include "Renderer/OpenGL/LWglApi.h"
#include "Renderer/PurgableObjectCache.h"

#include <cstdint>
#include <memory>

namespace NV
{
class LGLRenderer : public LRenderer
{
public:
    // A display-list cache that can also let go of one key's list.
    template <class Key>
    class LDisplayListCache : public PurgableObjectCache<LGLDisplayList, Key, std::intptr_t, &Key::GetHandle,
                                                         8, &GetBits<8, 4, std::intptr_t>>
    {
    public:
        using PurgableObjectCache<LGLDisplayList, Key, std::intptr_t, &Key::GetHandle, 8,
                                  &GetBits<8, 4, std::intptr_t>>::PurgableObjectCache;
        // Releases the key's list, if it has an entry; the entry keeps its id.
        void Drop(const Key& key)
        {
            if (auto* entry = this->mIndex.Find(Key::GetHandle(key), nullptr))
                this->Empty(*entry);
        }
    };
    using PolylineCache = LDisplayListCache<PolylineT<float>>;
    using ColorRectListCache = LDisplayListCache<ColorRectListT<float>>;
    static std::intptr_t GetTextureId(const ConstRCPtr<LBitmap>& bitmap)
    {
        return reinterpret_cast<std::intptr_t>(LBitmap::GetHandle(bitmap));
    }
    // Keyed by the root image: every sprite of a sheet shares one texture.
    using TextureCache = PurgableObjectCache<LGLTexture, ConstRCPtr<LBitmap>, std::intptr_t, &GetTextureId, 8,
                                             &GetBits<8, 4, std::intptr_t>>;

    static constexpr std::uint32_t kDisplayListCacheCapacity = 256;
    static constexpr std::uint32_t kTextureCacheCapacity = 64;
    // The caches are purged when more than this many milliseconds passed since the last purge.
    static constexpr std::uint32_t kPurgeIntervalMs = 300000;

    // The pixel-format flags the renderer reads.
    static constexpr std::uint32_t kPreservingSwap = Platform::Wgl::PFD_SWAP_COPY;
    static constexpr std::uint32_t kComposition = Platform::Wgl::PFD_SUPPORT_COMPOSITION;

    // Makes LRenderer::Create build this renderer for type 0.
    static void Install();
    // A glyph renderer, a FreeType font renderer over it, and the renderer for the window.
    static RCPtr<LRenderer> Create(WindowHandle window);
    // The window handle of a window of the context layer, as this renderer takes it.
    static WindowHandle ToWindowHandle(Platform::Wgl::HWND window)
    {
        return reinterpret_cast<WindowHandle>(window);
    }

    // Chooses the pixel format and makes the GL context; raises when it cannot.
    LGLRenderer(const RCPtr<LFontRenderer>& fontRenderer, WindowHandle window);
    ~LGLRenderer() override;

    // True when the name is one of the words of the device context's WGL extension string. A
    // missing extension-string function is shown in a message box and counts as no extension.
    static bool HasWGLExtension(Platform::Wgl::HDC dc, const char* name);

    // The font renderer's metrics; E_FAIL without a font renderer.
    NVRESULT GetFontMetrics(const ConstRCPtr<LFont>& font, std::int32_t& lineHeight, std::int32_t& top,
                            std::int32_t& bottom) const override;
    // The font renderer's measure; 0, 0, 0, 0 without one.
    RectT<float> MeasureString(const StringT<wchar_t, char>& text,
                               const ConstRCPtr<LFont>& font) const override;
    std::int32_t GetRendererType() const override;
    // A context for the window with the renderer's pixel format and the fixed GL state. When
    // the format cannot be set, the out reference holds the new context all the same, a message
    // box is shown and "Runtime Error" raised.
    NVRESULT InitRenderContextInfo(const RectT<std::int32_t>& viewport, WindowHandle window, bool offscreen,
                                   RCPtr<LRenderContextInfo>& context) override;
    // Stores the viewport and sets GL's viewport and projection (window pixels, y down).
    NVRESULT SetViewport(const RectT<std::int32_t>& viewport) override;
    // Raises "Runtime Error" for a context of another back-end, as for the base's refusals.
    NVRESULT RenderStart(const RCPtr<LRenderContextInfo>& context) override;
    NVRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context) override;

    // Drawing; without a current context these draw nothing and answer E_FAIL (DrawBitmap
    // raises for a null bitmap first).
    NVRESULT DrawString(const StringT<wchar_t, char>& text, const ConstRCPtr<LFont>& font,
                        const PointT<std::int32_t>& position, const LColor& color) override;
    NVRESULT DrawRect(const RectT<std::int32_t>& rect, const LColor& color, float penWidth) override;
    // blend false clears the rectangle (under the origin, not cut by the clip) to transparent
    // black, whatever the colour.
    NVRESULT FillRect(const RectT<std::int32_t>& rect, const LColor& color, bool blend) override;
    NVRESULT FillAndFrameRect(const RectT<std::int32_t>& rect, const LColor& fill, const LColor& frame,
                              float width) override;
    // The rectangles from the last to the first, each scaled by the list's factors and rounded.
    NVRESULT DrawColorRectList(const ColorRectListT<float>& list, const PointT<double>& offset,
                               bool cache) override;
    NVRESULT DrawLine(const PointT<float>& from, const PointT<float>& to, const LColor& color,
                      float width) override;
    // The polyline operations record their shape into a display list when cache is set (the
    // changed flag starts a new recording) and draw directly, dropping the list, when it is not.
    // A polygon's outline and fill share its changed flag.
    NVRESULT DrawLineSegments(const PolylineT<float>& points, const LColor& color,
                              const PointT<float>& offset, const PointT<float>& scale, bool cache) override;
    NVRESULT DrawPolyline(const PolylineT<float>& points, const LColor& color, const PointT<float>& offset,
                          const PointT<float>& scale, bool cache) override;
    // The open line strip through the points: it closes only when the last point repeats the
    // first.
    NVRESULT DrawPolygon(const PolylineT<float>& points, const LColor& color, const PointT<float>& offset,
                         const PointT<float>& scale, bool cache) override;
    NVRESULT FillPolygon(const PolylineT<float>& points, const LColor& color, const PointT<float>& offset,
                         const PointT<float>& scale, bool cache) override;
    // 0 stretch, 1 whole tiles (the last ones may reach past the destination), 2 centred, 3 fitted
    // with the aspect kept and centred. A destination of the bitmap's size draws it 1:1 whatever
    // the type; otherwise another type raises "Logic Error", and a null bitmap "Failed Result".
    NVRESULT DrawBitmap(const ConstRCPtr<LBitmap>& bitmap, const RectT<std::int32_t>& destination,
                        std::int32_t resizeType) override;
    // E_INVALIDARG unless the source is an offscreen context of this renderer. A GL context has no
    // image, so the part is drawn as an untextured quad.
    NVRESULT DrawRenderContextPart(const ConstRCPtr<LRenderContextInfo>& source,
                                   const PointT<std::int32_t>& at, const RectT<std::int32_t>& part) override;
    // E_INVALIDARG unless the context is an offscreen context of this renderer; otherwise a pass
    // on it that draws its (empty) image moved by the offset.
    NVRESULT ScrollRenderContext(const RCPtr<LRenderContextInfo>& context,
                                 const PointT<std::int32_t>& offset) override;

    // Also sets the scissor box to the clip moved by the origin.
    NVRESULT SetClipRect(const RectT<double>& clip) override;
    // Also moves the model-view matrix, unless the delta is 0, 0.
    NVRESULT Translate(const PointT<double>& delta) override;

    // The scissor box of a rectangle in window pixels of the current context: rows count from the
    // viewport's bottom, the part left of or above the viewport is cut off, and a rectangle with
    // nothing visible gives a one-pixel box just right of the viewport.
    void SetScissor(const RectT<double>& rect);
    // Purges every cache of what went unused since its previous purge.
    void PurgeCaches();

    // For tests and diagnostics.
    bool IsDoubleBuffered() const { return mDoubleBuffered; }
    bool IsBackBufferPreserved() const { return mBackBufferPreserved; }
    std::int32_t GetPixelFormat() const { return mPixelFormat; }
    const Platform::Wgl::PIXELFORMATDESCRIPTOR& GetPixelFormatDescriptor() const { return mDescriptor; }
    Platform::Wgl::HGLRC GetGLContext() const { return mGLContext; }
    const RCPtr<LFontRenderer>& GetFontRenderer() const { return mFontRenderer; }
    const PolylineCache& GetFillCache() const { return *mFillCache; }
    const PolylineCache& GetOutlineCache() const { return *mOutlineCache; }
    const PolylineCache& GetSegmentCache() const { return *mSegmentCache; }
    const PolylineCache& GetPolylineCache() const { return *mPolylineCache; }
    const ColorRectListCache& GetColorRectListCache() const { return *mColorRectListCache; }
    const TextureCache& GetTextureCache() const { return *mTextureCache; }

private:
    enum class LineKind
    {
        Segments,
        Strip,
    };

    // Construction's steps; they raise with the box shown.
    void ChooseFirstFormat(const Platform::Wgl::PIXELFORMATDESCRIPTOR& request);
    void TryExtendedChoice();
    // Makes the GL context current on the context's window, showing a failure once per context.
    bool MakeCurrent(LGLRenderContextInfo& context);
    // Makes the GL context current for making or deleting GL objects outside a pass (on the
    // renderer's window); answers whether it did, so the caller makes none current afterwards.
    bool MakeCurrentForResources();
    // Viewport, projection, model-view matrix and scissor box from the context's state.
    void ApplyContextState(LGLRenderContextInfo& context);
    LGLRenderContextInfo* CurrentGLContext() const;
    // Records the commands into the key's display list and plays it, or plays the list recorded
    // before; without cache drops the list and issues the commands directly.
    template <class Key, class Commands>
    void RecordOrReplay(LDisplayListCache<Key>& lists, const Key& key, bool cache, const Commands& commands);
    NVRESULT DrawLines(LineKind kind, PolylineCache& lists, const PolylineT<float>& points,
                       const LColor& color, const PointT<float>& offset, const PointT<float>& scale,
                       bool keep);
    void ReleaseResources();

    RCPtr<LFontRenderer> mFontRenderer;
    WindowHandle mWindow;
    bool mDoubleBuffered = true;
    bool mBackBufferPreserved = true;
    std::uint32_t mLastPurge = 0;
    std::unique_ptr<PolylineCache> mFillCache;
    std::unique_ptr<PolylineCache> mOutlineCache;
    std::unique_ptr<PolylineCache> mSegmentCache;
    std::unique_ptr<PolylineCache> mPolylineCache;
    std::unique_ptr<ColorRectListCache> mColorRectListCache;
    std::unique_ptr<TextureCache> mTextureCache;
    Platform::Wgl::HGLRC mGLContext = nullptr;
    Platform::Wgl::PIXELFORMATDESCRIPTOR mDescriptor{};
    std::int32_t mPixelFormat = 0;
    // The window's device context, taken at construction for choosing the format, and used to
    // delete GL objects outside a pass.
    Platform::Wgl::HDC mWindowDC = nullptr;
    // The probe window while construction runs.
    Platform::Wgl::HWND mProbeWindow = nullptr;
    Platform::Wgl::HDC mProbeDC = nullptr;
};
} // namespace NV

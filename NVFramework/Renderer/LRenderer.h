#pragma once
// LRenderer: the one drawing interface of the framework. The window host makes a renderer per
// native window (Create) and a render context per target (InitRenderContextInfo); a drawing
// pass brackets its work with RenderStart and RenderFinish on a context, and in between moves
// the origin, narrows the clip, saves and restores the render state, and draws with coordinates
// relative to the current origin.
//
// This base keeps the stack of active contexts (the newest is current; a control with a cached
// surface starts a pass on its own context inside the window's pass) and implements every state
// operation; back-ends implement text, shapes, bitmaps and presentation, and extend SetClipRect
// and Translate to mirror the clip and origin into their device. The base moves the origin only
// through Translate and installs a clip only through SetClipRect; where it shifts the state's
// clip directly, the clip stays where it is on the device. A mirroring back-end thus stays in
// step with the state.
//
// Results: S_OK when done; S_FALSE when a push or pop had nothing to act on; E_FAIL when no
// context is current (a renderer that never makes one current, like the one that draws
// nothing, thus leaves every state operation without effect). Broken bracketing of passes
// raises. Used on the user-interface thread only.
//
// Sections: measuring (LMeasurementRenderer), the renderer (LRenderer), scoped clips
// (ClipRequest, CAutoClip).
#include "ObjectBase/RCPtr.h"
#include "Renderer/LRenderContextInfo.h"
#include "Renderer/LStencil.h"
#include "Renderer/NativeHandles.h"
#include "Renderer/PolylineT.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Graphics/LColor.h"
#include "Utilities/Graphics/RectRegion.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/StringT.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace NV
{
class LFont;
class LBitmap;

// Character edges kept with a text across its edits (LMeasurementRenderer::UpdateCharacterEdges).
struct LCharacterEdges
{
    // MeasureCharacterEdges' answer for the text.
    std::vector<float> edges;
    // Where a renderer that walks the text may take up its measurement again: character indices
    // and the renderer's own state there. Empty when the renderer keeps none.
    std::vector<std::pair<std::size_t, double>> restarts;
};

// The text-measuring half of a renderer: fonts and text layout need only this.
class LMeasurementRenderer : public virtual LRefCountedObject
{
public:
    // Line height in pixels; top is the distance from the baseline up to the top of the cell, as
    // a negative number; bottom the descent below the baseline.
    virtual NVRESULT GetFontMetrics(const ConstRCPtr<LFont>& font, std::int32_t& lineHeight,
                                    std::int32_t& top, std::int32_t& bottom) const = 0;
    // Bounds of one line of text relative to its origin: x the left edge's offset, y the top (as
    // in GetFontMetrics), width the advance, height the line height. An empty text gives 0, 0,
    // 0, 0.
    virtual RectT<float> MeasureString(const StringT<wchar_t, char>& text,
                                       const ConstRCPtr<LFont>& font) const = 0;
    // Where each character of one line of text drawn at the origin starts, then where the last
    // one ends: the text's length + 1 values, the first the left edge of the first character.
    // Editable text places its caret, selection and hit tests on these, so they must be the
    // positions the glyphs are drawn at. This answer takes the measured width of every prefix
    // (a renderer that knows its glyphs' positions answers them directly, in one pass).
    virtual void MeasureCharacterEdges(const StringT<wchar_t, char>& text, const ConstRCPtr<LFont>& font,
                                       std::vector<float>& edges) const;
    // MeasureCharacterEdges' answer for a text after an edit, with edges holding what this call
    // last answered for the text before it (empty: nothing): the characters first to first +
    // removed - 1 of that text became inserted characters of this one. A renderer that walks its
    // text measures again only from near the edit; this answer measures the whole text.
    virtual void UpdateCharacterEdges(const StringT<wchar_t, char>& text, const ConstRCPtr<LFont>& font,
                                      std::int32_t first, std::int32_t removed, std::int32_t inserted,
                                      LCharacterEdges& edges) const;
};

class LRenderer : public LMeasurementRenderer
{
public:
    // The back-ends, by the number the window host asks for.
    enum RendererType : std::int32_t
    {
        kOpenGL = 0,
        kGdiPlus = 1,
        kDirect3D9 = 2,
    };

    // Makes the renderer of a back-end that sits in a library of its own.
    using CreateFunction = RCPtr<LRenderer> (*)(WindowHandle window);

    // A new renderer of the type for the window. The renderer that draws nothing is built in;
    // the OpenGL and GDI+ back-ends are reached through the functions their libraries install
    // (SetCreateFunction), and asking for one that is not installed raises "Runtime Error".
    // Any other type raises "Domain Error".
    static RCPtr<LRenderer> Create(std::int32_t type, WindowHandle window);
    // Installs (or with null removes) the maker of the OpenGL or the GDI+ renderer; S_OK, or
    // E_INVALIDARG for any other type.
    static NVRESULT SetCreateFunction(std::int32_t type, CreateFunction create);

    LRenderer() = default;
    LRenderer(const LRenderer&) = delete;
    LRenderer& operator=(const LRenderer&) = delete;
    ~LRenderer() override;

    virtual std::int32_t GetRendererType() const = 0;
    // Creates the back-end's context for a window (may be null) or an offscreen surface and
    // stores it in the out reference; S_OK, or E_FAIL when none was made.
    virtual NVRESULT InitRenderContextInfo(const RectT<std::int32_t>& viewport, WindowHandle window,
                                           bool offscreen, RCPtr<LRenderContextInfo>& context) = 0;
    virtual NVRESULT SetViewport(const RectT<std::int32_t>& viewport);
    // Replaces the current state's stencil.
    virtual NVRESULT SetStencil(const ConstRCPtr<LStencil>& stencil);
    // Makes the context current. Raises "Runtime Error" for an empty reference or a context that
    // is already active; the stack is then unchanged.
    virtual NVRESULT RenderStart(const RCPtr<LRenderContextInfo>& context);
    // Ends the pass on the current context and makes the one below current. Raises "Runtime
    // Error" when the context is not the current one (also when none is current); the stack is
    // then unchanged.
    virtual NVRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context);

    // Drawing, in the current frame.
    virtual NVRESULT DrawString(const StringT<wchar_t, char>& text, const ConstRCPtr<LFont>& font,
                                const PointT<std::int32_t>& position, const LColor& color) = 0;
    virtual NVRESULT DrawRect(const RectT<std::int32_t>& rect, const LColor& color, float penWidth) = 0;
    // blend true: fills with the colour, blended and subject to origin and clip. blend false:
    // overwrites the surface's pixels of the rectangle with the colour value (clears dirty parts
    // of a cached surface to transparent).
    virtual NVRESULT FillRect(const RectT<std::int32_t>& rect, const LColor& color, bool blend) = 0;
    // FillRect (blended) when the fill's alpha is above 0, then DrawRect when the frame's is.
    virtual NVRESULT FillAndFrameRect(const RectT<std::int32_t>& rect, const LColor& fill,
                                      const LColor& frame, float width) = 0;
    // The list's coloured rectangles moved by offset; cache allows keeping a prepared form.
    virtual NVRESULT DrawColorRectList(const ColorRectListT<float>& list, const PointT<double>& offset,
                                       bool cache) = 0;
    virtual NVRESULT DrawLine(const PointT<float>& from, const PointT<float>& to, const LColor& color,
                              float width) = 0;
    // The polyline operations scale the points about the offset point; keep tells the back-end
    // whether to keep its prepared path for the next call. Segments take the points in pairs.
    virtual NVRESULT DrawLineSegments(const PolylineT<float>& points, const LColor& color,
                                      const PointT<float>& offset, const PointT<float>& scale, bool keep) = 0;
    virtual NVRESULT DrawPolyline(const PolylineT<float>& points, const LColor& color,
                                  const PointT<float>& offset, const PointT<float>& scale, bool keep) = 0;
    virtual NVRESULT DrawPolygon(const PolylineT<float>& points, const LColor& color,
                                 const PointT<float>& offset, const PointT<float>& scale, bool keep) = 0;
    virtual NVRESULT FillPolygon(const PolylineT<float>& points, const LColor& color,
                                 const PointT<float>& offset, const PointT<float>& scale, bool keep) = 0;
    // Resize type: 0 stretch, 1 tile, 2 centre, 3 fit with the aspect kept.
    virtual NVRESULT DrawBitmap(const ConstRCPtr<LBitmap>& bitmap, const RectT<std::int32_t>& destination,
                                std::int32_t resizeType) = 0;
    // Copies a part of an offscreen context's image to `at` in the current context;
    // E_INVALIDARG when the source is not an offscreen context of this back-end.
    virtual NVRESULT DrawRenderContextPart(const ConstRCPtr<LRenderContextInfo>& source,
                                           const PointT<std::int32_t>& at,
                                           const RectT<std::int32_t>& part) = 0;
    // Moves the whole image of an offscreen context by the offset inside that context (which it
    // therefore changes); E_INVALIDARG as above.
    virtual NVRESULT ScrollRenderContext(const RCPtr<LRenderContextInfo>& context,
                                         const PointT<std::int32_t>& offset) = 0;
    // As DrawRenderContextPart, but the part's pixels replace those under it, alpha included,
    // instead of blending over them. This base answers E_NOTIMPL and copies nothing: a caller
    // then draws the content itself.
    virtual NVRESULT CopyRenderContextPart(const ConstRCPtr<LRenderContextInfo>& source,
                                           const PointT<std::int32_t>& at, const RectT<std::int32_t>& part);
    // Whether every pixel of the current context's surface under the region (surface pixels) is
    // opaque. This base cannot tell and answers false, as it does without a current context.
    virtual bool IsRegionOpaque(const RectRegion& region) const;

    // State. Each push saves the state for the matching PopState.
    // Saves the state and moves the origin by the offset rounded to whole pixels; the clip stays
    // where it was on the device. Acts only when a state has already been saved on the context
    // (every pass of the control tree begins with PushClip or PushState); S_FALSE otherwise.
    virtual NVRESULT PushTranslation(const PointT<double>& offset);
    // Saves the state and enters a child frame. Relative: the frame is given in the current
    // frame and the new clip is the part of the current clip, the frame and the given clip that
    // they share, empty when they share nothing. Not relative: the frame is given in device
    // pixels and the given clip, already in the new frame, replaces the current one. The clip's
    // edges are snapped down to whole pixels. A stencil given while one is active is replaced by
    // a fresh one of its size.
    virtual NVRESULT PushClip(const RectT<double>& frame, const RectT<double>& clip,
                              const ConstRCPtr<LStencil>& stencil, bool relative);
    virtual NVRESULT PushState();
    // Restores the newest saved state (through Translate, SetClipRect and SetStencil); S_FALSE
    // when none is saved.
    virtual NVRESULT PopState();
    // Sets the current state's clip, in the current frame.
    virtual NVRESULT SetClipRect(const RectT<double>& clip);
    // Adds the delta to the current state's origin.
    virtual NVRESULT Translate(const PointT<double>& delta);

    // The current context; the empty pointer outside a pass.
    const RCPtr<LRenderContextInfo>& GetCurrentContext() const;
    std::uint32_t GetActiveContextCount() const { return mActiveContexts.GetCount(); }

    // Offsets are rounded half away from zero by adding or subtracting 0.5 and truncating,
    // after limiting them to the framework's coordinate range of plus or minus 2^52 (NaN
    // counts as 0).
    static double RoundOffset(double value);
    // Floor that forgives one unit of rounding error above zero, so that an edge computed as
    // 2.9999999999999996 lands on 3, not on 2; below zero it is a plain floor.
    static double SnapEdge(double value);

private:
    RCPtrArray<LRenderContextInfo, 1, 0> mActiveContexts;
};

// What a CAutoClip pushes: flavor 0 PushState, 1 PushClip(frame, clip, stencil, relative),
// 2 PushTranslation(translation).
struct ClipRequest
{
    std::int32_t flavor = 0;
    RectT<double> frame;
    RectT<double> clip;
    ConstRCPtr<LStencil> stencil;
    bool relative = false;
    PointT<double> translation;
};

// Pushes by the request for the life of the scope and pops once at its end. An unknown flavour
// raises "Runtime Error" and pushes nothing; an empty renderer pushes and pops nothing. The scope
// does not hold the renderer: the reference it is given, which a pass holds for its whole
// length, keeps the renderer alive (a pass makes some ten scopes for every control, and taking a
// reference for each cost as much as the push).
class CAutoClip
{
public:
    CAutoClip(const RCPtr<LRenderer>& renderer, const ClipRequest& request);
    CAutoClip(const CAutoClip&) = delete;
    CAutoClip& operator=(const CAutoClip&) = delete;
    ~CAutoClip();

private:
    LRenderer* mRenderer;
};
} // namespace NV

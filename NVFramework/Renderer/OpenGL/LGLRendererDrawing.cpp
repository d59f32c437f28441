// The drawing operations of LGLRenderer: text, rectangles, lines, polylines and polygons,
// colour-rectangle lists, bitmaps, and the images of offscreen contexts.
#include "Renderer/OpenGL/LGLRenderer.h"

#include "ObjectBase/Exception.h"
#include "Renderer/OpenGL/CGLPolygon.h"

#include <GL/gl.h>

#include <type_traits>

namespace NV
{
namespace
{
// The source name given with every error this file raises, next to the function's name and one of
// the numbers below.
constexpr const char* kDrawingSource = "NVFramework/Renderer/OpenGL/GLRenderer";
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace GLDrawingLine
{
constexpr int kDrawBitmapArgument = 1104;
constexpr int kDrawBitmap = 1154;
} // namespace GLDrawingLine

// DrawVertexArray hands the polyline's storage to glVertexPointer as two floats per vertex with a
// stride of 0, which holds only while a point is exactly two floats with no padding.
static_assert(sizeof(PointT<float>) == 2 * sizeof(float) && std::is_standard_layout_v<PointT<float>>,
              "points go to GL as packed pairs of floats");

// Vertices issued after this take the colour until the next colour call. Inside a display-list
// recording, the colour call is recorded only when it happens within the recording.
void SetColor(const LColor& color)
{
    glColor4f(color.mRed, color.mGreen, color.mBlue, color.mAlpha);
}

// x, y, width, height as doubles, a negative side turned round to start at the other edge.
RectT<double> Normalised(const RectT<std::int32_t>& rect)
{
    RectT<double> r{static_cast<double>(rect.x), static_cast<double>(rect.y), static_cast<double>(rect.width),
                    static_cast<double>(rect.height)};
    // A negative side keeps the same span but starts from its other edge. For example, x 10 with
    // width -4 becomes x 6 with width 4.
    if (r.width < 0)
    {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

// The translate comes before the scale, so a point p lands at offset + scale * p on top of the
// origin's translation. For example, (2, 3) with scale 10 and offset (5, 0) lands at (25, 30).
// Every caller pops the matrix after drawing.
void PushShapeMatrix(const PointT<float>& offset, const PointT<float>& scale)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(offset.x, offset.y, 0);
    glScalef(scale.x, scale.y, 1);
}

void DrawVertexArray(GLenum mode, const PolylineT<float>& points)
{
    // The width is set before the empty check, so even an empty polyline recorded into a list
    // carries its line width.
    glLineWidth(points.GetLineWidth());
    if (points.GetCount() == 0)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, points.GetData());
    glDrawArrays(mode, 0, static_cast<GLsizei>(points.GetCount()));
    // The client state is turned off again, so later immediate-mode drawing does not read the
    // polyline's pointer.
    glDisableClientState(GL_VERTEX_ARRAY);
}
} // namespace

// Without cache, the key's list is dropped and the commands run directly. With cache, the changed
// flag goes to Lookup, and a slot whose list plays is done. Otherwise a new list is made, the
// commands are recorded between Begin and End, and the list is played once.
template <class Key, class Commands>
void LGLRenderer::RecordOrReplay(LDisplayListCache<Key>& lists, const Key& key, bool cache,
                                 const Commands& commands)
{
    if (!cache)
    {
        lists.Drop(key);
        commands();
        return;
    }
    const bool changed = key.IsChanged();
    // The flag is cleared as soon as it is read, so the next call with an unchanged shape replays
    // the list rather than recording it again.
    key.SetChanged(false);
    RCPtr<LGLDisplayList>& slot = lists.Lookup(key, changed);
    if (slot && SUCCEEDED(slot->Call(0, 1)))
        return;
    // A list that GL no longer knows is recorded again.
    slot = LGLDisplayList::Create(1);
    const RCPtr<LGLDisplayList> list = slot;
    // If the list cannot be made or opened, the commands below still run, so the shape is drawn
    // this time without being recorded.
    const bool recording = list && SUCCEEDED(list->Begin(0));
    commands();
    if (recording)
    {
        list->End();
        list->Call(0, 1);
    }
}

// The text is placed by moving the origin rather than by passing coordinates: the font renderer
// draws at 0, 0, and the origin is then moved back by the negated amount. Translate keeps the
// render state's origin and the model-view matrix in step.
NVRESULT LGLRenderer::DrawString(const StringT<wchar_t, char>& text, const ConstRCPtr<LFont>& font,
                                 const PointT<std::int32_t>& position, const LColor& color)
{
    if (!GetCurrentContext())
        return E_FAIL;
    // Without a font renderer, or with empty text, the call succeeds and draws nothing.
    if (!mFontRenderer || text.IsEmpty())
        return S_OK;
    SetColor(color);
    const PointT<double> at{static_cast<double>(position.x), static_cast<double>(position.y)};
    Translate(at);
    mFontRenderer->RenderString(text, font, mFontRenderer->GetGlyphProcessor(), 0, 0,
                                LFontRenderer::kDrawFlags);
    Translate({-at.x, -at.y});
    return S_OK;
}

// The frame is one line strip of five vertices, the last repeating the first to close it. Corners
// come from the normalised rectangle, so negative sizes give the same box.
NVRESULT LGLRenderer::DrawRect(const RectT<std::int32_t>& rect, const LColor& color, float penWidth)
{
    if (!GetCurrentContext())
        return E_FAIL;
    glLineWidth(penWidth);
    SetColor(color);
    const RectT<double> r = Normalised(rect);
    glBegin(GL_LINE_STRIP);
    glVertex2d(r.x, r.y);
    glVertex2d(r.x + r.width, r.y);
    glVertex2d(r.x + r.width, r.y + r.height);
    glVertex2d(r.x, r.y + r.height);
    glVertex2d(r.x, r.y);
    glEnd();
    return S_OK;
}

NVRESULT LGLRenderer::FillRect(const RectT<std::int32_t>& rect, const LColor& color, bool blend)
{
    const RCPtr<LRenderContextInfo>& context = GetCurrentContext();
    if (!context)
        return E_FAIL;
    if (blend)
    {
        SetColor(color);
        // Texturing is turned off so the quad takes the plain colour rather than a texture left
        // bound by bitmap drawing.
        glDisable(GL_TEXTURE_2D);
        const RectT<double> r = Normalised(rect);
        glBegin(GL_QUADS);
        glVertex2d(r.x, r.y);
        glVertex2d(r.x + r.width, r.y);
        glVertex2d(r.x + r.width, r.y + r.height);
        glVertex2d(r.x, r.y + r.height);
        glEnd();
        return S_OK;
    }
    // The clear colour is transparent black: the rectangle is emptied, as a cached surface's
    // dirty parts are before they are drawn again.
    const RenderState& state = context->state;
    // The scissor box is in window pixels and does not follow the model-view matrix, so the
    // rectangle is moved by the origin by hand. For example, x 10 under an origin x of 100 clears
    // from x 110.
    SetScissor({rect.x + state.origin.x, rect.y + state.origin.y, static_cast<double>(rect.width),
                static_cast<double>(rect.height)});
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The box is set back to the clip moved by the origin, as SetClipRect sets it, so later
    // drawing is cut by the clip again.
    SetScissor(
        {state.clip.x + state.origin.x, state.clip.y + state.origin.y, state.clip.width, state.clip.height});
    return S_OK;
}

// Each part is skipped when its colour is fully transparent. The inner results are not passed on,
// so the answer is S_OK either way.
NVRESULT LGLRenderer::FillAndFrameRect(const RectT<std::int32_t>& rect, const LColor& fill,
                                       const LColor& frame, float width)
{
    if (fill.mAlpha > 0)
        FillRect(rect, fill, true);
    if (frame.mAlpha > 0)
        DrawRect(rect, frame, width);
    return S_OK;
}

NVRESULT LGLRenderer::DrawColorRectList(const ColorRectListT<float>& list, const PointT<double>& offset,
                                        bool cache)
{
    if (!GetCurrentContext())
        return E_FAIL;
    // The offset goes onto the matrix stack outside the recording, so a recorded list can be
    // replayed at any offset.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(static_cast<float>(offset.x), static_cast<float>(offset.y), 0);
    RecordOrReplay(*mColorRectListCache, list, cache,
                   [&]
                   {
                       // The factors are applied while the commands run. A list replayed later
                       // therefore keeps the factors it was recorded with until it is recorded
                       // again.
                       const double sx = list.GetScaleX();
                       const double sy = list.GetScaleY();
                       // From the last to the first, so that the first ends on top.
                       for (std::uint32_t i = list.GetCount(); i-- > 0;)
                       {
                           const RectT<float>& r = list.GetRect(i);
                           LColor color;
                           color.FromDWORD(list.GetColor(i));
                           // Each side is scaled and then rounded. For example, x 2.6 with a
                           // factor of 2 gives 5.2, drawn at 5.
                           FillRect({RoundToInt32(r.x * sx), RoundToInt32(r.y * sy),
                                     RoundToInt32(r.width * sx), RoundToInt32(r.height * sy)},
                                    color, true);
                       }
                   });
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    return S_OK;
}

NVRESULT LGLRenderer::DrawLine(const PointT<float>& from, const PointT<float>& to, const LColor& color,
                               float width)
{
    if (!GetCurrentContext())
        return E_FAIL;
    glLineWidth(width);
    SetColor(color);
    glBegin(GL_LINES);
    glVertex2d(from.x, from.y);
    glVertex2d(to.x, to.y);
    glEnd();
    return S_OK;
}

NVRESULT LGLRenderer::DrawLines(LineKind kind, PolylineCache& lists, const PolylineT<float>& points,
                                const LColor& color, const PointT<float>& offset, const PointT<float>& scale,
                                bool cache)
{
    if (!GetCurrentContext())
        return E_FAIL;
    PushShapeMatrix(offset, scale);
    // Texturing is turned off before the list is recorded or played, so this setting is not part
    // of the list.
    glDisable(GL_TEXTURE_2D);
    SetColor(color);
    RecordOrReplay(lists, points, cache,
                   [&] { DrawVertexArray(kind == LineKind::Segments ? GL_LINES : GL_LINE_STRIP, points); });
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    return S_OK;
}

NVRESULT LGLRenderer::DrawLineSegments(const PolylineT<float>& points, const LColor& color,
                                       const PointT<float>& offset, const PointT<float>& scale, bool cache)
{
    // GL_LINES pairs the points 0-1, 2-3 and so on, and an odd last point draws nothing.
    return DrawLines(LineKind::Segments, *mSegmentCache, points, color, offset, scale, cache);
}

NVRESULT LGLRenderer::DrawPolyline(const PolylineT<float>& points, const LColor& color,
                                   const PointT<float>& offset, const PointT<float>& scale, bool cache)
{
    // GL_LINE_STRIP joins every point to the next and stays open.
    return DrawLines(LineKind::Strip, *mPolylineCache, points, color, offset, scale, cache);
}

NVRESULT LGLRenderer::DrawPolygon(const PolylineT<float>& points, const LColor& color,
                                  const PointT<float>& offset, const PointT<float>& scale, bool cache)
{
    if (!GetCurrentContext())
        return E_FAIL;
    // The outline and the fill are made from the same points: a change seen here is the fill's
    // too.
    if (!cache || points.IsChanged())
        mFillCache->Drop(points);
    PushShapeMatrix(offset, scale);
    SetColor(color);
    glLineWidth(points.GetLineWidth());
    RecordOrReplay(*mOutlineCache, points, cache,
                   [&]
                   {
                       glBegin(GL_LINE_STRIP);
                       for (const PointT<float>& point : points.GetPoints())
                           glVertex2f(point.x, point.y);
                       glEnd();
                   });
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    return S_OK;
}

NVRESULT LGLRenderer::FillPolygon(const PolylineT<float>& points, const LColor& color,
                                  const PointT<float>& offset, const PointT<float>& scale, bool cache)
{
    if (!GetCurrentContext())
        return E_FAIL;
    // A fill that sees the change first drops the outline's list, as DrawPolygon drops the fill's,
    // because whichever of the two runs first clears the shared flag.
    if (!cache || points.IsChanged())
        mOutlineCache->Drop(points);
    PushShapeMatrix(offset, scale);
    SetColor(color);
    glDisable(GL_TEXTURE_2D);
    // The tessellation's output is what gets recorded, so replays do not tessellate the points
    // again.
    RecordOrReplay(*mFillCache, points, cache, [&] { CGLPolygon().Tessellate(points); });
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    return S_OK;
}

NVRESULT LGLRenderer::DrawBitmap(const ConstRCPtr<LBitmap>& bitmap, const RectT<std::int32_t>& destination,
                                 std::int32_t resizeType)
{
    if (!bitmap)
        ThrowIfFailed(E_INVALIDARG, "NV::LGLRenderer::DrawBitmap", kDrawingSource,
                      GLDrawingLine::kDrawBitmapArgument);
    if (!GetCurrentContext())
        return E_FAIL;

    const auto bx = static_cast<float>(bitmap->GetX());
    const auto by = static_cast<float>(bitmap->GetY());
    const std::int32_t bw = bitmap->GetWidth();
    const std::int32_t bh = bitmap->GetHeight();
    // The corners are in pixels of the root image, because the texture is the root's. For example,
    // a 16 x 16 sprite at 32, 0 of its sheet reads 32, 0 to 48, 16.
    const LGLTexture::SCorners source{bx, by, bx + static_cast<float>(bw), by + static_cast<float>(bh)};

    RCPtr<LGLTexture>& slot = mTextureCache->Lookup(bitmap, false);
    // The texture is rebuilt when the slot is empty, holds no GL name (-1), or names a texture
    // that GL no longer knows.
    if (!slot || slot->GetName() == -1 || !glIsTexture(static_cast<GLuint>(slot->GetName())))
    {
        slot = MakeRC<LGLTexture>();
        slot->LoadBitmap(bitmap);
    }
    const RCPtr<LGLTexture> texture = slot;
    // The colour left by earlier drawing is replaced by opaque white before the texture is drawn.
    glColor4f(1, 1, 1, 1);

    const auto draw = [&](double x0, double y0, double x1, double y1)
    {
        texture->Draw(source, {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                               static_cast<float>(y1)});
    };
    const double x = destination.x;
    const double y = destination.y;
    const double w = destination.width;
    const double h = destination.height;
    // Forcing type 0 here is also why an unknown type passes without raising when the sizes match.
    if (destination.width == bw && destination.height == bh)
        resizeType = 0;
    switch (resizeType)
    {
    case 0:
        draw(x, y, x + w, y + h);
        break;
    case 1:
        // Whole tiles: the last column and row may reach past the destination. A bitmap without
        // pixels would never step on, and draws nothing.
        if (bw <= 0 || bh <= 0)
            break;
        // For example, a 100-pixel-wide destination with a 30-pixel bitmap places columns at 0,
        // 30, 60 and 90, and the last one reaches to 120.
        for (double tx = x; tx < x + w; tx += bw)
        {
            for (double ty = y; ty < y + h; ty += bh)
                draw(tx, ty, tx + bw, ty + bh);
        }
        break;
    case 2:
    {
        // The subtraction and the halving are integer arithmetic, so an odd difference rounds
        // toward zero. For example, width 101 with a 50-pixel bitmap gives an offset of 25.
        const double cx = x + (destination.width - bw) / 2;
        const double cy = y + (destination.height - bh) / 2;
        draw(cx, cy, cx + bw, cy + bh);
        break;
    }
    case 3:
        // Fitted as large as the destination allows with the aspect kept, centred on the other
        // side.
        if (bw <= 0 || bh <= 0)
            break;
        // The two ratios are the scales that fill the height and the width, and the smaller one
        // wins. For example, 200 x 100 over a 50 x 50 bitmap gives 2 against 4, so the else branch
        // runs: fitted is 100, drawn from x 50 to 150.
        if (h / bh > w / bw)
        {
            const double fitted = bh * w / bw;
            draw(x, y + (h - fitted) * 0.5, x + w, y + (h + fitted) * 0.5);
        }
        else
        {
            const double fitted = bw * h / bh;
            draw(x + (w - fitted) * 0.5, y, x + (w + fitted) * 0.5, y + h);
        }
        break;
    default:
        ThrowLogicError(ErrorText(kLogicError, "Invalid ResizeType passed to DrawBitmap!",
                                  "NV::LGLRenderer::DrawBitmap", kDrawingSource, GLDrawingLine::kDrawBitmap));
    }
    return S_OK;
}

NVRESULT LGLRenderer::DrawRenderContextPart(const ConstRCPtr<LRenderContextInfo>& source,
                                            const PointT<std::int32_t>& at, const RectT<std::int32_t>& part)
{
    const auto* gl = dynamic_cast<const LGLRenderContextInfo*>(source.Get());
    if (!gl || !gl->offscreen)
        return E_INVALIDARG;
    if (!GetCurrentContext())
        return E_FAIL;
    glEnable(GL_TEXTURE_2D);
    // Texture 0 is bound, so no image of the source is sampled.
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(1, 1, 1, 1);
    const double W = gl->viewport.width;
    const double H = gl->viewport.height;
    // The part is mapped to fractions of the source's viewport, with t counted from the bottom.
    // For example, a 200 x 100 viewport with part y 20, height 30 gives t0 0.8 and t1 0.5.
    const double s0 = part.x / W;
    const double t0 = (H - part.y) / H;
    const double s1 = (part.x + part.width) / W;
    const double t1 = (H - part.y - part.height) / H;
    const double px = at.x;
    const double py = at.y;
    glBegin(GL_QUADS);
    glTexCoord2d(s0, t0);
    glVertex2d(px, py);
    glTexCoord2d(s0, t1);
    glVertex2d(px, py + part.height);
    glTexCoord2d(s1, t1);
    glVertex2d(px + part.width, py + part.height);
    glTexCoord2d(s1, t0);
    glVertex2d(px + part.width, py);
    glEnd();
    return S_OK;
}

NVRESULT LGLRenderer::ScrollRenderContext(const RCPtr<LRenderContextInfo>& context,
                                          const PointT<std::int32_t>& offset)
{
    const RCPtr<LGLRenderContextInfo> gl = DynamicCast<LGLRenderContextInfo>(context);
    if (!gl || !gl->offscreen)
        return E_INVALIDARG;
    // The scroll is a pass of its own on the context, clipped to its whole viewport, and this
    // pass's state is popped before the pass ends.
    RenderStart(context);
    const RectT<std::int32_t>& v = gl->viewport;
    const RectT<double> frame{static_cast<double>(v.x), static_cast<double>(v.y),
                              static_cast<double>(v.width), static_cast<double>(v.height)};
    PushClip(frame, frame, ConstRCPtr<LStencil>(), false);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(1, 1, 1, 1);
    // GL_ONE, GL_ZERO makes the quad replace what is under it rather than blend with it.
    glBlendFunc(GL_ONE, GL_ZERO);
    const double W = v.width;
    const double H = v.height;
    const double x = offset.x;
    const double y = offset.y;
    glBegin(GL_QUADS);
    // s runs from v.x / W to (v.x + W) / W, and t is 1 at the top edge and 0 at the bottom,
    // flipped as in DrawRenderContextPart.
    glTexCoord2d(v.x / W, 1);
    glVertex2d(x, y);
    glTexCoord2d(v.x / W, 0);
    glVertex2d(x, y + H);
    glTexCoord2d((v.x + W) / W, 0);
    glVertex2d(x + W, y + H);
    glTexCoord2d((v.x + W) / W, 1);
    glVertex2d(x + W, y);
    glEnd();
    // Source-alpha-over blending is set again before the clip is popped and the pass ends.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    PopState();
    RenderFinish(context);
    return S_OK;
}
} // namespace NV

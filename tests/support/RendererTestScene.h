#pragma once
// A scene that every renderer draws alike into 200 x 150 pixels: rectangles filled and framed, a
// list of coloured rectangles, lines, a filled and an outlined polygon, and bitmaps tiled,
// centred and fitted. Each shape is opaque and made of flat colours, so that renderers that
// differ at edges (smoothing, filtering) agree inside every shape; the probes name a point well
// inside each one and the colour it must have.
#include "Renderer/LRenderer.h"
#include "Utilities/Graphics/LBitmap.h"
#include "Utilities/Graphics/LBitmapData.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace NV::Testing
{
inline LColor SceneColour(std::uint32_t argb)
{
    LColor colour;
    return colour.FromDWORD(argb);
}

// A bitmap whose pixel (x, y) is colour (x, y), as 0xAARRGGBB.
inline RCPtr<LBitmap> MakeSceneBitmap(std::int32_t width, std::int32_t height,
                                      const std::function<std::uint32_t(std::int32_t, std::int32_t)>& colour)
{
    RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap({width, height}, LColor{});
    auto& pixels = const_cast<LBitmapData&>(*bitmap->GetPixelData());
    for (std::int32_t y = 0; y < height; ++y)
    {
        for (std::int32_t x = 0; x < width; ++x)
        {
            std::uint8_t* p = pixels.GetPixel(x, y);
            const std::uint32_t argb = colour(x, y);
            p[0] = static_cast<std::uint8_t>(argb);
            p[1] = static_cast<std::uint8_t>(argb >> 8);
            p[2] = static_cast<std::uint8_t>(argb >> 16);
            p[3] = static_cast<std::uint8_t>(argb >> 24);
        }
    }
    return bitmap;
}

class RendererTestScene
{
public:
    static constexpr std::int32_t kWidth = 200;
    static constexpr std::int32_t kHeight = 150;

    static constexpr std::uint32_t kBackground = 0xFFF0F0E0;
    static constexpr std::uint32_t kPanel = 0xFF3060C0;
    static constexpr std::uint32_t kFrame = 0xFFFFC000;
    static constexpr std::uint32_t kLine = 0xFFC02020;
    static constexpr std::uint32_t kPolygon = 0xFF20A040;
    static constexpr std::uint32_t kOutline = 0xFF800080;
    static constexpr std::uint32_t kTopLeft = 0xFFE04040;
    static constexpr std::uint32_t kTopRight = 0xFF40C040;
    static constexpr std::uint32_t kBottomLeft = 0xFF4040E0;
    static constexpr std::uint32_t kBottomRight = 0xFF202020;

    struct Probe
    {
        const char* shape;
        std::int32_t x;
        std::int32_t y;
        std::uint32_t argb;
    };

    RendererTestScene()
        : mQuadrants(MakeSceneBitmap(8, 8,
                                     [](std::int32_t x, std::int32_t y)
                                     {
                                         if (y < 4)
                                             return x < 4 ? kTopLeft : kTopRight;
                                         return x < 4 ? kBottomLeft : kBottomRight;
                                     }))
    {
        mTriangle.SetPoints({{0, 0}, {40, 0}, {20, 30}});
        mOutlinePoints.SetPoints({{0, 0}, {30, 0}, {30, 20}, {0, 20}, {0, 0}});
        mOutlinePoints.SetLineWidth(3);
        mSegments.SetPoints({{0, 0}, {40, 0}, {0, 8}, {40, 8}});
        mSegments.SetLineWidth(3);
        mRects.Add({0, 0, 12, 12}, kTopLeft);
        mRects.Add({8, 8, 12, 12}, kBottomLeft);
    }

    // Draws the scene in the current pass, inside a clip of the whole surface.
    void Draw(LRenderer& renderer) const
    {
        renderer.PushClip({0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight}, ConstRCPtr<LStencil>(), true);
        renderer.FillRect({0, 0, kWidth, kHeight}, SceneColour(kBackground), true);
        renderer.FillAndFrameRect({10, 10, 60, 40}, SceneColour(kPanel), SceneColour(kFrame), 4);
        renderer.DrawLine({80, 15}, {190, 15}, SceneColour(kLine), 4);
        renderer.DrawLineSegments(mSegments, SceneColour(kLine), {80, 25}, {2.5f, 1}, true);
        renderer.FillPolygon(mTriangle, SceneColour(kPolygon), {90, 50}, {1, 1}, true);
        renderer.DrawPolygon(mOutlinePoints, SceneColour(kOutline), {150, 50}, {1, 1}, true);
        renderer.DrawColorRectList(mRects, {20, 60}, true);
        // Tiled 1:1, centred in a smaller target, fitted into a wide one and stretched.
        renderer.DrawBitmap(mQuadrants, {10, 100, 20, 16}, 1);
        renderer.DrawBitmap(mQuadrants, {40, 100, 6, 6}, 2);
        renderer.DrawBitmap(mQuadrants, {60, 95, 80, 40}, 3);
        renderer.DrawBitmap(mQuadrants, {150, 95, 40, 40}, 0);
        renderer.PopState();
    }

    // Points well inside each shape.
    static std::vector<Probe> Probes()
    {
        return {
            {"background", 5, 5, kBackground},
            {"background below the panel", 50, 85, kBackground},
            {"filled rectangle", 40, 30, kPanel},
            {"frame, top edge", 40, 10, kFrame},
            {"frame, left edge", 10, 30, kFrame},
            {"line", 135, 15, kLine},
            {"first segment, scaled", 150, 25, kLine},
            {"second segment", 120, 33, kLine},
            {"filled triangle", 110, 55, kPolygon},
            {"polygon outline, top", 165, 50, kOutline},
            {"polygon outline, right", 180, 60, kOutline},
            {"inside the open outline", 165, 60, kBackground},
            {"colour rectangles overlapping: the first on top", 30, 70, kTopLeft},
            {"second colour rectangle", 37, 77, kBottomLeft},
            {"tile (0, 0), top left", 11, 101, kTopLeft},
            {"tile (1, 0), top right", 24, 101, kTopRight},
            {"tile (1, 1), bottom right", 24, 114, kBottomRight},
            {"centred, top left quarter", 40, 100, kTopLeft},
            {"centred, bottom right quarter", 44, 104, kBottomRight},
            {"fitted, top left quarter", 90, 100, kTopLeft},
            {"fitted, bottom right quarter", 110, 130, kBottomRight},
            {"beside the fitted bitmap", 70, 115, kBackground},
            {"stretched, top right quarter", 180, 100, kTopRight},
            {"stretched, bottom left quarter", 158, 128, kBottomLeft},
        };
    }

private:
    RCPtr<LBitmap> mQuadrants;
    PolylineT<float> mTriangle;
    PolylineT<float> mOutlinePoints;
    PolylineT<float> mSegments;
    ColorRectListT<float> mRects;
};
} // namespace NV::Testing

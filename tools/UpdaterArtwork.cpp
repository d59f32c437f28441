// UpdaterArtwork: draws every image the updater's descriptor and shell use and writes them as PNG
// files, so the artwork is made from this source by the build and never drawn by hand.
//
//   UpdaterArtwork <output folder>
//   UpdaterArtwork --demo <demo folder>
//   UpdaterArtwork --editor <skin folder>
//
// The first writes <output folder>/GDIPLUS/*.png (the images the descriptor's parts cut their sprites
// from), CURSOR/102.png and CURSOR/103.png (drop-move and drop-copy, each with its hot spot in a
// "HotSpot" text chunk holding "x y") and ICON/128.png (the application icon). The folder's
// sub-folders are resource types, as the resource embedding expects. The second writes the
// sprite sheets of the control demos into <demo folder>/Images, where the demos' descriptor finds
// them; the program never carries them. The third writes the sheets the skin editor's own skin
// cuts its sprites from into <skin folder>/Images: the demos' sheets it shares, named "Skinning"
// where the demos' are named "Demo", so that they never meet an application's own images in a
// skin root's Images folder.
//
// Each of the updater's sprite sheets comes twice: at 100 % and, named with "@2x" before ".png",
// at 200 %, for a desktop scaled to 200 % (the renderer takes that one when it enlarges a sprite,
// LBitmap.h). The 200 % sheet is the same drawing made on a canvas of twice the size under a
// doubling transform, so its edges are drawn at that resolution rather than enlarged, and every
// sprite lies at twice its coordinates.
//
// Everything is drawn with the framework's drawing layer, without text (the descriptor's looks
// put the words on), in one palette and one shape language: deep teal for the header and the
// buttons, a light cool grey page with a white card for the texts, rounded corners of 6 pixels
// on buttons and bar, 4 on the tool tip. The same build draws the same bytes: no clock, no random
// numbers, no file names inside the images.
//
// Sprite sheets (x, y, width, height at 100 %), which the descriptor's parts name:
//   UpdaterBackground.png   800 x 630, the whole window
//   UpdaterButton.png       310 x 350: seven button faces of 310 x 50 stacked, in the order normal,
//                           hover, pressed, focused, focused hover, focused pressed, disabled
//   UpdaterProgressBar.png  60 x 48: the track (0, 0, 60, 25) and the fill (0, 25, 60, 23), each cut
//                           into a left cap, a middle that stretches and a right cap
//   UpdaterMenuBar.png      8 x 24, stretched along the bar
//   UpdaterToolTip.png      24 x 24, cut into nine pieces with corners of 6 x 6
// The demo sheets are listed where they are drawn, in the control demos' set below.
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Brush.h"
#include "Platform/Graphics/Graphics.h"
#include "Platform/Graphics/GraphicsPath.h"
#include "Platform/Graphics/Matrix.h"
#include "Platform/Graphics/Pen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using namespace NV::Platform;
using Argb = std::uint32_t;

// The palette.
constexpr Argb kHeaderTop = 0xFF0E4659;
constexpr Argb kHeaderBottom = 0xFF166B86;
constexpr Argb kPageTop = 0xFFF3F6F8;
constexpr Argb kPageBottom = 0xFFE4EAEE;
constexpr Argb kCard = 0xFFFFFFFF;
constexpr Argb kCardBorder = 0xFFDCE3E8;
constexpr Argb kTealTop = 0xFF1C86A9;
constexpr Argb kTealBottom = 0xFF146F8D;
constexpr Argb kTealHoverTop = 0xFF2597BB;
constexpr Argb kTealHoverBottom = 0xFF197C9D;
constexpr Argb kTealPressedTop = 0xFF0F5E79;
constexpr Argb kTealPressedBottom = 0xFF11657F;
constexpr Argb kTealBorder = 0xFF0E5870;
constexpr Argb kDisabledTop = 0xFFDDE3E7;
constexpr Argb kDisabledBottom = 0xFFD2D9DE;
constexpr Argb kDisabledBorder = 0xFFC2CCD3;
constexpr Argb kTrack = 0xFFE2E8ED;
constexpr Argb kTrackShade = 0xFFD3DBE1;
constexpr Argb kTrackBorder = 0xFFC5CFD7;
constexpr Argb kFillTop = 0xFF7FD1E8;
constexpr Argb kFillBottom = 0xFF4AB0D0;
constexpr Argb kInk = 0xFF27323B;
constexpr Argb kAccent = 0xFFF2B33D;

Argb WithAlpha(Argb colour, double alpha)
{
    const auto a = static_cast<Argb>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
    return (colour & 0x00FFFFFFu) | a << 24;
}

// Fails the run: a picture that cannot be drawn must not leave a half-made resource behind.
void Check(NVRESULT result, const char* what)
{
    if (result < 0)
    {
        std::fprintf(stderr, "UpdaterArtwork: %s failed (0x%08x)\n", what, static_cast<unsigned>(result));
        std::exit(1);
    }
}

// A canvas: a bitmap and a graphics drawing into it with antialiased edges. At a scale of 2 the
// bitmap is twice as large and every coordinate is doubled, so the drawing code is the same for
// both sizes.
struct Canvas
{
    Canvas(std::int32_t width, std::int32_t height, std::int32_t scale = 1)
    {
        Check(Bitmap::Create(width * scale, height * scale, bitmap), "making a bitmap");
        Check(Graphics::Create(*bitmap, graphics), "making a graphics");
        graphics->SetSmoothingMode(SmoothingMode::AntiAlias);
        graphics->SetInterpolationMode(InterpolationMode::HighQualityBilinear);
        const auto factor = static_cast<float>(scale);
        Check(graphics->SetTransform(Matrix(factor, 0, 0, factor, 0, 0)), "scaling the canvas");
    }

    std::vector<std::uint8_t> Png()
    {
        graphics.reset();
        std::vector<std::uint8_t> bytes;
        Check(bitmap->EncodePng(bytes), "encoding a PNG image");
        return bytes;
    }

    std::unique_ptr<Bitmap> bitmap;
    std::unique_ptr<Graphics> graphics;
};

// A rounded rectangle as one closed figure; a radius of 0 gives the plain rectangle.
void AddRoundedRect(GraphicsPath& path, float x, float y, float w, float h, float r)
{
    r = std::min({r, w / 2, h / 2});
    std::vector<PointF> points;
    const auto corner = [&](float cx, float cy, float from)
    {
        constexpr int kSteps = 12;
        for (int i = 0; i <= kSteps; ++i)
        {
            const double angle = (from + 90.0 * i / kSteps) * std::numbers::pi / 180.0;
            points.push_back(
                {cx + r * static_cast<float>(std::cos(angle)), cy + r * static_cast<float>(std::sin(angle))});
        }
    };
    if (r <= 0)
    {
        points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    }
    else
    {
        corner(x + w - r, y + r, -90);
        corner(x + w - r, y + h - r, 0);
        corner(x + r, y + h - r, 90);
        corner(x + r, y + r, 180);
    }
    Check(path.AddPolygon(points.data(), static_cast<std::int32_t>(points.size())), "adding a figure");
}

void FillSolid(Graphics& g, const GraphicsPath& path, Argb colour)
{
    std::unique_ptr<SolidBrush> brush;
    Check(SolidBrush::Create(colour, brush), "making a brush");
    Check(g.FillPath(*brush, path), "filling");
}

// A vertical gradient from top to bottom, mirrored beyond its ends so edge pixels never wrap.
void FillVertical(Graphics& g, const GraphicsPath& path, float top, float bottom, Argb from, Argb to)
{
    std::unique_ptr<LinearGradientBrush> brush;
    Check(LinearGradientBrush::Create({0, top}, {0, bottom}, from, to, brush), "making a gradient");
    brush->SetWrapMode(WrapMode::TileFlipXY);
    Check(g.FillPath(*brush, path), "filling");
}

void FillRoundedRect(Graphics& g, float x, float y, float w, float h, float r, Argb colour)
{
    GraphicsPath path;
    AddRoundedRect(path, x, y, w, h, r);
    FillSolid(g, path, colour);
}

void FillRoundedRectVertical(Graphics& g, float x, float y, float w, float h, float r, Argb top, Argb bottom)
{
    GraphicsPath path;
    AddRoundedRect(path, x, y, w, h, r);
    FillVertical(g, path, y, y + h, top, bottom);
}

// A ring between two rounded rectangles, the inner one inset by width (even-odd fill).
void FillRoundedRing(Graphics& g, float x, float y, float w, float h, float r, float width, Argb colour)
{
    GraphicsPath path;
    AddRoundedRect(path, x, y, w, h, r);
    AddRoundedRect(path, x + width, y + width, w - 2 * width, h - 2 * width, std::max(0.0f, r - width));
    FillSolid(g, path, colour);
}

// A soft shadow: rounded rectangles growing outwards, each adding a little darkness.
void Shadow(Graphics& g, float x, float y, float w, float h, float r, float spread, Argb colour, double alpha)
{
    const int layers = static_cast<int>(spread);
    for (int i = layers; i >= 1; --i)
    {
        const float grow = static_cast<float>(i);
        FillRoundedRect(g, x - grow, y - grow, w + 2 * grow, h + 2 * grow, r + grow,
                        WithAlpha(colour, alpha / layers));
    }
}

// --- The window's background -------------------------------------------------------------------

constexpr float kHeaderHeight = 112;

// A band of the tide: the area under a gentle wave across the header's foot (of a header of the
// given width and height).
void Wave(Graphics& g, float baseline, float amplitude, float length, float phase, Argb colour,
          int width = 800, float height = kHeaderHeight)
{
    std::vector<PointF> points;
    for (int x = 0; x <= width; x += 4)
    {
        const double t = (x / length + phase) * 2 * std::numbers::pi;
        points.push_back({static_cast<float>(x), baseline + amplitude * static_cast<float>(std::sin(t))});
    }
    points.push_back({static_cast<float>(width), height});
    points.push_back({0, height});
    GraphicsPath path;
    Check(path.AddPolygon(points.data(), static_cast<std::int32_t>(points.size())), "adding a wave");
    FillSolid(g, path, colour);
}

// The maker's mark: a rounded plate with three faders, the controller the program updates.
void Mark(Graphics& g, float x, float y, float size)
{
    FillRoundedRing(g, x, y, size, size, size * 0.22f, std::max(2.5f, size * 0.04f),
                    WithAlpha(0xFFFFFFFF, 0.92));
    const float slot = size * 0.075f;
    const float top = y + size * 0.2f;
    const float bottom = y + size * 0.8f;
    const float knobs[] = {0.62f, 0.3f, 0.5f};
    for (int i = 0; i < 3; ++i)
    {
        const float cx = x + size * (0.3f + 0.2f * static_cast<float>(i));
        FillRoundedRect(g, cx - slot / 2, top, slot, bottom - top, slot / 2, WithAlpha(0xFFFFFFFF, 0.45));
        const float ky = top + (bottom - top) * knobs[i];
        FillRoundedRect(g, cx - size * 0.09f, ky - size * 0.05f, size * 0.18f, size * 0.1f, size * 0.03f,
                        i == 1 ? kAccent : 0xFFFFFFFF);
    }
}

std::vector<std::uint8_t> Background(std::int32_t scale)
{
    Canvas canvas(800, 630, scale);
    Graphics& g = *canvas.graphics;
    GraphicsPath page;
    AddRoundedRect(page, 0, 0, 800, 630, 0);
    FillVertical(g, page, kHeaderHeight, 630, kPageTop, kPageBottom);

    GraphicsPath header;
    AddRoundedRect(header, 0, 0, 800, kHeaderHeight, 0);
    FillVertical(g, header, 0, kHeaderHeight, kHeaderTop, kHeaderBottom);
    Wave(g, 84, 7, 520, 0.15f, WithAlpha(0xFFFFFFFF, 0.06));
    Wave(g, 94, 5, 360, 0.55f, WithAlpha(0xFFFFFFFF, 0.07));
    Wave(g, 103, 3, 260, 0.9f, WithAlpha(0xFFFFFFFF, 0.08));
    // A thin accent line where the header meets the page.
    FillRoundedRect(g, 0, kHeaderHeight, 800, 2, 0, WithAlpha(kAccent, 0.9));
    FillRoundedRect(g, 0, kHeaderHeight + 2, 800, 4, 0, WithAlpha(0xFF0A2F3C, 0.06));

    Mark(g, 60, 28, 56);

    // The card that holds the texts, the bar and the version lines.
    constexpr float kCardX = 36;
    constexpr float kCardY = 132;
    constexpr float kCardW = 728;
    constexpr float kCardH = 340;
    Shadow(g, kCardX, kCardY + 2, kCardW, kCardH, 10, 6, 0xFF14303F, 0.10);
    FillRoundedRect(g, kCardX - 1, kCardY - 1, kCardW + 2, kCardH + 2, 11, kCardBorder);
    FillRoundedRect(g, kCardX, kCardY, kCardW, kCardH, 10, kCard);

    // A quiet rule above the updater's version line.
    FillRoundedRect(g, 60, 592, 680, 1, 0, WithAlpha(0xFF8A99A6, 0.25));
    return canvas.Png();
}

// --- Buttons -------------------------------------------------------------------------------------

struct Face
{
    Argb top;
    Argb bottom;
    Argb border;
    bool raised;  // lit from above with a shadow below; pressed faces sit one pixel lower, flat
    bool focused; // a ring inside the edge
    bool enabled;
};

void ButtonFace(Graphics& g, float y, const Face& face)
{
    constexpr float kW = 310;
    constexpr float kX = 1;
    constexpr float kBodyW = kW - 2;
    constexpr float kBodyH = 46;
    constexpr float kR = 6;
    const float top = y + (face.raised ? 1.0f : 2.0f);
    if (face.enabled)
        Shadow(g, kX, top + (face.raised ? 1.5f : 0.5f), kBodyW, kBodyH, kR, face.raised ? 2 : 1, 0xFF0A2F3C,
               face.raised ? 0.28 : 0.18);
    FillRoundedRect(g, kX, top, kBodyW, kBodyH, kR, face.border);
    FillRoundedRectVertical(g, kX + 1, top + 1, kBodyW - 2, kBodyH - 2, kR - 1, face.top, face.bottom);
    if (face.raised && face.enabled)
    {
        // The light from above on the upper edge.
        GraphicsPath highlight;
        AddRoundedRect(highlight, kX + 1, top + 1, kBodyW - 2, kBodyH - 2, kR - 1);
        AddRoundedRect(highlight, kX + 1, top + 2, kBodyW - 2, kBodyH - 3, kR - 1);
        FillSolid(g, highlight, WithAlpha(0xFFFFFFFF, 0.22));
    }
    if (face.focused)
        FillRoundedRing(g, kX + 3, top + 3, kBodyW - 6, kBodyH - 6, kR - 2, 2, WithAlpha(kAccent, 0.95));
}

std::vector<std::uint8_t> Buttons(std::int32_t scale)
{
    Canvas canvas(310, 350, scale);
    const Face normal{kTealTop, kTealBottom, kTealBorder, true, false, true};
    const Face hover{kTealHoverTop, kTealHoverBottom, kTealBorder, true, false, true};
    const Face pressed{kTealPressedTop, kTealPressedBottom, kTealBorder, false, false, true};
    const Face disabled{kDisabledTop, kDisabledBottom, kDisabledBorder, false, false, false};
    Face faces[] = {normal, hover, pressed, normal, hover, pressed, disabled};
    for (int i = 3; i < 6; ++i)
        faces[i].focused = true;
    for (int i = 0; i < 7; ++i)
        ButtonFace(*canvas.graphics, 50.0f * static_cast<float>(i), faces[i]);
    return canvas.Png();
}

// --- Progress bar, menu bar, tool tip -----------------------------------------------------------

std::vector<std::uint8_t> ProgressBar(std::int32_t scale)
{
    Canvas canvas(60, 48, scale);
    Graphics& g = *canvas.graphics;
    // The track: a sunken groove.
    FillRoundedRect(g, 0, 0, 60, 25, 6, kTrackBorder);
    FillRoundedRectVertical(g, 1, 1, 58, 23, 5, kTrackShade, kTrack);
    // The fill, lit from above. Its last column stays clear: the bar places the fill one pixel
    // inside the track and makes it as wide as the whole bar when done, so the full fill ends
    // one pixel inside the track on the right as on the left.
    FillRoundedRectVertical(g, 0, 25, 59, 23, 5, kFillTop, kFillBottom);
    GraphicsPath highlight;
    AddRoundedRect(highlight, 0, 25, 59, 23, 5);
    AddRoundedRect(highlight, 0, 26, 59, 22, 5);
    FillSolid(g, highlight, WithAlpha(0xFFFFFFFF, 0.35));
    return canvas.Png();
}

std::vector<std::uint8_t> MenuBar(std::int32_t scale)
{
    Canvas canvas(8, 24, scale);
    Graphics& g = *canvas.graphics;
    GraphicsPath bar;
    AddRoundedRect(bar, 0, 0, 8, 23, 0);
    FillVertical(g, bar, 0, 23, 0xFFFBFCFD, 0xFFEDF1F4);
    FillRoundedRect(g, 0, 23, 8, 1, 0, kCardBorder);
    return canvas.Png();
}

std::vector<std::uint8_t> ToolTip(std::int32_t scale)
{
    Canvas canvas(24, 24, scale);
    Graphics& g = *canvas.graphics;
    FillRoundedRect(g, 0, 0, 24, 24, 4, 0xFF1B242B);
    FillRoundedRect(g, 1, 1, 22, 22, 3, WithAlpha(kInk, 0.97));
    return canvas.Png();
}

// --- Icon and cursors -----------------------------------------------------------------------------

std::vector<std::uint8_t> Icon()
{
    Canvas canvas(256, 256);
    Graphics& g = *canvas.graphics;
    Shadow(g, 16, 20, 224, 224, 48, 8, 0xFF0A2F3C, 0.25);
    FillRoundedRectVertical(g, 16, 16, 224, 224, 48, kHeaderBottom, kHeaderTop);
    Mark(g, 52, 52, 152);
    return canvas.Png();
}

// An arrow pointer with its tip at (1, 1), over a small sheet being dragged; the copy cursor adds
// a plus in a badge.
std::vector<std::uint8_t> DropCursor(bool copy)
{
    Canvas canvas(32, 32);
    Graphics& g = *canvas.graphics;
    // The sheet.
    FillRoundedRect(g, 12, 15, 13, 11, 1.5f, 0xFF27323B);
    FillRoundedRect(g, 13, 16, 11, 9, 1, 0xFFFFFFFF);
    // The arrow, white with a dark outline.
    const PointF outer[] = {{1, 1}, {1, 18}, {5.5f, 14}, {8.5f, 20.5f}, {11, 19.5f}, {8, 13}, {13.5f, 13}};
    GraphicsPath outline;
    Check(outline.AddPolygon(outer, 7), "adding the arrow");
    FillSolid(g, outline, 0xFF000000);
    const PointF inner[] = {{2.2f, 3.8f},  {2.2f, 15.4f}, {5.8f, 12.2f}, {8.9f, 19},
                            {9.7f, 18.7f}, {6.6f, 11.9f}, {10.7f, 11.9f}};
    GraphicsPath body;
    Check(body.AddPolygon(inner, 7), "adding the arrow");
    FillSolid(g, body, 0xFFFFFFFF);
    if (copy)
    {
        FillRoundedRect(g, 20, 20, 11, 11, 5.5f, 0xFF0E5870);
        FillRoundedRect(g, 24.75f, 22.5f, 1.5f, 6, 0, 0xFFFFFFFF);
        FillRoundedRect(g, 22.5f, 24.75f, 6, 1.5f, 0, 0xFFFFFFFF);
    }
    return canvas.Png();
}

// --- The control demos' set ---------------------------------------------------------------------
//
// The demos of the framework's controls share one family of sprites with the updater: the same
// palette, rounded corners, light from above and the amber focus ring. Every sheet is drawn at
// twice its size in window pixels, so that a window at 192 DPI shows it pixel for pixel and one
// at 96 DPI shows it halved; the descriptor's parts name their rectangles in the sheet's own
// pixels and their docked sizes in window pixels. Positions below are in window pixels.

constexpr float kDemoScale = 2;

// A canvas whose drawing is scaled to the sheet's pixels.
struct DemoCanvas : Canvas
{
    DemoCanvas(float width, float height)
        : Canvas(static_cast<std::int32_t>(width * kDemoScale),
                 static_cast<std::int32_t>(height * kDemoScale))
    {
        Check(graphics->SetTransform(Matrix(kDemoScale, 0, 0, kDemoScale, 0, 0)), "scaling a sheet");
    }
};

// Lighter faces for controls that are off, the updater's teal for those that are on.
constexpr Argb kLightTop = 0xFFFFFFFF;
constexpr Argb kLightBottom = 0xFFEDF1F4;
constexpr Argb kLightHoverTop = 0xFFFFFFFF;
constexpr Argb kLightHoverBottom = 0xFFE3F0F5;
constexpr Argb kLightPressedTop = 0xFFDCE4E9;
constexpr Argb kLightPressedBottom = 0xFFE6ECEF;
constexpr Argb kLightBorder = 0xFFB9C6D0;
constexpr Argb kLightHoverBorder = 0xFF7DB5C9;
constexpr Argb kFieldBorder = 0xFFC5CFD7;

// The page: the updater's header at half its height, with the maker's mark, the tide along its
// foot and its accent line, and the page below it.
//   (0, 0, 72, 56) the header's left end with the mark, (72, 0, 408, 56) the rest of the header,
//   stretched along; (0, 56, 8, 64) the page, stretched both ways.
constexpr float kDemoHeader = 56;

std::vector<std::uint8_t> DemoPage()
{
    DemoCanvas canvas(480, 120);
    Graphics& g = *canvas.graphics;
    constexpr float kFoot = kDemoHeader - 2;
    GraphicsPath header;
    AddRoundedRect(header, 0, 0, 480, kFoot, 0);
    FillVertical(g, header, 0, kFoot, kHeaderTop, kHeaderBottom);
    Wave(g, 42, 3.5f, 260, 0.15f, WithAlpha(0xFFFFFFFF, 0.06), 480, kFoot);
    Wave(g, 47, 2.5f, 180, 0.55f, WithAlpha(0xFFFFFFFF, 0.07), 480, kFoot);
    Wave(g, 51, 1.5f, 130, 0.9f, WithAlpha(0xFFFFFFFF, 0.08), 480, kFoot);
    FillRoundedRect(g, 0, kFoot, 480, 2, 0, WithAlpha(kAccent, 0.9));
    Mark(g, 20, 11, 32);
    GraphicsPath page;
    AddRoundedRect(page, 0, kDemoHeader, 8, 64, 0);
    FillVertical(g, page, kDemoHeader, 120, kPageTop, kPageBottom);
    return canvas.Png();
}

// The panel: a white card with a hairline border and a soft shadow, in nine pieces with corners
// of 14 (4 of shadow around a corner of radius 10).
std::vector<std::uint8_t> DemoPanel()
{
    DemoCanvas canvas(40, 40);
    Graphics& g = *canvas.graphics;
    Shadow(g, 4, 5, 32, 32, 10, 4, 0xFF14303F, 0.12);
    FillRoundedRect(g, 3, 3, 34, 34, 11, kCardBorder);
    FillRoundedRect(g, 4, 4, 32, 32, 10, kCard);
    return canvas.Png();
}

// A field's frame, 24 x 24 each, in nine pieces with corners of 8: normal, hot, focused and
// disabled, stacked. The focused frame glows in teal around its edge.
std::vector<std::uint8_t> DemoField()
{
    DemoCanvas canvas(24, 96);
    Graphics& g = *canvas.graphics;
    struct Frame
    {
        Argb fill;
        Argb border;
        bool glow;
    };
    const Frame frames[] = {{kCard, kFieldBorder, false},
                            {kCard, kLightHoverBorder, false},
                            {kCard, kTealBottom, true},
                            {0xFFF1F4F6, 0xFFD9E0E5, false}};
    for (int i = 0; i < 4; ++i)
    {
        const float y = 24.0f * static_cast<float>(i);
        if (frames[i].glow)
            FillRoundedRing(g, 0, y, 24, 24, 6, 2, WithAlpha(kTealTop, 0.28));
        FillRoundedRect(g, 2, y + 2, 20, 20, 4, frames[i].border);
        FillRoundedRect(g, 3, y + 3, 18, 18, 3, frames[i].fill);
        if (frames[i].glow)
            FillRoundedRing(g, 3, y + 3, 18, 18, 3, 0.5f, frames[i].border);
        else if (i < 3)
        {
            // A field is sunken: a faint shade under its upper edge.
            GraphicsPath shade;
            AddRoundedRect(shade, 3, y + 3, 18, 18, 3);
            AddRoundedRect(shade, 3, y + 4, 18, 17, 3);
            FillSolid(g, shade, WithAlpha(0xFF0A2F3C, 0.08));
        }
    }
    return canvas.Png();
}

// The button's faces, 40 x 40 each, in nine pieces with corners of 10, stacked in the button's
// look order: off normal, hover, pressed, focused, focused hover, focused pressed, disabled, then
// the same when on. Off is light with a grey edge, on the updater's teal.
void DemoButtonFace(Graphics& g, float y, const Face& face)
{
    const float top = y + (face.raised ? 1.0f : 2.0f);
    constexpr float kW = 38;
    constexpr float kH = 35;
    constexpr float kR = 6;
    if (face.enabled)
        Shadow(g, 1, top + (face.raised ? 1.5f : 0.5f), kW, kH, kR, face.raised ? 2 : 1, 0xFF0A2F3C,
               face.raised ? 0.22 : 0.14);
    FillRoundedRect(g, 1, top, kW, kH, kR, face.border);
    FillRoundedRectVertical(g, 2, top + 1, kW - 2, kH - 2, kR - 1, face.top, face.bottom);
    if (face.raised && face.enabled)
    {
        GraphicsPath highlight;
        AddRoundedRect(highlight, 2, top + 1, kW - 2, kH - 2, kR - 1);
        AddRoundedRect(highlight, 2, top + 2, kW - 2, kH - 3, kR - 1);
        FillSolid(g, highlight, WithAlpha(0xFFFFFFFF, 0.3));
    }
    if (face.focused)
        FillRoundedRing(g, 4, top + 3, kW - 6, kH - 6, kR - 2, 2, WithAlpha(kAccent, 0.95));
}

std::vector<std::uint8_t> DemoButton()
{
    DemoCanvas canvas(40, 560);
    const Face light{kLightTop, kLightBottom, kLightBorder, true, false, true};
    const Face lightHover{kLightHoverTop, kLightHoverBottom, kLightHoverBorder, true, false, true};
    const Face lightPressed{kLightPressedTop, kLightPressedBottom, kLightBorder, false, false, true};
    const Face teal{kTealTop, kTealBottom, kTealBorder, true, false, true};
    const Face tealHover{kTealHoverTop, kTealHoverBottom, kTealBorder, true, false, true};
    const Face tealPressed{kTealPressedTop, kTealPressedBottom, kTealBorder, false, false, true};
    const Face disabled{kDisabledTop, kDisabledBottom, kDisabledBorder, false, false, false};
    Face faces[] = {light, lightHover, lightPressed, light, lightHover, lightPressed, disabled,
                    teal,  tealHover,  tealPressed,  teal,  tealHover,  tealPressed,  disabled};
    for (int i : {3, 4, 5, 10, 11, 12})
        faces[i].focused = true;
    for (int i = 0; i < 14; ++i)
        DemoButtonFace(*canvas.graphics, 40.0f * static_cast<float>(i), faces[i]);
    return canvas.Png();
}

// The list rows' backgrounds, 16 x 24 each, stretched, stacked in the row's look order:
// unselected, its hover and pressed, the same on the alternate (striped) rows, disabled; then
// the same when selected. Selected rows are teal, lighter as the pointer rests on them.
std::vector<std::uint8_t> DemoListRow()
{
    DemoCanvas canvas(16, 336);
    const Argb rows[] = {0xFFFFFFFF, 0xFFEDF6F9, 0xFFD9ECF3,  0xFFF4F7F9,       0xFFE8F2F6,
                         0xFFD5E9F1, 0xFFFFFFFF, kTealBottom, kTealHoverBottom, kTealPressedTop,
                         0xFF15698A, 0xFF1A7797, 0xFF0E5A73,  kDisabledBottom};
    for (int i = 0; i < 14; ++i)
        FillRoundedRect(*canvas.graphics, 0, 24.0f * static_cast<float>(i), 16, 24, 0, rows[i]);
    return canvas.Png();
}

// Check marks, 16 x 16 each, side by side: off, half (a bar) and on (a tick).
std::vector<std::uint8_t> DemoCheck()
{
    DemoCanvas canvas(48, 16);
    Graphics& g = *canvas.graphics;
    FillRoundedRect(g, 1.5f, 1.5f, 13, 13, 3, kLightBorder);
    FillRoundedRectVertical(g, 2.5f, 2.5f, 11, 11, 2, 0xFFF4F7F9, kCard);
    for (float x : {16.0f, 32.0f})
    {
        FillRoundedRect(g, x + 1.5f, 1.5f, 13, 13, 3, kTealBorder);
        FillRoundedRectVertical(g, x + 2.5f, 2.5f, 11, 11, 2, kTealTop, kTealBottom);
    }
    FillRoundedRect(g, 20.5f, 7, 7, 2, 1, 0xFFFFFFFF);
    const PointF tick[] = {{36, 7.6f}, {39.2f, 10.8f}, {44.6f, 4.8f},
                           {45.8f, 6}, {39.2f, 13.2f}, {34.8f, 8.8f}};
    GraphicsPath mark;
    Check(mark.AddPolygon(tick, 6), "adding the tick");
    FillSolid(g, mark, 0xFFFFFFFF);
    return canvas.Png();
}

// Port icons for the icon list, 16 x 16 each, side by side: an input (a teal face, a white arrow
// down into a tray) and an output (a light face, a teal arrow up out of the tray).
std::vector<std::uint8_t> DemoIcons()
{
    DemoCanvas canvas(32, 16);
    Graphics& g = *canvas.graphics;
    const auto arrow = [&](float x, bool down, Argb colour)
    {
        FillRoundedRect(g, x + 4, 11.5f, 8, 1.6f, 0.8f, colour);
        FillRoundedRect(g, x + 7.2f, down ? 3 : 5.5f, 1.6f, 4.5f, 0.8f, colour);
        const PointF head[] = {
            {x + 4.6f, down ? 6.8f : 6.2f}, {x + 11.4f, down ? 6.8f : 6.2f}, {x + 8, down ? 10.2f : 2.8f}};
        GraphicsPath path;
        Check(path.AddPolygon(head, 3), "adding an arrow head");
        FillSolid(g, path, colour);
    };
    FillRoundedRect(g, 0.5f, 0.5f, 15, 15, 3.5f, kTealBorder);
    FillRoundedRectVertical(g, 1.5f, 1.5f, 13, 13, 2.5f, kTealTop, kTealBottom);
    arrow(0, true, 0xFFFFFFFF);
    FillRoundedRect(g, 16.5f, 0.5f, 15, 15, 3.5f, kTealBorder);
    FillRoundedRectVertical(g, 17.5f, 1.5f, 13, 13, 2.5f, kLightTop, kLightBottom);
    arrow(16, false, kTealBottom);
    return canvas.Png();
}

// Small arrows, 16 x 16 each, side by side: up, down (chevrons) and the drop-down's triangle.
std::vector<std::uint8_t> DemoArrows()
{
    DemoCanvas canvas(48, 16);
    Graphics& g = *canvas.graphics;
    const Argb ink = WithAlpha(kInk, 0.8);
    const PointF up[] = {{4, 10}, {8, 6}, {12, 10}, {10.6f, 11.4f}, {8, 8.8f}, {5.4f, 11.4f}};
    const PointF down[] = {{20, 6}, {24, 10}, {28, 6}, {26.6f, 4.6f}, {24, 7.2f}, {21.4f, 4.6f}};
    const PointF drop[] = {{36, 6.5f}, {44, 6.5f}, {40, 10.5f}};
    GraphicsPath a;
    Check(a.AddPolygon(up, 6), "adding an arrow");
    FillSolid(g, a, ink);
    GraphicsPath b;
    Check(b.AddPolygon(down, 6), "adding an arrow");
    FillSolid(g, b, ink);
    GraphicsPath c;
    Check(c.AddPolygon(drop, 3), "adding an arrow");
    FillSolid(g, c, ink);
    return canvas.Png();
}

// The focus ring, 24 x 24 in nine pieces with corners of 8: the buttons' amber ring, for a
// control that has no focused face of its own.
std::vector<std::uint8_t> DemoFocusRing()
{
    DemoCanvas canvas(24, 24);
    FillRoundedRing(*canvas.graphics, 1, 1, 22, 22, 6, 2, WithAlpha(kAccent, 0.95));
    return canvas.Png();
}

// The scroll bar, 16 pixels across:
//   (0, 0, 16, 48)   the channel: a sunken groove, ends of 8 and a middle that stretches
//   (16, 0, 16, 48)  the channel while it pages: the groove tinted teal
//   (32 + 16 i, 0, 16, 48)  the thumb, ends of 8: normal, hover, pressed, disabled
//   (96, 0, 16, 16), (112, 0, 16, 16)  a step button's hover and pressed backgrounds
std::vector<std::uint8_t> DemoScrollBar()
{
    DemoCanvas canvas(128, 48);
    Graphics& g = *canvas.graphics;
    FillRoundedRect(g, 4, 0, 8, 48, 4, kTrackBorder);
    FillRoundedRectVertical(g, 5, 1, 6, 46, 3, kTrackShade, kTrack);
    FillRoundedRect(g, 20, 0, 8, 48, 4, 0xFF9CCADA);
    FillRoundedRect(g, 21, 1, 6, 46, 3, 0xFFCBE6EF);
    const Argb thumbs[][2] = {{kTealTop, kTealBottom},
                              {kTealHoverTop, kTealHoverBottom},
                              {kTealPressedTop, kTealPressedBottom},
                              {kDisabledTop, kDisabledBottom}};
    for (int i = 0; i < 4; ++i)
    {
        const float x = 32.0f + 16.0f * static_cast<float>(i);
        FillRoundedRect(g, x + 2, 1, 12, 46, 6, i == 3 ? kDisabledBorder : kTealBorder);
        GraphicsPath body;
        AddRoundedRect(body, x + 3, 2, 10, 44, 5);
        std::unique_ptr<LinearGradientBrush> brush;
        Check(LinearGradientBrush::Create({x + 3, 0}, {x + 13, 0}, thumbs[i][0], thumbs[i][1], brush),
              "making a gradient");
        brush->SetWrapMode(WrapMode::TileFlipXY);
        Check(g.FillPath(*brush, body), "filling");
    }
    FillRoundedRect(g, 97, 1, 14, 14, 3, 0xFFE3F0F5);
    FillRoundedRect(g, 113, 1, 14, 14, 3, 0xFFCBE3EC);
    return canvas.Png();
}

// The tool tip: the updater's dark tip, 24 x 24 in nine pieces with corners of 6.
std::vector<std::uint8_t> DemoToolTip()
{
    DemoCanvas canvas(24, 24);
    Graphics& g = *canvas.graphics;
    FillRoundedRect(g, 0, 0, 24, 24, 4, 0xFF1B242B);
    FillRoundedRect(g, 1, 1, 22, 22, 3, WithAlpha(kInk, 0.97));
    return canvas.Png();
}

// --- The text box's demo ----------------------------------------------------------------------

// A dark field's frame, 24 x 24 each, in nine pieces with corners of 8, stacked as the light
// field's are: normal, hot, focused (an amber glow) and disabled. Below them, at (0, 96) and
// (8, 96), 8 x 8 each: the selection's colour in a light field (teal) and in a dark one.
std::vector<std::uint8_t> DemoTextBox()
{
    DemoCanvas canvas(24, 104);
    Graphics& g = *canvas.graphics;
    struct Frame
    {
        Argb fill;
        Argb border;
        bool glow;
    };
    const Frame frames[] = {{0xFF1E2A33, 0xFF3A4A56, false},
                            {0xFF22303A, 0xFF5D8FA3, false},
                            {0xFF1E2A33, kAccent, true},
                            {0xFF2E363C, 0xFF3C454C, false}};
    for (int i = 0; i < 4; ++i)
    {
        const float y = 24.0f * static_cast<float>(i);
        if (frames[i].glow)
            FillRoundedRing(g, 0, y, 24, 24, 6, 2, WithAlpha(kAccent, 0.3));
        FillRoundedRect(g, 2, y + 2, 20, 20, 4, frames[i].border);
        FillRoundedRect(g, 3, y + 3, 18, 18, 3, frames[i].fill);
        if (i < 3)
        {
            // Sunken like the light field: a shade under its upper edge.
            GraphicsPath shade;
            AddRoundedRect(shade, 3, y + 3, 18, 18, 3);
            AddRoundedRect(shade, 3, y + 4, 18, 17, 3);
            FillSolid(g, shade, WithAlpha(0xFF000000, 0.25));
        }
    }
    FillRoundedRect(g, 0, 96, 8, 8, 0, kTealTop);
    FillRoundedRect(g, 8, 96, 8, 8, 0, 0xFF4F7D91);
    return canvas.Png();
}

// --- The multi-state button's demo ------------------------------------------------------------

// A three-state check box, 16 x 16 each: a row a state (off: a light box; some: teal with a
// dash; all: teal with a tick), and in each row normal, hover, pressed and disabled.
std::vector<std::uint8_t> DemoStates()
{
    DemoCanvas canvas(64, 48);
    Graphics& g = *canvas.graphics;
    for (int state = 0; state < 3; ++state)
    {
        const float y = 16.0f * static_cast<float>(state);
        for (int variant = 0; variant < 4; ++variant)
        {
            const float x = 16.0f * static_cast<float>(variant);
            const bool disabled = variant == 3;
            Argb border = kTealBorder;
            Argb top = kTealTop;
            Argb bottom = kTealBottom;
            if (disabled)
            {
                border = kDisabledBorder;
                top = kDisabledTop;
                bottom = kDisabledBottom;
            }
            else if (state == 0)
            {
                border = variant == 1 ? kLightHoverBorder : kLightBorder;
                top = variant == 2 ? kLightPressedTop : (variant == 1 ? kLightHoverTop : kLightTop);
                bottom =
                    variant == 2 ? kLightPressedBottom : (variant == 1 ? kLightHoverBottom : kLightBottom);
            }
            else if (variant == 1)
            {
                top = kTealHoverTop;
                bottom = kTealHoverBottom;
            }
            else if (variant == 2)
            {
                top = kTealPressedTop;
                bottom = kTealPressedBottom;
            }
            FillRoundedRect(g, x + 1.5f, y + 1.5f, 13, 13, 3, border);
            FillRoundedRectVertical(g, x + 2.5f, y + 2.5f, 11, 11, 2, top, bottom);
            const Argb mark = disabled ? 0xFF9AA7B1 : 0xFFFFFFFF;
            if (state == 1)
                FillRoundedRect(g, x + 4.5f, y + 7, 7, 2, 1, mark);
            if (state == 2)
            {
                const PointF tick[] = {{x + 4, y + 7.6f},  {x + 7.2f, y + 10.8f}, {x + 12.6f, y + 4.8f},
                                       {x + 13.8f, y + 6}, {x + 7.2f, y + 13.2f}, {x + 2.8f, y + 8.8f}};
                GraphicsPath path;
                Check(path.AddPolygon(tick, 6), "adding the tick");
                FillSolid(g, path, mark);
            }
        }
    }
    return canvas.Png();
}

// --- The arranging panels' demos: radio buttons and splitter bars ----------------------------

// Radio buttons, 16 x 16 each, side by side: off, off hover, off focused, off disabled, then the
// same when on. A round field like the check box's, with the updater's teal dot when on and the
// buttons' amber ring when focused.
std::vector<std::uint8_t> DemoRadio()
{
    DemoCanvas canvas(128, 16);
    Graphics& g = *canvas.graphics;
    for (int i = 0; i < 8; ++i)
    {
        const float x = 16.0f * static_cast<float>(i);
        const bool on = i >= 4;
        const int state = i % 4;
        const bool disabled = state == 3;
        if (state == 2)
            FillRoundedRing(g, x + 0.25f, 0.25f, 15.5f, 15.5f, 7.75f, 1.5f, WithAlpha(kAccent, 0.95));
        const Argb border =
            disabled ? kDisabledBorder : (on ? kTealBorder : (state == 1 ? kLightHoverBorder : kLightBorder));
        FillRoundedRect(g, x + 2, 2, 12, 12, 6, border);
        if (disabled)
            FillRoundedRect(g, x + 3, 3, 10, 10, 5, kDisabledTop);
        else
            FillRoundedRectVertical(g, x + 3, 3, 10, 10, 5, 0xFFF1F5F7, kCard);
        if (on)
            FillRoundedRectVertical(
                g, x + 5, 5, 6, 6, 3, disabled ? kDisabledBorder : (state == 1 ? kTealHoverTop : kTealTop),
                disabled ? kDisabledBorder : (state == 1 ? kTealHoverBottom : kTealBottom));
    }
    return canvas.Png();
}

// Splitter bars, 8 pixels thick, in five states side by side 24 apart: normal, hover, dragged,
// focused and disabled. Each state has the grip of a vertical bar (x, 0, 8, 24), the grip of a
// horizontal bar (x, 24, 24, 8), both dots on clear, and the bar's background (x + 8, 0, 8, 8),
// which stretches under the grip. At
// rest the bar is the page between two cards with a dotted grip; under the pointer it tints
// teal, and dragged it is the updater's teal with white dots.
std::vector<std::uint8_t> DemoSplitter()
{
    DemoCanvas canvas(120, 32);
    Graphics& g = *canvas.graphics;
    struct State
    {
        Argb background;
        Argb dots;
    };
    // A bar at rest is all but clear: clear pixels would let the pointer through to the page.
    const Argb rest = WithAlpha(kInk, 0.03);
    const State states[] = {{rest, 0xFF9AA7B1},
                            {WithAlpha(kTealTop, 0.18), kTealBottom},
                            {kTealBottom, 0xFFFFFFFF},
                            {rest, kAccent},
                            {rest, kDisabledBorder}};
    for (int i = 0; i < 5; ++i)
    {
        const float x = 24.0f * static_cast<float>(i);
        const State& state = states[i];
        FillRoundedRect(g, x + 8, 0, 8, 8, 0, state.background);
        for (int d = 0; d < 3; ++d)
        {
            const float along = 6.5f + 4.5f * static_cast<float>(d);
            FillRoundedRect(g, x + 2.5f, along, 3, 3, 1.5f, state.dots);
            FillRoundedRect(g, x + along, 26.5f, 3, 3, 1.5f, state.dots);
        }
    }
    return canvas.Png();
}

// A straight stroke with round ends from (x1, y1) to (x2, y2), of the radius: the slanted groove.
void FillCapsule(Graphics& g, float x1, float y1, float x2, float y2, float radius, Argb colour)
{
    const double angle = std::atan2(y2 - y1, x2 - x1);
    std::vector<PointF> points;
    constexpr int kSteps = 16;
    for (int end = 0; end < 2; ++end)
    {
        const float cx = end == 0 ? x2 : x1;
        const float cy = end == 0 ? y2 : y1;
        const double from = angle - std::numbers::pi / 2 + end * std::numbers::pi;
        for (int i = 0; i <= kSteps; ++i)
        {
            const double a = from + std::numbers::pi * i / kSteps;
            points.push_back({cx + radius * static_cast<float>(std::cos(a)),
                              cy + radius * static_cast<float>(std::sin(a))});
        }
    }
    GraphicsPath path;
    Check(path.AddPolygon(points.data(), static_cast<std::int32_t>(points.size())), "adding a stroke");
    FillSolid(g, path, colour);
}

// A band between two radii around (cx, cy) from one angle to another, in degrees clockwise from
// straight up: the knob's scale and its value.
void FillArc(Graphics& g, float cx, float cy, float inner, float outer, double from, double to, Argb colour)
{
    if (to - from < 0.5)
        return;
    std::vector<PointF> points;
    const int steps = std::max(2, static_cast<int>((to - from) / 4));
    const auto at = [&](float radius, double degrees)
    {
        const double a = degrees * std::numbers::pi / 180.0;
        return PointF{cx + radius * static_cast<float>(std::sin(a)),
                      cy - radius * static_cast<float>(std::cos(a))};
    };
    for (int i = 0; i <= steps; ++i)
        points.push_back(at(outer, from + (to - from) * i / steps));
    for (int i = steps; i >= 0; --i)
        points.push_back(at(inner, from + (to - from) * i / steps));
    GraphicsPath path;
    Check(path.AddPolygon(points.data(), static_cast<std::int32_t>(points.size())), "adding an arc");
    FillSolid(g, path, colour);
}

// A horizontal fade over a rounded band: the centred slider's range on each side of its thumb.
void FillHorizontal(Graphics& g, float x, float y, float w, float h, float r, Argb left, Argb right)
{
    GraphicsPath path;
    AddRoundedRect(path, x, y, w, h, r);
    std::unique_ptr<LinearGradientBrush> brush;
    Check(LinearGradientBrush::Create({x, 0}, {x + w, 0}, left, right, brush), "making a gradient");
    brush->SetWrapMode(WrapMode::TileFlipXY);
    Check(g.FillPath(*brush, path), "filling");
}

// The sliders, 140 x 140:
//   (0, 0, 48, 8)    the flat groove: ends of 8 and a middle that stretches
//   (48, 0, 8, 48)   the upright groove, ends of 8
//   (56, 0, 40, 8)   the centred slider's range below its thumb, fading in toward the thumb;
//   (56, 8, 40, 8)   the range above it, fading out
//   (20 i, 56, 20, 20)  the thumb in the button's order: normal, hover, pressed, focused, focused
//                    hover, focused pressed, disabled
//   (0, 80, 120, 60) the slanted groove, from (10, 50) to (110, 10) of its rectangle
void DemoGroove(Graphics& g, float x, float y, float w, float h)
{
    const float r = std::min(w, h) / 2;
    FillRoundedRect(g, x, y, w, h, r, kTrackBorder);
    FillRoundedRectVertical(g, x + 1, y + 1, w - 2, h - 2, r - 1, kTrackShade, kTrack);
}

std::vector<std::uint8_t> DemoSlider()
{
    DemoCanvas canvas(140, 140);
    Graphics& g = *canvas.graphics;
    DemoGroove(g, 0, 1, 48, 6);
    DemoGroove(g, 49, 0, 6, 48);
    FillHorizontal(g, 56, 1, 40, 6, 3, WithAlpha(kFillBottom, 0.0), WithAlpha(kFillBottom, 0.85));
    FillHorizontal(g, 56, 9, 40, 6, 3, WithAlpha(kFillBottom, 0.85), WithAlpha(kFillBottom, 0.0));
    struct Thumb
    {
        Argb top;
        Argb bottom;
        Argb border;
        bool focused;
        bool enabled;
        bool pressed;
    };
    const Thumb thumbs[] = {{kTealTop, kTealBottom, kTealBorder, false, true, false},
                            {kTealHoverTop, kTealHoverBottom, kTealBorder, false, true, false},
                            {kTealPressedTop, kTealPressedBottom, kTealBorder, false, true, true},
                            {kTealTop, kTealBottom, kTealBorder, true, true, false},
                            {kTealHoverTop, kTealHoverBottom, kTealBorder, true, true, false},
                            {kTealPressedTop, kTealPressedBottom, kTealBorder, true, true, true},
                            {kDisabledTop, kDisabledBottom, kDisabledBorder, false, false, false}};
    for (int i = 0; i < 7; ++i)
    {
        const Thumb& t = thumbs[i];
        const float x = 20.0f * static_cast<float>(i);
        constexpr float y = 56;
        if (t.focused)
            FillRoundedRect(g, x, y, 20, 20, 10, WithAlpha(kAccent, 0.95));
        if (t.enabled)
            Shadow(g, x + 3, y + (t.pressed ? 3.5f : 4), 14, 14, 7, 2, 0xFF0A2F3C, t.pressed ? 0.14 : 0.24);
        FillRoundedRect(g, x + 3, y + 3, 14, 14, 7, t.border);
        FillRoundedRectVertical(g, x + 4, y + 4, 12, 12, 6, t.top, t.bottom);
        FillRoundedRect(g, x + 8, y + 8, 4, 4, 2, WithAlpha(0xFFFFFFFF, t.enabled ? 0.9 : 0.7));
    }
    FillCapsule(g, 10, 50 + 80, 110, 10 + 80, 3, kTrackBorder);
    FillCapsule(g, 10, 50 + 80, 110, 10 + 80, 2, kTrack);
    return canvas.Png();
}

// The knob, 48 x 48 a frame: 64 frames in rows of eight, the value growing from 0 to 1 along a
// scale of 270 degrees clockwise from 225 (lower left) over the top to 135 (lower right); then,
// in the row below, the focus overlay (the amber ring) at (0, 384) and the disabled overlay (a
// wash of the page) at (48, 384).
std::vector<std::uint8_t> DemoKnob()
{
    DemoCanvas canvas(384, 432);
    Graphics& g = *canvas.graphics;
    constexpr float kCentre = 24;
    for (int frame = 0; frame < 64; ++frame)
    {
        const float x = 48.0f * static_cast<float>(frame % 8);
        const float y = 48.0f * static_cast<float>(frame / 8);
        const double value = frame / 63.0;
        const double angle = 225.0 + 270.0 * value;
        FillArc(g, x + kCentre, y + kCentre, 18, 21, 225, 495, kTrack);
        FillArc(g, x + kCentre, y + kCentre, 18, 21, 225, angle, kFillBottom);
        Shadow(g, x + 10, y + 11, 28, 28, 14, 3, 0xFF0A2F3C, 0.22);
        FillRoundedRect(g, x + 10, y + 10, 28, 28, 14, kLightBorder);
        FillRoundedRectVertical(g, x + 11, y + 11, 26, 26, 13, kLightTop, kLightBottom);
        FillArc(g, x + kCentre, y + kCentre, 3, 11, angle - 12, angle + 12, kTealBottom);
    }
    FillRoundedRing(g, 1, 385, 46, 46, 23, 2, WithAlpha(kAccent, 0.95));
    FillRoundedRect(g, 48, 384, 48, 48, 24, WithAlpha(kPageTop, 0.6));
    return canvas.Png();
}

// --- The graph's, the level meters' and the droppers' demos ----------------------------------

// The graph, 406 x 140:
//   (0, 0, 392, 140)  the plot: a pale sheet with a grid of eight columns and four rows inside a
//                     margin of 14, its left and bottom lines the axes
//   (392, 0, 14, 14)  a point: a teal dot in a white ring
std::vector<std::uint8_t> DemoGraph()
{
    DemoCanvas canvas(406, 140);
    Graphics& g = *canvas.graphics;
    FillRoundedRect(g, 0, 0, 392, 140, 6, kCardBorder);
    FillRoundedRectVertical(g, 1, 1, 390, 138, 5, 0xFFFBFCFD, 0xFFF3F6F8);
    constexpr float kLeft = 14;
    constexpr float kTop = 14;
    constexpr float kWidth = 364;
    constexpr float kHeight = 112;
    for (int i = 1; i <= 8; ++i)
        FillRoundedRect(g, kLeft + kWidth * static_cast<float>(i) / 8 - 0.5f, kTop, 1, kHeight, 0,
                        0xFFE3E9ED);
    for (int j = 0; j < 4; ++j)
        FillRoundedRect(g, kLeft, kTop + kHeight * static_cast<float>(j) / 4 - 0.5f, kWidth, 1, 0,
                        0xFFE3E9ED);
    FillRoundedRect(g, kLeft - 0.5f, kTop, 1, kHeight + 0.5f, 0, 0xFFB9C6D0);
    FillRoundedRect(g, kLeft - 0.5f, kTop + kHeight - 0.5f, kWidth + 0.5f, 1, 0, 0xFFB9C6D0);

    Shadow(g, 393, 1.5f, 12, 12, 6, 1.5f, 0xFF0A2F3C, 0.3);
    FillRoundedRect(g, 393, 1, 12, 12, 6, kTealBorder);
    FillRoundedRect(g, 394, 2, 10, 10, 5, 0xFFFFFFFF);
    FillRoundedRectVertical(g, 395.5f, 3.5f, 7, 7, 3.5f, kTealTop, kTealBottom);
    return canvas.Png();
}

// The level meters' colours: segments of the updater's fill, then amber, then red near the top.
constexpr Argb kMeterDark = 0xFF1E2830;
constexpr Argb kMeterUnlit = 0xFF2E3C46;
constexpr Argb kMeterRed = 0xFFE5533D;

Argb MeterSegment(double along)
{
    if (along >= 0.9)
        return kMeterRed;
    if (along >= 0.7)
        return kAccent;
    return kFillBottom;
}

// A bar of segments 5 long with gaps of 2, along x (length by across) or, upright, along y from
// the bottom; lit or unlit.
void MeterBar(Graphics& g, float x, float y, float length, float across, bool upright, bool lit)
{
    if (upright)
        FillRoundedRect(g, x, y, across, length, 2, kMeterDark);
    else
        FillRoundedRect(g, x, y, length, across, 2, kMeterDark);
    constexpr float kSegment = 5;
    constexpr float kGap = 2;
    const int count = static_cast<int>((length - kGap) / (kSegment + kGap));
    for (int i = 0; i < count; ++i)
    {
        const float from = kGap + (kSegment + kGap) * static_cast<float>(i);
        const Argb colour = lit ? MeterSegment(static_cast<double>(i) / count) : kMeterUnlit;
        if (upright)
            FillRoundedRect(g, x + 2, y + length - from - kSegment, across - 4, kSegment, 1, colour);
        else
            FillRoundedRect(g, x + from, y + 2, kSegment, across - 4, 1, colour);
    }
}

// A round light 16 across: a dark lens when off, red and glowing when on.
void ClipLight(Graphics& g, float x, float y, bool on)
{
    FillRoundedRect(g, x + 1, y + 1, 14, 14, 7, kMeterDark);
    if (on)
    {
        FillRoundedRect(g, x + 2.5f, y + 2.5f, 11, 11, 5.5f, 0xFFB8321F);
        FillRoundedRectVertical(g, x + 3.5f, y + 3.5f, 9, 9, 4.5f, 0xFFFF8A6B, kMeterRed);
        FillRoundedRect(g, x + 5, y + 4.5f, 4, 2.5f, 1.25f, WithAlpha(0xFFFFFFFF, 0.7));
    }
    else
    {
        FillRoundedRectVertical(g, x + 2.5f, y + 2.5f, 11, 11, 5.5f, 0xFF4A3A3A, 0xFF2E2424);
        FillRoundedRect(g, x + 5, y + 4.5f, 4, 2.5f, 1.25f, WithAlpha(0xFFFFFFFF, 0.18));
    }
}

// The level meters, 332 x 132:
//   (0, 0, 280, 12)    the flat meter's unlit bar, (0, 12, 280, 12) its lit bar
//   (280, 0, 3, 12)    the flat meter's peak mark
//   (284, 0, 16, 16), (300, 0, 16, 16)  the clip light off and on
//   (0, 32, 12, 100)   the upright meter's lit bar, (12, 32, 12, 100) its unlit bar
//   (24, 32, 12, 3)    the upright meter's peak mark
std::vector<std::uint8_t> DemoMeter()
{
    DemoCanvas canvas(332, 132);
    Graphics& g = *canvas.graphics;
    MeterBar(g, 0, 0, 280, 12, false, false);
    MeterBar(g, 0, 12, 280, 12, false, true);
    FillRoundedRect(g, 280, 0, 3, 12, 1, 0xFFFFFFFF);
    ClipLight(g, 284, 0, false);
    ClipLight(g, 300, 0, true);
    MeterBar(g, 0, 32, 100, 12, true, true);
    MeterBar(g, 12, 32, 100, 12, true, false);
    FillRoundedRect(g, 24, 32, 12, 3, 1, 0xFFFFFFFF);
    return canvas.Png();
}

// The droppers, 344 x 96:
//   (0, 0, 168, 40)    the file dropper: a raised white chip with a teal document at its left
//   (0, 40, 168, 40)   the dropper: a raised teal chip with a grip of dots at its left
//   (168, 0, 176, 96)  the tray they are dragged to: a dashed outline round a faint teal wash
std::vector<std::uint8_t> DemoDropper()
{
    DemoCanvas canvas(344, 96);
    Graphics& g = *canvas.graphics;
    const auto chip = [&](float y, Argb top, Argb bottom, Argb border)
    {
        Shadow(g, 3, y + 4, 162, 33, 7, 2.5f, 0xFF0A2F3C, 0.22);
        FillRoundedRect(g, 2, y + 2, 164, 34, 8, border);
        FillRoundedRectVertical(g, 3, y + 3, 162, 32, 7, top, bottom);
    };
    chip(0, kLightTop, kLightBottom, kLightBorder);
    // The document: a teal sheet with a folded corner and three white lines of text.
    const PointF sheet[] = {{14, 9}, {25, 9}, {31, 15}, {31, 31}, {14, 31}};
    GraphicsPath page;
    Check(page.AddPolygon(sheet, 5), "adding the document");
    FillSolid(g, page, kTealBottom);
    const PointF fold[] = {{25, 9}, {31, 15}, {25, 15}};
    GraphicsPath corner;
    Check(corner.AddPolygon(fold, 3), "adding the document");
    FillSolid(g, corner, 0xFF9CCADA);
    for (int line = 0; line < 3; ++line)
        FillRoundedRect(g, 17.5f, 19 + 3.5f * static_cast<float>(line), line == 2 ? 6 : 10, 1.5f, 0.75f,
                        WithAlpha(0xFFFFFFFF, 0.9));

    chip(40, kTealTop, kTealBottom, kTealBorder);
    GraphicsPath highlight;
    AddRoundedRect(highlight, 3, 43, 162, 32, 7);
    AddRoundedRect(highlight, 3, 44, 162, 31, 7);
    FillSolid(g, highlight, WithAlpha(0xFFFFFFFF, 0.25));
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 2; ++column)
            FillRoundedRect(g, 14 + 5 * static_cast<float>(column), 53.5f + 5 * static_cast<float>(row), 2.5f,
                            2.5f, 1.25f, WithAlpha(0xFFFFFFFF, 0.85));
    }

    // The tray: a wash and a dashed rounded outline, dashes of 6 with gaps of 4 along each side.
    FillRoundedRect(g, 170, 2, 172, 92, 10, WithAlpha(kTealTop, 0.07));
    const auto dashes = [&](float x, float y, float length, bool across)
    {
        for (float at = 0; at + 6 <= length; at += 10)
        {
            if (across)
                FillRoundedRect(g, x + at, y, 6, 1.5f, 0.75f, WithAlpha(kTealTop, 0.6));
            else
                FillRoundedRect(g, x, y + at, 1.5f, 6, 0.75f, WithAlpha(kTealTop, 0.6));
        }
    };
    dashes(182, 2, 148, true);
    dashes(182, 92.5f, 148, true);
    dashes(170, 14, 68, false);
    dashes(340.5f, 14, 68, false);
    for (const auto& [cx, cy, from] : {std::tuple{180.0f, 12.0f, 270.0},
                                       {332.0f, 12.0f, 0.0},
                                       {332.0f, 84.0f, 90.0},
                                       {180.0f, 84.0f, 180.0}})
    {
        // The corners: quarter rings of radius 10 round (cx, cy), drawn in compass degrees.
        FillArc(g, cx, cy, 8.5f, 10, from, from + 90, WithAlpha(kTealTop, 0.6));
    }
    return canvas.Png();
}

// --- The table and tree demos: column headers, table cells and tree expanders ------------------

// The table, 40 x 336:
//   (0, 24 i, 16, 24)  a column header's face, stretched along: normal, hover, pressed; light
//                      from above with a hairline under it
//   (16, 24 i, 4, 24)  the same face with the separator at a header's right end
//   (24, 24 i, 16, 24) the cells' backgrounds in the row's look order, stretched: unselected,
//                      hover, pressed, the same on marked rows (a pale amber), disabled; then the
//                      same when selected (teal, marked rows a shade darker)
std::vector<std::uint8_t> DemoTable()
{
    DemoCanvas canvas(40, 336);
    Graphics& g = *canvas.graphics;
    const Argb faces[][2] = {
        {kLightTop, 0xFFE9EEF2}, {kLightHoverTop, kLightHoverBottom}, {0xFFDCE6EC, 0xFFE6EDF1}};
    for (int i = 0; i < 3; ++i)
    {
        const float y = 24.0f * static_cast<float>(i);
        FillRoundedRectVertical(g, 0, y, 20, 23, 0, faces[i][0], faces[i][1]);
        FillRoundedRect(g, 0, y + 23, 20, 1, 0, kFieldBorder);
        FillRoundedRect(g, 18, y + 5, 1, 14, 0.5f, kFieldBorder);
    }
    const Argb cells[] = {0xFFFFFFFF, 0xFFEDF6F9, 0xFFD9ECF3,  0xFFFDF4E1,       0xFFFAEBCB,
                          0xFFF5E0B5, 0xFFFFFFFF, kTealBottom, kTealHoverBottom, kTealPressedTop,
                          0xFF15698A, 0xFF1A7797, 0xFF0E5A73,  kDisabledBottom};
    for (int i = 0; i < 14; ++i)
        FillRoundedRect(g, 24, 24.0f * static_cast<float>(i), 16, 24, 0, cells[i]);
    return canvas.Png();
}

// The tree's expanders, 16 x 16 each, side by side: collapsed (a chevron to the right), its hover
// and pressed, expanded (a chevron down), its hover and pressed, and a leaf's dot. A small white
// button round the chevron keeps it clear on a selected (teal) row as on a white one.
std::vector<std::uint8_t> DemoTree()
{
    DemoCanvas canvas(112, 16);
    Graphics& g = *canvas.graphics;
    const Argb borders[] = {kLightBorder, kLightHoverBorder, kLightHoverBorder};
    const Argb fills[][2] = {{kLightTop, kLightBottom},
                             {kLightHoverTop, kLightHoverBottom},
                             {kLightPressedTop, kLightPressedBottom}};
    for (int i = 0; i < 6; ++i)
    {
        const float x = 16.0f * static_cast<float>(i);
        const int state = i % 3;
        FillRoundedRect(g, x + 1.5f, 1.5f, 13, 13, 3, borders[state]);
        FillRoundedRectVertical(g, x + 2.5f, 2.5f, 11, 11, 2, fills[state][0], fills[state][1]);
        const Argb ink = state == 0 ? WithAlpha(kInk, 0.8) : kTealBottom;
        GraphicsPath chevron;
        if (i < 3)
        {
            const PointF right[] = {{x + 6.4f, 4.6f},  {x + 10, 8},   {x + 6.4f, 11.4f},
                                    {x + 5.2f, 10.2f}, {x + 7.5f, 8}, {x + 5.2f, 5.8f}};
            Check(chevron.AddPolygon(right, 6), "adding a chevron");
        }
        else
        {
            const PointF down[] = {{x + 4.6f, 6.4f},  {x + 8, 10},   {x + 11.4f, 6.4f},
                                   {x + 10.2f, 5.2f}, {x + 8, 7.5f}, {x + 5.8f, 5.2f}};
            Check(chevron.AddPolygon(down, 6), "adding a chevron");
        }
        FillSolid(g, chevron, ink);
    }
    FillRoundedRect(g, 96 + 5.5f, 5.5f, 5, 5, 2.5f, kLightBorder);
    FillRoundedRect(g, 96 + 6.5f, 6.5f, 3, 3, 1.5f, kCard);
    return canvas.Png();
}

// --- The context menu's demo: a popup menu ----------------------------------------------------

// The popup menu, 120 x 24:
//   (0, 0, 24, 24)    the menu's card, in nine pieces with corners of 8: a white card with a
//                     hairline border, corners of 5 and a soft shadow below
//   (24, 0, 16, 24)   the chosen row's highlight, stretched: the updater's teal
//   (40, 0, 16, 16), (56, 0, 16, 16)  a submenu's chevron, ink and white (on the highlight)
//   (72, 0, 16, 16), (88, 0, 16, 16)  a checked entry's tick, teal and white (on the highlight)
//   (104, 0, 16, 24)  a separator row: a hairline across its middle, stretched along
std::vector<std::uint8_t> DemoMenu()
{
    DemoCanvas canvas(120, 24);
    Graphics& g = *canvas.graphics;
    Shadow(g, 3, 4, 18, 18, 5, 2.5f, 0xFF0A2F3C, 0.2);
    FillRoundedRect(g, 2, 2, 20, 20, 5, kFieldBorder);
    FillRoundedRect(g, 3, 3, 18, 18, 4, kCard);
    FillRoundedRect(g, 24, 0, 16, 24, 0, kTealBottom);
    for (const auto& [x, ink] : {std::pair{40.0f, WithAlpha(kInk, 0.75)}, std::pair{56.0f, 0xFFFFFFFFu}})
    {
        const PointF right[] = {{x + 6.4f, 4.6f},  {x + 10, 8},   {x + 6.4f, 11.4f},
                                {x + 5.2f, 10.2f}, {x + 7.5f, 8}, {x + 5.2f, 5.8f}};
        GraphicsPath chevron;
        Check(chevron.AddPolygon(right, 6), "adding a chevron");
        FillSolid(g, chevron, ink);
    }
    for (const auto& [x, ink] : {std::pair{72.0f, kTealBottom}, std::pair{88.0f, 0xFFFFFFFFu}})
    {
        const PointF tick[] = {{x + 3, 7.6f},  {x + 6.2f, 10.8f}, {x + 11.6f, 4.8f},
                               {x + 12.8f, 6}, {x + 6.2f, 13.2f}, {x + 1.8f, 8.8f}};
        GraphicsPath mark;
        Check(mark.AddPolygon(tick, 6), "adding the tick");
        FillSolid(g, mark, ink);
    }
    FillRoundedRect(g, 104, 11.5f, 16, 1, 0, kCardBorder);
    return canvas.Png();
}

// Adds a "HotSpot" text chunk holding "x y" right after the header chunk of a PNG image.
std::vector<std::uint8_t> WithHotSpot(std::vector<std::uint8_t> png, int x, int y)
{
    const std::string text = "HotSpot" + std::string(1, '\0') + std::to_string(x) + " " + std::to_string(y);
    std::vector<std::uint8_t> chunk;
    const auto put32 = [&](std::uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    put32(static_cast<std::uint32_t>(text.size()));
    const std::size_t typeAt = chunk.size();
    chunk.insert(chunk.end(), {'t', 'E', 'X', 't'});
    chunk.insert(chunk.end(), text.begin(), text.end());
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = typeAt; i < chunk.size(); ++i)
    {
        crc ^= chunk[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put32(crc ^ 0xFFFFFFFFu);
    // Signature (8) and the header chunk (4 + 4 + 13 + 4).
    constexpr std::ptrdiff_t kAfterHeader = 8 + 25;
    png.insert(png.begin() + kAfterHeader, chunk.begin(), chunk.end());
    return png;
}

// Writes the file whole under a temporary name and renames it into place.
void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    const std::filesystem::path temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
        {
            std::fprintf(stderr, "UpdaterArtwork: cannot write %s\n", temporary.string().c_str());
            std::exit(1);
        }
    }
    std::filesystem::rename(temporary, path);
}
} // namespace

int main(int argc, char** argv)
{
    const bool demo = argc == 3 && std::string(argv[1]) == "--demo";
    const bool editor = argc == 3 && std::string(argv[1]) == "--editor";
    if (!demo && !editor && (argc != 2 || argv[1][0] == '-'))
    {
        std::fprintf(stderr, "usage: UpdaterArtwork [--demo | --editor] <output folder>\n");
        return 2;
    }
    const std::filesystem::path out = argv[argc - 1];
    try
    {
        if (editor)
        {
            // The editor's tool windows are drawn in the demos' language: pages, cards, fields,
            // buttons, check and radio buttons, rows, tables, arrows, scroll bars and menus.
            const struct
            {
                const char* name;
                std::vector<std::uint8_t> (*draw)();
            } sheets[] = {{"SkinningPage", DemoPage},       {"SkinningPanel", DemoPanel},
                          {"SkinningField", DemoField},     {"SkinningButton", DemoButton},
                          {"SkinningListRow", DemoListRow}, {"SkinningCheck", DemoCheck},
                          {"SkinningArrows", DemoArrows},   {"SkinningScrollBar", DemoScrollBar},
                          {"SkinningRadio", DemoRadio},     {"SkinningTable", DemoTable},
                          {"SkinningTextBox", DemoTextBox}, {"SkinningMenu", DemoMenu}};
            for (const auto& sheet : sheets)
                Write(out / "Images" / (std::string(sheet.name) + ".png"), sheet.draw());
            return 0;
        }
        if (demo)
        {
            const std::filesystem::path images = out / "Images";
            Write(images / "DemoPage.png", DemoPage());
            Write(images / "DemoPanel.png", DemoPanel());
            Write(images / "DemoField.png", DemoField());
            Write(images / "DemoButton.png", DemoButton());
            Write(images / "DemoListRow.png", DemoListRow());
            Write(images / "DemoCheck.png", DemoCheck());
            Write(images / "DemoIcons.png", DemoIcons());
            Write(images / "DemoArrows.png", DemoArrows());
            Write(images / "DemoFocusRing.png", DemoFocusRing());
            Write(images / "DemoScrollBar.png", DemoScrollBar());
            Write(images / "DemoToolTip.png", DemoToolTip());
            Write(images / "DemoRadio.png", DemoRadio());
            Write(images / "DemoSplitter.png", DemoSplitter());
            Write(images / "DemoSlider.png", DemoSlider());
            Write(images / "DemoKnob.png", DemoKnob());
            Write(images / "DemoGraph.png", DemoGraph());
            Write(images / "DemoMeter.png", DemoMeter());
            Write(images / "DemoDropper.png", DemoDropper());
            Write(images / "DemoTable.png", DemoTable());
            Write(images / "DemoTree.png", DemoTree());
            Write(images / "DemoTextBox.png", DemoTextBox());
            Write(images / "DemoStates.png", DemoStates());
            Write(images / "DemoMenu.png", DemoMenu());
            return 0;
        }
        const struct
        {
            const char* name;
            std::vector<std::uint8_t> (*draw)(std::int32_t scale);
        } sheets[] = {{"UpdaterBackground", Background},
                      {"UpdaterButton", Buttons},
                      {"UpdaterProgressBar", ProgressBar},
                      {"UpdaterMenuBar", MenuBar},
                      {"UpdaterToolTip", ToolTip}};
        for (const auto& sheet : sheets)
        {
            Write(out / "GDIPLUS" / (std::string(sheet.name) + ".png"), sheet.draw(1));
            Write(out / "GDIPLUS" / (std::string(sheet.name) + "@2x.png"), sheet.draw(2));
        }
        Write(out / "ICON" / "128.png", Icon());
        Write(out / "CURSOR" / "102.png", WithHotSpot(DropCursor(false), 1, 1));
        Write(out / "CURSOR" / "103.png", WithHotSpot(DropCursor(true), 1, 1));
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "UpdaterArtwork: %s\n", error.what());
        return 1;
    }
    return 0;
}

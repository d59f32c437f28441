#pragma once
// WindowTarget: where a window's picture goes. A renderer draws a window's content into a
// bitmap of its own and hands the window the rectangles that changed, one at a time; the window
// host owns the target and gives it out as the window's device context (the handle a render
// context keeps is the target's address), so renderers present without knowing the window
// system.
//
// The window shows opaque pixels: a presented pixel is composited over opaque white, as a
// bitmap converted for a window with the background 0x00FFFFFF is, so a transparent pixel shows
// white and a half-transparent one a lighter colour.
//
// MemoryWindowTarget keeps the window's picture in memory, with a log of the rectangles it was
// given, for tests and for renderers that never reach a screen.
#include "Platform/Graphics/Bitmap.h"
#include "Platform/NVResult.h"

#include <cstdint>
#include <vector>

namespace NV::Platform
{
class WindowTarget
{
public:
    virtual ~WindowTarget();

    // Shows rect of image at the same place in the window. The part of rect outside the image
    // is dropped; nothing is left means nothing is shown (S_OK). E_FAIL while the image is
    // locked for writing.
    NVRESULT Present(const Bitmap& image, const PixelRect& rect);

protected:
    WindowTarget() = default;
    // Takes one rectangle (not empty, inside the image it came from) of opaque 0xFFRRGGBB
    // words: row y starts at pixels + y x stride. The part outside the window is the
    // implementation's to drop.
    virtual NVRESULT Show(const PixelRect& rect, const std::uint32_t* pixels, std::int32_t stride) = 0;
    // The window's own memory for rect (not empty, inside the image), when the window keeps its
    // picture as opaque 0xFFRRGGBB words and rect lies inside it: Present then writes the words
    // there itself (row y at the result + y x stride) and calls EndShow to show them, with no
    // copy of the rectangle in between. Null (the default) when it cannot: Present hands Show a
    // copy instead.
    virtual std::uint32_t* BeginShow(const PixelRect& rect, std::int32_t& stride);
    // Shows rect, written where BeginShow said; called once for each BeginShow that gave memory.
    virtual NVRESULT EndShow(const PixelRect& rect);
};

class MemoryWindowTarget : public WindowTarget
{
public:
    // A window of that size (sides below 1 count as 1), every pixel opaque black until shown.
    MemoryWindowTarget(std::int32_t width, std::int32_t height);

    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    // The window's pixel; 0 outside the window.
    NVDWORD GetPixel(std::int32_t x, std::int32_t y) const;
    // Every rectangle shown, in order, as it was handed over.
    const std::vector<PixelRect>& GetLog() const { return mLog; }
    void ClearLog() { mLog.clear(); }

protected:
    NVRESULT Show(const PixelRect& rect, const std::uint32_t* pixels, std::int32_t stride) override;
    std::uint32_t* BeginShow(const PixelRect& rect, std::int32_t& stride) override;
    NVRESULT EndShow(const PixelRect& rect) override;

private:
    std::int32_t mWidth;
    std::int32_t mHeight;
    std::vector<std::uint32_t> mPixels;
    std::vector<PixelRect> mLog;
};
} // namespace NV::Platform

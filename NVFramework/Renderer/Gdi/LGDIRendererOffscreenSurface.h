#pragma once
// LGDIRendererOffscreenSurface: a bitmap of the drawing layer with a graphics drawing into it,
// one of the two surfaces of a GDI+ render context. A surface is at least 1 x 1 and starts
// transparent. A size the layer cannot make leaves the surface without a bitmap: drawing into
// it then does nothing.
#include "ObjectBase/LRefCountedObject.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Graphics.h"
#include "Renderer/NativeHandles.h"
#include "Utilities/Graphics/Geometry.h"

#include <cstdint>
#include <memory>

namespace NV
{
class LGDIRendererOffscreenSurface : public virtual LRefCountedObject
{
public:
    LGDIRendererOffscreenSurface(const SizeT<std::int32_t>& size, WindowHandle window);
    ~LGDIRendererOffscreenSurface() override;

    // Drops the pixels and makes a transparent bitmap of the size (sides below 1 count as 1),
    // with a new graphics. A bitmap of that size already there is cleared and kept instead of
    // made anew: a full repaint then costs no new memory, and its clearing is skipped where the
    // repaint covers every pixel with opaque ones.
    void Recreate(const SizeT<std::int32_t>& size);
    // The bitmap's size; 0 x 0 without one.
    SizeT<std::int32_t> GetSize() const;

    Platform::Graphics* GetGraphics() const { return mGraphics.get(); }
    Platform::Bitmap* GetBitmap() const { return mBitmap.get(); }
    WindowHandle GetWindow() const { return mWindow; }

private:
    WindowHandle mWindow;
    // The graphics goes before the bitmap it draws into.
    std::unique_ptr<Platform::Bitmap> mBitmap;
    std::unique_ptr<Platform::Graphics> mGraphics;
};
} // namespace NV

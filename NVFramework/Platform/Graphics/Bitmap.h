#pragma once
// Bitmap: the drawing layer's 32-bit ARGB image, and BitmapLock, a rectangle of it opened for
// direct pixel access.
//
// The framework sees every pixel straight (not premultiplied), as the bytes blue, green, red,
// alpha in memory. A bitmap keeps its pixels in one of two ways:
//   owned    decoded from PNG or made of a size: the pixels live in a drawing surface of the
//            library below, which stores them premultiplied. Reading a pixel or locking a
//            rectangle converts to straight values, and unlocking a write lock converts back.
//            Cached bitmaps made of it (CachedBitmap.h) look at these pixels instead of copying
//            them; the bitmap takes a copy of its own before anything next changes them.
//   wrapped  over a caller's block of straight pixels with a stride of its own: the block is the
//            bitmap's only store. Locks point straight into it and the caller may write it at any
//            time; drawing into it or with it converts at each drawing operation (Graphics.h).
// The caller's block must outlive the bitmap.
//
// Locks: any number of read locks at once, or one lock that may write. A BitmapLock unlocks when
// it goes, and a bitmap that goes first leaves its locks detached (their pointers no longer
// valid), never dangling inside the layer.
#include "Platform/NVResult.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace NV::Platform
{
class BitmapLock;
class CachedBitmap;
class Graphics;
class TextureBrush;
class WindowTarget;

// The pixel format of every bitmap of the layer, under its documented number.
inline constexpr std::int32_t kPixelFormat32bppARGB = 0x26200A;

// Lock modes, under their documented numbers.
enum class LockMode : std::uint32_t
{
    Read = 1,
    Write = 2,
    ReadWrite = 3,
};

struct PixelRect
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// What a lock gives: the rectangle's size, the bytes from one row to the next, the format and
// the first byte of the first row. All zero when nothing is locked.
struct BitmapData
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
    std::int32_t pixelFormat = 0;
    std::uint8_t* scan0 = nullptr;
};

class Bitmap
{
public:
    // Images that the library refuses to draw (its own limit on either side).
    static constexpr std::int32_t kMaximumSide = 32767;

    // Decodes a PNG image of any colour type and depth into an owned bitmap. E_INVALIDARG for no
    // bytes; E_FAIL for bytes that are no complete, valid PNG image, or whose pixels cannot be
    // held (the library below does not tell the two apart). out is set only on success.
    static NVRESULT DecodePng(const void* data, std::size_t size, std::unique_ptr<Bitmap>& out);
    // Encodes the bitmap as an 8-bit RGBA PNG image (compressed, no time or text chunks), so the
    // same pixels always give the same bytes. E_FAIL while a lock may be writing the bitmap or
    // when the library below cannot encode it. out is replaced only on success.
    NVRESULT EncodePng(std::vector<std::uint8_t>& out) const;
    // An owned bitmap of that size, every pixel transparent black. E_INVALIDARG for a side that is
    // not positive or above kMaximumSide.
    static NVRESULT Create(std::int32_t width, std::int32_t height, std::unique_ptr<Bitmap>& out);
    // A bitmap over the caller's straight pixels: row y starts at pixels + y x stride. Any
    // positive size is accepted; drawing needs both sides within kMaximumSide. E_INVALIDARG for
    // no block, a side that is not positive, or a stride below 4 x width.
    static NVRESULT Wrap(std::int32_t width, std::int32_t height, std::int32_t stride, void* pixels,
                         std::unique_ptr<Bitmap>& out);

    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap();

    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;
    bool IsWrapped() const;

    // Makes every pixel transparent black, as in a new bitmap of the size, keeping the storage.
    // An owned bitmap does the work when its pixels are next used, and not at all when that use
    // is a drawing that covers every pixel with opaque ones (a window's background, say). E_FAIL
    // while a lock is held; E_OUTOFMEMORY when the pixels, seen by a cached bitmap, cannot be
    // copied for the bitmap's own use.
    NVRESULT Clear();
    // Takes the memory behind an owned bitmap's pixels from the system now, leaving them as they
    // are, so that the first drawing into the bitmap does not take it page by page. Nothing for a
    // wrapped bitmap, whose memory is its owner's.
    void MapPixelsNow();

    // The straight 0xAARRGGBB value of a pixel. E_INVALIDARG outside the bitmap, E_FAIL while a
    // lock may be writing it.
    NVRESULT GetPixel(std::int32_t x, std::int32_t y, NVDWORD& argb) const;

    // Whether every pixel of rect (inside the bitmap) is opaque; false for a rect that is empty,
    // reaches outside the bitmap, or while a lock may be writing it.
    bool IsOpaque(const PixelRect& rect) const;

    // Opens rect (inside the bitmap, not empty) in lock. E_INVALIDARG for a bad rectangle or
    // mode, or a lock object already in use; E_FAIL when the mode conflicts with locks held;
    // E_OUTOFMEMORY when no copy of the rectangle (or, for a lock that may write, of pixels a
    // cached bitmap sees) can be made.
    // A lock of an owned bitmap hands out a straight copy of the rectangle, which a lock that
    // may write converts back when it is unlocked; writes through a read lock are then lost. A
    // lock of a wrapped bitmap points into the caller's block, whatever the mode.
    NVRESULT LockBits(const PixelRect& rect, LockMode mode, BitmapLock& lock);

    // Internal state, shared with the graphics and locks of this layer.
    struct Impl;

private:
    friend class BitmapLock;
    friend class CachedBitmap;
    friend class Graphics;
    friend class TextureBrush;
    friend class WindowTarget;
    explicit Bitmap(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> mImpl;
};

class BitmapLock
{
public:
    BitmapLock() = default;
    // Locks are tracked by address, so they stay where they were made.
    BitmapLock(const BitmapLock&) = delete;
    BitmapLock& operator=(const BitmapLock&) = delete;
    ~BitmapLock();

    // Ends the lock; a lock that may write on an owned bitmap stores its pixels back first.
    // S_OK, or S_FALSE when nothing was locked (or the bitmap is gone).
    NVRESULT Unlock();

    bool IsLocked() const { return mBitmap != nullptr; }
    const BitmapData& GetData() const { return mData; }

private:
    friend class Bitmap;
    friend struct Bitmap::Impl;

    Bitmap* mBitmap = nullptr;
    PixelRect mRect;
    LockMode mMode = LockMode::Read;
    BitmapData mData;
    // The straight copy of an owned bitmap's rectangle.
    std::vector<std::uint8_t> mCopy;
};
} // namespace NV::Platform

#pragma once
// IPixelBuffer<T>: a block of 32-bit ARGB pixels as the bitmap code reads and writes them, each
// pixel the bytes blue, green, red, alpha (straight, not premultiplied). T is the integer type of
// sizes and coordinates. Implemented by LPixelBuffer (memory of its own) and LBitmapData (a
// locked rectangle of a bitmap, or an owned buffer).
#include <cstdint>

namespace NV
{
template <class T>
class IPixelBuffer
{
public:
    virtual ~IPixelBuffer() = default;

    virtual T GetWidth() const = 0;
    virtual T GetHeight() const = 0;
    // Bytes from one row to the next.
    virtual T GetStride() const = 0;
    // The first byte (blue) of pixel (x, y), or null where there is no such pixel.
    virtual const std::uint8_t* GetPixel(T x, T y) const = 0;
    virtual std::uint8_t* GetPixel(T x, T y) = 0;
};
} // namespace NV

#pragma once
// LBitmapData: pixel access to a bitmap, in one of two forms.
//   locked  made from a bitmap and a lock mode: the bitmap's rectangle is locked in its root
//           image as straight 32-bit ARGB for as long as this object lives. A lock of an image
//           decoded from a file is a copy that read-mode writes do not reach; a lock of a made or
//           writeable bitmap points into that bitmap's own pixel buffer.
//   owned   no bitmap: an LPixelBuffer of its own, to which every operation is handed.
// In the locked form only the pixels of the locked rectangle have addresses; a lock that failed
// (no image, a rectangle outside it, a lock that may write already held) has none and a size of 0.
#include "ObjectBase/RCPtr.h"
#include "Platform/Graphics/Bitmap.h"
#include "Utilities/Graphics/IPixelBuffer.h"
#include "Utilities/Graphics/LPixelBuffer.h"

#include <cstdint>

namespace NV
{
class LBitmap;

class LBitmapData : public IPixelBuffer<std::int32_t>, public virtual LRefCountedObject
{
public:
    using PixelBuffer = LPixelBuffer<std::int32_t>;

    // Lock modes, under their documented numbers.
    static constexpr std::uint32_t kLockRead = 1;
    static constexpr std::uint32_t kLockWrite = 2;

    // The locked form for a bitmap, the owned form over a buffer, or (neither given) an owned
    // form without pixels. Both a bitmap and a buffer raise "Domain Error".
    LBitmapData(const ConstRCPtr<LBitmap>& bitmap, std::uint32_t lockMode,
                const ConstRCPtr<PixelBuffer>& buffer = ConstRCPtr<PixelBuffer>());
    // The owned form over a new zeroed buffer of that size, rows aligned to 16 bytes.
    LBitmapData(std::int32_t width, std::int32_t height);
    // Unlocks the root image.
    ~LBitmapData() override;

    std::int32_t GetWidth() const override;
    std::int32_t GetHeight() const override;
    std::int32_t GetStride() const override;
    const std::uint8_t* GetPixel(std::int32_t x, std::int32_t y) const override;
    std::uint8_t* GetPixel(std::int32_t x, std::int32_t y) override;

    bool IsLocked() const { return mLock.IsLocked(); }
    const ConstRCPtr<LBitmap>& GetBitmap() const { return mBitmap; }
    const ConstRCPtr<PixelBuffer>& GetBuffer() const { return mBuffer; }

private:
    std::uint8_t* LockedAddress(std::int32_t x, std::int32_t y) const;

    ConstRCPtr<LBitmap> mBitmap;
    // The lock record (size, stride, format, first row), held until destruction.
    Platform::BitmapLock mLock;
    ConstRCPtr<PixelBuffer> mBuffer;
};
} // namespace NV

#include "Utilities/Graphics/LBitmapData.h"

#include "ObjectBase/Exception.h"
#include "Utilities/Graphics/LBitmap.h"

namespace NV
{
namespace
{
constexpr const char* kBitmapDataSource = "NVFramework/Utilities/Graphics/Bitmap";
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace BitmapDataLine
{
constexpr int kConstruct = 673;
} // namespace BitmapDataLine
} // namespace

LBitmapData::LBitmapData(const ConstRCPtr<LBitmap>& bitmap, std::uint32_t lockMode,
                         const ConstRCPtr<PixelBuffer>& buffer)
    : mBitmap(bitmap), mBuffer(buffer)
{
    if (bitmap && buffer)
        ThrowDomainError(ErrorText(kDomainError, "", "NV::LBitmapData::LBitmapData", kBitmapDataSource,
                                   BitmapDataLine::kConstruct)
                             .c_str());
    if (!bitmap)
        return;
    if (Platform::Bitmap* image = bitmap->GetRootImage())
        image->LockBits({bitmap->GetX(), bitmap->GetY(), bitmap->GetWidth(), bitmap->GetHeight()},
                        static_cast<Platform::LockMode>(lockMode), mLock);
}

LBitmapData::LBitmapData(std::int32_t width, std::int32_t height)
    : mBuffer(MakeRC<PixelBuffer>(width, height, 0, nullptr))
{
}

LBitmapData::~LBitmapData()
{
    mLock.Unlock();
}

std::int32_t LBitmapData::GetWidth() const
{
    if (mBitmap)
        return mLock.GetData().width;
    return mBuffer ? mBuffer->GetWidth() : 0;
}

std::int32_t LBitmapData::GetHeight() const
{
    if (mBitmap)
        return mLock.GetData().height;
    return mBuffer ? mBuffer->GetHeight() : 0;
}

std::int32_t LBitmapData::GetStride() const
{
    if (mBitmap)
        return mLock.GetData().stride;
    return mBuffer ? mBuffer->GetStride() : 0;
}

const std::uint8_t* LBitmapData::GetPixel(std::int32_t x, std::int32_t y) const
{
    if (mBitmap)
        return LockedAddress(x, y);
    return mBuffer ? mBuffer->GetPixel(x, y) : nullptr;
}

std::uint8_t* LBitmapData::GetPixel(std::int32_t x, std::int32_t y)
{
    if (mBitmap)
        return LockedAddress(x, y);
    // The buffer is this object's own; the shared pointer only keeps it read-only for others.
    return mBuffer ? const_cast<PixelBuffer*>(mBuffer.Get())->GetPixel(x, y) : nullptr;
}

std::uint8_t* LBitmapData::LockedAddress(std::int32_t x, std::int32_t y) const
{
    const Platform::BitmapData& data = mLock.GetData();
    if (x < 0 || y < 0 || x >= data.width || y >= data.height)
        return nullptr;
    return data.scan0 + static_cast<std::ptrdiff_t>(y) * data.stride + 4 * static_cast<std::ptrdiff_t>(x);
}
} // namespace NV

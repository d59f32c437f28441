// Locked rectangles: what they point at (a straight copy of an owned bitmap, the caller's block
// of a wrapped one), what comes back when they are unlocked, which rectangles and modes are
// refused, how locks exclude each other, and locks that outlive their bitmap.
#include "Platform/Graphics/Bitmap.h"

#include "PngBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using NV::Platform::Bitmap;
using NV::Platform::BitmapLock;
using NV::Platform::LockMode;
using NV::Platform::PixelRect;

// Builds the word for column x of row y from its four bytes with byte 0 lowest, so bytes in blue,
// green, red, alpha order read back as 0xAARRGGBB; rows are stepped by the lock's stride, not by
// its width.
std::uint32_t ReadAt(const BitmapLock& lock, std::int32_t x, std::int32_t y)
{
    const std::uint8_t* p = lock.GetData().scan0 + y * lock.GetData().stride + 4 * x;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Stores the word back in the same byte order, through a const lock, because the lock's data
// pointer is writable even when the lock object is not.
void WriteAt(const BitmapLock& lock, std::int32_t x, std::int32_t y, std::uint32_t argb)
{
    std::uint8_t* p = lock.GetData().scan0 + y * lock.GetData().stride + 4 * x;
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(argb >> (8 * i));
}

NVDWORD PixelOf(const Bitmap& bitmap, std::int32_t x, std::int32_t y)
{
    // A sentinel, so that a GetPixel failing without writing shows as this value rather than as a
    // plausible pixel.
    NVDWORD argb = 0xDEADBEEF;
    EXPECT_EQ(bitmap.GetPixel(x, y, argb), S_OK);
    return argb;
}

// A 4 x 3 owned bitmap whose pixel (x, y) is opaque with red x and green y, decoded from PNG.
std::unique_ptr<Bitmap> OwnedGrid()
{
    // Pixel (3, 1), for example, becomes 0xFF030100, the value the write-back test expects to
    // survive a read lock.
    std::vector<std::uint32_t> words;
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            words.push_back(0xFF000000 | x << 16 | y << 8);
    const auto png = PngBuilder::EncodeArgb(4, 3, words);
    std::unique_ptr<Bitmap> bitmap;
    EXPECT_EQ(Bitmap::DecodePng(png.data(), png.size(), bitmap), S_OK);
    return bitmap;
}

TEST(PlatformBitmapLock, OwnedLockHandsOutTheRectangleStraight)
{
    const auto bitmap = OwnedGrid();
    BitmapLock lock;
    // The rectangle is x, y, width, height; lock pixel (x, y) is bitmap pixel (x + 1, y + 1).
    ASSERT_EQ(bitmap->LockBits({1, 1, 2, 2}, LockMode::Read, lock), S_OK);
    const auto& data = lock.GetData();
    EXPECT_EQ(data.width, 2);
    EXPECT_EQ(data.height, 2);
    // 2 pixels × 4 bytes: an owned lock's copy is packed to the rectangle's width, not to the
    // bitmap's 16-byte rows.
    EXPECT_EQ(data.stride, 8);
    EXPECT_EQ(data.pixelFormat, 0x26200A);
    for (std::int32_t y = 0; y < 2; ++y)
        for (std::int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(ReadAt(lock, x, y), 0xFF000000u | static_cast<std::uint32_t>(x + 1) << 16 |
                                              static_cast<std::uint32_t>(y + 1) << 8);
}

TEST(PlatformBitmapLock, OnlyLocksThatMayWriteChangeAnOwnedBitmap)
{
    for (const LockMode mode : {LockMode::Read, LockMode::Write, LockMode::ReadWrite})
    {
        SCOPED_TRACE(static_cast<int>(mode));
        const auto bitmap = OwnedGrid();
        {
            BitmapLock lock;
            // The rectangle covers bitmap pixels (2, 1) and (3, 1), so lock pixel (1, 0) is bitmap
            // pixel (3, 1).
            ASSERT_EQ(bitmap->LockBits({2, 1, 2, 1}, mode, lock), S_OK);
            WriteAt(lock, 1, 0, 0x80FF0000);
        }
        // Under a read lock the write is discarded, leaving the decoded 0xFF030100 (red 3, green
        // 1).
        const NVDWORD expected = mode == LockMode::Read ? 0xFF030100 : 0x80FF0000;
        EXPECT_EQ(PixelOf(*bitmap, 3, 1), expected);
        // Even a Write lock hands out the current pixels, so the one left untouched comes back as
        // it was.
        EXPECT_EQ(PixelOf(*bitmap, 2, 1), 0xFF020100u) << "a written-back pixel that was not changed";
    }
}

// Reading every representable pixel and storing it back unchanged changes nothing, whatever its
// alpha: a lock may cover far more than the caller writes.
TEST(PlatformBitmapLock, StoringBackUnchangedPixelsKeepsThemExactly)
{
    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(Bitmap::Create(256, 256, bitmap), S_OK);
    {
        BitmapLock lock;
        ASSERT_EQ(bitmap->LockBits({0, 0, 256, 256}, LockMode::Write, lock), S_OK);
        // Row a holds alpha a and column c varies all three colours, covering every alpha with
        // every red value.
        for (std::uint32_t a = 0; a < 256; ++a)
            for (std::uint32_t c = 0; c < 256; ++c)
                WriteAt(lock, static_cast<std::int32_t>(c), static_cast<std::int32_t>(a),
                        a << 24 | c << 16 | (c * 7 & 0xFF) << 8 | (255 - c));
    }
    std::vector<NVDWORD> before;
    for (std::int32_t y = 0; y < 256; ++y)
        for (std::int32_t x = 0; x < 256; ++x)
            before.push_back(PixelOf(*bitmap, x, y));
    // Each round only locks and unlocks; the second round checks that storing back what was read
    // stays exact when repeated.
    for (int round = 0; round < 2; ++round)
    {
        BitmapLock lock;
        ASSERT_EQ(bitmap->LockBits({0, 0, 256, 256}, LockMode::ReadWrite, lock), S_OK);
    }
    for (std::int32_t y = 0; y < 256; ++y)
        for (std::int32_t x = 0; x < 256; ++x)
            ASSERT_EQ(PixelOf(*bitmap, x, y), before[static_cast<std::size_t>(y * 256 + x)]) << x << "," << y;
}

TEST(PlatformBitmapLock, WrappedLockPointsIntoTheCallersBlock)
{
    const std::int32_t stride = 20;
    // 4 pixels take 16 bytes, so each 20-byte row carries 4 bytes of padding.
    std::vector<std::uint8_t> block(stride * 3, 0);
    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(Bitmap::Wrap(4, 3, stride, block.data(), bitmap), S_OK);
    BitmapLock lock;
    // Even a read lock: the block is the bitmap's only store.
    ASSERT_EQ(bitmap->LockBits({1, 2, 3, 1}, LockMode::Read, lock), S_OK);
    // Two rows of 20 bytes plus one 4-byte pixel: 44 bytes into the block.
    EXPECT_EQ(lock.GetData().scan0, block.data() + 2 * stride + 4);
    EXPECT_EQ(lock.GetData().stride, stride);
    // Lock pixel (2, 0) is bitmap pixel (3, 2), and GetPixel sees the write at once, before any
    // unlock.
    WriteAt(lock, 2, 0, 0x01020304);
    EXPECT_EQ(PixelOf(*bitmap, 3, 2), 0x01020304u);
    EXPECT_EQ(lock.Unlock(), S_OK);
    // A second Unlock finds nothing held and reports S_FALSE rather than an error.
    EXPECT_EQ(lock.Unlock(), S_FALSE);
    EXPECT_EQ(lock.GetData().scan0, nullptr);
}

TEST(PlatformBitmapLock, RefusesRectanglesOutsideTheBitmapAndUnknownModes)
{
    const auto bitmap = OwnedGrid();
    // Empty sizes, negative origins, rectangles reaching past the 4 × 3 edge, and INT32_MAX sizes
    // whose end would overflow a 32-bit sum.
    const PixelRect refused[] = {
        {0, 0, 0, 1}, {0, 0, 1, 0}, {-1, 0, 2, 1}, {0, -1, 1, 2},        {0, 0, 5, 1},
        {4, 0, 1, 1}, {0, 3, 1, 1}, {3, 2, 2, 1},  {1, 0, INT32_MAX, 1}, {0, 1, 1, INT32_MAX},
    };
    for (const PixelRect& rect : refused)
    {
        BitmapLock lock;
        EXPECT_EQ(bitmap->LockBits(rect, LockMode::Read, lock), E_INVALIDARG)
            << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
        EXPECT_FALSE(lock.IsLocked());
    }
    for (const std::uint32_t mode : {0u, 4u, 7u})
    {
        BitmapLock lock;
        EXPECT_EQ(bitmap->LockBits({0, 0, 1, 1}, static_cast<LockMode>(mode), lock), E_INVALIDARG) << mode;
    }
    BitmapLock whole;
    EXPECT_EQ(bitmap->LockBits({0, 0, 4, 3}, LockMode::Read, whole), S_OK);
    // A lock object already holding a rectangle is refused even for a valid one.
    EXPECT_EQ(bitmap->LockBits({0, 0, 1, 1}, LockMode::Read, whole), E_INVALIDARG) << "lock object in use";
}

TEST(PlatformBitmapLock, ReadersShareAndAWriterIsAlone)
{
    const auto bitmap = OwnedGrid();
    const PixelRect all{0, 0, 4, 3};
    NVDWORD argb = 0;
    {
        BitmapLock first;
        BitmapLock second;
        BitmapLock writer;
        ASSERT_EQ(bitmap->LockBits(all, LockMode::Read, first), S_OK);
        EXPECT_EQ(bitmap->LockBits(all, LockMode::Read, second), S_OK);
        EXPECT_EQ(bitmap->GetPixel(0, 0, argb), S_OK);
        // Any reader keeps out a writer, and the refusal is E_FAIL, unlike the E_INVALIDARG given
        // for bad arguments.
        EXPECT_EQ(bitmap->LockBits(all, LockMode::ReadWrite, writer), E_FAIL);
        second.Unlock();
        // Releasing one reader is not enough while the first still holds its lock.
        EXPECT_EQ(bitmap->LockBits(all, LockMode::Write, writer), E_FAIL) << "one reader remains";
    }
    {
        BitmapLock writer;
        BitmapLock reader;
        ASSERT_EQ(bitmap->LockBits({0, 0, 1, 1}, LockMode::Write, writer), S_OK);
        // A write lock on one corner pixel keeps out a reader of the opposite corner: exclusion
        // covers the whole bitmap, not just overlapping rectangles.
        EXPECT_EQ(bitmap->LockBits({3, 2, 1, 1}, LockMode::Read, reader), E_FAIL);
        EXPECT_EQ(bitmap->GetPixel(3, 2, argb), E_FAIL) << "pixels may be changing";
    }
    // The writer's destructor at the end of the scope released the lock.
    EXPECT_EQ(bitmap->GetPixel(3, 2, argb), S_OK);
}

TEST(PlatformBitmapLock, OutlivingItsBitmapLeavesTheLockDetached)
{
    for (const bool wrapped : {false, true})
    {
        std::vector<std::uint8_t> block(16, 0);
        std::unique_ptr<Bitmap> bitmap;
        // Stride 8 is two 4-byte pixels with no padding, so 16 bytes hold both rows.
        ASSERT_EQ(wrapped ? Bitmap::Wrap(2, 2, 8, block.data(), bitmap) : Bitmap::Create(2, 2, bitmap), S_OK);
        BitmapLock lock;
        ASSERT_EQ(bitmap->LockBits({0, 0, 2, 2}, LockMode::ReadWrite, lock), S_OK);
        // Destroying the bitmap under a held lock leaves the lock with no data and nothing to
        // release, for owned and wrapped bitmaps alike.
        bitmap.reset();
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_EQ(lock.GetData().scan0, nullptr);
        EXPECT_EQ(lock.Unlock(), S_FALSE);
    }
}
} // namespace

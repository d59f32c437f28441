// The 8-bit pixel buffer of glyph bitmaps and atlases: one byte per pixel at x + y x stride,
// rows aligned to 16 bytes unless a stride is given, and growth that keeps what was written.
#include "Utilities/Graphics/LPixelBuffer.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = NV::LPixelBuffer<unsigned char>;

TEST(LPixelBufferByteTest, PixelsAreSingleBytesInsideTheBufferOnly)
{
    const NV::RCPtr<Bytes> buffer = NV::MakeRC<Bytes>(5, 3);
    EXPECT_EQ(16, buffer->GetStride());
    EXPECT_EQ(48u, buffer->GetSize());
    EXPECT_EQ(buffer->GetData() + 2 * 16 + 4, buffer->GetPixel(4, 2));
    // The last byte of the buffer is a pixel; one more is not.
    EXPECT_NE(nullptr, buffer->GetPixel(15, 2));
    EXPECT_EQ(nullptr, buffer->GetPixel(16, 2));
    EXPECT_EQ(nullptr, buffer->GetPixel(-1, 0));

    const unsigned char source[] = {1, 2, 3, 4, 5, 6};
    const NV::RCPtr<Bytes> copy = NV::MakeRC<Bytes>(2, 2, 3, source);
    EXPECT_EQ(3, copy->GetStride());
    EXPECT_EQ(5, *copy->GetPixel(1, 1));
}

TEST(LPixelBufferByteTest, ResizingKeepsTheRowsAndClearsNewOnes)
{
    const NV::RCPtr<Bytes> atlas = NV::MakeRC<Bytes>(512, 16, 512);
    *atlas->GetPixel(511, 15) = 9;
    atlas->Resize(64);
    EXPECT_EQ(64, atlas->GetHeight());
    EXPECT_EQ(9, *atlas->GetPixel(511, 15));
    EXPECT_EQ(0, *atlas->GetPixel(0, 63));
}
} // namespace

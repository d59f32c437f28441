// Pixel buffers: the default stride (rows aligned to 16 bytes), zeroed or copied contents,
// addresses only for pixels wholly inside the buffer, and sizes the 32-bit buffers cannot hold.
#include "Utilities/Graphics/LPixelBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <numeric>
#include <vector>

namespace
{
using Buffer = NV::LPixelBuffer<std::int32_t>;

TEST(LPixelBuffer, DefaultStrideAlignsRowsTo16Bytes)
{
    // width, stride
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 0},  {1, 16}, {3, 16}, {4, 16},
                                                           {5, 32}, {8, 32}, {9, 48}};
    for (const auto& [width, stride] : cases)
    {
        const auto buffer = NV::MakeRC<Buffer>(width, 3, 0, nullptr);
        EXPECT_EQ(buffer->GetStride(), stride) << width;
        EXPECT_EQ(buffer->GetSize(), static_cast<std::uint32_t>(stride * 3));
        EXPECT_EQ(buffer->GetWidth(), width);
        EXPECT_EQ(buffer->GetHeight(), 3);
        for (std::uint32_t i = 0; i < buffer->GetSize(); ++i)
            ASSERT_EQ(buffer->GetData()[i], 0) << "zero-filled";
    }
    EXPECT_EQ(NV::MakeRC<Buffer>(5, 1, 24, nullptr)->GetStride(), 24) << "a given stride is kept";
}

TEST(LPixelBuffer, SourceIsCopiedStrideTimesHeight)
{
    std::vector<std::uint8_t> source(40);
    std::iota(source.begin(), source.end(), 1);
    const auto buffer = NV::MakeRC<Buffer>(2, 3, 12, source.data());
    ASSERT_EQ(buffer->GetSize(), 36u);
    EXPECT_TRUE(std::equal(source.begin(), source.begin() + 36, buffer->GetData()));
    EXPECT_NE(buffer->GetData(), source.data());
    // A source with no stride gives no bytes to copy.
    EXPECT_EQ(NV::MakeRC<Buffer>(2, 3, 0, source.data())->GetSize(), 0u);
}

TEST(LPixelBuffer, OnlyPixelsWhollyInsideTheBufferHaveAddresses)
{
    // 3 pixels wide, stride 16: each row has 4 bytes of padding, reachable as x = 3.
    auto buffer = NV::MakeRC<Buffer>(3, 2, 0, nullptr);
    const Buffer& view = *buffer;
    std::uint8_t* base = buffer->GetData();
    struct Case
    {
        std::int32_t x, y;
        std::ptrdiff_t offset; // -1: null
    };
    const Case cases[] = {
        {0, 0, 0},   {2, 1, 24},  {3, 0, 12},         {3, 1, 28},         {4, 1, -1},         {0, 2, -1},
        {-1, 0, -1}, {0, -1, -1}, {INT32_MAX, 0, -1}, {0, INT32_MAX, -1}, {INT32_MIN, 1, -1},
    };
    for (const Case& c : cases)
    {
        std::uint8_t* expected = c.offset < 0 ? nullptr : base + c.offset;
        EXPECT_EQ(buffer->GetPixel(c.x, c.y), expected) << c.x << "," << c.y;
        EXPECT_EQ(view.GetPixel(c.x, c.y), expected) << c.x << "," << c.y;
    }
    const auto empty = NV::MakeRC<Buffer>(0, 0, 0, nullptr);
    EXPECT_EQ(empty->GetPixel(0, 0), nullptr);
}

TEST(LPixelBuffer, NegativeSizesCountAsZero)
{
    for (const auto& [w, h] : {std::pair{-1, 4}, {4, -1}, {INT32_MIN, INT32_MIN}})
    {
        const auto buffer = NV::MakeRC<Buffer>(w, h, 0, nullptr);
        EXPECT_EQ(buffer->GetSize(), 0u) << w << " " << h;
        EXPECT_EQ(buffer->GetPixel(0, 0), nullptr);
    }
    // A negative stride is the default one.
    EXPECT_EQ(NV::MakeRC<Buffer>(4, 4, -16, nullptr)->GetStride(), 16);
}

TEST(LPixelBuffer, SizesBeyondThe32BitBuffersRaiseBadAlloc)
{
    // width, height, stride: a row stride past the 32-bit range, and blocks of 2^32 bytes or more.
    for (const auto& [w, h, stride] : {std::tuple{INT32_MAX / 2, 1, 0}, {65536, 65536, 0}, {1, 3, INT32_MAX}})
        EXPECT_THROW(NV::MakeRC<Buffer>(w, h, stride, nullptr), std::bad_alloc)
            << w << " " << h << " " << stride;
}
} // namespace

// Bitmaps of the drawing layer: PNG decoding of every colour type into straight ARGB, refusal of
// damaged files (every truncation of a valid one), made and wrapped bitmaps, and the precision
// that premultiplied storage leaves to straight pixels.
#include "Platform/Graphics/Bitmap.h"

#include "PngBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using NV::Platform::Bitmap;
using NV::Platform::BitmapLock;
using NV::Platform::LockMode;
using NV::Platform::PixelRect;
using PngBuilder::Bytes;

std::vector<std::uint32_t> AllPixels(const Bitmap& bitmap)
{
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < bitmap.GetHeight(); ++y)
        for (std::int32_t x = 0; x < bitmap.GetWidth(); ++x)
        {
            NVDWORD argb = 0xDEADBEEF;
            EXPECT_EQ(bitmap.GetPixel(x, y, argb), S_OK);
            pixels.push_back(argb);
        }
    return pixels;
}

std::unique_ptr<Bitmap> Decode(const Bytes& png)
{
    std::unique_ptr<Bitmap> bitmap;
    EXPECT_EQ(Bitmap::DecodePng(png.data(), png.size(), bitmap), S_OK);
    return bitmap;
}

TEST(PlatformBitmap, DecodesEveryColourTypeToStraightArgb)
{
    const Bytes palette{255, 0, 0, 0, 0, 255};
    struct Case
    {
        const char* what;
        Bytes png;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        // Values whose premultiplied form gives them back exactly; a transparent pixel keeps no
        // colour once premultiplied.
        {"rgba 8",
         PngBuilder::EncodeArgb(2, 2, {0xFFFF0000, 0xC8FF8000, 0x00123456, 0x80FF0000}),
         {0xFFFF0000, 0xC8FF8000, 0x00000000, 0x80FF0000}},
        {"rgb 8",
         PngBuilder::Encode(2, 1, PngBuilder::kRgb, 8, {1, 2, 3, 250, 251, 252}),
         {0xFF010203, 0xFFFAFBFC}},
        {"grey 8", PngBuilder::Encode(2, 1, PngBuilder::kGrey, 8, {0, 0x7F}), {0xFF000000, 0xFF7F7F7F}},
        {"grey 1",
         PngBuilder::Encode(8, 1, PngBuilder::kGrey, 1, {0xA0}),
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
        {"grey alpha 8",
         PngBuilder::Encode(2, 1, PngBuilder::kGreyAlpha, 8, {0xFF, 0xFF, 0x40, 0x00}),
         {0xFFFFFFFF, 0x00000000}},
        {"palette with transparency",
         PngBuilder::Encode(2, 1, PngBuilder::kPalette, 8, {1, 0},
                            {{"PLTE", palette}, {"tRNS", {0x00, 0xFF}}}),
         {0xFF0000FF, 0x00000000}},
        {"rgba 16 keeps the high bytes",
         PngBuilder::Encode(1, 1, PngBuilder::kRgba, 16, {0x12, 0x00, 0x34, 0x00, 0x56, 0x00, 0xFF, 0xFF}),
         {0xFF123456}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto bitmap = Decode(c.png);
        ASSERT_TRUE(bitmap);
        EXPECT_FALSE(bitmap->IsWrapped());
        EXPECT_EQ(AllPixels(*bitmap), c.expected);
        EXPECT_EQ(static_cast<std::size_t>(bitmap->GetWidth() * bitmap->GetHeight()), c.expected.size());
    }
}

TEST(PlatformBitmap, RefusesEveryTruncationOfAValidFile)
{
    const Bytes png =
        PngBuilder::EncodeArgb(3, 2, {0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80808080, 0});
    ASSERT_TRUE(Decode(png));
    std::unique_ptr<Bitmap> bitmap;
    EXPECT_EQ(Bitmap::DecodePng(png.data(), 0, bitmap), E_INVALIDARG);
    EXPECT_EQ(Bitmap::DecodePng(nullptr, png.size(), bitmap), E_INVALIDARG);
    for (std::size_t size = 1; size < png.size(); ++size)
    {
        // A copy of exactly that size, so that a read past its end shows under AddressSanitizer.
        const Bytes prefix(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(Bitmap::DecodePng(prefix.data(), prefix.size(), bitmap), E_FAIL) << size << " bytes";
        EXPECT_FALSE(bitmap);
    }
}

TEST(PlatformBitmap, RefusesDamagedFiles)
{
    const Bytes good = PngBuilder::EncodeArgb(2, 1, {0xFFFFFFFF, 0xFF000000});
    struct Case
    {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    // Offsets: signature 0-7, IHDR length 8, type 12, width 16, height 20, depth 24, colour 25,
    // IHDR CRC 29, IDAT from 33.
    const Case cases[] = {
        {"signature", 1, 'Q'},           {"header checksum", 30, 0x00},
        {"zero width", 19, 0x00},        {"bit depth 3", 24, 3},
        {"colour type 5", 25, 5},        {"image data checksum", 33 + 8 + 3, 0x55},
        {"stream header", 33 + 8, 0x00},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        ASSERT_LT(c.at, bad.size());
        ASSERT_NE(bad[c.at], c.value);
        bad[c.at] = c.value;
        std::unique_ptr<Bitmap> bitmap;
        EXPECT_EQ(Bitmap::DecodePng(bad.data(), bad.size(), bitmap), E_FAIL);
        EXPECT_FALSE(bitmap);
    }
    const std::string text = "not an image at all";
    std::unique_ptr<Bitmap> bitmap;
    EXPECT_EQ(Bitmap::DecodePng(text.data(), text.size(), bitmap), E_FAIL);
}

TEST(PlatformBitmap, MadeBitmapsStartTransparentAndRefuseBadSizes)
{
    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(Bitmap::Create(3, 2, bitmap), S_OK);
    EXPECT_EQ(AllPixels(*bitmap), std::vector<std::uint32_t>(6, 0));
    NVDWORD argb = 7;
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT32_MIN, INT32_MAX}})
        EXPECT_EQ(bitmap->GetPixel(x, y, argb), E_INVALIDARG) << x << "," << y;
    EXPECT_EQ(argb, 7u);

    for (const auto& [w, h] :
         {std::pair{0, 1}, {1, 0}, {-5, 5}, {Bitmap::kMaximumSide + 1, 1}, {1, INT32_MAX}})
    {
        std::unique_ptr<Bitmap> refused;
        EXPECT_EQ(Bitmap::Create(w, h, refused), E_INVALIDARG) << w << " x " << h;
        EXPECT_FALSE(refused);
    }
}

// Taking a bitmap's memory ahead of its first drawing changes none of its pixels, whether the
// bitmap owns them (decoded, or new and as large as a window) or wraps the caller's.
TEST(PlatformBitmap, PixelsMappedAheadStayAsTheyWere)
{
    const std::vector<std::uint32_t> argb = {0xFFFF0000, 0xC8FF8000, 0x00000000,
                                             0x80FF0000, 0xFF010203, 0x40FFFFFF};
    const std::unique_ptr<Bitmap> decoded = Decode(PngBuilder::EncodeArgb(3, 2, argb));
    ASSERT_TRUE(decoded);
    const std::vector<std::uint32_t> before = AllPixels(*decoded);
    decoded->MapPixelsNow();
    EXPECT_EQ(AllPixels(*decoded), before);

    std::unique_ptr<Bitmap> large;
    ASSERT_EQ(Bitmap::Create(1001, 607, large), S_OK);
    large->MapPixelsNow();
    EXPECT_EQ(AllPixels(*large), std::vector<std::uint32_t>(1001 * 607, 0));

    std::vector<std::uint8_t> block = {0x30, 0x20, 0x10, 0xFF, 0x00, 0x00, 0xFF, 0x80};
    std::unique_ptr<Bitmap> wrapped;
    ASSERT_EQ(Bitmap::Wrap(2, 1, 8, block.data(), wrapped), S_OK);
    wrapped->MapPixelsNow();
    EXPECT_EQ(AllPixels(*wrapped), (std::vector<std::uint32_t>{0xFF102030, 0x80FF0000}));
}

TEST(PlatformBitmap, WrappedBitmapReadsTheCallersBytesInPlace)
{
    // Two rows of two pixels, each row followed by 5 bytes of padding: the stride need not be a
    // multiple of four.
    std::vector<std::uint8_t> block(2 * 13, 0xEE);
    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(Bitmap::Wrap(2, 2, 13, block.data(), bitmap), S_OK);
    EXPECT_TRUE(bitmap->IsWrapped());
    const std::uint8_t bgra[] = {0x10, 0x20, 0x30, 0x40};
    std::copy(std::begin(bgra), std::end(bgra), block.begin() + 13 + 4);
    NVDWORD argb = 0;
    ASSERT_EQ(bitmap->GetPixel(1, 1, argb), S_OK);
    EXPECT_EQ(argb, 0x40302010u) << "bytes blue, green, red, alpha; nothing premultiplied";
    // A transparent pixel keeps its colour in a wrapped block.
    block[0] = 0x11;
    block[3] = 0x00;
    ASSERT_EQ(bitmap->GetPixel(0, 0, argb), S_OK);
    EXPECT_EQ(argb, 0x00EEEE11u);

    std::uint8_t one[4] = {};
    for (const auto& [w, h, stride, pixels] : {std::tuple{1, 1, 3, one},
                                               {0, 1, 4, one},
                                               {1, -1, 4, one},
                                               {1, 1, 4, static_cast<std::uint8_t*>(nullptr)},
                                               {INT32_MAX, 1, INT32_MAX, one}})
    {
        std::unique_ptr<Bitmap> refused;
        EXPECT_EQ(Bitmap::Wrap(w, h, stride, pixels, refused), E_INVALIDARG)
            << w << " x " << h << " / " << stride;
        EXPECT_FALSE(refused);
    }
}

// Premultiplied storage keeps the alpha and every opaque pixel exactly; the colour of a pixel of
// alpha a comes back within 127.5 / a + 0.5 of what was stored.
TEST(PlatformBitmap, OwnedPixelsComeBackWithinThePrecisionOfTheirAlpha)
{
    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(Bitmap::Create(256, 256, bitmap), S_OK);
    const auto stored = [](int c, int a)
    {
        return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(c) << 16 |
               static_cast<std::uint32_t>(255 - c) << 8 | static_cast<std::uint32_t>(c / 3);
    };
    {
        BitmapLock lock;
        ASSERT_EQ(bitmap->LockBits({0, 0, 256, 256}, LockMode::Write, lock), S_OK);
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
            {
                const std::uint32_t word = stored(c, a);
                std::uint8_t* pixel = lock.GetData().scan0 + a * lock.GetData().stride + 4 * c;
                for (int i = 0; i < 4; ++i)
                    pixel[i] = static_cast<std::uint8_t>(word >> (8 * i));
            }
    }
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
        {
            NVDWORD argb = 0;
            ASSERT_EQ(bitmap->GetPixel(c, a, argb), S_OK);
            const std::uint32_t want = stored(c, a);
            ASSERT_EQ(argb >> 24, want >> 24);
            if (a == 0)
            {
                ASSERT_EQ(argb, 0u);
                continue;
            }
            const double bound = 127.5 / a + 0.5;
            for (const int shift : {0, 8, 16})
                ASSERT_LE(std::abs(static_cast<int>((argb >> shift) & 0xFF) -
                                   static_cast<int>((want >> shift) & 0xFF)),
                          bound)
                    << "alpha " << a << ", colour " << c;
        }
}
} // namespace

// Encoding gives back, once decoded, what decoding a file of the same pixels gives; the same
// pixels always give the same bytes (generated images are compared byte for byte), and a
// bitmap that a lock may be writing is refused.
TEST(PlatformBitmap, EncodedPngDecodesToTheSamePixelsAndRepeatsItsBytes)
{
    const std::vector<std::uint32_t> argb = {0xFFFF0000, 0xC8FF8000, 0x00000000,
                                             0x80FF0000, 0xFF010203, 0x40FFFFFF};
    const std::unique_ptr<Bitmap> owned = Decode(PngBuilder::EncodeArgb(3, 2, argb));
    ASSERT_TRUE(owned);
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> second;
    ASSERT_EQ(owned->EncodePng(first), S_OK);
    ASSERT_EQ(owned->EncodePng(second), S_OK);
    EXPECT_EQ(first, second);
    const std::unique_ptr<Bitmap> back = Decode(first);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetWidth(), 3);
    EXPECT_EQ(back->GetHeight(), 2);
    EXPECT_EQ(AllPixels(*back), AllPixels(*owned));

    // A wrapped block is encoded from its straight pixels.
    std::vector<std::uint8_t> block = {0x30, 0x20, 0x10, 0xFF, 0x00, 0x00, 0xFF, 0x80};
    std::unique_ptr<Bitmap> wrapped;
    ASSERT_EQ(Bitmap::Wrap(2, 1, 8, block.data(), wrapped), S_OK);
    std::vector<std::uint8_t> png;
    ASSERT_EQ(wrapped->EncodePng(png), S_OK);
    EXPECT_EQ(AllPixels(*Decode(png)), (std::vector<std::uint32_t>{0xFF102030, 0x80FF0000}));

    BitmapLock lock;
    ASSERT_EQ(owned->LockBits({0, 0, 1, 1}, LockMode::Write, lock), S_OK);
    std::vector<std::uint8_t> refused = {1, 2, 3};
    EXPECT_EQ(owned->EncodePng(refused), E_FAIL);
    EXPECT_EQ(refused, (std::vector<std::uint8_t>{1, 2, 3}));
}

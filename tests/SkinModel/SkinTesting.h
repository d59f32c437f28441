/*
 * EncodePng turns a pixel function into the complete bytes of a PNG, and WritePng stores those
 * bytes in a temporary folder shared by the whole run. MakeBitmap writes the same kind of pixel
 * function straight into a bitmap's memory, so one image can be made either way, and Coordinates
 * is a ready pixel function for both. SkinFixture's TearDown runs after each test body, once the
 * test's locals are gone, and expects every registry and loaded-image count back at zero. Anything
 * a derived fixture's members still hold at that point counts against it, because gtest calls
 * TearDown before the destructor.
 */
#pragma once
// Helpers of the skin-model tests: images written as PNG files of known pixels (so that image
// parts load real sprite sheets), in-memory bitmaps of known pixels, text conversion, and a
// fixture that checks every skin element and bitmap was let go.
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LControlIdentifier.h"
#include "SkinModel/LDockedPart.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "SkinModel/LNonClientList.h"
#include "SkinModel/LSkinDescriptor.h"
#include "SkinModel/LSkinIdentifier.h"
#include "SkinModel/LVisualPartDescriptor.h"
#include "Utilities/Graphics/LBitmap.h"
#include "Utilities/Graphics/LBitmapData.h"
#include "Utilities/Graphics/LColorizer.h"
#include "tests/support/LTempFolder.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace SkinTesting
{
using String = NV::StringT<wchar_t, char>;
using PixelFunction = std::function<std::uint32_t(std::int32_t x, std::int32_t y)>;

// The temporary from ToCharString lives until the end of the full statement, so its buffer is
// copied into the std::string before it goes away.
inline std::string Utf8(const String& text)
{
    return text.ToCharString().GetBuffer();
}

inline String Wide(const std::string& text)
{
    String wide;
    String::AssignUtf8(wide, text.c_str(), -1);
    return wide;
}

inline NV::LColor Colour(std::uint32_t argb)
{
    NV::LColor colour;
    return colour.FromDWORD(argb);
}

// A PNG of 8-bit RGBA, stored without compression; pixels are 0xAARRGGBB.
inline std::vector<std::uint8_t> EncodePng(std::int32_t width, std::int32_t height,
                                           const PixelFunction& pixel)
{
    // Byte-at-a-time lookup table for the CRC-32 that ends every PNG chunk; entry n is n put
    // through eight shift-and-xor steps.
    std::uint32_t table[256];
    for (std::uint32_t n = 0; n < 256; ++n)
    {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const auto put32 = [](std::vector<std::uint8_t>& out, std::uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    // A chunk is the big-endian length of the data alone, then the four type letters and the data,
    // then a CRC taken over type and data but not over the length.
    const auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data)
    {
        put32(png, static_cast<std::uint32_t>(data.size()));
        std::vector<std::uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        std::uint32_t crc = 0xFFFFFFFFu;
        for (const std::uint8_t b : body)
            crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
        png.insert(png.end(), body.begin(), body.end());
        put32(png, crc ^ 0xFFFFFFFFu);
    };
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    // Bit depth 8 and colour type 6 (RGBA), then compression method, filter method and interlace
    // all 0.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", header);

    std::vector<std::uint8_t> raw;
    for (std::int32_t y = 0; y < height; ++y)
    {
        // Each scanline starts with filter type 0, so the bytes after it are the raw pixels; a row
        // is 1 + 4 × width bytes, e.g. 9 for a width of 2.
        raw.push_back(0);
        for (std::int32_t x = 0; x < width; ++x)
        {
            const std::uint32_t argb = pixel(x, y);
            // Pixels arrive as 0xAARRGGBB, but PNG's RGBA stores R, G, B, A in that order.
            raw.insert(raw.end(),
                       {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                        static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)});
        }
    }
    // Zlib header for deflate with a 32 KB window; 0x7801 is 30721 = 31 × 991, which meets the
    // rule that the two header bytes form a multiple of 31.
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t at = 0;
    // Stored deflate blocks hold at most 65535 bytes each; the first byte carries only the
    // final-block bit, followed by LEN little-endian and NLEN, its one's complement. A 2×2 image
    // gives 18 raw bytes and one block headed 01 12 00 ED FF. The do-while still writes one empty
    // final block when raw is empty.
    do
    {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.insert(z.end(), {static_cast<std::uint8_t>(last ? 1 : 0), static_cast<std::uint8_t>(n),
                           static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(~n),
                           static_cast<std::uint8_t>(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 of the uncompressed data closes the zlib stream, big-endian with b in the high
    // half; reducing modulo 65521 at every byte keeps both sums from overflowing.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : raw)
    {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, b << 16 | a);
    chunk("IDAT", z);
    chunk("IEND", {});
    return png;
}

// Writes the image to a file of the test's own temporary folder and answers its path.
inline String WritePng(const std::string& fileName, std::int32_t width, std::int32_t height,
                       const PixelFunction& pixel)
{
    // One folder per run, so that concurrent runs never read each other's images.
    static const TestSupport::LTempFolder folder("nv-skin-tests");
    const std::filesystem::path path = folder / fileName;
    const std::vector<std::uint8_t> bytes = EncodePng(width, height, pixel);
    // The stream is a temporary, so the file is closed and flushed when this statement ends,
    // before anything reads the returned path; the same name used twice in one run overwrites the
    // file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Wide(path.string());
}

// An in-memory bitmap (no name) of the given pixels.
inline NV::RCPtr<NV::LBitmap> MakeBitmap(std::int32_t width, std::int32_t height, const PixelFunction& pixel)
{
    NV::RCPtr<NV::LBitmap> bitmap = NV::LBitmap::CreateFilledBitmap({width, height}, NV::LColor{});
    auto data = NV::MakeRC<NV::LBitmapData>(bitmap, NV::LBitmapData::kLockWrite);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
        {
            // The bitmap's memory holds B, G, R, A, the reverse of the byte order inside
            // 0xAARRGGBB.
            std::uint8_t* bgra = data->GetPixel(x, y);
            const std::uint32_t argb = pixel(x, y);
            bgra[0] = static_cast<std::uint8_t>(argb);
            bgra[1] = static_cast<std::uint8_t>(argb >> 8);
            bgra[2] = static_cast<std::uint8_t>(argb >> 16);
            bgra[3] = static_cast<std::uint8_t>(argb >> 24);
        }
    return bitmap;
}

// A pixel that tells where it is: opaque, red = x, green = y.
inline std::uint32_t Coordinates(std::int32_t x, std::int32_t y)
{
    // Only the low 8 bits of each coordinate are kept, so the colours repeat every 256 pixels: (3,
    // 300) gives 0xFF032C00.
    return 0xFF000000u | static_cast<std::uint32_t>(x & 0xFF) << 16 |
           static_cast<std::uint32_t>(y & 0xFF) << 8;
}

class SkinFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // EXPECT rather than ASSERT, so every registry that still holds something is reported, not
        // only the first.
        EXPECT_EQ(NV::LControlDescriptor::GetRegisteredCount(), 0u)
            << "every control descriptor was released";
        EXPECT_EQ(NV::LSkinDescriptor::GetRegisteredCount(), 0u) << "every skin descriptor was released";
        EXPECT_EQ(NV::LControlIdentifier::GetRegisteredCount(), 0u)
            << "every control identifier was released";
        EXPECT_EQ(NV::LSkinIdentifier::GetRegisteredCount(), 0u) << "every skin identifier was released";
        EXPECT_EQ(NV::DescriptorRegistry<NV::LLookDescriptorBase>::GetCount(), 0u)
            << "every look was released";
        EXPECT_EQ(NV::DescriptorRegistry<NV::LNonClientList>::GetCount(), 0u)
            << "every non-client list was released";
        EXPECT_EQ(NV::DescriptorRegistry<NV::LDockedPart>::GetCount(), 0u)
            << "every docked part was released";
        EXPECT_EQ(NV::DescriptorRegistry<NV::LVisualPartDescriptor>::GetCount(), 0u)
            << "every part descriptor was released";
        EXPECT_EQ(NV::DescriptorRegistry<NV::LColorizer>::GetCount(), 0u) << "every colorizer was released";
        EXPECT_EQ(NV::LBitmap::GetRegisteredCount(), 0u) << "every loaded image was released";
    }
};
} // namespace SkinTesting

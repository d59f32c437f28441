#pragma once
// Helpers shared by the bitmap tests: pixels as 0xAARRGGBB words, the text of a raised exception,
// and a fixture that checks every bitmap and colorizer was let go.
#include "Utilities/Graphics/LBitmap.h"
#include "Utilities/Graphics/LColorizer.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace BitmapTesting
{
using String = NV::StringT<wchar_t, char>;
using TestSupport::MessageOf;

inline std::uint32_t Word(const std::uint8_t* bgra)
{
    return static_cast<std::uint32_t>(bgra[0]) | static_cast<std::uint32_t>(bgra[1]) << 8 |
           static_cast<std::uint32_t>(bgra[2]) << 16 | static_cast<std::uint32_t>(bgra[3]) << 24;
}

// The bitmap's pixel, read through LBitmap::GetPixel (channels are bytes / 255).
inline std::uint32_t WordAt(const NV::LBitmap& bitmap, std::int32_t x, std::int32_t y)
{
    const NV::LColor c = bitmap.GetPixel(x, y);
    const auto byte = [](float channel)
    {
        return static_cast<std::uint32_t>(std::lround(channel * 255.0f));
    };
    return byte(c.mAlpha) << 24 | byte(c.mRed) << 16 | byte(c.mGreen) << 8 | byte(c.mBlue);
}

inline NV::LColor Colour(std::uint32_t argb)
{
    NV::LColor colour;
    return colour.FromDWORD(argb);
}

inline std::string Utf8(const String& text)
{
    return text.ToCharString().GetBuffer();
}

inline std::string BitmapError(const char* kind, const char* function, int line)
{
    return std::string(kind) + " : " + function + " : NVFramework/Utilities/Graphics/Bitmap : Line " +
           std::to_string(line);
}

class BitmapFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(NV::LBitmap::GetRegisteredCount(), 0u) << "every loaded bitmap was released";
        EXPECT_EQ(NV::DescriptorRegistry<NV::LColorizer>::GetCount(), 0u) << "every colorizer was released";
    }
};
} // namespace BitmapTesting

// Images decoded ahead on a thread of their own: each handed-over image is taken once, decoded
// as decoding its bytes at the use would, bytes never handed over are not waited for, and what
// was not taken can be let go, after which a new start works.
#include "Platform/Graphics/DecodeAhead.h"

#include "DrawingFixtures.h"
#include "Platform/DebugOutput.h"
#include "PngBuilder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
using namespace DrawingFixtures;
using NV::Platform::DecodePngAhead;
using NV::Platform::DropDecodedAhead;
using NV::Platform::EncodedImage;
using NV::Platform::TakeDecodedAhead;

std::vector<std::uint32_t> DecodedPixels(const Bitmap& bitmap)
{
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < bitmap.GetHeight(); ++y)
        for (std::int32_t x = 0; x < bitmap.GetWidth(); ++x)
            pixels.push_back(PixelOf(bitmap, x, y));
    return pixels;
}

TEST(PlatformDecodeAhead, EachImageIsTakenOnceAsItsBytesDecode)
{
    const PngBuilder::Bytes opaque = PngBuilder::Encode(2, 1, PngBuilder::kRgb, 8, {1, 2, 3, 250, 251, 252});
    const PngBuilder::Bytes translucent = PngBuilder::EncodeArgb(1, 2, {0xFFFF0000, 0x80FF00FF});
    const PngBuilder::Bytes damaged(opaque.begin(), opaque.begin() + 20);
    const PngBuilder::Bytes other = PngBuilder::EncodeArgb(1, 1, {0xFF00FF00});

    DecodePngAhead({{opaque.data(), opaque.size()},
                    {translucent.data(), translucent.size()},
                    {damaged.data(), damaged.size()}});
    // A second start while images are still to be taken adds nothing.
    DecodePngAhead({{other.data(), other.size()}});
    EXPECT_FALSE(TakeDecodedAhead(other.data()));

    for (const PngBuilder::Bytes* bytes : {&translucent, &opaque})
    {
        const auto taken = TakeDecodedAhead(bytes->data());
        ASSERT_TRUE(taken);
        std::unique_ptr<Bitmap> direct;
        ASSERT_EQ(Bitmap::DecodePng(bytes->data(), bytes->size(), direct), S_OK);
        EXPECT_EQ(DecodedPixels(*taken), DecodedPixels(*direct));
        EXPECT_FALSE(TakeDecodedAhead(bytes->data())) << "handed out once";
    }
    EXPECT_FALSE(TakeDecodedAhead(damaged.data())) << "bytes that do not decode";

    // Everything taken: a new start decodes again; what it leaves untaken is let go.
    DecodePngAhead({{other.data(), other.size()}, {opaque.data(), opaque.size()}});
    const auto green = TakeDecodedAhead(other.data());
    ASSERT_TRUE(green);
    EXPECT_EQ(PixelOf(*green, 0, 0), 0xFF00FF00u);
    DropDecodedAhead();
    EXPECT_FALSE(TakeDecodedAhead(opaque.data()));
    DecodePngAhead({});
    EXPECT_FALSE(TakeDecodedAhead(opaque.data()));
}

// An exception on the thread (an allocation failure) is reported and ends that thread only: the
// images it did not make are decoded at their use, and a later start works again.
TEST(PlatformDecodeAhead, AnExceptionOnTheThreadIsReportedAndItsImagesAreDecodedAtTheirUse)
{
    const PngBuilder::Bytes image = PngBuilder::EncodeArgb(1, 1, {0xFF0000FF});
    NV::Platform::ShowDebuggerOutput(true);
    testing::internal::CaptureStderr();
    DecodePngAhead({{image.data(), image.size()}},
                   [](const void*, std::size_t, std::unique_ptr<Bitmap>&) -> NVRESULT
                   { throw std::bad_alloc(); });
    EXPECT_FALSE(TakeDecodedAhead(image.data())) << "not made ahead: decoded where it is used";
    const std::string report = testing::internal::GetCapturedStderr();
    NV::Platform::ShowDebuggerOutput(false);
    EXPECT_NE(report.find("Exception caught in the image decoding ahead: std::bad_alloc\n"),
              std::string::npos)
        << report;

    DecodePngAhead({{image.data(), image.size()}});
    const auto taken = TakeDecodedAhead(image.data());
    ASSERT_TRUE(taken);
    EXPECT_EQ(PixelOf(*taken, 0, 0), 0xFF0000FFu);
}
} // namespace

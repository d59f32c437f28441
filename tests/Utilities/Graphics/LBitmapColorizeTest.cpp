// Colorizing: filled and gradient-filled bitmaps of a colour or colorizer, tinting an image with a
// solid colour (per channel, alpha kept, saturating), gradients drawn over an image, which
// colorizers count as solid, and the errors raised for what cannot be made.
#include "BitmapTesting.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace
{
using namespace BitmapTesting;
using NV::ConstRCPtr;
using NV::LBitmap;
using NV::LColor;
using NV::LColorizer;
using NV::RCPtr;

using LBitmapColorizeTest = BitmapFixture;

RCPtr<LColorizer> Solid(std::uint32_t argb)
{
    return LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, Colour(argb), {}, 0, 0, 0, 0);
}

RCPtr<LColorizer> Linear(std::uint32_t from, std::uint32_t to, float sx, float sy, float ex, float ey,
                         std::int32_t type = LColorizer::kLinearGradient)
{
    return LColorizer::FindOrCreateUnnamed(type, Colour(from), Colour(to), sx, sy, ex, ey);
}

// A made bitmap of the given pixels, row by row.
RCPtr<LBitmap> MadeOf(std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& pixels)
{
    auto bitmap = LBitmap::CreateFilledBitmap({width, height}, Colour(0));
    auto* data = const_cast<NV::LBitmapData*>(bitmap->GetPixelData().Get());
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
        {
            const std::uint32_t word = pixels[static_cast<std::size_t>(y * width + x)];
            std::uint8_t* p = data->GetPixel(x, y);
            for (int i = 0; i < 4; ++i)
                p[i] = static_cast<std::uint8_t>(word >> (8 * i));
        }
    return bitmap;
}

std::vector<std::uint32_t> Pixels(const LBitmap& bitmap)
{
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < bitmap.GetHeight(); ++y)
        for (std::int32_t x = 0; x < bitmap.GetWidth(); ++x)
            pixels.push_back(WordAt(bitmap, x, y));
    return pixels;
}

int Channel(std::uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFF);
}

TEST_F(LBitmapColorizeTest, FilledBitmapHoldsThePackedColourEverywhere)
{
    const LColor colour{0.5f, 0.25f, 1.0f, 0.5f}; // red, green, blue, alpha
    const auto bitmap = LBitmap::CreateFilledBitmap({3, 2}, colour);
    EXPECT_EQ(Pixels(*bitmap), std::vector<std::uint32_t>(6, 0x808040FF));
    EXPECT_EQ(Word(bitmap->GetPixelData()->GetPixel(2, 1)), 0x808040FFu) << "bytes blue, green, red, alpha";
    EXPECT_TRUE(bitmap->GetColorizer().IsNull());
    EXPECT_TRUE(bitmap->ToString().IsEmpty());

    const std::string expected = BitmapError("Runtime Error", "NV::LBitmap::CreateFilledBitmap", 489);
    for (const auto& [w, h] : {std::pair{0, 1}, {1, 0}, {-3, 4}, {INT32_MIN, INT32_MIN}})
        EXPECT_EQ(MessageOf<std::runtime_error>(
                      [&] {
                          LBitmap::CreateFilledBitmap({w, h}, colour);
                      }),
                  expected);
}

// The tint of one channel: trunc((c / 255 x (1 - m) + m x C) x 255 + 0.5), m = strength x alpha.
TEST_F(LBitmapColorizeTest, SolidTintMixesEachColourChannelAndKeepsAlpha)
{
    struct Case
    {
        std::uint32_t pixel;
        std::uint32_t colour;
        float strength;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0xC8FF8000, 0xFFFF0000, 0.5f, 0xC8FF4000},  // (B, G, R, A) = (0, 128, 255, 200), red at half
        {0xC8FF8000, 0xFFFF0000, 0.0f, 0xC8FF8000},  // nothing of the colour
        {0x10123456, 0xFF0080FF, 1.0f, 0x100080FF},  // all of it, alpha kept
        {0xFF808080, 0x80000000, 1.0f, 0xFF404040},  // the colour's alpha scales the strength
        {0x00000000, 0xFFFFFFFF, 0.25f, 0x00404040}, // transparent pixels are tinted too
        // Beyond the usual range the channels saturate instead of wrapping.
        {0xFF40C0FF, 0xFFFF0000, 2.0f, 0xFFFF0000},
        {0xFF40C0FF, 0xFFFF0000, -1.0f, 0xFF00FFFF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.pixel << " " << c.colour << " " << c.strength);
        const auto image = MadeOf(1, 1, {c.pixel});
        const auto tinted = LBitmap::ApplyColorizer(Solid(c.colour), c.strength, {9, 9}, image, nullptr);
        EXPECT_EQ(Pixels(*tinted), std::vector<std::uint32_t>{c.expected});
        EXPECT_EQ(Pixels(*image), std::vector<std::uint32_t>{c.pixel}) << "the source is not changed";
    }
}

// Over every channel value: alpha never changes, and each channel moves from c towards the
// colour's, by no more than the share m asks.
TEST_F(LBitmapColorizeTest, SolidTintStaysBetweenThePixelAndTheColour)
{
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t c = 0; c < 256; ++c)
        pixels.push_back((255 - c) << 24 | c << 16 | (255 - c) << 8 | (c * 37 & 0xFF));
    const auto image = MadeOf(16, 16, pixels);
    for (const float strength : {0.1f, 0.5f, 0.9f})
    {
        const auto tinted = LBitmap::ApplyColorizer(Solid(0xFF20E080), strength, {}, nullptr, image);
        const auto result = Pixels(*tinted);
        for (std::size_t i = 0; i < pixels.size(); ++i)
        {
            ASSERT_EQ(result[i] >> 24, pixels[i] >> 24);
            for (const int shift : {0, 8, 16})
            {
                const int c = Channel(pixels[i], shift);
                const int target = Channel(0xFF20E080, shift);
                const double want = c + strength * (target - c);
                ASSERT_LE(std::abs(Channel(result[i], shift) - want), 1.0) << i << " shift " << shift;
            }
        }
    }
}

TEST_F(LBitmapColorizeTest, AGradientWithEqualColoursIsSolid)
{
    const auto image = MadeOf(2, 1, {0xC8FF8000, 0x00000000});
    const auto solid = LBitmap::ApplyColorizer(Solid(0xFF336699), 0.5f, {}, image, nullptr);
    const auto equal =
        LBitmap::ApplyColorizer(Linear(0xFF336699, 0xFF336699, 0, 0, 1, 1), 0.5f, {}, image, nullptr);
    EXPECT_EQ(Pixels(*equal), Pixels(*solid)) << "tinted per channel, not drawn over";
    // Even a radial one: nothing needs a gradient bitmap.
    const auto radial = LBitmap::CreateColorizedBitmap(
        Linear(0xFF336699, 0xFF336699, 0, 0, 1, 1, LColorizer::kRadialGradient), 1, {3, 2});
    EXPECT_EQ(Pixels(*radial), std::vector<std::uint32_t>(6, 0xFF336699));
}

TEST_F(LBitmapColorizeTest, GradientRunsBetweenTheColorizersPointsAsFractionsOfTheSize)
{
    const auto colorizer = Linear(0xFFFF0000, 0xFF0000FF, 0, 0, 1, 0);
    const auto bitmap = LBitmap::CreateColorizedBitmap(colorizer, 1.0f, {20, 2});
    EXPECT_EQ(bitmap->GetColorizer(), colorizer);
    EXPECT_EQ(bitmap->ToString(), colorizer->GetName());
    const auto pixels = Pixels(*bitmap);
    int previousBlue = -1;
    for (std::int32_t x = 0; x < 20; ++x)
    {
        const std::uint32_t p = pixels[static_cast<std::size_t>(x)];
        EXPECT_EQ(p >> 24, 0xFFu);
        EXPECT_GT(Channel(p, 0), previousBlue) << x;
        previousBlue = Channel(p, 0);
        EXPECT_EQ(pixels[static_cast<std::size_t>(20 + x)], p) << "bands across the line";
    }
    EXPECT_LT(Channel(pixels[0], 0), 16) << "starts red";
    EXPECT_GT(Channel(pixels[19], 0), 239) << "ends blue";

    // Start and end are truncated: at width 3, 0.9 x 3 = 2.7 ends the gradient at x = 2, and the
    // tile starts again there.
    const auto tiled =
        LBitmap::CreateColorizedBitmap(Linear(0xFF000000, 0xFFFFFFFF, 0, 0, 0.9f, 0), 1, {3, 1});
    EXPECT_LT(Channel(WordAt(*tiled, 2, 0), 0), Channel(WordAt(*tiled, 1, 0), 0));
}

TEST_F(LBitmapColorizeTest, GradientIsDrawnOverItsStartColour)
{
    // At strength 0.5 both colours are half transparent; the gradient is blended over a fill of
    // the start colour, so every pixel ends three quarters opaque.
    const auto bitmap =
        LBitmap::CreateColorizedBitmap(Linear(0xFFFF0000, 0xFF0000FF, 0, 0, 1, 0), 0.5f, {8, 1});
    for (const std::uint32_t p : Pixels(*bitmap))
        EXPECT_NEAR(Channel(p, 24), 191, 1);

    // Two coinciding points give no gradient: the start colour stays.
    const auto flat =
        LBitmap::CreateColorizedBitmap(Linear(0xFF00FF00, 0xFFFF0000, 0.5f, 0.5f, 0.5f, 0.5f), 1, {4, 4});
    EXPECT_EQ(Pixels(*flat), std::vector<std::uint32_t>(16, 0xFF00FF00));
}

TEST_F(LBitmapColorizeTest, GradientOverAnImageCoversEvenItsTransparentPixels)
{
    const auto sheet = LBitmap::Load(L"::QD.png");
    ASSERT_TRUE(sheet);
    const auto row = sheet->CreateSubBitmap({0, 0, 4, 1}); // includes a transparent pixel at x = 2
    const auto opaque = Linear(0xFF000000, 0xFFFFFFFF, 0, 0, 1, 0);
    const auto covered = LBitmap::ApplyColorizer(opaque, 1.0f, {}, row, nullptr);
    EXPECT_EQ(covered->GetColorizer(), opaque);
    EXPECT_EQ(covered->GetWidth(), 4);
    const auto gradient = LBitmap::CreateColorizedBitmap(opaque, 1.0f, {4, 1});
    for (std::int32_t x = 0; x < 4; ++x)
    {
        const std::uint32_t got = WordAt(*covered, x, 0);
        const std::uint32_t want = WordAt(*gradient, x, 0);
        for (const int shift : {0, 8, 16, 24})
            EXPECT_NEAR(Channel(got, shift), Channel(want, shift), 1) << x;
    }

    // A half-transparent gradient (blended over its half-transparent start colour) gives the
    // transparent pixel its own colour and alpha, and lets the white pixel show through.
    const auto veil = Linear(0x80000000, 0x800000FF, 0, 0, 1, 0);
    const auto alone = LBitmap::CreateColorizedBitmap(veil, 1.0f, {4, 1});
    const auto veiled = LBitmap::ApplyColorizer(veil, 1.0f, {}, nullptr, ConstRCPtr<LBitmap>(row));
    EXPECT_TRUE(veiled->GetColorizer() == veil);
    const std::uint32_t over = WordAt(*alone, 3, 0);
    ASSERT_LT(over >> 24, 0xFFu);
    for (const int shift : {0, 8, 16, 24})
        EXPECT_NEAR(Channel(WordAt(*veiled, 2, 0), shift), Channel(WordAt(*alone, 2, 0), shift), 1);
    const double a = Channel(over, 24) / 255.0;
    const std::uint32_t white = WordAt(*veiled, 3, 0);
    EXPECT_EQ(white >> 24, 0xFFu);
    for (const int shift : {0, 8, 16})
        EXPECT_NEAR(Channel(white, shift), 255 * (1 - a) + Channel(over, shift) * a, 2) << shift;
    EXPECT_EQ(WordAt(*sheet, 2, 0), 0u) << "the sheet itself is not changed";
}

TEST_F(LBitmapColorizeTest, WhatCannotBeMadeRaises)
{
    const auto image = MadeOf(1, 1, {0xFFFFFFFF});
    const auto red = Solid(0xFFFF0000);
    const auto radial = Linear(0xFFFF0000, 0xFF0000FF, 0, 0, 1, 1, LColorizer::kRadialGradient);
    const std::string gradientDomain =
        BitmapError("Domain Error", "NV::LBitmap::CreateGradientFilledBitmap", 533);
    const std::string colorizedRuntime =
        BitmapError("Runtime Error", "NV::LBitmap::CreateColorizedBitmap", 456);

    EXPECT_EQ(MessageOf<std::domain_error>(
                  [&] {
                      LBitmap::CreateColorizedBitmap(radial, 1, {4, 4});
                  }),
              gradientDomain);
    EXPECT_EQ(MessageOf<std::domain_error>([&] { LBitmap::ApplyColorizer(radial, 1, {}, image, nullptr); }),
              gradientDomain);
    EXPECT_EQ(MessageOf<std::domain_error>(
                  [&] {
                      LBitmap::CreateGradientFilledBitmap({2, 2}, Colour(0), Colour(0), {0, 0}, {1, 1}, true);
                  }),
              gradientDomain);
    EXPECT_EQ(MessageOf<std::domain_error>([&] { LBitmap::ApplyColorizer(red, 1, {}, image, image); }),
              BitmapError("Domain Error", "NV::LBitmap::ApplyColorizer", 628));
    EXPECT_EQ(MessageOf<std::runtime_error>(
                  [&] {
                      LBitmap::ApplyColorizer(red, 1, {0, 10}, nullptr, nullptr);
                  }),
              colorizedRuntime);
    EXPECT_EQ(MessageOf<std::runtime_error>(
                  [&] {
                      LBitmap::ApplyColorizer(nullptr, 1, {4, 4}, nullptr, nullptr);
                  }),
              colorizedRuntime);
    EXPECT_EQ(MessageOf<std::runtime_error>(
                  [&] {
                      LBitmap::ApplyColorizer(nullptr, 1, {4, 4}, image, nullptr);
                  }),
              BitmapError("Runtime Error", "NV::LBitmap::ApplyColorizer", 557));
    EXPECT_EQ(
        MessageOf<std::runtime_error>(
            [&] {
                LBitmap::CreateGradientFilledBitmap({0, 2}, Colour(0), Colour(0), {0, 0}, {1, 1}, false);
            }),
        colorizedRuntime)
        << "the start colour is filled through the colorizer path";
}
} // namespace

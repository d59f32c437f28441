// Visual parts: what a part is made of (image, tint, mask, gradient), the colour lookups that
// looks hit-test with (the part's own pixels, and a point of a target rectangle under each
// resize mode, including the scan of the pixels one target pixel covers), and the errors of
// parts that cannot answer.
#include "SkinModel/LVisualPart.h"
#include "SkinTesting.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>

namespace
{
using NV::LColorizer;
using NV::LVisualPart;
using NV::LVisualPartDescriptor;
using NV::RCPtr;
using SkinTesting::Colour;
using SkinTesting::Coordinates;
using SkinTesting::MakeBitmap;

constexpr std::uint32_t kNoColour = 0x00FFFFFF;

RCPtr<LVisualPart> BitmapPart(std::int32_t w, std::int32_t h, std::int32_t resize,
                              const SkinTesting::PixelFunction& pixel = Coordinates)
{
    return NV::MakeRC<LVisualPart>(L"p", MakeBitmap(w, h, pixel), resize, nullptr, NV::SizeT<std::int32_t>{},
                                   1.0f, nullptr);
}

RCPtr<LVisualPart> ColourPart(const RCPtr<LColorizer>& colorizer, std::int32_t resize = 0, float alpha = 1.0f)
{
    return NV::MakeRC<LVisualPart>(L"c", nullptr, resize, colorizer, NV::SizeT<std::int32_t>{10, 10}, alpha,
                                   nullptr);
}

std::string RuntimeErrorOf(const LVisualPart& part, std::int32_t x, std::int32_t y)
{
    try
    {
        part.GetColorAtPoint(x, y);
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "nothing raised";
}

std::string PartError(const char* function, int line)
{
    return std::string("Runtime Error : ") + function + " : NVFramework/ControlBase/VisualPart : Line " +
           std::to_string(line);
}

class LVisualPartTest : public SkinTesting::SkinFixture
{
};

TEST_F(LVisualPartTest, ColourOfASolidPart)
{
    const auto red =
        LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, NV::LColor{1, 0, 0, 0.5f}, {}, 0, 0, 0, 0);
    const auto part = ColourPart(red);
    EXPECT_FALSE(part->GetBitmap()) << "a plain colour needs no bitmap";
    // point, colour
    const std::tuple<std::int32_t, std::int32_t, std::uint32_t> cases[] = {
        {0, 0, 0x80FF0000}, {9, 9, 0x80FF0000}, {10, 0, kNoColour}, {0, 10, kNoColour}, {-1, 0, kNoColour},
    };
    for (const auto& [x, y, colour] : cases)
        EXPECT_EQ(part->GetColorAtPoint(x, y), colour) << x << "," << y;
    EXPECT_EQ(ColourPart(red, 0, 0.5f)->GetColorAtPoint(0, 0), 0x40FF0000u) << "alpha times the modifier";
}

TEST_F(LVisualPartTest, WhatAPartIsMadeOf)
{
    const auto tint = LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, Colour(0xFFFF0000), {}, 0, 0, 0, 0);
    const auto gradient = LColorizer::FindOrCreateUnnamed(LColorizer::kLinearGradient, Colour(0xFF000000),
                                                          Colour(0xFFFFFFFF), 0, 0, 1, 0);
    const auto image = MakeBitmap(3, 2, [](std::int32_t, std::int32_t) { return 0xFF0000FFu; });

    // A bitmap gives the part its size, whatever it was given.
    const auto plain =
        NV::MakeRC<LVisualPart>(L"p", image, 0, nullptr, NV::SizeT<std::int32_t>{50, 50}, 1.0f, nullptr);
    EXPECT_EQ(plain->GetWidth(), 3);
    EXPECT_EQ(plain->GetBitmap().Get(), image.Get());
    // A tint makes a colourised copy, once.
    const auto tinted =
        NV::MakeRC<LVisualPart>(L"t", image, 0, tint, NV::SizeT<std::int32_t>{}, 1.0f, nullptr);
    ASSERT_TRUE(tinted->GetBitmap());
    EXPECT_NE(tinted->GetBitmap().Get(), image.Get());
    EXPECT_EQ(tinted->GetColorAtPoint(0, 0), 0xFFFF0000u);
    // A gradient without an image becomes a bitmap of the part's size.
    const auto filled = ColourPart(gradient);
    ASSERT_TRUE(filled->GetBitmap());
    EXPECT_EQ(filled->GetBitmap()->GetWidth(), 10);
    EXPECT_NE(filled->GetColorAtPoint(0, 0), filled->GetColorAtPoint(9, 0));
    // An image and a mask together cannot be coloured.
    EXPECT_THROW(NV::MakeRC<LVisualPart>(L"m", image, 0, tint, NV::SizeT<std::int32_t>{}, 1.0f, image),
                 std::domain_error);
}

TEST_F(LVisualPartTest, PartsThatCannotAnswerAColour)
{
    const auto gradient = LColorizer::FindOrCreateUnnamed(LColorizer::kLinearGradient, Colour(0xFF000000),
                                                          Colour(0xFFFFFFFF), 0, 0, 1, 0);
    const auto radial = LColorizer::FindOrCreateUnnamed(LColorizer::kRadialGradient, Colour(0xFF000000),
                                                        Colour(0xFFFFFFFF), 0, 0, 1, 0);
    // Parts built by hand without the bitmap that Create would give them.
    const auto noColour = ColourPart(nullptr);
    EXPECT_EQ(RuntimeErrorOf(*noColour, 0, 0), PartError("NV::LVisualPart::GetColorAtPoint", 123));
    EXPECT_EQ(RuntimeErrorOf(*noColour, 10, 0), "nothing raised") << "outside, there is nothing to ask";

    // Create gives a gradient part its bitmap; a radial one cannot be made.
    EXPECT_THROW(ColourPart(radial), std::domain_error) << "only linear gradients are made";
    EXPECT_EQ(ColourPart(gradient)->GetColorAtPoint(0, 0) >> 24, 0xFFu);

    const auto bad = BitmapPart(4, 4, 4);
    EXPECT_THROW(bad->GetColorAtPointInRect({1, 1}, {8, 8}), std::runtime_error);
    try
    {
        bad->GetColorAtPointInRect({1, 1}, {8, 8});
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()), PartError("NV::LVisualPart::GetColorAtPoint", 254));
    }
}

// Each part's pixel tells its coordinates, so the answer shows which part pixel was read.
TEST_F(LVisualPartTest, ColourAtAPointOfATargetRectangle)
{
    // part size, resize, point, target size, answer
    struct Case
    {
        const char* what;
        std::int32_t w, h, resize;
        float px, py, tw, th;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {"target of the part's size reads the rounded point", 4, 4, 0, 1.5f, 2.4f, 4, 4, Coordinates(2, 2)},
        {"outside the target", 4, 4, 0, 10, 1, 8, 8, kNoColour},
        {"negative point", 4, 4, 1, -0.5f, 1, 8, 8, kNoColour},
        {"stretch up", 4, 4, 0, 5, 7.9f, 8, 8, Coordinates(2, 3)},
        {"tile", 4, 4, 1, 5.2f, 9.7f, 10, 10, Coordinates(1, 2)},
        {"center", 4, 4, 2, 4, 3, 8, 8, Coordinates(2, 1)},
        {"center, beside the part", 4, 4, 2, 0, 0, 8, 8, kNoColour},
        {"fit, wide part in a square, above the part", 20, 10, 3, 2, 1, 10, 10, kNoColour},
        {"fit, same aspect as stretch", 4, 2, 3, 3, 1, 8, 4, Coordinates(1, 0)},
        {"fit, tall part centred across", 2, 4, 3, 4.5f, 3, 8, 8, Coordinates(1, 1)},
        {"fit, tall part, left of it", 2, 4, 3, 0, 3, 8, 8, kNoColour},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BitmapPart(c.w, c.h, c.resize)->GetColorAtPointInRect({c.px, c.py}, {c.tw, c.th}), c.colour)
            << c.what;
}

// Where a target pixel covers several part pixels, they are scanned column by column, and the
// first that is not fully transparent answers.
TEST_F(LVisualPartTest, ScanOfCoveredPixels)
{
    // Stretch 100 x 10 into 10 x 10: the point (3, 3) covers part pixels x 30..39 of row 3.
    const auto opaqueFrom35 = [](std::int32_t x, std::int32_t y)
    {
        return x >= 35 ? Coordinates(x, y) : 0u;
    };
    EXPECT_EQ(BitmapPart(100, 10, 0, opaqueFrom35)->GetColorAtPointInRect({3, 3}, {10, 10}),
              Coordinates(35, 3));

    // Fit 20 x 10 into 10 x 10 (scale 2, 5 pixels down): the point (2, 5) covers 2 x 2 from (4, 5);
    // the column (4, 5), (4, 6) comes before (5, 5).
    const auto only = [](std::int32_t px, std::int32_t py)
    {
        return [=](std::int32_t x, std::int32_t y)
        {
            return x == px && y == py ? Coordinates(x, y) : 0x00112233u;
        };
    };
    EXPECT_EQ(BitmapPart(20, 10, 3, only(4, 6))->GetColorAtPointInRect({2, 5}, {10, 10}), Coordinates(4, 6));
    EXPECT_EQ(BitmapPart(20, 10, 3, only(5, 5))->GetColorAtPointInRect({2, 5}, {10, 10}), Coordinates(5, 5));
    EXPECT_EQ(BitmapPart(20, 10, 3, only(6, 5))->GetColorAtPointInRect({2, 5}, {10, 10}), 0x00112233u)
        << "all covered pixels transparent: the last one read";

    // A tiny target over a large part covers every pixel; only the part's own are read.
    const auto last = [](std::int32_t x, std::int32_t y)
    {
        return x == 399 && y == 299 ? 0xFF00FF00u : 0u;
    };
    EXPECT_EQ(BitmapPart(400, 300, 0, last)->GetColorAtPointInRect({0, 0}, {0.001f, 0.001f}), 0xFF00FF00u);
}

TEST_F(LVisualPartTest, ImagePartsLoadTheirRectangleOnceAndTheirMaskEachTime)
{
    const SkinTesting::String sheet = SkinTesting::WritePng("sheet.png", 8, 8, Coordinates);
    const auto tint = LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, Colour(0xFF00FF00), {}, 0, 0, 0, 0);
    const auto descriptor = LVisualPartDescriptor::FindOrCreate({sheet, 2, 3, 4, 2}, 0, nullptr, 1.0f, {});
    const auto part = LVisualPart::Create(descriptor);
    ASSERT_TRUE(part->GetBitmap());
    EXPECT_EQ(part->GetWidth(), 4);
    EXPECT_EQ(part->GetColorAtPoint(1, 1), Coordinates(3, 4));
    EXPECT_EQ(descriptor->GetBitmap().Get(), part->GetBitmap().Get())
        << "the descriptor caches the rectangle";
    EXPECT_EQ(LVisualPart::Create(descriptor)->GetBitmap().Get(), part->GetBitmap().Get());

    const auto masked = LVisualPartDescriptor::FindOrCreateEx(tint, {4, 2}, 0, 1.0f, {sheet, 0, 0, 4, 2});
    const auto maskPart = LVisualPart::Create(masked);
    ASSERT_TRUE(maskPart->GetBitmap());
    EXPECT_EQ(maskPart->GetColorAtPoint(0, 0) & 0x00FFFFFF, 0x0000FF00u) << "the mask coloured by the tint";
    EXPECT_FALSE(masked->GetBitmap()) << "masks are not cached";

    // An image that cannot be read leaves the part without a bitmap: with a tint, a colour part.
    const auto missing = LVisualPart::Create(
        LVisualPartDescriptor::FindOrCreate({L"/nonexistent/none.png", 0, 0, 4, 4}, 0, tint, 1.0f, {}));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->GetColorAtPoint(0, 0), 0xFF00FF00u) << "the tint alone is a colour part";
    EXPECT_FALSE(LVisualPart::Create(nullptr));
}
} // namespace

// The graphics' world transform and clip: fills land where the transform puts them, a clip
// stays where it was set whatever the transform does next, and values that would break the
// drawing state are refused without changing it.
#include "Platform/Graphics/Graphics.h"

#include "DrawingFixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace DrawingFixtures;
using NV::Platform::Matrix;
using NV::Platform::MatrixOrder;
using NV::Platform::TextRenderingHint;

using Map = std::vector<std::string>;

// Each case changes the transform and then fills the rectangle at x 0 to 2, y 1 to 3: columns 0 to
// 1, rows 1 to 2 before any transform.
TEST(PlatformGraphicsState, TransformsMoveFillsOnBothKindsOfTarget)
{
    const auto brush = Solid(0xFF2040C0);
    const struct
    {
        const char* what;
        void (*apply)(Graphics&);
        Map expected;
    } cases[] = {
        {"translation",
         [](Graphics& g) { ASSERT_EQ(g.TranslateTransform(3, 1), S_OK); },
         {"......", "......", "...##.", "...##."}},
        {"translations add up",
         [](Graphics& g)
         {
             // The two translations add up to (2, 1), giving columns 2 to 3 and rows 2 to 3.
             ASSERT_EQ(g.TranslateTransform(1, 0), S_OK);
             ASSERT_EQ(g.TranslateTransform(1, 1), S_OK);
         },
         {"......", "......", "..##..", "..##.."}},
        // Under a scale by 2, a prepended translation is scaled with the shape, an appended one
        // is not.
        {"prepend under a scale",
         [](Graphics& g)
         {
             ASSERT_EQ(g.SetTransform(Matrix(2, 0, 0, 1, 0, 0)), S_OK);
             // Translating first and then scaling maps x 0..2 to 1..3 and then to 2..6, so columns
             // 2 to 5 are filled.
             ASSERT_EQ(g.TranslateTransform(1, 0, MatrixOrder::Prepend), S_OK);
         },
         {"......", "..####", "..####", "......"}},
        {"append under a scale",
         [](Graphics& g)
         {
             ASSERT_EQ(g.SetTransform(Matrix(2, 0, 0, 1, 0, 0)), S_OK);
             // Scaling first and then translating maps x 0..2 to 0..4 and then to 1..5, so columns
             // 1 to 4 are filled.
             ASSERT_EQ(g.TranslateTransform(1, 0, MatrixOrder::Append), S_OK);
         },
         {"......", ".####.", ".####.", "......"}},
        {"reset",
         [](Graphics& g)
         {
             ASSERT_EQ(g.TranslateTransform(3, 2), S_OK);
             // The reset drops the (3, 2) translation, so the fill lands at its untransformed
             // place.
             ASSERT_EQ(g.ResetTransform(), S_OK);
         },
         {"......", "##....", "##....", "......"}},
    };
    for (const auto& c : cases)
    {
        Targets targets(6, 4);
        for (Bitmap* target : targets.All())
        {
            SCOPED_TRACE(std::string(c.what) + ", " + KindOf(*target));
            const auto graphics = On(*target);
            c.apply(*graphics);
            ASSERT_EQ(graphics->FillRectangle(*brush, {0, 1, 2, 2}), S_OK);
            EXPECT_EQ(Coverage(*target), c.expected);
        }
    }
}

TEST(PlatformGraphicsState, AClipStaysWhereItWasSetWhenTheTransformChanges)
{
    const auto brush = Solid(0xFFFFFFFF);
    Targets targets(7, 5);
    for (Bitmap* target : targets.All())
    {
        SCOPED_TRACE(KindOf(*target));
        const auto graphics = On(*target);
        ASSERT_EQ(graphics->TranslateTransform(2, 1), S_OK);
        // Set under the (2, 1) translation, the clip covers columns 2 to 4 and rows 1 to 2 of the
        // device. It stays there after ResetTransform.
        ASSERT_EQ(graphics->SetClip({0, 0, 3, 2}), S_OK);
        ASSERT_EQ(graphics->ResetTransform(), S_OK);
        ASSERT_EQ(graphics->FillRectangle(*brush, {0, 0, 7, 5}), S_OK);
        EXPECT_EQ(Coverage(*target), (Map{".......", "..###..", "..###..", ".......", "......."}));

        // A new clip replaces the old one; an empty one lets nothing through.
        ASSERT_EQ(graphics->SetClip({0, 4, 1, 1}), S_OK);
        // With the transform reset, the clip at (0, 4) of size 1 by 1 lets exactly one pixel
        // through.
        ASSERT_EQ(graphics->FillRectangle(*brush, {0, 0, 7, 5}), S_OK);
        // A zero-width clip replaces the previous one, and the following fill changes nothing.
        ASSERT_EQ(graphics->SetClip({0, 0, 0, 5}), S_OK);
        ASSERT_EQ(graphics->FillRectangle(*brush, {0, 0, 7, 5}), S_OK);
        EXPECT_EQ(Coverage(*target), (Map{".......", "..###..", "..###..", ".......", "#......"}));

        // Without a clip, the full-size fill covers every pixel.
        ASSERT_EQ(graphics->ResetClip(), S_OK);
        ASSERT_EQ(graphics->FillRectangle(*brush, {0, 0, 7, 5}), S_OK);
        EXPECT_EQ(Coverage(*target), Map(5, "#######"));
    }
}

TEST(PlatformGraphicsState, BrokenTransformsAndClipsAreRefusedAndChangeNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Targets targets(4, 4);
    Bitmap& target = *targets.owned;
    const auto graphics = On(target);
    ASSERT_EQ(graphics->TranslateTransform(1, 1), S_OK);
    // The translation and clip set here are what each refused call below must leave in place.
    ASSERT_EQ(graphics->SetClip({1, 1, 2, 2}), S_OK);

    EXPECT_EQ(graphics->SetTransform(Matrix(0, 0, 0, 0, 0, 0)), E_INVALIDARG) << "cannot be undone";
    EXPECT_EQ(graphics->SetTransform(Matrix(1, 2, 2, 4, 0, 0)), E_INVALIDARG) << "cannot be undone";
    EXPECT_EQ(graphics->SetTransform(Matrix(1, 0, 0, 1, nan, 0)), E_INVALIDARG);
    EXPECT_EQ(graphics->TranslateTransform(inf, 0), E_INVALIDARG);
    // An order cast from the integer 2 is refused.
    EXPECT_EQ(graphics->TranslateTransform(0, 0, static_cast<MatrixOrder>(2)), E_INVALIDARG);
    EXPECT_EQ(graphics->SetClip({0, nan, 1, 1}), E_INVALIDARG);
    // A fill with an infinite width is refused like the state changes above.
    EXPECT_EQ(graphics->FillRectangle(*Solid(0xFF000000), {0, 0, inf, 1}), E_INVALIDARG);

    const Matrix kept = graphics->GetTransform();
    EXPECT_EQ(kept.Dx(), 1);
    EXPECT_EQ(kept.Dy(), 1);
    // The translation by (1, 1) moves the fill to cover the whole 4 by 4 target. The clip, set
    // under that same translation, admits only columns 2 to 3 and rows 2 to 3.
    ASSERT_EQ(graphics->FillRectangle(*Solid(0xFF000000), {-1, -1, 4, 4}), S_OK);
    // The translation by (1, 1) and the clip from (2, 2) to (4, 4) are still in force.
    EXPECT_EQ(Coverage(target), (Map{"....", "....", "..##", "..##"}));
}

TEST(PlatformGraphicsState, TextHintAndResolution)
{
    Targets targets(1, 1);
    const auto graphics = On(*targets.owned);
    // A new Graphics starts with the SystemDefault hint.
    EXPECT_EQ(graphics->GetTextRenderingHint(), TextRenderingHint::SystemDefault);
    EXPECT_EQ(graphics->SetTextRenderingHint(TextRenderingHint::AntiAlias), S_OK);
    // The value cast from 6 is refused, and the AntiAlias hint set just before stays in force.
    EXPECT_EQ(graphics->SetTextRenderingHint(static_cast<TextRenderingHint>(6)), E_INVALIDARG);
    EXPECT_EQ(graphics->GetTextRenderingHint(), TextRenderingHint::AntiAlias);
    // A Graphics on this bitmap reports 96 dots per inch on both axes.
    EXPECT_EQ(graphics->GetDpiX(), 96);
    EXPECT_EQ(graphics->GetDpiY(), 96);
}
} // namespace

// Font families by name and their metrics from the font files: Windows names open their
// metric-compatible stand-ins (fonts-liberation2 is installed on every build machine), unknown
// names fail instead of falling back, and font heights follow the unit.
#include "Platform/Graphics/Font.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
using NV::Platform::Font;
using NV::Platform::FontFamily;
using NV::Platform::kFontStyleBold;
using NV::Platform::kFontStyleItalic;
using NV::Platform::kFontStyleRegular;
using NV::Platform::kFontStyleStrikeout;
using NV::Platform::kFontStyleUnderline;
using NV::Platform::Unit;

std::unique_ptr<FontFamily> Family(const wchar_t* name)
{
    std::unique_ptr<FontFamily> family;
    EXPECT_EQ(FontFamily::Create(name, family), S_OK) << "family";
    return family;
}

TEST(PlatformFont, ArialOpensWithTheMetricsOfItsStandIn)
{
    const auto family = Family(L"Arial");
    ASSERT_TRUE(family);
    // Every style of the family shares these metrics; underline and strikeout keep the face.
    for (const std::int32_t style :
         {kFontStyleRegular, kFontStyleBold, kFontStyleItalic,
          kFontStyleBold | kFontStyleItalic | kFontStyleUnderline | kFontStyleStrikeout})
    {
        SCOPED_TRACE(style);
        EXPECT_EQ(family->GetEmHeight(style), 2048);
        EXPECT_EQ(family->GetCellAscent(style), 1854);
        EXPECT_EQ(family->GetCellDescent(style), 434);
        EXPECT_EQ(family->GetLineSpacing(style), 2355);
    }
    // The installed name and other spellings open the same family.
    for (const wchar_t* name : {L"Liberation Sans", L"arial"})
        EXPECT_EQ(Family(name)->GetLineSpacing(kFontStyleRegular), 2355);
}

// The faces opened ahead are those that families made afterwards use, on any thread, while a
// name that nothing installed stands for is still refused.
TEST(PlatformFont, FamiliesMadeWhileTheirFacesOpenAheadGetTheirOwnMetrics)
{
    NV::Platform::PrepareFontsAhead({L"Arial", L"NoSuchFamily", L"Liberation Serif"});
    const auto check = []
    {
        for (const wchar_t* name : {L"Arial", L"Liberation Sans", L"Liberation Serif"})
        {
            std::unique_ptr<FontFamily> family;
            ASSERT_EQ(FontFamily::Create(name, family), S_OK) << name;
            EXPECT_EQ(family->GetEmHeight(kFontStyleBold), 2048) << name;
        }
        std::unique_ptr<FontFamily> family;
        ASSERT_EQ(FontFamily::Create(L"Arial", family), S_OK);
        EXPECT_EQ(family->GetLineSpacing(kFontStyleBold), 2355);
        ASSERT_EQ(FontFamily::Create(L"Liberation Serif", family), S_OK);
        EXPECT_NE(family->GetCellAscent(kFontStyleRegular), 1854);
        EXPECT_EQ(FontFamily::Create(L"NoSuchFamily", family), E_FAIL);
    };
    std::thread other(check);
    check();
    other.join();
}

TEST(PlatformFont, UnknownAndEmptyNamesFail)
{
    for (const auto& [name, expected] :
         {std::pair{L"NoSuchFamily", E_FAIL}, {L"sans-serif", E_FAIL}, {L"", E_INVALIDARG}})
    {
        std::unique_ptr<FontFamily> family;
        EXPECT_EQ(FontFamily::Create(name, family), expected);
        EXPECT_FALSE(family);
    }
}

TEST(PlatformFont, HeightFollowsTheUnit)
{
    const auto family = Family(L"Arial");
    const struct
    {
        Unit unit;
        float dpi;
        float expected;
    } cases[] = {
        {Unit::Point, 72, 2355.0f / 2048 * 8.25f},
        {Unit::Point, 96, 2355.0f / 2048 * 8.25f * 96 / 72},
        {Unit::Point, 120, 2355.0f / 2048 * 8.25f * 120 / 72},
        // A pixel size is the same at every resolution.
        {Unit::Pixel, 72, 2355.0f / 2048 * 8.25f},
        {Unit::Pixel, 96, 2355.0f / 2048 * 8.25f},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<Font> font;
        ASSERT_EQ(Font::Create(*family, 8.25f, kFontStyleBold, c.unit, font), S_OK);
        EXPECT_FLOAT_EQ(font->GetHeight(c.dpi), c.expected) << static_cast<int>(c.unit) << " at " << c.dpi;
        EXPECT_EQ(font->GetSize(), 8.25f);
        EXPECT_EQ(font->GetStyle(), kFontStyleBold);
        EXPECT_EQ(font->GetUnit(), c.unit);
    }
}

TEST(PlatformFont, FontsOutliveTheirFamilyAndRefuseBadValues)
{
    auto family = Family(L"Arial");
    std::unique_ptr<Font> font;
    ASSERT_EQ(Font::Create(*family, 12, kFontStyleItalic, Unit::Pixel, font), S_OK);
    family.reset();
    EXPECT_FLOAT_EQ(font->GetHeight(96), 12 * 2355.0f / 2048);

    family = Family(L"Arial");
    std::unique_ptr<Font> refused;
    EXPECT_EQ(Font::Create(*family, 0, 0, Unit::Pixel, refused), E_INVALIDARG);
    EXPECT_EQ(Font::Create(*family, -3, 0, Unit::Pixel, refused), E_INVALIDARG);
    EXPECT_EQ(Font::Create(*family, 1e9f, 0, Unit::Pixel, refused), E_INVALIDARG);
    EXPECT_EQ(Font::Create(*family, 12, 16, Unit::Pixel, refused), E_INVALIDARG);
    EXPECT_EQ(Font::Create(*family, 12, 0, Unit::World, refused), E_INVALIDARG);
    EXPECT_FALSE(refused);
}
} // namespace

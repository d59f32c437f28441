// Colorizers: what counts as content (a solid colour ignores gradient fields), the content text
// (truncated channels, alpha first, "%f" coordinates), the registry order (packed words compared
// as signed numbers), and sharing through the registry (adoption of "Black").
#include "Utilities/Graphics/LColorizer.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using NV::LColor;
using NV::LColorizer;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;
using Registry = NV::DescriptorRegistry<LColorizer>;

LColor Argb(std::uint32_t word)
{
    LColor colour;
    return colour.FromDWORD(word);
}

const LColor kBlack = Argb(0xFF000000);
const LColor kWhite = Argb(0xFFFFFFFF);

// An unregistered colorizer, for the predicates.
RCPtr<LColorizer> Make(std::int32_t type, const LColor& colour, const LColor& end = {}, float sx = 0,
                       float sy = 0, float ex = 0, float ey = 0, const wchar_t* name = L"")
{
    return NV::MakeRC<LColorizer>(name, type, colour, end, sx, sy, ex, ey);
}

class LColorizerTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(Registry::GetCount(), 0u) << "every colorizer was released"; }
};

TEST_F(LColorizerTest, SolidColourIgnoresGradientFields)
{
    const auto plain = Make(LColorizer::kSolid, kBlack);
    const auto noisy = Make(LColorizer::kSolid, kBlack, kWhite, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(noisy->ContentEquals(plain));
    EXPECT_FALSE(noisy->IsLess(plain));
    EXPECT_FALSE(plain->IsLess(noisy));
    EXPECT_EQ(noisy->GetEndColour(), LColor{});
    EXPECT_EQ(noisy->GetEndY(), 0.0f);
    EXPECT_EQ(noisy->ToString(), "0:0xff000000");

    const auto a = LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, kBlack, {}, 0, 0, 0, 0);
    const auto b = LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, kBlack, kWhite, 1, 1, 1, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetName(), "*0:0xff000000");
}

TEST_F(LColorizerTest, ContentText)
{
    LColor half = Argb(0xFF2B2A2A);
    half.mAlpha = 0.5f;
    LColor nearlyWhite{0.999f, 1.0f, 1.0f, 1.0f};
    // colorizer, content text
    const std::tuple<RCPtr<LColorizer>, std::string> cases[] = {
        {Make(LColorizer::kSolid, Argb(0xFF2B2A2A)), "0:0xff2b2a2a"},
        {Make(LColorizer::kLinearGradient, kBlack, kWhite, 0, 0, 1, 0),
         "1:0xff000000:0xffffffff:0.000000:0.000000:1.000000:0.000000"},
        // 0.5 x 255 = 127.5, truncated; 0.999 x 255 = 254.745, truncated
        {Make(LColorizer::kSolid, half), "0:0x7f2b2a2a"},
        {Make(LColorizer::kSolid, nearlyWhite), "0:0xfffeffff"},
        {Make(LColorizer::kRadialGradient, kWhite, half, 0.25f, 0.5f, -1.5f, 2),
         "2:0xffffffff:0x7f2b2a2a:0.250000:0.500000:-1.500000:2.000000"},
    };
    for (const auto& [colorizer, text] : cases)
        EXPECT_EQ(colorizer->ToString(), text);
}

TEST_F(LColorizerTest, GradientsDifferingOnlyInEndYAreTwoColorizers)
{
    const auto a = LColorizer::FindOrCreateUnnamed(LColorizer::kLinearGradient, kBlack, kWhite, 0, 0, 1, 0);
    const auto b =
        LColorizer::FindOrCreateUnnamed(LColorizer::kLinearGradient, kBlack, kWhite, 0, 0, 1, 0.5f);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a->ContentEquals(b));
    EXPECT_NE(a->GetName(), b->GetName());
    EXPECT_TRUE(a->IsLess(b));
    EXPECT_EQ(Registry::GetCount(), 2u);
}

TEST_F(LColorizerTest, RegistryOrder)
{
    LColor halfAlpha = kBlack;
    halfAlpha.mAlpha = 0.5f; // packs to 0x80, although its text says 7f
    // first, second, first is less, second is less
    const std::tuple<RCPtr<LColorizer>, RCPtr<LColorizer>, bool, bool> cases[] = {
        // Alpha 0x80 and up is negative as a signed word, so it comes first.
        {Make(0, Argb(0x80000000)), Make(0, Argb(0x7FFFFFFF)), true, false},
        {Make(0, halfAlpha), Make(0, Argb(0x7F000000)), true, false},
        {Make(0, Argb(0x01000000)), Make(0, Argb(0x02000000)), true, false},
        // The type comes before the colour.
        {Make(0, kWhite), Make(1, kBlack), true, false},
        // Equal packed words with different channels: neither orders first.
        {Make(0, LColor{0.5f, 0, 0, 1}), Make(0, LColor{0.501f, 0, 0, 1}), false, false},
        // Gradients: end colour, then the coordinates in turn.
        {Make(1, kBlack, Argb(0x80000000)), Make(1, kBlack, Argb(0x10000000)), true, false},
        {Make(1, kBlack, kWhite, 0, 0, 0, 1), Make(1, kBlack, kWhite, 0, 0, 1, 0), true, false},
        {Make(1, kBlack, kWhite, 0, 0.5f, 0, 0), Make(1, kBlack, kWhite, 0, 0.25f, 1, 1), false, true},
        // The name last, in code-unit order.
        {Make(0, kBlack, {}, 0, 0, 0, 0, L"B"), Make(0, kBlack, {}, 0, 0, 0, 0, L"a"), true, false},
        {Make(0, kBlack), Make(0, kBlack), false, false},
    };
    for (const auto& [first, second, firstLess, secondLess] : cases)
    {
        EXPECT_EQ(first->IsLess(second), firstLess) << first->ToString() << " " << second->ToString();
        EXPECT_EQ(second->IsLess(first), secondLess) << first->ToString() << " " << second->ToString();
    }
    EXPECT_FALSE(Make(0, kBlack)->IsLess(nullptr));
    EXPECT_FALSE(Make(0, kBlack)->ContentEquals(nullptr));
}

// With channels that are whole bytes a packed word stands for exactly one colour, so the order
// is total: of two colorizers exactly one is less, or they are the same.
TEST_F(LColorizerTest, OrderOfByteColoursIsTotal)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> type(0, 1);
    std::uniform_int_distribution<std::uint32_t> word(0, 3);
    std::uniform_int_distribution<int> coordinate(0, 2);
    const std::uint32_t words[] = {0x00000000, 0x7F102030, 0x80102030, 0xFFFFFFFF};
    const wchar_t* const names[] = {L"", L"n", L"N"};
    std::vector<RCPtr<LColorizer>> all;
    for (int i = 0; i < 80; ++i)
        all.push_back(Make(type(random), Argb(words[word(random)]), Argb(words[word(random)]),
                           static_cast<float>(coordinate(random)) / 2, 0, 1,
                           static_cast<float>(coordinate(random)), names[coordinate(random)]));
    for (const auto& a : all)
        for (const auto& b : all)
        {
            const int verdicts = int(a->IsLess(b)) + int(b->IsLess(a)) + int(a->IsSameAs(b));
            ASSERT_EQ(verdicts, 1) << a->ToString() << " / " << b->ToString();
            for (const auto& c : all)
            {
                if (a->IsLess(b) && b->IsLess(c))
                {
                    ASSERT_TRUE(a->IsLess(c));
                }
            }
        }
}

TEST_F(LColorizerTest, NamedColourAdoptsTheUnnamedColorizerOfItsContent)
{
    const auto unnamed = LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, kBlack, {}, 0, 0, 0, 0);
    EXPECT_EQ(unnamed->GetName(), "*0:0xff000000");
    const auto black = LColorizer::FindOrCreate(L"Black", LColorizer::kSolid, kBlack, {}, 0, 0, 0, 0);
    EXPECT_EQ(black, unnamed);
    EXPECT_EQ(unnamed->GetName(), "Black");
    EXPECT_EQ(LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, kBlack, kWhite, 0, 0, 1, 1), black);

    // The name stays bound to black; other names and content-derived names are refused.
    EXPECT_FALSE(LColorizer::FindOrCreate(L"Black", LColorizer::kSolid, kWhite, {}, 0, 0, 0, 0));
    EXPECT_FALSE(LColorizer::FindOrCreate(L"*0:0xffffffff", LColorizer::kSolid, kWhite, {}, 0, 0, 0, 0));
    EXPECT_FALSE(LColorizer::FindOrCreate(L"", LColorizer::kSolid, kWhite, {}, 0, 0, 0, 0));
    EXPECT_EQ(Registry::GetCount(), 1u);
    // Names are exact: "black" is another colorizer of the same colour.
    const auto lower = LColorizer::FindOrCreate(L"black", LColorizer::kSolid, kBlack, {}, 0, 0, 0, 0);
    ASSERT_TRUE(lower);
    EXPECT_NE(lower, black);
    EXPECT_TRUE(lower->ContentEquals(black));
    EXPECT_FALSE(lower->IsSameAs(black));
}

TEST_F(LColorizerTest, ReleasedColorizerIsBuiltAnew)
{
    auto red = LColorizer::FindOrCreate(L"Red", LColorizer::kSolid, Argb(0xFFFF0000), {}, 0, 0, 0, 0);
    red->SetTag(LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, kWhite, {}, 0, 0, 0, 0));
    EXPECT_EQ(Registry::GetCount(), 2u);
    // The tag goes with the colorizer, and the tag's colorizer with it.
    red = nullptr;
    EXPECT_EQ(Registry::GetCount(), 0u);
    const auto again = LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, Argb(0xFFFF0000), {}, 0, 0, 0, 0);
    EXPECT_EQ(again->GetName(), "*0:0xffff0000");
}
} // namespace

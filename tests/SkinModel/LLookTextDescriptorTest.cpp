// Look text descriptors: the placement block as a stored format (byte layout and Base64 text),
// the text form with and without a font of its own, the private font copy, and equality with
// the strict order over placements, parts and fonts.
#include "SkinModel/LLookTextDescriptor.h"
#include "LookTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using LookTesting::CentredLabel;
using LookTesting::ColourPart;
using LookTesting::Placement;
using LookTesting::Text;
using NV::LFontDescriptor;
using NV::LLookTextDescriptor;
using NV::LLookTextPlacement;
using NV::RCPtr;
using SkinTesting::Utf8;

constexpr const char* kCentredTextBase64 = "AAAAAAAAAAAAAIA/AAAAAAAAAD+amRk+AAAAAJqZWT8AAAAAAAAAPw==";

class LLookTextDescriptorTest : public SkinTesting::SkinFixture
{
};

TEST_F(LLookTextDescriptorTest, PlacementBlockIsTenLittleEndianWordsWithIntegerOffsets)
{
    // The arguments give the relative edges first (x0, x1, y0, y1), then the two alignments, then
    // the four absolute offsets; the block interleaves them per axis as relative, absolute,
    // relative, absolute, alignment.
    const LLookTextPlacement p = Placement(0.25f, 1.0f, 0.0f, 0.5f, 0.5f, 1.0f, -2, 0x01020304, 7, -1);
    const LLookTextPlacement::Block block = p.ToBlock();
    const std::vector<std::uint8_t> bytes(block.begin(), block.end());
    // Each word is stored little-endian: 0.25f has the bit pattern 0x3E800000 and so stores as 00
    // 00 80 3E, and -2 in two's complement stores as FE FF FF FF. The offset 0x01020304 has four
    // different bytes, so it shows the byte order directly.
    const std::vector<std::uint8_t> expected = {
        0x00, 0x00, 0x80, 0x3E, // xRel0 0.25f
        0xFE, 0xFF, 0xFF, 0xFF, // xAbs0 -2
        0x00, 0x00, 0x80, 0x3F, // xRel1 1.0f
        0x04, 0x03, 0x02, 0x01, // xAbs1
        0x00, 0x00, 0x00, 0x3F, // xAlignment 0.5f
        0x00, 0x00, 0x00, 0x00, // yRel0
        0x07, 0x00, 0x00, 0x00, // yAbs0 7
        0x00, 0x00, 0x00, 0x3F, // yRel1 0.5f
        0xFF, 0xFF, 0xFF, 0xFF, // yAbs1 -1
        0x00, 0x00, 0x80, 0x3F, // yAlignment 1.0f
    };
    EXPECT_EQ(bytes, expected);
    // Reading the block back gives a placement equal to the one written, so the layout keeps every
    // field for these values.
    EXPECT_TRUE(LLookTextPlacement::FromBlock(block).Equals(p));
}

TEST_F(LLookTextDescriptorTest, TextFormHasAFontFieldOnlyForAFontOfItsOwn)
{
    const auto label = ColourPart(0xFFFFFFFF, 1, 1, L"LabelText");
    // With no font of its own, the text form is the Base64 placement, a colon, and the part's
    // text.
    EXPECT_EQ(Utf8(Text(CentredLabel(), label)->ToString()), std::string(kCentredTextBase64) + ":LabelText");

    const RCPtr<LFontDescriptor> bold = LFontDescriptor::Create();
    bold->SetStyle(1);
    const auto withFont = Text(CentredLabel(), label, bold);
    // A font of its own adds its fields after the part's text, separated by colons.
    EXPECT_EQ(Utf8(withFont->ToString()), std::string(kCentredTextBase64) + ":LabelText::1:0:0::-1:-1");
    EXPECT_NE(withFont->GetFont().Get(), bold.Get()) << "the descriptor keeps a private copy";
    // After the caller's font changes, the descriptor's own copy still has style 1.
    bold->SetStyle(2);
    EXPECT_EQ(withFont->GetFont()->GetStyle(), 1) << "changing the caller's font changes nothing";

    // A font given with only defaults counts as the default font; no text part leaves its field empty.
    const auto none = LLookTextDescriptor::NoTextDescriptor();
    // An all-zero 40-byte block is 13 full Base64 groups plus a last group holding one byte. That
    // encodes as 54 'A' characters followed by "==". Nothing follows the colon because there is no
    // part.
    EXPECT_EQ(Utf8(none->ToString()), std::string(56 - 2, 'A') + "==:");
    EXPECT_TRUE(none->HasDefaultFont());
    EXPECT_FALSE(none->GetPart());
    // A default placement with no part and a freshly created font gives the same text, so a font
    // left at its defaults writes no font field.
    EXPECT_EQ(Utf8(Text(LLookTextPlacement{}, nullptr, LFontDescriptor::Create())->ToString()),
              Utf8(none->ToString()));
}

TEST_F(LLookTextDescriptorTest, EqualityAndStrictOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto a = ColourPart(0xFF000000, 1, 1, L"A");
    const auto b = ColourPart(0xFF000000, 1, 1, L"B");
    const RCPtr<LFontDescriptor> big = LFontDescriptor::Create();
    big->SetSize(12.0f);

    // Each case is one ordered pair: equal is expected of Equals both ways, xFirst of
    // x->IsLess(y), and yFirst of y->IsLess(x).
    struct Case
    {
        RCPtr<LLookTextDescriptor> x;
        RCPtr<LLookTextDescriptor> y;
        bool equal;
        bool xFirst;
        bool yFirst;
        const char* why;
    };
    // In the NaN case the parts also differ, so "not less" both ways together with "not equal"
    // shows the comparison stops at the unordered placement. It does not fall through to the
    // parts. In the offset case, y (-5) comes first, which holds only for a signed comparison.
    const Case cases[] = {
        {Text(CentredLabel(), a), Text(CentredLabel(), a), true, false, false, "equal content"},
        {Text(Placement(0, 1, 0, 1), a), Text(Placement(0, 1, 0, 1, 0.5f), a), false, true, false,
         "placement decides first"},
        {Text(Placement(0, 1, 0, 1, 0, 0, 5), a), Text(Placement(0, 1, 0, 1, 0, 0, -5), a), false, false,
         true, "absolute offsets compare as signed integers"},
        {Text(Placement(nan, 1, 0, 1), a), Text(Placement(0, 1, 0, 1), b), false, false, false,
         "an unordered pair ends the comparison as not less, both ways"},
        {Text(CentredLabel(), nullptr), Text(CentredLabel(), a), false, true, false, "no part first"},
        {Text(CentredLabel(), a), Text(CentredLabel(), b), false, true, false, "parts by their order"},
        {Text(CentredLabel(), a), Text(CentredLabel(), a, big), false, true, false, "then the fonts"},
    };
    // Every case is checked in both directions, so equality must come out the same either way
    // round.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.x->Equals(c.y), c.equal) << c.why;
        EXPECT_EQ(c.y->Equals(c.x), c.equal) << c.why;
        EXPECT_EQ(c.x->IsLess(c.y), c.xFirst) << c.why;
        EXPECT_EQ(c.y->IsLess(c.x), c.yFirst) << c.why;
    }
    const auto self = Text(Placement(nan, 1, 0, 1), a);
    // A descriptor compared with itself still goes through its placement values, so a NaN
    // placement makes it unequal even to its own object.
    EXPECT_FALSE(self->Equals(self)) << "a NaN equals nothing, itself included";
    // A null other side answers false, for the part's IsLess and for the descriptor's Equals
    // alike.
    EXPECT_FALSE(a->IsLess(nullptr));
    EXPECT_FALSE(Text(CentredLabel(), a)->Equals(nullptr));
}
} // namespace

/*
 * Implements the text placement's storage form and the ordering of text descriptors. A placement
 * is packed field by field into a block of little-endian 32-bit words, and FromBlock reads it back
 * from the same offsets; ToString encodes that block in base64. Equality and order compare the
 * placement first, then the visual part, then the font. The constructor ensures every descriptor
 * holds a font object, which the default-font test depends on.
 */
#include "SkinModel/LLookTextDescriptor.h"

#include <cstring>

namespace NV
{
namespace
{
using String = StringT<wchar_t, char>;

// Writes the low byte first at at..at+3, so the block's layout does not depend on the host; word
// 0x11223344 at offset 0 becomes bytes 44 33 22 11.
void PutWord(LLookTextPlacement::Block& block, std::uint32_t at, std::uint32_t word)
{
    for (std::uint32_t i = 0; i < 4; ++i)
        block[at + i] = static_cast<std::uint8_t>(word >> (8 * i));
}

std::uint32_t GetWord(const LLookTextPlacement::Block& block, std::uint32_t at)
{
    std::uint32_t word = 0;
    // The inverse of PutWord: byte i is shifted back to bit 8*i.
    for (std::uint32_t i = 0; i < 4; ++i)
        word |= static_cast<std::uint32_t>(block[at + i]) << (8 * i);
    return word;
}

std::uint32_t Bits(float value)
{
    std::uint32_t word = 0;
    // memcpy moves the float's bit pattern without a numeric conversion, so -0.0 and 0.0 give
    // different words.
    std::memcpy(&word, &value, sizeof word);
    return word;
}

float FloatOf(std::uint32_t word)
{
    float value = 0;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// -1 less, 0 equal, 1 otherwise (greater, or an unordered pair, which is "not less").
int Compare(float a, float b)
{
    // For a NaN both tests fail, so it answers 1 whichever side it is on: never less, never equal.
    if (a < b)
        return -1;
    return a == b ? 0 : 1;
}

int Compare(std::int32_t a, std::int32_t b)
{
    return a < b ? -1 : (a == b ? 0 : 1);
}

// The parts' order with its equality: -1, 0 or 1 as above; an empty part first.
int ComparePart(const ConstRCPtr<LVisualPartDescriptor>& a, const ConstRCPtr<LVisualPartDescriptor>& b)
{
    // Empty parts order first; parts that are present count as equal by IsSameAs.
    if (!a || !b)
        return !a && !b ? 0 : (!a ? -1 : 1);
    if (a->IsLess(b))
        return -1;
    return a->IsSameAs(b) ? 0 : 1;
}

int CompareFont(const ConstRCPtr<LFontDescriptor>& a, const ConstRCPtr<LFontDescriptor>& b)
{
    // Fonts use Equals rather than IsSameAs as their equality.
    if (!a || !b)
        return !a && !b ? 0 : (!a ? -1 : 1);
    if (a->IsLess(b))
        return -1;
    return a->Equals(b) ? 0 : 1;
}
} // namespace

LLookTextPlacement::Block LLookTextPlacement::ToBlock() const
{
    // Value-initialised, so any bytes not covered by the ten words at offsets 0 to 36 are zero.
    Block block{};
    PutWord(block, 0, Bits(xRelOffset[0]));
    // The int32 to uint32 cast keeps the bit pattern, so -1 is stored as 0xFFFFFFFF, and
    // FromBlock's cast back yields -1 on two's-complement targets.
    PutWord(block, 4, static_cast<std::uint32_t>(xAbsOffset[0]));
    PutWord(block, 8, Bits(xRelOffset[1]));
    PutWord(block, 12, static_cast<std::uint32_t>(xAbsOffset[1]));
    PutWord(block, 16, Bits(xAlignment));
    PutWord(block, 20, Bits(yRelOffset[0]));
    PutWord(block, 24, static_cast<std::uint32_t>(yAbsOffset[0]));
    PutWord(block, 28, Bits(yRelOffset[1]));
    PutWord(block, 32, static_cast<std::uint32_t>(yAbsOffset[1]));
    PutWord(block, 36, Bits(yAlignment));
    return block;
}

LLookTextPlacement LLookTextPlacement::FromBlock(const Block& block)
{
    // Every field is overwritten from its offset; the offsets and field order must stay in step
    // with ToBlock.
    LLookTextPlacement p;
    p.xRelOffset[0] = FloatOf(GetWord(block, 0));
    p.xAbsOffset[0] = static_cast<std::int32_t>(GetWord(block, 4));
    p.xRelOffset[1] = FloatOf(GetWord(block, 8));
    p.xAbsOffset[1] = static_cast<std::int32_t>(GetWord(block, 12));
    p.xAlignment = FloatOf(GetWord(block, 16));
    p.yRelOffset[0] = FloatOf(GetWord(block, 20));
    p.yAbsOffset[0] = static_cast<std::int32_t>(GetWord(block, 24));
    p.yRelOffset[1] = FloatOf(GetWord(block, 28));
    p.yAbsOffset[1] = static_cast<std::int32_t>(GetWord(block, 32));
    p.yAlignment = FloatOf(GetWord(block, 36));
    return p;
}

bool LLookTextPlacement::Equals(const LLookTextPlacement& o) const
{
    // Uses float ==, so 0.0 equals -0.0 although their blocks differ, and a placement holding a
    // NaN is not equal to itself.
    return xRelOffset[0] == o.xRelOffset[0] && xAbsOffset[0] == o.xAbsOffset[0] &&
           xRelOffset[1] == o.xRelOffset[1] && xAbsOffset[1] == o.xAbsOffset[1] &&
           xAlignment == o.xAlignment && yRelOffset[0] == o.yRelOffset[0] &&
           yAbsOffset[0] == o.yAbsOffset[0] && yRelOffset[1] == o.yRelOffset[1] &&
           yAbsOffset[1] == o.yAbsOffset[1] && yAlignment == o.yAlignment;
}

bool LLookTextPlacement::IsLess(const LLookTextPlacement& o) const
{
    // Lexicographic in block order. For example, with equal first relative x offsets and absolute
    // x starts of 2 and 5, the first placement is less.
    for (const int order : {Compare(xRelOffset[0], o.xRelOffset[0]), Compare(xAbsOffset[0], o.xAbsOffset[0]),
                            Compare(xRelOffset[1], o.xRelOffset[1]), Compare(xAbsOffset[1], o.xAbsOffset[1]),
                            Compare(xAlignment, o.xAlignment), Compare(yRelOffset[0], o.yRelOffset[0]),
                            Compare(yAbsOffset[0], o.yAbsOffset[0]), Compare(yRelOffset[1], o.yRelOffset[1]),
                            Compare(yAbsOffset[1], o.yAbsOffset[1]), Compare(yAlignment, o.yAlignment)})
    {
        if (order != 0)
            return order < 0;
    }
    return false;
}

LLookTextDescriptor::LLookTextDescriptor(const LLookTextPlacement& placement,
                                         const ConstRCPtr<LVisualPartDescriptor>& part,
                                         const ConstRCPtr<LFontDescriptor>& font)
    : mPlacement(placement), mPart(part), mFont(font ? ConstRCPtr<LFontDescriptor>(font->Copy())
                                                     : ConstRCPtr<LFontDescriptor>(LFontDescriptor::Create()))
{
}

RCPtr<LLookTextDescriptor> LLookTextDescriptor::Create(const LLookTextPlacement& placement,
                                                       const ConstRCPtr<LVisualPartDescriptor>& part,
                                                       const ConstRCPtr<LFontDescriptor>& font)
{
    return MakeRC<LLookTextDescriptor>(placement, part, font);
}

const RCPtr<LLookTextDescriptor>& LLookTextDescriptor::NoTextDescriptor()
{
    // Built once on first use and answered on every call after, so GetEffectiveText can match
    // overrides against this one object.
    static const RCPtr<LLookTextDescriptor> none = Create(LLookTextPlacement{}, nullptr, nullptr);
    return none;
}

bool LLookTextDescriptor::HasDefaultFont() const
{
    return mFont->Equals(LFontDescriptor::GetDefault());
}

String LLookTextDescriptor::ToString() const
{
    // Example: a descriptor with no part and the default font gives the encoded block followed by
    // ":" alone.
    const LLookTextPlacement::Block block = mPlacement.ToBlock();
    StringT<char, wchar_t> base64;
    base64.EncodeBytes(kEncodeBase64, block.data(), static_cast<std::int32_t>(block.size()));
    String text(base64.GetBuffer());
    text.Append(String(L":"));
    if (mPart)
        text.Append(RegistryNames::CurrentName(*mPart));
    if (!HasDefaultFont())
    {
        text.Append(String(L":"));
        text.Append(mFont->ToString());
    }
    return text;
}

bool LLookTextDescriptor::Equals(const ConstRCPtr<LLookTextDescriptor>& other) const
{
    // The placement is compared field by field, the parts by IsSameAs and the fonts by Equals; an
    // empty other answers false.
    return other && mPlacement.Equals(other->mPlacement) && ComparePart(mPart, other->mPart) == 0 &&
           CompareFont(mFont, other->mFont) == 0;
}

bool LLookTextDescriptor::IsLess(const ConstRCPtr<LLookTextDescriptor>& other) const
{
    if (!other)
        return false;
    if (mPlacement.IsLess(other->mPlacement))
        return true;
    // A placement that is neither less nor equal, such as one holding a NaN, answers false here in
    // both directions.
    if (!mPlacement.Equals(other->mPlacement))
        return false;
    // Only reached on equal placements; the part decides before the font.
    for (const int order : {ComparePart(mPart, other->mPart), CompareFont(mFont, other->mFont)})
        if (order != 0)
            return order < 0;
    return false;
}
} // namespace NV

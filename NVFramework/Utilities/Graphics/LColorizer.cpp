/*
 * Builds colorizers and hands each new one to the descriptor registry, which returns a registered
 * match or keeps the new one. ContentEquals, IsSameAs and IsLess give the registry its matching
 * and ordering, and ToString gives the content text that unnamed colorizers are known by.
 */
#include "Utilities/Graphics/LColorizer.h"

namespace NV
{
namespace
{
using Registry = DescriptorRegistry<LColorizer>;

// The packed word read as the signed number the registry order compares.
std::int32_t SignedWord(const LColor& colour)
{
    // An alpha of 0x80 or more sets the top bit, so the word is negative: 0xff000000 becomes
    // -16777216 and orders before 0x7f000000.
    return static_cast<std::int32_t>(colour.ToDWORD());
}

// -1 when a orders first, 1 when b does, 0 when neither: the packed words decide, and equal
// words with different channels leave the pair unordered.
int CompareColours(const LColor& a, const LColor& b)
{
    if (SignedWord(a) < SignedWord(b))
        return -1;
    // Tied words with different channels give 1 in both directions, so IsLess is false both ways.
    return a == b ? 0 : 1;
}

// A NaN on either side gives 1 both ways, so such a pair orders neither way.
int CompareFloats(float a, float b)
{
    if (a < b)
        return -1;
    return a == b ? 0 : 1;
}
} // namespace

LColorizer::LColorizer(const String& name, std::int32_t type, const LColor& colour, const LColor& endColour,
                       float startX, float startY, float endX, float endY)
    : mName(name), mType(type), mColour(colour)
{
    // A solid colorizer returns here, so its end colour and coordinates keep their zero defaults.
    if (type == kSolid)
        return;
    mEndColour = endColour;
    mStartX = startX;
    mStartY = startY;
    mEndX = endX;
    mEndY = endY;
}

RCPtr<LColorizer> LColorizer::FindOrCreate(const String& name, std::int32_t type, const LColor& colour,
                                           const LColor& endColour, float startX, float startY, float endX,
                                           float endY)
{
    // Names the registry does not accept as given return null before any colorizer is built.
    if (!Registry::IsGivenName(name))
        return RCPtr<LColorizer>::Null;
    return Registry::FindOrCreateNamed(
        MakeRC<LColorizer>(name, type, colour, endColour, startX, startY, endX, endY));
}

RCPtr<LColorizer> LColorizer::FindOrCreateUnnamed(std::int32_t type, const LColor& colour,
                                                  const LColor& endColour, float startX, float startY,
                                                  float endX, float endY)
{
    return Registry::FindOrCreateUnnamed(
        MakeRC<LColorizer>(String(), type, colour, endColour, startX, startY, endX, endY));
}

bool LColorizer::ContentEquals(const ConstRCPtr<LColorizer>& other) const
{
    if (!other)
        return false;
    // Channels compare as floats, so two colours that pack to the same word may still differ here.
    if (mType != other->mType || !(mColour == other->mColour))
        return false;
    // A solid colorizer's other fields are always defaults, so nothing more needs comparing.
    if (mType == kSolid)
        return true;
    return mEndColour == other->mEndColour && mStartX == other->mStartX && mStartY == other->mStartY &&
           mEndX == other->mEndX && mEndY == other->mEndY;
}

bool LColorizer::IsSameAs(const ConstRCPtr<LColorizer>& other) const
{
    return ContentEquals(other) && mName == other->mName;
}

bool LColorizer::IsLess(const ConstRCPtr<LColorizer>& other) const
{
    if (!other)
        return false;
    if (mType != other->mType)
        return mType < other->mType;
    if (const int order = CompareColours(mColour, other->mColour); order != 0)
        return order < 0;
    if (mType != kSolid)
    {
        if (const int order = CompareColours(mEndColour, other->mEndColour); order != 0)
            return order < 0;
        const float mine[] = {mStartX, mStartY, mEndX, mEndY};
        const float theirs[] = {other->mStartX, other->mStartY, other->mEndX, other->mEndY};
        for (int i = 0; i < 4; ++i)
            if (const int order = CompareFloats(mine[i], theirs[i]); order != 0)
                return order < 0;
    }
    // The name decides last, so colorizers of equal content under different names still have an
    // order.
    return mName < other->mName;
}

StringT<wchar_t, char> LColorizer::ToString() const
{
    // A solid colour of packed word 0xff2b2a2a writes "0:0xff2b2a2a".
    String text = String::Format(L"%d:%s", mType, mColour.ToText().GetBuffer());
    if (mType != kSolid)
        text.Append(String::Format(L":%s:%f:%f:%f:%f", mEndColour.ToText().GetBuffer(),
                                   static_cast<double>(mStartX), static_cast<double>(mStartY),
                                   static_cast<double>(mEndX), static_cast<double>(mEndY)));
    return text;
}

NVRESULT LColorizer::Unregister()
{
    return Registry::Unregister(*this);
}
} // namespace NV

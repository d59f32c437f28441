/*
 * Copies, merges, prints, compares and resolves font descriptors. ApplyOverrides starts from a
 * fresh copy of the base and writes over it only the fields the override sets. Equals and IsLess
 * share one rule: the relative flag counts only for a nonzero size, which keeps the order
 * consistent with equality. ResolveFont builds an LFont from the system family and style and a
 * DPI-scaled size, then lets the descriptor's family, size and style override them.
 */
#include "SkinModel/LFontDescriptor.h"

#include "Renderer/RendererServices.h"
#include "SkinModel/IRootWindowDpi.h"

namespace NV
{
namespace
{
// -1 when a orders first, 1 when b does or the pair is unordered (a NaN), 0 when equal.
template <class T>
int CompareNumbers(T a, T b)
{
    if (a < b)
        return -1;
    return a == b ? 0 : 1;
}

int CompareTexts(const StringT<wchar_t, char>& a, const StringT<wchar_t, char>& b)
{
    return a.Compare(b, true);
}
} // namespace

RCPtr<LFontDescriptor> LFontDescriptor::Create()
{
    return MakeRC<LFontDescriptor>();
}

RCPtr<LFontDescriptor> LFontDescriptor::Copy() const
{
    RCPtr<LFontDescriptor> copy = Create();
    copy->mFamily = mFamily;
    copy->mStyle = mStyle;
    copy->mSize = mSize;
    copy->mSizeIsRelative = mSizeIsRelative;
    copy->mExtraText = mExtraText;
    copy->mXOverflow = mXOverflow;
    copy->mYOverflow = mYOverflow;
    return copy;
}

RCPtr<LFontDescriptor> LFontDescriptor::ApplyOverrides(const ConstRCPtr<LFontDescriptor>& base,
                                                       const ConstRCPtr<LFontDescriptor>& override)
{
    // The result is always a new object, so changing it never touches the base or the shared
    // default.
    RCPtr<LFontDescriptor> result = base ? base->Copy() : Create();
    if (!override)
        return result;
    if (!override->mFamily.IsEmpty())
        result->mFamily = override->mFamily;
    if (override->mStyle != kNotSet)
        result->mStyle = override->mStyle;
    // With a base size of 12, a relative override of 1.5 gives 18. An unset base size of 0 times
    // any factor stays 0, so the size stays unset.
    if (override->mSize != 0)
        result->mSize = override->mSizeIsRelative ? override->mSize * result->mSize : override->mSize;
    if (override->mXOverflow != kNotSet)
        result->mXOverflow = override->mXOverflow;
    if (override->mYOverflow != kNotSet)
        result->mYOverflow = override->mYOverflow;
    return result;
}

const ConstRCPtr<LFontDescriptor>& LFontDescriptor::GetDefault()
{
    // Built once, on the first call, and then shared by every caller.
    static const ConstRCPtr<LFontDescriptor> defaultDescriptor(Create());
    return defaultDescriptor;
}

LFontDescriptor::String LFontDescriptor::ToString() const
{
    // Appended rather than formatted whole, so that neither text is cut by the formatter's buffer.
    String text(mFamily);
    text.Append(
        String::Format(L":%d:%.20g:%d:", mStyle, static_cast<double>(mSize), mSizeIsRelative ? 1 : 0));
    text.Append(mExtraText);
    text.Append(String::Format(L":%d:%d", mXOverflow, mYOverflow));
    return text;
}

bool LFontDescriptor::Equals(const ConstRCPtr<LFontDescriptor>& other) const
{
    if (!other)
        return false;
    return mFamily == other->mFamily && mStyle == other->mStyle && mSize == other->mSize &&
           (mSize == 0 || mSizeIsRelative == other->mSizeIsRelative) && mExtraText == other->mExtraText &&
           mXOverflow == other->mXOverflow && mYOverflow == other->mYOverflow;
}

bool LFontDescriptor::IsLess(const ConstRCPtr<LFontDescriptor>& other) const
{
    if (!other)
        return false;
    // Only this side's size is checked. When the two sizes differ, the size comparison already
    // decides the order before the flag is reached, so checking one side is enough.
    // CompareNumbers<int> orders false before true.
    const int relative = mSize != 0 ? CompareNumbers<int>(mSizeIsRelative, other->mSizeIsRelative) : 0;
    // All seven comparisons are evaluated before the loop runs, even when the first one already
    // decides the order.
    for (const int order :
         {CompareTexts(mFamily, other->mFamily), CompareNumbers(mStyle, other->mStyle),
          CompareNumbers(mSize, other->mSize), relative, CompareTexts(mExtraText, other->mExtraText),
          CompareNumbers(mXOverflow, other->mXOverflow), CompareNumbers(mYOverflow, other->mYOverflow)})
    {
        if (order != 0)
            return order < 0;
    }
    return false;
}

ConstRCPtr<LFont> LFontDescriptor::ResolveFont(const ConstRCPtr<LFontDescriptor>& font,
                                               IRootWindowDpi* rootWindow)
{
    const SystemFontInfo system = GetApplicationSystemFont();
    String family = system.family;
    std::int32_t style = system.style;
    // Skins are designed against a 9-point base whatever size the system's font has.
    float size = 9.0f;
    if (rootWindow != nullptr)
    {
        std::uint32_t horizontal = 0;
        std::uint32_t vertical = 0;
        rootWindow->GetDpi(horizontal, vertical);
        // At 96 by 96 DPI the factor is 1 and the size stays 9; at 144 by 144 it is 1.5, giving
        // 13.5.
        size = static_cast<float>(size * ((static_cast<double>(horizontal) + vertical) / 192.0));
    }
    if (font)
    {
        if (!font->mFamily.IsEmpty())
            family = font->mFamily;
        // A size below 1 point counts as not set, also as a factor.
        if (font->mSize >= 1.0f)
            size = font->mSizeIsRelative ? font->mSize * size : font->mSize;
        if (font->mStyle != kNotSet)
            style = font->mStyle;
    }
    // The overflow fields and the extra text play no part in the resolved font.
    return LFont::GetFont(family, size, style);
}
} // namespace NV

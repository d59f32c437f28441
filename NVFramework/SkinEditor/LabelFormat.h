#pragma once
// FormatLabel: a string-table text used as a pattern with the numbers and texts a caller has
// (the "LABEL" of a counter label: "%d docked parts"). Skin texts are data anybody may edit, so
// they are never handed to printf: only the conversions the caller supplies are replaced, "%d"
// and "%u" by the next argument when it is a number, "%s" by the next when it is a text, and
// every other "%" sequence (flags, widths, "%n", "%x", "%%", a missing or mismatched argument,
// a "%" at the end) is written as it stands. Arguments are taken in order; those left over are
// not written.
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <vector>

namespace NV
{
class LabelArgument
{
public:
    using String = StringT<wchar_t, char>;

    LabelArgument(std::int64_t number) : mNumber(number), mIsText(false) {}
    LabelArgument(std::int32_t number) : LabelArgument(static_cast<std::int64_t>(number)) {}
    LabelArgument(std::uint32_t number) : LabelArgument(static_cast<std::int64_t>(number)) {}
    LabelArgument(const String& text) : mText(text), mIsText(true) {}
    LabelArgument(const wchar_t* text) : mText(text), mIsText(true) {}

    bool IsText() const { return mIsText; }
    std::int64_t GetNumber() const { return mNumber; }
    const String& GetText() const { return mText; }

private:
    std::int64_t mNumber = 0;
    String mText;
    bool mIsText;
};

// "%u" of a negative number writes its low 32 bits as an unsigned number, as the counters'
// printf form did.
StringT<wchar_t, char> FormatLabel(const StringT<wchar_t, char>& pattern,
                                   const std::vector<LabelArgument>& arguments);
} // namespace NV

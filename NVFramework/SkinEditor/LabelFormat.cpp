/*
 * Fills a pattern's %d, %u and %s conversions from arguments taken in order, copying every other
 * character and each unmatched conversion as written.
 */
#include "SkinEditor/LabelFormat.h"

#include <string>
#include <string_view>

namespace NV
{
StringT<wchar_t, char> FormatLabel(const StringT<wchar_t, char>& pattern,
                                   const std::vector<LabelArgument>& arguments)
{
    const std::wstring_view text(pattern.GetBuffer(), static_cast<std::size_t>(pattern.GetLength()));
    auto next = arguments.begin();
    std::wstring result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // A '%' that is the last character has nothing after it, so it is copied like any other
        // character.
        if (text[i] != L'%' || i + 1 == text.size())
        {
            result.push_back(text[i]);
            continue;
        }
        const wchar_t conversion = text[i + 1];
        const bool supplied = next != arguments.end();
        if (supplied && !next->IsText() && (conversion == L'd' || conversion == L'u'))
        {
            const std::int64_t number = next->GetNumber();
            // For example, -1 under %u keeps its low 32 bits and is written as 4294967295.
            if (conversion == L'u' && number < 0)
                result += std::to_wstring(static_cast<std::uint32_t>(number));
            else
                result += std::to_wstring(number);
            ++next;
        }
        else if (supplied && next->IsText() && conversion == L's')
        {
            const StringT<wchar_t, char>& argument = next->GetText();
            result.append(argument.GetBuffer(), static_cast<std::size_t>(argument.GetLength()));
            ++next;
        }
        else
        {
            // The argument is not consumed here, so a missing or mismatched one can still fill a
            // later conversion.
            result.push_back(L'%');
            result.push_back(conversion);
        }
        ++i;
    }
    return StringT<wchar_t, char>(result.c_str());
}
} // namespace NV

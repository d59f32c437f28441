#include "FirmwareUpdater/Panel/Engine/HasSwitch.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Where the arguments of the line start: at its first character and after every blank that is
// not inside a quoted piece. A quote opens a piece where an argument starts or right after an
// "=" (a switch's quoted value), and the next single quote closes it: two quotes in a row inside
// a piece stand for one quote of its text.
std::vector<std::int32_t> ArgumentStarts(const wchar_t* text, std::int32_t length)
{
    std::vector<std::int32_t> starts;
    bool quoted = false;
    std::int32_t start = 0;
    for (std::int32_t i = 0; i < length; ++i)
    {
        if (i == start)
            starts.push_back(i);
        const wchar_t c = text[i];
        if (quoted)
        {
            if (c == L'"' && i + 1 < length && text[i + 1] == L'"')
                ++i;
            else
                quoted = c != L'"';
        }
        else if (c == L' ')
            start = i + 1;
        else if (c == L'"' && (i == start || text[i - 1] == L'='))
            quoted = true;
    }
    return starts;
}
} // namespace

bool HasSwitch(const NV::StringT<wchar_t, char>& line, const NV::StringT<wchar_t, char>& switchText,
               NV::StringT<wchar_t, char>& value)
{
    using WString = NV::StringT<wchar_t, char>;
    value = WString();
    const std::int32_t switchLength = switchText.GetLength();
    if (switchLength < 2 || switchText.GetBuffer()[0] != L'-')
        return false;

    const std::int32_t lineLength = line.GetLength();
    const wchar_t* text = line.GetBuffer();
    // Case mapping keeps one unit per unit, so positions in the upper-case line are positions
    // in the line.
    const WString upper = line.ToUpper();
    const wchar_t* upperText = upper.GetBuffer();
    const wchar_t* wanted = switchText.GetBuffer();
    // A switch counts only where an argument starts: a switch's name inside a value or a file
    // name ("fw-always_update") is text, not a switch.
    std::int32_t at = -1;
    for (const std::int32_t start : ArgumentStarts(text, lineLength))
    {
        if (lineLength - start < switchLength)
            break;
        if (std::equal(wanted, wanted + switchLength, upperText + start))
        {
            at = start;
            break;
        }
    }
    if (at < 0)
        return false;
    const std::int32_t end = at + switchLength;

    if (wanted[switchLength - 1] != L'=')
        return end == lineLength || text[end] == L' ';

    if (end == lineLength)
        return true;
    if (text[end] == L' ')
        return false;
    if (text[end] == L'"')
    {
        // Up to the closing quote, or the line's end without one; a doubled quote is one quote
        // of the value.
        std::wstring quoted;
        for (std::int32_t i = end + 1; i < lineLength; ++i)
        {
            if (text[i] == L'"')
            {
                if (i + 1 >= lineLength || text[i + 1] != L'"')
                    break;
                ++i;
            }
            quoted += text[i];
        }
        value = WString(quoted.c_str());
        return true;
    }
    std::int32_t stop = end;
    while (stop < lineLength && text[stop] != L' ')
        ++stop;
    value = line.Mid(end, stop - end);
    return true;
}

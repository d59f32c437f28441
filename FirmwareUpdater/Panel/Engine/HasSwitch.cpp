#include "FirmwareUpdater/Panel/Engine/HasSwitch.h"

#include <algorithm>
#include <vector>

namespace
{
// Where the arguments of the line start: at its first character and after every blank that is
// not inside a quoted piece. A quote opens a piece where an argument starts or right after an
// "=" (a switch's quoted value), and the next quote closes it.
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
            quoted = c != L'"';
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
        std::int32_t close = end + 1;
        while (close < lineLength && text[close] != L'"')
            ++close;
        value = line.Mid(end + 1, close - end - 1);
        return true;
    }
    std::int32_t stop = end;
    while (stop < lineLength && text[stop] != L' ')
        ++stop;
    value = line.Mid(end, stop - end);
    return true;
}

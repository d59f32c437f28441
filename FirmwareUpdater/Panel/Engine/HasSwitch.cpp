#include "FirmwareUpdater/Panel/Engine/HasSwitch.h"

bool HasSwitch(const NV::StringT<wchar_t, char>& line, const NV::StringT<wchar_t, char>& switchText,
               NV::StringT<wchar_t, char>& value)
{
    using WString = NV::StringT<wchar_t, char>;
    value = WString();
    const std::int32_t switchLength = switchText.GetLength();
    if (switchLength < 2 || switchText.GetBuffer()[0] != L'-')
        return false;

    const std::int32_t at = line.ToUpper().Find(switchText);
    if (at < 0)
        return false;
    const std::int32_t end = at + switchLength;
    const std::int32_t lineLength = line.GetLength();
    const wchar_t* text = line.GetBuffer();

    if (switchText.GetBuffer()[switchLength - 1] != L'=')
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

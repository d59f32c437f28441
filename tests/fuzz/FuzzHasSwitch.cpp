// Any command line against every switch of the program: the lookup must read nothing outside
// the line, and what it answers must be true of the line. A switch counts only where an
// argument starts (the line's start, or after a blank that no quoted piece holds; a quote opens
// a piece at an argument's start or right after "=", the next single quote closes it, and two
// quotes in a row inside it are one quote of its text): the first switch text found at such a
// place decides. The first byte picks the switch; the
// rest are the line's characters, two bytes each (little-endian), so that letters whose case
// mapping is not plain ASCII are reached as well.
#include "FirmwareUpdater/Panel/Engine/HasSwitch.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using FuzzSupport::Check;

namespace
{
using WString = NV::StringT<wchar_t, char>;

const wchar_t* const kSwitches[] = {
    L"-RETURN_UPDATE_MODE_STATUS",
    L"-SILENT",
    L"-SILENT_IF_UPDATE_NOT_NEEDED",
    L"-ALWAYS_UPDATE",
    L"-START_UPDATE_AUTOMATICALLY",
    L"-FIRMWARE_IMAGE_NAME=",
    L"-ABSOLUTE_FIRMWARE_FILE_PATH=",
    L"-",
    L"SILENT",
    L"-=",
};

// The first place where an argument starts with the switch text (any case), or npos.
std::size_t FirstSwitchAtArgumentStart(const std::wstring& upper, const std::wstring& switchText)
{
    bool quoted = false;
    bool atStart = true;
    for (std::size_t i = 0; i < upper.size(); ++i)
    {
        if (atStart && upper.compare(i, switchText.size(), switchText) == 0)
            return i;
        const wchar_t c = upper[i];
        const bool wasStart = atStart;
        atStart = false;
        if (quoted)
        {
            if (c == L'"' && i + 1 < upper.size() && upper[i + 1] == L'"')
                ++i;
            else
                quoted = c != L'"';
        }
        else if (c == L' ')
            atStart = true;
        else if (c == L'"' && (wasStart || (i > 0 && upper[i - 1] == L'=')))
            quoted = true;
    }
    return std::wstring::npos;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::wstring switchText = kSwitches[data[0] % std::size(kSwitches)];
    std::wstring text;
    for (std::size_t i = 1; i + 1 < size; i += 2)
    {
        const wchar_t c = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
        if (c != 0) // the line is a C string
            text.push_back(c);
    }
    const WString line(text.c_str());
    WString value(L"stale");
    const bool found = HasSwitch(line, WString(switchText.c_str()), value);

    // Case mapping keeps one unit per unit, which the lookup relies on for its positions.
    Check(line.ToUpper().GetLength() == line.GetLength());
    const std::wstring upper(line.ToUpper().GetBuffer());
    const std::wstring got(value.GetBuffer());
    const bool usable = switchText.size() >= 2 && switchText[0] == L'-';
    const std::size_t at = usable ? FirstSwitchAtArgumentStart(upper, switchText) : std::wstring::npos;
    const std::size_t end = at + switchText.size();
    if (!found)
    {
        Check(got.empty());
        // Missed only when there is no such place, or a plain switch runs on into more text.
        Check(at == std::wstring::npos ||
              (switchText.back() != L'=' && end < text.size() && text[end] != L' ') ||
              (switchText.back() == L'=' && end < text.size() && text[end] == L' '));
        return 0;
    }
    Check(at != std::wstring::npos);
    if (switchText.back() != L'=')
    {
        Check(got.empty());
        Check(end == text.size() || text[end] == L' ');
        return 0;
    }
    // A value is the piece of the line after the switch, in the case it was typed in: unquoted it
    // holds no blank; quoted, it stands there with each of its quotes doubled.
    if (end < text.size() && text[end] == L'"')
    {
        std::wstring doubled;
        for (const wchar_t c : got)
        {
            doubled += c;
            if (c == L'"')
                doubled += L'"';
        }
        Check(text.compare(end + 1, doubled.size(), doubled) == 0);
    }
    else
    {
        Check(text.compare(end, got.size(), got) == 0);
        Check(got.find(L' ') == std::wstring::npos);
    }
    return 0;
}

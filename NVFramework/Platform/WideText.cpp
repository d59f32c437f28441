/*
 * Converts between wide strings and UTF-8 by hand, one code point per wchar_t in both directions.
 * Invalid input never stops the conversion; it yields U+FFFD for the offending unit or sequence.
 */
#include "Platform/WideText.h"

#include <cstdint>

namespace NV::Platform
{
std::string WideToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const wchar_t wide : text)
    {
        auto cp = static_cast<std::uint32_t>(wide);
        // Surrogates become U+FFFD before encoding. So do values above U+10FFFF, including
        // negative wchar_t values, which the cast turns into large numbers.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        if (cp < 0x80)
            out += static_cast<char>(cp);
        else if (cp < 0x800)
        {
            // For U+00E9, 0xE9 >> 6 = 3 gives 0xC3, and 0xE9 & 0x3F = 0x29 gives 0xA9.
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        else if (cp < 0x10000)
        {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::wstring Utf8ToWide(std::string_view utf8)
{
    std::wstring out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size())
    {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp = 0;
        std::size_t extra = 0;
        std::uint32_t minimum = 0;
        if (lead < 0x80)
            cp = lead;
        else if ((lead & 0xE0) == 0xC0)
        {
            cp = lead & 0x1F;
            extra = 1;
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            cp = lead & 0x0F;
            extra = 2;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            cp = lead & 0x07;
            extra = 3;
            minimum = 0x10000;
        }
        else
        {
            // A stray continuation byte, or any byte from 0xF8 up, gives one U+FFFD and consumes
            // one byte.
            out += L'\xFFFD';
            ++i;
            continue;
        }
        std::size_t taken = 0;
        // Stops at the first byte that is not a continuation byte and leaves it to start the next
        // character, so a cut sequence costs only one U+FFFD.
        while (taken < extra && i + 1 + taken < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1 + taken]) & 0xC0) == 0x80)
        {
            // For E2 82 AC, cp goes 0x2, then 0x82, then 0x20AC.
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + 1 + taken]) & 0x3F);
            ++taken;
        }
        i += 1 + taken;
        // The minimum rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
        if (taken != extra || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            out += L'\xFFFD';
        else
            out += static_cast<wchar_t>(cp);
    }
    return out;
}
} // namespace NV::Platform

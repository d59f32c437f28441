#pragma once
// Text that the generators put between the quotes of a C++ string literal: class and control
// names come from skins and hand-edited lists, and a quote or backslash in one must neither end
// the literal nor escape its end, so that the generated source compiles. Nor may a name make the
// compiler warn, since a program may build the generated sources with warnings as errors: a
// bidirectional control character pasted with right-to-left text, which could show the source
// otherwise than it reads, and a question mark after another, which would begin a trigraph, are
// escaped too.
#include <string>
#include <string_view>

namespace NV::SkinUtils
{
// Appends the value with '"' and '\' escaped, control characters as octal escapes, the embedding,
// override and isolate controls (U+202A to U+202E, U+2066 to U+2069) as universal character names
// and a '?' that follows another as "\?". The literal's value is the value's bytes.
inline void AppendCppStringContent(std::string& text, std::string_view value)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        const char ch = value[i];
        const auto byte = static_cast<unsigned char>(ch);
        // U+202A..U+202E are E2 80 AA..AE in UTF-8, U+2066..U+2069 are E2 81 A6..A9.
        if (byte == 0xE2 && i + 2 < value.size())
        {
            const auto second = static_cast<unsigned char>(value[i + 1]);
            const auto third = static_cast<unsigned char>(value[i + 2]);
            if ((second == 0x80 && third >= 0xAA && third <= 0xAE) ||
                (second == 0x81 && third >= 0xA6 && third <= 0xA9))
            {
                const unsigned code = 0x2000u | ((second & 0x3Fu) << 6) | (third & 0x3Fu);
                text.append("\\u")
                    .append(1, kHex[(code >> 12) & 15])
                    .append(1, kHex[(code >> 8) & 15])
                    .append(1, kHex[(code >> 4) & 15])
                    .append(1, kHex[code & 15]);
                i += 2;
                continue;
            }
        }
        if (ch == '"' || ch == '\\' || (ch == '?' && i > 0 && value[i - 1] == '?'))
            text.append(1, '\\').append(1, ch);
        else if (byte < 0x20 || byte == 0x7F)
            text.append(1, '\\')
                .append(1, static_cast<char>('0' + (byte >> 6)))
                .append(1, static_cast<char>('0' + ((byte >> 3) & 7)))
                .append(1, static_cast<char>('0' + (byte & 7)));
        else
            text += ch;
    }
}
} // namespace NV::SkinUtils

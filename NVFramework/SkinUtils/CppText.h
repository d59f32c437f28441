#pragma once
// Text that the generators put between the quotes of a C++ string literal: class and control
// names come from skins and hand-edited lists, and a quote or backslash in one must neither end
// the literal nor escape its end, so that the generated source compiles.
#include <string>
#include <string_view>

namespace NV::SkinUtils
{
// Appends the value with '"' and '\' escaped and control characters as octal escapes.
inline void AppendCppStringContent(std::string& text, std::string_view value)
{
    for (const char ch : value)
    {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\')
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

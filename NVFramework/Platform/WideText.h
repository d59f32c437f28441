#pragma once
// Wide text (one code point per wchar_t) and UTF-8, as the libraries under the platform layer
// take and give text. Code points that UTF-8 cannot carry (surrogates, beyond U+10FFFF) and
// malformed UTF-8 sequences become U+FFFD.
#include <string>
#include <string_view>

namespace NV::Platform
{
[[nodiscard]] std::string WideToUtf8(std::wstring_view text);
[[nodiscard]] std::wstring Utf8ToWide(std::string_view utf8);
} // namespace NV::Platform

#pragma once
// The user-interface language as a Windows language identifier, taken from the locale the user
// chose for messages: LC_MESSAGES, else LANG. Only the nine languages the framework has texts for
// are recognised; anything else (unset, "C", "POSIX", another language) is US English, 0x0409.
#include <cstdint>
#include <string_view>

namespace NV::Platform
{
inline constexpr std::uint32_t kDefaultUserLanguage = 0x0409;

// The identifier of a locale name such as "de_DE.UTF-8", "pt_BR" or "zh_TW@radical".
[[nodiscard]] std::uint32_t LanguageIdFromLocaleName(std::string_view locale);
// The language from the environment, as above.
[[nodiscard]] std::uint32_t GetUserInterfaceLanguage();
} // namespace NV::Platform

/*
 * Maps a POSIX locale name to a Windows language identifier. It splits the name into language,
 * territory and modifier, and matches the language against a small table. Chinese is further split
 * by territory or script. GetUserInterfaceLanguage feeds it from the environment.
 */
#include "Platform/UserLanguage.h"

#include <cstdlib>
#include <string>

namespace NV::Platform
{
namespace
{
struct LocaleLanguage
{
    std::string_view language;
    std::uint32_t id;
};

// The language part of the locale to the identifier of its main country.
constexpr LocaleLanguage kLanguages[] = {
    {"en", 0x0409}, {"de", 0x0407}, {"es", 0x0C0A}, {"fr", 0x040C},
    {"it", 0x0410}, {"ja", 0x0411}, {"ko", 0x0412}, {"zh", 0x0804},
};

// Chinese comes in two scripts; the territory (or an explicit script) tells which.
std::uint32_t ChineseId(std::string_view territory, std::string_view modifier)
{
    // The matches are case-sensitive: "zh_TW" and "zh@hant" give 0x0404, while "zh_tw" falls
    // through to 0x0804.
    if (modifier == "hant" || territory == "TW")
        return 0x0404;
    if (territory == "HK")
        return 0x0C04;
    if (territory == "MO")
        return 0x1404;
    if (territory == "SG")
        return 0x1004;
    return 0x0804;
}
} // namespace

std::uint32_t LanguageIdFromLocaleName(std::string_view locale)
{
    // language[_territory][.codeset][@modifier]
    std::string_view modifier;
    if (const auto at = locale.find('@'); at != std::string_view::npos)
    {
        modifier = locale.substr(at + 1);
        locale = locale.substr(0, at);
    }
    // For "de_DE.UTF-8" there is no '@', and cutting at '.' leaves "de_DE". That gives language
    // "de" and territory "DE", so the answer is 0x0407. "pt_BR" matches no entry and gets
    // kDefaultUserLanguage.
    locale = locale.substr(0, locale.find('.'));
    const auto underscore = locale.find('_');
    const std::string_view language = locale.substr(0, underscore);
    const std::string_view territory =
        underscore == std::string_view::npos ? std::string_view() : locale.substr(underscore + 1);
    for (const LocaleLanguage& entry : kLanguages)
        if (entry.language == language)
            return language == "zh" ? ChineseId(territory, modifier) : entry.id;
    return kDefaultUserLanguage;
}

std::uint32_t GetUserInterfaceLanguage()
{
    for (const char* name : {"LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0')
            return LanguageIdFromLocaleName(value);
    return kDefaultUserLanguage;
}
} // namespace NV::Platform

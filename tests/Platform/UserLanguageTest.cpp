/*
 * Checks how a locale name becomes a language id and which environment variable picks the
 * user-interface language: LC_MESSAGES when set and not empty, otherwise LANG, otherwise the
 * fallback id.
 */
#include "Platform/UserLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
using NV::Platform::GetUserInterfaceLanguage;
using NV::Platform::LanguageIdFromLocaleName;

TEST(UserLanguage, LocaleNamesOfTheFrameworksLanguages)
{
    // For most names only the language decides, so de_DE and de_AT share an id, while Chinese
    // names keep their region; encodings and modifiers are ignored, and unknown, empty, C and
    // POSIX names get the same id as en_GB.
    const struct
    {
        const char* locale;
        std::uint32_t id;
    } cases[] = {
        {"de_DE.UTF-8", 0x0407},
        {"de_AT", 0x0407},
        {"es_ES.UTF-8@euro", 0x0C0A},
        {"fr_CA", 0x040C},
        {"it", 0x0410},
        {"ja_JP.eucJP", 0x0411},
        {"ko_KR.UTF-8", 0x0412},
        {"en_GB.UTF-8", 0x0409},
        {"zh_CN.UTF-8", 0x0804},
        {"zh_TW.UTF-8", 0x0404},
        {"zh_HK", 0x0C04},
        {"zh_SG", 0x1004},
        {"pt_BR.UTF-8", 0x0409},
        {"C", 0x0409},
        {"POSIX", 0x0409},
        {"C.UTF-8", 0x0409},
        {"", 0x0409},
        {"dex_DE", 0x0409},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageIdFromLocaleName(c.locale), c.id) << c.locale;
}

TEST(UserLanguage, MessagesLocaleBeforeLang)
{
    const auto restore = [](const char* name, const char* old)
    {
        if (old)
            ::setenv(name, old, 1);
        else
            ::unsetenv(name);
    };
    const char* oldMessages = std::getenv("LC_MESSAGES");
    const char* oldLang = std::getenv("LANG");
    // The setenv calls below may invalidate the pointers getenv returned, so their text is copied
    // first.
    const std::string keptMessages = oldMessages ? oldMessages : "";
    const std::string keptLang = oldLang ? oldLang : "";

    ::setenv("LANG", "fr_FR.UTF-8", 1);
    ::setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    EXPECT_EQ(GetUserInterfaceLanguage(), 0x0411u);
    ::setenv("LC_MESSAGES", "", 1);
    // An empty LC_MESSAGES is passed over, and LANG decides.
    EXPECT_EQ(GetUserInterfaceLanguage(), 0x040Cu);
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANG");
    EXPECT_EQ(GetUserInterfaceLanguage(), 0x0409u);

    restore("LC_MESSAGES", oldMessages ? keptMessages.c_str() : nullptr);
    restore("LANG", oldLang ? keptLang.c_str() : nullptr);
}
} // namespace

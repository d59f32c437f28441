/*
 * Checks ShowStartupErrorBox through a message-box handler that records each box instead of
 * showing it. Three calls in order: with no table the English defaults appear, with a table whose
 * language 7 holds both ids its texts appear, and with an empty table the defaults appear again;
 * every box carries the error icon.
 */
#include "FirmwareUpdater/StartupErrorBox.h"

#include "Platform/MessageBox.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct ShownBox
{
    std::wstring caption;
    std::wstring text;
    std::uint32_t style;
};

class StartupErrorBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NV::Platform::SetMessageBoxHandler(
            [this](const std::wstring& caption, const std::wstring& text, std::uint32_t style)
            {
                shown.push_back({caption, text, style});
                return NV::Platform::IDOK;
            });
    }
    // Unset after each test, since the handler captures this fixture, which is then destroyed.
    void TearDown() override { NV::Platform::SetMessageBoxHandler({}); }
    std::vector<ShownBox> shown;
};

TEST_F(StartupErrorBoxTest, EnglishDefaultsUntilThereIsATableThenItsTexts)
{
    ShowStartupErrorBox(nullptr);
    NV::StringEntryMap entries;
    // Texts are stored under index 7, the value mLanguage gets below, so the table finds them for
    // its current language.
    entries[NV::StringT<wchar_t, char>(L"STARTUP_ERROR")].texts[7] =
        NV::StringT<wchar_t, char>(L"Startfehler.");
    entries[NV::StringT<wchar_t, char>(L"STARTUP_ERROR_CAPTION")].texts[7] =
        NV::StringT<wchar_t, char>(L"Fehler");
    NV::LStringTable german(entries);
    german.mLanguage = 7;
    ShowStartupErrorBox(&german);
    // A table without the ids keeps the defaults.
    NV::LStringTable empty{NV::StringEntryMap()};
    ShowStartupErrorBox(&empty);

    ASSERT_EQ(shown.size(), 3u);
    const std::wstring english = L"The application encountered problems during startup and will now close.";
    EXPECT_EQ(shown[0].text, english);
    EXPECT_EQ(shown[0].caption, L"Error");
    EXPECT_EQ(shown[1].text, L"Startfehler.");
    EXPECT_EQ(shown[1].caption, L"Fehler");
    EXPECT_EQ(shown[2].text, english);
    for (const ShownBox& box : shown)
        EXPECT_EQ(box.style, NV::Platform::MB_ICONERROR);
}
} // namespace

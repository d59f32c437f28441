/*
 * Checks RunApplicationStartup, which runs a start-up callable with a set of StartupSteps and
 * turns its outcome into the process exit status. The fixture swaps the platform message box for a
 * recorder of "caption: text" entries and counts calls of steps.stopSplash. The cases show a
 * status set during start-up coming back when the result is one IsQuietStartupResult accepts, and
 * runWindow being reached only for the successful codes listed. A failing result, a thrown
 * framework failure, a standard exception or a throwing runWindow each give
 * kStartupFailureExitStatus with exactly one box.
 */
#include "FirmwareUpdater/ApplicationStartup.h"

#include "FirmwareUpdater/Panel/Engine/ProcessExitStatus.h"
#include "ObjectBase/Exception.h"
#include "Platform/MessageBox.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
const std::wstring kStartupNotice =
    L"The application encountered problems during startup and will now close.";

class ApplicationStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Zeroed before and after each test so a status set by one test cannot show up as the
        // result of the next.
        SetProcessExitStatus(0);
        // Every box the code under test shows must carry the error icon; returning IDOK answers it
        // as a user would.
        NV::Platform::SetMessageBoxHandler(
            [this](const std::wstring& caption, const std::wstring& text, std::uint32_t style)
            {
                boxes.push_back(caption + L": " + text);
                EXPECT_EQ(style, NV::Platform::MB_ICONERROR);
                return NV::Platform::IDOK;
            });
        steps.stopSplash = [this]
        {
            ++splashStops;
        };
    }
    void TearDown() override
    {
        // The handler captures this, so it is cleared before the fixture and its vector go away.
        NV::Platform::SetMessageBoxHandler({});
        SetProcessExitStatus(0);
    }
    std::vector<std::wstring> boxes;
    int splashStops = 0;
    StartupSteps steps;
};

TEST_F(ApplicationStartupTest, QuietEndReturnsTheStatusSetDuringStartup)
{
    const int status = RunApplicationStartup(
        []
        {
            SetProcessExitStatus(5);
            return static_cast<NVRESULT>(0x8000A020u);
        },
        steps);
    // The callable's status 5 is what comes back, not the code it returned, and no box is shown.
    EXPECT_EQ(status, 5);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(splashStops, 1);
}

TEST_F(ApplicationStartupTest, OnlyASuccessfulStartUpOpensTheWindow)
{
    struct Case
    {
        std::uint32_t code;
        bool window;
    };
    for (const Case c : {Case{0u, true}, Case{1u, true}, Case{0x8000A000u, false}, Case{0x8000A003u, false},
                         Case{0x8000A010u, false}})
    {
        bool opened = false;
        steps.runWindow = [&]
        {
            opened = true;
        };
        EXPECT_EQ(RunApplicationStartup([c] { return static_cast<NVRESULT>(c.code); }, steps), 0) << c.code;
        EXPECT_EQ(opened, c.window) << c.code;
    }
    EXPECT_TRUE(boxes.empty());
    // A window that cannot be made is a failed start-up.
    steps.runWindow = []
    {
        NV::ThrowFailedResult("Failed Result : Line 361");
    };
    EXPECT_EQ(RunApplicationStartup([] { return static_cast<NVRESULT>(0); }, steps),
              kStartupFailureExitStatus);
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"Error: " + kStartupNotice});
}

TEST_F(ApplicationStartupTest, FailuresStopTheSplashAndShowOneBox)
{
    const std::function<NVRESULT()> failures[] = {
        [] { return static_cast<NVRESULT>(0x80004005u); },
        []() -> NVRESULT { NV::ThrowFailedResult("Failed Result : engine : Line 53"); },
        []() -> NVRESULT { throw std::runtime_error("boom"); },
    };
    for (const auto& failure : failures)
    {
        boxes.clear();
        splashStops = 0;
        // Each failure runs on fresh counters, so one box and one splash stop are checked per kind
        // of failure.
        EXPECT_EQ(RunApplicationStartup(failure, steps), kStartupFailureExitStatus);
        // No table yet: the English defaults.
        EXPECT_EQ(boxes, std::vector<std::wstring>{L"Error: " + kStartupNotice});
        EXPECT_EQ(splashStops, 1);
    }
}

TEST(StartupQuietCodes, OnlyTheFrameworkStatusCodesAreQuiet)
{
    for (const std::uint32_t code :
         {0x8000A000u, 0x8000A001u, 0x8000A002u, 0x8000A003u, 0x8000A010u, 0x8000A020u})
        EXPECT_TRUE(IsQuietStartupResult(static_cast<NVRESULT>(code))) << code;
    for (const std::uint32_t code : {0u, 1u, 0x80004005u, 0x8000A004u, 0x8000A011u, 0x8000A021u})
        EXPECT_FALSE(IsQuietStartupResult(static_cast<NVRESULT>(code))) << code;
}
} // namespace

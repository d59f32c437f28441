#include "FirmwareUpdater/ApplicationStartup.h"

#include "FirmwareUpdater/Panel/Engine/ProcessExitStatus.h"
#include "ObjectBase/Exception.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace
{
constexpr const char* kStartupNotice =
    "Error: The application encountered problems during startup and will now close.\n";

class ApplicationStartupTest : public ::testing::Test
{
protected:
    void SetUp() override { SetProcessExitStatus(0); }
    void TearDown() override { SetProcessExitStatus(0); }
    std::ostringstream errors;
};

TEST_F(ApplicationStartupTest, QuietEndReturnsTheStatusSetDuringStartup)
{
    const int status = RunApplicationStartup(
        []
        {
            SetProcessExitStatus(5);
            return static_cast<NVRESULT>(0x8000A020u);
        },
        errors);
    EXPECT_EQ(status, 5);
    EXPECT_EQ(errors.str(), "");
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
        errors.str("");
        bool opened = false;
        EXPECT_EQ(RunApplicationStartup([c] { return static_cast<NVRESULT>(c.code); }, errors, [&] { opened = true; }),
                  0)
            << c.code;
        EXPECT_EQ(opened, c.window) << c.code;
        EXPECT_EQ(errors.str(), "") << c.code;
    }
    // A window that cannot be made is a failed start-up.
    EXPECT_EQ(RunApplicationStartup([] { return static_cast<NVRESULT>(0); }, errors,
                                    [] { NV::ThrowFailedResult("Failed Result : Line 361"); }),
              kStartupFailureExitStatus);
    EXPECT_EQ(errors.str(), kStartupNotice);
}

TEST_F(ApplicationStartupTest, FailuresShowTheStartupNoticeNotTheErrorText)
{
    const std::function<NVRESULT()> failures[] = {
        [] { return static_cast<NVRESULT>(0x80004005u); },
        []() -> NVRESULT { NV::ThrowFailedResult("Failed Result : engine : Line 53"); },
        []() -> NVRESULT { throw std::runtime_error("boom"); },
    };
    for (const auto& failure : failures)
    {
        errors.str("");
        EXPECT_EQ(RunApplicationStartup(failure, errors), kStartupFailureExitStatus);
        EXPECT_EQ(errors.str(), kStartupNotice);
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

// Which errors of the X server only say that a window has gone, and so never end the program:
// another program may destroy one of its windows at any time, and the display library goes on
// asking things of it until it learns so. Every other error stays an error.
#include "Platform/Shell/X11Desktop.h"

#include <gtest/gtest.h>

namespace
{
using NV::Platform::X11Desktop::IsErrorOfVanishedWindow;

// The X protocol's error codes (the X library's names, whose macros stay out of the tests).
constexpr int kBadValue = 2;
constexpr int kBadWindow = 3;
constexpr int kBadMatch = 8;
constexpr int kBadDrawable = 9;
constexpr int kBadAccess = 10;
constexpr int kBadAlloc = 11;

TEST(DisplayErrorDecision, OnlyErrorsAboutAWindowThatIsGoneAreForgiven)
{
    const struct
    {
        const char* what;
        int code;
        bool ourWindow;
        bool forgiven;
    } cases[] = {
        // A window that does not exist: one of ours destroyed elsewhere, or one an event was
        // sent to just as it went.
        {"a window that is gone, ours", kBadWindow, true, true},
        {"a window that is gone, another program's", kBadWindow, false, true},
        // Drawing on our window once it is gone; a drawable of no window of ours is a fault.
        {"drawing on our window that is gone", kBadDrawable, true, true},
        {"drawing on a drawable that is not our window", kBadDrawable, false, false},
        // Errors of another kind say more than that the window has gone.
        {"a mismatch on our window", kBadMatch, true, false},
        {"a wrong value for our window", kBadValue, true, false},
        {"access refused to our window", kBadAccess, true, false},
        {"memory refused", kBadAlloc, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.forgiven, IsErrorOfVanishedWindow(c.code, c.ourWindow));
    }
}
} // namespace

// Tab past the ends of a root window moves the keyboard focus to the next root window of the
// application, wrapping around the list both ways.
#include "System/LKeyParam.h"
#include "tests/Application/ApplicationTesting.h"

#include <gtest/gtest.h>

namespace
{
using ApplicationTesting::ApplicationFixture;

NV::RCPtr<NV::LKeyParam> Tab(bool shift)
{
    return NV::LKeyParam::Create(NV::KeyCode(0x20090000u | (shift ? NV::KeyCode::kShift : 0u), 0, 0), true);
}

class RootWindowTabTest : public ApplicationFixture
{
};

TEST_F(RootWindowTabTest, WithThreeRootWindowsTabWrapsFromTheLastToTheFirstAndBack)
{
    ControlTesting::FakeOSWindow& first = AddWindow(false);
    ControlTesting::FakeOSWindow& second = AddWindow(false);
    ControlTesting::FakeOSWindow& last = AddWindow(true);

    last.rootWindow->HandleTabNavigation(Tab(false));
    EXPECT_EQ(first.Count("SetFocus"), 1u);
    EXPECT_EQ(second.Count("SetFocus"), 0u);

    last.active = false;
    first.active = true;
    first.rootWindow->HandleTabNavigation(Tab(true));
    EXPECT_EQ(last.Count("SetFocus"), 1u);
    EXPECT_EQ(second.Count("SetFocus"), 0u);
}
} // namespace

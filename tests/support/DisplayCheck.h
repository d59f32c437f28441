#pragma once
// Whether the tests run with an X display to open real windows on: DISPLAY is set and not empty.
// Tests that need one skip without it.
#include <cstdlib>

namespace TestSupport
{
inline bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}
} // namespace TestSupport

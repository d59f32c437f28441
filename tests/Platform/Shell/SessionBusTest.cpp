// The look for the session's message bus is cut short only where it could end in nothing but a
// launcher that is not there: a bus the environment names or the runtime folder holds, or a
// launcher that can run, keeps the library's own look.
#include "Platform/Shell/SessionBus.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using NV::Platform::SessionBusEnvironment;
using NV::Platform::SessionBusLaunchCannotSucceed;

TEST(SessionBus, TheLaunchIsSkippedOnlyWhereNoBusAndNoLauncherCanBeFound)
{
    const struct
    {
        const char* what;
        SessionBusEnvironment environment;
        std::set<std::string> files; // every file there, each one executable
        bool skipped;
    } cases[] = {
        {"nothing to find", {nullptr, nullptr, ":1", "/opt/tools:/usr/local/bin"}, {}, true},
        {"an empty address counts as none", {"", "/run/user/7", ":1", "/usr/local/bin"}, {}, true},
        {"an address given", {"unix:path=/run/user/7/bus", nullptr, ":1", "/usr/local/bin"}, {}, false},
        {"the runtime folder's bus",
         {nullptr, "/run/user/7", ":1", "/usr/local/bin"},
         {"/run/user/7/bus"},
         false},
        {"no display, no launch", {nullptr, nullptr, nullptr, "/usr/local/bin"}, {}, false},
        {"an empty display, no launch", {nullptr, nullptr, "", "/usr/local/bin"}, {}, false},
        {"the launcher in its own folder",
         {nullptr, nullptr, ":1", nullptr},
         {"/usr/bin/dbus-launch"},
         false},
        {"the launcher later on the search path",
         {nullptr, nullptr, ":1", "/opt/tools:/usr/local/bin"},
         {"/usr/local/bin/dbus-launch"},
         false},
        {"an empty entry of the search path is the current folder",
         {nullptr, nullptr, ":1", "/opt/tools::/usr/local/bin"},
         {"./dbus-launch"},
         false},
        {"a launcher of another name",
         {nullptr, nullptr, ":1", "/opt/tools"},
         {"/opt/tools/dbus-launcher"},
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto there = [&c](const std::string& path)
        {
            return c.files.count(path) != 0;
        };
        EXPECT_EQ(c.skipped, SessionBusLaunchCannotSucceed(c.environment, there, there));
    }
}
} // namespace

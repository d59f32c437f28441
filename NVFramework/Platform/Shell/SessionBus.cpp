#include "Platform/Shell/SessionBus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace NV::Platform
{
namespace
{
// The launcher the bus library runs: from the folder it was built for, then along the search path.
constexpr const char* kLauncherName = "dbus-launch";
constexpr const char* kLauncherFolder = "/usr/bin";
// An address of no transport the bus library knows: the look for the bus fails on parsing it,
// without a launch or a connection.
constexpr const char* kRefusedAddress = "disabled:";

bool Set(const char* value)
{
    return value != nullptr && *value != '\0';
}
} // namespace

bool SessionBusLaunchCannotSucceed(const SessionBusEnvironment& environment,
                                   const std::function<bool(const std::string&)>& exists,
                                   const std::function<bool(const std::string&)>& isExecutable)
{
    // The bus library reads an empty address as none.
    if (Set(environment.address))
        return false;
    if (Set(environment.runtimeDir) && exists(std::string(environment.runtimeDir) + "/bus"))
        return false;
    // Without a display nothing is launched, so there is nothing to spare.
    if (!Set(environment.display))
        return false;
    if (isExecutable(std::string(kLauncherFolder) + "/" + kLauncherName))
        return false;
    if (Set(environment.searchPath))
    {
        std::string_view rest(environment.searchPath);
        for (;;)
        {
            const std::size_t colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            // An empty entry is the current folder, as the search path has it.
            const std::string candidate =
                (folder.empty() ? std::string(".") : std::string(folder)) + "/" + kLauncherName;
            if (isExecutable(candidate))
                return false;
            if (colon == std::string_view::npos)
                break;
            rest.remove_prefix(colon + 1);
        }
    }
    return true;
}

void SkipFailingSessionBusLaunch()
{
    const SessionBusEnvironment environment{std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                                            std::getenv("XDG_RUNTIME_DIR"), std::getenv("DISPLAY"),
                                            std::getenv("PATH")};
    const auto exists = [](const std::string& path)
    {
        struct stat status
        {
        };
        return lstat(path.c_str(), &status) == 0;
    };
    const auto isExecutable = [](const std::string& path)
    {
        struct stat status
        {
        };
        return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
    };
    if (SessionBusLaunchCannotSucceed(environment, exists, isExecutable))
        setenv("DBUS_SESSION_BUS_ADDRESS", kRefusedAddress, 1);
}
} // namespace NV::Platform

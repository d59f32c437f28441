/*
 * Finds the user's data, config and documents folders from environment variables, falling back to
 * paths below HOME. BaseFolder serves data and config: an absolute XDG variable wins, else HOME
 * plus a suffix, else empty. DocumentsFolder reads XDG_DOCUMENTS_DIR from user-dirs.dirs in the
 * config folder, then falls back to HOME/Documents when it is a folder, or to HOME itself.
 */
#include "Platform/KnownFolders.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace NV::Platform
{
namespace
{
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string WithoutTrailingSlash(std::string path)
{
    // A lone "/" is kept, so "//" becomes "/" rather than empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string BaseFolder(const char* variable, const char* belowHome)
{
    const std::string value = Environment(variable);
    // A relative value is ignored and HOME is used instead.
    if (!value.empty() && value.front() == '/')
        return WithoutTrailingSlash(value);
    const std::string home = Environment("HOME");
    return home.empty() ? std::string() : WithoutTrailingSlash(home) + belowHome;
}

bool IsFolder(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

std::string UserDataFolder()
{
    return BaseFolder("XDG_DATA_HOME", "/.local/share");
}

std::string UserConfigFolder()
{
    return BaseFolder("XDG_CONFIG_HOME", "/.config");
}

std::string DocumentsFolder()
{
    const std::string home = WithoutTrailingSlash(Environment("HOME"));
    const std::string config = UserConfigFolder();
    if (!config.empty())
    {
        // Lines such as XDG_DOCUMENTS_DIR="$HOME/Documents"; only "$HOME/..." and absolute
        // paths are meaningful.
        std::ifstream dirs(config + "/user-dirs.dirs");
        std::string line;
        const std::string key = "XDG_DOCUMENTS_DIR=\"";
        while (std::getline(dirs, line))
        {
            // Only the first matching line counts: an unclosed quote or a value that is not
            // absolute stops the search and falls back to HOME.
            if (line.compare(0, key.size(), key) != 0)
                continue;
            const std::size_t end = line.find('"', key.size());
            if (end == std::string::npos)
                break;
            std::string value = line.substr(key.size(), end - key.size());
            // "$HOME/Docs" with HOME "/home/u" gives "/home/u/Docs". Without a home the value
            // stays relative and is dropped.
            if (value.compare(0, 5, "$HOME") == 0 && !home.empty())
                value = home + value.substr(5);
            if (!value.empty() && value.front() == '/')
                return WithoutTrailingSlash(value);
            break;
        }
    }
    if (home.empty())
        return std::string();
    return IsFolder(home + "/Documents") ? home + "/Documents" : home;
}
} // namespace NV::Platform

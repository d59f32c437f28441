#include "Platform/DebugOutput.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace NV::Platform
{
namespace
{
std::atomic<bool> gShown{false};

// The kernel names the tracing process in the process's status; 0 means none.
bool IsDebuggerAttached()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return false;
    char line[256];
    bool attached = false;
    while (std::fgets(line, sizeof line, status))
    {
        if (std::strncmp(line, "TracerPid:", 10) == 0)
        {
            const char* value = line + 10;
            while (*value == ' ' || *value == '\t')
                ++value;
            attached = *value != '0' && *value != '\n' && *value != '\0';
            break;
        }
    }
    std::fclose(status);
    return attached;
}
} // namespace

void WriteDebuggerOutput(std::string_view utf8Text)
{
    if (!utf8Text.empty() && (gShown || IsDebuggerAttached()))
        WriteConsoleOutput(utf8Text);
}

void WriteConsoleOutput(std::string_view utf8Text)
{
    // Through the C stream, so the text keeps its place among what std::cerr writes.
    std::fwrite(utf8Text.data(), 1, utf8Text.size(), stderr);
    std::fflush(stderr);
}

void ShowDebuggerOutput(bool show)
{
    gShown = show;
}
} // namespace NV::Platform

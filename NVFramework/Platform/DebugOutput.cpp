#include "Platform/DebugOutput.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>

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

void WriteCaughtException(std::string_view where) noexcept
{
    const char* text = "unknown exception";
    try
    {
        throw;
    }
    catch (const std::exception& error)
    {
        text = error.what();
    }
    catch (...)
    {
    }
    // One write from a fixed buffer: no memory is needed, and reports from two threads do not
    // interleave. A longer text is cut.
    char line[1024];
    const int length = std::snprintf(line, sizeof line, "Exception caught in %.*s: %s\n",
                                     static_cast<int>(where.size()), where.data(), text);
    if (length > 0)
        WriteDebuggerOutput(
            std::string_view(line, std::min(static_cast<std::size_t>(length), sizeof line - 1)));
}
} // namespace NV::Platform

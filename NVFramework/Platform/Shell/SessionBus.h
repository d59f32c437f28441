#pragma once
// The session's message bus as the display library looks for it when its event queue starts.
// Without a bus address in the environment or a bus socket in the runtime folder, the bus library
// starts a launcher program to find or start one, forking the whole process for it on a display;
// where no launcher is installed, that fork can only fail, and on a busy machine it cost the
// start-up tens of milliseconds.
#include <functional>
#include <string>

namespace NV::Platform
{
struct SessionBusEnvironment
{
    const char* address = nullptr;    // DBUS_SESSION_BUS_ADDRESS
    const char* runtimeDir = nullptr; // XDG_RUNTIME_DIR
    const char* display = nullptr;    // DISPLAY
    const char* searchPath = nullptr; // PATH
};

// True when looking for the session's bus can only end in a launch that fails: no address, no
// socket in the runtime folder, a display to launch for, and no launcher among the library's own
// folder and the search path. isExecutable answers for a file's path.
bool SessionBusLaunchCannotSucceed(const SessionBusEnvironment& environment,
                                   const std::function<bool(const std::string&)>& exists,
                                   const std::function<bool(const std::string&)>& isExecutable);

// Where that holds for this process, gives the bus library an address that it refuses at once, so
// that the display library's look for the bus ends without the launch. Changes the environment:
// call it before the process starts any thread.
void SkipFailingSessionBusLaunch();
} // namespace NV::Platform

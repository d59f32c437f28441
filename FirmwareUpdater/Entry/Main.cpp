// The program's entry: the arguments become the command line of the start-up, and the process
// ends with the exit status that start-up leaves.
#include "FirmwareUpdater/ProgramCommandLine.h"
#include "FirmwareUpdater/ProgramRun.h"
#include "Platform/Shell/SessionBus.h"
#include "Platform/StandardStreams.h"
#include "Platform/UserInterfaceThread.h"

#include <iostream>

int main(int argc, char** argv)
{
    // Windows, controls and the renderer belong to this thread from the start; work that the
    // start-up runs ahead elsewhere holds it explicitly (see LApplication's start-up).
    NV::Platform::RecordUserInterfaceThread();
    NV::Platform::EnsureStandardStreamsOpen();
    // Before any thread starts: it may set a variable of the environment.
    NV::Platform::SkipFailingSessionBusLaunch();
    return RunProgram(BuildProgramCommandLine(argc, argv), std::cerr);
}

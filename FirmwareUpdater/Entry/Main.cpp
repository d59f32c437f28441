// The program's entry: the arguments become the command line of the start-up, and the process
// ends with the exit status that start-up leaves.
#include "FirmwareUpdater/LApplication.h"
#include "FirmwareUpdater/ProgramCommandLine.h"
#include "Platform/StandardStreams.h"

#include <iostream>

int main(int argc, char** argv)
{
    NV::Platform::EnsureStandardStreamsOpen();
    LApplication application;
    return application.Run(BuildProgramCommandLine(argc, argv), std::cerr);
}

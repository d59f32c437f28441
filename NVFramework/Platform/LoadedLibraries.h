#pragma once
// LoadedLibraries: the shared libraries of the process, and keeping them for the whole run.
//
// A system library may pick and load modules of its own and unload them again: Mesa loads its GL
// driver (and the compiler behind it) when a display is initialised and unloads it when the
// display is terminated, as SDL's offscreen video does with the last GL window. The next window
// then loads the whole driver again, and what the driver kept for the process lies in the memory
// of a module that is gone, which no leak report can name any more. The framework keeps what is
// loaded once a system library has loaded its drivers (a GL context made, the GL library loaded
// for a window, GTK started), so that these stay for the run whichever version of the library
// loads them and under whatever name.
#include <string>
#include <vector>

namespace NV::Platform
{
// The paths of the shared libraries loaded in the process now, in load order (the program itself
// and the kernel's virtual library, which have no path, left out).
std::vector<std::string> LoadedLibraries();

// Keeps every shared library loaded now loaded until the process ends, whoever loaded it and
// whoever unloads it later. Cheap when nothing was loaded since the last call.
void KeepLoadedLibraries();
} // namespace NV::Platform

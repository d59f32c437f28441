#pragma once
// The three standard streams at start-up. A program started with standard input, output or
// error closed would hand those descriptor numbers to the next files it opens (a library's
// shared database, a settings file), and whatever it later writes to standard error would land
// in that file. Opening the null device on each closed one keeps the numbers taken.
namespace NV::Platform
{
// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. Call first thing in main.
void EnsureStandardStreamsOpen();
} // namespace NV::Platform

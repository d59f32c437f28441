#pragma once
// The debugger output of the framework's debug streams. A Windows program's debugger output
// reaches an attached debugger and nobody else; a Linux process has no such channel, so the
// text goes to standard error while a debugger (a tracer) is attached, and nowhere otherwise:
// diagnostics meant for the developer never reach a user's terminal unasked. The debug
// switches of the command line send the streams elsewhere (standard error, or datagrams).
#include <string_view>

namespace NV::Platform
{
// Writes the text to standard error as it is (no line end is added) and flushes it, when a
// debugger is attached or ShowDebuggerOutput(true) was called; otherwise drops it.
void WriteDebuggerOutput(std::string_view utf8Text);

// Writes the text to standard error (the console of console mode) and flushes it.
void WriteConsoleOutput(std::string_view utf8Text);

// Makes the debugger output visible on standard error without a debugger (for tests and
// tools that watch it).
void ShowDebuggerOutput(bool show);

// For the catch-all blocks of this layer's own threads and callbacks, and only inside one:
// writes a line naming the place and the exception being handled ("Exception caught in
// <where>: <text>") to the debugger output. Never throws.
void WriteCaughtException(std::string_view where) noexcept;
} // namespace NV::Platform

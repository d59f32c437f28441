#pragma once
// The debugger output of the framework's debug streams. A Linux process has no debugger
// message channel, so the text goes to standard error, as UTF-8.
#include <string_view>

namespace NV::Platform
{
// Writes the text to standard error as it is (no line end is added) and flushes it.
void WriteDebuggerOutput(std::string_view utf8Text);
} // namespace NV::Platform

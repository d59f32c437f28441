#include "Platform/DebugOutput.h"

#include <cstdio>

namespace NV::Platform
{
void WriteDebuggerOutput(std::string_view utf8Text)
{
    // Through the C stream, so the text keeps its place among what std::cerr writes.
    std::fwrite(utf8Text.data(), 1, utf8Text.size(), stderr);
    std::fflush(stderr);
}
} // namespace NV::Platform

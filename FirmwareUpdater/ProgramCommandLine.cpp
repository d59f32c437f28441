#include "FirmwareUpdater/ProgramCommandLine.h"

#include "Utilities/Storage/UtfConversion.h"

#include <string>

namespace
{
// A switch with a value: "-", a name without spaces, "=", then the value.
std::string QuoteArgument(const std::string& argument)
{
    if (argument.find(' ') == std::string::npos || argument.find('"') != std::string::npos)
        return argument;
    const std::size_t equals = argument.find('=');
    if (argument[0] == '-' && equals != std::string::npos && argument.find(' ') > equals)
        return argument.substr(0, equals + 1) + '"' + argument.substr(equals + 1) + '"';
    return '"' + argument + '"';
}
} // namespace

NV::StringT<wchar_t, char> BuildProgramCommandLine(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i)
    {
        if (argv[i] == nullptr)
            continue;
        if (!line.empty())
            line += ' ';
        line += QuoteArgument(argv[i]);
    }
    // Every byte survives: an argument that is not UTF-8 keeps its bytes as surrogates, so that
    // the switches after it are still there and a path in it opens the file it names.
    return NV::StringT<wchar_t, char>(NV::DecodeSystemBytes(line).c_str());
}

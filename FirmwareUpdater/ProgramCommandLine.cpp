#include "FirmwareUpdater/ProgramCommandLine.h"

#include "Utilities/Storage/UtfConversion.h"

#include <string>
#include <string_view>

namespace
{
// Double quotes around the text, each quote inside it doubled.
std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

// Every argument comes back whole from the line, whatever its bytes: a switch with a value
// ("-", a name of its own, "=") keeps its name bare and has its value quoted; a plain switch
// stays as it is; anything else is quoted whole, so that nothing in it reads as a switch.
std::string QuoteArgument(std::string_view argument)
{
    const auto special = [](std::string_view text)
    {
        return text.find_first_of(" \"") != std::string_view::npos;
    };
    if (argument.empty() || argument[0] != '-')
        return Quoted(argument);
    const std::size_t equals = argument.find('=');
    if (equals == std::string_view::npos)
        return special(argument) ? Quoted(argument) : std::string(argument);
    const std::string_view name = argument.substr(0, equals + 1);
    if (special(name))
        return Quoted(argument);
    return std::string(name) + Quoted(argument.substr(equals + 1));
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

#pragma once
// FontCatalog: what the system's font configuration knows about installed fonts, for the
// framework's font list and installed-font registry. Fontconfig stands in for the Windows fonts
// folder and family enumeration: its font list is the set of installed font files, and its
// substitution rules give the metric-compatible family that stands in for a Windows family
// name (a skin asks for "Arial"; the file installed here is "Liberation Sans").
//
// Names and paths are UTF-8. An unavailable configuration gives empty answers, never a failure.
#include <string>
#include <vector>

namespace NV::Platform
{
// The family name of every installed font, each once, in byte order.
std::vector<std::string> ListFontFamilies();
// The path of every installed font file, each once, in byte order.
std::vector<std::string> ListFontFiles();
// The installed family that stands for the family: the family itself when it is installed (as
// the font spells it), else the first installed family that the configuration binds to it as an
// alias. Generic fallbacks (what any unknown name would get) do not count, so an unknown family
// gives an empty answer.
std::string FindInstalledFamily(const std::string& family);
} // namespace NV::Platform

#pragma once
// FontCatalog: what the system's font configuration knows about installed fonts, for the
// framework's font list and installed-font registry. Fontconfig stands in for the Windows fonts
// folder and family enumeration: its font list is the set of installed font files, and its
// substitution rules give the metric-compatible family that stands in for a Windows family
// name (a skin asks for "Arial"; the file installed here is "Liberation Sans").
//
// Names and paths are UTF-8. An unavailable configuration gives empty answers, never a failure.
#include <functional>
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
// The file (and the index of the face inside it) of the installed family's face nearest to
// the style: bold or regular weight, italic or upright. A family without that face gives its
// nearest one. False when the family (an installed name, as FindInstalledFamily answers it)
// has no face.
bool FindFontFace(const std::string& family, bool bold, bool italic, std::string& file, int& index);
// The family of the installed font that the configuration picks for the name, generic names
// ("sans-serif") included; empty when it picks none.
std::string MatchFamily(const std::string& name);
// Starts loading the configuration (some milliseconds of reading its files) on a thread of its
// own, so that a start-up can do other work meanwhile, and runs afterLoad on that thread after
// it (it may ask questions itself); the first question from another thread waits for both. A
// call while that thread is still under way (not yet waited for) does nothing.
void PrepareFontCatalogAhead(std::function<void()> afterLoad = nullptr);
// Waits as a question would for the load ahead and the work after it; on that thread itself it
// returns at once.
void WaitForFontCatalogAhead();
} // namespace NV::Platform

#pragma once
// The reading of the control-class list that the generators share: they tell a list that is not
// there yet (no classes so far) from one that cannot be read, which they must not overwrite.
#include "SkinEditor/ExportGenerators.h"

#include <string_view>

namespace NV::SkinUtils
{
enum class ClassListRead
{
    Read,       // the entries are the file's
    Missing,    // no file yet: no entries
    Unreadable, // not readable, or not a control-class list: no entries
};
ClassListRead ReadControlClassList(ControlClassInfos& entries);
// The same over the bytes of a list: Read or Unreadable.
ClassListRead ParseControlClassList(std::string_view bytes, ControlClassInfos& entries);
// Why the last read found the list unreadable (empty after a read that was not refused).
String ControlClassListProblem();
// A C++ type name: identifiers (no keyword) joined by "::", a leading "::" too, each with template
// arguments (type names or decimal numbers) when followed by "<".
bool IsCppClassName(std::string_view name);
} // namespace NV::SkinUtils

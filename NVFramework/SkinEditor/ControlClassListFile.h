#pragma once
// The reading of the control-class list that the generators share: they tell a list that is not
// there yet (no classes so far) from one that cannot be read, which they must not overwrite.
#include "SkinEditor/ExportGenerators.h"

namespace NV::SkinUtils
{
enum class ClassListRead
{
    Read,       // the entries are the file's
    Missing,    // no file yet: no entries
    Unreadable, // not readable, or not a control-class list: no entries
};
ClassListRead ReadControlClassList(ControlClassInfos& entries);
} // namespace NV::SkinUtils

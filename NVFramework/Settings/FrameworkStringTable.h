#pragma once
// GetFrameworkStringTable: the framework's own messages (start-up failure, error ids, edit menu
// labels, time units, OpenGL and PNG failures) in nine languages, and a few of the skin editor's
// in English alone, which the other languages fall back to, as one string table that
// exists before and apart from any application descriptor. It is built on the first call and
// shared by every holder: a change made through one reference (its language, say) is seen by
// all. A new table answers in English.
#include "ObjectBase/RCPtr.h"
#include "Settings/LStringTable.h"

namespace NV
{
// A new reference to the one framework message table.
RCPtr<LStringTable> GetFrameworkStringTable();

// The framework table's text for the identifier in its current language; empty when it has none.
StringT<wchar_t, char> GetFrameworkText(const wchar_t* id);
} // namespace NV

#pragma once
// Switch lookup in the program's command line. Switches are written in upper case and found
// without regard to case where an argument starts (the line's start, or after a blank outside
// quotes), never inside a value or a file name; a switch ending in "=" carries a value, which
// keeps the case it was typed in and may be double-quoted to hold spaces; inside the quotes two
// quotes in a row stand for one, so that a value can hold any text.
#include "Utilities/Storage/StringT.h"

// True when `switchText` is in `line`; `value` receives the switch's value (empty for a plain
// switch, and whenever the switch is not found). Only the first occurrence at an argument's start
// counts.
bool HasSwitch(const NV::StringT<wchar_t, char>& line, const NV::StringT<wchar_t, char>& switchText,
               NV::StringT<wchar_t, char>& value);

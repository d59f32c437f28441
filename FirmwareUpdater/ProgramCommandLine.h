#pragma once
// The command line that the program's entry hands to start-up. The switches are searched in one
// line of text, so the arguments are joined with spaces; an argument that holds a space is
// quoted so that it stays one piece: "-NAME=value" becomes -NAME="value", any other such
// argument is wrapped in double quotes whole.
#include "Utilities/Storage/StringT.h"

// Joins the arguments after the program name (argv[1] onwards) into one wide line. Arguments are
// read as UTF-8; bytes that are not are kept as NV::DecodeSystemBytes keeps them.
NV::StringT<wchar_t, char> BuildProgramCommandLine(int argc, const char* const* argv);

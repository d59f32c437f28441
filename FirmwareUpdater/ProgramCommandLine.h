#pragma once
// The command line that the program's entry hands to start-up. The switches are searched in one
// line of text, so the arguments are joined with spaces and quoted so that each comes back whole:
// "-NAME=value" becomes -NAME="value", a plain switch stays bare, any other argument is wrapped
// in double quotes whole; a quote inside is doubled.
#include "Utilities/Storage/StringT.h"

// Joins the arguments after the program name (argv[1] onwards) into one wide line. Arguments are
// read as UTF-8; bytes that are not are kept as NV::DecodeSystemBytes keeps them.
NV::StringT<wchar_t, char> BuildProgramCommandLine(int argc, const char* const* argv);

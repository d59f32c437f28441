#pragma once
// The box that tells the user the program could not start. Its texts are the string table's
// "STARTUP_ERROR" and "STARTUP_ERROR_CAPTION" once the program holds its table; before that
// (the application descriptor could not be loaded) and for an id the table lacks, the English
// defaults. It goes through the message-box service: on the display when there is one, else to
// standard error.
#include "Settings/LStringTable.h"

#include <string>

// The texts the box shows for this table (null: none yet).
void GetStartupErrorBoxTexts(const NV::LStringTable* table, std::wstring& message, std::wstring& caption);
// Shows the box: an error box without owner.
void ShowStartupErrorBox(const NV::LStringTable* table);

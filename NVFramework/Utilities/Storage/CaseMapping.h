#pragma once
// Case mapping for the framework's text, independent of the process locale, so that a name
// compares and prints the same whatever the user's settings are.
//
// The rule: one unit in, one unit out. The letters of Basic Latin, Latin-1, Latin Extended-A,
// Greek and Cyrillic map to their counterparts; every other unit stays as it is (no special
// casing: the dotted and dotless i, the final sigma and the sharp s keep their own rules out).
// 8-bit text maps the letters a to z only, so UTF-8 sequences are never touched.
#include <cstddef>

namespace NV
{
wchar_t ToUpperCase(wchar_t unit);
wchar_t ToLowerCase(wchar_t unit);
char ToUpperCase(char unit);
char ToLowerCase(char unit);

// Compares two texts unit by unit after mapping both to lower case: negative, 0 or positive.
// A proper prefix orders before the longer text.
int CompareIgnoringCase(const wchar_t* a, std::size_t lengthA, const wchar_t* b, std::size_t lengthB);
} // namespace NV

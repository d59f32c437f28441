#pragma once
// ReadTextFile: the whole content of a descriptor file on disk (a separately stored control
// skin, a shared component) as bytes, for the JSON parser.
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <vector>

namespace NV
{
// Every byte of the file, or the runtime error "failed to read file" when it cannot be opened
// or not all of it can be read.
std::vector<std::uint8_t> ReadTextFile(const StringT<wchar_t, char>& path);
} // namespace NV

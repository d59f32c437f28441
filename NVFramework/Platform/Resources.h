#pragma once
// Resources embedded in the executable. Every file of a program's resource folder is compiled
// in at build time (cmake/NVResources.cmake) as a generated table of type, name and bytes,
// which registers itself when the program starts. Lookup is by type and name, ignoring the
// case of ASCII letters, as resource names and types are traditionally matched.
#include <cstddef>
#include <string_view>

namespace NV::Platform
{
struct EmbeddedResource
{
    const char* type;          // "NVJSON", "NVXML", "GDIPLUS", ...
    const char* name;          // the file name upper-cased, '.' and ' ' turned into '_'
    const unsigned char* data; // read-only, lives as long as the program
    std::size_t size;
};

// Adds a generated table; its entries must live as long as the program. Returns true, so a
// generated source can register its table in the initialiser of a constant.
bool RegisterResources(const EmbeddedResource* entries, std::size_t count);

// The resource of that type and name, or null. When several tables hold the same type and
// name, the one registered first wins.
[[nodiscard]] const EmbeddedResource* FindResource(std::string_view type, std::string_view name);
} // namespace NV::Platform

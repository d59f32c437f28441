/*
 * Demangles the compiler's type name with the C++ ABI demangler, and falls back to the raw mangled
 * name when that fails.
 */
#include "Platform/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace NV::Platform
{
std::string TypeName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its result with malloc, so std::free releases it.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
} // namespace NV::Platform

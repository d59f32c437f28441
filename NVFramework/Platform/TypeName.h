#pragma once
// Readable run-time class names ("NV::LEvent") for the framework's messages and default texts.
#include <string>
#include <typeinfo>

namespace NV::Platform
{
// The qualified name of the type, as the source spells it (namespaces, template arguments).
[[nodiscard]] std::string TypeName(const std::type_info& type);
} // namespace NV::Platform

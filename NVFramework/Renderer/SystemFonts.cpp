/*
 * Routes each SystemFonts query through one Source held in a function-local static, which is set
 * to the platform source on first use; SetSource replaces it and returns the one before. The
 * platform operations turn the platform's narrow name lists into the framework's wide strings.
 */
#include "Renderer/SystemFonts.h"

#include "Platform/Graphics/FontCatalog.h"

#include <string>
#include <vector>

namespace NV
{
namespace
{
// Appends only; the target keeps what it already held.
void AppendAll(const std::vector<std::string>& names, SystemFonts::StringArray& target)
{
    for (const std::string& name : names)
        target.Append(SystemFonts::String(name.c_str()));
}

void PlatformFamilies(SystemFonts::StringArray& families)
{
    AppendAll(Platform::ListFontFamilies(), families);
}

void PlatformFiles(SystemFonts::StringArray& paths)
{
    AppendAll(Platform::ListFontFiles(), paths);
}

SystemFonts::String PlatformInstalledFamily(const SystemFonts::String& family)
{
    const std::string found = Platform::FindInstalledFamily(family.ToCharString().GetBuffer());
    // An empty platform answer becomes the framework's empty string, meaning no installed family.
    return found.empty() ? SystemFonts::String::EmptyString() : SystemFonts::String(found.c_str());
}

SystemFonts::Source& Current()
{
    // Initialised on the first call, so even calls made during static start-up find a source.
    static SystemFonts::Source source = SystemFonts::PlatformSource();
    return source;
}
} // namespace

SystemFonts::Source SystemFonts::PlatformSource()
{
    return Source{&PlatformFamilies, &PlatformFiles, &PlatformInstalledFamily};
}

SystemFonts::Source SystemFonts::SetSource(const Source& source)
{
    const Source previous = Current();
    Current() = source;
    return previous;
}

void SystemFonts::ListFamilies(StringArray& families)
{
    if (Current().listFamilies != nullptr)
        Current().listFamilies(families);
}

void SystemFonts::ListFiles(StringArray& paths)
{
    if (Current().listFiles != nullptr)
        Current().listFiles(paths);
}

SystemFonts::String SystemFonts::FindInstalledFamily(const String& family)
{
    // An empty name answers empty without consulting the source.
    if (family.IsEmpty() || Current().findInstalledFamily == nullptr)
        return String::EmptyString();
    return Current().findInstalledFamily(family);
}
} // namespace NV

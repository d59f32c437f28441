/*
 * Keeps one process-wide list of pointers to the registered resource entries, guarded by a mutex.
 * Lookups scan that list in registration order and compare type and name without regard to ASCII
 * case.
 */
#include "Platform/Resources.h"

#include <mutex>
#include <vector>

namespace NV::Platform
{
namespace
{
struct Registry
{
    std::mutex lock;
    std::vector<const EmbeddedResource*> entries;
};

// Built on first use, so tables that register during static initialisation find it ready in
// whatever order the initialisers run.
Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    return true;
}
} // namespace

bool RegisterResources(const EmbeddedResource* entries, std::size_t count)
{
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    // Only pointers are stored, and a count of zero adds nothing.
    for (std::size_t i = 0; i < count; ++i)
        registry.entries.push_back(&entries[i]);
    return true;
}

const EmbeddedResource* FindResource(std::string_view type, std::string_view name)
{
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    // The linear scan returns the first match, so the earliest registration wins. Letters outside
    // ASCII must match exactly.
    for (const EmbeddedResource* entry : registry.entries)
        if (EqualIgnoringAsciiCase(entry->type, type) && EqualIgnoringAsciiCase(entry->name, name))
            return entry;
    return nullptr;
}
} // namespace NV::Platform

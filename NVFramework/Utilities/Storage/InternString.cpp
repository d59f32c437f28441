#include "Utilities/Storage/InternString.h"

#include "Platform/ProcessExit.h"
#include "Threads/Mutex.h"

#include <string_view>
#include <unordered_map>

namespace NV
{
namespace
{
// The registry's texts looked up by content: every notification posted interns its name, mostly
// through a pointer of its own, which a walk over the registry would compare with every name.
// Each text maps to its first entry, the one a search of the registry finds. The index follows
// the registry as it grows (it reads the entries added since it last looked), and is set aside
// while two entries hold the same text, which the registry then answers alone. Made once and
// kept for the life of the process, as the registry's pointers are.
struct RegistryIndex
{
    std::unordered_map<std::wstring_view, const wchar_t*> first;
    std::uint32_t indexed = 0;
    bool sameTextTwice = false;

    void Follow(StringArrayT<wchar_t, char>& registry)
    {
        const std::uint32_t count = registry.GetCount();
        if (count < indexed)
        {
            first.clear();
            indexed = 0;
            sameTextTwice = false;
        }
        for (; indexed < count; ++indexed)
        {
            const StringT<wchar_t, char>& entry = *registry.GetAt(indexed);
            const wchar_t* const text = entry.GetBuffer();
            const std::wstring_view key(text, static_cast<std::size_t>(entry.GetLength()));
            if (!first.emplace(key, text).second)
                sameTextTwice = true;
        }
    }
};

RegistryIndex& GetRegistryIndex()
{
    static RegistryIndex* const index = new RegistryIndex;
    return *index;
}
} // namespace

StringArrayT<wchar_t, char>& GetInternedStringRegistry()
{
    static StringArrayT<wchar_t, char> registry;
    // Framework threads may intern names until they stop working at exit: the exit waits for
    // them before the registry is freed.
    [[maybe_unused]] static const bool exitOrdered = (Platform::ProcessExit::TableMade(), true);
    return registry;
}

const wchar_t* InternString(const wchar_t* text)
{
    if (text == nullptr || text[0] == 0)
        return nullptr;
    MutexLocker locker(GetFrameworkLock());
    StringArrayT<wchar_t, char>& registry = GetInternedStringRegistry();
    RegistryIndex& byText = GetRegistryIndex();
    byText.Follow(registry);
    if (!byText.sameTextTwice)
    {
        // A canonical pointer is its text's first entry, so it comes back as itself.
        const auto found = byText.first.find(std::wstring_view(text));
        if (found != byText.first.end())
            return found->second;
        const std::int32_t added = registry.AppendReturnIndex(StringT<wchar_t, char>(text));
        byText.Follow(registry);
        return registry.GetAt(static_cast<std::uint32_t>(added))->GetBuffer();
    }
    // Names are mostly interned again through their canonical pointer: look for it first,
    // newest entries first, without reading the text.
    if (registry.FindLastByIdentity(text) >= 0)
        return text;
    const StringT<wchar_t, char> name(text);
    std::int32_t index = registry.Find(name, true, 0);
    if (index < 0)
        index = registry.AppendReturnIndex(name);
    return registry.GetAt(static_cast<std::uint32_t>(index))->GetBuffer();
}
} // namespace NV

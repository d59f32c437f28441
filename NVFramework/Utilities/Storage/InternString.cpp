#include "Utilities/Storage/InternString.h"

#include "Platform/ProcessExit.h"
#include "Threads/Mutex.h"

namespace NV
{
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

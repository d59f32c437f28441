/*
 * Each resource number gets one heap object whose address is its cursor handle, kept in a map
 * under a mutex; a handle goes back to its number by scanning that map. Nothing here removes an
 * entry, so a handle stays the same for the process.
 */
#include "Application/ProgramCursors.h"

#include <map>
#include <memory>
#include <mutex>

namespace NV
{
namespace
{
struct ProgramCursor
{
    int resourceId = 0;
};

struct Registry
{
    std::mutex lock;
    std::map<int, std::unique_ptr<ProgramCursor>> byId;
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}
} // namespace

CursorHandle LoadProgramCursor(int resourceId)
{
    Registry& registry = GetRegistry();
    std::lock_guard held(registry.lock);
    // For a new number this inserts an empty pointer, which the next line fills; later calls find
    // it and return the same address.
    auto& entry = registry.byId[resourceId];
    if (!entry)
        entry = std::make_unique<ProgramCursor>(ProgramCursor{resourceId});
    return reinterpret_cast<CursorHandle>(entry.get());
}

bool GetProgramCursor(CursorHandle handle, int& resourceId)
{
    Registry& registry = GetRegistry();
    std::lock_guard held(registry.lock);
    // Linear scan, comparing each object's address with the handle.
    for (const auto& [id, cursor] : registry.byId)
    {
        if (reinterpret_cast<CursorHandle>(cursor.get()) == handle)
        {
            resourceId = id;
            return true;
        }
    }
    return false;
}
} // namespace NV

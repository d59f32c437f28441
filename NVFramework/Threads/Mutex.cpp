#include "Threads/Mutex.h"

namespace NV
{
Mutex& GetFrameworkLock()
{
    // A union member is never destroyed unless the union's destructor says so.
    union Holder
    {
        Holder() : lock() {}
        ~Holder() {}
        Mutex lock;
    };
    static Holder holder;
    return holder.lock;
}
} // namespace NV

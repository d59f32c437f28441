#include "Platform/MemoryPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace NV::Platform
{
namespace
{
// Writes a byte back as it was, so that its page is taken for writing. (An atomic "or 0" would
// not do: compilers may turn that into a plain read.)
void Rewrite(std::uintptr_t at)
{
    volatile unsigned char* const byte = reinterpret_cast<volatile unsigned char*>(at);
    *byte = *byte;
}
} // namespace

void MapPagesNow(void* start, std::size_t size)
{
    if (start == nullptr || size == 0)
        return;
    static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t end = first + size;
    // The request takes whole pages: those that begin inside the range. The page the range begins
    // in is written on its own when the range does not begin at its start.
    const std::uintptr_t whole = (first + page - 1) / page * page;
#ifdef MADV_POPULATE_WRITE
    if (whole < end && madvise(reinterpret_cast<void*>(whole), end - whole, MADV_POPULATE_WRITE) == 0)
    {
        if (whole != first)
            Rewrite(first);
        return;
    }
#endif
    for (std::uintptr_t at = first; at < end; at = (at / page + 1) * page)
        Rewrite(at);
}
} // namespace NV::Platform

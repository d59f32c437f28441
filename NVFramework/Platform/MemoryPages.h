#pragma once
// Memory taken from the system ahead of its first use. Fresh memory becomes the process's page by
// page as it is first written, each page a fault into the kernel; on a busy virtual machine those
// cost tens of microseconds each, and the first drawing of a window writes thousands of them.
#include <cstddef>

namespace NV::Platform
{
// Gives the process every page of [start, start + size) now, ready to be written, leaving the
// bytes as they are: in one request to the system where it offers that, else by writing each
// page once. No other thread may write the range meanwhile.
void MapPagesNow(void* start, std::size_t size);
} // namespace NV::Platform

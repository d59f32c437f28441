#pragma once
// The heap of the process as this program's own malloc family counts it (HeapCounter.cpp stands in
// front of the C library's, so every allocation, operator new included, goes through it): the
// bytes asked for and not yet freed, and the most of them at any moment since the last reset.
// Linked into a benchmark only where its figure is the heap; the count costs every allocation a
// little, which a timing figure should not pay.
#include <cstdint>

namespace HeapCounter
{
std::int64_t InUse();
std::int64_t Peak();
// Starts a new peak from what is in use now.
void ResetPeak();

// Whether a block made now is booked: asked once as each block is made, on the thread that makes
// it; the block keeps the answer until it is freed, on whatever thread, and through a realloc.
// Without a hook every block is booked. A benchmark that leaves part of its process out of the
// figure (a device emulated in the same process) sets one before the part is made.
using BookingHook = bool (*)();
void SetBookingHook(BookingHook hook);
} // namespace HeapCounter

#pragma once
// FailingAllocation: makes one allocation of the calling thread fail, as a machine out of memory
// would. While one is alive, this test program's operator new counts the thread's allocations
// and raises std::bad_alloc at the chosen one; every other allocation, and every other thread,
// goes on as usual. Running an operation once for each of its allocations shows that it
// survives a failure at any of them.
//
// ThreadSanitizer's runtime owns operator new, so that flavour cannot replace it:
// IsAvailable() is false there and nothing ever fails.
#include <cstddef>

namespace TestSupport
{
class FailingAllocation
{
public:
    // The nth allocation of this thread from now on (1: the next one) raises.
    explicit FailingAllocation(std::size_t nth);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // Whether the chosen allocation was reached (and raised).
    bool Failed() const;

    static bool IsAvailable();
};
} // namespace TestSupport

// Costs of the locking and signalling primitives: the uncontended lock word (one exchange to
// take, one to release) against the re-entrant mutex, a signal handed through an event, and a
// wait over a pool of events.
#include "Threads/EventPool.h"
#include "Threads/Mutex.h"
#include "Threads/SpinEventLock.h"

#include <benchmark/benchmark.h>

namespace
{
void SpinEventLockUncontended(benchmark::State& state)
{
    NV::SpinEventLock lock;
    for (auto _ : state)
    {
        NV::SpinEventLock::Guard guard(lock);
        benchmark::DoNotOptimize(&lock);
    }
}
BENCHMARK(SpinEventLockUncontended);

void MutexUncontended(benchmark::State& state)
{
    NV::Mutex mutex;
    for (auto _ : state)
    {
        NV::MutexLocker locker(mutex);
        benchmark::DoNotOptimize(&mutex);
    }
}
BENCHMARK(MutexUncontended);

void SpinEventLockContended(benchmark::State& state)
{
    static NV::SpinEventLock lock;
    static long counter = 0;
    for (auto _ : state)
    {
        NV::SpinEventLock::Guard guard(lock);
        benchmark::DoNotOptimize(++counter);
    }
}
BENCHMARK(SpinEventLockContended)->Threads(4);

void EventSetThenWait(benchmark::State& state)
{
    NV::Event event(true);
    for (auto _ : state)
    {
        event.Set();
        benchmark::DoNotOptimize(event.Wait(0));
    }
}
BENCHMARK(EventSetThenWait);

void EventPoolWaitAnyLastOf64(benchmark::State& state)
{
    NV::EventPool pool(64);
    for (auto _ : state)
    {
        pool.GetEvent(63)->Set();
        benchmark::DoNotOptimize(pool.WaitAny(0));
    }
}
BENCHMARK(EventPoolWaitAnyLastOf64);
} // namespace

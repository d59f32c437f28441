#pragma once
// ProcessExit: the one exit order of the whole framework.
//
// Framework threads may still be working when the process exits: a delivery in progress may
// hold the last reference to a service and end it on its own thread, and a thread whose owner
// was released on that thread ends by itself with nobody to join it. Their last work reaches
// process-wide tables (interned names, the framework's locks and pools), which the exit's
// static destructors free. So at exit, before any process-wide table is destroyed, the exit
// sequence
//   1. waits until no framework thread is working: each has ended, or sleeps with no job handed
//      to it (a sleeping worker touches nothing until it is handed one, and nothing is left to
//      hand it one);
//   2. runs the exit steps, newest first: each releases a process-wide owner (a shared
//      service), which stops and joins its own threads as it goes;
//   3. waits again for whatever those releases set working.
// A thread given up as stuck (abandoned) is not waited for; a wait that outlasts
// kExitWaitMs is reported on stderr and the exit goes ahead.
//
// The order holds because every process-wide table that framework threads reach calls
// TableMade right after it is made, and every step is added after its owner is made: the
// sequence is then registered to run at exit after that construction, which the language
// orders before the destruction. The sequence may so run several times; later runs only wait
// and run steps added since.
//
// Work is counted through this class: a thread's body counts from its start to its end, minus
// its sleeps between jobs (Sleeping), plus each job handed to it and not yet ended
// (BeginWork/EndWork around the job).
#include <atomic>
#include <cstdint>
#include <functional>

namespace NV::Platform
{
class ProcessExit
{
public:
    // How long one wait of the exit sequence lasts at most.
    static constexpr std::uint32_t kExitWaitMs = 60000;

    // Call once, right after a process-wide table that framework threads reach has been made.
    static void TableMade();
    // Runs step at exit, after the framework's threads have stopped working and before any
    // process-wide table made before this call is destroyed. Steps run newest first, once.
    static void AddStep(std::function<void()> step);

    // A unit of work that keeps the exit waiting until it ends; pairs are counted, so a job
    // handed to another thread may be begun by the giver and ended by the taker.
    static void BeginWork();
    static void EndWork();
    // True when no framework thread is working (the caller's own work aside) within the time.
    [[nodiscard]] static bool WaitUntilIdle(std::uint32_t milliseconds);

    // Runs the exit sequence now (it runs by itself at exit).
    static void Run();

    // While one lives, the current framework thread counts as not working: for the wait of a
    // worker between jobs.
    class Sleeping
    {
    public:
        Sleeping();
        Sleeping(const Sleeping&) = delete;
        Sleeping& operator=(const Sleeping&) = delete;
        ~Sleeping();

    private:
        bool mCounted;
    };

private:
    friend class KernelThread;
    // The current thread's body counts as work while this flag is set (null on threads the
    // framework did not make); Sleeping clears it and sets it again.
    static void SetCurrentBodyFlag(std::atomic<bool>* counted);
};
} // namespace NV::Platform

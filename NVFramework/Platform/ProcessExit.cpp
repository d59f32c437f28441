#include "Platform/ProcessExit.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace NV::Platform
{
namespace
{
// Never destroyed: threads and late static destructors may reach it at any point of the exit.
struct ExitState
{
    std::mutex lock;
    std::condition_variable idle;
    std::int64_t working = 0;
    std::vector<std::function<void()>> steps;
};

ExitState& State()
{
    static ExitState* const state = new ExitState;
    return *state;
}

thread_local std::atomic<bool>* tBodyCounted = nullptr;

void RunAtExit()
{
    ProcessExit::Run();
}

// Registers the sequence after everything made so far, so it runs before their destruction.
void RegisterSequence()
{
    std::atexit(&RunAtExit);
}

// Waits, then reports a wait that ran out.
void WaitOrReport(const char* when)
{
    if (!ProcessExit::WaitUntilIdle(ProcessExit::kExitWaitMs))
        std::fprintf(stderr, "Exit went ahead %s: framework threads were still working\n", when);
}
} // namespace

void ProcessExit::TableMade()
{
    State();
    RegisterSequence();
}

void ProcessExit::AddStep(std::function<void()> step)
{
    ExitState& state = State();
    {
        std::lock_guard held(state.lock);
        state.steps.push_back(std::move(step));
    }
    RegisterSequence();
}

void ProcessExit::BeginWork()
{
    ExitState& state = State();
    std::lock_guard held(state.lock);
    ++state.working;
}

void ProcessExit::EndWork()
{
    ExitState& state = State();
    std::lock_guard held(state.lock);
    if (--state.working <= 0)
        state.idle.notify_all();
}

bool ProcessExit::WaitUntilIdle(std::uint32_t milliseconds)
{
    // A framework thread that waits does not wait for itself.
    const std::int64_t own = tBodyCounted != nullptr && tBodyCounted->load() ? 1 : 0;
    ExitState& state = State();
    std::unique_lock held(state.lock);
    return state.idle.wait_for(held, std::chrono::milliseconds(milliseconds),
                               [&] { return state.working <= own; });
}

void ProcessExit::Run()
{
    WaitOrReport("before its steps");
    ExitState& state = State();
    for (;;)
    {
        std::function<void()> step;
        {
            std::lock_guard held(state.lock);
            if (state.steps.empty())
                break;
            step = std::move(state.steps.back());
            state.steps.pop_back();
        }
        step();
    }
    WaitOrReport("after its steps");
}

void ProcessExit::SetCurrentBodyFlag(std::atomic<bool>* counted)
{
    tBodyCounted = counted;
}

ProcessExit::Sleeping::Sleeping() : mCounted(tBodyCounted != nullptr && tBodyCounted->exchange(false))
{
    if (mCounted)
        EndWork();
}

ProcessExit::Sleeping::~Sleeping()
{
    if (!mCounted)
        return;
    BeginWork();
    tBodyCounted->store(true);
}
} // namespace NV::Platform

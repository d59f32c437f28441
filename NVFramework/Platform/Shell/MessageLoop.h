#pragma once
// The user-interface thread's message loop over SDL's event queue, with the idle contract the
// framework is written against: while no message is waiting the idle rule is called with the
// counts 0, 1, 2 ... until it declines; then the loop waits for one message, dispatches it and
// every message already waiting, and a message that is not a paint or a pointer move to the same
// point starts a new idle period (the count goes back to 0).
//
// Messages posted here (WM_CLOSE, WM_QUIT, a window host's own) travel through the same queue as
// the system's events, so they arrive in the order they were posted. Posting is safe from any
// thread. Timers belong to the loop's thread: a due timer is dispatched as WM_TIMER to its
// target and, like any message but a paint, starts a new idle period.
//
// What the display reports about a window goes to that window's handler as a WindowEvent (a
// display change to every window's); a window's paint request is answered with WM_PAINT to its
// target once no other message waits, as a paint comes after everything queued.
//
// Only SDL's events subsystem is used: a run without a window needs no display. While a loop
// runs, SIGINT and SIGTERM, like SDL's quit event, go to the quit-request handler (the
// application queues an exit request) instead of ending the process; outside the loop they keep
// their usual effect.
#include "Platform/Shell/WindowEvent.h"

#include <cstdint>
#include <functional>

namespace NV::Platform
{
// Message numbers under their documented values.
inline constexpr std::uint32_t WM_NULL = 0x0000;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;

struct LoopMessage
{
    // The window (or other receiver) the message is for; a null target reaches no one.
    void* target = nullptr;
    std::uint32_t message = 0;
    std::intptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

class MessageLoop
{
public:
    // Called with the idle count; true asks for another call of the same period.
    using IdleRule = std::function<bool(std::int32_t count)>;
    using MessageHandler = std::function<void(const LoopMessage& message)>;
    using QuitRequestHandler = std::function<void()>;
    using WindowEventHandler = std::function<void(const WindowEvent& event)>;
    using ClipboardHandler = std::function<void()>;

    // Starts SDL's events subsystem (counted: each Initialize needs its Shutdown). False when
    // SDL cannot start it; posting then fails and Run returns at once with -1.
    static bool Initialize();
    // The last Shutdown drops messages still waiting and stops the subsystem.
    static void Shutdown();

    // Any thread. False when the loop's queue is not running or full.
    static bool PostMessage(void* target, std::uint32_t message, std::intptr_t wParam = 0,
                            std::intptr_t lParam = 0);
    // WM_QUIT with the code: the loop that dispatches it returns the code.
    static bool PostQuitMessage(std::int32_t code);

    // Where messages for the target go; a target without a handler drops its messages.
    // Loop thread only.
    static void SetTargetHandler(void* target, MessageHandler handler);
    static void RemoveTargetHandler(void* target);
    // SDL's quit event and, while a loop runs, SIGINT and SIGTERM go here; without a handler they
    // are dropped.
    static void SetQuitRequestHandler(QuitRequestHandler handler);
    // The handler of a window's events (NativeWindow::GetId); events of windows without one are
    // dropped. Loop thread only.
    static void SetWindowEventHandler(std::uint32_t windowId, WindowEventHandler handler);
    static void RemoveWindowEventHandler(std::uint32_t windowId);
    // Told when another program changed the system clipboard; none drops the news.
    static void SetClipboardUpdateHandler(ClipboardHandler handler);

    // Asks for one WM_PAINT to the target once the queue is empty (asking again before then
    // changes nothing); CancelPaint takes the request back. Loop thread only.
    static void RequestPaint(void* target);
    static void CancelPaint(void* target);

    // A timer that sends WM_TIMER with the id as wParam to the target every interval (at least
    // 1 ms); setting an existing (target, id) restarts it. Loop thread only.
    static void SetTimer(void* target, std::uintptr_t id, std::uint32_t intervalMs);
    static void KillTimer(void* target, std::uintptr_t id);

    // Runs until a WM_QUIT is dispatched and returns its code. Exceptions of the idle rule and of
    // the handlers leave the loop; the messages still waiting stay queued.
    static std::int32_t Run(const IdleRule& idleRule);
    // A loop inside the running one (a modal window's), with its own idle rule, for as long as
    // keepRunning answers true after a message. True when keepRunning ended it; false when it
    // took the quit message, which it posts again for the outer loop.
    static bool RunNested(const IdleRule& idleRule, const std::function<bool()>& keepRunning);
    // RunNested for at most `milliseconds`: true when the time ran out or keepRunning ended it
    // (keepRunning is asked first, so a loop that should not run dispatches nothing); false when
    // it took the quit message, which it posts again for the outer loop. Without a running
    // queue it only sleeps for the time.
    static bool RunNestedFor(const IdleRule& idleRule, std::uint32_t milliseconds,
                             const std::function<bool()>& keepRunning);
    // True when a message is waiting or a timer is due.
    static bool HasPendingMessage();
};
} // namespace NV::Platform

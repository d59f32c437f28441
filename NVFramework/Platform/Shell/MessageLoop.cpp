#include "Platform/Shell/MessageLoop.h"

#include "Platform/Clock.h"
#include "Platform/SdlLibrary.h"
#include "Platform/Shell/EventTranslation.h"
#include "Platform/UserInterfaceThread.h"

#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace NV::Platform
{
namespace
{
// The parameters of a posted message ride in the event as a heap record that the receiving
// side frees (or the last Shutdown, for messages never taken).
struct PostedParams
{
    std::intptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

struct Timer
{
    void* target = nullptr;
    std::uintptr_t id = 0;
    std::uint32_t interval = 1;
    std::uint64_t due = 0;
};

// SIGINT and SIGTERM while a loop runs: the handler only raises this flag, which the loop
// turns into a quit request. Outside a loop the signals keep their usual effect, so a run that
// is not in its loop (an unattended one) still ends on them.
std::atomic<bool> gQuitSignalled{false};
// Loops run on one thread: only a faulty second loop on another thread reads it elsewhere.
std::atomic<int> gRunDepth{0};
struct sigaction gPreviousInt;
struct sigaction gPreviousTerm;

extern "C" void OnQuitSignal(int)
{
    gQuitSignalled.store(true);
}

// The loop's handlers for the outermost running loop.
class QuitSignalScope
{
public:
    QuitSignalScope()
    {
        // The outermost loop makes its thread the user-interface thread; a loop inside it must
        // run on the same thread.
        if (gRunDepth.load() > 0)
            CheckUserInterfaceThread("MessageLoop::RunNested");
        else
            RecordUserInterfaceThread();
        if (gRunDepth++ > 0)
            return;
        struct sigaction action
        {
        };
        action.sa_handler = &OnQuitSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &gPreviousInt);
        sigaction(SIGTERM, &action, &gPreviousTerm);
    }
    ~QuitSignalScope()
    {
        if (--gRunDepth > 0)
            return;
        sigaction(SIGINT, &gPreviousInt, nullptr);
        sigaction(SIGTERM, &gPreviousTerm, nullptr);
    }
    QuitSignalScope(const QuitSignalScope&) = delete;
    QuitSignalScope& operator=(const QuitSignalScope&) = delete;
};

// How often a waiting loop looks at the signal flag.
constexpr int kSignalPollMs = 50;

std::mutex gStartLock;
int gStartCount = 0;
// The registered event type of posted messages; 0 while the loop is not running. Read by
// posting threads.
std::atomic<std::uint32_t> gPostedType{0};
std::map<void*, MessageLoop::MessageHandler>& Handlers()
{
    static std::map<void*, MessageLoop::MessageHandler> handlers;
    return handlers;
}
MessageLoop::QuitRequestHandler& QuitHandler()
{
    static MessageLoop::QuitRequestHandler handler;
    return handler;
}
std::vector<Timer>& Timers()
{
    static std::vector<Timer> timers;
    return timers;
}
std::map<std::uint32_t, MessageLoop::WindowEventHandler>& WindowHandlers()
{
    static std::map<std::uint32_t, MessageLoop::WindowEventHandler> handlers;
    return handlers;
}
MessageLoop::ClipboardHandler& ClipboardHandlerSlot()
{
    static MessageLoop::ClipboardHandler handler;
    return handler;
}
// Targets waiting for their paint, in the order they asked.
std::vector<void*>& PaintRequests()
{
    static std::vector<void*> requests;
    return requests;
}

// The tables are made while the program loads, before anything can be registered with them, so
// that the exit destroys them after everything made later: a process-wide owner of registrants
// (the window hosts' list, made with the first window) takes their registrations out of them as
// it goes. Made later, on first use, they would be gone by then.
[[maybe_unused]] const bool gTablesMade = []
{
    Handlers();
    QuitHandler();
    Timers();
    WindowHandlers();
    ClipboardHandlerSlot();
    PaintRequests();
    return true;
}();

void DropPostedMessages(std::uint32_t type)
{
    SDL_Event event;
    while (Sdl().SDL_PeepEvents(&event, 1, SDL_GETEVENT, type, type) == 1)
        delete static_cast<PostedParams*>(event.user.data2);
}

// The dropped path of a drop event is the receiver's to free.
void FreeEventData(SDL_Event& event)
{
    if ((event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) && event.drop.file != nullptr)
    {
        Sdl().SDL_free(event.drop.file);
        event.drop.file = nullptr;
    }
}

void DeliverWindowEvent(const WindowEvent& windowEvent)
{
    if (windowEvent.windowId == 0)
    {
        // Every window's: a copy of the handlers, as a handler may remove itself or others.
        std::vector<MessageLoop::WindowEventHandler> handlers;
        for (const auto& entry : WindowHandlers())
            handlers.push_back(entry.second);
        for (const auto& handler : handlers)
            handler(windowEvent);
        return;
    }
    const auto found = WindowHandlers().find(windowEvent.windowId);
    if (found == WindowHandlers().end())
        return;
    const MessageLoop::WindowEventHandler handler = found->second;
    handler(windowEvent);
}

// The timer due first when it is due now; null otherwise.
Timer* DueTimer(std::uint64_t now)
{
    Timer* first = nullptr;
    for (Timer& timer : Timers())
    {
        if (timer.due <= now && (first == nullptr || timer.due < first->due))
            first = &timer;
    }
    return first;
}

// Milliseconds until the next timer is due, at most the signal poll interval.
int MsToNextTimer(std::uint64_t now)
{
    std::uint64_t due = now + kSignalPollMs;
    for (const Timer& timer : Timers())
        due = std::min(due, timer.due);
    return due <= now ? 0 : static_cast<int>(due - now);
}

void RequestQuit()
{
    if (QuitHandler())
    {
        const MessageLoop::QuitRequestHandler handler = QuitHandler();
        handler();
    }
}

// What the loop takes from the queue: a posted message, a due timer or a system event.
struct NextMessage
{
    bool isQuit = false;
    std::int32_t quitCode = 0;
    // True for everything that starts a new idle period.
    bool startsIdlePeriod = true;
};

void Deliver(const LoopMessage& message)
{
    if (message.target == nullptr)
        return;
    const auto found = Handlers().find(message.target);
    if (found == Handlers().end())
        return;
    // A copy: the handler may replace or remove itself.
    const MessageLoop::MessageHandler handler = found->second;
    handler(message);
}

// A system event: the quit event is an exit request, a clipboard change goes to its handler,
// the rest to the window it concerns. Exposure (a paint) and a pointer move that did not move do
// not start an idle period.
bool HandleSystemEvent(SDL_Event& event)
{
    bool startsIdlePeriod = true;
    switch (event.type)
    {
    case SDL_QUIT:
        RequestQuit();
        return true;
    case SDL_CLIPBOARDUPDATE:
        if (ClipboardHandlerSlot())
        {
            const MessageLoop::ClipboardHandler handler = ClipboardHandlerSlot();
            handler();
        }
        return true;
    case SDL_WINDOWEVENT:
        startsIdlePeriod = event.window.event != SDL_WINDOWEVENT_EXPOSED;
        break;
    case SDL_MOUSEMOTION:
        startsIdlePeriod = event.motion.xrel != 0 || event.motion.yrel != 0;
        break;
    default:
        break;
    }
    WindowEvent windowEvent;
    const bool translated = TranslateWindowEvent(event, windowEvent);
    FreeEventData(event);
    if (translated)
        DeliverWindowEvent(windowEvent);
    return startsIdlePeriod;
}

// The first paint request, taken off the list; null for none.
void* TakePaintRequest()
{
    auto& requests = PaintRequests();
    if (requests.empty())
        return nullptr;
    void* target = requests.front();
    requests.erase(requests.begin());
    return target;
}

// Waits for the next message and dispatches it. The display's new events are fetched by the
// wait, and by HasPendingMessage, which the loop asks before it comes here; fetching them costs
// the display connection a round of reads, about 30 times a second while idle, so it is not
// done once more before the paint.
NextMessage WaitAndDispatch()
{
    NextMessage next;
    const std::uint32_t postedType = gPostedType.load();
    for (;;)
    {
        if (gQuitSignalled.exchange(false))
        {
            RequestQuit();
            return next;
        }
        const std::uint64_t now = MonotonicMs();
        if (Timer* timer = DueTimer(now))
        {
            // Catch up without a burst: a timer that fell behind fires once and moves on.
            timer->due = std::max(timer->due + timer->interval, now + 1);
            Deliver({timer->target, WM_TIMER, static_cast<std::intptr_t>(timer->id), 0});
            return next;
        }
        SDL_Event event;
        if (Sdl().SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0)
        {
            // Nothing else waits: a window's paint comes now.
            if (void* target = TakePaintRequest())
            {
                next.startsIdlePeriod = false;
                Deliver({target, WM_PAINT, 0, 0});
                return next;
            }
            if (Sdl().SDL_WaitEventTimeout(&event, MsToNextTimer(now)) == 0)
                continue;
        }
        if (postedType != 0 && event.type == postedType)
        {
            const std::unique_ptr<PostedParams> params(static_cast<PostedParams*>(event.user.data2));
            const LoopMessage message{event.user.data1, static_cast<std::uint32_t>(event.user.code),
                                      params ? params->wParam : 0, params ? params->lParam : 0};
            if (message.message == WM_QUIT)
            {
                next.isQuit = true;
                next.quitCode = static_cast<std::int32_t>(message.wParam);
                return next;
            }
            next.startsIdlePeriod = message.message != WM_PAINT;
            Deliver(message);
            return next;
        }
        next.startsIdlePeriod = HandleSystemEvent(event);
        return next;
    }
}
} // namespace

bool MessageLoop::Initialize()
{
    const std::lock_guard<std::mutex> lock(gStartLock);
    if (gStartCount > 0)
    {
        ++gStartCount;
        return true;
    }
    // Windows of the application close through its exit request, never by SDL on its own; the
    // loop watches SIGINT and SIGTERM itself, only while it runs.
    Sdl().SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    Sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (Sdl().SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        return false;
    if (gPostedType.load() == 0)
    {
        const std::uint32_t type = Sdl().SDL_RegisterEvents(1);
        if (type == static_cast<std::uint32_t>(-1))
        {
            Sdl().SDL_QuitSubSystem(SDL_INIT_EVENTS);
            return false;
        }
        gPostedType.store(type);
    }
    ++gStartCount;
    return true;
}

void MessageLoop::Shutdown()
{
    const std::lock_guard<std::mutex> lock(gStartLock);
    if (gStartCount == 0 || --gStartCount > 0)
        return;
    DropPostedMessages(gPostedType.load());
    Timers().clear();
    PaintRequests().clear();
    Sdl().SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool MessageLoop::PostMessage(void* target, std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam)
{
    const std::uint32_t type = gPostedType.load();
    if (type == 0 || Sdl().SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return false;
    SDL_Event event{};
    event.type = type;
    event.user.code = static_cast<Sint32>(message);
    event.user.data1 = target;
    auto params = std::make_unique<PostedParams>(PostedParams{wParam, lParam});
    event.user.data2 = params.get();
    if (Sdl().SDL_PushEvent(&event) != 1)
        return false;
    params.release();
    return true;
}

bool MessageLoop::PostQuitMessage(std::int32_t code)
{
    return PostMessage(nullptr, WM_QUIT, code, 0);
}

void MessageLoop::SetTargetHandler(void* target, MessageHandler handler)
{
    CheckUserInterfaceThread("MessageLoop::SetTargetHandler");
    if (target != nullptr)
        Handlers()[target] = std::move(handler);
}

void MessageLoop::RemoveTargetHandler(void* target)
{
    CheckUserInterfaceThread("MessageLoop::RemoveTargetHandler");
    Handlers().erase(target);
}

void MessageLoop::SetQuitRequestHandler(QuitRequestHandler handler)
{
    QuitHandler() = std::move(handler);
}

void MessageLoop::SetWindowEventHandler(std::uint32_t windowId, WindowEventHandler handler)
{
    CheckUserInterfaceThread("MessageLoop::SetWindowEventHandler");
    if (windowId != 0)
        WindowHandlers()[windowId] = std::move(handler);
}

void MessageLoop::RemoveWindowEventHandler(std::uint32_t windowId)
{
    CheckUserInterfaceThread("MessageLoop::RemoveWindowEventHandler");
    WindowHandlers().erase(windowId);
}

void MessageLoop::SetClipboardUpdateHandler(ClipboardHandler handler)
{
    ClipboardHandlerSlot() = std::move(handler);
}

void MessageLoop::RequestPaint(void* target)
{
    CheckUserInterfaceThread("MessageLoop::RequestPaint");
    auto& requests = PaintRequests();
    if (target != nullptr && std::find(requests.begin(), requests.end(), target) == requests.end())
        requests.push_back(target);
}

void MessageLoop::CancelPaint(void* target)
{
    CheckUserInterfaceThread("MessageLoop::CancelPaint");
    auto& requests = PaintRequests();
    requests.erase(std::remove(requests.begin(), requests.end(), target), requests.end());
}

void MessageLoop::SetTimer(void* target, std::uintptr_t id, std::uint32_t intervalMs)
{
    CheckUserInterfaceThread("MessageLoop::SetTimer");
    const std::uint32_t interval = std::max<std::uint32_t>(intervalMs, 1);
    const std::uint64_t due = MonotonicMs() + interval;
    for (Timer& timer : Timers())
    {
        if (timer.target == target && timer.id == id)
        {
            timer.interval = interval;
            timer.due = due;
            return;
        }
    }
    Timers().push_back({target, id, interval, due});
}

void MessageLoop::KillTimer(void* target, std::uintptr_t id)
{
    CheckUserInterfaceThread("MessageLoop::KillTimer");
    auto& timers = Timers();
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& timer) { return timer.target == target && timer.id == id; }),
                 timers.end());
}

bool MessageLoop::HasPendingMessage()
{
    if (gQuitSignalled.load() || DueTimer(MonotonicMs()) != nullptr || !PaintRequests().empty())
        return true;
    if (Sdl().SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return false;
    Sdl().SDL_PumpEvents();
    return Sdl().SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

namespace
{
// The loop of Run and RunNested: true when keepRunning ended it, false with the quit code when
// the quit message did.
bool RunLoop(const MessageLoop::IdleRule& idleRule, const std::function<bool()>& keepRunning,
             std::int32_t& quitCode)
{
    const QuitSignalScope signals;
    bool idle = true;
    std::int32_t count = 0;
    // Whether HasPendingMessage has just answered false, with nothing run since: the idle pass
    // then starts without asking the display again.
    bool nothingWaits = false;
    for (;;)
    {
        while (idle && (nothingWaits || !MessageLoop::HasPendingMessage()))
        {
            nothingWaits = false;
            if (!idleRule || !idleRule(count++))
                idle = false;
            if (keepRunning && !keepRunning())
                return true;
        }
        do
        {
            const NextMessage next = WaitAndDispatch();
            if (next.isQuit)
            {
                quitCode = next.quitCode;
                return false;
            }
            if (next.startsIdlePeriod)
            {
                idle = true;
                count = 0;
            }
            if (keepRunning && !keepRunning())
                return true;
        } while (MessageLoop::HasPendingMessage());
        nothingWaits = true;
    }
}
} // namespace

std::int32_t MessageLoop::Run(const IdleRule& idleRule)
{
    if (gPostedType.load() == 0 || Sdl().SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return -1;
    std::int32_t code = 0;
    RunLoop(idleRule, nullptr, code);
    return code;
}

bool MessageLoop::RunNested(const IdleRule& idleRule, const std::function<bool()>& keepRunning)
{
    if (gPostedType.load() == 0 || Sdl().SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return false;
    std::int32_t code = 0;
    if (RunLoop(idleRule, keepRunning, code))
        return true;
    PostQuitMessage(code);
    return false;
}

bool MessageLoop::RunNestedFor(const IdleRule& idleRule, std::uint32_t milliseconds,
                               const std::function<bool()>& keepRunning)
{
    if (keepRunning && !keepRunning())
        return true;
    if (gPostedType.load() == 0 || Sdl().SDL_WasInit(SDL_INIT_EVENTS) == 0)
    {
        // No loop to run: the time passes all the same.
        SleepMs(milliseconds);
        return true;
    }
    // A timer of this call's own wakes the loop when the time is up, also when nothing else
    // happens; its target is this frame, so that loops nested in each other keep theirs apart.
    bool due = false;
    void* const target = &due;
    SetTargetHandler(target,
                     [&due](const LoopMessage& message) { due = due || message.message == WM_TIMER; });
    SetTimer(target, 1, std::max<std::uint32_t>(milliseconds, 1));
    std::int32_t code = 0;
    bool ended = true;
    try
    {
        ended = RunLoop(
            idleRule, [&] { return !due && (!keepRunning || keepRunning()); }, code);
    }
    catch (...)
    {
        KillTimer(target, 1);
        RemoveTargetHandler(target);
        throw;
    }
    KillTimer(target, 1);
    RemoveTargetHandler(target);
    if (ended)
        return true;
    PostQuitMessage(code);
    return false;
}
} // namespace NV::Platform

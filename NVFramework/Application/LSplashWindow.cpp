/*
 * Shows a start-up picture with a progress bar whose position a detached splash thread keeps,
 * while the window and all drawing stay on the user-interface thread. Calls on the user-interface
 * thread post messages into a Shared queue under its mutex; the thread's Run loop applies them,
 * runs the automatic ticks and publishes the position in an atomic. Refresh and Stop read that
 * position, and Draw composes the bar into a copy of the premultiplied background, presenting only
 * what changed. SetImage, SetPositionSink and SetWindowless come before Start, and Stop ends the
 * thread before the window goes.
 */
#include "Application/LSplashWindow.h"

#include "Platform/Clock.h"
#include "Platform/DebugOutput.h"
#include "Platform/Graphics/WindowTarget.h"
#include "Platform/Resources.h"
#include "Platform/Shell/Displays.h"
#include "Platform/ThreadName.h"
#include "Platform/UserInterfaceThread.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <thread>

namespace NV
{
namespace
{
namespace P = NV::Platform;

class SystemSplashClock : public LSplashClock
{
public:
    std::uint64_t NowMs() override { return P::MonotonicMs(); }
    // Returns at once when the deadline has passed; an early wake does no harm, since Run checks
    // the clock again on each turn.
    void WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                   std::uint64_t deadlineMs) override
    {
        const std::uint64_t now = P::MonotonicMs();
        if (deadlineMs > now)
            cv.wait_for(lock, std::chrono::milliseconds(deadlineMs - now));
    }
};

// The bar's look: a grey frame, a light track and the filled part in green.
constexpr std::uint32_t kBarFrame = 0xFFBCBCBC;
constexpr std::uint32_t kBarTrack = 0xFFE6E6E6;
constexpr std::uint32_t kBarFill = 0xFF06B025;
constexpr std::int32_t kBarHeight = 16;
constexpr std::int32_t kBarBottomOffset = 20;
constexpr std::int32_t kBarMaximum = 100;

struct BarRect
{
    std::int32_t x, y, width, height;
};

// Example: a 500 by 300 image gives an inset of 20, so the bar is at x 20, y 280, 460 wide and 16
// high, ending 4 px above the bottom.
BarRect GetBarRect(std::int32_t width, std::int32_t height)
{
    const std::int32_t inset = width / 25;
    return {inset, height - kBarBottomOffset, width - 2 * inset, kBarHeight};
}
} // namespace

std::shared_ptr<LSplashClock> GetSystemSplashClock()
{
    // One clock for every splash, made on the first call.
    static const std::shared_ptr<LSplashClock> clock = std::make_shared<SystemSplashClock>();
    return clock;
}

// What the two threads share; the thread holds it too, so a thread left to end on its own never
// reaches a deleted splash.
struct LSplashWindow::Shared
{
    // One posted call. For automatic progress, a holds the start in its low 16 bits and the end in
    // its high 16 bits, and b holds the seconds; for a set position, a is the position.
    struct Message
    {
        std::uint32_t id;
        std::int32_t a;
        std::int32_t b;
    };

    // Guards the queue and the flags; position is atomic so that GetPosition and Refresh can read
    // it without the lock.
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Message> queue;
    bool quit = false;
    bool started = false;
    bool finished = false;
    std::atomic<std::int32_t> position{0};
    std::shared_ptr<LSplashClock> clock;
    PositionSink sink;
    std::uint32_t tickMs = 250;

    // Splash thread, lock held.
    void SetBar(std::int32_t value)
    {
        // Out-of-range values are pinned, so 130 becomes 100 and -5 becomes 0 before the sink
        // hears them.
        value = std::clamp(value, 0, kBarMaximum);
        position = value;
        if (sink)
            sink(value);
    }

    // Queued messages go first, one per turn. With none, the loop sleeps until notified when no
    // timer runs, or until the next tick when one does; quit is checked only between turns.
    void Run()
    {
        std::unique_lock lock(mutex);
        // Start waits on this flag before it draws.
        started = true;
        cv.notify_all();
        bool timer = false;
        std::int32_t step = 0;
        std::int32_t remaining = 0;
        std::uint64_t nextTick = 0;
        while (!quit)
        {
            if (!queue.empty())
            {
                const Message message = queue.front();
                queue.pop_front();
                if (message.id == kAutomaticProgressMessage)
                {
                    const std::int32_t start = message.a & 0xFFFF;
                    const std::int32_t end = (message.a >> 16) & 0xFFFF;
                    // Four ticks a second, matching the default 250 ms period; 8 seconds give 32
                    // ticks.
                    const std::int32_t ticks = message.b * 4;
                    // The period starts before the start position is out, so whoever sees it
                    // sees the timer running.
                    nextTick = clock->NowMs() + tickMs;
                    // Integer step: 0 to 100 over 8 seconds gives 100 / 32 = 3 a tick, so the
                    // timer stops at 96 and the final 100 comes from a set position.
                    step = ticks > 0 ? (end - start) / ticks : 0;
                    remaining = ticks;
                    timer = true;
                    SetBar(start);
                }
                else if (message.id == kSetPositionMessage)
                {
                    // A set position ends any automatic progress.
                    timer = false;
                    SetBar(message.a);
                }
                continue;
            }
            if (!timer)
            {
                cv.wait(lock);
                continue;
            }
            if (clock->NowMs() < nextTick)
            {
                clock->WaitUntil(cv, lock, nextTick);
                continue;
            }
            // The next deadline moves from the last one, not from now, so a thread that woke late
            // fires the missed ticks back to back and the bar catches up with the time.
            SetBar(position + step);
            nextTick += tickMs;
            if (--remaining <= 0)
                timer = false;
        }
        // Stop waits on this flag; the shared state lives on through the thread's own reference.
        finished = true;
        cv.notify_all();
    }
};

LSplashWindow::LSplashWindow(std::shared_ptr<LSplashClock> clock, LSplashTimeouts timeouts)
    : mClock(std::move(clock)), mTimeouts(timeouts)
{
}

LSplashWindow::~LSplashWindow()
{
    Stop();
}

void LSplashWindow::SetImage(std::shared_ptr<const Platform::Bitmap> image)
{
    // Only the first image counts, so the window size and the drawn background always match.
    if (!mImage)
        mImage = std::move(image);
}

void LSplashWindow::SetPositionSink(PositionSink sink)
{
    mSink = std::move(sink);
}

bool LSplashWindow::IsRunning() const
{
    return mShared != nullptr;
}

std::int32_t LSplashWindow::GetPosition() const
{
    return mShared ? mShared->position.load() : 0;
}

void LSplashWindow::Start()
{
    Platform::CheckUserInterfaceThread("LSplashWindow::Start");
    // A second Start while running, or a Start without an image, does nothing.
    if (mShared || !mImage)
        return;
    // Windowless, no display starts and Draw finds no window, so only the timing runs.
    if (!mWindowless && !CreateWindow())
        return;
    auto shared = std::make_shared<Shared>();
    // The settings are copied now; a later SetPositionSink does not reach a running thread.
    shared->clock = mClock;
    shared->sink = mSink;
    shared->tickMs = mTimeouts.tickMs;
    try
    {
        std::thread(
            [shared]
            {
                P::SetCurrentThreadName("SplashThread");
                shared->Run();
            })
            .detach();
    }
    catch (const std::system_error&)
    {
        P::WriteDebuggerOutput("Error starting SplashThread\n");
        // Without the thread the window is dropped and mShared stays empty, so the splash shows
        // nothing and its other calls do nothing.
        mWindow.reset();
        return;
    }
    std::unique_lock lock(shared->mutex);
    // A thread that has not started in time is kept all the same; its messages wait in the queue.
    if (!shared->cv.wait_for(lock, mTimeouts.start, [&] { return shared->started; }))
        P::WriteDebuggerOutput("Error starting SplashThread\n");
    lock.unlock();
    mShared = std::move(shared);
    // The whole picture is presented here, since nothing has been drawn yet.
    Draw(0);
}

void LSplashWindow::Post(std::uint32_t message, std::int32_t a, std::int32_t b)
{
    // Before Start or after Stop, posts are dropped.
    if (!mShared)
        return;
    std::lock_guard lock(mShared->mutex);
    mShared->queue.push_back({message, a, b});
    mShared->cv.notify_all();
}

void LSplashWindow::SetRange(std::int32_t start, std::int32_t end, std::int32_t seconds)
{
    // Packs both ends into one word as Run unpacks them; each end keeps only its low 16 bits.
    Post(kAutomaticProgressMessage, (start & 0xFFFF) | ((end & 0xFFFF) << 16), seconds);
}

void LSplashWindow::SetPosition(std::int32_t position)
{
    Post(kSetPositionMessage, position, 0);
}

void LSplashWindow::Refresh()
{
    Platform::CheckUserInterfaceThread("LSplashWindow::Refresh");
    // Reads the thread's latest position without waiting for the thread.
    if (mShared)
        Draw(mShared->position);
}

void LSplashWindow::Stop()
{
    Platform::CheckUserInterfaceThread("LSplashWindow::Stop");
    if (!mShared)
        return;
    // Moved out first, so IsRunning is false from here even if the waits time out.
    std::shared_ptr<Shared> shared = std::move(mShared);
    std::unique_lock lock(shared->mutex);
    // Show where the bar ended (the stop usually follows a position of 100).
    const auto drawn = [&]
    {
        return shared->queue.empty();
    };
    // Up to half the stop time-out for the queue to empty, so that a final SetPosition (StopSplash
    // sends 100) is applied before the last position is read.
    shared->cv.wait_for(lock, mTimeouts.stop / 2, drawn);
    const std::int32_t last = shared->position;
    // Set under the lock; the thread sees it at its next turn.
    shared->quit = true;
    shared->cv.notify_all();
    // A thread that does not end in time ends on its own; it holds what it uses.
    shared->cv.wait_for(lock, mTimeouts.stop, [&] { return shared->finished; });
    lock.unlock();
    // The last position is drawn before the window goes, so the user sees where the bar ended.
    Draw(last);
    mWindow.reset();
    mBackground.clear();
    mFrame.clear();
    // Back to -1, so a later Start presents the whole picture again.
    mDrawnPosition = -1;
}

bool LSplashWindow::CreateWindow()
{
    const std::int32_t width = mImage->GetWidth();
    const std::int32_t height = mImage->GetHeight();
    // The display stays once started, as for the main window that follows.
    if (!P::NativeWindow::IsVideoStarted() && !P::NativeWindow::StartVideo())
    {
        P::WriteDebuggerOutput("Unable to create SplashWnd\n");
        return false;
    }
    P::ScreenRect work;
    if (!P::GetPrimaryWorkArea(work))
        P::GetVirtualScreen(work);
    // Centres the window in the work area: an area at x 0 and 1920 wide with a 500 wide image
    // gives x (0 + 1920 - 500) / 2 = 710.
    const P::ScreenRect client{(2 * work.x + work.width - width) / 2, (2 * work.y + work.height - height) / 2,
                               width, height};
    P::NativeWindowOptions options;
    options.borderless = true;
    options.utility = true;
    mWindow = P::NativeWindow::Create(std::wstring(), client, options);
    if (!mWindow || mWindow->GetTarget() == nullptr)
    {
        mWindow.reset();
        P::WriteDebuggerOutput("Unable to create SplashWnd\n");
        return false;
    }
    // The image over opaque black, once.
    mBackground.assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
        {
            NVDWORD argb = 0;
            // A pixel that cannot be read stays opaque black.
            if (mImage->GetPixel(x, y, argb) < 0)
                continue;
            // Each colour is scaled by alpha, which blends the image over black: alpha 128 and red
            // 255 give red 128, and the result is made opaque.
            const std::uint32_t alpha = argb >> 24;
            const auto channel = [&](int shift)
            {
                return (((argb >> shift) & 0xFFu) * alpha / 255u) << shift;
            };
            mBackground[static_cast<std::size_t>(y) * width + x] =
                0xFF000000u | channel(16) | channel(8) | channel(0);
        }
    mWindow->Show(true);
    return true;
}

void LSplashWindow::Draw(std::int32_t position)
{
    // A position already on the screen is not drawn again; without a window nothing is drawn.
    if (!mWindow || position == mDrawnPosition)
        return;
    const std::int32_t width = mImage->GetWidth();
    const std::int32_t height = mImage->GetHeight();
    // Each frame starts from the clean background, so earlier bars leave nothing behind.
    mFrame = mBackground;
    const BarRect bar = GetBarRect(width, height);
    // The fill spans the bar's inner width: a 460 wide bar at position 50 fills 458 * 50 / 100 =
    // 229 pixels.
    const std::int32_t filled =
        bar.width > 2 ? (bar.width - 2) * std::clamp(position, 0, kBarMaximum) / kBarMaximum : 0;
    for (std::int32_t y = std::max(bar.y, 0); y < std::min(bar.y + bar.height, height); ++y)
        for (std::int32_t x = std::max(bar.x, 0); x < std::min(bar.x + bar.width, width); ++x)
        {
            // The bar's outer one-pixel ring is the frame; inside it, columns left of the fill
            // edge are green and the rest are track.
            const bool frame =
                y == bar.y || y == bar.y + bar.height - 1 || x == bar.x || x == bar.x + bar.width - 1;
            mFrame[static_cast<std::size_t>(y) * width + x] =
                frame ? kBarFrame : (x - bar.x - 1 < filled ? kBarFill : kBarTrack);
        }
    std::unique_ptr<P::Bitmap> picture;
    // Rows are width times 4 bytes; when this fails nothing is presented and mDrawnPosition keeps
    // its old value.
    if (P::Bitmap::Wrap(width, height, width * 4, mFrame.data(), picture) < 0)
        return;
    // The whole picture the first time, the bar after that.
    const P::PixelRect rect = mDrawnPosition < 0 ? P::PixelRect{0, 0, width, height}
                                                 : P::PixelRect{bar.x, bar.y, bar.width, bar.height};
    mWindow->GetTarget()->Present(*picture, rect);
    // Recorded only after presenting, so a failed draw is tried again at the next Refresh.
    mDrawnPosition = position;
}

std::wstring GetSplashImageName(const std::wstring& imageName)
{
    std::string resource;
    for (const wchar_t c : imageName)
    {
        // Any character beyond ASCII means no resource name, and so no splash.
        if (c > 0x7F)
            return {};
        const char ascii = static_cast<char>(c);
        // Example: "Splash.png" becomes "SPLASH_PNG".
        resource += ascii == '.' || ascii == ' '
                        ? '_'
                        : static_cast<char>(std::toupper(static_cast<unsigned char>(ascii)));
    }
    if (resource.empty() || P::FindResource("GDIPLUS", resource) == nullptr)
        return {};
    // The returned name keeps the caller's spelling; only the lookup uses the upper-cased form.
    return L"::" + imageName;
}

std::unique_ptr<LSplashWindow> StartSplash(const std::wstring& imageName)
{
    const std::wstring path = GetSplashImageName(imageName);
    if (path.empty())
        return nullptr;
    // The name GetSplashImageName has checked is built again the same way to find the bytes.
    std::string resource;
    for (const wchar_t c : imageName)
        resource +=
            c == L'.' || c == L' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const P::EmbeddedResource* data = P::FindResource("GDIPLUS", resource);
    std::unique_ptr<P::Bitmap> image;
    if (data == nullptr || P::Bitmap::DecodePng(data->data, data->size, image) < 0)
        return nullptr;
    // Default clock and time-outs. When Start fails, the splash is still returned and its later
    // calls do nothing.
    auto splash = std::make_unique<LSplashWindow>();
    splash->SetImage(std::shared_ptr<const P::Bitmap>(std::move(image)));
    splash->Start();
    // Posted after Start, so it reaches a running thread.
    splash->SetRange(0, 100, 8);
    return splash;
}

void StopSplash(std::unique_ptr<LSplashWindow>& splash)
{
    if (!splash)
        return;
    // Queued before Stop, whose first wait lets the thread apply it, so the bar ends full.
    splash->SetPosition(kBarMaximum);
    splash->Stop();
    splash.reset();
}
} // namespace NV

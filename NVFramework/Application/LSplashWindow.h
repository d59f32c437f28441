#pragma once
// LSplashWindow: the picture with a progress bar that a program carrying a splash image shows
// while it starts. A thread of its own keeps the bar's timing (automatic progress: a step every
// 250 ms) and publishes the position; the window itself belongs to the user-interface thread, as
// every window of the display does: a borderless window centred on the primary work area, the
// image over opaque black with the bar drawn into it 20 px above the bottom, inset by a
// twenty-fifth of the width on each side and 16 px high.
//
// The user-interface thread is busy loading the application while the splash shows, so the bar
// on the screen moves only when it gets to draw it: at Refresh, which the start-up calls between
// its steps, and when the splash is stopped. The timing goes on regardless, so the bar jumps to
// where the time says.
//
// Failures never stop the start-up: they go to the debugger output, and the splash then simply
// shows nothing.
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Shell/NativeWindow.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace NV
{
// The splash thread's clock; tests drive it by hand.
class LSplashClock
{
public:
    virtual ~LSplashClock() = default;
    virtual std::uint64_t NowMs() = 0;
    // Waits (lock held on entry and exit) until cv is notified or the clock has reached the
    // deadline; may return early.
    virtual void WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                           std::uint64_t deadlineMs) = 0;
};

// The monotonic clock of the platform layer.
std::shared_ptr<LSplashClock> GetSystemSplashClock();

struct LSplashTimeouts
{
    // How long Start waits for the thread to run, and Stop for it to end.
    std::chrono::milliseconds start{5000};
    std::chrono::milliseconds stop{1000};
    // The automatic progress's period.
    std::uint32_t tickMs = 250;
};

class LSplashWindow
{
public:
    // Messages to the splash thread, under their documented numbers.
    static constexpr std::uint32_t kAutomaticProgressMessage = 1028;
    static constexpr std::uint32_t kSetPositionMessage = 1026;

    using PositionSink = std::function<void(std::int32_t position)>;

    explicit LSplashWindow(std::shared_ptr<LSplashClock> clock = GetSystemSplashClock(),
                           LSplashTimeouts timeouts = {});
    ~LSplashWindow();
    LSplashWindow(const LSplashWindow&) = delete;
    LSplashWindow& operator=(const LSplashWindow&) = delete;

    // The picture; only the first call counts.
    void SetImage(std::shared_ptr<const Platform::Bitmap> image);
    // Told on the splash thread of every position it sets (before Start).
    void SetPositionSink(PositionSink sink);
    // Without a window, the thread alone (no display is started): for tests of the timing.
    void SetWindowless(bool windowless) { mWindowless = windowless; }

    // Shows the window and starts the thread, waiting for it up to the start time-out. Nothing
    // without an image or while running.
    void Start();
    // Automatic progress from start to end over the seconds: (end - start) / (seconds x 4)
    // every tick, seconds x 4 times.
    void SetRange(std::int32_t start, std::int32_t end, std::int32_t seconds);
    // Stops the automatic progress and sets the position.
    void SetPosition(std::int32_t position);
    // User-interface thread: draws the bar where the thread has it now.
    void Refresh();
    // Ends the thread, waiting up to the stop time-out (a thread that takes longer ends on its
    // own), and takes the window down.
    void Stop();

    bool IsRunning() const;
    // The bar's position as the thread has it (0 to 100).
    std::int32_t GetPosition() const;
    // The window while it shows; null otherwise.
    Platform::NativeWindow* GetWindow() { return mWindow.get(); }

    struct Shared;

private:
    void Post(std::uint32_t message, std::int32_t a, std::int32_t b);
    bool CreateWindow();
    void Draw(std::int32_t position);

    std::shared_ptr<LSplashClock> mClock;
    LSplashTimeouts mTimeouts;
    std::shared_ptr<const Platform::Bitmap> mImage;
    PositionSink mSink;
    bool mWindowless = false;
    std::shared_ptr<Shared> mShared;
    std::unique_ptr<Platform::NativeWindow> mWindow;
    std::vector<std::uint32_t> mBackground;
    std::vector<std::uint32_t> mFrame;
    std::int32_t mDrawnPosition = -1;
};

// "::" and the name when the program carries the image as a "GDIPLUS" resource (the name
// upper-cased, '.' and ' ' as '_'); else empty.
std::wstring GetSplashImageName(const std::wstring& imageName);
// The splash for that image name, started with automatic progress from 0 to 100 over 8
// seconds; null when the program carries no such image or it cannot be read.
std::unique_ptr<LSplashWindow> StartSplash(const std::wstring& imageName);
// Completes the bar, stops the splash and deletes it; nothing without one.
void StopSplash(std::unique_ptr<LSplashWindow>& splash);
} // namespace NV

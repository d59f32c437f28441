#pragma once
// LSecondInstanceListener: the running instance's side of a second start. Once the main window
// exists it listens beside the single-instance lock (Platform/InstanceHandover.h); a hand-over
// reaches the user-interface thread as a posted message, where the main window is restored and
// raised (and the modal window over it, when one is open) and, while the main window takes input,
// the handed-over command line goes to the application's OnSecondInstance. The second start gets
// its answer once that is done, or after kSecondInstanceWait when the user-interface thread does
// not come to it.
#include "Application/LFrameworkApp.h"
#include "Platform/InstanceHandover.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace NV
{
inline constexpr std::chrono::milliseconds kSecondInstanceWait{20000};

class LSecondInstanceListener
{
public:
    explicit LSecondInstanceListener(std::string socketPath,
                                     std::chrono::milliseconds uiWait = kSecondInstanceWait);
    LSecondInstanceListener(const LSecondInstanceListener&) = delete;
    LSecondInstanceListener& operator=(const LSecondInstanceListener&) = delete;
    ~LSecondInstanceListener();

    // User-interface thread, with the message loop started. False when the socket cannot be made
    // (a second start then starts as usual).
    bool Start(LFrameworkApp& app);
    // User-interface thread.
    void Stop();

    // What a hand-over does on the user-interface thread; an empty text only raises.
    static void HandleSecondInstance(LFrameworkApp& app, const std::string& commandLineUtf8);

    struct Pending;

private:
    void OnHandover(const std::string& commandLineUtf8);

    Platform::InstanceHandoverListener mListener;
    std::chrono::milliseconds mUiWait;
    LFrameworkApp* mApp = nullptr;
    std::shared_ptr<Pending> mPending;
};
} // namespace NV

/*
 * Receives command lines handed over by a second instance on the listener's thread and passes them
 * to the user-interface thread as posted loop messages. Texts are kept in a shared Pending block
 * under an id: the listener thread waits, for at most mUiWait, until the user-interface handler
 * has taken the text or until stopping. On the user-interface thread, HandleSecondInstance raises
 * the main window and its last modal window, then passes the decoded text to the application.
 * Start and Stop must run on the user-interface thread, and Start must precede any handover.
 */
#include "Application/LSecondInstanceListener.h"

#include "Application/OSWindow.h"
#include "Platform/Shell/MessageLoop.h"
#include "Platform/UserInterfaceThread.h"
#include "Utilities/Storage/UtfConversion.h"

#include <condition_variable>

namespace NV
{
namespace
{
namespace P = NV::Platform;
// The message that carries a hand-over to the user-interface thread.
constexpr std::uint32_t kHandoverMessage = 0x8000 + 1125;
} // namespace

struct LSecondInstanceListener::Pending
{
    // The mutex guards texts, nextId and stopping; cv wakes listener threads that are waiting for
    // their text to be taken.
    std::mutex mutex;
    std::condition_variable cv;
    std::map<std::intptr_t, std::string> texts;
    std::intptr_t nextId = 1;
    bool stopping = false;
};

LSecondInstanceListener::LSecondInstanceListener(std::string socketPath, std::chrono::milliseconds uiWait)
    : mListener(std::move(socketPath)), mUiWait(uiWait)
{
}

LSecondInstanceListener::~LSecondInstanceListener()
{
    Stop();
}

bool LSecondInstanceListener::Start(LFrameworkApp& app)
{
    Platform::CheckUserInterfaceThread("LSecondInstanceListener::Start");
    // A second Start while running is accepted without re-registering anything.
    if (mApp != nullptr)
        return true;
    mApp = &app;
    mPending = std::make_shared<Pending>();
    P::MessageLoop::SetTargetHandler(this,
                                     [this](const P::LoopMessage& message)
                                     {
                                         // The text is copied under the lock and the lock is
                                         // released while it is handled, so new handovers can be
                                         // queued meanwhile. An id that is no longer present has
                                         // already been given up by its listener thread and is
                                         // ignored.
                                         if (message.message != kHandoverMessage || mApp == nullptr)
                                             return;
                                         std::string text;
                                         {
                                             std::lock_guard lock(mPending->mutex);
                                             const auto found = mPending->texts.find(message.wParam);
                                             if (found == mPending->texts.end())
                                                 return;
                                             text = found->second;
                                         }
                                         HandleSecondInstance(*mApp, text);
                                         std::lock_guard lock(mPending->mutex);
                                         // Erasing the id and notifying lets the waiting
                                         // OnHandover return before its timeout.
                                         mPending->texts.erase(message.wParam);
                                         mPending->cv.notify_all();
                                     });
    if (!mListener.Start([this](const std::string& text) { OnHandover(text); }))
    {
        // Everything set up is undone, so mApp is null again and a later Start can retry.
        P::MessageLoop::RemoveTargetHandler(this);
        mApp = nullptr;
        mPending.reset();
        return false;
    }
    return true;
}

void LSecondInstanceListener::Stop()
{
    Platform::CheckUserInterfaceThread("LSecondInstanceListener::Stop");
    if (mApp == nullptr)
        return;
    {
        std::lock_guard lock(mPending->mutex);
        // Any listener thread waiting in OnHandover is woken before the listener is stopped.
        mPending->stopping = true;
        mPending->cv.notify_all();
    }
    mListener.Stop();
    P::MessageLoop::RemoveTargetHandler(this);
    mApp = nullptr;
    mPending.reset();
}

// Listener thread.
void LSecondInstanceListener::OnHandover(const std::string& commandLineUtf8)
{
    Pending& pending = *mPending;
    std::unique_lock lock(pending.mutex);
    if (pending.stopping)
        return;
    const std::intptr_t id = pending.nextId++;
    // The text is stored before the message is posted, so the handler can always find it. Ids
    // start at 1 and increase with each handover.
    pending.texts[id] = commandLineUtf8;
    if (P::MessageLoop::PostMessage(this, kHandoverMessage, id))
        pending.cv.wait_for(lock, mUiWait, [&] { return pending.stopping || pending.texts.count(id) == 0; });
    // The id is erased even after a timeout or a failed post, so a late message for it finds
    // nothing and is not handled.
    pending.texts.erase(id);
}

void LSecondInstanceListener::HandleSecondInstance(LFrameworkApp& app, const std::string& commandLineUtf8)
{
    Platform::CheckUserInterfaceThread("LSecondInstanceListener::HandleSecondInstance");
    // Index 0 is taken as the main window; nothing happens without a native main window.
    if (app.GetRootWindowCount() == 0)
        return;
    const RCPtr<LRootWindow> mainRoot = app.GetRootWindow(0);
    OSWindow* main = mainRoot ? OSWindow::FromServices(mainRoot->GetOSServices()) : nullptr;
    if (main == nullptr || !main->HasNativeWindow())
        return;
    main->BringToTop();
    if (main->IsMinimized())
        main->Show(OSWindow::SW_RESTORE);
    // A modal window over the main window comes up with it, the last opened on top.
    for (std::int32_t i = app.GetRootWindowCount() - 1; i > 0; --i)
    {
        const RCPtr<LRootWindow> root = app.GetRootWindow(i);
        OSWindow* window = root ? OSWindow::FromServices(root->GetOSServices()) : nullptr;
        if (window != nullptr && window->IsModal())
        {
            window->BringToTop();
            break;
        }
    }
    // The application is told only when there is text and the main window accepts input.
    if (!commandLineUtf8.empty() && !main->IsInputDisabled())
        app.OnSecondInstance(StringT<wchar_t, char>(DecodeSystemBytes(commandLineUtf8).c_str()));
}
} // namespace NV

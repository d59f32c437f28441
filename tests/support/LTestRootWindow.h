#pragma once
// The control-tree harness: a headless root window for tests of controls, and the application
// services such a test needs.
//
// LTestRootWindow runs the shared root-window logic over a synthetic window: it is active and
// has the keyboard focus unless told otherwise, its client area and DPI are what the test sets,
// and it records what a native window would have been asked (titles, cursors, invalidated
// rectangles). Input goes through the same routing as the real window's: Move, Press, Release,
// DoubleClick and Wheel keep the held buttons, so a parameter's buttons-down mask and the
// double-click flags come out as they would from a mouse; LatePress is a press whose button is
// already up again when it arrives. KeyDown, KeyUp and Type deliver keys
// as the window host does: a key parameter from the window (contained) built from the window's
// modifier mask, handed at once to the focus control. Idle runs one idle pass by hand; Paint
// draws the dirty region through the shared recording renderer. The window's own hot keys post
// to hotKeyPosts, which records the commands.
//
// LFakeApplicationServices gives a clock that moves only when the test advances it (the
// application's millisecond clock and the clock in seconds alike), a fixed pointer position,
// buttons and modifier keys, the root-window list a test fills, a record of the moved hook's
// calls, the control factory the test sets, cursors named by the test (LoadCursorByName answers
// a distinct handle per name and records the names), the root windows a test makes active and
// the application's global hot keys, which the test fills and whose commands globalHotKeyPosts
// records, the captions of the work run under the wait cursor, the pointer moves asked of it, and
// a clipboard: its content is what the test puts there or a control wrote, and the focused edit
// target it asks about is that of the active root window, as the application's clipboard does.
// CApplicationServicesScope installs it for the life of a scope.
//
// Controls react to notifications only once created (LControl::SetCreated); test controls are
// usually marked created as soon as they are made.
#include "ControlBase/ApplicationServices.h"
#include "ControlBase/LControl.h"
#include "ControlBase/LRootWindowBase.h"
#include "Notification/LNotificationQueue.h"
#include "Notification/LNotificationReceiver.h"
#include "Renderer/RendererServices.h"
#include "System/KeyCode.h"
#include "System/LGlobalHotKeyManager.h"
#include "System/LKeyParam.h"
#include "Utilities/Graphics/RectRegion.h"
#include "tests/support/LRecordingRenderer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ControlTesting
{
// Records what a hot-key manager (or any distributor it listens to) posts: the command names and
// the notifications, in order.
class LCommandRecorder : public NV::LNotificationReceiver
{
public:
    // How many of the recorded commands have that name.
    std::size_t Count(const std::wstring& name) const
    {
        std::size_t count = 0;
        for (const std::wstring& command : commands)
            count += command == name ? 1 : 0;
        return count;
    }

    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        commands.push_back(notification->GetID());
        notifications.push_back(notification);
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr&, const wchar_t*) override
    {
        return E_FAIL;
    }

    std::vector<std::wstring> commands;
    std::vector<NV::ConstNotificationRCPtr> notifications;
};

class LFakeApplicationServices : public NV::LApplicationServices
{
public:
    double GetTime() override { return static_cast<double>(milliseconds) / 1000.0; }
    NV::PointT<std::int32_t> GetMousePosition() override { return mousePosition; }
    std::uint32_t GetMouseButtons() override { return mouseButtons; }
    std::uint32_t GetModifierFlags() override { return modifierFlags; }
    std::int32_t GetRootWindowCount() override { return static_cast<std::int32_t>(rootWindows.size()); }
    NV::IRootWindow* GetRootWindowAt(std::int32_t index) override
    {
        return index >= 0 && index < GetRootWindowCount() ? rootWindows[static_cast<std::size_t>(index)]
                                                          : nullptr;
    }
    void OnRootWindowMoved(NV::IRootWindow* rootWindow, const NV::RectT<std::int32_t>& oldMonitor,
                           const NV::RectT<std::int32_t>& newMonitor) override
    {
        moves.push_back({rootWindow, oldMonitor, newMonitor});
    }
    NV::IRootWindow* GetActiveRootWindow() override { return activeRootWindow; }
    NV::IRootWindow* GetFirstRootWindow() override { return firstRootWindow; }
    NV::RectT<std::int32_t> GetVirtualScreenRect() override { return virtualScreen; }
    NV::LGlobalHotKeyManager* GetGlobalHotKeys() override { return globalHotKeys.Get(); }
    NV::LControlFactory* GetControlFactory() override { return controlFactory; }
    // Records the caption, and whether the work ran inside, then runs it.
    void RunWithWaitCursor(const NV::StringT<wchar_t, char>& caption,
                           const std::function<void()>& work) override
    {
        waitCursorCaptions.push_back(caption.GetBuffer());
        ++waitCursorDepth;
        if (work)
            work();
        --waitCursorDepth;
    }
    // Records where the pointer was moved, in the root window's client coordinates.
    void SetCursorPosition(NV::IRootWindow* rootWindow, const NV::PointT<std::int32_t>& point) override
    {
        cursorMoves.push_back({rootWindow, point});
    }
    // Records the status-bar texts asked for, in order: the text, or "(restored)" when the bar's
    // own text is to come back; "!" marks an immediate one.
    NVRESULT SetStatusBarText(const NV::StringT<wchar_t, char>& text, bool immediate) override
    {
        statusTexts.push_back((immediate ? L"!" : L"") + std::wstring(text.GetBuffer()));
        return S_OK;
    }
    NVRESULT RestoreStatusBarText(bool immediate) override
    {
        statusTexts.push_back(immediate ? L"!(restored)" : L"(restored)");
        return S_OK;
    }
    NV::RCPtr<NV::LTaggableObject> GetClipboardContent() override { return clipboard; }
    NVRESULT SetClipboardContent(const NV::RCPtr<NV::LTaggableObject>& content) override
    {
        clipboard = content;
        return S_OK;
    }
    bool FocusSupportsEditRequest(std::int32_t code) override
    {
        const NV::ControlRCPtr focus =
            activeRootWindow != nullptr ? activeRootWindow->GetFocusControl() : nullptr;
        const NV::ControlRCPtr target = focus ? focus->GetEditTarget() : nullptr;
        return target && target->IsEditTarget() && target->GetEditCapabilities(code);
    }
    NV::CursorHandle LoadCursorByName(const wchar_t* name) override
    {
        const std::wstring text = name != nullptr ? name : L"";
        loadedCursors.push_back(text);
        return CursorFor(text);
    }

    // The handle LoadCursorByName answers for a name: distinct per name, never null.
    NV::CursorHandle CursorFor(const std::wstring& name)
    {
        auto found = mCursors.find(name);
        if (found == mCursors.end())
            found = mCursors.emplace(name, reinterpret_cast<NV::CursorHandle>(mCursors.size() + 1)).first;
        return found->second;
    }

    void Advance(std::uint32_t ms) { milliseconds += ms; }

    std::uint32_t milliseconds = 0;
    NV::PointT<std::int32_t> mousePosition;
    std::uint32_t mouseButtons = 0;
    std::uint32_t modifierFlags = 0;
    NV::IRootWindow* activeRootWindow = nullptr;
    // The application's root windows, index 0 the main window.
    std::vector<NV::IRootWindow*> rootWindows;
    struct Moved
    {
        NV::IRootWindow* rootWindow;
        NV::RectT<std::int32_t> oldMonitor;
        NV::RectT<std::int32_t> newMonitor;
    };
    std::vector<Moved> moves;
    NV::IRootWindow* firstRootWindow = nullptr;
    NV::RectT<std::int32_t> virtualScreen{0, 0, 1920, 1080};
    std::vector<std::wstring> loadedCursors;
    struct CursorMove
    {
        NV::IRootWindow* rootWindow;
        NV::PointT<std::int32_t> point;
    };
    std::vector<CursorMove> cursorMoves;
    std::vector<std::wstring> statusTexts;
    // The captions of the waits run under the wait cursor, and how many are running now.
    std::vector<std::wstring> waitCursorCaptions;
    std::int32_t waitCursorDepth = 0;
    const NV::RCPtr<LCommandRecorder> globalHotKeyPosts = NV::MakeRC<LCommandRecorder>();
    NV::RCPtr<NV::LGlobalHotKeyManager> globalHotKeys =
        NV::MakeRC<NV::LGlobalHotKeyManager>(globalHotKeyPosts);
    // The clipboard's content; empty until the test or a control puts something there.
    NV::RCPtr<NV::LTaggableObject> clipboard;
    // The factory controls build their children through; none unless the test sets one.
    NV::LControlFactory* controlFactory = nullptr;

private:
    std::map<std::wstring, NV::CursorHandle> mCursors;
};

// Installs the services, and their clock as the application's millisecond clock, for the life of
// the scope.
class CApplicationServicesScope
{
public:
    explicit CApplicationServicesScope(LFakeApplicationServices& services)
        : mPrevious(NV::SetApplicationServices(&services)), mPreviousServices(Current())
    {
        Current() = &services;
        mPreviousClock = NV::SetMillisecondClock(&Milliseconds);
    }
    CApplicationServicesScope(const CApplicationServicesScope&) = delete;
    CApplicationServicesScope& operator=(const CApplicationServicesScope&) = delete;
    ~CApplicationServicesScope()
    {
        NV::SetMillisecondClock(mPreviousClock);
        Current() = mPreviousServices;
        NV::SetApplicationServices(mPrevious);
    }

private:
    static LFakeApplicationServices*& Current()
    {
        static LFakeApplicationServices* current = nullptr;
        return current;
    }
    static std::uint32_t Milliseconds() { return Current()->milliseconds; }

    NV::LApplicationServices* mPrevious;
    LFakeApplicationServices* mPreviousServices;
    NV::MillisecondClock mPreviousClock = nullptr;
};

// The test window's queue target. An application's root window is its own queue's target and,
// at its last outside release, tells the receivers still registered with it that it goes; a plain
// distributor would be kept alive by their registrations (each holds a reference to it), and
// the receivers with it. This one does what the root window does.
class LQueueTarget : public NV::LNotificationDistributor
{
public:
    NVRESULT ReleaseSelfReferences() override
    {
        NotifyClientsOfShutdown();
        return NV::LNotificationDistributor::ReleaseSelfReferences();
    }
};

class LTestRootWindow : public NV::LRootWindowBase
{
public:
    using Renderer = RendererTesting::LRecordingRenderer;

    static NV::RCPtr<LTestRootWindow> Create(std::int32_t width = 200, std::int32_t height = 100)
    {
        return NV::RCPtr<LTestRootWindow>(new LTestRootWindow(width, height));
    }
    // A window that draws through another renderer (recorder is then empty): PaintInto draws into
    // a context of that renderer, which the test reads back.
    static NV::RCPtr<LTestRootWindow> CreateDrawingWith(const NV::RCPtr<NV::LRenderer>& renderer,
                                                        std::int32_t width, std::int32_t height)
    {
        return NV::RCPtr<LTestRootWindow>(new LTestRootWindow(renderer, width, height));
    }

    // --- The synthetic window ------------------------------------------------------------------
    void SetClientSize(std::int32_t width, std::int32_t height)
    {
        mClient.width = width;
        mClient.height = height;
        SetCachedWindowRect(mClient);
        SetWindowChanged();
    }
    // 0 for either: the window has no DPI of its own (96 by 96 is used).
    void SetOSDpi(std::uint32_t horizontal, std::uint32_t vertical)
    {
        mOSDpiX = horizontal;
        mOSDpiY = vertical;
    }

    bool active = true;
    bool modal = false;
    bool keyboardFocus = true;
    // With other root windows, Tab that leaves this one is recorded (true forward) instead of
    // wrapping inside it.
    bool otherRootWindows = false;
    std::vector<bool> tabbedAway;
    std::uint32_t modifiers = 0;
    // Titles set, cursors shown and rectangles the window was asked to repaint, in order.
    std::vector<std::wstring> titles;
    std::vector<NV::CursorHandle> cursors;
    std::vector<NV::RectT<std::int32_t>> invalidated;
    std::int32_t wholeWindowInvalidations = 0;
    // Values the window was ended with (a pending end at an idle pass).
    std::vector<std::int32_t> endedWith;

    // --- Input ---------------------------------------------------------------------------------
    // Release(button, point) lets a button go; the reference count's Release() stays reachable.
    using NV::LRootWindowBase::Release;
    void MoveTo(const NV::PointT<std::int32_t>& point)
    {
        mPointer = point;
        DispatchMouseMove(point, modifiers, 0);
    }
    void Press(std::int32_t button, const NV::PointT<std::int32_t>& point)
    {
        ButtonDown(kPress, button, point);
    }
    void DoubleClick(std::int32_t button, const NV::PointT<std::int32_t>& point)
    {
        ButtonDown(kDoubleClickPress, button, point);
    }
    void Release(std::int32_t button, const NV::PointT<std::int32_t>& point)
    {
        Approach(point);
        mButtons &= ~static_cast<std::uint32_t>(button);
        DispatchMouseEvent(kRelease, button, modifiers, point, 0);
    }
    // A press that reaches the window after its button went up again: the button is not held.
    void LatePress(std::int32_t button, const NV::PointT<std::int32_t>& point)
    {
        Approach(point);
        DispatchMouseEvent(kPress, button, modifiers, point, 0);
    }
    void Click(std::int32_t button, const NV::PointT<std::int32_t>& point)
    {
        Press(button, point);
        Release(button, point);
    }
    void Wheel(const NV::PointT<std::int32_t>& point, std::int32_t direction)
    {
        Approach(point);
        DispatchWheel(point, modifiers, direction);
    }
    std::uint32_t HeldButtons() const { return mButtons; }

    // A key press (an auto-repeat with repeat set) or release with the window's modifier mask,
    // and a typed character, which carries only Ctrl, Shift and Alt. Each answers DeliverKey's
    // result (1 when no control has the focus).
    NVRESULT KeyDown(std::uint32_t virtualKey, bool repeat = false)
    {
        return Deliver(
            NV::KeyCode::FromMessage(virtualKey, true, repeat ? 1 : 0, static_cast<std::int32_t>(modifiers)));
    }
    NVRESULT KeyUp(std::uint32_t virtualKey)
    {
        return Deliver(NV::KeyCode::FromMessage(virtualKey, false, 1, static_cast<std::int32_t>(modifiers)));
    }
    NVRESULT Type(std::uint16_t character)
    {
        return Deliver(NV::KeyCode::FromCharacter(character, static_cast<std::int32_t>(modifiers & 0x49)));
    }
    NVRESULT Deliver(const NV::KeyCode& key) { return DeliverKey(NV::LKeyParam::Create(key, true)); }

    // --- Idle and paint ------------------------------------------------------------------------
    // One idle pass: "NID_IDLE" to the subscribed controls, the placement queue, a pending end.
    bool Idle() { return ProcessIdle(true); }

    // Draws the dirty region through the recording renderer; the region drawn (the dirty one).
    void Paint()
    {
        NV::RCPtr<NV::LRenderContextInfo> context;
        recorder->InitRenderContextInfo({0, 0, mClient.width, mClient.height}, nullptr, false, context);
        recorder->RenderStart(context);
        NV::RectRegion region;
        TakeDirtyRegion(region);
        DrawRegion(region);
        recorder->RenderFinish(context);
    }
    // Draws the dirty region into the context through the window's renderer.
    void PaintInto(const NV::RCPtr<NV::LRenderContextInfo>& context)
    {
        GetRenderer()->RenderStart(context);
        NV::RectRegion region;
        TakeDirtyRegion(region);
        DrawRegion(region);
        GetRenderer()->RenderFinish(context);
    }
    // The dirty region's rectangles as (x, y, width, height), taking them.
    std::vector<NV::RectT<std::int32_t>> TakeDirty()
    {
        NV::RectRegion region;
        TakeDirtyRegion(region);
        std::vector<NV::RectT<std::int32_t>> rects;
        for (const NV::RectRegionNode* node = region.GetHead(); node != nullptr; node = node->next)
            rects.push_back({node->left, node->top, node->right - node->left, node->bottom - node->top});
        return rects;
    }

    const NV::RCPtr<Renderer> recorder;
    const NV::RCPtr<LCommandRecorder> hotKeyPosts = NV::MakeRC<LCommandRecorder>();
    // The window's notification queue and the distributor it delivers through: tests register
    // on the target and drain the queue with ProcessQueue.
    const NV::RCPtr<NV::LNotificationDistributor> queueTarget = NV::MakeRC<LQueueTarget>();
    const NV::RCPtr<NV::LNotificationQueue> queue = NV::MakeRC<NV::LNotificationQueue>();
    NV::RCPtr<NV::LNotificationQueue> GetNotificationQueue() override { return queue; }

protected:
    LTestRootWindow(std::int32_t width, std::int32_t height)
        : LRootWindowBase(NV::MakeRC<Renderer>()), recorder(NV::DynamicCast<Renderer>(GetRenderer())),
          mClient{0, 0, width, height}
    {
        SetCachedWindowRect(mClient);
        SetHotKeyManager(NV::MakeRC<NV::LGlobalHotKeyManager>(hotKeyPosts));
        queue->SetDistributor(NV::NotificationDistributorRCPtr(queueTarget));
    }
    LTestRootWindow(const NV::RCPtr<NV::LRenderer>& renderer, std::int32_t width, std::int32_t height)
        : LRootWindowBase(renderer), mClient{0, 0, width, height}
    {
        SetCachedWindowRect(mClient);
        SetHotKeyManager(NV::MakeRC<NV::LGlobalHotKeyManager>(hotKeyPosts));
        queue->SetDistributor(NV::NotificationDistributorRCPtr(queueTarget));
    }

    bool HasOSServices() override { return true; }
    bool IsWindowActive() override { return active; }
    bool IsWindowModal() override { return modal; }
    bool OSHasKeyboardFocus() override { return keyboardFocus; }
    void OSInvalidateRect(const NV::RectT<std::int32_t>& rect) override { invalidated.push_back(rect); }
    void OSInvalidate() override { ++wholeWindowInvalidations; }
    void OSEndModalLoop(std::int32_t value) override { endedWith.push_back(value); }
    void OSSetWindowTitle(const NV::StringT<wchar_t, char>& title) override
    {
        titles.push_back(title.GetBuffer());
    }
    bool OSGetDpi(std::uint32_t& horizontal, std::uint32_t& vertical) override
    {
        if (mOSDpiX == 0 || mOSDpiY == 0)
            return false;
        horizontal = mOSDpiX;
        vertical = mOSDpiY;
        return true;
    }
    bool OSGetWindowRect(NV::RectT<std::int32_t>& rect) override
    {
        rect = mClient;
        return true;
    }
    std::uint32_t OSGetMouseButtons() override { return mButtons; }
    std::uint32_t OSGetModifierFlags() override { return modifiers; }
    NV::PointT<std::int32_t> OSGetMousePosition() override { return mPointer; }
    bool OSTabToNextRootWindow(bool forward) override
    {
        if (!otherRootWindows)
            return false;
        tabbedAway.push_back(forward);
        return true;
    }
    NV::CursorHandle OSSetCursor(NV::CursorHandle cursor) override
    {
        const NV::CursorHandle previous = mCursor;
        mCursor = cursor;
        cursors.push_back(cursor);
        return previous;
    }

private:
    // A press or release away from the pointer moves it there first, as a real mouse does.
    void Approach(const NV::PointT<std::int32_t>& point)
    {
        if (!(point == mPointer))
            MoveTo(point);
    }
    void ButtonDown(std::int32_t action, std::int32_t button, const NV::PointT<std::int32_t>& point)
    {
        Approach(point);
        mButtons |= static_cast<std::uint32_t>(button);
        DispatchMouseEvent(action, button, modifiers, point, 0);
    }

    NV::RectT<std::int32_t> mClient;
    std::uint32_t mOSDpiX = 0;
    std::uint32_t mOSDpiY = 0;
    NV::PointT<std::int32_t> mPointer;
    std::uint32_t mButtons = 0;
    NV::CursorHandle mCursor = nullptr;
};
} // namespace ControlTesting

#pragma once
// OSWindow: the native window host. Every top-level framework window (the main window, dialogs,
// pop-up root windows) is one OSWindow over one window of the display, owning one LRootWindow
// that it serves through IWindowOSServices. It turns what the display reports into framework
// calls: painting through the renderer from its own update region, sizing, moving, focus, the
// close button, display changes, dropped files, and the idle pulses of modal loops; the 33 ms
// timer keeps idle periods coming while nothing else happens.
//
// Painting: invalidations collect in the host's update region and one paint is asked of the
// message loop, which comes once nothing else waits. Redraw paints at once.
//
// Life: Create makes the object and its hidden native window (the display starts with the first
// one); Initialize (the main window) or AttachRootWindow (every other) gives it its renderer and
// root window. It lives until the posted WM_CLOSE, the end of its modal loop, or EndModalLoop
// while it runs none; each of these destroys the native window (the main window first saves its
// placement, "WP") and deletes the object, which takes its root window off the application's
// list. The hosts live in a process-wide list that owns them; Destroy is the one way out.
//
// A native window that another program destroys is a close from outside: the main window saves
// its place and asks the application to exit, as its close button does; any other closes its
// root window. The host lives on without a native window until then.
//
// User-interface thread only.
#include "Application/IWindowOSServices.h"
#include "Application/LRootWindow.h"
#include "ObjectBase/RCPtr.h"
#include "Renderer/LRenderContextInfo.h"
#include "Renderer/LRenderer.h"
#include "Utilities/Graphics/RectRegion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NV
{
namespace Platform
{
class NativeWindow;
struct LoopMessage;
struct WindowEvent;
} // namespace Platform

class OSWindow : public IWindowOSServices
{
public:
    using String = StringT<wchar_t, char>;

    // Window style bits of the creators.
    static constexpr std::uint32_t WS_POPUP = 0x80000000u;
    static constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
    static constexpr std::uint32_t WS_SYSMENU = 0x00080000u;
    static constexpr std::uint32_t WS_THICKFRAME = 0x00040000u;
    static constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000u;
    static constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000u;
    static constexpr std::uint32_t WS_EX_DLGMODALFRAME = 0x00000001u;
    // Show commands.
    static constexpr std::int32_t SW_HIDE = 0;
    static constexpr std::int32_t SW_SHOWNORMAL = 1;
    static constexpr std::int32_t SW_SHOWMINIMIZED = 2;
    static constexpr std::int32_t SW_SHOWMAXIMIZED = 3;
    static constexpr std::int32_t SW_SHOW = 5;
    static constexpr std::int32_t SW_MINIMIZE = 6;
    static constexpr std::int32_t SW_SHOWMINNOACTIVE = 7;
    static constexpr std::int32_t SW_RESTORE = 9;
    // The timer that keeps idle periods coming.
    static constexpr std::uintptr_t kIdleTimerId = 1;
    static constexpr std::uint32_t kIdleTimerMs = 33;
    // The saved placement's size and profile name.
    static constexpr std::size_t kPlacementSize = 44;
    static constexpr const char* kPlacementName = "WP";

    // The host with its hidden native window, whose client area is clientRect (a frame the
    // display adds lies around it; the frame is not known before the window is shown). The
    // style's caption and sizing border decide the decoration; an owned window is kept off the
    // task bar. Renderer type 0 (OpenGL) makes a GL window. Null when the display or the window
    // cannot be made.
    static OSWindow* Create(const String& title, std::uint32_t style, std::uint32_t exStyle,
                            const RectT<std::int32_t>& clientRect, OSWindow* owner,
                            std::int32_t rendererType);
    // Destroys the native window (saving the placement for the main window) and deletes the host.
    static void Destroy(OSWindow* window);
    // Every host still there goes as Destroy has it, the last made first (the application's end).
    static void DestroyAll();
    // The host behind a root window's services or a window handle; null for anything else.
    static OSWindow* FromServices(IWindowOSServices* services);
    static OSWindow* FromHandle(WindowHandle handle);
    // The DPI every window answers instead of the desktop's (NativeWindow::GetDesktopDpi), up to
    // a window's own limit (LimitDpi); 0, 0 goes back to the desktop's.
    static void SetDpiForTests(std::uint32_t horizontal, std::uint32_t vertical);

    OSWindow(const OSWindow&) = delete;
    OSWindow& operator=(const OSWindow&) = delete;
    virtual ~OSWindow();

    // The renderer of the type for the client rectangle, the 33 ms timer, then AttachRootWindow.
    virtual NVRESULT Initialize(std::int32_t rendererType);
    // The window's render context from the renderer, its root window (listed with the
    // application, its native reference booked as a self reference) told where it is. 0.
    virtual NVRESULT AttachRootWindow(const RCPtr<LRenderer>& renderer);
    // The main root window's host (the application's first root window) first saves its
    // placement to the profile section set by SetPlacementProfile; then the native window goes.
    void DestroyOSWindow();
    // Where DestroyOSWindow saves the placement: the profile's company and section.
    void SetPlacementProfile(const std::string& company, const std::string& section);

    const RCPtr<LRootWindow>& GetRootWindow() const { return mRootWindow; }
    const RCPtr<LRenderer>& GetRenderer() const { return mRenderer; }
    const RCPtr<LRenderContextInfo>& GetRenderContext() const { return mRenderContext; }
    OSWindow* GetOwner() const { return mOwner; }
    // The renderer type the window was made for.
    std::int32_t GetRendererType() const { return mRendererType; }
    bool HasNativeWindow() const { return mNative != nullptr; }
    // The picture surface, as the device context a GDI+ render context keeps; null for an
    // OpenGL window or without a native window.
    DeviceContextHandle GetTargetHandle() const;
    // The display's id of the native window (0 without one): its events carry it.
    std::uint32_t GetNativeId() const;
    // The window rectangle, frame included.
    RectT<std::int32_t> GetWindowRect() const;
    // The usable area of the display the window is on (the primary display's without a native
    // window or where the display says none).
    RectT<std::int32_t> GetDisplayWorkArea() const;
    // The most DPI the window answers from now on, below the desktop's where that would make it
    // too large for its screen; 0 lifts the limit.
    void LimitDpi(std::uint32_t dpi) { mDpiLimit = dpi; }
    // Moves and sizes the window rectangle (frame included).
    void MoveWindow(const RectT<std::int32_t>& windowRect);
    bool IsMinimized() const;
    // The application icon (resource ICON 128) on the window's frame; nothing when it is absent.
    void SetApplicationIcon();
    // Applies a placement record of exactly 44 bytes (its normal rectangle and minimised or
    // maximised state); false, nothing changed, for any other size.
    bool ApplyPlacement(const std::vector<std::uint8_t>& record);
    // The placement record as DestroyOSWindow saves it.
    std::vector<std::uint8_t> ReadPlacement() const;
    // Input is dropped while a modal window runs over this one.
    bool IsInputDisabled() const { return mInputDisabled; }
    // Whether the off-screen flag is set (the last move left part of the window off the screen).
    bool IsOffScreen() const { return mOffScreen; }
    // The size handling's rule: the window rectangle (left, top, right, bottom) limited so that
    // its client area is one the root window allows. 1 when it changed, else 0.
    std::int32_t ConstrainWindowRect(std::int32_t& left, std::int32_t& top, std::int32_t& right,
                                     std::int32_t& bottom);

    // --- What the message loop delivers -----------------------------------------------------------
    void OnWindowEvent(const Platform::WindowEvent& event);
    void OnMessage(const Platform::LoopMessage& message);
    // The paint pass.
    void Paint();
    // One idle pulse of a modal loop: the application's idle pass; true for another pulse.
    bool OnKickIdle(std::int32_t count);

    // --- IWindowOSServices ---------------------------------------------------------------------
    NVRESULT SetTitle(const String& text) override;
    NVRESULT Invalidate() override;
    NVRESULT InvalidateRect(const RectT<std::int32_t>& rect) override;
    NVRESULT GetClientRect(RectT<std::int32_t>& rect) override;
    NVRESULT ScreenToClient(PointT<std::int32_t>& clientPoint,
                            const PointT<std::int32_t>& screenPoint) override;
    NVRESULT ClientToScreen(PointT<std::int32_t>& screenPoint,
                            const PointT<std::int32_t>& clientPoint) override;
    NVRESULT SetWindowRect(const RectT<std::int32_t>& rect) override;
    std::int32_t Show(std::int32_t command) override;
    NVRESULT Redraw() override;
    NVRESULT BringToTop() override;
    NVRESULT SetTopMost(bool topMost) override;
    NVRESULT EndModalLoop(std::int32_t result) override;
    std::int32_t RunModalLoop() override;
    bool IsModal() override { return mModal; }
    bool IsActive() override;
    bool HasFocus() override;
    NVRESULT SetFocus() override;
    CursorHandle SetCursor(CursorHandle cursor) override;
    NVRESULT GetCursorPosition(PointT<std::int32_t>& point) override;
    std::uint32_t GetMouseButtons() override;
    WindowHandle GetWindowHandle() override { return mNative ? mHandle : nullptr; }
    WindowHandle GetParentWindow() override;
    NVRESULT SetWindowState(bool, std::int32_t) override { return S_OK; }
    NVRESULT GetDpi(std::uint32_t& horizontal, std::uint32_t& vertical) override;

protected:
    OSWindow();

private:
    bool IsMainRootWindow() const;
    void* MessageTarget();
    void RequestPaint();
    void OnResized(std::int32_t width, std::int32_t height, bool minimized);
    void OnMoved();
    void OnCloseRequested();
    // Another program destroyed the native window: a close from outside, the window already gone.
    void OnDestroyedElsewhere();
    void ApplyCursor();
    void DestroyNative();

    // Input (OSWindowInput.cpp).
    void OnInputEvent(const Platform::WindowEvent& event);
    void OnButtonPressed(const Platform::WindowEvent& event);
    void OnButtonReleased(const Platform::WindowEvent& event);
    void OnPointerMoved(const Platform::WindowEvent& event);
    void OnPointerLeft();
    void OnFocusGained();
    void OnFocusLost();
    void OnWheel(const Platform::WindowEvent& event);
    void OnKey(const Platform::WindowEvent& event);
    void OnText(const Platform::WindowEvent& event);
    void DeliverCharacter(std::uint16_t character, std::uint32_t modifiers);
    void OnDropEvent(const Platform::WindowEvent& event);
    // The files collected since the drop began reach the root window: a drag enters with them,
    // moves to the point and drops there.
    void FinishDrop(const PointT<std::int32_t>& point);
    bool IsInClientArea(const PointT<std::int32_t>& point) const;

    std::unique_ptr<Platform::NativeWindow> mNative;
    // The GL context layer's window over the native one (OpenGL windows only).
    void* mGLWindow = nullptr;
    WindowHandle mHandle = nullptr;
    OSWindow* mOwner = nullptr;
    std::uint32_t mNativeId = 0;
    std::int32_t mRendererType = 1;

    RCPtr<LRootWindow> mRootWindow;
    RCPtr<LRenderer> mRenderer;
    RCPtr<LRenderContextInfo> mRenderContext;
    RectRegion mUpdateRegion;

    PointT<std::int32_t> mLastMousePoint{0, 0};
    std::uint32_t mHeldButtons = 0;
    std::int32_t mPressCount = 0;
    std::int32_t mWheelAccumulators[2] = {0, 0};
    bool mCaptured = false;
    bool mModal = false;
    bool mOffScreen = false;
    CursorHandle mCursor = nullptr;

    // The modal loop's state.
    bool mContinueModal = false;
    std::int32_t mModalResult = 0;
    bool mInputDisabled = false;
    // A host whose native window went while its modal loop ran is deleted when the loop ends.
    bool mDeleteAfterModal = false;
    bool mPointerInside = false;
    // Whether the window's gain of the keyboard focus has been handled since it last lost it:
    // SetFocus handles the gain it brings about at once, and the display's report of it, which
    // comes later, then finds nothing left to do.
    bool mFocusGainHandled = false;
    // A window saved minimised stays so (unseen) until it is restored.
    bool mRestorePending = false;
    // Another program destroyed the native window.
    bool mDestroyedElsewhere = false;
    // The most DPI GetDpi answers; 0 for no limit.
    std::uint32_t mDpiLimit = 0;
    // The files of the drop under way, as the display names them.
    std::vector<std::string> mDroppedFiles;
    bool mDropping = false;

    // The normal rectangle: the window rectangle when it was last neither minimised nor maximised.
    RectT<std::int32_t> mNormalRect{0, 0, 0, 0};
    std::string mProfileCompany;
    std::string mProfileSection;
};
} // namespace NV

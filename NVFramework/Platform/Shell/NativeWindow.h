#pragma once
// NativeWindow: one top-level window of the display library, with the few operations the window
// host needs: its place and size (client area and frame), title, icon, showing, state, stacking,
// keyboard focus, the pointer shape and a picture surface that rectangles are copied to
// (GetTarget, a WindowTarget for the GDI+ renderer). Windows made for OpenGL have no picture
// surface; their GL contexts come from the context layer (GetLibraryWindow).
//
// The display starts with the first window (StartVideo), never before, so a run without a window
// needs no display; a run that knows it will show one may start it ahead (StartVideoAhead). Coordinates are
// screen pixels; rectangles are x, y, width, height.
//
// User-interface thread only. What the display library reports about a window reaches the
// window's handler in the message loop (MessageLoop::SetWindowEventHandler) as a WindowEvent.
#include "Platform/Graphics/WindowTarget.h"
#include "Platform/Shell/Displays.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NV::Platform
{
// Pointer shapes the display library has; a shape it cannot make shows the arrow.
enum class PointerShape : std::int32_t
{
    Arrow,
    IBeam,
    Wait,
    Crosshair,
    WaitArrow,
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    SizeAll,
    No,
    Hand,
};

struct NativeWindowOptions
{
    bool resizable = false;
    // A window without decorations of its own (a pop-up).
    bool borderless = false;
    // A window that asks for an OpenGL context of the context layer's format.
    bool opengl = false;
    // Kept off the task bar (a dialog or tool window).
    bool utility = false;
};

class NativeWindow
{
public:
    // Starts the display (counted: each successful StartVideo needs its StopVideo). False when
    // there is none: neither DISPLAY nor WAYLAND_DISPLAY names one and SDL_VIDEODRIVER chooses no
    // driver (a test's offscreen one); false too when the display named cannot be reached.
    static bool StartVideo();
    static void StopVideo();
    // Begins starting the display on a thread of its own, for a caller that has other work to
    // do first (and that calls no other function of the display until then): the next
    // StartVideo waits for it and takes its start over, or starts the display itself when it
    // failed. DropVideoStartedAhead ends a start begun ahead that no StartVideo took over.
    static void StartVideoAhead();
    static void DropVideoStartedAhead();
    static bool IsVideoStarted();
    // How often this process has asked the display library to start its video part, whether or
    // not it could: a run that must never touch a display can show that it did not.
    static std::uint32_t GetVideoStartAttempts();

    // A hidden window whose client area is (x, y, width, height); null when the display refuses
    // (the reason in GetLastErrorText). Sides below 1 count as 1.
    static std::unique_ptr<NativeWindow> Create(const std::wstring& title, const ScreenRect& client,
                                                const NativeWindowOptions& options);
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    // The id under which its events arrive.
    std::uint32_t GetId() const;
    // The display library's own window, for the GL context layer.
    void* GetLibraryWindow() const;

    void SetTitle(const std::wstring& title);
    // The client area on the screen.
    ScreenRect GetClientRect() const;
    // The sizes of the frame around the client area; zero without a window manager.
    void GetFrame(std::int32_t& left, std::int32_t& top, std::int32_t& right, std::int32_t& bottom) const;
    // The client area on the screen with the frame around it.
    ScreenRect GetWindowRect() const;
    // Moves and sizes the client area.
    void SetClientRect(const ScreenRect& client);
    void SetResizable(bool resizable);

    void Show(bool show);
    bool IsShown() const;
    void Minimize();
    void Maximize();
    void Restore();
    bool IsMinimized() const;
    bool IsMaximized() const;
    void Raise();
    void SetAlwaysOnTop(bool onTop);
    // This window stays above parent and takes its input for the window manager; null ends it.
    void SetModalFor(NativeWindow* parent);
    bool HasKeyboardFocus() const;
    // Gives the window the keyboard focus, which it has when the call returns (a shown window on
    // a display that lets a program move the focus).
    void TakeKeyboardFocus();
    // Straight ARGB pixels, row y at pixels + y x stride (bytes).
    void SetIcon(const std::uint32_t* pixels, std::int32_t width, std::int32_t height, std::int32_t stride);
    // The display's rectangle nearest to the window (the primary display's when none).
    ScreenRect GetDisplayRect() const;
    // That display's usable area, what a window manager leaves to windows (its panels taken
    // off); the whole display where nothing says less.
    ScreenRect GetDisplayWorkArea() const;
    // The desktop's scale as dots per inch (96 is 100 %), from the first source that gives one:
    //   1. "Xft.dpi" of the X resource database, which desktops set to their scale (200 %: 192);
    //   2. GDK_SCALE, the toolkit scale a session without such a setting exports (2: 192);
    //   3. the display's own resolution from its physical size, taken to the nearest quarter of
    //      96, as a desktop scales in such steps (up to 107 dots stay 100 %): the display
    //      library's, else, where its outputs report no size, the one the X server states for
    //      its screen;
    //   4. 96.
    // Values outside 48 to 960 are passed over.
    std::uint32_t GetDesktopDpi() const;
    // Step 3's rounding of a physical resolution; 0 for none.
    static std::uint32_t RoundPhysicalDpi(double dpi);

    // Where the renderer presents; null for an OpenGL window.
    WindowTarget* GetTarget();

    // The pointer shape of the whole display (one for every window); false when the shape could
    // not be made (the shape then stays as it was).
    static bool SetPointerShape(PointerShape shape);
    // The pointer on the screen and the buttons held (1 left, 2 middle, 4 right).
    static void GetGlobalPointer(std::int32_t& x, std::int32_t& y, std::uint32_t& buttons);
    // Moves the pointer to a point of the screen; nothing before the display starts.
    static void WarpGlobalPointer(std::int32_t x, std::int32_t y);
    // Whether a virtual key (mouse buttons 1, 2 and 4 included) is down now, and for Caps Lock,
    // Num Lock and Scroll Lock whether it is on. False (both false) before the display starts.
    static bool GetKeyState(std::int32_t virtualKey, bool& down, bool& toggled);
    // The id of the window with the keyboard focus; 0 for none.
    static std::uint32_t GetKeyboardFocusId();
    static std::string GetLastErrorText();

private:
    struct Impl;
    explicit NativeWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> mImpl;
};
} // namespace NV::Platform

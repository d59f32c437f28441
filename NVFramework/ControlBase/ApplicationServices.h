#pragma once
// The shell's services that the control tree and the root windows need, through one services
// object (LApplicationServices) that the shell installs: the clock in seconds, the pointer and the
// keys, the root windows, the screen, cursors, the global hot keys, the control factory, the
// notification center and the hook told when a root window moves. The base class gives the
// answers of a program without a shell; tests install one of their own. What the renderers and
// the fonts need of the shell (the application's renderer, the system font, the millisecond
// clock) lies below, in Renderer/RendererServices.h.
#include "ObjectBase/RCPtr.h"
#include "Renderer/NativeHandles.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <functional>

namespace NV
{
class IRootWindow;
class LControlFactory;
class LGlobalHotKeyManager;
class LNotificationCenter;
class LTaggableObject;

// Objects are handed out as plain pointers: the shell owns them for the life of the program (a
// root window for as long as its native window lives), and users take a counted reference when
// they keep one.
class LApplicationServices
{
public:
    virtual ~LApplicationServices() = default;

    // The application clock in seconds: each call adds the milliseconds passed on the
    // millisecond clock since the previous call (of any user) divided by 1000. Animations and
    // drags record and compare it.
    virtual double GetTime();
    // The pointer on the screen: from the active root window when there is one, else the
    // system's cursor; (0, 0) without a shell.
    virtual PointT<std::int32_t> GetMousePosition();
    // The mouse buttons held now (0x1 left, 0x2 middle, 0x4 right) and the modifier keys held now
    // (Ctrl 0x1, Shift 0x8, Alt 0x40), as the system reports them; 0 without a shell.
    virtual std::uint32_t GetMouseButtons();
    virtual std::uint32_t GetModifierFlags();
    // The root window whose native window is active; none without one.
    virtual IRootWindow* GetActiveRootWindow();
    // The first root window of the application (its renderer is the application's); none.
    virtual IRootWindow* GetFirstRootWindow();
    // The application's open root windows in opening order (index 0 is the main window); none
    // without a shell.
    virtual std::int32_t GetRootWindowCount();
    virtual IRootWindow* GetRootWindowAt(std::int32_t index);
    // A root window's native window moved to the monitor rectangle (x, y, width, height) from the
    // one it was on before. Nothing is done with it in this program.
    virtual void OnRootWindowMoved(IRootWindow* rootWindow, const RectT<std::int32_t>& oldMonitor,
                                   const RectT<std::int32_t>& newMonitor);
    // x, y, width, height of the virtual screen, the area a top-level control is placed in;
    // (0, 0, 1024, 768) without a shell.
    virtual RectT<std::int32_t> GetVirtualScreenRect();
    // The cursor of that name ("UI_CURSOR_ARROW", "UI_CURSOR_DROP_MOVE", "UI_CURSOR_NO_DROP"); null
    // without a shell or for an unknown name.
    virtual CursorHandle LoadCursorByName(const wchar_t* name);
    // The application's global hot keys, asked after a root window's own when a key reaches the
    // top of a control tree; the shell's manager posts into the application queue. None without
    // a shell; tests give one of their own.
    virtual LGlobalHotKeyManager* GetGlobalHotKeys();
    // The control factory; none without a shell.
    virtual LControlFactory* GetControlFactory();
    // The application's notification center; none without a shell (the control tree then uses
    // the process's "application" center).
    virtual LNotificationCenter* GetNotificationCenter();
    // Runs the work under the wait cursor, with the caption in the status bar, and restores both
    // afterwards (a wait the user is to see, such as loading a long choice list). Without a
    // shell the work just runs.
    virtual void RunWithWaitCursor(const StringT<wchar_t, char>& caption, const std::function<void()>& work);
    // Moves the pointer to a point of the root window's client area (its place on the screen is
    // the window's origin plus the point). Nothing without a shell.
    virtual void SetCursorPosition(IRootWindow* rootWindow, const PointT<std::int32_t>& point);
    // A temporary text on the main window's status bar (a menu entry's description while the
    // pointer rests on it), at once or at the bar's next idle pass; and the bar's own text back.
    // E_FAIL without a shell, a main window or a status bar.
    virtual NVRESULT SetStatusBarText(const StringT<wchar_t, char>& text, bool immediate);
    virtual NVRESULT RestoreStatusBarText(bool immediate);
    // The application's clipboard, for the controls that edit text: its content (a string
    // wrapper when it holds text; none without a shell), a new content (E_FAIL without a shell),
    // and whether the focused edit target of the active root window can serve the edit request
    // (0 delete, 1 cut, 2 copy, 3 paste) now (false without a shell).
    virtual RCPtr<LTaggableObject> GetClipboardContent();
    virtual NVRESULT SetClipboardContent(const RCPtr<LTaggableObject>& content);
    virtual bool FocusSupportsEditRequest(std::int32_t code);

private:
    std::uint32_t mLastMs = 0;
    bool mStarted = false;
    double mTime = 0.0;
};

// Installs the shell's services (null: the built-in ones) and returns the previous ones. The
// object is not owned.
LApplicationServices* SetApplicationServices(LApplicationServices* services);
LApplicationServices& GetApplicationServices();

// Shorthands for the services in force.
double GetApplicationTime();
PointT<std::int32_t> GetApplicationMousePosition();
IRootWindow* GetActiveRootWindow();
IRootWindow* GetFirstRootWindow();
RectT<std::int32_t> GetVirtualScreenRect();
CursorHandle LoadCursorByName(const wchar_t* name);
LGlobalHotKeyManager* GetGlobalHotKeys();
LControlFactory* GetControlFactory();
} // namespace NV

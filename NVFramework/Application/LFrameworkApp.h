#pragma once
// LFrameworkApp: the framework's application object, one per process, reachable through
// GetFrameworkApp. It holds what every part of the framework reaches through the application
// (the control factory, the application's and the current skin's string tables, the default
// font, the global hot keys, the clipboard) and the list of open root windows, whose index 0 is the main
// window; it runs the idle pass, the run step, the exit request and the skin selection.
//
// Its virtual operations follow the order of the application's table; those without a body here
// are the platform's and the program's (LApplicationBase and the application class). While it
// exists it stands behind the application services of ControlBase/ApplicationServices.h (and of
// the renderer getters of Renderer/RendererServices.h), so the
// control tree and the root windows reach it without knowing it.
//
// User-interface thread only. Other threads reach the application by queueing on the
// notification center of GetNotificationDistributor, drained at the idle pass.
#include "Application/LRootWindow.h"
#include "Notification/LNotificationCenter.h"
#include "Notification/LNotificationClient.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Renderer/NativeHandles.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace NV
{
class IIniFileManager;
class LAppSkin;
class LApplicationServices;
class LClipboard;
class LControlDescriptor;
class LControlFactory;
class LFont;
class LGlobalHotKeyManager;
class LNotificationCenterManager;
class LRenderer;
class LStatusBar;
class LStringTable;

class LFrameworkApp : public LNotificationClient
{
public:
    using String = StringT<wchar_t, char>;
    using NarrowString = StringT<char, wchar_t>;

    // The exit request and the request to open the application editor.
    static constexpr const wchar_t* kExitRequest = L"NID_APP_EXIT_REQ";
    static constexpr const wchar_t* kOpenAppEditorRequest = L"NID_OPEN_APP_EDITOR_REQ";

    // Becomes the process's framework application and its application services; creates the
    // global hot keys, which post into the default notification center's queue, and the
    // clipboard, which drops its content when the system says another program took it.
    LFrameworkApp(const RCPtr<LControlFactory>& factory, const RCPtr<LStringTable>& stringTable,
                  const NarrowString& commandLine);
    ~LFrameworkApp() override;
    LFrameworkApp(const LFrameworkApp&) = delete;
    LFrameworkApp& operator=(const LFrameworkApp&) = delete;

    // The process's framework application; null before the first and after the last one.
    static LFrameworkApp* GetFrameworkApp();

    // --- The application's table ---------------------------------------------------------------
    // "NID_OPEN_APP_EDITOR_REQ" opens the application editor; "NID_APP_EXIT_REQ" sets the
    // exiting flag and closes every root window but the main one, last first. Others: nothing.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& distributor,
                            const ConstNotificationRCPtr& notification) override;
    virtual NVRESULT OnBeforeInitialize(const String& commandLine);
    virtual NVRESULT OnAfterInitialize(const String& commandLine);
    virtual NVRESULT OnSecondInstance(const String& commandLine);
    // Refreshes the main window, runs an idle pass and the message loop (an exception that
    // leaves the loop shows the start-up error and queues an exit request), then one more idle
    // pass, whose answer it returns.
    virtual bool Run();
    virtual bool IsExiting();
    virtual String GetCompanyName() = 0;
    virtual String GetProductName() = 0;
    virtual String GetProductVersion() = 0;
    virtual String GetVersionLabel() = 0;
    virtual String GetMainControlName() = 0;
    virtual CursorHandle LoadCursorByName(const String& name) = 0;
    // The main root control's child "statusBar" when it is a status bar; none without.
    virtual RCPtr<LStatusBar> GetStatusBar();
    virtual std::int32_t GetLanguageId() = 0;
    virtual NVRESULT GetSystemFont(String& faceName, float& size, std::int32_t& style) = 0;
    virtual RectT<std::int32_t> GetVirtualScreenRect() = 0;
    virtual String GetFolder(std::int32_t folderId) = 0;
    // The main window's renderer; empty without one.
    virtual RCPtr<LRenderer> GetMainRenderer();
    // The user setting "CurrentSkinIndex" when the user settings file is there (the factory's
    // index, at least 0, as its default), else the factory's index.
    virtual std::int32_t GetPreferredSkinIndex();
    // Makes the skin current, with its font (over the system font) as the default font, applies
    // it to every root window that is not an editor dialog and stores the index. A failing system
    // font raises "Failed Result".
    virtual NVRESULT SetSkin(std::int32_t index);
    virtual double GetElapsedSeconds() = 0;
    virtual std::uint32_t GetMilliseconds() = 0;
    // Year, month, day of week, day, hour, minute, second, milliseconds.
    virtual NVRESULT GetLocalTime(std::int32_t (&parts)[8]) = 0;
    virtual NVRESULT GetKeyState(std::int32_t virtualKey, bool& down, bool& toggled) = 0;
    virtual std::int32_t ShowMessageBox(const String& text, const String& caption, std::uint32_t flags) = 0;
    // The root window's index; one already listed keeps its place.
    virtual std::int32_t AddRootWindow(const RCPtr<LRootWindow>& rootWindow);
    // S_OK; S_FALSE when it was not listed.
    virtual NVRESULT RemoveRootWindow(const RCPtr<LRootWindow>& rootWindow);
    virtual IIniFileManager* GetSettingsInterface();
    virtual IIniFileManager* GetSettingsManager() = 0;
    // The handle of the application (0) or user (1) settings file; 0 when it is not available.
    virtual std::int32_t GetSettingsHandle(std::int32_t which) = 0;
    // A root window built from a top-level descriptor: (descriptor, top-level, system menu,
    // minimise box, maximise box). The empty root window when it cannot be made.
    virtual RCPtr<LRootWindow> CreateRootWindow(const RCPtr<LControlDescriptor>& descriptor, bool topLevel,
                                                bool systemMenu, bool minimizeBox, bool maximizeBox) = 0;
    // The root window CreateRootWindow makes of the skin's first top-level descriptor of that
    // name (exact); the current skin's when no skin is given. Empty when the skin has no such
    // control (or there is no current skin) or the window cannot be made.
    virtual RCPtr<LRootWindow> OpenRootWindowByName(const String& name, const RCPtr<LAppSkin>& skin,
                                                    bool topLevel, bool systemMenu, bool minimizeBox,
                                                    bool maximizeBox);
    // The same in the current skin.
    virtual RCPtr<LRootWindow> OpenRootWindowByNameDefault(const String& name, bool topLevel, bool systemMenu,
                                                           bool minimizeBox, bool maximizeBox);
    virtual std::int32_t ShowCursor(bool show) = 0;
    virtual NVRESULT SetCursorPosition(std::int32_t x, std::int32_t y) = 0;
    // The pointer on the screen: from the active root window, else the system's.
    virtual PointT<std::int32_t> GetMousePosition();
    // 1 left, 2 middle, 4 right: from the active root window, else the key state.
    virtual std::uint32_t GetMouseButtons();
    // Drains every notification queue, then runs each root window's idle pass, last to first;
    // true while work remains.
    virtual bool OnIdle(bool postIdle);
    virtual std::int32_t GetRendererType() = 0;
    virtual NVRESULT OnRootWindowMoved(const RCPtr<LRootWindow>& rootWindow,
                                       const RectT<std::int32_t>& oldRect,
                                       const RectT<std::int32_t>& newRect);
    virtual std::intptr_t OnPowerBroadcast(std::uintptr_t event, std::intptr_t data) = 0;
    virtual NVRESULT CreateMainWindow(std::int32_t rendererType) = 0;
    // The framework's start-up (LFrameworkAppStartup.cpp): notification pooling, every framework
    // control class registered with the factory, the "GHK" hot keys of the skin's string table,
    // the clipboard's edit requests and the preferred skin (at most the last one, at least the
    // first when there is one). S_OK; E_FAIL when an exception ended it, the later steps undone.
    virtual NVRESULT RunApplicationStartup();
    virtual void OnBeforeRun();
    // Runs the message loop until it ends.
    virtual void RunMessageLoop() = 0;
    // Keeps the windows alive for up to `milliseconds` from inside a handler that makes the user
    // wait: the message loop runs as it does between handlers (windows paint, answer the desktop
    // and take input; the idle passes deliver what was queued) until the time is up or `stop`
    // answers true, which it is asked before anything runs and after each message. True when the
    // time ran out, false when `stop` ended it. Here, without a loop, the time passes in a sleep.
    virtual bool RunMessagesFor(std::uint32_t milliseconds, const std::function<bool()>& stop);
    // Releases the control factory, the global hot keys and the clipboard; 0.
    virtual NVRESULT Shutdown();

    // --- Further operations ----------------------------------------------------------------------
    // The active root window with the highest index; the empty pointer when none is active.
    const RCPtr<LRootWindow>& GetActiveRootWindow();
    // Asks the topmost application editor dialog (main window excluded) whether it may close.
    bool CanCloseEditorWindows();
    // The text on the main window's status bar, at once or when the bar's notification is
    // delivered; E_FAIL without a main window or a status bar.
    NVRESULT SetStatusBarText(const String& text, bool immediate);
    // The bar's own text back, ending a temporary one.
    NVRESULT RestoreStatusBarText(bool immediate);

    std::int32_t GetRootWindowCount() const { return static_cast<std::int32_t>(mRootWindows.size()); }
    RCPtr<LRootWindow> GetRootWindow(std::int32_t index) const;
    const RCPtr<LControlFactory>& GetControlFactory() const { return mFactory; }
    const RCPtr<LStringTable>& GetApplicationStringTable() const { return mStringTable; }
    const RCPtr<LStringTable>& GetSkinStringTable() const { return mSkinStringTable; }
    const RCPtr<LGlobalHotKeyManager>& GetGlobalHotKeyManager() const { return mHotKeys; }
    const RCPtr<LClipboard>& GetClipboard() const { return mClipboard; }
    const ConstRCPtr<LFont>& GetDefaultFont() const { return mDefaultFont; }
    // The command line as the system's bytes (UTF-8 where it is UTF-8): every byte of the
    // arguments is kept, so that DecodeSystemBytes gives back the wide line it came from.
    const NarrowString& GetCommandLine() const { return mCommandLine; }
    // The identifiers of the framework's own control classes ("LButton"), filled by the start-up.
    const StringArrayT<wchar_t, char>& GetControlClassNames() const { return mControlClassNames; }
    // The C++ class ("LLabel") of one of the framework's own class names ("Framework.Label") as
    // the factory has it registered; empty for any other name.
    String GetFrameworkCppClass(const String& className) const;

protected:
    // The main window's native window, which an accepted exit request closes; none before the
    // main window exists.
    virtual IWindowOSServices* GetMainOSWindow() { return nullptr; }

private:
    class Services;

    RCPtr<LControlFactory> mFactory;
    NarrowString mCommandLine;
    // In opening order; index 0 is the main window.
    std::vector<RCPtr<LRootWindow>> mRootWindows;
    RCPtr<LStringTable> mStringTable;
    RCPtr<LStringTable> mSkinStringTable;
    bool mExiting = false;
    ConstRCPtr<LFont> mDefaultFont;
    RCPtr<LGlobalHotKeyManager> mHotKeys;
    RCPtr<LClipboard> mClipboard;
    StringArrayT<wchar_t, char> mControlClassNames;
    std::unique_ptr<Services> mServices;
    LApplicationServices* mPreviousServices = nullptr;
};

// The text of the identifier in the current skin's string table; empty when absent or when there
// is no application.
StringT<wchar_t, char> GetApplicationString(const wchar_t* id);
} // namespace NV

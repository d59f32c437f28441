#pragma once
// LApplicationBase<App>: the platform half of the application, over the framework application.
// It answers what the rest of the system asks of the application: the version texts (set by the
// build), folders, settings, cursors by name, the system font, the screen, time, key state,
// message boxes, the exit request and the message loop. The program's application class (App)
// derives from it and fills in what is its own (main control, settings files, can-exit rule);
// tests use an application of their own.
//
// Most of the work is done by the non-template functions of namespace ApplicationPlatform, so
// that every application class shares one code.
//
// The main window is the native window of root window 0; the window host registers the
// message target under that pointer, which an accepted exit request sends WM_CLOSE.
#include "Application/LFrameworkApp.h"
#include "Application/WindowCreation.h"
#include "ControlBase/ApplicationServices.h"
#include "ControlBase/LControlFactory.h"
#include "Notification/LNotificationCenter.h"
#include "Notification/LNotificationCenterManager.h"
#include "Platform/NVResult.h"
#include "Renderer/RendererServices.h"
#include "Settings/LIniFileManager.h"
#include "SkinModel/LAppSkin.h"
#include "Utilities/Storage/UtfConversion.h"

#include <cstdint>

namespace NV
{
class LControl;

namespace ApplicationPlatform
{
using String = StringT<wchar_t, char>;

// Starts the loop's event queue and, where there is a display, message boxes on it; the last
// Stop ends them.
void Start();
void Stop();
// For a run that will show a window and has other work to do first, which calls nothing of the
// display: the display starts meanwhile on a thread of its own, and the first window takes it
// over. Stop ends a start that no window took over.
void StartDisplayAhead();
// "CompanyName", "ProductName", "ProductVersion": the build's constants.
String GetCompanyName();
String GetProductName();
String GetProductVersion();
// The user-interface language the program's entry sets (a 16-bit language identifier); 0 until
// then.
void SetLanguageId(std::int32_t language);
std::int32_t GetLanguageId();
// 0 the executable's folder, 1 "::" (the program's resources), 2 the user's data folder and 3
// the user's config folder with the company's and the product's (valid file) names below, both
// created, 4 the documents folder. Empty when the system has no such folder; any other id raises
// "Out of Range".
String GetFolder(std::int32_t folderId, const String& company, const String& product);
// The configuration's sans-serif family at 9 points, regular; E_FAIL (empty, 0, 0) without one.
NVRESULT GetSystemFont(String& faceName, float& size, std::int32_t& style);
// The system's cursor for one of the "UI_CURSOR_" names; the arrow for any other.
CursorHandle LoadCursorByName(const String& name);
RectT<std::int32_t> GetVirtualScreenRect();
RectT<std::int32_t> GetWorkArea();
NVRESULT GetLocalTime(std::int32_t (&parts)[8]);
// The box on the display, else on standard error (answering the choice that changes nothing).
std::int32_t ShowMessageBox(const String& text, const String& caption, std::uint32_t flags);
// Runs the loop until its quit message, with the application's idle rule; SDL's quit request
// (a signal) becomes an exit request.
void RunMessageLoop();
// The loop inside a handler for up to `milliseconds`, with the application's idle rule, until
// `stop` answers true: true when the time ran out, false when `stop` ended it or it met a quit
// message (which is posted again for the loop outside).
bool RunMessagesFor(std::uint32_t milliseconds, const std::function<bool()>& stop);
// The idle rule: nothing without an application or while it exits; else its idle pass (post
// idle on the period's first call), and another call only with work left and a count below 2.
bool IdleRule(std::int32_t count);
// Accepted exit: WM_CLOSE to the main window (when there is one), then the quit message.
void PostExit(IWindowOSServices* mainWindow);
// The start-up's own part: subscribe the application to the exit request and to the request to
// open the application editor, and bind Alt+F4 to the exit request when the key is free.
void BindExitRequest(LFrameworkApp& app);
// Whether the virtual key is down (and toggled) now; neither before the display starts.
void GetKeyState(std::int32_t virtualKey, bool& down, bool& toggled);
// Elapsed seconds: adds the milliseconds since the last tick, the difference read as a signed
// 32-bit number, and moves the last tick.
double AdvanceElapsedSeconds(std::uint32_t& lastTick, double& elapsedSeconds, std::uint32_t now);
} // namespace ApplicationPlatform

template <class App>
class LApplicationBase : public LFrameworkApp
{
public:
    using String = StringT<wchar_t, char>;

    LApplicationBase(const RCPtr<LControlFactory>& factory, const RCPtr<LStringTable>& stringTable,
                     const String& commandLine, std::int32_t = 0)
        : LFrameworkApp(factory, stringTable,
                        LFrameworkApp::NarrowString(EncodeSystemBytes(commandLine.GetBuffer()).c_str())),
          mSettingsManager(MakeRC<LIniFileManager>())
    {
        ApplicationPlatform::Start();
        mLastTick = GetMilliseconds();
    }
    ~LApplicationBase() override
    {
        mSettingsManager->CloseAll();
        mSettingsManager = nullptr;
        ApplicationPlatform::Stop();
    }

    // The exit request, exactly "NID_APP_EXIT_REQ": dropped without a word while an editor dialog
    // or the application refuses; else the framework's handling, WM_CLOSE to the main window and
    // the quit message. Others go to the framework application. A request that the application
    // refuses after another program destroyed the main window is owed: it is made again at the
    // first idle pass at which the application would let it through.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& distributor,
                            const ConstNotificationRCPtr& notification) override
    {
        const bool exitRequest = notification && notification->GetID() != nullptr &&
                                 String(notification->GetID()) == String(kExitRequest);
        if (!exitRequest)
            return LFrameworkApp::OnNotification(distributor, notification);
        if (!CanCloseEditorWindows())
            return S_OK;
        if (!CanExit())
        {
            // A main window that another program destroyed cannot ask again: its close is owed
            // until the application lets it through.
            mExitOwed = mExitOwed || IsMainWindowGone();
            return S_OK;
        }
        mExitOwed = false;
        LFrameworkApp::OnNotification(distributor, notification);
        ApplicationPlatform::PostExit(GetMainOSWindow());
        return S_OK;
    }

    String GetCompanyName() override { return ApplicationPlatform::GetCompanyName(); }
    String GetProductName() override { return ApplicationPlatform::GetProductName(); }
    String GetProductVersion() override { return ApplicationPlatform::GetProductVersion(); }
    CursorHandle LoadCursorByName(const String& name) override
    {
        return ApplicationPlatform::LoadCursorByName(name);
    }
    std::int32_t GetLanguageId() override { return ApplicationPlatform::GetLanguageId(); }
    NVRESULT GetSystemFont(String& faceName, float& size, std::int32_t& style) override
    {
        return ApplicationPlatform::GetSystemFont(faceName, size, style);
    }
    RectT<std::int32_t> GetVirtualScreenRect() override
    {
        return ApplicationPlatform::GetVirtualScreenRect();
    }
    String GetFolder(std::int32_t folderId) override
    {
        return ApplicationPlatform::GetFolder(folderId, GetCompanyName(), GetProductName());
    }
    double GetElapsedSeconds() override
    {
        return ApplicationPlatform::AdvanceElapsedSeconds(mLastTick, mElapsedSeconds, GetMilliseconds());
    }
    std::uint32_t GetMilliseconds() override { return GetApplicationMilliseconds(); }
    NVRESULT GetLocalTime(std::int32_t (&parts)[8]) override
    {
        return ApplicationPlatform::GetLocalTime(parts);
    }
    // From the display's keyboard and pointer; no key is down before the first window.
    NVRESULT GetKeyState(std::int32_t virtualKey, bool& down, bool& toggled) override
    {
        ApplicationPlatform::GetKeyState(virtualKey, down, toggled);
        return S_OK;
    }
    std::int32_t ShowMessageBox(const String& text, const String& caption, std::uint32_t flags) override
    {
        return ApplicationPlatform::ShowMessageBox(text, caption, flags);
    }
    IIniFileManager* GetSettingsManager() override { return mSettingsManager.Get(); }
    RCPtr<LRootWindow> CreateRootWindow(const RCPtr<LControlDescriptor>& descriptor, bool topLevel,
                                        bool systemMenu, bool minimizeBox, bool maximizeBox) override
    {
        return ApplicationPlatform::CreateRootWindow(*this, descriptor, topLevel, systemMenu, minimizeBox,
                                                     maximizeBox);
    }
    std::int32_t ShowCursor(bool show) override { return show ? ++mCursorCounter : --mCursorCounter; }
    NVRESULT SetCursorPosition(std::int32_t, std::int32_t) override { return E_FAIL; }
    std::intptr_t OnPowerBroadcast(std::uintptr_t, std::intptr_t) override { return 1; }
    // The main window of the main control, titled with the company's name, its saved placement
    // restored; the window host's result, or E_FAIL.
    NVRESULT CreateMainWindow(std::int32_t rendererType) override
    {
        return ApplicationPlatform::CreateMainWindow(*this, rendererType, GetCompanyName(),
                                                     GetApplicationIdentifier(),
                                                     [this] { return GetWorkArea(); });
    }
    // The framework's start-up, then the exit request and its hot key. E_FAIL when the
    // framework's start-up fails.
    NVRESULT RunApplicationStartup() override
    {
        if (LFrameworkApp::RunApplicationStartup() < 0)
            return E_FAIL;
        ApplicationPlatform::BindExitRequest(*this);
        return S_OK;
    }
    void RunMessageLoop() override { ApplicationPlatform::RunMessageLoop(); }
    bool RunMessagesFor(std::uint32_t milliseconds, const std::function<bool()>& stop) override
    {
        return ApplicationPlatform::RunMessagesFor(milliseconds, stop);
    }

    // The framework's idle pass, then an owed exit request queued once the application lets it
    // through.
    bool OnIdle(bool postIdle) override
    {
        bool more = LFrameworkApp::OnIdle(postIdle);
        if (mExitOwed && !IsExiting() && CanExit())
        {
            mExitOwed = false;
            QueueOnCenter(GetNotificationDistributor(), kExitRequest);
            more = true;
        }
        return more;
    }

    // --- Added here ------------------------------------------------------------------------------
    virtual RectT<std::int32_t> GetWorkArea() { return ApplicationPlatform::GetWorkArea(); }
    [[nodiscard]] virtual RCPtr<LControl> CreateSkinControl(const String& name);
    // A root window around the control: its index in the list of root windows, or E_FAIL.
    virtual std::int32_t CreateRootWindow(const RCPtr<LControl>& control, bool topLevel, bool systemMenu,
                                          bool minimizeBox, bool maximizeBox)
    {
        return ApplicationPlatform::CreateRootWindow(*this, control, topLevel, systemMenu, minimizeBox,
                                                     maximizeBox);
    }
    virtual std::int32_t CreateRootWindowSimple(const RCPtr<LControl>& control, bool systemMenu,
                                                bool minimizeBox, bool maximizeBox)
    {
        return CreateRootWindow(control, true, systemMenu, minimizeBox, maximizeBox);
    }
    // The control in a root window over the active one, run until it ends: its result, or E_FAIL.
    virtual std::int32_t RunModalRootWindow(const RCPtr<LControl>& control, bool systemMenu)
    {
        return ApplicationPlatform::RunModalRootWindow(*this, control, systemMenu);
    }
    // The main window's root window (the first of the list); empty without one.
    virtual RCPtr<LRootWindow> GetMainRootWindow() { return GetRootWindow(0); }
    // The application's identifier: the main window's class, the profile section of its
    // placement and, with "Prevent", the single-instance lock's name.
    virtual String GetApplicationIdentifier()
    {
        return GetCompanyName() + String(L"_DEVICE_FAMILY_NAME_String_FirmwareUpdater");
    }
    // Whether the application lets an exit request through now.
    virtual bool CanExit() = 0;
    virtual CursorHandle LoadApplicationIcon() { return nullptr; }

protected:
    IWindowOSServices* GetMainOSWindow() override
    {
        const RCPtr<LRootWindow> mainWindow = GetRootWindow(0);
        return mainWindow ? mainWindow->GetOSServices() : nullptr;
    }

private:
    // The main root window is still listed, but another program destroyed its native window.
    bool IsMainWindowGone()
    {
        IWindowOSServices* const mainWindow = GetMainOSWindow();
        return mainWindow != nullptr && mainWindow->GetWindowHandle() == nullptr;
    }

    // An exit request refused while the main window was gone, to be made again.
    bool mExitOwed = false;
    std::uint32_t mLastTick = 0;
    double mElapsedSeconds = 0.0;
    RCPtr<LIniFileManager> mSettingsManager;
    std::int32_t mCursorCounter = 0;
};

template <class App>
RCPtr<LControl> LApplicationBase<App>::CreateSkinControl(const String& name)
{
    return GetControlFactory()
               ? GetControlFactory()->CreateSkinControl(name, RCPtr<IRootWindow>(), RCPtr<LAppSkin>())
               : RCPtr<LControl>();
}
} // namespace NV

#include "Application/LApplicationBase.h"

#include "Application/FrameworkNames.h"
#include "Application/OSWindow.h"
#include "Application/SystemCursors.h"
#include "Notification/LNotificationCenterManager.h"
#include "Notification/NotificationGlobals.h"
#include "ObjectBase/Exception.h"
#include "Platform/FileSystem.h"
#include "Platform/Graphics/FontCatalog.h"
#include "Platform/KnownFolders.h"
#include "Platform/MessageBox.h"
#include "Platform/Shell/Clipboard.h"
#include "Platform/Shell/DisplayMessageBox.h"
#include "Platform/Shell/Displays.h"
#include "Platform/Shell/MessageLoop.h"
#include "Platform/Shell/NativeWindow.h"
#include "System/KeyCode.h"
#include "System/LGlobalHotKeyManager.h"
#include "Utilities/Storage/File.h"
#include "Utilities/Storage/UtfConversion.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#ifndef NV_COMPANY_NAME
#define NV_COMPANY_NAME "Tervo Instruments"
#endif
#ifndef NV_PRODUCT_NAME
#define NV_PRODUCT_NAME "KRT25 Firmware Updater"
#endif
#ifndef NV_PRODUCT_VERSION
#define NV_PRODUCT_VERSION "1.0.0"
#endif

namespace NV::ApplicationPlatform
{
namespace
{
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace ApplicationBaseLine
{
constexpr int kGetFolder = 582;
} // namespace ApplicationBaseLine

std::int32_t gLanguageId = 0;

String FromSystemPath(const std::string& path)
{
    return String(DecodeSystemBytes(path).c_str());
}

// The folder below the base, the company's and the product's names each made a valid file
// name, each level created as it is added.
String CompanyProductFolder(const std::string& base, const String& company, const String& product)
{
    if (base.empty())
        return String();
    String folder = FromSystemPath(base);
    for (const String& name : {company, product})
    {
        folder = folder + String(L"/") + File::MakeValidFileName(name);
        File::CreateDirectoryPath(folder);
    }
    return folder;
}

// The thread that started the loop, which drains the notification queues in its idle passes.
std::atomic<std::thread::id> gLoopThread;

// A notification queued by another thread wakes the loop with a message for no one: the message
// starts an idle period, whose pass delivers it. The loop's own posts need no wake-up: its idle
// pass goes on while the queues hold notifications.
void WakeLoopForNotification()
{
    if (std::this_thread::get_id() != gLoopThread.load())
        Platform::MessageLoop::PostMessage(nullptr, Platform::WM_NULL);
}

struct CursorEntry
{
    const FrameworkName* name;
    SystemCursor cursor;
};
} // namespace

void Start()
{
    Platform::MessageLoop::Initialize();
    gLoopThread.store(std::this_thread::get_id());
    NotificationGlobals::sQueueWakeUp.store(&WakeLoopForNotification);
    Platform::EnableDisplayMessageBoxes();
    // SDL's news that another program took the clipboard over.
    Platform::MessageLoop::SetClipboardUpdateHandler(&Platform::Clipboard::NoteSystemUpdate);
}

void Stop()
{
    // Windows left open go with the application, while the loop they are registered with runs.
    OSWindow::DestroyAll();
    Platform::NativeWindow::DropVideoStartedAhead();
    Platform::MessageLoop::SetClipboardUpdateHandler(nullptr);
    Platform::MessageLoop::SetQuitRequestHandler(nullptr);
    Platform::MessageLoop::Shutdown();
}

void StartDisplayAhead()
{
    Platform::NativeWindow::StartVideoAhead();
}

String GetCompanyName()
{
    return String(DecodeSystemBytes(NV_COMPANY_NAME).c_str());
}

String GetProductName()
{
    return String(DecodeSystemBytes(NV_PRODUCT_NAME).c_str());
}

String GetProductVersion()
{
    return String(DecodeSystemBytes(NV_PRODUCT_VERSION).c_str());
}

void SetLanguageId(std::int32_t language)
{
    gLanguageId = language;
}

std::int32_t GetLanguageId()
{
    return gLanguageId;
}

String GetFolder(std::int32_t folderId, const String& company, const String& product)
{
    switch (folderId)
    {
    case 0:
        return FromSystemPath(Platform::ExecutableFolder());
    case 1:
        return String(L"::");
    case 2:
        return CompanyProductFolder(Platform::UserDataFolder(), company, product);
    case 3:
        return CompanyProductFolder(Platform::UserConfigFolder(), company, product);
    case 4:
        return FromSystemPath(Platform::DocumentsFolder());
    default:
        ThrowOutOfRange(
            ErrorText(kOutOfRange, "Unknown Path ID.", "NV::MFCFrameworkApp<class LApplication>::GetFolder",
                      "NVFramework/Application/ApplicationBaseWin", ApplicationBaseLine::kGetFolder)
                .c_str());
    }
}

NVRESULT GetSystemFont(String& faceName, float& size, std::int32_t& style)
{
    faceName = String();
    size = 0.0f;
    style = 0;
    const std::string family = Platform::MatchFamily("sans-serif");
    if (family.empty())
        return E_FAIL;
    faceName = FromSystemPath(family);
    size = 9.0f;
    return S_OK;
}

CursorHandle LoadCursorByName(const String& name)
{
    // First match wins; the second arrow constant is the same text.
    static const CursorEntry kCursors[] = {
        {&kCursorArrow, SystemCursor::Arrow},
        {&kCursorIBeam, SystemCursor::IBeam},
        {&kCursorWait, SystemCursor::Wait},
        {&kCursorCross, SystemCursor::Cross},
        {&kCursorUpArrow, SystemCursor::UpArrow},
        {&kCursorSizeAll, SystemCursor::SizeAll},
        {&kCursorSizeNWSE, SystemCursor::SizeNWSE},
        {&kCursorSizeNESW, SystemCursor::SizeNESW},
        {&kCursorSizeWE, SystemCursor::SizeWE},
        {&kCursorSizeNS, SystemCursor::SizeNS},
        {&kCursorNoDrop, SystemCursor::No},
        {&kCursorHand, SystemCursor::Hand},
        {&kCursorAppStarting, SystemCursor::AppStarting},
        {&kCursorHelp, SystemCursor::Help},
    };
    for (const CursorEntry& entry : kCursors)
    {
        if (name == *entry.name)
            return GetSystemCursorHandle(entry.cursor);
    }
    return GetSystemCursorHandle(SystemCursor::Arrow);
}

RectT<std::int32_t> GetVirtualScreenRect()
{
    Platform::ScreenRect screen{0, 0, 1024, 768};
    Platform::GetVirtualScreen(screen);
    return {screen.x, screen.y, screen.width, screen.height};
}

RectT<std::int32_t> GetWorkArea()
{
    Platform::ScreenRect area{0, 0, 1024, 768};
    Platform::GetPrimaryWorkArea(area);
    return {area.x, area.y, area.width, area.height};
}

NVRESULT GetLocalTime(std::int32_t (&parts)[8])
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return E_FAIL;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    parts[0] = local.tm_year + 1900;
    parts[1] = local.tm_mon + 1;
    parts[2] = local.tm_wday;
    parts[3] = local.tm_mday;
    parts[4] = local.tm_hour;
    parts[5] = local.tm_min;
    parts[6] = local.tm_sec;
    parts[7] = static_cast<std::int32_t>(ms);
    return S_OK;
}

std::int32_t ShowMessageBox(const String& text, const String& caption, std::uint32_t flags)
{
    return Platform::ShowMessageBox(std::wstring(caption.GetBuffer()), std::wstring(text.GetBuffer()), flags);
}

bool IdleRule(std::int32_t count)
{
    LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    if (app == nullptr || app->IsExiting())
        return false;
    const bool work = app->OnIdle(count == 0);
    return work && count < 2;
}

void RunMessageLoop()
{
    Platform::MessageLoop::SetQuitRequestHandler(
        [] { QueueOnCenter(NV::GetNotificationDistributor(), LFrameworkApp::kExitRequest); });
    Platform::MessageLoop::Run(&IdleRule);
}

bool RunMessagesFor(std::uint32_t milliseconds, const std::function<bool()>& stop)
{
    bool stopped = false;
    const auto keepRunning = [&stop, &stopped]
    {
        stopped = stopped || (stop && stop());
        return !stopped;
    };
    const bool ended = Platform::MessageLoop::RunNestedFor(&IdleRule, milliseconds, keepRunning);
    return ended && !stopped;
}

void PostExit(IWindowOSServices* mainWindow)
{
    if (mainWindow != nullptr)
        Platform::MessageLoop::PostMessage(static_cast<void*>(mainWindow), Platform::WM_CLOSE);
    Platform::MessageLoop::PostQuitMessage(0);
}

void BindExitRequest(LFrameworkApp& app)
{
    // The process's distributor lives as long as the program and the names are constants: neither
    // registration can be refused.
    static_cast<void>(app.RegisterHandler(NotificationDistributorRCPtr(NV::GetNotificationDistributor()),
                                          LFrameworkApp::kExitRequest, 0));
    // The skin editor is entered by its request alone: a hot key, a menu item or a test posts it
    // to the application's queue.
    static_cast<void>(app.RegisterHandler(NotificationDistributorRCPtr(NV::GetNotificationDistributor()),
                                          LFrameworkApp::kOpenAppEditorRequest, 0));
    const RCPtr<LGlobalHotKeyManager>& hotKeys = app.GetGlobalHotKeyManager();
    if (!hotKeys)
        return;
    const KeyCode key = KeyCode::Parse(String(L"Alt+VKEY_F4"));
    const wchar_t* bound = hotKeys->FindCommandForKey(key);
    if (bound == nullptr || *bound == L'\0')
        hotKeys->BindKey(key, LFrameworkApp::kExitRequest);
}

void GetKeyState(std::int32_t virtualKey, bool& down, bool& toggled)
{
    Platform::NativeWindow::GetKeyState(virtualKey, down, toggled);
}

double AdvanceElapsedSeconds(std::uint32_t& lastTick, double& elapsedSeconds, std::uint32_t now)
{
    elapsedSeconds += static_cast<double>(static_cast<std::int32_t>(now - lastTick)) / 1000.0;
    lastTick = now;
    return elapsedSeconds;
}
} // namespace NV::ApplicationPlatform

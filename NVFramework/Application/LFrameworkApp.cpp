/*
 * Implements the framework application: the constructor makes it the global application, creates
 * its hot-key manager and clipboard, and installs the services adapter, the clipboard's
 * lost-content handler and the renderer and font getters, all reaching the application through the
 * global pointer. Root windows sit in an ordered list in which index 0 is the main window, whose
 * root control holds the status bar and whose renderer is the main renderer. Idle passes drain the
 * notification queues and then each root window. A skin change rebuilds every root window except
 * the editor dialogs and stores the skin index in the settings. The destructor undoes the global
 * hooks only while this object is still the global application.
 */
#include "Application/LFrameworkApp.h"

#include "Application/LClipboard.h"
#include "Application/LWaitCursor.h"
#include "ControlBase/ApplicationServices.h"
#include "ControlBase/LControlFactory.h"
#include "Controls/LAppEditDlg.h"
#include "Controls/LStatusBar.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationCenterManager.h"
#include "ObjectBase/Exception.h"
#include "Platform/Clock.h"
#include "Platform/Shell/Clipboard.h"
#include "Platform/Shell/NativeWindow.h"
#include "Platform/UserInterfaceThread.h"
#include "Renderer/LFont.h"
#include "Renderer/LRenderer.h"
#include "Renderer/RendererServices.h"
#include "Settings/IIniFileManager.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LAppSkin.h"
#include "System/LGlobalHotKeyManager.h"

namespace NV
{
namespace
{
// Each constructor sets this; only the destructor of the application it points to clears it.
LFrameworkApp* gFrameworkApp = nullptr;

const wchar_t* const kCurrentSkinIndexKey = L"CurrentSkinIndex";

// Tells whether the root control's dynamic type is Dialog; SetSkin uses it to leave the editor
// dialogs alone.
template <class Dialog>
bool RootControlIs(const RCPtr<LRootWindow>& rootWindow)
{
    const RCPtr<LControl> control = rootWindow->GetRootControl();
    return dynamic_cast<Dialog*>(control.Get()) != nullptr;
}
} // namespace

// What the control tree and the root windows ask of the shell, answered by the application.
class LFrameworkApp::Services : public LApplicationServices
{
public:
    explicit Services(LFrameworkApp& app) : mApp(app) {}

    double GetTime() override { return mApp.GetElapsedSeconds(); }
    PointT<std::int32_t> GetMousePosition() override { return mApp.GetMousePosition(); }
    std::uint32_t GetMouseButtons() override { return mApp.GetMouseButtons(); }
    std::uint32_t GetModifierFlags() override
    {
        // Ctrl 0x1, Shift 0x8, Alt 0x40, as pointer events carry them.
        static constexpr struct
        {
            std::int32_t key;
            std::uint32_t flag;
        } kModifiers[] = {{0x11, 0x1}, {0x10, 0x8}, {0x12, 0x40}};
        // A key whose state cannot be read adds nothing; Ctrl and Alt held down give 0x41.
        std::uint32_t flags = 0;
        for (const auto& modifier : kModifiers)
        {
            bool down = false;
            bool toggled = false;
            if (mApp.GetKeyState(modifier.key, down, toggled) >= 0 && down)
                flags |= modifier.flag;
        }
        return flags;
    }
    IRootWindow* GetActiveRootWindow() override { return mApp.GetActiveRootWindow().Get(); }
    // GetRootWindow returns an empty pointer for an out-of-range index, so these give null then.
    IRootWindow* GetFirstRootWindow() override { return mApp.GetRootWindow(0).Get(); }
    std::int32_t GetRootWindowCount() override { return mApp.GetRootWindowCount(); }
    IRootWindow* GetRootWindowAt(std::int32_t index) override { return mApp.GetRootWindow(index).Get(); }
    void OnRootWindowMoved(IRootWindow* rootWindow, const RectT<std::int32_t>& oldRect,
                           const RectT<std::int32_t>& newRect) override
    {
        // A window that is not an LRootWindow is passed on as an empty pointer.
        mApp.OnRootWindowMoved(RCPtr<LRootWindow>(dynamic_cast<LRootWindow*>(rootWindow)), oldRect, newRect);
    }
    RectT<std::int32_t> GetVirtualScreenRect() override { return mApp.GetVirtualScreenRect(); }
    CursorHandle LoadCursorByName(const wchar_t* name) override
    {
        // A null name is looked up as an empty string.
        return mApp.LoadCursorByName(String(name != nullptr ? name : L""));
    }
    LGlobalHotKeyManager* GetGlobalHotKeys() override { return mApp.mHotKeys.Get(); }
    LControlFactory* GetControlFactory() override { return mApp.mFactory.Get(); }
    LNotificationCenter* GetNotificationCenter() override { return NV::GetNotificationDistributor().Get(); }
    void RunWithWaitCursor(const String& caption, const std::function<void()>& work) override
    {
        // The wait cursor lasts for the whole work and goes when the scope ends; an empty function
        // only shows it briefly.
        const LWaitCursor waitCursor(caption);
        if (work)
            work();
    }
    void SetCursorPosition(IRootWindow* rootWindow, const PointT<std::int32_t>& point) override
    {
        const auto* window = dynamic_cast<LRootWindow*>(rootWindow);
        IWindowOSServices* os = window != nullptr ? window->GetOSServices() : nullptr;
        PointT<std::int32_t> screen;
        // No warp happens when the window is not an LRootWindow, has no OS services, or the
        // conversion fails.
        if (os != nullptr && os->ClientToScreen(screen, point) >= 0)
            Platform::NativeWindow::WarpGlobalPointer(screen.x, screen.y);
    }
    NVRESULT SetStatusBarText(const String& text, bool immediate) override
    {
        return mApp.SetStatusBarText(text, immediate);
    }
    NVRESULT RestoreStatusBarText(bool immediate) override { return mApp.RestoreStatusBarText(immediate); }
    RCPtr<LTaggableObject> GetClipboardContent() override
    {
        // After Shutdown has released the clipboard, content reads come back empty, writes give
        // E_FAIL, and edit requests are refused.
        return mApp.mClipboard ? mApp.mClipboard->GetText() : RCPtr<LTaggableObject>();
    }
    NVRESULT SetClipboardContent(const RCPtr<LTaggableObject>& content) override
    {
        return mApp.mClipboard ? mApp.mClipboard->SetText(content) : E_FAIL;
    }
    bool FocusSupportsEditRequest(std::int32_t code) override
    {
        return mApp.mClipboard && mApp.mClipboard->FocusSupportsEditRequest(code);
    }

private:
    LFrameworkApp& mApp;
};

LFrameworkApp::LFrameworkApp(const RCPtr<LControlFactory>& factory, const RCPtr<LStringTable>& stringTable,
                             const NarrowString& commandLine)
    : mFactory(factory), mCommandLine(commandLine), mStringTable(stringTable)
{
    // The global pointer is set first, so the getters and handlers installed below find this
    // object.
    gFrameworkApp = this;
    mExiting = false;
    const RCPtr<LNotificationCenter> center = NV::GetNotificationDistributor();
    mHotKeys = MakeRC<LGlobalHotKeyManager>(RCPtr<LNotificationReceiver>(center->GetPostingReceiver()));
    mClipboard = LClipboard::Create();
    // Content another program replaced (or that this process emptied) is gone: the clipboard
    // forgets it. A write in progress answers that call with 1 and keeps what it writes.
    Platform::Clipboard::SetLostContentHandler(
        []
        {
            LFrameworkApp* app = GetFrameworkApp();
            if (app != nullptr && app->mClipboard)
                app->mClipboard->SetText(RCPtr<LTaggableObject>());
        });
    if (mFactory)
        mSkinStringTable = mFactory->GetSkinStringTable();
    mServices = std::make_unique<Services>(*this);
    // The services that were installed before are kept, to be put back by the destructor.
    mPreviousServices = SetApplicationServices(mServices.get());
    // Services of an application that goes before this one are not to come back after it.
    if (dynamic_cast<Services*>(mPreviousServices) != nullptr)
        mPreviousServices = nullptr;
    SetApplicationRendererGetter(
        []
        {
            LFrameworkApp* app = GetFrameworkApp();
            return app != nullptr ? ConstRCPtr<LRenderer>(app->GetMainRenderer()) : ConstRCPtr<LRenderer>();
        });
    SetSystemFontGetter(
        []
        {
            SystemFontInfo info;
            if (LFrameworkApp* app = GetFrameworkApp())
                app->GetSystemFont(info.family, info.size, info.style);
            return info;
        });
}

// Services are restored only when ours are still installed, and the global hooks are cleared only
// when this is still the global application, so a later application's setup survives.
LFrameworkApp::~LFrameworkApp()
{
    UnregisterFromAll();
    LNotificationCenterManager::ReleaseInstance();
    LNotification::SetPoolingEnabled(false);
    if (&GetApplicationServices() == mServices.get())
        SetApplicationServices(mPreviousServices);
    if (gFrameworkApp == this)
    {
        Platform::Clipboard::SetLostContentHandler(nullptr);
        SetSystemFontGetter(nullptr);
        SetApplicationRendererGetter(nullptr);
        gFrameworkApp = nullptr;
    }
}

LFrameworkApp* LFrameworkApp::GetFrameworkApp()
{
    return gFrameworkApp;
}

// --- The application's table -------------------------------------------------------------------

NVRESULT LFrameworkApp::OnNotification(const NotificationDistributorRCPtr&,
                                       const ConstNotificationRCPtr& notification)
{
    Platform::CheckUserInterfaceThread("LFrameworkApp::OnNotification");
    // A missing notification or any other name does nothing and still answers S_OK.
    if (notification && notification->IsNamed(kOpenAppEditorRequest))
    {
        LAppEditDlg::Open();
    }
    else if (notification && notification->IsNamed(kExitRequest))
    {
        mExiting = true;
        // The main window is closed by the application after this.
        for (std::int32_t i = GetRootWindowCount() - 1; i >= 1; --i)
        {
            if (const RCPtr<LRootWindow> rootWindow = GetRootWindow(i))
                rootWindow->Close();
        }
    }
    return S_OK;
}

NVRESULT LFrameworkApp::OnBeforeInitialize(const String&)
{
    return S_OK;
}

NVRESULT LFrameworkApp::OnAfterInitialize(const String&)
{
    return S_OK;
}

NVRESULT LFrameworkApp::OnSecondInstance(const String&)
{
    return S_OK;
}

// The main window is sized and redrawn, one idle pass runs before the loop, and the result is
// whether the final idle pass left more work.
bool LFrameworkApp::Run()
{
    Platform::CheckUserInterfaceThread("LFrameworkApp::Run");
    if (const RCPtr<LRootWindow> mainWindow = GetRootWindow(0))
    {
        mainWindow->RefreshWindowSize();
        if (IWindowOSServices* os = mainWindow->GetOSServices())
            os->Redraw();
    }
    OnBeforeRun();
    OnIdle(true);
    try
    {
        RunMessageLoop();
    }
    catch (...)
    {
        // The framework's texts only: a table without them gives empty texts.
        String text;
        String caption;
        if (mStringTable)
        {
            mStringTable->GetString(L"STARTUP_ERROR", text);
            mStringTable->GetString(L"STARTUP_ERROR_CAPTION", caption);
        }
        // Any exception from the loop shows the startup error and queues an exit request instead
        // of propagating.
        ShowMessageBox(text, caption, 0x10);
        QueueOnCenter(NV::GetNotificationDistributor(), kExitRequest);
    }
    return OnIdle(true);
}

bool LFrameworkApp::IsExiting()
{
    return mExiting;
}

// Processes no messages: it only sleeps. It gives false when `stop` answers true before or after
// the sleep; with no `stop` it sleeps and gives true.
bool LFrameworkApp::RunMessagesFor(std::uint32_t milliseconds, const std::function<bool()>& stop)
{
    if (stop && stop())
        return false;
    Platform::SleepMs(milliseconds);
    return !(stop && stop());
}

RCPtr<LStatusBar> LFrameworkApp::GetStatusBar()
{
    const RCPtr<LRootWindow> mainWindow = GetRootWindow(0);
    const ControlRCPtr root = mainWindow ? mainWindow->GetRootControl() : ControlRCPtr();
    // Empty when there is no main window, no child named "statusBar", or that child is not an
    // LStatusBar.
    return root ? DynamicCast<LStatusBar>(root->FindChildByName(L"statusBar")) : RCPtr<LStatusBar>();
}

RCPtr<LRenderer> LFrameworkApp::GetMainRenderer()
{
    const RCPtr<LRootWindow> mainWindow = GetRootWindow(0);
    return mainWindow ? mainWindow->GetRenderer() : RCPtr<LRenderer>();
}

// Without a settings handle or interface the factory index comes back unchanged, negative
// included; otherwise the default handed to GetInt is the factory index, or 0 when that is
// negative.
std::int32_t LFrameworkApp::GetPreferredSkinIndex()
{
    const std::int32_t factoryIndex = mFactory ? mFactory->GetCurrentSkinIndex() : 0;
    const std::int32_t handle = GetSettingsHandle(1);
    IIniFileManager* settings = handle != 0 ? GetSettingsInterface() : nullptr;
    if (settings == nullptr)
        return factoryIndex;
    std::int32_t value = factoryIndex;
    settings->GetInt(handle, kCurrentSkinIndexKey, factoryIndex < 0 ? 0 : factoryIndex, value);
    return value;
}

NVRESULT LFrameworkApp::SetSkin(std::int32_t index)
{
    Platform::CheckUserInterfaceThread("LFrameworkApp::SetSkin");
    String face;
    float size = 0.0f;
    std::int32_t style = 0;
    const NVRESULT fontResult = GetSystemFont(face, size, style);
    // A failing system font throws before anything changes.
    ThrowIfFailed(fontResult, "NV::LFrameworkApp::SetSkin", "NVFramework/Application/FrameworkApp", __LINE__);
    if (mFactory)
    {
        mFactory->SetCurrentSkinIndex(index);
        // The skin's font overrides what it sets; the rest stays the system font's.
        mFactory->GetSkinFont(face, size, style);
        mSkinStringTable = mFactory->GetSkinStringTable();
    }
    mDefaultFont = LFont::GetFont(face, size, style);

    const std::int32_t count = GetRootWindowCount();
    for (std::int32_t i = 0; i < count; ++i)
    {
        const RCPtr<LRootWindow> rootWindow = GetRootWindow(i);
        // Root windows that are empty or hold an editor dialog keep their current look.
        if (!rootWindow || RootControlIs<LControlEditDlg>(rootWindow) ||
            RootControlIs<LAppEditDlg>(rootWindow))
            continue;
        const LWaitCursor wait(String(L"Loading Skin..."));
        IWindowOSServices* os = rootWindow->GetOSServices();
        const bool active = os != nullptr && os->IsActive();
        // Focus is released before the descriptor is applied and given back afterwards, only for
        // the active window.
        if (active)
            rootWindow->ResetFocus();
        if (mFactory)
            mFactory->ApplySkinDescriptor(rootWindow->GetRootControl());
        rootWindow->RefreshWindowSize();
        if (active)
            rootWindow->RestoreFocus();
    }

    const std::int32_t handle = GetSettingsHandle(1);
    // The index is stored only when a settings handle and interface exist; the result is S_OK
    // either way.
    if (handle != 0)
    {
        if (IIniFileManager* settings = GetSettingsInterface())
            settings->SetInt(handle, kCurrentSkinIndexKey, index);
    }
    return S_OK;
}

std::int32_t LFrameworkApp::AddRootWindow(const RCPtr<LRootWindow>& rootWindow)
{
    Platform::CheckUserInterfaceThread("LFrameworkApp::AddRootWindow");
    // Adding a window that is already listed returns its existing index; indices of later windows
    // shift down when one is removed.
    for (std::size_t i = 0; i < mRootWindows.size(); ++i)
    {
        if (mRootWindows[i].Get() == rootWindow.Get())
            return static_cast<std::int32_t>(i);
    }
    mRootWindows.push_back(rootWindow);
    return static_cast<std::int32_t>(mRootWindows.size() - 1);
}

NVRESULT LFrameworkApp::RemoveRootWindow(const RCPtr<LRootWindow>& rootWindow)
{
    Platform::CheckUserInterfaceThread("LFrameworkApp::RemoveRootWindow");
    for (auto it = mRootWindows.begin(); it != mRootWindows.end(); ++it)
    {
        if (it->Get() == rootWindow.Get())
        {
            // The reference goes after the element left the list.
            const RCPtr<LRootWindow> removed = *it;
            mRootWindows.erase(it);
            return S_OK;
        }
    }
    // S_FALSE when the window was not listed.
    return S_FALSE;
}

IIniFileManager* LFrameworkApp::GetSettingsInterface()
{
    return GetSettingsManager();
}

RCPtr<LRootWindow> LFrameworkApp::OpenRootWindowByName(const String& name, const RCPtr<LAppSkin>& skin,
                                                       bool topLevel, bool systemMenu, bool minimizeBox,
                                                       bool maximizeBox)
{
    Platform::CheckUserInterfaceThread("LFrameworkApp::OpenRootWindowByName");
    if (!mFactory)
        return RCPtr<LRootWindow>();
    // Held for the creation: building the window may change the skin's list of controls.
    const RCPtr<LControlDescriptor> descriptor = mFactory->GetSkinDescriptorByName(name, skin);
    if (!descriptor)
        return RCPtr<LRootWindow>();
    // Empty when there is no factory or the skin has no descriptor of that name.
    return CreateRootWindow(descriptor, topLevel, systemMenu, minimizeBox, maximizeBox);
}

RCPtr<LRootWindow> LFrameworkApp::OpenRootWindowByNameDefault(const String& name, bool topLevel,
                                                              bool systemMenu, bool minimizeBox,
                                                              bool maximizeBox)
{
    return OpenRootWindowByName(name, RCPtr<LAppSkin>(), topLevel, systemMenu, minimizeBox, maximizeBox);
}

PointT<std::int32_t> LFrameworkApp::GetMousePosition()
{
    const RCPtr<LRootWindow>& active = GetActiveRootWindow();
    if (active)
    {
        // The point starts as the client position, so without OS services that client position is
        // what comes back.
        PointT<std::int32_t> screen = active->GetMousePosition();
        if (IWindowOSServices* os = active->GetOSServices())
            os->ClientToScreen(screen, active->GetMousePosition());
        return screen;
    }
    // Without a window there is no pointer to ask: the display starts with the first window.
    return {};
}

std::uint32_t LFrameworkApp::GetMouseButtons()
{
    const RCPtr<LRootWindow>& active = GetActiveRootWindow();
    if (active)
        return active->GetMouseButtons();
    // Virtual keys 1 left, 4 middle, 2 right.
    static constexpr struct
    {
        std::int32_t key;
        std::uint32_t bit;
    } kButtons[] = {{1, 1}, {4, 2}, {2, 4}};
    std::uint32_t buttons = 0;
    for (const auto& button : kButtons)
    {
        bool down = false;
        bool toggled = false;
        if (GetKeyState(button.key, down, toggled) >= 0 && down)
            buttons |= button.bit;
    }
    return buttons;
}

bool LFrameworkApp::OnIdle(bool postIdle)
{
    Platform::CheckUserInterfaceThread("LFrameworkApp::OnIdle");
    // The notification queues go first, then the root windows from last to first; more is true
    // when any of them has work left.
    bool more = LNotificationCenterManager::Instance()->ProcessAllQueues(postIdle);
    for (std::int32_t i = GetRootWindowCount() - 1; i >= 0; --i)
    {
        // Skips an index that the list no longer reaches after shrinking during an earlier step.
        if (i >= GetRootWindowCount())
            continue;
        const RCPtr<LRootWindow> rootWindow = GetRootWindow(i);
        if (rootWindow && rootWindow->ProcessIdle(postIdle))
            more = true;
    }
    return more;
}

NVRESULT LFrameworkApp::OnRootWindowMoved(const RCPtr<LRootWindow>&, const RectT<std::int32_t>&,
                                          const RectT<std::int32_t>&)
{
    return S_OK;
}

void LFrameworkApp::OnBeforeRun() {}

NVRESULT LFrameworkApp::Shutdown()
{
    Platform::CheckUserInterfaceThread("LFrameworkApp::Shutdown");
    // After this the services adapter answers clipboard calls with empty content or E_FAIL, and
    // GetControlFactory and GetGlobalHotKeys give null.
    mFactory = nullptr;
    mHotKeys = nullptr;
    mClipboard = nullptr;
    return S_OK;
}

// --- Further operations ------------------------------------------------------------------------

const RCPtr<LRootWindow>& LFrameworkApp::GetActiveRootWindow()
{
    // A static empty pointer, since the result is a reference; the scan from the end picks the
    // most recently added active window.
    static const RCPtr<LRootWindow> kNone;
    for (auto it = mRootWindows.rbegin(); it != mRootWindows.rend(); ++it)
    {
        IWindowOSServices* os = (*it) ? (*it)->GetOSServices() : nullptr;
        if (os != nullptr && os->IsActive())
            return *it;
    }
    return kNone;
}

bool LFrameworkApp::CanCloseEditorWindows()
{
    // The first editor dialog found from the end decides alone; the main window is not looked at,
    // and without an editor the answer is true.
    for (std::int32_t i = GetRootWindowCount() - 1; i >= 1; --i)
    {
        const RCPtr<LRootWindow> rootWindow = GetRootWindow(i);
        if (!rootWindow)
            continue;
        const RCPtr<LControl> control = rootWindow->GetRootControl();
        if (auto* editor = dynamic_cast<LAppEditDlg*>(control.Get()))
            return editor->TryClose();
    }
    return true;
}

NVRESULT LFrameworkApp::SetStatusBarText(const String& text, bool immediate)
{
    // E_FAIL without a main window or status bar; immediate sets the text now, otherwise it is
    // posted.
    if (!GetRootWindow(0))
        return E_FAIL;
    const RCPtr<LStatusBar> statusBar = GetStatusBar();
    if (!statusBar)
        return E_FAIL;
    return immediate ? statusBar->SetStatusText(text) : statusBar->PostStatusText(text);
}

NVRESULT LFrameworkApp::RestoreStatusBarText(bool immediate)
{
    if (!GetRootWindow(0))
        return E_FAIL;
    const RCPtr<LStatusBar> statusBar = GetStatusBar();
    if (!statusBar)
        return E_FAIL;
    // Applies the status bar's current text again, at once or posted.
    const String text = statusBar->GetStatusText();
    return immediate ? statusBar->SetStatusText(text) : statusBar->PostStatusText(text);
}

RCPtr<LRootWindow> LFrameworkApp::GetRootWindow(std::int32_t index) const
{
    // Indices outside the list give an empty pointer.
    if (index < 0 || index >= static_cast<std::int32_t>(mRootWindows.size()))
        return RCPtr<LRootWindow>();
    return mRootWindows[static_cast<std::size_t>(index)];
}

StringT<wchar_t, char> GetApplicationString(const wchar_t* id)
{
    // Empty text when there is no application, no skin string table, or a null id.
    StringT<wchar_t, char> text;
    LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    if (app != nullptr && app->GetSkinStringTable() && id != nullptr)
        app->GetSkinStringTable()->GetString(id, text);
    return text;
}
} // namespace NV

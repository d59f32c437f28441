#pragma once
// The skin editor's test fixture: the program's own set-up around an application descriptor the
// test writes, with every window, question and file choice answered by the test.
//
// - The descriptor text becomes "Application.dsc" in a temporary folder that is set as the skin
//   root before the control factory is made, and the factory loads it from there (first skin
//   current), as a program that edits its skins does.
// - A test framework application (LEditorTestApplication) over that factory runs the framework's
//   start-up; editor classes a test registers before it keep their names. Its root windows sit on
//   fake native windows (FakeOSWindow): a first, active one stands for the main window, and every
//   window the application creates from a descriptor is recorded with its four flags and its
//   owner (the active root window for a window that is not top-level). A window ended outside a
//   modal loop goes at the application's next idle pass, as a real one does.
// - Modal runs follow a script: each RunModal of a window takes the next queued step and runs it
//   on the window (clicks, typing), then idle passes until the window is ended; with the queue
//   empty the window is closed as its close box would (a dialog ends with 2).
// - Message boxes answer from a queue (a box nobody expected fails the test and answers Cancel);
//   file choosers answer from a queue of chosen paths or cancellations (an unexpected one fails
//   the test and is cancelled). Both record what was asked.
// - Probe(control, ids) records what the control posts, to count by identifier.
// - No user settings file, unless the test opens one in the settings manager and sets its handle
//   (userSettings).
//
// The skin root, the message-box handler and the file chooser service are given back at the end.
#include "Application/LRootWindow.h"
#include "ControlBase/LControlFactory.h"
#include "Notification/LNotificationCenterManager.h"
#include "Platform/MessageBox.h"
#include "Platform/Shell/FileChooser.h"
#include "SkinEditor/LEditorControl.h"
#include "SkinUtils/SkinUtils.h"
#include "System/KeyCode.h"
#include "System/LKeyParam.h"
#include "tests/support/FakeOSWindow.h"
#include "tests/support/LTempFolder.h"
#include "tests/support/LTestApplication.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace EditorTesting
{
using String = NV::StringT<wchar_t, char>;

// One step of a modal run, given the window that runs.
using ModalStep = std::function<void(NV::LRootWindow& window)>;

class LEditorTestApplication : public TestSupport::LTestApplication
{
public:
    struct Window
    {
        std::unique_ptr<ControlTesting::FakeOSWindow> os;
        bool topLevel = false;
        bool systemMenu = false;
        bool minimizeBox = false;
        bool maximizeBox = false;
        NV::RCPtr<NV::LRootWindow> owner;
        bool ended = false;
    };

    using LTestApplication::LTestApplication;
    ~LEditorTestApplication() override { DropWindows(false); }

    // A fake window for the descriptor's control, built as the application builds one: the empty
    // root window (and no window) when the control cannot be made.
    NV::RCPtr<NV::LRootWindow> CreateRootWindow(const NV::RCPtr<NV::LControlDescriptor>& descriptor,
                                                bool topLevel, bool systemMenu, bool minimizeBox,
                                                bool maximizeBox) override
    {
        if (!descriptor || !GetControlFactory())
            return NV::RCPtr<NV::LRootWindow>();
        auto window = std::make_unique<Window>();
        window->os = std::make_unique<ControlTesting::FakeOSWindow>(300, 200);
        window->os->active = false;
        window->topLevel = topLevel;
        window->systemMenu = systemMenu;
        window->minimizeBox = minimizeBox;
        window->maximizeBox = maximizeBox;
        if (!topLevel)
        {
            window->owner = GetActiveRootWindow();
            if (window->owner && window->owner->GetOSServices())
                window->os->parent = window->owner->GetOSServices()->GetWindowHandle();
        }
        Window* const raw = window.get();
        window->os->onEndedOutsideLoop = [raw](std::int32_t)
        {
            raw->ended = true;
        };
        window->os->duringModalLoop = [this, raw]
        {
            RunScriptStep(*raw);
        };
        const NV::RCPtr<NV::LRootWindow> rootWindow = window->os->Attach();
        AddRootWindow(rootWindow);
        windows.push_back(std::move(window));
        const NV::ControlRCPtr control = GetControlFactory()->CreateControlFromDescriptor(
            descriptor, NV::RCPtr<NV::IRootWindow>(rootWindow));
        if (!control)
        {
            rootWindow->SetPendingValue(0);
            return NV::RCPtr<NV::LRootWindow>();
        }
        rootWindow->SetRootControl(control);
        return rootWindow;
    }

    // The user settings file's handle when a test opened one (userSettings); none otherwise.
    std::int32_t GetSettingsHandle(std::int32_t which) override { return which == 1 ? userSettings : 0; }

    // The framework's idle pass; then the windows ended meanwhile go.
    bool OnIdle(bool postIdle) override
    {
        const bool more = LTestApplication::OnIdle(postIdle);
        DropWindows(true);
        return more;
    }

    // The record of a root window this application created; null for any other.
    Window* Find(const NV::RCPtr<NV::LRootWindow>& rootWindow)
    {
        for (const auto& window : windows)
            if (window->os->rootWindow.Get() == rootWindow.Get())
                return window.get();
        return nullptr;
    }

    // The windows ended outside a modal loop (every one without endedOnly) leave the list and go.
    void DropWindows(bool endedOnly)
    {
        for (auto it = windows.begin(); it != windows.end();)
        {
            if (endedOnly && !(*it)->ended)
            {
                ++it;
                continue;
            }
            if ((*it)->os->rootWindow)
                RemoveRootWindow((*it)->os->rootWindow);
            it = windows.erase(it);
        }
    }

    std::vector<std::unique_ptr<Window>> windows;
    std::deque<ModalStep> modalScript;
    // A file the test opened in the settings manager, as the user settings.
    std::int32_t userSettings = 0;
    // The most idle passes a modal step may take to end its window.
    int idlePassesPerStep = 50;

private:
    void RunScriptStep(Window& window)
    {
        const NV::RCPtr<NV::LRootWindow> rootWindow = window.os->rootWindow;
        const std::size_t before = window.os->endedWith.size();
        // A window that runs modally is the active one meanwhile.
        const bool wasActive = window.os->active;
        window.os->active = true;
        if (modalScript.empty())
        {
            rootWindow->Close();
        }
        else
        {
            const ModalStep step = modalScript.front();
            modalScript.pop_front();
            step(*rootWindow);
        }
        for (int pass = 0; pass < idlePassesPerStep && window.os->endedWith.size() == before; ++pass)
            OnIdle(pass == 0);
        window.os->active = wasActive;
        EXPECT_GT(window.os->endedWith.size(), before) << "the modal step did not end the window";
    }
};

// Clicks the middle of the control at the path below the window's root control, with the left
// button, after the window's pending placements.
inline ModalStep Click(const std::wstring& path)
{
    return [path](NV::LRootWindow& window)
    {
        window.ProcessPlacementQueue(0x7FFFFFFF);
        const NV::ControlRCPtr root = window.GetRootControl();
        const NV::ControlRCPtr control =
            root ? NV::EditorControl::FindOnPath(*root, path.c_str()) : NV::ControlRCPtr();
        if (!control)
        {
            ADD_FAILURE() << "nothing to click at the path";
            return;
        }
        const NV::PointT<double> origin = control->GetOriginInRoot();
        const NV::RectT<double> rect = control->GetRect();
        const NV::PointT<std::int32_t> point{static_cast<std::int32_t>(origin.x + rect.width / 2),
                                             static_cast<std::int32_t>(origin.y + rect.height / 2)};
        // The fake window answers the pointer and the held button as a mouse would.
        auto* os = dynamic_cast<ControlTesting::FakeOSWindow*>(window.GetOSServices());
        if (os != nullptr)
            os->pointer = point;
        window.DispatchMouseMove(point, 0, 0);
        if (os != nullptr)
            os->buttons = 1;
        window.DispatchMouseEvent(NV::LRootWindowBase::kPress, 1, 0, point, 0);
        if (os != nullptr)
            os->buttons = 0;
        window.DispatchMouseEvent(NV::LRootWindowBase::kRelease, 1, 0, point, 0);
    };
}

// Gives the control at the path the focus and types the text into it, character by character.
inline ModalStep Type(const std::wstring& path, const std::wstring& text)
{
    return [path, text](NV::LRootWindow& window)
    {
        const NV::ControlRCPtr root = window.GetRootControl();
        const NV::ControlRCPtr control =
            root ? NV::EditorControl::FindOnPath(*root, path.c_str()) : NV::ControlRCPtr();
        if (!control)
        {
            ADD_FAILURE() << "nothing to type into at the path";
            return;
        }
        control->SetFocus(true);
        for (const wchar_t character : text)
            window.DeliverKey(NV::LKeyParam::Create(
                NV::KeyCode::FromCharacter(static_cast<std::uint16_t>(character), 0), true));
    };
}

// The command recorder as a probe on a control: it lets go of a control that goes, so that the
// control's tree can be released.
class LPostProbe : public ControlTesting::LCommandRecorder
{
public:
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(NV::RCPtr<NV::LNotificationReceiver>(this), id);
    }
};

struct AskedBox
{
    std::wstring caption;
    std::wstring text;
    std::uint32_t style = 0;
};

class LEditorHarness
{
public:
    // Raises std::runtime_error when the factory cannot load the descriptor or the start-up fails.
    // Register the test's own classes with `registrations`, which runs before the start-up.
    explicit LEditorHarness(const std::string& descriptor,
                            const std::function<void(NV::LControlFactory&)>& registrations = {})
        : LEditorHarness([&descriptor](const std::filesystem::path& root)
                         { std::ofstream(root / "Application.dsc", std::ios::binary) << descriptor; },
                         registrations)
    {
    }
    // The same over a skin root that `fill` writes (a descriptor in it or in its AppSkins folder,
    // and whatever else the test needs: shared components, separate skins, images).
    LEditorHarness(const std::function<void(const std::filesystem::path& root)>& fill,
                   const std::function<void(NV::LControlFactory&)>& registrations)
        : mPreviousRoot(NV::SkinUtils::GetSkinRootFolder())
    {
        mPreviousBoxes = NV::Platform::SetMessageBoxHandler(
            [this](const std::wstring& caption, const std::wstring& text, std::uint32_t style)
            {
                boxes.push_back({caption, text, style});
                if (boxAnswers.empty())
                {
                    ADD_FAILURE() << "a message box nobody expected";
                    return NV::Platform::IDCANCEL;
                }
                const int answer = boxAnswers.front();
                boxAnswers.pop_front();
                return answer;
            });
        mPreviousChooser = NV::Platform::SetFileChooserService(
            [this](const NV::Platform::FileChooserRequest& request)
            {
                fileRequests.push_back(request);
                if (fileChoices.empty())
                {
                    ADD_FAILURE() << "a file chooser nobody expected";
                    return NV::Platform::FileChooserResult{};
                }
                const NV::Platform::FileChooserResult choice = fileChoices.front();
                fileChoices.pop_front();
                return choice;
            });
        fill(folder.GetPath());
        NV::SkinUtils::SetSkinRootFolder(String(folder.GetPath().wstring().c_str()));
        factory = NV::LControlFactory::Create(L"EditorHarness");
        if (factory->LoadApplication(String(folder.GetPath().wstring().c_str()), 9) < 0)
        {
            Restore();
            throw std::runtime_error("the descriptor was refused");
        }
        factory->SetCurrentSkinIndex(0);
        if (registrations)
            registrations(*factory);
        app = NV::MakeRC<LEditorTestApplication>(factory, NV::LControlFactory::GetFrameworkStringTable());
        mainWindow.active = true;
        app->AddRootWindow(mainWindow.Attach());
        if (app->RunApplicationStartup() < 0)
        {
            Restore();
            throw std::runtime_error("the framework's start-up failed");
        }
    }
    LEditorHarness(const LEditorHarness&) = delete;
    LEditorHarness& operator=(const LEditorHarness&) = delete;
    ~LEditorHarness() { Restore(); }

    void QueueFileChoice(const std::wstring& path) { fileChoices.push_back({true, {path}}); }
    void QueueFileCancel() { fileChoices.push_back({}); }

    // Records the control's posts of those identifiers.
    NV::RCPtr<LPostProbe> Probe(const NV::ControlRCPtr& control, std::initializer_list<const wchar_t*> ids)
    {
        auto recorder = NV::MakeRC<LPostProbe>();
        for (const wchar_t* id : ids)
            EXPECT_GE(control->RegisterForNotification(NV::RCPtr<NV::LNotificationReceiver>(recorder), id),
                      0);
        return recorder;
    }

    TestSupport::LTempFolder folder{"nv-editor"};
    NV::RCPtr<NV::LControlFactory> factory;
    NV::RCPtr<LEditorTestApplication> app;
    // The main window's stand-in: root window 0, active.
    ControlTesting::FakeOSWindow mainWindow;
    std::deque<int> boxAnswers;
    std::vector<AskedBox> boxes;
    std::deque<NV::Platform::FileChooserResult> fileChoices;
    std::vector<NV::Platform::FileChooserRequest> fileRequests;

private:
    // The windows and the application go, then what the harness replaced comes back.
    void Restore()
    {
        if (app)
        {
            if (mainWindow.rootWindow)
                app->RemoveRootWindow(mainWindow.rootWindow);
            app->DropWindows(false);
            app->Shutdown();
            app = nullptr;
        }
        NV::Platform::SetFileChooserService(mPreviousChooser);
        NV::Platform::SetMessageBoxHandler(mPreviousBoxes);
        NV::SkinUtils::SetSkinRootFolder(mPreviousRoot);
    }

    String mPreviousRoot;
    NV::Platform::MessageBoxHandler mPreviousBoxes;
    NV::Platform::FileChooserService mPreviousChooser;
};
} // namespace EditorTesting

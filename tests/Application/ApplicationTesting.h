#pragma once
// A fixture that makes the test application (tests/support/LTestApplication.h) over an empty
// control factory: message boxes are recorded (never shown), the application's string table
// holds the start-up texts, and root windows are fake native windows the test lists with the
// application.
#include "Application/LFrameworkApp.h"
#include "ControlBase/LControlFactory.h"
#include "Notification/LNotificationCenterManager.h"
#include "Platform/MessageBox.h"
#include "Platform/Shell/MessageLoop.h"
#include "Settings/LStringTable.h"
#include "tests/support/FakeOSWindow.h"
#include "tests/support/LTestApplication.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ApplicationTesting
{
using WString = NV::StringT<wchar_t, char>;

using TestSupport::LTestApplication;

struct RecordedBox
{
    std::wstring caption;
    std::wstring text;
    std::uint32_t style = 0;
};

class ApplicationFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mPreviousHandler = NV::Platform::SetMessageBoxHandler(
            [this](const std::wstring& caption, const std::wstring& text, std::uint32_t style)
            {
                boxes.push_back({caption, text, style});
                return NV::Platform::IDOK;
            });
        NV::StringEntryMap entries;
        entries[WString(L"STARTUP_ERROR")].texts[9] = WString(L"Start-up failed.");
        entries[WString(L"STARTUP_ERROR_CAPTION")].texts[9] = WString(L"Failure");
        app = NV::MakeRC<LTestApplication>(NV::LControlFactory::Create(L"test"),
                                           NV::MakeRC<NV::LStringTable>(entries));
    }
    void TearDown() override
    {
        for (const auto& window : windows)
        {
            if (app && window->rootWindow)
                app->RemoveRootWindow(window->rootWindow);
        }
        windows.clear();
        if (app)
        {
            app->Shutdown();
            app = nullptr;
        }
        NV::Platform::SetMessageBoxHandler(mPreviousHandler);
    }

    // A fake native window whose root window the application lists (the first is the main one).
    ControlTesting::FakeOSWindow& AddWindow(bool active = false)
    {
        windows.push_back(std::make_unique<ControlTesting::FakeOSWindow>());
        ControlTesting::FakeOSWindow& window = *windows.back();
        window.active = active;
        app->AddRootWindow(window.Attach());
        return window;
    }

    NV::RCPtr<LTestApplication> app;
    std::vector<RecordedBox> boxes;
    // Declared after the application, so they go first; each takes its root window off the
    // application's list as it goes.
    std::vector<std::unique_ptr<ControlTesting::FakeOSWindow>> windows;

private:
    NV::Platform::MessageBoxHandler mPreviousHandler;
};
} // namespace ApplicationTesting

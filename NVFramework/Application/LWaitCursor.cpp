/*
 * Puts up the wait cursor on a root window and a status-bar caption for the object's lifetime, and
 * puts back the saved cursor and text when it goes.
 */
#include "Application/LWaitCursor.h"

#include "Application/FrameworkNames.h"
#include "Application/LFrameworkApp.h"
#include "Platform/UserInterfaceThread.h"

namespace NV
{
LWaitCursor::LWaitCursor(const StringT<wchar_t, char>& caption)
{
    LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    if (app == nullptr)
        return;
    mRootWindow = app->GetActiveRootWindow();
    // Falls back to root window 0 when none is active.
    if (!mRootWindow)
        mRootWindow = app->GetRootWindow(0);
    // The cursor from before is kept for the destructor.
    if (mRootWindow)
        mSavedCursor = mRootWindow->SetCursor(Apply(kCursorWait));
    app->SetStatusBarText(caption, true);
    app->OnIdle(true);
}

LWaitCursor::~LWaitCursor()
{
    if (mRootWindow)
        mRootWindow->SetCursor(mSavedCursor);
    if (LFrameworkApp* app = LFrameworkApp::GetFrameworkApp())
        app->RestoreStatusBarText(false);
    mRootWindow = nullptr;
}

CursorHandle LWaitCursor::Apply(const StringT<wchar_t, char>& name)
{
    Platform::CheckUserInterfaceThread("LWaitCursor::Apply");
    LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    // Without an application, no cursor.
    return app != nullptr ? app->LoadCursorByName(name) : nullptr;
}
} // namespace NV

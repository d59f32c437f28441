#pragma once
// LWaitCursor: marks a stretch of work on the user-interface thread that makes the user wait.
// While it exists the active root window (else the main window) shows the wait cursor and the
// main window's status bar the caption; when it goes, the cursor and the text from before come
// back. Objects nest, each restoring what it found, so they are scoped objects.
//
// Apply is the common way to get a cursor by its name ("UI_CURSOR_HAND"): the application's
// cursor service answers.
#include "Application/LRootWindow.h"
#include "ObjectBase/RCPtr.h"
#include "Renderer/NativeHandles.h"
#include "Utilities/Storage/StringT.h"

namespace NV
{
class LWaitCursor
{
public:
    // Shows the wait cursor and the caption, then runs one idle pass so that what is queued
    // (painting, notifications) happens before the wait.
    explicit LWaitCursor(const StringT<wchar_t, char>& caption);
    ~LWaitCursor();
    LWaitCursor(const LWaitCursor&) = delete;
    LWaitCursor& operator=(const LWaitCursor&) = delete;

    // The application's cursor of that name; none without an application.
    static CursorHandle Apply(const StringT<wchar_t, char>& name);

private:
    CursorHandle mSavedCursor = nullptr;
    RCPtr<LRootWindow> mRootWindow;
};
} // namespace NV

#pragma once
// The user-interface thread. Windows, the message loop's handlers and timers, message boxes, the
// clipboard, the skin model, the controls and the renderers belong to one thread and take no
// locks; their headers say "user-interface thread only", and their entry points call
// CheckUserInterfaceThread. Other threads reach them by posting or queueing.
//
// Which thread that is: the one that runs the message loop, recorded when the outermost loop
// starts on it. It stays recorded once the loop has returned (the program ends its run on it)
// until a loop starts on another thread or the recorded thread ends. Before the first loop
// starts, and after the recorded thread has ended, there is no user-interface thread and every
// thread passes the check: the program builds its application and main window on its main thread
// before the loop starts, and tests drive controls from their own thread without a loop.
//
// A call on another thread is a fault of its caller. The checking builds (the sanitizer
// flavours, which define NV_THREAD_CHECKS_ABORT) write the entry point and both threads to
// standard error and abort, so that a test shows the fault where it happens; the release build
// writes one line to the debugger output for each such call and carries on.
namespace NV::Platform
{
// Makes the calling thread the user-interface thread (the message loop, when its outermost run
// starts).
void RecordUserInterfaceThread();

// True on the user-interface thread, and on every thread while there is none.
[[nodiscard]] bool IsUserInterfaceThread();

// Reports a call of entryPoint ("MessageLoop::SetTimer") made on another thread than the
// user-interface thread, as above; does nothing on it or while there is none.
void CheckUserInterfaceThread(const char* entryPoint);
} // namespace NV::Platform

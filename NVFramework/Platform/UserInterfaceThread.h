#pragma once
// The user-interface thread. Windows, the message loop's handlers and timers, message boxes, the
// clipboard, the skin model, the controls and the renderers belong to one thread and take no
// locks; their headers say "user-interface thread only", and their entry points call
// CheckUserInterfaceThread. Other threads reach them by posting or queueing.
//
// Which thread that is: the program records its main thread when it starts; otherwise the one
// that runs the message loop, recorded when the outermost loop starts on it. It stays recorded
// once the loop has returned (the program ends its run on it) until a loop starts on another
// thread or the recorded thread ends. While none is recorded (tests that drive controls from
// their own thread without a loop, and after the recorded thread has ended) every thread passes
// the check.
//
// Work that a start-up runs ahead on another thread while its main thread waits (the main window
// and its renderer made during the search for the device) holds the user-interface thread
// explicitly for its duration with a CUserInterfaceHandOver: while it lives, its thread passes
// the check and every other thread, the recorded one included, is caught.
//
// A call on another thread is a fault of its caller. The checking builds (the sanitizer
// flavours, which define NV_THREAD_CHECKS_ABORT) write the entry point and both threads to
// standard error and abort, so that a test shows the fault where it happens; the release build
// writes one line to the debugger output for each such call and carries on.
namespace NV::Platform
{
// Makes the calling thread the user-interface thread (the program when it starts, the message
// loop when its outermost run starts).
void RecordUserInterfaceThread();

// True on the user-interface thread (the holder of a hand-over while one lives), and on every
// thread while there is none.
[[nodiscard]] bool IsUserInterfaceThread();

// Reports a call of entryPoint ("MessageLoop::SetTimer") made on another thread than the
// user-interface thread, as above; does nothing on it or while there is none.
void CheckUserInterfaceThread(const char* entryPoint);

// The user-interface thread held by the thread that makes it, for the scope's duration (the
// start-up's work ahead, made at the start of that work). Hand-overs do not overlap: one made
// while another lives is a fault of its maker, reported as a call on the wrong thread, and the
// first one keeps holding.
class CUserInterfaceHandOver
{
public:
    CUserInterfaceHandOver();
    ~CUserInterfaceHandOver();
    CUserInterfaceHandOver(const CUserInterfaceHandOver&) = delete;
    CUserInterfaceHandOver& operator=(const CUserInterfaceHandOver&) = delete;

private:
    bool mHeld = false;
};
} // namespace NV::Platform

#pragma once
// What the X desktop publishes beyond what the display library reads for us: the frame the
// window manager will put around a window that is not shown yet, and the desktop's font
// resolution ("Xft.dpi" in the root window's resource database, which desktops set to their
// scale) and the resolution the server states for its screen, which the display library does not
// read where its outputs report no size (a virtual server's); and what becomes of the program
// when another program destroys one of its windows or the X server goes away. All answer nothing
// on any other display (Wayland, the test's offscreen driver).
//
// User-interface thread only, for windows of the display library, unless said otherwise.
#include <cstdint>

struct SDL_Window;
union SDL_Event;

namespace NV::Platform::X11Desktop
{
// The frame sizes the window manager announces for the window when it supports being asked
// before the window is shown (the extended window manager hints' frame extents request); false
// without such a window manager or when it does not answer within a moment.
bool RequestFrameExtents(SDL_Window* window, int& left, int& top, int& right, int& bottom);
// "Xft.dpi" of the display's resource database as it is now; 0 when it is not set (or not a
// number above 0).
double ReadXftDpi(SDL_Window* window);
// The value of "Xft.dpi" in resource-database text ("name: value" lines); 0 when absent.
double ParseXftDpi(const char* resources);
// The resolution the X server states for the window's screen: its size in pixels over its size
// in millimetres, the mean of both axes (what "xdpyinfo" shows, and what "Xvfb -dpi" sets). 0 when
// the server states no size, or on any other display.
double ReadScreenDpi(SDL_Window* window);
// That resolution from a screen's sizes; 0 when a size in millimetres is not above 0.
double ScreenDpi(int widthPixels, int heightPixels, int widthMillimetres, int heightMillimetres);
// Waits until the X server has handled every request the display library made over the window's
// connection, and reads the events they caused: the library's next look at its events then finds
// them. Nothing on any other display.
void RoundTrip(SDL_Window* window);
// The status and the line with which a lost connection to the X server ends the program.
inline constexpr int kDisplayLostExitStatus = 1;

// Once the display library runs on an X display (any thread; each start of the display again):
//   - an X error that only says that a window has gone (IsErrorOfVanishedWindow) no longer ends
//     the program, as the X library's own answer to every error does: another program may destroy
//     one of our windows at any time, and the display library goes on asking things of it until
//     it learns so; an event sent to a window that is gone is the same. Every other error goes on
//     to the handler installed before;
//   - a connection to the X server that is lost (the server ended, or closed the connection) ends
//     the program at once, with one line on standard error that names the display and status
//     kDisplayLostExitStatus, without the exit's static destructors: they would run while other
//     threads still work, and the display library, asked to destroy a window, would wait forever
//     for an answer of the server that is gone. Nothing of the run is saved then;
//   - a window of WatchWindow that another program destroys is reported to the message loop as an
//     event of its own (IsWindowDestroyedEvent), which the display library does not give.
void WatchDisplay();
// Whether an X error says no more than that a window has gone: BadWindow names a window that does
// not exist; BadDrawable does so for a drawing request on one of this program's windows.
bool IsErrorOfVanishedWindow(int errorCode, bool resourceIsOurWindow);
// The window is one of the program's own: its destruction by another program is reported, and
// errors about it once it is gone are forgiven. ForgetWindow before the program destroys it
// itself. Nothing on any other display. User-interface thread only.
void WatchWindow(SDL_Window* window);
void ForgetWindow(SDL_Window* window);
// Whether the event reports a window of WatchWindow destroyed by another program, and its id.
bool IsWindowDestroyedEvent(const SDL_Event& event, std::uint32_t& windowId);
} // namespace NV::Platform::X11Desktop

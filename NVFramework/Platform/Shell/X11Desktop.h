#pragma once
// What the X desktop publishes beyond what the display library reads for us: the frame the
// window manager will put around a window that is not shown yet, and the desktop's font
// resolution ("Xft.dpi" in the root window's resource database, which desktops set to their
// scale) and the resolution the server states for its screen, which the display library does not
// read where its outputs report no size (a virtual server's). All answer nothing on any other
// display (Wayland, the test's offscreen driver).
//
// User-interface thread only, for windows of the display library.
struct SDL_Window;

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
// Once the display library runs on an X display: an event sent to a window that is gone no longer
// ends the program. The library wakes its waiting loop with an event sent to one of its windows
// over a second connection, and the server may take that event after the window was destroyed
// over the first (a dialog closed just then): the X library's default answer to the error is to
// end the process. Every other error goes on to the handler installed before. Any thread.
void IgnoreEventsToVanishedWindows();
} // namespace NV::Platform::X11Desktop

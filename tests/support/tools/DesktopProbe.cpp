// Asks a window on the X display what a desktop asks of it, and times its answer, for the
// end-to-end rows under a window manager:
//
//   DesktopProbe ping WINDOW [LIMIT_MS]
//       sends the window manager's ping to the window (an X window id, decimal or 0x hex) and
//       prints "answered in N ms" once the window answers it; exit status 1 when it does not
//       within LIMIT_MS (default 1000).
//   DesktopProbe uncover X Y WIDTH HEIGHT [HOLD_MS [LIMIT_MS]]
//       covers the screen's rectangle with a window of its own for HOLD_MS (default 300), takes
//       it away and prints "repainted in N ms" once the rectangle shows again exactly what it
//       showed before; exit status 1 when it does not within LIMIT_MS (default 1000).
//   DesktopProbe panel SIDE SIZE
//       a desktop panel: a dock window SIZE pixels across along the screen's SIDE (top, bottom,
//       left or right) that reserves that strip (_NET_WM_STRUT_PARTIAL and _NET_WM_STRUT), as a
//       desktop's panels do; a window manager takes the strip off the work area it publishes.
//       Prints "panel up" once the panel shows, then stays until it is ended (its window goes
//       with its connection).
//   DesktopProbe detail < picture.ppm
//       how finely a picture (binary PPM on standard input, e.g. a text cut out of a screenshot
//       at even window coordinates) is drawn, as two percentages: "uneven blocks" counts the
//       2x2 blocks with more than one colour among those on an edge (0 for a picture whose
//       pixels were doubled), "steepest step" the largest brightness step between neighbours
//       against the picture's brightness range (about half for a picture enlarged smoothly).
//
// Exit status 2 for a wrong command line or no display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point since)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

bool ParseNumber(const char* text, unsigned long& value)
{
    char* end = nullptr;
    value = std::strtoul(text, &end, 0);
    return end != text && *end == '\0';
}

int Usage()
{
    std::fprintf(stderr, "usage: DesktopProbe ping WINDOW [LIMIT_MS]\n"
                         "       DesktopProbe uncover X Y WIDTH HEIGHT [HOLD_MS [LIMIT_MS]]\n"
                         "       DesktopProbe panel top|bottom|left|right SIZE\n"
                         "       DesktopProbe detail < picture.ppm\n");
    return 2;
}

// A binary PPM with 8-bit samples as brightness values (0 to 765, the sum of the three).
bool ReadPpm(std::FILE* in, int& width, int& height, std::vector<int>& brightness)
{
    // The header: "P6", width, height and the largest sample, with comment lines between.
    int fields[3] = {0, 0, 0};
    if (std::fgetc(in) != 'P' || std::fgetc(in) != '6')
        return false;
    for (int& field : fields)
    {
        int c = std::fgetc(in);
        while (c == '#' || std::isspace(c))
        {
            if (c == '#')
                while (c != '\n' && c != EOF)
                    c = std::fgetc(in);
            c = std::fgetc(in);
        }
        if (!std::isdigit(c))
            return false;
        for (; std::isdigit(c) && field < 100000; c = std::fgetc(in))
            field = field * 10 + (c - '0');
        if (!std::isspace(c))
            return false;
    }
    width = fields[0];
    height = fields[1];
    if (width < 2 || height < 2 || fields[2] != 255 || width > 16384 || height > 16384)
        return false;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    if (std::fread(rgb.data(), 1, rgb.size(), in) != rgb.size())
        return false;
    brightness.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < brightness.size(); ++i)
        brightness[i] = rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2];
    return true;
}

int Detail()
{
    int width = 0;
    int height = 0;
    std::vector<int> b;
    if (!ReadPpm(stdin, width, height, b))
    {
        std::fprintf(stderr, "DesktopProbe: standard input is not a binary PPM picture\n");
        return 2;
    }
    const auto at = [&](int x, int y)
    {
        return b[static_cast<std::size_t>(y) * width + x];
    };
    // Blocks on an edge: uneven ones, and even ones whose colour differs from a neighbour block's.
    long uneven = 0;
    long onEdge = 0;
    for (int y = 0; y + 3 < height; y += 2)
        for (int x = 0; x + 3 < width; x += 2)
        {
            const int v = at(x, y);
            const bool even = at(x + 1, y) == v && at(x, y + 1) == v && at(x + 1, y + 1) == v;
            if (!even)
                ++uneven;
            if (!even || at(x + 2, y) != v || at(x, y + 2) != v)
                ++onEdge;
        }
    int lowest = 765;
    int highest = 0;
    int steepest = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            lowest = std::min(lowest, at(x, y));
            highest = std::max(highest, at(x, y));
            if (x + 1 < width)
                steepest = std::max(steepest, std::abs(at(x + 1, y) - at(x, y)));
            if (y + 1 < height)
                steepest = std::max(steepest, std::abs(at(x, y + 1) - at(x, y)));
        }
    const int range = highest - lowest;
    std::printf("uneven blocks %ld %%, steepest step %d %%\n", onEdge > 0 ? 100 * uneven / onEdge : 0L,
                range > 0 ? 100 * steepest / range : 0);
    return 0;
}

// The ping of the extended window manager hints: a WM_PROTOCOLS client message with
// _NET_WM_PING, which the window sends back to the root window.
int Ping(Display* display, Window window, long limitMs)
{
    const Window root = DefaultRootWindow(display);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    // A time stamp of our own, to tell our ping's answer from any other.
    const long stamp = static_cast<long>(ElapsedMs(Clock::time_point{}) & 0x3FFFFFFF) | 1;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    const Clock::time_point sent = Clock::now();
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    while (ElapsedMs(sent) <= limitMs)
    {
        while (XPending(display) > 0)
        {
            XEvent answer;
            XNextEvent(display, &answer);
            if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
                static_cast<Atom>(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == stamp)
            {
                std::printf("answered in %ld ms\n", ElapsedMs(sent));
                return 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("no answer within %ld ms\n", limitMs);
    return 1;
}

// The rectangle's pixels as the screen shows them; empty when they cannot be read.
std::vector<unsigned long> Grab(Display* display, int x, int y, unsigned width, unsigned height)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, width, height, AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    if (image == nullptr)
        return pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    for (unsigned row = 0; row < height; ++row)
        for (unsigned column = 0; column < width; ++column)
            pixels.push_back(XGetPixel(image, static_cast<int>(column), static_cast<int>(row)));
    XDestroyImage(image);
    return pixels;
}

int Uncover(Display* display, int x, int y, unsigned width, unsigned height, long holdMs, long limitMs)
{
    const std::vector<unsigned long> before = Grab(display, x, y, width, height);
    if (before.empty())
    {
        std::fprintf(stderr, "DesktopProbe: the screen cannot be read there\n");
        return 2;
    }
    // A window the window manager leaves alone, in a colour the program does not use.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0xFF00FF;
    const int screen = DefaultScreen(display);
    const Window cover = XCreateWindow(
        display, DefaultRootWindow(display), x, y, width, height, 0, DefaultDepth(display, screen),
        InputOutput, DefaultVisual(display, screen), CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    if (Grab(display, x, y, width, height) == before)
    {
        std::fprintf(stderr, "DesktopProbe: the cover did not show\n");
        XDestroyWindow(display, cover);
        XSync(display, False);
        return 2;
    }
    XDestroyWindow(display, cover);
    XSync(display, False);
    const Clock::time_point uncovered = Clock::now();
    while (ElapsedMs(uncovered) <= limitMs)
    {
        if (Grab(display, x, y, width, height) == before)
        {
            std::printf("repainted in %ld ms\n", ElapsedMs(uncovered));
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::printf("not repainted within %ld ms\n", limitMs);
    return 1;
}

// A dock window along one side of the screen, reserving its strip: the strut's twelve numbers are
// the strips' sizes on the left, right, top and bottom, then where along its edge each one runs.
int Panel(Display* display, const std::string& side, int size)
{
    const int screen = DefaultScreen(display);
    const int screenWidth = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);
    static const char* const kSides[] = {"left", "right", "top", "bottom"};
    const auto found = std::find(std::begin(kSides), std::end(kSides), side);
    if (found == std::end(kSides))
        return Usage();
    const int index = static_cast<int>(found - std::begin(kSides));
    // A column at the left or right edge, a row at the top or bottom one.
    const bool column = index < 2;
    if (size < 1 || size >= (column ? screenWidth : screenHeight))
        return Usage();
    long strut[12] = {};
    strut[index] = size;
    strut[4 + 2 * index + 1] = (column ? screenHeight : screenWidth) - 1;
    const int x = index == 1 ? screenWidth - size : 0;
    const int y = index == 3 ? screenHeight - size : 0;
    const int width = column ? size : screenWidth;
    const int height = column ? screenHeight : size;
    XSetWindowAttributes attributes{};
    // A colour the program does not use, so that a screenshot shows the panel.
    attributes.background_pixel = 0x5A2D82;
    const Window panel =
        XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, DefaultDepth(display, screen), InputOutput,
                      DefaultVisual(display, screen), CWBackPixel, &attributes);
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, panel, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dock), 1);
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
    // Where it is asked to be: a window manager places a dock where the dock says.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints(display, panel, &hints);
    XStoreName(display, panel, "Desktop panel");
    XSelectInput(display, panel, StructureNotifyMask);
    XMapWindow(display, panel);
    for (;;)
    {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            break;
    }
    std::printf("panel up\n");
    std::fflush(stdout);
    // Stays until it is ended; the events are read so that the connection stays healthy.
    for (;;)
    {
        XEvent event;
        XNextEvent(display, &event);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "detail")
        return Detail();
    if (argc < 3)
        return Usage();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "DesktopProbe: no display\n");
        return 2;
    }
    const std::string command = argv[1];
    if (command == "panel")
    {
        unsigned long size = 0;
        const int status = argc == 4 && ParseNumber(argv[3], size) && size < 100000
                               ? Panel(display, argv[2], static_cast<int>(size))
                               : Usage();
        XCloseDisplay(display);
        return status;
    }
    std::vector<unsigned long> numbers;
    for (int i = 2; i < argc; ++i)
    {
        unsigned long value = 0;
        if (!ParseNumber(argv[i], value))
            return Usage();
        numbers.push_back(value);
    }
    int status = 2;
    if (command == "ping" && numbers.size() <= 2)
        status = Ping(display, static_cast<Window>(numbers[0]),
                      numbers.size() > 1 ? static_cast<long>(numbers[1]) : 1000);
    else if (command == "uncover" && numbers.size() >= 4 && numbers.size() <= 6)
        status = Uncover(display, static_cast<int>(numbers[0]), static_cast<int>(numbers[1]),
                         static_cast<unsigned>(numbers[2]), static_cast<unsigned>(numbers[3]),
                         numbers.size() > 4 ? static_cast<long>(numbers[4]) : 300,
                         numbers.size() > 5 ? static_cast<long>(numbers[5]) : 1000);
    else
        status = Usage();
    XCloseDisplay(display);
    return status;
}

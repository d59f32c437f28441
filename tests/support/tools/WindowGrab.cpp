// Takes a rectangle of the X display's screen as raw pixels, and saves raw pixels as a PNG
// picture, for the scripts that drive windows and probe their pixels (window-shots). One small
// program in place of a screen dump piped through an image converter: a script polls a window's
// pixels many times a second, and each converter start costs a loaded machine far more than the
// grab itself.
//
//   WindowGrab grab X Y WIDTH HEIGHT FILE
//       writes the screen's rectangle (at X, Y on the screen of DISPLAY) to FILE as WIDTH x
//       HEIGHT x 3 bytes of 8-bit RGB, row after row; the parts of the rectangle beyond the
//       screen's edges are black. The file is written whole or not at all (a temporary name,
//       renamed into place), so a reader never sees half a shot.
//   WindowGrab png WIDTH HEIGHT RAW PICTURE
//       writes the raw RGB pixels of RAW (as grab writes them) to PICTURE as a PNG.
//   WindowGrab serve
//       stays connected to the display and takes requests on standard input, one a line, each
//       answered by one line on standard output, "ok" or "failed: <why>", so that a script that
//       polls pays for no program start per shot:
//         grab X Y WIDTH HEIGHT FILE    as above (FILE is the rest of the line)
//         png PICTURE                   the latest grab as a PNG (PICTURE is the rest of the line)
//         pixel X Y                     answers "R G B" (0 to 255 each), the pixel of the latest
//                                       grab at X, Y of its rectangle
//       It ends at the end of its input, or when the display goes.
//
// Exit status 1 when the display cannot be reached or a file cannot be read or written, 2 for a
// wrong command line.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: WindowGrab grab X Y WIDTH HEIGHT FILE\n"
                         "       WindowGrab png WIDTH HEIGHT RAW PICTURE\n"
                         "       WindowGrab serve\n");
    return 2;
}

bool ParseNumber(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// The position of a colour mask's lowest bit and the number of its bits, so that a pixel's
// channel becomes an 8-bit value whatever the visual.
struct Channel
{
    int shift = 0;
    int bits = 0;

    explicit Channel(unsigned long mask)
    {
        if (mask == 0)
            return;
        while ((mask & 1) == 0)
        {
            mask >>= 1;
            ++shift;
        }
        while ((mask & 1) != 0)
        {
            mask >>= 1;
            ++bits;
        }
    }
    unsigned char Of(unsigned long pixel) const
    {
        if (bits == 0)
            return 0;
        const unsigned long value = (pixel >> shift) & ((1UL << bits) - 1);
        return static_cast<unsigned char>(bits >= 8 ? value >> (bits - 8)
                                                    : value * 255 / ((1UL << bits) - 1));
    }
};

bool WriteWhole(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const std::string temporary = path + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// The screen's rectangle as RGB bytes into rgb (sized to it); false with why when the server
// does not give the pixels.
bool GrabInto(Display* display, long x, long y, long width, long height, std::vector<unsigned char>& rgb,
              std::string& why)
{
    const int screen = DefaultScreen(display);
    const long screenWidth = DisplayWidth(display, screen);
    const long screenHeight = DisplayHeight(display, screen);
    rgb.assign(static_cast<size_t>(width * height * 3), 0);
    // Only the part on the screen is asked for: the server refuses a rectangle beyond its edges.
    const long left = std::max(x, 0L);
    const long top = std::max(y, 0L);
    const long right = std::min(x + width, screenWidth);
    const long bottom = std::min(y + height, screenHeight);
    if (left >= right || top >= bottom)
        return true;
    XImage* image = XGetImage(display, RootWindow(display, screen), static_cast<int>(left),
                              static_cast<int>(top), static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        why = "the screen's pixels cannot be read";
        return false;
    }
    const Channel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
    for (long row = top; row < bottom; ++row)
    {
        unsigned char* out = &rgb[static_cast<size_t>(((row - y) * width + (left - x)) * 3)];
        for (long column = left; column < right; ++column)
        {
            const unsigned long pixel =
                XGetPixel(image, static_cast<int>(column - left), static_cast<int>(row - top));
            *out++ = red.Of(pixel);
            *out++ = green.Of(pixel);
            *out++ = blue.Of(pixel);
        }
    }
    XDestroyImage(image);
    return true;
}

bool WritePng(long width, long height, const std::vector<unsigned char>& rgb, const std::string& path,
              std::string& why)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
#ifdef PNG_IMAGE_FLAG_FAST
    image.flags = PNG_IMAGE_FLAG_FAST;
#endif
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0)
    {
        why = "cannot write " + path + ": " + image.message;
        return false;
    }
    return true;
}

Display* OpenDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        std::fprintf(stderr, "WindowGrab: cannot open the display\n");
    return display;
}

int Grab(long x, long y, long width, long height, const std::string& path)
{
    Display* display = OpenDisplay();
    if (display == nullptr)
        return 1;
    std::vector<unsigned char> rgb;
    std::string why;
    const bool grabbed = GrabInto(display, x, y, width, height, rgb, why);
    XCloseDisplay(display);
    if (grabbed && !WriteWhole(path, rgb))
        why = "cannot write " + path;
    if (!why.empty())
    {
        std::fprintf(stderr, "WindowGrab: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

int Png(long width, long height, const std::string& rawPath, const std::string& picturePath)
{
    const size_t size = static_cast<size_t>(width * height * 3);
    std::vector<unsigned char> rgb(size + 1);
    std::FILE* in = std::fopen(rawPath.c_str(), "rb");
    const size_t read = in != nullptr ? std::fread(rgb.data(), 1, rgb.size(), in) : 0;
    if (in != nullptr)
        std::fclose(in);
    if (read != size)
    {
        std::fprintf(stderr, "WindowGrab: %s does not hold %ldx%ld RGB pixels\n", rawPath.c_str(), width,
                     height);
        return 1;
    }
    std::string why;
    if (!WritePng(width, height, rgb, picturePath, why))
    {
        std::fprintf(stderr, "WindowGrab: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

// The rest of a request's line after the words read, without the space before it.
std::string Rest(std::istringstream& words)
{
    std::string rest;
    std::getline(words >> std::ws, rest);
    return rest;
}

// A display that goes ends the service quietly: the run that used it is over.
int QuietlyEnd(Display*)
{
    std::_Exit(1);
}

int Serve()
{
    XSetIOErrorHandler(QuietlyEnd);
    Display* display = OpenDisplay();
    if (display == nullptr)
        return 1;
    std::vector<unsigned char> rgb;
    long width = 0, height = 0;
    std::string line;
    while (std::getline(std::cin, line))
    {
        std::istringstream words(line);
        std::string verb, why;
        words >> verb;
        if (verb == "grab")
        {
            long x = 0, y = 0, w = 0, h = 0;
            constexpr long largest = 1L << 15;
            const std::string path = (words >> x >> y >> w >> h) ? Rest(words) : "";
            if (path.empty() || w < 1 || h < 1 || w > largest || h > largest || x < -largest || x > largest ||
                y < -largest || y > largest)
                why = "not a grab: " + line;
            else if (width = height = 0; GrabInto(display, x, y, w, h, rgb, why))
            {
                width = w;
                height = h;
                if (!WriteWhole(path, rgb))
                    why = "cannot write " + path;
            }
        }
        else if (long x = 0, y = 0; verb == "pixel")
        {
            if (!(words >> x >> y) || !Rest(words).empty())
                why = "not a pixel: " + line;
            else if (x < 0 || y < 0 || x >= width || y >= height)
                why = "no pixel " + std::to_string(x) + "," + std::to_string(y) + " in the latest grab";
            else
            {
                const unsigned char* at = &rgb[static_cast<size_t>((y * width + x) * 3)];
                std::cout << int(at[0]) << ' ' << int(at[1]) << ' ' << int(at[2]) << std::endl;
                continue;
            }
        }
        else if (verb == "png")
        {
            const std::string path = Rest(words);
            if (path.empty() || width == 0)
                why = "no grab to save, or no file: " + line;
            else
                WritePng(width, height, rgb, path, why);
        }
        else
            why = "unknown request: " + line;
        std::cout << (why.empty() ? "ok" : "failed: " + why) << std::endl;
    }
    XCloseDisplay(display);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    constexpr long largest = 1L << 15;
    long x = 0, y = 0, width = 0, height = 0;
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "grab" && argc == 7 && ParseNumber(argv[2], -largest, largest, x) &&
        ParseNumber(argv[3], -largest, largest, y) && ParseNumber(argv[4], 1, largest, width) &&
        ParseNumber(argv[5], 1, largest, height))
        return Grab(x, y, width, height, argv[6]);
    if (verb == "serve" && argc == 2)
        return Serve();
    if (verb == "png" && argc == 6 && ParseNumber(argv[2], 1, largest, width) &&
        ParseNumber(argv[3], 1, largest, height))
        return Png(width, height, argv[4], argv[5]);
    return Usage();
}

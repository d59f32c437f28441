#pragma once
// What the programs that show a descriptor's controls in real windows for a person or a driver
// script share (ControlDemo, SkinEditorDemo): the start of the framework over a descriptor folder
// in English, the main window sized to a control's layout at a chosen DPI, the line "ready" once
// a window has presented its first frame, and the file of control rectangles that lets a step
// file name the controls it clicks instead of their pixels.
//
// The rectangle file is rewritten (to a temporary name, then renamed) after a frame is presented
// whenever what it would hold changed. It lists every root window of the application that has
// presented a frame of its own, the last made last, and below each the visible named controls of
// its tree:
//   window <root control name> <x> <y> <width> <height>
//   control <path> <x> <y> <width> <height>
// in screen pixels, a window by its client area; a control's path joins the names of its named
// ancestors below the root control and its own with "/".
#include "Application/LFrameworkApp.h"
#include "ControlBase/LControlFactory.h"

#include <cstdint>
#include <functional>
#include <string>

namespace DemoHost
{
using String = NV::StringT<wchar_t, char>;

// The exit status of a program that refuses its arguments or its folder.
constexpr int kRefused = 2;
constexpr std::uint32_t kEnglish = 0x0409;

// Reads "--dpi 96|192" at argument i (moving i past the value); false for any other value.
bool ReadDpi(int argc, char** argv, int& i, std::uint32_t& dpi);

// The wide form of a command-line text.
String WideArgument(const std::string& text);

// English texts, the skin root (when not empty) and then a factory with the folder's descriptor
// loaded; null when the descriptor does not load.
NV::RCPtr<NV::LControlFactory> LoadFolder(const String& programName, const std::string& folder,
                                          bool asSkinRoot);

// Every window from now on answers the DPI, and draws with the GDI+ renderer that reports its
// first frame and keeps the rectangle file (when one is set).
void UseDemoRenderer(std::uint32_t dpi);
// "ready" goes to standard output after the first frame presented in a window once armed and
// when the condition (none: always) holds then.
void ArmReadyReport(std::function<bool()> condition = nullptr);
// The rectangle file, kept for the application's root windows from the next frame on.
void KeepControlRectangles(const std::string& path, NV::LFrameworkApp* application);

// The main window for the control of that name in the factory's current skin: titled as given,
// its client area the size of the control's layout at the DPI, placed at the corner given.
NVRESULT CreateLayoutWindow(NV::LControlFactory& factory, const String& control, const String& title,
                            std::uint32_t dpi, std::int32_t rendererType, std::int32_t corner);
} // namespace DemoHost

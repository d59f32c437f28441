#pragma once
// Message boxes on the display: SDL's box with the buttons of the style (0 OK, 1 OK and Cancel,
// 3 Yes, No and Cancel, 4 Yes and No), answered 1 OK, 2 Cancel, 6 Yes, 7 No. Closing the box
// without a button gives the answer that changes nothing. The box blocks until it is answered
// and repaints no other window meanwhile.
//
// Without a display (DISPLAY and WAYLAND_DISPLAY unset, as in an unattended run) or when SDL
// cannot show it, the message-box service goes on to standard error.
#include <cstddef>
#include <cstdint>
#include <string>

namespace NV::Platform
{
// Makes the message-box service try the display first (Platform/MessageBox.h).
void EnableDisplayMessageBoxes();
// The presenter itself: false when there is no display or the box could not be shown. The text
// is shown wrapped (WrapMessageText, kMessageBoxLineLength).
bool PresentDisplayMessageBox(const std::wstring& caption, const std::wstring& text, std::uint32_t style,
                              int& answer);

// The box shows each line of its text on one line, however long, and a line wider than the screen
// is cut at both ends: the text with every line longer than the given count of characters broken
// at its last blank within that count (the blank goes), or, with no blank there, after that many
// characters. Line breaks of the text stay.
std::wstring WrapMessageText(const std::wstring& text, std::size_t lineLength);
// About 700 pixels of the box's font: a box that fits a small screen.
constexpr std::size_t kMessageBoxLineLength = 100;
} // namespace NV::Platform

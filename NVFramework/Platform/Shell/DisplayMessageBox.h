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
// The text as the box shows it: SDL's box gives each line of its text one line however long, so a
// long message (a list of names or lines) would run off the screen, its buttons with it. Each line
// longer than `width` characters is broken at its last space within them (a word longer than the
// width stays whole).
std::wstring WrapMessageText(const std::wstring& text, std::size_t width);
// The presenter itself: false when there is no display or the box could not be shown.
bool PresentDisplayMessageBox(const std::wstring& caption, const std::wstring& text, std::uint32_t style,
                              int& answer);
} // namespace NV::Platform

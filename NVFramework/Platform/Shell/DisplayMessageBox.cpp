/*
 * Puts the message-box service's boxes on the display through the library's own dialog.
 * PresentDisplayMessageBox gives up when no display variable is set, converts the caption and the
 * wrapped text to UTF-8, takes the buttons from the style's low four bits and the icon from the
 * next four, and returns the chosen button's id as the answer. EnableDisplayMessageBoxes registers
 * it as the service's presenter.
 */
#include "Platform/Shell/DisplayMessageBox.h"

#include "Platform/MessageBox.h"
#include "Platform/SdlLibrary.h"
#include "Platform/WideText.h"

#include <SDL.h>

#include <cstdlib>
#include <vector>

namespace NV::Platform
{
namespace
{
bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::vector<SDL_MessageBoxButtonData> ButtonsFor(std::uint32_t style)
{
    // Any other value in these bits, MB_OK among them, gets a single OK button that both Return
    // and Escape choose.
    switch (style & 0xFu)
    {
    case MB_OKCANCEL:
        return {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"},
                {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"}};
    case MB_YESNOCANCEL:
        return {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
                {0, IDNO, "No"},
                {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
                {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"}};
    default:
        return {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"}};
    }
}

std::uint32_t IconFlags(std::uint32_t style)
{
    switch (style & 0xF0u)
    {
    case MB_ICONERROR:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}
} // namespace

bool PresentDisplayMessageBox(const std::wstring& caption, const std::wstring& text, std::uint32_t style,
                              int& answer)
{
    if (!HasDisplay())
        return false;
    const std::string title = WideToUtf8(caption);
    const std::string message = WideToUtf8(WrapMessageText(text, kMessageBoxLineLength));
    const std::vector<SDL_MessageBoxButtonData> buttons = ButtonsFor(style);
    // The box data points into title, message and buttons, which live until the function returns,
    // so they outlast the blocking call.
    SDL_MessageBoxData data{};
    data.flags = IconFlags(style);
    data.title = title.c_str();
    data.message = message.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int chosen = -1;
    if (Sdl().SDL_ShowMessageBox(&data, &chosen) != 0)
        return false;
    // Closed without a button: nothing is to change.
    answer = chosen < 0 ? QuietMessageBoxAnswer(style) : chosen;
    return true;
}

std::wstring WrapMessageText(const std::wstring& text, std::size_t lineLength)
{
    if (lineLength == 0)
        return text;
    std::wstring wrapped;
    std::size_t start = 0;
    // The bound includes the end so that a text ending in a line break keeps it: with "ab\n" the
    // second pass starts at 3 and adds nothing.
    while (start <= text.size())
    {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::size_t at = start;
        while (end - at > lineLength)
        {
            // Searches back from at + lineLength. With "aaaa bbbb cc" and a length of 6, the
            // blanks at 4 and 9 give the lines "aaaa", "bbbb" and "cc".
            const std::size_t blank = text.rfind(L' ', at + lineLength);
            // A blank at position at itself would give an empty line, so it counts as no blank and
            // the line is cut at the full length instead.
            const bool atBlank = blank != std::wstring::npos && blank > at;
            const std::size_t cut = atBlank ? blank : at + lineLength;
            wrapped.append(text, at, cut - at).push_back(L'\n');
            at = atBlank ? cut + 1 : cut;
        }
        wrapped.append(text, at, end - at);
        if (end == text.size())
            break;
        wrapped.push_back(L'\n');
        start = end + 1;
    }
    return wrapped;
}

void EnableDisplayMessageBoxes()
{
    SetMessageBoxPresenter(&PresentDisplayMessageBox);
}
} // namespace NV::Platform

#pragma once
// Message boxes, through one replaceable service. On screen the window host installs a handler
// that shows the box; tests install one that records it. The default, for runs without a
// window host or display, writes the caption and the text to standard error and answers at once
// with the choice that changes nothing (OK for an information box, No or Cancel for a question).
// A program that may have a display installs a presenter (Platform/Shell/DisplayMessageBox.h):
// the default then shows the box on the display when there is one, and writes to standard error
// only when there is none.
#include <cstdint>
#include <functional>
#include <string>

namespace NV::Platform
{
// Styles and answers, under their documented numbers.
inline constexpr std::uint32_t MB_OK = 0x00000000;
inline constexpr std::uint32_t MB_OKCANCEL = 0x00000001;
inline constexpr std::uint32_t MB_YESNOCANCEL = 0x00000003;
inline constexpr std::uint32_t MB_YESNO = 0x00000004;
inline constexpr std::uint32_t MB_ICONERROR = 0x00000010;
inline constexpr std::uint32_t MB_ICONQUESTION = 0x00000020;
inline constexpr std::uint32_t MB_ICONWARNING = 0x00000030;
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x00000040;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

using MessageBoxHandler =
    std::function<int(const std::wstring& caption, const std::wstring& text, std::uint32_t style)>;

// Shows a box (no owner) and answers the button chosen.
int ShowMessageBox(const std::wstring& caption, const std::wstring& text, std::uint32_t style);
// Replaces the service; an empty handler restores the default. Answers the previous handler
// (empty for the default). User-interface thread only.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// Shows the box on the display and answers true with the button chosen in answer; false (answer
// untouched) when no display can show it.
using MessageBoxPresenter = bool (*)(const std::wstring& caption, const std::wstring& text,
                                     std::uint32_t style, int& answer);
// Installs the presenter the default service tries first (null: none); the previous one.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);
// The answer that changes nothing for the buttons of the style: OK for an information box,
// Cancel where a question offers it, else No.
[[nodiscard]] int QuietMessageBoxAnswer(std::uint32_t style);
} // namespace NV::Platform

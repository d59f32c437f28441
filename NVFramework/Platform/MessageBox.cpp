/*
 * Shows a message box through the first service that takes it: an installed handler, then the
 * presenter, else a line on standard error with the quiet answer. The handler lives in a
 * function-local static and the presenter in a plain pointer, each swapped by its setter.
 */
#include "Platform/MessageBox.h"

#include "Platform/UserInterfaceThread.h"

#include <cstdio>
#include <utility>

namespace NV::Platform
{
namespace
{
MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}

MessageBoxPresenter gPresenter = nullptr;
} // namespace

int QuietMessageBoxAnswer(std::uint32_t style)
{
    // The low four bits pick the buttons, so icons are ignored: MB_YESNO | MB_ICONQUESTION is
    // 0x24, masked to 4, which answers IDNO.
    switch (style & 0xFu)
    {
    case MB_YESNO:
        return IDNO;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

int ShowMessageBox(const std::wstring& caption, const std::wstring& text, std::uint32_t style)
{
    CheckUserInterfaceThread("ShowMessageBox");
    if (Handler())
    {
        return Handler()(caption, text, style);
    }
    int answer = 0;
    // A presenter that returns false has left answer untouched, so the standard-error fallback
    // still runs.
    if (gPresenter != nullptr && gPresenter(caption, text, style, answer))
        return answer;
    std::fprintf(stderr, "%ls: %ls\n", caption.c_str(), text.c_str());
    return QuietMessageBoxAnswer(style);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter)
{
    return std::exchange(gPresenter, presenter);
}
} // namespace NV::Platform

#include "Platform/MessageBox.h"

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

// The answer that changes nothing for the buttons a style offers.
int QuietAnswer(std::uint32_t style)
{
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
} // namespace

int ShowMessageBox(const std::wstring& caption, const std::wstring& text, std::uint32_t style)
{
    if (Handler())
    {
        return Handler()(caption, text, style);
    }
    std::fprintf(stderr, "%ls: %ls\n", caption.c_str(), text.c_str());
    return QuietAnswer(style);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}
} // namespace NV::Platform

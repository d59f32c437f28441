#pragma once
// The system clipboard as the framework's clipboard service expects it: opened around each read
// or write, emptied before a write, with two text formats, a private format that marks content
// only this process holds, and a sequence number that changes with every change of the content.
//
// SDL's clipboard holds one UTF-8 text, so both text formats stand for that one text, and the
// private mark lives in the process: writing it puts an empty text on the system clipboard (other
// programs see nothing to paste) and remembers the mark while this process owns the content.
// The sequence number is our own count: our writes move it, and so does a change by another
// program, which we learn from SDL's clipboard-update event (the application's run loop hands it
// to NoteSystemUpdate; SDL reports it when this process loses the content) or, while another
// program owns the content, by comparing its text with the text seen last.
//
// Nothing here starts SDL's video subsystem: without it (an unattended run, no window yet) the
// clipboard cannot be opened and reads nothing. User-interface thread only.
#include <cstdint>
#include <functional>
#include <string>

namespace NV::Platform::Clipboard
{
// Format numbers under their documented values.
inline constexpr std::uint32_t CF_TEXT = 1;
inline constexpr std::uint32_t CF_UNICODETEXT = 13;
inline constexpr std::uint32_t CF_PRIVATEFIRST = 0x200;

// Changes with every change of the content; never 0.
[[nodiscard]] std::uint32_t GetSequenceNumber();
[[nodiscard]] bool IsFormatAvailable(std::uint32_t format);

// False when SDL's video subsystem is not running or the clipboard is open already.
[[nodiscard]] bool Open();
void Close();
[[nodiscard]] bool IsOpen();
// Open only. Drops the content (when this process owned it, the lost-content handler is called
// first, from inside this call) and makes this process the owner of an empty clipboard.
[[nodiscard]] bool Empty();
// Open and emptied by this process only. Puts the UTF-8 text as the clipboard's text (both text
// formats).
[[nodiscard]] bool SetText(const std::string& utf8);
// Open and emptied by this process only. Marks the content as this process's own (the private
// format, without data).
[[nodiscard]] bool SetPrivateMark();
// Open only. The text's UTF-8 bytes; false when the clipboard holds no text or it cannot be
// fetched.
[[nodiscard]] bool GetText(std::string& utf8);

// SDL reported a change of the system clipboard by another program. When this process owned
// the content it owns it no more: the lost-content handler is called.
void NoteSystemUpdate();
// Called when this process loses the content it owned (another program's change, or an Empty of
// its own); none by default. Returns the previous handler.
using LostContentHandler = std::function<void()>;
LostContentHandler SetLostContentHandler(LostContentHandler handler);
} // namespace NV::Platform::Clipboard

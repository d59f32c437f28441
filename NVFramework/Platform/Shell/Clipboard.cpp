#include "Platform/Shell/Clipboard.h"

#include "Platform/SdlLibrary.h"
#include "Platform/UserInterfaceThread.h"

#include <SDL.h>

#include <optional>
#include <utility>

namespace NV::Platform::Clipboard
{
namespace
{
struct State
{
    std::uint32_t sequence = 1;
    bool open = false;
    // This process owns the content since its last Empty; what it wrote is kept here, so reads
    // of its own content need not ask SDL.
    bool owner = false;
    bool privateMark = false;
    bool hasText = false;
    std::string text;
    // The text of another program's content when the sequence number was last read; none after
    // a change was counted already.
    std::optional<std::string> lastSeen;
    LostContentHandler lostContent;
};

State& Get()
{
    static State state;
    return state;
}

bool VideoRunning()
{
    return Sdl().SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void Bump(State& state)
{
    if (++state.sequence == 0)
        state.sequence = 1;
}

// SDL's text, empty when it holds none.
std::string SystemText()
{
    std::string text;
    if (char* raw = Sdl().SDL_GetClipboardText())
    {
        text = raw;
        Sdl().SDL_free(raw);
    }
    return text;
}

void LoseContent(State& state)
{
    state.owner = false;
    state.privateMark = false;
    state.hasText = false;
    state.text.clear();
    if (state.lostContent)
    {
        // A copy: the handler may replace itself.
        const LostContentHandler handler = state.lostContent;
        handler();
    }
}
} // namespace

std::uint32_t GetSequenceNumber()
{
    State& state = Get();
    // SDL tells us only when we lose the content, not when one program's text replaces
    // another's: compare while the content is not ours.
    if (!state.owner && !state.open && VideoRunning())
    {
        std::string text = SystemText();
        if (state.lastSeen && *state.lastSeen != text)
            Bump(state);
        state.lastSeen = std::move(text);
    }
    return state.sequence;
}

bool IsFormatAvailable(std::uint32_t format)
{
    const State& state = Get();
    switch (format)
    {
    case CF_PRIVATEFIRST:
        return state.owner && state.privateMark;
    case CF_TEXT:
    case CF_UNICODETEXT:
        if (state.owner)
            return state.hasText;
        return VideoRunning() && Sdl().SDL_HasClipboardText() == SDL_TRUE;
    default:
        return false;
    }
}

bool Open()
{
    CheckUserInterfaceThread("Clipboard::Open");
    State& state = Get();
    if (state.open || !VideoRunning())
        return false;
    state.open = true;
    return true;
}

void Close()
{
    CheckUserInterfaceThread("Clipboard::Close");
    Get().open = false;
}

bool IsOpen()
{
    return Get().open;
}

bool Empty()
{
    CheckUserInterfaceThread("Clipboard::Empty");
    State& state = Get();
    if (!state.open || Sdl().SDL_SetClipboardText("") != 0)
        return false;
    const bool wasOwner = state.owner;
    if (wasOwner)
        LoseContent(state);
    state.owner = true;
    state.lastSeen.reset();
    Bump(state);
    return true;
}

bool SetText(const std::string& utf8)
{
    CheckUserInterfaceThread("Clipboard::SetText");
    State& state = Get();
    if (!state.open || !state.owner || Sdl().SDL_SetClipboardText(utf8.c_str()) != 0)
        return false;
    state.text = utf8;
    state.hasText = true;
    Bump(state);
    return true;
}

bool SetPrivateMark()
{
    CheckUserInterfaceThread("Clipboard::SetPrivateMark");
    State& state = Get();
    if (!state.open || !state.owner)
        return false;
    state.privateMark = true;
    Bump(state);
    return true;
}

bool GetText(std::string& utf8)
{
    CheckUserInterfaceThread("Clipboard::GetText");
    State& state = Get();
    if (!state.open)
        return false;
    if (state.owner)
    {
        if (!state.hasText)
            return false;
        utf8 = state.text;
        return true;
    }
    if (Sdl().SDL_HasClipboardText() != SDL_TRUE)
        return false;
    char* raw = Sdl().SDL_GetClipboardText();
    if (raw == nullptr)
        return false;
    utf8 = raw;
    Sdl().SDL_free(raw);
    return true;
}

void NoteSystemUpdate()
{
    State& state = Get();
    Bump(state);
    state.lastSeen.reset();
    if (state.owner)
        LoseContent(state);
}

LostContentHandler SetLostContentHandler(LostContentHandler handler)
{
    return std::exchange(Get().lostContent, std::move(handler));
}
} // namespace NV::Platform::Clipboard

/*
 * Declares the layer's table of display-library entry points, and Sdl(), which returns that table
 * filled. Each member is a function pointer named after a library function and typed from that
 * function's declaration in SDL.h, so a call through the table is checked against the same
 * signature as a direct call. SDL.h is included for those declarations and for the library's types
 * and constants. The table is handed out as a const reference, so callers read its pointers but
 * cannot reassign them. NV_SDL_FUNCTIONS stays defined after the struct, and only its per-entry
 * helper is undefined, so any source that includes this header can expand the list again with a
 * macro of its own.
 */
#pragma once
// The display library's functions, for the layer's own sources (the shell and the GL contexts).
// The program is not linked against the library but loads it at the first call of Sdl(): with
// the 37 libraries it needs (its sound servers' clients and their codecs, Wayland, D-Bus) it was
// a third of the process's start before main on a busy machine, all of it before the MIDI
// connection, which a run opens first. A library's load holds back every thread the process
// starts meanwhile, so a run loads it once the threads of its start-up are running.
//
// Calls go through the table by the headers' own names and types: Sdl().SDL_CreateWindow(...).
#include <SDL.h>

// Only an incomplete declaration: the table's SDL_GetWindowWMInfo member takes the struct by
// pointer, which needs no definition, so nothing here requires the window-manager header. Code
// that fills or reads the struct's fields must see its full definition.
struct SDL_SysWMinfo;

namespace NV::Platform
{
// A plain aggregate of function pointers with no constructor or methods, every pointer null until
// filled. Member names equal the library's function names, so Sdl().SDL_ShowWindow(window) reads
// as the direct call would, and the class scope keeps these members apart from the global
// functions of the same names. The one member outside the list spells out its SDLCALL convention
// and parameters by hand, so it must be kept in step with the library's declaration.
struct SdlFunctions
{
// One entry per library function the layer calls; listing a name here is all it takes to add a
// member of the right type. Each entry must name a function declared by the headers included
// above, because its member's type is taken from that declaration; that is why SDL_GetWindowWMInfo
// stays out of the list and is written by hand below. The entries are in byte order, capitals
// before small letters, which puts SDL_GL_ before SDL_Get and SDL_free last; nothing in the
// expansion depends on that order.
#define NV_SDL_FUNCTIONS(X)                                                                                  \
    X(SDL_ConvertPixels)                                                                                     \
    X(SDL_CreateRGBSurfaceWithFormatFrom)                                                                    \
    X(SDL_CreateSystemCursor)                                                                                \
    X(SDL_CreateThread)                                                                                      \
    X(SDL_CreateWindow)                                                                                      \
    X(SDL_DestroyWindow)                                                                                     \
    X(SDL_EventState)                                                                                        \
    X(SDL_FreeCursor)                                                                                        \
    X(SDL_FreeSurface)                                                                                       \
    X(SDL_GL_CreateContext)                                                                                  \
    X(SDL_GL_DeleteContext)                                                                                  \
    X(SDL_GL_GetCurrentContext)                                                                              \
    X(SDL_GL_GetCurrentWindow)                                                                               \
    X(SDL_GL_GetProcAddress)                                                                                 \
    X(SDL_GL_LoadLibrary)                                                                                    \
    X(SDL_GL_MakeCurrent)                                                                                    \
    X(SDL_GL_SetAttribute)                                                                                   \
    X(SDL_GL_SwapWindow)                                                                                     \
    X(SDL_GetClipboardText)                                                                                  \
    X(SDL_GetCurrentVideoDriver)                                                                             \
    X(SDL_GetDisplayBounds)                                                                                  \
    X(SDL_GetDisplayDPI)                                                                                     \
    X(SDL_GetDisplayUsableBounds)                                                                            \
    X(SDL_GetError)                                                                                          \
    X(SDL_GetGlobalMouseState)                                                                               \
    X(SDL_GetKeyFromScancode)                                                                                \
    X(SDL_GetKeyboardFocus)                                                                                  \
    X(SDL_GetKeyboardState)                                                                                  \
    X(SDL_GetModState)                                                                                       \
    X(SDL_GetMouseState)                                                                                     \
    X(SDL_GetNumVideoDisplays)                                                                               \
    X(SDL_GetWindowBordersSize)                                                                              \
    X(SDL_GetWindowDisplayIndex)                                                                             \
    X(SDL_GetWindowFlags)                                                                                    \
    X(SDL_GetWindowFromID)                                                                                   \
    X(SDL_GetWindowID)                                                                                       \
    X(SDL_GetWindowPosition)                                                                                 \
    X(SDL_GetWindowSize)                                                                                     \
    X(SDL_GetWindowSurface)                                                                                  \
    X(SDL_HasClipboardText)                                                                                  \
    X(SDL_HasEvents)                                                                                         \
    X(SDL_HideWindow)                                                                                        \
    X(SDL_InitSubSystem)                                                                                     \
    X(SDL_LockSurface)                                                                                       \
    X(SDL_MaximizeWindow)                                                                                    \
    X(SDL_MinimizeWindow)                                                                                    \
    X(SDL_PeepEvents)                                                                                        \
    X(SDL_PumpEvents)                                                                                        \
    X(SDL_PushEvent)                                                                                         \
    X(SDL_QuitSubSystem)                                                                                     \
    X(SDL_RaiseWindow)                                                                                       \
    X(SDL_RegisterEvents)                                                                                    \
    X(SDL_RestoreWindow)                                                                                     \
    X(SDL_SetClipboardText)                                                                                  \
    X(SDL_SetCursor)                                                                                         \
    X(SDL_SetError)                                                                                          \
    X(SDL_SetEventFilter)                                                                                    \
    X(SDL_SetHint)                                                                                           \
    X(SDL_SetWindowAlwaysOnTop)                                                                              \
    X(SDL_SetWindowIcon)                                                                                     \
    X(SDL_SetWindowInputFocus)                                                                               \
    X(SDL_SetWindowModalFor)                                                                                 \
    X(SDL_SetWindowPosition)                                                                                 \
    X(SDL_SetWindowResizable)                                                                                \
    X(SDL_SetWindowSize)                                                                                     \
    X(SDL_SetWindowTitle)                                                                                    \
    X(SDL_ShowMessageBox)                                                                                    \
    X(SDL_ShowWindow)                                                                                        \
    X(SDL_UnlockSurface)                                                                                     \
    X(SDL_UpdateWindowSurfaceRects)                                                                          \
    X(SDL_WaitEventTimeout)                                                                                  \
    X(SDL_WaitThread)                                                                                        \
    X(SDL_WarpMouseGlobal)                                                                                   \
    X(SDL_WasInit)                                                                                           \
    X(SDL_free)
// The global qualifier makes the type come from the library's declaration. An unqualified name
// inside the class would also find the member being declared, and a name whose meaning changes
// once the class is complete makes the program ill-formed. Taking the address gives a pointer with
// the declaration's exact parameters, return type and calling convention, which a hand-written
// type could get wrong without any error.
#define NV_SDL_FUNCTION(name) decltype(&::name) name = nullptr;
    // Expands to one member per list entry, in list order; undefining the entry macro right after
    // frees its name for other expansions of the list.
    NV_SDL_FUNCTIONS(NV_SDL_FUNCTION)
#undef NV_SDL_FUNCTION
    // Declared with the window manager's headers, which only the X11 sources include.
    SDL_bool(SDLCALL* SDL_GetWindowWMInfo)(SDL_Window*, SDL_SysWMinfo*) = nullptr;
};

// The loaded library's functions, every one of them present. A library that cannot be loaded
// ends the process as the dynamic loader does for a missing library: its message on standard
// error and status 127.
[[nodiscard]] const SdlFunctions& Sdl();
} // namespace NV::Platform

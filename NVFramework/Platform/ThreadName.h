#pragma once
// Thread names as the system shows them: top -H, ps -L, a debugger's thread list and
// /proc/<pid>/task/<tid>/comm. Every thread the framework starts names itself first thing, so
// that a look at a running program tells its threads apart; the main thread keeps the
// program's name.
//
// The kernel keeps at most kThreadNameBytes bytes of a name; a longer one is cut at a character
// boundary. A thread starts with the name of the thread that started it, which is also the name
// a library's own threads carry unless the library names them.
#include <cstddef>
#include <string>
#include <string_view>

namespace NV::Platform
{
inline constexpr std::size_t kThreadNameBytes = 15;

// The name cut to what the kernel keeps, or to fewer bytes (UTF-8, never split inside a
// character).
[[nodiscard]] std::string FitThreadName(std::string_view name, std::size_t bytes = kThreadNameBytes);

// Names the calling thread; a name the system refuses leaves the one it had.
void SetCurrentThreadName(std::string_view name);
// The calling thread's name as the system shows it.
[[nodiscard]] std::string GetCurrentThreadName();
// The system's number of the calling thread (the task number under /proc/<pid>/task).
[[nodiscard]] long GetCurrentThreadSystemId();
} // namespace NV::Platform

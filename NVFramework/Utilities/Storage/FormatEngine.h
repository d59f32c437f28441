#pragma once
// The framework's printf-style formatter, written in-house so that format strings keep the
// meaning the framework's callers give them, whatever the C library and the locale do:
//   - in a wide format %s and %c take wide text and a wide character, %S and %C 8-bit text and
//     a byte; in an 8-bit format it is the other way round. %hs/%hc are always 8-bit and
//     %ls/%lc/%ws/%wc always wide;
//   - 8-bit text is UTF-8: it is decoded for wide output (an illegal byte gives U+FFFD) and wide
//     text is encoded for 8-bit output;
//   - "l" on an integer conversion means 32 bits; "ll", "I64", "I", "z", "j" and "t" mean 64
//     bits; "h" and "hh" 16 and 8 bits;
//   - every floating-point conversion reads a double ("L" included: the double is the widest
//     floating type the callers know); the digits come from the C library, which rounds
//     correctly from the exact value and always uses '.' (numbers are formatted one at a time
//     under the "C" rules, never the process locale);
//   - %p is the address in 16 upper-case hexadecimal digits; %n writes nothing (it only takes
//     its argument); a null text prints "(null)".
// Output is bounded: at most capacity - 1 units and a terminator are written, and text that does
// not fit is cut (never a partial character that the formatter encoded itself).
#include <cstdarg>
#include <cstdint>

namespace NV
{
// Formats into out, which has room for capacity units (capacity ≥ 1). Returns the number of
// units written before the terminator; *truncated (when given) tells whether text was cut.
std::int32_t FormatText(wchar_t* out, std::int32_t capacity, const wchar_t* format, va_list args,
                        bool* truncated = nullptr);
std::int32_t FormatText(char* out, std::int32_t capacity, const char* format, va_list args,
                        bool* truncated = nullptr);
} // namespace NV

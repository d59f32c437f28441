#pragma once
// Conversion runs between UTF-8 (the text of 8-bit strings, files and generated output) and the
// framework's wide text. Two families share one set of rules:
//   - UTF-16 runs over char16_t buffers (Utf16ToUtf8, Utf8ToUtf16), for UTF-16 boundaries;
//   - wide runs over wchar_t buffers (WideToUtf8, Utf8ToWide), where each wchar_t holds one
//     code point. The wide strings convert through these.
// A run converts as much as it can and reports why it stopped. On return the source and target
// positions point just past what was converted, or at the start of the sequence that stopped it.
// The runs touch only the memory the caller passes and take no lock.
#include <cstddef>
#include <string>
#include <string_view>

namespace NV
{
// Why a conversion run stopped.
enum UtfResult : int
{
    kUtfDone = 0,            // the source is used up
    kUtfSourceExhausted = 1, // a sequence is cut by the end of the source
    kUtfTargetExhausted = 2, // no room left in the target
    kUtfSourceIllegal = 3,   // an illegal sequence (or, strict, an unpaired surrogate)
};

// The flags argument: strict stops at unpaired surrogates, lenient (any non-zero value) encodes
// or replaces them. Every caller in the framework converts leniently.
inline constexpr int kUtfStrict = 0;
inline constexpr int kUtfLenient = 1;

// The character that lenient decoding writes for a value that has no place in the target.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

UtfResult Utf16ToUtf8(const char16_t** sourceStart, const char16_t* sourceEnd, char** targetStart,
                      char* targetEnd, int flags);
UtfResult Utf8ToUtf16(const char** sourceStart, const char* sourceEnd, char16_t** targetStart,
                      char16_t* targetEnd, int flags);

// Wide text holds code points, one per unit. A high surrogate value followed by a low one (text
// that came from a UTF-16 source) is still read as one pair; lone surrogates follow the flags as
// in the UTF-16 run, and a unit above 0x10FFFF is illegal (strict) or U+FFFD (lenient).
UtfResult WideToUtf8(const wchar_t** sourceStart, const wchar_t* sourceEnd, char** targetStart,
                     char* targetEnd, int flags);
UtfResult Utf8ToWide(const char** sourceStart, const char* sourceEnd, wchar_t** targetStart,
                     wchar_t* targetEnd, int flags);

// Whether the length bytes (1 to 4) form one well-formed UTF-8 sequence: no overlong form, no
// encoded surrogate, nothing above 0x10FFFF. Any other length is illegal.
bool IsLegalUtf8(const char* bytes, int length);

// The number of bytes that follow a lead byte, from the lead byte alone (0 to 5).
int Utf8TrailingBytes(unsigned char lead);

// Byte strings that come from the system (command-line arguments, file names) are meant to be
// UTF-8 but need not be. These two carry any such string through wide text and back unchanged:
// well-formed UTF-8 sequences become their code points, and each byte 0x80 to 0xFF that is not
// part of one becomes the lone surrogate 0xDC00 + byte (0xDC80 to 0xDCFF), which no well-formed
// text holds. Encoding turns those surrogates back into their bytes and everything else into
// UTF-8, so EncodeSystemBytes(DecodeSystemBytes(b)) == b for every b. A wide text holding other
// lone surrogates or values above U+10FFFF encodes them leniently (U+FFFD).
std::wstring DecodeSystemBytes(std::string_view bytes);
std::string EncodeSystemBytes(std::wstring_view text);
} // namespace NV

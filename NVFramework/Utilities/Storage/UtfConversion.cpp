/*
 * Converts text between UTF-8 and 16-bit or wide units, and carries system byte strings through
 * wide text and back without loss. The four public runs are thin wrappers over two templates,
 * ToUtf8 and FromUtf8. Each template works on local copies of the caller's source and target
 * pointers and stores them back on every exit, so a run stopped by a full target can be resumed
 * with more room. FromUtf8 and DecodeSystemBytes both size a sequence with Utf8TrailingBytes and
 * vet it with IsLegalUtf8.
 */
#include "Utilities/Storage/UtfConversion.h"

#include <cstdint>

namespace NV
{
namespace
{
// Subtracted after a sequence's bytes have been summed (each shifted six bits per step): it
// removes the lead byte's length marker and the continuation bytes' 0x80 bits in one go.
constexpr std::uint32_t kOffsetsFromUtf8[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                               0x03C82080u, 0xFA082080u, 0x82082080u};
// The length marker of the lead byte, by sequence length.
constexpr unsigned char kFirstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

// The high and low ranges are adjacent, so kHighSurrogateStart to kLowSurrogateEnd covers every
// surrogate in one test, as FromUtf8 and EncodeSystemBytes use it.
constexpr std::uint32_t kHighSurrogateStart = 0xD800;
constexpr std::uint32_t kHighSurrogateEnd = 0xDBFF;
constexpr std::uint32_t kLowSurrogateStart = 0xDC00;
constexpr std::uint32_t kLowSurrogateEnd = 0xDFFF;
constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

bool IsHighSurrogate(std::uint32_t unit)
{
    return unit >= kHighSurrogateStart && unit <= kHighSurrogateEnd;
}
bool IsLowSurrogate(std::uint32_t unit)
{
    return unit >= kLowSurrogateStart && unit <= kLowSurrogateEnd;
}

// One run from 16- or 32-bit units to UTF-8. Both read surrogate pairs; only wide units can hold
// values above the last code point.
template <class Unit>
UtfResult ToUtf8(const Unit** sourceStart, const Unit* sourceEnd, char** targetStart, char* targetEnd,
                 int flags)
{
    UtfResult result = kUtfDone;
    const Unit* source = *sourceStart;
    char* target = *targetStart;
    // Only the exact value kUtfStrict is strict; any other flags value, not only kUtfLenient,
    // takes the lenient branches.
    const bool strict = flags == kUtfStrict;
    while (source < sourceEnd)
    {
        // Kept so that every stopping branch can rewind source to the first unit of the character,
        // leaving the caller's position at the sequence that stopped the run.
        const Unit* unitStart = source;
        std::uint32_t ch = static_cast<std::uint32_t>(*source++);
        if (IsHighSurrogate(ch))
        {
            // A high surrogate as the last unit is reported as exhausted, not illegal, in either
            // mode, with source left on it.
            if (source == sourceEnd)
            {
                source = unitStart;
                result = kUtfSourceExhausted;
                break;
            }
            const std::uint32_t low = static_cast<std::uint32_t>(*source);
            if (IsLowSurrogate(low))
            {
                // Combines the pair into one code point: for 0xD83D 0xDE00, (0x3D << 10) + 0x200 +
                // 0x10000 gives 0x1F600.
                ch = ((ch - kHighSurrogateStart) << 10) + (low - kLowSurrogateStart) + 0x10000;
                ++source;
            }
            else if (strict)
            {
                source = unitStart;
                result = kUtfSourceIllegal;
                break;
            }
        }
        else if (IsLowSurrogate(ch) && strict)
        {
            source = unitStart;
            result = kUtfSourceIllegal;
            break;
        }
        else if (ch > kMaxCodePoint)
        {
            if (strict)
            {
                source = unitStart;
                result = kUtfSourceIllegal;
                break;
            }
            ch = kReplacementCharacter;
        }

        // Lenient mode can reach here with a lone surrogate still in ch, which is encoded in three
        // bytes like any value below 0x10000. U+00E9 takes 2 bytes, U+20AC 3 and U+1F600 4.
        int bytes = ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
        // Room is checked for the whole sequence before any byte is written, so a partial
        // character never lands in the target.
        if (targetEnd - target < bytes)
        {
            source = unitStart;
            result = kUtfTargetExhausted;
            break;
        }
        // Bytes are filled from the last one back: each continuation byte takes the low six bits
        // with the top bits forced to 10, then the lead gets its length marker. U+00E9 writes
        // 0xA9, shifts down to 3 and leads with 0xC3.
        target += bytes;
        char* out = target;
        switch (bytes)
        {
        case 4:
            *--out = static_cast<char>((ch | 0x80) & 0xBF);
            ch >>= 6;
            [[fallthrough]];
        case 3:
            *--out = static_cast<char>((ch | 0x80) & 0xBF);
            ch >>= 6;
            [[fallthrough]];
        case 2:
            *--out = static_cast<char>((ch | 0x80) & 0xBF);
            ch >>= 6;
            [[fallthrough]];
        default:
            *--out = static_cast<char>(ch | kFirstByteMark[bytes]);
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

// One run from UTF-8 to 16-bit units (pairs above the Basic Multilingual Plane) or to wide units
// (one per code point).
template <class Unit>
UtfResult FromUtf8(const char** sourceStart, const char* sourceEnd, Unit** targetStart, Unit* targetEnd,
                   int flags)
{
    UtfResult result = kUtfDone;
    const char* source = *sourceStart;
    Unit* target = *targetStart;
    const bool strict = flags == kUtfStrict;
    while (source < sourceEnd)
    {
        // ASCII, most of any text, is itself: no sequence to check or assemble.
        if (static_cast<unsigned char>(*source) < 0x80)
        {
            // ASCII consumes one byte for one unit; checking the target first leaves source on the
            // byte that did not fit.
            if (target >= targetEnd)
            {
                result = kUtfTargetExhausted;
                break;
            }
            *target++ = static_cast<Unit>(static_cast<unsigned char>(*source++));
            continue;
        }
        // Leads 0xF8 and above report 4 or 5 here. Once that many bytes are present, IsLegalUtf8
        // refuses any length above 4, so the run stops as illegal.
        const int extra = Utf8TrailingBytes(static_cast<unsigned char>(*source));
        // The lead and all its followers must be present. A 0xE2 lead with only two bytes left
        // gives extra 2, which is not below 2, so the run stops as exhausted with source still on
        // the lead.
        if (extra >= sourceEnd - source)
        {
            result = kUtfSourceExhausted;
            break;
        }
        // On an illegal sequence source is not advanced, so the caller sees the position of the
        // offending lead byte.
        if (!IsLegalUtf8(source, extra + 1))
        {
            result = kUtfSourceIllegal;
            break;
        }
        const char* sequenceStart = source;
        std::uint32_t ch = 0;
        // Sums the bytes with a six-bit shift between them, marker bits included; the subtraction
        // below strips those bits. For 0xC3 0xA9 the sum is (0xC3 << 6) + 0xA9 = 0x3169, and the
        // subtraction leaves U+00E9.
        for (int i = 0; i <= extra; ++i)
        {
            if (i > 0)
                ch <<= 6;
            ch += static_cast<unsigned char>(*source++);
        }
        ch -= kOffsetsFromUtf8[extra];

        // The target is checked after decoding, when the source bytes have already been consumed,
        // so source is rewound and a retry starts at the same sequence.
        if (target >= targetEnd)
        {
            source = sequenceStart;
            result = kUtfTargetExhausted;
            break;
        }
        const bool surrogate = ch >= kHighSurrogateStart && ch <= kLowSurrogateEnd;
        if (surrogate || ch > kMaxCodePoint)
        {
            // IsLegalUtf8 has already refused both; kept so that the rule holds on its own.
            if (strict)
            {
                source = sequenceStart;
                result = kUtfSourceIllegal;
                break;
            }
            *target++ = static_cast<Unit>(kReplacementCharacter);
        }
        else if (sizeof(Unit) == 2 && ch > 0xFFFF)
        {
            if (targetEnd - target < 2)
            {
                source = sequenceStart;
                result = kUtfTargetExhausted;
                break;
            }
            ch -= 0x10000;
            *target++ = static_cast<Unit>((ch >> 10) + kHighSurrogateStart);
            *target++ = static_cast<Unit>((ch & 0x3FF) + kLowSurrogateStart);
        }
        else
        {
            *target++ = static_cast<Unit>(ch);
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}
} // namespace

// Classifies by the lead byte's value alone. Every byte below 0xC0, ASCII and stray continuation
// bytes alike, counts as having no followers.
int Utf8TrailingBytes(unsigned char lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

bool IsLegalUtf8(const char* bytes, int length)
{
    // Lengths outside 1 to 4 are refused before any byte is read.
    if (length < 1 || length > 4)
        return false;
    const auto* source = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char lead = source[0];
    // From the last byte backwards, as the lengths fall through.
    switch (length)
    {
    case 4:
        if (source[3] < 0x80 || source[3] > 0xBF)
            return false;
        [[fallthrough]];
    case 3:
        if (source[2] < 0x80 || source[2] > 0xBF)
            return false;
        [[fallthrough]];
    // The second byte may never exceed 0xBF. The four listed leads narrow its range further to
    // shut out overlong forms, encoded surrogates and values above 0x10FFFF; any other lead only
    // needs the second byte to be at least 0x80.
    case 2:
    {
        const unsigned char second = source[1];
        if (second > 0xBF)
            return false;
        switch (lead)
        {
        case 0xE0: // overlong three-byte forms
            if (second < 0xA0)
                return false;
            break;
        case 0xED: // encoded surrogates
            if (second < 0x80 || second > 0x9F)
                return false;
            break;
        case 0xF0: // overlong four-byte forms
            if (second < 0x90)
                return false;
            break;
        case 0xF4: // above 0x10FFFF
            if (second < 0x80 || second > 0x8F)
                return false;
            break;
        default:
            if (second < 0x80)
                return false;
        }
        [[fallthrough]];
    }
    // Every length ends here to vet the lead itself. The length is taken as given; FromUtf8 and
    // IsWellFormedSequence derive it from Utf8TrailingBytes.
    default:
        // A continuation byte cannot lead, and 0xC0/0xC1 only start overlong two-byte forms.
        if (lead >= 0x80 && lead < 0xC2)
            return false;
    }
    // Leads from 0xF5 up are refused at any length.
    return lead <= 0xF4;
}

// The four public runs differ only in unit type, and each instantiates the matching template.
UtfResult Utf16ToUtf8(const char16_t** sourceStart, const char16_t* sourceEnd, char** targetStart,
                      char* targetEnd, int flags)
{
    return ToUtf8(sourceStart, sourceEnd, targetStart, targetEnd, flags);
}

UtfResult WideToUtf8(const wchar_t** sourceStart, const wchar_t* sourceEnd, char** targetStart,
                     char* targetEnd, int flags)
{
    return ToUtf8(sourceStart, sourceEnd, targetStart, targetEnd, flags);
}

UtfResult Utf8ToUtf16(const char** sourceStart, const char* sourceEnd, char16_t** targetStart,
                      char16_t* targetEnd, int flags)
{
    return FromUtf8(sourceStart, sourceEnd, targetStart, targetEnd, flags);
}

UtfResult Utf8ToWide(const char** sourceStart, const char* sourceEnd, wchar_t** targetStart,
                     wchar_t* targetEnd, int flags)
{
    return FromUtf8(sourceStart, sourceEnd, targetStart, targetEnd, flags);
}
namespace
{
// One well-formed sequence of that length at bytes. IsLegalUtf8 keeps the framework's rule,
// which lets a byte below 0x80 pass as the second byte after 0xED or 0xF4; here every byte after
// the lead must be a continuation byte, or the bytes would not come back as they were.
bool IsWellFormedSequence(std::string_view bytes, std::size_t at, int length)
{
    // The size test comes first so that no byte past the end is read. The caller's loop keeps at
    // below bytes.size(), so the subtraction cannot wrap.
    if (length > 4 || bytes.size() - at < static_cast<std::size_t>(length) ||
        !IsLegalUtf8(bytes.data() + at, length))
        return false;
    // Each byte after the lead must also have its top bits set to 10.
    for (int k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]) & 0xC0u) != 0x80u)
            return false;
    return true;
}
} // namespace

std::wstring DecodeSystemBytes(std::string_view bytes)
{
    std::wstring text;
    // Each input byte yields at most one unit, so the byte count bounds the result.
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();)
    {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = Utf8TrailingBytes(lead) + 1;
        // ASCII is taken whole. Any other byte that does not start a well-formed sequence is
        // escaped on its own, so 0xFF becomes 0xDCFF, and decoding resumes at the next byte.
        if (lead >= 0x80 && !IsWellFormedSequence(bytes, i, length))
        {
            text.push_back(static_cast<wchar_t>(kLowSurrogateStart + lead));
            ++i;
            continue;
        }
        std::uint32_t ch = lead;
        if (length > 1)
        {
            // Keeps the lead's payload bits: the mask is 0x1F for two bytes, 0x0F for three and
            // 0x07 for four. For 0xC3 0xA9, 3 shifted by six and joined with 0x29 gives 0xE9.
            ch = lead & (0xFFu >> (length + 1));
            for (int k = 1; k < length; ++k)
                ch = (ch << 6) | (static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) & 0x3Fu);
        }
        text.push_back(static_cast<wchar_t>(ch));
        i += static_cast<std::size_t>(length);
    }
    return text;
}

std::string EncodeSystemBytes(std::wstring_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (const wchar_t unit : text)
    {
        std::uint32_t ch = static_cast<std::uint32_t>(unit);
        // Only 0xDC80 to 0xDCFF are escapes, which DecodeSystemBytes makes from bytes 0x80 and up;
        // 0xDCFF gives back byte 0xFF. Values 0xDC00 to 0xDC7F are not escapes and are replaced
        // below.
        if (ch >= kLowSurrogateStart + 0x80 && ch <= kLowSurrogateStart + 0xFF)
        {
            bytes.push_back(static_cast<char>(ch - kLowSurrogateStart));
            continue;
        }
        if (ch > kMaxCodePoint || (ch >= kHighSurrogateStart && ch <= kLowSurrogateEnd))
            ch = kReplacementCharacter;
        // Plain UTF-8 by range; U+20AC gives 0xE2 0x82 0xAC.
        if (ch < 0x80)
            bytes.push_back(static_cast<char>(ch));
        else if (ch < 0x800)
        {
            bytes.push_back(static_cast<char>(0xC0 | (ch >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
        }
        else if (ch < 0x10000)
        {
            bytes.push_back(static_cast<char>(0xE0 | (ch >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
        }
        else
        {
            bytes.push_back(static_cast<char>(0xF0 | (ch >> 18)));
            bytes.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
        }
    }
    return bytes;
}
} // namespace NV

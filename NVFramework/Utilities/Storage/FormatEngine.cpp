/*
 * Fills a caller's fixed block with printf-style output. Format walks the format string, copying
 * literal runs as they are. Each '%' directive is parsed into a Directive by ParseDirective, which
 * also takes any '*' width or precision from the argument list. The field is then built as a
 * string: integers through FormatInteger and floating values through FormatFloating, both giving
 * ASCII NumberText that PadNumber widens and pads, and text and characters through AppendText or
 * AppendCodePoint, which convert between UTF-8 and wide, then Pad. Every field goes through one
 * BoundedWriter, which stops all output at the first cut; the terminator is written last. The
 * public FormatText overloads swap a null format for an empty one and run Format on a copy of the
 * argument list.
 */
#include "Utilities/Storage/FormatEngine.h"

#include "Utilities/Storage/UtfConversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

namespace NV
{
namespace
{
// Writes into the caller's block and never past it. Once something did not fit, nothing more is
// written, so the text is a clean prefix of the whole.
template <class C>
class BoundedWriter
{
public:
    BoundedWriter(C* out, std::int32_t capacity) : mOut(out), mCapacity(capacity) {}

    // room keeps one slot free for the terminator. For example, with capacity 8 and length 5 the
    // room is 2; putting 4 units copies 2, sets the truncated flag and leaves length 7, so
    // Terminate writes at index 7.
    void Put(const C* units, std::size_t count)
    {
        if (mTruncated)
            return;
        const std::size_t room = static_cast<std::size_t>(mCapacity - 1 - mLength);
        if (count > room)
        {
            count = room;
            mTruncated = true;
        }
        std::copy(units, units + count, mOut + mLength);
        mLength += static_cast<std::int32_t>(count);
    }
    void Put(const std::basic_string<C>& text) { Put(text.data(), text.size()); }
    // mLength never exceeds capacity - 1, because of Put's room rule, so this write stays inside
    // the block.
    void Terminate() { mOut[mLength] = C(0); }
    std::int32_t GetLength() const { return mLength; }
    bool IsTruncated() const { return mTruncated; }

private:
    C* mOut;
    std::int32_t mCapacity;
    std::int32_t mLength = 0;
    bool mTruncated = false;
};

enum class Size
{
    Default, // int, double, or the text and character of the format's own width
    Byte,    // hh
    Short,   // h: also 8-bit text and characters
    Long,    // l, w: 32-bit integers; also wide text and characters
    Wide64,  // ll, I64, I, z, j, t, L on integers
};

// Filled by ParseDirective, where width and precision are already clamped to the capacity; -1
// precision and 0 width mean that neither was given.
struct Directive
{
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    std::int32_t width = 0;
    std::int32_t precision = -1; // -1: not given
    Size size = Size::Default;
    char conversion = 0;
};

// Appends one code point in the output's encoding: itself for wide output, UTF-8 for 8-bit.
void AppendCodePoint(std::wstring& out, char32_t codePoint)
{
    out.push_back(static_cast<wchar_t>(codePoint));
}
void AppendCodePoint(std::string& out, char32_t codePoint)
{
    // The code point is taken as one wide unit and encoded by WideToUtf8 into at most four bytes;
    // target ends at the last byte written, and only those bytes are appended.
    const wchar_t unit = static_cast<wchar_t>(codePoint);
    const wchar_t* source = &unit;
    char bytes[4];
    char* target = bytes;
    WideToUtf8(&source, &unit + 1, &target, bytes + 4, kUtfLenient);
    out.append(bytes, target);
}

// A negative bound means the whole zero-terminated string. Otherwise the length is the position of
// the first zero within bound bytes, or bound when there is none. For example, "abc" with bound 2
// gives 2, and with bound 10 gives 3.
std::size_t BoundedLength(const char* text, std::int32_t bound)
{
    if (bound < 0)
        return std::strlen(text);
    const void* zero = std::memchr(text, 0, static_cast<std::size_t>(bound));
    return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text)
                : static_cast<std::size_t>(bound);
}

// Same rule as the 8-bit version, counted in wide units: it stops at the bound or at the first
// zero, whichever comes first.
std::size_t BoundedLength(const wchar_t* text, std::int32_t bound)
{
    std::size_t n = 0;
    while ((bound < 0 || n < static_cast<std::size_t>(bound)) && text[n] != 0)
        ++n;
    return n;
}

// 8-bit text for the output: copied as it is into 8-bit output (at most precision bytes);
// decoded from UTF-8 into wide output (at most precision units; an illegal byte gives U+FFFD).
void AppendText(std::string& out, const char* text, std::int32_t precision)
{
    // Here precision counts bytes, not characters.
    out.append(text, BoundedLength(text, precision));
}

void AppendText(std::wstring& out, const char* text, std::int32_t precision)
{
    // Every unit written takes at least one byte and at most four.
    const std::int32_t byteBound = precision < 0 ? -1 : (precision > 0x1FFFFFFF ? -1 : precision * 4);
    const char* source = text;
    const char* end = text + BoundedLength(text, byteBound);
    // out.size() counts the units decoded so far only because callers pass an empty string; with
    // precision 2, "abc" yields "ab".
    while (source < end && (precision < 0 || out.size() < static_cast<std::size_t>(precision)))
    {
        wchar_t unit = 0;
        wchar_t* target = &unit;
        // One unit is decoded per pass. When the decoder does not report kUtfDone and has written
        // nothing, one byte is skipped and U+FFFD is emitted, so the loop always moves forward.
        if (Utf8ToWide(&source, end, &target, &unit + 1, kUtfLenient) != kUtfDone && target == &unit)
        {
            unit = static_cast<wchar_t>(kReplacementCharacter);
            ++source;
        }
        out.push_back(unit);
    }
}

// Wide text for the output: copied into wide output (at most precision units); encoded as UTF-8
// into 8-bit output, whole characters only, at most precision bytes.
void AppendText(std::wstring& out, const wchar_t* text, std::int32_t precision)
{
    out.append(text, BoundedLength(text, precision));
}

void AppendText(std::string& out, const wchar_t* text, std::int32_t precision)
{
    const wchar_t* source = text;
    const wchar_t* end = text + BoundedLength(text, precision);
    while (source < end)
    {
        // Eight bytes are enough for a surrogate pair encoded as one character.
        char bytes[8];
        char* target = bytes;
        // One unit, or a surrogate pair that wide text may carry from a UTF-16 source.
        const wchar_t* next = source + 1;
        if (next < end && *source >= 0xD800 && *source <= 0xDBFF && *next >= 0xDC00 && *next <= 0xDFFF)
            ++next;
        const wchar_t* from = source;
        WideToUtf8(&from, next, &target, bytes + sizeof bytes, kUtfLenient);
        const std::size_t count = static_cast<std::size_t>(target - bytes);
        // The length is checked before appending, so a character is dropped whole rather than
        // split. For example, with precision 4, "aé€" takes 1 + 2 bytes, then € needs 3 more,
        // making 6, so the result is "aé". As above, out must start empty.
        if (precision >= 0 && out.size() + count > static_cast<std::size_t>(precision))
            break;
        out.append(bytes, count);
        source = next;
    }
}

// A complete numeric field in ASCII: sign and radix prefix, then the digits. Zero padding goes
// between the two.
struct NumberText
{
    std::string prefix;
    std::string digits;
    // Cleared when an explicit precision sets the digit count, or for inf and nan; a '0' flag then
    // pads with spaces instead.
    bool zeroPadAllowed = true;
};

template <class C>
std::basic_string<C> Pad(const Directive& directive, const std::basic_string<C>& body,
                         const std::basic_string<C>& prefix = {}, bool zeroPad = false)
{
    // A width of 0, which is the default, never pads. With width 6, prefix "-" and body "42", zero
    // padding gives "-00042" and otherwise "   -42"; a left flag gives "-42   ".
    const std::size_t length = prefix.size() + body.size();
    const std::size_t width = static_cast<std::size_t>(directive.width);
    std::basic_string<C> field;
    if (length >= width)
        return prefix + body;
    const std::size_t fill = width - length;
    if (directive.left)
        field = prefix + body + std::basic_string<C>(fill, C(' '));
    else if (zeroPad)
        field = prefix + std::basic_string<C>(fill, C('0')) + body;
    else
        field = std::basic_string<C>(fill, C(' ')) + prefix + body;
    return field;
}

template <class C>
std::basic_string<C> Widen(const std::string& ascii)
{
    // Widens unit by unit, which is right only for ASCII; every NumberText built here is ASCII
    // (to_chars output, "nan", "inf", signs and radix prefixes).
    return std::basic_string<C>(ascii.begin(), ascii.end());
}

template <class C>
std::basic_string<C> PadNumber(const Directive& directive, const NumberText& number)
{
    // The '-' flag overrides '0', as in C.
    const bool zeroPad = directive.zero && !directive.left && number.zeroPadAllowed;
    return Pad<C>(directive, Widen<C>(number.digits), Widen<C>(number.prefix), zeroPad);
}

// A minus sign wins, then '+', then ' '; only signed conversions call this for integers, so '+'
// and ' ' do nothing for u, o, x and X.
std::string SignPrefix(const Directive& directive, bool negative)
{
    if (negative)
        return "-";
    if (directive.plus)
        return "+";
    if (directive.space)
        return " ";
    return {};
}

NumberText FormatInteger(const Directive& directive, std::uint64_t magnitude, bool negative)
{
    NumberText number;
    const char c = directive.conversion;
    // 'p' shares hexadecimal with 'x' and 'X', and later gets their upper-case digits.
    const int base = c == 'o' ? 8 : (c == 'x' || c == 'X' || c == 'p') ? 16 : 10;
    char digits[32];
    // A 64-bit value in base 8 takes at most 22 digits, so the 32-byte buffer always suffices.
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, magnitude, base);
    (void)error;
    number.digits.assign(digits, end);
    if (c == 'X' || c == 'p')
        std::transform(number.digits.begin(), number.digits.end(), number.digits.begin(),
                       [](char d) { return d >= 'a' && d <= 'f' ? static_cast<char>(d - 'a' + 'A') : d; });
    if (directive.precision >= 0)
    {
        // An explicit precision is the minimum number of digits; zero with precision 0 has none.
        number.zeroPadAllowed = false;
        // For example, precision 5 with 42 gives "00042", and precision 0 with 0 gives no digits,
        // which '#' with 'o' then turns into "0".
        if (directive.precision == 0 && magnitude == 0)
            number.digits.clear();
        else if (number.digits.size() < static_cast<std::size_t>(directive.precision))
            number.digits.insert(0, static_cast<std::size_t>(directive.precision) - number.digits.size(),
                                 '0');
    }
    // The octal '#' rule adds a leading zero only when the digits do not already start with one.
    // The hex prefix is left out for zero, so "%#x" of 0 prints "0".
    if (c == 'd' || c == 'i')
        number.prefix = SignPrefix(directive, negative);
    else if (directive.alternate && c == 'o' && (number.digits.empty() || number.digits[0] != '0'))
        number.digits.insert(0, 1, '0');
    else if (directive.alternate && (c == 'x' || c == 'X') && magnitude != 0)
        number.prefix = c == 'x' ? "0x" : "0X";
    return number;
}

std::string ToChars(double value, std::chars_format format, int precision)
{
    // Fixed notation of the largest double has 309 integer digits.
    std::string text(400 + static_cast<std::size_t>(std::max(precision, 0)), '\0');
    auto [end, error] = precision < 0
                            ? std::to_chars(text.data(), text.data() + text.size(), value, format)
                            : std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
    (void)error;
    // end marks the last character to_chars wrote, so the string is cut back to just the digits.
    text.resize(static_cast<std::size_t>(end - text.data()));
    return text;
}

// Removes zeros between the point and any exponent, and the point itself when no digit remains.
// For example, "1.500e+01" becomes "1.5e+01" and "2.000" becomes "2".
void StripTrailingZeros(std::string& digits)
{
    const std::size_t point = digits.find('.');
    if (point == std::string::npos)
        return;
    const std::size_t exponent = digits.find_first_of("eE", point);
    const std::size_t stop = exponent == std::string::npos ? digits.size() : exponent;
    std::size_t last = stop;
    while (last > point + 1 && digits[last - 1] == '0')
        --last;
    if (last == point + 1)
        last = point;
    digits.erase(last, stop - last);
}

// Places a decimal point after the leading digits when none is there ('#' flag).
void ForcePoint(std::string& digits)
{
    // For example, "1e+05" becomes "1.e+05" and the hex digits "1p+0" become "1.p+0".
    if (digits.find('.') != std::string::npos)
        return;
    const std::size_t exponent = digits.find_first_of("eEpP");
    digits.insert(exponent == std::string::npos ? digits.size() : exponent, 1, '.');
}

NumberText FormatFloating(const Directive& directive, double value)
{
    NumberText number;
    const char c = directive.conversion;
    const bool upper = c == 'E' || c == 'F' || c == 'G' || c == 'A';
    // Upper-case conversions are formatted as their lower-case forms, and the case is raised at
    // the end.
    const char lower = static_cast<char>(upper ? c - 'A' + 'a' : c);
    // signbit rather than a comparison with zero, so -0.0 prints "-0.000000" and a nan with its
    // sign bit set gets "-".
    number.prefix = SignPrefix(directive, std::signbit(value));
    const double magnitude = std::fabs(value);
    if (!std::isfinite(magnitude))
    {
        number.digits = std::isnan(magnitude) ? "nan" : "inf";
        number.zeroPadAllowed = false;
    }
    else if (lower == 'f')
    {
        number.digits =
            ToChars(magnitude, std::chars_format::fixed, directive.precision < 0 ? 6 : directive.precision);
    }
    else if (lower == 'e')
    {
        number.digits = ToChars(magnitude, std::chars_format::scientific,
                                directive.precision < 0 ? 6 : directive.precision);
    }
    else if (lower == 'g')
    {
        // The C rule: P significant digits; scientific when the exponent X is below -4 or not
        // below P, else fixed with P - 1 - X decimals; trailing zeros go unless '#'.
        const int p = directive.precision < 0 ? 6 : directive.precision == 0 ? 1 : directive.precision;
        const std::string scientific = ToChars(magnitude, std::chars_format::scientific, p - 1);
        // The exponent comes from the form already rounded to P digits, so rounding that adds a
        // digit moves the choice. For example, 0.0001234 with P 6 gives "1.23400e-04", so X is -4,
        // and the fixed form gets 9 decimals, "0.000123400", stripped to "0.0001234".
        const int x = std::atoi(scientific.c_str() + scientific.find('e') + 1);
        number.digits =
            (x < -4 || x >= p) ? scientific : ToChars(magnitude, std::chars_format::fixed, p - 1 - x);
        if (!directive.alternate)
            StripTrailingZeros(number.digits);
    }
    else
    {
        // Precision -1 asks to_chars for the shortest exact hex digits. The "0x" goes after the
        // sign because to_chars writes none.
        number.digits = ToChars(magnitude, std::chars_format::hex, directive.precision);
        number.prefix += "0x";
    }
    // Skipped for inf and nan, which must stay as words.
    if (directive.alternate && std::isfinite(magnitude))
        ForcePoint(number.digits);
    if (upper)
    {
        // This turns "inf" into "INF", 'e' into 'E' and 'p' into 'P'.
        std::transform(number.digits.begin(), number.digits.end(), number.digits.begin(),
                       [](char d) { return d >= 'a' && d <= 'z' ? static_cast<char>(d - 'a' + 'A') : d; });
        std::transform(number.prefix.begin(), number.prefix.end(), number.prefix.begin(),
                       [](char d) { return d == 'x' ? 'X' : d; });
    }
    return number;
}

// Reads a width or precision: digits, or '*' for an int argument.
template <class C>
std::int32_t ReadCount(const C*& p, va_list* args, bool& fromArgument)
{
    fromArgument = false;
    if (*p == C('*'))
    {
        ++p;
        fromArgument = true;
        return va_arg(*args, int);
    }
    std::int64_t value = 0;
    while (*p >= C('0') && *p <= C('9'))
    {
        // A long run of digits saturates at INT32_MAX instead of overflowing.
        value = std::min<std::int64_t>(value * 10 + (*p - C('0')), 0x7FFFFFFF);
        ++p;
    }
    return static_cast<std::int32_t>(value);
}

template <class C>
bool Matches(const C* p, const char* text)
{
    // The comparison stops at the first unit that differs, and the format's terminator differs
    // from every character of text, so reading never goes past the end of p.
    for (; *text; ++p, ++text)
        if (*p != C(*text))
            return false;
    return true;
}

// Parses the part of a conversion after '%'. Returns false when the format ends inside it.
template <class C>
bool ParseDirective(const C*& p, va_list* args, Directive& directive, std::int32_t capacity)
{
    // Flags may come in any order and any number of times.
    for (;; ++p)
    {
        if (*p == C('-'))
            directive.left = true;
        else if (*p == C('+'))
            directive.plus = true;
        else if (*p == C(' '))
            directive.space = true;
        else if (*p == C('#'))
            directive.alternate = true;
        else if (*p == C('0'))
            directive.zero = true;
        else
            break;
    }
    bool fromArgument = false;
    std::int32_t width = ReadCount(p, args, fromArgument);
    if (width < 0)
    {
        // A negative width from an argument means left-justified.
        directive.left = true;
        // INT32_MIN has no int32 negation, so it maps to the largest width; "%*d" with -5 gives a
        // left-justified width of 5.
        width = width == INT32_MIN ? 0x7FFFFFFF : -width;
    }
    // Anything wider or more precise than the output is cut anyway.
    directive.width = std::min(width, capacity);
    if (*p == C('.'))
    {
        ++p;
        const std::int32_t precision = ReadCount(p, args, fromArgument);
        // A negative precision from '*' counts as not given, as in C.
        directive.precision = precision < 0 ? -1 : std::min(precision, capacity);
    }
    // Longer modifiers are tested before their prefixes ("hh" before "h", "ll" before "l", "I64"
    // and "I32" before "I"), so each is taken whole.
    if (Matches(p, "hh"))
        directive.size = Size::Byte, p += 2;
    else if (*p == C('h'))
        directive.size = Size::Short, ++p;
    else if (Matches(p, "ll"))
        directive.size = Size::Wide64, p += 2;
    else if (*p == C('l') || *p == C('w'))
        directive.size = Size::Long, ++p;
    else if (*p == C('L'))
        directive.size = Size::Wide64, ++p;
    else if (Matches(p, "I64"))
        directive.size = Size::Wide64, p += 3;
    else if (Matches(p, "I32"))
        directive.size = Size::Long, p += 3;
    else if (*p == C('I') || *p == C('z') || *p == C('j') || *p == C('t'))
        directive.size = Size::Wide64, ++p;
    // The format ended inside the directive; Format then copies the partial directive as literal
    // text and stops.
    if (*p == C(0))
        return false;
    // A unit that is not printable ASCII becomes '?', which lands in Format's default case and is
    // copied as written.
    directive.conversion = (*p >= C(' ') && *p < C(0x7F)) ? static_cast<char>(*p) : '?';
    ++p;
    return true;
}

// Types narrower than int reach a variadic call as int, so an int is read and then narrowed; 300
// with "hh" gives 44. Long shares the default case, since "l" means 32 bits here.
std::int64_t ReadSigned(Size size, va_list* args)
{
    switch (size)
    {
    case Size::Byte:
        return static_cast<signed char>(va_arg(*args, int));
    case Size::Short:
        return static_cast<short>(va_arg(*args, int));
    case Size::Wide64:
        return va_arg(*args, long long);
    default:
        return va_arg(*args, int);
    }
}

std::uint64_t ReadUnsigned(Size size, va_list* args)
{
    switch (size)
    {
    case Size::Byte:
        return static_cast<unsigned char>(va_arg(*args, unsigned));
    case Size::Short:
        return static_cast<unsigned short>(va_arg(*args, unsigned));
    case Size::Wide64:
        return va_arg(*args, unsigned long long);
    default:
        return va_arg(*args, unsigned);
    }
}

// Whether a text or character conversion takes wide text, for output of width C.
template <class C>
bool TakesWide(const Directive& directive)
{
    // 'h' forces 8-bit and 'l' or 'w' forces wide. Otherwise a lower-case conversion takes the
    // output's own width and a capital takes the other one; for example, %S in wide output takes
    // 8-bit text.
    if (directive.size == Size::Short)
        return false;
    if (directive.size == Size::Long)
        return true;
    const bool capital = directive.conversion == 'S' || directive.conversion == 'C';
    return std::is_same_v<C, wchar_t> != capital;
}

template <class C>
std::int32_t Format(C* out, std::int32_t capacity, const C* format, va_list* args, bool* truncated)
{
    BoundedWriter<C> writer(out, capacity);
    const C* p = format;
    // Stops as soon as anything is cut, so later arguments are not read.
    while (*p != C(0) && !writer.IsTruncated())
    {
        if (*p != C('%'))
        {
            const C* run = p;
            while (*p != C(0) && *p != C('%'))
                ++p;
            writer.Put(run, static_cast<std::size_t>(p - run));
            continue;
        }
        const C* directiveStart = p++;
        Directive directive;
        // Arguments are taken in directive order; a '*' width or precision is read here, before
        // the value itself.
        if (!ParseDirective(p, args, directive, capacity))
        {
            writer.Put(directiveStart, static_cast<std::size_t>(p - directiveStart));
            break;
        }
        std::basic_string<C> field;
        switch (directive.conversion)
        {
        case 'd':
        case 'i':
        {
            const std::int64_t value = ReadSigned(directive.size, args);
            const std::uint64_t magnitude =
                value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
            field = PadNumber<C>(directive, FormatInteger(directive, magnitude, value < 0));
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            field =
                PadNumber<C>(directive, FormatInteger(directive, ReadUnsigned(directive.size, args), false));
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            field = PadNumber<C>(directive, FormatFloating(directive, va_arg(*args, double)));
            break;
        case 'p':
        {
            Directive address = directive;
            // Precision 16 zero-fills the address to 16 digits. Only the width of the caller's
            // directive is used; sign, '#' and '0' have no effect.
            address.precision = 16;
            const auto value = reinterpret_cast<std::uintptr_t>(va_arg(*args, void*));
            field = Pad<C>(directive, Widen<C>(FormatInteger(address, value, false).digits));
            break;
        }
        case 'c':
        case 'C':
        {
            // A character argument arrives promoted to int. Wide handling treats it as a code
            // point; 8-bit handling keeps the low byte.
            const int value = va_arg(*args, int);
            std::basic_string<C> text;
            if (TakesWide<C>(directive))
                AppendCodePoint(text, static_cast<char32_t>(static_cast<std::uint32_t>(value)));
            else
            {
                const auto byte = static_cast<unsigned char>(value);
                const char single[2] = {static_cast<char>(byte), 0};
                // AppendText would read a zero byte as empty text, so the zero is pushed directly;
                // the writer copies it and counts it in the length.
                if (byte == 0)
                    text.push_back(C(0));
                else
                    AppendText(text, single, -1);
            }
            field = Pad<C>(directive, text);
            break;
        }
        case 's':
        case 'S':
        {
            std::basic_string<C> text;
            if (TakesWide<C>(directive))
            {
                const wchar_t* value = va_arg(*args, const wchar_t*);
                // A null pointer prints "(null)", which precision can still shorten.
                AppendText(text, value ? value : L"(null)", directive.precision);
            }
            else
            {
                const char* value = va_arg(*args, const char*);
                AppendText(text, value ? value : "(null)", directive.precision);
            }
            field = Pad<C>(directive, text);
            break;
        }
        case 'n':
            // Writing through an argument is not supported: the pointer is only taken.
            (void)va_arg(*args, void*);
            break;
        case '%':
            field.push_back(C('%'));
            break;
        default:
            // Not a conversion: the text stands as it is written.
            field.assign(directiveStart, p);
            break;
        }
        // An empty field, as from %n, puts nothing.
        writer.Put(field);
    }
    // Written even when the format ended inside a directive or the text was cut.
    writer.Terminate();
    if (truncated)
        *truncated = writer.IsTruncated();
    return writer.GetLength();
}
} // namespace

std::int32_t FormatText(wchar_t* out, std::int32_t capacity, const wchar_t* format, va_list args,
                        bool* truncated)
{
    // Format advances this copy through a pointer, so ParseDirective, ReadCount and the Read
    // functions all take from one shared list; the args parameter itself is not advanced.
    va_list copy;
    va_copy(copy, args);
    const std::int32_t length = Format(out, capacity, format ? format : L"", &copy, truncated);
    va_end(copy);
    return length;
}

// Same steps as the wide overload, for 8-bit output.
std::int32_t FormatText(char* out, std::int32_t capacity, const char* format, va_list args, bool* truncated)
{
    va_list copy;
    va_copy(copy, args);
    const std::int32_t length = Format(out, capacity, format ? format : "", &copy, truncated);
    va_end(copy);
    return length;
}
} // namespace NV

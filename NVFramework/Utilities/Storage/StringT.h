#pragma once
// StringT: the framework's two string types, small value objects over a shared counted buffer.
//   StringT<wchar_t,char>  the wide string that the framework's interfaces pass. Each unit holds
//                          one code point.
//   StringT<char,wchar_t>  its 8-bit twin: plain bytes or UTF-8 (file contents, generated text,
//                          narrow paths).
//
// The buffer holds the text and its terminating zero. Copying a string shares the buffer; all
// empty strings of a type share one. A buffer is either
//   shareable (the normal state): never written while another string shares it; its size is
//     exactly text plus terminator, so the length needs no scan; or
//   locked: private to one string and writable through the pointer Lock returned; its length is
//     the units before the first zero. Unlock makes it shareable again at its exact size.
// Operations that produce text build new strings; only Lock, Unlock, Assign (and what assigns
// through it), AssignEdited, Append, Empty and SetCharAt change a string's own buffer.
//
// Lengths, indexes and counts are in units of the type and are signed 32-bit; kWholeText as a
// maximum stands for the whole text. Strings carry no lock: strings sharing a buffer may be used
// on different threads, a locked string belongs to one thread.
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Utilities/Storage/LIBuffer.h"

#include <cstdarg>
#include <cstdint>
#include <type_traits>

namespace NV
{
template <class C, class O>
class StringT;
template <class C, class O>
class StringArrayT;

inline constexpr std::int32_t kWholeText = 0x7FFFFFFE;

// The encodings of EncodeBytes.
inline constexpr int kEncodeHex = 0;
inline constexpr int kEncodeBase64 = 1;

// True for the wide string. Declared at namespace scope so that the constraints of
// out-of-line member definitions find it with every compiler.
template <class C>
inline constexpr bool kIsWideUnit = std::is_same_v<C, wchar_t>;

template <class C, class O>
class StringT
{
    static constexpr bool kWide = std::is_same_v<C, wchar_t>;
    static_assert(std::is_same_v<C, wchar_t> || std::is_same_v<C, char>);

public:
    using Char = C;
    using WideString = StringT<wchar_t, char>;
    using NarrowString = StringT<char, wchar_t>;

    // The empty string: shares the empty buffer.
    StringT();
    // Shares other's buffer, or copies its text when other is locked.
    StringT(const StringT& other);
    // Assign(text, kWholeText).
    StringT(const C* text);
    // Wide string from zero-terminated UTF-8 text (AssignUtf8).
    StringT(const O* utf8)
        requires(kIsWideUnit<C>);
    // 8-bit string holding the UTF-8 form of a wide string (AssignWide).
    StringT(const WideString& wide)
        requires(!kIsWideUnit<C>);
    // One character; the zero character gives the empty string.
    explicit StringT(C ch);
    // 8-bit string over a byte buffer: shares it when shareable, else holds a copy; the buffer is
    // then cut after its first zero (or given one at its end).
    explicit StringT(const ConstRCPtr<LIBuffer>& bytes)
        requires(!kIsWideUnit<C>);
    // Decimal text of value; a width of 0 or more pads with zeros to that width ("-07").
    StringT(int value, int width)
        requires(kIsWideUnit<C>);
    // Fixed-point text of value with precision decimals (six when precision is negative).
    StringT(double value, int precision)
        requires(kIsWideUnit<C>);
    virtual ~StringT();

    // Both shareable: this takes other's buffer. Otherwise other's text is assigned (into this
    // string's locked buffer when it is locked).
    StringT& operator=(const StringT& other);

    // The first up-to-maximum units of text. A locked string receives them in its locked buffer
    // (which grows when they do not fit) and stays locked; any other gets a new exact buffer.
    void Assign(const C* text, std::int32_t maximum = kWholeText);
    // The first up-to-maximum bytes of 8-bit text, read as UTF-8.
    void AssignNarrow(const char* text, std::int32_t maximum = kWholeText)
        requires(kIsWideUnit<C>);

    // Gives the string a private buffer of n units (0: length + 1) and returns the pointer to
    // write through; a lock shorter than the text cuts it. Null when already locked.
    C* Lock(std::int32_t n = 0);
    // Makes the buffer shareable again at its exact size. 1 when the string was not locked.
    std::int32_t Unlock();
    bool IsLocked() const { return !mBuffer->IsShareable(); }

    std::int32_t GetLength() const;
    bool IsEmpty() const { return GetBuffer()[0] == C(0); }
    // The first unit; valid in both states, written only while locked.
    const C* GetBuffer() const { return static_cast<const C*>(mBuffer->GetData()); }
    // The counted buffer, for identity checks and for handing text over as bytes.
    const ConstRCPtr<LIBuffer>& GetStorage() const { return mBuffer; }
    // Raises a "Runtime Error" when index is not below the length.
    void SetCharAt(std::int32_t index, C unit)
        requires(!kIsWideUnit<C>);
    void Empty()
        requires(kIsWideUnit<C>);

    void Append(const StringT& other);
    StringT operator+(const StringT& other) const;
    // E_INVALIDARG (nothing changed) for an index past the end, else S_OK.
    NVRESULT Insert(std::int32_t index, const StringT& other);
    NVRESULT Insert(std::int32_t index, const C* text, std::int32_t maximum = kWholeText);
    NVRESULT InsertNarrow(std::int32_t index, const char* text, std::int32_t maximum = kWholeText)
        requires(kIsWideUnit<C>);
    bool RemoveRange(std::int32_t index, std::int32_t count)
        requires(kIsWideUnit<C>);
    // This string becomes source's text with count units at index replaced by other's text;
    // E_INVALIDARG (nothing changed) for a range outside source's text. A string that alone holds
    // a shareable buffer is given the text in that same block, grown when it must be: an editor
    // that keeps the text its last edit replaced builds the next edit of a long text there
    // instead of in new memory. Otherwise the text goes into a new buffer (or a locked string's
    // own, as Assign does).
    NVRESULT AssignEdited(const StringT& source, std::int32_t index, std::int32_t count,
                          const StringT& other);
    // Replaces up to count occurrences (-1: all), left to right, never searching replaced text.
    // Nothing changes (0) for a count of 0, an empty search or an empty replacement.
    std::int32_t Replace(const StringT& search, const StringT& replacement, std::int32_t count = -1);

    // A negative start counts from the end; a negative count reaches the end of the text.
    StringT Mid(std::int32_t start, std::int32_t count) const;
    StringT MidToEnd(std::int32_t start) const;
    // Index of the first occurrence of other, or -1; an empty other is found at 0.
    std::int32_t Find(const StringT& other) const;
    std::int32_t IndexOfChar(char ch, std::int32_t start = 0) const
        requires(kIsWideUnit<C>);

    // Exact comparison with zero-terminated text; null or empty text equals the empty string.
    bool IsEqual(const C* text) const
        requires(kIsWideUnit<C>);
    bool operator==(const StringT& other) const
        requires(kIsWideUnit<C>);
    bool Equals(const StringT& other) const
        requires(kIsWideUnit<C>)
    {
        return *this == other;
    }
    bool IsDifferent(const StringT& other) const
        requires(kIsWideUnit<C>)
    {
        return !(*this == other);
    }
    // Case-sensitive: ordinal, -1, 0 or 1. Otherwise ignoring case (CaseMapping.h), its sign.
    std::int32_t Compare(const StringT& other, bool caseSensitive = true) const
        requires(kIsWideUnit<C>);
    // Ordinal: by code unit, a proper prefix first.
    bool operator<(const StringT& other) const
        requires(kIsWideUnit<C>);
    // Ordinal less-or-equal, the order of sorted string arrays.
    bool IsLessOrEqual(const StringT& other) const
        requires(kIsWideUnit<C>);
    bool StartsWith(const StringT& other) const
        requires(kIsWideUnit<C>);
    bool EndsWith(const StringT& other) const
        requires(kIsWideUnit<C>);

    StringT ToUpper() const;
    StringT ToLower() const
        requires(kIsWideUnit<C>);
    // Leading, then trailing characters of " \t\r\n" removed.
    StringT Trim() const
        requires(kIsWideUnit<C>);
    StringT TrimRight(const C* set) const
        requires(kIsWideUnit<C>);
    // Every unit found in set becomes replacement; a zero replacement changes nothing.
    StringT& ReplaceAnyOf(const C* set, C replacement)
        requires(kIsWideUnit<C>);
    // This becomes the first token (leading delimiters skipped); returns the text after the one
    // delimiter that ended it.
    StringT SplitFirstToken(const C* delimiters)
        requires(kIsWideUnit<C>);
    StringArrayT<C, O> Split(const C* separators, bool keepTrailingEmpty = false) const
        requires(kIsWideUnit<C>);
    std::int32_t SplitInto(StringArrayT<C, O>& array, const C* separators,
                           bool keepTrailingEmpty = false) const
        requires(kIsWideUnit<C>);

    NarrowString ToCharString() const
        requires(kIsWideUnit<C>);
    // The leading part of the text that forms a decimal number; 0 when none. Always '.'.
    double ToDouble() const
        requires(kIsWideUnit<C>);
    // The decimal integer the text begins with, as the C library's wide-text conversion reads
    // it, whatever the locale: leading blanks, an optional sign, then digits up to the first
    // other character; 0 without digits. Saturates at the ends of the 32-bit range.
    std::int32_t ToInt() const
        requires(kIsWideUnit<C>);

    // target = the UTF-8 text of n bytes (-1: through the terminator). E_FAIL when the text is
    // not well-formed; target then holds what was converted before the fault.
    static NVRESULT AssignUtf8(WideString& target, const char* text, std::int32_t n)
        requires(kIsWideUnit<C>);
    // target = the UTF-8 form of n wide units (-1: through the terminator). E_FAIL when the
    // text ends inside a surrogate pair; target then holds what came before.
    static NVRESULT AssignWide(NarrowString& target, const wchar_t* text, std::int32_t n)
        requires(!kIsWideUnit<C>);

    // printf-style formatting with the framework's format meanings (FormatEngine.h), through a
    // shared buffer per width; a text longer than 16383 units is cut there.
    static StringT Format(const C* format, ...);
    static StringT FormatV(const C* format, va_list args);
    // The same through a buffer of its own, assigned with Assign.
    StringT& AssignFormat(const C* format, ...)
        requires(kIsWideUnit<C>);

    // Hexadecimal (upper case, kEncodeHex) or Base64 with padding (kEncodeBase64) text of the
    // bytes; another encoding leaves the string empty.
    StringT& EncodeBytes(int encoding, const void* data, std::int32_t length)
        requires(!kIsWideUnit<C>);
    static StringT FromBytes(int encoding, const void* data, std::int32_t length)
        requires(!kIsWideUnit<C>);

    // The process-wide empty string of the type.
    static const StringT& EmptyString();

private:
    struct MakeEmptyTag
    {
    };
    explicit StringT(MakeEmptyTag);

    C* Data() const { return static_cast<C*>(mBuffer->GetData()); }
    std::uint32_t Units() const { return mBuffer->GetSize() / sizeof(C); }
    // A locked buffer is private to this string, so it may be written through the shared view.
    LIBuffer* Writable() const { return const_cast<LIBuffer*>(mBuffer.Get()); }
    bool SharesBufferWith(const StringT& other) const { return mBuffer.Get() == other.mBuffer.Get(); }
    void TakeEmpty();
    // A new shareable buffer of exactly length + 1 units holding the text.
    void SetText(const C* text, std::uint32_t length);
    // Assign for text of known length, which may lie in this string's own buffer.
    void AssignUnits(const C* text, std::uint32_t length);

    ConstRCPtr<LIBuffer> mBuffer;
};

extern template class StringT<wchar_t, char>;
extern template class StringT<char, wchar_t>;
} // namespace NV

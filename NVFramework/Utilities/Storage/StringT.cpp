/*
 * Implements the reference-counted text string for wide and narrow code units. Each string holds a
 * counted buffer whose size, while unlocked, is exactly its text plus one terminator unit, so
 * copies share buffers and GetLength reads the size instead of scanning. Lock marks the buffer
 * unshareable, cloning it first when another string holds it, and hands out writable room; Unlock
 * cuts the size back at the first zero and makes the buffer shareable again. Editing methods check
 * IsLocked to choose between building one fresh buffer (SetText or Spliced) and writing in place.
 * Formatting uses one locked shared buffer per width, and the UTF-8 and wide conversions fill a
 * zeroed buffer sized for the worst case and then trim it.
 */
#include "Utilities/Storage/StringT.h"

#include "ObjectBase/Exception.h"
#include "Platform/ProcessExit.h"
#include "Threads/SpinEventLock.h"
#include "Utilities/Storage/CaseMapping.h"
#include "Utilities/Storage/FormatEngine.h"
#include "Utilities/Storage/LBufferT.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/UtfConversion.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cwchar>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace NV
{
namespace
{
// Strings keep their text in byte buffers with a granule of 1 and up to 128 spare bytes.
using TextBuffer = LBufferT<1, 128>;

// The source name that both error texts carry beside their function name.
constexpr const char* kStringSource = "NVFramework/Utilities/Storage/StringT";
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace StringLine
{
constexpr int kLock = 831;
constexpr int kSetCharAt = 872;
} // namespace StringLine

// Picks the function name for Lock's error text by unit type, so each instantiation reports its
// own signature.
template <class C>
const char* LockFunctionName()
{
    return std::is_same_v<C, wchar_t> ? "NV::StringT<wchar_t,char>::Lock" : "NV::StringT<char,wchar_t>::Lock";
}

// Units before the first zero, at most bound.
template <class C>
std::uint32_t BoundedLength(const C* text, std::uint32_t bound)
{
    // Stops at bound even when no terminator comes first, so a locked buffer's room limits the
    // scan; e.g. "abcd" with bound 3 gives 3.
    std::uint32_t n = 0;
    while (n < bound && text[n] != C(0))
        ++n;
    return n;
}

// A null set contains nothing, which is how the trims and SplitInto treat absent separators; the
// set's own terminator is never matched.
template <class C>
bool Contains(const C* set, C unit)
{
    if (set == nullptr)
        return false;
    for (; *set != C(0); ++set)
        if (*set == unit)
            return true;
    return false;
}

// Zero filling is the default, so a fresh buffer already ends in a terminator; callers that write
// every unit pass false.
ConstRCPtr<LIBuffer> NewBuffer(std::uint32_t bytes, bool zeroFill = true)
{
    ConstRCPtr<LIBuffer> buffer;
    TextBuffer::Create(buffer, bytes, 0, zeroFill);
    return buffer;
}

// The own units of text with count units at index replaced by length units of other, in one new
// exact buffer written once: a long text edited in one place is copied a single time. Null when
// nothing is left.
template <class C>
ConstRCPtr<LIBuffer> Spliced(const C* text, std::uint32_t own, std::uint32_t index, std::uint32_t count,
                             const C* other, std::uint32_t length)
{
    // Precondition: index + count <= own. Example: text "hello" (own 5), index 1, count 3, other
    // "XY" (length 2) gives total 4 and the buffer "hXYo" plus its terminator.
    const std::uint32_t total = own - count + length;
    if (total == 0)
        return {};
    // Exactly total + 1 units, which keeps the unlocked-size rule; the buffer is not zeroed,
    // because every unit is written below.
    ConstRCPtr<LIBuffer> buffer = NewBuffer((total + 1) * sizeof(C), false);
    C* target = static_cast<C*>(buffer->GetData());
    std::memcpy(target, text, index * sizeof(C));
    if (length != 0)
        std::memcpy(target + index, other, length * sizeof(C));
    std::memcpy(target + index + length, text + index + count, (own - index - count) * sizeof(C));
    target[total] = C(0);
    return buffer;
}
} // namespace

// ---- Construction and assignment -------------------------------------------------------------

template <class C, class O>
StringT<C, O>::StringT(MakeEmptyTag) : mBuffer(NewBuffer(sizeof(C)))
{
}

template <class C, class O>
const StringT<C, O>& StringT<C, O>::EmptyString()
{
    // Never destroyed: strings with static storage may still become empty while the process
    // exits, after a destroyed empty string would have been gone.
    static const StringT* const empty = new StringT(MakeEmptyTag{});
    return *empty;
}

// Every default string shares the one empty buffer, so making one allocates nothing.
template <class C, class O>
StringT<C, O>::StringT() : mBuffer(EmptyString().mBuffer)
{
}

template <class C, class O>
StringT<C, O>::StringT(const StringT& other) : StringT()
{
    // A locked string's buffer is unshareable and may still be written, so its text is copied;
    // otherwise the copy only takes another reference.
    if (other.IsLocked())
        AssignUnits(other.GetBuffer(), static_cast<std::uint32_t>(other.GetLength()));
    else
        mBuffer = other.mBuffer;
}

template <class C, class O>
StringT<C, O>::StringT(const C* text) : StringT()
{
    Assign(text, kWholeText);
}

template <class C, class O>
StringT<C, O>::StringT(const O* utf8)
    requires(kIsWideUnit<C>)
    : StringT()
{
    // The UTF-8 conversion runs to the terminator (-1); a conversion that does not finish cleanly
    // still leaves the text it produced, as its result is not kept.
    AssignUtf8(*this, utf8, -1);
}

template <class C, class O>
StringT<C, O>::StringT(const WideString& wide)
    requires(!kIsWideUnit<C>)
    : StringT()
{
    AssignWide(*this, wide.GetBuffer(), -1);
}

template <class C, class O>
StringT<C, O>::StringT(C ch) : StringT()
{
    // A zero unit would be a terminator, so it gives the empty string; otherwise two zeroed units
    // hold the unit and its terminator.
    if (ch != C(0))
    {
        mBuffer = NewBuffer(2 * sizeof(C));
        Data()[0] = ch;
    }
}

template <class C, class O>
StringT<C, O>::StringT(const ConstRCPtr<LIBuffer>& bytes)
    requires(!kIsWideUnit<C>)
    : StringT()
{
    if (!bytes)
        return;
    // A shareable buffer is taken as it is; an unshareable one is copied, so this string does not
    // share it.
    if (bytes->IsShareable())
        mBuffer = bytes;
    else
        mBuffer = DynamicCast<LIBuffer>(ConstRCPtr<LRefCountedObject>(bytes->CreateCopy()));
    LIBuffer* buffer = Writable();
    // The text ends at the first zero within the bytes, or at their end; the size is then set to
    // that length plus one terminator, so a buffer starting with zero gives the one-byte empty
    // text.
    const std::uint32_t size = buffer->GetSize();
    const auto* data = static_cast<const char*>(buffer->GetData());
    const std::uint32_t length = size == 0 ? 0 : BoundedLength(data, size);
    buffer->SetSize(length + 1);
    static_cast<char*>(buffer->GetData())[length] = 0;
}

template <class C, class O>
StringT<C, O>::~StringT() = default;

template <class C, class O>
StringT<C, O>& StringT<C, O>::operator=(const StringT& other)
{
    // Assigning a string to itself changes nothing.
    if (this == &other)
        return *this;
    // Only two unlocked strings share a buffer; a locked target keeps its room and copies the text
    // in, and a locked source is copied because its buffer cannot be shared.
    if (!IsLocked() && !other.IsLocked())
        mBuffer = other.mBuffer;
    else
        AssignUnits(other.GetBuffer(), static_cast<std::uint32_t>(other.GetLength()));
    return *this;
}

template <class C, class O>
void StringT<C, O>::TakeEmpty()
{
    // Swaps this string's buffer for the shared empty one; used wherever a result has no units.
    mBuffer = EmptyString().mBuffer;
}

template <class C, class O>
void StringT<C, O>::SetText(const C* text, std::uint32_t length)
{
    // A zero length shares the empty buffer instead of allocating one unit.
    if (length == 0)
    {
        TakeEmpty();
        return;
    }
    // Every unit is written below: the buffer is not cleared first (a long text would be
    // written twice).
    ConstRCPtr<LIBuffer> buffer = NewBuffer((length + 1) * sizeof(C), false);
    std::memcpy(buffer->GetData(), text, length * sizeof(C));
    static_cast<C*>(buffer->GetData())[length] = C(0);
    // Replacing the pointer releases the old buffer only after the copy, so text may lie in it.
    mBuffer = std::move(buffer);
}

template <class C, class O>
void StringT<C, O>::AssignUnits(const C* text, std::uint32_t length)
{
    // An unlocked string always gets a fresh buffer, so other holders of the old one keep their
    // text.
    if (!IsLocked())
    {
        SetText(text, length);
        return;
    }
    // A locked string keeps its buffer and its room; only the terminator is written.
    if (length == 0)
    {
        Data()[0] = C(0);
        return;
    }
    // Example: a string locked with room for 4 units that is assigned a 6-unit text has its buffer
    // resized to 7 units.
    if (length + 1 > Units())
    {
        // The text does not fit the locked room: the room grows to hold it, rather than cutting
        // it. Text from this very buffer is kept by the resize.
        const C* own = Data();
        const bool fromSelf = text >= own && text < own + Units();
        const std::size_t offset = fromSelf ? static_cast<std::size_t>(text - own) : 0;
        Writable()->SetSize((length + 1) * sizeof(C));
        if (fromSelf)
            text = Data() + offset;
    }
    // memmove, because text may lie in this very buffer when a locked string is assigned part of
    // itself.
    std::memmove(Data(), text, length * sizeof(C));
    Data()[length] = C(0);
}

template <class C, class O>
void StringT<C, O>::Assign(const C* text, std::int32_t maximum)
{
    // Null text, a zero maximum or an empty text all give the empty string, or an empty locked
    // room.
    if (text == nullptr || maximum == 0 || text[0] == C(0))
    {
        AssignUnits(text, 0);
        return;
    }
    // A negative maximum means no bound; otherwise the text is cut at maximum units, e.g. "hello"
    // with maximum 3 stores "hel".
    const std::uint32_t bound = maximum < 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(maximum);
    AssignUnits(text, BoundedLength(text, bound));
}

template <class C, class O>
void StringT<C, O>::AssignNarrow(const char* text, std::int32_t maximum)
    requires(kIsWideUnit<C>)
{
    if (text == nullptr || maximum == 0 || text[0] == 0)
    {
        Assign(nullptr, 0);
        return;
    }
    const std::uint32_t bound = maximum < 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(maximum);
    WideString converted;
    // The bounded byte count is passed, so the UTF-8 conversion stops at maximum bytes even when
    // no terminator is there.
    AssignUtf8(converted, text, static_cast<std::int32_t>(BoundedLength(text, bound)));
    // An unlocked string takes the converted buffer whole; a locked one copies the text into its
    // own room.
    if (IsLocked())
        AssignUnits(converted.GetBuffer(), static_cast<std::uint32_t>(converted.GetLength()));
    else
        mBuffer = converted.mBuffer;
}

// ---- Lock and Unlock ---------------------------------------------------------------------------

template <class C, class O>
C* StringT<C, O>::Lock(std::int32_t n)
{
    // Locks do not nest: a second Lock returns null and changes nothing.
    if (IsLocked())
        return nullptr;
    // A value of n <= 0 asks for room for the current text and its terminator. A larger n adds
    // zeroed spare room, and a smaller one cuts the text; e.g. "abc" locked with n = 2 keeps "a"
    // and a terminator.
    const std::uint32_t units =
        n <= 0 ? static_cast<std::uint32_t>(GetLength()) + 1 : static_cast<std::uint32_t>(n);
    const std::uint32_t oldSize = mBuffer->GetSize();
    // A buffer that other strings hold is cloned at the new size, so their text stays as it was; a
    // failed clone raises Lock's runtime error.
    if (mBuffer->GetRefCount() > 1)
    {
        ConstRCPtr<LIBuffer> clone = mBuffer->Clone(units * sizeof(C), 0);
        if (!clone)
            ThrowRuntimeError(
                ErrorText(kRuntimeError, "", LockFunctionName<C>(), kStringSource, StringLine::kLock));
        mBuffer = std::move(clone);
    }
    LIBuffer* buffer = Writable();
    // The buffer stays unshareable while the caller writes into it; Unlock clears the mark.
    buffer->SetUnshareable(true);
    buffer->SetSize(units * sizeof(C));
    // Room added to a buffer kept in place starts zeroed, as a cloned one does.
    if (units * sizeof(C) > oldSize)
        std::memset(static_cast<char*>(buffer->GetData()) + oldSize, 0, units * sizeof(C) - oldSize);
    // The last unit is forced to zero, so the text always ends within the room, whatever the
    // caller's units hold.
    Data()[units - 1] = C(0);
    return Data();
}

template <class C, class O>
std::int32_t StringT<C, O>::Unlock()
{
    // Unlocking a string that is not locked does nothing and returns 1; a real unlock returns 0.
    if (!IsLocked())
        return 1;
    // The text ends at the first zero the caller left; e.g. a 10-unit room holding "abc" and zeros
    // unlocks to a 4-unit buffer.
    const std::uint32_t length = BoundedLength(GetBuffer(), Units());
    // When nothing was written, the string takes the shared empty buffer and the locked one is
    // released.
    if (length == 0)
    {
        TakeEmpty();
        return 0;
    }
    LIBuffer* buffer = Writable();
    buffer->SetSize((length + 1) * sizeof(C));
    // A lock of exactly the text's length holds no terminator; the resize makes room for one.
    Data()[length] = C(0);
    buffer->SetUnshareable(false);
    return 0;
}

template <class C, class O>
std::int32_t StringT<C, O>::GetLength() const
{
    // Unlocked, the size is exactly the text plus its terminator, so the length needs no scan;
    // locked, the room may hold spare units, so it is scanned.
    if (!IsLocked())
        return static_cast<std::int32_t>(Units()) - 1;
    return static_cast<std::int32_t>(BoundedLength(GetBuffer(), Units()));
}

template <class C, class O>
void StringT<C, O>::SetCharAt(std::int32_t index, C unit)
    requires(!kIsWideUnit<C>)
{
    // The unsigned compare also rejects a negative index.
    if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(GetLength()))
        ThrowRuntimeError(ErrorText(kRuntimeError, "", "NV::StringT<char,wchar_t>::SetCharAt", kStringSource,
                                    StringLine::kSetCharAt));
    // Writing the unit that is already there is skipped, so a shared buffer is not cloned for
    // nothing.
    if (GetBuffer()[index] == unit)
        return;
    if (IsLocked())
    {
        Data()[index] = unit;
        return;
    }
    // An unlocked string is locked at its current length, which clones a shared buffer; the unit
    // is written and the string is unlocked again.
    Lock(0)[index] = unit;
    Unlock();
}

template <class C, class O>
void StringT<C, O>::Empty()
    requires(kIsWideUnit<C>)
{
    // A locked string gets a terminator at its start and keeps its room; an unlocked one takes the
    // shared empty buffer.
    AssignUnits(nullptr, 0);
}

// ---- Building text ----------------------------------------------------------------------------

template <class C, class O>
void StringT<C, O>::Append(const StringT& other)
{
    // An empty other adds nothing, and a shared buffer is then not cloned.
    if (other.GetBuffer()[0] == C(0))
        return;
    const std::uint32_t length = static_cast<std::uint32_t>(GetLength());
    const std::uint32_t otherLength = static_cast<std::uint32_t>(other.GetLength());
    const std::uint32_t total = length + otherLength;
    if (IsLocked())
    {
        // Locked: the room grows to fit, and the terminator is written here because there is no
        // Unlock.
        Writable()->SetSize((total + 1) * sizeof(C));
        // Read other only now: when it is this string, its text moved with the buffer.
        std::memmove(Data() + length, other.GetBuffer(), otherLength * sizeof(C));
        Data()[total] = C(0);
        return;
    }
    // Unlocked: Lock with total + 1 units clones a shared buffer or grows this one, with the new
    // units zeroed, and Unlock then finds the length at total; e.g. "ab" plus "cde" locks 6 units
    // and unlocks to "abcde".
    C* target = Lock(static_cast<std::int32_t>(total + 1));
    std::memmove(target + length, other.GetBuffer(), otherLength * sizeof(C));
    Unlock();
}

template <class C, class O>
StringT<C, O> StringT<C, O>::operator+(const StringT& other) const
{
    // The copy shares this string's buffer until Append's Lock clones it.
    StringT result(*this);
    result.Append(other);
    return result;
}

template <class C, class O>
NVRESULT StringT<C, O>::Insert(std::int32_t index, const StringT& other)
{
    const std::int32_t length = GetLength();
    // The unsigned compare rejects a negative index; index == length appends.
    if (static_cast<std::uint32_t>(index) > static_cast<std::uint32_t>(length))
        return E_INVALIDARG;
    // A locked string rebuilds its text from parts and assigns it back, which copies the text into
    // the locked room through operator=. The append path works on a copy of other, so a string
    // inserted into itself is read before it changes.
    if (!IsLocked())
    {
        // Unlocked strings get one new spliced buffer; a result with no units takes the shared
        // empty buffer.
        ConstRCPtr<LIBuffer> buffer =
            Spliced(GetBuffer(), static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(index), 0,
                    other.GetBuffer(), static_cast<std::uint32_t>(other.GetLength()));
        if (buffer)
            mBuffer = std::move(buffer);
        else
            TakeEmpty();
    }
    else if (index == length)
        Append(StringT(other));
    else if (index == 0)
        *this = other + *this;
    else
        *this = Mid(0, index) + other + MidToEnd(index);
    return S_OK;
}

template <class C, class O>
NVRESULT StringT<C, O>::Insert(std::int32_t index, const C* text, std::int32_t maximum)
{
    // Raw text first becomes a temporary string, under the same maximum rules as Assign.
    StringT part;
    part.Assign(text, maximum);
    return Insert(index, part);
}

template <class C, class O>
NVRESULT StringT<C, O>::InsertNarrow(std::int32_t index, const char* text, std::int32_t maximum)
    requires(kIsWideUnit<C>)
{
    // The narrow text is converted from UTF-8 into a temporary string, then inserted.
    StringT part;
    part.AssignNarrow(text, maximum);
    return Insert(index, part);
}

template <class C, class O>
bool StringT<C, O>::RemoveRange(std::int32_t index, std::int32_t count)
    requires(kIsWideUnit<C>)
{
    const std::int64_t length = GetLength();
    // The index must name an existing unit, so an empty string, or an index at the end, fails even
    // with a count of 0. Example: "hello" with index 1 and count 3 leaves "ho".
    if (index < 0 || index >= length || count < 0 || std::int64_t{index} + count > length)
        return false;
    if (!IsLocked())
    {
        // Unlocked: one spliced buffer; removing every unit takes the shared empty buffer.
        ConstRCPtr<LIBuffer> buffer =
            Spliced<C>(GetBuffer(), static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(index),
                       static_cast<std::uint32_t>(count), nullptr, 0);
        if (buffer)
            mBuffer = std::move(buffer);
        else
            TakeEmpty();
    }
    else
        *this = Mid(0, index) + MidToEnd(index + count);
    return true;
}

template <class C, class O>
NVRESULT StringT<C, O>::AssignEdited(const StringT& source, std::int32_t index, std::int32_t count,
                                     const StringT& other)
{
    const std::int64_t length = source.GetLength();
    // Unlike RemoveRange, index may equal the length, which inserts at the end.
    if (index < 0 || count < 0 || index > length || std::int64_t{index} + count > length)
        return E_INVALIDARG;
    const auto own = static_cast<std::uint32_t>(length);
    const auto at = static_cast<std::uint32_t>(index);
    const auto removed = static_cast<std::uint32_t>(count);
    const auto inserted = static_cast<std::uint32_t>(other.GetLength());
    // Example: source "hello", index 1, count 3, other "XY" gives a total of 4 units and the text
    // "hXYo".
    const std::uint32_t total = own - removed + inserted;
    // Only a block no other string can see may be written; source and other are read while it
    // is, so neither may lie in it.
    const bool reuse = total != 0 && !IsLocked() && mBuffer->GetRefCount() == 1 &&
                       !SharesBufferWith(source) && !SharesBufferWith(other);
    // The edit is built in a fresh buffer and assigned, which keeps a locked string's room through
    // operator=.
    if (!reuse)
    {
        StringT edited;
        if (ConstRCPtr<LIBuffer> buffer =
                Spliced(source.GetBuffer(), own, at, removed, other.GetBuffer(), inserted))
            edited.mBuffer = std::move(buffer);
        *this = edited;
        return S_OK;
    }
    LIBuffer* buffer = Writable();
    const std::uint64_t bytes = (std::uint64_t{total} + 1) * sizeof(C);
    // The block grows with spare room only when the text outgrows its capacity and the padded size
    // still fits in 32 bits.
    if (bytes > buffer->GetCapacity() && bytes + TextBuffer::kKeepLimit <= UINT32_MAX)
    {
        // The block grows by the spare room a text buffer may keep, so that the next edits that
        // lengthen the text by a little still fit in it.
        buffer->SetSize(static_cast<std::uint32_t>(bytes + TextBuffer::kKeepLimit));
    }
    // The size is then set to exactly total + 1 units, so GetLength, which reads the size, gives
    // total.
    buffer->SetSize(static_cast<std::uint32_t>(bytes));
    C* target = Data();
    std::memcpy(target, source.GetBuffer(), at * sizeof(C));
    if (inserted != 0)
        std::memcpy(target + at, other.GetBuffer(), inserted * sizeof(C));
    std::memcpy(target + at + inserted, source.GetBuffer() + at + removed, (own - at - removed) * sizeof(C));
    target[total] = C(0);
    return S_OK;
}

template <class C, class O>
std::int32_t StringT<C, O>::Replace(const StringT& search, const StringT& replacement, std::int32_t count)
{
    // A zero count, an empty search text or an empty replacement change nothing and return 0; a
    // negative count replaces every occurrence.
    if (count == 0 || search.IsEmpty() || replacement.IsEmpty())
        return 0;
    const std::basic_string_view<C> text(GetBuffer(), static_cast<std::size_t>(GetLength()));
    const std::basic_string_view<C> what(search.GetBuffer(), static_cast<std::size_t>(search.GetLength()));
    const std::basic_string_view<C> with(replacement.GetBuffer(),
                                         static_cast<std::size_t>(replacement.GetLength()));
    std::basic_string<C> result;
    std::int32_t made = 0;
    std::size_t from = 0;
    // Matches are found left to right without overlap: "aaaa" with "aa" replaced by "b" gives "bb"
    // and returns 2.
    while (count < 0 || made < count)
    {
        const std::size_t at = text.find(what, from);
        if (at == std::basic_string_view<C>::npos)
            break;
        result.append(text.substr(from, at - from)).append(with);
        from = at + what.size();
        ++made;
    }
    // When nothing matched, the buffer is left as it was and stays shared.
    if (made == 0)
        return 0;
    result.append(text.substr(from));
    // AssignUnits keeps a locked string's room.
    AssignUnits(result.data(), static_cast<std::uint32_t>(result.size()));
    return made;
}

// ---- Reading text -----------------------------------------------------------------------------

template <class C, class O>
StringT<C, O> StringT<C, O>::Mid(std::int32_t start, std::int32_t count) const
{
    // A negative start counts from the end, and a negative count means to the end. On "abcdef",
    // Mid(-3, 2) is "de"; Mid(-8, 3) loses its two units of overshoot and gives "a"; Mid(-10, 3)
    // is empty.
    const std::int64_t length = GetLength();
    std::int64_t first = start;
    std::int64_t n = count;
    if (first < 0)
    {
        first += length;
        if (first < 0)
        {
            // The window starts before the text: it loses the overshoot. A window that ends
            // before the text even begins is empty (a negative count still means "to the end").
            n += first;
            first = 0;
            if (count >= 0 && n <= 0)
                return StringT();
        }
    }
    if (first >= length || n == 0)
        return StringT();
    const std::uint64_t available = static_cast<std::uint64_t>(length - first);
    // A negative n becomes a large unsigned value here, so it takes every available unit.
    const std::uint64_t taken = std::min<std::uint64_t>(static_cast<std::uint32_t>(n), available);
    StringT result;
    // SetText always builds a new buffer, even when the whole text is taken.
    result.SetText(GetBuffer() + first, static_cast<std::uint32_t>(taken));
    return result;
}

template <class C, class O>
StringT<C, O> StringT<C, O>::MidToEnd(std::int32_t start) const
{
    // The count runs from start to the end, so a start past the end gives an empty string.
    return Mid(start, GetLength() - start);
}

template <class C, class O>
std::int32_t StringT<C, O>::Find(const StringT& other) const
{
    // An empty other is found at index 0.
    const std::basic_string_view<C> text(GetBuffer(), static_cast<std::size_t>(GetLength()));
    const std::size_t at =
        text.find(std::basic_string_view<C>(other.GetBuffer(), static_cast<std::size_t>(other.GetLength())));
    return at == std::basic_string_view<C>::npos ? -1 : static_cast<std::int32_t>(at);
}

template <class C, class O>
std::int32_t StringT<C, O>::IndexOfChar(char ch, std::int32_t start) const
    requires(kIsWideUnit<C>)
{
    // The character is one UTF-8 byte, so only a byte below 0x80 stands for a character.
    if (static_cast<unsigned char>(ch) >= 0x80)
        return -1;
    const std::int32_t length = GetLength();
    // A negative start searches from the beginning.
    for (std::int32_t i = std::max(start, 0); i < length; ++i)
        if (GetBuffer()[i] == static_cast<C>(ch))
            return i;
    return -1;
}

template <class C, class O>
bool StringT<C, O>::IsEqual(const C* text) const
    requires(kIsWideUnit<C>)
{
    // Null and empty text equal only the empty string.
    if (text == nullptr || text[0] == C(0))
        return IsEmpty();
    const std::uint32_t length = static_cast<std::uint32_t>(GetLength());
    const C* own = GetBuffer();
    // Units are compared up to this string's length, and the text must end exactly there: "ab"
    // equals "ab" but not "abc".
    for (std::uint32_t i = 0; i < length; ++i)
        if (own[i] != text[i])
            return false;
    return text[length] == C(0);
}

template <class C, class O>
bool StringT<C, O>::operator==(const StringT& other) const
    requires(kIsWideUnit<C>)
{
    if (SharesBufferWith(other))
        return true;
    // Lengths are known without a scan for shareable strings: texts of different lengths
    // differ at once, and equal lengths compare as one block.
    const std::int32_t length = GetLength();
    return length == other.GetLength() && std::char_traits<C>::compare(GetBuffer(), other.GetBuffer(),
                                                                       static_cast<std::size_t>(length)) == 0;
}

namespace
{
// Lexicographic by unsigned code unit; a proper prefix first.
template <class C>
int CompareOrdinal(const C* a, std::size_t lengthA, const C* b, std::size_t lengthB)
{
    // Example: "ab" against "abc" gives -1, and "b" against "abc" gives 1. Units are compared
    // unsigned, so units with the top bit set sort after smaller ones even where the unit type is
    // signed.
    const std::size_t common = std::min(lengthA, lengthB);
    for (std::size_t i = 0; i < common; ++i)
    {
        const auto x = static_cast<std::make_unsigned_t<C>>(a[i]);
        const auto y = static_cast<std::make_unsigned_t<C>>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}
} // namespace

template <class C, class O>
std::int32_t StringT<C, O>::Compare(const StringT& other, bool caseSensitive) const
    requires(kIsWideUnit<C>)
{
    // The same buffer holds the same text, so the compare is skipped.
    if (SharesBufferWith(other))
        return 0;
    const auto length = static_cast<std::size_t>(GetLength());
    const auto otherLength = static_cast<std::size_t>(other.GetLength());
    if (caseSensitive)
        return CompareOrdinal(GetBuffer(), length, other.GetBuffer(), otherLength);
    // Case is folded by CaseMapping's rules.
    return CompareIgnoringCase(GetBuffer(), length, other.GetBuffer(), otherLength);
}

template <class C, class O>
bool StringT<C, O>::operator<(const StringT& other) const
    requires(kIsWideUnit<C>)
{
    return !SharesBufferWith(other) && Compare(other, true) < 0;
}

template <class C, class O>
bool StringT<C, O>::IsLessOrEqual(const StringT& other) const
    requires(kIsWideUnit<C>)
{
    return SharesBufferWith(other) || Compare(other, true) <= 0;
}

template <class C, class O>
bool StringT<C, O>::StartsWith(const StringT& other) const
    requires(kIsWideUnit<C>)
{
    // A shared buffer holds the same text, which starts with itself.
    if (SharesBufferWith(other))
        return true;
    // Mid takes at most the whole text, so a longer other leaves a shorter prefix that IsEqual
    // rejects; an empty other gives an empty prefix that always matches.
    return Mid(0, other.GetLength()).IsEqual(other.GetBuffer());
}

template <class C, class O>
bool StringT<C, O>::EndsWith(const StringT& other) const
    requires(kIsWideUnit<C>)
{
    if (SharesBufferWith(other))
        return true;
    const std::int32_t n = other.GetLength();
    // Mid(-n, n) is the last n units. When n exceeds the length, the overshoot is cut and the
    // whole text is compared, which then fails on length.
    const StringT tail = Mid(-n, n);
    // An empty other ends every text.
    if (n == 0)
        return tail.IsEmpty();
    return !tail.IsEmpty() && tail.IsEqual(other.GetBuffer());
}

// ---- Derived texts ------------------------------------------------------------------------------

template <class C, class O>
StringT<C, O> StringT<C, O>::ToUpper() const
{
    const std::int32_t length = GetLength();
    StringT result;
    // A fresh, unshared copy is made first, so its units can be changed in place. An empty text
    // shares the empty buffer, but the loop then writes nothing.
    result.SetText(GetBuffer(), static_cast<std::uint32_t>(length));
    C* data = result.Data();
    for (std::int32_t i = 0; i < length; ++i)
        data[i] = ToUpperCase(data[i]);
    return result;
}

template <class C, class O>
StringT<C, O> StringT<C, O>::ToLower() const
    requires(kIsWideUnit<C>)
{
    const std::int32_t length = GetLength();
    StringT result;
    result.SetText(GetBuffer(), static_cast<std::uint32_t>(length));
    C* data = result.Data();
    for (std::int32_t i = 0; i < length; ++i)
        data[i] = ToLowerCase(data[i]);
    return result;
}

template <class C, class O>
StringT<C, O> StringT<C, O>::Trim() const
    requires(kIsWideUnit<C>)
{
    // Space, tab, carriage return and line feed; the trailing zero ends the set for Contains.
    static constexpr C kBlanks[] = {C(' '), C('\t'), C('\r'), C('\n'), C(0)};
    const std::int32_t length = GetLength();
    std::int32_t first = 0;
    while (first < length && Contains(kBlanks, GetBuffer()[first]))
        ++first;
    // The same set is then cut from the end.
    return MidToEnd(first).TrimRight(kBlanks);
}

template <class C, class O>
StringT<C, O> StringT<C, O>::TrimRight(const C* set) const
    requires(kIsWideUnit<C>)
{
    const std::int32_t length = GetLength();
    std::int32_t end = length;
    while (end > 0 && Contains(set, GetBuffer()[end - 1]))
        --end;
    // When nothing is cut, the result is a copy that shares this buffer.
    if (end == length)
        return *this;
    return Mid(0, end);
}

template <class C, class O>
StringT<C, O>& StringT<C, O>::ReplaceAnyOf(const C* set, C replacement)
    requires(kIsWideUnit<C>)
{
    // A zero replacement would end the text early, so it changes nothing.
    if (replacement == C(0))
        return *this;
    std::basic_string<C> text(GetBuffer(), static_cast<std::size_t>(GetLength()));
    for (C& unit : text)
        if (Contains(set, unit))
            unit = replacement;
    AssignUnits(text.data(), static_cast<std::uint32_t>(text.size()));
    return *this;
}

template <class C, class O>
StringT<C, O> StringT<C, O>::SplitFirstToken(const C* delimiters)
    requires(kIsWideUnit<C>)
{
    const std::int32_t length = GetLength();
    const C* text = GetBuffer();
    // Example with the delimiters space and comma: "  ab,,cd" becomes "ab" and returns ",cd".
    // Leading delimiters are skipped, but only one delimiter after the token is.
    std::int32_t first = 0;
    while (first < length && Contains(delimiters, text[first]))
        ++first;
    std::int32_t end = first;
    while (end < length && !Contains(delimiters, text[end]))
        ++end;
    // The rest starts after the single delimiter that ended the token.
    const StringT rest = end < length ? MidToEnd(end + 1) : StringT();
    // Both the token and the rest are taken before this string is overwritten, as both read its
    // text.
    const StringT token = Mid(first, end - first);
    *this = token;
    return rest;
}

template <class C, class O>
std::int32_t StringT<C, O>::SplitInto(StringArrayT<C, O>& array, const C* separators,
                                      bool keepTrailingEmpty) const
    requires(kIsWideUnit<C>)
{
    // The array is cleared first, so it holds only this text's pieces.
    array.Clear();
    const std::int32_t length = GetLength();
    const C* text = GetBuffer();
    std::int32_t from = 0;
    // One separator (the line feed of every laid-out text) is searched for as a block.
    const bool single = separators != nullptr && separators[0] != C(0) && separators[1] == C(0);
    for (;;)
    {
        std::int32_t at = from;
        if (single)
        {
            // char_traits find returns null when the separator is absent, which makes at = length
            // and ends with the last piece.
            const C* found = std::char_traits<C>::find(text + from, static_cast<std::size_t>(length - from),
                                                       separators[0]);
            at = found ? static_cast<std::int32_t>(found - text) : length;
        }
        else
        {
            // A null or empty set matches nothing, so the whole text becomes one piece.
            while (at < length && !Contains(separators, text[at]))
                ++at;
        }
        // A text without separators is its own only piece and shares its buffer.
        array.Append(from == 0 && at == length ? *this : Mid(from, at - from));
        if (at == length)
            break;
        // Consecutive separators give empty pieces between them: a, two line feeds, b splits into
        // "a", "", "b".
        from = at + 1;
        if (from == length)
        {
            // The text ended with a separator.
            if (keepTrailingEmpty)
                array.Append(StringT());
            break;
        }
    }
    // An empty text yields one empty piece, so the count is never 0.
    return static_cast<std::int32_t>(array.GetCount());
}

template <class C, class O>
StringArrayT<C, O> StringT<C, O>::Split(const C* separators, bool keepTrailingEmpty) const
    requires(kIsWideUnit<C>)
{
    StringArrayT<C, O> array;
    SplitInto(array, separators, keepTrailingEmpty);
    return array;
}

template <class C, class O>
StringT<char, wchar_t> StringT<C, O>::ToCharString() const
    requires(kIsWideUnit<C>)
{
    NarrowString result;
    // The whole text is converted up to its terminator; the conversion's result is not reported.
    NarrowString::AssignWide(result, GetBuffer(), -1);
    return result;
}

template <class C, class O>
double StringT<C, O>::ToDouble() const
    requires(kIsWideUnit<C>)
{
    // Leading blanks, an optional sign, then the longest decimal number; the characters are
    // taken as ASCII so the decimal point is '.' whatever the locale says.
    const std::int32_t length = GetLength();
    const C* text = GetBuffer();
    // Example: " -1.5e+3x" skips the blank and records the minus sign. It collects "1.5e+3x", and
    // from_chars reads 1.5e+3, stops at x and gives 1500, negated to -1500.
    std::int32_t i = 0;
    while (i < length && (text[i] == C(' ') || (text[i] >= C('\t') && text[i] <= C('\r'))))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == C('+') || text[i] == C('-')))
        negative = text[i++] == C('-');
    std::string ascii;
    // A sign outside an exponent ends the number, so "1-2" reads as 1.
    for (; i < length && text[i] > 0 && text[i] < 0x80 && text[i] != C('+') && text[i] != C('-'); ++i)
    {
        ascii.push_back(static_cast<char>(text[i]));
        // An exponent sign belongs to the number.
        if ((text[i] == C('e') || text[i] == C('E')) && i + 1 < length &&
            (text[i + 1] == C('+') || text[i + 1] == C('-')))
            ascii.push_back(static_cast<char>(text[++i]));
    }
    double value = 0.0;
    // from_chars leaves value unchanged when no number starts the text, so such text gives 0.
    std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::general);
    return negative ? -value : value;
}

template <class C, class O>
std::int32_t StringT<C, O>::ToInt() const
    requires(kIsWideUnit<C>)
{
    const std::int32_t length = GetLength();
    const C* text = GetBuffer();
    std::int32_t i = 0;
    while (i < length && (text[i] == C(' ') || (text[i] >= C('\t') && text[i] <= C('\r'))))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == C('+') || text[i] == C('-')))
        negative = text[i++] == C('-');
    // Counted in 64 bits and stopped just past the 32-bit range, so long digit runs cannot
    // overflow.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t number = 0;
    for (; i < length && text[i] >= C('0') && text[i] <= C('9') && number <= kLimit; ++i)
        number = number * 10 + (text[i] - C('0'));
    // Example: "-2147483648" counts to the limit and, once negated, is exactly the int32 minimum.
    // "99999999999" stops once past the limit and clamps to the int32 maximum; text with no digits
    // gives 0.
    if (negative)
        number = -number;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// ---- UTF-8 conversion ----------------------------------------------------------------------------

template <class C, class O>
NVRESULT StringT<C, O>::AssignUtf8(WideString& target, const char* text, std::int32_t n)
    requires(kIsWideUnit<C>)
{
    if (text == nullptr || text[0] == 0)
    {
        target.TakeEmpty();
        return S_OK;
    }
    // A negative n converts through the terminator, whose byte is counted; otherwise exactly n
    // bytes are converted.
    const std::uint32_t bytes =
        n < 0 ? static_cast<std::uint32_t>(std::strlen(text)) + 1 : static_cast<std::uint32_t>(n);
    // One wide unit per byte, plus one, is enough room, as UTF-8 never yields more code units than
    // bytes. The buffer is zeroed, so units left unwritten end the text.
    ConstRCPtr<LIBuffer> buffer = NewBuffer((bytes + 1) * sizeof(wchar_t));
    auto* units = static_cast<wchar_t*>(buffer->GetData());
    const char* source = text;
    wchar_t* out = units;
    // The lenient conversion keeps going past bad input; any result other than kUtfDone makes the
    // return E_FAIL, with the converted text still assigned.
    const UtfResult result = Utf8ToWide(&source, text + bytes, &out, units + bytes + 1, kUtfLenient);
    units[bytes] = 0;
    // The length is where the first zero falls, and the size is trimmed to it, which keeps the
    // size rule.
    const std::uint32_t length = BoundedLength(units, bytes + 1);
    if (length == 0)
        target.TakeEmpty();
    else
    {
        const_cast<LIBuffer*>(buffer.Get())->SetSize((length + 1) * sizeof(wchar_t));
        target.mBuffer = std::move(buffer);
    }
    return result == kUtfDone ? S_OK : E_FAIL;
}

template <class C, class O>
NVRESULT StringT<C, O>::AssignWide(NarrowString& target, const wchar_t* text, std::int32_t n)
    requires(!kIsWideUnit<C>)
{
    if (text == nullptr || text[0] == 0)
    {
        target.TakeEmpty();
        return S_OK;
    }
    const std::uint32_t units =
        n < 0 ? static_cast<std::uint32_t>(std::wcslen(text)) + 1 : static_cast<std::uint32_t>(n);
    // Each wide unit becomes at most four UTF-8 bytes.
    const std::uint32_t room = units * 4;
    ConstRCPtr<LIBuffer> buffer = NewBuffer(room + 1);
    auto* bytes = static_cast<char*>(buffer->GetData());
    const wchar_t* source = text;
    char* out = bytes;
    const UtfResult result = WideToUtf8(&source, text + units, &out, bytes + room, kUtfLenient);
    bytes[room] = 0;
    const std::uint32_t length = BoundedLength(bytes, room + 1);
    if (length == 0)
        target.TakeEmpty();
    else
    {
        const_cast<LIBuffer*>(buffer.Get())->SetSize(length + 1);
        target.mBuffer = std::move(buffer);
    }
    return result == kUtfDone ? S_OK : E_FAIL;
}

// ---- Formatting and encodings --------------------------------------------------------------

namespace
{
// Room of the formatting buffers: a formatted text holds at most 16383 units and a terminator.
constexpr std::int32_t kFormatBufferUnits = 16384;

// One shared buffer per width, each behind its own lock word, so formatting of one width is
// serialised and costs no allocation beyond the result.
template <class C>
struct SharedFormatBuffer
{
    SpinEventLock lock;
    C units[kFormatBufferUnits];
};

template <class C>
SharedFormatBuffer<C>& GetSharedFormatBuffer()
{
    static SharedFormatBuffer<C> shared;
    // Framework threads format until they stop working at exit: the exit waits for them
    // before the buffer and its lock are destroyed.
    [[maybe_unused]] static const bool exitOrdered = (Platform::ProcessExit::TableMade(), true);
    return shared;
}

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHexDigits[] = "0123456789ABCDEF";
} // namespace

template <class C, class O>
StringT<C, O> StringT<C, O>::FormatV(const C* format, va_list args)
{
    SharedFormatBuffer<C>& shared = GetSharedFormatBuffer<C>();
    StringT result;
    SpinEventLock::Guard guard(shared.lock);
    // The first unit is cleared, so the copy below finds a terminator at once if nothing is
    // written.
    shared.units[0] = C(0);
    const std::int32_t length = FormatText(shared.units, kFormatBufferUnits, format, args);
    // The copy is made before the lock goes, as the next caller overwrites the buffer.
    result.SetText(shared.units, BoundedLength(shared.units, static_cast<std::uint32_t>(length)));
    return result;
}

template <class C, class O>
StringT<C, O> StringT<C, O>::Format(const C* format, ...)
{
    va_list args;
    va_start(args, format);
    // Format only collects the arguments; FormatV does the work under the shared lock.
    StringT result = FormatV(format, args);
    va_end(args);
    return result;
}

template <class C, class O>
StringT<C, O>& StringT<C, O>::AssignFormat(const C* format, ...)
    requires(kIsWideUnit<C>)
{
    // A buffer of its own: no lock, and no wait on other threads' formatting.
    const auto units = std::make_unique<C[]>(kFormatBufferUnits);
    va_list args;
    va_start(args, format);
    FormatText(units.get(), kFormatBufferUnits, format, args);
    va_end(args);
    // The text is read up to its terminator, so the buffer's 16384 units cap the result.
    Assign(units.get(), kWholeText);
    return *this;
}

template <class C, class O>
StringT<C, O>::StringT(int value, int width)
    requires(kIsWideUnit<C>)
    : StringT()
{
    // Widened to long long to match the %lld conversion; a negative width uses the format with no
    // width.
    const long long wide = value;
    if (width < 0)
        AssignFormat(L"%lld", wide);
    else
        AssignFormat(L"%0*lld", width, wide);
}

template <class C, class O>
StringT<C, O>::StringT(double value, int precision)
    requires(kIsWideUnit<C>)
    : StringT()
{
    if (precision < 0)
        AssignFormat(L"%Lf", value);
    else
        AssignFormat(L"%.*Lf", precision, value);
}

template <class C, class O>
StringT<C, O>& StringT<C, O>::EncodeBytes(int encoding, const void* data, std::int32_t length)
    requires(!kIsWideUnit<C>)
{
    // The string is cleared first, so a null, empty or unknown-encoding input leaves it empty.
    Assign(nullptr, 0);
    if (data == nullptr || length <= 0 || (encoding != kEncodeHex && encoding != kEncodeBase64))
        return *this;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const auto count = static_cast<std::size_t>(length);
    std::string text;
    if (encoding == kEncodeHex)
    {
        text.reserve(count * 2);
        for (std::size_t i = 0; i < count; ++i)
        {
            // Hex writes two uppercase digits per byte, high half first; e.g. the byte 0x3C gives
            // "3C".
            text.push_back(kHexDigits[bytes[i] >> 4]);
            text.push_back(kHexDigits[bytes[i] & 0x0F]);
        }
    }
    else
    {
        text.reserve((count + 2) / 3 * 4);
        std::size_t i = 0;
        // Base64 makes each three bytes one 24-bit group, written as four 6-bit digits from the
        // top; e.g. five bytes give one full group and a remainder of two, eight characters in
        // all.
        for (; i + 3 <= count; i += 3)
        {
            const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
            for (int shift = 18; shift >= 0; shift -= 6)
                text.push_back(kBase64Alphabet[(group >> shift) & 0x3F]);
        }
        if (const std::size_t rest = count - i; rest != 0)
        {
            // The remainder is completed with zero bytes, written as far as it carries data and
            // filled up with '='.
            const std::uint32_t group = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
            text.push_back(kBase64Alphabet[(group >> 18) & 0x3F]);
            text.push_back(kBase64Alphabet[(group >> 12) & 0x3F]);
            // Two remaining bytes give three digits and one '='; one remaining byte gives two
            // digits and "==".
            text.push_back(rest == 2 ? kBase64Alphabet[(group >> 6) & 0x3F] : '=');
            text.push_back('=');
        }
    }
    AssignUnits(text.data(), static_cast<std::uint32_t>(text.size()));
    return *this;
}

template <class C, class O>
StringT<C, O> StringT<C, O>::FromBytes(int encoding, const void* data, std::int32_t length)
    requires(!kIsWideUnit<C>)
{
    StringT result;
    // An unknown encoding gives the empty string.
    result.EncodeBytes(encoding, data, length);
    return result;
}

// The member definitions live in this file, so other files link against these two explicit
// instantiations.
template class StringT<wchar_t, char>;
template class StringT<char, wchar_t>;
} // namespace NV

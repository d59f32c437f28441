/*
 * Holds one value tagged by mKind. Numbers live as bits in the low bytes of mValue, while blocks
 * and text keep a pointer in mValue and a byte count in mLength. Every setter first calls Release,
 * which frees a block the Variant owns and resets all three fields, and then fills them in; owned
 * blocks come from nothrow new[] and go back through delete[]. Getters switch on mKind and
 * convert: floating kinds round half away from zero and clamp, blocks are read as little-endian
 * integers, and text reports its character count.
 */
#include "Utilities/Storage/Variant.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

namespace NV
{
// GetBytes returns the address of mValue with a length of 1 to 8, and ReadBlock copies into the
// start of a 64-bit word; both read the number only if the low-order byte comes first.
static_assert(std::endian::native == std::endian::little, "the numbers live in the value's low bytes");

namespace
{
// Half away from zero: add or subtract one half, then truncate toward zero.
double RoundHalfAway(double value)
{
    // For 2.5 this gives trunc(3.0) = 3, for -2.5 trunc(-3.0) = -3, and for 2.4 trunc(2.9) = 2.
    return std::trunc(value >= 0 ? value + 0.5 : value - 0.5);
}
float RoundHalfAway(float value)
{
    return std::trunc(value >= 0 ? value + 0.5f : value - 0.5f);
}

// Out of range and NaN give the lowest value, as the machine's own signed conversion does.
std::int32_t ToInt32(double rounded)
{
    // Written as a negated range test because every comparison with NaN is false, so NaN lands in
    // the same branch as 3e9 or -3e9.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return INT32_MIN;
    return static_cast<std::int32_t>(rounded);
}

std::int64_t ToInt64(double rounded)
{
    // The upper bound is exclusive because 2^63 is exactly representable as a double but not as
    // int64_t.
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        return INT64_MIN;
    return static_cast<std::int64_t>(rounded);
}

// Negative values wrap as the signed 64-bit value would; NaN and values beyond both ranges give 0.
std::uint32_t ToUInt32(double rounded)
{
    // -1.0 takes the second branch and becomes 0xFFFFFFFF; -3e9 and 5e9 both give 0.
    if (rounded >= 0 && rounded < 4294967296.0)
        return static_cast<std::uint32_t>(rounded);
    if (rounded < 0 && rounded >= -2147483648.0)
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(rounded));
    return 0;
}

std::uint64_t ToUInt64(double rounded)
{
    if (rounded >= 0 && rounded < 18446744073709551616.0)
        return static_cast<std::uint64_t>(rounded);
    if (rounded < 0 && rounded >= -9223372036854775808.0)
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(rounded));
    return 0;
}
} // namespace

Variant::Variant(std::uint32_t value)
{
    SetNumber(kUInt32, value);
}

// Copy construction reuses the assignment, so it follows the same rule for owned and borrowed
// storage.
Variant::Variant(const Variant& other)
{
    *this = other;
}

Variant& Variant::operator=(const Variant& other)
{
    // Freeing first would lose the very block to be copied.
    if (this == &other)
        return *this;
    // After Release this Variant is empty, so if the allocation below fails the result is an empty
    // Variant, not a partial copy.
    Release();
    if (other.OwnsBlock() && other.mLength > 0)
    {
        void* block = AllocateBlock(static_cast<std::uint32_t>(other.mLength));
        if (block == nullptr)
            return *this;
        std::memcpy(block, other.Pointer(), static_cast<std::size_t>(other.mLength));
        mValue = reinterpret_cast<std::uintptr_t>(block);
        mLength = other.mLength;
        mKind = other.mKind;
        return *this;
    }
    mValue = other.mValue;
    mLength = other.mLength;
    mKind = other.mKind;
    return *this;
}

Variant::~Variant()
{
    // Only storage for which OwnsBlock holds is freed; a borrowed pointer is left to whoever
    // supplied it.
    if (OwnsBlock())
        delete[] const_cast<std::uint8_t*>(Pointer());
    mValue = 0;
    mLength = 0;
    mKind = kEmpty;
}

void* Variant::AllocateBlock(std::uint32_t size)
{
    // With nothrow a failure comes back as null; each caller in this file checks for it and
    // reports failure or leaves the Variant empty.
    return new (std::nothrow) std::uint8_t[size];
}

void Variant::FreeBlock(void* block)
{
    delete[] static_cast<std::uint8_t*>(block);
}

void Variant::Release()
{
    // An owned kind set with a zero length has no block and a zero mValue, so nothing is freed for
    // it.
    if (OwnsBlock() && mValue != 0)
        FreeBlock(const_cast<std::uint8_t*>(Pointer()));
    mValue = 0;
    mLength = 0;
    mKind = kEmpty;
}

const std::uint8_t* Variant::Pointer() const
{
    return reinterpret_cast<const std::uint8_t*>(mValue);
}

std::uint64_t Variant::ReadBlock(std::uint32_t width) const
{
    const std::uint8_t* block = Pointer();
    // Empty blocks read as 0. Otherwise up to width bytes are copied into a zeroed word, so a
    // shorter block is zero-extended: bytes 0x34 0x12 read with width 4 give 0x1234.
    if (block == nullptr || mLength <= 0)
        return 0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, block, std::min<std::uint32_t>(width, static_cast<std::uint32_t>(mLength)));
    return bits;
}

void Variant::SetNumber(Kind kind, std::uint64_t bits)
{
    // Release leaves mLength at 0, which numbers keep. Callers pass the value zero-extended, so
    // SetInt8(-1) stores 0xFF, and the getters restore the sign by casting back to the signed
    // type.
    Release();
    mValue = bits;
    mKind = kind;
}

void Variant::SetEmpty()
{
    Release();
}
void Variant::SetBool(bool value)
{
    SetNumber(kBool, value ? 1 : 0);
}
void Variant::SetInt8(std::int8_t value)
{
    SetNumber(kInt8, static_cast<std::uint8_t>(value));
}
void Variant::SetUInt8(std::uint8_t value)
{
    SetNumber(kUInt8, value);
}
void Variant::SetInt16(std::int16_t value)
{
    SetNumber(kInt16, static_cast<std::uint16_t>(value));
}
void Variant::SetUInt16(std::uint16_t value)
{
    SetNumber(kUInt16, value);
}
void Variant::SetInt32(std::int32_t value)
{
    SetNumber(kInt32, static_cast<std::uint32_t>(value));
}
void Variant::SetUInt32(std::uint32_t value)
{
    SetNumber(kUInt32, value);
}
void Variant::SetFloat(float value)
{
    SetNumber(kFloat, std::bit_cast<std::uint32_t>(value));
}
void Variant::SetDouble(double value)
{
    SetNumber(kDouble, std::bit_cast<std::uint64_t>(value));
}
void Variant::SetInt64(std::int64_t value)
{
    SetNumber(kInt64, static_cast<std::uint64_t>(value));
}
void Variant::SetUInt64(std::uint64_t value)
{
    SetNumber(kUInt64, value);
}

void Variant::SetBorrowedBlock(const void* data, std::int32_t length, bool secondKind)
{
    // Nothing is copied: the pointer is kept as given, so the data must outlive every read through
    // this Variant. A negative length is stored as 0.
    Release();
    mValue = reinterpret_cast<std::uintptr_t>(data);
    mLength = length > 0 ? length : 0;
    mKind = secondKind ? kBorrowedBlock2 : kBorrowedBlock;
}

bool Variant::SetOwnedBlock(const void* data, std::int32_t length, bool secondKind)
{
    return SetOwned(secondKind ? kOwnedBlock2 : kOwnedBlock, data, length);
}

bool Variant::SetText(const char* text)
{
    // Release runs first, so a failed call leaves the Variant empty. A null text is stored as an
    // empty string with mLength 1 for the terminator. A length of INT32_MAX or more is refused
    // because adding the terminator would not fit in mLength.
    Release();
    const std::size_t characters = text ? std::strlen(text) : 0;
    if (characters >= INT32_MAX)
        return false;
    // The terminator is part of the text's length.
    const auto length = static_cast<std::int32_t>(characters + 1);
    void* block = AllocateBlock(static_cast<std::uint32_t>(length));
    if (block == nullptr)
        return false;
    if (characters != 0)
        std::memcpy(block, text, characters);
    static_cast<char*>(block)[characters] = '\0';
    mValue = reinterpret_cast<std::uintptr_t>(block);
    mLength = length;
    mKind = kOwnedText;
    return true;
}

bool Variant::SetOwned(Kind kind, const void* data, std::int32_t length)
{
    Release();
    // A zero or negative length sets only the kind, with no block and mValue and mLength at 0.
    // With a null data pointer the block is zero-filled instead of copied.
    if (length <= 0)
    {
        mKind = kind;
        return true;
    }
    void* block = AllocateBlock(static_cast<std::uint32_t>(length));
    if (block == nullptr)
        return false;
    if (data != nullptr)
        std::memcpy(block, data, static_cast<std::size_t>(length));
    else
        std::memset(block, 0, static_cast<std::size_t>(length));
    mValue = reinterpret_cast<std::uintptr_t>(block);
    mLength = length;
    mKind = kind;
    return true;
}

bool Variant::GetBool() const
{
    // Floating kinds compare with zero, so -0.0 gives false and NaN gives true. Borrowed blocks
    // test the pointer, owned blocks the length, and text whether any character comes before the
    // terminator.
    switch (mKind)
    {
    case kBool:
    case kInt8:
    case kUInt8:
        return static_cast<std::uint8_t>(mValue) != 0;
    case kInt16:
    case kUInt16:
        return static_cast<std::uint16_t>(mValue) != 0;
    case kInt32:
    case kUInt32:
        return static_cast<std::uint32_t>(mValue) != 0;
    case kFloat:
        return !(std::bit_cast<float>(static_cast<std::uint32_t>(mValue)) == 0.0f);
    case kDouble:
        return !(std::bit_cast<double>(mValue) == 0.0);
    case kInt64:
    case kUInt64:
        return mValue != 0;
    case kBorrowedBlock:
    case kBorrowedBlock2:
        return mValue != 0;
    case kOwnedBlock:
    case kOwnedBlock2:
        return mLength != 0;
    case kOwnedText:
        return mLength > 1;
    default:
        return false;
    }
}

std::int8_t Variant::GetInt8() const
{
    // Floating kinds go through GetInt32's rounding and clamping before truncation, so 300.0 gives
    // 44. Text gives its character count, "abc" yielding 3. kOwnedBlock2 gives 0 while kOwnedBlock
    // reads its first byte, and the stored integer kinds reach the default and keep their low
    // byte.
    switch (mKind)
    {
    case kBool:
        return static_cast<std::uint8_t>(mValue) != 0 ? 1 : 0;
    case kFloat:
    case kDouble:
        return static_cast<std::int8_t>(GetInt32());
    case kBorrowedBlock:
    case kBorrowedBlock2:
    case kOwnedBlock:
        return static_cast<std::int8_t>(ReadBlock(1));
    case kOwnedText:
        return static_cast<std::int8_t>(mLength - 1);
    case kEmpty:
    case kOwnedBlock2:
        return 0;
    default:
        return static_cast<std::int8_t>(mValue);
    }
}

std::uint8_t Variant::GetUInt8() const
{
    // Same bits as GetInt8, read as unsigned.
    return static_cast<std::uint8_t>(GetInt8());
}

std::int16_t Variant::GetInt16() const
{
    // kInt8 is sign-extended here; kUInt8 and the wider kinds reach the default and keep their low
    // 16 bits.
    switch (mKind)
    {
    case kBool:
        return static_cast<std::uint8_t>(mValue);
    case kInt8:
        return static_cast<std::int8_t>(mValue);
    case kFloat:
    case kDouble:
        return static_cast<std::int16_t>(GetInt32());
    case kBorrowedBlock:
    case kBorrowedBlock2:
    case kOwnedBlock:
        return static_cast<std::int16_t>(ReadBlock(2));
    case kOwnedText:
        return static_cast<std::int16_t>(mLength - 1);
    case kEmpty:
    case kOwnedBlock2:
        return 0;
    default:
        return static_cast<std::int16_t>(mValue);
    }
}

std::uint16_t Variant::GetUInt16() const
{
    // Unlike GetInt16, kInt8 reaches the default and takes the stored zero-extended bits, so an
    // Int8 of -1 reads as 255.
    switch (mKind)
    {
    case kBool:
        return static_cast<std::uint8_t>(mValue);
    case kFloat:
    case kDouble:
        return static_cast<std::uint16_t>(GetInt32());
    case kBorrowedBlock:
    case kBorrowedBlock2:
    case kOwnedBlock:
        return static_cast<std::uint16_t>(ReadBlock(2));
    case kOwnedText:
        return static_cast<std::uint16_t>(mLength - 1);
    case kEmpty:
    case kOwnedBlock2:
        return 0;
    default:
        return static_cast<std::uint16_t>(mValue);
    }
}

std::int32_t Variant::GetInt32() const
{
    // The small signed kinds are sign-extended, the unsigned ones reach the default zero-extended,
    // and 64-bit kinds keep their low 32 bits. Floating kinds round first, so 2.5f gives 3 and
    // 1e10 gives INT32_MIN. Blocks read their first four bytes.
    switch (mKind)
    {
    case kBool:
        return static_cast<std::uint8_t>(mValue);
    case kInt8:
        return static_cast<std::int8_t>(mValue);
    case kInt16:
        return static_cast<std::int16_t>(mValue);
    case kFloat:
        return ToInt32(
            RoundHalfAway(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(mValue)))));
    case kDouble:
        return ToInt32(RoundHalfAway(std::bit_cast<double>(mValue)));
    case kBorrowedBlock:
    case kBorrowedBlock2:
    case kOwnedBlock:
        return static_cast<std::int32_t>(ReadBlock(4));
    case kOwnedText:
        return mLength - 1;
    case kEmpty:
    case kOwnedBlock2:
        return 0;
    default:
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(mValue));
    }
}

std::uint32_t Variant::GetUInt32() const
{
    // Floating kinds use the unsigned clamp, so 3e9 gives 3000000000 here where GetInt32 gives
    // INT32_MIN, and -1.0 gives 0xFFFFFFFF.
    switch (mKind)
    {
    case kFloat:
        return ToUInt32(
            RoundHalfAway(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(mValue)))));
    case kDouble:
        return ToUInt32(RoundHalfAway(std::bit_cast<double>(mValue)));
    default:
        // Every other kind gives the same bits as the signed getter.
        return static_cast<std::uint32_t>(GetInt32());
    }
}

std::int64_t Variant::GetInt64() const
{
    // kInt32 is sign-extended here; the unsigned kinds reach the default zero-extended, and
    // kUInt64 keeps its bits.
    switch (mKind)
    {
    case kBool:
        return static_cast<std::uint8_t>(mValue);
    case kInt8:
        return static_cast<std::int8_t>(mValue);
    case kInt16:
        return static_cast<std::int16_t>(mValue);
    case kInt32:
        return static_cast<std::int32_t>(mValue);
    case kFloat:
        // The half is added in single precision for this kind.
        return ToInt64(RoundHalfAway(std::bit_cast<float>(static_cast<std::uint32_t>(mValue))));
    case kDouble:
        return ToInt64(RoundHalfAway(std::bit_cast<double>(mValue)));
    case kBorrowedBlock:
    case kBorrowedBlock2:
    case kOwnedBlock:
        return static_cast<std::int64_t>(ReadBlock(8));
    case kOwnedText:
        return mLength - 1;
    case kEmpty:
    case kOwnedBlock2:
        return 0;
    default:
        return static_cast<std::int64_t>(mValue);
    }
}

std::uint64_t Variant::GetUInt64() const
{
    // Floating kinds clamp with the unsigned rules, so -1.0 gives all ones and 2^64 gives 0.
    switch (mKind)
    {
    case kFloat:
        return ToUInt64(RoundHalfAway(std::bit_cast<float>(static_cast<std::uint32_t>(mValue))));
    case kDouble:
        return ToUInt64(RoundHalfAway(std::bit_cast<double>(mValue)));
    default:
        return static_cast<std::uint64_t>(GetInt64());
    }
}

float Variant::GetFloat() const
{
    // Unsigned and 64-bit kinds go through double before narrowing. Blocks and text take their
    // GetInt32 value, so a block reads only its first four bytes and text gives its character
    // count.
    switch (mKind)
    {
    case kBool:
        return static_cast<float>(static_cast<std::uint8_t>(mValue));
    case kInt8:
        return static_cast<float>(static_cast<std::int8_t>(mValue));
    case kInt16:
        return static_cast<float>(static_cast<std::int16_t>(mValue));
    case kInt32:
        return static_cast<float>(static_cast<std::int32_t>(mValue));
    case kUInt8:
    case kUInt16:
    case kUInt32:
    case kUInt64:
        return static_cast<float>(static_cast<double>(mValue));
    case kInt64:
        return static_cast<float>(static_cast<double>(static_cast<std::int64_t>(mValue)));
    case kFloat:
        return std::bit_cast<float>(static_cast<std::uint32_t>(mValue));
    case kDouble:
        return static_cast<float>(std::bit_cast<double>(mValue));
    case kBorrowedBlock:
    case kBorrowedBlock2:
    case kOwnedBlock:
    case kOwnedText:
        return static_cast<float>(GetInt32());
    default:
        return 0.0f;
    }
}

double Variant::GetDouble() const
{
    // Float widens exactly. Blocks and text go through GetInt64, so a block reads up to eight
    // bytes.
    switch (mKind)
    {
    case kBool:
        return static_cast<std::uint8_t>(mValue);
    case kInt8:
        return static_cast<std::int8_t>(mValue);
    case kInt16:
        return static_cast<std::int16_t>(mValue);
    case kInt32:
        return static_cast<std::int32_t>(mValue);
    case kUInt8:
    case kUInt16:
    case kUInt32:
    case kUInt64:
        return static_cast<double>(mValue);
    case kInt64:
        return static_cast<double>(static_cast<std::int64_t>(mValue));
    case kFloat:
        return std::bit_cast<float>(static_cast<std::uint32_t>(mValue));
    case kDouble:
        return std::bit_cast<double>(mValue);
    case kBorrowedBlock:
    case kBorrowedBlock2:
    case kOwnedBlock:
    case kOwnedText:
        return static_cast<double>(GetInt64());
    default:
        return 0.0;
    }
}

const std::uint8_t* Variant::GetBytes(std::int32_t& length) const
{
    // Numbers expose mValue's own storage, so the pointer is valid only while this Variant is
    // alive and unchanged; the length is the kind's width, one byte for kBool. Other kinds that
    // are not empty return the stored pointer and mLength, so text includes its terminator.
    switch (mKind)
    {
    case kBool:
    case kInt8:
    case kUInt8:
        length = 1;
        return reinterpret_cast<const std::uint8_t*>(&mValue);
    case kInt16:
    case kUInt16:
        length = 2;
        return reinterpret_cast<const std::uint8_t*>(&mValue);
    case kInt32:
    case kUInt32:
    case kFloat:
        length = 4;
        return reinterpret_cast<const std::uint8_t*>(&mValue);
    case kDouble:
    case kInt64:
    case kUInt64:
        length = 8;
        return reinterpret_cast<const std::uint8_t*>(&mValue);
    case kEmpty:
        length = 0;
        return nullptr;
    default:
        length = mLength;
        return Pointer();
    }
}

const std::uint8_t* Variant::GetRawBytes(std::int32_t& length) const
{
    // The two second kinds read as empty here, although GetBytes still returns their bytes.
    if (mKind == kBorrowedBlock2 || mKind == kOwnedBlock2)
    {
        length = 0;
        return nullptr;
    }
    return GetBytes(length);
}

const char* Variant::GetText() const
{
    // Only the text kind answers; every other kind, including blocks that hold characters, gives
    // null.
    return mKind == kOwnedText ? reinterpret_cast<const char*>(Pointer()) : nullptr;
}
} // namespace NV

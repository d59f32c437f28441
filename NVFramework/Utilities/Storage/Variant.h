#pragma once
// Variant: a tagged value of one of sixteen kinds (numbers, borrowed or owned byte blocks, owned
// text) whose getters convert any kind to the type asked for. Bootloader reply payloads carry
// their byte and 32-bit values in it.
//
// The number lives in the low bytes of an 8-byte value with the other bytes zero (some getters
// read the full 64 bits of the unsigned kinds); the block and text kinds keep a pointer there
// instead. Kinds above 13 own their block: assignment copies it, assignment and destruction free
// it. Floating values become integers by rounding half away from zero. No getter fails: a kind
// that does not convert gives 0, false or null.
//
// A rounded value outside the result's range, or NaN, gives the lowest value of a signed result
// (-2147483648, or the lowest 64-bit value) and 0 for an unsigned one; a negative value within the
// signed range wraps into an unsigned result (-3 gives 0xFFFFFFFD). A block shorter than the
// number read from it reads as zero past its end.
#include <cstdint>

namespace NV
{
class Variant
{
public:
    enum Kind : std::int32_t
    {
        kEmpty = 0,
        kBool = 1,
        kInt8 = 2,
        kUInt8 = 3,
        kInt16 = 4,
        kUInt16 = 5,
        kInt32 = 6,
        kUInt32 = 7,
        kFloat = 8,
        kDouble = 9,
        kInt64 = 10,
        kUInt64 = 11,
        kBorrowedBlock = 12,
        kBorrowedBlock2 = 13,
        kOwnedBlock = 14,
        kOwnedText = 15,
        kOwnedBlock2 = 16,
    };

    Variant() = default;
    explicit Variant(std::uint32_t value);
    Variant(const Variant& other);
    Variant& operator=(const Variant& other);
    virtual ~Variant();

    virtual bool GetBool() const;
    virtual std::int8_t GetInt8() const;
    virtual std::int16_t GetInt16() const;
    virtual std::int32_t GetInt32() const;
    virtual std::int64_t GetInt64() const;
    virtual std::uint8_t GetUInt8() const;
    virtual std::uint16_t GetUInt16() const;
    virtual std::uint32_t GetUInt32() const;
    virtual std::uint64_t GetUInt64() const;
    virtual float GetFloat() const;
    virtual double GetDouble() const;
    // The data and its length in bytes: the value's own low bytes for the number kinds, the
    // block for kinds 12 to 16, null and 0 when empty.
    virtual const std::uint8_t* GetBytes(std::int32_t& length) const;
    // As GetBytes, but null and 0 for kinds 13 and 16.
    virtual const std::uint8_t* GetRawBytes(std::int32_t& length) const;
    // The text of kind 15 (8-bit, zero-terminated); null for every other kind.
    virtual const char* GetText() const;
    // Where the owned blocks come from; null when no memory is left.
    virtual void* AllocateBlock(std::uint32_t size);
    virtual void FreeBlock(void* block);

    Kind GetKind() const { return mKind; }
    // Bytes of a block kind; characters plus terminator for text; 0 for the numbers.
    std::int32_t GetLength() const { return mLength; }

    // The writers. Each gives back a block the variant owned before.
    void SetEmpty();
    void SetBool(bool value);
    void SetInt8(std::int8_t value);
    void SetUInt8(std::uint8_t value);
    void SetInt16(std::int16_t value);
    void SetUInt16(std::uint16_t value);
    void SetInt32(std::int32_t value);
    void SetUInt32(std::uint32_t value);
    void SetFloat(float value);
    void SetDouble(double value);
    void SetInt64(std::int64_t value);
    void SetUInt64(std::uint64_t value);
    // Kinds 12 and 13: the variant points at the caller's bytes, which must outlive it.
    void SetBorrowedBlock(const void* data, std::int32_t length, bool secondKind = false);
    // Kinds 14 and 16: a copy of the bytes. False, leaving the variant empty, when no block
    // could be had.
    bool SetOwnedBlock(const void* data, std::int32_t length, bool secondKind = false);
    // Kind 15: a copy of the text and its terminator (a null text is the empty one).
    bool SetText(const char* text);

private:
    bool OwnsBlock() const { return mKind > kBorrowedBlock2; }
    void Release();
    void SetNumber(Kind kind, std::uint64_t bits);
    bool SetOwned(Kind kind, const void* data, std::int32_t length);
    const std::uint8_t* Pointer() const;
    // The first bytes of a block kind, as wide as the result asks; a short or missing block
    // reads as zero beyond its end.
    std::uint64_t ReadBlock(std::uint32_t width) const;

    std::uint64_t mValue = 0;
    std::int32_t mLength = 0;
    Kind mKind = kEmpty;
};
} // namespace NV

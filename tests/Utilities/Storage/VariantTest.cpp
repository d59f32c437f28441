/*
 * Pins down Variant's conversions with one table that lists, for each stored kind, the value every
 * numeric getter must return and the length GetBytes reports. Each row writes a fresh Variant
 * through a lambda and then reads every getter, so truncation to narrow integers, rounding of
 * floats and out-of-range results are all fixed in one place. Further tests cover NaN and where
 * GetBytes points for numbers, text and blocks. Others check copying and self-assignment of owned
 * memory against shared borrowed memory, and the empty state left when AllocateBlock returns null.
 */
#include "Utilities/Storage/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace
{
using namespace NV;

// Read low byte first, these give 0x04030201 as a 32-bit value, which the "borrowed block" row and
// the bytes test both expect.
const std::uint8_t kBlock[8] = {1, 2, 3, 4, 5, 6, 7, 8};
// A single byte, used to show that reads wider than a block are zero-filled.
const std::uint8_t kShort[1] = {0xFF};

// One expected row: write sets up the Variant and bytes is the length GetBytes reports. GetUInt8
// is checked against i8 cast to unsigned, so it has no column of its own.
struct Row
{
    std::string name;
    std::function<void(Variant&)> write;
    bool b;
    std::int8_t i8;
    std::int16_t i16;
    std::uint16_t u16;
    std::int32_t i32;
    std::uint32_t u32;
    std::int64_t i64;
    std::uint64_t u64;
    float f;
    double d;
    std::int32_t bytes;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// All 64 bits set, the uint64 view of -1.
constexpr std::uint64_t kAll = ~std::uint64_t{0};

TEST(Variant, EveryKindConvertsToEveryNumber)
{
    // Narrow integer getters keep the low bits. Variant(300) gives 44 as int8 (300 - 256), and
    // -70000 (0xFFFEEE90) gives 0xEE90, which is -4464 as int16 and -112 as int8. Floats and
    // doubles round half away from zero, so 2.5 gives 3, -2.5 gives -3 and 2.4 gives 2.
    // Out-of-range doubles give INT32_MIN or INT64_MIN from the signed getters and 0 from the
    // narrow ones, as the 3e9 and 1e20 rows show.
    const Row rows[] = {
        {"empty", [](Variant&) {}, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"uint32 300", [](Variant& v) { v = Variant(300); }, true, 44, 300, 300, 300, 300, 300, 300, 300, 300,
         4},
        {"uint32 max", [](Variant& v) { v.SetUInt32(0xFFFFFFFF); }, true, -1, -1, 0xFFFF, -1, 0xFFFFFFFF,
         0xFFFFFFFF, 0xFFFFFFFF, 4294967296.0f, 4294967295.0, 4},
        {"bool", [](Variant& v) { v.SetBool(true); }, true, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {"int8 -1", [](Variant& v) { v.SetInt8(-1); }, true, -1, -1, 0x00FF, -1, 0xFFFFFFFF, -1, kAll, -1, -1,
         1},
        {"uint8 200", [](Variant& v) { v.SetUInt8(200); }, true, -56, 200, 200, 200, 200, 200, 200, 200, 200,
         1},
        {"int16 -2", [](Variant& v) { v.SetInt16(-2); }, true, -2, -2, 0xFFFE, -2, 0xFFFFFFFE, -2, kAll - 1,
         -2, -2, 2},
        {"uint16 max", [](Variant& v) { v.SetUInt16(0xFFFF); }, true, -1, -1, 0xFFFF, 65535, 65535, 65535,
         65535, 65535, 65535, 2},
        {"int32 -70000", [](Variant& v) { v.SetInt32(-70000); }, true, -112, -4464, 0xEE90, -70000,
         0xFFFEEE90, -70000, 0xFFFFFFFFFFFEEE90, -70000, -70000, 4},
        {"int64 -1", [](Variant& v) { v.SetInt64(-1); }, true, -1, -1, 0xFFFF, -1, 0xFFFFFFFF, -1, kAll, -1,
         -1, 8},
        {"uint64 2^32+1", [](Variant& v) { v.SetUInt64(0x100000001); }, true, 1, 1, 1, 1, 1, 0x100000001,
         0x100000001, 4294967297.0f, 4294967297.0, 8},
        {"float 2.5", [](Variant& v) { v.SetFloat(2.5f); }, true, 3, 3, 3, 3, 3, 3, 3, 2.5f, 2.5, 4},
        {"float -2.5", [](Variant& v) { v.SetFloat(-2.5f); }, true, -3, -3, 0xFFFD, -3, 0xFFFFFFFD, -3,
         kAll - 2, -2.5f, -2.5, 4},
        // Single precision rounds 0.49999997 + 0.5 up to 1; double precision does not.
        {"float just below a half", [](Variant& v) { v.SetFloat(0.49999997f); }, true, 0, 0, 0, 0, 0, 1, 1,
         0.49999997f, static_cast<double>(0.49999997f), 4},
        {"double -2.5", [](Variant& v) { v.SetDouble(-2.5); }, true, -3, -3, 0xFFFD, -3, 0xFFFFFFFD, -3,
         kAll - 2, -2.5f, -2.5, 8},
        {"double 2.4", [](Variant& v) { v.SetDouble(2.4); }, true, 2, 2, 2, 2, 2, 2, 2, 2.4f, 2.4, 8},
        {"double 0", [](Variant& v) { v.SetDouble(-0.0); }, false, 0, 0, 0, 0, 0, 0, 0, -0.0f, -0.0, 8},
        {"double 3e9", [](Variant& v) { v.SetDouble(3e9); }, true, 0, 0, 0, INT32_MIN, 3000000000u,
         3000000000, 3000000000, 3e9f, 3e9, 8},
        {"double 2147483647.5", [](Variant& v) { v.SetDouble(2147483647.5); }, true, 0, 0, 0, INT32_MIN,
         2147483648u, 2147483648, 2147483648, 2147483648.0f, 2147483647.5, 8},
        {"double -2147483648.4", [](Variant& v) { v.SetDouble(-2147483648.4); }, true, 0, 0, 0, INT32_MIN,
         0x80000000u, -2147483648, 0xFFFFFFFF80000000, -2147483648.0f, -2147483648.4, 8},
        {"double 1e20", [](Variant& v) { v.SetDouble(1e20); }, true, 0, 0, 0, INT32_MIN, 0, INT64_MIN, 0,
         1e20f, 1e20, 8},
        {"borrowed block", [](Variant& v) { v.SetBorrowedBlock(kBlock, 8); }, true, 1, 0x0201, 0x0201,
         0x04030201, 0x04030201, 0x0807060504030201, 0x0807060504030201, float(0x04030201),
         double(0x0807060504030201), 8},
        {"second borrowed block", [](Variant& v) { v.SetBorrowedBlock(kBlock, 2, true); }, true, 1, 0x0201,
         0x0201, 0x0201, 0x0201, 0x0201, 0x0201, 0x0201, 0x0201, 2},
        {"borrowed null", [](Variant& v) { v.SetBorrowedBlock(nullptr, 0); }, false, 0, 0, 0, 0, 0, 0, 0, 0,
         0, 0},
        // A block shorter than the result reads as zero beyond its end.
        {"owned one byte", [](Variant& v) { v.SetOwnedBlock(kShort, 1); }, true, -1, 0xFF, 0xFF, 0xFF, 0xFF,
         0xFF, 0xFF, 255, 255, 1},
        {"owned empty", [](Variant& v) { v.SetOwnedBlock(kBlock, 0); }, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"second owned block", [](Variant& v) { v.SetOwnedBlock(kBlock, 8, true); }, true, 0, 0, 0, 0, 0, 0,
         0, 0, 0, 8},
        {"text abc", [](Variant& v) { v.SetText("abc"); }, true, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4},
        {"empty text", [](Variant& v) { v.SetText(""); }, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Variant v;
        // Each row starts from a default Variant, so the "empty" row, which writes nothing, checks
        // the default state.
        row.write(v);
        EXPECT_EQ(v.GetBool(), row.b);
        EXPECT_EQ(v.GetInt8(), row.i8);
        EXPECT_EQ(v.GetUInt8(), static_cast<std::uint8_t>(row.i8));
        EXPECT_EQ(v.GetInt16(), row.i16);
        EXPECT_EQ(v.GetUInt16(), row.u16);
        EXPECT_EQ(v.GetInt32(), row.i32);
        EXPECT_EQ(v.GetUInt32(), row.u32);
        EXPECT_EQ(v.GetInt64(), row.i64);
        EXPECT_EQ(v.GetUInt64(), row.u64);
        EXPECT_EQ(v.GetFloat(), row.f);
        EXPECT_EQ(v.GetDouble(), row.d);
        std::int32_t length = -1;
        const std::uint8_t* bytes = v.GetBytes(length);
        EXPECT_EQ(length, row.bytes);
        // A zero length means a null pointer for every kind except kOwnedText, which the
        // expression exempts; any nonzero length needs a real pointer.
        EXPECT_EQ(bytes == nullptr, row.bytes == 0 && v.GetKind() != Variant::kOwnedText);
    }
}

TEST(Variant, NaNIsTrueAndConvertsToTheLowestSignedValue)
{
    // The unary + turns each captureless lambda into a function pointer so the braced list deduces
    // a single element type.
    for (auto write : {+[](Variant& v) { v.SetDouble(kNaN); },
                       +[](Variant& v)
                       {
                           v.SetFloat(float(kNaN));
                       }})
    {
        Variant v;
        write(v);
        EXPECT_TRUE(v.GetBool());
        // NaN reads as the lowest value from the signed getters and as 0 from the unsigned ones.
        EXPECT_EQ(v.GetInt32(), INT32_MIN);
        EXPECT_EQ(v.GetInt64(), INT64_MIN);
        EXPECT_EQ(v.GetUInt32(), 0u);
        EXPECT_EQ(v.GetUInt64(), 0u);
        EXPECT_TRUE(std::isnan(v.GetDouble()));
    }
}

TEST(Variant, BytesAreTheValuesOwnLowBytesOrTheBlock)
{
    // GetBytes on a number points at the value's own storage; matching kBlock's first four bytes
    // shows 0x04030201 is stored low byte first.
    Variant number(0x04030201);
    std::int32_t length = 0;
    const std::uint8_t* bytes = number.GetBytes(length);
    ASSERT_EQ(length, 4);
    EXPECT_EQ(std::memcmp(bytes, kBlock, 4), 0);

    Variant text;
    text.SetText("abc");
    EXPECT_STREQ(text.GetText(), "abc");
    // The length of "abc" is 4, counting the terminator.
    EXPECT_EQ(text.GetLength(), 4);
    EXPECT_EQ(number.GetText(), nullptr);

    struct Case
    {
        bool second;
        bool owned;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    // All four combinations of the third setter argument and ownership.
    for (const Case& c : cases)
    {
        Variant block;
        if (c.owned)
            block.SetOwnedBlock(kBlock, 8, c.second);
        else
            block.SetBorrowedBlock(kBlock, 8, c.second);
        // A borrowed block hands back the caller's own pointer, while an owned block hands back a
        // separate copy.
        EXPECT_EQ(block.GetBytes(length) == kBlock, !c.owned);
        EXPECT_EQ(length, 8);
        // With the third setter argument set, GetRawBytes gives null and length 0 even though
        // GetBytes still reports all 8 bytes.
        const std::uint8_t* raw = block.GetRawBytes(length);
        EXPECT_EQ(raw == nullptr, c.second);
        EXPECT_EQ(length, c.second ? 0 : 8);
    }
}

TEST(Variant, AssignmentCopiesOwnedBlocksAndSharesBorrowedOnes)
{
    // Held by unique_ptr so the original can be destroyed below, proving the copy and the assigned
    // Variant do not point into its memory.
    auto original = std::make_unique<Variant>();
    original->SetOwnedBlock(kBlock, 8);
    Variant copy(*original);
    Variant assigned;
    // Text is set first so the assignment must release it and take the owned block in its place.
    assigned.SetText("to be freed");
    assigned = *original;
    std::int32_t length = 0;
    EXPECT_NE(copy.GetBytes(length), original->GetBytes(length));
    original.reset();
    EXPECT_EQ(std::memcmp(copy.GetBytes(length), kBlock, 8), 0);
    EXPECT_EQ(std::memcmp(assigned.GetBytes(length), kBlock, 8), 0);

    Variant& same = assigned;
    // Self-assignment through a reference must leave the owned block readable.
    assigned = same;
    EXPECT_EQ(std::memcmp(assigned.GetBytes(length), kBlock, 8), 0);

    Variant borrowed;
    borrowed.SetBorrowedBlock(kBlock, 8);
    // Assigning a borrowed block shares its pointer and switches the kind away from kOwnedBlock.
    assigned = borrowed;
    EXPECT_EQ(assigned.GetBytes(length), kBlock);
    EXPECT_EQ(assigned.GetKind(), Variant::kBorrowedBlock);

    Variant emptyOwned;
    // An owned block of length 0 keeps the kOwnedBlock kind but yields a null pointer.
    emptyOwned.SetOwnedBlock(nullptr, 0);
    assigned = emptyOwned;
    EXPECT_EQ(assigned.GetKind(), Variant::kOwnedBlock);
    EXPECT_EQ(assigned.GetBytes(length), nullptr);
}

TEST(Variant, AnAssignmentWithoutMemoryLeavesTheVariantEmpty)
{
    struct Starved : Variant
    {
        // Every allocation fails, which drives the failure path of assignment and SetText.
        void* AllocateBlock(std::uint32_t) override { return nullptr; }
    };
    Variant source;
    source.SetOwnedBlock(kBlock, 8);
    Starved target;
    target.SetUInt8(7);
    // The cast invokes Variant's own assignment operator; when its allocation fails, the target
    // ends up kEmpty instead of keeping the 7.
    static_cast<Variant&>(target) = source;
    EXPECT_EQ(target.GetKind(), Variant::kEmpty);
    EXPECT_EQ(target.GetLength(), 0);
    // SetText reports the failed allocation by returning false and leaves the Variant empty.
    EXPECT_FALSE(target.SetText("x"));
    EXPECT_EQ(target.GetKind(), Variant::kEmpty);
}
} // namespace

/*
 * Tests four array forms through the IArray interface. Typed tests cover what they share,
 * ExpectResults lays the return codes in which they differ side by side, and form-specific tests
 * cover growth, inline room and fixed room. Contents are read through iterators so each check sees
 * only the interface. Mutators return a count, or an index for Array's Append, which is never
 * negative, or a failure code such as E_INVALIDARG.
 */
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/ArrayBuffer.h"
#include "Utilities/Storage/ArrayBufferM.h"
#include "Utilities/Storage/SimpleFixedArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace NV;
using Byte = signed char;

// The loop steps from the begin iterator until it equals the end iterator, using only == and ++ as
// the interface provides them.
template <class T>
std::vector<T> Items(const IArray<T>& array)
{
    std::vector<T> items;
    ConstIterator<T> it, end;
    array.GetBeginIterator(it);
    array.GetEndIterator(end);
    for (; !(it == end); ++it)
        items.push_back(*it);
    return items;
}

// The reverse iterators yield the elements from last to first.
template <class T>
std::vector<T> ReverseItems(const IArray<T>& array)
{
    std::vector<T> items;
    ConstIterator<T> it, end;
    array.GetReverseBeginIterator(it);
    array.GetReverseEndIterator(end);
    for (; !(it == end); ++it)
        items.push_back(*it);
    return items;
}

// Builds by repeated Append, so the setup goes through each form's own append path.
template <class A>
A Make(std::vector<Byte> items)
{
    A array;
    for (Byte item : items)
        array.Append(item);
    return array;
}

// The behaviour every form shares, run through the interface.
template <class A>
class EveryArrayForm : public testing::Test
{
};
using Forms =
    testing::Types<Array<Byte>, ArrayBuffer<Byte>, ArrayBufferM<Byte, 4>, SimpleFixedArray<Byte, 6>>;
// Each typed test runs once per form. SimpleFixedArray has room for 6, so the shared tests never
// hold more than 6 elements.
TYPED_TEST_SUITE(EveryArrayForm, Forms);

TYPED_TEST(EveryArrayForm, InsertsRemovesAndSwaps)
{
    TypeParam array = Make<TypeParam>({1, 2, 3});
    IArray<Byte>& a = array;
    EXPECT_EQ(Items(a), (std::vector<Byte>{1, 2, 3}));
    // Only success is checked here, because the value InsertAt returns differs by form, as
    // FormResults records.
    EXPECT_GE(a.InsertAt(1, 9), 0);
    EXPECT_EQ(Items(a), (std::vector<Byte>{1, 9, 2, 3}));
    // Inserts two elements at the front, giving a count of 6; the next line checks that the old
    // four moved to positions 2 to 5.
    EXPECT_EQ(a.InsertEmpty(0, 2), 6);
    EXPECT_EQ(std::vector<Byte>(a.GetData() + 2, a.GetData() + 6), (std::vector<Byte>{1, 9, 2, 3}));
    EXPECT_EQ(a.RemoveItems(0, 2), 4);
    Byte out = 0;
    // RemoveAt returns the new count and writes the removed element to out.
    EXPECT_EQ(a.RemoveAt(1, out), 3);
    EXPECT_EQ(out, 9);
    EXPECT_EQ(a.RemoveLast(out), 2);
    EXPECT_EQ(out, 3);
    // Array's Append returns the new element's index (2); the other forms return the new count
    // (3).
    EXPECT_EQ(a.Append(7), (std::is_same_v<TypeParam, Array<Byte>> ? 2 : 3)); // index or count
    EXPECT_EQ(a.Swap(0, 2), S_OK);
    EXPECT_EQ(Items(a), (std::vector<Byte>{7, 2, 1}));
    EXPECT_EQ(ReverseItems(a), (std::vector<Byte>{1, 2, 7}));
    // Each rejected call must leave the contents untouched, which the check after them confirms.
    EXPECT_EQ(a.Swap(0, 3), E_INVALIDARG);
    EXPECT_EQ(a.Swap(3, 0), E_INVALIDARG);
    EXPECT_EQ(a.InsertEmpty(4, 1), E_INVALIDARG);
    EXPECT_EQ(a.RemoveItems(1, 3), E_INVALIDARG);
    EXPECT_EQ(a.RemoveItems(0xFFFFFFFF, 2), E_INVALIDARG); // the sum would wrap to 1
    EXPECT_EQ(Items(a), (std::vector<Byte>{7, 2, 1}));
    // Unlike Append, AppendReturnIndex returns the index (3) in every form.
    EXPECT_EQ(a.AppendReturnIndex(5), 3);
    EXPECT_EQ(a.Clear(), S_OK);
    EXPECT_EQ(a.GetCount(), 0u);
}

TYPED_TEST(EveryArrayForm, AdvanceStaysBetweenBeforeFirstAndEnd)
{
    TypeParam array = Make<TypeParam>({1, 2, 3});
    IArray<Byte>& a = array;
    Byte* first = a.GetFirst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(a.GetEnd(), first + 3);
    EXPECT_EQ(a.GetLast(), first + 2);
    struct Case
    {
        // from and to are element indexes, with -1 meaning GetBeforeFirst. Advance clamps between
        // before-first and end: 0 + 7 stops at 3 and 3 - 4 stops at -1. The extreme steps check
        // that the clamp holds without overflowing.
        int from, n, to;
    } cases[] = {{0, -5, -1}, {0, -1, -1}, {0, 0, 0},   {0, 2, 2},          {0, 3, 3},
                 {0, 7, 3},   {-1, 1, 0},  {3, -4, -1}, {1, 0x7FFFFFFF, 3}, {1, -0x7FFFFFFF - 1, -1}};
    for (const Case& c : cases)
    {
        const Byte* from = c.from < 0 ? a.GetBeforeFirst() : first + c.from;
        const Byte* expected = c.to < 0 ? a.GetBeforeFirst() : first + c.to;
        EXPECT_EQ(a.Advance(from, c.n), expected) << c.from << " + " << c.n;
    }

    // An empty array has no storage, so every position is null and Advance from null stays null.
    TypeParam empty;
    IArray<Byte>& e = empty;
    EXPECT_EQ(e.GetFirst(), nullptr);
    EXPECT_EQ(e.GetEnd(), nullptr);
    EXPECT_EQ(e.GetLast(), nullptr);
    EXPECT_EQ(e.GetBeforeFirst(), nullptr);
    EXPECT_EQ(e.Advance(nullptr, 1), nullptr);
    EXPECT_TRUE(Items(e).empty());
}

TYPED_TEST(EveryArrayForm, AppendAllAndAssign)
{
    TypeParam array = Make<TypeParam>({1, 2});
    IArray<Byte>& a = array;
    const TypeParam empty;
    EXPECT_EQ(a.AppendAll(empty), 2);
    EXPECT_EQ(Items(a), (std::vector<Byte>{1, 2}));

    // Appending an array to itself copies its first elements after them.
    EXPECT_EQ(a.AppendAll(a), 4);
    EXPECT_EQ(Items(a), (std::vector<Byte>{1, 2, 1, 2}));

    const Array<Byte> other = Make<Array<Byte>>({5, 6});
    EXPECT_EQ(a.AppendAllDirect(other), 6);
    EXPECT_EQ(Items(a), (std::vector<Byte>{1, 2, 1, 2, 5, 6}));
    EXPECT_EQ(a.Assign(other), 2);
    EXPECT_EQ(Items(a), (std::vector<Byte>{5, 6}));
    // Assigning an array to itself leaves it unchanged.
    EXPECT_EQ(a.Assign(a), 2);
    EXPECT_EQ(Items(a), (std::vector<Byte>{5, 6}));

    // Every form can be built from an Array<Byte>.
    const TypeParam built(other);
    EXPECT_EQ(Items(built), (std::vector<Byte>{5, 6}));
}

// The results in which the forms differ, side by side.
struct FormResults
{
    // Append's result on an empty array: the index 0 for Array, the count 1 for the others.
    NVRESULT appendOnEmpty;
    NVRESULT insertAtEndOf3;
    NVRESULT insertPastEndOf3;
    NVRESULT removeNoneAtEndOf3;
    NVRESULT removeNonePastEndOf3;
    // The result of RemoveAt past the end and of RemoveLast on an empty array, for the forms that
    // return a code instead of throwing.
    NVRESULT removeAtPastEnd;
    std::uint32_t maxCount;
    // Whether GetData stays non-null after SetCount(0).
    bool dataWhenEmptied;
};

template <class A>
void ExpectResults(const FormResults& expected)
{
    SCOPED_TRACE(testing::internal::GetTypeName<A>());
    A empty;
    EXPECT_EQ(empty.Append(4), expected.appendOnEmpty);
    A three = Make<A>({1, 2, 3});
    // The insert past the end runs first and must fail without changing anything, so the insert at
    // the end sees exactly three elements.
    EXPECT_EQ(three.InsertAt(4, 9), expected.insertPastEndOf3);
    EXPECT_EQ(three.InsertAt(3, 9), expected.insertAtEndOf3);
    EXPECT_EQ(Items(three), (std::vector<Byte>{1, 2, 3, 9}));
    Byte last = 0;
    EXPECT_EQ(three.RemoveLast(last), 3);
    EXPECT_EQ(last, 9);
    EXPECT_EQ(three.RemoveItems(3, 0), expected.removeNoneAtEndOf3);
    EXPECT_EQ(three.RemoveItems(7, 0), expected.removeNonePastEndOf3);
    EXPECT_EQ(three.GetMaxCount(), expected.maxCount);
    // Array throws std::out_of_range for these calls instead of returning a code, as its own test
    // below shows.
    if constexpr (!std::is_same_v<A, Array<Byte>>)
    {
        Byte out = 42;
        EXPECT_EQ(three.RemoveAt(3, out), expected.removeAtPastEnd);
        EXPECT_EQ(empty.RemoveAt(1, out), expected.removeAtPastEnd);
        A none;
        EXPECT_EQ(none.RemoveLast(out), expected.removeAtPastEnd);
        // The failed removals must not write to out.
        EXPECT_EQ(out, 42);
    }
    three.SetCount(0);
    EXPECT_EQ(three.GetData() != nullptr, expected.dataWhenEmptied);
}

TEST(ArrayForms, DifferInTheirResults)
{
    // Array rejects removing zero elements at index 3 or 7; the other forms accept both and return
    // the count 3.
    ExpectResults<Array<Byte>>({0, 3, E_INVALIDARG, E_INVALIDARG, E_INVALIDARG, 0, 0x7FFFFFFF, false});
    // With no slack the emptied buffer gives its block back; with slack it keeps it.
    ExpectResults<ArrayBuffer<Byte>>({1, 4, E_INVALIDARG, 3, 3, E_INVALIDARG, 0x7FFFFFFF, false});
    ExpectResults<ArrayBuffer<Byte, 1, 16>>({1, 4, E_INVALIDARG, 3, 3, E_INVALIDARG, 0x7FFFFFFF, true});
    ExpectResults<ArrayBufferM<Byte, 4>>({1, 4, E_INVALIDARG, 3, 3, E_INVALIDARG, 0x7FFFFFFF, true});
    // SimpleFixedArray's maximum count is its room of 6, not the 32-bit limit the others report.
    ExpectResults<SimpleFixedArray<Byte, 6>>({1, 4, E_INVALIDARG, 3, 3, E_INVALIDARG, 6, true});
}

TEST(Array, BadIndexRaisesTheVectorSubscriptError)
{
    Array<Byte> array = Make<Array<Byte>>({1, 2, 3});
    const Array<Byte>& constant = array;
    Byte out = 0;
    // The unary plus turns each lambda into a plain function pointer, so both share one type in
    // the braced list.
    for (auto access : {+[](Array<Byte>& a) { a.GetAt(3); },
                        +[](Array<Byte>& a)
                        {
                            a.GetAt(0xFFFFFFFF);
                        }})
    {
        try
        {
            access(array);
            ADD_FAILURE() << "no exception";
        }
        catch (const std::out_of_range& error)
        {
            // The exact message is checked, not only the exception type.
            EXPECT_STREQ(error.what(), "invalid vector subscript");
        }
    }
    EXPECT_THROW(constant.GetAt(3), std::out_of_range);
    EXPECT_THROW(array.RemoveAt(3, out), std::out_of_range);
    Array<Byte> empty;
    EXPECT_THROW(empty.RemoveLast(out), std::out_of_range);
    // None of the throwing calls may have changed the contents.
    EXPECT_EQ(Items(array), (std::vector<Byte>{1, 2, 3}));
}

TEST(Array, HoldsElementsThatAreNotPlainBytes)
{
    Array<std::string> names;
    EXPECT_EQ(names.Append("a"), 0);
    EXPECT_EQ(names.Append("b"), 1);
    // InsertEmpty adds two empty strings in the middle, and SetCount(5) adds one more at the end.
    EXPECT_EQ(names.InsertEmpty(1, 2), 4);
    EXPECT_EQ(names.SetCount(5), 5);
    EXPECT_EQ(Items(names), (std::vector<std::string>{"a", "", "", "b", ""}));
    // Inserting one of its own elements, while the vector may move.
    for (int i = 0; i < 20; ++i)
        names.InsertAt(0, *names.GetAt(names.GetCount() - 2));
    EXPECT_EQ(*names.GetAt(0), "b");
    Array<std::string> copy(names);
    EXPECT_EQ(Items(copy), Items(names));
}

TEST(ArrayBuffer, GrowsByItsGranuleAndClearsNewElements)
{
    // GetCapacity reports bytes, 4 per element here. Growth rounds up to multiples of 16 elements
    // (1 needs 16, 17 needs 32, 1700 needs 1712), and shrinking to 3 keeps 32. The steps also show
    // the block shrinks only once more than 1600 elements lie unused: at 112, 1600 are unused and
    // 1712 is kept; at 111 the block drops to 112.
    ArrayBuffer<std::uint32_t, 16, 1600> pool;
    struct Step
    {
        std::uint32_t count, capacityInElements;
    } steps[] = {{1, 16}, {17, 32}, {3, 32}, {1700, 1712}, {112, 1712}, {111, 112}, {0, 112}};
    for (const Step& step : steps)
    {
        EXPECT_EQ(pool.SetCount(step.count), static_cast<NVRESULT>(step.count));
        EXPECT_EQ(pool.GetCapacity(), step.capacityInElements * 4) << step.count;
    }

    ArrayBuffer<double> values;
    values.Resize(3);
    std::fill_n(values.GetData(), 3, 1.5);
    EXPECT_EQ(values.SetCount(1), 1);
    // The two regrown elements read 0, not the earlier 1.5, though the 24-byte block (three
    // doubles) is the same one.
    EXPECT_EQ(values.SetCount(3), 3);
    EXPECT_EQ(Items(values), (std::vector<double>{1.5, 0, 0}));
    EXPECT_EQ(values.GetCapacity(), 24u);
    // An inserted element is cleared to 0 as well.
    EXPECT_EQ(values.InsertEmpty(1, 1), 4);
    EXPECT_EQ(Items(values), (std::vector<double>{1.5, 0, 0, 0}));
}

TEST(ArrayBuffer, InsertingItsOwnElementSurvivesTheMove)
{
    ArrayBuffer<int> values;
    values.Append(7);
    values.Append(8);
    // The last element is 8 and stays last, so each insert copies an 8 from inside the moving
    // storage to the front.
    for (int i = 0; i < 50; ++i)
        values.InsertAt(0, *values.GetAt(values.GetCount() - 1));
    EXPECT_EQ(values.GetCount(), 52u);
    EXPECT_EQ(*values.GetAt(0), 8);
}

TEST(ArrayBuffer, RejectsACountWhoseBytesDoNotFit)
{
    ArrayBuffer<int> values;
    // 0x40000000 four-byte ints make 2^32 bytes, which no 32-bit size can hold.
    EXPECT_EQ(values.SetCount(0x40000000), E_OUTOFMEMORY);
    EXPECT_EQ(values.InsertEmpty(0, 0x80000000), E_INVALIDARG);
    // Both rejected calls leave the array empty.
    EXPECT_EQ(values.GetCount(), 0u);
}

TEST(ArrayBufferM, MovesBetweenInlineRoomAndAnExactHeapBlock)
{
    ArrayBufferM<Byte, 4> message = Make<ArrayBufferM<Byte, 4>>({1, 2, 3, 4});
    // Four elements fit the inline room, and the capacity counts only a heap block, so it is 0.
    EXPECT_EQ(message.GetCapacity(), 0u);
    const Byte* inlineRoom = message.GetData();

    // A fifth element moves everything to a heap block of exactly five elements.
    EXPECT_EQ(message.Append(5), 5);
    EXPECT_EQ(message.GetCapacity(), 5u);
    EXPECT_NE(message.GetData(), inlineRoom);
    EXPECT_EQ(Items(message), (std::vector<Byte>{1, 2, 3, 4, 5}));
    EXPECT_EQ(message.Fill(9, 4, 1), S_OK);
    // Starting at element 4, a count of 2 would run past the last element.
    EXPECT_EQ(message.Fill(9, 4, 2), E_INVALIDARG);

    // Shrinking to 3 fits the inline room again: the heap block goes, the inline address returns
    // and the elements are kept.
    EXPECT_EQ(message.SetCount(3), 3);
    EXPECT_EQ(message.GetCapacity(), 0u);
    EXPECT_EQ(message.GetData(), inlineRoom);
    EXPECT_EQ(Items(message), (std::vector<Byte>{1, 2, 3}));

    // Inline, the fills take the count as their size.
    EXPECT_EQ(message.Fill(7, 1, -1), S_OK);
    EXPECT_EQ(message.Fill(7, 3, 1), E_INVALIDARG);
    // Fill16 writes a two-byte value: at element 1 with count 1 it covers elements 1 and 2;
    // starting at element 2 it would reach element 3, past the count of 3.
    EXPECT_EQ(message.Fill16(0x0606, 1, 1), S_OK);
    EXPECT_EQ(message.Fill16(0x0606, 2, 1), E_INVALIDARG);
    EXPECT_EQ(Items(message), (std::vector<Byte>{1, 6, 6}));

    // Growing inside the room clears the new elements; leaving it keeps every element.
    EXPECT_EQ(message.SetCount(4), 4);
    // SetCount(4) cleared element 3 inside the room; inserting two cleared elements at 1 brings
    // the count to 6 and moves to the heap, giving 1, 0, 0, 6, 6, 0.
    EXPECT_EQ(message.InsertEmpty(1, 2), 6);
    EXPECT_EQ(Items(message), (std::vector<Byte>{1, 0, 0, 6, 6, 0}));
    // Removing every element returns to the inline room, so the capacity is 0 again.
    EXPECT_EQ(message.RemoveItems(0, 6), 0);
    EXPECT_EQ(message.GetCapacity(), 0u);
    EXPECT_EQ(message.GetCount(), 0u);
}

TEST(SimpleFixedArray, NeverHoldsMoreThanItsRoom)
{
    SimpleFixedArray<Byte, 6> message = Make<SimpleFixedArray<Byte, 6>>({1, 2, 3, 4});
    // 4 + 3 = 7 exceeds the room of 6, while 4 + 2 fits exactly.
    EXPECT_EQ(message.InsertEmpty(1, 3), E_INVALIDARG);
    EXPECT_EQ(message.InsertEmpty(1, 2), 6);
    EXPECT_EQ(message.Append(1), E_INVALIDARG);
    // Removes the two inserted elements, leaving 1, 2, 3, 4 with stale 3 and 4 in slots 4 and 5
    // from the earlier shift.
    EXPECT_EQ(message.RemoveItems(1, 2), 4);

    // Shrinking and growing again keeps the bytes that were there.
    EXPECT_EQ(message.SetCount(2), 2);
    // The count is capped at 6, and the slots come back with their old bytes: 1, 2 kept, then 3, 4
    // from before the shrink and the stale 3, 4.
    EXPECT_EQ(message.SetCount(9), 6);
    EXPECT_EQ(Items(message), (std::vector<Byte>{1, 2, 3, 4, 3, 4}));

    message.SetCount(4);
    const Array<Byte> three = Make<Array<Byte>>({7, 8, 9});
    // Three more elements do not fit in the room left after 4, so AppendAll returns E_FAIL; the
    // count still reaches 6, as the next check shows.
    EXPECT_EQ(message.AppendAll(three), E_FAIL);
    EXPECT_EQ(message.GetCount(), 6u);
}
} // namespace

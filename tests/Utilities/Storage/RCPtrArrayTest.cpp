/*
 * Exercises the reference-counted pointer arrays, their const and interface views, the counted
 * LRCPtrArray and LPair. LTestItem objects push their id into a shared vector when destroyed, so
 * each test can check reference counts and destruction order together. Fixture owns three items a,
 * b and x with ids 1, 2 and 3, and Two() returns an array holding a then b. Tests start from that
 * array, change it, then compare element ids through Ids.
 */
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/LRCPtrArray.h"
#include "Utilities/Storage/Pair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NV
{
// Named in the removal error text, so it lives in the framework's namespace.
struct LTestItem : public virtual LRefCountedObject
{
    // With the defaults, id is 0 and the vector is null, so an item built this way records nothing
    // when it is destroyed.
    explicit LTestItem(int id = 0, std::vector<int>* destroyed = nullptr) : mId(id), mDestroyed(destroyed) {}
    ~LTestItem() override
    {
        if (mDestroyed)
            mDestroyed->push_back(mId);
    }
    // A copy gets the negated id, which lets tests tell a copy of an unshareable object from the
    // original: a copy of a shows -1.
    RCPtr<LRefCountedObject> CreateCopy() const override
    {
        return RCPtr<LRefCountedObject>(new LTestItem(-mId));
    }
    int mId;
    std::vector<int>* mDestroyed;
};
} // namespace NV

namespace
{
using namespace NV;
using ArrayItem = LTestItem;

// Element ids, 0 for a null slot.
template <class A>
std::vector<int> Ids(A& array)
{
    std::vector<int> ids;
    for (std::uint32_t i = 0; i < array.GetCount(); ++i)
    {
        // GetAt returns a pointer to the slot, so the dereference yields the smart pointer itself,
        // and a null slot tests false.
        const auto& slot = *array.GetAt(i);
        ids.push_back(slot ? slot->mId : 0);
    }
    return ids;
}

struct Fixture : public testing::Test
{
    std::vector<int> destroyed;
    // Each fixture member holds one reference, so every count the tests check includes this one.
    RCPtr<ArrayItem> a{new ArrayItem(1, &destroyed)};
    RCPtr<ArrayItem> b{new ArrayItem(2, &destroyed)};
    RCPtr<ArrayItem> x{new ArrayItem(3, &destroyed)};

    // Appending a then b checks that Append returns each new element's index. The returned array
    // holds one extra reference on each item.
    RCPtrArray<ArrayItem> Two()
    {
        RCPtrArray<ArrayItem> array;
        EXPECT_EQ(array.Append(a), 0);
        EXPECT_EQ(array.Append(b), 1);
        return array;
    }
};

TEST_F(Fixture, RemoveItemHandsTheReferenceToTheCaller)
{
    RCPtrArray<ArrayItem> array = Two();
    EXPECT_EQ(a->GetRefCount(), 2);
    RCPtr<ArrayItem> out(new ArrayItem(9, &destroyed));
    // RemoveItem returns the remaining count, 1. Item 9, which out held, is released first, hence
    // its id in destroyed. a's count stays 2 because the array's reference moved into out rather
    // than being added.
    EXPECT_EQ(array.RemoveItem(0, out), 1);
    EXPECT_EQ(destroyed, (std::vector<int>{9}));
    EXPECT_EQ(out.Get(), a.Get());
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(Ids(array), (std::vector<int>{2}));

    // The last reference leaves the array into the caller's pointer and the object lives on.
    a = nullptr;
    // Overwriting out drops the last reference to item 1, which is then destroyed, while b's
    // reference moves from the array into out.
    array.RemoveItem(0, out);
    EXPECT_EQ(destroyed, (std::vector<int>{9, 1}));
    EXPECT_EQ(out->mId, 2);
}

TEST_F(Fixture, RemoveItemPastTheEndRaisesNamingTheInstance)
{
    // Each case pairs an action that removes past the end with the exact what() text it must
    // raise, which spells out the class's template arguments.
    struct Case
    {
        std::function<void()> remove;
        std::string text;
    } cases[] = {
        {[&]
         {
             ConstRCPtrArray<ArrayItem> array;
             array.Append(a);
             ConstRCPtr<ArrayItem> out;
             array.RemoveItem(1, out);
         },
         "Out of Range : NV::ConstRCPtrArray<class NV::LTestItem,1,0>::RemoveItem : "
         "NVFramework/Utilities/Storage/ConstRCPtrArray : Line 217"},
        {[&]
         {
             RCPtrArray<ArrayItem, 256, 256> array;
             RCPtr<ArrayItem> out;
             array.RemoveItem(0, out);
         },
         "Out of Range : NV::RCPtrArray<class NV::LTestItem,256,256>::RemoveItem : "
         "NVFramework/Utilities/Storage/RCPtrArray : Line 175"},
        {[&]
         {
             RCPtrArray<ArrayItem, 16, 16> array;
             array.Append(a);
             // Removing two items from a one-element array raises with a message naming
             // RemoveItem, not RemoveItems.
             array.RemoveItems(0, 2);
         },
         "Out of Range : NV::RCPtrArray<class NV::LTestItem,16,16>::RemoveItem : "
         "NVFramework/Utilities/Storage/RCPtrArray : Line 175"},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.remove();
            // Reached only when the action threw nothing.
            ADD_FAILURE() << "no exception for " << c.text;
        }
        catch (const std::out_of_range& error)
        {
            EXPECT_EQ(error.what(), c.text);
        }
    }
    // Each array released what it held on the way out.
    EXPECT_EQ(a->GetRefCount(), 1);
}

TEST_F(Fixture, ARangeRunningPastTheEndRemovesUpToTheEndThenRaises)
{
    RCPtrArray<ArrayItem> array = Two();
    array.InsertAt(0, x);
    // The array is {3, 1, 2}. Removing five from index 1 removes 1 and 2, then raises, leaving
    // {3}, and a and b are back to their members' single reference.
    EXPECT_THROW(array.RemoveItems(1, 5), std::out_of_range);
    EXPECT_EQ(Ids(array), (std::vector<int>{3}));
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 1);

    // Index 1 is already past the end of the one-element array, so even a count of 1 raises and
    // nothing changes.
    EXPECT_THROW(array.RemoveItems(1, 1), std::out_of_range);
    EXPECT_EQ(Ids(array), (std::vector<int>{3}));
    EXPECT_EQ(array.RemoveItems(0, 1), 0);
}

TEST_F(Fixture, InsertingAndGrowingMakesCountedOrNullSlots)
{
    RCPtrArray<ArrayItem> array = Two();
    // InsertAt returns the index of the new slot, and the array takes its own reference to x.
    EXPECT_EQ(array.InsertAt(1, x), 1);
    EXPECT_EQ(x->GetRefCount(), 2);
    EXPECT_EQ(Ids(array), (std::vector<int>{1, 3, 2}));
    // Index 4 is past the count of 3.
    EXPECT_EQ(array.InsertAt(4, x), E_INVALIDARG);
    // InsertEmpty returns the new count, 3 + 2 = 5, with the null slots placed at the index.
    EXPECT_EQ(array.InsertEmpty(0, 2), 5);
    EXPECT_EQ(Ids(array), (std::vector<int>{0, 0, 1, 3, 2}));
    EXPECT_EQ(array.InsertEmpty(6, 1), E_INVALIDARG);
    // Growing with SetCount adds null slots at the end. Shrinking to 3 then releases x and b,
    // leaving each with only its member's reference.
    EXPECT_EQ(array.SetCount(7), 7);
    EXPECT_EQ(Ids(array), (std::vector<int>{0, 0, 1, 3, 2, 0, 0}));
    EXPECT_EQ(array.SetCount(3), 3);
    EXPECT_EQ(Ids(array), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_EQ(x->GetRefCount(), 1);

    // Inserting one of its own elements while the slots move.
    for (int i = 0; i < 40; ++i)
        array.InsertAt(0, *array.GetAt(array.GetCount() - 1));
    // Each of the 40 inserts copies the last slot, which stays a, so a's count is member 1 + array
    // 1 + 40 = 42.
    EXPECT_EQ(a->GetRefCount(), 42);
    EXPECT_TRUE(destroyed.empty());
}

TEST_F(Fixture, SwapExchangesPointersWithoutCopying)
{
    RCPtrArray<ArrayItem> array = Two();
    a->SetUnshareable(false);
    // Swap exchanges the pointers without copying, so a keeps its count of 2.
    EXPECT_EQ(array.Swap(0, 1), S_OK);
    EXPECT_EQ(Ids(array), (std::vector<int>{2, 1}));
    EXPECT_EQ(a->GetRefCount(), 2);
    // Index 2 is past the two elements, on either side.
    EXPECT_EQ(array.Swap(0, 2), E_INVALIDARG);
    EXPECT_EQ(array.Swap(2, 0), E_INVALIDARG);
}

TEST_F(Fixture, RemoveLastClearsTheCallersPointerFirst)
{
    RCPtrArray<ArrayItem> array;
    RCPtr<ArrayItem> out = x;
    // On an empty array, RemoveLast returns E_FAIL but has already cleared out, releasing out's
    // reference to x.
    EXPECT_EQ(array.RemoveLast(out), E_FAIL);
    EXPECT_TRUE(out.IsNull());
    EXPECT_EQ(x->GetRefCount(), 1);

    array = Two();
    // RemoveLast returns the remaining count, 1. b's count is its member plus out, because the
    // array's reference moved into out.
    EXPECT_EQ(array.RemoveLast(out), 1);
    EXPECT_EQ(out.Get(), b.Get());
    EXPECT_EQ(b->GetRefCount(), 2);
}

TEST_F(Fixture, AnUnshareableObjectThatOthersShareIsStoredAsACopy)
{
    RCPtrArray<ArrayItem> array;
    RCPtr<ArrayItem> second = a;
    RCPtr<ArrayItem> third = a;
    second = nullptr;
    third = nullptr;
    a->SetUnshareable(true);
    RCPtr<ArrayItem> other(new ArrayItem(5));
    other->SetUnshareable(true);
    RCPtr<ArrayItem> sharer = a; // gets its own copy, a stays held once
    EXPECT_EQ(sharer->mId, -1);

    // Appending the unshareable a stores a copy made through CreateCopy, so the slot shows -1 and
    // a's count is unchanged.
    EXPECT_EQ(array.Append(a), 0);
    EXPECT_EQ(Ids(array), (std::vector<int>{-1}));
    EXPECT_EQ(a->GetRefCount(), 1);
}

TEST_F(Fixture, DestructionReleasesFromTheFirstSlot)
{
    {
        ConstRCPtrArray<ArrayItem> array;
        array.Append(x);
        array.Append(a);
        array.Append(b);
        a = nullptr;
        b = nullptr;
        x = nullptr;
    }
    // Leaving the scope destroys the array, which held the last reference to each item, and they
    // go in slot order: x, a, b.
    EXPECT_EQ(destroyed, (std::vector<int>{3, 1, 2}));
}

TEST_F(Fixture, BothViewsShareOneStorage)
{
    RCPtrArray<ArrayItem> array = Two();
    // All four names refer to one object, so changes through any of them show in the others.
    ConstRCPtrArray<ArrayItem>& readOnly = array;
    IArray<ConstRCPtr<ArrayItem>>& constView = array;
    IArray<RCPtr<ArrayItem>>& writable = array;
    EXPECT_EQ(constView.GetCount(), 2u);
    EXPECT_EQ(static_cast<const void*>(constView.GetData()), static_cast<const void*>(writable.GetData()));
    // Appending through the const view lands at index 2 and is read back through the writable
    // view.
    EXPECT_EQ(constView.Append(x), 2);
    EXPECT_EQ(writable.GetAt(2)->Get(), x.Get());
    EXPECT_EQ(writable.SetCount(1), 1);
    EXPECT_EQ(readOnly.GetCount(), 1u);

    // Appending copies gain references; appending to itself doubles the list.
    RCPtrArray<ArrayItem> copy;
    // AppendAll returns the new count. Appending copy to itself doubles it to 2, and a's count is
    // member 1 + array 1 + copy 2 = 4.
    EXPECT_EQ(copy.AppendAll(array), 1);
    EXPECT_EQ(copy.AppendAll(copy), 2);
    EXPECT_EQ(a->GetRefCount(), 4);
    EXPECT_EQ(Ids(copy), (std::vector<int>{1, 1}));

    ConstIterator<RCPtr<ArrayItem>> it, end;
    writable.GetBeginIterator(it);
    writable.GetEndIterator(end);
    int visited = 0;
    for (; !(it == end); ++it)
        visited += (*it)->mId;
    // Only a is left in the array, so the ids visited sum to 1.
    EXPECT_EQ(visited, 1);
}

TEST_F(Fixture, CapacityFollowsTheSlotGranule)
{
    // Capacity is measured in bytes, one pointer per slot.
    const std::uint32_t slot = sizeof(void*);
    RCPtrArray<ArrayItem> exact(3);
    EXPECT_EQ(Ids(exact), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(exact.GetCapacity(), 3 * slot);
    exact.SetCount(1);
    EXPECT_EQ(exact.GetCapacity(), slot);

    // The second constructor argument reserves 100 slots without elements. With granules of 256,
    // 300 appends grow the room to 512 slots.
    RCPtrArray<ArrayItem, 256, 256> queue(0, 100);
    EXPECT_EQ(queue.GetCapacity(), 100 * slot);
    for (int i = 0; i < 300; ++i)
        queue.Append(a);
    EXPECT_EQ(queue.GetCapacity(), 512 * slot);
    // Drained one removal at a time, it keeps up to 256 spare slots.
    queue.SetCount(0);
    EXPECT_EQ(queue.GetCapacity(), 256 * slot);
    // Clearing released all 300 references the queue took.
    EXPECT_EQ(a->GetRefCount(), 1);
}

StringT<wchar_t, char> RowText(const Pair<int, int>& row)
{
    // Builds the first,second text that LPair uses as its text form.
    const std::wstring text = std::to_wstring(row.first) + L"," + std::to_wstring(row.second);
    return StringT<wchar_t, char>(text.c_str());
}

TEST_F(Fixture, ACountedArrayIsSharedByPointersAndShowsItsText)
{
    RCPtr<LRCPtrArray<ArrayItem>> list = MakeRC<LRCPtrArray<ArrayItem>>(2);
    EXPECT_EQ(Ids(*list), (std::vector<int>{0, 0}));
    // A counted array has an empty text until it is named, and its name then becomes its text.
    EXPECT_TRUE(list->ToString().IsEmpty());
    list->SetName(L"choices");
    list->Append(a);
    RCPtr<LRCPtrArray<ArrayItem>> other = list;
    EXPECT_EQ(list->GetRefCount(), 2);
    EXPECT_TRUE(other->ToString() == L"choices");
    list = nullptr;
    other = nullptr;
    // Dropping both pointers destroys the array, which releases its reference to a.
    EXPECT_EQ(a->GetRefCount(), 1);
}

TEST(LPair, ItsTextFormIsTheGivenFunction)
{
    LPair<int, int, RowText> row(3, 4);
    EXPECT_TRUE(row.ToString() == L"3,4");
    // An LPair built on the stack has no reference holders, so its count is 0.
    EXPECT_EQ(row.GetRefCount(), 0);
    const LPair<int, int> plain(1, 2);
    EXPECT_EQ(plain.first + plain.second, 3);
    // Without a function, the base's text form, which names the class.
    EXPECT_NE(plain.ToString().Find(L"TypeName"), -1);
}
} // namespace

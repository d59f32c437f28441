// Event parameters: their pools hand back the block freed last first (and stay dense), memory a
// pool did not hand out goes back to the heap, a class derived without a pool of its own lives on
// the heap, and the text forms.
#include "ControlBase/EventParams.h"
#include "Utilities/Storage/SystemAllocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using NV::LConditionsParam;
using NV::LMouseButtonParam;
using NV::LMouseWheelParam;
using NV::LPointWithModifiersParam;
using NV::LValueParam;
using NV::RCPtr;

TEST(EventParamsTest, PoolsReuseTheBlockFreedLastFirst)
{
    // Whatever earlier tests left free is taken first, so the blocks compared are all fresh.
    auto& pool = LMouseButtonParam::GetPool();
    std::vector<RCPtr<LMouseButtonParam>> warm;
    while (pool.GetFreeList().GetCount() != 0)
        warm.push_back(LMouseButtonParam::Create(1, {}, 0, false, 0));

    const std::uint32_t blocks = pool.GetBlocks().GetCount();
    auto a = LMouseButtonParam::Create(1, {1, 1}, 0, false, 1);
    auto b = LMouseButtonParam::Create(2, {2, 2}, 0, false, 2);
    // A new block takes the next index: the list stays dense.
    EXPECT_EQ(blocks + 2, pool.GetBlocks().GetCount());
    const void* first = a.Get();
    const void* second = b.Get();

    a = nullptr;
    b = nullptr;
    EXPECT_EQ(2u, pool.GetFreeList().GetCount());
    auto c = LMouseButtonParam::Create(4, {}, 0, false, 0);
    auto d = LMouseButtonParam::Create(4, {}, 0, false, 0);
    EXPECT_EQ(second, c.Get());
    EXPECT_EQ(first, d.Get());
    EXPECT_EQ(blocks + 2, pool.GetBlocks().GetCount());

    // Each class has a pool of its own.
    auto value = LValueParam::Create(0.25, 25.0);
    const void* valueBlock = value.Get();
    value = nullptr;
    EXPECT_EQ(valueBlock, LValueParam::Create(0.5, 50.0).Get());
}

TEST(EventParamsTest, MemoryFromElsewhereGoesBackToTheHeap)
{
    auto& pool = LPointWithModifiersParam::GetPool();
    const std::uint32_t freeCount = pool.GetFreeList().GetCount();
    void* foreign = NV::GetSystemAllocator().Allocate(sizeof(LPointWithModifiersParam));
    pool.PutBlock(foreign);
    EXPECT_EQ(freeCount, pool.GetFreeList().GetCount());

    // A derived class without a pool of its own: allocated and freed on the heap.
    struct LDerived : LPointWithModifiersParam
    {
        LDerived() : LPointWithModifiersParam({7, 8}, 0, 0) {}
        double extra = 1.0;
    };
    const std::uint32_t blocks = pool.GetBlocks().GetCount();
    {
        RCPtr<LDerived> derived(new LDerived());
        EXPECT_EQ(7, derived->x);
    }
    EXPECT_EQ(blocks, pool.GetBlocks().GetCount());
    EXPECT_EQ(freeCount, pool.GetFreeList().GetCount());
}

TEST(EventParamsTest, TextForms)
{
    auto text = [](const NV::LRefCountedObject& object)
    {
        return std::wstring(object.ToString().GetBuffer());
    };

    EXPECT_EQ(L"point(3, -4)  modifiers: 0x00000009", text(*LPointWithModifiersParam::Create({3, -4}, 9)));
    EXPECT_EQ(L"point(3, -4)  modifiers: 0x00000009",
              text(*LMouseButtonParam::Create(1, {3, -4}, 9, false, 1)));
    EXPECT_EQ(L"point(3, -4)  modifiers: 0x00000009  direction: up",
              text(*LMouseWheelParam::Create({3, -4}, 9, 1)));
    EXPECT_EQ(L"point(0, 0)  modifiers: 0x00000000  direction: down",
              text(*LMouseWheelParam::Create({}, 0, 0)));
    EXPECT_EQ(L"ValueParam = 0.250000", text(*LValueParam::Create(0.25, 25.0)));

    auto conditions = LConditionsParam::Create();
    EXPECT_EQ(0u, conditions->oldConditions);
    EXPECT_EQ(0u, conditions->newConditions);
    EXPECT_EQ(L"(0, 0)", text(*conditions));
    conditions->pressX = 1.5;
    conditions->pressY = -20.0;
    EXPECT_EQ(L"(1.5, -20)", text(*conditions));
}

TEST(EventParamsTest, CreateKeepsTheFields)
{
    auto button = LMouseButtonParam::Create(4, {10, 20}, 0x40, true, 5, 2);
    EXPECT_EQ(4, button->button);
    EXPECT_EQ(10, button->x);
    EXPECT_EQ(20, button->y);
    EXPECT_EQ(0x40u, button->modifiers);
    EXPECT_TRUE(button->doubleClick);
    EXPECT_EQ(5u, button->buttonsDown);
    EXPECT_EQ(2, button->pointerIndex);

    auto wheel = LMouseWheelParam::Create({1, 2}, 8, 3);
    EXPECT_EQ(0, wheel->pointerIndex);
    EXPECT_EQ(3, wheel->direction);
}
} // namespace

/*
 * Defines the pooled storage, the factories and the texts of the event parameters. Create calls
 * new, which reaches the class's own operator new and so TakeBlock. An object of exactly the
 * class's size takes a pool block, and anything larger comes from the system allocator. Operator
 * delete gives the block back through the same pool. Each pool is made lazily behind a static
 * pointer and is never freed.
 */
#include "ControlBase/EventParams.h"

#include "Platform/UserInterfaceThread.h"
#include "Utilities/Storage/SystemAllocator.h"

#include <new>

namespace NV
{
namespace
{
using String = StringT<wchar_t, char>;

// The pool of a class; a larger object (a derived class without a pool of its own) comes from
// the heap, and the pool hands such memory back there.
template <class Pool>
void* TakeBlock(Pool& pool, std::size_t size, std::size_t pooledSize)
{
    // The pools have no lock, so every allocation passes the user-interface thread check first.
    Platform::CheckUserInterfaceThread("an event parameter's pool");
    // A larger derived class that declares no operator new inherits this one and fails this test.
    // LMouseButtonParam declares its own operator new, so it gets a separate pool of 32.
    if (size == pooledSize)
        return pool.GetBlock();
    void* block = GetSystemAllocator().Allocate(size);
    // Throwing keeps operator new's rule of never returning null, so no constructor runs on a null
    // block.
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}
} // namespace

// Every pool is made on first use and kept for the life of the process.
#define NV_PARAM_POOL(Class)                                                                                 \
    Class::Pool& Class::GetPool()                                                                            \
    {                                                                                                        \
        static Pool* const pool = new Pool(false);                                                           \
        return *pool;                                                                                        \
    }                                                                                                        \
    void* Class::operator new(std::size_t size)                                                              \
    {                                                                                                        \
        return TakeBlock(GetPool(), size, sizeof(Class));                                                    \
    }                                                                                                        \
    void Class::operator delete(void* block)                                                                 \
    {                                                                                                        \
        GetPool().PutBlock(block);                                                                           \
    }

// Each line gives one class its GetPool, operator new and operator delete. The size each class
// passes to TakeBlock is its own sizeof.
NV_PARAM_POOL(LPointWithModifiersParam)
NV_PARAM_POOL(LMouseButtonParam)
NV_PARAM_POOL(LMouseWheelParam)
NV_PARAM_POOL(LConditionsParam)
NV_PARAM_POOL(LValueParam)
NV_PARAM_POOL(LMenuActivationParam)
#undef NV_PARAM_POOL

String LPointParam::ToString() const
{
    return String::Format(L"point(%d, %d)", x, y);
}

RCPtr<LPointWithModifiersParam> LPointWithModifiersParam::Create(const PointT<std::int32_t>& point,
                                                                 std::uint32_t modifiers,
                                                                 std::int32_t pointerIndex)
{
    // The constructor is protected, so outside code gets instances here, and this new expression
    // draws from this class's pool.
    return RCPtr<LPointWithModifiersParam>(new LPointWithModifiersParam(point, modifiers, pointerIndex));
}

String LPointWithModifiersParam::ToString() const
{
    // Ctrl with Shift at (3, 4) gives "point(3, 4)  modifiers: 0x00000009".
    return LPointParam::ToString() + String::Format(L"  modifiers: 0x%08x", modifiers);
}

RCPtr<LMouseButtonParam> LMouseButtonParam::Create(std::int32_t button, const PointT<std::int32_t>& point,
                                                   std::uint32_t modifiers, bool doubleClick,
                                                   std::uint32_t buttonsDown, std::int32_t pointerIndex)
{
    return RCPtr<LMouseButtonParam>(
        new LMouseButtonParam(button, point, modifiers, doubleClick, buttonsDown, pointerIndex));
}

RCPtr<LMouseWheelParam> LMouseWheelParam::Create(const PointT<std::int32_t>& point, std::uint32_t modifiers,
                                                 std::int32_t direction)
{
    return RCPtr<LMouseWheelParam>(new LMouseWheelParam(point, modifiers, direction));
}

String LMouseWheelParam::ToString() const
{
    // Any nonzero direction, -1 included, prints "up".
    return LPointWithModifiersParam::ToString() +
           String::Format(L"  direction: %s", direction != 0 ? L"up" : L"down");
}

RCPtr<LConditionsParam> LConditionsParam::Create()
{
    return RCPtr<LConditionsParam>(new LConditionsParam());
}

String LConditionsParam::ToString() const
{
    // Only the press point is printed, with %g, so (12.5, 3.0) shows as "(12.5, 3)". The condition
    // words are left out.
    return String::Format(L"(%g, %g)", pressX, pressY);
}

RCPtr<LValueParam> LValueParam::Create(double normalizedValue, double mappedValue)
{
    return RCPtr<LValueParam>(new LValueParam(normalizedValue, mappedValue));
}

RCPtr<LMenuActivationParam> LMenuActivationParam::Create(const RCPtr<LMenuItemDescriptor>& item,
                                                         std::int32_t index)
{
    return RCPtr<LMenuActivationParam>(new LMenuActivationParam(item, index));
}

String LValueParam::ToString() const
{
    // %lf prints six decimals, so 0.5 gives "ValueParam = 0.500000". The mapped value is not
    // shown.
    return String::Format(L"ValueParam = %lf", normalizedValue);
}
} // namespace NV

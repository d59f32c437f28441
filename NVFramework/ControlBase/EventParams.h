#pragma once
// The parameter objects of input events and control notifications: a point, a point with the
// modifier mask, a mouse button, a wheel step, a change of a control's condition flags, a new
// value and a chosen menu item. The control that sees an event hands the very same object on as
// the payload of the notification it posts, so handlers read what the control read.
//
// Moves, presses and condition changes come many times a second, so the classes marked pooled
// below take their memory from a reuse pool of their own (last freed, first reused) instead of
// the heap. The pools serve the user-interface thread only and have no lock. Each is built on
// first use and never destroyed, so a parameter released late in the exit sequence still finds
// its pool. Pooled objects are made only through Create (or by their users with new, which
// reaches the pool); a class derived from one of them without a pool of its own lives on the
// heap, and its memory is handed back there.
#include "ObjectBase/RCPtr.h"
#include "SkinModel/LMenuDescriptor.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Storage/ReuseAllocator.h"
#include "Utilities/Storage/StringT.h"

#include <cstddef>
#include <cstdint>

namespace NV
{
// The pointer position in the receiving control's coordinates. Only a base.
class LPointParam : public virtual LRefCountedObject
{
public:
    // "point(%d, %d)".
    StringT<wchar_t, char> ToString() const override;

    std::int32_t x = 0;
    std::int32_t y = 0;

protected:
    LPointParam() = default;
    explicit LPointParam(const PointT<std::int32_t>& point) : x(point.x), y(point.y) {}
};

// Pooled (32).
class LPointWithModifiersParam : public LPointParam
{
public:
    using Pool = ReuseAllocator<LPointWithModifiersParam, 32>;

    static RCPtr<LPointWithModifiersParam> Create(const PointT<std::int32_t>& point, std::uint32_t modifiers,
                                                  std::int32_t pointerIndex = 0);

    // The point text, then "  modifiers: 0x%08x".
    StringT<wchar_t, char> ToString() const override;

    static Pool& GetPool();
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    // The modifier mask of the event: Ctrl 0x1, Shift 0x8, Alt 0x40, Windows key 0x200, with
    // their left and right bits.
    std::uint32_t modifiers = 0;
    // The pointer that produced the event; 0 for every parameter a control makes itself.
    std::int32_t pointerIndex = 0;

protected:
    LPointWithModifiersParam(const PointT<std::int32_t>& point, std::uint32_t modifiers_,
                             std::int32_t pointerIndex_)
        : LPointParam(point), modifiers(modifiers_), pointerIndex(pointerIndex_)
    {
    }
};

// Pooled (32).
class LMouseButtonParam : public LPointWithModifiersParam
{
public:
    using Pool = ReuseAllocator<LMouseButtonParam, 32>;

    static constexpr std::int32_t kLeft = 1;
    static constexpr std::int32_t kMiddle = 2;
    static constexpr std::int32_t kRight = 4;

    static RCPtr<LMouseButtonParam> Create(std::int32_t button, const PointT<std::int32_t>& point,
                                           std::uint32_t modifiers, bool doubleClick,
                                           std::uint32_t buttonsDown, std::int32_t pointerIndex = 0);

    static Pool& GetPool();
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    // 1 left, 2 middle, 4 right.
    std::int32_t button = 0;
    // The second press of a double click, and the release that ends it.
    bool doubleClick = false;
    // The buttons still held when the event was made (0x1, 0x2, 0x4): the release of the last
    // one carries 0, which is what ends a capture.
    std::uint32_t buttonsDown = 0;

protected:
    LMouseButtonParam(std::int32_t button_, const PointT<std::int32_t>& point, std::uint32_t modifiers_,
                      bool doubleClick_, std::uint32_t buttonsDown_, std::int32_t pointerIndex_)
        : LPointWithModifiersParam(point, modifiers_, pointerIndex_), button(button_),
          doubleClick(doubleClick_), buttonsDown(buttonsDown_)
    {
    }
};

// Pooled (4). Its point is in root-window coordinates: the root window offers one wheel step
// to a chain of controls.
class LMouseWheelParam : public LPointWithModifiersParam
{
public:
    using Pool = ReuseAllocator<LMouseWheelParam, 4>;

    // Pointer index 0.
    static RCPtr<LMouseWheelParam> Create(const PointT<std::int32_t>& point, std::uint32_t modifiers,
                                          std::int32_t direction);

    // The point-with-modifiers text, then "  direction: %s" with "up" (direction not 0) or "down".
    StringT<wchar_t, char> ToString() const override;

    static Pool& GetPool();
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    // 1 up, 0 down; other values are the other kind of wheel step.
    std::int32_t direction = 0;

protected:
    LMouseWheelParam(const PointT<std::int32_t>& point, std::uint32_t modifiers_, std::int32_t direction_)
        : LPointWithModifiersParam(point, modifiers_, 0), direction(direction_)
    {
    }
};

// Pooled (4). Each control owns one, made with the control and reused for every change of its
// condition words that it reports.
class LConditionsParam : public virtual LRefCountedObject
{
public:
    using Pool = ReuseAllocator<LConditionsParam, 4>;

    // Both words 0, press point (0, 0).
    static RCPtr<LConditionsParam> Create();

    // "(%g, %g)" with the press point.
    StringT<wchar_t, char> ToString() const override;

    static Pool& GetPool();
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    std::uint32_t oldConditions = 0;
    std::uint32_t newConditions = 0;
    // The control's last press point in its parent's coordinates at the time of the change.
    double pressX = 0.0;
    double pressY = 0.0;

protected:
    LConditionsParam() = default;
};

// Pooled (4). The payload of "NID_VALUE_CHANGE".
class LValueParam : public virtual LRefCountedObject
{
public:
    using Pool = ReuseAllocator<LValueParam, 4>;

    static RCPtr<LValueParam> Create(double normalizedValue, double mappedValue);

    // "ValueParam = %lf" with the normalised value.
    StringT<wchar_t, char> ToString() const override;

    static Pool& GetPool();
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    // 0 to 1.
    double normalizedValue = 0.0;
    // The normalised value mapped into the control's range.
    double mappedValue = 0.0;

protected:
    LValueParam(double normalized, double mapped) : normalizedValue(normalized), mappedValue(mapped) {}
};

// Pooled (4). How the popup menu reports the item chosen.
class LMenuActivationParam : public virtual LRefCountedObject
{
public:
    using Pool = ReuseAllocator<LMenuActivationParam, 4>;

    static RCPtr<LMenuActivationParam> Create(const RCPtr<LMenuItemDescriptor>& item, std::int32_t index);

    static Pool& GetPool();
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    RCPtr<LMenuItemDescriptor> item;
    std::int32_t index = 0;

protected:
    LMenuActivationParam(const RCPtr<LMenuItemDescriptor>& item_, std::int32_t index_)
        : item(item_), index(index_)
    {
    }
};
} // namespace NV

#pragma once
// LKeyParam: one key event on its way through the control tree, and the payload of the
// notification a hot key posts. It carries the key code, whether the key came from the window
// (contained: Tab then only cycles inside one container) and the controls that have handled it
// without consuming it, in that order. Key parameters are made new for every key, not pooled.
//
// The controls live in the control tree, a library above this one, so the list keeps them as
// counted objects and the typed accessors below are compiled only where the control class is
// known.
#include "ObjectBase/RCPtr.h"
#include "System/KeyCode.h"
#include "Utilities/Storage/RCPtrArray.h"

#include <cstdint>

namespace NV
{
class LControl;

class LKeyParam : public virtual LRefCountedObject
{
public:
    // A new parameter with an empty list of controls.
    static RCPtr<LKeyParam> Create(const KeyCode& keyCode, bool contained);

    // The display text of the key ("Alt+F4").
    StringT<wchar_t, char> ToString() const override;

    const KeyCode& GetKeyCode() const { return mKeyCode; }
    std::uint32_t GetKeyWord() const { return mKeyCode.keyWord; }
    bool IsContained() const { return mContained; }

    std::uint32_t GetSeenControlCount() const { return mSeenControls.GetCount(); }
    template <class Control = LControl>
    void AppendSeenControl(const RCPtr<Control>& control)
    {
        mSeenControls.Append(RCPtr<LRefCountedObject>(control));
    }
    template <class Control = LControl>
    RCPtr<Control> GetSeenControl(std::uint32_t index) const
    {
        return DynamicCast<Control>(*mSeenControls.GetAt(index));
    }
    // The control that handled the key last; empty when none has.
    template <class Control = LControl>
    RCPtr<Control> GetLastSeenControl() const
    {
        const std::uint32_t count = GetSeenControlCount();
        return count == 0 ? RCPtr<Control>() : GetSeenControl<Control>(count - 1);
    }

private:
    LKeyParam(const KeyCode& keyCode, bool contained) : mKeyCode(keyCode), mContained(contained) {}

    KeyCode mKeyCode;
    bool mContained;
    RCPtrArray<LRefCountedObject> mSeenControls;
};
} // namespace NV

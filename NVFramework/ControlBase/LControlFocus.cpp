// Keys and focus of a control: which control takes the focus, how it passes on (Tab and arrow
// keys) and how a key travels from the focus control through its siblings and ancestors.
#include "ControlBase/LControl.h"

namespace NV
{
// --- Focus and keys ---------------------------------------------------------------------------

NVRESULT LControl::SetFocus(bool)
{
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    if (!rootWindow)
        return E_FAIL;
    mHasFocus = true;
    rootWindow->StoreFocusControl(ControlRCPtr(this));
    return S_OK;
}

void LControl::SetNotFocusable(bool notFocusable)
{
    mNotFocusable = notFocusable;
}

bool LControl::CanTakeFocus()
{
    return !mNotFocusable;
}

NVRESULT LControl::RequestFocusFromChild(const ControlRCPtr&)
{
    return S_OK;
}

ControlRCPtr LControl::GetNextFocusChild(const ControlRCPtr&, bool)
{
    return ControlRCPtr();
}

NVRESULT LControl::OnKeyHook(const RCPtr<LKeyParam>&)
{
    return 1;
}

NVRESULT LControl::DispatchSiblingKey(const RCPtr<LKeyParam>&)
{
    return 1;
}

NVRESULT LControl::BubbleKey(const RCPtr<LKeyParam>&)
{
    return 1;
}

NVRESULT LControl::MoveFocus(const RCPtr<LKeyParam>&)
{
    return 1;
}

void LControl::SortListenersByChildOrder(const RCPtr<LKeyParam>&, ControlArray&, Array<std::int32_t>&) {}

NVRESULT LControl::OnKey(const RCPtr<LKeyParam>&)
{
    return 1;
}

bool LControl::CanLoseFocus()
{
    return true;
}

NVRESULT LControl::OnFocusLost()
{
    if (!mHasFocus)
        return 1;
    mHasFocus = false;
    if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
    {
        if (rootWindow->GetFocusControl().Get() == this)
            rootWindow->ReleaseFocus();
    }
    return S_OK;
}
} // namespace NV

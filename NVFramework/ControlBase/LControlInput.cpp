// Pointer, wheel, drag and drop of a control: the base answers, which the input code replaces.
#include "ControlBase/LControl.h"

namespace NV
{
// --- Input target -----------------------------------------------------------------------------

NVRESULT LControl::OnMouseEnter()
{
    mMouseOver = true;
    return S_OK;
}

NVRESULT LControl::OnMouseMove(const RCPtr<LPointWithModifiersParam>&)
{
    return S_OK;
}

NVRESULT LControl::OnMouseDown(const RCPtr<LMouseButtonParam>&)
{
    return 1;
}

NVRESULT LControl::OnMouseUp(const RCPtr<LMouseButtonParam>&)
{
    return 1;
}

NVRESULT LControl::OnMouseLeave()
{
    mMouseOver = false;
    return S_OK;
}

NVRESULT LControl::BeginMouseCapture(std::int32_t, std::int32_t, std::int32_t)
{
    if (mCapture)
        return 1;
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    if (!rootWindow)
        return 1;
    mCapture = true;
    rootWindow->SetCaptureControl(ControlRCPtr(this));
    return S_OK;
}

NVRESULT LControl::OnCaptureLost()
{
    if (!mCapture)
        return 1;
    mCapture = false;
    if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
    {
        if (rootWindow->GetCaptureControl().Get() == this)
            rootWindow->ReleaseCaptureControl();
    }
    return S_OK;
}

NVRESULT LControl::OnMouseWheel(const RCPtr<LMouseWheelParam>&)
{
    return 1;
}

NVRESULT LControl::OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>&)
{
    return 1;
}

NVRESULT LControl::OnWindowResized(const SizeT<std::int32_t>& size)
{
    // Only a control placed against its parent (or, at the top, its window) follows its size.
    if (!mPlacementUsesParent)
        return S_OK;
    const SizeT<std::int32_t> before{RoundToInt32(mWidth), RoundToInt32(mHeight)};
    CalculatePlacement();
    if (mParent || !mRootWindow)
        return S_OK;
    // A top-level control that keeps its size against the new client area takes the window back
    // to that size, where the window now is.
    const SizeT<std::int32_t> after{RoundToInt32(mWidth), RoundToInt32(mHeight)};
    if (after == before && !(after == size))
    {
        const RectT<std::int32_t> window = mRootWindow->GetWindowRectCached();
        mRootWindow->SetWindowRect({window.x, window.y, after.width, after.height});
    }
    return S_OK;
}

bool LControl::CanAcceptDrop(const StringArrayT<wchar_t, char>&)
{
    return false;
}

NVRESULT LControl::AcceptDrop(const StringArrayT<wchar_t, char>&)
{
    return E_FAIL;
}

// --- Pointer ----------------------------------------------------------------------------------

ControlRCPtr LControl::FindControlAt(const PointT<std::int32_t>&, bool, PointT<std::int32_t>& found,
                                     std::int32_t&)
{
    found = {};
    return ControlRCPtr();
}

void LControl::OnLButtonDown(const RCPtr<LMouseButtonParam>&) {}
void LControl::OnLButtonUp(const RCPtr<LMouseButtonParam>&) {}
void LControl::OnMButtonDown(const RCPtr<LMouseButtonParam>&) {}
void LControl::OnMButtonUp(const RCPtr<LMouseButtonParam>&) {}
void LControl::OnRButtonDown(const RCPtr<LMouseButtonParam>&) {}
void LControl::OnRButtonUp(const RCPtr<LMouseButtonParam>&) {}
void LControl::MoveHook(const RCPtr<LPointWithModifiersParam>&) {}

NVRESULT LControl::HandleMouseWheel(const RCPtr<LMouseWheelParam>&)
{
    return 1;
}

NVRESULT LControl::HandleMouseWheelOther(const RCPtr<LMouseWheelParam>&)
{
    return 1;
}

NVRESULT LControl::OnClick(const RCPtr<LMouseButtonParam>&)
{
    return 1;
}

NVRESULT LControl::OnLeftClick(const RCPtr<LMouseButtonParam>&)
{
    return 1;
}

NVRESULT LControl::OnMiddleClick(const RCPtr<LMouseButtonParam>&)
{
    return 1;
}

NVRESULT LControl::OnRightClick(const RCPtr<LMouseButtonParam>&)
{
    return 1;
}

void LControl::LeftClicked(const RCPtr<LMouseButtonParam>&) {}
void LControl::MiddleClicked(const RCPtr<LMouseButtonParam>&) {}
void LControl::RightClicked(const RCPtr<LMouseButtonParam>&) {}

bool LControl::HitTestPoint(const PointT<std::int32_t>& point)
{
    const double x = static_cast<double>(RoundToInt32(mX)) + point.x;
    const double y = static_cast<double>(RoundToInt32(mY)) + point.y;
    return mX <= x && x < mX + mWidth && mY <= y && y < mY + mHeight;
}

// --- Drag and drop ----------------------------------------------------------------------------

NVRESULT LControl::SetDragMode(std::int32_t mode, std::int32_t axes)
{
    mDragMode = mode;
    mDragAxes = axes;
    return S_OK;
}

void LControl::OnDragStart() {}
void LControl::UpdateDragMetrics() {}
void LControl::OnDrag(const RCPtr<LPointWithModifiersParam>&) {}
void LControl::OnDragMoved() {}
void LControl::OnDragEnd() {}

ControlRCPtr LControl::FindAcceptingAncestor(const ControlRCPtr&, const PointT<double>&)
{
    return ControlRCPtr();
}

bool LControl::AcceptsDraggedControl(const ControlRCPtr&)
{
    return false;
}

std::uint32_t LControl::GetAutoScrollEdges(const ControlRCPtr&)
{
    return 0;
}

std::uint32_t LControl::GetDragLimits(RectT<double>&)
{
    return 0;
}

void LControl::OnDragEnter(const ControlRCPtr&) {}
void LControl::OnDragOver(const ControlRCPtr&, const PointT<double>&) {}
void LControl::OnDragLeave(const ControlRCPtr&) {}

NVRESULT LControl::OnDrop(const ControlRCPtr&)
{
    return E_FAIL;
}
} // namespace NV

// Conditions and values of a control: the condition word with its notifications, the forced
// hover, the normalised value with its range, and the enabled and visible switches.
//
// The word is recomputed after every change of one of its flags and reported once through the
// control's one LConditionsParam. Handlers run inside the posts and may change the control again:
// the nested update then overwrites the parameter's words, and the outer update reads them anew
// for each of its remaining tests, so the later handlers see the latest words.
#include "ControlBase/LControl.h"

#include "Notification/NotificationNames.h"
#include "Platform/UserInterfaceThread.h"
#include "SkinModel/LLayoutDescriptor.h"

#include <algorithm>
#include <cmath>

namespace NV
{
namespace
{
bool Rose(std::uint32_t before, std::uint32_t after, std::uint32_t bit)
{
    return (before & bit) == 0 && (after & bit) != 0;
}

bool Fell(std::uint32_t before, std::uint32_t after, std::uint32_t bit)
{
    return (before & bit) != 0 && (after & bit) == 0;
}

// The kinds of change with a notification of their own, in the order they are reported. Mouse
// over has none: it shows through the hot bit.
struct ChangeKind
{
    std::uint32_t bits;
    const wchar_t* name;
};

constexpr ChangeKind kChangeKinds[] = {
    {LControl::kHasFocus, NID_HAS_FOCUS_CONDITION_CHANGE},
    {LControl::kContainsFocus, NID_CONTAINS_FOCUS_CONDITION_CHANGE},
    {LControl::kHot, NID_HOVER_CONDITION_CHANGE},
    {LControl::kCaptured, NID_CAPTURE_CONDITION_CHANGE},
    {LControl::kLeftPressed | LControl::kLeftDragging, NID_LEFT_DRAG_CONDITION_CHANGE},
    {LControl::kMiddlePressed | LControl::kMiddleDragging, NID_MIDDLE_DRAG_CONDITION_CHANGE},
    {LControl::kRightPressed | LControl::kRightDragging, NID_RIGHT_DRAG_CONDITION_CHANGE},
    {LControl::kEnabled, NID_ENABLED_CONDITION_CHANGE},
    {LControl::kVisible, NID_VISIBLITY_CONDITION_CHANGE},
};
} // namespace

// --- Condition word ---------------------------------------------------------------------------

std::uint32_t LControl::GetConditionFlags() const
{
    std::uint32_t word = 0;
    const auto set = [&word](bool flag, std::uint32_t bit)
    {
        if (flag)
            word |= bit;
    };
    set(mHasFocus, kHasFocus);
    set(mContainsFocus, kContainsFocus);
    set(mMouseOver, kMouseOver);
    set(mCapture, kCaptured);
    set(mLeftPressed, kLeftPressed);
    set(mMiddlePressed, kMiddlePressed);
    set(mRightPressed, kRightPressed);
    set(mLeftDragging, kLeftDragging);
    set(mMiddleDragging, kMiddleDragging);
    set(mRightDragging, kRightDragging);
    set(IsEnabledInHierarchy(true), kEnabled);
    set(IsVisible(true), kVisible);
    set(mMouseOver || mHot, kHot);
    return word;
}

void LControl::UpdateConditions()
{
    const ControlRCPtr hold(this);
    const RCPtr<LConditionsParam> param = mConditionsParam;
    if (!param)
        return;
    const std::uint32_t after = GetConditionFlags();
    const std::uint32_t before = param->newConditions;
    if (after == before)
        return;
    param->oldConditions = before;
    param->newConditions = after;
    param->pressX = mPressX;
    param->pressY = mPressY;

    // The cursor follows the pointer, except that a control holding the capture keeps its own
    // until the capture ends.
    if (mCursor != nullptr)
    {
        const bool captureEnded = Fell(before, after, kCaptured);
        if (Rose(before, after, kMouseOver) && !mCapture)
        {
            mSavedCursor = ApplyCursor();
        }
        else if ((Fell(before, after, kMouseOver) && !mCapture) || (captureEnded && !mMouseOver))
        {
            if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
                rootWindow->SetCursor(mSavedCursor);
        }
    }

    if (mDragMode != 0 && Fell(before, after, kLeftDragging))
        OnDragEnd();
    OnConditionsChanged(param);
    PostNotificationNamed(NID_CONDITION_CHANGE, param);
    for (const ChangeKind& kind : kChangeKinds)
    {
        if (((param->oldConditions ^ param->newConditions) & kind.bits) != 0)
            PostNotificationNamed(kind.name, param);
    }
    if (mDragMode != 0 && Rose(before, after, kLeftDragging))
        OnDragStart();

    // The control went away from under the pointer (hidden, or a capture that ended elsewhere):
    // the window looks again for the control under the pointer, so enter and leave follow.
    const bool hiddenUnderPointer =
        mMouseOver && ((before ^ after) & kVisible) != 0 && !IsVisible(true) && !mCapture;
    const bool releasedElsewhere = Fell(before, after, kCaptured) && !mMouseOver;
    if (hiddenUnderPointer || releasedElsewhere)
    {
        if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
        {
            PointT<std::int32_t> local;
            rootWindow->FindControlAt(rootWindow->GetMousePosition(), local, true);
        }
    }

    // The children's enabled and visible bits follow this control's.
    if (((before ^ after) & (kEnabled | kVisible)) != 0)
    {
        for (std::uint32_t i = mChildren.Count(); i-- > 0;)
        {
            if (i < mChildren.Count())
                mChildren.GetAt(i, kInsertionOrder)->UpdateConditions();
        }
    }
}

void LControl::SetHot(bool hot)
{
    if (hot == mHot)
        return;
    mHot = hot;
    UpdateConditions();
}

void LControl::OnConditionsChanged(const RCPtr<LConditionsParam>&) {}

// --- Value ------------------------------------------------------------------------------------

double LControl::SetValue(double value)
{
    // A value that is no number would make every later comparison and mapping meaningless.
    if (std::isnan(value))
        return mValue;
    const double clamped = std::clamp(value, 0.0, 1.0);
    if (clamped == mValue)
        return mValue;
    const ControlRCPtr hold(this);
    mValue = clamped;
    OnValueChanged();
    // A subclass may have changed the value in OnValueChanged: report what is stored.
    const double stored = mValue;
    PostNotificationNamed(NID_VALUE_CHANGE, LValueParam::Create(stored, NormalizedToValue(stored)));
    return mValue;
}

double LControl::SetValueAndRead(double value)
{
    const ControlRCPtr hold(this);
    SetValue(ValueToNormalized(value));
    return NormalizedToValue(mValue);
}

NVRESULT LControl::SetRange(double minimum, double maximum, std::int32_t scaleType)
{
    const bool accepted = scaleType == 0 || (scaleType == 1 && minimum > 0.0 && maximum > 0.0);
    if (!accepted)
        return E_INVALIDARG;
    mRangeMin = minimum;
    mRangeMax = maximum;
    mScaleType = scaleType;
    return S_OK;
}

double LControl::NormalizedToValue(double normalized) const
{
    if (mScaleType == 1)
        return mRangeMin * std::pow(mRangeMax / mRangeMin, normalized);
    return mRangeMin + (mRangeMax - mRangeMin) * normalized;
}

double LControl::ValueToNormalized(double value) const
{
    const double upper = std::max(mRangeMin, mRangeMax);
    const double lower = std::min(mRangeMin, mRangeMax);
    const double x = std::clamp(value, lower, upper);
    if (mRangeMin == mRangeMax)
        return 0.0;
    if (mScaleType == 1)
        return std::log(x / mRangeMin) / std::log(mRangeMax / mRangeMin);
    return (x - mRangeMin) / (mRangeMax - mRangeMin);
}

// --- Enabled and visible ----------------------------------------------------------------------

void LControl::SetEnabled(bool enabled)
{
    if (!mLayout || mLayout->enabled == enabled)
        return;
    const ControlRCPtr hold(this);
    mLayout->enabled = enabled;
    if (!enabled && HasOrContainsFocus() && mParent)
        mParent->SetFocus(true);
    if (mParent && mParent->HasFocus() && AcceptsFocus())
        SetFocus(true);
    UpdateConditions();
    Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
    InvalidateUnclippedDescendants();
}

bool LControl::SetVisible(bool visible)
{
    Platform::CheckUserInterfaceThread("LControl::SetVisible");
    const ControlRCPtr hold(this);
    if (mLayout && mLayout->visible != visible)
    {
        if (visible)
        {
            mLayout->visible = true;
            if (mParent && mParent->HasFocus() && AcceptsFocus())
                SetFocus(true);
            Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
            InvalidateUnclippedDescendants();
        }
        else
        {
            // The old place is invalidated while the control still shows.
            Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
            InvalidateUnclippedDescendants();
            mLayout->visible = false;
            if (HasOrContainsFocus() && mParent)
                mParent->SetFocus(true);
        }
        UpdateConditions();
    }
    return IsVisible(true);
}
} // namespace NV

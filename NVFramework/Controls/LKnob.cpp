/*
 * Shows a value as one frame of a strip of looks and lets the user change it by dragging, keys and
 * the wheel. Initialize reads the gesture parameters and fixes the range at 0 to 127. OnCreated
 * then counts the frames, finds the optional focus and disabled overlays after them, derives a
 * default linear travel and the centre, and shows the current frame. A left drag starts and ends
 * in OnConditionsChanged, which resets the pointer history and posts capture notifications.
 * MoveHook passes each move to the radial or the linear gesture, and both write through the base
 * SetValue, because the knob's own SetValue holds outside values back until the drag ends.
 */
#include "Controls/LKnob.h"

#include "ControlBase/ApplicationServices.h"
#include "ControlBase/EventParams.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LHolder.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LCreateParamTable.h"
#include "SkinModel/LLook.h"
#include "SkinModel/LVisualPart.h"
#include "System/KeyCode.h"
#include "System/LKeyParam.h"
#include "Utilities/Graphics/LBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace NV
{
namespace
{
constexpr std::uint32_t kKnobVirtualKeyLeft = 0x25;
constexpr std::uint32_t kKnobVirtualKeyDown = 0x28;
constexpr std::uint32_t kKnobRightPressed = 0x20270000;
constexpr std::uint32_t kKnobUpPressed = 0x20260000;
constexpr std::uint32_t kKnobLeftPressed = 0x20250000;
constexpr std::uint32_t kKnobDownPressed = 0x20280000;
// Ctrl in the services' modifier flags: the fine mode of the linear gesture.
constexpr std::uint32_t kKnobCtrlFlag = 0x1;

// An arrow key going up: the virtual key taken from the word's key bits lies between the left and
// down codes, and neither the no-key flag nor the key-down flag is set.
bool IsKnobArrowRelease(std::uint32_t word)
{
    const std::uint32_t virtualKey = (word & KeyCode::kVirtualKeyBits) >> 16;
    return virtualKey >= kKnobVirtualKeyLeft && virtualKey <= kKnobVirtualKeyDown &&
           (word & (KeyCode::kNoKey | KeyCode::kKeyDown)) == 0;
}

// Brings an angle in degrees into [0, 360).
double NormalizeAngle(double angle)
{
    // A NaN or infinite angle cannot be reduced by fmod and counts as 0.
    if (!std::isfinite(angle))
        return 0.0;
    angle = std::fmod(angle, 360.0);
    // fmod keeps the sign, so -90 stays -90 and then becomes 270.
    if (angle < 0.0)
        angle += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which is brought back to 0.
    return angle >= 360.0 ? 0.0 : angle;
}

// Gives the named create parameter as narrow text; false, with text untouched, when the table has
// no value for the name.
bool ReadParam(const RCPtr<LCreateParamTable>& params, const wchar_t* name,
               LControl::String::NarrowString& text)
{
    LControl::String value;
    if (!params->GetValueText(LControl::String(name), value))
        return false;
    text = value.ToCharString();
    return true;
}
} // namespace

LKnob::LKnob(const ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

NVRESULT LKnob::Initialize()
{
    const NVRESULT result = LControl::Initialize();
    if (result < 0)
        return result;
    const RCPtr<LControlDescriptor>& descriptor = GetDescriptor();
    if (const RCPtr<LCreateParamTable> params = descriptor ? descriptor->GetCreateParams() : nullptr)
    {
        String::NarrowString text;
        // atoi and atof give 0 for text that is no number, and 0 means the default here: a derived
        // linear range, no radial gesture, or the 0.25 fine multiplier.
        if (ReadParam(params, L"LINEAR_GESTURE_FULL_RANGE", text))
            mLinearFullRange = std::atoi(text.GetBuffer());
        if (ReadParam(params, L"RADIAL_GESTURE_START_ANGLE", text))
            mStartAngle = std::atof(text.GetBuffer());
        if (ReadParam(params, L"RADIAL_GESTURE_END_ANGLE", text))
            mEndAngle = std::atof(text.GetBuffer());
        if (ReadParam(params, L"FINE_ADJUST_MULTIPLIER", text))
            mFineAdjustMultiplier = std::atof(text.GetBuffer());
    }
    // Decided before normalising, so an angle of 360 still chooses the radial gesture; start 360
    // with end 0 is radial with both angles 0, a full circle.
    mRadial = (mStartAngle != 0.0 || mEndAngle != 0.0) ? 1 : 0;
    mStartAngle = NormalizeAngle(mStartAngle);
    mEndAngle = NormalizeAngle(mEndAngle);
    if (mFineAdjustMultiplier == 0.0)
        mFineAdjustMultiplier = 0.25;
    // StepValue moves by whole units of this 0 to 127 range.
    SetRange(0.0, 127.0, 0);
    return result;
}

NVRESULT LKnob::OnCreated()
{
    // The frames are the leading non-null looks, and the first null ends them, so the overlays sit
    // at frames + 1 and frames + 2: with 10 frames, looks 11 and 12.
    const auto count = static_cast<std::int32_t>(mLooks.size());
    mFrameCount = 0;
    while (mFrameCount < count && mLooks[static_cast<std::size_t>(mFrameCount)])
        ++mFrameCount;
    mFocusOverlayLook = -1;
    mDisabledOverlayLook = -1;
    if (mFrameCount + 1 < count && mLooks[static_cast<std::size_t>(mFrameCount + 1)])
    {
        mFocusOverlayLook = mFrameCount + 1;
        // An overlay whose condition already holds is laid at once; later changes arrive through
        // OnConditionsChanged.
        if (HasFocus())
            LayOverlay(mFocusOverlayLook, true);
    }
    if (mFrameCount + 2 < count && mLooks[static_cast<std::size_t>(mFrameCount + 2)])
    {
        mDisabledOverlayLook = mFrameCount + 2;
        if (!IsEnabledInHierarchy(true))
            LayOverlay(mDisabledOverlayLook, true);
    }
    // The default travel is about 128 units, rounded to whole units per frame: 30 frames give
    // round(4.27) = 4, so 120; 200 frames give round(0.64) = 1, so 200.
    if (mRadial == 0 && mLinearFullRange == 0 && mFrameCount > 0)
        mLinearFullRange = static_cast<std::int32_t>(std::round(128.0 / mFrameCount) * mFrameCount);
    // The radial centre is the middle of look -1's rect when that look exists, else the middle of
    // the control, truncated.
    if (GetLook(-1))
    {
        const RectT<double> rect = GetLookRect(-1);
        mCentreX = TruncToInt32(rect.x + rect.width / 2.0);
        mCentreY = TruncToInt32(rect.y + rect.height / 2.0);
    }
    else
    {
        mCentreX = TruncToInt32(mWidth / 2.0);
        mCentreY = TruncToInt32(mHeight / 2.0);
    }
    OnValueChanged();
    return S_OK;
}

void LKnob::LayOverlay(std::int32_t overlayLook, bool on)
{
    // An index outside the looks does nothing, and so does laying an overlay whose look has no
    // client part.
    if (overlayLook < 0 || overlayLook >= static_cast<std::int32_t>(mLooks.size()))
        return;
    ConstRCPtr<LBitmap> bitmap;
    std::int32_t resize = 0;
    if (on)
    {
        const RCPtr<LLook>& overlay = mLooks[static_cast<std::size_t>(overlayLook)];
        const ConstRCPtr<LVisualPart>& part = overlay ? overlay->GetClientPart() : ConstRCPtr<LVisualPart>();
        if (!part)
            return;
        bitmap = part->GetBitmap();
        resize = part->GetResize();
    }
    // Turning an overlay off passes an empty bitmap and resize 0 to every frame.
    for (std::int32_t i = 0; i < mFrameCount; ++i)
    {
        if (const RCPtr<LLook>& frame = mLooks[static_cast<std::size_t>(i)])
            frame->SetOverlayImage(bitmap, resize, false);
    }
    Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
}

// --- Value ------------------------------------------------------------------------------------

double LKnob::SetValue(double value)
{
    // During a left drag only the latest outside value is kept, for the drag's end, and the
    // current value is returned; the gestures bypass this by calling the base directly.
    if (mLeftDragging)
    {
        mPendingValue = value;
        return GetValue();
    }
    return LControl::SetValue(value);
}

void LKnob::OnValueChanged()
{
    if (mFrameCount > 0)
        SelectLook(static_cast<std::uint32_t>(std::round((mFrameCount - 1) * GetValue())));
}

void LKnob::StepValue(double delta)
{
    // Converts the normalised value to range units, adds the step and sets the result back, so a
    // delta of 1 is one unit of 0 to 127.
    SetValueAndRead(NormalizedToValue(GetValue()) + delta);
}

// --- Drags ------------------------------------------------------------------------------------

void LKnob::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    LControl::OnConditionsChanged(conditions);
    if (!conditions)
        return;
    // Keeps the knob alive while the notifications posted below run.
    const ControlRCPtr hold(this);
    const std::uint32_t before = conditions->oldConditions;
    const std::uint32_t now = conditions->newConditions;
    if ((now & kLeftDragging) != 0 && (before & kLeftDragging) == 0)
    {
        // The radial gesture aims at pixels of the knob; the linear one counts the skin's units,
        // so that a drag turns the knob as far at every resolution.
        const double unit = mRadial != 0 ? 1.0 : GestureUnit();
        // The press point relative to the knob, in skin units for the linear gesture; last and
        // previous both start there, so the first move has no history.
        mLastX = mPreviousX = RoundToInt32((conditions->pressX - mX) / unit);
        mLastY = mPreviousY = RoundToInt32((conditions->pressY - mY) / unit);
        // A radial press jumps to the pressed angle at once.
        if (mRadial != 0)
            ApplyDragPosition(mLastX, mLastY);
        // -1 lies outside 0 to 1 and marks that no value is pending.
        mPendingValue = -1.0;
        PostNotificationNamed(NID_VALUE_CHANGE_CAPTURE, MakeRC<LHolder<bool>>(true));
    }
    else if ((now & kLeftDragging) == 0 && (before & kLeftDragging) != 0)
    {
        // Only a pending value inside 0 to 1, and only while mApplyPendingAtDragEnd is set, is
        // applied; it goes to the base directly.
        if (mApplyPendingAtDragEnd && mPendingValue >= 0.0 && mPendingValue <= 1.0)
            LControl::SetValue(mPendingValue);
        mPendingValue = -1.0;
        PostNotificationNamed(NID_VALUE_CHANGE_CAPTURE, MakeRC<LHolder<bool>>(false));
    }
    else if ((before & kHasFocus) != 0 && (now & kHasFocus) == 0 && mKeyStepActive)
    {
        // Losing focus during a run of key steps ends the run with a key-up notification; this
        // only happens when no drag starts or ends in the same change.
        mKeyStepActive = false;
        PostNotificationNamed(NID_VALUE_CHANGE_KEY_UP);
    }
    // Each overlay follows its own condition bit whenever that bit changes.
    if (((before ^ now) & kHasFocus) != 0 && mFocusOverlayLook >= 0)
        LayOverlay(mFocusOverlayLook, (now & kHasFocus) != 0);
    if (((before ^ now) & kEnabled) != 0 && mDisabledOverlayLook >= 0)
        LayOverlay(mDisabledOverlayLook, (now & kEnabled) == 0);
}

void LKnob::MoveHook(const RCPtr<LPointWithModifiersParam>& point)
{
    LControl::MoveHook(point);
    // Without frames there is nothing to turn.
    if (!point || !mLeftDragging || mFrameCount == 0)
        return;
    // The radial gesture takes the point as given; the linear one converts it to skin units, as
    // the press did.
    if (mRadial != 0)
        ApplyDragPosition(point->x, point->y);
    else
        ApplyLinearGesture({RoundToInt32(point->x / GestureUnit()), RoundToInt32(point->y / GestureUnit())});
}

double LKnob::GestureUnit() const
{
    // A non-positive scale counts as 1.
    const double scale = GetEffectiveScale();
    return scale > 0.0 ? scale : 1.0;
}

void LKnob::ApplyLinearGesture(const PointT<std::int32_t>& point)
{
    // A range of a pixel or less has no steps to move in.
    if (mLinearFullRange <= 1)
        return;
    const bool fine = (GetApplicationServices().GetModifierFlags() & kKnobCtrlFlag) != 0;
    // dx and dy are the move since the last point; f compares the x and y moves since the point
    // before that.
    std::int32_t dx = point.x - mLastX;
    std::int32_t dy = point.y - mLastY;
    const std::int32_t f = (point.x - mPreviousX) - (point.y - mPreviousY);
    // A diagonal move counts on one axis only, chosen by how the move bends.
    if (dx > 0 && dy > 0)
    {
        if (f > 0 && dy > dx)
            dy = 0;
        else if (f < 0 && dx > dy)
            dx = 0;
    }
    else if (dx < 0 && dy < 0)
    {
        if (f > 0 && dy > dx)
            dx = 0;
        else if (f < 0 && dx > dy)
            dy = 0;
    }
    // Right adds and down subtracts, and a travel of mLinearFullRange - 1 units spans the whole
    // value: with a range of 128, 10 units to the right add 10/127.
    double delta = static_cast<double>(dx - dy) / (mLinearFullRange - 1);
    if (fine)
        delta *= mFineAdjustMultiplier;
    double value = std::clamp(GetValue() + delta, 0.0, 1.0);
    // The value snaps to a grid of 127 steps for a range of 128, or 128 / 0.25 - 1 = 511 steps in
    // fine mode.
    const double steps = fine ? mLinearFullRange / mFineAdjustMultiplier - 1.0 : mLinearFullRange - 1.0;
    if (steps > 0.0)
        value = std::round(value * steps) / steps;
    LControl::SetValue(value);
    mPreviousX = mLastX;
    mPreviousY = mLastY;
    mLastX = point.x;
    mLastY = point.y;
}

void LKnob::ApplyDragPosition(std::int32_t x, std::int32_t y)
{
    if (mFrameCount == 0)
        return;
    // Offsets from the centre; the centre itself has no angle and changes nothing.
    const double px = x - mCentreX;
    const double py = y - mCentreY;
    if (px == 0.0 && py == 0.0)
        return;
    // atan2 in screen coordinates grows clockwise from the right, and adding 90 degrees puts 0
    // straight up: a point above the centre gives 0, one to its right 90.
    double angle = NormalizeAngle((std::atan2(py, px) + std::numbers::pi / 2.0) * 180.0 / std::numbers::pi);
    const double start = mStartAngle;
    double end = mEndAngle;
    // An end that is not after the start wraps a full turn: start 225 with end 135 gives 225 to
    // 495.
    if (end <= start)
        end += 360.0;
    // Angles up to the start are lifted a turn to compare with the wrapped end: straight up, 0
    // becomes 360, giving (360 - 225) / 270 = 0.5.
    if (angle <= start)
        angle += 360.0;
    double value = 0.0;
    if (angle >= start && angle <= end)
    {
        value = (angle - start) / (end - start);
        // A result that is no number, or lies outside 0 to 1, leaves the value unchanged.
        if (!(value >= 0.0 && value <= 1.0))
            return;
    }
    else
    {
        // The dead zone between the end and the start: each half belongs to the nearer end.
        value = angle <= end + (start + 360.0 - end) * 0.5 ? 1.0 : 0.0;
    }
    // In that example the dead zone 495 to 585 splits at 540, straight down: 170 becomes 530 and
    // sets 1, while 190 becomes 550 and sets 0.
    LControl::SetValue(value);
}

// --- Keys and wheel ---------------------------------------------------------------------------

NVRESULT LKnob::OnKeyHook(const RCPtr<LKeyParam>& key)
{
    // 1 means the key is not taken.
    if (!key)
        return 1;
    const std::uint32_t word = key->GetKeyWord();
    const ControlRCPtr hold(this);
    if (IsKnobArrowRelease(word))
    {
        mKeyStepActive = false;
        PostNotificationNamed(NID_VALUE_CHANGE_KEY_UP, key);
        return S_OK;
    }
    // Only these exact words are taken; the right and up words increase the value, the left and
    // down words decrease it.
    const bool up = word == kKnobRightPressed || word == kKnobUpPressed;
    const bool down = word == kKnobLeftPressed || word == kKnobDownPressed;
    if (!up && !down)
        return 1;
    // The key-down notification goes out once per run of steps, not on each repeat.
    if (!mKeyStepActive)
    {
        mKeyStepActive = true;
        PostNotificationNamed(NID_VALUE_CHANGE_KEY_DOWN, key);
    }
    StepValue(up ? 1.0 : -1.0);
    return S_OK;
}

NVRESULT LKnob::HandleMouseWheel(const RCPtr<LMouseWheelParam>& wheel)
{
    // Direction 1 steps up; any other direction, or no parameter, steps down.
    StepValue(wheel && wheel->direction == 1 ? 1.0 : -1.0);
    return S_OK;
}

NVRESULT LKnob::HandleMouseWheelOther(const RCPtr<LMouseWheelParam>& wheel)
{
    // The other wheel steps up only for direction 3.
    StepValue(wheel && wheel->direction == 3 ? 1.0 : -1.0);
    return S_OK;
}
} // namespace NV

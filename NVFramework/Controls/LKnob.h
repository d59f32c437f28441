#pragma once
// LKnob: the framework's rotary value control. It draws nothing of its own: its look list is a
// film strip, one look per position, and the value selects the frame. After the frames comes an
// empty entry, then, optionally, a focus overlay and a disabled overlay: while one applies, the
// client image of its look is laid over every frame.
//
// The user turns it by dragging, linearly (right or up increases; whole steps of the range, a
// finer step while Ctrl is held) or radially (the pointer's angle around the centre between a
// start and an end angle, 0 straight up, growing clockwise), with the arrow keys and the wheel
// (one range unit a step). The create parameters "LINEAR_GESTURE_FULL_RANGE" (pixels of travel
// for the whole range; from the frames when 0), "RADIAL_GESTURE_START_ANGLE",
// "RADIAL_GESTURE_END_ANGLE" (a non-zero angle chooses the radial gesture) and
// "FINE_ADJUST_MULTIPLIER" (0.25 when 0) set the gesture.
//
// It reports drags and arrow keys like the slider; a value set from outside during a drag is
// applied when the drag ends. A knob without frames, or whose linear range is a pixel or less,
// ignores drags.
#include "ControlBase/LControl.h"

#include <cstdint>

namespace NV
{
class LKnob : public LControl
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.Knob";

    LKnob(const ControlRCPtr& parent, const String& name);

    // While left-dragged only remembered (the current value is answered).
    double SetValue(double value) override;
    // The frame of the value.
    void OnValueChanged() override;
    // Drag start and end, a key step ended by focus loss, the overlays.
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // One gesture step while left-dragging.
    void MoveHook(const RCPtr<LPointWithModifiersParam>& point) override;
    NVRESULT HandleMouseWheel(const RCPtr<LMouseWheelParam>& wheel) override;
    NVRESULT HandleMouseWheelOther(const RCPtr<LMouseWheelParam>& wheel) override;
    // The unmodified arrow keys: 0; any other key 1.
    NVRESULT OnKeyHook(const RCPtr<LKeyParam>& key) override;
    NVRESULT Initialize() override;
    // Counts the frames, finds the overlays, the default linear range and the centre.
    NVRESULT OnCreated() override;

    // The radial gesture for a point of the knob.
    void ApplyDragPosition(std::int32_t x, std::int32_t y);

    bool IsRadial() const { return mRadial != 0; }
    std::int32_t GetLinearFullRange() const { return mLinearFullRange; }
    double GetStartAngle() const { return mStartAngle; }
    double GetEndAngle() const { return mEndAngle; }
    double GetFineAdjustMultiplier() const { return mFineAdjustMultiplier; }
    std::int32_t GetFrameCount() const { return mFrameCount; }
    std::int32_t GetFocusOverlayLook() const { return mFocusOverlayLook; }
    std::int32_t GetDisabledOverlayLook() const { return mDisabledOverlayLook; }
    PointT<std::int32_t> GetCentre() const { return {mCentreX, mCentreY}; }
    double GetPendingValue() const { return mPendingValue; }

    bool mApplyPendingAtDragEnd = true;

private:
    // The linear gesture for a point of the knob, in the skin's units.
    void ApplyLinearGesture(const PointT<std::int32_t>& point);
    // Window pixels in one of the skin's units: the linear gesture's measure.
    double GestureUnit() const;
    // Lays the overlay look's client image on every frame, or takes it off.
    void LayOverlay(std::int32_t overlayLook, bool on);
    // A step of the value in range units from the current value.
    void StepValue(double delta);

    std::int32_t mRadial = 0;
    std::int32_t mLinearFullRange = 0;
    double mStartAngle = 0.0;
    double mEndAngle = 0.0;
    double mFineAdjustMultiplier = 0.0;
    std::int32_t mFrameCount = 0;
    std::int32_t mLastX = 0;
    std::int32_t mLastY = 0;
    std::int32_t mPreviousX = 0;
    std::int32_t mPreviousY = 0;
    std::int32_t mCentreX = 0;
    std::int32_t mCentreY = 0;
    double mPendingValue = -1.0;
    std::int32_t mFocusOverlayLook = -1;
    std::int32_t mDisabledOverlayLook = -1;
    bool mKeyStepActive = false;
};
} // namespace NV

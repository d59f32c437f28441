#pragma once
// LSlider: the framework's linear value control. A thumb (a button named "thumb") travels along a
// straight track between two hidden marker children, "thumbStart" (value 0) and "thumbEnd"
// (value 1); the track may run in any direction. The skin normally gives only the markers: the
// slider makes the thumb itself from the descriptor of "thumbStart", so that the thumb looks like
// the marker and can be placed freely.
//
// The value is the control's normalised value, mapped into the range 0 .. 127 unless an owner
// changes it. The user drags the thumb, holds the left button on the body (paging toward the
// pointer after 0.3 s, then every 0.1 s), presses the arrow keys or turns the wheel (one range
// unit a step). Besides "NID_VALUE_CHANGE" the slider reports the start and end of a thumb drag
// ("NID_VALUE_CHANGE_CAPTURE" with true and false) and arrow-key presses
// ("NID_VALUE_CHANGE_KEY_DOWN" once per held key, "NID_VALUE_CHANGE_KEY_UP" on its release or
// when the focus leaves while a key is held).
//
// While the thumb is dragged, values set from outside are only remembered: the thumb follows the
// pointer, and the last such value is applied when the drag ends. A slider without both markers,
// or with both at the same place, has no track: its thumb and value then stay as they are.
#include "Controls/LPanel.h"

#include <cstdint>

namespace NV
{
class LButton;

class LSlider : public LPanel
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.Slider";

    LSlider(const ControlRCPtr& parent, const String& name);
    ~LSlider() override;

    // The slider's own handlers, then the panel's.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // During a thumb drag only remembered (the current value is answered); else ApplyValue.
    double SetValue(double value) override;
    // Binds a thumb added later and places it from the value.
    void CheckClientAreaChange() override;
    // Paging start and stop with the body's left drag; the focus and enabled looks.
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // One range unit up or down; 0, so the wheel goes no further.
    NVRESULT HandleMouseWheel(const RCPtr<LMouseWheelParam>& wheel) override;
    NVRESULT HandleMouseWheelOther(const RCPtr<LMouseWheelParam>& wheel) override;
    // A click on the body: one page toward the click.
    void LeftClicked(const RCPtr<LMouseButtonParam>& button) override;
    // The unmodified arrow keys step the value; every other key goes to the panel.
    NVRESULT BubbleKey(const RCPtr<LKeyParam>& key) override;
    // The paging repeat.
    void OnIdle() override;
    NVRESULT Initialize() override;
    // A child "thumb" added without a descriptor gets the one made from "thumbStart".
    NVRESULT CreateInParent(ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor) override;
    // Hides the markers, takes the hot spot and places the thumb.
    NVRESULT OnCreated() override;

    // --- The slider's own operations ----------------------------------------------------------
    // Stores the value (clamped; "NID_VALUE_CHANGE" when it changed) and places the thumb; the
    // normalised value.
    virtual double ApplyValue(double value);
    // The value the thumb's place on the track stands for.
    virtual void TakeValueFromThumb();
    // Moves the thumb to the place of the value; nothing during a drag or without a track.
    virtual void PlaceThumb();
    // Where the thumb goes for a pointer at (x, y) of the slider: on the track, inside the box
    // the markers span.
    virtual PointT<std::int32_t> ThumbPositionForPoint(std::int32_t x, std::int32_t y);
    // The distance of (x, y) from the start marker over the track's length; not limited to
    // [0, 1]. The current value for a track without length.
    virtual double TrackFractionAt(std::int32_t x, std::int32_t y);
    virtual double GetNormalizedValue();

    // One page (at most) toward the point, never past it.
    void PageTowards(const PointT<std::int32_t>& point);

    // The thumb's "NID_LEFT_DRAG_CONDITION_CHANGE" (1) and "NID_MOUSE_MOVE" (0).
    NVRESULT OnThumbDrag(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    NVRESULT OnThumbMouseMove(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);

    const RCPtr<LButton>& GetThumb() const { return mThumb; }
    const ControlRCPtr& GetThumbStart() const { return mThumbStart; }
    const ControlRCPtr& GetThumbEnd() const { return mThumbEnd; }
    bool IsThumbDragging() const { return mDragging; }
    bool IsPaging() const { return mPaging; }
    bool IsKeyStepActive() const { return mKeyStepActive; }
    double GetPendingValue() const { return mPendingValue; }
    PointT<std::int32_t> GetHotSpot() const { return {mHotSpotX, mHotSpotY}; }

    // Set directly by owners: the normalised amount of a page, whether a value set during a drag
    // is applied at its end, and whether every drag end reports the value once more (the combo
    // slider's).
    double mPageStep = 0.1;
    bool mApplyPendingAtDragEnd = true;
    bool mNotifyValueAtDragEnd = false;

protected:
    // The markers' positions as placed (unrounded), and whether both exist.
    bool GetMarkers(PointT<double>& start, PointT<double>& end) const;
    // The thumb's position rounded half away from zero.
    PointT<std::int32_t> GetThumbPosition() const;
    // Writes the thumb's position offsets on both axes.
    void MoveThumbTo(const PointT<std::int32_t>& target);

private:
    using OwnHandlers = LNotificationHandler<LSlider>;

    // The thumb's descriptor: thumbStart's, placed freely and out of the Tab order.
    RCPtr<LControlDescriptor> MakeThumbDescriptor();
    // The child "thumb" when it is a button.
    void BindThumb();
    // A step of the value in range units from the current value.
    void StepValue(double delta);
    // The pointer in the slider's own coordinates.
    PointT<std::int32_t> PointerInSlider() const;

    RCPtr<OwnHandlers> mSliderHandlers;
    RCPtr<LButton> mThumb;
    ControlRCPtr mThumbStart;
    ControlRCPtr mThumbEnd;
    bool mDragging = false;
    std::int32_t mGrabX = 0;
    std::int32_t mGrabY = 0;
    bool mPaging = false;
    double mPagingClock = 0.0;
    double mPagingCountdown = 0.0;
    double mPendingValue = -1.0;
    bool mKeyStepActive = false;
    std::int32_t mHotSpotX = 0;
    std::int32_t mHotSpotY = 0;
};
} // namespace NV

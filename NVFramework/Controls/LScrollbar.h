#pragma once
// LScrollbar: the skinned scroll bar. Its value is the control's normalised value in [0, 1],
// shown by a "thumb" that slides inside a "channel" and changed by dragging the thumb, by
// pressing the channel on either side of it (paging, repeated while held), by the "dec" and
// "inc" step buttons (auto-repeating while held) and by the arrow, page, Home and End keys its
// parent receives. Every part is a child found by name and may be missing; the bar then does less.
// The thumb and the step buttons are buttons; a part of another class counts as missing.
//
// Owners (the scroll view) set the step, the page and the thumb fraction directly and call
// UpdateThumbSize after changing the fraction.
#include "ControlBase/LControl.h"
#include "Notification/LNotificationHandler.h"

#include <cstdint>

namespace NV
{
class LScrollbar : public LControl
{
public:
    // The class name the factory makes it for.
    static constexpr const wchar_t* kClassName = L"Framework.ScrollBar";

    LScrollbar(const ControlRCPtr& parent, const String& name);

    // The bar's own handlers first; what they leave goes to the control's.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // While the thumb is dragged the value is only remembered (applied when the drag ends);
    // otherwise clamped to [0, 1], stored and the thumb placed. The stored value.
    double SetValue(double value) override;
    // Keeps the value in user units where the new range allows. E_INVALIDARG, with the range
    // unchanged, for an exponential range with a bound that is not positive or an unknown type.
    NVRESULT SetRange(double minimum, double maximum, std::int32_t scaleType) override;
    void CheckClientAreaChange() override;
    void OnIdle() override;
    NVRESULT Initialize() override;
    NVRESULT OnCreated() override;

    // SetValue without the dragging test.
    double SetValueImmediate(double value);
    void UpdateThumbSize();
    void UpdateThumbPosition();
    // 1 before the thumb (bounds inclusive), 2 after it, 0 on it or outside the track; the point
    // in the channel's content coordinates.
    std::int32_t HitTestChannel(const PointT<double>& point) const;
    bool IsPointerOnPageSide();
    void UpdatePageHighlight();
    void ClearPageHighlight();

    // The user value of the normalised value and back (clamped into the range; 0 for an empty
    // range).
    double ToUserValue(double normalized) const;
    double ToNormalized(double user) const;

    double GetValue() const { return mValue; }
    bool IsVertical() const { return mVertical != 0; }
    const ControlRCPtr& GetThumb() const { return mThumb; }
    const ControlRCPtr& GetChannel() const { return mChannel; }
    double GetThumbLength() const { return mThumbLength; }
    double GetTrackEnd() const { return mTrackEnd; }
    std::int32_t GetPageSide() const { return mPageSide; }
    bool IsDragging() const { return mDragging; }
    double GetPendingValue() const { return mPendingValue; }

    double mStepSize = 0.02;
    double mPageSize = 0.2;
    double mThumbFraction = 0.1;
    bool mApplyPendingOnDrop = true;

    // Handlers (1 handled, except the mouse move and the sibling key, which answer 0).
    NVRESULT OnChannelPress(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    NVRESULT OnChannelHover(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    NVRESULT OnThumbDragChange(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    NVRESULT OnThumbMouseMove(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    NVRESULT OnStepAutoRepeat(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    NVRESULT OnSiblingKey(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);

private:
    using OwnHandlers = LNotificationHandler<LScrollbar>;

    // The channel's content coordinates of a point of the channel's own.
    PointT<double> ChannelToContent(const PointT<double>& point) const;
    double Along(const PointT<double>& point) const { return mVertical ? point.y : point.x; }
    double ThumbCoordinate() const;
    void SetThumbOffset(double offset);
    void PageStep();

    RCPtr<OwnHandlers> mOwnHandlers;
    std::int32_t mVertical = 1;
    ControlRCPtr mThumb;
    ControlRCPtr mChannel;
    double mMinThumbLength = 10.0;
    double mThumbLength = 0.0;
    double mTrackStart = 0.0;
    double mTrackEnd = 0.0;
    double mTrackOrigin = 0.0;
    bool mDragging = false;
    std::int32_t mGrabOffsetX = 0;
    std::int32_t mGrabOffsetY = 0;
    std::int32_t mPageSide = 0;
    double mPageRepeatInterval = 0.2;
    double mPageRepeatDelay = 0.4;
    double mLastPageTime = 0.0;
    double mPageCountdown = 0.0;
    double mPendingValue = -1.0;
    std::int32_t mKeyMask = 0;
};
} // namespace NV

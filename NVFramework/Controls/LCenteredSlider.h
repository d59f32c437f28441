#pragma once
// LCenteredSlider: a slider that carries two range-bounds children, "lowRangeBounds" and
// "highRangeBounds", and keeps them centred on the thumb along the track's axis: on every value
// it applies and on every pointer move over the thumb, each bound's position offset on that axis
// becomes the thumb's position offset plus half the thumb's size offset. Their extent, anchoring
// and the "fill" inside each are the skin's. The bounds and their fills let the pointer through,
// so that presses reach the thumb and the body beneath them. Either bound may be missing; a
// bound without a fill is still moved.
#include "Controls/LSlider.h"

namespace NV
{
class LCenteredSlider : public LSlider
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.CenteredSlider";

    LCenteredSlider(const ControlRCPtr& parent, const String& name);
    ~LCenteredSlider() override;

    // Its own handlers, then the slider's.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // The slider's, then binds the bounds, lets the pointer through them and places them.
    NVRESULT Initialize() override;
    // The slider's, then the bounds follow the thumb.
    double ApplyValue(double value) override;

    // Places the bounds at the thumb's centre: on x for a horizontal track, on y for a vertical
    // one, on both when the markers coincide, on neither for a slanted one. Raises "Runtime
    // Error" without a thumb.
    virtual void SetBoundsPosFromThumbPos();

    // The thumb's "NID_MOUSE_MOVE": the bounds follow; 0, so the slider's handling runs too.
    NVRESULT OnThumbMouseMoveCentred(const NotificationDistributorRCPtr& sender,
                                     const ConstNotificationRCPtr& n);

    const ControlRCPtr& GetLowRangeBounds() const { return mLowRangeBounds; }
    const ControlRCPtr& GetHighRangeBounds() const { return mHighRangeBounds; }

    static constexpr const char* kSource = "NVFramework/Controls/CenteredSlider";

private:
    using OwnHandlers = LNotificationHandler<LCenteredSlider>;

    // The bound follows the thumb's position and size on the axis.
    void PlaceBound(const ControlRCPtr& bound, std::int32_t axis, const PositionPlacement& thumbPosition,
                    const PlacementReference& thumbSize);

    RCPtr<OwnHandlers> mCentredHandlers;
    ControlRCPtr mLowRangeBounds;
    ControlRCPtr mHighRangeBounds;
};
} // namespace NV

#pragma once
// LScrollView: the framework's scrollable container. Its content (the children other than its
// bars) may be larger than the view; the scroll offset (the control's content origin) shows a part
// of it. Two optional scroll bars, "hBar" and "vBar", and the mouse wheel move the offset; the
// view shows a bar only while the content needs it, and keeps bar values and offset in step both
// ways. The content size, the client extent, is set by the owner or follows the children
// ("AUTO_CLIENT_EXTENT_X" / "_Y"); every change of it posts "NID_CLIENT_EXTENT_CHANGE".
//
// An optional "corner" child gives the bars their thickness: its width is the vertical bar's, its
// height the horizontal bar's, and the bars' own sizes normally refer to it. A bar is hidden by
// giving it (or the corner) zero thickness.
//
// In vertical unit mode (the list box's rows) the vertical bar counts whole units of
// mVerticalUnitSize pixels instead of pixels.
//
// The panel, list boxes, popup menus and dialogs derive from it.
#include "ControlBase/LControl.h"
#include "Controls/LScrollbar.h"
#include "Notification/LNotificationHandler.h"

#include <cstdint>

namespace NV
{
class LScrollView : public LControl
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.ScrollView";

    LScrollView(const ControlRCPtr& parent, const String& name);

    // The view's own handlers first; what they leave (no entry, or an answer of 0) goes on to
    // the control's.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    void UpdateClientArea() override;
    void CheckClientAreaChange() override;
    // The bars follow an offset change without feeding it back to the view.
    void SyncCachedSurfaceOrigin(const PointT<double>& oldOrigin, const PointT<double>& newOrigin) override;
    void AddChildToDirtyRegion(const ControlRCPtr& child) override;
    SizeT<double> GetMinimumSize() override;
    const PointT<double>& SetScrollOffset(const PointT<double>& origin) override;
    // (0, 0, extent - content) per axis; 2^52 on an axis whose extent is 0.
    RectT<double> GetScrollRect(const ControlRCPtr& control) override;
    // The client area less the thickness of each bar shown.
    RectT<double> GetContentSize() override;
    void OnChildRemoved(const ControlRCPtr& child, std::int32_t formerIndex) override;
    NVRESULT CreateFromDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    // 1 (the parent's turn) when no bar is shown, else 0 after the bar moved.
    NVRESULT HandleMouseWheel(const RCPtr<LMouseWheelParam>& wheel) override;
    NVRESULT HandleMouseWheelOther(const RCPtr<LMouseWheelParam>& wheel) override;
    NVRESULT Initialize() override;
    NVRESULT ApplyCommonCreateParams() override;
    RectT<double> GetClientRectInParent() override;

    // After the client extent changed: the bars, and a cached surface's size.
    virtual void OnClientExtentChange();
    // The content rectangle changed in UpdateScrollState.
    virtual void OnContentSizeChange();
    // A bar was shown or hidden (axis 0 horizontal, 1 vertical).
    virtual void OnScrollBarShownChange(std::int32_t axis);

    // 1, doing nothing, when the extent is within 2.2e-15 of the stored one on both axes; else 0
    // after storing it and posting "NID_CLIENT_EXTENT_CHANGE".
    NVRESULT SetClientExtent(double width, double height);
    // The automatic extent mode (bit 0 width, bit 1 height) and the margins added to the
    // children's extent. 0.
    NVRESULT SetScrollParameters(std::int32_t autoExtent, std::int32_t marginX, std::int32_t marginY);
    // Which bars to show, then their ranges and sizes. 1 when already running, else 0.
    NVRESULT UpdateScrollState();
    void UpdateScrollBars();
    // 1 without an automatic mode; else the answer of SetClientExtent (0 for an unknown mode).
    NVRESULT UpdateAutoClientExtent();
    // The largest far edge of the children per axis, not counting children docked on that axis.
    SizeT<std::int32_t> GetChildrenExtent() const;
    using LControl::GetChildrenExtent;
    // The vertical bar's thickness as width, the horizontal bar's as height.
    SizeT<double> GetScrollBarThickness() const;
    // Thicknesses from the corner (or the bars), the bars' value notifications, the bar state.
    // E_FAIL when the corner's width record is of a kind that gives no thickness.
    [[nodiscard]] NVRESULT SubscribeScrollBars();
    void SetScrollBarShown(std::int32_t axis, bool show);
    NVRESULT OnScrollBarValueChange(const NotificationDistributorRCPtr& sender,
                                    const ConstNotificationRCPtr& n);

    const SizeT<double>& GetClientExtent() const { return mClientExtent; }
    const RCPtr<LScrollbar>& GetHBar() const { return mHBar; }
    const RCPtr<LScrollbar>& GetVBar() const { return mVBar; }
    const ControlRCPtr& GetCorner() const { return mCorner; }
    std::int32_t GetAutoClientExtent() const { return mAutoClientExtent; }

    // Set by a subclass that scrolls whole rows (with the row height), then UpdateScrollState.
    std::int32_t mVerticalUnitMode = 0;
    std::int32_t mVerticalUnitSize = 0;

protected:
    using OwnHandlers = LNotificationHandler<LScrollView>;

    RCPtr<OwnHandlers> mScrollViewHandlers;
    bool mUpdatingScrollState = false;
    bool mSettingScrollOffset = false;
    bool mClientAreaChanging = false;
    RCPtr<LScrollbar> mHBar;
    RCPtr<LScrollbar> mVBar;
    ControlRCPtr mCorner;
    SizeT<double> mClientExtent;
    double mVBarThickness = 0.0;
    double mHBarThickness = 0.0;
    std::int32_t mAutoClientExtent = 0;
    std::int32_t mAutoExtentMarginX = 0;
    std::int32_t mAutoExtentMarginY = 0;
    bool mRecreating = false;

private:
    // A bar's thickness from one size record of the corner: false for a kind that gives none.
    bool ThicknessFromRecord(const PlacementReference& record, double& thickness) const;
    static bool IsShown(const ControlRCPtr& bar);
    void UpdateBar(const RCPtr<LScrollbar>& bar, std::int32_t axis);
    NVRESULT StepBar(const RCPtr<LScrollbar>& bar, const RCPtr<LMouseWheelParam>& wheel, bool addOn);
};
} // namespace NV

#pragma once
// LGraph: a control whose children are points built from one template, and which tells its
// listeners about every change of a point's place or size ("NID_GRAPH_POINT_MOVED" with the
// point). The skin supplies the template as a child named "pointTemplate": the graph keeps that
// child's descriptor and takes the child out of the tree, so the template itself is never shown.
// A point added without a descriptor looks like the template and sits where its own layout puts
// it.
//
// The graph can also join a list of points with straight lines (black, 1 pixel), drawn after the
// looks; nothing fills that list yet, so no line is drawn.
#include "ControlBase/LControl.h"
#include "Notification/LNotificationHandler.h"
#include "Utilities/Graphics/LColor.h"

#include <vector>

namespace NV
{
class LGraph : public LControl
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.Graph";
    static constexpr const char* kSource = "NVFramework/Controls/Graph";

    LGraph(const ControlRCPtr& parent, const String& name);

    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // A point's place or size changed: posted with the point, and the whole graph repainted.
    void AddChildToDirtyRegion(const ControlRCPtr& child) override;
    // Takes the "pointTemplate" child's descriptor as the template and the child out of the tree.
    NVRESULT Initialize() override;
    // A child with a descriptor: the base's. A child without one (a new point): created from a
    // copy of the template with the child's own layout; E_FAIL without a template. No child: a
    // descriptor named "pointTemplate" becomes the template (0), anything else is E_FAIL.
    NVRESULT CreateInParent(ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor) override;
    // Joins the line points in order.
    NVRESULT DrawHookB(const RCPtr<LRenderer>& renderer) override;

    const RCPtr<LControlDescriptor>& GetPointTemplate() const { return mPointTemplate; }

protected:
    // The points the lines join, first to last.
    std::vector<ControlRCPtr> mLinePoints;

private:
    using OwnHandlers = LNotificationHandler<LGraph>;

    RCPtr<OwnHandlers> mGraphHandlers;
    RCPtr<LControlDescriptor> mPointTemplate;
    bool mLinesOn = true;
    LColor mLineColor;
    float mLineWidth = 1.0f;
};
} // namespace NV

#pragma once
// A control for tests of the tree and of the root window: it counts its destruction, records the
// input and notifications it receives, and can be given a layout, a rectangle and a capture on
// press. Its hit test finds the deepest child (last drawn first) whose rectangle holds the point,
// else itself, which is all the routing tests need.
#include "ControlBase/LControl.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "System/LKeyParam.h"
#include "tests/support/ChildHitTest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ControlTesting
{
class LProbeControl : public NV::LControl
{
public:
    using LControl::LControl;

    static NV::RCPtr<LProbeControl> Make(const NV::ControlRCPtr& parent, const wchar_t* name,
                                         int* destroyed = nullptr)
    {
        NV::RCPtr<LProbeControl> control(new LProbeControl(parent, name));
        control->mDestroyed = destroyed;
        control->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
        control->SetCreated(true);
        return control;
    }

    ~LProbeControl() override
    {
        if (mDestroyed != nullptr)
            ++*mDestroyed;
    }

    // Layout fields that take part in the orders; the parent's orders follow.
    void Arrange(bool clip, bool dockedX, bool dockedY, std::int32_t zOrder, std::int32_t tabStop = 0)
    {
        NV::RCPtr<NV::LLayoutDescriptor> layout = GetLayout()->Copy();
        layout->clip = clip;
        layout->dockedX = dockedX;
        layout->dockedY = dockedY;
        layout->zOrder = zOrder;
        layout->tabStop = tabStop;
        SetLayout(layout);
    }
    void Place(double x, double y, double width, double height)
    {
        mX = x;
        mY = y;
        mWidth = width;
        mHeight = height;
    }
    void SetToolTip(const wchar_t* text) { mToolTipText = text; }
    void UseParentToolTip(bool use) { mUsesParentToolTip = use; }

    // Handler for tests of the handler table.
    NVRESULT OnPing(const NV::NotificationDistributorRCPtr&, const NV::ConstNotificationRCPtr&)
    {
        ++pings;
        return 0;
    }

    NVRESULT OnMouseDown(const NV::RCPtr<NV::LMouseButtonParam>& button) override
    {
        log.push_back(L"down " + Name());
        downs.push_back(button);
        if (captureOnPress)
            BeginMouseCapture(button->button, button->x, button->y);
        return 0;
    }
    NVRESULT OnMouseUp(const NV::RCPtr<NV::LMouseButtonParam>& button) override
    {
        log.push_back(L"up " + Name());
        ups.push_back(button);
        // The release of the last held button ends the capture.
        if (HasCapture() && button->buttonsDown == 0)
            OnCaptureLost();
        return 0;
    }
    NVRESULT OnMouseMove(const NV::RCPtr<NV::LPointWithModifiersParam>& point) override
    {
        moves.push_back({point->x, point->y});
        return 0;
    }
    NVRESULT OnMouseEnter() override
    {
        log.push_back(L"enter " + Name());
        return LControl::OnMouseEnter();
    }
    NVRESULT OnMouseLeave() override
    {
        log.push_back(L"leave " + Name());
        return LControl::OnMouseLeave();
    }
    NVRESULT OnMouseWheel(const NV::RCPtr<NV::LMouseWheelParam>&) override
    {
        log.push_back(L"wheel " + Name());
        return takesWheel ? 0 : 1;
    }
    NVRESULT ShowToolTip(bool show) override
    {
        log.push_back((show ? L"tip on " : L"tip off ") + Name());
        return 0;
    }
    NVRESULT SetFocus(bool forward) override
    {
        focusRequests.push_back(forward);
        return LControl::SetFocus(forward);
    }
    NVRESULT OnKey(const NV::RCPtr<NV::LKeyParam>& key) override
    {
        keys.push_back(key);
        return 0;
    }
    NVRESULT OnScaleChanged(float oldScale, float newScale) override
    {
        scales.push_back({oldScale, newScale});
        return 0;
    }
    void OnChildRemoved(const NV::ControlRCPtr& child, std::int32_t index) override
    {
        removed.push_back(std::wstring(child->GetName().GetBuffer()) + L"@" + std::to_wstring(index));
    }
    NV::ControlRCPtr FindControlAt(const NV::PointT<std::int32_t>& point, bool accept,
                                   NV::PointT<std::int32_t>& found, std::int32_t& zOrder) override
    {
        return ControlTesting::FindDeepestAt(*this, mWidth, mHeight, point, accept, found, zOrder);
    }
    // Records the pass, and hands its unclipped children to the root window for the later pass.
    NVRESULT Draw(const NV::RCPtr<NV::LRenderer>&, const NV::RectRegion&, NV::ControlArray& unclipped,
                  bool unclippedPass) override
    {
        drawLog().push_back(Name() + (unclippedPass ? L" (unclipped)" : L""));
        for (std::uint32_t i = 0; i < GetChildren().Count(); ++i)
        {
            const NV::ControlRCPtr child = GetChildren().GetAt(i, kDrawingOrder);
            if (child->IsClipped())
                child->Draw(nullptr, NV::RectRegion(), unclipped, false);
            else
                unclipped.Append(child);
        }
        return 0;
    }

    std::wstring Name() const { return GetName().GetBuffer(); }

    // The draws of every probe, in order.
    static std::vector<std::wstring>& drawLog()
    {
        static std::vector<std::wstring> log;
        return log;
    }

    int pings = 0;
    bool captureOnPress = false;
    bool takesWheel = false;
    std::vector<std::wstring> log;
    std::vector<std::wstring> removed;
    std::vector<NV::RCPtr<NV::LMouseButtonParam>> downs;
    std::vector<NV::RCPtr<NV::LMouseButtonParam>> ups;
    std::vector<NV::PointT<std::int32_t>> moves;
    std::vector<std::pair<float, float>> scales;
    std::vector<bool> focusRequests;
    std::vector<NV::RCPtr<NV::LKeyParam>> keys;

private:
    int* mDestroyed = nullptr;
};
} // namespace ControlTesting

#pragma once
// Controls and a notification log for the tests of pointer input, conditions and values.
//
// LPointerControl is a plain control with the base's input behaviour, placed by a fixed layout
// and drawn by one look of a solid colour (opaque unless told otherwise, and with an opaque
// strip of its left 10 pixels over a transparent client when asked), so that the hit test sees
// it as the window would. It records the hooks of the base that subclasses fill in (and runs the
// base's drag steps after recording them).
//
// LNotificationLog subscribes to a control's notifications by name and records them in order
// (with the condition words of each), and can run a step inside a chosen notification, as a
// handler that changes the control would.
#include "ControlBase/EventParams.h"
#include "ControlBase/LControl.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "Renderer/RendererServices.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLook.h"
#include "tests/SkinModel/LookTesting.h"
#include "tests/support/FixedLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace PointerTesting
{
using ControlTesting::FixedLayout;
using NV::RCPtr;

enum class Paint
{
    Opaque,
    // Transparent except for an opaque strip over the left 10 pixels.
    LeftStrip,
};

class LPointerControl : public NV::LControl
{
public:
    using LControl::LControl;

    // Built, placed (a top-level control needs its window first) and drawn with one look.
    static RCPtr<LPointerControl> Make(const NV::ControlRCPtr& parent, const wchar_t* name, double x,
                                       double y, double width, double height, Paint paint = Paint::Opaque)
    {
        RCPtr<LPointerControl> control(new LPointerControl(parent, name));
        control->SetLayout(FixedLayout(x, y, width, height));
        RCPtr<NV::LLook> look;
        using namespace LookTesting;
        if (paint == Paint::Opaque)
        {
            NV::LLook::Create(look, Handle(Docked(ColourPart(0xFF404040, 1, 1), 15)), false);
        }
        else
        {
            const auto strip = Docked(ColourPart(0xFF000000, 1, 1), 1 | 2 | 8, 0, 0, 0, 0, 10);
            NV::LLook::Create(look, Handle(Docked(ColourPart(0x00FFFFFF, 1, 1), 15), List(L"Strip", {strip})),
                              false);
        }
        control->AddLook(look);
        control->SelectLook(0);
        control->SetCreated(true);
        if (parent || control->GetRootWindow())
            control->CalculatePlacement();
        return control;
    }

    // Layout switches that take part in the hit test and the drawing order.
    void Arrange(bool clip, std::int32_t zOrder, bool docked = false)
    {
        RCPtr<NV::LLayoutDescriptor> layout = GetLayout()->Copy();
        layout->clip = clip;
        layout->zOrder = zOrder;
        layout->dockedX = layout->dockedY = docked;
        SetLayout(layout);
        if (const NV::ControlRCPtr& parent = GetParent())
            parent->GetChildren().OrderChanged();
    }
    void SetDrag(std::int32_t mode) { SetDragMode(mode, 3); }
    void SetFocusable() { SetNotFocusable(false); }

    // Chooses the drag mode of a left press as it is captured, as controls that drag do.
    void OnConditionsChanged(const RCPtr<NV::LConditionsParam>& conditions) override
    {
        if (dragModeOnPress != 0 && (conditions->oldConditions & kLeftPressed) == 0 &&
            (conditions->newConditions & kLeftPressed) != 0)
            SetDragMode(dragModeOnPress, dragAxesOnPress);
    }
    bool AcceptsDraggedControl(const NV::ControlRCPtr&) override { return acceptsDragged; }
    std::uint32_t GetAutoScrollEdges(const NV::ControlRCPtr&) override { return autoScrollEdges; }
    void OnDragEnter(const NV::ControlRCPtr& dragged) override
    {
        hooks.push_back(L"enter " + NameOf(dragged));
    }
    void OnDragOver(const NV::ControlRCPtr& dragged, const NV::PointT<double>&) override
    {
        hooks.push_back(L"over " + NameOf(dragged));
    }
    void OnDragLeave(const NV::ControlRCPtr& dragged) override
    {
        hooks.push_back(L"leave " + NameOf(dragged));
    }
    NVRESULT OnDrop(const NV::ControlRCPtr& dragged) override
    {
        hooks.push_back(L"drop " + NameOf(dragged));
        return S_OK;
    }
    bool CanAcceptDrop(const NV::StringArrayT<wchar_t, char>& files) override
    {
        return acceptsFiles || LControl::CanAcceptDrop(files);
    }
    void OnDragStart() override
    {
        hooks.push_back(L"drag start");
        LControl::OnDragStart();
    }
    void OnDragEnd() override
    {
        hooks.push_back(L"drag end");
        LControl::OnDragEnd();
    }
    void OnDrag(const RCPtr<NV::LPointWithModifiersParam>& point) override
    {
        hooks.push_back(L"drag " + std::to_wstring(point->x) + L"," + std::to_wstring(point->y));
        lastDrag = point;
        LControl::OnDrag(point);
    }
    void LeftClicked(const RCPtr<NV::LMouseButtonParam>&) override { hooks.push_back(L"left clicked"); }
    NVRESULT HandleMouseWheel(const RCPtr<NV::LMouseWheelParam>&) override
    {
        hooks.push_back(L"wheel");
        return takesWheel ? 0 : 1;
    }
    void OnValueChanged() override
    {
        if (valueOverride >= 0.0)
            mValue = valueOverride;
    }

    std::wstring Name() const { return GetName().GetBuffer(); }
    static std::wstring NameOf(const NV::ControlRCPtr& control)
    {
        return control ? control->GetName().GetBuffer() : L"none";
    }
    // The drag velocities (pixels per second) of a drag that scrolls the content.
    NV::PointT<double> DragVelocity() const { return {mVelocityX, mVelocityY}; }
    // A flick's flag on the horizontal axis without its animation.
    void RaiseFlickFlag() { mFlickX = true; }
    // The layout's position steps toward the target at the idle ticks (nothing else starts it).
    void StartPositionMove(double x, double y)
    {
        mPositionTargetX = x;
        mPositionTargetY = y;
        mPositionCurrentX = GetLayout()->xPosition.absOffset;
        mPositionCurrentY = GetLayout()->yPosition.absOffset;
        mPositionMoveTime = NV::GetApplicationMilliseconds();
        mPositionMoving = true;
        RequestIdle();
    }
    bool IsMovingPosition() const { return mPositionMoving; }

    bool takesWheel = false;
    std::int32_t dragModeOnPress = 0;
    std::int32_t dragAxesOnPress = 3;
    std::uint32_t autoScrollEdges = 0;
    // The point of the last drag step.
    RCPtr<NV::LPointWithModifiersParam> lastDrag;
    bool acceptsDragged = false;
    bool acceptsFiles = false;
    // OnValueChanged stores this value instead when it is not negative.
    double valueOverride = -1.0;
    std::vector<std::wstring> hooks;
};

using Control = RCPtr<LPointerControl>;

class LNotificationLog : public NV::LNotificationReceiver
{
public:
    struct Entry
    {
        std::wstring name;
        std::uint32_t before;
        std::uint32_t after;
    };

    // Every notification of pointer, condition and value changes.
    static std::vector<const wchar_t*> AllNames()
    {
        using namespace NV;
        std::vector<const wchar_t*> names{NID_MOUSE_DOWN, NID_MOUSE_MOVE,   NID_MOUSE_UP,
                                          NID_LEFT_CLICK, NID_MIDDLE_CLICK, NID_RIGHT_CLICK};
        const std::vector<const wchar_t*> more = ConditionAndValueNames();
        names.insert(names.end(), more.begin(), more.end());
        return names;
    }
    static std::vector<const wchar_t*> ConditionAndValueNames()
    {
        using namespace NV;
        return {NID_CONDITION_CHANGE,
                NID_HAS_FOCUS_CONDITION_CHANGE,
                NID_CONTAINS_FOCUS_CONDITION_CHANGE,
                NID_HOVER_CONDITION_CHANGE,
                NID_CAPTURE_CONDITION_CHANGE,
                NID_LEFT_DRAG_CONDITION_CHANGE,
                NID_MIDDLE_DRAG_CONDITION_CHANGE,
                NID_RIGHT_DRAG_CONDITION_CHANGE,
                NID_ENABLED_CONDITION_CHANGE,
                NID_VISIBLITY_CONDITION_CHANGE,
                NID_VALUE_CHANGE};
    }

    // Subscribes the log to each name of the control (all of them when none is given).
    void Watch(const NV::ControlRCPtr& control, std::vector<const wchar_t*> names = {})
    {
        if (names.empty())
            names = AllNames();
        for (const wchar_t* name : names)
            EXPECT_GE(control->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(this), name), 0);
    }

    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr& sender,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        Entry entry{L"", 0, 0};
        const auto* conditions = dynamic_cast<const NV::LConditionsParam*>(notification->GetPayload().Get());
        if (conditions != nullptr)
        {
            entry.before = conditions->oldConditions;
            entry.after = conditions->newConditions;
        }
        if (const auto* control = dynamic_cast<const NV::LControl*>(sender.Get()))
            entry.name += std::wstring(control->GetName().GetBuffer()) + L":";
        entry.name += notification->GetID();
        entries.push_back(entry);
        payloads.push_back(notification->GetPayload());
        if (inside && entry.name.ends_with(insideName))
        {
            const std::function<void()> step = std::move(inside);
            inside = nullptr;
            step();
        }
        return S_OK;
    }
    // The subscription ends with the control.
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }

    // The names recorded, "control:NID_..." each, and forgets them.
    std::vector<std::wstring> Take()
    {
        std::vector<std::wstring> names;
        for (const Entry& entry : entries)
            names.push_back(entry.name);
        entries.clear();
        payloads.clear();
        return names;
    }

    // Runs the step once, inside the next notification whose name ends with the text.
    void RunInside(const std::wstring& name, std::function<void()> step)
    {
        insideName = name;
        inside = std::move(step);
    }

    std::vector<Entry> entries;
    std::vector<RCPtr<NV::LRefCountedObject>> payloads;

private:
    std::wstring insideName;
    std::function<void()> inside;
};
} // namespace PointerTesting

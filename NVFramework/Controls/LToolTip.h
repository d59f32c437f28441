#pragma once
// LToolTip: the small window-less control that shows a control's tool-tip text near the pointer.
// No skin places it by hand: the control that owns the tip makes it from the application skin's
// "toolTip" descriptor as its own child, gives it the text and calls Show; the root window
// decides which control owns the tip and has it hidden again.
//
// A tip waits 500 ms before it appears, stays 5000 ms and is then taken out of its owner, which
// does not show it again until the root window changes the owner. A tip asked for within 50 ms
// of the hiding of another that was on screen appears at once, so that moving along a row of
// controls shows their tips without the wait. It sits 20 pixels below the pointer, kept inside
// the window's client area, and is never wider than the client area less 8 pixels.
//
// Times are the application's 32-bit millisecond counter, compared by unsigned differences so
// that they survive its wrap.
#include "ControlBase/IToolTip.h"
#include "ControlBase/LControl.h"

#include <cstdint>

namespace NV
{
class LToolTip : public LControl, public IToolTip
{
public:
    // The class name the factory makes it for.
    static constexpr const wchar_t* kClassName = L"Framework.ToolTip";
    // The states of mState.
    enum State : std::int32_t
    {
        kHidden = 0,
        kWaiting = 1,
        kShown = 2,
    };
    static constexpr std::uint32_t kShowDelay = 500;
    static constexpr std::uint32_t kShowTime = 5000;
    static constexpr std::uint32_t kImmediateReshow = 50;
    static constexpr std::int32_t kPointerGap = 20;
    static constexpr std::int32_t kClientMargin = 8;

    LToolTip(const ControlRCPtr& parent, const String& name);

    // Never: the search for the control under a point does not pass over the tip.
    bool IsFullyTransparent(const PointT<std::int32_t>& point) override;
    // Shows the waiting tip after its delay and hides the shown one after its time.
    void OnIdle() override;
    // Not focusable; the common create parameters are not read. 0.
    NVRESULT ApplyCommonCreateParams() override;
    // Hidden until Show. 0.
    NVRESULT OnCreated() override;

    // Limits the width to the client area, then shows the tip at once when a shown tip was
    // hidden less than 50 ms ago, else waits. Takes the idle ticks. 0.
    NVRESULT Show() override;
    // Gives the idle ticks back, remembers the time when the tip was on screen, and has the
    // parent remove it. 0.
    NVRESULT Hide() override;
    // Places the tip 20 pixels below the pointer, inside the client area.
    void UpdateTipContent();

    std::int32_t GetState() const { return mState; }
    // When a tip that was on screen was last hidden (any tip of the process).
    static std::uint32_t GetLastHideTime() { return sLastHideTime; }
    static void SetLastHideTime(std::uint32_t time) { sLastHideTime = time; }

private:
    std::int32_t mState = kHidden;
    std::uint32_t mStateTime = 0;
    static std::uint32_t sLastHideTime;
};
} // namespace NV

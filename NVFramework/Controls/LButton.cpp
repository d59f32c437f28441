/*
 * Implements the button's look selection, radio exclusivity, auto-repeat and simulated click on
 * top of LControl. Notifications reach the button's own handler table first (built in Initialize
 * with the NID_SIMULATE_CLICK handler), then the control's. Condition changes start and stop the
 * auto-repeat, and OnIdle advances both the repeat countdown and the simulated click's timer. The
 * two share one idle request: whichever starts first requests it, and it is released only once
 * neither mRepeating nor mSimulatedClickPending holds. Each state change ends in UpdateLook, which
 * maps value, conditions and enablement to one of the 14 looks.
 */
#include "Controls/LButton.h"

#include "ControlBase/ApplicationServices.h"
#include "ControlBase/EventParams.h"
#include "ControlBase/IRootWindow.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LCreateParamTable.h"
#include "System/LKeyParam.h"
#include "Utilities/Storage/InternString.h"

#include <stdexcept>
#include <vector>

namespace NV
{
namespace
{
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace ButtonLine
{
constexpr int kInitialize = 50;
} // namespace ButtonLine

// The order must match the offsets UpdateLook adds: pressed 2, focus 3, disabled 6, and kOnOffset
// when on.
const wchar_t* const kLookNames[] = {
    L"BUTTON_OFF",
    L"BUTTON_OFF_HOVER",
    L"BUTTON_OFF_PRESSED",
    L"BUTTON_OFF_FOCUSED",
    L"BUTTON_OFF_FOCUSED_HOVER",
    L"BUTTON_OFF_FOCUSED_PRESSED",
    L"BUTTON_OFF_DISABLED",
    L"BUTTON_ON",
    L"BUTTON_ON_HOVER",
    L"BUTTON_ON_PRESSED",
    L"BUTTON_ON_FOCUSED",
    L"BUTTON_ON_FOCUSED_HOVER",
    L"BUTTON_ON_FOCUSED_PRESSED",
    L"BUTTON_ON_DISABLED",
};

// True only on the transition into the bit: for bit 0b10, old 0b01 and new 0b11 give true, while a
// bit set in both words gives false.
bool JustSet(const LConditionsParam& param, std::uint32_t bit)
{
    return (param.newConditions & bit) != 0 && (param.oldConditions & bit) == 0;
}

bool JustCleared(const LConditionsParam& param, std::uint32_t bit)
{
    return (param.newConditions & bit) == 0 && (param.oldConditions & bit) != 0;
}

// A boolean create parameter as the button reads it: present, and its text lower-cased is
// "true" (nothing trimmed). False and untouched when absent.
bool ReadFlag(const RCPtr<LCreateParamTable>& params, const wchar_t* name, bool& flag)
{
    LControl::String text;
    if (!LControl::GetValueText(params, name, text))
        return false;
    // The comparison is exact after lower-casing, so " true" with a space or "1" reads as false,
    // yet still counts as present and overwrites the flag.
    flag = text.ToLower() == LControl::String(L"true");
    return true;
}
} // namespace

LButton::LButton(const ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

NVRESULT LButton::OnNotification(const NotificationDistributorRCPtr& sender,
                                 const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LControl>(mOwnHandlers, sender, notification);
}

NVRESULT LButton::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor, const wchar_t* id)
{
    EraseOwnHandlers(mOwnHandlers, distributor, id);
    return LControl::OnDistributorGoingAway(distributor, id);
}

NVRESULT LButton::Initialize()
{
    // The base must succeed first; a negative result is returned unchanged and nothing of the
    // button is set up.
    const NVRESULT base = LControl::Initialize();
    if (base < 0)
        return base;
    try
    {
        // The table exists before the name is interned, so dispatch has a table even if the
        // handler is never added.
        mOwnHandlers = MakeRC<OwnHandlers>(this);
        const wchar_t* const id = InternString(NID_SIMULATE_CLICK);
        if (id == nullptr)
            ThrowIfFailed(E_FAIL, "NV::LButton::Initialize", "NVFramework/Controls/Button",
                          ButtonLine::kInitialize);
        mOwnHandlers->Add(nullptr, id, &LButton::OnSimulateClick);
    }
    catch (const std::runtime_error&)
    {
        // A std::runtime_error from this block ends initialisation with the base's result, before
        // the create parameters are read, so both flags stay off.
        return base;
    }
    // Without a descriptor or create parameters both flags keep their defaults (off).
    if (const RCPtr<LCreateParamTable> params = mDescriptor ? mDescriptor->GetCreateParams() : nullptr)
    {
        bool flag = false;
        if (ReadFlag(params, L"AUTO_VALUE_SET", flag))
            SetAutoValueSet(flag);
        if (ReadFlag(params, L"IS_RADIO", flag))
            SetRadio(flag);
    }
    return S_OK;
}

NVRESULT LButton::SetAutoValueSet(bool autoValueSet)
{
    mAutoValueSet = autoValueSet;
    return S_OK;
}

NVRESULT LButton::SetRadio(bool radio)
{
    mIsRadio = radio;
    return S_OK;
}

bool LButton::SetChecked(bool checked)
{
    // Holds a reference for the duration of SetValue and the callbacks it triggers.
    const ControlRCPtr hold(this);
    SetValue(checked ? 1.0 : 0.0);
    return IsOn();
}

NVRESULT LButton::UpdateLook()
{
    // The look index is the condition offset plus kOnOffset when on: for example on, focused and
    // hovered gives 1 + 3 + 7 = 11, the on focused hover look.
    const std::uint32_t on = IsOn() ? kOnOffset : 0;
    // A passive part shows only the plain off or on look and ignores conditions and enablement.
    if (mPassive)
    {
        SelectLook(on);
        return S_OK;
    }
    // The pressed look of a simulated click stays whatever the conditions do.
    if (mSimulatedClickPending)
        return S_OK;
    if (!IsEnabledInHierarchy(true))
    {
        // Disabled gives index 6 or 13, whatever the mouse or focus.
        SelectLook(on + 6);
        return S_OK;
    }
    SelectLook(ConditionLookOffset() + on);
    return S_OK;
}

// Pressed needs capture plus a left press or drag. For example, captured with the left button held
// and the pointer off gives 1, or 2 with mKeepPressedLook; the pointer over while captured without
// a left press gives 0; focus then adds 3.
std::uint32_t LButton::ConditionLookOffset(bool showPress) const
{
    const std::uint32_t conditions = GetConditionFlags();
    const bool over = (conditions & kMouseOver) != 0;
    const bool captured = (conditions & kCaptured) != 0;
    const bool pressed = captured && (conditions & (kLeftPressed | kLeftDragging)) != 0;
    std::uint32_t offset = 0;
    if (pressed || showPress)
        offset = over || mKeepPressedLook || showPress ? 2 : 1;
    else if (over && !captured)
        offset = 1;
    if ((conditions & kHasFocus) != 0)
        offset += 3;
    return offset;
}

void LButton::OnValueChanged()
{
    LControl::OnValueChanged();
    // Only a radio button turning on clears its siblings; turning off leaves the others untouched.
    if (mIsRadio && IsOn() && mParent)
    {
        const ControlRCPtr parent = mParent;
        // The children are copied before any sibling changes, so the loop does not walk the live
        // list while values change; i counts down from Count, newest insertion first.
        std::vector<ControlRCPtr> siblings;
        for (std::uint32_t i = parent->GetChildren().Count(); i-- > 0;)
            siblings.push_back(parent->GetChildren().GetAt(i, kInsertionOrder));
        for (const ControlRCPtr& sibling : siblings)
        {
            LButton* const button = dynamic_cast<LButton*>(sibling.Get());
            // Only other LButtons marked radio are cleared; non-radio siblings and other control
            // types keep their value.
            if (button != nullptr && button != this && button->mIsRadio)
                button->SetValue(0.0);
        }
    }
    UpdateLook();
}

void LButton::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    LControl::OnConditionsChanged(conditions);
    const ControlRCPtr hold(this);
    if (conditions)
    {
        // The branches exclude each other: with mAutoRepeat, a change that sets kHot and
        // kLeftPressed together takes only this branch and starts no repeat.
        if (mAutoRepeat && JustSet(*conditions, kHot))
        {
            // Time spent away from the button does not count.
            mLastRepeatTime = GetApplicationTime();
        }
        else if (JustSet(*conditions, kLeftPressed))
        {
            if (mAutoRepeat && IsEnabledInHierarchy(true) && !mRepeating)
            {
                // Repeating before the first step: an owner that ends the repeat on that step
                // (EndRepeat) ends it for good.
                if (!mSimulatedClickPending)
                    RequestIdle();
                mRepeating = true;
                mLastRepeatTime = GetApplicationTime();
                mRepeatCountdown = mRepeatDelay;
                PostAutoRepeat();
            }
        }
        else if (JustCleared(*conditions, kCaptured))
        {
            // Losing capture ends the repeat; the idle request is released unless a simulated
            // click still needs it.
            if (mAutoRepeat && mRepeating)
            {
                mRepeating = false;
                if (!mSimulatedClickPending)
                    ReleaseIdle();
            }
        }
    }
    UpdateLook();
}

void LButton::OnIdle()
{
    const ControlRCPtr hold(this);
    // For example, a click started at 10.0 with duration 0.15 completes on the first idle at 10.15
    // or later.
    if (mSimulatedClickPending && GetApplicationTime() - mSimulatedClickStart >= mSimulatedClickDuration)
    {
        mSimulatedClickPending = false;
        // Released only when no repeat shares the request.
        if (!mRepeating)
            ReleaseIdle();
        mSimulatedClickStart = 0.0;
        UpdateLook();
        if (mAutoRepeat)
            PostAutoRepeat();
        // The flag and look are reset before clicking, so the click's handlers see the button in
        // its normal state.
        ClickNow();
    }
    // While the pointer is off, mLastRepeatTime is not advanced; the kHot branch in
    // OnConditionsChanged resets it, so that gap is not subtracted.
    if (mRepeating && mMouseOver && IsEnabledInHierarchy(true))
    {
        const double now = GetApplicationTime();
        // For example, a countdown of 0.3 with idles 0.2 apart leaves 0.1, then -0.1 posts a step
        // and restarts at 0.1.
        mRepeatCountdown -= now - mLastRepeatTime;
        mLastRepeatTime = now;
        if (mRepeatCountdown <= 0.0)
        {
            // The next interval starts afresh: an overshoot is not carried over.
            mRepeatCountdown = mRepeatInterval;
            PostAutoRepeat();
            mLastRepeatTime = GetApplicationTime();
        }
    }
}

NVRESULT LButton::SimulateClick()
{
    const ControlRCPtr hold(this);
    if (mSimulatedClickPending)
    {
        // The click still showing ends now; its idle request passes to the new one.
        if (mAutoRepeat)
            PostAutoRepeat();
        ClickNow();
    }
    else if (!mRepeating)
    {
        // The first click with no repeat running takes the idle request that OnIdle releases when
        // the click ends.
        RequestIdle();
    }
    mSimulatedClickPending = true;
    SetFocus(true);
    mSimulatedClickStart = GetApplicationTime();
    // Pressed look 2 or 9 without the focus offset; UpdateLook leaves it in place until the click
    // ends.
    SelectLook(IsOn() ? kOnOffset + 2 : 2);
    Invalidate({0.0, 0.0, mWidth, mHeight}, true);
    return S_OK;
}

NVRESULT LButton::OnSimulateClick(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    if (IsEnabledInHierarchy(true))
        SimulateClick();
    return 1;
}

NVRESULT LButton::OnKeyHook(const RCPtr<LKeyParam>& key)
{
    if (!key || key->GetKeyWord() != kEnterKeyWord)
        return 1;
    // A disabled button clicks neither by the notification nor by its key.
    if (!IsEnabledInHierarchy(true))
        return 1;
    SimulateClick();
    return S_OK;
}

LControl::String LButton::GetLookIndexName(std::uint32_t index)
{
    if (index < std::size(kLookNames))
        return String(kLookNames[index]);
    return LControl::GetLookIndexName(index);
}

void LButton::SetEnabled(bool enabled)
{
    const ControlRCPtr hold(this);
    LControl::SetEnabled(enabled);
    UpdateLook();
}

void LButton::LeftClicked(const RCPtr<LMouseButtonParam>& button)
{
    LControl::LeftClicked(button);
    if (!mAutoValueSet)
        return;
    // For example, a plain button at 0.7 goes to 0.0 and at 0.3 to 1.0; a radio button always goes
    // to 1.0.
    SetValue(!mIsRadio && IsOn() ? 0.0 : 1.0);
}

bool LButton::HitTestPoint(const PointT<std::int32_t>& point)
{
    return !mPassive && LControl::HitTestPoint(point);
}

LControl::String LButton::GetToolTipText()
{
    return IsLabelTextTruncated() ? GetText() : LControl::GetToolTipText();
}

void LButton::ClickNow()
{
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    // Without a root window the click reports no buttons held.
    const std::uint32_t buttons = rootWindow ? rootWindow->GetMouseButtons() : 0;
    OnLeftClick(LMouseButtonParam::Create(LMouseButtonParam::kLeft, {0, 0}, 0, false, buttons));
}

void LButton::EndRepeat()
{
    // Does nothing when not repeating, so calling it twice releases the idle request only once.
    if (!mRepeating)
        return;
    mRepeating = false;
    if (!mSimulatedClickPending)
        ReleaseIdle();
}

void LButton::PostAutoRepeat()
{
    PostNotificationNamed(NID_BUTTON_AUTOREPEAT);
}
} // namespace NV

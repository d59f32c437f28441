#pragma once
// LButton: the framework's push button, check button and radio button in one class.
//
// The button draws nothing itself: it picks one of 14 looks from its value (on at 0.5 and above)
// and its condition word, in this order in its descriptor's look list:
//   0 off, 1 off hover, 2 off pressed, 3 off focused, 4 off focused hover, 5 off focused pressed,
//   6 off disabled, and 7 to 13 the same when on.
// A click reaches the owner as the base's "NID_LEFT_CLICK". On top of it the button can toggle
// its value on click ("AUTO_VALUE_SET"), act as a radio button among its siblings ("IS_RADIO"),
// repeat "NID_BUTTON_AUTOREPEAT" while held (at the press, after 0.3 s, then every 0.1 s,
// counting only time with the pointer over it), and click by itself: Enter or a
// "NID_SIMULATE_CLICK" delivered to it shows the pressed look for 0.15 s and then clicks.
//
// Owners that use buttons as parts (the scroll bar's steps and thumb) set mAutoRepeat, mPassive
// and mKeepPressedLook directly. Auto-repeat and the simulated click share one idle request,
// held while either runs.
#include "ControlBase/LControl.h"
#include "Notification/LNotificationHandler.h"

#include <cstdint>

namespace NV
{
class LButton : public LControl
{
public:
    // The class name the factory makes it for.
    static constexpr const wchar_t* kClassName = L"Framework.Button";
    // Added to a look index when the button is on.
    static constexpr std::uint32_t kOnOffset = 7;
    // The key word of Enter without modifiers.
    static constexpr std::uint32_t kEnterKeyWord = 0x200D0000;

    LButton(const ControlRCPtr& parent, const String& name);

    // Once created, the button's own handlers first: one that answers non-zero ends the
    // dispatch, else the control's handlers are asked.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // A radio button turned on turns its radio siblings off (the last child first); the look
    // follows the value.
    void OnValueChanged() override;
    // Starts, times and ends the auto-repeat with the press, the hover and the capture; the look
    // follows the conditions.
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // The look names above for 0 to 13; the base's numbered names for the others.
    String GetLookIndexName(std::uint32_t index) override;
    void SetEnabled(bool enabled) override;
    // With the auto value set: a plain button that is on goes off, anything else goes on.
    void LeftClicked(const RCPtr<LMouseButtonParam>& button) override;
    // A passive button takes no hits.
    bool HitTestPoint(const PointT<std::int32_t>& point) override;
    // Enter without modifiers clicks the button (simulated): 0. Any other key, and Enter while
    // the button or an ancestor is disabled: 1.
    NVRESULT OnKeyHook(const RCPtr<LKeyParam>& key) override;
    // Ends a simulated click after its time, then steps the auto-repeat.
    void OnIdle() override;
    // The base's, then the handler of "NID_SIMULATE_CLICK" delivered straight to the button and
    // the create parameters "AUTO_VALUE_SET" and "IS_RADIO". Raises "Failed Result" when the
    // name cannot be interned.
    NVRESULT Initialize() override;
    // The button's own text while its look cuts it off; otherwise the ordinary tool-tip text.
    String GetToolTipText() override;

    // --- The button's own operations ----------------------------------------------------------
    virtual NVRESULT SetAutoValueSet(bool autoValueSet); // 0
    virtual NVRESULT SetRadio(bool radio);               // 0
    // SetValue 1 or 0; whether the button is on afterwards.
    virtual bool SetChecked(bool checked);
    // Selects the look for the current state. 0.
    virtual NVRESULT UpdateLook();
    // Shows the pressed look at once and clicks when its time is over; a simulated click still
    // showing is completed first. 0.
    virtual NVRESULT SimulateClick();
    // Ends a running repeat: the button held on steps no further until it is pressed again.
    void EndRepeat();

    // "NID_SIMULATE_CLICK": a simulated click when the button and its ancestors are enabled.
    // Always 1 (taken).
    NVRESULT OnSimulateClick(const NotificationDistributorRCPtr& sender,
                             const ConstNotificationRCPtr& notification);

    bool IsOn() const { return mValue >= 0.5; }
    bool IsAutoValueSet() const { return mAutoValueSet; }
    bool IsRadio() const { return mIsRadio; }
    bool IsRepeating() const { return mRepeating; }
    bool IsSimulatedClickPending() const { return mSimulatedClickPending; }
    // Which of a state's seven looks the mouse and focus conditions pick: 0 normal, 1 over or
    // pressed off the button, 2 pressed over it (or held pressed), 3 to 5 the same with the
    // focus. `showPress` shows the pressed look whatever the mouse does.
    std::uint32_t ConditionLookOffset(bool showPress = false) const;

    // Set directly by owners.
    bool mAutoRepeat = false;
    bool mPassive = false;
    bool mKeepPressedLook = false;
    double mRepeatInterval = 0.1;
    double mRepeatDelay = 0.3;
    double mSimulatedClickDuration = 0.15;

private:
    using OwnHandlers = LNotificationHandler<LButton>;

    // The base's left click at (0, 0) with the window's buttons, as a real click gives it.
    void ClickNow();
    void PostAutoRepeat();

    RCPtr<OwnHandlers> mOwnHandlers;
    bool mAutoValueSet = false;
    bool mIsRadio = false;
    bool mRepeating = false;
    double mLastRepeatTime = 0.0;
    double mRepeatCountdown = 0.0;
    double mSimulatedClickStart = 0.0;
    bool mSimulatedClickPending = false;
};
} // namespace NV

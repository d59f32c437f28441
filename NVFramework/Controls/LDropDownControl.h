#pragma once
// LDropDownControl: the base of every control that opens a drop-down part when pressed (the
// menu bar's combo menus, the combo boxes and their relatives). It owns no drop-down itself; a
// derived class says what open means through IsDropDownOpen and ShowDropDown, and this class
// decides when: a press opens the drop-down, a press while it is open closes it, and losing the
// keyboard focus closes it.
//
// The toggle rests on the order in which a press reaches the control: focus first, then the
// button-down hook, then "NID_MOUSE_DOWN", then the capture that raises the left-pressed bit. A
// press on an open drop-down closes it in SetFocus and remembers that it was open; the mouse-down
// handler turns that into a one-shot suppression, which the rising pressed bit then uses up
// instead of opening again.
//
// The factory never makes this class by itself.
#include "ControlBase/LControl.h"
#include "Notification/LNotificationHandler.h"

namespace NV
{
class LDropDownControl : public LControl
{
public:
    LDropDownControl(const ControlRCPtr& parent, const String& name);
    ~LDropDownControl() override;

    // This class's handlers first; what they leave (no entry, or an answer of 0) goes on to the
    // control's.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;

    // Takes the focus as the control does; an open drop-down is then closed and remembered as
    // open at focus.
    NVRESULT SetFocus(bool forward) override;
    // A rising left-pressed bit opens the drop-down, unless the press is the one to suppress.
    // Derived classes call this after their own handling.
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // Registers the mouse-down handler on the control's own "NID_MOUSE_DOWN"; raises "Failed
    // Result" when that cannot be registered. The control's answer.
    NVRESULT Initialize() override;
    // Always asks to hide, open or not, then loses the focus as the control does.
    NVRESULT OnFocusLost() override;

    // True while the drop-down is shown.
    virtual bool IsDropDownOpen() = 0;
    // Shows the drop-down, or hides it; hiding a hidden one must be harmless.
    virtual void ShowDropDown(bool show) = 0;

    // The handler of the own "NID_MOUSE_DOWN": a press on a control that was open when it took
    // the focus must not open it again. 0, so the notification goes on.
    NVRESULT OnMouseDown(const NotificationDistributorRCPtr& sender,
                         const ConstNotificationRCPtr& notification);
    using LControl::OnMouseDown;

    bool IsOpenAtFocus() const { return mOpenAtFocus; }
    bool IsSuppressingNextOpen() const { return mSuppressNextOpen; }

private:
    using OwnHandlers = LNotificationHandler<LDropDownControl>;

    RCPtr<OwnHandlers> mOwnHandlers;
    bool mOpenAtFocus = false;
    bool mSuppressNextOpen = false;
};
} // namespace NV

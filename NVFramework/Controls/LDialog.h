#pragma once
// LDialog: the framework's modal dialog, a scroll view shown as the root control of a root
// window of its own, whose native window another root window of the application owns. RunModal
// keeps that window on its owner's monitor and runs the modal loop until the dialog ends.
//
// EndDialog ends it with a result: the listeners of "NID_DIALOG_CLOSING" may keep it open (the
// payload is an LCancelArgs); otherwise the result becomes the root window's pending value, which
// ends the modal loop at the next idle pass, "NID_DIALOG_CLOSED" follows and OnDialogEnded runs.
// Closing the window through the system ends the dialog with 2 (cancel), through the same veto.
// Ending neither hides nor destroys the dialog: that is left to whoever opened it.
//
// Standard buttons: a direct child of the dialog with one of the names of kStandardButtons ends
// the dialog with its result when clicked (the dialog result codes: 1 OK or Close, 2 Cancel,
// 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No). OK and Close first take the keyboard focus, so that a
// control that refuses to give it up (an invalid entry) keeps the dialog open.
//
// The skin editor's dialogs derive from it and call LDialog::Initialize from their own.
#include "Controls/LScrollView.h"
#include "ObjectBase/LRefCountedObject.h"

#include <cstdint>

namespace NV
{
// The payload of "NID_DIALOG_CLOSING": a listener sets cancel to keep the dialog open.
class LCancelArgs : public LRefCountedObject
{
public:
    bool cancel = false;
};

class LDialog : public LScrollView
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.Dialog";

    struct StandardButton
    {
        const wchar_t* name;
        std::int32_t result;
    };
    // In the order a clicked button's name is compared.
    static constexpr StandardButton kStandardButtons[] = {
        {L"buttonOK", 1},    {L"buttonClose", 1},  {L"buttonCancel", 2}, {L"buttonAbort", 3},
        {L"buttonRetry", 4}, {L"buttonIgnore", 5}, {L"buttonYes", 6},    {L"buttonNo", 7},
    };

    LDialog(const ControlRCPtr& parent, const String& name);

    // The dialog's own handlers first; what they leave (no entry, or an answer of 0) goes on to
    // the scroll view's.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // The scroll view's, then the standard buttons among the direct children are bound; missing
    // ones are skipped. The scroll view's failure, or E_FAIL when a button cannot be bound.
    NVRESULT Initialize() override;

    // Places the dialog's window on its owner's monitor (only with an owner) and runs the modal
    // loop: the result the dialog ended with; E_FAIL, with nothing moved and no loop, when the
    // dialog is not the root control of a root window.
    virtual std::int32_t RunModal();
    // Called once the dialog has ended; nothing here.
    virtual void OnDialogEnded();

    // True when the dialog ended; false when a listener of "NID_DIALOG_CLOSING" kept it open.
    // The result is kept either way. A dialog without a root window has no loop to end: it runs
    // the notifications and the hook all the same.
    virtual bool EndDialog(std::int32_t result);
    // Asks the listeners of "NID_DIALOG_CLOSING", synchronously, with fresh arguments: those
    // arguments as the listeners left them.
    RCPtr<LCancelArgs> SendClosing();
    // A standard button's "NID_LEFT_CLICK". 1.
    NVRESULT OnButtonClick(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);

    // The value given to the last EndDialog, vetoed or not; 0 before any.
    std::int32_t GetResult() const { return mResult; }

    static constexpr const char* kSource = "NVFramework/Controls/Dialog";

private:
    using OwnHandlers = LNotificationHandler<LDialog>;

    RCPtr<OwnHandlers> mDialogHandlers;
    std::int32_t mResult = 0;
};
} // namespace NV

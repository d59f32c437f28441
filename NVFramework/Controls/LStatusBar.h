#pragma once
// LStatusBar: the window's status line. It shows one text in its child label "label1" and keeps
// the text that label had when the bar was built as its default (GetStatusText), which callers
// show again when their own text is done.
//
// A text is either set at once, with the whole window repainted before SetStatusText returns (a
// caption that must show while the user-interface thread stays busy), or posted: posted texts
// wait in the bar's own notification queue, from any thread, and reach the label at the bar's
// next idle tick. The bar hears "NID_SET_STATUS_TEXT" only when it is the notification last
// posted, so of the texts posted between two idle passes only the last one shows; frequent texts
// (progress) cost one label change per pass.
//
// The bar is at once a control and the queue; the queue delivers to the bar's own distributor,
// and that reference to itself is booked as a self reference, so the queue does not keep the bar
// alive. The last outside release shuts the queue down before the control part is taken apart.
//
// Only PostStatusText may be called from another thread; everything else, the label included,
// belongs to the user-interface thread.
#include "ControlBase/LControl.h"
#include "Notification/LNotificationQueue.h"
#include "Platform/NVResult.h"

namespace NV
{
class LLabel;

class LStatusBar : public LControl, public LNotificationQueue
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.StatusBar";

    LStatusBar(const ControlRCPtr& parent, const String& name);
    ~LStatusBar() override;

    // The bar's own handlers first, then the control's.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // The control's, then: the subscription to posted texts, the queue's target, an idle request
    // held for the bar's life, the label and the default text. The control's failure, or E_FAIL
    // when the subscription fails.
    NVRESULT Initialize() override;
    // A status bar never takes the keyboard focus, whatever its create parameters say: the flag
    // stays set, so that the bar does not take the focus for a moment while its parameters are
    // applied under a parent that has it.
    void SetNotFocusable(bool notFocusable) override;
    // Delivers the texts posted since the last tick.
    void OnIdle() override;
    // Shuts the queue down, then the control's last-release step.
    NVRESULT ReleaseSelfReferences() override;

    // Shows the text at once and repaints the whole window now (when the bar is in one). Texts
    // posted before are delivered first, so that none of them replaces this one later. 0.
    NVRESULT SetStatusText(const String& text);
    // Queues the text for the next idle tick; safe from any thread. The number of notifications
    // queued, or E_FAIL before Initialize.
    NVRESULT PostStatusText(const String& text);
    // The text "label1" had when the bar was initialised, whatever is shown now.
    String GetStatusText() const;

    // "NID_SET_STATUS_TEXT": the wrapped text goes to the label. 1.
    NVRESULT OnSetStatusText(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);

    // "label1" when it is a label; none before Initialize or without one.
    const RCPtr<LLabel>& GetLabel() const { return mLabel; }

    static constexpr const char* kSource = "NVFramework/Controls/StatusBar";

private:
    using OwnHandlers = LNotificationHandler<LStatusBar>;

    RCPtr<OwnHandlers> mStatusBarHandlers;
    RCPtr<LLabel> mLabel;
    String mDefaultText;
};
} // namespace NV

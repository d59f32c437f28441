/*
 * Runs a status line whose text arrives either at once through SetStatusText or posted through the
 * bar's own notification queue, to be applied to the child label at idle. Initialize wires the
 * parts in order: a handler for NID_SET_STATUS_TEXT, the queue's distributor pointing back at the
 * bar, an idle request, and then the label and its default text. OnIdle drains the queue, and
 * ReleaseSelfReferences shuts it down before the control's release step.
 */
#include "Controls/LStatusBar.h"

#include "ControlBase/IRootWindow.h"
#include "Controls/LLabel.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/LWrapperStringable.h"

#include <stdexcept>

namespace NV
{
namespace
{
using StatusText = LWrapperStringable<StringT<wchar_t, char>, &StringToString, LTaggableObject>;
} // namespace

LStatusBar::LStatusBar(const ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

LStatusBar::~LStatusBar() = default;

NVRESULT LStatusBar::OnNotification(const NotificationDistributorRCPtr& sender,
                                    const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LControl>(mStatusBarHandlers, sender, notification);
}

NVRESULT LStatusBar::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                            const wchar_t* id)
{
    // Handlers registered with a distributor that is going away are dropped before the control
    // does its own cleanup.
    EraseOwnHandlers(mStatusBarHandlers, distributor, id);
    return LControl::OnDistributorGoingAway(distributor, id);
}

NVRESULT LStatusBar::Initialize()
{
    const NVRESULT result = LControl::Initialize();
    // When the control fails, nothing else is set up: no handler, no queue target, no idle request
    // and no label.
    if (result < 0)
        return result;
    // ThrowIfFailed turns a failed registration into an exception. Whatever reaches here as
    // std::runtime_error ends Initialize with E_FAIL, before the queue target and the idle request
    // are set.
    try
    {
        mStatusBarHandlers = MakeRC<OwnHandlers>(this);
        const NotificationDistributorRCPtr self(static_cast<LNotificationDistributor*>(this));
        // Awaited only: of the texts queued between two drains only the last one is heard.
        if (mStatusBarHandlers->RegisterForNotification(&LStatusBar::OnSetStatusText, self,
                                                        NID_SET_STATUS_TEXT,
                                                        LNotificationDistributor::kAwaitedOnly) < 0)
            ThrowIfFailed(E_FAIL, "NV::LStatusBar::Initialize", kSource, __LINE__);
    }
    catch (const std::runtime_error&)
    {
        return E_FAIL;
    }
    // The queue's reference to the bar is the bar's own.
    if (LNotificationQueue::SetDistributor(
            NotificationDistributorRCPtr(static_cast<LNotificationDistributor*>(this))) == S_OK)
        AddSelfReference();
    // Held for the bar's life: posted texts are delivered at every pass.
    RequestIdle();
    // DynamicCast leaves mLabel empty when label1 is missing or is not an LLabel. Texts then reach
    // no label, and mDefaultText keeps its initial value.
    mLabel = DynamicCast<LLabel>(FindChildByName(L"label1"));
    if (mLabel)
        mDefaultText = mLabel->LookUpString(L"LABEL");
    return result;
}

void LStatusBar::SetNotFocusable(bool)
{
    LControl::SetNotFocusable(true);
}

void LStatusBar::OnIdle()
{
    ProcessQueue(false);
}

NVRESULT LStatusBar::ReleaseSelfReferences()
{
    Shutdown();
    return LControl::ReleaseSelfReferences();
}

NVRESULT LStatusBar::SetStatusText(const String& text)
{
    // An older posted text must not replace this one at the next pass.
    ProcessQueue(false);
    // Without a label nothing is shown, yet the window is still refreshed and S_OK is returned.
    if (mLabel)
        mLabel->SetText(text);
    if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
        rootWindow->RefreshFromOSWindow();
    return S_OK;
}

NVRESULT LStatusBar::PostStatusText(const String& text)
{
    const RCPtr<LNotification> notification =
        LNotification::Create(NID_SET_STATUS_TEXT, MakeRC<StatusText>(text));
    // A failed create posts nothing and gives E_FAIL.
    if (!notification)
        return E_FAIL;
    return LNotificationQueue::PostNotification(ConstNotificationRCPtr(notification));
}

LStatusBar::String LStatusBar::GetStatusText() const
{
    return mDefaultText;
}

NVRESULT LStatusBar::OnSetStatusText(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& n)
{
    // A notification whose payload is not a StatusText, or a missing label, changes nothing; 1 is
    // returned either way.
    const RCPtr<StatusText> text = n ? DynamicCast<StatusText>(n->GetPayload()) : RCPtr<StatusText>();
    if (text && mLabel)
        mLabel->SetText(*text);
    return 1;
}
} // namespace NV

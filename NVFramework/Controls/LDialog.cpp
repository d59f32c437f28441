#include "Controls/LDialog.h"

#include "ControlBase/IRootWindow.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "Utilities/Graphics/Geometry.h"

#include <stdexcept>

namespace NV
{
LDialog::LDialog(const ControlRCPtr& parent, const String& name) : LScrollView(parent, name) {}

NVRESULT LDialog::OnNotification(const NotificationDistributorRCPtr& sender,
                                 const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LScrollView>(mDialogHandlers, sender, notification);
}

NVRESULT LDialog::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor, const wchar_t* id)
{
    EraseOwnHandlers(mDialogHandlers, distributor, id);
    return LScrollView::OnDistributorGoingAway(distributor, id);
}

NVRESULT LDialog::Initialize()
{
    const NVRESULT result = LScrollView::Initialize();
    if (result < 0)
        return result;
    try
    {
        mDialogHandlers = MakeRC<OwnHandlers>(this);
        for (const StandardButton& button : kStandardButtons)
        {
            const ControlRCPtr child = FindChildByName(button.name);
            if (!child)
                continue;
            const NotificationDistributorRCPtr sender(static_cast<LNotificationDistributor*>(child.Get()));
            if (mDialogHandlers->RegisterForNotification(&LDialog::OnButtonClick, sender, NID_LEFT_CLICK) < 0)
                ThrowIfFailed(E_FAIL, "NV::LDialog::Initialize", kSource, __LINE__);
        }
    }
    catch (const std::runtime_error&)
    {
        return E_FAIL;
    }
    return result;
}

NVRESULT LDialog::OnButtonClick(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr&)
{
    const ControlRCPtr button(dynamic_cast<LControl*>(sender.Get()));
    if (!button || button->GetName().IsEmpty())
        return 1;
    for (const StandardButton& standard : kStandardButtons)
    {
        if (button->GetName() != String(standard.name))
            continue;
        // OK and Close confirm what the dialog shows: a control that refuses to give up the
        // focus (an entry it cannot accept) keeps the dialog open.
        if (standard.result == 1 && button->SetFocus(true) < 0)
            return 1;
        EndDialog(standard.result);
        return 1;
    }
    return 1;
}

RCPtr<LCancelArgs> LDialog::SendClosing()
{
    const RCPtr<LCancelArgs> args = MakeRC<LCancelArgs>();
    PostNotificationNamed(NID_DIALOG_CLOSING, args);
    return args;
}

bool LDialog::EndDialog(std::int32_t result)
{
    const ControlRCPtr hold(this);
    mResult = result;
    if (SendClosing()->cancel)
        return false;
    // Without a root window, or with one that has no native window, there is no loop to end.
    if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
        rootWindow->SetPendingValue(result);
    PostNotificationNamed(NID_DIALOG_CLOSED);
    OnDialogEnded();
    return true;
}

void LDialog::OnDialogEnded() {}

std::int32_t LDialog::RunModal()
{
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    if (!rootWindow || rootWindow->GetRootControl().Get() != this)
        return E_FAIL;
    const ControlRCPtr hold(this);
    // Onto the owner's monitor; a dialog larger than it keeps its top-left corner there, and
    // with it the controls a dialog begins with. Without an owner there is no monitor to keep
    // the window on: it stays where it is.
    RectT<std::int32_t> monitor;
    if (rootWindow->GetOwnerMonitorRect(monitor))
        rootWindow->SetWindowRect(FitRectIntoArea(rootWindow->GetWindowRectCached(), monitor));
    return rootWindow->RunModalLoop();
}
} // namespace NV

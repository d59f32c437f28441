#include "Controls/LPanel.h"

#include "ControlBase/ApplicationServices.h"
#include "ControlBase/LSiblingKeyParam.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "System/LGlobalHotKeyManager.h"
#include "System/LKeyParam.h"

#include <stdexcept>

namespace NV
{
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace PanelLine
{
constexpr int kInitialize = 37;
} // namespace PanelLine

LPanel::LPanel(const ControlRCPtr& parent, const String& name) : LScrollView(parent, name) {}

NVRESULT LPanel::OnNotification(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LScrollView>(mPanelHandlers, sender, notification);
}

NVRESULT LPanel::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor, const wchar_t* id)
{
    EraseOwnHandlers(mPanelHandlers, distributor, id);
    return LScrollView::OnDistributorGoingAway(distributor, id);
}

NVRESULT LPanel::Initialize()
{
    const NVRESULT result = LScrollView::Initialize();
    if (result < 0 || !GetParent())
        return result;
    try
    {
        mPanelHandlers = MakeRC<OwnHandlers>(this);
        const NotificationDistributorRCPtr parent(static_cast<LNotificationDistributor*>(GetParent().Get()));
        if (mPanelHandlers->RegisterForNotification(&LPanel::OnSiblingKey, parent, NID_SIBLING_KEY) < 0)
            ThrowIfFailed(E_FAIL, "NV::LPanel::Initialize", kSource, PanelLine::kInitialize);
    }
    catch (const std::runtime_error&)
    {
        return E_FAIL;
    }
    return S_OK;
}

NVRESULT LPanel::OnSiblingKey(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& n)
{
    const RCPtr<LSiblingKeyParam> sibling = n ? DynamicCast<LSiblingKeyParam>(n->GetPayload()) : nullptr;
    if (!sibling)
        return 1;
    // A fresh route: the key comes from outside the panel, so none of its children is skipped.
    sibling->result = DispatchSiblingKey(LKeyParam::Create(sibling->keyCode, false));
    return 1;
}

NVRESULT LPanel::BubbleKey(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    if (DispatchSiblingKey(key) != 1)
        return S_OK;
    if (const ControlRCPtr parent = GetParent())
    {
        key->AppendSeenControl(ControlRCPtr(this));
        return parent->BubbleKey(key);
    }
    // At the top only the application's hot keys are asked; the window's own are not.
    if (LGlobalHotKeyManager* hotKeys = GetGlobalHotKeys())
        return hotKeys->HandleKey(key->GetKeyCode());
    return 1;
}

ControlRCPtr LPanel::GetNextFocusChild(const ControlRCPtr& child, bool backwards)
{
    const ControlRCPtr next = LScrollView::GetNextFocusChild(child, backwards);
    if (!next || !GetParent())
        return next;
    // Inside a parent the walk does not go round: past the end it leaves the panel.
    const std::int32_t from = GetChildren().IndexOf(child.Get(), kTabOrder);
    const std::int32_t to = GetChildren().IndexOf(next.Get(), kTabOrder);
    const bool wrapped = backwards ? to >= from : to <= from;
    return wrapped ? ControlRCPtr() : next;
}

NVRESULT LPanel::PassTabToParent(const RCPtr<LKeyParam>& key)
{
    const ControlRCPtr hold(this);
    key->AppendSeenControl(hold);
    if (const ControlRCPtr parent = GetParent())
        return parent->MoveFocus(key);
    return 1;
}

NVRESULT LPanel::MoveFocus(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    const std::uint32_t word = key->GetKeyWord();
    const bool backwards = (word & KeyCode::kShift) != 0;
    // Ctrl+Tab belongs to the levels above.
    if ((word & KeyCode::kCtrl) != 0)
        return PassTabToParent(key);

    ControlRCPtr from = key->GetLastSeenControl();
    ControlRCPtr next = GetNextFocusChild(from, backwards);
    // Once round all the children and one more step at most, whatever the children answer.
    for (std::uint32_t steps = 0; next && steps <= GetChildren().Count(); ++steps)
    {
        if (next == from)
            break;
        if (next->IsFocusable() || next->CanTakeFocus())
        {
            next->SetFocus(!backwards);
            return S_OK;
        }
        // A starting point the walk skips could never be met again.
        if (!from || !from->IsVisible(true) || !from->IsEnabledInHierarchy(true))
            from = next;
        next = GetNextFocusChild(next, backwards);
    }
    return PassTabToParent(key);
}
} // namespace NV

// Keys and focus of a control: which control takes the focus, how it passes on (Tab and arrow
// keys) and how a key travels from the focus control through its siblings and ancestors.
//
// At most one control of a tree has the focus; each ancestor up to the first one that has the
// focus itself contains it. A container (CanTakeFocus) never keeps the focus: it hands it to a
// child. Every change of the two flags updates the control's condition word, which reports it.
#include "ControlBase/LControl.h"

#include "ControlBase/ApplicationServices.h"
#include "ControlBase/HotKeyRoute.h"
#include "ControlBase/LSiblingKeyParam.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "System/LGlobalHotKeyManager.h"
#include "System/LKeyParam.h"
#include "Utilities/Storage/InternString.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace NV
{
namespace
{
constexpr std::uint32_t kTabVirtualKey = 9;

// A pressed Tab with any modifiers.
bool IsTabKey(std::uint32_t word)
{
    // Modifier bits are not checked, so Shift+Tab and Ctrl+Tab also count as Tab; the virtual key
    // is the field under kVirtualKeyBits shifted down by 16.
    return (word & KeyCode::kKeyDown) != 0 && (word & KeyCode::kNoKey) == 0 &&
           ((word & KeyCode::kVirtualKeyBits) >> 16) == kTabVirtualKey;
}
} // namespace

// --- Focus model ------------------------------------------------------------------------------

bool LControl::IsEnabledInHierarchy(bool includeAncestors) const
{
    // A control with no layout counts as enabled; with includeAncestors false only this control's
    // own layout is checked.
    for (const LControl* control = this; control != nullptr; control = control->mParent.Get())
    {
        if (control->mLayout && !control->mLayout->enabled)
            return false;
        if (!includeAncestors)
            break;
    }
    return true;
}

// The focus boundary is itself checked before the walk stops, so a boundary marked not focusable
// still makes its descendants delegate.
bool LControl::IsFocusDelegating(bool includeAncestors) const
{
    for (const LControl* control = this; control != nullptr; control = control->mParent.Get())
    {
        if (control->mNotFocusable)
            return true;
        if (!includeAncestors || !control->mParent || control->mFocusBoundary)
            break;
    }
    return false;
}

bool LControl::IsReachable() const
{
    return IsVisible(true) && IsEnabledInHierarchy(true);
}

// The parent test matches the one in RequestFocusFromChild: a top-level control or a focus
// boundary never depends on its ancestors' delegation.
bool LControl::IsFocusableLeaf() const
{
    return !mNotFocusable && IsReachable() &&
           (!mParent || mFocusBoundary || !mParent->IsFocusDelegating(true));
}

// True only for a control that can hold the focus itself; SetFocus uses this to return S_OK at
// once when such a control already has it.
bool LControl::IsFocusable()
{
    return IsFocusableLeaf() && !CanTakeFocus();
}

bool LControl::AcceptsFocus()
{
    // CanTakeFocus once: a tree is walked once per level, not twice.
    return CanTakeFocus() || IsFocusableLeaf();
}

// Recursive through AcceptsFocus: true as soon as any child, asked from the last inserted, accepts
// the focus; a control with no children is never a container.
bool LControl::CanTakeFocus()
{
    if (mNotFocusable || !IsReachable())
        return false;
    for (std::uint32_t i = mChildren.Count(); i-- > 0;)
    {
        if (mChildren.GetAt(i, kInsertionOrder)->AcceptsFocus())
            return true;
    }
    return false;
}

// Under the one-focus rule at most one child matches, so the search order only affects how soon it
// stops.
ControlRCPtr LControl::GetFocusChild() const
{
    for (std::uint32_t i = mChildren.Count(); i-- > 0;)
    {
        ControlRCPtr child = mChildren.GetAt(i, kInsertionOrder);
        if (child->HasOrContainsFocus())
            return child;
    }
    return ControlRCPtr();
}

// A cyclic step in tab order that returns the next reachable sibling; a child of another parent,
// or one missing from the tab order, gives null.
ControlRCPtr LControl::GetNextFocusChild(const ControlRCPtr& child, bool backwards)
{
    if (!child || child->mParent.Get() != this)
        return ControlRCPtr();
    const std::int32_t at = mChildren.IndexOf(child.Get(), kTabOrder);
    const auto count = static_cast<std::int32_t>(mChildren.Count());
    if (at < 0)
        return ControlRCPtr();
    const auto step = [&](std::int32_t position)
    {
        // With count 4 and position 0, backwards gives (0 + 3) % 4 = 3 and forwards gives 1;
        // adding count before subtracting keeps the modulo operand non-negative.
        return backwards ? (position + count - 1) % count : (position + 1) % count;
    };
    // Visibility and enabled state are what count here: whether the child takes the focus is the
    // caller's question.
    for (std::int32_t position = step(at); position != at; position = step(position))
    {
        ControlRCPtr candidate = mChildren.GetAt(static_cast<std::uint32_t>(position), kTabOrder);
        if (candidate->IsReachable())
            return candidate;
    }
    // With one child, step(at) equals at and the loop never runs, so the child answers for itself;
    // with several, null means no other sibling is reachable.
    return count == 1 && child->IsReachable() ? child : ControlRCPtr();
}

// Tries the first child in tab order, then walks forwards; the steps limit ends the walk even when
// the start is skipped as unreachable.
ControlRCPtr LControl::GetFirstFocusableChild()
{
    const std::uint32_t count = mChildren.Count();
    if (count == 0)
        return ControlRCPtr();
    const ControlRCPtr first = mChildren.GetAt(0, kTabOrder);
    if (first->AcceptsFocus())
        return first;
    // The walk skips hidden and disabled children, so it may never come back to a first child that
    // is one of them: it ends after one round at most.
    ControlRCPtr candidate = GetNextFocusChild(first, false);
    for (std::uint32_t steps = 0; candidate && candidate != first && steps < count; ++steps)
    {
        if (candidate->AcceptsFocus())
            return candidate;
        candidate = GetNextFocusChild(candidate, false);
    }
    return ControlRCPtr();
}

// The mirror of GetFirstFocusableChild: the last child in tab order, then a backwards walk with
// the same limit.
ControlRCPtr LControl::GetLastFocusableChild()
{
    const std::uint32_t count = mChildren.Count();
    if (count == 0)
        return ControlRCPtr();
    const ControlRCPtr last = mChildren.GetAt(count - 1, kTabOrder);
    if (last->AcceptsFocus())
        return last;
    ControlRCPtr candidate = GetNextFocusChild(last, true);
    for (std::uint32_t steps = 0; candidate && candidate != last && steps < count; ++steps)
    {
        if (candidate->AcceptsFocus())
            return candidate;
        candidate = GetNextFocusChild(candidate, true);
    }
    return ControlRCPtr();
}

// --- Setting and losing the focus -------------------------------------------------------------

NVRESULT LControl::SetFocus(bool forward)
{
    // Keeps this control alive while the calls below may release the last outside reference.
    const ControlRCPtr hold(this);
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    if (!mHasFocus)
    {
        // The current holder may refuse to give up the focus through CanLoseFocus; the base
        // version always agrees.
        if (rootWindow)
        {
            const ControlRCPtr current = rootWindow->GetFocusControl();
            if (current && !current->CanLoseFocus())
                return E_FAIL;
        }
    }
    else if (IsFocusable())
    {
        return S_OK;
    }

    // Containers never keep the focus: forward enters at the first focusable child, backwards at
    // the last, so Shift+Tab into a container lands on its end.
    if (CanTakeFocus())
    {
        // A container that holds the focus already gives it back to the child that had it.
        if (mContainsFocus)
        {
            const ControlRCPtr holder = GetFocusChild();
            if (!holder)
                return E_FAIL;
            // A former holder that can no longer take the focus falls through to the first or last
            // child instead.
            if (holder->AcceptsFocus())
                return holder->SetFocus(forward);
        }
        const ControlRCPtr target = forward ? GetFirstFocusableChild() : GetLastFocusableChild();
        return target ? target->SetFocus(forward) : E_FAIL;
    }

    if (IsFocusableLeaf())
    {
        mHasFocus = true;
        NVRESULT result = S_OK;
        // If this control was containing the focus, the branch below still holds it and is told it
        // lost the focus; otherwise the parents are marked as containing it.
        if (mContainsFocus)
        {
            // The focus moves up from a descendant.
            mContainsFocus = false;
            const ControlRCPtr holder = GetFocusChild();
            result = holder ? holder->OnFocusLost() : E_FAIL;
        }
        else if (mParent)
        {
            result = mParent->SetContainsFocus(ControlRCPtr(this));
        }
        // The root window keeps its record of the focus control in step with the flags.
        if (rootWindow)
            rootWindow->StoreFocusControl(ControlRCPtr(this));
        UpdateConditions();
        return result;
    }

    // Reached by a control that has the focus but can no longer take it: this reports E_FAIL.
    if (mHasFocus)
        return E_FAIL;
    // A control that cannot take the focus leaves it where it is in its tree.
    LControl* top = GetTopLevelControl();
    // 1 means nothing changed; otherwise the top-level control, which still holds the focus in its
    // tree, is asked to set it going forward.
    if (top == this || !top->HasOrContainsFocus())
        return 1;
    return top->SetFocus(true);
}

// Called on a parent when a descendant takes the focus; when it already contains the focus, the
// other branch that held it loses it, giving 1 on success and 0 on failure.
NVRESULT LControl::SetContainsFocus(const ControlRCPtr& child)
{
    const ControlRCPtr hold(this);
    if (mContainsFocus)
    {
        for (std::uint32_t i = mChildren.Count(); i-- > 0;)
        {
            const ControlRCPtr other = mChildren.GetAt(i, kInsertionOrder);
            if (other != child && other->HasOrContainsFocus())
                return other->OnFocusLost() >= 0 ? 1 : 0;
        }
        return S_OK;
    }
    mContainsFocus = true;
    // The flag is dropped without OnFocusLost, so the root window's record is left for the new
    // holder to overwrite.
    if (mHasFocus)
    {
        // The focus moves down to the child: nothing is lost.
        mHasFocus = false;
    }
    else if (mParent)
    {
        // The parent's result is not used; the chain marks each ancestor until one already
        // contains the focus.
        mParent->SetContainsFocus(ControlRCPtr(this));
    }
    UpdateConditions();
    return 1;
}

// The base version never refuses; SetFocus asks the current holder before the focus moves.
bool LControl::CanLoseFocus()
{
    return true;
}

NVRESULT LControl::OnFocusLost()
{
    const ControlRCPtr hold(this);
    // The root window's record is released only while it still names this control, since a new
    // holder may already have stored itself.
    if (mHasFocus)
    {
        mHasFocus = false;
        UpdateConditions();
        if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
        {
            if (rootWindow->GetFocusControl().Get() == this)
                rootWindow->ReleaseFocus();
        }
        return 1;
    }
    // A container clears its flag and passes the loss down its branch; a missing holder gives
    // E_FAIL there, reported as 0.
    mContainsFocus = false;
    const ControlRCPtr holder = GetFocusChild();
    const NVRESULT result = holder ? holder->OnFocusLost() : E_FAIL;
    UpdateConditions();
    return result >= 0 ? 1 : 0;
}

// Takes the focus here when this control could hold it regardless of reachability, otherwise
// passes the request to the parent; always returns S_OK, whatever SetFocus returns.
NVRESULT LControl::RequestFocusFromChild(const ControlRCPtr&)
{
    if (!mNotFocusable && (!mParent || mFocusBoundary || !mParent->IsFocusDelegating(true)))
        SetFocus(true);
    else if (mParent)
        mParent->RequestFocusFromChild(ControlRCPtr(this));
    return S_OK;
}

void LControl::SetNotFocusable(bool notFocusable)
{
    const ControlRCPtr hold(this);
    const auto signAgrees = [&]
    {
        // The layout keeps the flag as the sign of tabStop: negative means not focusable.
        return !mLayout || (mLayout->tabStop < 0) == notFocusable;
    };
    if (notFocusable == mNotFocusable && signAgrees())
        return;
    mNotFocusable = notFocusable;
    // Examples: tabStop 3 becomes -3 and 0 becomes -1 when marked; -1 becomes 1, not 0, when
    // unmarked.
    if (!signAgrees())
        mLayout->tabStop = mLayout->tabStop == 0 ? -1 : -mLayout->tabStop;
    if (mParent)
        mParent->mChildren.OrderChanged();

    // A parent that has the focus itself passes it to this newly eligible control; a holder that
    // just became not focusable sends it back to its parent.
    if (mParent && mParent->mHasFocus && AcceptsFocus())
        SetFocus(true);
    else if (mNotFocusable && mHasFocus && mParent)
        mParent->SetFocus(true);
}

// --- Keys -------------------------------------------------------------------------------------

NVRESULT LControl::OnKey(const RCPtr<LKeyParam>& key)
{
    // A hidden or disabled control leaves the key unhandled (1).
    if (!key || !IsReachable())
        return 1;
    const ControlRCPtr hold(this);
    // The control's own local hot keys, and whatever a subclass registered for the name, first.
    const RCPtr<LSiblingKeyParam> sibling = LSiblingKeyParam::Create(key->GetKeyCode(), hold);
    PostNamedNotification(RCPtr<LNotificationReceiver>(this), NID_SIBLING_KEY, sibling);
    // OnSiblingKeyNotification sets result to 0 when a local hot key matches; a hook result other
    // than 1 also counts as consumed.
    if (sibling->result == 0 || OnKeyHook(key) != 1)
        return S_OK;

    // Marks this control as the key's last seen control, which MoveFocus and DispatchSiblingKey
    // read as the key's origin.
    key->AppendSeenControl(hold);
    if (IsTabKey(key->GetKeyWord()) && !mWantsTab)
    {
        PassTabUp(key);
        return S_OK;
    }
    if (mParent)
        mParent->BubbleKey(key);
    else
        OfferToHotKeys(key->GetKeyCode());
    return S_OK;
}

NVRESULT LControl::OnKeyHook(const RCPtr<LKeyParam>&)
{
    return 1;
}

NVRESULT LControl::OfferToHotKeys(const KeyCode& key) const
{
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    // A root window without a hot key manager passes null, leaving only the application's hot
    // keys.
    const RCPtr<LGlobalHotKeyManager> windowKeys = rootWindow ? rootWindow->GetHotKeyManager() : nullptr;
    return OfferToWindowAndApplicationHotKeys(windowKeys.Get(), key);
}

NVRESULT LControl::BubbleKey(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    // The key reaches this control's sibling-key listeners and then the hot keys; it is not passed
    // on to this control's own parent.
    if (DispatchSiblingKey(key) != 1)
        return S_OK;
    return OfferToHotKeys(key->GetKeyCode());
}

NVRESULT LControl::DispatchSiblingKey(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return 1;
    // The listeners are the clients registered on this control for the sibling-key name.
    const RCPtr<LNotificationClientPool> pool = FindClientPool(InternString(NID_SIBLING_KEY));
    const std::int32_t count = pool ? pool->GetCount() : 0;
    if (count <= 0)
        return 1;
    const ControlRCPtr hold(this);
    ControlArray listeners;
    for (std::int32_t i = 0; i < count; ++i)
        listeners.Append(DynamicCast<LControl>(pool->GetClient(i)));
    Array<std::int32_t> order;
    SortListenersByChildOrder(key, listeners, order);

    const ControlRCPtr originator = key->GetLastSeenControl();
    const RCPtr<LSiblingKeyParam> sibling = LSiblingKeyParam::Create(key->GetKeyCode(), originator);
    const NotificationRCPtr notification = LNotification::Create(NID_SIBLING_KEY, sibling);
    if (!notification)
        return 1;
    const NotificationDistributorRCPtr self(this);
    // Read from the end of the order, so the sort's last entries are asked first.
    for (std::uint32_t i = order.GetCount(); i-- > 0;)
    {
        const std::int32_t listener = *order.GetAt(i);
        if (listener < 0 || listener >= count)
            continue;
        // The control the key came from is skipped, so it is never offered its own key again.
        if (originator && listeners.GetAt(static_cast<std::uint32_t>(listener))->Get() == originator.Get())
            continue;
        pool->DispatchToIndex(self, listener, ConstNotificationRCPtr(notification));
        // A listener that matched a local hot key set result to 0, which ends the dispatch as
        // handled.
        if (sibling->result == 0)
            return S_OK;
    }
    return 1;
}

void LControl::SortListenersByChildOrder(const RCPtr<LKeyParam>& key, ControlArray& listeners,
                                         Array<std::int32_t>& order)
{
    order.SetCount(0);
    struct Entry
    {
        std::int32_t key;
        std::int32_t listener;
        bool focusable;
    };
    std::vector<Entry> entries;
    // Listeners that are not children come first, in their own order.
    std::int32_t outsider = std::numeric_limits<std::int32_t>::min();
    for (std::uint32_t j = 0; j < listeners.GetCount(); ++j)
    {
        const ControlRCPtr& receiver = *listeners.GetAt(j);
        const bool child = receiver && receiver->mParent.Get() == this;
        const std::int32_t sortKey = child ? mChildren.IndexOf(receiver.Get(), kTabOrder) : outsider++;
        entries.push_back({sortKey, static_cast<std::int32_t>(j), receiver && !receiver->mNotFocusable});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });

    const ControlRCPtr last = key ? key->GetLastSeenControl() : ControlRCPtr();
    // -1 when the key did not come from a child: then every child falls in the group after the
    // position.
    const std::int32_t position =
        last && last->mParent.Get() == this ? mChildren.IndexOf(last.Get(), kTabOrder) : -1;

    // The leading not-focusable entries, then those after the key's control, then the rest: asked
    // from the end, the focusable siblings go backwards from that control, round to the last.
    std::size_t lead = 0;
    while (lead < entries.size() && !entries[lead].focusable)
        order.Append(entries[lead++].listener);
    // Example: children at tab indices 0 to 3, key from index 1: the order is 2, 3, 0, 1; read
    // from the end that is 1 (skipped as originator), 0, 3, 2.
    for (std::size_t e = lead; e < entries.size(); ++e)
    {
        if (entries[e].key > position)
            order.Append(entries[e].listener);
    }
    for (std::size_t e = lead; e < entries.size(); ++e)
    {
        if (entries[e].key <= position)
            order.Append(entries[e].listener);
    }
}

NVRESULT LControl::OnSiblingKeyNotification(const NotificationDistributorRCPtr&,
                                            const ConstNotificationRCPtr& notification)
{
    // Payloads of any other type are ignored and left unhandled.
    const RCPtr<LSiblingKeyParam> sibling =
        notification ? DynamicCast<LSiblingKeyParam>(notification->GetPayload()) : nullptr;
    if (!sibling || !mLocalHotKeys || !IsReachable())
        return 1;
    const wchar_t* command = mLocalHotKeys->FindCommandForKey(sibling->keyCode);
    if (command == nullptr || *command == L'\0')
        return 1;
    // Setting result to 0 stops DispatchSiblingKey and makes OnKey treat the key as consumed; the
    // command is then posted as a named notification to this control.
    sibling->result = 0;
    PostNamedNotification(RCPtr<LNotificationReceiver>(this), command, sibling);
    return 1;
}

KeyCode LControl::GetLocalHotKey(const wchar_t* command) const
{
    if (mLocalHotKeys)
    {
        // Only the first key bound to the command is returned; with none bound, an empty KeyCode.
        const Array<KeyCode> keys = mLocalHotKeys->GetKeysForCommand(command);
        if (keys.GetCount() > 0)
            return *keys.GetAt(0);
    }
    return KeyCode();
}

bool LControl::HasLocalHotKey(const wchar_t* command) const
{
    return mLocalHotKeys && mLocalHotKeys->HasCommand(command);
}

// --- Tab --------------------------------------------------------------------------------------

NVRESULT LControl::PassTabUp(const RCPtr<LKeyParam>& key)
{
    // At the top of the tree the root window handles the Tab; without one it stays unhandled (1).
    if (mParent)
        return mParent->MoveFocus(key);
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    return rootWindow ? rootWindow->HandleTabNavigation(key) : 1;
}

NVRESULT LControl::MoveFocus(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    const std::uint32_t word = key->GetKeyWord();
    // Shift selects backwards; other modifiers, Ctrl included, keep the direction.
    const bool backwards = (word & KeyCode::kShift) != 0;
    if ((word & KeyCode::kCtrl) != 0)
    {
        // Ctrl+Tab moves between the containers one level up; its walk is not held inside them.
        const RCPtr<LKeyParam> up = LKeyParam::Create(
            KeyCode(backwards ? KeyCode::kShift | kTabVirtualKey : kTabVirtualKey, 0, 0), false);
        // The new key records this control as its origin, so the parent steps from this container
        // to its neighbour.
        up->AppendSeenControl(hold);
        return PassTabUp(up);
    }

    ControlRCPtr current = key->GetLastSeenControl();
    ControlRCPtr next = GetNextFocusChild(current, backwards);
    const auto leave = [&]
    {
        // A contained key never leaves this control: it reports unhandled instead of going to the
        // parent.
        if (key->IsContained())
            return NVRESULT(1);
        key->AppendSeenControl(hold);
        return PassTabUp(key);
    };
    for (;;)
    {
        if (!next || next == current)
            return leave();
        // A step that wraps past the end of the tab order leaves for the parent instead. Example:
        // three children, forward from index 2 to index 0: 2 >= 0, so the Tab leaves this
        // container.
        if (!key->IsContained())
        {
            const std::int32_t from = mChildren.IndexOf(current.Get(), kTabOrder);
            const std::int32_t to = mChildren.IndexOf(next.Get(), kTabOrder);
            if (backwards ? to >= from : from >= to)
                return leave();
        }
        // Entering backwards passes false, so a container that receives the focus gives it to its
        // last focusable child.
        if (next->AcceptsFocus())
            return next->SetFocus(!backwards);
        // The walk never returns an unreachable start, so the start moves along with the walk;
        // otherwise the next == current stop could never be met.
        if (!current->IsReachable())
            current = next;
        next = GetNextFocusChild(next, backwards);
    }
}
} // namespace NV

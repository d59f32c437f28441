// The control object itself: construction and last release, the child list and its orders,
// parent and root links, queued removal, the handler table, idle requests, the menu-item updater,
// text and the small queries. The other operations live beside it by subject
// (LControlPlacement.cpp, LControlDrawing.cpp, LControlInput.cpp).
#include "ControlBase/LControl.h"

#include "ControlBase/ApplicationServices.h"
#include "ControlBase/IToolTip.h"
#include "ControlBase/LControlFactory.h"
#include "Notification/LNotificationCenter.h"
#include "ObjectBase/Exception.h"
#include "Platform/UserInterfaceThread.h"
#include "Renderer/LFont.h"
#include "Renderer/LRenderContextInfo.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLook.h"
#include "SkinModel/LMenuDescriptor.h"
#include "System/LGlobalHotKeyManager.h"
#include "Utilities/Storage/InternString.h"

#include <algorithm>
#include <limits>

namespace NV
{
namespace
{
using String = LControl::String;

// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace ControlLine
{
// The range and order errors of the two GetAt overloads carry different numbers, so a log tells
// the const path from the non-const one.
constexpr int kGetAtRange = 3444;
constexpr int kGetAtOrder = 3464;
constexpr int kConstGetAtRange = 3472;
constexpr int kConstGetAtOrder = 3492;
constexpr int kPerformEdit = 608;
} // namespace ControlLine

// RequestIdle, ReleaseIdle and ProcessRootWindowAquired must all use this same name, or a
// registration would never be undone.
constexpr const wchar_t* kIdleNotification = L"NID_IDLE";

// Every name check in this file goes through here: sibling uniqueness in Add, RenameChild and
// PeekChildByName, and the unchanged-text test of SetTextInternal.
bool SameName(const String& a, const String& b)
{
    return a == b;
}

// A child without a layout counts as clipped, so it sorts into the first group of the drawing
// order.
bool IsChildClipped(const LControl& child)
{
    return child.IsClipped();
}

// Gives 0, 1 or 2; a child without a layout counts as docked on no axis.
std::int32_t DockedAxes(const LControl& child)
{
    const RCPtr<LLayoutDescriptor>& layout = child.GetLayout();
    if (!layout)
        return 0;
    return (layout->dockedX ? 1 : 0) + (layout->dockedY ? 1 : 0);
}

// A missing layout counts as z-order 0, the same as an explicit 0.
std::int32_t ZOrderOf(const LControl& child)
{
    const RCPtr<LLayoutDescriptor>& layout = child.GetLayout();
    return layout ? layout->zOrder : 0;
}

// A missing layout counts as tab stop 0, so such children come before any with a positive tab
// stop.
std::int32_t TabStopOf(const LControl& child)
{
    const RCPtr<LLayoutDescriptor>& layout = child.GetLayout();
    return layout ? layout->tabStop : 0;
}

[[noreturn]] void RaiseGetAt(int line)
{
    ThrowRuntimeError(
        ErrorText(kRuntimeError, "", "NV::LControl::ChildControlList::GetAt", LControl::kSource, line));
}
} // namespace

// --- Child list -------------------------------------------------------------------------------

LControl::ChildControlList::~ChildControlList() = default;

// Fails with nothing changed on a null child (E_INVALIDARG) or a sibling of the same name
// (E_FAIL). The owner and each of its ancestors then gain the child's unclipped descendants plus
// one when the child itself does not clip. For example, an unclipped child carrying 2 unclipped
// descendants adds 3 to each count up the chain.
NVRESULT LControl::ChildControlList::Add(const ControlRCPtr& child)
{
    if (!child)
        return E_INVALIDARG;
    for (std::size_t i = mItems.size(); i-- > 0;)
    {
        if (SameName(mItems[i]->mName, child->mName))
            return E_FAIL;
    }
    std::int32_t delta = child->mUnclippedDescendants;
    if (child->mLayout && !child->mLayout->clip)
        ++delta;
    mOwner->AddUnclippedDescendants(delta);

    child->mParent = ControlRCPtr(mOwner);
    // One self reference per child, taken back in Remove; OnLastRelease relies on these to see
    // whether only children still hold the owner.
    mOwner->AddSelfReference();
    mItems.push_back(child);
    // Moving the change count marks the sorted orders stale; GetAt rebuilds them on the next
    // sorted read.
    ++mChangeCount;
    return S_OK;
}

// Gives the child's insertion index before removal, or -1 for a null child or one not in the list;
// the match is by identity, not by name.
std::int32_t LControl::ChildControlList::Remove(const ControlRCPtr& child)
{
    if (!child)
        return -1;
    std::size_t index = mItems.size();
    while (index-- > 0)
    {
        if (mItems[index].Get() == child.Get())
            break;
    }
    // When no item matches, the last post-decrement takes the unsigned index from 0 past zero to
    // its largest value, which this test catches; an empty list ends the same way.
    if (index == static_cast<std::size_t>(-1))
        return -1;

    // The same amount that Add counted in, computed from the child's state now, so a child whose
    // clip or counts changed while in the list must have updated the owner's count itself.
    std::int32_t delta = child->mUnclippedDescendants;
    if (child->mLayout && !child->mLayout->clip)
        ++delta;
    mOwner->AddUnclippedDescendants(-delta);

    // The self reference goes before the parent link, so the link's release is never taken for
    // the owner's last outside one.
    mOwner->RemoveSelfReference();
    // The local copy keeps the child alive through the erase and the OnChildRemoved call.
    ControlRCPtr removed = mItems[index];
    removed->mParent = nullptr;
    mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(index));
    ++mChangeCount;
    mOwner->OnChildRemoved(removed, static_cast<std::int32_t>(index));
    return static_cast<std::int32_t>(index);
}

// Answers 1 when the list was already empty, S_OK otherwise.
NVRESULT LControl::ChildControlList::RemoveAll()
{
    if (mItems.empty())
        return 1;
    while (!mItems.empty())
    {
        // Taken from the back so each Remove finds its child at the first slot it checks; the copy
        // keeps that child alive while Remove clears its slot.
        const ControlRCPtr last = mItems.back();
        Remove(last);
    }
    return S_OK;
}

// Rebuilds both index permutations. Tab order goes by tab stop, then insertion index. Drawing
// order puts clipped children before unclipped ones, then fewer docked axes before more, then
// lower z-order, then insertion index. For example, A (clipped, not docked), B (unclipped) and C
// (clipped, docked on both axes) give the drawing order A, C, B.
void LControl::ChildControlList::Resort() const
{
    const std::size_t n = mItems.size();
    mTabOrder.resize(n);
    mDrawOrder.resize(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        mTabOrder[i] = static_cast<std::uint32_t>(i);
        mDrawOrder[i] = static_cast<std::uint32_t>(i);
    }
    if (n > 1)
    {
        const auto& items = mItems;
        std::sort(mTabOrder.begin(), mTabOrder.end(),
                  [&items](std::uint32_t a, std::uint32_t b)
                  {
                      const std::int32_t ta = TabStopOf(*items[a]);
                      const std::int32_t tb = TabStopOf(*items[b]);
                      return ta != tb ? ta < tb : a < b;
                  });
        std::sort(mDrawOrder.begin(), mDrawOrder.end(),
                  [&items](std::uint32_t a, std::uint32_t b)
                  {
                      const LControl& ca = *items[a];
                      const LControl& cb = *items[b];
                      const bool clippedA = IsChildClipped(ca);
                      const bool clippedB = IsChildClipped(cb);
                      if (clippedA != clippedB)
                          return clippedA;
                      const std::int32_t dockedA = DockedAxes(ca);
                      const std::int32_t dockedB = DockedAxes(cb);
                      if (dockedA != dockedB)
                          return dockedA < dockedB;
                      const std::int32_t za = ZOrderOf(ca);
                      const std::int32_t zb = ZOrderOf(cb);
                      if (za != zb)
                          return za < zb;
                      return a < b;
                  });
    }
    // The orders now stay current until the change count moves again.
    mSortedAt = mChangeCount;
}

ControlRCPtr LControl::ChildControlList::GetAt(std::uint32_t index, std::int32_t order)
{
    return GetAtRaising(index, order, ControlLine::kGetAtRange, ControlLine::kGetAtOrder);
}

ControlRCPtr LControl::ChildControlList::GetAt(std::uint32_t index, std::int32_t order) const
{
    return GetAtRaising(index, order, ControlLine::kConstGetAtRange, ControlLine::kConstGetAtOrder);
}

// The index is a position in the requested order, checked against the child count for every order;
// an unknown order raises even when the index is in range.
ControlRCPtr LControl::ChildControlList::GetAtRaising(std::uint32_t index, std::int32_t order, int rangeLine,
                                                      int orderLine) const
{
    if (index >= mItems.size())
        RaiseGetAt(rangeLine);
    switch (order)
    {
    case kInsertionOrder:
        return mItems[index];
    case kDrawingOrder:
    case kTabOrder:
        if (mSortedAt != mChangeCount)
            Resort();
        // Turns the position in the sorted order into an insertion index.
        return mItems[order == kDrawingOrder ? mDrawOrder[index] : mTabOrder[index]];
    default:
        RaiseGetAt(orderLine);
    }
}

// Gives the position of the child within the requested order, or -1. An empty list answers -1
// without checking the order, while a non-empty one raises through GetAt on an unknown order.
std::int32_t LControl::ChildControlList::IndexOf(const LControl* child, std::int32_t order) const
{
    // The list in its own order is searched in place: a counted copy of every child passed costs
    // two atomic operations each, and list boxes look their rows up for every item they show.
    if (order == kInsertionOrder)
    {
        for (std::size_t i = mItems.size(); i-- > 0;)
        {
            if (mItems[i].Get() == child)
                return static_cast<std::int32_t>(i);
        }
        return -1;
    }
    for (std::uint32_t i = Count(); i-- > 0;)
    {
        if (GetAt(i, order).Get() == child)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// Answers 1 when the child already has the name, even if it is not in this list. Any sibling
// already bearing the name gives E_FAIL; a null child or one not found gives E_INVALIDARG.
// Otherwise the child takes the new name, and the size and position references of later siblings
// follow the old name to the new one.
NVRESULT LControl::ChildControlList::RenameChild(const ControlRCPtr& child, const String& name)
{
    if (child && SameName(child->mName, name))
        return 1;
    std::size_t found = mItems.size();
    for (std::size_t i = mItems.size(); i-- > 0;)
    {
        if (SameName(mItems[i]->mName, name))
            return E_FAIL;
        if (mItems[i].Get() == child.Get())
            found = i;
    }
    // A null child reaches this point only after no sibling matched the name, so it gets
    // E_INVALIDARG rather than E_FAIL.
    if (!child || found == mItems.size())
        return E_INVALIDARG;

    const String oldName = child->mName;
    child->mName = name;
    // Later siblings may be placed relative to the child; earlier ones cannot refer to it.
    for (std::size_t i = found + 1; i < mItems.size(); ++i)
    {
        const RCPtr<LLayoutDescriptor>& layout = mItems[i]->mLayout;
        if (!layout)
            continue;
        for (PlacementReference* reference :
             {&layout->xPosition, &layout->yPosition, &layout->xSize, &layout->ySize})
        {
            if (SameName(reference->referenceName, oldName))
                reference->referenceName = name;
        }
    }
    return S_OK;
}

// --- Construction and last release ------------------------------------------------------------

LControl::LControl(const ControlRCPtr& parent, const String& name)
    : mName(name), mConditionsParam(LConditionsParam::Create()), mChildren(this)
{
    if (parent)
    {
        // As SetParent, but without its local hold: the count is still 0 here, and the release of
        // a reference refused by a name clash would destroy the object being built. The result
        // is not reported.
        parent->ProcessPendingRemovals();
        // Pending removals run first, so a queued child of the same name no longer blocks this
        // one; a child still present with the name leaves the new control without a parent.
        if (!parent->FindChildByName(name))
            parent->mChildren.Add(ControlRCPtr(this));
    }
}

LControl::~LControl() = default;

NVRESULT LControl::ReleaseSelfReferences()
{
    return OnLastRelease();
}

// Runs in this order: shutdown notices go out, the menu updater loses its self reference and its
// back link, every child is removed (each dropping its self reference on this), and all
// registrations end. S_OK means no self references remain and one counted reference is held,
// presumably the caller's; otherwise E_FAIL.
NVRESULT LControl::OnLastRelease()
{
    NotifyClientsOfShutdown();
    if (mMenuItemUpdater)
    {
        RemoveSelfReference();
        mMenuItemUpdater->mControl = nullptr;
        mMenuItemUpdater = nullptr;
    }
    mChildren.RemoveAll();
    UnregisterFromAll();
    return GetSelfRefCount() == 0 && GetRefCount() == 1 ? S_OK : E_FAIL;
}

// --- Notifications ----------------------------------------------------------------------------

RCPtr<LControl::Handlers>& LControl::EnsureHandlers()
{
    // The table is created on first need, so controls that never register anything carry none.
    if (!mHandlers)
        mHandlers = MakeRC<Handlers>(this);
    return mHandlers;
}

NVRESULT LControl::OnNotification(const NotificationDistributorRCPtr& sender,
                                  const ConstNotificationRCPtr& notification)
{
    Platform::CheckUserInterfaceThread("LControl::OnNotification");
    // Notifications arriving before the control is created, or with no table, are dropped with
    // S_OK.
    if (!mHandlers || !mCreated)
        return S_OK;
    // The table may be replaced by a handler: keep this one for the call.
    const RCPtr<Handlers> handlers = mHandlers;
    handlers->OnNotification(sender, notification);
    return S_OK;
}

NVRESULT LControl::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor, const wchar_t* id)
{
    // Only the table's entries for that distributor and id go; the base then handles the rest of
    // the departure.
    if (mHandlers)
        mHandlers->Erase(distributor.Get(), InternString(id));
    return LNotificationClient::OnDistributorGoingAway(distributor, id);
}

NVRESULT LControl::RegisterForNotification(HandlerMember member, const NotificationDistributorRCPtr& sender,
                                           const wchar_t* name, std::uint32_t flags)
{
    if (!sender)
        return E_INVALIDARG;
    return EnsureHandlers()->RegisterForNotification(member, sender, name, flags);
}

// Entered under a null sender. E_FAIL when the name cannot be interned.
NVRESULT LControl::AddHandler(HandlerMember member, const wchar_t* name)
{
    const wchar_t* id = InternString(name);
    if (id == nullptr)
        return E_FAIL;
    EnsureHandlers()->Add(nullptr, id, member);
    return S_OK;
}

bool LControl::RemoveHandler(const LNotificationDistributor* sender, const wchar_t* name)
{
    const wchar_t* id = InternString(name);
    // False when there is no table, the name cannot be interned, or no entry matched.
    return mHandlers && id != nullptr && mHandlers->Erase(sender, id);
}

// Delivered at once by calling the receiver directly, with no distributor; a null receiver or a
// failed creation drops it silently.
void LControl::PostNamedNotification(const RCPtr<LNotificationReceiver>& receiver, const wchar_t* name,
                                     const RCPtr<LRefCountedObject>& payload)
{
    if (!receiver)
        return;
    const NotificationRCPtr notification = LNotification::Create(name, payload);
    if (!notification)
        return;
    receiver->OnNotification(NotificationDistributorRCPtr(), ConstNotificationRCPtr(notification));
}

NVRESULT LControl::PostNotificationNamed(const wchar_t* name, const RCPtr<LRefCountedObject>& payload)
{
    const NotificationRCPtr notification = LNotification::Create(name, payload);
    if (!notification)
        return E_FAIL;
    return PostNotification(ConstNotificationRCPtr(notification));
}

// --- Tree -------------------------------------------------------------------------------------

void LControl::AddUnclippedDescendants(std::int32_t delta)
{
    // Adds delta to this control and to every ancestor. For example, an unclipped leaf added under
    // C, which sits under B under A, raises the counts of C, B and A by 1 each.
    if (delta == 0)
        return;
    for (LControl* control = this; control != nullptr; control = control->mParent.Get())
        control->mUnclippedDescendants += delta;
}

// Answers 1 when the parent does not change, including null to null. A control gaining its first
// parent loses its root window. The local hold keeps this alive while the old parent's list drops
// its reference.
NVRESULT LControl::SetParent(const ControlRCPtr& parent)
{
    if (parent.Get() == mParent.Get())
        return 1;
    const ControlRCPtr hold(this);
    if (mParent)
    {
        // The area is invalidated while the old parent is still linked, so the repaint lands where
        // the control was.
        Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
        const ControlRCPtr oldParent = mParent;
        oldParent->mChildren.Remove(hold);
    }
    else
    {
        mRootWindow = nullptr;
    }
    if (parent)
    {
        // Queued removals under the new parent run first, so a child leaving under the same name
        // does not cause a clash.
        parent->ProcessPendingRemovals();
        // A clash leaves the control without a parent: that is a failure, not a success.
        if (parent->mChildren.Add(hold) < 0)
            return E_FAIL;
    }
    return S_OK;
}

// Only a control without a parent can own a root window. The root control and the window title
// take this control's text, and idle requests waiting for a window are registered. A null root
// window only clears the link.
NVRESULT LControl::SetRootWindow(const RCPtr<IRootWindow>& rootWindow)
{
    if (mParent)
        return E_FAIL;
    mRootWindow = rootWindow;
    if (rootWindow)
    {
        const ControlRCPtr rootControl = rootWindow->GetRootControl();
        if (rootControl)
            rootControl->SetText(mText);
        rootWindow->SetWindowTitle(mText);
        ProcessRootWindowAquired();
    }
    return S_OK;
}

LControl* LControl::GetTopLevelControl()
{
    LControl* control = this;
    while (control->mParent)
        control = control->mParent.Get();
    return control;
}

RCPtr<IRootWindow> LControl::GetTopRootWindowRef() const
{
    return RCPtr<IRootWindow>(PeekTopRootWindow());
}

// Borrowed, not counted: the root window of the topmost ancestor, or null. Only a parentless
// control keeps one, since SetParent clears it on attaching.
IRootWindow* LControl::PeekTopRootWindow() const
{
    const LControl* control = this;
    while (control->mParent)
        control = control->mParent.Get();
    return control->mRootWindow.Get();
}

void LControl::ProcessRootWindowReleased()
{
    for (std::uint32_t i = mChildren.Count(); i-- > 0;)
        mChildren.GetAt(i, kInsertionOrder)->ProcessRootWindowReleased();
}

// Idle requests counted while there was no usable window register now. If the window refuses idle
// subscriptions or registration fails, the count drops to 0, so later ReleaseIdle calls do
// nothing. The same then happens down the whole subtree.
void LControl::ProcessRootWindowAquired()
{
    if (mIdleRequests > 0)
    {
        const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
        if (rootWindow && rootWindow->AcceptsIdleSubscriptions())
        {
            if (RegisterForNotification(&LControl::OnIdleNotification, rootWindow->GetDistributor(),
                                        kIdleNotification) < 0)
                mIdleRequests = 0;
        }
        else
        {
            mIdleRequests = 0;
        }
    }
    for (std::uint32_t i = mChildren.Count(); i-- > 0;)
        mChildren.GetAt(i, kInsertionOrder)->ProcessRootWindowAquired();
}

void LControl::OnChildRemoved(const ControlRCPtr&, std::int32_t) {}

// Removal is queued, not immediate. E_INVALIDARG for a control that is not a child of this one; a
// child already queued answers S_OK with nothing more done. Otherwise the child loses capture and
// is hidden. Only the first queued entry asks for an idle tick, which ProcessPendingRemovals gives
// back once the queue is empty.
NVRESULT LControl::RemoveChild(const ControlRCPtr& child)
{
    Platform::CheckUserInterfaceThread("LControl::RemoveChild");
    if (!child || child->mParent.Get() != this)
        return E_INVALIDARG;
    for (const ControlRCPtr& pending : mPendingRemovals)
    {
        if (pending.Get() == child.Get())
            return S_OK;
    }
    if (child->mCapture)
        child->OnCaptureLost();
    child->SetVisible(false);
    mPendingRemovals.push_back(child);
    if (mPendingRemovals.size() == 1)
        RequestIdle();
    return S_OK;
}

// Handles at most the entries queued at entry; entries queued during the loop wait for a later
// call. The hold keeps this control alive while detached children drop their links to it.
NVRESULT LControl::ProcessPendingRemovals()
{
    const std::size_t count = mPendingRemovals.size();
    if (count == 0)
        return S_OK;
    const ControlRCPtr hold(this);
    for (std::size_t i = 0; i < count && !mPendingRemovals.empty(); ++i)
    {
        // Detached first, dropped after: a removal queued meanwhile finds the queue not empty and
        // asks for no second idle request.
        const ControlRCPtr child = mPendingRemovals.front();
        child->Detach();
        mPendingRemovals.erase(mPendingRemovals.begin());
    }
    // The idle request of the queue goes back only once the queue is really empty.
    if (mPendingRemovals.empty())
        ReleaseIdle();
    return S_OK;
}

// A parentless control first tells its subtree that the root window is gone. The control is then
// hidden, set to clip, and stripped of capture, animations, motion flags and every idle request it
// holds. Last it leaves its parent, giving SetParent's result, or drops its own root window.
NVRESULT LControl::Detach()
{
    const ControlRCPtr hold(this);
    if (!mParent)
        ProcessRootWindowReleased();
    SetVisible(false);
    SetClip(true);
    if (mCapture)
        OnCaptureLost();
    // The animations end with the idle requests they hold, so that a later start asks again.
    for (AxisAnimation& animation : mAnimations)
        animation = AxisAnimation();
    mFlickX = mFlickY = false;
    mGrowing[0] = mGrowing[1] = mShrinking[0] = mShrinking[1] = false;
    mPositionMoving = false;
    // Each ReleaseIdle takes one away; only the step from 1 to 0 unregisters, so the loop ends the
    // subscription exactly once.
    while (mIdleRequests > 0)
        ReleaseIdle();
    if (mParent)
        return SetParent(ControlRCPtr());
    mRootWindow = nullptr;
    return S_OK;
}

ControlRCPtr LControl::FindChildByName(const String& name) const
{
    return ControlRCPtr(const_cast<LControl*>(PeekChildByName(name)));
}

// Names are unique within a list, since Add, RenameChild and the constructor refuse clashes, so
// the search direction does not change the answer.
const LControl* LControl::PeekChildByName(const String& name) const
{
    // No counted copies: rows look their parts up by name whenever they are placed.
    for (std::uint32_t i = mChildren.Count(); i-- > 0;)
    {
        const ControlRCPtr& child = mChildren.InsertedAt(i);
        if (SameName(child->mName, name))
            return child.Get();
    }
    return nullptr;
}

// Clears the array, then fills it depth first, each child followed by its own descendants, in
// insertion order. For example, A with children B (holding D) and C gives B, D, C; the count is
// returned.
std::int32_t LControl::CollectDescendants(ControlArray& descendants) const
{
    descendants.Clear();
    struct Walk
    {
        static void Into(const LControl& control, ControlArray& out)
        {
            for (std::uint32_t i = 0; i < control.mChildren.Count(); ++i)
            {
                const ControlRCPtr child = control.mChildren.GetAt(i, kInsertionOrder);
                out.Append(child);
                Into(*child, out);
            }
        }
    };
    Walk::Into(*this, descendants);
    return static_cast<std::int32_t>(descendants.GetCount());
}

// --- Idle ticks -------------------------------------------------------------------------------

NVRESULT LControl::RequestIdle()
{
    // Only the step from 0 to 1 registers. Without a root window, or one that refuses idle
    // subscriptions, the count still rises and ProcessRootWindowAquired registers later.
    if (mIdleRequests++ != 0)
        return S_OK;
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    if (rootWindow && rootWindow->AcceptsIdleSubscriptions())
    {
        const NVRESULT result = RegisterForNotification(&LControl::OnIdleNotification,
                                                        rootWindow->GetDistributor(), kIdleNotification);
        if (result < 0)
        {
            // A failed registration resets the count, so the caller must not pair this request
            // with a ReleaseIdle.
            mIdleRequests = 0;
            return result;
        }
    }
    return S_OK;
}

NVRESULT LControl::ReleaseIdle()
{
    // Extra releases are harmless: at 0 the call does nothing.
    if (mIdleRequests <= 0)
        return S_OK;
    if (mIdleRequests-- != 1)
        return S_OK;
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    if (!rootWindow || !rootWindow->AcceptsIdleSubscriptions())
        return S_OK;
    const NotificationDistributorRCPtr distributor = rootWindow->GetDistributor();
    // The registration is undone and the table entry erased; a missing entry gives E_FAIL even
    // when unregistering succeeded, otherwise the unregister result is returned.
    const NVRESULT result = UnregisterHandler(distributor, kIdleNotification);
    if (!RemoveHandler(distributor.Get(), kIdleNotification))
        return E_FAIL;
    return result;
}

void LControl::OnIdle() {}

// --- Menus ------------------------------------------------------------------------------------

RCPtr<LMenuItemUpdater> LControl::CreateMenuItemUpdater()
{
    // Made once; the updater's self reference on this control is dropped in OnLastRelease, which
    // also clears its back link.
    if (!mMenuItemUpdater)
    {
        mMenuItemUpdater = MakeRC<LMenuItemUpdater>(ControlRCPtr(this));
        AddSelfReference();
    }
    return mMenuItemUpdater;
}

NVRESULT LControl::QueryMenuItemState(const RCPtr<LMenuDescriptor>&, std::int32_t, const String&,
                                      MenuItemState&)
{
    // The base handles no menu item: it answers 1 and leaves the state as it was.
    return 1;
}

RCPtr<LMenuDescriptor> LControl::GetContextMenuRef()
{
    return mContextMenu;
}

void LControl::OnContextMenuShowing(const ControlRCPtr&) {}

// --- Text and strings -------------------------------------------------------------------------

NVRESULT LControl::SetText(const String& text)
{
    // S_OK when the text changed, 1 when it was already equal.
    return SetTextInternal(text, true) ? S_OK : 1;
}

bool LControl::SetTextInternal(const String& text, bool replace)
{
    // Equal text changes nothing: no title, look update, placement or repaint.
    if (SameName(text, mText))
        return false;
    if (mRootWindow)
        mRootWindow->SetWindowTitle(text);
    mText = text;
    for (std::size_t i = mLooks.size(); i-- > 0;)
    {
        if (mLooks[i])
            mLooks[i]->SetText(text);
    }
    if (replace)
    {
        // Placement is recalculated only for an axis that overflows with its text and whose
        // minimum size does not come from a reference.
        const bool xFollowsText = mOverflowX != 0 && !(mLayout && mLayout->xMinSize.useReference);
        const bool yFollowsText = mOverflowY != 0 && !(mLayout && mLayout->yMinSize.useReference);
        if (xFollowsText || yFollowsText)
            CalculatePlacement();
    }
    Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
    return true;
}

RCPtr<LStringTable> LControl::GetStringTable()
{
    return mStringTable;
}

void LControl::SetStringTable(const RCPtr<LStringTable>& table)
{
    mStringTable = table;
}

String LControl::LookUpString(const wchar_t* key)
{
    const RCPtr<LStringTable> table = GetStringTable();
    String text;
    // An absent table, a null key and a missing entry all give empty text, the same as an entry
    // that is empty.
    if (!table || key == nullptr || !table->GetString(key, text))
        return String();
    return text;
}

// --- Editing ----------------------------------------------------------------------------------

bool LControl::IsEditTarget()
{
    return false;
}

// The nearest of this control and its ancestors that claims to be an edit target; the base never
// claims, so only overrides of IsEditTarget produce one.
ControlRCPtr LControl::GetEditTarget()
{
    if (IsEditTarget())
        return ControlRCPtr(this);
    if (mParent)
        return mParent->GetEditTarget();
    return ControlRCPtr();
}

bool LControl::GetEditCapabilities(std::int32_t)
{
    return false;
}

NVRESULT LControl::PerformEdit(std::int32_t)
{
    // The base always throws, so a class that answers true from IsEditTarget must also supply
    // this.
    ThrowLogicError(ErrorText(kLogicError, "LControl::PerformEdit must be overridden",
                              "NV::LControl::PerformEdit", kSource, ControlLine::kPerformEdit));
}

// --- Small queries ----------------------------------------------------------------------------

void LControl::SetLayout(const RCPtr<LLayoutDescriptor>& layout)
{
    const bool wasUnclipped = mLayout && !mLayout->clip;
    const bool isUnclipped = layout && !layout->clip;
    mLayout = layout;
    // A parentless control's counts cover only its descendants, so a change to its own clip
    // adjusts nothing.
    if (mParent)
    {
        // The chain changes by one only when the clip state actually flips; a layout swap that
        // keeps it leaves the counts alone.
        if (wasUnclipped != isUnclipped)
            mParent->AddUnclippedDescendants(isUnclipped ? 1 : -1);
        // Tab stop, docking and z-order may all have changed, so the parent's sorted orders are
        // marked for rebuilding.
        mParent->mChildren.OrderChanged();
    }
}

bool LControl::IsClipped() const
{
    // Without a layout a control clips, so an unclipped control always has a layout.
    return !mLayout || mLayout->clip;
}

bool LControl::IsDpiScaled(bool includeAncestors) const
{
    // A control without a layout counts as scaled; any layout in the chain with dpiScaled false
    // makes the answer false. With includeAncestors false only this control is checked.
    for (const LControl* control = this; control != nullptr; control = control->mParent.Get())
    {
        if (control->mLayout && !control->mLayout->dpiScaled)
            return false;
        if (!includeAncestors)
            break;
    }
    return true;
}

std::int32_t LControl::GetEffectiveZOrder() const
{
    // Clipped controls add nothing, so the answer is the highest z-order among the unclipped ones
    // in the chain. For example, a clipped self under an unclipped parent at 3 under an unclipped
    // grandparent at 7 gives 7; an all-clipped chain gives the lowest int32.
    std::int32_t result = std::numeric_limits<std::int32_t>::min();
    for (const LControl* control = this; control != nullptr; control = control->mParent.Get())
    {
        const std::int32_t z =
            control->IsClipped() ? std::numeric_limits<std::int32_t>::min() : control->mLayout->zOrder;
        result = std::max(result, z);
    }
    return result;
}

PointT<double> LControl::GetClientOffset() const
{
    // The first look that has a positive weight and is present supplies the client origin; with
    // none, the offset is (0, 0).
    for (std::size_t i = 0; i < mLooks.size() && i < mLookWeights.size(); ++i)
    {
        if (mLookWeights[i] > 0.0f && mLooks[i])
        {
            const RectT<std::int32_t>& client = mLooks[i]->GetClientRect();
            return {static_cast<double>(client.x), static_cast<double>(client.y)};
        }
    }
    return {};
}

RectT<double> LControl::GetContentBounds() const
{
    double width = mWidth;
    double height = mHeight;
    // The size comes from the same first weighted look's client rectangle, else the control's own
    // size; origin and size are then each rounded with RoundToInt32.
    for (std::size_t i = 0; i < mLooks.size() && i < mLookWeights.size(); ++i)
    {
        if (mLookWeights[i] > 0.0f && mLooks[i])
        {
            const RectT<std::int32_t>& client = mLooks[i]->GetClientRect();
            width = client.width;
            height = client.height;
            break;
        }
    }
    return {static_cast<double>(RoundToInt32(mContentOriginX)),
            static_cast<double>(RoundToInt32(mContentOriginY)), static_cast<double>(RoundToInt32(width)),
            static_cast<double>(RoundToInt32(height))};
}

PointT<double> LControl::GetRootToLocalOffset() const
{
    double x = 0.0;
    double y = 0.0;
    // Adds each control's position plus its parent's client offset less the parent's content
    // origin, all the way up. For example, a control at (10, 5) in a top-level parent at (0, 0)
    // with client offset (2, 2) and content origin (0, 4) sums to (12, 3), answered as (-12, -3).
    for (const LControl* control = this; control != nullptr; control = control->mParent.Get())
    {
        x += control->mX;
        y += control->mY;
        if (const LControl* parent = control->mParent.Get())
        {
            const PointT<double> client = parent->GetClientOffset();
            x += client.x - parent->mContentOriginX;
            y += client.y - parent->mContentOriginY;
        }
    }
    return {-x, -y};
}

CursorHandle LControl::ApplyCursor()
{
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    if (!rootWindow)
        return nullptr;
    // Null without a root window; a control with no cursor of its own gets the arrow.
    return rootWindow->SetCursor(mCursor != nullptr ? mCursor : LoadCursorByName(L"UI_CURSOR_ARROW"));
}

ControlRCPtr LControl::GetToolTipSource()
{
    // The source moves up only while the text is empty and the control uses its parent's tip;
    // otherwise this control is the source.
    if (GetToolTipText().IsEmpty() && mUsesParentToolTip && mParent)
        return mParent->GetToolTipSource();
    return ControlRCPtr(this);
}

String LControl::GetToolTipText()
{
    return mToolTipText;
}

NVRESULT LControl::ShowToolTip(bool show)
{
    // Hiding finds the tip as this control's child of this name; showing creates it from the
    // descriptor of the same name.
    static const String kToolTipName(L"toolTip");
    if (!show)
    {
        if (IToolTip* const tip = dynamic_cast<IToolTip*>(FindChildByName(kToolTipName).Get()))
            tip->Hide();
        return S_OK;
    }
    const String text = GetToolTipText();
    LControlFactory* const factory = GetControlFactory();
    // Every path answers S_OK, including no text, no factory, no descriptor or a tip that could
    // not be attached.
    if (text.IsEmpty() || factory == nullptr)
        return S_OK;
    const RCPtr<LControlDescriptor> descriptor = factory->GetSkinDescriptor(kToolTipName, RCPtr<LAppSkin>());
    if (!descriptor)
        return S_OK;
    const ControlRCPtr control = factory->CreateControl(descriptor, ControlRCPtr(this));
    // A tip still held by this control keeps the name, and a new one is then left without a
    // parent: it is not shown.
    IToolTip* const tip = dynamic_cast<IToolTip*>(control.Get());
    if (tip == nullptr || control->GetParent().Get() != this)
        return S_OK;
    control->SetText(text);
    tip->Show();
    return S_OK;
}

void LControl::OnValueChanged() {}

// The base answers S_OK.
NVRESULT LControl::TakesWindowRectOnReapply()
{
    return S_OK;
}
} // namespace NV

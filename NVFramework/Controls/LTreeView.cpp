#include "Controls/LTreeView.h"

#include "ControlBase/EventParams.h"
#include "Controls/LIndexedDataParam.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace NV
{
namespace
{
NotificationDistributorRCPtr TreeBoxDistributor(const RCPtr<LButton>& checkBox)
{
    return NotificationDistributorRCPtr(static_cast<LNotificationDistributor*>(checkBox.Get()));
}
} // namespace

LTreeView::LTreeView(const ControlRCPtr& parent, const String& name) : LCheckedListBox(parent, name) {}

LTreeView::~LTreeView() = default;

NVRESULT LTreeView::OnNotification(const NotificationDistributorRCPtr& sender,
                                   const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LCheckedListBox>(mTreeHandlers, sender, notification);
}

NVRESULT LTreeView::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor, const wchar_t* id)
{
    EraseOwnHandlers(mTreeHandlers, distributor, id);
    return LCheckedListBox::OnDistributorGoingAway(distributor, id);
}

NVRESULT LTreeView::Initialize()
{
    // The rows the list box makes in its Initialize are wired through this table already.
    mTreeHandlers = MakeRC<TreeHandlers>(this);
    return LCheckedListBox::Initialize();
}

// --- The nodes and their links --------------------------------------------------------------------

std::uint32_t LTreeView::NewLink()
{
    std::uint32_t link = 0;
    if (!mFreeLinks.empty())
    {
        link = mFreeLinks.back();
        mFreeLinks.pop_back();
    }
    else
    {
        link = static_cast<std::uint32_t>(mLinks.size());
        mLinks.emplace_back();
        mHandParents.emplace_back();
        mPool.emplace_back();
    }
    NodeLink& entry = mLinks[link];
    entry = NodeLink();
    entry.parent = kNoLink;
    entry.firstChild = kNoLink;
    entry.nextSibling = kNoLink;
    entry.previousSibling = kNoLink;
    entry.alive = true;
    mHandParents[link] = HandParents();
    mPool[link] = TreeNodeRecord();
    mPool[link].link = link;
    return link;
}

void LTreeView::FreeLink(std::uint32_t link)
{
    // The record lets go of its data and its width now, not when the link is taken again.
    mPool[link] = TreeNodeRecord();
    mLinks[link].alive = false;
    mFreeLinks.push_back(link);
}

void LTreeView::Unhang(std::uint32_t link)
{
    NodeLink& entry = mLinks[link];
    if (entry.parent < kRawParent)
    {
        if (entry.previousSibling != kNoLink)
            mLinks[entry.previousSibling].nextSibling = entry.nextSibling;
        else
            mLinks[entry.parent].firstChild = entry.nextSibling;
        if (entry.nextSibling != kNoLink)
            mLinks[entry.nextSibling].previousSibling = entry.previousSibling;
    }
    entry.parent = kNoLink;
    entry.nextSibling = kNoLink;
    entry.previousSibling = kNoLink;
}

void LTreeView::Hang(std::uint32_t link, std::uint32_t parent)
{
    Unhang(link);
    const std::uint32_t first = mLinks[parent].firstChild;
    NodeLink& entry = mLinks[link];
    entry.parent = parent;
    entry.nextSibling = first;
    if (first != kNoLink)
        mLinks[first].previousSibling = link;
    mLinks[parent].firstChild = link;
}

std::int32_t LTreeView::ParentIndexOfLink(std::uint32_t link) const
{
    const NodeLink& entry = mLinks[link];
    if (entry.parent == kNoLink)
        return -1;
    if (entry.parent == kRawParent)
        return mHandParents[link].raw;
    return IndexOfLink(entry.parent);
}

bool LTreeView::IsParentOf(std::int32_t parent, std::uint32_t index)
{
    // Compared by links: no index of the parent is looked up.
    if (!mHandedOut.empty())
        AdoptHandEdits();
    const NodeLink& entry = mLinks[LinkAt(index)];
    if (entry.parent == kNoLink)
        return parent == -1;
    if (entry.parent == kRawParent)
        return mHandParents[LinkAt(index)].raw == parent;
    return IsValidIndex(parent) && entry.parent == LinkAt(static_cast<std::uint32_t>(parent));
}

std::int32_t LTreeView::ParentOf(std::uint32_t index)
{
    if (!mHandedOut.empty())
        AdoptHandEdits();
    return ParentIndexOfLink(LinkAt(index));
}

void LTreeView::LinkParent(std::uint32_t index, std::int32_t parentIndex)
{
    const std::uint32_t link = LinkAt(index);
    if (parentIndex == -1)
    {
        Unhang(link);
    }
    else if (!IsValidIndex(parentIndex))
    {
        Unhang(link);
        mLinks[link].parent = kRawParent;
        mHandParents[link].raw = parentIndex;
    }
    else
    {
        Hang(link, LinkAt(static_cast<std::uint32_t>(parentIndex)));
    }
}

void LTreeView::AdoptHandEdits()
{
    // Taken before anything moves a node: the indexes written name the nodes at those places now.
    std::vector<std::uint32_t> handed;
    handed.swap(mHandedOut);
    for (const std::uint32_t link : handed)
    {
        NodeLink& entry = mLinks[link];
        if (!entry.alive || !entry.handedOut)
            continue;
        entry.handedOut = false;
        const std::int32_t written = mPool[link].parent;
        if (written == mHandParents[link].handed)
            continue;
        LinkParent(mOrder.IndexOf(link), written < 0 ? -1 : written);
        // Its hidden flag, and its subtree's, are seen to at the next spread.
        if (!mLinks[link].reparentedByHand)
        {
            mLinks[link].reparentedByHand = true;
            mReparentedByHand.push_back(link);
        }
    }
}

const std::vector<std::uint32_t>& LTreeView::CollectSubtree(std::uint32_t link)
{
    if (++mMark == 0)
    {
        for (NodeLink& entry : mLinks)
            entry.mark = 0;
        mMark = 1;
    }
    mSubtree.clear();
    mWalk.assign(1, link);
    mLinks[link].mark = mMark;
    while (!mWalk.empty())
    {
        const std::uint32_t at = mWalk.back();
        mWalk.pop_back();
        mSubtree.push_back(at);
        for (std::uint32_t child = mLinks[at].firstChild; child != kNoLink; child = mLinks[child].nextSibling)
        {
            if (mLinks[child].mark != mMark)
            {
                mLinks[child].mark = mMark;
                mWalk.push_back(child);
            }
        }
    }
    return mSubtree;
}

std::vector<std::uint32_t> LTreeView::SubtreeIndexes(std::uint32_t index)
{
    const auto size = static_cast<std::uint32_t>(CollectSubtree(LinkAt(index)).size());
    std::vector<std::uint32_t> indexes;
    indexes.reserve(size);
    // Most often the subtree is the block of nodes from the node on, as in depth-first order.
    bool block = static_cast<std::uint64_t>(index) + size <= NodeCount();
    for (std::uint32_t k = 1; block && k < size; ++k)
        block = mLinks[LinkAt(index + k)].mark == mMark;
    if (block)
    {
        for (std::uint32_t k = 0; k < size; ++k)
            indexes.push_back(index + k);
        return indexes;
    }
    for (const std::uint32_t link : mSubtree)
        indexes.push_back(mOrder.IndexOf(link));
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

void LTreeView::EraseFromOrder(const std::vector<std::uint32_t>& indexes)
{
    // Many nodes at once: the order is made anew from the ones that stay.
    constexpr std::size_t kFewRemovals = 64;
    const std::uint32_t count = NodeCount();
    if (indexes.size() > kFewRemovals && indexes.size() * 16 > count)
    {
        std::vector<std::uint32_t> kept;
        kept.reserve(count - indexes.size());
        auto next = indexes.begin();
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (next != indexes.end() && *next == i)
                ++next;
            else
                kept.push_back(mOrder.At(i));
        }
        mOrder.Assign(kept);
        return;
    }
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
        mOrder.Erase(*it);
}

// --- Record operations ----------------------------------------------------------------------------

std::uint32_t LTreeView::GetItemCount()
{
    return NodeCount();
}

ItemRecord& LTreeView::GetItemRecord(std::uint32_t index)
{
    return Node(index);
}

CheckedItemRecord& LTreeView::GetCheckedItemRecord(std::uint32_t index)
{
    return Node(index);
}

TreeNodeRecord& LTreeView::GetNode(std::uint32_t index)
{
    if (!mHandedOut.empty())
        AdoptHandEdits();
    // The caller may change the parent, the flags or all of them.
    mVisibilityKnown = false;
    mLevelsKnown = false;
    mSelectionByHand = true;
    ForgetHiddenCount();
    TreeNodeRecord& node = Node(index);
    NodeLink& link = mLinks[node.link];
    node.parent = ParentIndexOfLink(node.link);
    node.level = link.level;
    mHandParents[node.link].handed = node.parent;
    if (!link.handedOut)
    {
        link.handedOut = true;
        mHandedOut.push_back(node.link);
    }
    return node;
}

void LTreeView::RecountCheckedItems()
{
    std::int32_t checked = 0;
    for (std::uint32_t i = 0; i < NodeCount(); ++i)
        checked += Node(i).checked ? 1 : 0;
    mCheckedCount = checked;
}

NVRESULT LTreeView::InsertItemRecord(std::uint32_t index)
{
    if (!mHandedOut.empty())
        AdoptHandEdits();
    // The nodes after the new one keep their links, so their parents: no index is shifted. Every
    // node keeps its ancestors, so its level, and its children, so its box.
    mOrder.Insert(index, NewLink());
    return S_OK;
}

NVRESULT LTreeView::EraseItemRecord(std::uint32_t index)
{
    if (!IsValidIndex(index))
        return E_INVALIDARG;
    if (!mHandedOut.empty())
        AdoptHandEdits();
    // The node's whole subtree goes, wherever its nodes lie; the nodes that stay keep their
    // ancestors, so their levels.
    const std::uint32_t link = LinkAt(index);
    const std::uint32_t parent = mLinks[link].parent;
    const std::vector<std::uint32_t> gone = SubtreeIndexes(index);
    const std::vector<std::uint32_t> links = mSubtree;
    for (const std::uint32_t node : links)
    {
        if (mPool[node].checked)
            --mCheckedCount;
        // The list box counts the node at the index itself.
        if (node != link && mPool[node].hidden)
            NoteHiddenChange(false);
    }
    EraseFromOrder(gone);
    Unhang(link);
    for (const std::uint32_t node : links)
        FreeLink(node);
    // The parent shows its box no more when the node was its last child.
    RefreshWhenChildrenChanged(parent, true);
    return S_OK;
}

NVRESULT LTreeView::SwapItems(std::uint32_t a, std::uint32_t b)
{
    if (!IsValidIndex(a) || !IsValidIndex(b))
        return E_INVALIDARG;
    if (a == b)
        return S_OK;
    if (!mHandedOut.empty())
        AdoptHandEdits();
    // Whole records change places, parent indexes included: every parent index stays the number
    // it was, so that the children of the node at a follow the node now at a.
    const auto count = NodeCount();
    std::vector<std::int32_t> parents(count);
    for (std::uint32_t i = 0; i < count; ++i)
        parents[i] = ParentOf(i);
    std::swap(parents[a], parents[b]);
    const std::uint32_t first = std::min(a, b);
    const std::uint32_t second = std::max(a, b);
    const std::uint32_t secondLink = mOrder.Erase(second);
    const std::uint32_t firstLink = mOrder.Erase(first);
    mOrder.Insert(first, secondLink);
    mOrder.Insert(second, firstLink);
    for (std::uint32_t i = 0; i < count; ++i)
        LinkParent(i, parents[i]);
    mVisibilityKnown = false;
    mLevelsKnown = false;
    return S_OK;
}

NVRESULT LTreeView::SortRange(std::uint32_t, std::uint32_t)
{
    return E_NOTIMPL;
}

NVRESULT LTreeView::RemoveItem(std::uint32_t index)
{
    if (!IsValidIndex(index))
        return E_INVALIDARG;
    if (!mHandedOut.empty())
        AdoptHandEdits();
    const ControlRCPtr hold(this);
    // The list box moves the selection off the one item it removes and the anchor and end past
    // it by one place; the subtree goes with it, wherever its nodes lie. Every descendant is
    // unselected, and the anchor and end move past every node that goes.
    const std::vector<std::uint32_t> gone = SubtreeIndexes(index);
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
    {
        if (*it != index)
            UnselectItem(*it);
    }
    const auto follow = [&](std::int32_t item) -> std::int32_t
    {
        if (item < 0)
            return item;
        const auto place = std::lower_bound(gone.begin(), gone.end(), static_cast<std::uint32_t>(item));
        if (place != gone.end() && *place == static_cast<std::uint32_t>(item))
            return -1;
        return item - static_cast<std::int32_t>(place - gone.begin());
    };
    const std::int32_t anchor = follow(mAnchorIndex);
    const std::int32_t end = follow(mEndIndex);
    const NVRESULT result = LCheckedListBox::RemoveItem(index);
    if (result >= 0)
    {
        mAnchorIndex = anchor;
        mEndIndex = end;
        // The list box shows the nodes again from the one it removes; nodes before it may have
        // gone as well, and the offset names the top again.
        if (gone.front() < index)
        {
            BindItemControls(gone.front());
            KeepOffsetOnTop();
        }
    }
    return result;
}

NVRESULT LTreeView::SetItemHidden(std::uint32_t index, bool hidden)
{
    const ControlRCPtr hold(this);
    const NVRESULT result = LCheckedListBox::SetItemHidden(index, hidden);
    if (result == S_OK)
        mVisibilityKnown = false;
    return result;
}

// --- Rows -----------------------------------------------------------------------------------------

RCPtr<LTreeViewItem> LTreeView::GetTreeItemAt(std::uint32_t row) const
{
    const RCPtr<LListBoxItem> control = GetItemControl(row);
    return RCPtr<LTreeViewItem>(dynamic_cast<LTreeViewItem*>(control.Get()));
}

void LTreeView::WireTreeCheckBox(const RCPtr<LButton>& checkBox)
{
    const NotificationDistributorRCPtr sender = TreeBoxDistributor(checkBox);
    const wchar_t* const heard = IsAutoCheck() ? NID_VALUE_CHANGE : NID_LEFT_CLICK;
    const wchar_t* const dropped = IsAutoCheck() ? NID_LEFT_CLICK : NID_VALUE_CHANGE;
    const TreeHandlers::Member member =
        IsAutoCheck() ? &LTreeView::OnItemCheckChange : &LTreeView::OnItemCheckBoxClicked;
    // The checked list box wired the box to itself; the tree's handlers take its place. The
    // registration with the box stays: the same control hears it.
    if (mCheckedHandlers)
    {
        mCheckedHandlers->Erase(checkBox.Get(), InternString(NID_VALUE_CHANGE));
        mCheckedHandlers->Erase(checkBox.Get(), InternString(NID_LEFT_CLICK));
    }
    if (mTreeHandlers->Erase(checkBox.Get(), InternString(dropped)))
        UnregisterHandler(sender, dropped);
    // The row is a live control and the identifier a constant: nothing here can be refused.
    static_cast<void>(mTreeHandlers->RegisterForNotification(member, sender, heard));
}

NVRESULT LTreeView::CreateItemControl()
{
    const NVRESULT result = LCheckedListBox::CreateItemControl();
    if (result != S_OK || GetRowCount() == 0 || !mTreeHandlers)
        return result;
    const RCPtr<LCheckedListBoxItem> row = GetItemControlAt(GetRowCount() - 1);
    if (const RCPtr<LButton> checkBox = row ? row->GetCheckBox() : RCPtr<LButton>())
        WireTreeCheckBox(checkBox);
    return result;
}

void LTreeView::SetAutoCheck(bool autoCheck)
{
    if (autoCheck == IsAutoCheck())
        return;
    const ControlRCPtr hold(this);
    LCheckedListBox::SetAutoCheck(autoCheck);
    if (!mTreeHandlers)
        return;
    for (std::uint32_t row = GetRowCount(); row-- > 0;)
    {
        const RCPtr<LCheckedListBoxItem> control = GetItemControlAt(row);
        if (const RCPtr<LButton> checkBox = control ? control->GetCheckBox() : RCPtr<LButton>())
            WireTreeCheckBox(checkBox);
    }
}

NVRESULT LTreeView::RefreshItem(std::uint32_t index, std::int32_t& row)
{
    const ControlRCPtr hold(this);
    // Restored however the refresh ends: a row's box set here must never count as the user's.
    struct RefreshScope
    {
        explicit RefreshScope(bool& flag) : mFlag(flag), mWas(flag) { mFlag = true; }
        ~RefreshScope() { mFlag = mWas; }
        RefreshScope(const RefreshScope&) = delete;
        RefreshScope& operator=(const RefreshScope&) = delete;
        bool& mFlag;
        bool mWas;
    } scope(mRefreshing);

    const NVRESULT result = LCheckedListBox::RefreshItem(index, row);
    if (result < 0 || row < 0)
        return result;
    const RCPtr<LTreeViewItem> control = GetTreeItemAt(static_cast<std::uint32_t>(row));
    if (!control)
        return result;
    // Only a node with children can be expanded or collapsed.
    if (const RCPtr<LButton> checkBox = control->GetCheckBox())
        checkBox->SetEnabled(HasChildren(index));
    control->SetIndent(static_cast<std::uint32_t>(GetLevel(index)));
    return result;
}

NVRESULT LTreeView::UpdateClientExtent()
{
    const NVRESULT result = LCheckedListBox::UpdateClientExtent();
    // A bulk change places nothing until it ends, and then places every row once.
    if (mBulkUpdate)
        return result;
    const ControlRCPtr hold(this);
    // Every node hung or expanded comes here, so the rows' nodes are found in one walk down from
    // the top node, as IndexOfItemControl finds each (row r shows the r-th shown node from the
    // top), rather than in a walk for every row.
    const auto count = static_cast<std::int64_t>(NodeCount());
    std::int64_t node = mTopIndex;
    for (std::uint32_t row = 0; row < GetRowCount(); ++row, ++node)
    {
        while (node < count && Node(static_cast<std::uint32_t>(node)).hidden)
            ++node;
        const ControlRCPtr child = RowChild(row);
        auto* const control = dynamic_cast<LTreeViewItem*>(child.Get());
        if (control == nullptr)
            continue;
        control->SetIndent(
            node < count ? static_cast<std::uint32_t>(GetLevel(static_cast<std::uint32_t>(node))) : 0);
    }
    return result;
}

double LTreeView::RowIndent(std::uint32_t row)
{
    const ControlRCPtr child = RowChild(row);
    const auto* const control = dynamic_cast<const LTreeViewItem*>(child.Get());
    if (control == nullptr)
        return 0.0;
    const std::int32_t node = IndexOfItemControl(child);
    return control->IndentFor(
        IsValidIndex(node) ? static_cast<std::uint32_t>(GetLevel(static_cast<std::uint32_t>(node))) : 0);
}

// --- The check boxes' notifications ---------------------------------------------------------------

void LTreeView::ReportTreeCheckBox(const NotificationDistributorRCPtr& sender, const wchar_t* name,
                                   bool valueChange)
{
    if (mRefreshing)
        return;
    const RCPtr<LControl> checkBox(dynamic_cast<LControl*>(sender.Get()));
    if (!checkBox)
        return;
    const ControlRCPtr hold(this);
    const std::int32_t index = IndexOfItemControl(checkBox->GetParent());
    // A row below the last node shows none: its box has no node to report.
    if (!IsValidIndex(index))
        return;
    const auto node = static_cast<std::uint32_t>(index);
    const double value = checkBox->GetValue();
    const RCPtr<LIndexedDataWithValueParam> param =
        LIndexedDataWithValueParam::Create(RCPtr<LRefCountedObject>(), index, value);
    const bool checked = value >= 0.5;
    // The count moves only with a real change: a box may report the value it has already.
    if (valueChange && Node(node).checked != checked)
        mCheckedCount += checked ? 1 : -1;
    const bool offsetWasPastEnd = OffsetPastShownItems();
    Node(node).checked = checked;
    // The node is selected alone next: the descendants it hides go out of the selection with a
    // single note.
    mSelectingAlone = true;
    mLowestHiddenChange = node;
    SpreadDescendantVisibility(node);
    mSelectingAlone = false;
    ShowVisibilityChange(mLowestHiddenChange, offsetWasPastEnd);
    SelectNodeAlone(node);
    PostNotificationNamed(name, RCPtr<LRefCountedObject>(param));
}

void LTreeView::SelectNodeAlone(std::uint32_t node)
{
    // The list box's exclusive selection passes over every node to find the selected ones. While
    // its count says there are none, or one that is the end item (a node selected alone, as every
    // expansion through a box leaves it), that is where they are: the same changes are made, in
    // the same order (from the last node up), without the pass. A tree hung node by node in view
    // expands, and so selects, at almost every node. A node handed out by GetNode may have had
    // its selection stored past the count: the pass finds it.
    const std::int32_t was = mEndIndex;
    const bool endAlone = mSelectedCount == 1 && was >= 0 && static_cast<std::uint32_t>(was) != node &&
                          IsItemSelected(static_cast<std::uint32_t>(was));
    if (mSelectionByHand || (mSelectedCount != 0 && !endAlone) || IsItemSelected(node))
    {
        SetSelectionRange(node, static_cast<std::int32_t>(node), true);
        return;
    }
    mAnchorIndex = static_cast<std::int32_t>(node);
    mEndIndex = static_cast<std::int32_t>(node);
    if (endAlone && static_cast<std::uint32_t>(was) > node)
        SetItemSelection(static_cast<std::uint32_t>(was), 0.0);
    SetItemSelection(node, 1.0);
    if (endAlone && static_cast<std::uint32_t>(was) < node)
        SetItemSelection(static_cast<std::uint32_t>(was), 0.0);
    EnsureItemVisible(node);
    NotifySelectionChange();
}

NVRESULT LTreeView::OnItemCheckBoxClicked(const NotificationDistributorRCPtr& sender,
                                          const ConstNotificationRCPtr&)
{
    ReportTreeCheckBox(sender, NID_ITEM_CHECKBOX_CLICKED, false);
    return 1;
}

NVRESULT LTreeView::OnItemCheckChange(const NotificationDistributorRCPtr& sender,
                                      const ConstNotificationRCPtr&)
{
    ReportTreeCheckBox(sender, NID_ITEM_CHECK_CHANGE, true);
    return 1;
}

// --- The hierarchy --------------------------------------------------------------------------------

std::int32_t LTreeView::GetParent(std::uint32_t index)
{
    return IsValidIndex(index) ? ParentOf(index) : -1;
}

std::int32_t LTreeView::GetLevel(std::uint32_t index)
{
    if (!IsValidIndex(index))
        return 0;
    EnsureLevels();
    return mLinks[LinkAt(index)].level;
}

void LTreeView::EnsureLevels()
{
    if (!mHandedOut.empty())
        AdoptHandEdits();
    if (mLevelsKnown)
        return;
    // Each node's level from its parent's, every node reached once: a node's path up is followed
    // until it meets a node done, the top, or itself again. Parent indexes set by hand may form a
    // loop: the nodes on or above one count as many ancestors as there are nodes, as a walk up
    // bounded by the node count finds.
    const auto count = static_cast<std::int32_t>(NodeCount());
    enum : std::uint8_t
    {
        kNotReached,
        kOnPath,
        kDone,
    };
    std::vector<std::uint8_t> state(mLinks.size(), kNotReached);
    std::vector<std::uint32_t> path;
    for (std::uint32_t start = 0; start < NodeCount(); ++start)
    {
        path.clear();
        std::uint32_t link = LinkAt(start);
        std::int32_t above = -1;
        while (true)
        {
            if (state[link] == kDone)
            {
                above = mLinks[link].level;
                break;
            }
            if (state[link] == kOnPath)
            {
                above = count;
                break;
            }
            state[link] = kOnPath;
            path.push_back(link);
            const std::uint32_t parent = mLinks[link].parent;
            if (parent >= kRawParent)
                break;
            link = parent;
        }
        for (std::size_t k = path.size(); k-- > 0;)
        {
            above = std::min(count, above + 1);
            mLinks[path[k]].level = above;
            state[path[k]] = kDone;
        }
    }
    mLevelsKnown = true;
}

std::int32_t LTreeView::GetDescendantCount(std::uint32_t index)
{
    if (!IsValidIndex(index))
        return 0;
    EnsureLevels();
    const std::int32_t level = mLinks[LinkAt(index)].level;
    std::uint32_t next = index + 1;
    while (next < NodeCount() && mLinks[LinkAt(next)].level > level)
        ++next;
    return static_cast<std::int32_t>(next - index - 1);
}

bool LTreeView::IsAncestor(std::int32_t ancestor, std::uint32_t index)
{
    if (!IsValidIndex(ancestor) || !IsValidIndex(index))
        return false;
    EnsureLevels();
    // Each step up is a level up, so the walk ends at the ancestor's level rather than at the
    // top. Bounded by the node count: parent indexes set by hand may form a loop, whose nodes
    // all count as deep as the tree is long.
    const std::uint32_t target = LinkAt(static_cast<std::uint32_t>(ancestor));
    std::int32_t level = -1;
    bool looped = false;
    std::size_t steps = 0;
    for (std::uint32_t parent = mLinks[LinkAt(index)].parent; parent < kRawParent && steps < NodeCount();
         parent = mLinks[parent].parent, ++steps)
    {
        if (parent == target)
            return true;
        if (level < 0)
        {
            level = mLinks[target].level;
            looped = level >= static_cast<std::int32_t>(NodeCount());
        }
        if (!looped && mLinks[parent].level <= level)
            return false;
    }
    return false;
}

bool LTreeView::AncestorCollapsed(std::uint32_t link)
{
    std::size_t steps = 0;
    for (std::uint32_t parent = mLinks[link].parent; parent < kRawParent && steps < NodeCount();
         parent = mLinks[parent].parent, ++steps)
    {
        if (!mPool[parent].checked)
            return true;
    }
    return false;
}

void LTreeView::UpdateDescendantVisibility(std::uint32_t index)
{
    if (!IsValidIndex(index))
        return;
    const ControlRCPtr hold(this);
    const bool offsetWasPastEnd = OffsetPastShownItems();
    const std::uint64_t changesBefore = mHiddenChanges;
    if (!mHandedOut.empty())
        AdoptHandEdits();
    // Parents written by hand change boxes and indents anywhere: every row is shown anew.
    mLowestHiddenChange = mReparentedByHand.empty() ? index : 0;
    const bool rowsChanged = !mReparentedByHand.empty();
    SpreadDescendantVisibility(index);
    // Nodes hidden or shown by the program leave the view as a click on the node's box does.
    if (mHiddenChanges != changesBefore || rowsChanged)
        ShowVisibilityChange(mLowestHiddenChange, offsetWasPastEnd);
}

void LTreeView::SpreadDescendantVisibility(std::uint32_t index)
{
    // A node hung elsewhere through GetNode may lie anywhere: its old ancestors' spreads no longer
    // reach it. Its place is found before the spread, which moves no node.
    SpreadHandEditedVisibility();
    SpreadSubtreeVisibility(index, false);
}

void LTreeView::SpreadHandEditedVisibility()
{
    if (!mHandedOut.empty())
        AdoptHandEdits();
    std::vector<std::uint32_t> edited;
    edited.swap(mReparentedByHand);
    for (const std::uint32_t link : edited)
    {
        if (!mLinks[link].alive || !mLinks[link].reparentedByHand)
            continue;
        mLinks[link].reparentedByHand = false;
        SpreadSubtreeVisibility(mOrder.IndexOf(link), true);
    }
}

void LTreeView::SpreadSubtreeVisibility(std::uint32_t index, bool withRoot)
{
    // Whether one of the node's own ancestors is collapsed: its hidden flag tells while every flag
    // follows the rule (the node's own check does not count for itself), its parent's when the
    // node's own flag is the one to set.
    const std::uint32_t root = LinkAt(index);
    const std::uint32_t parent = mLinks[root].parent;
    bool collapsedAbove = false;
    if (!IsVisibilitySound())
        collapsedAbove = AncestorCollapsed(root);
    else if (!withRoot)
        collapsedAbove = mPool[root].hidden;
    else if (parent < kRawParent)
        collapsedAbove = mPool[parent].hidden || !mPool[parent].checked;
    // Each node of the subtree, parents before children, from its parent: its descendants are
    // hidden when it is, or when it is collapsed.
    const std::vector<std::uint32_t>& links = CollectSubtree(root);
    if (mCollapsesBelow.size() < mLinks.size())
        mCollapsesBelow.resize(mLinks.size());
    mCollapsesBelow[root] = collapsedAbove || !mPool[root].checked ? 1 : 0;
    for (std::size_t k = 1; k < links.size(); ++k)
    {
        const std::uint32_t link = links[k];
        mCollapsesBelow[link] = mCollapsesBelow[mLinks[link].parent] != 0 || !mPool[link].checked ? 1 : 0;
    }
    const auto hiddenOf = [&](std::uint32_t link)
    {
        return link == root ? collapsedAbove : mCollapsesBelow[mLinks[link].parent] != 0;
    };
    // The flags are set in the nodes' order, as a pass over them would: hiding unselects, and the
    // anchor and end move off each node in turn.
    const auto size = static_cast<std::uint32_t>(links.size());
    bool block = static_cast<std::uint64_t>(index) + size <= NodeCount();
    for (std::uint32_t k = 1; block && k < size; ++k)
        block = mLinks[LinkAt(index + k)].mark == mMark;
    if (block)
    {
        for (std::uint32_t k = withRoot ? 0 : 1; k < size; ++k)
            SetNodeHidden(index + k, hiddenOf(LinkAt(index + k)));
        return;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> places;
    places.reserve(size);
    for (std::uint32_t k = withRoot ? 0 : 1; k < size; ++k)
        places.emplace_back(mOrder.IndexOf(links[k]), links[k]);
    std::sort(places.begin(), places.end());
    for (const auto& [place, link] : places)
        SetNodeHidden(place, hiddenOf(link));
}

void LTreeView::ShowVisibilityChange(std::uint32_t first, bool offsetWasPastEnd)
{
    BindItemControls(first);
    UpdateClientExtent();
    // Nodes hidden or shown above the top move the offset by their rows, so that the view keeps
    // its nodes; a view scrolled past the last shown node shows from the last one.
    if (offsetWasPastEnd || static_cast<std::int64_t>(first) < mTopIndex)
        KeepOffsetOnTop();
    // A top hidden with its parent's subtree gives way to the node its rows now begin with, the
    // one the offset names, as a list's hidden top does.
    if (IsValidIndex(mTopIndex) && Node(static_cast<std::uint32_t>(mTopIndex)).hidden)
        SetTopFromOffset(GetContentOrigin().y);
}

void LTreeView::SetNodeHidden(std::uint32_t index, bool hidden)
{
    if (Node(index).hidden == hidden)
        return;
    Node(index).hidden = hidden;
    ++mHiddenChanges;
    mLowestHiddenChange = std::min(mLowestHiddenChange, index);
    NoteHiddenChange(hidden);
    // A hidden node has no row, and no one can see it selected.
    if (hidden && !mSelectingAlone && !mMovingNode && Node(index).selection >= 0.5)
        UnselectItem(index);
}

void LTreeView::UnselectHiddenNodes(std::uint32_t first, std::uint32_t count)
{
    for (std::uint32_t i = first; i < first + count && IsValidIndex(i); ++i)
    {
        if (Node(i).hidden && Node(i).selection >= 0.5)
            UnselectItem(i);
    }
}

bool LTreeView::HasChildren(std::uint32_t index)
{
    return IsValidIndex(index) && mLinks[LinkAt(index)].firstChild != kNoLink;
}

bool LTreeView::IsVisibilitySound() const
{
    return mVisibilityKnown && mVisibilityRevision == mCheckRevision;
}

void LTreeView::NoteVisibility()
{
    mVisibilityKnown = true;
    mVisibilityRevision = mCheckRevision;
}

void LTreeView::RefreshNodeRow(std::int64_t index)
{
    if (mBulkUpdate || index < 0 || !IsValidIndex(static_cast<std::uint32_t>(index)))
        return;
    std::int32_t row = RowOfItem(static_cast<std::uint32_t>(index));
    if (row >= 0)
        RefreshItem(static_cast<std::uint32_t>(index), row);
}

void LTreeView::RefreshWhenChildrenChanged(std::uint32_t link, bool hadChildren)
{
    if (link >= kRawParent || !mLinks[link].alive || (mLinks[link].firstChild != kNoLink) == hadChildren)
        return;
    RefreshNodeRow(IndexOfLink(link));
}

LTreeView::HeldPlaces LTreeView::HoldPlaces()
{
    // The nodes that move are those the last walk over a subtree marked.
    const auto linkOf = [&](std::int32_t item)
    {
        return IsValidIndex(item) ? LinkAt(static_cast<std::uint32_t>(item)) : kNoLink;
    };
    HeldPlaces held{linkOf(mAnchorIndex), linkOf(mEndIndex), kNoLink};
    if (mTopIndex >= 0)
    {
        for (auto top = static_cast<std::uint32_t>(mTopIndex); top < NodeCount(); ++top)
        {
            if (mLinks[LinkAt(top)].mark != mMark)
            {
                held.top = LinkAt(top);
                break;
            }
        }
    }
    return held;
}

void LTreeView::FollowPlaces(const HeldPlaces& held)
{
    if (held.anchor != kNoLink)
        mAnchorIndex = IndexOfLink(held.anchor);
    if (held.end != kNoLink)
        mEndIndex = IndexOfLink(held.end);
    if (held.top != kNoLink)
        mTopIndex = IndexOfLink(held.top);
}

std::int32_t LTreeView::SetParent(std::uint32_t index, std::int32_t newParent)
{
    if (!mHandedOut.empty())
        AdoptHandEdits();
    const std::int32_t target = newParent < 0 ? -1 : newParent;
    const auto unchanged = static_cast<std::int32_t>(index);
    if (!IsValidIndex(index) || index == 0 || target == unchanged || IsParentOf(target, index))
        return unchanged;
    // A parent past the end, or inside the node's own subtree, would leave the tree broken. A node
    // no other names as its parent has no subtree besides itself, and moves alone, wherever it
    // lies.
    const std::uint32_t link = LinkAt(index);
    const bool leaf = mLinks[link].firstChild == kNoLink;
    if (target >= 0 &&
        (!IsValidIndex(target) || (!leaf && IsAncestor(unchanged, static_cast<std::uint32_t>(target)))))
        return unchanged;
    const ControlRCPtr hold(this);
    if (leaf)
        return MoveLeaf(index, target);

    // The node's block: its subtree, every descendant wherever it lies (out of depth-first order
    // the subtree may lie apart), in their order.
    const std::vector<std::uint32_t> block = SubtreeIndexes(index);
    const auto blockSize = static_cast<std::uint32_t>(block.size());
    // The place the node's block goes before, in the order without the block: the end of the
    // new parent's subtree, or of the tree. The block's own nodes do not count among the
    // parent's subtree after it moves.
    std::uint32_t insertAt = NodeCount() - blockSize;
    const std::uint32_t parentLink = target >= 0 ? LinkAt(static_cast<std::uint32_t>(target)) : kNoLink;
    if (target >= 0)
    {
        const auto parent = static_cast<std::uint32_t>(target);
        const std::uint32_t parentEnd = parent + static_cast<std::uint32_t>(GetDescendantCount(parent));
        insertAt = parentEnd + 1 -
                   static_cast<std::uint32_t>(std::upper_bound(block.begin(), block.end(), parentEnd) -
                                              block.begin());
    }
    const bool visibilityKnown = IsVisibilitySound();
    const std::uint32_t oldParent = mLinks[link].parent;
    const bool parentHadChildren = parentLink != kNoLink && mLinks[parentLink].firstChild != kNoLink;
    std::vector<std::uint32_t> links;
    links.reserve(blockSize);
    for (const std::uint32_t i : block)
        links.push_back(LinkAt(i));
    const HeldPlaces held = HoldPlaces();
    EraseFromOrder(block);
    mOrder.InsertRun(insertAt, links);
    FollowPlaces(held);
    // Out of order, nodes under the node may lie before it, and go before it.
    const auto moved = static_cast<std::uint32_t>(IndexOfLink(link));
    if (parentLink == kNoLink)
        Unhang(link);
    else
        Hang(link, parentLink);
    const std::int32_t parentNow = parentLink == kNoLink ? -1 : IndexOfLink(parentLink);
    if (mLevelsKnown)
    {
        // The subtree's levels from the node's new one, parents before children.
        const std::vector<std::uint32_t>& subtree = CollectSubtree(link);
        mLinks[link].level = parentLink == kNoLink ? 0 : mLinks[parentLink].level + 1;
        for (std::size_t k = 1; k < subtree.size(); ++k)
            mLinks[subtree[k]].level = mLinks[mLinks[subtree[k]].parent].level + 1;
    }

    // The node and its subtree hidden or shown under their new ancestors.
    mMovingNode = true;
    SpreadSubtreeVisibility(moved, true);
    mMovingNode = false;
    UpdateClientExtent();
    BindItemControls(static_cast<std::uint32_t>(
        std::max<std::int64_t>(0, std::min<std::int64_t>(block.front(), insertAt) - 1)));
    RefreshWhenChildrenChanged(oldParent, true);
    RefreshWhenChildrenChanged(parentLink, parentHadChildren);
    // Nodes moved and were hidden or shown anywhere: the offset names the top again.
    KeepOffsetOnTop();
    ExpandForMovedNode(parentNow);
    UnselectHiddenNodes(insertAt, blockSize);
    if (visibilityKnown)
        NoteVisibility();
    return static_cast<std::int32_t>(moved);
}

std::int32_t LTreeView::MoveLeaf(std::uint32_t index, std::int32_t target)
{
    // A leaf going up stops below the new parent or the first of its descendants met: it stays
    // when the node above it is one of them, as every node hung while a tree is built in
    // depth-first order does. Otherwise it goes to the end of the new parent's subtree, or of
    // the tree. Only the nodes between its old and new places move, each by one.
    const std::uint32_t count = NodeCount();
    std::uint32_t insertAt = count - 1;
    if (target >= 0)
    {
        const auto parent = static_cast<std::uint32_t>(target);
        if (parent < index && (parent == index - 1 || IsAncestor(target, index - 1)))
        {
            insertAt = index;
        }
        else
        {
            const std::uint32_t parentEnd = parent + static_cast<std::uint32_t>(GetDescendantCount(parent));
            if (parent < index)
                insertAt = index <= parentEnd ? index : parentEnd + 1;
            else
                insertAt = parentEnd;
        }
    }
    const bool offsetWasPastEnd = OffsetPastShownItems();
    const bool visibilityKnown = IsVisibilitySound();
    const bool wasHidden = Node(index).hidden;
    const std::uint32_t link = LinkAt(index);
    const std::uint32_t oldParent = mLinks[link].parent;
    const std::uint32_t parentLink = target >= 0 ? LinkAt(static_cast<std::uint32_t>(target)) : kNoLink;
    const bool parentHadChildren = parentLink != kNoLink && mLinks[parentLink].firstChild != kNoLink;
    if (insertAt != index)
    {
        // The anchor, the end and the top follow their nodes.
        CollectSubtree(link);
        const HeldPlaces held = HoldPlaces();
        mOrder.Erase(index);
        mOrder.Insert(insertAt, link);
        FollowPlaces(held);
    }
    if (parentLink == kNoLink)
        Unhang(link);
    else
        Hang(link, parentLink);
    const std::int32_t parentNow = parentLink == kNoLink ? -1 : IndexOfLink(parentLink);
    if (mLevelsKnown)
        mLinks[link].level = parentLink == kNoLink ? 0 : mLinks[parentLink].level + 1;
    // While every flag follows the rule the new parent's own tells whether one of its ancestors
    // is collapsed.
    bool collapsed = false;
    if (parentLink != kNoLink)
    {
        const TreeNodeRecord& parent = mPool[parentLink];
        collapsed = !parent.checked || (visibilityKnown ? parent.hidden : AncestorCollapsed(link));
    }
    mMovingNode = true;
    SetNodeHidden(insertAt, collapsed);
    mMovingNode = false;
    // The content is as high as before unless the leaf was hidden or shown; its row, when it has
    // one, is shown anew with the rows after it.
    if (wasHidden != collapsed)
        UpdateClientExtent();
    const std::uint32_t first = std::min(index, insertAt);
    BindItemControls(first > 0 ? first - 1 : 0);
    RefreshWhenChildrenChanged(oldParent, true);
    RefreshWhenChildrenChanged(parentLink, parentHadChildren);
    if (offsetWasPastEnd || static_cast<std::int64_t>(first) <= mTopIndex || !IsValidIndex(mTopIndex))
        KeepOffsetOnTop();
    ExpandForMovedNode(parentNow);
    UnselectHiddenNodes(insertAt, 1);
    if (visibilityKnown)
        NoteVisibility();
    return static_cast<std::int32_t>(insertAt);
}

void LTreeView::ExpandForMovedNode(std::int32_t parentNow)
{
    if (parentNow >= 0 && !Node(static_cast<std::uint32_t>(parentNow)).checked)
    {
        // Expanded so that the moved node shows: through the row's box when the parent is in
        // view, so that the box's own notifications do the rest.
        const auto parent = static_cast<std::uint32_t>(parentNow);
        const std::int32_t row = RowOfItem(parent);
        const RCPtr<LCheckedListBoxItem> control =
            row >= 0 ? GetItemControlAt(static_cast<std::uint32_t>(row)) : RCPtr<LCheckedListBoxItem>();
        const RCPtr<LButton> checkBox = control ? control->GetCheckBox() : RCPtr<LButton>();
        if (checkBox && IsAutoCheck())
            checkBox->SetValue(1.0);
        if (!Node(parent).checked)
        {
            // Only the parent's descendants can be out of step with its new check, and the next
            // step puts them right: the parent's own flag still tells of its ancestors.
            const bool known = IsVisibilitySound();
            SetItemChecked(parent, true);
            if (known)
                mVisibilityRevision = mCheckRevision;
        }
        const bool offsetWasPastEnd = OffsetPastShownItems();
        mLowestHiddenChange = parent;
        SpreadDescendantVisibility(parent);
        ShowVisibilityChange(mLowestHiddenChange, offsetWasPastEnd);
    }
}
} // namespace NV

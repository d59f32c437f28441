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
    if (!mFreeLinks.empty())
    {
        const std::uint32_t link = mFreeLinks.back();
        mFreeLinks.pop_back();
        mLinks[link] = NodeLink();
        mLinks[link].parent = kNoLink;
        return link;
    }
    mLinks.push_back(NodeLink());
    mLinks.back().parent = kNoLink;
    return static_cast<std::uint32_t>(mLinks.size() - 1);
}

void LTreeView::MoveGapTo(std::size_t index)
{
    // Only the nodes between the gap and the place change slots, and their links follow them.
    const std::size_t gap = mGapEnd - mGapStart;
    if (index < mGapStart)
    {
        for (std::size_t from = mGapStart; from-- > index;)
        {
            TreeNodeRecord& moved = mSlots[from + gap];
            moved = std::move(mSlots[from]);
            mLinks[moved.link].slot = static_cast<std::uint32_t>(from + gap);
        }
        mGapEnd -= mGapStart - index;
        mGapStart = index;
    }
    else if (index > mGapStart)
    {
        for (std::size_t to = mGapStart; to < index; ++to)
        {
            TreeNodeRecord& moved = mSlots[to];
            moved = std::move(mSlots[to + gap]);
            mLinks[moved.link].slot = static_cast<std::uint32_t>(to);
        }
        mGapEnd += index - mGapStart;
        mGapStart = index;
    }
}

void LTreeView::InsertNode(std::uint32_t index, TreeNodeRecord&& node)
{
    if (mGapStart == mGapEnd)
    {
        // A new block twice as large, the gap at the place of the insertion.
        const std::size_t count = NodeCount();
        std::vector<TreeNodeRecord> grown(std::max<std::size_t>(16, mSlots.size() * 2));
        const std::size_t gap = grown.size() - count;
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::size_t slot = i < index ? i : i + gap;
            grown[slot] = std::move(Node(static_cast<std::uint32_t>(i)));
            mLinks[grown[slot].link].slot = static_cast<std::uint32_t>(slot);
        }
        mSlots = std::move(grown);
        mGapStart = index;
        mGapEnd = index + gap;
    }
    MoveGapTo(index);
    mLinks[node.link].slot = static_cast<std::uint32_t>(mGapStart);
    mSlots[mGapStart++] = std::move(node);
}

TreeNodeRecord LTreeView::TakeNode(std::uint32_t index)
{
    MoveGapTo(index);
    TreeNodeRecord node = std::move(mSlots[mGapEnd]);
    mSlots[mGapEnd++] = TreeNodeRecord();
    return node;
}

void LTreeView::EraseNodes(std::uint32_t index, std::uint32_t count)
{
    MoveGapTo(index);
    for (std::uint32_t k = 0; k < count; ++k)
    {
        TreeNodeRecord& node = mSlots[mGapEnd + k];
        NodeLink& link = mLinks[node.link];
        if (link.parent < kRawParent)
            --mLinks[link.parent].children;
        link.parent = kNoLink;
        mFreeLinks.push_back(node.link);
        node = TreeNodeRecord();
    }
    mGapEnd += count;
}

void LTreeView::PlaceNodes(std::vector<TreeNodeRecord>&& nodes)
{
    mSlots = std::move(nodes);
    mGapStart = mSlots.size();
    mGapEnd = mSlots.size();
    for (std::size_t slot = 0; slot < mSlots.size(); ++slot)
        mLinks[mSlots[slot].link].slot = static_cast<std::uint32_t>(slot);
}

std::int32_t LTreeView::ParentOf(std::uint32_t index)
{
    if (!mHandedOut.empty())
        AdoptHandEdits();
    const NodeLink& link = mLinks[Node(index).link];
    if (link.parent == kNoLink)
        return -1;
    if (link.parent == kRawParent)
        return link.rawParent;
    return IndexOfLink(link.parent);
}

void LTreeView::LinkParent(std::uint32_t index, std::int32_t parentIndex)
{
    NodeLink& link = mLinks[Node(index).link];
    if (link.parent < kRawParent)
        --mLinks[link.parent].children;
    if (parentIndex == -1)
    {
        link.parent = kNoLink;
    }
    else if (!IsValidIndex(parentIndex))
    {
        link.parent = kRawParent;
        link.rawParent = parentIndex;
    }
    else
    {
        link.parent = Node(static_cast<std::uint32_t>(parentIndex)).link;
        ++mLinks[link.parent].children;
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
        if (!entry.handedOut)
            continue;
        entry.handedOut = false;
        const std::int32_t index = IndexOfLink(link);
        if (!IsValidIndex(index) || Node(static_cast<std::uint32_t>(index)).link != link)
            continue;
        const std::int32_t written = Node(static_cast<std::uint32_t>(index)).parent;
        if (written != entry.handedParent)
            LinkParent(static_cast<std::uint32_t>(index), written < 0 ? -1 : written);
    }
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
    mOrderKnown = false;
    mVisibilityKnown = false;
    mLevelsKnown = false;
    mSelectionByHand = true;
    ForgetHiddenCount();
    TreeNodeRecord& node = Node(index);
    NodeLink& link = mLinks[node.link];
    node.parent = ParentOf(index);
    link.handedParent = node.parent;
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
    // node keeps its ancestors, so its level.
    // The node before loses its box when its children came right after it.
    const bool childrenCut = index > 0 && HasChildren(index - 1);
    TreeNodeRecord node;
    node.link = NewLink();
    InsertNode(index, std::move(node));
    // A top-level node inside a subtree cuts it in two.
    RecheckOrder({index + 1});
    if (childrenCut)
        RefreshNodeRow(static_cast<std::int64_t>(index) - 1);
    return S_OK;
}

NVRESULT LTreeView::EraseItemRecord(std::uint32_t index)
{
    if (!IsValidIndex(index))
        return E_INVALIDARG;
    if (!mHandedOut.empty())
        AdoptHandEdits();
    // The node before shows its box anew when its children came or go with the removal.
    const bool hadChildren = index > 0 && HasChildren(index - 1);
    const auto refreshBefore = [&]
    {
        if (index > 0 && HasChildren(index - 1) != hadChildren)
            RefreshNodeRow(static_cast<std::int64_t>(index) - 1);
    };
    if (IsOrderSound())
    {
        // The nodes the removal takes with it are the block of its subtree right after it. The
        // nodes that stay keep their ancestors and so their levels, and the order stays sound.
        const auto size = static_cast<std::uint32_t>(GetDescendantCount(index)) + 1;
        for (std::uint32_t i = index; i < index + size; ++i)
        {
            if (Node(i).checked)
                --mCheckedCount;
        }
        EraseNodes(index, size);
        refreshBefore();
        return S_OK;
    }
    // Out of order the subtree may lie apart: every node whose parents lead up to the removed one
    // goes, wherever it lies, found before any node moves. The nodes that stay keep their
    // ancestors, so their levels.
    std::vector<bool> gone(NodeCount(), false);
    MarkSubtree(index, gone);
    std::vector<TreeNodeRecord> kept;
    kept.reserve(NodeCount());
    std::vector<std::uint32_t> freed;
    for (std::uint32_t i = 0; i < NodeCount(); ++i)
    {
        TreeNodeRecord& node = Node(i);
        if (!gone[i])
        {
            kept.push_back(std::move(node));
            continue;
        }
        if (node.checked)
            --mCheckedCount;
        freed.push_back(node.link);
    }
    for (const std::uint32_t link : freed)
    {
        NodeLink& entry = mLinks[link];
        if (entry.parent < kRawParent)
            --mLinks[entry.parent].children;
        entry.parent = kNoLink;
        mFreeLinks.push_back(link);
    }
    PlaceNodes(std::move(kept));
    mOrderKnown = false;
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
    std::swap(Node(a), Node(b));
    std::swap(mLinks[Node(a).link].slot, mLinks[Node(b).link].slot);
    for (std::uint32_t i = 0; i < count; ++i)
        LinkParent(i, parents[i]);
    mOrderKnown = false;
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
    // it by one place; the subtree goes with it.
    if (!IsOrderSound())
    {
        // Out of order the subtree may lie apart: every descendant goes, wherever it lies, and
        // the items after each one move up.
        std::vector<bool> gone(NodeCount(), false);
        MarkSubtree(index, gone);
        for (std::uint32_t i = NodeCount(); i-- > 0;)
        {
            if (gone[i] && i != index)
                UnselectItem(i);
        }
        std::vector<std::int32_t> placeOf(NodeCount(), -1);
        std::int32_t place = 0;
        for (std::size_t i = 0; i < NodeCount(); ++i)
        {
            if (!gone[i])
                placeOf[i] = place++;
        }
        const auto follow = [&](std::int32_t item)
        {
            return IsValidIndex(item) ? placeOf[static_cast<std::size_t>(item)] : item;
        };
        const std::int32_t anchor = follow(mAnchorIndex);
        const std::int32_t end = follow(mEndIndex);
        // The list box shows the nodes again from the one it removes; nodes before it may have
        // gone as well, and the offset names the top again.
        const NVRESULT result = LCheckedListBox::RemoveItem(index);
        if (result >= 0)
        {
            mAnchorIndex = anchor;
            mEndIndex = end;
            BindItemControls(0);
            KeepOffsetOnTop();
        }
        return result;
    }
    const auto removed = static_cast<std::uint32_t>(GetDescendantCount(index)) + 1;
    const std::uint32_t last = index + removed - 1;
    for (std::uint32_t i = last; i > index; --i)
        UnselectItem(i);
    const auto after = [&](std::int32_t item) -> std::int32_t
    {
        if (item < 0 || static_cast<std::uint32_t>(item) < index)
            return item;
        return static_cast<std::uint32_t>(item) > last ? item - static_cast<std::int32_t>(removed) : -1;
    };
    const std::int32_t anchor = after(mAnchorIndex);
    const std::int32_t end = after(mEndIndex);
    const NVRESULT result = LCheckedListBox::RemoveItem(index);
    if (result >= 0)
    {
        mAnchorIndex = anchor;
        mEndIndex = end;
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
    SpreadDescendantVisibility(node);
    mSelectingAlone = false;
    ShowVisibilityChange(node, offsetWasPastEnd);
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
    return Node(index).level;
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
    std::vector<std::uint8_t> state(NodeCount(), kNotReached);
    std::vector<std::uint32_t> path;
    for (std::uint32_t start = 0; start < NodeCount(); ++start)
    {
        path.clear();
        std::uint32_t node = start;
        std::int32_t above = -1;
        while (true)
        {
            if (state[node] == kDone)
            {
                above = Node(node).level;
                break;
            }
            if (state[node] == kOnPath)
            {
                above = count;
                break;
            }
            state[node] = kOnPath;
            path.push_back(node);
            const std::int32_t parent = ParentOf(node);
            if (parent < 0 || parent >= count)
                break;
            node = static_cast<std::uint32_t>(parent);
        }
        for (std::size_t k = path.size(); k-- > 0;)
        {
            above = std::min(count, above + 1);
            Node(path[k]).level = above;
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
    const std::int32_t level = Node(index).level;
    std::uint32_t next = index + 1;
    while (next < NodeCount() && Node(next).level > level)
        ++next;
    return static_cast<std::int32_t>(next - index - 1);
}

bool LTreeView::IsAncestor(std::int32_t ancestor, std::uint32_t index)
{
    if (!IsValidIndex(ancestor))
        return false;
    EnsureLevels();
    // Each step up is a level up, so the walk ends at the ancestor's level rather than at the
    // top. Bounded by the node count: parent indexes set by hand may form a loop, whose nodes
    // all count as deep as the tree is long.
    const std::int32_t level = Node(static_cast<std::uint32_t>(ancestor)).level;
    const bool looped = level >= static_cast<std::int32_t>(NodeCount());
    std::size_t steps = 0;
    for (std::int32_t parent = ParentOf(index); IsValidIndex(parent) && steps < NodeCount();
         parent = ParentOf(static_cast<std::uint32_t>(parent)), ++steps)
    {
        if (parent == ancestor)
            return true;
        if (!looped && Node(static_cast<std::uint32_t>(parent)).level <= level)
            return false;
    }
    return false;
}

bool LTreeView::AncestorCollapsed(std::uint32_t index)
{
    std::size_t steps = 0;
    for (std::int32_t parent = ParentOf(index); IsValidIndex(parent) && steps < NodeCount();
         parent = ParentOf(static_cast<std::uint32_t>(parent)), ++steps)
    {
        if (!Node(static_cast<std::uint32_t>(parent)).checked)
            return true;
    }
    return false;
}

void LTreeView::SpreadVisibility(std::uint32_t first, std::uint32_t end, bool collapsedAbove,
                                 std::int32_t collapsedLevel)
{
    // In depth-first order a node's ancestors below a level are those of the node before it, so
    // the shallowest collapsed node on the path down is enough to know: it leaves the path at the
    // first node as shallow as it is, and every deeper collapsed one with it.
    for (std::uint32_t i = first; i < end; ++i)
    {
        const TreeNodeRecord& node = Node(i);
        if (collapsedLevel >= node.level)
            collapsedLevel = -1;
        const bool checked = node.checked;
        const std::int32_t level = node.level;
        SetNodeHidden(i, collapsedAbove || collapsedLevel >= 0);
        if (collapsedLevel < 0 && !checked)
            collapsedLevel = level;
    }
}

void LTreeView::UpdateDescendantVisibility(std::uint32_t index)
{
    if (!IsValidIndex(index))
        return;
    const ControlRCPtr hold(this);
    const bool offsetWasPastEnd = OffsetPastShownItems();
    const std::uint64_t changesBefore = mHiddenChanges;
    SpreadDescendantVisibility(index);
    // Nodes hidden or shown by the program leave the view as a click on the node's box does.
    if (mHiddenChanges != changesBefore)
        ShowVisibilityChange(index, offsetWasPastEnd);
}

void LTreeView::SpreadDescendantVisibility(std::uint32_t index)
{
    if (IsOrderSound())
    {
        // The descendants are the block after the node, each with its level; whether one of the
        // node's own ancestors is collapsed, its hidden flag tells while every flag follows the
        // rule (the node's own check does not count for itself).
        EnsureLevels();
        const bool collapsedAbove = IsVisibilitySound() ? Node(index).hidden : AncestorCollapsed(index);
        const std::uint32_t end = index + 1 + static_cast<std::uint32_t>(GetDescendantCount(index));
        SpreadVisibility(index + 1, end, collapsedAbove, Node(index).checked ? -1 : Node(index).level);
        return;
    }
    // Out of depth-first order a subtree may have gaps: a pass over the nodes after it that
    // stopped at the first one outside would leave the descendants past the gap as they were,
    // shown under a collapsed node.
    SpreadVisibilityOutOfOrder(static_cast<std::int32_t>(index));
    mVisibilityKnown = false;
}

void LTreeView::ShowVisibilityChange(std::uint32_t first, bool offsetWasPastEnd)
{
    BindItemControls(first);
    UpdateClientExtent();
    // Nodes hidden or shown above the top move the offset by their rows, so that the view keeps
    // its nodes; a view scrolled past the last shown node shows from the last one.
    if (offsetWasPastEnd || static_cast<std::int64_t>(first) < mTopIndex)
        KeepOffsetOnTop();
}

void LTreeView::SpreadVisibilityOutOfOrder(std::int32_t root)
{
    // Each node's path up is followed until it meets a node already seen, so every node is looked
    // at about once; a path longer than the tree is a loop of parent indexes set by hand, whose
    // nodes are answered by the bounded walks.
    const std::size_t count = NodeCount();
    std::vector<bool> seen(count, false);
    std::vector<bool> collapsed(count, false);
    std::vector<bool> under(count, false);
    std::vector<std::uint32_t> path;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        path.clear();
        std::int32_t at = static_cast<std::int32_t>(i);
        while (IsValidIndex(at) && !seen[static_cast<std::size_t>(at)] && path.size() <= count)
        {
            path.push_back(static_cast<std::uint32_t>(at));
            at = ParentOf(static_cast<std::uint32_t>(at));
        }
        const bool looped = path.size() > count;
        for (auto k = path.size(); k-- > 0;)
        {
            const std::uint32_t node = path[k];
            if (seen[node])
                continue;
            const std::int32_t parent = ParentOf(node);
            if (looped)
            {
                collapsed[node] = AncestorCollapsed(node);
                under[node] = root < 0 || IsAncestor(root, node);
            }
            else if (IsValidIndex(parent))
            {
                const auto up = static_cast<std::size_t>(parent);
                collapsed[node] = !Node(static_cast<std::uint32_t>(up)).checked || collapsed[up];
                under[node] = root < 0 || parent == root || under[up];
            }
            else
            {
                under[node] = root < 0;
            }
            seen[node] = true;
        }
        if (under[i])
            SetNodeHidden(i, collapsed[i]);
    }
}

void LTreeView::UpdateAllVisibility()
{
    if (IsOrderSound())
    {
        EnsureLevels();
        SpreadVisibility(0, NodeCount(), false, -1);
        return;
    }
    SpreadVisibilityOutOfOrder(-1);
}

void LTreeView::SetNodeHidden(std::uint32_t index, bool hidden)
{
    if (Node(index).hidden == hidden)
        return;
    Node(index).hidden = hidden;
    ++mHiddenChanges;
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
    // The same answer as GetDescendantCount (index) != 0, without walking the subtree.
    if (!IsValidIndex(index) || index + 1 >= NodeCount())
        return false;
    EnsureLevels();
    return Node(index + 1).level > Node(index).level;
}

bool LTreeView::FollowsPreviousNode(std::uint32_t index)
{
    const std::int32_t parent = ParentOf(index);
    if (parent == -1)
        return true;
    if (parent < 0 || static_cast<std::uint32_t>(parent) >= index)
        return false;
    return static_cast<std::uint32_t>(parent) == index - 1 || IsAncestor(parent, index - 1);
}

bool LTreeView::IsOrderSound()
{
    if (!mHandedOut.empty())
        AdoptHandEdits();
    if (!mOrderKnown)
    {
        // The nodes out of order are followed one by one while they are few; with more, the tree
        // counts as out of order until a change makes it look again.
        mStray.clear();
        mStrayOverflow = false;
        for (std::uint32_t i = 0; i < NodeCount() && !mStrayOverflow; ++i)
        {
            if (!FollowsPreviousNode(i))
            {
                mStray.push_back(Node(i).link);
                mStrayOverflow = mStray.size() > kMostStrays;
            }
        }
        mOrderKnown = true;
    }
    return !mStrayOverflow && mStray.empty();
}

void LTreeView::RecheckOrder(std::initializer_list<std::uint32_t> places)
{
    if (!mOrderKnown || mStrayOverflow)
        return;
    // A stray may have been removed, or put in order by the change.
    std::vector<std::uint32_t> stray;
    const auto note = [&](std::uint32_t place)
    {
        const std::uint32_t link = Node(place).link;
        if (!FollowsPreviousNode(place) && std::find(stray.begin(), stray.end(), link) == stray.end())
            stray.push_back(link);
    };
    for (const std::uint32_t link : mStray)
    {
        const std::int32_t index = IndexOfLink(link);
        if (IsValidIndex(index) && Node(static_cast<std::uint32_t>(index)).link == link)
            note(static_cast<std::uint32_t>(index));
    }
    for (const std::uint32_t place : places)
    {
        if (place < NodeCount())
            note(place);
    }
    mStray = std::move(stray);
    mStrayOverflow = mStray.size() > kMostStrays;
}

bool LTreeView::IsVisibilitySound() const
{
    return mVisibilityKnown && mVisibilityRevision == mCheckRevision;
}

void LTreeView::NoteVisibility()
{
    // Only in a sound tree does a pass over each subtree reach every descendant.
    mVisibilityKnown = IsOrderSound();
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

void LTreeView::Reorder(const std::vector<std::uint32_t>& order)
{
    // The links go with their nodes: no parent changes.
    std::vector<std::int32_t> placeOf(NodeCount(), -1);
    for (std::size_t k = 0; k < order.size(); ++k)
        placeOf[order[k]] = static_cast<std::int32_t>(k);
    std::vector<TreeNodeRecord> nodes;
    nodes.reserve(order.size());
    for (const std::uint32_t from : order)
        nodes.push_back(std::move(Node(from)));
    PlaceNodes(std::move(nodes));
    const auto follow = [&](std::int32_t& item)
    {
        if (item >= 0 && static_cast<std::size_t>(item) < placeOf.size())
            item = placeOf[static_cast<std::size_t>(item)];
    };
    follow(mAnchorIndex);
    follow(mEndIndex);
}

std::int32_t LTreeView::SetParent(std::uint32_t index, std::int32_t newParent)
{
    if (!mHandedOut.empty())
        AdoptHandEdits();
    const std::int32_t target = newParent < 0 ? -1 : newParent;
    const auto unchanged = static_cast<std::int32_t>(index);
    if (!IsValidIndex(index) || index == 0 || target == unchanged || ParentOf(index) == target)
        return unchanged;
    // A parent past the end, or inside the node's own subtree, would leave the tree broken. In
    // depth-first order the subtree lies after the node: a parent above it is never inside.
    if (target >= 0 && (!IsValidIndex(target) || (!(target < unchanged && IsOrderSound()) &&
                                                  IsAncestor(unchanged, static_cast<std::uint32_t>(target)))))
        return unchanged;
    const ControlRCPtr hold(this);
    // A node no other names as its parent moves alone, wherever it lies.
    if (mLinks[Node(index).link].children == 0)
        return MoveLeaf(index, target);

    const auto count = NodeCount();
    const auto subtree = static_cast<std::uint32_t>(GetDescendantCount(index)) + 1;
    const bool wasSound = IsOrderSound();
    // The node's block: in a sound tree its subtree right after it; out of order the subtree
    // may lie apart, and every descendant goes along wherever it lies, or it would be left
    // before its parent.
    std::vector<bool> inBlock(count, false);
    std::uint32_t blockSize = subtree;
    if (wasSound)
    {
        for (std::uint32_t i = index; i < index + subtree; ++i)
            inBlock[i] = true;
    }
    else
    {
        blockSize = MarkSubtree(index, inBlock);
    }
    // The place the node's block goes before, in the order without the block: the end of the
    // new parent's subtree, or of the tree.
    std::uint32_t insertAt = count - blockSize;
    if (target >= 0)
    {
        const auto parent = static_cast<std::uint32_t>(target);
        const std::uint32_t parentEnd = parent + static_cast<std::uint32_t>(GetDescendantCount(parent));
        // The block's own nodes do not count among the parent's subtree after it moves.
        insertAt = parentEnd + 1;
        if (wasSound)
        {
            if (parentEnd >= index)
                insertAt -= std::min(subtree, parentEnd + 1 - index);
        }
        else
        {
            for (std::uint32_t i = 0; i <= parentEnd; ++i)
                insertAt -= inBlock[i] ? 1 : 0;
        }
    }

    std::vector<std::uint32_t> order;
    order.reserve(count);
    std::vector<std::uint32_t> block;
    block.reserve(blockSize);
    for (std::uint32_t i = 0; i < count; ++i)
        (inBlock[i] ? block : order).push_back(i);
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(insertAt), block.begin(), block.end());
    // The new parent's link is its own wherever it goes.
    const std::uint32_t parentLink = target >= 0 ? Node(static_cast<std::uint32_t>(target)).link : kNoLink;
    Reorder(order);
    const std::uint32_t moved = insertAt;
    const std::int32_t parentNow = parentLink == kNoLink ? -1 : IndexOfLink(parentLink);
    LinkParent(moved, parentNow);
    mLevelsKnown = false;
    // The nodes whose neighbour above changed: at the block's new and old places.
    if (wasSound)
        RecheckOrder({moved, moved + subtree, index, index + subtree});
    else
        mOrderKnown = false;

    mMovingNode = true;
    UpdateAllVisibility();
    mMovingNode = false;
    UpdateClientExtent();
    BindItemControls(
        static_cast<std::uint32_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(index, moved) - 1)));
    // Nodes moved and were hidden or shown anywhere: the offset names the top again.
    KeepOffsetOnTop();
    ExpandForMovedNode(parentNow);
    UnselectHiddenNodes(moved, blockSize);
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
    const std::uint32_t parentLink = target >= 0 ? Node(static_cast<std::uint32_t>(target)).link : kNoLink;
    if (insertAt != index)
    {
        InsertNode(insertAt, TakeNode(index));
        // The anchor and the end follow their nodes.
        const auto follow = [&](std::int32_t& item)
        {
            if (item == static_cast<std::int32_t>(index))
                item = static_cast<std::int32_t>(insertAt);
            else if (index < insertAt && item > static_cast<std::int32_t>(index) &&
                     item <= static_cast<std::int32_t>(insertAt))
                --item;
            else if (insertAt < index && item >= static_cast<std::int32_t>(insertAt) &&
                     item < static_cast<std::int32_t>(index))
                ++item;
        };
        follow(mAnchorIndex);
        follow(mEndIndex);
    }
    const std::int32_t parentNow = parentLink == kNoLink ? -1 : IndexOfLink(parentLink);
    LinkParent(insertAt, parentNow);
    if (mLevelsKnown)
        Node(insertAt).level = parentNow >= 0 ? Node(static_cast<std::uint32_t>(parentNow)).level + 1 : 0;
    // The leaf's new path may put it, the node after it or the node now at its old place out of
    // order, or in order again.
    RecheckOrder({insertAt, insertAt + 1, index, index + 1});
    // While every flag follows the rule the new parent's own tells whether one of its ancestors
    // is collapsed.
    bool collapsed = false;
    if (parentNow >= 0)
    {
        const TreeNodeRecord& parent = Node(static_cast<std::uint32_t>(parentNow));
        collapsed = !parent.checked || (visibilityKnown ? parent.hidden : AncestorCollapsed(insertAt));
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
    if (offsetWasPastEnd || static_cast<std::int64_t>(first) <= mTopIndex || !IsValidIndex(mTopIndex))
        KeepOffsetOnTop();
    ExpandForMovedNode(parentNow);
    UnselectHiddenNodes(insertAt, 1);
    if (visibilityKnown)
        NoteVisibility();
    return static_cast<std::int32_t>(insertAt);
}

std::uint32_t LTreeView::MarkSubtree(std::uint32_t index, std::vector<bool>& inBlock)
{
    // Each node's path up is followed until it meets a node already known to be in or out, so
    // every node is looked at about once. Parent indexes set by hand may form a loop: a path
    // longer than the tree is out.
    constexpr std::uint8_t kUnknown = 0;
    constexpr std::uint8_t kIn = 1;
    constexpr std::uint8_t kOut = 2;
    const std::size_t count = NodeCount();
    std::vector<std::uint8_t> state(count, kUnknown);
    state[index] = kIn;
    std::vector<std::uint32_t> path;
    std::uint32_t size = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        path.clear();
        std::int32_t at = static_cast<std::int32_t>(i);
        while (IsValidIndex(at) && state[static_cast<std::size_t>(at)] == kUnknown && path.size() <= count)
        {
            path.push_back(static_cast<std::uint32_t>(at));
            at = ParentOf(static_cast<std::uint32_t>(at));
        }
        const std::uint8_t found =
            IsValidIndex(at) && path.size() <= count ? state[static_cast<std::size_t>(at)] : kOut;
        for (const std::uint32_t node : path)
            state[node] = found;
        inBlock[i] = state[i] == kIn;
        size += inBlock[i] ? 1 : 0;
    }
    return size;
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
        SpreadDescendantVisibility(parent);
        ShowVisibilityChange(parent, offsetWasPastEnd);
    }
}
} // namespace NV

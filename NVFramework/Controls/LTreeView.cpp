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

// --- Record operations ----------------------------------------------------------------------------

std::uint32_t LTreeView::GetItemCount()
{
    return static_cast<std::uint32_t>(mNodes.size());
}

ItemRecord& LTreeView::GetItemRecord(std::uint32_t index)
{
    return mNodes[index];
}

CheckedItemRecord& LTreeView::GetCheckedItemRecord(std::uint32_t index)
{
    return mNodes[index];
}

TreeNodeRecord& LTreeView::GetNode(std::uint32_t index)
{
    // The caller may change the parent, the flags or all of them.
    mOrder = Order::kUnknown;
    mVisibilityKnown = false;
    mLevelsKnown = false;
    mParentBound = kNoParentBound;
    mSelectionByHand = true;
    ForgetHiddenCount();
    return mNodes[index];
}

void LTreeView::RecountCheckedItems()
{
    mCheckedCount = static_cast<std::int32_t>(
        std::count_if(mNodes.begin(), mNodes.end(), [](const TreeNodeRecord& node) { return node.checked; }));
}

NVRESULT LTreeView::InsertItemRecord(std::uint32_t index)
{
    // Nodes after the new one move down a place: their parents' indexes follow. In a sound tree
    // every parent lies before its node, so only the nodes after it can name one that moves, and
    // a node added at the end moves none. Every node keeps its ancestors, so its level.
    const std::size_t from = mOrder == Order::kSound ? index : 0;
    if (mParentBound >= static_cast<std::int64_t>(index))
    {
        for (std::size_t i = from; i < mNodes.size(); ++i)
        {
            if (mNodes[i].parent >= static_cast<std::int64_t>(index))
                ++mNodes[i].parent;
        }
        if (mParentBound != kNoParentBound)
            ++mParentBound;
    }
    mNodes.insert(mNodes.begin() + static_cast<std::ptrdiff_t>(index), TreeNodeRecord());
    // A top-level node inside a subtree cuts it in two.
    if (mOrder == Order::kSound && index + 1 < mNodes.size() && !FollowsPreviousNode(index + 1))
        mOrder = Order::kBroken;
    return S_OK;
}

NVRESULT LTreeView::EraseItemRecord(std::uint32_t index)
{
    if (!IsValidIndex(index))
        return E_INVALIDARG;
    if (IsOrderSound())
    {
        // The nodes the removal takes with it are the block of its subtree right after it, and
        // the parent indexes that follow them name nodes past the block: one pass does it all.
        // The nodes that stay keep their ancestors and so their levels, and the order stays sound.
        const auto size = static_cast<std::uint32_t>(GetDescendantCount(index)) + 1;
        const std::uint32_t end = index + size;
        for (std::uint32_t i = index; i < end; ++i)
        {
            if (mNodes[i].checked)
                --mCheckedCount;
        }
        mNodes.erase(mNodes.begin() + static_cast<std::ptrdiff_t>(index),
                     mNodes.begin() + static_cast<std::ptrdiff_t>(end));
        // The nodes above stay under parents above them. No later node has to be looked at when
        // no parent index reaches past the block: taking a flat tree's children away one at a
        // time from its start looks at none of the others.
        if (mParentBound >= static_cast<std::int64_t>(end))
        {
            std::int32_t bound = static_cast<std::int32_t>(index) - 1;
            for (std::size_t i = index; i < mNodes.size(); ++i)
            {
                std::int32_t& parent = mNodes[i].parent;
                if (parent >= static_cast<std::int64_t>(end))
                    parent -= static_cast<std::int32_t>(size);
                bound = std::max(bound, parent);
            }
            mParentBound = bound;
        }
        return S_OK;
    }
    // Out of order the removal follows the parent indexes node by node, and the ancestors of the
    // nodes that stay may change with them.
    mLevelsKnown = false;
    if (mNodes[index].checked)
        --mCheckedCount;
    mNodes.erase(mNodes.begin() + static_cast<std::ptrdiff_t>(index));
    // From the last node up, so that a subtree removed on the way only moves nodes already
    // passed. The parent indexes read here still count the removed node.
    const auto removed = static_cast<std::int32_t>(index);
    // A subtree taken from a sound tree leaves it sound; a broken one may be mended.
    if (mOrder == Order::kBroken)
        mOrder = Order::kUnknown;
    for (std::size_t i = mNodes.size(); i-- > index;)
    {
        if (i >= mNodes.size())
            continue;
        if (mNodes[i].parent == removed)
            EraseItemRecord(static_cast<std::uint32_t>(i));
        else if (mNodes[i].parent > removed)
            --mNodes[i].parent;
    }
    return S_OK;
}

NVRESULT LTreeView::SwapItems(std::uint32_t a, std::uint32_t b)
{
    if (!IsValidIndex(a) || !IsValidIndex(b))
        return E_INVALIDARG;
    std::swap(mNodes[a], mNodes[b]);
    if (a != b)
    {
        mOrder = Order::kUnknown;
        mVisibilityKnown = false;
        mLevelsKnown = false;
    }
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
    const ControlRCPtr hold(this);
    // The list box moves the selection off the one item it removes and the anchor and end past
    // it by one place; the subtree goes with it.
    if (!IsOrderSound())
    {
        // Out of order the subtree may lie apart: every descendant after the node goes, wherever
        // it lies, and the items after each one move up.
        std::vector<bool> gone(mNodes.size(), false);
        MarkSubtree(index, gone);
        for (std::uint32_t i = static_cast<std::uint32_t>(mNodes.size()); i-- > index + 1;)
        {
            if (gone[i])
                UnselectItem(i);
        }
        std::vector<std::int32_t> placeOf(mNodes.size(), -1);
        std::int32_t place = 0;
        for (std::size_t i = 0; i < mNodes.size(); ++i)
        {
            if (i < index || !gone[i])
                placeOf[i] = place++;
        }
        const auto follow = [&](std::int32_t item)
        {
            return IsValidIndex(item) ? placeOf[static_cast<std::size_t>(item)] : item;
        };
        const std::int32_t anchor = follow(mAnchorIndex);
        const std::int32_t end = follow(mEndIndex);
        const NVRESULT result = LCheckedListBox::RemoveItem(index);
        if (result >= 0)
        {
            mAnchorIndex = anchor;
            mEndIndex = end;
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
    const auto count = static_cast<std::int64_t>(mNodes.size());
    std::int64_t node = mTopIndex;
    for (std::uint32_t row = 0; row < GetRowCount(); ++row, ++node)
    {
        while (node < count && mNodes[static_cast<std::size_t>(node)].hidden)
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
    if (valueChange && mNodes[node].checked != checked)
        mCheckedCount += checked ? 1 : -1;
    const bool offsetWasPastEnd = OffsetPastShownItems();
    mNodes[node].checked = checked;
    UpdateDescendantVisibility(node);
    BindItemControls(node);
    UpdateClientExtent();
    // A view scrolled past the last shown node shows from the last one; nodes shown after it
    // would move the item the offset names, and the top keeps its node.
    if (offsetWasPastEnd)
        KeepOffsetOnTop();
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
    return IsValidIndex(index) ? mNodes[index].parent : -1;
}

std::int32_t LTreeView::GetLevel(std::uint32_t index)
{
    if (!IsValidIndex(index))
        return 0;
    EnsureLevels();
    return mNodes[index].level;
}

void LTreeView::EnsureLevels()
{
    if (mLevelsKnown)
        return;
    // Each node's level from its parent's, every node reached once: a node's path up is followed
    // until it meets a node done, the top, or itself again. Parent indexes set by hand may form a
    // loop: the nodes on or above one count as many ancestors as there are nodes, as a walk up
    // bounded by the node count finds.
    const auto count = static_cast<std::int32_t>(mNodes.size());
    enum : std::uint8_t
    {
        kNotReached,
        kOnPath,
        kDone,
    };
    std::vector<std::uint8_t> state(mNodes.size(), kNotReached);
    std::vector<std::uint32_t> path;
    for (std::uint32_t start = 0; start < mNodes.size(); ++start)
    {
        path.clear();
        std::uint32_t node = start;
        std::int32_t above = -1;
        while (true)
        {
            if (state[node] == kDone)
            {
                above = mNodes[node].level;
                break;
            }
            if (state[node] == kOnPath)
            {
                above = count;
                break;
            }
            state[node] = kOnPath;
            path.push_back(node);
            const std::int32_t parent = mNodes[node].parent;
            if (parent < 0 || parent >= count)
                break;
            node = static_cast<std::uint32_t>(parent);
        }
        for (std::size_t k = path.size(); k-- > 0;)
        {
            above = std::min(count, above + 1);
            mNodes[path[k]].level = above;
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
    const std::int32_t level = mNodes[index].level;
    std::uint32_t next = index + 1;
    while (next < mNodes.size() && mNodes[next].level > level)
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
    const std::int32_t level = mNodes[static_cast<std::size_t>(ancestor)].level;
    const bool looped = level >= static_cast<std::int32_t>(mNodes.size());
    std::size_t steps = 0;
    for (std::int32_t parent = mNodes[index].parent; IsValidIndex(parent) && steps < mNodes.size();
         parent = mNodes[static_cast<std::size_t>(parent)].parent, ++steps)
    {
        if (parent == ancestor)
            return true;
        if (!looped && mNodes[static_cast<std::size_t>(parent)].level <= level)
            return false;
    }
    return false;
}

bool LTreeView::AncestorCollapsed(std::uint32_t index)
{
    std::size_t steps = 0;
    for (std::int32_t parent = mNodes[index].parent; IsValidIndex(parent) && steps < mNodes.size();
         parent = mNodes[static_cast<std::size_t>(parent)].parent, ++steps)
    {
        if (!mNodes[static_cast<std::size_t>(parent)].checked)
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
        TreeNodeRecord& node = mNodes[i];
        if (collapsedLevel >= node.level)
            collapsedLevel = -1;
        SetNodeHidden(i, collapsedAbove || collapsedLevel >= 0);
        if (collapsedLevel < 0 && !node.checked)
            collapsedLevel = node.level;
    }
}

void LTreeView::UpdateDescendantVisibility(std::uint32_t index)
{
    if (!IsValidIndex(index))
        return;
    if (IsOrderSound())
    {
        // The descendants are the block after the node, each with its level; whether one of the
        // node's own ancestors is collapsed, its hidden flag tells while every flag follows the
        // rule (the node's own check does not count for itself).
        EnsureLevels();
        const bool collapsedAbove = IsVisibilitySound() ? mNodes[index].hidden : AncestorCollapsed(index);
        const std::uint32_t end = index + 1 + static_cast<std::uint32_t>(GetDescendantCount(index));
        SpreadVisibility(index + 1, end, collapsedAbove, mNodes[index].checked ? -1 : mNodes[index].level);
        return;
    }
    // Out of depth-first order a subtree may have gaps: a pass over the nodes after it that
    // stopped at the first one outside would leave the descendants past the gap as they were,
    // shown under a collapsed node.
    SpreadVisibilityOutOfOrder(static_cast<std::int32_t>(index));
    mVisibilityKnown = false;
}

void LTreeView::SpreadVisibilityOutOfOrder(std::int32_t root)
{
    // Each node's path up is followed until it meets a node already seen, so every node is looked
    // at about once; a path longer than the tree is a loop of parent indexes set by hand, whose
    // nodes are answered by the bounded walks.
    const std::size_t count = mNodes.size();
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
            at = mNodes[static_cast<std::size_t>(at)].parent;
        }
        const bool looped = path.size() > count;
        for (auto k = path.size(); k-- > 0;)
        {
            const std::uint32_t node = path[k];
            if (seen[node])
                continue;
            const std::int32_t parent = mNodes[node].parent;
            if (looped)
            {
                collapsed[node] = AncestorCollapsed(node);
                under[node] = root < 0 || IsAncestor(root, node);
            }
            else if (IsValidIndex(parent))
            {
                const auto up = static_cast<std::size_t>(parent);
                collapsed[node] = !mNodes[up].checked || collapsed[up];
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
        SpreadVisibility(0, static_cast<std::uint32_t>(mNodes.size()), false, -1);
        return;
    }
    SpreadVisibilityOutOfOrder(-1);
}

void LTreeView::SetNodeHidden(std::uint32_t index, bool hidden)
{
    if (mNodes[index].hidden == hidden)
        return;
    mNodes[index].hidden = hidden;
    NoteHiddenChange(hidden);
}

bool LTreeView::HasChildren(std::uint32_t index)
{
    // The same answer as GetDescendantCount (index) != 0, without walking the subtree.
    if (!IsValidIndex(index) || index + 1 >= mNodes.size())
        return false;
    EnsureLevels();
    return mNodes[index + 1].level > mNodes[index].level;
}

bool LTreeView::FollowsPreviousNode(std::uint32_t index)
{
    const std::int32_t parent = mNodes[index].parent;
    if (parent == -1)
        return true;
    if (parent < 0 || static_cast<std::uint32_t>(parent) >= index)
        return false;
    return static_cast<std::uint32_t>(parent) == index - 1 || IsAncestor(parent, index - 1);
}

bool LTreeView::IsOrderSound()
{
    if (mOrder == Order::kUnknown)
    {
        mOrder = Order::kSound;
        for (std::uint32_t i = 0; i < mNodes.size(); ++i)
        {
            if (!FollowsPreviousNode(i))
            {
                mOrder = Order::kBroken;
                break;
            }
        }
    }
    return mOrder == Order::kSound;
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

void LTreeView::Reorder(const std::vector<std::uint32_t>& order)
{
    std::vector<std::int32_t> placeOf(mNodes.size(), -1);
    for (std::size_t k = 0; k < order.size(); ++k)
        placeOf[order[k]] = static_cast<std::int32_t>(k);
    std::deque<TreeNodeRecord> nodes;
    for (const std::uint32_t from : order)
    {
        TreeNodeRecord node = std::move(mNodes[from]);
        if (node.parent >= 0 && static_cast<std::size_t>(node.parent) < placeOf.size())
            node.parent = placeOf[static_cast<std::size_t>(node.parent)];
        nodes.push_back(std::move(node));
    }
    mNodes = std::move(nodes);
    mLevelsKnown = false;
    mParentBound = kNoParentBound;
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
    const std::int32_t target = newParent < 0 ? -1 : newParent;
    const auto unchanged = static_cast<std::int32_t>(index);
    if (!IsValidIndex(index) || index == 0 || target == unchanged || mNodes[index].parent == target)
        return unchanged;
    // A parent past the end, or inside the node's own subtree, would leave the tree broken. In
    // depth-first order the subtree lies after the node: a parent above it is never inside.
    if (target >= 0 && (!IsValidIndex(target) || (!(target < unchanged && IsOrderSound()) &&
                                                  IsAncestor(unchanged, static_cast<std::uint32_t>(target)))))
        return unchanged;
    const ControlRCPtr hold(this);

    const auto count = static_cast<std::uint32_t>(mNodes.size());
    const auto subtree = static_cast<std::uint32_t>(GetDescendantCount(index)) + 1;
    const bool wasSound = IsOrderSound();
    // A leaf hung under a node above it whose subtree reaches it (or ends right before it) stays
    // where it is: in a sound tree that shows on the paths up from the leaf and from the node
    // before it, and only the leaf's own hidden flag can change. This is how a tree is built,
    // node by node in depth-first order.
    if (subtree == 1 && target >= 0 && target < unchanged && wasSound && IsVisibilitySound() &&
        (IsAncestor(target, index) || target == unchanged - 1 || IsAncestor(target, index - 1)))
    {
        // Every flag follows the rule here, so the new parent's own tells whether one of its
        // ancestors is collapsed.
        const TreeNodeRecord& parent = mNodes[static_cast<std::size_t>(target)];
        const bool collapsed = !parent.checked || parent.hidden;
        const bool offsetWasPastEnd = OffsetPastShownItems();
        mNodes[index].parent = target;
        mParentBound = std::max(mParentBound, target);
        mNodes[index].level = parent.level + 1;
        const bool wasHidden = mNodes[index].hidden;
        SetNodeHidden(index, collapsed);
        // The leaf's new path may leave the node after it out of order.
        if (!FollowsPreviousNode(index) || (index + 1 < count && !FollowsPreviousNode(index + 1)))
            mOrder = Order::kBroken;
        // The content is as high as before unless the leaf was hidden or shown; its row, when it
        // has one, is indented anew by the refresh.
        if (wasHidden != collapsed)
            UpdateClientExtent();
        BindItemControls(index - 1);
        // A leaf above the top hidden or shown moves the shown items under the offset by its row;
        // the top itself hidden shows from the shown node after it, or the last one before.
        const std::int32_t shift = wasHidden == collapsed ? 0 : collapsed ? -1 : 1;
        KeepOffsetOnTop(index, shift, offsetWasPastEnd || static_cast<std::int32_t>(index) == mTopIndex);
        ExpandForMovedNode(target);
        NoteVisibility();
        return unchanged;
    }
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
    // The place the node's block goes before, in the order without the block.
    std::uint32_t insertAt = 0;
    if (blockSize == 1 && target >= 0 && target < unchanged)
    {
        // A leaf going up: it stops below the new parent or the first of its descendants met.
        const auto parent = static_cast<std::uint32_t>(target);
        const std::uint32_t parentEnd = parent + static_cast<std::uint32_t>(GetDescendantCount(parent));
        insertAt = index <= parentEnd ? index : parentEnd + 1;
    }
    else if (target >= 0)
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
    else
    {
        insertAt = count - blockSize;
    }

    std::vector<std::uint32_t> order;
    order.reserve(count);
    std::vector<std::uint32_t> block;
    block.reserve(blockSize);
    for (std::uint32_t i = 0; i < count; ++i)
        (inBlock[i] ? block : order).push_back(i);
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(insertAt), block.begin(), block.end());
    Reorder(order);
    const std::uint32_t moved = insertAt;
    std::int32_t parentNow = -1;
    for (std::uint32_t k = 0; k < count; ++k)
    {
        if (static_cast<std::int32_t>(order[k]) == target)
            parentNow = static_cast<std::int32_t>(k);
    }
    mNodes[moved].parent = parentNow;
    // The nodes whose neighbour above changed: at the block's new and old places.
    if (wasSound)
    {
        for (const std::uint32_t at : {moved, moved + subtree, index, index + subtree})
        {
            if (at < count && !FollowsPreviousNode(at))
                mOrder = Order::kBroken;
        }
    }
    else
    {
        mOrder = Order::kUnknown;
    }

    UpdateAllVisibility();
    UpdateClientExtent();
    BindItemControls(
        static_cast<std::uint32_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(index, moved) - 1)));
    // Nodes moved and were hidden or shown anywhere: the offset names the top again.
    KeepOffsetOnTop();
    ExpandForMovedNode(parentNow);
    NoteVisibility();
    return static_cast<std::int32_t>(moved);
}

std::uint32_t LTreeView::MarkSubtree(std::uint32_t index, std::vector<bool>& inBlock)
{
    // Each node's path up is followed until it meets a node already known to be in or out, so
    // every node is looked at about once. Parent indexes set by hand may form a loop: a path
    // longer than the tree is out.
    constexpr std::uint8_t kUnknown = 0;
    constexpr std::uint8_t kIn = 1;
    constexpr std::uint8_t kOut = 2;
    const std::size_t count = mNodes.size();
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
            at = mNodes[static_cast<std::size_t>(at)].parent;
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
    if (parentNow >= 0 && !mNodes[static_cast<std::size_t>(parentNow)].checked)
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
        if (!mNodes[parent].checked)
        {
            // Only the parent's descendants can be out of step with its new check, and the next
            // step puts them right: the parent's own flag still tells of its ancestors.
            const bool known = IsVisibilitySound();
            SetItemChecked(parent, true);
            if (known)
                mVisibilityRevision = mCheckRevision;
        }
        UpdateDescendantVisibility(parent);
        UpdateClientExtent();
        BindItemControls(parent);
        KeepOffsetOnTop();
    }
}
} // namespace NV

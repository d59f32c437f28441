#pragma once
// LTreeView: a hierarchy shown as an indented list. It is a checked list box whose items are the
// nodes of a tree, each with the index of its parent; a row is indented by its node's depth, and
// the row's check box expands (checked) or collapses (unchecked) the node. The rows under a
// collapsed node are hidden; only nodes with children have an enabled box.
//
// The nodes are kept in depth-first order: a node's descendants follow it without a gap, and a
// parent index names the parent's current position (-1 for a top-level node). Every operation
// that moves nodes keeps both true: removing a node removes its subtree, inserting a node moves
// the parent indexes at or after it, and SetParent carries a node's subtree along. Inside, each
// node's parent is a link to the parent node, turned into its index when asked, so that nodes
// inserted, removed or moved before a node change nothing stored with it. Items are
// added and removed through the list box's item operations; their parents are set afterwards
// with SetParent or through GetNode. A tree cannot be sorted: SortItems answers false and
// SortRange E_NOTIMPL, and neither changes anything.
//
// Notifications, as the checked list box posts them but from the tree's own handlers:
// "NID_ITEM_CHECK_CHANGE" (auto check on) and "NID_ITEM_CHECKBOX_CLICKED" (auto check off), with
// an LIndexedDataWithValueParam holding the node index and the check box's value. Refreshing a
// row posts nothing.
//
// User-interface thread only.
#include "Controls/LCheckedListBox.h"
#include "Controls/LTreeViewItem.h"
#include "Utilities/Graphics/LBitmap.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace NV
{
// A node: the checked list box's item and the index of its parent.
struct TreeNodeRecord : CheckedItemRecord
{
    // -1 for a top-level node. The tree keeps each node's parent as a link to the parent node
    // itself, so that nodes inserted or moved before it leave it alone: this field holds the
    // parent's index as of the moment GetNode handed the node out, and a value written into it
    // then is taken as the new parent.
    std::int32_t parent = -1;
    // The tree's own count of the node's ancestors, kept as the nodes move: read it through
    // GetLevel (a node handed out by GetNode has its level counted afresh).
    std::int32_t level = 0;
    // The tree's own: the node's entry among its links.
    std::uint32_t link = 0;
};

class LTreeView : public LCheckedListBox
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.TreeView";

    LTreeView(const ControlRCPtr& parent, const String& name);
    ~LTreeView() override;

    // The tree's own handlers first, then the checked list box's.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // The handler table, then the checked list box's Initialize (which makes the rows); its
    // answer.
    NVRESULT Initialize() override;

    // --- Record operations, on the nodes -------------------------------------------------------
    std::uint32_t GetItemCount() override;
    ItemRecord& GetItemRecord(std::uint32_t index) override;
    CheckedItemRecord& GetCheckedItemRecord(std::uint32_t index) override;
    void RecountCheckedItems() override;
    // A top-level node at the index; the parent indexes at or after it move up by one. 0.
    NVRESULT InsertItemRecord(std::uint32_t index) override;
    // Removes the node and its whole subtree; later parent indexes follow. E_INVALIDARG out of
    // range, else 0.
    NVRESULT EraseItemRecord(std::uint32_t index) override;
    // Exchanges two whole nodes, parent indexes included (the caller keeps the order sound). 0.
    NVRESULT SwapItems(std::uint32_t a, std::uint32_t b) override;
    // Swapping nodes by their texts would tear subtrees apart: E_NOTIMPL, nothing changed.
    NVRESULT SortRange(std::uint32_t start, std::uint32_t count) override;
    // The list box's removal, the node's subtree with it; a selected descendant is unselected
    // first, so that the selection never names a node that is gone.
    NVRESULT RemoveItem(std::uint32_t index) override;
    // The list box's; a node hidden or shown by hand no longer follows its collapsed ancestors.
    NVRESULT SetItemHidden(std::uint32_t index, bool hidden) override;

    // --- Rows ----------------------------------------------------------------------------------
    // The checked list box's row, its check box heard by the tree instead.
    NVRESULT CreateItemControl() override;
    void SetAutoCheck(bool autoCheck) override;
    // The checked list box's refresh, then the row's box enabled only for a node with children
    // and the row indented by the node's level. The box changes made meanwhile post nothing.
    NVRESULT RefreshItem(std::uint32_t index, std::int32_t& row) override;
    // The list box's, then every row indented again: centring rows resets their offsets.
    NVRESULT UpdateClientExtent() override;
    // The row's indent: its node's level times the row's check box width.
    double RowIndent(std::uint32_t row) override;

    // --- The tree's own operations, in their order ---------------------------------------------
    // Moves the node under a new parent (-1 or any negative: the top level) and answers its new
    // index. A leaf moved under a node above it goes up just far enough to follow the new
    // parent or one of its descendants; any other node goes, with its subtree, to the end of
    // the new parent's subtree (the end of the tree for the top level). The new parent is then
    // expanded. The index comes back unchanged, and nothing happens, for an index out of range
    // or 0, a new parent equal to the index, past the end or inside the node's own subtree, or
    // when the node has that parent already.
    virtual std::int32_t SetParent(std::uint32_t index, std::int32_t newParent);
    // -1 out of range.
    virtual std::int32_t GetParent(std::uint32_t index);
    // The number of ancestors; 0 out of range.
    virtual std::int32_t GetLevel(std::uint32_t index);
    // The number of nodes in the node's subtree besides itself; 0 out of range.
    virtual std::int32_t GetDescendantCount(std::uint32_t index);
    // The node; the index must be below the count. What the caller changes in it is not known
    // to the tree: it counts its levels and checks its order and its hidden nodes afresh.
    virtual TreeNodeRecord& GetNode(std::uint32_t index);
    // Every descendant of the node hidden when one of its ancestors is collapsed, else shown.
    virtual void UpdateDescendantVisibility(std::uint32_t index);

    // The row in view position row as a tree row; none out of range or of another class.
    RCPtr<LTreeViewItem> GetTreeItemAt(std::uint32_t row) const;

    // A row's check box was clicked (auto check off), or changed its value (auto check on): the
    // node's flag follows the box, its descendants are shown or hidden, the node is selected
    // alone and "NID_ITEM_CHECKBOX_CLICKED" or "NID_ITEM_CHECK_CHANGE" posted. Nothing while a
    // row is refreshed. 1.
    NVRESULT OnItemCheckBoxClicked(const NotificationDistributorRCPtr& sender,
                                   const ConstNotificationRCPtr& notification);
    NVRESULT OnItemCheckChange(const NotificationDistributorRCPtr& sender,
                               const ConstNotificationRCPtr& notification);

private:
    using TreeHandlers = LNotificationHandler<LTreeView>;

    // The box heard by the tree's table as the auto-check setting says, and by no other table.
    void WireTreeCheckBox(const RCPtr<LButton>& checkBox);
    void ReportTreeCheckBox(const NotificationDistributorRCPtr& sender, const wchar_t* name,
                            bool valueChange);
    // The node selected alone, as SetSelectionRange (node, node, exclusive) selects it.
    void SelectNodeAlone(std::uint32_t node);
    // True when ancestor is a proper ancestor of index.
    bool IsAncestor(std::int32_t ancestor, std::uint32_t index);
    // Every node's level counted afresh when a change the tree could not follow left them unknown.
    void EnsureLevels();
    // One of the node's ancestors is unchecked, found by the walk up.
    bool AncestorCollapsed(std::uint32_t index);
    // The hidden flags of the nodes from first to end in one pass, in depth-first order:
    // collapsedAbove when an ancestor of them all is collapsed, collapsedLevel the level of the
    // shallowest collapsed node on the path down to the first (-1 for none).
    void SpreadVisibility(std::uint32_t first, std::uint32_t end, bool collapsedAbove,
                          std::int32_t collapsedLevel);
    // The hidden flags of the descendants of root (every node for -1) wherever they lie, each
    // from its ancestors' checked flags, in one pass over the nodes: for a tree out of order.
    void SpreadVisibilityOutOfOrder(std::int32_t root);
    // The hidden flags of the node's descendants, without touching the view.
    void SpreadDescendantVisibility(std::uint32_t index);
    // After hidden flags changed: the content extent, the rows from the node first on and the
    // offset on the top, as a click on a box leaves them.
    void ShowVisibilityChange(std::uint32_t first, bool offsetWasPastEnd);
    // Puts the nodes in the order given (old positions), anchor and end following them.
    void Reorder(const std::vector<std::uint32_t>& order);
    // Every node's hidden flag from its ancestors' checked flags.
    void UpdateAllVisibility();
    // Marks the node and every node whose parents lead up to it, wherever they lie; their
    // number. For a tree out of depth-first order, whose subtrees may have gaps.
    std::uint32_t MarkSubtree(std::uint32_t index, std::vector<bool>& inBlock);
    // The new parent of a moved node expanded, so that the node shows.
    void ExpandForMovedNode(std::int32_t parentNow);
    // The hidden flag stored, the list box's count of hidden items following it; a node hidden
    // is unselected, as a hidden item of the list box is.
    void SetNodeHidden(std::uint32_t index, bool hidden);
    // The node has at least one descendant: the next node lies deeper.
    bool HasChildren(std::uint32_t index);
    // The node's parent is -1, or an earlier node on the path from the previous node up: the
    // nodes are in depth-first order there.
    bool FollowsPreviousNode(std::uint32_t index);
    // Every node in depth-first order, each subtree without a gap (checked afresh when unknown).
    bool IsOrderSound();
    // The nodes at these places, and the ones known out of order, looked at again after a change
    // that can only have put those in or out of order.
    void RecheckOrder(std::initializer_list<std::uint32_t> places);
    // Every node hidden exactly when one of its ancestors is collapsed, since the last time the
    // tree saw to it.
    bool IsVisibilitySound() const;
    void NoteVisibility();
    // The row of the node shown again (its box and indent), when it has one.
    void RefreshNodeRow(std::int64_t index);
    // A leaf moved under a new parent (-1 for the top level): its new index.
    std::int32_t MoveLeaf(std::uint32_t index, std::int32_t target);

    // --- The nodes and their links ---------------------------------------------------------------
    // The nodes lie in one block with a gap of free slots at the place last changed, as the list
    // box keeps its items; each node's link entry knows the slot it lies in, so that the index
    // of a parent is found from its link at once, and a node inserted, removed or moved shifts
    // no parent index: only the nodes between the gap and the place change slots.
    struct NodeLink
    {
        std::uint32_t slot = 0;
        // The parent's link; kNoLink for a top-level node, kRawParent for a parent index set by
        // hand that names no node.
        std::uint32_t parent = 0;
        // The number of nodes whose parent this node is.
        std::uint32_t children = 0;
        std::int32_t rawParent = -1;
        // Handed out by GetNode with this parent index in its record.
        bool handedOut = false;
        std::int32_t handedParent = -1;
    };
    static constexpr std::uint32_t kNoLink = 0xFFFFFFFFu;
    static constexpr std::uint32_t kRawParent = 0xFFFFFFFEu;
    std::uint32_t NodeCount() const
    {
        return static_cast<std::uint32_t>(mSlots.size() - (mGapEnd - mGapStart));
    }
    TreeNodeRecord& Node(std::uint32_t index)
    {
        return mSlots[index < mGapStart ? index : index + (mGapEnd - mGapStart)];
    }
    std::int32_t IndexOfLink(std::uint32_t link) const
    {
        const std::size_t slot = mLinks[link].slot;
        return static_cast<std::int32_t>(slot < mGapStart ? slot : slot - (mGapEnd - mGapStart));
    }
    // The parent's index: -1 for a top-level node.
    std::int32_t ParentOf(std::uint32_t index);
    // The node's parent set to the node at parentIndex (-1: none; out of range: kept as given).
    void LinkParent(std::uint32_t index, std::int32_t parentIndex);
    // The parent indexes written into records handed out by GetNode taken as links.
    void AdoptHandEdits();
    void MoveGapTo(std::size_t index);
    void InsertNode(std::uint32_t index, TreeNodeRecord&& node);
    // The node's record taken out; its link stays for a caller that puts it back.
    TreeNodeRecord TakeNode(std::uint32_t index);
    // Removes count nodes from index, their links freed.
    void EraseNodes(std::uint32_t index, std::uint32_t count);
    // The nodes replaced by these, in this order.
    void PlaceNodes(std::vector<TreeNodeRecord>&& nodes);
    std::uint32_t NewLink();

    std::vector<TreeNodeRecord> mSlots;
    std::size_t mGapStart = 0;
    std::size_t mGapEnd = 0;
    std::vector<NodeLink> mLinks;
    std::vector<std::uint32_t> mFreeLinks;
    std::vector<std::uint32_t> mHandedOut;

    // What the tree knows of its order: every node in depth-first order but those in mStray
    // (links); more out of order than it follows (mStrayOverflow), until a change it cannot
    // follow makes it look again; or unknown (changed by hand: to be checked). Operations that
    // only look at neighbours to find a subtree's end are right only in a sound tree; otherwise
    // they walk the nodes.
    static constexpr std::size_t kMostStrays = 16;
    bool mOrderKnown = true;
    std::vector<std::uint32_t> mStray;
    bool mStrayOverflow = false;
    // Every hidden flag followed the checked flags of its ancestors as of mVisibilityRevision.
    bool mVisibilityKnown = true;
    // Every node's level field counts its ancestors.
    bool mLevelsKnown = true;
    std::uint64_t mVisibilityRevision = 0;
    // A count of the hidden flags the tree changed.
    std::uint64_t mHiddenChanges = 0;
    RCPtr<TreeHandlers> mTreeHandlers;
    // A node was handed out by GetNode: the list box's count of selected items may be astray.
    bool mSelectionByHand = false;
    bool mRefreshing = false;
    // A box's node is about to be selected alone: the nodes it hides stay selected until then.
    bool mSelectingAlone = false;
    // A node is being moved: hidden on its way under a collapsed parent that is then expanded, it
    // keeps its selection unless it stays hidden.
    bool mMovingNode = false;
    void UnselectHiddenNodes(std::uint32_t first, std::uint32_t count);
};
} // namespace NV

#pragma once
// LTreeView: a hierarchy shown as an indented list. It is a checked list box whose items are the
// nodes of a tree, each with the index of its parent; a row is indented by its node's depth, and
// the row's check box expands (checked) or collapses (unchecked) the node. The rows under a
// collapsed node are hidden; only nodes with children have an enabled box.
//
// A program builds its tree in depth-first order (a node's descendants follow it without a
// gap); an insert among a node's descendants, or a parent written through GetNode, puts nodes
// out of it, and every operation works on such a tree as well: a node's subtree is every node
// whose parents lead up to it, wherever it lies. A parent index names the parent's current
// position (-1 for a top-level node): removing a node removes its subtree, inserting a node
// moves the parent indexes at or after it, and SetParent carries a node's subtree along. Inside,
// each node has a link of its own: its parent is its parent's link, each link knows its
// children, and the order of the links (LNodeOrder) gives a link's index and the link at an
// index in log N steps, so that a node inserted, removed or moved anywhere changes nothing stored
// with the others, and a subtree is walked in the number of its nodes. Items are added and
// removed through the list box's item operations; their parents are set afterwards with
// SetParent or through GetNode. A tree cannot be sorted: SortItems answers false and SortRange
// E_NOTIMPL, and neither changes anything.
//
// Notifications, as the checked list box posts them but from the tree's own handlers:
// "NID_ITEM_CHECK_CHANGE" (auto check on) and "NID_ITEM_CHECKBOX_CLICKED" (auto check off), with
// an LIndexedDataWithValueParam holding the node index and the check box's value. Refreshing a
// row posts nothing.
//
// User-interface thread only.
#include "Controls/LCheckedListBox.h"
#include "Controls/LNodeOrder.h"
#include "Controls/LTreeViewItem.h"
#include "Utilities/Graphics/LBitmap.h"

#include <cstdint>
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
    // The node's number of ancestors as GetNode handed it out: the tree keeps its own count as
    // the nodes move, which GetLevel answers.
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
    // parent or one of its descendants; any other node goes, with every node under it wherever it
    // lies (in their order), to the end of the new parent's subtree (the end of the tree for the
    // top level). The anchor, the end and the top node follow their nodes. The new parent is then
    // expanded. The index comes back unchanged, and nothing happens, for an index out of range
    // or 0, a new parent equal to the index, past the end or inside the node's own subtree, or
    // when the node has that parent already.
    virtual std::int32_t SetParent(std::uint32_t index, std::int32_t newParent);
    // -1 out of range.
    virtual std::int32_t GetParent(std::uint32_t index);
    // The number of ancestors; 0 out of range.
    virtual std::int32_t GetLevel(std::uint32_t index);
    // The number of nodes right after the node that lie deeper than it: its subtree besides
    // itself in depth-first order; 0 out of range.
    virtual std::int32_t GetDescendantCount(std::uint32_t index);
    // The node; the index must be below the count. What the caller changes in it is not known
    // to the tree: it counts its levels afresh, takes a parent written there as the node's new
    // parent at its next call, and hides or shows such a node with its subtree under its new
    // ancestors at the next UpdateDescendantVisibility.
    virtual TreeNodeRecord& GetNode(std::uint32_t index);
    // Every descendant of the node hidden when one of its ancestors is collapsed, else shown;
    // first the nodes given new parents through GetNode, with their subtrees, and then every row
    // is shown anew.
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
    bool AncestorCollapsed(std::uint32_t link);
    // The hidden flags of the node's descendants, each from its ancestors' checked flags, without
    // touching the view; first those of the nodes whose parents were written through GetNode.
    void SpreadDescendantVisibility(std::uint32_t index);
    // The same for the node's subtree, the node itself included when withRoot.
    void SpreadSubtreeVisibility(std::uint32_t index, bool withRoot);
    // The nodes whose parents were written through GetNode, with their subtrees, hidden or shown
    // afresh.
    void SpreadHandEditedVisibility();
    // Every node hidden exactly when one of its ancestors is collapsed, since the last time the
    // tree saw to it.
    bool IsVisibilitySound() const;
    void NoteVisibility();
    // After hidden flags changed: the content extent, the rows from the node first on and the
    // offset on the top, as a click on a box leaves them.
    void ShowVisibilityChange(std::uint32_t first, bool offsetWasPastEnd);
    // The hidden flag stored, the list box's count of hidden items following it; a node hidden
    // is unselected, as a hidden item of the list box is.
    void SetNodeHidden(std::uint32_t index, bool hidden);
    void UnselectHiddenNodes(std::uint32_t first, std::uint32_t count);
    // Some node names the node as its parent.
    bool HasChildren(std::uint32_t index);
    // The row of the node shown again (its box and indent), when it has one.
    void RefreshNodeRow(std::int64_t index);
    // The row of the node shown again when whether it has children is no longer what it was.
    void RefreshWhenChildrenChanged(std::uint32_t link, bool hadChildren);
    // A leaf moved under a new parent (-1 for the top level): its new index.
    std::int32_t MoveLeaf(std::uint32_t index, std::int32_t target);
    // The new parent of a moved node expanded, so that the node shows.
    void ExpandForMovedNode(std::int32_t parentNow);
    // What the view and the selection hold on to across a move, by link: the anchor, the end and
    // the top node. The moved nodes are those the last walk over a subtree marked; a top among
    // them gives way to the first node after it that is not.
    struct HeldPlaces
    {
        std::uint32_t anchor;
        std::uint32_t end;
        std::uint32_t top;
    };
    HeldPlaces HoldPlaces();
    void FollowPlaces(const HeldPlaces& held);

    // --- The nodes and their links ---------------------------------------------------------------
    // Every node has a link, a number of its own for as long as it is one of the tree's nodes: its
    // record lies in mPool at that number, and mOrder keeps the links in the nodes' order. A
    // node's parent is its parent's link, and every link knows its children, so that a node's
    // subtree is found wherever its nodes lie, in the number of its nodes: a tree out of
    // depth-first order (nodes inserted among a node's descendants, parents written by hand) is
    // walked as quickly as one in order.
    // Two to a cache line: a walk up or down the tree reads one line a node.
    struct alignas(32) NodeLink
    {
        // The parent's link; kNoLink for a top-level node, kRawParent for a parent index set by
        // hand that names no node (kept in mHandParents).
        std::uint32_t parent = 0;
        // The first of the nodes whose parent this node is, and this node's neighbours among its
        // parent's children (kNoLink at the ends).
        std::uint32_t firstChild = 0;
        std::uint32_t nextSibling = 0;
        std::uint32_t previousSibling = 0;
        // The walk that last reached the node (a subtree's walk marks its nodes).
        std::uint32_t mark = 0;
        // The number of its ancestors, while the levels are known.
        std::int32_t level = 0;
        bool alive = false;
        // Handed out by GetNode, with the parent index in mHandParents in its record.
        bool handedOut = false;
        // Its parent was written through GetNode since the last spread of hidden flags.
        bool reparentedByHand = false;
    };
    // What a link needs only for parents set by hand: a parent index that names no node, and the
    // parent index a node was handed out with.
    struct HandParents
    {
        std::int32_t raw = -1;
        std::int32_t handed = -1;
    };
    static constexpr std::uint32_t kNoLink = 0xFFFFFFFFu;
    static constexpr std::uint32_t kRawParent = 0xFFFFFFFEu;
    std::uint32_t NodeCount() const { return mOrder.Size(); }
    TreeNodeRecord& Node(std::uint32_t index) { return mPool[mOrder.At(index)]; }
    std::uint32_t LinkAt(std::uint32_t index) { return mOrder.At(index); }
    std::int32_t IndexOfLink(std::uint32_t link) const
    {
        return static_cast<std::int32_t>(mOrder.IndexOf(link));
    }
    // The parent's index: -1 for a top-level node.
    std::int32_t ParentOf(std::uint32_t index);
    // ParentOf (index) == parent, found without the parent's index.
    bool IsParentOf(std::int32_t parent, std::uint32_t index);
    std::int32_t ParentIndexOfLink(std::uint32_t link) const;
    // The node's parent set to the node at parentIndex (-1: none; out of range: kept as given).
    void LinkParent(std::uint32_t index, std::int32_t parentIndex);
    // The link taken off its parent's children, and put among another's.
    void Unhang(std::uint32_t link);
    void Hang(std::uint32_t link, std::uint32_t parent);
    // The parent indexes written into records handed out by GetNode taken as links.
    void AdoptHandEdits();
    std::uint32_t NewLink();
    void FreeLink(std::uint32_t link);
    // The links of the node's subtree, the node's first, each after its parent, every node once
    // (parents written by hand may form a loop), all marked with mMark.
    const std::vector<std::uint32_t>& CollectSubtree(std::uint32_t link);
    // The indexes of the node's subtree in ascending order, the node's among them.
    std::vector<std::uint32_t> SubtreeIndexes(std::uint32_t index);
    // The nodes at these indexes (ascending) taken out of the order.
    void EraseFromOrder(const std::vector<std::uint32_t>& indexes);

    std::vector<TreeNodeRecord> mPool;
    std::vector<NodeLink> mLinks;
    std::vector<HandParents> mHandParents;
    std::vector<std::uint32_t> mFreeLinks;
    LNodeOrder mOrder;
    std::vector<std::uint32_t> mHandedOut;
    // Nodes whose parents were written through GetNode since the last spread.
    std::vector<std::uint32_t> mReparentedByHand;
    std::uint32_t mMark = 0;
    std::vector<std::uint32_t> mWalk;
    std::vector<std::uint32_t> mSubtree;

    // Every hidden flag followed the checked flags of its ancestors as of mVisibilityRevision.
    bool mVisibilityKnown = true;
    // Every node's level field counts its ancestors.
    bool mLevelsKnown = true;
    std::uint64_t mVisibilityRevision = 0;
    // A count of the hidden flags the tree changed, and the lowest index among them since it was
    // last set to the count.
    std::uint64_t mHiddenChanges = 0;
    std::uint32_t mLowestHiddenChange = 0;
    // For each link reached by a walk over a subtree: an ancestor of its children, or the node
    // itself, is collapsed.
    std::vector<std::uint8_t> mCollapsesBelow;
    RCPtr<TreeHandlers> mTreeHandlers;
    // A node was handed out by GetNode: the list box's count of selected items may be astray.
    bool mSelectionByHand = false;
    bool mRefreshing = false;
    // A box's node is about to be selected alone: the nodes it hides stay selected until then.
    bool mSelectingAlone = false;
    // A node is being moved: hidden on its way under a collapsed parent that is then expanded, it
    // keeps its selection unless it stays hidden.
    bool mMovingNode = false;
};
} // namespace NV

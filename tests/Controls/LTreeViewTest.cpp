// The tree view built from a skin text through the harness: expanding and collapsing through the
// rows' check boxes, what refreshes post, the rows' boxes and indents, and the hierarchy kept
// right by removal, insertion, SetParent and the refused sorts.
#include "Controls/LTreeView.h"

#include "Controls/LButton.h"
#include "Controls/LIndexedDataParam.h"
#include "Controls/LTreeViewItem.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LWrapperStringable.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace TreeViewTesting
{
using ControlTesting::LSkinHarness;
using NV::LButton;
using NV::LTreeView;
using NV::LTreeViewItem;
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;
using Point = NV::PointT<std::int32_t>;

constexpr std::int32_t kTreeLeft = NV::LMouseButtonParam::kLeft;
// The check box's width in the skin: one level's indent.
constexpr double kBoxWidth = 14;

// What the tree posts, in order: the name and the indexed parameter's index and value.
class LTreeEvents : public NV::LNotificationReceiver
{
public:
    struct Event
    {
        std::wstring name;
        std::int32_t index = -1;
        double value = -1.0;
        bool operator==(const Event&) const = default;
    };

    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        Event event{notification->GetID()};
        if (const auto* param =
                dynamic_cast<const NV::LIndexedDataWithValueParam*>(notification->GetPayload().Get()))
        {
            event.index = param->index;
            event.value = param->value;
        }
        events.push_back(event);
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }

    std::vector<Event> events;
};

// A tree 240 x 200 at (10, 10) with template rows 20 high whose check box lies at (2, 2),
// 14 x 12.
std::string TreeSkin()
{
    const std::string box = R"({"name": "checkBox", "class": "Framework.Button", "skin": "Box", "layout": )" +
                            Json::Layout(2, 2, kBoxWidth, 12) + "}";
    const std::string row =
        R"({"name": "templateItem", "class": "Framework.TreeViewItem", "skin": "Row", "layout": )" +
        Json::Layout(0, 0, 180, 20) + "}";
    return Json::PlainAndBoxLooksHead() +
           R"({"class": "Framework.Button", "skin": "Box", "lookList": ["BoxLook", "BoxLook"]},
                     {"class": "Framework.TreeViewItem", "skin": "Row", "lookList": ["L"], "subControls": [)" +
           box + R"(]},
                     {"class": "Framework.TreeView", "skin": "Tree", "lookList": ["L", "L", "L"],
                      "subControls": [)" +
           row + R"(]}],
        "skins": [{"name": "S", "subControls": [{"name": "tree", "class": "Framework.TreeView", "skin": "Tree",
            "layout": )" +
           Json::Layout(10, 10, 240, 200) + "}]}]}";
}

// The tree every test starts from, expanded throughout:
//   0 A          3 A2 (under A)
//   1 A1         4 B
//   2 A1a        5 B1 (under B)
//                6 C
struct TreeFixture
{
    TreeFixture() : harness(TreeSkin(), 300, 300)
    {
        harness.Register<LTreeView>();
        harness.Register<LTreeViewItem>();
        harness.Register<LButton>();
        tree = harness.Create<LTreeView>(L"tree");
        EXPECT_TRUE(tree);
        NV::StringArrayT<wchar_t, char> texts;
        for (const wchar_t* text : {L"A", L"A1", L"A1a", L"A2", L"B", L"B1", L"C"})
            texts.Append(String(text));
        tree->SetItemTexts(texts);
        // Hung as a program hangs its nodes, each expanding its new parent.
        const std::int32_t parents[] = {-1, 0, 1, 0, -1, 4, -1};
        for (std::uint32_t i = 1; i < 7; ++i)
            tree->SetParent(i, parents[i]);
        tree->ClearSelection();
        for (const wchar_t* id :
             {NV::NID_ITEM_CHECK_CHANGE, NV::NID_ITEM_CHECKBOX_CLICKED, NV::NID_SELECTION_CHANGE})
            EXPECT_GE(tree->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(events), id), 0);
    }

    std::vector<std::wstring> Texts() const
    {
        std::vector<std::wstring> texts;
        for (std::uint32_t i = 0; i < tree->GetItemCount(); ++i)
            texts.emplace_back(tree->GetItemData(i)->ToString().GetBuffer());
        return texts;
    }
    std::vector<std::int32_t> Parents() const
    {
        std::vector<std::int32_t> parents;
        for (std::uint32_t i = 0; i < tree->GetItemCount(); ++i)
            parents.push_back(tree->GetParent(i));
        return parents;
    }
    std::vector<std::uint32_t> Hidden() const
    {
        std::vector<std::uint32_t> hidden;
        for (std::uint32_t i = 0; i < tree->GetItemCount(); ++i)
        {
            if (tree->GetNode(i).hidden)
                hidden.push_back(i);
        }
        return hidden;
    }
    std::vector<std::uint32_t> Checked() const
    {
        std::vector<std::uint32_t> checked;
        for (std::uint32_t i = 0; i < tree->GetItemCount(); ++i)
        {
            if (tree->IsItemChecked(i))
                checked.push_back(i);
        }
        return checked;
    }
    // Clicks the check box of the row that shows the node.
    void ClickBox(std::uint32_t node)
    {
        const std::int32_t row = tree->RowOfItem(node);
        ASSERT_GE(row, 0) << "node " << node << " has a row";
        const NV::PointT<double> origin =
            tree->GetItemControlAt(static_cast<std::uint32_t>(row))->GetCheckBox()->GetOriginInRoot();
        harness.window->Click(kTreeLeft, Point{static_cast<std::int32_t>(origin.x) + 6,
                                               static_cast<std::int32_t>(origin.y) + 6});
    }
    // Where a row without indent lies: the list box centres its rows.
    double LevelZeroX() const { return tree->GetItemControl(0)->GetRect().x; }
    std::vector<LTreeEvents::Event> BoxEvents() const
    {
        std::vector<LTreeEvents::Event> box;
        for (const auto& event : events->events)
        {
            if (event.name != NV::NID_SELECTION_CHANGE)
                box.push_back(event);
        }
        return box;
    }

    LSkinHarness harness;
    const RCPtr<LTreeEvents> events = NV::MakeRC<LTreeEvents>();
    RCPtr<LTreeView> tree;
};

void ExpectViewFollowsNodes(LTreeView& tree);

TEST(LTreeViewTest, TheCheckBoxesCollapseAndExpandSubtreesAndACollapsedChildStaysCollapsed)
{
    struct Step
    {
        std::uint32_t click;
        std::vector<std::uint32_t> checkedAfter;
        std::vector<std::uint32_t> hiddenAfter;
    };
    TreeFixture f;
    ASSERT_TRUE(f.Hidden().empty());
    ASSERT_EQ(f.tree->GetCheckedCount(), 3);
    const std::vector<Step> steps = {
        {1, {0, 4}, {2}},    // A1 collapsed: A1a hidden
        {0, {4}, {1, 2, 3}}, // A collapsed: its whole subtree hidden
        {0, {0, 4}, {2}},    // A expanded: A1a stays hidden under the collapsed A1
        {4, {0}, {2, 5}},    // B collapsed
        {1, {0, 1}, {5}},    // A1 expanded again
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "click on node " << step.click);
        f.events->events.clear();
        const bool wasChecked = f.tree->IsItemChecked(step.click);
        f.ClickBox(step.click);
        EXPECT_EQ(f.Checked(), step.checkedAfter);
        EXPECT_EQ(f.Hidden(), step.hiddenAfter);
        EXPECT_EQ(f.tree->GetCheckedCount(), static_cast<std::int32_t>(step.checkedAfter.size()));
        EXPECT_EQ(f.tree->GetSelectedIndices(), (std::vector<std::uint32_t>{step.click})) << "the node alone";
        const double value = wasChecked ? 0.0 : 1.0;
        EXPECT_EQ(f.BoxEvents(),
                  (std::vector<LTreeEvents::Event>{
                      {NV::NID_ITEM_CHECK_CHANGE, static_cast<std::int32_t>(step.click), value}}));
        // The rows show the nodes that are not hidden, in order.
        std::uint32_t row = 0;
        for (std::uint32_t node = 0; node < f.tree->GetItemCount(); ++node)
        {
            if (!f.tree->GetNode(node).hidden)
            {
                EXPECT_EQ(f.tree->IndexOfItemControl(NV::ControlRCPtr(f.tree->GetItemControl(row++))),
                          static_cast<std::int32_t>(node));
            }
        }
    }
}

TEST(LTreeViewTest, ABoxSelectsItsNodeAloneWhateverWasSelected)
{
    struct Case
    {
        const char* what;
        std::uint32_t first;
        std::int32_t last;
        std::uint32_t click;
        std::size_t selectionNotes;
    };
    const Case cases[] = {
        {"nothing selected", 7, -1, 4, 1},     {"the node itself", 4, -1, 4, 0},
        {"a later node", 6, -1, 4, 1},         {"an earlier node", 1, -1, 4, 1},
        {"a range over the node", 3, 6, 4, 1}, {"a range ending before it", 2, 0, 4, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TreeFixture f;
        if (c.first < 7)
            f.tree->SetSelectionRange(c.first, c.last, false);
        f.events->events.clear();
        f.ClickBox(c.click);
        EXPECT_EQ(f.tree->GetSelectedIndices(), (std::vector<std::uint32_t>{c.click}));
        EXPECT_EQ(f.tree->GetSelectedCount(), 1);
        EXPECT_EQ(f.tree->GetAnchorIndex(), static_cast<std::int32_t>(c.click));
        EXPECT_EQ(f.tree->GetEndIndex(), static_cast<std::int32_t>(c.click));
        std::vector<std::wstring> names;
        for (const auto& event : f.events->events)
            names.push_back(event.name);
        std::vector<std::wstring> expected(c.selectionNotes, NV::NID_SELECTION_CHANGE);
        expected.emplace_back(NV::NID_ITEM_CHECK_CHANGE);
        EXPECT_EQ(names, expected) << "the selection's note, then the box's";
    }
}

TEST(LTreeViewTest, WithoutAutoCheckAClickOnlyReportsAndTheOwnerDecides)
{
    TreeFixture f;
    f.tree->SetAutoCheck(false);
    f.ClickBox(0);
    EXPECT_EQ(f.BoxEvents(), (std::vector<LTreeEvents::Event>{{NV::NID_ITEM_CHECKBOX_CLICKED, 0, 1.0}}));
    EXPECT_TRUE(f.tree->IsItemChecked(0)) << "the box keeps its value";
    EXPECT_TRUE(f.Hidden().empty());
    EXPECT_EQ(f.tree->GetCheckedCount(), 3);

    f.tree->SetAutoCheck(true);
    f.ClickBox(0);
    EXPECT_EQ(f.BoxEvents().back(), (LTreeEvents::Event{NV::NID_ITEM_CHECK_CHANGE, 0, 0.0}));
    EXPECT_EQ(f.Hidden(), (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST(LTreeViewTest, RefreshesAndChecksSetByTheProgramPostNothing)
{
    TreeFixture f;
    f.tree->SetItemChecked(1, false);
    f.tree->SetItemChecked(6, true);
    f.tree->BindItemControls(0);
    EXPECT_TRUE(f.events->events.empty());
    EXPECT_EQ(f.tree->GetItemControlAt(1)->GetCheckBox()->GetValue(), 0.0);
    EXPECT_EQ(f.tree->GetCheckedCount(), 3);
    // The box still answers the user afterwards.
    f.ClickBox(1);
    EXPECT_EQ(f.BoxEvents(), (std::vector<LTreeEvents::Event>{{NV::NID_ITEM_CHECK_CHANGE, 1, 1.0}}));
}

TEST(LTreeViewTest, OnlyNodesWithChildrenHaveAnEnabledBoxAndEachLevelIsIndentedByABox)
{
    TreeFixture f;
    const struct
    {
        std::uint32_t node;
        bool boxEnabled;
        std::int32_t level;
    } rows[] = {{0, true, 0}, {1, true, 1},  {2, false, 2}, {3, false, 1},
                {4, true, 0}, {5, false, 1}, {6, false, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "node " << row.node);
        const RCPtr<NV::LCheckedListBoxItem> control = f.tree->GetItemControlAt(row.node);
        EXPECT_EQ(control->GetCheckBox()->IsEnabledInHierarchy(false), row.boxEnabled);
        EXPECT_EQ(f.tree->GetLevel(row.node), row.level);
        EXPECT_EQ(control->GetRect().x - f.LevelZeroX(), row.level * kBoxWidth);
    }
    // A row moves back when it shows a shallower node.
    f.ClickBox(0);
    EXPECT_EQ(f.tree->GetItemControlAt(1)->GetRect().x, f.LevelZeroX()) << "row 1 shows B now";
    EXPECT_TRUE(f.tree->GetItemControlAt(1)->GetCheckBox()->IsEnabledInHierarchy(false));
}

// A node whose data is the text, as the tests' trees hold them.
auto TextNode(const wchar_t* text)
{
    return NV::MakeWrapperStringable(String(text));
}

// The fixture's tree replaced by nodes with these texts, hung in order as a program builds a
// tree; then "T0", "T1", ... up to the given number of nodes, at the top level.
void Rebuild(TreeFixture& f, const std::vector<const wchar_t*>& texts,
             const std::vector<std::int32_t>& parents, std::uint32_t count = 0)
{
    f.tree->SetItemCount(0);
    for (const wchar_t* text : texts)
        f.tree->InsertItemData(f.tree->GetItemCount(), TextNode(text));
    for (std::uint32_t i = 0; i < parents.size(); ++i)
    {
        if (parents[i] >= 0)
            f.tree->SetParent(i, parents[i]);
    }
    for (std::uint32_t i = 0; f.tree->GetItemCount() < count; ++i)
        f.tree->InsertItemData(f.tree->GetItemCount(), NV::MakeWrapperStringable(String::Format(L"T%u", i)));
}

std::uint32_t IndexOfText(LTreeView& tree, const wchar_t* text)
{
    for (std::uint32_t i = 0; i < tree.GetItemCount(); ++i)
    {
        if (tree.GetItemData(i)->ToString() == String(text))
            return i;
    }
    return tree.GetItemCount();
}

// A tree out of depth-first order keeps a node's children apart from it: its box is enabled
// when some node names it as its parent, wherever that node lies, and a click on it collapses
// and expands them.
TEST(LTreeViewTest, ABoxIsEnabledExactlyForANodeWithAChildWhereverItsChildrenLie)
{
    struct Case
    {
        const char* what;
        std::function<void(LTreeView&)> build;
    };
    const Case cases[] = {
        {"a top-level node inserted between a parent and its child",
         [&](LTreeView& tree)
         {
             tree.InsertItemData(1, TextNode(L"X"));
         }},
        {"the same with the parent collapsed in code first",
         [&](LTreeView& tree)
         {
             tree.SetItemChecked(0, false);
             tree.UpdateDescendantVisibility(0);
             tree.InsertItemData(1, TextNode(L"X"));
         }},
        {"a child hung before its parent through GetNode",
         [&](LTreeView& tree)
         {
             tree.InsertItemData(0, TextNode(L"Y"));
             tree.GetNode(0).parent = 2;
             tree.UpdateDescendantVisibility(2);
         }},
        {"a node hung under a node inserted among another's children",
         [&](LTreeView& tree)
         {
             tree.InsertItemData(1, TextNode(L"X"));
             tree.InsertItemData(tree.GetItemCount(), TextNode(L"C"));
             tree.SetParent(tree.GetItemCount() - 1, 1);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TreeFixture f;
        Rebuild(f, {L"A", L"B"}, {-1, 0});
        c.build(*f.tree);
        const std::uint32_t count = f.tree->GetItemCount();
        const auto hasChild = [&](std::uint32_t i)
        {
            for (std::uint32_t other = 0; other < count; ++other)
            {
                if (f.tree->GetParent(other) == static_cast<std::int32_t>(i))
                    return true;
            }
            return false;
        };
        const auto expectBoxes = [&]
        {
            for (std::uint32_t row = 0; row < f.tree->GetRowCount(); ++row)
            {
                const std::int32_t i =
                    f.tree->IndexOfItemControl(NV::ControlRCPtr(f.tree->GetTreeItemAt(row)));
                if (i >= 0 && static_cast<std::uint32_t>(i) < count)
                {
                    EXPECT_EQ(f.tree->GetTreeItemAt(row)->GetCheckBox()->IsEnabledInHierarchy(false),
                              hasChild(static_cast<std::uint32_t>(i)))
                        << "node " << i;
                }
            }
        };
        expectBoxes();
        // Every node with a child shown is expanded by a click on its box and collapsed by the next.
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (!hasChild(i) || f.tree->GetItemRecord(i).hidden)
                continue;
            SCOPED_TRACE(testing::Message() << "clicks on node " << i);
            for (int click = 0; click < 2; ++click)
            {
                f.ClickBox(i);
                const bool expanded = f.tree->IsItemChecked(i);
                for (std::uint32_t child = 0; child < count; ++child)
                {
                    if (f.tree->GetParent(child) == static_cast<std::int32_t>(i))
                    {
                        EXPECT_EQ(f.tree->GetItemRecord(child).hidden, !expanded) << "child " << child;
                    }
                }
                expectBoxes();
                ExpectViewFollowsNodes(*f.tree);
            }
        }
    }
}

// Collapses in code and moves in a tree out of depth-first order leave the view as they leave
// it in a tree in order: the top node is a shown one, the offset within its range and the rows
// showing the nodes from the one it names; a node moved from below the top to above it leaves
// the top on its node. Each case starts from the nodes given and top-level nodes after them
// (a view of 10 rows).
TEST(LTreeViewTest, TheViewKeepsItsTopOnAShownNodeInATreeOutOfOrder)
{
    struct Case
    {
        const char* what;
        std::vector<const wchar_t*> texts;
        std::vector<std::int32_t> parents;
        std::uint32_t count;
        std::function<void(LTreeView&)> change;
        const wchar_t* top; // the first row's node after the change
    };
    const auto collapseA = [](LTreeView& tree)
    {
        tree.SetItemChecked(0, false);
        tree.UpdateDescendantVisibility(0);
    };
    // A, X, B with B on top, then A collapsed.
    const auto insertXAndCollapseA = [&](LTreeView& tree)
    {
        tree.InsertItemData(1, TextNode(L"X"));
        tree.SetScrollOffset({0.0, 40.0});
        collapseA(tree);
    };
    const Case cases[] = {
        {"X inserted between A and B, A collapsed in code with B on top",
         {L"A", L"B"},
         {-1, 0},
         14,
         insertXAndCollapseA,
         L"T0"},
        {"the same with the view at its last page: the content shrinks below the offset",
         {L"A", L"B"},
         {-1, 0},
         11,
         insertXAndCollapseA,
         L"X"},
        {"C hung under the hidden B from below the top node D",
         {L"A", L"B", L"D"},
         {-1, 0, -1},
         15,
         [&](LTreeView& tree)
         {
             collapseA(tree);
             tree.SetScrollOffset({0.0, 20.0});
             tree.InsertItemData(tree.GetItemCount(), TextNode(L"C"));
             tree.SetParent(tree.GetItemCount() - 1, 1);
         },
         L"D"},
        {"a subtree hung under the hidden B from below the top node D",
         {L"A", L"B", L"D"},
         {-1, 0, -1},
         15,
         [&](LTreeView& tree)
         {
             collapseA(tree);
             tree.SetScrollOffset({0.0, 20.0});
             tree.SetParent(IndexOfText(tree, L"T2"), static_cast<std::int32_t>(IndexOfText(tree, L"T1")));
             tree.SetParent(IndexOfText(tree, L"T1"), 1);
         },
         L"D"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TreeFixture f;
        Rebuild(f, c.texts, c.parents, c.count);
        c.change(*f.tree);
        LTreeView& tree = *f.tree;
        std::uint32_t shown = 0;
        for (std::uint32_t i = 0; i < tree.GetItemCount(); ++i)
            shown += tree.GetItemRecord(i).hidden ? 0 : 1;
        const double rows = std::trunc(tree.GetContentSize().height / tree.GetRowHeight());
        const double largest = tree.GetRowHeight() * std::max(0.0, shown - rows);
        EXPECT_GE(tree.GetContentOrigin().y, 0.0);
        EXPECT_LE(tree.GetContentOrigin().y, largest) << "the offset within its range";
        ASSERT_TRUE(tree.GetTopIndex() >= 0 &&
                    tree.GetTopIndex() < static_cast<std::int32_t>(tree.GetItemCount()));
        EXPECT_FALSE(tree.GetItemRecord(static_cast<std::uint32_t>(tree.GetTopIndex())).hidden)
            << "a shown top";
        EXPECT_EQ(tree.IndexOfItemControl(NV::ControlRCPtr(tree.GetTreeItemAt(0))),
                  static_cast<std::int32_t>(IndexOfText(tree, c.top)))
            << "the first row";
        ExpectViewFollowsNodes(tree);
    }
}

// A parent written through GetNode takes effect at the next UpdateDescendantVisibility, whichever
// node it names: the node hidden or shown under its new ancestors with its subtree, and the
// rows showing it at its level.
TEST(LTreeViewTest, ANodeHungThroughGetNodeIsHiddenOrShownUnderItsNewParent)
{
    struct Case
    {
        const char* what;
        std::vector<const wchar_t*> texts;
        std::vector<std::int32_t> parents;
        std::uint32_t collapsed; // collapsed in code first
        std::uint32_t edited;
        std::int32_t parent;  // written through GetNode
        std::uint32_t spread; // UpdateDescendantVisibility's node
        std::vector<std::uint32_t> hidden;
    };
    const Case cases[] = {
        {"B made top-level from under the collapsed A, A spread", {L"A", L"B"}, {-1, 0}, 0, 1, -1, 0, {}},
        {"the same, B spread", {L"A", L"B"}, {-1, 0}, 0, 1, -1, 1, {}},
        {"B with its child made top-level", {L"A", L"B", L"B1", L"C"}, {-1, 0, 1, -1}, 0, 1, -1, 3, {}},
        {"C hung under the collapsed A", {L"A", L"B", L"C"}, {-1, 0, -1}, 0, 2, 0, 2, {1, 2}},
        {"B with its child hung under the collapsed C",
         {L"A", L"B", L"B1", L"C", L"C1"},
         {-1, 0, 1, -1, 3},
         3,
         1,
         3,
         0,
         {1, 2, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TreeFixture f;
        Rebuild(f, c.texts, c.parents);
        f.tree->SetItemChecked(c.collapsed, false);
        f.tree->UpdateDescendantVisibility(c.collapsed);
        f.tree->GetNode(c.edited).parent = c.parent;
        f.tree->UpdateDescendantVisibility(c.spread);
        EXPECT_EQ(f.tree->GetParent(c.edited), c.parent);
        EXPECT_EQ(f.Hidden(), c.hidden);
        ExpectViewFollowsNodes(*f.tree);
        for (std::uint32_t row = 0; row < f.tree->GetRowCount(); ++row)
        {
            const std::int32_t node =
                f.tree->IndexOfItemControl(NV::ControlRCPtr(f.tree->GetTreeItemAt(row)));
            if (node >= 0 && node < static_cast<std::int32_t>(f.tree->GetItemCount()))
            {
                EXPECT_EQ(f.tree->GetTreeItemAt(row)->GetRect().x - f.LevelZeroX(),
                          f.tree->GetLevel(static_cast<std::uint32_t>(node)) * kBoxWidth)
                    << "row " << row;
            }
        }
    }
}

TEST(LTreeViewTest, QueriesOutOfRangeAnswerNeutrally)
{
    TreeFixture f;
    for (std::uint32_t index : {7u, 0xFFFFFFFFu})
    {
        EXPECT_EQ(f.tree->GetParent(index), -1);
        EXPECT_EQ(f.tree->GetLevel(index), 0);
        EXPECT_EQ(f.tree->GetDescendantCount(index), 0);
        EXPECT_EQ(f.tree->RemoveItem(index), E_INVALIDARG);
        EXPECT_EQ(f.tree->SwapItems(index, 0), E_INVALIDARG);
        EXPECT_EQ(f.tree->SwapItems(6, index), E_INVALIDARG);
    }
    const std::int32_t descendants[] = {3, 1, 0, 0, 1, 0, 0};
    for (std::uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(f.tree->GetDescendantCount(i), descendants[i]) << "node " << i;
}

TEST(LTreeViewTest, LevelsFollowParentsSetByHandEvenInALoop)
{
    TreeFixture f;
    ASSERT_EQ(f.tree->GetLevel(2), 2);
    // Nodes 0 and 1 name each other, node 2 hangs below the loop, node 5's parent is past the
    // end: a walk up bounded by the node count counts 7 ancestors on or below the loop.
    const std::int32_t parents[] = {1, 0, 1, -1, 3, 9, 5};
    for (std::uint32_t i = 0; i < 7; ++i)
        f.tree->GetNode(i).parent = parents[i];
    const std::int32_t levels[] = {7, 7, 7, 0, 1, 0, 1};
    const std::int32_t descendants[] = {0, 0, 0, 1, 0, 1, 0};
    for (std::uint32_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(f.tree->GetLevel(i), levels[i]) << "node " << i;
        EXPECT_EQ(f.tree->GetDescendantCount(i), descendants[i]) << "node " << i;
    }
}

TEST(LTreeViewTest, RemovingANodeTakesItsSubtreeAndKeepsTheParentsRight)
{
    struct Case
    {
        std::uint32_t remove;
        std::vector<std::wstring> texts;
        std::vector<std::int32_t> parents;
        std::int32_t checkedCount;
    };
    for (const Case& c : {Case{0, {L"B", L"B1", L"C"}, {-1, 0, -1}, 1},
                          Case{1, {L"A", L"A2", L"B", L"B1", L"C"}, {-1, 0, -1, 2, -1}, 2},
                          Case{4, {L"A", L"A1", L"A1a", L"A2", L"C"}, {-1, 0, 1, 0, -1}, 2},
                          Case{2, {L"A", L"A1", L"A2", L"B", L"B1", L"C"}, {-1, 0, 0, -1, 3, -1}, 3}})
    {
        SCOPED_TRACE(testing::Message() << "removing node " << c.remove);
        TreeFixture f;
        EXPECT_EQ(f.tree->RemoveItem(c.remove), static_cast<NVRESULT>(c.texts.size()));
        EXPECT_EQ(f.Texts(), c.texts);
        EXPECT_EQ(f.Parents(), c.parents);
        EXPECT_EQ(f.tree->GetCheckedCount(), c.checkedCount);
    }
}

TEST(LTreeViewTest, TheSelectionFollowsItsNodeOrGoesWithTheRemovedSubtree)
{
    struct Case
    {
        std::uint32_t selected;
        std::uint32_t remove;
        std::vector<std::uint32_t> selectedAfter;
        std::int32_t endAfter;
    };
    for (const Case& c :
         {Case{2, 0, {}, -1}, Case{1, 0, {}, -1}, Case{6, 0, {2}, 2}, Case{5, 1, {3}, 3}, Case{0, 4, {0}, 0}})
    {
        SCOPED_TRACE(testing::Message()
                     << "node " << c.selected << " selected, node " << c.remove << " removed");
        TreeFixture f;
        f.tree->SetSelectionRange(c.selected, -1, true);
        f.tree->RemoveItem(c.remove);
        EXPECT_EQ(f.tree->GetSelectedIndices(), c.selectedAfter);
        EXPECT_EQ(f.tree->GetSelectedCount(), static_cast<std::int32_t>(c.selectedAfter.size()));
        EXPECT_EQ(f.tree->GetAnchorIndex(), c.endAfter);
        EXPECT_EQ(f.tree->GetEndIndex(), c.endAfter);
    }
}

TEST(LTreeViewTest, InsertingANodeMovesTheParentIndexesAtOrAfterIt)
{
    // Then the node before B's (moved) place is removed: B1 follows B up again.
    struct Case
    {
        std::uint32_t at;
        std::vector<std::int32_t> parents;
        std::uint32_t remove;
        std::vector<std::int32_t> parentsAfterRemoval;
    };
    for (const Case& c : {Case{0, {-1, -1, 1, 2, 1, -1, 5, -1}, 4, {-1, -1, 1, 2, -1, 4, -1}},
                          Case{2, {-1, 0, -1, 1, 0, -1, 5, -1}, 4, {-1, 0, -1, 1, -1, 4, -1}},
                          Case{7, {-1, 0, 1, 0, -1, 4, -1, -1}, 3, {-1, 0, 1, -1, 3, -1, -1}}})
    {
        SCOPED_TRACE(testing::Message() << "inserting at " << c.at);
        TreeFixture f;
        EXPECT_EQ(f.tree->InsertItemData(c.at, TextNode(L"N")), static_cast<NVRESULT>(c.at));
        EXPECT_EQ(f.Parents(), c.parents);
        EXPECT_EQ(f.tree->GetParent(c.at), -1);
        f.tree->RemoveItem(c.remove);
        EXPECT_EQ(f.Parents(), c.parentsAfterRemoval);
    }
}

TEST(LTreeViewTest, SetParentMovesTheNodeWithItsSubtreeAndKeepsEveryParentRight)
{
    struct Case
    {
        const char* what;
        std::uint32_t index;
        std::int32_t newParent;
        std::int32_t answer;
        std::vector<std::wstring> texts;
        std::vector<std::int32_t> parents;
    };
    const std::vector<std::wstring> same = {L"A", L"A1", L"A1a", L"A2", L"B", L"B1", L"C"};
    const std::vector<std::int32_t> sameParents = {-1, 0, 1, 0, -1, 4, -1};
    const Case cases[] = {
        {"a leaf moves up to the end of the new parent's subtree",
         6,
         0,
         4,
         {L"A", L"A1", L"A1a", L"A2", L"C", L"B", L"B1"},
         {-1, 0, 1, 0, 0, -1, 5}},
        {"a leaf already below a child of the new parent stays", 3, 1, 3, same, {-1, 0, 1, 1, -1, 4, -1}},
        {"a leaf moves down",
         3,
         4,
         5,
         {L"A", L"A1", L"A1a", L"B", L"B1", L"A2", L"C"},
         {-1, 0, 1, -1, 3, 3, -1}},
        {"a subtree goes to the top level, at the end",
         1,
         -1,
         5,
         {L"A", L"A2", L"B", L"B1", L"C", L"A1", L"A1a"},
         {-1, 0, -1, 2, -1, -1, 5}},
        {"a subtree goes under a later leaf",
         1,
         6,
         5,
         {L"A", L"A2", L"B", L"B1", L"C", L"A1", L"A1a"},
         {-1, 0, -1, 2, -1, 4, 5}},
        {"a subtree goes up under an earlier node",
         4,
         1,
         3,
         {L"A", L"A1", L"A1a", L"B", L"B1", L"A2", L"C"},
         {-1, 0, 1, 1, 3, 0, -1}},
        {"the first node stays", 0, 4, 0, same, sameParents},
        {"a node under itself", 2, 2, 2, same, sameParents},
        {"the parent it has", 2, 1, 2, same, sameParents},
        {"a top-level node to the top level", 4, -5, 4, same, sameParents},
        {"a node under its own descendant", 1, 2, 1, same, sameParents},
        {"a parent past the end", 3, 7, 3, same, sameParents},
        {"an index past the end", 7, 0, 7, same, sameParents},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TreeFixture f;
        EXPECT_EQ(f.tree->SetParent(c.index, c.newParent), c.answer);
        EXPECT_EQ(f.Texts(), c.texts);
        EXPECT_EQ(f.Parents(), c.parents);
        if (c.answer != static_cast<std::int32_t>(c.index) || c.parents != sameParents)
        {
            const std::int32_t parent = f.tree->GetParent(static_cast<std::uint32_t>(c.answer));
            if (parent >= 0)
            {
                EXPECT_TRUE(f.tree->IsItemChecked(static_cast<std::uint32_t>(parent)))
                    << "the new parent is expanded";
            }
        }
        EXPECT_TRUE(f.Hidden().empty()) << "every ancestor is expanded";
        // The rows follow the new order, each indented by its node's level.
        for (std::uint32_t row = 0; row < f.tree->GetItemCount(); ++row)
        {
            const RCPtr<NV::LCheckedListBoxItem> control = f.tree->GetItemControlAt(row);
            EXPECT_EQ(control->GetRect().x - f.LevelZeroX(), f.tree->GetLevel(row) * kBoxWidth)
                << "row " << row;
        }
    }
}

// The level of the node the row shows; 0 for a row that shows none.
std::int32_t RowLevel(LTreeView& tree, std::uint32_t row)
{
    const std::int32_t node = tree.IndexOfItemControl(NV::ControlRCPtr(tree.GetTreeItemAt(row)));
    return node >= 0 ? tree.GetLevel(static_cast<std::uint32_t>(node)) : 0;
}

// Two trees given the same random operations: one as a program builds it, the other told after
// every step that its nodes may have been changed by hand (GetNode), so that it takes the long
// way each time: every level counted afresh, its order checked, the visibility of every node
// found again and a node selected through the list box's pass over all. Both end each step
// alike: nodes, parents, flags, levels (as a walk up the parents counts them), subtrees, the
// selection, the content height and the rows.
TEST(LTreeViewTest, RandomOperationsLeaveTheSameTreeAsTheLongWay)
{
    std::string skin = TreeSkin();
    skin.resize(skin.size() - 4); // the closing "]}]}" of the skin's control list
    skin += R"(, {"name": "tree2", "class": "Framework.TreeView", "skin": "Tree", "layout": )" +
            Json::Layout(10, 10, 240, 200) + "}]}]}";
    LSkinHarness harness(skin, 300, 300);
    harness.Register<LTreeView>();
    harness.Register<LTreeViewItem>();
    harness.Register<LButton>();
    const RCPtr<LTreeView> fast = harness.Create<LTreeView>(L"tree");
    const RCPtr<LTreeView> slow = harness.Create<LTreeView>(L"tree2");
    ASSERT_TRUE(fast && slow);
    const auto both = [&](const auto& operation)
    {
        if (slow->GetItemCount() > 0)
            slow->GetNode(0);
        return std::make_pair(operation(*fast), operation(*slow));
    };
    std::mt19937 random(1216);
    const auto pick = [&](std::uint32_t n)
    {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random);
    };
    int made = 0;
    for (int step = 0; step < 500; ++step)
    {
        const std::uint32_t count = fast->GetItemCount();
        const std::uint32_t operation = count < 2 ? 0 : pick(12);
        SCOPED_TRACE(testing::Message() << "step " << step << ", operation " << operation);
        const auto text = NV::MakeWrapperStringable(String::Format(L"n%d", made++));
        if (operation <= 4 && count < 60)
        {
            // Built as a program builds a tree: a node added at the end and hung under the node
            // before it or one of that node's ancestors (now and then under any node).
            both([&](LTreeView& tree) { return tree.InsertItemData(count, text); });
            std::int32_t parent = static_cast<std::int32_t>(count) - 1;
            for (std::uint32_t up = pick(4); up > 0 && parent >= 0; --up)
                parent = fast->GetParent(static_cast<std::uint32_t>(parent));
            if (pick(8) == 0)
                parent = static_cast<std::int32_t>(pick(count + 1)) - 1;
            const auto answers = both([&](LTreeView& tree) { return tree.SetParent(count, parent); });
            EXPECT_EQ(answers.first, answers.second);
        }
        else if (operation <= 5 && pick(3) == 0)
        {
            // Nodes added or taken away at the end in one go, as a fill does.
            const std::uint32_t wanted = count + 3 - std::min(count, pick(6));
            both([&](LTreeView& tree) { return tree.SetItemCount(wanted); });
            // Every row is indented by its node's level in boxes once the change is over.
            for (std::uint32_t row = 0; row < fast->GetRowCount(); ++row)
            {
                EXPECT_EQ(fast->GetTreeItemAt(row)->GetRect().x - RowLevel(*fast, row) * kBoxWidth,
                          fast->GetTreeItemAt(0)->GetRect().x - RowLevel(*fast, 0) * kBoxWidth)
                    << "row " << row;
            }
        }
        else if (operation <= 5)
        {
            const std::uint32_t at = pick(count + 1);
            both([&](LTreeView& tree) { return tree.InsertItemData(at, text); });
        }
        else if (operation == 6)
        {
            const std::uint32_t index = pick(count);
            const auto parent = static_cast<std::int32_t>(pick(count + 1)) - 1;
            const auto answers = both([&](LTreeView& tree) { return tree.SetParent(index, parent); });
            EXPECT_EQ(answers.first, answers.second);
        }
        else if (operation == 7)
        {
            const std::uint32_t index = pick(count);
            both([&](LTreeView& tree) { return tree.RemoveItem(index); });
        }
        else if (operation == 8)
        {
            const std::uint32_t index = pick(count);
            const bool checked = pick(2) == 0;
            const bool spread = pick(2) == 0;
            both(
                [&](LTreeView& tree)
                {
                    tree.SetItemChecked(index, checked);
                    if (spread)
                        tree.UpdateDescendantVisibility(index);
                    return 0;
                });
        }
        else if (operation == 9)
        {
            const std::uint32_t index = pick(count);
            const bool hidden = pick(2) == 0;
            both([&](LTreeView& tree) { return tree.SetItemHidden(index, hidden); });
        }
        else if (operation == 10)
        {
            const std::uint32_t index = pick(count);
            both([&](LTreeView& tree) { return tree.SetSelectionRange(index, -1, true); });
        }
        else
        {
            const std::uint32_t index = pick(count);
            both([&](LTreeView& tree) { return tree.EnsureItemVisible(index); });
        }

        ASSERT_EQ(fast->GetItemCount(), slow->GetItemCount());
        // Levels as the parent indexes give them, each walked up to the top (bounded: parents
        // set out of order may loop).
        const auto nodes = static_cast<std::int32_t>(fast->GetItemCount());
        std::vector<std::int32_t> walked(static_cast<std::size_t>(nodes), 0);
        for (std::int32_t i = 0; i < nodes; ++i)
        {
            for (std::int32_t parent = fast->GetParent(static_cast<std::uint32_t>(i));
                 parent >= 0 && parent < nodes && walked[static_cast<std::size_t>(i)] < nodes;
                 parent = fast->GetParent(static_cast<std::uint32_t>(parent)))
                ++walked[static_cast<std::size_t>(i)];
        }
        for (std::uint32_t i = 0; i < fast->GetItemCount(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "node " << i);
            EXPECT_EQ(fast->GetLevel(i), walked[i]);
            std::uint32_t next = i + 1;
            while (next < walked.size() && walked[next] > walked[i])
                ++next;
            EXPECT_EQ(fast->GetDescendantCount(i), static_cast<std::int32_t>(next - i - 1));
            // Nodes added by a count have no data.
            const auto textOf = [i](LTreeView& tree)
            {
                return tree.GetItemData(i) ? tree.GetItemData(i)->ToString() : String(L"-");
            };
            EXPECT_EQ(textOf(*fast), textOf(*slow));
            EXPECT_EQ(fast->GetParent(i), slow->GetParent(i));
            EXPECT_EQ(fast->GetItemRecord(i).hidden, slow->GetItemRecord(i).hidden);
            EXPECT_EQ(fast->IsItemChecked(i), slow->IsItemChecked(i));
            EXPECT_EQ(fast->IsItemSelected(i), slow->IsItemSelected(i));
            EXPECT_EQ(fast->GetLevel(i), slow->GetLevel(i));
            EXPECT_EQ(fast->GetDescendantCount(i), slow->GetDescendantCount(i));
        }
        EXPECT_EQ(fast->GetContentHeight(), slow->GetContentHeight());
        EXPECT_EQ(fast->GetTopIndex(), slow->GetTopIndex());
        EXPECT_EQ(fast->GetAnchorIndex(), slow->GetAnchorIndex());
        EXPECT_EQ(fast->GetEndIndex(), slow->GetEndIndex());
        EXPECT_EQ(fast->GetCheckedCount(), slow->GetCheckedCount());
        ASSERT_EQ(fast->GetRowCount(), slow->GetRowCount());
        for (std::uint32_t row = 0; row < fast->GetRowCount(); ++row)
        {
            SCOPED_TRACE(testing::Message() << "row " << row);
            const RCPtr<LTreeViewItem> a = fast->GetTreeItemAt(row);
            const RCPtr<LTreeViewItem> b = slow->GetTreeItemAt(row);
            EXPECT_EQ(fast->IndexOfItemControl(NV::ControlRCPtr(a)),
                      slow->IndexOfItemControl(NV::ControlRCPtr(b)));
            EXPECT_EQ(a->GetText(), b->GetText());
            EXPECT_EQ(a->GetRect(), b->GetRect()) << "indented alike";
            EXPECT_EQ(a->GetCheckBox()->IsEnabledInHierarchy(false),
                      b->GetCheckBox()->IsEnabledInHierarchy(false));
        }
        if (testing::Test::HasFailure())
            break;
    }
}

TEST(LTreeViewTest, ANodeMovedUnderACollapsedParentInViewExpandsItThroughItsBox)
{
    TreeFixture f;
    f.ClickBox(4); // B collapsed: B1 hidden, B selected
    f.tree->SetSelectionRange(6, -1, true);
    f.events->events.clear();
    // A1 with its child moves under B, after B1.
    EXPECT_EQ(f.tree->SetParent(1, 4), 4);
    EXPECT_EQ(f.Texts(), (std::vector<std::wstring>{L"A", L"A2", L"B", L"B1", L"A1", L"A1a", L"C"}));
    EXPECT_EQ(f.Parents(), (std::vector<std::int32_t>{-1, 0, -1, 2, 2, 4, -1}));
    EXPECT_TRUE(f.tree->IsItemChecked(2));
    EXPECT_TRUE(f.Hidden().empty());
    // Expanded through the row's box, as the user would have: the box's notification and the
    // node selected.
    EXPECT_EQ(f.BoxEvents(), (std::vector<LTreeEvents::Event>{{NV::NID_ITEM_CHECK_CHANGE, 2, 1.0}}));
    EXPECT_EQ(f.tree->GetSelectedIndices(), (std::vector<std::uint32_t>{2}));
}

// The view a tree shows follows its hidden flags whichever call changed them: the content
// extent counts the shown nodes, the top node is the one the scroll offset names and row r shows
// the r-th shown node from it (a row past the last shows none).
void ExpectViewFollowsNodes(LTreeView& tree)
{
    const double rowHeight = tree.GetRowHeight();
    std::vector<std::uint32_t> shown;
    for (std::uint32_t i = 0; i < tree.GetItemCount(); ++i)
    {
        if (!tree.GetItemRecord(i).hidden)
            shown.push_back(i);
    }
    EXPECT_EQ(tree.GetClientExtent().height, rowHeight * static_cast<double>(shown.size())) << "the extent";
    const std::int32_t top = tree.GetTopIndex();
    const auto first =
        std::lower_bound(shown.begin(), shown.end(), static_cast<std::uint32_t>(std::max(top, 0)));
    if (!shown.empty())
    {
        const double offset = tree.GetContentOrigin().y;
        const auto passing = static_cast<std::size_t>(std::max(0.0, std::trunc(offset / rowHeight)));
        const std::uint32_t named = shown[std::min(passing, shown.size() - 1)];
        EXPECT_TRUE(first != shown.end() && *first == named)
            << "the top node " << top << " at offset " << offset << " names " << named;
    }
    for (std::uint32_t row = 0; row < tree.GetRowCount(); ++row)
    {
        const std::int32_t node = tree.IndexOfItemControl(NV::ControlRCPtr(tree.GetTreeItemAt(row)));
        if (row < static_cast<std::uint32_t>(shown.end() - first))
        {
            EXPECT_EQ(node, static_cast<std::int32_t>(first[row])) << "row " << row;
        }
        else
        {
            EXPECT_FALSE(node >= 0 && static_cast<std::uint32_t>(node) < tree.GetItemCount())
                << "row " << row;
        }
    }
}

// Nodes collapsed or expanded by the program, and a parent out of view expanded by SetParent,
// leave the view as a click on a box does. The fixture with 20 top-level nodes after C, so that
// the view scrolls.
TEST(LTreeViewTest, HiddenFlagsChangedInCodeLeaveTheViewAsABoxDoes)
{
    struct Case
    {
        const char* what;
        std::function<void(LTreeView&)> change;
        std::vector<std::uint32_t> hidden;
    };
    const Case cases[] = {
        {"A collapsed",
         [](LTreeView& tree)
         {
             tree.SetItemChecked(0, false);
             tree.UpdateDescendantVisibility(0);
         },
         {1, 2, 3}},
        {"A collapsed, then expanded",
         [](LTreeView& tree)
         {
             tree.SetItemChecked(0, false);
             tree.UpdateDescendantVisibility(0);
             tree.SetItemChecked(0, true);
             tree.UpdateDescendantVisibility(0);
         },
         {}},
        {"A collapsed with the view scrolled below it",
         [](LTreeView& tree)
         {
             tree.SetScrollOffset({0.0, 5 * 20.0});
             tree.SetItemChecked(0, false);
             tree.UpdateDescendantVisibility(0);
         },
         {1, 2, 3}},
        {"A1 collapsed with its row above the view, then a node hung under it",
         [](LTreeView& tree)
         {
             tree.SetItemChecked(1, false);
             tree.UpdateDescendantVisibility(1);
             tree.SetScrollOffset({0.0, 8 * 20.0});
             tree.SetParent(10, 1);
         },
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TreeFixture f;
        for (int i = 0; i < 20; ++i)
            f.tree->InsertItemData(f.tree->GetItemCount(),
                                   NV::MakeWrapperStringable(String::Format(L"T%d", i)));
        ExpectViewFollowsNodes(*f.tree);
        c.change(*f.tree);
        EXPECT_EQ(f.Hidden(), c.hidden);
        ExpectViewFollowsNodes(*f.tree);
    }
}

// A selected node hung under a collapsed parent out of view shows once the move expands the
// parent, and keeps its selection; one that stays hidden under a collapsed ancestor loses it.
TEST(LTreeViewTest, ANodeMovedUnderACollapsedParentKeepsItsSelectionWhileItShows)
{
    struct Case
    {
        const char* what;
        std::uint32_t collapse; // the node collapsed in code first
        std::uint32_t moved;
        std::int32_t parent;
        std::vector<std::wstring> selected; // after the move
    };
    // Node 12 is T5 of the nodes after C.
    const Case cases[] = {
        {"a leaf under B", 4, 12, 4, {L"T5"}},
        {"A1 with its child under B", 4, 1, 4, {L"A1", L"A1a"}},
        {"a leaf under A1a, whose parent A1 is collapsed", 1, 12, 2, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TreeFixture f;
        for (int i = 0; i < 40; ++i)
            f.tree->InsertItemData(f.tree->GetItemCount(),
                                   NV::MakeWrapperStringable(String::Format(L"T%d", i)));
        f.tree->SetItemChecked(c.collapse, false);
        f.tree->UpdateDescendantVisibility(c.collapse);
        const auto last = static_cast<std::int32_t>(c.moved) + f.tree->GetDescendantCount(c.moved);
        f.tree->SetSelectionRange(c.moved, last, true);
        // The parents' rows are far above the view.
        f.tree->SetScrollOffset({0.0, 25 * 20.0});
        f.tree->SetParent(c.moved, c.parent);
        std::vector<std::wstring> selected;
        for (const std::uint32_t node : f.tree->GetSelectedIndices())
            selected.push_back(f.Texts()[node]);
        EXPECT_EQ(selected, c.selected);
        for (const std::uint32_t node : f.Hidden())
            EXPECT_FALSE(f.tree->IsItemSelected(node)) << "hidden node " << node;
        ExpectViewFollowsNodes(*f.tree);
    }
}

// A subtree's removal takes its nodes and no other, also in a tree out of depth-first order.
TEST(LTreeViewTest, RemovingASubtreeTakesOnlyItsOwnNodesInATreeOutOfOrder)
{
    struct Case
    {
        const char* what;
        std::function<void(LTreeView&)> build;
        std::wstring remove;
        std::vector<std::wstring> texts;
        std::vector<std::int32_t> parents;
    };
    const Case cases[] = {
        {"C moved under X, inserted among A's children",
         [&](LTreeView& tree)
         {
             tree.InsertItemData(1, TextNode(L"X"));
             tree.SetParent(IndexOfText(tree, L"C"), static_cast<std::int32_t>(IndexOfText(tree, L"X")));
         },
         L"A",
         {L"X", L"C"},
         {-1, 0}},
        {"X, inserted among A's children, removed",
         [&](LTreeView& tree)
         {
             tree.InsertItemData(2, TextNode(L"X"));
             tree.SetParent(IndexOfText(tree, L"E"), static_cast<std::int32_t>(IndexOfText(tree, L"X")));
         },
         L"X",
         {L"A", L"B", L"C"},
         {-1, 0, 0}},
        {"a child of B inserted before A",
         [&](LTreeView& tree)
         {
             tree.InsertItemData(0, TextNode(L"Y"));
             tree.GetNode(0).parent = 2;
         },
         L"A",
         {},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TreeFixture f;
        Rebuild(f, {L"A", L"B", L"C", L"E"}, {-1, 0, 0, 0});
        c.build(*f.tree);
        f.tree->RemoveItem(IndexOfText(*f.tree, c.remove.c_str()));
        EXPECT_EQ(f.Texts(), c.texts);
        EXPECT_EQ(f.Parents(), c.parents);
        ExpectViewFollowsNodes(*f.tree);
    }
}

// A tree out of depth-first order is emptied whole, whichever way: removing the last node takes
// its subtree, which may lie before it.
TEST(LTreeViewTest, ATreeOutOfOrderIsEmptiedWhole)
{
    struct Case
    {
        const char* what;
        std::function<NVRESULT(LTreeView&)> empty;
        NVRESULT answer;
    };
    const Case cases[] = {
        {"RemoveAllItems", [](LTreeView& tree) { return tree.RemoveAllItems(); }, S_OK},
        {"SetItemCount (0)", [](LTreeView& tree) { return static_cast<NVRESULT>(tree.SetItemCount(0)); }, 0},
        {"SetItemTexts with none",
         [](LTreeView& tree) { return tree.SetItemTexts(NV::StringArrayT<wchar_t, char>()); }, S_OK},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TreeFixture f;
        // Y, a child of B, inserted before A; C under B.
        Rebuild(f, {L"A", L"B", L"C"}, {-1, -1, 1});
        f.tree->InsertItemData(0, TextNode(L"Y"));
        f.tree->GetNode(0).parent = 2;
        ASSERT_EQ(f.Parents(), (std::vector<std::int32_t>{2, -1, -1, 2}));
        EXPECT_EQ(c.empty(*f.tree), c.answer);
        EXPECT_EQ(f.tree->GetItemCount(), 0u);
        EXPECT_EQ(f.tree->GetCheckedCount(), 0);
        ExpectViewFollowsNodes(*f.tree);
    }
}

// A plain model of the tree, its nodes known by their data objects: each node's parent (by data
// object) and check. Levels, hidden flags, descendant counts and the view follow from them. The
// tree is driven through the calls a program makes, and through clicks on the boxes, and must
// agree with the model after every step: nodes inserted anywhere (trees out of depth-first order),
// hung anywhere, subtrees removed, nodes collapsed and expanded in code or by a click, the view
// scrolled anywhere.
TEST(LTreeViewTest, RandomStepsAgreeWithAModelOfParentsAndChecks)
{
    using Data = const NV::LTaggableObject*;
    struct Model
    {
        std::vector<Data> order;
        std::map<Data, Data> parent;
        std::map<Data, bool> checked;
        std::vector<NV::ConstRCPtr<NV::LTaggableObject>> keep;

        bool Under(Data node, Data ancestor) const
        {
            for (Data up = parent.at(node); up != nullptr; up = parent.at(up))
            {
                if (up == ancestor)
                    return true;
            }
            return false;
        }
        std::int32_t Level(Data node) const
        {
            std::int32_t level = 0;
            for (Data up = parent.at(node); up != nullptr; up = parent.at(up))
                ++level;
            return level;
        }
        bool Hidden(Data node) const
        {
            for (Data up = parent.at(node); up != nullptr; up = parent.at(up))
            {
                if (!checked.at(up))
                    return true;
            }
            return false;
        }
        std::int32_t IndexOf(Data node) const
        {
            if (node == nullptr)
                return -1;
            return static_cast<std::int32_t>(std::find(order.begin(), order.end(), node) - order.begin());
        }
    };

    for (std::uint32_t seed = 1; seed <= 250; ++seed)
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TreeFixture f;
        LTreeView& tree = *f.tree;
        tree.SetItemCount(0);
        Model model;
        std::mt19937 random(seed);
        const auto pick = [&](std::uint32_t n)
        {
            return n == 0 ? 0u : std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random);
        };
        int made = 0;
        Data lastHead = nullptr;
        const auto insert = [&](std::uint32_t at)
        {
            const auto data = NV::MakeWrapperStringable(String::Format(L"n%d", made++));
            const NV::ConstRCPtr<NV::LTaggableObject> kept(data);
            model.keep.push_back(kept);
            tree.InsertItemData(at, kept);
            model.order.insert(model.order.begin() + at, kept.Get());
            model.parent[kept.Get()] = nullptr;
            model.checked[kept.Get()] = false;
        };
        const auto hang = [&](std::uint32_t index, std::int32_t newParent)
        {
            const auto count = static_cast<std::int32_t>(model.order.size());
            const Data node = index < model.order.size() ? model.order[index] : nullptr;
            const Data to = newParent >= 0 && newParent < count
                                ? model.order[static_cast<std::size_t>(newParent)]
                                : nullptr;
            const bool refused = node == nullptr || index == 0 ||
                                 newParent == static_cast<std::int32_t>(index) || newParent >= count ||
                                 model.parent[node] == to || (to != nullptr && model.Under(to, node));
            // Where the node goes, as the header tells: a leaf going up stays below the new parent
            // or one of its descendants, else goes to the end of the new parent's run of deeper
            // nodes (or of the tree); any other node goes there with every node under it, wherever
            // they lie, in their order.
            const auto descendants = [&](std::size_t at)
            {
                std::size_t next = at + 1;
                while (next < model.order.size() &&
                       model.Level(model.order[next]) > model.Level(model.order[at]))
                    ++next;
                return static_cast<std::uint32_t>(next - at - 1);
            };
            std::vector<Data> block;
            std::vector<Data> others;
            std::uint32_t blockBefore = 0; // block nodes up to the end of the new parent's run
            const auto parentAt = static_cast<std::uint32_t>(std::max(newParent, 0));
            const std::uint32_t parentEnd = to == nullptr ? 0 : parentAt + descendants(parentAt);
            for (std::uint32_t i = 0; i < model.order.size(); ++i)
            {
                const bool inBlock = i == index || model.Under(model.order[i], node);
                (inBlock ? block : others).push_back(model.order[i]);
                blockBefore += inBlock && to != nullptr && i <= parentEnd ? 1 : 0;
            }
            auto at = static_cast<std::uint32_t>(others.size());
            if (to != nullptr && block.size() == 1)
            {
                if (parentAt < index && (parentAt + 1 == index || model.Under(model.order[index - 1], to)))
                    at = index;
                else if (parentAt < index)
                    at = index <= parentEnd ? index : parentEnd + 1;
                else
                    at = parentEnd;
            }
            else if (to != nullptr)
            {
                at = parentEnd + 1 - blockBefore;
            }
            const std::int32_t answer = tree.SetParent(index, newParent);
            if (refused)
            {
                EXPECT_EQ(answer, static_cast<std::int32_t>(index)) << "refused";
                return;
            }
            others.insert(others.begin() + at, block.begin(), block.end());
            model.order = others;
            model.parent[node] = to;
            if (to != nullptr)
                model.checked[to] = true;
            // Out of order, nodes under the node may lie before it, and go before it.
            EXPECT_EQ(answer, model.IndexOf(node)) << "the node's new index";
        };
        // Whether some node names the node as its parent.
        const auto hasChild = [&](Data node)
        {
            return std::any_of(model.order.begin(), model.order.end(),
                               [&](Data other) { return model.parent.at(other) == node; });
        };

        for (int step = 0; step < 60; ++step)
        {
            const auto count = static_cast<std::uint32_t>(model.order.size());
            // Every other seed builds a tree in depth-first order but for the nodes inserted
            // among a node's children, with later ones hung under them, and removes those nodes'
            // parents: there the tree takes its quick paths, which must find the few nodes out of
            // order.
            const bool tidy = seed % 2 == 0;
            std::uint32_t operation = count < 3 ? 0 : pick(11);
            if (tidy && operation == 3)
                operation = 4;
            SCOPED_TRACE(testing::Message() << "step " << step << ", operation " << operation);
            if (operation <= 1 && count < 40)
            {
                // Added at the end and hung under the node before it or an ancestor of that node,
                // as a program builds a tree, or added anywhere.
                if (tidy || pick(3) != 0)
                {
                    insert(count);
                    std::int32_t parent = static_cast<std::int32_t>(count) - 1;
                    for (std::uint32_t up = pick(3); up > 0 && parent >= 0; --up)
                        parent = model.IndexOf(model.parent[model.order[static_cast<std::size_t>(parent)]]);
                    hang(count, parent);
                }
                else
                {
                    insert(pick(count + 1));
                }
            }
            else if (operation == 2)
            {
                // A node inserted right after a node, and hung under it, or a later node hung
                // under the new one: trees out of depth-first order.
                const std::uint32_t head = pick(count);
                lastHead = model.order[head];
                const auto below = static_cast<std::uint32_t>(tree.GetDescendantCount(head));
                insert(head + 1);
                if ((!tidy && pick(2) == 0) || below == 0)
                    hang(head + 1, static_cast<std::int32_t>(head));
                else
                    hang(head + 2 + pick(below), static_cast<std::int32_t>(head + 1));
            }
            else if (operation == 3)
            {
                hang(pick(count), static_cast<std::int32_t>(pick(count + 1)) - 1);
            }
            else if (operation == 4)
            {
                // Most often the top node of the node drawn, so that whole subtrees go, or the node
                // a node was last inserted after.
                Data gone = model.order[pick(count)];
                while (pick(4) != 0 && model.parent[gone] != nullptr)
                    gone = model.parent[gone];
                if (lastHead != nullptr && (tidy || pick(2) == 0) &&
                    model.IndexOf(lastHead) < static_cast<std::int32_t>(count))
                    gone = lastHead;
                EXPECT_GE(tree.RemoveItem(static_cast<std::uint32_t>(model.IndexOf(gone))), 0);
                std::vector<Data> left;
                for (const Data node : model.order)
                {
                    if (node != gone && !model.Under(node, gone))
                        left.push_back(node);
                }
                model.order = left;
            }
            else if (operation == 5)
            {
                const std::uint32_t index = pick(count);
                const bool checked = pick(2) == 0;
                tree.SetItemChecked(index, checked);
                tree.UpdateDescendantVisibility(index);
                model.checked[model.order[index]] = checked;
            }
            else if (operation == 6)
            {
                // A click on the box of a node in one of the first rows, when it has children.
                const std::uint32_t row = pick(std::min<std::uint32_t>(8, tree.GetRowCount()));
                const std::int32_t index = tree.IndexOfItemControl(NV::ControlRCPtr(tree.GetTreeItemAt(row)));
                if (index >= 0 && static_cast<std::uint32_t>(index) < count &&
                    hasChild(model.order[static_cast<std::uint32_t>(index)]))
                {
                    const auto node = static_cast<std::uint32_t>(index);
                    f.ClickBox(node);
                    model.checked[model.order[node]] = !model.checked[model.order[node]];
                    EXPECT_EQ(tree.GetSelectedIndices(), (std::vector<std::uint32_t>{node}))
                        << "the node alone";
                }
            }
            else if (operation == 7)
            {
                tree.SetScrollOffset({0.0, 20.0 * pick(count + 2)});
            }
            else if (operation == 8)
            {
                const std::uint32_t index = pick(count);
                if (!tree.GetItemRecord(index).hidden)
                    tree.SetSelectionRange(index, -1, true);
            }
            else if (operation == 9)
            {
                // A parent written through GetNode (none that would make a loop), then any node's
                // descendants shown or hidden afresh.
                const std::uint32_t index = pick(count);
                const auto parent = static_cast<std::int32_t>(pick(count + 1)) - 1;
                const Data to = parent >= 0 ? model.order[static_cast<std::uint32_t>(parent)] : nullptr;
                if (parent != static_cast<std::int32_t>(index) &&
                    (to == nullptr || !model.Under(to, model.order[index])))
                {
                    tree.GetNode(index).parent = parent;
                    model.parent[model.order[index]] = to;
                    tree.UpdateDescendantVisibility(pick(count));
                }
            }
            else
            {
                tree.EnsureItemVisible(pick(count));
            }

            ASSERT_EQ(tree.GetItemCount(), model.order.size());
            std::int32_t checkedCount = 0;
            std::vector<std::int32_t> levels;
            for (std::uint32_t i = 0; i < tree.GetItemCount(); ++i)
            {
                SCOPED_TRACE(testing::Message() << "node " << i);
                const Data node = model.order[i];
                ASSERT_EQ(tree.GetItemData(i).Get(), node);
                EXPECT_EQ(tree.GetParent(i), model.IndexOf(model.parent[node]));
                EXPECT_EQ(tree.GetLevel(i), model.Level(node));
                EXPECT_EQ(tree.GetItemRecord(i).hidden, model.Hidden(node));
                EXPECT_EQ(tree.IsItemChecked(i), model.checked[node]);
                if (model.Hidden(node))
                {
                    EXPECT_FALSE(tree.IsItemSelected(i)) << "a hidden node is never selected";
                }
                checkedCount += model.checked[node] ? 1 : 0;
                levels.push_back(model.Level(node));
            }
            for (std::uint32_t i = 0; i < levels.size(); ++i)
            {
                std::uint32_t next = i + 1;
                while (next < levels.size() && levels[next] > levels[i])
                    ++next;
                EXPECT_EQ(tree.GetDescendantCount(i), static_cast<std::int32_t>(next - i - 1))
                    << "node " << i;
            }
            EXPECT_EQ(tree.GetCheckedCount(), checkedCount);
            ExpectViewFollowsNodes(tree);
            for (std::uint32_t row = 0; row < tree.GetRowCount(); ++row)
            {
                const std::int32_t node = tree.IndexOfItemControl(NV::ControlRCPtr(tree.GetTreeItemAt(row)));
                if (node < 0 || static_cast<std::uint32_t>(node) >= levels.size())
                    continue;
                EXPECT_EQ(tree.GetTreeItemAt(row)->GetCheckBox()->IsEnabledInHierarchy(false),
                          hasChild(model.order[static_cast<std::uint32_t>(node)]))
                    << "row " << row;
            }
            if (testing::Test::HasFailure())
                return;
        }
    }
}

TEST(LTreeViewTest, ATreeIsNeverSorted)
{
    TreeFixture f;
    EXPECT_FALSE(f.tree->SortItems());
    EXPECT_EQ(f.tree->SortRange(0, 7), E_NOTIMPL);
    EXPECT_EQ(f.tree->SortRange(4, 3), E_NOTIMPL);
    EXPECT_EQ(f.Texts(), (std::vector<std::wstring>{L"A", L"A1", L"A1a", L"A2", L"B", L"B1", L"C"}));
    EXPECT_EQ(f.Parents(), (std::vector<std::int32_t>{-1, 0, 1, 0, -1, 4, -1}));
}
} // namespace TreeViewTesting

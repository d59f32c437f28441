// What the list controls keep up to date as items change, held against a plain recompute from
// their items: random sequences of fills, refills, item changes, removals, hides, selections,
// sorts and scrolls on a list box, a checked list, a table, a tree and a combo box, after each of
// which every list box among them must show what its items alone give: the widest item (each
// text measured as the rows' renderer measures it), the content extent, the selection, the top
// item its scroll offset names and the item each row shows; and for the tree the levels and the
// nodes its collapsed ones hide.
#include "Controls/LButton.h"
#include "Controls/LCheckedListBox.h"
#include "Controls/LCheckedListBoxItem.h"
#include "Controls/LComboBox.h"
#include "Controls/LListBox.h"
#include "Controls/LListBoxItem.h"
#include "Controls/LMultiColumnListBox.h"
#include "Controls/LTreeView.h"
#include "Controls/LTreeViewItem.h"
#include "ObjectBase/LWrapperStringable.h"
#include "tests/Controls/ListControls.h"
#include "tests/support/LRecordingRenderer.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace ListBookkeepingTesting
{
using ControlTesting::LSkinHarness;
using ListControlsTesting::kRowHeight;
using ListControlsTesting::Random;
using ListControlsTesting::Skin;
using NV::ControlRCPtr;
using NV::LListBox;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

// The widest item, the content extent, the selection, the top item and the rows of a list box,
// each against what its items give. margin is what a row adds to its text's width.
void ExpectInStep(LListBox& list, std::int32_t margin, const std::string& what)
{
    SCOPED_TRACE(what);
    const std::uint32_t count = list.GetItemCount();
    const double rowHeight = list.GetRowHeight();
    ASSERT_EQ(rowHeight, kRowHeight);
    std::int32_t widest = 0;
    std::vector<std::uint32_t> selected;
    std::vector<std::uint32_t> shownItems;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const LListBox::ItemData& data = list.GetItemData(i);
        const String text = data ? data->ToString() : String();
        widest =
            std::max(widest, margin + static_cast<std::int32_t>(std::lround(
                                          RendererTesting::LRecordingRenderer::kAdvance * text.GetLength())));
        const NV::ItemRecord& record = list.GetItemRecord(i);
        if (!record.hidden)
            shownItems.push_back(i);
        if (record.selection >= 0.5)
            selected.push_back(i);
    }
    EXPECT_EQ(list.GetMaxItemWidth(), widest) << "the widest item";
    const auto shown = static_cast<std::int32_t>(shownItems.size());
    EXPECT_EQ(list.GetContentHeight(), static_cast<std::int32_t>(rowHeight) * shown) << "the content height";
    EXPECT_EQ(list.GetClientExtent().height, rowHeight * shown) << "the content extent";
    EXPECT_EQ(list.GetClientExtent().width, static_cast<double>(widest)) << "the content extent";
    EXPECT_EQ(list.GetSelectedIndices(), selected) << "the selection";
    EXPECT_EQ(list.GetSelectedCount(), static_cast<std::int32_t>(selected.size())) << "the selected count";
    // The anchor and the end are left out: a removal at or after both leaves them where they were, so after
    // removals from the end they may name no item, and every call that reads them checks them first.

    // The rows show from the item the scroll offset names: passing as many shown items from the first as
    // whole rows lie above the view, or the last shown one when there are fewer.
    const std::int32_t top = list.GetTopIndex();
    const double offset = list.GetContentOrigin().y;
    const auto first =
        std::lower_bound(shownItems.begin(), shownItems.end(), static_cast<std::uint32_t>(std::max(top, 0)));
    if (!shownItems.empty())
    {
        const auto passing = static_cast<std::size_t>(std::max(0.0, std::trunc(offset / rowHeight)));
        const std::uint32_t named = shownItems[std::min(passing, shownItems.size() - 1)];
        EXPECT_TRUE(first != shownItems.end() && *first == named)
            << "the top item " << top << " at offset " << offset << " names " << named;
    }
    // Row r shows the r-th shown item from the top; a row past the last shows none.
    for (std::uint32_t row = 0; row < list.GetRowCount(); ++row)
    {
        const std::int32_t item = list.IndexOfItemControl(ControlRCPtr(list.GetItemControl(row)));
        if (row < static_cast<std::uint32_t>(shownItems.end() - first))
            EXPECT_EQ(item, static_cast<std::int32_t>(first[row])) << "row " << row;
        else
            EXPECT_TRUE(item < 0 || item >= static_cast<std::int32_t>(count))
                << "row " << row << ": " << item;
    }
}

// A list box's margin: the width of a one-letter item less the letter's.
std::int32_t MarginOf(LListBox& list)
{
    NV::StringArrayT<wchar_t, char> one;
    one.Append(String(L"x"));
    list.SetItemTexts(one);
    const std::int32_t margin =
        list.GetItemWidth(0) - static_cast<std::int32_t>(RendererTesting::LRecordingRenderer::kAdvance);
    list.SetItemCount(0);
    return margin;
}

// The five controls, built from the skin, with each list box's margin.
struct Controls
{
    Controls() : harness(Skin(), 600, 400)
    {
        ListControlsTesting::RegisterListControls(harness);
        list = harness.Create<LListBox>(L"list");
        checked = harness.Create<NV::LCheckedListBox>(L"checked");
        table = harness.Create<NV::LMultiColumnListBox>(L"table");
        tree = harness.Create<NV::LTreeView>(L"tree");
        combo = harness.Create<NV::LComboBox>(L"combo");
    }

    LSkinHarness harness;
    RCPtr<LListBox> list;
    RCPtr<NV::LCheckedListBox> checked;
    RCPtr<NV::LMultiColumnListBox> table;
    RCPtr<NV::LTreeView> tree;
    RCPtr<NV::LComboBox> combo;
};

// A step on a list box that any list box takes.
using Operation = std::function<void(Random&)>;

std::vector<Operation> ListOperations(LListBox* list)
{
    const auto count = [list]
    {
        return list->GetItemCount();
    };
    return {
        // A fill or refill: new texts, the same texts again, or none.
        [list](Random& random) { list->SetItemTexts(random.Words(random.Below(30))); },
        [list, count](Random&)
        {
            NV::StringArrayT<wchar_t, char> same;
            for (std::uint32_t i = 0; i < count(); ++i)
                same.Append(list->GetItemData(i) ? list->GetItemData(i)->ToString() : String());
            list->SetItemTexts(same);
        },
        [list](Random& random) { list->SetItemCount(random.Below(30)); },
        [list, count](Random& random)
        {
            const std::uint32_t at = random.Below(count());
            list->SetItemData(at, random.Data());
        },
        [list, count](Random& random)
        {
            const std::uint32_t first = random.Below(count());
            for (std::uint32_t i = first; i < count(); i += 2)
                list->SetItemData(i, random.Data());
        },
        [list, count](Random& random)
        {
            const std::uint32_t at = random.Below(count() + 1);
            list->InsertItemData(at, random.Data());
        },
        [list, count](Random& random) { list->RemoveItem(random.Below(count())); },
        [list, count](Random& random)
        {
            // From the end, from the start or every other one.
            const std::uint32_t how = random.Below(3);
            for (std::uint32_t i = 0; i < 4 && count() > 0; ++i)
                list->RemoveItem(how == 0 ? count() - 1 : how == 1 ? 0 : std::min(count() - 1, 2 * i));
        },
        [list, count](Random& random)
        {
            const std::uint32_t item = random.Below(count());
            list->SetItemHidden(item, !list->GetItemRecord(item).hidden);
        },
        [list, count](Random& random)
        {
            // Every other item hidden or shown, with the view at the end.
            if (count() > 0)
                list->EnsureItemVisible(count() - 1);
            const bool hide = random.Coin();
            for (std::uint32_t i = random.Below(2); i < count(); i += 2)
                list->SetItemHidden(i, hide);
        },
        [list, count](Random& random)
        {
            const Random::Selection selection = random.Select(count());
            list->SetSelectionRange(selection.start, selection.end, selection.exclusive);
        },
        [list, count](Random& random) { list->UnselectItem(random.Below(count())); },
        [list](Random&) { list->SortItems(); },
        [list, count](Random& random) { list->EnsureItemVisible(random.Below(count())); },
        [list, count](Random& random) {
            list->SetScrollOffset({0.0, kRowHeight * random.Below(count() + 2)});
        },
    };
}

struct Case
{
    const char* name;
    // The list boxes held to their items, each with its margin.
    std::function<std::vector<std::pair<LListBox*, std::int32_t>>(Controls&)> lists;
    std::function<std::vector<Operation>(Controls&)> operations;
    // What else the control keeps, against its items.
    std::function<void(Controls&)> expectAlso;
};

std::vector<Case> Cases()
{
    const auto one = [](LListBox& list)
    {
        return std::vector<std::pair<LListBox*, std::int32_t>>{{&list, MarginOf(list)}};
    };
    const auto checkedCount = [](NV::LCheckedListBox& list)
    {
        std::int32_t checked = 0;
        for (std::uint32_t i = 0; i < list.GetItemCount(); ++i)
            checked += list.IsItemChecked(i) ? 1 : 0;
        EXPECT_EQ(list.GetCheckedCount(), checked) << "the checked count";
    };
    return {
        {"list box",
         [one](Controls& c) { return one(*c.list); },
         [](Controls& c) { return ListOperations(c.list.Get()); },
         {}},
        {"checked list", [one](Controls& c) { return one(*c.checked); },
         [](Controls& c)
         {
             std::vector<Operation> operations = ListOperations(c.checked.Get());
             operations.push_back(
                 [&c](Random& random)
                 {
                     const std::uint32_t at = random.Below(c.checked->GetItemCount());
                     c.checked->SetItemChecked(at, random.Coin());
                 });
             return operations;
         },
         [checkedCount](Controls& c)
         {
             checkedCount(*c.checked);
         }},
        {"combo box", [one](Controls& c) { return one(*c.combo->GetListBox()); },
         [](Controls& c)
         {
             NV::LComboBox* const combo = c.combo.Get();
             const auto count = [combo]
             {
                 return combo->GetItemCount();
             };
             // No removal through the combo box's list box: the combo box does not hear of it and keeps its
             // selected index, which it reads only through calls that check it.
             return std::vector<Operation>{
                 [combo](Random& random) { combo->SetItems(random.Words(random.Below(30))); },
                 [combo, count](Random&)
                 {
                     NV::StringArrayT<wchar_t, char> same;
                     for (std::uint32_t i = 0; i < count(); ++i)
                         same.Append(combo->GetItemData(i) ? combo->GetItemData(i)->ToString() : String());
                     combo->SetItems(same);
                 },
                 [combo, count](Random& random)
                 {
                     const std::uint32_t at = random.Below(count());
                     combo->SetItemText(at, random.Word());
                 },
                 [combo, count](Random& random)
                 {
                     for (std::uint32_t i = random.Below(2); i < count(); i += 2)
                         combo->SetItemText(i, random.Word());
                 },
                 [combo, count](Random& random)
                 {
                     const std::uint32_t at = random.Below(count() + 1);
                     combo->InsertItem(at, random.Data());
                 },
                 [combo](Random& random) { combo->AppendItem(random.Data()); },
                 [combo, count](Random& random)
                 { combo->SetSelectedIndex(static_cast<std::int32_t>(random.Below(count() + 1)) - 1); },
             };
         },
         [](Controls& c)
         {
             EXPECT_GE(c.combo->GetSelectedIndex(), -1);
             EXPECT_LT(c.combo->GetSelectedIndex(), static_cast<std::int32_t>(c.combo->GetItemCount()));
         }},
        {"table",
         [](Controls& c)
         {
             std::vector<std::pair<LListBox*, std::int32_t>> columns;
             for (std::uint32_t column = 0; column < c.table->GetColumnCount(); ++column)
             {
                 LListBox& list = *c.table->GetColumnListBox(column);
                 columns.emplace_back(&list, MarginOf(list));
             }
             return columns;
         },
         [](Controls& c)
         {
             NV::LMultiColumnListBox* const table = c.table.Get();
             const auto count = [table]
             {
                 return static_cast<std::uint32_t>(table->GetItemCount());
             };
             const auto cells = [table](Random& random)
             {
                 NV::RCPtrArray<NV::LTaggableObject> row;
                 for (std::uint32_t column = 0; column < table->GetColumnCount(); ++column)
                     row.Append(random.Data());
                 return row;
             };
             return std::vector<Operation>{
                 [table, count, cells](Random& random)
                 {
                     table->SetRowCount(random.Below(30));
                     for (std::uint32_t row = 0; row < count(); ++row)
                         table->SetRowData(row, cells(random));
                 },
                 [table, count, cells](Random& random)
                 {
                     const std::uint32_t at = random.Below(count());
                     table->SetRowData(at, cells(random));
                 },
                 [table, count, cells](Random& random)
                 {
                     const std::uint32_t at = random.Below(count() + 1);
                     table->InsertRow(at, cells(random));
                 },
                 [table, count](Random& random) { table->RemoveRow(random.Below(count())); },
                 [table, count](Random& random)
                 {
                     for (std::uint32_t i = 0; i < 4 && count() > 0; ++i)
                         table->RemoveRow(random.Coin() ? count() - 1 : 0);
                 },
                 [table, count](Random& random)
                 {
                     const Random::Selection selection = random.Select(count());
                     table->SetSelection(selection.start, selection.end, selection.exclusive);
                 },
                 [table, count](Random&)
                 { table->SetSelection(0, static_cast<std::int32_t>(count()) - 1, true); },
                 [table](Random& random)
                 {
                     const std::uint32_t at = random.Below(table->GetColumnCount());
                     table->SortByColumn(at, random.Coin());
                 },
                 [table, count](Random& random) {
                     table->GetColumnListBox(0)->SetScrollOffset(
                         {0.0, kRowHeight * random.Below(count() + 2)});
                 },
                 [table](Random&) { table->RemoveAllItems(); },
             };
         },
         [](Controls& c)
         {
             // Every column holds as many rows as the table.
             for (std::uint32_t column = 0; column < c.table->GetColumnCount(); ++column)
             {
                 EXPECT_EQ(c.table->GetColumnListBox(column)->GetItemCount(),
                           static_cast<std::uint32_t>(c.table->GetItemCount()))
                     << "column " << column;
                 EXPECT_EQ(c.table->GetColumnListBox(column)->GetSelectedIndices(),
                           c.table->GetColumnListBox(0)->GetSelectedIndices())
                     << "column " << column;
             }
         }},
        {"tree", [one](Controls& c) { return one(*c.tree); },
         [](Controls& c)
         {
             NV::LTreeView* const tree = c.tree.Get();
             ControlTesting::LTestRootWindow* const window = c.harness.window.Get();
             const auto count = [tree]
             {
                 return tree->GetItemCount();
             };
             return std::vector<Operation>{
                 [tree](Random& random) { tree->SetItemTexts(random.Words(random.Below(30))); },
                 [tree, count](Random&)
                 {
                     NV::StringArrayT<wchar_t, char> same;
                     for (std::uint32_t i = 0; i < count(); ++i)
                         same.Append(tree->GetItemData(i) ? tree->GetItemData(i)->ToString() : String());
                     tree->SetItemTexts(same);
                 },
                 [tree, count](Random& random)
                 {
                     // Several nodes hung, most under a node above them, as a tree is built.
                     for (int k = 0; k < 4; ++k)
                     {
                         const std::uint32_t node = random.Below(count());
                         const std::int32_t parent =
                             random.Below(4) == 0 ? static_cast<std::int32_t>(random.Below(count() + 1)) - 1
                                                  : static_cast<std::int32_t>(random.Below(node + 1)) - 1;
                         tree->SetParent(node, parent);
                     }
                 },
                 [tree, count](Random& random)
                 {
                     const std::uint32_t at = random.Below(count());
                     tree->SetItemData(at, random.Data());
                 },
                 [tree, count](Random& random)
                 {
                     // A node with its subtree, most often the top node of the node drawn, so
                     // that whole subtrees go.
                     std::uint32_t node = random.Below(count());
                     if (random.Below(4) != 0)
                     {
                         for (std::int32_t parent = tree->GetParent(node); parent >= 0;
                              parent = tree->GetParent(node))
                             node = static_cast<std::uint32_t>(parent);
                     }
                     tree->RemoveItem(node);
                 },
                 [tree, count](Random&)
                 {
                     if (count() > 0)
                         tree->RemoveItem(count() - 1);
                 },
                 [tree, count](Random& random)
                 {
                     const Random::Selection selection = random.Select(count());
                     tree->SetSelectionRange(selection.start, selection.end, selection.exclusive);
                 },
                 [tree, window](Random& random)
                 {
                     // A node shown in a row collapsed or expanded by a click on the row's check box.
                     const NV::RCPtr<NV::LCheckedListBoxItem> row =
                         tree->GetItemControlAt(random.Below(tree->GetRowCount()));
                     const NV::RCPtr<NV::LButton> box = row ? row->GetCheckBox() : NV::RCPtr<NV::LButton>();
                     const std::int32_t node = row ? tree->IndexOfItemControl(ControlRCPtr(row)) : -1;
                     if (!box || node < 0 || node >= static_cast<std::int32_t>(tree->GetItemCount()))
                         return;
                     const NV::PointT<double> origin = box->GetOriginInRoot();
                     window->Click(NV::LMouseButtonParam::kLeft,
                                   NV::PointT<std::int32_t>{static_cast<std::int32_t>(origin.x) + 6,
                                                            static_cast<std::int32_t>(origin.y) + 6});
                 },
                 [tree](Random&) { tree->SortItems(); },
                 [tree, count](Random& random) { tree->EnsureItemVisible(random.Below(count())); },
                 [tree, count](Random& random) {
                     tree->SetScrollOffset({0.0, kRowHeight * random.Below(count() + 2)});
                 },
             };
         },
         [checkedCount](Controls& c)
         {
             // A node's level is the number of its ancestors, and it is hidden when one of them is
             // collapsed (not checked).
             NV::LTreeView& tree = *c.tree;
             checkedCount(tree);
             for (std::uint32_t node = 0; node < tree.GetItemCount(); ++node)
             {
                 std::int32_t level = 0;
                 bool collapsed = false;
                 for (std::int32_t parent = tree.GetParent(node);
                      parent >= 0 && level <= static_cast<std::int32_t>(tree.GetItemCount());
                      parent = tree.GetParent(static_cast<std::uint32_t>(parent)))
                 {
                     ASSERT_LT(parent, static_cast<std::int32_t>(node)) << "a parent comes before its node";
                     ++level;
                     collapsed = collapsed || !tree.IsItemChecked(static_cast<std::uint32_t>(parent));
                 }
                 EXPECT_EQ(tree.GetLevel(node), level) << "node " << node;
                 EXPECT_EQ(tree.GetNode(node).hidden, collapsed) << "node " << node;
             }
         }},
    };
}

TEST(ListBookkeepingTest, RandomChangesLeaveWhatAFullRecomputeFromTheItemsGives)
{
    constexpr int kSteps = 160;
    for (const Case& c : Cases())
    {
        // 12, 82, 289 and 1344 move, expand and remove subtrees in a tree no longer in depth-first
        // order; 295 expands a node with the view past the last row, 342 hides the top node.
        for (const std::uint32_t seed : {1u, 2u, 3u, 12u, 82u, 289u, 1344u, 295u, 342u})
        {
            SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
            Controls controls;
            const std::vector<std::pair<LListBox*, std::int32_t>> lists = c.lists(controls);
            const std::vector<Operation> operations = c.operations(controls);
            Random random{std::mt19937(seed)};
            for (int step = 0; step < kSteps; ++step)
            {
                const std::uint32_t operation = random.Below(static_cast<std::uint32_t>(operations.size()));
                operations[operation](random);
                const std::string what =
                    "step " + std::to_string(step) + ", operation " + std::to_string(operation);
                for (std::size_t l = 0; l < lists.size(); ++l)
                {
                    ExpectInStep(*lists[l].first, lists[l].second, what + ", list " + std::to_string(l));
                }
                if (c.expectAlso)
                {
                    SCOPED_TRACE(what);
                    c.expectAlso(controls);
                }
                if (testing::Test::HasFailure())
                    return;
            }
        }
    }
}
} // namespace ListBookkeepingTesting

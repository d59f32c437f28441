// The list controls held against a model of what a caller sees, step after random step. The model
// knows nothing of the controls' own bookkeeping: it keeps each control's items by their data
// objects (and a table's rows by their cells) with the flags a caller sets or reads: hidden,
// selected, checked, and for a tree each node's parent. A tree's levels and hidden flags follow
// from its parent links and its collapsed nodes alone, wherever its nodes lie: the steps build
// trees out of depth-first order (a node inserted among another's descendants and hung elsewhere)
// and write parents through GetNode, and a node's box is enabled exactly when the node has a child.
//
// The anchor and the end (the current item, where the keys go on from) are positions, and the
// model keeps them as the calls' rules move them, also where a call keeps them as positions while
// the items move (an insert moves neither). A selection made by a call, a key or a click makes
// its item the anchor and the end even when the selection stays as it was. A table's columns each
// have theirs: a column's change carries its anchor and end to the others.
//
// The view is recomputed from the items and the scroll offset the control reports: the content is
// one row per shown item, the top item is the shown item the offset names, and row r shows the
// r-th shown item from there. After every step but a caller's own scroll, the offset lies within 0
// and the largest offset (a whole row for each shown item the view's whole rows leave out), and a
// vertical bar is shown exactly when the content is taller than the view, at the rows the offset
// passes. A call or a key that brings an item into view leaves it in a full row; where exactly the
// view stops then is the control's choice. A table's columns and the table itself end every step
// on one offset.
//
// Input reaches the controls as a user's does, through the root window: Up, Down, Home, End,
// PageUp, PageDown and Enter, alone or with Shift or Ctrl (only Up and Down take Shift, and no key
// takes Ctrl); clicks on rows, on the bar's step buttons and on a tree's boxes; the wheel, with
// Shift for a page. The keys move over hidden items, which have no row; Home, End, the pages, the
// wheel and the step buttons move the bar, and the offset follows to the row the bar names. A
// combo box's list is opened with Down and driven by its keys; Enter there chooses the item
// highlighted.
//
// Left out, as no caller can rely on them: where the view stops when it scrolls an item into
// view, beyond that item showing whole; the order of items with equal texts after a sort (an
// anchor or end on one of several items no caller can tell apart may land on any of them); where
// SetParent puts a node, beyond keeping the other nodes and the moved subtree each in their order
// and every node after its parent; whether a new parent expanded by SetParent is selected (it is
// when its row's box expands it); and what a combo box chooses by text, which the model reads.
//
// On a difference the test names the seed, the difference and the steps that lead to it, shrunk
// to the fewest that still fail. LIST_MODEL_SEEDS=<first>-<last> runs those seeds of every control
// instead and reports each failing seed, for a search beyond what CI runs.
#include "Controls/LButton.h"
#include "Controls/LCheckedListBox.h"
#include "Controls/LCheckedListBoxItem.h"
#include "Controls/LComboBox.h"
#include "Controls/LListBox.h"
#include "Controls/LListBoxItem.h"
#include "Controls/LMultiColumnListBox.h"
#include "Controls/LScrollbar.h"
#include "Controls/LTreeView.h"
#include "Controls/LTreeViewItem.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LWrapperStringable.h"
#include "tests/Controls/ListControls.h"
#include "tests/Controls/ListEvents.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ListModelTesting
{
using ControlTesting::LSkinHarness;
using ListControlsTesting::kRowHeight;
using ListControlsTesting::Random;
using NV::ControlRCPtr;
using NV::LListBox;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;
using Data = LListBox::ItemData;
using Indices = std::vector<std::uint32_t>;
using Point = NV::PointT<std::int32_t>;

constexpr std::uint32_t kVkEnter = 0x0D;
constexpr std::uint32_t kVkEscape = 0x1B;
constexpr std::uint32_t kVkPageUp = 0x21;
constexpr std::uint32_t kVkPageDown = 0x22;
constexpr std::uint32_t kVkEnd = 0x23;
constexpr std::uint32_t kVkHome = 0x24;
constexpr std::uint32_t kVkUp = 0x26;
constexpr std::uint32_t kVkDown = 0x28;
// The window's modifier mask.
constexpr std::uint32_t kCtrl = 0x1;
constexpr std::uint32_t kShift = 0x8;
// A bar's value this close below a whole row names that row.
constexpr double kWholeRow = 1e-6;

std::string Narrow(const String& text)
{
    std::string narrow;
    for (std::int32_t i = 0; i < text.GetLength(); ++i)
        narrow += static_cast<char>(text.GetBuffer()[i]);
    return narrow;
}

std::string TextOf(const Data& data)
{
    return data ? Narrow(data->ToString()) : std::string();
}

std::string Quoted(const Data& data)
{
    return data ? "\"" + TextOf(data) + "\"" : "none";
}

template <typename T>
std::string Text(const std::vector<T>& values)
{
    std::ostringstream out;
    out << "{";
    for (std::size_t i = 0; i < values.size(); ++i)
        out << (i > 0 ? ", " : "") << values[i];
    out << "}";
    return out.str();
}

std::string S(std::int64_t value)
{
    return std::to_string(value);
}

std::string B(bool value)
{
    return value ? "true" : "false";
}

std::string Call(const char* name, std::initializer_list<std::string> arguments)
{
    std::string call = std::string(name) + "(";
    bool first = true;
    for (const std::string& argument : arguments)
    {
        call += (first ? "" : ", ") + argument;
        first = false;
    }
    return call + ")";
}

// Texts in the order a sort gives them: case-insensitive, as the list box compares them.
int CompareTexts(const Data& a, const Data& b)
{
    std::string x = TextOf(a);
    std::string y = TextOf(b);
    for (std::string* text : {&x, &y})
    {
        for (char& c : *text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return x.compare(y);
}

// --- The model -----------------------------------------------------------------------------------

constexpr std::int64_t kNoItem = -1;

struct Item
{
    Data data;
    std::int64_t id = 0;
    bool hidden = false;
    bool selected = false;
    bool checked = false;
    // The parent node's id; kNoItem at the top level.
    std::int64_t parent = kNoItem;
    // A table row's cells, one per column.
    std::vector<Data> cells;
};

// Where a selection began and where it ended, as positions: -1 for none, and either may name no
// item at all after the items moved under it.
struct Ends
{
    std::int32_t anchor = -1;
    std::int32_t end = -1;
    bool operator==(const Ends&) const = default;
};

std::string Text(const Ends& ends)
{
    return "anchor " + S(ends.anchor) + ", end " + S(ends.end);
}

// A list as its caller sees it: the items in order, the anchor and the end, the activations heard,
// and the items the last step must have brought into view.
struct ListModel
{
    std::vector<Item> items;
    Ends ends;
    std::size_t activations = 0;
    std::vector<std::int64_t> mustShow;
    std::int64_t nextId = 1;

    std::uint32_t Count() const { return static_cast<std::uint32_t>(items.size()); }
    bool Valid(std::int64_t at) const { return at >= 0 && at < static_cast<std::int64_t>(items.size()); }
    Item Make(const Data& data)
    {
        Item item;
        item.data = data;
        item.id = nextId++;
        return item;
    }
    std::int32_t PositionOf(std::int64_t id) const
    {
        for (std::size_t i = 0; i < items.size(); ++i)
        {
            if (items[i].id == id)
                return static_cast<std::int32_t>(i);
        }
        return -1;
    }
    std::size_t SelectedCount() const
    {
        return static_cast<std::size_t>(
            std::count_if(items.begin(), items.end(), [](const Item& item) { return item.selected; }));
    }
    Indices Selected() const
    {
        Indices selected;
        for (std::uint32_t i = 0; i < Count(); ++i)
        {
            if (items[i].selected)
                selected.push_back(i);
        }
        return selected;
    }
    Indices Shown() const
    {
        Indices shown;
        for (std::uint32_t i = 0; i < Count(); ++i)
        {
            if (!items[i].hidden)
                shown.push_back(i);
        }
        return shown;
    }
    bool IsSelected(std::int64_t at) const
    {
        return Valid(at) && items[static_cast<std::size_t>(at)].selected;
    }

    // An insert moves neither the anchor nor the end: they keep their positions.
    void Insert(std::uint32_t at, const Data& data) { items.insert(items.begin() + at, Make(data)); }
    // UnselectItem: an anchor or end on the item moves to a selected neighbour (the next first),
    // the end falls back to the anchor, or both to the last selected item; none selected, none.
    void Unselect(std::uint32_t at)
    {
        if (!IsSelected(at))
            return;
        items[at].selected = false;
        const auto item = static_cast<std::int32_t>(at);
        const auto neighbour = [&]() -> std::int32_t
        {
            if (IsSelected(at + 1))
                return item + 1;
            if (at > 0 && IsSelected(at - 1))
                return item - 1;
            return -1;
        };
        if (SelectedCount() == 0)
        {
            ends = {};
        }
        else if (item != ends.end)
        {
            if (item == ends.anchor)
                ends.anchor = neighbour();
        }
        else if (const std::int32_t next = neighbour(); next >= 0)
        {
            if (ends.anchor == ends.end)
                ends.anchor = next;
            ends.end = next;
        }
        else if (ends.anchor != item && ends.anchor < static_cast<std::int32_t>(Count()))
        {
            ends.end = ends.anchor;
        }
        else
        {
            const auto last = static_cast<std::int32_t>(Selected().back());
            ends = {last, last};
        }
    }
    void ClearSelection()
    {
        for (Item& item : items)
            item.selected = false;
        ends = {};
    }
    // RemoveItem: the item unselected, then the anchor and end move down with the items after it,
    // stay before it, or, when it lay between them, are none.
    void Remove(std::uint32_t at)
    {
        Unselect(at);
        items.erase(items.begin() + at);
        const auto removed = static_cast<std::int32_t>(at);
        if (removed < ends.end && removed < ends.anchor)
            ends = {ends.anchor - 1, ends.end - 1};
        else if (!(removed >= ends.end && removed >= ends.anchor))
            ends = {};
    }
    // An item hidden loses its selection; one hidden already keeps it.
    void SetHidden(std::uint32_t at, bool hidden)
    {
        if (items[at].hidden == hidden)
            return;
        items[at].hidden = hidden;
        if (hidden)
            Unselect(at);
    }
    // SetSelectionRange: start to end (end -1: start alone), replacing the selection or added to
    // it. The start becomes the anchor and the last the end, whatever the selection does.
    void SelectRange(std::uint32_t start, std::int32_t end, bool exclusive)
    {
        if (start >= Count())
            return;
        const std::uint32_t last = end >= 0 ? static_cast<std::uint32_t>(end) : start;
        ends = {static_cast<std::int32_t>(start), static_cast<std::int32_t>(last)};
        mustShow = {items[std::min(last, Count() - 1)].id};
        if (last == start && items[start].selected && (!exclusive || SelectedCount() == 1))
            return;
        const std::uint32_t low = std::min(start, last);
        const std::uint32_t high = std::max(start, last);
        for (std::uint32_t i = 0; i < Count(); ++i)
        {
            const bool inside = i >= low && i <= high;
            if (exclusive || inside)
                items[i].selected = inside;
        }
    }
    // Whether the selection a SetSelectionRange would leave differs from the one there is.
    bool SelectionWouldChange(std::uint32_t start, std::int32_t end, bool exclusive) const
    {
        if (start >= Count())
            return false;
        const std::uint32_t last = end >= 0 ? static_cast<std::uint32_t>(end) : start;
        const std::uint32_t low = std::min(start, last);
        const std::uint32_t high = std::max(start, last);
        for (std::uint32_t i = 0; i < Count(); ++i)
        {
            const bool inside = i >= low && i <= high;
            if ((exclusive || inside) && items[i].selected != inside)
                return true;
        }
        return false;
    }
    // The keys, from the end over the hidden items.
    void Step(std::int32_t step)
    {
        std::int64_t i = static_cast<std::int64_t>(ends.end) + step;
        while (Valid(i) && items[static_cast<std::size_t>(i)].hidden)
            i += step;
        if (Valid(i))
            SelectRange(static_cast<std::uint32_t>(i), -1, true);
    }
    // Enter activates the end while it shows.
    void Enter()
    {
        if (Valid(ends.end) && !items[static_cast<std::size_t>(ends.end)].hidden)
            ++activations;
    }

    // --- Trees: what the parent links give ---
    bool IsAncestor(std::int64_t ancestor, std::uint32_t node) const
    {
        std::size_t steps = 0;
        for (std::int64_t parent = items[node].parent; parent != kNoItem && steps++ <= items.size();
             parent = items[static_cast<std::uint32_t>(PositionOf(parent))].parent)
        {
            if (parent == ancestor)
                return true;
        }
        return false;
    }
    std::int32_t Level(std::uint32_t node) const
    {
        std::int32_t level = 0;
        for (std::int64_t parent = items[node].parent; parent != kNoItem;
             parent = items[static_cast<std::uint32_t>(PositionOf(parent))].parent)
            ++level;
        return level;
    }
    bool HasChild(std::uint32_t node) const
    {
        return std::any_of(items.begin(), items.end(),
                           [&](const Item& item) { return item.parent == items[node].id; });
    }
    // Every node hidden exactly when one of its ancestors is collapsed; each node hidden loses its
    // selection, from the first.
    void FollowCollapsed()
    {
        for (std::uint32_t node = 0; node < Count(); ++node)
        {
            bool collapsed = false;
            for (std::int64_t parent = items[node].parent; parent != kNoItem && !collapsed;)
            {
                const Item& above = items[static_cast<std::uint32_t>(PositionOf(parent))];
                collapsed = !above.checked;
                parent = above.parent;
            }
            SetHidden(node, collapsed);
        }
    }
    // The node and every node whose parents lead up to it.
    std::vector<bool> Subtree(std::uint32_t node) const
    {
        std::vector<bool> inside(items.size(), false);
        inside[node] = true;
        for (std::uint32_t i = 0; i < Count(); ++i)
            inside[i] = inside[i] || IsAncestor(items[node].id, i);
        return inside;
    }
    // A tree's RemoveItem: each selected descendant unselected first, from the last; the anchor
    // and the end then follow their nodes (none for a node that goes), and the subtree goes.
    void RemoveSubtree(std::uint32_t node)
    {
        const std::vector<bool> inside = Subtree(node);
        for (std::uint32_t i = Count(); i-- > 0;)
        {
            if (inside[i] && i != node)
                Unselect(i);
        }
        const auto follow = [&](std::int32_t at) -> std::int32_t
        {
            if (!Valid(at))
                return at;
            if (inside[static_cast<std::size_t>(at)])
                return -1;
            return at - static_cast<std::int32_t>(std::count(inside.begin(), inside.begin() + at, true));
        };
        const Ends followed{follow(ends.anchor), follow(ends.end)};
        for (std::uint32_t i = Count(); i-- > 0;)
        {
            if (inside[i])
                items.erase(items.begin() + i);
        }
        ends = followed;
    }
    // Every node after its parent.
    bool ParentsFirst() const
    {
        for (std::uint32_t node = 0; node < Count(); ++node)
        {
            if (items[node].parent != kNoItem &&
                PositionOf(items[node].parent) > static_cast<std::int32_t>(node))
                return false;
        }
        return true;
    }
    // Puts the items in this order (ids), the anchor and the end following their items.
    void Reorder(const std::vector<Item>& order)
    {
        const auto follow = [&](std::int32_t at) -> std::int32_t
        {
            if (!Valid(at))
                return at;
            const std::int64_t id = items[static_cast<std::size_t>(at)].id;
            for (std::size_t i = 0; i < order.size(); ++i)
            {
                if (order[i].id == id)
                    return static_cast<std::int32_t>(i);
            }
            return -1;
        };
        const Ends followed{follow(ends.anchor), follow(ends.end)};
        items = order;
        ends = followed;
    }
};

// Two items no caller can tell apart.
bool Alike(const Item& a, const Item& b)
{
    return a.data.Get() == b.data.Get() && a.hidden == b.hidden && a.selected == b.selected &&
           a.checked == b.checked && a.parent == b.parent;
}

// After a reorder that the model matched by the items' data: an anchor or end the list put on an
// item alike the model's (where several cannot be told apart) is as good as the model's.
void AcceptAlike(ListModel& model, const Ends& list)
{
    for (auto member : {&Ends::anchor, &Ends::end})
    {
        const std::int32_t want = model.ends.*member;
        const std::int32_t got = list.*member;
        if (model.Valid(want) && model.Valid(got) &&
            Alike(model.items[static_cast<std::size_t>(want)], model.items[static_cast<std::size_t>(got)]))
            model.ends.*member = got;
    }
}

// --- What a list box shows, against the model --------------------------------------------------

// The list's view as the previous step left it, and whether its offset may lie past its range:
// only a caller's own scroll may put it there, and it stays there until the list moves it or the
// content height changes.
struct ViewRecord
{
    double offset = 0.0;
    double height = 0.0;
    bool mayLieOutside = false;
};

// The bar's range in rows: the rows of content less the whole rows of the view.
struct BarRange
{
    double unit = kRowHeight;
    double last = 0.0;
};

BarRange RangeOf(LListBox& list)
{
    BarRange range;
    range.unit = list.GetRowHeight();
    const double total = std::trunc(static_cast<double>(list.GetContentHeight()) / range.unit);
    const double visible = std::trunc(list.GetContentSize().height / range.unit);
    range.last = std::max(0.0, total - visible);
    return range;
}

// The offset after the view's bar moved by rows (a large number for Home and End), when it is
// shown: the bar stands at the rows the offset passes, moves within its range, and the offset
// follows to the whole row it names. Unchanged when the bar is hidden or does not move.
double OffsetAfterBarMove(LListBox& list, const RCPtr<NV::LScrollbar>& bar, double rows, double offset)
{
    if (!bar || !bar->IsVisible(false))
        return offset;
    const BarRange range = RangeOf(list);
    const double at = std::clamp(offset / range.unit, 0.0, range.last);
    const double to = std::clamp(at + rows, 0.0, range.last);
    if (to == at)
        return offset;
    return std::floor(to + kWholeRow) * range.unit;
}

// A shown bar names the row at the top of the view: the row the offset passes, within its range.
std::string BarAgainstOffset(const NV::LScrollbar& bar, const BarRange& range, double offset,
                             const char* whose)
{
    const double rows = bar.ToUserValue(bar.GetValue());
    const double want = std::clamp(offset / range.unit, 0.0, range.last);
    if (std::floor(rows + kWholeRow) != std::floor(want + kWholeRow))
        return std::string(whose) + " at row " + std::to_string(rows) + ", the offset " +
               std::to_string(offset) + " at row " + std::to_string(want);
    return {};
}

// The first difference between a list box and the model, or nothing: the items with their flags,
// the selection, the anchor and the end, the content, the rows, the items brought into view.
std::string CompareList(LListBox& list, const ListModel& model, bool withChecks)
{
    std::ostringstream out;
    const std::uint32_t count = list.GetItemCount();
    if (count != model.Count())
    {
        out << "item count " << count << ", want " << model.Count();
        return out.str();
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const Item& item = model.items[i];
        if (list.GetItemData(i).Get() != item.data.Get())
            out << "item " << i << " holds " << Quoted(list.GetItemData(i)) << ", want " << Quoted(item.data);
        else if (list.GetItemRecord(i).hidden != item.hidden)
            out << "item " << i << (item.hidden ? " shown, want hidden" : " hidden, want shown");
        else if (withChecks && static_cast<NV::LCheckedListBox&>(list).IsItemChecked(i) != item.checked)
            out << "item " << i << (item.checked ? " unchecked, want checked" : " checked, want unchecked");
        if (!out.str().empty())
            return out.str();
    }
    const Indices selected = model.Selected();
    if (list.GetSelectedIndices() != selected)
        return "selection " + Text(list.GetSelectedIndices()) + ", want " + Text(selected);
    if (list.GetSelectedCount() != static_cast<std::int32_t>(selected.size()))
        return "selected count " + S(list.GetSelectedCount()) + ", want " + S(std::int64_t(selected.size()));
    const Ends ends{list.GetAnchorIndex(), list.GetEndIndex()};
    if (ends != model.ends)
        return Text(ends) + ", want " + Text(model.ends);

    // One row of content for each shown item.
    const Indices shown = model.Shown();
    const double rowHeight = list.GetRowHeight();
    const double height = rowHeight * static_cast<double>(shown.size());
    if (list.GetContentHeight() != static_cast<std::int32_t>(height) ||
        list.GetClientExtent().height != height)
    {
        out << "content height " << list.GetContentHeight() << ", extent " << list.GetClientExtent().height
            << ", want " << height << " (" << shown.size() << " shown items)";
        return out.str();
    }
    // The top item is the shown item the offset names (the last one when the offset lies past
    // them); row r shows the r-th shown item from it.
    const double offset = list.GetContentOrigin().y;
    const std::size_t passing = static_cast<std::size_t>(std::max(0.0, std::trunc(offset / rowHeight)));
    const std::size_t top = shown.empty() ? 0 : std::min(passing, shown.size() - 1);
    if (!shown.empty() && list.GetTopIndex() != static_cast<std::int32_t>(shown[top]))
        return "at offset " + std::to_string(offset) + " the top item is " + S(list.GetTopIndex()) +
               ", want " + S(shown[top]);
    for (std::uint32_t row = 0; row < list.GetRowCount(); ++row)
    {
        const std::int32_t item = list.IndexOfItemControl(ControlRCPtr(list.GetItemControl(row)));
        const bool wantItem = top + row < shown.size();
        const bool hasItem = item >= 0 && item < static_cast<std::int32_t>(count);
        if (wantItem ? item != static_cast<std::int32_t>(shown[top + row]) : hasItem)
        {
            out << "at offset " << offset << " row " << row << " shows item " << item << ", want "
                << (wantItem ? std::to_string(shown[top + row]) : std::string("none"));
            return out.str();
        }
    }
    // An item brought into view (or the nearest shown one when it is hidden) fills a whole row.
    const auto fit =
        static_cast<std::size_t>(std::max(1.0, std::floor(list.GetContentSize().height / rowHeight + 1e-9)));
    for (const std::int64_t id : model.mustShow)
    {
        std::int32_t at = model.PositionOf(id);
        if (at < 0)
            continue;
        while (at > 0 && model.items[static_cast<std::uint32_t>(at)].hidden)
            --at;
        while (at + 1 < static_cast<std::int32_t>(count) &&
               model.items[static_cast<std::uint32_t>(at)].hidden)
            ++at;
        if (model.items[static_cast<std::uint32_t>(at)].hidden)
            continue;
        const auto position = static_cast<std::size_t>(
            std::lower_bound(shown.begin(), shown.end(), static_cast<std::uint32_t>(at)) - shown.begin());
        if (position < top || position >= top + fit)
        {
            out << "item " << at << " was brought into view but the rows show from item " << shown[top]
                << " (offset " << offset << ", " << fit << " full rows)";
            return out.str();
        }
    }
    return {};
}

// The offset against its range and the bar against the offset. callerScrolled: the step was the
// caller's own scroll, which may lie anywhere.
std::string CompareView(LListBox& list, ViewRecord& record, bool callerScrolled)
{
    const double offset = list.GetContentOrigin().y;
    const double height = list.GetContentHeight();
    if (callerScrolled)
        record.mayLieOutside = true;
    else if (offset != record.offset || height != record.height)
        record.mayLieOutside = false;
    record.offset = offset;
    record.height = height;
    const BarRange range = RangeOf(list);
    const double largest = range.last * range.unit;
    if (!record.mayLieOutside && (offset < 0.0 || offset > largest))
        return "offset " + std::to_string(offset) + " outside 0 to " + std::to_string(largest);
    const RCPtr<NV::LScrollbar>& bar = list.GetVBar();
    if (!bar)
        return {};
    const bool wantShown = height > list.GetContentSize().height;
    if (bar->IsVisible(false) != wantShown)
        return std::string("the bar ") + (wantShown ? "hidden" : "shown") + " for a content of " +
               std::to_string(height) + " in a view of " + std::to_string(list.GetContentSize().height);
    if (!wantShown)
        return {};
    return BarAgainstOffset(*bar, range, offset, "the bar");
    return {};
}

// --- The subjects: one control, its model and the steps taken on it -----------------------------

struct Fixture
{
    Fixture() : harness(ListControlsTesting::Skin(), 600, 400)
    {
        ListControlsTesting::RegisterListControls(harness);
    }
    LSkinHarness harness;
};

class Subject
{
public:
    virtual ~Subject() = default;
    // Takes step operation and says what it did.
    virtual std::string Step(std::size_t operation, Random& random) = 0;
    // The first difference from the model, or nothing.
    virtual std::string Compare() = 0;

protected:
    // A difference a step found in what it did, reported by the next Compare.
    std::string mDifference;
    // The step was the caller's own scroll.
    bool mCallerScrolled = false;
    std::string TakeDifference()
    {
        std::string difference;
        std::swap(difference, mDifference);
        return difference;
    }
    // The difference a step found on its way, the first one kept.
    void Note(const std::string& difference)
    {
        if (mDifference.empty() && !difference.empty())
            mDifference = difference;
    }
};

// Any scroll offset: whole rows or not, up to past the last item.
double AnyOffset(Random& random, std::uint32_t count)
{
    const double rows = random.Below(count + 3);
    return random.Coin() ? rows * kRowHeight
                         : rows * kRowHeight + random.Below(static_cast<std::uint32_t>(kRowHeight));
}

// Hides or shows items every so often, from the first or a later one.
std::string HideEvery(LListBox& list, ListModel& model, Random& random)
{
    const std::uint32_t stride = 2 + random.Below(3);
    const std::uint32_t first = random.Below(stride);
    const bool hide = random.Below(3) != 0;
    for (std::uint32_t i = first; i < model.Count(); i += stride)
    {
        list.SetItemHidden(i, hide);
        model.SetHidden(i, hide);
    }
    return "every " + S(stride) + "th item from " + S(first) + " SetItemHidden(i, " + B(hide) + ")";
}

Point Middle(const NV::LControl& control)
{
    const NV::PointT<double> origin = control.GetOriginInRoot();
    const NV::RectT<double> rect = control.GetRect();
    return {static_cast<std::int32_t>(origin.x + rect.width / 2),
            static_cast<std::int32_t>(origin.y + rect.height / 2)};
}

// A point on the row in view position row, where it lies within the list's view (rows as wide as
// the widest item may reach past it), clear of the box at the start of a checked list's or a
// tree's row; none when too little of the row shows.
std::optional<Point> PointOnRow(LListBox& list, std::uint32_t row)
{
    const RCPtr<NV::LListBoxItem> control = list.GetItemControl(row);
    if (!control)
        return std::nullopt;
    const NV::PointT<double> listOrigin = list.GetOriginInRoot();
    const NV::RectT<double> view = list.GetContentSize();
    const NV::PointT<double> rowOrigin = control->GetOriginInRoot();
    const NV::RectT<double> rect = control->GetRect();
    const double left = std::max(rowOrigin.x + 24, listOrigin.x);
    const double right = std::min(rowOrigin.x + rect.width, listOrigin.x + view.width);
    const double top = std::max(rowOrigin.y, listOrigin.y);
    const double bottom = std::min(rowOrigin.y + rect.height, listOrigin.y + view.height);
    if (right - left < 2 || bottom - top < 2)
        return std::nullopt;
    return Point{static_cast<std::int32_t>((left + right) / 2),
                 static_cast<std::int32_t>((top + bottom) / 2)};
}

// Input through the window: keys with a modifier mask, clicks, the wheel and a bar's step buttons,
// each telling what it was.
struct Input
{
    ControlTesting::LTestRootWindow& window;

    static std::string KeyName(std::uint32_t key, std::uint32_t modifiers)
    {
        std::string name = (modifiers & kCtrl) != 0 ? "Ctrl+" : (modifiers & kShift) != 0 ? "Shift+" : "";
        static const std::pair<std::uint32_t, const char*> kNames[] = {
            {kVkUp, "Up"},         {kVkDown, "Down"},         {kVkHome, "Home"},     {kVkEnd, "End"},
            {kVkPageUp, "PageUp"}, {kVkPageDown, "PageDown"}, {kVkEscape, "Escape"}, {kVkEnter, "Enter"}};
        for (const auto& [code, text] : kNames)
        {
            if (code == key)
                return name + text;
        }
        return name + "key " + S(key);
    }
    void Key(std::uint32_t key, std::uint32_t modifiers)
    {
        window.modifiers = modifiers;
        window.KeyDown(key);
        window.modifiers = 0;
    }
    void Click(const Point& point) { window.Click(NV::LMouseButtonParam::kLeft, point); }
    void Wheel(const Point& point, bool down, bool page)
    {
        window.modifiers = page ? kShift : 0;
        window.Wheel(point, down ? 0 : 1);
        window.modifiers = 0;
    }
};

// What a move of the view left when it was to leave want; nothing when it did.
std::string OffsetDifference(const std::string& what, double before, double offset, double want)
{
    if (offset == want)
        return {};
    return what + " at offset " + std::to_string(before) + " scrolled to " + std::to_string(offset) +
           ", want " + std::to_string(want);
}

// The view (a list, or a table and its first column, which gives the rows) moved through the
// window by the wheel over the rows, a page with Shift, or by a click on a step button of its bar
// when the bar shows. What it did; difference when the offset is not the one the bar's move names.
std::string MoveByBar(Input input, NV::LScrollView& view, LListBox& rows, bool wheel, bool down, bool page,
                      std::string& difference)
{
    const RCPtr<NV::LScrollbar>& bar = view.GetVBar();
    const double before = view.GetContentOrigin().y;
    std::string what;
    if (wheel)
    {
        const double by = page ? std::trunc(rows.GetContentSize().height / rows.GetRowHeight()) : 1.0;
        const double want = OffsetAfterBarMove(rows, bar, down ? by : -by, before);
        input.Wheel(Middle(rows), down, page);
        what = std::string("the wheel ") + (page ? "a page " : "") + (down ? "down" : "up");
        difference = OffsetDifference(what, before, view.GetContentOrigin().y, want);
        return what;
    }
    if (!bar || !bar->IsVisible(false))
        return "nothing";
    const ControlRCPtr button = bar->FindChildByName(String(down ? L"inc" : L"dec"));
    if (!button)
        return "nothing";
    const double want = OffsetAfterBarMove(rows, bar, down ? 1.0 : -1.0, before);
    input.Click(Middle(*button));
    what = std::string("click the bar's ") + (down ? "inc" : "dec") + " button";
    difference = OffsetDifference(what, before, view.GetContentOrigin().y, want);
    return what;
}

// A key drawn for a list: mostly the moves, now and then with Shift or Ctrl.
std::pair<std::uint32_t, std::uint32_t> DrawKey(Random& random)
{
    static const std::uint32_t kKeys[] = {kVkUp,  kVkDown,   kVkUp,       kVkDown, kVkHome,
                                          kVkEnd, kVkPageUp, kVkPageDown, kVkEnter};
    const std::uint32_t key = kKeys[random.Below(static_cast<std::uint32_t>(std::size(kKeys)))];
    const std::uint32_t which = random.Below(8);
    const std::uint32_t modifiers = which == 0 ? kCtrl : which == 1 ? kShift : 0;
    return {key, modifiers};
}

// The steps any list box takes. The checked list and the tree add their own.
class ListSubject : public Subject
{
public:
    ListSubject(Fixture& fixture, const RCPtr<LListBox>& list, bool checks)
        : mFixture(fixture), mList(list), mChecks(checks)
    {
        EXPECT_GE(
            mList->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(mEvents), NV::NID_ITEM_ACTIVATED),
            0);
    }

    std::string Step(std::size_t operation, Random& random) override
    {
        LListBox& list = *mList;
        ListModel& m = mModel;
        m.mustShow.clear();
        mCallerScrolled = false;
        const std::uint32_t count = m.Count();
        switch (operation)
        {
        case 0:
        {
            const NV::StringArrayT<wchar_t, char> words = random.Words(random.Below(30));
            list.SetItemTexts(words);
            Resize(words.GetCount());
            std::string texts;
            for (std::uint32_t i = 0; i < words.GetCount() && i < m.Count(); ++i)
            {
                m.items[i].data = list.GetItemData(i);
                if (TextOf(m.items[i].data) != Narrow(*words.GetAt(i)))
                    Note("SetItemTexts: item " + S(i) + " holds " + Quoted(m.items[i].data));
                texts += (i > 0 ? ", \"" : "\"") + Narrow(*words.GetAt(i)) + "\"";
            }
            return "SetItemTexts({" + texts + "})";
        }
        case 1:
        {
            const std::uint32_t to = random.Below(30);
            list.SetItemCount(to);
            Resize(to);
            return Call("SetItemCount", {S(to)});
        }
        case 2:
        {
            if (count == 0)
                return "nothing";
            const std::uint32_t at = random.Below(count);
            const Data data = random.Data();
            list.SetItemData(at, data);
            m.items[at].data = data;
            return Call("SetItemData", {S(at), Quoted(data)});
        }
        case 3:
        case 4:
        {
            // One or a few inserts, most at the front, where they fall above the top and the
            // current item.
            std::string calls;
            const std::uint32_t inserts = operation == 3 ? 1 : 1 + random.Below(4);
            for (std::uint32_t k = 0; k < inserts; ++k)
            {
                const std::uint32_t at =
                    random.Coin() ? random.Below(std::min(m.Count(), 3u) + 1) : random.Below(m.Count() + 1);
                const Data data = random.Data();
                list.InsertItemData(at, data);
                m.Insert(at, data);
                calls += (k > 0 ? "; " : "") + Call("InsertItemData", {S(at), Quoted(data)});
            }
            return calls;
        }
        case 5:
        {
            if (count == 0)
                return "nothing";
            const std::uint32_t at = random.Below(count);
            list.RemoveItem(at);
            m.Remove(at);
            return Call("RemoveItem", {S(at)});
        }
        case 6:
        {
            if (count == 0)
                return "nothing";
            const std::uint32_t at = random.Below(count);
            const bool hidden = !m.items[at].hidden;
            list.SetItemHidden(at, hidden);
            m.SetHidden(at, hidden);
            return Call("SetItemHidden", {S(at), B(hidden)});
        }
        case 7:
            return HideEvery(list, m, random);
        case 8:
        case 9:
        {
            const Random::Selection selection = random.Select(count);
            if (count == 0)
                return "nothing";
            // Often the item selected alone already: the call changes nothing but the current item.
            if (m.SelectedCount() == 1 && random.Below(3) == 0)
                return Select(m.Selected()[0], -1, true);
            return Select(selection.start, selection.end, selection.exclusive);
        }
        case 10:
        {
            if (count == 0)
                return "nothing";
            const std::uint32_t at = random.Below(count);
            list.UnselectItem(at);
            m.Unselect(at);
            return Call("UnselectItem", {S(at)});
        }
        case 11:
            return Sort();
        case 12:
        {
            if (count == 0)
                return "nothing";
            const std::uint32_t at = random.Below(count);
            list.EnsureItemVisible(at);
            m.mustShow = {m.items[at].id};
            return Call("EnsureItemVisible", {S(at)});
        }
        case 13:
        {
            const double offset = AnyOffset(random, count);
            list.SetScrollOffset({0.0, offset});
            mCallerScrolled = true;
            return "SetScrollOffset({0, " + std::to_string(offset) + "})";
        }
        case 14:
        case 15:
            return UserInput(random);
        case 16:
        {
            if (count == 0)
                return "nothing";
            const std::uint32_t at = random.Below(count);
            const bool checked = random.Coin();
            static_cast<NV::LCheckedListBox&>(list).SetItemChecked(at, checked);
            m.items[at].checked = checked;
            return Call("SetItemChecked", {S(at), B(checked)});
        }
        default:
            return "nothing";
        }
    }

    std::string Compare() override
    {
        std::string difference = TakeDifference();
        if (difference.empty())
            difference = CompareList(*mList, mModel, mChecks);
        if (difference.empty())
            difference = CompareView(*mList, mView, mCallerScrolled);
        if (difference.empty() && mEvents->Count(NV::NID_ITEM_ACTIVATED) != mModel.activations)
            difference = "activations " +
                         S(static_cast<std::int64_t>(mEvents->Count(NV::NID_ITEM_ACTIVATED))) + ", want " +
                         S(static_cast<std::int64_t>(mModel.activations));
        if (difference.empty() && mChecks)
        {
            const auto checked = static_cast<std::int32_t>(std::count_if(
                mModel.items.begin(), mModel.items.end(), [](const Item& item) { return item.checked; }));
            if (static_cast<NV::LCheckedListBox&>(*mList).GetCheckedCount() != checked)
                difference = "checked count " +
                             S(static_cast<NV::LCheckedListBox&>(*mList).GetCheckedCount()) + ", want " +
                             S(checked);
        }
        return difference;
    }

protected:
    // The item count made count: items go from the end, empty ones are added there.
    virtual void Resize(std::uint32_t count)
    {
        while (mModel.Count() > count)
            mModel.Remove(mModel.Count() - 1);
        while (mModel.Count() < count)
            mModel.items.push_back(mModel.Make(Data()));
    }

    std::string Select(std::uint32_t start, std::int32_t end, bool exclusive)
    {
        mList->SetSelectionRange(start, end, exclusive);
        mModel.SelectRange(start, end, exclusive);
        return Call("SetSelectionRange", {S(start), S(end), B(exclusive)});
    }

    // What a user does with the list in view: keys with the list focused, a click on a row, the
    // wheel over it, a click on a step button of its bar.
    std::string UserInput(Random& random)
    {
        switch (random.Below(5))
        {
        case 0:
        case 1:
        {
            std::string keys = "key ";
            mList->SetFocus(true);
            const std::uint32_t presses = 1 + random.Below(3);
            for (std::uint32_t k = 0; k < presses; ++k)
            {
                const auto [key, modifiers] = DrawKey(random);
                PressKey(key, modifiers);
                keys += (k > 0 ? ", " : "") + Input::KeyName(key, modifiers);
            }
            return keys;
        }
        case 2:
            return ClickRow(random);
        case 3:
        {
            const bool down = random.Coin();
            const bool page = random.Below(4) == 0;
            return MoveByBar(*mList, *mList, true, down, page);
        }
        default:
            return MoveByBar(*mList, *mList, false, random.Coin(), false);
        }
    }

    // The view moved by the wheel over it or a step button of its bar, through the window; the
    // offset must be the one the bar's move names.
    std::string MoveByBar(NV::LScrollView& view, LListBox& rows, bool wheel, bool down, bool page)
    {
        std::string difference;
        const std::string what = ::ListModelTesting::MoveByBar(Input{*mFixture.harness.window}, view, rows,
                                                               wheel, down, page, difference);
        Note(difference);
        return what;
    }

    // A key on the focused list: Up and Down (also with Shift) move the selection, Enter activates,
    // Home, End and the pages move the bar; no key with Ctrl does anything, nor any other with Shift.
    void PressKey(std::uint32_t key, std::uint32_t modifiers)
    {
        ListModel& m = mModel;
        const double offset = mList->GetContentOrigin().y;
        std::optional<double> want;
        const bool plain = modifiers == 0;
        const bool moves = plain || modifiers == kShift;
        const double page = std::trunc(mList->GetContentSize().height / mList->GetRowHeight());
        const RCPtr<NV::LScrollbar>& bar = mList->GetVBar();
        if (key == kVkUp && moves)
            m.Step(-1);
        else if (key == kVkDown && moves)
            m.Step(1);
        else if (key == kVkEnter && plain)
            m.Enter();
        else if (key == kVkHome && plain)
            want = OffsetAfterBarMove(*mList, bar, -1e9, offset);
        else if (key == kVkEnd && plain)
            want = OffsetAfterBarMove(*mList, bar, 1e9, offset);
        else if (key == kVkPageUp && plain)
            want = OffsetAfterBarMove(*mList, bar, -page, offset);
        else if (key == kVkPageDown && plain)
            want = OffsetAfterBarMove(*mList, bar, page, offset);
        else if (key != kVkUp && key != kVkDown)
            want = offset;
        // A key that moves the bar leaves no item it must show: the view is the bar's.
        if (want && *want != offset)
            m.mustShow.clear();
        Input{*mFixture.harness.window}.Key(key, modifiers);
        if (want)
            ExpectOffset(Input::KeyName(key, modifiers), offset, *want);
    }

    // A click on a row that shows an item selects the item alone.
    std::string ClickRow(Random& random)
    {
        LListBox& list = *mList;
        const std::uint32_t rows = list.GetRowCount();
        if (rows == 0)
            return "nothing";
        const std::uint32_t row = random.Below(rows);
        const std::optional<Point> point = PointOnRow(list, row);
        if (!point)
            return "nothing";
        const Indices shown = mModel.Shown();
        const double offset = list.GetContentOrigin().y;
        const std::size_t passing =
            static_cast<std::size_t>(std::max(0.0, std::trunc(offset / list.GetRowHeight())));
        const std::size_t first = shown.empty() ? 0 : std::min(passing, shown.size() - 1);
        const std::string what = "click row " + S(row);
        if (first + row >= shown.size())
        {
            Input{*mFixture.harness.window}.Click(*point);
            return what + " (no item)";
        }
        const std::uint32_t item = shown[first + row];
        Input{*mFixture.harness.window}.Click(*point);
        mModel.SelectRange(item, static_cast<std::int32_t>(item), true);
        return what + " (item " + S(item) + ")";
    }

    void ExpectOffset(const std::string& what, double before, double want)
    {
        Note(OffsetDifference(what, before, mList->GetContentOrigin().y, want));
    }

    std::string Sort()
    {
        ListModel& m = mModel;
        mList->SortItems();
        // The same items, each with its flags, in the order of their texts; ties in any order.
        std::vector<bool> taken(m.Count(), false);
        std::vector<Item> sorted;
        for (std::uint32_t i = 0; i < mList->GetItemCount() && i < m.Count(); ++i)
        {
            const NV::ItemRecord& record = mList->GetItemRecord(i);
            bool found = false;
            for (std::uint32_t j = 0; j < m.Count() && !found; ++j)
            {
                const Item& item = m.items[j];
                if (!taken[j] && item.data.Get() == mList->GetItemData(i).Get() &&
                    item.hidden == record.hidden && item.selected == (record.selection >= 0.5) &&
                    (!mChecks || item.checked == static_cast<NV::LCheckedListBox&>(*mList).IsItemChecked(i)))
                {
                    taken[j] = true;
                    found = true;
                    sorted.push_back(item);
                }
            }
            if (!found)
            {
                Note("SortItems: item " + S(i) + " (" + Quoted(mList->GetItemData(i)) +
                     ") is none of the items before the sort with its flags");
                return "SortItems()";
            }
            if (i > 0 && CompareTexts(sorted[i - 1].data, sorted[i].data) > 0)
                Note("SortItems: items " + S(i - 1) + " and " + S(i) + " out of order");
        }
        if (sorted.size() != m.Count())
        {
            Note("SortItems: " + S(static_cast<std::int64_t>(mList->GetItemCount())) + " items, want " +
                 S(m.Count()));
            return "SortItems()";
        }
        // The anchor and the end follow their items, and the end's is brought into view.
        m.Reorder(sorted);
        AcceptAlike(m, {mList->GetAnchorIndex(), mList->GetEndIndex()});
        if (m.Valid(m.ends.end))
            m.mustShow = {m.items[static_cast<std::size_t>(m.ends.end)].id};
        return "SortItems()";
    }

    Fixture& mFixture;
    RCPtr<LListBox> mList;
    bool mChecks;
    ListModel mModel;
    ViewRecord mView;
    const RCPtr<ListBoxTesting::LListEvents> mEvents = NV::MakeRC<ListBoxTesting::LListEvents>();
};

// A tree: the list box's steps that a tree takes, and its own.
class TreeSubject : public ListSubject
{
public:
    TreeSubject(Fixture& fixture, const RCPtr<NV::LTreeView>& tree)
        : ListSubject(fixture, RCPtr<LListBox>(tree), true), mTree(tree)
    {
    }

    std::string Step(std::size_t operation, Random& random) override
    {
        NV::LTreeView& tree = *mTree;
        ListModel& m = mModel;
        m.mustShow.clear();
        mCallerScrolled = false;
        const std::uint32_t count = m.Count();
        switch (operation)
        {
        case 0:  // SetItemTexts
        case 2:  // SetItemData
        case 3:  // InsertItemData
        case 8:  // SetSelectionRange
        case 12: // EnsureItemVisible
        case 13: // SetScrollOffset
        case 14: // UserInput
            return ListSubject::Step(operation, random);
        case 1:
        case 4:
        {
            // Nodes hung, most under a node above them as a tree is built, some anywhere.
            std::string calls;
            const std::uint32_t moves = operation == 1 ? 1 : 4;
            for (std::uint32_t k = 0; k < moves && m.Count() > 0; ++k)
            {
                const std::uint32_t node = random.Below(m.Count());
                const std::int32_t parent = random.Below(4) == 0
                                                ? static_cast<std::int32_t>(random.Below(m.Count() + 1)) - 1
                                                : static_cast<std::int32_t>(random.Below(node + 1)) - 1;
                // Only the last call's selection need still be in view.
                m.mustShow.clear();
                calls += (k > 0 ? "; " : "") + SetParent(node, parent);
            }
            return calls;
        }
        case 5:
        case 16:
        {
            // An insert, then a node hung under it: a tree out of depth-first order. Most often
            // the insert falls among a node's descendants and one of the later ones is hung.
            if (count == 0)
                return "nothing";
            std::vector<std::uint32_t> parents;
            for (std::uint32_t i = 0; i + 1 < count; ++i)
            {
                if (m.IsAncestor(m.items[i].id, i + 1))
                    parents.push_back(i);
            }
            const std::uint32_t above =
                !parents.empty() && random.Below(4) != 0
                    ? parents[random.Below(static_cast<std::uint32_t>(parents.size()))]
                    : random.Below(count);
            std::uint32_t end = above + 1;
            while (end < count && m.IsAncestor(m.items[above].id, end))
                ++end;
            const bool inside = end > above + 1;
            const std::uint32_t at = !inside         ? random.Below(count + 1)
                                     : random.Coin() ? above + 1
                                                     : above + 1 + random.Below(end - above - 1);
            const Data data = random.Data();
            const std::int64_t top = m.items[above].id;
            tree.InsertItemData(at, data);
            m.Insert(at, data);
            const std::uint32_t node =
                inside ? at + 1 + random.Below(std::min(end - at, 3u)) : random.Below(m.Count());
            std::string calls = Call("InsertItemData", {S(at), Quoted(data)}) + "; " +
                                SetParent(node, static_cast<std::int32_t>(at));
            const std::uint32_t then = random.Below(4);
            if (inside && then == 0)
            {
                // The subtree the insert fell in removed, which the hung node has left.
                const auto removed = static_cast<std::uint32_t>(m.PositionOf(top));
                m.mustShow.clear();
                tree.RemoveItem(removed);
                m.RemoveSubtree(removed);
                calls += "; " + Call("RemoveItem", {S(removed)});
            }
            else if (inside && then == 1)
            {
                // The node the insert fell under collapsed in code, and its box clicked.
                const auto node2 = static_cast<std::uint32_t>(m.PositionOf(top));
                m.mustShow.clear();
                calls += "; " + Collapse(node2, false) + "; " + ClickBox(node2);
            }
            return calls;
        }
        case 6:
        {
            // A node with its subtree, most often the top node of the node drawn.
            if (count == 0)
                return "nothing";
            std::uint32_t node = random.Below(count);
            if (random.Below(4) != 0)
            {
                while (m.items[node].parent != kNoItem)
                    node = static_cast<std::uint32_t>(m.PositionOf(m.items[node].parent));
            }
            tree.RemoveItem(node);
            m.RemoveSubtree(node);
            return Call("RemoveItem", {S(node)});
        }
        case 7:
        {
            // Collapsed or expanded in code.
            if (count == 0)
                return "nothing";
            return Collapse(random.Below(count), random.Below(3) == 0);
        }
        case 9:
        {
            // A click on the box of a row whose node has one.
            const std::uint32_t row = random.Below(std::max(mTree->GetRowCount(), 1u));
            const std::int32_t node = mTree->IndexOfItemControl(ControlRCPtr(mTree->GetItemControl(row)));
            if (!m.Valid(node))
                return "nothing";
            return ClickBox(static_cast<std::uint32_t>(node));
        }
        case 10:
        {
            tree.SortItems();
            return "SortItems()";
        }
        case 11:
        {
            if (count == 0)
                return "nothing";
            tree.RemoveItem(count - 1);
            m.RemoveSubtree(count - 1);
            return Call("RemoveItem", {S(count - 1)});
        }
        case 15:
        {
            // A group: a run of nodes hung under the node before them, as a tree is built.
            if (count < 2)
                return "nothing";
            const std::uint32_t head = random.Below(count - 1);
            const std::uint32_t last = std::min(count - 1, head + 1 + random.Below(4));
            std::string calls;
            for (std::uint32_t node = head + 1; node <= last; ++node)
            {
                m.mustShow.clear();
                calls += (node > head + 1 ? "; " : "") + SetParent(node, static_cast<std::int32_t>(head));
            }
            return calls;
        }
        case 17:
        {
            // A node hung under a collapsed node with children, scrolled out of view first: the
            // tree expands it in code, not through its row's box.
            std::vector<std::uint32_t> collapsed;
            for (std::uint32_t i = 0; i < count; ++i)
            {
                if (!m.items[i].checked && m.HasChild(i))
                    collapsed.push_back(i);
            }
            if (collapsed.empty())
                return "nothing";
            const std::uint32_t parent =
                collapsed[random.Below(static_cast<std::uint32_t>(collapsed.size()))];
            std::uint32_t shownAbove = 0;
            for (std::uint32_t i = 0; i <= parent; ++i)
                shownAbove += m.items[i].hidden ? 0 : 1;
            const double offset = kRowHeight * shownAbove;
            tree.SetScrollOffset({0.0, offset});
            // Past the range or not, the caller scrolled; the move's own changes count after.
            mView = {tree.GetContentOrigin().y, static_cast<double>(tree.GetContentHeight()), true};
            const std::uint32_t node = random.Below(count);
            return "SetScrollOffset({0, " + std::to_string(offset) + "}); " +
                   SetParent(node, static_cast<std::int32_t>(parent));
        }
        case 18:
            return WriteParent(random);
        default:
            return "nothing";
        }
    }

    std::string Compare() override
    {
        std::string difference = ListSubject::Compare();
        if (!difference.empty())
            return difference;
        NV::LTreeView& tree = *mTree;
        for (std::uint32_t node = 0; node < mModel.Count(); ++node)
        {
            const Item& item = mModel.items[node];
            const std::int32_t parent = item.parent == kNoItem ? -1 : mModel.PositionOf(item.parent);
            if (tree.GetParent(node) != parent)
                return "node " + S(node) + " has parent " + S(tree.GetParent(node)) + ", want " + S(parent);
            if (tree.GetLevel(node) != mModel.Level(node))
                return "node " + S(node) + " has level " + S(tree.GetLevel(node)) + ", want " +
                       S(mModel.Level(node));
        }
        // A row's box is enabled exactly for a node with a child.
        for (std::uint32_t row = 0; row < tree.GetRowCount(); ++row)
        {
            const std::int32_t node = tree.IndexOfItemControl(ControlRCPtr(tree.GetItemControl(row)));
            const RCPtr<NV::LCheckedListBoxItem> control = tree.GetItemControlAt(row);
            const RCPtr<NV::LButton> box = control ? control->GetCheckBox() : RCPtr<NV::LButton>();
            if (!mModel.Valid(node) || !box)
                continue;
            const bool want = mModel.HasChild(static_cast<std::uint32_t>(node));
            if (box->IsEnabledInHierarchy(false) != want)
                return "the box of node " + S(node) +
                       (want ? " disabled, but it has a child" : " enabled, but it has no child");
        }
        return {};
    }

private:
    // A subtree removed from the end may take the count below the one asked for: it stays there.
    void Resize(std::uint32_t count) override
    {
        while (mModel.Count() < count)
            mModel.items.push_back(mModel.Make(Data()));
        while (mModel.Count() > count)
            mModel.RemoveSubtree(mModel.Count() - 1);
    }

    // Collapsed or expanded in code, and the node's descendants hidden or shown.
    std::string Collapse(std::uint32_t node, bool expand)
    {
        mTree->SetItemChecked(node, expand);
        mTree->UpdateDescendantVisibility(node);
        mModel.items[node].checked = expand;
        mModel.FollowCollapsed();
        return Call("SetItemChecked", {S(node), B(expand)}) + "; " +
               Call("UpdateDescendantVisibility", {S(node)});
    }

    // A parent written through GetNode: the top level or a node outside the node's own subtree,
    // before or after it. The tree takes it at its next call, which looks at its hidden nodes
    // afresh.
    std::string WriteParent(Random& random)
    {
        ListModel& m = mModel;
        if (m.Count() < 2)
            return "nothing";
        // Often a hidden node taken to the top level, out from under its collapsed ancestor.
        std::vector<std::uint32_t> hidden;
        for (std::uint32_t i = 1; i < m.Count(); ++i)
        {
            if (m.items[i].hidden)
                hidden.push_back(i);
        }
        const bool outFromUnder = !hidden.empty() && random.Below(3) == 0;
        const std::uint32_t node = outFromUnder
                                       ? hidden[random.Below(static_cast<std::uint32_t>(hidden.size()))]
                                       : 1 + random.Below(m.Count() - 1);
        const std::vector<bool> inside = m.Subtree(node);
        std::vector<std::int32_t> parents{-1};
        for (std::uint32_t i = 0; i < m.Count(); ++i)
        {
            if (!inside[i])
                parents.push_back(static_cast<std::int32_t>(i));
        }
        const std::int32_t parent = outFromUnder || random.Below(4) == 0
                                        ? -1
                                        : parents[random.Below(static_cast<std::uint32_t>(parents.size()))];
        mTree->GetNode(node).parent = parent;
        m.items[node].parent = parent < 0 ? kNoItem : m.items[static_cast<std::size_t>(parent)].id;
        const std::uint32_t refresh =
            parent >= 0 && random.Coin() ? static_cast<std::uint32_t>(parent) : node;
        mTree->UpdateDescendantVisibility(refresh);
        m.FollowCollapsed();
        return "GetNode(" + S(node) + ").parent = " + S(parent) + "; " +
               Call("UpdateDescendantVisibility", {S(refresh)});
    }

    // The node moved under a new parent: its links change, it goes with its subtree, the new
    // parent expands; where the nodes go is the tree's to choose within what keeps it sound.
    std::string SetParent(std::uint32_t node, std::int32_t newParent)
    {
        ListModel& m = mModel;
        const std::string call = Call("SetParent", {S(node), S(newParent)});
        const std::int32_t target = std::max(newParent, -1);
        const std::int32_t answer = mTree->SetParent(node, newParent);
        const std::int32_t parentNow =
            m.items[node].parent == kNoItem ? -1 : m.PositionOf(m.items[node].parent);
        if (node == 0 || target == static_cast<std::int32_t>(node) || parentNow == target ||
            target >= static_cast<std::int32_t>(m.Count()) ||
            (target >= 0 && m.IsAncestor(m.items[node].id, static_cast<std::uint32_t>(target))))
        {
            if (answer != static_cast<std::int32_t>(node))
                Note(call + " answered " + S(answer) + " and changed nothing, want " + S(node));
            return call;
        }
        const bool parentsFirst = m.ParentsFirst();
        const std::vector<bool> block = m.Subtree(node);
        const std::int64_t moved = m.items[node].id;
        const std::int64_t parentId = target >= 0 ? m.items[static_cast<std::uint32_t>(target)].id : kNoItem;

        // The new order: the same nodes, the others and the moved ones each in their order.
        std::vector<Item> order;
        std::vector<std::int64_t> others;
        std::vector<std::int64_t> ours;
        for (std::uint32_t i = 0; i < m.Count(); ++i)
            (block[i] ? ours : others).push_back(m.items[i].id);
        std::vector<std::int64_t> othersNow;
        std::vector<std::int64_t> oursNow;
        std::vector<bool> taken(m.Count(), false);
        for (std::uint32_t i = 0; i < mTree->GetItemCount(); ++i)
        {
            std::int32_t found = -1;
            for (std::uint32_t j = 0; j < m.Count() && found < 0; ++j)
            {
                if (!taken[j] && m.items[j].data.Get() == mTree->GetItemData(i).Get())
                    found = static_cast<std::int32_t>(j);
            }
            if (found < 0)
            {
                Note(call + ": node " + S(i) + " (" + Quoted(mTree->GetItemData(i)) +
                     ") is none of the tree's");
                return call;
            }
            taken[static_cast<std::uint32_t>(found)] = true;
            const Item& item = m.items[static_cast<std::uint32_t>(found)];
            order.push_back(item);
            (block[static_cast<std::uint32_t>(found)] ? oursNow : othersNow).push_back(item.id);
        }
        if (order.size() != m.Count() || others != othersNow || ours != oursNow)
        {
            Note(call + ": the nodes moved out of their order, or some were lost");
            return call;
        }
        // The anchor and the end follow their nodes.
        m.Reorder(order);
        AcceptAlike(m, {mTree->GetAnchorIndex(), mTree->GetEndIndex()});
        m.items[static_cast<std::size_t>(m.PositionOf(moved))].parent = parentId;
        bool expanded = false;
        if (parentId != kNoItem)
        {
            Item& parent = m.items[static_cast<std::size_t>(m.PositionOf(parentId))];
            expanded = !parent.checked;
            parent.checked = true;
        }
        if (answer != m.PositionOf(moved))
            Note(call + " answered " + S(answer) + ", the node is at " + S(m.PositionOf(moved)));
        else if (parentsFirst && !m.ParentsFirst())
            Note(call + " left a node before its parent");
        // A collapsed new parent in view expands through its row's box, which selects it alone
        // and brings it into view. When it was selected alone already, only its being the anchor
        // and the end may tell.
        const Indices alone{static_cast<std::uint32_t>(std::max(m.PositionOf(parentId), 0))};
        const Ends aloneEnds{static_cast<std::int32_t>(alone[0]), static_cast<std::int32_t>(alone[0])};
        if (expanded && mTree->GetSelectedIndices() == alone)
        {
            if (m.Selected() != alone)
                m.SelectRange(alone[0], -1, true);
            else if (Ends{mTree->GetAnchorIndex(), mTree->GetEndIndex()} == aloneEnds)
                m.ends = aloneEnds;
        }
        // A moved node that does not show is not selected, hidden by the move or before it.
        m.FollowCollapsed();
        for (std::uint32_t i = 0; i < m.Count(); ++i)
        {
            if (m.items[i].hidden && std::find(ours.begin(), ours.end(), m.items[i].id) != ours.end())
                m.Unselect(i);
        }
        return call;
    }

    // A click on the node's box, in its row, when the node has a child: it collapses or expands
    // the node and selects it alone.
    std::string ClickBox(std::uint32_t node)
    {
        ListModel& m = mModel;
        const std::int32_t row = mTree->RowOfItem(node);
        if (row < 0 || !m.HasChild(node))
            return "nothing";
        const RCPtr<NV::LCheckedListBoxItem> item = mTree->GetItemControlAt(static_cast<std::uint32_t>(row));
        const RCPtr<NV::LButton> box = item ? item->GetCheckBox() : RCPtr<NV::LButton>();
        if (!box)
            return "nothing";
        Input{*mFixture.harness.window}.Click(Middle(*box));
        Item& clicked = m.items[node];
        clicked.checked = !clicked.checked;
        m.FollowCollapsed();
        m.SelectRange(node, -1, true);
        return "click the box of row " + S(row) + " (node " + S(node) + ")";
    }

    RCPtr<NV::LTreeView> mTree;
};

// A table: its rows kept as one list whose items are the rows, each column showing its cells.
// Each column has its own anchor and end: a change of one column's selection carries its anchor
// and end to the others, a call on one column that changes nothing moves only its own.
class TableSubject : public Subject
{
public:
    TableSubject(Fixture& fixture, const RCPtr<NV::LMultiColumnListBox>& table)
        : mFixture(fixture), mTable(table), mEnds(table->GetColumnCount()),
          mViews(table->GetColumnCount() + 1)
    {
    }

    std::string Step(std::size_t operation, Random& random) override
    {
        NV::LMultiColumnListBox& table = *mTable;
        ListModel& m = mModel;
        m.mustShow.clear();
        mCallerScrolled = false;
        const std::uint32_t count = m.Count();
        switch (operation)
        {
        case 0:
        {
            const std::uint32_t to = random.Below(30);
            table.SetRowCount(to);
            while (m.Count() > to)
                RemoveRow(m.Count() - 1);
            while (m.Count() < to)
                m.items.push_back(m.Make(Data()));
            for (std::uint32_t row = 0; row < to; ++row)
                SetCells(row, Cells(random));
            return Call("SetRowCount", {S(to)}) + " and every row's cells set";
        }
        case 1:
        {
            if (count == 0)
                return "nothing";
            return SetCells(random.Below(count), Cells(random));
        }
        case 2:
        {
            const std::uint32_t at = random.Below(count + 1);
            const NV::RCPtrArray<NV::LTaggableObject> cells = Cells(random);
            table.InsertRow(at, cells);
            m.Insert(at, Data(*cells.GetAt(0)));
            for (std::uint32_t column = 0; column < cells.GetCount(); ++column)
                m.items[at].cells.push_back(Data(*cells.GetAt(column)));
            return Call("InsertRow", {S(at), Quoted(Data(*cells.GetAt(0)))});
        }
        case 3:
        {
            if (count == 0)
                return "nothing";
            const std::uint32_t at = random.Below(count);
            table.RemoveRow(at);
            RemoveRow(at);
            return Call("RemoveRow", {S(at)});
        }
        case 4:
        {
            std::string calls;
            for (std::uint32_t k = 0; k < 4 && m.Count() > 0; ++k)
            {
                const std::uint32_t at = random.Coin() ? m.Count() - 1 : 0;
                table.RemoveRow(at);
                RemoveRow(at);
                calls += (k > 0 ? "; " : "") + Call("RemoveRow", {S(at)});
            }
            return calls;
        }
        case 5:
        case 6:
        {
            const Random::Selection selection = random.Select(count);
            if (count == 0)
                return "nothing";
            return Select(selection.start, selection.end, selection.exclusive);
        }
        case 7:
        {
            // Several rows, then one or a few more added to them.
            if (count == 0)
                return "nothing";
            const std::uint32_t start = random.Below(count);
            const auto end = static_cast<std::int32_t>(std::min(count - 1, start + 1 + random.Below(4)));
            std::string calls = Select(start, end, true);
            const std::uint32_t more = random.Below(count);
            const std::int32_t moreEnd = random.Coin() ? -1 : static_cast<std::int32_t>(random.Below(count));
            return calls + "; " + Select(more, moreEnd, false);
        }
        case 8:
            return Select(0, static_cast<std::int32_t>(count) - 1, true);
        case 9:
            return Sort(random);
        case 10:
        {
            const double offset = AnyOffset(random, count);
            table.GetColumnListBox(0)->SetScrollOffset({0.0, offset});
            mCallerScrolled = true;
            return "column 0 SetScrollOffset({0, " + std::to_string(offset) + "})";
        }
        case 11:
        {
            table.RemoveAllItems();
            m.items.clear();
            std::fill(mEnds.begin(), mEnds.end(), Ends{});
            return "RemoveAllItems()";
        }
        case 12:
        case 13:
        {
            // A call on one column's own list box: a selection, most often of the row selected
            // alone already, or a row brought into view.
            if (count == 0)
                return "nothing";
            const std::uint32_t column = random.Below(table.GetColumnCount());
            if (random.Below(4) == 0)
            {
                const std::uint32_t at = random.Below(count);
                table.GetColumnListBox(column)->EnsureItemVisible(at);
                m.mustShow = {m.items[at].id};
                return "column " + S(column) + " " + Call("EnsureItemVisible", {S(at)});
            }
            const std::uint32_t at =
                m.SelectedCount() == 1 && random.Coin() ? m.Selected()[0] : random.Below(count);
            table.GetColumnListBox(column)->SetSelectionRange(at, -1, true);
            ColumnSelects(column, at, -1, true);
            return "column " + S(column) + " " + Call("SetSelectionRange", {S(at), "-1", "true"});
        }
        case 14:
            return UserInput(random);
        default:
            return "nothing";
        }
    }

    std::string Compare() override
    {
        std::string difference = TakeDifference();
        if (!difference.empty())
            return difference;
        const double offset = mTable->GetColumnListBox(0)->GetContentOrigin().y;
        for (std::uint32_t column = 0; column < mTable->GetColumnCount(); ++column)
        {
            // Each column shows its cells as a list of them would.
            ListModel cells = mModel;
            cells.ends = mEnds[column];
            for (Item& row : cells.items)
                row.data = row.cells[column];
            LListBox& list = *mTable->GetColumnListBox(column);
            difference = CompareList(list, cells, false);
            if (difference.empty())
                difference = CompareView(list, mViews[column], mCallerScrolled);
            if (difference.empty() && list.GetContentOrigin().y != offset)
                difference = "scrolled to " + std::to_string(list.GetContentOrigin().y) + ", column 0 to " +
                             std::to_string(offset);
            if (!difference.empty())
                return "column " + S(column) + ": " + difference;
        }
        // The table's own bar shows where its columns are.
        if (mTable->GetContentOrigin().y != offset)
            return "the table scrolled to " + std::to_string(mTable->GetContentOrigin().y) +
                   ", its columns to " + std::to_string(offset);
        const RCPtr<NV::LScrollbar>& bar = mTable->GetVBar();
        LListBox& first = *mTable->GetColumnListBox(0);
        if (bar)
        {
            const bool wantShown = first.GetContentHeight() > first.GetContentSize().height;
            if (bar->IsVisible(false) != wantShown)
                return std::string("the table's bar ") + (wantShown ? "hidden" : "shown");
            if (wantShown)
            {
                const std::string difference =
                    BarAgainstOffset(*bar, RangeOf(first), offset, "the table's bar");
                if (!difference.empty())
                    return difference;
            }
        }
        if (mTable->GetSelectedIndex() != (mModel.Valid(mEnds[0].end) ? mEnds[0].end : -1))
            return "the table's selected index " + S(mTable->GetSelectedIndex()) +
                   ", want the first column's end " + S(mEnds[0].end);
        return {};
    }

private:
    NV::RCPtrArray<NV::LTaggableObject> Cells(Random& random) const
    {
        NV::RCPtrArray<NV::LTaggableObject> cells;
        for (std::uint32_t column = 0; column < mTable->GetColumnCount(); ++column)
            cells.Append(random.Data());
        return cells;
    }

    std::string SetCells(std::uint32_t row, const NV::RCPtrArray<NV::LTaggableObject>& cells)
    {
        mTable->SetRowData(row, cells);
        Item& item = mModel.items[row];
        item.cells.clear();
        for (std::uint32_t column = 0; column < cells.GetCount(); ++column)
            item.cells.push_back(Data(*cells.GetAt(column)));
        item.data = Data(*cells.GetAt(0));
        return Call("SetRowData", {S(row), Quoted(Data(*cells.GetAt(0)))});
    }

    // The model's list with a column's anchor and end.
    ListModel With(std::uint32_t column) const
    {
        ListModel model = mModel;
        model.ends = mEnds[column];
        return model;
    }

    // A row removed from every column, the last first: a selected row is unselected in the last
    // column, whose change the others take, anchor and end included; each column then moves its
    // anchor and end past the row.
    void RemoveRow(std::uint32_t at)
    {
        const std::uint32_t last = mTable->GetColumnCount() - 1;
        if (mModel.items[at].selected)
        {
            ListModel source = With(last);
            source.Unselect(at);
            std::fill(mEnds.begin(), mEnds.end(), source.ends);
        }
        for (std::uint32_t column = 0; column <= last; ++column)
        {
            ListModel model = With(column);
            model.Remove(at);
            mEnds[column] = model.ends;
        }
        mModel.Remove(at);
    }

    // A selection made on one column: a change of the selection is carried to every column with
    // the column's anchor and end; one that changes nothing moves that column's alone.
    void ColumnSelects(std::uint32_t column, std::uint32_t start, std::int32_t end, bool exclusive)
    {
        ListModel model = With(column);
        const bool changes = model.SelectionWouldChange(start, end, exclusive);
        model.SelectRange(start, end, exclusive);
        if (changes)
            std::fill(mEnds.begin(), mEnds.end(), model.ends);
        else
            mEnds[column] = model.ends;
        mModel.items = model.items;
        mModel.mustShow = model.mustShow;
    }

    // The table's selection is every column's SetSelectionRange, the last first.
    std::string Select(std::uint32_t start, std::int32_t end, bool exclusive)
    {
        mTable->SetSelection(start, end, exclusive);
        for (std::uint32_t column = mTable->GetColumnCount(); column-- > 0;)
            ColumnSelects(column, start, end, exclusive);
        return Call("SetSelection", {S(start), S(end), B(exclusive)});
    }

    // A user's input: a click on a row of any column, the keys with the first column focused, the
    // wheel over the table, a step button of the table's bar.
    std::string UserInput(Random& random)
    {
        NV::LMultiColumnListBox& table = *mTable;
        Input input{*mFixture.harness.window};
        LListBox& first = *table.GetColumnListBox(0);
        const std::uint32_t kind = random.Below(4);
        switch (kind)
        {
        case 0:
        {
            const std::uint32_t column = random.Below(table.GetColumnCount());
            LListBox& list = *table.GetColumnListBox(column);
            const std::uint32_t row = random.Below(std::max(list.GetRowCount(), 1u));
            const std::optional<Point> point = PointOnRow(list, row);
            if (!point)
                return "nothing";
            const std::int32_t item = list.IndexOfItemControl(ControlRCPtr(list.GetItemControl(row)));
            input.Click(*point);
            if (!mModel.Valid(item))
                return "click column " + S(column) + " row " + S(row) + " (no item)";
            ColumnSelects(column, static_cast<std::uint32_t>(item), item, true);
            return "click column " + S(column) + " row " + S(row) + " (item " + S(item) + ")";
        }
        case 1:
        {
            first.SetFocus(true);
            const bool down = random.Coin();
            const std::uint32_t key = down ? kVkDown : kVkUp;
            ListModel model = With(0);
            std::int64_t i = static_cast<std::int64_t>(model.ends.end) + (down ? 1 : -1);
            input.Key(key, 0);
            if (model.Valid(i))
                ColumnSelects(0, static_cast<std::uint32_t>(i), -1, true);
            return std::string("key ") + (down ? "Down" : "Up");
        }
        case 2:
        case 3:
        {
            std::string difference;
            const std::string what =
                MoveByBar(input, table, first, kind == 2, random.Coin(), false, difference);
            Note(difference);
            return what;
        }
        }
        return "nothing";
    }

    std::string Sort(Random& random)
    {
        ListModel& m = mModel;
        const std::uint32_t column = random.Below(mTable->GetColumnCount());
        const bool ascending = random.Coin();
        const std::string call = Call("SortByColumn", {S(column), B(ascending)});
        mTable->SortByColumn(column, ascending);
        // The same rows, each with its selection, in the order of the column's texts.
        LListBox& first = *mTable->GetColumnListBox(0);
        std::vector<Item> sorted;
        for (std::uint32_t row = 0; row < first.GetItemCount(); ++row)
        {
            const std::int32_t at = [&]
            {
                for (std::uint32_t j = 0; j < m.Count(); ++j)
                {
                    if (m.items[j].cells[0].Get() == first.GetItemData(row).Get())
                        return static_cast<std::int32_t>(j);
                }
                return -1;
            }();
            if (at < 0)
            {
                Note(call + ": row " + S(row) + " is none of the rows before the sort");
                return call;
            }
            Item item = m.items[static_cast<std::uint32_t>(at)];
            for (std::uint32_t c = 0; c < mTable->GetColumnCount(); ++c)
            {
                if (mTable->GetColumnListBox(c)->GetItemData(row).Get() != item.cells[c].Get())
                    Note(call + ": row " + S(row) + " has the cells of different rows");
            }
            sorted.push_back(item);
            const int order = row > 0 ? CompareTexts(sorted[row - 1].cells[column], item.cells[column]) : 0;
            if (ascending ? order > 0 : order < 0)
                Note(call + ": rows " + S(row - 1) + " and " + S(row) + " out of order");
        }
        if (sorted.size() != m.Count())
        {
            Note(call + ": " + S(static_cast<std::int64_t>(sorted.size())) + " rows, want " + S(m.Count()));
            return call;
        }
        m.items = sorted;
        // The selection cleared, then the selected rows selected again one by one from the last,
        // each brought into view: the lowest is every column's anchor and end.
        Ends ends;
        for (std::uint32_t row = m.Count(); row-- > 0;)
        {
            if (m.items[row].selected)
            {
                ends = {static_cast<std::int32_t>(row), static_cast<std::int32_t>(row)};
                m.mustShow = {m.items[row].id};
            }
        }
        if (ends.end >= 0)
            m.mustShow = {m.items[static_cast<std::size_t>(ends.end)].id};
        std::fill(mEnds.begin(), mEnds.end(), ends);
        return call;
    }

    Fixture& mFixture;
    RCPtr<NV::LMultiColumnListBox> mTable;
    ListModel mModel;
    std::vector<Ends> mEnds;
    std::vector<ViewRecord> mViews;
};

// A combo box's list: its items set through the combo box, its selection by the index chosen, and
// the list opened with Down and driven by its keys.
class ComboSubject : public Subject
{
public:
    ComboSubject(Fixture& fixture, const RCPtr<NV::LComboBox>& combo) : mFixture(fixture), mCombo(combo) {}

    std::string Step(std::size_t operation, Random& random) override
    {
        NV::LComboBox& combo = *mCombo;
        ListModel& m = mModel;
        m.mustShow.clear();
        mCallerScrolled = false;
        const std::uint32_t count = m.Count();
        switch (operation)
        {
        case 0:
        {
            const NV::StringArrayT<wchar_t, char> words = random.Words(random.Below(30));
            combo.SetItems(words);
            // The items replaced at the end, then the first item whose text is the array's own
            // (none: an array made from texts has an empty one) chosen, or none.
            while (m.Count() > words.GetCount())
                m.Remove(m.Count() - 1);
            while (m.Count() < words.GetCount())
                m.items.push_back(m.Make(Data()));
            std::int32_t chosen = -1;
            for (std::uint32_t i = 0; i < words.GetCount(); ++i)
            {
                m.items[i].data = combo.GetItemData(i);
                if (TextOf(m.items[i].data) != Narrow(*words.GetAt(i)))
                    Note("SetItems: item " + S(i) + " holds " + Quoted(m.items[i].data));
                if (chosen < 0 && m.items[i].data && TextOf(m.items[i].data).empty())
                    chosen = static_cast<std::int32_t>(i);
            }
            Choose(chosen);
            return "SetItems(" + S(words.GetCount()) + " texts)";
        }
        case 1:
        {
            if (count == 0)
                return "nothing";
            const std::uint32_t at = random.Below(count);
            const String word = random.Word();
            combo.SetItemText(at, word);
            m.items[at].data = combo.GetItemData(at);
            if (TextOf(m.items[at].data) != Narrow(word))
                Note("SetItemText: item " + S(at) + " holds " + Quoted(m.items[at].data));
            return Call("SetItemText", {S(at), "\"" + Narrow(word) + "\""});
        }
        case 2:
        case 3:
        {
            // The choice follows its item; with none, an item of the field's text is chosen.
            const std::uint32_t at = operation == 2 ? random.Below(count + 1) : count;
            const Data data = random.Data();
            const std::string field = Narrow(combo.GetText());
            combo.InsertItem(at, data);
            m.Insert(at, data);
            if (mChosen >= static_cast<std::int32_t>(at))
                ++mChosen;
            else if (mChosen < 0 && TextOf(data) == field)
                Choose(static_cast<std::int32_t>(at));
            return Call("InsertItem", {S(at), Quoted(data)});
        }
        case 4:
        {
            if (count == 0)
                return "nothing";
            const std::uint32_t at = random.Below(count);
            combo.SetSelectedIndex(static_cast<std::int32_t>(at));
            Choose(static_cast<std::int32_t>(at));
            return Call("SetSelectedIndex", {S(at)});
        }
        case 5:
        {
            const double offset = AnyOffset(random, count);
            combo.GetListBox()->SetScrollOffset({0.0, offset});
            mCallerScrolled = true;
            return "list SetScrollOffset({0, " + std::to_string(offset) + "})";
        }
        case 6:
        case 7:
            return OpenAndChoose(random);
        default:
            return "nothing";
        }
    }

    std::string Compare() override
    {
        std::string difference = TakeDifference();
        if (difference.empty())
            difference = CompareList(*mCombo->GetListBox(), mModel, false);
        if (difference.empty())
            difference = CompareView(*mCombo->GetListBox(), mView, mCallerScrolled);
        if (difference.empty() && mCombo->GetSelectedIndex() != mChosen)
            difference = "the combo box chose " + S(mCombo->GetSelectedIndex()) + ", want " + S(mChosen);
        if (difference.empty() && mEvents->Count(NV::NID_ITEM_ACTIVATED) != mModel.activations)
            difference = "activations " +
                         S(static_cast<std::int64_t>(mEvents->Count(NV::NID_ITEM_ACTIVATED))) + ", want " +
                         S(static_cast<std::int64_t>(mModel.activations));
        return difference;
    }

private:
    // SetSelectedIndex: the item selected alone in the list, or the selection cleared.
    void Choose(std::int32_t index)
    {
        mChosen = index;
        if (index < 0)
            mModel.ClearSelection();
        else
            mModel.SelectRange(static_cast<std::uint32_t>(index), index, true);
    }

    // Down on the focused field opens the list with the lowest item of the field's text selected
    // (item 0 when none has it); the list's keys move over it, Enter chooses the item selected,
    // Escape closes.
    std::string OpenAndChoose(Random& random)
    {
        ListModel& m = mModel;
        Input input{*mFixture.harness.window};
        if (mEvents->events.empty() && !mListening)
        {
            mListening = true;
            EXPECT_GE(mCombo->GetListBox()->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(mEvents),
                                                                    NV::NID_ITEM_ACTIVATED),
                      0);
        }
        const std::string field = Narrow(mCombo->GetText());
        mCombo->SetFocus(true);
        input.Key(kVkDown, 0);
        if (!mCombo->IsDropDownOpen())
        {
            Note("Down on the combo box did not open its list");
            return "key Down on the combo box";
        }
        bool found = false;
        for (std::uint32_t i = m.Count(); i-- > 0;)
        {
            if (m.items[i].data && TextOf(m.items[i].data) == field)
            {
                m.SelectRange(i, -1, true);
                found = true;
            }
        }
        if (!found && m.Count() > 0)
            m.SelectRange(0, -1, true);
        std::string keys = "key Down on the combo box; in its list ";
        const std::uint32_t presses = random.Below(3);
        for (std::uint32_t k = 0; k < presses; ++k)
        {
            const bool down = random.Coin();
            input.Key(down ? kVkDown : kVkUp, 0);
            m.Step(down ? 1 : -1);
            keys += std::string(down ? "Down" : "Up") + ", ";
        }
        if (random.Below(4) != 0)
        {
            input.Key(kVkEnter, 0);
            if (m.Valid(m.ends.end) && !m.items[static_cast<std::size_t>(m.ends.end)].hidden)
            {
                ++m.activations;
                Choose(m.ends.end);
            }
            keys += "Enter";
        }
        else
        {
            keys += "Escape";
        }
        if (mCombo->IsDropDownOpen())
            input.Key(kVkEscape, 0);
        return keys;
    }

    Fixture& mFixture;
    RCPtr<NV::LComboBox> mCombo;
    ListModel mModel;
    ViewRecord mView;
    std::int32_t mChosen = -1;
    bool mListening = false;
    const RCPtr<ListBoxTesting::LListEvents> mEvents = NV::MakeRC<ListBoxTesting::LListEvents>();
};

// --- Running, and shrinking what fails ----------------------------------------------------------

struct Case
{
    const char* name;
    std::function<std::unique_ptr<Subject>(Fixture&)> make;
    // The subject's operations are 0 to operations - 1.
    std::size_t operations;
    // Seeds 1 to seeds are run.
    std::uint32_t seeds;
};

constexpr std::uint32_t kSteps = 60;

std::vector<Case> Cases()
{
    return {
        {"list box",
         [](Fixture& f)
         { return std::make_unique<ListSubject>(f, f.harness.Create<LListBox>(L"list"), false); },
         16, 100},
        {"checked list",
         [](Fixture& f)
         {
             return std::make_unique<ListSubject>(
                 f, RCPtr<LListBox>(f.harness.Create<NV::LCheckedListBox>(L"checked")), true);
         },
         17, 60},
        {"table",
         [](Fixture& f)
         { return std::make_unique<TableSubject>(f, f.harness.Create<NV::LMultiColumnListBox>(L"table")); },
         15, 100},
        {"tree",
         [](Fixture& f)
         { return std::make_unique<TreeSubject>(f, f.harness.Create<NV::LTreeView>(L"tree")); },
         19, 200},
        {"combo box",
         [](Fixture& f)
         { return std::make_unique<ComboSubject>(f, f.harness.Create<NV::LComboBox>(L"combo")); },
         8, 60},
    };
}

// A step: which operation, and the seed of its own random draws, so that it draws the same
// whichever steps come before it.
struct StepCall
{
    std::size_t operation;
    std::uint32_t seed;
};

struct Outcome
{
    // The steps taken, as they were described, up to the first difference.
    std::vector<std::string> steps;
    std::string difference;
    bool Failed() const { return !difference.empty(); }
};

Outcome RunSteps(const Case& c, const std::vector<StepCall>& calls)
{
    Fixture fixture;
    const std::unique_ptr<Subject> subject = c.make(fixture);
    Outcome outcome;
    outcome.difference = subject->Compare();
    for (const StepCall& call : calls)
    {
        if (outcome.Failed())
            break;
        Random random{std::mt19937(call.seed)};
        outcome.steps.push_back(subject->Step(call.operation, random));
        outcome.difference = subject->Compare();
    }
    return outcome;
}

// The failing steps with as many left out as still fail: runs of steps first, then single ones.
std::vector<StepCall> Shrink(const Case& c, std::vector<StepCall> calls)
{
    for (std::size_t run = std::max<std::size_t>(calls.size() / 2, 1); run >= 1; run /= 2)
    {
        for (std::size_t at = 0; at + run <= calls.size();)
        {
            std::vector<StepCall> fewer = calls;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(at),
                        fewer.begin() + static_cast<std::ptrdiff_t>(at + run));
            const Outcome outcome = RunSteps(c, fewer);
            if (outcome.Failed())
                calls.assign(fewer.begin(),
                             fewer.begin() + static_cast<std::ptrdiff_t>(outcome.steps.size()));
            else
                at += 1;
        }
        if (run == 1)
            break;
    }
    return calls;
}

std::vector<StepCall> Draw(const Case& c, std::uint32_t seed)
{
    std::mt19937 draw(seed);
    std::vector<StepCall> calls;
    for (std::uint32_t k = 0; k < kSteps; ++k)
    {
        const auto operation = std::uniform_int_distribution<std::size_t>(0, c.operations - 1)(draw);
        calls.push_back({operation, static_cast<std::uint32_t>(draw())});
    }
    return calls;
}

// The seed's failure shrunk and told, or nothing.
std::string RunSeed(const Case& c, std::uint32_t seed)
{
    std::vector<StepCall> calls = Draw(c, seed);
    const Outcome outcome = RunSteps(c, calls);
    if (!outcome.Failed())
        return {};
    calls.resize(outcome.steps.size());
    const Outcome shrunk = RunSteps(c, Shrink(c, calls));
    std::ostringstream out;
    out << c.name << ", seed " << seed << ", step " << outcome.steps.size() << " (" << outcome.steps.back()
        << "): " << outcome.difference << "\nShrunk to " << shrunk.steps.size()
        << " steps: " << shrunk.difference;
    for (std::size_t k = 0; k < shrunk.steps.size(); ++k)
        out << "\n  " << k + 1 << ". " << shrunk.steps[k];
    return out.str();
}

// LIST_MODEL_SEEDS=<first>-<last>, or none.
std::optional<std::pair<std::uint32_t, std::uint32_t>> SeedsFromEnvironment()
{
    const char* text = std::getenv("LIST_MODEL_SEEDS");
    if (text == nullptr)
        return std::nullopt;
    unsigned long first = 0;
    unsigned long last = 0;
    char dash = 0;
    std::istringstream in(text);
    if (!(in >> first >> dash >> last) || dash != '-' || last < first)
        return std::nullopt;
    return std::make_pair(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last));
}

class ListModelTest : public testing::TestWithParam<std::size_t>
{
};

TEST_P(ListModelTest, EveryStepLeavesWhatTheModelOfItsItemsShows)
{
    const Case c = Cases()[GetParam()];
    if (const auto seeds = SeedsFromEnvironment())
    {
        // Every failing seed of the range, each told on its own.
        for (std::uint32_t seed = seeds->first; seed <= seeds->second; ++seed)
        {
            const std::string failure = RunSeed(c, seed);
            if (!failure.empty())
                ADD_FAILURE() << failure;
        }
        return;
    }
    for (std::uint32_t seed = 1; seed <= c.seeds; ++seed)
    {
        const std::string failure = RunSeed(c, seed);
        if (!failure.empty())
        {
            ADD_FAILURE() << failure;
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, ListModelTest, testing::Range<std::size_t>(0, 5),
                         [](const testing::TestParamInfo<std::size_t>& info)
                         {
                             std::string name = Cases()[info.param].name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });
} // namespace ListModelTesting

// The list controls held against a model of what a caller sees, step after random step. The model
// knows nothing of the controls' own bookkeeping: it keeps each control's items by their data
// objects (and a table's rows by their cells) with the flags a caller sets or reads: hidden,
// selected, checked, and for a tree each node's parent. A tree's levels and hidden flags follow
// from its parent links and its collapsed nodes alone. The view is recomputed from the items and
// the scroll offset the control reports: the content is one row per shown item, the top item is
// the shown item the offset names, and row r shows the r-th shown item from there. A call that
// brings an item into view (EnsureItemVisible, a selection, the keys, a sort) must leave it in a
// full row. The keys Up, Down and Enter reach the control as a user's keys do, through the root
// window; they move over hidden items, which have no row. An item hidden loses its selection,
// whichever call hides it.
//
// Left out, as no caller can rely on them: the anchor, and the current item (where the keys
// start) after a call that keeps it as a position while items move (the keys then start from an
// item selected afresh); where the view stops when it scrolls, beyond the item it must show; the
// order of items with equal texts after a sort; where SetParent puts a node, beyond keeping the
// other nodes and the moved subtree each in their order and every node after its parent; whether
// a new parent expanded by SetParent is selected (it is when its row's box expands it); and
// whether Enter activates a current item hidden after code selected it.
//
// On a difference the test names the seed, the difference and the steps that lead to it, shrunk
// to the fewest that still fail.
#include "Controls/LButton.h"
#include "Controls/LCheckedListBox.h"
#include "Controls/LCheckedListBoxItem.h"
#include "Controls/LComboBox.h"
#include "Controls/LListBox.h"
#include "Controls/LListBoxItem.h"
#include "Controls/LMultiColumnListBox.h"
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
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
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

constexpr std::uint32_t kVkEnter = 0x0D;
constexpr std::uint32_t kVkUp = 0x26;
constexpr std::uint32_t kVkDown = 0x28;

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
// The current item (where the keys start) after a call whose effect on it the model does not follow.
constexpr std::int64_t kUnknown = -2;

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

// A list as its caller sees it: the items in order, the current item, the activations heard, and
// the items the last step must have brought into view.
struct ListModel
{
    std::vector<Item> items;
    std::int64_t current = kNoItem;
    std::size_t activations = 0;
    std::vector<std::int64_t> mustShow;
    std::int64_t nextId = 1;

    std::uint32_t Count() const { return static_cast<std::uint32_t>(items.size()); }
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
    void Insert(std::uint32_t at, const Data& data)
    {
        const std::int32_t current_ = current >= 0 ? PositionOf(current) : -1;
        items.insert(items.begin() + at, Make(data));
        // The current item is kept as a position, which now names another item.
        if (current_ >= static_cast<std::int32_t>(at))
            current = kUnknown;
    }
    void Unselect(std::uint32_t at)
    {
        if (items[at].selected)
        {
            items[at].selected = false;
            current = kUnknown;
        }
    }
    void Erase(std::uint32_t at)
    {
        Unselect(at);
        items.erase(items.begin() + at);
        current = current == kNoItem ? kNoItem : kUnknown;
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
    // A selection of start to end (end -1: start alone), replacing the selection or added to it.
    void SelectRange(std::uint32_t start, std::int32_t end, bool exclusive)
    {
        if (start >= Count())
            return;
        const std::uint32_t last = end >= 0 ? static_cast<std::uint32_t>(end) : start;
        if (last == start && items[start].selected && (!exclusive || SelectedCount() == 1))
        {
            current = items[start].id;
            mustShow = {current};
            return;
        }
        const std::uint32_t low = std::min(start, last);
        const std::uint32_t high = std::max(start, last);
        for (std::uint32_t i = 0; i < Count(); ++i)
        {
            const bool inside = i >= low && i <= high;
            if (exclusive || inside)
                items[i].selected = inside;
        }
        current = items[last].id;
        mustShow = {current};
    }
    // The keys, from the current item over the hidden ones.
    void Down()
    {
        std::int32_t i = current == kNoItem ? 0 : PositionOf(current) + 1;
        while (i < static_cast<std::int32_t>(Count()) && items[static_cast<std::uint32_t>(i)].hidden)
            ++i;
        if (i < static_cast<std::int32_t>(Count()))
            SelectRange(static_cast<std::uint32_t>(i), -1, true);
    }
    void Up()
    {
        if (current == kNoItem)
            return;
        std::int32_t i = PositionOf(current) - 1;
        while (i >= 0 && items[static_cast<std::uint32_t>(i)].hidden)
            --i;
        if (i >= 0)
            SelectRange(static_cast<std::uint32_t>(i), -1, true);
    }
    void Enter()
    {
        if (current != kNoItem)
            ++activations;
    }

    // --- Trees: what the parent links give ---
    bool IsAncestor(std::int64_t ancestor, std::uint32_t node) const
    {
        for (std::int64_t parent = items[node].parent; parent != kNoItem;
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
    // Every node hidden exactly when one of its ancestors is collapsed; a node hidden loses its
    // selection.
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
    void EraseSubtree(std::uint32_t node)
    {
        const std::vector<bool> inside = Subtree(node);
        for (std::uint32_t i = Count(); i-- > 0;)
        {
            if (inside[i])
                Erase(i);
        }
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
    // A node's box expands and collapses it when the node after it lies deeper: in a tree out of
    // depth-first order a node whose children lie apart has none to click.
    bool HasBox(std::uint32_t node) const { return node + 1 < Count() && Level(node + 1) > Level(node); }
};

// --- What a list box shows, against the model --------------------------------------------------

// The first difference between a list box and the model, or nothing.
std::string CompareList(LListBox& list, const ListModel& model, bool withChecks)
{
    std::ostringstream out;
    const std::uint32_t count = list.GetItemCount();
    if (count != model.Count())
    {
        out << "item count " << count << ", want " << model.Count();
        return out.str();
    }
    std::vector<std::uint32_t> shown;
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
        if (!item.hidden)
            shown.push_back(i);
    }
    const Indices selected = model.Selected();
    if (list.GetSelectedIndices() != selected)
        return "selection " + Text(list.GetSelectedIndices()) + ", want " + Text(selected);
    if (list.GetSelectedCount() != static_cast<std::int32_t>(selected.size()))
        return "selected count " + std::to_string(list.GetSelectedCount()) + ", want " +
               std::to_string(selected.size());

    // One row of content for each shown item.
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

// --- The subjects: one control, its model and the steps taken on it -----------------------------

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
    std::string TakeDifference()
    {
        std::string difference;
        std::swap(difference, mDifference);
        return difference;
    }
};

struct Fixture
{
    Fixture() : harness(ListControlsTesting::Skin(), 600, 400)
    {
        ListControlsTesting::RegisterListControls(harness);
    }
    LSkinHarness harness;
};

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

std::string S(std::int64_t value)
{
    return std::to_string(value);
}

std::string B(bool value)
{
    return value ? "true" : "false";
}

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
        const std::uint32_t count = m.Count();
        switch (operation)
        {
        case 0:
        {
            const NV::StringArrayT<wchar_t, char> words = random.Words(random.Below(30));
            list.SetItemTexts(words);
            Resize(words.GetCount());
            std::string texts;
            for (std::uint32_t i = 0; i < words.GetCount(); ++i)
            {
                m.items[i].data = list.GetItemData(i);
                if (TextOf(m.items[i].data) != Narrow(*words.GetAt(i)) && mDifference.empty())
                    mDifference = "SetItemTexts: item " + S(i) + " holds " + Quoted(m.items[i].data);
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
            // One or a few inserts, most at the front, where they fall above the top.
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
            m.Erase(at);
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
            list.SetSelectionRange(selection.start, selection.end, selection.exclusive);
            m.SelectRange(selection.start, selection.end, selection.exclusive);
            return Call("SetSelectionRange", {S(selection.start), S(selection.end), B(selection.exclusive)});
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
            return "SetScrollOffset({0, " + std::to_string(offset) + "})";
        }
        case 14:
            return Keys(random);
        case 15:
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
            mModel.Erase(mModel.Count() - 1);
        while (mModel.Count() < count)
            mModel.items.push_back(mModel.Make(Data()));
    }

    // Some keys, as a user presses them with the list focused. Where the model lost track of the
    // current item, code selects one afresh first.
    std::string Keys(Random& random)
    {
        ListModel& m = mModel;
        std::string calls;
        if (m.current == kUnknown)
        {
            if (m.Count() == 0)
                return "nothing";
            const std::uint32_t at = random.Below(m.Count());
            mList->ClearSelection();
            mList->SetSelectionRange(at, -1, true);
            for (Item& item : m.items)
                item.selected = false;
            m.current = kNoItem;
            m.SelectRange(at, -1, true);
            calls = "ClearSelection(); " + Call("SetSelectionRange", {S(at), "-1", "true"}) + "; ";
        }
        mList->SetFocus(true);
        const std::uint32_t keys = 1 + random.Below(3);
        for (std::uint32_t k = 0; k < keys; ++k)
        {
            const std::uint32_t which = random.Below(5);
            std::uint32_t key = which < 2 ? kVkDown : which < 4 ? kVkUp : kVkEnter;
            // Whether Enter activates a current item that code selected while it was hidden is
            // not settled: such an item has no row to show what Enter would act on.
            if (key == kVkEnter && m.current >= 0 &&
                m.items[static_cast<std::uint32_t>(m.PositionOf(m.current))].hidden)
                key = kVkDown;
            mFixture.harness.window->KeyDown(key);
            if (key == kVkDown)
                m.Down();
            else if (key == kVkUp)
                m.Up();
            else
                m.Enter();
            calls += std::string(k > 0 ? ", " : "key ") + (key == kVkDown ? "Down"
                                                           : key == kVkUp ? "Up"
                                                                          : "Enter");
        }
        return calls;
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
                mDifference = "SortItems: item " + S(i) + " (" + Quoted(mList->GetItemData(i)) +
                              ") is none of the items before the sort with its flags";
                return "SortItems()";
            }
            if (i > 0 && CompareTexts(sorted[i - 1].data, sorted[i].data) > 0)
                mDifference = "SortItems: items " + S(i - 1) + " and " + S(i) + " out of order";
        }
        if (sorted.size() != m.Count())
        {
            mDifference = "SortItems: " + S(static_cast<std::int64_t>(mList->GetItemCount())) +
                          " items, want " + S(m.Count());
            return "SortItems()";
        }
        m.items = sorted;
        // The current item follows its item and is brought into view; an empty item cannot be told
        // from another.
        if (m.current >= 0 && !m.items[static_cast<std::uint32_t>(m.PositionOf(m.current))].data)
            m.current = kUnknown;
        if (m.current >= 0)
            m.mustShow = {m.current};
        return "SortItems()";
    }

    Fixture& mFixture;
    RCPtr<LListBox> mList;
    bool mChecks;
    ListModel mModel;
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
        const std::uint32_t count = m.Count();
        switch (operation)
        {
        case 0:  // SetItemTexts
        case 2:  // SetItemData
        case 3:  // InsertItemData
        case 8:  // SetSelectionRange
        case 12: // EnsureItemVisible
        case 13: // SetScrollOffset
        case 14: // Keys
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
            if (inside && random.Below(4) != 0)
            {
                // The subtree the insert fell in removed, which the hung node has left.
                const auto removed = static_cast<std::uint32_t>(m.PositionOf(top));
                m.mustShow.clear();
                tree.RemoveItem(removed);
                m.EraseSubtree(removed);
                calls += "; " + Call("RemoveItem", {S(removed)});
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
            m.EraseSubtree(node);
            return Call("RemoveItem", {S(node)});
        }
        case 7:
        {
            // Collapsed or expanded in code.
            if (count == 0)
                return "nothing";
            const std::uint32_t node = random.Below(count);
            const bool expand = random.Below(3) == 0;
            tree.SetItemChecked(node, expand);
            tree.UpdateDescendantVisibility(node);
            m.items[node].checked = expand;
            m.FollowCollapsed();
            return Call("SetItemChecked", {S(node), B(expand)}) + "; " +
                   Call("UpdateDescendantVisibility", {S(node)});
        }
        case 9:
            return ClickBox(random);
        case 10:
        {
            tree.SortItems();
            return "SortItems()";
        }
        case 17:
        {
            // A node hung under a collapsed node with children, scrolled out of view first: the
            // tree expands it in code, not through its row's box.
            std::vector<std::uint32_t> collapsed;
            for (std::uint32_t i = 0; i + 1 < count; ++i)
            {
                if (!m.items[i].checked && m.IsAncestor(m.items[i].id, i + 1))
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
            const std::uint32_t node = random.Below(count);
            return "SetScrollOffset({0, " + std::to_string(offset) + "}); " +
                   SetParent(node, static_cast<std::int32_t>(parent));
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
        case 11:
        {
            if (count == 0)
                return "nothing";
            tree.RemoveItem(count - 1);
            m.EraseSubtree(count - 1);
            return Call("RemoveItem", {S(count - 1)});
        }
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
        return {};
    }

private:
    void Resize(std::uint32_t count) override
    {
        while (mModel.Count() > count)
            mModel.EraseSubtree(mModel.Count() - 1);
        while (mModel.Count() < count)
            mModel.items.push_back(mModel.Make(Data()));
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
                mDifference = call + " answered " + S(answer) + " and changed nothing, want " + S(node);
            return call;
        }
        const std::vector<bool> block = m.Subtree(node);
        const std::int64_t moved = m.items[node].id;
        const std::int64_t parentId = target >= 0 ? m.items[static_cast<std::uint32_t>(target)].id : kNoItem;
        m.items[node].parent = parentId;
        bool expanded = false;
        if (target >= 0)
        {
            expanded = !m.items[static_cast<std::uint32_t>(target)].checked;
            m.items[static_cast<std::uint32_t>(target)].checked = true;
        }
        m.FollowCollapsed();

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
                mDifference = call + ": node " + S(i) + " (" + Quoted(mTree->GetItemData(i)) +
                              ") is none of the tree's";
                return call;
            }
            taken[static_cast<std::uint32_t>(found)] = true;
            const Item& item = m.items[static_cast<std::uint32_t>(found)];
            order.push_back(item);
            (block[static_cast<std::uint32_t>(found)] ? oursNow : othersNow).push_back(item.id);
        }
        if (order.size() != m.Count() || others != othersNow || ours != oursNow)
        {
            mDifference = call + ": the nodes moved out of their order, or some were lost";
            return call;
        }
        m.items = order;
        if (answer != m.PositionOf(moved))
            mDifference = call + " answered " + S(answer) + ", the node is at " + S(m.PositionOf(moved));
        else if (!m.ParentsFirst())
            mDifference = call + " left a node before its parent";
        // A collapsed new parent in view expands through its row's box, which selects it.
        const Indices alone{static_cast<std::uint32_t>(m.PositionOf(parentId))};
        if (expanded && mTree->GetSelectedIndices() == alone && m.Selected() != alone)
            m.SelectRange(alone[0], -1, true);
        return call;
    }

    // A click on the box of a row whose node has one.
    std::string ClickBox(Random& random)
    {
        ListModel& m = mModel;
        const std::uint32_t row = random.Below(std::max(mTree->GetRowCount(), 1u));
        const std::int32_t node = mTree->IndexOfItemControl(ControlRCPtr(mTree->GetItemControl(row)));
        if (node < 0 || node >= static_cast<std::int32_t>(m.Count()) ||
            !m.HasBox(static_cast<std::uint32_t>(node)))
            return "nothing";
        const NV::RCPtr<NV::LCheckedListBoxItem> item = mTree->GetItemControlAt(row);
        const NV::RCPtr<NV::LButton> box = item ? item->GetCheckBox() : NV::RCPtr<NV::LButton>();
        if (!box)
            return "nothing";
        const NV::PointT<double> origin = box->GetOriginInRoot();
        mFixture.harness.window->Click(NV::LMouseButtonParam::kLeft,
                                       NV::PointT<std::int32_t>{static_cast<std::int32_t>(origin.x) + 6,
                                                                static_cast<std::int32_t>(origin.y) + 6});
        Item& clicked = m.items[static_cast<std::uint32_t>(node)];
        clicked.checked = !clicked.checked;
        m.FollowCollapsed();
        m.SelectRange(static_cast<std::uint32_t>(node), -1, true);
        return "click the box of row " + S(row) + " (node " + S(node) + ")";
    }

    RCPtr<NV::LTreeView> mTree;
};

// A table: its rows kept as one list whose items are the rows, each column showing its cells.
class TableSubject : public Subject
{
public:
    explicit TableSubject(const RCPtr<NV::LMultiColumnListBox>& table) : mTable(table) {}

    std::string Step(std::size_t operation, Random& random) override
    {
        NV::LMultiColumnListBox& table = *mTable;
        ListModel& m = mModel;
        m.mustShow.clear();
        const std::uint32_t count = m.Count();
        switch (operation)
        {
        case 0:
        {
            const std::uint32_t to = random.Below(30);
            table.SetRowCount(to);
            while (m.Count() > to)
                m.Erase(m.Count() - 1);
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
            const std::uint32_t at = random.Below(count);
            return SetCells(at, Cells(random));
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
            m.Erase(at);
            return Call("RemoveRow", {S(at)});
        }
        case 4:
        {
            std::string calls;
            for (std::uint32_t k = 0; k < 4 && m.Count() > 0; ++k)
            {
                const std::uint32_t at = random.Coin() ? m.Count() - 1 : 0;
                table.RemoveRow(at);
                m.Erase(at);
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
            return "column 0 SetScrollOffset({0, " + std::to_string(offset) + "})";
        }
        case 11:
        {
            table.RemoveAllItems();
            m.items.clear();
            m.current = kNoItem;
            return "RemoveAllItems()";
        }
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
            for (Item& row : cells.items)
                row.data = row.cells[column];
            LListBox& list = *mTable->GetColumnListBox(column);
            difference = CompareList(list, cells, false);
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

    // The table's selection is that of one list of its rows.
    std::string Select(std::uint32_t start, std::int32_t end, bool exclusive)
    {
        mTable->SetSelection(start, end, exclusive);
        mModel.SelectRange(start, end, exclusive);
        return Call("SetSelection", {S(start), S(end), B(exclusive)});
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
                mDifference = call + ": row " + S(row) + " is none of the rows before the sort";
                return call;
            }
            Item item = m.items[static_cast<std::uint32_t>(at)];
            for (std::uint32_t c = 0; c < mTable->GetColumnCount(); ++c)
            {
                if (mTable->GetColumnListBox(c)->GetItemData(row).Get() != item.cells[c].Get())
                    mDifference = call + ": row " + S(row) + " has the cells of different rows";
            }
            sorted.push_back(item);
            const int order = row > 0 ? CompareTexts(sorted[row - 1].cells[column], item.cells[column]) : 0;
            if (ascending ? order > 0 : order < 0)
                mDifference = call + ": rows " + S(row - 1) + " and " + S(row) + " out of order";
        }
        if (sorted.size() != m.Count())
        {
            mDifference =
                call + ": " + S(static_cast<std::int64_t>(sorted.size())) + " rows, want " + S(m.Count());
            return call;
        }
        m.items = sorted;
        // The selected rows are selected again one by one from the last, each brought into view.
        m.current = kNoItem;
        for (std::uint32_t row = m.Count(); row-- > 0;)
        {
            if (m.items[row].selected)
            {
                m.current = m.items[row].id;
                m.mustShow = {m.current};
            }
        }
        if (m.current >= 0)
            m.mustShow = {m.current};
        return call;
    }

    RCPtr<NV::LMultiColumnListBox> mTable;
    ListModel mModel;
};

// A combo box's list: its items set through the combo box, its selection by the index chosen.
class ComboSubject : public Subject
{
public:
    explicit ComboSubject(const RCPtr<NV::LComboBox>& combo) : mCombo(combo) {}

    std::string Step(std::size_t operation, Random& random) override
    {
        NV::LComboBox& combo = *mCombo;
        ListModel& m = mModel;
        m.mustShow.clear();
        const std::uint32_t count = m.Count();
        std::string call;
        switch (operation)
        {
        case 0:
        {
            const NV::StringArrayT<wchar_t, char> words = random.Words(random.Below(30));
            combo.SetItems(words);
            m.items.clear();
            for (std::uint32_t i = 0; i < words.GetCount(); ++i)
            {
                m.items.push_back(m.Make(combo.GetItemData(i)));
                if (TextOf(m.items[i].data) != Narrow(*words.GetAt(i)) && mDifference.empty())
                    mDifference = "SetItems: item " + S(i) + " holds " + Quoted(m.items[i].data);
            }
            call = "SetItems(" + S(words.GetCount()) + " texts)";
            break;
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
                mDifference = "SetItemText: item " + S(at) + " holds " + Quoted(m.items[at].data);
            call = Call("SetItemText", {S(at), "\"" + Narrow(word) + "\""});
            break;
        }
        case 2:
        case 3:
        {
            const std::uint32_t at = operation == 2 ? random.Below(count + 1) : count;
            const Data data = random.Data();
            combo.InsertItem(at, data);
            m.Insert(at, data);
            call = Call("InsertItem", {S(at), Quoted(data)});
            break;
        }
        case 4:
        {
            if (count == 0)
                return "nothing";
            const std::uint32_t at = random.Below(count);
            combo.SetSelectedIndex(static_cast<std::int32_t>(at));
            m.SelectRange(at, static_cast<std::int32_t>(at), true);
            if (combo.GetSelectedIndex() != static_cast<std::int32_t>(at))
                mDifference = "selected index " + S(combo.GetSelectedIndex()) + ", want " + S(at);
            return Call("SetSelectedIndex", {S(at)});
        }
        case 5:
        {
            const double offset = AnyOffset(random, count);
            combo.GetListBox()->SetScrollOffset({0.0, offset});
            return "list SetScrollOffset({0, " + std::to_string(offset) + "})";
        }
        default:
            return "nothing";
        }
        // The combo box selects an item whose text it shows as it likes; the model takes it.
        for (std::uint32_t i = 0; i < m.Count(); ++i)
            m.items[i].selected = combo.GetListBox()->IsItemSelected(i);
        m.current = kUnknown;
        return call;
    }

    std::string Compare() override
    {
        std::string difference = TakeDifference();
        return difference.empty() ? CompareList(*mCombo->GetListBox(), mModel, false) : difference;
    }

private:
    RCPtr<NV::LComboBox> mCombo;
    ListModel mModel;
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

// Seeds for a list; the tree, with more to go wrong, takes twice as many.
constexpr std::uint32_t kSeeds = 80;
constexpr std::uint32_t kSteps = 60;

std::vector<Case> Cases()
{
    return {
        {"list box",
         [](Fixture& f)
         { return std::make_unique<ListSubject>(f, f.harness.Create<LListBox>(L"list"), false); },
         15, kSeeds},
        {"checked list",
         [](Fixture& f)
         {
             return std::make_unique<ListSubject>(
                 f, RCPtr<LListBox>(f.harness.Create<NV::LCheckedListBox>(L"checked")), true);
         },
         16, kSeeds},
        {"table",
         [](Fixture& f)
         { return std::make_unique<TableSubject>(f.harness.Create<NV::LMultiColumnListBox>(L"table")); },
         12, kSeeds},
        {"tree",
         [](Fixture& f)
         { return std::make_unique<TreeSubject>(f, f.harness.Create<NV::LTreeView>(L"tree")); },
         18, 2 * kSeeds},
        {"combo box",
         [](Fixture& f) { return std::make_unique<ComboSubject>(f.harness.Create<NV::LComboBox>(L"combo")); },
         6, kSeeds / 2},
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

TEST(ListModelTest, EveryStepLeavesWhatTheModelOfItsItemsShows)
{
    for (const Case& c : Cases())
    {
        for (std::uint32_t seed = 1; seed <= c.seeds; ++seed)
        {
            std::mt19937 draw(seed);
            std::vector<StepCall> calls;
            for (std::uint32_t k = 0; k < kSteps; ++k)
            {
                const auto operation = std::uniform_int_distribution<std::size_t>(0, c.operations - 1)(draw);
                calls.push_back({operation, static_cast<std::uint32_t>(draw())});
            }
            const Outcome outcome = RunSteps(c, calls);
            if (!outcome.Failed())
                continue;
            calls.resize(outcome.steps.size());
            const std::vector<StepCall> fewest = Shrink(c, calls);
            const Outcome shrunk = RunSteps(c, fewest);
            std::ostringstream steps;
            for (std::size_t k = 0; k < shrunk.steps.size(); ++k)
                steps << "\n  " << k + 1 << ". " << shrunk.steps[k];
            ADD_FAILURE() << c.name << ", seed " << seed << ", step " << outcome.steps.size() << " ("
                          << outcome.steps.back() << "): " << outcome.difference << "\nShrunk to "
                          << shrunk.steps.size() << " steps: " << shrunk.difference << steps.str();
            break;
        }
    }
}
} // namespace ListModelTesting

// The list box without rows, built from a skin text and driven through the harness's keys: its
// items and their bookkeeping, the selection with its anchor and end, the keys (moves, the bars'
// keys, activation), hover-select silence, sorting, items from a string table, the editing
// results of a row and its own looks.
#include "Controls/LListBox.h"

#include "ControlBase/IListItemEditor.h"
#include "Controls/LListBoxItem.h"
#include "Controls/LScrollbar.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LHolder.h"
#include "ObjectBase/LWrapperStringable.h"
#include "Settings/LStringTable.h"
#include "System/KeyCode.h"
#include "System/LKeyParam.h"
#include "tests/Controls/ListEvents.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace ListBoxTesting
{
using ControlTesting::LSkinHarness;
using NV::ControlRCPtr;
using NV::LListBox;
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;
using Indices = std::vector<std::uint32_t>;

// Virtual keys and the window's modifier mask.
constexpr std::uint32_t kVkEnter = 0x0D;
// Windows-style virtual key codes for the arrows and Enter, fed to the harness window's KeyDown by
// ListFixture::Key.
constexpr std::uint32_t kVkUp = 0x26;
constexpr std::uint32_t kVkDown = 0x28;
// Put into the harness window's modifiers only for the duration of one Key call, so the next key
// is unmodified again.
constexpr std::uint32_t kShiftMask = 0x8;

// The bars' key entries, in the order they were reached: the bar's name and the key word.
std::vector<std::pair<std::wstring, std::uint32_t>> gBarKeys;

// A scroll bar that records every key it is handed into gBarKeys before the base class acts on it;
// the fixture registers it with the harness, and ViewKeysGoToTheBars reads what it records.
class LRecordingBar : public NV::LScrollbar
{
public:
    using NV::LScrollbar::LScrollbar;
    NVRESULT OnKey(const RCPtr<NV::LKeyParam>& key) override
    {
        // Recorded before forwarding, so gBarKeys keeps the order in which the bars were reached,
        // even if the base class passes the key on.
        gBarKeys.emplace_back(GetName().GetBuffer(), key->GetKeyWord());
        return NV::LScrollbar::OnKey(key);
    }
};

// The list box with its hooks watched: unselectable items, a veto on activation, the state at
// every selection notification, the refreshes, and rows that stand for items.
class LTestListBox : public LListBox
{
public:
    using LListBox::LListBox;

    // Indices in the unselectable set are refused; the key tests fill it so that Up and Down must
    // step over those items.
    bool IsItemSelectable(std::uint32_t index) override { return unselectable.count(index) == 0; }
    // Returning false vetoes activation: Enter and ActivateItem then post no NID_ITEM_ACTIVATED.
    bool ConfirmActivation() override { return confirm; }
    void OnSelectionChanged() override
    {
        // A snapshot at each hook call: RemovingItemsKeepsAnchorAndEndOnTheirItems checks from
        // these that anchor and end never point past the count, and the hover test counts the
        // calls while no notification is posted.
        selectionChanges.push_back(
            {GetAnchorIndex(), GetEndIndex(), static_cast<std::int32_t>(GetItemCount())});
    }
    NVRESULT RefreshItem(std::uint32_t index, std::int32_t& row) override
    {
        // Records the index together with the mNoRedraw flag at the moment of the refresh;
        // SetItems is expected to set the flag while the list is hidden.
        refreshed.emplace_back(index, mNoRedraw);
        return LListBox::RefreshItem(index, row);
    }
    std::int32_t IndexOfItemControl(const ControlRCPtr& row) override
    {
        // Rows are looked up in the map filled by ListenToEdits; an unknown row answers -1, which
        // the list takes as a row showing no item.
        const auto found = rows.find(row.Get());
        return found == rows.end() ? -1 : found->second;
    }
    // Items that hang together in pairs, as a tree's subtree does: the second of a pair removed
    // takes the first along.
    NVRESULT RemoveItem(std::uint32_t index) override
    {
        // Even indices, or any index while pairs is off, go straight to the base class. An odd
        // index removes itself and then its partner below: removing 3 removes 3, then 2, so the
        // count drops by two.
        if (!pairs || index % 2 == 0)
            return LListBox::RemoveItem(index);
        const NVRESULT result = LListBox::RemoveItem(index);
        // If the first removal fails, its error is returned and the partner is left in place.
        return result < 0 ? result : LListBox::RemoveItem(index - 1);
    }
    // The row's edits reach the list box as a template row's would.
    void ListenToEdits(const ControlRCPtr& row, std::int32_t item)
    {
        // Stored before the registration, so OnItemEdited can already map this row to its item
        // when the first edit arrives.
        rows[row.Get()] = item;
        // Hooks the list's own OnItemEdited to the row's NID_ITEM_EDITED through mListBoxHandlers.
        EXPECT_GE(
            mListBoxHandlers->RegisterForNotification(&LListBox::OnItemEdited, row, NV::NID_ITEM_EDITED), 0);
    }

    struct State
    {
        // Anchor and end as the list reports them (-1 for none), with the item count as a signed
        // value so they compare directly.
        std::int32_t anchor, end, count;
    };
    // Item indices that IsItemSelectable refuses.
    std::set<std::uint32_t> unselectable;
    bool confirm = true;
    // Turns on the paired removal in RemoveItem.
    bool pairs = false;
    std::vector<State> selectionChanges;
    std::vector<std::pair<std::uint32_t, bool>> refreshed;
    // Row control to item index, filled only by ListenToEdits.
    std::map<const NV::LControl*, std::int32_t> rows;
};

// A list box of three solid looks ("list") and one of two ("twoLooks"), each 200 by 120 at
// (20, 30) with a horizontal and a vertical bar that do not take the focus.
std::string Skin()
{
    // Three colorizers, parts and looks are built side by side so that look Ln uses part Pn, which
    // uses colorizer Cn.
    std::string colorizers, parts, looks;
    for (int i = 0; i < 3; ++i)
    {
        const std::string n = std::to_string(i);
        // The first entry gets no leading comma, so each joined string stays a valid JSON array
        // body.
        const std::string sep = i == 0 ? "" : ",";
        colorizers += sep + R"({"name": "C)" + n + R"(", "type": "solid", "color": "#20400)" + n + R"(FF"})";
        parts += sep + R"({"name": "P)" + n +
                 R"(", "width": 4, "height": 4, "resize": "stretch", "colorizer": "C)" + n + R"("})";
        looks += sep + R"({"name": "L)" + n + R"(", "clientPart": {"name": "P)" + n +
                 R"(", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0}})";
    }
    // hBar runs 184 wide along y 104 and vBar runs 104 high at x 184, so with their 16-pixel
    // thickness they line the bottom and right edges of the 200 by 120 list.
    const std::string bars =
        R"([{"name": "hBar", "class": "Framework.ScrollBar", "skin": "Bar", "layout": )" +
        Json::Layout(0, 104, 184, 16, 0, -1) +
        R"(}, {"name": "vBar", "class": "Framework.ScrollBar", "skin": "Bar", "layout": )" +
        Json::Layout(184, 0, 16, 104, 0, -1) + "}]";
    // Builds the entry for one list box instance, placed at (20, 30) and sized 200 by 120, using
    // the given control skin.
    const auto list = [&](const char* name, const char* skin)
    {
        return R"({"name": ")" + std::string(name) + R"(", "class": "Framework.ListBox", "skin": ")" + skin +
               R"(", "layout": )" + Json::Layout(20, 30, 200, 120) + "}";
    };
    // The "Three" and "Two" list box skins differ only in their look lists; skin "S" holds the two
    // instances that Make looks up by name.
    return R"({"colorizers": [)" + colorizers + R"(], "parts": [)" + parts + R"(], "looks": [)" + looks +
           R"(], "controls": [
               {"class": "Framework.ScrollBar", "skin": "Bar", "lookList": []},
               {"class": "Framework.ListBox", "skin": "Three", "lookList": ["L0", "L1", "L2"], "subControls": )" +
           bars + R"(},
               {"class": "Framework.ListBox", "skin": "Two", "lookList": ["L0", "L1"], "subControls": )" +
           bars +
           R"(}],
           "skins": [{"name": "S", "subControls": [)" +
           list("list", "Three") + "," + list("twoLooks", "Two") + "]}]}";
}

struct ListFixture
{
    // The list box "list" with the texts as items, its notifications recorded.
    explicit ListFixture(std::initializer_list<const wchar_t*> texts = {}) : harness(Skin(), 300, 200)
    {
        // gBarKeys is global, so it is cleared here to keep keys from an earlier fixture out of
        // this one.
        gBarKeys.clear();
        // Both classes are registered before Make, so the harness creates the recording bars and
        // the test list box instead of the plain ones.
        harness.Register<LRecordingBar>();
        harness.Register<LTestListBox>();
        list = Make(L"list");
        SetTexts(texts);
        // Keys from the harness window only reach the list once it has the focus; the first test
        // asserts this.
        list->SetFocus(true);
        // The setup's own notifications, hook calls and refreshes are dropped, so every count in a
        // test starts at zero.
        events->events.clear();
        list->selectionChanges.clear();
        list->refreshed.clear();
    }
    RCPtr<LTestListBox> Make(const wchar_t* name)
    {
        RCPtr<LTestListBox> made = harness.Create<LTestListBox>(name);
        EXPECT_TRUE(made);
        // All four notifications go to the one shared receiver, so events records them in the
        // order they were posted.
        for (const wchar_t* id : {NV::NID_SELECTION_CHANGE, NV::NID_ITEM_ACTIVATED, NV::NID_ITEM_EDITED,
                                  NV::NID_CLIENT_EXTENT_CHANGE})
            EXPECT_GE(made->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(events), id), 0);
        return made;
    }
    void SetTexts(std::initializer_list<const wchar_t*> texts)
    {
        NV::StringArrayT<wchar_t, char> array;
        for (const wchar_t* text : texts)
            array.Append(String(text));
        // SetItemTexts replaces every item; tests call this again to refill a list.
        EXPECT_EQ(list->SetItemTexts(array), S_OK);
    }
    std::wstring TextOf(std::uint32_t index)
    {
        const LListBox::ItemData& data = list->GetItemData(index);
        return data ? data->ToString().GetBuffer() : L"<none>";
    }
    std::vector<std::wstring> Texts()
    {
        std::vector<std::wstring> texts;
        for (std::uint32_t i = 0; i < list->GetItemCount(); ++i)
            texts.push_back(TextOf(i));
        return texts;
    }
    Indices Selected() { return list->GetSelectedIndices(); }
    std::size_t SelectionNotices() const { return events->Count(NV::NID_SELECTION_CHANGE); }
    NVRESULT Key(std::uint32_t virtualKey, std::uint32_t modifiers = 0)
    {
        // The modifiers are set only for this one KeyDown and reset to 0 afterwards, so a Shift
        // step cannot leak into the next key.
        harness.window->modifiers = modifiers;
        const NVRESULT result = harness.window->KeyDown(virtualKey);
        harness.window->modifiers = 0;
        return result;
    }
    // The selection, anchor and end after a step, and the notices it posted.
    void ExpectSelection(const Indices& selected, std::int32_t anchor, std::int32_t end, std::size_t notices)
    {
        // Checks both the index list and the count, since the two are read through different
        // calls.
        EXPECT_EQ(Selected(), selected);
        EXPECT_EQ(list->GetSelectedCount(), static_cast<std::int32_t>(selected.size()));
        EXPECT_EQ(list->GetAnchorIndex(), anchor);
        EXPECT_EQ(list->GetEndIndex(), end);
        // notices is a running total since the fixture was built, not the count for this one step.
        EXPECT_EQ(SelectionNotices(), notices);
    }

    // Declared first, so the harness exists before list is created from it in the constructor.
    LSkinHarness harness;
    const RCPtr<LListEvents> events = NV::MakeRC<LListEvents>();
    RCPtr<LTestListBox> list;
};

NV::RCPtr<NV::LStringTable> Table(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> entries)
{
    NV::StringEntryMap map;
    // Each id gets its text only under the English slot of its entry.
    for (const auto& [id, text] : entries)
        map[String(id)].texts[NV::LStringTable::kEnglish] = String(text);
    return NV::MakeRC<NV::LStringTable>(map);
}

// --- Empty lists and indices ---------------------------------------------------------------------

TEST(LListBoxTest, AnEmptyListIgnoresKeysAndAnswersNeutrallyOutOfRange)
{
    // Built without items, so every key below meets an empty list.
    ListFixture f;
    ASSERT_TRUE(f.list->HasFocus());
    // Up, Down and Enter on an empty list must post nothing and select nothing.
    for (const std::uint32_t key : {kVkUp, kVkDown, kVkEnter})
        f.Key(key);
    EXPECT_TRUE(f.events->events.empty());
    EXPECT_TRUE(f.Selected().empty());
    EXPECT_EQ(f.list->GetEndIndex(), -1);
    // With nothing to remove, the answer is 1 instead of the S_OK given when items are removed.
    EXPECT_EQ(f.list->RemoveAllItems(), 1);
    EXPECT_EQ(f.list->SetSelectionRange(0, -1, true), E_INVALIDARG);

    // Indices are unsigned: -1 is out of range like any index past the end.
    f.SetTexts({L"a", L"b"});
    // The cast wraps -1 to the largest uint32 value.
    const auto minusOne = static_cast<std::uint32_t>(-1);
    for (const std::uint32_t index : {2u, minusOne})
    {
        EXPECT_EQ(f.list->SetSelectionRange(index, -1, true), E_INVALIDARG);
        EXPECT_EQ(f.list->RemoveItem(index), E_INVALIDARG);
        EXPECT_EQ(f.list->SetItemHidden(index, true), E_INVALIDARG);
        EXPECT_EQ(f.list->EnsureItemVisible(index), E_INVALIDARG);
        // An index out of range answers 1, the same as an item that is not selected.
        EXPECT_EQ(f.list->UnselectItem(index), 1);
        EXPECT_FALSE(f.list->GetItemData(index));
        EXPECT_EQ(f.list->GetItemSelection(index), 0.0);
        EXPECT_FALSE(f.list->IsItemSelected(index));
        EXPECT_FALSE(f.list->SetItemAlt(index, true));
        EXPECT_FALSE(f.list->SetItemSeparator(index, true));
        // These two answer S_OK even out of range, yet the Texts and GetSelectedCount checks after
        // the loop show that nothing changed.
        EXPECT_EQ(f.list->SetItemData(index, NV::MakeWrapperStringable(String(L"x"))), S_OK);
        EXPECT_EQ(f.list->SetItemSelection(index, 1.0), S_OK);
        EXPECT_EQ(f.list->SwapItems(index, 0), E_INVALIDARG);
        EXPECT_EQ(f.list->SwapItems(1, index), E_INVALIDARG);
    }
    // Inserting at index 3 with two items is refused; inserting exactly at the count is allowed,
    // as FieldsFlagsAndHiddenItems shows with index 5.
    EXPECT_EQ(f.list->InsertItemData(3, LListBox::ItemData()), E_INVALIDARG);
    EXPECT_EQ(f.Texts(), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(f.list->GetSelectedCount(), 0);
    // An empty range answers 1, and a range reaching past the last item is refused.
    EXPECT_EQ(f.list->SortRange(0, 0), 1);
    EXPECT_EQ(f.list->SortRange(1, 2), E_INVALIDARG);
    // A null array is refused and leaves both items in place.
    EXPECT_EQ(f.list->SetItems(RCPtr<LListBox::ItemArray>()), E_INVALIDARG);
    EXPECT_EQ(f.list->GetItemCount(), 2u);
}

// --- Keys ----------------------------------------------------------------------------------------

TEST(LListBoxTest, UpAndDownMoveToTheNextSelectableItemAndEnterActivatesIt)
{
    ListFixture f({L"a", L"b", L"c", L"d", L"e"});
    // Items 0 and 2 refuse selection, so Down and Up must step over them.
    f.list->unselectable = {0, 2};

    f.Key(kVkDown); // no current item: the first selectable one
    f.ExpectSelection({1}, 1, 1, 1);
    // Shift does not extend the selection here: it moves to 3 alone, stepping over unselectable 2.
    f.Key(kVkDown, kShiftMask);
    f.ExpectSelection({3}, 3, 3, 2);
    f.Key(kVkDown);
    // The first Down selects 4 and posts the third notice; the Down at the end posts none.
    f.Key(kVkDown); // at the last item
    f.ExpectSelection({4}, 4, 4, 3);
    f.Key(kVkUp);
    // Up reaches 3 (notice four), then the Shift+Up passes over 2 to reach 1 (notice five).
    f.Key(kVkUp, kShiftMask); // over 2
    f.ExpectSelection({1}, 1, 1, 5);
    f.Key(kVkUp); // nothing selectable above 1
    f.ExpectSelection({1}, 1, 1, 5);

    // Enter activates the current item and leaves the selection as it was.
    f.Key(kVkEnter);
    EXPECT_EQ(f.events->Count(NV::NID_ITEM_ACTIVATED), 1u);
    f.ExpectSelection({1}, 1, 1, 5);
    // With the veto in place, this Enter posts no activation.
    f.list->confirm = false;
    f.Key(kVkEnter);
    f.list->confirm = true;
    // Neither an unselectable item nor index 5 past the end posts an activation, so the count
    // stays at one.
    f.list->ActivateItem(0); // unselectable
    f.list->ActivateItem(5);
    EXPECT_EQ(f.events->Count(NV::NID_ITEM_ACTIVATED), 1u);

    // The key words taken, and the same keys with Ctrl or Alt left to others.
    const struct
    {
        std::uint32_t word;
        NVRESULT answer;
    } keys[] = {
        {0x20260000, S_OK}, {0x22260000, S_OK}, {0x20280000, S_OK}, {0x22280000, S_OK},
        {0x200D0000, S_OK}, {0x20250000, S_OK}, {0x20270000, S_OK}, {0x20210000, S_OK},
        {0x20220000, S_OK}, {0x20240000, S_OK}, {0x20230000, S_OK}, {0x21260000, 1},
        {0x24280000, 1},    {0x210D0000, 1},    {0x20410000, 1},    {0x22240000, 1},
    };
    // The word is printed in hex when an answer does not match.
    for (const auto& key : keys)
        EXPECT_EQ(f.list->OnKeyHook(NV::LKeyParam::Create(NV::KeyCode(key.word, 0, 0), true)), key.answer)
            << std::hex << key.word;
}

TEST(LListBoxTest, UpAndDownPassOverHiddenItemsAndEnterLeavesAHiddenItemAlone)
{
    // a, then b and c hidden, d, e not selectable, f: the keys reach a, d and f only.
    ListFixture f({L"a", L"b", L"c", L"d", L"e", L"f"});
    // Item 4 refuses selection, while 1 and 2 are hidden.
    f.list->unselectable = {4};
    ASSERT_EQ(f.list->SetItemHidden(1, true), S_OK);
    ASSERT_EQ(f.list->SetItemHidden(2, true), S_OK);
    // Starts from a single selection on item 0.
    f.list->SetSelectionRange(0, -1, true);
    const struct
    {
        std::uint32_t key;
        std::uint32_t selected;
    } steps[] = {{kVkDown, 3}, {kVkDown, 5}, {kVkDown, 5}, {kVkUp, 3}, {kVkUp, 0}, {kVkUp, 0}};
    for (const auto& step : steps)
    {
        f.Key(step.key);
        EXPECT_EQ(f.Selected(), Indices{step.selected}) << "after " << (step.key == kVkDown ? "Down" : "Up");
    }

    // A hidden item selected by the program is no item to activate; shown again, it is.
    f.list->SetSelectionRange(2, -1, true);
    f.Key(kVkEnter);
    EXPECT_EQ(f.events->Count(NV::NID_ITEM_ACTIVATED), 0u);
    ASSERT_EQ(f.list->SetItemHidden(2, false), S_OK);
    f.list->SetSelectionRange(2, -1, true);
    f.Key(kVkEnter);
    EXPECT_EQ(f.events->Count(NV::NID_ITEM_ACTIVATED), 1u);
}

TEST(LListBoxTest, ViewKeysGoToTheBars)
{
    // One item, never selected: these keys must leave the selection alone.
    ListFixture f({L"a"});
    const struct
    {
        std::uint32_t word;
        std::vector<std::wstring> bars;
    } keys[] = {
        {0x20250000, {L"hBar"}}, {0x20270000, {L"hBar"}},          {0x20210000, {L"vBar"}},
        {0x20220000, {L"vBar"}}, {0x20240000, {L"hBar", L"vBar"}}, {0x20230000, {L"hBar", L"vBar"}},
    };
    for (const auto& key : keys)
    {
        // Cleared for each key, so reached holds only the bars this one word got to.
        gBarKeys.clear();
        EXPECT_EQ(f.list->OnKeyHook(NV::LKeyParam::Create(NV::KeyCode(key.word, 0, 0), true)), S_OK);
        std::vector<std::wstring> reached;
        for (const auto& [bar, word] : gBarKeys)
        {
            reached.push_back(bar);
            // A bar gets the key word unchanged.
            EXPECT_EQ(word, key.word);
        }
        EXPECT_EQ(reached, key.bars) << std::hex << key.word;
    }
    // None of the view keys selected anything.
    EXPECT_EQ(f.list->GetEndIndex(), -1);
}

// --- Selection -----------------------------------------------------------------------------------

TEST(LListBoxTest, SelectionRangesSetAnchorAndEndAndNotifyOnce)
{
    ListFixture f({L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7"});

    // The only selected item selected again: the selection stays and nothing is posted, but the
    // item is the anchor and the end.
    f.list->SetItemSelection(2, 1.0);
    // The answer is the start index. The selection does not change, so nothing is posted.
    EXPECT_EQ(f.list->SetSelectionRange(2, -1, true), 2);
    f.ExpectSelection({2}, 2, 2, 0);

    // Item 0 is selected by value alone, so the exclusive range below must drop it.
    f.list->SetItemSelection(0, 1.0);
    // An exclusive range from 5 down to 2 replaces the selection with 2 to 5, with anchor 5 and
    // end 2, and posts one notice; the answer is the start, 5.
    EXPECT_EQ(f.list->SetSelectionRange(5, 2, true), 5);
    f.ExpectSelection({2, 3, 4, 5}, 5, 2, 1);

    f.list->ClearSelection();
    // Clearing posts the second notice and sets anchor and end to -1.
    f.ExpectSelection({}, -1, -1, 2);
    f.list->SetSelectionRange(7, -1, true);
    // Not exclusive: 2 to 4 joins the 7 selected before (the third notice), so this is notice
    // four.
    EXPECT_EQ(f.list->SetSelectionRange(2, 4, false), 2);
    f.ExpectSelection({2, 3, 4, 7}, 2, 4, 4);
    // Adding backwards: the end follows the walk down.
    EXPECT_EQ(f.list->SetSelectionRange(6, 5, false), 6);
    f.ExpectSelection({2, 3, 4, 5, 6, 7}, 6, 5, 5);
    // Adding what is selected already changes nothing but anchor and end.
    f.list->SetSelectionRange(3, 2, false);
    f.ExpectSelection({2, 3, 4, 5, 6, 7}, 3, 2, 5);
}

TEST(LListBoxTest, UnselectingMovesAnchorAndEndOffTheItem)
{
    // Each case starts a fresh seven-item list, shapes its selection, then unselects one item and
    // checks where anchor and end went.
    const struct
    {
        const char* name;
        // start, end, exclusive for each range set, then the items selected and unselected by
        // value alone (anchor and end stay).
        std::vector<std::tuple<std::uint32_t, std::int32_t, bool>> ranges;
        Indices extra;
        Indices cleared;
        std::uint32_t unselect;
        Indices selected;
        std::int32_t anchor, end;
    } cases[] = {
        {"the end to its selected neighbour", {{2, 4, true}}, {}, {}, 4, {2, 3}, 2, 3},
        {"anchor and end together to the next", {{3, -1, true}}, {4}, {}, 3, {4}, 4, 4},
        {"an isolated end to the anchor", {{2, 4, true}}, {}, {3}, 4, {2}, 2, 2},
        {"the anchor to its neighbour", {{2, 4, true}}, {}, {}, 2, {3, 4}, 3, 4},
        {"an isolated anchor to none", {{2, 5, true}}, {}, {3, 4}, 2, {5}, -1, 5},
        {"anchor and end on it, to the last selected", {{4, -1, true}}, {1}, {}, 4, {1}, 1, 1},
        {"the last one", {{3, -1, true}}, {}, {}, 3, {}, -1, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ListFixture f({L"0", L"1", L"2", L"3", L"4", L"5", L"6"});
        for (const auto& [start, end, exclusive] : c.ranges)
            f.list->SetSelectionRange(start, end, exclusive);
        for (const std::uint32_t index : c.extra)
            f.list->SetItemSelection(index, 1.0);
        for (const std::uint32_t index : c.cleared)
            f.list->SetItemSelection(index, 0.0);
        const std::size_t before = f.SelectionNotices();
        // The first unselect posts exactly one notice on top of the setup's notices.
        EXPECT_EQ(f.list->UnselectItem(c.unselect), S_OK);
        f.ExpectSelection(c.selected, c.anchor, c.end, before + 1);
        // A second unselect of the same item finds it unselected and answers 1.
        EXPECT_EQ(f.list->UnselectItem(c.unselect), 1);
    }
}

TEST(LListBoxTest, RemovingItemsKeepsAnchorAndEndOnTheirItems)
{
    ListFixture f({L"0", L"1", L"2", L"3", L"4", L"5", L"6"});
    f.list->SetSelectionRange(2, 4, true);
    // The answer is the new count, 6. Every index above 0 shifts down by one, so 2 to 4 becomes 1
    // to 3. The removal of an unselected item posts no notice.
    EXPECT_EQ(f.list->RemoveItem(0), 6);
    f.ExpectSelection({1, 2, 3}, 1, 3, 1);
    // Six items at 14 each give 84.
    EXPECT_EQ(f.list->GetClientExtent().height, 84.0) << "the extent follows a removal";
    // Item 5, outside the selection: the count drops to 5 and the selection stays as it was.
    EXPECT_EQ(f.list->RemoveItem(5), 5);
    f.ExpectSelection({1, 2, 3}, 1, 3, 1);
    // Inside the span: neither names an item any more.
    EXPECT_EQ(f.list->RemoveItem(2), 4);
    EXPECT_EQ(f.Texts(), (std::vector<std::wstring>{L"1", L"2", L"4", L"5"}));
    f.ExpectSelection({1, 2}, -1, -1, 2);

    // Emptied from the end, item by item: at every notice anchor and end name an item or none.
    f.list->SetSelectionRange(3, 1, true);
    // Shrinking to 0 removes items from the end, one at a time; the answer is the count reached.
    EXPECT_EQ(f.list->SetItemCount(0), 0);
    EXPECT_EQ(f.list->GetItemCount(), 0u);
    // Only the final state is checked here; each removal may or may not have posted a notice.
    f.ExpectSelection({}, -1, -1, f.SelectionNotices());
    ASSERT_FALSE(f.list->selectionChanges.empty());
    // At every hook call, anchor and end stay within -1 and the count at that moment.
    for (const auto& state : f.list->selectionChanges)
    {
        EXPECT_LT(state.anchor, state.count);
        EXPECT_LT(state.end, state.count);
        EXPECT_GE(state.anchor, -1);
        EXPECT_GE(state.end, -1);
    }
    // Grown again: items without data.
    EXPECT_EQ(f.list->SetItemCount(3), 3);
    EXPECT_EQ(f.Texts(), (std::vector<std::wstring>{L"<none>", L"<none>", L"<none>"}));
    EXPECT_EQ(f.list->SetItemCount(3), 3);

    // Everything at once: one notice, no selection, no items.
    f.list->SetSelectionRange(0, 2, true);
    const std::size_t before = f.SelectionNotices();
    // Removing every item posts a single notice, not one per item, and brings the extent to zero
    // height.
    EXPECT_EQ(f.list->RemoveAllItems(), S_OK);
    f.ExpectSelection({}, -1, -1, before + 1);
    EXPECT_EQ(f.list->GetItemCount(), 0u);
    EXPECT_EQ(f.list->GetClientExtent().height, 0.0);
}

// A removal from the end that takes more than the one item (a tree's subtree) leaves the count
// where it falls: the count goes on from what is left, to the count asked or below it.
TEST(LListBoxTest, SetItemCountGoesOnFromWhatARemovalOfSeveralItemsLeaves)
{
    ListFixture f({L"0", L"1", L"2", L"3", L"4", L"5", L"6"});
    f.list->pairs = true;
    // Shrinking from 7 to 2: removing 6 leaves 6 items, removing 5 takes 4 along (leaving 4), and
    // removing 3 takes 2 along, which stops at exactly 2.
    EXPECT_EQ(f.list->SetItemCount(2), 2);
    EXPECT_EQ(f.Texts(), (std::vector<std::wstring>{L"0", L"1"}));

    f.SetTexts({L"0", L"1", L"2", L"3", L"4", L"5"});
    // From 6 items: 5 takes 4, then 3 takes 2, so the count falls from 4 to 2 and skips 3; the
    // expected answer in that case is -2.
    EXPECT_EQ(f.list->SetItemCount(3), -2) << "the pair 2 and 3 went together";
    EXPECT_EQ(f.Texts(), (std::vector<std::wstring>{L"0", L"1"}));
}

TEST(LListBoxTest, InHoverSelectModeOnlyTheHookHearsOfTheSelection)
{
    ListFixture f({L"a", L"b", L"c"});
    // In hover-select mode the selection hook still runs, but the list posts no selection notices.
    EXPECT_EQ(f.list->SetHoverSelect(true), S_OK);
    f.list->SetSelectionRange(0, -1, true);
    f.Key(kVkDown);
    f.list->SetSelectionRange(0, 2, false);
    f.list->UnselectItem(1);
    f.list->ClearSelection();
    f.list->SetSelectionRange(2, -1, true);
    EXPECT_EQ(f.SelectionNotices(), 0u);
    // Each of the six steps above changes the selection, so the hook ran six times while the
    // receiver heard nothing.
    EXPECT_EQ(f.list->selectionChanges.size(), 6u);

    // Activation hides the list, and the list still tells its owner.
    f.list->ActivateItem(2);
    EXPECT_FALSE(f.list->IsVisible(false));
    EXPECT_EQ(f.events->Count(NV::NID_ITEM_ACTIVATED), 1u);
    EXPECT_EQ(f.Selected(), (Indices{2}));
}

TEST(LListBoxTest, AListWithoutParentActivatesSilently)
{
    // Built from the skin text alone, without a size.
    LSkinHarness harness(Skin());
    // A list box with no parent control.
    const RCPtr<LTestListBox> list(new LTestListBox(ControlRCPtr(), L"alone"));
    const RCPtr<LListEvents> events = NV::MakeRC<LListEvents>();
    EXPECT_GE(list->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(events), NV::NID_ITEM_ACTIVATED),
              0);
    NV::StringArrayT<wchar_t, char> texts;
    texts.Append(String(L"a"));
    list->SetItemTexts(texts);
    list->SetSelectionRange(0, -1, true);
    // A receiver is registered, but activation posts nothing to it.
    list->ActivateItem(0);
    EXPECT_TRUE(events->events.empty());
}

// --- Items ---------------------------------------------------------------------------------------

TEST(LListBoxTest, FindingAndSelectingByText)
{
    ListFixture f({L"B", L"b", L"a"});
    f.list->SetItemData(2, LListBox::ItemData()); // no data: never matches, not even ""
    // The expected answers of these four calls pin down how each setting of the flag matches "b"
    // and "B".
    EXPECT_EQ(f.list->FindItemByText(String(L"b"), false), 1);
    EXPECT_EQ(f.list->FindItemByText(String(L"B"), true), 0);
    EXPECT_EQ(f.list->FindItemByText(String(L"c"), false), -1);
    EXPECT_EQ(f.list->FindItemByText(String(), false), -1);

    const struct
    {
        const wchar_t* text;
        std::int32_t after;
        bool caseSensitive;
        NVRESULT answer;
    } searches[] = {
        {L"b", -1, false, 0}, {L"b", 0, false, 1}, {L"b", 1, false, 0}, {L"b", 7, false, 0},
        {L"b", -5, false, 0}, {L"b", 0, true, 1},  {L"b", 1, true, 1},  {L"x", -1, false, -1},
    };
    for (const auto& search : searches)
    {
        // Cleared for each search, so the selection checked afterwards comes from this one search
        // alone.
        f.list->ClearSelection();
        EXPECT_EQ(f.list->SelectItemByText(String(search.text), search.after, search.caseSensitive),
                  search.answer)
            << search.after;
        // A hit selects exactly the found item, and a miss leaves nothing selected.
        EXPECT_EQ(f.Selected(),
                  search.answer >= 0 ? Indices{static_cast<std::uint32_t>(search.answer)} : Indices{});
    }
}

TEST(LListBoxTest, SortingMovesWholeRecordsAndAnchorAndEndWithThem)
{
    ListFixture f({L"b", L"A", L"c"});
    f.list->SetSelectionRange(1, 0, true); // anchor on "A", end on "b"
    // The alt flag sits on "b" and must travel with it.
    f.list->SetItemAlt(0, true);
    // Sorting ignores case, so "A" comes before "b". The anchor follows "A" to 0 and the end
    // follows "b" to 1, which posts one notice.
    EXPECT_TRUE(f.list->SortItems());
    EXPECT_EQ(f.Texts(), (std::vector<std::wstring>{L"A", L"b", L"c"}));
    f.ExpectSelection({0, 1}, 0, 1, 1);
    EXPECT_TRUE(f.list->IsItemAlt(1));
    // Sorting a list that is already sorted keeps its order.
    EXPECT_TRUE(f.list->SortItems());
    EXPECT_EQ(f.Texts(), (std::vector<std::wstring>{L"A", L"b", L"c"}));

    // Any range of any order comes out sorted ignoring case, the records merely moved.
    std::mt19937 random(7);
    const wchar_t* const pool[] = {L"delta", L"Alpha", L"alpha",   L"beta", L"",
                                   L"Gamma", L"b",     L"EPSILON", L"zeta"};
    for (int round = 0; round < 200; ++round)
    {
        // Lists of 0 to 9 items, about one in five without data.
        const std::uint32_t count = random() % 10;
        std::vector<LListBox::ItemData> data;
        for (std::uint32_t i = 0; i < count; ++i)
            data.push_back(random() % 5 == 0
                               ? LListBox::ItemData()
                               : LListBox::ItemData(NV::MakeWrapperStringable(String(pool[random() % 9]))));
        const RCPtr<LListBox::ItemArray> items = LListBox::ItemArray::Create();
        for (const auto& item : data)
            items->Append(RCPtr<NV::LTaggableObject>(const_cast<NV::LTaggableObject*>(item.Get())));
        f.list->SetItems(items);
        // start lies in [0, count) and length in [0, count - start], so the range never passes the
        // end; for example, count 5 with start 3 gives a length of 0 to 2. An empty list gives an
        // empty range.
        const std::uint32_t start = count == 0 ? 0 : random() % count;
        const std::uint32_t length = count == 0 ? 0 : random() % (count - start + 1);
        f.list->SortRange(start, length);

        // The two multisets of pointers must match, which shows the sort only reorders the records
        // and neither copies nor loses any.
        std::multiset<const void*> before, after;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const void* now = f.list->GetItemData(i).Get();
            after.insert(now);
            before.insert(data[i].Get());
            if (i < start || i >= start + length)
            {
                // Items outside the range keep their exact place.
                EXPECT_EQ(now, data[i].Get()) << "outside the range at " << i;
            }
            else if (i > start)
            {
                const auto text = [&](std::uint32_t k)
                {
                    // An item without data compares as an empty String.
                    return f.list->GetItemData(k) ? f.list->GetItemData(k)->ToString() : String();
                };
                // Each item in the range is not less than the one before it when compared with
                // case ignored.
                EXPECT_LE(text(i - 1).Compare(text(i), false), 0) << "round " << round << " at " << i;
            }
        }
        EXPECT_EQ(before, after);
    }
}

TEST(LListBoxTest, SetItemsFillsFromTheLastAndDrawsNothingWhileHidden)
{
    ListFixture f;
    f.SetTexts({L"x", L"y", L"z"});
    EXPECT_EQ(f.Texts(), (std::vector<std::wstring>{L"x", L"y", L"z"}));
    using Refresh = std::pair<std::uint32_t, bool>;
    // Items are refreshed from the last to the first, with redrawing allowed while the list is
    // shown.
    EXPECT_EQ(f.list->refreshed, (std::vector<Refresh>{{2, false}, {1, false}, {0, false}}));

    f.list->refreshed.clear();
    // Hidden, the same refill refreshes every item with mNoRedraw set.
    f.list->SetVisible(false);
    f.SetTexts({L"p", L"q"});
    EXPECT_EQ(f.Texts(), (std::vector<std::wstring>{L"p", L"q"}));
    EXPECT_EQ(f.list->refreshed, (std::vector<Refresh>{{1, true}, {0, true}}));
    f.list->SetItemAlt(0, true);
    // SetItemAlt refreshes the item with mNoRedraw clear, even while the list is hidden.
    EXPECT_EQ(f.list->refreshed.back(), (Refresh{0, false}));
}

TEST(LListBoxTest, ItemsComeFromTheStringTablesItemEntries)
{
    const struct
    {
        const char* name;
        std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> entries;
        std::vector<std::wstring> texts;
    } cases[] = {
        {"one number leaves the ones before it empty",
         {{L"ITEM.3", L"d"}},
         {L"<none>", L"<none>", L"<none>", L"d"}},
        {"a later id of the same number replaces",
         {{L"ITEM.1", L"x"}, {L"ITEM.01", L"y"}, {L"ITEM.0", L"a"}},
         {L"a", L"x"}},
        {"no digits are item 0", {{L"ITEM.x", L"first"}}, {L"first"}},
        {"negative, huge and other ids name no item",
         {{L"ITEM.-1", L"neg"},
          {L"ITEM.2000000000", L"huge"},
          {L"ITEM.99999999999", L"past"},
          {L"ITEM.65536", L"limit"},
          {L"ITEM.65535", L"last"},
          {L"item.0", L"lower"},
          {L"OTHER.0", L"other"}},
         {}},
    };
    // Each case loads its table into a fresh list that holds two selected items, which the load
    // must replace and unselect.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ListFixture f({L"old", L"items"});
        f.list->SetSelectionRange(0, -1, true);
        EXPECT_EQ(f.list->LoadItemsFromStrings(Table(c.entries)), S_OK);
        std::vector<std::wstring> texts = f.Texts();
        // An empty text list marks the last case, whose single item is checked separately.
        if (c.texts.empty())
        {
            // Only "ITEM.65535" names an item: the last of the largest list a table can give.
            ASSERT_EQ(texts.size(), 65536u);
            EXPECT_EQ(texts.back(), L"last");
            EXPECT_EQ(std::count(texts.begin(), texts.end(), L"<none>"), 65535);
        }
        else
        {
            EXPECT_EQ(texts, c.texts);
        }
        EXPECT_TRUE(f.Selected().empty());
        // One extent change for the whole load.
        EXPECT_EQ(f.events->Count(NV::NID_CLIENT_EXTENT_CHANGE), 2u) << "emptied, then filled";
        // Each item is 14 high, so 4 items give 56.
        EXPECT_EQ(f.list->GetClientExtent().height, 14.0 * static_cast<double>(texts.size()));
    }
    ListFixture f({L"kept"});
    // A null table is refused, and the old item stays.
    EXPECT_EQ(f.list->LoadItemsFromStrings(RCPtr<NV::LStringTable>()), E_INVALIDARG);
    EXPECT_EQ(f.Texts(), (std::vector<std::wstring>{L"kept"}));
}

TEST(LListBoxTest, FieldsFlagsAndHiddenItems)
{
    ListFixture f({L"a", L"b", L"c", L"d"});
    // Four items at 14 each.
    EXPECT_EQ(f.list->GetContentHeight(), 56);
    EXPECT_EQ(f.list->GetClientExtent().height, 56.0);

    // Fields are stored as given: the selected count stays.
    EXPECT_EQ(f.list->SetItemFields(1, NV::MakeWrapperStringable(String(L"B")), 1.0, true, true), S_OK);
    EXPECT_EQ(f.TextOf(1), L"B");
    EXPECT_TRUE(f.list->IsItemSelected(1));
    EXPECT_TRUE(f.list->IsItemAlt(1));
    EXPECT_TRUE(f.list->GetItemRecord(1).separator);
    // Stored directly, so the selected count does not count item 1.
    EXPECT_EQ(f.list->GetSelectedCount(), 0);

    // A new item leaves anchor and end where they were.
    f.list->SetSelectionRange(2, 3, true);
    // The answer is the new item's index. Anchor and end keep their numbers 2 and 3, even though
    // the items they named moved down by one.
    EXPECT_EQ(f.list->InsertItemData(0, NV::MakeWrapperStringable(String(L"new"))), 0);
    EXPECT_EQ(f.list->GetAnchorIndex(), 2);
    EXPECT_EQ(f.list->GetEndIndex(), 3);
    // Inserting at the count, 5, appends the item at the end.
    EXPECT_EQ(f.list->InsertItemData(5, NV::MakeWrapperStringable(String(L"end"))), 5);
    EXPECT_EQ(f.Texts(), (std::vector<std::wstring>{L"new", L"a", L"B", L"c", L"d", L"end"}));

    // Hiding unselects and takes the item out of the content height.
    EXPECT_EQ(f.list->SetItemHidden(3, true), S_OK);
    // Hiding an item that is already hidden answers 1.
    EXPECT_EQ(f.list->SetItemHidden(3, true), 1);
    EXPECT_FALSE(f.list->IsItemSelected(3));
    // Six items with one hidden leave 5 at 14 each, which gives 70.
    EXPECT_EQ(f.list->GetContentHeight(), 70);
    EXPECT_EQ(f.list->GetClientExtent().height, 70.0);
    EXPECT_EQ(f.list->SetItemHidden(3, false), S_OK);
    // Shown again, all six count: 84.
    EXPECT_EQ(f.list->GetContentHeight(), 84);
}

// --- Editing results -----------------------------------------------------------------------------

class LStubEditor : public NV::LControl, public NV::IListItemEditor
{
public:
    // A bare editor control that reports a fixed kind and the value-change notification name; the
    // list box reads this kind to decide how an edit applies.
    LStubEditor(const ControlRCPtr& parent, const NV::LControl::String& name, EditorKind kind)
        : NV::LControl(parent, name), mKind(kind)
    {
    }
    EditorKind GetEditorKind() const override { return mKind; }
    const wchar_t* GetValueNotificationName() const override { return NV::NID_VALUE_CHANGE; }

private:
    EditorKind mKind;
};

TEST(LListBoxTest, AnEditedRowChangesItsItemAndTheListPostsTheIndex)
{
    ListFixture f({L"a", L"b", L"c"});
    // Item 2 holds a choice list instead of plain text, so the combo box edit below can be checked
    // against the same object.
    const RCPtr<NV::IListItemEditor::ChoiceList> choices = NV::IListItemEditor::ChoiceList::Create();
    choices->SetName(String(L"one"));
    f.list->SetItemData(2, LListBox::ItemData(choices));

    // A row with an editor of the kind, bound to the item as a row of the list box would be.
    const auto row = [&](const wchar_t* name, NV::IListItemEditor::EditorKind kind, std::int32_t item)
    {
        // A row under the list with an editor child of the given kind, created and given a copy of
        // the item's record, then wired to the list through ListenToEdits.
        const RCPtr<NV::LListBoxItem> made(new NV::LListBoxItem(ControlRCPtr(f.list), name));
        const RCPtr<LStubEditor> editor(new LStubEditor(ControlRCPtr(made), L"editable", kind));
        made->OnCreated();
        made->SetCreated(true);
        made->SetItemRecord(f.list->GetItemRecord(static_cast<std::uint32_t>(item)), false);
        f.list->ListenToEdits(ControlRCPtr(made), item);
        return made;
    };
    const RCPtr<NV::LListBoxItem> textRow = row(L"r1", NV::IListItemEditor::kTextBox, 1);
    const RCPtr<NV::LListBoxItem> comboRow = row(L"r2", NV::IListItemEditor::kComboBox, 2);
    // A row that shows no item: it is mapped to -1.
    const RCPtr<NV::LListBoxItem> stray(new NV::LListBoxItem(ControlRCPtr(f.list), L"stray"));
    stray->OnCreated();
    stray->SetCreated(true);
    f.list->ListenToEdits(ControlRCPtr(stray), -1);

    // A text edit replaces item 1's data and the row's text with the posted string.
    textRow->PostNotificationNamed(NV::NID_ITEM_EDITED,
                                   RCPtr<NV::LRefCountedObject>(NV::MakeWrapperStringable(String(L"typed"))));
    EXPECT_EQ(f.TextOf(1), L"typed");
    EXPECT_EQ(textRow->GetText(), String(L"typed"));

    // The combo box's choice list stays the item and takes the text as its current one.
    comboRow->PostNotificationNamed(NV::NID_ITEM_EDITED,
                                    RCPtr<NV::LRefCountedObject>(NV::MakeWrapperStringable(String(L"two"))));
    // The item is still the same choice-list object, now reading "two".
    EXPECT_EQ(f.list->GetItemData(2).Get(), static_cast<const NV::LTaggableObject*>(choices.Get()));
    EXPECT_EQ(f.TextOf(2), L"two");

    // Not a text: the item stays, the edit is still reported. A row showing no item: nothing.
    textRow->PostNotificationNamed(NV::NID_ITEM_EDITED,
                                   RCPtr<NV::LRefCountedObject>(NV::MakeRC<NV::LHolder<int>>(5)));
    EXPECT_EQ(f.TextOf(1), L"typed");
    // The stray row's edit changes nothing and posts nothing.
    stray->PostNotificationNamed(NV::NID_ITEM_EDITED,
                                 RCPtr<NV::LRefCountedObject>(NV::MakeWrapperStringable(String(L"lost"))));
    // Three edit notices with the item indices 1, 2 and 1: the non-text edit is still reported,
    // and the stray row's edit is not.
    EXPECT_EQ(f.events->events,
              (std::vector<std::pair<std::wstring, int>>{
                  {NV::NID_ITEM_EDITED, 1}, {NV::NID_ITEM_EDITED, 2}, {NV::NID_ITEM_EDITED, 1}}));
}

// --- Looks and payloads --------------------------------------------------------------------------

TEST(LListBoxTest, TheOwnLookShowsDisabledAndFocused)
{
    ListFixture f;
    // The fixture gave the list the focus, so its first weighted look is the third one, 2.
    EXPECT_EQ(f.list->GetFirstWeightedLookIndex(), 2);
    // Disabled, the list shows look 1.
    f.list->SetEnabled(false);
    EXPECT_EQ(f.list->GetFirstWeightedLookIndex(), 1);
    f.list->SetEnabled(true);
    f.list->SetFocus(true);
    EXPECT_EQ(f.list->GetFirstWeightedLookIndex(), 2);

    // Without a focused look the focus shows the normal one.
    const RCPtr<LTestListBox> two = f.Make(L"twoLooks");
    // Taking the focus here moves it away from "list".
    two->SetFocus(true);
    ASSERT_TRUE(two->HasFocus());
    // With no third look, the focused list shows look 0.
    EXPECT_EQ(two->GetFirstWeightedLookIndex(), 0);
    // Having lost the focus, "list" shows its normal look 0 again.
    EXPECT_EQ(f.list->GetFirstWeightedLookIndex(), 0);
}

TEST(LListBoxTest, ItemConditionsCarryTheRowAndReadAsThePressPoint)
{
    const RCPtr<NV::LConditionsParam> conditions = NV::LConditionsParam::Create();
    conditions->oldConditions = 0x400;
    conditions->newConditions = 0x1404;
    conditions->pressX = 1.5;
    conditions->pressY = -2.0;
    // Copies the conditions and adds item index 3, look index 7 and mouse-over.
    const RCPtr<NV::LItemConditionsParam> item = NV::LItemConditionsParam::Create(*conditions, 3, 7, true);
    // ToString writes the press point as "(x, y)".
    EXPECT_EQ(item->ToString(), String(L"(1.5, -2)"));
    // The old and new conditions come through unchanged from the source parameter.
    EXPECT_EQ(item->oldConditions, 0x400u);
    EXPECT_EQ(item->newConditions, 0x1404u);
    EXPECT_EQ(item->itemIndex, 3);
    EXPECT_EQ(item->lookIndex, 7);
    EXPECT_TRUE(item->mouseOver);
}
} // namespace ListBoxTesting

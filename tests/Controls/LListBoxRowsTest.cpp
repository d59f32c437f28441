// The list box with rows, built from skin texts through the harness: rows cloned from a template
// as the view needs them and bound to other items as it scrolls, hidden items, scrolling an item
// into view, the press on a row (selection, hand-over to the row the item moved to, right press,
// double click), hover-select mode, fixed rows from the skin, and rows freed with the list box.
#include "Controls/LListBox.h"

#include "ControlBase/IListItemEditor.h"
#include "Controls/LListBoxItem.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LHolder.h"
#include "ObjectBase/LWrapperStringable.h"
#include "tests/Controls/ListControls.h"
#include "tests/Controls/ListEvents.h"
#include "tests/support/LRecordingRenderer.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ListBoxRowsTesting
{
using ControlTesting::LSkinHarness;
using NV::ControlRCPtr;
using NV::LListBox;
using NV::LListBoxItem;
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;
using Point = NV::PointT<std::int32_t>;

constexpr std::int32_t kLeft = NV::LMouseButtonParam::kLeft;
constexpr std::int32_t kRight = NV::LMouseButtonParam::kRight;

using ListBoxTesting::LListEvents;

const wchar_t* const kListEvents[] = {NV::NID_SELECTION_CHANGE,     NV::NID_ITEM_ACTIVATED,
                                      NV::NID_ITEM_DOUBLE_CLICKED,  NV::NID_ITEM_RIGHT_CLICK,
                                      NV::NID_ITEM_CONTROL_CREATED, NV::NID_ITEM_HOVER_CONDITION_CHANGE,
                                      NV::NID_ITEM_EDITED};

// One solid look for the list box and the rows; the list box "list" at (10, 10), 180 wide and of
// the height, with the children given (records of its class skin).
std::string Skin(double listHeight, const std::string& children, const std::string& listStrings = "")
{
    std::string list = R"({"name": "list", "class": "Framework.ListBox", "skin": "List", "layout": )" +
                       Json::Layout(10, 10, 180, listHeight);
    if (!listStrings.empty())
        list += R"(, "stringTable": )" + listStrings;
    list += "}";
    return R"({"colorizers": [{"name": "C", "type": "solid", "color": "#204000FF"}],
        "parts": [{"name": "P", "width": 4, "height": 4, "resize": "stretch", "colorizer": "C"}],
        "looks": [{"name": "L", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0,
                   "offsetBottom": 0}}],
        "controls": [{"class": "Framework.ListBoxItem", "skin": "Row", "lookList": ["L"]},
                     {"class": "Test.TextBox", "skin": "Row", "lookList": ["L"]},
                     {"class": "Framework.ListBoxItem", "skin": "EditRow", "lookList": ["L"], "subControls": [
                         {"name": "editable", "class": "Test.TextBox", "skin": "Row", "layout": )" +
           Json::Layout(0, 0, 60, 20) + R"(}]},
                     {"class": "Framework.ListBox", "skin": "List", "lookList": ["L"], "subControls": [)" +
           children + R"(]}],
        "skins": [{"name": "S", "subControls": [)" +
           list + "]}]}";
}

std::string Row(const char* name, double height, const char* label = nullptr, double y = 0)
{
    std::string record = R"({"name": ")" + std::string(name) +
                         R"(", "class": "Framework.ListBoxItem", "skin": "Row", "layout": )" +
                         Json::Layout(0, y, 180, height);
    if (label != nullptr)
        record += R"(, "stringTable": )" + Json::Strings({{"LABEL", label}});
    return record + "}";
}

// A text box as an editable row sees it: it commits what the user typed.
class LStubTextBox : public NV::LControl, public NV::IListItemEditor
{
public:
    static constexpr const wchar_t* kClassName = L"Test.TextBox";
    using NV::LControl::LControl;
    EditorKind GetEditorKind() const override { return kTextBox; }
    const wchar_t* GetValueNotificationName() const override { return NV::NID_TEXTBOX_VALIDATED; }
    void Commit(const wchar_t* text)
    {
        SetTextInternal(NV::LControl::String(text), true);
        PostNotificationNamed(NV::NID_TEXTBOX_VALIDATED);
    }
};

struct RowsFixture
{
    // A list box of the height with a template row of the row height and the items 0 to count - 1.
    RowsFixture(double listHeight, double rowHeight, int count)
        : RowsFixture(Skin(listHeight, Row("templateItem", rowHeight)), count)
    {
    }
    RowsFixture(const std::string& skin, int count) : harness(skin, 300, 300)
    {
        harness.Register<LListBox>();
        harness.Register<LListBoxItem>();
        harness.Register<LStubTextBox>();
        list = harness.Create<LListBox>(L"list");
        EXPECT_TRUE(list);
        for (const wchar_t* id : kListEvents)
            EXPECT_GE(list->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(events), id), 0);
        NV::StringArrayT<wchar_t, char> texts;
        for (int i = 0; i < count; ++i)
            texts.Append(String::Format(L"%d", i));
        if (count > 0)
            list->SetItemTexts(texts);
    }
    // The text each row shows, top first.
    std::vector<std::wstring> Shown() const
    {
        std::vector<std::wstring> shown;
        for (std::uint32_t row = 0; row < list->GetRowCount(); ++row)
            shown.push_back(list->GetItemControl(row)->GetText().GetBuffer());
        return shown;
    }
    void ScrollRows(int rows) { list->SetScrollOffset({0.0, 20.0 * rows}); }
    // A point of a row, in window coordinates.
    Point At(std::uint32_t row, std::int32_t x, std::int32_t y) const
    {
        const NV::PointT<double> origin = list->GetItemControl(row)->GetOriginInRoot();
        return {static_cast<std::int32_t>(origin.x) + x, static_cast<std::int32_t>(origin.y) + y};
    }
    ControlTesting::LTestRootWindow& Window() { return *harness.window; }

    LSkinHarness harness;
    const RCPtr<LListEvents> events = NV::MakeRC<LListEvents>();
    RCPtr<LListBox> list;
};

std::vector<std::wstring> Texts(std::initializer_list<const wchar_t*> texts)
{
    return {texts.begin(), texts.end()};
}

TEST(LListBoxRowsTest, RowsCoverTheViewAndAreReboundAsItScrolls)
{
    RowsFixture f(100, 20, 10);
    ASSERT_EQ(f.list->GetRowCount(), 5u) << "a view ending on a row's edge gets no further row";
    EXPECT_EQ(f.list->GetRowHeight(), 20);
    EXPECT_EQ(f.list->GetContentHeight(), 200);
    EXPECT_FALSE(f.list->FindChildByName(String(L"templateItem"))) << "the template is not shown";
    EXPECT_EQ(f.list->GetItemControl(4)->GetName(), String(L"ItemControl5"));
    EXPECT_EQ(f.Shown(), Texts({L"0", L"1", L"2", L"3", L"4"}));
    EXPECT_EQ(f.events->Of(NV::NID_ITEM_CONTROL_CREATED).size(), 5u);

    std::vector<const LListBoxItem*> rows;
    for (std::uint32_t row = 0; row < 5; ++row)
        rows.push_back(f.list->GetItemControl(row).Get());
    f.ScrollRows(1);
    EXPECT_EQ(f.list->GetTopIndex(), 1);
    EXPECT_EQ(f.Shown(), Texts({L"1", L"2", L"3", L"4", L"5"}));
    for (std::uint32_t row = 0; row < 5; ++row)
        EXPECT_EQ(f.list->GetItemControl(row).Get(), rows[row]) << "row " << row << " reused";
    EXPECT_EQ(f.list->IndexOfItemControl(ControlRCPtr(f.list->GetItemControl(0))), 1);
    EXPECT_EQ(f.list->RowOfItem(0), -1);
    EXPECT_EQ(f.list->RowOfItem(5), 4);

    // Rows past the last item show nothing and are disabled.
    f.list->SetItemCount(3);
    f.ScrollRows(0);
    EXPECT_EQ(f.Shown(), Texts({L"0", L"1", L"2", L"", L""}));
    EXPECT_FALSE(f.list->GetItemControl(3)->IsEnabledInHierarchy(false));

    // Only a taller view brings more rows.
    NV::PositionPlacement position;
    NV::PlacementReference size;
    ASSERT_GE(f.list->GetPlacement(1, position, size), 0);
    size.absOffset = 130;
    f.list->SetPlacement(1, position, size);
    EXPECT_EQ(f.list->GetRowCount(), 7u);
}

TEST(LListBoxRowsTest, HiddenItemsHaveNoRow)
{
    RowsFixture f(100, 20, 10);
    ASSERT_EQ(f.list->SetItemHidden(3, true), S_OK);
    EXPECT_EQ(f.Shown(), Texts({L"0", L"1", L"2", L"4", L"5"}));
    EXPECT_EQ(f.list->RowOfItem(3), -1);
    EXPECT_EQ(f.list->RowOfItem(4), 3);
    EXPECT_EQ(f.list->IndexOfItemControl(ControlRCPtr(f.list->GetItemControl(3))), 4);
    EXPECT_EQ(f.list->GetContentHeight(), 180);
    f.ScrollRows(3);
    EXPECT_EQ(f.list->GetTopIndex(), 4);
    EXPECT_EQ(f.Shown(), Texts({L"4", L"5", L"6", L"7", L"8"}));

    // With fewer items shown than rows, the rows below the last one show none and are disabled,
    // whatever they showed before.
    {
        RowsFixture few(100, 20, 5);
        ASSERT_EQ(few.list->SetItemHidden(1, true), S_OK);
        EXPECT_EQ(few.Shown(), Texts({L"0", L"2", L"3", L"4", L""}));
        EXPECT_FALSE(few.list->GetItemControl(4)->IsEnabledInHierarchy(false));
    }

    // Every item hidden: the top is the first item, and no row shows one.
    for (std::uint32_t item = 0; item < 10; ++item)
        f.list->SetItemHidden(item, true);
    f.ScrollRows(2);
    EXPECT_EQ(f.list->GetTopIndex(), 0);
    EXPECT_EQ(f.list->EnsureItemVisible(5), 1);
}

TEST(LListBoxRowsTest, HidingTheTopItemOfAListAtItsTopBindsTheRowsToTheItemsBelow)
{
    RowsFixture f(100, 20, 10);
    ASSERT_EQ(f.list->SetItemHidden(0, true), S_OK);
    EXPECT_EQ(f.list->GetTopIndex(), 1);
    EXPECT_EQ(f.Shown(), Texts({L"1", L"2", L"3", L"4", L"5"}));
    for (std::uint32_t row = 0; row < 5; ++row)
        EXPECT_EQ(f.list->IndexOfItemControl(ControlRCPtr(f.list->GetItemControl(row))),
                  static_cast<std::int32_t>(row) + 1);
    f.Window().Click(kLeft, f.At(2, 30, 10));
    EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{3}));

    // The next one hidden as well, and the first shown again: the rows follow each time.
    ASSERT_EQ(f.list->SetItemHidden(1, true), S_OK);
    EXPECT_EQ(f.list->GetTopIndex(), 2);
    EXPECT_EQ(f.Shown(), Texts({L"2", L"3", L"4", L"5", L"6"}));
    ASSERT_EQ(f.list->SetItemHidden(0, false), S_OK);
    f.list->EnsureItemVisible(0);
    EXPECT_EQ(f.Shown(), Texts({L"0", L"2", L"3", L"4", L"5"}));
}

// Items 1, 3 and 5 hidden and the view two rows down: the rows show 4, 6, 7, 8 and 9, and the
// items above the top take fewer rows than their number. Each way of bringing an item into view
// leaves that item in a row, and the top where the offset names it.
TEST(LListBoxRowsTest, AnItemBroughtIntoViewBelowHiddenItemsGetsARow)
{
    const struct
    {
        const char* how;
        std::function<void(RowsFixture&)> bring;
        std::uint32_t item;
    } cases[] = {
        {"EnsureItemVisible", [](RowsFixture& f) { f.list->EnsureItemVisible(11); }, 11},
        {"SetSelectionRange", [](RowsFixture& f) { f.list->SetSelectionRange(11, -1, true); }, 11},
        {"Down from the last row",
         [](RowsFixture& f)
         {
             f.list->SetSelectionRange(9, -1, true);
             f.list->SetFocus(true);
             f.Window().KeyDown(0x28);
         },
         10},
        // The texts sort as "0", "1", "10", "11", "2", ...: the current item "9" goes last.
        {"a sort",
         [](RowsFixture& f)
         {
             f.list->SetSelectionRange(9, -1, true);
             f.list->SortItems();
         },
         11},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        RowsFixture f(100, 20, 12);
        for (const std::uint32_t item : {1u, 3u, 5u})
            ASSERT_EQ(f.list->SetItemHidden(item, true), S_OK);
        f.ScrollRows(2);
        ASSERT_EQ(f.Shown(), Texts({L"4", L"6", L"7", L"8", L"9"}));
        c.bring(f);
        EXPECT_GE(f.list->RowOfItem(c.item), 0);
        // The rows end with the last item: five shown items from the top.
        EXPECT_EQ(f.list->RowOfItem(11), 4);
        const std::uint32_t top = static_cast<std::uint32_t>(f.list->GetTopIndex());
        std::uint32_t shownAbove = 0;
        for (std::uint32_t i = 0; i < top; ++i)
            shownAbove += f.list->GetItemRecord(i).hidden ? 0 : 1;
        EXPECT_EQ(f.list->GetContentOrigin().y, 20.0 * shownAbove) << "the offset names the top";
    }
}

// Rows cloned when the view grows show the items that follow the rows above them, hidden items
// passed over.
TEST(LListBoxRowsTest, RowsAddedToATallerViewPassOverHiddenItems)
{
    RowsFixture f(100, 20, 12);
    for (const std::uint32_t item : {1u, 3u})
        ASSERT_EQ(f.list->SetItemHidden(item, true), S_OK);
    ASSERT_EQ(f.Shown(), Texts({L"0", L"2", L"4", L"5", L"6"}));
    NV::PositionPlacement position;
    NV::PlacementReference size;
    ASSERT_GE(f.list->GetPlacement(1, position, size), 0);
    size.absOffset = 140;
    f.list->SetPlacement(1, position, size);
    ASSERT_EQ(f.list->GetRowCount(), 7u);
    EXPECT_EQ(f.Shown(), Texts({L"0", L"2", L"4", L"5", L"6", L"7", L"8"}));
    for (std::uint32_t row = 0; row < 7; ++row)
        EXPECT_TRUE(f.list->GetItemControl(row)->IsEnabledInHierarchy(false)) << "row " << row;
}

// The list box against a plain model of its items: texts, hidden flags, the rows each item has
// and the item each row shows, the content height, and a sort's order with the anchor and end
// following their items, after each of many random operations. The model sorts by the steps as
// first written: the pairs sorted, then applied by exchanges, searching the later pairs for the
// place taken. The view as a user sees it: the offset names the top (passing a row for each
// shown item), the rows are full while enough items show, an item brought into view (or selected,
// or reached by a key) has a row, and Up and Down reach the next shown item.
void RunRandomOperations(std::uint32_t seed)
{
    RowsFixture f(100, 20, 0);
    f.list->SetFocus(true);
    std::vector<std::wstring> texts;
    std::vector<bool> hidden;
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t n)
    {
        return static_cast<std::uint32_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random));
    };
    // Texts that compare equal ignoring case, so that a sort meets equal keys.
    const wchar_t* const words[] = {L"b", L"B", L"a", L"c", L"A", L"ab", L"Ab", L"ba", L""};
    const auto sortModel =
        [&](std::uint32_t start, std::uint32_t count, std::int32_t& anchor, std::int32_t& end)
    {
        std::vector<std::pair<std::uint32_t, String>> pairs;
        for (std::uint32_t i = start; i < start + count; ++i)
            pairs.emplace_back(i, String(texts[i].c_str()));
        std::sort(pairs.begin(), pairs.end(),
                  [](const auto& a, const auto& b) { return a.second.Compare(b.second, false) < 0; });
        std::int32_t newAnchor = anchor;
        std::int32_t newEnd = end;
        for (std::uint32_t k = 0; k < count; ++k)
        {
            const auto from = static_cast<std::int32_t>(pairs[k].first);
            if (anchor == from)
                newAnchor = static_cast<std::int32_t>(start + k);
            if (end == from)
                newEnd = static_cast<std::int32_t>(start + k);
        }
        anchor = newAnchor;
        end = newEnd;
        for (std::uint32_t k = 0; k < count; ++k)
        {
            const std::uint32_t from = pairs[k].first;
            const std::uint32_t to = start + k;
            std::swap(texts[to], texts[from]);
            const bool hiddenTo = hidden[to];
            hidden[to] = hidden[from];
            hidden[from] = hiddenTo;
            for (std::uint32_t later = k + 1; later < count; ++later)
            {
                if (pairs[later].first == to)
                {
                    pairs[later].first = from;
                    break;
                }
            }
        }
    };
    // The shown item nearest the item, the earlier side first, as a scroll into view takes it;
    // -1 when none shows.
    const auto nearestShown = [&](std::int64_t item) -> std::int64_t
    {
        for (std::int64_t i = item; i >= 0; --i)
        {
            if (!hidden[static_cast<std::size_t>(i)])
                return i;
        }
        for (auto i = static_cast<std::size_t>(item); i < hidden.size(); ++i)
        {
            if (!hidden[i])
                return static_cast<std::int64_t>(i);
        }
        return -1;
    };

    for (int step = 0; step < 300; ++step)
    {
        const auto count = static_cast<std::uint32_t>(texts.size());
        const std::uint32_t operation = count < 3 ? 0 : pick(10);
        SCOPED_TRACE(testing::Message()
                     << "seed " << seed << ", step " << step << ", operation " << operation);
        // The item the operation brings into view, when it brings one.
        std::int64_t inView = -1;
        bool removed = false;
        if (operation <= 1 && count < 40)
        {
            const std::uint32_t at = pick(count + 1);
            const wchar_t* word = words[pick(std::size(words))];
            ASSERT_EQ(f.list->InsertItemData(at, NV::MakeWrapperStringable(String(word))),
                      static_cast<NVRESULT>(at));
            texts.insert(texts.begin() + at, word);
            hidden.insert(hidden.begin() + at, false);
        }
        else if (operation <= 1 || operation == 2)
        {
            const std::uint32_t at = pick(count);
            ASSERT_EQ(f.list->RemoveItem(at), static_cast<NVRESULT>(count - 1));
            texts.erase(texts.begin() + at);
            hidden.erase(hidden.begin() + at);
            removed = true;
        }
        else if (operation == 3)
        {
            const std::uint32_t at = pick(count);
            hidden[at] = !hidden[at];
            ASSERT_EQ(f.list->SetItemHidden(at, hidden[at]), S_OK);
        }
        else if (operation == 4)
        {
            f.list->SetSelectionRange(pick(count), static_cast<std::int32_t>(pick(count)), pick(2) == 0);
            const std::uint32_t start = pick(count);
            const std::uint32_t length = 1 + pick(count - start);
            std::int32_t anchor = f.list->GetAnchorIndex();
            std::int32_t end = f.list->GetEndIndex();
            sortModel(start, length, anchor, end);
            ASSERT_EQ(f.list->SortRange(start, length), S_OK);
            EXPECT_EQ(f.list->GetAnchorIndex(), anchor);
            EXPECT_EQ(f.list->GetEndIndex(), end);
            inView = end;
        }
        else if (operation == 5)
        {
            const std::uint32_t at = pick(count);
            texts[at] = words[pick(std::size(words))];
            f.list->SetItemData(at, NV::MakeWrapperStringable(String(texts[at].c_str())));
        }
        else if (operation == 6)
        {
            const std::uint32_t at = pick(count);
            f.list->EnsureItemVisible(at);
            inView = at;
        }
        else if (operation == 7)
        {
            const std::uint32_t at = pick(count);
            f.list->SetSelectionRange(at, -1, true);
            inView = at;
        }
        else if (operation == 8)
        {
            // Up or Down: the next shown item that way becomes the only one selected.
            const bool down = pick(2) == 0;
            const std::int64_t end = f.list->GetEndIndex();
            std::int64_t next = end + (down ? 1 : -1);
            while (next >= 0 && next < count && hidden[static_cast<std::size_t>(next)])
                next += down ? 1 : -1;
            const std::vector<std::uint32_t> before = f.list->GetSelectedIndices();
            f.Window().KeyDown(down ? 0x28 : 0x26);
            if (next >= 0 && next < count)
            {
                EXPECT_EQ(f.list->GetSelectedIndices(),
                          (std::vector<std::uint32_t>{static_cast<std::uint32_t>(next)}));
                inView = next;
            }
            else
            {
                EXPECT_EQ(f.list->GetSelectedIndices(), before) << "no shown item that way";
            }
        }
        else
        {
            f.ScrollRows(static_cast<int>(pick(count)));
        }

        ASSERT_EQ(f.list->GetItemCount(), texts.size());
        std::uint32_t shown = 0;
        for (std::uint32_t i = 0; i < texts.size(); ++i)
        {
            EXPECT_EQ(std::wstring(f.list->GetItemData(i)->ToString().GetBuffer()), texts[i]) << "item " << i;
            EXPECT_EQ(f.list->GetItemRecord(i).hidden, hidden[i]) << "item " << i;
            shown += hidden[i] ? 0 : 1;
        }
        EXPECT_EQ(f.list->GetContentHeight(), static_cast<std::int32_t>(20 * shown));
        // What the rows show from the top the list box reports.
        const std::int64_t top = f.list->GetTopIndex();
        const std::int64_t rows = f.list->GetRowCount();
        for (std::uint32_t i = 0; i < texts.size(); ++i)
        {
            std::int64_t row = -1;
            if (i >= top && !hidden[i])
            {
                row = 0;
                for (std::int64_t j = top; j < i; ++j)
                    row += hidden[static_cast<std::size_t>(j)] ? 0 : 1;
                if (row >= rows)
                    row = -1;
            }
            EXPECT_EQ(f.list->RowOfItem(i), row) << "item " << i;
        }
        std::int64_t item = top;
        for (std::uint32_t row = 0; row < rows && top < static_cast<std::int64_t>(texts.size());
             ++row, ++item)
        {
            while (item < static_cast<std::int64_t>(texts.size()) && hidden[static_cast<std::size_t>(item)])
                ++item;
            EXPECT_EQ(f.list->IndexOfItemControl(ControlRCPtr(f.list->GetItemControl(row))), item)
                << "row " << row;
            const std::wstring expected =
                item < static_cast<std::int64_t>(texts.size()) ? texts[static_cast<std::size_t>(item)] : L"";
            EXPECT_EQ(std::wstring(f.list->GetItemControl(row)->GetText().GetBuffer()), expected)
                << "row " << row;
        }
        if (shown > 0)
        {
            // The first row shows the item the offset names: so many shown items passed, or the
            // last shown one.
            const auto passing = static_cast<std::uint32_t>(f.list->GetContentOrigin().y / 20.0);
            std::int64_t named = -1;
            std::uint32_t passed = 0;
            for (std::uint32_t i = 0; i < texts.size() && passed <= passing; ++i)
            {
                if (!hidden[i])
                {
                    named = i;
                    ++passed;
                }
            }
            EXPECT_EQ(f.list->IndexOfItemControl(ControlRCPtr(f.list->GetItemControl(0))), named)
                << "the item the offset names";
            // Five rows fit: with a page of items or more, a scroll into view (a removal ends with
            // one) stops at the last page.
            if ((inView >= 0 || removed) && shown >= 5)
            {
                EXPECT_GE(shown - std::min(passing, shown), 5u) << "the view past its last page";
            }
        }
        if (inView >= 0 && inView < static_cast<std::int64_t>(texts.size()))
        {
            const std::int64_t expected = nearestShown(inView);
            if (expected >= 0)
            {
                EXPECT_GE(f.list->RowOfItem(static_cast<std::uint32_t>(expected)), 0)
                    << "item " << expected << " brought into view";
            }
        }
        if (testing::Test::HasFailure())
            break;
    }
}

TEST(LListBoxRowsTest, RandomOperationsLeaveWhatThePlainStepsLeave)
{
    for (std::uint32_t seed = 20261216; seed < 20261216 + 40 && !testing::Test::HasFailure(); ++seed)
        RunRandomOperations(seed);
}

TEST(LListBoxRowsTest, EnsureItemVisibleScrollsByWholeRows)
{
    RowsFixture f(100, 20, 10);
    EXPECT_EQ(f.list->EnsureItemVisible(9), S_OK);
    EXPECT_EQ(f.list->GetTopIndex(), 5);
    EXPECT_EQ(f.Shown(), Texts({L"5", L"6", L"7", L"8", L"9"}));
    EXPECT_EQ(f.list->GetContentOrigin().y, 100.0);
    f.list->EnsureItemVisible(7);
    EXPECT_EQ(f.list->GetTopIndex(), 5) << "shown already";
    EXPECT_EQ(f.list->EnsureItemVisible(0), S_OK);
    EXPECT_EQ(f.list->GetTopIndex(), 0);
    // The keys move the view with the current item.
    f.list->SetSelectionRange(4, -1, true);
    f.list->SetFocus(true);
    f.Window().KeyDown(0x28);
    EXPECT_EQ(f.list->GetTopIndex(), 1);
    EXPECT_EQ(f.list->HitTestItem({5.0, 85.0}), 5);
    EXPECT_EQ(f.list->HitTestItem({5.0, 100.0}), -1) << "below the view";

    // What other controls ask of the rows: the rectangle, the hot state and the look of an item's.
    EXPECT_EQ(f.list->GetItemRect(3), f.list->GetItemControl(2)->GetRect());
    EXPECT_EQ(f.list->GetItemRect(0), (NV::RectT<double>{}));
    EXPECT_EQ(f.list->SetItemHot(0, true), 1);
    EXPECT_EQ(f.list->SetItemHot(3, true), S_OK);
    EXPECT_TRUE(f.list->GetItemControl(2)->IsHot());
    EXPECT_EQ(f.list->SetItemLook(3, 1), 1) << "the rows have one look";
    EXPECT_EQ(f.list->SetItemLook(3, 0), S_OK);
}

TEST(LListBoxRowsTest, APressSelectsAndFollowsItsItemToAnotherRow)
{
    // 90 pixels: the fifth row shows half.
    RowsFixture f(90, 20, 10);
    ASSERT_EQ(f.list->GetRowCount(), 5u);
    const RCPtr<LListBoxItem> lastRow = f.list->GetItemControl(4);
    const Point press = f.At(4, 30, 5);
    f.Window().Press(kLeft, press);
    EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{4}));
    EXPECT_EQ(f.list->GetTopIndex(), 1) << "scrolled into view";
    // Item 4 is in row 3 now: it has the press, and the pointer is where the item went.
    const RCPtr<LListBoxItem> itemRow = f.list->GetItemControl(3);
    EXPECT_EQ(itemRow->GetText(), String(L"4"));
    EXPECT_TRUE(itemRow->HasCapture());
    EXPECT_FALSE(lastRow->HasCapture());
    EXPECT_EQ(f.Window().GetCaptureControl().Get(), static_cast<NV::LControl*>(itemRow.Get()));
    ASSERT_EQ(f.harness.services.cursorMoves.size(), 1u);
    EXPECT_EQ(f.harness.services.cursorMoves[0].point, (Point{press.x, press.y - 20}));
    f.Window().Release(kLeft, f.harness.services.cursorMoves[0].point);
    EXPECT_FALSE(itemRow->HasCapture());
    EXPECT_EQ(f.events->Of(NV::NID_SELECTION_CHANGE).size(), 1u);

    // A right press reports its item and leaves the selection alone.
    f.Window().Click(kRight, f.At(1, 30, 10));
    EXPECT_EQ(f.events->Of(NV::NID_ITEM_RIGHT_CLICK), (std::vector<int>{2}));
    EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{4}));

    // A double click: its first press selects, its second reports.
    f.Window().Click(kLeft, f.At(0, 30, 10));
    EXPECT_TRUE(f.events->Of(NV::NID_ITEM_DOUBLE_CLICKED).empty());
    f.Window().DoubleClick(kLeft, f.At(0, 30, 10));
    f.Window().Release(kLeft, f.At(0, 30, 10));
    EXPECT_EQ(f.events->Of(NV::NID_ITEM_DOUBLE_CLICKED).size(), 1u);
    EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{1}));
}

TEST(LListBoxRowsTest, InHoverSelectModeThePointerSelectsAndAReleaseActivates)
{
    RowsFixture f(100, 20, 10);
    f.list->SetHoverSelect(true);
    f.Window().MoveTo(f.At(1, 30, 10));
    EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{1}));
    f.Window().MoveTo(f.At(3, 30, 10));
    EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{3}));
    EXPECT_TRUE(f.events->Of(NV::NID_SELECTION_CHANGE).empty());
    EXPECT_FALSE(f.events->Of(NV::NID_ITEM_HOVER_CONDITION_CHANGE).empty());

    // The press goes to the list box; a drag selects on the way, the release activates.
    f.Window().Press(kLeft, f.At(3, 30, 10));
    f.Window().MoveTo(f.At(2, 30, 10));
    EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{2}));
    f.Window().Release(kLeft, f.At(2, 30, 10));
    EXPECT_EQ(f.events->Of(NV::NID_ITEM_ACTIVATED).size(), 1u);
    EXPECT_FALSE(f.list->IsVisible(false));
    EXPECT_TRUE(f.events->Of(NV::NID_SELECTION_CHANGE).empty());
}

TEST(LListBoxRowsTest, ZeroHeightTemplateRowsScrollByTheFallbackHeight)
{
    RowsFixture f(100, 0, 10);
    EXPECT_EQ(f.list->GetRowHeight(), 14);
    EXPECT_EQ(f.list->GetContentHeight(), 140);
    EXPECT_EQ(f.list->GetRowCount(), 1u) << "cloning ends";
}

TEST(LListBoxRowsTest, FixedRowsFromTheSkinAreTheItems)
{
    RowsFixture f(Skin(100, Row("item1", 20, "one", 0) + "," + Row("item2", 20, "two", 20) + "," +
                                Row("item4", 20, "four", 40)),
                  0);
    EXPECT_EQ(f.list->GetItemCount(), 2u);
    EXPECT_EQ(f.list->GetRowCount(), 2u);
    EXPECT_EQ(f.list->GetItemData(0)->ToString(), String(L"one"));
    EXPECT_EQ(f.list->GetItemData(1)->ToString(), String(L"two"));
    f.Window().Click(kLeft, f.At(1, 30, 10));
    EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{1}));
}

TEST(LListBoxRowsTest, ATemplateListTakesItsItemsFromItsStringTable)
{
    RowsFixture f(Skin(100, Row("templateItem", 20), Json::Strings({{"ITEM.0", "zero"}, {"ITEM.2", "two"}})),
                  0);
    EXPECT_EQ(f.Shown(), Texts({L"zero", L"", L"two", L"", L""}));
}

TEST(LListBoxRowsTest, AListThatGrowsWithItsItemsWidensForALongOneAndNarrowsAgain)
{
    const std::string expanding = R"({"name": "templateItem", "class": "Framework.ListBoxItem", "skin": "Row",
        "font": {"xOverflow": "expand"}, "layout": )" +
                                  Json::Layout(0, 0, 40, 20) + "}";
    RowsFixture f(Skin(100, expanding), 3);
    EXPECT_EQ(f.list->GetRect().width, 180.0) << "never below the width it was made with";
    const std::int32_t shortWidth = f.list->GetMaxItemWidth();
    EXPECT_LT(shortWidth, 180);

    f.list->InsertItemData(1, NV::MakeWrapperStringable(String(std::wstring(60, L'w').c_str())));
    const std::int32_t longWidth = f.list->GetMaxItemWidth();
    EXPECT_GT(longWidth, 180);
    EXPECT_EQ(f.list->GetRect().width, static_cast<double>(longWidth));
    EXPECT_EQ(f.list->GetClientExtent().width, static_cast<double>(longWidth));

    f.list->RemoveItem(1);
    EXPECT_EQ(f.list->GetMaxItemWidth(), shortWidth);
    EXPECT_EQ(f.list->GetRect().width, 180.0);
}

// Measures with fixed advances, as the recording renderer does, but gives an empty text a width
// of its own (a glyph renderer's bounds may have one), and counts what it measures.
class LEmptyWidthRenderer : public RendererTesting::LRecordingRenderer
{
public:
    static constexpr float kEmptyWidth = 5.0f;

    NV::RectT<float> MeasureString(const String& text, const NV::ConstRCPtr<NV::LFont>& font) const override
    {
        if (text.IsEmpty())
        {
            ++emptyMeasured;
            return {0.0f, 0.0f, kEmptyWidth, 0.0f};
        }
        ++textsMeasured[std::wstring(text.GetBuffer())];
        return LRecordingRenderer::MeasureString(text, font);
    }

    mutable int emptyMeasured = 0;
    mutable std::map<std::wstring, int> textsMeasured;
};

TEST(LListBoxRowsTest, AFillMeasuresEveryTextAsTheRendererDoesEmptyOnesIncluded)
{
    // The widths an item takes: the row's margin and its text's advance, or the renderer's width
    // for an empty text. Each text is measured as often as a fill always measured it.
    struct Case
    {
        const char* what;
        bool withData;         // else items without data
        const wchar_t* second; // the second item's text; every other one is empty
        float widestText;
        int secondMeasured;
    };
    const Case cases[] = {
        {"items without data", false, L"", LEmptyWidthRenderer::kEmptyWidth, 0},
        {"empty texts", true, L"", LEmptyWidthRenderer::kEmptyWidth, 0},
        {"one text among empty ones", true, L"abcd", 4 * LEmptyWidthRenderer::kAdvance, 1},
    };
    constexpr std::uint32_t kCount = 40;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RowsFixture f(100, 20, 0);
        const auto renderer = NV::MakeRC<LEmptyWidthRenderer>();
        const RendererTesting::CApplicationRendererScope scope(renderer);
        // The margin: a one-character item's width less its advance.
        NV::StringArrayT<wchar_t, char> one;
        one.Append(String(L"x"));
        f.list->SetItemTexts(one);
        const std::int32_t margin =
            f.list->GetItemWidth(0) - static_cast<std::int32_t>(LEmptyWidthRenderer::kAdvance);
        f.list->SetItemCount(0);
        renderer->textsMeasured.clear();

        if (c.withData)
        {
            NV::StringArrayT<wchar_t, char> texts;
            for (std::uint32_t i = 0; i < kCount; ++i)
                texts.Append(String(i == 1 ? c.second : L""));
            f.list->SetItemTexts(texts);
        }
        else
        {
            f.list->SetItemCount(kCount);
        }
        EXPECT_EQ(f.list->GetMaxItemWidth(), margin + static_cast<std::int32_t>(c.widestText));
        EXPECT_EQ(f.list->GetItemWidth(0),
                  margin + static_cast<std::int32_t>(LEmptyWidthRenderer::kEmptyWidth));
        EXPECT_GT(renderer->emptyMeasured, 0);
        const auto measured = renderer->textsMeasured.find(c.second);
        EXPECT_EQ(measured == renderer->textsMeasured.end() ? 0 : measured->second, c.secondMeasured);
    }
}

// Measures every character 10 pixels wide, where the window's renderer measures 6.
class LWideRenderer : public RendererTesting::LRecordingRenderer
{
public:
    NV::RectT<float> MeasureString(const String& text, const NV::ConstRCPtr<NV::LFont>&) const override
    {
        return {0.0f, 0.0f, 10.0f * static_cast<float>(text.GetLength()), 0.0f};
    }
};

TEST(LListBoxRowsTest, TheWidestItemFoundAgainIsTheWidestAFullMeasureFinds)
{
    // The list keeps each item's width from when its data came and counts them by width. Whenever
    // it looks for the widest again (the widest narrowed or removed, or asked outright), that
    // must be what measuring every item now gives: also after data moved between items, was
    // stored around the width-keeping steps, or the renderer changed.
    using Renderer = std::optional<RendererTesting::CApplicationRendererScope>;
    const auto text = [](const wchar_t* t)
    {
        return NV::MakeWrapperStringable(String(t));
    };
    struct Case
    {
        const char* what;
        std::function<void(LListBox&, Renderer&)> change;
    };
    const Case cases[] = {
        {"the widest removed",
         [](LListBox& list, Renderer&)
         {
             list.RemoveItem(0);
         }},
        {"one of two widest removed",
         [&](LListBox& list, Renderer&)
         {
             list.SetItemData(2, text(L"abcde"));
             list.RemoveItem(0);
         }},
        {"the widest narrowed",
         [&](LListBox& list, Renderer&)
         {
             list.SetItemData(0, text(L"x"));
         }},
        {"data moved, then the widest narrowed",
         [&](LListBox& list, Renderer&)
         {
             list.ReorderItemData({2, 0, 1, 3}, {false, false, false, false});
             list.SetItemData(1, text(L"x"));
         }},
        {"fields stored, then the widest removed",
         [&](LListBox& list, Renderer&)
         {
             list.SetItemFields(3, text(L"abcdefgh"), 0.0, false, false);
             list.RemoveItem(0);
         }},
        {"another renderer",
         [](LListBox& list, Renderer& renderer)
         {
             renderer.emplace(NV::MakeRC<LWideRenderer>());
             list.UpdateMaxItemWidth();
         }},
        {"emptied and filled again",
         [](LListBox& list, Renderer&)
         {
             list.RemoveAllItems();
             NV::StringArrayT<wchar_t, char> texts;
             texts.Append(String(L"ab"));
             texts.Append(String(L"abcdef"));
             list.SetItemTexts(texts);
             list.RemoveItem(1);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RowsFixture f(100, 20, 0);
        NV::StringArrayT<wchar_t, char> texts;
        for (const wchar_t* t : {L"wwwww", L"ab", L"abc", L"a"})
            texts.Append(String(t));
        f.list->SetItemTexts(texts);
        Renderer renderer;
        c.change(*f.list, renderer);
        std::int32_t widest = 0;
        for (std::uint32_t i = 0; i < f.list->GetItemCount(); ++i)
            widest = std::max(widest, f.list->GetItemWidth(i));
        EXPECT_GT(widest, 0);
        EXPECT_EQ(f.list->GetMaxItemWidth(), widest);
    }
}

TEST(LListBoxRowsTest, RowsWiderThanTheViewStartAtItsLeftEdgeAndScrollAcross)
{
    // A fixed 180-pixel template in a 180-pixel view: each row is that wide plus its widest text.
    RowsFixture f(100, 20, 3);
    f.list->InsertItemData(1, NV::MakeWrapperStringable(String(std::wstring(20, L'w').c_str())));
    const double width = f.list->GetMaxItemWidth();
    ASSERT_GT(width, 180.0);
    ASSERT_LT(width, 400.0);
    const auto expectRowsAt = [&](double x, const char* what)
    {
        for (std::uint32_t row = 0; row < f.list->GetRowCount(); ++row)
        {
            const NV::RectT<double> rect = f.list->GetItemControl(row)->GetRect();
            EXPECT_EQ(rect.x, x) << what << ", row " << row;
            EXPECT_EQ(rect.width, width) << what << ", row " << row;
        }
    };
    expectRowsAt(0.0, "wider than the view");
    // A click on a row's first pixels reaches it.
    f.Window().Click(kLeft, f.At(1, 1, 10));
    EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{1}));
    // Scrolled across as far as it goes, the view ends where the rows do.
    EXPECT_EQ(f.list->GetScrollRect(ControlRCPtr()).width + 180.0, width);

    // In a view wide enough the rows sit in its middle; narrowed again, they start at its left.
    f.list->SetScrollOffset({0.0, 0.0});
    NV::PositionPlacement position;
    NV::PlacementReference size;
    ASSERT_GE(f.list->GetPlacement(0, position, size), 0);
    size.absOffset = 400;
    f.list->SetPlacement(0, position, size);
    const NV::RectT<double> centred = f.list->GetItemControl(0)->GetRect();
    EXPECT_NEAR(centred.x + centred.width / 2, 200.0, 1.0);
    size.absOffset = 180;
    f.list->SetPlacement(0, position, size);
    expectRowsAt(0.0, "narrowed again");
}

TEST(LListBoxRowsTest, AnEditableRowsCommitChangesTheItemItShows)
{
    const std::string editable =
        R"({"name": "templateItem", "class": "Framework.ListBoxItem", "skin": "EditRow",
        "layout": )" +
        Json::Layout(0, 0, 180, 20) + "}";
    RowsFixture f(Skin(100, editable), 7);
    EXPECT_TRUE(f.list->HasEditableRows());
    f.ScrollRows(2);

    auto* editor = dynamic_cast<LStubTextBox*>(f.list->GetItemControl(1)->GetEditor().Get());
    ASSERT_NE(editor, nullptr);
    editor->Commit(L"typed");
    EXPECT_EQ(f.list->GetItemData(3)->ToString(), String(L"typed"));
    EXPECT_EQ(f.list->GetItemControl(1)->GetText(), String(L"typed"));
    EXPECT_EQ(f.events->Of(NV::NID_ITEM_EDITED), (std::vector<int>{3}));
}

TEST(LListBoxRowsTest, TheSkinAppliedAnewKeepsItemsAndSelectionInNewRows)
{
    RowsFixture f(100, 20, 10);
    f.list->SetSelectionRange(6, -1, true);
    f.ScrollRows(2);

    ASSERT_EQ(f.harness.factory->ApplySkinDescriptor(ControlRCPtr(f.list)), S_OK);
    EXPECT_FALSE(f.list->FindChildByName(String(L"templateItem")));
    // The rows are cloned again from the new template, under the same names.
    ASSERT_EQ(f.list->GetRowCount(), 5u);
    EXPECT_EQ(f.list->GetItemControl(4)->GetName(), String(L"ItemControl5"));
    EXPECT_EQ(f.list->GetChildren().Count(), 5u);
    EXPECT_EQ(f.list->GetItemCount(), 10u);
    EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{6}));
    EXPECT_EQ(f.Shown(), Texts({L"2", L"3", L"4", L"5", L"6"}));
    EXPECT_EQ(f.list->GetRowHeight(), 20);
}
// The list box of the list controls' skin: a view of five whole rows and half of a sixth with a
// vertical scroll bar, the items "0" to count - 1, focused.
struct ViewFixture
{
    explicit ViewFixture(std::uint32_t count) : harness(ListControlsTesting::Skin(), 600, 400)
    {
        ListControlsTesting::RegisterListControls(harness);
        list = harness.Create<LListBox>(L"list");
        EXPECT_TRUE(list);
        NV::StringArrayT<wchar_t, char> texts;
        for (std::uint32_t i = 0; i < count; ++i)
            texts.Append(String::Format(L"%u", i));
        list->SetItemTexts(texts);
        list->SetFocus(true);
    }
    double Offset() const { return list->GetContentOrigin().y; }
    std::uint32_t ShownItems() const
    {
        std::uint32_t shown = 0;
        for (std::uint32_t i = 0; i < list->GetItemCount(); ++i)
            shown += list->GetItemRecord(i).hidden ? 0 : 1;
        return shown;
    }
    // The largest offset: a whole row for each shown item the five whole rows of the view leave.
    double Largest() const { return 20.0 * std::max<std::int64_t>(0, std::int64_t{ShownItems()} - 5); }
    // The bar's value in rows.
    double BarRows() const
    {
        const RCPtr<NV::LScrollbar>& bar = list->GetVBar();
        return bar->ToUserValue(bar->GetValue());
    }
    Point Inside() const
    {
        const NV::PointT<double> origin = list->GetOriginInRoot();
        return {static_cast<std::int32_t>(origin.x) + 40, static_cast<std::int32_t>(origin.y) + 30};
    }

    LSkinHarness harness;
    RCPtr<LListBox> list;
};

// Sequences of steps that change the content height, and after each step the view: the offset
// within 0 and its largest value, the top item a shown one (the one the offset names), the bar at
// the offset, Home back at offset 0 and a wheel step down never moving up.
TEST(LListBoxRowsTest, TheViewStaysInItsRangeWithTheBarAtItsOffsetAfterEveryStep)
{
    using Step = std::pair<const char*, std::function<void(LListBox&)>>;
    const auto hide = [](std::uint32_t item, bool hidden = true)
    {
        return [=](LListBox& list)
        {
            list.SetItemHidden(item, hidden);
        };
    };
    const struct
    {
        const char* name;
        std::uint32_t items;
        std::vector<Step> steps;
    } cases[] = {
        {"every other item hidden at the end",
         12,
         {{"scrolled to the end",
           [](LListBox& list)
           {
               list.EnsureItemVisible(11);
           }},
          {"1 hidden", hide(1)},
          {"3 hidden", hide(3)},
          {"5 hidden", hide(5)},
          {"7 hidden", hide(7)},
          {"9 hidden", hide(9)},
          {"11 hidden", hide(11)}}},
        {"items removed at the end",
         8,
         {{"scrolled to the end",
           [](LListBox& list)
           {
               list.EnsureItemVisible(7);
           }},
          {"0 removed",
           [](LListBox& list)
           {
               list.RemoveItem(0);
           }},
          {"the last removed",
           [](LListBox& list)
           {
               list.RemoveItem(list.GetItemCount() - 1);
           }},
          {"0 removed",
           [](LListBox& list)
           {
               list.RemoveItem(0);
           }}}},
        // "0" to "5" hidden sort to 0, 1 and 4 to 7: the top's place names a hidden item.
        {"a sort at the end",
         12,
         {{"0 to 5 hidden",
           [](LListBox& list)
           {
               for (std::uint32_t item = 0; item < 6; ++item)
                   list.SetItemHidden(item, true);
           }},
          {"scrolled to the end",
           [](LListBox& list)
           {
               list.EnsureItemVisible(11);
           }},
          {"sorted",
           [](LListBox& list)
           {
               list.SortItems();
           }}}},
        {"an insert above a hidden first item",
         4,
         {{"0 hidden", hide(0)},
          {"an insert at 0",
           [](LListBox& list)
           {
               list.InsertItemData(0, NV::MakeWrapperStringable(L"new"));
           }}}},
        {"items shown again above the only one shown",
         24,
         {{"all but 6 hidden",
           [](LListBox& list)
           {
               for (std::uint32_t item = 0; item < 24; ++item)
                   list.SetItemHidden(item, item != 6);
           }},
          {"0 shown", hide(0, false)},
          {"2 shown", hide(2, false)},
          {"4 shown", hide(4, false)},
          {"8 shown", hide(8, false)},
          {"10 shown", hide(10, false)},
          {"12 shown", hide(12, false)},
          {"14 shown", hide(14, false)},
          {"16 shown", hide(16, false)},
          {"18 shown", hide(18, false)},
          {"20 shown", hide(20, false)},
          {"22 shown", hide(22, false)}}},
    };
    constexpr std::uint32_t kVkHome = 0x24;
    for (const auto& c : cases)
    {
        for (std::size_t last = 0; last < c.steps.size(); ++last)
        {
            SCOPED_TRACE(std::string(c.name) + ", after: " + c.steps[last].first);
            // Each look at the view changes it: every one starts from a list that took the steps.
            const auto run = [&](ViewFixture& f)
            {
                for (std::size_t k = 0; k <= last; ++k)
                    c.steps[k].second(*f.list);
            };
            ViewFixture f(c.items);
            run(f);
            const double offset = f.Offset();
            EXPECT_GE(offset, 0.0);
            EXPECT_LE(offset, f.Largest()) << f.ShownItems() << " items shown";
            const std::int32_t top = f.list->GetTopIndex();
            ASSERT_TRUE(f.list->GetItemRecord(static_cast<std::uint32_t>(top)).hidden == false)
                << "the top item " << top << " is hidden";
            EXPECT_EQ(f.list->IndexOfItemControl(ControlRCPtr(f.list->GetItemControl(0))), top);
            const bool barShown = f.list->GetVBar()->IsVisible(false);
            EXPECT_EQ(barShown, f.ShownItems() * 20.0 > ListControlsTesting::kViewHeight);
            if (barShown)
            {
                EXPECT_EQ(f.BarRows(), offset / 20.0) << "the bar's value";
            }

            ViewFixture home(c.items);
            run(home);
            home.harness.window->KeyDown(kVkHome);
            EXPECT_EQ(home.Offset(), 0.0) << "after Home";

            ViewFixture wheel(c.items);
            run(wheel);
            wheel.harness.window->Wheel(wheel.Inside(), 0);
            EXPECT_GE(wheel.Offset(), offset) << "after a wheel step down";
        }
    }
}
// A selection made by a key, a click or a call makes its item the anchor and the end even when
// it was the only item selected already, with no notification: an insert above it moved neither,
// and the keys go on from it.
TEST(LListBoxRowsTest, AKeyAClickOrACallMakesItsItemCurrentWhenTheSelectionStays)
{
    constexpr std::uint32_t kVkUp = 0x26;
    constexpr std::uint32_t kVkDown = 0x28;
    const struct
    {
        const char* how;
        // Selects item 0 or 2 in its own way, and answers it.
        std::function<std::uint32_t(ViewFixture&)> select;
        // Selects the item again in the same way after the insert.
        std::function<void(ViewFixture&, std::uint32_t)> again;
    } cases[] = {
        {"Down",
         [](ViewFixture& f)
         {
             f.harness.window->KeyDown(kVkDown);
             return 0u;
         },
         [](ViewFixture& f, std::uint32_t)
         {
             f.harness.window->KeyDown(kVkDown);
         }},
        {"a click on its row",
         [](ViewFixture& f)
         {
             f.list->SetSelectionRange(2, -1, true);
             return 2u;
         },
         [](ViewFixture& f, std::uint32_t item)
         {
             const std::int32_t row = f.list->RowOfItem(item);
             ASSERT_GE(row, 0);
             const NV::PointT<double> origin =
                 f.list->GetItemControl(static_cast<std::uint32_t>(row))->GetOriginInRoot();
             f.harness.window->Click(
                 kLeft, {static_cast<std::int32_t>(origin.x) + 30, static_cast<std::int32_t>(origin.y) + 10});
         }},
        {"SetSelectionRange",
         [](ViewFixture& f)
         {
             f.list->SetSelectionRange(2, -1, true);
             return 2u;
         },
         [](ViewFixture& f, std::uint32_t item)
         {
             f.list->SetSelectionRange(item, -1, true);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        ViewFixture f(8);
        const RCPtr<LListEvents> events = NV::MakeRC<LListEvents>();
        ASSERT_GE(f.list->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(events),
                                                  NV::NID_SELECTION_CHANGE),
                  0);
        const std::uint32_t first = c.select(f);
        f.list->InsertItemData(0, NV::MakeWrapperStringable(L"new"));
        const std::uint32_t item = first + 1;
        ASSERT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{item}))
            << "the selection follows";
        const std::size_t notices = events->Count(NV::NID_SELECTION_CHANGE);
        c.again(f, item);
        EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{item}));
        EXPECT_EQ(f.list->GetAnchorIndex(), static_cast<std::int32_t>(item));
        EXPECT_EQ(f.list->GetEndIndex(), static_cast<std::int32_t>(item));
        EXPECT_EQ(events->Count(NV::NID_SELECTION_CHANGE), notices) << "the selection stayed";

        f.list->SetFocus(true);
        f.harness.window->KeyDown(kVkDown);
        EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{item + 1})) << "Down";
        f.harness.window->KeyDown(kVkUp);
        f.harness.window->KeyDown(kVkUp);
        EXPECT_EQ(f.list->GetSelectedIndices(), (std::vector<std::uint32_t>{item - 1})) << "Up, Up";
    }
}
} // namespace ListBoxRowsTesting

// The multi-column list box built from a skin text through the harness: three columns with their
// headers, kept in step as one table (selection, hover, vertical scroll), sorted by a header, its
// row operations, the item notifications it passes on with their cell, and a table without
// columns.
#include "Controls/LMultiColumnListBox.h"

#include "Controls/LButton.h"
#include "Controls/LListBox.h"
#include "Controls/LListBoxItem.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LWrapperStringable.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace MultiColumnTesting
{
using ControlTesting::LSkinHarness;
using NV::LButton;
using NV::LListBox;
using NV::LMultiColumnListBox;
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;
using Point = NV::PointT<std::int32_t>;

constexpr std::int32_t kTableLeft = NV::LMouseButtonParam::kLeft;
constexpr std::int32_t kTableRight = NV::LMouseButtonParam::kRight;
constexpr std::uint32_t kTableVkDown = 0x28;

// What the table posts: the name and the cell {column, row} ({-2, -2} without one).
class LTableEvents : public NV::LNotificationReceiver
{
public:
    struct Event
    {
        std::wstring name;
        int column = -2;
        int row = -2;
        bool operator==(const Event&) const = default;
    };
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        Event event{notification->GetID()};
        if (const auto* cell =
                dynamic_cast<const LMultiColumnListBox::LCellParam*>(notification->GetPayload().Get()))
        {
            event.column = cell->first;
            event.row = cell->second;
            EXPECT_EQ(std::wstring(cell->ToString().GetBuffer()), std::to_wstring(cell->first))
                << "its column";
        }
        events.push_back(event);
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }
    std::vector<Event> Named(const wchar_t* name) const
    {
        std::vector<Event> named;
        for (const Event& event : events)
        {
            if (event.name == name)
                named.push_back(event);
        }
        return named;
    }
    std::vector<Event> events;
};

// A table "table" at (10, 10), 300 x 120: headers 1 to 4 (80 x 20) at the top, columns 1 to 3
// (80 x 100, rows 20 high) below them. The fourth header has no column. The table "bare" has
// neither.
std::string TableSkin()
{
    std::string children;
    for (int n = 1; n <= 4; ++n)
    {
        children += R"({"name": "buttonColumnHeader)" + std::to_string(n) +
                    R"(", "class": "Framework.Button", "skin": "Header", "layout": )" +
                    Json::Layout(80.0 * (n - 1), 0, 80, 20) + "},";
    }
    for (int n = 1; n <= 3; ++n)
    {
        children += R"({"name": "listboxNoScroll)" + std::to_string(n) +
                    R"(", "class": "Framework.ListBox", "skin": "Column", "layout": )" +
                    Json::Layout(80.0 * (n - 1), 20, 80, 100) + "}" + (n < 3 ? "," : "");
    }
    const std::string row =
        R"({"name": "templateItem", "class": "Framework.ListBoxItem", "skin": "Row", "layout": )" +
        Json::Layout(0, 0, 80, 20) + "}";
    return R"({"colorizers": [{"name": "C", "type": "solid", "color": "#204000FF"}],
        "parts": [{"name": "P", "width": 4, "height": 4, "resize": "stretch", "colorizer": "C"}],
        "looks": [{"name": "L", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0,
                   "offsetBottom": 0}}],
        "controls": [{"class": "Framework.Button", "skin": "Header", "lookList": ["L", "L"]},
                     {"class": "Framework.ListBoxItem", "skin": "Row", "lookList": ["L"]},
                     {"class": "Framework.ListBox", "skin": "Column", "lookList": ["L"], "subControls": [)" +
           row + R"(]},
                     {"class": "Framework.listbox2ColumnSortable", "skin": "Table", "lookList": ["L"],
                      "subControls": [)" +
           children + R"(]},
                     {"class": "Framework.listbox2ColumnSortable", "skin": "Bare", "lookList": ["L"]}],
        "skins": [{"name": "S", "subControls": [
            {"name": "table", "class": "Framework.listbox2ColumnSortable", "skin": "Table", "layout": )" +
           Json::Layout(10, 10, 300, 120) + R"(},
            {"name": "bare", "class": "Framework.listbox2ColumnSortable", "skin": "Bare", "layout": )" +
           Json::Layout(10, 200, 100, 50) + "}]}]}";
}

NV::RCPtrArray<NV::LTaggableObject> Cells(std::initializer_list<const wchar_t*> texts)
{
    NV::RCPtrArray<NV::LTaggableObject> cells;
    for (const wchar_t* text : texts)
        cells.Append(NV::MakeWrapperStringable(String(text)));
    return cells;
}

struct TableFixture
{
    // Rows "<first>" "<first>2" "<first>3" for each first cell given.
    explicit TableFixture(std::initializer_list<const wchar_t*> firstCells) : harness(TableSkin(), 400, 300)
    {
        harness.Register<LMultiColumnListBox>();
        harness.Register<LListBox>();
        harness.Register<NV::LListBoxItem>();
        harness.Register<LButton>();
        table = harness.Create<LMultiColumnListBox>(L"table");
        EXPECT_TRUE(table);
        for (const wchar_t* first : firstCells)
        {
            const std::wstring text(first);
            EXPECT_GE(table->InsertRow(static_cast<std::uint32_t>(table->GetItemCount()),
                                       Cells({first, (text + L"2").c_str(), (text + L"3").c_str()})),
                      0);
        }
        for (const wchar_t* id : {NV::NID_SELECTION_CHANGE, NV::NID_ITEM_ACTIVATED,
                                  NV::NID_ITEM_DOUBLE_CLICKED, NV::NID_ITEM_RIGHT_CLICK, NV::NID_ITEM_EDITED})
            EXPECT_GE(table->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(events), id), 0);
    }
    std::vector<std::wstring> Column(std::uint32_t column) const
    {
        std::vector<std::wstring> texts;
        for (std::int32_t row = 0; row < table->GetItemCount(); ++row)
            texts.emplace_back(table->GetCellText(column, static_cast<std::uint32_t>(row)).GetBuffer());
        return texts;
    }
    std::vector<std::uint32_t> Selected(std::uint32_t column) const
    {
        return table->GetColumnListBox(column)->GetSelectedIndices();
    }
    // A point in the middle of the row in view position row of the column, in window coordinates.
    Point At(std::uint32_t column, std::uint32_t row) const
    {
        const NV::PointT<double> origin =
            table->GetColumnListBox(column)->GetItemControl(row)->GetOriginInRoot();
        return {static_cast<std::int32_t>(origin.x) + 40, static_cast<std::int32_t>(origin.y) + 10};
    }
    void ClickHeader(std::uint32_t header)
    {
        harness.Advance(1000);
        const NV::PointT<double> origin = table->GetHeader(header)->GetOriginInRoot();
        harness.window->Click(kTableLeft, Point{static_cast<std::int32_t>(origin.x) + 10,
                                                static_cast<std::int32_t>(origin.y) + 10});
    }

    LSkinHarness harness;
    const RCPtr<LTableEvents> events = NV::MakeRC<LTableEvents>();
    RCPtr<LMultiColumnListBox> table;
};

TEST(LMultiColumnListBoxTest, BindsTheNumberedColumnsAndHeaders)
{
    TableFixture f({L"a"});
    EXPECT_EQ(f.table->GetColumnCount(), 3u);
    EXPECT_EQ(f.table->GetHeaderCount(), 4u);
    EXPECT_FALSE(f.table->GetColumnListBox(3)) << "none past the columns";
    for (std::uint32_t c = 0; c < 3; ++c)
    {
        EXPECT_TRUE(f.table->IsSortAscending(c));
        EXPECT_EQ(f.table->GetColumnListBox(c)->GetName(),
                  String::Format(L"listboxNoScroll%d", static_cast<int>(c + 1)));
    }
    EXPECT_EQ(f.table->GetClientExtent().width, 240.0) << "to the last column's right edge";
    EXPECT_EQ(f.table->GetClientExtent().height, 20.0) << "the first column's rows";
}

TEST(LMultiColumnListBoxTest, ASelectionInOneColumnIsEveryColumnsWithOneNotification)
{
    TableFixture f({L"a", L"b", L"c", L"d", L"e"});
    // By the program in column 2, then by a click in column 3.
    f.table->GetColumnListBox(1)->SetSelectionRange(3, -1, true);
    for (std::uint32_t c = 0; c < 3; ++c)
        EXPECT_EQ(f.Selected(c), (std::vector<std::uint32_t>{3})) << "column " << c;
    EXPECT_EQ(f.events->Named(NV::NID_SELECTION_CHANGE).size(), 1u);
    EXPECT_EQ(f.table->GetSelectedIndex(), 3);
    EXPECT_EQ(f.table->GetSelectedRows(), (std::vector<std::uint32_t>{3}));

    f.events->events.clear();
    f.harness.window->Click(kTableLeft, f.At(2, 1));
    for (std::uint32_t c = 0; c < 3; ++c)
        EXPECT_EQ(f.Selected(c), (std::vector<std::uint32_t>{1})) << "column " << c;
    EXPECT_EQ(f.events->Named(NV::NID_SELECTION_CHANGE).size(), 1u);
}

// A change of the selection, made through the table or through one column, and what a caller then
// sees: every column with the same rows selected, as the model of the table's selection has them.
struct SelectionStep
{
    enum Kind
    {
        kTable,    // the table's SetSelection (a, b, exclusive)
        kColumn,   // the column's SetSelectionRange (a, b, exclusive), as a click or a key does
        kUnselect, // the column's UnselectItem (a)
        kClear,    // the column's ClearSelection
        kInsert,   // a row inserted at a, with the key b
        kRemove,   // row a removed
        kSort,     // sorted by the column, ascending when exclusive
        kShrink,   // the row count cut to a
    };
    Kind kind = kTable;
    std::uint32_t column = 0;
    std::uint32_t a = 0;
    std::int32_t b = -1;
    bool exclusive = true;
};

// The table as a caller sees it: the rows by their keys, and the keys of the selected rows.
struct TableModel
{
    std::vector<std::uint32_t> keys;
    std::set<std::uint32_t> selected;

    void Apply(const SelectionStep& step)
    {
        const auto count = static_cast<std::uint32_t>(keys.size());
        switch (step.kind)
        {
        case SelectionStep::kTable:
        case SelectionStep::kColumn:
        {
            if (step.a >= count)
                return;
            const std::uint32_t end =
                step.b < 0 ? step.a : std::min(static_cast<std::uint32_t>(step.b), count - 1);
            if (step.exclusive)
                selected.clear();
            for (std::uint32_t r = std::min(step.a, end); r <= std::max(step.a, end); ++r)
                selected.insert(keys[r]);
            return;
        }
        case SelectionStep::kUnselect:
            if (step.a < count)
                selected.erase(keys[step.a]);
            return;
        case SelectionStep::kClear:
            selected.clear();
            return;
        case SelectionStep::kInsert:
            keys.insert(keys.begin() + step.a, static_cast<std::uint32_t>(step.b));
            return;
        case SelectionStep::kRemove:
            selected.erase(keys[step.a]);
            keys.erase(keys.begin() + step.a);
            return;
        case SelectionStep::kSort:
            // The keys' texts have one width, and each column's text is the key's with a letter
            // before it: every column sorts the keys by number.
            std::sort(keys.begin(), keys.end());
            if (!step.exclusive)
                std::reverse(keys.begin(), keys.end());
            return;
        case SelectionStep::kShrink:
            for (std::uint32_t r = step.a; r < count; ++r)
                selected.erase(keys[r]);
            keys.resize(step.a);
            return;
        }
    }
};

std::wstring KeyText(std::uint32_t key)
{
    std::wstring text = std::to_wstring(key);
    return std::wstring(4 - text.size(), L'0') + text;
}

void ApplyToTable(LMultiColumnListBox& table, const SelectionStep& step)
{
    LListBox& column = *table.GetColumnListBox(step.column);
    switch (step.kind)
    {
    case SelectionStep::kTable:
        table.SetSelection(step.a, step.b, step.exclusive);
        break;
    case SelectionStep::kColumn:
        column.SetSelectionRange(step.a, step.b, step.exclusive);
        break;
    case SelectionStep::kUnselect:
        column.UnselectItem(step.a);
        break;
    case SelectionStep::kClear:
        column.ClearSelection();
        break;
    case SelectionStep::kInsert:
    {
        const std::wstring key = KeyText(static_cast<std::uint32_t>(step.b));
        EXPECT_GE(table.InsertRow(step.a, Cells({key.c_str(), (L"b" + key).c_str(), (L"c" + key).c_str()})),
                  0);
        break;
    }
    case SelectionStep::kRemove:
        EXPECT_GE(table.RemoveRow(step.a), 0);
        break;
    case SelectionStep::kSort:
        table.SortByColumn(step.column, step.exclusive);
        break;
    case SelectionStep::kShrink:
        EXPECT_GE(table.SetRowCount(step.a), 0);
        break;
    }
}

// Every column holds the model's rows, with the model's rows selected.
void ExpectTableAsModel(LMultiColumnListBox& table, const TableModel& model)
{
    std::vector<std::uint32_t> rows;
    for (std::uint32_t r = 0; r < model.keys.size(); ++r)
    {
        if (model.selected.count(model.keys[r]) != 0)
            rows.push_back(r);
    }
    ASSERT_EQ(table.GetItemCount(), static_cast<std::int32_t>(model.keys.size()));
    for (std::uint32_t r = 0; r < model.keys.size(); ++r)
        ASSERT_EQ(std::wstring(table.GetCellText(0, r).GetBuffer()), KeyText(model.keys[r])) << "row " << r;
    for (std::uint32_t c = 0; c < table.GetColumnCount(); ++c)
        EXPECT_EQ(table.GetColumnListBox(c)->GetSelectedIndices(), rows) << "column " << c;
    EXPECT_EQ(table.GetSelectedRows(), rows);
}

// A row added to a selection of several, through the table or a click in a column, and a range or
// an unselection in a later column: every column ends with every row the table has selected
// (adding a row kept only that row and the lowest in the others), and the table's current row is
// the one the change ended on.
TEST(LMultiColumnListBoxTest, EveryColumnKeepsTheRowsSelectedWhenOneIsAddedOrTakenAway)
{
    using S = SelectionStep;
    const struct
    {
        const char* what;
        std::vector<SelectionStep> steps;
        std::vector<std::uint32_t> rows;
        std::int32_t current;
    } cases[] = {
        {"two rows, then a third added", {{S::kTable, 0, 0, 1}, {S::kTable, 0, 4, -1, false}}, {0, 1, 4}, 4},
        {"four rows, a row inserted inside them, then added",
         {{S::kTable, 0, 0, 3}, {S::kInsert, 0, 1, 9}, {S::kTable, 0, 1, -1, false}},
         {0, 1, 2, 3, 4},
         1},
        {"a row, then another added by a click in the middle column",
         {{S::kColumn, 1, 1, -1}, {S::kColumn, 1, 3, -1, false}},
         {1, 3},
         3},
        {"a range stretched in the last column",
         {{S::kColumn, 0, 1, -1}, {S::kColumn, 2, 1, 3}},
         {1, 2, 3},
         3},
        {"a range added below the selection in the first column",
         {{S::kTable, 0, 0, 1}, {S::kColumn, 0, 3, 4, false}},
         {0, 1, 3, 4},
         4},
        {"a row taken out of every row in the middle column",
         {{S::kTable, 0, 0, 4}, {S::kUnselect, 1, 2}},
         {0, 1, 3, 4},
         4},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        TableFixture f({L"a", L"b", L"c", L"d", L"e"});
        for (const SelectionStep& step : test.steps)
            ApplyToTable(*f.table, step);
        for (std::uint32_t c = 0; c < 3; ++c)
            EXPECT_EQ(f.Selected(c), test.rows) << "column " << c;
        EXPECT_EQ(f.table->GetSelectedIndex(), test.current);
    }
}

// Random steps on a table, through the table and through its columns, against the model: rows
// selected, added to a selection of several, unselected and cleared, rows inserted, removed and cut
// off, sorts either way. Every column has the model's selection after every step.
TEST(LMultiColumnListBoxTest, RandomStepsLeaveEveryColumnWithTheModelsSelection)
{
    for (unsigned seed = 1; seed <= 400; ++seed)
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        const auto pick = [&](std::uint32_t n)
        {
            return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random);
        };
        TableFixture f({});
        TableModel model;
        // Keys in no order, each once, so that a sort has one result.
        std::set<std::uint32_t> used;
        const auto freshKey = [&]
        {
            std::uint32_t key = pick(10000);
            while (!used.insert(key).second)
                key = pick(10000);
            return static_cast<std::int32_t>(key);
        };
        const auto step = [&](const SelectionStep& s)
        {
            ApplyToTable(*f.table, s);
            model.Apply(s);
        };
        for (std::uint32_t r = 0, rows = 3 + pick(10); r < rows; ++r)
            step({SelectionStep::kInsert, 0, r, freshKey()});
        for (int k = 0; k < 40; ++k)
        {
            SelectionStep s;
            const auto count = static_cast<std::uint32_t>(model.keys.size());
            const std::uint32_t kind = pick(count == 0 ? 1 : 16);
            s.column = pick(3);
            s.a = count == 0 ? 0 : pick(count);
            s.b = pick(3) == 0 ? static_cast<std::int32_t>(pick(count == 0 ? 1 : count)) : -1;
            s.exclusive = pick(3) == 0;
            if (kind == 0)
            {
                s.kind = SelectionStep::kInsert;
                s.a = pick(count + 1);
                s.b = freshKey();
            }
            else if (kind < 5)
                s.kind = SelectionStep::kTable;
            else if (kind < 10)
                s.kind = SelectionStep::kColumn;
            else if (kind < 12)
                s.kind = SelectionStep::kUnselect;
            else if (kind == 12)
                s.kind = SelectionStep::kClear;
            else if (kind == 13)
                s.kind = SelectionStep::kRemove;
            else if (kind == 14)
                s.kind = SelectionStep::kSort;
            else
            {
                s.kind = SelectionStep::kShrink;
                s.a = count - pick(std::min(count, 3u) + 1);
            }
            SCOPED_TRACE(testing::Message()
                         << "step " << k << ": kind " << s.kind << " column " << s.column << " at " << s.a
                         << ", " << s.b << (s.exclusive ? " exclusive" : ""));
            step(s);
            ExpectTableAsModel(*f.table, model);
            if (testing::Test::HasFailure())
                return;
        }
    }
}

TEST(LMultiColumnListBoxTest, AHeaderClickSortsByItsColumnIgnoringCaseAndTheNextTheOtherWay)
{
    TableFixture f({L"b", L"A", L"c"});
    f.ClickHeader(0);
    EXPECT_EQ(f.Column(0), (std::vector<std::wstring>{L"A", L"b", L"c"}));
    EXPECT_EQ(f.Column(2), (std::vector<std::wstring>{L"A3", L"b3", L"c3"}))
        << "the rows' other cells follow";
    EXPECT_FALSE(f.table->IsSortAscending(0));
    EXPECT_EQ(f.table->GetLastSortedColumn(), 0);
    f.ClickHeader(0);
    EXPECT_EQ(f.Column(0), (std::vector<std::wstring>{L"c", L"b", L"A"}));
    EXPECT_EQ(f.Column(1), (std::vector<std::wstring>{L"c2", L"b2", L"A2"}));
    // By the program, in the direction given.
    EXPECT_EQ(f.table->SortByColumn(1, true), S_OK);
    EXPECT_EQ(f.Column(1), (std::vector<std::wstring>{L"A2", L"b2", L"c2"}));
    EXPECT_EQ(f.table->GetLastSortedColumn(), 1);
    EXPECT_TRUE(f.events->Named(NV::NID_SELECTION_CHANGE).empty()) << "a sort posts nothing";
}

TEST(LMultiColumnListBoxTest, TheSelectionAndTheAlternateMarkFollowTheirRowThroughASort)
{
    TableFixture f({L"b", L"A", L"c"});
    f.table->SetSelection(0, -1, true);
    EXPECT_EQ(f.table->SetRowAlternate(2, true), 1);
    f.events->events.clear();
    f.table->PerformSort(0);
    // b went to row 1, c stayed in row 2.
    for (std::uint32_t c = 0; c < 3; ++c)
    {
        SCOPED_TRACE(testing::Message() << "column " << c);
        EXPECT_EQ(f.Selected(c), (std::vector<std::uint32_t>{1}));
        EXPECT_FALSE(f.table->GetColumnListBox(c)->IsItemAlt(0));
        EXPECT_FALSE(f.table->GetColumnListBox(c)->IsItemAlt(1));
        EXPECT_TRUE(f.table->GetColumnListBox(c)->IsItemAlt(2));
    }
    EXPECT_TRUE(f.events->events.empty());
    // The selection is heard again afterwards.
    f.table->GetColumnListBox(2)->SetSelectionRange(0, -1, true);
    EXPECT_EQ(f.Selected(0), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(f.events->Named(NV::NID_SELECTION_CHANGE).size(), 1u);
    EXPECT_EQ(f.table->SetRowAlternate(3, true), 0) << "no such row";
}

// Sorts of random tables against the plain steps: the rows sorted by the column's texts, each
// column taking its cells in that order, the first column's alternate marks and the selection
// following their rows. One table has a column a row short, which keeps taking the cells the
// first column's order names as far as it reaches.
TEST(LMultiColumnListBoxTest, RandomSortsMoveEveryCellMarkAndSelectionWithItsRow)
{
    std::mt19937 random(1612);
    const auto pick = [&](std::uint32_t n)
    {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random);
    };
    const wchar_t* const words[] = {L"b", L"B", L"a", L"c", L"A", L"ab", L"Ab", L"", L"ba"};
    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        TableFixture f({});
        const std::uint32_t rows = 1 + pick(25);
        std::vector<std::vector<std::wstring>> cells(3);
        std::vector<bool> alternate(rows);
        for (std::uint32_t r = 0; r < rows; ++r)
        {
            const wchar_t* row[3] = {words[pick(9)], words[pick(9)], words[pick(9)]};
            ASSERT_GE(f.table->InsertRow(r, Cells({row[0], row[1], row[2]})), 0);
            for (std::uint32_t c = 0; c < 3; ++c)
                cells[c].emplace_back(row[c]);
            alternate[r] = pick(3) == 0;
            f.table->SetRowAlternate(r, alternate[r]);
        }
        for (std::uint32_t k = pick(3); k > 0; --k)
            f.table->SetSelection(pick(rows), -1, false);
        const bool shortColumn = round % 3 == 2 && rows > 1;
        if (shortColumn)
        {
            f.table->GetColumnListBox(2)->RemoveItem(rows - 1);
            cells[2].pop_back();
        }
        std::vector<bool> selected(rows, false);
        for (std::uint32_t r = 0; r < rows; ++r)
            selected[r] = f.table->GetColumnListBox(0)->IsItemSelected(r);
        const std::uint32_t column = pick(shortColumn ? 2 : 3);
        const bool ascending = pick(2) == 0;

        // The plain steps: the records sorted, then each cell taken from the row it names.
        std::vector<std::pair<std::int32_t, String>> records;
        for (std::uint32_t r = 0; r < rows; ++r)
            records.emplace_back(static_cast<std::int32_t>(r), String(cells[column][r].c_str()));
        std::sort(records.begin(), records.end(),
                  [ascending](const auto& a, const auto& b) {
                      return ascending ? a.second.Compare(b.second, false) < 0
                                       : b.second.Compare(a.second, false) < 0;
                  });
        ASSERT_EQ(f.table->SortByColumn(column, ascending), S_OK);
        for (std::uint32_t c = 0; c < 3; ++c)
        {
            SCOPED_TRACE(testing::Message() << "column " << c);
            const RCPtr<LListBox>& list = f.table->GetColumnListBox(c);
            ASSERT_EQ(list->GetItemCount(), cells[c].size());
            std::vector<std::uint32_t> expectedSelection;
            for (std::uint32_t j = 0; j < cells[c].size(); ++j)
            {
                const auto from = static_cast<std::uint32_t>(records[j].first);
                const std::wstring expected = from < cells[c].size() ? cells[c][from] : L"";
                const LListBox::ItemData& data = list->GetItemData(j);
                EXPECT_EQ(data ? std::wstring(data->ToString().GetBuffer()) : L"", expected) << "row " << j;
                EXPECT_EQ(list->IsItemAlt(j), static_cast<bool>(alternate[from])) << "row " << j;
                if (selected[from])
                    expectedSelection.push_back(j);
            }
            EXPECT_EQ(list->GetSelectedIndices(), expectedSelection);
            // The rows in view show the cells of their items.
            for (std::uint32_t row = 0; row < list->GetRowCount(); ++row)
            {
                const std::int32_t item =
                    list->IndexOfItemControl(NV::ControlRCPtr(list->GetItemControl(row)));
                if (item >= 0 && static_cast<std::uint32_t>(item) < list->GetItemCount())
                {
                    const LListBox::ItemData& data = list->GetItemData(static_cast<std::uint32_t>(item));
                    EXPECT_EQ(list->GetItemControl(row)->GetText(), data ? data->ToString() : String())
                        << "row " << row;
                }
            }
        }
    }
}

// What the columns post, each with the selection of the column that posts as it stands then.
class LColumnEvents : public NV::LNotificationReceiver
{
public:
    struct Event
    {
        int column = -1;
        std::int32_t anchor = -1;
        std::int32_t end = -1;
        std::vector<std::uint32_t> selected;
        bool operator==(const Event&) const = default;
    };
    explicit LColumnEvents(const RCPtr<LMultiColumnListBox>& table) : mTable(table) {}
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr& sender,
                            const NV::ConstNotificationRCPtr&) override
    {
        for (std::uint32_t c = 0; c < mTable->GetColumnCount(); ++c)
        {
            LListBox& column = *mTable->GetColumnListBox(c);
            if (static_cast<NV::LNotificationDistributor*>(&column) == sender.Get())
                events.push_back({static_cast<int>(c), column.GetAnchorIndex(), column.GetEndIndex(),
                                  column.GetSelectedIndices()});
        }
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }
    std::vector<Event> events;

private:
    RCPtr<LMultiColumnListBox> mTable;
};

// One change of a table with its rows, each column's selection, anchor and end, and the view.
struct SelectionRound
{
    std::uint32_t rows = 0;
    std::vector<std::uint32_t> keys;
    std::vector<std::vector<bool>> selected;
    std::vector<std::pair<std::int32_t, std::int32_t>> ends;
    std::uint32_t shownRow = 0;
    // A column a row short, or -1.
    int shortColumn = -1;
    std::uint32_t source = 0;
    // 0 exclusive row, 1 exclusive range, 2 added row, 3 unselected row, 4 cleared, 5 every row
    // selected in every column, 6 a sort.
    int change = 0;
    std::uint32_t a = 0;
    std::int32_t b = -1;
};

// What a round leaves: every column's selection, anchor, end, top item and offset, the table's
// offset, what the columns posted and how often the table posted.
struct TableState
{
    std::vector<std::vector<std::uint32_t>> selected;
    std::vector<std::int32_t> anchors;
    std::vector<std::int32_t> ends;
    std::vector<std::int32_t> tops;
    std::vector<double> offsets;
    double tableOffset = 0.0;
    std::vector<LColumnEvents::Event> events;
    std::size_t tablePosts = 0;
};

// The table's view as it stands: the columns' selection, anchor, end, top item and offset, and the
// table's offset.
TableState ViewState(LMultiColumnListBox& table)
{
    TableState state;
    for (std::uint32_t c = 0; c < table.GetColumnCount(); ++c)
    {
        LListBox& column = *table.GetColumnListBox(c);
        state.selected.push_back(column.GetSelectedIndices());
        state.anchors.push_back(column.GetAnchorIndex());
        state.ends.push_back(column.GetEndIndex());
        state.tops.push_back(column.GetTopIndex());
        state.offsets.push_back(column.GetContentOrigin().y);
    }
    state.tableOffset = table.GetContentOrigin().y;
    return state;
}

// The columns that posted, each with the rows selected at its last post.
std::vector<std::pair<int, std::vector<std::uint32_t>>>
LastPosts(const std::vector<LColumnEvents::Event>& events)
{
    std::vector<std::pair<int, std::vector<std::uint32_t>>> last;
    for (int c = 0; c < 3; ++c)
    {
        for (auto event = events.rbegin(); event != events.rend(); ++event)
        {
            if (event->column == c)
            {
                last.emplace_back(c, event->selected);
                break;
            }
        }
    }
    return last;
}

// allPosts: the columns post as the plain calls post, one by one; else a column that follows
// another tells of its change once, after it, where the calls post at each row: the same columns
// post, each last with the same selection.
void ExpectSameState(const TableState& state, const TableState& plain, bool allPosts)
{
    EXPECT_EQ(state.selected, plain.selected);
    EXPECT_EQ(state.anchors, plain.anchors);
    EXPECT_EQ(state.ends, plain.ends);
    EXPECT_EQ(state.tops, plain.tops);
    EXPECT_EQ(state.offsets, plain.offsets);
    EXPECT_EQ(state.tableOffset, plain.tableOffset);
    if (allPosts)
    {
        EXPECT_TRUE(state.events == plain.events)
            << state.events.size() << " notifications against " << plain.events.size();
    }
    else
    {
        EXPECT_TRUE(LastPosts(state.events) == LastPosts(plain.events));
    }
    EXPECT_EQ(state.tablePosts, plain.tablePosts);
}

// The selection synchronisation as a plain sequence of calls: every row that differs from the
// source column, from the last row and the last column, added to the column's selection or
// unselected; then each column that changed takes the source's anchor and end.
void SyncColumnsByTheSteps(LMultiColumnListBox& table, std::uint32_t source)
{
    LListBox& from = *table.GetColumnListBox(source);
    std::vector<bool> changed(table.GetColumnCount(), false);
    for (std::uint32_t r = from.GetItemCount(); r-- > 0;)
    {
        const bool selected = from.IsItemSelected(r);
        for (std::uint32_t c = table.GetColumnCount(); c-- > 0;)
        {
            LListBox& column = *table.GetColumnListBox(c);
            if (c == source || r >= column.GetItemCount() || column.IsItemSelected(r) == selected)
                continue;
            changed[c] = true;
            if (selected)
                column.SetSelectionRange(r, -1, false);
            else
                column.UnselectItem(r);
        }
    }
    for (std::uint32_t c = 0; c < table.GetColumnCount(); ++c)
    {
        if (changed[c])
            table.GetColumnListBox(c)->SetSelectionEnds(from.GetAnchorIndex(), from.GetEndIndex());
    }
}

// A column's list box as the sender of its notifications.
NV::NotificationDistributorRCPtr ColumnSender(const LMultiColumnListBox& table, std::uint32_t column)
{
    return NV::NotificationDistributorRCPtr(
        static_cast<NV::LNotificationDistributor*>(table.GetColumnListBox(column).Get()));
}

// Makes the table deaf to its columns' selection; `steps`, where given, hears it in its place.
void TakeColumnsFromTable(LMultiColumnListBox& table, const RCPtr<NV::LNotificationReceiver>& steps)
{
    for (std::uint32_t c = 0; c < table.GetColumnCount(); ++c)
    {
        const NV::NotificationDistributorRCPtr column = ColumnSender(table, c);
        EXPECT_GE(table.UnregisterHandler(column, NV::NID_SELECTION_CHANGE), 0);
        if (steps)
        {
            EXPECT_GE(column->RegisterForNotification(steps, NV::NID_SELECTION_CHANGE), 0);
        }
    }
}

// Registers the receiver with every column anew, as the table registers again when it hears a
// column again, so that the receiver keeps hearing each change first.
void HearColumnsFirst(const LMultiColumnListBox& table, const RCPtr<NV::LNotificationReceiver>& receiver)
{
    for (std::uint32_t c = 0; c < table.GetColumnCount(); ++c)
    {
        const NV::NotificationDistributorRCPtr sender = ColumnSender(table, c);
        sender->UnregisterForNotification(receiver, NV::NID_SELECTION_CHANGE);
        EXPECT_GE(sender->RegisterForNotification(receiver, NV::NID_SELECTION_CHANGE), 0);
    }
}

// The round played on a new table; bySteps: with the table deaf to its columns' selection, the
// test makes the calls the synchronisation and the sort's re-selection consist of.
TableState PlayRound(const SelectionRound& round, bool bySteps)
{
    TableFixture f({});
    const RCPtr<LMultiColumnListBox>& table = f.table;
    for (std::uint32_t r = 0; r < round.rows; ++r)
    {
        const std::wstring key = std::to_wstring(round.keys[r]);
        EXPECT_GE(table->InsertRow(r, Cells({key.c_str(), (L"b" + key).c_str(), (L"c" + key).c_str()})), 0);
    }
    if (round.shortColumn >= 0)
        table->GetColumnListBox(static_cast<std::uint32_t>(round.shortColumn))->RemoveItem(round.rows - 1);
    for (std::uint32_t c = 0; c < 3; ++c)
    {
        LListBox& column = *table->GetColumnListBox(c);
        for (std::uint32_t r = 0; r < column.GetItemCount(); ++r)
            column.SetItemSelection(r, round.selected[c][r] ? 1.0 : 0.0);
        column.SetSelectionEnds(round.ends[c].first, round.ends[c].second);
    }
    table->GetColumnListBox(0)->EnsureItemVisible(round.shownRow);

    const RCPtr<LColumnEvents> events = NV::MakeRC<LColumnEvents>(table);
    if (bySteps)
        TakeColumnsFromTable(*table, nullptr);
    HearColumnsFirst(*table, events);

    f.events->events.clear();
    std::size_t syncs = 0;
    LListBox& source = *table->GetColumnListBox(round.source);
    // By the steps, a column's change that posted is followed by the synchronisation. The table
    // hears a column again by a new registration, after which it would hear a post first: the
    // events are registered anew, so that they hear each change first in either case.
    const auto thenSync = [&](std::uint32_t column, const std::function<void()>& change)
    {
        HearColumnsFirst(*table, events);
        const std::size_t before = events->events.size();
        change();
        if (bySteps && events->events.size() > before)
        {
            SyncColumnsByTheSteps(*table, column);
            ++syncs;
        }
    };
    const auto all = static_cast<std::int32_t>(round.rows - 1);
    switch (round.change)
    {
    case 0:
    case 1:
    case 2:
        thenSync(round.source, [&] { source.SetSelectionRange(round.a, round.b, round.change != 2); });
        break;
    case 3:
        thenSync(round.source, [&] { source.UnselectItem(round.a); });
        break;
    case 4:
        thenSync(round.source, [&] { source.ClearSelection(); });
        break;
    case 5:
        // The table's SetSelection, column by column.
        for (std::uint32_t c = 3; c-- > 0;)
            thenSync(c, [&] { table->GetColumnListBox(c)->SetSelectionRange(0, all, true); });
        break;
    default:
        if (!bySteps)
        {
            table->SortByColumn(round.source, true);
            break;
        }
        // The sort's steps with the same records: the keys are distinct.
        {
            std::vector<std::uint32_t> order(round.rows);
            std::vector<bool> alternate(round.rows, false);
            for (std::uint32_t r = 0; r < round.rows; ++r)
                order[r] = r;
            std::sort(order.begin(), order.end(),
                      [&](std::uint32_t x, std::uint32_t y) {
                          return table->GetCellText(round.source, x)
                                     .Compare(table->GetCellText(round.source, y), false) < 0;
                      });
            std::vector<bool> wasSelected(round.rows, false);
            for (const std::uint32_t r : source.GetSelectedIndices())
                wasSelected[r] = true;
            for (std::uint32_t c = 3; c-- > 0;)
                table->GetColumnListBox(c)->ClearSelection();
            for (std::uint32_t c = 3; c-- > 0;)
                table->GetColumnListBox(c)->ReorderItemData(order, alternate);
            for (std::uint32_t i = round.rows; i-- > 0;)
            {
                if (!wasSelected[order[i]])
                    continue;
                for (std::uint32_t c = 3; c-- > 0;)
                    table->GetColumnListBox(c)->SetSelectionRange(i, -1, false);
            }
        }
        break;
    }

    TableState state = ViewState(*table);
    state.events = events->events;
    state.tablePosts = bySteps ? syncs : f.events->Named(NV::NID_SELECTION_CHANGE).size();
    return state;
}

// A table's columns follow a change of one column's selection, and a sort re-selects its rows,
// in one pass each: the same selection, anchor, end, top item and offset in every column as the
// plain calls leave, and the same columns telling of a change (the sort's, the same notifications
// in the same order, each with the same selection standing). The rows outnumber the view (five rows), the
// columns start in step or not, with ends on selected rows, beside them or elsewhere.
TEST(LMultiColumnListBoxTest, CarryingASelectionLeavesWhatThePlainCallsLeave)
{
    std::mt19937 random(2712);
    const auto pick = [&](std::uint32_t n)
    {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random);
    };
    for (int index = 0; index < 160; ++index)
    {
        SelectionRound round;
        round.rows = 2 + pick(30);
        round.keys.resize(round.rows);
        for (std::uint32_t r = 0; r < round.rows; ++r)
            round.keys[r] = 100 + r;
        std::shuffle(round.keys.begin(), round.keys.end(), random);
        round.change = static_cast<int>(pick(7));
        round.source = pick(3);
        // A short column: often the source, whose rows then end before the others'.
        if (round.change < 5 && pick(3) == 0)
            round.shortColumn = static_cast<int>(pick(2) == 0 ? round.source : pick(3));
        // Every row, none, every other, a run, a scatter: in step, or each column its own.
        const auto pattern = [&](std::uint32_t kind, std::uint32_t r)
        {
            switch (kind)
            {
            case 0:
                return true;
            case 1:
                return false;
            case 2:
                return r % 2 == 0;
            case 3:
                return r >= round.rows / 3 && r < round.rows * 2 / 3;
            default:
                return pick(4) == 0;
            }
        };
        const bool inStep = pick(2) == 0;
        const std::uint32_t common = pick(5);
        round.selected.assign(3, std::vector<bool>(round.rows, false));
        round.ends.resize(3);
        for (std::uint32_t c = 0; c < 3; ++c)
        {
            const std::uint32_t kind = inStep ? common : pick(5);
            std::vector<std::int32_t> selected;
            for (std::uint32_t r = 0; r < round.rows; ++r)
            {
                round.selected[c][r] = inStep && c > 0 ? round.selected[0][r] : pattern(kind, r);
                if (round.selected[c][r])
                    selected.push_back(static_cast<std::int32_t>(r));
            }
            const std::int32_t highest = selected.empty() ? -1 : selected.back();
            const std::int32_t one =
                selected.empty() ? -1 : selected[pick(static_cast<std::uint32_t>(selected.size()))];
            const std::int32_t any = static_cast<std::int32_t>(pick(round.rows + 2)) - 1;
            const std::pair<std::int32_t, std::int32_t> ends[] = {
                {highest, highest},
                {one, one},
                {static_cast<std::int32_t>(round.rows), one},
                {any, highest},
                {any, static_cast<std::int32_t>(pick(round.rows))}};
            round.ends[c] = ends[pick(5)];
        }
        round.shownRow = pick(round.rows);
        // Often a column's end, where an unselection moves the ends.
        const std::int32_t end = round.ends[pick(3)].second;
        round.a = pick(2) == 0 && end >= 0 && end < static_cast<std::int32_t>(round.rows)
                      ? static_cast<std::uint32_t>(end)
                      : pick(round.rows);
        round.b = round.change == 1 ? static_cast<std::int32_t>(pick(round.rows)) : -1;
        SCOPED_TRACE(testing::Message()
                     << "round " << index << ": change " << round.change << " in column " << round.source
                     << " at " << round.a << ", " << round.b << " of " << round.rows << " rows");
        const TableState plain = PlayRound(round, true);
        ExpectSameState(PlayRound(round, false), plain, round.change == 6);
    }
}

// The synchronisation by the steps in the table's place: a column's post, unless the receiver made
// the change itself, is followed by the steps.
class LStepSync : public NV::LNotificationReceiver
{
public:
    explicit LStepSync(const RCPtr<LMultiColumnListBox>& table) : mTable(table) {}
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr& sender,
                            const NV::ConstNotificationRCPtr&) override
    {
        for (std::uint32_t c = 0; c < mTable->GetColumnCount() && !mBusy; ++c)
        {
            if (static_cast<NV::LNotificationDistributor*>(mTable->GetColumnListBox(c).Get()) != sender.Get())
                continue;
            mBusy = true;
            SyncColumnsByTheSteps(*mTable, c);
            mBusy = false;
            ++syncs;
            break;
        }
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }
    std::size_t syncs = 0;

private:
    RCPtr<LMultiColumnListBox> mTable;
    bool mBusy = false;
};

// Selected rows taken away: the rows selected through the table (every row, every other one, a
// run) or through one column, the view at the top or the end, then rows removed in an order, with
// a value stored in a column on the way (which posts nothing, so that only a later
// synchronisation carries it).
struct RemovalRound
{
    int selection = 0;
    // 0 from the start, 1 from the end, 2 every other one, 3 at random, 4 a smaller row count
    // twice, 5 removals between selections made through the columns.
    int order = 0;
    bool atEnd = false;
    // -1 none, else the row stored selected or not in the middle column after the first removal.
    int stray = -1;
};

TableState PlayRemovals(const RemovalRound& round, bool bySteps)
{
    TableFixture f({});
    const RCPtr<LMultiColumnListBox>& table = f.table;
    constexpr std::uint32_t kRows = 14;
    for (std::uint32_t r = 0; r < kRows; ++r)
    {
        const std::wstring key = std::to_wstring(100 + r);
        EXPECT_GE(table->InsertRow(r, Cells({key.c_str(), (L"b" + key).c_str(), (L"c" + key).c_str()})), 0);
    }
    const RCPtr<LStepSync> steps = NV::MakeRC<LStepSync>(table);
    const RCPtr<LColumnEvents> events = NV::MakeRC<LColumnEvents>(table);
    if (bySteps)
        TakeColumnsFromTable(*table, steps);
    // The events hear each change first in either case: registered anew before each call, as
    // the table hears a column again by a new registration.
    const auto hearFirst = [&]
    {
        HearColumnsFirst(*table, events);
    };
    const auto column = [&](std::uint32_t c) -> LListBox&
    {
        return *table->GetColumnListBox(c);
    };
    switch (round.selection)
    {
    case 0:
        table->SetSelection(0, kRows - 1, true);
        break;
    case 1:
        for (std::uint32_t r = 0; r < kRows; r += 2)
            table->SetSelection(r, -1, false);
        break;
    case 2:
        table->SetSelection(3, 9, true);
        break;
    default:
        // One column's selection alone: the others follow it by the steps, not row for row.
        column(1).SetSelectionRange(0, kRows - 1, true);
        break;
    }
    if (round.atEnd)
        column(0).EnsureItemVisible(kRows - 1);

    f.events->events.clear();
    events->events.clear();
    steps->syncs = 0;
    const auto count = [&]
    {
        return static_cast<std::uint32_t>(table->GetItemCount());
    };
    bool strayed = false;
    const auto remove = [&](std::uint32_t row)
    {
        hearFirst();
        EXPECT_GE(table->RemoveRow(row), 0);
        if (round.stray >= 0 && !strayed && static_cast<std::uint32_t>(round.stray) < count())
        {
            const auto at = static_cast<std::uint32_t>(round.stray);
            column(1).SetItemSelection(at, column(1).IsItemSelected(at) ? 0.0 : 1.0);
            strayed = true;
        }
    };
    std::mt19937 random(77 + static_cast<unsigned>(round.selection));
    switch (round.order)
    {
    case 0:
        while (count() > 2)
            remove(0);
        break;
    case 1:
        while (count() > 2)
            remove(count() - 1);
        break;
    case 2:
        for (std::uint32_t r = 0; r < count(); ++r)
            remove(r);
        break;
    case 3:
        for (int k = 0; k < 10; ++k)
            remove(std::uniform_int_distribution<std::uint32_t>(0, count() - 1)(random));
        break;
    case 4:
        remove(1);
        hearFirst();
        EXPECT_GE(table->SetRowCount(6), 0);
        hearFirst();
        EXPECT_GE(table->SetRowCount(2), 0);
        break;
    default:
        remove(4);
        hearFirst();
        column(2).SetSelectionRange(1, -1, false);
        remove(1);
        hearFirst();
        column(0).UnselectItem(0);
        remove(0);
        hearFirst();
        EXPECT_GE(table->SetRowCount(count() - 3), 0);
        hearFirst();
        column(1).SetSelectionRange(2, 4, true);
        remove(3);
        remove(count() - 1);
        break;
    }

    TableState state = ViewState(*table);
    state.events = events->events;
    state.tablePosts = bySteps ? steps->syncs : f.events->Named(NV::NID_SELECTION_CHANGE).size();
    // The receivers hold the table, which holds them through its columns: let go of them.
    for (std::uint32_t c = 0; c < 3; ++c)
    {
        const NV::NotificationDistributorRCPtr sender = ColumnSender(*table, c);
        sender->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(events), NV::NID_SELECTION_CHANGE);
        sender->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(steps), NV::NID_SELECTION_CHANGE);
    }
    return state;
}

// Selected rows taken away one by one or by a smaller row count leave the columns as the steps
// do after each column's report: the same selection, anchor, end, top item and offset, and the
// same columns telling of a change, also when a column was changed without telling.
TEST(LMultiColumnListBoxTest, RemovingSelectedRowsLeavesWhatThePlainCallsLeave)
{
    for (int selection = 0; selection < 4; ++selection)
    {
        for (int order = 0; order < 6; ++order)
        {
            for (const int stray : {-1, 0, 5})
            {
                const RemovalRound round{selection, order, (selection + order) % 2 == 1, stray};
                SCOPED_TRACE(testing::Message()
                             << "selection " << selection << ", order " << order << ", stray " << stray);
                const TableState plain = PlayRemovals(round, true);
                ExpectSameState(PlayRemovals(round, false), plain, false);
            }
        }
    }
}

TEST(LMultiColumnListBoxTest, SortingAnEmptyTableOnlyFlipsTheDirection)
{
    TableFixture f({});
    EXPECT_EQ(f.table->PerformSort(2), S_OK);
    EXPECT_FALSE(f.table->IsSortAscending(2));
    EXPECT_EQ(f.table->GetLastSortedColumn(), 2);
    EXPECT_EQ(f.table->GetItemCount(), 0);
}

TEST(LMultiColumnListBoxTest, SortsAndHeadersOutsideTheColumnsChangeNothing)
{
    TableFixture f({L"b", L"A"});
    EXPECT_EQ(f.table->SortByColumn(3, true), E_INVALIDARG);
    EXPECT_EQ(f.table->PerformSort(3), E_INVALIDARG);
    f.ClickHeader(3);
    EXPECT_EQ(f.Column(0), (std::vector<std::wstring>{L"b", L"A"}));
    EXPECT_EQ(f.table->GetLastSortedColumn(), -1);
    EXPECT_EQ(f.table->SetColumnHeaderText(3, String(L"Size")), S_OK);
    EXPECT_EQ(f.table->GetHeader(3)->GetText(), String(L"Size"));
    EXPECT_EQ(f.table->SetColumnHeaderText(4, String(L"None")), E_INVALIDARG);
}

TEST(LMultiColumnListBoxTest, RowOperationsKeepEveryColumnInStep)
{
    TableFixture f({L"a"});
    EXPECT_EQ(f.table->InsertRow(0, Cells({L"x", L"y"})), E_INVALIDARG) << "one cell short";
    EXPECT_EQ(f.table->InsertRow(2, Cells({L"x", L"y", L"z"})), E_INVALIDARG) << "past the end";
    EXPECT_EQ(f.table->GetItemCount(), 1);
    EXPECT_EQ(f.table->InsertRow(1, Cells({L"x", L"y", L"z"})), 1) << "at the row count: appended";
    EXPECT_EQ(f.Column(2), (std::vector<std::wstring>{L"a3", L"z"}));
    EXPECT_EQ(f.table->GetClientExtent().height, 40.0);

    EXPECT_EQ(f.table->SetRowData(0, Cells({L"p", L"q", L"r"})), S_OK);
    EXPECT_EQ(f.Column(1), (std::vector<std::wstring>{L"q", L"y"}));
    EXPECT_EQ(f.table->SetRowData(2, Cells({L"p", L"q", L"r"})), E_INVALIDARG);
    EXPECT_EQ(f.table->GetCellText(3, 0), String());
    EXPECT_EQ(f.table->GetCellText(0, 2), String());
    EXPECT_FALSE(f.table->GetCellData(0, 2));

    EXPECT_EQ(f.table->RemoveRow(2), E_INVALIDARG);
    EXPECT_EQ(f.table->RemoveRow(0), 1);
    EXPECT_EQ(f.table->RemoveRow(0), 0) << "the new row count";
    for (std::uint32_t c = 0; c < 3; ++c)
        EXPECT_EQ(f.table->GetColumnListBox(c)->GetItemCount(), 0u);
    EXPECT_EQ(f.table->GetClientExtent().height, 0.0);

    EXPECT_EQ(f.table->SetRowCount(4), 4);
    for (std::uint32_t c = 0; c < 3; ++c)
        EXPECT_EQ(f.table->GetColumnListBox(c)->GetItemCount(), 4u);
    EXPECT_TRUE(f.table->RemoveAllItems());
    EXPECT_EQ(f.table->GetItemCount(), 0);
}

TEST(LMultiColumnListBoxTest, FindRowByTextWithAndWithoutCase)
{
    TableFixture f({L"abc", L"x", L"abc"});
    const struct
    {
        const wchar_t* text;
        std::uint32_t column;
        bool caseSensitive;
        std::int32_t row;
    } cases[] = {{L"ABC", 0, false, 2},
                 {L"ABC", 0, true, -1},
                 {L"abc", 0, true, 2},
                 {L"X2", 1, false, 1},
                 {L"abc", 3, false, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(f.table->FindRowByText(String(c.text), c.column, c.caseSensitive), c.row)
            << "text " << String(c.text).ToCharString().GetBuffer() << " in column " << c.column;
}

TEST(LMultiColumnListBoxTest, ItemNotificationsArePassedOnWithTheirCell)
{
    TableFixture f({L"a", L"b", L"c", L"d", L"e"});
    f.harness.window->Click(kTableRight, f.At(1, 4));
    EXPECT_EQ(f.events->Named(NV::NID_ITEM_RIGHT_CLICK),
              (std::vector<LTableEvents::Event>{{NV::NID_ITEM_RIGHT_CLICK, 1, 4}}));
    f.harness.Advance(1000);
    f.harness.window->DoubleClick(kTableLeft, f.At(1, 4));
    EXPECT_EQ(f.events->Named(NV::NID_ITEM_DOUBLE_CLICKED),
              (std::vector<LTableEvents::Event>{{NV::NID_ITEM_DOUBLE_CLICKED, 1, -1}}));
}

TEST(LMultiColumnListBoxTest, HoverLightsTheWholeRowAndLeavingPutsItOut)
{
    TableFixture f({L"a", L"b", L"c"});
    f.harness.window->MoveTo(f.At(1, 2));
    EXPECT_EQ(f.table->GetHoveredRow(), 2);
    // The rows of the other columns are lit as the pointer's own is.
    for (std::uint32_t c : {0u, 2u})
    {
        EXPECT_TRUE(f.table->GetColumnListBox(c)->GetItemControl(2)->IsHot()) << "column " << c;
        EXPECT_FALSE(f.table->GetColumnListBox(c)->GetItemControl(1)->IsHot()) << "column " << c;
    }
    f.harness.window->MoveTo(Point{390, 290});
    EXPECT_EQ(f.table->GetHoveredRow(), -1);
    for (std::uint32_t c = 0; c < 3; ++c)
        EXPECT_FALSE(f.table->GetColumnListBox(c)->GetItemControl(2)->IsHot()) << "column " << c;
}

TEST(LMultiColumnListBoxTest, AKeyboardScrollOfOneColumnScrollsThemAll)
{
    TableFixture f({L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j"});
    f.harness.window->Click(kTableLeft, f.At(0, 0));
    // Down moves the current row, and the column scrolls to keep it in view.
    for (int i = 0; i < 8; ++i)
        f.harness.window->KeyDown(kTableVkDown);
    const double top = f.table->GetColumnListBox(0)->GetContentOrigin().y;
    EXPECT_GT(top, 0.0);
    for (std::uint32_t c = 0; c < 3; ++c)
    {
        EXPECT_EQ(f.table->GetColumnListBox(c)->GetContentOrigin().y, top) << "column " << c;
        EXPECT_EQ(f.table->GetColumnListBox(c)->GetTopIndex(), f.table->GetColumnListBox(0)->GetTopIndex())
            << "column " << c;
    }
    EXPECT_EQ(f.table->GetContentOrigin().y, top);
}

// A call on one column's list box that scrolls it, also a selection that leaves the selection as
// it was (and so tells no one), carries the scroll to every column and to the table.
TEST(LMultiColumnListBoxTest, AScrollOfAnyColumnByACallScrollsThemAll)
{
    const struct
    {
        const char* name;
        std::function<void(LListBox&)> call;
    } calls[] = {
        {"the selected row selected again",
         [](LListBox& column)
         {
             column.SetSelectionRange(0, -1, true);
         }},
        {"another row selected",
         [](LListBox& column)
         {
             column.SetSelectionRange(3, -1, true);
         }},
        {"a row brought into view",
         [](LListBox& column)
         {
             column.EnsureItemVisible(2);
         }},
    };
    for (const auto& call : calls)
    {
        for (std::uint32_t c = 0; c < 3; ++c)
        {
            SCOPED_TRACE(std::string(call.name) + " in column " + std::to_string(c));
            TableFixture f({L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j",
                            L"k", L"l", L"m", L"n", L"o", L"p", L"q", L"r", L"s", L"t"});
            f.table->SetSelection(0, -1, true);
            f.table->GetColumnListBox(0)->SetScrollOffset({0.0, 200.0});
            ASSERT_EQ(f.table->GetContentOrigin().y, 200.0);
            call.call(*f.table->GetColumnListBox(c));
            const double offset = f.table->GetColumnListBox(c)->GetContentOrigin().y;
            EXPECT_LT(offset, 200.0) << "scrolled up to the row";
            for (std::uint32_t other = 0; other < 3; ++other)
            {
                EXPECT_EQ(f.table->GetColumnListBox(other)->GetContentOrigin().y, offset)
                    << "column " << other;
                EXPECT_EQ(f.table->GetColumnListBox(other)->GetTopIndex(),
                          f.table->GetColumnListBox(c)->GetTopIndex())
                    << "column " << other;
            }
            EXPECT_EQ(f.table->GetContentOrigin().y, offset) << "the table";
        }
    }
}

// A column placed again while the table scrolls checks its view and pulls one past its last full
// page back, and the table follows it from inside its own scroll; a row change does the same to
// each column in turn. Wherever the first column was scrolled, whole rows or not, every column and
// the table itself must end on one offset, showing the same rows.
TEST(LMultiColumnListBoxTest, EveryColumnShowsTheSameRowsAfterARowChangeWhereverItWasScrolled)
{
    const struct
    {
        const char* name;
        std::function<void(LMultiColumnListBox&)> change;
    } changes[] = {
        {"RemoveRow(6)",
         [](LMultiColumnListBox& table)
         {
             table.RemoveRow(6);
         }},
        {"RemoveRow(2)",
         [](LMultiColumnListBox& table)
         {
             table.RemoveRow(2);
         }},
        {"SetRowCount(6)",
         [](LMultiColumnListBox& table)
         {
             table.SetRowCount(6);
         }},
        {"SetRowCount(3)",
         [](LMultiColumnListBox& table)
         {
             table.SetRowCount(3);
         }},
        {"InsertRow(7)",
         [](LMultiColumnListBox& table)
         {
             table.InsertRow(7, Cells({L"x", L"y", L"z"}));
         }},
        {"InsertRow(0)",
         [](LMultiColumnListBox& table)
         {
             table.InsertRow(0, Cells({L"x", L"y", L"z"}));
         }},
    };
    // Seven rows, five whole ones in view: the last full page starts at 40.
    const double offsets[] = {24.0, 40.0, 44.0, 60.0, 104.0, 140.0};
    const auto inStep = [](LMultiColumnListBox& table) -> std::string
    {
        const LListBox& first = *table.GetColumnListBox(0);
        const double offset = first.GetContentOrigin().y;
        if (table.GetContentOrigin().y != offset)
            return "the table at " + std::to_string(table.GetContentOrigin().y) + ", column 0 at " +
                   std::to_string(offset);
        for (std::uint32_t c = 1; c < table.GetColumnCount(); ++c)
        {
            const LListBox& column = *table.GetColumnListBox(c);
            if (column.GetContentOrigin().y != offset || column.GetTopIndex() != first.GetTopIndex())
                return "column " + std::to_string(c) + " at " + std::to_string(column.GetContentOrigin().y) +
                       " from row " + std::to_string(column.GetTopIndex()) + ", column 0 at " +
                       std::to_string(offset) + " from row " + std::to_string(first.GetTopIndex());
        }
        return {};
    };
    for (const auto& change : changes)
    {
        for (const double offset : offsets)
        {
            TableFixture f({L"a", L"b", L"c", L"d", L"e", L"f", L"g"});
            f.table->GetColumnListBox(0)->SetScrollOffset({0.0, offset});
            EXPECT_EQ(inStep(*f.table), "") << "scrolled to " << offset;
            change.change(*f.table);
            EXPECT_EQ(inStep(*f.table), "") << "scrolled to " << offset << ", then " << change.name;
        }
    }
}

TEST(LMultiColumnListBoxTest, ATableWithoutColumnsAnswersAsAnEmptyOne)
{
    TableFixture f({});
    const RCPtr<LMultiColumnListBox> bare = f.harness.Create<LMultiColumnListBox>(L"bare");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->GetColumnCount(), 0u);
    EXPECT_EQ(bare->GetItemCount(), 0);
    EXPECT_EQ(bare->GetSelectedIndex(), -1);
    EXPECT_TRUE(bare->GetSelectedRows().empty());
    EXPECT_EQ(bare->InsertRow(0, Cells({})), E_INVALIDARG);
    EXPECT_EQ(bare->RemoveRow(0), E_INVALIDARG);
    EXPECT_EQ(bare->SetRowData(0, Cells({})), E_INVALIDARG);
    EXPECT_EQ(bare->SetRowCount(1), E_INVALIDARG);
    EXPECT_EQ(bare->SetSelection(0, -1, true), E_INVALIDARG);
    EXPECT_EQ(bare->PerformSort(0), E_INVALIDARG);
    EXPECT_EQ(bare->SetRowAlternate(0, true), 0);
    EXPECT_EQ(bare->FindRowByText(String(L"a"), 0, false), -1);
    EXPECT_TRUE(bare->RemoveAllItems());
    const NV::RectT<double> content = bare->GetContentSize();
    EXPECT_EQ(content.width, 0.0);
    EXPECT_EQ(content.height, 0.0);
}
} // namespace MultiColumnTesting

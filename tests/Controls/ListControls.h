#pragma once
// Test helper shared by the list controls' random tests: a skin holding a list box, a checked
// list, a table of three columns, a tree and a combo box, the item texts they draw from and the
// random source that draws them.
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
#include "ObjectBase/LWrapperStringable.h"
#include "tests/support/LSkinHarness.h"

#include <cstdint>
#include <iterator>
#include <random>
#include <string>

namespace ListControlsTesting
{
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;

constexpr double kRowHeight = 20;

// Registers the classes the skin's controls are built of.
inline void RegisterListControls(ControlTesting::LSkinHarness& harness)
{
    harness.Register<NV::LListBox>();
    harness.Register<NV::LListBoxItem>();
    harness.Register<NV::LButton>();
    harness.Register<NV::LCheckedListBox>();
    harness.Register<NV::LCheckedListBoxItem>();
    harness.Register<NV::LTreeView>();
    harness.Register<NV::LTreeViewItem>();
    harness.Register<NV::LMultiColumnListBox>();
    harness.Register<NV::LComboBox>();
    harness.Register<NV::LScrollbar>();
}

// The height of the list box's, the checked list's and the tree's view: five whole rows and half
// of a sixth. The table's columns show five whole rows.
constexpr double kViewHeight = 110;

// A scroll bar's record: "vBar" at the right edge of its view, 16 wide and as high as the view
// less the top given, docked on both axes as a scroll view's bars are.
inline std::string VerticalBar(double top)
{
    return R"({"name": "vBar", "class": "Framework.ScrollBar", "skin": "Bar", "layout": )" +
           Json::LayoutOf(Json::Axis(1, true, "client", 1, 0, "self", 0, 16),
                          Json::Axis(0, true, "client", 0, top, "parent", 1, -top)) +
           "}";
}

// A list box, a checked list, a table of three columns, a tree and a combo box, each with
// template rows 20 high; the check boxes of the checked list's and the tree's rows at (2, 2).
// The list box, the checked list, the tree and the table have a vertical scroll bar (VerticalBar)
// whose step buttons "dec" and "inc", 16 high, lie at its ends.
inline std::string Skin()
{
    const auto row = [](const char* rowClass, const char* skin, double width)
    {
        return R"({"name": "templateItem", "class": ")" + std::string(rowClass) + R"(", "skin": ")" + skin +
               R"(", "layout": )" + Json::Layout(0, 0, width, kRowHeight) + "}";
    };
    const std::string box = R"({"name": "checkBox", "class": "Framework.Button", "skin": "Box", "layout": )" +
                            Json::Layout(2, 2, 14, 12) + "}";
    std::string table;
    for (int n = 1; n <= 3; ++n)
    {
        table += R"({"name": "buttonColumnHeader)" + std::to_string(n) +
                 R"(", "class": "Framework.Button", "skin": "Box", "layout": )" +
                 Json::Layout(80.0 * (n - 1), 0, 80, 20) + "},";
    }
    for (int n = 1; n <= 3; ++n)
    {
        table += R"({"name": "listboxNoScroll)" + std::to_string(n) +
                 R"(", "class": "Framework.ListBox", "skin": "Column", "layout": )" +
                 Json::Layout(80.0 * (n - 1), 20, 80, 100) + "},";
    }
    table += VerticalBar(20);
    const auto step = [](const char* name, double anchor)
    {
        return R"({"name": ")" + std::string(name) +
               R"(", "class": "Framework.Button", "skin": "Box", "layout": )" +
               Json::LayoutOf(Json::Axis(0, false, "client", 0, 0, "parent", 1, 0),
                              Json::Axis(anchor, false, "client", anchor, 0, "self", 0, 16)) +
               "}";
    };
    const std::string comboList =
        R"({"name": "listBox", "class": "Framework.ListBox", "skin": "List", "layout": )" +
        Json::Layout(0, 20, 100, 60) + "}";
    const auto placed = [](const char* name, const char* controlClass, const char* skin, double x, double y,
                           double width, double height)
    {
        return R"({"name": ")" + std::string(name) + R"(", "class": ")" + controlClass + R"(", "skin": ")" +
               skin + R"(", "layout": )" + Json::Layout(x, y, width, height) + "}";
    };
    return Json::PlainAndBoxLooksHead() + R"(
            {"class": "Framework.Button", "skin": "Box", "lookList": ["BoxLook", "BoxLook"]},
            {"class": "Framework.ScrollBar", "skin": "Bar", "lookList": ["L"], "subControls": [)" +
           step("dec", 0) + "," + step("inc", 1) + R"(]},
            {"class": "Framework.ListBoxItem", "skin": "Row", "lookList": ["L"]},
            {"class": "Framework.ListBox", "skin": "List", "lookList": ["L"], "subControls": [)" +
           row("Framework.ListBoxItem", "Row", 180) + "," + VerticalBar(0) + R"(]},
            {"class": "Framework.ListBox", "skin": "Column", "lookList": ["L"], "subControls": [)" +
           row("Framework.ListBoxItem", "Row", 80) + R"(]},
            {"class": "Framework.CheckedListBoxItem", "skin": "CheckedRow", "lookList": ["L"], "subControls": [)" +
           box + R"(]},
            {"class": "Framework.CheckedListBox", "skin": "Checked", "lookList": ["L", "L", "L"], "subControls": [)" +
           row("Framework.CheckedListBoxItem", "CheckedRow", 180) + "," + VerticalBar(0) + R"(]},
            {"class": "Framework.TreeViewItem", "skin": "TreeRow", "lookList": ["L"], "subControls": [)" +
           box + R"(]},
            {"class": "Framework.TreeView", "skin": "Tree", "lookList": ["L", "L", "L"], "subControls": [)" +
           row("Framework.TreeViewItem", "TreeRow", 180) + "," + VerticalBar(0) + R"(]},
            {"class": "Framework.listbox2ColumnSortable", "skin": "Table", "lookList": ["L"], "subControls": [)" +
           table + R"(]},
            {"class": "Framework.ComboBox", "skin": "Combo", "lookList": ["L", "L", "L", "L", "L", "L", "L"],
             "subControls": [)" +
           comboList + R"(]}],
        "skins": [{"name": "S", "subControls": [)" +
           placed("list", "Framework.ListBox", "List", 10, 10, 180, kViewHeight) + "," +
           placed("checked", "Framework.CheckedListBox", "Checked", 200, 10, 180, kViewHeight) + "," +
           placed("table", "Framework.listbox2ColumnSortable", "Table", 10, 130, 300, 120) + "," +
           placed("tree", "Framework.TreeView", "Tree", 320, 130, 240, kViewHeight) + "," +
           placed("combo", "Framework.ComboBox", "Combo", 400, 10, 100, 20) + "]}]}";
}

// Texts of many widths, some of one width, some equal, one empty, one wider than every view.
const wchar_t* const kWords[] = {L"",
                                 L"a",
                                 L"bb",
                                 L"Bb",
                                 L"ccc",
                                 L"Item 7 of the list",
                                 L"dd",
                                 L"Item 10 of the list",
                                 L"ZZ",
                                 L"eeee",
                                 L"an item text wider than any of the views"};

struct Random
{
    std::mt19937 engine;
    // 0 to n - 1; 0 when n is 0.
    std::uint32_t Below(std::uint32_t n)
    {
        return n == 0 ? 0 : std::uniform_int_distribution<std::uint32_t>(0, n - 1)(engine);
    }
    bool Coin() { return Below(2) == 0; }
    String Word() { return String(kWords[Below(static_cast<std::uint32_t>(std::size(kWords)))]); }
    NV::StringArrayT<wchar_t, char> Words(std::uint32_t count)
    {
        NV::StringArrayT<wchar_t, char> words;
        for (std::uint32_t i = 0; i < count; ++i)
            words.Append(Word());
        return words;
    }
    NV::RCPtr<NV::LTaggableObject> Data() { return NV::MakeWrapperStringable(Word()); }
    // A selection's start, end (-1: the start alone) and whether it replaces the selection, drawn
    // in this order (a call's arguments are evaluated in an order each compiler chooses).
    struct Selection
    {
        std::uint32_t start;
        std::int32_t end;
        bool exclusive;
    };
    Selection Select(std::uint32_t count)
    {
        Selection selection{};
        selection.start = Below(count);
        selection.end = Coin() ? -1 : static_cast<std::int32_t>(Below(count));
        selection.exclusive = Coin();
        return selection;
    }
};

} // namespace ListControlsTesting

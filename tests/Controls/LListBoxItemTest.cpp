// The list box row built from a skin text and driven through the harness's mouse and keys: its
// look for each state, the text it takes only from its item, the re-placing after a look change
// that keeps the text, the list box's "LIST_ITEM_" parameters for a numeric editor, the editing
// cycle with a stub editor of each kind (show on focus, commit, silent rebinding, Escape and
// Enter, Tab to the next row and out of the list box), the whole-number commit of a numeric
// editor, the press a hover-select row hands to its list box, and the measurement of a template.
#include "Controls/LListBoxItem.h"

#include "ControlBase/IListItemEditor.h"
#include "Controls/LTextBox.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LWrapperStringable.h"
#include "System/LKeyParam.h"
#include "Utilities/Storage/LRCPtrArray.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace ListBoxItemTesting
{
using ControlTesting::LSkinHarness;
using NV::ControlRCPtr;
using NV::IListItemEditor;
using NV::ItemRecord;
using NV::LListBoxItem;
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;
using TextWrapper = NV::LWrapperStringable<String, &NV::StringToString, NV::LTaggableObject>;
using ChoiceList = IListItemEditor::ChoiceList;

// The button every Press, Click and Release in these tests uses, so all pointer input here is the
// left button.
constexpr std::int32_t kLeftButton = NV::LMouseButtonParam::kLeft;

// Wraps the text in the string wrapper and hands it out as const item data; this is the form a row
// reads its text from, and the form LEditedTexts casts notification payloads back to.
NV::ConstRCPtr<NV::LTaggableObject> Text(const wchar_t* text)
{
    return NV::ConstRCPtr<NV::LTaggableObject>(NV::MakeRC<TextWrapper>(String(text)));
}

// A choice list of the texts whose own (current) text is current.
NV::ConstRCPtr<NV::LTaggableObject> Choices(std::initializer_list<const wchar_t*> texts,
                                            const wchar_t* current)
{
    // The list's name carries the current choice: the stub combo selects by the list's ToString,
    // and the editing test expects Choices({a, b, c}, b) to show "b".
    const RCPtr<ChoiceList> list = ChoiceList::Create();
    for (const wchar_t* text : texts)
        list->Append(RCPtr<NV::LTaggableObject>(NV::MakeRC<TextWrapper>(String(text))));
    list->SetName(String(current));
    return NV::ConstRCPtr<NV::LTaggableObject>(list);
}

// Builds the item a row is bound to; the looks test expects any selection above zero to count as
// selected, so 0.7 gives the selected look 7 just as 1.0 does.
ItemRecord Record(const NV::ConstRCPtr<NV::LTaggableObject>& data, double selection = 0.0, bool alt = false,
                  bool separator = false)
{
    ItemRecord record;
    record.data = data;
    record.selection = selection;
    record.alt = alt;
    record.separator = separator;
    return record;
}

// --- Stub editors: what the real ones do as the row sees them ---------------------------------

class LStubEditor : public NV::LControl, public IListItemEditor
{
public:
    using NV::LControl::LControl;
    using String = NV::LControl::String;
};

// Commit sets the text and then posts the same name that GetValueNotificationName reports; the
// editing test expects each such commit to come back as one NID_ITEM_EDITED carrying that text.
class LStubTextBox : public LStubEditor
{
public:
    // Matches the "class" the skin gives the editor child, so the harness builds this stub after
    // it is registered.
    static constexpr const wchar_t* kClassName = L"Test.TextBox";
    using LStubEditor::LStubEditor;
    EditorKind GetEditorKind() const override { return kTextBox; }
    const wchar_t* GetValueNotificationName() const override { return NV::NID_TEXTBOX_VALIDATED; }
    // The user types a text and validates it.
    void Commit(const wchar_t* text)
    {
        SetTextInternal(String(text), true);
        PostNotificationNamed(NV::NID_TEXTBOX_VALIDATED);
    }
    // What the editing test compares with firstShown once the focus has shown the editor.
    String Shown() const { return GetText(); }
};

// Posts "NID_SELECTION_CHANGE" at every selection, as a combo box that does not compare.
class LStubComboBox : public LStubEditor
{
public:
    // Matches the "Test.ComboBox" class that the "Combo" row skin names for its editor.
    static constexpr const wchar_t* kClassName = L"Test.ComboBox";
    using LStubEditor::LStubEditor;
    EditorKind GetEditorKind() const override { return kComboBox; }
    const wchar_t* GetValueNotificationName() const override { return NV::NID_SELECTION_CHANGE; }
    NVRESULT SetSelectedIndex(std::int32_t index) override
    {
        // An index outside the choices becomes -1 and leaves the text as it was: with three
        // choices, index 3 and index -2 both clear the selection.
        selected = index >= 0 && index < static_cast<std::int32_t>(choices.size()) ? index : -1;
        if (selected >= 0)
            SetTextInternal(choices[static_cast<std::size_t>(selected)], true);
        // Posting comes after each call, loads included, so SetChoices posts too; the rebinding
        // test checks that the row counts such a load as no commit.
        PostNotificationNamed(NV::NID_SELECTION_CHANGE);
        return S_OK;
    }
    NVRESULT RemoveAllChoices() override
    {
        choices.clear();
        return S_OK;
    }
    NVRESULT SetChoices(const RCPtr<ChoiceList>& list) override
    {
        if (!list)
            return E_INVALIDARG;
        // Records whether a wait cursor was up during the load; with no depth pointer set, the
        // entry is false. The editing test points this at the harness's depth and expects one true
        // entry.
        loadedUnderWaitCursor.push_back(waitCursorDepth != nullptr && *waitCursorDepth > 0);
        choices.clear();
        for (std::uint32_t i = 0; i < list->GetCount(); ++i)
            choices.push_back((*list->GetAt(i))->ToString());
        // The list's own text picks the selection; a current text not among the choices gives -1,
        // which still posts but selects nothing.
        return SetSelectedIndex(SelectChoiceByText(list->ToString()));
    }
    // A linear search in which the first equal text wins, so duplicate choices always resolve to
    // the earlier index.
    std::int32_t SelectChoiceByText(const String& text) override
    {
        for (std::size_t i = 0; i < choices.size(); ++i)
        {
            if (choices[i] == text)
                return static_cast<std::int32_t>(i);
        }
        return -1;
    }
    String GetSelectedChoiceText() const override
    {
        // Empty when nothing is selected, so Shown gives an empty string after a failed lookup.
        return selected >= 0 ? choices[static_cast<std::size_t>(selected)] : String();
    }
    // The user picks a choice.
    void Commit(std::int32_t index) { SetSelectedIndex(index); }
    String Shown() const { return GetSelectedChoiceText(); }

    // The loaded choice texts in list order; the rebinding test compares this vector directly.
    std::vector<String> choices;
    std::int32_t selected = -1;
    // Points into the harness's services so the stub can see the depth at load time; it stays null
    // outside the editing test.
    const std::int32_t* waitCursorDepth = nullptr;
    std::vector<bool> loadedUnderWaitCursor;
};

// Refuses an inverted range, as the up-down does.
class LStubUpDown : public LStubEditor
{
public:
    static constexpr const wchar_t* kClassName = L"Test.UpDown";
    // The base SetRange is called by name, so the 0 to 10 default range does not pass through the
    // override's check; the parameter test expects these bounds whenever no list parameter sets
    // them.
    LStubUpDown(const ControlRCPtr& parent, const String& name) : LStubEditor(parent, name)
    {
        NV::LControl::SetRange(0.0, 10.0, 0);
    }
    EditorKind GetEditorKind() const override { return kNumericUpDown; }
    const wchar_t* GetValueNotificationName() const override { return NV::NID_VALUE_CHANGE; }
    // An inverted range is refused whole: setting minimum 20 alone while the maximum is still 10
    // would fail, which is why the "both bounds" case needs the two to arrive together.
    NVRESULT SetRange(double minimum, double maximum, std::int32_t scaleType) override
    {
        if (minimum > maximum)
            return E_FAIL;
        return NV::LControl::SetRange(minimum, maximum, scaleType);
    }
    // A negative count is dropped, yet it still reports success.
    NVRESULT SetDecimalPlaces(std::int32_t places) override
    {
        if (places >= 0)
            decimals = places;
        return S_OK;
    }
    NVRESULT SetIncrement(double step) override
    {
        increment = step;
        return S_OK;
    }
    // The user enters a number.
    void Commit(double value) { SetValue(ValueToNormalized(value)); }
    double Number() const { return NormalizedToValue(GetValue()); }

    // Read back by the parameter test as the effect of LIST_ITEM_DECIMAL_PLACES; it stays 0 when
    // that parameter is absent.
    std::int32_t decimals = 0;
    // Read back as the effect of LIST_ITEM_INCREMENT; it stays 1 when that parameter is absent.
    double increment = 1.0;
};

// The list box's place: it counts the re-placing its rows ask for and records the presses handed
// to it.
class LStubList : public NV::LControl
{
public:
    // Matches the "Test.List" class of the fixture's "list" record, under which each row is
    // created.
    static constexpr const wchar_t* kClassName = L"Test.List";
    using NV::LControl::LControl;
    // Counts and then defers to the base, so placement is unchanged; the look-change test zeroes
    // the count before rebinding and expects exactly 0 or 1.
    NVRESULT RequestPlacement(const ControlRCPtr& child) override
    {
        ++placementRequests;
        return NV::LControl::RequestPlacement(child);
    }
    // Keeps the point each capture is begun at; the hover-select test expects the row's press to
    // arrive here in the list's coordinates.
    NVRESULT BeginMouseCapture(std::int32_t button, std::int32_t x, std::int32_t y) override
    {
        captures.push_back({x, y});
        return NV::LControl::BeginMouseCapture(button, x, y);
    }
    std::int32_t placementRequests = 0;
    std::vector<NV::PointT<std::int32_t>> captures;
};

// A control that takes the focus, after the list box in Tab order.
class LStubFocusable : public NV::LControl
{
public:
    // The fixture's "after" control, with Tab stop 1 below the list, which Tab out of the last row
    // is expected to reach.
    static constexpr const wchar_t* kClassName = L"Test.Focusable";
    using NV::LControl::LControl;
};

// Records the texts of the row's "NID_ITEM_EDITED".
class LEditedTexts : public NV::LNotificationReceiver
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        // Any payload other than a string wrapper is recorded as a marker text, so a wrong payload
        // shows up in the comparison instead of being dropped.
        const auto* text = dynamic_cast<const TextWrapper*>(notification->GetPayload().Get());
        texts.push_back(text != nullptr ? std::wstring(text->GetBuffer()) : L"<not a string wrapper>");
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        // Unregisters from the distributor that is going away for the same id, so no registration
        // outlives the row.
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }
    std::vector<std::wstring> texts;
};

// --- Skin -----------------------------------------------------------------------------------------

// Fourteen solid looks with text, and control skins for plain rows, rows with each stub editor
// and with the real text box (a 60 by 20 "editable" at the row's left), the list and the focusable
// control.
std::string Elements()
{
    // Each string is built as a comma-joined JSON array body, one entry per look.
    std::string colorizers, parts, looks, list;
    // Fourteen looks, one for each look index the row names, LB_ITEM_UNSELECTED at 0 through
    // LB_ITEM_SELECTED_DISABLED at 13.
    for (int i = 0; i < 14; ++i)
    {
        char colour[16];
        // Each look gets its own colour, 0x10 apart; the largest, for i = 13, is still six hex
        // digits, so the 16-byte buffer holds '#', six digits, "FF" and the terminator.
        std::snprintf(colour, sizeof colour, "#%06XFF", 0x204000 + i * 0x10);
        const std::string n = std::to_string(i);
        const std::string sep = i == 0 ? "" : ",";
        colorizers += sep + R"({"name": "C)" + n + R"(", "type": "solid", "color": ")" + colour + R"("})";
        parts += sep + R"({"name": "P)" + n +
                 R"(", "width": 4, "height": 4, "resize": "stretch", "colorizer": "C)" + n + R"("})";
        // Every look's text uses part P0 as its ink and fills the client area, left-aligned and
        // centred vertically.
        looks += sep + R"({"name": "L)" + n + R"(", "clientPart": {"name": "P)" + n +
                 R"(", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0},
                 "text": {"xAlignment": 0, "xRelOffset": [0, 1], "xAbsOffset": [0, 0], "yAlignment": 0.5,
                          "yRelOffset": [0, 1], "yAbsOffset": [0, 0], "part": "P0"}})";
        // The quoted names "L0" to "L13" that each row skin lists as its look list, in index
        // order.
        list += sep + "\"L" + n + "\"";
    }
    // A row skin; with an editor class it gets one child named "editable", 60 by 20 at the row's
    // top left.
    const auto row = [&](const char* skin, const char* editorClass)
    {
        std::string record = R"({"class": "Framework.ListBoxItem", "skin": ")" + std::string(skin) +
                             R"(", "lookList": [)" + list + "]";
        if (editorClass != nullptr)
            record += R"(, "subControls": [{"name": "editable", "class": ")" + std::string(editorClass) +
                      R"(", "skin": "Plain", "layout": )" + Json::Layout(0, 0, 60, 20) + "}]";
        return record + "}";
    };
    // A one-look skin for the classes that are not rows, so each can be created from the skin.
    const auto single = [](const char* controlClass)
    {
        return R"({"class": ")" + std::string(controlClass) + R"(", "skin": "Plain", "lookList": ["L0"]})";
    };
    // Row skins come first; the single skins give every editor class, the list and the focusable
    // control a "Plain" skin of their own.
    return R"("colorizers": [)" + colorizers + R"(], "parts": [)" + parts + R"(], "looks": [)" + looks +
           R"(], "controls": [)" + row("Plain", nullptr) + "," + row("Text", "Test.TextBox") + "," +
           row("RealText", "Framework.TextBox") + "," + row("Combo", "Test.ComboBox") + "," +
           row("Number", "Test.UpDown") + "," + single("Test.TextBox") + "," + single("Framework.TextBox") +
           "," + single("Test.ComboBox") + "," + single("Test.UpDown") + "," + single("Test.List") + "," +
           single("Test.Focusable") + "]";
}

// A row record of the skin ("Plain", "Text", "RealText", "Combo" or "Number"), 100 by the height.
std::string RowRecord(const char* name, const char* skin, double x, double y, std::int32_t tabStop,
                      double height = 20)
{
    // The tab stop goes into the layout's last argument; "flat" in the measuring test passes
    // height 0.
    return std::string(R"({"name": ")") + name + R"(", "class": "Framework.ListBoxItem", "skin": ")" + skin +
           R"(", "layout": )" + Json::Layout(x, y, 100, height, 0, tabStop) + "}";
}

// A 300 by 200 window with "list" at (20, 30), 200 by 120, its create parameters as given, the
// focusable "after" below it and the row records, which the test makes under the list.
struct RowFixture
{
    // The list record comes first in the skin, then "after", then the rows, so the rows are
    // created as children of the list that already exists.
    explicit RowFixture(const std::string& rows, const std::string& listParams = "")
        : harness("{" + Elements() + R"(, "skins": [{"name": "S", "subControls": [)" +
                  ListRecord(listParams) +
                  R"(, {"name": "after", "class": "Test.Focusable", "skin": "Plain", "layout": )" +
                  Json::Layout(20, 160, 50, 20, 0, 1) + "}" + (rows.empty() ? "" : ", " + rows) + "]}]}")
    {
        // Every class must be registered before Create, or the skin's class names would not build.
        harness.Register<LListBoxItem>();
        harness.Register<LStubTextBox>();
        harness.Register<NV::LTextBox>();
        harness.Register<LStubComboBox>();
        harness.Register<LStubUpDown>();
        harness.Register<LStubList>();
        harness.Register<LStubFocusable>();
        // Created before "after", which is why the list takes the focus first and the constructor
        // moves it on.
        list = harness.Create<LStubList>(L"list");
        after = harness.Create<LStubFocusable>(L"after");
        // The list took the focus as the first control able to: rows made under it would take it
        // in turn.
        after->SetFocus(true);
    }
    // The list's create parameters appear only when some are given; the list itself has Tab stop
    // 0.
    static std::string ListRecord(const std::string& params)
    {
        std::string record = R"({"name": "list", "class": "Test.List", "skin": "Plain", "layout": )" +
                             Json::Layout(20, 30, 200, 120, 0, 0);
        if (!params.empty())
            record += R"(, "createParams": )" + params;
        return record + "}";
    }
    // Each row is created under the list; on failure this records the error but still returns the
    // null pointer, so callers that dereference it first assert on it.
    RCPtr<LListBoxItem> Row(const wchar_t* name)
    {
        RCPtr<LListBoxItem> row = harness.Create<LListBoxItem>(name, ControlRCPtr(list));
        EXPECT_TRUE(row);
        return row;
    }
    ControlTesting::LTestRootWindow& Window() { return *harness.window; }
    // A point of the row in window coordinates.
    NV::PointT<std::int32_t> At(const RCPtr<LListBoxItem>& row, std::int32_t x, std::int32_t y) const
    {
        // The row's origin in the window, truncated to whole pixels: a row at (10, 10) in the list
        // at (20, 30) puts At(row, 7, 5) at (37, 45).
        const NV::PointT<double> origin = row->GetOriginInRoot();
        return {static_cast<std::int32_t>(origin.x) + x, static_cast<std::int32_t>(origin.y) + y};
    }

    LSkinHarness harness;
    RCPtr<LStubList> list;
    RCPtr<LStubFocusable> after;
};

// The unsigned form lets the comparisons match the cases' look numbers directly.
std::uint32_t Look(const RCPtr<LListBoxItem>& row)
{
    return static_cast<std::uint32_t>(row->GetFirstWeightedLookIndex());
}

// --- Looks ----------------------------------------------------------------------------------------

TEST(LListBoxItemTest, TheLookFollowsTheItemAndThePointer)
{
    // The row lies at (20, 30) + (10, 10) in the window: (40, 50) is inside, (250, 190) outside.
    const NV::PointT<std::int32_t> inside{40, 50};
    // Five pixels right of inside and still on the row, so a drag here moves without leaving it.
    const NV::PointT<std::int32_t> beside{45, 50};
    // Well clear of the row and the list alike.
    const NV::PointT<std::int32_t> outside{250, 190};
    struct Case
    {
        const char* what;
        ItemRecord record;
        std::function<void(ControlTesting::LTestRootWindow&)> pointer;
        std::uint32_t look;
        bool enabled;
    };
    // Leaves the pointer where the window started it, away from the row.
    const auto none = [](ControlTesting::LTestRootWindow&) {
    };
    const auto over = [&](ControlTesting::LTestRootWindow& window)
    {
        window.MoveTo(inside);
    };
    const auto press = [&](ControlTesting::LTestRootWindow& window)
    {
        window.Press(kLeftButton, inside);
    };
    const auto drag = [&](ControlTesting::LTestRootWindow& window)
    {
        window.Press(kLeftButton, inside);
        window.MoveTo(beside);
    };
    const auto dragOut = [&](ControlTesting::LTestRootWindow& window)
    {
        window.Press(kLeftButton, inside);
        window.MoveTo(beside);
        window.MoveTo(outside);
    };
    // Names by index, from the naming test: 0 unselected, 1 hover, 3 alternate, 6 unselected
    // disabled, 7 selected, 11 selected alternate hover, 12 its pressed look, 13 selected
    // disabled. A separator shows 13 even when unselected; a press without a move keeps 0, and a
    // drag back out returns to 11.
    const Case cases[] = {
        {"plain", Record(Text(L"a")), none, 0, true},
        {"selected", Record(Text(L"a"), 1.0), none, 7, true},
        {"alternate", Record(Text(L"a"), 0.0, true), none, 3, true},
        {"no data", Record(nullptr), none, 6, false},
        {"no data, selected", Record(nullptr, 1.0), none, 13, false},
        {"separator", Record(Text(L"a"), 0.0, false, true), none, 13, false},
        {"separator, selected", Record(Text(L"a"), 1.0, true, true), over, 13, false},
        {"hovered", Record(Text(L"a")), over, 1, true},
        {"selected alternate, hovered", Record(Text(L"a"), 1.0, true), over, 11, true},
        {"selected alternate, dragged over", Record(Text(L"a"), 1.0, true), drag, 12, true},
        {"selected alternate, dragged outside", Record(Text(L"a"), 1.0, true), dragOut, 11, true},
        {"hovered, pressed without moving", Record(Text(L"a")), press, 0, true},
    };
    // A fresh window for each case, so no focus, capture or pointer position carries over.
    for (const Case& c : cases)
    {
        RowFixture fixture(RowRecord("row", "Plain", 10, 10, 1));
        const RCPtr<LListBoxItem> row = fixture.Row(L"row");
        ASSERT_TRUE(row);
        // The second argument is the redraw flag, as the look-change test names it.
        row->SetItemRecord(c.record, true);
        c.pointer(fixture.Window());
        EXPECT_EQ(c.look, Look(row)) << c.what;
        EXPECT_EQ(c.look, row->GetStateLookIndex()) << c.what;
        EXPECT_EQ(c.enabled, row->IsEnabledInHierarchy(false)) << c.what;
        // A disabled row shows no text; every enabled row shows the item's "a".
        EXPECT_EQ(c.enabled ? String(L"a") : String(), row->GetText()) << c.what;
    }
}

TEST(LListBoxItemTest, ARowReboundToABlankItemIsDisabledAndBackEnabled)
{
    RowFixture fixture(RowRecord("row", "Plain", 10, 10, 1));
    const RCPtr<LListBoxItem> row = fixture.Row(L"row");
    // Bound to text first, so the next call is a real change from a usable item to a blank one.
    row->SetItemRecord(Record(Text(L"a")), true);
    row->SetItemRecord(Record(nullptr), true);
    EXPECT_FALSE(row->IsEnabledInHierarchy(false));
    // Look 6 is the unselected disabled look.
    EXPECT_EQ(6u, Look(row));
    row->SetItemRecord(Record(Text(L"b")), true);
    EXPECT_TRUE(row->IsEnabledInHierarchy(false));
    // Back to look 0, plain unselected, with the enabled state restored.
    EXPECT_EQ(0u, Look(row));
}

TEST(LListBoxItemTest, LookNamesTextAndSeparator)
{
    RowFixture fixture(RowRecord("row", "Plain", 10, 10, 1));
    const RCPtr<LListBoxItem> row = fixture.Row(L"row");
    const wchar_t* const names[] = {
        L"LB_ITEM_UNSELECTED",           L"LB_ITEM_UNSELECTED_HOVER",
        L"LB_ITEM_UNSELECTED_PRESSED",   L"LB_ITEM_UNSELECTED_ALT",
        L"LB_ITEM_UNSELECTED_ALT_HOVER", L"LB_ITEM_UNSELECTED_ALT_PRESSED",
        L"LB_ITEM_UNSELECTED_DISABLED",  L"LB_ITEM_SELECTED",
        L"LB_ITEM_SELECTED_HOVER",       L"LB_ITEM_SELECTED_PRESSED",
        L"LB_ITEM_SELECTED_ALT",         L"LB_ITEM_SELECTED_ALT_HOVER",
        L"LB_ITEM_SELECTED_ALT_PRESSED", L"LB_ITEM_SELECTED_DISABLED",
    };
    // Index order follows the names: within each half, plain, hover and pressed, then the
    // alternate three, then disabled; 7 starts the selected half.
    for (std::uint32_t i = 0; i < 14; ++i)
        EXPECT_EQ(String(names[i]), row->GetLookIndexName(i)) << i;
    // One past the last index gives this fallback name, with the index in it.
    EXPECT_EQ(String(L"Undefined Look Index 14:"), row->GetLookIndexName(14));

    row->SetItemRecord(Record(Text(L"Apple"), 0.7), true);
    EXPECT_EQ(String(L"Apple"), row->GetText());
    // The row's value is the item's selection, 0.7 here.
    EXPECT_DOUBLE_EQ(0.7, row->GetValue());
    // The text comes only from the item, so a direct set is refused and the text stays.
    EXPECT_EQ(E_FAIL, row->SetText(String(L"other")));
    EXPECT_EQ(String(L"Apple"), row->GetText());

    // Clearing a separator flag that is already clear returns 1, not S_OK, so the result tells
    // whether anything changed.
    EXPECT_EQ(1, row->SetSeparator(false));
    // A separator shows no text and takes look 13; clearing the flag brings back the item's text
    // and look 7, since 0.7 counts as selected.
    EXPECT_EQ(S_OK, row->SetSeparator(true));
    EXPECT_EQ(String(), row->GetText());
    EXPECT_EQ(13u, Look(row));
    EXPECT_EQ(S_OK, row->SetSeparator(false));
    EXPECT_EQ(String(L"Apple"), row->GetText());
    EXPECT_EQ(7u, Look(row));
    // A "Plain" row has no editor, so its value cannot be set.
    EXPECT_EQ(E_FAIL, row->SetEditorValue(String(L"x")));
}

TEST(LListBoxItemTest, ALookChangeThatKeepsTheTextPlacesTheRowOnce)
{
    struct Case
    {
        const char* what;
        ItemRecord record;
        bool redraw;
        bool placed;
    };
    const Case cases[] = {
        {"alternate only", Record(Text(L"a"), 0.0, true), true, true},
        {"separator of an empty row", Record(nullptr, 0.0, false, true), true, true},
        {"alternate only, no redraw", Record(Text(L"a"), 0.0, true), false, false},
        // A new text places the row itself, which sizes to its text: once all the same.
        {"alternate and text", Record(Text(L"b"), 0.0, true), true, true},
        {"text only", Record(Text(L"b")), true, true},
        {"selection only", Record(Text(L"a"), 1.0), true, false},
    };
    for (const Case& c : cases)
    {
        RowFixture fixture(RowRecord("row", "Plain", 10, 10, 1));
        const RCPtr<LListBoxItem> row = fixture.Row(L"row");
        // The first binding uses the same kind of data as the case, text "a" or none, so the
        // second call differs only in what the case names.
        row->SetItemRecord(Record(c.record.data ? Text(L"a") : nullptr), true);
        // The rules change behind the row's back: only a new placement shows them.
        row->GetLayout()->xSize.absOffset = 140.0;
        // Zeroed after creation and the first binding, so only the second binding's requests are
        // counted.
        fixture.list->placementRequests = 0;
        row->SetItemRecord(c.record, c.redraw);
        // 100 is the width from the skin layout; 140 means the row was placed again.
        EXPECT_EQ(c.placed ? 140.0 : 100.0, row->GetRect().width) << c.what;
        EXPECT_EQ(c.placed ? 1 : 0, fixture.list->placementRequests) << c.what;
    }
}

// --- The list box's parameters --------------------------------------------------------------------

TEST(LListBoxItemTest, TheListBoxsPrefixedParametersReachANumericEditor)
{
    struct Case
    {
        const char* what;
        std::string params;
        double minimum;
        double maximum;
        std::int32_t scaleType;
        std::int32_t decimals;
        double increment;
    };
    // Defaults come from the stub: range 0 to 10, linear type 0, no places, step 1.
    const Case cases[] = {
        {"maximum", Json::Params({{"LIST_ITEM_RANGE_MAX", "50"}}), 0, 50, 0, 0, 1},
        {"scale type 2 ignored", Json::Params({{"LIST_ITEM_RANGE_MAX", "50"}, {"LIST_ITEM_RANGE_TYPE", "2"}}),
         0, 50, 0, 0, 1},
        {"exponential", Json::Params({{"LIST_ITEM_RANGE_MIN", "1"}, {"LIST_ITEM_RANGE_TYPE", "1"}}), 1, 10, 1,
         0, 1},
        // The bounds go in together: a minimum above the old maximum is not refused.
        {"both bounds", Json::Params({{"LIST_ITEM_RANGE_MIN", "20"}, {"LIST_ITEM_RANGE_MAX", "50"}}), 20, 50,
         0, 0, 1},
        {"places and step", Json::Params({{"LIST_ITEM_DECIMAL_PLACES", "2"}, {"LIST_ITEM_INCREMENT", "0.5"}}),
         0, 10, 0, 2, 0.5},
        {"the list's own and other names",
         Json::Params({{"RANGE_MAX", "50"}, {"LIST_ITEMRANGE_MIN", "5"}, {"list_item_RANGE_MAX", "70"}}), 0,
         10, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        RowFixture fixture(RowRecord("row", "Number", 10, 10, 1), c.params);
        const RCPtr<LListBoxItem> row = fixture.Row(L"row");
        // Null when the row's editor is not the stub up-down, which fails the assertion below.
        const RCPtr<LStubUpDown> upDown = NV::DynamicCast<LStubUpDown>(row->GetEditor());
        ASSERT_TRUE(upDown) << c.what;
        EXPECT_EQ(c.minimum, upDown->GetRangeMinimum()) << c.what;
        EXPECT_EQ(c.maximum, upDown->GetRangeMaximum()) << c.what;
        EXPECT_EQ(c.scaleType, upDown->GetScaleType()) << c.what;
        EXPECT_EQ(c.decimals, upDown->decimals) << c.what;
        EXPECT_EQ(c.increment, upDown->increment) << c.what;
    }
}

// --- Editing --------------------------------------------------------------------------------------

// What differs by kind in the editing cycle: the skin, two items, what the editor shows of them,
// a commit and its text.
struct EditorKindCase
{
    // The row skin that gives the editor kind.
    const char* skin;
    // The item the first row is bound to; its shown form is firstShown.
    std::function<NV::ConstRCPtr<NV::LTaggableObject>()> first;
    // The other row's item, also used to rebind the first row while its editor is open.
    std::function<NV::ConstRCPtr<NV::LTaggableObject>()> second;
    std::wstring firstShown;
    // Acts as the user would on the open editor; the row should then post committed.
    std::function<void(const ControlRCPtr&)> commit;
    std::wstring committed;
    // Reads back what the editor shows, in the same form as firstShown.
    std::function<std::wstring(const ControlRCPtr&)> shown;
    // What ending the editing with Escape, then with Enter, commits: the real text box validates
    // whenever the focus leaves it, and on Enter before that.
    std::vector<std::wstring> endingCommits;
};

// The stub kinds expect nothing posted when the editing ends; only the real text box commits on
// Escape and on Enter.
std::vector<EditorKindCase> EditorKinds()
{
    return {
        {"Text",
         [] { return Text(L"alpha"); },
         [] { return Text(L"beta"); },
         L"alpha",
         [](const ControlRCPtr& editor) { NV::DynamicCast<LStubTextBox>(editor)->Commit(L"gamma"); },
         L"gamma",
         [](const ControlRCPtr& editor)
         { return std::wstring(NV::DynamicCast<LStubTextBox>(editor)->Shown().GetBuffer()); },
         {}},
        // The real text box: the user selects everything, types and validates.
        {"RealText",
         [] { return Text(L"alpha"); },
         [] { return Text(L"beta"); },
         L"alpha",
         [](const ControlRCPtr& editor)
         {
             // Selecting everything first makes the typed text replace "alpha" rather than join
             // it.
             const RCPtr<NV::LTextBox> box = NV::DynamicCast<NV::LTextBox>(editor);
             box->SetSelection(0, -1);
             // Keys go through the root window, as typing would, so the box handles them as key
             // presses.
             const RCPtr<NV::IRootWindow> window = box->GetTopRootWindowRef();
             for (const wchar_t c : std::wstring(L"gamma"))
                 window->DeliverKey(NV::LKeyParam::Create(NV::KeyCode::FromCharacter(c, 0), true));
             // Validation is what reports the commit; typing alone posts nothing.
             box->Validate();
         },
         L"gamma",
         [](const ControlRCPtr& editor) { return std::wstring(editor->GetText().GetBuffer()); },
         {L"beta", L"beta", L"beta"}},
        {"Combo",
         [] {
             // Shows "b" as loaded; the commit picks index 2, "c".
             return Choices({L"a", L"b", L"c"}, L"b");
         },
         [] { return Text(L"zeta"); },
         L"b",
         [](const ControlRCPtr& editor) { NV::DynamicCast<LStubComboBox>(editor)->Commit(2); },
         L"c",
         [](const ControlRCPtr& editor)
         { return std::wstring(NV::DynamicCast<LStubComboBox>(editor)->Shown().GetBuffer()); },
         {}},
        {"Number",
         [] { return Text(L"2"); },
         [] { return Text(L"4"); },
         L"2",
         [](const ControlRCPtr& editor) { NV::DynamicCast<LStubUpDown>(editor)->Commit(7.0); },
         L"7",
         [](const ControlRCPtr& editor)
         { return std::to_wstring(static_cast<int>(NV::DynamicCast<LStubUpDown>(editor)->Number())); },
         {}},
    };
}

TEST(LListBoxItemTest, EachEditorShowsOnFocusCommitsAndEndsWithEscapeOrEnter)
{
    // Each editor kind runs the same cycle, in a fresh window each time.
    for (const EditorKindCase& kind : EditorKinds())
    {
        SCOPED_TRACE(kind.skin);
        // Two rows of the kind, with Tab stops 1 and 2, one above the other.
        RowFixture fixture(RowRecord("row1", kind.skin, 0, 0, 1) + ", " +
                           RowRecord("row2", kind.skin, 0, 20, 2));
        const RCPtr<LListBoxItem> row = fixture.Row(L"row1");
        const RCPtr<LListBoxItem> other = fixture.Row(L"row2");
        const ControlRCPtr editor = row->GetEditor();
        ASSERT_TRUE(editor);
        // Only the combo is given the depth, so only it records loads under the wait cursor.
        if (const RCPtr<LStubComboBox> combo = NV::DynamicCast<LStubComboBox>(editor))
            combo->waitCursorDepth = &fixture.harness.services.waitCursorDepth;
        const RCPtr<LEditedTexts> edited = NV::MakeRC<LEditedTexts>();
        // Registration succeeds with a non-negative result.
        EXPECT_GE(row->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(edited), NV::NID_ITEM_EDITED),
                  0);
        row->SetItemRecord(Record(kind.first()), true);
        other->SetItemRecord(Record(kind.second()), true);
        // Binding alone keeps the editor hidden; it is shown only when the row gains the focus.
        EXPECT_FALSE(editor->IsVisible(false));

        // Focus shows the editor, which takes it, holding the item's value.
        row->SetFocus(true);
        // The editor now holds the focus, and the row still counts it as its own.
        EXPECT_TRUE(editor->IsVisible(false));
        EXPECT_TRUE(editor->HasFocus());
        EXPECT_TRUE(row->ContainsFocus());
        EXPECT_EQ(kind.firstShown, kind.shown(editor));
        if (const RCPtr<LStubComboBox> combo = NV::DynamicCast<LStubComboBox>(editor))
        {
            // The choices load once, while the wait cursor shows this caption, and none stay
            // pending.
            EXPECT_EQ(std::vector<bool>{true}, combo->loadedUnderWaitCursor);
            EXPECT_EQ(std::vector<std::wstring>{L"Loading Editable List Item..."},
                      fixture.harness.services.waitCursorCaptions);
            EXPECT_FALSE(row->AreChoicesPending());
        }
        // Showing and loading the editor must post no edit.
        EXPECT_TRUE(edited->texts.empty());

        // A commit is posted with its text.
        kind.commit(editor);
        // Exactly one NID_ITEM_EDITED, with the committed text.
        EXPECT_EQ(std::vector<std::wstring>{kind.committed}, edited->texts);

        // A record set while the editor is open reaches it silently.
        edited->texts.clear();
        // Rebinding while the editor is open reaches the editor but posts nothing.
        row->SetItemRecord(Record(kind.second()), true);
        EXPECT_TRUE(edited->texts.empty());

        // Escape gives the focus back to the row, which hides the editor.
        EXPECT_EQ(S_OK, fixture.Window().KeyDown(0x1B));
        EXPECT_TRUE(row->HasFocus());
        EXPECT_FALSE(editor->IsVisible(false));

        // A press on the focused row starts the editing again; Enter ends it.
        fixture.Window().Click(kLeftButton, fixture.At(row, 80, 10));
        EXPECT_TRUE(editor->IsVisible(false));
        EXPECT_TRUE(editor->HasFocus());
        // Enter is 0x0D; it ends the editing just as Escape does.
        EXPECT_EQ(S_OK, fixture.Window().KeyDown(0x0D));
        EXPECT_TRUE(row->HasFocus());
        EXPECT_FALSE(editor->IsVisible(false));
        // Both endings together: empty for the stubs, three "beta" commits for the real text box.
        EXPECT_EQ(kind.endingCommits, edited->texts);

        // Another key left by the editor stops at the row: no hot key hears it.
        fixture.harness.window->GetHotKeyManager()->BindKey(NV::KeyCode::Parse(String(L"VKEY_F2")),
                                                            L"NID_TEST_F2");
        fixture.Window().Click(kLeftButton, fixture.At(row, 80, 10));
        ASSERT_TRUE(editor->HasFocus());
        // The bound key, pressed while the editor has the focus; nothing must reach the hot-key
        // manager.
        fixture.Window().KeyDown(0x71);
        EXPECT_TRUE(fixture.Window().hotKeyPosts->commands.empty());
    }
}

// A list refilled while a row's combo shows (an edit that rebinds every row keeps the focus where
// it was) hands that row new choices: the combo is not shown again, which is when choices load.
TEST(LListBoxItemTest, AComboThatShowsTakesTheChoicesOfANewItemAtOnce)
{
    // The combo only loads choices when it is shown, so this test shows it first and then rebinds.
    RowFixture fixture(RowRecord("row1", "Combo", 0, 0, 1));
    const RCPtr<LListBoxItem> row = fixture.Row(L"row1");
    const RCPtr<LStubComboBox> combo = NV::DynamicCast<LStubComboBox>(row->GetEditor());
    ASSERT_TRUE(combo);
    const RCPtr<LEditedTexts> edited = NV::MakeRC<LEditedTexts>();
    EXPECT_GE(row->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(edited), NV::NID_ITEM_EDITED), 0);
    row->SetItemRecord(Record(Choices({L"a", L"b", L"c"}, L"b")), true);
    row->SetFocus(true);
    ASSERT_TRUE(combo->IsVisible(false));

    // Two passes: straight from one item to another, and through a blank item in between.
    for (const bool blankFirst : {false, true})
    {
        SCOPED_TRACE(blankFirst ? "rebound through a blank item" : "rebound directly");
        if (blankFirst)
            row->SetItemRecord(Record(NV::ConstRCPtr<NV::LTaggableObject>()), true);
        row->SetItemRecord(Record(Choices({L"p", L"q"}, L"q")), true);
        // The new choices replace the old ones at once, with the list's current text "q" selected.
        EXPECT_EQ(combo->choices, (std::vector<String>{String(L"p"), String(L"q")}));
        EXPECT_EQ(combo->Shown(), String(L"q"));
        EXPECT_FALSE(row->AreChoicesPending());
        EXPECT_TRUE(edited->texts.empty()) << "loading is no commit";
        // The original item is restored so the next pass starts from the same state.
        row->SetItemRecord(Record(Choices({L"a", L"b", L"c"}, L"b")), true);
    }
}

// Each editor kind in a fresh window with two rows, Tab stops 1 and 2.
TEST(LListBoxItemTest, TabInAnEditorMovesToTheNextRowAndFromTheLastOutOfTheList)
{
    for (const EditorKindCase& kind : EditorKinds())
    {
        SCOPED_TRACE(kind.skin);
        RowFixture fixture(RowRecord("row1", kind.skin, 0, 0, 1) + ", " +
                           RowRecord("row2", kind.skin, 0, 20, 2));
        const RCPtr<LListBoxItem> first = fixture.Row(L"row1");
        const RCPtr<LListBoxItem> last = fixture.Row(L"row2");
        first->SetItemRecord(Record(kind.first()), true);
        last->SetItemRecord(Record(kind.second()), true);

        first->SetFocus(true);
        ASSERT_TRUE(first->GetEditor()->HasFocus());
        // Tab from the first editor hides it and opens the next row's editor, which takes the
        // focus.
        fixture.Window().KeyDown(0x09);
        EXPECT_FALSE(first->GetEditor()->IsVisible(false));
        EXPECT_TRUE(last->GetEditor()->HasFocus());

        // Tab from the last row's editor leaves the list for the control after it.
        fixture.Window().KeyDown(0x09);
        EXPECT_FALSE(last->GetEditor()->IsVisible(false));
        EXPECT_TRUE(fixture.after->HasFocus());
        EXPECT_FALSE(fixture.list->ContainsFocus());

        // Backwards from the first row, out of the list the other way.
        first->SetFocus(true);
        // Set only for this backward key press and cleared at once, so later keys go forward
        // again.
        fixture.Window().modifiers = 0x8;
        fixture.Window().KeyDown(0x09);
        fixture.Window().modifiers = 0;
        EXPECT_FALSE(first->GetEditor()->IsVisible(false));
        EXPECT_FALSE(fixture.list->ContainsFocus());
    }
}

// The committed text must not depend on the decimal places parameter.
TEST(LListBoxItemTest, ANumericCommitIsAWholeNumberWhateverThePlaces)
{
    for (const char* places : {"", "2"})
    {
        // An empty places string means no create parameters at all.
        const std::string params = *places ? Json::Params({{"LIST_ITEM_DECIMAL_PLACES", places}}) : "";
        RowFixture fixture(RowRecord("row", "Number", 0, 0, 1), params);
        const RCPtr<LListBoxItem> row = fixture.Row(L"row");
        row->SetItemRecord(Record(Text(L"1")), true);
        const RCPtr<LEditedTexts> edited = NV::MakeRC<LEditedTexts>();
        EXPECT_GE(row->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(edited), NV::NID_ITEM_EDITED),
                  0);
        row->SetFocus(true);
        // 2.6 must come out as "3" in both passes.
        NV::DynamicCast<LStubUpDown>(row->GetEditor())->Commit(2.6);
        EXPECT_EQ(std::vector<std::wstring>{L"3"}, edited->texts) << places;
    }
}

// --- Pointer and measurement ----------------------------------------------------------------------

TEST(LListBoxItemTest, AHoverSelectRowHandsItsPressToTheListBox)
{
    // Both settings, each in a fresh window, so neither run's capture leaks into the other.
    for (const bool hoverSelect : {true, false})
    {
        RowFixture fixture(RowRecord("row", "Plain", 10, 40, 1));
        const RCPtr<LListBoxItem> row = fixture.Row(L"row");
        row->SetItemRecord(Record(Text(L"a")), true);
        // Set straight on the public field after creation, with no parameter.
        row->mHoverSelect = hoverSelect;
        // The press is at (7, 5) on the row, which lies at (10, 40) in the list.
        fixture.Window().Press(kLeftButton, fixture.At(row, 7, 5));
        // Exactly one of the row and the list holds the capture, by the setting.
        EXPECT_NE(hoverSelect, row->HasCapture()) << hoverSelect;
        EXPECT_EQ(hoverSelect, fixture.list->HasCapture()) << hoverSelect;
        if (hoverSelect)
        {
            ASSERT_EQ(1u, fixture.list->captures.size());
            // The list gets the point in its own space: 10 + 7 = 17 and 40 + 5 = 45.
            EXPECT_EQ(17, fixture.list->captures[0].x);
            EXPECT_EQ(45, fixture.list->captures[0].y);
        }
        // The release ends the capture before the window is torn down.
        fixture.Window().Release(kLeftButton, fixture.At(row, 7, 5));
    }
}

TEST(LListBoxItemTest, MeasuringATemplateRestoresItsText)
{
    // "flat" has a layout height of 0, to test how a row with no height measures.
    RowFixture fixture(RowRecord("row", "Plain", 0, 0, 1) + ", " + RowRecord("flat", "Plain", 0, 30, 2, 0));
    const RCPtr<LListBoxItem> row = fixture.Row(L"row");
    row->SetItemRecord(Record(Text(L"kept")), true);
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Width and height come from the 100 by 20 layout.
    EXPECT_EQ(S_OK, row->MeasureRow(width, height));
    EXPECT_EQ(100, width);
    EXPECT_EQ(20, height);
    // Measuring must not leave the row showing anything else; its text is "kept" again.
    EXPECT_EQ(String(L"kept"), row->GetText());
    // The separator height matches the row's height, and asking for it leaves the row no separator
    // with its text intact.
    EXPECT_EQ(20, row->GetSeparatorHeight());
    EXPECT_FALSE(row->IsSeparator());
    EXPECT_EQ(String(L"kept"), row->GetText());

    const RCPtr<LListBoxItem> flat = fixture.Row(L"flat");
    // The zero-height row fails to measure, yet its width and height are still written: 100 and
    // 14.
    EXPECT_EQ(E_FAIL, flat->MeasureRow(width, height));
    EXPECT_EQ(100, width);
    EXPECT_EQ(14, height);
}
} // namespace ListBoxItemTesting

// The text box built from a skin text through the harness (every character 6 pixels wide, the
// text area 2 pixels in from the left): the key chords as one table, typed characters with the
// filter, the maximum length and read-only, setting the text, the selection forms, hit testing,
// the mouse, the looks for the cue, focus, hover and selection, validation by Return, by a
// focus move and by a click, the edit requests and their menu, the caret's colour and its blink.
#include "Controls/LTextBox.h"

#include "Controls/LPopupMenu.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LWrapperStringable.h"
#include "SkinModel/LMenuDescriptor.h"
#include "System/LKeyParam.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TextBoxTesting
{
using ControlTesting::LSkinHarness;
using NV::LTextBox;
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;
using Point = NV::PointT<std::int32_t>;

// The left mouse button, used by every click, press and drag below.
constexpr std::int32_t kLeftButton = NV::LMouseButtonParam::kLeft;

// Twelve looks per box, all of one colour, each with a text area 2 pixels in from either side,
// top-aligned, so character i spans x = 2 + 6i .. 2 + 6i + 5. The skin's popup menu, with rows
// 20 high, serves as the "contextMenu" that a box record may come with (ContextMenu()).
std::string Skin(const std::string& boxes)
{
    // Twelve "%" placeholders, one per look, replaced by a skin name in lookList.
    std::string looks;
    for (int i = 0; i < 12; ++i)
        looks += std::string(i ? ", " : "") + "\"%\"";
    // Gives a JSON array of twelve copies of the named look, for example ["Light", ..., "Light"],
    // so every look index draws in that one colour.
    const auto lookList = [&looks](const char* name)
    {
        std::string list = looks;
        // Each search starts again from the beginning and stops once no "%" is left.
        for (std::size_t at = list.find('%'); at != std::string::npos; at = list.find('%'))
            list.replace(at, 1, name);
        // Wraps the filled-in list in brackets as a JSON array.
        return "[" + list + "]";
    };
    // The text box inset every look builds on.
    const auto look = [](const char* name, const char* part)
    {
        // The text runs from x = 2 to 2 pixels before the right edge and from the top down, drawn
        // with the "Ink" part.
        return std::string(R"({"name": ")") + name + R"(", "clientPart": {"name": ")" + part +
               R"(", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0},
               "text": {"xAlignment": 0, "xRelOffset": [0, 1], "xAbsOffset": [2, -2],
                        "yAlignment": 0, "yRelOffset": [0, 1], "yAbsOffset": [0, 0], "part": "Ink"}})";
    };
    // One skin holding both box classes (Light and Dark), a menu item class and a popup menu whose
    // template row is 120 by 20; the box records go into skin "S".
    return R"({"colorizers": [{"name": "Dark", "type": "solid", "color": "#202020FF"},
                              {"name": "Light", "type": "solid", "color": "#E0E0E0FF"},
                              {"name": "Ink", "type": "solid", "color": "#000000FF"}],
        "parts": [{"name": "Dark", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Dark"},
                  {"name": "Light", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Light"},
                  {"name": "Ink", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Ink"}],
        "looks": [)" +
           look("Dark", "Dark") + ", " + look("Light", "Light") + R"(],
        "controls": [{"class": "Framework.MenuItem", "skin": "Light", "lookList": )" +
           lookList("Light") + R"(},
                     {"class": "Framework.PopupMenu", "skin": "Light", "lookList": ["Light", "Light", "Light"],
                      "subControls": [{"name": "templateItem", "class": "Framework.MenuItem", "skin": "Light",
                                       "layout": )" +
           Json::Layout(0, 0, 120, 20) + R"(}]},
                     {"class": "Framework.TextBox", "skin": "Light", "lookList": )" +
           lookList("Light") + R"(},
                     {"class": "Framework.TextBox", "skin": "Dark", "lookList": )" +
           lookList("Dark") + R"(}],
        "skins": [{"name": "S", "subControls": [)" +
           boxes + "]}]}";
}

// A box record at (x, 10), 100 by 20, with a string table when strings are given.
std::string Box(const char* name, double x = 10, const char* skin = "Light", const std::string& strings = "",
                std::int32_t tabStop = 0)
{
    // The box is 100 by 20 at (x, 10); tabStop is passed through as Layout's last argument.
    std::string record = std::string(R"({"name": ")") + name +
                         R"(", "class": "Framework.TextBox", "skin": ")" + skin + R"(", "layout": )" +
                         Json::Layout(x, 10, 100, 20, 0, tabStop);
    // A string table is attached only when strings is given, as in the cue test with LABEL "Find".
    if (!strings.empty())
        record += R"(, "stringTable": )" + strings;
    // Closes the JSON object.
    return record + "}";
}

// The top-level "contextMenu" record, to follow the boxes.
std::string ContextMenu()
{
    // Begins with a comma, so it can be appended straight after a box record, as Box("box") +
    // ContextMenu() does.
    return R"(, {"name": "contextMenu", "class": "Framework.PopupMenu", "skin": "Light", "layout": )" +
           Json::Layout(0, 0, 40, 20) + "}";
}

// Records the notifications a box posts; a hook may act on each as it arrives.
class LBoxEvents : public NV::LNotificationReceiver
{
public:
    // Logs each notification id, then gives validation payloads to the hook (while validating) or
    // records their text (once validated).
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        // Every id is recorded before the payload is looked at, including those without a payload.
        ids.push_back(notification->GetID());
        // Payloads that are not validation params are skipped.
        auto* params = dynamic_cast<NV::LTextValidationParams*>(notification->GetPayload().Get());
        if (params != nullptr)
        {
            // The hook runs only while the text is being validated, so it can rewrite the text or
            // refuse it before validation finishes.
            if (std::wstring(notification->GetID()) == NV::NID_TEXTBOX_VALIDATING && onValidating)
                onValidating(*params);
            // Only the validated text is recorded; a refused text never reaches this list.
            if (std::wstring(notification->GetID()) == NV::NID_TEXTBOX_VALIDATED)
                validated.push_back(params->text.GetBuffer());
        }
        return S_OK;
    }
    // Unregisters for that id when the box goes away.
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }
    // How many times the id appears in ids.
    std::size_t Count(const wchar_t* id) const
    {
        std::size_t count = 0;
        // Counts every recorded id equal to the one asked for.
        for (const std::wstring& seen : ids)
            count += seen == id ? 1 : 0;
        return count;
    }

    // Every notification id received, in order.
    std::vector<std::wstring> ids;
    // The text of each validated notification, in order.
    std::vector<std::wstring> validated;
    // Runs on each validating notification when it is set.
    std::function<void(NV::LTextValidationParams&)> onValidating;
};

// A 300 by 100 window built from Skin(boxes), with the text box and popup menu classes registered;
// boxes are made one at a time with Make.
struct BoxFixture
{
    // One "Light" box named "box" at x = 10 by default.
    explicit BoxFixture(const std::string& boxes = Box("box")) : harness(Skin(boxes), 300, 100)
    {
        // The three classes are registered before Make creates any box.
        harness.Register<LTextBox>();
        harness.Register<NV::LMenuListBoxItem>();
        harness.Register<NV::LPopupMenu>();
        // Tells the services that this window is the active root window.
        harness.services.activeRootWindow = harness.window.Get();
    }
    // Creates the named box and registers events for its text change, validating, validated and
    // client extent notifications.
    RCPtr<LTextBox> Make(const wchar_t* name = L"box")
    {
        const RCPtr<LTextBox> box = harness.Create<LTextBox>(name);
        // The failure is recorded here, and the null box is still returned for the caller to
        // assert on.
        EXPECT_TRUE(box);
        if (box)
        {
            // events receives these four notifications from the new box.
            for (const wchar_t* id : {NV::NID_TEXTBOX_TEXT_CHANGE, NV::NID_TEXTBOX_VALIDATING,
                                      NV::NID_TEXTBOX_VALIDATED, NV::NID_CLIENT_EXTENT_CHANGE})
                EXPECT_GE(box->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(events), id), 0);
        }
        // May be null; callers assert on it.
        return box;
    }
    // The harness's test window, through which clicks, keys and moves are sent.
    ControlTesting::LTestRootWindow& Window() { return *harness.window; }
    // A point of the box in window coordinates: x from the box's left, y in its middle.
    static Point At(std::int32_t x) { return {10 + x, 20}; }

    LSkinHarness harness;
    const RCPtr<LBoxEvents> events = NV::MakeRC<LBoxEvents>();
};

// Builds a key press from the table's 32-bit word and hands it to the box's key hook directly,
// without going through the window; the result is the hook's own.
NVRESULT Key(const RCPtr<LTextBox>& box, std::uint32_t word)
{
    return box->OnKeyHook(NV::LKeyParam::Create(NV::KeyCode(word, 0, 0), true));
}

// The text with the anchor and the caret placed as the user leaves them: the caret at the
// anchor, then extended to the caret (a selection between the two when they differ).
void Prepare(const RCPtr<LTextBox>& box, const wchar_t* text, std::int32_t anchor, std::int32_t caret)
{
    // The new text is set before any anchor or caret is placed in it.
    box->SetText(String(text));
    // An equal text leaves the last case's selection: it goes first.
    box->ClearSelection();
    // The anchor is placed first; ExtendSelectionTo then moves the caret and selects between the
    // two.
    box->SetCaret(anchor, true);
    // The caret moves to caret, selecting from the anchor to it.
    box->ExtendSelectionTo(caret);
}

// The box's text as a std::wstring, for comparisons.
std::wstring Shown(const RCPtr<LTextBox>& box)
{
    return box->GetText().GetBuffer();
}

// --- Keys -----------------------------------------------------------------------------------------

TEST(LTextBoxTest, KeyChordsEditMoveAndSelectAsTheTableSays)
{
    // result is the hook's return: 1 where the case name says "passed on" and 0 where it says
    // "consumed". startAfter and lengthAfter describe the selection after the key.
    struct Case
    {
        const char* what;
        std::uint32_t word;
        const wchar_t* text;
        std::int32_t anchor;
        std::int32_t caret;
        const wchar_t* after;
        std::int32_t caretAfter;
        std::int32_t startAfter;
        std::int32_t lengthAfter;
        NVRESULT result;
    };
    // Words below 0x10000 act as typed characters: 0x78 inserts "x". For example "Shift+Left
    // shrinks from the right" starts from anchor 1 and caret 3 and ends with the caret at 2 and
    // [1, 2) selected; "Ctrl+Right over the spaces" in "ab  cd" goes from 0 past both spaces to 4.
    const Case cases[] = {
        {"Ctrl+A selects all, passed on", 0x21410000, L"abc", 1, 1, L"abc", 1, 0, 3, 1},
        {"Left collapses and steps", 0x20250000, L"abcd", 1, 3, L"abcd", 2, 0, 0, 0},
        {"Left at the start", 0x20250000, L"abcd", 0, 0, L"abcd", 0, 0, 0, 0},
        {"Right collapses and steps", 0x20270000, L"abcd", 3, 1, L"abcd", 2, 0, 0, 0},
        {"Right at the end", 0x20270000, L"abcd", 4, 4, L"abcd", 4, 0, 0, 0},
        {"Up passed on by default", 0x20260000, L"abcd", 2, 2, L"abcd", 2, 0, 0, 1},
        {"Shift+Left selects one", 0x22250000, L"abcd", 2, 2, L"abcd", 1, 1, 1, 0},
        {"Shift+Left shrinks from the right", 0x22250000, L"abcd", 1, 3, L"abcd", 2, 1, 1, 0},
        {"Shift+Left grows at the left", 0x22250000, L"abcd", 3, 2, L"abcd", 1, 1, 2, 0},
        {"Shift+Left of one empties it", 0x22250000, L"abcd", 1, 2, L"abcd", 1, 1, 0, 0},
        {"Shift+Right grows at the right", 0x22270000, L"abcd", 1, 2, L"abcd", 3, 1, 2, 0},
        {"Shift+Right of one from the left", 0x22270000, L"abcd", 3, 2, L"abcd", 3, 3, 0, 0},
        {"Shift+Right at the end", 0x22270000, L"abcd", 4, 4, L"abcd", 4, 0, 0, 0},
        {"Ctrl+Left from a word's middle", 0x21250000, L"ab cd", 4, 4, L"ab cd", 3, 0, 0, 0},
        {"Ctrl+Left from a word's start", 0x21250000, L"ab cd", 3, 3, L"ab cd", 0, 0, 0, 0},
        {"Ctrl+Right over the spaces", 0x21270000, L"ab  cd", 0, 0, L"ab  cd", 4, 0, 0, 0},
        {"Ctrl+Shift+Left", 0x23250000, L"ab cd", 5, 5, L"ab cd", 3, 3, 2, 0},
        {"Ctrl+Shift+Right", 0x23270000, L"ab cd", 0, 0, L"ab cd", 3, 0, 3, 0},
        {"Home", 0x20240000, L"abcd", 1, 3, L"abcd", 0, 0, 0, 0},
        {"End", 0x20230000, L"abcd", 3, 1, L"abcd", 4, 0, 0, 0},
        {"Shift+Home", 0x22240000, L"abcd", 2, 2, L"abcd", 0, 0, 2, 0},
        {"Shift+End", 0x22230000, L"abcd", 1, 1, L"abcd", 4, 1, 3, 0},
        {"Backspace", 0x20080000, L"abcd", 2, 2, L"acd", 1, 0, 0, 0},
        {"Backspace at the start", 0x20080000, L"abcd", 0, 0, L"abcd", 0, 0, 0, 0},
        {"Backspace over a selection", 0x20080000, L"abcd", 1, 3, L"ad", 1, 0, 0, 0},
        {"Shift+Delete is Backspace", 0x222e0000, L"abcd", 2, 2, L"acd", 1, 0, 0, 0},
        {"Delete", 0x202e0000, L"abcd", 2, 2, L"abd", 2, 0, 0, 0},
        {"Delete at the end", 0x202e0000, L"abcd", 4, 4, L"abcd", 4, 0, 0, 0},
        {"Ctrl+Delete to the end", 0x212e0000, L"abcd", 1, 1, L"a", 1, 0, 0, 0},
        {"Return accepted", 0x200d0000, L"abcd", 2, 2, L"abcd", 2, 0, 0, 1},
        {"Space key consumed", 0x20200000, L"ab", 1, 1, L"ab", 1, 0, 0, 0},
        {"digit key consumed", 0x20350000, L"ab", 1, 1, L"ab", 1, 0, 0, 0},
        {"Shift+letter key consumed", 0x22410000, L"ab", 1, 1, L"ab", 1, 0, 0, 0},
        {"Ctrl+C passed on", 0x21430000, L"ab", 1, 1, L"ab", 1, 0, 0, 1},
        {"Alt+letter passed on", 0x24410000, L"ab", 1, 1, L"ab", 1, 0, 0, 1},
        {"Windows+letter passed on", 0x28410000, L"ab", 1, 1, L"ab", 1, 0, 0, 1},
        {"F2 passed on", 0x20710000, L"ab", 1, 1, L"ab", 1, 0, 0, 1},
        {"Tab key passed on", 0x20090000, L"ab", 1, 1, L"ab", 1, 0, 0, 1},
        {"a release consumed", 0x00250000, L"ab", 1, 1, L"ab", 1, 0, 0, 0},
        {"no key consumed", 0x80000000, L"ab", 1, 1, L"ab", 1, 0, 0, 0},
        {"typed character inserted", 0x78, L"abc", 1, 1, L"axbc", 2, 0, 0, 0},
        {"typed over a selection", 0x78, L"abc", 0, 2, L"xc", 1, 0, 0, 0},
        {"typed beyond ASCII", 0xE9, L"ab", 2, 2, L"ab\u00e9", 3, 0, 0, 0},
        {"Backspace character consumed", 0x08, L"abc", 1, 1, L"abc", 1, 0, 0, 0},
        {"Tab character passed on", 0x09, L"abc", 1, 1, L"abc", 1, 0, 0, 1},
        {"control character passed on", 0x1B, L"abc", 1, 1, L"abc", 1, 0, 0, 1},
    };
    // One box serves every case, so Prepare clears the previous case's selection first.
    BoxFixture f;
    const RCPtr<LTextBox> box = f.Make();
    ASSERT_TRUE(box);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Sets the text, anchor and caret this case starts from.
        Prepare(box, c.text, c.anchor, c.caret);
        // Compares the hook's return code with the case's expected result.
        EXPECT_EQ(c.result, Key(box, c.word));
        EXPECT_EQ(std::wstring(c.after), Shown(box));
        // Checks where the key left the caret.
        EXPECT_EQ(c.caretAfter, box->GetCaret());
        // An empty selection keeps whatever start it had; only a selection's start counts.
        if (c.lengthAfter > 0)
        {
            EXPECT_EQ(c.startAfter, box->GetSelectionStart());
        }
        // Any negative length the box reports is checked as 0.
        EXPECT_EQ(c.lengthAfter, std::max(0, box->GetSelectionLength()));
    }
}

// The Up and Down words with the Shift, Ctrl and Ctrl+Shift chords are passed on (1) by default
// and consumed (S_OK) once SetKeepsUpDownKeys(true) is set; neither way moves the caret.
TEST(LTextBoxTest, UpAndDownChordsAreKeptOnlyWhenAskedAndNeverMoveTheCaret)
{
    BoxFixture f;
    const RCPtr<LTextBox> box = f.Make();
    ASSERT_TRUE(box);
    // Up and Down, each plain and with Shift, Ctrl and Ctrl+Shift.
    const std::uint32_t words[] = {0x20260000, 0x20280000, 0x22260000, 0x22280000,
                                   0x21260000, 0x21280000, 0x23260000, 0x23280000};
    for (const bool keeps : {false, true})
    {
        // Flips between passing Up and Down on and keeping them.
        box->SetKeepsUpDownKeys(keeps);
        for (const std::uint32_t word : words)
        {
            // Every key starts with the caret at 2 in "abcd".
            Prepare(box, L"abcd", 2, 2);
            // Kept keys give S_OK; passed-on keys give 1.
            EXPECT_EQ(keeps ? S_OK : 1, Key(box, word)) << std::hex << word;
            // Neither way moves the caret.
            EXPECT_EQ(2, box->GetCaret());
        }
    }
}

// Each case types one character into a fresh box with the filter, maximum length and read-only
// flag given.
TEST(LTextBoxTest, TypedCharactersPassTheFilterReadOnlyAndTheMaximumLength)
{
    // listed true lets only the filter's characters in; false refuses them, as the case names
    // show. A maximum of 0 sets no limit.
    struct Case
    {
        const char* what;
        const wchar_t* filter;
        bool listed;
        std::int32_t maximum;
        bool readOnly;
        const wchar_t* text;
        std::int32_t anchor;
        std::int32_t caret;
        wchar_t typed;
        const wchar_t* after;
        std::int32_t caretAfter;
    };
    // In "replacing a selection in a full box" the selected "b" goes first, so "x" fits within 3
    // and the text becomes "axc".
    const Case cases[] = {
        {"listed digit", L"0123456789.", true, 0, false, L"1", 1, 1, L'5', L"15", 2},
        {"listed point", L"0123456789.", true, 0, false, L"1", 1, 1, L'.', L"1.", 2},
        {"unlisted letter dropped", L"0123456789.", true, 0, false, L"1", 1, 1, L'a', L"1", 1},
        {"refused digit dropped", L"0123456789.", false, 0, false, L"a", 1, 1, L'5', L"a", 1},
        {"letter outside the refused set", L"0123456789.", false, 0, false, L"a", 1, 1, L'b', L"ab", 2},
        {"full box drops it", L"", true, 3, false, L"abc", 3, 3, L'x', L"abc", 3},
        {"replacing a selection in a full box", L"", true, 3, false, L"abc", 1, 2, L'x', L"axc", 2},
        // The selection goes, the character does not fit, and the caret stays where the selection was.
        {"still too long after the selection", L"", true, 3, false, L"abcdef", 0, 1, L'x', L"bcdef", 0},
        {"read-only drops it", L"", true, 0, true, L"abc", 1, 1, L'x', L"abc", 1},
    };
    // Each case gets a fresh fixture, so no earlier filter, limit or read-only flag carries over.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BoxFixture f;
        const RCPtr<LTextBox> box = f.Make();
        ASSERT_TRUE(box);
        // listed decides whether the filter names the allowed characters or the refused ones.
        box->SetCharacterFilter(String(c.filter), c.listed);
        // Set on the empty box, the maximum cuts nothing: SetText may then give a longer text.
        box->SetMaxLength(c.maximum);
        // Sets the starting text, anchor and caret.
        Prepare(box, c.text, c.anchor, c.caret);
        // Read-only is set after the text is in place.
        box->SetReadOnly(c.readOnly);
        // The typed character is consumed (S_OK) whether it is inserted or dropped.
        EXPECT_EQ(S_OK, Key(box, c.typed));
        // The text after the typed character, inserted or dropped.
        EXPECT_EQ(std::wstring(c.after), Shown(box));
        // The caret after the character, whether or not it was inserted.
        EXPECT_EQ(c.caretAfter, box->GetCaret());
    }
}

// --- Text, selection and geometry ------------------------------------------------------------------

TEST(LTextBoxTest, SettingTheTextResetsCaretAndSelectionAndPostsOnlyRealChanges)
{
    // SetText resets the caret, the selection and the last validated text; ReplaceText of an equal
    // text posts nothing; the client extent follows the text; the maximum length cuts the text.
    BoxFixture f;
    const RCPtr<LTextBox> box = f.Make();
    ASSERT_TRUE(box);
    // Starts from a selection of [1, 4), which SetText must drop.
    Prepare(box, L"abcdef", 1, 4);
    // Clears the ids recorded so far, so only the calls below are counted.
    f.events->ids.clear();

    // SetText returns S_OK for a real change.
    EXPECT_EQ(S_OK, box->SetText(String(L"ghijkl")));
    // SetText puts the caret at 0.
    EXPECT_EQ(0, box->GetCaret());
    // SetText drops the selection.
    EXPECT_EQ(0, box->GetSelectionLength());
    // SetText also makes the new text the last validated one.
    EXPECT_EQ(String(L"ghijkl"), box->GetLastValidatedText());
    // The change posts exactly one text change notification.
    EXPECT_EQ(1u, f.events->Count(NV::NID_TEXTBOX_TEXT_CHANGE));

    // An equal text is no change: 1, nothing posted.
    f.events->ids.clear();
    // The equal text leaves ids empty, so no client extent notification is sent either.
    EXPECT_EQ(1, box->ReplaceText(String(L"ghijkl"), false));
    EXPECT_TRUE(f.events->ids.empty());

    // The client extent follows the laid-out text (6 pixels a character, 12 high).
    box->ReplaceText(String(L"a longer text"), false);
    // 13 characters at 6 pixels each give 78.
    EXPECT_EQ(78.0, box->GetClientExtent().width);
    // One client extent change notification is counted.
    EXPECT_EQ(1u, f.events->Count(NV::NID_CLIENT_EXTENT_CHANGE));

    // The maximum length cuts a longer text and puts the caret at its end; 0 lifts it.
    box->SetText(String(L"abcdef"));
    // A limit below the current length cuts the text at once.
    box->SetMaxLength(3);
    // "abcdef" is cut to its first 3 characters.
    EXPECT_EQ(L"abc", Shown(box));
    // The caret goes to the end of the cut text.
    EXPECT_EQ(3, box->GetCaret());
    // Lifting the limit does not bring back the characters cut off.
    box->SetMaxLength(0);
    // The cut text stays "abc".
    EXPECT_EQ(L"abc", Shown(box));
}

// SetSelection takes two inclusive character indices; -1 as the first index empties the selection,
// and -1 as the last index selects to the end.
TEST(LTextBoxTest, SelectionFormsAndOutOfRangeIndices)
{
    struct Case
    {
        // first and last are the indices passed to SetSelection.
        std::int32_t first;
        // last is SetSelection's second argument.
        std::int32_t last;
        // start and length are the selection expected afterwards.
        std::int32_t start;
        // The selection length expected afterwards.
        std::int32_t length;
    };
    // From a selection of [1, 3) in "abcd".
    const Case cases[] = {
        {-1, 2, 0, 0}, // empties, whatever the last index
        {0, -1, 0, 4}, // everything
        {3, 1, 1, 3},  // inclusive, either order
        {2, 2, 2, 1},  // one character
        {-2, 1, 1, 2}, // ignored
        {4, 1, 1, 2},  // first past the last character: ignored
        {1, 4, 1, 2},  // last past it: ignored
    };
    // One box serves every case.
    BoxFixture f;
    const RCPtr<LTextBox> box = f.Make();
    ASSERT_TRUE(box);
    for (const Case& c : cases)
    {
        // Every case starts again from [1, 3) in "abcd".
        Prepare(box, L"abcd", 1, 3);
        // Applies the case's pair of indices.
        box->SetSelection(c.first, c.last);
        // Checks the resulting selection start.
        EXPECT_EQ(c.start, box->GetSelectionStart()) << c.first << ", " << c.last;
        // Checks the resulting selection length.
        EXPECT_EQ(c.length, box->GetSelectionLength()) << c.first << ", " << c.last;
    }
}

// With character i over x = 2 + 6i to 2 + 6i + 5, x = 4 falls before the first character's middle
// (4.5) and gives 0, while x = 5 gives 1; x = 25, past the middle of "d" (22.5), gives 4. Points
// left of the text give 0 and points beyond its end give the length, 4.
TEST(LTextBoxTest, HitTestingClampsRoundsPastHalfAndAddsTheScrollOffset)
{
    BoxFixture f;
    const RCPtr<LTextBox> box = f.Make();
    ASSERT_TRUE(box);
    box->SetText(String(L"abcd"));
    // Character i spans 2 + 6i .. 2 + 6i + 5; past its middle (x >= 2 + 6i + 2.5) is after it.
    struct Case
    {
        std::int32_t x;
        std::int32_t index;
    };
    // x is in the box's own coordinates.
    const Case cases[] = {{-20, 0}, {0, 0}, {4, 0}, {5, 1}, {10, 1}, {11, 2}, {25, 4}, {90, 4}, {500, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(c.index, box->CharacterIndexFromPoint({c.x, 10})) << "x " << c.x;
    // x = 10 lies in "b" (8 to 13), before its middle at 10.5, so the index is 1.
    EXPECT_EQ(1, box->CharacterIndexFromPoint({10, -40})) << "above the text area: on its first line";

    // Scrolled 12 pixels, the point lies two characters further on.
    box->SetText(String(L"abcdefghijklmnopqrstuvwxyz"));
    // 12 pixels are two characters' advance.
    box->SetScrollOffset({12.0, 0.0});
    ASSERT_EQ(12.0, box->GetContentOrigin().x);
    // x = 5 plus 12 is content x 17, past the middle of "c" (14 to 19, middle 16.5), so the index
    // is 3.
    EXPECT_EQ(3, box->CharacterIndexFromPoint({5, 10}));

    // The caret's rectangle: one pixel before the caret's character, a line high.
    box->SetCaret(2, false);
    // Caret 2 starts character 2 at x = 14, so the caret is 1 pixel wide at x = 13 and 12 high.
    EXPECT_EQ((NV::RectT<float>{13.0f, 0.0f, 1.0f, 12.0f}), box->GetCaretRect());
}

// --- Mouse ----------------------------------------------------------------------------------------

TEST(LTextBoxTest, PressesPlaceTheCaretShiftExtendsAndDoubleOrCtrlClicksSelectAWord)
{
    // Clicks through the window at x = 2 + 6i in the box, the left edge of character i, which is
    // before its middle and so puts the caret at i.
    BoxFixture f;
    const RCPtr<LTextBox> box = f.Make();
    ASSERT_TRUE(box);
    // "ab cd  ef" has its spaces at 2, 5 and 6.
    box->SetText(String(L"ab cd  ef"));
    // The left edge of character 4 ("d") puts the caret at 4.
    f.Window().Click(kLeftButton, BoxFixture::At(2 + 6 * 4));
    // The click itself gives the box the focus.
    EXPECT_TRUE(box->HasFocus());
    // The caret lands at index 4.
    EXPECT_EQ(4, box->GetCaret());
    // A single click selects nothing.
    EXPECT_EQ(0, box->GetSelectionLength());

    // Shift extends from the anchor to the press.
    f.Window().modifiers = 0x8;
    // The anchor stays at 4, so the selection is [1, 4).
    f.Window().Click(kLeftButton, BoxFixture::At(2 + 6 * 1));
    // The modifiers are cleared again.
    f.Window().modifiers = 0;
    EXPECT_EQ(1, box->GetCaret());
    EXPECT_EQ(1, box->GetSelectionStart());
    EXPECT_EQ(3, box->GetSelectionLength());

    // A double click inside "cd" selects it, without the spaces after it.
    f.Window().Click(kLeftButton, BoxFixture::At(2 + 6 * 4));
    // The double click lands on character 4, inside "cd".
    f.Window().DoubleClick(kLeftButton, BoxFixture::At(2 + 6 * 4));
    // The button is released after the double click.
    f.Window().Release(kLeftButton, BoxFixture::At(2 + 6 * 4));
    // "cd" starts at index 3.
    EXPECT_EQ(3, box->GetSelectionStart());
    // The spaces after "cd" are not selected.
    EXPECT_EQ(2, box->GetSelectionLength());
    // The caret ends after the selected word.
    EXPECT_EQ(5, box->GetCaret());

    // With the caret before a word's first letter, the word before it is the one selected.
    f.Window().modifiers = 0x1;
    // x = 20 is character 3's left edge, so the caret falls between the space and "c".
    f.Window().Click(kLeftButton, BoxFixture::At(2 + 6 * 3));
    // The modifiers are cleared again.
    f.Window().modifiers = 0;
    // "ab" is selected, from index 0.
    EXPECT_EQ(0, box->GetSelectionStart());
    // "ab" is 2 characters long.
    EXPECT_EQ(2, box->GetSelectionLength());
    // The caret goes after "ab".
    EXPECT_EQ(2, box->GetCaret());
}

// The text area shows content x from the scroll offset + 2 to the offset + 98: typing past its
// right end, End, Home and the arrows scroll by the least amount that keeps the caret's column
// inside it.
TEST(LTextBoxTest, TheCaretStaysInViewAsItMovesPastEitherEnd)
{
    // Each step's caret and scroll offset follow from the caret's content x of 2 + 6n - 1.
    BoxFixture f;
    const RCPtr<LTextBox> box = f.Make();
    ASSERT_TRUE(box);
    // The click gives the box the focus, so the Type calls below reach it.
    f.Window().Click(kLeftButton, BoxFixture::At(50));
    // Types each character of the text through the window, one at a time.
    const auto type = [&f](const wchar_t* text)
    {
        for (const wchar_t* c = text; *c != 0; ++c)
            f.Window().Type(static_cast<std::uint16_t>(*c));
    };
    // The caret's x relative to the scroll offset; the view keeps it from 0 up to 98.
    const auto shownAt = [&box]
    {
        return box->GetCaretRect().x - static_cast<float>(box->GetContentOrigin().x);
    };
    // offset is the scroll offset the step should leave.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::int32_t caret;
        double offset;
    };
    // At 30 characters the caret is at content x 181, and 84 is the least offset that puts it
    // below 98 (97). At 13 characters it is at 79, and offset 77 puts it at 2, the view's left
    // edge.
    const Step steps[] = {
        {"typing 16 characters fits", [&] { type(L"abcdefghijklmnop"); }, 16, 0.0},
        // The caret after character n is at content x 2 + 6n - 1.
        {"typing past the end", [&] { type(L"qrstuvwxyz0123"); }, 30, 84.0},
        {"Home", [&] { f.Window().KeyDown(0x24); }, 0, 0.0},
        {"End", [&] { f.Window().KeyDown(0x23); }, 30, 84.0},
        {"Left within the view", [&] { f.Window().KeyDown(0x25); }, 29, 84.0},
        {"the caret put left of the view", [&] { box->SetCaret(13, false); }, 13, 77.0},
        {"Right within the view", [&] { f.Window().KeyDown(0x27); }, 14, 77.0},
    };
    // The steps run in order on the same box; each depends on the one before.
    for (const Step& step : steps)
    {
        // Runs the step on the box as the previous step left it.
        step.act();
        // Checks the caret position.
        EXPECT_EQ(step.caret, box->GetCaret()) << step.what;
        // Checks the scroll offset.
        EXPECT_EQ(step.offset, box->GetContentOrigin().x) << step.what;
        // The caret is not left of the view.
        EXPECT_GE(shownAt(), 0.0f) << step.what;
        // The caret is not at or past the view's right end.
        EXPECT_LT(shownAt(), 98.0f) << step.what;
    }
}

// A drag that leaves the text area on the right scrolls the text on while the button is held,
// the selection following the pointer, and stops at the end of the text.
TEST(LTextBoxTest, ADragPastTheRightEndScrollsAndExtendsTheSelection)
{
    // The drag starts on character 2 and ends 30 pixels past the box's right end.
    BoxFixture f;
    const RCPtr<LTextBox> box = f.Make();
    ASSERT_TRUE(box);
    // 36 characters, far wider than the box.
    box->SetText(String(L"abcdefghijklmnopqrstuvwxyz0123456789"));
    // Press at the left edge of character 2, where the drag's anchor goes.
    f.Window().Press(kLeftButton, BoxFixture::At(2 + 6 * 2));
    // Moves inside the text area first.
    f.Window().MoveTo(BoxFixture::At(60));
    // x = 130 in the box is past its 100-pixel width.
    f.Window().MoveTo(BoxFixture::At(130));
    // The scroll offset before time passes.
    const double before = box->GetContentOrigin().x;
    // Forty 50 ms steps, 2 s in all, each followed by an idle pass.
    for (int tick = 0; tick < 40; ++tick)
    {
        f.harness.Advance(50);
        f.harness.Idle();
    }
    // The scroll offset grew while the button was held.
    EXPECT_GT(box->GetContentOrigin().x, before) << "the text scrolled";
    // The caret reaches the end of the text.
    EXPECT_EQ(36, box->GetCaret()) << "the selection reached the end of the text";
    // The selection still starts at the press, character 2.
    EXPECT_EQ(2, box->GetSelectionStart());
    // 36 - 2 = 34 characters are selected.
    EXPECT_EQ(34, box->GetSelectionLength());
    // Releasing the button ends the drag.
    f.Window().Release(kLeftButton, BoxFixture::At(130));
    // After the release the box is no longer animating.
    EXPECT_FALSE(box->IsAnimating(0));
}

// --- Looks ----------------------------------------------------------------------------------------

// The looks drawn (weight above 0), lowest first.
std::vector<int> Weighted(const RCPtr<LTextBox>& box)
{
    // Indices of the looks whose weight is above 0, in ascending order.
    std::vector<int> looks;
    // One weight per look.
    const std::vector<float>& weights = box->GetLookWeights();
    for (std::size_t i = 0; i < weights.size(); ++i)
        if (weights[i] > 0.0f)
            looks.push_back(static_cast<int>(i));
    // The indices of the looks with weight above 0, lowest first.
    return looks;
}

// The bounds of the first rectangle in a look's region, as x, y, width, height; an empty rectangle
// when the region has none.
NV::RectT<std::int32_t> RegionBounds(const RCPtr<LTextBox>& box, std::int32_t look)
{
    // Takes the region's first node only.
    const NV::RectRegionNode* node = box->GetLook(look)->GetRegion().GetHead();
    // A region with no node gives an empty rectangle.
    if (node == nullptr)
        return {};
    // Converts the node's edges into x, y, width and height.
    return {node->left, node->top, node->right - node->left, node->bottom - node->top};
}

// Checks, step by step, which looks draw as the box is empty, focused, typed into, selected,
// hovered, unfocused again and disabled.
TEST(LTextBoxTest, TheCueShowsOnAnEmptyUnfocusedBoxAndFocusHoverAndSelectionPickTheLooks)
{
    // "box" takes the cue "Find" from its LABEL string; "other" sits at x = 150.
    BoxFixture f(Box("box", 10, "Light", Json::Strings({{"LABEL", "Find"}})) + ", " + Box("other", 150));
    // The first box made takes the window's focus.
    const RCPtr<LTextBox> other = f.Make(L"other");
    // Made second, so it starts without the focus.
    const RCPtr<LTextBox> box = f.Make();
    // Stops here unless both boxes were made.
    ASSERT_TRUE(box && other);
    // The box's content starts empty.
    EXPECT_EQ(L"", Shown(box)) << "LABEL is the cue, not the content";
    // The LABEL string is the cue text.
    EXPECT_EQ(String(L"Find"), box->GetCueText());
    // Look 9 carries the cue as its text.
    EXPECT_EQ(std::wstring(L"Find"), box->GetLook(9)->GetFontText()->GetText().GetBuffer());
    // The cue shows through looks 2 and 9 while the box is empty and unfocused.
    EXPECT_EQ((std::vector<int>{2, 9}), Weighted(box));
    // The cue's region is the first line of "Find" in the text area; look 2 draws around it.
    EXPECT_EQ((NV::RectT<std::int32_t>{2, 0, 24, 20}), RegionBounds(box, 9));

    // Focus hides the cue.
    box->SetFocus(true);
    // Focused, only look 3 is drawn.
    EXPECT_EQ((std::vector<int>{3}), Weighted(box));
    // Typing goes into the focused box.
    f.Window().Type(L'x');
    // The typed "x" becomes the content.
    EXPECT_EQ(L"x", Shown(box));
    // With content and focus, still only look 3 is drawn.
    EXPECT_EQ((std::vector<int>{3}), Weighted(box));
    EXPECT_EQ(std::wstring(L"Find"), box->GetLook(9)->GetFontText()->GetText().GetBuffer())
        << "look 9 keeps the cue whatever the content";

    // A selection while focused: look 3 around the selection overlay 10.
    f.Window().modifiers = 0x8;
    // Shift+Left from after "x" selects that one character.
    f.Window().KeyDown(0x25);
    // The modifiers are cleared again.
    f.Window().modifiers = 0;
    // Look 10 is drawn over look 3.
    EXPECT_EQ((std::vector<int>{3, 10}), Weighted(box));
    // The overlay covers the whole advance of the selected character.
    EXPECT_EQ((NV::RectT<std::int32_t>{2, 0, 6, 12}), RegionBounds(box, 10));

    // Hover: the hot looks, and the I-beam.
    f.Window().MoveTo(BoxFixture::At(50));
    // Hovering switches to looks 4 and 11.
    EXPECT_EQ((std::vector<int>{4, 11}), Weighted(box));
    // Over the box the pointer shows the I-beam cursor.
    EXPECT_EQ(f.harness.services.CursorFor(L"UI_CURSOR_IBEAM"), box->GetCursor());
    // (200, 80) lies below both boxes, so the hover ends.
    f.Window().MoveTo({200, 80});

    // Unfocused with a text: the plain look; emptied again, the cue.
    other->SetFocus(true);
    // Unfocused with text, only look 0 is drawn.
    EXPECT_EQ((std::vector<int>{0}), Weighted(box));
    // Emptying the text brings the cue back.
    box->SetText(String());
    // Looks 2 and 9 again.
    EXPECT_EQ((std::vector<int>{2, 9}), Weighted(box));

    // Disabling the box switches to its disabled look.
    box->SetEnabled(false);
    // A disabled box draws only look 6.
    EXPECT_EQ((std::vector<int>{6}), Weighted(box));
}

// "short" fits in the box and gets no tool tip; the long text is clipped and its tool tip is the
// whole text.
TEST(LTextBoxTest, TheToolTipIsTheClippedTextUnlessTheBoxKeepsUpAndDown)
{
    BoxFixture f;
    const RCPtr<LTextBox> box = f.Make();
    ASSERT_TRUE(box);
    // "short" fits in the text area.
    box->SetText(String(L"short"));
    // A text that fits gets no tool tip.
    EXPECT_EQ(String(), box->GetToolTipText());
    // A text far wider than the 96-pixel text area.
    box->SetText(String(L"a text far too long for a box a hundred pixels wide"));
    // The clipped text's tool tip is the whole text.
    EXPECT_EQ(box->GetText(), box->GetToolTipText());
    // Keeping Up and Down removes the tool tip.
    box->SetKeepsUpDownKeys(true);
    // Now the tool tip is empty even though the text is clipped.
    EXPECT_EQ(String(), box->GetToolTipText());
}

// --- Validation -----------------------------------------------------------------------------------

TEST(LTextBoxTest, AReceiverMayRewriteTheTextOnValidation)
{
    // The hook upper-cases the text while it validates, and that rewritten text becomes the box's
    // text, the validated text and the last validated one.
    BoxFixture f;
    const RCPtr<LTextBox> box = f.Make();
    ASSERT_TRUE(box);
    // "before" is also the last validated text, since SetText sets both.
    box->SetText(String(L"before"));
    // The only box made holds the focus, so the typing below reaches it.
    ASSERT_TRUE(box->HasFocus());
    // Runs while Return validates the edited text.
    f.events->onValidating = [](NV::LTextValidationParams& params)
    {
        // The payload carries the last validated text alongside the new one.
        EXPECT_EQ(String(L"before"), params.lastValidatedText);
        // The rewritten text replaces the payload's text.
        params.text = params.text.ToUpper();
    };
    // The caret goes after "before", so the typed "x" is appended.
    f.Window().KeyDown(0x23); // End
    // The text is now "beforex".
    f.Window().Type(L'x');
    // Return triggers validation, which runs the hook.
    EXPECT_EQ(1, Key(box, 0x200d0000)) << "an accepted Return is passed on";
    // The box shows the rewritten text.
    EXPECT_EQ(L"BEFOREX", Shown(box));
    // The rewritten text was recorded as validated.
    EXPECT_EQ(std::vector<std::wstring>{L"BEFOREX"}, f.events->validated);
    // The rewritten text is now the last validated one.
    EXPECT_EQ(String(L"BEFOREX"), box->GetLastValidatedText());
}

// While the hook refuses, Return is consumed, the focus cannot leave (neither by SetFocus nor by a
// click), the edited text stays and nothing is validated.
TEST(LTextBoxTest, ARefusedTextConsumesReturnAndKeepsTheFocus)
{
    // Two boxes, so there is somewhere for the focus to go.
    BoxFixture f(Box("box") + ", " + Box("other", 150));
    const RCPtr<LTextBox> box = f.Make();
    const RCPtr<LTextBox> other = f.Make(L"other");
    ASSERT_TRUE(box && other);
    // "good" is the last validated text.
    box->SetText(String(L"good"));
    // "box" was made first, so it holds the focus.
    ASSERT_TRUE(box->HasFocus());
    // Refuses every text offered for validation.
    f.events->onValidating = [](NV::LTextValidationParams& params)
    {
        // The refusal: accept is set to false.
        params.accept = false;
    };
    // SetText left the caret at 0, so "!" goes in front.
    f.Window().Type(L'!');

    // A refused Return is consumed (S_OK), where an accepted one is passed on (1).
    EXPECT_EQ(S_OK, Key(box, 0x200d0000));
    // The focus move needs a validation, which the hook refuses.
    EXPECT_EQ(E_FAIL, other->SetFocus(true));
    // (170, 20) is inside "other".
    f.Window().Click(kLeftButton, {150 + 20, 20});
    // The refused validation keeps the focus.
    EXPECT_TRUE(box->HasFocus());
    // "other" does not get the focus.
    EXPECT_FALSE(other->HasFocus());
    // The edited text stays.
    EXPECT_EQ(L"!good", Shown(box));
    // The last validated text is still "good".
    EXPECT_EQ(String(L"good"), box->GetLastValidatedText());
    // Nothing was validated.
    EXPECT_TRUE(f.events->validated.empty());

    // Accepted again, the focus moves.
    f.events->onValidating = nullptr;
    // Moving the focus validates the text first.
    other->SetFocus(true);
    // Accepted, the focus moves.
    EXPECT_TRUE(other->HasFocus());
    // The edited text was validated on its way out.
    EXPECT_EQ(std::vector<std::wstring>{L"!good"}, f.events->validated);
}

// A click into the box that already has the focus sends exactly one validating and one validated
// notification.
TEST(LTextBoxTest, AClickIntoTheFocusedBoxValidatesOnce)
{
    // Default fixture: one box, which takes the focus.
    BoxFixture f;
    const RCPtr<LTextBox> box = f.Make();
    // A single box made holds the focus.
    ASSERT_TRUE(box && box->HasFocus());
    // The click lands inside the focused box.
    f.Window().Click(kLeftButton, BoxFixture::At(20));
    // Exactly one validating notification.
    EXPECT_EQ(1u, f.events->Count(NV::NID_TEXTBOX_VALIDATING));
    // Exactly one validated notification.
    EXPECT_EQ(1u, f.events->Count(NV::NID_TEXTBOX_VALIDATED));
}

// --- Edit requests --------------------------------------------------------------------------------

std::wstring ClipboardText(const ControlTesting::LFakeApplicationServices& services)
{
    // "(none)" when the clipboard holds no string wrapper.
    const auto* text = dynamic_cast<const NV::LStringWrapper*>(services.clipboard.Get());
    // The clipboard's text, or "(none)".
    return text != nullptr ? std::wstring(text->GetBuffer()) : L"(none)";
}

// Each step edits a text of at least 20000 characters and makes the same edit on model; three
// rounds of eight steps, with every second text held. Afterwards each held String must still read
// as the text it held.
TEST(LTextBoxTest, EditsOfALongTextLeaveEveryTextTheyReplacedAsItWas)
{
    // Long enough for an edit to build its text in the block of a text an earlier edit replaced.
    BoxFixture f;
    // The only box made, with the focus.
    const RCPtr<LTextBox> box = f.Make();
    ASSERT_TRUE(box);
    // Mirrors every edit, so it always equals what the box should show.
    std::wstring model;
    // Appends "word0 ", "word1 ", ... until model reaches 20000 characters.
    for (int i = 0; model.size() < 20000; ++i)
        model += L"word" + std::to_wstring(i) + L' ';
    // The long text to edit.
    box->SetText(String(model.c_str()));
    // The box must have focus for the typed keys below to reach it.
    box->SetFocus(true);
    // Stops here if the box did not get the focus.
    ASSERT_TRUE(box->HasFocus());
    // The text that paste (PerformEdit(3)) inserts.
    f.harness.services.clipboard = NV::MakeWrapperStringable(String(L"PASTED"));
    // Selects from anchor to caret, as Prepare does, without setting the text.
    const auto select = [&](std::int32_t anchor, std::int32_t caret)
    {
        box->ClearSelection();
        box->SetCaret(anchor, true);
        box->ExtendSelectionTo(caret);
    };
    // model's current length, which the box's length must match.
    const auto length = [&]
    {
        return static_cast<std::int32_t>(model.size());
    };
    const struct
    {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"typed at the end",
         [&]
         {
             // Puts the caret at the end.
             box->SetCaret(length(), true);
             f.Window().Type(L'x');
             model += L'x';
         }},
        {"typed in the middle",
         [&]
         {
             // Puts the caret in the middle.
             box->SetCaret(length() / 2, true);
             f.Window().Type(L'y');
             // model.size() still has the value length() had above, so the insert lands at the
             // caret.
             model.insert(model.size() / 2, 1, L'y');
         }},
        {"Backspace in the middle",
         [&]
         {
             // Puts the caret a third of the way in.
             box->SetCaret(length() / 3, true);
             f.Window().KeyDown(0x08);
             // Backspace removes the character before the caret, at length / 3 - 1.
             model.erase(model.size() / 3 - 1, 1);
         }},
        {"Delete at the start",
         [&]
         {
             // Puts the caret at the start.
             box->SetCaret(0, true);
             // Delete removes the character after the caret.
             f.Window().KeyDown(0x2E);
             // The first character goes.
             model.erase(0, 1);
         }},
        {"typed over a selection",
         [&]
         {
             // Selects characters 100 to 109.
             select(100, 110);
             f.Window().Type(L'z');
             // The ten selected characters become "z".
             model.replace(100, 10, L"z");
         }},
        {"pasted at the caret",
         [&]
         {
             // Puts the caret at 50.
             box->SetCaret(50, true);
             // Operation 3 is paste.
             EXPECT_EQ(S_OK, box->PerformEdit(3));
             // "PASTED" goes in at 50.
             model.insert(50, L"PASTED");
         }},
        {"pasted over a selection",
         [&]
         {
             // Selects 15 characters near the end.
             select(length() - 20, length() - 5);
             EXPECT_EQ(S_OK, box->PerformEdit(3));
             // The 15 selected characters become "PASTED".
             model.replace(model.size() - 20, 15, L"PASTED");
         }},
        {"typed at the end again",
         [&]
         {
             // Puts the caret at the end again.
             box->SetCaret(length(), true);
             f.Window().Type(L'w');
             model += L'w';
         }},
    };
    // Every other text the box shows is held here, as a receiver of its changes may hold it; the
    // ones between are let go, free for the box to build a later text in.
    std::vector<std::pair<String, std::wstring>> held{{box->GetText(), model}};
    // Three rounds, so later edits run after earlier texts have been let go.
    for (int round = 0; round < 3; ++round)
    {
        // Runs the eight steps of this round in order.
        for (std::size_t i = 0; i < std::size(steps); ++i)
        {
            SCOPED_TRACE(steps[i].what);
            // Performs the edit on the box and on model.
            steps[i].act();
            // The box matches model after every step.
            ASSERT_EQ(model, Shown(box));
            // Only steps 0, 2, 4 and 6 are held; the texts after steps 1, 3, 5 and 7 are let go.
            if (i % 2 == 0)
                held.emplace_back(box->GetText(), model);
        }
    }
    // Each held String must still read as the model captured with it.
    for (const auto& [text, was] : held)
        EXPECT_EQ(was, std::wstring(text.GetBuffer()));
    // No validation happens during the edits, so the last validated text is still the text set at
    // the start.
    EXPECT_EQ(held.front().second, std::wstring(box->GetLastValidatedText().GetBuffer()));
}

// Paste (operation 3) inserts the clipboard text at the caret or over the selection, or fails with
// E_FAIL when there is no clipboard text or the result would exceed the maximum.
TEST(LTextBoxTest, PasteInsertsAtTheCaretOrReplacesTheSelectionWithinTheMaximum)
{
    struct Case
    {
        const char* what;
        const wchar_t* clipboard; // nullptr: no text on the clipboard
        std::int32_t maximum;
        std::int32_t anchor;
        std::int32_t caret;
        bool capable;
        NVRESULT result;
        const wchar_t* after;
        std::int32_t caretAfter;
    };
    // With a maximum of 5, "XY" at the caret would make 6 characters and fails; over the
    // one-character selection it makes exactly 5.
    const Case cases[] = {
        {"at the caret", L"XY", 0, 2, 2, true, S_OK, L"abXYcd", 4},
        {"over a selection", L"XY", 0, 1, 3, true, S_OK, L"aXYd", 3},
        {"too long for the maximum", L"XY", 5, 2, 2, false, E_FAIL, L"abcd", 2},
        {"within the maximum over a selection", L"XY", 5, 1, 2, true, S_OK, L"aXYcd", 3},
        {"no text on the clipboard", nullptr, 0, 2, 2, false, E_FAIL, L"abcd", 2},
    };
    // Each case gets a fresh fixture and clipboard.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BoxFixture f;
        const RCPtr<LTextBox> box = f.Make();
        ASSERT_TRUE(box);
        // Without a clipboard string, ClipboardText reports "(none)" and paste has nothing to
        // insert.
        if (c.clipboard != nullptr)
            f.harness.services.clipboard = NV::MakeWrapperStringable(String(c.clipboard));
        // Set on the empty box, before Prepare sets "abcd".
        box->SetMaxLength(c.maximum);
        // Starts from "abcd" with the case's anchor and caret.
        Prepare(box, L"abcd", c.anchor, c.caret);
        // GetEditCapabilities(3) agrees with whether the paste will succeed.
        EXPECT_EQ(c.capable, box->GetEditCapabilities(3));
        // Performs the paste and checks its result.
        EXPECT_EQ(c.result, box->PerformEdit(3));
        // The text after the paste.
        EXPECT_EQ(std::wstring(c.after), Shown(box));
        // The caret goes after what was pasted; a failed paste leaves it where it was.
        EXPECT_EQ(c.caretAfter, box->GetCaret());
        // No selection remains whether the paste succeeds or fails.
        EXPECT_EQ(0, box->GetSelectionLength());
    }
}

// Operations 0, 1 and 2 are delete, cut and copy; each fails with an empty selection. Copy leaves
// the text alone and cut writes the selection to the clipboard.
TEST(LTextBoxTest, CutCopyAndDeleteNeedASelection)
{
    struct Case
    {
        std::int32_t operation;
        std::int32_t anchor;
        std::int32_t caret;
        NVRESULT result;
        const wchar_t* after;
        std::int32_t caretAfter;
        const wchar_t* clipboard;
    };
    // Delete, from anchor 4 to caret 2, removes "cd" and leaves the clipboard untouched.
    const Case cases[] = {
        {1, 2, 4, S_OK, L"abef", 2, L"cd"},         // cut
        {2, 2, 4, S_OK, L"abcdef", 4, L"cd"},       // copy
        {0, 4, 2, S_OK, L"abef", 2, L"(none)"},     // delete
        {1, 3, 3, E_FAIL, L"abcdef", 3, L"(none)"}, // nothing selected
        {2, 3, 3, E_FAIL, L"abcdef", 3, L"(none)"}, {0, 3, 3, E_FAIL, L"abcdef", 3, L"(none)"},
        {4, 2, 4, E_FAIL, L"abcdef", 4, L"(none)"}, // no such operation
    };
    // Each case gets a fresh fixture with an empty clipboard.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.operation);
        BoxFixture f;
        const RCPtr<LTextBox> box = f.Make();
        ASSERT_TRUE(box);
        // Starts from "abcdef" with the case's anchor and caret.
        Prepare(box, L"abcdef", c.anchor, c.caret);
        // Capability is checked only for operations 0 to 2; operation 4 is no operation.
        if (c.operation < 3)
        {
            // An operation is reported capable exactly when it succeeds.
            EXPECT_EQ(c.result == S_OK, box->GetEditCapabilities(c.operation));
        }
        // Performs the operation and checks its result.
        EXPECT_EQ(c.result, box->PerformEdit(c.operation));
        // The text after the operation.
        EXPECT_EQ(std::wstring(c.after), Shown(box));
        // The caret after the operation.
        EXPECT_EQ(c.caretAfter, box->GetCaret());
        // "(none)" shows the clipboard was never written.
        EXPECT_EQ(std::wstring(c.clipboard), ClipboardText(f.harness.services));
    }
}

// The edit menu as the box builds it on joining a window, and what each item shows.
struct MenuState
{
    // The label the menu shows for an item.
    std::wstring label;
    // The command the item sends.
    std::wstring command;
    // Whether the box enables the item.
    bool enabled;
};

// Reads every item of the box's context menu and asks the box for its current state; an empty list
// when the box has no menu.
std::vector<MenuState> EditMenu(const RCPtr<LTextBox>& box)
{
    std::vector<MenuState> items;
    // The menu the box built when it joined its window.
    const RCPtr<NV::LMenuDescriptor> menu = box->GetContextMenuRef();
    // No menu: an empty list.
    if (!menu)
        return items;
    for (std::uint32_t i = 0; i < menu->GetItemCount(); ++i)
    {
        // The item supplies its command.
        const RCPtr<NV::LMenuItemDescriptor>& item = *menu->GetItems().GetAt(i);
        // Filled in by the menu first, then by the box.
        NV::MenuItemState state;
        // The menu's own stored state is read first.
        menu->GetItemInfo(i, state);
        // The box then overrides the state for its current text and selection.
        EXPECT_EQ(S_OK,
                  box->QueryMenuItemState(menu, static_cast<std::int32_t>(i), item->GetCommand(), state));
        // Keeps the label, the command and whether the item is enabled.
        items.push_back({state.label.GetBuffer(), item->GetCommand().GetBuffer(), state.enabled});
    }
    return items;
}

// Just the enabled flags, in item order.
std::vector<bool> Enabled(const std::vector<MenuState>& items)
{
    // One flag per item.
    std::vector<bool> enabled;
    // Copies each item's enabled flag in order.
    for (const MenuState& item : items)
        enabled.push_back(item.enabled);
    return enabled;
}

// The four items are cut, copy, paste and delete, in that order, and they follow the selection,
// the clipboard text and read-only.
TEST(LTextBoxTest, TheEditMenuFollowsTheSelectionTheClipboardAndReadOnly)
{
    BoxFixture f;
    const RCPtr<LTextBox> box = f.Make();
    // The only box made holds the focus.
    ASSERT_TRUE(box && box->HasFocus());
    // Builds the edit menu.
    box->ProcessRootWindowAquired();
    // Selects "bc", characters 1 and 2.
    Prepare(box, L"abcdef", 1, 3);
    // Text on the clipboard, so paste is possible.
    f.harness.services.clipboard = NV::MakeWrapperStringable(String(L"XY"));

    // The menu as the box sees it now.
    const std::vector<MenuState> items = EditMenu(box);
    // Cut, copy, paste and delete.
    ASSERT_EQ(4u, items.size());
    // Commands in menu order.
    const std::wstring commands[] = {NV::NID_EDIT_CUT_REQ, NV::NID_EDIT_COPY_REQ, NV::NID_EDIT_PASTE_REQ,
                                     NV::NID_EDIT_DELETE_REQ};
    // Checks each item's command and label.
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(commands[i], items[i].command);
        EXPECT_FALSE(items[i].label.empty()) << "labelled from the framework's messages";
    }
    // With a selection and clipboard text, every item is enabled.
    EXPECT_EQ((std::vector<bool>{true, true, true, true}), Enabled(items));
    // Clears the selection.
    box->ClearSelection();
    // With no selection, only paste stays enabled.
    EXPECT_EQ((std::vector<bool>{false, false, true, false}), Enabled(EditMenu(box)));
    // An unrelated command is not the box's to answer.
    NV::MenuItemState state;
    // The box answers 1 for a command it does not own.
    EXPECT_EQ(1, box->QueryMenuItemState(box->GetContextMenuRef(), 0, String(L"NID_OTHER"), state));

    // Read-only: only copy, and only with a selection; the requests that would change the text
    // fail and change nothing, whoever sends them.
    box->SetReadOnly(true);
    // The selection was cleared above, so even copy is off.
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), Enabled(EditMenu(box)));
    // Inclusive indices, so "bc" is selected again.
    box->SetSelection(1, 2);
    // With a selection, copy is the only enabled item.
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), Enabled(EditMenu(box)));
    // 0, 1 and 3 are delete, cut and paste.
    for (const std::int32_t operation : {0, 1, 3})
    {
        // Read-only reports none of them as possible.
        EXPECT_FALSE(box->GetEditCapabilities(operation)) << operation;
        // And each one fails with E_FAIL.
        EXPECT_EQ(E_FAIL, box->PerformEdit(operation)) << operation;
    }
    // None of them changed the text.
    EXPECT_EQ(L"abcdef", Shown(box));
    // The clipboard is untouched.
    EXPECT_EQ(L"XY", ClipboardText(f.harness.services));
    // Copy still works on a read-only box.
    EXPECT_EQ(S_OK, box->PerformEdit(2));
    // Copy put "bc" on the clipboard.
    EXPECT_EQ(L"bc", ClipboardText(f.harness.services));
}

// A right click opens the popup as the box's child "contextMenu", with rows enabled as the edit
// menu says; clicking the copy row posts the copy request through the hot keys, and the next idle
// pass removes the popup.
TEST(LTextBoxTest, ARightClickShowsTheEditMenuAndItsChoiceGoesToTheApplicationsHotKeys)
{
    // The box record is followed by the "contextMenu" popup record.
    BoxFixture f(Box("box") + ContextMenu());
    // The application binds the edit requests before the box joins its window.
    const std::pair<const wchar_t*, const wchar_t*> bindings[] = {{L"Ctrl+VKEY_X", NV::NID_EDIT_CUT_REQ},
                                                                  {L"Ctrl+VKEY_C", NV::NID_EDIT_COPY_REQ},
                                                                  {L"Ctrl+VKEY_V", NV::NID_EDIT_PASTE_REQ}};
    // Each key chord is bound to its edit request.
    for (const auto& [key, command] : bindings)
        f.harness.services.globalHotKeys->BindKey(NV::KeyCode::Parse(String(key)), command);
    // Made after the bindings, as the comment above requires.
    const RCPtr<LTextBox> box = f.Make();
    // Stops here if the box was not made.
    ASSERT_TRUE(box);
    // The box joins its window and builds its menu.
    box->ProcessRootWindowAquired();
    // Selects "bc".
    Prepare(box, L"abcdef", 1, 3);
    // Read-only with a selection, so only copy is enabled.
    box->SetReadOnly(true);

    // The right click opens the popup.
    f.Window().Click(NV::LMouseButtonParam::kRight, BoxFixture::At(50));
    // The popup becomes a child of the box.
    const RCPtr<NV::LPopupMenu> popup =
        NV::DynamicCast<NV::LPopupMenu>(box->FindChildByName(String(L"contextMenu")));
    // The right click must have created it.
    ASSERT_TRUE(popup);
    // It shows a menu.
    ASSERT_TRUE(popup->GetMenu());
    // The entries and their rows: read-only, copy alone.
    std::vector<bool> enabled;
    // Whether each row's control is enabled, in item order.
    std::vector<bool> rowsEnabled;
    // One entry per menu item.
    for (std::uint32_t i = 0; i < popup->GetMenu()->GetItemCount(); ++i)
    {
        NV::MenuItemState state;
        // The menu's state for item i.
        popup->GetMenu()->GetItemInfo(i, state);
        enabled.push_back(state.enabled);
        // Whether the row's control is enabled.
        rowsEnabled.push_back(popup->GetItemControl(i)->IsEnabledInHierarchy(false));
    }
    // Read-only with a selection: copy alone.
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), enabled);
    // Each row control's enabled state matches its item.
    EXPECT_EQ(enabled, rowsEnabled);

    // Copy, chosen, goes to the application's hot keys, which post it to the clipboard's handler.
    const NV::PointT<double> row = popup->GetItemControl(1)->GetOriginInRoot();
    // Clicks inside the copy row.
    f.Window().Click(kLeftButton,
                     {static_cast<std::int32_t>(row.x) + 10, static_cast<std::int32_t>(row.y) + 5});
    // Exactly one command is posted, the copy request; the test does not check the clipboard here.
    EXPECT_EQ(std::vector<std::wstring>{NV::NID_EDIT_COPY_REQ},
              f.harness.services.globalHotKeyPosts->commands);
    // The idle pass removes the popup.
    f.harness.Idle();
    // The popup is gone.
    EXPECT_FALSE(box->FindChildByName(String(L"contextMenu")));
}

// --- Caret ----------------------------------------------------------------------------------------

TEST(LTextBoxTest, TheCaretIsWhiteOverADarkLookAndBlackOverALightOne)
{
    using Kind = RendererTesting::LRecordingRenderer::Kind;
    // Builds one box in each skin, dark and light.
    for (const char* skin : {"Dark", "Light"})
    {
        SCOPED_TRACE(skin);
        // A single box in the given skin, which takes the focus.
        BoxFixture f(Box("box", 10, skin));
        const RCPtr<LTextBox> box = f.Make();
        // The only box made holds the focus.
        ASSERT_TRUE(box && box->HasFocus());
        // Text to place the caret in.
        box->SetText(String(L"abc"));
        // Caret 2 is at x = 13, as in the hit-testing test.
        box->SetCaret(2, false);
        // Clears earlier calls so that only this paint's calls are recorded.
        f.Window().recorder->calls.clear();
        // Paints the window once.
        f.Window().Paint();
        // The line draws of the paint.
        std::vector<RendererTesting::LRecordingRenderer::Call> lines;
        // Keeps only the line draws.
        for (const auto& call : f.Window().recorder->calls)
            if (call.kind == Kind::DrawLine)
                lines.push_back(call);
        // The caret is the paint's only line.
        ASSERT_EQ(1u, lines.size());
        // 0xFFFFFFFF over "Dark", 0xFF000000 over "Light".
        EXPECT_EQ(std::string(skin) == "Dark" ? 0xFFFFFFFFu : 0xFF000000u, lines[0].colour);
        // At x = 13 from the text area's top.
        EXPECT_EQ((NV::PointT<float>{13.0f, 0.0f}), lines[0].from);
        // Down to y = 12, one line high.
        EXPECT_EQ((NV::PointT<float>{13.0f, 12.0f}), lines[0].to);
        // One pixel wide.
        EXPECT_EQ(1.0f, lines[0].width);
    }
}

// The caret blinks through idle passes only while focused; losing the focus hides it and resets
// the scroll offset, and regaining it shows the caret again after 0.5 s.
TEST(LTextBoxTest, TheCaretBlinksWhileFocusedAndFocusLossHidesItAndScrollsBack)
{
    // Two boxes, so the focus can leave "box".
    BoxFixture f(Box("box") + ", " + Box("other", 150));
    const RCPtr<LTextBox> box = f.Make();
    const RCPtr<LTextBox> other = f.Make(L"other");
    // "box" was made first, so it holds the focus.
    ASSERT_TRUE(box && box->HasFocus());
    // The focused box asks for one idle request.
    EXPECT_EQ(1, box->GetIdleRequestCount());
    // Long enough to scroll 30 pixels.
    box->SetText(String(L"abcdefghijklmnopqrstuvwxyz"));

    // (milliseconds advanced, shown after the idle pass)
    struct Step
    {
        // advance is the milliseconds added before the idle pass.
        std::uint32_t advance;
        // Whether the caret should then be shown.
        bool shown;
    };
    // Summed up, 499 is shown, 500 hidden, 799 hidden, 800 shown, 1299 shown and 1300 hidden: 500
    // ms on, then 300 ms off.
    const Step steps[] = {{499, true}, {1, false}, {299, false}, {1, true}, {499, true}, {1, false}};
    // The times in the steps count from this move.
    box->SetCaret(1, false); // a caret move shows it for 0.5 s from now
    // Each step moves the clock on, then runs an idle pass.
    for (const Step& step : steps)
    {
        // Moves the harness clock on.
        f.harness.Advance(step.advance);
        // The blink state changes only in idle passes.
        f.harness.Idle();
        // Checks whether the caret shows at this time.
        EXPECT_EQ(step.shown, box->IsCaretShown()) << "at " << f.harness.services.milliseconds << " ms";
    }
    // A key moving the caret shows it at once.
    f.Window().KeyDown(0x27);
    // The key move shows it without waiting for an idle pass.
    EXPECT_TRUE(box->IsCaretShown());

    // Scrolls before the focus leaves.
    box->SetScrollOffset({30.0, 0.0});
    // The scroll took effect.
    ASSERT_EQ(30.0, box->GetContentOrigin().x);
    // The focus leaves the box.
    other->SetFocus(true);
    // Losing the focus hides the caret.
    EXPECT_FALSE(box->IsCaretShown());
    // The idle request is dropped.
    EXPECT_EQ(0, box->GetIdleRequestCount());
    // The scroll offset goes back to 0.
    EXPECT_EQ(0.0, box->GetContentOrigin().x);

    // Focus back: the caret comes back 0.5 s later.
    box->SetFocus(true);
    // Just short of 0.5 s.
    f.harness.Advance(499);
    // Runs an idle pass at 499 ms.
    f.harness.Idle();
    // At 499 ms the caret is still hidden.
    EXPECT_FALSE(box->IsCaretShown());
    // One more millisecond makes 500.
    f.harness.Advance(1);
    // Runs the idle pass at 500 ms.
    f.harness.Idle();
    // At 500 ms the caret shows.
    EXPECT_TRUE(box->IsCaretShown());
}
} // namespace TextBoxTesting

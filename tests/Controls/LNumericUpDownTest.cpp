// The numeric up-down built from a skin text through the harness, with a real text box and real
// buttons: the text and the characters admitted for the decimal places and the range, the typed
// text as the validation rewrites it (one table), the range's refusals, the create parameters, Up
// and Down, the held button's timeline and its stop at the range's end, the value that snaps to
// what its text shows, and the commit of a list row that edits through an up-down.
#include "Controls/LNumericUpDown.h"

#include "Controls/LButton.h"
#include "Controls/LListBoxItem.h"
#include "Controls/LPanel.h"
#include "Controls/LTextBox.h"
#include "ObjectBase/LWrapperStringable.h"
#include "tests/Controls/ValueControlTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace NumericUpDownTesting
{
using NV::ControlRCPtr;
using NV::LNumericUpDown;
using NV::RCPtr;
using ValueTesting::LPosted;
namespace Json = ControlTesting::Json;
using String = NV::LControl::String;
using Point = NV::PointT<std::int32_t>;

// Virtual-key codes as the test window's KeyDown takes them; 0x26, 0x28 and 0x0D are the standard
// Windows codes for Up, Down and Return.
constexpr std::int32_t kLeftButton = NV::LMouseButtonParam::kLeft;
constexpr std::uint32_t kVirtualUp = 0x26;
constexpr std::uint32_t kVirtualDown = 0x28;
constexpr std::uint32_t kVirtualReturn = 0x0D;

// Solid looks; the box's carry a text area. The up-down's class skin: the box (80 by 20) with
// the up (top) and down (bottom) buttons, 20 by 10 each, at its right.
std::string Skin(const std::string& upDowns)
{
    // Builds a JSON array that names one look count times, with no separator before the first
    // entry; many("Field", 2) gives ["Field", "Field"].
    const auto many = [](const char* look, int count)
    {
        std::string list;
        for (int i = 0; i < count; ++i)
            list += std::string(i ? ", " : "") + "\"" + look + "\"";
        return "[" + list + "]";
    };
    // The shared elements with one look more: their looks' list is left open.
    std::string elements = ValueTesting::Elements();
    // Cuts from the last ']' to the end, and the text appended below supplies the Field look and
    // its own closing "]". Elements() must contain a ']', otherwise rfind returns npos and erase
    // throws std::out_of_range.
    elements.erase(elements.rfind(']'));
    // Produces a single object: the elements, the class skins under "controls", and a skin "S"
    // whose subControls are the records passed in. Inside the up-down's 100 by 20 record the box
    // spans x 0 to 80, and the buttons sit at x 80 to 100, split at y 10.
    return "{" + elements + R"(,
                  {"name": "Field", "clientPart": {"name": "WhiteFill", "offsetLeft": 0, "offsetTop": 0,
                                                   "offsetRight": 0, "offsetBottom": 0},
                   "text": {"xAlignment": 0, "xRelOffset": [0, 1], "xAbsOffset": [2, -2], "yAlignment": 0,
                            "yRelOffset": [0, 1], "yAbsOffset": [0, 0], "part": "BlackFill"}}],
        "controls": [{"class": "Framework.TextBox", "skin": "Field", "lookList": )" +
           many("Field", 12) + R"(},
                     {"class": "Framework.Button", "skin": "Step", "lookList": )" +
           many("Solid", 14) + R"(},
                     {"class": "Framework.NumericUpDown", "skin": "UD", "lookList": ["Light"], "subControls": [
                         {"name": "textBox", "class": "Framework.TextBox", "skin": "Field", "layout": )" +
           Json::Layout(0, 0, 80, 20) + R"(},
                         {"name": "buttonUp", "class": "Framework.Button", "skin": "Step", "layout": )" +
           Json::Layout(80, 0, 20, 10) + R"(},
                         {"name": "buttonDown", "class": "Framework.Button", "skin": "Step", "layout": )" +
           Json::Layout(80, 10, 20, 10) + R"(}]},
                     {"class": "Framework.Panel", "skin": "Plain", "lookList": ["Light"]},
                     {"class": "Framework.ListBoxItem", "skin": "Row", "lookList": )" +
           many("Light", 14) + R"(, "subControls": [
                         {"name": "editable", "class": "Framework.NumericUpDown", "skin": "UD", "layout": )" +
           Json::Layout(0, 0, 100, 20) + R"(}]}],
        "skins": [{"name": "S", "subControls": [)" +
           upDowns + "]}]}";
}

// An up-down record at (10, 10), 100 by 20, with its create parameters when given.
std::string UpDown(const std::string& params = "", const char* name = "upDown")
{
    // The two trailing arguments of Json::Layout are passed unchanged; this record is the only one
    // the fixture's skin "S" holds.
    std::string record = std::string(R"({"name": ")") + name +
                         R"(", "class": "Framework.NumericUpDown", "skin": "UD", "layout": )" +
                         Json::Layout(10, 10, 100, 20, 0, 1);
    // An empty string omits "createParams" entirely, which is the "none" case of the
    // create-parameter test.
    if (!params.empty())
        record += R"(, "createParams": )" + params;
    // The closing brace is appended last, so createParams, when present, stays inside the record.
    return record + "}";
}

struct UpDownFixture
{
    // Members are built in declaration order, so harness exists before the body runs and posted is
    // ready before Watch. Every class the skin names is registered before Create.
    explicit UpDownFixture(const std::string& params = "") : harness(Skin(UpDown(params)), 300, 200)
    {
        harness.Register<NV::LTextBox>();
        harness.Register<NV::LButton>();
        harness.Register<LNumericUpDown>();
        harness.Register<NV::LPanel>();
        harness.Register<NV::LListBoxItem>();
        // If creation fails, upDown stays null and nothing is watched; most tests assert on upDown
        // before touching it.
        upDown = harness.Create<LNumericUpDown>(L"upDown");
        if (upDown)
        {
            // Only these three ids are recorded. TakeValueChanges and the validation test pick the
            // value changes out by their prefix.
            posted->Watch(ControlRCPtr(upDown),
                          {NV::NID_VALUE_CHANGE, NV::NID_TEXTBOX_VALIDATING, NV::NID_TEXTBOX_VALIDATED});
        }
    }
    // A range and a number set up after creation, as the up-down's users do; nothing posted.
    void Prepare(double minimum, double maximum, std::int32_t places, double number)
    {
        // Places come first, then the range, then the number, which SetValue receives as a
        // normalized position. In linear scale 3.5 in 0..10 becomes 0.35, matching 5 in 0..10
        // reading back as 0.5 in the range test.
        upDown->SetDecimalPlaces(places);
        upDown->SetRange(minimum, maximum, 0);
        upDown->SetValue(upDown->ValueToNormalized(number));
        // Discards what setup posted, so each test sees only the notifications its own actions
        // cause.
        posted->Take();
    }
    // Converts the normalized position back through the current range, so the result follows any
    // later SetRange.
    double Number() const { return upDown->NormalizedToValue(upDown->GetValue()); }
    // Reads the text box, not the up-down's own GetText; the text test shows the two differ after
    // SetText.
    std::wstring Shown() const { return upDown->GetTextBox()->GetText().GetBuffer(); }
    ControlTesting::LTestRootWindow& Window() { return *harness.window; }
    // The number of value changes posted since the last look.
    std::size_t TakeValueChanges()
    {
        // rfind(prefix, 0) == 0 is a prefix test, needed because a change entry carries more than
        // the id. Take empties the record, so the next call counts from zero.
        std::size_t count = 0;
        for (const std::wstring& entry : posted->Take())
            count += entry.rfind(L"NID_VALUE_CHANGE", 0) == 0 ? 1 : 0;
        return count;
    }
    // Idle passes over the time, 10 ms apart.
    void Run(std::uint32_t ms)
    {
        // Passes come in 10 ms steps and round up: Run(25) makes three passes, at t = 0, 10 and
        // 20.
        for (std::uint32_t t = 0; t < ms; t += 10)
        {
            // The clock advances before each idle pass, so work due at that time runs within the
            // same pass.
            harness.Advance(10);
            harness.Idle();
        }
    }

    ControlTesting::LSkinHarness harness;
    RCPtr<LNumericUpDown> upDown;
    const RCPtr<LPosted> posted = NV::MakeRC<LPosted>();
};

// What a receiver of the up-down's "NID_TEXTBOX_VALIDATING" does to the text.
class LValidatingHook : public NV::LNotificationReceiver
{
public:
    // dynamic_cast skips any payload that is not a validation parameter. With act empty the hook
    // does nothing, and it returns S_OK in every case.
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        if (auto* params = dynamic_cast<NV::LTextValidationParams*>(notification->GetPayload().Get()))
        {
            if (act)
                act(*params);
        }
        return S_OK;
    }
    // Unregisters itself for the id whose distributor is going away.
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }
    // Edits params in place; the up-down then acts on the same object's accept and text, as the
    // hook test shows.
    std::function<void(NV::LTextValidationParams&)> act;
};

// Records the texts of a row's "NID_ITEM_EDITED".
class LEditedTexts : public NV::LNotificationReceiver
{
public:
    using TextWrapper = NV::LWrapperStringable<String, &NV::StringToString, NV::LTaggableObject>;
    // A payload that is not a string wrapper still adds an entry, so the number of commits stays
    // countable.
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        const auto* text = dynamic_cast<const TextWrapper*>(notification->GetPayload().Get());
        texts.push_back(text != nullptr ? std::wstring(text->GetBuffer()) : L"<not a string wrapper>");
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }
    std::vector<std::wstring> texts;
};

// --- Text and characters --------------------------------------------------------------------------

TEST(LNumericUpDownTest, ShowsItsNumberWithThePlacesAndAdmitsOnlyWhatANumberOfTheRangeNeeds)
{
    struct Case
    {
        const char* what;
        double minimum;
        std::int32_t places;
        const wchar_t* shownForThreeAndAHalf;
        const wchar_t* typedIntoEmpty;
    };
    // Each case has a range up to 10 and the number 3.5, which shows as "4" with no places and as
    // "3.50" with two.
    const Case cases[] = {
        {"whole numbers", 0, 0, L"4", L"125"},
        {"two places", 0, 2, L"3.50", L"12.5"},
        {"a negative minimum", -10, 0, L"4", L"-125"},
        {"both", -10, 1, L"3.5", L"-12.5"},
    };
    // Every case builds a fresh fixture, so no filter or text carries over between cases.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UpDownFixture f;
        ASSERT_TRUE(f.upDown && f.upDown->GetTextBox());
        f.Prepare(c.minimum, 10, c.places, 3.5);
        EXPECT_EQ(f.Shown(), c.shownForThreeAndAHalf);
        // Digits always, "." only with places, "-" only below zero; the "both" case expects
        // "0123456789.-".
        EXPECT_EQ(f.upDown->BuildAcceptedCharacters(),
                  String(c.places > 0 ? L"0123456789." : L"0123456789") + String(c.minimum < 0 ? L"-" : L""));

        // Typed keys reach the box only once it has the focus, which the next assert checks.
        f.upDown->SetFocus(true);
        ASSERT_TRUE(f.upDown->GetTextBox()->HasOrContainsFocus());
        f.upDown->GetTextBox()->ReplaceText(String(), true);
        // For "whole numbers": '-' is refused, then '1' kept, 'a' refused, '2' kept, '.' refused,
        // '5' kept and ' ' refused, giving "125".
        for (const wchar_t ch : std::wstring(L"-1a2.5 "))
            f.Window().Type(static_cast<std::uint16_t>(ch));
        EXPECT_EQ(f.Shown(), c.typedIntoEmpty);
    }
}

// The range 1..16 is set only through create parameters. Setting the number alone is enough for
// '-' to be refused, and 'a' and 'b' are dropped as well.
TEST(LNumericUpDownTest, ANumberSetAfterCreationStartsTheFilterAsARangeOrPlacesDo)
{
    // The range from the skin, read before the up-down is made; after it only the number is set,
    // as a form that shows a stored setting does.
    UpDownFixture f(Json::Params({{"RANGE_MIN", "1"}, {"RANGE_MAX", "16"}}));
    ASSERT_TRUE(f.upDown && f.upDown->GetTextBox());
    f.upDown->SetValue(f.upDown->ValueToNormalized(10));
    EXPECT_EQ(f.Shown(), L"10");
    f.upDown->SetFocus(true);
    f.upDown->GetTextBox()->ReplaceText(String(), true);
    for (const wchar_t ch : std::wstring(L"1a-b5"))
        f.Window().Type(static_cast<std::uint16_t>(ch));
    EXPECT_EQ(f.Shown(), L"15");
}

// "7.26 kg" yields 7.26 from its leading digits, shown with one place as "7.3", and the number
// follows to 7.3. "kg" has no leading number, so the number becomes 0.
TEST(LNumericUpDownTest, SettingTheTextSetsTheNumberItBeginsWith)
{
    UpDownFixture f;
    f.Prepare(0, 10, 1, 0);
    EXPECT_EQ(S_OK, f.upDown->SetText(String(L"7.26 kg")));
    EXPECT_EQ(f.Number(), 7.3) << "the text shows one place, and the number follows it";
    EXPECT_EQ(f.Shown(), L"7.3");
    EXPECT_EQ(S_OK, f.upDown->SetText(String(L"kg")));
    EXPECT_EQ(f.Number(), 0.0);
    EXPECT_EQ(f.upDown->GetText(), String()) << "the up-down's own text stays";
}

// --- Validation -----------------------------------------------------------------------------------

TEST(LNumericUpDownTest, EnterRewritesTypedTextThatIsNoNumberAndClampsANumberIntoTheRange)
{
    // Digits alone, more of them than a double can hold: the largest number, not none.
    static const std::wstring kHugeText = L"1" + std::wstring(400, L'0');
    // A "1" followed by 400 zeros is far beyond a double's largest finite value of about 1.8e308;
    // the case expects it clamped to the maximum 10 and shown as "10.00".
    const wchar_t* const kHugeNumber = kHugeText.c_str();
    struct Case
    {
        const char* what;
        std::int32_t places;
        double number;
        const wchar_t* typed;
        const wchar_t* shownAfter;
        double numberAfter;
        std::size_t valueChanges;
    };
    // Every case uses range 0..10. Text that is no number brings back the old number at its
    // places, so "4.0" appears for one place. Text equal to the current number posts no change;
    // the cases show "7" kept while 0 and 10 are rewritten with two places.
    const Case cases[] = {
        {"two points", 1, 4, L"1.2.3", L"4.0", 4, 0},
        {"a sign after the first character", 0, 4, L"5-", L"4", 4, 0},
        {"a lone sign", 0, 4, L"-", L"4", 4, 0},
        {"a lone point", 1, 4, L".", L"4.0", 4, 0},
        {"nothing", 0, 4, L"", L"4", 4, 0},
        {"letters", 0, 4, L"abc", L"4", 4, 0},
        {"a point and letters", 1, 4, L".e5", L"4.0", 4, 0},
        {"more than a double holds", 2, 4, kHugeNumber, L"10.00", 10, 1},
        {"below the minimum", 0, 4, L"-5", L"0", 0, 1},
        {"above the maximum", 2, 4, L"12", L"10.00", 10, 1},
        {"the maximum, not shown with the places", 2, 7, L"10", L"10.00", 10, 1},
        {"another number", 2, 4, L"3.5", L"3.50", 3.5, 1},
        {"the number it is: the typed text stays", 2, 7, L"7", L"7", 7, 0},
        {"the number it is, at 0: written anew", 2, 0, L"0", L"0.00", 0, 0},
        {"the number it is, at the maximum: written anew", 2, 10, L"10", L"10.00", 10, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UpDownFixture f;
        // Prepare takes the setup notifications, so the checks below see only what Return caused.
        f.Prepare(0, 10, c.places, c.number);
        f.upDown->SetFocus(true);
        // Put in as a paste would, past the filter.
        f.upDown->GetTextBox()->ReplaceText(String(c.typed), false);
        // Return starts the validation whose result the checks below compare.
        f.Window().KeyDown(kVirtualReturn);
        EXPECT_EQ(f.Shown(), c.shownAfter);
        EXPECT_EQ(f.Number(), c.numberAfter);
        // The box's last validated text matches the text finally shown, including the rewritten
        // cases.
        EXPECT_EQ(f.upDown->GetTextBox()->GetLastValidatedText(), String(c.shownAfter));
        const std::vector<std::wstring> seen = f.posted->Take();
        std::size_t changes = 0;
        for (const std::wstring& entry : seen)
            changes += entry.rfind(L"NID_VALUE_CHANGE", 0) == 0 ? 1 : 0;
        EXPECT_EQ(changes, c.valueChanges);
        // Guards front() and back(), which require a non-empty record.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), L"NID_TEXTBOX_VALIDATING") << "passed on before the up-down acts";
        EXPECT_EQ(seen.back(), L"NID_TEXTBOX_VALIDATED");
    }
}

TEST(LNumericUpDownTest, AReceiverOfTheValidationDecidesFirst)
{
    UpDownFixture f;
    f.Prepare(0, 10, 0, 4);
    // Registered directly on the up-down for the validating id, alongside the fixture's watcher.
    const RCPtr<LValidatingHook> hook = NV::MakeRC<LValidatingHook>();
    EXPECT_GE(
        f.upDown->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(hook), NV::NID_TEXTBOX_VALIDATING),
        0);
    f.upDown->SetFocus(true);

    // Refusing leaves both the text and the number untouched.
    hook->act = [](NV::LTextValidationParams& params)
    {
        params.accept = false;
    };
    f.upDown->GetTextBox()->ReplaceText(String(L"9"), false);
    f.Window().KeyDown(kVirtualReturn);
    EXPECT_EQ(f.Shown(), L"9") << "refused: the text stays for the user to mend";
    EXPECT_EQ(f.Number(), 4.0);

    // The box still holds "9"; the hook swaps in "6", and the up-down takes the hook's text rather
    // than what was typed.
    hook->act = [](NV::LTextValidationParams& params)
    {
        params.text = String(L"6");
    };
    f.Window().KeyDown(kVirtualReturn);
    EXPECT_EQ(f.Number(), 6.0);
    EXPECT_EQ(f.Shown(), L"6");
}

// --- Range ----------------------------------------------------------------------------------------

TEST(LNumericUpDownTest, ARefusedRangeChangesNothingAndANewRangeKeepsThePosition)
{
    UpDownFixture f;
    f.Prepare(0, 10, 0, 5);
    // NaN fails as a bound, just as an inverted pair does; the last two calls show that a scale
    // type of 2, or of 1 with a minimum of 0, gives E_INVALIDARG.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(E_FAIL, f.upDown->SetRange(10, 0, 0));
    EXPECT_EQ(E_FAIL, f.upDown->SetRange(nan, 10, 0));
    EXPECT_EQ(E_INVALIDARG, f.upDown->SetRange(0, 10, 2));
    EXPECT_EQ(E_INVALIDARG, f.upDown->SetRange(0, 10, 1)) << "exponential needs both bounds above 0";
    // Each refusal leaves the minimum, the maximum and the scale type unchanged.
    EXPECT_EQ(f.upDown->GetRangeMinimum(), 0.0);
    EXPECT_EQ(f.upDown->GetRangeMaximum(), 10.0);
    EXPECT_EQ(f.upDown->GetScaleType(), 0);

    // The position stays at 0.5, so 5 of 0..10 becomes 50 of 0..100, and no value change is
    // posted.
    EXPECT_EQ(S_OK, f.upDown->SetRange(0, 100, 0));
    EXPECT_EQ(f.Shown(), L"50");
    EXPECT_EQ(f.Number(), 50.0);
    EXPECT_EQ(f.upDown->GetValue(), 0.5);
    EXPECT_EQ(f.TakeValueChanges(), 0u);
}

TEST(LNumericUpDownTest, CreateParametersSetThePlacesTheStepAndTheRange)
{
    struct Case
    {
        const char* what;
        std::string params;
        double minimum;
        double maximum;
        std::int32_t scaleType;
        std::int32_t places;
        double increment;
    };
    // With no parameters the range is 0..0, the step 1 and the places 0. A lone minimum of 5 is
    // refused because it lies above that maximum of 0. "Exponential over 0" keeps the maximum of
    // 100 but refuses the scale type, because the minimum stays at 0.
    const Case cases[] = {
        {"none", "", 0, 0, 0, 0, 1},
        // Both bounds go in together: the minimum is not refused against the old maximum of 0.
        {"both bounds", Json::Params({{"RANGE_MIN", "1"}, {"RANGE_MAX", "10"}}), 1, 10, 0, 0, 1},
        {"a lone maximum", Json::Params({{"RANGE_MAX", "10"}}), 0, 10, 0, 0, 1},
        {"a lone minimum above the maximum is refused", Json::Params({{"RANGE_MIN", "5"}}), 0, 0, 0, 0, 1},
        {"exponential", Json::Params({{"RANGE_MIN", "1"}, {"RANGE_MAX", "100"}, {"RANGE_TYPE", "1"}}), 1, 100,
         1, 0, 1},
        {"exponential over 0 is refused", Json::Params({{"RANGE_MAX", "100"}, {"RANGE_TYPE", "1"}}), 0, 100,
         0, 0, 1},
        {"places and step", Json::Params({{"DECIMAL_PLACES", "2"}, {"INCREMENT", "0.25"}}), 0, 0, 0, 2, 0.25},
        {"negative places are ignored", Json::Params({{"DECIMAL_PLACES", "-1"}}), 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh fixture per case builds the up-down from that case's create parameters.
        UpDownFixture f(c.params);
        ASSERT_TRUE(f.upDown);
        EXPECT_EQ(f.upDown->GetRangeMinimum(), c.minimum);
        EXPECT_EQ(f.upDown->GetRangeMaximum(), c.maximum);
        EXPECT_EQ(f.upDown->GetScaleType(), c.scaleType);
        EXPECT_EQ(f.upDown->GetDecimalPlaces(), c.places);
        EXPECT_EQ(f.upDown->GetIncrement(), c.increment);
    }
}

// --- Stepping -------------------------------------------------------------------------------------

TEST(LNumericUpDownTest, UpAndDownOnTheFocusedUpDownClickItsButtons)
{
    // A step of 2 from 4, so one Up gives 6 and one Down returns to 4.
    UpDownFixture f(Json::Params({{"INCREMENT", "2"}}));
    f.Prepare(0, 10, 0, 4);
    f.upDown->SetFocus(true);
    EXPECT_FALSE(f.upDown->GetUpButton()->HasOrContainsFocus()) << "the buttons never take the focus";
    const RCPtr<LPosted> repeats = NV::MakeRC<LPosted>();
    repeats->Watch(ControlRCPtr(f.upDown->GetUpButton()), {NV::NID_BUTTON_AUTOREPEAT});
    repeats->Watch(ControlRCPtr(f.upDown->GetDownButton()), {NV::NID_BUTTON_AUTOREPEAT});

    // The key only schedules a simulated click on the up button; the idle passes in Run carry it
    // out.
    f.Window().KeyDown(kVirtualUp);
    EXPECT_TRUE(f.upDown->GetUpButton()->IsSimulatedClickPending());
    f.Run(200);
    EXPECT_EQ(f.Number(), 6.0);
    EXPECT_EQ(f.Shown(), L"6");
    EXPECT_EQ(repeats->Take().size(), 1u) << "a simulated click repeats once";
    EXPECT_TRUE(f.upDown->GetTextBox()->HasOrContainsFocus());

    // The Down click also yields exactly one repeat, this time from the down button.
    f.Window().KeyDown(kVirtualDown);
    f.Run(200);
    EXPECT_EQ(f.Number(), 4.0);
    EXPECT_EQ(repeats->Take().size(), 1u);
}

TEST(LNumericUpDownTest, AHeldButtonStepsAtThePressAfterADelayThenRegularlyAndStopsAtTheEnd)
{
    UpDownFixture f;
    // Range 0..4 with steps of 1, so the normalized position of each number is number / 4.
    f.Prepare(0, 4, 0, 0);
    // The up-down starts at (10, 10) and the up button covers x 80..100, y 0..10 within it, so
    // (95, 15) is inside the up button.
    const Point up{10 + 85, 10 + 5};
    f.Window().Press(kLeftButton, up);
    EXPECT_EQ(f.Number(), 1.0) << "at the press";
    // Discards the notifications of the step made at the press.
    f.posted->Take();
    // Looked at between the steps, which come within an idle pass of 0.3 s, then of each 0.1 s;
    // each step is validated through the box and reported.
    f.Run(250);
    EXPECT_EQ(f.Number(), 1.0);
    for (const double number : {2.0, 3.0, 4.0})
    {
        f.Run(100);
        EXPECT_EQ(f.Number(), number);
        // Each step validates through the box first and then reports its position; 3 reports
        // Changed(0.75).
        EXPECT_EQ(f.posted->Take(),
                  (std::vector<std::wstring>{L"NID_TEXTBOX_VALIDATING", L"NID_TEXTBOX_VALIDATED",
                                             ValueTesting::Changed(number / 4)}));
    }
    EXPECT_EQ(f.Shown(), L"4");

    // Still held at 4: the repeats keep coming, but none of them posts a change.
    f.Run(300);
    EXPECT_EQ(f.Number(), 4.0) << "held at the maximum";
    EXPECT_EQ(f.TakeValueChanges(), 0u);
    f.Window().Release(kLeftButton, up);
    f.Run(300);
    EXPECT_EQ(f.TakeValueChanges(), 0u);

    // y 10..20 within the up-down, so (95, 25) is inside the down button; the click takes one step
    // down.
    const Point down{10 + 85, 10 + 15};
    f.Window().Click(kLeftButton, down);
    EXPECT_EQ(f.Number(), 3.0);
}

TEST(LNumericUpDownTest, AStepSnapsTheNumberToWhatItsTextShows)
{
    UpDownFixture f(Json::Params({{"INCREMENT", "0.5"}}));
    f.Prepare(0, 10, 0, 1);
    const RCPtr<NV::LButton> up = f.upDown->GetUpButton();
    // Calling the repeat handler directly, with the up button as sender and no notification, makes
    // one step: 1 + 0.5 = 1.5.
    f.upDown->OnButtonAutoRepeat(NV::NotificationDistributorRCPtr(up.Get()), nullptr);
    EXPECT_EQ(f.Shown(), L"2") << "1.5 shows without places as the C library rounds it";
    EXPECT_EQ(f.Number(), 2.0);
    // Every report is of the number shown.
    for (const std::wstring& entry : f.posted->Take())
        EXPECT_TRUE(entry.rfind(L"NID_VALUE_CHANGE", 0) != 0 || entry == ValueTesting::Changed(0.2)) << entry;
}

// --- A list row's editor --------------------------------------------------------------------------

TEST(LNumericUpDownTest, AListRowCommitsTheWholeNumberTypedIntoItsUpDown)
{
    // The list panel's create parameters give one place and a maximum of 10; the checks after the
    // row is made show that its editor up-down takes both.
    ControlTesting::LSkinHarness harness(
        Skin(R"({"name": "list", "class": "Framework.Panel", "skin": "Plain", "layout": )" +
             Json::Layout(10, 10, 200, 100) + R"(, "createParams": )" +
             Json::Params({{"LIST_ITEM_DECIMAL_PLACES", "1"}, {"LIST_ITEM_RANGE_MAX", "10"}}) + R"(},
            {"name": "row", "class": "Framework.ListBoxItem", "skin": "Row", "layout": )" +
             Json::Layout(0, 0, 100, 20, 0, 1) + "}"),
        300, 200);
    harness.Register<NV::LTextBox>();
    harness.Register<NV::LButton>();
    harness.Register<LNumericUpDown>();
    harness.Register<NV::LPanel>();
    harness.Register<NV::LListBoxItem>();
    // The row is created under the list, and its editor is found through GetEditor.
    const ControlRCPtr list = harness.Create(L"list");
    const RCPtr<NV::LListBoxItem> row = harness.Create<NV::LListBoxItem>(L"row", list);
    ASSERT_TRUE(row);
    const RCPtr<LNumericUpDown> upDown = NV::DynamicCast<LNumericUpDown>(row->GetEditor());
    ASSERT_TRUE(upDown);
    EXPECT_EQ(upDown->GetDecimalPlaces(), 1);
    EXPECT_EQ(upDown->GetRangeMaximum(), 10.0);

    const RCPtr<LEditedTexts> commits = NV::MakeRC<LEditedTexts>();
    EXPECT_GE(row->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(commits), NV::NID_ITEM_EDITED),
              0);

    // The row shows its item in the up-down without a commit.
    EXPECT_EQ(S_OK, row->SetEditorValue(String(L"4")));
    // SetEditorValue sets the number and shows "4.0" at one place, with no commit.
    EXPECT_EQ(upDown->NormalizedToValue(upDown->GetValue()), 4.0);
    EXPECT_EQ(std::wstring(upDown->GetTextBox()->GetText().GetBuffer()), L"4.0");
    EXPECT_TRUE(commits->texts.empty());

    // Focusing the row shows the editor and passes the focus into its text box, which the two
    // asserts check.
    row->SetFocus(true);
    ASSERT_TRUE(upDown->IsVisible(false));
    ASSERT_TRUE(upDown->GetTextBox()->HasOrContainsFocus());
    // Selects the whole text, so typing replaces "4.0".
    upDown->GetTextBox()->SetSelection(0, -1);
    for (const wchar_t ch : std::wstring(L"2.6"))
        harness.window->Type(static_cast<std::uint16_t>(ch));
    harness.window->KeyDown(kVirtualReturn);
    // The committed text is the whole number "3", while the up-down itself keeps 2.6.
    EXPECT_EQ(commits->texts, std::vector<std::wstring>{L"3"});
    EXPECT_EQ(upDown->NormalizedToValue(upDown->GetValue()), 2.6);
    EXPECT_TRUE(row->HasOrContainsFocus() && !upDown->GetTextBox()->HasOrContainsFocus())
        << "Enter ends the editing";
}
} // namespace NumericUpDownTesting

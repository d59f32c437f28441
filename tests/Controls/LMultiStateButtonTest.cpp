// The multi-state button built from a skin text and driven through the harness's mouse, fake
// clock and idle passes: clicks that run through the states and their looks, the number of states
// as the create parameter gives it (fewer than one counting as one), states set from outside,
// the disabled and passive looks, the simulated click's pressed look, and the refused radio mode.
#include "Controls/LMultiStateButton.h"

#include "tests/Controls/ValueControlTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MultiStateButtonTesting
{
using NV::ControlRCPtr;
using NV::LMultiStateButton;
using NV::RCPtr;
using ValueTesting::Changed;
using ValueTesting::LPosted;
namespace Json = ControlTesting::Json;
using Point = NV::PointT<std::int32_t>;

// Lies inside the button's rectangle, which spans x 50 to 130 and y 50 to 70.
constexpr Point kOnIt{60, 60};
// Lies outside the button, so moving here drops the pointer-over look.
constexpr Point kAway{250, 150};

// A button at (50, 50), 80 by 20, with 21 looks (three states), focusable with a Tab stop of 1 and
// not with -1.
std::string Skin(const std::string& params, std::int32_t tabStop)
{
    std::string looks;
    // Builds 21 looks, seven per state, so state s starts at look 7 * s.
    for (int i = 0; i < 21; ++i)
        looks += std::string(i ? ", " : "") + "\"Solid\"";
    std::string record =
        R"({"name": "states", "class": "Framework.MultiStateButton", "skin": "Three", "layout": )" +
        Json::Layout(50, 50, 80, 20, 0, tabStop);
    // An empty params string leaves out createParams, so the button keeps its defaults (one state,
    // as the count cases show).
    if (!params.empty())
        record += R"(, "createParams": )" + params;
    return "{" + ValueTesting::Elements() +
           R"(, "controls": [{"class": "Framework.MultiStateButton", "skin": "Three", "lookList": [)" +
           looks + R"(]}], "skins": [{"name": "S", "subControls": [)" + record + "}]}]}";
}

struct Fixture
{
    // Builds the harness from the skin text, then registers the class before creating the record
    // named "states".
    explicit Fixture(const std::string& params, std::int32_t tabStop = -1) : harness(Skin(params, tabStop))
    {
        harness.Register<LMultiStateButton>();
        button = harness.Create<LMultiStateButton>(L"states");
        // Create can return null, so the watcher is attached only to a real button, and each test
        // asserts on the button before using it.
        if (button)
            posted->Watch(ControlRCPtr(button), {NV::NID_VALUE_CHANGE, NV::NID_LEFT_CLICK});
    }
    std::int32_t Look() const { return button->GetFirstWeightedLookIndex(); }
    ControlTesting::LTestRootWindow& Window() { return *harness.window; }
    // Steps in 10 ms slices, advancing the fake clock and then running an idle pass, so a count
    // that is not a multiple of 10 rounds up: Run(15) covers 20 ms.
    void Run(std::uint32_t ms)
    {
        for (std::uint32_t t = 0; t < ms; t += 10)
        {
            harness.Advance(10);
            harness.Idle();
        }
    }

    ControlTesting::LSkinHarness harness;
    RCPtr<LMultiStateButton> button;
    // Records the watched notifications; each Take hands back only what was posted since the last
    // Take, as the click loop relies on.
    const RCPtr<LPosted> posted = NV::MakeRC<LPosted>();
};

std::string ThreeStates(const char* autoValueSet = "true")
{
    return Json::Params({{"NUMBER_OF_STATES", "3"}, {"AUTO_VALUE_SET", autoValueSet}});
}

TEST(LMultiStateButtonTest, ClicksRunThroughTheStatesAndBackToTheFirst)
{
    Fixture f(ThreeStates());
    ASSERT_TRUE(f.button);
    EXPECT_EQ(f.button->GetStateCount(), 3u);
    EXPECT_EQ(f.Look(), 0);
    struct Step
    {
        std::uint32_t state;
        std::int32_t look;
        double value;
    };
    // The value is state / (states - 1): with three states, state 1 gives 0.5 and state 2 gives
    // 1.0.
    for (const Step& step : {Step{1, 7, 0.5}, Step{2, 14, 1.0}, Step{0, 0, 0.0}})
    {
        f.Window().Click(1, kOnIt);
        // While the pointer stays over the button, the look is one above the state's normal look.
        EXPECT_EQ(f.Look(), step.look + 1) << "the pointer over it";
        f.Window().MoveTo(kAway);
        EXPECT_EQ(f.button->GetState(), step.state);
        EXPECT_EQ(f.Look(), step.look);
        // The value change is posted before the left click.
        EXPECT_EQ(f.posted->Take(), (std::vector<std::wstring>{Changed(step.value), L"NID_LEFT_CLICK"}));
    }
}

TEST(LMultiStateButtonTest, TheNumberOfStatesAndTheAutoValueSetDecideWhereAClickGoes)
{
    struct Case
    {
        const char* what;
        std::string params;
        std::uint32_t states;
        std::vector<std::uint32_t> afterEachClick;
        std::size_t valueChanges;
    };
    const Case cases[] = {
        {"two states toggle",
         Json::Params({{"NUMBER_OF_STATES", "2"}, {"AUTO_VALUE_SET", "true"}}),
         2,
         {1, 0, 1},
         3},
        {"without the auto value set", ThreeStates("false"), 3, {0, 0}, 0},
        {"one state", Json::Params({{"NUMBER_OF_STATES", "1"}, {"AUTO_VALUE_SET", "true"}}), 1, {0, 0}, 0},
        {"no count: one state", Json::Params({{"AUTO_VALUE_SET", "true"}}), 1, {0, 0}, 0},
        {"a count below 1 counts as 1",
         Json::Params({{"NUMBER_OF_STATES", "-2"}, {"AUTO_VALUE_SET", "true"}}),
         1,
         {0, 0},
         0},
        {"a count that is no number counts as 1",
         Json::Params({{"NUMBER_OF_STATES", "x"}, {"AUTO_VALUE_SET", "true"}}),
         1,
         {0, 0},
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fixture f(c.params);
        ASSERT_TRUE(f.button);
        EXPECT_EQ(f.button->GetStateCount(), c.states);
        // The range stays ordered even with a single state.
        EXPECT_LE(f.button->GetRangeMinimum(), f.button->GetRangeMaximum());
        for (const std::uint32_t state : c.afterEachClick)
        {
            f.Window().Click(1, kOnIt);
            EXPECT_EQ(f.button->GetState(), state);
        }
        std::size_t changes = 0;
        for (const std::wstring& entry : f.posted->Take())
            changes += entry.rfind(L"NID_VALUE_CHANGE", 0) == 0 ? 1 : 0;
        EXPECT_EQ(changes, c.valueChanges);
    }
}

TEST(LMultiStateButtonTest, AValueSetFromOutsideSelectsTheStateAndItsLooks)
{
    Fixture f(ThreeStates());
    struct Case
    {
        double value;
        std::uint32_t state;
    };
    // The state is the value in the range rounded half away from zero.
    for (const Case c : {Case{0.25, 1}, Case{0.74, 1}, Case{0.75, 2}, Case{0.2, 0}, Case{1.0, 2}})
    {
        f.button->SetValue(c.value);
        EXPECT_EQ(f.button->GetState(), c.state) << c.value;
        // The pointer has not entered this fixture's button, so each state shows its normal look.
        EXPECT_EQ(f.Look(), static_cast<std::int32_t>(7 * c.state)) << c.value;
    }
    f.button->SetValue(0.5);
    f.button->SetEnabled(false);
    // 13 is 7 + 6: the disabled look of state 1.
    EXPECT_EQ(f.Look(), 13) << "disabled in state 1";
    f.button->SetEnabled(true);
    f.button->mPassive = true;
    f.Window().MoveTo(kOnIt);
    f.button->SetValue(1.0);
    // With the pointer over a passive button, state 2 keeps look 14 rather than 15.
    EXPECT_EQ(f.Look(), 14) << "passive: the state's normal look";
}

TEST(LMultiStateButtonTest, ASimulatedClickShowsTheStatesPressedLookThenAdvances)
{
    // A Tab stop of 1 makes the button focusable.
    Fixture f(ThreeStates(), 1);
    f.button->SetFocus(true);
    ASSERT_TRUE(f.button->HasFocus());
    // 3 is the focused look of state 0.
    EXPECT_EQ(f.Look(), 3);
    f.button->SimulateClick();
    EXPECT_EQ(f.Look(), 5) << "state 0, focused, pressed";
    f.Run(100);
    EXPECT_EQ(f.Look(), 5) << "kept while the click shows";
    // The pressed look still shows after 100 ms, and the state has advanced by 160 ms.
    f.Run(60);
    EXPECT_EQ(f.button->GetState(), 1u);
    EXPECT_EQ(f.Look(), 10) << "state 1, focused";

    // A button that never takes the focus shows the unfocused pressed look.
    Fixture plain(ThreeStates(), -1);
    plain.button->SetValue(1.0);
    plain.button->SimulateClick();
    // 16 is 14 + 2: state 2's unfocused pressed look, where the focused one in state 0 was offset
    // 5.
    EXPECT_EQ(plain.Look(), 16) << "state 2, pressed";
    plain.Run(200);
    // State 2 wraps round to state 0 once the click completes.
    EXPECT_EQ(plain.button->GetState(), 0u);
    EXPECT_EQ(plain.Look(), 0);
}

TEST(LMultiStateButtonTest, ItIsNeverARadioButton)
{
    // IS_RADIO in the create parameters is ignored.
    Fixture f(Json::Params({{"NUMBER_OF_STATES", "3"}, {"IS_RADIO", "true"}}));
    EXPECT_FALSE(f.button->IsRadio());
    // Turning radio on is refused with E_FAIL and changes nothing, while turning it off succeeds.
    EXPECT_EQ(E_FAIL, f.button->SetRadio(true));
    EXPECT_FALSE(f.button->IsRadio());
    EXPECT_EQ(S_OK, f.button->SetRadio(false));
}
} // namespace MultiStateButtonTesting

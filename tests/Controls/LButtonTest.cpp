// The button built from a skin text and driven through the harness's mouse, keys, fake clock
// and idle passes: its look for every state, on and off; clicks that toggle and radio groups
// that switch siblings off; auto-repeat while held, paused off the button; the simulated click
// of Enter and of "NID_SIMULATE_CLICK", ignored while disabled; passive buttons that let clicks
// through; the look names; and the whole text as tool tip when the look cuts it off.
#include "Controls/LButton.h"

#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "System/KeyCode.h"
#include "System/LKeyParam.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ControlTesting::LSkinHarness;
using NV::ControlRCPtr;
using NV::LButton;
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;

// Look i is filled with the colour 0xFF0000 + i * 0x10 (its index readable from a pixel), with a
// text box over its client area.
std::string Elements()
{
    // Returns a JSON fragment without its outer braces; Fixture wraps it with the skin list.
    std::string colorizers, parts, looks, list;
    for (int i = 0; i < 16; ++i)
    {
        char colour[16];
        // Look 13, for example, gets "#FF00D0FF".
        std::snprintf(colour, sizeof colour, "#%06XFF", 0xFF0000 + i * 0x10);
        const std::string n = std::to_string(i);
        const std::string sep = i == 0 ? "" : ",";
        colorizers += sep + R"({"name": "C)" + n + R"(", "type": "solid", "color": ")" + colour + R"("})";
        parts += sep + R"({"name": "P)" + n +
                 R"(", "width": 4, "height": 4, "resize": "stretch", "colorizer": "C)" + n + R"("})";
        // Each look centres its text over part P0, so a label fits in the client area.
        looks += sep + R"({"name": "L)" + n + R"(", "clientPart": {"name": "P)" + n +
                 R"(", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0},
                 "text": {"xAlignment": 0.5, "xRelOffset": [0, 1], "xAbsOffset": [0, 0], "yAlignment": 0.5,
                          "yRelOffset": [0, 1], "yAbsOffset": [0, 0], "part": "P0"}})";
        list += sep + "\"L" + n + "\"";
        // After look 13 the list reads L0 to L13, then the marker, then a copy of L0 to L13. Looks
        // 14 and 15 are then appended to the end only. Splitting at the marker gives L0..L13 in
        // front and L0..L15 behind.
        if (i == 13)
            list += "]|[" + list;
    }
    // Skin "Plain" has the 14 looks, skin "Wide" 16.
    const std::size_t cut = list.find("]|[");
    const std::string fourteen = list.substr(0, cut);
    // cut + 3 skips the three marker characters "]|[".
    const std::string sixteen = list.substr(cut + 3);
    return R"("colorizers": [)" + colorizers + R"(], "parts": [)" + parts + R"(], "looks": [)" + looks +
           R"(], "controls": [{"class": "Framework.Button", "skin": "Plain", "lookList": [)" + fourteen +
           R"(]}, {"class": "Framework.Button", "skin": "Wide", "lookList": [)" + sixteen + "]}]";
}

// An 80 by 20 button at (x, y) whose label is "OK" and tool tip "Tip". tabStop -1 gives no Tab
// stop. createParams is written only when given.
std::string ButtonRecord(const char* name, double x, double y, std::int32_t tabStop,
                         const std::string& params = "", const char* skin = "Plain")
{
    std::string record = std::string(R"({"name": ")") + name +
                         R"(", "class": "Framework.Button", "skin": ")" + skin + R"(", "layout": )" +
                         Json::Layout(x, y, 80, 20, 0, tabStop) + R"(, "stringTable": )" +
                         Json::Strings({{"LABEL", "OK"}, {"TOOLTIP", "Tip"}});
    if (!params.empty())
        record += R"(, "createParams": )" + params;
    return record + "}";
}

// Records who posted what, in order.
class LHeard : public NV::LNotificationReceiver
{
public:
    // Each registration is expected to return a non-negative result.
    void Watch(const ControlRCPtr& control, std::initializer_list<const wchar_t*> names)
    {
        for (const wchar_t* name : names)
            EXPECT_GE(control->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(this), name), 0);
    }
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr& sender,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        const auto* control = dynamic_cast<const NV::LControl*>(sender.Get());
        // Entries read "name:ID", with "?" when the sender is not a control. This lets a test
        // compare whole sequences.
        log.push_back((control ? std::wstring(control->GetName().GetBuffer()) : L"?") + L":" +
                      notification->GetID());
        return S_OK;
    }
    // Unregisters for the id when the distributor goes away.
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }
    // Swapping hands over the log and leaves it empty, so the next check sees only newer entries.
    std::vector<std::wstring> Take()
    {
        std::vector<std::wstring> taken;
        taken.swap(log);
        return taken;
    }
    // Unlike Take, Count leaves the log in place, so counts add up across waits.
    std::size_t Count(const std::wstring& entry) const { return std::count(log.begin(), log.end(), entry); }

    std::vector<std::wstring> log;
};

// A button at (50, 50) spans x 50 to 130 and y 50 to 70. (60, 55) is on it. (250, 150) is inside
// the 300 by 200 window but off every button placed there.
const NV::PointT<std::int32_t> kInside{60, 55};
const NV::PointT<std::int32_t> kOutside{250, 150};

// A 300 by 200 window; the buttons of the records, each at (50, 50) unless placed elsewhere.
struct Fixture
{
    explicit Fixture(const std::string& records)
        : harness("{" + Elements() + R"(, "skins": [{"name": "S", "subControls": [)" + records + "]}]}")
    {
        harness.Register<LButton>();
        harness.services.milliseconds = 100000;
    }
    RCPtr<LButton> Make(const wchar_t* name)
    {
        RCPtr<LButton> button = harness.Create<LButton>(name);
        EXPECT_TRUE(button);
        return button;
    }
    // The clock moves before the idle pass, so the pass sees the elapsed time. Timed repeats and
    // clicks here only advance through this pair.
    void Wait(std::uint32_t ms)
    {
        harness.Advance(ms);
        harness.Idle();
    }
    ControlTesting::LTestRootWindow& Window() { return *harness.window; }

    LSkinHarness harness;
    const RCPtr<LHeard> heard = NV::MakeRC<LHeard>();
};

// The looks are the first 7 off-state indices, and the same order shifted by 7 when on.
std::int32_t Look(const RCPtr<LButton>& button)
{
    return button->GetFirstWeightedLookIndex();
}

// Each row runs twice, off and on. The expected look is row.look plus 7 when on, so a pressed
// button that is on shows 9.
TEST(LButtonTest, TheLookFollowsTheStateOffAndOn)
{
    enum Action
    {
        kNone,
        kHover,
        kPress,
        kDragOff,
        kDragOffKeepingThePressedLook,
        kFocus,
        kFocusAndHover,
        kPressFocusable,
        kDisable,
        kDisableAncestorAndHover,
        kPassiveHover,
    };
    struct Row
    {
        Action action;
        std::int32_t look;
        const char* what;
    } const rows[] = {
        {kNone, 0, "normal"},
        {kHover, 1, "hover"},
        {kPress, 2, "pressed"},
        {kDragOff, 1, "pressed and dragged off: hover"},
        {kDragOffKeepingThePressedLook, 2, "dragged off, keeping the pressed look"},
        {kFocus, 3, "focused"},
        {kFocusAndHover, 4, "focused hover"},
        {kPressFocusable, 5, "focused pressed (the press takes the focus)"},
        {kDisable, 6, "disabled"},
        {kDisableAncestorAndHover, 6, "an ancestor disabled"},
        {kPassiveHover, 0, "passive: only off and on"},
    };
    for (const bool on : {false, true})
    {
        for (const Row& row : rows)
        {
            // "plain" never takes the focus; "focusable" has a Tab stop.
            Fixture f(ButtonRecord("plain", 50, 50, -1) + "," + ButtonRecord("focusable", 50, 50, 1));
            const bool focusable =
                row.action == kFocus || row.action == kFocusAndHover || row.action == kPressFocusable;
            const RCPtr<LButton> button = f.Make(focusable ? L"focusable" : L"plain");
            button->SetChecked(on);
            switch (row.action)
            {
            case kNone:
                break;
            case kHover:
                f.Window().MoveTo(kInside);
                break;
            case kPress:
            case kPressFocusable:
                f.Window().Press(1, kInside);
                break;
            case kDragOffKeepingThePressedLook:
                // The flag is set before the press and drag, which then fall through into the
                // plain drag-off steps.
                button->mKeepPressedLook = true;
                [[fallthrough]];
            case kDragOff:
                f.Window().Press(1, kInside);
                f.Window().MoveTo(kOutside);
                break;
            case kFocusAndHover:
                f.Window().MoveTo(kInside);
                [[fallthrough]];
            case kFocus:
                button->SetFocus(true);
                break;
            case kDisable:
                button->SetEnabled(false);
                break;
            case kDisableAncestorAndHover:
                f.Window().MoveTo(kInside);
                // Disabling the root, not the button, checks that an ancestor's state counts even
                // while hovered.
                f.harness.root->SetEnabled(false);
                break;
            case kPassiveHover:
                button->mPassive = true;
                f.Window().MoveTo(kInside);
                // mPassive is set on the field directly, and the look is recomputed here by
                // calling UpdateLook.
                button->UpdateLook();
                break;
            }
            EXPECT_EQ(Look(button), row.look + (on ? 7 : 0)) << row.what << (on ? ", on" : ", off");
        }
    }
}

TEST(LButtonTest, AClickPostsTheLeftClickAndTogglesWithTheAutoValueSet)
{
    // "TRUE" turns the auto value set on; "yes" does not, and "1" does not make "plain" a radio
    // button.
    Fixture f(
        ButtonRecord("toggle", 50, 50, -1, Json::Params({{"AUTO_VALUE_SET", "TRUE"}})) + "," +
        ButtonRecord("plain", 50, 100, -1, Json::Params({{"AUTO_VALUE_SET", "yes"}, {"IS_RADIO", "1"}})));
    const RCPtr<LButton> toggle = f.Make(L"toggle");
    const RCPtr<LButton> plain = f.Make(L"plain");
    EXPECT_TRUE(toggle->IsAutoValueSet());
    EXPECT_FALSE(plain->IsAutoValueSet());
    EXPECT_FALSE(plain->IsRadio());
    f.heard->Watch(toggle, {NV::NID_LEFT_CLICK, NV::NID_VALUE_CHANGE});
    f.heard->Watch(plain, {NV::NID_LEFT_CLICK, NV::NID_VALUE_CHANGE});

    f.Window().Click(1, kInside);
    EXPECT_TRUE(toggle->IsOn());
    // The value change is posted before the left click.
    EXPECT_EQ(f.heard->Take(),
              (std::vector<std::wstring>{L"toggle:NID_VALUE_CHANGE", L"toggle:NID_LEFT_CLICK"}));
    f.Window().Click(1, kInside);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(f.heard->Take(),
              (std::vector<std::wstring>{L"toggle:NID_VALUE_CHANGE", L"toggle:NID_LEFT_CLICK"}));

    // (60, 105) lies on "plain", placed at (50, 100).
    f.Window().Click(1, {60, 105});
    EXPECT_FALSE(plain->IsOn()) << "without the auto value set the value stays";
    EXPECT_EQ(f.heard->Take(), (std::vector<std::wstring>{L"plain:NID_LEFT_CLICK"}));

    // A press on the button and a release at kOutside post neither notification.
    f.Window().Press(1, kInside);
    f.Window().Release(1, kOutside);
    EXPECT_TRUE(f.heard->Take().empty()) << "a release off the button is no click";
}

TEST(LButtonTest, ARadioButtonTurnsItsRadioSiblingsOffLastFirst)
{
    const std::string radio = Json::Params({{"AUTO_VALUE_SET", "true"}, {"IS_RADIO", "True"}});
    // The click point (20, 45) lands on r2, at (10, 40). "plain" at y 70 has no radio params.
    Fixture f(ButtonRecord("r1", 10, 10, -1, radio) + "," + ButtonRecord("r2", 10, 40, -1, radio) + "," +
              ButtonRecord("plain", 10, 70, -1) + "," + ButtonRecord("r3", 10, 100, -1, radio));
    const RCPtr<LButton> r1 = f.Make(L"r1");
    const RCPtr<LButton> r2 = f.Make(L"r2");
    const RCPtr<LButton> plain = f.Make(L"plain");
    const RCPtr<LButton> r3 = f.Make(L"r3");
    plain->SetChecked(true);
    // Two radio buttons on at once, which only a button taken out of the group allows.
    r3->SetRadio(false);
    r1->SetChecked(true);
    r3->SetChecked(true);
    // r3 is out of the group while it is checked, so r1 and r3 end up on together before the
    // click.
    r3->SetRadio(true);
    for (const RCPtr<LButton>& button : {r1, r2, plain, r3})
        f.heard->Watch(button, {NV::NID_VALUE_CHANGE, NV::NID_LEFT_CLICK});

    f.Window().Click(1, {20, 45});
    // r3 turns off, then r1, then r2 turns on, and only then does the click post.
    EXPECT_EQ(f.heard->Take(), (std::vector<std::wstring>{L"r3:NID_VALUE_CHANGE", L"r1:NID_VALUE_CHANGE",
                                                          L"r2:NID_VALUE_CHANGE", L"r2:NID_LEFT_CLICK"}));
    EXPECT_TRUE(r2->IsOn());
    EXPECT_FALSE(r1->IsOn() || r3->IsOn());
    EXPECT_TRUE(plain->IsOn()) << "a plain sibling is not in the group";
    EXPECT_EQ(Look(r1), 0);

    // A second click on r2, which is already on, posts no value change.
    f.Window().Click(1, {20, 45});
    EXPECT_EQ(f.heard->Take(), (std::vector<std::wstring>{L"r2:NID_LEFT_CLICK"}))
        << "a re-click stays on silently";
    EXPECT_TRUE(r2->IsOn());
}

// Traced times: the first repeat comes at the press and the second after 310 ms, not after 290.
// The third comes 110 ms later, not 90. From 420 ms a 160 ms wait gives only the fourth. Its
// interval restarts at 580, so 50 ms count before leaving. Back inside, 40 more make 90 with no
// repeat, and 20 more make 110, giving the fifth.
TEST(LButtonTest, AutoRepeatAtThePressThenAfterTheDelayThenEachIntervalPausedOffTheButton)
{
    Fixture f(ButtonRecord("repeat", 50, 50, -1));
    const RCPtr<LButton> button = f.Make(L"repeat");
    button->mAutoRepeat = true;
    f.heard->Watch(button, {NV::NID_BUTTON_AUTOREPEAT});
    const std::wstring repeat = L"repeat:NID_BUTTON_AUTOREPEAT";

    f.Window().Press(1, kInside);
    EXPECT_EQ(f.heard->Count(repeat), 1u) << "at the press";
    EXPECT_TRUE(button->IsRepeating());
    f.Wait(290);
    EXPECT_EQ(f.heard->Count(repeat), 1u);
    f.Wait(20);
    EXPECT_EQ(f.heard->Count(repeat), 2u) << "0.31 s after the press";
    f.Wait(90);
    EXPECT_EQ(f.heard->Count(repeat), 2u);
    f.Wait(20);
    EXPECT_EQ(f.heard->Count(repeat), 3u) << "0.11 s later";
    f.Wait(160);
    EXPECT_EQ(f.heard->Count(repeat), 4u) << "one repeat for a long tick: the overshoot is not carried";

    // 0.05 s into the next interval the pointer leaves; the time outside does not count.
    f.Wait(50);
    f.Window().MoveTo(kOutside);
    f.Wait(1000);
    EXPECT_EQ(f.heard->Count(repeat), 4u) << "paused off the button";
    EXPECT_TRUE(button->IsRepeating());
    f.Window().MoveTo(kInside);
    f.Wait(40);
    EXPECT_EQ(f.heard->Count(repeat), 4u);
    f.Wait(20);
    EXPECT_EQ(f.heard->Count(repeat), 5u) << "resumed where it stopped";

    // The release stops repeating and leaves no idle request, so later waits add nothing.
    f.Window().Release(1, kInside);
    EXPECT_FALSE(button->IsRepeating());
    EXPECT_EQ(button->GetIdleRequestCount(), 0);
    f.Wait(1000);
    EXPECT_EQ(f.heard->Count(repeat), 5u);
}

TEST(LButtonTest, EnterShowsThePressedLookAndClicksWhenItsTimeIsOver)
{
    Fixture f(ButtonRecord("ok", 50, 50, 1));
    const RCPtr<LButton> button = f.Make(L"ok");
    button->SetFocus(true);
    ASSERT_TRUE(button->HasFocus());
    f.heard->Watch(button, {NV::NID_LEFT_CLICK});
    const std::wstring click = L"ok:NID_LEFT_CLICK";

    // 0x0D is the key code sent for Enter. The focused button shows look 2, not focused pressed 5.
    EXPECT_EQ(f.Window().KeyDown(0x0D), S_OK);
    EXPECT_EQ(Look(button), 2) << "pressed, never the focused variant";
    f.Wait(140);
    EXPECT_EQ(f.heard->Count(click), 0u);
    EXPECT_EQ(Look(button), 2);
    f.Wait(20);
    EXPECT_EQ(f.heard->Count(click), 1u) << "0.16 s later";
    // After the click the button falls back to the focused look 3 and drops its idle request.
    EXPECT_EQ(Look(button), 3);
    EXPECT_EQ(button->GetIdleRequestCount(), 0);

    // Two quick Enters: the first clicks at the second.
    f.Window().KeyDown(0x0D);
    f.Wait(50);
    // The second Enter fires the pending click at once and starts a new wait, still with one idle
    // request. That click then comes between 140 and 160 ms later.
    f.Window().KeyDown(0x0D);
    EXPECT_EQ(f.heard->Count(click), 2u);
    EXPECT_EQ(button->GetIdleRequestCount(), 1) << "one idle request for both";
    f.Wait(140);
    EXPECT_EQ(f.heard->Count(click), 2u);
    f.Wait(20);
    EXPECT_EQ(f.heard->Count(click), 3u);
    EXPECT_EQ(button->GetIdleRequestCount(), 0);

    // Enter with a modifier is not the button's key.
    f.Window().modifiers = 0x8;
    f.Window().KeyDown(0x0D);
    f.Window().modifiers = 0;
    // With modifiers at 0x8 the key leaves no click pending.
    EXPECT_FALSE(button->IsSimulatedClickPending());
}

TEST(LButtonTest, ASimulatedClickOfADisabledButtonIsIgnored)
{
    Fixture f(ButtonRecord("ok", 50, 50, 1));
    const RCPtr<LButton> button = f.Make(L"ok");
    const RCPtr<NV::LKeyParam> enter = NV::LKeyParam::Create(NV::KeyCode(LButton::kEnterKeyWord, 0, 0), true);

    // The notification is posted straight to the button. The click is pending at once and done
    // within 200 ms.
    NV::LControl::PostNamedNotification(button, NV::NID_SIMULATE_CLICK);
    EXPECT_TRUE(button->IsSimulatedClickPending()) << "delivered straight to the button";
    f.Wait(200);
    ASSERT_FALSE(button->IsSimulatedClickPending());

    f.harness.root->SetEnabled(false);
    NV::LControl::PostNamedNotification(button, NV::NID_SIMULATE_CLICK);
    // OnKeyHook returns 1 for Enter whether the ancestor or the button itself is disabled.
    EXPECT_EQ(button->OnKeyHook(enter), 1) << "Enter on a button with a disabled ancestor";
    f.harness.root->SetEnabled(true);
    button->SetEnabled(false);
    EXPECT_EQ(button->OnKeyHook(enter), 1);
    NV::LControl::PostNamedNotification(button, NV::NID_SIMULATE_CLICK);
    // A simulated click of the disabled button leaves nothing pending and asks for no idle time.
    EXPECT_FALSE(button->IsSimulatedClickPending());
    EXPECT_EQ(button->GetIdleRequestCount(), 0);
}

TEST(LButtonTest, APassiveButtonLetsClicksThroughToTheControlBeneath)
{
    // Both buttons share (50, 50). The passive one is created second, yet the click reaches
    // "beneath".
    Fixture f(ButtonRecord("beneath", 50, 50, -1) + "," + ButtonRecord("passive", 50, 50, -1));
    const RCPtr<LButton> beneath = f.Make(L"beneath");
    const RCPtr<LButton> passive = f.Make(L"passive");
    passive->mPassive = true;
    f.heard->Watch(beneath, {NV::NID_LEFT_CLICK});
    f.heard->Watch(passive, {NV::NID_LEFT_CLICK});
    f.Window().Click(1, kInside);
    EXPECT_EQ(f.heard->Take(), (std::vector<std::wstring>{L"beneath:NID_LEFT_CLICK"}));
}

TEST(LButtonTest, LookNamesAndTheToolTipOfACutText)
{
    // "wide" uses skin "Wide" with 16 looks; "ok" uses "Plain" with 14.
    Fixture f(ButtonRecord("ok", 50, 50, -1) + "," + ButtonRecord("wide", 50, 100, -1, "", "Wide"));
    const RCPtr<LButton> button = f.Make(L"ok");
    const RCPtr<LButton> wide = f.Make(L"wide");
    struct Case
    {
        const RCPtr<LButton>& button;
        std::uint32_t index;
        const wchar_t* name;
    } const cases[] = {
        {button, 0, L"BUTTON_OFF"},
        {button, 5, L"BUTTON_OFF_FOCUSED_PRESSED"},
        {button, 7, L"BUTTON_ON"},
        {button, 13, L"BUTTON_ON_DISABLED"},
        {button, 14, L"Undefined Look Index 14:"},
        {wide, 14, L"Look Index 14:"},
        {wide, 16, L"Undefined Look Index 16:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.button->GetLookIndexName(c.index).GetBuffer()), c.name) << c.index;

    // While the label "OK" fits, the tool tip is the string table's "Tip".
    EXPECT_EQ(button->GetToolTipText(), String(L"Tip"));
    // 14 characters of 6 pixels in an 80-pixel box.
    button->SetText(L"Update firmware");
    // Once the text is cut off, the tool tip is the whole text instead.
    EXPECT_EQ(button->GetToolTipText(), String(L"Update firmware"));
}
} // namespace

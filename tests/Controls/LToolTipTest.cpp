// The tool tip a control makes from the skin's "toolTip" descriptor: its wait, its time on
// screen and the immediate re-show after another tip was hidden, told by the fake millisecond
// clock (also across the counter's wrap); its place below the pointer kept inside the client
// area and its width limit; and no tip for an empty text or a skin without the descriptor.
#include "Controls/LToolTip.h"

#include "SkinModel/LLayoutDescriptor.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using ControlTesting::LSkinHarness;
using NV::ControlRCPtr;
using NV::LToolTip;
using NV::RCPtr;
namespace Json = ControlTesting::Json;

// Skin elements shared by every fixture: one solid colorizer, a stretchable 4 by 4 part and one
// look. Both the tooltip class and the plain owner class use them, and the fixture splices them in
// ahead of its "skins" array.
const std::string kToolTipElements = R"(
    "colorizers": [{"name": "Pale", "type": "solid", "color": "#FFFFE0FF"}],
    "parts": [{"name": "Pale", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Pale"}],
    "looks": [{"name": "Tip", "clientPart": {"name": "Pale", "offsetLeft": 0, "offsetTop": 0,
                                             "offsetRight": 0, "offsetBottom": 0}}],
    "controls": [{"class": "Framework.ToolTip", "skin": "Plain", "lookList": ["Tip"]},
                 {"class": "Test.Plain", "skin": "Plain", "lookList": ["Tip"]}])";

// Builds one owner's JSON: a "Test.Plain" control at x, y 50, 40 by 20, whose string table gives
// "TOOLTIP" the tip text. Owner "a" thus covers x 50 to 90 and "b" covers x 150 to 190, both at y
// 50 to 70.
std::string Owner(const char* name, double x, const char* tip)
{
    return std::string(R"({"name": ")") + name + R"(", "class": "Test.Plain", "skin": "Plain", "layout": )" +
           Json::Layout(x, 50, 40, 20) + R"(, "stringTable": )" + Json::Strings({{"TOOLTIP", tip}}) + "}";
}

// A 300 by 200 window with owners "a" and "b" whose tips read "Tip", "empty" whose tip text is
// empty, and (unless left out) the 60 by 16 "toolTip" descriptor.
struct TipFixture
{
    // startMs lets a test start the clock near the 32-bit wrap. The default of 100000 leaves a
    // hide time of 0 far more than 50 ms in the past.
    explicit TipFixture(bool withToolTip = true, std::uint32_t startMs = 100000)
    {
        std::string controls =
            Owner("a", 50, "Tip") + "," + Owner("b", 150, "Tip") + "," + Owner("empty", 200, "");
        // Passing false leaves the "toolTip" descriptor out, which the last test relies on.
        if (withToolTip)
            controls += R"(, {"name": "toolTip", "class": "Framework.ToolTip", "skin": "Plain", "layout": )" +
                        Json::Layout(0, 0, 60, 16, 9999) + "}";
        harness = std::make_unique<LSkinHarness>(
            "{" + kToolTipElements + R"(, "skins": [{"name": "S", "subControls": [)" + controls + "]}]}", 300,
            200);
        // The owners are registered as plain LControl, so the only tip behaviour the tests see
        // comes from LControl and LToolTip.
        harness->Register<LToolTip>();
        EXPECT_EQ(harness->factory->RegisterControlClass(L"Test.Plain", &NV::CreateControl<NV::LControl>),
                  S_OK);
        harness->services.milliseconds = startMs;
        // The last hide time is set through the class, not through one tip, so one test's hide
        // could arm the immediate re-show in the next; resetting it to 0 prevents that.
        LToolTip::SetLastHideTime(0);
        a = harness->Create(L"a");
        b = harness->Create(L"b");
        empty = harness->Create(L"empty");
    }

    static RCPtr<LToolTip> TipOf(const ControlRCPtr& owner)
    {
        // A tip lives as a child named "toolTip" of its owner, so this gives null before one is
        // made and after it is taken out.
        return NV::DynamicCast<LToolTip>(owner->FindChildByName(L"toolTip"));
    }
    // Moves the clock on and runs one idle pass.
    void Wait(std::uint32_t ms)
    {
        harness->Advance(ms);
        harness->Idle();
    }
    std::uint32_t Now() const { return harness->services.milliseconds; }

    std::unique_ptr<LSkinHarness> harness;
    ControlRCPtr a, b, empty;
};

bool Shown(const RCPtr<LToolTip>& tip)
{
    // A null tip counts as not shown; a tip must be in kShown and also visible.
    return tip && tip->GetState() == LToolTip::kShown && tip->IsVisible(false);
}

TEST(LToolTipTest, WaitsMoreThanHalfASecondStaysFiveSecondsAndIsThenTakenOut)
{
    TipFixture f;
    // The tip is created at once but waits; it only appears after the delay.
    ASSERT_EQ(f.a->ShowToolTip(true), S_OK);
    const RCPtr<LToolTip> tip = TipFixture::TipOf(f.a);
    ASSERT_TRUE(tip);
    EXPECT_EQ(std::wstring(tip->GetText().GetBuffer()), L"Tip");
    EXPECT_EQ(tip->GetState(), LToolTip::kWaiting);
    EXPECT_FALSE(tip->IsVisible(false));
    EXPECT_FALSE(tip->IsFocusable());
    EXPECT_FALSE(tip->IsFullyTransparent({0, 0}));

    f.Wait(500);
    EXPECT_EQ(tip->GetState(), LToolTip::kWaiting) << "500 ms is not more than 500";
    f.Wait(1);
    EXPECT_TRUE(Shown(tip));
    // Time on screen runs from the showing: shown at 501 ms, still shown at 5501 and hidden at
    // 5502.
    f.Wait(5000);
    EXPECT_TRUE(Shown(tip)) << "5000 ms is not more than 5000";
    f.Wait(1);
    EXPECT_EQ(tip->GetState(), LToolTip::kHidden);
    EXPECT_FALSE(tip->IsVisible(false));
    EXPECT_EQ(LToolTip::GetLastHideTime(), f.Now());
    EXPECT_EQ(tip->GetIdleRequestCount(), 0);
    f.Wait(1);
    EXPECT_FALSE(TipFixture::TipOf(f.a)) << "taken out of its owner at the next idle pass";
}

TEST(LToolTipTest, AHoverTooShortToShowArmsNoImmediateReshow)
{
    TipFixture f;
    // Hidden at 400 ms, before it ever showed, so the last hide time stays 0 and b, asked 10 ms
    // later, waits as usual.
    f.a->ShowToolTip(true);
    f.Wait(400);
    const RCPtr<LToolTip> tip = TipFixture::TipOf(f.a);
    ASSERT_TRUE(tip);
    f.a->ShowToolTip(false);
    EXPECT_EQ(tip->GetState(), LToolTip::kHidden);
    EXPECT_EQ(tip->GetIdleRequestCount(), 0);
    EXPECT_EQ(LToolTip::GetLastHideTime(), 0u) << "a tip never on screen does not count";

    f.Wait(10);
    f.b->ShowToolTip(true);
    EXPECT_EQ(TipFixture::TipOf(f.b)->GetState(), LToolTip::kWaiting);
}

TEST(LToolTipTest, ATipWithinFiftyMillisecondsOfAShownOnesHidingAppearsAtOnce)
{
    TipFixture f;
    f.a->ShowToolTip(true);
    f.Wait(501);
    ASSERT_TRUE(Shown(TipFixture::TipOf(f.a)));
    f.a->ShowToolTip(false);

    // The window is strictly under 50 ms. b shows at once here and is hidden at the same moment,
    // so that hide becomes the new last hide time, and the 50 ms wait below is measured from it.
    f.Wait(49);
    f.b->ShowToolTip(true);
    EXPECT_TRUE(Shown(TipFixture::TipOf(f.b))) << "49 ms after the hiding";
    f.b->ShowToolTip(false);

    f.Wait(50);
    f.a->ShowToolTip(true);
    EXPECT_EQ(TipFixture::TipOf(f.a)->GetState(), LToolTip::kWaiting) << "50 ms after the hiding";
}

TEST(LToolTipTest, TheCounterWrappingChangesNoDelay)
{
    // The clock starts 256 ms before the wrap. After 0x180 (384 ms) the tip still waits; 121 ms
    // more is 505 ms, which passes only if elapsed time is taken modulo 2^32.
    TipFixture f(true, 0xFFFFFF00u);
    f.a->ShowToolTip(true);
    f.Wait(0x180); // the counter wraps to 0x80
    const RCPtr<LToolTip> tip = TipFixture::TipOf(f.a);
    EXPECT_EQ(tip->GetState(), LToolTip::kWaiting);
    f.Wait(121);
    EXPECT_TRUE(Shown(tip)) << "501 ms across the wrap";

    // The hide is recorded 16 ms before the wrap; 32 ms later the counter reads 0x10, still inside
    // the 50 ms window.
    f.harness->services.milliseconds = 0xFFFFFFF0u;
    f.a->ShowToolTip(false);
    f.Wait(0x20);
    f.b->ShowToolTip(true);
    EXPECT_TRUE(Shown(TipFixture::TipOf(f.b))) << "32 ms after the hiding, across the wrap";
}

TEST(LToolTipTest, SitsBelowThePointerInsideTheClientAreaAndNoWiderThanIt)
{
    struct Case
    {
        NV::PointT<std::int32_t> pointer;
        NV::PointT<double> tip;
    } const cases[] = {
        {{100, 40}, {100, 60}},   // 20 pixels below
        {{290, 40}, {240, 60}},   // right edge: 300 - 60
        {{100, 190}, {100, 184}}, // 10 pixels above the bottom: bottom edge on the client's
        {{295, 195}, {240, 184}},
    };
    // Each case gets a fresh fixture, so neither the pointer position nor the static hide time
    // carries over between cases.
    for (const Case& c : cases)
    {
        TipFixture f;
        f.harness->window->MoveTo(c.pointer);
        // The immediate re-show places the tip at once.
        LToolTip::SetLastHideTime(f.Now());
        f.a->ShowToolTip(true);
        const RCPtr<LToolTip> tip = TipFixture::TipOf(f.a);
        ASSERT_TRUE(Shown(tip));
        const NV::PointT<double> at = tip->GetOriginInRoot();
        EXPECT_EQ(at.x, c.tip.x) << c.pointer.x << "," << c.pointer.y;
        EXPECT_EQ(at.y, c.tip.y) << c.pointer.x << "," << c.pointer.y;

        NV::SizeLimit minimum;
        NV::SizeLimit maximum;
        // The tip's maximum width is an absolute 292 (300 minus 8), not a share of some reference
        // size.
        ASSERT_EQ(tip->GetSizeLimits(0, minimum, maximum), S_OK);
        EXPECT_FALSE(maximum.useReference);
        EXPECT_EQ(maximum.absOffset, 292.0) << "the client width less 8";
    }
}

TEST(LToolTipTest, TheWindowShowsTheTipOfTheControlUnderThePointerAndHidesItOnAPress)
{
    TipFixture f;
    // (60, 55) lies inside owner "a", so moving the pointer alone, with no ShowToolTip call,
    // starts a's tip. It appears at y 55 + 20 = 75.
    f.harness->window->MoveTo({60, 55});
    const RCPtr<LToolTip> first = TipFixture::TipOf(f.a);
    ASSERT_TRUE(first);
    f.Wait(501);
    EXPECT_TRUE(Shown(first));
    EXPECT_EQ(first->GetOriginInRoot().y, 75.0) << "20 pixels below the pointer";

    // Straight on to the next control: its tip comes at once.
    f.harness->window->MoveTo({160, 55});
    EXPECT_EQ(first->GetState(), LToolTip::kHidden);
    EXPECT_TRUE(Shown(TipFixture::TipOf(f.b)));

    // A press hides the tip; the release afterwards leaves the button state as it found it.
    f.harness->window->Press(1, {160, 55});
    EXPECT_EQ(TipFixture::TipOf(f.b)->GetState(), LToolTip::kHidden);
    f.harness->window->Release(1, {160, 55});
}

TEST(LToolTipTest, NoTipForAnEmptyTextOrASkinWithoutOne)
{
    {
        TipFixture f;
        // An empty text still returns S_OK but creates no child.
        EXPECT_EQ(f.empty->ShowToolTip(true), S_OK);
        EXPECT_FALSE(f.empty->FindChildByName(L"toolTip"));
        EXPECT_EQ(f.empty->ShowToolTip(false), S_OK);
    }
    // Without the descriptor, even a non-empty text gives no tip and no error.
    TipFixture f(false);
    EXPECT_EQ(f.a->ShowToolTip(true), S_OK);
    EXPECT_FALSE(f.a->FindChildByName(L"toolTip"));
}
} // namespace

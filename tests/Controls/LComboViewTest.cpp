// The combo view and the combo slider built from a skin in a headless 300-by-200 window: each
// shows its value as text and carries its drop-down part (a scroll view, or a panel holding a
// slider) hidden until it opens.
#include "Controls/LComboView.h"
#include "Controls/LComboSlider.h"

#include "Controls/LButton.h"
#include "Controls/LPanel.h"
#include "Controls/LScrollView.h"
#include "Controls/LSlider.h"
#include "System/LGlobalHotKeyManager.h"
#include "tests/Controls/ValueControlTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace ComboTesting
{
using NV::ControlRCPtr;
using NV::LComboSlider;
using NV::LComboView;
using NV::RCPtr;
using ValueTesting::Changed;
using ValueTesting::LPosted;
namespace Json = ControlTesting::Json;
using String = NV::LControl::String;

// A layout that lets the control show outside its parent, as drop-down parts do.
std::string Unclipped(const std::string& layout)
{
    std::string text = layout;
    // Swaps the 11 characters of "clip":true for "clip":false, so the layout must contain that
    // text; if it does not, find returns npos and std::string::replace throws std::out_of_range.
    text.replace(text.find(R"("clip":true)"), 11, R"("clip":false)");
    return text;
}

// Seven looks, one for each look index from 0 to 6 that the combos name; an index of 7 is reported
// as undefined.
const char* const kSevenLooks = R"(["Light", "Light", "Light", "Light", "Dark", "Dark", "Solid"])";

// A combo view at (x, 20), 40 by 20, whose 100-by-60 view the skin puts at (viewX, 20) of it.
std::string ViewSkin(double x, double viewX)
{
    // The skin registers the scroll view class on its own and again as the combo's "view"
    // sub-control, whose unclipped layout lets the drop-down show outside the 40-by-20 combo.
    return "{" + ValueTesting::Elements() + R"(, "controls": [
            {"class": "Framework.ScrollView", "skin": "View", "lookList": ["Light"]},
            {"class": "Framework.ComboView", "skin": "Combo", "lookList": )" +
           kSevenLooks + R"(, "subControls": [
                {"name": "view", "class": "Framework.ScrollView", "skin": "View", "layout": )" +
           Unclipped(Json::Layout(viewX, 20, 100, 60)) + R"(}]}],
        "skins": [{"name": "S", "subControls": [
            {"name": "combo", "class": "Framework.ComboView", "skin": "Combo", "layout": )" +
           Json::Layout(x, 20, 40, 20, 0, 1) + "}]}]}";
}

struct ViewFixture
{
    // Both classes that the skin names are registered before Create builds the control.
    ViewFixture(double x = 100, double viewX = 0) : harness(ViewSkin(x, viewX), 300, 200)
    {
        harness.Register<NV::LScrollView>();
        harness.Register<LComboView>();
        combo = harness.Create<LComboView>(L"combo");
        if (combo)
        {
            // Maps the value range 0 to 1 onto 0 to 127, and the text shows no decimals. For
            // example, 0.5 becomes 63.5, which shows as "64".
            combo->SetRange(0.0, 127.0, 0);
            // Records value changes and drop-down openings in the order they are posted, so that
            // Take can compare them as a list.
            posted->Watch(ControlRCPtr(combo), {NV::NID_VALUE_CHANGE, NV::NID_DROPDOWN_OPENING});
        }
    }
    // The view's x in window coordinates, which is what the edge cases check.
    double ViewXInWindow() const { return combo->GetView()->GetOriginInRoot().x; }

    ControlTesting::LSkinHarness harness;
    RCPtr<LComboView> combo;
    const RCPtr<LPosted> posted = NV::MakeRC<LPosted>();
};

TEST(LComboViewTest, ShowsItsValueWithoutDecimalsAndSharesItWithTheView)
{
    ViewFixture f;
    ASSERT_TRUE(f.combo && f.combo->GetView());
    EXPECT_FALSE(f.combo->IsDropDownOpen());
    EXPECT_EQ(f.combo->SetValue(0.5), 0.5);
    EXPECT_EQ(f.combo->GetText(), String(L"64")) << "63.5 rounds to 64";
    EXPECT_EQ(f.combo->GetView()->GetValue(), 0.5);
    f.combo->GetView()->SetValue(0.25);
    EXPECT_EQ(f.combo->GetValue(), 0.25);
    EXPECT_EQ(f.combo->GetText(), String(L"32"));
    // A change made on either side posts one change notice from the combo, so the two values
    // arrive in order.
    EXPECT_EQ(f.posted->Take(), (std::vector<std::wstring>{Changed(0.5), Changed(0.25)}));

    EXPECT_EQ(f.combo->GetLookIndexName(0), String(L"COMBO_VIEW_CLOSED"));
    EXPECT_EQ(f.combo->GetLookIndexName(5), String(L"COMBO_VIEW_OPEN_HOVER_FOCUSED"));
    EXPECT_EQ(f.combo->GetLookIndexName(6), String(L"COMBO_VIEW_DISABLED"));
    EXPECT_EQ(f.combo->GetLookIndexName(7), String(L"Undefined Look Index 07:"));
}

TEST(LComboViewTest, OpensInsideTheWindowAtEitherEdge)
{
    struct Case
    {
        const char* where;
        double comboX;
        double viewX;
        double viewInWindow;
    };
    // The view is 100 wide in a 300-wide window. At 250 it would reach 350, so it is moved back to
    // end at 300 (x = 200). At 10 - 40 = -30 it would start off the window, so it is moved to 0.
    const Case cases[] = {
        {"room enough", 100, 0, 100},
        {"near the right edge: ends at the window's edge", 250, 0, 200},
        {"near the left edge: moved onto the window", 10, -40, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        ViewFixture f(c.comboX, c.viewX);
        f.combo->ShowDropDown(true);
        EXPECT_TRUE(f.combo->IsDropDownOpen());
        EXPECT_EQ(f.ViewXInWindow(), c.viewInWindow);
        // The combo's y of 20 plus the view's 20 inside it gives 40.
        EXPECT_EQ(f.combo->GetView()->GetOriginInRoot().y, 40.0);
        EXPECT_TRUE(f.combo->GetView()->HasOrContainsFocus() || f.combo->ContainsFocus());
        EXPECT_EQ(f.combo->GetFirstWeightedLookIndex(), 4);
        // Opening the view posts its notice, which carries no value ("none").
        EXPECT_EQ(f.posted->Take(), (std::vector<std::wstring>{L"NID_DROPDOWN_OPENING none"}));
        f.combo->ShowDropDown(false);
        EXPECT_FALSE(f.combo->IsDropDownOpen());
    }
}

TEST(LComboViewTest, APressOpensItAndASecondPressClosesIt)
{
    ViewFixture f;
    auto& window = *f.harness.window;
    // (120, 30) lies inside the combo, which spans (100, 20) to (140, 40).
    window.Click(1, {120, 30});
    EXPECT_TRUE(f.combo->IsDropDownOpen());
    EXPECT_EQ(f.combo->GetFirstWeightedLookIndex(), 5) << "open, the pointer over it";
    window.Click(1, {120, 30});
    EXPECT_FALSE(f.combo->IsDropDownOpen());
    f.combo->SetEnabled(false);
    EXPECT_EQ(f.combo->GetFirstWeightedLookIndex(), 6);
}

TEST(LComboViewTest, WithoutAViewOnlyTheComboChanges)
{
    ControlTesting::LSkinHarness harness("{" + ValueTesting::Elements() + R"(, "controls": [
            {"class": "Framework.ComboView", "skin": "Bare", "lookList": ["Light"]}],
        "skins": [{"name": "S", "subControls": [
            {"name": "combo", "class": "Framework.ComboView", "skin": "Bare", "layout": )" +
                                         Json::Layout(10, 10, 40, 20) + "}]}]}");
    harness.Register<LComboView>();
    const RCPtr<LComboView> combo = harness.Create<LComboView>(L"combo");
    ASSERT_TRUE(combo);
    combo->SetRange(0.0, 127.0, 0);
    combo->SetValue(1.0);
    EXPECT_EQ(combo->GetText(), String(L"127"));
    combo->ShowDropDown(true);
    // With no view sub-control there is nothing to show, so the request leaves the drop-down
    // closed.
    EXPECT_FALSE(combo->IsDropDownOpen());
}

// A combo slider at (x, 20), 40 by 20, whose 160-by-40 panel the skin puts at (panelX, 20) of
// it, holding a flat slider whose markers span 127 pixels.
std::string SliderSkin(double x, double panelX)
{
    return "{" + ValueTesting::Elements() + R"(, "controls": [)" +
           ValueTesting::SliderControls("Framework.Slider", "Flat", 10, 10, 137, 10) + R"(,
            {"class": "Framework.ComboSlider.DropDownPanel", "skin": "Drop", "lookList": ["Light"], "subControls": [
                {"name": "slider", "class": "Framework.Slider", "skin": "Flat", "layout": )" +
           Json::Layout(0, 0, 160, 40, 0, 0) + R"(}]},
            {"class": "Framework.ComboSlider", "skin": "Combo", "lookList": )" +
           kSevenLooks + R"(, "subControls": [
                {"name": "dropDownPanel", "class": "Framework.ComboSlider.DropDownPanel", "skin": "Drop",
                 "layout": )" +
           Unclipped(Json::Layout(panelX, 20, 160, 40)) + R"(}]}],
        "skins": [{"name": "S", "subControls": [
            {"name": "combo", "class": "Framework.ComboSlider", "skin": "Combo", "layout": )" +
           Json::Layout(x, 20, 40, 20, 0, 1) + "}]}]}";
}

struct SliderFixture
{
    SliderFixture(double x = 20, double panelX = 0, std::uint32_t dpi = 0)
        : harness(SliderSkin(x, panelX), 300, 200)
    {
        // A dpi of 0 keeps the window's default scale.
        if (dpi != 0)
            harness.window->SetOSDpi(dpi, dpi);
        harness.Register<NV::LButton>();
        harness.Register<NV::LSlider>();
        harness.Register<LComboSlider>();
        // The panel's class name has no class of its own, so it is mapped onto LPanel directly
        // through the factory.
        EXPECT_EQ(harness.factory->RegisterControlClass(L"Framework.ComboSlider.DropDownPanel",
                                                        &NV::CreateControl<NV::LPanel>),
                  S_OK);
        combo = harness.Create<LComboSlider>(L"combo");
        if (combo)
        {
            combo->SetRange(0.0, 127.0, 0);
            posted->Watch(ControlRCPtr(combo), {NV::NID_VALUE_CHANGE, NV::NID_DROPDOWN_OPENING});
        }
    }

    ControlTesting::LSkinHarness harness;
    RCPtr<LComboSlider> combo;
    const RCPtr<LPosted> posted = NV::MakeRC<LPosted>();
};

TEST(LComboSliderTest, SharesTheValueWithItsSliderBothWays)
{
    SliderFixture f;
    ASSERT_TRUE(f.combo && f.combo->GetSlider());
    // The slider reports its value once, when a drag ends; the unchanged-drag test depends on
    // this.
    EXPECT_TRUE(f.combo->GetSlider()->mNotifyValueAtDragEnd);
    EXPECT_FALSE(f.combo->IsDropDownOpen());
    f.combo->SetValue(0.5);
    EXPECT_EQ(f.combo->GetSlider()->GetValue(), 0.5);
    EXPECT_EQ(f.combo->GetText(), String(L"64"));
    f.combo->GetSlider()->SetValue(1.0);
    EXPECT_EQ(f.combo->GetValue(), 1.0);
    EXPECT_EQ(f.combo->GetText(), String(L"127"));
    EXPECT_EQ(f.posted->Take(), (std::vector<std::wstring>{Changed(0.5), Changed(1.0)}));
}

TEST(LComboSliderTest, AnUnchangedDragOnTheSliderStillReportsOnce)
{
    SliderFixture f;
    f.combo->ShowDropDown(true);
    ASSERT_TRUE(f.combo->IsDropDownOpen());
    // Unlike the combo view, opening the slider's panel posts nothing.
    EXPECT_TRUE(f.posted->Take().empty()) << "no opening notice";
    // The thumb at (10, 10) of the slider, the slider at (0, 20) of the combo at (20, 20): a drag
    // across the flat track moves nothing.
    auto& window = *f.harness.window;
    // The slider's origin is at (20, 40) in the window, so the thumb's corner is at (30, 50) and
    // the press lands 8 pixels into it. The move goes straight down, so x stays at 38.
    window.Press(1, {38, 58});
    window.MoveTo({38, 70});
    window.Release(1, {38, 70});
    EXPECT_EQ(f.combo->GetValue(), 0.0);
    // The value did not change, yet the drag's end still posts exactly one notice.
    EXPECT_EQ(f.posted->Take(), (std::vector<std::wstring>{Changed(0.0)}));
}

TEST(LComboSliderTest, StaysInPlaceOverRepeatedOpeningsAtAnyScale)
{
    struct Case
    {
        const char* what;
        double comboX;
        std::uint32_t dpi;
        double panelInWindow;
    };
    // All cases place the panel at -10. At 144 DPI the scale is 1.5: 40 and -10 become 60 and -15,
    // giving 45. At 180 the panel would start at 255 and be 240 wide, so it is moved to 300 - 240.
    // At 96 DPI, 250 - 10 = 240 plus 160 passes 300, so it is moved to 140.
    const Case cases[] = {
        {"at 144 DPI", 40, 144, 45},
        {"at 144 DPI near the right edge", 180, 144, 300 - 240},
        {"at 96 DPI near the right edge", 250, 96, 140},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SliderFixture f(c.comboX, -10, c.dpi);
        // Each of the three openings must land in the same place, so a shift must not build up
        // from one opening to the next.
        for (int i = 0; i < 3; ++i)
        {
            f.combo->ShowDropDown(true);
            EXPECT_EQ(f.combo->GetDropDownPanel()->GetOriginInRoot().x, c.panelInWindow);
            f.combo->ShowDropDown(false);
        }
        const double scale = c.dpi / 96.0;
        // The y in the skin is 20 + 20 = 40, scaled like x.
        EXPECT_EQ(f.combo->GetDropDownPanel()->GetOriginInRoot().y, 40 * scale) << "y as the skin places it";
    }
}

TEST(LComboSliderTest, DownAndEnterOpenEscapeClosesAndNoOtherKeyGoesOn)
{
    SliderFixture f;
    auto& window = *f.harness.window;
    // The same key is bound both globally and in the window, so the test can see whether a key
    // that the open combo keeps reaches either one.
    const NV::KeyCode a = NV::KeyCode::FromMessage(0x41, true, 0, 0);
    f.harness.services.globalHotKeys->BindKey(a, L"GHK.A");
    window.GetHotKeyManager()->BindKey(a, L"GHK.A");
    ASSERT_GE(f.combo->SetFocus(true), 0);
    ASSERT_TRUE(f.combo->HasFocus());

    // Opening shows the panel under a focused combo, and the control base hands the focus on to
    // the slider inside, whose keys then end at the combo.
    EXPECT_EQ(window.KeyDown(0x28), S_OK);
    EXPECT_TRUE(f.combo->IsDropDownOpen());
    EXPECT_TRUE(f.combo->ContainsFocus());
    // While the panel is open, the focused slider keeps the key, so neither hot-key list gets a
    // command.
    window.KeyDown(0x41);
    EXPECT_TRUE(f.harness.services.globalHotKeyPosts->commands.empty());
    EXPECT_TRUE(window.hotKeyPosts->commands.empty());
    // One step of the slider moves the value one unit of the 0-to-127 range, which is 1/127.
    window.KeyDown(0x27);
    EXPECT_DOUBLE_EQ(f.combo->GetValue(), 1.0 / 127.0);
    window.modifiers = 0x8;
    window.KeyDown(0x1B);
    window.modifiers = 0;
    EXPECT_TRUE(f.combo->IsDropDownOpen()) << "Shift+Escape is another key";
    window.KeyDown(0x1B);
    EXPECT_FALSE(f.combo->IsDropDownOpen());
    EXPECT_TRUE(f.combo->HasFocus()) << "back on the combo";

    // Enter opens the panel just as Down did.
    window.KeyDown(0x0D);
    EXPECT_TRUE(f.combo->IsDropDownOpen());
    window.KeyDown(0x1B);
    EXPECT_FALSE(f.combo->IsDropDownOpen());
    window.KeyDown(0x1B);
    EXPECT_FALSE(f.combo->IsDropDownOpen()) << "Escape on a closed combo changes nothing";

    // The combo's own keys that it leaves go on up to the hot keys.
    window.KeyDown(0x41);
    // Only the window's hot key is counted here; with the panel closed, the combo lets the key go
    // on to it.
    EXPECT_EQ(window.hotKeyPosts->commands.size(), 1u);
}
} // namespace ComboTesting

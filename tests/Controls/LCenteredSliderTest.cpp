// The centred slider built from a skin in a headless window: a slider at (20, 20) whose two
// range-bounds panels (each with a "fill") follow the centre of the thumb along the track.
#include "Controls/LCenteredSlider.h"

#include "Controls/LButton.h"
#include "Controls/LPanel.h"
#include "tests/Controls/ValueControlTesting.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace CentredSliderTesting
{
using NV::ControlRCPtr;
using NV::LCenteredSlider;
using NV::RCPtr;
namespace Json = ControlTesting::Json;

// A bounds panel at (x, y), 60 by 6, of the skin with a fill covering it, or of the one without.
std::string Bound(const char* name, double x, double y, bool fill = true)
{
    // The text opens with a comma so several bounds can be joined one after another onto a list of
    // other entries; an empty string adds none.
    return std::string(R"(, {"name": ")") + name +
           R"(", "class": "Framework.CenteredSliderBounds", "skin": ")" + (fill ? "Bound" : "BareBound") +
           R"(", "layout": )" + Json::Layout(x, y, 60, 6) + "}";
}

// Builds the slider's class skin from the given track coordinates and bounds, a "Bound" class skin
// whose "fill" covers its 60 by 6, a childless "BareBound", the "Fill" panel, and a window skin
// with "slider" at (20, 20), 200 by 160.
std::string Skin(double sx, double sy, double ex, double ey, const std::string& bounds)
{
    return "{" + ValueTesting::Elements() + R"(, "controls": [)" +
           ValueTesting::SliderControls("Framework.CenteredSlider", "Centred", sx, sy, ex, ey, bounds) + R"(,
            {"class": "Framework.CenteredSliderBounds", "skin": "Bound", "lookList": ["Dark"], "subControls": [
                {"name": "fill", "class": "Framework.Panel", "skin": "Fill", "layout": )" +
           Json::Layout(0, 0, 60, 6) + R"(}]},
            {"class": "Framework.CenteredSliderBounds", "skin": "BareBound", "lookList": ["Dark"]},
            {"class": "Framework.Panel", "skin": "Fill", "lookList": ["Dark"]}],
        "skins": [{"name": "S", "subControls": [
            {"name": "slider", "class": "Framework.CenteredSlider", "skin": "Centred", "layout": )" +
           Json::Layout(20, 20, 200, 160) + "}]}]}";
}

struct Fixture
{
    // By default the low bound starts at (0, 30) and the high at (0, 40), both with a fill.
    Fixture(double sx, double sy, double ex, double ey,
            const std::string& bounds = Bound("lowRangeBounds", 0, 30) + Bound("highRangeBounds", 0, 40))
        : harness(Skin(sx, sy, ex, ey, bounds), 300, 200)
    {
        harness.Register<NV::LButton>();
        harness.Register<NV::LPanel>();
        harness.Register<LCenteredSlider>();
        // The bounds class has no type of its own and is made as a plain panel; like the other
        // classes, it must be registered before the slider is created from the skin.
        EXPECT_EQ(harness.factory->RegisterControlClass(L"Framework.CenteredSliderBounds",
                                                        &NV::CreateControl<NV::LPanel>),
                  S_OK);
        slider = harness.Create<LCenteredSlider>(L"slider");
    }
    // The bound's position offsets (x, y).
    static NV::PointT<double> Offsets(const ControlRCPtr& bound)
    {
        // Reads the layout's absolute offsets, which are relative to the slider, so a placed bound
        // is compared without the slider's (20, 20).
        return {bound->GetLayout()->xPosition.absOffset, bound->GetLayout()->yPosition.absOffset};
    }

    ControlTesting::LSkinHarness harness;
    RCPtr<LCenteredSlider> slider;
};

TEST(LCenteredSliderTest, TheBoundsSitAtTheThumbsCentreOnTheTracksAxis)
{
    // The thumb's offset 40 and size 16 put both bounds at 48 on a flat track; y stays.
    Fixture flat(10, 10, 137, 10);
    ASSERT_TRUE(flat.slider && flat.slider->GetLowRangeBounds() && flat.slider->GetHighRangeBounds());
    flat.slider->SetValue(30.0 / 127.0);
    // The track runs from x 10 to 137, 127 long, so 30/127 of it puts the thumb at 10 + 30 = 40;
    // its centre is 40 + 16 / 2 = 48.
    ASSERT_EQ(flat.slider->GetThumb()->GetLayout()->xPosition.absOffset, 40.0);
    EXPECT_EQ(Fixture::Offsets(flat.slider->GetLowRangeBounds()), (NV::PointT<double>{48, 30}));
    EXPECT_EQ(Fixture::Offsets(flat.slider->GetHighRangeBounds()), (NV::PointT<double>{48, 40}));
    // The rect follows the offset at once, with no layout pass needed.
    EXPECT_EQ(flat.slider->GetLowRangeBounds()->GetRect().x, 48.0);

    struct Case
    {
        const char* track;
        double sx, sy, ex, ey;
        NV::PointT<double> low;
    };
    // Thumb at value 0.5; the bounds start at (0, 30) and (0, 40).
    const Case cases[] = {
        {"upright: y only", 90, 10, 90, 110, {0, 68}},
        {"coinciding markers: both", 50, 50, 50, 50, {58, 58}},
        {"slanted: neither", 10, 10, 110, 60, {0, 30}},
    };
    // Upright: y 10 + 0.5 × 100 + 8 = 68 and x stays 0. Coinciding: both axes move, 50 + 8 = 58.
    // Slanted: neither axis moves, so the bound keeps (0, 30).
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.track);
        Fixture f(c.sx, c.sy, c.ex, c.ey);
        f.slider->SetValue(0.5);
        EXPECT_EQ(Fixture::Offsets(f.slider->GetLowRangeBounds()), c.low);
    }
}

TEST(LCenteredSliderTest, OneBoundOrNoneAndABoundWithoutFill)
{
    Fixture one(10, 10, 137, 10, Bound("highRangeBounds", 0, 40, false));
    ASSERT_TRUE(one.slider);
    // Only the bounds named in the skin exist; the missing low one reads as null.
    EXPECT_FALSE(one.slider->GetLowRangeBounds());
    one.slider->SetValue(30.0 / 127.0);
    EXPECT_EQ(Fixture::Offsets(one.slider->GetHighRangeBounds()).x, 48.0) << "used without its fill";

    // With no bounds at all, setting a value must still succeed and keep the value.
    Fixture none(10, 10, 137, 10, "");
    none.slider->SetValue(0.5);
    EXPECT_EQ(none.slider->GetValue(), 0.5);
}

TEST(LCenteredSliderTest, HoveringTheThumbReplacesTheBoundsAndPressesGoThroughThem)
{
    Fixture f(10, 10, 137, 10);
    f.slider->SetValue(30.0 / 127.0);
    const ControlRCPtr low = f.slider->GetLowRangeBounds();
    // Both the bound and its fill are excluded from hit testing, so the pointer reaches what lies
    // beneath them.
    EXPECT_TRUE(low->IsHitTestExcluded());
    EXPECT_TRUE(low->FindChildByName(L"fill")->IsHitTestExcluded());

    // The bound is moved away by hand, so the next check shows that hovering the thumb at (48, 18)
    // within the slider places it again.
    low->GetLayout()->xPosition.absOffset = 0.0;
    f.harness.window->MoveTo({20 + 48, 20 + 18});
    EXPECT_EQ(Fixture::Offsets(low).x, 48.0);

    // A press on the low bound's fill lands on the body beneath, which pages.
    f.harness.window->Press(1, {20 + 100, 20 + 33});
    EXPECT_TRUE(f.slider->IsPaging());
    // The release ends the press that started the paging.
    f.harness.window->Release(1, {20 + 100, 20 + 150});
}

TEST(LCenteredSliderTest, WithoutAThumbTheBoundsCannotBePlaced)
{
    // The "Bare" skin gives the slider no thumb, so the bounds have nothing to follow.
    ControlTesting::LSkinHarness harness("{" + ValueTesting::Elements() + R"(, "controls": [
            {"class": "Framework.CenteredSlider", "skin": "Bare", "lookList": ["Light"]}],
        "skins": [{"name": "S", "subControls": [
            {"name": "slider", "class": "Framework.CenteredSlider", "skin": "Bare", "layout": )" +
                                         Json::Layout(20, 20, 200, 40) + "}]}]}");
    harness.Register<LCenteredSlider>();
    try
    {
        harness.Create<LCenteredSlider>(L"slider");
        // Reached only if creation returns without throwing.
        FAIL() << "no error";
    }
    catch (const std::runtime_error& error)
    {
        // The whole message is compared, including the method that raised it.
        EXPECT_EQ(std::string(error.what()), "Runtime Error : Null Pointer : Thumb Child was not created. : "
                                             "NV::LCenteredSlider::SetBoundsPosFromThumbPos : "
                                             "NVFramework/Controls/CenteredSlider : Line 67");
    }
}
} // namespace CentredSliderTesting

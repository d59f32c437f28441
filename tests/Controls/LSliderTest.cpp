// The slider built from a skin in a headless window: a 200-by-40 slider at (20, 20) whose 16-pixel
// markers span the track (127 pixels long on the flat track, so that one range unit is one
// pixel), driven through the window's pointer, keys, wheel and idle passes on the fake clock.
#include "Controls/LSlider.h"

#include "Controls/LButton.h"
#include "Controls/LPanel.h"
#include "tests/Controls/ValueControlTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace SliderTesting
{
using NV::ControlRCPtr;
using NV::LSlider;
using NV::PointT;
using NV::RCPtr;
using ValueTesting::Changed;
using ValueTesting::LPosted;
namespace Json = ControlTesting::Json;

// Arrow key codes handed to the window's KeyDown and KeyUp; kRight and kLeft reappear as the 27
// and 25 inside the posted key notifications checked below.
constexpr std::uint32_t kLeft = 0x25;
constexpr std::uint32_t kUp = 0x26;
constexpr std::uint32_t kRight = 0x27;
constexpr std::uint32_t kDown = 0x28;

// Builds the skin text from the shared elements and a Flat slider class whose start and end
// markers sit at (sx, sy) and (ex, ey). Skin "S" lays "slider" out at (20, 20), 200 by 40.
// moreControls is spliced right after that entry in the same list, so it must begin with a comma.
std::string Skin(double sx, double sy, double ex, double ey, const std::string& moreControls = "")
{
    return "{" + ValueTesting::Elements() + R"(, "controls": [)" +
           ValueTesting::SliderControls("Framework.Slider", "Flat", sx, sy, ex, ey) + R"(],
        "skins": [{"name": "S", "subControls": [
            {"name": "slider", "class": "Framework.Slider", "skin": "Flat", "layout": )" +
           Json::Layout(20, 20, 200, 40) + "}" + moreControls + "]}]}";
}

// Each test builds its own Fixture: a 300-by-200 harness on the skin, with the button and slider
// classes registered before "slider" is created, and a recorder that collects the slider's posted
// value notifications for Take.
struct Fixture
{
    // The default markers give a flat track from x 10 to x 137, which is 127 pixels, so the range
    // runs 0 to 127 and one unit is a value of 1/127.
    explicit Fixture(double sx = 10, double sy = 10, double ex = 137, double ey = 10,
                     const std::string& moreControls = "")
        : harness(Skin(sx, sy, ex, ey, moreControls), 300, 200)
    {
        harness.Register<NV::LButton>();
        harness.Register<LSlider>();
        slider = harness.Create<LSlider>(L"slider");
        // The watcher is attached only when creation succeeded, and the tests ASSERT on slider
        // before using it.
        if (slider)
            posted->WatchValues(ControlRCPtr(slider));
    }
    // The thumb's top-left corner in the slider's coordinates, cut to whole pixels by the cast
    // rather than rounded.
    PointT<std::int32_t> ThumbAt() const
    {
        const NV::RectT<double> rect = slider->GetThumb()->GetRect();
        return {static_cast<std::int32_t>(rect.x), static_cast<std::int32_t>(rect.y)};
    }
    // A point of the slider in window coordinates.
    static PointT<std::int32_t> At(std::int32_t x, std::int32_t y) { return {20 + x, 20 + y}; }

    // Declared first, the harness is built before the constructor body runs, so the window and
    // skin exist when the slider is created.
    ControlTesting::LSkinHarness harness;
    RCPtr<LSlider> slider;
    const RCPtr<LPosted> posted = NV::MakeRC<LPosted>();
};

// The 16-pixel thumb is placed at the start marker (10, 10) and both markers are hidden. The hot
// spot (8, 8) is the thumb's centre, which the paging tests subtract from the pointer.
TEST(LSliderTest, MakesItsThumbFromTheStartMarkerAndHidesTheMarkers)
{
    Fixture f;
    ASSERT_TRUE(f.slider);
    const RCPtr<NV::LButton>& thumb = f.slider->GetThumb();
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->GetName(), NV::LControl::String(L"thumb"));
    EXPECT_TRUE(thumb->IsVisible(false));
    EXPECT_TRUE(thumb->mKeepPressedLook);
    EXPECT_EQ(thumb->GetRect(), (NV::RectT<double>{10, 10, 16, 16}));
    EXPECT_FALSE(f.slider->GetThumbStart()->IsVisible(false));
    EXPECT_FALSE(f.slider->GetThumbEnd()->IsVisible(false));
    EXPECT_EQ(f.slider->GetRangeMinimum(), 0.0);
    EXPECT_EQ(f.slider->GetRangeMaximum(), 127.0);
    EXPECT_EQ(f.slider->GetDragThreshold(), 0);
    EXPECT_EQ(f.slider->GetHotSpot(), (PointT<std::int32_t>{8, 8}));
    // The thumb's layout is free: no anchor, no relative part, no Tab stop.
    NV::PositionPlacement position;
    NV::PlacementReference size;
    // Reads the x placement (axis 0), and the ASSERT treats a negative result as failure.
    ASSERT_GE(thumb->GetPlacement(0, position, size), 0);
    EXPECT_EQ(position.anchor, 0.0f);
    EXPECT_EQ(position.relOffset, 0.0f);
    EXPECT_EQ(thumb->GetLayout()->tabStop, 0);
}

// Without a descriptor, CreateInParent adopts only a control named "thumb" and makes it visible. A
// differently named button and a null pointer both give E_FAIL.
TEST(LSliderTest, AThumbAddedWithoutADescriptorNeedsTheStartMarkerAndItsName)
{
    Fixture f;
    // The skin's thumb is removed first, so the slider has no thumb when the new one is offered.
    f.slider->GetChildren().Remove(ControlRCPtr(f.slider->GetThumb()));
    ControlRCPtr made(new NV::LButton(ControlRCPtr(), L"thumb"));
    EXPECT_EQ(f.slider->CreateInParent(made, nullptr), S_OK);
    EXPECT_EQ(made->GetParent().Get(), f.slider.Get());
    EXPECT_TRUE(made->IsVisible(false));
    ControlRCPtr other(new NV::LButton(ControlRCPtr(), L"knob"));
    EXPECT_EQ(f.slider->CreateInParent(other, nullptr), E_FAIL);
    ControlRCPtr none;
    EXPECT_EQ(f.slider->CreateInParent(none, nullptr), E_FAIL);

    // Without a start marker there is nothing to make a thumb from.
    RCPtr<LSlider> bare(new LSlider(ControlRCPtr(), L"bare"));
    ControlRCPtr orphan(new NV::LButton(ControlRCPtr(), L"thumb"));
    EXPECT_EQ(bare->CreateInParent(orphan, nullptr), E_FAIL);
}

// Placing the thumb for a value and projecting a pointer onto the track, for each track shape.
TEST(LSliderTest, PlacesAndProjectsOnFlatUprightAndSlantedTracks)
{
    // Each case holds the marker positions, the value to set, the thumb corner expected for it,
    // and a pointer given to ThumbPositionForPoint with the point it should project to, all in
    // slider coordinates.
    struct Case
    {
        const char* track;
        double sx, sy, ex, ey;
        double value;
        PointT<std::int32_t> placed;
        PointT<std::int32_t> pointer;
        PointT<std::int32_t> projected;
    };
    // Worked numbers: on the flat track 10 + 0.5 * 127 = 73.5, placed at 74. Upright, 2 + 0.25 *
    // 20 = 7. Slanted, (10, 0) + 0.5 * (20, 20) = (20, 10); the pointer (30, 10) lies 0.75 along
    // the diagonal and projects to (25, 15), while (60, 30) lies 2.0 along and is clamped to the
    // end (30, 20).
    const Case cases[] = {
        // Flat: the thumb keeps its y whatever the pointer's, and stays inside the markers.
        {"flat", 10, 10, 137, 10, 0.5, {74, 10}, {60, 35}, {60, 10}},
        {"flat, past the end", 10, 10, 137, 10, 1.0, {137, 10}, {300, 0}, {137, 10}},
        // Upright: the thumb keeps its x.
        {"upright", 90, 2, 90, 22, 0.25, {90, 7}, {10, 15}, {90, 15}},
        {"upright, before the start", 90, 2, 90, 22, 0.0, {90, 2}, {95, -40}, {90, 2}},
        // Slanted 45 degrees: the foot of the perpendicular.
        {"slanted", 10, 0, 30, 20, 0.5, {20, 10}, {30, 10}, {25, 15}},
        {"slanted, clamped to the box", 10, 0, 30, 20, 1.0, {30, 20}, {60, 30}, {30, 20}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.track);
        // A fresh fixture is built per case, since the markers are fixed when the skin is built.
        Fixture f(c.sx, c.sy, c.ex, c.ey);
        f.slider->SetValue(c.value);
        EXPECT_EQ(f.ThumbAt(), c.placed);
        EXPECT_EQ(f.slider->ThumbPositionForPoint(c.pointer.x, c.pointer.y), c.projected);
        // Reading the value back from where the thumb was placed.
        EXPECT_NEAR(f.slider->TrackFractionAt(c.placed.x, c.placed.y), c.value, 0.01);
    }
}

// Start and end markers at the same point give a zero-length track. SetValue still stores 0.5, but
// the thumb stays put, TrackFractionAt answers the stored value for any point, and taking the
// value from the thumb or paging changes nothing.
TEST(LSliderTest, AZeroLengthTrackLeavesThumbAndValueAlone)
{
    Fixture f(40, 10, 40, 10);
    const PointT<std::int32_t> before = f.ThumbAt();
    f.slider->SetValue(0.5);
    EXPECT_EQ(f.ThumbAt(), before);
    EXPECT_EQ(f.slider->TrackFractionAt(100, 100), 0.5) << "the current value";
    f.slider->TakeValueFromThumb();
    f.slider->PageTowards({150, 10});
    EXPECT_EQ(f.slider->GetValue(), 0.5);
    EXPECT_EQ(f.ThumbAt(), before);
}

// At 0.5 the thumb's x is 10 + 63.5 = 73.5, shown as 74. A further 1.2 units gives 74.7, which
// rounds to 75 and is written into the layout.
TEST(LSliderTest, TheThumbIsWrittenOnlyWhenItsRoundedPlaceMoves)
{
    Fixture f;
    f.slider->SetValue(0.5);
    ASSERT_EQ(f.ThumbAt().x, 74);
    // A mark in the thumb's stored rule shows whether the slider writes it again.
    f.slider->GetThumb()->GetLayout()->xPosition.absOffset = 999.0;
    f.slider->SetValue(0.5 + 0.4 / 127.0);
    EXPECT_EQ(f.slider->GetThumb()->GetLayout()->xPosition.absOffset, 999.0) << "73.9 rounds to 74";
    f.slider->SetValue(0.5 + 1.2 / 127.0);
    EXPECT_EQ(f.slider->GetThumb()->GetLayout()->xPosition.absOffset, 75.0);
    EXPECT_EQ(f.ThumbAt().x, 75);
}

// Pressing at (18, 18) lands on the thumb, which spans x 10 to 26, and moving 12 pixels right
// carries it to 22 and the value to 12/127. SetValue during the drag answers the current value and
// keeps only the last request, which is applied on release: the thumb jumps to 74 and 0.5 is
// posted before the capture ends.
TEST(LSliderTest, AValueSetDuringADragWaitsForItsEnd)
{
    Fixture f;
    auto& window = *f.harness.window;
    window.Press(1, Fixture::At(18, 18));
    window.MoveTo(Fixture::At(30, 18));
    EXPECT_TRUE(f.slider->IsThumbDragging());
    EXPECT_EQ(f.ThumbAt(), (PointT<std::int32_t>{22, 10})) << "the thumb follows the pointer";
    EXPECT_DOUBLE_EQ(f.slider->GetValue(), 12.0 / 127.0);

    EXPECT_DOUBLE_EQ(f.slider->SetValue(0.9), 12.0 / 127.0);
    EXPECT_DOUBLE_EQ(f.slider->SetValue(0.5), 12.0 / 127.0) << "the last one wins";
    EXPECT_EQ(f.ThumbAt().x, 22);
    window.Release(1, Fixture::At(30, 18));
    EXPECT_FALSE(f.slider->IsThumbDragging());
    EXPECT_EQ(f.slider->GetValue(), 0.5);
    EXPECT_EQ(f.ThumbAt().x, 74);
    EXPECT_EQ(f.posted->Take(),
              (std::vector<std::wstring>{L"NID_VALUE_CHANGE_CAPTURE true", Changed(12.0 / 127.0),
                                         Changed(0.5), L"NID_VALUE_CHANGE_CAPTURE false"}));

    // A value outside [0, 1] set during a drag is dropped; the end reports the value when asked.
    f.slider->mNotifyValueAtDragEnd = true;
    // The press at 82 is on the thumb, which now spans 74 to 90. One pixel right gives 65/127, the
    // out-of-range 1.5 is discarded, and moving back to 82 gives 64/127. With
    // mNotifyValueAtDragEnd set, the release posts that value once more after the capture ends.
    window.Press(1, Fixture::At(82, 18));
    window.MoveTo(Fixture::At(83, 18));
    f.slider->SetValue(1.5);
    window.MoveTo(Fixture::At(82, 18));
    window.Release(1, Fixture::At(82, 18));
    EXPECT_DOUBLE_EQ(f.slider->GetValue(), 64.0 / 127.0) << "where the thumb was left";
    EXPECT_EQ(f.posted->Take(),
              (std::vector<std::wstring>{L"NID_VALUE_CHANGE_CAPTURE true", Changed(65.0 / 127.0),
                                         Changed(64.0 / 127.0), L"NID_VALUE_CHANGE_CAPTURE false",
                                         Changed(64.0 / 127.0)}));
}

// The extra "other" button gives the focus somewhere to go later. Right and Up add one range unit,
// and Left and Down take one away. Only a first press posts KEY_DOWN; repeats (the true argument)
// post just the change, and each KeyUp posts KEY_UP for its key. Traced, the value goes 1, 2, 3,
// then 2 and 1.
TEST(LSliderTest, ArrowKeysStepOneRangeUnitAndReportTheirPressAndRelease)
{
    Fixture f(10, 10, 137, 10,
              R"(, {"name": "other", "class": "Framework.Button", "skin": "Thumb", "layout": )" +
                  Json::Layout(250, 150, 16, 16, 0, 2) + "}");
    const RCPtr<NV::LButton> other = f.harness.Create<NV::LButton>(L"other");
    auto& window = *f.harness.window;
    ASSERT_GE(f.slider->GetThumb()->SetFocus(true), 0);
    ASSERT_TRUE(f.slider->GetThumb()->HasFocus());
    EXPECT_EQ(f.slider->GetFirstWeightedLookIndex(), 1) << "the focused look";

    window.KeyDown(kRight);
    EXPECT_EQ(f.slider->GetValue(), 1.0 / 127.0);
    window.KeyDown(kRight, true);
    window.KeyDown(kUp, true);
    EXPECT_EQ(f.slider->GetValue(), 3.0 / 127.0);
    window.KeyUp(kRight);
    window.KeyDown(kLeft);
    window.KeyUp(kLeft);
    window.KeyDown(kDown);
    EXPECT_EQ(f.slider->GetValue(), 1.0 / 127.0);
    EXPECT_EQ(
        f.posted->Take(),
        (std::vector<std::wstring>{L"NID_VALUE_CHANGE_KEY_DOWN 20270000", Changed(1.0 / 127.0),
                                   Changed(2.0 / 127.0), Changed(3.0 / 127.0),
                                   L"NID_VALUE_CHANGE_KEY_UP 00270000", L"NID_VALUE_CHANGE_KEY_DOWN 20250000",
                                   Changed(2.0 / 127.0), L"NID_VALUE_CHANGE_KEY_UP 00250000",
                                   L"NID_VALUE_CHANGE_KEY_DOWN 20280000", Changed(1.0 / 127.0)}));

    // Losing the focus while Down is held ends the key step without a key.
    other->SetFocus(true);
    ASSERT_FALSE(f.slider->HasOrContainsFocus());
    EXPECT_EQ(f.posted->Take(), (std::vector<std::wstring>{L"NID_VALUE_CHANGE_KEY_UP none"}));
    EXPECT_EQ(f.slider->GetFirstWeightedLookIndex(), 0);

    // With a modifier the arrows are not the slider's.
    f.slider->GetThumb()->SetFocus(true);
    // With either of these modifier values set, Right neither moves the value nor posts anything.
    for (std::uint32_t modifier : {0x8u, 0x1u})
    {
        window.modifiers = modifier;
        window.KeyDown(kRight);
        window.modifiers = 0;
    }
    EXPECT_EQ(f.slider->GetValue(), 1.0 / 127.0);
    EXPECT_TRUE(f.posted->Take().empty());
}

// The first wheel step at 0 leaves the value at 0 and posts nothing. The steps with 1 and 3 each
// add one unit, whether over the body or the thumb, and the step with 2 takes one away.
TEST(LSliderTest, TheWheelStepsOneRangeUnitAndIsSilentAtTheEnd)
{
    Fixture f;
    auto& window = *f.harness.window;
    window.Wheel(Fixture::At(100, 30), 0);
    EXPECT_EQ(f.slider->GetValue(), 0.0);
    EXPECT_TRUE(f.posted->Take().empty());
    window.Wheel(Fixture::At(100, 30), 1);
    window.Wheel(Fixture::At(18, 18), 3) /* over the thumb, on the other axis */;
    EXPECT_EQ(f.slider->GetValue(), 2.0 / 127.0);
    window.Wheel(Fixture::At(100, 30), 2);
    EXPECT_EQ(f.slider->GetValue(), 1.0 / 127.0);
}

TEST(LSliderTest, HoldingTheBodyPagesTowardThePointerAfterAPauseAndNeverPastIt)
{
    Fixture f;
    auto& window = *f.harness.window;
    auto& harness = f.harness;
    // Aimed at (120, 18): the hot spot (8, 8) puts the thumb's corner at 112, 0.803 of the track.
    window.Press(1, Fixture::At(120, 18));
    EXPECT_TRUE(f.slider->IsPaging());
    // Each step moves the fake clock and then runs an idle pass, the only point where pages show
    // up in the value.
    const auto step = [&](std::uint32_t ms)
    {
        harness.Advance(ms);
        harness.Idle();
        return f.slider->GetValue();
    };
    EXPECT_EQ(step(100), 0.0);
    EXPECT_EQ(step(150), 0.0);
    EXPECT_NEAR(step(50), 0.1, 1e-12) << "the first page at 0.3 s";
    EXPECT_NEAR(step(50), 0.1, 1e-12);
    EXPECT_NEAR(step(50), 0.2, 1e-12) << "then every 0.1 s";
    for (int i = 0; i < 6; ++i)
        step(100);
    EXPECT_NEAR(f.slider->GetValue(), 0.8, 1e-12);
    EXPECT_DOUBLE_EQ(step(100), 102.0 / 127.0) << "up to the pointer";
    EXPECT_DOUBLE_EQ(step(100), 102.0 / 127.0) << "and no further";

    // Off the slider the paging pauses; the capture keeps it alive until the release.
    window.MoveTo(Fixture::At(120, 100));
    window.MoveTo(Fixture::At(20, 18));
    window.MoveTo(Fixture::At(20, 100));
    // While the pointer is off the slider no page is taken, even after 500 ms.
    step(500);
    EXPECT_DOUBLE_EQ(f.slider->GetValue(), 102.0 / 127.0);
    // The release ends the paging and drops every idle request the slider held.
    window.Release(1, Fixture::At(20, 100));
    EXPECT_FALSE(f.slider->IsPaging());
    EXPECT_EQ(f.slider->GetIdleRequestCount(), 0);
}

// A click pages once, from 0 to 0.1 at x 150. The click at x 20 pages back, but its target is 20 -
// 8 = 12, that is (12 - 10)/127 = 2/127, so the page stops there instead of reaching 0.
TEST(LSliderTest, AClickOnTheBodyPagesOnceAndADisabledSliderDoesNotPage)
{
    Fixture f;
    auto& window = *f.harness.window;
    window.Click(1, Fixture::At(150, 18));
    EXPECT_NEAR(f.slider->GetValue(), 0.1, 1e-12);
    window.Click(1, Fixture::At(20, 18));
    EXPECT_DOUBLE_EQ(f.slider->GetValue(), 2.0 / 127.0) << "back toward the start, as far as the pointer";

    // Disabled, the slider shows look 2, and a press on its body starts no paging.
    f.slider->SetEnabled(false);
    EXPECT_EQ(f.slider->GetFirstWeightedLookIndex(), 2);
    window.Press(1, Fixture::At(150, 18));
    EXPECT_FALSE(f.slider->IsPaging());
    window.Release(1, Fixture::At(150, 18));
    f.slider->SetEnabled(true);
    ASSERT_TRUE(f.slider->ContainsFocus()) << "the clicks focused the thumb";
    EXPECT_EQ(f.slider->GetFirstWeightedLookIndex(), 1);
}

// SetValueAndRead takes and answers range units: 63.5 of 127 stores 0.5, and 500 is clamped to
// 127.
TEST(LSliderTest, SetValueAndReadAnswersInRangeUnits)
{
    Fixture f;
    EXPECT_EQ(f.slider->SetValueAndRead(63.5), 63.5);
    EXPECT_EQ(f.slider->GetValue(), 0.5);
    EXPECT_EQ(f.slider->SetValueAndRead(500.0), 127.0) << "clamped into the range";
    // During a drag the slider defers, and the stored value is what is answered.
    f.harness.window->Press(1, Fixture::At(147, 18));
    // After the clamp the thumb spans 137 to 153, so the press at 147 is on it. Moving to 140
    // drags the thumb to 130, which is what SetValueAndRead answers; the deferred 3.0 is applied
    // on release.
    f.harness.window->MoveTo(Fixture::At(140, 18));
    const double dragged = f.slider->NormalizedToValue(f.slider->GetValue());
    EXPECT_EQ(f.slider->SetValueAndRead(3.0), dragged);
    f.harness.window->Release(1, Fixture::At(140, 18));
    EXPECT_EQ(f.slider->NormalizedToValue(f.slider->GetValue()), 3.0);
}
} // namespace SliderTesting

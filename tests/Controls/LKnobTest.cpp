// The knob in a headless window: a 64-by-64 knob at (20, 20) whose look list is a film strip,
// built from a skin with its create parameters, or by hand where its overlays need images.
#include "Controls/LKnob.h"

#include "SkinModel/LDockedPart.h"
#include "SkinModel/LLook.h"
#include "SkinModel/LLookDescriptor.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "SkinModel/LVisualPartDescriptor.h"
#include "Utilities/Graphics/LBitmap.h"
#include "tests/Controls/ValueControlTesting.h"
#include "tests/support/FixedLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace KnobTesting
{
using NV::ControlRCPtr;
using NV::LKnob;
using NV::PointT;
using NV::RCPtr;
using ValueTesting::Changed;
using ValueTesting::LPosted;
namespace Json = ControlTesting::Json;

// A skin of one knob with the frames and the create parameters ("name": "value" pairs).
std::string Skin(std::int32_t frames, const std::string& params)
{
    std::string looks;
    for (std::int32_t i = 0; i < frames; ++i)
        looks += (i > 0 ? ", " : "") + std::string(R"("Solid")");
    std::string record = R"({"name": "knob", "class": "Framework.Knob", "skin": "Strip", "layout": )" +
                         Json::Layout(20, 20, 64, 64, 0, 1);
    if (!params.empty())
        record += R"(, "createParams": )" + params;
    record += "}";
    return "{" + ValueTesting::Elements() + R"(, "controls": [
            {"class": "Framework.Knob", "skin": "Strip", "lookList": [)" +
           looks + R"(]}], "skins": [{"name": "S", "subControls": [)" + record + "]}]}";
}

struct Fixture
{
    explicit Fixture(std::int32_t frames = 64, const std::string& params = "", std::uint32_t dpi = 0)
        : harness(Skin(frames, params), 600, 400)
    {
        if (dpi != 0)
            harness.window->SetOSDpi(dpi, dpi);
        harness.Register<LKnob>();
        knob = harness.Create<LKnob>(L"knob");
        if (knob)
            posted->WatchValues(ControlRCPtr(knob));
    }
    // A drag through the points of the knob, pressed at the first and released at the last.
    void Drag(std::initializer_list<PointT<std::int32_t>> points)
    {
        auto& window = *harness.window;
        const PointT<std::int32_t> first = *points.begin();
        window.Press(1, {20 + first.x, 20 + first.y});
        for (const PointT<std::int32_t>& p : points)
            window.MoveTo({20 + p.x, 20 + p.y});
    }

    ControlTesting::LSkinHarness harness;
    RCPtr<LKnob> knob;
    const RCPtr<LPosted> posted = NV::MakeRC<LPosted>();
};

TEST(LKnobTest, ReadsItsGestureFromTheCreateParameters)
{
    struct Case
    {
        const char* what;
        std::string params;
        bool radial;
        double start, end, multiplier;
        std::int32_t linearRange;
    };
    const Case cases[] = {
        {"none: linear over the frames", "", false, 0, 0, 0.25, 128},
        {"angles brought into [0, 360)",
         Json::Params({{"RADIAL_GESTURE_START_ANGLE", "-90"}, {"RADIAL_GESTURE_END_ANGLE", "450"}}), true,
         270, 90, 0.25, 0},
        {"the multiplier alone",
         Json::Params({{"FINE_ADJUST_MULTIPLIER", "0.5"}, {"RADIAL_GESTURE_END_ANGLE", "0"}}), false, 0, 0,
         0.5, 128},
        {"leading numbers as C reads them",
         Json::Params({{"LINEAR_GESTURE_FULL_RANGE", "200px"}, {"FINE_ADJUST_MULTIPLIER", "zero"}}), false, 0,
         0, 0.25, 200},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fixture f(64, c.params);
        ASSERT_TRUE(f.knob);
        EXPECT_EQ(f.knob->IsRadial(), c.radial);
        EXPECT_EQ(f.knob->GetStartAngle(), c.start);
        EXPECT_EQ(f.knob->GetEndAngle(), c.end);
        EXPECT_EQ(f.knob->GetFineAdjustMultiplier(), c.multiplier);
        EXPECT_EQ(f.knob->GetLinearFullRange(), c.linearRange);
        EXPECT_EQ(f.knob->GetFrameCount(), 64);
        EXPECT_EQ(f.knob->GetRangeMaximum(), 127.0);
        EXPECT_EQ(f.knob->GetCentre(), (PointT<std::int32_t>{32, 32}));
    }
    // round(128 / 48) x 48.
    EXPECT_EQ(Fixture(48).knob->GetLinearFullRange(), 144);
}

TEST(LKnobTest, ALinearDragMovesOneStepAPixelAndAQuarterAsFarWithCtrl)
{
    Fixture f;
    f.Drag({{32, 32}, {42, 32}});
    EXPECT_DOUBLE_EQ(f.knob->GetValue(), 10.0 / 127.0) << "right increases";
    f.harness.window->MoveTo({20 + 42, 20 + 28});
    EXPECT_DOUBLE_EQ(f.knob->GetValue(), 14.0 / 127.0) << "up increases";
    EXPECT_EQ(f.knob->GetFirstWeightedLookIndex(), 7) << "round(63 x 14 / 127)";
    f.harness.window->Release(1, {20 + 42, 20 + 28});

    Fixture fine;
    fine.harness.services.modifierFlags = 0x1;
    fine.Drag({{32, 32}, {72, 32}});
    const double steps = 128.0 / 0.25 - 1.0;
    EXPECT_DOUBLE_EQ(fine.knob->GetValue(), std::round(40.0 / 127.0 * 0.25 * steps) / steps);
    EXPECT_NEAR(fine.knob->GetValue(), 10.0 / 127.0, 0.5 / steps);
}

TEST(LKnobTest, ALinearDragTurnsAsFarAtEveryResolution)
{
    // The same gesture in the skin's units, moved a device pixel at a time: 20 units right, then
    // 6 up, at 96 and 192 DPI.
    for (const std::uint32_t dpi : {96u, 192u})
    {
        SCOPED_TRACE(dpi);
        Fixture f(64, "", dpi);
        ASSERT_TRUE(f.knob);
        const std::int32_t scale = static_cast<std::int32_t>(dpi / 96);
        const PointT<std::int32_t> centre{(20 + 32) * scale, (20 + 32) * scale};
        auto& window = *f.harness.window;
        window.Press(1, centre);
        for (std::int32_t x = 1; x <= 20 * scale; ++x)
            window.MoveTo({centre.x + x, centre.y});
        EXPECT_DOUBLE_EQ(f.knob->GetValue(), 20.0 / 127.0);
        for (std::int32_t y = 1; y <= 6 * scale; ++y)
            window.MoveTo({centre.x + 20 * scale, centre.y - y});
        EXPECT_DOUBLE_EQ(f.knob->GetValue(), 26.0 / 127.0);
        window.Release(1, {centre.x + 20 * scale, centre.y - 6 * scale});
    }
}

TEST(LKnobTest, ADiagonalDragCountsTheAxisItsBendChooses)
{
    // Right 10, then right 2 and down 3: the bend (12 - 3 > 0) with the larger downward step drops
    // the downward part, so the value rises by 2 instead of falling by 1.
    Fixture f;
    f.Drag({{20, 20}, {30, 20}, {32, 23}});
    EXPECT_DOUBLE_EQ(f.knob->GetValue(), 12.0 / 127.0);
    // A move straight from rest counts both axes: right 5 and down 3 is 2 steps.
    Fixture g;
    g.Drag({{20, 20}, {25, 23}});
    EXPECT_DOUBLE_EQ(g.knob->GetValue(), 2.0 / 127.0);
}

TEST(LKnobTest, TheRadialGestureFollowsTheAngleAndSplitsTheDeadZone)
{
    Fixture f(64, Json::Params({{"RADIAL_GESTURE_START_ANGLE", "225"}, {"RADIAL_GESTURE_END_ANGLE", "135"}}));
    struct Case
    {
        PointT<std::int32_t> at;
        double value;
    };
    // 0 degrees is straight up and angles grow clockwise; the arc runs from 225 over 0 to 135.
    const Case cases[] = {
        {{32, 60}, 1.0},           // 180, straight down: the dead zone's middle belongs to the end
        {{16, 60}, 0.0},           // about 210: the half nearer the start
        {{4, 4}, 90.0 / 270.0},    // 315
        {{32, 4}, 135.0 / 270.0},  // 0, straight up
        {{60, 32}, 225.0 / 270.0}, // 90
    };
    for (const Case& c : cases)
    {
        f.knob->ApplyDragPosition(c.at.x, c.at.y);
        EXPECT_DOUBLE_EQ(f.knob->GetValue(), c.value) << c.at.x << "," << c.at.y;
    }
    f.knob->ApplyDragPosition(32, 32);
    EXPECT_DOUBLE_EQ(f.knob->GetValue(), 225.0 / 270.0) << "the centre itself changes nothing";
    // A press jumps to the pressed angle at once.
    f.Drag({{32, 4}, {32, 4}});
    f.harness.window->MoveTo({20 + 33, 20 + 4});
    EXPECT_NEAR(f.knob->GetValue(), 135.0 / 270.0, 0.01);
}

TEST(LKnobTest, AValueSetDuringADragWaitsAndKeysStepLikeTheSliders)
{
    Fixture f;
    f.Drag({{32, 32}, {37, 32}});
    EXPECT_DOUBLE_EQ(f.knob->SetValue(0.5), 5.0 / 127.0);
    f.harness.window->Release(1, {20 + 37, 20 + 32});
    EXPECT_EQ(f.knob->GetValue(), 0.5);
    EXPECT_EQ(f.posted->Take(),
              (std::vector<std::wstring>{L"NID_VALUE_CHANGE_CAPTURE true", Changed(5.0 / 127.0), Changed(0.5),
                                         L"NID_VALUE_CHANGE_CAPTURE false"}));

    auto& window = *f.harness.window;
    ASSERT_GE(f.knob->SetFocus(true), 0);
    ASSERT_TRUE(f.knob->HasFocus());
    window.KeyDown(0x27);
    window.KeyDown(0x26, true);
    window.modifiers = 0x8;
    window.KeyDown(0x27);
    window.modifiers = 0;
    EXPECT_DOUBLE_EQ(f.knob->GetValue(), 0.5 + 2.0 / 127.0);
    // The window takes the focus away while Up is held.
    f.knob->OnFocusLost();
    window.Wheel({20 + 32, 20 + 32}, 0);
    EXPECT_DOUBLE_EQ(f.knob->GetValue(), 0.5 + 1.0 / 127.0);
    const std::vector<std::wstring> posted = f.posted->Take();
    ASSERT_EQ(posted.size(), 5u);
    EXPECT_EQ(posted[0], L"NID_VALUE_CHANGE_KEY_DOWN 20270000");
    EXPECT_EQ(posted[3], L"NID_VALUE_CHANGE_KEY_UP none");
}

TEST(LKnobTest, WithoutFramesOrRangeDragsDoNothing)
{
    Fixture none(0);
    ASSERT_TRUE(none.knob);
    EXPECT_EQ(none.knob->GetLinearFullRange(), 0);
    none.Drag({{32, 32}, {50, 20}});
    EXPECT_EQ(none.knob->GetValue(), 0.0);

    Fixture one(64, Json::Params({{"LINEAR_GESTURE_FULL_RANGE", "1"}}));
    one.Drag({{32, 32}, {50, 20}});
    EXPECT_EQ(one.knob->GetValue(), 0.0);
}

// A look whose client is a 4-by-4 image of the colour, and a plain frame.
RCPtr<NV::LLook> ImageLook(const NV::LColor& colour)
{
    const RCPtr<NV::LBitmap> bitmap = NV::LBitmap::CreateFilledBitmap({4, 4}, colour);
    const auto part = NV::LVisualPartDescriptor::FindOrCreateFromBitmap(bitmap, 0, 1.0f, {});
    const auto client = NV::LDockedPart::Create(part, NV::LDockPlacement{15, 0, 0, 0, 0});
    RCPtr<NV::LLook> look;
    NV::LLook::Create(
        look, NV::LLookDescriptor::Create(NV::LLookDescriptorBase::FindOrCreate(client, nullptr, nullptr)),
        false);
    return look;
}

TEST(LKnobTest, TheOverlaysLieOnEveryFrameWhileTheyApply)
{
    ControlTesting::LSkinHarness harness("{" + ValueTesting::Elements() + R"(, "skins": [{"name": "S"}]})");
    RCPtr<LKnob> knob(new LKnob(harness.root, L"knob"));
    knob->SetLayout(ControlTesting::FixedLayout(20, 20, 64, 64));
    for (int i = 0; i < 3; ++i)
        knob->AddLook(NV::MakeRC<NV::LLook>());
    knob->AddLook(RCPtr<NV::LLook>());
    knob->AddLook(ImageLook(NV::LColor{1.0f, 1.0f, 1.0f, 1.0f}));
    knob->AddLook(ImageLook(NV::LColor{0.0f, 0.0f, 0.0f, 1.0f}));
    knob->SetNotFocusable(false);
    ASSERT_EQ(knob->Initialize(), S_OK);
    ASSERT_EQ(knob->OnCreated(), S_OK);
    knob->SetCreated(true);
    knob->CalculatePlacement();
    // The condition word the factory takes when it finishes a control.
    knob->UpdateConditions();
    EXPECT_EQ(knob->GetFrameCount(), 3);
    EXPECT_EQ(knob->GetFocusOverlayLook(), 4);
    EXPECT_EQ(knob->GetDisabledOverlayLook(), 5);
    const auto overlaid = [&](int frame)
    {
        return knob->GetLook(frame)->GetOverlayPart().Get() != nullptr;
    };
    EXPECT_FALSE(overlaid(0));

    knob->SetFocus(true);
    ASSERT_TRUE(knob->HasFocus());
    EXPECT_TRUE(overlaid(0) && overlaid(1) && overlaid(2));
    knob->OnFocusLost();
    EXPECT_FALSE(overlaid(0) || overlaid(1) || overlaid(2));
    knob->SetEnabled(false);
    EXPECT_TRUE(overlaid(0) && overlaid(2));
    knob->SetEnabled(true);
    EXPECT_FALSE(overlaid(1));

    // Without overlay looks focus changes no frame.
    RCPtr<LKnob> plain(new LKnob(harness.root, L"plain"));
    plain->SetLayout(ControlTesting::FixedLayout(100, 20, 64, 64));
    plain->AddLook(NV::MakeRC<NV::LLook>());
    plain->SetNotFocusable(false);
    plain->Initialize();
    plain->OnCreated();
    plain->SetCreated(true);
    EXPECT_EQ(plain->GetFocusOverlayLook(), -1);
    plain->SetFocus(true);
    EXPECT_FALSE(plain->GetLook(0)->GetOverlayPart());
}
} // namespace KnobTesting

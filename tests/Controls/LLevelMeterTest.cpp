// The level meter built by hand under a headless window: a horizontal meter of 200 x 20 and a
// vertical one of 20 x 100, each holding the overlay panel, the peak marks "peakLo" and "peakHi"
// and a plain control as the clip light. On the vertical meter "peakLo" stands at y 90 and
// "peakHi" at y 10; on the horizontal one at x 0 and x 180.
#include "Controls/LLevelMeter.h"

#include "Controls/LPanel.h"
#include "Notification/NotificationNames.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "tests/ControlBase/PointerTesting.h"
#include "tests/support/FixedLayout.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using ControlTesting::FixedLayout;
using ControlTesting::LTestRootWindow;
using NV::ControlRCPtr;
using NV::LLevelMeter;
using NV::RCPtr;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

template <class T>
RCPtr<T> Child(const ControlRCPtr& parent, const wchar_t* name, double x, double y, double w, double h)
{
    RCPtr<T> control(new T(parent, name));
    control->SetLayout(FixedLayout(x, y, w, h));
    control->CalculatePlacement();
    return control;
}

// The children a meter is built with.
struct Parts
{
    bool overlay = true;
    bool peakHigh = true;
    bool light = true;
};

struct Meter
{
    explicit Meter(bool vertical, Parts parts = Parts())
    {
        window->SetRootControl(root);
        root->SetLayout(FixedLayout(0, 0, 400, 200));
        root->SetCreated(true);
        root->CalculatePlacement();
        meter = vertical ? Child<LLevelMeter>(root, L"meter", 10, 10, 20, 100)
                         : Child<LLevelMeter>(root, L"meter", 10, 10, 200, 20);
        if (parts.overlay)
            overlay = Child<NV::LPanel>(meter, L"activeOverlay", 0, 0, 5, 5);
        peakLow = vertical ? Child<NV::LPanel>(meter, L"peakLo", 0, 90, 20, 2)
                           : Child<NV::LPanel>(meter, L"peakLo", 0, 0, 2, 20);
        if (parts.peakHigh)
            peakHigh = vertical ? Child<NV::LControl>(meter, L"peakHi", 0, 10, 20, 2)
                                : Child<NV::LControl>(meter, L"peakHi", 180, 0, 2, 20);
        if (parts.light)
            light = Child<NV::LControl>(meter, L"clipButton", 0, 0, 4, 4);
        for (const ControlRCPtr& child : {ControlRCPtr(overlay), ControlRCPtr(peakLow)})
            if (child)
                child->Initialize();
        EXPECT_EQ(meter->Initialize(), S_OK);
        EXPECT_EQ(meter->OnCreated(), S_OK);
        meter->SetCreated(true);
    }

    // The overlay's length on the meter's axis; nothing when it is hidden (by the layout's flag,
    // as for the peak mark below).
    std::optional<double> BarLength() const
    {
        if (!overlay->GetLayout()->visible)
            return std::nullopt;
        return meter->GetAxis() == 0 ? overlay->GetRect().width : overlay->GetRect().height;
    }
    // The peak mark's position offset on the axis; nothing when it is hidden. The layout's flag
    // is read, not IsVisible: a mark shown at an offset that is no number has no size and would
    // pass for hidden.
    std::optional<double> PeakOffset() const
    {
        if (!peakLow->GetLayout()->visible)
            return std::nullopt;
        NV::PositionPlacement position;
        NV::PlacementReference size;
        peakLow->GetPlacement(meter->GetAxis(), position, size);
        return position.absOffset;
    }
    bool Lit() const { return light->GetValue() >= 0.5; }

    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    RCPtr<LTestRootWindow> window = LTestRootWindow::Create(400, 200);
    ControlRCPtr root{new NV::LControl(nullptr, L"root")};
    RCPtr<LLevelMeter> meter;
    RCPtr<NV::LPanel> overlay;
    RCPtr<NV::LPanel> peakLow;
    ControlRCPtr peakHigh;
    ControlRCPtr light;
};

TEST(LLevelMeterTest, CreationHidesTheTemplateChildrenTakesNoFocusAndLendsTheMetersToolTip)
{
    Meter m(true);
    EXPECT_EQ(m.meter->GetAxis(), 1);
    EXPECT_EQ(Meter(false).meter->GetAxis(), 0);
    EXPECT_FALSE(m.peakLow->IsVisible(false));
    EXPECT_FALSE(m.peakHigh->IsVisible(false));
    for (const ControlRCPtr& control :
         {ControlRCPtr(m.meter), ControlRCPtr(m.overlay), ControlRCPtr(m.peakLow), m.peakHigh, m.light})
        EXPECT_TRUE(control->IsNotFocusable()) << std::wstring(control->GetName().GetBuffer());
    // The bar and the peak mark show the meter's tool tip; the light keeps its own.
    EXPECT_EQ(m.overlay->GetToolTipSource(), ControlRCPtr(m.meter));
    EXPECT_EQ(m.peakLow->GetToolTipSource(), ControlRCPtr(m.meter));
    EXPECT_EQ(m.light->GetToolTipSource(), m.light);
}

TEST(LLevelMeterTest, BarLengthAndPeakOffsetFollowTheLevels)
{
    const struct
    {
        bool vertical;
        double level;
        double peak;
        std::optional<double> bar;
        std::optional<double> peakOffset;
    } cases[] = {
        {false, 0.5, 0.0, 100, std::nullopt},
        {false, 0.002, 0.0, std::nullopt, std::nullopt},
        {false, 0.004, 0.0, 1, std::nullopt},
        {false, 1.0, 0.5, 200, 90},
        {true, 0.25, 0.0, 75, std::nullopt},
        {true, 0.25, 0.5, 75, -40},
        {true, 1.0, 0.0, std::nullopt, std::nullopt},
        // Levels and peaks that are no number or endless show neither bar nor mark.
        {true, 0.25, kNaN, 75, std::nullopt},
        {false, 0.5, kInfinity, 100, std::nullopt},
        {true, 0.25, -kInfinity, 75, std::nullopt},
        {false, kNaN, 0.5, std::nullopt, 90},
        {false, kInfinity, 0.0, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
    {
        Meter m(c.vertical);
        m.meter->SetLevels(c.level, c.peak, 0);
        EXPECT_EQ(m.BarLength(), c.bar) << c.vertical << " " << c.level;
        EXPECT_EQ(m.PeakOffset(), c.peakOffset) << c.vertical << " " << c.peak;
        // The value is stored clamped; a NaN level leaves it at 0.
        EXPECT_EQ(m.meter->GetValue(), std::isnan(c.level) ? 0.0 : std::clamp(c.level, 0.0, 1.0));
    }
    // Back to peak 0 hides the mark again.
    Meter m(true);
    m.meter->SetLevels(0.5, 0.5, 0);
    EXPECT_EQ(m.PeakOffset(), -40);
    m.meter->SetLevels(0.5, 0.0, 0);
    EXPECT_EQ(m.PeakOffset(), std::nullopt);
    m.meter->SetLevels(0.5, 0.5, 0);
    m.meter->SetLevels(0.5, kNaN, 0);
    EXPECT_EQ(m.PeakOffset(), std::nullopt) << "a NaN peak hides a shown mark";
}

TEST(LLevelMeterTest, TheClipLightFollowsNewClipValuesAndLatches)
{
    // Each row: latching, then the clip values in turn and whether the light is lit after each.
    const struct
    {
        bool latching;
        std::vector<std::pair<std::int32_t, bool>> steps;
    } rows[] = {
        {false, {{0, false}, {1, true}, {1, false}, {2, true}, {2, false}}},
        {true, {{0, false}, {1, true}, {1, true}, {1, true}, {2, true}}},
    };
    for (const auto& row : rows)
    {
        Meter m(false);
        EXPECT_EQ(m.meter->SetClipLatching(row.latching), S_OK);
        for (const auto& [clip, lit] : row.steps)
        {
            m.meter->SetLevels(0.5, 0.0, clip);
            EXPECT_EQ(m.Lit(), lit) << row.latching << " clip " << clip;
            EXPECT_EQ(m.meter->IsClipLit(), lit);
            EXPECT_EQ(m.meter->GetClipCount(), clip);
        }
    }
}

TEST(LLevelMeterTest, AClickOnTheLatchedLightDarkensItAndPostsOnce)
{
    Meter m(false);
    RCPtr<PointerTesting::LNotificationLog> log(new PointerTesting::LNotificationLog);
    log->Watch(m.meter, {NV::NID_CLIPLIGHT_UNLATCHED});
    ASSERT_EQ(m.meter->SetClipLatching(true), S_OK);
    m.meter->SetLevels(0.5, 0.0, 1);
    ASSERT_TRUE(m.Lit());
    m.light->PostNotificationNamed(NV::NID_LEFT_CLICK);
    EXPECT_FALSE(m.Lit());
    EXPECT_EQ(log->Take(), std::vector<std::wstring>{L"meter:NID_CLIPLIGHT_UNLATCHED"});
    m.light->PostNotificationNamed(NV::NID_LEFT_CLICK);
    EXPECT_TRUE(log->Take().empty()) << "a dark light posts nothing";

    // Latching off again: clicks are no longer watched.
    m.meter->SetLevels(0.5, 0.0, 2);
    ASSERT_EQ(m.meter->SetClipLatching(false), S_OK);
    m.light->SetValue(1.0);
    m.light->PostNotificationNamed(NV::NID_LEFT_CLICK);
    EXPECT_TRUE(m.Lit());
    EXPECT_TRUE(log->Take().empty());
}

TEST(LLevelMeterTest, SetClipLatchingAlwaysDarkensTheLight)
{
    for (const bool latch : {false, true})
    {
        Meter m(false);
        ASSERT_EQ(m.meter->SetClipLatching(latch), S_OK);
        m.meter->SetLevels(0.5, 0.0, 1);
        ASSERT_TRUE(m.Lit());
        EXPECT_EQ(m.meter->SetClipLatching(latch), S_OK) << "unchanged flag";
        EXPECT_FALSE(m.Lit()) << latch;
    }
    Meter bare(false, {.light = false});
    EXPECT_EQ(bare.meter->SetClipLatching(true), E_FAIL);
    EXPECT_FALSE(bare.meter->IsClipLit());
    bare.meter->SetLevels(0.5, 0.0, 3);
    EXPECT_EQ(bare.meter->GetClipCount(), 3);
}

TEST(LLevelMeterTest, AValueSetFromOutsideShowsTheLevelWithoutPeakAndDarkensTheLight)
{
    Meter m(true);
    m.meter->SetLevels(0.5, 0.5, 1);
    ASSERT_TRUE(m.Lit());
    ASSERT_EQ(m.PeakOffset(), -40);
    m.meter->SetValue(0.25);
    EXPECT_EQ(m.BarLength(), 75);
    EXPECT_EQ(m.PeakOffset(), std::nullopt);
    EXPECT_FALSE(m.Lit());
}

TEST(LLevelMeterTest, WithoutOverlayOrPeakHighTheMissingStepsAreSkipped)
{
    // A value applied before the children are bound only sets the value.
    RCPtr<LLevelMeter> early(new LLevelMeter(nullptr, L"early"));
    early->SetLevels(0.5, 0.5, 1);
    EXPECT_EQ(early->GetValue(), 0.5);

    Meter noOverlay(false, {.overlay = false});
    noOverlay.meter->SetLevels(0.5, 0.5, 0);
    EXPECT_EQ(noOverlay.meter->GetValue(), 0.5);
    EXPECT_FALSE(noOverlay.peakLow->IsVisible(false));

    Meter noPeak(true, {.peakHigh = false});
    noPeak.meter->SetLevels(0.25, 0.5, 0);
    EXPECT_EQ(noPeak.BarLength(), 75);
    EXPECT_FALSE(noPeak.peakLow->IsVisible(false)) << "no peak mark without peakHi";
}
} // namespace

// The progress bar built by hand under a headless window: a bar 200 pixels wide holding the
// overlay panel 1 pixel inside it and the two labels, on the fake clock of the application
// services. The words are the framework message table's English ones.
#include "Controls/LProgressBar.h"

#include "Controls/LLabel.h"
#include "Controls/LPanel.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "tests/support/FixedLayout.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ControlTesting::FixedLayout;
using ControlTesting::LTestRootWindow;
using NV::ControlRCPtr;
using NV::LProgressBar;
using NV::RCPtr;

// Computes the placement right away, so every child already has its rect before the fixture
// initializes the bar.
template <class T>
RCPtr<T> Child(const ControlRCPtr& parent, const wchar_t* name, double x, double y, double w, double h)
{
    RCPtr<T> control(new T(parent, name));
    control->SetLayout(FixedLayout(x, y, w, h));
    control->CalculatePlacement();
    return control;
}

struct ProgressBar
{
    // Without the time label when asked; the percent label of another class when asked.
    explicit ProgressBar(bool withTimeLabel = true, bool plainPercentLabel = false)
    {
        window->SetRootControl(root);
        root->SetLayout(FixedLayout(0, 0, 400, 100));
        root->SetCreated(true);
        root->CalculatePlacement();
        bar = Child<LProgressBar>(root, L"progress", 10, 10, 200, 20);
        // The overlay sits 1 pixel inside the 200-pixel bar; the tests expect the bar to set its
        // width from the value, 0.5 giving 100, while its x stays 1.
        overlay = Child<NV::LPanel>(bar, L"activeOverlay", 1, 1, 10, 18);
        // With plainPercentLabel the child is a plain LControl under the label's name, which the
        // last test expects the bar to skip.
        percent = plainPercentLabel
                      ? Child<NV::LControl>(bar, L"percentCompleteLabel", 0, 30, 40, 15)
                      : ControlRCPtr(Child<NV::LLabel>(bar, L"percentCompleteLabel", 0, 30, 40, 15));
        if (withTimeLabel)
            time = Child<NV::LLabel>(bar, L"timeRemainingLabel", 50, 30, 150, 15);
        // The overlay is initialized first, then the bar's Initialize and OnCreated run, then its
        // created flag is set; any result other than S_OK fails the test.
        EXPECT_EQ(overlay->Initialize(), S_OK);
        EXPECT_EQ(bar->Initialize(), S_OK);
        EXPECT_EQ(bar->OnCreated(), S_OK);
        bar->SetCreated(true);
    }

    // Only usable when the fixture was built with the time label, since time is left empty
    // otherwise.
    std::wstring TimeText() const { return time->GetText().GetBuffer(); }
    std::wstring PercentText() const { return percent->GetText().GetBuffer(); }
    // Moves the clock to the time (ms) and sets the value there.
    void At(std::uint32_t ms, double value)
    {
        // The clock moves before SetValue, so the value is taken at this time, which the estimate
        // reads.
        services.milliseconds = ms;
        bar->SetValue(value);
    }

    // Members are built in declaration order and destroyed in reverse, so the fake services and
    // their scope exist before the window and controls and outlive them.
    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    RCPtr<LTestRootWindow> window = LTestRootWindow::Create(400, 100);
    ControlRCPtr root{new NV::LControl(nullptr, L"root")};
    RCPtr<LProgressBar> bar;
    RCPtr<NV::LPanel> overlay;
    ControlRCPtr percent;
    ControlRCPtr time;
};

TEST(LProgressBarTest, TimeTextsSpellHoursMinutesAndSeconds)
{
    ProgressBar b;
    EXPECT_FALSE(b.time->IsVisible(false)) << "hidden until the first time is given";
    const struct
    {
        std::int32_t seconds;
        const wchar_t* text;
    } cases[] = {
        {59, L"59 Seconds Remaining"},
        {61, L"1 Minute 1 Second Remaining"},
        {120, L"2 Minutes 0 Seconds Remaining"},
        {1, L"1 Second Remaining"},
        {0, L"0 Seconds Remaining"},
        {-5, L"0 Seconds Remaining"},
        {3600, L"1 Hour 0 Minutes 0 Seconds Remaining"},
        {3601, L"1 Hour 0 Minutes 1 Second Remaining"},
        {7260, L"2 Hours 1 Minute 0 Seconds Remaining"},
    };
    // One bar serves every case, each text replacing the last: 7260 seconds is 2 × 3600 + 60, so 2
    // hours 1 minute 0 seconds, and -5 shows as 0.
    for (const auto& c : cases)
    {
        b.bar->SetTimeRemaining(c.seconds);
        EXPECT_EQ(b.TimeText(), c.text) << c.seconds;
    }
    EXPECT_TRUE(b.time->IsVisible(false));
}

TEST(LProgressBarTest, OverlayWidthAndPercentFollowTheValue)
{
    ProgressBar b;
    EXPECT_FALSE(b.overlay->IsVisible(false)) << "value 0";
    EXPECT_EQ(b.PercentText(), L"0");
    const struct
    {
        double value;
        double width; // 0: hidden
        const wchar_t* percent;
    } cases[] = {
        {0.003, 1, L"0"}, {0.002, 0, L"0"}, {0.5, 100, L"50"}, {0.126, 25, L"13"}, {1.0, 200, L"100"},
    };
    // The expected width is value × 200 rounded to the nearest pixel, and a width of 0 hides the
    // overlay: 0.003 gives 0.6 → 1, 0.002 gives 0.4 → hidden, 0.126 gives 25.2 → 25, and the
    // percent 12.6 → 13.
    for (const auto& c : cases)
    {
        b.bar->SetValue(c.value);
        EXPECT_EQ(b.overlay->IsVisible(false), c.width > 0) << c.value;
        if (c.width > 0)
        {
            EXPECT_EQ(b.overlay->GetRect().width, c.width) << c.value;
        }
        EXPECT_EQ(b.overlay->GetRect().x, 1.0) << "it keeps its place";
        EXPECT_EQ(b.PercentText(), c.percent) << c.value;
    }
}

TEST(LProgressBarTest, EstimateIsTheAverageRateShownOnlyPastTheReferencePoint)
{
    ProgressBar b;
    b.At(0, 0.2);
    b.bar->EnableTimeEstimate(true);
    b.At(500, 0.1);
    b.At(800, 0.15);
    EXPECT_FALSE(b.time->IsVisible(false)) << "no growth beyond the starting 0.2";
    // (ms, value, text): the rate is the average since 0.2 at 0 ms.
    const struct
    {
        std::uint32_t at;
        double value;
        const wchar_t* text;
    } steps[] = {
        {1000, 0.3, L"7 Seconds Remaining"}, // 0.7 at 0.1 a second; 1 s: the reference stays
        {1600, 0.4, L"5 Seconds Remaining"}, // 0.6 at 0.125; more than 1 s: the reference moves
        {2000, 0.38, L"5 Seconds Remaining"},
        {2400, 0.5, L"4 Seconds Remaining"},  // 0.5 at 0.125; the reference stays at 0.4
        {2500, 0.46, L"5 Seconds Remaining"}, // still beyond the reference 0.4
        {3000, 1.0, L"0 Seconds Remaining"},
    };
    // At 1600 ms, 0.6 left at 0.125 a second is 4.8, shown as 5; at 2500 ms, 0.26 gained in 2.5 s
    // is 0.104 a second and 0.54 left gives 5.19, shown as 5, so the cases fit rounding to the
    // nearest second. At 2000 ms, 0.38 is under the reference 0.4; computed, it would give 7, so
    // the earlier 5 is kept.
    for (const auto& step : steps)
    {
        b.At(step.at, step.value);
        EXPECT_EQ(b.TimeText(), step.text) << step.at << " ms";
    }
    EXPECT_FALSE(b.bar->IsEstimating()) << "off by itself at 1";

    // Switching on twice keeps the first start point.
    b.At(4000, 0.0);
    b.bar->EnableTimeEstimate(true);
    b.At(5000, 0.1);
    // Had this call restarted from 0.1 at 5000 ms, the rate at 6000 ms would be 0.22 a second and
    // the text 3 (0.68 / 0.22 = 3.09) instead of 4.
    b.bar->EnableTimeEstimate(true);
    b.At(6000, 0.32);
    EXPECT_EQ(b.TimeText(), L"4 Seconds Remaining") << "0.68 at 0.16 a second since 4000 ms";
}

TEST(LProgressBarTest, AnEstimateBeyond32BitsIsHeldAtTheLargestCount)
{
    ProgressBar b;
    b.bar->EnableTimeEstimate(true);
    // From 0 at 0 ms, 1e-9 in 1000 s is 1e-12 a second, about 1e12 seconds left; the count is held
    // at 2147483647, which is 596523 × 3600 + 14 × 60 + 7.
    b.At(1000000, 1e-9);
    EXPECT_EQ(b.TimeText(), L"596523 Hours 14 Minutes 7 Seconds Remaining");
}

TEST(LProgressBarTest, MissingChildrenOrOnesOfAnotherClassAreLeftOut)
{
    // The time is set and the estimate runs to 1 with no time label present, and the overlay still
    // reaches the full 200.
    ProgressBar b(false, true);
    b.bar->SetTimeRemaining(61);
    b.bar->EnableTimeEstimate(true);
    b.At(1000, 0.5);
    b.At(3000, 1.0);
    EXPECT_EQ(b.PercentText(), L"") << "a plain control is not the percent label";
    EXPECT_EQ(b.overlay->GetRect().width, 200.0);
}
} // namespace

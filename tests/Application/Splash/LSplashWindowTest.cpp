// The splash's timing on its own thread, driven by a clock the test moves; no window.
#include "Application/LSplashWindow.h"

#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace
{
using namespace std::chrono_literals;

class ManualClock : public NV::LSplashClock
{
public:
    std::uint64_t NowMs() override { return mNow; }
    // The thread looks again shortly; the test's Advance is all that moves the time.
    void WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::uint64_t) override
    {
        cv.wait_for(lock, 2ms);
    }
    void Advance(std::uint64_t ms) { mNow += ms; }

private:
    std::atomic<std::uint64_t> mNow{1000};
};

std::shared_ptr<NV::Platform::Bitmap> SmallImage()
{
    std::unique_ptr<NV::Platform::Bitmap> image;
    EXPECT_GE(NV::Platform::Bitmap::Create(100, 60, image), 0);
    return std::shared_ptr<NV::Platform::Bitmap>(std::move(image));
}

class SplashTimingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        splash = std::make_unique<NV::LSplashWindow>(clock);
        splash->SetWindowless(true);
        splash->SetImage(SmallImage());
        splash->SetPositionSink(
            [this](std::int32_t position)
            {
                std::lock_guard lock(mutex);
                positions.push_back(position);
            });
    }
    std::vector<std::int32_t> Positions()
    {
        std::lock_guard lock(mutex);
        return positions;
    }
    bool WaitForPositions(std::size_t count)
    {
        return NV::Test::PollUntil([&] { return Positions().size() >= count; }, 10000);
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<NV::LSplashWindow> splash;
    std::mutex mutex;
    std::vector<std::int32_t> positions;
};

TEST_F(SplashTimingTest, StartUpProgressStepsByThreeAndRestsAt96)
{
    splash->Start();
    ASSERT_TRUE(splash->IsRunning());
    splash->SetRange(0, 100, 8);
    ASSERT_TRUE(WaitForPositions(1));
    // One step per 250 ms: a little short of the first tick nothing moves.
    clock->Advance(249);
    clock->Advance(1);
    ASSERT_TRUE(WaitForPositions(2));
    EXPECT_EQ(Positions(), (std::vector<std::int32_t>{0, 3}));
    // Well past 8 s: 32 steps in all, then the bar rests.
    clock->Advance(20000);
    ASSERT_TRUE(WaitForPositions(33));
    clock->Advance(5000);
    splash->SetPosition(100);
    ASSERT_TRUE(WaitForPositions(34));
    const std::vector<std::int32_t> seen = Positions();
    ASSERT_EQ(seen.size(), 34u);
    for (std::size_t i = 0; i < 33; ++i)
        EXPECT_EQ(seen[i], static_cast<std::int32_t>(3 * i)) << i;
    EXPECT_EQ(seen[33], 100);
}

TEST_F(SplashTimingTest, APositionStopsTheAutomaticProgressAndAStopEndsTheThread)
{
    splash->Start();
    splash->SetRange(0, 100, 8);
    splash->SetPosition(50);
    ASSERT_TRUE(WaitForPositions(2));
    clock->Advance(3000);
    splash->Stop();
    EXPECT_FALSE(splash->IsRunning());
    EXPECT_EQ(Positions(), (std::vector<std::int32_t>{0, 50}));
    // Nothing after the stop: the thread is gone, whatever the time does.
    splash->SetPosition(70);
    clock->Advance(3000);
    EXPECT_EQ(Positions(), (std::vector<std::int32_t>{0, 50}));
}

TEST_F(SplashTimingTest, StopRightAfterStartCompletesTheBarAndEnds)
{
    splash->Start();
    splash->SetRange(0, 100, 8);
    auto owned = std::move(splash);
    NV::StopSplash(owned);
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(Positions().back(), 100);
    NV::StopSplash(owned);
}

TEST(SplashImage, NoneWithoutTheResource)
{
    // This test program carries no splash image.
    EXPECT_EQ(NV::GetSplashImageName(L"Splash.png"), L"");
    EXPECT_EQ(NV::StartSplash(L"Splash.png"), nullptr);
}

TEST(SplashImage, WithoutAnImageNothingStarts)
{
    NV::LSplashWindow splash;
    splash.Start();
    EXPECT_FALSE(splash.IsRunning());
    splash.Stop();
}
} // namespace

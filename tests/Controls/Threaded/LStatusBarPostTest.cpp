// Texts posted to the status bar from four threads while the user-interface thread drains it:
// nothing is lost in a way that shows an older text of a thread after a newer one, and once the
// posting stops the label shows the text posted last. Run under ThreadSanitizer in CI.
#include "Controls/LLabel.h"
#include "Controls/LStatusBar.h"

#include "tests/support/LRecordingLabel.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;

using ControlTesting::LRecordingLabel;

TEST(LStatusBarPostTest, FourThreadsPostWhileTheUserInterfaceThreadDrains)
{
    ControlTesting::LSkinHarness harness(
        R"({"controls": [
            {"class": "Framework.Label", "skin": "Plain", "lookList": []},
            {"class": "Framework.StatusBar", "skin": "Plain", "lookList": [], "subControls": [
                {"name": "label1", "class": "Framework.Label", "skin": "Plain", "layout": )" +
        Json::Layout(0, 0, 200, 16) + R"(}]}],
        "skins": [{"name": "S", "subControls": [
            {"name": "bar", "class": "Framework.StatusBar", "skin": "Plain", "layout": )" +
        Json::Layout(0, 0, 300, 20) + "}]}]}");
    harness.Register<NV::LStatusBar>();
    EXPECT_EQ(harness.factory->RegisterControlClass(L"Framework.Label", &NV::CreateControl<LRecordingLabel>),
              S_OK);
    const RCPtr<NV::LStatusBar> bar = harness.Create<NV::LStatusBar>(L"bar");
    ASSERT_TRUE(bar);
    const RCPtr<LRecordingLabel> label = NV::DynamicCast<LRecordingLabel>(bar->GetLabel());
    ASSERT_TRUE(label);

    constexpr int kThreads = 4;
    constexpr int kPosts = 500;
    std::atomic<int> running{kThreads};
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int n = 0; n < kPosts; ++n)
                {
                    const std::wstring text = std::to_wstring(t) + L":" + std::to_wstring(n);
                    if (bar->PostStatusText(String(text.c_str())) <= 0)
                        failed = true;
                }
                --running;
            });
    }
    while (running.load() > 0)
        harness.Idle();
    for (std::thread& thread : threads)
        thread.join();
    harness.Idle();
    EXPECT_FALSE(failed.load());

    // Each thread's texts show in the order it posted them.
    std::map<int, int> last;
    for (const std::wstring& text : label->texts)
    {
        const int thread = std::stoi(text.substr(0, text.find(L':')));
        const int number = std::stoi(text.substr(text.find(L':') + 1));
        if (last.count(thread))
        {
            EXPECT_GT(number, last[thread]) << "thread " << thread;
        }
        last[thread] = number;
    }
    // The text posted last overall is the last post of one of the threads.
    const std::wstring shown = label->GetText().GetBuffer();
    ASSERT_FALSE(label->texts.empty());
    EXPECT_EQ(shown, label->texts.back());
    EXPECT_EQ(shown.substr(shown.find(L':') + 1), std::to_wstring(kPosts - 1));
}
} // namespace

// The font configuration's view of installed fonts: the family and file lists, and the installed
// stand-ins of Windows family names (fonts-liberation2 is installed on every build machine).
#include "Platform/Graphics/FontCatalog.h"
#include "Platform/DebugOutput.h"
#include "Platform/ThreadName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{
using NV::Platform::FindInstalledFamily;

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(FontCatalogTest, ListsAreSortedWithoutDuplicatesAndHoldTheLiberationFonts)
{
    const std::vector<std::string> families = NV::Platform::ListFontFamilies();
    const std::vector<std::string> files = NV::Platform::ListFontFiles();
    for (const auto* list : {&families, &files})
    {
        EXPECT_TRUE(std::is_sorted(list->begin(), list->end()));
        EXPECT_EQ(list->end(), std::adjacent_find(list->begin(), list->end()));
    }
    EXPECT_NE(families.end(), std::find(families.begin(), families.end(), "Liberation Sans"));
    EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                            [](const std::string& path)
                            { return EndsWith(path, "/LiberationSans-Regular.ttf"); }));
    EXPECT_TRUE(
        std::all_of(files.begin(), files.end(), [](const std::string& path) { return path[0] == '/'; }));
}

// The configuration loaded ahead while two threads ask at once: both get the answer of a
// catalogue loaded in the usual way, and a second start ahead changes nothing.
TEST(FontCatalogTest, AConfigurationLoadedAheadAnswersAsTheUsualOne)
{
    NV::Platform::PrepareFontCatalogAhead();
    std::string first;
    std::thread asking([&] { first = NV::Platform::MatchFamily("sans-serif"); });
    NV::Platform::PrepareFontCatalogAhead();
    const std::string second = NV::Platform::MatchFamily("sans-serif");
    asking.join();
    EXPECT_FALSE(second.empty());
    EXPECT_EQ(first, second);
}

// Whether the thread (by its system number) sleeps: waits for a lock, a join or an event.
bool IsSleeping(long threadId)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(threadId) + "/stat");
    std::string text;
    std::getline(stat, text);
    // "<id> (<name>) <state> ...": the name may hold anything, the state follows its last ')'.
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

// Work handed to the load ahead runs on its thread after the load and may ask the catalogue
// itself; a question from another thread is answered only once that work is done. The work goes
// on until the question has come and waits for it (or, from a catalogue that does not wait, has
// been answered), so the two overlap at any speed of the machine.
TEST(FontCatalogTest, WorkAfterTheLoadAheadEndsBeforeAnotherThreadIsAnswered)
{
    // Any earlier load ahead is waited for, so that the one below starts.
    NV::Platform::MatchFamily("sans-serif");
    std::atomic<long> askingThread{0};
    std::atomic<bool> answered{false};
    bool answeredDuringTheWork = true;
    std::string askedAhead;
    std::thread::id aheadThread;
    NV::Platform::PrepareFontCatalogAhead(
        [&]
        {
            askedAhead = FindInstalledFamily("Arial");
            aheadThread = std::this_thread::get_id();
            while (!answered && (askingThread == 0 || !IsSleeping(askingThread)))
                std::this_thread::yield();
            answeredDuringTheWork = answered;
        });
    askingThread = NV::Platform::GetCurrentThreadSystemId();
    EXPECT_EQ("Liberation Sans", FindInstalledFamily("Arial"));
    answered = true;
    NV::Platform::WaitForFontCatalogAhead();
    EXPECT_FALSE(answeredDuringTheWork);
    EXPECT_EQ("Liberation Sans", askedAhead);
    EXPECT_NE(std::this_thread::get_id(), aheadThread);
}

// An exception in the work ahead (an allocation failure) is reported and ends that thread only:
// the catalogue answers as usual.
TEST(FontCatalogTest, AnExceptionInTheWorkAheadIsReportedAndTheCatalogueStillAnswers)
{
    NV::Platform::MatchFamily("sans-serif");
    NV::Platform::ShowDebuggerOutput(true);
    testing::internal::CaptureStderr();
    NV::Platform::PrepareFontCatalogAhead([] { throw std::bad_alloc(); });
    EXPECT_EQ("Liberation Sans", FindInstalledFamily("Arial"));
    const std::string report = testing::internal::GetCapturedStderr();
    NV::Platform::ShowDebuggerOutput(false);
    EXPECT_NE(report.find("Exception caught in the font catalogue's load ahead: std::bad_alloc\n"),
              std::string::npos)
        << report;
}

TEST(FontCatalogTest, WindowsNamesFindTheirMetricCompatibleStandIns)
{
    const struct
    {
        const char* requested;
        const char* installed;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        // An installed family stands for itself, in the spelling the font gives it.
        {"Liberation Sans", "Liberation Sans"},
        {"LIBERATION SANS", "Liberation Sans"},
        // Generic fallbacks do not make an unknown or generic name installed.
        {"No Such Family 7f3a", ""},
        {"sans-serif", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.installed, FindInstalledFamily(c.requested)) << c.requested;
}
} // namespace

// The test fixture that starts programs: a program that writes what a test reads on its way
// out (the emulator's summary) is read only once it has written it, however long its way out
// takes, never after a fixed time.
#include "tests/support/LChildProcess.h"
#include "tests/support/LTempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace
{
using namespace TestSupport;

TEST(LChildProcess, ReadsTheLastWordsOfAProgramThatTakesLongerToEndThanAStop)
{
    LTempFolder folder;
    const std::string release = (folder / "release").string();
    // Its way out lasts until the release file is there (two minutes at most); the line comes last.
    LChildProcess child;
    ASSERT_TRUE(
        child.Start({"sh", "-c",
                     "trap 'echo stopping; i=0; while [ ! -e \"$0\" ] && [ $i -lt 2400 ]; do sleep 0.05; "
                     "i=$((i + 1)); done; echo summary: all written; exit 3' TERM; echo ready; "
                     "while :; do sleep 0.05; done",
                     release},
                    (folder / "child.log").string()));
    ASSERT_TRUE(child.WaitForOutput("ready", 10000)) << child.ReadOutput();
    // A program that ignores the request to end: stopping it takes Stop's whole wait before it kills.
    LChildProcess stubborn;
    ASSERT_TRUE(stubborn.Start({"sh", "-c", "trap '' TERM; echo ready; while :; do sleep 0.05; done"},
                               (folder / "stubborn.log").string()));
    ASSERT_TRUE(stubborn.WaitForOutput("ready", 10000));
    // Once the child is on its way out, it stays on it for as long as a whole Stop takes, then ends.
    std::thread releaser(
        [&]
        {
            for (int polls = 0; polls < 1200 && child.ReadOutput().find("stopping") == std::string::npos;
                 ++polls)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            stubborn.Stop();
            std::ofstream(release) << "go\n";
        });
    const std::string said = child.StopForLastWords("summary:", 120000);
    releaser.join();
    EXPECT_NE(said.find("summary: all written\n"), std::string::npos) << said;
    EXPECT_TRUE(WIFEXITED(child.GetExitStatus()) && WEXITSTATUS(child.GetExitStatus()) == 3);

    // A program that ends without its last words ends the wait as well.
    LChildProcess silent;
    ASSERT_TRUE(silent.Start({"sh", "-c", "trap 'exit 4' TERM; echo ready; while :; do sleep 0.05; done"},
                             (folder / "silent.log").string()));
    ASSERT_TRUE(silent.WaitForOutput("ready", 10000));
    EXPECT_EQ(silent.StopForLastWords("summary:", 120000), "ready\n");
    EXPECT_TRUE(WIFEXITED(silent.GetExitStatus()) && WEXITSTATUS(silent.GetExitStatus()) == 4);
}
} // namespace

// The test fixture that starts programs: a program that writes what a test reads on its way
// out (the emulator's summary) is read only once it has written it, however long its way out
// takes, never after a fixed time.
#include "tests/support/LChildProcess.h"
#include "tests/support/LTempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace
{
using namespace TestSupport;

TEST(LChildProcess, ReadsTheLastWordsOfAProgramThatTakesLongerToEndThanAStop)
{
    LTempFolder folder;
    LChildProcess child;
    // Its way out takes longer than Stop's own wait before it kills; the line comes last.
    ASSERT_TRUE(child.Start({"sh", "-c",
                             "trap 'sleep 4; echo summary: all written; exit 3' TERM; echo ready; "
                             "while :; do sleep 0.05; done"},
                            (folder / "child.log").string()));
    ASSERT_TRUE(child.WaitForOutput("ready", 10000)) << child.ReadOutput();
    const std::string said = child.StopForLastWords("summary:", 120000);
    EXPECT_NE(said.find("summary: all written\n"), std::string::npos) << said;

    // A program that ends without its last words ends the wait as well.
    LChildProcess silent;
    ASSERT_TRUE(silent.Start({"sh", "-c", "trap 'exit 4' TERM; echo ready; while :; do sleep 0.05; done"},
                             (folder / "silent.log").string()));
    ASSERT_TRUE(silent.WaitForOutput("ready", 10000));
    EXPECT_EQ(silent.StopForLastWords("summary:", 120000), "ready\n");
    EXPECT_TRUE(WIFEXITED(silent.GetExitStatus()) && WEXITSTATUS(silent.GetExitStatus()) == 4);
}
} // namespace

/*
 * Tests the hand-over of a second start's command line to a running instance over a Unix stream
 * socket. Each test gets a socket path in a folder named after its process, and the fixture
 * gathers the texts the listener's receiver gets under a mutex, because the receiver runs on the
 * listener's thread while the test reads them. HandOverToRunningInstance returns Delivered,
 * NoListener or NoAnswer. SendRaw writes hand-made frames to check how the listener treats
 * malformed input. The cases cover the socket path, absent and ended listeners, empty and largest
 * texts, a receiver that throws, oversized or cut-short frames and another user's connections.
 */
#include "Platform/InstanceHandover.h"
#include "Platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using namespace NV::Platform;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class InstanceHandoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps parallel runs off each other's socket, and
        // TearDown removes the whole folder, socket included.
        mFolder = fs::temp_directory_path() / ("handover-" + std::to_string(::getpid()));
        fs::create_directories(mFolder);
        mPath = (mFolder / "Test.sock").string();
    }
    void TearDown() override { fs::remove_all(mFolder); }

    void StartListener(InstanceHandoverListener& listener)
    {
        ASSERT_TRUE(listener.Start(
            [this](const std::string& text)
            {
                // The receiver can run while the test thread calls Received, so both take mMutex.
                std::lock_guard lock(mMutex);
                mReceived.push_back(text);
            }));
    }
    std::vector<std::string> Received()
    {
        // Returns a copy made under the lock, so the caller compares a snapshot the listener can
        // no longer change.
        std::lock_guard lock(mMutex);
        return mReceived;
    }
    // Connects and writes raw bytes, then reads the answer; true when one came.
    bool SendRaw(const std::string& bytes)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // mPath must fit in the fixed-size sun_path.
        std::strcpy(address.sun_path, mPath.c_str());
        bool answered = false;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        {
            // MSG_NOSIGNAL stops a peer that has already closed from raising SIGPIPE in the test
            // process; the count is ignored because only the answer matters.
            [[maybe_unused]] auto n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            ::shutdown(fd, SHUT_WR);
            // After the write side is shut, the listener sees the end of the stream instead of
            // waiting for more bytes; recv returns 1 only when it wrote an answer byte, and 0 or
            // -1 when it closed without one.
            char c = 0;
            answered = ::recv(fd, &c, 1, 0) == 1;
        }
        ::close(fd);
        return answered;
    }

    fs::path mFolder;
    std::string mPath;
    std::mutex mMutex;
    std::vector<std::string> mReceived;
};

TEST_F(InstanceHandoverTest, SocketBesideTheLock)
{
    // A ".lock" ending is replaced by ".sock"; a path with no extension gets ".sock" appended.
    EXPECT_EQ(GetHandoverSocketPath("/run/user/1/AppPrevent.lock"), "/run/user/1/AppPrevent.sock");
    EXPECT_EQ(GetHandoverSocketPath("/tmp/x"), "/tmp/x.sock");
}

TEST_F(InstanceHandoverTest, WithoutListenerTheStartGoesOn)
{
    EXPECT_EQ(HandOverToRunningInstance(mPath, "a"), HandoverResult::NoListener);
    // A socket file whose listener ended is no listener either.
    {
        // The listener is destroyed at the end of this block, so the second hand-over goes to a
        // path whose listener has ended.
        InstanceHandoverListener gone(mPath);
        StartListener(gone);
    }
    EXPECT_EQ(HandOverToRunningInstance(mPath, "a"), HandoverResult::NoListener);
}

TEST_F(InstanceHandoverTest, CommandLinesReachTheListenerAndAreAnswered)
{
    InstanceHandoverListener listener(mPath);
    StartListener(listener);
    const std::string umlaut = "FirmwareUpdater -ABSOLUTE_FIRMWARE_FILE_PATH=/m\xC3\xBCll/a b.vbin";
    // The text holds non-ASCII bytes and a space, and it must arrive byte for byte.
    EXPECT_EQ(HandOverToRunningInstance(mPath, umlaut), HandoverResult::Delivered);
    // An empty command line still reaches the listener (which raises the window), with no text.
    EXPECT_EQ(HandOverToRunningInstance(mPath, ""), HandoverResult::Delivered);
    // Exactly kMaxHandoverBytes is still accepted; one byte more gets NoAnswer in the oversized
    // test below.
    const std::string largest(kMaxHandoverBytes, 'x');
    EXPECT_EQ(HandOverToRunningInstance(mPath, largest), HandoverResult::Delivered);
    // The order matches the sending order, because each hand-over waits for its answer before the
    // next begins.
    EXPECT_EQ(Received(), (std::vector<std::string>{umlaut, "", largest}));
}

// A receiver that raises ends neither the listener's thread nor the process: the second start
// still gets its answer, and the next one is heard.
TEST_F(InstanceHandoverTest, AReceiverThatRaisesIsReportedAndTheListenerGoesOn)
{
    InstanceHandoverListener listener(mPath);
    ASSERT_TRUE(listener.Start(
        [this](const std::string& text)
        {
            // Only "raise" throws, and it throws before push_back, so that text is never recorded.
            if (text == "raise")
                throw std::runtime_error("the window is gone");
            std::lock_guard lock(mMutex);
            mReceived.push_back(text);
        }));
    // The report goes to debugger output, which reaches stderr only while shown, so it is turned
    // on around the capture.
    ShowDebuggerOutput(true);
    testing::internal::CaptureStderr();
    // Delivered even though the receiver threw: the answer is still sent.
    EXPECT_EQ(HandOverToRunningInstance(mPath, "raise"), HandoverResult::Delivered);
    const std::string said = testing::internal::GetCapturedStderr();
    ShowDebuggerOutput(false);
    EXPECT_NE(
        said.find("Exception caught in the receiver of a second start's command line: the window is gone"),
        std::string::npos)
        << said;
    EXPECT_EQ(HandOverToRunningInstance(mPath, "next"), HandoverResult::Delivered);
    EXPECT_EQ(Received(), std::vector<std::string>{"next"});
}

TEST_F(InstanceHandoverTest, OversizedAndTruncatedMessagesAreDroppedUnanswered)
{
    InstanceHandoverListener listener(mPath, 200ms);
    StartListener(listener);
    // One byte over the limit: the listener drops it without answering, and the client gives up
    // after its 2 s wait and reports NoAnswer.
    EXPECT_EQ(HandOverToRunningInstance(mPath, std::string(kMaxHandoverBytes + 1, 'x'), 2s),
              HandoverResult::NoAnswer);
    // A length that promises more than comes, and a length cut short.
    std::uint32_t ten = 10;
    // The four bytes of a uint32 as laid out in memory announce 10 bytes, and only 3 follow before
    // the write side is shut.
    EXPECT_FALSE(SendRaw(std::string(reinterpret_cast<char*>(&ten), 4) + "abc"));
    // Two bytes are not even a whole length prefix.
    EXPECT_FALSE(SendRaw("ab"));
    EXPECT_TRUE(Received().empty());
    // The listener is still there for a proper message.
    EXPECT_EQ(HandOverToRunningInstance(mPath, "ok"), HandoverResult::Delivered);
    EXPECT_EQ(Received(), std::vector<std::string>{"ok"});
}

TEST_F(InstanceHandoverTest, AnotherUsersMessageIsDroppedAndItsListenerIgnored)
{
    // Only root can switch to another user with setuid.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // The folder and socket are opened to all, so the other user reaches the socket and only the
    // listener's own check can refuse it.
    fs::permissions(mFolder, fs::perms::all);
    InstanceHandoverListener listener(mPath);
    StartListener(listener);
    fs::permissions(mPath, fs::perms::all);
    // The child acts as user 65534 and leaves through _exit with 0 only when both checks hold, or
    // 2 when setuid fails, so it never runs the test framework's teardown.
    const pid_t child = ::fork();
    if (child == 0)
    {
        if (::setuid(65534) != 0)
            ::_exit(2);
        // The listener is not this user's: to this user, nobody listens; and the listener does not
        // answer this user's message.
        std::uint32_t length = 7;
        // The frame is well formed, a length of 7 and seven bytes, so dropped means the listener
        // refused the sender, not the format.
        const bool dropped = !SendRaw(std::string(reinterpret_cast<char*>(&length), 4) + "foreign");
        ::_exit(HandOverToRunningInstance(mPath, "foreign", 2s) == HandoverResult::NoListener && dropped ? 0
                                                                                                         : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child's own checks come back through its exit status.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(Received().empty());
    // After the foreign attempts, the owner's hand-over is still delivered, and it is the only
    // text received.
    EXPECT_EQ(HandOverToRunningInstance(mPath, "own"), HandoverResult::Delivered);
    EXPECT_EQ(Received(), std::vector<std::string>{"own"});
}
} // namespace

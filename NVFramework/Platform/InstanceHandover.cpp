/*
 * Lets a second start pass its command line to the running instance over a Unix-domain stream
 * socket. The sender connects, checks that the listener runs as the same user, and writes a
 * four-byte length in host byte order followed by the text. It then waits for one answer byte, all
 * under a single deadline. Start binds the socket and runs a thread that serves one connection at
 * a time and calls the receiver on that thread. Stop wakes the thread through an eventfd, joins it
 * and removes the socket file.
 */
#include "Platform/InstanceHandover.h"

#include "Platform/DebugOutput.h"
#include "Platform/FileDescriptor.h"
#include "Platform/ThreadName.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace NV::Platform
{
namespace
{
bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // The path needs room in sun_path for its terminating zero, so a path as long as sun_path is
    // refused; an empty path is refused as well.
    if (path.empty() || path.size() >= sizeof(address.sun_path))
    {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool PeerIsThisUser(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    // SO_PEERCRED reports the peer's credentials from when the connection was made. A short answer
    // counts as a different user.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           size == sizeof(credentials) && credentials.uid == ::getuid();
}

// Waits until fd is readable (or writable) or the deadline passes.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;)
    {
        // The time left is recomputed on each pass, so a poll interrupted by a signal resumes with
        // less time rather than the full timeout. With under one millisecond left, poll checks
        // once without waiting.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() < 0)
            return false;
        pollfd entry{fd, events, 0};
        const int r = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

bool ReadExactly(int fd, void* data, std::size_t size, std::chrono::steady_clock::time_point deadline)
{
    auto* bytes = static_cast<char*>(data);
    while (size > 0)
    {
        if (!WaitFor(fd, POLLIN, deadline))
            return false;
        // MSG_DONTWAIT keeps each call from blocking past the deadline even on a blocking
        // descriptor. A zero return means the peer closed before every byte came.
        const ssize_t n = ::recv(fd, bytes, size, MSG_DONTWAIT);
        if (n == 0)
            return false;
        if (n < 0)
        {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteExactly(int fd, const void* data, std::size_t size, std::chrono::steady_clock::time_point deadline)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        if (!WaitFor(fd, POLLOUT, deadline))
            return false;
        // MSG_NOSIGNAL turns a closed peer into an EPIPE failure instead of a SIGPIPE that would
        // end the process.
        const ssize_t n = ::send(fd, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0)
        {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

constexpr char kAnswer = 'A';
} // namespace

std::string GetHandoverSocketPath(const std::string& lockPath)
{
    constexpr std::string_view kLockSuffix = ".lock";
    // "/run/app.lock" gives "/run/app.sock"; a path without the suffix, such as "/run/app", also
    // gives "/run/app.sock".
    if (lockPath.size() >= kLockSuffix.size() && lockPath.ends_with(kLockSuffix))
        return lockPath.substr(0, lockPath.size() - kLockSuffix.size()) + ".sock";
    return lockPath + ".sock";
}

HandoverResult HandOverToRunningInstance(const std::string& socketPath, std::string_view commandLine,
                                         std::chrono::milliseconds answerTimeout)
{
    sockaddr_un address{};
    if (!MakeAddress(socketPath, address))
        return HandoverResult::NoListener;
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0)
        return HandoverResult::NoListener;
    int r;
    do
        r = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    while (r != 0 && errno == EINTR);
    // Whatever listens there as another user is not our running instance.
    if (r != 0 || !PeerIsThisUser(fd.Get()))
        return HandoverResult::NoListener;
    // The deadline starts once connected and covers the length, the text and the answer together.
    const auto deadline = std::chrono::steady_clock::now() + answerTimeout;
    const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(commandLine.size(), UINT32_MAX));
    if (!WriteExactly(fd.Get(), &length, sizeof(length), deadline) ||
        !WriteExactly(fd.Get(), commandLine.data(), length, deadline))
        return HandoverResult::NoAnswer;
    // Any byte other than kAnswer counts as no answer. So does the listener closing without
    // sending one, as it does for a length above kMaxHandoverBytes.
    char answer = 0;
    if (!ReadExactly(fd.Get(), &answer, 1, deadline) || answer != kAnswer)
        return HandoverResult::NoAnswer;
    return HandoverResult::Delivered;
}

struct InstanceHandoverListener::State
{
    FileDescriptor listening;
    FileDescriptor wake;
    std::thread thread;
    Receiver receiver;
};

InstanceHandoverListener::InstanceHandoverListener(std::string socketPath,
                                                   std::chrono::milliseconds receiveTimeout)
    : mSocketPath(std::move(socketPath)), mReceiveTimeout(receiveTimeout)
{
}

InstanceHandoverListener::~InstanceHandoverListener()
{
    Stop();
}

bool InstanceHandoverListener::IsListening() const
{
    return mState != nullptr;
}

bool InstanceHandoverListener::Start(Receiver receiver)
{
    // If already listening, this returns true and drops the receiver given now; the first receiver
    // stays.
    if (mState)
        return true;
    sockaddr_un address{};
    if (!MakeAddress(mSocketPath, address))
        return false;
    auto state = std::make_unique<State>();
    state->receiver = std::move(receiver);
    state->listening.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    state->wake.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    // On any failure the partly built State is discarded and mState stays empty, so IsListening
    // stays false.
    if (state->listening.Get() < 0 || state->wake.Get() < 0)
        return false;
    // A socket file left by a run that ended is in the way; only a socket is ever removed.
    struct stat st
    {
    };
    if (::lstat(mSocketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
        ::unlink(mSocketPath.c_str());
    // Anyone who can reach the folder may connect; the peer check decides who is heard.
    if (::bind(state->listening.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(state->listening.Get(), 8) != 0)
        return false;

    // The thread reaches State through this raw pointer, which relies on Stop joining the thread
    // before the State is released.
    State* shared = state.get();
    const auto timeout = mReceiveTimeout;
    state->thread = std::thread(
        [shared, timeout]
        {
            SetCurrentThreadName("HandoverListen");
            for (;;)
            {
                pollfd entries[2] = {{shared->listening.Get(), POLLIN, 0}, {shared->wake.Get(), POLLIN, 0}};
                // There is no timeout: the thread sleeps until a peer connects or Stop signals
                // wake. Wake is checked first and ends the thread even when a connection is
                // waiting.
                if (::poll(entries, 2, -1) < 0)
                {
                    if (errno == EINTR)
                        continue;
                    return;
                }
                if (entries[1].revents != 0)
                    return;
                // An exception leaving the thread would end the process: what the receiver (or
                // the memory for a message) raises is reported, and the listener goes on.
                try
                {
                    // On Linux the accepted socket does not inherit O_NONBLOCK from the listening
                    // one, so each read and write here depends on MSG_DONTWAIT and its poll
                    // deadline.
                    FileDescriptor peer(::accept4(shared->listening.Get(), nullptr, nullptr, SOCK_CLOEXEC));
                    if (peer.Get() < 0 || !PeerIsThisUser(peer.Get()))
                        continue;
                    // Connections are served one at a time. A slow sender can hold up the next one
                    // for up to timeout while reading and another timeout for the answer, plus the
                    // receiver's own time.
                    const auto deadline = std::chrono::steady_clock::now() + timeout;
                    std::uint32_t length = 0;
                    // An oversized length ends the connection before any memory is taken for the
                    // text, and no answer is sent.
                    if (!ReadExactly(peer.Get(), &length, sizeof(length), deadline) ||
                        length > kMaxHandoverBytes)
                        continue;
                    std::string text(length, '\0');
                    if (!ReadExactly(peer.Get(), text.data(), length, deadline))
                        continue;
                    if (shared->receiver)
                    {
                        // The message was taken either way: the second start gets its answer.
                        try
                        {
                            shared->receiver(text);
                        }
                        catch (...)
                        {
                            WriteCaughtException("the receiver of a second start's command line");
                        }
                    }
                    // The answer gets a fresh deadline, so it is still sent after a receiver that
                    // ran longer than timeout.
                    WriteExactly(peer.Get(), &kAnswer, 1, std::chrono::steady_clock::now() + timeout);
                }
                catch (...)
                {
                    WriteCaughtException("the second-start listener");
                }
            }
        });
    mState = std::move(state);
    return true;
}

void InstanceHandoverListener::Stop()
{
    if (!mState)
        return;
    const std::uint64_t one = 1;
    // Writing 1 makes the eventfd readable, which the thread's poll takes as the signal to return.
    [[maybe_unused]] const ssize_t written = ::write(mState->wake.Get(), &one, sizeof(one));
    if (mState->thread.joinable())
        mState->thread.join();
    mState.reset();
    ::unlink(mSocketPath.c_str());
}
} // namespace NV::Platform

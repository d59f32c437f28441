#pragma once
// The hand-over of a second start to the running instance: the instance that holds the
// single-instance lock listens on a Unix-domain socket beside the lock file; a later start of the
// same program connects, sends its command line and waits until the running instance has dealt
// with it (raised its window, handed the text on) and answered.
//
// A message is a 32-bit length in the machine's byte order followed by that many bytes of UTF-8;
// a length of 0 carries no text (the running instance still raises its window). Both sides check
// that the peer runs as the same user, so a socket planted in a shared folder neither receives a
// command line nor gets one delivered; the listener drops messages of another user, messages
// longer than kMaxHandoverBytes and messages cut short, without answering.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace NV::Platform
{
inline constexpr std::size_t kMaxHandoverBytes = 64 * 1024;
// How long the listener waits for the rest of a message once a peer connected.
inline constexpr std::chrono::milliseconds kHandoverReceiveTimeout{2000};
// How long a second start waits for the running instance's answer; its user-interface thread may
// be inside one of the update flow's waits.
inline constexpr std::chrono::milliseconds kHandoverAnswerTimeout{30000};

// The socket that belongs to a lock file: the same name with ".sock" in place of ".lock".
[[nodiscard]] std::string GetHandoverSocketPath(const std::string& lockPath);

enum class HandoverResult
{
    NoListener, // nobody of this user listens there: start as usual
    Delivered,  // the running instance took the message and answered
    NoAnswer,   // a listener took the connection but did not answer in time
};

// Sends the command line (nothing of it when empty) and waits for the answer.
[[nodiscard]] HandoverResult
HandOverToRunningInstance(const std::string& socketPath, std::string_view commandLine,
                          std::chrono::milliseconds answerTimeout = kHandoverAnswerTimeout);

class InstanceHandoverListener
{
public:
    // Called on the listener's thread with each accepted command line (empty for none); the
    // answer goes back once it returns.
    using Receiver = std::function<void(const std::string& commandLine)>;

    explicit InstanceHandoverListener(std::string socketPath,
                                      std::chrono::milliseconds receiveTimeout = kHandoverReceiveTimeout);
    InstanceHandoverListener(const InstanceHandoverListener&) = delete;
    InstanceHandoverListener& operator=(const InstanceHandoverListener&) = delete;
    // Stops.
    ~InstanceHandoverListener();

    // Binds the socket (a stale one of an ended run is replaced: only the lock holder listens)
    // and starts the thread. False, with errno, when the socket cannot be made.
    [[nodiscard]] bool Start(Receiver receiver);
    // Ends the thread and removes the socket. Not from the receiver.
    void Stop();
    [[nodiscard]] bool IsListening() const;

private:
    struct State;
    std::string mSocketPath;
    std::chrono::milliseconds mReceiveTimeout;
    std::unique_ptr<State> mState;
};
} // namespace NV::Platform

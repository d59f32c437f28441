#pragma once
// NamedMutex: the program's single-instance lock. A process that holds it is the only running
// instance of its kind on this machine for this user; a second start learns at once that the
// first one is there. It is an advisory lock (flock) on a file named after the mutex in the
// user's runtime folder ($XDG_RUNTIME_DIR) or, without one, in the temporary folder under a name
// that carries the user id. The system releases it when the holder ends, however it ends, so a
// crashed run never leaves a stale lock behind. The hand-over of a second start's command line
// goes through a socket beside the lock file (not part of this class).
#include <string>

namespace NV::Platform
{
class NamedMutex
{
public:
    enum class Result
    {
        Acquired,    // this process holds the lock now
        HeldByOther, // another process holds it
        Failed,      // the lock file cannot be opened (errno tells why)
    };

    // The mutex of that name; nothing is opened yet. The name becomes a file name: '/' is
    // replaced.
    explicit NamedMutex(const std::string& name);
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    // Releases the lock when it is held.
    ~NamedMutex();

    // Takes the lock without waiting. Acquired again when this object holds it already.
    [[nodiscard]] Result TryLock();
    void Unlock();
    [[nodiscard]] bool IsLocked() const { return mDescriptor >= 0; }
    // The lock file.
    const std::string& GetPath() const { return mPath; }

private:
    std::string mPath;
    int mDescriptor = -1;
};
} // namespace NV::Platform

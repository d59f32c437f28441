#pragma once
// MachineLock: a lock that every process on the machine sees, whatever its user, login session
// or runtime folder, held by at most one process at a time. It is a Unix socket bound to a name
// in the abstract namespace: binding fails while another process holds the name, no file is
// left anywhere for another user to plant or remove, and the system frees the name when the
// holder ends, however it ends.
#include "Platform/FileDescriptor.h"

#include <string>

namespace NV::Platform
{
class MachineLock
{
public:
    enum class Result
    {
        Acquired,    // this process holds the lock now
        HeldByOther, // another process holds it
        Failed,      // no socket could be made (errno tells why)
    };

    // The lock of that name; nothing is taken yet. Names of any length and bytes may be given:
    // one too long for the namespace is shortened to its start and a digest of the whole.
    explicit MachineLock(const std::string& name);
    MachineLock(const MachineLock&) = delete;
    MachineLock& operator=(const MachineLock&) = delete;
    ~MachineLock();

    // Takes the lock without waiting. Acquired again when this object holds it already.
    [[nodiscard]] Result TryLock();
    void Unlock();
    [[nodiscard]] bool IsLocked() const { return mSocket.IsValid(); }
    // The name as bound (without the namespace's leading zero byte).
    [[nodiscard]] const std::string& GetName() const { return mName; }

private:
    std::string mName;
    FileDescriptor mSocket;
};
} // namespace NV::Platform

#pragma once
// FileDescriptor: the one owner of an open file, folder, socket or event descriptor of this
// layer. It closes the descriptor when it goes, so that no path out of a caller's code (a
// return, a failure, an exception) leaves one open; an open descriptor of a locked folder holds
// the lock, so a descriptor left open would keep every later save there waiting.
//
// Calls that open, create or lock hand one out; calls that only use a descriptor take its
// number (Get()) and never close it. Movable, not copyable.
namespace NV::Platform
{
class FileDescriptor
{
public:
    FileDescriptor() = default;
    // Takes over fd (-1 for none).
    explicit FileDescriptor(int fd) noexcept : mFd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : mFd(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Reset(); }

    // The descriptor's number, or -1.
    [[nodiscard]] int Get() const noexcept { return mFd; }
    [[nodiscard]] bool IsValid() const noexcept { return mFd >= 0; }
    explicit operator bool() const noexcept { return IsValid(); }

    // Gives the descriptor up without closing it; -1 is held afterwards.
    [[nodiscard]] int Release() noexcept
    {
        const int fd = mFd;
        mFd = -1;
        return fd;
    }
    // Closes the descriptor held (a failure to close is ignored) and takes over fd.
    void Reset(int fd = -1) noexcept;
    // Closes the descriptor now: false when the system reports a failure (a write that the
    // close found lost, say), true when it closed or none was held. -1 is held afterwards.
    [[nodiscard]] bool Close() noexcept;

private:
    int mFd = -1;
};
} // namespace NV::Platform

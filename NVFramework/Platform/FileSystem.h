#pragma once
// File descriptors, file and folder status, folder creation, folder listing and the program's
// own folder. Paths are UTF-8 byte strings; the framework's wide paths are converted before
// they arrive here. Failures are reported by return values; errno is left as the system set it.
// The calls that open, create or lock hand out a FileDescriptor, which closes itself; the calls
// that use one take its number.
#include "Platform/FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NV::Platform
{
// How OpenFileDescriptor opens a file.
struct FileOpenMode
{
    bool write = false;     // read and write, else read only
    bool create = false;    // create when missing (an existing file is kept as it is)
    bool exclusive = false; // with create: fail when the file exists
};

// A binary, close-on-exec descriptor, or none. A created file gets read and write permission
// (less the process's mask). Only regular files open: the framework's files are never folders,
// and a pipe or device named where a file belongs would block the open or the reads for ever.
// The open itself never waits (errno EISDIR for a folder, EINVAL for anything else).
[[nodiscard]] FileDescriptor OpenFileDescriptor(const std::string& path, FileOpenMode mode);
// origin: 0 start, 1 current position, 2 end. The new position, or -1.
[[nodiscard]] std::int64_t SeekFileDescriptor(int fd, std::int64_t offset, int origin);
// Up to size bytes; 0 at the end of the file; -1 on failure.
[[nodiscard]] std::int64_t ReadFileDescriptor(int fd, void* buffer, std::size_t size);
// Writes all bytes (resuming after partial writes); the count, or -1 on failure.
[[nodiscard]] std::int64_t WriteFileDescriptor(int fd, const void* data, std::size_t size);
// The size of the open file, or -1.
[[nodiscard]] std::int64_t FileDescriptorSize(int fd);
[[nodiscard]] bool TruncateFileDescriptor(int fd, std::int64_t size);

[[nodiscard]] bool RemoveFile(const std::string& path);
// Flushes the file's data to the storage device, so that a later rename never exposes a file
// whose contents were lost in a crash. False on failure.
[[nodiscard]] bool SyncFileDescriptor(int fd);
// Moves the file at from to the path to, replacing a file that is there in one step: a reader
// sees the old file or the new one, never a mix. Both paths must be on one file system.
[[nodiscard]] bool RenameFile(const std::string& from, const std::string& to);

enum class PathKind
{
    Missing,
    Directory,
    Other, // a regular file or anything else that is not a folder
};
// The kind of the entry at path, following symbolic links.
[[nodiscard]] PathKind GetPathKind(const std::string& path);
// True when path names a regular file, following symbolic links.
[[nodiscard]] bool IsRegularFile(const std::string& path);
// Creates one folder level; false when it cannot be created (or exists already).
[[nodiscard]] bool MakeDirectory(const std::string& path);
// Removes an empty folder; false when it cannot be removed (missing, not empty, no folder).
[[nodiscard]] bool RemoveEmptyDirectory(const std::string& path);
// True when the entry at path exists and can be reached.
[[nodiscard]] bool IsPathAccessible(const std::string& path);

enum class ListResult
{
    Done,
    Failed, // the folder could not be read to its end; the names found so far are kept
};
// Appends the name of every entry of the folder that is not a folder and whose name matches
// the wildcard pattern ('*' any run, '?' one character), ignoring case as the framework's
// patterns expect; "*.*" matches every name. Names are appended in byte order.
[[nodiscard]] ListResult ListFolderFiles(const std::string& folder, const std::string& pattern,
                                         std::vector<std::string>& names);

// The path that a symbolic link at path leads to, following link after link (relative ones
// from the link's folder), up to a bound; the path itself when it is no link. The target need
// not exist.
[[nodiscard]] std::string ResolveSymbolicLinks(const std::string& path);
// Creates a new file with a unique name that starts with prefix (prefix + six characters),
// exclusively: an existing entry of that name, a link included, is never opened. Returns the
// close-on-exec read-write descriptor and sets created, or none.
[[nodiscard]] FileDescriptor CreateUniqueFile(const std::string& prefix, std::string& created);

// A file that takes the place of a target in one step once it is written: a new file made
// beside the target as CreateUniqueFile makes one (prefix: the target's path and the suffix),
// whose descriptor the caller writes. Commit flushes it to the storage device, closes it and
// renames it over the target. Until that has gone through, the destructor closes the descriptor
// and removes the file, also when the writer raises: a failed save leaves the target as it was
// and nothing beside it.
class ReplacementFile
{
public:
    ReplacementFile(const std::string& target, const std::string& suffix);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The descriptor to write, or -1 when the file could not be made.
    [[nodiscard]] int GetDescriptor() const { return mFd.Get(); }
    // False at the first step that fails (errno cleared before each step, then as the system
    // set it); nothing is done without a descriptor.
    [[nodiscard]] bool Commit();

private:
    std::string mTarget;
    std::string mTemporary;
    FileDescriptor mFd;
    bool mDone = false;
};

// The permission bits of the file at path (following links); false when it cannot be read.
[[nodiscard]] bool GetFileMode(const std::string& path, std::uint32_t& mode);
[[nodiscard]] bool SetFileDescriptorMode(int fd, std::uint32_t mode);
// The permission bits a new file gets from the process's mask: 0666 less the mask.
[[nodiscard]] std::uint32_t NewFileMode();
// Whether this process may both read and write the file at path.
[[nodiscard]] bool CanReadAndWrite(const std::string& path);
// An exclusive advisory lock on a folder, the same for every process that takes it (and for
// every descriptor of this one), waiting at most timeoutMs (0: one try). The lock is held while
// the descriptor returned stays open: closing it, or its going, unlocks the folder. None when
// the folder cannot be opened or the wait ran out (errno EWOULDBLOCK).
[[nodiscard]] FileDescriptor LockFolder(const std::string& folder, std::uint32_t timeoutMs);

// The folder of the running executable, without a trailing separator; empty when unknown.
[[nodiscard]] std::string ExecutableFolder();
} // namespace NV::Platform

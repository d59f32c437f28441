/*
 * Wraps the POSIX calls that the framework's file layer needs: opening regular files, reading,
 * writing, seeking, sizing, syncing, listing folders, following links, locking folders and
 * replacing files whole. Most functions report failure through their return value and leave errno
 * describing it. Calls that open or lock hand back a FileDescriptor that owns the descriptor,
 * while calls taking an int only use it. ReplacementFile chains CreateUniqueFile,
 * SyncFileDescriptor, Close and RenameFile: the caller writes into the temporary, then calls
 * Commit, and the destructor removes the temporary unless Commit got as far as the rename.
 */
#include "Platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NV::Platform
{
// Returns an invalid descriptor with errno set when the open fails, when the path is a folder
// (EISDIR) or anything else that is not a regular file (EINVAL), or when non-blocking mode cannot
// be cleared. A created file gets 0666 less the umask.
FileDescriptor OpenFileDescriptor(const std::string& path, FileOpenMode mode)
{
    // Non-blocking for the open only: opening a pipe without a writer would wait for one.
    int flags = O_CLOEXEC | O_NONBLOCK | (mode.write ? O_RDWR : O_RDONLY);
    if (mode.create)
        flags |= O_CREAT | (mode.exclusive ? O_EXCL : 0);
    int opened;
    do
        opened = ::open(path.c_str(), flags, 0666);
    while (opened < 0 && errno == EINTR);
    FileDescriptor fd(opened);
    if (!fd)
        return fd;
    struct stat st
    {
    };
    // A failed fstat leaves st zeroed, so that case is reported as EINVAL.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
    {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        fd.Reset();
        errno = error;
        return fd;
    }
    // Clears non-blocking mode once the open has succeeded, so later reads and writes wait as
    // usual.
    const int status = ::fcntl(fd.Get(), F_GETFL);
    if (status == -1 || ::fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK) == -1)
    {
        const int error = errno;
        fd.Reset();
        errno = error;
    }
    return fd;
}

// Origins 0, 1 and 2 map to start, current position and end; any other value fails with EINVAL.
// Returns the new offset or -1.
std::int64_t SeekFileDescriptor(int fd, std::int64_t offset, int origin)
{
    int whence;
    switch (origin)
    {
    case 0:
        whence = SEEK_SET;
        break;
    case 1:
        whence = SEEK_CUR;
        break;
    case 2:
        whence = SEEK_END;
        break;
    default:
        errno = EINVAL;
        return -1;
    }
    return ::lseek(fd, static_cast<off_t>(offset), whence);
}

// Returns the byte count, 0 at end of file, or -1 with errno set; a read interrupted by a signal
// is retried.
std::int64_t ReadFileDescriptor(int fd, void* buffer, std::size_t size)
{
    ssize_t n;
    do
        n = ::read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return n;
}

// Loops because write may take fewer bytes than offered: 10000 bytes can go as 4096, 4096 and
// 1808. A zero-byte write is reported as ENOSPC so the loop cannot spin. Returns -1 on failure
// even when part of the data was written.
std::int64_t WriteFileDescriptor(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
        {
            errno = ENOSPC;
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t FileDescriptorSize(int fd)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return -1;
    return st.st_size;
}

bool TruncateFileDescriptor(int fd, std::int64_t size)
{
    int r;
    do
        r = ::ftruncate(fd, static_cast<off_t>(size));
    while (r != 0 && errno == EINTR);
    return r == 0;
}

bool RemoveFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool SyncFileDescriptor(int fd)
{
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool RenameFile(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// stat follows links, so a link to a folder counts as Directory. Any stat failure, a denied
// permission included, yields Missing.
PathKind GetPathKind(const std::string& path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return PathKind::Missing;
    return S_ISDIR(st.st_mode) ? PathKind::Directory : PathKind::Other;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MakeDirectory(const std::string& path)
{
    return ::mkdir(path.c_str(), 0777) == 0;
}

bool RemoveEmptyDirectory(const std::string& path)
{
    return ::rmdir(path.c_str()) == 0;
}

bool IsPathAccessible(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

namespace
{
// Closes the folder handle however the listing ends.
struct FolderHandle
{
    explicit FolderHandle(const std::string& folder) : dir(::opendir(folder.c_str())) {}
    ~FolderHandle()
    {
        if (dir)
            ::closedir(dir);
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    DIR* dir;
};

// fstatat with no flags follows the link, so a link to a folder is skipped as a folder, and a
// broken link counts as a file.
bool IsFolderEntry(DIR* dir, const dirent* entry)
{
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
        return false;
    // The entry type is not known or the entry is a link: ask for the status of its target.
    struct stat st
    {
    };
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0)
        return false;
    return S_ISDIR(st.st_mode);
}
} // namespace

// Appends to names without clearing it; only the newly found names are sorted. Matching ignores
// case. A read error returns Failed but still appends the names found before it.
ListResult ListFolderFiles(const std::string& folder, const std::string& pattern,
                           std::vector<std::string>& names)
{
    FolderHandle handle(folder);
    if (!handle.dir)
        return ListResult::Failed;
    // Only '*' and '?' are wildcards: a '[' stands for itself. "*.*" names every file,
    // including those without a dot, as the framework's callers mean it.
    std::string match;
    // The pattern "a[1]*" becomes "a[[]1]*"; fnmatch reads "[[]" as a class holding only '['.
    for (const char c : pattern == "*.*" ? std::string("*") : pattern)
        match += c == '[' ? std::string("[[]") : std::string(1, c);
    std::vector<std::string> found;
    ListResult result = ListResult::Done;
    for (;;)
    {
        // readdir returns null both at the end and on an error; only errno tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(handle.dir);
        if (!entry)
        {
            if (errno != 0)
                result = ListResult::Failed;
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (::fnmatch(match.c_str(), name.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) != 0)
            continue;
        if (IsFolderEntry(handle.dir, entry))
            continue;
        found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    names.insert(names.end(), found.begin(), found.end());
    return result;
}

// Follows up to 40 links, one hop at a time, and stops at the first path that is not a link or
// cannot be read. A relative target is taken from the link's folder: "/opt/app/cur" pointing to
// "v2" becomes "/opt/app/v2".
std::string ResolveSymbolicLinks(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop)
    {
        struct stat st
        {
        };
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n <= 0)
            return current;
        target.resize(static_cast<std::size_t>(n));
        if (target.front() != '/')
        {
            const auto slash = current.find_last_of('/');
            target = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
        }
        current = target;
    }
    return current;
}

// mkostemp replaces the six X characters and creates the file exclusively. created is changed only
// when the file was made.
FileDescriptor CreateUniqueFile(const std::string& prefix, std::string& created)
{
    std::string name = prefix + "XXXXXX";
    int fd;
    do
        fd = ::mkostemp(name.data(), O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    FileDescriptor owned(fd);
    if (owned)
        created.swap(name); // cannot fail: the name of the file made is never lost
    return owned;
}

// The temporary is named from the target's path, so it lands in the target's folder and the final
// rename stays within that folder.
ReplacementFile::ReplacementFile(const std::string& target, const std::string& suffix)
    : mTarget(target), mFd(CreateUniqueFile(target + suffix, mTemporary))
{
}

// Closes the descriptor first, then deletes the temporary unless Commit renamed it into place.
ReplacementFile::~ReplacementFile()
{
    mFd.Reset();
    if (!mTemporary.empty() && !mDone)
        ::unlink(mTemporary.c_str());
}

// The order sync, close, rename means the target is replaced only by data already on disk. A
// failure at any step leaves the target as it was. Once Close has run, mFd is invalid, so calling
// Commit again returns false.
bool ReplacementFile::Commit()
{
    if (!mFd)
        return false;
    errno = 0;
    if (!SyncFileDescriptor(mFd.Get()))
        return false;
    errno = 0;
    if (!mFd.Close())
        return false;
    errno = 0;
    if (!RenameFile(mTemporary, mTarget))
        return false;
    mDone = true;
    return true;
}

bool GetFileMode(const std::string& path, std::uint32_t& mode)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return false;
    // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    mode = st.st_mode & 07777;
    return true;
}

bool SetFileDescriptorMode(int fd, std::uint32_t mode)
{
    return ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
}

// A umask of 027 gives 0640. When the status cannot be read, the mask is taken as 022, giving
// 0644.
std::uint32_t NewFileMode()
{
    // The mask can only be read by setting it; the process's own status shows it without that.
    std::uint32_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re"))
    {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &mask) == 1)
                break;
        std::fclose(status);
    }
    return 0666 & ~mask;
}

bool CanReadAndWrite(const std::string& path)
{
    return ::access(path.c_str(), R_OK | W_OK) == 0;
}

// An empty folder means the current one. Retries every 10 ms: with timeoutMs 25 it tries at 0, 10,
// 20 and 30 ms counted, then gives up. The lock lasts as long as the returned descriptor stays
// open.
FileDescriptor LockFolder(const std::string& folder, std::uint32_t timeoutMs)
{
    FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return fd;
    for (std::uint32_t waited = 0;; waited += 10)
    {
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0)
            return fd;
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= timeoutMs)
            break;
        ::usleep(10000);
    }
    const int error = errno;
    fd.Reset();
    errno = error;
    return fd;
}

// A result that fills the whole buffer may be cut, so the buffer doubles and the read is tried
// again. Returns the folder without a trailing slash, "/" for a program at the root, and an empty
// string on failure.
std::string ExecutableFolder()
{
    std::string path(PATH_MAX, '\0');
    for (;;)
    {
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < path.size())
        {
            path.resize(static_cast<std::size_t>(n));
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}
} // namespace NV::Platform

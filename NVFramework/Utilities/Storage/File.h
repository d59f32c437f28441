#pragma once
// NV::File: the framework's file, a thin object over an operating-system file descriptor with
// positioned reads and writes that raise the framework's runtime error when the system call
// fails. Copies share the descriptor, which the last holder closes. Beside it stand the path
// operations (existence tests, folder creation and listing, splitting a path into folder, name
// and extension) and the loader of data that comes from a file or from a resource embedded in
// the program ("::name").
//
// Paths join with '/'; every operation that splits a path accepts '/' and '\' alike.
#include "ObjectBase/LHolder.h"
#include "Platform/FileDescriptor.h"
#include "Platform/NVResult.h"
#include "Utilities/Storage/StringArrayT.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NV
{
class File
{
public:
    using String = StringT<wchar_t, char>;

    // Open flags.
    static constexpr unsigned kRead = 0x00010000;          // always allowed
    static constexpr unsigned kWrite = 0x00020000;         // read and write; Write and Trunc need it
    static constexpr unsigned kExclusive = 0x00040000;     // with kCreate: fail when the file exists
    static constexpr unsigned kCreate = 0x00080000;        // create when missing (never truncates)
    static constexpr unsigned kDeleteOnClose = 0x00100000; // the last Close deletes the file

    // Closed, with empty name and path and the read flag.
    File();
    // Opens at once; a failed open leaves the file closed and raises nothing.
    File(const String& folderOrPath, const String& name, unsigned flags);
    // Shares the other file's descriptor.
    File(const File& other);
    // Closes this file (when it is the descriptor's last holder), then shares the other's.
    File& operator=(const File& other);
    virtual ~File();

    // With a name, opens folder + '/' + name; with an empty name, the first argument is the
    // whole path. S_OK, 1 when this file is already open (nothing changes), E_FAIL when the
    // system cannot open it. An empty path raises "invalid pathname".
    virtual NVRESULT Open(const String& folderOrPath, const String& name, unsigned flags);
    // Closes the descriptor when this file is its last holder (deleting the file with
    // kDeleteOnClose); a descriptor that copies still share stays open. Returns 0.
    virtual NVRESULT Close();
    // Up to size bytes from offset (from the start; -1: the current position); the count read,
    // 0 at the end of the file.
    virtual NVLONG Read(void* buffer, NVDWORD size, NVLONG offset = -1);
    // The bytes at offset (-1: the current position); the count written.
    virtual NVLONG Write(const void* data, NVDWORD length, NVLONG offset = -1);
    // origin: 0 start, 1 current position, 2 end. The new position, or -1; never raises.
    virtual NVLONG Seek(NVLONG offset, int origin);

    // The size in bytes; 0 when the file is closed.
    NVLONG GetLength() const;
    // Sets the file's length; returns 0.
    NVRESULT Trunc(NVLONG size);

    bool IsOpen() const { return !mDescriptor.IsNull(); }
    const String& GetName() const { return mFileName; }
    const String& GetPath() const { return mPath; }
    unsigned GetFlags() const { return mFlags; }

    // The path names an existing entry that is not a folder.
    static bool IsExistingFile(const String& path);
    // The path names an existing regular file (following links): no folder, pipe or device.
    static bool IsRegularFile(const String& path);
    // The bytes of the path as the system takes them: UTF-8, with the surrogates that
    // NV::DecodeSystemBytes made of other bytes turned back into those bytes.
    static std::string ToSystemPath(const String& path);
    // The path names an existing folder; a final separator is ignored.
    static bool IsExistingFolder(const String& path);
    // Creates the folder and every missing parent. S_OK when it is there now, S_FALSE when it
    // existed already as a folder, E_FAIL when something else is there or it cannot be made.
    static NVRESULT CreateDirectoryPath(const String& path);
    // Clears the array, then appends folder + '/' + name for every entry of the folder that is
    // not a folder and matches the wildcard pattern (case ignored; "*.*" matches every name),
    // in name order. The count, E_NOTIMPL for a folder that does not exist, or E_FAIL when the
    // listing breaks off (the entries found so far stay).
    static NVRESULT ListDirectory(const String& folder, const String& pattern,
                                  StringArrayT<wchar_t, char>& array);
    // Linux has no short path forms: the path as it is.
    static String GetLongPath(const String& path);
    // Every character that a file name must not hold, or that shells treat specially, is
    // replaced by '_': \ / : * ? " < > | & ; , ^ ( )
    static String MakeValidFileName(const String& text);
    // The path ends with a separator ('\' or '/').
    static bool EndsWithBackslash(const String& path);
    // The path without its extension: the text before the last '.' of the file name. A name
    // without '.' or whose only '.' starts it (".profile") keeps the whole path.
    static String StripExtension(const String& path);
    // The text before the last separator; the whole text when there is none.
    static String GetFolderPart(const String& path);
    // The text after the last separator; the whole text when there is none or the separator
    // is the last character.
    static String GetFileNamePart(const String& path);

private:
    [[noreturn]] void Raise(const char* detail, const char* function, int line) const;
    int Descriptor() const { return mDescriptor.IsNull() ? -1 : mDescriptor->Get(); }

    RCPtr<LWrapper<Platform::FileDescriptor>> mDescriptor;
    String mFileName;
    String mPath;
    unsigned mFlags = kRead;
};

// The resource of that name and type compiled into the program: S_OK with a read-only pointer
// to its bytes and their count, or E_FAIL (outputs unchanged) when there is none or it is empty.
NVRESULT LoadNamedResource(const StringT<wchar_t, char>& name, const StringT<wchar_t, char>& type,
                           const void*& data, NVDWORD& size);

// The resource that a name starting with "::" names (as ReadFileOrResource reads it), in place:
// S_OK with a read-only pointer to its bytes and their count, or E_FAIL (outputs unchanged) for
// any other name, or when there is none or it is empty.
NVRESULT LoadResourceOfName(const StringT<wchar_t, char>& name, const StringT<wchar_t, char>& type,
                            const void*& data, NVDWORD& size);

// Reads a whole file or resource. A name that starts with "::" names the resource of the given
// type whose name is the rest, upper-cased, with every '.' and ' ' turned into '_' (so
// "::my file.json" is MY_FILE_JSON); any other name is a file path. S_OK with the bytes, or
// E_FAIL with the vector unchanged.
NVRESULT ReadFileOrResource(const StringT<wchar_t, char>& name, const StringT<wchar_t, char>& type,
                            std::vector<std::uint8_t>& bytes);

// A block of memory of its own and its size, which ReadFileOrResourceW fills.
struct GlobalMemoryBlock
{
    std::unique_ptr<std::uint8_t[]> mBlock;
    std::size_t mSize = 0;
};
// ReadFileOrResource into a new block: on success the block's previous memory is freed and the
// bytes are copied into a new one of exactly their size.
NVRESULT ReadFileOrResourceW(const StringT<wchar_t, char>& name, const StringT<wchar_t, char>& type,
                             GlobalMemoryBlock& block);
} // namespace NV

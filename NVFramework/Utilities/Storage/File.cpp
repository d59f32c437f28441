/*
 * Implements NV::File and the path and resource helpers declared beside it. A File holds its
 * descriptor in a reference-counted wrapper, so copies share one descriptor and only the holder
 * whose Close finds the count at 1 resets it and, with kDeleteOnClose, removes the file. Read,
 * Write, GetLength and Trunc turn failed system calls into the framework's runtime error through
 * Raise, which pairs each failure with its entry in FileLine. Every path reaches the system as the
 * bytes Utf8 makes of it. ReadFileOrResource sends "::" names to the embedded resources and other
 * names through ReadWholeFile, which opens a File and reads it to its end.
 */
#include "Utilities/Storage/File.h"

#include "ObjectBase/Exception.h"
#include "Platform/FileSystem.h"
#include "Platform/Resources.h"
#include "Utilities/Storage/UtfConversion.h"

#include <cstring>
#include <limits>
#include <string>

namespace NV
{
namespace
{
using String = File::String;

constexpr const char* kSourcePath = "NVFramework/Utilities/Storage/NVFile";
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace FileLine
{
constexpr int kOpenPath = 337;
constexpr int kReadSeek = 491;
constexpr int kRead = 519;
constexpr int kWriteReadOnly = 598;
constexpr int kWriteSeek = 607;
constexpr int kWrite = 646;
constexpr int kGetLength = 145;
constexpr int kTruncReadOnly = 175;
constexpr int kTrunc = 300;
} // namespace FileLine
constexpr wchar_t kSeparator[] = L"/";
constexpr wchar_t kResourcePrefix[] = L"::";

// Every path handed to the Platform calls in this file goes through here, so the system sees
// exactly the bytes ToSystemPath reports.
std::string Utf8(const String& text)
{
    return EncodeSystemBytes(std::wstring_view(text.GetBuffer(), static_cast<std::size_t>(text.GetLength())));
}

bool IsSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// The index of the last '/' or '\', or -1.
std::int32_t LastSeparator(const String& path)
{
    const wchar_t* text = path.GetBuffer();
    for (std::int32_t i = path.GetLength() - 1; i >= 0; --i)
        if (IsSeparator(text[i]))
            return i;
    return -1;
}

// Reads the whole file; false (bytes unchanged) when it cannot be opened or read to its end.
bool ReadWholeFile(const String& path, std::vector<std::uint8_t>& bytes)
{
    // GetLength and Read raise on failure; catching here lets a read error come back as false
    // rather than leave the caller's bytes half-filled.
    try
    {
        File file(path, String(), File::kRead);
        if (!file.IsOpen())
            return false;
        const NVLONG length = file.GetLength();
        // The buffer is sized once from the length at open; a read that returns 0 or less before
        // that count is reached means the file ended early or failed, and the whole read is
        // abandoned.
        std::vector<std::uint8_t> content(static_cast<std::size_t>(length));
        NVLONG done = 0;
        while (done < length)
        {
            const NVLONG n = file.Read(content.data() + done, static_cast<NVDWORD>(length - done));
            if (n <= 0)
                return false;
            done += n;
        }
        // Swapping only after every byte is in keeps the caller's vector untouched on every
        // failing path.
        bytes.swap(content);
        return true;
    }
    catch (const ExceptionBase&)
    {
        return false;
    }
}
} // namespace

File::File() = default;

File::File(const String& folderOrPath, const String& name, unsigned flags) : mFlags(flags)
{
    Open(folderOrPath, name, flags);
}

File::File(const File& other)
    : mDescriptor(other.mDescriptor), mFileName(other.mFileName), mPath(other.mPath), mFlags(other.mFlags)
{
}

File& File::operator=(const File& other)
{
    // Closing first drops this holder's share of its old descriptor (or closes it when this is the
    // last holder) before taking the other's; when both already share one descriptor nothing is
    // closed and only the names and flags are copied.
    if (this != &other && mDescriptor != other.mDescriptor)
    {
        Close();
        mDescriptor = other.mDescriptor;
    }
    mFileName = other.mFileName;
    mPath = other.mPath;
    mFlags = other.mFlags;
    return *this;
}

File::~File()
{
    Close();
}

void File::Raise(const char* detail, const char* function, int line) const
{
    // Builds the error text from the detail, the function, kSourcePath and the named line, and
    // hands it to ThrowRuntimeError.
    ThrowRuntimeError(ErrorText(kRuntimeError, detail, function, kSourcePath, line));
}

NVRESULT File::Open(const String& folderOrPath, const String& name, unsigned flags)
{
    // An open file is left as it is, with its path and flags unchanged, and S_FALSE is answered.
    if (IsOpen())
        return S_FALSE;
    if (!name.IsEmpty())
    {
        mFileName = name;
        mPath = folderOrPath + String(kSeparator) + name;
    }
    else
    {
        if (folderOrPath.IsEmpty())
            Raise("invalid pathname", "NV::File::Open", FileLine::kOpenPath);
        mPath = folderOrPath;
    }
    // The path and flags are stored before the system open, so a failed open still leaves them set
    // to the new request.
    mFlags = flags;

    Platform::FileOpenMode mode;
    mode.write = (flags & kWrite) != 0;
    mode.create = (flags & kCreate) != 0;
    mode.exclusive = (flags & kExclusive) != 0;
    Platform::FileDescriptor fd = Platform::OpenFileDescriptor(Utf8(mPath), mode);
    if (!fd)
        return E_FAIL;
    // The descriptor is moved into a fresh shared wrapper; from here on copies of this File count
    // references on that wrapper.
    auto shared = MakeRC<LWrapper<Platform::FileDescriptor>>();
    shared->Reset(fd.Release());
    mDescriptor = shared;
    return S_OK;
}

NVRESULT File::Close()
{
    // A holder that is not the last keeps its reference and stays open; the descriptor is reset
    // and the file deleted only by the last one.
    if (!IsOpen() || mDescriptor->GetRefCount() != 1)
        return S_OK;
    mDescriptor->Reset();
    if (mFlags & kDeleteOnClose)
        static_cast<void>(Platform::RemoveFile(Utf8(mPath))); // Close reports nothing
    mDescriptor = nullptr;
    return S_OK;
}

NVLONG File::Read(void* buffer, NVDWORD size, NVLONG offset)
{
    // An explicit offset is an absolute seek from the start; a seek that lands anywhere else
    // raises before any byte is read.
    if (offset != -1 && Platform::SeekFileDescriptor(Descriptor(), offset, 0) != offset)
        Raise("lseek", "NV::File::Read", FileLine::kReadSeek);
    // The count must fit the result.
    const std::size_t wanted = std::min<std::size_t>(size, std::numeric_limits<NVLONG>::max());
    const std::int64_t n = Platform::ReadFileDescriptor(Descriptor(), buffer, wanted);
    if (n < 0)
        Raise("read", "NV::File::Read", FileLine::kRead);
    return static_cast<NVLONG>(n);
}

NVLONG File::Write(const void* data, NVDWORD length, NVLONG offset)
{
    if (!(mFlags & kWrite))
        Raise("file is read only", "NV::File::Write", FileLine::kWriteReadOnly);
    if (offset != -1 && Platform::SeekFileDescriptor(Descriptor(), offset, 0) != offset)
        Raise("lseek", "NV::File::Write", FileLine::kWriteSeek);
    const std::size_t wanted = std::min<std::size_t>(length, std::numeric_limits<NVLONG>::max());
    const std::int64_t n = Platform::WriteFileDescriptor(Descriptor(), data, wanted);
    if (n < 0)
        Raise("write", "NV::File::Write", FileLine::kWrite);
    return static_cast<NVLONG>(n);
}

NVLONG File::Seek(NVLONG offset, int origin)
{
    // Unlike Read and Write this never raises: a failure or a position beyond NVLONG answers -1.
    const std::int64_t position = Platform::SeekFileDescriptor(Descriptor(), offset, origin);
    if (position < 0 || position > std::numeric_limits<NVLONG>::max())
        return -1;
    return static_cast<NVLONG>(position);
}

NVLONG File::GetLength() const
{
    if (!IsOpen())
        return 0;
    const std::int64_t size = Platform::FileDescriptorSize(Descriptor());
    // A size beyond the 32-bit result fails as the 32-bit status query does.
    if (size < 0 || size > std::numeric_limits<NVLONG>::max())
        Raise("fstat", "NV::File::GetLength", FileLine::kGetLength);
    return static_cast<NVLONG>(size);
}

NVRESULT File::Trunc(NVLONG size)
{
    if (!(mFlags & kWrite))
        Raise("file is read only", "NV::File::Trunc", FileLine::kTruncReadOnly);
    if (!Platform::TruncateFileDescriptor(Descriptor(), size))
        Raise("ftruncate", "NV::File::Trunc", FileLine::kTrunc);
    return S_OK;
}

bool File::IsExistingFile(const String& path)
{
    // A path that is missing or a folder gives a different kind, so only other existing entries
    // count as files.
    return Platform::GetPathKind(Utf8(path)) == Platform::PathKind::Other;
}

bool File::IsRegularFile(const String& path)
{
    return Platform::IsRegularFile(Utf8(path));
}

std::string File::ToSystemPath(const String& path)
{
    return Utf8(path);
}

bool File::IsExistingFolder(const String& path)
{
    std::string bytes = Utf8(path);
    // A final separator is dropped, except from a root ("/", "C:\") that would lose its meaning.
    const bool driveRoot = bytes.size() == 3 && bytes[1] == ':';
    if (bytes.size() > 1 && !driveRoot && (bytes.back() == '/' || bytes.back() == '\\'))
        bytes.pop_back();
    return Platform::GetPathKind(bytes) == Platform::PathKind::Directory;
}

NVRESULT File::CreateDirectoryPath(const String& path)
{
    const std::string bytes = Utf8(path);
    // The existing kinds answer at once: a folder gives S_FALSE, any other entry gives E_FAIL.
    switch (Platform::GetPathKind(bytes))
    {
    case Platform::PathKind::Directory:
        return S_FALSE;
    case Platform::PathKind::Other:
        return E_FAIL;
    case Platform::PathKind::Missing:
        break;
    }
    // Every level in turn; existing parents simply fail, and the test at the end tells whether
    // the whole path was made. Only '/' separates levels here: the system takes '\' as part of
    // a name, so a level cut at '\' would be a stray folder.
    for (std::size_t i = 1; i < bytes.size(); ++i)
        if (bytes[i] == '/')
            static_cast<void>(Platform::MakeDirectory(bytes.substr(0, i)));
    static_cast<void>(Platform::MakeDirectory(bytes));
    return Platform::IsPathAccessible(bytes) ? S_OK : E_FAIL;
}

NVRESULT File::ListDirectory(const String& folder, const String& pattern, StringArrayT<wchar_t, char>& array)
{
    array.Clear();
    if (!IsExistingFolder(folder))
        return E_NOTIMPL;
    std::vector<std::string> names;
    const Platform::ListResult result = Platform::ListFolderFiles(Utf8(folder), Utf8(pattern), names);
    // Each returned name is joined to the folder as given, with '/', so entries are full paths.
    const String prefix = folder + String(kSeparator);
    for (const std::string& name : names)
        array.Append(prefix + String(name.c_str()));
    if (result == Platform::ListResult::Failed)
        return E_FAIL;
    // On success the count itself is the result, so an empty listing answers 0 (S_OK).
    return static_cast<NVRESULT>(array.GetCount());
}

String File::GetLongPath(const String& path)
{
    return path;
}

String File::MakeValidFileName(const String& text)
{
    String valid = text;
    valid.ReplaceAnyOf(L"\\/:*?\"<>|&;,^()", L'_');
    return valid;
}

bool File::EndsWithBackslash(const String& path)
{
    const std::int32_t length = path.GetLength();
    return length > 0 && IsSeparator(path.GetBuffer()[length - 1]);
}

String File::StripExtension(const String& path)
{
    const std::int32_t nameStart = LastSeparator(path) + 1;
    const wchar_t* text = path.GetBuffer();
    // The scan stops just after the name's first character, so a leading '.' is never taken as an
    // extension: "a/b.tar.gz" gives "a/b.tar".
    for (std::int32_t i = path.GetLength() - 1; i > nameStart; --i)
        if (text[i] == L'.')
            return path.Mid(0, i);
    return path;
}

String File::GetFolderPart(const String& path)
{
    const std::int32_t at = LastSeparator(path);
    return at < 0 ? path : path.Mid(0, at);
}

String File::GetFileNamePart(const String& path)
{
    const std::int32_t at = LastSeparator(path);
    // A trailing separator answers the whole path, so "dir/" stays "dir/" rather than becoming
    // empty.
    if (at < 0 || at == path.GetLength() - 1)
        return path;
    return path.MidToEnd(at + 1);
}

NVRESULT LoadNamedResource(const String& name, const String& type, const void*& data, NVDWORD& size)
{
    const Platform::EmbeddedResource* resource = Platform::FindResource(Utf8(type), Utf8(name));
    // A size that would not fit the NVDWORD output is rejected along with a missing or empty
    // resource, so the outputs are written only on success.
    if (!resource || resource->size == 0 || resource->size > std::numeric_limits<NVDWORD>::max())
        return E_FAIL;
    data = resource->data;
    size = static_cast<NVDWORD>(resource->size);
    return S_OK;
}

NVRESULT LoadResourceOfName(const String& name, const String& type, const void*& data, NVDWORD& size)
{
    if (!name.StartsWith(String(kResourcePrefix)))
        return E_FAIL;
    // Dropping the two prefix characters and upper-casing makes "::logo.png" look up LOGO_PNG.
    String resourceName = name.MidToEnd(2).ToUpper();
    resourceName.ReplaceAnyOf(L". ", L'_');
    return LoadNamedResource(resourceName, type, data, size);
}

NVRESULT ReadFileOrResource(const String& name, const String& type, std::vector<std::uint8_t>& bytes)
{
    if (name.StartsWith(String(kResourcePrefix)))
    {
        const void* data = nullptr;
        NVDWORD size = 0;
        const NVRESULT result = LoadResourceOfName(name, type, data, size);
        if (SUCCEEDED(result))
        {
            const auto* first = static_cast<const std::uint8_t*>(data);
            bytes.assign(first, first + size);
        }
        return result;
    }
    // A path that does not exist fails here, before any File is opened.
    if (Platform::GetPathKind(Utf8(name)) == Platform::PathKind::Missing)
        return E_FAIL;
    return ReadWholeFile(name, bytes) ? S_OK : E_FAIL;
}

NVRESULT ReadFileOrResourceW(const String& name, const String& type, GlobalMemoryBlock& block)
{
    std::vector<std::uint8_t> bytes;
    const NVRESULT result = ReadFileOrResource(name, type, bytes);
    if (FAILED(result))
        return result;
    // The new block replaces the old one, freeing it, even when the read gave no bytes; memcpy is
    // skipped then because the empty vector's data pointer need not be valid.
    block.mBlock = std::make_unique<std::uint8_t[]>(bytes.size());
    if (!bytes.empty())
        std::memcpy(block.mBlock.get(), bytes.data(), bytes.size());
    block.mSize = bytes.size();
    return result;
}
} // namespace NV

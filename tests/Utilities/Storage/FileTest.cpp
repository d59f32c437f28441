/*
 * Exercises NV::File and the resource readers beside it against a real temporary folder: each
 * fixture test gets a fresh LTempFolder, makes input files with std::ofstream, drives File's open,
 * read, write, seek and truncate calls, and checks both the result codes and the bytes left on
 * disk. Raised turns a thrown NV::ExceptionBase into its text, and FileError builds the exact
 * message expected from a File method. Most tests are tables of cases, where each row carries its
 * inputs and expected results and is checked in a loop with a trace naming the row.
 */
#include "Utilities/Storage/File.h"

#include "ObjectBase/Exception.h"
#include "tests/support/LTempFolder.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

namespace
{
namespace fs = std::filesystem;
using NV::File;
using String = File::String;

// One-letter aliases for the open flags, so the case tables can spell combinations such as R | W |
// C compactly.
constexpr unsigned R = File::kRead;
constexpr unsigned W = File::kWrite;
constexpr unsigned X = File::kExclusive;
constexpr unsigned C = File::kCreate;
constexpr unsigned D = File::kDeleteOnClose;

// Test paths built as std::string reach File through this conversion, using String's const char*
// constructor.
String Wide(const std::string& utf8)
{
    return String(utf8.c_str());
}
// Converts back to UTF-8 only so that trace messages can print a path.
std::string PathUtf8(const String& wide)
{
    return wide.ToCharString().GetBuffer();
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class FileTest : public testing::Test
{
protected:
    std::string PathOf(const std::string& name) const { return (mRoot / name).string(); }
    void MakeFile(const std::string& name, const std::string& content) const
    {
        // The temporary ofstream is flushed and closed at the end of the statement, so the file is
        // complete before any File opens it. Binary mode keeps bytes such as '\0' unchanged.
        std::ofstream(PathOf(name), std::ios::binary) << content;
    }
    std::string ContentOf(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        // Reads the whole file through istreambuf_iterator, from the default-constructed end
        // iterator back to the beginning.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // mRoot is initialised after mTemp because members are built in declaration order. Swapping
    // the two declarations would ask an unbuilt folder for its path.
    TestSupport::LTempFolder mTemp{"nvfile"};
    const fs::path mRoot = mTemp.GetPath();
};

// The text an operation raises, or "" when it raises nothing.
template <class F>
std::string Raised(F&& operation)
{
    // Only NV::ExceptionBase is caught, so any other exception still reaches gtest and fails the
    // test.
    try
    {
        operation();
    }
    catch (const NV::ExceptionBase& e)
    {
        return e.What();
    }
    return {};
}

// The expected message has a fixed prefix, the detail (often the failing system call), the method
// under NV::File, a fixed source label and the trailing number that the raising code reports. The
// comparison is exact, so any change to File's message text breaks these expectations.
std::string FileError(const std::string& detail, const std::string& function, int line)
{
    return "Runtime Error : " + detail + " : NV::File::" + function +
           " : NVFramework/Utilities/Storage/NVFile : Line " + std::to_string(line);
}

TEST_F(FileTest, OpenFlagsDecideWhatIsOpenedCreatedAndWritable)
{
    // One row per flag combination: whether the file already holds "old", the flags, the expected
    // Open result, whether a 3-byte write at offset 0 succeeds, and the content expected
    // afterwards when the file is not writable.
    struct Case
    {
        bool exists;
        unsigned flags;
        NVRESULT result;
        bool writable;
        const char* contentAfter; // nullptr: no file
    };
    // For example, {false, R | C} creates an empty file that still refuses writes, and {true, R |
    // W | C | X} fails on the existing file and leaves "old" in place.
    const Case cases[] = {
        {false, R, E_FAIL, false, nullptr},
        {false, R | W, E_FAIL, false, nullptr},
        {false, R | C, S_OK, false, ""},
        {false, R | W | C, S_OK, true, ""},
        {false, R | W | C | X, S_OK, true, ""},
        {true, R, S_OK, false, "old"},
        {true, R | W, S_OK, true, "old"},
        {true, R | W | C, S_OK, true, "old"}, // create never truncates
        {true, R | W | C | X, E_FAIL, false, "old"},
        {true, R | W | X, S_OK, true, "old"}, // exclusive means something only with create
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << index << ", flags 0x" << std::hex << c.flags);
        // Each row gets its own name (f0, f1, ...), so no row can meet a file left behind by an
        // earlier one.
        const std::string name = "f" + std::to_string(index++);
        if (c.exists)
            MakeFile(name, "old");
        File file;
        EXPECT_EQ(file.Open(Wide(mRoot.string()), Wide(name), c.flags), c.result);
        // A failed Open must leave the object closed, and only S_OK counts as open.
        EXPECT_EQ(file.IsOpen(), c.result == S_OK);
        if (file.IsOpen())
        {
            // Writability is judged by whether the write raises, not by its return value. The
            // raised text is printed on a mismatch.
            const std::string raised = Raised([&] { file.Write("new", 3, 0); });
            EXPECT_EQ(raised.empty(), c.writable) << raised;
        }
        // Writing "new" at offset 0 replaces all three bytes of "old", so a writable row expects
        // exactly "new". A row with no expected content must leave no file at all.
        if (c.contentAfter)
            EXPECT_EQ(ContentOf(name), c.writable ? "new" : c.contentAfter);
        else
            EXPECT_FALSE(fs::exists(PathOf(name)));
    }
}

TEST_F(FileTest, OpenJoinsFolderAndNameAndRefusesAPathlessOpen)
{
    MakeFile("fw.bin", "1234");
    File file;
    // A default-constructed File already reports R as its flags, before any Open.
    EXPECT_EQ(file.GetFlags(), R);
    ASSERT_EQ(file.Open(Wide(mRoot.string()), L"fw.bin", R), S_OK);
    EXPECT_EQ(file.GetPath(), mRoot.string() + "/fw.bin");
    EXPECT_EQ(file.GetName(), "fw.bin");
    EXPECT_EQ(file.GetLength(), 4);

    // Already open: 1, and nothing changes.
    EXPECT_EQ(file.Open(Wide(mRoot.string()), L"other.bin", R | W | C), S_FALSE);
    // The second Open returned S_FALSE and kept the first file. Its create flag had no effect, so
    // other.bin was never made.
    EXPECT_EQ(file.GetName(), "fw.bin");
    EXPECT_FALSE(fs::exists(PathOf("other.bin")));

    File unnamed;
    // An empty folder and an empty name raise instead of returning a code, and the object stays
    // closed.
    EXPECT_EQ(Raised([&] { unnamed.Open(String(), String(), R); }),
              FileError("invalid pathname", "Open", 337));
    EXPECT_FALSE(unnamed.IsOpen());
    // With only a folder given, Open targets the folder itself, which returns E_FAIL rather than
    // raising.
    EXPECT_EQ(unnamed.Open(Wide(mRoot.string()), String(), R), E_FAIL) << "a folder is not a file";
}

TEST_F(FileTest, ReadsAndWritesAtOffsetsOrTheCurrentPosition)
{
    File file(Wide(mRoot.string()), L"data", R | W | C);
    ASSERT_TRUE(file.IsOpen());
    // Offset -1 means the current position: "hello" fills bytes 0 to 4 and leaves the position at
    // 5.
    EXPECT_EQ(file.Write("hello", 5, -1), 5);
    // Writing at 8 extends the file to 10 bytes and zero-fills bytes 5 to 7. The next -1 write
    // then lands at 10, giving a length of 11.
    EXPECT_EQ(file.Write("XY", 2, 8), 2); // the gap reads as zeros
    EXPECT_EQ(file.Write("!", 1, -1), 1);
    EXPECT_EQ(file.GetLength(), 11);
    EXPECT_EQ(ContentOf("data"), std::string("hello\0\0\0XY!", 11));

    char buffer[16] = {};
    // Reading 3 bytes at offset 1 leaves the position at 4, so the following -1 read returns bytes
    // 4 to 10, which is 7 bytes.
    EXPECT_EQ(file.Read(buffer, 3, 1), 3);
    EXPECT_EQ(std::string(buffer, 3), "ell");
    EXPECT_EQ(file.Read(buffer, 16, -1), 7) << "continues at the current position up to the end";
    EXPECT_EQ(file.Read(buffer, 16, -1), 0);
    EXPECT_EQ(file.Read(buffer, 4, 40), 0) << "an offset past the end reads nothing";

    // Seek: origin start, current, end; a position before the start fails without raising.
    EXPECT_EQ(file.Seek(2, 0), 2);
    // Seek returns the new absolute position: 2, then 2 + 3 = 5, then 11 - 1 = 10. A target before
    // the start, or an unknown origin such as 7, gives -1.
    EXPECT_EQ(file.Seek(3, 1), 5);
    EXPECT_EQ(file.Seek(-1, 2), 10);
    EXPECT_EQ(file.Seek(-20, 0), -1);
    EXPECT_EQ(file.Seek(0, 7), -1);

    EXPECT_EQ(file.Trunc(4), S_OK);
    EXPECT_EQ(file.GetLength(), 4);
    EXPECT_EQ(ContentOf("data"), "hell");
}

TEST_F(FileTest, FailuresRaiseRuntimeErrorsNamingTheSystemCall)
{
    // Three files meet different failures: one opened read-only, one writable, and one whose
    // descriptor is closed before use.
    MakeFile("ro", "keep");
    File readOnly(Wide(mRoot.string()), L"ro", R);
    File writable(Wide(mRoot.string()), L"rw", R | W | C);
    File closedWritable(Wide(mRoot.string()), L"gone", R | W | C);
    closedWritable.Close();
    char buffer[4];

    // Each row holds a label, an operation and the exact expected text. A negative offset other
    // than -1 fails in lseek. A closed file fails in read, write or ftruncate. A read-only file is
    // refused without naming a system call.
    const std::tuple<const char*, std::function<void()>, std::string> cases[] = {
        {"write read-only", [&] { readOnly.Write("x", 1, 0); }, FileError("file is read only", "Write", 598)},
        {"trunc read-only", [&] { readOnly.Trunc(0); }, FileError("file is read only", "Trunc", 175)},
        {"read before start", [&] { readOnly.Read(buffer, 1, -5); }, FileError("lseek", "Read", 491)},
        {"write before start", [&] { writable.Write("x", 1, -5); }, FileError("lseek", "Write", 607)},
        {"read closed", [&] { closedWritable.Read(buffer, 1, -1); }, FileError("read", "Read", 519)},
        {"write closed", [&] { closedWritable.Write("x", 1, -1); }, FileError("write", "Write", 646)},
        {"trunc closed", [&] { closedWritable.Trunc(0); }, FileError("ftruncate", "Trunc", 300)},
        {"trunc negative", [&] { writable.Trunc(-1); }, FileError("ftruncate", "Trunc", 300)},
    };
    for (const auto& [what, operation, text] : cases)
        EXPECT_EQ(Raised(operation), text) << what;

    EXPECT_EQ(ContentOf("ro"), "keep");
    EXPECT_TRUE(readOnly.IsOpen()) << "a file stays open after an error";
    // Once closed, the file answers GetLength with 0 and Seek with -1 instead of raising.
    EXPECT_EQ(closedWritable.GetLength(), 0);
    EXPECT_EQ(closedWritable.Seek(0, 0), -1);
}

TEST_F(FileTest, ALengthBeyond32BitsFailsAsTheStatusQuery)
{
    MakeFile("huge", "");
    // 3 << 30 is 3221225472 bytes, which is above the signed 32-bit maximum of 2147483647.
    // resize_file extends the file without writing any data.
    fs::resize_file(PathOf("huge"), 3ull << 30); // sparse: takes no room
    // A full path with an empty name opens the file itself.
    File file(Wide(PathOf("huge")), String(), R);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(Raised([&] { file.GetLength(); }), FileError("fstat", "GetLength", 145));
}

TEST_F(FileTest, TheLastHolderOfASharedDescriptorClosesAndDeletes)
{
    auto first = std::make_unique<File>(Wide(mRoot.string()), L"temp", R | W | C | D);
    ASSERT_TRUE(first->IsOpen());
    first->Write("abc", 3, 0);
    // Copy construction and assignment leave three File objects sharing one descriptor.
    File second(*first);
    File third;
    third = second;

    // Close by a holder that is not the last returns S_OK, yet this object still reports itself
    // open.
    EXPECT_EQ(first->Close(), S_OK);
    EXPECT_TRUE(first->IsOpen()) << "others still share the descriptor";
    // Destroying first and closing second each release a share without closing or deleting, so
    // third still reads all 3 bytes.
    first.reset();
    second.Close();
    EXPECT_TRUE(fs::exists(PathOf("temp")));
    char buffer[3];
    EXPECT_EQ(third.Read(buffer, 3, 0), 3);

    // Assigning a default File drops third's share without closing the descriptor.
    third = File(); // lets go without closing: second still holds the descriptor
    EXPECT_FALSE(third.IsOpen());
    EXPECT_TRUE(second.IsOpen());
    EXPECT_TRUE(fs::exists(PathOf("temp")));
    second.Close(); // now the last holder: closed and deleted
    EXPECT_FALSE(second.IsOpen());
    EXPECT_FALSE(fs::exists(PathOf("temp")));
}

TEST_F(FileTest, CreateDirectoryPathMakesEveryMissingLevel)
{
    MakeFile("plain", "");
    // S_FALSE means the whole path is already a folder, even with a trailing separator. E_FAIL
    // covers a plain file at any level and an empty path. S_OK means levels were made; a/b2 reuses
    // the a made by a/b/c.
    const std::tuple<std::string, NVRESULT> cases[] = {
        {mRoot.string(), S_FALSE},
        {PathOf("plain"), E_FAIL},
        {PathOf("plain/below"), E_FAIL},
        {PathOf("a/b/c"), S_OK},
        {PathOf("a/b/c/"), S_FALSE},
        {PathOf("a/b2"), S_OK},
        {"", E_FAIL},
    };
    for (const auto& [path, result] : cases)
        EXPECT_EQ(File::CreateDirectoryPath(Wide(path)), result) << path;
    EXPECT_TRUE(fs::is_directory(PathOf("a/b/c")));
    EXPECT_TRUE(fs::is_directory(PathOf("a/b2")));
}

TEST_F(FileTest, ListDirectoryGivesMatchingFilesInNameOrder)
{
    for (const char* name : {"b.txt", "a.TXT", "c.bin", "noext", ".hidden.txt", "[x].bin"})
        MakeFile(name, "");
    // Adds a folder with a matching name, a link to that folder and a link to a file. Only the
    // file link is listed, so folders are left out even when reached through a link.
    fs::create_directory(PathOf("folder.txt"));
    fs::create_directory_symlink(PathOf("folder.txt"), PathOf("link.txt"));
    fs::create_symlink(PathOf("b.txt"), PathOf("file-link.txt"));

    const std::string folder = mRoot.string();
    // Matching ignores case (a.TXT, ?.BIN). '*.*' also takes names without a dot such as noext,
    // '?' takes one character, and hidden names are included. Results sort by byte value, so '.'
    // and '[' come before lowercase letters.
    const std::tuple<const char*, std::vector<std::string>> cases[] = {
        {"*.txt", {".hidden.txt", "a.TXT", "b.txt", "file-link.txt"}},
        {"*.*", {".hidden.txt", "[x].bin", "a.TXT", "b.txt", "c.bin", "file-link.txt", "noext"}},
        {"?.BIN", {"c.bin"}},
        {"[x]*", {"[x].bin"}}, // brackets are no wildcards
        {"nothing*", {}},
    };
    for (const auto& [pattern, names] : cases)
    {
        SCOPED_TRACE(pattern);
        NV::StringArrayT<wchar_t, char> found;
        // The return value is the number of matches, and each entry is the folder joined to the
        // name with '/'.
        EXPECT_EQ(File::ListDirectory(Wide(folder), Wide(pattern), found),
                  static_cast<NVRESULT>(names.size()));
        ASSERT_EQ(found.GetCount(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(*found.GetAt(static_cast<std::uint32_t>(i)), folder + "/" + names[i]);
    }

    NV::StringArrayT<wchar_t, char> kept;
    kept.Append(String(L"stale"));
    // A missing folder returns E_NOTIMPL and still empties the array, so a stale entry does not
    // survive a failed listing.
    EXPECT_EQ(File::ListDirectory(Wide(PathOf("missing")), L"*", kept), E_NOTIMPL);
    EXPECT_EQ(kept.GetCount(), 0u);
}

TEST_F(FileTest, ExistenceTestsTellFilesFromFolders)
{
    MakeFile("plain", "");
    const std::string dir = mRoot.string();
    // A folder still counts as a folder with a trailing '/' or '\\', the root is a folder, and an
    // empty path is neither a file nor a folder.
    const std::tuple<std::string, bool, bool> cases[] = {
        // path, IsExistingFile, IsExistingFolder
        {dir, false, true}, {dir + "/", false, true},       {dir + "\\", false, true},
        {"/", false, true}, {PathOf("plain"), true, false}, {PathOf("missing"), false, false},
        {"", false, false},
    };
    for (const auto& [path, isFile, isFolder] : cases)
    {
        EXPECT_EQ(File::IsExistingFile(Wide(path)), isFile) << path;
        EXPECT_EQ(File::IsExistingFolder(Wide(path)), isFolder) << path;
    }
}

// Both separators split. A path ending in a separator is its own file-name part and keeps its
// extension-less form, while its folder part drops the separator. A bare name is its own folder
// part. A leading dot, as in .profile, and a dot in a folder name, as in /a.d/noext, are not
// extensions.
TEST(FilePaths, SplitAtEitherSeparator)
{
    // path, folder part, file name part, without extension, ends with a separator
    const std::tuple<const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, bool> cases[] = {
        {L"C:\\a\\b.txt", L"C:\\a", L"b.txt", L"C:\\a\\b", false},
        {L"C:\\a/b.txt", L"C:\\a", L"b.txt", L"C:\\a/b", false},
        {L"/usr/share/fw.1.bin", L"/usr/share", L"fw.1.bin", L"/usr/share/fw.1", false},
        {L"C:\\a\\", L"C:\\a", L"C:\\a\\", L"C:\\a\\", true},
        {L"dir/", L"dir", L"dir/", L"dir/", true},
        {L"name.ext", L"name.ext", L"name.ext", L"name", false},
        {L".profile", L".profile", L".profile", L".profile", false},
        {L"/home/u/.profile", L"/home/u", L".profile", L"/home/u/.profile", false},
        {L"/a.d/noext", L"/a.d", L"noext", L"/a.d/noext", false},
        {L"", L"", L"", L"", false},
    };
    for (const auto& [path, folder, name, stripped, endsWithSeparator] : cases)
    {
        SCOPED_TRACE(PathUtf8(path));
        EXPECT_EQ(File::GetFolderPart(path), folder);
        EXPECT_EQ(File::GetFileNamePart(path), name);
        EXPECT_EQ(File::StripExtension(path), stripped);
        EXPECT_EQ(File::EndsWithBackslash(path), endsWithSeparator);
    }
}

TEST(FilePaths, MakeValidFileNameReplacesEveryReservedCharacter)
{
    // Each reserved character, including '&', ';', ',', '^' and parentheses, becomes '_', while
    // '.' and spaces stay. GetLongPath returns this path exactly as given.
    EXPECT_EQ(File::MakeValidFileName(L"a/b:c(1)"), "a_b_c_1_");
    EXPECT_EQ(File::MakeValidFileName(L"\\/:*?\"<>|&;,^()x.y z"), "_______________x.y z");
    EXPECT_EQ(File::GetLongPath(L"/tmp/some file"), "/tmp/some file");
}

// tests/Utilities/Storage/Resources/NVJSON holds "test resource.json" and an empty "empty.json".
const std::string kTestResource = "{ \"greeting\": \"hello\" }\n";

TEST(Resources, AreReadByTheirFileNameAfterTwoColons)
{
    // All three spellings resolve to the same resource: the name after "::" matches regardless of
    // case, and '_' in the request matches the space and the dot in the file name.
    for (const wchar_t* name : {L"::test resource.json", L"::Test Resource.JSON", L"::TEST_RESOURCE_JSON"})
    {
        // The output starts with content, to show that a successful read replaces it rather than
        // appending to it.
        std::vector<std::uint8_t> bytes{1, 2, 3};
        EXPECT_EQ(NV::ReadFileOrResource(name, L"NVJSON", bytes), S_OK) << name;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), kTestResource);
    }

    const void* data = nullptr;
    NVDWORD size = 0;
    // LoadNamedResource takes the underscored name directly and gives back a pointer and a size
    // instead of a copy.
    ASSERT_EQ(NV::LoadNamedResource(L"TEST_RESOURCE_JSON", L"NVJSON", data, size), S_OK);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), kTestResource);

    NV::GlobalMemoryBlock block;
    // The block is preset with one byte. The read replaces the buffer and sets mSize.
    block.mBlock = std::make_unique<std::uint8_t[]>(1);
    ASSERT_EQ(NV::ReadFileOrResourceW(L"::test resource.json", L"NVJSON", block), S_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.mBlock.get()), block.mSize), kTestResource);
}

TEST(Resources, MissingOrEmptyOnesFailAndLeaveTheOutputAlone)
{
    const std::tuple<const wchar_t*, const wchar_t*> cases[] = {
        {L"::test resource.json", L"NVXML"}, // another type
        {L"::no such.json", L"NVJSON"},
        {L"::empty.json", L"NVJSON"}, // an empty resource does not load
    };
    for (const auto& [name, type] : cases)
    {
        std::vector<std::uint8_t> bytes{1, 2, 3};
        EXPECT_EQ(NV::ReadFileOrResource(name, type, bytes), E_FAIL) << name;
        EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    }
    // data and size carry preset values, so the test can prove that a failed load writes neither.
    const void* data = &cases;
    NVDWORD size = 7;
    EXPECT_EQ(NV::LoadNamedResource(L"EMPTY_JSON", L"NVJSON", data, size), E_FAIL);
    EXPECT_EQ(data, &cases);
    EXPECT_EQ(size, 7u);
}

TEST_F(FileTest, ReadFileOrResourceReadsWholeFiles)
{
    // Uses 70000 bytes of i * 7 truncated to char. Because 7 is odd, every byte value occurs,
    // including '\0'.
    std::string content(70000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    MakeFile("image.vbin", content);
    MakeFile("empty", "");

    std::vector<std::uint8_t> bytes;
    // The resource type does not stop an ordinary path from being read as a file.
    EXPECT_EQ(NV::ReadFileOrResource(Wide(PathOf("image.vbin")), L"NVJSON", bytes), S_OK);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    // An empty file succeeds and clears the vector, which still held the previous content.
    EXPECT_EQ(NV::ReadFileOrResource(Wide(PathOf("empty")), L"NVJSON", bytes), S_OK);
    EXPECT_TRUE(bytes.empty());

    // A missing path and a folder both fail and leave the vector as it was.
    for (const std::string& path : {PathOf("missing"), mRoot.string()})
    {
        std::vector<std::uint8_t> untouched{9};
        EXPECT_EQ(NV::ReadFileOrResource(Wide(path), L"NVJSON", untouched), E_FAIL) << path;
        EXPECT_EQ(untouched, std::vector<std::uint8_t>{9});
    }
}
} // namespace

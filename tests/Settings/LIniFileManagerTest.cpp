/*
 * Drives LIniFileManager on real files in a fresh temporary folder, with a fresh manager per test.
 * It covers handles from OpenFile and the getters and setters over dotted and indexed key paths
 * into a property-list dictionary. It also checks the exact bytes of saved files and the recovery
 * from a broken or empty file. The remaining tests cover saves when the file limit is hit, memory
 * runs out, temporaries are left over, links, permissions or pipes are in place, keys are too
 * deep, or two processes save at once. The fixture helpers check each call's result and turn
 * outputs into standard strings.
 */
#include "Settings/LIniFileManager.h"
#include "Platform/FileSystem.h"
#include "tests/Settings/FailingAllocation.h"
#include "tests/support/LTempFolder.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace NV;
using WString = StringT<wchar_t, char>;
namespace fs = std::filesystem;

// The opening every written file begins with; each line ends in CRLF.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
                            "<plist version=\"1.0\">\r\n";

// Copies up to the first NUL, so results compare with wide literals and print readably.
std::wstring IniText(const WString& s)
{
    return s.GetBuffer();
}

class LIniFileManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = MakeRC<LIniFileManager>();
        // Each test starts from a manager initialised with an empty argument.
        EXPECT_EQ(mManager->Initialize(L""), 0);
    }
    void TearDown() override { mManager = nullptr; }

    // Every file a test names lives in the temporary folder.
    std::string PathOf(const char* name) const { return (mFolder / name).string(); }
    WString WidePathOf(const char* name) const { return WString(PathOf(name).c_str()); }

    std::string Read(const char* name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        // Binary mode keeps the CRLF pairs as written; a missing file reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteRaw(const char* name, const std::string& bytes) const
    {
        // The stream is a temporary, so the file is flushed and closed before the manager reads
        // it.
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }

    std::int32_t Open(const char* name, const wchar_t* group = L"1_0_0", const wchar_t* application = L"App")
    {
        // The sentinel shows whether OpenFile wrote the handle.
        std::int32_t handle = -99;
        EXPECT_EQ(mManager->OpenFile(WidePathOf(name), group, application, handle), 0);
        EXPECT_NE(handle, 0);
        return handle;
    }

    std::int32_t GetInt(std::int32_t handle, const wchar_t* key, std::int32_t defaultValue = -1)
    {
        // The sentinels 12345 and "junk" show whether the getter overwrote its output.
        std::int32_t value = 12345;
        EXPECT_EQ(mManager->GetInt(handle, key, defaultValue, value), 0);
        return value;
    }
    std::wstring GetString(std::int32_t handle, const wchar_t* key, const wchar_t* defaultValue = L"default")
    {
        WString value(L"junk");
        EXPECT_EQ(mManager->GetString(handle, key, defaultValue, value), 0);
        return IniText(value);
    }
    std::int32_t ArrayCount(std::int32_t handle, const wchar_t* key)
    {
        std::int32_t count = -1;
        // A refusal maps to -1, and in ArrayString to "<fail>", so one expectation checks both the
        // result and the value.
        return mManager->GetArrayCount(handle, key, count) == 0 ? count : -1;
    }
    std::wstring ArrayString(std::int32_t handle, const wchar_t* key, std::int32_t index)
    {
        WString value(L"junk");
        return mManager->GetArrayString(handle, key, index, value) == 0 ? IniText(value) : L"<fail>";
    }

    TestSupport::LTempFolder mTemp{"settings-test"};
    // Reads mTemp, so it must stay declared after it.
    const fs::path mFolder = mTemp.GetPath();
    RCPtr<LIniFileManager> mManager;
};

TEST_F(LIniFileManagerTest, NewFileIsWrittenAsTheTenLineDocument)
{
    const std::int32_t handle = Open("UserSettings.ini", L"1_0_0", L"KRT25 Firmware Updater");
    // Opening creates nothing on disk; the file appears only when a changed handle is saved.
    EXPECT_FALSE(fs::exists(PathOf("UserSettings.ini"))); // nothing written before a value is set
    EXPECT_EQ(mManager->SetInt(handle, L"CurrentSkinIndex", 2), 0);
    // Closing with true saves. The text shows the layout: the Application entry first, then the
    // group's dictionary with one tab more per level.
    EXPECT_EQ(mManager->CloseFile(handle, true), 0);

    EXPECT_EQ(Read("UserSettings.ini"),
              kHeader + "<dict>\r\n"
                        "\t<key>Application</key><string>KRT25 Firmware Updater</string>\r\n"
                        "\t<key>1_0_0</key><dict>\r\n"
                        "\t\t<key>CurrentSkinIndex</key><integer>2</integer>\r\n"
                        "\t</dict>\r\n"
                        "</dict>\r\n"
                        "</plist>\r\n");
    // The save leaves no temporary under the file's name.
    EXPECT_FALSE(fs::exists(PathOf("UserSettings.ini.tmp")));

    // And it reads back.
    const std::int32_t again = Open("UserSettings.ini");
    // Key lookup ignores case: the lower-case key finds CurrentSkinIndex.
    EXPECT_EQ(GetInt(again, L"currentskinindex"), 2);
}

TEST_F(LIniFileManagerTest, GettersConvertEachStoredKind)
{
    // A file without the XML opening or line breaks is still read.
    WriteRaw("kinds.ini",
             "<plist><dict><key>g</key><dict>"
             "<key>text12</key><string>12</string>"
             "<key>real</key><real>2.9</real>"
             "<key>negreal</key><real>-2.9</real>"
             "<key>huge</key><real>1e30</real>"
             "<key>yes</key><true/>"
             "<key>no</key><false/>"
             "<key>int</key><integer>-5</integer>"
             "<key>data</key><data>AAEC</data>"
             "<key>dict</key><dict><key>x</key><integer>1</integer><key>y</key><string>z</string></dict>"
             "<key>list</key><array><string>a</string><integer>7</integer></array>"
             "<key>empty</key><string></string>"
             "</dict></dict></plist>");
    const std::int32_t h = Open("kinds.ini", L"g");

    struct Case
    {
        const wchar_t* key;
        std::int32_t integer;
        const wchar_t* text;
    };
    // Reals are cut toward zero (2.9 gives 2, -2.9 gives -2) and 1e30 clamps to the largest int.
    // True and false give 1 and 0, a text such as "12" gives integer 0, data reads as its encoded
    // text, and containers give 0 and an empty text. A path through an integer, as in
    // dict.x.deeper, counts as missing.
    const Case cases[] = {
        {L"text12", 0, L"12"},
        {L"real", 2, L""},
        {L"negreal", -2, L""},
        {L"huge", 2147483647, L""},
        {L"yes", 1, L""},
        {L"no", 0, L""},
        {L"int", -5, L""},
        {L"data", 0, L"AAEC"},
        {L"dict", 0, L""},
        {L"list", 0, L""},
        {L"list[1]", 7, L""},
        {L"LIST[0]", 0, L"a"},
        {L"dict.y", 0, L"z"},
        {L"empty", 0, L""},
        {L"missing", -1, L"default"},
        {L"dict.x.deeper", -1, L"default"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetInt(h, c.key), c.integer) << c.key;
        EXPECT_EQ(GetString(h, c.key), c.text) << c.key;
        // HasKey is true for every key that exists, even with an empty text, and false only where
        // the defaults came back.
        EXPECT_EQ(mManager->HasKey(h, c.key), std::wstring(c.text) != L"default") << c.key;
    }

    std::int32_t count = -1;
    EXPECT_EQ(mManager->GetChildCount(h, L"", count), 0);
    // Eleven entries in the group; a plain value has no children and a missing key is refused.
    EXPECT_EQ(count, 11);
    EXPECT_EQ(mManager->GetChildCount(h, L"dict", count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(mManager->GetChildCount(h, L"int", count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(mManager->GetChildCount(h, L"missing", count), -1);

    WString key(L"junk");
    EXPECT_EQ(mManager->GetChildKey(h, L"dict", 1, key), 0);
    EXPECT_EQ(key, L"y");
    EXPECT_EQ(mManager->GetChildKey(h, L"list", 0, key), 0);
    EXPECT_EQ(key, L""); // array elements have no key
    // Both indexes fall outside the dictionary's two entries, and the refusal still clears the
    // key.
    for (std::int32_t index : {-1, 2})
    {
        EXPECT_EQ(mManager->GetChildKey(h, L"dict", index, key), -1);
        EXPECT_EQ(key, L"");
    }
    EXPECT_EQ(mManager->GetChildKey(h, L"int", 0, key), -1);

    EXPECT_EQ(ArrayCount(h, L"list"), 2);
    EXPECT_EQ(ArrayCount(h, L"dict"), -1);
    EXPECT_EQ(ArrayString(h, L"list", 0), L"a");
    // The element exists but holds an integer, so the call succeeds with an empty text.
    EXPECT_EQ(ArrayString(h, L"list", 1), L""); // not a text
    EXPECT_EQ(ArrayString(h, L"list", 2), L"<fail>");
    EXPECT_EQ(ArrayString(h, L"list", -1), L"<fail>");
    // A dictionary is no array, so indexing it is refused.
    EXPECT_EQ(ArrayString(h, L"dict", 0), L"<fail>");
}

TEST_F(LIniFileManagerTest, ReadModifyWriteKeepsEveryKind)
{
    WriteRaw(
        "all.ini",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "\t<key>Application</key><string>Old</string>\n"
        "\t<key>1_0_0</key><dict>\n"
        "\t\t<key>s</key><string>caf\xc3\xa9</string>\n"
        "\t\t<key>t</key><true/>\n"
        "\t\t<key>f</key><false/>\n"
        "\t\t<key>i</key><integer>-7</integer>\n"
        "\t\t<key>r</key><real>2.5</real>\n"
        "\t\t<key>d</key><data>AAEC/w==</data>\n"
        "\t\t<key>v</key><dict visible=\"true\" locked=\"true\"><key>x</key><integer>1</integer></dict>\n"
        "\t\t<key>a</key><array><string>one</string><string>two</string></array>\n"
        "\t</dict>\n</dict>\n</plist>\n");
    std::int32_t h = Open("all.ini");
    // Holds each character that XML must escape, a character outside the basic plane, and CR and
    // LF, so both escaping and decoding are exercised.
    const std::wstring awkward = L"<tag> & \"quoted\" 'single' \u00e4\u20ac\U0001F600\nline\r\nend";
    EXPECT_EQ(mManager->SetString(h, L"s", awkward.c_str()), 0);
    EXPECT_EQ(mManager->SetInt(h, L"i", 2147483647), 0);
    EXPECT_EQ(mManager->SetArrayString(h, L"a", 1, L"2 < 3"), 0);
    // Builds the missing containers: "new" as a dictionary and "path" as an array of two, whose
    // second element is a dictionary holding "leaf". The value "&amp;" must survive as text and
    // not be unescaped.
    EXPECT_EQ(mManager->SetString(h, L"new.path[1].leaf", L"&amp;"), 0);
    EXPECT_EQ(mManager->SaveFile(h), 0);
    // SaveFile has already written the file, so closing without a save loses nothing.
    EXPECT_EQ(mManager->CloseFile(h, false), 0);

    const std::string written = Read("all.ini");
    // Each of the five XML specials is written as its entity.
    EXPECT_NE(
        written.find("\t\t<key>s</key><string>&lt;tag&gt; &amp; &quot;quoted&quot; &apos;single&apos; "),
        std::string::npos);
    // Booleans are written as empty elements on their own CRLF lines.
    EXPECT_NE(written.find("\t\t<key>t</key><true/>\r\n\t\t<key>f</key><false/>\r\n"), std::string::npos);
    // Reals are written with six decimals.
    EXPECT_NE(written.find("<key>r</key><real>2.500000</real>\r\n"), std::string::npos);
    // Attributes on a dictionary are kept through the rewrite.
    EXPECT_NE(written.find("<key>v</key><dict visible=\"true\" locked=\"true\">\r\n"), std::string::npos);
    EXPECT_NE(written.find("<data>AAEC/w==</data>"), std::string::npos);

    h = Open("all.ini");
    EXPECT_EQ(GetString(h, L"s"), awkward);
    EXPECT_EQ(GetInt(h, L"t"), 1);
    EXPECT_EQ(GetInt(h, L"f"), 0);
    EXPECT_EQ(GetInt(h, L"i"), 2147483647);
    // 2.5 reads back as 2.
    EXPECT_EQ(GetInt(h, L"r"), 2);
    EXPECT_EQ(GetString(h, L"d"), L"AAEC/w==");
    EXPECT_EQ(GetInt(h, L"v.x"), 1);
    EXPECT_EQ(ArrayCount(h, L"a"), 2);
    EXPECT_EQ(ArrayString(h, L"a", 0), L"one");
    EXPECT_EQ(ArrayString(h, L"a", 1), L"2 < 3");
    EXPECT_EQ(GetString(h, L"new.path[1].leaf"), L"&amp;");
    // Setting element 1 created element 0 as well, so the array holds two.
    EXPECT_EQ(ArrayCount(h, L"new.path"), 2);
}

TEST_F(LIniFileManagerTest, SettersReshapeTheTree)
{
    const std::int32_t h = Open("shape.ini");
    // A missing array index fills up with empty texts.
    EXPECT_EQ(mManager->SetArrayString(h, L"list", 3, L"fourth"), 0);
    EXPECT_EQ(ArrayCount(h, L"list"), 4);
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(ArrayString(h, L"list", i), L"");
    EXPECT_EQ(ArrayString(h, L"list", 3), L"fourth");
    // A negative index is refused with -1.
    EXPECT_EQ(mManager->SetArrayString(h, L"list", -1, L"x"), -1);

    // Shrinking keeps the first elements; growing adds empty texts.
    EXPECT_EQ(mManager->SetArrayString(h, L"list", 0, L"first"), 0);
    // Shrinking to one keeps element 0.
    EXPECT_EQ(mManager->SetArrayCount(h, L"list", 1), 0);
    EXPECT_EQ(ArrayCount(h, L"list"), 1);
    EXPECT_EQ(ArrayString(h, L"list", 0), L"first");
    EXPECT_EQ(mManager->SetArrayCount(h, L"list", 3), 0);
    EXPECT_EQ(ArrayString(h, L"list", 0), L"first");
    EXPECT_EQ(ArrayString(h, L"list", 2), L"");
    EXPECT_EQ(mManager->SetArrayCount(h, L"list", -1), -1);

    EXPECT_EQ(mManager->RemoveArrayItem(h, L"list", 0), 0);
    EXPECT_EQ(ArrayCount(h, L"list"), 2);
    // An index equal to the count is past the end and refused.
    EXPECT_EQ(mManager->RemoveArrayItem(h, L"list", 2), -1);
    EXPECT_EQ(mManager->RemoveArrayItem(h, L"missing", 0), -1);

    // A text over a dictionary drops its entries; an integer over an array drops its elements.
    EXPECT_EQ(mManager->SetInt(h, L"dict.a", 1), 0);
    EXPECT_EQ(mManager->SetInt(h, L"dict.b", 2), 0);
    // The text replaces the dictionary with both its entries.
    EXPECT_EQ(mManager->SetString(h, L"dict", L"flat"), 0);
    EXPECT_FALSE(mManager->HasKey(h, L"dict.a"));
    EXPECT_EQ(GetString(h, L"dict"), L"flat");
    EXPECT_EQ(mManager->SetInt(h, L"list", 9), 0);
    EXPECT_EQ(ArrayCount(h, L"list"), -1);
    EXPECT_EQ(GetInt(h, L"list"), 9);

    // A setter on a path through a text makes it a dictionary.
    EXPECT_EQ(mManager->SetInt(h, L"dict.inner", 4), 0);
    EXPECT_EQ(GetInt(h, L"dict.inner"), 4);
}

TEST_F(LIniFileManagerTest, HandlesAndBadHandles)
{
    const std::int32_t first = Open("a.ini");
    std::int32_t again = 0;
    // Opening a path that is already open returns 1 and hands back the existing handle.
    EXPECT_EQ(mManager->OpenFile(WidePathOf("a.ini"), L"other", L"other", again), 1);
    EXPECT_EQ(again, first);
    // Paths are compared with case, so A.ini is a second file.
    const std::int32_t otherCase = Open("A.ini");
    EXPECT_NE(otherCase, first);

    EXPECT_EQ(mManager->SetInt(first, L"x", 1), 0);
    // Closing without a save drops the change, and since nothing was written before, no file
    // exists.
    EXPECT_EQ(mManager->CloseFile(first, false), 0); // the change is lost
    EXPECT_FALSE(fs::exists(PathOf("a.ini")));

    // A closed handle, zero, a negative and a never-issued number are all refused with -3. Even
    // then the outputs are set: the default for GetInt and GetString, zero for the counts and an
    // empty key.
    for (const std::int32_t bad : {first, 0, -3, 777})
    {
        std::int32_t value = 0;
        WString text(L"junk");
        EXPECT_EQ(mManager->SaveFile(bad), -3);
        EXPECT_FALSE(mManager->HasKey(bad, L"x"));
        EXPECT_EQ(mManager->CloseFile(bad, true), -3);
        EXPECT_EQ(mManager->GetInt(bad, L"x", 42, value), -3);
        EXPECT_EQ(value, 42);
        EXPECT_EQ(mManager->SetInt(bad, L"x", 1), -3);
        EXPECT_EQ(mManager->GetString(bad, L"x", L"dflt", text), -3);
        EXPECT_EQ(text, L"dflt");
        EXPECT_EQ(mManager->SetString(bad, L"x", L"v"), -3);
        value = 5;
        EXPECT_EQ(mManager->GetChildCount(bad, L"", value), -3);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(mManager->GetChildKey(bad, L"", 0, text), -3);
        EXPECT_EQ(text, L"");
        value = 5;
        EXPECT_EQ(mManager->GetArrayCount(bad, L"x", value), -3);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(mManager->SetArrayCount(bad, L"x", 1), -3);
        EXPECT_EQ(mManager->GetArrayString(bad, L"x", 0, text), -3);
        EXPECT_EQ(mManager->SetArrayString(bad, L"x", 0, L"v"), -3);
        EXPECT_EQ(mManager->RemoveArrayItem(bad, L"x", 0), -3);
    }

    // A reopened file gets a handle that no longer names the closed one.
    const std::int32_t reopened = Open("a.ini");
    // A reopened file gets a new handle, not the one closed before.
    EXPECT_NE(reopened, first);
    // CloseAll ends every handle, including the one for A.ini.
    EXPECT_EQ(mManager->CloseAll(), 0);
    EXPECT_EQ(mManager->SaveFile(reopened), -3);
    EXPECT_EQ(mManager->SaveFile(otherCase), -3);
}

TEST_F(LIniFileManagerTest, BadFileGetsTheSeedAndStaysUntilASave)
{
    const std::string broken = "<dict><key>lost</key><integer>1</integer>"; // cut short
    WriteRaw("bad.ini", broken);
    // The cut-short file cannot be read, so the handle starts from a seeded document and "lost" is
    // not there.
    std::int32_t h = Open("bad.ini", L"1.0.0", L"A <b> & \"c\"");
    EXPECT_FALSE(mManager->HasKey(h, L"lost"));
    // Nothing was set, so neither the save nor the close nor CloseAll writes, and the broken bytes
    // stay.
    EXPECT_EQ(mManager->SaveFile(h), 0); // nothing changed: nothing written
    EXPECT_EQ(mManager->CloseFile(h, true), 0);
    EXPECT_EQ(Read("bad.ini"), broken);
    EXPECT_EQ(mManager->CloseAll(), 0);
    EXPECT_EQ(Read("bad.ini"), broken);

    // The group's dots become underscores; the application text is escaped in the seed.
    h = Open("bad.ini", L"1.0.0", L"A <b> & \"c\"");
    EXPECT_EQ(mManager->SetString(h, L"k", L"v"), 0);
    // CloseAll saves the changed handle, which replaces the broken file with the seed plus the new
    // key.
    EXPECT_EQ(mManager->CloseAll(), 0);
    EXPECT_EQ(Read("bad.ini"),
              kHeader + "<dict>\r\n"
                        "\t<key>Application</key><string>A &lt;b&gt; &amp; &quot;c&quot;</string>\r\n"
                        "\t<key>1_0_0</key><dict>\r\n"
                        "\t\t<key>k</key><string>v</string>\r\n"
                        "\t</dict>\r\n"
                        "</dict>\r\n"
                        "</plist>\r\n");

    // An empty group names the root, where the application text lives.
    h = Open("bad.ini", L"");
    // With an empty group, keys resolve at the root.
    EXPECT_EQ(GetString(h, L"Application"), L"A <b> & \"c\"");

    // An empty file is a bad file too.
    WriteRaw("empty.ini", "");
    h = Open("empty.ini");
    // The group here is 1_0_0, so Application is not found under it and the empty default comes
    // back.
    EXPECT_EQ(GetString(h, L"Application", L""), L"");
    EXPECT_EQ(mManager->SetInt(h, L"n", 1), 0);
    EXPECT_EQ(mManager->SaveFile(h), 0);
    EXPECT_NE(Read("empty.ini").find("<key>n</key><integer>1</integer>"), std::string::npos);
}

TEST_F(LIniFileManagerTest, FailedSaveLeavesThePreviousFileIntact)
{
    std::int32_t h = Open("keep.ini");
    EXPECT_EQ(mManager->SetString(h, L"value", L"first"), 0);
    EXPECT_EQ(mManager->SaveFile(h), 0);
    const std::string previous = Read("keep.ini");

    // The write runs out of room half-way through the new text (a full disk, or the process
    // stopped before the file was complete).
    EXPECT_EQ(mManager->SetString(h, L"value", std::wstring(4000, L'x').c_str()), 0);
    // Lowers the file size limit to 1024 bytes, so writing the 4000 x's fails part way.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes the oversized write return an error instead of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::int32_t result = mManager->SaveFile(h);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, -1);
    EXPECT_EQ(Read("keep.ini"), previous);
    // Only keep.ini is in the folder, so the half-written temporary was removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder), fs::directory_iterator()), 1);

    // Still dirty: the next save writes the new value.
    EXPECT_EQ(mManager->SaveFile(h), 0);
    EXPECT_EQ(GetString(h, L"value").size(), 4000u);
    EXPECT_NE(Read("keep.ini").find(std::string(4000, 'x')), std::string::npos);
}

TEST_F(LIniFileManagerTest, LeftoverOrPlantedTemporariesNeitherBlockASaveNorAreFollowed)
{
    // A leftover temporary file or folder, and a link planted where a fixed temporary name
    // would be (pointing at a file of someone else's): each save goes through a new file of
    // its own, and none of them is touched.
    WriteRaw("victim", "not yours");
    fs::create_directories(PathOf("folder.ini.tmp"));
    WriteRaw("left.ini.tmp", "half a file from an earlier crash");
    // The link stands at the fixed temporary name and points at victim.
    fs::create_symlink(PathOf("victim"), PathOf("planted.ini.tmp"));
    for (const char* name : {"left.ini", "folder.ini", "planted.ini"})
    {
        std::int32_t h = Open(name);
        EXPECT_EQ(mManager->SetInt(h, L"n", 3), 0);
        EXPECT_EQ(mManager->CloseFile(h, true), 0) << name;
        EXPECT_NE(Read(name).find("<integer>3</integer>"), std::string::npos) << name;
    }
    EXPECT_EQ(Read("left.ini.tmp"), "half a file from an earlier crash");
    EXPECT_TRUE(fs::is_directory(PathOf("folder.ini.tmp")));
    EXPECT_EQ(Read("victim"), "not yours");
    EXPECT_TRUE(fs::is_symlink(PathOf("planted.ini.tmp")));
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder), fs::directory_iterator()), 7);

    // A folder that does not exist: the save fails, the file is forgotten all the same.
    std::int32_t missing = 0;
    // Opening succeeds although the folder does not exist; only the save fails.
    EXPECT_EQ(mManager->OpenFile(WidePathOf("no-such-folder/x.ini"), L"g", L"a", missing), 0);
    EXPECT_EQ(mManager->SetInt(missing, L"n", 1), 0);
    EXPECT_EQ(mManager->SaveFile(missing), -1);
    // The close reports the failed save but forgets the handle anyway, so the next call gets -3.
    EXPECT_EQ(mManager->CloseFile(missing, true), -1);
    EXPECT_EQ(mManager->SaveFile(missing), -3);
}
// The settings file as it is on disk stays what its owner made it: a link is written through
// to its target, the permissions are kept, and a file that cannot be read or written, or is no
// regular file, is never replaced (the save fails). A pipe opens at once, as a bad file.
TEST_F(LIniFileManagerTest, SavesKeepLinksAndPermissionsAndNeverReplaceWhatTheyCannotRead)
{
    WriteRaw("real.ini", "");
    // The permissions are owner read and write plus group read, which the save must keep.
    fs::permissions(PathOf("real.ini"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real.ini", PathOf("link.ini"));
    std::int32_t h = Open("link.ini");
    EXPECT_EQ(mManager->SetInt(h, L"n", 4), 0);
    EXPECT_EQ(mManager->CloseFile(h, true), 0);
    // The link is still a link, and its target got the new text with its permissions unchanged.
    EXPECT_TRUE(fs::is_symlink(PathOf("link.ini")));
    EXPECT_NE(Read("real.ini").find("<integer>4</integer>"), std::string::npos);
    EXPECT_EQ(fs::status(PathOf("real.ini")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // The superuser could read the write-only file, and then the save would not fail.
    if (::geteuid() != 0) // permissions bind everyone but the superuser
    {
        WriteRaw("locked.ini", "values nobody may lose");
        // A file that is write-only cannot be read back, so the save is refused and the file keeps
        // its bytes.
        fs::permissions(PathOf("locked.ini"), fs::perms::owner_write);
        h = Open("locked.ini");
        EXPECT_EQ(mManager->SetInt(h, L"n", 5), 0);
        EXPECT_EQ(mManager->SaveFile(h), -1);
        fs::permissions(PathOf("locked.ini"), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(Read("locked.ini"), "values nobody may lose");
        mManager->CloseFile(h, false);
    }

    // A pipe opens at once as a bad file; its save is refused and it stays a pipe.
    ASSERT_EQ(::mkfifo(PathOf("pipe.ini").c_str(), 0600), 0);
    h = Open("pipe.ini");
    EXPECT_EQ(mManager->SetInt(h, L"n", 6), 0);
    EXPECT_EQ(mManager->SaveFile(h), -1);
    EXPECT_EQ(fs::status(PathOf("pipe.ini")).type(), fs::file_type::fifo);
}

// A key path deeper than the reader accepts is refused when it is set, and nothing of it reaches
// the tree: later changes save as ever, and the file keeps its values. The deepest key a file can
// hold is taken.
TEST_F(LIniFileManagerTest, TooDeepKeysAreRefusedWhenSetAndLaterSavesGoOn)
{
    std::int32_t h = Open("deep.ini");
    EXPECT_EQ(mManager->SetInt(h, L"kept", 7), 0);
    EXPECT_EQ(mManager->CloseFile(h, true), 0);

    // Under the group's level: a value on level 63 sits in 63 containers, the most a file holds.
    const auto chain = [](int levels)
    {
        // chain(3) gives a.a.a: levels names joined by dots.
        std::wstring key = L"a";
        for (int level = 1; level < levels; ++level)
            key += L".a";
        return key;
    };
    h = Open("deep.ini");
    // Counting the root and the group, chain(62)'s value sits in 63 containers, the most allowed.
    // So does an element of the array b under chain(60).
    EXPECT_EQ(mManager->SetInt(h, chain(62).c_str(), 1), 0);
    EXPECT_EQ(mManager->SetArrayString(h, (chain(60) + L".b").c_str(), 0, L"x"), 0);
    // Each refused call would put a value in 64 containers. chain(63) is one name deeper, [0]
    // turns chain(62) into an array, and b's array sits under 61 names. A chain(62) array has its
    // elements one level down.
    EXPECT_EQ(mManager->SetInt(h, chain(63).c_str(), 2), -1);
    EXPECT_EQ(mManager->SetString(h, (chain(62) + L"[0]").c_str(), L"x"), -1);
    EXPECT_EQ(mManager->SetArrayCount(h, (chain(61) + L".b").c_str(), 1), -1);
    EXPECT_EQ(mManager->SetArrayString(h, chain(62).c_str(), 0, L"x"), -1);
    EXPECT_EQ(mManager->SetInt(h, chain(70).c_str(), 3), -1);
    // The refused key left nothing in the tree.
    EXPECT_FALSE(mManager->HasKey(h, chain(63).c_str()));
    EXPECT_EQ(mManager->SaveFile(h), 0);
    EXPECT_EQ(mManager->SetInt(h, L"later", 8), 0);
    EXPECT_EQ(mManager->SaveFile(h), 0);
    mManager->CloseFile(h, false);

    h = Open("deep.ini");
    EXPECT_EQ(GetInt(h, L"kept"), 7);
    EXPECT_EQ(GetInt(h, L"later"), 8);
    // The deepest accepted value reads back from the file.
    EXPECT_EQ(GetInt(h, chain(62).c_str()), 1);
    EXPECT_FALSE(mManager->HasKey(h, chain(63).c_str()));
}
// A save that raises while it holds the folder's lock (memory running out at any step from
// reading the file again to writing it) fails, and leaves the folder unlocked, no descriptor
// open, the file as it was and the values as they were set; the next save goes through at once.
TEST_F(LIniFileManagerTest, ASaveThatRaisesLeavesTheFolderUnlockedAndTheNextSaveGoesThrough)
{
    if (!TestSupport::FailingAllocation::IsAvailable())
        GTEST_SKIP() << "this flavour's runtime owns the allocator";
    const auto openDescriptors = []
    {
        // The listing opens a descriptor of its own, but it does so on every call, so counts still
        // compare.
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    std::int32_t h = Open("held.ini");
    EXPECT_EQ(mManager->SetString(h, L"a.text", L"on disk"), 0);
    EXPECT_EQ(mManager->SaveFile(h), 0);
    const std::string onDisk = Read("held.ini");
    EXPECT_EQ(mManager->SetInt(h, L"a.number", 2), 0);
    EXPECT_EQ(mManager->SetArrayString(h, L"list", 1, L"second"), 0);
    // The baseline is taken after a successful save, once the manager holds whatever it keeps
    // open.
    const auto descriptors = openDescriptors();

    std::size_t failures = 0;
    // Fails the first allocation of the save, then the second, and so on. The loop ends with the
    // first run whose save finishes before reaching the nth allocation, so every allocation the
    // save makes has been failed once.
    for (std::size_t nth = 1;; ++nth)
    {
        // A failed save writes its message to stderr, which is checked below.
        testing::internal::CaptureStderr();
        std::int32_t result = 0;
        bool failed = false;
        {
            // The scope ends before the checks, so their own allocations are not counted and
            // cannot fail.
            TestSupport::FailingAllocation failing(nth);
            result = mManager->SaveFile(h);
            failed = failing.Failed();
        }
        const std::string said = testing::internal::GetCapturedStderr();
        if (!failed)
        {
            EXPECT_EQ(result, 0);
            break;
        }
        ++failures;
        ASSERT_EQ(result, -1) << nth;
        EXPECT_NE(said.find("the settings were not saved"), std::string::npos) << nth;
        // Taking the folder's lock succeeds, so the failed save released it.
        EXPECT_TRUE(Platform::LockFolder(mFolder.string(), 0)) << "left locked after failure " << nth;
        EXPECT_EQ(openDescriptors(), descriptors) << nth;
        EXPECT_EQ(Read("held.ini"), onDisk) << nth;
        EXPECT_EQ(GetString(h, L"a.text"), L"on disk") << nth;
        EXPECT_EQ(GetInt(h, L"a.number"), 2) << nth;
        EXPECT_EQ(ArrayString(h, L"list", 1), L"second") << nth;
    }
    // More than ten allocation points of the save were each made to fail.
    EXPECT_GT(failures, 10u);
    mManager->CloseFile(h, false);
    // Reopening reads what the last, successful save wrote.
    h = Open("held.ini");
    EXPECT_EQ(GetString(h, L"a.text"), L"on disk");
    EXPECT_EQ(GetInt(h, L"a.number"), 2);
    EXPECT_EQ(ArrayString(h, L"list", 1), L"second");
}

// Two processes that keep saving values of their own into one file: every save leaves a whole
// file, and in the end it holds the values of both.
TEST_F(LIniFileManagerTest, ConcurrentSavesFromTwoProcessesLoseNoValue)
{
    constexpr int kValues = 40;
    // Each writer runs in its own process with its own manager and saves after every value, so
    // each save must keep the values the other process saved meanwhile.
    const auto writer = [this](const wchar_t* prefix)
    {
        RCPtr<LIniFileManager> manager = MakeRC<LIniFileManager>();
        std::int32_t h = 0;
        if (manager->OpenFile(WidePathOf("shared.ini"), L"g", L"App", h) != 0)
            return false;
        for (int n = 0; n < kValues; ++n)
        {
            const std::wstring key = prefix + std::to_wstring(n);
            if (manager->SetInt(h, key.c_str(), n) != 0 || manager->SaveFile(h) != 0)
                return false;
        }
        return manager->CloseFile(h, true) == 0;
    };
    pid_t children[2];
    const wchar_t* prefixes[2] = {L"first", L"second"};
    for (int c = 0; c < 2; ++c)
    {
        children[c] = ::fork();
        if (children[c] == 0)
            ::_exit(writer(prefixes[c]) ? 0 : 1);
    }
    for (const pid_t child : children)
    {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::int32_t h = Open("shared.ini", L"g");
    for (const wchar_t* prefix : prefixes)
        for (int n = 0; n < kValues; ++n)
            EXPECT_EQ(GetInt(h, (prefix + std::to_wstring(n)).c_str()), n) << prefix << n;
    // Only shared.ini is left: neither process left a temporary behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder), fs::directory_iterator()), 1);
}
} // namespace

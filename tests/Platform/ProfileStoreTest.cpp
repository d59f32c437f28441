/*
 * Checks ReadProfileBinary and WriteProfileBinary on a Profile.ini in the company folder of an
 * XDG_CONFIG_HOME set into a temporary folder. Values are hex text on key=value lines under a
 * [section] header. A 1.5 MiB file is parsed and rewritten whole. A 16 MiB file, or a profile path
 * that is a folder, is refused and left as it was. A symbolic link is written through, keeping its
 * target's permissions.
 */
#include "Platform/ProfileStore.h"

#include "tests/support/LSavedVariable.h"
#include "tests/support/LTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
namespace fs = std::filesystem;

constexpr const char* kCompany = "Tervo Instruments";
constexpr const char* kSection = "App";

class ProfileStoreTest : public ::testing::Test
{
protected:
    std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // mConfig and mProfile are built from mFolder, so mFolder must be declared first: members are
    // constructed in declaration order.
    TestSupport::LTempFolder mFolder{"profile-store"};
    TestSupport::LSavedVariable mConfig{"XDG_CONFIG_HOME", (mFolder / "config").string()};
    const fs::path mProfile = mFolder / "config" / kCompany / "Profile.ini";
};

TEST_F(ProfileStoreTest, ALargeProfileIsReadWholeAndKeptWholeOrLeftAlone)
{
    // Over a mebibyte of other values before the place: it is found, and a save keeps them all.
    std::string padding = "[Other]\n";
    // 3 << 19 is 1,572,864 bytes. Each line of about 70 bytes adds one value, so the loop ends
    // after roughly 22,000 lines, at the first size of at least that.
    for (int i = 0; padding.size() < (std::size_t{3} << 19); ++i)
        padding += "V" + std::to_string(i) + "=" + std::string(64, 'A') + "\n";
    Write(mProfile, padding + "[App]\nWP=0102\n");
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(NV::Platform::ReadProfileBinary(kCompany, kSection, "WP", bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2}));
    ASSERT_TRUE(NV::Platform::WriteProfileBinary(kCompany, kSection, "WP", {0xAB}));
    // The save replaces only the WP value, keeping every padding byte as it was.
    EXPECT_EQ(Read(mProfile), padding + "[App]\nWP=AB\n");

    // One too large to be read whole is neither read nor replaced.
    const std::string huge = "[App]\nWP=0102\n" + std::string(std::size_t{16} << 20, '#');
    Write(mProfile, huge);
    EXPECT_FALSE(NV::Platform::ReadProfileBinary(kCompany, kSection, "WP", bytes));
    EXPECT_FALSE(NV::Platform::WriteProfileBinary(kCompany, kSection, "WP", {0xCD}));
    EXPECT_EQ(Read(mProfile), huge);

    // Nor is a profile that is no regular file.
    fs::remove(mProfile);
    // The folder has a child, so a write that replaced or removed the profile path would show at
    // the check below.
    fs::create_directories(mProfile / "inside");
    EXPECT_FALSE(NV::Platform::WriteProfileBinary(kCompany, kSection, "WP", {0xCD}));
    EXPECT_TRUE(fs::is_directory(mProfile / "inside"));
}

TEST_F(ProfileStoreTest, AProfileThatIsALinkIsWrittenThrough)
{
    const fs::path real = mFolder / "kept" / "real.ini";
    Write(real, "[Other]\nX=01\n");
    // The file is set to owner read and write so the check after the write can see that the write
    // kept these permissions.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(mProfile.parent_path());
    // The relative target resolves from config/Tervo Instruments, so ../.. leads back to mFolder
    // and then to kept/real.ini.
    fs::create_symlink("../../kept/real.ini", mProfile);

    ASSERT_TRUE(NV::Platform::WriteProfileBinary(kCompany, kSection, "WP", {0x12, 0x34}));
    EXPECT_TRUE(fs::is_symlink(mProfile));
    // A missing section is appended after the existing text.
    EXPECT_EQ(Read(real), "[Other]\nX=01\n[App]\nWP=1234\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(NV::Platform::ReadProfileBinary(kCompany, kSection, "WP", bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x12, 0x34}));
    // Nothing left beside either of them.
    EXPECT_EQ(std::distance(fs::directory_iterator(real.parent_path()), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(mProfile.parent_path()), fs::directory_iterator()), 1);
}
} // namespace

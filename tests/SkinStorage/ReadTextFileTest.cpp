// Whole-file reads of descriptor files: every byte comes back, and a file that cannot be read
// is the runtime error "failed to read file".
#include "SkinStorage/ReadTextFile.h"
#include "tests/SkinModel/SkinTesting.h"
#include "tests/support/LTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using SkinTesting::Wide;

TEST(ReadTextFileTest, WholeFileOrFailure)
{
    const TestSupport::LTempFolder temp("nv-read-text");
    const std::filesystem::path folder = temp.GetPath();

    // Bytes of every value, longer than one read of a small buffer.
    std::vector<std::uint8_t> bytes(70000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    const std::filesystem::path full = folder / "full.skn";
    std::ofstream(full, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(NV::ReadTextFile(Wide(full.string())), bytes);

    const std::filesystem::path empty = folder / "empty.skn";
    std::ofstream(empty, std::ios::binary).flush();
    EXPECT_TRUE(NV::ReadTextFile(Wide(empty.string())).empty());

    for (const std::filesystem::path& unreadable : {folder / "missing.skn", folder})
    {
        SCOPED_TRACE(unreadable.string());
        try
        {
            NV::ReadTextFile(Wide(unreadable.string()));
            ADD_FAILURE() << "no exception";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "failed to read file");
        }
    }
}
} // namespace

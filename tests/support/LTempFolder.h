#pragma once
// A folder of one test's own under the system's temporary folder, made by mkdtemp: two runs of
// the same test at the same time (ctest -j, two checkouts, a repeated run with the same seed)
// never share, overwrite or remove each other's files. The folder and everything in it is
// removed when the helper goes away, also after a failed test.
#include <filesystem>
#include <string>

namespace TestSupport
{
class LTempFolder
{
public:
    // Named "<prefix>-XXXXXX" with a unique suffix; throws std::system_error when it cannot be made.
    explicit LTempFolder(const std::string& prefix = "nv-test");
    ~LTempFolder();
    LTempFolder(const LTempFolder&) = delete;
    LTempFolder& operator=(const LTempFolder&) = delete;

    const std::filesystem::path& GetPath() const { return mPath; }
    // The path of a file or folder inside.
    std::filesystem::path operator/(const std::filesystem::path& name) const { return mPath / name; }

private:
    std::filesystem::path mPath;
};
} // namespace TestSupport

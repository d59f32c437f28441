/*
 * Makes a uniquely named folder under the system temporary folder when constructed, and removes it
 * with its contents when destroyed.
 */
#include "tests/support/LTempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace TestSupport
{
LTempFolder::LTempFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp rewrites the XXXXXX in the string's own buffer, so pattern then holds the created
    // folder's name.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    mPath = pattern;
}

LTempFolder::~LTempFolder()
{
    std::error_code ignored;
    // The error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(mPath, ignored);
}
} // namespace TestSupport

#include "FirmwareUpdater/ProgramCommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct LineCase
{
    std::vector<const char*> arguments;
    const wchar_t* line;
};

class ProgramCommandLineTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(ProgramCommandLineTest, JoinsArgumentsAfterTheProgramName)
{
    std::vector<const char*> argv{"/opt/updater/FirmwareUpdater"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const auto line = BuildProgramCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_STREQ(line.GetBuffer(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ProgramCommandLineTest,
    ::testing::Values(LineCase{{}, L""}, LineCase{{"-SILENT", "-ALWAYS_UPDATE"}, L"-SILENT -ALWAYS_UPDATE"},
                      LineCase{{"-ABSOLUTE_FIRMWARE_FILE_PATH=/tmp/my image.vbin", "-SILENT"},
                               L"-ABSOLUTE_FIRMWARE_FILE_PATH=\"/tmp/my image.vbin\" -SILENT"},
                      LineCase{{"-FIRMWARE_IMAGE_NAME=a.vbin"}, L"-FIRMWARE_IMAGE_NAME=a.vbin"},
                      LineCase{{"two words"}, L"\"two words\""},
                      LineCase{{"-FIRMWARE_IMAGE_NAME=\xc3\xa4.vbin"}, L"-FIRMWARE_IMAGE_NAME=\u00e4.vbin"}));
} // namespace

#include "FirmwareUpdater/Panel/Engine/HasSwitch.h"

#include <gtest/gtest.h>

namespace
{
using WString = NV::StringT<wchar_t, char>;

struct SwitchCase
{
    const wchar_t* line;
    const wchar_t* switchText;
    bool found;
    const wchar_t* value;
};

class HasSwitchTest : public ::testing::TestWithParam<SwitchCase>
{
};

TEST_P(HasSwitchTest, FindsSwitchAndValue)
{
    const SwitchCase& c = GetParam();
    WString value(L"stale");
    EXPECT_EQ(HasSwitch(WString(c.line), WString(c.switchText), value), c.found);
    EXPECT_STREQ(value.GetBuffer(), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HasSwitchTest,
    ::testing::Values(
        // Plain switches: any case, at the end or followed by a space.
        SwitchCase{L"-silent", L"-SILENT", true, L""}, SwitchCase{L"-A -Silent -B", L"-SILENT", true, L""},
        SwitchCase{L"", L"-SILENT", false, L""},
        // Only the first occurrence counts, even when a later one would match.
        SwitchCase{L"-SILENT_IF_UPDATE_NOT_NEEDED -SILENT", L"-SILENT", false, L""},
        SwitchCase{L"-SILENT_IF_UPDATE_NOT_NEEDED -SILENT", L"-SILENT_IF_UPDATE_NOT_NEEDED", true, L""},
        SwitchCase{L"-SILENTLY", L"-SILENT", false, L""},
        // Switch texts that can never be found.
        SwitchCase{L"- x", L"-", false, L""}, SwitchCase{L"SILENT", L"SILENT", false, L""},
        // Values keep their case; quotes hold spaces; a space right after "=" is no value.
        SwitchCase{L"-firmware_image_name=Fw.bin -SILENT", L"-FIRMWARE_IMAGE_NAME=", true, L"Fw.bin"},
        SwitchCase{L"-ABSOLUTE_FIRMWARE_FILE_PATH=\"/tmp/my images/a.vbin\" -SILENT",
                   L"-ABSOLUTE_FIRMWARE_FILE_PATH=", true, L"/tmp/my images/a.vbin"},
        SwitchCase{L"-ABSOLUTE_FIRMWARE_FILE_PATH=\"/tmp/open ended", L"-ABSOLUTE_FIRMWARE_FILE_PATH=", true,
                   L"/tmp/open ended"},
        SwitchCase{L"-ABSOLUTE_FIRMWARE_FILE_PATH= /tmp/a", L"-ABSOLUTE_FIRMWARE_FILE_PATH=", false, L""},
        SwitchCase{L"-X -ABSOLUTE_FIRMWARE_FILE_PATH=", L"-ABSOLUTE_FIRMWARE_FILE_PATH=", true, L""},
        SwitchCase{L"-FIRMWARE_IMAGE_NAME=\"\" -SILENT", L"-FIRMWARE_IMAGE_NAME=", true, L""},
        // A switch counts only where an argument starts: never inside a value, quoted or not.
        SwitchCase{L"-ABSOLUTE_FIRMWARE_FILE_PATH=\"x -SILENT y/img.vbin\"", L"-SILENT", false, L""},
        SwitchCase{L"-ABSOLUTE_FIRMWARE_FILE_PATH=\"x -SILENT y/img.vbin\" -SILENT", L"-SILENT", true, L""},
        SwitchCase{L"-FIRMWARE_IMAGE_NAME=fw-always_update", L"-ALWAYS_UPDATE", false, L""},
        SwitchCase{L"\"a -SILENT\" -X", L"-SILENT", false, L""},
        SwitchCase{L"x-SILENT", L"-SILENT", false, L""},
        SwitchCase{L"-A=\"-FIRMWARE_IMAGE_NAME=b\" -FIRMWARE_IMAGE_NAME=c", L"-FIRMWARE_IMAGE_NAME=", true,
                   L"c"},
        // A quote inside a word is a character of the word.
        SwitchCase{L"-FIRMWARE_IMAGE_NAME=a\"b -SILENT", L"-SILENT", true, L""}));
} // namespace

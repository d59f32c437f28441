#include "FirmwareUpdater/ProgramCommandLine.h"

#include "FirmwareUpdater/Panel/Engine/HasSwitch.h"
#include "Utilities/Storage/UtfConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using String = NV::StringT<wchar_t, char>;

String Line(std::vector<std::string> arguments)
{
    std::vector<const char*> argv{"/opt/updater/FirmwareUpdater"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    return BuildProgramCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The value of the switch as the system's bytes, or nothing when it is not found.
std::optional<std::string> Value(const String& line, const wchar_t* switchText)
{
    String value;
    if (!HasSwitch(line, String(switchText), value))
        return std::nullopt;
    return NV::EncodeSystemBytes(value.GetBuffer());
}

TEST(ProgramCommandLine, JoinsTheArgumentsAfterTheProgramNameQuoted)
{
    EXPECT_STREQ(Line({}).GetBuffer(), L"");
    EXPECT_STREQ(Line({"-SILENT", "-ALWAYS_UPDATE"}).GetBuffer(), L"-SILENT -ALWAYS_UPDATE");
    EXPECT_STREQ(Line({"-ABSOLUTE_FIRMWARE_FILE_PATH=/tmp/my image.vbin", "-SILENT"}).GetBuffer(),
                 L"-ABSOLUTE_FIRMWARE_FILE_PATH=\"/tmp/my image.vbin\" -SILENT");
    EXPECT_STREQ(Line({"two \"words\""}).GetBuffer(), L"\"two \"\"words\"\"\"");
    EXPECT_STREQ(Line({"-FIRMWARE_IMAGE_NAME=\xc3\xa4.vbin"}).GetBuffer(),
                 L"-FIRMWARE_IMAGE_NAME=\"\u00e4.vbin\"");
}

// Whatever bytes an argument holds, the processor reads back exactly them as a switch's value,
// and a switch beside it is still found; an argument that is no switch never reads as one.
TEST(ProgramCommandLine, EveryArgumentSurvivesTheRoundTripThroughTheSwitchReader)
{
    const std::string awkward[] = {
        "",
        "/tmp/my image.vbin",
        "/tmp/a\"b c.vbin",
        "/tmp/\"quoted\"",
        "\"",
        "\"\"",
        "a\" -SILENT \"",
        "C:\\firmware\\new image.vbin",
        "\\\"",
        "a=b c=d",
        "-SILENT",
        "--ALWAYS_UPDATE -SILENT",
        " leading and trailing ",
        "/tmp/bad\xff\xfe byte.vbin",
        "\xc3\xa4\xc3",
        "tab\there",
    };
    for (const std::string& text : awkward)
    {
        SCOPED_TRACE(text);
        const String line =
            Line({"-ABSOLUTE_FIRMWARE_FILE_PATH=" + text, "-Silent", "-RETURN_UPDATE_MODE_STATUS"});
        EXPECT_EQ(Value(line, L"-ABSOLUTE_FIRMWARE_FILE_PATH="), text);
        EXPECT_EQ(Value(line, L"-SILENT"), "");
        EXPECT_EQ(Value(line, L"-RETURN_UPDATE_MODE_STATUS"), "");
        EXPECT_EQ(Value(line, L"-ALWAYS_UPDATE"), std::nullopt);

        // As an argument of its own (a name after "-", or no switch at all).
        const String alone = Line({text, "-FIRMWARE_IMAGE_NAME=" + text});
        EXPECT_EQ(Value(alone, L"-FIRMWARE_IMAGE_NAME="), text);
        EXPECT_EQ(Value(alone, L"-SILENT"),
                  text == "-SILENT" ? std::optional<std::string>("") : std::nullopt);
        EXPECT_EQ(Value(alone, L"-ALWAYS_UPDATE"), std::nullopt);
        EXPECT_EQ(Value(Line({"-" + text + "=" + text}), L"-ALWAYS_UPDATE"), std::nullopt);
    }
}
} // namespace

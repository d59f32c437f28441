// The registration source: its exact text in the list's order, no rewrite of an unchanged file,
// a longer old file replaced whole, names escaped inside their literals, and no list.
#include "ExportTesting.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace
{
using namespace ExportTesting;

// Path of the generated source relative to the fixture's root; each test here reads or checks this
// one file through Read, Path and Exists.
const std::string kSource = "GeneratedCode/ControlClassRegistrations.h";
// The opening that every generated file starts with; each expected text below adds one
// tab-indented registration line per class, then the closing brace and a newline.
const std::string kHead =
    "static void RegisterControlClasses(const ControlFactoryRCPtr & controlFactoryRCPtr)\n{\n";

using RegistrationSourceTest = ExportFixture;

TEST_F(RegistrationSourceTest, OneClassGivesFourLinesAndAnUnchangedListLeavesTheFileAlone)
{
    // The class list is produced from the skin's controls first, because the registration source
    // is generated only from that list; without it the last test gets E_FAIL.
    Control("FirmwareUpdater.MainControl", "mainControl");
    ASSERT_EQ(S_OK, SkinUtils::GenerateControlClassesJson());

    ASSERT_EQ(S_OK, SkinUtils::GenerateRegisterControlClasses());
    EXPECT_EQ(Golden("ControlClassRegistrations.h"), Read(kSource));

    // The file is dated an hour back so that any rewrite, even with identical text, would move its
    // write time; S_FALSE reports that the text already matched, and the date stays.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(Path(kSource), old);
    EXPECT_EQ(S_FALSE, SkinUtils::GenerateRegisterControlClasses());
    EXPECT_EQ(old, std::filesystem::last_write_time(Path(kSource)));
    EXPECT_EQ(Golden("ControlClassRegistrations.h"), Read(kSource));
}

TEST_F(RegistrationSourceTest, LinesFollowTheListAndAnEmptyListLeavesTheBracesAlone)
{
    // Z is listed before A and the expected lines keep that order, so the generator does not sort;
    // each record becomes RegisterControlClass(_T(Name), Base::Create<Class>).
    Write("AppSkins/Application.classes",
          "{\"classes\": [{\"Name\": \"Z\", \"C++ Class\": \"LZ\", \"C++ Base Class\": "
          "\"LControl\"}, {\"Name\": \"A\", \"C++ Class\": \"LA\", \"C++ Base "
          "Class\": \"LControl\"}]}");
    ASSERT_EQ(S_OK, SkinUtils::GenerateRegisterControlClasses());
    EXPECT_EQ(kHead + "\tcontrolFactoryRCPtr->RegisterControlClass(_T(\"Z\"), LControl::Create<LZ>);\n"
                      "\tcontrolFactoryRCPtr->RegisterControlClass(_T(\"A\"), LControl::Create<LA>);\n}\n",
              Read(kSource));

    // An empty list gives a file shorter than the one just written; matching the exact text shows
    // that no tail of the old lines survives.
    Write("AppSkins/Application.classes", "{\"classes\": []}");
    ASSERT_EQ(S_OK, SkinUtils::GenerateRegisterControlClasses());
    EXPECT_EQ(kHead + "}\n", Read(kSource));
}

TEST_F(RegistrationSourceTest, QuotesAndBackslashesInANameStayInsideItsLiteral)
{
    Control("Odd\"Name\\", "odd");
    ASSERT_EQ(S_OK, SkinUtils::GenerateControlClassesJson());
    ASSERT_EQ(S_OK, SkinUtils::GenerateRegisterControlClasses());
    // The quote and the backslash are escaped inside the _T literal, while the class list
    // generated from the name gives the C++ class LOdd_Name.
    EXPECT_EQ(kHead + "\tcontrolFactoryRCPtr->RegisterControlClass(_T(\"Odd\\\"Name\\\\\"), "
                      "LControl::Create<LOdd_Name>);\n}\n",
              Read(kSource));
}

TEST_F(RegistrationSourceTest, WithoutAListNothingIsWritten)
{
    EXPECT_EQ(E_FAIL, SkinUtils::GenerateRegisterControlClasses());
    EXPECT_FALSE(Exists(kSource));
}
} // namespace

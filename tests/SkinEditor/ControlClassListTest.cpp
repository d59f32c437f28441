// The control-class list: its exact text, the order of listed and new classes, hand edits kept,
// the names derived for new classes, names that need escaping, malformed lists left alone, and no
// skin root.
#include "ExportTesting.h"

#include <array>
#include <filesystem>
#include <string>

namespace
{
using namespace ExportTesting;

const std::string kClassList = "AppSkins/Application.classes";

// The list's text of entries given as name, C++ class, base, in the file's layout.
std::string ListText(std::initializer_list<std::array<const char*, 3>> entries)
{
    std::string text = "{\n \"version\": 1,\n \"classes\":\n [\n";
    bool first = true;
    for (const auto& [name, cppClass, base] : entries)
    {
        text += first ? "" : ",\n";
        first = false;
        text += std::string("  {\n   \"Name\": \"") + name + "\",\n   \"C++ Class\": \"" + cppClass +
                "\",\n   \"C++ Base Class\": \"" + base + "\"\n  }";
    }
    return text + "\n ]\n}";
}

using ControlClassListTest = ExportFixture;

TEST_F(ControlClassListTest, AFirstExportListsOnlyTheApplicationsOwnClasses)
{
    const auto main = Control("FirmwareUpdater.MainControl", "mainControl");
    Control("Framework.Button", "buttonExit", main);

    ASSERT_EQ(S_OK, SkinUtils::GenerateControlClassesJson());
    EXPECT_EQ(Golden("Application.classes"), Read(kClassList));

    SkinUtils::ControlClassInfos entries;
    ASSERT_EQ(S_OK, SkinUtils::ReadControlClassesJson(entries));
    ASSERT_EQ(1u, entries.GetCount());
    EXPECT_EQ("LFirmwareUpdater_MainControl", Text(entries.GetAt(0)->cppClass));
}

TEST_F(ControlClassListTest, ListedClassesKeepTheirPlaceAndNamesAndNewOnesFollowSorted)
{
    // B was corrected by hand, A's C++ class was emptied, Gone is no longer used.
    Write(kClassList,
          ListText({{"B", "LMyPanel", "LPanel"}, {"Gone", "LGone", "LControl"}, {"A", "", "LOld"}}));
    for (const char* name : {"D", "A", "C", "B"})
        Control(name, std::string("control") + name);

    ASSERT_EQ(S_OK, SkinUtils::GenerateControlClassesJson());
    EXPECT_EQ(ListText({{"B", "LMyPanel", "LPanel"},
                        {"A", "LA", "LControl"},
                        {"C", "LC", "LControl"},
                        {"D", "LD", "LControl"}}),
              Read(kClassList));
}

TEST_F(ControlClassListTest, NewClassesGetNamesDerivedFromTheClassName)
{
    const struct
    {
        const char* name;
        const char* cppClass;
        const char* base;
    } cases[] = {
        {"MyApp.SettingsDialogPanel", "LMyApp_SettingsDialogPanel", "LDialog"}, // "Dialog" is asked first
        {"MyApp.SidePanel", "LMyApp_SidePanel", "LPanel"},
        {"MyApp.ListView", "LMyApp_ListView", "LScrollView"},
        {"MyApp.PageTabControl", "LMyApp_PageTabControl", "LTabControl"},
        {"MyApp.Tabs", "LMyApp_Tabs", "LControl"},
        {"3D.Knob", "LClass3D_Knob", "LControl"}, // the stem names the guard and the pointer type
    };
    SkinUtils::ControlClassInfos known;
    for (const auto& c : cases)
    {
        SkinUtils::ControlClassInfo entry;
        SkinUtils::GetCppClassName(Wide(c.name), known, entry);
        EXPECT_EQ(c.name, Text(entry.name));
        EXPECT_EQ(c.cppClass, Text(entry.cppClass)) << c.name;
        EXPECT_EQ(c.base, Text(entry.cppBaseClass)) << c.name;
    }

    const struct
    {
        const char* text;
        const char* identifier;
    } identifiers[] = {
        {"3D.Knob", "_3D_Knob"},  {"", "_"},
        {"Caf\xC3\xA9", "Caf__"}, // one letter of two UTF-8 bytes
        {"_ok9", "_ok9"},         {"a b-c", "a_b_c"},
    };
    for (const auto& c : identifiers)
        EXPECT_EQ(c.identifier, Text(SkinUtils::MakeValidIdentifier(NarrowString(c.text)))) << c.text;
}

TEST_F(ControlClassListTest, AGuessThatMeetsAnotherClassesCppNameIsNumberedAndKeepsItsNumber)
{
    // Two entries set to one class by hand share it on purpose.
    const std::string listed = ListText({{"Shared.One", "LShared", "LControl"},
                                         {"Shared.Two", "LShared", "LPanel"},
                                         {"Hand.Made", "LHand_Set", "LControl"}});
    Write(kClassList, listed);
    for (const char* name : {"Shared.One", "Shared.Two", "Hand.Made", "Ansicht.Größe", "Ansicht.Grüße",
                             "Device-View", "Device.View", "Device_View_2", "Hand.Set"})
        Control(name, "control");

    ASSERT_EQ(S_OK, SkinUtils::GenerateControlClassesJson());
    const std::string numbered = ListText({{"Shared.One", "LShared", "LControl"},
                                           {"Shared.Two", "LShared", "LPanel"},
                                           {"Hand.Made", "LHand_Set", "LControl"},
                                           {"Ansicht.Größe", "LAnsicht_Gr_e", "LControl"},
                                           {"Ansicht.Grüße", "LAnsicht_Gr_e_2", "LControl"},
                                           {"Device-View", "LDevice_View", "LScrollView"},
                                           // _2 is the guess of the class after it.
                                           {"Device.View", "LDevice_View_3", "LScrollView"},
                                           {"Device_View_2", "LDevice_View_2", "LScrollView"},
                                           {"Hand.Set", "LHand_Set_2", "LControl"}});
    EXPECT_EQ(numbered, Read(kClassList));
    // The list holds the numbers now: the next export gives each class the same name.
    ASSERT_EQ(S_OK, SkinUtils::GenerateControlClassesJson());
    EXPECT_EQ(numbered, Read(kClassList));
}

TEST_F(ControlClassListTest, AGuessMeetsNoNameTheGeneratedSourcesSeeNorOneCppKeeps)
{
    const struct
    {
        const char* name;
        const char* cppClass;
    } cases[] = {
        // Framework classes that are no controls.
        {"ControlFactory", "LControlFactory_2"},
        {"NotificationHandler", "LNotificationHandler_2"},
        // A macro of the system headers, and a guard that is <stdio.h>'s own without its underscore.
        {"ONG_MAX", "LONG_MAX_2"},
        {"_STDIO", "LSTDIO"},
        // Two underscores in a row, none at the ends (the guard would be "Gr_e__H").
        {"Gr\xC3\xB6\xC3\x9F"
         "e.",
         "LGr_e"},
        // The guard of the one is the other's class: the later in the list is numbered.
        {"Foo.H", "LFoo_H"},
        {"LFoo", "LLFoo_2"},
        // Skeleton headers a generated file or an included header would shadow, or be shadowed by.
        {"StringTables", "LStringTables_2"},
        {"ControlClassRegistrations", "LControlClassRegistrations_2"},
        {"AppControls.pch", "LAppControls_pch_2"},
        {"stdio", "Lstdio_2"},
    };
    for (const auto& c : cases)
        Control(c.name, "control");

    ASSERT_EQ(S_OK, SkinUtils::GenerateControlClassesJson());
    SkinUtils::ControlClassInfos entries;
    ASSERT_EQ(S_OK, SkinUtils::ReadControlClassesJson(entries));
    ASSERT_EQ(std::size(cases), entries.GetCount());
    for (const auto& c : cases)
    {
        std::uint32_t i = 0;
        while (i < entries.GetCount() && Text(entries.GetAt(i)->name) != c.name)
            ++i;
        ASSERT_LT(i, entries.GetCount()) << c.name;
        EXPECT_EQ(c.cppClass, Text(entries.GetAt(i)->cppClass)) << c.name;
    }
}

TEST_F(ControlClassListTest, NamesWithQuotesAndBackslashesReadBackAtTheNextExport)
{
    const std::string odd = "My\"App\\Quote\tTab";
    Control(odd, "odd");

    ASSERT_EQ(S_OK, SkinUtils::GenerateControlClassesJson());
    SkinUtils::ControlClassInfos entries;
    ASSERT_EQ(S_OK, SkinUtils::ReadControlClassesJson(entries));
    ASSERT_EQ(1u, entries.GetCount());
    EXPECT_EQ(odd, Text(entries.GetAt(0)->name));
    EXPECT_EQ("LMy_App_Quote_Tab", Text(entries.GetAt(0)->cppClass));
    EXPECT_EQ(S_OK, SkinUtils::GenerateControlClassesJson());
}

TEST_F(ControlClassListTest, AMalformedListIsReportedAndLeftAsItIs)
{
    Control("MyApp.Used", "used");
    const char* const malformed[] = {
        "{\"classes\": [",                                           // not JSON
        "{\"classes\": [1]}",                                        // an element not an object
        "{\"classes\": [{\"Name\": \"A\", \"C++ Class\": \"LA\"}]}", // a key missing
        "{\"classes\": [{\"Name\": \"A\", \"C++ Class\": 7, \"C++ Base Class\": \"L\"}]}", // not a string
        "{\"classes\": \"A\"}",                                                            // not an array
        // Valid JSON but no list: a hand-made array of entries, an object without "classes".
        "[{\"Name\": \"MyApp.Used\", \"C++ Class\": \"LMine\", \"C++ Base Class\": \"LPanel\"}]",
        "[]",
        "{}",
        "{\"version\": 1, \"klasses\": []}",
        "7",
    };
    for (const char* text : malformed)
    {
        Write(kClassList, text);
        SkinUtils::ControlClassInfos entries;
        entries.Append(SkinUtils::ControlClassInfo{});
        EXPECT_EQ(E_FAIL, SkinUtils::ReadControlClassesJson(entries)) << text;
        EXPECT_EQ(0u, entries.GetCount()) << text;
        EXPECT_EQ(E_FAIL, SkinUtils::GenerateControlClassesJson()) << text;
        EXPECT_EQ(text, Read(kClassList));
        EXPECT_EQ(E_FAIL, SkinUtils::GenerateRegisterControlClasses()) << text;
        EXPECT_EQ(E_FAIL, SkinUtils::GenerateAppControlsFiles(FrameworkClasses())) << text;
    }
    EXPECT_FALSE(Exists("GeneratedCode"));
    EXPECT_FALSE(Exists("AppSkins/SkeletonSources"));

    // Lists without entries are no fault.
    for (const char* text : {"{\"classes\": null}", "{\"version\": 1, \"classes\": []}"})
    {
        Write(kClassList, text);
        SkinUtils::ControlClassInfos entries;
        EXPECT_EQ(S_OK, SkinUtils::ReadControlClassesJson(entries)) << text;
        EXPECT_EQ(0u, entries.GetCount()) << text;
    }
}

TEST_F(ControlClassListTest, CppNamesEditedByHandMustBeCppNames)
{
    Control("MyApp.Used", "used");
    const struct
    {
        const char* name;
        bool valid;
    } cases[] = {
        {"LMain", true},
        {"_L9", true},
        {"App::LMain", true},
        {"::NV::LPanel", true},
        {"", true}, // derived anew
        {"9Lives", false},
        {"L Main", false},
        {"LMain; int x", false},
        {"LMain\n#define X", false},
        {"App::", false},
        {"App:::LMain", false},
        {"LList<LItem>", true},
        {"LMap<App::LKey, LList<int>, 4>", true},
        {"LList<LItem>); system(\"x\"); (void(0", false},
        {"LList<LItem", false},
        {" LMain", false},
        {"class", false},
        {"L\xC3\xA9", false},
    };
    for (const auto& c : cases)
        for (const bool isBase : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (isBase ? " as the base" : " as the class"));
            const std::string text =
                ListText({{"MyApp.Used", isBase ? "LUsed" : c.name, isBase ? c.name : "LControl"}});
            Write(kClassList, text);
            SkinUtils::ControlClassInfos entries;
            EXPECT_EQ(c.valid ? S_OK : E_FAIL, SkinUtils::ReadControlClassesJson(entries));
            EXPECT_EQ(c.valid ? S_OK : E_FAIL, SkinUtils::GenerateControlClassesJson());
            EXPECT_EQ(c.valid ? S_OK : E_FAIL, SkinUtils::GenerateRegisterControlClasses());
            if (!c.valid)
            {
                EXPECT_EQ(text, Read(kClassList)) << "left as it is";
            }
        }
}

TEST_F(ControlClassListTest, WithoutASkinRootNothingIsWritten)
{
    const auto main = Control("MyApp.Main", "main");
    SetApplication({main});
    InstallTemplates();
    const bool rootHadAppSkins = std::filesystem::exists("/AppSkins");
    const bool rootHadGeneratedCode = std::filesystem::exists("/GeneratedCode");
    SkinUtils::SetSkinRootFolder(String());

    EXPECT_EQ(E_FAIL, SkinUtils::GenerateControlClassesJson());
    EXPECT_EQ(E_FAIL, SkinUtils::GenerateRegisterControlClasses());
    EXPECT_EQ(E_FAIL, SkinUtils::GenerateAppControlsFiles(FrameworkClasses()));
    EXPECT_EQ(rootHadAppSkins, std::filesystem::exists("/AppSkins"));
    EXPECT_EQ(rootHadGeneratedCode, std::filesystem::exists("/GeneratedCode"));
}
} // namespace

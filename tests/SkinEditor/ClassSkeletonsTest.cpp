// The class skeletons and the include header: the filled templates of a class and its children,
// the base's include line, which classes qualify, what a second export rewrites, names that must
// not become paths or leave their literals, missing templates, and the replacement itself.
#include "ExportTesting.h"

#include "SkinEditor/GeneratedFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace ExportTesting;

// Output paths relative to the fixture root; tests turn them into real paths through Path().
const std::string kSources = "AppSkins/SkeletonSources/";
const std::string kIncludeHeader = "GeneratedCode/AppControls_pch.h";

// Lists only the direct entries of the folder, by file name. A folder that does not exist gives an
// empty set, so a test can assert that nothing was written even when the folder was never created.
std::set<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
    return names;
}

class ClassSkeletonsTest : public ExportFixture
{
protected:
    // Templates are reinstalled before every test, since some tests delete one of them.
    void SetUp() override { InstallTemplates(); }

    // A list of entries given as name, C++ class, base.
    void WriteList(std::initializer_list<std::array<const char*, 3>> entries)
    {
        // Each entry after the first is preceded by ", ", decided by whether the text still ends
        // in '['; two entries give [{...}, {...}].
        std::string text = "{\"version\": 1, \"classes\": [";
        for (const auto& [name, cppClass, base] : entries)
            text += std::string(text.back() == '[' ? "" : ", ") + "{\"Name\": \"" + name +
                    "\", \"C++ Class\": \"" + cppClass + "\", \"C++ Base Class\": \"" + base + "\"}";
        Write("AppSkins/Application.classes", text + "]}");
    }

    // MyApp.MainPanel with the children buttonOk and 2ndLabel, in this order.
    RCPtr<LControlDescriptor> MainPanel()
    {
        const auto panel = Control("MyApp.MainPanel", "mainPanel");
        Control("Framework.Button", "buttonOk", panel, 1);
        Control("Framework.Label", "2ndLabel", panel, 2);
        return panel;
    }
};

TEST_F(ClassSkeletonsTest, AClassGetsItsChildrenAsMembersAndHandlers)
{
    SetApplication({MainPanel()});
    WriteList({{"MyApp.MainPanel", "LMainPanel", "LPanel"}});

    // A positive result is expected here; E_FAIL, a negative value, is what later tests expect on
    // refusal.
    EXPECT_GT(SkinUtils::GenerateAppControlsFiles(FrameworkClasses()), 0);
    // A framework base comes without its include line.
    EXPECT_EQ(Golden("MainPanel.cpp"), Read(kSources + "MainPanel.cpp"));
    EXPECT_EQ(Golden("MainPanel.h"), Read(kSources + "MainPanel.h"));
    EXPECT_EQ(Golden("AppControls_pch.h"), Read(kIncludeHeader));
}

TEST_F(ClassSkeletonsTest, ABaseOfTheApplicationKeepsItsIncludeLine)
{
    // Gauge derives from a base the application itself names, while Dial derives from LControl.
    SetApplication({Control("MyApp.Gauge", "gauge"), Control("MyApp.Dial", "dial")});
    WriteList({{"MyApp.Gauge", "LGauge", "LGaugeBase"}, {"MyApp.Dial", "LDial", "LControl"}});

    EXPECT_GT(SkinUtils::GenerateAppControlsFiles(FrameworkClasses()), 0);
    const std::string header = Read(kSources + "Gauge.h");
    // The include line takes the base class's name without its leading "L" and adds ".h", so
    // LGaugeBase gives "GaugeBase.h".
    EXPECT_NE(std::string::npos, header.find("\n#include \"GaugeBase.h\"\n")) << header;
    EXPECT_NE(std::string::npos, header.find("class LGauge : public LGaugeBase\n")) << header;
    // LControl is no framework class of the list: its line stays, and the framework has the header.
    const std::string dial = Read(kSources + "Dial.h");
    EXPECT_NE(std::string::npos, dial.find("\n#include \"Control.h\"\n")) << dial;
    EXPECT_NE(std::string::npos, dial.find("class LDial : public LControl\n")) << dial;
}

TEST_F(ClassSkeletonsTest, OnlyUsedApplicationClassesWithPlainNamesGetSkeletons)
{
    SetApplication({Control("MyApp.Template", "template"), Control("MyApp.Nested", "nested"),
                    Control("MyApp.Button", "button"), Control("MyApp.Foreign", "foreign"),
                    Control("MyApp.First", "first"), Control("MyApp.Second", "second")});
    // One entry per kind of name: a template, a nested name, a framework class, a base from
    // outside the framework, a class no control uses, and two entries sharing one C++ class.
    WriteList({{"MyApp.Template", "LList<int>", "LControl"},
               {"MyApp.Nested", "LOuter::Inner", "LControl"},
               {"MyApp.Button", "LButton", "LControl"}, // a framework class
               {"MyApp.Foreign", "LForeign", "CObject"},
               {"MyApp.Unused", "LUnused", "LControl"},
               {"MyApp.First", "LShared", "LControl"},
               {"MyApp.Second", "LShared", "LPanel"}});

    EXPECT_GT(SkinUtils::GenerateAppControlsFiles(FrameworkClasses()), 0);
    // Of all these entries only the shared C++ class gets skeleton files.
    EXPECT_EQ((std::set<std::string>{"Shared.cpp", "Shared.h"}), FilesIn(Path(kSources)));
    // The later entry of one C++ class wins the skeleton; the header is included once.
    EXPECT_NE(std::string::npos, Read(kSources + "Shared.h").find("class LShared : public LPanel\n"));
    const std::string header = Read(kIncludeHeader);
    // Everything from the guard's #define to the end must match exactly; if that text were absent,
    // find would return npos and substr would throw std::out_of_range.
    const std::string includes = header.substr(header.find("#define __APPCONTROLS_H__\n\n"));
    EXPECT_EQ("#define __APPCONTROLS_H__\n\n#include \"Application/GeneratedSources.h\"\n\n#include "
              "\"Unused.h\"\n#include \"Shared.h\"\n\n#endif // __APPCONTROLS_H__\n",
              includes);
}

TEST_F(ClassSkeletonsTest, ClassesWhoseNamesDifferOnlyInCaseGetFilesAndGuardsOfTheirOwn)
{
    // The two class names differ only in case, so the file names and the guard macros must also
    // keep the case apart.
    SetApplication({Control("Extra.Panel", "upper"), Control("extra.panel", "lower")});
    WriteList({{"Extra.Panel", "LExtra_Panel", "LPanel"}, {"extra.panel", "Lextra_panel", "LPanel"}});

    EXPECT_GT(SkinUtils::GenerateAppControlsFiles(FrameworkClasses()), 0);
    EXPECT_EQ((std::set<std::string>{"Extra_Panel.cpp", "Extra_Panel.h", "extra_panel.cpp", "extra_panel.h"}),
              FilesIn(Path(kSources)));
    // The include header brings both into one translation unit: the second must not find the
    // first's guard defined.
    std::set<std::string> guards;
    for (const char* header : {"Extra_Panel.h", "extra_panel.h"})
    {
        const std::string text = Read(kSources + header);
        const std::size_t at = text.find("#ifndef ");
        ASSERT_NE(at, std::string::npos) << text;
        // The guard is the text after "#ifndef " (eight characters) up to the end of its line.
        const std::string guard = text.substr(at + 8, text.find('\n', at) - at - 8);
        EXPECT_NE(std::string::npos, text.find("#define " + guard + "\n")) << text;
        guards.insert(guard);
    }
    // Two distinct guards prove that the two headers do not share one macro.
    EXPECT_EQ(guards.size(), 2u);
}

TEST_F(ClassSkeletonsTest, ASecondExportRewritesTheSkeletonsButNotAnUnchangedIncludeHeader)
{
    SetApplication({MainPanel()});
    WriteList({{"MyApp.MainPanel", "LMainPanel", "LPanel"}});
    ASSERT_GT(SkinUtils::GenerateAppControlsFiles(FrameworkClasses()), 0);

    // Both files are dated an hour back, so any rewrite shows up as a later time.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string& file : {kSources + "MainPanel.cpp", kIncludeHeader})
        std::filesystem::last_write_time(Path(file), old);
    // The padding makes the header differ from what the generator would write, so the second run
    // must restore the golden text.
    Write(kSources + "MainPanel.h", Golden("MainPanel.h") + std::string(4096, ' '));

    // The second run returns S_FALSE. It leaves the unchanged include header at its old time,
    // rewrites the .cpp even though its content is the same, and puts the header back to the
    // golden text.
    EXPECT_EQ(S_FALSE, SkinUtils::GenerateAppControlsFiles(FrameworkClasses()));
    EXPECT_EQ(old, std::filesystem::last_write_time(Path(kIncludeHeader)));
    EXPECT_GT(std::filesystem::last_write_time(Path(kSources + "MainPanel.cpp")), old);
    EXPECT_EQ(Golden("MainPanel.h"), Read(kSources + "MainPanel.h"));
}

TEST_F(ClassSkeletonsTest, AClassNameThatIsNoIdentifierNamesNoFile)
{
    SetApplication({Control("MyApp.Escape", "escape")});
    // Without its leading "L", this class would give the file stem "../../x".
    WriteList({{"MyApp.Escape", "L../../x", "LControl"}});

    // Refused with the list: it is no C++ name either.
    EXPECT_EQ(SkinUtils::GenerateAppControlsFiles(FrameworkClasses()), E_FAIL);
    EXPECT_TRUE(FilesIn(Path(kSources)).empty());
    // From AppSkins/SkeletonSources, "../x" would land in AppSkins and "../../x" in the root, so
    // both places are checked.
    EXPECT_TRUE(FilesIn(Path("AppSkins")).count("x.cpp") == 0 && FilesIn(Path("")).count("x.cpp") == 0);
    EXPECT_EQ(std::string::npos, Read(kIncludeHeader).find("x.h"));
}

TEST_F(ClassSkeletonsTest, AChildNameStaysInsideItsLiteral)
{
    const auto panel = Control("MyApp.Quoted", "quoted");
    // The child's name holds a quote and a backslash.
    Control("Framework.Label", "say\"hi\\", panel);
    SetApplication({panel});
    WriteList({{"MyApp.Quoted", "LQuoted", "LPanel"}});

    EXPECT_GT(SkinUtils::GenerateAppControlsFiles(FrameworkClasses()), 0);
    const std::string source = Read(kSources + "Quoted.cpp");
    EXPECT_NE(std::string::npos,
              source.find("\t\tTHROW_IF_NULL(mSay_hi_RCPtr = "
                          "Framework_LabelRCPtr::Downcast(GetChild(_T(\"say\\\"hi\\\\\"))), "
                          "\"Child Control Not Found\");\n"))
        << source;
}

// The text of a C++ string literal's inside as the compiler reads it: \\, \", \?, octal escapes and
// the universal character names of three UTF-8 bytes.
std::string Unescaped(const std::string& literal)
{
    std::string text;
    for (std::size_t i = 0; i < literal.size(); ++i)
    {
        // An ordinary character, or a backslash that ends the text, is copied as it is.
        if (literal[i] != '\\' || i + 1 == literal.size())
        {
            text += literal[i];
            continue;
        }
        if (literal[i + 1] == 'u' && i + 5 < literal.size())
        {
            const unsigned code = static_cast<unsigned>(std::stoul(literal.substr(i + 2, 4), nullptr, 16));
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
            // Five more characters are skipped here, and the loop's own increment passes the last
            // hex digit.
            i += 5;
            continue;
        }
        // Any other escape that is not octal keeps the character after the backslash, so \\, \"
        // and \? give \, " and ?; letter escapes such as \n would come back as plain letters.
        if (literal[i + 1] < '0' || literal[i + 1] > '7')
        {
            text += literal[++i];
            continue;
        }
        // Reads up to three octal digits into one byte; \177 gives 127, the DEL character used in
        // one of the names.
        int value = 0;
        for (int digits = 0;
             digits < 3 && i + 1 < literal.size() && literal[i + 1] >= '0' && literal[i + 1] <= '7'; ++digits)
            value = value * 8 + (literal[++i] - '0');
        text += static_cast<char>(value);
    }
    return text;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    // Each search starts after the previous match, so matches are counted without overlap: "aa" in
    // "aaaa" counts 2.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

TEST_F(ClassSkeletonsTest, HostileChildNamesStayTheirLiteralsAndGiveOneMemberEach)
{
    // Each name tests one danger: template markers, raw line breaks, quotes and backslashes,
    // control characters, names that fold to one identifier, an empty name, bidirectional
    // controls, a trigraph, and a clash with the template's member.
    const char* const names[] = {
        "bar$ChildrenNotificationMethods$",
        "$ClassName$",
        "line\nfeed\r#define X",
        "quote\"back\\",
        "tab\tdel\x7F",
        "a.b",
        "a-b", // the same identifier as "a.b"
        "A_b", // and as both, once its first letter is upper case
        "",
        "rtl\u202Eltr\u2066",  // bidirectional controls pasted with right-to-left text
        "what?\?!",            // a trigraph
        "notificationHandler", // the template's own member
    };
    const auto panel = Control("MyApp.Hostile", "hostile");
    std::int32_t order = 0;
    for (const char* name : names)
        Control("Framework.Label", name, panel, ++order);
    SetApplication({panel});
    WriteList({{"MyApp.Hostile", "LHostile", "LPanel"}});

    EXPECT_GT(SkinUtils::GenerateAppControlsFiles(FrameworkClasses()), 0);
    const std::string source = Read(kSources + "Hostile.cpp");
    const std::string header = Read(kSources + "Hostile.h");
    const std::size_t children = std::size(names);
    // One lookup, one registration and one handler for each of the twelve children, duplicates and
    // empty names included.
    EXPECT_EQ(Count(source, "THROW_IF_NULL("), children) << source;
    EXPECT_EQ(Count(source, "RegisterForNotification("), children) << source;
    EXPECT_EQ(Count(source, "\treturn NH_FORWARD_TO_BASE;"), children) << "one handler body each";
    EXPECT_EQ(Count(source, "$"), 4u) << "the two names with markers, and no marker left or expanded";
    EXPECT_EQ(Count(header, "$"), 0u);

    // Each literal holds the name as written, on the line of its definition.
    std::set<std::string> literals;
    std::set<std::string> members;
    // Each child's lookup literal is visited in turn, and the scan moves one character past every
    // hit.
    for (std::size_t at = source.find("GetChild(_T(\""); at != std::string::npos;
         at = source.find("GetChild(_T(\"", at + 1))
    {
        const std::size_t begin = at + std::string("GetChild(_T(\"").size();
        // A literal ends only at the fixed suffix of its line, so quotes inside the name, which
        // are escaped, do not end it early.
        const std::size_t end = source.find("\"))), \"Child Control Not Found\");\n", begin);
        ASSERT_NE(end, std::string::npos);
        const std::string literal = source.substr(begin, end - begin);
        EXPECT_EQ(literal.find('\n'), std::string::npos) << literal;
        EXPECT_EQ(literal.find("??"), std::string::npos) << literal;
        EXPECT_EQ(literal.find("\xE2\x80\xAE"), std::string::npos) << literal;
        literals.insert(Unescaped(literal));
        // The member's name is the text from THROW_IF_NULL( up to the next space, found by
        // searching back from this GetChild.
        const std::size_t member = source.rfind("THROW_IF_NULL(", at) + std::string("THROW_IF_NULL(").size();
        members.insert(source.substr(member, source.find(' ', member) - member));
    }
    // Every literal, once unescaped, gives back exactly one of the names as written.
    EXPECT_EQ(literals, std::set<std::string>(std::begin(names), std::end(names)));
    EXPECT_EQ(members.size(), children) << "every member once";
    for (const std::string& member : members)
    {
        EXPECT_TRUE(
            std::all_of(member.begin(), member.end(), [](char c) { return std::isalnum(c) || c == '_'; }))
            << member;
        // Each member is declared exactly once in the header, on its own tab-indented line.
        EXPECT_EQ(Count(header, "\t" + member + ";\n"), 1u) << member;
    }
}

// Children whose names fold to one member name ending in "_" ("OK!" and "OK?" both give OK_):
// the later one's number follows the name without that "_", since every name with "__" is refused.
// The generator runs in a child process under an alarm far above what it takes, so that a
// numbering that never ends fails rather than hangs.
TEST_F(ClassSkeletonsTest, ChildNamesFoldingToOneEndingInAnUnderscoreGetMembersOfTheirOwn)
{
    const struct
    {
        const char* name;
        // The trailing "_" of a folded name is dropped before the number: "a_" gives A_, then "a."
        // folds to the same name and becomes A_2.
        const char* base; // of the member and the handler
    } children[] = {
        {"OK!", "OK_"},      {"OK?", "OK_2"},       {"a_", "A_"}, {"a.", "A_2"},
        {"Next_>", "Next_"}, {"Next_>>", "Next_2"}, {"!", "_"},   {"?", "_2"},
    };
    const auto panel = Control("MyApp.Folded", "folded");
    std::int32_t order = 0;
    for (const auto& child : children)
        Control("Framework.Label", child.name, panel, ++order);
    SetApplication({panel});
    WriteList({{"MyApp.Folded", "LFolded", "LPanel"}});

    // EXPECT_EXIT runs the block in a child process. If the alarm fires, SIGALRM kills the child,
    // which is not exit code 0, so the test fails. _Exit leaves without running destructors. The
    // files the child wrote stay on disk for the reads below.
    EXPECT_EXIT(
        {
            ::alarm(120);
            std::_Exit(SkinUtils::GenerateAppControlsFiles(FrameworkClasses()) > 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string source = Read(kSources + "Folded.cpp");
    const std::string header = Read(kSources + "Folded.h");
    for (const auto& child : children)
    {
        SCOPED_TRACE(child.name);
        // For "OK?" this gives mOK_2RCPtr, and the handler below is OnOK_2Notification.
        const std::string member = std::string("m") + child.base + "RCPtr";
        EXPECT_EQ(Count(header, "\t" + member + ";\n"), 1u) << header;
        EXPECT_EQ(Count(header, std::string("\tNHRESULT On") + child.base + "Notification("), 1u) << header;
        EXPECT_EQ(Count(source, "THROW_IF_NULL(" + member + " = "), 1u) << source;
    }
}

TEST_F(ClassSkeletonsTest, AMissingTemplateWritesNoFileOfItsKind)
{
    SetApplication({MainPanel()});
    WriteList({{"MyApp.MainPanel", "LMainPanel", "LPanel"}});

    // Without the source template not even the header is written, yet the result is still
    // positive.
    std::filesystem::remove(Path("SharedComponents/SkeletonTemplates/SourceTemplate.cpp"));
    EXPECT_GT(SkinUtils::GenerateAppControlsFiles(FrameworkClasses()), 0);
    EXPECT_TRUE(FilesIn(Path(kSources)).empty());

    // Restores the source template before the header template is removed.
    InstallTemplates();
    std::filesystem::remove(Path("SharedComponents/SkeletonTemplates/HeaderTemplate.h"));
    // Without the header template the .cpp is still written, and the result drops to S_FALSE.
    EXPECT_EQ(S_FALSE, SkinUtils::GenerateAppControlsFiles(FrameworkClasses()));
    EXPECT_EQ((std::set<std::string>{"MainPanel.cpp"}), FilesIn(Path(kSources)));
}

TEST_F(ClassSkeletonsTest, WithoutAFrameworkApplicationNothingIsWritten)
{
    SetApplication({MainPanel()});
    WriteList({{"MyApp.MainPanel", "LMainPanel", "LPanel"}});
    // Called without the framework's classes, the generator returns E_FAIL and creates neither
    // output folder.
    EXPECT_EQ(E_FAIL, SkinUtils::GenerateAppControlsFiles());
    EXPECT_FALSE(Exists("AppSkins/SkeletonSources"));
    EXPECT_FALSE(Exists("GeneratedCode"));
}

TEST(ReplaceAllTest, ReplacesLeftToRightWithoutSearchingWhatItPutIn)
{
    const struct
    {
        const char* text;
        const char* find;
        const char* replacement;
        const char* result;
    } cases[] = {
        {"aaa", "a", "aa", "aaaaaa"},
        {"$X$ and $X$", "$X$", "$X$$X$", "$X$$X$ and $X$$X$"},
        {"keep\n#include \"B.h\"\nthis", "#include \"B.h\"\n", "", "keep\nthis"},
        {"$A$$A$", "$A$", "", ""},
        {"none", "$A$", "", "none"},
    };
    for (const auto& c : cases)
    {
        NarrowString text(c.text);
        SkinUtils::ReplaceAll(text, NarrowString(c.find), NarrowString(c.replacement));
        EXPECT_EQ(c.result, Text(text)) << c.text;
    }
}
} // namespace

namespace
{
// A class name and, when not empty, the C++ class a hand-made list gives it.
struct LongNameCase
{
    // Suffix of the test's name once non-alphanumeric characters are replaced.
    const char* what;
    std::string name;
    // Written into the class list when not empty; otherwise no list is written.
    std::string listedCppClass;
    // Whether FindExportBlocker is expected to name the class.
    bool refused;
};

// A skeleton is written through a temporary file named after it with ".tmp." and six characters
// behind, so with ".cpp" a stem of 240 bytes makes the 255 a file name may have.
const std::string kLongestStem(240, 'A');

std::string Repeated(const std::string& text, int count)
{
    std::string repeated;
    for (int i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

// Reuses ClassSkeletonsTest's SetUp, so templates are installed for each case.
class LongClassNameTest : public ClassSkeletonsTest, public ::testing::WithParamInterface<LongNameCase>
{
};

TEST_P(LongClassNameTest, IsRefusedNamingTheClassBeforeAnythingIsWrittenOrExportsWhole)
{
    const LongNameCase& c = GetParam();
    const auto control = Control(c.name, "control");
    Control("Framework.Label", "child", control, 1);
    SetApplication({control});
    if (!c.listedCppClass.empty())
        WriteList({{c.name.c_str(), c.listedCppClass.c_str(), "LPanel"}});
    // Lists every file below the root, relative to it, so a temporary file left anywhere would
    // show up.
    const auto filesBelowRoot = [&]
    {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Path("")))
            if (!entry.is_directory())
                files.insert(entry.path().lexically_relative(Path("")).string());
        return files;
    };
    const std::set<std::string> before = filesBelowRoot();

    const String blocker = SkinUtils::FindExportBlocker();
    if (c.refused)
    {
        // Find returns a negative value when the text is absent, so >= 0 means the class name
        // appears in quotes.
        EXPECT_GE(blocker.Find(Wide("\"" + c.name + "\"")), 0) << Text(blocker.ToCharString());
        EXPECT_EQ(before, filesBelowRoot()) << "nothing is written, not even a temporary file";
        return;
    }
    EXPECT_TRUE(blocker.IsEmpty()) << Text(blocker.ToCharString());
    // A full export in order: the classes JSON, the registration code, then the skeletons, whose
    // stem is then read back from the JSON.
    ASSERT_EQ(S_OK, SkinUtils::GenerateControlClassesJson());
    ASSERT_EQ(S_OK, SkinUtils::GenerateRegisterControlClasses());
    ASSERT_GT(SkinUtils::GenerateAppControlsFiles(FrameworkClasses()), 0);
    SkinUtils::ControlClassInfos entries;
    ASSERT_EQ(S_OK, SkinUtils::ReadControlClassesJson(entries));
    ASSERT_EQ(1u, entries.GetCount());
    // The stem is the C++ class without its leading "L", for example 240 A's for "L" followed by
    // 240 A's.
    const std::string stem = Text(entries.GetAt(0)->cppClass).substr(1);
    EXPECT_TRUE(Exists(kSources + stem + ".cpp"));
    EXPECT_TRUE(Exists(kSources + stem + ".h"));
}

// 240 + ".cpp" + ".tmp." + six characters = 255 passes, and one byte more is refused. "A" followed
// by 120 two-byte letters is 241 bytes, yet passes.
INSTANTIATE_TEST_SUITE_P(ClassSkeletonsTest, LongClassNameTest,
                         ::testing::Values(LongNameCase{"longest", kLongestStem, "", false},
                                           LongNameCase{"one byte too long", kLongestStem + "B", "", true},
                                           // The file's name counts, not the class name's: the letters of two
                                           // bytes give one "_".
                                           LongNameCase{"long in bytes, short as a file",
                                                        "A" + Repeated("\xC3\xB6", 120), "", false},
                                           // A C++ class written into the list by hand counts too.
                                           LongNameCase{"listed by hand", "Short", "L" + kLongestStem + "B",
                                                        true}),
                         [](const ::testing::TestParamInfo<LongNameCase>& info)
                         {
                             // Gives the case's test name: "one byte too long" becomes
                             // one_byte_too_long; the cast keeps std::isalnum defined for bytes
                             // above 127.
                             std::string name = info.param.what;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                             return name;
                         });
} // namespace

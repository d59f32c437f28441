// The skin folder tree: folders hang off the root as set, shared component files are found only
// when they exist, control skin file names split into base and suffixes, and the best control
// skin file is chosen by its suffixes across the two candidate folders.
#include "SkinUtils/SkinUtils.h"
#include "tests/support/LTempFolder.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace SkinUtils = NV::SkinUtils;
using String = NV::StringT<wchar_t, char>;
using StringArray = NV::StringArrayT<wchar_t, char>;

std::string Utf8(const String& text)
{
    return text.ToCharString().GetBuffer();
}

String Wide(const std::string& text)
{
    String wide;
    String::AssignUtf8(wide, text.c_str(), -1);
    return wide;
}

StringArray Strings(const std::vector<std::string>& texts)
{
    StringArray array;
    for (const std::string& text : texts)
        array.Append(Wide(text));
    return array;
}

std::vector<std::string> Texts(const StringArray& array)
{
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < array.GetCount(); ++i)
        texts.push_back(Utf8(*array.GetAt(i)));
    return texts;
}

// A skin root of its own under the temporary folder; the previous root comes back afterwards.
class SkinUtilsTest : public ::testing::Test
{
protected:
    SkinUtilsTest()
    {
        mPrevious = SkinUtils::GetSkinRootFolder();
        SkinUtils::SetSkinRootFolder(Wide(mRoot.string()));
    }
    ~SkinUtilsTest() override { SkinUtils::SetSkinRootFolder(mPrevious); }

    void Touch(const std::string& relative) const
    {
        const std::filesystem::path path = mRoot / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "{}";
    }

    std::string Resolve(const std::string& base, std::vector<std::string> wanted) const
    {
        StringArray suffixes = Strings(wanted);
        const std::string path = Utf8(SkinUtils::ResolveSkinFilePath(L"Button", Wide(base), suffixes));
        return path.empty() ? path : std::filesystem::relative(path, mRoot).string();
    }

    TestSupport::LTempFolder mTemp{"nv-skinutils"};
    const std::filesystem::path mRoot = mTemp.GetPath();
    String mPrevious;
};

TEST(SkinUtilsFolders, HangOffTheRootAsSet)
{
    const String previous = SkinUtils::GetSkinRootFolder();
    SkinUtils::SetSkinRootFolder(String());
    EXPECT_FALSE(SkinUtils::IsSkinRootFolderSet());
    EXPECT_EQ(SkinUtils::GetAppSkinsFolder(), "/AppSkins");
    EXPECT_EQ(SkinUtils::GetSharedPartsFolder(), "/SharedComponents/Parts");

    SkinUtils::SetSkinRootFolder(L"/r");
    EXPECT_TRUE(SkinUtils::IsSkinRootFolderSet());
    EXPECT_EQ(SkinUtils::GetImagesFolder(), "/r/Images");
    EXPECT_EQ(SkinUtils::GetGeneratedCodeFolder(), "/r/GeneratedCode");
    EXPECT_EQ(SkinUtils::GetSharedImagesFolder(), "/r/SharedComponents/Images");
    EXPECT_EQ(SkinUtils::GetSharedLooksFolder(), "/r/SharedComponents/Looks");
    EXPECT_EQ(SkinUtils::GetSharedNonClientListsFolder(), "/r/SharedComponents/NonClientLists");
    EXPECT_EQ(SkinUtils::GetSharedSkinsFolder(), "/r/SharedComponents/Skins");
    SkinUtils::SetSkinRootFolder(previous);
}

TEST_F(SkinUtilsTest, SharedComponentFilesOnlyWhenTheyExist)
{
    Touch("SharedComponents/Looks/Flat.lkd");
    Touch("SharedComponents/Parts/Edge.vpt");
    std::filesystem::create_directories(mRoot / "SharedComponents/NonClientLists/Frame.ncl");
    EXPECT_EQ(SkinUtils::GetSharedLookFilePath(L"Flat"),
              (mRoot / "SharedComponents/Looks/Flat.lkd").string());
    EXPECT_EQ(SkinUtils::GetSharedPartFilePath(L"Edge"),
              (mRoot / "SharedComponents/Parts/Edge.vpt").string());
    EXPECT_EQ(SkinUtils::GetSharedLookFilePath(L"Edge"), "");
    EXPECT_EQ(SkinUtils::GetSharedNonClientListFilePath(L"Frame"), "") << "a folder is no file";
}

TEST_F(SkinUtilsTest, TemplatesAreReadByteForByte)
{
    EXPECT_EQ(Utf8(SkinUtils::GetSkeletonTemplatesFolder()),
              (mRoot / "SharedComponents/SkeletonTemplates").string());
    EXPECT_TRUE(SkinUtils::LoadHeaderTemplate().IsEmpty()) << "no template yet";

    // 8-bit text as it is: no line-end or character-set conversion.
    const std::string header = "#include \"$BaseNameNoL$.h\"\r\n\xE9\t$ClassName$\n";
    std::filesystem::create_directories(mRoot / "SharedComponents/SkeletonTemplates");
    std::ofstream(mRoot / "SharedComponents/SkeletonTemplates/HeaderTemplate.h", std::ios::binary) << header;
    std::ofstream(mRoot / "SharedComponents/SkeletonTemplates/SourceTemplate.cpp", std::ios::binary)
        << "$ClassName$";
    EXPECT_EQ(std::string(SkinUtils::LoadHeaderTemplate().GetBuffer()), header);
    EXPECT_EQ(std::string(SkinUtils::LoadSourceTemplate().GetBuffer()), "$ClassName$");
}

TEST(SkinUtilsParse, SplitsBaseAndSuffixes)
{
    struct Case
    {
        std::string path;
        NVRESULT result;
        std::string base;
        std::vector<std::string> suffixes;
    };
    const Case cases[] = {
        {"Skin1.skn", S_OK, "Skin1", {}},
        {"/a/b/Skin1--Dark_Large.skn", S_OK, "Skin1", {"Dark", "Large"}},
        {"Skin1--Dark_.skn", S_OK, "Skin1", {"Dark", ""}},
        {"Skin1--a__b.skn", S_OK, "Skin1", {"a", "_b"}},
        {"Skin1--.skn", S_OK, "Skin1", {""}},
        {"Skin1.SKN", E_INVALIDARG, "", {}},
        {".skn", E_INVALIDARG, "", {}},
        {"--Dark.skn", E_INVALIDARG, "", {}},
        {"skn", E_INVALIDARG, "", {}},
    };
    for (const Case& c : cases)
    {
        String base = L"stale";
        StringArray suffixes = Strings({"stale"});
        EXPECT_EQ(SkinUtils::ParseSkinFileName(Wide(c.path), base, suffixes), c.result) << c.path;
        EXPECT_EQ(base, c.base) << c.path;
        EXPECT_EQ(Texts(suffixes), c.suffixes) << c.path;
    }
}

TEST_F(SkinUtilsTest, ResolveScoresSuffixesInWantedOrder)
{
    for (const char* name : {"Skin1.skn", "Skin1--Large.skn", "Skin1--Dark.skn", "Skin1--Dark_Large.skn",
                             "Skin1--Dark_Small.skn", "Skin10.skn", "Skin1--Dark.SKN"})
        Touch(std::string("AppSkins/Button/") + name);
    EXPECT_EQ(Resolve("Skin1", {"Dark", "Large"}), "AppSkins/Button/Skin1--Dark_Large.skn");
    EXPECT_EQ(Resolve("skin1", {"LARGE"}), "AppSkins/Button/Skin1--Large.skn") << "case is ignored";
    EXPECT_EQ(Resolve("Skin1", {}), "AppSkins/Button/Skin1.skn");
    EXPECT_EQ(Resolve("Skin1", {"Small"}), "AppSkins/Button/Skin1.skn");
    EXPECT_EQ(Resolve("Skin1--Dark", {"Dark"}), "") << "a base name never holds the marker";
    EXPECT_EQ(Resolve("Skin2", {"Dark"}), "");

    std::filesystem::remove(mRoot / "AppSkins/Button/Skin1--Dark_Large.skn");
    EXPECT_EQ(Resolve("Skin1", {"Dark", "Large"}), "AppSkins/Button/Skin1--Dark.skn");
    EXPECT_EQ(Resolve("Skin1", {"Large", "Dark"}), "AppSkins/Button/Skin1--Large.skn");
}

TEST_F(SkinUtilsTest, ResolveSearchesBothFoldersAndPrefersApplicationSkins)
{
    Touch("AppSkins/Button/Skin1--Dark.skn");
    Touch("SharedComponents/Skins/Button/SKIN1--dark.skn");
    Touch("SharedComponents/Skins/Button/Skin1--Dark_Large.skn");
    EXPECT_EQ(Resolve("Skin1", {"Dark"}), "AppSkins/Button/Skin1--Dark.skn") << "equal scores: first folder";
    EXPECT_EQ(Resolve("Skin1", {"Dark", "Large"}), "SharedComponents/Skins/Button/Skin1--Dark_Large.skn");

    StringArray wanted = Strings({"Dark", "", "Large", ""});
    SkinUtils::ResolveSkinFilePath(L"Button", L"Skin1", wanted);
    EXPECT_EQ(Texts(wanted), (std::vector<std::string>{"Dark", "Large"})) << "empty suffixes leave the list";
}

TEST_F(SkinUtilsTest, ResolveHandlesLongSuffixLists)
{
    std::vector<std::string> wanted;
    for (int i = 0; i < 80; ++i)
        wanted.push_back("S" + std::to_string(i));
    Touch("AppSkins/Button/Skin1--S79.skn");
    Touch("AppSkins/Button/Skin1--S0.skn");
    EXPECT_EQ(Resolve("Skin1", wanted), "AppSkins/Button/Skin1--S0.skn");
}
} // namespace

// Saving the skin model as JSON files in a skin folder: a model read from fixtures saves and
// reads back equal, and saves again byte for byte; the files a save writes and where; the main
// document's fixed members; skin file names; the string-table header with its frame, padding,
// escapes and unchanged-file answer; and the failures that leave earlier files whole.
#include "JsonWriteTesting.h"
#include "SkinStorage/JsonSkinStorageBackend.h"
#include "SkinStorage/JsonSkinWriteContext.h"
#include "SkinUtils/SkinUtils.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using JsonWriteTesting::Child;
using nlohmann::json;
using NV::JsonSkinStorageBackend;
using NV::JsonSkinWriteContext;
using NV::LApplicationDescriptor;
using NV::LAppSkin;
using NV::LControlDescriptor;
using NV::RCPtr;
using SkinTesting::Utf8;
using SkinTesting::Wide;
using String = NV::StringT<wchar_t, char>;

// Reads in binary mode, so CR and LF bytes come back exactly as saved and the byte-for-byte
// comparisons below hold on every platform.
std::string Read(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Creates the parent folders first, so a fixture can write a file such as
// AppSkins/Button/Stored.skn in one call. The temporary stream closes at the end of the statement,
// which flushes the text before any later read.
void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every file under the folder by relative path, with its bytes.
std::map<std::string, std::string> SavedFiles(const fs::path& folder)
{
    // Keys are generic relative paths with '/' separators, and std::map keeps them sorted. That is
    // why the save test can compare the names against a fixed, alphabetically ordered list.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] = Read(entry.path());
    return files;
}

// Compares the scalar members first, then each axis (0 is x, 1 is y): its position and size
// placements and its minimum and maximum limits. Where identifies the control in failure messages.
void ExpectLayoutsEqual(const NV::LLayoutDescriptor& a, const NV::LLayoutDescriptor& b,
                        const std::string& where)
{
    EXPECT_EQ(a.lOrder, b.lOrder) << where;
    EXPECT_EQ(a.tabStop, b.tabStop) << where;
    EXPECT_EQ(a.zOrder, b.zOrder) << where;
    EXPECT_EQ(a.clip, b.clip) << where;
    EXPECT_EQ(a.visible, b.visible) << where;
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        NV::PositionPlacement positionA, positionB;
        NV::PlacementReference sizeA, sizeB;
        a.GetPlacement(axis, positionA, sizeA);
        b.GetPlacement(axis, positionB, sizeB);
        // The reference names are compared explicitly in addition to operator==, so a renamed
        // reference fails the check either way.
        EXPECT_TRUE(positionA == positionB && positionA.referenceName == positionB.referenceName) << where;
        EXPECT_TRUE(sizeA == sizeB && sizeA.referenceName == sizeB.referenceName) << where;
        const NV::SizeLimit& minA = axis == 0 ? a.xMinSize : a.yMinSize;
        const NV::SizeLimit& minB = axis == 0 ? b.xMinSize : b.yMinSize;
        const NV::SizeLimit& maxA = axis == 0 ? a.xMaxSize : a.yMaxSize;
        const NV::SizeLimit& maxB = axis == 0 ? b.xMaxSize : b.yMaxSize;
        EXPECT_TRUE(minA == minB && maxA == maxB) << where;
    }
}

// Names, contents, children and layouts, all the way down. Both models were read from the same
// folder, so equal elements are the same interned objects.
void ExpectControlsEqual(const LControlDescriptor& a, const LControlDescriptor& b, const std::string& where)
{
    // Here extends the path for messages, for example "Main" becomes "Main/panel", and is handed
    // down to the children.
    const std::string here = where + "/" + Utf8(a.GetName());
    // An ASSERT here because a different name means the two trees are out of step; comparing
    // further would only compare unrelated controls. An ASSERT in a void helper returns from this
    // call only.
    ASSERT_EQ(Utf8(a.GetName()), Utf8(b.GetName())) << where;
    EXPECT_EQ(Utf8(a.GetClassName()), Utf8(b.GetClassName())) << here;
    ASSERT_TRUE(a.GetSkin() && b.GetSkin()) << here;
    EXPECT_EQ(Utf8(a.GetSkin()->GetSkinName()), Utf8(b.GetSkin()->GetSkinName())) << here;
    EXPECT_EQ(a.GetSkin()->IsExternal(), b.GetSkin()->IsExternal()) << here;
    EXPECT_TRUE(LControlDescriptor::StringTablesEqual(a.GetStringTable(), b.GetStringTable())) << here;
    // Create params may be absent. Presence is compared first, and Equals runs only when the first
    // side has them.
    EXPECT_EQ(static_cast<bool>(a.GetCreateParams()), static_cast<bool>(b.GetCreateParams())) << here;
    if (a.GetCreateParams())
    {
        EXPECT_TRUE(a.GetCreateParams()->Equals(b.GetCreateParams())) << here;
    }
    EXPECT_TRUE(a.GetFont()->Equals(b.GetFont())) << here;
    EXPECT_EQ(a.GetFontInheritsFromParent(), b.GetFontInheritsFromParent()) << here;
    ExpectLayoutsEqual(*a.GetLayout(), *b.GetLayout(), here);

    // Looks are compared by the identity of their base pointer. Both models come from one folder,
    // so equal looks are the same interned object. A null entry in the list, like the fixture's
    // second lookList item, compares as nullptr on both sides.
    const auto& looksA = *a.GetSkin()->GetLookList();
    const auto& looksB = *b.GetSkin()->GetLookList();
    ASSERT_EQ(looksA.GetCount(), looksB.GetCount()) << here;
    for (std::uint32_t i = 0; i < looksA.GetCount(); ++i)
    {
        const NV::LLookDescriptor* lookA = looksA.GetAt(i)->Get();
        const NV::LLookDescriptor* lookB = looksB.GetAt(i)->Get();
        EXPECT_EQ(lookA ? lookA->GetBase().Get() : nullptr, lookB ? lookB->GetBase().Get() : nullptr) << here;
    }
    // Children are compared pairwise by index and recursively, so order matters as well as
    // content.
    const auto& childrenA = *a.GetSkin()->GetChildren();
    const auto& childrenB = *b.GetSkin()->GetChildren();
    ASSERT_EQ(childrenA.GetCount(), childrenB.GetCount()) << here;
    for (std::uint32_t i = 0; i < childrenA.GetCount(); ++i)
        ExpectControlsEqual(**childrenA.GetAt(i), **childrenB.GetAt(i), here);
}

// Locales are compared in order. Skins are compared by index, and each skin's name prefixes the
// failure messages of its controls.
void ExpectApplicationsEqual(const LApplicationDescriptor& a, const LApplicationDescriptor& b)
{
    EXPECT_EQ(Utf8(a.GetName()), Utf8(b.GetName()));
    ASSERT_EQ(a.GetLocales().GetCount(), b.GetLocales().GetCount());
    for (std::uint32_t i = 0; i < a.GetLocales().GetCount(); ++i)
        EXPECT_EQ(*a.GetLocales().GetAt(i), *b.GetLocales().GetAt(i));
    ASSERT_EQ(a.GetSkins().GetCount(), b.GetSkins().GetCount());
    for (std::uint32_t s = 0; s < a.GetSkins().GetCount(); ++s)
    {
        const LAppSkin& skinA = **a.GetSkins().GetAt(s);
        const LAppSkin& skinB = **b.GetSkins().GetAt(s);
        const std::string where = Utf8(skinA.GetName().ToString());
        EXPECT_EQ(where, Utf8(skinB.GetName().ToString()));
        // A skin's font is optional. Presence is compared, then contents only when present.
        EXPECT_EQ(static_cast<bool>(skinA.GetFont()), static_cast<bool>(skinB.GetFont())) << where;
        if (skinA.GetFont())
        {
            EXPECT_TRUE(skinA.GetFont()->Equals(skinB.GetFont())) << where;
        }
        EXPECT_TRUE(LControlDescriptor::StringTablesEqual(skinA.GetStringTable(), skinB.GetStringTable()))
            << where;
        ASSERT_EQ(skinA.GetControls().GetCount(), skinB.GetControls().GetCount()) << where;
        for (std::uint32_t i = 0; i < skinA.GetControls().GetCount(); ++i)
            ExpectControlsEqual(**skinA.GetControls().GetAt(i), **skinB.GetControls().GetAt(i), where);
    }
}

// A skin root of its own, which is also the storage folder, removed afterwards.
class JsonSkinSaveTest : public SkinTesting::SkinFixture
{
protected:
    // The folder name carries a random number, so concurrent runs get separate folders. It serves
    // both as the skin root and as the storage folder, and the previous root is kept so the
    // destructor can restore it.
    JsonSkinSaveTest()
        : mFolder(fs::temp_directory_path() / ("nv-json-save-" + std::to_string(std::random_device{}())))
    {
        fs::create_directories(mFolder);
        mPreviousRoot = NV::SkinUtils::GetSkinRootFolder();
        NV::SkinUtils::SetSkinRootFolder(Wide(mFolder.string()));
        mStorage = std::make_unique<JsonSkinStorageBackend>();
        mStorage->SetFolder(Wide(mFolder.string()));
    }
    // The storage keeps the control skins of its last load.
    void TearDown() override
    {
        // The storage is released before the base fixture's teardown runs.
        mStorage.reset();
        SkinFixture::TearDown();
    }
    ~JsonSkinSaveTest() override
    {
        // Runs after TearDown. It restores the global skin root for later tests, then deletes
        // everything the test wrote.
        NV::SkinUtils::SetSkinRootFolder(mPreviousRoot);
        fs::remove_all(mFolder);
    }

    // An EXPECT rather than an ASSERT, because ASSERT cannot be used in a function that returns a
    // value. On failure the result is whatever the load left, and every caller checks it with
    // ASSERT_TRUE.
    RCPtr<LApplicationDescriptor> Load()
    {
        RCPtr<LApplicationDescriptor> application;
        EXPECT_EQ(mStorage->LoadApplication(application, L"Application.dsc"), S_OK);
        return application;
    }

    // An application read from the fixture document, with separately stored skins of both kinds.
    RCPtr<LApplicationDescriptor> LoadFixture()
    {
        json document = JsonWriteTesting::Document();
        document["name"] = "Updater";
        // Two locales, 1031 then 9. The save test checks they are written back in this order.
        document["locales"] = {1031, 9};
        // An image part that later tests count on: the Images folder must hold knob.png for it.
        document["parts"].push_back({{"name", "Knob"},
                                     {"width", 8},
                                     {"height", 8},
                                     {"resize", "stretch"},
                                     {"imageFile", "knob.png"},
                                     {"imageLocX", 8},
                                     {"imageLocY", 0}});
        // A look named "*unnamed" whose client part is Knob, referenced by the first control
        // entry's look list.
        document["looks"].push_back({{"name", "*unnamed"},
                                     {"clientPart",
                                      {{"name", "Knob"},
                                       {"offsetLeft", 0},
                                       {"offsetTop", 0},
                                       {"offsetRight", 0},
                                       {"offsetBottom", 0}}}});
        // A control entry whose look list holds the unnamed look and a null entry. Its
        // sub-controls reference the Plain and Bare skins.
        document["controls"].push_back(
            {{"class", "Panel"},
             {"skin", "Box"},
             {"lookList", {"*unnamed", nullptr}},
             {"subControls", {Child("b2", "Button", "Plain"), Child("b1", "Label", "Bare")}}});
        // Panel carries create params, a string table and a font. The table's German text is later
        // checked to be saved as raw UTF-8 rather than escaped.
        json panel = Child("panel", "Panel", "Box");
        panel["createParams"] = {{{"id", "Count"}, {"type", "integer"}, {"value", "5"}},
                                 {{"id", "On"}, {"type", "bool"}, {"value", "true"}}};
        panel["stringTable"] = {
            {{"id", "MENU.FILE-OPEN"},
             {"help", "menu"},
             {"strings", {{{"lcid", 9}, {"text", "Open"}}, {{"lcid", 1031}, {"text", "Öffnen"}}}}}};
        panel["font"] = {
            {"inheritsFromParent", false}, {"family", "Sans"}, {"size", 1.25}, {"xOverflow", "expand"}};
        // Marked external, so its skin is read from AppSkins/Button/Stored.skn below rather than
        // from the main document.
        json stored = Child("stored", "Button", "Stored");
        stored["storage"] = "external";
        // Two skins. Main holds the panel, the stored button and a label, in that order.
        // Framework.Skinning is the skin the save test expects in its own file under
        // SharedComponents/Skins.
        document["skins"] = {
            {{"name", "Main"},
             {"suffixes", {"Large"}},
             {"font", {{"family", "Serif"}, {"size", 9}, {"style", 1}}},
             {"stringTable", {{{"id", "OK"}, {"strings", {{{"lcid", 9}, {"text", "OK"}}}}}}},
             {"subControls", {panel, stored, Child("label", "Label", "Bare")}}},
            {{"name", "Framework.Skinning"}, {"subControls", {Child("tool", "Button", "Plain")}}}};
        Write(mFolder / "AppSkins" / "Application.dsc", document.dump());

        json storedFile = JsonWriteTesting::Document();
        storedFile["lookList"] = {"Plain", "Normal"};
        storedFile["subControls"] = {Child("z", "Label", "Bare"), Child("y", "Button", "Plain")};
        // A control skin's file lives at AppSkins/<class>/<skin name>.skn.
        Write(mFolder / "AppSkins" / "Button" / "Stored.skn", storedFile.dump());
        // The same 16 by 8 PNG is written under each image name the fixture's parts and skins may
        // need.
        const std::vector<std::uint8_t> png = SkinTesting::EncodePng(16, 8, SkinTesting::Coordinates);
        for (const char* image : {"knob.png", "sheet.png", "mask.png"})
            Write(mFolder / "Images" / image, std::string(png.begin(), png.end()));
        return Load();
    }

    fs::path mFolder;
    String mPreviousRoot;
    std::unique_ptr<JsonSkinStorageBackend> mStorage;
};

TEST_F(JsonSkinSaveTest, ASavedModelReadsBackEqualAndSavesAgainByteForByte)
{
    const RCPtr<LApplicationDescriptor> original = LoadFixture();
    ASSERT_TRUE(original);
    ASSERT_EQ(original->GetSkins().GetCount(), 2u);
    // Index 1 of the first skin is the stored button (panel 0, stored 1, label 2).
    const RCPtr<LControlDescriptor>& stored = *(*original->GetSkins().GetAt(0))->GetControls().GetAt(1);
    ASSERT_TRUE(stored->GetSkin()->IsExternal())
        << "the fixture's stored control skin was read from its file";
    // Removing the two fixture documents means the file list after the save shows what the save
    // wrote. The images stay from the fixture.
    fs::remove(mFolder / "AppSkins" / "Button" / "Stored.skn");
    fs::remove(mFolder / "AppSkins" / "Application.dsc");

    ASSERT_EQ(mStorage->SaveApplication(original, L"Application.dsc"), S_OK);
    const std::map<std::string, std::string> first = SavedFiles(mFolder);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : first)
        names.push_back(name);
    // Alphabetical, because SavedFiles is a std::map. The save also produced the string-table
    // header and the framework skin's file.
    EXPECT_EQ(names, (std::vector<std::string>{"AppSkins/Application.dsc", "AppSkins/Button/Stored.skn",
                                               "GeneratedCode/StringTables.h", "Images/knob.png",
                                               "Images/mask.png", "Images/sheet.png",
                                               "SharedComponents/Skins/Framework.Skinning.appskin"}));

    const json main = json::parse(first.at("AppSkins/Application.dsc"));
    EXPECT_EQ(main.at("skins").size(), 1u) << "Framework.Skinning is in its own file";
    EXPECT_EQ(main.at("locales"), json({1031, 9}));
    // An rfind at position 0 tests for a prefix: the text must begin exactly with these bytes.
    EXPECT_EQ(first.at("AppSkins/Application.dsc")
                  .rfind("{\n\t\"version\": 1,\n\t\"name\": \"Updater\",\n\t\"locales\"", 0),
              0u)
        << "one tab per level; version, name and locales first";
    EXPECT_NE(first.at("AppSkins/Application.dsc").find("\"text\": \"Öffnen\""), std::string::npos)
        << "UTF-8, not escaped";
    // ordered_json keeps the keys in file order, so begin() is the first key written. Plain json
    // would sort them.
    const auto skinFile =
        nlohmann::ordered_json::parse(first.at("SharedComponents/Skins/Framework.Skinning.appskin"));
    EXPECT_EQ(skinFile.begin().key(), "version");
    EXPECT_FALSE(skinFile.contains("name"));
    const json storedFile = json::parse(first.at("AppSkins/Button/Stored.skn"));
    EXPECT_EQ(storedFile.at("lookList"), json({"Plain", "Normal"}));

    const RCPtr<LApplicationDescriptor> reread = Load();
    ASSERT_TRUE(reread);
    // Reading the saved files gives a model equal to the fixture model in every compared member.
    ExpectApplicationsEqual(*original, *reread);

    // The second save answers 1, the header writer's unchanged answer, and the whole folder is
    // byte for byte the same as after the first save.
    EXPECT_EQ(mStorage->SaveApplication(reread, L"Application.dsc"), 1) << "the header was already current";
    EXPECT_EQ(SavedFiles(mFolder), first);
}

TEST_F(JsonSkinSaveTest, TheFrameworkSkinAloneAndAnEmptyApplication)
{
    // A document with a name and only the framework skin, which has just a font.
    Write(mFolder / "AppSkins" / "Application.dsc",
          R"({"name": "Tiny", "skins": [{"name": "Framework.Skinning", "font": {"size": 8}}]})");
    const RCPtr<LApplicationDescriptor> application = Load();
    ASSERT_TRUE(application);
    // Clears the locales, to check that an empty list is still written as [].
    application->GetLocales().SetCount(0);
    ASSERT_EQ(mStorage->SaveApplication(application, L"Application.dsc"), S_OK);
    EXPECT_EQ(Read(mFolder / "AppSkins" / "Application.dsc"),
              "{\n\t\"version\": 1,\n\t\"name\": \"Tiny\",\n\t\"locales\": [],\n\t\"skins\": []\n}")
        << "no locales give [], no elements no arrays, and skins always";
    // An integer size of 8 is written back as 8.0.
    EXPECT_EQ(Read(mFolder / "SharedComponents" / "Skins" / "Framework.Skinning.appskin"),
              "{\n\t\"version\": 1,\n\t\"font\": {\n\t\t\"size\": 8.0\n\t}\n}");

    // A name that differs only in case is an ordinary skin.
    const RCPtr<LApplicationDescriptor> other =
        LApplicationDescriptor::Create(L"Other", LApplicationDescriptor::Skins());
    // A lowercase "framework.skinning" stays in the main document as an ordinary skin, so the
    // match against the framework name is case-sensitive.
    other->GetSkins().Append(
        LAppSkin::Create(NV::AppSkinName(L"framework.skinning"), nullptr, nullptr, LAppSkin::Controls()));
    ASSERT_TRUE(SUCCEEDED(mStorage->SaveApplication(other, L"Other.dsc")));
    EXPECT_EQ(json::parse(Read(mFolder / "AppSkins" / "Other.dsc")).at("skins"),
              json::parse(R"([{"name": "framework.skinning", "subControls": []}])"));
}

// The main document's version is written as it was read, also through the editor's working copy;
// one that is no whole number of the 32-bit range, or none, is written 1.
TEST_F(JsonSkinSaveTest, TheVersionReadIsTheVersionWritten)
{
    // Each pair is the version text inserted into the document and the version expected after
    // saving. A string, a negative, a fraction, 4294967296 (one past the 32-bit maximum) and no
    // version all give 1, while 0 stays 0.
    for (const auto& [version, written] :
         std::vector<std::pair<std::string, int>>{{"", 1},
                                                  {R"("version": 2,)", 2},
                                                  {R"("version": 1,)", 1},
                                                  {R"("version": 0,)", 0},
                                                  {R"("version": "2",)", 1},
                                                  {R"("version": -1,)", 1},
                                                  {R"("version": 2.5,)", 1},
                                                  {R"("version": 4294967296,)", 1}})
    {
        Write(mFolder / "AppSkins" / "Application.dsc", "{" + version + R"( "name": "V", "skins": []})");
        const RCPtr<LApplicationDescriptor> application = Load();
        ASSERT_TRUE(application) << version;
        // The version must survive Clone, which stands for the editor's working copy, not only the
        // loaded object.
        const RCPtr<LApplicationDescriptor> copy = LApplicationDescriptor::Clone(application);
        ASSERT_TRUE(SUCCEEDED(mStorage->SaveApplication(copy, L"Application.dsc"))) << version;
        EXPECT_EQ(json::parse(Read(mFolder / "AppSkins" / "Application.dsc")).at("version"), written)
            << version;
    }
}

// Whatever colour a look is given, and whether or not a colour of that value has a name, a saved
// descriptor loads and saves again to the same bytes. A name given to the colour after the look was
// made (as the editor's list of named colours adopts an unnamed colour of its value) renames the
// colour, and the parts and looks made of it are written under the names that gives them.
TEST_F(JsonSkinSaveTest, AnyColourLoadsAndSavesBackToTheSameBytes)
{
    // A fixed seed of 11 makes the twelve random colours the same on every run. They follow five
    // fixed colours, giving 17 colours, each tried unnamed and named.
    std::mt19937 random(11);
    std::vector<std::uint32_t> colours = {0xFFFFD700, 0xFFFFFFFF, 0x00FFFFFF, 0xFF000000, 0xFFFF8000};
    for (int i = 0; i < 12; ++i)
        colours.push_back(static_cast<std::uint32_t>(random()));
    for (const std::uint32_t argb : colours)
        for (const bool named : {false, true})
        {
            const std::string where = std::to_string(argb) + (named ? " named" : " unnamed");
            std::string first;
            {
                const RCPtr<LApplicationDescriptor> application = LoadFixture();
                ASSERT_TRUE(application) << where;
                const RCPtr<LControlDescriptor>& panel =
                    *(*application->GetSkins().GetAt(0))->GetControls().GetAt(0);
                // The look gets a colour that has no name yet, built into a part and a docked
                // client part that replace the panel's first look.
                const NV::RCPtr<NV::LColorizer> colour = NV::LColorizer::FindOrCreateUnnamed(
                    NV::LColorizer::kSolid, SkinTesting::Colour(argb), NV::LColor(), 0, 0, 0, 0);
                const NV::RCPtr<NV::LVisualPartDescriptor> part = NV::LVisualPartDescriptor::FindOrCreateEx(
                    colour, {1, 1}, NV::LVisualPartDescriptor::kStretch, 1.0f, NV::LImageLocation());
                const NV::RCPtr<NV::LDockedPart> client =
                    NV::LDockedPart::Create(part, NV::LDockPlacement{15, 0, 0, 0, 0});
                *panel->GetSkin()->GetLookList()->GetAt(0) = NV::LLookDescriptor::Create(
                    NV::LLookDescriptorBase::FindOrCreate(client, nullptr, nullptr));
                // When named, a colour of the same value is given a name after the look was made,
                // which renames the colour the look already uses.
                const NV::RCPtr<NV::LColorizer> name =
                    named ? NV::LColorizer::FindOrCreate(L"Named", NV::LColorizer::kSolid,
                                                         SkinTesting::Colour(argb), NV::LColor(), 0, 0, 0, 0)
                          : NV::RCPtr<NV::LColorizer>();
                ASSERT_EQ(static_cast<bool>(name), named) << where;
                ASSERT_TRUE(SUCCEEDED(mStorage->SaveApplication(application, L"Application.dsc"))) << where;
                first = Read(mFolder / "AppSkins" / "Application.dsc");
                // Checks for no trace of the other case: a named run must not contain "*0:", and
                // an unnamed run must not contain "Named".
                EXPECT_EQ(first.find(named ? "*0:" : "\"Named\""), std::string::npos) << where;

                // Loaded again while the first model lives, and by itself.
                const RCPtr<LApplicationDescriptor> reloaded = Load();
                ASSERT_TRUE(reloaded) << where;
                ASSERT_TRUE(SUCCEEDED(mStorage->SaveApplication(reloaded, L"Application.dsc"))) << where;
                EXPECT_EQ(Read(mFolder / "AppSkins" / "Application.dsc"), first) << where;
            }
            // First is declared outside the block so this load runs after the first model is
            // released. The bytes must match in both situations.
            const RCPtr<LApplicationDescriptor> alone = Load();
            ASSERT_TRUE(alone) << where;
            ASSERT_TRUE(SUCCEEDED(mStorage->SaveApplication(alone, L"Application.dsc"))) << where;
            EXPECT_EQ(Read(mFolder / "AppSkins" / "Application.dsc"), first) << where;
        }
}

TEST_F(JsonSkinSaveTest, SkinFileNames)
{
    for (const auto& [name, file] : std::vector<std::pair<std::string, std::string>>{
             {"a:b*c/d", "a#b#c#d"}, {R"(<>:"/\|?*)", "#########"}, {"Plain Skin.1", "Plain Skin.1"}})
        EXPECT_EQ(Utf8(JsonSkinWriteContext::SkinFileName(Wide(name))), file) << name;

    const RCPtr<LApplicationDescriptor> application = LoadFixture();
    ASSERT_TRUE(application);
    // Two controls of one class and skin name but different suffixes are two entries, written to
    // one path; the class text is the folder, unchanged.
    const LAppSkin::Controls& controls = (*application->GetSkins().GetAt(0))->GetControls();
    // The twin is a clone of the stored button, index 1, with another suffix, and is also marked
    // external.
    RCPtr<LControlDescriptor> twin = (*controls.GetAt(1))->Clone(L"twin");
    NV::StringArrayT<wchar_t, char> suffixes;
    suffixes.Append(L"Dark");
    twin->GetSkin()->SetSuffixes(suffixes);
    twin->GetSkin()->SetExternal(true);
    (*application->GetSkins().GetAt(0))->GetControls().Append(twin);
    // Removing the fixture file means the count below reflects only what this save wrote.
    fs::remove(mFolder / "AppSkins" / "Button" / "Stored.skn");
    ASSERT_EQ(mStorage->SaveApplication(application, L"Application.dsc"), S_OK);
    // Exactly one file: both entries resolve to the same Stored.skn path.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(mFolder / "AppSkins" / "Button"), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::exists(mFolder / "AppSkins" / "Button" / "Stored.skn"));
    const json main = json::parse(Read(mFolder / "AppSkins" / "Application.dsc"));
    std::size_t storedEntries = 0;
    for (const json& control : main.at("controls"))
        storedEntries += control.at("skin") == "Stored";
    EXPECT_EQ(storedEntries, 2u) << "both entries are listed in the main document";
}

// A save writes each document where the next load looks for it first: the main document and the
// framework's skin beside older copies that the loader prefers, and a control skin whose name
// holds characters a file name cannot under the name the loader now looks for too. A file that
// is a link is written through it, and a replaced file keeps its permissions.
TEST_F(JsonSkinSaveTest, TheNextLoadFindsWhatWasSaved)
{
    json document = JsonWriteTesting::Document();
    document["name"] = "Old";
    document["controls"].push_back({{"class", "Button"}, {"skin", "Odd:Name"}, {"lookList", {"Normal"}}});
    json stored = Child("stored", "Button", "Odd:Name");
    stored["storage"] = "external";
    document["skins"] = {{{"name", "Main"}, {"subControls", {stored}}}};
    // The main document is a link, in the folder itself, to a file of restricted permissions.
    Write(mFolder / "Real" / "Main.dsc", document.dump());
    fs::permissions(mFolder / "Real" / "Main.dsc",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A relative link, so it resolves from the folder that holds the link.
    fs::create_symlink(fs::path("Real") / "Main.dsc", mFolder / "Application.dsc");
    // The framework skin's file also lies at the folder root rather than under
    // SharedComponents/Skins.
    Write(mFolder / "Framework.Skinning.appskin", R"({"font": {"size": 8}})");
    json storedFile = JsonWriteTesting::Document();
    storedFile["lookList"] = {"Plain", "Normal"};
    // The file name Odd#Name.skn is the skin name "Odd:Name" with ':' mapped to '#' as in
    // SkinFileName.
    Write(mFolder / "AppSkins" / "Button" / "Odd#Name.skn", storedFile.dump());
    const std::vector<std::uint8_t> png = SkinTesting::EncodePng(16, 8, SkinTesting::Coordinates);
    for (const char* image : {"sheet.png", "mask.png"})
        Write(mFolder / "Images" / image, std::string(png.begin(), png.end()));

    // The first skin is Main, and its first control is the stored button whose skin was read from
    // Odd#Name.skn.
    const auto storedSkin = [](const LApplicationDescriptor& application)
    {
        const RCPtr<LAppSkin>& main = *application.GetSkins().GetAt(0);
        return (*main->GetControls().GetAt(0))->GetSkin();
    };
    const RCPtr<LApplicationDescriptor> loaded = Load();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetSkins().GetCount(), 2u) << "Main, and Framework.Skinning from its file";
    EXPECT_TRUE(storedSkin(*loaded)->IsExternal())
        << "the control skin saved under its escaped name is found";

    // A new application over the loaded skins, renamed so the test can see which document the save
    // rewrote.
    const RCPtr<LApplicationDescriptor> edited =
        LApplicationDescriptor::Create(L"Edited", loaded->GetSkins());
    ASSERT_EQ(edited->GetSkins().GetCount(), 2u);
    ASSERT_TRUE(SUCCEEDED(mStorage->SaveApplication(edited, L"Application.dsc")));
    // The save went through the link: the link remains, its target has the new name, and the
    // target's permission bits are unchanged.
    EXPECT_TRUE(fs::is_symlink(mFolder / "Application.dsc"));
    EXPECT_EQ(json::parse(Read(mFolder / "Real" / "Main.dsc")).at("name"), "Edited");
    EXPECT_EQ(fs::status(mFolder / "Real" / "Main.dsc").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // No second copy appears at the standard locations, because the save wrote to where the loader
    // found the older copies.
    EXPECT_FALSE(fs::exists(mFolder / "AppSkins" / "Application.dsc"));
    EXPECT_FALSE(fs::exists(mFolder / "SharedComponents" / "Skins" / "Framework.Skinning.appskin"));
    EXPECT_EQ(
        std::distance(fs::directory_iterator(mFolder / "AppSkins" / "Button"), fs::directory_iterator()), 1)
        << "the control skin's file is replaced, not joined by another";

    const RCPtr<LApplicationDescriptor> reread = Load();
    ASSERT_TRUE(reread);
    EXPECT_EQ(Utf8(reread->GetName()), "Edited");
    EXPECT_EQ(reread->GetSkins().GetCount(), 2u);
    EXPECT_TRUE(storedSkin(*reread)->IsExternal());
}

TEST_F(JsonSkinSaveTest, FailuresKeepWhatWasWrittenBefore)
{
    const RCPtr<LApplicationDescriptor> application = LoadFixture();
    ASSERT_TRUE(application);

    // The program's resources are no folder to write into.
    EXPECT_EQ(JsonSkinStorageBackend::SaveToFolder(application, L"::", L"Application.dsc", 1), E_FAIL);
    EXPECT_FALSE(fs::exists(fs::current_path() / "::"));
    JsonSkinStorageBackend resources;
    resources.SetFolder(L"::");
    EXPECT_EQ(resources.SaveApplication(application, L"Application.dsc"), E_FAIL);
    // A null application fails before anything is written.
    EXPECT_EQ(JsonSkinStorageBackend::SaveToFolder(nullptr, Wide(mFolder.string()), L"Application.dsc", 1),
              E_FAIL);

    // A class text that would leave the AppSkins folder.
    NV::SavedControlSet saved;
    const RCPtr<NV::LSkinDescriptor>& skin =
        (*(*application->GetSkins().GetAt(0))->GetControls().GetAt(1))->GetSkin();
    // Class texts that would resolve outside AppSkins or name no folder: a parent step, the parent
    // and current folder, the empty text and a backslash path. Each one fails.
    for (const String& className : {String(L"../x"), String(L".."), String(L"."), String(), String(L"a\\b")})
        EXPECT_EQ(
            JsonSkinStorageBackend::SaveControlDescriptor(skin, className, Wide(mFolder.string()), saved),
            E_FAIL)
            << Utf8(className);
    // "../x" taken from AppSkins would be mFolder/x, so its absence shows nothing was written
    // there.
    EXPECT_FALSE(fs::exists(mFolder / "x"));
    EXPECT_EQ(
        JsonSkinStorageBackend::SaveControlDescriptor(nullptr, L"Button", Wide(mFolder.string()), saved),
        E_FAIL);

    // An AppSkins that cannot be created fails the save after Framework.Skinning was written.
    ASSERT_FALSE(fs::exists(mFolder / "SharedComponents"));
    fs::remove_all(mFolder / "AppSkins");
    // A regular file where the AppSkins folder belongs, so creating that folder fails.
    Write(mFolder / "AppSkins", "a file where the folder belongs");
    EXPECT_EQ(mStorage->SaveApplication(application, L"Application.dsc"), E_FAIL);
    // The framework skin's file, written before the failure, stays. The header is not generated
    // after a failed save.
    EXPECT_TRUE(fs::exists(mFolder / "SharedComponents" / "Skins" / "Framework.Skinning.appskin"));
    EXPECT_FALSE(fs::exists(mFolder / "GeneratedCode")) << "no header after a failed save";
}

TEST_F(JsonSkinSaveTest, AnInterruptedWriteLeavesThePreviousFileWhole)
{
    const RCPtr<LApplicationDescriptor> application = LoadFixture();
    ASSERT_TRUE(application);
    // A limit that lets every file of the save but the main document through.
    ASSERT_EQ(mStorage->SaveApplication(application, L"Application.dsc"), S_OK);
    // Others becomes the largest saved file apart from the main document. The main document must
    // be larger still, so a size limit can fall between them.
    std::uintmax_t others = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(mFolder))
        if (entry.is_regular_file() && entry.path().filename() != "Application.dsc")
            others = std::max(others, entry.file_size());
    const std::uintmax_t main = fs::file_size(mFolder / "AppSkins" / "Application.dsc");
    ASSERT_LT(others, main);
    const std::string previous = "the previous document";
    // Known, recognisable content, which must still be there after the interrupted save.
    Write(mFolder / "AppSkins" / "Application.dsc", previous);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. Ignoring it
    // makes the oversized write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // The midpoint between the largest other file and the main document. For example, 300 and 900
    // give a limit of 600, so every other file fits but the main document does not.
    limited.rlim_cur = (others + main) / 2;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const NVRESULT result = mStorage->SaveApplication(application, L"Application.dsc");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, E_FAIL);
    // The main document keeps its earlier bytes, and no file with ".tmp" in its name is left
    // anywhere in the folder.
    EXPECT_EQ(Read(mFolder / "AppSkins" / "Application.dsc"), previous);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(mFolder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

class StringTablesHeaderTest : public JsonSkinSaveTest
{
protected:
    // An application whose only string table holds the ids.
    RCPtr<LApplicationDescriptor> WithIds(const std::vector<std::string>& ids)
    {
        // Each id gets an entry with an empty strings array. The document holds only skin S, with
        // no name or locales.
        json table = json::array();
        for (const std::string& id : ids)
            table.push_back({{"id", id}, {"strings", json::array()}});
        Write(mFolder / "AppSkins" / "Application.dsc",
              json({{"skins", {{{"name", "S"}, {"stringTable", table}}}}}).dump());
        return Load();
    }

    fs::path Header() const { return mFolder / "GeneratedCode" / "StringTables.h"; }

    // The expected header: 90 slashes around two comment lines, an include guard and the StringID
    // alias, then the declaration lines, a blank line and the closing #endif. Frame("") is the
    // header with no declarations.
    static std::string Frame(const std::string& lines)
    {
        const std::string slashes(90, '/');
        return slashes +
               "\n// This file is created by SkinTool as part of the build of an NVFramework Application.\n"
               "// Don't modify this file. All modifications will be lost during the build process.\n" +
               slashes +
               "\n\n#ifndef APPLICATION_STRINGTABLES_H\n#define APPLICATION_STRINGTABLES_H\n\n"
               "using StringID = const _TCHAR * const;\n\n" +
               lines + "\n#endif //!APPLICATION_STRINGTABLES_H\n";
    }
};

TEST_F(StringTablesHeaderTest, GoldenTextsAndTheUnchangedAnswer)
{
    // The declarations come out sorted by symbol, so MENU_FILE_OPEN precedes OK. Each name is
    // padded to the longest one: SID_MENU_FILE_OPEN has 18 characters, so SID_OK gets 12 spaces
    // before " = ".
    EXPECT_EQ(JsonSkinStorageBackend::WriteStringTablesHeader(WithIds({"OK", "MENU.FILE-OPEN"})), S_OK);
    EXPECT_EQ(Read(Header()), Frame("StringID SID_MENU_FILE_OPEN = _T(\"MENU.FILE-OPEN\");\n"
                                    "StringID SID_OK             = _T(\"OK\");\n"));

    // Unchanged: answered 1 and not touched.
    const fs::file_time_type old = fs::last_write_time(Header()) - std::chrono::hours(1);
    fs::last_write_time(Header(), old);
    EXPECT_EQ(JsonSkinStorageBackend::WriteStringTablesHeader(WithIds({"OK", "MENU.FILE-OPEN"})), 1);
    EXPECT_EQ(fs::last_write_time(Header()), old);

    const std::string text = Read(Header());
    // Extra bytes after the expected text count as a difference, so the file is rewritten to the
    // exact text.
    Write(Header(), text + "more");
    EXPECT_EQ(JsonSkinStorageBackend::WriteStringTablesHeader(WithIds({"OK", "MENU.FILE-OPEN"})), S_OK);
    EXPECT_EQ(Read(Header()), text) << "more bytes are a difference";
    // A zero byte followed by more text is treated as unchanged, because the comparison stops at
    // the first zero byte.
    Write(Header(), text + std::string(1, '\0') + "ignored");
    EXPECT_EQ(JsonSkinStorageBackend::WriteStringTablesHeader(WithIds({"OK", "MENU.FILE-OPEN"})), 1)
        << "the comparison ends at the first zero byte";

    // No ids give the frame alone.
    EXPECT_EQ(JsonSkinStorageBackend::WriteStringTablesHeader(WithIds({})), S_OK);
    EXPECT_EQ(Read(Header()), Frame("")) << "the frame alone";
}

// The text of a C++ string literal's inside as the compiler reads it: \\, \" and octal escapes.
std::string Unescaped(const std::string& literal)
{
    // Turns a literal's body back into bytes, so each declaration can be matched to the id it was
    // written from.
    std::string text;
    for (std::size_t i = 0; i < literal.size(); ++i)
    {
        if (literal[i] != '\\')
        {
            text += literal[i];
            continue;
        }
        // Skips the backslash. A backslash at the very end adds nothing.
        ++i;
        // An octal escape takes at most three digits. For example, "\0012" gives byte 1 followed
        // by the character '2', matching the "oct" case below.
        if (i < literal.size() && literal[i] >= '0' && literal[i] <= '7')
        {
            int value = 0;
            for (int digits = 0; digits < 3 && i < literal.size() && literal[i] >= '0' && literal[i] <= '7';
                 ++digits, ++i)
                value = value * 8 + (literal[i] - '0');
            // Steps back onto the last digit, because the outer loop's ++i moves past it.
            --i;
            text += static_cast<char>(value);
        }
        else if (i < literal.size())
            text += literal[i];
    }
    return text;
}

TEST_F(StringTablesHeaderTest, EveryIdBecomesOneDeclarationOfAnIdentifierHoldingTheIdAsWritten)
{
    // Ids that are identifiers already keep their symbols; the others lose what cannot stand in
    // one, and a symbol taken already gets a number.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"OK", "OK"},
        {"MENU.FILE-OPEN", "MENU_FILE_OPEN"},
        {"X = 0; int injected = std::system(\"touch m\"); StringID SID_Y",
         "X___0__int_injected___std__system__touch_m____StringID_SID_Y"},
        {"A\n#define OK 1\nB", "A__define_OK_1_B"},
        {"CR\rTAB\tDEL\x7F", "CR_TAB_DEL_"},
        {"Q\"\\", "Q__"},
        {"Caf\xC3\xA9", "Caf__"},
        {"trail\\", "trail_"},
        {"oct\0012", "oct_2"}, // an escape followed by a digit
        {"A-B", "A_B_2"},      // "A_B" is an id of its own; "-" sorts before "."
        {"A.B", "A_B_3"},
        {"A_B", "A_B"},
    };
    // The ids go into one table. The header must give each one exactly one declaration.
    std::vector<std::string> ids;
    for (const auto& c : cases)
        ids.push_back(c.first);
    ASSERT_EQ(JsonSkinStorageBackend::WriteStringTablesHeader(WithIds(ids)), S_OK);
    const std::string header = Read(Header());
    const std::string frame = Frame("");
    // Head is the frame up to its closing #endif, so the declarations start right after it.
    const std::string head = frame.substr(0, frame.find("\n#endif"));
    ASSERT_EQ(header.substr(0, head.size()), head);
    std::istringstream lines(header.substr(head.size()));
    std::map<std::string, std::string> symbols; // id -> symbol
    // Group 1 is the symbol after SID_, limited to identifier characters. Group 2 is the literal
    // body, which may hold backslash escapes.
    const std::regex declaration(R"re(StringID SID_([A-Za-z0-9_]+) * = _T\("((?:[^"\\]|\\.)*)"\);)re");
    std::string line;
    // Declarations run until the blank line that precedes #endif.
    while (std::getline(lines, line) && !line.empty())
    {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, declaration)) << line;
        // Emplace fails on an id seen before, so a duplicate declaration is reported.
        EXPECT_TRUE(symbols.emplace(Unescaped(match[2]), match[1]).second) << line;
    }
    // Every case yields one declaration, and each id maps to the symbol listed for it.
    EXPECT_EQ(symbols.size(), cases.size()) << header;
    for (const auto& [id, symbol] : cases)
        EXPECT_EQ(symbols[id], symbol) << id;
    // After the blank line comes the closing guard, and nothing may follow it.
    std::getline(lines, line);
    EXPECT_EQ(line, "#endif //!APPLICATION_STRINGTABLES_H");
    EXPECT_FALSE(std::getline(lines, line)) << "nothing follows";
}

TEST_F(StringTablesHeaderTest, HelpersAndFailures)
{
    // With equal lengths the first one wins. An empty list gives an empty string.
    EXPECT_EQ(Utf8(NV::FindLongestString({L"AB", L"CD", L"E"})), "AB") << "the first of the longest";
    EXPECT_EQ(Utf8(NV::FindLongestString({})), "");
    // Dots and dashes become underscores one for one, so ".." gives "__".
    EXPECT_EQ(std::string(NV::ReplaceIdentifierSeparators("a.b-c..d").GetBuffer()), "a_b_c__d");

    const RCPtr<LApplicationDescriptor> application = WithIds({"OK"});
    // With no skin root, the header's GeneratedCode folder has no place, and the write fails.
    NV::SkinUtils::SetSkinRootFolder(String());
    EXPECT_EQ(JsonSkinStorageBackend::WriteStringTablesHeader(application), E_FAIL)
        << "no skin root: no /GeneratedCode";
    NV::SkinUtils::SetSkinRootFolder(Wide(mFolder.string()));
    // A folder where the header file belongs, so opening the header for writing fails and a
    // negative result comes back.
    fs::create_directories(Header());
    EXPECT_LT(JsonSkinStorageBackend::WriteStringTablesHeader(application), 0) << "the open's failure";
}
} // namespace

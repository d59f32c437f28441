// The control factory's storage services: shared components found through the factory and
// through the registries' fallback, image lists that follow the storage the descriptor came
// from, saving into the skin root only, and the XML route of a load with its string tables.
#include "CreationTesting.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "SkinUtils/SkinUtils.h"
#include "tests/SkinModel/SkinTesting.h"
#include "tests/support/LTempFolder.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using NV::LControlFactory;
using NV::RCPtr;
using SkinTesting::Utf8;
using SkinTesting::Wide;
using String = NV::StringT<wchar_t, char>;
namespace fs = std::filesystem;

// Every XML fixture names the application "XmlApp": the name that keys the tables is taken once
// per process.
const char* const kStringTables = R"(<Document>
  <StringTable ID="|XmlApp"><String ID="TITLE"><Locale LCID="9">Xml title</Locale></String></StringTable>
  <StringTable ID="XmlApp|main"><String ID="LABEL"><Locale LCID="9">Main</Locale></String></StringTable>
  <StringTable ID="Framework.Panel|label"><String ID="LABEL"><Locale LCID="9">Label</Locale></String></StringTable>
  <StringTable ID="Framework.Panel|unnamed"><String ID="LABEL"><Locale LCID="9">Wrong key</Locale></String></StringTable>
</Document>)";
// Written as FrameworkStrings.xml beside the other documents on every XML load; its single table
// is keyed "Framework|messages", so no expectation below reads it.
const char* const kFrameworkStrings = R"(<Document>
  <StringTable ID="Framework|messages"><String ID="OK"><Locale LCID="9">OK</Locale></String></StringTable>
</Document>)";
// Two skins, so index 1 exists for the per-skin table checks; "label" sits under the panel named
// "main", and its table key "Framework.Panel|label" joins that named parent's class with the
// child's own name.
const char* const kStoredSkins = R"(<Document>
  <Application Name="XmlApp"/>
  <Parts><Part Name="Face" Width="4" Height="4" ResizeType="Stretch" ImageFile="Button.png" ImageLocX="0" ImageLocY="0"/></Parts>
  <Skins>
    <Skin Name="XmlSkin" FontName="Arial" FontSize="8.25" FontStyle="0">
      <SubControl Class="Framework.Panel" Name="main" LayoutOrder="0">
        <Skin Name="Plain"/>
        <SubControl Class="Framework.Label" Name="label" LayoutOrder="0"><Skin Name="Plain"/></SubControl>
      </SubControl>
    </Skin>
    <Skin Name="Second"><SubControl Class="Framework.Panel" Name="other"><Skin Name="Plain"/></SubControl></Skin>
  </Skins>
</Document>)";

// Stored as Grey.vpt: the factory lists the part under the file's name, "Grey", and not under
// anything in the JSON.
const char* const kStoredGreyPart =
    R"({"width": 4, "height": 6, "resize": "tile", "colorizer": {"type": "solid", "color": "#4D4D4DFF"}})";
const char* const kStoredClientLook = R"({"clientPart": {"name": "Grey", "offsetLeft": 0, "offsetTop": 0,
                                                   "offsetRight": 0, "offsetBottom": 0}})";

// Turns a name array into UTF-8 strings in stored order, so EXPECT_EQ can compare it with a vector
// literal and print both sides.
std::vector<std::string> StoredNames(const NV::StringArrayT<wchar_t, char>& names)
{
    std::vector<std::string> result;
    for (std::uint32_t i = 0; i < names.GetCount(); ++i)
        result.push_back(Utf8(*names.GetAt(i)));
    return result;
}

std::string TableText(const RCPtr<NV::LStringTable>& table, const wchar_t* id)
{
    String text;
    return table && table->GetString(id, text) ? Utf8(text) : "<none>";
}

// GetAt yields a pointer to the stored RCPtr, hence the double dereference; the index must be
// below the skin count, which the tests assert first where it varies.
const NV::LAppSkin& SkinAt(const LControlFactory& factory, std::uint32_t index)
{
    return **factory.GetApplicationDescriptor()->GetSkins().GetAt(index);
}

// A skin root and a folder of XML documents beside it, both removed afterwards.
class LControlFactoryStorageTest : public SkinTesting::SkinFixture
{
protected:
    // The skin root folder is process-wide, so it is saved here and restored in the destructor; a
    // test that sets it does not leak it into later tests.
    LControlFactoryStorageTest() { mPreviousRoot = NV::SkinUtils::GetSkinRootFolder(); }
    ~LControlFactoryStorageTest() override { NV::SkinUtils::SetSkinRootFolder(mPreviousRoot); }

    void TearDown() override
    {
        // The factory is dropped before the base fixture's teardown runs, so nothing it holds
        // outlives that teardown.
        mFactory = nullptr;
        SkinFixture::TearDown();
    }

    static void Write(const fs::path& path, const std::string& text)
    {
        // Nested paths such as SharedComponents/Parts need their folders made first; binary mode
        // writes the text bytes unchanged.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void WriteXml(const char* stringTables = kStringTables) const
    {
        Write(mXml / "StringTables.xml", stringTables);
        Write(mXml / "FrameworkStrings.xml", kFrameworkStrings);
        Write(mXml / "Skins.xml", kStoredSkins);
        Write(mXml / "Button.png", "png");
    }
    // A factory made while the skin root is set, or not.
    void MakeFactory(bool withSkinRoot)
    {
        // An empty String clears the root. The factory made next takes the root as it is at that
        // moment, which is why the save test makes a fresh factory after switching.
        NV::SkinUtils::SetSkinRootFolder(withSkinRoot ? Wide(mRoot.string()) : String());
        mFactory = CreationTesting::MakeFactory();
    }
    // With the default 0x0409, the XML route test expects 9 as the application's language.
    NVRESULT LoadXmlFolder(std::uint32_t language = 0x0409)
    {
        return mFactory->LoadApplication(Wide(mXml.string()), language);
    }

    // Declared before mRoot and mXml, so it is built before those paths are derived from it.
    TestSupport::LTempFolder mTemp{"nv-factory-storage"};
    const fs::path mRoot = mTemp / "root";
    const fs::path mXml = mTemp / "xml";
    String mPreviousRoot;
    RCPtr<LControlFactory> mFactory;
};

TEST_F(LControlFactoryStorageTest, SharedComponentsComeFromTheSkinRoot)
{
    Write(mRoot / "SharedComponents/Parts/Grey.vpt", kStoredGreyPart);
    Write(mRoot / "SharedComponents/Looks/Button.lkd", kStoredClientLook);
    MakeFactory(true);

    EXPECT_EQ(StoredNames(mFactory->GetPartNames()), std::vector<std::string>{"Grey"});
    EXPECT_EQ(StoredNames(mFactory->GetLookNames()), std::vector<std::string>{"Button"});
    EXPECT_TRUE(StoredNames(mFactory->GetNonClientListNames()).empty());
    EXPECT_FALSE(mFactory->FindLook(L"Missing")) << "no file of that name";
    EXPECT_FALSE(mFactory->FindNonClientList(L"Frame"));

    // The registry holds no look of the name; its fallback reaches the factory's storage, which
    // reads the file once.
    EXPECT_FALSE(NV::LLookDescriptorBase::FindByName(L"Button", false));
    // With true, the registry falls back to the factory's storage; the false call above shows the
    // registry held nothing.
    const RCPtr<NV::LLookDescriptorBase> look = NV::LLookDescriptorBase::FindByName(L"Button", true);
    ASSERT_TRUE(look);
    // Pointer equality shows the factory hands back the look the fallback loaded, not a second
    // read of the file.
    EXPECT_EQ(mFactory->FindLook(L"Button").Get(), look.Get());
    EXPECT_EQ(mFactory->FindPart(L"Grey").Get(), look->GetClientPart()->GetPart().Get());
}

TEST_F(LControlFactoryStorageTest, ImagesFollowTheStorageTheDescriptorCameFrom)
{
    // An image in the skin root before any load: neither the name list nor GetImagePath reports it
    // yet.
    Write(mRoot / "Images/a.png", "png");
    WriteXml();
    MakeFactory(true);
    EXPECT_TRUE(StoredNames(mFactory->GetImageNames()).empty()) << "nothing loaded";
    EXPECT_EQ(mFactory->GetImagePath(L"a.png"), "");

    // No JSON descriptor in the skin root: the XML documents of the folder.
    ASSERT_EQ(LoadXmlFolder(), S_OK);
    ASSERT_EQ(mFactory->GetStorageKind(), LControlFactory::kLoadedFromXml);
    EXPECT_EQ(StoredNames(mFactory->GetImageNames()), std::vector<std::string>{"Button.png"});
    // The XML route lists only the folder's images, yet the path of a.png still resolves in the
    // skin root.
    EXPECT_EQ(mFactory->GetImagePath(L"a.png"), (mRoot / "Images/a.png").string());

    // A descriptor saved into the skin root is the JSON one from then on.
    ASSERT_GE(mFactory->SaveApplication(mFactory->GetApplicationDescriptor()), 0);
    ASSERT_EQ(LoadXmlFolder(), S_OK);
    ASSERT_EQ(mFactory->GetStorageKind(), LControlFactory::kLoadedFromJson);
    EXPECT_EQ(StoredNames(mFactory->GetImageNames()), std::vector<std::string>{"a.png"});
    EXPECT_EQ(mFactory->GetImagePath(L"a.png"), (mRoot / "Images/a.png").string());
}

TEST_F(LControlFactoryStorageTest, OnlyASkinRootIsSavedInto)
{
    MakeFactory(false);
    // "::" names the embedded resources (see the locations test at the end).
    ASSERT_EQ(mFactory->LoadApplication(L"::", 9), S_OK);
    const RCPtr<NV::LApplicationDescriptor> embedded = mFactory->GetApplicationDescriptor();
    // Without a skin root the save fails and writes nothing, so the temporary folder stays empty.
    EXPECT_EQ(mFactory->SaveApplication(embedded), E_FAIL);
    EXPECT_TRUE(fs::is_empty(mTemp.GetPath())) << "nothing written";

    MakeFactory(true);
    ASSERT_GE(mFactory->SaveApplication(embedded), 0) << "before any load of its own";
    EXPECT_TRUE(fs::exists(mRoot / "AppSkins/Application.dsc"));
    MakeFactory(true);
    ASSERT_EQ(mFactory->LoadApplication(L"::", 9), S_OK) << "the skin root takes the place of the resources";
    EXPECT_EQ(mFactory->GetApplicationDescriptor()->GetName(), "Updater");
    ASSERT_EQ(mFactory->GetSkinCount(), 1u);
    EXPECT_EQ(SkinAt(*mFactory, 0).GetName().name, "Default");
    EXPECT_EQ(TableText(mFactory->GetSkinStringTable(), L"TITLE"), "Update");
    EXPECT_TRUE(mFactory->GetSkinDescriptor(L"Main", nullptr));
}

TEST_F(LControlFactoryStorageTest, TheXmlRouteBuildsSkinsWithTheirTables)
{
    WriteXml();
    MakeFactory(false);
    ASSERT_EQ(LoadXmlFolder(), S_OK);
    EXPECT_EQ(mFactory->GetStorageKind(), LControlFactory::kLoadedFromXml);
    EXPECT_EQ(mFactory->GetCurrentSkinIndex(), 0);
    const NV::LApplicationDescriptor& application = *mFactory->GetApplicationDescriptor();
    // The descriptor takes the factory's name while its tables stay keyed by "XmlApp".
    EXPECT_EQ(application.GetName(), "CreationTests") << "named after the factory";
    EXPECT_EQ(application.GetLanguage(), 9u);
    ASSERT_EQ(application.GetSkins().GetCount(), 2u);

    const NV::LAppSkin& first = SkinAt(*mFactory, 0);
    EXPECT_EQ(first.GetName().name, "XmlSkin");
    EXPECT_EQ(first.GetName().suffixes.GetCount(), 0u);
    EXPECT_EQ(first.GetFont()->GetFamily(), "Arial");
    EXPECT_EQ(TableText(first.GetStringTable(), L"TITLE"), "Xml title");
    // Pointer inequality: each skin holds its own table object, not a shared one.
    EXPECT_NE(first.GetStringTable().Get(), SkinAt(*mFactory, 1).GetStringTable().Get())
        << "each skin has its own copy";
    const RCPtr<NV::LControlDescriptor>& main = mFactory->GetSkinDescriptor(L"main", nullptr);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->GetOwnerSkinName(), "XmlSkin") << "bound to its application skin";
    EXPECT_EQ(TableText(main->GetStringTable(), L"LABEL"), "Main") << "keyed by the application name";
    // The label is the first child of main's skin; the "Wrong key" table must not be picked.
    const RCPtr<NV::LControlDescriptor>& label = *main->GetSkin()->GetChildren()->GetAt(0);
    EXPECT_EQ(TableText(label->GetStringTable(), L"LABEL"), "Label") << "keyed by the named parent's class";
    // No JSON load yet: the copies carry the factory's language -1.
    for (const auto& table : {first.GetStringTable(), main->GetStringTable(), label->GetStringTable()})
    {
        // 0xFFFFFFFF is the factory's language -1 read as unsigned; 9 is the second language.
        EXPECT_EQ(table->mLanguage, 0xFFFFFFFFu);
        EXPECT_EQ(table->mSecondLanguage, 9u);
    }
}

TEST_F(LControlFactoryStorageTest, WithoutAnApplicationTableTheSkinsHaveNone)
{
    // No "|XmlApp" table here, so both skins end up without one while the "main" descriptor still
    // finds its own.
    WriteXml(R"(<Document><StringTable ID="XmlApp|main"><String ID="LABEL"><Locale LCID="9">Main</Locale>
                </String></StringTable></Document>)");
    MakeFactory(false);
    ASSERT_EQ(LoadXmlFolder(), S_OK);
    EXPECT_FALSE(SkinAt(*mFactory, 0).GetStringTable());
    EXPECT_FALSE(SkinAt(*mFactory, 1).GetStringTable());
    EXPECT_EQ(TableText(mFactory->GetSkinDescriptor(L"main", nullptr)->GetStringTable(), L"LABEL"), "Main");
}

TEST_F(LControlFactoryStorageTest, FailedXmlLoadsKeepThePreviousDescriptor)
{
    MakeFactory(false);
    // A successful embedded load first, so there is a descriptor the failed XML loads must leave
    // in place.
    ASSERT_EQ(mFactory->LoadApplication(L"::", 9), S_OK);
    const RCPtr<NV::LApplicationDescriptor> loaded = mFactory->GetApplicationDescriptor();
    struct Case
    {
        const char* what;
        const char* skins;
    };
    // The string tables load in every case; the skins are missing or malformed.
    for (const Case& c : {Case{"no skins", nullptr}, Case{"malformed skins", "<Document><Skins>"}})
    {
        // Cleared each round so a Skins.xml from the previous case cannot remain.
        fs::remove_all(mXml);
        WriteXml();
        if (c.skins != nullptr)
            Write(mXml / "Skins.xml", c.skins);
        else
            fs::remove(mXml / "Skins.xml");
        // Set to 2 so the check below can see a failed load reset it to 0.
        mFactory->SetCurrentSkinIndex(2);
        const NVRESULT result = LoadXmlFolder();
        EXPECT_LT(result, 0) << c.what;
        // The kind resets to nothing loaded even though the earlier descriptor is kept.
        EXPECT_EQ(mFactory->GetStorageKind(), LControlFactory::kNothingLoaded) << c.what;
        EXPECT_EQ(mFactory->GetCurrentSkinIndex(), 0) << c.what;
        EXPECT_EQ(mFactory->GetApplicationDescriptor().Get(), loaded.Get()) << c.what;
    }
}

TEST_F(LControlFactoryStorageTest, AnXmlLoadAfterAJsonLoadTakesItsLanguage)
{
    WriteXml();
    // A JSON descriptor listing locales 9 and 7; loading it with 0x0407 gives language 7.
    Write(mTemp / "json/Application.dsc", R"({"locales": [9, 7], "skins": []})");
    MakeFactory(false);
    ASSERT_EQ(mFactory->LoadApplication(Wide((mTemp / "json").string()), 0x0407), S_OK);
    ASSERT_EQ(mFactory->GetLanguage(), 7);
    // The 0x0409 passed here does not replace the 7 taken from the JSON load; the tables still
    // carry 7.
    ASSERT_EQ(LoadXmlFolder(0x0409), S_OK) << "the argument does not count";
    EXPECT_EQ(SkinAt(*mFactory, 0).GetStringTable()->mLanguage, 7u);
    EXPECT_EQ(mFactory->GetSkinDescriptor(L"main", nullptr)->GetStringTable()->mLanguage, 7u);
}

TEST(LControlFactoryLocations, ResourcesOnlyForExactlyTheResourceBase)
{
    struct Case
    {
        const wchar_t* base;
        const char* strings;
        const char* framework;
        const char* skins;
    };
    // Only the exact base "::" maps to resource names; "::x" is treated as a folder, a trailing
    // slash adds no second separator, and an empty base leaves bare file names.
    const Case cases[] = {
        {L"::", "::APP_STRINGS", "::FRAMEWORK_STRINGS", "::APP_SKINS"},
        {L"::x", "::x/StringTables.xml", "::x/FrameworkStrings.xml", "::x/Skins.xml"},
        {L"/opt/skin", "/opt/skin/StringTables.xml", "/opt/skin/FrameworkStrings.xml", "/opt/skin/Skins.xml"},
        {L"/opt/skin/", "/opt/skin/StringTables.xml", "/opt/skin/FrameworkStrings.xml",
         "/opt/skin/Skins.xml"},
        {L"", "StringTables.xml", "FrameworkStrings.xml", "Skins.xml"},
    };
    for (const Case& c : cases)
    {
        String strings;
        String framework;
        String skins;
        // All three locations come back through the reference arguments.
        LControlFactory::GetDescriptorLocations(c.base, strings, framework, skins);
        EXPECT_EQ(strings, c.strings);
        EXPECT_EQ(framework, c.framework);
        EXPECT_EQ(skins, c.skins);
    }
}
} // namespace

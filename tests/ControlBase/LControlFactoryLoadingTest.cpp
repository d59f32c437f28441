// Loading the application descriptor through the control factory: the JSON descriptor from the
// program's resources, from a folder and from the skin root, the language chosen for every
// string table, what a failed load leaves, and the skin's font as the base font of a control
// tree built from the loaded skin.
#include "CreationTesting.h"
#include "Renderer/LFont.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinUtils/SkinUtils.h"
#include "tests/SkinModel/SkinTesting.h"
#include "tests/support/LTempFolder.h"
#include "tests/support/LTestRootWindow.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using CreationTesting::LStepControl;
using NV::ControlRCPtr;
using NV::LControlFactory;
using NV::RCPtr;
using SkinTesting::Utf8;
using SkinTesting::Wide;
using String = NV::StringT<wchar_t, char>;

// Locale ids passed to LoadApplication. The factory reduces each one to its primary language, so
// kEnglishUS gives 9 and kGermanGermany gives 7, as the loading tests expect.
constexpr std::uint32_t kEnglishUS = 0x0409;
constexpr std::uint32_t kGermanGermany = 0x0407;
constexpr std::uint32_t kFrenchFrance = 0x040C;

// A descriptor with German and English texts: a table on the skin and one on its control.
const char* const kTwoLanguages = R"({
    "name": "Folder",
    "locales": [9, 7],
    "colorizers": [{"name": "Grey", "type": "solid", "color": "#4D4D4DFF"}],
    "parts": [{"name": "Face", "width": 10, "height": 10, "resize": "stretch", "colorizer": "Grey"}],
    "looks": [{"name": "Normal", "clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0,
                                                "offsetRight": 0, "offsetBottom": 0}}],
    "controls": [{"class": "Panel", "skin": "Main", "lookList": ["Normal"]}],
    "skins": [{"name": "Skin1", "font": {"family": "Serif", "size": 12, "style": 1},
               "stringTable": [{"id": "TITLE", "strings": [{"lcid": 7, "text": "Titel"}, {"lcid": 9, "text": "Title"}]}],
               "subControls": [{"name": "main", "class": "Panel", "skin": "Main",
                                "stringTable": [{"id": "LABEL", "strings": [{"lcid": 7, "text": "Haupt"}, {"lcid": 9, "text": "Main"}]}],
                                "layout": {"clip": true, "zOrder": 0, "tabStop": -1, "visible": true, "lOrder": 0,
                                           "xPlacement": {"position": {"anchor": 0, "docked": false, "relOffset": 0, "absOffset": 0, "reference": "parent"},
                                                          "size": {"relOffset": 1, "absOffset": 0, "reference": "parent"},
                                                          "minSize": {"relOffset": 0, "absOffset": 0, "reference": "self"},
                                                          "maxSize": {"relOffset": 0, "absOffset": 0, "reference": "self"}},
                                           "yPlacement": {"position": {"anchor": 0, "docked": false, "relOffset": 0, "absOffset": 0, "reference": "parent"},
                                                          "size": {"relOffset": 1, "absOffset": 0, "reference": "parent"},
                                                          "minSize": {"relOffset": 0, "absOffset": 0, "reference": "self"},
                                                          "maxSize": {"relOffset": 0, "absOffset": 0, "reference": "self"}}}}]}]
})";

// Every string table of the descriptor: each skin's, then its controls', depth first.
void CollectTables(const RCPtr<NV::LControlDescriptor>& descriptor,
                   std::vector<RCPtr<NV::LStringTable>>& tables)
{
    // The descriptor's own table comes first, then each child of its skin in turn. A descriptor
    // with no skin or no child list ends that branch.
    if (descriptor->GetStringTable())
        tables.push_back(descriptor->GetStringTable());
    if (!descriptor->GetSkin() || !descriptor->GetSkin()->GetChildren())
        return;
    // GetAt gives a pointer to the stored element, hence the dereference at each child.
    const auto& children = *descriptor->GetSkin()->GetChildren();
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        CollectTables(*children.GetAt(i), tables);
}

// For each skin, the skin's own table is collected first, then the tables of every top-level
// control subtree. For kTwoLanguages this yields two tables: the skin's TITLE table and the LABEL
// table of "main".
std::vector<RCPtr<NV::LStringTable>> AllTables(const NV::LApplicationDescriptor& application)
{
    std::vector<RCPtr<NV::LStringTable>> tables;
    for (std::uint32_t s = 0; s < application.GetSkins().GetCount(); ++s)
    {
        const RCPtr<NV::LAppSkin>& skin = *application.GetSkins().GetAt(s);
        if (skin->GetStringTable())
            tables.push_back(skin->GetStringTable());
        for (std::uint32_t c = 0; c < skin->GetControls().GetCount(); ++c)
            CollectTables(*skin->GetControls().GetAt(c), tables);
    }
    return tables;
}

class LControlFactoryLoadingTest : public SkinTesting::SkinFixture
{
protected:
    void SetUp() override
    {
        // MakeFactory runs in the member initialisers, before SetUp, and a factory takes the skin
        // root while it is being made. This assertion catches a root that another test left set.
        ASSERT_FALSE(NV::SkinUtils::IsSkinRootFolderSet()) << "the factories below take no skin root";
        LStepControl::Log().clear();
    }
    void TearDown() override
    {
        // The window first lets go of its root control. Then the window and factory references are
        // dropped, so the live count afterwards covers every control the test created.
        mWindow->SetRootControl(nullptr);
        mWindow = nullptr;
        mFactory = nullptr;
        EXPECT_EQ(LStepControl::Alive(), 0) << "every control was released";
        SkinFixture::TearDown();
    }

    void WriteDescriptor(const std::filesystem::path& folder, const std::string& text) const
    {
        // create_directories also makes missing parent folders and does nothing if the folder
        // exists. Application.dsc is the file name the loader reads when given a folder.
        std::filesystem::create_directories(folder);
        // The temporary stream is closed at the end of the statement, so the file is flushed
        // before any load reads it.
        std::ofstream(folder / "Application.dsc") << text;
    }

    // Every string table in the language, English as fallback.
    void ExpectLanguage(std::uint32_t language, std::size_t tableCount) const
    {
        // The table count checks that the walk found every table. Then each table must hold the
        // chosen language first, with 9 as the second language whatever was chosen.
        const auto tables = AllTables(*mFactory->GetApplicationDescriptor());
        EXPECT_EQ(tables.size(), tableCount);
        for (const auto& table : tables)
        {
            EXPECT_EQ(table->mLanguage, language);
            EXPECT_EQ(table->mSecondLanguage, 9u);
        }
    }

    TestSupport::LTempFolder mTemp{"nv-factory-load"};
    RCPtr<LControlFactory> mFactory = CreationTesting::MakeFactory();
    RCPtr<ControlTesting::LTestRootWindow> mWindow = ControlTesting::LTestRootWindow::Create();
};

TEST_F(LControlFactoryLoadingTest, TheEmbeddedDescriptorLoadsAsJson)
{
    // Before any load the storage kind is kNothingLoaded, and both the skin index and the language
    // are -1.
    EXPECT_EQ(mFactory->GetStorageKind(), LControlFactory::kNothingLoaded);
    EXPECT_EQ(mFactory->GetCurrentSkinIndex(), -1);
    EXPECT_EQ(mFactory->GetLanguage(), -1);

    // The path "::" loads the descriptor embedded in the program's resources. A successful load
    // selects skin 0 by itself.
    ASSERT_EQ(mFactory->LoadApplication(L"::", kEnglishUS), S_OK);
    EXPECT_EQ(mFactory->GetStorageKind(), LControlFactory::kLoadedFromJson);
    EXPECT_EQ(mFactory->GetCurrentSkinIndex(), 0);
    EXPECT_EQ(mFactory->GetLanguage(), 9) << "0x0409 is English by its primary language";
    ASSERT_EQ(mFactory->GetSkinCount(), 1u);
    // The embedded descriptor is named "Updater" and has one skin. That skin has a "Main"
    // descriptor and two string tables in all.
    EXPECT_EQ(mFactory->GetApplicationDescriptor()->GetName(), "Updater");
    EXPECT_TRUE(mFactory->GetSkinDescriptor(L"Main", nullptr));
    ExpectLanguage(9, 2);
    String title;
    ASSERT_TRUE(mFactory->GetSkinStringTable());
    EXPECT_TRUE(mFactory->GetSkinStringTable()->GetString(L"TITLE", title));
    EXPECT_EQ(title, "Update");
}

TEST_F(LControlFactoryLoadingTest, AFolderLoadsInTheChosenLanguage)
{
    WriteDescriptor(mTemp.GetPath(), kTwoLanguages);
    // Each case pairs the locale passed to the load with the language the factory is expected to
    // choose.
    struct Case
    {
        std::uint32_t language;
        std::int32_t chosen;
    };
    // Listed, listed by its primary language, and not listed at all (English then).
    for (const Case c : {Case{kGermanGermany, 7}, Case{7, 7}, Case{kEnglishUS, 9}, Case{kFrenchFrance, 9}})
    {
        // A new factory for each case, so nothing from the previous load carries over.
        mFactory = CreationTesting::MakeFactory();
        ASSERT_EQ(mFactory->LoadApplication(Wide(mTemp.GetPath().string()), c.language), S_OK) << c.language;
        EXPECT_EQ(mFactory->GetStorageKind(), LControlFactory::kLoadedFromJson);
        EXPECT_EQ(mFactory->GetLanguage(), c.chosen) << c.language;
        ExpectLanguage(static_cast<std::uint32_t>(c.chosen), 2);
    }
    String label;
    // The last case was French, which fell back to English, so the label reads "Main" rather than
    // "Haupt".
    mFactory->GetSkinDescriptor(L"main", nullptr)->GetStringTable()->GetString(L"LABEL", label);
    EXPECT_EQ(label, "Main");
}

TEST_F(LControlFactoryLoadingTest, TheSkinRootTakesThePlaceOfTheFolder)
{
    WriteDescriptor(mTemp.GetPath(), kTwoLanguages);
    // The skin root is set only while the factory is being made. Clearing it right after shows the
    // factory kept the root from its creation, so "::" then reads this folder instead of the
    // program's resources.
    NV::SkinUtils::SetSkinRootFolder(Wide(mTemp.GetPath().string()));
    mFactory = CreationTesting::MakeFactory();
    NV::SkinUtils::SetSkinRootFolder(String());
    EXPECT_EQ(mFactory->LoadApplication(L"::", kEnglishUS), S_OK);
    EXPECT_EQ(mFactory->GetApplicationDescriptor()->GetName(), "Folder");
}

TEST_F(LControlFactoryLoadingTest, AFailedLoadKeepsTheDescriptorAndResetsTheIndex)
{
    // A good load comes first, so the test can see what a failed load keeps.
    ASSERT_EQ(mFactory->LoadApplication(L"::", kEnglishUS), S_OK);
    const RCPtr<NV::LApplicationDescriptor> loaded = mFactory->GetApplicationDescriptor();
    const std::filesystem::path broken = mTemp / "broken";
    // Truncated JSON that cannot be parsed.
    WriteDescriptor(broken, "{\"skins\": [");
    // No descriptor at all, a descriptor that is no JSON; the XML form is not there either.
    for (const std::filesystem::path& folder : {mTemp / "empty", broken})
    {
        // The index is set to 3 before each attempt, to show that a failed load resets it to 0
        // rather than leaving it alone.
        mFactory->SetCurrentSkinIndex(3);
        // Any negative result counts as failure. The "empty" folder is never created, and "broken"
        // holds only bad JSON.
        EXPECT_LT(mFactory->LoadApplication(Wide(folder.string()), kEnglishUS), 0) << folder;
        EXPECT_EQ(mFactory->GetStorageKind(), LControlFactory::kNothingLoaded);
        EXPECT_EQ(mFactory->GetCurrentSkinIndex(), 0);
        // The descriptor from the earlier successful load is still returned, although the storage
        // kind now reports that nothing is loaded.
        EXPECT_EQ(mFactory->GetApplicationDescriptor().Get(), loaded.Get());
        EXPECT_EQ(mFactory->GetLanguage(), 9) << "the language of the last JSON load";
    }
}

TEST_F(LControlFactoryLoadingTest, ASkinControlTakesTheSkinFontAsItsBaseFont)
{
    // The scope makes the fake services current for this test. The factory is placed in them, so
    // code that asks the services for a control factory gets this one.
    ControlTesting::LFakeApplicationServices services;
    const ControlTesting::CApplicationServicesScope scope(services);
    services.controlFactory = mFactory.Get();
    WriteDescriptor(mTemp.GetPath(), kTwoLanguages);
    ASSERT_EQ(mFactory->LoadApplication(Wide(mTemp.GetPath().string()), kEnglishUS), S_OK);
    // The class only needs to be registered before CreateSkinControl, not before the load.
    EXPECT_EQ(mFactory->RegisterControlClass(L"Panel", &NV::CreateControl<LStepControl>), S_OK);

    const ControlRCPtr control = mFactory->CreateSkinControl(L"main", mWindow, nullptr);
    ASSERT_TRUE(control);
    mWindow->SetRootControl(control);
    // The outputs start from the system font with size 9. A passing check therefore means
    // GetSkinFont overwrote all three with the skin's values: Serif, 12 and style 1.
    const NV::SystemFontInfo system = NV::GetApplicationSystemFont();
    String family = system.family;
    float size = 9.0f;
    std::int32_t style = system.style;
    ASSERT_EQ(mFactory->GetSkinFont(family, size, style), S_OK);
    EXPECT_EQ(family, "Serif");
    EXPECT_EQ(size, 12.0f);
    EXPECT_EQ(style, 1);
    ASSERT_TRUE(control->FontRef());
    // GetFont returns the same object for the same family, size and style. Comparing pointers
    // therefore shows the control's font is that cached font.
    EXPECT_EQ(control->FontRef().Get(), NV::LFont::GetFont(family, size, style).Get())
        << "the tree's base font is the owning skin's font";
}
} // namespace

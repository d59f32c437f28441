// Loading the JSON application descriptor: from the program's resources and from folders, all
// or nothing; control skins with their look lists and sorted children, read on demand and
// shared; application skins in place or from their own files; separately stored control skins
// that fall back to the document's own when they cannot be read; and documents whose control
// skins contain themselves, or nest deeper than the reader goes, which fail instead of
// recursing.
#include "SkinStorage/JsonSkinStorageBackend.h"
#include "SkinStorage/JsonValueConversions.h"
#include "SkinUtils/SkinUtils.h"
#include "tests/SkinModel/SkinTesting.h"
#include "tests/support/LTempFolder.h"
#include "tests/support/StringPrinting.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using nlohmann::json;
using NV::JsonSkinStorageBackend;
using NV::LApplicationDescriptor;
using NV::LAppSkin;
using NV::LControlDescriptor;
using NV::LSkinDescriptor;
using NV::RCPtr;
using SkinTesting::Utf8;
using SkinTesting::Wide;
using String = NV::StringT<wchar_t, char>;

// Builds the layout member that every child record needs. Both axes share one placement, sized 10
// absolute against the parent, and only lOrder varies; the sorting test depends on that.
json Layout(int lOrder)
{
    const json position = {
        {"anchor", 0}, {"docked", false}, {"relOffset", 0}, {"absOffset", 0}, {"reference", "parent"}};
    const json size = {{"relOffset", 0}, {"absOffset", 10}, {"reference", "parent"}};
    const json limit = {{"relOffset", 0}, {"absOffset", 0}, {"reference", "self"}};
    // minSize and maxSize share one "self" reference with zero offsets.
    const json axis = {{"position", position}, {"size", size}, {"minSize", limit}, {"maxSize", limit}};
    return {{"clip", true},     {"zOrder", 0},        {"tabStop", 0},      {"visible", true},
            {"lOrder", lOrder}, {"xPlacement", axis}, {"yPlacement", axis}};
}

// A child record that draws class className with control skin `skin`. A pair with no matching
// entry in "controls", as in the missingSkin case, fails the whole load.
json ChildJson(const std::string& name, const std::string& className, const std::string& skin, int lOrder = 0)
{
    return {{"name", name}, {"class", className}, {"skin", skin}, {"layout", Layout(lOrder)}};
}

// The elements every test document needs: one look, "Normal".
json MinimalDocument()
{
    // Each element names the one before it: the part uses colorizer Grey, look Normal's client
    // part is Face, and control skin Button/Plain lists Normal. Tests append to "controls" and
    // "skins", and ChildJson(..., "Button", "Plain") resolves to the control skin declared here.
    return json::parse(R"({
        "colorizers": [{"name": "Grey", "type": "solid", "color": "#4D4D4DFF"}],
        "parts": [{"name": "Face", "width": 10, "height": 10, "resize": "stretch", "colorizer": "Grey"}],
        "looks": [{"name": "Normal", "clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0,
                                                    "offsetRight": 0, "offsetBottom": 0}}],
        "controls": [{"class": "Button", "skin": "Plain", "lookList": ["Normal"]}]})");
}

// Returns names in stored order, so the tests check ordering as well as membership. GetAt yields a
// pointer to the stored RCPtr, which is dereferenced once before ->.
std::vector<std::string> JsonChildNames(const RCPtr<LSkinDescriptor::Children>& children)
{
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < children->GetCount(); ++i)
        names.push_back(Utf8((*children->GetAt(i))->GetName()));
    return names;
}

// The same as above, for an application skin's top-level controls.
std::vector<std::string> JsonChildNames(const LAppSkin& skin)
{
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < skin.GetControls().GetCount(); ++i)
        names.push_back(Utf8((*skin.GetControls().GetAt(i))->GetName()));
    return names;
}

// Locale ids in the order the descriptor holds them.
std::vector<std::uint32_t> Locales(const LApplicationDescriptor& application)
{
    std::vector<std::uint32_t> locales;
    for (std::uint32_t i = 0; i < application.GetLocales().GetCount(); ++i)
        locales.push_back(*application.GetLocales().GetAt(i));
    return locales;
}

// A descriptor folder that is also the skin root, removed afterwards.
class JsonSkinStorageBackendTest : public SkinTesting::SkinFixture
{
protected:
    // Points the skin root at the temp folder, so files written under "AppSkins/..." or
    // "SharedComponents/Skins/..." are found there. The previous root is saved so the destructor
    // can restore it for later tests.
    JsonSkinStorageBackendTest()
    {
        mPreviousRoot = NV::SkinUtils::GetSkinRootFolder();
        NV::SkinUtils::SetSkinRootFolder(Wide(mFolder.string()));
    }
    // The destructor body runs before members are destroyed, so the root is restored while the
    // temp folder still exists.
    ~JsonSkinStorageBackendTest() override { NV::SkinUtils::SetSkinRootFolder(mPreviousRoot); }

    // Missing directories are created first, so nested paths such as "AppSkins/Button/Stored.skn"
    // work. The temporary stream truncates any old file and is closed at the end of the statement,
    // so the text is complete before the next Load.
    void Write(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path path = mFolder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // Loads Application.dsc from the folder.
    NVRESULT Load(RCPtr<LApplicationDescriptor>& application, NV::ControlSkinMap& controlSkins) const
    {
        // Per FailuresLeaveThePreviousOutputs, both outputs are replaced only when the load
        // succeeds.
        return JsonSkinStorageBackend::LoadFromResource(application, controlSkins, Wide(mFolder.string()),
                                                        L"Application.dsc");
    }

    NVRESULT Load(const json& document, RCPtr<LApplicationDescriptor>& application,
                  NV::ControlSkinMap& controlSkins) const
    {
        // Writes the compact dump over any earlier Application.dsc, then loads it.
        Write("Application.dsc", document.dump());
        return Load(application, controlSkins);
    }

    // mTemp is declared before mFolder because members initialise in declaration order and mFolder
    // reads mTemp's path.
    TestSupport::LTempFolder mTemp{"nv-json-load"};
    const std::filesystem::path mFolder = mTemp.GetPath();
    String mPreviousRoot;
};

TEST_F(JsonSkinStorageBackendTest, TheEmbeddedDescriptorLoadsFromTheResources)
{
    JsonSkinStorageBackend storage;
    // "::" loads the descriptor built into the program instead of one from a folder. Every
    // expectation below, from "Updater" and locale 9 down to the two looks of OK, describes that
    // fixed document.
    storage.SetFolder(L"::");
    RCPtr<LApplicationDescriptor> application;
    ASSERT_EQ(storage.LoadApplication(application, L"Application.dsc"), S_OK);
    ASSERT_TRUE(application);
    EXPECT_EQ(application->GetName(), "Updater");
    EXPECT_EQ(Locales(*application), std::vector<std::uint32_t>{9});
    // Only the document's own "Default" skin is present. With no Framework.Skinning among the
    // resources, nothing is appended after it.
    ASSERT_EQ(application->GetSkins().GetCount(), 1u) << "no Framework.Skinning among the resources";
    const RCPtr<LAppSkin>& skin = *application->GetSkins().GetAt(0);
    EXPECT_EQ(skin->GetName().name, "Default");
    ASSERT_TRUE(skin->GetFont());
    EXPECT_EQ(skin->GetFont()->GetFamily(), "Sans");
    ASSERT_EQ(JsonChildNames(*skin), std::vector<std::string>{"Main"});
    const RCPtr<LControlDescriptor>& main = *skin->GetControls().GetAt(0);
    EXPECT_EQ(JsonChildNames(main->GetSkin()->GetChildren()), std::vector<std::string>{"OK"});
    const RCPtr<LControlDescriptor>& ok = *main->GetSkin()->GetChildren()->GetAt(0);
    // OK's look list has two slots and the second was null in the document. The slot is kept but
    // left empty, so later looks keep their positions.
    const RCPtr<LSkinDescriptor::LookList>& looks = ok->GetSkin()->GetLookList();
    ASSERT_EQ(looks->GetCount(), 2u);
    EXPECT_TRUE(*looks->GetAt(0));
    EXPECT_FALSE(*looks->GetAt(1)) << "null gives an empty slot";
    // The two control skins declared by the embedded document remain available from the storage
    // after the load.
    EXPECT_EQ(storage.GetSeparateDescriptors().size(), 2u) << "the document's control skins are kept";
}

TEST_F(JsonSkinStorageBackendTest, FailuresLeaveThePreviousOutputs)
{
    // A successful load sets both outputs first. Each bad text after it must return E_FAIL while
    // leaving the same application object and the map's single Button/Plain entry in place.
    json document = MinimalDocument();
    document["locales"] = {1031, 9};
    RCPtr<LApplicationDescriptor> application;
    NV::ControlSkinMap controlSkins;
    ASSERT_EQ(Load(document, application, controlSkins), S_OK);
    EXPECT_EQ(Locales(*application), (std::vector<uint32_t>{1031, 9}));
    EXPECT_EQ(application->GetName(), "Application");
    const RCPtr<LApplicationDescriptor> first = application;

    json noLayout = MinimalDocument();
    // The child record has no "layout" member.
    noLayout["skins"] = {
        {{"name", "S"}, {"subControls", {{{"name", "B"}, {"class", "Button"}, {"skin", "Plain"}}}}}};
    json selfContaining = MinimalDocument();
    // Control skins A and B each hold a child drawn with the other, forming a cycle over two
    // skins.
    selfContaining["controls"].push_back({{"class", "Panel"},
                                          {"skin", "A"},
                                          {"lookList", json::array()},
                                          {"subControls", {ChildJson("inner", "Panel", "B")}}});
    selfContaining["controls"].push_back({{"class", "Panel"},
                                          {"skin", "B"},
                                          {"lookList", json::array()},
                                          {"subControls", {ChildJson("again", "Panel", "A")}}});
    json missingSkin = MinimalDocument();
    // The child names Button/Fancy, which no control skin declares.
    missingSkin["skins"] = {{{"name", "S"}, {"subControls", {ChildJson("B", "Button", "Fancy")}}}};
    json lookless = MinimalDocument();
    // The control skin has no lookList.
    lookless["controls"] = {{{"class", "Button"}, {"skin", "Plain"}}};

    // The list also holds text with a trailing comma, which is not valid JSON, and a top-level
    // array where an object is required.
    for (const std::string& text : {std::string("{\"name\": \"x\",}"), noLayout.dump(), selfContaining.dump(),
                                    missingSkin.dump(), lookless.dump(), std::string("[1]")})
    {
        Write("Application.dsc", text);
        EXPECT_EQ(Load(application, controlSkins), E_FAIL) << text;
        EXPECT_EQ(application.Get(), first.Get()) << text;
        // A failed load neither clears the map nor adds the entries it read before failing.
        EXPECT_EQ(controlSkins.size(), 1u) << text;
    }

    // With no descriptor in the folder and no AppSkins copy either, the load fails and the storage
    // holds no separate descriptors.
    std::filesystem::remove(mFolder / "Application.dsc");
    JsonSkinStorageBackend storage;
    storage.SetFolder(Wide(mFolder.string()));
    EXPECT_EQ(storage.LoadApplication(application, L"Application.dsc"), E_FAIL);
    EXPECT_TRUE(storage.GetSeparateDescriptors().empty());
}

TEST_F(JsonSkinStorageBackendTest, TheFolderWinsOverItsAppSkinsFolder)
{
    json inFolder = MinimalDocument();
    inFolder["name"] = "Here";
    json inAppSkins = MinimalDocument();
    inAppSkins["name"] = "AppSkins";
    Write("AppSkins/Application.dsc", inAppSkins.dump());
    RCPtr<LApplicationDescriptor> application;
    NV::ControlSkinMap controlSkins;
    // Before Application.dsc is written into the folder itself, only AppSkins/Application.dsc
    // exists, so that copy is the one read. After the write, the folder's copy is preferred even
    // though the AppSkins one remains.
    ASSERT_EQ(Load(application, controlSkins), S_OK);
    EXPECT_EQ(application->GetName(), "AppSkins");
    ASSERT_EQ(Load(inFolder, application, controlSkins), S_OK);
    EXPECT_EQ(application->GetName(), "Here");
}

TEST_F(JsonSkinStorageBackendTest, ControlSkinsSortTheirChildrenAndAreReadOnDemandOnce)
{
    json document = MinimalDocument();
    // The lOrders are 2, 0, 1, 0 in document order. Sorting gives a0(0), d0(0), b1(1), c2(2), and
    // the tie keeps a0 before d0 as in the document.
    const json children = {ChildJson("c2", "Button", "Plain", 2), ChildJson("a0", "Button", "Plain", 0),
                           ChildJson("b1", "Button", "Plain", 1), ChildJson("d0", "Button", "Plain", 0)};
    // "Holder" names "Later" before "controls" reaches it.
    document["controls"].push_back({{"class", "Panel"},
                                    {"skin", "Holder"},
                                    {"lookList", {"Normal"}},
                                    {"subControls", {ChildJson("inner", "Panel", "Later")}}});
    // "Later" is declared twice. The first declaration, with an empty look list and the four
    // children, is the one kept.
    document["controls"].push_back(
        {{"class", "Panel"}, {"skin", "Later"}, {"lookList", json::array()}, {"subControls", children}});
    document["controls"].push_back({{"class", "Panel"}, {"skin", "Later"}, {"lookList", {"Normal"}}});
    document["skins"] = {{{"name", "S"}, {"subControls", children}}};
    RCPtr<LApplicationDescriptor> application;
    NV::ControlSkinMap controlSkins;
    ASSERT_EQ(Load(document, application, controlSkins), S_OK);

    const RCPtr<LSkinDescriptor> later = controlSkins.at({L"Panel", L"Later", {}});
    EXPECT_EQ(JsonChildNames(later->GetChildren()), (std::vector<std::string>{"a0", "d0", "b1", "c2"}));
    EXPECT_EQ(later->GetLookList()->GetCount(), 0u) << "the first of two equal control skins stays";
    const RCPtr<LSkinDescriptor> holder = controlSkins.at({L"Panel", L"Holder", {}});
    const RCPtr<LControlDescriptor>& inner = *holder->GetChildren()->GetAt(0);
    // Holder's inner child shares the children object held by the map entry. Reading "Later" on
    // demand for Holder therefore produced the one shared copy, not a second read.
    EXPECT_EQ(inner->GetSkin()->GetChildren().Get(), later->GetChildren().Get())
        << "the on-demand copy is the one the map keeps";
    // An application skin's own children are not sorted and stay in document order.
    EXPECT_EQ(JsonChildNames(**application->GetSkins().GetAt(0)),
              (std::vector<std::string>{"c2", "a0", "b1", "d0"}));
}

TEST_F(JsonSkinStorageBackendTest, SeparatelyStoredApplicationSkins)
{
    json document = MinimalDocument();
    // Dark has only a name, so it comes from AppSkins/Dark.appskin. Missing has no such file and
    // is dropped. Empty has a member beyond its name, so it is read in place.
    document["skins"] = {
        {{"name", "Dark"}}, {{"name", "Missing"}}, {{"name", "Empty"}, {"font", json::object()}}};
    // A stored document has elements and control skins of its own.
    json darkFile = MinimalDocument();
    // The suffixes join the name as base, "--", then the suffixes separated by "_", giving
    // "Dark--Large_Blue".
    darkFile["suffixes"] = {"Large", "Blue"};
    // A braced list of one JSON value is that value under clang, an array of it under g++.
    darkFile["subControls"] = json::array({ChildJson("B", "Button", "Plain")});
    Write("AppSkins/Dark.appskin", darkFile.dump());
    // This file is read and appended after the document's skins.
    Write("SharedComponents/Skins/Framework.Skinning.appskin", R"({"font": {"size": 8}})");
    RCPtr<LApplicationDescriptor> application;
    NV::ControlSkinMap controlSkins;
    ASSERT_EQ(Load(document, application, controlSkins), S_OK);

    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < application->GetSkins().GetCount(); ++i)
        names.push_back(Utf8((*application->GetSkins().GetAt(i))->GetName().ToString()));
    EXPECT_EQ(names, (std::vector<std::string>{"Dark--Large_Blue", "Empty", "Framework.Skinning"}))
        << "an unloadable skin is left out; Framework.Skinning is appended";
    const RCPtr<LAppSkin>& dark = *application->GetSkins().GetAt(0);
    EXPECT_EQ(JsonChildNames(*dark), std::vector<std::string>{"B"});
    ASSERT_TRUE((*application->GetSkins().GetAt(1))->GetFont());
    // An empty font object reads back with style -1.
    EXPECT_EQ((*application->GetSkins().GetAt(1))->GetFont()->GetStyle(), -1);

    // A skin of that exact name stops the search; one differing in case does not.
    Write("SharedComponents/Skins/Framework.Skinning.appskin", "not JSON");
    // The lower-case name does not stop the search, so the non-JSON file above is tried and
    // dropped. Only this in-place skin remains.
    document["skins"] = {{{"name", "framework.skinning"}, {"font", json::object()}}};
    ASSERT_EQ(Load(document, application, controlSkins), S_OK);
    EXPECT_EQ(application->GetSkins().GetCount(), 1u) << "a bad Framework.Skinning file is left out";
}

TEST_F(JsonSkinStorageBackendTest, ExternalControlSkinsComeFromTheirFilesOrFallBack)
{
    json document = MinimalDocument();
    // Button/Stored is not declared in the document and exists only as AppSkins/Button/Stored.skn.
    // It is used twice so that the second use exercises the cached copy.
    json good = ChildJson("good", "Button", "Stored");
    good["storage"] = "external";
    // Plain's file names a look that does not exist, so the child falls back to the document's
    // Button/Plain, which has one look.
    json bad = ChildJson("bad", "Button", "Plain");
    bad["storage"] = "external";
    // Self's file holds a child that is itself external Button/Self, so the file contains itself.
    // The child falls back to the Button/Self declared just below.
    json self = ChildJson("self", "Button", "Self");
    self["storage"] = "external";
    document["controls"].push_back({{"class", "Button"}, {"skin", "Self"}, {"lookList", json::array()}});
    document["skins"] = {{{"name", "S"}, {"subControls", {good, good, bad, self}}}};
    json storedFile = MinimalDocument();
    storedFile["lookList"] = json::array();
    // The children are stored with lOrder 5 then 1 and are expected to stay in that file order.
    storedFile["subControls"] = {ChildJson("z", "Button", "Plain", 5), ChildJson("y", "Button", "Plain", 1)};
    Write("AppSkins/Button/Stored.skn", storedFile.dump());
    Write("AppSkins/Button/Plain.skn", R"({"lookList": ["NoSuchLook"]})");
    json selfFile = {{"lookList", json::array()}, {"subControls", {self}}};
    Write("SharedComponents/Skins/Button/Self.skn", selfFile.dump());

    RCPtr<LApplicationDescriptor> application;
    NV::ControlSkinMap controlSkins;
    ASSERT_EQ(Load(document, application, controlSkins), S_OK);
    const LAppSkin::Controls& children = (*application->GetSkins().GetAt(0))->GetControls();
    const RCPtr<LSkinDescriptor>& stored = (*children.GetAt(0))->GetSkin();
    EXPECT_TRUE(stored->IsExternal());
    EXPECT_EQ(JsonChildNames(stored->GetChildren()), (std::vector<std::string>{"z", "y"})) << "not sorted";
    const RCPtr<LControlDescriptor>& z = *stored->GetChildren()->GetAt(0);
    // z's identifier is built from the class and skin of the skin holding it plus its own name:
    // Button, Stored, z.
    EXPECT_EQ(z->GetIdentifier()->GetText(),
              NV::LControlIdentifier::FindOrCreate(L"Button", L"Stored", L"z")->GetText());
    EXPECT_TRUE((*children.GetAt(1))->GetSkin()->IsExternal()) << "the cached copy keeps the flag";

    const RCPtr<LSkinDescriptor>& fallback = (*children.GetAt(2))->GetSkin();
    EXPECT_FALSE(fallback->IsExternal()) << "a bad file falls back to the document's control skin";
    EXPECT_EQ(fallback->GetLookList()->GetCount(), 1u);
    EXPECT_FALSE((*children.GetAt(3))->GetSkin()->IsExternal()) << "a file naming itself falls back too";
}

// Control skins P/0 .. P/levels, each but the last holding one child that uses the next, in
// document order: reading P/0 reads the whole chain, its children nesting that many levels.
json Chain(int levels)
{
    // Chain(levels) declares levels + 1 control skins. For example, Chain(2) gives P/0 holding
    // c→P/1, which holds c→P/2, which has no children.
    json document = MinimalDocument();
    for (int i = 0; i <= levels; ++i)
    {
        json control = {{"class", "P"}, {"skin", std::to_string(i)}, {"lookList", json::array()}};
        if (i < levels)
            control["subControls"] = json::array({ChildJson("c", "P", std::to_string(i + 1))});
        document["controls"].push_back(control);
    }
    return document;
}

// Children nest at most a hundred levels, whether the chain runs through one document or through
// separately stored files; a deeper document fails with the reader's error, however deep it is.
TEST_F(JsonSkinStorageBackendTest, ChildrenNestAtMostAHundredLevels)
{
    ASSERT_EQ(NV::JsonSkinReadContext::kMaxNesting, 100u);
    RCPtr<LApplicationDescriptor> application;
    NV::ControlSkinMap controlSkins;
    // Exactly 100 levels load. 101 and 10000 both fail, the second showing that depth is checked
    // before any deeper recursion.
    EXPECT_EQ(Load(Chain(100), application, controlSkins), S_OK);
    for (const int levels : {101, 10000})
    {
        // Cleared so the check below shows that a failed load leaves a null input null.
        application = nullptr;
        const json document = Chain(levels);
        EXPECT_EQ(Load(document, application, controlSkins), E_FAIL) << levels;
        EXPECT_FALSE(application);
        NV::ControlSkinCache cache;
        // Builds a read context directly, with its own cache, to see the exception the backend
        // turns into E_FAIL.
        NV::JsonSkinReadContext context(Wide(mFolder.string()), document, cache);
        try
        {
            context.ReadApplication();
            ADD_FAILURE() << "no error for " << levels << " levels";
        }
        catch (const json::exception& error)
        {
            // The id marks the error as raised by the reader rather than by the JSON parser.
            EXPECT_EQ(error.id, NV::kJsonReaderErrorId);
            EXPECT_NE(std::string(error.what()).find("controls nest deeper than 100 levels"),
                      std::string::npos)
                << error.what();
        }
        // The cache's depth counter is expected to unwind back to zero through the throw.
        EXPECT_EQ(cache.depth, 0u) << "every level is left again";
    }

    // A chain of separately stored files, each a new document of the same load: the levels of
    // all of them count. Too deep, the child falls back to the document's own control skin.
    const auto storedChain = [this](int files)
    {
        // Writes F0 to F(files-1), each except the last holding an external child that names the
        // next file. The document declares P/F0 in place as a fallback, and skin S's one child is
        // external P/F0.
        for (int i = 0; i < files; ++i)
        {
            json file = {{"lookList", json::array()}};
            if (i + 1 < files)
            {
                json child = ChildJson("c", "P", "F" + std::to_string(i + 1));
                child["storage"] = "external";
                file["subControls"] = json::array({child});
            }
            Write("AppSkins/P/F" + std::to_string(i) + ".skn", file.dump());
        }
        json document = MinimalDocument();
        document["controls"].push_back({{"class", "P"}, {"skin", "F0"}, {"lookList", json::array()}});
        json top = ChildJson("top", "P", "F0");
        top["storage"] = "external";
        document["skins"] = {{{"name", "S"}, {"subControls", json::array({top})}}};
        return document;
    };
    for (const auto& [files, external] : std::vector<std::pair<int, bool>>{{50, true}, {200, false}})
    {
        // Removing AppSkins means each run sees only its own chain of files.
        std::filesystem::remove_all(mFolder / "AppSkins");
        ASSERT_EQ(Load(storedChain(files), application, controlSkins), S_OK) << files;
        const LAppSkin::Controls& children = (*application->GetSkins().GetAt(0))->GetControls();
        // 50 files stay within 100 levels, so the top child stays external. 200 files exceed that,
        // so it falls back to the document's P/F0, which is not external.
        EXPECT_EQ((*children.GetAt(0))->GetSkin()->IsExternal(), external) << files;
    }
}

TEST_F(JsonSkinStorageBackendTest, AControlSkinContainingItselfFails)
{
    json document = MinimalDocument();
    // Loop's only child is drawn with Loop itself. The load must fail and leave application null
    // instead of recursing.
    document["controls"].push_back({{"class", "Panel"},
                                    {"skin", "Loop"},
                                    {"lookList", json::array()},
                                    {"subControls", {ChildJson("me", "Panel", "Loop")}}});
    RCPtr<LApplicationDescriptor> application;
    NV::ControlSkinMap controlSkins;
    EXPECT_EQ(Load(document, application, controlSkins), E_FAIL);
    EXPECT_FALSE(application);
}
} // namespace

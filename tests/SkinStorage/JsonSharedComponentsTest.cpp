// The skin editor's shared components and images, served by the JSON storage from a temporary
// skin root: parts, non-client lists and looks read from their own files, built under their file
// names and cached by name; the image lists and paths of both image folders; and the registries
// finding a shared component through the storage's adapter.
#include "SkinStorage/JsonSkinStorageBackend.h"
#include "SkinUtils/SkinUtils.h"
#include "tests/SkinModel/SkinTesting.h"
#include "tests/support/LTempFolder.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using NV::ConstRCPtr;
using NV::JsonSkinStorageBackend;
using NV::LColorizer;
using NV::LLookDescriptorBase;
using NV::LNonClientList;
using NV::LVisualPartDescriptor;
using SkinTesting::Utf8;
using SkinTesting::Wide;
using String = NV::StringT<wchar_t, char>;
namespace fs = std::filesystem;

// Built under whatever file name it is written to, so the tests reuse it as Grey, Ink, Edge, Face
// and Fresh: a 4×6 tiled solid colour with no image.
const char* const kGreyPart =
    R"({"width": 4, "height": 6, "resize": "tile", "colorizer": {"type": "solid", "color": "#4D4D4DFF"}})";
// A look made of a client part alone, docked by all four offsets; it is expected to read back as
// mask 15 with offsets 1, 2, -3, -4 on the part Grey.
const char* const kClientLook = R"({"clientPart": {"name": "Grey", "offsetLeft": 1, "offsetTop": 2,
                                                   "offsetRight": -3, "offsetBottom": -4}})";

// Copies the names into UTF-8 strings in the array's order, so a whole listing compares with one
// EXPECT_EQ.
std::vector<std::string> ComponentNames(const NV::StringArrayT<wchar_t, char>& names)
{
    std::vector<std::string> result;
    for (std::uint32_t i = 0; i < names.GetCount(); ++i)
        result.push_back(Utf8(*names.GetAt(i)));
    return result;
}

// A skin root of its own, removed afterwards; the storage's folder is the root too.
class JsonSharedComponentsTest : public SkinTesting::SkinFixture
{
protected:
    // Members are initialised before this body runs, so mRoot already names the temporary folder;
    // the old root is kept so it can be put back.
    JsonSharedComponentsTest()
    {
        mPreviousRoot = NV::SkinUtils::GetSkinRootFolder();
        NV::SkinUtils::SetSkinRootFolder(Wide(mRoot.string()));
    }
    // Runs after TearDown, so the registry checks still see this test's root in place.
    ~JsonSharedComponentsTest() override { NV::SkinUtils::SetSkinRootFolder(mPreviousRoot); }

    void Write(const std::string& relative, const std::string& text) const
    {
        const fs::path path = mRoot / relative;
        fs::create_directories(path.parent_path());
        // The stream is a temporary, so the file is complete when this statement ends and the next
        // load reads all of it.
        std::ofstream(path) << text;
    }
    void WritePart(const std::string& name, const std::string& text) const
    {
        Write("SharedComponents/Parts/" + name + ".vpt", text);
    }
    void WriteLook(const std::string& name, const std::string& text) const
    {
        Write("SharedComponents/Looks/" + name + ".lkd", text);
    }

    // Must stay declared before mRoot, which is initialised from it; in the other order mRoot
    // would be read from a folder not yet constructed.
    TestSupport::LTempFolder mTemp{"nv-shared"};
    const fs::path mRoot = mTemp.GetPath();
    String mPreviousRoot;
};

TEST_F(JsonSharedComponentsTest, ALookIsReadOnceItsFileExistsAndIsThenServedFromTheCache)
{
    JsonSkinStorageBackend storage;
    WritePart("Grey", kGreyPart);
    EXPECT_FALSE(storage.LoadSharedLook(L"Button")) << "no file yet, and nothing cached";

    WriteLook("Button", kClientLook);
    const ConstRCPtr<LLookDescriptorBase> look = storage.LoadSharedLook(L"Button");
    ASSERT_TRUE(look);
    EXPECT_EQ(look->GetName(), "Button");
    const NV::LDockPlacement& placement = look->GetClientPart()->GetPlacement();
    EXPECT_EQ(placement.mask, 15);
    EXPECT_EQ(std::vector<int>({placement.left, placement.top, placement.right, placement.bottom}),
              std::vector<int>({1, 2, -3, -4}));
    EXPECT_EQ(look->GetClientPart()->GetPart()->GetName(), "Grey");

    // A changed (even broken) file does not matter once the name is cached; the name is exact.
    WriteLook("Button", "{ broken");
    // Same object, not merely an equal one: the cache answers without opening the file, which is
    // now broken.
    EXPECT_EQ(storage.LoadSharedLook(L"Button").Get(), look.Get());
    WriteLook("button", kClientLook);
    // The names differ only in case; the lower-case one is read from its own file into a second
    // entry.
    const ConstRCPtr<LLookDescriptorBase> lower = storage.LoadSharedLook(L"button");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->GetName(), "button") << "a second entry, read from its own file";
}

TEST_F(JsonSharedComponentsTest, ALookWhoseListOrTextPartIsMissingIsEmptyAndThatIsCached)
{
    JsonSkinStorageBackend storage;
    WritePart("Grey", kGreyPart);
    WriteLook("Framed", R"({"clientPart": {"name": "Grey", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0,
                                           "offsetBottom": 0}, "nonClientList": "Frame"})");
    // The look names a list whose file does not exist yet, so the whole look fails.
    EXPECT_FALSE(storage.LoadSharedLook(L"Framed"));

    // The list's file appears, but the empty look stays the answer.
    Write("SharedComponents/NonClientLists/Frame.ncl", R"({"parts": [{"name": "Grey", "offsetLeft": 0}]})");
    // Unlike a file that fails to parse, a look whose referenced list was missing stays empty for
    // this storage even after the list's file appears.
    EXPECT_FALSE(storage.LoadSharedLook(L"Framed"));
    EXPECT_TRUE(storage.LoadSharedNonClientList(L"Frame"));

    // Placement fields shared by both text looks; the xAbsOffset[1] of -2 is what the last check
    // reads back.
    const std::string text = R"("xAlignment": 0.5, "xRelOffset": [0, 1], "xAbsOffset": [2, -2],
        "yAlignment": 0.5, "yRelOffset": [0, 1], "yAbsOffset": [1, -1])";
    WriteLook("Lettered",
              R"({"clientPart": {"name": "Grey", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0,
                                             "offsetBottom": 0}, "text": {)" +
                  text + R"(, "part": "Ink"}})");
    // The text's part Ink has no file yet, so the look fails; once Ink exists it still fails,
    // because the empty answer is cached.
    EXPECT_FALSE(storage.LoadSharedLook(L"Lettered"));
    WritePart("Ink", kGreyPart);
    EXPECT_FALSE(storage.LoadSharedLook(L"Lettered"));
    // A new name is needed to see a look with both a list and a text build.
    WriteLook("Lettered2",
              R"({"clientPart": {"name": "Grey", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0,
                                              "offsetBottom": 0}, "nonClientList": "Frame", "text": {)" +
                  text + R"(, "part": "Ink"}})");
    const ConstRCPtr<LLookDescriptorBase> lettered = storage.LoadSharedLook(L"Lettered2");
    ASSERT_TRUE(lettered);
    EXPECT_EQ(lettered->GetText()->GetPart()->GetName(), "Ink");
    EXPECT_EQ(lettered->GetText()->GetPlacement().xAbsOffset[1], -2);
    EXPECT_EQ(lettered->GetNonClientList()->GetName(), "Frame");
}

TEST_F(JsonSharedComponentsTest, AFileThatFailsIsEmptyAndReadAgainNextTime)
{
    JsonSkinStorageBackend storage;
    WritePart("Face", R"({"width": 4, "height": 6, "resize": "tile",)");
    // A truncated JSON file fails but is not remembered, so rewriting it makes the next load
    // succeed.
    EXPECT_FALSE(storage.LoadSharedPart(L"Face"));
    WritePart("Face", kGreyPart);
    EXPECT_TRUE(storage.LoadSharedPart(L"Face"));
}

TEST_F(JsonSharedComponentsTest, PartFilesAreReadByTheirOwnRules)
{
    struct Case
    {
        const char* file;
        bool built;
    };
    const Case cases[] = {
        // The image file is named, not searched for.
        {R"({"width": 2, "height": 3, "resize": "stretch", "imageFile": "a.png", "imageLocX": 5, "imageLocY": 7,
             "colorizer": {"type": "linearGradient", "color": "#FF0000FF"}})",
         true},
        {R"({"width": 2, "height": 3, "resize": "stretch", "imageFile": "", "imageLocX": 0, "imageLocY": 0,
             "colorizer": {"type": "solid", "color": "#FF0000FF"}})",
         false},
        {R"({"width": 2, "height": 3, "resize": "stretch", "colorizer": "Red"})", false},
        {R"({"width": 2, "height": 3, "resize": "stretch"})", false},
        {R"({"width": 2, "height": 3, "resize": "stretch", "imageFile": "a.png"})", false},
        {R"({"width": 2, "height": 3, "resize": "stretch", "colorizer": {"type": "solid", "color": "#FF0000FF"},
             "maskFile": ""})",
         false},
        {R"({"width": 2, "height": 3, "resize": "squeeze", "colorizer": {"type": "solid", "color": "#FF0000FF"}})",
         false},
        // Names that leave the Images folder.
        {R"({"width": 2, "height": 3, "resize": "stretch", "imageFile": "/abs/b.png", "imageLocX": 0, "imageLocY": 0})",
         false},
        {R"({"width": 2, "height": 3, "resize": "stretch", "imageFile": "../b.png", "imageLocX": 0, "imageLocY": 0})",
         false},
        {R"({"width": 2, "height": 3, "resize": "stretch", "colorizer": {"type": "solid", "color": "#FF0000FF"},
             "maskFile": "sub/../../m.png", "maskLocX": 0, "maskLocY": 0})",
         false},
    };
    // Each case gets a fresh storage and its own name (P0, P1, …), so no cached answer passes from
    // one case to the next. Per the table, an empty or unlocated image file, a colorizer given by
    // name, a part with neither image nor colorizer, an empty mask, an unknown resize mode and any
    // path out of Images all fail.
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        JsonSkinStorageBackend storage;
        const std::string name = "P" + std::to_string(i);
        WritePart(name, cases[i].file);
        EXPECT_EQ(static_cast<bool>(storage.LoadSharedPart(Wide(name))), cases[i].built) << cases[i].file;
    }

    // A storage whose folder is set elsewhere still reads P0 from the skin root, but joins the
    // image name to its own folder's Images, where the file need not exist; the image height 3 is
    // the part's height.
    JsonSkinStorageBackend storage;
    storage.SetFolder(L"/skins/app");
    const ConstRCPtr<LVisualPartDescriptor> imaged = storage.LoadSharedPart(L"P0");
    ASSERT_TRUE(imaged);
    EXPECT_EQ(imaged->GetImage().file, "/skins/app/Images/a.png");
    EXPECT_EQ(imaged->GetImage().x, 5);
    EXPECT_EQ(imaged->GetImage().height, 3);
    ASSERT_TRUE(imaged->GetColorizer());
    EXPECT_EQ(imaged->GetColorizer()->GetType(), LColorizer::kLinearGradient);
    EXPECT_EQ(imaged->GetName(), "P0");

    // A radial gradient is drawn solid; a name with folders stays under Images; the mask goes
    // under Images too.
    WritePart("Round",
              R"({"width": 2, "height": 3, "resize": "center", "imageFile": "sub/b.png", "imageLocX": 0,
        "imageLocY": 0, "colorizer": {"type": "radialGradient", "color": "#00FF00FF", "gradientEndColor": "#0000FFFF"},
        "colorizerAlphaMod": 0.5, "maskFile": "m.png", "maskLocX": 1, "maskLocY": 2})");
    // Radial gradients come back as solid, whereas P0's linear gradient was kept; the mask
    // location and the alpha modifier are read too.
    const ConstRCPtr<LVisualPartDescriptor> round = storage.LoadSharedPart(L"Round");
    ASSERT_TRUE(round);
    EXPECT_EQ(round->GetColorizer()->GetType(), LColorizer::kSolid);
    EXPECT_EQ(round->GetImage().file, "/skins/app/Images/sub/b.png");
    EXPECT_EQ(round->GetMask().file, "/skins/app/Images/m.png");
    EXPECT_EQ(round->GetMask().y, 2);
    EXPECT_FLOAT_EQ(round->GetAlphaModifier(), 0.5f);
}

TEST_F(JsonSharedComponentsTest, NonClientListsReadEveryEntryBeforeLoadingParts)
{
    JsonSkinStorageBackend storage;
    WritePart("Edge", kGreyPart);
    Write(
        "SharedComponents/NonClientLists/Frame.ncl",
        R"({"parts": [{"name": "Edge", "offsetLeft": 0, "width": 0}, {"name": "Edge", "offsetTop": 1, "height": 3}]})");
    const ConstRCPtr<LNonClientList> frame = storage.LoadSharedNonClientList(L"Frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetName(), "Frame");
    // Two entries naming the same part both stay in the list.
    ASSERT_EQ(frame->GetDockedParts().GetCount(), 2u);

    // A bad entry after a good one fails the list before its part is loaded.
    Write("SharedComponents/NonClientLists/Bad.ncl", R"({"parts": [{"name": "Fresh"}, {"offsetLeft": 0}]})");
    WritePart("Fresh", kGreyPart);
    // The second entry has no name, so the list fails; Fresh staying unregistered shows that all
    // entries are read before any part file is loaded.
    EXPECT_FALSE(storage.LoadSharedNonClientList(L"Bad"));
    EXPECT_FALSE(LVisualPartDescriptor::FindByName(L"Fresh", false));
    Write("SharedComponents/NonClientLists/Flat.ncl", R"({"parts": "Edge"})");
    // parts must be an array; a single name string fails.
    EXPECT_FALSE(storage.LoadSharedNonClientList(L"Flat"));
}

TEST_F(JsonSharedComponentsTest, SharedComponentListings)
{
    JsonSkinStorageBackend storage;
    // A missing Parts folder lists as empty rather than failing.
    EXPECT_TRUE(ComponentNames(storage.ListSharedParts()).empty()) << "no Parts folder";

    WritePart("x.y", kGreyPart);
    Write("SharedComponents/Parts/x.VPT", kGreyPart);
    Write("SharedComponents/Parts/.vpt", kGreyPart);
    fs::create_directories(mRoot / "SharedComponents/Parts/folder.vpt");
    fs::create_symlink(mRoot / "SharedComponents/Parts/x.y.vpt", mRoot / "SharedComponents/Parts/link.vpt");
    // Only regular files ending in lower-case .vpt with a non-empty name are listed: x.VPT, .vpt,
    // the folder folder.vpt and the link link.vpt are left out, while x.y keeps its inner dot.
    EXPECT_EQ(ComponentNames(storage.ListSharedParts()), std::vector<std::string>({"x.y"}));

    WriteLook("Button", kClientLook);
    Write("SharedComponents/NonClientLists/Frame.ncl", "{}");
    // Listing does not parse the files: Frame.ncl holds only {} yet is listed, and each kind comes
    // from its own folder alone.
    EXPECT_EQ(ComponentNames(storage.ListSharedLooks()), std::vector<std::string>({"Button"}));
    EXPECT_EQ(ComponentNames(storage.ListSharedNonClientLists()), std::vector<std::string>({"Frame"}));
}

TEST_F(JsonSharedComponentsTest, ImagesOfBothFoldersAreListedOnceAndFoundInImagesFirst)
{
    JsonSkinStorageBackend storage;
    EXPECT_TRUE(ComponentNames(storage.GetImageNames()).empty());
    // The files hold only the text png; listing and path lookup go by name and never decode them.
    for (const char* file : {"Images/a.png", "Images/B.png", "Images/C.PNG", "SharedComponents/Images/a.png",
                             "SharedComponents/Images/shared.png", "SharedComponents/Images/notes.txt"})
        Write(file, "png");
    // a.png appears once though both folders have it, C.PNG and notes.txt are skipped, and the
    // order is by byte value, so B.png comes before a.png.
    EXPECT_EQ(ComponentNames(storage.GetImageNames()),
              std::vector<std::string>({"B.png", "a.png", "shared.png"}));

    const std::string root = mRoot.string();
    // GetImagePath is static and resolves against the skin root the fixture set; for a.png, Images
    // wins over SharedComponents/Images, and an unknown name gives an empty string.
    EXPECT_EQ(JsonSkinStorageBackend::GetImagePath(L"a.png"), root + "/Images/a.png");
    EXPECT_EQ(JsonSkinStorageBackend::GetImagePath(L"shared.png"),
              root + "/SharedComponents/Images/shared.png");
    EXPECT_EQ(JsonSkinStorageBackend::GetImagePath(L"unknown.png"), "");
}

TEST_F(JsonSharedComponentsTest, RegistriesFindSharedComponentsThroughTheAdapters)
{
    // Held in a unique_ptr so it can be destroyed partway through the test.
    auto storage = std::make_unique<JsonSkinStorageBackend>();
    WritePart("Grey", kGreyPart);
    WriteLook("Button", kClientLook);
    NV::DescriptorRegistry<LVisualPartDescriptor>::SetSharedStorage(storage->GetSharedPartStorage());
    NV::DescriptorRegistry<LLookDescriptorBase>::SetSharedStorage(storage->GetSharedLookStorage());
    NV::DescriptorRegistry<LNonClientList>::SetSharedStorage(storage->GetSharedNonClientListStorage());

    // With false the registry looks only at what is already registered; with true it asks the
    // shared storage, which loads Grey and registers the same object the storage caches.
    EXPECT_FALSE(LVisualPartDescriptor::FindByName(L"Grey", false));
    const NV::RCPtr<LVisualPartDescriptor> grey = LVisualPartDescriptor::FindByName(L"Grey", true);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey.Get(), storage->LoadSharedPart(L"Grey").Get());
    EXPECT_TRUE(LLookDescriptorBase::FindByName(L"Button", true));
    NV::StringArrayT<wchar_t, char> looks;
    LLookDescriptorBase::GetNamedLookNames(looks, false);
    EXPECT_EQ(ComponentNames(looks), std::vector<std::string>({"Button"}));

    // An adapter that outlives its storage finds nothing.
    const auto adapter = storage->GetSharedLookStorage();
    storage.reset();
    EXPECT_FALSE(adapter->FindShared(L"Button"));
    // The registries are process-wide, so their adapters are cleared here; the storage's caches
    // were already released by the reset, which TearDown's zero counts need.
    NV::DescriptorRegistry<LVisualPartDescriptor>::SetSharedStorage(nullptr);
    NV::DescriptorRegistry<LLookDescriptorBase>::SetSharedStorage(nullptr);
    NV::DescriptorRegistry<LNonClientList>::SetSharedStorage(nullptr);
}
} // namespace

// Reading skin records from JSON: a small document's element arrays give the expected interned
// elements and name tables ("*" names, refused names, first of two equal names, radial
// gradients as solid colours), bad records give their exact messages, image files are searched
// in their three folders and never outside them, and the per-child records (layout with its
// reference texts, font, creation parameters, string table) read as the model expects.
#include "SkinStorage/JsonSkinReadContext.h"
#include "tests/SkinModel/SkinTesting.h"
#include "tests/support/LTempFolder.h"
#include "tests/support/StringPrinting.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using nlohmann::json;
using NV::JsonSkinReadContext;
using NV::LColorizer;
using NV::LDockedPart;
using NV::LNonClientList;
using NV::LVisualPartDescriptor;
using NV::RCPtr;
using NV::ReferenceKind;
using SkinTesting::Colour;
using SkinTesting::Utf8;
using SkinTesting::Wide;
using String = NV::StringT<wchar_t, char>;

// A folder of its own under the temporary folder, removed with everything in it.
class TempFolder
{
public:
    // Every path in a test is built from this one, so files written through Write sit exactly
    // where a context rooted at Path() searches for them.
    const std::filesystem::path& Path() const { return mFolder.GetPath(); }
    // Writes a small file at the relative path, making its folders.
    void Write(const std::string& relative) const
    {
        // The relative path may hold folders, such as "SharedComponents/Images/mask.png";
        // create_directories makes SharedComponents/Images first, because the output stream
        // creates only the file and not its folders.
        const std::filesystem::path path = Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        // Only the file's presence matters to the searches; one byte is written, and the temporary
        // stream closes the file at the end of the statement.
        std::ofstream(path) << "x";
    }

private:
    // Held by value, so the folder lives exactly as long as this TempFolder; tests keep it in
    // scope until their last file check.
    TestSupport::LTempFolder mFolder{"nv-json-tests"};
};

// Takes its setup from SkinTesting::SkinFixture and adds only ReadBody; each test builds its own
// JsonSkinReadContext, so no names carry over between tests.
class JsonSkinReadContextTest : public SkinTesting::SkinFixture
{
protected:
    // Reads whichever of the four arrays the document holds, in the order of a body read.
    static void ReadBody(JsonSkinReadContext& context, const json& document)
    {
        // The order follows the references: parts name colorizers, non-client lists name parts,
        // and looks name parts and lists, so each array is read after what it refers to. A missing
        // array is skipped, not read as empty.
        if (document.contains("colorizers"))
            context.ReadColorizers(document["colorizers"]);
        if (document.contains("parts"))
            context.ReadParts(document["parts"]);
        if (document.contains("nonClientLists"))
            context.ReadNonClientLists(document["nonClientLists"]);
        if (document.contains("looks"))
            context.ReadLooks(document["looks"]);
    }
};

// The text with every occurrence of from replaced.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // The next search starts just past the inserted text, so text brought in by the replacement is
    // never searched again; for example, Replaced("[0, 1] [0, 1]", "[0, 1]", "[0.5]") gives "[0.5]
    // [0.5]".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Looks up a written name in one of the context's name tables; find leaves the const table
// unchanged, and a missing name yields an empty pointer, so callers can ASSERT_TRUE on the result.
template <class T>
const RCPtr<T>& Entry(const std::map<String, RCPtr<T>>& table, const char* name)
{
    // Static, so the reference handed back for a missing name stays valid after the call; there is
    // one such empty pointer for each T.
    static const RCPtr<T> none;
    const auto found = table.find(Wide(name));
    return found == table.end() ? none : found->second;
}

// Reads three element arrays into one context, then checks the elements built and the written-name
// tables that map each record's name to its element.
TEST_F(JsonSkinReadContextTest, ElementArraysGiveInternedElementsAndNameTables)
{
    TempFolder folder;
    // sheet.png goes under Images and mask.png under SharedComponents/Images, so the image and the
    // mask of "Sprite" are found in different folders of the search.
    folder.Write("Images/sheet.png");
    folder.Write("SharedComponents/Images/mask.png");
    // The first "Red" carries an unreadable gradientEndColor, which does no harm because a solid
    // colorizer does not read it; the second "Red", the empty name and "Taken" exercise the naming
    // rules checked below.
    const json document = json::parse(R"({
        "colorizers": [
            {"name": "Red", "type": "solid", "color": "#FF0000FF", "gradientEndColor": "bad"},
            {"name": "*anything", "type": "linearGradient", "color": "#000000FF",
             "gradientEndColor": "#FFFFFF80", "gradientStartX": 0.25, "gradientEndY": 1},
            {"name": "Radial", "type": "radialGradient", "color": "#0000FFFF",
             "gradientEndColor": "#FFFFFFFF", "gradientEndX": 1},
            {"name": "Red", "type": "solid", "color": "#00FF00FF"},
            {"name": "", "type": "solid", "color": "#80"},
            {"name": "Taken", "type": "solid", "color": "#0000FF80"}
        ],
        "parts": [
            {"name": "RedFill", "width": 10, "height": 4, "resize": "tile", "colorizer": "Red"},
            {"name": "*fill", "width": 3, "height": 3, "resize": "stretch", "colorizer": "*anything",
             "colorizerAlphaMod": 0},
            {"name": "Sprite", "width": 8, "height": 6, "resize": "center", "imageFile": "sheet.png",
             "imageLocX": 2, "imageLocY": 1, "colorizer": "Radial", "maskFile": "mask.png",
             "maskLocX": 4, "maskLocY": 5}
        ],
        "nonClientLists": [
            {"name": "Frame", "parts": [
                {"name": "RedFill", "offsetLeft": 0, "offsetTop": -1, "offsetBottom": 2, "width": 2},
                {"name": "*fill", "height": 0}]},
            {"name": "*list", "parts": [{"name": "Sprite", "offsetRight": 3}]}
        ]})");
    // A name the model gives to other content already.
    const RCPtr<LColorizer> taken = LColorizer::FindOrCreate(L"Taken", 0, Colour(0xFFFFFFFF), {}, 0, 0, 0, 0);
    // The root is the temporary folder itself, which is the first place FindImageFile looks; Wide
    // turns the narrow path into the context's wide string.
    JsonSkinReadContext context(Wide(folder.Path().string()));
    ReadBody(context, document);

    // Colorizers: a named one, a content-named one under its written name, a radial gradient
    // made solid, and the second "Red" built content-named while "Red" still means the first.
    const auto& colorizers = context.GetColorizers();
    // Six records give five entries: the second "Red" adds no key, while "*anything", the empty
    // name and "Taken" are each keyed by the name as written.
    ASSERT_EQ(colorizers.size(), 5u);
    const RCPtr<LColorizer>& red = Entry(colorizers, "Red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->GetName(), "Red");
    // The JSON colour is written with alpha last and compared with alpha first: "#FF0000FF" moves
    // its final FF to the front, giving 0xFFFF0000.
    EXPECT_EQ(red->GetColour(), Colour(0xFFFF0000));
    const RCPtr<LColorizer>& gradient = Entry(colorizers, "*anything");
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->GetType(), LColorizer::kLinearGradient);
    // A written name starting with '*' is not kept as the element's name: the element is named '*'
    // followed by its ToString text, yet the table still keys it by "*anything".
    EXPECT_EQ(gradient->GetName(), String(L"*") + gradient->ToString());
    EXPECT_EQ(gradient->GetEndColour(), Colour(0x80FFFFFF));
    EXPECT_EQ(gradient->GetStartX(), 0.25f);
    EXPECT_EQ(gradient->GetEndY(), 1.0f);
    const RCPtr<LColorizer>& radial = Entry(colorizers, "Radial");
    ASSERT_TRUE(radial);
    // A radial gradient is read as a solid colour: "color" becomes its colour, and its end colour
    // and gradientEndX do not make it a gradient.
    EXPECT_EQ(radial->GetType(), LColorizer::kSolid);
    EXPECT_EQ(radial->GetColour(), Colour(0xFF0000FF));
    const RCPtr<LColorizer>& unnamed = Entry(colorizers, "");
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->GetName(), String(L"*") + unnamed->ToString());
    // "Taken" already names another colorizer in the model, so the read one is a different object
    // named by its content, while the table still maps "Taken" to it.
    const RCPtr<LColorizer>& refused = Entry(colorizers, "Taken");
    ASSERT_TRUE(refused);
    EXPECT_NE(refused.Get(), taken.Get());
    EXPECT_EQ(refused->GetColour(), Colour(0x800000FF));
    EXPECT_EQ(refused->GetName(), String(L"*") + refused->ToString());
    // The second "Red" was built content-named, and left the registry with its only holder.
    EXPECT_EQ(NV::DescriptorRegistry<LColorizer>::GetCount(), 6u);

    // Parts.
    const auto& parts = context.GetParts();
    // Each part's "colorizer" is looked up in the colorizer table by its written name, so the
    // lookups below compare pointers with the entries found above.
    ASSERT_EQ(parts.size(), 3u);
    const RCPtr<LVisualPartDescriptor>& redFill = Entry(parts, "RedFill");
    ASSERT_TRUE(redFill);
    EXPECT_EQ(redFill->GetName(), "RedFill");
    EXPECT_EQ(redFill->GetColorizer().Get(), red.Get());
    EXPECT_EQ(redFill->GetWidth(), 10);
    EXPECT_EQ(redFill->GetHeight(), 4);
    EXPECT_EQ(redFill->GetResize(), LVisualPartDescriptor::kTile);
    // With no colorizerAlphaMod given, the modifier is 1; "*fill" sets 0 and reads back 0.
    EXPECT_EQ(redFill->GetAlphaModifier(), 1.0f);
    // RedFill names no imageFile or maskFile, so both image references stay empty.
    EXPECT_TRUE(redFill->GetImage().IsEmpty());
    EXPECT_TRUE(redFill->GetMask().IsEmpty());
    const RCPtr<LVisualPartDescriptor>& fill = Entry(parts, "*fill");
    ASSERT_TRUE(fill);
    // A content name also starts with '*', but it differs from the written "*fill".
    EXPECT_EQ(fill->GetName().GetBuffer()[0], L'*');
    EXPECT_NE(fill->GetName(), "*fill");
    EXPECT_EQ(fill->GetColorizer().Get(), gradient.Get());
    EXPECT_EQ(fill->GetAlphaModifier(), 0.0f);
    const RCPtr<LVisualPartDescriptor>& sprite = Entry(parts, "Sprite");
    ASSERT_TRUE(sprite);
    const std::string root = folder.Path().string();
    // sheet.png is not in the root, so the search falls through to Images; the result is the root
    // joined to the relative path with a single "/".
    EXPECT_EQ(sprite->GetImage().file, root + "/Images/sheet.png");
    EXPECT_EQ(sprite->GetImage().x, 2);
    EXPECT_EQ(sprite->GetImage().y, 1);
    // The image's width and height are the part's 8 by 6, not values read from an image record.
    EXPECT_EQ(sprite->GetImage().width, 8);
    EXPECT_EQ(sprite->GetImage().height, 6);
    EXPECT_EQ(sprite->GetMask().file, root + "/SharedComponents/Images/mask.png");
    EXPECT_EQ(sprite->GetMask().x, 4);
    EXPECT_EQ(sprite->GetMask().y, 5);
    // The mask takes the part's width too, and its own maskLocX and maskLocY as its position.
    EXPECT_EQ(sprite->GetMask().width, 8);
    EXPECT_EQ(sprite->GetResize(), LVisualPartDescriptor::kCenter);
    EXPECT_EQ(sprite->GetColorizer().Get(), radial.Get());

    // Non-client lists with their docked parts' placements.
    const auto& lists = context.GetNonClientLists();
    ASSERT_EQ(lists.size(), 2u);
    const RCPtr<LNonClientList>& frame = Entry(lists, "Frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetName(), "Frame");
    // The two docked parts are checked by which part each points at, so the test does not depend
    // on their order.
    ASSERT_EQ(frame->GetDockedParts().GetCount(), 2u);
    bool sawRed = false;
    bool sawFill = false;
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        const LDockedPart& docked = **frame->GetDockedParts().GetAt(i);
        const NV::LDockPlacement& placement = docked.GetPlacement();
        if (docked.GetPart().Get() == redFill.Get())
        {
            sawRed = true;
            // The mask has one bit for each offset given: left 1, top 2, right 4, bottom 8.
            // RedFill gives left, top and bottom, so 1|2|8 = 11, even though its left offset is 0.
            EXPECT_EQ(placement.mask, 1 | 2 | 8);
            EXPECT_EQ(placement.top, -1);
            EXPECT_EQ(placement.bottom, 2);
            // A given "width" sets hasWidth along with the value; RedFill gives no height, so
            // hasHeight stays clear.
            EXPECT_TRUE(placement.hasWidth);
            EXPECT_EQ(placement.width, 2);
            EXPECT_FALSE(placement.hasHeight);
        }
        else if (docked.GetPart().Get() == fill.Get())
        {
            sawFill = true;
            // "*fill" gives no offsets at all, so no bit is set.
            EXPECT_EQ(placement.mask, 0);
            EXPECT_FALSE(placement.hasHeight) << "a height of 0 keeps its flag clear";
        }
    }
    EXPECT_TRUE(sawRed && sawFill);
    const RCPtr<LNonClientList>& starList = Entry(lists, "*list");
    ASSERT_TRUE(starList);
    // The list written as "*list" is named by its content, like the colorizers.
    EXPECT_EQ(starList->GetName(), String(L"*") + starList->ToString());
    ASSERT_EQ(starList->GetDockedParts().GetCount(), 1u);
    // Its one docked part gives only offsetRight, the bit worth 4.
    EXPECT_EQ((*starList->GetDockedParts().GetAt(0))->GetPlacement().mask, 4);

    // Emptied tables let go of what only they held.
    context.ClearNameTables();
    EXPECT_TRUE(context.GetColorizers().empty() && context.GetParts().empty() &&
                context.GetNonClientLists().empty());
}

// Looks refer to parts and non-client lists by written name, including names starting with '*',
// whose elements carry content-derived names.
TEST_F(JsonSkinReadContextTest, LooksResolveTheirElementsByWrittenName)
{
    // "Normal" appears twice; the second record uses a different client part, so the check below
    // shows which of the two keeps the name.
    const json document = json::parse(R"({
        "colorizers": [{"name": "Grey", "type": "solid", "color": "#4D4D4DFF"},
                       {"name": "Ink", "type": "solid", "color": "#000000FF"}],
        "parts": [
            {"name": "Face", "width": 140, "height": 31, "resize": "stretch", "colorizer": "Grey"},
            {"name": "*ink", "width": 1, "height": 1, "resize": "stretch", "colorizer": "Ink"},
            {"name": "Edge", "width": 1, "height": 1, "resize": "tile", "colorizer": "Ink"}],
        "nonClientLists": [{"name": "*border", "parts": [{"name": "Edge", "offsetLeft": 0, "width": 1}]}],
        "looks": [
            {"name": "Normal",
             "clientPart": {"name": "Face", "offsetLeft": 1, "offsetTop": 2, "offsetRight": -3,
                            "offsetBottom": -4},
             "nonClientList": "*border",
             "text": {"xAlignment": 0.5, "xRelOffset": [0, 1], "xAbsOffset": [4, -4, 99], "yAlignment": 1,
                      "yRelOffset": [0.25, 0.75], "yAbsOffset": [1.9, -1], "part": "*ink"}},
            {"name": "*plain",
             "clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0,
                            "offsetBottom": 0}},
            {"name": "Normal",
             "clientPart": {"name": "Edge", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0,
                            "offsetBottom": 0}}
        ]})");
    // This document names no image files, so the resources root "::" serves and no folder is
    // needed.
    JsonSkinReadContext context(L"::");
    ReadBody(context, document);

    // The first "Normal" stays referable; the second was built unnamed and let go.
    const auto& looks = context.GetLooks();
    // Three records give two keys: "Normal" and "*plain".
    ASSERT_EQ(looks.size(), 2u);
    const RCPtr<NV::LLookDescriptor>& normal = Entry(looks, "Normal");
    ASSERT_TRUE(normal);
    const NV::LLookDescriptorBase& base = *normal->GetBase();
    EXPECT_EQ(base.GetName(), "Normal");
    ASSERT_TRUE(base.GetClientPart());
    // The client part refers to "Face" by its written name and resolves to that part's element.
    EXPECT_EQ(base.GetClientPart()->GetPart().Get(), Entry(context.GetParts(), "Face").Get());
    const NV::LDockPlacement& client = base.GetClientPart()->GetPlacement();
    // All four offsets are given, so 1|2|4|8 = 15; negative values are kept as written.
    EXPECT_EQ(client.mask, 15);
    EXPECT_EQ(client.left, 1);
    EXPECT_EQ(client.top, 2);
    EXPECT_EQ(client.right, -3);
    EXPECT_EQ(client.bottom, -4);
    EXPECT_FALSE(client.hasWidth || client.hasHeight);
    // "*border" is found by its written name, although the list itself carries a content-derived
    // name.
    EXPECT_EQ(base.GetNonClientList().Get(), Entry(context.GetNonClientLists(), "*border").Get());

    // The ten text values land in their own fields; pairs take their first two elements.
    ASSERT_TRUE(base.GetText());
    const NV::LLookTextPlacement& text = base.GetText()->GetPlacement();
    EXPECT_EQ(text.xRelOffset[0], 0.0f);
    EXPECT_EQ(text.xRelOffset[1], 1.0f);
    // xAbsOffset is written with three values; only 4 and -4 are read, and 99 is dropped.
    EXPECT_EQ(text.xAbsOffset[0], 4);
    EXPECT_EQ(text.xAbsOffset[1], -4);
    EXPECT_EQ(text.xAlignment, 0.5f);
    EXPECT_EQ(text.yRelOffset[0], 0.25f);
    EXPECT_EQ(text.yRelOffset[1], 0.75f);
    // yAbsOffset is read as integers: 1.9 becomes 1, its fraction dropped, and -1 stays -1.
    EXPECT_EQ(text.yAbsOffset[0], 1);
    EXPECT_EQ(text.yAbsOffset[1], -1);
    EXPECT_EQ(text.yAlignment, 1.0f);
    EXPECT_EQ(base.GetText()->GetPart().Get(), Entry(context.GetParts(), "*ink").Get());
    // The text record gives no font, so the text keeps its default.
    EXPECT_TRUE(base.GetText()->HasDefaultFont());

    const RCPtr<NV::LLookDescriptor>& plain = Entry(looks, "*plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetBase()->GetName(), String(L"*") + plain->GetBase()->ToString());
    // With no "nonClientList" or "text" in the record, both come back empty.
    EXPECT_FALSE(plain->GetBase()->GetNonClientList());
    EXPECT_FALSE(plain->GetBase()->GetText());
}

// Each bad record must fail with a type_error of id 1000 carrying its own message; missing members
// and short arrays must fail with other library errors instead.
TEST_F(JsonSkinReadContextTest, BadRecordsGiveTheirMessages)
{
    TempFolder folder;
    // sheet.png sits in the root, so records that name it get past the image lookup and fail
    // later, at the mask.
    folder.Write("sheet.png");
    // Defines the colorizer "C" and the part "P", so the cases can refer to them; each case
    // replaces just one member.
    const char* const base = R"({"colorizers": [{"name": "C", "type": "solid", "color": "#FFFFFFFF"}],
                                 "parts": [{"name": "P", "width": 1, "height": 1, "resize": "stretch",
                                            "colorizer": "C"}]})";
    // A look's client part and text.
    const std::string kClient = R"("name": "K", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0,
                                                                "offsetRight": 0, "offsetBottom": 0})";
    // The text record refers to part "P"; the last case swaps this for "C", a colorizer name that
    // names no part.
    const std::string kText = R"("text": {"xAlignment": 0, "xRelOffset": [0, 1], "xAbsOffset": [0, 0],
                                           "yAlignment": 0, "yRelOffset": [0, 1], "yAbsOffset": [0, 0],
                                           "part": "P"})";
    // member names the top-level array to replace, array is the JSON put there, and message is
    // what follows the library's prefix in what().
    struct Case
    {
        const char* member;
        std::string array;
        const char* message;
    };
    // Type words and names are matched case for case: "Solid", "Tile" and the colorizer "c" fail
    // where "solid", "tile" and "C" pass. Several cases put an object where an array belongs and
    // get "array expected".
    const Case cases[] = {
        {"colorizers", R"({"name": "X"})", "array expected"},
        {"colorizers", R"([{"name": "X", "type": "Solid", "color": "#FFFFFFFF"}])",
         "unexpected color type: Solid"},
        // A radial gradient's end colour is read, a solid colour's is not.
        {"colorizers",
         R"([{"name": "X", "type": "radialGradient", "color": "#FFFFFFFF", "gradientEndColor": "F"}])",
         "color must start with '#'"},
        {"parts", R"("P")", "array expected"},
        {"parts", R"([{"name": "X", "width": 1, "height": 1, "resize": "Tile", "colorizer": "C"}])",
         "unexpected resize type: Tile"},
        {"parts",
         R"([{"name": "X", "width": 1, "height": 1, "resize": "tile", "colorizer": "C", "imageFile": ""}])",
         "'imageFile' is defined but empty"},
        {"parts", R"([{"name": "X", "width": 1, "height": 1, "resize": "tile", "imageFile": "none.png",
                      "imageLocX": 0, "imageLocY": 0}])",
         "image file could not be found"},
        {"parts", R"([{"name": "X", "width": 1, "height": 1, "resize": "tile", "colorizer": "c"}])",
         "colorizer not found"},
        {"parts", R"([{"name": "X", "width": 1, "height": 1, "resize": "tile"}])",
         "neither 'colorizer' nor 'imageFile' is defined"},
        {"parts", R"([{"name": "X", "width": 1, "height": 1, "resize": "tile", "imageFile": "sheet.png",
                      "imageLocX": 0, "imageLocY": 0, "maskFile": ""}])",
         "'maskFile' is defined but empty"},
        {"parts", R"([{"name": "X", "width": 1, "height": 1, "resize": "tile", "colorizer": "C",
                      "maskFile": "none.png", "maskLocX": 0, "maskLocY": 0}])",
         "mask file could not be found"},
        {"nonClientLists", R"([{"name": "L", "parts": {}}])", "array expected"},
        {"nonClientLists", R"({"name": "L", "parts": []})", "array expected"},
        // The part is looked up before any offset is read.
        {"nonClientLists", R"([{"name": "L", "parts": [{"name": "p", "offsetLeft": "x"}]}])",
         "part not found"},
        {"looks", R"({})", "array expected"},
        {"looks", R"([{"name": "K", "clientPart": {"name": "p", "offsetLeft": "x"}}])", "part not found"},
        {"looks", "[{" + kClient + R"(, "nonClientList": "L"}])", "non-client list not found"},
        {"looks", "[{" + kClient + ", " + Replaced(kText, R"("P")", R"("C")") + "}]",
         "text foreground client part not found"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.array);
        // Each case starts again from base and replaces only its own member, so at most one record
        // is bad.
        json document = json::parse(base);
        document[c.member] = json::parse(c.array);
        // A new context per case, so names read in earlier cases cannot satisfy or upset later
        // lookups.
        JsonSkinReadContext context(Wide(folder.Path().string()));
        try
        {
            ReadBody(context, document);
            // Reached only if the whole read succeeded, which none of the cases should.
            ADD_FAILURE() << "no exception";
        }
        catch (const json::type_error& e)
        {
            // The whole what() text is compared, so any change to a message breaks the matching
            // case.
            EXPECT_EQ(e.id, 1000);
            EXPECT_EQ(std::string(e.what()), std::string("[json.exception.type_error.1000] ") + c.message);
        }
    }

    // Missing required members and short records fail with the library's own errors.
    const std::string libraryCases[] = {
        R"({"colorizers": [{"type": "solid", "color": "#FFFFFFFF"}]})",
        R"({"colorizers": ["C"]})",
        R"({"parts": [{"name": "X", "width": 1, "resize": "tile"}]})",
        R"({"parts": [{"name": "X", "width": 1, "height": 1, "resize": "tile", "imageFile": "sheet.png",
                       "imageLocX": 0}]})",
        R"({"nonClientLists": [{"name": "L"}]})",
        R"({"looks": [{"name": "K"}]})",
        R"({"looks": [{"name": "K", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0,
                                                    "offsetRight": 0}}]})",
        // A short pair, and a text without its "yAbsOffset".
        R"({"looks": [{)" + kClient + ", " + Replaced(kText, "[0, 1]", "[0.5]") + "}]}",
        R"({"looks": [{)" + kClient + ", " + Replaced(kText, R"("yAbsOffset": [0, 0],)", "") + "}]}",
    };
    for (const std::string& text : libraryCases)
    {
        SCOPED_TRACE(text);
        json document = json::parse(base);
        // update overwrites the top-level keys the case gives and keeps the rest of base, so
        // "colorizers" or "parts" is replaced as a whole.
        document.update(json::parse(text));
        JsonSkinReadContext context(Wide(folder.Path().string()));
        try
        {
            ReadBody(context, document);
            ADD_FAILURE() << "no exception";
        }
        catch (const json::exception& e)
        {
            // The id only has to differ from 1000, which shows the failure came from the library,
            // such as a missing key or a wrong type, and not from one of the context's own
            // messages.
            EXPECT_NE(e.id, 1000) << e.what();
        }
    }
}

// Walks the three search folders in order, then checks the empty result, folders with image names,
// a root with a trailing separator, and the resources root.
TEST_F(JsonSkinReadContextTest, ImageSearchOrder)
{
    TempFolder folder;
    // FindImageFile is called on a const context, so searching does not change the context.
    const JsonSkinReadContext context(Wide(folder.Path().string()));
    const std::string root = folder.Path().string();
    // The three candidates are listed in the order the search tries them: root, then Images, then
    // SharedComponents/Images.
    const std::string candidates[] = {"x.png", "Images/x.png", "SharedComponents/Images/x.png"};
    for (const std::string& candidate : candidates)
        folder.Write(candidate);
    // Each removal uncovers the next candidate.
    for (const std::string& candidate : candidates)
    {
        // With all copies present the earliest folder wins; once its copy is removed, the next
        // iteration expects the next folder.
        EXPECT_EQ(context.FindImageFile(L"x.png"), root + "/" + candidate);
        std::filesystem::remove(folder.Path() / candidate);
    }
    // When no file is found, the result is an empty string, not an exception.
    EXPECT_TRUE(context.FindImageFile(L"x.png").IsEmpty());
    // A folder of that name is no image.
    std::filesystem::create_directories(folder.Path() / "Images" / "x.png");
    EXPECT_TRUE(context.FindImageFile(L"x.png").IsEmpty());
    // A folder given with its separator joins without doubling it.
    folder.Write("y.png");
    // With root + "/" as the root, the result still has a single separator: root + "/y.png".
    EXPECT_EQ(JsonSkinReadContext(Wide(root + "/")).FindImageFile(L"y.png"), root + "/y.png");

    // The program's resources: the name is handed on unchecked.
    const JsonSkinReadContext resources(L"::");
    // With the "::" root the name is joined straight after the prefix, with no separator and no
    // lookup on disk.
    EXPECT_EQ(resources.FindImageFile(L"Button.png"), "::Button.png");
    const json part = json::parse(R"([{"name": "R", "width": 4, "height": 4, "resize": "stretch",
                                        "imageFile": "Button.png", "imageLocX": 0, "imageLocY": 0}])");
    JsonSkinReadContext reader(L"::");
    // Reading a part through the resources root stores that joined name as the part's image file;
    // it is the only part, so begin() reaches it.
    reader.ReadParts(part);
    EXPECT_EQ(reader.GetParts().begin()->second->GetImage().file, "::Button.png");
}

// Images are found inside the skin's folders only: a name that is absolute or climbs out with
// ".." fails the read, even when it names an existing image, and for the resources too.
TEST_F(JsonSkinReadContextTest, ImageNamesStayInsideTheSkinFolders)
{
    TempFolder folder;
    folder.Write("outside.png");
    // inside.png sits in a subfolder of Images, so a name with a folder of its own is accepted as
    // long as it stays inside.
    folder.Write("Skin/Images/sub/inside.png");
    folder.Write("Skin/..x.png");
    // The skin is the "Skin" subfolder, so outside.png exists one level above the skin, where
    // "../outside.png" would reach it.
    const std::string skin = (folder.Path() / "Skin").string();
    const JsonSkinReadContext context(Wide(skin));
    EXPECT_EQ(Utf8(context.FindImageFile(L"sub/inside.png")), skin + "/Images/sub/inside.png");
    EXPECT_EQ(Utf8(context.FindImageFile(L"..x.png")), skin + "/..x.png")
        << "dots in a name are no component";

    const JsonSkinReadContext resources(L"::");
    // The absolute path of an existing file is among the names below, and it is refused all the
    // same.
    const std::string outside = (folder.Path() / "outside.png").string();
    // These names climb out with "..", either directly, after a folder, or with a backslash, or
    // they are absolute, or they start with a backslash; each must be refused.
    for (const std::string& name :
         {std::string("../outside.png"), std::string("Images/../../outside.png"),
          std::string("..\\outside.png"), std::string(".."), outside, std::string("\\outside.png")})
    {
        // Every name is tried on the folder reader and on the resources reader, and both must
        // refuse it.
        for (const JsonSkinReadContext* reader : {&context, &resources})
        {
            try
            {
                // The result is not used; only the throw matters.
                reader->FindImageFile(Wide(name));
                ADD_FAILURE() << name << " is accepted";
            }
            catch (const json::exception& error)
            {
                // The exact message, with the library prefix for a type_error of id 1000.
                EXPECT_STREQ(error.what(),
                             "[json.exception.type_error.1000] image file name leaves the skin's folders");
            }
        }
    }
    // Through a part: the read fails, the part is not entered.
    JsonSkinReadContext reader(Wide(skin));
    const json part = json::parse(R"([{"name": "Out", "width": 4, "height": 4, "resize": "stretch",
                                        "imageFile": "../outside.png", "imageLocX": 0, "imageLocY": 0}])");
    // The check is against the json::exception base, so any of its error kinds passes.
    EXPECT_THROW(reader.ReadParts(part), json::exception);
    // The failed record leaves no entry behind in the parts table.
    EXPECT_TRUE(reader.GetParts().empty());
}

TEST_F(JsonSkinReadContextTest, LayoutWithItsReferenceTexts)
{
    // One placement record per reference text; "size" gets the text, position and limits too.
    struct Case
    {
        // The reference text; the same text is used for the position, the size and both limits on
        // both axes.
        const char* text;
        ReferenceKind position;
        const char* positionName;
        ReferenceKind size;
        const char* sizeName;
        // Whether the limits keep a reference; only "self" turns it off and leaves the limit's
        // name empty.
        bool limitUsesReference;
        const char* limitName;
    };
    // "parent" and "client" become their own kinds with empty names. Any other word makes the
    // position Self under the raw text and the size a Sibling: "~WID~" and "~HGT~" choose width or
    // height and "~POS~" plain Sibling, each prefix dropped from the size name, while "~wid~" is
    // no prefix. Lowercase "children" reaches the limits as "Children".
    const Case cases[] = {
        {"parent", ReferenceKind::Parent, "", ReferenceKind::Parent, "", true, "parent"},
        {"client", ReferenceKind::Client, "", ReferenceKind::Client, "", true, "client"},
        {"self", ReferenceKind::Self, "self", ReferenceKind::Self, "", false, ""},
        {"Box", ReferenceKind::Self, "Box", ReferenceKind::Sibling, "Box", true, "Box"},
        {"~WID~Box", ReferenceKind::Self, "~WID~Box", ReferenceKind::SiblingWidth, "Box", true, "~WID~Box"},
        {"~HGT~Box", ReferenceKind::Self, "~HGT~Box", ReferenceKind::SiblingHeight, "Box", true, "~HGT~Box"},
        {"~POS~Box", ReferenceKind::Self, "~POS~Box", ReferenceKind::Sibling, "Box", true, "~POS~Box"},
        {"~wid~x", ReferenceKind::Self, "~wid~x", ReferenceKind::Sibling, "~wid~x", true, "~wid~x"},
        {"Parent", ReferenceKind::Self, "Parent", ReferenceKind::Sibling, "Parent", true, "Parent"},
        {"children", ReferenceKind::Self, "children", ReferenceKind::Sibling, "children", true, "Children"},
        {"Children", ReferenceKind::Self, "Children", ReferenceKind::Sibling, "Children", true, "Children"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const json reference = c.text;
        const json position = {{"anchor", 0.5},
                               {"docked", true},
                               {"relOffset", 0.25},
                               {"absOffset", -2.9},
                               {"reference", reference}};
        const json size = {{"relOffset", 1}, {"absOffset", 7}, {"reference", reference}};
        const json limit = {{"relOffset", 0}, {"absOffset", 100}, {"reference", reference}};
        const json axis = {{"position", position}, {"size", size}, {"minSize", limit}, {"maxSize", limit}};
        const json record = {{"clip", false}, {"zOrder", 3},        {"tabStop", -1},     {"visible", false},
                             {"lOrder", 2},   {"xPlacement", axis}, {"yPlacement", axis}};
        // ReadLayout is static, so a layout needs no read context or name tables.
        const RCPtr<NV::LLayoutDescriptor> layout = JsonSkinReadContext::ReadLayout(record);
        ASSERT_TRUE(layout);
        EXPECT_FALSE(layout->clip);
        EXPECT_EQ(layout->zOrder, 3);
        EXPECT_EQ(layout->tabStop, -1);
        EXPECT_FALSE(layout->visible);
        EXPECT_EQ(layout->lOrder, 2);
        EXPECT_TRUE(layout->enabled && layout->dpiScaled) << "fields the record lacks keep their defaults";
        // The same axis record is used for x (0) and y (1), so both axes must read back the same
        // values.
        for (const std::int32_t axisIndex : {0, 1})
        {
            NV::PositionPlacement readPosition;
            NV::PlacementReference readSize;
            // GetPlacement fills the position and size for one axis and must return S_OK for both
            // indices.
            ASSERT_EQ(layout->GetPlacement(axisIndex, readPosition, readSize), S_OK);
            EXPECT_EQ(readPosition.anchor, 0.5f);
            EXPECT_TRUE(readPosition.docked);
            EXPECT_EQ(readPosition.relOffset, 0.25f);
            EXPECT_EQ(readPosition.absOffset, -2.0) << "an integer, stored as a double";
            EXPECT_EQ(readPosition.kind, c.position);
            EXPECT_EQ(readPosition.referenceName, c.positionName);
            EXPECT_EQ(readSize.kind, c.size);
            EXPECT_EQ(readSize.referenceName, c.sizeName);
            EXPECT_EQ(readSize.relOffset, 1.0f);
            EXPECT_EQ(readSize.absOffset, 7.0);
            // The limits are not part of GetPlacement; they sit in separate x and y fields of the
            // layout.
            const NV::SizeLimit& minimum = axisIndex == 0 ? layout->xMinSize : layout->yMinSize;
            const NV::SizeLimit& maximum = axisIndex == 0 ? layout->xMaxSize : layout->yMaxSize;
            for (const NV::SizeLimit* l : {&minimum, &maximum})
            {
                EXPECT_EQ(l->useReference, c.limitUsesReference);
                EXPECT_EQ(l->referenceName, c.limitName);
                // The limit's absOffset of 100 comes back as the double 100.0; its relOffset is
                // not checked here.
                EXPECT_EQ(l->absOffset, 100.0);
            }
        }
    }
}

TEST_F(JsonSkinReadContextTest, LayoutMembersAreAllRequired)
{
    // A limit refers to "self" and the position to "parent", one each of the keyword references.
    const json limit = {{"relOffset", 0}, {"absOffset", 0}, {"reference", "self"}};
    const json axis = {
        {"position",
         {{"anchor", 0}, {"docked", false}, {"relOffset", 0}, {"absOffset", 0}, {"reference", "parent"}}},
        {"size", limit},
        {"minSize", limit},
        {"maxSize", limit}};
    const json record = {{"clip", true}, {"zOrder", 0},        {"tabStop", 0},      {"visible", true},
                         {"lOrder", 0},  {"xPlacement", axis}, {"yPlacement", axis}};
    // The full record reads, so each failure below comes only from the single member that was
    // changed.
    EXPECT_TRUE(JsonSkinReadContext::ReadLayout(record));
    // Removing any one top-level member throws out_of_range, the library's error for a missing
    // key; none of them has a default.
    for (const char* member : {"clip", "zOrder", "tabStop", "visible", "lOrder", "xPlacement", "yPlacement"})
    {
        json partial = record;
        partial.erase(member);
        EXPECT_THROW(JsonSkinReadContext::ReadLayout(partial), json::out_of_range) << member;
    }
    json noMaxSize = record;
    // The nested "maxSize" of a single axis is also required.
    noMaxSize["yPlacement"].erase("maxSize");
    EXPECT_THROW(JsonSkinReadContext::ReadLayout(noMaxSize), json::out_of_range);
    json numericClip = record;
    numericClip["clip"] = 1;
    // "clip" must be a JSON boolean; the number 1 is not converted and gives a type_error.
    EXPECT_THROW(JsonSkinReadContext::ReadLayout(numericClip), json::type_error);
}

TEST_F(JsonSkinReadContextTest, FontDefaultsAndMembers)
{
    bool inherits = false;
    RCPtr<NV::LFontDescriptor> font = JsonSkinReadContext::ReadFont(json::parse(R"({"size": 12})"), inherits);
    ASSERT_TRUE(font);
    EXPECT_TRUE(inherits);
    // With only "size" given, the family is empty, the style and both overflows are -1, and the
    // size is not relative.
    EXPECT_EQ(font->GetSize(), 12.0f);
    EXPECT_TRUE(font->GetFamily().IsEmpty());
    EXPECT_EQ(font->GetStyle(), -1);
    EXPECT_FALSE(font->GetSizeIsRelative());
    EXPECT_EQ(font->GetXOverflow(), -1);
    EXPECT_EQ(font->GetYOverflow(), -1);

    // Every member is given; the overflow words "wrap" and "expand" map to their named values.
    font = JsonSkinReadContext::ReadFont(
        json::parse(R"({"inheritsFromParent": false, "sizeIsRelative": true, "family": "Arial",
                        "size": 1.5, "style": 1, "xOverflow": "wrap", "yOverflow": "expand"})"),
        inherits);
    EXPECT_FALSE(inherits);
    EXPECT_TRUE(font->GetSizeIsRelative());
    EXPECT_EQ(font->GetFamily(), "Arial");
    EXPECT_EQ(font->GetSize(), 1.5f);
    EXPECT_EQ(font->GetStyle(), 1);
    EXPECT_EQ(font->GetXOverflow(), NV::LFontDescriptor::kWrap);
    EXPECT_EQ(font->GetYOverflow(), NV::LFontDescriptor::kExpand);

    inherits = false;
    // Overflow words are matched case for case: "Clip" gives a type_error.
    EXPECT_THROW(JsonSkinReadContext::ReadFont(json::parse(R"({"xOverflow": "Clip"})"), inherits),
                 json::type_error);
    // "inheritsFromParent" must be a boolean; the number 1 gives a type_error.
    EXPECT_THROW(JsonSkinReadContext::ReadFont(json::parse(R"({"inheritsFromParent": 1})"), inherits),
                 json::type_error);
    EXPECT_FALSE(inherits) << "a failed read hands nothing back";
}

TEST_F(JsonSkinReadContextTest, CreateParamsLaterIdReplaces)
{
    // "LIMIT" appears twice and the later record replaces the earlier one as a whole, its type and
    // its value both.
    const RCPtr<NV::LCreateParamTable> table = JsonSkinReadContext::ReadCreateParams(json::parse(R"([
        {"id": "LIMIT", "type": "integer", "value": "5"},
        {"id": "WANTS_TAB", "type": "bool", "value": "true"},
        {"id": "LIMIT", "type": "string", "value": "five"}])"));
    ASSERT_TRUE(table);
    // Three records give two ids, because of the repeated "LIMIT".
    ASSERT_EQ(table->GetCount(), 2u);
    const auto& params = table->GetParams();
    EXPECT_EQ(params.at(L"LIMIT").value, "five");
    // The type is written in lowercase in the JSON and stored capitalized: "string" becomes
    // "String" and "bool" becomes "Boolean".
    EXPECT_EQ(params.at(L"LIMIT").type, "String");
    EXPECT_EQ(params.at(L"WANTS_TAB").value, "true");
    EXPECT_EQ(params.at(L"WANTS_TAB").type, "Boolean");
    // An empty array gives an empty table, not a null pointer.
    EXPECT_EQ(JsonSkinReadContext::ReadCreateParams(json::array())->GetCount(), 0u);

    // The records must come as an array; a single object gives a type_error.
    EXPECT_THROW(JsonSkinReadContext::ReadCreateParams(json::parse(R"({"id": "A"})")), json::type_error);
    // Only lowercase type words are accepted, so "Integer" is refused.
    EXPECT_THROW(JsonSkinReadContext::ReadCreateParams(
                     json::parse(R"([{"id": "A", "type": "Integer", "value": "1"}])")),
                 json::type_error);
    // The value must be a JSON string; the number 1 gives a type_error.
    EXPECT_THROW(
        JsonSkinReadContext::ReadCreateParams(json::parse(R"([{"id": "A", "type": "real", "value": 1}])")),
        json::type_error);
    // "value" is required, so leaving it out gives out_of_range.
    EXPECT_THROW(JsonSkinReadContext::ReadCreateParams(json::parse(R"([{"id": "A", "type": "real"}])")),
                 json::out_of_range);
}

TEST_F(JsonSkinReadContextTest, StringTableFirstIdAndFirstLanguageWin)
{
    // For "OK" the first record is the one kept, and within it the first text for each lcid: 9
    // keeps "OK" and not "later". The second "OK" record is dropped, "help" and all.
    const RCPtr<NV::LStringTable> table = JsonSkinReadContext::ReadStringTable(json::parse(R"([
        {"id": "OK", "strings": [{"lcid": 9, "text": "OK"}, {"lcid": 1031, "text": "Gut"},
                                 {"lcid": 9, "text": "later"}]},
        {"id": "OK", "help": "ignored", "strings": [{"lcid": 9, "text": "other"}]},
        {"id": "CANCEL", "help": "the button", "strings": []}])"));
    ASSERT_TRUE(table);
    NV::NamedStringMap entry;
    ASSERT_TRUE(table->GetEntry(L"OK", entry));
    // The first "OK" record has no "help", so the kept entry's help text is empty.
    EXPECT_TRUE(entry.helpText.IsEmpty());
    // Three texts give two languages, because lcid 9 repeats.
    ASSERT_EQ(entry.texts.size(), 2u);
    EXPECT_EQ(entry.texts.at(9), "OK");
    EXPECT_EQ(entry.texts.at(1031), "Gut");
    // "CANCEL" has an empty "strings" array but is still entered, with its help text.
    ASSERT_TRUE(table->GetEntry(L"CANCEL", entry));
    EXPECT_EQ(entry.helpText, "the button");
    EXPECT_TRUE(entry.texts.empty());

    // "strings" is required, and each string needs its "text"; a missing one gives out_of_range.
    EXPECT_THROW(JsonSkinReadContext::ReadStringTable(json::parse(R"([{"id": "A"}])")), json::out_of_range);
    EXPECT_THROW(
        JsonSkinReadContext::ReadStringTable(json::parse(R"([{"id": "A", "strings": [{"lcid": 9}]}])")),
        json::out_of_range);
    // "strings" must be an array, and so must the top level; an object in either place gives a
    // type_error.
    EXPECT_THROW(JsonSkinReadContext::ReadStringTable(json::parse(R"([{"id": "A", "strings": {}}])")),
                 json::type_error);
    EXPECT_THROW(JsonSkinReadContext::ReadStringTable(json::parse("{}")), json::type_error);
}
} // namespace

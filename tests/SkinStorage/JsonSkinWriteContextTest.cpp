// Writing skin records as JSON: every record kind against a golden text (member order, members
// left out, floats in their shortest text, fractions of absolute offsets, colour texts, bare image names,
// enumeration and reference texts), string tables and creation parameters in key order, the
// application skin that must not read back as a reference to a stored file, and the values
// without a keyword that fail the write instead of producing a file the reader refuses.
#include "JsonWriteTesting.h"

#include "SkinModel/LCreateParamTable.h"
#include "SkinStorage/JsonValueConversions.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using JsonWriteTesting::Dump;
using JsonWriteTesting::Golden;
using JsonWriteTesting::Json;
using JsonWriteTesting::Model;
using NV::JsonSkinWriteContext;
using NV::LColorizer;
using NV::LVisualPartDescriptor;
using NV::RCPtr;
using NV::ReferenceKind;
using SkinTesting::Colour;
using SkinTesting::Utf8;
using SkinTesting::Wide;
using String = NV::StringT<wchar_t, char>;

// Adds nothing to SkinFixture. Each test reads a model from a JSON document, writes records back
// and compares them with golden text.
class JsonSkinWriteContextTest : public SkinTesting::SkinFixture
{
};

TEST_F(JsonSkinWriteContextTest, ColorizerRecords)
{
    Model model(JsonWriteTesting::Document());
    const auto colorizer = [&](const std::string& name)
    {
        return model.Context().GetColorizers().at(Wide(name));
    };
    // Members are written in the order name, color, type. A solid colorizer writes no gradient
    // members.
    EXPECT_EQ(Dump(JsonSkinWriteContext::WriteColorizer(*colorizer("Solid"))),
              Golden(R"({"name": "Solid", "color": "#11223344", "type": "solid"})"));
    EXPECT_EQ(Dump(JsonSkinWriteContext::WriteColorizer(*colorizer("Linear"))),
              Golden(R"({"name": "Linear", "color": "#FF000080", "type": "linearGradient",
                         "gradientEndColor": "#00FF00FF", "gradientStartX": 0.15,
                         "gradientStartY": 0.0, "gradientEndX": 1.0, "gradientEndY": 0.5})"));

    // The reader makes radial gradients solid, so a radial one comes from elsewhere (the editor).
    const RCPtr<LColorizer> radial = LColorizer::FindOrCreate(
        L"Round", LColorizer::kRadialGradient, Colour(0x80FF0000), Colour(0xFF0000FF), 0, 0, 0.25f, 1);
    EXPECT_EQ(Dump(JsonSkinWriteContext::WriteColorizer(*radial)),
              Golden(R"({"name": "Round", "color": "#FF000080", "type": "radialGradient",
                         "gradientEndColor": "#0000FFFF", "gradientStartX": 0.0, "gradientStartY": 0.0,
                         "gradientEndX": 0.25, "gradientEndY": 1.0})"));
}

TEST_F(JsonSkinWriteContextTest, PartRecordsAndImageNames)
{
    Model model(JsonWriteTesting::Document());
    // A part with both a colorizer and an image writes the colorizer and its alpha mod before the
    // image and mask members.
    EXPECT_EQ(Dump(JsonSkinWriteContext::WritePart(*model.Part("Sheet"))),
              Golden(R"({"name": "Sheet", "width": 4, "height": 4, "resize": "center", "colorizer": "Linear",
                         "colorizerAlphaMod": 0.5, "imageFile": "sheet.png", "imageLocX": 1, "imageLocY": 2,
                         "maskFile": "mask.png", "maskLocX": 3, "maskLocY": 4})"))
        << "the colorizer's members come before the image";
    // A part with only a colorizer writes no image members, but its alpha mod is written even at
    // 1.0.
    EXPECT_EQ(Dump(JsonSkinWriteContext::WritePart(*model.Part("Fill"))),
              Golden(R"({"name": "Fill", "width": 10, "height": 20, "resize": "tile", "colorizer": "Solid",
                         "colorizerAlphaMod": 1.0})"));

    // The last two location values become the part's width and height (8, 9). The path mixes both
    // separators and the mask carries a "::" prefix, yet each is written as a bare name. With a
    // null colorizer, no colorizer members are written.
    const NV::LImageLocation image{L"C:\\Skins\\Images/knob.png", 5, 6, 8, 9};
    const NV::LImageLocation mask{L"::KnobMask", 0, 1, 8, 9};
    const RCPtr<LVisualPartDescriptor> knob = LVisualPartDescriptor::FindOrCreateWithImage(
        L"Knob", image, LVisualPartDescriptor::kStretch, nullptr, 1, mask);
    EXPECT_EQ(Dump(JsonSkinWriteContext::WritePart(*knob)),
              Golden(R"({"name": "Knob", "width": 8, "height": 9, "resize": "stretch",
                         "imageFile": "knob.png", "imageLocX": 5, "imageLocY": 6, "maskFile": "KnobMask",
                         "maskLocX": 0, "maskLocY": 1})"));

    // Only the text after the last '/' or '\\' is kept, and a leading "::" is dropped. So
    // "::Images/../c.png" gives "c.png" and "folder/" gives an empty name.
    for (const auto& [stored, written] :
         std::vector<std::pair<std::string, std::string>>{{"/home/skin/Images/a.png", "a.png"},
                                                          {"\\\\server\\share\\b.png", "b.png"},
                                                          {"::Name", "Name"},
                                                          {"::Images/../c.png", "c.png"},
                                                          {"plain.png", "plain.png"},
                                                          {"folder/", ""}})
        EXPECT_EQ(Utf8(JsonSkinWriteContext::ImageFileName(Wide(stored))), written) << stored;
}

TEST_F(JsonSkinWriteContextTest, NonClientListsAndDockedParts)
{
    Model model(JsonWriteTesting::Document());
    const auto& list = model.Context().GetNonClientLists().at(L"Frame");
    EXPECT_EQ(Dump(JsonSkinWriteContext::WriteNonClientList(*list)), Golden(
                                                                         R"({"name": "Frame",
                "parts": [{"name": "Edge", "offsetLeft": 1, "offsetTop": 2, "width": 3}]})"));

    NV::LDockPlacement placement;
    // The mask sets only the right and bottom bits. So left (9) is skipped, right (-1) and bottom
    // (0) are written, width (7) is skipped because hasWidth is unset, and height (5) is written
    // because hasHeight is set.
    placement.mask = NV::LDockPlacement::kRight | NV::LDockPlacement::kBottom;
    placement.left = 9;
    placement.right = -1;
    placement.hasHeight = true;
    placement.height = 5;
    placement.width = 7;
    const RCPtr<NV::LDockedPart> docked = NV::LDockedPart::Create(model.Part("Edge"), placement);
    EXPECT_EQ(Dump(JsonSkinWriteContext::WriteDockedPart(*docked)),
              Golden(R"({"name": "Edge", "offsetRight": -1, "offsetBottom": 0, "height": 5})"))
        << "offsets and sizes only where the placement sets them";
}

TEST_F(JsonSkinWriteContextTest, LookRecordsAndLookLists)
{
    Model model(JsonWriteTesting::Document());
    const std::string text =
        R"("text": {"xAlignment": 0.5, "xRelOffset": [0.0, 1.0], "xAbsOffset": [2, -2], "yAlignment": 0.25,
                    "yRelOffset": [0.0, 1.0], "yAbsOffset": [0, 0], "part": "Ink"})";
    EXPECT_EQ(Dump(JsonSkinWriteContext::WriteLook(*model.Look("Normal"))),
              Golden(R"({"name": "Normal", "clientPart": {"name": "Fill", "offsetLeft": 1, "offsetTop": 2,
                         "offsetRight": 3, "offsetBottom": 4}, "nonClientList": "Frame", )" +
                     text + "}"));
    // A look without a non-client list or text writes neither member.
    EXPECT_EQ(Dump(JsonSkinWriteContext::WriteLook(*model.Look("Plain"))),
              Golden(R"({"name": "Plain", "clientPart": {"name": "Sheet", "offsetLeft": 0, "offsetTop": 0,
                         "offsetRight": 0, "offsetBottom": 0}})"));

    // A handle whose text is overridden writes the override, part included; its client part and
    // list stay the base's.
    NV::LLookTextPlacement placement;
    // Apart from these two values the placement keeps its defaults, which appear as zeros in the
    // expected text.
    placement.xAlignment = 1;
    placement.yAbsOffset[1] = 3;
    RCPtr<NV::LLookDescriptor> overridden = model.Look("Normal")->Clone(true);
    overridden->SetOverrides(nullptr, NV::LNonClientList::EmptyNonClientList(),
                             NV::LLookTextDescriptor::Create(placement, model.Part("Spare"), nullptr));
    EXPECT_EQ(Dump(JsonSkinWriteContext::WriteLook(*overridden)),
              Golden(R"({"name": "Normal", "clientPart": {"name": "Fill", "offsetLeft": 1, "offsetTop": 2,
                         "offsetRight": 3, "offsetBottom": 4}, "nonClientList": "Frame",
                         "text": {"xAlignment": 1.0, "xRelOffset": [0.0, 0.0], "xAbsOffset": [0, 0],
                                  "yAlignment": 0.0, "yRelOffset": [0.0, 0.0], "yAbsOffset": [0, 3],
                                  "part": "Spare"}})"));
    // "No text" has no part to name: the record leaves its text out rather than name none.
    overridden->SetOverrides(nullptr, nullptr, NV::LLookTextDescriptor::NoTextDescriptor());
    EXPECT_FALSE(JsonSkinWriteContext::WriteLook(*overridden).contains("text"));

    const NV::ControlSkinMap& controls = model.Context().GetControlSkins();
    // A null slot is written as null so later looks keep their index, and an empty list is written
    // as [].
    EXPECT_EQ(
        Dump(JsonSkinWriteContext::WriteLookList(controls.at({L"Button", L"Plain", {}})->GetLookList())),
        Golden(R"(["Normal", null, "Plain"])"));
    EXPECT_EQ(Dump(JsonSkinWriteContext::WriteLookList(controls.at({L"Label", L"Bare", {}})->GetLookList())),
              Golden("[]"));
}

TEST_F(JsonSkinWriteContextTest, ControlAndChildRecords)
{
    nlohmann::json document = JsonWriteTesting::Document();
    nlohmann::json panel = JsonWriteTesting::Child("panel", "Panel", "Box");
    // Both tables are given out of key order so the test can show they are written sorted. Params
    // become Count then Mode, tables EMPTY then TITLE, and strings lcid 4 then 9. The table
    // without "help" writes an empty help.
    panel["createParams"] = {{{"id", "Mode"}, {"type", "string"}, {"value", "x"}},
                             {{"id", "Count"}, {"type", "integer"}, {"value", "5"}}};
    panel["stringTable"] = {
        {{"id", "TITLE"},
         {"help", "h"},
         {"strings", {{{"lcid", 9}, {"text", "Title"}}, {{"lcid", 4}, {"text", "Titel"}}}}},
        {{"id", "EMPTY"}, {"strings", nlohmann::json::array()}}};
    panel["font"] = {{"inheritsFromParent", false}};
    // A child with an empty name still writes "name": "".
    nlohmann::json label = JsonWriteTesting::Child("", "Label", "Bare");
    label["font"] = {
        {"size", 1.5}, {"sizeIsRelative", true}, {"style", 1}, {"family", "Sans"}, {"yOverflow", "wrap"}};
    document["controls"].push_back({{"class", "Panel"},
                                    {"skin", "Box"},
                                    {"lookList", {"Plain"}},
                                    {"subControls", {JsonWriteTesting::Child("ok", "Button", "Plain")}}});
    document["skins"] = {{{"name", "Main"}, {"subControls", {panel, label}}}};
    Model model(document);

    // Both children must write this same layout text.
    const std::string layout =
        R"({"clip": true, "zOrder": 1, "lOrder": 2, "tabStop": -1, "visible": false,
            "xPlacement": {"position": {"anchor": 0.15, "docked": true, "reference": "sibling",
                                        "relOffset": 0.5, "absOffset": 60.0},
                           "size": {"reference": "parent", "relOffset": 0.0, "absOffset": 7.0},
                           "minSize": {"reference": "children", "relOffset": 0.0, "absOffset": 0.0},
                           "maxSize": {"reference": "self", "relOffset": 0.0, "absOffset": 100.0}},
            "yPlacement": {"position": {"anchor": 0.0, "docked": false, "reference": "client",
                                        "relOffset": 0.0, "absOffset": 0.0},
                           "size": {"reference": "self", "relOffset": 1.0, "absOffset": 0.0},
                           "minSize": {"reference": "self", "relOffset": 0.0, "absOffset": 0.0},
                           "maxSize": {"reference": "sibling", "relOffset": 0.0, "absOffset": 0.0}}})";
    EXPECT_EQ(Dump(JsonSkinWriteContext::WriteChildRecord(*model.Control(0))),
              Golden(R"({"name": "panel", "class": "Panel", "skin": "Box",
                         "createParams": [{"id": "Count", "type": "integer", "value": "5"},
                                          {"id": "Mode", "type": "string", "value": "x"}],
                         "stringTable": [{"id": "EMPTY", "help": "", "strings": []},
                                         {"id": "TITLE", "help": "h",
                                          "strings": [{"lcid": 4, "text": "Titel"},
                                                      {"lcid": 9, "text": "Title"}]}],
                         "layout": )" +
                     layout + R"(, "font": {"inheritsFromParent": false}})"));
    // The font members follow the writer's fixed order, not the order the document gave them.
    EXPECT_EQ(Dump(JsonSkinWriteContext::WriteChildRecord(*model.Control(1))),
              Golden(R"({"name": "", "class": "Label", "skin": "Bare", "layout": )" + layout +
                     R"(, "font": {"sizeIsRelative": true, "family": "Sans", "size": 1.5, "style": 1,
                                   "yOverflow": "wrap"}})"));

    // A control skin writes its children in place, with no "name" and no "storage" of its own.
    model.Control(0)->GetSkin()->SetExternal(true);
    const Json control = JsonSkinWriteContext::WriteControl(*model.Control(0));
    EXPECT_EQ(Dump(control),
              Golden(R"({"class": "Panel", "skin": "Box", "lookList": ["Plain"], "subControls": [)" +
                     Dump(JsonSkinWriteContext::WriteChildRecord(
                         **model.Control(0)->GetSkin()->GetChildren()->GetAt(0))) +
                     "]}"));
    EXPECT_EQ(JsonSkinWriteContext::WriteChildRecord(*model.Control(0))["storage"], "external");
    // With no children, no subControls member is written.
    EXPECT_EQ(Dump(JsonSkinWriteContext::WriteControl(*model.Control(1))),
              Golden(R"({"class": "Label", "skin": "Bare", "lookList": []})"));
}

TEST_F(JsonSkinWriteContextTest, PlacementReferenceTexts)
{
    // Each kind gets the same referenceName. Parent, Client and Self write their keyword instead
    // of it, and the width and height sibling kinds add a prefix.
    for (const auto& [kind, written] :
         std::vector<std::pair<ReferenceKind, std::string>>{{ReferenceKind::Parent, "parent"},
                                                            {ReferenceKind::Client, "client"},
                                                            {ReferenceKind::Self, "self"},
                                                            {ReferenceKind::Sibling, "sibling"},
                                                            {ReferenceKind::SiblingWidth, "~WID~sibling"},
                                                            {ReferenceKind::SiblingHeight, "~HGT~sibling"}})
    {
        NV::PlacementReference size;
        size.kind = kind;
        size.referenceName = L"sibling";
        // relOffset is left unset and written as 0.0, while absOffset keeps its fraction.
        size.absOffset = 60.5;
        EXPECT_EQ(Dump(JsonSkinWriteContext::WritePlacementSize(size)),
                  Golden(R"({"reference": ")" + written + R"(", "relOffset": 0.0, "absOffset": 60.5})"));
    }
    // "Children" is written as the keyword "children", while another name passes through
    // unchanged.
    for (const auto& [name, written] : std::vector<std::pair<std::string, std::string>>{
             {"Children", "children"}, {"children", "children"}, {"other", "other"}})
    {
        NV::SizeLimit limit;
        limit.useReference = true;
        limit.referenceName = Wide(name);
        EXPECT_EQ(JsonSkinWriteContext::WritePlacementLimit(limit)["reference"], written) << name;
    }
    // Without useReference set, the limit writes "self" whatever name it holds.
    NV::SizeLimit fixed;
    fixed.referenceName = L"ignored";
    EXPECT_EQ(JsonSkinWriteContext::WritePlacementLimit(fixed)["reference"], "self");
}

TEST_F(JsonSkinWriteContextTest, Fonts)
{
    // A default font inherited from the parent writes nothing. One that does not inherit writes
    // only that fact. A skin font writes nothing for a default font or for none.
    const RCPtr<NV::LFontDescriptor> font = NV::LFontDescriptor::Create();
    EXPECT_EQ(Dump(JsonSkinWriteContext::WriteFont(font, true)), "{}")
        << "a default inherited font says nothing";
    EXPECT_EQ(Dump(JsonSkinWriteContext::WriteFont(font, false)), Golden(R"({"inheritsFromParent": false})"));
    EXPECT_EQ(Dump(JsonSkinWriteContext::WriteSkinFont(font)), "{}");
    EXPECT_EQ(Dump(JsonSkinWriteContext::WriteSkinFont(nullptr)), "{}");
    font->SetFamily(L"Serif");
    font->SetSize(9.5f);
    font->SetStyle(0);
    font->SetSizeIsRelative(true);
    font->SetXOverflow(NV::LFontDescriptor::kClip);
    EXPECT_EQ(Dump(JsonSkinWriteContext::WriteSkinFont(font)),
              Golden(R"({"family": "Serif", "size": 9.5, "style": 0})"))
        << "a skin's font has only family, size and style";
}

TEST_F(JsonSkinWriteContextTest, ApplicationSkinRecords)
{
    nlohmann::json document = JsonWriteTesting::Document();
    // Dark carries every member an application skin can have, while Bare has only an empty font.
    document["skins"] = {{{"name", "Dark"},
                          {"suffixes", {"Large"}},
                          {"font", {{"family", "Sans"}}},
                          {"stringTable", {{{"id", "A"}, {"strings", {{{"lcid", 9}, {"text", "a"}}}}}}},
                          {"subControls", {JsonWriteTesting::Child("b", "Button", "Plain")}}},
                         {{"name", "Bare"}, {"font", nlohmann::json::object()}}};
    Model model(document);
    // The context's collector gathers the controls met while writing children.
    JsonSkinWriteContext context(L"::", 1, nullptr);
    EXPECT_EQ(
        Dump(context.WriteAppSkin(model.Skin(0))),
        Golden(R"({"name": "Dark", "suffixes": ["Large"], "font": {"family": "Sans"},
                         "stringTable": [{"id": "A", "help": "", "strings": [{"lcid": 9, "text": "a"}]}],
                         "subControls": [)" +
               Dump(JsonSkinWriteContext::WriteChildRecord(*model.Skin(0)->GetControls().GetAt(0)->Get())) +
               "]}"));
    EXPECT_EQ(context.GetCollector().GetControls().size(), 1u) << "writing the children collected them";

    // {"name": "Bare"} alone would stand for a stored skin file that does not exist.
    const Json bare = context.WriteAppSkin(model.Skin(1));
    EXPECT_EQ(Dump(bare), Golden(R"({"name": "Bare", "subControls": []})"));
    EXPECT_TRUE(model.Context().ReadSkin(nlohmann::json::parse(bare.dump()))) << "it reads back in place";

    // The inner catch checks the message and rethrows, so both the exception type and its text are
    // verified.
    EXPECT_THROW(
        {
            try
            {
                context.WriteAppSkin(nullptr);
            }
            catch (const std::runtime_error& error)
            {
                EXPECT_STREQ(error.what(), "application skin is nullptr");
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(JsonSkinWriteContextTest, ValuesWithoutAKeywordFailTheWrite)
{
    // Fit resizing has no keyword in the format, so writing the part throws instead of producing a
    // file the reader would refuse.
    const RCPtr<LColorizer> grey = LColorizer::FindOrCreateUnnamed(0, Colour(0xFF808080), {}, 0, 0, 0, 0);
    const RCPtr<LVisualPartDescriptor> fitted = LVisualPartDescriptor::FindOrCreateWithColorizer(
        L"Fitted", grey, {1, 1}, LVisualPartDescriptor::kFit, 1, {});
    EXPECT_THROW(JsonSkinWriteContext::WritePart(*fitted), std::runtime_error);

    // A parameter type of "Colour" has no keyword, and neither does an empty type.
    const RCPtr<NV::LCreateParamTable> params =
        NV::LCreateParamTable::Create({{L"Tint", {L"red", L"Colour"}}});
    EXPECT_THROW(JsonSkinWriteContext::WriteCreateParams(*params), std::runtime_error);
    const RCPtr<NV::LCreateParamTable> unset = NV::LCreateParamTable::Create({{L"Tint", {L"red", L""}}});
    EXPECT_THROW(JsonSkinWriteContext::WriteCreateParams(*unset), std::runtime_error);

    const RCPtr<NV::LFontDescriptor> font = NV::LFontDescriptor::Create();
    // A yOverflow of 3 has no keyword either.
    font->SetYOverflow(3);
    EXPECT_THROW(JsonSkinWriteContext::WriteFont(font, true), std::runtime_error);
}
// A float is written as the shortest text that reads back to it, whatever its value: the text a
// person would write (1.1, not 1.100000023841858), so a hand-written descriptor saves unchanged.
TEST_F(JsonSkinWriteContextTest, RealsAreTheShortestTextThatReadsBackToTheFloat)
{
    // Serialises a position's relOffset into the exact text the writer would put in a file.
    const auto written = [](float value)
    {
        NV::PositionPlacement position;
        position.relOffset = value;
        return JsonSkinWriteContext::Serialise(
            JsonSkinWriteContext::WritePlacementPosition(position)["relOffset"]);
    };
    // 1.0 keeps ".0" so it still reads as a real. 2^24 is written in full as "16777216.0", and the
    // largest float as "3.4028235e+38".
    for (const auto& [value, text] :
         std::vector<std::pair<float, std::string>>{{1.1f, "1.1"},
                                                    {0.15f, "0.15"},
                                                    {1.0f, "1.0"},
                                                    {-0.5f, "-0.5"},
                                                    {1e-7f, "1e-07"},
                                                    {3.4028235e38f, "3.4028235e+38"},
                                                    {16777216.0f, "16777216.0"}})
        EXPECT_EQ(written(value), text) << text;

    // The significant digits of a number's text.
    const auto digits = [](const std::string& text)
    {
        // Counts significant digits by taking the text before any exponent, keeping only digits
        // and trimming zeros at both ends. "1.100e5" gives "11", which is 2; an all-zero mantissa
        // gives 0.
        std::string mantissa = text.substr(0, text.find_first_of("eE"));
        std::erase_if(mantissa, [](char c) { return c < '0' || c > '9'; });
        mantissa.erase(0, mantissa.find_first_not_of('0'));
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        return mantissa.size();
    };
    // The fixed seed makes every run test the same 20000 bit patterns, subnormals included. NaN
    // and infinities are skipped.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i)
    {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value))
            continue;
        const std::string text = written(value);
        // Comparing bits also tells -0.0 from 0.0, which == would treat as equal.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(NV::JsonToFloat(nlohmann::json::parse(text))),
                  std::bit_cast<std::uint32_t>(value))
            << text;
        // to_chars with no format gives the shortest text that reads back to the float, and 32
        // characters hold any such text. The writer may not use more significant digits than it
        // does.
        char shortest[32];
        const std::to_chars_result end = std::to_chars(shortest, shortest + sizeof shortest, value);
        EXPECT_LE(digits(text), digits(std::string(shortest, end.ptr))) << text;
    }
}
} // namespace

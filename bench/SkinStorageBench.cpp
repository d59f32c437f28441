// The skin descriptor's storage, timed against the libraries it stands on: a generated descriptor
// of a skin editor's size (500 controls in 20 application skins, each skin with its colorizers,
// image and colour parts, non-client lists, looks with texts, control skins, string tables in 9
// languages; the "Framework.Skinning" skin and the knobs' control skins stored in files of their
// own) in a skin root under the temporary folder, and the same content in the XML form (whose one
// application string table, which every skin gets a copy of, holds the first skin's messages).
//
//   1. Load: the control factory's LoadApplication of the skin root (every file read, parsed and
//      built into the skin model) against the JSON library's own parse of the same files into its
//      documents, each released after its parse as the reader releases its own: the floor that
//      any reader of these files spends. Goal: at most 3 times the floor.
//   2. Save: the factory's SaveApplication of the loaded descriptor (the documents made from the
//      model, serialised and each file replaced through a synced temporary file) against the JSON
//      library's dump of the parsed documents into the same files, replaced the same way.
//      Goal: at most 3 times the floor.
//   3. XML: the factory's LoadXmlApplication of the XML form against expat's own parse of the
//      same three files (every element and attribute handed to handlers that do nothing). Goal: at
//      most 3 times the floor.
//
// The generated files are first loaded and saved once, so that the files timed are those the
// storage writes, and the save of a loaded descriptor must give them back byte for byte (else the
// exit status is 1, as it is when a load or save fails). Each pair runs interleaved, one of each
// in turn, and the figure is the ratio of the medians, so the machine's load weighs on both alike.
//
// Built a second time as SkinStorageMemoryBench with the counting allocator (HeapCounter.h): it
// prints the peak of the heap during a load, and what the loaded descriptor keeps, beside the
// files' size and the JSON library's documents of the same files.
//
// Options: --rounds <n> (default 25); --keep <folder> generates into that folder and leaves it;
// --only load|save|xml times that figure alone (for a profile of it).
#include "ControlBase/LControlFactory.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinUtils/SkinUtils.h"
#include "bench/support/BenchSystem.h"

#include <expat.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifdef SKIN_STORAGE_BENCH_HEAP
#include "HeapCounter.h"
#endif

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;
using String = NV::StringT<wchar_t, char>;

// ---------------------------------------------------------------------------------------------
// The generated descriptor

constexpr int kSkins = 20;
constexpr const char* kApplicationName = "SkinBenchApp";
constexpr const char* kFrameworkSkin = "Framework.Skinning";

struct Language
{
    int lcid;
    const char* update;
    const char* device;
};
// English, German, French, Italian, Spanish, Japanese, Chinese, Russian, Portuguese.
const Language kLanguages[] = {
    {9, "Update the firmware", "Connected device"},
    {7, "Firmware aktualisieren", "Verbundenes Gerät"},
    {12, "Mettre à jour le micrologiciel", "Appareil connecté"},
    {16, "Aggiorna il firmware", "Dispositivo collegato"},
    {10, "Actualizar el firmware", "Dispositivo conectado"},
    {17, "ファームウェアを更新", "接続されたデバイス"},
    {4, "更新固件", "已连接的设备"},
    {25, "Обновить прошивку", "Подключённое устройство"},
    {22, "Atualizar o firmware", "Dispositivo ligado"},
};

const char* const kButtonStates[] = {"Normal",       "Hover",          "Pressed", "Focused",
                                     "FocusedHover", "FocusedPressed", "Disabled"};
const char* const kTextColours[] = {"White", "Ink", "Muted", "Accent"};

std::string Prefix(int skin)
{
    if (skin == kSkins - 1)
        return "FS";
    char text[8];
    std::snprintf(text, sizeof text, "S%02d", skin);
    return text;
}

std::string SkinName(int skin)
{
    if (skin == kSkins - 1)
        return kFrameworkSkin;
    char text[16];
    std::snprintf(text, sizeof text, "Skin%02d", skin);
    return text;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// One entry per language: the text of the id in that language, numbered so that no two are alike.
Json StringTable(const std::vector<std::string>& ids, int seed)
{
    Json table = Json::array();
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        Json strings = Json::array();
        for (const Language& language : kLanguages)
            strings.push_back({{"lcid", language.lcid},
                               {"text", std::string(i % 2 ? language.device : language.update) + " " +
                                            std::to_string(seed * 100 + static_cast<int>(i))}});
        table.push_back({{"id", ids[i]}, {"strings", strings}});
    }
    return table;
}

Json Axis(int offset, int size, const char* sizeReference)
{
    const Json self = {{"relOffset", 0}, {"absOffset", 0}, {"reference", "self"}};
    return {{"position",
             {{"anchor", 0},
              {"docked", false},
              {"relOffset", 0},
              {"absOffset", offset},
              {"reference", "client"}}},
            {"size", {{"relOffset", size == 0 ? 1 : 0}, {"absOffset", size}, {"reference", sizeReference}}},
            {"minSize", self},
            {"maxSize", self}};
}

Json Layout(int order, int x, int y, int width, int height, bool visible = true)
{
    return {{"clip", true},
            {"zOrder", 0},
            {"tabStop", order},
            {"visible", visible},
            {"lOrder", order},
            {"xPlacement", Axis(x, width, width == 0 ? "parent" : "self")},
            {"yPlacement", Axis(y, height, "self")}};
}

Json Colorizer(const std::string& name, const char* colour)
{
    return {{"name", name}, {"type", "solid"}, {"color", colour}};
}

Json ImagePart(const std::string& name, const std::string& image, int width, int height, int x, int y)
{
    return {{"name", name},       {"width", width}, {"height", height}, {"resize", "stretch"},
            {"imageFile", image}, {"imageLocX", x}, {"imageLocY", y}};
}

Json ColourPart(const std::string& name, const std::string& colorizer, int width, int height)
{
    return {{"name", name},
            {"width", width},
            {"height", height},
            {"resize", "stretch"},
            {"colorizer", colorizer}};
}

Json ClientPart(const std::string& part)
{
    return {{"name", part}, {"offsetLeft", 0}, {"offsetTop", 0}, {"offsetRight", 0}, {"offsetBottom", 0}};
}

Json LookText(const std::string& part)
{
    return {{"xAlignment", 0.5},    {"xRelOffset", {0, 1}},  {"xAbsOffset", {4, -4}}, {"yAlignment", 0.5},
            {"yRelOffset", {0, 1}}, {"yAbsOffset", {2, -2}}, {"part", part}};
}

Json ThreePieces(const std::string& name, int width)
{
    return {{"name", name},
            {"parts",
             {{{"name", name + ".Left"},
               {"offsetLeft", 0},
               {"offsetTop", 0},
               {"offsetBottom", 0},
               {"width", width}},
              {{"name", name + ".Middle"},
               {"offsetLeft", width},
               {"offsetTop", 0},
               {"offsetRight", -width},
               {"offsetBottom", 0}},
              {{"name", name + ".Right"},
               {"offsetTop", 0},
               {"offsetRight", 0},
               {"offsetBottom", 0},
               {"width", width}}}}};
}

// The elements of one application skin, appended to a document's arrays.
void AddSkinElements(Json& document, int skin)
{
    const std::string p = Prefix(skin);
    Json& colorizers = document["colorizers"];
    colorizers.push_back(Colorizer(p + ".Clear", "#00000000"));
    colorizers.push_back(Colorizer(p + ".White", "#FFFFFFFF"));
    colorizers.push_back(Colorizer(p + ".Ink", "#27323BFF"));
    colorizers.push_back(Colorizer(p + ".Muted", "#8593A0FF"));
    colorizers.push_back(Colorizer(p + ".Accent", skin % 2 ? "#E0652BFF" : "#2B8AE0FF"));
    colorizers.push_back({{"name", p + ".Ramp"},
                          {"type", "linearGradient"},
                          {"color", "#36424CFF"},
                          {"gradientEndColor", "#1B2126FF"},
                          {"gradientStartX", 0},
                          {"gradientStartY", 0},
                          {"gradientEndX", 0},
                          {"gradientEndY", 1}});

    Json& parts = document["parts"];
    parts.push_back(ColourPart(p + ".Clear", p + ".Clear", 8, 8));
    for (const char* colour : kTextColours)
        parts.push_back(ColourPart(p + ".Text." + colour, p + "." + colour, 1, 1));
    Json face = ColourPart(p + ".Panel.Face", p + ".Ramp", 16, 16);
    face["resize"] = "tile";
    face["colorizerAlphaMod"] = 0.875;
    parts.push_back(face);
    parts.push_back(ImagePart(p + ".Background", p + ".Background.png", 800, 630, 0, 0));
    for (int state = 0; state < 7; ++state)
        parts.push_back(
            ImagePart(p + ".Button." + kButtonStates[state], p + ".Button.png", 120, 32, 0, state * 32));
    const char* pieces[] = {"Left", "Middle", "Right"};
    for (int piece = 0; piece < 3; ++piece)
    {
        parts.push_back(
            ImagePart(p + ".Track." + pieces[piece], p + ".Bar.png", piece == 1 ? 44 : 8, 25, piece * 8, 0));
        parts.push_back(
            ImagePart(p + ".Fill." + pieces[piece], p + ".Bar.png", piece == 1 ? 44 : 7, 23, piece * 8, 25));
    }
    parts.push_back(ImagePart(p + ".Slider.Track", p + ".Bar.png", 60, 6, 0, 48));
    parts.push_back(ImagePart(p + ".Slider.Thumb", p + ".Bar.png", 12, 20, 0, 54));

    Json& lists = document["nonClientLists"];
    lists.push_back(ThreePieces(p + ".Track", 8));
    lists.push_back(ThreePieces(p + ".Fill", 7));

    Json& looks = document["looks"];
    looks.push_back({{"name", p + ".Background"}, {"clientPart", ClientPart(p + ".Background")}});
    for (const char* state : kButtonStates)
        looks.push_back({{"name", p + ".Button." + state},
                         {"clientPart", ClientPart(p + ".Button." + state)},
                         {"text", LookText(p + ".Text.White")}});
    looks.push_back(
        {{"name", p + ".Track"}, {"clientPart", ClientPart(p + ".Clear")}, {"nonClientList", p + ".Track"}});
    looks.push_back(
        {{"name", p + ".Fill"}, {"clientPart", ClientPart(p + ".Clear")}, {"nonClientList", p + ".Fill"}});
    for (const char* colour : kTextColours)
        looks.push_back({{"name", p + ".Text." + colour},
                         {"clientPart", ClientPart(p + ".Clear")},
                         {"text", LookText(p + ".Text." + colour)}});
    looks.push_back({{"name", p + ".Panel"}, {"clientPart", ClientPart(p + ".Panel.Face")}});
    looks.push_back({{"name", p + ".Slider.Track"}, {"clientPart", ClientPart(p + ".Slider.Track")}});
    looks.push_back({{"name", p + ".Slider.Thumb"}, {"clientPart", ClientPart(p + ".Slider.Thumb")}});
}

// A child of the main control: its class and skin, the look list of the skin, and what it needs.
struct ChildKind
{
    const char* className;
    std::string skin;
    std::vector<std::string> looks;
    bool external;
};

std::vector<ChildKind> ChildKinds(const std::string& p)
{
    std::vector<ChildKind> kinds;
    std::vector<std::string> buttonLooks;
    for (const char* state : kButtonStates)
        buttonLooks.push_back(p + ".Button." + state);
    kinds.push_back({"Framework.Button", p + ".Button", buttonLooks, false});
    for (const char* colour : kTextColours)
        kinds.push_back({"Framework.Label", p + ".Text." + colour, {p + ".Text." + colour}, false});
    kinds.push_back({"Framework.ProgressBar", p + ".ProgressBar", {p + ".Track", p + ".Fill"}, false});
    kinds.push_back({"Framework.Slider", p + ".Slider", {p + ".Slider.Track", p + ".Slider.Thumb"}, false});
    kinds.push_back({"Framework.Panel", p + ".Panel", {p + ".Panel"}, false});
    kinds.push_back({"Framework.Knob", p + ".Knob", {p + ".Knob"}, true});
    return kinds;
}

// The 24 children of a skin's main control: 8 buttons, 8 labels, 2 bars, 2 sliders, 2 panels and
// 2 knobs; as (kind index, name).
std::vector<std::pair<int, std::string>> MainChildren(int skin)
{
    const std::string p = Lower(Prefix(skin));
    std::vector<std::pair<int, std::string>> children;
    for (int i = 0; i < 8; ++i)
        children.push_back({0, p + "Button" + std::to_string(i)});
    for (int i = 0; i < 8; ++i)
        children.push_back({1 + i % 4, p + "Label" + std::to_string(i)});
    for (int i = 0; i < 2; ++i)
    {
        children.push_back({5, p + "Bar" + std::to_string(i)});
        children.push_back({6, p + "Slider" + std::to_string(i)});
        children.push_back({7, p + "Panel" + std::to_string(i)});
        children.push_back({8, p + "Knob" + std::to_string(i)});
    }
    return children;
}

std::string MainName(int skin)
{
    return Lower(Prefix(skin)) + "Main";
}

Json ChildFont(int order)
{
    return {{"family", order % 3 ? "Liberation Sans" : "Arial"},
            {"size", 9 + order % 5},
            {"style", order % 2},
            {"xOverflow", "clip"},
            {"yOverflow", "expand"}};
}

// The control skins of one application skin: the main control's (with its 24 children) and the
// children's own, but not the knob's, which is stored apart.
void AddControlSkins(Json& document, int skin)
{
    const std::string p = Prefix(skin);
    const std::vector<ChildKind> kinds = ChildKinds(p);
    Json children = Json::array();
    const auto named = MainChildren(skin);
    for (std::size_t i = 0; i < named.size(); ++i)
    {
        const ChildKind& kind = kinds[static_cast<std::size_t>(named[i].first)];
        const int order = static_cast<int>(i);
        Json child = {{"name", named[i].second}, {"class", kind.className}, {"skin", kind.skin}};
        if (kind.external)
            child["storage"] = "external";
        child["stringTable"] = StringTable({"LABEL", "TOOLTIP"}, skin * 100 + order);
        if (std::strcmp(kind.className, "Framework.Button") == 0)
            child["createParams"] = Json::array(
                {{{"id", "command"}, {"type", "integer"}, {"value", std::to_string(1000 + order)}},
                 {{"id", "default"}, {"type", "bool"}, {"value", order == 0 ? "1" : "0"}}});
        child["font"] = ChildFont(order);
        child["layout"] =
            Layout(order, 20 + (order % 4) * 190, 40 + (order / 4) * 90, 160, 32, order % 7 != 6);
        children.push_back(child);
    }
    Json& controls = document["controls"];
    controls.push_back({{"class", "App.MainControl"},
                        {"skin", p},
                        {"lookList", {p + ".Background"}},
                        {"subControls", children}});
    for (std::size_t k = 0; k + 1 < kinds.size(); ++k)
        controls.push_back(
            {{"class", kinds[k].className}, {"skin", kinds[k].skin}, {"lookList", kinds[k].looks}});
}

// An application skin's members: font, string table (20 texts) and its main control.
void AddSkinMembers(Json& record, int skin)
{
    record["font"] = {{"family", "Arial"}, {"size", 8.25}, {"style", 0}};
    std::vector<std::string> ids;
    for (int i = 0; i < 20; ++i)
        ids.push_back(Prefix(skin) + "_MESSAGE_" + std::to_string(i));
    record["stringTable"] = StringTable(ids, skin);
    record["subControls"] = Json::array({{{"name", MainName(skin)},
                                          {"class", "App.MainControl"},
                                          {"skin", Prefix(skin)},
                                          {"stringTable", StringTable({"LABEL"}, skin)},
                                          {"layout", Layout(0, 0, 0, 800, 630)}}});
}

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The smallest PNG: one opaque pixel. The reader only looks for the files; nothing decodes them.
void WritePng(const fs::path& path)
{
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
        0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08,
        0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D,
        0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    WriteText(path, std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
}

void GenerateJson(const fs::path& root)
{
    Json application = {{"version", 2}, {"name", kApplicationName}, {"locales", Json::array()}};
    for (const Language& language : kLanguages)
        application["locales"].push_back(language.lcid);
    Json skins = Json::array();
    for (int skin = 0; skin < kSkins; ++skin)
    {
        const std::string p = Prefix(skin);
        for (const char* image : {".Background.png", ".Button.png", ".Bar.png", ".Knob.png"})
            WritePng(root / "Images" / (p + image));

        // The knob's control skin, in a file of its own with the elements it uses.
        Json knob = {{"version", 1}};
        knob["colorizers"] = Json::array({Colorizer(p + ".Knob.Tint", "#C0C8D0FF")});
        knob["parts"] = Json::array({ImagePart(p + ".Knob.Face", p + ".Knob.png", 48, 48, 0, 0),
                                     ColourPart(p + ".Knob.Mark", p + ".Knob.Tint", 2, 10)});
        knob["looks"] = Json::array({{{"name", p + ".Knob"},
                                      {"clientPart", ClientPart(p + ".Knob.Face")},
                                      {"text", LookText(p + ".Knob.Mark")}}});
        knob["lookList"] = {p + ".Knob"};
        knob["subControls"] = Json::array();
        WriteText(root / "AppSkins" / "Framework.Knob" / (p + ".Knob.skn"), knob.dump(1, '\t'));

        if (skin == kSkins - 1)
        {
            Json separate = {{"version", 1}};
            AddSkinElements(separate, skin);
            AddControlSkins(separate, skin);
            AddSkinMembers(separate, skin);
            WriteText(root / "SharedComponents" / "Skins" / (std::string(kFrameworkSkin) + ".appskin"),
                      separate.dump(1, '\t'));
            continue;
        }
        AddSkinElements(application, skin);
        AddControlSkins(application, skin);
        Json record = {{"name", SkinName(skin)}};
        AddSkinMembers(record, skin);
        skins.push_back(record);
    }
    application["skins"] = skins;
    WriteText(root / "AppSkins" / "Application.dsc", application.dump(1, '\t'));
}

// The same content in the XML form: one skins document (every element of every skin, the control
// skins written out where they are used) and the two string-table documents.
std::string Attribute(const std::string& text)
{
    std::string escaped;
    for (const char c : text)
    {
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string XmlColour(const std::string& hash)
{
    // "#RRGGBBAA" -> "0xAARRGGBB"
    return "0x" + hash.substr(7, 2) + hash.substr(1, 6);
}

std::string XmlResize(const std::string& resize)
{
    return resize == "tile" ? "Tile" : resize == "center" ? "Center" : "Stretch";
}

void XmlElements(const Json& document, std::ostringstream& colorizers, std::ostringstream& parts,
                 std::ostringstream& looks)
{
    for (const Json& c : document["colorizers"])
    {
        colorizers << "  <Colorizer Name=\"" << Attribute(c["name"]) << "\" ColorType=\""
                   << (c["type"] == "solid" ? "Solid" : "LinearGradient") << "\" Color=\""
                   << XmlColour(c["color"]) << "\"";
        if (c.contains("gradientEndColor"))
            colorizers << " GradientEndColor=\"" << XmlColour(c["gradientEndColor"]) << "\" GradientStartX=\""
                       << c["gradientStartX"].dump() << "\" GradientStartY=\"" << c["gradientStartY"].dump()
                       << "\" GradientEndX=\"" << c["gradientEndX"].dump() << "\" GradientEndY=\""
                       << c["gradientEndY"].dump() << "\"";
        colorizers << "/>\n";
    }
    for (const Json& p : document["parts"])
    {
        parts << "  <Part Name=\"" << Attribute(p["name"]) << "\" Width=\"" << p["width"].dump()
              << "\" Height=\"" << p["height"].dump() << "\" ResizeType=\"" << XmlResize(p["resize"]) << "\"";
        if (p.contains("imageFile"))
            parts << " ImageFile=\"" << Attribute(p["imageFile"]) << "\" ImageLocX=\""
                  << p["imageLocX"].dump() << "\" ImageLocY=\"" << p["imageLocY"].dump() << "\"";
        if (p.contains("colorizer"))
            parts << " ColorizerName=\"" << Attribute(p["colorizer"]) << "\"";
        if (p.contains("colorizerAlphaMod"))
            parts << " ColorizerAlphaMod=\"" << p["colorizerAlphaMod"].dump() << "\"";
        parts << "/>\n";
    }
    std::map<std::string, Json> lists;
    for (const Json& l : document.value("nonClientLists", Json::array()))
        lists[l["name"]] = l;
    for (const Json& l : document["looks"])
    {
        const Json& client = l["clientPart"];
        looks << "  <Look Name=\"" << Attribute(l["name"]) << "\">\n    <ClientPart Name=\""
              << Attribute(client["name"])
              << "\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/>\n";
        if (l.contains("text"))
        {
            const Json& t = l["text"];
            looks << "    <TextProperties TextLeftRel=\"" << t["xRelOffset"][0].dump() << "\" TextLeftAbs=\""
                  << t["xAbsOffset"][0].dump() << "\" TextRightRel=\"" << t["xRelOffset"][1].dump()
                  << "\" TextRightAbs=\"" << t["xAbsOffset"][1].dump() << "\" TextHAlign=\""
                  << t["xAlignment"].dump() << "\" TextTopRel=\"" << t["yRelOffset"][0].dump()
                  << "\" TextTopAbs=\"" << t["yAbsOffset"][0].dump() << "\" TextBottomRel=\""
                  << t["yRelOffset"][1].dump() << "\" TextBottomAbs=\"" << t["yAbsOffset"][1].dump()
                  << "\" TextVAlign=\"" << t["yAlignment"].dump() << "\" TextForegroundPart=\""
                  << Attribute(t["part"]) << "\"/>\n";
        }
        if (l.contains("nonClientList"))
        {
            const Json& list = lists[l["nonClientList"]];
            looks << "    <NonClientParts Name=\"" << Attribute(list["name"]) << "\">\n";
            for (const Json& docked : list["parts"])
            {
                looks << "      <NonClientPart Name=\"" << Attribute(docked["name"]) << "\"";
                for (const char* key :
                     {"offsetLeft", "offsetTop", "offsetRight", "offsetBottom", "width", "height"})
                    if (docked.contains(key))
                    {
                        std::string name = key;
                        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
                        looks << " " << name << "=\"" << docked[key].dump() << "\"";
                    }
                looks << "/>\n";
            }
            looks << "    </NonClientParts>\n";
        }
        looks << "  </Look>\n";
    }
}

std::string XmlLayout(const Json& layout)
{
    std::ostringstream out;
    out << " LayoutOrder=\"" << layout["lOrder"].dump() << "\" TabStop=\"" << layout["tabStop"].dump()
        << "\" IsVisible=\"" << (layout["visible"].get<bool>() ? "True" : "False")
        << "\" ClipToParent=\"True\"";
    for (const char* axis : {"X", "Y"})
    {
        const Json& a = layout[std::string(axis) == "X" ? "xPlacement" : "yPlacement"];
        const std::string sizeReference = a["size"]["reference"];
        out << " " << axis << "PlacementAnchor=\"0\" " << axis << "IsDocked=\"False\" " << axis
            << "PositionToControl=\"Client\" " << axis << "PositionRel=\"0\" " << axis << "PositionAbs=\""
            << a["position"]["absOffset"].dump() << "\" " << axis << "SizeToControl=\""
            << (sizeReference == "parent" ? "Parent" : "Self") << "\" " << axis << "SizeRel=\""
            << a["size"]["relOffset"].dump() << "\" " << axis << "SizeAbs=\"" << a["size"]["absOffset"].dump()
            << "\"";
    }
    return out.str();
}

std::string XmlFont(const Json& font)
{
    return " FontName=\"" + Attribute(font["family"]) + "\" FontSize=\"" + font["size"].dump() +
           "\" FontStyle=\"" + font["style"].dump() +
           "\" TextOverflowXType=\"Clip\" TextOverflowYType=\"Expand\"";
}

void XmlStringTable(std::ostringstream& out, const std::string& id, const Json& table)
{
    out << " <StringTable ID=\"" << Attribute(id) << "\">\n";
    for (const Json& entry : table)
    {
        out << "  <String ID=\"" << Attribute(entry["id"]) << "\">";
        for (const Json& text : entry["strings"])
            out << "<Locale LCID=\"" << text["lcid"].dump() << "\">" << Attribute(text["text"])
                << "</Locale>";
        out << "</String>\n";
    }
    out << " </StringTable>\n";
}

void GenerateXml(const fs::path& folder)
{
    std::ostringstream colorizers, parts, looks, lookLists, skins, strings, framework;
    strings << "<Document>\n";
    framework << "<Document>\n";
    Json appTable = Json::array();
    for (int skin = 0; skin < kSkins; ++skin)
    {
        const std::string p = Prefix(skin);
        for (const char* image : {".Background.png", ".Button.png", ".Bar.png", ".Knob.png"})
            WritePng(folder / Lower(p + image));
        Json document;
        AddSkinElements(document, skin);
        document["colorizers"].push_back(Colorizer(p + ".Knob.Tint", "#C0C8D0FF"));
        document["parts"].push_back(ImagePart(p + ".Knob.Face", p + ".Knob.png", 48, 48, 0, 0));
        document["parts"].push_back(ColourPart(p + ".Knob.Mark", p + ".Knob.Tint", 2, 10));
        document["looks"].push_back({{"name", p + ".Knob"},
                                     {"clientPart", ClientPart(p + ".Knob.Face")},
                                     {"text", LookText(p + ".Knob.Mark")}});
        XmlElements(document, colorizers, parts, looks);

        const std::vector<ChildKind> kinds = ChildKinds(p);
        lookLists << "  <LookList Name=\"" << p << ".Main\" NumLooks=\"1\"><Look Name=\"" << p
                  << ".Background\" Index=\"0\"/></LookList>\n";
        for (const ChildKind& kind : kinds)
        {
            lookLists << "  <LookList Name=\"" << kind.skin << "\" NumLooks=\"" << kind.looks.size() << "\">";
            for (std::size_t i = 0; i < kind.looks.size(); ++i)
                lookLists << "<Look Name=\"" << kind.looks[i] << "\" Index=\"" << i << "\"/>";
            lookLists << "</LookList>\n";
        }

        Json members;
        AddSkinMembers(members, skin);
        Json controls;
        AddControlSkins(controls, skin);
        const Json& main = members["subControls"][0];
        skins << "  <Skin Name=\"" << SkinName(skin)
              << "\" FontName=\"Arial\" FontSize=\"8.25\" FontStyle=\"0\">\n"
              << "   <SubControl Class=\"App.MainControl\" Name=\"" << MainName(skin) << "\""
              << XmlLayout(main["layout"]) << ">\n    <Skin Name=\"" << p << "\" LookList=\"" << p
              << ".Main\"/>\n";
        for (const Json& child : controls["controls"][0]["subControls"])
        {
            skins << "    <SubControl Class=\"" << Attribute(child["class"]) << "\" Name=\""
                  << Attribute(child["name"]) << "\"" << XmlLayout(child["layout"]) << XmlFont(child["font"])
                  << ">\n     <Skin Name=\"" << Attribute(child["skin"]) << "\" LookList=\""
                  << Attribute(child["skin"]) << "\"/>\n";
            if (child.contains("createParams"))
            {
                skins << "     <CreateParamList>";
                for (const Json& param : child["createParams"])
                    skins << "<CreateParam ID=\"" << Attribute(param["id"]) << "\" Type=\""
                          << (param["type"] == "bool" ? "Bool" : "Integer") << "\">"
                          << Attribute(param["value"]) << "</CreateParam>";
                skins << "</CreateParamList>\n";
            }
            skins << "    </SubControl>\n";
            XmlStringTable(strings, "App.MainControl|" + child["name"].get<std::string>(),
                           child["stringTable"]);
        }
        skins << "   </SubControl>\n  </Skin>\n";
        XmlStringTable(strings, std::string(kApplicationName) + "|" + MainName(skin), main["stringTable"]);
        // The form has one application table, which every skin gets a copy of: it holds the
        // first skin's messages.
        if (skin == kSkins - 1)
            XmlStringTable(framework, "Framework|Skinning", members["stringTable"]);
        else if (skin == 0)
            appTable = members["stringTable"];
    }
    XmlStringTable(strings, std::string("|") + kApplicationName, appTable);
    strings << "</Document>\n";
    framework << "</Document>\n";
    WriteText(folder / "StringTables.xml", strings.str());
    WriteText(folder / "FrameworkStrings.xml", framework.str());
    WriteText(folder / "Skins.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document>\n <Application Name=\"" +
                  std::string(kApplicationName) + "\"/>\n <Colorizers>\n" + colorizers.str() +
                  " </Colorizers>\n <Parts>\n" + parts.str() + " </Parts>\n <Looks>\n" + looks.str() +
                  " </Looks>\n <LookLists>\n" + lookLists.str() + " </LookLists>\n <Skins>\n" + skins.str() +
                  " </Skins>\n</Document>\n");
}

// ---------------------------------------------------------------------------------------------
// Measuring

[[maybe_unused]] double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

const char* Verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

String Wide(const fs::path& path)
{
    String wide;
    const std::string text = path.string();
    String::AssignUtf8(wide, text.data(), static_cast<std::int32_t>(text.size()));
    return wide;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The documents of the descriptor: every file of the skin root but the images and the generated
// header.
std::vector<fs::path> DescriptorFiles(const fs::path& root)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        const std::string relative = fs::relative(entry.path(), root).string();
        if (entry.is_regular_file() && relative.rfind("Images", 0) != 0 &&
            relative.rfind("GeneratedCode", 0) != 0 && relative.rfind("xml", 0) != 0)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::uintmax_t TotalSize(const std::vector<fs::path>& files)
{
    std::uintmax_t total = 0;
    for (const fs::path& file : files)
        total += fs::file_size(file);
    return total;
}

// The floor's file replacement: what the storage does to keep a file whole (a synced temporary
// file renamed over it).
bool ReplaceFile(const fs::path& path, const std::string& text)
{
    return BenchSystem::ReplaceFileDurably(path.string(), text);
}

template <class Document = Json>
std::vector<Document> ParseAll(const std::vector<fs::path>& files)
{
    std::vector<Document> documents;
    documents.reserve(files.size());
    for (const fs::path& file : files)
    {
        const std::string text = ReadAll(file);
        documents.push_back(Document::parse(text));
    }
    return documents;
}

// The floor of a load: each file read and parsed into the document type the reader uses, and the
// document released, as a reader does once it has built what it needs.
[[maybe_unused]] bool ParseEach(const std::vector<fs::path>& files)
{
    std::size_t members = 0;
    for (const fs::path& file : files)
        members += nlohmann::json::parse(ReadAll(file)).size();
    return members > 0;
}

[[maybe_unused]] bool DumpAll(const std::vector<fs::path>& files, const std::vector<Json>& documents)
{
    bool ok = true;
    for (std::size_t i = 0; i < files.size(); ++i)
        ok = ReplaceFile(files[i], documents[i].dump(1, '\t')) && ok;
    return ok;
}

void IgnoreStart(void*, const XML_Char*, const XML_Char**) {}
void IgnoreEnd(void*, const XML_Char*) {}
void IgnoreText(void*, const XML_Char*, int) {}

[[maybe_unused]] bool ExpatParseAll(const std::vector<fs::path>& files)
{
    bool ok = true;
    for (const fs::path& file : files)
    {
        const std::string text = ReadAll(file);
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, &IgnoreStart, &IgnoreEnd);
        XML_SetCharacterDataHandler(parser, &IgnoreText);
        ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK && ok;
        XML_ParserFree(parser);
    }
    return ok;
}

struct Loaded
{
    NV::RCPtr<NV::LControlFactory> factory;
    bool ok = false;
};

Loaded LoadJson()
{
    Loaded loaded{NV::LControlFactory::Create(L"SkinStorageBench")};
    loaded.ok =
        loaded.factory->LoadApplication(L"", 0x0409) == S_OK && loaded.factory->GetApplicationDescriptor();
    return loaded;
}

[[maybe_unused]] Loaded LoadXml(const fs::path& folder)
{
    Loaded loaded{NV::LControlFactory::Create(L"SkinStorageBench")};
    loaded.ok = SUCCEEDED(loaded.factory->LoadXmlApplication(Wide(folder), 0x0409)) &&
                loaded.factory->GetApplicationDescriptor();
    return loaded;
}

std::uint32_t CountControls(const NV::LApplicationDescriptor& application)
{
    std::function<std::uint32_t(const NV::RCPtr<NV::LControlDescriptor>&)> count =
        [&count](const NV::RCPtr<NV::LControlDescriptor>& control) -> std::uint32_t
    {
        std::uint32_t n = 1;
        if (control && control->GetSkin() && control->GetSkin()->GetChildren())
        {
            const auto& children = *control->GetSkin()->GetChildren();
            for (std::uint32_t i = 0; i < children.GetCount(); ++i)
                n += count(*children.GetAt(i));
        }
        return n;
    };
    std::uint32_t total = 0;
    for (std::uint32_t s = 0; s < application.GetSkins().GetCount(); ++s)
    {
        const NV::LAppSkin& skin = **application.GetSkins().GetAt(s);
        for (std::uint32_t c = 0; c < skin.GetControls().GetCount(); ++c)
            total += count(*skin.GetControls().GetAt(c));
    }
    return total;
}

// A pair's figure: the medians side by side and their ratio against the goal.
[[maybe_unused]] void PrintPair(const char* what, const char* floorName, const std::vector<double>& ours,
                                const std::vector<double>& floor, double goal)
{
    const double oursMs = Median(ours);
    const double floorMs = Median(floor);
    const double ratio = oursMs / floorMs;
    std::printf("  %s %.2f ms, %s %.2f ms: ratio %.2f (goal at most %.0f: %s)\n", what, oursMs, floorName,
                floorMs, ratio, goal, Verdict(ratio <= goal));
}

struct Setup
{
    fs::path root;
    fs::path xml;
    std::vector<fs::path> files;
    std::vector<fs::path> xmlFiles;
};

// Generates both forms, and makes the JSON files those a save writes. False when the descriptor
// does not load, does not save, or its save of an unchanged load is not byte for byte the same.
bool Prepare(Setup& setup)
{
    GenerateJson(setup.root);
    setup.xml = setup.root / "xml";
    GenerateXml(setup.xml);
    setup.xmlFiles = {setup.xml / "StringTables.xml", setup.xml / "FrameworkStrings.xml",
                      setup.xml / "Skins.xml"};
    NV::SkinUtils::SetSkinRootFolder(Wide(setup.root));
    {
        Loaded loaded = LoadJson();
        if (!loaded.ok || FAILED(loaded.factory->SaveApplication(loaded.factory->GetApplicationDescriptor())))
        {
            std::printf("  the generated descriptor could not be loaded and saved\n");
            return false;
        }
    }
    setup.files = DescriptorFiles(setup.root);
    std::map<fs::path, std::string> saved;
    for (const fs::path& file : setup.files)
        saved[file] = ReadAll(file);
    Loaded loaded = LoadJson();
    if (!loaded.ok || FAILED(loaded.factory->SaveApplication(loaded.factory->GetApplicationDescriptor())))
    {
        std::printf("  the saved descriptor could not be loaded and saved again\n");
        return false;
    }
    const std::uint32_t controls = CountControls(*loaded.factory->GetApplicationDescriptor());
    bool same = DescriptorFiles(setup.root) == setup.files;
    for (const fs::path& file : setup.files)
        same = same && ReadAll(file) == saved[file];
    std::printf("  descriptor: %zu files, %ju bytes, %u skins, %u controls; XML form: %ju bytes\n",
                setup.files.size(), TotalSize(setup.files),
                loaded.factory->GetApplicationDescriptor()->GetSkins().GetCount(), controls,
                TotalSize(setup.xmlFiles));
    if (!same)
        std::printf("  a save of the loaded descriptor does not give back the files it was loaded from\n");
    return same;
}

#ifndef SKIN_STORAGE_BENCH_HEAP
// Lets the C library gather the small blocks freed before: its first larger request after many
// frees does that, and would bill the frees of the one before to whichever runs next. The memory
// stays with the process (a trim would bill page faults instead).
void SettleHeap()
{
    void* block = std::malloc(64 * 1024);
    asm volatile("" : : "r"(block) : "memory");
    std::free(block);
}

// Runs ours and the floor side by side, one of each in turn, the first two rounds as warm-up.
// Each starts from a settled heap (SettleHeap), so that neither pays for the other's frees;
// release runs untimed after ours (a load's model is its result, not part of it). False when a
// run fails.
template <class Ours, class Release, class Floor>
bool TimePair(int rounds, Ours&& ours, Release&& release, Floor&& floor, std::vector<double>& oursMs,
              std::vector<double>& floorMs)
{
    bool ok = true;
    for (int i = 0; i < rounds + 2; ++i)
    {
        SettleHeap();
        const Clock::time_point t0 = Clock::now();
        ok = ours() && ok;
        const Clock::time_point t1 = Clock::now();
        release();
        SettleHeap();
        const Clock::time_point t2 = Clock::now();
        ok = floor() && ok;
        const Clock::time_point t3 = Clock::now();
        if (i >= 2)
        {
            oursMs.push_back(Milliseconds(t1 - t0));
            floorMs.push_back(Milliseconds(t3 - t2));
        }
    }
    return ok;
}

bool MeasureTimes(const Setup& setup, int rounds, const std::string& only)
{
    bool ok = true;
    std::vector<double> ours, floor;
    Loaded held;
    const auto release = [&held]
    {
        held = Loaded();
    };
    if (only.empty() || only == "load")
    {
        ok = TimePair(
                 rounds, [&held] { return (held = LoadJson()).ok; }, release,
                 [&setup] { return ParseEach(setup.files); }, ours, floor) &&
             ok;
        PrintPair("load: LoadApplication", "the JSON library's parse of the files (documents released)", ours,
                  floor, 3);
    }

    if (only.empty() || only == "save")
    {
        ours.clear();
        floor.clear();
        const Loaded loaded = LoadJson();
        const std::vector<Json> documents = ParseAll(setup.files);
        ok = loaded.ok &&
             TimePair(
                 rounds,
                 [&loaded] {
                     return SUCCEEDED(
                         loaded.factory->SaveApplication(loaded.factory->GetApplicationDescriptor()));
                 },
                 [] {}, [&] { return DumpAll(setup.files, documents); }, ours, floor) &&
             ok;
        PrintPair("save: SaveApplication", "the JSON library's dump into the same files", ours, floor, 3);
    }

    if (only.empty() || only == "xml")
    {
        NV::SkinUtils::SetSkinRootFolder(String());
        ours.clear();
        floor.clear();
        ok = TimePair(
                 rounds, [&held, &setup] { return (held = LoadXml(setup.xml)).ok; }, release,
                 [&setup] { return ExpatParseAll(setup.xmlFiles); }, ours, floor) &&
             ok;
        PrintPair("XML load: LoadXmlApplication", "expat's parse of the files", ours, floor, 3);
    }
    if (!ok)
        std::printf("  a load, save or parse failed\n");
    return ok;
}
#else
bool MeasureHeap(const Setup& setup)
{
    const std::uintmax_t size = TotalSize(setup.files);
    // A load and its release first, so that what stays for the process's life (interned texts,
    // the library's tables) is in the baseline.
    {
        Loaded warm = LoadJson();
    }
    const std::int64_t base = HeapCounter::InUse();
    HeapCounter::ResetPeak();
    Loaded loaded = LoadJson();
    const std::int64_t peak = HeapCounter::Peak() - base;
    const std::int64_t kept = HeapCounter::InUse() - base;
    loaded = Loaded();
    const std::int64_t floorBase = HeapCounter::InUse();
    HeapCounter::ResetPeak();
    const std::vector<nlohmann::json> documents = ParseAll<nlohmann::json>(setup.files);
    const std::int64_t floorPeak = HeapCounter::Peak() - floorBase;
    const std::int64_t floorKept = HeapCounter::InUse() - floorBase;
    std::printf(
        "  files %ju bytes; a load: peak heap %lld bytes (%.1f times the files), the loaded descriptor "
        "keeps %lld (%.1f times); the JSON library's documents of the files: peak %lld (%.1f times), "
        "kept %lld (%.1f times)\n",
        size, static_cast<long long>(peak), static_cast<double>(peak) / size, static_cast<long long>(kept),
        static_cast<double>(kept) / size, static_cast<long long>(floorPeak),
        static_cast<double>(floorPeak) / size, static_cast<long long>(floorKept),
        static_cast<double>(floorKept) / size);
    return loaded.factory == nullptr && !documents.empty();
}
#endif

struct Folder
{
    fs::path path;
    bool keep;
    ~Folder()
    {
        std::error_code ignored;
        if (!keep)
            fs::remove_all(path, ignored);
    }
};
} // namespace

int main(int argc, char** argv)
{
    int rounds = 25;
    std::string keep;
    std::string only;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc)
            keep = argv[++i];
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else
        {
            std::fprintf(stderr,
                         "usage: SkinStorageBench [--rounds <n>] [--keep <folder>] [--only load|save|xml]\n");
            return 2;
        }
    }
    Folder folder{keep.empty() ? fs::path() : fs::path(keep), !keep.empty()};
    if (keep.empty())
    {
        std::string pattern = (fs::temp_directory_path() / "SkinStorageBench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return 1;
        folder.path = pattern;
    }
    else
        fs::create_directories(folder.path);
    Setup setup;
    setup.root = folder.path;
    if (!Prepare(setup))
        return 1;
#ifndef SKIN_STORAGE_BENCH_HEAP
    const bool ok = MeasureTimes(setup, rounds, only);
#else
    (void)rounds;
    (void)only;
    const bool ok = MeasureHeap(setup);
#endif
    NV::SkinUtils::SetSkinRootFolder(String());
    return ok ? 0 : 1;
}

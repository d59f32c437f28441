// EditorSkin: writes the skin editor's own application skin "Framework.Skinning" into a folder shaped
// as a skin root, so that the editor's windows are made from this source by the build.
//
//   EditorSkin <skin folder> <library>
//
// It writes <skin folder>/SharedComponents/Skins/Framework.Skinning.appskin, where the descriptor
// reader looks for the editor skin when an application's own descriptor has none. The images the
// skin's parts cut their sprites from are drawn into <skin folder>/Images by
// "UpdaterArtwork --editor"; the build runs both.
//
// The library (tools/EditorSkinLibrary.json) holds the editor's colorizers, parts, non-client
// lists, looks and control skins, named "Skinning." and cutting their sprites from the
// "Skinning*.png" sheets; the control demos show the framework's controls in the same looks. The
// generator adds the few looks and control skins of its own that a tool needs (a plain page for
// dialogs, light buttons, labelled check boxes, section headers, combo boxes, number fields), and
// lays out the eight dialogs of the editor with the children their classes find by name.
//
// The file is not written by hand: the authored document is read into the skin model and saved
// by the descriptor writer, so the file is in the writer's own form (a later save of the editor
// skin, which every save of a descriptor makes, rewrites the same bytes), and only what the
// dialogs reach of the library is kept. No clock, no random numbers: the same source writes the
// same bytes.
#include "SkinEditor/SkinEditorClasses.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinStorage/JsonSkinReadContext.h"
#include "SkinStorage/JsonSkinStorageBackend.h"
#include "SkinStorage/JsonSkinWriteContext.h"
#include "SkinUtils/SkinUtils.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using nlohmann::json;
using String = NV::StringT<wchar_t, char>;

String Wide(const std::string& text)
{
    return String(fs::path(text).wstring().c_str());
}

// --- The library: the editor's elements ----------------------------------------------------------

json ReadLibrary(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw std::runtime_error("cannot read " + path.string());
    std::stringstream text;
    text << stream.rdbuf();
    const json source = json::parse(text.str());
    json library = json::object();
    for (const char* kind : {"colorizers", "parts", "nonClientLists", "looks", "controls"})
        library[kind] = source.value(kind, json::array());
    return library;
}

// --- Records ---------------------------------------------------------------------------------------

json Axis(double position, double size, double relSize = 0, const char* reference = "client")
{
    const json limit = {{"relOffset", 0}, {"absOffset", 0}, {"reference", "self"}};
    return {{"position",
             {{"anchor", 0},
              {"docked", false},
              {"relOffset", 0},
              {"absOffset", position},
              {"reference", reference}}},
            {"size",
             {{"relOffset", relSize}, {"absOffset", size}, {"reference", relSize != 0 ? "client" : "self"}}},
            {"minSize", limit},
            {"maxSize", limit}};
}

struct Box
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

json Layout(const Box& box, int tabStop, bool visible, const char* reference = "client",
            bool fullWidth = false)
{
    return {{"clip", true},
            {"zOrder", 0},
            {"tabStop", tabStop},
            {"visible", visible},
            {"lOrder", tabStop < 0 ? 0 : tabStop},
            {"xPlacement",
             fullWidth ? Axis(box.x, box.width, 1, reference) : Axis(box.x, box.width, 0, reference)},
            {"yPlacement", Axis(box.y, box.height, 0, reference)}};
}

json Strings(std::initializer_list<std::pair<std::string, std::string>> entries)
{
    json table = json::array();
    for (const auto& [id, text] : entries)
        table.push_back({{"id", id}, {"strings", {{{"lcid", 9}, {"text", text}}}}});
    return table;
}

json Font(bool bold = false, double size = 9)
{
    return {{"family", "Arial"},
            {"size", size},
            {"style", bold ? 1 : 0},
            {"xOverflow", "clip"},
            {"yOverflow", "clip"}};
}

// A child of a dialog or container: its record, and the class skin that holds its own children
// when it has any.
struct Node
{
    Node(std::string name, std::string className, std::string skin, Box box)
        : name(std::move(name)), className(std::move(className)), skin(std::move(skin)), box(box)
    {
    }

    std::string name;
    std::string className;
    std::string skin;
    Box box;
    json strings;
    json font;
    bool visible = true;
    std::vector<std::string> looks; // its class skin's looks, when it has a class skin of its own
    std::vector<Node> children;     // its class skin's children
    const char* reference = "client";
    bool fullWidth = false; // its parent's client area wide, plus box.width (a list's rows: less the bar)
    bool clip = true;       // false: drawn and hit outside its parent (a combo box's open list)
    bool dockRight = false; // docked at its parent's right edge (a table's scroll bar), x ignored
    json createParams;      // its create parameters, when it has any
    json layoutPatch;       // merged into its layout record: sections, stacking, docked bars
};

class Author
{
public:
    explicit Author(json library) : mLibrary(std::move(library)) {}

    // The child record; the class skins of the node and its descendants are added on the way.
    json Record(const Node& node, int tabStop)
    {
        json record = {{"name", node.name},
                       {"class", node.className},
                       {"skin", node.skin},
                       {"layout", Layout(node.box, tabStop, node.visible, node.reference, node.fullWidth)}};
        record["layout"]["clip"] = node.clip;
        if (node.dockRight)
        {
            record["layout"]["xPlacement"]["position"] = {
                {"anchor", 1}, {"docked", true}, {"relOffset", 1}, {"absOffset", 0}, {"reference", "client"}};
            record["layout"]["yPlacement"]["position"]["docked"] = true;
        }
        if (!node.layoutPatch.is_null())
            record["layout"].merge_patch(node.layoutPatch);
        if (!node.createParams.is_null())
            record["createParams"] = node.createParams;
        if (!node.strings.is_null())
            record["stringTable"] = node.strings;
        if (!node.font.is_null())
            record["font"] = node.font;
        if (!node.looks.empty() || !node.children.empty())
            AddClassSkin(node.className, node.skin, node.looks, node.children);
        return record;
    }

    void AddClassSkin(const std::string& className, const std::string& skin, std::vector<std::string> looks,
                      const std::vector<Node>& children)
    {
        if (looks.empty())
            looks = {"Skinning.Clear"};
        json subControls = json::array();
        int tab = 0;
        for (const Node& child : children)
            subControls.push_back(Record(child, tab++));
        json record = {{"class", className}, {"skin", skin}, {"lookList", looks}};
        if (!subControls.empty())
            record["subControls"] = subControls;
        mLibrary["controls"].push_back(record);
    }

    void AddLook(json look) { mLibrary["looks"].push_back(std::move(look)); }
    void AddNonClientList(json list) { mLibrary["nonClientLists"].push_back(std::move(list)); }

    // The document of the editor skin with only what its controls reach of the library: the
    // reader wants every sheet of a part it reads, and the editor carries only the sheets it uses.
    json Document(const json& editorSkin) const
    {
        json document = Reachable(editorSkin);
        document["version"] = 1;
        document["name"] = "Framework.Skinning";
        document["locales"] = {9};
        // (Pushed, not braced: a braced single value is taken for a copy by some compilers.)
        document["skins"] = json::array();
        document["skins"].push_back(editorSkin);
        return document;
    }

private:
    static std::string Key(const json& record)
    {
        return record.at("class").get<std::string>() + "|" + record.at("skin").get<std::string>();
    }

    json Reachable(const json& editorSkin) const
    {
        std::map<std::string, std::vector<const json*>> controls; // the library may name a skin twice
        std::map<std::string, const json*> looks;
        std::map<std::string, const json*> lists;
        std::map<std::string, const json*> parts;
        for (const json& record : mLibrary.at("controls"))
            controls[Key(record)].push_back(&record);
        for (const json& record : mLibrary.at("looks"))
            looks[record.at("name").get<std::string>()] = &record;
        for (const json& record : mLibrary.at("nonClientLists"))
            lists[record.at("name").get<std::string>()] = &record;
        for (const json& record : mLibrary.at("parts"))
            parts[record.at("name").get<std::string>()] = &record;

        std::set<std::string> usedControls, usedLooks, usedLists, usedParts, usedColorizers;
        std::vector<const json*> pending;
        for (const json& child : editorSkin.at("subControls"))
            pending.push_back(&child);
        while (!pending.empty())
        {
            const json& child = *pending.back();
            pending.pop_back();
            const std::string key = Key(child);
            if (!usedControls.insert(key).second || !controls.count(key))
                continue;
            for (const json* skin : controls.at(key))
            {
                for (const json& look : skin->at("lookList"))
                    if (look.is_string())
                        usedLooks.insert(look.get<std::string>());
                if (skin->contains("subControls"))
                    for (const json& grandChild : skin->at("subControls"))
                        pending.push_back(&grandChild);
            }
        }
        const auto usePart = [&](const std::string& name)
        {
            if (usedParts.insert(name).second && parts.count(name) && parts.at(name)->contains("colorizer"))
                usedColorizers.insert(parts.at(name)->at("colorizer").get<std::string>());
        };
        for (const std::string& name : usedLooks)
        {
            if (!looks.count(name))
                continue;
            const json& look = *looks.at(name);
            if (look.contains("clientPart"))
                usePart(look.at("clientPart").at("name").get<std::string>());
            if (look.contains("text") && look.at("text").contains("part"))
                usePart(look.at("text").at("part").get<std::string>());
            if (look.contains("nonClientList"))
            {
                const std::string list = look.at("nonClientList").get<std::string>();
                usedLists.insert(list);
                if (lists.count(list))
                    for (const json& docked : lists.at(list)->at("parts"))
                        usePart(docked.at("name").get<std::string>());
            }
        }
        const auto keep = [](const json& records, const std::set<std::string>& names, bool byKey)
        {
            json kept = json::array();
            for (const json& record : records)
                if (names.count(byKey ? Key(record) : record.at("name").get<std::string>()))
                    kept.push_back(record);
            return kept;
        };
        return {{"colorizers", keep(mLibrary.at("colorizers"), usedColorizers, false)},
                {"parts", keep(mLibrary.at("parts"), usedParts, false)},
                {"nonClientLists", keep(mLibrary.at("nonClientLists"), usedLists, false)},
                {"looks", keep(mLibrary.at("looks"), usedLooks, false)},
                {"controls", keep(mLibrary.at("controls"), usedControls, true)}};
    }

    json mLibrary;
};

// --- The editor's own looks and control skins -------------------------------------------------------

const std::vector<std::string> kButtonStates = {
    "", ".Hover", ".Pressed", ".Focused", ".FocusedHover", ".FocusedPressed", ".Disabled"};

std::vector<std::string> Fourteen(const std::string& off, const std::string& on)
{
    std::vector<std::string> looks;
    for (const std::string* base : {&off, &on})
        for (const std::string& state : kButtonStates)
            looks.push_back(*base + state);
    return looks;
}

json TextRecord(double xAlignment, double left, double right, const char* part, double yAbs = 0)
{
    return {{"xAlignment", xAlignment},
            {"xRelOffset", {0, 1}},
            {"xAbsOffset", {left, right}},
            {"yAlignment", 0.5},
            {"yRelOffset", {0, 1}},
            {"yAbsOffset", {yAbs, yAbs}},
            {"part", part}};
}

json ClientOnly(const std::string& name, const std::string& part)
{
    return {{"name", name},
            {"clientPart",
             {{"name", part}, {"offsetLeft", 0}, {"offsetTop", 0}, {"offsetRight", 0}, {"offsetBottom", 0}}}};
}

void AddOwnElements(Author& author)
{
    // A dialog's page: the demos' light page without their header band.
    author.AddLook(ClientOnly("Skinning.Dialog", "Skinning.Page.Body"));
    // A section's title: ink, bold by its font, on the page.
    json title = ClientOnly("Skinning.Text.Section", "Skinning.Clear");
    title["text"] = TextRecord(0, 0, 0, "Skinning.Text.Ink");
    author.AddLook(title);
    // Body text beside a field, centred on the field's height.
    json inline_ = ClientOnly("Skinning.Text.Inline", "Skinning.Clear");
    inline_["text"] = TextRecord(0, 0, 0, "Skinning.Text.Ink");
    author.AddLook(inline_);
    author.AddClassSkin("Framework.Label", "Skinning.Inline", {"Skinning.Text.Inline"}, {});
    // The text box a combo box lays over its field: the field's words without a frame of its own,
    // on the field's own ground inside its frame, which hides the combo box's text beneath.
    for (const auto& [name, ground, part] :
         {std::tuple{"Skinning.ComboText", "Skinning.Field.Centre", "Skinning.Text.Ink"},
          std::tuple{"Skinning.ComboText.Disabled", "Skinning.Field.Disabled.Centre", "Skinning.Text.Faint"}})
    {
        json look = ClientOnly(name, ground);
        look["clientPart"]["offsetLeft"] = 3;
        look["clientPart"]["offsetTop"] = 3;
        look["clientPart"]["offsetBottom"] = -3;
        look["text"] = TextRecord(0, 10, -2, part);
        author.AddLook(look);
    }
    author.AddClassSkin("Framework.TextBox", "Skinning.ComboTextBox",
                        {"Skinning.ComboText", "Skinning.ComboText", "Skinning.ComboText",
                         "Skinning.ComboText", "Skinning.ComboText", "Skinning.ComboText",
                         "Skinning.ComboText.Disabled", "Skinning.ComboText", "Skinning.ComboText",
                         "Skinning.TextBox.Cue", "Skinning.TextBox.Selection", "Skinning.TextBox.Selection"},
                        {});
    // Labelled check boxes: the demos' check mark docked at the left of the text.
    for (const auto& [state, part] :
         {std::pair{"Off", "Skinning.Check.Off"}, std::pair{"On", "Skinning.Check.On"}})
    {
        const std::string list = std::string("Skinning.CheckBox.Labelled.") + state;
        author.AddNonClientList(
            {{"name", list},
             {"parts", {{{"name", part}, {"offsetLeft", 0}, {"width", 16}, {"height", 16}}}}});
        json look = ClientOnly(list, "Skinning.Veil");
        look["nonClientList"] = list;
        look["text"] = TextRecord(0, 24, 0, "Skinning.Text.Ink");
        author.AddLook(look);
        json disabled = look;
        disabled["name"] = list + ".Disabled";
        disabled["text"]["part"] = "Skinning.Text.Faint";
        author.AddLook(disabled);
    }
    std::vector<std::string> check;
    for (const char* state : {"Off", "On"})
    {
        for (int i = 0; i < 7; ++i)
            check.push_back(std::string("Skinning.CheckBox.Labelled.") + state + (i == 6 ? ".Disabled" : ""));
    }
    author.AddClassSkin("Framework.Button", "Skinning.CheckBox.Labelled", check, {});
    // Light push buttons (the demos' light faces, on and off alike) beside the teal default ones.
    std::vector<std::string> light = Fourteen("Skinning.Button.Light", "Skinning.Button.Light");
    author.AddClassSkin("Framework.Button", "Skinning.Button.Secondary", light, {});
    // The toggle that opens a panel's sections: the scroll bar's chevron down while closed, up
    // while open.
    std::vector<std::string> expand;
    for (const char* direction : {"Down", "Up"})
    {
        const std::string arrow = std::string("Skinning.ScrollBar.") + direction;
        for (const char* state : {"", ".Hover", ".Pressed", "", ".Hover", ".Pressed", ""})
            expand.push_back(arrow + state);
    }
    author.AddClassSkin("Framework.Button", "Skinning.Expand", expand, {});
    // Section headers: the table's column header face, a title at its left.
    author.AddClassSkin("Framework.Label", "Skinning.Section", {"Skinning.Text.Section"}, {});
}

// --- Children ------------------------------------------------------------------------------------

Node Label(const std::string& name, const std::string& text, Box box, bool bold = false)
{
    Node node{name, "Framework.Label", bold ? "Skinning.Section" : "Skinning.Text.Body", box};
    node.strings = Strings({{"LABEL", text}});
    node.font = Font(bold);
    return node;
}

// Body text beside a field of the same height.
Node InlineLabel(const std::string& name, const std::string& text, Box box)
{
    Node node = Label(name, text, box);
    node.skin = "Skinning.Inline";
    return node;
}

Node Caption(const std::string& text, Box box)
{
    return Label("label" + std::to_string(static_cast<int>(box.x)) + "x" +
                     std::to_string(static_cast<int>(box.y)),
                 text, box);
}

Node TextBox(const std::string& name, Box box)
{
    Node node{name, "Framework.TextBox", "Skinning.TextBox.Light", box};
    node.font = Font();
    return node;
}

Node Button(const std::string& name, const std::string& text, Box box, bool primary = false)
{
    Node node{name, "Framework.Button", primary ? "Skinning.Button.Push" : "Skinning.Button.Secondary", box};
    node.strings = Strings({{"LABEL", text}});
    node.font = Font(primary);
    return node;
}

// A create-parameter list of one flag set to true.
json Flag(const char* id)
{
    json params = json::array();
    params.push_back({{"id", id}, {"type", "bool"}, {"value", "true"}});
    return params;
}

// A check box turns on and off at each click.
Node CheckBox(const std::string& name, const std::string& text, Box box)
{
    Node node{name, "Framework.Button", "Skinning.CheckBox.Labelled", box};
    node.strings = Strings({{"LABEL", text}});
    node.font = Font();
    node.createParams = Flag("AUTO_VALUE_SET");
    return node;
}

Node Radio(const std::string& name, const std::string& text, Box box)
{
    Node node{name, "Framework.Button", "Skinning.Radio", box};
    node.strings = Strings({{"LABEL", text}});
    node.font = Font();
    return node;
}

// A list box of plain rows whose items, when given, come from its "ITEM.<n>" entries in order.
// A fixed limit of the axis's size, in the form of a layout's size records.
json Limit(double size, const char* reference = "self")
{
    return {{"relOffset", 0}, {"absOffset", size}, {"reference", reference}};
}

// The width of a list's bar.
constexpr double kListBarW = 14;

// The bar at the right of a list or a column that scrolls its rows when they are more than it
// shows; the view shows it only then, and the wheel moves it.
Node VerticalBar()
{
    Node bar{"vBar", "Framework.ScrollBar", "Skinning.ScrollBar", {0, 0, kListBarW, 0}};
    bar.layoutPatch = {
        {"tabStop", -1},
        {"xPlacement",
         {{"position",
           {{"anchor", 1}, {"docked", true}, {"relOffset", 1}, {"absOffset", 0}, {"reference", "client"}}},
          {"size", Limit(kListBarW)}}},
        {"yPlacement",
         {{"position",
           {{"anchor", 0}, {"docked", true}, {"relOffset", 0}, {"absOffset", 0}, {"reference", "client"}}},
          {"size", {{"relOffset", 1}, {"absOffset", 0}, {"reference", "client"}}}}}};
    return bar;
}

Node ListBox(const std::string& name, const std::string& skin, Box box, const std::vector<std::string>& items,
             const char* className = "Framework.ListBox")
{
    Node node{name, className, skin, box};
    node.looks = {"Skinning.Field", "Skinning.Field.Disabled", "Skinning.Field.Focused"};
    Node row{"templateItem", "Framework.ListBoxItem", "Skinning.Cell", {0, 0, 0, 24}};
    row.font = Font();
    row.fullWidth = true;
    // A table's columns are scrolled by the table's bar; every other list by its own, beside its
    // rows as a table's bar is beside its columns: over them, a selected row's highlight showed
    // round the bar's arrows and thumb.
    const bool bar = std::string(className) == "Framework.ListBox";
    if (bar)
        row.box.width = -kListBarW;
    node.children.push_back(row);
    if (bar)
        node.children.push_back(VerticalBar());
    if (!items.empty())
    {
        node.strings = json::array();
        for (std::size_t i = 0; i < items.size(); ++i)
            node.strings.push_back(
                {{"id", "ITEM." + std::to_string(i)}, {"strings", {{{"lcid", 9}, {"text", items[i]}}}}});
    }
    return node;
}

// The height of a combo box's list that shows that many rows: the rows and the frame of its field
// look (8 above them, 8 below).
constexpr double DropDownHeight(int rows)
{
    return 16 + rows * 24.0;
}

// The list of a combo box as tall as its box at the most: the combo box opens it below its field
// when that much room is there (else above, when there it is) and shows the rows that fit in it.
// Without the limit the list takes all the room on the roomier side of the field, at most a
// window's height of rows, and opens above a field in the lower half of its window.
void DropDownRows(Node& list)
{
    list.layoutPatch["yPlacement"]["maxSize"] = Limit(list.box.height);
}

// A combo box: the closed field of the demos' combo, its list below it while open, and a text box
// over the field when the entry can be typed. Items, when given, are the list's in that order.
Node Combo(const std::string& name, Box box, bool editable, const std::vector<std::string>& items = {})
{
    Node node{name, "Framework.ComboBox", "Skinning.Combo." + name, box};
    node.font = Font();
    node.looks = {"Skinning.Combo",         "Skinning.Combo.Focused", "Skinning.Combo.Hot",
                  "Skinning.Combo.Focused", "Skinning.Combo.Focused", "Skinning.Combo.Focused",
                  "Skinning.Combo.Disabled"};
    Node list = ListBox("listBox", "Skinning.ComboList." + name,
                        {0, box.height, box.width, DropDownHeight(6)}, items);
    list.visible = false;
    // The open list lies below the field, outside the combo box: clipped to it, it would neither
    // show nor take a click.
    list.clip = false;
    DropDownRows(list);
    node.children.push_back(list);
    if (editable)
    {
        Node text = TextBox("textBox", {0, 0, box.width - 24, box.height});
        text.skin = "Skinning.ComboTextBox";
        // Over the whole field, not inside the field's client area, whose inset would push it
        // down and off the field's text.
        text.reference = "parent";
        node.children.push_back(text);
    }
    return node;
}

// A number field: a text box with the demos' arrows stacked at its right.
Node NumberField(const std::string& name, Box box, bool visible = true)
{
    Node node{name, "Framework.NumericUpDown", "Skinning.Number." + name, box};
    node.visible = visible;
    node.children.push_back(TextBox("textBox", {0, 0, box.width - 22, box.height}));
    Node up{
        "buttonUp", "Framework.Button", "Skinning.ScrollBar.Up", {box.width - 20, 1, 20, box.height / 2 - 1}};
    Node down{"buttonDown",
              "Framework.Button",
              "Skinning.ScrollBar.Down",
              {box.width - 20, box.height / 2, 20, box.height / 2 - 1}};
    node.children.push_back(up);
    node.children.push_back(down);
    return node;
}

// A container of the given class with children of its own, drawn as a card or left clear.
Node Container(const std::string& name, const std::string& className, const std::string& skin, Box box,
               std::vector<Node> children, bool card = true)
{
    Node node{name, className, skin, box};
    node.looks = {card ? "Skinning.Panel" : "Skinning.Clear"};
    node.children = std::move(children);
    return node;
}

// An editor panel whose contents its own class lays out: a card with its title. The panel's own
// controls are added with the class that fills it.
Node EditorPanel(const std::string& name, const std::string& className, const std::string& title, Box box,
                 json strings = json())
{
    Node node = Container(name, className, "Skinning." + name, box,
                          {Label("labelTitle", title, {0, 0, box.width - 28, 20}, true)});
    node.strings = std::move(strings);
    return node;
}

// The font panel: an override switch and an editor for each field of the font, and whether the
// font follows the parent's or the application's (its class fills the boxes' items).
Node FontPanel(const std::string& name, Box box)
{
    Node panel =
        EditorPanel(name, "Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel", "Font", box);
    const auto overrideSwitch = [](const char* buttonName, const char* text, const char* appEntry, double y)
    {
        Node button = CheckBox(buttonName, text, {0, y, 96, 24});
        if (appEntry != nullptr)
            button.strings = Strings({{"LABEL", text}, {appEntry, text}});
        return button;
    };
    const std::string inherits =
        "Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel.InheritsFromPanel";
    std::vector<Node> children = {
        overrideSwitch("buttonOverrideFontName", "Family", "LABEL_APP_FONT_NAME", 30),
        Combo("comboBoxFont", {100, 26, 150, 30}, false),
        overrideSwitch("buttonOverrideFontStyle", "Style", "LABEL_APP_FONT_STYLE", 64),
        Combo("comboBoxStyle", {100, 60, 150, 30}, false),
        overrideSwitch("buttonOverrideFontSize", "Size", "LABEL_APP_FONT_SIZE", 98),
        NumberField("numericUpDownFontSize", {100, 94, 74, 30}),
        CheckBox("buttonIsRelative", "Relative", {180, 98, 72, 24}),
        overrideSwitch("buttonOverrideXTextOverflow", "X overflow", nullptr, 132),
        Combo("comboBoxXTextOverflow", {100, 128, 150, 30}, false),
        overrideSwitch("buttonOverrideYTextOverflow", "Y overflow", nullptr, 166),
        Combo("comboBoxYTextOverflow", {100, 162, 150, 30}, false),
        Container("inheritsFromPanel", inherits, "Skinning." + name + ".InheritsFrom", {0, 198, 250, 24},
                  {Radio("buttonFromParent", "From parent", {0, 0, 110, 24}),
                   Radio("buttonFromApp", "From application", {116, 0, 134, 24})},
                  false)};
    for (Node& child : children)
        panel.children.push_back(std::move(child));
    return panel;
}

// --- Sections and columns of the element panels -----------------------------------------------------

// A section that opens to its height and closes to nothing along the vertical axis.
Node Section(Node node)
{
    node.layoutPatch["yPlacement"]["maxSize"] = Limit(node.box.height);
    return node;
}

// A control that closes sideways to nothing (a switch that plays no part in one mode).
Node SidewaysSection(Node node)
{
    node.layoutPatch["xPlacement"]["maxSize"] = Limit(node.box.width);
    return node;
}

// Placed box.y below the bottom edge of the named sibling, so that it follows the sibling up as
// the sibling closes.
Node Below(Node node, const std::string& sibling)
{
    node.layoutPatch["yPlacement"]["position"]["reference"] = sibling;
    node.layoutPatch["yPlacement"]["position"]["relOffset"] = 1;
    return node;
}

// Placed box.x right of the named sibling's right edge.
Node RightOf(Node node, const std::string& sibling)
{
    node.layoutPatch["xPlacement"]["position"]["reference"] = sibling;
    node.layoutPatch["xPlacement"]["position"]["relOffset"] = 1;
    return node;
}

// As tall as its children reach: a large height of its own, limited to its children's extent
// (a container of no height would not place its children, and they would never reach).
Node FitsChildren(Node node)
{
    node.box.height = 4000;
    node.layoutPatch["yPlacement"]["maxSize"] = Limit(0, "children");
    return node;
}

// A column whose content scrolls vertically, by the bar at its right or the wheel, when it is
// taller than the column.
Node ScrollingColumn(Node node)
{
    node.createParams = Flag("AUTO_CLIENT_EXTENT_Y");
    node.children.push_back(VerticalBar());
    return node;
}

// The toggle that opens and closes a panel's sections: a chevron down while they are closed, up
// while they are open.
Node ExpandToggle(const std::string& name, Box box)
{
    return Node{name, "Framework.Button", "Skinning.Expand", box};
}

// The width of every element panel's content: one column of the look panel less its bar.
constexpr double kElementWidth = 264;

// A combo box whose list rows carry a check box, shown at the field's left for the chosen item:
// ticks (the languages of a string panel), or the item's own icon in its place (the colour
// selector's swatches). The list is a plain checked list: an icon list's shared icons would take
// the place of the items' own.
Node CheckedCombo(const std::string& name, Box box, int rows)
{
    Node node{name, "Framework.CheckedComboBox", "Skinning.CheckedCombo." + name, box};
    node.font = Font();
    for (int ticked = 0; ticked < 2; ++ticked)
        for (const char* look :
             {"Skinning.Combo.Icon", "Skinning.Combo.Icon.Focused", "Skinning.Combo.Icon.Hot",
              "Skinning.Combo.Icon.Focused", "Skinning.Combo.Icon.Focused", "Skinning.Combo.Icon.Focused",
              "Skinning.Combo.Icon.Disabled"})
            node.looks.push_back(look);
    Node list{"listBox",
              "Framework.CheckedListBox",
              "Skinning.CheckedComboList." + name,
              {0, box.height, box.width, DropDownHeight(rows)}};
    list.looks = {"Skinning.Field", "Skinning.Field.Disabled", "Skinning.Field.Focused"};
    list.visible = false;
    list.clip = false;
    DropDownRows(list);
    // The rows beside the bar, as a plain list's.
    Node row{"templateItem", "Framework.CheckedListBoxItem", "Skinning.CheckRow", {0, 0, -kListBarW, 24}};
    row.font = Font();
    row.fullWidth = true;
    list.children.push_back(row);
    list.children.push_back(VerticalBar());
    node.children.push_back(list);
    // Placed on the whole field, frame included, where the field's looks leave it room.
    Node checkBox{"checkBox", "Framework.Button", "Skinning.CheckBox", {10, (box.height - 16) / 2, 16, 16}};
    checkBox.reference = "parent";
    node.children.push_back(checkBox);
    return node;
}

// A colour selector: the named colours with their swatches, the colour as eight hexadecimal
// digits, and its four channels.
Node ColorSelector(const std::string& name, double y)
{
    constexpr double w = kElementWidth;
    Node colours = CheckedCombo("comboBoxColor", {0, 0, w, 30}, 7);
    std::vector<Node> channels;
    const char* const names[] = {"R", "G", "B", "A"};
    for (int i = 0; i < 4; ++i)
    {
        channels.push_back(InlineLabel(std::string("label") + names[i], names[i],
                                       {136.0 * (i % 2), 34.0 * (i / 2), 12, 30}));
        channels.push_back(NumberField(std::string("numericUpDown") + names[i],
                                       {136.0 * (i % 2) + 16, 34.0 * (i / 2), 110, 30}));
    }
    Node panel = Container(
        name, "Framework.ControlEditorDialog.ColorSelectorPanel", "Skinning.ColorSelector", {0, y, w, 132},
        {colours,
         Container(
             "hexPanel", "Framework.ControlEditorDialog.ColorSelectorPanel.HexPanel", "Skinning.ColorHex",
             {0, 34, w, 30},
             {InlineLabel("labelHex", "AARRGGBB", {0, 0, 78, 30}), TextBox("textBox", {79, 0, 110, 30})},
             false),
         Container("rgbPanel", "Framework.ControlEditorDialog.ColorSelectorPanel.RGBEditPanel",
                   "Skinning.ColorChannels", {0, 68, w, 64}, channels, false)},
        false);
    return panel;
}

// Two up-downs for a point or a rectangle's corner: "X" and "Y".
Node XYValues(const std::string& name, const std::string& skin, const std::string& title, Box box)
{
    return Container(
        name, "Framework.ControlEditorDialog.ColorizorEditorPanel.XYValuesPanel", skin, box,
        {InlineLabel("labelTitle", title, {0, 0, 54, 30}), InlineLabel("labelX", "X", {58, 0, 12, 30}),
         NumberField("numericUpDownX", {71, 0, 90, 30}), InlineLabel("labelY", "Y", {166, 0, 12, 30}),
         NumberField("numericUpDownY", {174, 0, 90, 30})},
        false);
}

// The colorizer panel: the switch, then the fill type, the colour and the gradient, each a
// section, and the alpha modulation that always shows.
Node ColorizerPanel(const std::string& name, double y)
{
    constexpr double w = kElementWidth;
    const std::string editor = "Framework.ControlEditorDialog.ColorizorEditorPanel";
    Node header =
        Section(Container("panelHeader", "Framework.ColorizorPanel.HeaderPanel", "Skinning.ColorizerHeader",
                          {0, 0, w, 28}, {CheckBox("buttonEnabled", "Colorizer", {0, 2, w, 24})}, false));
    Node fill =
        Section(Container("panelFillType", editor + ".FillTypePanel", "Skinning.FillType", {0, 0, w, 34},
                          {InlineLabel("labelFillType", "Fill", {0, 0, 44, 30}),
                           Combo("comboBoxFillType", {46, 0, w - 46, 30}, false,
                                 {"Solid", "Linear Gradient", "Radial Gradient"})},
                          false));
    Node colour = Below(Section(ColorSelector("colorSelector", 0)), "panelFillType");
    colour.box.height = 136;
    colour = Section(colour);
    Node gradient =
        Below(Section(Container(
                  "gradientEditPanel", editor + ".GardientEditPanel", "Skinning.Gradient", {0, 0, w, 226},
                  {Label("labelEndColour", "End colour", {0, 0, w, 20}),
                   ColorSelector("colorSelectorPanelGradientEndColor", 22),
                   XYValues("xyValuesPanelGradientStart", "Skinning.GradientStart", "From", {0, 158, w, 30}),
                   XYValues("xyValuesPanelGradientEnd", "Skinning.GradientEnd", "To", {0, 192, w, 30})},
                  false)),
              "colorSelector");
    gradient.box.height = 226;
    gradient = Section(gradient);
    Node alpha = Below(Container("panelAlphaMod", "Framework.ColorizorPanel.AlphaModPanel",
                                 "Skinning.AlphaMod", {0, 4, w, 30},
                                 {InlineLabel("labelAlphaMod", "Alpha", {0, 0, 44, 30}),
                                  NumberField("numericUpDownAlphaMod", {46, 0, 90, 30})},
                                 false),
                       "gradientEditPanel");
    Node body = Below(FitsChildren(Container("panelEditColorizer", editor, "Skinning.ColorizerEditor",
                                             {0, 0, w, 0}, {fill, colour, gradient, alpha}, false)),
                      "panelHeader");
    return FitsChildren(Container(name, "Framework.ColorizorPanel", "Skinning.ColorizerPanel", {0, y, w, 0},
                                  {header, body}, false));
}

// The part panel: its title, the part's name with the toggle that opens the sections, then the
// image, size, resize, mask and colorizer sections.
Node PartPanel(const std::string& name, double y)
{
    constexpr double w = kElementWidth;
    const std::string part = "Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel";
    const std::string image = part + ".ImageSettingsEditPanel";
    Node title = Label("labelPart", "Part", {0, 2, w, 20}, true);
    title.strings = Strings({{"LABEL", "Part"}, {"LABEL_CLIENT_AREA_DEFINITION", "Client area"}});
    Node header = Section(Container("panelHeader", "Framework.PartPanel.HeaderPanel", "Skinning.PartHeader",
                                    {0, 0, w, 24}, {title}, false));
    Node nameRow =
        Below(Section(Container("panelNameCollapseButton", "Framework.PartPanel.NameAndCollapseButtonPanel",
                                "Skinning.PartName", {0, 2, w, 30},
                                {Combo("comboTextBoxPartName", {0, 0, w - 32, 30}, true),
                                 ExpandToggle("buttonExpandCollapse", {w - 26, 3, 24, 24})},
                                false)),
              "panelHeader");
    Node imageHeader = Section(
        Container("paneImageSettingsHeader", image + ".HeaderPanel", "Skinning.ImageHeader", {0, 0, w, 28},
                  {CheckBox("buttonUsesImageFile", "Image file", {0, 2, w, 24})}, false));
    Node imageEditor =
        Below(Section(Container(
                  "panelImageSettingsEditor", image + ".SettingsPanel", "Skinning.Image", {0, 0, w, 64},
                  {Combo("comboBoxImageFile", {0, 0, w, 30}, false),
                   XYValues("xyValuesPanelOffset", "Skinning.ImageOffset", "From", {0, 34, w, 30})},
                  false)),
              "paneImageSettingsHeader");
    Node size =
        Below(Section(Container("panelPartSize", part + ".SizePanelEdit", "Skinning.PartSize", {0, 4, w, 30},
                                {InlineLabel("labelWidth", "Width", {0, 0, 44, 30}),
                                 NumberField("numericUpDownWidth", {46, 0, 80, 30}),
                                 InlineLabel("labelHeight", "Height", {136, 0, 46, 30}),
                                 NumberField("numericUpDownHeight", {184, 0, 80, 30})},
                                false)),
              "panelImageSettingsEditor");
    Node resize =
        Below(Section(Container(
                  "panelResizeType", part + ".ResizeTypePanel", "Skinning.ResizeType", {0, 4, w, 30},
                  {InlineLabel("labelResizeType", "Resize", {0, 0, 44, 30}),
                   Combo("comboBoxResizeType", {46, 0, w - 46, 30}, false, {"Stretch", "Tile", "Center"})},
                  false)),
              "panelPartSize");
    Node maskHeader =
        Below(Section(Container("panelAlphaMaskSettingsHeader", part + ".AlphaMaskHeaderPanel",
                                "Skinning.MaskHeader", {0, 4, w, 28},
                                {CheckBox("buttonUsesAlphaMask", "Alpha mask", {0, 2, w, 24})}, false)),
              "panelResizeType");
    Node maskEditor =
        Below(Section(Container(
                  "panelAlphaMaskSetingsEditor", "Framework.Panel", "Skinning.Mask", {0, 0, w, 24},
                  {InlineLabel("labelMask", "A part made here carries no mask.", {0, 0, w, 24})}, false)),
              "panelAlphaMaskSettingsHeader");
    Node colorizer = Below(ColorizerPanel("colorizorPanel", 4), "panelAlphaMaskSetingsEditor");
    Node editor =
        Below(FitsChildren(Container(
                  "panelPartEditor", part, "Skinning.PartEditor", {0, 4, w, 0},
                  {imageHeader, imageEditor, size, resize, maskHeader, maskEditor, colorizer}, false)),
              "panelNameCollapseButton");
    return FitsChildren(Container(name, "Framework.PartPanel", "Skinning.PartPanel", {0, y, w, 0},
                                  {header, nameRow, editor}, false));
}

// The non-client list panel: the override switch and the list's name with its toggle, the docked
// part shown with the add and remove buttons, its docking and its part.
Node NonClientListPanel(const std::string& name, Box box)
{
    constexpr double w = kElementWidth;
    const std::string list = "Framework.ControlEditorDialog.LookEditorPanel.NonClientListEditorPanel";
    Node overrideSwitch =
        SidewaysSection(CheckBox("buttonOverrideNonClientList", "Override", {0, 2, 92, 24}));
    Node title = RightOf(Label("labelNonClientList", "Frame parts", {0, 2, 160, 20}, true),
                         "buttonOverrideNonClientList");
    Node header = Section(Container("panelHeader", "Framework.NonClientListPanel.HeaderPanel",
                                    "Skinning.ListHeader", {0, 0, w, 28}, {overrideSwitch, title}, false));
    Node nameRow = Below(Section(Container("panelNameCollapseButton",
                                           "Framework.NonClientListPanel.NameAndCollapseButtonPanel",
                                           "Skinning.ListName", {0, 0, w, 30},
                                           {Combo("comboTextBoxName", {0, 0, w - 32, 30}, true),
                                            ExpandToggle("buttonExpandCollapse", {w - 26, 3, 24, 24})},
                                           false)),
                         "panelHeader");
    Node count = InlineLabel("labelNumberDockedParts", "%d docked parts", {140, 0, w - 140, 30});
    Node selection = Below(
        Section(Container("panelDockedPartSelection", "Framework.NonClientListPanel.DockedPartSelectionPanel",
                          "Skinning.DockedPartSelection", {0, 4, w, 66},
                          {Combo("comboBoxShowDockedPart", {0, 0, 132, 30}, false), count,
                           Button("buttonAddDockedPart", "Add", {0, 36, 100, 28}),
                           Button("buttonRemoveDockedPart", "Remove", {108, 36, 100, 28})},
                          false)),
        "panelNameCollapseButton");
    std::vector<Node> docking;
    const char* const edges[] = {"Left", "Top", "Right", "Bottom"};
    for (int i = 0; i < 4; ++i)
    {
        const double y = 34.0 * i;
        docking.push_back(CheckBox(std::string("buttonEnabled") + edges[i], edges[i], {0, y + 3, 96, 24}));
        docking.push_back(
            InlineLabel(std::string("label") + edges[i] + "Offset", "Offset", {100, y, 64, 30}));
        docking.push_back(NumberField(std::string("numericUpDownDocking") + edges[i], {168, y, 96, 30}));
    }
    docking.push_back(CheckBox("buttonEnabledWidth", "Own width", {0, 34 * 4 + 3, 160, 24}));
    docking.push_back(NumberField("numericUpDownDockingWidth", {168, 34 * 4, 96, 30}));
    docking.push_back(CheckBox("buttonEnabledHeight", "Own height", {0, 34 * 5 + 3, 160, 24}));
    docking.push_back(NumberField("numericUpDownDockingHeight", {168, 34 * 5, 96, 30}));
    Node dockingPanel = Section(Container("panelDocking", list + ".DockingPanel", "Skinning.Docking",
                                          {0, 0, w, 34 * 6}, docking, false));
    Node edit = Below(
        FitsChildren(Container("panelEditNonClientList", list, "Skinning.NonClientListEditor", {0, 4, w, 0},
                               {dockingPanel, Below(PartPanel("panelPart", 8), "panelDocking")}, false)),
        "panelDockedPartSelection");
    return ScrollingColumn(Container(name, "Framework.NonClientListPanel", "Skinning.NonClientListPanel", box,
                                     {header, nameRow, selection, edit}, false));
}

// The look panel: in three scrolling columns the client area (its override switch, its inset and
// its part), the non-client list, and the text (its switches, colour, rectangle, alignment and
// font).
Node LookPanel(const std::string& name, const std::string& title, Box box)
{
    constexpr double w = kElementWidth;
    const std::string look = "Framework.ControlEditorDialog.LookEditorPanel";
    const std::string client = look + ".ClientAreaDefinitionPanel";
    const double columnHeight = box.height - 28 - 26;
    Node clientSwitch =
        SidewaysSection(CheckBox("buttonOverrideClientAreaDefinition", "Override", {0, 2, 92, 24}));
    Node clientTitle = RightOf(Label("labelClientArea", "Client area inset", {0, 2, 160, 20}, true),
                               "buttonOverrideClientAreaDefinition");
    Node clientHeader = Container("panelHeader", client + ".HeaderPanel", "Skinning.ClientHeader",
                                  {0, 0, w, 28}, {clientSwitch, clientTitle}, false);
    Node offsets = Container("panelEditPosition", "Framework.Panel", "Skinning.ClientOffsets", {0, 0, w, 64},
                             {InlineLabel("labelLeft", "Left", {0, 0, 44, 30}),
                              NumberField("numericUpDownClientOffsetLeft", {46, 0, 84, 30}),
                              InlineLabel("labelTop", "Top", {136, 0, 44, 30}),
                              NumberField("numericUpDownClientOffsetTop", {180, 0, 84, 30}),
                              InlineLabel("labelRight", "Right", {0, 34, 44, 30}),
                              NumberField("numericUpDownClientOffsetRight", {46, 34, 84, 30}),
                              InlineLabel("labelBottom", "Bottom", {136, 34, 44, 30}),
                              NumberField("numericUpDownClientOffsetBottom", {180, 34, 84, 30})},
                             false);
    Node position = Below(Section(Container("panelClientPosition", look + ".ClientPositionPanel",
                                            "Skinning.ClientPosition", {0, 2, w, 64}, {offsets}, false)),
                          "panelHeader");
    Node clientColumn = ScrollingColumn(
        Container("panelClientAreaDefinition", client, "Skinning.ClientArea", {0, 26, w + 16, columnHeight},
                  {clientHeader, position, Below(PartPanel("panelPart", 6), "panelClientPosition")}, false));

    Node textSwitch = SidewaysSection(CheckBox("buttonOverrideTextDescriptor", "Override", {0, 2, 92, 24}));
    Node showText =
        RightOf(CheckBox("buttonIsEnabled", "Text", {0, 2, 120, 24}), "buttonOverrideTextDescriptor");
    Node copy = Button("buttonCopyToAllOtherLooks", "Copy text to all looks", {0, 32, 190, 28});
    Node textHeader = Container("panelHeader", "Framework.Panel", "Skinning.TextHeader", {0, 0, w, 62},
                                {textSwitch, showText, copy}, false);
    std::vector<Node> text = {
        Label("labelTextColour", "Colour", {0, 0, w, 20}, true),
        ColorSelector("colorSelectorPanelFontPartColorizor", 22),
        Label("labelTextRectangle", "Rectangle: pixels and share", {0, 160, w, 20}, true)};
    const char* const edges[] = {"Left", "Top", "Right", "Bottom"};
    for (int i = 0; i < 4; ++i)
    {
        const std::string edge = edges[i];
        text.push_back(Container("relativeAbsolutePanelText" + edge,
                                 "Framework.ControlEditorDialog.RelativeAbsolutePanel",
                                 "Skinning.TextEdge." + edge, {0, 182 + 34.0 * i, w, 30},
                                 {InlineLabel("labelEdge", edge, {0, 0, 44, 30}),
                                  NumberField("numericUpDownAbsSize", {46, 0, 76, 30}),
                                  NumberField("numericUpDownRelativeSize", {172, 0, 92, 30})},
                                 false));
    }
    text.push_back(InlineLabel("labelHAlignment", "Align X", {0, 318, 50, 30}));
    text.push_back(NumberField("numericUpDownHAlignment", {52, 318, 76, 30}));
    text.push_back(InlineLabel("labelVAlignment", "Y", {156, 318, 12, 30}));
    text.push_back(NumberField("numericUpDownVAlignment", {172, 318, 92, 30}));
    // The layout page's font panel, in this column's width.
    Node font = FontPanel("font", {0, 356, 280, 252});
    font.box.width = w;
    text.push_back(font);
    Node textEditor = Below(Section(Container("panelEditTextDescriptor", "Framework.Panel",
                                              "Skinning.TextEditor", {0, 4, w, 608}, text, false)),
                            "panelHeader");
    Node textColumn = ScrollingColumn(
        Container("panelTextDescriptor", look + ".TextDescriptorPanel", "Skinning.TextColumn",
                  {(w + 16) * 2 + 20, 26, w + 16, columnHeight}, {textHeader, textEditor}, false));

    Node panel = EditorPanel(name, look, title, box);
    panel.children.push_back(clientColumn);
    panel.children.push_back(
        NonClientListPanel("panelNonClientList", {w + 16 + 10, 26, w + 16, columnHeight}));
    panel.children.push_back(textColumn);
    return panel;
}

// OK and Cancel at the foot of a dialog of that size.
std::vector<Node> OkCancel(double width, double height)
{
    return {Button("buttonOK", "OK", {width - 212, height - 50, 92, 32}, true),
            Button("buttonCancel", "Cancel", {width - 112, height - 50, 92, 32})};
}

// The menu bar: its titles and menus from its string table ("MENU_LABEL.<n>" and the
// "CONTEXT_MENU_<n>.<i>.<command>" entries), each title made from the bar's template.
Node MenuBar(double width, json strings)
{
    Node bar{"mainMenu", "Framework.MainMenu", "Skinning.EditorMenuBar", {0, 0, width, 28}};
    bar.strings = std::move(strings);
    bar.looks = {"Skinning.MenuBar"};
    Node title{"templateMenu", "Framework.ComboMenu", "Skinning.MenuTitle", {0, 0, 72, 28}};
    title.font = Font(true);
    bar.children.push_back(title);
    return bar;
}

// --- The string property panels ---------------------------------------------------------------------

// The row looks of a table cell, in the list rows' order.
const std::vector<std::string> kCellLooks = {
    "Skinning.Cell.UNSELECTED",           "Skinning.Cell.UNSELECTED_HOVER",
    "Skinning.Cell.UNSELECTED_PRESSED",   "Skinning.Cell.UNSELECTED_ALT",
    "Skinning.Cell.UNSELECTED_ALT_HOVER", "Skinning.Cell.UNSELECTED_ALT_PRESSED",
    "Skinning.Cell.UNSELECTED_DISABLED",  "Skinning.Cell.SELECTED",
    "Skinning.Cell.SELECTED_HOVER",       "Skinning.Cell.SELECTED_PRESSED",
    "Skinning.Cell.SELECTED_ALT",         "Skinning.Cell.SELECTED_ALT_HOVER",
    "Skinning.Cell.SELECTED_ALT_PRESSED", "Skinning.Cell.SELECTED_DISABLED"};

struct Column
{
    std::string header;
    double width;
    // The cells are numbers edited in place.
    bool numbers = false;
};

// A sortable table: a header button and a list of plain rows per column; a number column's rows
// carry a number field as their in-place editor. Each column starts where the one before it ends,
// on a whole unit: a skin reads its offsets and sizes as whole units, so that columns of
// fractional widths each lost their fraction and left a gap (a line of the page through the
// selected row) before the next.
Node Table(const std::string& name, const std::string& className, const std::string& skin, Box box,
           const std::vector<Column>& columns)
{
    Node table{name, className, skin, box};
    table.looks = {"Skinning.Field"};
    std::vector<double> edges = {0};
    double sum = 0;
    for (const Column& column : columns)
    {
        sum += column.width;
        edges.push_back(std::round(sum));
    }
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        const std::string number = std::to_string(i + 1);
        Node header = Button("buttonColumnHeader" + number, columns[i].header,
                             {edges[i], 0, edges[i + 1] - edges[i], 24});
        header.skin = "Skinning.Table.Header";
        header.font = Font(true);
        table.children.push_back(header);
    }
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        const std::string number = std::to_string(i + 1);
        const double width = edges[i + 1] - edges[i];
        Node column = ListBox("listboxNoScroll" + number, skin + ".Column" + number,
                              {edges[i], 24, width, box.height - 30}, {}, "Framework.listboxNoScroll");
        column.looks = {"Skinning.Clear", "Skinning.Clear", "Skinning.Clear"};
        if (columns[i].numbers)
        {
            Node row{"templateItem", "Framework.ListBoxItem", "Skinning.Table.NumberRow", {0, 0, 0, 24}};
            row.font = Font();
            row.fullWidth = true;
            row.looks = kCellLooks;
            Node field = NumberField("editable", {0, 0, width, 24});
            field.skin = "Skinning.Table.NumberCell";
            row.children.push_back(field);
            column.children = {row};
        }
        table.children.push_back(column);
    }
    return table;
}

// The language choice of a string panel: a combo box whose list ticks the languages, the ticked
// state of the chosen one shown at the field's left.
Node LanguageCombo(Box box)
{
    return CheckedCombo("checkedComboBoxLanguage", box, 10);
}

// The three buttons of a string panel, stacked at the right of its table.
std::vector<Node> AddEditRemove(const std::string& what, double x, double y)
{
    return {Button("buttonAdd" + what, "Add...", {x, y, 108, 30}),
            Button("buttonEdit" + what, "Edit...", {x, y + 36, 108, 30}),
            Button("buttonRemove" + what, "Remove", {x, y + 72, 108, 30})};
}

// A panel of a control's create parameters, in a card of that size.
Node CreateParamsPanel(const std::string& name, const std::string& title, Box box, json strings)
{
    Node panel =
        EditorPanel(name, "Framework.ControlEditorDialog.CreateParamsEditPanel", title, box, strings);
    const double width = box.width - 28;
    const double height = box.height - 28;
    panel.children.push_back(Table("listBox2ColumnSortableCreateParams", "Framework.listbox2ColumnSortable",
                                   "Skinning." + name + ".Table", {0, 26, width - 118, height - 26},
                                   {{"Parameter", (width - 118 - 6) / 2}, {"Value", (width - 118 - 6) / 2}}));
    for (Node& button : AddEditRemove("CreateParam", width - 108, 26))
        panel.children.push_back(button);
    return panel;
}

// A panel of a string table, in a card of that size: the language at the top right.
Node StringTablePanel(const std::string& name, const std::string& title, Box box, json strings)
{
    Node panel = EditorPanel(name, "Framework.ControlEditorDialog.StringEditPanel", title, box, strings);
    const double width = box.width - 28;
    const double height = box.height - 28;
    panel.children[0].box.width = width - 200;
    panel.children.push_back(LanguageCombo({width - 190, 0, 190, 28}));
    panel.children.push_back(
        Table("listBox2ColumnSortableStringTable", "Framework.listbox2ColumnSortable",
              "Skinning." + name + ".Table", {0, 34, width - 118, height - 34},
              {{"String ID", (width - 118 - 6) * 0.45}, {"Text", (width - 118 - 6) * 0.55}}));
    for (Node& button : AddEditRemove("StringTableEntry", width - 108, 34))
        panel.children.push_back(button);
    return panel;
}

// The child controls of a control, with their orders edited in place.
Node ChildViewPanel(const std::string& name, const std::string& title, Box box, json strings)
{
    Node panel = EditorPanel(name, "Framework.ControlEditorDialog.ChildViewPanel", title, box, strings);
    const double width = box.width - 28;
    const double height = box.height - 28;
    // The columns share what the field's frame and the scroll bar leave; the bar shows when the
    // children outnumber the rows in view.
    constexpr double kBarW = 16;
    const double rest = width - 118 - 16 - kBarW - 3 * 96;
    Node table = Table("childViewMultiColumnListBox",
                       "Framework.ControlEditorDialog.ChildViewPanel.ChildViewMultiColumnListBox",
                       "Skinning." + name + ".Table", {0, 26, width - 118, height - 26},
                       {{"Class", rest * 0.55},
                        {"Name", rest * 0.45},
                        {"Layout order", 96, true},
                        {"Tab stop", 96, true},
                        {"Z order", 96, true}});
    Node bar{"vBar", "Framework.ScrollBar", "Skinning.ScrollBar", {0, 24, kBarW, height - 26 - 16 - 24}};
    bar.dockRight = true;
    table.children.push_back(bar);
    panel.children.push_back(table);
    for (Node& button : AddEditRemove("Child", width - 108, 26))
        panel.children.push_back(button);
    return panel;
}

// --- The dialogs -----------------------------------------------------------------------------------

struct Dialog
{
    std::string name;
    std::string className;
    std::string title;
    Box box;
    json strings;
    std::vector<Node> children;
};

Dialog RenameDialog()
{
    constexpr double kW = 440;
    constexpr double kH = 330;
    std::vector<Node> children = {
        Caption("Current name", {20, 18, 400, 20}), TextBox("textBoxCurrentSkinName", {20, 40, 400, 30}),
        Caption("New name", {20, 82, 400, 20}), TextBox("textBoxNewSkinName", {20, 104, 400, 30}),
        Container(
            "panelRenameActions", "Framework.RadioButtonPanel", "Skinning.RenameActions", {20, 148, 400, 96},
            {Radio("buttonRenameAllInstances", "Rename every use of the skin", {0, 0, 400, 28}),
             Radio("buttonBranchToNewSkin", "Branch: a new skin for this control only", {0, 32, 400, 28}),
             Radio("buttonBranchAndRevertAllOthers", "Branch and revert the other controls",
                   {0, 64, 400, 28})},
            false)};
    for (Node& button : OkCancel(kW, kH))
        children.push_back(button);
    return {"dialogRenameSkin",
            "Framework.Skinning.DialogRenameSkin",
            "Rename",
            {0, 0, kW, kH},
            json(),
            children};
}

Dialog LookListDialog()
{
    constexpr double kW = 640;
    constexpr double kH = 470;
    // Fourteen rows, a button's looks, in view at once; more scroll. The field's frame takes 8 on
    // each side, and the columns share what the scroll bar leaves: wide enough for the longest
    // look index and look names of the framework's own skins.
    constexpr double kTableW = kW - 40;
    constexpr double kTableH = 16 + 24 + 14 * 24;
    constexpr double kBarW = 16;
    constexpr double kInnerW = kTableW - 16 - kBarW;
    constexpr double kIndexW = 250;
    constexpr double kLookW = kInnerW - kIndexW;
    constexpr double kRowsH = kTableH - 16 - 24;
    Node table{"multiColumnListBoxLooksLookNames",
               "Framework.listbox2ColumnSortable",
               "Skinning.LookTable",
               {20, 20, kTableW, kTableH}};
    table.looks = {"Skinning.Field"};
    Node header1 = Button("buttonColumnHeader1", "Look index", {0, 0, kIndexW, 24});
    Node header2 = Button("buttonColumnHeader2", "Look", {kIndexW, 0, kLookW, 24});
    for (Node* header : {&header1, &header2})
    {
        header->skin = "Skinning.Table.Header";
        header->font = Font(true);
    }
    Node labels = ListBox("listboxNoScroll1", "Skinning.LookTable.Labels", {0, 24, kIndexW, kRowsH}, {},
                          "Framework.listboxNoScroll");
    labels.looks = {"Skinning.Clear", "Skinning.Clear", "Skinning.Clear"};
    Node choices = ListBox("listboxNoScroll2", "Skinning.LookTable.Choices", {kIndexW, 24, kLookW, kRowsH},
                           {}, "Framework.listboxNoScroll");
    choices.looks = labels.looks;
    Node choiceRow{"templateItem", "Framework.ListBoxItem", "Skinning.LookTable.ChoiceRow", {0, 0, 0, 24}};
    choiceRow.font = Font();
    choiceRow.fullWidth = true;
    choiceRow.looks = {"Skinning.Cell.UNSELECTED",           "Skinning.Cell.UNSELECTED_HOVER",
                       "Skinning.Cell.UNSELECTED_PRESSED",   "Skinning.Cell.UNSELECTED_ALT",
                       "Skinning.Cell.UNSELECTED_ALT_HOVER", "Skinning.Cell.UNSELECTED_ALT_PRESSED",
                       "Skinning.Cell.UNSELECTED_DISABLED",  "Skinning.Cell.SELECTED",
                       "Skinning.Cell.SELECTED_HOVER",       "Skinning.Cell.SELECTED_PRESSED",
                       "Skinning.Cell.SELECTED_ALT",         "Skinning.Cell.SELECTED_ALT_HOVER",
                       "Skinning.Cell.SELECTED_ALT_PRESSED", "Skinning.Cell.SELECTED_DISABLED"};
    choiceRow.children.push_back(Combo("editable", {0, 0, kLookW, 24}, false));
    choices.children = {choiceRow};
    Node bar{"vBar", "Framework.ScrollBar", "Skinning.ScrollBar", {0, 24, kBarW, kRowsH}};
    bar.dockRight = true;
    table.children = {header1, header2, labels, choices, bar};
    std::vector<Node> children = {table, Button("buttonAddLook", "Insert Look", {20, kH - 50, 120, 32}),
                                  Button("buttonRemoveLook", "Remove Look", {150, kH - 50, 120, 32})};
    for (Node& button : OkCancel(kW, kH))
        children.push_back(button);
    return {"dialogEditLookList", "Framework.Skinning.DialogEditLookList",      "Look List",
            {0, 0, kW, kH},       Strings({{"LABEL", "Look List of %s : %s"}}), children};
}

Dialog StringEntryDialog()
{
    constexpr double kW = 480;
    constexpr double kH = 300;
    std::vector<Node> children = {Caption("String identifier", {20, 18, 440, 20}),
                                  Combo("comboTextBoxStringTableEntryID", {20, 40, 440, 30}, true),
                                  Caption("Text (\\n for a new line, \\t for a tab)", {20, 82, 440, 20}),
                                  TextBox("textBoxStringTableEntryValue", {20, 104, 440, 30}),
                                  Caption("Help for translators", {20, 146, 440, 20}),
                                  TextBox("textBoxStringTableEntryHelp", {20, 168, 440, 30})};
    for (Node& button : OkCancel(kW, kH))
        children.push_back(button);
    return {"dialogAddEditStringTableEntry",
            "Framework.Skinning.DialogAddEditStringTableEntry",
            "Add String Table Entry",
            {0, 0, kW, kH},
            Strings({{"LABEL", "Add String Table Entry"},
                     {"LABEL_EDIT_STRING_TABLE_ENTRY", "Edit String Table Entry"}}),
            children};
}

Dialog CreateParamDialog()
{
    constexpr double kW = 480;
    constexpr double kH = 300;
    const Box value{20, 168, 440, 30};
    Node text = TextBox("textBoxParamValue", value);
    text.visible = false;
    std::vector<Node> children = {
        Caption("Parameter identifier", {20, 18, 440, 20}),
        Combo("comboTextBoxParamID", {20, 40, 440, 30}, true),
        Caption("Type", {20, 82, 440, 20}),
        Combo("comboBoxCreateParamType", {20, 104, 200, 30}, false, {"Boolean", "Integer", "Real", "String"}),
        Caption("Value", {20, 146, 440, 20}),
        Combo("comboBoxParamValue", {20, 168, 200, 30}, false, {"False", "True"}),
        text,
        NumberField("numericUpDownParamValueInt", {20, 168, 200, 30}, false),
        NumberField("numericUpDownParamValueReal", {20, 168, 200, 30}, false)};
    for (Node& button : OkCancel(kW, kH))
        children.push_back(button);
    return {
        "dialogAddEditCreateParam",
        "Framework.Skinning.DialogAddEditCreateParam",
        "Add Create Parameter",
        {0, 0, kW, kH},
        Strings({{"LABEL", "Add Create Parameter"}, {"LABEL_EDIT_CREATE_PARAM", "Edit Create Parameter"}}),
        children};
}

Dialog ChildControlDialog()
{
    constexpr double kW = 480;
    constexpr double kH = 400;
    std::vector<Node> children = {Caption("Control class", {20, 18, 440, 20}),
                                  Combo("comboTextBoxControlClassName", {20, 40, 440, 30}, true),
                                  Caption("Control name (letters and digits)", {20, 82, 440, 20}),
                                  TextBox("textBoxControlName", {20, 104, 440, 30}),
                                  Caption("Skin", {20, 146, 440, 20}),
                                  ListBox("listBoxSkinName", "Skinning.SkinNames", {20, 168, 440, 164}, {})};
    for (Node& button : OkCancel(kW, kH))
        children.push_back(button);
    return {"dialogAddEditChildControl",
            "Framework.Skinning.DialogAddEditChildControl",
            "Add Child Control",
            {0, 0, kW, kH},
            Strings({{"LABEL", "Add Child Control"}, {"LABEL_EDIT_CHILD_DIALOG", "Edit Child Control"}}),
            children};
}

Dialog SkinDialog()
{
    constexpr double kW = 440;
    constexpr double kH = 250;
    std::vector<Node> children = {Caption("Skin name", {20, 18, 400, 20}),
                                  TextBox("textBoxSkinName", {20, 40, 400, 30}),
                                  Caption("Suffixes, separated by \".\"", {20, 82, 400, 20}),
                                  TextBox("textBoxSkinSuffixes", {20, 104, 400, 30})};
    for (Node& button : OkCancel(kW, kH))
        children.push_back(button);
    return {"dialogAddEditSkin",
            "Framework.Skinning.DialogAddEditSkin",
            "Add Skin",
            {0, 0, kW, kH},
            Strings({{"LABEL", "Add Skin"}, {"LABEL_EDIT_SKIN_DIALOG", "Edit Skin"}}),
            children};
}

// The skins panel: the table of skins (name and suffixes), the skin on screen marked with the rows'
// alternate look, and the four buttons stacked at its right.
Node SkinsPanel(Box box)
{
    Node panel = EditorPanel("panelSkins", "Framework.DiaplogAppSkinEditor.SkinsPanel", "Skins", box);
    constexpr double kButtonW = 100;
    constexpr double kTableW = 384 - kButtonW - 10;
    // The field's frame takes 8 on each side; the columns fill what it leaves below the headers
    // and beside the scroll bar, which shows when the skins outnumber the rows in view.
    constexpr double kBarW = 16;
    constexpr double kInnerW = kTableW - 16 - kBarW;
    constexpr double kNameW = 140;
    const double tableH = box.height - 28 - 26;
    const double rowsH = tableH - 16 - 24;
    Node table{"multiColumnListBox",
               "Framework.listbox2ColumnSortable",
               "Skinning.SkinTable",
               {0, 26, kTableW, tableH}};
    table.looks = {"Skinning.Field"};
    Node header1 = Button("buttonColumnHeader1", "Skin Name", {0, 0, kNameW, 24});
    Node header2 = Button("buttonColumnHeader2", "Skin Suffixes", {kNameW, 0, kInnerW - kNameW, 24});
    for (Node* header : {&header1, &header2})
    {
        header->skin = "Skinning.Table.Header";
        header->font = Font(true);
    }
    Node names = ListBox("listboxNoScroll1", "Skinning.SkinTable.Names", {0, 24, kNameW, rowsH}, {},
                         "Framework.listboxNoScroll");
    names.looks = {"Skinning.Clear", "Skinning.Clear", "Skinning.Clear"};
    Node suffixes = ListBox("listboxNoScroll2", "Skinning.SkinTable.Suffixes",
                            {kNameW, 24, kInnerW - kNameW, rowsH}, {}, "Framework.listboxNoScroll");
    suffixes.looks = names.looks;
    Node bar{"vBar", "Framework.ScrollBar", "Skinning.ScrollBar", {0, 24, kBarW, rowsH}};
    bar.dockRight = true;
    table.children = {header1, header2, names, suffixes, bar};
    panel.children.push_back(table);
    const char* const buttons[][2] = {{"buttonAddSkin", "Add..."},
                                      {"buttonEditSkin", "Edit..."},
                                      {"buttonRemoveSkin", "Remove"},
                                      {"buttonLoadSelectedSkin", "Load"}};
    // In a taller panel the buttons keep their height and leave the rest below them.
    const double step = (tableH + 4) / 4 < 38 ? (tableH + 4) / 4 : 38;
    for (int i = 0; i < 4; ++i)
        panel.children.push_back(
            Button(buttons[i][0], buttons[i][1], {384 - kButtonW, 26 + i * step, kButtonW, step - 4}));
    return panel;
}

// The context menu of the lists of child controls: edit the control, or show it alone as well.
json ChildMenuStrings(json strings)
{
    for (const json& entry :
         Strings({{"CONTEXT_MENU.0.NID_MENU_GOTO_CHILD", "Edit Control..."},
                  {"CONTEXT_MENU.1.NID_MENU_GOTO_CONTROL", "Edit Control in Its Own Window..."}}))
        strings.push_back(entry);
    return strings;
}

// A table of two columns whose class sorts and selects its rows: a header button over each
// column's list of plain rows, the second column as wide as the rest of the table.
Node TwoColumnTable(const std::string& name, const std::string& skin, Box box, const std::string& left,
                    const std::string& right, double split)
{
    Node table{name, "Framework.listbox2ColumnSortable", skin, box};
    table.looks = {"Skinning.Field"};
    const double rightWidth = box.width - split - 16;
    Node header1 = Button("buttonColumnHeader1", left, {0, 0, split, 24});
    Node header2 = Button("buttonColumnHeader2", right, {split, 0, rightWidth, 24});
    for (Node* header : {&header1, &header2})
    {
        header->skin = "Skinning.Table.Header";
        header->font = Font(true);
    }
    Node column1 = ListBox("listboxNoScroll1", skin + ".Left", {0, 24, split, box.height - 26}, {},
                           "Framework.listboxNoScroll");
    Node column2 = ListBox("listboxNoScroll2", skin + ".Right", {split, 24, rightWidth, box.height - 26}, {},
                           "Framework.listboxNoScroll");
    for (Node* column : {&column1, &column2})
        column->looks = {"Skinning.Clear", "Skinning.Clear", "Skinning.Clear"};
    table.children = {header1, header2, column1, column2};
    return table;
}

// The application editor's top-level controls: their table, and the buttons that add one and
// change or remove the selected one.
Node AppChildrenPanel(Box box)
{
    Node panel = EditorPanel(
        "panelAppChildren", "Framework.AppChildrenPanel", "Top-level controls", box,
        ChildMenuStrings(Strings({{"COLUMN_LEFT_HEADER", "Class"}, {"COLUMN_RIGHT_HEADER", "Name"}})));
    const double width = box.width - 28;
    const double buttonsTop = box.height - 28 - 36;
    panel.children.push_back(TwoColumnTable("multiColumnListBox", "Skinning.ChildTable",
                                            {0, 28, width, buttonsTop - 40}, "Control Class", "Control Name",
                                            // Class names run longer than control names.
                                            static_cast<int>(width * 0.58)));
    panel.children.push_back(Button("buttonAddChild", "Add...", {0, buttonsTop, 100, 32}));
    panel.children.push_back(Button("buttonEditChild", "Edit...", {108, buttonsTop, 100, 32}));
    panel.children.push_back(Button("buttonRemoveChild", "Remove", {216, buttonsTop, 100, 32}));
    return panel;
}

// The application's string table, the editor's largest list: a table of about ten rows with its
// scroll bar, the columns sharing what the bar leaves.
Node AppStringTablePanel(Box box)
{
    Node panel =
        StringTablePanel("panelStringTable", "String table", box,
                         Strings({{"COLUMN_LEFT_HEADER", "String ID"}, {"COLUMN_RIGHT_HEADER", "Text"}}));
    for (Node& table : panel.children)
    {
        if (table.name != "listBox2ColumnSortableStringTable")
            continue;
        constexpr double kBarW = 16;
        // The field's frame takes 8 on each side.
        const double inner = table.box.width - 16 - kBarW;
        // Half each: the identifiers run long, as "WAITING_FOR_DEVICE_TO_ENTER_UPDATE_MODE_CURSOR_TITLE"
        // of the updater's table.
        const double left = static_cast<int>(inner * 0.5);
        const double rowsH = table.box.height - 16 - 24;
        for (Node& child : table.children)
        {
            const bool second = child.name.back() == '2';
            child.box.x = second ? left : 0;
            child.box.width = second ? inner - left : left;
            if (child.box.y > 0)
                child.box.height = rowsH;
        }
        Node bar{"vBar", "Framework.ScrollBar", "Skinning.ScrollBar", {0, 24, kBarW, rowsH}};
        bar.dockRight = true;
        table.children.push_back(bar);
    }
    return panel;
}

Dialog AppEditorDialog()
{
    // Three cards side by side below the name (skins, font, top-level controls), and the string
    // table across the dialog below them, whose rows scroll. Low enough to show whole, its Close
    // button included, on a screen of 768 lines with a title bar of up to 40 pixels and a panel of
    // up to 48. (The control edit dialog is taller: its layout page needs four rows of rules.)
    constexpr double kW = 1100;
    constexpr double kH = 680;
    constexpr double kRowTop = 110;
    constexpr double kRowH = 252;
    constexpr double kTableTop = kRowTop + kRowH + 12;
    const json menu =
        Strings({{"MENU_LABEL.0", "File"},
                 {"MENU_LABEL.1", "Go To"},
                 {"CONTEXT_MENU_0.0.NID_MENU_FILE_EXPORT", "Export Skin Files"},
                 {"CONTEXT_MENU_0.1.-", "-"},
                 {"CONTEXT_MENU_0.2.NID_MENU_IMPORT_STRING_TABLES", "Import String Tables..."},
                 {"CONTEXT_MENU_1.0.NID_MENU_GOTO_STRING_TABLE_EDITOR", "String Table Spreadsheet..."},
                 {"CONTEXT_MENU_1.1.NID_MENU_GOTO_CHILD", "Control"}});
    std::vector<Node> children = {
        MenuBar(kW, menu),
        Container("panelAppName", "Framework.DialogAppSkinEditor.PanelAppName", "Skinning.AppName",
                  {16, 40, kW - 32, 58},
                  {Label("labelAppName", "Application name", {0, 0, 160, 30}, true),
                   TextBox("textBox", {170, 0, kW - 32 - 28 - 170, 30})}),
        Container("panelSkinAndFont", "Framework.DialogAppSkinEditor.SkinAndFontPanel",
                  "Skinning.SkinAndFont", {16, kRowTop, 704, kRowH},
                  {SkinsPanel({0, 0, 412, kRowH}), FontPanel("panelFont", {424, 0, 280, kRowH})}, false),
        AppChildrenPanel({732, kRowTop, kW - 748, kRowH}),
        AppStringTablePanel({16, kTableTop, kW - 32, kH - 66 - kTableTop}),
        Button("buttonClose", "Close", {kW - 112, kH - 50, 92, 32}, true)};
    return {"dialogAppSkinEditor",
            "Framework.Skinning.DialogAppSkinEditor",
            "Edit Application",
            {0, 0, kW, kH},
            json(),
            children};
}

// A tab control of the control dialog: its tab buttons named as its pages.
Node Tabs(const std::string& name, const std::string& className, Box box,
          const std::vector<std::pair<std::string, std::string>>& tabs, std::vector<Node> pages)
{
    Node control{name, className, "Skinning." + name + "." + className, box};
    std::vector<Node> buttons;
    double x = 0;
    for (const auto& [page, text] : tabs)
    {
        Node tab = Button(page, text, {x, 0, 120, 32});
        tab.skin = "Skinning.Button.Toggle";
        // One of a radio group that sets its own value when pressed, so the tab of the page shown
        // stays down; the first page shows first.
        tab.createParams = json::array({{{"id", "IS_RADIO"}, {"type", "bool"}, {"value", "true"}},
                                        {{"id", "AUTO_VALUE_SET"}, {"type", "bool"}, {"value", "true"}}});
        if (buttons.empty())
            tab.createParams.push_back({{"id", "INITIAL_VALUE"}, {"type", "string"}, {"value", "1"}});
        buttons.push_back(tab);
        x += 124;
    }
    control.children = {Container("buttonHolder", className + ".ButtonHolder", control.skin + ".Buttons",
                                  {0, 0, box.width, 34}, buttons, false),
                        Container("pageHolder", className + ".PageHolder", control.skin + ".Pages",
                                  {0, 40, box.width, box.height - 40}, std::move(pages), false)};
    return control;
}

Dialog ControlEditorDialog()
{
    constexpr double kW = 920;
    constexpr double kH = 780;
    constexpr double kPageW = kW - 32;
    constexpr double kTabsTop = 76;
    // The tabs' row of 40, the page, and room for the close button below.
    constexpr double kPageH = kH - kTabsTop - 40 - 66;
    const json menu = Strings({{"MENU_LABEL.0", "File"},
                               {"MENU_LABEL.1", "Go To"},
                               {"CONTEXT_MENU_0.0.NID_MENU_FILE_EXPORT", "Export Skin Files"},
                               {"CONTEXT_MENU_1.0.NID_MENU_GOTO_PARENT", "Parent Control"},
                               {"CONTEXT_MENU_1.1.NID_MENU_GOTO_CHILD", "Child Control"}});
    const std::string layoutPanel = "Framework.ControlEditorDialog.LayoutEditPanel";
    // A placement rule's panel: its label (which the dialog or its own "LABEL_Y_..." text names),
    // the reference, the pixels and the share of the reference; a position adds docking and the
    // anchor, a size the sibling's extent to take.
    enum class Rule
    {
        kPosition,
        kSize,
        kMinMax
    };
    auto sizePanel = [&](const std::string& name, Rule rule, const std::string& title, Box box)
    {
        static const char* const kClasses[] = {"PositionPanel", "SizeToControlPanel",
                                               "MinMaxSizeToControlPanel"};
        Node panel(name, layoutPanel + "." + kClasses[static_cast<int>(rule)], "Skinning." + name, box);
        panel.looks = {"Skinning.Panel"};
        const bool position = rule == Rule::kPosition;
        Node label =
            Label(position ? "labelPositionToControl" : "labelSizeToControl", title, {0, 0, 264, 20}, true);
        if (name == "yPosition")
            label.strings = Strings({{"LABEL", title}, {"LABEL_Y_POSITION", "Y Position To Control"}});
        if (name == "ySizeToControl")
            label.strings = Strings({{"LABEL", title}, {"LABEL_Y_SIZE_TO_CONTROL", "Y Size To Control"}});
        panel.children = {
            label,
            Combo(position ? "comboBoxPositionToControl" : "comboBoxSizeToControl", {0, 26, 264, 30}, false),
            Container("relativeAbsolutePanel", "Framework.ControlEditorDialog.RelativeAbsolutePanel",
                      "Skinning." + name + ".RelativeAbsolute", {0, 62, 264, 30},
                      // The share field holds the widest share, "-999.9999", at 96 DPI.
                      {InlineLabel("labelAbsolute", "Pixels", {0, 0, 44, 30}),
                       NumberField("numericUpDownAbsSize", {46, 0, 72, 30}),
                       InlineLabel("labelRelative", "Share", {124, 0, 40, 30}),
                       NumberField("numericUpDownRelativeSize", {164, 0, 100, 30})},
                      false)};
        if (position)
        {
            panel.children.push_back(CheckBox("buttonIsDocked", "Docked", {0, 102, 90, 24}));
            panel.children.push_back(InlineLabel("labelAnchor", "Anchor", {118, 98, 44, 30}));
            panel.children.push_back(NumberField("numericUpDownAnchor", {164, 98, 100, 30}));
        }
        if (rule == Rule::kSize)
            panel.children.push_back(Container("sizeToSibTypePanel", "Framework.RadioButtonPanel",
                                               "Skinning." + name + ".SiblingType", {0, 100, 264, 24},
                                               {Radio("toSibLayout", "Along", {0, 0, 84, 24}),
                                                Radio("toSibWidth", "Width", {90, 0, 84, 24}),
                                                Radio("toSibHeight", "Height", {180, 0, 84, 24})},
                                               false));
        return panel;
    };

    Node classPage = Container(
        "class", "Framework.ControlEditorDialog.ClassEditPanel", "Skinning.ClassPage", {0, 0, kPageW, kPageH},
        {Label("labelClassName", "Class", {0, 4, 60, 30}, true),
         TextBox("textBoxClassName", {64, 4, 400, 30}),
         Button("renameClassButton", "Rename Class...", {476, 3, 140, 32}),
         CreateParamsPanel("createParamsEditPanel", "Create parameters", {0, 48, 436, 200},
                           Strings({{"COLUMN_LEFT_HEADER", "Parameter"}, {"COLUMN_RIGHT_HEADER", "Value"}})),
         StringTablePanel("strings", "Strings", {452, 48, 436, 200},
                          Strings({{"COLUMN_LEFT_HEADER", "String ID"}, {"COLUMN_RIGHT_HEADER", "Text"}})),
         ChildViewPanel("panelViewChildren", "Child controls", {0, 260, kPageW, kPageH - 260},
                        Strings({{"COLUMN_LEFT_HEADER", "Class"},
                                 {"COLUMN_RIGHT_HEADER", "Name"},
                                 {"CONTEXT_MENU.0.NID_MENU_GOTO_CHILD", "Edit Control..."}}))},
        false);

    Node layoutPage = Container(
        "layout", layoutPanel, "Skinning.LayoutPage", {0, 0, kPageW, kPageH},
        {Container("appearance", layoutPanel + ".AppearancePanel", "Skinning.Appearance", {0, 0, 280, 180},
                   {Label("labelAppearance", "Appearance", {0, 0, 240, 20}, true),
                    CheckBox("buttonClipToParent", "Clip to parent", {0, 28, 240, 24}),
                    CheckBox("buttonIsVisible", "Visible", {0, 56, 240, 24}),
                    CheckBox("buttonIsEnabled", "Enabled", {0, 84, 240, 24}),
                    CheckBox("buttonIsScaled", "Scaled", {0, 112, 240, 24})}),
         FontPanel("font", {0, 192, 280, kPageH - 192}),
         sizePanel("xPosition", Rule::kPosition, "X Position To Control", {292, 0, 292, 156}),
         sizePanel("yPosition", Rule::kPosition, "Y Position To Control", {596, 0, 292, 156}),
         Container("sizeToControls", layoutPanel + ".SizeToControlsPanel", "Skinning.SizeToControls",
                   {292, 166, 596, 152},
                   {sizePanel("xSizeToControl", Rule::kSize, "X Size To Control", {0, 0, 292, 152}),
                    sizePanel("ySizeToControl", Rule::kSize, "Y Size To Control", {304, 0, 292, 152})},
                   false),
         sizePanel("xMinSizeToControl", Rule::kMinMax, "X Min Size To Control", {292, 328, 292, 120}),
         sizePanel("yMinSizeToControl", Rule::kMinMax, "Y Min Size To Control", {596, 328, 292, 120}),
         sizePanel("xMaxSizeToControl", Rule::kMinMax, "X Max Size To Control", {292, 458, 292, 120}),
         sizePanel("yMaxSizeToControl", Rule::kMinMax, "Y Max Size To Control", {596, 458, 292, 120})},
        false);
    const std::string lookPanel = "Framework.ControlEditorDialog.LookListEditorPanel";
    Node lookTabs =
        Tabs("tabControl", lookPanel + ".TabControl", {0, 150, kPageW, kPageH - 150},
             {{"originalLook", "Look"}, {"overrideLook", "Overrides"}},
             {LookPanel("originalLook", "Look", {0, 0, kPageW, kPageH - 190}),
              LookPanel("overrideLook", "Look overrides of this control", {0, 0, kPageW, kPageH - 190})});
    lookTabs.children[1].children[1].visible = false;
    Node header = Label("labelEditLookListHeader", "Look", {0, 0, 400, 20}, true);
    header.strings = Strings({{"LABEL", "Look"}, {"LABEL_OVERRIDES", "Look overrides of this control"}});
    Node count = InlineLabel("labelNumLooks", "%d looks", {0, 28, 120, 30});
    Node suffixes = Combo("comboBoxShowActiveSuffixes", {420, 4, 220, 30}, false);
    suffixes.strings = Strings({{"LABEL", "Suffixes: %s"}});
    Node lookPage = Container(
        "looklist", lookPanel, "Skinning.LookListPage", {0, 0, kPageW, kPageH},
        {Label("labelSkin", "Skin", {0, 4, 50, 30}, true), Combo("comboTextBoxSkin", {54, 4, 220, 30}, true),
         Button("buttonRenameSkin", "Rename Skin...", {284, 3, 126, 32}), suffixes,
         CheckBox("buttonIsExternalFile", "Stored in its own file", {656, 8, 232, 24}),
         Container("panelAddRemoveSelectLook", lookPanel + ".AddRemoveSelectLookPanel",
                   "Skinning.LookSelection", {0, 48, kPageW, 96},
                   {header, count, Combo("comboBoxSelectedLook", {128, 28, 220, 30}, false),
                    Combo("comboBoxLookName", {360, 28, 300, 30}, false),
                    Button("buttonEditLookList", "Edit Look List...", {672, 27, 160, 32})}),
         lookTabs},
        false);

    Node info = Label("controlInfoLabel", "", {16, 40, kW - 32, 30}, true);
    info.strings = Strings({{"LABEL", "%s  (%s)"}});
    Node tabs = Tabs(
        "tabControl", "Framework.ControlEditorDialog.TabControl", {16, kTabsTop, kPageW, kPageH + 40},
        {{"class", "Class"}, {"layout", "Layout"}, {"looklist", "Looks"}}, {classPage, layoutPage, lookPage});
    tabs.children[1].children[1].visible = false;
    tabs.children[1].children[2].visible = false;
    std::vector<Node> children = {MenuBar(kW, menu), info, tabs,
                                  Button("buttonClose", "Close", {kW - 112, kH - 50, 92, 32}, true)};
    return {"dialogControlEditor",
            "Framework.Skinning.ControlEditorDialog",
            "Edit Control",
            {0, 0, kW, kH},
            json(),
            children};
}

// --- The children the editor's classes find -----------------------------------------------------

std::string Narrow(std::wstring_view text)
{
    return fs::path(std::wstring(text)).string();
}

// The node at the path of names below the children, or none.
const Node* NodeAt(const std::vector<Node>& children, std::wstring_view path)
{
    const std::size_t slash = path.find(L'/');
    const std::string name = Narrow(path.substr(0, slash));
    for (const Node& child : children)
    {
        if (child.name != name)
            continue;
        return slash == std::wstring_view::npos ? &child : NodeAt(child.children, path.substr(slash + 1));
    }
    return nullptr;
}

// Every control of an editor class in the tree, checked against the lists its class binds from:
// each child the class needs is there, of a class its member can hold. A fault for each that is
// not, named by the control's path.
void CheckChildren(const std::string& where, const std::string& className, const std::vector<Node>& children,
                   std::vector<std::string>& faults)
{
    for (const NV::EditorControl::ChildTable table : NV::GetEditorChildTables(Wide(className).GetBuffer()))
        for (const NV::EditorControl::LChild& child : table)
        {
            if (!child.required)
                continue;
            const Node* node = NodeAt(children, child.path);
            if (node == nullptr)
                faults.push_back(where + " (" + className + ") has no child \"" + Narrow(child.path) + "\"");
            else if (!child.Accepts(Wide(node->className).GetBuffer()))
                faults.push_back(where + "/" + Narrow(child.path) + " is a " + node->className +
                                 ", which the " + className + " cannot keep there");
        }
    for (const Node& child : children)
        CheckChildren(where + "/" + child.name, child.className, child.children, faults);
}

json EditorSkinRecord(Author& author)
{
    const std::vector<Dialog> dialogs = {AppEditorDialog(),   ControlEditorDialog(), ChildControlDialog(),
                                         StringEntryDialog(), CreateParamDialog(),   SkinDialog(),
                                         LookListDialog(),    RenameDialog()};
    std::vector<std::string> faults;
    for (const Dialog& dialog : dialogs)
        CheckChildren(dialog.name, dialog.className, dialog.children, faults);
    if (!faults.empty())
    {
        std::string text = "the dialogs lack children their classes need:";
        for (const std::string& fault : faults)
            text += "\n  " + fault;
        throw std::runtime_error(text);
    }

    json controls = json::array();
    for (const Dialog& dialog : dialogs)
    {
        author.AddClassSkin(dialog.className, "Skinning", {"Skinning.Dialog"}, dialog.children);
        json record = {{"name", dialog.name},
                       {"class", dialog.className},
                       {"skin", "Skinning"},
                       {"layout", Layout(dialog.box, 0, true)}};
        json strings = dialog.strings.is_null() ? Strings({{"LABEL", dialog.title}}) : dialog.strings;
        record["stringTable"] = strings;
        record["font"] = Font(true, 10);
        controls.push_back(record);
    }
    return {{"name", "Framework.Skinning"},
            {"font", {{"family", "Arial"}, {"size", 9}, {"style", 0}}},
            {"subControls", controls}};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: EditorSkin <skin folder> <library>\n");
        return 2;
    }
    const fs::path out = argv[1];
    try
    {
        Author author(ReadLibrary(argv[2]));
        AddOwnElements(author);
        const json document = author.Document(EditorSkinRecord(author));

        // Read as the reader reads a descriptor in the skin folder, so that the parts find their
        // sheets in its Images folder.
        NV::SkinUtils::SetSkinRootFolder(Wide(out.string()));
        NV::ControlSkinCache cache;
        NV::JsonSkinReadContext context(Wide(out.string()), document, cache);
        const NV::RCPtr<NV::LApplicationDescriptor> application = context.ReadApplication();
        NV::RCPtr<NV::LAppSkin> skin;
        for (std::uint32_t i = 0; application && i < application->GetSkins().GetCount(); ++i)
        {
            const NV::RCPtr<NV::LAppSkin>& candidate = *application->GetSkins().GetAt(i);
            if (candidate && candidate->GetName().name == String(L"Framework.Skinning"))
                skin = candidate;
        }
        if (!skin)
            throw std::runtime_error("the authored document has no editor skin");
        fs::create_directories(out);
        NV::SavedControlSet saved;
        if (NV::JsonSkinStorageBackend::SaveApplicationSkin(NV::ConstRCPtr<NV::LAppSkin>(skin),
                                                            Wide(out.string()), 1, 0, saved) < 0)
            throw std::runtime_error("the editor skin cannot be saved");
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "EditorSkin: %s\n", error.what());
        return 1;
    }
    return 0;
}

#pragma once
// What the tests of the editor's value panels (the font panel, the size or position panel) share:
// an application descriptor whose editor skin holds the test's dialogs, over the class skins of
// the real children the panels are made of (buttons, combo boxes with their lists, numeric
// up-downs with their boxes and buttons, plain and radio-button panels), and the records that
// place a child.
#include "Controls/LComboBox.h"
#include "tests/support/LEditorHarness.h"
#include "tests/support/LSkinHarness.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ValuePanelTesting
{
namespace Json = ControlTesting::Json;

// A look list of `count` times the one look.
inline std::string Looks(int count)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += std::string(i > 0 ? ", " : "") + R"("Face")";
    return "[" + list + "]";
}

// A child record of the class and skin at (x, y), `width` by 20; `extra` adds fields.
inline std::string Child(const char* name, const char* type, const char* skin, double x, double y,
                         double width = 80, const std::string& extra = "")
{
    return R"({"name": ")" + std::string(name) + R"(", "class": ")" + type + R"(", "skin": ")" + skin +
           R"(", "layout": )" + Json::Layout(x, y, width, 20) + extra + "}";
}

inline std::string Button(const char* name, double x, double y, const std::string& extra = "")
{
    return Child(name, "Framework.Button", "Plain", x, y, 60, extra);
}
inline std::string Combo(const char* name, double x, double y)
{
    return Child(name, "Framework.ComboBox", "Plain", x, y, 120);
}
inline std::string UpDown(const char* name, double x, double y, const std::string& extra = "")
{
    return Child(name, "Framework.NumericUpDown", "Plain", x, y, 100, extra);
}

// A layout whose height is its own, between 0 and `maximum`: a section that expands and
// collapses vertically.
inline std::string SectionLayout(double x, double y, double width, double height, double maximum)
{
    const auto axis = [](double position, double size, double limit)
    {
        return nlohmann::json{{"position",
                               {{"anchor", 0},
                                {"docked", false},
                                {"relOffset", 0},
                                {"absOffset", position},
                                {"reference", "client"}}},
                              {"size", {{"relOffset", 0}, {"absOffset", size}, {"reference", "self"}}},
                              {"minSize", {{"relOffset", 0}, {"absOffset", 0}, {"reference", "self"}}},
                              {"maxSize", {{"relOffset", 0}, {"absOffset", limit}, {"reference", "self"}}}};
    };
    return nlohmann::json{{"clip", true},
                          {"zOrder", 0},
                          {"tabStop", 0},
                          {"visible", true},
                          {"lOrder", 0},
                          {"xPlacement", axis(x, width, width)},
                          {"yPlacement", axis(y, height, maximum)}}
        .dump();
}

// The application descriptor: `classes` are the test's own class records (after the shared
// ones), `editorControls` the top-level records of the editor skin.
inline std::string Application(const std::string& classes, const std::string& editorControls)
{
    return R"({"colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"},
                              {"name": "Ink", "type": "solid", "color": "#000000FF"}],
        "parts": [{"name": "PFace", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Grey"},
                  {"name": "PInk", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Ink"}],
        "looks": [{"name": "Face", "clientPart": {"name": "PFace", "offsetLeft": 0, "offsetTop": 0,
                   "offsetRight": 0, "offsetBottom": 0},
                   "text": {"xAlignment": 0, "xRelOffset": [0, 1], "xAbsOffset": [2, -2],
                            "yAlignment": 0, "yRelOffset": [0, 1], "yAbsOffset": [0, 0], "part": "PInk"}}],
        "controls": [
            {"class": "Framework.Button", "skin": "Plain", "lookList": )" +
           Looks(14) + R"(},
            {"class": "Framework.TextBox", "skin": "Plain", "lookList": )" +
           Looks(12) + R"(},
            {"class": "Framework.Panel", "skin": "Plain", "lookList": ["Face"]},
            {"class": "Framework.RadioButtonPanel", "skin": "Plain", "lookList": ["Face"]},
            {"class": "Framework.Dialog", "skin": "Plain", "lookList": ["Face"]},
            {"class": "Framework.NumericUpDown", "skin": "Plain", "lookList": ["Face"], "subControls": [)" +
           Child("textBox", "Framework.TextBox", "Plain", 0, 0, 80) + "," +
           Child("buttonUp", "Framework.Button", "Plain", 80, 0, 20) + "," +
           Child("buttonDown", "Framework.Button", "Plain", 80, 10, 20) + R"(]},
            {"class": "Framework.ListBoxItem", "skin": "Plain", "lookList": )" +
           Looks(14) + R"(},
            {"class": "Framework.ListBox", "skin": "Plain", "lookList": ["Face"], "subControls": [)" +
           Child("templateItem", "Framework.ListBoxItem", "Plain", 0, 0, 120) + R"(]},
            {"class": "Framework.ComboBox", "skin": "Plain", "lookList": )" +
           Looks(7) + R"(, "subControls": [)" + Child("listBox", "Framework.ListBox", "Plain", 0, 20, 120) +
           "]}" + classes + R"(],
        "skins": [{"name": "Main", "subControls": []},
            {"name": "Framework.Skinning", "subControls": [)" +
           editorControls + "]}]}";
}

// The class record, one look, of a class's skin holding the children (a control's children
// come from its class record, never from the record that places it).
inline std::string ClassRecord(const char* type, const char* skin, const std::vector<std::string>& children)
{
    std::string list;
    for (const std::string& child : children)
        list += (list.empty() ? "" : ",") + child;
    return R"(, {"class": ")" + std::string(type) + R"(", "skin": ")" + skin +
           R"(", "lookList": ["Face"], "subControls": [)" + list + "]}";
}

// A top-level dialog record of the editor skin, of the dialog skin given.
inline std::string Dialog(const char* name, const char* skin)
{
    return R"({"name": ")" + std::string(name) + R"(", "class": "Framework.Dialog", "skin": ")" + skin +
           R"(", "layout": )" + Json::Layout(0, 0, 600, 400) + "}";
}

// The texts of a combo box's items.
inline std::vector<std::wstring> Items(NV::LComboBox& combo)
{
    std::vector<std::wstring> texts;
    const NV::RCPtr<NV::LListBox>& list = combo.GetListBox();
    for (std::uint32_t i = 0; list && i < combo.GetItemCount(); ++i)
    {
        const NV::LListBox::ItemData& data = list->GetItemData(i);
        texts.emplace_back(data ? data->ToString().GetBuffer() : L"");
    }
    return texts;
}
} // namespace ValuePanelTesting

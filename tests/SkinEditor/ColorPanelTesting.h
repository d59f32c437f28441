/*
 * Builds the colour panel tests' skin description as JSON text, mostly by plain string
 * concatenation. nlohmann::json is used only where a layout from Json::Layout must be changed.
 * DropList and Section parse such a layout, change fields and dump it again; Child wraps a layout
 * into a named subcontrol entry, and Looks repeats one look name into an array. ColorApplication
 * joins these pieces into one document of colorizers, parts, looks, class skins and top-level
 * skins, and At reaches the built controls by path afterwards. The helpers share no state, so they
 * can be called in any order.
 */
#pragma once
// The application descriptor of the colour panels' tests: the main skin holds a colour selector
// "selectorShown" for the drawing, and the editor skin a dialog
// "dialogColour" with two colour selectors ("selectorA", "selectorB") and a colorizer panel
// ("colorizorPanel"). Children come from class skins, the containers' included (named "Plain"
// for each class), as the editor skin gives them. The fill types come from the combo box's string
// table, solid, linear and radial in this order. The sections the colorizer panel opens and
// closes have a fixed height range (0 up to their height), so that they can grow and shrink.
//
// Helpers: the named children of a control by path, and whether a section was last sent to its
// maximum or to its minimum.
#include "Controls/LDialog.h"
#include "SkinEditor/LEditorControl.h"
#include "tests/support/LSkinHarness.h"

#include <nlohmann/json.hpp>

#include <string>

namespace ColorPanelTesting
{
namespace Json = ControlTesting::Json;

// The layout of a combo box's list: below the field, unclipped, up to the given height.
inline std::string DropList(double width, double height)
{
    // The list starts at y 20, just under a 20-high field. For example, DropList(100, 60) gives a
    // list at y 20 that is 100 wide and 60 high.
    nlohmann::json layout = nlohmann::json::parse(Json::Layout(0, 20, width, height));
    // The list reaches past the bounds of its 20-high combo box, so clipping is switched off for
    // it.
    layout["clip"] = false;
    // This path must match the shape Json::Layout emits. On a non-const object, nlohmann's
    // operator[] inserts missing keys instead of failing, so a misspelt path would add new fields
    // silently.
    layout["yPlacement"]["maxSize"]["absOffset"] = height;
    // The layout is dumped back to text because Child splices layouts into larger strings.
    return layout.dump();
}

// A layout whose height may run from 0 to the given height.
inline std::string Section(double x, double y, double width, double height)
{
    // This is the same parse-and-patch step as DropList, but it keeps the given position and the
    // clipping. For example, Section(0, 90, 230, 112) gives the gradient section at y 90 with a
    // cap of 112.
    nlohmann::json layout = nlohmann::json::parse(Json::Layout(x, y, width, height));
    // Capping the size at the laid-out height means a section that grows back cannot pass its
    // original size, e.g. 66 for colorSelector.
    layout["yPlacement"]["maxSize"]["absOffset"] = height;
    return layout.dump();
}

// Builds one subcontrol entry. The name, class and skin are pasted in without escaping, so they
// must hold no quotes or backslashes, and layout must already be the text of a JSON object.
inline std::string Child(const char* name, const char* type, const char* skin, const std::string& layout)
{
    // The layout is inserted as a raw value rather than a string, which is why its text is not
    // quoted here.
    return R"({"name": ")" + std::string(name) + R"(", "class": ")" + type + R"(", "skin": ")" + skin +
           R"(", "layout": )" + layout + "}";
}

// Repeats one look name count times as a JSON array. For example, Looks("Step", 2) yields ["Step",
// "Step"], and a count of 0 or less yields [].
inline std::string Looks(const char* look, int count)
{
    std::string list;
    // The separator goes before each entry but the first, so the array never ends in a trailing
    // comma.
    for (int i = 0; i < count; ++i)
        list += std::string(i > 0 ? ", " : "") + "\"" + look + "\"";
    return "[" + list + "]";
}

// Returns the whole application description as one JSON text. Every class skin here is named
// Plain, apart from the Colour dialog, so each Child using skin "Plain" relies on a matching class
// skin in the controls array.
inline std::string ColorApplication()
{
    // A class skin "Plain" of the class with those children.
    const auto classSkin = [](const char* type, const std::string& children)
    {
        // Each class skin gets the single look Face. The children text goes between the brackets
        // unchanged, so the caller must join entries with commas, as the concatenations below do.
        return R"({"class": ")" + std::string(type) +
               R"(", "skin": "Plain", "lookList": ["Face"], "subControls": [)" + children + "]}";
    };
    // The up-down is a 40-wide text box with two 10-high buttons stacked at x 40. Together they
    // fill 50 by 20, the size each NumericUpDown child below is given.
    const std::string upDown =
        classSkin("Framework.NumericUpDown",
                  Child("textBox", "Framework.TextBox", "Plain", Json::Layout(0, 0, 40, 20)) + "," +
                      Child("buttonUp", "Framework.Button", "Plain", Json::Layout(40, 0, 10, 10)) + "," +
                      Child("buttonDown", "Framework.Button", "Plain", Json::Layout(40, 10, 10, 10)));
    // Joins three class skins: the selector and its hex and RGB panels. The RGB panel places four
    // 50-wide up-downs at x 0, 55, 110 and 165, so the last ends at 215 inside the panel's 220
    // width.
    const std::string selector =
        classSkin("Framework.ControlEditorDialog.ColorSelectorPanel",
                  Child("comboBoxColor", "Framework.CheckedComboBox", "Plain", Json::Layout(0, 0, 120, 20)) +
                      "," +
                      Child("hexPanel", "Framework.ControlEditorDialog.ColorSelectorPanel.HexPanel", "Plain",
                            Json::Layout(0, 22, 120, 20)) +
                      "," +
                      Child("rgbPanel", "Framework.ControlEditorDialog.ColorSelectorPanel.RGBEditPanel",
                            "Plain", Json::Layout(0, 44, 220, 20))) +
        "," +
        classSkin("Framework.ControlEditorDialog.ColorSelectorPanel.HexPanel",
                  Child("textBox", "Framework.TextBox", "Plain", Json::Layout(0, 0, 80, 20))) +
        "," +
        classSkin(
            "Framework.ControlEditorDialog.ColorSelectorPanel.RGBEditPanel",
            Child("numericUpDownR", "Framework.NumericUpDown", "Plain", Json::Layout(0, 0, 50, 20)) + "," +
                Child("numericUpDownG", "Framework.NumericUpDown", "Plain", Json::Layout(55, 0, 50, 20)) +
                "," +
                Child("numericUpDownB", "Framework.NumericUpDown", "Plain", Json::Layout(110, 0, 50, 20)) +
                "," +
                Child("numericUpDownA", "Framework.NumericUpDown", "Plain", Json::Layout(165, 0, 50, 20)));
    // This table is embedded as-is as the combo box's stringTable, so the key order fixes which
    // item index each fill type gets.
    const std::string fillTypes =
        Json::Strings({{"ITEM.0", "Solid"}, {"ITEM.1", "Linear Gradient"}, {"ITEM.2", "Radial Gradient"}});
    // The editor panel stacks its sections with 2-unit gaps: fill type at 0 (20 high), colour at
    // 22 (66), gradient at 90 (112) and alpha mod at 204 (20), ending at 224 within its 300
    // height. The fill type's combo box is written by hand rather than through Child because it
    // also needs a stringTable key.
    const std::string colorizer =
        classSkin(
            "Framework.ColorizorPanel",
            Child("panelHeader", "Framework.ColorizorPanel.HeaderPanel", "Plain", Section(0, 0, 220, 20)) +
                "," +
                Child("panelEditColorizer", "Framework.ControlEditorDialog.ColorizorEditorPanel", "Plain",
                      Json::Layout(0, 22, 240, 300))) +
        "," +
        classSkin("Framework.ColorizorPanel.HeaderPanel",
                  Child("buttonEnabled", "Framework.Button", "Plain", Json::Layout(0, 0, 20, 20))) +
        "," +
        classSkin("Framework.ControlEditorDialog.ColorizorEditorPanel",
                  Child("panelFillType", "Framework.ControlEditorDialog.ColorizorEditorPanel.FillTypePanel",
                        "Plain", Section(0, 0, 220, 20)) +
                      "," +
                      Child("colorSelector", "Framework.ControlEditorDialog.ColorSelectorPanel", "Plain",
                            Section(0, 22, 230, 66)) +
                      "," +
                      Child("gradientEditPanel",
                            "Framework.ControlEditorDialog.ColorizorEditorPanel.GardientEditPanel", "Plain",
                            Section(0, 90, 230, 112)) +
                      "," +
                      Child("panelAlphaMod", "Framework.ColorizorPanel.AlphaModPanel", "Plain",
                            Section(0, 204, 220, 20))) +
        "," +
        classSkin(
            "Framework.ControlEditorDialog.ColorizorEditorPanel.FillTypePanel",
            R"({"name": "comboBoxFillType", "class": "Framework.ComboBox", "skin": "Plain", "layout": )" +
                Json::Layout(0, 0, 100, 20) + R"(, "stringTable": )" + fillTypes + "}") +
        "," +
        classSkin("Framework.ControlEditorDialog.ColorizorEditorPanel.GardientEditPanel",
                  Child("colorSelectorPanelGradientEndColor",
                        "Framework.ControlEditorDialog.ColorSelectorPanel", "Plain",
                        Json::Layout(0, 0, 230, 66)) +
                      "," +
                      Child("xyValuesPanelGradientStart",
                            "Framework.ControlEditorDialog.ColorizorEditorPanel.XYValuesPanel", "Plain",
                            Json::Layout(0, 68, 120, 20)) +
                      "," +
                      Child("xyValuesPanelGradientEnd",
                            "Framework.ControlEditorDialog.ColorizorEditorPanel.XYValuesPanel", "Plain",
                            Json::Layout(0, 90, 120, 20))) +
        "," +
        classSkin(
            "Framework.ControlEditorDialog.ColorizorEditorPanel.XYValuesPanel",
            Child("numericUpDownX", "Framework.NumericUpDown", "Plain", Json::Layout(0, 0, 50, 20)) + "," +
                Child("numericUpDownY", "Framework.NumericUpDown", "Plain", Json::Layout(55, 0, 50, 20))) +
        "," +
        classSkin(
            "Framework.ColorizorPanel.AlphaModPanel",
            Child("numericUpDownAlphaMod", "Framework.NumericUpDown", "Plain", Json::Layout(0, 0, 60, 20)));

    // Builds a look whose client part has zero offsets on every side and whose text is drawn with
    // PInk from textLeft. Swatched passes 22 so its text starts right of the 16-wide check box
    // placed at x 2, which ends at 18.
    const auto look = [](const char* name, const char* part, int textLeft)
    {
        // Only textLeft is converted with std::to_string. The other numbers are fixed JSON,
        // including the -2 inset at the right edge.
        return std::string(R"({"name": ")") + name + R"(", "clientPart": {"name": ")" + part +
               R"(", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0},
               "text": {"xAlignment": 0, "xRelOffset": [0, 1], "xAbsOffset": [)" +
               std::to_string(textLeft) + R"(, -2], "yAlignment": 0.5,
                        "yRelOffset": [0, 1], "yAbsOffset": [0, 0], "part": "PInk"}})";
    };
    // Colorizers are referenced by parts by name, and parts by looks. A renamed colorizer or part
    // must therefore be renamed at each reference in this text and in the look lambda's "PInk".
    return R"({"colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"},
                              {"name": "Paper", "type": "solid", "color": "#F4F4F4FF"},
                              {"name": "Slate", "type": "solid", "color": "#505868FF"},
                              {"name": "Ink", "type": "solid", "color": "#101010FF"}],
        "parts": [{"name": "PFace", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Grey"},
                  {"name": "PPaper", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Paper"},
                  {"name": "PSlate", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Slate"},
                  {"name": "PInk", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Ink"}],
        "looks": [)" +
           look("Face", "PFace", 2) + "," + look("Field", "PPaper", 2) + "," + look("Step", "PSlate", 2) +
           "," + look("Swatched", "PPaper", 22) + R"(],
        "controls": [
            {"class": "Framework.Button", "skin": "Plain", "lookList": )" +
           Looks("Step", 14) + R"(},
            {"class": "Framework.TextBox", "skin": "Plain", "lookList": )" +
           Looks("Field", 12) + R"(},
            {"class": "Framework.ListBoxItem", "skin": "Plain", "lookList": )" +
           Looks("Field", 14) + R"(},
            {"class": "Framework.CheckedListBoxItem", "skin": "Plain", "lookList": )" +
           Looks("Swatched", 14) + R"(, "subControls": [)" +
           Child("checkBox", "Framework.Button", "Plain", Json::Layout(2, 2, 14, 12)) + R"(]},
            {"class": "Framework.ListBox", "skin": "Plain", "lookList": )" +
           Looks("Face", 3) + R"(, "subControls": [)" +
           Child("templateItem", "Framework.ListBoxItem", "Plain", Json::Layout(0, 0, 100, 20)) + R"(]},
            {"class": "Framework.CheckedListBox", "skin": "Plain", "lookList": )" +
           Looks("Face", 3) + R"(, "subControls": [)" +
           Child("templateItem", "Framework.CheckedListBoxItem", "Plain", Json::Layout(0, 0, 120, 20)) +
           R"(]},
            {"class": "Framework.ComboBox", "skin": "Plain", "lookList": )" +
           Looks("Field", 7) + R"(, "subControls": [)" +
           Child("listBox", "Framework.ListBox", "Plain", DropList(100, 60)) + R"(]},
            {"class": "Framework.CheckedComboBox", "skin": "Plain", "lookList": )" +
           Looks("Swatched", 14) + R"(, "subControls": [)" +
           Child("checkBox", "Framework.Button", "Plain", Json::Layout(2, 2, 16, 16)) + "," +
           Child("listBox", "Framework.CheckedListBox", "Plain", DropList(120, 100)) + R"(]},
            {"class": "Framework.Panel", "skin": "Plain", "lookList": ["Face"]},
            )" +
           upDown + "," + selector + "," + colorizer + R"(,
            {"class": "Framework.Dialog", "skin": "Plain", "lookList": ["Face"]},
            {"class": "Framework.Dialog", "skin": "Colour", "lookList": ["Face"], "subControls": [)" +
           Child("selectorA", "Framework.ControlEditorDialog.ColorSelectorPanel", "Plain",
                 Json::Layout(0, 0, 230, 66)) +
           "," +
           Child("selectorB", "Framework.ControlEditorDialog.ColorSelectorPanel", "Plain",
                 Json::Layout(0, 70, 230, 66)) +
           "," +
           Child("colorizorPanel", "Framework.ColorizorPanel", "Plain", Json::Layout(300, 0, 260, 340)) +
           R"(]}],
        "skins": [{"name": "Main", "subControls": [)" +
           Child("selectorShown", "Framework.ControlEditorDialog.ColorSelectorPanel", "Plain",
                 Json::Layout(10, 10, 230, 66)) +
           R"(]},
            {"name": "Framework.Skinning", "subControls": [)" +
           Child("dialogColour", "Framework.Dialog", "Colour", Json::Layout(0, 0, 600, 400)) + "]}]}";
}

// The control at the path below the control, as a T; none when missing or of another class.
template <class T>
NV::RCPtr<T> At(NV::LControl& control, const wchar_t* path)
{
    // A wrong path and a wrong class give the same empty pointer, so tests should assert the
    // result before dereferencing it.
    return NV::DynamicCast<T>(NV::EditorControl::FindOnPath(control, path));
}
} // namespace ColorPanelTesting

/*
 * Builds JSON application descriptors for the part panel and non-client list panel tests by
 * parsing an existing descriptor, appending class skins to its "controls" array and dialogs to the
 * subcontrols of its second skin, and dumping the result back to a string. Child, Box, Button and
 * Section create child records, and ClassSkin wraps a list of them in a class skin with one look.
 * LookApplication takes PartApplication's output and extends it the same way. FillRoot writes a
 * descriptor and two image files under a skin root. The builders keep no state between calls,
 * since each one parses its base string again.
 */
#pragma once
// The application descriptor of the part and non-client list panels' tests: the colour panels'
// descriptor (ColorPanelTesting.h, whose colorizer panel the part panel embeds) with the two
// panels' class skins, the rename dialog, and an editor dialog "dialogPart" holding a part panel
// "partPanel" and a non-client list panel "listPanel" (whose own part panel is "panelPart").
// Sections have a height range from 0 up to their height, so that they can open and close. The
// resize types come from the combo box's string table in their index order.
//
// The skin root also holds the images the part panel offers: "Big.png" of 800 by 630 pixels and
// "Broken.png", which is no image at all.
#include "tests/SkinEditor/ColorPanelTesting.h"
#include "tests/SkinModel/SkinTesting.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

namespace PartPanelTesting
{
using nlohmann::json;
namespace Json = ControlTesting::Json;

// The layout arrives as JSON text and is parsed here, so a malformed layout string throws
// nlohmann's parse_error.
inline json Child(const char* name, const char* type, const char* skin, const std::string& layout)
{
    return {{"name", name}, {"class", type}, {"skin", skin}, {"layout", json::parse(layout)}};
}

// (The children are pushed one by one: a braced single value would be taken for a copy by some
// compilers, not for an array.)
inline json ClassSkin(const char* type, const char* skin, std::initializer_list<json> children)
{
    // Each class skin gets exactly one look, "Face", and its children in the order given.
    json record = {
        {"class", type}, {"skin", skin}, {"lookList", json::array()}, {"subControls", json::array()}};
    record["lookList"].push_back("Face");
    for (const json& child : children)
        record["subControls"].push_back(child);
    return record;
}

// For children built as a ready array, such as the docking rows made in a loop. It builds an empty
// record through the other overload and then replaces "subControls" with the given value.
inline json ClassSkin(const char* type, const char* skin, const json& children)
{
    json record = ClassSkin(type, skin, {});
    record["subControls"] = children;
    return record;
}

// A numeric up-down 20 high whose width defaults to 60, e.g. Box("numericUpDownHeight", 70, 0)
// spans x 70 to 130, just right of the width box.
inline json Box(const char* name, double x, double y, double width = 60)
{
    return Child(name, "Framework.NumericUpDown", "Plain", Json::Layout(x, y, width, 20));
}

// Every button is a 20 by 20 square at the given position.
inline json Button(const char* name, double x, double y)
{
    return Child(name, "Framework.Button", "Plain", Json::Layout(x, y, 20, 20));
}

// Sections always start at x 0 and span the panel's full width of 300.
inline json Section(const char* name, const char* type, double y, double height)
{
    return Child(name, type, "Plain", ColorPanelTesting::Section(0, y, 300, height));
}

inline std::string PartApplication()
{
    // controls is a reference into document, so each push_back below changes the descriptor that
    // is finally dumped.
    json document = json::parse(ColorPanelTesting::ColorApplication());
    json& controls = document["controls"];
    const std::string part = "Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel";
    const std::string image = part + ".ImageSettingsEditPanel";
    const std::string xy = "Framework.ControlEditorDialog.ColorizorEditorPanel.XYValuesPanel";

    // The combo sits at the origin of its own resize-type panel, and its items come from the
    // string table keys ITEM.0 to ITEM.2.
    json resize = Child("comboBoxResizeType", "Framework.ComboBox", "Plain", Json::Layout(0, 0, 100, 20));
    resize["stringTable"] =
        json::parse(Json::Strings({{"ITEM.0", "Stretch"}, {"ITEM.1", "Tile"}, {"ITEM.2", "Center"}}));
    // The "Editable" combo box skin that the name combo boxes below use: a drop list and a text
    // box of the same width as the combo.
    controls.push_back(
        ClassSkin("Framework.ComboBox", "Editable",
                  {Child("listBox", "Framework.ListBox", "Plain", ColorPanelTesting::DropList(120, 80)),
                   Child("textBox", "Framework.TextBox", "Plain", Json::Layout(0, 0, 100, 20))}));
    // The label skin is rebuilt with the single look "Field" and no "subControls" key at all.
    json label = ClassSkin("Framework.Label", "Plain", {});
    label["lookList"] = json::array();
    label["lookList"].push_back("Field");
    label.erase("subControls");
    controls.push_back(label);
    controls.push_back(
        ClassSkin("Framework.PartPanel.HeaderPanel", "Plain",
                  {Child("labelPart", "Framework.Label", "Plain", Json::Layout(0, 0, 100, 20))}));
    controls.push_back(ClassSkin(
        "Framework.PartPanel.NameAndCollapseButtonPanel", "Plain",
        {Child("comboTextBoxPartName", "Framework.ComboBox", "Editable", Json::Layout(0, 0, 200, 20)),
         Button("buttonExpandCollapse", 210, 0)}));
    // Image settings header and body are separate class skins so each can be a section of its own
    // below.
    controls.push_back(
        ClassSkin((image + ".HeaderPanel").c_str(), "Plain", {Button("buttonUsesImageFile", 0, 0)}));
    controls.push_back(
        ClassSkin((image + ".SettingsPanel").c_str(), "Plain",
                  {Child("comboBoxImageFile", "Framework.ComboBox", "Plain", Json::Layout(0, 0, 120, 20)),
                   Child("xyValuesPanelOffset", xy.c_str(), "Plain", Json::Layout(0, 22, 120, 20))}));
    controls.push_back(ClassSkin((part + ".SizePanelEdit").c_str(), "Plain",
                                 {Box("numericUpDownWidth", 0, 0), Box("numericUpDownHeight", 70, 0)}));
    controls.push_back(ClassSkin((part + ".ResizeTypePanel").c_str(), "Plain", {resize}));
    controls.push_back(
        ClassSkin((part + ".AlphaMaskHeaderPanel").c_str(), "Plain", {Button("buttonUsesAlphaMask", 0, 0)}));
    // The sections stack downward with a 2-pixel gap: header 0–20, image settings 22–66, size
    // 68–88, resize 90–110, alpha-mask header 112–132, alpha-mask editor 134–154, and the
    // colorizer panel starts at 156.
    controls.push_back(ClassSkin(
        part.c_str(), "Plain",
        {Section("paneImageSettingsHeader", (image + ".HeaderPanel").c_str(), 0, 20),
         Section("panelImageSettingsEditor", (image + ".SettingsPanel").c_str(), 22, 44),
         Section("panelPartSize", (part + ".SizePanelEdit").c_str(), 68, 20),
         Section("panelResizeType", (part + ".ResizeTypePanel").c_str(), 90, 20),
         Section("panelAlphaMaskSettingsHeader", (part + ".AlphaMaskHeaderPanel").c_str(), 112, 20),
         Section("panelAlphaMaskSetingsEditor", "Framework.Panel", 134, 20),
         Child("colorizorPanel", "Framework.ColorizorPanel", "Plain", Json::Layout(0, 156, 260, 340))}));
    // Same stacking: header 0–20, name row 22–42, and the part editor from 44 with a height of
    // 500.
    controls.push_back(ClassSkin(
        "Framework.PartPanel", "Plain",
        {Section("panelHeader", "Framework.PartPanel.HeaderPanel", 0, 20),
         Section("panelNameCollapseButton", "Framework.PartPanel.NameAndCollapseButtonPanel", 22, 20),
         Child("panelPartEditor", part.c_str(), "Plain", Json::Layout(0, 44, 300, 500))}));

    const std::string list = "Framework.ControlEditorDialog.LookEditorPanel.NonClientListEditorPanel";
    json count = Child("labelNumberDockedParts", "Framework.Label", "Plain", Json::Layout(90, 0, 100, 20));
    // The count label reads its format from the "LABEL" entry of its string table.
    count["stringTable"] = json::parse(Json::Strings({{"LABEL", "%d parts %n%s"}}));
    controls.push_back(ClassSkin("Framework.NonClientListPanel.HeaderPanel", "Plain",
                                 {Button("buttonOverrideNonClientList", 0, 0)}));
    controls.push_back(
        ClassSkin("Framework.NonClientListPanel.NameAndCollapseButtonPanel", "Plain",
                  {Child("comboTextBoxName", "Framework.ComboBox", "Editable", Json::Layout(0, 0, 200, 20)),
                   Button("buttonExpandCollapse", 210, 0)}));
    // The docked-part row: add button at x 0, selector combo at 22, count label at 90 and remove
    // button at 200.
    controls.push_back(ClassSkin(
        "Framework.NonClientListPanel.DockedPartSelectionPanel", "Plain",
        {Button("buttonAddDockedPart", 0, 0),
         Child("comboBoxShowDockedPart", "Framework.ComboBox", "Plain", Json::Layout(22, 0, 60, 20)), count,
         Button("buttonRemoveDockedPart", 200, 0)}));
    json docking = json::array();
    const char* const edges[] = {"Left", "Top", "Right", "Bottom", "Width", "Height"};
    // One row per edge, 22 pixels apart, so the last row (Height, i = 5) is at y 110 and the six
    // rows fill the 132-high docking section.
    for (int i = 0; i < 6; ++i)
    {
        const double y = 22.0 * i;
        docking.push_back(Button((std::string("buttonEnabled") + edges[i]).c_str(), 0, y));
        docking.push_back(Box((std::string("numericUpDownDocking") + edges[i]).c_str(), 90, y));
        // Only the four edges Left, Top, Right and Bottom get an offset label; Width and Height
        // have a button and a box only.
        if (i < 4)
            docking.push_back(Child((std::string("label") + edges[i] + "Offset").c_str(), "Framework.Label",
                                    "Plain", Json::Layout(22, y, 60, 20)));
    }
    controls.push_back(ClassSkin((list + ".DockingPanel").c_str(), "Plain", docking));
    // The docking section spans 0–132 and the list editor's own part panel starts at 134.
    controls.push_back(
        ClassSkin(list.c_str(), "Plain",
                  {Section("panelDocking", (list + ".DockingPanel").c_str(), 0, 132),
                   Child("panelPart", "Framework.PartPanel", "Plain", Json::Layout(0, 134, 300, 600))}));
    // Header 0–20, name row 22–42, docked-part selection 44–64, and the list editor from 66.
    controls.push_back(ClassSkin(
        "Framework.NonClientListPanel", "Plain",
        {Section("panelHeader", "Framework.NonClientListPanel.HeaderPanel", 0, 20),
         Section("panelNameCollapseButton", "Framework.NonClientListPanel.NameAndCollapseButtonPanel", 22,
                 20),
         Section("panelDockedPartSelection", "Framework.NonClientListPanel.DockedPartSelectionPanel", 44, 20),
         Child("panelEditNonClientList", list.c_str(), "Plain", Json::Layout(0, 66, 300, 740))}));

    // The rename dialog, as the rename dialog's own tests lay it out.
    controls.push_back(
        ClassSkin("Framework.Panel", "Actions",
                  {Button("buttonRenameAllInstances", 0, 0), Button("buttonBranchToNewSkin", 30, 0),
                   Button("buttonBranchAndRevertAllOthers", 60, 0)}));
    controls.push_back(ClassSkin(
        "Framework.Skinning.DialogRenameSkin", "Plain",
        {Child("textBoxCurrentSkinName", "Framework.TextBox", "Plain", Json::Layout(10, 10, 200, 20)),
         Child("textBoxNewSkinName", "Framework.TextBox", "Plain", Json::Layout(10, 40, 200, 20)),
         Child("panelRenameActions", "Framework.Panel", "Actions", Json::Layout(10, 70, 280, 20)),
         Child("buttonOK", "Framework.Button", "Plain", Json::Layout(10, 150, 60, 20)),
         Child("buttonCancel", "Framework.Button", "Plain", Json::Layout(80, 150, 60, 20))}));
    // The part panel is at x 0 and the list panel at x 320, side by side within dialogPart's 640
    // width.
    controls.push_back(ClassSkin(
        "Framework.Dialog", "Part",
        {Child("partPanel", "Framework.PartPanel", "Plain", Json::Layout(0, 0, 300, 560)),
         Child("listPanel", "Framework.NonClientListPanel", "Plain", Json::Layout(320, 0, 300, 820))}));

    // The dialogs are added to the second entry of "skins", next to the dialogs the base
    // descriptor already holds there.
    json& editorSkin = document["skins"][1]["subControls"];
    editorSkin.push_back(Child("dialogPart", "Framework.Dialog", "Part", Json::Layout(0, 0, 640, 840)));
    editorSkin.push_back(Child("dialogRenameSkin", "Framework.Skinning.DialogRenameSkin", "Plain",
                               Json::Layout(0, 0, 300, 200)));
    // The compact JSON text is what FillRoot writes and what LookApplication parses again.
    return document.dump();
}

// The same with the look panel's class skins (its client area, its text section with a colour
// selector, a font panel, the four edges and the alignments) and an editor dialog "dialogLook"
// holding a look panel "lookPanel".
inline std::string LookApplication()
{
    // Starting from the part descriptor means the look dialog finds the part panel and non-client
    // list skins that it embeds.
    json document = json::parse(PartApplication());
    json& controls = document["controls"];
    const std::string look = "Framework.ControlEditorDialog.LookEditorPanel";
    const std::string client = look + ".ClientAreaDefinitionPanel";
    const std::string edgeClass = "Framework.ControlEditorDialog.RelativeAbsolutePanel";
    // The four client offsets sit in one row, 70 pixels apart, in a panel skin named "Offsets".
    controls.push_back(ClassSkin(
        "Framework.Panel", "Offsets",
        {Box("numericUpDownClientOffsetLeft", 0, 0), Box("numericUpDownClientOffsetTop", 70, 0),
         Box("numericUpDownClientOffsetRight", 140, 0), Box("numericUpDownClientOffsetBottom", 210, 0)}));
    controls.push_back(ClassSkin((client + ".HeaderPanel").c_str(), "Plain",
                                 {Button("buttonOverrideClientAreaDefinition", 0, 0)}));
    controls.push_back(
        ClassSkin((look + ".ClientPositionPanel").c_str(), "Plain",
                  {Child("panelEditPosition", "Framework.Panel", "Offsets", Json::Layout(0, 0, 300, 20))}));
    // Client area: header 0–20, position row 22–42, and its own part panel from 44.
    controls.push_back(
        ClassSkin(client.c_str(), "Plain",
                  {Section("panelHeader", (client + ".HeaderPanel").c_str(), 0, 20),
                   Section("panelClientPosition", (look + ".ClientPositionPanel").c_str(), 22, 20),
                   Child("panelPart", "Framework.PartPanel", "Plain", Json::Layout(0, 44, 300, 560))}));
    controls.push_back(
        ClassSkin("Framework.Panel", "TextHeader",
                  {Button("buttonOverrideTextDescriptor", 0, 0), Button("buttonIsEnabled", 30, 0),
                   Button("buttonCopyToAllOtherLooks", 60, 0)}));
    // Each edge of the text is an absolute box at x 0 and a relative box at x 70.
    controls.push_back(
        ClassSkin(edgeClass.c_str(), "Plain",
                  {Box("numericUpDownAbsSize", 0, 0), Box("numericUpDownRelativeSize", 70, 0)}));
    controls.push_back(ClassSkin(
        "Framework.Panel", "EditText",
        {Child("colorSelectorPanelFontPartColorizor", "Framework.ControlEditorDialog.ColorSelectorPanel",
               "Plain", Json::Layout(0, 0, 230, 66)),
         Child("relativeAbsolutePanelTextLeft", edgeClass.c_str(), "Plain", Json::Layout(0, 70, 140, 20)),
         Child("relativeAbsolutePanelTextTop", edgeClass.c_str(), "Plain", Json::Layout(0, 92, 140, 20)),
         Child("relativeAbsolutePanelTextRight", edgeClass.c_str(), "Plain", Json::Layout(0, 114, 140, 20)),
         Child("relativeAbsolutePanelTextBottom", edgeClass.c_str(), "Plain", Json::Layout(0, 136, 140, 20)),
         Box("numericUpDownHAlignment", 0, 158), Box("numericUpDownVAlignment", 70, 158),
         Child("font", "Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel", "Plain",
               Json::Layout(0, 180, 300, 180))}));
    // Both sections are built with the "Plain" skin and get their real skins by index just below,
    // so the header must stay first and the editor second.
    controls.push_back(ClassSkin((look + ".TextDescriptorPanel").c_str(), "Plain",
                                 {Section("panelHeader", "Framework.Panel", 0, 20),
                                  Section("panelEditTextDescriptor", "Framework.Panel", 22, 360)}));
    // The two sections of the text: the header and the editor, each of a class skin of its own.
    json& text = controls.back()["subControls"];
    text[0]["skin"] = "TextHeader";
    text[1]["skin"] = "EditText";
    // Three panels side by side, at x 0, 310 and 620, within the look dialog's 940 width.
    controls.push_back(ClassSkin(
        "Framework.LookEditorPanel", "Plain",
        {Child("panelClientAreaDefinition", client.c_str(), "Plain", Json::Layout(0, 0, 300, 620)),
         Child("panelNonClientList", "Framework.NonClientListPanel", "Plain", Json::Layout(310, 0, 300, 820)),
         Child("panelTextDescriptor", (look + ".TextDescriptorPanel").c_str(), "Plain",
               Json::Layout(620, 0, 300, 400))}));
    controls.push_back(
        ClassSkin("Framework.Dialog", "Look",
                  {Child("lookPanel", "Framework.LookEditorPanel", "Plain", Json::Layout(0, 0, 940, 840))}));
    // dialogLook joins dialogPart and dialogRenameSkin in the same second skin.
    document["skins"][1]["subControls"].push_back(
        Child("dialogLook", "Framework.Dialog", "Look", Json::Layout(0, 0, 960, 860)));
    return document.dump();
}

// The skin root of the tests: the descriptor and its two images.
inline void FillRoot(const std::filesystem::path& root, const std::string& descriptor)
{
    // The descriptor is written byte for byte in binary mode. Only the Images folder is created,
    // so the root folder must already exist.
    std::ofstream(root / "Application.dsc", std::ios::binary) << descriptor;
    std::filesystem::create_directories(root / "Images");
    // Every pixel of the 800 by 630 image gets the same opaque colour from the callback.
    const std::vector<std::uint8_t> big =
        SkinTesting::EncodePng(800, 630, [](std::int32_t, std::int32_t) { return 0xFF336699u; });
    std::ofstream(root / "Images" / "Big.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(big.data()), static_cast<std::streamsize>(big.size()));
    // Plain text under a .png name, so loading it as an image fails.
    std::ofstream(root / "Images" / "Broken.png", std::ios::binary) << "no image here";
}

// Shorthand for filling a skin root with the part descriptor.
inline void FillPartRoot(const std::filesystem::path& root)
{
    FillRoot(root, PartApplication());
}
} // namespace PartPanelTesting

/*
 * Builds the test application as one JSON descriptor string and the editor harness over it.
 * Application assembles colourizers, parts, looks, control class records and skins, then passes
 * the text through WithFontPanelRecords, which adds the value panels' records the font panel's
 * class needs. MakeHarness hands that descriptor and RegisterEditorClasses to an LEditorHarness.
 * RequestEditor is used once a harness exists: it queues the open-editor request and runs one idle
 * pass. WindowOf then maps the editor dialog that opened back to the fixture's window record.
 */
#pragma once
// The application editor over the editor fixture, with a small application of its own: the skin
// "Main" (two top-level controls, a string table) and "Main--Dark" (one control, no font), and
// the editor skin holding "dialogAppSkinEditor" as the editor's layout needs it: the menu bar
// "mainMenu" made from its string table (menu 1, entry 1 the go-to-child holder), the name box
// "panelAppName/textBox", the font panel "panelSkinAndFont/panelFont" (over the value panels'
// class records) and the close button.
#include "Notification/LNotificationCenter.h"
#include "Notification/LNotificationCenterManager.h"
#include "SkinEditor/LAppSkinEditorDlg.h"
#include "SkinEditor/SkinEditorClasses.h"
#include "ValuePanelTesting.h"
#include "tests/Controls/PopupMenuTesting.h"
#include "tests/support/LEditorHarness.h"

#include <algorithm>
#include <memory>
#include <string>

namespace AppEditorTesting
{
namespace Json = ControlTesting::Json;
using NV::LAppSkinEditorDlg;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

// The descriptor with the records the font panel is built from added: the value panels' colours,
// parts, looks and class records that it lacks (a class record it has already stays its own).
inline std::string WithFontPanelRecords(const std::string& descriptor)
{
    namespace V = ValuePanelTesting;
    // The same class name is both a class record of its own and the type of the
    // "inheritsFromPanel" child below, so the two must stay spelled alike.
    const char* inheritsClass =
        "Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel.InheritsFromPanel";
    const std::string fontClasses =
        V::ClassRecord(inheritsClass, "Plain",
                       {V::Button("buttonFromParent", 0, 0), V::Button("buttonFromApp", 70, 0)}) +
        V::ClassRecord(
            "Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel", "Plain",
            {V::Button("buttonOverrideFontName", 0, 0), V::Button("buttonOverrideFontStyle", 0, 25),
             V::Button("buttonOverrideFontSize", 0, 50),
             V::Child("inheritsFromPanel", inheritsClass, "Plain", 0, 150, 200),
             V::Button("buttonIsRelative", 200, 50), V::Combo("comboBoxFont", 70, 0),
             V::Combo("comboBoxStyle", 70, 25), V::Combo("comboBoxXTextOverflow", 70, 75),
             V::Combo("comboBoxYTextOverflow", 70, 100), V::Button("buttonOverrideXTextOverflow", 0, 75),
             V::Button("buttonOverrideYTextOverflow", 0, 100), V::UpDown("numericUpDownFontSize", 70, 50)});
    // nlohmann::json::parse throws on malformed text, so a broken descriptor ends the test with an
    // exception rather than a partial merge.
    nlohmann::json merged = nlohmann::json::parse(descriptor);
    // A whole application is built from the font classes only to borrow its lists; only its
    // colorizers, parts, looks and controls are read, and any other key is dropped.
    const nlohmann::json extra = nlohmann::json::parse(V::Application(fontClasses, ""));
    // Entries of these three lists match by "name" alone; a name the descriptor already has keeps
    // the descriptor's own definition, and the borrowed one is skipped.
    for (const char* list : {"colorizers", "parts", "looks"})
        for (const nlohmann::json& record : extra[list])
        {
            const bool known =
                std::any_of(merged[list].begin(), merged[list].end(),
                            [&](const nlohmann::json& own) { return own["name"] == record["name"]; });
            if (!known)
                merged[list].push_back(record);
        }
    // Control records match on class and skin together, because one class may carry several skins,
    // as Framework.Panel does here with "Name" and "SkinAndFont".
    for (const nlohmann::json& record : extra["controls"])
    {
        const bool known =
            std::any_of(merged["controls"].begin(), merged["controls"].end(),
                        [&](const nlohmann::json& own)
                        { return own["class"] == record["class"] && own["skin"] == record["skin"]; });
        if (!known)
            merged["controls"].push_back(record);
    }
    // nlohmann::json keeps object keys sorted, so the text returned orders keys differently from
    // the input, though it describes the same records.
    return merged.dump();
}

// The application's descriptor; without the editor skin when `withEditor` is false.
inline std::string Application(bool withEditor = true)
{
    // Button and TextBox take a list of fourteen looks, all "L"; the separator goes before every
    // entry but the first, so i=0 gives "L" and i=1 appends , "L".
    std::string looks14;
    for (int i = 0; i < 14; ++i)
        looks14 += std::string(i > 0 ? ", " : "") + R"("L")";
    // Builds one sub-control record; the values are pasted in unescaped, so names, types and skins
    // must hold no quote or backslash.
    const auto child = [](const char* name, const char* type, const char* skin, double x, double y,
                          double width, double height)
    {
        return R"({"name": ")" + std::string(name) + R"(", "class": ")" + type + R"(", "skin": ")" + skin +
               R"(", "layout": )" + Json::Layout(x, y, width, height) + "}";
    };
    // The indices in the keys pair labels with entries: MENU_LABEL.0 "File" heads the
    // CONTEXT_MENU_0 entries, and MENU_LABEL.1 "Go To" heads CONTEXT_MENU_1.
    const std::string menuStrings = Json::Strings({
        {"MENU_LABEL.0", "File"},
        {"MENU_LABEL.1", "Go To"},
        {"CONTEXT_MENU_0.0.NID_MENU_FILE_EXPORT", "Export Skin Files"},
        {"CONTEXT_MENU_0.1.NID_MENU_IMPORT_STRING_TABLES", "Import String Tables..."},
        {"CONTEXT_MENU_1.0.NID_MENU_GOTO_STRING_TABLE_EDITOR", "String Table Spreadsheet..."},
        {"CONTEXT_MENU_1.1.NID_MENU_GOTO_CHILD", "Control"},
    });
    // The text starts with a comma because it is appended after the "Main--Dark" skin inside the
    // skins array; the empty string leaves that array with two skins.
    const std::string editorSkin =
        withEditor ? R"(, {"name": "Framework.Skinning", "subControls": [)" +
                         child("dialogAppSkinEditor", "Framework.Skinning.DialogAppSkinEditor", "Plain", 0, 0,
                               400, 300) +
                         "]}"
                   : std::string();
    // Every lookList names the single look "L". PopupMenuRecords is spliced in first and must end
    // without a trailing comma, since the text after it opens with one.
    const std::string own =
        R"({"colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"},
                              {"name": "Ink", "type": "solid", "color": "#000000FF"}],
        "parts": [{"name": "PFace", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Grey"},
                  {"name": "Ink", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Ink"}],
        "looks": [{"name": "L", "clientPart": {"name": "PFace", "offsetLeft": 0, "offsetTop": 0,
                   "offsetRight": 0, "offsetBottom": 0},
                   "text": {"xAlignment": 0, "xRelOffset": [0, 1], "xAbsOffset": [2, -2],
                            "yAlignment": 0, "yRelOffset": [0, 1], "yAbsOffset": [0, 0], "part": "Ink"}}],
        "controls": [)" +
        PopupMenuTesting::PopupMenuRecords() + R"(,
            {"class": "Framework.Button", "skin": "Plain", "lookList": [)" +
        looks14 + R"(]},
            {"class": "Framework.TextBox", "skin": "Plain", "lookList": [)" +
        looks14 + R"(]},
            {"class": "Framework.Dialog", "skin": "Plain", "lookList": ["L"]},
            {"class": "Framework.ComboMenu", "skin": "Title", "lookList": ["L", "L", "L", "L"], "subControls": [
                {"name": "popupMenu", "class": "Framework.PopupMenu", "skin": "Menu", "layout": )" +
        Json::Layout(0, 20, 40, 20) + R"(}]},
            {"class": "Framework.MainMenu", "skin": "Bar", "lookList": ["L"], "subControls": [)" +
        child("templateMenu", "Framework.ComboMenu", "Title", 0, 0, 50, 20) + R"(]},
            {"class": "Framework.Panel", "skin": "Name", "lookList": ["L"], "subControls": [)" +
        child("textBox", "Framework.TextBox", "Plain", 0, 0, 200, 20) + R"(]},
            {"class": "Framework.Panel", "skin": "SkinAndFont", "lookList": ["L"], "subControls": [)" +
        child("panelFont", "Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel", "Plain", 0, 0, 300,
              200) +
        R"(]},
            {"class": "Framework.Skinning.DialogAppSkinEditor", "skin": "Plain", "lookList": ["L"], "subControls": [
                {"name": "mainMenu", "class": "Framework.MainMenu", "skin": "Bar", "stringTable": )" +
        menuStrings + R"(, "layout": )" + Json::Layout(0, 0, 400, 20, 0, -1) + "}, " +
        child("panelAppName", "Framework.Panel", "Name", 10, 30, 300, 20) + ", " +
        child("panelSkinAndFont", "Framework.Panel", "SkinAndFont", 10, 60, 300, 200) + ", " +
        child("buttonClose", "Framework.Button", "Plain", 300, 260, 80, 24) + R"(]}],
        "skins": [
            {"name": "Main", "font": {"family": "Arial", "size": 9},
             "stringTable": )" +
        Json::Strings({{"GREETING", "Hello"}}) + R"(, "subControls": [)" +
        child("mainOnly", "Framework.Dialog", "Plain", 0, 0, 300, 200) + ", " +
        child("second", "Framework.Dialog", "Plain", 0, 0, 300, 200) + R"(]},
            {"name": "Main", "suffixes": ["Dark"], "subControls": [)" +
        child("darkOnly", "Framework.Dialog", "Plain", 0, 0, 300, 200) + "]}" + editorSkin + "]}";
    // The merge runs after the descriptor is complete, so the records written here win over
    // value-panel records that share a name, or a class and skin.
    return WithFontPanelRecords(own);
}

inline void RegisterEditorClasses(NV::LControlFactory& factory)
{
    // A failed registration is reported through EXPECT_EQ but does not stop the harness from being
    // built.
    EXPECT_EQ(NV::RegisterSkinEditorClasses(factory), S_OK);
}

inline std::unique_ptr<EditorTesting::LEditorHarness> MakeHarness(bool withEditor = true)
{
    return std::make_unique<EditorTesting::LEditorHarness>(Application(withEditor), &RegisterEditorClasses);
}

// The request as a hot key or a menu item posts it, delivered at the next idle pass.
inline void RequestEditor(EditorTesting::LEditorHarness& harness)
{
    // The request is only queued here; nothing handles it until the idle pass that follows.
    NV::QueueOnCenter(NV::GetNotificationDistributor(), NV::LFrameworkApp::kOpenAppEditorRequest);
    harness.app->OnIdle(true);
}

// The editor's window record in the fixture.
inline EditorTesting::LEditorTestApplication::Window* WindowOf(EditorTesting::LEditorHarness& harness,
                                                               const RCPtr<LAppSkinEditorDlg>& editor)
{
    // A null editor gives nullptr without touching the harness; otherwise its top root window is
    // cast to LRootWindow and looked up among the fixture's windows.
    return editor ? harness.app->Find(NV::DynamicCast<NV::LRootWindow>(editor->GetTopRootWindowRef()))
                  : nullptr;
}
} // namespace AppEditorTesting

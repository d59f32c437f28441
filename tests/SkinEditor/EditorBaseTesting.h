#pragma once
// Editor classes for the tests of the editor base: a panel and a dialog whose editor part of
// Initialize is what the test sets (`onInitialize`), each counting the child clicks its own handler
// table routes to it and answering them with `clickAnswer`; and the small application descriptor
// the window tests load: a main skin with one control of its own, and the editor skin with the
// test dialog (an OK button and the test panel inside a named container), a plain framework
// dialog and nothing else.
#include "Controls/LDialog.h"
#include "Controls/LPanel.h"
#include "SkinEditor/LEditorControl.h"
#include "tests/support/LSkinHarness.h"

#include <functional>
#include <string>

namespace EditorBaseTesting
{
// The test part both editor classes share: T is the class itself, as the editor base wants it.
template <class Base, class T>
class LTestEditor : public NV::LEditorControl<Base, T>
{
    using Editor = NV::LEditorControl<Base, T>;

public:
    using Editor::Editor;

    NVRESULT OnChildClick(const NV::NotificationDistributorRCPtr&, const NV::ConstNotificationRCPtr&)
    {
        ++clicks;
        return clickAnswer;
    }

    // What the tests reach of the base.
    using Editor::FindChildOnPath;
    using Editor::FindChildOnPathOrNone;
    using Editor::Subscribe;
    using Editor::SubscribeIfPresent;

    std::function<NVRESULT(T&)> onInitialize;
    int clicks = 0;
    NVRESULT clickAnswer = 1;

protected:
    NVRESULT InitializeEditor() override
    {
        return onInitialize ? onInitialize(static_cast<T&>(*this)) : S_OK;
    }
};

class LTestEditorPanel : public LTestEditor<NV::LPanel, LTestEditorPanel>
{
public:
    static constexpr const wchar_t* kClassName = L"Test.EditorPanel";
    using LTestEditor::LTestEditor;
};

class LTestEditorDialog : public LTestEditor<NV::LDialog, LTestEditorDialog>
{
public:
    static constexpr const wchar_t* kClassName = L"Test.EditorDialog";
    using LTestEditor::LTestEditor;
};

// The application descriptor of the window tests. `editorSkins` are the skin records after the
// main one (the editor skin among them, or not).
inline std::string ApplicationText(const std::string& editorSkins)
{
    namespace Json = ControlTesting::Json;
    return R"({"colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"}],
        "parts": [{"name": "Face", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Grey"}],
        "looks": [{"name": "Solid", "clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0,
                                                   "offsetRight": 0, "offsetBottom": 0}}],
        "controls": [
            {"class": "Framework.Button", "skin": "Plain", "lookList": ["Solid", "Solid", "Solid", "Solid",
                "Solid", "Solid", "Solid", "Solid", "Solid", "Solid", "Solid", "Solid", "Solid", "Solid"]},
            {"class": "Framework.Panel", "skin": "Plain", "lookList": ["Solid"]},
            {"class": "Test.EditorPanel", "skin": "Plain", "lookList": ["Solid"]},
            {"class": "Framework.Dialog", "skin": "Plain", "lookList": ["Solid"]},
            {"class": "Test.EditorDialog", "skin": "Plain", "lookList": ["Solid"], "subControls": [
                {"name": "buttonOK", "class": "Framework.Button", "skin": "Plain", "layout": )" +
           Json::Layout(10, 150, 60, 24, 0, 2) + R"(},
                {"name": "panelBox", "class": "Framework.Panel", "skin": "Box", "layout": )" +
           Json::Layout(10, 10, 200, 100, 0, 1) + R"(}]},
            {"class": "Framework.Panel", "skin": "Box", "lookList": ["Solid"], "subControls": [
                {"name": "panelTest", "class": "Test.EditorPanel", "skin": "Plain", "layout": )" +
           Json::Layout(5, 5, 100, 50) + R"(}]}],
        "skins": [{"name": "Main", "subControls": [
            {"name": "mainOnly", "class": "Framework.Dialog", "skin": "Plain", "layout": )" +
           Json::Layout(0, 0, 300, 200) + "}]}" + editorSkins + "]}";
}

// A skin record holding the editor's test windows.
inline std::string EditorSkinRecord(const std::string& name, const std::string& suffixes = "[]")
{
    namespace Json = ControlTesting::Json;
    return R"(, {"name": ")" + name + R"(", "suffixes": )" + suffixes + R"(, "subControls": [
            {"name": "dialogTest", "class": "Test.EditorDialog", "skin": "Plain", "layout": )" +
           Json::Layout(0, 0, 300, 200) + R"(},
            {"name": "dialogPlain", "class": "Framework.Dialog", "skin": "Plain", "layout": )" +
           Json::Layout(0, 0, 300, 200) + "}]}";
}
} // namespace EditorBaseTesting

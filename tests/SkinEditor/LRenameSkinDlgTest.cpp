// The rename dialog over the editor fixture: OK follows the new name at every change (empty or
// taken, exactly, disables it), the current name cannot be typed into, the action read from the
// checked buttons, the answers for a taken name, the title after Prepare and ShowActions, and the
// standard buttons.
#include "SkinEditor/LRenameSkinDlg.h"
#include "Controls/LButton.h"
#include "Controls/LTextBox.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/SkinEditorClasses.h"
#include "tests/support/LEditorHarness.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace RenameDlgTesting
{
using NV::ControlRCPtr;
using NV::LRenameSkinDlg;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;
namespace Json = ControlTesting::Json;

// The dialog with its two text boxes, the three action buttons and OK and Cancel.
std::string RenameApplication()
{
    // The Button and TextBox classes take a look list of fourteen "Face" entries. The loop joins
    // them so that only entries after the first are preceded by ", ", which keeps the JSON array
    // valid.
    std::string looks14;
    for (int i = 0; i < 14; ++i)
        looks14 += std::string(i > 0 ? ", " : "") + R"("Face")";
    // Builds one sub-control record with the "Plain" skin and a fixed height of 20, while x, y and
    // width come from the caller; buttonOK, for example, lands at (10, 150) and is 60 wide.
    const auto child = [](const char* name, const char* type, double x, double y, double width)
    {
        return R"({"name": ")" + std::string(name) + R"(", "class": ")" + type +
               R"(", "skin": "Plain", "layout": )" + Json::Layout(x, y, width, 20) + "}";
    };
    // Two solid colorizers feed two parts, and one look "Face" draws PFace as its client and Ink
    // as its text. The dialog class places the two text boxes, the action panel and OK and Cancel,
    // and the "Framework.Skinning" skin holds dialogRenameSkin at 300 by 200.
    return R"({"colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"},
                              {"name": "Ink", "type": "solid", "color": "#000000FF"}],
        "parts": [{"name": "PFace", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Grey"},
                  {"name": "Ink", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Ink"}],
        "looks": [{"name": "Face", "clientPart": {"name": "PFace", "offsetLeft": 0, "offsetTop": 0,
                   "offsetRight": 0, "offsetBottom": 0},
                   "text": {"xAlignment": 0, "xRelOffset": [0, 1], "xAbsOffset": [2, -2],
                            "yAlignment": 0, "yRelOffset": [0, 1], "yAbsOffset": [0, 0], "part": "Ink"}}],
        "controls": [
            {"class": "Framework.Button", "skin": "Plain", "lookList": [)" +
           looks14 + R"(]},
            {"class": "Framework.TextBox", "skin": "Plain", "lookList": [)" +
           looks14 + R"(]},
            {"class": "Framework.Panel", "skin": "Plain", "lookList": ["Face"], "subControls": [)" +
           child("buttonRenameAllInstances", "Framework.Button", 0, 0, 80) + "," +
           child("buttonBranchToNewSkin", "Framework.Button", 90, 0, 80) + "," +
           child("buttonBranchAndRevertAllOthers", "Framework.Button", 180, 0, 80) + R"(]},
            {"class": "Framework.Skinning.DialogRenameSkin", "skin": "Plain", "lookList": ["Face"], "subControls": [)" +
           child("textBoxCurrentSkinName", "Framework.TextBox", 10, 10, 200) + "," +
           child("textBoxNewSkinName", "Framework.TextBox", 10, 40, 200) + "," +
           child("panelRenameActions", "Framework.Panel", 10, 70, 280) + "," +
           child("buttonOK", "Framework.Button", 10, 150, 60) + "," +
           child("buttonCancel", "Framework.Button", 80, 150, 60) + R"(]}],
        "skins": [{"name": "Main", "subControls": []},
            {"name": "Framework.Skinning", "subControls": [
            {"name": "dialogRenameSkin", "class": "Framework.Skinning.DialogRenameSkin", "skin": "Plain",
             "layout": )" +
           Json::Layout(0, 0, 300, 200) + "}]}]}";
}

// The harness calls this before loading the application JSON; a failing registration shows up as a
// test failure instead of stopping the run.
void RegisterRenameTestClasses(NV::LControlFactory& factory)
{
    EXPECT_EQ(NV::RegisterSkinEditorClasses(factory), S_OK);
}

// Keeps the order given, so each name's index is its place in the list; the first test depends on
// "Beta" being index 1.
NV::StringArrayT<wchar_t, char> Names(std::initializer_list<const wchar_t*> names)
{
    NV::StringArrayT<wchar_t, char> array;
    for (const wchar_t* name : names)
        array.Append(String(name));
    return array;
}

struct RenameFixture
{
    // The harness member is declared before dialog and window, so it is built before this body
    // opens the dialog and is destroyed after them.
    RenameFixture()
    {
        dialog =
            NV::OpenEditorWindow<LRenameSkinDlg>(LRenameSkinDlg::kDialogName, NV::EditorWindowKind::kOwned);
        // A failed open is only recorded here and leaves dialog and window null, which is why
        // every test asserts dialog before touching it.
        EXPECT_TRUE(dialog);
        if (!dialog)
            return;
        // Finds the harness's record for the root window that holds the dialog, which exposes the
        // fake OS state used later: the active flag and the list of titles set.
        window = harness.app->Find(NV::DynamicCast<NV::LRootWindow>(dialog->GetTopRootWindowRef()));
        // The window the user types into is the active one, as during its modal run.
        window->os->active = true;
    }
    // A direct child wins; only when none matches the bare name is the same name tried under
    // panelRenameActions, where the three action buttons live.
    template <class T>
    RCPtr<T> Child(const wchar_t* name) const
    {
        // The action buttons sit in their panel: a bare name is looked for there as well.
        if (const ControlRCPtr direct = dialog->FindChildByName(String(name)))
            return NV::DynamicCast<T>(direct);
        return NV::DynamicCast<T>(NV::EditorControl::FindOnPath(
            *dialog, String((std::wstring(L"panelRenameActions/") + name).c_str())));
    }
    // Input goes through the root window rather than through SetText, so the box's own handling of
    // typing applies; this is how the read-only current-name box is shown to ignore "x".
    void Type(const wchar_t* box, const wchar_t* text) const
    {
        EditorTesting::Type(box, text)(*window->os->rootWindow);
    }
    bool OKEnabled() const { return Child<NV::LButton>(L"buttonOK")->IsEnabledInHierarchy(false); }

    EditorTesting::LEditorHarness harness{RenameApplication(), &RegisterRenameTestClasses};
    RCPtr<LRenameSkinDlg> dialog;
    // Points into the harness's application records and stays null when the dialog fails to open.
    EditorTesting::LEditorTestApplication::Window* window = nullptr;
};

TEST(LRenameSkinDlgTest, OKFollowsTheNewNameAndTheCurrentNameCannotBeTyped)
{
    RenameFixture f;
    ASSERT_TRUE(f.dialog);
    // Prepare receives the kind, the current name and the names already taken, in that order.
    EXPECT_EQ(f.dialog->Prepare(String(L"Look"), String(L"Alpha"), Names({L"Alpha", L"Beta"})), S_OK);
    EXPECT_FALSE(f.OKEnabled()) << "nothing typed yet";
    const RCPtr<NV::LTextBox> newName = f.Child<NV::LTextBox>(L"textBoxNewSkinName");
    f.Type(L"textBoxNewSkinName", L"Beta");
    EXPECT_EQ(newName->GetText(), String(L"Beta"));
    EXPECT_FALSE(f.OKEnabled()) << "taken";
    // Matching is case sensitive: "beta" is not "Beta", so OK enables.
    newName->SetText(String(L"beta"));
    EXPECT_TRUE(f.OKEnabled()) << "letter case counts";
    newName->SetText(String());
    EXPECT_FALSE(f.OKEnabled()) << "erased";

    f.Type(L"textBoxCurrentSkinName", L"x");
    EXPECT_EQ(f.Child<NV::LTextBox>(L"textBoxCurrentSkinName")->GetText(), String(L"Alpha"));

    // The answer is the index in the list given to Prepare, and -1 when no entry matches exactly.
    EXPECT_EQ(f.dialog->FindExistingName(String(L"Beta")), 1);
    EXPECT_EQ(f.dialog->FindExistingName(String(L"BETA")), -1);
}

TEST(LRenameSkinDlgTest, TheAnswersGiveTheActionAndRefuseATakenName)
{
    RenameFixture f;
    ASSERT_TRUE(f.dialog);
    f.dialog->Prepare(String(L"Skin"), String(L"Skin1"), Names({L"Skin1", L"Skin2"}));
    const RCPtr<NV::LButton> renameAll = f.Child<NV::LButton>(L"buttonRenameAllInstances");
    const RCPtr<NV::LButton> branch = f.Child<NV::LButton>(L"buttonBranchToNewSkin");
    const RCPtr<NV::LButton> revert = f.Child<NV::LButton>(L"buttonBranchAndRevertAllOthers");
    // A value of 0.5 or more counts as checked.
    EXPECT_TRUE(renameAll->GetValue() >= 0.5) << "checked at start";
    for (const auto& button : {renameAll, branch, revert})
        EXPECT_FALSE(button->IsVisible(false)) << "hidden without ShowActions";

    const RCPtr<NV::LTextBox> newName = f.Child<NV::LTextBox>(L"textBoxNewSkinName");
    newName->SetText(String(L"Skin3"));
    String name(L"before");
    std::int32_t action = -1;
    // Before ShowActions the hidden buttons still answer, and an unchanged start gives action 0.
    EXPECT_EQ(f.dialog->GetNewSkinNameAndAction(name, action), S_OK);
    EXPECT_EQ(name, String(L"Skin3"));
    EXPECT_EQ(action, 0);

    f.dialog->ShowActions(true);
    for (const auto& button : {renameAll, branch, revert})
        EXPECT_TRUE(button->IsVisible(false));
    struct Row
    {
        bool branch;
        bool revert;
        std::int32_t action;
    };
    // Branch checked gives 1 whether revert is checked or not, revert alone gives 2, and neither
    // gives 0.
    for (const Row& row :
         {Row{true, true, 1}, Row{false, true, 2}, Row{true, false, 1}, Row{false, false, 0}})
    {
        branch->SetChecked(row.branch);
        revert->SetChecked(row.revert);
        EXPECT_EQ(f.dialog->GetNewSkinNameAndAction(name, action), S_OK);
        EXPECT_EQ(action, row.action) << row.branch << row.revert;
    }

    // A taken name: the pair leaves the name alone, the plain answer fills it all the same.
    newName->SetText(String(L"Skin2"));
    name = String(L"kept");
    branch->SetChecked(true);
    // The taken name makes the call fail, yet the action is still written, so action reads 1 while
    // name keeps its old value.
    EXPECT_EQ(f.dialog->GetNewSkinNameAndAction(name, action), E_FAIL);
    EXPECT_EQ(name, String(L"kept"));
    EXPECT_EQ(action, 1);
    EXPECT_EQ(f.dialog->GetNewSkinName(name), E_FAIL);
    EXPECT_EQ(name, String(L"Skin2"));
}

TEST(LRenameSkinDlgTest, TheTitleNamesTheKindOrTheBranchOnceShown)
{
    struct Row
    {
        const wchar_t* kind;
        bool actions;
        const wchar_t* title;
    };
    for (const Row& row :
         {Row{L"Look", false, L"Rename Look"}, Row{L"Visual Part", false, L"Rename Visual Part"},
          Row{L"Skin", true, L"Rename/Branch Skin"}})
    {
        // A fresh fixture per row, so no title from an earlier row can still be the last one
        // recorded.
        RenameFixture f;
        ASSERT_TRUE(f.dialog);
        f.dialog->Prepare(String(row.kind), String(L"Old"), Names({L"Old"}));
        if (row.actions)
            f.dialog->ShowActions(true);
        EXPECT_EQ(f.dialog->GetText(), String(row.title));
        // titles collects each title pushed to the OS window, and the last one must equal the
        // dialog's own text.
        ASSERT_FALSE(f.window->os->titles.empty());
        EXPECT_EQ(f.window->os->titles.back(), std::wstring(row.title));
    }
}

TEST(LRenameSkinDlgTest, OKAcceptsANewNameAndCancelEndsWithTwo)
{
    RenameFixture f;
    ASSERT_TRUE(f.dialog);
    f.dialog->Prepare(String(L"Look"), String(L"Alpha"), Names({L"Alpha"}));
    // Each RunModal here gets one scripted step, run against the root window while the dialog is
    // modal.
    f.harness.app->modalScript.push_back(EditorTesting::Click(L"buttonCancel"));
    EXPECT_EQ(f.dialog->RunModal(), 2);
    f.harness.app->modalScript.push_back(
        [](NV::LRootWindow& window)
        {
            EditorTesting::Type(L"textBoxNewSkinName", L"Gamma")(window);
            EditorTesting::Click(L"buttonOK")(window);
        });
    // OK ends the run with 1, and the typed name stays readable afterwards.
    EXPECT_EQ(f.dialog->RunModal(), 1);
    String name;
    EXPECT_EQ(f.dialog->GetNewSkinName(name), S_OK);
    EXPECT_EQ(name, String(L"Gamma"));
}
} // namespace RenameDlgTesting

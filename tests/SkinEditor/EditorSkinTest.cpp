// The editor's own skin "Framework.Skinning" as the build writes it, over the sample application
// of tests/data: the sample loads from a skin root with the editor skin appended after its own two;
// the skin lint (the children no editor class binds, by path with their classes, the menu bars
// and the commands they post, combo items in the order their index means, the string entries the
// classes read, every look slot and every image); a load and a save that leave the file byte for
// byte; and the generator writing the same bytes on every run.
#include "ControlBase/LControlFactory.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LDockedPart.h"
#include "SkinModel/LLookDescriptor.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "SkinModel/LLookTextDescriptor.h"
#include "SkinModel/LNonClientList.h"
#include "SkinModel/LSkinDescriptor.h"
#include "SkinModel/LVisualPartDescriptor.h"
#include "SkinStorage/JsonSkinStorageBackend.h"
#include "SkinUtils/SkinUtils.h"
#include "Utilities/Graphics/LBitmap.h"
#include "tests/support/LTempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace EditorSkinTesting
{
namespace fs = std::filesystem;
using NV::LControlDescriptor;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

// The built editor skin folder. It is copied into every sample root after the sample, its Images
// folder is checked against the looks, it holds the reference file for the save test, and its
// whole file tree is what the generator runs must reproduce.
const fs::path kEditorSkinFolder = EDITOR_SKIN_DIR;
// The sample application's folder. It is copied into each root first, so any file it shares a path
// with in the editor skin folder ends up as the editor skin's copy.
const fs::path kSampleFolder = SKIN_EDITOR_SAMPLE_DIR;
// Relative path of the editor skin file below both the built folder and a saved folder. It uses
// forward slashes, so it also matches the generic_string keys that Files produces.
constexpr const char* kEditorSkinFile = "SharedComponents/Skins/Framework.Skinning.appskin";

// Converts through std::filesystem::path, which does the wide-to-narrow conversion. The tests
// compare the result with plain narrow literals.
std::string Utf8(const String& text)
{
    // The wide string is built from the buffer and an explicit length, so only GetLength
    // characters are read, whatever follows them in the buffer.
    return fs::path(std::wstring(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()))).string();
}

// The reverse of Utf8. The String is built from the path's null-terminated wide buffer.
String Wide(const std::string& text)
{
    return String(fs::path(text).wstring().c_str());
}

// Reads in binary mode so no newline translation happens; the byte-for-byte comparisons depend on
// that. A file that cannot be opened yields an empty string rather than an error, which is why the
// save test also checks for emptiness.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// Every file below the folder by relative path, with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder)
{
    // Keys are generic_string paths relative to the folder, so they use "/" on every platform and
    // compare equal to kEditorSkinFile. The map keeps keys sorted, so comparing two folders does
    // not depend on directory iteration order.
    std::map<std::string, std::string> files;
    // Only regular files are recorded. An empty directory adds no key and does not affect the size
    // comparison in the generator test.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] = ReadBytes(entry.path());
    return files;
}

// A skin root holding the sample application and the editor skin, as a program that opens the
// editor has it; the skin root is set while it lives.
class SampleRoot
{
public:
    // The current root is captured before anything changes, so the destructor can put it back.
    // Members initialize in declaration order, so mFolder already exists when the constructor body
    // runs.
    SampleRoot() : mPreviousRoot(NV::SkinUtils::GetSkinRootFolder())
    {
        // The tree is filled before the root is switched, so the skin root never points at a
        // half-copied folder.
        Fill(mFolder.GetPath());
        NV::SkinUtils::SetSkinRootFolder(Wide(mFolder.GetPath().string()));
    }
    // The destructor body runs before the members are destroyed, so the previous root is restored
    // while the temporary folder still exists. Nested roots unwind in reverse order: each restores
    // the root that was current when it was built.
    ~SampleRoot() { NV::SkinUtils::SetSkinRootFolder(mPreviousRoot); }
    // A copy would restore the saved root a second time from its own destructor, which could undo
    // a root set in between, so copying is disabled.
    SampleRoot(const SampleRoot&) = delete;
    SampleRoot& operator=(const SampleRoot&) = delete;

    // Copies both trees recursively, the sample first and the editor skin second. With
    // overwrite_existing, a file present in both ends up as the editor skin's copy, and a
    // pre-existing file in the destination does not make the copy fail.
    static void Fill(const fs::path& root)
    {
        const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
        fs::copy(kSampleFolder, root, options);
        fs::copy(kEditorSkinFolder, root, options);
    }
    const fs::path& Path() const { return mFolder.GetPath(); }

private:
    TestSupport::LTempFolder mFolder{"nv-editor-skin"};
    String mPreviousRoot;
};

// A control factory that loaded the root's application in that language; its storage serves
// the shared components while it lives.
RCPtr<NV::LControlFactory> LoadSample(const SampleRoot& root, std::uint32_t language = 9)
{
    // Each call creates a fresh factory with its own load of the application.
    const RCPtr<NV::LControlFactory> factory = NV::LControlFactory::Create(L"EditorSkinTest");
    // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function that
    // returns a value. A failed load is reported, but the factory is still returned, so callers
    // check the descriptor they get from it.
    EXPECT_EQ(factory->LoadApplication(Wide(root.Path().string()), language), S_OK);
    return factory;
}

// Returns the first skin whose base name matches and that carries no suffixes, so "Sample--Large"
// never matches "Sample". Returns an empty pointer when no skin matches.
RCPtr<NV::LAppSkin> FindSkin(const NV::LApplicationDescriptor& application, const char* name)
{
    for (std::uint32_t i = 0; i < application.GetSkins().GetCount(); ++i)
    {
        // GetAt returns a pointer to the stored element, hence the dereference.
        const RCPtr<NV::LAppSkin>& skin = *application.GetSkins().GetAt(i);
        if (Utf8(skin->GetName().name) == name && skin->GetName().suffixes.GetCount() == 0)
            return skin;
    }
    return RCPtr<NV::LAppSkin>();
}

// Searches only the skin's top-level controls, never their children. The first match by name wins,
// and an empty pointer means no match.
RCPtr<LControlDescriptor> FindTopLevel(const NV::LAppSkin& skin, const std::string& name)
{
    for (std::uint32_t i = 0; i < skin.GetControls().GetCount(); ++i)
    {
        const RCPtr<LControlDescriptor>& control = *skin.GetControls().GetAt(i);
        if (Utf8(control->GetName()) == name)
            return control;
    }
    return RCPtr<LControlDescriptor>();
}

// The descriptor at the path ("/" between names) below the control, through its skin's children.
RCPtr<LControlDescriptor> FindOnPath(RCPtr<LControlDescriptor> control, const std::string& path)
{
    std::size_t start = 0;
    // A name that is not found sets control to null and ends the loop, so a break anywhere along
    // the path returns null. An empty path looks for a child named "", which is why At handles it
    // separately.
    while (control && start <= path.size())
    {
        const std::size_t end = path.find('/', start);
        const std::string name =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        RCPtr<LControlDescriptor> found;
        // A control without a skin has no children to search, so the walk ends with null there.
        const auto& children = control->GetSkin() ? control->GetSkin()->GetChildren() : nullptr;
        // The loop does not stop at the first match: when two children share a name, the later one
        // is the one kept.
        for (std::uint32_t i = 0; children && i < children->GetCount(); ++i)
            if (Utf8((*children->GetAt(i))->GetName()) == name)
                found = *children->GetAt(i);
        control = found;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return control;
}

// "<missing>" covers three cases: no control, no string table, and no entry. An entry that exists
// but is empty comes back as "", so callers can tell the two apart.
std::string Text(const RCPtr<LControlDescriptor>& control, const char* id)
{
    String text;
    if (!control || !control->GetStringTable() ||
        !control->GetStringTable()->GetString(Wide(id).GetBuffer(), text))
        return "<missing>";
    return Utf8(text);
}

// The editor skin of the sample root, loaded once for the lint.
class EditorSkinTest : public ::testing::Test
{
protected:
    // Yields null when the editor skin was not found, so every lookup in the tests fails an
    // expectation instead of dereferencing null.
    RCPtr<LControlDescriptor> Dialog(const char* name) const
    {
        return editorSkin ? FindTopLevel(*editorSkin, name) : RCPtr<LControlDescriptor>();
    }
    // An empty path means the dialog itself. Passing "" to FindOnPath would instead look for a
    // child with an empty name.
    RCPtr<LControlDescriptor> At(const char* dialog, const std::string& path) const
    {
        return path.empty() ? Dialog(dialog) : FindOnPath(Dialog(dialog), path);
    }

    // Members initialize in declaration order, and that order is required: the root must be set
    // before the factory loads from it, and the application and skin come from the loaded factory.
    // gtest builds a new fixture for every test, so each test gets its own root and load.
    SampleRoot root;
    RCPtr<NV::LControlFactory> factory = LoadSample(root);
    RCPtr<NV::LApplicationDescriptor> application = factory->GetApplicationDescriptor();
    // Null when the application did not load; otherwise the first unsuffixed skin named
    // "Framework.Skinning", or null if there is none.
    RCPtr<NV::LAppSkin> editorSkin = application ? FindSkin(*application, "Framework.Skinning") : nullptr;
};

TEST_F(EditorSkinTest, TheSampleLoadsWithItsTwoSkinsAndTheEditorSkinAppendedWithItsEightDialogs)
{
    ASSERT_TRUE(application);
    // Exactly three skins: the sample's two, followed by the editor skin.
    ASSERT_EQ(application->GetSkins().GetCount(), 3u);
    const NV::LAppSkin& sample = **application->GetSkins().GetAt(0);
    const NV::LAppSkin& large = **application->GetSkins().GetAt(1);
    EXPECT_EQ(Utf8(sample.GetName().ToString()), "Sample");
    EXPECT_EQ(Utf8(large.GetName().ToString()), "Sample--Large");
    // Compares object pointers, so the third skin must be the same descriptor FindSkin returned,
    // not merely one with an equal name.
    ASSERT_EQ(application->GetSkins().GetAt(2)->Get(), editorSkin.Get())
        << "appended after the application's own";

    // The editor skin holds the eight dialogs, each of its editor class.
    const std::vector<std::pair<std::string, std::string>> dialogs = {
        {"dialogAppSkinEditor", "Framework.Skinning.DialogAppSkinEditor"},
        {"dialogControlEditor", "Framework.Skinning.ControlEditorDialog"},
        {"dialogAddEditChildControl", "Framework.Skinning.DialogAddEditChildControl"},
        {"dialogAddEditStringTableEntry", "Framework.Skinning.DialogAddEditStringTableEntry"},
        {"dialogAddEditCreateParam", "Framework.Skinning.DialogAddEditCreateParam"},
        {"dialogAddEditSkin", "Framework.Skinning.DialogAddEditSkin"},
        {"dialogEditLookList", "Framework.Skinning.DialogEditLookList"},
        {"dialogRenameSkin", "Framework.Skinning.DialogRenameSkin"}};
    // The count check comes first, so the positional loop below cannot index past the list. Dialog
    // order in the skin is checked along with names and classes.
    ASSERT_EQ(editorSkin->GetControls().GetCount(), dialogs.size());
    for (std::size_t i = 0; i < dialogs.size(); ++i)
    {
        const LControlDescriptor& dialog = **editorSkin->GetControls().GetAt(static_cast<std::uint32_t>(i));
        EXPECT_EQ(Utf8(dialog.GetName()), dialogs[i].first);
        EXPECT_EQ(Utf8(dialog.GetClassName()), dialogs[i].second);
    }

    // The sample itself: children on two levels, a separately stored control skin, a shared look
    // whose list and part are shared as well, a context menu in its own skin, texts in two languages.
    const RCPtr<LControlDescriptor> main = FindTopLevel(sample, "mainControl");
    // A two-level path: buttonHello is a child of panelTop, which is a child of mainControl.
    EXPECT_EQ(Text(FindOnPath(main, "panelTop/buttonHello"), "LABEL"), "Hello");
    const RCPtr<LControlDescriptor> stored = FindOnPath(main, "buttonStored");
    ASSERT_TRUE(stored && stored->GetSkin());
    // The control's skin is stored apart from the sample skin, and it still resolves to the
    // expected fourteen looks.
    EXPECT_TRUE(stored->GetSkin()->IsExternal());
    EXPECT_EQ(stored->GetSkin()->GetLookList()->GetCount(), 14u);
    const NV::ConstRCPtr<NV::LLookDescriptorBase> card =
        NV::LLookDescriptorBase::FindByName(L"Sample.Card", true);
    ASSERT_TRUE(card) << "read from the skin root's shared looks";
    ASSERT_TRUE(card->GetNonClientList());
    EXPECT_EQ(Utf8(card->GetNonClientList()->GetName()), "Sample.Frame");
    ASSERT_TRUE(card->GetClientPart() && card->GetClientPart()->GetPart());
    EXPECT_EQ(Utf8(card->GetClientPart()->GetPart()->GetName()), "Sample.Edge");
    const RCPtr<LControlDescriptor> menu = FindTopLevel(sample, "contextMenu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(Utf8(menu->GetClassName()), "Framework.PopupMenu");
    EXPECT_EQ(application->GetLocales().GetCount(), 2u);
    // A second root while the fixture's root is alive. It saves the fixture's root and restores it
    // when it goes out of scope at the end of this body, before the fixture's own root restores
    // the original.
    SampleRoot germanRoot;
    // Language 1031 gives "Hallo" where the fixture's default load of 9 gave "Hello" for the same
    // entry.
    const RCPtr<NV::LApplicationDescriptor> german = LoadSample(germanRoot, 1031)->GetApplicationDescriptor();
    ASSERT_TRUE(german && german->GetSkins().GetCount() == 3u);
    EXPECT_EQ(
        Text(FindOnPath(FindTopLevel(**german->GetSkins().GetAt(0), "mainControl"), "panelTop/buttonHello"),
             "LABEL"),
        "Hallo");
}

// Children of the dialogs that no editor class binds from its list of children (the framework's
// own parts of lists, combo boxes and tab controls, standard buttons, containers), by their path
// below the dialog, with the class the skin gives them; those the lists name are checked where
// each dialog opens.
struct ChildRow
{
    const char* dialog;
    // Slash-separated names below the dialog, as FindOnPath reads them. The dialog's own name is
    // never part of the path.
    const char* path;
    const char* className;
};

// Each row is looked up through At, so rows for the same dialog are independent. Only the class is
// checked here, not the order or number of children.
const ChildRow kChildren[] = {
    {"dialogAppSkinEditor", "panelSkinAndFont", "Framework.DialogAppSkinEditor.SkinAndFontPanel"},
    {"dialogAppSkinEditor", "panelSkinAndFont/panelSkins/multiColumnListBox/buttonColumnHeader2",
     "Framework.Button"},
    {"dialogAppSkinEditor", "panelSkinAndFont/panelSkins/multiColumnListBox/listboxNoScroll2",
     "Framework.listboxNoScroll"},
    {"dialogAppSkinEditor", "panelSkinAndFont/panelFont/inheritsFromPanel",
     "Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel.InheritsFromPanel"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/font/inheritsFromPanel",
     "Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel.InheritsFromPanel"},
    {"dialogAppSkinEditor", "panelStringTable/checkedComboBoxLanguage/listBox", "Framework.CheckedListBox"},
    {"dialogAppSkinEditor", "panelStringTable/checkedComboBoxLanguage/checkBox", "Framework.Button"},
    {"dialogAppSkinEditor", "panelAppChildren/multiColumnListBox/listboxNoScroll1",
     "Framework.listboxNoScroll"},
    {"dialogAppSkinEditor", "panelAppChildren/multiColumnListBox/listboxNoScroll2",
     "Framework.listboxNoScroll"},
    {"dialogAppSkinEditor", "panelAppChildren/multiColumnListBox/buttonColumnHeader1", "Framework.Button"},
    {"dialogAppSkinEditor", "panelAppChildren/multiColumnListBox/buttonColumnHeader2", "Framework.Button"},
    {"dialogAppSkinEditor", "panelAppName", "Framework.DialogAppSkinEditor.PanelAppName"},
    {"dialogAppSkinEditor", "buttonClose", "Framework.Button"},
    {"dialogControlEditor", "buttonClose", "Framework.Button"},
    {"dialogControlEditor", "tabControl/buttonHolder",
     "Framework.ControlEditorDialog.TabControl.ButtonHolder"},
    {"dialogControlEditor", "tabControl/pageHolder", "Framework.ControlEditorDialog.TabControl.PageHolder"},
    {"dialogControlEditor", "tabControl/buttonHolder/class", "Framework.Button"},
    {"dialogControlEditor", "tabControl/buttonHolder/layout", "Framework.Button"},
    {"dialogControlEditor", "tabControl/buttonHolder/looklist", "Framework.Button"},
    {"dialogControlEditor", "tabControl/pageHolder/class/strings/checkedComboBoxLanguage/listBox",
     "Framework.CheckedListBox"},
    {"dialogControlEditor", "tabControl/pageHolder/class/strings/checkedComboBoxLanguage/checkBox",
     "Framework.Button"},
    {"dialogControlEditor",
     "tabControl/pageHolder/class/panelViewChildren/childViewMultiColumnListBox/listboxNoScroll3/"
     "templateItem/editable",
     "Framework.NumericUpDown"},
    {"dialogControlEditor",
     "tabControl/pageHolder/class/panelViewChildren/childViewMultiColumnListBox/listboxNoScroll4/"
     "templateItem/editable",
     "Framework.NumericUpDown"},
    {"dialogControlEditor",
     "tabControl/pageHolder/class/panelViewChildren/childViewMultiColumnListBox/listboxNoScroll5/"
     "templateItem/editable",
     "Framework.NumericUpDown"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/appearance",
     "Framework.ControlEditorDialog.LayoutEditPanel.AppearancePanel"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/xPosition/labelPositionToControl",
     "Framework.Label"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/xPosition/relativeAbsolutePanel",
     "Framework.ControlEditorDialog.RelativeAbsolutePanel"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/yPosition/labelPositionToControl",
     "Framework.Label"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/yPosition/relativeAbsolutePanel",
     "Framework.ControlEditorDialog.RelativeAbsolutePanel"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/sizeToControls/xSizeToControl/labelSizeToControl",
     "Framework.Label"},
    {"dialogControlEditor",
     "tabControl/pageHolder/layout/sizeToControls/xSizeToControl/relativeAbsolutePanel",
     "Framework.ControlEditorDialog.RelativeAbsolutePanel"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/sizeToControls/xSizeToControl/sizeToSibTypePanel",
     "Framework.RadioButtonPanel"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/sizeToControls/ySizeToControl/labelSizeToControl",
     "Framework.Label"},
    {"dialogControlEditor",
     "tabControl/pageHolder/layout/sizeToControls/ySizeToControl/relativeAbsolutePanel",
     "Framework.ControlEditorDialog.RelativeAbsolutePanel"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/sizeToControls/ySizeToControl/sizeToSibTypePanel",
     "Framework.RadioButtonPanel"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/xMinSizeToControl/labelSizeToControl",
     "Framework.Label"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/xMinSizeToControl/relativeAbsolutePanel",
     "Framework.ControlEditorDialog.RelativeAbsolutePanel"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/yMinSizeToControl/labelSizeToControl",
     "Framework.Label"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/yMinSizeToControl/relativeAbsolutePanel",
     "Framework.ControlEditorDialog.RelativeAbsolutePanel"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/xMaxSizeToControl/labelSizeToControl",
     "Framework.Label"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/xMaxSizeToControl/relativeAbsolutePanel",
     "Framework.ControlEditorDialog.RelativeAbsolutePanel"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/yMaxSizeToControl/labelSizeToControl",
     "Framework.Label"},
    {"dialogControlEditor", "tabControl/pageHolder/layout/yMaxSizeToControl/relativeAbsolutePanel",
     "Framework.ControlEditorDialog.RelativeAbsolutePanel"},
    {"dialogControlEditor", "tabControl/pageHolder/looklist/comboTextBoxSkin/textBox", "Framework.TextBox"},
    {"dialogControlEditor", "tabControl/pageHolder/looklist/panelAddRemoveSelectLook/labelEditLookListHeader",
     "Framework.Label"},
    {"dialogControlEditor", "tabControl/pageHolder/looklist/tabControl/buttonHolder/originalLook",
     "Framework.Button"},
    {"dialogControlEditor", "tabControl/pageHolder/looklist/tabControl/buttonHolder/overrideLook",
     "Framework.Button"},
    // Optional to the look panel, which goes on without it, but the editor skin gives it.
    {"dialogControlEditor",
     "tabControl/pageHolder/looklist/tabControl/pageHolder/originalLook/panelTextDescriptor/panelHeader/"
     "buttonCopyToAllOtherLooks",
     "Framework.Button"},
    {"dialogControlEditor",
     "tabControl/pageHolder/looklist/tabControl/pageHolder/overrideLook/panelTextDescriptor/panelHeader/"
     "buttonCopyToAllOtherLooks",
     "Framework.Button"},
    {"dialogAddEditChildControl", "comboTextBoxControlClassName/textBox", "Framework.TextBox"},
    {"dialogAddEditChildControl", "comboTextBoxControlClassName/listBox", "Framework.ListBox"},
    {"dialogAddEditChildControl", "listBoxSkinName/templateItem", "Framework.ListBoxItem"},
    {"dialogAddEditChildControl", "buttonCancel", "Framework.Button"},
    {"dialogAddEditStringTableEntry", "comboTextBoxStringTableEntryID/textBox", "Framework.TextBox"},
    {"dialogAddEditStringTableEntry", "buttonOK", "Framework.Button"},
    {"dialogAddEditStringTableEntry", "buttonCancel", "Framework.Button"},
    {"dialogAddEditCreateParam", "comboTextBoxParamID/textBox", "Framework.TextBox"},
    {"dialogAddEditCreateParam", "numericUpDownParamValueInt/textBox", "Framework.TextBox"},
    {"dialogAddEditCreateParam", "numericUpDownParamValueInt/buttonUp", "Framework.Button"},
    {"dialogAddEditCreateParam", "numericUpDownParamValueInt/buttonDown", "Framework.Button"},
    {"dialogAddEditCreateParam", "buttonOK", "Framework.Button"},
    {"dialogAddEditCreateParam", "buttonCancel", "Framework.Button"},
    {"dialogAddEditSkin", "buttonOK", "Framework.Button"},
    {"dialogAddEditSkin", "buttonCancel", "Framework.Button"},
    {"dialogEditLookList", "multiColumnListBoxLooksLookNames/listboxNoScroll1", "Framework.listboxNoScroll"},
    {"dialogEditLookList", "multiColumnListBoxLooksLookNames/listboxNoScroll2/templateItem/editable",
     "Framework.ComboBox"},
    {"dialogEditLookList", "buttonOK", "Framework.Button"},
    {"dialogEditLookList", "buttonCancel", "Framework.Button"},
    {"dialogRenameSkin", "panelRenameActions", "Framework.RadioButtonPanel"},
    {"dialogRenameSkin", "buttonCancel", "Framework.Button"},
};

TEST_F(EditorSkinTest, EveryChildTheFrameworkFindsIsThereWithItsClass)
{
    ASSERT_TRUE(editorSkin);
    for (const ChildRow& row : kChildren)
    {
        const RCPtr<LControlDescriptor> child = At(row.dialog, row.path);
        // A missing child is reported and skipped rather than asserted. The remaining rows still
        // run, and every absent path shows up in a single run.
        if (!child)
        {
            ADD_FAILURE() << row.dialog << ": " << row.path << " is missing";
            continue;
        }
        EXPECT_EQ(Utf8(child->GetClassName()), row.className) << row.dialog << ": " << row.path;
    }
}

// The menu bars: their titles, the commands they post, and the second menu's second entry, which
// the application editor and the control dialog rebuild into the go-to-child submenu.
TEST_F(EditorSkinTest, TheMenuBarsPostTheEditorsCommandsAndHoldTheGoToChildEntry)
{
    // Each bar lists commands that must appear somewhere among its entries. These are not in
    // order, and the list need not be complete.
    const struct
    {
        const char* dialog;
        std::vector<std::string> commands;
    } bars[] = {
        {"dialogAppSkinEditor",
         {"NID_MENU_FILE_EXPORT", "NID_MENU_GOTO_STRING_TABLE_EDITOR", "NID_MENU_IMPORT_STRING_TABLES"}},
        {"dialogControlEditor", {"NID_MENU_GOTO_PARENT", "NID_MENU_FILE_EXPORT"}}};
    for (const auto& bar : bars)
    {
        SCOPED_TRACE(bar.dialog);
        const RCPtr<LControlDescriptor> menu = At(bar.dialog, "mainMenu");
        // An ASSERT failure here or below returns from the test body, so any bar after a failing
        // one goes unchecked.
        ASSERT_TRUE(menu && menu->GetStringTable());
        // The two titles are only checked for presence: one label per menu the parsing below
        // expects.
        EXPECT_NE(Text(menu, "MENU_LABEL.0"), "<missing>");
        EXPECT_NE(Text(menu, "MENU_LABEL.1"), "<missing>");
        NV::Array<NV::Pair<String, String>> entries;
        // Collects every entry whose key starts with CONTEXT_MENU. The code below reads those keys
        // as group, index and command.
        menu->GetStringTable()->FindKeysWithPrefix(String(L"CONTEXT_MENU"), entries);
        std::map<std::string, std::vector<std::string>> menus; // group -> commands, in entry order
        std::set<std::string> commands;
        for (std::uint32_t i = 0; i < entries.GetCount(); ++i)
        {
            const std::string key = Utf8(entries.GetAt(i)->first);
            // "CONTEXT_MENU<group>.<index>.<command>"
            const std::size_t dot = key.find('.');
            // For a key such as "CONTEXT_MENU1.1.NID_MENU_GOTO_CHILD", dot is 13 and second is 15.
            // The group is "CONTEXT_MENU1", the index is 1, and the command is
            // "NID_MENU_GOTO_CHILD".
            const std::size_t second = key.find('.', dot + 1);
            ASSERT_NE(second, std::string::npos) << key;
            const std::size_t index = std::stoul(key.substr(dot + 1, second - dot - 1));
            std::vector<std::string>& group = menus[key.substr(0, dot)];
            // Entries may arrive in any order, so the group grows to fit the index. Gaps are left
            // as empty strings until their entry arrives.
            if (group.size() <= index)
                group.resize(index + 1);
            group[index] = key.substr(second + 1);
            commands.insert(key.substr(second + 1));
        }
        // The map orders groups by their key text, so with exactly two groups "second" below is
        // the one whose key sorts last.
        ASSERT_EQ(menus.size(), 2u) << "one menu per title";
        const std::vector<std::string>& second = std::next(menus.begin())->second;
        ASSERT_GE(second.size(), 2u);
        // Position 1 of the second menu must be the entry the editors rebuild into the go-to-child
        // submenu.
        EXPECT_EQ(second[1], "NID_MENU_GOTO_CHILD") << "the go-to-child holder";
        for (const std::string& command : bar.commands)
            EXPECT_TRUE(commands.count(command)) << command;
    }
}

// Combo boxes whose item index is the value list their items in that order.
TEST_F(EditorSkinTest, ComboItemsWhoseIndexIsTheValueComeInOrder)
{
    // Each combo's list box is found at "<combo>/listBox". Its ITEM.<n> entries must match the
    // expected texts at each index.
    const struct
    {
        const char* dialog;
        const char* combo;
        std::vector<std::string> items;
    } combos[] = {
        {"dialogAddEditCreateParam", "comboBoxParamValue", {"False", "True"}},
        {"dialogAddEditCreateParam", "comboBoxCreateParamType", {"Boolean", "Integer", "Real", "String"}},
        {"dialogControlEditor",
         "tabControl/pageHolder/looklist/tabControl/pageHolder/originalLook/panelClientAreaDefinition/"
         "panelPart/"
         "panelPartEditor/panelResizeType/comboBoxResizeType",
         {"Stretch", "Tile", "Center"}},
        {"dialogControlEditor",
         "tabControl/pageHolder/looklist/tabControl/pageHolder/overrideLook/panelNonClientList/"
         "panelEditNonClientList/panelPart/panelPartEditor/colorizorPanel/panelEditColorizer/panelFillType/"
         "comboBoxFillType",
         {"Solid", "Linear Gradient", "Radial Gradient"}}};
    for (const auto& combo : combos)
    {
        const RCPtr<LControlDescriptor> list = At(combo.dialog, std::string(combo.combo) + "/listBox");
        ASSERT_TRUE(list) << combo.combo;
        for (std::size_t i = 0; i < combo.items.size(); ++i)
            EXPECT_EQ(Text(list, ("ITEM." + std::to_string(i)).c_str()), combo.items[i]) << combo.combo;
        // The index just past the expected items must be absent, so extra items fail. For
        // {"False", "True"}, ITEM.0 and ITEM.1 must match, and ITEM.2 must be missing.
        EXPECT_EQ(Text(list, ("ITEM." + std::to_string(combo.items.size())).c_str()), "<missing>")
            << combo.combo;
    }
}

// The tab buttons of the control dialog's two tab controls keep the shown page's tab down: each
// is a radio button that sets its own value when pressed, and the first one starts down.
TEST_F(EditorSkinTest, EveryTabButtonIsARadioButtonAndTheFirstStartsDown)
{
    // Tab names are listed in order; index 0 is the tab that must start down.
    const struct
    {
        const char* holder;
        std::vector<std::string> tabs;
    } holders[] = {
        {"tabControl/buttonHolder", {"class", "layout", "looklist"}},
        {"tabControl/pageHolder/looklist/tabControl/buttonHolder", {"originalLook", "overrideLook"}}};
    for (const auto& holder : holders)
        for (std::size_t i = 0; i < holder.tabs.size(); ++i)
        {
            const std::string path = std::string(holder.holder) + "/" + holder.tabs[i];
            const RCPtr<LControlDescriptor> tab = At("dialogControlEditor", path);
            ASSERT_TRUE(tab && tab->GetCreateParams()) << path;
            // Reads one create parameter's text, or "<missing>" when the parameter is absent.
            const auto text = [&](const wchar_t* id)
            {
                String value;
                return tab->GetCreateParams()->GetValueText(String(id), value) ? Utf8(value) : "<missing>";
            };
            EXPECT_EQ(text(L"IS_RADIO"), "true") << path;
            EXPECT_EQ(text(L"AUTO_VALUE_SET"), "true") << path;
            // Only the first tab carries INITIAL_VALUE "1". For the outer holder, "class" has it
            // and "layout" and "looklist" must not have the parameter at all.
            EXPECT_EQ(text(L"INITIAL_VALUE"), i == 0 ? "1" : "<missing>") << path;
        }
}

// The string entries the editor classes read from their own controls' tables.
TEST_F(EditorSkinTest, EveryStringEntryTheEditorReadsIsThere)
{
    // An empty path means the entry is read from the dialog's own table.
    const struct
    {
        const char* dialog;
        const char* path;
        const char* id;
    } entries[] = {
        {"dialogAddEditStringTableEntry", "", "LABEL_EDIT_STRING_TABLE_ENTRY"},
        {"dialogAddEditCreateParam", "", "LABEL_EDIT_CREATE_PARAM"},
        {"dialogAddEditChildControl", "", "LABEL_EDIT_CHILD_DIALOG"},
        {"dialogAddEditSkin", "", "LABEL_EDIT_SKIN_DIALOG"},
        {"dialogEditLookList", "", "LABEL"},
        {"dialogControlEditor", "controlInfoLabel", "LABEL"},
        {"dialogControlEditor", "tabControl/pageHolder/looklist/panelAddRemoveSelectLook/labelNumLooks",
         "LABEL"},
        {"dialogControlEditor",
         "tabControl/pageHolder/looklist/panelAddRemoveSelectLook/labelEditLookListHeader", "LABEL"},
        {"dialogControlEditor",
         "tabControl/pageHolder/looklist/panelAddRemoveSelectLook/labelEditLookListHeader",
         "LABEL_OVERRIDES"},
        {"dialogControlEditor", "tabControl/pageHolder/looklist/comboBoxShowActiveSuffixes", "LABEL"},
        {"dialogControlEditor", "tabControl/pageHolder/class/panelViewChildren", "COLUMN_LEFT_HEADER"},
        {"dialogControlEditor", "tabControl/pageHolder/class/panelViewChildren", "COLUMN_RIGHT_HEADER"},
        {"dialogControlEditor", "tabControl/pageHolder/class/panelViewChildren",
         "CONTEXT_MENU.0.NID_MENU_GOTO_CHILD"},
        {"dialogControlEditor", "tabControl/pageHolder/class/strings", "COLUMN_LEFT_HEADER"},
        {"dialogControlEditor", "tabControl/pageHolder/class/createParamsEditPanel", "COLUMN_LEFT_HEADER"},
        {"dialogAppSkinEditor", "panelSkinAndFont/panelFont/buttonOverrideFontName", "LABEL_APP_FONT_NAME"},
        {"dialogAppSkinEditor", "panelSkinAndFont/panelFont/buttonOverrideFontStyle", "LABEL_APP_FONT_STYLE"},
        {"dialogAppSkinEditor", "panelSkinAndFont/panelFont/buttonOverrideFontSize", "LABEL_APP_FONT_SIZE"},
        {"dialogControlEditor", "tabControl/pageHolder/layout/yPosition/labelPositionToControl",
         "LABEL_Y_POSITION"},
        {"dialogControlEditor",
         "tabControl/pageHolder/layout/sizeToControls/ySizeToControl/labelSizeToControl",
         "LABEL_Y_SIZE_TO_CONTROL"},
        {"dialogAppSkinEditor", "panelStringTable", "COLUMN_LEFT_HEADER"},
        {"dialogAppSkinEditor", "panelStringTable", "COLUMN_RIGHT_HEADER"},
        {"dialogAppSkinEditor", "panelAppChildren", "CONTEXT_MENU.0.NID_MENU_GOTO_CHILD"},
        {"dialogAppSkinEditor", "panelAppChildren", "CONTEXT_MENU.1.NID_MENU_GOTO_CONTROL"},
        {"dialogControlEditor",
         "tabControl/pageHolder/looklist/tabControl/pageHolder/originalLook/panelClientAreaDefinition/"
         "panelPart/"
         "panelHeader/labelPart",
         "LABEL_CLIENT_AREA_DEFINITION"},
        {"dialogControlEditor",
         "tabControl/pageHolder/looklist/tabControl/pageHolder/overrideLook/panelNonClientList/"
         "panelDockedPartSelection/labelNumberDockedParts",
         "LABEL"},
    };
    for (const auto& entry : entries)
    {
        const std::string text = Text(At(entry.dialog, entry.path), entry.id);
        // Both checks are needed. Text returns "<missing>" for an absent entry but "" for an entry
        // that is present and empty.
        EXPECT_NE(text, "<missing>") << entry.dialog << ": " << entry.path << " " << entry.id;
        EXPECT_FALSE(text.empty()) << entry.dialog << ": " << entry.path << " " << entry.id;
    }
}

// Every control of the editor skin, its children's children included, each once.
void CollectControls(const RCPtr<LControlDescriptor>& control, std::vector<RCPtr<LControlDescriptor>>& all,
                     std::set<const void*>& seen)
{
    // Null controls and ones already seen end the branch without being added.
    if (!control || !seen.insert(control.Get()).second)
        return;
    all.push_back(control);
    if (!control->GetSkin() || !control->GetSkin()->GetChildren())
        return;
    const auto& children = *control->GetSkin()->GetChildren();
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        CollectControls(*children.GetAt(i), all, seen);
}

TEST_F(EditorSkinTest, EveryLookSlotResolvesAndEveryImageIsInTheSkinsImagesFolder)
{
    ASSERT_TRUE(editorSkin);
    std::vector<RCPtr<LControlDescriptor>> all;
    std::set<const void*> seen;
    // The walk starts from each dialog, so every control below the eight dialogs is visited.
    for (std::uint32_t i = 0; i < editorSkin->GetControls().GetCount(); ++i)
        CollectControls(*editorSkin->GetControls().GetAt(i), all, seen);
    // The set is keyed by pointer, so a part shared by many looks is checked once.
    std::set<const NV::LVisualPartDescriptor*> parts;
    // Skips a slot with no docked part or a docked part with no visual part.
    const auto addPart = [&parts](const NV::LDockedPart* docked)
    {
        if (docked && docked->GetPart())
            parts.insert(docked->GetPart().Get());
    };
    for (const RCPtr<LControlDescriptor>& control : all)
    {
        const std::string where = Utf8(control->GetName()) + " (" + Utf8(control->GetClassName()) + ")";
        // A control with no skin or look list ends the whole test here, since the slots below
        // cannot be read.
        ASSERT_TRUE(control->GetSkin() && control->GetSkin()->GetLookList()) << where;
        const auto& looks = *control->GetSkin()->GetLookList();
        EXPECT_GT(looks.GetCount(), 0u) << where;
        for (std::uint32_t i = 0; i < looks.GetCount(); ++i)
        {
            const NV::LLookDescriptor* look = looks.GetAt(i)->Get();
            // An empty slot, or one whose look has no base, is reported for that control and slot
            // index. The remaining slots are still checked.
            if (!look || !look->GetBase())
            {
                ADD_FAILURE() << where << " slot " << i << " is empty";
                continue;
            }
            const NV::LLookDescriptorBase& base = *look->GetBase();
            // Parts come from three places in a look's base: the client part, each docked part of
            // the non-client list, and the text's part.
            addPart(base.GetClientPart().Get());
            if (base.GetNonClientList())
                for (std::uint32_t p = 0; p < base.GetNonClientList()->GetDockedParts().GetCount(); ++p)
                    addPart(base.GetNonClientList()->GetDockedParts().GetAt(p)->Get());
            if (base.GetText() && base.GetText()->GetPart())
                parts.insert(base.GetText()->GetPart().Get());
        }
    }
    std::set<std::string> sheets;
    for (const NV::LVisualPartDescriptor* part : parts)
    {
        const NV::LImageLocation& image = part->GetImage();
        // Parts with no image have nothing to cut and are left out of the sheet set.
        if (image.IsEmpty())
            continue;
        // Only the file name is kept. The sheet must exist directly in the built folder's Images
        // folder, whatever folder the location names.
        const fs::path file = fs::path(Utf8(image.file)).filename();
        sheets.insert(file.string());
        EXPECT_TRUE(fs::is_regular_file(kEditorSkinFolder / "Images" / file)) << Utf8(part->GetName());
        // Loads the sheet from the location as stored, so the bounds below are checked against the
        // actual bitmap.
        const RCPtr<NV::LBitmap> sheet = NV::LBitmap::Load(image.file);
        ASSERT_TRUE(sheet) << Utf8(image.file);
        // The cut rectangle must lie inside the sheet. For example, x 10 with width 20 needs a
        // sheet at least 30 wide.
        EXPECT_LE(image.x + image.width, sheet->GetWidth()) << Utf8(part->GetName());
        EXPECT_LE(image.y + image.height, sheet->GetHeight()) << Utf8(part->GetName());
    }
    // And the folder carries no sheet that nothing cuts.
    for (const fs::directory_entry& entry : fs::directory_iterator(kEditorSkinFolder / "Images"))
        EXPECT_TRUE(sheets.count(entry.path().filename().string())) << entry.path().filename();
}

// Every save of a descriptor rewrites the editor skin's file: the generated file is what the
// writer writes for it, so a load and a save leave it as it was.
TEST(EditorSkinFileTest, ALoadAndASaveLeaveTheFileByteForByte)
{
    SampleRoot root;
    const RCPtr<NV::LApplicationDescriptor> application = LoadSample(root)->GetApplicationDescriptor();
    ASSERT_TRUE(application);
    TestSupport::LTempFolder saved{"nv-editor-skin-saved"};
    // Saves the whole loaded application, the appended editor skin included, into an empty folder.
    // The editor skin file then lands at the same relative path it has in the built folder.
    ASSERT_EQ(NV::JsonSkinStorageBackend::SaveToFolder(
                  NV::ConstRCPtr<NV::LApplicationDescriptor>(application), Wide(saved.GetPath().string()),
                  String(L"Application.dsc"), 0),
              S_OK);
    const std::string written = ReadBytes(saved / kEditorSkinFile);
    // Guards against both files being missing, since two empty strings would compare equal.
    EXPECT_FALSE(written.empty());
    // EXPECT_TRUE on == rather than EXPECT_EQ, so a failure does not print both whole files.
    EXPECT_TRUE(written == ReadBytes(kEditorSkinFolder / kEditorSkinFile)) << "the saved file differs";
}

TEST(EditorSkinFileTest, TheGeneratorWritesTheSameBytesOnEveryRun)
{
    // The reference is every file of the built folder, and the skin file must be among them.
    const std::map<std::string, std::string> built = Files(kEditorSkinFolder);
    ASSERT_TRUE(built.count(kEditorSkinFile));
    // Two runs, each into a fresh folder. Matching the reference both times shows the output
    // neither varies between runs nor differs from the build.
    for (int run = 0; run < 2; ++run)
    {
        TestSupport::LTempFolder folder{"nv-editor-skin-run"};
        const std::string out = (folder / "Skin").string();
        // Each tool path is quoted, as is the output folder, so paths with spaces survive the
        // shell.
        const std::string artwork = std::string("\"") + UPDATER_ARTWORK_PATH + "\" --editor \"" + out + "\"";
        const std::string skin =
            std::string("\"") + EDITOR_SKIN_PATH + "\" \"" + out + "\" \"" + EDITOR_SKIN_LIBRARY + "\"";
        // The two commands run in this order, and both must exit with 0. The first gets "--editor"
        // and the output folder; the second gets the output folder and the library file.
        ASSERT_EQ(std::system(artwork.c_str()), 0);
        ASSERT_EQ(std::system(skin.c_str()), 0);
        const std::map<std::string, std::string> written = Files(folder / "Skin");
        // An equal count, together with every reference file matching below, means nothing extra
        // or missing was written.
        EXPECT_EQ(written.size(), built.size());
        for (const auto& [name, bytes] : built)
        {
            const auto other = written.find(name);
            EXPECT_TRUE(other != written.end() && other->second == bytes)
                << name << " differs on run " << run;
        }
    }
}

// A slider whose markers stand one above the other is upright: the value grows upwards, as users
// expect of a vertical slider, so its track's end ("thumbEnd") lies above its start.
void ExpectUprightTracksRunUpwards(const nlohmann::json& value, std::size_t& upright)
{
    if (value.is_object() && value.contains("subControls") && value.at("subControls").is_array())
    {
        std::map<std::string, std::pair<double, double>> markers;
        for (const nlohmann::json& child : value.at("subControls"))
        {
            // Children without a name or a layout are skipped, as are all names other than the two
            // markers.
            if (!child.is_object() || !child.contains("name") || !child.contains("layout"))
                continue;
            const std::string name = child.at("name");
            if (name != "thumbStart" && name != "thumbEnd")
                continue;
            const nlohmann::json& layout = child.at("layout");
            // Missing placement keys make at() throw. gtest then reports the exception as a
            // failure of the test.
            markers[name] = {layout.at("xPlacement").at("position").at("absOffset").get<double>(),
                             layout.at("yPlacement").at("position").at("absOffset").get<double>()};
        }
        // Both markers must be present, since a slider with only one marker is not compared.
        // operator[] is only used after the size check, so it adds no entry.
        if (markers.size() == 2 && markers["thumbStart"].first == markers["thumbEnd"].first)
        {
            ++upright;
            EXPECT_LT(markers["thumbEnd"].second, markers["thumbStart"].second)
                << value.value("skin", std::string("(a slider)")) << " runs downwards";
        }
    }
    // Recursion covers every member value and array element, subControls included, so sliders
    // nested at any depth are reached.
    if (value.is_object() || value.is_array())
    {
        for (const nlohmann::json& item : value)
            ExpectUprightTracksRunUpwards(item, upright);
    }
}

TEST(EditorSkinFileTest, EveryUprightSliderWeShipRunsFromTheBottomUp)
{
    // Two files: the library the generator reads, and the editor skin file it built.
    for (const fs::path& file : {fs::path(EDITOR_SKIN_LIBRARY), kEditorSkinFolder / kEditorSkinFile})
    {
        SCOPED_TRACE(file.string());
        std::ifstream in(file);
        // Parsing without exceptions: an unreadable or malformed file yields a discarded value,
        // and the assertion below reports it.
        const nlohmann::json skin = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(skin.is_discarded());
        std::size_t upright = 0;
        ExpectUprightTracksRunUpwards(skin, upright);
        // Only the library must contain at least one upright slider. The editor skin file may have
        // none, but any it has must run upwards.
        if (file == fs::path(EDITOR_SKIN_LIBRARY))
        {
            EXPECT_GE(upright, 1u) << "the library has an upright slider";
        }
    }
}
} // namespace EditorSkinTesting

#pragma once
// LAppSkinEditorDlg: the application editor, the skin editor's top window. It edits a working
// copy of the running application's descriptor (LApplicationDescriptor::Clone) and installs it in
// the control factory after every accepted edit, so that the program's own windows show the edits
// at once while the edited skin is the skin on screen. Its menu exports the descriptor and the
// generated sources (WriteSkinFiles) and the localisation spreadsheets.
//
// It is the application's LAppEditDlg: the framework application opens it on
// "NID_OPEN_APP_EDITOR_REQ" through the opener that RegisterSkinEditorClasses installs, and asks
// it before an exit (TryClose). At most one exists: the open-editor slot holds it, and that
// reference counts as one the editor holds on itself, so that the slot empties when the window has
// gone and nothing else holds the editor.
//
// The caption is "Edit Application: " and the working copy's name, with "(*)" right after it
// while the working copy's content differs from the snapshot taken at opening and after each
// export, or while a spreadsheet import or the string-table panel marked it (the string tables are
// shared with the running application, so their changes show nowhere else).
//
// An export that cannot save keeps every mark (snapshot, dirty flag, caption) and tells the user
// in a box which folder it could not write; the control edit dialogs hear of an export only when
// it saved. Answering Yes to the save prompt closes only when the save succeeded.
//
// Panels that the editor skin gives it are bound as they come; those not given are left out with
// what they do (the editor opens with less).
//
// User-interface thread only, as all of the editor.
#include "Controls/LAppEditDlg.h"
#include "Controls/LMainMenu.h"
#include "Controls/LTextBox.h"
#include "SkinEditor/LAppChildrenPanel.h"
#include "SkinEditor/LAppSkinsPanel.h"
#include "SkinEditor/LControlEditStringPropertyPanel.h"
#include "SkinEditor/LControlSkinEditorDlg.h"
#include "SkinEditor/LEditorControl.h"
#include "SkinEditor/LFontSelectionPanel.h"
#include "SkinEditor/LocalisationSpreadsheet.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "Utilities/Storage/StringArrayT.h"

#include <cstdint>

namespace NV
{
class LAppSkinEditorDlg : public LEditorControl<LAppEditDlg, LAppSkinEditorDlg>
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.Skinning.DialogAppSkinEditor";
    // Its name in the editor skin.
    static constexpr const wchar_t* kDialogName = L"dialogAppSkinEditor";

    static constexpr const wchar_t* kMenuBarName = L"mainMenu";
    static constexpr const wchar_t* kNameBoxPath = L"panelAppName/textBox";
    static constexpr const wchar_t* kFontPanelPath = L"panelSkinAndFont/panelFont";
    static constexpr const wchar_t* kChildrenPanelName = L"panelAppChildren";
    static constexpr const wchar_t* kSkinsPanelPath = L"panelSkinAndFont/panelSkins";
    static constexpr const wchar_t* kStringPanelPath = L"panelStringTable";

    static constexpr const wchar_t* kOpenBusyText = L"Loading App Edit Dialog...";
    static constexpr const wchar_t* kWriteBusyText = L"Writing Skin Files...";
    static constexpr const wchar_t* kCaptionPrefix = L"Edit Application: ";
    static constexpr const wchar_t* kChangedMark = L"(*)";
    static constexpr const wchar_t* kSavePrompt =
        L"The Appplication Descriptor has unsaved changes. Would you like to save ?";
    static constexpr const wchar_t* kSaveCaption = L"Save Changes";
    // The go-to-child submenu: entry 1 of top-level menu 1, one item per top-level control.
    static constexpr std::uint32_t kGotoMenuIndex = 1;
    static constexpr std::uint32_t kGotoChildHolderIndex = 1;

    // The framework messages of the export's error boxes; "%s" stands for the folder or file.
    static constexpr const wchar_t* kExportErrorCaptionId = L"EXPORT_ERROR_CAPTION";
    static constexpr const wchar_t* kExportSaveFailedId = L"EXPORT_SAVE_FAILED";
    static constexpr const wchar_t* kExportGeneratorFailedId = L"EXPORT_GENERATOR_FAILED";

    LAppSkinEditorDlg(const ControlRCPtr& parent, const String& name);
    ~LAppSkinEditorDlg() override;

    // --- The one editor ----------------------------------------------------------------------
    // Under the busy text: the open editor shown and raised; else a new editor window from the
    // editor skin with a working copy of the running descriptor, showing the current skin. None
    // without the editor skin or its dialog.
    static RCPtr<LAppSkinEditorDlg> Open();
    // The open editor; none while none is open.
    static const RCPtr<LAppSkinEditorDlg>& GetOpenEditor();
    // The open editor's WriteSkinFiles: 0; E_FAIL when the save failed (said in a box), or,
    // doing nothing, when no editor is open.
    static NVRESULT ExportEdits();
    // Makes Open the application's way to open its editor (LAppEditDlg::SetOpener).
    static void InstallOpener();

    // Ends the editor as its close box does (result 0): false when it refused; else its window
    // runs its pending work once, so that it goes at once, and true.
    bool TryClose() override;

    // --- Showing one skin --------------------------------------------------------------------
    // Fills the editor from a skin of the working copy: the children panel and the go-to-child
    // submenu list its top-level controls. Nothing counts as an edit meanwhile. 0.
    NVRESULT Populate(const RCPtr<LAppSkin>& skin);
    // The caption on the dialog and its window.
    void UpdateTitle();
    String GetTitle() const;
    // The snapshot becomes a clone of the working copy; the caption follows.
    void SnapshotSavedDescriptor();
    // The working copy's content differs from the snapshot.
    bool IsChanged() const;

    // --- Commands ----------------------------------------------------------------------------
    // "NID_MENU_FILE_EXPORT": saves the running descriptor as skin files and runs the three
    // generators (see the opening paragraph for a failed save). 0.
    NVRESULT WriteSkinFiles(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification);
    // The localisation spreadsheets over the working copy (LocalisationSpreadsheet). An import
    // that replaced entries marks the working copy changed. 0.
    NVRESULT ExportStringTables(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification);
    NVRESULT ImportStringTables(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification);
    static NVRESULT ImportSpreadsheetRow(const String& row,
                                         const LocalisationSpreadsheet::LanguageColumns& columns,
                                         LocalisationSpreadsheet::SpreadsheetRow& parsed);
    // "NID_MENU_GOTO_CHILD": the control edit dialog of the chosen top-level control. 0.
    NVRESULT OnMenuGotoChild(const NotificationDistributorRCPtr& sender,
                             const ConstNotificationRCPtr& notification);
    // The control edit dialog of the named top-level control of the shown skin: for the control
    // that runs as a window's root control while the shown skin is the skin on screen; else for
    // the descriptor, run first in a window of its own with ownWindow. None without a shown skin
    // or such a control.
    RCPtr<LControlSkinEditorDlg> OpenControlEditor(const String& controlName, bool ownWindow);

    // --- Handlers ----------------------------------------------------------------------------
    // The name box confirms a name: an empty one gives the previous name back; another becomes
    // the working copy's name and is installed. 0.
    NVRESULT OnAppNameValidating(const NotificationDistributorRCPtr& sender,
                                 const ConstNotificationRCPtr& notification);
    // The font panel changed: the shown skin takes a copy of the panel's font (a new font with
    // nothing set when it gives none) and the edit is installed; nothing without a shown skin or
    // while the editor fills its panels. 1.
    NVRESULT OnFontChange(const NotificationDistributorRCPtr& sender,
                          const ConstNotificationRCPtr& notification);
    // A panel changed the working copy: installed, unless the editor is filling its panels. 0.
    NVRESULT OnDescriptorEdited(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification);
    // The user selected a row of the skins panel: the editor shows that skin, and edits re-apply
    // it while it is the skin on screen. 0.
    NVRESULT OnSkinSelectionChange(const NotificationDistributorRCPtr& sender,
                                   const ConstNotificationRCPtr& notification);
    // The skins panel changed the skins (added, renamed, removed or loaded one): the editor
    // follows the panel's selection again, which the panel may have moved without telling (a
    // refill selects the skin on screen) and whose skin may have become the one on screen, and
    // the edit is installed. 0.
    NVRESULT OnSkinsEdited(const NotificationDistributorRCPtr& sender,
                           const ConstNotificationRCPtr& notification);
    // The string-table panel changed the shown skin's table or the application's languages: as
    // OnDescriptorEdited, and the working copy is marked changed (the table is shared with the
    // snapshot, so the comparison cannot see its edits). 0.
    NVRESULT OnStringTableEdited(const NotificationDistributorRCPtr& sender,
                                 const ConstNotificationRCPtr& notification);
    // The editor is being ended: the control edit dialogs close first (one that stays refuses
    // the close); then asks about unsaved changes and refuses on Cancel or on a save that
    // failed. 0.
    NVRESULT OnDialogClosing(const NotificationDistributorRCPtr& sender,
                             const ConstNotificationRCPtr& notification);

    // --- Overrides ---------------------------------------------------------------------------
    // Subscribes the four menu commands on the root window, then the control's step.
    void ProcessRootWindowAquired() override;
    // The spreadsheet export is enabled; going to a child while the shown skin has any. 0.
    NVRESULT QueryMenuItemState(const RCPtr<LMenuDescriptor>& menu, std::int32_t index, const String& command,
                                MenuItemState& state) override;
    // Empties the open-editor slot, then the control's step.
    NVRESULT ReleaseSelfReferences() override;

    // --- State -------------------------------------------------------------------------------
    const RCPtr<LApplicationDescriptor>& GetWorkingCopy() const { return mWorkingCopy; }
    const RCPtr<LApplicationDescriptor>& GetSavedSnapshot() const { return mSavedSnapshot; }
    bool IsDirty() const { return mDirty; }
    bool IsEditingCurrentSkin() const { return mEditingCurrentSkin; }
    std::int32_t GetShownSkinIndex() const { return mShownSkinIndex; }
    const StringArrayT<wchar_t, char>& GetChildNames() const { return mChildNames; }
    const RCPtr<LMainMenu>& GetMenuBar() const { return mMenuBar; }
    const RCPtr<LTextBox>& GetNameBox() const { return mNameBox; }
    const RCPtr<LFontSelectionPanel>& GetFontPanel() const { return mFontPanel; }
    const RCPtr<LAppChildrenPanel>& GetChildrenPanel() const { return mChildrenPanel; }
    const RCPtr<LAppSkinsPanel>& GetSkinsPanel() const { return mSkinsPanel; }
    const RCPtr<LControlEditStringPropertyPanel>& GetStringPanel() const { return mStringPanel; }
    // The children the dialog finds below itself, each with the member that keeps it.
    static EditorControl::ChildTable GetChildTable();

protected:
    // The children and the subscriptions of the table.
    NVRESULT InitializeEditor() override;

private:
    // Saves and generates; false (reported) when the save failed.
    bool WriteSkinFilesChecked();
    // The working copy becomes the running descriptor; the shown skin is applied again while it
    // is the skin on screen; the caption follows.
    void InstallEdit();
    void RebuildGotoChildMenu(const RCPtr<LAppSkin>& skin);
    // The skin shown, from the working copy; none before the first.
    RCPtr<LAppSkin> GetShownSkin() const;
    // Shows the skin of the skins panel's selected row; nothing without one.
    void ShowSelectedSkin();

    RCPtr<LMainMenu> mMenuBar;
    RCPtr<LTextBox> mNameBox;
    RCPtr<LFontSelectionPanel> mFontPanel;
    RCPtr<LAppChildrenPanel> mChildrenPanel;
    RCPtr<LAppSkinsPanel> mSkinsPanel;
    RCPtr<LControlEditStringPropertyPanel> mStringPanel;
    StringArrayT<wchar_t, char> mChildNames;
    RCPtr<LApplicationDescriptor> mWorkingCopy;
    RCPtr<LApplicationDescriptor> mSavedSnapshot;
    // The skin the editor shows, by its index in the working copy; -1 before the first.
    std::int32_t mShownSkinIndex = -1;
    bool mEditingCurrentSkin = false;
    bool mDirty = false;
    bool mPopulating = false;
    // The close was let go on: the window is going, and a second request to close it (the exit
    // closing every window) asks nothing again.
    bool mCloseAccepted = false;
};
} // namespace NV

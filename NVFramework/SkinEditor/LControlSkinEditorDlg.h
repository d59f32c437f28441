#pragma once
// LControlSkinEditorDlg: the skin editor's control edit dialog. It edits one control descriptor
// of the application through a private copy (the edited copy), opened either for a control that
// runs on screen or for a descriptor alone, reached by a path of names from an application skin.
//
// One dialog per control path: the dialog's control name is the path key of its descriptor
// (MakeControlPath), and opening a path that has a dialog shows and raises that one instead. The
// open dialogs are kept in a process-wide list, in opening order; the list's reference counts as
// one the dialog holds on itself, so a dialog whose window has gone and that nobody else holds
// leaves the list and goes.
//
// A baseline copy is taken at opening and after every export ("NID_APP_EDITS_EXPORTED"); while
// the edited copy differs from it the title carries "(*n) ". A dialog that closes with edits puts
// its key on the process-wide pending-edit list; the last open dialog to close asks once for all
// of them whether to save (through the open application editor) and refuses to close when the
// save cannot be made.
//
// Its menu bar's second menu holds the go-to-child submenu, the edited copy's whole tree of
// sub-controls; the go-to-parent command opens the dialog of the container (or the application
// editor at the top).
//
// It is the application's LControlEditDlg: the framework application leaves it alone when it
// applies a skin.
//
// User-interface thread only, as all of the editor.
#include "Controls/LAppEditDlg.h"
#include "Controls/LMainMenu.h"
#include "SkinEditor/LEditorControl.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LMenuDescriptor.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/StringArrayT.h"

#include <cstdint>

namespace NV
{
class LControlSkinEditorDlg : public LEditorControl<LControlEditDlg, LControlSkinEditorDlg>
{
public:
    using StringArray = StringArrayT<wchar_t, char>;
    using OpenDialogs = RCPtrArray<LControlSkinEditorDlg, 1, 0>;

    static constexpr const wchar_t* kClassName = L"Framework.Skinning.ControlEditorDialog";
    // Its name in the editor skin.
    static constexpr const wchar_t* kDialogName = L"dialogControlEditor";

    static constexpr const wchar_t* kMenuBarName = L"mainMenu";
    static constexpr const wchar_t* kInfoLabelName = L"controlInfoLabel";
    // The go-to-child submenu: entry 1 of top-level menu 1.
    static constexpr std::uint32_t kGotoMenuIndex = 1;
    static constexpr std::uint32_t kGotoChildHolderIndex = 1;

    static constexpr const wchar_t* kOpenBusyText = L"Loading Control Edit Dialog...";
    // The key's and the title's start for a top-level control of an application skin.
    static constexpr const wchar_t* kRootKeyPrefix = L"ROOT|";
    static constexpr const wchar_t* kRootTitle = L"ROOT";
    static constexpr const wchar_t* kTitleSeparator = L" : ";
    // The information label's class text without a running control.
    static constexpr const wchar_t* kNoRunningControl = L"<No Runtime Control Being Edited>";
    // The question of the last dialog to close with edits.
    static constexpr const wchar_t* kSavePromptStart = L"There are have been edits to this controls: ";
    static constexpr const wchar_t* kSavePromptEnd = L"Would you like to save the Skin file ? ";
    static constexpr const wchar_t* kSaveCaption = L"Save Changes ";
    // The framework message of the box that refuses a save without the application editor.
    static constexpr const wchar_t* kSaveNeedsEditorId = L"EXPORT_NEEDS_APP_EDITOR";

    LControlSkinEditorDlg(const ControlRCPtr& parent, const String& name);
    ~LControlSkinEditorDlg() override;

    // --- Opening -----------------------------------------------------------------------------
    // The dialog of the descriptor's path key: an open one is shown and raised, as it is; else a
    // new window from the editor skin, named by the key, given a copy of the path, loaded and
    // baselined. None for an empty descriptor or when the window cannot be made.
    static RCPtr<LControlSkinEditorDlg> OpenForControlPath(const ConstRCPtr<LControlDescriptor>& descriptor,
                                                           const StringArray& path);
    // The dialog of the running control's descriptor: an open one is only raised (not attached
    // to the control); else a new one attached to the control, loaded and baselined, with an
    // empty path. None for an empty control or when the window cannot be made.
    static RCPtr<LControlSkinEditorDlg> OpenForControl(const ControlRCPtr& control);
    // The path key: the owner class of the descriptor's container and "|" (or "ROOT|" for a
    // top-level control of an application skin), the container's skin name, "|" and the
    // control's name. Empty for no descriptor.
    static String MakeControlPath(const ConstRCPtr<LControlDescriptor>& descriptor);

    // --- The open dialogs --------------------------------------------------------------------
    static bool AnyOpen();
    // Ends every open dialog, the last opened first, each window running its pending work once.
    // False, leaving the rest open, at the first dialog over which a sub-dialog runs (raised) or
    // that refuses to close.
    static bool CloseAll();
    static const OpenDialogs& GetOpenDialogs();
    // The keys of the dialogs closed with edits since the last export.
    static const StringArray& GetPendingEdits();
    // The edits were saved: nothing is pending any more.
    static void ClearPendingEdits();

    // --- One dialog --------------------------------------------------------------------------
    // The dialog of the sub-control of that name: the running control's child when it has one,
    // else the edited copy's sub-control descriptor. None when there is neither.
    RCPtr<LControlSkinEditorDlg> OpenChildByName(const String& name);
    // The title, with the "(*n) " mark while the edited copy differs from the baseline, on the
    // dialog and its window. 0.
    NVRESULT FormatControlPath(std::uint32_t count);
    String GetTitle(std::uint32_t count) const;
    // The baseline becomes a copy of the edited copy with tables of its own; the title follows.
    void TakeBaseline();
    // The edited copy differs from the baseline.
    bool HasEdits() const;
    // Makes the edited copy a private copy of the descriptor that stands at the given one's place
    // in the running application (its own layout, font and tables) and fills the dialog from it.
    // E_FAIL, with nothing changed, for an empty descriptor or one that stands for nothing.
    NVRESULT LoadDescriptor(const ConstRCPtr<LControlDescriptor>& descriptor);
    // The control on screen that the dialog edits; the information label follows. E_FAIL for
    // none.
    NVRESULT SetRunningControl(const ControlRCPtr& control);

    // --- Handlers ----------------------------------------------------------------------------
    // The dialog is being ended: the question of the last dialog (see the opening paragraph);
    // a dialog that closes with edits joins the pending ones. 1.
    NVRESULT OnDialogClosing(const NotificationDistributorRCPtr& sender,
                             const ConstNotificationRCPtr& notification);
    // An export was written: a new baseline; nothing is pending any more. 1.
    NVRESULT OnAppEditsExported(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification);
    // "NID_MENU_GOTO_CHILD" and "NID_MENU_GOTO_PARENT" of the menu bar. 0.
    NVRESULT OnMenuGoto(const NotificationDistributorRCPtr& sender,
                        const ConstNotificationRCPtr& notification);
    // "NID_MENU_FILE_EXPORT": the open application editor exports. 0.
    NVRESULT OnMenuFileExport(const NotificationDistributorRCPtr& sender,
                              const ConstNotificationRCPtr& notification);

    // --- Overrides ---------------------------------------------------------------------------
    // Subscribes the three menu commands on the root window, then the control's step.
    void ProcessRootWindowAquired() override;
    // Going to a child is enabled while the edited copy has sub-controls; other commands are left
    // as they are. 0.
    NVRESULT QueryMenuItemState(const RCPtr<LMenuDescriptor>& menu, std::int32_t index, const String& command,
                                MenuItemState& state) override;
    // Leaves the open-dialog list.
    void OnDialogEnded() override;
    // Gives back the look-name box's menu receiver, leaves the open-dialog list, then the
    // control's step.
    NVRESULT ReleaseSelfReferences() override;

    // --- State -------------------------------------------------------------------------------
    const ControlRCPtr& GetRunningControl() const { return mRunningControl; }
    const RCPtr<LControlDescriptor>& GetEditedCopy() const { return mEditedCopy; }
    const RCPtr<LControlDescriptor>& GetBaseline() const { return mBaseline; }
    const StringArray& GetChildNames() const { return mChildNames; }
    const StringArray& GetPathList() const { return mPathList; }
    const RCPtr<LMainMenu>& GetMenuBar() const { return mMenuBar; }

protected:
    // The menu bar, the information label and the subscriptions of the dialog itself and of the
    // export.
    NVRESULT InitializeEditor() override;

private:
    // The key becomes the control name (through the parent inside one).
    void SetControlPathName(const String& key);
    // Appends an item per sub-control of the descriptor to the menu, each holding the items of
    // its own sub-controls.
    static void FillChildMenu(LMenuDescriptor& menu, const LControlDescriptor& descriptor);
    void RebuildChildNames();
    void RebuildGotoChildMenu();
    void UpdateInfoLabel();
    // Opens the dialog of the chosen item of the go-to-child submenu.
    void GotoChild(const RCPtr<LMenuItemDescriptor>& item);
    void GotoParent();
    // The path list made anew from the running control's ancestors.
    void RebuildPathList();
    // Takes the dialog out of the open-dialog list when it is there: true when it was.
    bool LeaveOpenList();
    bool IsInOpenList() const;

    ControlRCPtr mRunningControl;
    RCPtr<LControlDescriptor> mBaseline;
    RCPtr<LControlDescriptor> mEditedCopy;
    StringArray mChildNames;
    RCPtr<LMainMenu> mMenuBar;
    ControlRCPtr mInfoLabel;
    // The look list page's name box, whose context-menu entries come to the dialog.
    ControlRCPtr mLookNameBox;
    StringArray mPathList;
};
} // namespace NV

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
// The pages sit on the tab control "tabControl": "class" (class name, create parameters, string
// table, sub-controls), "layout" (the four flags in "appearance", the font, the eight placement
// rules) and "looklist" (skin, look list and the looks). A page child that is missing or of
// another class leaves its member empty, and everything that would use it is skipped. Every
// change a page reports re-skins at once: the pages are written into the edited copy, the running
// control is built anew from it, every stored descriptor of the control takes the edit over, and
// "NID_CONTROL_EDIT_DLG_DESCRIPTOR_UPDATED" is queued, on which every other open dialog reloads
// its pages from the stored descriptor.
//
// It is the application's LControlEditDlg: the framework application leaves it alone when it
// applies a skin.
//
// User-interface thread only, as all of the editor.
#include "Controls/LAppEditDlg.h"
#include "Controls/LButton.h"
#include "Controls/LComboBox.h"
#include "Controls/LLabel.h"
#include "Controls/LMainMenu.h"
#include "Controls/LPanel.h"
#include "Controls/LScrollView.h"
#include "Controls/LTabControl.h"
#include "Controls/LTextBox.h"
#include "SkinEditor/LControlEditStringPropertyPanel.h"
#include "SkinEditor/LEditorControl.h"
#include "SkinEditor/LFontSelectionPanel.h"
#include "SkinEditor/LLookEditPanel.h"
#include "SkinEditor/LSizeOrPositionPanel.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LMenuDescriptor.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/StringArrayT.h"

#include <cstdint>
#include <vector>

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
    // The busy text of a re-skin.
    static constexpr const wchar_t* kReskinBusyText = L"Loading Skin...";
    // The look name box's context-menu entry.
    static constexpr const wchar_t* kRenameLookItemText = L"Rename Look...";
    // The kind of name the class rename asks for.
    static constexpr const wchar_t* kRenameClassKind = L"Control Class";
    // The labels of the placement panels the dialog names itself.
    static constexpr const wchar_t* kXMaxLabel = L"X Max Size To Control";
    static constexpr const wchar_t* kYMinLabel = L"Y Min Size To Control";
    static constexpr const wchar_t* kYMaxLabel = L"Y Max Size To Control";
    // The dialog's own scroll parameters.
    static constexpr std::int32_t kScrollAutoExtent = 2;
    static constexpr std::int32_t kScrollMarginX = 0;
    static constexpr std::int32_t kScrollMarginY = 5;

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
    // The baseline becomes a copy of the edited copy with tables of its own, and the children's
    // identities are noted; the title follows.
    void TakeBaseline();
    // The edited copy differs from the baseline, or its children from those noted with it: the
    // children view adds, removes and renames children in the list the edited copy shares with
    // the baseline and the stored descriptors, where a comparison of the two copies cannot see it.
    bool HasEdits() const;
    // Makes the edited copy a private copy of the descriptor that stands at the given one's place
    // in the running application (its own layout, font and tables) and fills the dialog from it.
    // E_FAIL, with nothing changed, for an empty descriptor or one that stands for nothing.
    NVRESULT LoadDescriptor(const ConstRCPtr<LControlDescriptor>& descriptor);
    // The control on screen that the dialog edits; the information label follows. E_FAIL for
    // none.
    NVRESULT SetRunningControl(const ControlRCPtr& control);

    // --- Re-skin -----------------------------------------------------------------------------
    // Hands the request (with reload when the sub-controls changed) straight to ReloadSkin: its
    // answer.
    NVRESULT RequestReskin(bool reload);
    // This dialog's request: the pages are written into the edited copy, the running control is
    // built anew (or dropped when its window has gone), the stored descriptors take the edit, and
    // the update is queued for the other dialogs. Another dialog's update reloads the pages; its
    // requests and this dialog's own update are ignored. 0.
    NVRESULT ReloadSkin(const NotificationDistributorRCPtr& sender,
                        const ConstNotificationRCPtr& notification);
    // Gives the edited copy's looks and settings to every stored descriptor of the same control
    // (the edited copy and the baseline left out): the number of descriptors updated.
    std::uint32_t PropagateEdits();

    // --- Fonts -------------------------------------------------------------------------------
    // What the edited control inherits: the font its parent uses and the application's (system
    // font, with the skin's applied when found along the path). Both empty when neither the
    // running control nor the path leads to them.
    void GetInheritedFonts(RCPtr<LFontDescriptor>& parentFont, RCPtr<LFontDescriptor>& appFont);
    // The font the edited control ends up with: the running control's, else the parent font with
    // the edited copy's applied.
    void GetEffectiveFont(RCPtr<LFontDescriptor>& font);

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
    // A page changed: a re-skin, with reload when the children view changed; nothing while
    // loading. 0.
    NVRESULT OnValueChange(const NotificationDistributorRCPtr& sender,
                           const ConstNotificationRCPtr& notification);
    // The page buttons and boxes: the class rename here, the look list page's commands below. 1;
    // 0 without an edited copy.
    NVRESULT OnPageCommand(const NotificationDistributorRCPtr& sender,
                           const ConstNotificationRCPtr& notification);
    // "Rename Look..." of the look name box's context menu: the look of the box's name renamed
    // through the rename dialog, never to an empty or content name. 0.
    NVRESULT OnRenameLook(const NotificationDistributorRCPtr& sender,
                          const ConstNotificationRCPtr& notification);
    // The look tab control: on the base look's tab the look name box and the edit look list
    // button are enabled, on the overrides' tab both are disabled; the header names the tab. 0.
    NVRESULT OnTabSelected(const NotificationDistributorRCPtr& sender,
                           const ConstNotificationRCPtr& notification);
    // A look panel's copy button: its text settings given to every look of the list (as the text
    // override from the override panel, in new base looks from the base look panel), then a
    // re-skin. 0.
    NVRESULT OnCopyTextDescriptor(const NotificationDistributorRCPtr& sender,
                                  const ConstNotificationRCPtr& notification);
    // Fills the look list page from the edited copy under the loading flag (put back as it was),
    // keeping the selected look (clamped to the list, 0 for none), which the look panels show. 0.
    NVRESULT FillLookListPage();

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
    const RCPtr<LTabControl>& GetTabControl() const { return mTabControl; }
    const RCPtr<LStringTable>& GetWorkingStringTable() const { return mWorkingStringTable; }
    const RCPtr<LCreateParamTable>& GetWorkingCreateParams() const { return mWorkingCreateParams; }

    // The children the dialog finds below itself, each with the member that keeps it.
    static EditorControl::ChildTable GetChildTable();

protected:
    // The menu bar, the pages' controls and the information label; the subscriptions of the
    // pages, of the updates, of the dialog itself and of the export; the look name box's menu.
    // Raises "Failed Result" when the menu's command cannot be interned or the export cannot be
    // subscribed.
    NVRESULT InitializeEditor() override;

private:
    // The key becomes the control name (through the parent inside one).
    void SetControlPathName(const String& key);
    // Every open dialog whose edited copy has moved under another owner (its container's skin or
    // control class renamed, or its copy taken to a branched skin) takes the key and the title
    // that name the new owner, so that opening the control again finds it.
    static void RekeyOpenDialogs();
    // Appends an item per sub-control of the descriptor to the menu, each holding the items of
    // its own sub-controls.
    static void FillChildMenu(LMenuDescriptor& menu, const LControlDescriptor& descriptor);
    void RebuildChildNames();
    void RebuildGotoChildMenu();
    void UpdateInfoLabel();
    // The page members, found by name through the tab control and the named containers.
    void FindPageMembers();
    void SubscribePageMembers();
    void GiveLookNameBoxItsMenu();
    // The edited copy is a top-level control (or there is none).
    bool IsTopLevelCopy() const;
    // The placement panels' part of the load, X and then Y.
    void LoadLayoutPage(const StringArray& siblingNames, bool topLevel);
    // The placement panels, the flags and the font written into the edited copy.
    void StoreLayoutPage();
    // The look shown in the two look panels written into the edited copy at the selected index.
    void StoreSelectedLook();
    // Shows the name in the look name box, without it counting as a choice.
    void ShowLookName(const String& name);
    // Both look panels show the look (the base and its overrides) with the effective font.
    void ShowLookInPanels(const RCPtr<LLookDescriptor>& look);
    // The running control built anew from the edited copy, or dropped: the number of stored
    // descriptors updated.
    std::uint32_t ReskinRunningControl();
    // The class rename of the class page.
    void RenameClass();
    // The other sources of OnPageCommand: the look list page's.
    NVRESULT OnLookListPageCommand(const NotificationDistributorRCPtr& sender,
                                   const ConstNotificationRCPtr& notification);
    // The look name box chose a look by its name.
    NVRESULT OnLookNameChosen();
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
    // Each child of the baseline: its identifier's text and its skin's identifier's text.
    std::vector<String> mBaselineChildren;
    RCPtr<LControlDescriptor> mEditedCopy;
    StringArray mChildNames;
    ControlRCPtr mInfoLabel;

    // The pages' controls.
    RCPtr<LMainMenu> mMenuBar;
    RCPtr<LPanel> mChildrenPanel;
    RCPtr<LTabControl> mTabControl;
    RCPtr<LScrollView> mClassPage;
    RCPtr<LScrollView> mLayoutPage;
    RCPtr<LScrollView> mLookListPage;
    RCPtr<LButton> mClipButton;
    RCPtr<LButton> mVisibleButton;
    RCPtr<LButton> mEnabledButton;
    RCPtr<LButton> mScaledButton;
    RCPtr<LFontSelectionPanel> mFontPanel;
    RCPtr<LSizeOrPositionPanel> mXMaxPanel;
    RCPtr<LSizeOrPositionPanel> mXMinPanel;
    RCPtr<LSizeOrPositionPanel> mXPositionPanel;
    RCPtr<LSizeOrPositionPanel> mXSizePanel;
    RCPtr<LSizeOrPositionPanel> mYMaxPanel;
    RCPtr<LSizeOrPositionPanel> mYMinPanel;
    RCPtr<LSizeOrPositionPanel> mYPositionPanel;
    RCPtr<LSizeOrPositionPanel> mYSizePanel;
    RCPtr<LTextBox> mClassNameBox;
    RCPtr<LButton> mRenameClassButton;
    RCPtr<LControlEditStringPropertyPanel> mCreateParamsPanel;
    RCPtr<LControlEditStringPropertyPanel> mStringPanel;
    RCPtr<LControlEditStringPropertyPanel> mChildrenView;
    // The tables the string and create-parameter panels edit in place.
    RCPtr<LStringTable> mWorkingStringTable;
    RCPtr<LCreateParamTable> mWorkingCreateParams;
    RCPtr<LLabel> mLookCountLabel;
    RCPtr<LComboBox> mSkinCombo;
    RCPtr<LComboBox> mSuffixCombo;
    RCPtr<LButton> mExternalFileButton;
    ControlRCPtr mLookSelectionPanel;
    RCPtr<LButton> mEditLookListButton;
    RCPtr<LButton> mRenameSkinButton;
    RCPtr<LComboBox> mSelectedLookCombo;
    // Its context-menu entries come to the dialog.
    RCPtr<LComboBox> mLookNameCombo;
    RCPtr<LTabControl> mLookTabControl;
    RCPtr<LLookEditPanel> mOriginalLookPanel;
    RCPtr<LLookEditPanel> mOverrideLookPanel;

    StringArray mPathList;
    // The count the title shows in its mark.
    std::uint32_t mShownCount = 0;
    // Inside the re-skin: an update another dialog queued, delivered by the busy text's idle
    // pass, would load the stored descriptor over the edit being stored.
    bool mReskinning = false;

    // --- Look list page ------------------------------------------------------------------------
    // The skin the control uses (a named skin of its class), its look list and the selected look,
    // shown in the two look panels; renaming and branching skins, renaming looks, and copying one
    // look's text settings to every look. Every edit ends in a re-skin.
public:
    static constexpr const wchar_t* kLookListPagePath = L"tabControl/pageHolder/looklist";
    static constexpr const wchar_t* kLookHeaderName = L"labelEditLookListHeader";
    static constexpr const wchar_t* kLookIndexFormat = L"Look Index %02u:";
    static constexpr const wchar_t* kNoActiveSuffixes = L"No Active Suffixes";
    static constexpr const wchar_t* kLookListBusyText = L"Loading LookList Edit Dialog...";
    static constexpr const wchar_t* kLookBusyText = L"Loading Look...";
    static constexpr const wchar_t* kLookRenameKind = L"Look";
    static constexpr const wchar_t* kSkinRenameKind = L"Skin";
    // The skin rename dialog's actions.
    static constexpr std::int32_t kRenameAllInstances = 0;
    static constexpr std::int32_t kBranchToNewSkin = 1;
    static constexpr std::int32_t kBranchAndRevertAllOthers = 2;
    // The control's own look selection by index stays callable beside the look box's one below.
    using LControl::SelectLook;

private:
    // A skin of the class chosen in the skin box: the control's look parts go with it.
    void ChooseSkin();
    // The look list dialog run on the skin's look list.
    void EditLookList();
    // The look at the selected look box's index loaded into the look panels.
    void SelectLook();
    // The skin renamed for every control, or branched off for this one (see the actions).
    void RenameSkin();
    // After the skin was renamed or branched to the new name: the open dialogs of the controls
    // placed in it follow (for a branch, only those of this control's own sub-controls, which
    // went with it), taking the new name into their copies and then their keys, so that they
    // find their stored descriptors again and a second opening finds them.
    void TakeSubDialogsToSkin(const ConstRCPtr<LSkinIdentifier>& oldSkin, const String& newName,
                              bool branched);
    // The dialog edits a direct sub-control of the control of that identifier: its running
    // control's parent, or the last control on its path, is one.
    bool EditsSubControlOf(const ConstRCPtr<LControlIdentifier>& parent) const;
    // The selected look box's entries, one per look, named as the running control names its
    // look indexes.
    StringArray LookEntryNames(std::uint32_t count);
    void ShowLookCount(std::uint32_t count);
    // The skin box lists the class's skins and shows the name.
    void FillSkinNames(const String& skinName);
    // The look name box lists the named looks (content names left out).
    void FillLookNames();
    // The edited copy's look list; none without one.
    RCPtr<LSkinDescriptor::LookList> EditedLookList() const;
};
} // namespace NV

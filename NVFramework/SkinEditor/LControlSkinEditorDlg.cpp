/*
 * Runs the control skin editor dialog, one per control, keyed by the control's owner class, owner
 * skin and name. OpenForControl and OpenForControlPath find or make a dialog, add it to a static
 * open list that holds a self reference, load a deep working copy of the stored descriptor into
 * the pages (LoadDescriptor) and record it as the baseline. Page changes arrive at OnValueChange,
 * which runs ReloadSkin: the pages are written back into the copy, the running control is
 * re-skinned or the copy is spread to matching controls, and a descriptor-updated notice is queued
 * so the other open dialogs reload their pages. HasEdits compares the copy with the baseline to
 * mark the title and drive the closing question, and the pending-edit list carries unsaved dialogs
 * to the last one that closes.
 */
#include "SkinEditor/LControlSkinEditorDlg.h"

#include "Application/LFrameworkApp.h"
#include "Application/LRootWindow.h"
#include "Application/LWaitCursor.h"
#include "Application/OSWindow.h"
#include "ControlBase/EventParams.h"
#include "Notification/LNotificationCenter.h"
#include "Notification/LNotificationCenterManager.h"
#include "Platform/MessageBox.h"
#include "Platform/TypeName.h"
#include "Settings/FrameworkStringTable.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/LAppSkinEditorDlg.h"
#include "SkinEditor/LabelFormat.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "Utilities/Storage/InternString.h"

#include <string>
#include <typeinfo>

namespace NV
{
namespace
{
using String = StringT<wchar_t, char>;

// Not kSource: in the members that name is the dialog base's own, which names the base's file.
constexpr const char* kDialogSource = "NVFramework/SkinEditor/ControlSkinEditorDlg";
// The function name that both failures thrown by InitializeEditor report, with kDialogSource as
// their file.
constexpr const char* kInitializeFunction = "NV::LControlSkinEditorDlg::Initialize";
// The lines the failures of Initialize name: the look name box's menu command that cannot be
// interned, the failed subscription to the export's notification.
constexpr int kRenameLookLine = 329;
constexpr int kExportSubscriptionLine = 330;

// The label children of the size-or-position panels that LoadLayoutPage retitles for each axis:
// the position label only in the y position panel, the size label in the x maximum, y size, y
// minimum and y maximum panels.
constexpr const wchar_t* kPositionLabelName = L"labelPositionToControl";
constexpr const wchar_t* kSizeLabelName = L"labelSizeToControl";

// Compares object identity through the distributor base, so a handler shared by many sources can
// tell them apart.
bool IsSender(const NotificationDistributorRCPtr& sender, const ControlRCPtr& control)
{
    // An empty control never matches, not even an empty sender, so optional members can be tested
    // without a null check first.
    return control && sender.Get() == static_cast<const LNotificationDistributor*>(control.Get());
}

bool IsNamed(const ConstNotificationRCPtr& notification, const wchar_t* id)
{
    // A null notification matches no identifier.
    return notification && notification->IsNamed(id);
}

std::uint32_t EntryCount(const LStringTable& table)
{
    // Counts by copying every entry into a temporary array; ReloadSkin uses the count to store an
    // emptied table as none.
    Array<Pair<String, String>> entries;
    table.GetAllEntries(entries);
    return entries.GetCount();
}

// The application's font: the system font's face, size and style.
RCPtr<LFontDescriptor> SystemFontDescriptor()
{
    RCPtr<LFontDescriptor> font = LFontDescriptor::Create();
    String face;
    float size = 0.0f;
    std::int32_t style = 0;
    LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    // With no framework app, or when reading the system font fails (negative result), the
    // descriptor stays as created, with nothing set.
    if (app != nullptr && app->GetSystemFont(face, size, style) >= 0)
    {
        font->SetFamily(face);
        font->SetSize(size);
        font->SetStyle(style);
    }
    return font;
}

// A descriptor of the font a running control uses: its face, style and size.
RCPtr<LFontDescriptor> DescriptorOfFontInUse(const LControl& control)
{
    RCPtr<LFontDescriptor> font = LFontDescriptor::Create();
    // A control with no font in use gives a fresh, empty descriptor rather than none.
    if (const RCPtr<LFont>& inUse = control.FontRef())
    {
        font->SetFamily(inUse->GetName());
        font->SetStyle(inUse->GetStyle());
        font->SetSize(inUse->GetSize());
    }
    return font;
}

LControlSkinEditorDlg::OpenDialogs& OpenList()
{
    // Built on first use. Each dialog in it also holds one self reference, which LeaveOpenList
    // drops when the dialog is removed.
    static LControlSkinEditorDlg::OpenDialogs dialogs;
    return dialogs;
}

LControlSkinEditorDlg::StringArray& PendingList()
{
    // Keys (dialog names) of dialogs that closed with unsaved edits. The last dialog to close
    // lists them in its save question, and ClearPendingEdits empties them after an export.
    static LControlSkinEditorDlg::StringArray keys;
    return keys;
}

// Set together with PendingList. It makes the last dialog ask before closing even when that dialog
// has no edits of its own.
bool gPendingEdits = false;

// The native window of the control's top root window; null without one.
IWindowOSServices* NativeWindowOf(const LControl& control)
{
    // DynamicCast yields null when the top root window is no LRootWindow, and then no native
    // window is returned.
    const RCPtr<LRootWindow> rootWindow = DynamicCast<LRootWindow>(control.GetTopRootWindowRef());
    return rootWindow ? rootWindow->GetOSServices() : nullptr;
}

// The sub-control descriptor of that name (exact); none without it.
RCPtr<LControlDescriptor> SubControlNamed(const LControlDescriptor& descriptor, const String& name)
{
    // Searches only the direct children of the descriptor's skin. A descriptor without a skin, or
    // without a child of that name, gives an empty pointer.
    const LSkinDescriptor* skin = descriptor.GetSkin().Get();
    const std::int32_t index = skin ? skin->FindChildIndex(name) : -1;
    if (index < 0)
        return RCPtr<LControlDescriptor>();
    return *skin->GetChildren()->GetAt(static_cast<std::uint32_t>(index));
}
} // namespace

LControlSkinEditorDlg::LControlSkinEditorDlg(const ControlRCPtr& parent, const String& name)
    : LEditorControl(parent, name)
{
}

LControlSkinEditorDlg::~LControlSkinEditorDlg() = default;

// --- Opening -------------------------------------------------------------------------------------

String LControlSkinEditorDlg::MakeControlPath(const ConstRCPtr<LControlDescriptor>& descriptor)
{
    // A null descriptor gives an empty key. Otherwise the key is the owner class and "|" (or
    // kRootKeyPrefix for a top-level control or one with no owner class), then the owner skin, "|"
    // and the control's name; for example owner "LPanel", skin "main", name "ok" give
    // "LPanel|main|ok". The key also becomes the dialog's own name, which is how an open dialog is
    // found again.
    if (!descriptor)
        return String();
    String key;
    // A separator after the owner as well, so that owner "AB" with skin "C" and owner "A" with
    // skin "BC" name two controls.
    if (descriptor->IsTopLevel() || descriptor->GetOwnerClassName().IsEmpty())
    {
        key = String(kRootKeyPrefix);
    }
    else
    {
        key = descriptor->GetOwnerClassName();
        key.Append(String(L"|"));
    }
    key.Append(descriptor->GetOwnerSkinName());
    key.Append(String(L"|"));
    key.Append(descriptor->GetName());
    return key;
}

RCPtr<LControlSkinEditorDlg>
LControlSkinEditorDlg::OpenForControlPath(const ConstRCPtr<LControlDescriptor>& descriptor,
                                          const StringArray& path)
{
    // The key is compared with each open dialog's name. A match is shown normally and raised
    // instead of opening a second dialog for the same control.
    if (!descriptor)
        return RCPtr<LControlSkinEditorDlg>();
    const String key = MakeControlPath(descriptor);
    const OpenDialogs& open = OpenList();
    for (std::uint32_t i = 0; i < open.GetCount(); ++i)
    {
        const RCPtr<LControlSkinEditorDlg> dialog = *open.GetAt(i);
        if (dialog && dialog->GetName() == key)
        {
            if (IWindowOSServices* os = NativeWindowOf(*dialog))
            {
                os->Show(OSWindow::SW_SHOWNORMAL);
                os->BringToTop();
            }
            return dialog;
        }
    }
    // Busy before the window is made: the wait's idle pass then finds no half-made dialog.
    const LWaitCursor busy{String(kOpenBusyText)};
    const RCPtr<LControlSkinEditorDlg> dialog =
        OpenEditorWindow<LControlSkinEditorDlg>(String(kDialogName), EditorWindowKind::kTopLevel);
    // When the editor window cannot be made, the empty pointer is returned and nothing is
    // registered.
    if (!dialog)
        return dialog;
    // The order matters: the dialog is named and listed (with its self reference) before loading,
    // and the baseline is taken only after LoadDescriptor, so a freshly opened dialog shows no
    // edit mark. The path is the app skin's name followed by the container names down to this
    // control's container, as RebuildPathList and GotoChild build it. GetInheritedFonts and
    // GotoParent read it.
    dialog->SetControlPathName(key);
    OpenList().Append(dialog);
    dialog->AddSelfReference();
    dialog->mPathList = path;
    dialog->LoadDescriptor(descriptor);
    dialog->TakeBaseline();
    return dialog;
}

RCPtr<LControlSkinEditorDlg> LControlSkinEditorDlg::OpenForControl(const ControlRCPtr& control)
{
    // Unlike OpenForControlPath, the wait cursor covers the search as well, and a dialog already
    // open is only raised, not re-shown.
    const LWaitCursor busy{String(kOpenBusyText)};
    if (control)
    {
        const String key = MakeControlPath(control->GetDescriptor());
        const OpenDialogs& open = OpenList();
        for (std::uint32_t i = 0; i < open.GetCount(); ++i)
        {
            const RCPtr<LControlSkinEditorDlg> dialog = *open.GetAt(i);
            if (dialog && dialog->GetName() == key)
            {
                if (IWindowOSServices* os = NativeWindowOf(*dialog))
                    os->BringToTop();
                return dialog;
            }
        }
    }
    if (!control)
        return RCPtr<LControlSkinEditorDlg>();
    const RCPtr<LControlSkinEditorDlg> dialog =
        OpenEditorWindow<LControlSkinEditorDlg>(String(kDialogName), EditorWindowKind::kTopLevel);
    if (!dialog)
        return dialog;
    // No path list is recorded here. The running control stands in for it, and SetRunningControl
    // comes before LoadDescriptor so the info label already names the running control's type.
    dialog->SetControlPathName(MakeControlPath(control->GetDescriptor()));
    OpenList().Append(dialog);
    dialog->AddSelfReference();
    dialog->SetRunningControl(control);
    dialog->LoadDescriptor(control->GetDescriptor());
    dialog->TakeBaseline();
    return dialog;
}

void LControlSkinEditorDlg::SetControlPathName(const String& key)
{
    // With a parent, the rename goes through the parent's child collection. A dialog without a
    // parent only changes its own name.
    if (mParent)
        mParent->GetChildren().RenameChild(ControlRCPtr(this), key);
    else
        mName = key;
}

void LControlSkinEditorDlg::RekeyOpenDialogs()
{
    // A copy: the list is not changed here, but the dialogs are held while they change.
    const OpenDialogs open = OpenList();
    for (std::uint32_t i = 0; i < open.GetCount(); ++i)
    {
        const RCPtr<LControlSkinEditorDlg>& dialog = *open.GetAt(i);
        if (!dialog || !dialog->mEditedCopy || !dialog->mEditedCopy->GetIdentifier())
            continue;
        const String key = MakeControlPath(dialog->mEditedCopy);
        if (key == dialog->GetName())
            continue;
        dialog->SetControlPathName(key);
        dialog->FormatControlPath(dialog->mShownCount);
    }
}

// --- The open dialogs ----------------------------------------------------------------------------

bool LControlSkinEditorDlg::AnyOpen()
{
    return OpenList().GetCount() != 0;
}

const LControlSkinEditorDlg::OpenDialogs& LControlSkinEditorDlg::GetOpenDialogs()
{
    return OpenList();
}

const LControlSkinEditorDlg::StringArray& LControlSkinEditorDlg::GetPendingEdits()
{
    return PendingList();
}

void LControlSkinEditorDlg::ClearPendingEdits()
{
    // Called after a successful export, so the next closing question no longer mentions dialogs
    // that closed before it.
    gPendingEdits = false;
    PendingList().SetCount(0);
}

bool LControlSkinEditorDlg::CloseAll()
{
    // A copy: every dialog that ends leaves the list.
    const OpenDialogs dialogs = OpenList();
    for (std::uint32_t i = dialogs.GetCount(); i-- > 0;)
    {
        const RCPtr<LControlSkinEditorDlg> dialog = *dialogs.GetAt(i);
        if (!dialog || !dialog->IsInOpenList())
            continue;
        const RCPtr<LRootWindow> rootWindow = DynamicCast<LRootWindow>(dialog->GetTopRootWindowRef());
        if (const RCPtr<LRootWindow> modal = rootWindow ? rootWindow->GetModalRootWindow() : nullptr)
        {
            if (IWindowOSServices* os = modal->GetOSServices())
                os->BringToTop();
            return false;
        }
        if (!dialog->EndDialog(0))
            return false;
        if (rootWindow)
            rootWindow->ProcessIdle(false);
    }
    return true;
}

bool LControlSkinEditorDlg::IsInOpenList() const
{
    // Matches by object pointer, not by name, so a renamed dialog is still found.
    const OpenDialogs& open = OpenList();
    for (std::uint32_t i = 0; i < open.GetCount(); ++i)
        if (open.GetAt(i)->Get() == this)
            return true;
    return false;
}

bool LControlSkinEditorDlg::LeaveOpenList()
{
    // Only the first entry for this dialog is removed, together with the self reference taken when
    // it was appended. A second call finds nothing and returns false, so OnDialogEnded and
    // ReleaseSelfReferences can both call it without dropping the reference twice.
    OpenDialogs& open = OpenList();
    for (std::uint32_t i = 0; i < open.GetCount(); ++i)
    {
        if (open.GetAt(i)->Get() != this)
            continue;
        RemoveSelfReference();
        RCPtr<LControlSkinEditorDlg> removed;
        open.RemoveItem(i, removed);
        return true;
    }
    return false;
}

void LControlSkinEditorDlg::OnDialogEnded()
{
    // Keeps the dialog alive while it drops its own list reference, which may be the last one held
    // on it.
    const ControlRCPtr hold(this);
    LeaveOpenList();
    LEditorControl::OnDialogEnded();
}

NVRESULT LControlSkinEditorDlg::ReleaseSelfReferences()
{
    // Undoes GiveLookNameBoxItsMenu: the look name box's reference back to the dialog was matched
    // by a self reference, and both are released together, only when the box still points at this
    // dialog.
    if (mLookNameCombo && mLookNameCombo->GetMenuCommandReceiver().Get() == this)
    {
        mLookNameCombo->SetMenuCommandReceiver(RCPtr<LNotificationReceiver>());
        RemoveSelfReference();
    }
    LeaveOpenList();
    return LEditorControl::ReleaseSelfReferences();
}

// --- Initialising --------------------------------------------------------------------------------

EditorControl::ChildTable LControlSkinEditorDlg::GetChildTable()
{
    // Paths are relative to the dialog. mChildrenPanel and mChildrenView are bound to the same
    // child through two types.
    static const EditorControl::LChild children[] = {
        EditorControl::Child<&LControlSkinEditorDlg::mMenuBar>(kMenuBarName),
        EditorControl::Child<&LControlSkinEditorDlg::mInfoLabel>(kInfoLabelName),
        EditorControl::Child<&LControlSkinEditorDlg::mTabControl>(L"tabControl"),
        EditorControl::Child<&LControlSkinEditorDlg::mClassPage>(L"tabControl/pageHolder/class"),
        EditorControl::Child<&LControlSkinEditorDlg::mLayoutPage>(L"tabControl/pageHolder/layout"),
        EditorControl::Child<&LControlSkinEditorDlg::mLookListPage>(L"tabControl/pageHolder/looklist"),
        EditorControl::Child<&LControlSkinEditorDlg::mChildrenPanel>(
            L"tabControl/pageHolder/class/panelViewChildren"),
        EditorControl::Child<&LControlSkinEditorDlg::mClipButton>(
            L"tabControl/pageHolder/layout/appearance/buttonClipToParent"),
        EditorControl::Child<&LControlSkinEditorDlg::mVisibleButton>(
            L"tabControl/pageHolder/layout/appearance/buttonIsVisible"),
        EditorControl::Child<&LControlSkinEditorDlg::mEnabledButton>(
            L"tabControl/pageHolder/layout/appearance/buttonIsEnabled"),
        EditorControl::Child<&LControlSkinEditorDlg::mScaledButton>(
            L"tabControl/pageHolder/layout/appearance/buttonIsScaled"),
        EditorControl::Child<&LControlSkinEditorDlg::mFontPanel>(L"tabControl/pageHolder/layout/font"),
        EditorControl::Child<&LControlSkinEditorDlg::mXMaxPanel>(
            L"tabControl/pageHolder/layout/xMaxSizeToControl"),
        EditorControl::Child<&LControlSkinEditorDlg::mXMinPanel>(
            L"tabControl/pageHolder/layout/xMinSizeToControl"),
        EditorControl::Child<&LControlSkinEditorDlg::mXPositionPanel>(
            L"tabControl/pageHolder/layout/xPosition"),
        EditorControl::Child<&LControlSkinEditorDlg::mXSizePanel>(
            L"tabControl/pageHolder/layout/sizeToControls/xSizeToControl"),
        EditorControl::Child<&LControlSkinEditorDlg::mYMaxPanel>(
            L"tabControl/pageHolder/layout/yMaxSizeToControl"),
        EditorControl::Child<&LControlSkinEditorDlg::mYMinPanel>(
            L"tabControl/pageHolder/layout/yMinSizeToControl"),
        EditorControl::Child<&LControlSkinEditorDlg::mYPositionPanel>(
            L"tabControl/pageHolder/layout/yPosition"),
        EditorControl::Child<&LControlSkinEditorDlg::mYSizePanel>(
            L"tabControl/pageHolder/layout/sizeToControls/ySizeToControl"),
        EditorControl::Child<&LControlSkinEditorDlg::mClassNameBox>(
            L"tabControl/pageHolder/class/textBoxClassName"),
        EditorControl::Child<&LControlSkinEditorDlg::mRenameClassButton>(
            L"tabControl/pageHolder/class/renameClassButton"),
        EditorControl::Child<&LControlSkinEditorDlg::mCreateParamsPanel>(
            L"tabControl/pageHolder/class/createParamsEditPanel"),
        EditorControl::Child<&LControlSkinEditorDlg::mStringPanel>(L"tabControl/pageHolder/class/strings"),
        EditorControl::Child<&LControlSkinEditorDlg::mChildrenView>(
            L"tabControl/pageHolder/class/panelViewChildren"),
        EditorControl::Child<&LControlSkinEditorDlg::mLookCountLabel>(
            L"tabControl/pageHolder/looklist/panelAddRemoveSelectLook/labelNumLooks"),
        EditorControl::Child<&LControlSkinEditorDlg::mSkinCombo>(
            L"tabControl/pageHolder/looklist/comboTextBoxSkin"),
        EditorControl::Child<&LControlSkinEditorDlg::mSuffixCombo>(
            L"tabControl/pageHolder/looklist/comboBoxShowActiveSuffixes"),
        EditorControl::Child<&LControlSkinEditorDlg::mExternalFileButton>(
            L"tabControl/pageHolder/looklist/buttonIsExternalFile"),
        EditorControl::Child<&LControlSkinEditorDlg::mLookSelectionPanel>(
            L"tabControl/pageHolder/looklist/panelAddRemoveSelectLook"),
        EditorControl::Child<&LControlSkinEditorDlg::mEditLookListButton>(
            L"tabControl/pageHolder/looklist/panelAddRemoveSelectLook/buttonEditLookList"),
        EditorControl::Child<&LControlSkinEditorDlg::mRenameSkinButton>(
            L"tabControl/pageHolder/looklist/buttonRenameSkin"),
        EditorControl::Child<&LControlSkinEditorDlg::mSelectedLookCombo>(
            L"tabControl/pageHolder/looklist/panelAddRemoveSelectLook/comboBoxSelectedLook"),
        EditorControl::Child<&LControlSkinEditorDlg::mLookNameCombo>(
            L"tabControl/pageHolder/looklist/panelAddRemoveSelectLook/comboBoxLookName"),
        EditorControl::Child<&LControlSkinEditorDlg::mLookTabControl>(
            L"tabControl/pageHolder/looklist/tabControl"),
        EditorControl::Child<&LControlSkinEditorDlg::mOriginalLookPanel>(
            L"tabControl/pageHolder/looklist/tabControl/pageHolder/originalLook"),
        EditorControl::Child<&LControlSkinEditorDlg::mOverrideLookPanel>(
            L"tabControl/pageHolder/looklist/tabControl/pageHolder/overrideLook")};
    return children;
}

NVRESULT LControlSkinEditorDlg::InitializeEditor()
{
    // Members are bound before anything subscribes to them, because every subscription below reads
    // them. The menu updater is what calls QueryMenuItemState.
    FindPageMembers();
    // The dialog decides which entries of its menu bar are enabled.
    if (mMenuBar)
        mMenuBar->SetMenuItemUpdater(CreateMenuItemUpdater());

    SubscribePageMembers();
    // All three application-wide notifications go to ReloadSkin, which tells its own requests from
    // other dialogs' by their payload.
    const NotificationDistributorRCPtr application(GetNotificationDistributor().Get());
    for (const wchar_t* id :
         {NID_CONTROL_EDIT_DLG_UPDATE_AND_RESKIN_REQ, NID_CONTROL_EDIT_DLG_UPDATE_RESKIN_AND_RELOAD_REQ,
          NID_CONTROL_EDIT_DLG_DESCRIPTOR_UPDATED})
        SubscribeIfPresent(&LControlSkinEditorDlg::ReloadSkin, application, id);
    SubscribeIfPresent(&LControlSkinEditorDlg::OnTabSelected, ControlRCPtr(mLookTabControl),
                       NID_TAB_SELECTED);
    // The result of this subscription is thrown only at the very end, after the look name menu and
    // its rename handler are in place.
    const NVRESULT exported =
        Subscribe(&LControlSkinEditorDlg::OnAppEditsExported, application, NID_APP_EDITS_EXPORTED);
    SubscribeIfPresent(&LControlSkinEditorDlg::OnDialogClosing, ControlRCPtr(this), NID_DIALOG_CLOSING);

    GiveLookNameBoxItsMenu();
    // The popup menu hands the chosen entry to its receiver with no sender.
    const wchar_t* const renameId = InternString(NID_RENAME_COMPONENT);
    // A null or empty interned identifier cannot be registered, so initialising throws a
    // failed-result error instead of going on without the rename command.
    if (renameId == nullptr || *renameId == L'\0')
        ThrowFailedResult(ErrorText(kFailedResult, FormatResult(E_FAIL), kInitializeFunction, kDialogSource,
                                    kRenameLookLine));
    GetEditorHandlers()->Add(nullptr, renameId, &LControlSkinEditorDlg::OnRenameLook);
    ThrowIfFailed(exported, kInitializeFunction, kDialogSource, kExportSubscriptionLine);
    return S_OK;
}

void LControlSkinEditorDlg::FindPageMembers()
{
    // Binding happens here and not in InitializeEditor alone, so the scroll setup and the
    // read-only boxes follow it directly.
    BindChildren(GetChildTable());
    SetScrollParameters(kScrollAutoExtent, kScrollMarginX, kScrollMarginY);

    // The class name changes only through the rename; the skin only by choice from the list.
    if (mClassNameBox)
        mClassNameBox->SetReadOnly(true);
    if (mSkinCombo)
        mSkinCombo->SetTextBoxReadOnly(true);
}

void LControlSkinEditorDlg::SubscribePageMembers()
{
    // An empty member is refused by the subscription and so skipped.
    const Member change = &LControlSkinEditorDlg::OnValueChange;
    const Member command = &LControlSkinEditorDlg::OnPageCommand;
    for (const ControlRCPtr& source :
         {ControlRCPtr(mXMaxPanel), ControlRCPtr(mXMinPanel), ControlRCPtr(mXPositionPanel),
          ControlRCPtr(mXSizePanel), ControlRCPtr(mYMaxPanel), ControlRCPtr(mYMinPanel),
          ControlRCPtr(mYPositionPanel), ControlRCPtr(mYSizePanel), ControlRCPtr(mClipButton),
          ControlRCPtr(mVisibleButton), ControlRCPtr(mEnabledButton), ControlRCPtr(mScaledButton),
          ControlRCPtr(mFontPanel), ControlRCPtr(mCreateParamsPanel), ControlRCPtr(mStringPanel),
          ControlRCPtr(mChildrenView)})
        SubscribeIfPresent(change, source, NID_VALUE_CHANGE);
    SubscribeIfPresent(command, ControlRCPtr(mSkinCombo), NID_TEXTBOX_VALIDATED);
    SubscribeIfPresent(command, ControlRCPtr(mSkinCombo), NID_SELECTION_CHANGE);
    for (const ControlRCPtr& button : {ControlRCPtr(mExternalFileButton), ControlRCPtr(mEditLookListButton),
                                       ControlRCPtr(mRenameSkinButton)})
        SubscribeIfPresent(command, button, NID_LEFT_CLICK);
    SubscribeIfPresent(command, ControlRCPtr(mSelectedLookCombo), NID_SELECTION_CHANGE);
    // The look name box's selection is routed as a value change, and OnValueChange sends it on to
    // OnLookNameChosen instead of re-skinning.
    SubscribeIfPresent(change, ControlRCPtr(mLookNameCombo), NID_SELECTION_CHANGE);
    for (const ControlRCPtr& panel : {ControlRCPtr(mOriginalLookPanel), ControlRCPtr(mOverrideLookPanel)})
        SubscribeIfPresent(change, panel, NID_VALUE_CHANGE);
    for (const ControlRCPtr& panel : {ControlRCPtr(mOriginalLookPanel), ControlRCPtr(mOverrideLookPanel)})
        SubscribeIfPresent(&LControlSkinEditorDlg::OnCopyTextDescriptor, panel, NID_COPY_TEXT_DESCRIPTOR_REQ);
    SubscribeIfPresent(command, ControlRCPtr(mRenameClassButton), NID_LEFT_CLICK);
}

void LControlSkinEditorDlg::GiveLookNameBoxItsMenu()
{
    // The context menu has a single entry whose command is NID_RENAME_COMPONENT. InitializeEditor
    // registers OnRenameLook for that command.
    if (!mLookNameCombo)
        return;
    const auto menu = MakeRC<LMenuDescriptor>();
    menu->InsertNewItem(0, String(kRenameLookItemText), String(NID_RENAME_COMPONENT), true, false);
    mLookNameCombo->SetContextMenu(menu);
    // The box's reference to the dialog is one the dialog holds on itself.
    if (mLookNameCombo->GetMenuCommandReceiver().Get() != static_cast<LNotificationReceiver*>(this))
    {
        mLookNameCombo->SetMenuCommandReceiver(RCPtr<LNotificationReceiver>(this));
        AddSelfReference();
    }
}

void LControlSkinEditorDlg::ProcessRootWindowAquired()
{
    // These menu commands are subscribed only once the root window exists, ahead of the base
    // class's own handling of that moment.
    SubscribeMenuCommands({{&LControlSkinEditorDlg::OnMenuGoto, NID_MENU_GOTO_PARENT},
                           {&LControlSkinEditorDlg::OnMenuGoto, NID_MENU_GOTO_CHILD},
                           {&LControlSkinEditorDlg::OnMenuFileExport, NID_MENU_FILE_EXPORT}});
    LEditorControl::ProcessRootWindowAquired();
}

NVRESULT LControlSkinEditorDlg::QueryMenuItemState(const RCPtr<LMenuDescriptor>&, std::int32_t,
                                                   const String& command, MenuItemState& state)
{
    // "Go to child" is enabled only when the edited copy has direct children. The other commands
    // keep whatever state they arrived with.
    if (command == String(NID_MENU_GOTO_CHILD))
        state.enabled = mChildNames.GetCount() != 0;
    return S_OK;
}

// --- Loading -------------------------------------------------------------------------------------

NVRESULT LControlSkinEditorDlg::LoadDescriptor(const ConstRCPtr<LControlDescriptor>& descriptor)
{
    // A null descriptor, or one with no current stored instance, fails with E_FAIL. In both cases
    // the pages and the copy are left as they were.
    if (!descriptor)
        return E_FAIL;
    // The loading scope is entered before any page is filled, so the value changes the pages raise
    // meanwhile are ignored by OnValueChange.
    const ControlRCPtr hold(this);
    // A descriptor that stands for nothing leaves the dialog as it was, not inert.
    const CLoadingScope loading(*this);
    const RCPtr<LControlDescriptor> stored = LControlDescriptor::FindCurrentInstance(descriptor);
    if (!stored)
        return E_FAIL;

    // The string table, the create parameters and the layout are replaced with the copy's own
    // objects, because the panels edit them in place. Without this, an edit would reach the stored
    // descriptor before any re-skin.
    const RCPtr<LControlDescriptor> edited = stored->Clone(String());
    if (const RCPtr<LStringTable>& table = edited->GetStringTable())
        edited->SetStringTable(MakeRC<LStringTable>(*table));
    if (const RCPtr<LCreateParamTable>& params = edited->GetCreateParams())
        edited->SetCreateParams(LCreateParamTable::Create(params->GetParams()));
    edited->TakeOwnLayoutCopy();
    edited->SetFont(ConstRCPtr<LFontDescriptor>(edited->GetFont()), edited->GetFontInheritsFromParent());
    mEditedCopy = edited;

    UpdateInfoLabel();
    // The controls placed before this one in its container; a top-level control has none.
    const bool topLevel = IsTopLevelCopy();
    // Lists the names of the siblings that come before this control in its container, stopping at
    // its own name. For container children a, b, this, c the list is a, b. The position and size
    // panels offer these names as references.
    StringArray siblingNames;
    if (!topLevel)
    {
        const RCPtr<LControlDescriptor> container = edited->FindContainerInstance();
        const LSkinDescriptor* skin = container ? container->GetSkin().Get() : nullptr;
        const LSkinDescriptor::Children* siblings = skin ? skin->GetChildren().Get() : nullptr;
        for (std::uint32_t i = 0; siblings != nullptr && i < siblings->GetCount(); ++i)
        {
            const LControlDescriptor* sibling = siblings->GetAt(i)->Get();
            const String name = sibling ? sibling->GetName() : String();
            if (name == edited->GetName())
                break;
            siblingNames.Append(name);
        }
    }
    // Child names are rebuilt before the layout page is loaded, because the minimum and maximum
    // panels take mChildNames.
    RebuildChildNames();
    RebuildGotoChildMenu();

    if (const RCPtr<LLayoutDescriptor>& layout = edited->GetLayout())
    {
        const std::pair<const RCPtr<LButton>*, bool> flags[] = {{&mClipButton, layout->clip},
                                                                {&mVisibleButton, layout->visible},
                                                                {&mEnabledButton, layout->enabled},
                                                                {&mScaledButton, layout->dpiScaled}};
        for (const auto& [button, checked] : flags)
            if (*button)
                (*button)->SetChecked(checked);
    }
    LoadLayoutPage(siblingNames, topLevel);

    if (mFontPanel)
    {
        RCPtr<LFontDescriptor> parentFont;
        RCPtr<LFontDescriptor> appFont;
        GetInheritedFonts(parentFont, appFont);
        // A top-level control is always loaded as not inheriting from its parent. StoreLayoutPage
        // relies on this when it keeps the stored flag for top-level copies.
        mFontPanel->LoadFontSettings(
            ConstRCPtr<LFontDescriptor>(edited->GetFont()), ConstRCPtr<LFontDescriptor>(appFont),
            ConstRCPtr<LFontDescriptor>(parentFont), !topLevel && edited->GetFontInheritsFromParent());
    }

    if (mClassNameBox)
        mClassNameBox->SetText(edited->GetClassName());
    // When the copy has tables, the working ones are those same objects, so panel edits land in
    // the copy directly. Otherwise a fresh empty table is edited, and ReloadSkin stores it only
    // once it has entries.
    mWorkingCreateParams =
        edited->GetCreateParams() ? edited->GetCreateParams() : LCreateParamTable::Create();
    if (mCreateParamsPanel)
        mCreateParamsPanel->SetCreateParamTable(mWorkingCreateParams);
    mWorkingStringTable =
        edited->GetStringTable() ? edited->GetStringTable() : MakeRC<LStringTable>(StringEntryMap());
    if (mStringPanel)
        mStringPanel->SetStringTable(mWorkingStringTable);
    // The children view gets the copy itself and changes its skin's children in place. Its value
    // changes re-skin with a reload, which refreshes child names, menus and pages.
    if (mChildrenView)
        mChildrenView->SetControlDescriptor(edited);

    FillLookListPage();
    return S_OK;
}

bool LControlSkinEditorDlg::IsTopLevelCopy() const
{
    // Having no copy counts as top-level.
    return !mEditedCopy || mEditedCopy->IsTopLevel() || mEditedCopy->GetOwnerClassName().IsEmpty();
}

void LControlSkinEditorDlg::LoadLayoutPage(const StringArray& siblingNames, bool topLevel)
{
    // Axis 0 is x and axis 1 is y. Each axis loads its position and size panels with the sibling
    // names, and its minimum and maximum panels with the child names.
    const RCPtr<LLayoutDescriptor>& layout = mEditedCopy->GetLayout();
    if (!layout)
        return;
    struct Axis
    {
        const RCPtr<LSizeOrPositionPanel>& position;
        const RCPtr<LSizeOrPositionPanel>& size;
        const RCPtr<LSizeOrPositionPanel>& minimum;
        const RCPtr<LSizeOrPositionPanel>& maximum;
    };
    const Axis axes[2] = {{mXPositionPanel, mXSizePanel, mXMinPanel, mXMaxPanel},
                          {mYPositionPanel, mYSizePanel, mYMinPanel, mYMaxPanel}};
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        PositionPlacement position;
        PlacementReference size;
        layout->GetPlacement(axis, position, size);
        // A top-level control fills its own window: docking it there means nothing, and the
        // edited copy, hence the next re-skin, stores it undocked.
        if (topLevel && position.docked)
        {
            (axis == 0 ? layout->dockedX : layout->dockedY) = false;
            position.docked = false;
        }
        const Axis& panels = axes[axis];
        if (panels.position)
            panels.position->LoadPositionSettings(position, siblingNames, topLevel);
        if (panels.size)
            panels.size->LoadSizeSettings(size, siblingNames, topLevel);
        SizeLimit minimum;
        SizeLimit maximum;
        layout->GetMinMaxRules(axis, minimum, maximum);
        if (panels.minimum)
            panels.minimum->LoadMinMaxSizeSettings(minimum, mChildNames);
        if (panels.maximum)
            panels.maximum->LoadMinMaxSizeSettings(maximum, mChildNames);
    }

    // The labels the panels share in the skin: the dialog names the ones that tell the axes apart.
    const auto label = [](const RCPtr<LSizeOrPositionPanel>& panel, const wchar_t* name)
    {
        return panel ? panel->FindChildByName(String(name)) : ControlRCPtr();
    };
    if (const ControlRCPtr xMax = label(mXMaxPanel, kSizeLabelName))
        xMax->SetText(String(kXMaxLabel));
    if (const ControlRCPtr yPosition = label(mYPositionPanel, kPositionLabelName))
        yPosition->SetText(yPosition->LookUpString(L"LABEL_Y_POSITION"));
    if (const ControlRCPtr ySize = label(mYSizePanel, kSizeLabelName))
        ySize->SetText(ySize->LookUpString(L"LABEL_Y_SIZE_TO_CONTROL"));
    if (const ControlRCPtr yMin = label(mYMinPanel, kSizeLabelName))
        yMin->SetText(String(kYMinLabel));
    if (const ControlRCPtr yMax = label(mYMaxPanel, kSizeLabelName))
        yMax->SetText(String(kYMaxLabel));
}

NVRESULT LControlSkinEditorDlg::SetRunningControl(const ControlRCPtr& control)
{
    // An empty control is refused and the previous running control is kept.
    if (!control)
        return E_FAIL;
    mRunningControl = control;
    UpdateInfoLabel();
    return S_OK;
}

void LControlSkinEditorDlg::UpdateInfoLabel()
{
    if (!mInfoLabel)
        return;
    // Builds the class part. For example, class "LButton" with a running NV::LButton gives
    // "LButton  {NV::LButton}"; without a running control kNoRunningControl stands between the
    // braces.
    String classText = mEditedCopy ? mEditedCopy->GetClassName() : String();
    classText.Append(String(L"  {"));
    if (mRunningControl)
    {
        // The qualified class name as the source spells it ("NV::LButton").
        const LControl& running = *mRunningControl;
        std::string name = Platform::TypeName(typeid(running));
        // Some platforms spell type names with a leading "class ". Those six characters are
        // removed only when the name begins with them.
        if (name.rfind("class ", 0) == 0)
            name.erase(0, 6);
        classText.Append(String(name.c_str()));
    }
    else
    {
        classText.Append(String(kNoRunningControl));
    }
    classText.Append(String(L"}"));
    // The skin's text is a pattern of data, never handed to printf.
    mInfoLabel->SetText(FormatLabel(mInfoLabel->LookUpString(L"LABEL"),
                                    {mEditedCopy ? mEditedCopy->GetName() : String(), classText}));
}

void LControlSkinEditorDlg::RebuildChildNames()
{
    // A null child still adds an empty name, so positions stay aligned with the skin's children.
    mChildNames.SetCount(0);
    const LSkinDescriptor* skin = mEditedCopy ? mEditedCopy->GetSkin().Get() : nullptr;
    if (skin == nullptr || !skin->GetChildren())
        return;
    const LSkinDescriptor::Children& children = *skin->GetChildren();
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
    {
        const LControlDescriptor* child = children.GetAt(i)->Get();
        mChildNames.Append(child ? child->GetName() : String());
    }
}

void LControlSkinEditorDlg::FillChildMenu(LMenuDescriptor& menu, const LControlDescriptor& descriptor)
{
    const LSkinDescriptor* skin = descriptor.GetSkin().Get();
    if (skin == nullptr || !skin->GetChildren())
        return;
    const LSkinDescriptor::Children& children = *skin->GetChildren();
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
    {
        const LControlDescriptor* child = children.GetAt(i)->Get();
        // The new item's index is read before inserting, because the next step opens that item to
        // fill it.
        const std::uint32_t at = menu.GetItemCount();
        if (menu.InsertNewItem(at, child ? child->GetName() : String(), String(NID_MENU_GOTO_CHILD), true,
                               false) < 0)
            continue;
        if (child != nullptr)
            FillChildMenu(*menu.GetItem(at), *child);
    }
}

void LControlSkinEditorDlg::RebuildGotoChildMenu()
{
    // Only the holder entry of the Go menu is refilled, so the menu shows the copy's current
    // children after every re-skin.
    EditorControl::RefillSubmenu(mMenuBar.Get(), kGotoMenuIndex, kGotoChildHolderIndex,
                                 [this](LMenuItemDescriptor& holder)
                                 {
                                     if (mEditedCopy)
                                         FillChildMenu(holder, *mEditedCopy);
                                 });
}

// --- Title and baseline --------------------------------------------------------------------------

namespace
{
std::vector<LControlSkinEditorDlg::String> ChildIdentities(const LControlDescriptor& descriptor)
{
    // Gives one "identifier|skin identifier" string per child, in order. For example, identifier
    // "ok" with skin identifier "LButton:ok" gives "ok|LButton:ok", and a missing part leaves its
    // side empty. Any added, removed, reordered or re-skinned child therefore changes the list.
    std::vector<LControlSkinEditorDlg::String> identities;
    const LSkinDescriptor* skin = descriptor.GetSkin().Get();
    for (std::uint32_t i = 0; skin != nullptr && skin->GetChildren() && i < skin->GetChildren()->GetCount();
         ++i)
    {
        const LControlDescriptor* child = skin->GetChildren()->GetAt(i)->Get();
        LControlSkinEditorDlg::String identity;
        if (child != nullptr && child->GetIdentifier())
            identity.Append(child->GetIdentifier()->GetText());
        identity.Append(LControlSkinEditorDlg::String(L"|"));
        if (child != nullptr && child->GetSkin() && child->GetSkin()->GetSkinIdentifier())
            identity.Append(child->GetSkin()->GetSkinIdentifier()->GetText());
        identities.push_back(identity);
    }
    return identities;
}
} // namespace

bool LControlSkinEditorDlg::HasEdits() const
{
    // False with no copy. Otherwise true when the copy differs from the baseline, or when its
    // child identity list differs from the one recorded in TakeBaseline.
    return mEditedCopy &&
           (!mEditedCopy->Equals(mBaseline) || ChildIdentities(*mEditedCopy) != mBaselineChildren);
}

String LControlSkinEditorDlg::GetTitle(std::uint32_t count) const
{
    // Example: with edits and count 3, a non-top-level copy gives "(*3) " followed by its
    // identifier's context text, then the class name and the control name, joined by
    // kTitleSeparator.
    if (!mEditedCopy)
        return String();
    String title;
    if (HasEdits())
        title = String((L"(*" + std::to_wstring(count) + L") ").c_str());
    if (mEditedCopy->IsTopLevel() || mEditedCopy->GetOwnerClassName().IsEmpty())
        title.Append(String(kRootTitle));
    else
        title.Append(mEditedCopy->GetIdentifier()->GetContext()->GetText());
    title.Append(String(kTitleSeparator));
    title.Append(mEditedCopy->GetClassName());
    title.Append(String(kTitleSeparator));
    title.Append(mEditedCopy->GetName());
    return title;
}

NVRESULT LControlSkinEditorDlg::FormatControlPath(std::uint32_t count)
{
    if (!mEditedCopy)
        return S_FALSE;
    // The count is kept so RekeyOpenDialogs can rebuild the title without a fresh re-skin. The
    // title is shown both as the dialog's text and as the window title.
    mShownCount = count;
    const String title = GetTitle(count);
    SetText(title);
    if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
        rootWindow->SetWindowTitle(title);
    return S_OK;
}

void LControlSkinEditorDlg::TakeBaseline()
{
    // The baseline is deep-copied in the same way LoadDescriptor copies the descriptor, because
    // the copy's tables and layout are edited in place and would otherwise change the baseline
    // with them.
    if (mEditedCopy)
    {
        const RCPtr<LControlDescriptor> baseline = mEditedCopy->Clone(String());
        if (const RCPtr<LStringTable>& table = baseline->GetStringTable())
            baseline->SetStringTable(MakeRC<LStringTable>(*table));
        if (const RCPtr<LCreateParamTable>& params = baseline->GetCreateParams())
            baseline->SetCreateParams(LCreateParamTable::Create(params->GetParams()));
        // The edited copy's layout may be changed in place; the baseline keeps what it was.
        baseline->TakeOwnLayoutCopy();
        mBaseline = baseline;
        mBaselineChildren = ChildIdentities(*mEditedCopy);
    }
    // Runs even without a copy, where it returns S_FALSE without touching the title. With a copy,
    // the title loses its edit mark and count.
    FormatControlPath(0);
}

// --- Handlers ------------------------------------------------------------------------------------

NVRESULT LControlSkinEditorDlg::OnAppEditsExported(const NotificationDistributorRCPtr&,
                                                   const ConstNotificationRCPtr&)
{
    // After an export, what is stored counts as unedited, so every dialog re-baselines. The
    // pending list is cleared here too.
    TakeBaseline();
    ClearPendingEdits();
    return 1;
}

NVRESULT LControlSkinEditorDlg::OnDialogClosing(const NotificationDistributorRCPtr&,
                                                const ConstNotificationRCPtr& notification)
{
    // The payload, when it is LCancelArgs, carries the cancel answer back to the caller. Any other
    // payload is neither read nor written.
    auto* args = notification ? dynamic_cast<LCancelArgs*>(notification->GetPayload().Get()) : nullptr;
    const ControlRCPtr hold(this);
    // A dialog that has ended already (the exit closes every window again) asks nothing and is
    // pending already when it had edits.
    if (!IsInOpenList())
        return 1;
    bool cancel = args != nullptr && args->cancel;
    bool saved = false;
    // While other dialogs stay open, the close never asks and is never cancelled, even if the
    // caller set cancel. A dialog closed this way with edits is recorded as pending further on.
    if (OpenList().GetCount() != 1)
    {
        cancel = false;
    }
    else if (HasEdits() || gPendingEdits)
    {
        // Only the last open dialog asks, and only if it has edits or an earlier closed dialog
        // left some. The text lists this dialog's own name when it has edits, then every pending
        // name, each on its own line.
        String text(kSavePromptStart);
        if (HasEdits())
        {
            text.Append(String(L"\n"));
            text.Append(GetName());
        }
        const StringArray& pending = PendingList();
        for (std::uint32_t i = 0; i < pending.GetCount(); ++i)
        {
            text.Append(String(L"\n"));
            text.Append(*pending.GetAt(i));
        }
        text.Append(String(kSavePromptEnd));
        const std::int32_t answer = EditorControl::AskToSave(text, String(kSaveCaption));
        if (answer == Platform::IDCANCEL)
        {
            cancel = true;
        }
        else if (answer == Platform::IDYES)
        {
            if (!LAppSkinEditorDlg::GetOpenEditor())
            {
                // Nothing could be saved: the edits stay with the open dialog, and the user hears
                // why.
                EditorControl::AskUser(GetFrameworkText(kSaveNeedsEditorId),
                                       GetFrameworkText(LAppSkinEditorDlg::kExportErrorCaptionId),
                                       Platform::MB_OK | Platform::MB_ICONERROR);
                cancel = true;
            }
            else
            {
                // A save that failed was said in the editor's own box; the dialog stays. One that
                // succeeded holds this dialog's edits too: nothing of it is pending.
                cancel = LAppSkinEditorDlg::ExportEdits() < 0;
                saved = !cancel;
            }
        }
        else if (answer == Platform::IDNO)
        {
            cancel = false;
        }
    }
    // Any dialog that closes with unsaved edits, including after the answer No, is added to the
    // pending list. A later closing question names it, and an export clears it.
    if (!cancel && !saved && HasEdits())
    {
        gPendingEdits = true;
        PendingList().Append(GetName());
    }
    if (args != nullptr)
        args->cancel = cancel;
    // Always answers 1. The decision travels back only through the cancel field of the payload.
    return 1;
}

NVRESULT LControlSkinEditorDlg::OnMenuFileExport(const NotificationDistributorRCPtr&,
                                                 const ConstNotificationRCPtr&)
{
    // Keeps the dialog alive during the export. The export's result is not looked at here.
    const ControlRCPtr hold(this);
    LAppSkinEditorDlg::ExportEdits();
    return S_OK;
}

NVRESULT LControlSkinEditorDlg::OnMenuGoto(const NotificationDistributorRCPtr&,
                                           const ConstNotificationRCPtr& notification)
{
    // Only a menu activation payload with an item is acted on. The item's command picks between
    // child and parent.
    const auto* param =
        notification ? dynamic_cast<const LMenuActivationParam*>(notification->GetPayload().Get()) : nullptr;
    if (param == nullptr || !param->item)
        return S_OK;
    const ControlRCPtr hold(this);
    const String& command = param->item->GetCommand();
    if (command == String(NID_MENU_GOTO_CHILD))
        GotoChild(param->item);
    else if (command == String(NID_MENU_GOTO_PARENT))
        GotoParent();
    return S_OK;
}

// --- Navigation ----------------------------------------------------------------------------------

void LControlSkinEditorDlg::GotoParent()
{
    // A running control's parent is preferred. Otherwise, for a non-top-level copy, the container
    // descriptor is opened with the path shortened by one. For example, path [skin, window, panel]
    // for a control inside panel opens panel with [skin, window]. A top-level control leads to the
    // application edit dialog.
    if (mRunningControl && mRunningControl->GetParent())
    {
        OpenForControl(mRunningControl->GetParent());
        return;
    }
    if (mEditedCopy && !mEditedCopy->IsTopLevel() && !mEditedCopy->GetOwnerClassName().IsEmpty())
    {
        StringArray path = mPathList;
        if (path.GetCount() != 0)
            path.SetCount(path.GetCount() - 1);
        OpenForControlPath(mEditedCopy->FindContainerInstance(), path);
        return;
    }
    LAppEditDlg::Open();
}

void LControlSkinEditorDlg::GotoChild(const RCPtr<LMenuItemDescriptor>& item)
{
    // From the chosen sub-control up to the edited control's direct sub-control: the labels up
    // the item chain, the holder's own left out.
    StringArray names;
    // Gathers labels from the chosen item up to the Go-menu holder. Choosing "ok" under "panel"
    // gives ok, panel, holder; the holder's label is dropped, and the names are then read from the
    // end, outermost first.
    for (RCPtr<LMenuDescriptor> entry(item); entry;)
    {
        const auto* menuItem = dynamic_cast<const LMenuItemDescriptor*>(entry.Get());
        if (menuItem == nullptr)
            break;
        names.Append(menuItem->GetLabel());
        entry = entry->GetParentMenu();
    }
    // With only the holder's label there is no child to go to.
    if (names.GetCount() <= 1)
        return;
    names.SetCount(names.GetCount() - 1);

    if (mRunningControl)
    {
        ControlRCPtr control = mRunningControl;
        // Each name is looked up among the current control's children. Any miss leaves the control
        // empty and falls through to the descriptors.
        for (std::uint32_t i = names.GetCount(); i-- > 0 && control;)
            control = control->FindChildByName(*names.GetAt(i));
        if (control)
        {
            OpenForControl(control);
            return;
        }
        // The path list is rebuilt from the running control's ancestry, so the descriptor-based
        // dialog gets a path even though this dialog was opened from a running control.
        RebuildPathList();
    }
    if (!mEditedCopy)
        return;
    RCPtr<LControlDescriptor> current = mEditedCopy;
    StringArray path = mPathList;
    path.Append(mEditedCopy->GetName());
    for (std::uint32_t i = names.GetCount(); i-- > 0;)
    {
        current = SubControlNamed(*current, *names.GetAt(i));
        if (!current)
            return;
        path.Append(*names.GetAt(i));
    }
    // The target's own name is dropped so the path ends at its container. For example, path [skin,
    // window], edited "dlg" and names panel, ok give [skin, window, dlg, panel].
    path.SetCount(path.GetCount() - 1);
    OpenForControlPath(current, path);
}

RCPtr<LControlSkinEditorDlg> LControlSkinEditorDlg::OpenChildByName(const String& name)
{
    const ControlRCPtr hold(this);
    // As in GotoChild, a running child opens with its control. Otherwise the path is rebuilt and
    // the child descriptor is opened with this control's name appended to the path.
    if (mRunningControl)
    {
        if (const ControlRCPtr child = mRunningControl->FindChildByName(name))
            return OpenForControl(child);
        RebuildPathList();
    }
    const RCPtr<LControlDescriptor> child = mEditedCopy ? SubControlNamed(*mEditedCopy, name) : nullptr;
    if (!child)
        return RCPtr<LControlSkinEditorDlg>();
    StringArray path = mPathList;
    path.Append(mEditedCopy->GetName());
    return OpenForControlPath(child, path);
}

void LControlSkinEditorDlg::RebuildPathList()
{
    // Example: for a running control "ok" inside "panel" inside window "main" of skin "default",
    // the list becomes default, main, panel. With no owning app skin, the first entry is empty.
    mPathList.SetCount(0);
    if (!mRunningControl)
        return;
    ControlRCPtr control = mRunningControl;
    while (control->GetParent())
    {
        control = control->GetParent();
        mPathList.InsertAt(0, control->GetName());
    }
    const RCPtr<LControlDescriptor>& top = control->GetDescriptor();
    const RCPtr<LAppSkin> skin = top ? top->FindOwningAppSkin() : nullptr;
    mPathList.InsertAt(0, skin ? skin->GetName().ToString() : String());
}
// --- Re-skin -------------------------------------------------------------------------------------

NVRESULT LControlSkinEditorDlg::OnValueChange(const NotificationDistributorRCPtr& sender,
                                              const ConstNotificationRCPtr&)
{
    // Changes the pages raise while they are being filled are ignored, so loading does not trigger
    // a re-skin.
    if (IsLoading())
        return S_OK;
    const ControlRCPtr hold(this);
    if (IsSender(sender, ControlRCPtr(mLookNameCombo)))
        return OnLookNameChosen();
    // A sub-control added, removed or changed: the pages show them and are loaded again.
    RequestReskin(IsSender(sender, ControlRCPtr(mChildrenView)));
    return S_OK;
}

NVRESULT LControlSkinEditorDlg::RequestReskin(bool reload)
{
    // The request carries this dialog as its payload and is handled at once by a direct call, not
    // posted. ReloadSkin therefore treats it as this dialog's own request.
    const RCPtr<LNotification> request =
        LNotification::Create(reload ? NID_CONTROL_EDIT_DLG_UPDATE_RESKIN_AND_RELOAD_REQ
                                     : NID_CONTROL_EDIT_DLG_UPDATE_AND_RESKIN_REQ,
                              RCPtr<LRefCountedObject>(this));
    return ReloadSkin(NotificationDistributorRCPtr(), ConstNotificationRCPtr(request));
}

NVRESULT LControlSkinEditorDlg::ReloadSkin(const NotificationDistributorRCPtr&,
                                           const ConstNotificationRCPtr& notification)
{
    if (!notification)
        return S_OK;
    const ControlRCPtr hold(this);
    // Own means the payload is this dialog. Requests and updates from other dialogs arrive through
    // the application distributor as well.
    const bool own = dynamic_cast<const LControlSkinEditorDlg*>(notification->GetPayload().Get()) == this;
    if (!own)
    {
        // Another dialog stored its edit: the pages show the stored descriptor again. Not while
        // this dialog stores its own, which would be lost.
        if (IsNamed(notification, NID_CONTROL_EDIT_DLG_DESCRIPTOR_UPDATED) && !mReskinning && mEditedCopy)
            LoadDescriptor(mEditedCopy);
        return S_OK;
    }
    // This dialog's own descriptor-updated notice comes back to it from the queue and is ignored.
    if (IsNamed(notification, NID_CONTROL_EDIT_DLG_DESCRIPTOR_UPDATED) || !mEditedCopy)
        return S_OK;

    // The flag is saved and restored rather than cleared, so a nested call keeps it set until the
    // outermost call ends. Meanwhile, descriptor-updated notices from other dialogs do not reload
    // the pages.
    const bool wasReskinning = mReskinning;
    mReskinning = true;
    // Pages are written into the copy before the tables and before the re-skin, so the control is
    // re-created from everything the user has set.
    StoreLayoutPage();
    StoreSelectedLook();
    // Emptied tables are stored as none.
    mEditedCopy->SetStringTable(mWorkingStringTable && EntryCount(*mWorkingStringTable) != 0
                                    ? mWorkingStringTable
                                    : RCPtr<LStringTable>());
    mEditedCopy->SetCreateParams(mWorkingCreateParams && mWorkingCreateParams->GetCount() != 0
                                     ? mWorkingCreateParams
                                     : RCPtr<LCreateParamTable>());
    std::uint32_t count = 0;
    {
        const LWaitCursor busy{String(kReskinBusyText)};
        // The count returned by the re-skin becomes the title's "(*n)" mark.
        count = ReskinRunningControl();
    }
    RebuildChildNames();
    RebuildGotoChildMenu();
    FormatControlPath(count);
    // Only a reload request, such as one from the children view, reloads the pages, and only after
    // the child names and the Go menu have been rebuilt.
    if (IsNamed(notification, NID_CONTROL_EDIT_DLG_UPDATE_RESKIN_AND_RELOAD_REQ))
        LoadDescriptor(mEditedCopy);
    mReskinning = wasReskinning;
    // Queued on the center, not sent: the other open dialogs reload their pages from it later, and
    // this dialog ignores it as its own.
    QueueOnCenter(GetNotificationDistributor(), NID_CONTROL_EDIT_DLG_DESCRIPTOR_UPDATED,
                  RCPtr<LRefCountedObject>(this));
    return S_OK;
}

void LControlSkinEditorDlg::StoreLayoutPage()
{
    // The panels' results are not looked at: a panel that refuses a read leaves the rule the copy
    // had.
    const RCPtr<LLayoutDescriptor> layout =
        mEditedCopy->GetLayout() ? mEditedCopy->GetLayout()->Copy() : MakeRC<LLayoutDescriptor>();
    const RCPtr<LSizeOrPositionPanel>* panels[2][4] = {
        {&mXPositionPanel, &mXSizePanel, &mXMinPanel, &mXMaxPanel},
        {&mYPositionPanel, &mYSizePanel, &mYMinPanel, &mYMaxPanel}};
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        PositionPlacement position;
        PlacementReference size;
        layout->GetPlacement(axis, position, size);
        if (const RCPtr<LSizeOrPositionPanel>& panel = *panels[axis][0])
            panel->GetPositionSettings(position);
        if (const RCPtr<LSizeOrPositionPanel>& panel = *panels[axis][1])
            panel->GetSizeSettings(size);
        layout->SetPlacement(axis, position, size);
        SizeLimit& minimum = axis == 0 ? layout->xMinSize : layout->yMinSize;
        SizeLimit& maximum = axis == 0 ? layout->xMaxSize : layout->yMaxSize;
        if (const RCPtr<LSizeOrPositionPanel>& panel = *panels[axis][2])
            panel->GetMinMaxSizeSettings(minimum);
        if (const RCPtr<LSizeOrPositionPanel>& panel = *panels[axis][3])
            panel->GetMinMaxSizeSettings(maximum);
    }
    // Each present checkbox overwrites its layout flag. A missing checkbox leaves the flag as
    // copied.
    const std::pair<const RCPtr<LButton>*, bool*> flags[] = {{&mClipButton, &layout->clip},
                                                             {&mVisibleButton, &layout->visible},
                                                             {&mEnabledButton, &layout->enabled},
                                                             {&mScaledButton, &layout->dpiScaled}};
    for (const auto& [button, flag] : flags)
        if (*button)
            *flag = IsChecked((*button)->GetValue());
    mEditedCopy->SetLayout(layout);

    if (mFontPanel)
    {
        RCPtr<LFontDescriptor> font;
        bool inherits = mEditedCopy->GetFontInheritsFromParent();
        // The font is stored only when the panel reports success and gives a font. Otherwise the
        // copy keeps its font and flag.
        if (mFontPanel->StoreFontSettings(font, inherits) >= 0 && font)
        {
            // A top-level control has no parent: its panel is loaded as inheriting from the
            // application, and either way the control gets the same font. Taking the panel's
            // choice would flip the flag the descriptor was stored with at the first re-skin of
            // any page, an edit the user never made that the title, the closing question and
            // the export would all carry.
            if (IsTopLevelCopy())
                inherits = mEditedCopy->GetFontInheritsFromParent();
            mEditedCopy->SetFont(ConstRCPtr<LFontDescriptor>(font), inherits);
        }
    }
}

void LControlSkinEditorDlg::StoreSelectedLook()
{
    // No selection, no original-look panel, no skin or look list, or an index past the list's end
    // all leave the looks unchanged.
    const std::int32_t index = mSelectedLookCombo ? mSelectedLookCombo->GetSelectedIndex() : -1;
    const LSkinDescriptor* skin = mEditedCopy->GetSkin().Get();
    if (index < 0 || !mOriginalLookPanel || skin == nullptr || !skin->GetLookList() ||
        static_cast<std::uint32_t>(index) >= skin->GetLookList()->GetCount())
        return;
    RCPtr<LLookDescriptor> look;
    // The look is built from the original panel and overlaid with the override panel. It then
    // replaces the selected entry of the copy's own look list in place.
    mOriginalLookPanel->BuildLookDescriptor(look);
    if (!look)
        return;
    if (mOverrideLookPanel)
        mOverrideLookPanel->WriteOverrides(look);
    *skin->GetLookList()->GetAt(static_cast<std::uint32_t>(index)) = look;
    if (const ConstRCPtr<LLookDescriptorBase>& base = look->GetBase())
        ShowLookName(base->GetName());
}

void LControlSkinEditorDlg::ShowLookName(const String& name)
{
    if (!mLookNameCombo)
        return;
    // The box is filled under the loading scope, so its selection change does not reach
    // OnLookNameChosen.
    const CLoadingScope loading(*this);
    const RCPtr<LListBox>& list = mLookNameCombo->GetListBox();
    const std::int32_t index = list ? list->FindItemByText(name, true) : -1;
    if (index >= 0)
    {
        mLookNameCombo->SetSelectedIndex(index);
        return;
    }
    // A name that is not in the list is shown as typed text with no selected entry.
    mLookNameCombo->SetText(name);
    mLookNameCombo->SetSelectedIndex(-1);
}

std::uint32_t LControlSkinEditorDlg::ReskinRunningControl()
{
    // A control whose window has gone is no longer edited on screen.
    if (mRunningControl && !mRunningControl->GetTopRootWindowRef())
    {
        mRunningControl = nullptr;
        UpdateInfoLabel();
    }
    if (!mRunningControl)
        return PropagateEdits();

    const RCPtr<IRootWindow> window = mRunningControl->GetTopRootWindowRef();
    auto* rootWindow = dynamic_cast<LRootWindowBase*>(window.Get());
    auto* nativeRoot = dynamic_cast<LRootWindow*>(window.Get());
    IWindowOSServices* os = nativeRoot != nullptr ? nativeRoot->GetOSServices() : nullptr;
    // Focus is reset before re-creating only when the native window is active, and restored after,
    // so the re-created children receive it again.
    const bool active = os != nullptr && os->IsActive();
    if (active && rootWindow != nullptr)
        rootWindow->ResetFocus();
    std::uint32_t count = 0;
    // A failed re-create returns count 0 and spreads nothing. The window size is refreshed either
    // way.
    if (mRunningControl->CreateFromDescriptor(mEditedCopy) >= 0)
        count = PropagateEdits();
    if (nativeRoot != nullptr)
        nativeRoot->RefreshWindowSize();
    if (active && rootWindow != nullptr)
        rootWindow->RestoreFocus();
    return count;
}

std::uint32_t LControlSkinEditorDlg::PropagateEdits()
{
    if (!mEditedCopy)
        return 0;
    // The copy and the baseline are excluded, so spreading the edits does not overwrite them. The
    // skin is spread before the descriptor, and only the descriptor's count is returned.
    RCPtrArray<LControlDescriptor, 1, 0> exclusions;
    exclusions.Append(mEditedCopy);
    if (mBaseline)
        exclusions.Append(mBaseline);
    if (const RCPtr<LSkinDescriptor>& skin = mEditedCopy->GetSkin())
        LControl::PropagateSkinElement(skin->GetSkinIdentifier(), skin, exclusions);
    return LControl::PropagateDescriptor(mEditedCopy->GetIdentifier(), mEditedCopy, exclusions);
}

// --- Fonts ---------------------------------------------------------------------------------------

void LControlSkinEditorDlg::GetInheritedFonts(RCPtr<LFontDescriptor>& parentFont,
                                              RCPtr<LFontDescriptor>& appFont)
{
    // Both fonts start empty, and they stay empty when there is no running control and no path, no
    // application, or no skin of the path's first name.
    parentFont = nullptr;
    appFont = nullptr;
    if (mRunningControl)
    {
        appFont = SystemFontDescriptor();
        const ControlRCPtr parent = mRunningControl->GetParent();
        // For a control without a parent, the parent font is a copy of the application font.
        parentFont = parent ? DescriptorOfFontInUse(*parent) : appFont->Copy();
        return;
    }
    if (mPathList.GetCount() == 0)
        return;
    const ConstRCPtr<LApplicationDescriptor> application = GetApplicationDescriptor();
    if (!application)
        return;
    const String& skinText = *mPathList.GetAt(0);
    RCPtr<LAppSkin> skin;
    // Skins are searched from last to first and the search stops at the first match, so of several
    // skins with the same name the last-listed one is used.
    for (std::uint32_t i = application->GetSkins().GetCount(); i-- > 0 && !skin;)
    {
        const RCPtr<LAppSkin>& candidate = *application->GetSkins().GetAt(i);
        if (candidate && candidate->GetName().ToString() == skinText)
            skin = candidate;
    }
    if (!skin)
        return;
    appFont = LFontDescriptor::ApplyOverrides(ConstRCPtr<LFontDescriptor>(SystemFontDescriptor()),
                                              ConstRCPtr<LFontDescriptor>(skin->GetFont()));
    // The application font is the system font overridden by the skin's font. The parent font
    // starts from it and takes each descriptor's font overrides along the resolved path, outermost
    // first.
    parentFont = appFont->Copy();
    LControlDescriptor::Descriptors path;
    LControlDescriptor::ResolveSkinPath(mPathList, path);
    for (std::uint32_t i = 0; i < path.GetCount(); ++i)
        if (const LControlDescriptor* descriptor = path.GetAt(i)->Get())
            parentFont = LFontDescriptor::ApplyOverrides(ConstRCPtr<LFontDescriptor>(parentFont),
                                                         ConstRCPtr<LFontDescriptor>(descriptor->GetFont()));
}

void LControlSkinEditorDlg::GetEffectiveFont(RCPtr<LFontDescriptor>& font)
{
    // A running control answers with the font it actually uses. Otherwise the copy's own font is
    // applied over the inherited parent font.
    if (mRunningControl)
    {
        font = DescriptorOfFontInUse(*mRunningControl);
        return;
    }
    RCPtr<LFontDescriptor> parentFont;
    RCPtr<LFontDescriptor> appFont;
    GetInheritedFonts(parentFont, appFont);
    font = LFontDescriptor::ApplyOverrides(ConstRCPtr<LFontDescriptor>(parentFont),
                                           mEditedCopy ? ConstRCPtr<LFontDescriptor>(mEditedCopy->GetFont())
                                                       : ConstRCPtr<LFontDescriptor>());
}

// --- Class page ----------------------------------------------------------------------------------

NVRESULT LControlSkinEditorDlg::OnPageCommand(const NotificationDistributorRCPtr& sender,
                                              const ConstNotificationRCPtr& notification)
{
    // Answers 0 (not handled) without a copy and 1 otherwise. Every command other than the rename
    // button goes to the look list page.
    if (!mEditedCopy)
        return 0;
    const ControlRCPtr hold(this);
    if (IsSender(sender, ControlRCPtr(mRenameClassButton)))
    {
        RenameClass();
        return 1;
    }
    OnLookListPageCommand(sender, notification);
    return 1;
}

void LControlSkinEditorDlg::RenameClass()
{
    // The old name comes from the class name box when there is one. Every known class name is
    // passed to the rename dialog.
    const String oldName = mClassNameBox ? mClassNameBox->GetText() : mEditedCopy->GetClassName();
    StringArray classNames;
    LControlDescriptor::GetClassNames(classNames);
    // The rename reaches every instance, with no exclusions. On success the box shows the new name
    // and the pages reload from the copy.
    const bool renamed = RenameThroughDialog(
        String(kRenameClassKind), oldName, classNames,
        [](const String& from, const String& to)
        { LControlDescriptor::RenameClassInAllInstances(from, to, LControlDescriptor::Descriptors()); },
        [this](const String& newName)
        {
            if (mClassNameBox)
                mClassNameBox->SetText(newName);
            LoadDescriptor(mEditedCopy);
        });
    if (!renamed)
        return;
    // The copies of the open dialogs are registered descriptors and took the new class with the
    // stored ones; the keys of those placed in a control of that class name it still.
    RekeyOpenDialogs();
    // A class rename is exported at once, after the open dialogs have been rekeyed.
    LAppSkinEditorDlg::ExportEdits();
}
} // namespace NV

/*
 * The one application-skin editor. Open makes a single editor window, keeps it in a file-level
 * slot with a self reference, takes a clone of the running factory's application descriptor as the
 * working copy and shows the preferred skin. The child panels report edits, the handlers write
 * them into the working copy, and InstallEdit hands that copy to the factory and re-applies the
 * skin on screen when that skin is the one shown. The title's changed mark compares the working
 * copy with a snapshot taken at open and after each successful export, together with a dirty flag
 * for string-table work. mPopulating keeps handlers from treating the editor's own filling of its
 * panels as edits.
 */
#include "SkinEditor/LAppSkinEditorDlg.h"

#include "Application/LFrameworkApp.h"
#include "Application/LWaitCursor.h"
#include "Application/OSWindow.h"
#include "ControlBase/EventParams.h"
#include "ControlBase/LControlFactory.h"
#include "ControlBase/LRootWindowBase.h"
#include "Notification/LNotificationCenter.h"
#include "Notification/LNotificationCenterManager.h"
#include "Platform/MessageBox.h"
#include "Settings/FrameworkStringTable.h"
#include "SkinEditor/ControlClassListFile.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/ExportGenerators.h"
#include "SkinEditor/GeneratedFile.h"
#include "SkinEditor/LControlSkinEditorDlg.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LMenuDescriptor.h"

#include <exception>

namespace NV
{
namespace
{
using String = StringT<wchar_t, char>;

// The open-editor slot.
RCPtr<LAppSkinEditorDlg> gOpenEditor;

// An error box of the framework's texts, the folder or file put in for "%s" as it stands.
void ReportExportError(const wchar_t* messageId, const String& what)
{
    String text = GetFrameworkText(messageId);
    text.Replace(String(L"%s"), what, 1);
    const String caption = GetFrameworkText(LAppSkinEditorDlg::kExportErrorCaptionId);
    EditorControl::AskUser(text, caption, Platform::MB_OK | Platform::MB_ICONERROR);
}

// Without a framework app the factory is an empty pointer, so every caller checks it before use.
RCPtr<LControlFactory> RunningFactory()
{
    LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    return app != nullptr ? app->GetControlFactory() : RCPtr<LControlFactory>();
}

// Shows and raises the native window of the control's root window.
void ShowAndRaise(const LControl& control)
{
    // A top root window that is no LRootWindow casts to null, and then nothing is shown or raised.
    const RCPtr<LRootWindow> rootWindow = DynamicCast<LRootWindow>(control.GetTopRootWindowRef());
    if (IWindowOSServices* os = rootWindow ? rootWindow->GetOSServices() : nullptr)
    {
        os->Show(OSWindow::SW_SHOWNORMAL);
        os->BringToTop();
    }
}
} // namespace

LAppSkinEditorDlg::LAppSkinEditorDlg(const ControlRCPtr& parent, const String& name)
    : LEditorControl(parent, name)
{
}

LAppSkinEditorDlg::~LAppSkinEditorDlg() = default;

// --- The one editor ------------------------------------------------------------------------------

RCPtr<LAppSkinEditorDlg> LAppSkinEditorDlg::Open()
{
    // The wait cursor stays up for all of Open and goes away when the function returns.
    const LWaitCursor busy{String(kOpenBusyText)};
    // A second Open reuses the editor that is already open and only raises it. No new working copy
    // is taken, so edits not yet exported survive.
    if (gOpenEditor)
    {
        ShowAndRaise(*gOpenEditor);
        return gOpenEditor;
    }
    const RCPtr<LAppSkinEditorDlg> editor =
        OpenEditorWindow<LAppSkinEditorDlg>(String(kDialogName), EditorWindowKind::kTopLevel);
    if (!editor)
        return editor;
    // The slot and the self reference keep the editor alive while it is open;
    // ReleaseSelfReferences undoes both together.
    gOpenEditor = editor;
    editor->AddSelfReference();

    LFrameworkApp* const app = LFrameworkApp::GetFrameworkApp();
    const RCPtr<LControlFactory> factory = RunningFactory();
    // With no factory, Clone is given null, so the working copy may be absent; each handler checks
    // mWorkingCopy first.
    editor->mWorkingCopy =
        LApplicationDescriptor::Clone(factory ? factory->GetApplicationDescriptor() : nullptr);
    if (editor->mNameBox && editor->mWorkingCopy)
    {
        // The flag is set around SetText so that OnAppNameValidating ignores text the editor
        // writes itself.
        editor->mPopulating = true;
        editor->mNameBox->SetText(editor->mWorkingCopy->GetName());
        editor->mPopulating = false;
    }
    // The panel selects the skin on screen as it fills, without telling: the editor shows that
    // skin below.
    if (editor->mSkinsPanel && editor->mWorkingCopy)
        editor->mSkinsPanel->FillList(editor->mWorkingCopy);
    // Without an app the index is -1. The check below turns down negative and out-of-range values
    // before the unsigned cast: with 3 skins, an index of 3 shows no skin and leaves
    // mShownSkinIndex as it was.
    const std::int32_t current = app != nullptr ? app->GetPreferredSkinIndex() : -1;
    if (editor->mWorkingCopy && current >= 0 &&
        static_cast<std::uint32_t>(current) < editor->mWorkingCopy->GetSkins().GetCount())
    {
        editor->mShownSkinIndex = current;
        editor->Populate(*editor->mWorkingCopy->GetSkins().GetAt(static_cast<std::uint32_t>(current)));
        // The skin shown is the skin on screen: edits re-apply it from the first one.
        editor->mEditingCurrentSkin = true;
    }
    // The snapshot comes after filling, so a freshly opened editor shows no changed mark;
    // IsChanged compares against it.
    editor->SnapshotSavedDescriptor();
    return editor;
}

const RCPtr<LAppSkinEditorDlg>& LAppSkinEditorDlg::GetOpenEditor()
{
    return gOpenEditor;
}

NVRESULT LAppSkinEditorDlg::ExportEdits()
{
    if (!gOpenEditor)
        return E_FAIL;
    // The local pointer keeps the editor alive while it writes, even if the slot is cleared in the
    // meantime.
    const RCPtr<LAppSkinEditorDlg> editor = gOpenEditor;
    return editor->WriteSkinFilesChecked() ? S_OK : E_FAIL;
}

void LAppSkinEditorDlg::InstallOpener()
{
    // Every use of the opener goes through Open, so the app-edit entry point reuses the one editor
    // rather than making another.
    LAppEditDlg::SetOpener([]() -> RCPtr<LAppEditDlg> { return RCPtr<LAppEditDlg>(Open()); });
}

bool LAppSkinEditorDlg::TryClose()
{
    // The hold keeps this object alive through EndDialog, whose closing handlers may release the
    // editor's self references.
    const ControlRCPtr hold(this);
    // EndDialog reports false when OnDialogClosing cancels the close; the editor then stays as it
    // is.
    if (!EndDialog(0))
        return false;
    if (const RCPtr<LRootWindowBase> rootWindow = DynamicCast<LRootWindowBase>(GetTopRootWindowRef()))
        rootWindow->ProcessIdle(false);
    return true;
}

NVRESULT LAppSkinEditorDlg::ReleaseSelfReferences()
{
    // Only the editor in the slot took the self reference in Open, so only that editor gives it
    // back; this keeps the pair balanced.
    if (gOpenEditor.Get() == this)
    {
        RemoveSelfReference();
        gOpenEditor = nullptr;
    }
    return LEditorControl::ReleaseSelfReferences();
}

// --- Initialising --------------------------------------------------------------------------------

EditorControl::ChildTable LAppSkinEditorDlg::GetChildTable()
{
    // The table is built once. BindChildren fills each member from the child it finds at that name
    // or path.
    static const EditorControl::LChild children[] = {
        EditorControl::Child<&LAppSkinEditorDlg::mMenuBar>(kMenuBarName),
        EditorControl::Child<&LAppSkinEditorDlg::mNameBox>(kNameBoxPath),
        EditorControl::Child<&LAppSkinEditorDlg::mFontPanel>(kFontPanelPath),
        EditorControl::Child<&LAppSkinEditorDlg::mChildrenPanel>(kChildrenPanelName),
        EditorControl::Child<&LAppSkinEditorDlg::mSkinsPanel>(kSkinsPanelPath),
        EditorControl::Child<&LAppSkinEditorDlg::mStringPanel>(kStringPanelPath)};
    return children;
}

NVRESULT LAppSkinEditorDlg::InitializeEditor()
{
    BindChildren(GetChildTable());
    // The dialog decides which entries of its menu bar are enabled.
    if (mMenuBar)
        mMenuBar->SetMenuItemUpdater(CreateMenuItemUpdater());
    // A missing source is refused by the subscription and skipped.
    SubscribeIfPresent(&LAppSkinEditorDlg::OnAppNameValidating, ControlRCPtr(mNameBox),
                       NID_TEXTBOX_VALIDATING);
    SubscribeIfPresent(&LAppSkinEditorDlg::OnSkinsEdited, ControlRCPtr(mSkinsPanel), NID_VALUE_CHANGE);
    SubscribeIfPresent(&LAppSkinEditorDlg::OnSkinSelectionChange, ControlRCPtr(mSkinsPanel),
                       NID_SELECTION_CHANGE);
    SubscribeIfPresent(&LAppSkinEditorDlg::OnFontChange, ControlRCPtr(mFontPanel), NID_VALUE_CHANGE);
    SubscribeIfPresent(&LAppSkinEditorDlg::OnDescriptorEdited, ControlRCPtr(mChildrenPanel),
                       NID_VALUE_CHANGE);
    SubscribeIfPresent(&LAppSkinEditorDlg::OnStringTableEdited, ControlRCPtr(mStringPanel), NID_VALUE_CHANGE);
    SubscribeIfPresent(&LAppSkinEditorDlg::OnDialogClosing, ControlRCPtr(this), NID_DIALOG_CLOSING);
    return S_OK;
}

void LAppSkinEditorDlg::ProcessRootWindowAquired()
{
    // The "go to string table editor" command runs ExportStringTables. After these subscriptions,
    // the base class does its own root-window handling.
    SubscribeMenuCommands({{&LAppSkinEditorDlg::ExportStringTables, NID_MENU_GOTO_STRING_TABLE_EDITOR},
                           {&LAppSkinEditorDlg::ImportStringTables, NID_MENU_IMPORT_STRING_TABLES},
                           {&LAppSkinEditorDlg::OnMenuGotoChild, NID_MENU_GOTO_CHILD},
                           {&LAppSkinEditorDlg::WriteSkinFiles, NID_MENU_FILE_EXPORT}});
    LEditorControl::ProcessRootWindowAquired();
}

NVRESULT LAppSkinEditorDlg::QueryMenuItemState(const RCPtr<LMenuDescriptor>&, std::int32_t,
                                               const String& command, MenuItemState& state)
{
    // Commands not named here keep the state they arrived with. Go-to-child is enabled only while
    // RebuildGotoChildMenu has listed at least one top-level control.
    if (command == String(NID_MENU_GOTO_STRING_TABLE_EDITOR))
        state.enabled = true;
    else if (command == String(NID_MENU_GOTO_CHILD))
        state.enabled = mChildNames.GetCount() != 0;
    return S_OK;
}

// --- Showing one skin ----------------------------------------------------------------------------

NVRESULT LAppSkinEditorDlg::Populate(const RCPtr<LAppSkin>& skin)
{
    const ControlRCPtr hold(this);
    // The outer value is saved and restored, so a Populate nested in another populating step does
    // not clear the flag too early.
    const bool previous = mPopulating;
    mPopulating = true;
    if (mFontPanel && skin && skin->GetFont())
    {
        // The application's font is the system font: what a skin's font leaves unset shows it.
        String face;
        // If GetSystemFont fails or there is no app, appFont stays as Create left it.
        float size = 0.0f;
        std::int32_t style = 0;
        RCPtr<LFontDescriptor> appFont = LFontDescriptor::Create();
        LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
        if (app != nullptr && app->GetSystemFont(face, size, style) >= 0)
        {
            appFont->SetFamily(face);
            appFont->SetSize(size);
            appFont->SetStyle(style);
        }
        mFontPanel->LoadFontSettings(skin->GetFont(), appFont, ConstRCPtr<LFontDescriptor>(), false);
    }
    if (mChildrenPanel && skin)
        mChildrenPanel->FillList(skin);
    // The menu bar is looked up again by path (none when it is missing) before its go-to submenu
    // is refilled below.
    mMenuBar = FindChildOnPathOrNone<LMainMenu>(String(kMenuBarName));
    RebuildGotoChildMenu(skin);
    if (mStringPanel && mWorkingCopy && skin)
        mStringPanel->SetApplicationSkin(mWorkingCopy, skin->GetName());
    mPopulating = previous;
    return S_OK;
}

void LAppSkinEditorDlg::RebuildGotoChildMenu(const RCPtr<LAppSkin>& skin)
{
    // There is one name per top-level control, in the skin's order. A control with no descriptor
    // or no identifier still gets an entry, with an empty name, so positions are kept.
    mChildNames.SetCount(0);
    if (skin)
    {
        const LAppSkin::Controls& controls = skin->GetControls();
        for (std::uint32_t i = 0; i < controls.GetCount(); ++i)
        {
            const LControlDescriptor* control = controls.GetAt(i)->Get();
            mChildNames.Append(control && control->GetIdentifier() ? control->GetName() : String());
        }
    }
    EditorControl::RefillSubmenu(mMenuBar.Get(), kGotoMenuIndex, kGotoChildHolderIndex,
                                 [this](LMenuItemDescriptor& holder)
                                 {
                                     // The holder's own command is cleared, so only its items
                                     // carry NID_MENU_GOTO_CHILD; OnMenuGotoChild ignores items
                                     // with any other command.
                                     holder.SetCommand(String());
                                     for (std::uint32_t i = 0; i < mChildNames.GetCount(); ++i)
                                         holder.InsertNewItem(holder.GetItemCount(), *mChildNames.GetAt(i),
                                                              String(NID_MENU_GOTO_CHILD), true, false);
                                 });
}

String LAppSkinEditorDlg::GetTitle() const
{
    String title(kCaptionPrefix);
    if (mWorkingCopy)
        title.Append(mWorkingCopy->GetName());
    // The mark shows for a difference from the snapshot or for work recorded only by mDirty, such
    // as string-table edits and imports.
    if (IsChanged() || mDirty)
        title.Append(String(kChangedMark));
    return title;
}

void LAppSkinEditorDlg::UpdateTitle()
{
    const String title = GetTitle();
    SetText(title);
    if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
        rootWindow->SetWindowTitle(title);
}

void LAppSkinEditorDlg::SnapshotSavedDescriptor()
{
    // Later edits to the working copy do not reach the snapshot, because the snapshot is a
    // separate clone.
    mSavedSnapshot = LApplicationDescriptor::Clone(mWorkingCopy);
    UpdateTitle();
}

bool LAppSkinEditorDlg::IsChanged() const
{
    // Without a working copy, nothing counts as changed.
    return mWorkingCopy && !mWorkingCopy->ContentEquals(mSavedSnapshot);
}

void LAppSkinEditorDlg::InstallEdit()
{
    const ControlRCPtr hold(this);
    // The running factory is given the working copy as its application descriptor, so that the
    // export saves the edited descriptor.
    if (const RCPtr<LControlFactory> factory = RunningFactory())
        factory->SetApplicationDescriptor(mWorkingCopy);
    // Applying a skin that is not there would leave the application without one.
    if (mEditingCurrentSkin && GetShownSkin())
    {
        if (LFrameworkApp* app = LFrameworkApp::GetFrameworkApp())
            app->SetSkin(mShownSkinIndex);
    }
    UpdateTitle();
}

// --- Handlers ------------------------------------------------------------------------------------

NVRESULT LAppSkinEditorDlg::OnAppNameValidating(const NotificationDistributorRCPtr&,
                                                const ConstNotificationRCPtr& notification)
{
    // Text that the editor writes while populating is not an edit.
    if (!mWorkingCopy || mPopulating || !notification)
        return S_OK;
    auto* params = dynamic_cast<LTextValidationParams*>(notification->GetPayload().Get());
    if (params == nullptr)
        return S_OK;
    // An empty name is replaced by the last validated one and accepted, so the box goes back to it
    // instead of refusing the input.
    if (params->text.IsEmpty())
    {
        // An application needs a name: the last one stays.
        params->text = params->lastValidatedText;
        params->accept = true;
    }
    else
    {
        mWorkingCopy->SetName(params->text);
        InstallEdit();
        if (mNameBox)
        {
            // The box is rewritten under mPopulating so that the validation this causes does not
            // come back into this handler.
            mPopulating = true;
            mNameBox->SetText(params->text);
            mPopulating = false;
        }
    }
    UpdateTitle();
    return S_OK;
}

RCPtr<LAppSkin> LAppSkinEditorDlg::GetShownSkin() const
{
    // A negative index or one past the end gives an empty pointer; the bounds are checked before
    // the unsigned cast.
    if (!mWorkingCopy || mShownSkinIndex < 0 ||
        static_cast<std::uint32_t>(mShownSkinIndex) >= mWorkingCopy->GetSkins().GetCount())
        return RCPtr<LAppSkin>();
    return *mWorkingCopy->GetSkins().GetAt(static_cast<std::uint32_t>(mShownSkinIndex));
}

NVRESULT LAppSkinEditorDlg::OnFontChange(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    if (mPopulating || !mFontPanel)
        return 1;
    // A font edit with no skin shown has nowhere to go.
    const RCPtr<LAppSkin> skin = GetShownSkin();
    if (!skin)
        return 1;
    const ControlRCPtr hold(this);
    RCPtr<LFontDescriptor> font;
    bool inheritsFromParent = false;
    mFontPanel->StoreFontSettings(font, inheritsFromParent);
    // The skin always ends up with a font: a freshly created one when the panel stored none.
    skin->SetFont(font ? font->Copy() : LFontDescriptor::Create());
    InstallEdit();
    return 1;
}

NVRESULT LAppSkinEditorDlg::OnDescriptorEdited(const NotificationDistributorRCPtr&,
                                               const ConstNotificationRCPtr&)
{
    if (!mPopulating)
        InstallEdit();
    return S_OK;
}

void LAppSkinEditorDlg::ShowSelectedSkin()
{
    // Without a skins panel the index is -1, and then the skin shown stays as it was.
    const std::int32_t index = mSkinsPanel ? mSkinsPanel->GetSelectedSkinIndex() : -1;
    if (!mWorkingCopy || index < 0 ||
        static_cast<std::uint32_t>(index) >= mWorkingCopy->GetSkins().GetCount())
        return;
    LFrameworkApp* const app = LFrameworkApp::GetFrameworkApp();
    mShownSkinIndex = index;
    // The skin shown counts as the skin on screen only when it is the app's preferred skin.
    mEditingCurrentSkin = app != nullptr && app->GetPreferredSkinIndex() == index;
    Populate(*mWorkingCopy->GetSkins().GetAt(static_cast<std::uint32_t>(index)));
}

NVRESULT LAppSkinEditorDlg::OnSkinSelectionChange(const NotificationDistributorRCPtr&,
                                                  const ConstNotificationRCPtr&)
{
    const ControlRCPtr hold(this);
    ShowSelectedSkin();
    return S_OK;
}

NVRESULT LAppSkinEditorDlg::OnSkinsEdited(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    if (mPopulating)
        return S_OK;
    const ControlRCPtr hold(this);
    // The selection is re-read before InstallEdit, so that the shown index and the on-screen flag
    // match the edited skin list.
    ShowSelectedSkin();
    InstallEdit();
    return S_OK;
}

NVRESULT LAppSkinEditorDlg::OnStringTableEdited(const NotificationDistributorRCPtr&,
                                                const ConstNotificationRCPtr&)
{
    if (!mPopulating)
    {
        // mDirty keeps the changed mark and the question on closing, whatever ContentEquals finds.
        mDirty = true;
        InstallEdit();
    }
    return S_OK;
}

NVRESULT LAppSkinEditorDlg::OnDialogClosing(const NotificationDistributorRCPtr&,
                                            const ConstNotificationRCPtr& notification)
{
    // With no LCancelArgs payload, a refusal cannot be signalled, but mCloseAccepted is still set
    // from it.
    auto* args = notification ? dynamic_cast<LCancelArgs*>(notification->GetPayload().Get()) : nullptr;
    const ControlRCPtr hold(this);
    // Once a close has been accepted, later closing notifications pass without asking again.
    if (mCloseAccepted)
        return S_OK;
    // The control edit dialogs close first, the last opened first; one that stays keeps the
    // editor open, without a question.
    bool refuse = !LControlSkinEditorDlg::CloseAll();
    if (!refuse && (IsChanged() || mDirty))
    {
        // Yes saves, and the editor stays open if saving fails; No lets it close without saving;
        // Cancel keeps it open.
        const std::int32_t answer = EditorControl::AskToSave(String(kSavePrompt), String(kSaveCaption));
        if (answer == Platform::IDYES)
        {
            // A save that failed was said in a box; the editor stays with its edits.
            if (WriteSkinFilesChecked())
                mDirty = false;
            else
                refuse = true;
        }
        else if (answer == Platform::IDCANCEL)
        {
            refuse = true;
        }
    }
    // Any control edit dialog still open keeps the editor open, whatever the answer to the
    // question was.
    if (LControlSkinEditorDlg::AnyOpen())
        refuse = true;
    if (refuse && args != nullptr)
        args->cancel = true;
    mCloseAccepted = !refuse;
    return S_OK;
}

// --- Commands ------------------------------------------------------------------------------------

NVRESULT LAppSkinEditorDlg::WriteSkinFiles(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    // The result is not passed on; each failure has already been reported in its own error box.
    WriteSkinFilesChecked();
    return S_OK;
}

bool LAppSkinEditorDlg::WriteSkinFilesChecked()
{
    const ControlRCPtr hold(this);
    const LWaitCursor busy{String(kWriteBusyText)};
    const RCPtr<LControlFactory> factory = RunningFactory();
    // A place that cannot be written stops the export before its first file, so that the root
    // holds either the whole export or none of it.
    if (const String blocker = SkinUtils::FindExportBlocker(); !blocker.IsEmpty())
    {
        ReportExportError(kExportSaveFailedId, blocker);
        return false;
    }
    // This saves the factory's descriptor, which InstallEdit set to the working copy.
    const NVRESULT saved = factory ? factory->SaveApplication(factory->GetApplicationDescriptor()) : E_FAIL;
    if (FAILED(saved))
    {
        // Nothing is marked saved: the snapshot, the dirty flag and the control edit dialogs'
        // baselines stay as they are.
        String folder = factory ? factory->GetSkinRootFolder() : String();
        // An empty root folder is shown as a pair of quotes, so the message has no gap in it.
        ReportExportError(kExportSaveFailedId, folder.IsEmpty() ? String(L"\"\"") : folder);
        return false;
    }
    struct Generator
    {
        NVRESULT (*run)();
        const wchar_t* file;
    };
    static constexpr Generator kGenerators[] = {
        {&SkinUtils::GenerateControlClassesJson, L"AppSkins/Application.classes"},
        {&SkinUtils::GenerateRegisterControlClasses, L"GeneratedCode/ControlClassRegistrations.h"},
        {static_cast<NVRESULT (*)()>(&SkinUtils::GenerateAppControlsFiles),
         L"AppSkins/SkeletonSources and GeneratedCode/AppControls_pch.h"},
    };
    // Each reads what the one before wrote: the first that fails ends the export, which is then
    // no success: the edits stay marked unsaved, so that closing still asks.
    for (const Generator& generator : kGenerators)
    {
        NVRESULT result = E_FAIL;
        // An exception from a generator counts as its failure, so it ends the export like any
        // other failure and does not leave the handler.
        try
        {
            result = generator.run();
        }
        catch (const std::exception&)
        {
            result = E_FAIL;
        }
        if (FAILED(result))
        {
            // A control-class list the generators refused is named with the reason, the entry
            // of a hand-made name that is no C++ name among them.
            String what(generator.file);
            // The problem text is empty when the class list has no such entry; the box then names
            // only the file.
            const String problem = SkinUtils::ControlClassListProblem();
            if (!problem.IsEmpty())
                what = what + String(L" (AppSkins/Application.classes is left as it is: ") + problem +
                       String(L")");
            ReportExportError(kExportGeneratorFailedId, what);
            return false;
        }
    }
    // Only after every generator has succeeded are the edits marked saved: the dirty flag and
    // pending edits are cleared, listeners are told, and the new snapshot removes the title's
    // mark.
    mDirty = false;
    // Everything the control edit dialogs closed with is in the files now, whether or not a
    // dialog is open to hear of the export.
    LControlSkinEditorDlg::ClearPendingEdits();
    QueueOnCenter(GetNotificationDistributor(), NID_APP_EDITS_EXPORTED);
    SnapshotSavedDescriptor();
    return true;
}

NVRESULT LAppSkinEditorDlg::ExportStringTables(const NotificationDistributorRCPtr&,
                                               const ConstNotificationRCPtr& notification)
{
    if (mWorkingCopy)
        LocalisationSpreadsheet::ExportStringTables(*mWorkingCopy, notification);
    return S_OK;
}

NVRESULT LAppSkinEditorDlg::ImportStringTables(const NotificationDistributorRCPtr&,
                                               const ConstNotificationRCPtr& notification)
{
    const ControlRCPtr hold(this);
    // Only an import that replaced at least one string marks the editor dirty and updates its
    // title.
    if (mWorkingCopy && LocalisationSpreadsheet::ImportStringTables(*mWorkingCopy, notification).replaced > 0)
    {
        mDirty = true;
        UpdateTitle();
    }
    return S_OK;
}

NVRESULT LAppSkinEditorDlg::ImportSpreadsheetRow(const String& row,
                                                 const LocalisationSpreadsheet::LanguageColumns& columns,
                                                 LocalisationSpreadsheet::SpreadsheetRow& parsed)
{
    return LocalisationSpreadsheet::ImportSpreadsheetRow(row, columns, parsed);
}

NVRESULT LAppSkinEditorDlg::OnMenuGotoChild(const NotificationDistributorRCPtr&,
                                            const ConstNotificationRCPtr& notification)
{
    const auto* param =
        notification ? dynamic_cast<const LMenuActivationParam*>(notification->GetPayload().Get()) : nullptr;
    // Only go-to-child items are handled here. An index outside the list, for example one from a
    // stale menu, is ignored.
    if (param == nullptr || !param->item || param->item->GetCommand() != String(NID_MENU_GOTO_CHILD))
        return S_OK;
    if (param->index < 0 || static_cast<std::uint32_t>(param->index) >= mChildNames.GetCount())
        return S_OK;
    OpenControlEditor(*mChildNames.GetAt(static_cast<std::uint32_t>(param->index)), false);
    return S_OK;
}

RCPtr<LControlSkinEditorDlg> LAppSkinEditorDlg::OpenControlEditor(const String& controlName, bool ownWindow)
{
    const ControlRCPtr hold(this);
    LFrameworkApp* const app = LFrameworkApp::GetFrameworkApp();
    // When the shown skin is the one on screen, a control running as a window's root control under
    // that name is edited live, and the first match wins.
    if (mEditingCurrentSkin && app != nullptr)
    {
        // The skin on screen: the control that runs as a window's root control, when one does.
        for (std::int32_t i = 0; i < app->GetRootWindowCount(); ++i)
        {
            const RCPtr<LRootWindow> rootWindow = app->GetRootWindow(i);
            const ControlRCPtr control = rootWindow ? rootWindow->GetRootControl() : ControlRCPtr();
            if (control && control->GetName() == controlName)
                return LControlSkinEditorDlg::OpenForControl(control);
        }
    }
    // Otherwise the control is found in the shown skin. The path begins with the skin's name;
    // without a shown skin there is no dialog.
    const RCPtr<LAppSkin> skin = GetShownSkin();
    if (!skin)
        return RCPtr<LControlSkinEditorDlg>();
    LControlSkinEditorDlg::StringArray path;
    path.Append(skin->GetName().ToString());
    // For a name that is not in the skin the index is -1; a null descriptor is then passed on to
    // OpenForControlPath.
    const std::int32_t index = skin->FindControlIndex(controlName);
    const RCPtr<LControlDescriptor> descriptor =
        index >= 0 ? *skin->GetControls().GetAt(static_cast<std::uint32_t>(index))
                   : RCPtr<LControlDescriptor>();
    // For its own window, the descriptor becomes the root control of a new window that is shown
    // and raised. If that gives no root control, the path-based dialog below is used instead.
    if (ownWindow && descriptor && app != nullptr)
    {
        const RCPtr<LRootWindow> rootWindow = app->CreateRootWindow(descriptor, true, true, true, false);
        if (const ControlRCPtr control = rootWindow ? rootWindow->GetRootControl() : ControlRCPtr())
        {
            if (IWindowOSServices* os = rootWindow->GetOSServices())
            {
                os->Show(OSWindow::SW_SHOWNORMAL);
                os->BringToTop();
            }
            return LControlSkinEditorDlg::OpenForControl(control);
        }
    }
    return LControlSkinEditorDlg::OpenForControlPath(descriptor, path);
}
} // namespace NV

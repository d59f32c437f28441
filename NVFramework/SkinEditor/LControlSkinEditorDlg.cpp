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

#include <string>
#include <typeinfo>

namespace NV
{
namespace
{
using String = StringT<wchar_t, char>;

constexpr const char* kSource = "NVFramework/SkinEditor/ControlSkinEditorDlg";
// The line the failed subscription to the export's notification names.
constexpr int kExportSubscriptionLine = 330;

constexpr const wchar_t* kLookNameBoxPath =
    L"tabControl/pageHolder/looklist/panelAddRemoveSelectLook/comboBoxLookName";

LControlSkinEditorDlg::OpenDialogs& OpenList()
{
    static LControlSkinEditorDlg::OpenDialogs dialogs;
    return dialogs;
}

LControlSkinEditorDlg::StringArray& PendingList()
{
    static LControlSkinEditorDlg::StringArray keys;
    return keys;
}

bool gPendingEdits = false;

std::int32_t AskUser(const String& text, const String& caption, std::uint32_t flags)
{
    LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    return app != nullptr ? app->ShowMessageBox(text, caption, flags) : Platform::IDCANCEL;
}

// The native window of the control's top root window; null without one.
IWindowOSServices* NativeWindowOf(const LControl& control)
{
    const RCPtr<LRootWindow> rootWindow = DynamicCast<LRootWindow>(control.GetTopRootWindowRef());
    return rootWindow ? rootWindow->GetOSServices() : nullptr;
}

// The sub-control descriptor of that name (exact); none without it.
RCPtr<LControlDescriptor> SubControlNamed(const LControlDescriptor& descriptor, const String& name)
{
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
    if (!dialog)
        return dialog;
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
    if (mParent)
        mParent->GetChildren().RenameChild(ControlRCPtr(this), key);
    else
        mName = key;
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
    const OpenDialogs& open = OpenList();
    for (std::uint32_t i = 0; i < open.GetCount(); ++i)
        if (open.GetAt(i)->Get() == this)
            return true;
    return false;
}

bool LControlSkinEditorDlg::LeaveOpenList()
{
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
    const ControlRCPtr hold(this);
    LeaveOpenList();
    LEditorControl::OnDialogEnded();
}

NVRESULT LControlSkinEditorDlg::ReleaseSelfReferences()
{
    if (mLookNameBox && mLookNameBox->GetMenuCommandReceiver().Get() == this)
    {
        mLookNameBox->SetMenuCommandReceiver(RCPtr<LNotificationReceiver>());
        RemoveSelfReference();
    }
    LeaveOpenList();
    return LEditorControl::ReleaseSelfReferences();
}

// --- Initialising --------------------------------------------------------------------------------

NVRESULT LControlSkinEditorDlg::InitializeEditor()
{
    mMenuBar = FindChildOnPathOrNone<LMainMenu>(String(kMenuBarName));
    if (mMenuBar)
        mMenuBar->SetMenuItemUpdater(CreateMenuItemUpdater());
    mInfoLabel = FindChildOnPathOrNone<LControl>(String(kInfoLabelName));
    mLookNameBox = FindChildOnPathOrNone<LControl>(String(kLookNameBoxPath));
    Subscribe(&LControlSkinEditorDlg::OnDialogClosing, ControlRCPtr(this), NID_DIALOG_CLOSING);
    const NVRESULT exported =
        Subscribe(&LControlSkinEditorDlg::OnAppEditsExported,
                  NotificationDistributorRCPtr(GetNotificationDistributor().Get()), NID_APP_EDITS_EXPORTED);
    ThrowIfFailed(exported, "NV::LControlSkinEditorDlg::Initialize", kSource, kExportSubscriptionLine);
    return S_OK;
}

void LControlSkinEditorDlg::ProcessRootWindowAquired()
{
    if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
    {
        const NotificationDistributorRCPtr distributor = rootWindow->GetDistributor();
        Subscribe(&LControlSkinEditorDlg::OnMenuGoto, distributor, NID_MENU_GOTO_PARENT);
        Subscribe(&LControlSkinEditorDlg::OnMenuGoto, distributor, NID_MENU_GOTO_CHILD);
        Subscribe(&LControlSkinEditorDlg::OnMenuFileExport, distributor, NID_MENU_FILE_EXPORT);
    }
    LEditorControl::ProcessRootWindowAquired();
}

NVRESULT LControlSkinEditorDlg::QueryMenuItemState(const RCPtr<LMenuDescriptor>&, std::int32_t,
                                                   const String& command, MenuItemState& state)
{
    if (command == String(NID_MENU_GOTO_CHILD))
        state.enabled = mChildNames.GetCount() != 0;
    return S_OK;
}

// --- Loading -------------------------------------------------------------------------------------

NVRESULT LControlSkinEditorDlg::LoadDescriptor(const ConstRCPtr<LControlDescriptor>& descriptor)
{
    if (!descriptor)
        return E_FAIL;
    const ControlRCPtr hold(this);
    // A descriptor that stands for nothing leaves the dialog as it was, not inert.
    const CLoadingScope loading(*this);
    const RCPtr<LControlDescriptor> stored = LControlDescriptor::FindCurrentInstance(descriptor);
    if (!stored)
        return E_FAIL;

    const RCPtr<LControlDescriptor> edited = stored->Clone(String());
    if (const RCPtr<LStringTable>& table = edited->GetStringTable())
        edited->SetStringTable(MakeRC<LStringTable>(*table));
    if (const RCPtr<LCreateParamTable>& params = edited->GetCreateParams())
        edited->SetCreateParams(LCreateParamTable::Create(params->GetParams()));
    edited->TakeOwnLayoutCopy();
    edited->SetFont(ConstRCPtr<LFontDescriptor>(edited->GetFont()), edited->GetFontInheritsFromParent());
    mEditedCopy = edited;

    UpdateInfoLabel();
    RebuildChildNames();
    RebuildGotoChildMenu();
    return S_OK;
}

NVRESULT LControlSkinEditorDlg::SetRunningControl(const ControlRCPtr& control)
{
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
    String classText = mEditedCopy ? mEditedCopy->GetClassName() : String();
    classText.Append(String(L"  {"));
    if (mRunningControl)
    {
        // The qualified class name as the source spells it ("NV::LButton").
        const LControl& running = *mRunningControl;
        std::string name = Platform::TypeName(typeid(running));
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
    const RCPtr<LMenuDescriptor> menu = mMenuBar ? mMenuBar->GetItem(kGotoMenuIndex) : nullptr;
    if (!menu || menu->GetItemCount() <= kGotoChildHolderIndex)
        return;
    const RCPtr<LMenuItemDescriptor> holder = menu->GetItem(kGotoChildHolderIndex);
    if (!holder)
        return;
    LMenuDescriptor::Items& items = holder->GetItems();
    while (items.GetCount() != 0)
    {
        RCPtr<LMenuItemDescriptor> removed;
        items.RemoveItem(items.GetCount() - 1, removed);
        if (removed)
            LMenuDescriptor::SetParentMenu(*removed, nullptr);
    }
    if (mEditedCopy)
        FillChildMenu(*holder, *mEditedCopy);
    mMenuBar->SetItem(kGotoMenuIndex, menu);
}

// --- Title and baseline --------------------------------------------------------------------------

bool LControlSkinEditorDlg::HasEdits() const
{
    return mEditedCopy && !mEditedCopy->Equals(mBaseline);
}

String LControlSkinEditorDlg::GetTitle(std::uint32_t count) const
{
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
    const String title = GetTitle(count);
    SetText(title);
    if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
        rootWindow->SetWindowTitle(title);
    return S_OK;
}

void LControlSkinEditorDlg::TakeBaseline()
{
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
    }
    FormatControlPath(0);
}

// --- Handlers ------------------------------------------------------------------------------------

NVRESULT LControlSkinEditorDlg::OnAppEditsExported(const NotificationDistributorRCPtr&,
                                                   const ConstNotificationRCPtr&)
{
    TakeBaseline();
    ClearPendingEdits();
    return 1;
}

NVRESULT LControlSkinEditorDlg::OnDialogClosing(const NotificationDistributorRCPtr&,
                                                const ConstNotificationRCPtr& notification)
{
    auto* args = notification ? dynamic_cast<LCancelArgs*>(notification->GetPayload().Get()) : nullptr;
    const ControlRCPtr hold(this);
    // A dialog that has ended already (the exit closes every window again) asks nothing and is
    // pending already when it had edits.
    if (!IsInOpenList())
        return 1;
    bool cancel = args != nullptr && args->cancel;
    bool saved = false;
    if (OpenList().GetCount() != 1)
    {
        cancel = false;
    }
    else if (HasEdits() || gPendingEdits)
    {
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
        const std::int32_t answer =
            AskUser(text, String(kSaveCaption), Platform::MB_YESNOCANCEL | Platform::MB_ICONQUESTION);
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
                AskUser(GetFrameworkText(kSaveNeedsEditorId),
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
    if (!cancel && !saved && HasEdits())
    {
        gPendingEdits = true;
        PendingList().Append(GetName());
    }
    if (args != nullptr)
        args->cancel = cancel;
    return 1;
}

NVRESULT LControlSkinEditorDlg::OnMenuFileExport(const NotificationDistributorRCPtr&,
                                                 const ConstNotificationRCPtr&)
{
    const ControlRCPtr hold(this);
    LAppSkinEditorDlg::ExportEdits();
    return S_OK;
}

NVRESULT LControlSkinEditorDlg::OnMenuGoto(const NotificationDistributorRCPtr&,
                                           const ConstNotificationRCPtr& notification)
{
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
    for (RCPtr<LMenuDescriptor> entry(item); entry;)
    {
        const auto* menuItem = dynamic_cast<const LMenuItemDescriptor*>(entry.Get());
        if (menuItem == nullptr)
            break;
        names.Append(menuItem->GetLabel());
        entry = entry->GetParentMenu();
    }
    if (names.GetCount() <= 1)
        return;
    names.SetCount(names.GetCount() - 1);

    if (mRunningControl)
    {
        ControlRCPtr control = mRunningControl;
        for (std::uint32_t i = names.GetCount(); i-- > 0 && control;)
            control = control->FindChildByName(*names.GetAt(i));
        if (control)
        {
            OpenForControl(control);
            return;
        }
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
    path.SetCount(path.GetCount() - 1);
    OpenForControlPath(current, path);
}

RCPtr<LControlSkinEditorDlg> LControlSkinEditorDlg::OpenChildByName(const String& name)
{
    const ControlRCPtr hold(this);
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
} // namespace NV

// The control edit dialog's look list page: which skin of its class the control uses, the skin's
// look list, the selected look in the two look panels, renaming and branching skins, renaming
// looks, and copying a look's text settings to every look.
#include "Application/LFrameworkApp.h"
#include "Application/LWaitCursor.h"
#include "ControlBase/EventParams.h"
#include "ObjectBase/LWrapperStringable.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/LControlSkinEditorDlg.h"
#include "SkinEditor/LEditLookListDlg.h"
#include "SkinEditor/LRenameSkinDlg.h"
#include "SkinEditor/LabelFormat.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"

#include <algorithm>

namespace NV
{
namespace
{
using String = StringT<wchar_t, char>;

bool FromLookListControl(const NotificationDistributorRCPtr& sender, const ControlRCPtr& control)
{
    return control && sender.Get() == static_cast<LNotificationDistributor*>(control.Get());
}

// Two lists that hold the same handles in the same order.
bool SameLookHandles(const LSkinDescriptor::LookList* a, const LSkinDescriptor::LookList* b)
{
    const std::uint32_t count = a ? a->GetCount() : 0;
    if (count != (b ? b->GetCount() : 0))
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
        if (a->GetAt(i)->Get() != b->GetAt(i)->Get())
            return false;
    return true;
}
} // namespace

RCPtr<LSkinDescriptor::LookList> LControlSkinEditorDlg::EditedLookList() const
{
    const LSkinDescriptor* skin = mEditedCopy ? mEditedCopy->GetSkin().Get() : nullptr;
    return skin ? skin->GetLookList() : RCPtr<LSkinDescriptor::LookList>();
}

// --- Filling -------------------------------------------------------------------------------------

LControlSkinEditorDlg::StringArray LControlSkinEditorDlg::LookEntryNames(std::uint32_t count)
{
    StringArray names;
    for (std::uint32_t i = 0; i < count; ++i)
        names.Append(mRunningControl ? mRunningControl->GetLookIndexName(i)
                                     : String::Format(kLookIndexFormat, i));
    return names;
}

void LControlSkinEditorDlg::ShowLookCount(std::uint32_t count)
{
    // The skin's text is a pattern of data, never handed to printf.
    if (mLookCountLabel)
        mLookCountLabel->SetText(FormatLabel(mLookCountLabel->LookUpString(L"LABEL"), {count}));
}

void LControlSkinEditorDlg::FillSkinNames(const String& skinName)
{
    if (!mSkinCombo || !mEditedCopy)
        return;
    StringArray names;
    LControlDescriptor::GetSkinNames(mEditedCopy->GetClassName(), names);
    mSkinCombo->SetItems(names);
    mSkinCombo->SetText(skinName);
}

void LControlSkinEditorDlg::FillLookNames()
{
    if (!mLookNameCombo)
        return;
    LLookDescriptorBase::Names names;
    LLookDescriptorBase::GetNamedLookNames(names, false);
    mLookNameCombo->SetItems(names);
}

NVRESULT LControlSkinEditorDlg::FillLookListPage()
{
    const ControlRCPtr hold(this);
    const CLoadingScope loading(*this);
    const LSkinDescriptor* skin = mEditedCopy ? mEditedCopy->GetSkin().Get() : nullptr;
    if (skin == nullptr)
        return S_OK;

    FillSkinNames(skin->GetSkinName());
    if (mExternalFileButton)
        mExternalFileButton->SetChecked(skin->IsExternal());

    if (mSuffixCombo)
    {
        // The suffixes of the skin the application prefers, for information only.
        AppSkinName preferred;
        const ConstRCPtr<LApplicationDescriptor> application = GetApplicationDescriptor();
        LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
        if (application && app != nullptr)
        {
            const std::int32_t index = app->GetPreferredSkinIndex();
            const LApplicationDescriptor::Skins& skins = application->GetSkins();
            if (index >= 0 && static_cast<std::uint32_t>(index) < skins.GetCount())
                if (const LAppSkin* appSkin = skins.GetAt(static_cast<std::uint32_t>(index))->Get())
                    preferred = appSkin->GetName();
        }
        if (preferred.suffixes.GetCount() != 0)
        {
            mSuffixCombo->SetEnabled(true);
            String joined;
            for (std::uint32_t i = 0; i < preferred.suffixes.GetCount(); ++i)
            {
                if (i != 0)
                    joined.Append(String(L", "));
                joined.Append(*preferred.suffixes.GetAt(i));
            }
            mSuffixCombo->SetItems(preferred.suffixes);
            mSuffixCombo->SetText(FormatLabel(mSuffixCombo->LookUpString(L"LABEL"), {joined}));
        }
        else
        {
            mSuffixCombo->SetText(String(kNoActiveSuffixes));
            mSuffixCombo->SetEnabled(false);
        }
    }

    const RCPtr<LSkinDescriptor::LookList>& looks = skin->GetLookList();
    const std::uint32_t count = looks ? looks->GetCount() : 0;
    ShowLookCount(count);

    if (mSelectedLookCombo)
    {
        mSelectedLookCombo->SetItemCount(count);
        const StringArray entries = LookEntryNames(count);
        for (std::uint32_t i = 0; i < count; ++i)
            mSelectedLookCombo->SetItemText(i, *entries.GetAt(i));
    }
    FillLookNames();
    if (mSelectedLookCombo)
    {
        std::int32_t index = mSelectedLookCombo->GetSelectedIndex();
        if (index < 0 || static_cast<std::uint32_t>(index) >= count)
            index = 0;
        // From nothing to the index, so that the look is loaded into the panels even when the
        // index stays the same.
        mSelectedLookCombo->SetSelectedIndex(-1);
        mSelectedLookCombo->SetSelectedIndex(index);
    }
    return S_OK;
}

// --- Page commands -------------------------------------------------------------------------------

NVRESULT LControlSkinEditorDlg::OnLookListPageCommand(const NotificationDistributorRCPtr& sender,
                                                      const ConstNotificationRCPtr& notification)
{
    if (!notification)
        return S_OK;
    if (FromLookListControl(sender, ControlRCPtr(mSkinCombo)))
    {
        if (!IsLoading() &&
            (notification->IsNamed(NID_TEXTBOX_VALIDATED) || notification->IsNamed(NID_SELECTION_CHANGE)))
            ChooseSkin();
    }
    else if (FromLookListControl(sender, ControlRCPtr(mEditLookListButton)))
    {
        if (notification->IsNamed(NID_LEFT_CLICK))
            EditLookList();
    }
    else if (FromLookListControl(sender, ControlRCPtr(mSelectedLookCombo)))
    {
        if (notification->IsNamed(NID_SELECTION_CHANGE))
            SelectLook();
    }
    else if (FromLookListControl(sender, ControlRCPtr(mRenameSkinButton)))
    {
        if (notification->IsNamed(NID_LEFT_CLICK))
            RenameSkin();
    }
    // The external file button only shows the skin's flag.
    return S_OK;
}

void LControlSkinEditorDlg::ChooseSkin()
{
    const String name = mSkinCombo->GetText();
    if (name == mEditedCopy->GetSkin()->GetSkinName())
        return;
    const RCPtr<LSkinDescriptor> found =
        LSkinDescriptor::CopySkinDescriptor(mEditedCopy->GetClassName(), name);
    if (found)
    {
        if (mSelectedLookCombo)
            mSelectedLookCombo->SetSelectedIndex(-1);
        // The control's own look parts go with it to the other skin.
        if (const RCPtr<LSkinDescriptor::LookList> looks = EditedLookList())
            found->CopyLookOverridesFrom(ConstRCPtr<LSkinDescriptor::LookList>(looks));
        mEditedCopy->SetSkin(found);
        FillLookListPage();
    }
    RequestReskin(true);
}

void LControlSkinEditorDlg::EditLookList()
{
    const RCPtr<LEditLookListDlg> dialog =
        OpenEditorWindow<LEditLookListDlg>(String(LEditLookListDlg::kDialogName), EditorWindowKind::kOwned);
    if (!dialog)
        return;
    dialog->SetText(FormatLabel(dialog->LookUpString(L"LABEL"),
                                {mEditedCopy->GetSkin()->GetSkinName(), mEditedCopy->GetName()}));
    {
        const LWaitCursor busy{String(kLookListBusyText)};
        const RCPtr<LSkinDescriptor::LookList> looks = EditedLookList();
        dialog->FillLookList(looks ? *looks : *LSkinDescriptor::LookList::Create(), mRunningControl);
    }
    if (dialog->RunModal() != 1)
        return;
    RCPtr<LSkinDescriptor::LookList> edited;
    dialog->GetLookList(edited);
    // Taken now: another dialog's update, delivered while this one ran, reloads the edited copy.
    const RCPtr<LSkinDescriptor> skin = mEditedCopy ? mEditedCopy->GetSkin() : nullptr;
    if (!skin || !edited || SameLookHandles(edited.Get(), skin->GetLookList().Get()))
        return;
    skin->SetLookList(edited);
    const std::uint32_t count = edited->GetCount();
    ShowLookCount(count);
    if (mSelectedLookCombo)
    {
        const std::int32_t selected = mSelectedLookCombo->GetSelectedIndex();
        mSelectedLookCombo->SetSelectedIndex(-1);
        mSelectedLookCombo->SetItems(LookEntryNames(count));
        mSelectedLookCombo->SetSelectedIndex(std::min(selected, static_cast<std::int32_t>(count) - 1));
    }
    RequestReskin(false);
}

void LControlSkinEditorDlg::SelectLook()
{
    const std::int32_t index = mSelectedLookCombo->GetSelectedIndex();
    if (index < 0)
        return;
    const RCPtr<LSkinDescriptor::LookList> looks = EditedLookList();
    const RCPtr<LLookDescriptor> look = looks && static_cast<std::uint32_t>(index) < looks->GetCount()
                                            ? *looks->GetAt(static_cast<std::uint32_t>(index))
                                            : RCPtr<LLookDescriptor>();
    if (!look)
    {
        // An empty entry shows the nearest filled one below it (this comes back for that one),
        // or nothing.
        mSelectedLookCombo->SetSelectedIndex(index - 1);
        return;
    }
    ShowLookInPanels(look);
    ShowLookName(look->GetBase() ? look->GetBase()->GetName() : String());
}

void LControlSkinEditorDlg::ShowLookInPanels(const RCPtr<LLookDescriptor>& look)
{
    RCPtr<LFontDescriptor> font;
    GetEffectiveFont(font);
    if (mOriginalLookPanel)
        mOriginalLookPanel->SetLook(look, false, ConstRCPtr<LFontDescriptor>(font));
    if (mOverrideLookPanel)
        mOverrideLookPanel->SetLook(look, true, ConstRCPtr<LFontDescriptor>(font));
}

NVRESULT LControlSkinEditorDlg::OnLookNameChosen()
{
    if (IsLoading() || !mLookNameCombo)
        return 0;
    const ControlRCPtr hold(this);
    const RCPtr<LLookDescriptorBase> base = LLookDescriptorBase::FindByName(mLookNameCombo->GetText(), true);
    const RCPtr<LLookDescriptor> look = LLookDescriptor::Create(ConstRCPtr<LLookDescriptorBase>(base));
    if (!look && mLookNameCombo->GetSelectedIndex() != 0)
    {
        mLookNameCombo->SetSelectedIndex(0);
        return 1;
    }
    {
        const LWaitCursor busy{String(kLookBusyText)};
        ShowLookInPanels(look);
    }
    // The re-skin stores the panels' look at the selected index.
    RequestReskin(false);
    return 0;
}

// --- Renaming ------------------------------------------------------------------------------------

NVRESULT LControlSkinEditorDlg::OnRenameLook(const NotificationDistributorRCPtr&,
                                             const ConstNotificationRCPtr& notification)
{
    const auto* param =
        notification ? dynamic_cast<const LMenuActivationParam*>(notification->GetPayload().Get()) : nullptr;
    if (!mEditedCopy || !mLookNameCombo || param == nullptr || !param->item ||
        param->item->GetCommand() != String(NID_RENAME_COMPONENT))
        return 0;
    const ControlRCPtr hold(this);
    RenameComboBoxElement(String(kLookRenameKind), *mLookNameCombo, &LLookDescriptorBase::GetNamedLookNames,
                          &LLookDescriptorBase::Rename, [this] { FillLookNames(); });
    return 0;
}

void LControlSkinEditorDlg::RenameSkin()
{
    const RCPtr<LRenameSkinDlg> dialog =
        OpenEditorWindow<LRenameSkinDlg>(String(LRenameSkinDlg::kDialogName), EditorWindowKind::kOwned);
    if (!dialog)
        return;
    const String className = mEditedCopy->GetClassName();
    const ConstRCPtr<LSkinIdentifier> oldSkin = mEditedCopy->GetSkin()->GetSkinIdentifier();
    StringArray names;
    LControlDescriptor::GetSkinNames(className, names);
    dialog->Prepare(String(kSkinRenameKind), oldSkin->GetSkinName(), names);
    dialog->ShowActions(true);
    if (dialog->RunModal() != 1)
        return;
    String newName;
    std::int32_t action = kRenameAllInstances;
    if (dialog->GetNewSkinNameAndAction(newName, action) < 0)
        return;

    LControlDescriptor::Descriptors exclusions;
    if (action == kRenameAllInstances)
    {
        // Every user of the skin takes the new name, the edited copy with them; only the baseline
        // keeps the name of the last load or export, so the rename counts as an edit.
        exclusions.Append(mBaseline);
        LControlDescriptor::BranchToNewSkin(oldSkin, newName, exclusions);
    }
    else
    {
        exclusions.Append(mEditedCopy);
        exclusions.Append(mBaseline);
        // Branch and revert: every other control on the old skin gets that skin as it was at the
        // last load or export, each keeping its own look parts.
        if (action == kBranchAndRevertAllOthers && mBaseline && mBaseline->GetSkin())
            LControl::PropagateSkinElement(oldSkin, mBaseline->GetSkin(), exclusions);
        // The edited copy, with its edits, moves to a skin of its own under the new name; the
        // re-skin takes every stored descriptor of this control there with it. The sub-controls
        // become the new skin's own, named in it: the old skin's users keep theirs.
        const RCPtr<LSkinDescriptor> branched = mEditedCopy->GetSkin()->Clone(newName, false);
        const RCPtr<LSkinDescriptor::Children> children = branched->GetChildren();
        branched->SetChildArray(LSkinDescriptor::Children::Create());
        mEditedCopy->SetSkin(branched);
        for (std::uint32_t i = 0; children && i < children->GetCount(); ++i)
            if (const RCPtr<LControlDescriptor>& child = *children->GetAt(i))
                mEditedCopy->AddChildCopy(child);
        if (mSelectedLookCombo)
            mSelectedLookCombo->SetSelectedIndex(-1);
    }
    RequestReskin(true);
    TakeSubDialogsToSkin(oldSkin, newName, action != kRenameAllInstances);
    const CLoadingScope loading(*this);
    FillSkinNames(newName);
}

void LControlSkinEditorDlg::TakeSubDialogsToSkin(const ConstRCPtr<LSkinIdentifier>& oldSkin,
                                                 const String& newName, bool branched)
{
    if (!oldSkin || !mEditedCopy)
        return;
    // A copy: the list is not changed here, but the dialogs are held while they change.
    const OpenDialogs open = GetOpenDialogs();
    for (std::uint32_t i = 0; i < open.GetCount(); ++i)
    {
        const RCPtr<LControlSkinEditorDlg>& dialog = *open.GetAt(i);
        if (!dialog || dialog.Get() == this || !dialog->mEditedCopy || !dialog->mEditedCopy->GetIdentifier())
            continue;
        const ConstRCPtr<LControlIdentifier> identifier = dialog->mEditedCopy->GetIdentifier();
        // A rename has moved every descriptor of the skin already. A branch moved only this
        // control's: the sub-controls of the controls that stay keep their dialogs.
        if (identifier->GetContext().Get() != oldSkin.Get() ||
            (branched && !dialog->EditsSubControlOf(mEditedCopy->GetIdentifier())))
            continue;
        const ConstRCPtr<LControlIdentifier> moved =
            LControlIdentifier::FindOrCreate(oldSkin->GetOwnerName(), newName, identifier->GetName());
        if (!moved)
            continue;
        dialog->mEditedCopy->SetIdentifier(moved);
        // The edits the dialog had stay edits, no more.
        if (dialog->mBaseline && dialog->mBaseline->GetIdentifier().Get() == identifier.Get())
            dialog->mBaseline->SetIdentifier(moved);
    }
    // The pages load from the stored descriptor at the update this dialog's re-skin queued.
    RekeyOpenDialogs();
}

bool LControlSkinEditorDlg::EditsSubControlOf(const ConstRCPtr<LControlIdentifier>& parent) const
{
    if (!parent)
        return false;
    if (mRunningControl)
    {
        const ControlRCPtr container = mRunningControl->GetParent();
        const RCPtr<LControlDescriptor>& descriptor = container ? container->GetDescriptor() : nullptr;
        return descriptor && descriptor->GetIdentifier().Get() == parent.Get();
    }
    LControlDescriptor::Descriptors path;
    if (LControlDescriptor::ResolveSkinPath(mPathList, path) != S_OK || path.GetCount() == 0)
        return false;
    const LControlDescriptor* container = path.GetAt(path.GetCount() - 1)->Get();
    return container != nullptr && container->GetIdentifier().Get() == parent.Get();
}

// --- Tabs and text copies ------------------------------------------------------------------------

NVRESULT LControlSkinEditorDlg::OnTabSelected(const NotificationDistributorRCPtr&,
                                              const ConstNotificationRCPtr&)
{
    if (!mLookTabControl)
        return 0;
    const ControlRCPtr hold(this);
    const bool baseLook = mLookTabControl->GetCurrentTabIndex() == 0;
    const ControlRCPtr header = mLookSelectionPanel
                                    ? EditorControl::FindOnPath(*mLookSelectionPanel, String(kLookHeaderName))
                                    : nullptr;
    if (header)
        header->SetText(header->LookUpString(baseLook ? L"LABEL" : L"LABEL_OVERRIDES"));
    if (mLookNameCombo)
        mLookNameCombo->SetEnabled(baseLook);
    if (mEditLookListButton)
        mEditLookListButton->SetEnabled(baseLook);
    return 0;
}

NVRESULT LControlSkinEditorDlg::OnCopyTextDescriptor(const NotificationDistributorRCPtr& sender,
                                                     const ConstNotificationRCPtr&)
{
    const bool fromOverrides = FromLookListControl(sender, ControlRCPtr(mOverrideLookPanel));
    const bool fromBase = FromLookListControl(sender, ControlRCPtr(mOriginalLookPanel));
    const RCPtr<LSkinDescriptor::LookList> looks = EditedLookList();
    if (!mEditedCopy || (!fromOverrides && !fromBase) || !looks)
        return 0;
    const ControlRCPtr hold(this);

    // The sender's look: the override panel completes the selected look with its slots.
    RCPtr<LLookDescriptor> built;
    if (fromBase)
    {
        mOriginalLookPanel->BuildLookDescriptor(built);
    }
    else
    {
        const std::int32_t index = mSelectedLookCombo ? mSelectedLookCombo->GetSelectedIndex() : -1;
        const RCPtr<LLookDescriptor> selected =
            index >= 0 && static_cast<std::uint32_t>(index) < looks->GetCount()
                ? *looks->GetAt(static_cast<std::uint32_t>(index))
                : RCPtr<LLookDescriptor>();
        if (selected)
        {
            built = selected->Clone(true);
            mOverrideLookPanel->WriteOverrides(built);
        }
    }
    if (!built)
        return 0;
    ConstRCPtr<LLookTextDescriptor> text = built->GetTextOverride();
    if (!text && built->GetBase())
        text = built->GetBase()->GetText();

    for (std::uint32_t i = 0; i < looks->GetCount(); ++i)
    {
        RCPtr<LLookDescriptor>& look = *looks->GetAt(i);
        if (!look)
            continue;
        if (fromOverrides)
        {
            look->SetOverrides(look->GetClientPartOverride(), look->GetNonClientListOverride(), text);
            continue;
        }
        const RCPtr<LLookDescriptorBase> base = LLookDescriptorBase::FindOrCreate(
            look->GetEffectiveClientPart(), look->GetEffectiveNonClientList(), text);
        const RCPtr<LLookDescriptor> replaced =
            LLookDescriptor::Create(ConstRCPtr<LLookDescriptorBase>(base));
        if (!replaced)
            continue;
        replaced->SetOverrides(look->GetClientPartOverride(), look->GetNonClientListOverride(),
                               look->GetTextOverride());
        look = replaced;
    }
    // The panels show the selected look as it is now: the re-skin stores what they show there.
    if (mSelectedLookCombo && mSelectedLookCombo->GetSelectedIndex() >= 0)
        SelectLook();
    // Without a re-skin the copy would reach neither the control on screen nor the stored
    // descriptors until some other edit came along.
    RequestReskin(false);
    return 0;
}
} // namespace NV

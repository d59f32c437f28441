#pragma once
// LAppSkinsPanel: the application editor's list of the skins of its working copy, one row per
// skin in the descriptor's order: the skin itself in column 0 (shown by its name) and its
// suffixes as ".A.B" in column 1. The row of the skin on screen carries the list's alternate look.
// Its buttons add a skin (a copy of the selected one, named in the add or edit skin dialog), edit
// the selected skin's name, remove it, and load it as the skin on screen.
//
// Every change goes straight into the descriptor the panel was filled from (the editor's working
// copy, the same object) and is then told with "NID_VALUE_CHANGE": after Load and Remove without
// a payload, after Add and Edit with the skin added or renamed. A selection the user makes is
// passed on as "NID_SELECTION_CHANGE"; one the panel makes while it fills its list is not. Filling
// selects the row of the skin on screen, so after Add or Edit the selection is back there.
//
// Edit and Remove are off for the skin on screen and for the editor's own skin
// ("Framework.Skinning", whose windows the editor is made of), Load only for the latter; all
// three are off without a selected row. Add copies the selected skin and does nothing without one.
//
// User-interface thread only, as all of the editor.
#include "Controls/LButton.h"
#include "Controls/LMultiColumnListBox.h"
#include "Controls/LPanel.h"
#include "SkinEditor/LEditorControl.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"

#include <cstdint>

namespace NV
{
class LAppSkinsPanel : public LEditorControl<LPanel, LAppSkinsPanel>
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.DiaplogAppSkinEditor.SkinsPanel";

    static constexpr const wchar_t* kListName = L"multiColumnListBox";
    static constexpr const wchar_t* kAddButtonName = L"buttonAddSkin";
    static constexpr const wchar_t* kEditButtonName = L"buttonEditSkin";
    static constexpr const wchar_t* kRemoveButtonName = L"buttonRemoveSkin";
    static constexpr const wchar_t* kLoadButtonName = L"buttonLoadSelectedSkin";

    static constexpr const wchar_t* kNameHeader = L"Skin Name";
    static constexpr const wchar_t* kSuffixesHeader = L"Skin Suffixes";
    // The skin the editor's own windows are made of, which the panel never changes.
    static constexpr const wchar_t* kEditorSkinName = L"Framework.Skinning";

    static constexpr const wchar_t* kRemoveQuestion = L"Are you sure you want to remove Skin: %s";
    static constexpr const wchar_t* kRemoveCaption = L"Remove Skin";

    LAppSkinsPanel(const ControlRCPtr& parent, const String& name);

    // Keeps the descriptor and makes one row per skin, the skin on screen marked and selected
    // (none selected when it is past the rows). Nothing is passed on meanwhile. 0.
    NVRESULT FillList(const RCPtr<LApplicationDescriptor>& descriptor);

    // The skin of the selected row; none without one.
    RCPtr<LAppSkin> GetSelectedSkin();
    // The index among the descriptor's skins of the selected row's skin, which is the row itself
    // until a click on a column header sorts the rows; -1 without a selected row.
    std::int32_t GetSelectedSkinIndex();
    // The selected skin's name; an empty name without a selected row.
    const AppSkinName& GetSelectedSkinName();

    // Removes row i and its skin, selects row i - 1 (row 0 for i = 0) and, for a skin before the one
    // on screen, moves the current skin index down with it (in the control factory and in the
    // user settings when they are open). 0; E_FAIL, nothing changed, for a row past the skins or
    // when it is the last skin.
    NVRESULT RemoveSkin(std::int32_t index);

    // "NID_LEFT_CLICK" of the four buttons. 1.
    NVRESULT OnButtonClick(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    // "NID_SELECTION_CHANGE" of the list: the buttons follow the row; passed on unless filling. 0.
    NVRESULT OnSelectionChange(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);

    bool IsFilling() const { return mFilling; }
    const RCPtr<LApplicationDescriptor>& GetDescriptor() const { return mDescriptor; }
    const RCPtr<LMultiColumnListBox>& GetList() const { return mList; }
    const RCPtr<LButton>& GetAddButton() const { return mAddButton; }
    const RCPtr<LButton>& GetEditButton() const { return mEditButton; }
    const RCPtr<LButton>& GetRemoveButton() const { return mRemoveButton; }
    const RCPtr<LButton>& GetLoadButton() const { return mLoadButton; }

    // The children the panel finds below itself, each with the member that keeps it.
    static EditorControl::ChildTable GetChildTable();

protected:
    NVRESULT InitializeEditor() override;

private:
    // The add or edit skin dialog run over the selected row (-1: an add); 0 when it changed a
    // skin, E_FAIL when nothing changed.
    NVRESULT AddOrEditSkin(bool add);
    void LoadSelectedSkin();
    void AskToRemoveSelectedSkin();
    void SelectOnly(std::int32_t row);
    // Edit and Remove, and Load, as the selected row allows.
    void UpdateButtons();
    // The index among the descriptor's skins of the row's skin; -1 for no such row.
    std::int32_t SkinIndexOfRow(std::int32_t row);
    std::int32_t SkinCount() const;
    static std::int32_t CurrentSkinIndex();

    bool mFilling = false;
    RCPtr<LMultiColumnListBox> mList;
    RCPtr<LButton> mAddButton;
    RCPtr<LButton> mEditButton;
    RCPtr<LButton> mRemoveButton;
    RCPtr<LButton> mLoadButton;
    RCPtr<LApplicationDescriptor> mDescriptor;
};
} // namespace NV

#pragma once
// LNonClientListEditPanel: the editor panel of a look's non-client list, the parts docked around
// a control's client area. The name box chooses a registered list ("<No NonClientList defined>"
// first, for none); the docked-part box steps through the list's docked parts; the docking
// section edits the shown docked part's placement (which edges it is docked to, at which offsets,
// and a width or height of its own) and an embedded part panel its part.
//
// Lists are interned values: an edit never changes the list in place but copies its docked
// parts, replaces or adds one and interns the copy through the registry's unnamed find-or-create,
// so that the result is a registered equal list or a new one named "*" and its content. The
// panel keeps the result as its current list, which the owner reads with GetNonClientList when the
// panel reports "NID_VALUE_CHANGE": once for every change the user makes (adding and removing a
// docked part included), never while loading.
//
// In override mode (an owner whose look may leave the list to its base look) the override button
// is shown: while it is off the panel reports no list; on with no list chosen it reports the
// shared empty list, which as an override means "no list". Outside override mode the button
// stays on and hidden.
//
// The name box's context menu "Rename NonClientList..." renames the shown list in place through
// the rename dialog, as the part panel renames a part.
//
// User-interface thread only, as all of the editor.
#include "Controls/LPanel.h"
#include "SkinEditor/LEditorControl.h"
#include "SkinModel/LNonClientList.h"

#include <cstdint>

namespace NV
{
class LButton;
class LComboBox;
class LLabel;
class LNumericUpDown;
class LPartEditPanel;

class LNonClientListEditPanel : public LEditorControl<LPanel, LNonClientListEditPanel>
{
public:
    using Names = LNonClientList::Names;

    static constexpr const wchar_t* kClassName = L"Framework.NonClientListPanel";
    static constexpr std::int32_t kVerticalAxis = 1;
    static constexpr std::int32_t kHorizontalAxis = 0;
    static constexpr double kOffsetLimit = 9999;

    static constexpr const wchar_t* kNoListItem = L"<No NonClientList defined>";
    static constexpr const wchar_t* kDockedPartItemFormat = L"Docked Part %d";
    static constexpr const wchar_t* kRenameItemText = L"Rename NonClientList...";
    static constexpr const wchar_t* kRenameCommand = L"NID_RENAME_COMPONENT";
    static constexpr const wchar_t* kRenameKind = L"NonClientList";

    LNonClientListEditPanel(const ControlRCPtr& parent, const String& name);
    ~LNonClientListEditPanel() override;

    // The name box's menu receiver (this panel) is let go before the control's own last release.
    NVRESULT ReleaseSelfReferences() override;

    // Makes the list current and shows it, without reporting. In override mode `overridden` says
    // whether the list is in force. 0.
    NVRESULT LoadNonClientList(const ConstRCPtr<LNonClientList>& list, bool overrideMode, bool overridden);
    // The current list; none in override mode while the override button is off. 0.
    NVRESULT GetNonClientList(ConstRCPtr<LNonClientList>& list) const;
    // Appends the last docked part once more; nothing without docked parts.
    virtual void AddDockedPart();
    // Removes the shown docked part; nothing without a list or with no docked part shown.
    virtual void RemoveDockedPart();

    // --- Handlers (each 1 but the rename's 0) ---------------------------------------------------
    // The override button or the toggle: the sections follow; the override button also reports.
    NVRESULT OnSectionButtonChange(const NotificationDistributorRCPtr& sender,
                                   const ConstNotificationRCPtr& notification);
    // Another list chosen by name: shown, and reported.
    NVRESULT OnChildValueChange(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification);
    // Another docked part chosen: its part and placement shown, not reported.
    NVRESULT UpdateDockingLabels(const NotificationDistributorRCPtr& sender,
                                 const ConstNotificationRCPtr& notification);
    // A placement control or the part changed: a new list with the shown docked part replaced.
    NVRESULT OnDockingChange(const NotificationDistributorRCPtr& sender,
                             const ConstNotificationRCPtr& notification);
    NVRESULT OnAddRemoveClick(const NotificationDistributorRCPtr& sender,
                              const ConstNotificationRCPtr& notification);
    NVRESULT OnRenameComponent(const NotificationDistributorRCPtr& sender,
                               const ConstNotificationRCPtr& notification);

    const ConstRCPtr<LNonClientList>& GetCurrentList() const { return mCurrentList; }

    // The children the panel finds below itself, each with the member that keeps it.
    static EditorControl::ChildTable GetChildTable();

protected:
    NVRESULT InitializeEditor() override;

private:
    // Item 0 for no list, then the named lists.
    void FillNames();
    // The item of that name, or none and the name as the box's text for a "*" name.
    void ShowName(const String& name);
    // The edited docked parts interned, shown and reported.
    void ApplyDockedParts(const LNonClientList::DockedParts& dockedParts);
    std::int32_t ShownDockedPart() const;

    RCPtr<LPanel> mPanelHeader;
    RCPtr<LPanel> mPanelNameCollapseButton;
    RCPtr<LPanel> mPanelEditNonClientList;
    RCPtr<LPanel> mPanelDockedPartSelection;
    RCPtr<LButton> mButtonOverrideNonClientList;
    RCPtr<LButton> mButtonExpandCollapse;
    RCPtr<LComboBox> mComboTextBoxName;
    RCPtr<LButton> mButtonAddDockedPart;
    RCPtr<LComboBox> mComboBoxShowDockedPart;
    RCPtr<LLabel> mLabelNumberDockedParts;
    RCPtr<LButton> mButtonRemoveDockedPart;
    RCPtr<LPanel> mPanelDocking;
    RCPtr<LPartEditPanel> mPanelPart;
    RCPtr<LButton> mButtonEnabledBottom;
    RCPtr<LButton> mButtonEnabledHeight;
    RCPtr<LButton> mButtonEnabledLeft;
    RCPtr<LButton> mButtonEnabledRight;
    RCPtr<LButton> mButtonEnabledTop;
    RCPtr<LButton> mButtonEnabledWidth;
    RCPtr<LNumericUpDown> mNumericUpDownDockingBottom;
    RCPtr<LNumericUpDown> mNumericUpDownDockingHeight;
    RCPtr<LNumericUpDown> mNumericUpDownDockingLeft;
    RCPtr<LNumericUpDown> mNumericUpDownDockingRight;
    RCPtr<LNumericUpDown> mNumericUpDownDockingTop;
    RCPtr<LNumericUpDown> mNumericUpDownDockingWidth;
    bool mOverrideMode = false;
    ConstRCPtr<LNonClientList> mCurrentList;
    bool mPartShown = false;
    bool mIsMenuReceiver = false;
};
} // namespace NV

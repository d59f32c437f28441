#pragma once
// LLookEditPanel: the editor panel of one look of a control: its client area (a part docked inside
// the control by four edge offsets, in an embedded part panel), its non-client list (an embedded
// list panel) and its text (the label's rectangle by relative and absolute edges, its alignment,
// its colour in a colour selector and its font in a font panel).
//
// Two modes, chosen by each SetLook. In normal mode the panel edits the content of a look, and
// the owner asks for a new look built from it (BuildLookDescriptor). In override mode it edits the
// three override slots of a control's look: a switch beside the client area, the list and the
// text says whether the slot overrides the base look, and the owner has the panel write the slots
// into that look in place (WriteOverrides). In normal mode the switches are on and hidden.
//
// The panel keeps a working copy of the three parts, rebuilt at every change the user makes in
// any of its fields or nested panels, each reported once as "NID_VALUE_CHANGE"; SetLook reports
// nothing. A text colour is kept as the registered 4 by 4 solid part of that colour, so that equal
// colours share one part. "buttonCopyToAllOtherLooks", when the skin has it, asks the owner to
// copy this look's text to the control's other looks ("NID_COPY_TEXT_DESCRIPTOR_REQ") and reports
// no change.
//
// User-interface thread only, as all of the editor.
#include "Controls/LPanel.h"
#include "SkinEditor/LEditorControl.h"
#include "SkinModel/LFontDescriptor.h"
#include "SkinModel/LLookDescriptor.h"
#include "SkinModel/LLookTextDescriptor.h"

#include <cstdint>

namespace NV
{
class LButton;
class LColorizerColorSelectorPanel;
class LFontSelectionPanel;
class LNonClientListEditPanel;
class LNumericUpDown;
class LPartEditPanel;

class LLookEditPanel : public LEditorControl<LPanel, LLookEditPanel>
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.LookEditorPanel";
    static constexpr const wchar_t* kDialogClassName = L"Framework.ControlEditorDialog.LookEditorPanel";
    static constexpr const wchar_t* kClassNames[] = {kClassName, kDialogClassName};
    static constexpr const wchar_t* kClientAreaLabelId = L"LABEL_CLIENT_AREA_DEFINITION";
    static constexpr const wchar_t* kCopyTextRequest = L"NID_COPY_TEXT_DESCRIPTOR_REQ";
    static constexpr std::int32_t kVerticalAxis = 1;
    static constexpr std::int32_t kHorizontalAxis = 0;
    static constexpr double kLimit = 9999;
    static constexpr std::int32_t kRelativeDecimalPlaces = 4;
    static constexpr std::int32_t kAlignmentDecimalPlaces = 3;
    static constexpr double kAlignmentIncrement = 0.005;
    // The text part of a colour: a solid part of this size.
    static constexpr std::int32_t kTextPartSize = 4;

    LLookEditPanel(const ControlRCPtr& parent, const String& name);
    ~LLookEditPanel() override;

    // Shows the look (may be empty) in the mode; the default font is the one a text font falls back
    // to (the edited control's). Reports nothing. 0.
    NVRESULT SetLook(const RCPtr<LLookDescriptor>& look, bool overrideMode,
                     const ConstRCPtr<LFontDescriptor>& defaultFont);
    // Normal mode: a new look on the registered base of the working copy (the empty handle without
    // a client part). E_INVALIDARG in override mode, the output untouched.
    NVRESULT BuildLookDescriptor(RCPtr<LLookDescriptor>& look);
    // Override mode: the look's three slots written in place from the working copy, a slot whose
    // switch is off emptied. E_INVALIDARG for no look or in normal mode, nothing written.
    NVRESULT WriteOverrides(const RCPtr<LLookDescriptor>& look);

    // --- Handlers -----------------------------------------------------------------------------
    // The two override switches and the text switch: sections open and close; a switch's own
    // change is a change of the look. 1.
    NVRESULT OnOverrideButtonChange(const NotificationDistributorRCPtr& sender,
                                    const ConstNotificationRCPtr& notification);
    // Any field or nested panel: the working copy rebuilt and reported, unless loading. 1.
    NVRESULT OnChildValueChange(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification);
    // "NID_COPY_TEXT_DESCRIPTOR_REQ" posted. 0.
    NVRESULT OnCopyToAllOtherLooks(const NotificationDistributorRCPtr& sender,
                                   const ConstNotificationRCPtr& notification);

    bool IsOverrideMode() const { return mOverrideMode; }
    const ConstRCPtr<LDockedPart>& GetWorkingClientPart() const { return mClientPart; }
    const ConstRCPtr<LNonClientList>& GetWorkingNonClientList() const { return mNonClientList; }
    const ConstRCPtr<LLookTextDescriptor>& GetWorkingText() const { return mText; }

    // The children the panel finds below itself, each with the member that keeps it.
    static EditorControl::ChildTable GetChildTable();

protected:
    NVRESULT InitializeEditor() override;

private:
    void ShowPlacement(const LLookTextPlacement& placement);
    LLookTextPlacement ReadPlacement() const;

    ConstRCPtr<LDockedPart> mClientPart;
    ConstRCPtr<LNonClientList> mNonClientList;
    ConstRCPtr<LLookTextDescriptor> mText;
    bool mOverrideMode = false;
    ControlRCPtr mPanelClientAreaDefinition;
    ControlRCPtr mPanelClientPosition;
    RCPtr<LPartEditPanel> mPanelPart;
    ControlRCPtr mClientHeader;
    ControlRCPtr mLabelPart; // titled as the client area once bound
    RCPtr<LButton> mButtonOverrideClientAreaDefinition;
    RCPtr<LNumericUpDown> mNumericUpDownClientOffsetBottom;
    RCPtr<LNumericUpDown> mNumericUpDownClientOffsetLeft;
    RCPtr<LNumericUpDown> mNumericUpDownClientOffsetRight;
    RCPtr<LNumericUpDown> mNumericUpDownClientOffsetTop;
    RCPtr<LNonClientListEditPanel> mPanelNonClientList;
    RCPtr<LButton> mButtonOverrideTextDescriptor;
    RCPtr<LButton> mButtonIsEnabled;
    RCPtr<LButton> mButtonCopyToAllOtherLooks;
    ControlRCPtr mPanelTextDescriptor;
    RCPtr<LPanel> mTextHeader;
    RCPtr<LPanel> mPanelEditTextDescriptor;
    RCPtr<LColorizerColorSelectorPanel> mColorSelectorPanelFontPartColorizor;
    RCPtr<LFontSelectionPanel> mFont;
    RCPtr<LPanel> mRelativeAbsolutePanelTextBottom;
    RCPtr<LPanel> mRelativeAbsolutePanelTextLeft;
    RCPtr<LPanel> mRelativeAbsolutePanelTextRight;
    RCPtr<LPanel> mRelativeAbsolutePanelTextTop;
    RCPtr<LNumericUpDown> mTopAbsolute;
    RCPtr<LNumericUpDown> mTopRelative;
    RCPtr<LNumericUpDown> mLeftAbsolute;
    RCPtr<LNumericUpDown> mLeftRelative;
    RCPtr<LNumericUpDown> mBottomAbsolute;
    RCPtr<LNumericUpDown> mBottomRelative;
    RCPtr<LNumericUpDown> mRightAbsolute;
    RCPtr<LNumericUpDown> mRightRelative;
    RCPtr<LNumericUpDown> mNumericUpDownHAlignment;
    RCPtr<LNumericUpDown> mNumericUpDownVAlignment;
    // Every child the panel needs was found.
    bool mBound = false;
};
} // namespace NV

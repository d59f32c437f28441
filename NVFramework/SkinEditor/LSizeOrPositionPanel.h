#pragma once
// LSizeOrPositionPanel: the editor's panel for one placement rule of one axis of a control's
// layout: a position rule (where the control's edge lies against a reference), a size rule (how
// long it is against a reference) or a minimum or maximum size rule. The layout page holds eight,
// loads each from the layout descriptor and reads it back when the panel posts
// "NID_VALUE_CHANGE", which it does once for every change the user makes and never while loading.
//
// One class serves the three kinds. A panel whose skin gives it "comboBoxPositionToControl" is a
// position panel (mode 0) for good; any other is a size panel (mode 1) that a minimum or maximum
// load turns into mode 2 and a size load back. Loads and reads of another mode answer E_FAIL and
// change nothing.
//
// What the rule is measured against is chosen in the reference box: the parent, its client area,
// the control's own fixed size or a sibling by name; a top-level control measures against the
// screen, the active window or (a position) the mouse. A size against a sibling can take the
// sibling's extent along the same axis, its width or its height: the three buttons of
// "sizeToSibTypePanel", shown only while a sibling is chosen.
//
// A reference name the list does not hold (a sibling renamed or gone, a name differing in letter
// case) is added to the list and selected, so that it reads back as it was: every edit of the
// layout reads all eight panels back, and falling back to the parent would rewrite the rule
// behind the user's back.
//
// User-interface thread only, as all of the editor.
#include "Controls/LButton.h"
#include "Controls/LComboBox.h"
#include "Controls/LNumericUpDown.h"
#include "Controls/LPanel.h"
#include "SkinEditor/LEditorControl.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LSizeOrPositionPanel : public LEditorControl<LPanel, LSizeOrPositionPanel>
{
public:
    static constexpr const wchar_t* kPositionClassName =
        L"Framework.ControlEditorDialog.LayoutEditPanel.PositionPanel";
    static constexpr const wchar_t* kSizeClassName =
        L"Framework.ControlEditorDialog.LayoutEditPanel.SizeToControlPanel";
    static constexpr const wchar_t* kMinMaxSizeClassName =
        L"Framework.ControlEditorDialog.LayoutEditPanel.MinMaxSizeToControlPanel";
    static constexpr const wchar_t* kClassNames[] = {kPositionClassName, kSizeClassName,
                                                     kMinMaxSizeClassName};

    static constexpr const wchar_t* kPositionReferenceBoxName = L"comboBoxPositionToControl";
    static constexpr const wchar_t* kSizeReferenceBoxName = L"comboBoxSizeToControl";
    static constexpr const wchar_t* kDockedButtonName = L"buttonIsDocked";
    static constexpr const wchar_t* kAnchorBoxName = L"numericUpDownAnchor";
    static constexpr const wchar_t* kAbsoluteBoxPath = L"relativeAbsolutePanel/numericUpDownAbsSize";
    static constexpr const wchar_t* kRelativeBoxPath = L"relativeAbsolutePanel/numericUpDownRelativeSize";
    static constexpr const wchar_t* kSiblingTypePanelName = L"sizeToSibTypePanel";
    static constexpr const wchar_t* kSiblingLayoutButtonPath = L"sizeToSibTypePanel/toSibLayout";
    static constexpr const wchar_t* kSiblingWidthButtonPath = L"sizeToSibTypePanel/toSibWidth";
    static constexpr const wchar_t* kSiblingHeightButtonPath = L"sizeToSibTypePanel/toSibHeight";

    enum Mode : std::int32_t
    {
        kPositionMode = 0,
        kSizeMode = 1,
        kMinMaxSizeMode = 2,
    };

    using Names = StringArrayT<wchar_t, char>;

    LSizeOrPositionPanel(const ControlRCPtr& parent, const String& name);

    // Each load and read answers E_FAIL, changing nothing, when Initialize failed.
    //
    // Shows a position rule; the siblings' names are offered as references unless the control is
    // top-level. E_FAIL unless a position panel; else 0.
    NVRESULT LoadPositionSettings(const PositionPlacement& rule, const Names& siblingNames, bool topLevel);
    // Shows a size rule and puts the panel in size mode. E_FAIL for a position panel; else 0.
    NVRESULT LoadSizeSettings(const PlacementReference& rule, const Names& siblingNames, bool topLevel);
    // Shows a minimum or maximum size rule, fixed ("SELF") or following the children ("Children"),
    // and puts the panel in that mode; the names are not used. E_FAIL for a position panel; else 0.
    NVRESULT LoadMinMaxSizeSettings(const SizeLimit& rule, const Names& childNames);

    // The rule as shown, the absolute value rounded half away from zero. E_FAIL, the record
    // untouched, in another mode; else 0.
    NVRESULT GetPositionSettings(PositionPlacement& rule);
    NVRESULT GetSizeSettings(PlacementReference& rule);
    NVRESULT GetMinMaxSizeSettings(SizeLimit& rule);

    // Every child's change: the sibling buttons report only the one switched on, the sibling
    // panel follows the reference, then one "NID_VALUE_CHANGE" unless loading. 1.
    NVRESULT OnChildValueChange(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification);

    Mode GetMode() const { return mMode; }
    // The first reference box index that stands for a named reference.
    std::int32_t GetFirstNamedIndex() const { return mFirstNamedIndex; }

    // Half away from zero, as a whole number in a double.
    static double RoundAbsolute(double value);

    // The children the panel finds below itself, each with the member that keeps it: those of a
    // position panel (kPositionMode), of a size panel (kSizeMode), and the three choices of the
    // sibling's extent that a size panel with "sizeToSibTypePanel" adds (kSiblingChoices).
    static constexpr std::int32_t kSiblingChoices = 2;
    static EditorControl::ChildTable GetChildTable(std::int32_t part);

protected:
    NVRESULT InitializeEditor() override;

private:
    // The reference box holds the fixed items, then the names.
    void FillReferenceBox(std::initializer_list<const wchar_t*> fixedItems, const Names& names);
    // Selects the last item of exactly that text; a name it does not hold is added and selected,
    // an empty one selects item 0.
    void SelectReferenceName(const String& name);
    void ShowValue(LNumericUpDown& box, double value);
    static double ReadValue(const LNumericUpDown& box);
    void ShowSiblingTypePanel(bool show);
    std::int32_t SelectedReference() const;

    Mode mMode = kSizeMode;
    RCPtr<LComboBox> mReferenceBox;
    RCPtr<LNumericUpDown> mAbsoluteBox;
    RCPtr<LNumericUpDown> mRelativeBox;
    RCPtr<LButton> mDockedButton;
    RCPtr<LNumericUpDown> mAnchorBox;
    std::int32_t mFirstNamedIndex = 0;
    RCPtr<LPanel> mSiblingTypePanel;
    RCPtr<LButton> mSiblingLayoutButton;
    RCPtr<LButton> mSiblingWidthButton;
    RCPtr<LButton> mSiblingHeightButton;
    // Every child the panel needs was found: a panel whose Initialize failed answers E_FAIL.
    bool mBound = false;
};
} // namespace NV

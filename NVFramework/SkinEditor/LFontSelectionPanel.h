#pragma once
// LFontSelectionPanel: the editor's panel for one font description (LFontDescriptor). It edits
// five fields, each either set here or left unset so that it is inherited: the family, the style,
// the size (absolute, or a factor of the inherited size), and the horizontal and vertical text
// overflow; and, beside the font, whether an inheriting font takes its values from the parent
// control's font or from the application's.
//
// It holds no font of its own: the owner (the look edit panel, the control edit dialog, the
// application editor) shows one with LoadFontSettings and reads the edit back with
// StoreFontSettings when the panel posts "NID_VALUE_CHANGE", which it does once for every change
// the user makes and never while it loads.
//
// An unset field shows the value it inherits: from the parent font when "from parent" is checked,
// else from the application font (the overflows always from the application font). The panel
// keeps copies of both, taken at each load.
//
// A family that is none of the listed ones (not a candidate, or not installed here, which is most
// of them on a machine without the usual desktop fonts) is shown as the family box's text with no
// item selected, and stored back as it was until the user picks another: a font is never
// rewritten by an edit of one of its other fields.
//
// User-interface thread only, as all of the editor.
#include "Controls/LButton.h"
#include "Controls/LComboBox.h"
#include "Controls/LNumericUpDown.h"
#include "Controls/LPanel.h"
#include "SkinEditor/LEditorControl.h"
#include "SkinModel/LFontDescriptor.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LFontSelectionPanel : public LEditorControl<LPanel, LFontSelectionPanel>
{
public:
    static constexpr const wchar_t* kClassName =
        L"Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel";
    // The application editor: a panel directly inside it names its override buttons for the
    // application's font.
    static constexpr const wchar_t* kAppEditorDialogName = L"dialogAppSkinEditor";

    static constexpr const wchar_t* kOverrideFamilyButtonName = L"buttonOverrideFontName";
    static constexpr const wchar_t* kOverrideStyleButtonName = L"buttonOverrideFontStyle";
    static constexpr const wchar_t* kOverrideSizeButtonName = L"buttonOverrideFontSize";
    static constexpr const wchar_t* kInheritsFromPanelName = L"inheritsFromPanel";
    static constexpr const wchar_t* kFromParentButtonPath = L"inheritsFromPanel/buttonFromParent";
    static constexpr const wchar_t* kFromAppButtonPath = L"inheritsFromPanel/buttonFromApp";
    static constexpr const wchar_t* kRelativeButtonName = L"buttonIsRelative";
    static constexpr const wchar_t* kFamilyComboName = L"comboBoxFont";
    static constexpr const wchar_t* kStyleComboName = L"comboBoxStyle";
    static constexpr const wchar_t* kXOverflowComboName = L"comboBoxXTextOverflow";
    static constexpr const wchar_t* kYOverflowComboName = L"comboBoxYTextOverflow";
    static constexpr const wchar_t* kOverrideXOverflowButtonName = L"buttonOverrideXTextOverflow";
    static constexpr const wchar_t* kOverrideYOverflowButtonName = L"buttonOverrideYTextOverflow";
    static constexpr const wchar_t* kSizeBoxName = L"numericUpDownFontSize";

    // The size box: from -10 to 96 points, two decimals, half a point per step.
    static constexpr double kSizeMinimum = -10.0;
    static constexpr double kSizeMaximum = 96.0;
    static constexpr std::int32_t kSizeDecimalPlaces = 2;
    static constexpr double kSizeIncrement = 0.5;

    // The style box's items; an item's index is the style value (1 bold, 2 italic, 4 underline,
    // 8 strikeout).
    static constexpr std::uint32_t kStyleCount = 16;
    static const wchar_t* const kStyleTexts[kStyleCount];
    // The families offered, in the order offered (not sorted), of which only the installed ones
    // reach the family box.
    static constexpr std::uint32_t kCandidateFamilyCount = 240;
    static const wchar_t* const kCandidateFamilies[kCandidateFamilyCount];

    using StringList = Array<String>;

    LFontSelectionPanel(const ControlRCPtr& parent, const String& name);

    // Shows the font (which must not be empty) with the application font and the parent font it
    // inherits from (either may be empty) and where it inherits from; posts nothing. 0.
    NVRESULT LoadFontSettings(const ConstRCPtr<LFontDescriptor>& font,
                              const ConstRCPtr<LFontDescriptor>& appFont,
                              const ConstRCPtr<LFontDescriptor>& parentFont, bool inheritsFromParent);
    // A new font holding the fields set here (the size as the box holds it, not rounded) and
    // where it inherits from. The descriptor the output held before is released, not changed. 0.
    NVRESULT StoreFontSettings(RCPtr<LFontDescriptor>& font, bool& inheritsFromParent);

    // Empties the list and fills it with the installed candidates in candidate order: 0, or
    // E_FAIL when none is installed.
    static NVRESULT FillFontNameList(StringList& names);
    // Appends the overflow items of an axis, whose index is the overflow value: "Clip", "Expand"
    // and "Wrap" for 0 (x), "Clip" and "Expand" for 1 (y): 0. E_FAIL, nothing appended, for any
    // other axis.
    static NVRESULT FillTextOverflowCombos(std::int32_t axis, StringList& items);

    // Every child's change: the override that switched brings its box along (and shows the
    // inherited value when switched off), then one "NID_VALUE_CHANGE" unless loading. 1.
    NVRESULT OnValueChange(const NotificationDistributorRCPtr& sender,
                           const ConstNotificationRCPtr& notification);

    // The children the panel finds below itself, each with the member that keeps it.
    static EditorControl::ChildTable GetChildTable();

protected:
    NVRESULT InitializeEditor() override;

private:
    // The fields an unset field of the font shows, taken from the application or parent font.
    struct InheritedFont
    {
        String family;
        float size = 0.0f;
        std::int32_t style = LFontDescriptor::kNotSet;
        std::int32_t xOverflow = LFontDescriptor::kNotSet;
        std::int32_t yOverflow = LFontDescriptor::kNotSet;
    };

    const InheritedFont& InheritedSource() const;
    // The family in the family box: its item when listed (exactly, letter case counting), else
    // no item and the family as the box's text.
    void ShowFamily(const String& family);
    void ShowSize(double size);
    static void FillCombo(LComboBox& combo, const StringList& items);
    bool IsSender(const ControlRCPtr& child, const NotificationDistributorRCPtr& sender) const;

    RCPtr<LButton> mOverrideFamilyButton;
    RCPtr<LButton> mOverrideStyleButton;
    RCPtr<LButton> mOverrideSizeButton;
    RCPtr<LButton> mFromParentButton;
    RCPtr<LButton> mFromAppButton;
    RCPtr<LButton> mRelativeButton;
    RCPtr<LComboBox> mFamilyCombo;
    RCPtr<LComboBox> mStyleCombo;
    RCPtr<LNumericUpDown> mSizeBox;
    InheritedFont mAppFont;
    InheritedFont mParentFont;
    RCPtr<LButton> mOverrideXOverflowButton;
    RCPtr<LButton> mOverrideYOverflowButton;
    RCPtr<LComboBox> mXOverflowCombo;
    RCPtr<LComboBox> mYOverflowCombo;
    ConstRCPtr<LFontDescriptor> mParentFontDescriptor;
};
} // namespace NV

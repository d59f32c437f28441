#pragma once
// LColorizerEditPanel: the editor panel of a visual part's colorizer and of the part's alpha
// modulation. An on/off button says whether the part has a colorizer at all; a drop-down picks
// the fill (solid, linear or radial gradient, in this order, as the skin lists them); two colour
// selectors give the colour and the gradient's end colour; four up-downs the gradient's start and
// end points; one more the alpha modulation from 0 to 1.
//
// The panel keeps no colorizer: SetColorizer loads one into the controls without reporting, and
// GetColorizer makes one from them through the colorizer registry, which answers a registered
// colorizer of equal content (a named colour among them) before it registers a new one. Every
// change the user makes is reported once as "NID_VALUE_CHANGE".
//
// Sections open and close by growing and shrinking along the vertical axis: the fill row and the
// colour while the colorizer is on, the gradient row only for a gradient fill; the
// alpha-modulation row always stays.
//
// User-interface thread only.
#include "Controls/LPanel.h"
#include "SkinEditor/LEditorControl.h"

#include <cstdint>

namespace NV
{
class LButton;
class LColorizer;
class LColorizerColorSelectorPanel;
class LComboBox;
class LNumericUpDown;

class LColorizerEditPanel : public LEditorControl<LPanel, LColorizerEditPanel>
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.ColorizorPanel";
    // The vertical axis, along which the sections open and close.
    static constexpr std::int32_t kAxis = 1;
    // The gradient points' range and the alpha modulation's step.
    static constexpr double kPointLimit = 9999;
    static constexpr double kAlphaModulationStep = 0.005;
    static constexpr std::int32_t kDecimalPlaces = 3;

    LColorizerEditPanel(const ControlRCPtr& parent, const String& name);
    ~LColorizerEditPanel() override;

    // Empties the colorizer and, while the button is off, leaves it at that (the alpha
    // modulation untouched). Else the colorizer of the controls and the alpha modulation. No fill
    // type chosen counts as solid. 0.
    NVRESULT GetColorizer(ConstRCPtr<LColorizer>& colorizer, float& alphaModulation);
    // Loads the colorizer (none: the button off) and the alpha modulation, reporting nothing. A
    // solid colorizer leaves the gradient controls as they are. 0.
    NVRESULT SetColorizer(const ConstRCPtr<LColorizer>& colorizer, float alphaModulation);
    // Not optional: the button is switched on (reported like a click when that changes it) and
    // disabled. Optional: the button is enabled again. 0.
    NVRESULT SetColorizerOptional(bool optional);
    // Hides the header and the editors, or shows the header and, while the button is on, the
    // editors. The alpha-modulation row stays. 0.
    NVRESULT SetCollapsed(bool collapsed);
    // Shows the colour and the fill row, and the gradient row for a gradient fill; or hides all
    // three.
    void UpdateEditorVisibility(bool show);

    // The button or the fill type changed: the editors follow; reported unless loading. 1.
    NVRESULT OnEnabledChange(const NotificationDistributorRCPtr& sender,
                             const ConstNotificationRCPtr& notification);
    // A colour, a point or the alpha modulation changed: reported unless loading. 1.
    NVRESULT OnChildValueChange(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification);

    // The children the panel finds below itself, each with the member that keeps it.
    static EditorControl::ChildTable GetChildTable();

protected:
    NVRESULT InitializeEditor() override;

private:
    bool IsEnabledOn() const;
    // The fill type: the drop-down's selected index, solid when nothing is chosen.
    std::int32_t GetFillType() const;

    RCPtr<LColorizerColorSelectorPanel> mColorSelector;
    RCPtr<LColorizerColorSelectorPanel> mColorSelectorPanelGradientEndColor;
    RCPtr<LPanel> mPanelAlphaMod;
    RCPtr<LNumericUpDown> mNumericUpDownAlphaMod;
    RCPtr<LNumericUpDown> mGradientStartX;
    RCPtr<LNumericUpDown> mGradientStartY;
    RCPtr<LNumericUpDown> mGradientEndX;
    RCPtr<LNumericUpDown> mGradientEndY;
    RCPtr<LComboBox> mComboBoxFillType;
    RCPtr<LButton> mButtonEnabled;
    RCPtr<LPanel> mPanelEditColorizer;
    RCPtr<LPanel> mGradientEditPanel;
    RCPtr<LPanel> mPanelHeader;
    RCPtr<LPanel> mPanelFillType;
};
} // namespace NV

#pragma once
// LNumericUpDown: a number field with step buttons ("Framework.NumericUpDown"). It is a panel whose
// skin gives it three parts: the text box "textBox", which shows the number and takes typed
// ones, and the buttons "buttonUp" and "buttonDown", which step it by the increment while held
// (at the press, after 0.3 s, then every 0.1 s) and once for Up and Down typed in the box.
//
// The number is the control's value in its range (linear, or exponential for scale type 1),
// shown with a fixed number of decimal places. Every change of the value writes the text anew
// and runs the box's validation, which reads the number back from the text: a value with more
// digits than the places show is thus set once more to what the text shows, so that the value
// always equals its text. Typed text that is no number (a misplaced '-', two points, nothing)
// is replaced by the current value's text, and a typed number is clamped into the range.
//
// The box admits digits only, a point when decimals show, and '-' when the range reaches below 0.
// Until the up-down is created its box keeps the text and filter of its skin: the first change of
// value, range or decimal places after that shows the number.
//
// Each part is optional: without the box nothing is shown, without a button that step is absent.
//
// List rows use it as their numeric in-place editor (IListItemEditor).
#include "ControlBase/IListItemEditor.h"
#include "Controls/LPanel.h"

#include <cstdint>

namespace NV
{
class LButton;
class LTextBox;

class LNumericUpDown : public LPanel, public IListItemEditor
{
public:
    using String = LPanel::String;

    static constexpr const wchar_t* kClassName = L"Framework.NumericUpDown";
    // The key words of Up and Down pressed without modifiers.
    static constexpr std::uint32_t kUpKeyWord = 0x20260000;
    static constexpr std::uint32_t kDownKeyWord = 0x20280000;

    LNumericUpDown(const ControlRCPtr& parent, const String& name);
    ~LNumericUpDown() override;

    // --- Overrides of the control's operations ------------------------------------------------
    // Once created, the up-down's own handlers (its parts' notifications) first, then the panel's.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // The value becomes the number the text begins with (0 when it begins with none). 0.
    NVRESULT SetText(const String& text) override;
    // The text follows the value, then the box validates it.
    void OnValueChanged() override;
    // E_FAIL for max < min (or bounds that do not compare); E_INVALIDARG for a scale type other
    // than 0 and 1, or 1 without both bounds above 0. Otherwise the range is stored (the
    // normalised value stays), the filter and the text follow: 0.
    NVRESULT SetRange(double minimum, double maximum, std::int32_t scaleType) override;
    // Up and Down click the up and down buttons (simulated); other keys go on as in a panel.
    NVRESULT BubbleKey(const RCPtr<LKeyParam>& key) override;
    // The panel's, then the parts bound, auto-repeat switched on for the buttons, the filter
    // built and the parts' notifications subscribed. The panel's result.
    NVRESULT Initialize() override;
    // The common create parameters, then "DECIMAL_PLACES", "INCREMENT", "RANGE_MIN", "RANGE_MAX"
    // and "RANGE_TYPE" through the list rows' numeric-editor reader.
    NVRESULT ApplyCommonCreateParams() override;
    // The up-down takes the focus (and passes it to its box); the buttons never do. 0.
    NVRESULT OnCreated() override;

    // --- List-row editor ----------------------------------------------------------------------
    EditorKind GetEditorKind() const override { return kNumericUpDown; }
    const wchar_t* GetValueNotificationName() const override;
    // A negative count is ignored (1); else stored, the filter and the text follow: 0.
    NVRESULT SetDecimalPlaces(std::int32_t places) override;
    // The step of one button repeat, in the value's units. 0.
    NVRESULT SetIncrement(double increment) override;

    // --- The up-down's own operations ---------------------------------------------------------
    // The value's text: fixed-point with the decimal places ("%0.0f" without any).
    String FormatValueText() const;
    // The characters the box admits: "0123456789", '.' with decimals, '-' below 0. Given to the
    // box once the up-down is created.
    String BuildAcceptedCharacters();
    // Once created: the box shows FormatValueText (its validated text too), its answer. Before:
    // nothing, 1.
    NVRESULT RefreshText();

    std::int32_t GetDecimalPlaces() const { return mDecimalPlaces; }
    double GetIncrement() const { return mIncrement; }
    const RCPtr<LTextBox>& GetTextBox() const { return mTextBox; }
    const RCPtr<LButton>& GetUpButton() const { return mUpButton; }
    const RCPtr<LButton>& GetDownButton() const { return mDownButton; }

    // --- Handlers of the parts' notifications -------------------------------------------------
    // The box's validation: passed on from the up-down first; then, unless refused, text that is
    // no number is replaced by the current value's, a number is clamped into the range and
    // becomes the value, and the text is rewritten where the value changed or sits at an end of
    // the range or at 0. 1.
    NVRESULT OnTextBoxValidating(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    // Passed on from the up-down. 1.
    NVRESULT OnTextBoxValidated(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    // One step up or down by the increment, kept in the range. 1.
    NVRESULT OnButtonAutoRepeat(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);

private:
    using OwnHandlers = LNotificationHandler<LNumericUpDown>;

    double CurrentNumber() const { return NormalizedToValue(GetValue()); }

    RCPtr<OwnHandlers> mUpDownHandlers;
    RCPtr<LTextBox> mTextBox;
    RCPtr<LButton> mUpButton;
    RCPtr<LButton> mDownButton;
    double mIncrement = 1.0;
    std::int32_t mDecimalPlaces = 0;
};
} // namespace NV

#pragma once
// LMultiStateButton: a push button whose value runs through a fixed number of states
// ("Framework.MultiStateButton"). Each click moves it to the next state, and from the last back
// to 0, when its auto value set is on ("AUTO_VALUE_SET"); the checked combo box sets the state of
// its three-state box directly to show none, some or all items ticked.
//
// The state is the value in the range 0 .. N - 1 ("NUMBER_OF_STATES"), rounded; a count below 1
// counts as 1. Each state has the button's seven looks, state s using 7s to 7s + 6 in the order
// normal, hover, pressed, focused, focused hover, focused pressed, disabled; with two states these
// are the button's off and on looks. It never acts as a radio button.
#include "Controls/LButton.h"

#include <cstdint>

namespace NV
{
class LMultiStateButton : public LButton
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.MultiStateButton";
    // Looks per state.
    static constexpr std::uint32_t kLooksPerState = 7;

    LMultiStateButton(const ControlRCPtr& parent, const String& name);

    // The look follows the state.
    void OnValueChanged() override;
    // The control's click, then the next state when the auto value set is on.
    void LeftClicked(const RCPtr<LMouseButtonParam>& button) override;
    // The button's (a negative result is returned as it is), then "NUMBER_OF_STATES".
    NVRESULT Initialize() override;
    // E_FAIL for true, nothing changed; 0 for false.
    NVRESULT SetRadio(bool radio) override;
    // The look of the state and the conditions; while a simulated click shows its pressed look,
    // that look stays. A passive button shows its state's normal look.
    NVRESULT UpdateLook() override;
    // The button's simulated click, showing the state's pressed look (focused: 7s + 5).
    NVRESULT SimulateClick() override;

    // The state: the value in the range, rounded half away from zero.
    std::uint32_t GetState() const;
    // The number of states, 1 .. N.
    std::uint32_t GetStateCount() const;

private:
    // The next state (0 after the last), when the auto value set is on.
    void AdvanceState();

    bool mShowingSimulatedPress = false;
};
} // namespace NV

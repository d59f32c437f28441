// upDownDemo: a level in decibels with one decimal place and a MIDI channel, each a numeric
// up-down, and a three-state button. An up-down shows its number from the first change after it
// is built, so that its owner's range and places come first: the setup gives each its number.
#include "Controls/LNumericUpDown.h"
#include "tests/Controls/Demos/DemoSetup.h"

namespace
{
void SetNumber(const NV::ControlRCPtr& panel, const wchar_t* name, double number)
{
    const NV::ControlRCPtr control = panel ? panel->FindChildByName(name) : NV::ControlRCPtr();
    if (auto* upDown = dynamic_cast<NV::LNumericUpDown*>(control.Get()))
        upDown->SetValueAndRead(number);
}

void SetUp(const NV::ControlRCPtr& demo, std::uint32_t)
{
    const NV::ControlRCPtr panel = demo->FindChildByName(L"panel");
    SetNumber(panel, L"level", -6.0);
    SetNumber(panel, L"channel", 10.0);
}

[[maybe_unused]] const bool registered = ControlDemos::RegisterSetup(L"upDownDemo", &SetUp);
} // namespace

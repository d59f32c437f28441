// textDemo: a light text box with a cue for the device's name and a dark one holding the serial
// number, read-only. A descriptor gives a text box its cue but no content and no read-only flag.
#include "Controls/LTextBox.h"
#include "tests/Controls/Demos/DemoSetup.h"

namespace
{
void SetUp(const NV::ControlRCPtr& demo, std::uint32_t)
{
    const NV::ControlRCPtr panel = demo->FindChildByName(L"panel");
    const NV::ControlRCPtr serial = panel ? panel->FindChildByName(L"serial") : NV::ControlRCPtr();
    if (auto* box = dynamic_cast<NV::LTextBox*>(serial.Get()))
    {
        box->SetText(NV::LTextBox::String(L"KRT25-0042-1206"));
        box->SetReadOnly(true);
    }
}

[[maybe_unused]] const bool registered = ControlDemos::RegisterSetup(L"textDemo", &SetUp);
} // namespace

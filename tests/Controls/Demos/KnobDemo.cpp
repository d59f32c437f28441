// knobDemo: two 64-frame knobs, one turned around its centre and one dragged along, each set part
// of the way round.
#include "Controls/LKnob.h"
#include "tests/Controls/Demos/DemoSetup.h"

namespace
{
void SetUp(const NV::ControlRCPtr& demo, std::uint32_t)
{
    const NV::ControlRCPtr panel = demo->FindChildByName(L"panel");
    if (!panel)
        return;
    if (const NV::ControlRCPtr cutoff = panel->FindChildByName(L"cutoff"))
        cutoff->SetValue(0.3);
    if (const NV::ControlRCPtr resonance = panel->FindChildByName(L"resonance"))
        resonance->SetValue(0.6);
}

[[maybe_unused]] const bool registered = ControlDemos::RegisterSetup(L"knobDemo", &SetUp);
} // namespace

// combosDemo: a combo view above a slider and a combo slider. Only an owner gives a combo its
// range: both show 0 to 127, and start half way.
#include "Controls/LComboSlider.h"
#include "Controls/LComboView.h"
#include "tests/Controls/Demos/DemoSetup.h"

namespace
{
void SetUp(const NV::ControlRCPtr& demo, std::uint32_t)
{
    const NV::ControlRCPtr panel = demo->FindChildByName(L"panel");
    if (!panel)
        return;
    for (const wchar_t* name : {L"comboView", L"comboSlider"})
    {
        if (const NV::ControlRCPtr combo = panel->FindChildByName(name))
        {
            combo->SetRange(0.0, 127.0, 0);
            combo->SetValue(0.5);
        }
    }
    if (const NV::ControlRCPtr under = panel->FindChildByName(L"under"))
        under->SetValue(0.3);
}

[[maybe_unused]] const bool registered = ControlDemos::RegisterSetup(L"combosDemo", &SetUp);
} // namespace

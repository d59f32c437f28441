// slidersDemo: a flat, a centred, a slanted and an upright slider on a panel, each set part of the
// way along its track, so that the first shot shows every thumb away from its start.
#include "Controls/LSlider.h"
#include "tests/Controls/Demos/DemoSetup.h"

namespace
{
void SetUp(const NV::ControlRCPtr& demo, std::uint32_t)
{
    const NV::ControlRCPtr panel = demo->FindChildByName(L"panel");
    if (!panel)
        return;
    const struct
    {
        const wchar_t* name;
        double value;
    } sliders[] = {{L"flat", 0.35}, {L"centred", 0.5}, {L"slanted", 0.6}, {L"upright", 0.3}};
    for (const auto& slider : sliders)
    {
        if (const NV::ControlRCPtr control = panel->FindChildByName(slider.name))
            control->SetValue(slider.value);
    }
}

[[maybe_unused]] const bool registered = ControlDemos::RegisterSetup(L"slidersDemo", &SetUp);
} // namespace

// comboBoxDemo: three combo boxes (one opening downwards, an editable one that adds the names
// typed into it, one near the bottom that opens upwards) beside a checked combo box of ports with
// icons, one port ticked to begin with. Only an owner switches adding typed names on and ticks
// items.
#include "Controls/LCheckedComboBox.h"
#include "Controls/LComboBox.h"
#include "tests/Controls/Demos/DemoSetup.h"

namespace
{
void SetUp(const NV::ControlRCPtr& demo, std::uint32_t)
{
    const NV::ControlRCPtr panel = demo->FindChildByName(L"panel");
    if (!panel)
        return;
    if (auto* colour = dynamic_cast<NV::LComboBox*>(panel->FindChildByName(L"colour").Get()))
        colour->EnableAddTypedText();
    if (auto* ports = dynamic_cast<NV::LCheckedComboBox*>(panel->FindChildByName(L"ports").Get()))
        ports->SetItemChecked(1, true);
}

[[maybe_unused]] const bool registered = ControlDemos::RegisterSetup(L"comboBoxDemo", &SetUp);
} // namespace

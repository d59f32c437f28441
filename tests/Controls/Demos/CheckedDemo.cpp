// checkedDemo: the update options as a checked list, two of them checked to begin with, beside
// the ports as an icon list. Only an owner checks items.
#include "Controls/LCheckedListBox.h"
#include "tests/Controls/Demos/DemoSetup.h"

namespace
{
void SetUp(const NV::ControlRCPtr& demo, std::uint32_t)
{
    const NV::ControlRCPtr panel = demo->FindChildByName(L"panel");
    const NV::ControlRCPtr options = panel ? panel->FindChildByName(L"options") : NV::ControlRCPtr();
    if (auto* list = dynamic_cast<NV::LCheckedListBox*>(options.Get()))
    {
        list->SetItemChecked(0, true);
        list->SetItemChecked(1, true);
    }
}

[[maybe_unused]] const bool registered = ControlDemos::RegisterSetup(L"checkedDemo", &SetUp);
} // namespace

// basicsDemo: a toggle button, labels, a button with a tool tip and a vertical scroll bar on a
// panel. Only the bar's owner can size its thumb and its page: the thumb covers a quarter of the
// channel, and a click in the channel moves it by a quarter of the range.
#include "Controls/LScrollbar.h"
#include "tests/Controls/Demos/DemoSetup.h"

namespace
{
void SetUp(const NV::ControlRCPtr& demo, std::uint32_t)
{
    const NV::ControlRCPtr panel = demo->FindChildByName(L"panel");
    const NV::ControlRCPtr child = panel ? panel->FindChildByName(L"scrollBar") : NV::ControlRCPtr();
    auto* bar = dynamic_cast<NV::LScrollbar*>(child.Get());
    if (bar == nullptr)
        return;
    bar->mThumbFraction = 0.25;
    bar->mPageSize = 0.25;
    bar->UpdateThumbSize();
    bar->SetValue(0.0);
}

[[maybe_unused]] const bool registered = ControlDemos::RegisterSetup(L"basicsDemo", &SetUp);
} // namespace

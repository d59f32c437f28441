// graphDemo: a graph whose five points are added by hand, each without a descriptor of its own, so
// that the graph makes it from its template at the place its layout gives.
#include "Controls/LGraph.h"
#include "SkinModel/LControlDescriptor.h"
#include "tests/Controls/Demos/DemoSetup.h"
#include "tests/support/FixedLayout.h"

#include <cmath>

namespace
{
void SetUp(const NV::ControlRCPtr& demo, std::uint32_t)
{
    const NV::ControlRCPtr panel = demo->FindChildByName(L"panel");
    const NV::ControlRCPtr graph = panel ? panel->FindChildByName(L"graph") : NV::ControlRCPtr();
    if (!graph)
        return;
    // Where the points lie on the plot's grid (its margin is 14, its grid 364 x 112), as parts of
    // its width and height from the top left; a point is 14 across.
    const struct
    {
        const wchar_t* name;
        double across;
        double down;
    } points[] = {{L"p1", 0.0, 0.875},
                  {L"p2", 0.125, 0.125},
                  {L"p3", 0.375, 0.5},
                  {L"p4", 0.75, 0.375},
                  {L"p5", 1.0, 1.0}};
    for (const auto& point : points)
    {
        NV::ControlRCPtr control(new NV::LControl(nullptr, point.name));
        // Whole pixels, so that a point's edge stays sharp.
        const double x = std::round(14 + 364 * point.across - 7);
        const double y = std::round(14 + 112 * point.down - 7);
        control->SetLayout(ControlTesting::FixedLayout(x, y, 14, 14));
        if (graph->CreateInParent(control, {}) >= 0)
            control->CalculatePlacement();
    }
}

[[maybe_unused]] const bool registered = ControlDemos::RegisterSetup(L"graphDemo", &SetUp);
} // namespace

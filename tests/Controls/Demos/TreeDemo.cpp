// treeDemo: the devices as a tree of three levels. The nodes come from the tree's string table in
// depth-first order as top-level nodes; the setup hangs each under its parent, which expands the
// parent, and leaves nothing chosen.
#include "Controls/LTreeView.h"
#include "tests/Controls/Demos/DemoSetup.h"

#include <cstdint>
#include <iterator>

namespace
{
void SetUpTree(const NV::ControlRCPtr& demo, std::uint32_t)
{
    const NV::ControlRCPtr panel = demo->FindChildByName(L"panel");
    const NV::ControlRCPtr control = panel ? panel->FindChildByName(L"tree") : NV::ControlRCPtr();
    auto* tree = dynamic_cast<NV::LTreeView*>(control.Get());
    if (!tree)
        return;
    // The parent of each node from the second on: the studio unit holds its firmware (the
    // application and the bootloader) and its ports; the update image stands alone.
    const std::int32_t parents[] = {0, 1, 1, 0, 4, 4, -1};
    for (std::uint32_t node = 1; node <= std::size(parents); ++node)
        tree->SetParent(node, parents[node - 1]);
    tree->ClearSelection();
}

[[maybe_unused]] const bool registered = ControlDemos::RegisterSetup(L"treeDemo", &SetUpTree);
} // namespace

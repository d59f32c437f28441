#include "Controls/LTreeViewItem.h"

#include "SkinModel/LLayoutDescriptor.h"

namespace NV
{
LTreeViewItem::LTreeViewItem(const ControlRCPtr& parent, const String& name)
    : LCheckedListBoxItem(parent, name)
{
}

double LTreeViewItem::IndentFor(std::uint32_t level) const
{
    // The box GetCheckBox answers, looked at without counted copies: every row of the tree is
    // indented whenever its content changes height.
    static const String name(kCheckBoxName);
    const auto* const checkBox = dynamic_cast<const LButton*>(PeekChildByName(name));
    const double boxWidth = checkBox != nullptr ? checkBox->GetRect().width : 0.0;
    return static_cast<double>(level) * boxWidth;
}

NVRESULT LTreeViewItem::SetIndent(std::uint32_t level)
{
    const RCPtr<LLayoutDescriptor>& layout = GetLayout();
    if (!layout)
        return E_FAIL;
    const double indent = IndentFor(level);
    // Every refresh of the row asks again; a row indented so already stays as it is. The offset
    // is compared as GetPlacement scales it, without copying the placement's names.
    if (layout->xPosition.absOffset * static_cast<double>(GetEffectiveScale()) == indent)
        return S_OK;
    PositionPlacement position;
    PlacementReference size;
    const NVRESULT read = GetPlacement(0, position, size);
    if (read < 0)
        return read;
    position.absOffset = indent;
    return SetPlacement(0, position, size);
}
} // namespace NV

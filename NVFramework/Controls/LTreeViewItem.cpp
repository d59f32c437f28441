#include "Controls/LTreeViewItem.h"

#include "SkinModel/LLayoutDescriptor.h"

namespace NV
{
LTreeViewItem::LTreeViewItem(const ControlRCPtr& parent, const String& name)
    : LCheckedListBoxItem(parent, name)
{
}

NVRESULT LTreeViewItem::SetIndent(std::uint32_t level)
{
    const RCPtr<LButton> checkBox = GetCheckBox();
    const double boxWidth = checkBox ? checkBox->GetRect().width : 0.0;
    PositionPlacement position;
    PlacementReference size;
    const NVRESULT read = GetPlacement(0, position, size);
    if (read < 0)
        return read;
    position.absOffset = static_cast<double>(level) * boxWidth;
    return SetPlacement(0, position, size);
}
} // namespace NV

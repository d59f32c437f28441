#pragma once
// LTreeViewItem: the row control of a tree view. A checked list box row whose check box expands
// and collapses the node it shows; the tree indents the row by the node's depth.
//
// User-interface thread only.
#include "Controls/LCheckedListBoxItem.h"

#include <cstdint>

namespace NV
{
class LTreeViewItem : public LCheckedListBoxItem
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.TreeViewItem";

    LTreeViewItem(const ControlRCPtr& parent, const String& name);

    // The row's horizontal position offset becomes level times the width of its check box, so
    // that each level starts where the box of the level above ends. SetPlacement's answer;
    // E_FAIL without a layout.
    NVRESULT SetIndent(std::uint32_t level);
    // The offset of a row indented to the level: the level times the check box's width.
    double IndentFor(std::uint32_t level) const;
};
} // namespace NV

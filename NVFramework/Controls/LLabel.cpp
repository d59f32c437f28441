/*
 * Shows a text through its look and, when a look is selected, swaps in that look's text from the
 * string table. It is never focusable, and it offers its whole text as the tool tip while the look
 * cuts the text off.
 */
#include "Controls/LLabel.h"

#include "Settings/LStringTable.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/Pair.h"

namespace NV
{
LLabel::LLabel(const ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

NVRESULT LLabel::SelectLook(std::uint32_t index)
{
    // The base's error is returned before any text changes, and without a string table only the
    // look changes.
    const NVRESULT selected = SetLookWeight(index, 1.0f, true);
    if (selected < 0)
        return selected;
    const RCPtr<LStringTable> table = GetStringTable();
    if (!table)
        return selected;
    const String prefix(kLookTextPrefix);
    Array<Pair<String, String>> entries;
    table->FindKeysWithPrefix(prefix, entries);
    for (std::uint32_t i = 0; i < entries.GetCount(); ++i)
    {
        const Pair<String, String>& entry = *entries.GetAt(i);
        // The number after the prefix, read as far as it goes: "3abc" is look 3, no digits look 0.
        if (entry.first.MidToEnd(prefix.GetLength()).ToInt() == static_cast<std::int64_t>(index))
            SetText(entry.second);
    }
    return selected;
}

NVRESULT LLabel::OnCreated()
{
    SetNotFocusable(true);
    return S_OK;
}

LControl::String LLabel::GetToolTipText()
{
    return IsLabelTextTruncated() ? GetText() : LControl::GetToolTipText();
}
} // namespace NV

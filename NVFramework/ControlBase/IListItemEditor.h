#pragma once
// IListItemEditor: what a list row asks of the editor it shows in place of its text (its child
// "editable"). The editors (text box, combo box, numeric up-down) are controls that build on the
// list controls, so the row cannot know their classes: each editor is an LControl that also
// implements this interface, and the row finds it by a type test on the child.
//
// The editor's text, value and range go through its own LControl operations (SetText, GetText,
// SetValue, SetRange, NormalizedToValue); this adds only what differs by kind. Operations of
// another kind answer E_NOTIMPL (or -1, or the empty text) and change nothing.
#include "ObjectBase/LHolder.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Utilities/Storage/LRCPtrArray.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class IListItemEditor
{
public:
    using String = StringT<wchar_t, char>;
    // A choice list: a shared array of items whose own text is the current text.
    using ChoiceList = LRCPtrArray<LTaggableObject>;

    enum EditorKind : std::int32_t
    {
        kTextBox = 0,
        kComboBox = 1,
        kNumericUpDown = 2,
    };

    virtual ~IListItemEditor() = default;

    virtual EditorKind GetEditorKind() const = 0;
    // The notification the editor posts on itself when the user commits a value: the text box's
    // "NID_TEXTBOX_VALIDATED", the combo box's "NID_SELECTION_CHANGE", the up-down's
    // "NID_VALUE_CHANGE".
    virtual const wchar_t* GetValueNotificationName() const = 0;

    // --- Combo box -------------------------------------------------------------------------------
    // Selects the choice at the index (-1: none) and shows its text.
    virtual NVRESULT SetSelectedIndex(std::int32_t) { return E_NOTIMPL; }
    // Empties the choice list when the combo box has one.
    virtual NVRESULT RemoveAllChoices() { return E_NOTIMPL; }
    // Gives the combo box the list's elements as its choices and selects the one whose text is
    // exactly the list's own text (none when no choice has it). E_INVALIDARG without a list.
    virtual NVRESULT SetChoices(const RCPtr<ChoiceList>&) { return E_NOTIMPL; }
    // The index of the first choice whose text equals the text exactly (case-sensitive), selected
    // in the combo's list; -1 when none does or there is no list.
    virtual std::int32_t SelectChoiceByText(const String&) { return -1; }
    // The text form of the selected choice's data; empty without a list, a selection or data.
    virtual String GetSelectedChoiceText() const { return String(); }

    // --- Numeric up-down -------------------------------------------------------------------------
    // The number of decimal places shown and accepted; a negative count is ignored.
    virtual NVRESULT SetDecimalPlaces(std::int32_t) { return E_NOTIMPL; }
    // The step of the up and down buttons, in the value's units.
    virtual NVRESULT SetIncrement(double) { return E_NOTIMPL; }
};
} // namespace NV

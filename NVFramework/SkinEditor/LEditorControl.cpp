/*
 * Free helpers that every LEditorControl editor shares. They find a child by a "/" path, raise the
 * missing-child error, ask for a new name through the rename dialog, select combo and table rows,
 * set up and refill menu bars, and ask the user through the application's message box. None of
 * them keeps state; each works only on the controls and values it is given.
 */
#include "SkinEditor/LEditorControl.h"

#include "Application/LFrameworkApp.h"
#include "Controls/LListBox.h"
#include "Controls/LMainMenu.h"
#include "Controls/LMultiColumnListBox.h"
#include "Platform/MessageBox.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/LRenameSkinDlg.h"
#include "SkinModel/LMenuDescriptor.h"
#include "Utilities/Storage/DescriptorRegistry.h"

#include <string_view>

namespace NV::EditorControl
{
ControlRCPtr FindOnPath(LControl& control, const StringT<wchar_t, char>& path)
{
    // The view takes the buffer with its explicit length, so the path's end does not depend on a
    // terminator.
    const std::wstring_view text(path.GetBuffer(), static_cast<std::size_t>(path.GetLength()));
    if (text.empty())
        return ControlRCPtr();
    ControlRCPtr current(&control);
    std::size_t start = 0;
    while (current)
    {
        // Trace "panelSkinAndFont/panelFont": the first pass finds "/" at 16 and takes
        // "panelSkinAndFont", with start 17. The second pass finds no "/", takes the rest,
        // "panelFont", and breaks.
        const std::size_t end = text.find(L'/', start);
        const std::wstring_view name = text.substr(start, end == std::wstring_view::npos ? end : end - start);
        // An empty result from FindChild ends the while loop, so a missing step returns none
        // instead of going deeper.
        current = current->FindChild(StringT<wchar_t, char>(std::wstring(name).c_str()));
        if (end == std::wstring_view::npos)
            break;
        start = end + 1;
    }
    return current;
}

void ThrowChildNotFound(const std::type_info& editorClass)
{
    ThrowRuntimeError(ErrorText(kNullPointer, "Child Control Not Found",
                                Platform::TypeName(editorClass) + "::FindChildOnPath", kSource, __LINE__));
}

bool AskNewName(const StringT<wchar_t, char>& kind, const StringT<wchar_t, char>& currentName,
                const StringArrayT<wchar_t, char>& existingNames, StringT<wchar_t, char>& newName)
{
    const RCPtr<LRenameSkinDlg> dialog =
        OpenEditorWindow<LRenameSkinDlg>(LRenameSkinDlg::kDialogName, EditorWindowKind::kOwned);
    if (!dialog)
        return false;
    dialog->Prepare(kind, currentName, existingNames);
    // Any result of RunModal other than 1 counts as a cancel.
    if (dialog->RunModal() != 1)
        return false;
    StringT<wchar_t, char> name;
    dialog->GetNewSkinName(name);
    if (!RegistryNames::IsGivenName(name))
        return false;
    newName = name;
    return true;
}

void SelectItemByText(LComboBox& combo, const StringT<wchar_t, char>& text)
{
    const RCPtr<LListBox>& list = combo.GetListBox();
    // When the combo box has no list box, -1 is passed, which leaves no item selected.
    combo.SetSelectedIndex(list ? list->FindItemByText(text, true) : -1);
}

void SelectRightClickedRow(LMultiColumnListBox* list, const ConstNotificationRCPtr& notification)
{
    const auto* cell =
        notification ? dynamic_cast<const LMultiColumnListBox::LCellParam*>(notification->GetPayload().Get())
                     : nullptr;
    // The row index is checked against the item count before the unsigned cast, so a negative
    // index cannot wrap to a huge row.
    if (cell != nullptr && list && cell->second >= 0 && cell->second < list->GetItemCount())
        list->SetSelection(static_cast<std::uint32_t>(cell->second), -1, true);
}

RCPtr<LMainMenu> FindMenuBar(LControl& dialog, const StringT<wchar_t, char>& path)
{
    const RCPtr<LMainMenu> menuBar = DynamicCast<LMainMenu>(FindOnPath(dialog, path));
    if (menuBar)
        menuBar->SetMenuItemUpdater(dialog.CreateMenuItemUpdater());
    return menuBar;
}

void RefillSubmenu(LMainMenu* menuBar, std::uint32_t menuIndex, std::uint32_t holderIndex,
                   const std::function<void(LMenuItemDescriptor& holder)>& fill)
{
    // When menu is non-empty here, menuBar was non-null, so the SetItem call at the end cannot run
    // on a null bar.
    const RCPtr<LMenuDescriptor> menu = menuBar != nullptr ? menuBar->GetItem(menuIndex) : nullptr;
    if (!menu || menu->GetItemCount() <= holderIndex)
        return;
    const RCPtr<LMenuItemDescriptor> holder = menu->GetItem(holderIndex);
    if (!holder)
        return;
    LMenuDescriptor::Items& items = holder->GetItems();
    // The holder's entries are removed from the last one down, and each removed entry is detached
    // from its parent menu.
    while (items.GetCount() != 0)
    {
        RCPtr<LMenuItemDescriptor> removed;
        items.RemoveItem(items.GetCount() - 1, removed);
        if (removed)
            LMenuDescriptor::SetParentMenu(*removed, nullptr);
    }
    fill(*holder);
    menuBar->SetItem(menuIndex, menu);
}

std::int32_t AskUser(const StringT<wchar_t, char>& text, const StringT<wchar_t, char>& caption,
                     std::uint32_t style)
{
    LFrameworkApp* const app = LFrameworkApp::GetFrameworkApp();
    // Without an application the answer is IDCANCEL, so a caller that asks before closing keeps
    // the editor open.
    return app != nullptr ? app->ShowMessageBox(text, caption, style) : Platform::IDCANCEL;
}

std::int32_t AskToSave(const StringT<wchar_t, char>& text, const StringT<wchar_t, char>& caption)
{
    return AskUser(text, caption, Platform::MB_YESNOCANCEL | Platform::MB_ICONQUESTION);
}
} // namespace NV::EditorControl

#pragma once
// The skin editor's own control classes, registered with a control factory under the class names
// the editor skin uses. A program that links the editor calls it before the framework's start-up:
// the factory keeps the first registration of a name, so these creators stand in place of the
// start-up's placeholders for the same names. The application editor becomes what the request to
// open it opens. S_OK; S_FALSE when a name was registered already (the start-up ran first, say),
// whose dialogs would then not be the editor's.
#include "ControlBase/LControlFactory.h"
#include "SkinEditor/EditorChildTable.h"

#include <string_view>
#include <vector>

namespace NV
{
[[nodiscard]] NVRESULT RegisterSkinEditorClasses(LControlFactory& factory);

// An editor class under one of the skin class names it is registered with, and the lists of
// children a control of that name binds (a size panel's list and that of its sibling choices, say).
struct LEditorClassChildren
{
    const wchar_t* className;
    std::vector<EditorControl::ChildTable> tables;
};
const std::vector<LEditorClassChildren>& GetEditorClassChildren();
// The lists of the skin class; none for a class that is not the editor's.
std::vector<EditorControl::ChildTable> GetEditorChildTables(std::wstring_view className);
} // namespace NV

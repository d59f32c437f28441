/*
 * Registers the skin editor's control classes with a control factory and keeps, for each
 * registered name, the child tables that a control of that name binds. Some classes go in under
 * several names: the look editor under two, and the string property panel and the size-or-position
 * panel under three each, 23 names in all. The children table has one entry for each of those 23
 * names. GetEditorChildTables answers by name from that table, which is built on first use.
 */
#include "SkinEditor/SkinEditorClasses.h"

#include "SkinEditor/LAddEditAppSkinDlg.h"
#include "SkinEditor/LAddEditControlDlg.h"
#include "SkinEditor/LAddEditCreateParamEntryDlg.h"
#include "SkinEditor/LAddEditStringTableEntryDlg.h"
#include "SkinEditor/LAppChildrenPanel.h"
#include "SkinEditor/LAppSkinEditorDlg.h"
#include "SkinEditor/LAppSkinsPanel.h"
#include "SkinEditor/LColorizerColorSelectorPanel.h"
#include "SkinEditor/LColorizerEditPanel.h"
#include "SkinEditor/LControlEditStringPropertyPanel.h"
#include "SkinEditor/LControlSkinEditorDlg.h"
#include "SkinEditor/LEditLookListDlg.h"
#include "SkinEditor/LFontSelectionPanel.h"
#include "SkinEditor/LLookEditPanel.h"
#include "SkinEditor/LNonClientListEditPanel.h"
#include "SkinEditor/LPartEditPanel.h"
#include "SkinEditor/LRenameSkinDlg.h"
#include "SkinEditor/LSizeOrPositionPanel.h"

namespace NV
{
NVRESULT RegisterSkinEditorClasses(LControlFactory& factory)
{
    NVRESULT result = S_OK;
    // Every registration runs even after one fails, so the result is only ever S_OK or S_FALSE:
    // one failure among the 23 gives S_FALSE and the other 22 still go in.
    const auto add = [&](const wchar_t* name, LControlFactory::CreateFunction creator)
    {
        if (factory.RegisterControlClass(name, creator) != S_OK)
            result = S_FALSE;
    };
    add(LAppChildrenPanel::kClassName, &CreateControl<LAppChildrenPanel>);
    add(LAppSkinEditorDlg::kClassName, &CreateControl<LAppSkinEditorDlg>);
    // The opener is installed right after the application editor's class, whether or not that
    // registration returned S_OK.
    LAppSkinEditorDlg::InstallOpener();
    add(LAddEditControlDlg::kClassName, &CreateControl<LAddEditControlDlg>);
    add(LControlSkinEditorDlg::kClassName, &CreateControl<LControlSkinEditorDlg>);
    add(LColorizerColorSelectorPanel::kClassName, &CreateControl<LColorizerColorSelectorPanel>);
    add(LColorizerEditPanel::kClassName, &CreateControl<LColorizerEditPanel>);
    add(LEditLookListDlg::kClassName, &CreateControl<LEditLookListDlg>);
    add(LRenameSkinDlg::kClassName, &CreateControl<LRenameSkinDlg>);
    add(LAddEditStringTableEntryDlg::kClassName, &CreateControl<LAddEditStringTableEntryDlg>);
    add(LAddEditCreateParamEntryDlg::kClassName, &CreateControl<LAddEditCreateParamEntryDlg>);
    add(LFontSelectionPanel::kClassName, &CreateControl<LFontSelectionPanel>);
    add(LPartEditPanel::kClassName, &CreateControl<LPartEditPanel>);
    add(LNonClientListEditPanel::kClassName, &CreateControl<LNonClientListEditPanel>);
    add(LAppSkinsPanel::kClassName, &CreateControl<LAppSkinsPanel>);
    add(LAddEditAppSkinDlg::kClassName, &CreateControl<LAddEditAppSkinDlg>);
    // Both look editor names share one creator and, in the children table, one child table.
    for (const wchar_t* name : {LLookEditPanel::kClassName, LLookEditPanel::kDialogClassName})
        add(name, &CreateControl<LLookEditPanel>);
    // One creator serves all three names; what tells them apart is the mode each name's child
    // table is built with below: create params, string table or child view.
    for (const wchar_t* name : {LControlEditStringPropertyPanel::kChildViewClassName,
                                LControlEditStringPropertyPanel::kStringTableClassName,
                                LControlEditStringPropertyPanel::kCreateParamsClassName})
        add(name, &CreateControl<LControlEditStringPropertyPanel>);
    // Again three names for one class; below, the size name is the only entry with two tables (the
    // size list and its sibling choices), while the min-max size name reuses the size list alone.
    for (const wchar_t* name :
         {LSizeOrPositionPanel::kPositionClassName, LSizeOrPositionPanel::kSizeClassName,
          LSizeOrPositionPanel::kMinMaxSizeClassName})
        add(name, &CreateControl<LSizeOrPositionPanel>);
    return result;
}

const std::vector<LEditorClassChildren>& GetEditorClassChildren()
{
    using Strings = LControlEditStringPropertyPanel;
    using Layout = LSizeOrPositionPanel;
    // Built once, on the first call, and kept for the program's life, so the returned reference
    // stays valid; a name registered above without an entry here would get no tables from
    // GetEditorChildTables.
    static const std::vector<LEditorClassChildren> classes = {
        {LAppChildrenPanel::kClassName, {LAppChildrenPanel::GetChildTable()}},
        {LAppSkinEditorDlg::kClassName, {LAppSkinEditorDlg::GetChildTable()}},
        {LAddEditControlDlg::kClassName, {LAddEditControlDlg::GetChildTable()}},
        {LControlSkinEditorDlg::kClassName, {LControlSkinEditorDlg::GetChildTable()}},
        {LColorizerColorSelectorPanel::kClassName, {LColorizerColorSelectorPanel::GetChildTable()}},
        {LColorizerEditPanel::kClassName, {LColorizerEditPanel::GetChildTable()}},
        {LEditLookListDlg::kClassName, {LEditLookListDlg::GetChildTable()}},
        {LRenameSkinDlg::kClassName, {LRenameSkinDlg::GetChildTable()}},
        {LAddEditStringTableEntryDlg::kClassName, {LAddEditStringTableEntryDlg::GetChildTable()}},
        {LAddEditCreateParamEntryDlg::kClassName, {LAddEditCreateParamEntryDlg::GetChildTable()}},
        {LFontSelectionPanel::kClassName, {LFontSelectionPanel::GetChildTable()}},
        {LPartEditPanel::kClassName, {LPartEditPanel::GetChildTable()}},
        {LNonClientListEditPanel::kClassName, {LNonClientListEditPanel::GetChildTable()}},
        {LAppSkinsPanel::kClassName, {LAppSkinsPanel::GetChildTable()}},
        {LAddEditAppSkinDlg::kClassName, {LAddEditAppSkinDlg::GetChildTable()}},
        {LLookEditPanel::kClassName, {LLookEditPanel::GetChildTable()}},
        {LLookEditPanel::kDialogClassName, {LLookEditPanel::GetChildTable()}},
        {Strings::kCreateParamsClassName, {Strings::GetChildTable(Strings::kCreateParamsMode)}},
        {Strings::kStringTableClassName, {Strings::GetChildTable(Strings::kStringTableMode)}},
        {Strings::kChildViewClassName, {Strings::GetChildTable(Strings::kChildViewMode)}},
        {Layout::kPositionClassName, {Layout::GetChildTable(Layout::kPositionMode)}},
        {Layout::kSizeClassName,
         {Layout::GetChildTable(Layout::kSizeMode), Layout::GetChildTable(Layout::kSiblingChoices)}},
        {Layout::kMinMaxSizeClassName, {Layout::GetChildTable(Layout::kSizeMode)}},
    };
    return classes;
}

std::vector<EditorControl::ChildTable> GetEditorChildTables(std::wstring_view className)
{
    // A linear scan comparing each name's text exactly, case included; the first match wins, and
    // its tables are returned by value.
    for (const LEditorClassChildren& entry : GetEditorClassChildren())
        if (className == entry.className)
            return entry.tables;
    // An unknown or differently cased name gets an empty list rather than an error.
    return {};
}
} // namespace NV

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
void RegisterSkinEditorClasses(LControlFactory& factory)
{
    factory.RegisterControlClass(LAppChildrenPanel::kClassName, &CreateControl<LAppChildrenPanel>);
    factory.RegisterControlClass(LAppSkinEditorDlg::kClassName, &CreateControl<LAppSkinEditorDlg>);
    LAppSkinEditorDlg::InstallOpener();
    factory.RegisterControlClass(LAddEditControlDlg::kClassName, &CreateControl<LAddEditControlDlg>);
    factory.RegisterControlClass(LControlSkinEditorDlg::kClassName, &CreateControl<LControlSkinEditorDlg>);
    factory.RegisterControlClass(LColorizerColorSelectorPanel::kClassName,
                                 &CreateControl<LColorizerColorSelectorPanel>);
    factory.RegisterControlClass(LColorizerEditPanel::kClassName, &CreateControl<LColorizerEditPanel>);
    factory.RegisterControlClass(LEditLookListDlg::kClassName, &CreateControl<LEditLookListDlg>);
    factory.RegisterControlClass(LRenameSkinDlg::kClassName, &CreateControl<LRenameSkinDlg>);
    factory.RegisterControlClass(LAddEditStringTableEntryDlg::kClassName,
                                 &CreateControl<LAddEditStringTableEntryDlg>);
    factory.RegisterControlClass(LAddEditCreateParamEntryDlg::kClassName,
                                 &CreateControl<LAddEditCreateParamEntryDlg>);
    factory.RegisterControlClass(LFontSelectionPanel::kClassName, &CreateControl<LFontSelectionPanel>);
    factory.RegisterControlClass(LPartEditPanel::kClassName, &CreateControl<LPartEditPanel>);
    factory.RegisterControlClass(LNonClientListEditPanel::kClassName,
                                 &CreateControl<LNonClientListEditPanel>);
    factory.RegisterControlClass(LAppSkinsPanel::kClassName, &CreateControl<LAppSkinsPanel>);
    factory.RegisterControlClass(LAddEditAppSkinDlg::kClassName, &CreateControl<LAddEditAppSkinDlg>);
    for (const wchar_t* name : {LLookEditPanel::kClassName, LLookEditPanel::kDialogClassName})
        factory.RegisterControlClass(name, &CreateControl<LLookEditPanel>);
    for (const wchar_t* name : {LControlEditStringPropertyPanel::kChildViewClassName,
                                LControlEditStringPropertyPanel::kStringTableClassName,
                                LControlEditStringPropertyPanel::kCreateParamsClassName})
        factory.RegisterControlClass(name, &CreateControl<LControlEditStringPropertyPanel>);
    for (const wchar_t* name :
         {LSizeOrPositionPanel::kPositionClassName, LSizeOrPositionPanel::kSizeClassName,
          LSizeOrPositionPanel::kMinMaxSizeClassName})
        factory.RegisterControlClass(name, &CreateControl<LSizeOrPositionPanel>);
}
} // namespace NV

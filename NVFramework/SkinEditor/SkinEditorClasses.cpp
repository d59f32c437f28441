#include "SkinEditor/SkinEditorClasses.h"

#include "SkinEditor/LEditLookListDlg.h"

namespace NV
{
void RegisterSkinEditorClasses(LControlFactory& factory)
{
    factory.RegisterControlClass(LEditLookListDlg::kClassName, &CreateControl<LEditLookListDlg>);
}
} // namespace NV

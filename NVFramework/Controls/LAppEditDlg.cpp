#include "Controls/LAppEditDlg.h"

#include "SkinModel/LApplicationDescriptor.h"

namespace NV
{
LAppEditDlg::LAppEditDlg(const ControlRCPtr& parent, const String& name) : LDialog(parent, name) {}

RCPtr<LAppEditDlg> LAppEditDlg::Open()
{
    return RCPtr<LAppEditDlg>();
}

RCPtr<LAppSkin> LAppEditDlg::GetEditorSkin()
{
    return FindAppSkinByName(GetApplicationDescriptor(),
                             AppSkinName(AppSkinName::String(LApplicationDescriptor::kEditorSkinName)));
}

bool LAppEditDlg::TryClose()
{
    return true;
}

LControlEditDlg::LControlEditDlg(const ControlRCPtr& parent, const String& name) : LDialog(parent, name) {}
} // namespace NV

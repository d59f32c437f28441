#include "Controls/LAppEditDlg.h"

namespace NV
{
LAppEditDlg::LAppEditDlg(const ControlRCPtr& parent, const String& name) : LDialog(parent, name) {}

RCPtr<LAppEditDlg> LAppEditDlg::Open()
{
    return RCPtr<LAppEditDlg>();
}

bool LAppEditDlg::TryClose()
{
    return true;
}

LControlEditDlg::LControlEditDlg(const ControlRCPtr& parent, const String& name) : LDialog(parent, name) {}
} // namespace NV

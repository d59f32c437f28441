/*
 * Keeps one process-wide opener that Open calls and SetOpener swaps, finds the editor skin by a
 * fixed name in the running application descriptor, and lets the application dialog close on every
 * exit request.
 */
#include "Controls/LAppEditDlg.h"

#include "SkinModel/LApplicationDescriptor.h"

namespace NV
{
namespace
{
// Null until a library installs an opener; Open then answers an empty pointer.
LAppEditDlg::Opener gOpener = nullptr;
} // namespace

LAppEditDlg::LAppEditDlg(const ControlRCPtr& parent, const String& name) : LDialog(parent, name) {}

RCPtr<LAppEditDlg> LAppEditDlg::Open()
{
    return gOpener != nullptr ? gOpener() : RCPtr<LAppEditDlg>();
}

LAppEditDlg::Opener LAppEditDlg::SetOpener(Opener opener)
{
    const Opener previous = gOpener;
    gOpener = opener;
    return previous;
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

#pragma once
// LAppEditDlg: the skin editor's application dialog, and LControlEditDlg, its control dialog.
// The framework application needs to recognise them among its root windows (a skin change
// leaves them alone, an exit asks the application dialog first) and to open the application
// dialog on request. These are the parts it relies on; the editor's dialogs, in the skin editor's
// library above the application, derive from them, and that library installs how the application
// editor opens. A program that links no editor (the updater) installs nothing, and the request to
// open it does nothing.
#include "Controls/LDialog.h"
#include "ObjectBase/RCPtr.h"
#include "SkinModel/LAppSkin.h"

namespace NV
{
class LAppEditDlg : public LDialog
{
public:
    LAppEditDlg(const ControlRCPtr& parent, const String& name);

    // Opens the application editor in a root window of its own, through the installed opener;
    // none without one.
    static RCPtr<LAppEditDlg> Open();
    using Opener = RCPtr<LAppEditDlg> (*)();
    // Installs the opener (null: none) and answers the previous one.
    static Opener SetOpener(Opener opener);
    // The skin every editor window is built from: the last application skin of the running
    // descriptor named "Framework.Skinning" (case ignored) without suffixes; empty when there is
    // none.
    static RCPtr<LAppSkin> GetEditorSkin();
    // Asked before the application exits: false keeps the dialog (and the application) open.
    virtual bool TryClose();
};

class LControlEditDlg : public LDialog
{
public:
    LControlEditDlg(const ControlRCPtr& parent, const String& name);
};
} // namespace NV

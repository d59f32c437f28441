#include "SkinEditor/EditorWindows.h"

#include "Application/LFrameworkApp.h"
#include "Application/OSWindow.h"
#include "Controls/LAppEditDlg.h"

namespace NV
{
ControlRCPtr OpenEditorWindow(const StringT<wchar_t, char>& controlName, EditorWindowKind kind,
                              const std::function<bool(LControl&)>& accepts)
{
    const RCPtr<LAppSkin> skin = LAppEditDlg::GetEditorSkin();
    LFrameworkApp* const app = LFrameworkApp::GetFrameworkApp();
    if (!skin || app == nullptr)
        return ControlRCPtr();
    const bool topLevel = kind == EditorWindowKind::kTopLevel;
    const RCPtr<LRootWindow> rootWindow =
        app->OpenRootWindowByName(controlName, skin, topLevel, true, topLevel, false);
    if (!rootWindow)
        return ControlRCPtr();
    const ControlRCPtr control = rootWindow->GetRootControl();
    if (!control || !accepts || !accepts(*control))
    {
        // Not what the opener can use: the window ends at the next idle pass, as a window whose
        // control could not be built does.
        rootWindow->SetPendingValue(0);
        return ControlRCPtr();
    }
    if (topLevel)
    {
        if (IWindowOSServices* os = rootWindow->GetOSServices())
        {
            os->Show(OSWindow::SW_SHOWNORMAL);
            os->BringToTop();
        }
    }
    return control;
}
} // namespace NV

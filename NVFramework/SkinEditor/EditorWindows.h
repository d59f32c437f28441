#pragma once
// How every window of the skin editor is opened: its control is a top-level control of the
// editor skin ("Framework.Skinning", LAppEditDlg::GetEditorSkin), built by the application into a
// root window of its own, and used only when it is of the class the opener expects.
//
// A top-level editor (the application editor, a control edit dialog) gets a window without
// owner, with caption, system menu and minimise box but no maximise box, shown and raised at
// once; it is modeless. A sub-dialog gets a window owned by the active root window with caption
// and system menu only; its opener fills it and runs it with LDialog::RunModal.
//
// Without the editor skin, without the named control in it, or without a framework application,
// nothing opens. A window whose root control is missing or of another class is closed (it goes
// at the next idle pass, never shown) rather than left open behind the opener's back.
#include "Application/LRootWindow.h"
#include "ControlBase/LControl.h"
#include "Utilities/Storage/StringT.h"

#include <functional>

namespace NV
{
enum class EditorWindowKind
{
    kTopLevel,
    kOwned,
};

// The root control of a new editor window for the named control of the editor skin, when
// `accepts` takes it; none otherwise (see above).
ControlRCPtr OpenEditorWindow(const StringT<wchar_t, char>& controlName, EditorWindowKind kind,
                              const std::function<bool(LControl&)>& accepts);

// The same, the root control downcast to the class T the opener expects.
template <class T>
RCPtr<T> OpenEditorWindow(const StringT<wchar_t, char>& controlName, EditorWindowKind kind)
{
    return DynamicCast<T>(OpenEditorWindow(
        controlName, kind, [](LControl& control) { return dynamic_cast<T*>(&control) != nullptr; }));
}
} // namespace NV

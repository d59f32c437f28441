#pragma once
// The editor fixture over the sample skin root and the editor skin the build writes, for the
// entry dialogs: the editor's classes registered, and a dialog of the editor skin opened as its
// opener opens it.
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/SkinEditorClasses.h"
#include "tests/support/LEditorHarness.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace EntryDialogTesting
{
using NV::ControlRCPtr;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

inline void RegisterEditorClasses(NV::LControlFactory& factory)
{
    EXPECT_EQ(NV::RegisterSkinEditorClasses(factory), S_OK);
}

inline std::unique_ptr<EditorTesting::LEditorHarness> SampleHarness()
{
    return std::make_unique<EditorTesting::LEditorHarness>(
        [](const std::filesystem::path& root)
        {
            const auto options =
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
            std::filesystem::copy(SKIN_EDITOR_SAMPLE_DIR, root, options);
            std::filesystem::copy(EDITOR_SKIN_DIR, root, options);
        },
        &RegisterEditorClasses);
}

inline std::string Utf8(const String& text)
{
    return text.ToCharString().GetBuffer();
}

// The window record of the control's root window.
inline EditorTesting::LEditorTestApplication::Window* WindowOf(EditorTesting::LEditorHarness& harness,
                                                               const NV::LControl& control)
{
    return harness.app->Find(NV::DynamicCast<NV::LRootWindow>(control.GetTopRootWindowRef()));
}

// The window at the size the skin gives its root control, so that clicks reach every part of it.
inline void SizeToSkin(NV::LRootWindow& window)
{
    const ControlRCPtr root = window.GetRootControl();
    auto* os = dynamic_cast<ControlTesting::FakeOSWindow*>(window.GetOSServices());
    if (!root || os == nullptr || !root->GetDescriptor() || !root->GetDescriptor()->GetLayout())
        return;
    const RCPtr<NV::LLayoutDescriptor> layout = root->GetDescriptor()->GetLayout();
    const auto width = static_cast<std::int32_t>(layout->xSize.absOffset);
    const auto height = static_cast<std::int32_t>(layout->ySize.absOffset);
    os->clientSize = {width, height};
    window.OnWindowResized(width, height);
}

// The dialog's window at its skin's size, made the active one as during its modal run (so that
// typed keys reach it).
inline void ShowAtSkinSize(EditorTesting::LEditorHarness& harness, NV::LControl& dialog)
{
    auto* window = WindowOf(harness, dialog);
    if (window == nullptr)
        return;
    window->os->active = true;
    SizeToSkin(*window->os->rootWindow);
}

// A sub-dialog of the editor skin as its opener makes it, shown at its size.
template <class T>
RCPtr<T> OpenSubDialog(EditorTesting::LEditorHarness& harness)
{
    const RCPtr<T> dialog = NV::OpenEditorWindow<T>(String(T::kDialogName), NV::EditorWindowKind::kOwned);
    if (dialog)
        ShowAtSkinSize(harness, *dialog);
    return dialog;
}

// Types the text into the control at the path and presses Return there.
inline void TypeAndConfirm(NV::LRootWindow& window, const std::wstring& path, const std::wstring& text)
{
    constexpr std::uint8_t kReturnKey = 0x0D;
    EditorTesting::Type(path, text)(window);
    window.DeliverKey(NV::LKeyParam::Create(NV::KeyCode(kReturnKey, 0), true));
}
} // namespace EntryDialogTesting

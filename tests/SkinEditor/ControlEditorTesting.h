#pragma once
// The control edit dialogs over the sample application's skin root and the editor skin the build
// writes: the editor fixture with the editor's classes, plain panels standing in for the editor
// panels the dialog's layout holds that are not built yet (the editor's own classes come first
// and keep their names), and the ways a user reaches the dialogs: the application editor, the
// menu commands on a dialog's window, its close box.
#include "AppEditorTesting.h"

#include "Controls/LPanel.h"
#include "SkinEditor/LControlSkinEditorDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace ControlEditorTesting
{
namespace fs = std::filesystem;
using NV::ControlRCPtr;
using NV::LControlSkinEditorDlg;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

// Every editor class is built and registered by the editor's own registration.
inline void RegisterEditorAndStandIns(NV::LControlFactory& factory)
{
    EXPECT_EQ(NV::RegisterSkinEditorClasses(factory), S_OK);
}

inline std::unique_ptr<EditorTesting::LEditorHarness> SampleHarness()
{
    return std::make_unique<EditorTesting::LEditorHarness>(
        [](const fs::path& root)
        {
            const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
            fs::copy(SKIN_EDITOR_SAMPLE_DIR, root, options);
            fs::copy(EDITOR_SKIN_DIR, root, options);
        },
        &RegisterEditorAndStandIns);
}

inline std::string Narrow(const String& text)
{
    return text.ToCharString().GetBuffer();
}

// The fixture's record of the window the control runs in.
inline EditorTesting::LEditorTestApplication::Window* WindowOf(EditorTesting::LEditorHarness& harness,
                                                               const NV::LControl& control)
{
    return harness.app->Find(NV::DynamicCast<NV::LRootWindow>(control.GetTopRootWindowRef()));
}

// The menu item as the menu bar's popup delivers it: its command posted on the dialog's window
// with the item as payload.
inline void ChooseMenuItem(const LControlSkinEditorDlg& dialog, const RCPtr<NV::LMenuItemDescriptor>& item)
{
    ASSERT_TRUE(item);
    const auto param = NV::LMenuActivationParam::Create(item, 0);
    dialog.GetTopRootWindowRef()->GetDistributor()->PostNotification(
        NV::LNotification::Create(item->GetCommand().GetBuffer(), RCPtr<NV::LRefCountedObject>(param)));
}

inline void ChooseCommand(const LControlSkinEditorDlg& dialog, const wchar_t* command)
{
    ChooseMenuItem(dialog, NV::MakeRC<NV::LMenuItemDescriptor>(L"Item", command, true, false, false));
}

// The go-to-child submenu's holder in the dialog's menu bar.
inline RCPtr<NV::LMenuItemDescriptor> GotoChildHolder(const LControlSkinEditorDlg& dialog)
{
    const RCPtr<NV::LMenuDescriptor> menu =
        dialog.GetMenuBar() ? dialog.GetMenuBar()->GetItem(LControlSkinEditorDlg::kGotoMenuIndex) : nullptr;
    if (!menu || menu->GetItemCount() <= LControlSkinEditorDlg::kGotoChildHolderIndex)
        return RCPtr<NV::LMenuItemDescriptor>();
    return menu->GetItem(LControlSkinEditorDlg::kGotoChildHolderIndex);
}

// An edit of the edited copy as a page makes one: a new layout moved along x.
inline void EditLayout(const LControlSkinEditorDlg& dialog, double dx = 7)
{
    const RCPtr<NV::LLayoutDescriptor> layout = dialog.GetEditedCopy()->GetLayout()->Copy();
    layout->xPosition.absOffset += dx;
    dialog.GetEditedCopy()->SetLayout(layout);
}
} // namespace ControlEditorTesting

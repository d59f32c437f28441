#pragma once
// The set-up the editor panels' tests share: an editor harness over a skin root, an editor dialog
// of the editor skin opened as a sub-dialog, the panel under test found in it by path, and a probe
// of what the panel posts. A dialog or panel that is not there fails the test at once and leaves
// the rest empty.
#include "Controls/LDialog.h"
#include "Notification/NotificationNames.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/SkinEditorClasses.h"
#include "tests/SkinEditor/ColorPanelTesting.h"
#include "tests/support/LEditorHarness.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>

namespace EditorPanelTesting
{
template <class P>
struct PanelFixture
{
    // root: the descriptor's text, or what fills the skin root (as LEditorHarness takes them).
    template <class Root>
    PanelFixture(const Root& root, const wchar_t* dialogName, const wchar_t* panelPath,
                 std::initializer_list<const wchar_t*> posts = {NV::NID_VALUE_CHANGE})
        : harness(root, &NV::RegisterSkinEditorClasses)
    {
        dialog = NV::OpenEditorWindow<NV::LDialog>(dialogName, NV::EditorWindowKind::kOwned);
        EXPECT_TRUE(dialog);
        if (!dialog)
            return;
        panel = ColorPanelTesting::At<P>(*dialog, panelPath);
        EXPECT_TRUE(panel);
        if (panel)
            probe = harness.Probe(NV::ControlRCPtr(panel), posts);
    }

    // The panel's child at the path, as a T; none when missing or of another class.
    template <class T = NV::LControl>
    NV::RCPtr<T> Child(const std::wstring& path) const
    {
        return ColorPanelTesting::At<T>(*panel, path.c_str());
    }
    // The posts of every probed identifier since the last call.
    std::size_t TakeReports() const
    {
        const std::size_t count = probe->commands.size();
        probe->commands.clear();
        probe->notifications.clear();
        return count;
    }
    // Where each section at those paths was last sent: "+" open, "-" closed, "." neither.
    std::string SectionMarks(std::initializer_list<const wchar_t*> paths) const
    {
        std::string marks;
        for (const wchar_t* path : paths)
        {
            const NV::ControlRCPtr section = Child(path);
            marks += section->IsGrowing(1) ? '+' : section->IsShrinking(1) ? '-' : '.';
        }
        return marks;
    }

    EditorTesting::LEditorHarness harness;
    NV::RCPtr<NV::LDialog> dialog;
    NV::RCPtr<P> panel;
    NV::RCPtr<EditorTesting::LPostProbe> probe;
};
} // namespace EditorPanelTesting

// The look list and rename dialogs as the editor skin builds them, over the sample application's
// skin root, each through one main path with the pointer: a row's look picked in its combo box
// and read back, and a skin renamed with the branch action chosen from the three one-choice
// buttons.
#include "Controls/LButton.h"
#include "Controls/LComboBox.h"
#include "Controls/LListBox.h"
#include "Controls/LListBoxItem.h"
#include "Controls/LTextBox.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/LEditLookListDlg.h"
#include "SkinEditor/LRenameSkinDlg.h"
#include "SkinEditor/SkinEditorClasses.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "tests/support/LEditorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace EditorSkinPathsTesting
{
namespace fs = std::filesystem;
using NV::ControlRCPtr;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;
using Point = NV::PointT<std::int32_t>;

// The sample application with the editor skin the build writes, in one skin root.
void FillSampleWithEditorSkin(const fs::path& root)
{
    const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(SKIN_EDITOR_SAMPLE_DIR, root, options);
    fs::copy(EDITOR_SKIN_DIR, root, options);
}

// The dialog's window at the size the skin gives the dialog, made the active one as during its
// modal run.
NV::LRootWindow& ActiveWindow(EditorTesting::LEditorHarness& harness, const ControlRCPtr& dialog)
{
    const RCPtr<NV::LRootWindow> window = NV::DynamicCast<NV::LRootWindow>(dialog->GetTopRootWindowRef());
    EditorTesting::LEditorTestApplication::Window* const record = harness.app->Find(window);
    record->os->active = true;
    const RCPtr<NV::LLayoutDescriptor> layout = dialog->GetDescriptor()->GetLayout();
    const auto width = static_cast<std::int32_t>(layout->xSize.absOffset);
    const auto height = static_cast<std::int32_t>(layout->ySize.absOffset);
    record->os->clientSize = {width, height};
    window->OnWindowResized(width, height);
    return *window;
}

// The point that far into the control, in its window, after the pending placements.
Point Inside(NV::LRootWindow& window, const ControlRCPtr& control, double x, double y)
{
    window.ProcessPlacementQueue(0x7FFFFFFF);
    const NV::PointT<double> origin = control->GetOriginInRoot();
    return {static_cast<std::int32_t>(origin.x + x), static_cast<std::int32_t>(origin.y + y)};
}

// A left click at the point, the pointer moved there first, as a mouse gives it.
void ClickAt(NV::LRootWindow& window, const Point& point)
{
    auto* os = dynamic_cast<ControlTesting::FakeOSWindow*>(window.GetOSServices());
    ASSERT_NE(os, nullptr);
    os->pointer = point;
    window.DispatchMouseMove(point, 0, 0);
    os->buttons = NV::LMouseButtonParam::kLeft;
    window.DispatchMouseEvent(NV::LRootWindowBase::kPress, NV::LMouseButtonParam::kLeft, 0, point, 0);
    os->buttons = 0;
    window.DispatchMouseEvent(NV::LRootWindowBase::kRelease, NV::LMouseButtonParam::kLeft, 0, point, 0);
}

RCPtr<NV::LLookDescriptor> Handle(const wchar_t* name)
{
    return NV::LLookDescriptor::Create(NV::LLookDescriptorBase::FindByName(String(name), true));
}

TEST(EditorSkinPathsTest, ALookPickedInARowsComboBoxIsReadBack)
{
    EditorTesting::LEditorHarness harness(&FillSampleWithEditorSkin, &NV::RegisterSkinEditorClasses);
    const RCPtr<NV::LEditLookListDlg> dialog = NV::OpenEditorWindow<NV::LEditLookListDlg>(
        NV::LEditLookListDlg::kDialogName, NV::EditorWindowKind::kOwned);
    ASSERT_TRUE(dialog && dialog->GetList());
    NV::LRootWindow& window = ActiveWindow(harness, ControlRCPtr(dialog));

    const RCPtr<NV::LEditLookListDlg::LookList> given = NV::LEditLookListDlg::LookList::Create();
    for (const wchar_t* name : {L"Sample.Page", L"Sample.Button", L"Sample.Row"})
        given->Append(Handle(name));
    ASSERT_EQ(dialog->FillLookList(*given, ControlRCPtr()), S_OK);

    // The user clicks row 1's look cell, its combo box's field, and the name in the open list.
    const RCPtr<NV::LListBoxItem> cell = dialog->GetList()->GetColumnListBox(1)->GetItemControl(1);
    ASSERT_TRUE(cell);
    ClickAt(window, Inside(window, ControlRCPtr(cell), 20, cell->GetRect().height / 2));
    const RCPtr<NV::LComboBox> combo = NV::DynamicCast<NV::LComboBox>(cell->GetEditor());
    ASSERT_TRUE(combo) << "the look column's rows carry a combo box";
    ASSERT_TRUE(combo->IsVisible(false));
    if (!combo->IsDropDownOpen())
        ClickAt(window, Inside(window, ControlRCPtr(combo), 20, combo->GetRect().height / 2));
    ASSERT_TRUE(combo->IsDropDownOpen());
    std::int32_t index = -1;
    for (std::uint32_t i = 0; i < combo->GetItemCount(); ++i)
        if (combo->GetItemData(i)->ToString() == String(L"Sample.Row.Selected"))
            index = static_cast<std::int32_t>(i);
    ASSERT_GE(index, 0) << "the sample's looks are offered";
    const RCPtr<NV::LListBox> list = combo->GetListBox();
    list->EnsureItemVisible(static_cast<std::uint32_t>(index));
    const double rowTop = list->GetRowHeight() * index - list->GetContentOrigin().y;
    ClickAt(window, Inside(window, ControlRCPtr(list), 20, rowTop + list->GetRowHeight() / 2));
    EXPECT_FALSE(combo->IsDropDownOpen());

    EXPECT_EQ(dialog->GetList()->GetCellText(1, 1), String(L"Sample.Row.Selected"));
    RCPtr<NV::LEditLookListDlg::LookList> back;
    ASSERT_EQ(dialog->GetLookList(back), S_OK);
    ASSERT_EQ(back->GetCount(), 3u);
    EXPECT_EQ(back->GetAt(0)->Get(), given->GetAt(0)->Get()) << "an untouched row keeps its handle";
    EXPECT_EQ((*back->GetAt(1))->GetBase()->GetName(), String(L"Sample.Row.Selected"));
    EXPECT_EQ(back->GetAt(2)->Get(), given->GetAt(2)->Get());

    harness.app->modalScript.push_back(EditorTesting::Click(L"buttonOK"));
    EXPECT_EQ(dialog->RunModal(), 1);
}

TEST(EditorSkinPathsTest, ASkinRenameTakesTheBranchChosenFromTheOneChoiceButtons)
{
    EditorTesting::LEditorHarness harness(&FillSampleWithEditorSkin, &NV::RegisterSkinEditorClasses);
    const RCPtr<NV::LRenameSkinDlg> dialog = NV::OpenEditorWindow<NV::LRenameSkinDlg>(
        NV::LRenameSkinDlg::kDialogName, NV::EditorWindowKind::kOwned);
    ASSERT_TRUE(dialog);
    ActiveWindow(harness, ControlRCPtr(dialog));
    NV::StringArrayT<wchar_t, char> names;
    names.Append(String(L"Sample"));
    names.Append(String(L"Large"));
    ASSERT_EQ(dialog->Prepare(String(L"Skin"), String(L"Sample"), names), S_OK);
    dialog->ShowActions(true);
    EXPECT_EQ(dialog->GetText(), String(L"Rename/Branch Skin"));

    const auto button = [&](const wchar_t* path)
    {
        return NV::DynamicCast<NV::LButton>(NV::EditorControl::FindOnPath(*dialog, String(path)));
    };
    const RCPtr<NV::LButton> renameAll = button(NV::LRenameSkinDlg::kRenameAllButtonName);
    const RCPtr<NV::LButton> branch = button(NV::LRenameSkinDlg::kBranchButtonName);
    const RCPtr<NV::LButton> revert = button(NV::LRenameSkinDlg::kBranchAndRevertButtonName);
    ASSERT_TRUE(renameAll && branch && revert);
    EXPECT_TRUE(renameAll->GetValue() >= 0.5) << "renaming every use is the default";

    // The user types a new name, clicks the branch-and-revert button, then the branch button,
    // and OK: each click leaves its button the only one checked.
    harness.app->modalScript.push_back(
        [&](NV::LRootWindow& window)
        {
            EditorTesting::Type(L"textBoxNewSkinName", L"Sample2")(window);
            EditorTesting::Click(NV::LRenameSkinDlg::kBranchAndRevertButtonName)(window);
            EXPECT_TRUE(revert->GetValue() >= 0.5);
            EXPECT_FALSE(renameAll->GetValue() >= 0.5);
            EditorTesting::Click(NV::LRenameSkinDlg::kBranchButtonName)(window);
            EXPECT_TRUE(branch->GetValue() >= 0.5);
            EXPECT_FALSE(revert->GetValue() >= 0.5) << "one choice";
            EXPECT_FALSE(renameAll->GetValue() >= 0.5);
            EditorTesting::Click(L"buttonOK")(window);
        });
    EXPECT_EQ(dialog->RunModal(), 1);
    String name;
    std::int32_t action = -1;
    EXPECT_EQ(dialog->GetNewSkinNameAndAction(name, action), S_OK);
    EXPECT_EQ(name, String(L"Sample2"));
    EXPECT_EQ(action, 1);
}
} // namespace EditorSkinPathsTesting

// The non-client list panel in a dialog of the editor fixture: lists without docked parts, a list
// of three, a placement edit that makes a new content-named list while the named one stays, the
// docked-part count label as a pattern, adding and removing docked parts reported at once, and
// the override mode.
#include "SkinEditor/LNonClientListEditPanel.h"
#include "ControlBase/EventParams.h"
#include "Controls/LButton.h"
#include "Controls/LComboBox.h"
#include "Controls/LLabel.h"
#include "Controls/LNumericUpDown.h"
#include "SkinEditor/LPartEditPanel.h"
#include "tests/SkinEditor/EditorPanelTesting.h"
#include "tests/SkinEditor/PartPanelTesting.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace NonClientListPanelTesting
{
using NV::ConstRCPtr;
using NV::LDockedPart;
using NV::LDockPlacement;
using NV::LNonClientList;
using NV::LNonClientListEditPanel;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

LDockPlacement Docked(std::int32_t mask, std::int32_t left, std::int32_t top, std::int32_t right,
                      std::int32_t bottom)
{
    LDockPlacement placement;
    placement.mask = mask;
    placement.left = left;
    placement.top = top;
    placement.right = right;
    placement.bottom = bottom;
    return placement;
}

struct ListFixture : EditorPanelTesting::PanelFixture<LNonClientListEditPanel>
{
    ListFixture() : PanelFixture(&PartPanelTesting::FillPartRoot, L"dialogPart", L"listPanel") {}
    RCPtr<NV::LComboBox> NameBox() const
    {
        return Child<NV::LComboBox>(L"panelNameCollapseButton/comboTextBoxName");
    }
    RCPtr<NV::LComboBox> PartBox() const
    {
        return Child<NV::LComboBox>(L"panelDockedPartSelection/comboBoxShowDockedPart");
    }
    RCPtr<NV::LButton> Button(const std::wstring& path) const { return Child<NV::LButton>(path.c_str()); }
    RCPtr<NV::LButton> Docking(const wchar_t* edge) const
    {
        return Button(std::wstring(L"panelEditNonClientList/panelDocking/buttonEnabled") + edge);
    }
    RCPtr<NV::LNumericUpDown> DockingBox(const wchar_t* edge) const
    {
        return Child<NV::LNumericUpDown>(
            (std::wstring(L"panelEditNonClientList/panelDocking/numericUpDownDocking") + edge).c_str());
    }
    static long Value(const RCPtr<NV::LNumericUpDown>& box)
    {
        return std::lround(box->NormalizedToValue(box->GetValue()));
    }
    static void Set(const RCPtr<NV::LNumericUpDown>& box, double value)
    {
        box->SetValue(box->ValueToNormalized(value));
    }
    ConstRCPtr<LNonClientList> Current() const
    {
        ConstRCPtr<LNonClientList> list;
        EXPECT_EQ(panel->GetNonClientList(list), S_OK);
        return list;
    }
    bool ExpandButtonShown() const
    {
        return Child(L"panelNameCollapseButton/buttonExpandCollapse")->IsVisible(false);
    }
};

// A named list of three docked parts of the fixture's parts.
RCPtr<LNonClientList> ThreeParts(const char* name = "Frame.Three")
{
    const auto part = [](const wchar_t* partName)
    {
        return ConstRCPtr<NV::LVisualPartDescriptor>(
            NV::LVisualPartDescriptor::FindByName(String(partName), false));
    };
    LNonClientList::DockedParts parts;
    parts.Append(
        LDockedPart::Create(part(L"PInk"), Docked(LDockPlacement::kLeft | LDockPlacement::kTop, 1, 2, 3, 4)));
    parts.Append(LDockedPart::Create(part(L"PSlate"), Docked(LDockPlacement::kRight, 0, 0, -5, 0)));
    parts.Append(LDockedPart::Create(part(L"PFace"), Docked(LDockPlacement::kBottom, 0, 0, 0, -6)));
    return LNonClientList::FindOrCreate(String(name), parts);
}

// Each case first loads the three-part list, so the expand button is shown and a selection exists
// before the list under test is loaded; on a fresh panel the reset checks below would pass without
// clearing anything.
TEST(LNonClientListEditPanelTest, NoReferenceTheSharedEmptyListAndAListWithoutPartsShowNoList)
{
    ListFixture f;
    ASSERT_TRUE(f.panel);
    // An unnamed list made from no parts at all, checked next to no reference and the shared empty
    // list.
    const RCPtr<LNonClientList> unnamedEmpty =
        LNonClientList::FindOrCreateUnnamed(LNonClientList::DockedParts());
    const ConstRCPtr<LNonClientList> lists[] = {nullptr, LNonClientList::EmptyNonClientList(), unnamedEmpty};
    for (const ConstRCPtr<LNonClientList>& list : lists)
    {
        SCOPED_TRACE(list ? String(L"[") + list->GetName() + String(L"]") : String(L"none"));
        f.panel->LoadNonClientList(ThreeParts(), false, true);
        ASSERT_TRUE(f.ExpandButtonShown());
        // Loaded outside override mode, all three cases reset the name box to item 0, the no-list
        // item, leave no docked part selected and hide the expand button.
        f.panel->LoadNonClientList(list, false, true);
        EXPECT_EQ(f.NameBox()->GetSelectedIndex(), 0);
        EXPECT_EQ(f.NameBox()->GetText(), String(LNonClientListEditPanel::kNoListItem));
        EXPECT_EQ(f.PartBox()->GetSelectedIndex(), -1);
        EXPECT_FALSE(f.ExpandButtonShown());
        EXPECT_TRUE(f.Child(L"panelDockedPartSelection")->IsShrinking(1)) << "the sections closed";
        EXPECT_FALSE(f.Current()) << "outside override mode no list is no list";

        // In override mode a list without parts is the override "no list"; no reference is none.
        f.panel->LoadNonClientList(list, true, false);
        // Loaded in override mode, both lists without parts come back as the one shared
        // EmptyNonClientList object, while no reference gives null; the override button is on
        // exactly when a list was passed.
        EXPECT_EQ(f.Current().Get(), list ? LNonClientList::EmptyNonClientList().Get() : nullptr);
        EXPECT_EQ(f.Button(L"panelHeader/buttonOverrideNonClientList")->GetValue() >= 0.5, bool(list));
    }
    // Counted once after the loop, so none of the six loads over the three cases may have raised a
    // report.
    EXPECT_EQ(f.TakeReports(), 0u) << "loading reports nothing";
}

TEST(LNonClientListEditPanelTest, AListOfThreeGivesThreeItemsAndTheCountThroughTheLabelsPattern)
{
    ListFixture f;
    ASSERT_TRUE(f.panel);
    const RCPtr<LNonClientList> three = ThreeParts();
    // Normal mode, no override: the panel yields the loaded object itself and selects its name
    // item, an index above 0 because 0 is the no-list item.
    f.panel->LoadNonClientList(three, false, true);
    EXPECT_EQ(f.Current().Get(), three.Get());
    EXPECT_EQ(f.NameBox()->GetText(), String(L"Frame.Three"));
    EXPECT_GT(f.NameBox()->GetSelectedIndex(), 0);
    ASSERT_EQ(f.PartBox()->GetItemCount(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(f.PartBox()->GetItemData(i)->ToString(), String::Format(L"Docked Part %d", i + 1));
    EXPECT_EQ(f.PartBox()->GetSelectedIndex(), 0);
    // Three parts, so the remove button is enabled; the one-part list further down disables it.
    EXPECT_TRUE(f.Button(L"panelDockedPartSelection/buttonRemoveDockedPart")->IsEnabledInHierarchy(false));
    // The skin's text is no printf format: only "%d" takes the count.
    EXPECT_EQ(f.Child<NV::LLabel>(L"panelDockedPartSelection/labelNumberDockedParts")->GetText(),
              String(L"3 parts %n%s"));

    // The first docked part shown: its part in the part panel, its placement in the controls.
    const ConstRCPtr<LDockedPart>& first = *three->GetDockedParts().GetAt(0);
    // The part panel nested in this panel shows the part of the selected docked part, item 0 after
    // loading.
    ConstRCPtr<NV::LVisualPartDescriptor> shownPart;
    f.Child<NV::LPartEditPanel>(L"panelEditNonClientList/panelPart")->GetPart(shownPart);
    EXPECT_EQ(shownPart.Get(), first->GetPart().Get());
    // The first part was made with mask left|top, so those two buttons are on (value at least 0.5)
    // and Right is off.
    EXPECT_GE(f.Docking(L"Left")->GetValue(), 0.5);
    EXPECT_GE(f.Docking(L"Top")->GetValue(), 0.5);
    EXPECT_LT(f.Docking(L"Right")->GetValue(), 0.5);
    // Right is off, so its box is hidden, yet it still holds the right offset 3 that Docked(...,
    // 1, 2, 3, 4) stored.
    EXPECT_FALSE(f.DockingBox(L"Right")->IsVisible(false));
    EXPECT_EQ(f.Value(f.DockingBox(L"Right")), 3) << "every offset shown, whatever the mask";
    // The width box shows the part's own width, with its button off, since the mask has no width
    // bit set.
    EXPECT_EQ(f.Value(f.DockingBox(L"Width")), first->GetPart()->GetWidth()) << "the part's own width";
    EXPECT_LT(f.Docking(L"Width")->GetValue(), 0.5);

    // One docked part: removal is off.
    LNonClientList::DockedParts one;
    one.Append(first);
    // An unnamed list holding only the first docked part: one item, so removal is disabled, and
    // loading it reports nothing.
    f.panel->LoadNonClientList(LNonClientList::FindOrCreateUnnamed(one), false, true);
    EXPECT_EQ(f.PartBox()->GetItemCount(), 1u);
    EXPECT_FALSE(f.Button(L"panelDockedPartSelection/buttonRemoveDockedPart")->IsEnabledInHierarchy(false));
    EXPECT_EQ(f.TakeReports(), 0u);
}

TEST(LNonClientListEditPanelTest, SwitchingAnEdgeOffMakesAContentNamedListThatKeepsItsValue)
{
    ListFixture f;
    ASSERT_TRUE(f.panel);
    const RCPtr<LNonClientList> three = ThreeParts();
    f.panel->LoadNonClientList(three, false, true);
    const ConstRCPtr<LDockedPart> first = *three->GetDockedParts().GetAt(0);

    // Clearing top on the selected first part counts as one edit: one report, and the panel now
    // yields a different list object.
    f.Docking(L"Top")->SetChecked(false);
    EXPECT_EQ(f.TakeReports(), 1u);
    const ConstRCPtr<LNonClientList> edited = f.Current();
    ASSERT_TRUE(edited);
    EXPECT_NE(edited.Get(), three.Get());
    EXPECT_EQ(three->GetName(), String(L"Frame.Three")) << "the named list is not changed";
    // The edited list gets a name starting with '*', while the named list keeps its name; the name
    // box shows that name as text with no item selected (-1).
    EXPECT_EQ(edited->GetName().GetBuffer()[0], L'*');
    EXPECT_EQ(f.NameBox()->GetSelectedIndex(), -1);
    EXPECT_EQ(f.NameBox()->GetText(), edited->GetName());
    // With the top edge off, both the top offset box and its label are hidden.
    EXPECT_FALSE(f.DockingBox(L"Top")->IsVisible(false));
    EXPECT_FALSE(f.Child(L"panelEditNonClientList/panelDocking/labelTopOffset")->IsVisible(false));

    // The edited docked part: bit 2 cleared, the top offset kept; the others the same objects.
    const LNonClientList::DockedParts& parts = edited->GetDockedParts();
    ASSERT_EQ(parts.GetCount(), 3u);
    // Parts are matched by pointer: the edited list must reuse the original parts 1 and 2 as the
    // same objects, and the one left over is the rebuilt first part.
    int sameObjects = 0;
    ConstRCPtr<LDockedPart> changed;
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        const ConstRCPtr<LDockedPart>& docked = *parts.GetAt(i);
        if (docked.Get() == (*three->GetDockedParts().GetAt(1)).Get() ||
            docked.Get() == (*three->GetDockedParts().GetAt(2)).Get())
            ++sameObjects;
        else
            changed = docked;
    }
    EXPECT_EQ(sameObjects, 2);
    ASSERT_TRUE(changed);
    // Left|top with top cleared leaves kLeft alone, and the top offset 2 is kept although that
    // edge is now off.
    EXPECT_EQ(changed->GetPlacement().mask, LDockPlacement::kLeft);
    EXPECT_EQ(changed->GetPlacement().top, 2);
    EXPECT_EQ(changed->GetPart().Get(), first->GetPart().Get());
    // Still the edited docked part shown.
    EXPECT_EQ((*parts.GetAt(static_cast<std::uint32_t>(f.PartBox()->GetSelectedIndex()))).Get(),
              changed.Get());

    // Switched back on, the named list's content comes back: the named list itself.
    f.Docking(L"Top")->SetChecked(true);
    EXPECT_EQ(f.TakeReports(), 1u);
    EXPECT_EQ(f.Current().Get(), three.Get());
    EXPECT_EQ(f.NameBox()->GetText(), String(L"Frame.Three"));
    EXPECT_GT(f.NameBox()->GetSelectedIndex(), 0);
}

TEST(LNonClientListEditPanelTest, AddingAndRemovingReportOnceAndRemovingNothingShownDoesNothing)
{
    ListFixture f;
    ASSERT_TRUE(f.panel);
    const RCPtr<LNonClientList> three = ThreeParts();
    f.panel->LoadNonClientList(three, false, true);
    const ConstRCPtr<LDockedPart> last = *three->GetDockedParts().GetAt(2);

    // Adding while item 0 is selected still gives a list of four in which the last docked part
    // appears twice, the same object both times.
    f.panel->AddDockedPart();
    EXPECT_EQ(f.TakeReports(), 1u);
    const ConstRCPtr<LNonClientList> added = f.Current();
    ASSERT_TRUE(added);
    ASSERT_EQ(added->GetDockedParts().GetCount(), 4u);
    std::uint32_t copies = 0;
    for (std::uint32_t i = 0; i < 4; ++i)
        copies += (*added->GetDockedParts().GetAt(i)).Get() == last.Get() ? 1 : 0;
    EXPECT_EQ(copies, 2u) << "the last docked part twice";
    EXPECT_EQ(f.PartBox()->GetItemCount(), 4u);

    // Changing the shown docked part changes only the view, so no report.
    f.PartBox()->SetSelectedIndex(1);
    EXPECT_EQ(f.TakeReports(), 0u) << "showing another docked part is no change";
    // Removes the selected item 1, which takes the list back to three parts with one report.
    f.panel->RemoveDockedPart();
    EXPECT_EQ(f.TakeReports(), 1u);
    ASSERT_EQ(f.Current()->GetDockedParts().GetCount(), 3u);

    // With nothing selected (-1), removing keeps the same list object and reports nothing.
    f.PartBox()->SetSelectedIndex(-1);
    const ConstRCPtr<LNonClientList> before = f.Current();
    f.panel->RemoveDockedPart();
    EXPECT_EQ(f.Current().Get(), before.Get());
    EXPECT_EQ(f.TakeReports(), 0u);
}

TEST(LNonClientListEditPanelTest, AHeldDockingArrowStepsOnceAndRepeatsNoFurther)
{
    ListFixture f;
    ASSERT_TRUE(f.panel);
    const RCPtr<LNonClientList> three = ThreeParts();
    f.panel->LoadNonClientList(three, false, true);
    // The top box of the first part starts at its stored offset 2.
    const RCPtr<NV::LNumericUpDown> top = f.DockingBox(L"Top");
    const RCPtr<NV::LButton> up = top->GetUpButton();
    ASSERT_TRUE(up);
    // Auto-repeat is set on the up arrow, so a held press would otherwise keep stepping.
    EXPECT_TRUE(up->mAutoRepeat);
    const long before = ListFixture::Value(top);

    // The arrow pressed and held: its first step makes a new list and shows it again.
    const RCPtr<NV::LConditionsParam> press = NV::LConditionsParam::Create();
    press->newConditions = NV::LControl::kLeftPressed;
    up->OnConditionsChanged(press);
    // A single step: one report, top goes from 2 to 3, and the edit yields a new list.
    EXPECT_EQ(f.TakeReports(), 1u);
    EXPECT_EQ(ListFixture::Value(top), before + 1);
    EXPECT_NE(f.Current().Get(), three.Get());
    // The reload after the step leaves the arrow not repeating, while mAutoRepeat stays set so a
    // later press steps again.
    EXPECT_FALSE(up->IsRepeating()) << "the reload ends the hold's repeat";
    EXPECT_TRUE(up->mAutoRepeat) << "a new press steps again";
    // Neither the same box's down arrow nor the width box's up arrow is left repeating.
    for (const RCPtr<NV::LButton>& arrow : {top->GetDownButton(), f.DockingBox(L"Width")->GetUpButton()})
        EXPECT_FALSE(arrow->IsRepeating());
}

TEST(LNonClientListEditPanelTest, InOverrideModeTheButtonDecidesWhetherAListIsReported)
{
    ListFixture f;
    ASSERT_TRUE(f.panel);
    const RCPtr<LNonClientList> three = ThreeParts();
    const RCPtr<NV::LButton> overrideButton = f.Button(L"panelHeader/buttonOverrideNonClientList");
    // Override mode with the button off: the list is shown, but the panel yields null.
    f.panel->LoadNonClientList(three, true, false);
    EXPECT_LT(overrideButton->GetValue(), 0.5);
    EXPECT_FALSE(f.Current()) << "not in force: no list, though one is shown";
    // While the override is not in force, the name section is being closed.
    EXPECT_TRUE(f.Child(L"panelNameCollapseButton")->IsShrinking(1));

    // Checking the override gives one report, makes three the panel's list, and opens the name
    // section.
    overrideButton->SetChecked(true);
    EXPECT_EQ(f.TakeReports(), 1u);
    EXPECT_EQ(f.Current().Get(), three.Get());
    EXPECT_TRUE(f.Child(L"panelNameCollapseButton")->IsGrowing(1));

    // "No list" chosen while in force is the override without a list.
    f.NameBox()->SetSelectedIndex(0);
    EXPECT_EQ(f.TakeReports(), 1u);
    EXPECT_EQ(f.Current().Get(), LNonClientList::EmptyNonClientList().Get());

    // Outside override mode the list is reported whatever the button shows.
    f.panel->LoadNonClientList(three, false, false);
    EXPECT_GE(overrideButton->GetValue(), 0.5);
    EXPECT_EQ(f.Current().Get(), three.Get());
    EXPECT_EQ(f.TakeReports(), 0u);
}
} // namespace NonClientListPanelTesting

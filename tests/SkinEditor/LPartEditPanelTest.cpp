// The part panel in a dialog of the editor fixture: the default part an empty reference shows,
// names shown by item or as text, the part made with and without an image, an image chosen whole
// and kept inside its edges as the rectangle moves, an image that does not load, the colorizer
// following the image button, one report per change, and the rename through the rename dialog.
#include "SkinEditor/LPartEditPanel.h"
#include "Controls/LButton.h"
#include "Controls/LComboBox.h"
#include "Controls/LNumericUpDown.h"
#include "Controls/LTextBox.h"
#include "Notification/LNotification.h"
#include "SkinEditor/LColorizerEditPanel.h"
#include "SkinEditor/LRenameSkinDlg.h"
#include "SkinModel/LMenuDescriptor.h"
#include "tests/SkinEditor/EditorPanelTesting.h"
#include "tests/SkinEditor/PartPanelTesting.h"
#include "tests/support/LEditorHarness.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace PartEditPanelTesting
{
using NV::ConstRCPtr;
using NV::LPartEditPanel;
using NV::LVisualPartDescriptor;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

struct PartFixture : EditorPanelTesting::PanelFixture<LPartEditPanel>
{
    PartFixture() : PanelFixture(&PartPanelTesting::FillPartRoot, L"dialogPart", L"partPanel") {}
    // Box paths: X and Y sit in the image offset panel and every other name in the part size
    // panel, so Box(L"numericUpDownWidth") reads panelPartEditor/panelPartSize/numericUpDownWidth.
    RCPtr<NV::LNumericUpDown> Box(const wchar_t* name) const
    {
        const std::wstring path =
            std::wstring(name) == L"numericUpDownX" || std::wstring(name) == L"numericUpDownY"
                ? std::wstring(L"panelPartEditor/panelImageSettingsEditor/xyValuesPanelOffset/")
                : std::wstring(L"panelPartEditor/panelPartSize/");
        return Child<NV::LNumericUpDown>((path + name).c_str());
    }
    // Unlike Shown, this is not rounded: it is the box's normalized value converted back to its
    // own scale.
    static double Value(const RCPtr<NV::LNumericUpDown>& box)
    {
        return box->NormalizedToValue(box->GetValue());
    }
    static void Set(const RCPtr<NV::LNumericUpDown>& box, double value)
    {
        box->SetValue(box->ValueToNormalized(value));
    }
    // "value [minimum..maximum]" of the box.
    std::string Shown(const wchar_t* name) const
    {
        // Builds a string such as "16 [1..9999]" from the rounded value and both range ends cut to
        // int, so a single comparison checks the value and the range together.
        const RCPtr<NV::LNumericUpDown> box = Box(name);
        return std::to_string(std::lround(Value(box))) + " [" +
               std::to_string(static_cast<int>(box->GetRangeMinimum())) + ".." +
               std::to_string(static_cast<int>(box->GetRangeMaximum())) + "]";
    }
    RCPtr<NV::LButton> ImageButton() const
    {
        return Child<NV::LButton>(L"panelPartEditor/paneImageSettingsHeader/buttonUsesImageFile");
    }
    RCPtr<NV::LComboBox> ImageBox() const
    {
        return Child<NV::LComboBox>(L"panelPartEditor/panelImageSettingsEditor/comboBoxImageFile");
    }
    RCPtr<NV::LComboBox> NameBox() const
    {
        return Child<NV::LComboBox>(L"panelNameCollapseButton/comboTextBoxPartName");
    }
    RCPtr<NV::LButton> ColorizerButton() const
    {
        return Child<NV::LButton>(L"panelPartEditor/colorizorPanel/panelHeader/buttonEnabled");
    }
    // Picks the image item by its text, as choosing it in the list would.
    void ChooseImage(const wchar_t* name) const
    {
        const RCPtr<NV::LComboBox> box = ImageBox();
        box->SetSelectedIndex(box->GetListBox()->FindItemByText(String(name), true));
    }
    ConstRCPtr<LVisualPartDescriptor> Made() const
    {
        ConstRCPtr<LVisualPartDescriptor> part;
        // A failing HRESULT fails the test, but the part, which may be null, is still returned for
        // the caller's checks.
        EXPECT_EQ(panel->GetPart(part), S_OK);
        return part;
    }
    // Where each section below the name row was last sent: "+" open, "-" closed, "." neither.
    std::string Sections() const
    {
        // The six marks follow this fixed order, so "+-+++-" reads: image header open, image
        // editor closed, size open, resize type open, mask header open, mask editor closed.
        return SectionMarks({L"panelPartEditor/paneImageSettingsHeader",
                             L"panelPartEditor/panelImageSettingsEditor", L"panelPartEditor/panelPartSize",
                             L"panelPartEditor/panelResizeType",
                             L"panelPartEditor/panelAlphaMaskSettingsHeader",
                             L"panelPartEditor/panelAlphaMaskSetingsEditor"});
    }
    // "Rename Part..." chosen in the name box's menu, delivered as the menu delivers it.
    void ChooseRename() const
    {
        // A one-item menu with the rename text and command is built only to make the activation
        // param that rides with the notification.
        const auto menu = NV::MakeRC<NV::LMenuDescriptor>();
        menu->InsertNewItem(0, String(LPartEditPanel::kRenameItemText),
                            String(LPartEditPanel::kRenameCommand), true, false);
        const RCPtr<NV::LMenuActivationParam> param = NV::LMenuActivationParam::Create(menu->GetItem(0), 0);
        NV::RCPtr<NV::LNotificationReceiver> receiver = NameBox()->GetMenuCommandReceiver();
        // The name box must route its menu commands to the panel itself, or the notification below
        // would go elsewhere.
        ASSERT_EQ(receiver.Get(), static_cast<NV::LNotificationReceiver*>(panel.Get()));
        receiver->OnNotification(
            NV::NotificationDistributorRCPtr(),
            NV::LNotification::Create(LPartEditPanel::kRenameCommand, RCPtr<NV::LRefCountedObject>(param)));
    }
};

NV::LColor Black()
{
    NV::LColor colour;
    return colour.FromDWORD(0xFF000000);
}

TEST(LPartEditPanelTest, AnEmptyPartShowsSixteenBySixteenTiledBlackWithTheSectionsClosed)
{
    PartFixture f;
    ASSERT_TRUE(f.panel);
    // Before any part is shown, the image box lists the fixture root's two images with item 0
    // selected.
    EXPECT_EQ(f.ImageBox()->GetItemCount(), 2u) << "the skin root's images";
    EXPECT_EQ(f.ImageBox()->GetSelectedIndex(), 0);
    // Before a refresh, the width box reads 0 with its minimum at 0.
    EXPECT_EQ(f.Shown(L"numericUpDownWidth"), "0 [0..9999]");

    // An empty reference shows a default part of 16 by 16, tiled, without an image, and the width
    // minimum rises to 1.
    ASSERT_EQ(f.panel->RefreshPart(nullptr), S_OK);
    EXPECT_EQ(f.Shown(L"numericUpDownWidth"), "16 [1..9999]");
    EXPECT_EQ(f.Shown(L"numericUpDownHeight"), "16 [1..9999]");
    EXPECT_EQ(f.Child<NV::LComboBox>(L"panelPartEditor/panelResizeType/comboBoxResizeType")->GetText(),
              String(L"Tile"));
    EXPECT_LT(f.ImageButton()->GetValue(), 0.5);
    EXPECT_GE(f.ColorizerButton()->GetValue(), 0.5) << "a part without image has a colorizer";
    // Without an image, the colorizer is forced on and its button is disabled.
    EXPECT_FALSE(f.ColorizerButton()->IsEnabledInHierarchy(false));
    EXPECT_EQ(f.Sections(), "------");
    EXPECT_EQ(f.TakeReports(), 0u) << "showing reports nothing";

    // The panel still yields a part for the empty reference, with the colorizer colour compared to
    // Black() and a content name starting with '*'.
    const ConstRCPtr<LVisualPartDescriptor> made = f.Made();
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->GetImage().IsEmpty());
    EXPECT_EQ(made->GetResize(), LVisualPartDescriptor::kTile);
    ASSERT_TRUE(made->GetColorizer());
    EXPECT_EQ(made->GetColorizer()->GetColour(), Black());
    EXPECT_EQ(made->GetWidth(), 16);
    EXPECT_EQ(made->GetName().GetBuffer()[0], L'*');
}

TEST(LPartEditPanelTest, ANamedPartSelectsItsItemAndAContentNamedOneIsShownAsText)
{
    PartFixture f;
    ASSERT_TRUE(f.panel);
    const RCPtr<LVisualPartDescriptor> named = LVisualPartDescriptor::FindByName(String(L"PSlate"), false);
    ASSERT_TRUE(named);
    f.panel->RefreshPart(named);
    EXPECT_EQ(f.NameBox()->GetSelectedIndex(),
              f.NameBox()->GetListBox()->FindItemByText(String(L"PSlate"), true));
    EXPECT_GE(f.NameBox()->GetSelectedIndex(), 0);

    NV::LColor colour;
    // An unnamed part built from a colorizer and a 7 by 9 size; since it has no name item, the box
    // shows its content name as text and selects nothing.
    const RCPtr<LVisualPartDescriptor> unnamed = LVisualPartDescriptor::FindOrCreateEx(
        NV::LColorizer::FindOrCreateUnnamed(0, colour.FromDWORD(0xFF123456), {}, 0, 0, 0, 0), {7, 9}, 0, 1.0f,
        {});
    f.panel->RefreshPart(unnamed);
    EXPECT_EQ(f.NameBox()->GetSelectedIndex(), -1);
    EXPECT_EQ(f.NameBox()->GetText(), unnamed->GetName());
    // The part the panel rebuilds from the shown values matches this content, so the same
    // registered object comes back.
    EXPECT_EQ(f.Made().Get(), unnamed.Get()) << "the same content comes back as the registered part";
    EXPECT_EQ(f.TakeReports(), 0u);

    // Choosing a name in the box shows that part, and reports once.
    f.NameBox()->SetSelectedIndex(f.NameBox()->GetListBox()->FindItemByText(String(L"PInk"), true));
    EXPECT_EQ(f.TakeReports(), 1u);
    EXPECT_EQ(f.Made().Get(), LVisualPartDescriptor::FindByName(String(L"PInk"), false).Get());
}

TEST(LPartEditPanelTest, ThePartHasAnImageOnlyWhileTheImageButtonIsOnAndNeverAMask)
{
    PartFixture f;
    ASSERT_TRUE(f.panel);
    // The image is chosen while the image button is off, so the part made carries no image and no
    // mask.
    f.panel->RefreshPart(nullptr);
    f.ChooseImage(L"Big.png");
    f.Set(f.Box(L"numericUpDownWidth"), 40);
    f.Set(f.Box(L"numericUpDownHeight"), 30);
    const ConstRCPtr<LVisualPartDescriptor> plain = f.Made();
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->GetImage().IsEmpty()) << "whatever the image box shows";
    EXPECT_EQ(plain->GetWidth(), 40);
    EXPECT_TRUE(plain->GetMask().IsEmpty());

    // With the button on, the image takes the factory's path for Big.png, the X and Y offsets 10
    // and 20, and its size from the width and height boxes, 40 by 30.
    f.ImageButton()->SetChecked(true);
    f.Set(f.Box(L"numericUpDownX"), 10);
    f.Set(f.Box(L"numericUpDownY"), 20);
    const ConstRCPtr<LVisualPartDescriptor> imaged = f.Made();
    ASSERT_TRUE(imaged);
    const NV::LImageLocation& image = imaged->GetImage();
    EXPECT_EQ(image.file, f.harness.factory->GetImagePath(String(L"Big.png")));
    EXPECT_EQ(image.x, 10);
    EXPECT_EQ(image.y, 20);
    EXPECT_EQ(image.width, 40);
    EXPECT_EQ(image.height, 30);
    EXPECT_EQ(imaged->GetWidth(), 40);
    EXPECT_TRUE(imaged->GetMask().IsEmpty());
    EXPECT_EQ(f.NameBox()->GetText(), imaged->GetName()) << "the made part's name is shown";

    // Shown again, it comes back whole: the image's ranges are set before its values, whatever
    // the part shown before allowed (here a rectangle at the image's last row, one pixel high).
    f.Set(f.Box(L"numericUpDownY"), 629);
    ASSERT_EQ(f.Shown(L"numericUpDownHeight"), "1 [1..1]");
    f.TakeReports();
    // Showing imaged must bring back X 10 in 0..799 (800-1), width 40 in 1..790 (800-10) and
    // height 30 in 1..610 (630-20); with the 1..1 range still in place, a height of 30 could only
    // be set after the new ranges.
    f.panel->RefreshPart(imaged);
    EXPECT_GE(f.ImageButton()->GetValue(), 0.5);
    EXPECT_EQ(f.Shown(L"numericUpDownX"), "10 [0..799]");
    EXPECT_EQ(f.Shown(L"numericUpDownWidth"), "40 [1..790]");
    EXPECT_EQ(f.Shown(L"numericUpDownHeight"), "30 [1..610]");
    EXPECT_EQ(f.Made().Get(), imaged.Get());
    EXPECT_EQ(f.TakeReports(), 0u) << "RefreshPart reports nothing";
}

TEST(LPartEditPanelTest, AChosenImageIsTakenWholeAndTheRectangleStaysInsideIt)
{
    PartFixture f;
    ASSERT_TRUE(f.panel);
    // The test starts from X 5 with the broken image chosen, so switching to Big.png shows its
    // whole effect.
    f.panel->RefreshPart(nullptr);
    f.ImageButton()->SetChecked(true);
    f.Set(f.Box(L"numericUpDownX"), 5);
    f.ChooseImage(L"Broken.png");
    f.TakeReports();

    // Big.png is taken whole with one report: X and Y go to 0, width to 800 and height to 630.
    f.ChooseImage(L"Big.png");
    EXPECT_EQ(f.TakeReports(), 1u);
    EXPECT_EQ(f.Shown(L"numericUpDownX"), "0 [0..799]");
    EXPECT_EQ(f.Shown(L"numericUpDownY"), "0 [0..629]");
    EXPECT_EQ(f.Shown(L"numericUpDownWidth"), "800 [1..800]");
    EXPECT_EQ(f.Shown(L"numericUpDownHeight"), "630 [1..630]");

    // X 100 narrows the width range to 1..700 (800-100) and clamps the width from 800 to 700, all
    // within the one report.
    f.Set(f.Box(L"numericUpDownX"), 100);
    EXPECT_EQ(f.TakeReports(), 1u) << "the clamped width is no report of its own";
    EXPECT_EQ(f.Shown(L"numericUpDownX"), "100 [0..799]");
    EXPECT_EQ(f.Shown(L"numericUpDownWidth"), "700 [1..700]");
    // Y 629 narrows the height range to 1..1 (630-629).
    f.Set(f.Box(L"numericUpDownY"), 629);
    EXPECT_EQ(f.Shown(L"numericUpDownHeight"), "1 [1..1]");
    EXPECT_EQ(f.TakeReports(), 1u);

    // An image that does not load leaves every value as it was, within the ranges of no image.
    f.ChooseImage(L"Broken.png");
    EXPECT_EQ(f.Shown(L"numericUpDownX"), "100 [0..9999]");
    EXPECT_EQ(f.Shown(L"numericUpDownWidth"), "700 [1..9999]");
    EXPECT_EQ(f.Shown(L"numericUpDownHeight"), "1 [1..9999]");
    f.Set(f.Box(L"numericUpDownWidth"), 300);
    EXPECT_EQ(f.Shown(L"numericUpDownWidth"), "300 [1..9999]");
    EXPECT_EQ(f.Shown(L"numericUpDownY"), "629 [0..9999]");
}

TEST(LPartEditPanelTest, APartWhoseImageDoesNotLoadIsShownAndKeptAsItIs)
{
    PartFixture f;
    ASSERT_TRUE(f.panel);
    // Both paths come from the factory, the form the panel stores in image locations.
    const String big = f.harness.factory->GetImagePath(String(L"Big.png"));
    const String broken = f.harness.factory->GetImagePath(String(L"Broken.png"));
    // whole covers all of Big.png; unshown uses Broken.png with the rectangle 900,700 at 500 by
    // 400, which would not fit in Big's 800 by 630.
    const ConstRCPtr<LVisualPartDescriptor> whole = LVisualPartDescriptor::FindOrCreate(
        {big, 0, 0, 800, 630}, LVisualPartDescriptor::kStretch, {}, 1.0f, {});
    const ConstRCPtr<LVisualPartDescriptor> unshown = LVisualPartDescriptor::FindOrCreate(
        {broken, 900, 700, 500, 400}, LVisualPartDescriptor::kStretch, {}, 1.0f, {});
    ASSERT_TRUE(whole && unshown);

    // Each edit touches its own field only, whatever part the panel showed before.
    struct Case
    {
        const char* edit;
        int x, y, width, height, resize;
    };
    // Each row holds the expected rectangle and resize value after its edit; only the edited field
    // differs from 900,700,500,400, and resize 0 is what unshown was made with.
    const Case cases[] = {{"nothing", 900, 700, 500, 400, 0},
                          {"resize type", 900, 700, 500, 400, 2},
                          {"width", 900, 700, 1200, 400, 0},
                          {"y", 900, 20, 500, 400, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.edit);
        // whole is shown first, so Big.png's ranges are in place; the checks then confirm that
        // showing unshown replaced those ranges instead of clamping 900 to 799.
        f.panel->RefreshPart(whole);
        f.panel->RefreshPart(unshown);
        EXPECT_EQ(f.Shown(L"numericUpDownX"), "900 [0..9999]");
        EXPECT_EQ(f.Shown(L"numericUpDownY"), "700 [0..9999]");
        EXPECT_EQ(f.Shown(L"numericUpDownWidth"), "500 [1..9999]");
        EXPECT_EQ(f.Shown(L"numericUpDownHeight"), "400 [1..9999]");
        const std::string edit = c.edit;
        if (edit == "resize type")
            f.Child<NV::LComboBox>(L"panelPartEditor/panelResizeType/comboBoxResizeType")
                ->SetSelectedIndex(2);
        else if (edit == "width")
            f.Set(f.Box(L"numericUpDownWidth"), 1200);
        else if (edit == "y")
            f.Set(f.Box(L"numericUpDownY"), 20);
        const ConstRCPtr<LVisualPartDescriptor> made = f.Made();
        ASSERT_TRUE(made);
        const NV::LImageLocation& image = made->GetImage();
        EXPECT_EQ(image.file, broken);
        EXPECT_EQ(image.x, c.x);
        EXPECT_EQ(image.y, c.y);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(made->GetResize(), c.resize);
        // With no edit, the panel gives back the unshown object itself.
        if (edit == "nothing")
        {
            EXPECT_EQ(made.Get(), unshown.Get());
        }
    }
}

TEST(LPartEditPanelTest, TheColorizerIsSwitchedOffWithAnImageAndForcedOnWithoutOneReportingOnce)
{
    PartFixture f;
    ASSERT_TRUE(f.panel);
    f.panel->RefreshPart(nullptr);
    // Turning the image on gives one report and switches the colorizer off but leaves it enabled;
    // the part then has an image and no colorizer.
    f.ImageButton()->SetChecked(true);
    EXPECT_EQ(f.TakeReports(), 1u);
    EXPECT_LT(f.ColorizerButton()->GetValue(), 0.5) << "an image starts without colorizing";
    EXPECT_TRUE(f.ColorizerButton()->IsEnabledInHierarchy(false));
    ConstRCPtr<LVisualPartDescriptor> made = f.Made();
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->GetColorizer());
    EXPECT_FALSE(made->GetImage().IsEmpty());

    // Turning the image off forces the colorizer on and disables its button, again with one
    // report.
    f.ImageButton()->SetChecked(false);
    EXPECT_EQ(f.TakeReports(), 1u);
    EXPECT_GE(f.ColorizerButton()->GetValue(), 0.5);
    EXPECT_FALSE(f.ColorizerButton()->IsEnabledInHierarchy(false));
    made = f.Made();
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->GetColorizer());

    // The mask button opens its editor with the sections, and leaves the colorizer alone.
    f.Child<NV::LButton>(L"panelNameCollapseButton/buttonExpandCollapse")->SetChecked(true);
    EXPECT_EQ(f.Sections(), "+-+++-");
    // The mask button opens only the mask editor and leaves the colorizer on; the expand and mask
    // clicks together add one report.
    f.Child<NV::LButton>(L"panelPartEditor/panelAlphaMaskSettingsHeader/buttonUsesAlphaMask")
        ->SetChecked(true);
    EXPECT_EQ(f.Sections(), "+-++++");
    EXPECT_GE(f.ColorizerButton()->GetValue(), 0.5);
    EXPECT_EQ(f.TakeReports(), 1u);
}

TEST(LPartEditPanelTest, ARenameToNothingOrAContentNameTouchesNothingAndAFreeNameRenamesInPlace)
{
    PartFixture f;
    ASSERT_TRUE(f.panel);
    const RCPtr<LVisualPartDescriptor> slate = LVisualPartDescriptor::FindByName(String(L"PSlate"), false);
    ASSERT_TRUE(slate);
    f.panel->RefreshPart(slate);
    // The item count is kept, so no case below may add or drop an item.
    const std::uint32_t items = f.NameBox()->GetItemCount();

    struct Case
    {
        const wchar_t* typed;
        bool accept;
        const wchar_t* expectedName;
    };
    // The cases are an empty name, a name starting with '*', a cancelled rename, and an accepted
    // free name; only the last one changes the name.
    const Case cases[] = {{L"", true, L"PSlate"},
                          {L"*x", true, L"PSlate"},
                          {L"Quartz", false, L"PSlate"},
                          {L"Quartz", true, L"Quartz"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.accept ? "OK " : "Cancel ") + String(c.typed).ToCharString().GetBuffer());
        // The next modal dialog gets this script: it checks for a rename dialog of the part kind,
        // types the name, and ends with 1 when accepted or 2 when cancelled.
        f.harness.app->modalScript.push_back(
            [&c](NV::LRootWindow& window)
            {
                const RCPtr<NV::LRenameSkinDlg> dialog =
                    NV::DynamicCast<NV::LRenameSkinDlg>(window.GetRootControl());
                ASSERT_TRUE(dialog);
                EXPECT_EQ(dialog->GetKind(), String(LPartEditPanel::kRenameKind));
                EditorTesting::Type(L"textBoxNewSkinName", c.typed)(window);
                // OK refuses an empty name: the dialog is ended as OK would end it.
                dialog->EndDialog(c.accept ? 1 : 2);
            });
        f.ChooseRename();
        // An empty script shows the dialog was opened once per case.
        EXPECT_TRUE(f.harness.app->modalScript.empty());
        EXPECT_EQ(slate->GetName(), String(c.expectedName));
        EXPECT_EQ(f.NameBox()->GetItemCount(), items);
    }
    // After the cases, Quartz finds the very object that was PSlate, so the rename happened in
    // place; the box shows and selects it, and no report was raised.
    EXPECT_EQ(LVisualPartDescriptor::FindByName(String(L"Quartz"), false).Get(), slate.Get()) << "in place";
    EXPECT_EQ(f.NameBox()->GetText(), String(L"Quartz"));
    EXPECT_EQ(f.NameBox()->GetSelectedIndex(),
              f.NameBox()->GetListBox()->FindItemByText(String(L"Quartz"), true));
    EXPECT_EQ(f.TakeReports(), 0u) << "a rename is no change of the part";
}
} // namespace PartEditPanelTesting

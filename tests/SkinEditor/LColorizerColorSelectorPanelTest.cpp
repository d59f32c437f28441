// The colour selector: the process's named-colour list (its items, their swatches and names, the
// colorizers it names, a swatch size it refuses, a skin that took one of the names); then panels
// in a dialog of the editor fixture: the start, the hex box's filter and the texts it reads, named
// picks with the alpha kept or not, the names SetColor finds, every channel value written and read
// back, one report per user change and none for SetColor, a pick in the open list, and the list
// shared by the panels until the last one goes.
#include "SkinEditor/LColorizerColorSelectorPanel.h"
#include "Controls/LButton.h"
#include "Controls/LCheckedComboBox.h"
#include "Controls/LCheckedListBox.h"
#include "Controls/LCheckedListBoxItem.h"
#include "Controls/LDialog.h"
#include "Controls/LListBox.h"
#include "Controls/LNumericUpDown.h"
#include "Controls/LPanel.h"
#include "Controls/LTextBox.h"
#include "ObjectBase/Exception.h"
#include "Renderer/Gdi/LGDIRenderContextInfo.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/LTaggableConstWrapper.h"
#include "SkinEditor/NamedColors.h"
#include "SkinEditor/SkinEditorClasses.h"
#include "SkinModel/LLook.h"
#include "SkinModel/LVisualPart.h"
#include "Utilities/Graphics/LBitmap.h"
#include "Utilities/Graphics/LColorizer.h"
#include "tests/SkinEditor/ColorPanelTesting.h"
#include "tests/support/LEditorHarness.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ColorSelectorTesting
{
using ColorPanelTesting::At;
using NV::ConstRCPtr;
using NV::LColor;
using NV::LColorizer;
using NV::RCPtr;
using Panel = NV::LColorizerColorSelectorPanel;
using String = NV::StringT<wchar_t, char>;

LColor Colour(std::uint32_t argb)
{
    LColor colour;
    colour.FromDWORD(argb);
    return colour;
}

RCPtr<LColorizer> Unnamed(std::uint32_t argb)
{
    return LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, Colour(argb), LColor(), 0, 0, 0, 0);
}

// The list is the process's: each test starts and ends with it empty.
struct NamedListFixture : ::testing::Test
{
    // The destructor clears the list as well, so anything a test built or renamed in it is gone
    // before the next test's constructor checks or fills it.
    NamedListFixture() { Panel::GetNamedColorList()->Clear(); }
    ~NamedListFixture() override { Panel::GetNamedColorList()->Clear(); }
    // BuildNamedColorList fills this same object, so each test reads its items through list
    // without asking for the list again.
    const RCPtr<Panel::NamedColorList>& list = Panel::GetNamedColorList();
};

using NamedColorListTest = NamedListFixture;

// Item i is checked against table entry i: it shows table[i].name, its swatch has the size asked
// for, and its colorizer has table[i].argb and is the object the registry finds under that name.
TEST_F(NamedColorListTest, OneSwatchItemPerNamedColourShowingItsNameAndNamingAnUnnamedColorizer)
{
    // An unnamed colorizer of opaque black, held as a skin would hold it.
    const RCPtr<LColorizer> black = Unnamed(0xFF000000);
    // Precondition: a colorizer made without a name gets one starting with '*', so the build has a
    // nameless colorizer of a named colour to rename.
    ASSERT_EQ(black->GetName().GetBuffer()[0], L'*');

    // The size pair passed here is the one GetIntegerSize gives back for every swatch below.
    Panel::BuildNamedColorList({12, 10});
    const auto table = NV::GetNamedColors();
    ASSERT_EQ(list->GetCount(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const ConstRCPtr<NV::LTaggableObject>& item = *list->GetAt(static_cast<std::uint32_t>(i));
        EXPECT_EQ(item->ToString(), String(table[i].name));
        const ConstRCPtr<NV::LBitmap> swatch = Panel::GetSwatch(item);
        ASSERT_TRUE(swatch);
        EXPECT_EQ(swatch->GetIntegerSize(), (std::pair<std::int32_t, std::int32_t>{12, 10}));
        const ConstRCPtr<LColorizer> colorizer = Panel::GetSwatchColorizer(item);
        ASSERT_TRUE(colorizer);
        EXPECT_EQ(colorizer->GetColour().ToDWORD(), table[i].argb);
        EXPECT_EQ(colorizer.Get(),
                  NV::DescriptorRegistry<LColorizer>::FindByName(String(table[i].name), false).Get())
            << "registered";
    }
    // The same object now answers to "Black": the build named the registry's existing colorizer of
    // that colour instead of creating a second one.
    EXPECT_EQ(black->GetName(), String(L"Black")) << "the unnamed colorizer took the name";
    // The eighth item is expected to hold that very object, which ties this test to the eighth
    // entry of GetNamedColors being opaque black.
    EXPECT_EQ(Panel::GetSwatchColorizer(*list->GetAt(7)).Get(), black.Get());

    // A second build keeps the items.
    const NV::LTaggableObject* first = list->GetAt(0)->Get();
    // A second build over a full list leaves the item objects in place; the address of item 0 is
    // the check.
    Panel::BuildNamedColorList({12, 10});
    EXPECT_EQ(list->GetAt(0)->Get(), first);

    // A wrapper around null gives an empty string instead of failing.
    EXPECT_EQ(NV::LTaggableConstWrapper::Create(nullptr)->ToString(), String()) << "nothing wrapped";
}

TEST_F(NamedColorListTest, ASwatchSizeOfNothingLeavesTheListEmptyForTheNextTry)
{
    // A width of zero and a height below zero both count as a swatch of nothing.
    for (const NV::SizeT<std::int32_t> size :
         {NV::SizeT<std::int32_t>{0, 16}, NV::SizeT<std::int32_t>{16, -1}})
    {
        // Each refused size must throw and leave no items behind, so the valid build after the
        // loop starts from an empty list.
        EXPECT_THROW(Panel::BuildNamedColorList(size), NV::Exception<std::runtime_error>);
        EXPECT_EQ(list->GetCount(), 0u);
    }
    Panel::BuildNamedColorList({16, 16});
    EXPECT_EQ(list->GetCount(), NV::GetNamedColors().size());
}

TEST_F(NamedColorListTest, ANameTheSkinGaveAnotherColourIsLeftOutAndTheRestBuilt)
{
    // The name "Tan" is taken by another colour, 0xFF123456, before the build, as a loaded skin
    // could do.
    const RCPtr<LColorizer> tan = LColorizer::FindOrCreate(String(L"Tan"), LColorizer::kSolid,
                                                           Colour(0xFF123456), LColor(), 0, 0, 0, 0);
    ASSERT_TRUE(tan);
    Panel::BuildNamedColorList({16, 16});
    // The clash costs exactly one item: the list is one shorter than the table, and no remaining
    // item is named Tan.
    ASSERT_EQ(list->GetCount(), NV::GetNamedColors().size() - 1);
    for (std::uint32_t i = 0; i < list->GetCount(); ++i)
        EXPECT_NE((*list->GetAt(i))->ToString(), String(L"Tan"));
    // The build neither recolours nor renames the colorizer that already had the name.
    EXPECT_EQ(tan->GetColour().ToDWORD(), 0xFF123456u) << "the skin's colour stays";
}

// The colour panels' dialog of the editor skin, open; selector A probed for its reports.
struct SelectorFixture
{
    SelectorFixture()
    {
        // Panels share the process's list and the last panel to go empties it, so a nonzero count
        // here means a panel from an earlier test is still alive.
        EXPECT_EQ(Panel::GetNamedColorList()->GetCount(), 0u) << "left over by an earlier panel";
        Open();
    }
    void Open()
    {
        dialog = NV::OpenEditorWindow<NV::LDialog>(L"dialogColour", NV::EditorWindowKind::kOwned);
        ASSERT_TRUE(dialog);
        // The harness's record of the dialog's window is found through its top root window; the
        // hex and mouse tests reach its simulated pointer, buttons and root window through it.
        window = harness.app->Find(NV::DynamicCast<NV::LRootWindow>(dialog->GetTopRootWindowRef()));
        window->os->active = true;
        a = At<Panel>(*dialog, L"selectorA");
        ASSERT_TRUE(a);
        // Only NID_VALUE_CHANGE from A is recorded; TakeReports counts these and nothing from B.
        probe = harness.Probe(NV::ControlRCPtr(a), {NV::NID_VALUE_CHANGE});
    }
    // The dialog goes, and every panel in it.
    void Close()
    {
        // The fixture lets go of its references first, so after DropWindows(false) nothing here
        // keeps the dialog or its panels alive.
        a = nullptr;
        probe = nullptr;
        dialog = nullptr;
        window = nullptr;
        harness.app->DropWindows(false);
    }

    RCPtr<NV::LCheckedComboBox> Combo(const RCPtr<Panel>& panel) const
    {
        return At<NV::LCheckedComboBox>(*panel, L"comboBoxColor");
    }
    RCPtr<NV::LTextBox> Hex() const { return At<NV::LTextBox>(*a, L"hexPanel/textBox"); }
    RCPtr<NV::LNumericUpDown> UpDown(const wchar_t* channel) const
    {
        // The channel letter is appended to the control name, e.g. "A" gives
        // rgbPanel/numericUpDownA, the alpha up-down.
        return At<NV::LNumericUpDown>(*a, (std::wstring(L"rgbPanel/numericUpDown") + channel).c_str());
    }
    void SetUpDown(const wchar_t* channel, double value) const
    {
        const RCPtr<NV::LNumericUpDown> upDown = UpDown(channel);
        // The up-down holds a normalized value, so the channel value (0 to 255) is converted
        // first; a change made through SetValue counts as a user change and is reported once.
        upDown->SetValue(upDown->ValueToNormalized(value));
    }
    std::uint32_t Argb() const
    {
        LColor colour;
        EXPECT_EQ(a->GetColor(colour), S_OK);
        return colour.ToDWORD();
    }
    std::wstring Shown() const { return Hex()->GetText().GetBuffer(); }
    // The name of the named colour selected in A's drop-down; empty for none.
    std::wstring Selected() const
    {
        const RCPtr<NV::LCheckedComboBox> combo = Combo(a);
        const std::int32_t index = combo->GetSelectedIndex();
        // A negative selected index means no named colour matches, which the tests read as an
        // empty name.
        return index < 0 ? L""
                         : combo->GetItemData(static_cast<std::uint32_t>(index))->ToString().GetBuffer();
    }
    // The user picks the named colour in A's drop-down.
    void Pick(const wchar_t* name) const
    {
        const RCPtr<NV::LCheckedComboBox> combo = Combo(a);
        for (std::uint32_t i = 0; i < combo->GetItemCount(); ++i)
        {
            // Items are matched by their text; selecting one the way the user would is expected to
            // give one report.
            if (combo->GetItemData(i)->ToString() == String(name))
            {
                combo->SetSelectedIndex(static_cast<std::int32_t>(i));
                return;
            }
        }
        // A name the drop-down doesn't offer fails the test rather than picking nothing.
        ADD_FAILURE() << "not offered";
    }
    // The colour the drop-down's field shows (its looks' overlay swatch).
    std::uint32_t FieldSwatch() const
    {
        const RCPtr<NV::LLook>& look = Combo(a)->GetLook(0);
        if (!look || !look->GetOverlayPart())
            return 0x12345678;
        const ConstRCPtr<LColorizer>& colorizer = look->GetOverlayPart()->GetBitmap()->GetColorizer();
        return colorizer ? colorizer->GetColour().ToDWORD() : 0x12345678;
    }
    std::size_t TakeReports() const
    {
        // Only commands are counted; notifications are cleared too, so every call starts counting
        // afresh.
        const std::size_t count = probe->commands.size();
        probe->commands.clear();
        probe->notifications.clear();
        return count;
    }

    // Declared first, the harness is built before and destroyed after the dialog, panel and probe
    // it serves.
    EditorTesting::LEditorHarness harness{ColorPanelTesting::ColorApplication(),
                                          &NV::RegisterSkinEditorClasses};
    RCPtr<NV::LDialog> dialog;
    EditorTesting::LEditorTestApplication::Window* window = nullptr;
    RCPtr<Panel> a;
    RCPtr<EditorTesting::LPostProbe> probe;
};

TEST(LColorizerColorSelectorPanelTest, StartsAtOpaqueBlackAndTheHexBoxTakesEightUpperCaseDigits)
{
    SelectorFixture f;
    ASSERT_TRUE(f.a);
    EXPECT_EQ(f.Argb(), 0xFF000000u);
    EXPECT_EQ(f.Shown(), L"FF000000");
    EXPECT_EQ(f.Selected(), L"Black");
    EXPECT_EQ(f.Combo(f.a)->GetItemCount(), NV::GetNamedColors().size());

    // Cleared first so the typed characters are not added to the starting "FF000000".
    f.Hex()->SetText(String());
    // Keys go through the root window; of "ffx0A1b2C3D4E5F6" the lower-case f, f, b and the x are
    // refused, and of the upper-case digits left, 0A12C3D4 fills the eight places and the rest is
    // dropped.
    EditorTesting::Type(L"selectorA/hexPanel/textBox", L"ffx0A1b2C3D4E5F6")(*f.window->os->rootWindow);
    EXPECT_EQ(f.Shown(), L"0A12C3D4") << "lower case and other letters refused, eight kept";
    // Without Validate the colour is unchanged, so no value change is sent.
    EXPECT_EQ(f.TakeReports(), 0u) << "typing alone confirms nothing";
}

TEST(LColorizerColorSelectorPanelTest, AConfirmedHexTextIsReadOverTransparentBlack)
{
    SelectorFixture f;
    ASSERT_TRUE(f.a);
    // Each case's text is read over transparent black: six digits give RGB with alpha 0, "80"
    // gives alpha 0x80 alone, and empty text or five digits give zero.
    const struct
    {
        const wchar_t* typed;
        std::uint32_t argb;
        const wchar_t* selected;
    } cases[] = {
        {L"FF0000", 0x00FF0000, L""},
        {L"80", 0x80000000, L""},
        {L"", 0x00000000, L""},
        {L"12345", 0x00000000, L""},
        {L"FFFF0000", 0xFFFF0000, L"Red"},
        {L"00FFFFFF", 0x00FFFFFF, L"Transparent"},
    };
    for (const auto& c : cases)
    {
        f.Hex()->SetText(String(c.typed));
        // Validate confirms the text as a user's Enter would, so each case is one user change.
        f.Hex()->Validate();
        EXPECT_EQ(f.Argb(), c.argb) << "typed " << String(c.typed);
        // The box is rewritten as eight digits of what was read, e.g. "80" comes back as
        // "80000000".
        EXPECT_EQ(f.Shown(), std::wstring(String::Format(L"%08X", c.argb).GetBuffer()));
        // Only a result equal to a named colour selects it: 0xFFFF0000 is Red and 0x00FFFFFF is
        // Transparent.
        EXPECT_EQ(f.Selected(), c.selected);
        // Even text read as zero is reported once.
        EXPECT_EQ(f.TakeReports(), 1u);
    }
}

TEST(LColorizerColorSelectorPanelTest, APickedNamedColourKeepsTheAlphaSetUnlessItIsZero)
{
    SelectorFixture f;
    ASSERT_TRUE(f.a);
    // Red at alpha 128 becomes 0x80FF0000, which matches no name, so nothing stays selected;
    // Transparent at 200 becomes 0xC8FFFFFF.
    const struct
    {
        const wchar_t* name;
        double alpha;
        std::uint32_t argb;
        const wchar_t* selected;
    } cases[] = {
        {L"Red", 255, 0xFFFF0000, L"Red"},
        {L"Red", 128, 0x80FF0000, L""},
        {L"Transparent", 0, 0x00FFFFFF, L"Transparent"},
        {L"Transparent", 200, 0xC8FFFFFF, L""},
    };
    for (const auto& c : cases)
    {
        // The alpha is set through its up-down first and its report discarded, so only the pick's
        // report is counted.
        f.SetUpDown(L"A", c.alpha);
        f.TakeReports();
        f.Pick(c.name);
        EXPECT_EQ(f.Argb(), c.argb) << String(c.name) << " at " << c.alpha;
        EXPECT_EQ(f.Shown(), std::wstring(String::Format(L"%08X", c.argb).GetBuffer()));
        EXPECT_EQ(f.Selected(), c.selected);
        EXPECT_EQ(f.TakeReports(), 1u);
        EXPECT_EQ(f.FieldSwatch(), c.argb) << "the field shows the colour";
        // A colour without a name leaves the field's text empty while its swatch still shows the
        // colour.
        if (*c.selected == 0)
        {
            EXPECT_EQ(std::wstring(f.Combo(f.a)->GetText().GetBuffer()), L"") << "no name shown";
        }
    }
}

TEST(LColorizerColorSelectorPanelTest, SetColorNamesTheColourByTheRegistrysFirstNameAndReportsNothing)
{
    SelectorFixture f;
    ASSERT_TRUE(f.a);
    f.a->SetColor(Colour(0xFF00FFFF));
    // Two names share each of these colours; the first one in the registry is chosen, Aqua over
    // Cyan and Fuchsia over Magenta.
    EXPECT_EQ(f.Selected(), L"Aqua") << "not Cyan";
    f.a->SetColor(Colour(0xFFFF00FF));
    EXPECT_EQ(f.Selected(), L"Fuchsia") << "not Magenta";

    // A colorizer of that colour whose name sorts before "Aqua": a content-derived name, or a
    // skin's own.
    for (const wchar_t* name : {L"*0:0xff00ffff", L"Apple"})
    {
        // Made directly and inserted at the registry's own position, so it is the first colorizer
        // of that colour ahead of Aqua.
        auto other = NV::MakeRC<LColorizer>(String(name), LColorizer::kSolid, Colour(0xFF00FFFF), LColor(),
                                            0.0f, 0.0f, 0.0f, 0.0f);
        NV::DescriptorRegistry<LColorizer>::Insert(
            other, NV::DescriptorRegistry<LColorizer>::FindInsertPosition(other));
        f.a->SetColor(Colour(0xFF00FFFF));
        // A first name that isn't in the named list selects nothing, though the colour and the
        // field's swatch still follow.
        EXPECT_EQ(f.Selected(), L"") << String(name);
        EXPECT_EQ(f.Argb(), 0xFF00FFFFu);
        EXPECT_EQ(f.FieldSwatch(), 0xFF00FFFFu) << "a swatch of its own";
        // The field lets go of that colorizer, which leaves the registry with the test's.
        f.a->SetColor(Colour(0xFF000000));
    }
    // None of the SetColor calls in this test sends a value change.
    EXPECT_EQ(f.TakeReports(), 0u);
}

TEST(LColorizerColorSelectorPanelTest, GetColorGivesBackEveryChannelValueSetColorWrote)
{
    SelectorFixture f;
    ASSERT_TRUE(f.a);
    for (std::uint32_t v = 0; v < 256; ++v)
    {
        // Each channel runs its own sequence so every channel takes all 256 values; v = 1 gives
        // 0x01FE070D, and multiplying by the odd 7 and 13 gives every value once modulo 256.
        const std::uint32_t argb = v << 24 | (255 - v) << 16 | ((v * 7) & 0xFF) << 8 | ((v * 13) & 0xFF);
        f.a->SetColor(Colour(argb));
        // ASSERT stops at the first value that doesn't come back instead of failing 256 times.
        ASSERT_EQ(f.Argb(), argb) << "at " << v;
        ASSERT_EQ(f.Shown(), std::wstring(String::Format(L"%08X", argb).GetBuffer()));
    }
    EXPECT_EQ(f.TakeReports(), 0u);

    // A change in one up-down is one report, and reaches the other editors.
    f.a->SetColor(Colour(0xFF000000));
    // From opaque black, red 255 gives 0xFFFF0000, which the hex box shows and the drop-down names
    // Red.
    f.SetUpDown(L"R", 255);
    EXPECT_EQ(f.TakeReports(), 1u);
    EXPECT_EQ(f.Shown(), L"FFFF0000");
    EXPECT_EQ(f.Selected(), L"Red");
}

TEST(LColorizerColorSelectorPanelTest, AClickOnARowOfTheOpenListPicksItsColourOnce)
{
    // On the row's swatch at its left edge, and on its name in the middle of the list.
    for (const bool onSwatch : {true, false})
    {
        SCOPED_TRACE(onSwatch ? "on the swatch" : "on the name");
        SelectorFixture f;
        ASSERT_TRUE(f.a);
        f.a->SetColor(Colour(0xFF010203));
        const RCPtr<NV::LCheckedComboBox> combo = f.Combo(f.a);
        combo->ShowDropDown(true);
        NV::LRootWindow& window = *f.window->os->rootWindow;
        // The placement queue is run so the open list and its rows have places in the root before
        // their origins are read.
        window.ProcessPlacementQueue(0x7FFFFFFF);
        // The second row of the open list is the one clicked.
        const RCPtr<NV::LCheckedListBoxItem> row = combo->GetCheckedList()->GetItemControlAt(1);
        ASSERT_TRUE(row);
        // Each click moves the pointer there first, then presses and releases button 1 at the same
        // point, with the simulated button state set to match each event.
        const auto click = [&](const NV::PointT<double>& at)
        {
            const NV::PointT<std::int32_t> point{static_cast<std::int32_t>(at.x),
                                                 static_cast<std::int32_t>(at.y)};
            f.window->os->pointer = point;
            window.DispatchMouseMove(point, 0, 0);
            f.window->os->buttons = 1;
            window.DispatchMouseEvent(NV::LRootWindowBase::kPress, 1, 0, point, 0);
            f.window->os->buttons = 0;
            window.DispatchMouseEvent(NV::LRootWindowBase::kRelease, 1, 0, point, 0);
        };
        const NV::PointT<double> list = NV::ControlRCPtr(combo->GetCheckedList())->GetOriginInRoot();
        const NV::PointT<double> swatch = NV::ControlRCPtr(row->GetCheckBox())->GetOriginInRoot();
        // On the swatch the click lands 4 pixels into the row's check box; on the name it lands 60
        // pixels into the list at the same height.
        if (onSwatch)
            click({swatch.x + 4, swatch.y + 4});
        else
            click({list.x + 60, swatch.y + 4});
        // Though the row's check box is clicked, nothing is ticked: a click on a row selects its
        // colour.
        EXPECT_EQ(combo->GetCheckedCount(), 0) << "a pick ticks nothing";
        const std::int32_t picked = combo->GetSelectedIndex();
        ASSERT_GE(picked, 0);
        EXPECT_EQ(f.TakeReports(), 1u);
        // The panel takes the colour of the swatch colorizer of the row it selected.
        EXPECT_EQ(f.Argb(), Panel::GetSwatchColorizer(combo->GetItemData(static_cast<std::uint32_t>(picked)))
                                ->GetColour()
                                .ToDWORD());
    }
}

TEST(LColorizerColorSelectorPanelTest, PanelsShareTheNamedItemsUntilTheLastOneGoes)
{
    SelectorFixture f;
    ASSERT_TRUE(f.a);
    // B is a second selector in the same dialog, held by the test beyond the dialog's life.
    RCPtr<Panel> b = At<Panel>(*f.dialog, L"selectorB");
    ASSERT_TRUE(b);
    const auto& list = Panel::GetNamedColorList();
    ASSERT_EQ(list->GetCount(), NV::GetNamedColors().size());
    for (std::uint32_t i = 0; i < list->GetCount(); ++i)
    {
        // Both drop-downs hold the very item objects of the shared list, not copies.
        EXPECT_EQ(f.Combo(f.a)->GetItemData(i).Get(), list->GetAt(i)->Get());
        EXPECT_EQ(f.Combo(b)->GetItemData(i).Get(), list->GetAt(i)->Get());
    }
    // Keeping item 0 alive means a rebuilt item can't reuse its address, so the inequality after
    // reopening shows a new build.
    const ConstRCPtr<NV::LTaggableObject> old = *list->GetAt(0);

    // Every panel gone but B, which the test holds: B still names its colours.
    f.Close();
    // The list is still full because B, held by the test, is still alive.
    EXPECT_EQ(list->GetCount(), NV::GetNamedColors().size());
    b->SetColor(Colour(0xFFFF0000));
    const std::int32_t red = f.Combo(b)->GetSelectedIndex();
    ASSERT_GE(red, 0);
    EXPECT_EQ(f.Combo(b)->GetItemData(static_cast<std::uint32_t>(red))->ToString(), String(L"Red"));

    // B is the last panel, so releasing it empties the shared list.
    b = nullptr;
    EXPECT_EQ(list->GetCount(), 0u) << "the last panel emptied the list";
    // Reopening the dialog builds the list again, and A starts selected on Black.
    f.Open();
    ASSERT_TRUE(f.a);
    ASSERT_EQ(list->GetCount(), NV::GetNamedColors().size());
    EXPECT_NE(list->GetAt(0)->Get(), old.Get()) << "built anew";
    EXPECT_EQ(f.Selected(), L"Black");
}

// The selector drawn by the GDI+ renderer with its list open, saved for a person to look at: the
// field shows the colour's swatch, the rows their named colours.
TEST(LColorizerColorSelectorPanelTest, DrawnWithTheListOpen)
{
    const RCPtr<NV::LGDIRenderer> renderer = NV::MakeRC<NV::LGDIRenderer>();
    // The harness draws a 300 by 260 window with the GDI renderer.
    ControlTesting::LSkinHarness harness(ColorPanelTesting::ColorApplication(), 300, 260, L"", renderer);
    // Every control class the selector's skin creates is registered before the panel is made.
    harness.Register<NV::LPanel>();
    harness.Register<NV::LButton>();
    harness.Register<NV::LTextBox>();
    harness.Register<NV::LNumericUpDown>();
    harness.Register<NV::LListBox>();
    harness.Register<NV::LCheckedListBox>();
    harness.Register<NV::LCheckedListBoxItem>();
    harness.Register<NV::LCheckedComboBox>();
    harness.Register<Panel>();
    // The two container classes the selector's skin names are registered as plain panels.
    for (const wchar_t* container : {L"Framework.ControlEditorDialog.ColorSelectorPanel.HexPanel",
                                     L"Framework.ControlEditorDialog.ColorSelectorPanel.RGBEditPanel"})
        EXPECT_EQ(harness.factory->RegisterControlClass(container, &NV::CreateControl<NV::LPanel>), S_OK);
    const RCPtr<Panel> panel = harness.Create<Panel>(L"selectorShown");
    ASSERT_TRUE(panel);
    panel->SetColor(Colour(0xFFFF0000));
    const RCPtr<NV::LCheckedComboBox> combo =
        ColorPanelTesting::At<NV::LCheckedComboBox>(*panel, L"comboBoxColor");
    ASSERT_TRUE(combo);
    combo->ShowDropDown(true);

    RCPtr<NV::LRenderContextInfo> context;
    // The render context covers the whole 300 by 260 window.
    ASSERT_EQ(renderer->InitRenderContextInfo({0, 0, 300, 260}, nullptr, true, context), S_OK);
    // Placement runs and the whole window is invalidated before painting, so every control, the
    // open list too, is drawn into the context.
    harness.window->ProcessPlacementQueue(0x7FFFFFFF);
    harness.window->InvalidateControlRect({0, 0, 300, 260});
    harness.window->PaintInto(context);
    const auto& surface = *static_cast<const NV::LGDIRenderContextInfo&>(*context).frontSurface->GetBitmap();

    std::vector<std::uint8_t> png;
    ASSERT_EQ(surface.EncodePng(png), S_OK);
    // The screenshot directory is created if missing, and the PNG is written over on each run.
    std::filesystem::create_directories(EDITOR_SKIN_SCREENSHOT_DIR);
    std::ofstream(std::filesystem::path(EDITOR_SKIN_SCREENSHOT_DIR) / "ColorSelector.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}
} // namespace ColorSelectorTesting

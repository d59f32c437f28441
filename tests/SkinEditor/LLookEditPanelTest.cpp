// The look panel in a dialog of the editor fixture: an empty look, whole numbers rounded half away
// from zero, shared text parts, the override slots left to the base and written back, the shared
// no-text override, the wrong mode refused, the copy request, and one report per change of any
// field or nested panel and none while a look is shown.
#include "SkinEditor/LLookEditPanel.h"
#include "Controls/LButton.h"
#include "Controls/LNumericUpDown.h"
#include "SkinEditor/LNonClientListEditPanel.h"
#include "SkinEditor/LPartEditPanel.h"
#include "SkinModel/LDockedPart.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "tests/SkinEditor/AppEditorTesting.h"
#include "tests/SkinEditor/EditorPanelTesting.h"
#include "tests/SkinEditor/PartPanelTesting.h"
#include "tests/support/LEditorHarness.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace LookEditPanelTesting
{
using NV::ConstRCPtr;
using NV::LLookDescriptor;
using NV::LLookEditPanel;
using NV::LLookTextDescriptor;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

// The look application is filled with the font panel's records added, because the text editor
// nests a font panel at ".../font".
void FillLookRoot(const std::filesystem::path& root)
{
    PartPanelTesting::FillRoot(root,
                               AppEditorTesting::WithFontPanelRecords(PartPanelTesting::LookApplication()));
}

// The fixture opens dialogLook, finds lookPanel, and watches it for both value changes and the
// copy request.
struct LookFixture : EditorPanelTesting::PanelFixture<LLookEditPanel>
{
    LookFixture()
        : PanelFixture(&FillLookRoot, L"dialogLook", L"lookPanel",
                       {NV::NID_VALUE_CHANGE, LLookEditPanel::kCopyTextRequest})
    {
    }
    RCPtr<NV::LNumericUpDown> Box(const std::wstring& path) const { return Child<NV::LNumericUpDown>(path); }
    RCPtr<NV::LButton> Button(const std::wstring& path) const { return Child<NV::LButton>(path); }
    RCPtr<NV::LButton> ClientSwitch() const
    {
        return Button(L"panelClientAreaDefinition/panelHeader/buttonOverrideClientAreaDefinition");
    }
    RCPtr<NV::LButton> TextSwitch() const
    {
        return Button(L"panelTextDescriptor/panelHeader/buttonOverrideTextDescriptor");
    }
    RCPtr<NV::LButton> ShowText() const { return Button(L"panelTextDescriptor/panelHeader/buttonIsEnabled"); }
    // Appending the edge name gives the box path, for example "Left" gives
    // "...numericUpDownClientOffsetLeft".
    static std::wstring Offset(const wchar_t* edge)
    {
        return std::wstring(L"panelClientAreaDefinition/panelClientPosition/panelEditPosition/"
                            L"numericUpDownClientOffset") +
               edge;
    }
    // For example, Edge(L"Top", true) gives
    // ".../relativeAbsolutePanelTextTop/numericUpDownAbsSize".
    static std::wstring Edge(const wchar_t* edge, bool absolute)
    {
        return std::wstring(L"panelTextDescriptor/panelEditTextDescriptor/relativeAbsolutePanelText") + edge +
               (absolute ? L"/numericUpDownAbsSize" : L"/numericUpDownRelativeSize");
    }
    // Boxes hold normalized values, so a value is converted before setting it and after reading
    // it.
    static void Set(const RCPtr<NV::LNumericUpDown>& box, double value)
    {
        box->SetValue(box->ValueToNormalized(value));
    }
    static double Value(const RCPtr<NV::LNumericUpDown>& box)
    {
        return box->NormalizedToValue(box->GetValue());
    }
    // Posts of one identifier since the last call.
    std::size_t Take(const wchar_t* id = NV::NID_VALUE_CHANGE) const { return probe->Count(id); }
    // This calls the base fixture's TakeReports and drops its answer, so the loop below can count
    // each change from a fresh start.
    void Clear() const { TakeReports(); }
    RCPtr<LLookDescriptor> Built() const
    {
        // This stays empty when the panel builds the empty look.
        RCPtr<LLookDescriptor> look;
        EXPECT_EQ(panel->BuildLookDescriptor(look), S_OK);
        return look;
    }
};

// These free functions only forward to the fixture's statics.
double Value(const RCPtr<NV::LNumericUpDown>& box)
{
    return LookFixture::Value(box);
}

void Set(const RCPtr<NV::LNumericUpDown>& box, double value)
{
    LookFixture::Set(box, value);
}

// A named look of the fixture with a client part, a list and a text of the colour.
RCPtr<LLookDescriptor> LookWithText(std::uint32_t argb, std::int32_t left = 3)
{
    const ConstRCPtr<NV::LVisualPartDescriptor> face(
        NV::LVisualPartDescriptor::FindByName(String(L"PFace"), false));
    // With mask 15, all four edges are set. left comes from the caller (3 by default), and the
    // others are 4, -5 and -6.
    NV::LDockPlacement inset;
    inset.mask = 15;
    inset.left = left;
    inset.top = 4;
    inset.right = -5;
    inset.bottom = -6;
    NV::LColor colour;
    // The ink part is made from a colour and a size of 4 by 4. The test of shared text parts
    // relies on equal colours giving the same part.
    const ConstRCPtr<NV::LVisualPartDescriptor> ink(NV::LVisualPartDescriptor::FindOrCreateEx(
        NV::LColorizer::FindOrCreateUnnamed(0, colour.FromDWORD(argb), {}, 0, 0, 0, 0), {4, 4}, 0, 1.0f, {}));
    NV::LLookTextPlacement placement;
    placement.xRelOffset[1] = 1;
    placement.yRelOffset[1] = 1;
    placement.xAlignment = 0.5f;
    const RCPtr<LLookTextDescriptor> text = LLookTextDescriptor::Create(placement, ink, nullptr);
    NV::LNonClientList::DockedParts frame;
    // The frame holds one docked part, so adding one later gives the 2 counted at the end.
    frame.Append(NV::LDockedPart::Create(face, NV::LDockPlacement{1, 0, 0, 0, 0, true, 2, false, 0}));
    // The look is created around this base with no overrides of its own.
    const RCPtr<NV::LLookDescriptorBase> base = NV::LLookDescriptorBase::FindOrCreate(
        NV::LDockedPart::Create(face, inset), NV::LNonClientList::FindOrCreateUnnamed(frame), text);
    return LLookDescriptor::Create(base);
}

TEST(LLookEditPanelTest, AnEmptyLookShowsTheDefaultPartAndTextRectangleAndBuildsTheEmptyLook)
{
    LookFixture f;
    ASSERT_TRUE(f.panel);
    // Passing false shows the look in normal mode; the null look reports nothing.
    ASSERT_EQ(f.panel->SetLook(nullptr, false, nullptr), S_OK);
    EXPECT_EQ(f.Take(), 0u);
    EXPECT_EQ(std::lround(Value(f.Box(L"panelClientAreaDefinition/panelPart/panelPartEditor/panelPartSize/"
                                      L"numericUpDownWidth"))),
              16)
        << "the part panel's default part";
    // A button's value below 0.5 reads as off, and a value of 0.5 or more reads as on.
    EXPECT_LT(f.ShowText()->GetValue(), 0.5);
    EXPECT_GE(f.ClientSwitch()->GetValue(), 0.5) << "normal mode: the switches on";
    EXPECT_GE(f.TextSwitch()->GetValue(), 0.5);
    EXPECT_TRUE(f.ShowText()->IsVisible(false));
    const struct
    {
        const wchar_t* edge;
        double relative;
        double absolute;
    } rectangle[] = {{L"Left", 0, 2}, {L"Right", 1, -2}, {L"Top", 0, 2}, {L"Bottom", 1, -2}};
    // The default text rectangle spans relative 0 to 1, with an absolute inset of 2 on each side.
    for (const auto& edge : rectangle)
    {
        EXPECT_DOUBLE_EQ(Value(f.Box(LookFixture::Edge(edge.edge, false))), edge.relative);
        EXPECT_DOUBLE_EQ(Value(f.Box(LookFixture::Edge(edge.edge, true))), edge.absolute);
    }
    EXPECT_TRUE(f.Child(L"panelTextDescriptor/panelEditTextDescriptor")->IsShrinking(1))
        << "text off: closed";
    EXPECT_FALSE(f.Built()) << "no client part: the empty look";
}

TEST(LLookEditPanelTest, HalvesInOffsetsAndAbsoluteEdgesAreStoredAwayFromZero)
{
    LookFixture f;
    ASSERT_TRUE(f.panel);
    f.panel->SetLook(LookWithText(0xFF112233), false, nullptr);
    // Boxes that hold halves (a skin may give them places; the panel sets none for whole numbers).
    const std::pair<std::wstring, double> halves[] = {{LookFixture::Offset(L"Left"), 12.5},
                                                      {LookFixture::Offset(L"Bottom"), -12.5},
                                                      {LookFixture::Edge(L"Top", true), 12.5},
                                                      {LookFixture::Edge(L"Right", true), -12.5}};
    for (const auto& [path, value] : halves)
    {
        // One decimal place lets the box hold 12.5 instead of a whole number.
        f.Box(path)->SetDecimalPlaces(1);
        Set(f.Box(path), value);
        ASSERT_NEAR(Value(f.Box(path)), value, 1e-9);
    }
    // Trace: 12.5 is stored as 13, and -12.5 as -13.
    const RCPtr<LLookDescriptor> look = f.Built();
    ASSERT_TRUE(look && look->GetBase());
    const NV::LDockPlacement& client = look->GetBase()->GetClientPart()->GetPlacement();
    EXPECT_EQ(client.mask, 15);
    EXPECT_EQ(client.left, 13);
    EXPECT_EQ(client.bottom, -13);
    // Only the edges are set; no width or height comes from the offsets.
    EXPECT_FALSE(client.hasWidth || client.hasHeight);
    const NV::LLookTextPlacement& text = look->GetBase()->GetText()->GetPlacement();
    // Index 0 holds the left or top edge, and index 1 the right or bottom edge. So Top's 12.5 goes
    // to yAbsOffset[0], and Right's -12.5 to xAbsOffset[1].
    EXPECT_EQ(text.yAbsOffset[0], 13);
    EXPECT_EQ(text.xAbsOffset[1], -13);
}

TEST(LLookEditPanelTest, LooksOfOneTextColourShareTheirTextPart)
{
    LookFixture f;
    ASSERT_TRUE(f.panel);
    f.panel->SetLook(LookWithText(0xFF405060, 3), false, nullptr);
    // The two looks get different Top offsets, so their bases differ while their text colour is
    // the same.
    Set(f.Box(LookFixture::Offset(L"Top")), 7);
    const RCPtr<LLookDescriptor> first = f.Built();
    const RCPtr<LLookDescriptor> again = f.Built();
    f.panel->SetLook(LookWithText(0xFF405060, 9), false, nullptr);
    Set(f.Box(LookFixture::Offset(L"Top")), 8);
    const RCPtr<LLookDescriptor> second = f.Built();
    ASSERT_TRUE(first && again && second);
    const auto textPart = [](const RCPtr<LLookDescriptor>& look)
    {
        return look->GetBase()->GetText()->GetPart().Get();
    };
    ASSERT_TRUE(textPart(first));
    // The text part is the same object across repeated builds and across the two looks.
    EXPECT_EQ(textPart(first), textPart(again));
    EXPECT_EQ(textPart(first), textPart(second));
    EXPECT_EQ(textPart(first)->GetWidth(), 4);
    EXPECT_EQ(textPart(first)->GetColorizer()->GetColour().ToDWORD(), 0xFF405060u);
    EXPECT_NE(first->GetBase().Get(), second->GetBase().Get());
}

TEST(LLookEditPanelTest, OverrideSlotsLeftToTheBaseAreWrittenBackEmptyAndNoTextIsTheSharedOverride)
{
    LookFixture f;
    ASSERT_TRUE(f.panel);
    const RCPtr<LLookDescriptor> look = LookWithText(0xFF102030);
    // Passing true shows the look in override mode, where every switch starts off when the look
    // has no overrides.
    ASSERT_EQ(f.panel->SetLook(look, true, nullptr), S_OK);
    EXPECT_LT(f.ClientSwitch()->GetValue(), 0.5);
    EXPECT_LT(f.TextSwitch()->GetValue(), 0.5);
    EXPECT_FALSE(f.ShowText()->IsVisible(false)) << "the text switch off hides the text's own";
    EXPECT_LT(f.Button(L"panelNonClientList/panelHeader/buttonOverrideNonClientList")->GetValue(), 0.5);
    ConstRCPtr<NV::LNonClientList> shownList;
    // With the list override off, GetNonClientList gives nothing, while the panel still shows the
    // base's list.
    f.Child<NV::LNonClientListEditPanel>(L"panelNonClientList")->GetNonClientList(shownList);
    EXPECT_FALSE(shownList);
    EXPECT_EQ(f.Child<NV::LNonClientListEditPanel>(L"panelNonClientList")->GetCurrentList().Get(),
              look->GetBase()->GetNonClientList().Get())
        << "the base's list shown";
    EXPECT_EQ(f.Take(), 0u);

    // With every switch off, all three override slots are written back empty.
    ASSERT_EQ(f.panel->WriteOverrides(look), S_OK);
    EXPECT_FALSE(look->GetClientPartOverride());
    EXPECT_FALSE(look->GetNonClientListOverride());
    EXPECT_FALSE(look->GetTextOverride());

    // Text overridden, shown off: the shared no-text override, which loads back as such.
    f.TextSwitch()->SetChecked(true);
    f.ShowText()->SetChecked(false);
    ASSERT_EQ(f.panel->WriteOverrides(look), S_OK);
    // The check is by identity, so the single shared no-text descriptor is the one written.
    EXPECT_EQ(look->GetTextOverride().Get(), LLookTextDescriptor::NoTextDescriptor().Get());
    EXPECT_FALSE(look->GetClientPartOverride());
    // Reloading the written look turns the text switch on with show-text off, and the show-text
    // button visible.
    f.panel->SetLook(look, true, nullptr);
    EXPECT_GE(f.TextSwitch()->GetValue(), 0.5);
    EXPECT_LT(f.ShowText()->GetValue(), 0.5);
    EXPECT_TRUE(f.ShowText()->IsVisible(false));

    // Each operation in the other mode is refused, nothing written.
    RCPtr<LLookDescriptor> untouched = look;
    // Building in override mode is refused, and the pointer passed in is left unchanged.
    EXPECT_EQ(f.panel->BuildLookDescriptor(untouched), E_INVALIDARG);
    EXPECT_EQ(untouched.Get(), look.Get());
    // A null look is refused as well.
    EXPECT_EQ(f.panel->WriteOverrides(nullptr), E_INVALIDARG);
    f.panel->SetLook(look, false, nullptr);
    // Normal mode refuses writing, and the no-text override written earlier stays.
    EXPECT_EQ(f.panel->WriteOverrides(look), E_INVALIDARG);
    EXPECT_EQ(look->GetTextOverride().Get(), LLookTextDescriptor::NoTextDescriptor().Get());
}

TEST(LLookEditPanelTest, EachChangeOfAnyFieldOrNestedPanelIsReportedOnceAndTheCopyButtonOnlyAsksToCopy)
{
    LookFixture f;
    ASSERT_TRUE(f.panel);
    f.panel->SetLook(LookWithText(0xFF203040), false, nullptr);
    EXPECT_EQ(f.Take(), 0u) << "showing a look reports nothing";

    // These are shared prefixes of the nested part-editor and docking paths used below.
    const std::wstring part = L"panelClientAreaDefinition/panelPart/panelPartEditor/";
    const std::wstring docking = L"panelNonClientList/panelEditNonClientList/panelDocking/";
    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"client offset",
         [&]
         {
             Set(f.Box(LookFixture::Offset(L"Right")), -9);
         }},
        {"relative edge",
         [&]
         {
             Set(f.Box(LookFixture::Edge(L"Left", false)), 0.25);
         }},
        {"alignment",
         [&]
         {
             Set(f.Box(L"panelTextDescriptor/panelEditTextDescriptor/numericUpDownVAlignment"), 0.75);
         }},
        {"text colour",
         [&]
         {
             Set(f.Box(L"panelTextDescriptor/panelEditTextDescriptor/colorSelectorPanelFontPartColorizor/"
                       L"rgbPanel/"
                       L"numericUpDownG"),
                 99);
         }},
        {"font size",
         [&]
         {
             f.Button(L"panelTextDescriptor/panelEditTextDescriptor/font/buttonOverrideFontSize")
                 ->SetChecked(true);
         }},
        {"part width",
         [&]
         {
             Set(f.Box(part + L"panelPartSize/numericUpDownWidth"), 30);
         }},
        {"part image",
         [&]
         {
             f.Button(part + L"paneImageSettingsHeader/buttonUsesImageFile")->SetChecked(true);
         }},
        {"docked edge",
         [&]
         {
             f.Button(docking + L"buttonEnabledTop")->SetChecked(true);
         }},
        {"docked part added",
         [&]
         {
             f.Child<NV::LNonClientListEditPanel>(L"panelNonClientList")->AddDockedPart();
         }},
        {"text off",
         [&]
         {
             f.ShowText()->SetChecked(false);
         }},
        {"text on",
         [&]
         {
             f.ShowText()->SetChecked(true);
         }},
    };
    for (const auto& change : changes)
    {
        f.Clear();
        change.change();
        // Whichever nested panel or field changes, the look panel posts exactly one value change.
        EXPECT_EQ(f.Take(), 1u) << change.what;
    }
    // The look's one docked part plus the one added above gives 2.
    EXPECT_EQ(f.Built()->GetBase()->GetNonClientList()->GetDockedParts().GetCount(), 2u)
        << "the list's edits kept";

    f.Clear();
    // The copy button's click posts only the copy request, with no value change.
    f.Button(L"panelTextDescriptor/panelHeader/buttonCopyToAllOtherLooks")
        ->PostNotificationNamed(NV::NID_LEFT_CLICK);
    EXPECT_EQ(f.Take(LLookEditPanel::kCopyTextRequest), 1u);
    EXPECT_EQ(f.Take(), 0u);
}
} // namespace LookEditPanelTesting

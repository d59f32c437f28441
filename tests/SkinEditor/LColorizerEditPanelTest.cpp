// The colorizer panel in a dialog of the editor fixture: its editors' ranges and defaults, which
// sections open for the button and the fill type, a colorizer loaded and made again (none, solid,
// radial turned solid, a named colour, no fill type chosen), the button locked on, the panel
// collapsed, and one report per user change and none while loading.
#include "SkinEditor/LColorizerEditPanel.h"
#include "Controls/LButton.h"
#include "Controls/LComboBox.h"
#include "Controls/LNumericUpDown.h"
#include "SkinEditor/LColorizerColorSelectorPanel.h"
#include "Utilities/Graphics/LColorizer.h"
#include "tests/SkinEditor/ColorPanelTesting.h"
#include "tests/SkinEditor/EditorPanelTesting.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace ColorizerPanelTesting
{
using NV::ConstRCPtr;
using NV::LColor;
using NV::LColorizer;
using NV::LColorizerEditPanel;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

// The tests write colours as 0xAARRGGBB, e.g. 0xFF010203 for opaque with red 1, green 2 and blue
// 3.
LColor Argb(std::uint32_t argb)
{
    LColor colour;
    colour.FromDWORD(argb);
    return colour;
}

struct ColorizerFixture : EditorPanelTesting::PanelFixture<LColorizerEditPanel>
{
    // "colorizorPanel" is the panel's name as it stands in the dialog of the editor skin.
    ColorizerFixture()
        : PanelFixture(ColorPanelTesting::ColorApplication(), L"dialogColour", L"colorizorPanel")
    {
    }
    RCPtr<NV::LNumericUpDown> UpDown(const wchar_t* path) const { return Child<NV::LNumericUpDown>(path); }
    static double Value(const RCPtr<NV::LNumericUpDown>& upDown)
    {
        // Turns the up-down's normalized value back into the value shown.
        return upDown->NormalizedToValue(upDown->GetValue());
    }
    RCPtr<NV::LButton> Button() const { return Child<NV::LButton>(L"panelHeader/buttonEnabled"); }
    RCPtr<NV::LComboBox> FillType() const
    {
        return Child<NV::LComboBox>(L"panelEditColorizer/panelFillType/comboBoxFillType");
    }
    // Where each section was last sent: "+" open, "-" closed, "." neither, for the header, the
    // fill row, the colour, the gradient row and the alpha row, in that order.
    std::string Sections() const
    {
        return SectionMarks({L"panelHeader", L"panelEditColorizer/panelFillType",
                             L"panelEditColorizer/colorSelector", L"panelEditColorizer/gradientEditPanel",
                             L"panelEditColorizer/panelAlphaMod"});
    }
    // The colorizer the panel makes, and the alpha modulation it gives (the sentinel when none).
    ConstRCPtr<LColorizer> Made(float* alphaModulation = nullptr) const
    {
        // The colorizer and alpha are seeded with a non-null value and -1, so a call that leaves
        // either untouched shows in the result.
        ConstRCPtr<LColorizer> colorizer =
            LColorizer::FindOrCreateUnnamed(0, Argb(0xFF010203), {}, 0, 0, 0, 0);
        float alpha = -1;
        EXPECT_EQ(panel->GetColorizer(colorizer, alpha), S_OK);
        if (alphaModulation)
            *alphaModulation = alpha;
        return colorizer;
    }
};

TEST(LColorizerEditPanelTest, TheEditorsRangesAndDefaultsAndTheSectionsClosedAtStart)
{
    ColorizerFixture f;
    ASSERT_TRUE(f.panel);
    const RCPtr<NV::LNumericUpDown> alpha =
        f.UpDown(L"panelEditColorizer/panelAlphaMod/numericUpDownAlphaMod");
    // Alpha modulation runs from 0 to 1 in steps of 0.005 with three decimals.
    EXPECT_EQ(alpha->GetRangeMinimum(), 0);
    EXPECT_EQ(alpha->GetRangeMaximum(), 1);
    EXPECT_EQ(alpha->GetDecimalPlaces(), 3);
    EXPECT_EQ(alpha->GetIncrement(), 0.005);
    const wchar_t* points[] = {
        L"xyValuesPanelGradientStart/numericUpDownX", L"xyValuesPanelGradientStart/numericUpDownY",
        L"xyValuesPanelGradientEnd/numericUpDownX", L"xyValuesPanelGradientEnd/numericUpDownY"};
    // By default the gradient runs from (0, 0) to (0, 1).
    const double defaults[] = {0, 0, 0, 1};
    for (int i = 0; i < 4; ++i)
    {
        const RCPtr<NV::LNumericUpDown> point =
            f.UpDown((std::wstring(L"panelEditColorizer/gradientEditPanel/") + points[i]).c_str());
        ASSERT_TRUE(point);
        // Each point coordinate runs from -9999 to 9999 with three decimals.
        EXPECT_EQ(point->GetRangeMinimum(), -9999);
        EXPECT_EQ(point->GetRangeMaximum(), 9999);
        EXPECT_EQ(point->GetDecimalPlaces(), 3);
        EXPECT_DOUBLE_EQ(f.Value(point), defaults[i]);
    }
    EXPECT_EQ(f.Sections(), ".---.") << "the editors closed, the header and the alpha row left";
}

TEST(LColorizerEditPanelTest, NoColorizerSwitchesOffAndLeavesTheCallersAlphaModulation)
{
    ColorizerFixture f;
    ASSERT_TRUE(f.panel);
    // Type 0 is solid, so the colour section opens and the gradient row stays closed.
    f.panel->SetColorizer(LColorizer::FindOrCreateUnnamed(0, Argb(0xFF112233), {}, 0, 0, 0, 0), 0.5f);
    EXPECT_EQ(f.Sections(), ".++-.") << "solid: the gradient row stays closed";
    f.panel->SetColorizer(nullptr, 0.75f);
    EXPECT_LT(f.Button()->GetValue(), 0.5);
    EXPECT_EQ(f.Sections(), ".---.");
    float alpha = 0;
    // With no colorizer the panel gives back null and leaves the caller's alpha at -1.
    EXPECT_FALSE(f.Made(&alpha));
    EXPECT_EQ(alpha, -1.0f) << "untouched";
    EXPECT_EQ(f.TakeReports(), 0u) << "loading reports nothing";
}

TEST(LColorizerEditPanelTest, AGradientFillOpensItsRowAndARadialOneTurnedSolidLosesItsPoints)
{
    ColorizerFixture f;
    ASSERT_TRUE(f.panel);
    const RCPtr<LColorizer> radial =
        LColorizer::FindOrCreateUnnamed(2, Argb(0xFF102030), Argb(0x80405060), 0.25f, 0.5f, 0.75f, 1.0f);
    f.panel->SetColorizer(radial, 0.25f);
    EXPECT_EQ(f.Sections(), ".+++.");
    float alpha = 0;
    // Unchanged controls give back the same content, which the registry hands out as the same
    // object.
    EXPECT_EQ(f.Made(&alpha).Get(), radial.Get()) << "the same content, interned";
    EXPECT_FLOAT_EQ(alpha, 0.25f);
    EXPECT_EQ(f.TakeReports(), 0u);

    // Choosing fill type 0 is a user change, reported once, and closes the gradient row.
    f.FillType()->SetSelectedIndex(0);
    EXPECT_EQ(f.TakeReports(), 1u);
    EXPECT_EQ(f.Sections(), ".++-.");
    const ConstRCPtr<LColorizer> solid = f.Made();
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->GetType(), 0);
    // The solid colorizer keeps the start colour and drops the end colour and points.
    EXPECT_EQ(solid->GetColour().ToDWORD(), 0xFF102030u);
    EXPECT_EQ(solid->GetEndColour().ToDWORD(), 0u);
    EXPECT_EQ(solid->GetEndY(), 0.0f);
    EXPECT_DOUBLE_EQ(
        f.Value(f.UpDown(L"panelEditColorizer/gradientEditPanel/xyValuesPanelGradientEnd/numericUpDownY")),
        1.0)
        << "the controls keep the old point";

    f.FillType()->SetSelectedIndex(1);
    EXPECT_EQ(f.TakeReports(), 1u);
    EXPECT_EQ(f.Sections(), ".+++.");
    // Fill type 1 opens the gradient row again and makes a type 1 colorizer.
    EXPECT_EQ(f.Made()->GetType(), 1);

    // No fill type chosen makes a solid colorizer, not one of type -1.
    f.FillType()->SetSelectedIndex(-1);
    EXPECT_EQ(f.Made()->GetType(), 0);
}

TEST(LColorizerEditPanelTest, AnOpaqueAliceBlueFillComesBackAsTheNamedColour)
{
    ColorizerFixture f;
    ASSERT_TRUE(f.panel);
    // Opaque 0xFFF0F8FF has a name, so the panel gives back the named colorizer rather than an
    // unnamed one.
    f.panel->SetColorizer(LColorizer::FindOrCreateUnnamed(0, Argb(0xFFF0F8FF), {}, 0, 0, 0, 0), 1.0f);
    const ConstRCPtr<LColorizer> made = f.Made();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetName(), String(L"AliceBlue"));
}

TEST(LColorizerEditPanelTest, NotOptionalLocksTheButtonOnAndReportsOnlyWhenThatSwitchedIt)
{
    ColorizerFixture f;
    ASSERT_TRUE(f.panel);
    f.panel->SetColorizer(nullptr, 1.0f);
    // With the button off, making the colorizer not optional switches it on, which is one report,
    // and disables the button.
    EXPECT_EQ(f.panel->SetColorizerOptional(false), S_OK);
    EXPECT_GE(f.Button()->GetValue(), 0.5);
    EXPECT_FALSE(f.Button()->IsEnabledInHierarchy(false));
    EXPECT_EQ(f.Sections().substr(1, 2), "++");
    EXPECT_EQ(f.TakeReports(), 1u);

    // A second call finds the button already on and sends no report.
    f.panel->SetColorizerOptional(false);
    EXPECT_EQ(f.TakeReports(), 0u) << "on already";
    // Making it optional again re-enables the button but leaves it on.
    f.panel->SetColorizerOptional(true);
    EXPECT_TRUE(f.Button()->IsEnabledInHierarchy(false));
    EXPECT_GE(f.Button()->GetValue(), 0.5);
}

TEST(LColorizerEditPanelTest, CollapsedHidesAllButTheAlphaRow)
{
    ColorizerFixture f;
    ASSERT_TRUE(f.panel);
    f.panel->SetColorizer(LColorizer::FindOrCreateUnnamed(1, Argb(0xFF000000), Argb(0xFFFFFFFF), 0, 0, 0, 1),
                          1.0f);
    // Collapsing closes every section but the alpha row, whose state is left as it was.
    f.panel->SetCollapsed(true);
    EXPECT_EQ(f.Sections(), "----.");
    f.panel->SetCollapsed(false);
    EXPECT_EQ(f.Sections(), "++++.");
    // With the colorizer off, expanding opens only the header; the editors stay closed.
    f.panel->SetColorizer(nullptr, 1.0f);
    f.panel->SetCollapsed(false);
    EXPECT_EQ(f.Sections(), "+---.") << "off: only the header opens";
    EXPECT_EQ(f.TakeReports(), 0u);
}

TEST(LColorizerEditPanelTest, EachUserChangeIsReportedOnce)
{
    ColorizerFixture f;
    ASSERT_TRUE(f.panel);
    f.panel->SetColorizer(LColorizer::FindOrCreateUnnamed(1, Argb(0xFF000000), Argb(0xFFFFFFFF), 0, 0, 0, 1),
                          1.0f);
    // Each call sets the value through SetValue, as a user's edit would, and is reported once.
    const auto set = [](const RCPtr<NV::LNumericUpDown>& upDown, double value)
    {
        upDown->SetValue(upDown->ValueToNormalized(value));
    };
    set(f.UpDown(L"panelEditColorizer/panelAlphaMod/numericUpDownAlphaMod"), 0.5);
    EXPECT_EQ(f.TakeReports(), 1u) << "alpha modulation";
    set(f.UpDown(L"panelEditColorizer/gradientEditPanel/xyValuesPanelGradientStart/numericUpDownX"), 2.5);
    EXPECT_EQ(f.TakeReports(), 1u) << "a point";
    set(f.UpDown(L"panelEditColorizer/colorSelector/rgbPanel/numericUpDownG"), 200);
    EXPECT_EQ(f.TakeReports(), 1u) << "the colour";
    set(f.UpDown(L"panelEditColorizer/gradientEditPanel/colorSelectorPanelGradientEndColor/rgbPanel/"
                 L"numericUpDownB"),
        10);
    EXPECT_EQ(f.TakeReports(), 1u) << "the end colour";
    // Turning the button off closes the editors; turning it on again keeps the edits made before.
    f.Button()->SetChecked(false);
    EXPECT_EQ(f.TakeReports(), 1u) << "the button";
    EXPECT_EQ(f.Sections(), ".---.");

    f.Button()->SetChecked(true);
    EXPECT_EQ(f.TakeReports(), 1u);
    const ConstRCPtr<LColorizer> made = f.Made();
    ASSERT_TRUE(made);
    // Green 200 (0xC8) over black gives 0xFF00C800, blue 10 (0x0A) on the white end colour gives
    // 0xFFFFFF0A, and start X is the 2.5 typed.
    EXPECT_EQ(made->GetColour().ToDWORD(), 0xFF00C800u);
    EXPECT_EQ(made->GetEndColour().ToDWORD(), 0xFFFFFF0Au);
    EXPECT_EQ(made->GetStartX(), 2.5f);
}
} // namespace ColorizerPanelTesting

// The font panel over the editor fixture, with a fake set of installed fonts: the families offered
// (installed candidates in candidate order) and the fixed lists, the texts of the application
// editor, a font loaded and stored back whole, sizes that are not set, the switches that bring
// their boxes along, a family the list does not hold kept through other edits, the inherited
// values taken afresh at each load, and one report per change of the user's and none while
// loading.
#include "SkinEditor/LFontSelectionPanel.h"
#include "Controls/LDialog.h"
#include "Renderer/LFont.h"
#include "Renderer/SystemFonts.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/SkinEditorClasses.h"
#include "ValuePanelTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace FontPanelTesting
{
using NV::ControlRCPtr;
using NV::LFontDescriptor;
using NV::LFontSelectionPanel;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;
using namespace ValuePanelTesting;

// The installed families while a CFakeFonts lives.
std::vector<std::wstring> gInstalledFamilies;

// This is the listing function given to SystemFonts. It appends the fake names in stored order
// after whatever the array already holds.
void ListFakeFamilies(NV::SystemFonts::StringArray& families)
{
    for (const std::wstring& family : gInstalledFamilies)
        families.Append(String(family.c_str()));
}

// This is passed as the third member of the fake Source and answers an empty String for every
// family.
String NoStandIn(const String&)
{
    return String();
}

// The system's fonts replaced by the families given, for the scope's life.
class CFakeFonts
{
public:
    // The order matters: the names are stored before the source is swapped, and LFont's installed
    // families are reset afterwards, so the fixture's panels see the fake families.
    explicit CFakeFonts(std::vector<std::wstring> families)
    {
        gInstalledFamilies = std::move(families);
        mPrevious = NV::SystemFonts::SetSource({&ListFakeFamilies, nullptr, &NoStandIn});
        NV::LFont::ResetInstalledFamilies();
    }
    // The saved source is put back and the families are reset again, so later tests do not keep
    // this scope's fakes.
    ~CFakeFonts()
    {
        NV::SystemFonts::SetSource(mPrevious);
        NV::LFont::ResetInstalledFamilies();
    }
    // Copies are forbidden because each copy would restore mPrevious again when destroyed.
    CFakeFonts(const CFakeFonts&) = delete;
    CFakeFonts& operator=(const CFakeFonts&) = delete;

private:
    // This is the source that SetSource returned on construction, and the destructor restores it.
    NV::SystemFonts::Source mPrevious;
};

// Installed here, in another order than the candidates' and with one family no candidate names.
const std::vector<std::wstring> kFakeFamilies = {L"Verdana",      L"Tahoma",        L"DejaVu Sans",
                                                 L"Arial Narrow", L"Avenir Medium", L"Arial"};
// What the family box then offers: the candidates installed, in candidate order.
const std::vector<std::wstring> kOffered = {L"Avenir Medium", L"Arial", L"Arial narrow", L"Tahoma",
                                            L"Verdana"};

// This builds the JSON record of a FontEditPanel child with the given name, in the Plain skin,
// laid out at the origin with size 400 by 300.
std::string FontPanel(const char* name)
{
    return R"({"name": ")" + std::string(name) +
           R"(", "class": "Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel", "skin": "Plain",
              "layout": )" +
           Json::Layout(0, 0, 400, 300) + "}";
}

// Two dialogs hold the same font panel: "AppEditor" holds it directly, and "Fonts" holds it one
// level down inside panelSkinAndFont. The test of the override buttons' texts relies on this
// difference.
std::string FontApplication()
{
    // Each override button gets a string table with the ordinary LABEL text and an application
    // label reading "Application's". Which one shows depends on where the panel sits.
    const auto labels = [](const char* label, const char* appLabel)
    {
        return R"(, "stringTable": )" + Json::Strings({{"LABEL", label}, {appLabel, "Application's"}});
    };
    const char* inheritsClass =
        "Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel.InheritsFromPanel";
    const std::string classes =
        ClassRecord(inheritsClass, "Plain",
                    {Button("buttonFromParent", 0, 0), Button("buttonFromApp", 70, 0)}) +
        ClassRecord("Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel", "Plain",
                    {Button("buttonOverrideFontName", 0, 0, labels("Name", "LABEL_APP_FONT_NAME")),
                     Button("buttonOverrideFontStyle", 0, 25, labels("Style", "LABEL_APP_FONT_STYLE")),
                     Button("buttonOverrideFontSize", 0, 50, labels("Size", "LABEL_APP_FONT_SIZE")),
                     Child("inheritsFromPanel", inheritsClass, "Plain", 0, 150, 200),
                     Button("buttonIsRelative", 200, 50), Combo("comboBoxFont", 70, 0),
                     Combo("comboBoxStyle", 70, 25), Combo("comboBoxXTextOverflow", 70, 75),
                     Combo("comboBoxYTextOverflow", 70, 100), Button("buttonOverrideXTextOverflow", 0, 75),
                     Button("buttonOverrideYTextOverflow", 0, 100),
                     UpDown("numericUpDownFontSize", 70, 50)}) +
        ClassRecord("Framework.Panel", "SkinAndFont", {FontPanel("fontPanel")}) +
        ClassRecord("Framework.Dialog", "AppEditor", {FontPanel("fontPanel")}) +
        ClassRecord("Framework.Dialog", "Fonts",
                    {Child("panelSkinAndFont", "Framework.Panel", "SkinAndFont", 0, 0, 500)});
    // The two dialog names are the ones FontPanelFixture opens by name.
    return Application(classes,
                       Dialog("dialogAppSkinEditor", "AppEditor") + "," + Dialog("dialogFonts", "Fonts"));
}

// fonts is declared before harness, so the fake families are installed before the application is
// built and the dialog opens. Members are destroyed in reverse order, so the source is restored
// last.
struct FontPanelFixture
{
    // The panel of the dialog, found through the path.
    explicit FontPanelFixture(std::vector<std::wstring> installed = kFakeFamilies,
                              const wchar_t* dialogName = L"dialogAppSkinEditor",
                              const wchar_t* panelPath = L"fontPanel")
        : fonts(std::move(installed))
    {
        // When the dialog or the panel is missing, the constructor stops early and leaves panel
        // empty; each test then stops at its ASSERT_TRUE(f.panel).
        dialog = NV::OpenEditorWindow<NV::LDialog>(String(dialogName), NV::EditorWindowKind::kOwned);
        EXPECT_TRUE(dialog);
        if (!dialog)
            return;
        panel =
            NV::DynamicCast<LFontSelectionPanel>(NV::EditorControl::FindOnPath(*dialog, String(panelPath)));
        EXPECT_TRUE(panel);
        // The probe watches only the panel's value-change posts, which is what TakePosts counts.
        if (panel)
            probe = harness.Probe(ControlRCPtr(panel), {NV::NID_VALUE_CHANGE});
    }

    template <class T>
    RCPtr<T> Child(const wchar_t* path) const
    {
        // Missing children and children of another class both give an empty pointer here.
        return NV::DynamicCast<T>(NV::EditorControl::FindOnPath(*panel, String(path)));
    }
    RCPtr<NV::LButton> Button(const wchar_t* path) const { return Child<NV::LButton>(path); }
    RCPtr<NV::LComboBox> Combo(const wchar_t* name) const { return Child<NV::LComboBox>(name); }
    RCPtr<NV::LNumericUpDown> SizeBox() const { return Child<NV::LNumericUpDown>(L"numericUpDownFontSize"); }
    // The box stores a normalized value, so it is converted back to the size the user sees.
    double ShownSize() const { return SizeBox()->NormalizedToValue(SizeBox()->GetValue()); }
    bool On(const wchar_t* path) const { return Button(path)->IsOn(); }
    bool Enabled(const wchar_t* path) const { return Child<NV::LControl>(path)->IsEnabledInHierarchy(false); }

    // The reports since the last look.
    std::size_t TakePosts()
    {
        // The probe's commands are cleared after counting, so each call counts only the posts
        // since the previous one.
        const std::size_t count = probe->Count(NV::NID_VALUE_CHANGE);
        probe->commands.clear();
        return count;
    }
    RCPtr<LFontDescriptor> Store(bool* inherits = nullptr) const
    {
        RCPtr<LFontDescriptor> font = LFontDescriptor::Create();
        // This stays false unless StoreFontSettings sets it, and the caller receives it only when
        // it asks.
        bool fromParent = false;
        EXPECT_EQ(panel->StoreFontSettings(font, fromParent), S_OK);
        if (inherits != nullptr)
            *inherits = fromParent;
        return font;
    }

    CFakeFonts fonts;
    EditorTesting::LEditorHarness harness{FontApplication(), &NV::RegisterSkinEditorClasses};
    RCPtr<NV::LDialog> dialog;
    RCPtr<LFontSelectionPanel> panel;
    RCPtr<EditorTesting::LPostProbe> probe;
};

// This sets every field of a descriptor. It builds both the fonts given to LoadFontSettings and
// the values a stored font is compared with.
RCPtr<LFontDescriptor> Font(const wchar_t* family, std::int32_t style, float size, bool relative,
                            std::int32_t xOverflow, std::int32_t yOverflow)
{
    RCPtr<LFontDescriptor> font = LFontDescriptor::Create();
    font->SetFamily(String(family));
    font->SetStyle(style);
    font->SetSize(size);
    font->SetSizeIsRelative(relative);
    font->SetXOverflow(xOverflow);
    font->SetYOverflow(yOverflow);
    return font;
}

std::string Text(const RCPtr<LFontDescriptor>& font)
{
    // An empty pointer prints "(none)", so trace messages still work when no font is present.
    return font ? font->ToString().ToCharString().GetBuffer() : std::string("(none)");
}

TEST(LFontSelectionPanelTest, TheListsOfferTheInstalledCandidatesInTheirOrder)
{
    {
        CFakeFonts fonts(kFakeFamilies);
        LFontSelectionPanel::StringList names;
        // kOffered has no "left over", so this expectation shows that the fill replaces the list's
        // earlier content rather than appending to it.
        names.Append(String(L"left over"));
        EXPECT_EQ(LFontSelectionPanel::FillFontNameList(names), S_OK);
        std::vector<std::wstring> texts;
        for (std::uint32_t i = 0; i < names.GetCount(); ++i)
            texts.emplace_back(names.GetAt(i)->GetBuffer());
        EXPECT_EQ(texts, kOffered);
    }
    {
        // The only installed family is one that no candidate names, so nothing is offered and the
        // fill answers E_FAIL.
        CFakeFonts none({L"DejaVu Sans"});
        LFontSelectionPanel::StringList names;
        EXPECT_EQ(LFontSelectionPanel::FillFontNameList(names), E_FAIL);
        EXPECT_EQ(names.GetCount(), 0u);
    }

    // axis -> the items appended after what the list held
    const std::pair<std::int32_t, std::vector<std::wstring>> axes[] = {
        {0, {L"Clip", L"Expand", L"Wrap"}}, {1, {L"Clip", L"Expand"}}, {2, {}}, {-1, {}}};
    // Axis 0 appends three items and axis 1 two. Any other axis appends nothing and answers
    // E_FAIL. The "kept" item stays first in every case.
    for (const auto& [axis, expected] : axes)
    {
        LFontSelectionPanel::StringList items;
        items.Append(String(L"kept"));
        EXPECT_EQ(LFontSelectionPanel::FillTextOverflowCombos(axis, items), expected.empty() ? E_FAIL : S_OK);
        // The +1 accounts for the "kept" item placed before the fill.
        ASSERT_EQ(items.GetCount(), expected.size() + 1) << axis;
        for (std::uint32_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(std::wstring(items.GetAt(i + 1)->GetBuffer()), expected[i]);
    }
}

TEST(LFontSelectionPanelTest, InitializeFillsTheBoxesWhateverIsInstalled)
{
    // The same checks run once with the fake families and once with nothing installed.
    for (const auto& installed : {kFakeFamilies, std::vector<std::wstring>{}})
    {
        SCOPED_TRACE(installed.size());
        FontPanelFixture f(installed);
        ASSERT_TRUE(f.panel);
        // With nothing installed, only the family box is empty. The style, overflow and size boxes
        // below fill the same way in both runs.
        EXPECT_EQ(Items(*f.Combo(L"comboBoxFont")),
                  installed.empty() ? std::vector<std::wstring>{} : kOffered);
        const std::vector<std::wstring> styles = Items(*f.Combo(L"comboBoxStyle"));
        ASSERT_EQ(styles.size(), 16u);
        EXPECT_EQ(styles[0], L"REGULAR");
        EXPECT_EQ(styles[5], L"UNDERLINE_BOLD");
        EXPECT_EQ(styles[15], L"STRIKEOUT_UNDERLINE_BOLD_ITALIC");
        EXPECT_EQ(Items(*f.Combo(L"comboBoxXTextOverflow")),
                  (std::vector<std::wstring>{L"Clip", L"Expand", L"Wrap"}));
        EXPECT_EQ(Items(*f.Combo(L"comboBoxYTextOverflow")), (std::vector<std::wstring>{L"Clip", L"Expand"}));
        const RCPtr<NV::LNumericUpDown> size = f.SizeBox();
        // The size box's maximum of 96 is what clamps the 120 in the round-trip test below.
        EXPECT_EQ(size->GetRangeMinimum(), -10.0);
        EXPECT_EQ(size->GetRangeMaximum(), 96.0);
        EXPECT_EQ(size->GetDecimalPlaces(), 2);
        EXPECT_EQ(size->GetIncrement(), 0.5);
        // Filling the boxes during Initialize reports no value change.
        EXPECT_EQ(f.TakePosts(), 0u);
    }
}

TEST(LFontSelectionPanelTest, OnlyAPanelRightInsideTheApplicationEditorNamesItsButtonsForIt)
{
    struct Row
    {
        const wchar_t* dialog;
        const wchar_t* path;
        std::vector<std::wstring> texts;
    };
    for (const Row& row :
         {Row{L"dialogAppSkinEditor", L"fontPanel", {L"Application's", L"Application's", L"Application's"}},
          Row{L"dialogFonts", L"panelSkinAndFont/fontPanel", {L"Name", L"Style", L"Size"}}})
    {
        FontPanelFixture f(kFakeFamilies, row.dialog, row.path);
        ASSERT_TRUE(f.panel);
        // Sitting directly in the application editor, all three buttons show "Application's".
        // Nested inside panelSkinAndFont, they show their ordinary labels.
        EXPECT_EQ((std::vector<std::wstring>{f.Button(L"buttonOverrideFontName")->GetText().GetBuffer(),
                                             f.Button(L"buttonOverrideFontStyle")->GetText().GetBuffer(),
                                             f.Button(L"buttonOverrideFontSize")->GetText().GetBuffer()}),
                  row.texts);
    }
}

TEST(LFontSelectionPanelTest, AFontWithEveryFieldSetComesBackEqualWithinTheSizeRange)
{
    FontPanelFixture f;
    ASSERT_TRUE(f.panel);
    const auto app = Font(L"Verdana", 0, 9.0f, false, 0, 0);
    const auto parent = Font(L"Tahoma", 1, 11.0f, false, -1, -1);
    struct Row
    {
        RCPtr<LFontDescriptor> font;
        bool inherits;
        float storedSize;
    };
    // The third row's 120 is above the size box's maximum, so it comes back as 96. The second
    // row's size is relative.
    for (const Row& row : {Row{Font(L"Arial narrow", 5, 12.5f, false, 2, 1), true, 12.5f},
                           Row{Font(L"Avenir Medium", 15, 1.5f, true, 0, 0), false, 1.5f},
                           Row{Font(L"Tahoma", 0, 120.0f, false, 1, 1), true, 96.0f}})
    {
        SCOPED_TRACE(Text(row.font));
        EXPECT_EQ(f.panel->LoadFontSettings(row.font, app, parent, row.inherits), S_OK);
        EXPECT_EQ(f.TakePosts(), 0u) << "loading reports nothing";
        // inherits starts at the opposite of the row's value, so the check below shows that Store
        // wrote it.
        bool inherits = !row.inherits;
        const RCPtr<LFontDescriptor> stored = f.Store(&inherits);
        EXPECT_EQ(inherits, row.inherits);
        // The expected font is a copy with only the size replaced, so a 120 row is compared
        // against 96.
        const RCPtr<LFontDescriptor> expected = row.font->Copy();
        expected->SetSize(row.storedSize);
        EXPECT_TRUE(stored->Equals(expected)) << Text(stored);
        // The two source buttons are exclusive: buttonFromParent is on exactly when the font
        // inherits from the parent, and buttonFromApp is on otherwise.
        EXPECT_TRUE(f.On(L"inheritsFromPanel/buttonFromParent") == row.inherits &&
                    f.On(L"inheritsFromPanel/buttonFromApp") != row.inherits);
        EXPECT_TRUE(f.Enabled(L"comboBoxFont") && f.Enabled(L"comboBoxStyle") &&
                    f.Enabled(L"numericUpDownFontSize"));
    }
}

TEST(LFontSelectionPanelTest, ASizeThatIsNotSetShowsTheInheritedOneAndStoresNone)
{
    FontPanelFixture f;
    ASSERT_TRUE(f.panel);
    const auto app = Font(L"Verdana", 2, 9.0f, false, 1, 0);
    // A size of zero and a negative size are both treated as not set.
    for (const float size : {0.0f, -1.0f})
    {
        SCOPED_TRACE(size);
        f.panel->LoadFontSettings(Font(L"Arial", 1, size, false, -1, -1), app, nullptr, false);
        EXPECT_FALSE(f.On(L"buttonOverrideFontSize"));
        EXPECT_FALSE(f.Enabled(L"numericUpDownFontSize"));
        EXPECT_FALSE(f.Enabled(L"buttonIsRelative"));
        // There is no parent font, so the application's size of 9 is shown.
        EXPECT_EQ(f.ShownSize(), 9.0);
        const RCPtr<LFontDescriptor> stored = f.Store();
        EXPECT_EQ(stored->GetSize(), 0.0f);
        // The unset overflows show the application's and store none.
        EXPECT_EQ(f.Combo(L"comboBoxXTextOverflow")->GetSelectedIndex(), 1);
        EXPECT_EQ(stored->GetXOverflow(), -1);
        EXPECT_EQ(stored->GetFamily(), String(L"Arial"));
    }
    EXPECT_EQ(f.TakePosts(), 0u);
}

TEST(LFontSelectionPanelTest, EachSwitchBringsItsBoxAlongAndReportsOnce)
{
    FontPanelFixture f;
    ASSERT_TRUE(f.panel);
    const auto app = Font(L"Verdana", 2, 9.0f, false, 1, 0);
    const auto parent = Font(L"Tahoma", 1, 11.0f, false, -1, -1);
    // This load overrides every field, inherits from the parent (size 11), and has a relative size
    // of 1.5.
    f.panel->LoadFontSettings(Font(L"Arial", 5, 1.5f, true, 2, 1), app, parent, true);
    ASSERT_TRUE(f.On(L"buttonIsRelative"));

    // The size switched off: relative goes off with it, the parent's size shows, nothing stored.
    f.Button(L"buttonOverrideFontSize")->SetChecked(false);
    // One report, although the relative switch also went off as a result.
    EXPECT_EQ(f.TakePosts(), 1u);
    EXPECT_FALSE(f.On(L"buttonIsRelative"));
    EXPECT_FALSE(f.Enabled(L"buttonIsRelative") || f.Enabled(L"numericUpDownFontSize"));
    // The font inherits from the parent, so the parent's 11 shows rather than the application's 9.
    EXPECT_EQ(f.ShownSize(), 11.0);
    EXPECT_EQ(f.Store()->GetSize(), 0.0f);
    // On again, then relative: 0 shows; relative off: the inherited size again.
    f.Button(L"buttonOverrideFontSize")->SetChecked(true);
    EXPECT_TRUE(f.Enabled(L"buttonIsRelative") && f.Enabled(L"numericUpDownFontSize"));
    f.Button(L"buttonIsRelative")->SetChecked(true);
    // Turning relative on shows 0 in place of the inherited size.
    EXPECT_EQ(f.ShownSize(), 0.0);
    f.Button(L"buttonIsRelative")->SetChecked(false);
    EXPECT_EQ(f.ShownSize(), 11.0);
    // The three reports come from size on, relative on and relative off.
    EXPECT_EQ(f.TakePosts(), 3u) << "one for each switch, none for what it changed";

    // Family and style off: the parent's show; the overflows always show the application's.
    f.Button(L"buttonOverrideFontName")->SetChecked(false);
    f.Button(L"buttonOverrideFontStyle")->SetChecked(false);
    f.Button(L"buttonOverrideXTextOverflow")->SetChecked(false);
    f.Button(L"buttonOverrideYTextOverflow")->SetChecked(false);
    EXPECT_EQ(f.TakePosts(), 4u);
    // The family and style come from the parent (Tahoma, style 1). The overflows come from the
    // application (X 1, Y 0), even though the parent's overflows are -1.
    EXPECT_EQ(f.Combo(L"comboBoxFont")->GetText(), String(L"Tahoma"));
    EXPECT_EQ(f.Combo(L"comboBoxStyle")->GetSelectedIndex(), 1);
    EXPECT_EQ(f.Combo(L"comboBoxXTextOverflow")->GetSelectedIndex(), 1);
    EXPECT_EQ(f.Combo(L"comboBoxYTextOverflow")->GetSelectedIndex(), 0);
    for (const wchar_t* box :
         {L"comboBoxFont", L"comboBoxStyle", L"comboBoxXTextOverflow", L"comboBoxYTextOverflow"})
        EXPECT_FALSE(f.Enabled(box));
    // The size override is back on with the 11 shown, so 11 is stored. The family, style and
    // overflows are stored as unset.
    EXPECT_TRUE(f.Store()->Equals(Font(L"", -1, 11.0f, false, -1, -1)));

    // The boxes and the source button report once each.
    f.Button(L"buttonOverrideFontStyle")->SetChecked(true);
    f.Combo(L"comboBoxStyle")->SetSelectedIndex(3);
    // The family box is disabled because its override is off, yet selecting in it still reports
    // once. Its choice is not stored, as the empty family below shows.
    f.Combo(L"comboBoxFont")->SetSelectedIndex(0);
    f.SizeBox()->SetValue(f.SizeBox()->ValueToNormalized(14.0));
    // Turning buttonFromParent off makes the font stop inheriting from the parent, which Store
    // reports as false.
    f.Button(L"inheritsFromPanel/buttonFromParent")->SetChecked(false);
    EXPECT_EQ(f.TakePosts(), 5u);
    bool inherits = true;
    // Style 3 and size 14 come from the edits above, and the other fields stay unset.
    EXPECT_TRUE(f.Store(&inherits)->Equals(Font(L"", 3, 14.0f, false, -1, -1)));
    EXPECT_FALSE(inherits);
}

TEST(LFontSelectionPanelTest, AFamilyTheListDoesNotHoldSurvivesOtherEdits)
{
    FontPanelFixture f;
    ASSERT_TRUE(f.panel);
    const auto app = Font(L"Verdana", 0, 9.0f, false, 0, 0);
    // Not installed, not a candidate at all, and a listed one in other letter case.
    for (const wchar_t* family : {L"Gill Sans", L"DejaVu Sans", L"arial"})
    {
        SCOPED_TRACE(String(family).ToCharString().GetBuffer());
        // There is no parent, so only the application font backs the unset fields.
        f.panel->LoadFontSettings(Font(family, 0, 10.0f, false, -1, -1), app, nullptr, false);
        EXPECT_TRUE(f.On(L"buttonOverrideFontName"));
        // No list entry matches, including "arial" against "Arial", so nothing is selected and the
        // name is shown as it is.
        EXPECT_EQ(f.Combo(L"comboBoxFont")->GetSelectedIndex(), -1);
        EXPECT_EQ(f.Combo(L"comboBoxFont")->GetText(), String(family)) << "shown as it is";
        // Editing the style reports once and does not replace the unlisted family.
        f.Combo(L"comboBoxStyle")->SetSelectedIndex(1);
        EXPECT_EQ(f.TakePosts(), 1u);
        EXPECT_TRUE(f.Store()->Equals(Font(family, 1, 10.0f, false, -1, -1))) << Text(f.Store());
    }
    // Until another is chosen.
    f.Combo(L"comboBoxFont")->SetSelectedIndex(1);
    // Index 1 of the box is kOffered[1], which is "Arial", and that choice now replaces the
    // unlisted family.
    EXPECT_EQ(f.Store()->GetFamily(), String(kOffered[1].c_str()));
}

TEST(LFontSelectionPanelTest, TheInheritedValuesAreThoseOfTheLatestLoad)
{
    FontPanelFixture f;
    ASSERT_TRUE(f.panel);
    // Before any load an override switched off shows nothing inherited.
    f.Button(L"buttonOverrideFontName")->SetChecked(true);
    f.Button(L"buttonOverrideFontName")->SetChecked(false);
    EXPECT_EQ(f.Combo(L"comboBoxFont")->GetText(), String());
    EXPECT_EQ(f.Combo(L"comboBoxFont")->GetSelectedIndex(), -1);

    const auto font = Font(L"Arial", 1, 10.0f, false, -1, -1);
    const auto app = Font(L"Verdana", 0, 9.0f, false, 0, 0);
    // This first load has Tahoma as its parent, which the loads below must forget.
    f.panel->LoadFontSettings(font, app, Font(L"Tahoma", 2, 11.0f, false, -1, -1), true);
    // Loads without a parent font, inheriting from the parent or not: nothing of Tahoma remains.
    for (const bool inherits : {true, false})
    {
        SCOPED_TRACE(inherits);
        // Without a parent font, buttonFromParent is disabled but still shows the inherits flag
        // the load was given.
        f.panel->LoadFontSettings(font, app, nullptr, inherits);
        EXPECT_EQ(f.On(L"inheritsFromPanel/buttonFromParent"), inherits);
        EXPECT_FALSE(f.Enabled(L"inheritsFromPanel/buttonFromParent"));
        // Even with buttonFromParent forced on, the boxes show nothing inherited, because this
        // load had no parent.
        f.Button(L"inheritsFromPanel/buttonFromParent")->SetChecked(true);
        f.Button(L"buttonOverrideFontName")->SetChecked(false);
        f.Button(L"buttonOverrideFontStyle")->SetChecked(false);
        EXPECT_EQ(f.Combo(L"comboBoxFont")->GetText(), String());
        EXPECT_EQ(f.Combo(L"comboBoxStyle")->GetSelectedIndex(), -1);
    }
    // The parent of this load, even while the font inherits from the application.
    f.panel->LoadFontSettings(font, app, Font(L"Avenir Medium", 3, 12.0f, false, -1, -1), false);
    // The load inherited from the application, yet switching to the parent uses this load's
    // parent: Avenir Medium, at index 0 of kOffered.
    f.Button(L"inheritsFromPanel/buttonFromParent")->SetChecked(true);
    f.Button(L"buttonOverrideFontName")->SetChecked(false);
    EXPECT_EQ(f.Combo(L"comboBoxFont")->GetText(), String(L"Avenir Medium"));
    EXPECT_EQ(f.Combo(L"comboBoxFont")->GetSelectedIndex(), 0);
}
} // namespace FontPanelTesting

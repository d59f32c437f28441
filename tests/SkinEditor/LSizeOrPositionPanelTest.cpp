// The size or position panel over the editor fixture: the mode its children and loads give it,
// the reference lists with and without a parent, rules loaded and read back (names exactly,
// including names the list does not hold), the absolute value rounded half away from zero, the
// sibling section that follows the reference and its one choice of three, the minimum and maximum
// rules, nothing reported while loading and one report per change of the user's, and a panel
// whose skin lacks a part.
#include "SkinEditor/LSizeOrPositionPanel.h"
#include "Controls/LDialog.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/SkinEditorClasses.h"
#include "ValuePanelTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace SizePositionPanelTesting
{
using NV::ControlRCPtr;
using NV::LSizeOrPositionPanel;
using NV::PlacementReference;
using NV::PositionPlacement;
using NV::RCPtr;
using NV::ReferenceKind;
using NV::SizeLimit;
using String = NV::StringT<wchar_t, char>;
using Names = LSizeOrPositionPanel::Names;
using namespace ValuePanelTesting;

// The tests expect the position class to start in kPositionMode and both the size class and the
// min/max class to start in kSizeMode.
constexpr const char* kPositionClass = "Framework.ControlEditorDialog.LayoutEditPanel.PositionPanel";
constexpr const char* kSizeClass = "Framework.ControlEditorDialog.LayoutEditPanel.SizeToControlPanel";
constexpr const char* kMinMaxClass = "Framework.ControlEditorDialog.LayoutEditPanel.MinMaxSizeToControlPanel";

// The section of the two number boxes; the absolute box shows one decimal, so that a value half
// way between whole numbers shows.
std::string RelativeAbsoluteClass()
{
    // The relative box at x 120 has no decimal setting, unlike the absolute box at x 0.
    return ClassRecord("Framework.Panel", "RelativeAbsolute",
                       {UpDown("numericUpDownAbsSize", 0, 0,
                               R"(, "createParams": )" + Json::Params({{"DECIMAL_PLACES", "1"}})),
                        UpDown("numericUpDownRelativeSize", 120, 0)});
}

// tabStop numbers the three sibling buttons 1, 2 and 3 in the order layout, width, height.
std::string SiblingButton(const char* name, double x, std::int32_t tabStop)
{
    return R"({"name": ")" + std::string(name) +
           R"(", "class": "Framework.Button", "skin": "Plain", "layout": )" +
           Json::Layout(x, 0, 60, 20, 0, tabStop) + "}";
}

// A panel class whose skin holds the number boxes' section and the children.
std::string PanelClass(const char* type, const char* skin, std::vector<std::string> children)
{
    // Every panel class gets relativeAbsolutePanel at y 50, so the path
    // "relativeAbsolutePanel/numericUpDownAbsSize" resolves in each panel.
    children.push_back(Child("relativeAbsolutePanel", "Framework.Panel", "RelativeAbsolute", 0, 50, 250));
    return ClassRecord(type, skin, children);
}

// Each panel record is 300 by 100; the Layout dialog stacks the four panels at y 0, 100, 200 and
// 300.
std::string PanelRecord(const char* name, const char* type, const char* skin, double y)
{
    return R"({"name": ")" + std::string(name) + R"(", "class": ")" + type + R"(", "skin": ")" + skin +
           R"(", "layout": )" + Json::Layout(0, y, 300, 100) + "}";
}

std::string SizeApplication()
{
    // The section that opens for a sibling: its own height, between 0 and 20.
    const std::string siblingSection =
        R"({"name": "sizeToSibTypePanel", "class": "Framework.RadioButtonPanel",
        "skin": "SiblingType", "layout": )" +
        SectionLayout(0, 75, 200, 20, 20) + "}";
    // The size class has two skins: "Plain" carries the sibling section and "Bare" does not, so
    // the same class can be tested with and without it. The min/max class gets only its combo box
    // and the number boxes.
    const std::string classes =
        RelativeAbsoluteClass() +
        ClassRecord("Framework.RadioButtonPanel", "SiblingType",
                    {SiblingButton("toSibLayout", 0, 1), SiblingButton("toSibWidth", 70, 2),
                     SiblingButton("toSibHeight", 140, 3)}) +
        PanelClass(kPositionClass, "Plain",
                   {Combo("comboBoxPositionToControl", 0, 0), Button("buttonIsDocked", 130, 0),
                    UpDown("numericUpDownAnchor", 0, 25)}) +
        PanelClass(kSizeClass, "Plain", {Combo("comboBoxSizeToControl", 0, 0), siblingSection}) +
        PanelClass(kSizeClass, "Bare", {Combo("comboBoxSizeToControl", 0, 0)}) +
        PanelClass(kMinMaxClass, "Plain", {Combo("comboBoxSizeToControl", 0, 0)}) +
        ClassRecord("Framework.Dialog", "Layout",
                    {PanelRecord("xPosition", kPositionClass, "Plain", 0),
                     PanelRecord("xSize", kSizeClass, "Plain", 100),
                     PanelRecord("xSizeBare", kSizeClass, "Bare", 200),
                     PanelRecord("xMinSize", kMinMaxClass, "Plain", 300)});
    // The dialog is named "dialogLayout" with the "Layout" skin, which is the name the fixture
    // opens.
    return Application(classes, Dialog("dialogLayout", "Layout"));
}

// Order is kept, and the panels list these names after their fixed entries; for example, {Ok,
// Cancel} after PARENT and CLIENT puts Ok at index 2.
Names NamesOf(std::initializer_list<const wchar_t*> names)
{
    Names array;
    for (const wchar_t* name : names)
        array.Append(String(name));
    return array;
}

struct LayoutPanelsFixture
{
    LayoutPanelsFixture()
    {
        // A failed open is only recorded, and it leaves every panel pointer null.
        dialog = NV::OpenEditorWindow<NV::LDialog>(String(L"dialogLayout"), NV::EditorWindowKind::kOwned);
        EXPECT_TRUE(dialog);
        if (!dialog)
            return;
        position = Panel(L"xPosition");
        size = Panel(L"xSize");
        bareSize = Panel(L"xSizeBare");
        minSize = Panel(L"xMinSize");
        EXPECT_TRUE(position && size && bareSize && minSize);
        // Only panels that were found get a probe watching NID_VALUE_CHANGE, so TakePosts counts
        // reports from those panels alone.
        for (const RCPtr<LSizeOrPositionPanel>& panel : {position, size, bareSize, minSize})
            if (panel)
                probes.push_back(harness.Probe(ControlRCPtr(panel), {NV::NID_VALUE_CHANGE}));
    }
    RCPtr<LSizeOrPositionPanel> Panel(const wchar_t* name) const
    {
        // FindOnPath takes names joined by "/", as used for paths under relativeAbsolutePanel and
        // sizeToSibTypePanel.
        return NV::DynamicCast<LSizeOrPositionPanel>(NV::EditorControl::FindOnPath(*dialog, String(name)));
    }
    template <class T>
    static RCPtr<T> Child(const RCPtr<LSizeOrPositionPanel>& panel, const wchar_t* path)
    {
        return NV::DynamicCast<T>(NV::EditorControl::FindOnPath(*panel, String(path)));
    }
    static RCPtr<NV::LComboBox> References(const RCPtr<LSizeOrPositionPanel>& panel)
    {
        const RCPtr<NV::LComboBox> box = Child<NV::LComboBox>(panel, L"comboBoxPositionToControl");
        // The position panel's combo box is tried first; the size and min/max panels only have
        // comboBoxSizeToControl, so the lookup falls back to that.
        return box ? box : Child<NV::LComboBox>(panel, L"comboBoxSizeToControl");
    }
    static RCPtr<NV::LButton> Button(const RCPtr<LSizeOrPositionPanel>& panel, const wchar_t* path)
    {
        return Child<NV::LButton>(panel, path);
    }
    static void SetBox(const RCPtr<LSizeOrPositionPanel>& panel, const wchar_t* path, double value)
    {
        const RCPtr<NV::LNumericUpDown> box = Child<NV::LNumericUpDown>(panel, path);
        // The value is given in the box's own units and converted to its normalized scale before
        // SetValue, so 1.0 or -0.5 in the tests are real box values.
        box->SetValue(box->ValueToNormalized(value));
    }
    // Every panel's reports since the last look.
    std::size_t TakePosts()
    {
        std::size_t count = 0;
        for (const auto& probe : probes)
        {
            count += probe->Count(NV::NID_VALUE_CHANGE);
            // Clearing after counting makes each call see only the reports made since the previous
            // call.
            probe->commands.clear();
        }
        return count;
    }
    PositionPlacement ReadPosition() const
    {
        PositionPlacement rule;
        EXPECT_EQ(position->GetPositionSettings(rule), S_OK);
        return rule;
    }
    static PlacementReference ReadSize(const RCPtr<LSizeOrPositionPanel>& panel)
    {
        // The kind SiblingHeight and the name "stale" are seeded so that a read which left a field
        // untouched would show; the CLIENT case must come back with an empty name.
        PlacementReference rule;
        rule.kind = ReferenceKind::SiblingHeight;
        rule.referenceName = String(L"stale");
        EXPECT_EQ(panel->GetSizeSettings(rule), S_OK);
        return rule;
    }
    // The sibling section opens or is open (1), closes (0).
    static int SectionState(const RCPtr<LSizeOrPositionPanel>& panel)
    {
        const ControlRCPtr section = Child<NV::LControl>(panel, L"sizeToSibTypePanel");
        // When the section is neither growing nor shrinking the result is -1, which every
        // expectation in the tests rejects.
        return section->IsGrowing(1) ? 1 : section->IsShrinking(1) ? 0 : -1;
    }

    EditorTesting::LEditorHarness harness{SizeApplication(), &NV::RegisterSkinEditorClasses};
    RCPtr<NV::LDialog> dialog;
    RCPtr<LSizeOrPositionPanel> position;
    RCPtr<LSizeOrPositionPanel> size;
    RCPtr<LSizeOrPositionPanel> bareSize;
    RCPtr<LSizeOrPositionPanel> minSize;
    std::vector<RCPtr<EditorTesting::LPostProbe>> probes;
};

std::string Text(const String& text)
{
    // Narrows the text to char so SCOPED_TRACE can print it.
    return text.ToCharString().GetBuffer();
}

TEST(LSizeOrPositionPanelTest, ThePanelsChildrenAndLoadsGiveTheMode)
{
    LayoutPanelsFixture f;
    ASSERT_TRUE(f.dialog);
    EXPECT_EQ(f.position->GetMode(), LSizeOrPositionPanel::kPositionMode);
    EXPECT_EQ(f.size->GetMode(), LSizeOrPositionPanel::kSizeMode);
    // The min/max class starts in kSizeMode; only a min/max load moves a panel into
    // kMinMaxSizeMode.
    EXPECT_EQ(f.minSize->GetMode(), LSizeOrPositionPanel::kSizeMode);

    // A position panel refuses every other rule, and changes nothing.
    PositionPlacement placed;
    placed.kind = ReferenceKind::Client;
    // The Client rule loaded here is what must still read back after the rejected loads and reads
    // below.
    f.position->LoadPositionSettings(placed, Names(), false);
    PlacementReference size;
    SizeLimit limit;
    EXPECT_EQ(f.position->LoadSizeSettings(size, Names(), false), E_FAIL);
    EXPECT_EQ(f.position->LoadMinMaxSizeSettings(limit, Names()), E_FAIL);
    EXPECT_EQ(f.position->GetSizeSettings(size), E_FAIL);
    EXPECT_EQ(f.position->GetMinMaxSizeSettings(limit), E_FAIL);
    EXPECT_EQ(f.position->GetMode(), LSizeOrPositionPanel::kPositionMode);
    EXPECT_EQ(f.ReadPosition().kind, ReferenceKind::Client);

    // Any other moves between size and minimum or maximum with each load.
    PositionPlacement untouched;
    untouched.referenceName = String(L"kept");
    EXPECT_EQ(f.size->LoadPositionSettings(placed, Names(), false), E_FAIL);
    // A failed read leaves its output as it was, shown by "kept" surviving.
    EXPECT_EQ(f.size->GetPositionSettings(untouched), E_FAIL);
    EXPECT_EQ(untouched.referenceName, String(L"kept"));
    // The size panel changes mode with each successful load, and while in one mode a read of the
    // other kind fails.
    EXPECT_EQ(f.size->LoadMinMaxSizeSettings(limit, Names()), S_OK);
    EXPECT_EQ(f.size->GetMode(), LSizeOrPositionPanel::kMinMaxSizeMode);
    EXPECT_EQ(f.size->GetSizeSettings(size), E_FAIL);
    EXPECT_EQ(f.size->LoadSizeSettings(size, Names(), false), S_OK);
    EXPECT_EQ(f.size->GetMode(), LSizeOrPositionPanel::kSizeMode);
    EXPECT_EQ(f.size->GetMinMaxSizeSettings(limit), E_FAIL);
    // None of the loads above produced a report.
    EXPECT_EQ(f.TakePosts(), 0u) << "loads report nothing";
}

TEST(LSizeOrPositionPanelTest, APositionReadsBackItsReferenceByExactName)
{
    LayoutPanelsFixture f;
    ASSERT_TRUE(f.dialog);
    const Names siblings = NamesOf({L"Ok", L"Cancel"});
    struct Row
    {
        ReferenceKind kind;
        const wchar_t* name;
        ReferenceKind readKind;
        const wchar_t* readName;
        std::vector<std::wstring> items;
    };
    // Fixed entries come first and the siblings follow, so the first named index is 2.
    const std::vector<std::wstring> listed = {L"PARENT", L"CLIENT", L"Ok", L"Cancel"};
    // CLIENT drops the name it was loaded with. A named entry reads back as kind Self with its
    // name, whether it was loaded as Self or as Sibling.
    for (const Row& row :
         {Row{ReferenceKind::Parent, L"", ReferenceKind::Parent, L"", listed},
          Row{ReferenceKind::Client, L"Ok", ReferenceKind::Client, L"", listed},
          Row{ReferenceKind::Self, L"Cancel", ReferenceKind::Self, L"Cancel", listed},
          // A name no sibling has exactly is kept as an item of its own, not turned into PARENT.
          Row{ReferenceKind::Self,
              L"cancel",
              ReferenceKind::Self,
              L"cancel",
              {L"PARENT", L"CLIENT", L"Ok", L"Cancel", L"cancel"}},
          Row{ReferenceKind::Sibling,
              L"Gone",
              ReferenceKind::Self,
              L"Gone",
              {L"PARENT", L"CLIENT", L"Ok", L"Cancel", L"Gone"}}})
    {
        SCOPED_TRACE(Text(String(row.name)));
        PositionPlacement rule;
        rule.kind = row.kind;
        rule.referenceName = String(row.name);
        rule.anchor = 0.5f;
        rule.relOffset = 0.25f;
        rule.absOffset = -12.0;
        // Docked is set only on the Client row and reads back as loaded; the dock button stays
        // enabled because the control is not top-level.
        rule.docked = row.kind == ReferenceKind::Client;
        EXPECT_EQ(f.position->LoadPositionSettings(rule, siblings, false), S_OK);
        EXPECT_EQ(Items(*f.References(f.position)), row.items);
        EXPECT_EQ(f.position->GetFirstNamedIndex(), 2);
        EXPECT_TRUE(f.Button(f.position, L"buttonIsDocked")->IsEnabledInHierarchy(false));
        const PositionPlacement read = f.ReadPosition();
        EXPECT_EQ(read.kind, row.readKind);
        EXPECT_EQ(read.referenceName, String(row.readName));
        EXPECT_EQ(read.anchor, 0.5f);
        EXPECT_EQ(read.relOffset, 0.25f);
        EXPECT_EQ(read.absOffset, -12.0);
        EXPECT_EQ(read.docked, rule.docked);
    }
    EXPECT_EQ(f.TakePosts(), 0u);

    // The user's choices, one report each.
    f.References(f.position)->SetSelectedIndex(2);
    EXPECT_EQ(f.TakePosts(), 1u);
    EXPECT_EQ(f.ReadPosition().referenceName, String(L"Ok"));
    f.Button(f.position, L"buttonIsDocked")->SetChecked(true);
    f.SetBox(f.position, L"numericUpDownAnchor", 1.0);
    f.SetBox(f.position, L"relativeAbsolutePanel/numericUpDownRelativeSize", -0.5);
    // The dock, anchor and relative changes give one report each, three in all.
    EXPECT_EQ(f.TakePosts(), 3u);
    const PositionPlacement read = f.ReadPosition();
    EXPECT_TRUE(read.docked && read.anchor == 1.0f && read.relOffset == -0.5f);
    // Nothing selected reads as the first reference.
    f.References(f.position)->SetSelectedIndex(-1);
    EXPECT_EQ(f.ReadPosition().kind, ReferenceKind::Parent);
    EXPECT_EQ(f.ReadPosition().referenceName, String());
}

TEST(LSizeOrPositionPanelTest, ATopLevelControlIsPlacedOnTheScreenUndocked)
{
    LayoutPanelsFixture f;
    ASSERT_TRUE(f.dialog);
    PositionPlacement rule;
    rule.kind = ReferenceKind::Client;
    rule.docked = true;
    // The last argument marks the control as top-level. The list then holds only the screen
    // entries and leaves out the given sibling, so the first named index, 3, points past the end.
    f.position->LoadPositionSettings(rule, NamesOf({L"Ok"}), true);
    EXPECT_EQ(Items(*f.References(f.position)),
              (std::vector<std::wstring>{L"SCREEN", L"ACTIVE_WINDOW", L"MOUSE_POSITION"}));
    EXPECT_EQ(f.position->GetFirstNamedIndex(), 3);
    const RCPtr<NV::LButton> docked = f.Button(f.position, L"buttonIsDocked");
    EXPECT_FALSE(docked->IsOn());
    EXPECT_FALSE(docked->IsEnabledInHierarchy(false));
    // The kind Client survives, but docked is cleared and its button is disabled.
    EXPECT_EQ(f.ReadPosition().kind, ReferenceKind::Client);
    EXPECT_FALSE(f.ReadPosition().docked);
    EXPECT_EQ(f.TakePosts(), 0u);

    f.References(f.position)->SetSelectedIndex(2);
    EXPECT_EQ(f.TakePosts(), 1u);
    const PositionPlacement read = f.ReadPosition();
    // MOUSE_POSITION reads as kind Self with the entry's text as its name.
    EXPECT_EQ(read.kind, ReferenceKind::Self);
    EXPECT_EQ(read.referenceName, String(L"MOUSE_POSITION"));

    // Sizes of a top-level control: the screen, the active window or its own.
    PlacementReference size;
    size.kind = ReferenceKind::Self;
    f.size->LoadSizeSettings(size, NamesOf({L"Ok"}), true);
    EXPECT_EQ(Items(*f.References(f.size)),
              (std::vector<std::wstring>{L"SCREEN", L"ACTIVE_WINDOW", L"SELF"}));
    EXPECT_EQ(f.ReadSize(f.size).kind, ReferenceKind::Self);
    EXPECT_EQ(f.SectionState(f.size), 0);
}

TEST(LSizeOrPositionPanelTest, TheAbsoluteValueIsRoundedHalfAwayFromZero)
{
    LayoutPanelsFixture f;
    ASSERT_TRUE(f.dialog);
    // Default rules are loaded so that each panel is in the mode its reads need, including min/max
    // for minSize.
    f.position->LoadPositionSettings(PositionPlacement(), Names(), false);
    f.size->LoadSizeSettings(PlacementReference(), Names(), false);
    f.minSize->LoadMinMaxSizeSettings(SizeLimit(), Names());
    // shown -> read
    for (const auto& [shown, read] :
         {std::pair{12.5, 13.0}, {-12.5, -13.0}, {12.4, 12.0}, {-0.4, 0.0}, {9999.0, 9999.0}})
    {
        SCOPED_TRACE(shown);
        const wchar_t* box = L"relativeAbsolutePanel/numericUpDownAbsSize";
        for (const auto& panel : {f.position, f.size, f.minSize})
            f.SetBox(panel, box, shown);
        EXPECT_EQ(f.ReadPosition().absOffset, read);
        EXPECT_EQ(f.ReadSize(f.size).absOffset, read);
        SizeLimit limit;
        EXPECT_EQ(f.minSize->GetMinMaxSizeSettings(limit), S_OK);
        EXPECT_EQ(limit.absOffset, read);
    }
    // The static rounding is checked directly, where -2.5 must give -3.
    EXPECT_EQ(LSizeOrPositionPanel::RoundAbsolute(-2.5), -3.0);
}

TEST(LSizeOrPositionPanelTest, TheSiblingSectionFollowsTheReferenceAndItsChoiceReportsOnce)
{
    LayoutPanelsFixture f;
    ASSERT_TRUE(f.dialog);
    const Names siblings = NamesOf({L"Ok", L"Cancel"});
    struct Row
    {
        ReferenceKind kind;
        const wchar_t* name;
        const wchar_t* checked;
    };
    for (const Row& row : {Row{ReferenceKind::Sibling, L"Ok", L"toSibLayout"},
                           Row{ReferenceKind::SiblingWidth, L"Ok", L"toSibWidth"},
                           Row{ReferenceKind::SiblingHeight, L"Cancel", L"toSibHeight"},
                           Row{ReferenceKind::SiblingWidth, L"OK", L"toSibWidth"}})
    {
        SCOPED_TRACE(Text(String(row.checked)));
        PlacementReference rule;
        rule.kind = row.kind;
        rule.referenceName = String(row.name);
        rule.relOffset = 0.5f;
        f.size->LoadSizeSettings(rule, siblings, false);
        // Each sibling kind opens the section and checks the button that matches the kind.
        EXPECT_EQ(f.SectionState(f.size), 1);
        EXPECT_TRUE(f.Button(f.size, (std::wstring(L"sizeToSibTypePanel/") + row.checked).c_str())->IsOn());
        const PlacementReference read = f.ReadSize(f.size);
        EXPECT_EQ(read.kind, row.kind);
        EXPECT_EQ(read.referenceName, String(row.name));
        EXPECT_EQ(read.relOffset, 0.5f);
    }
    EXPECT_EQ(Items(*f.References(f.size)),
              (std::vector<std::wstring>{L"PARENT", L"CLIENT", L"SELF", L"Ok", L"Cancel", L"OK"}));
    EXPECT_EQ(f.TakePosts(), 0u);

    // Another of the three: one report.
    f.Button(f.size, L"sizeToSibTypePanel/toSibHeight")->SetChecked(true);
    EXPECT_FALSE(f.Button(f.size, L"sizeToSibTypePanel/toSibWidth")->IsOn());
    EXPECT_EQ(f.TakePosts(), 1u);
    EXPECT_EQ(f.ReadSize(f.size).kind, ReferenceKind::SiblingHeight);

    // CLIENT closes the section and reads without a name; a sibling opens it again.
    f.References(f.size)->SetSelectedIndex(1);
    EXPECT_EQ(f.TakePosts(), 1u);
    EXPECT_EQ(f.SectionState(f.size), 0);
    PlacementReference read = f.ReadSize(f.size);
    EXPECT_EQ(read.kind, ReferenceKind::Client);
    EXPECT_EQ(read.referenceName, String());
    // In the size list PARENT, CLIENT and SELF come first, so index 3 is "Ok". The kind comes from
    // the section's checked button, which is still height.
    f.References(f.size)->SetSelectedIndex(3);
    EXPECT_EQ(f.TakePosts(), 1u);
    EXPECT_EQ(f.SectionState(f.size), 1);
    read = f.ReadSize(f.size);
    EXPECT_EQ(read.kind, ReferenceKind::SiblingHeight);
    EXPECT_EQ(read.referenceName, String(L"Ok"));
    // Nothing selected reads as the parent.
    f.References(f.size)->SetSelectedIndex(-1);
    EXPECT_EQ(f.ReadSize(f.size).kind, ReferenceKind::Parent);

    // A size panel without the section reads a sibling as the sibling's extent along the axis.
    PlacementReference width;
    width.kind = ReferenceKind::SiblingWidth;
    width.referenceName = String(L"Cancel");
    // Without the section the width and height variants are not kept: SiblingWidth reads back as
    // Sibling, with the name intact.
    EXPECT_EQ(f.bareSize->LoadSizeSettings(width, siblings, false), S_OK);
    read = f.ReadSize(f.bareSize);
    EXPECT_EQ(read.kind, ReferenceKind::Sibling);
    EXPECT_EQ(read.referenceName, String(L"Cancel"));
    f.References(f.bareSize)->SetSelectedIndex(3);
    EXPECT_EQ(f.TakePosts(), 1u);
    EXPECT_EQ(f.ReadSize(f.bareSize).referenceName, String(L"Ok"));
}

TEST(LSizeOrPositionPanelTest, AMinimumFollowsTheChildrenOrItsOwnSize)
{
    LayoutPanelsFixture f;
    ASSERT_TRUE(f.dialog);
    struct Row
    {
        bool useReference;
        const wchar_t* name;
        const wchar_t* readName;
        std::vector<std::wstring> items;
    };
    // The fixed min/max entries are SELF and Children. The child names passed in are not listed as
    // items themselves; listBox shows up only when it is the loaded reference.
    const std::vector<std::wstring> fixed = {L"SELF", L"Children"};
    for (const Row& row : {Row{false, L"Children", L"", fixed}, Row{true, L"Children", L"Children", fixed},
                           // A child's own name is kept as it is.
                           Row{true, L"listBox", L"listBox", {L"SELF", L"Children", L"listBox"}}})
    {
        SizeLimit rule;
        rule.useReference = row.useReference;
        rule.referenceName = String(row.name);
        rule.absOffset = 40.0;
        EXPECT_EQ(f.minSize->LoadMinMaxSizeSettings(rule, NamesOf({L"listBox"})), S_OK);
        EXPECT_EQ(Items(*f.References(f.minSize)), row.items);
        // The first named index is 1, which is where Children sits.
        EXPECT_EQ(f.minSize->GetFirstNamedIndex(), 1);
        SizeLimit read;
        read.referenceName = String(L"stale");
        EXPECT_EQ(f.minSize->GetMinMaxSizeSettings(read), S_OK);
        // With useReference false the name reads back empty even though "Children" was loaded.
        EXPECT_EQ(read.useReference, row.useReference);
        EXPECT_EQ(read.referenceName, String(row.readName));
        EXPECT_EQ(read.absOffset, 40.0);
    }
    EXPECT_EQ(f.TakePosts(), 0u);
    // Choosing SELF, at index 0, turns useReference off and empties the name.
    f.References(f.minSize)->SetSelectedIndex(0);
    EXPECT_EQ(f.TakePosts(), 1u);
    SizeLimit read;
    f.minSize->GetMinMaxSizeSettings(read);
    EXPECT_FALSE(read.useReference);
    EXPECT_EQ(read.referenceName, String());
}

TEST(LSizeOrPositionPanelTest, ASiblingSectionWithoutOneOfItsButtonsFailsInitialize)
{
    // The panel's children made by hand: the section holds the buttons not left out.
    for (const wchar_t* missing : {L"toSibLayout", L"toSibWidth", L"toSibHeight", L""})
    {
        SCOPED_TRACE(Text(String(missing)));
        // Built by hand with no skin, so Initialize sees only the children made here.
        const auto panel = NV::MakeRC<LSizeOrPositionPanel>(ControlRCPtr(), String(L"xSize"));
        NV::MakeRC<NV::LComboBox>(ControlRCPtr(panel), String(L"comboBoxSizeToControl"));
        const auto boxes = NV::MakeRC<NV::LPanel>(ControlRCPtr(panel), String(L"relativeAbsolutePanel"));
        NV::MakeRC<NV::LNumericUpDown>(ControlRCPtr(boxes), String(L"numericUpDownAbsSize"));
        NV::MakeRC<NV::LNumericUpDown>(ControlRCPtr(boxes), String(L"numericUpDownRelativeSize"));
        const auto section = NV::MakeRC<NV::LPanel>(ControlRCPtr(panel), String(L"sizeToSibTypePanel"));
        for (const wchar_t* name : {L"toSibLayout", L"toSibWidth", L"toSibHeight"})
            if (std::wstring(name) != missing)
                NV::MakeRC<NV::LButton>(ControlRCPtr(section), String(name));
        // Initialize fails when any one of the three sibling buttons is absent, and succeeds when
        // the empty entry leaves out none of them.
        EXPECT_EQ(panel->Initialize(), *missing != 0 ? E_FAIL : S_OK);
    }
}
} // namespace SizePositionPanelTesting

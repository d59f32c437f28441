// The control factory's questions about the current skin (font, string table), re-applying the
// skin to a live control, derived descriptors with the descriptor's layout setter, the sizing
// border of a root window's layout, and the string table of a named child.
#include "CreationTesting.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LFontDescriptor.h"
#include "tests/SkinModel/SkinTesting.h"
#include "tests/support/LTestRootWindow.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace
{
using CreationTesting::AddChild;
using CreationTesting::Describe;
using CreationTesting::LStepControl;
using CreationTesting::SetStrings;
using NV::ControlRCPtr;
using NV::LControlFactory;
using NV::LLayoutDescriptor;
using NV::RCPtr;
using SkinTesting::Utf8;
using String = NV::StringT<wchar_t, char>;

// Controls are appended in the given order. The font and the table may be null.
RCPtr<NV::LAppSkin> Skin(const wchar_t* name, const RCPtr<NV::LFontDescriptor>& font,
                         const RCPtr<NV::LStringTable>& table,
                         std::initializer_list<RCPtr<NV::LControlDescriptor>> controls)
{
    NV::LAppSkin::Controls list;
    for (const auto& control : controls)
        list.Append(control);
    return NV::LAppSkin::Create(NV::AppSkinName(name), font, table, list);
}

// The skins keep their list order, so a skin's place in the list is the index that
// SetCurrentSkinIndex takes.
RCPtr<NV::LApplicationDescriptor> ApplicationWith(std::initializer_list<RCPtr<NV::LAppSkin>> skins)
{
    NV::LApplicationDescriptor::Skins list;
    for (const auto& skin : skins)
        list.Append(skin);
    return NV::LApplicationDescriptor::Create(L"Tests", list);
}

RCPtr<NV::LFontDescriptor> Font(const wchar_t* family, float size, std::int32_t style)
{
    auto font = NV::LFontDescriptor::Create();
    font->SetFamily(family);
    font->SetSize(size);
    font->SetStyle(style);
    return font;
}

// A default layout with only its four size limits set, as input for IsResizableLayout.
RCPtr<LLayoutDescriptor> Limits(NV::SizeLimit xMin, NV::SizeLimit yMin, NV::SizeLimit xMax,
                                NV::SizeLimit yMax)
{
    auto layout = NV::MakeRC<LLayoutDescriptor>();
    layout->xMinSize = xMin;
    layout->yMinSize = yMin;
    layout->xMaxSize = xMax;
    layout->yMaxSize = yMax;
    return layout;
}

// A limit that is not relative and has no reference name. Fixed(0) as a maximum does not fix the
// size, as the cases show.
NV::SizeLimit Fixed(double value)
{
    return NV::SizeLimit{false, String(), 0.0f, value};
}

// A limit taken relative to "parent" at the given fraction, with no absolute part.
NV::SizeLimit Parent(float relative = 1.0f)
{
    return NV::SizeLimit{true, String(L"parent"), relative, 0.0};
}

class LControlFactorySkinsTest : public SkinTesting::SkinFixture
{
protected:
    void SetUp() override
    {
        LStepControl::Log().clear();
        // Members are initialised in declaration order and the factory comes after the services.
        // So it can only be placed in the services here, once it exists.
        mServices.controlFactory = mFactory.Get();
    }
    void TearDown() override
    {
        // The window drops its root first. Clearing the application descriptor then releases the
        // skins, so the live count sees only controls a test leaked.
        mWindow->SetRootControl(nullptr);
        mWindow = nullptr;
        mFactory->SetApplicationDescriptor(nullptr);
        EXPECT_EQ(LStepControl::Alive(), 0) << "every control was released";
        SkinFixture::TearDown();
    }

    ControlTesting::LFakeApplicationServices mServices;
    ControlTesting::CApplicationServicesScope mScope{mServices};
    RCPtr<LControlFactory> mFactory = CreationTesting::MakeFactory();
    RCPtr<ControlTesting::LTestRootWindow> mWindow = ControlTesting::LTestRootWindow::Create();
};

TEST_F(LControlFactorySkinsTest, SkinFontSetsWhatTheFontGives)
{
    // Each case gives the skin's font, the expected result, and the three outputs expected after
    // starting from ("Keep", 3, 7).
    struct Case
    {
        RCPtr<NV::LFontDescriptor> font;
        NVRESULT result;
        const char* family;
        float size;
        std::int32_t style;
    };
    // The outputs start as ("Keep", 3, 7): what the skin font leaves unset stays so, but the
    // size falls back to the 9-point base.
    const Case cases[] = {
        {Font(L"Arial", 8.25f, 0), S_OK, "Arial", 8.25f, 0},
        {Font(L"", 0.0f, -1), 1, "Keep", 9.0f, 7},
        {Font(L"", 12.0f, -1), S_OK, "Keep", 12.0f, 7},
        {Font(L"", 0.5f, 2), S_OK, "Keep", 9.0f, 2},
        {nullptr, 1, "Keep", 3.0f, 7},
    };
    String family = L"Keep";
    float size = 3.0f;
    std::int32_t style = 7;
    // With no application descriptor there are zero skins, and GetSkinFont fails outright.
    EXPECT_EQ(mFactory->GetSkinCount(), 0u);
    EXPECT_EQ(mFactory->GetSkinFont(family, size, style), E_FAIL) << "nothing loaded";
    for (const Case& c : cases)
    {
        // Each case gets a new application whose single skin holds only that case's font.
        mFactory->SetApplicationDescriptor(ApplicationWith({Skin(L"Skin1", c.font, nullptr, {})}));
        mFactory->SetCurrentSkinIndex(0);
        // GetSkinFont writes through its reference arguments, so the outputs are reset before each
        // case.
        family = L"Keep";
        size = 3.0f;
        style = 7;
        EXPECT_EQ(mFactory->GetSkinFont(family, size, style), c.result) << c.family << " " << c.size;
        EXPECT_EQ(family, c.family);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(style, c.style);
    }
}

TEST_F(LControlFactorySkinsTest, OutsideTheSkinsThereIsNoFontOrTable)
{
    NV::StringEntryMap entries;
    // One entry, TITLE, with text only for language 9.
    entries[L"TITLE"].texts[9] = L"Title";
    const auto table = NV::MakeRC<NV::LStringTable>(entries);
    mFactory->SetApplicationDescriptor(
        ApplicationWith({Skin(L"Skin1", Font(L"Arial", 8.25f, 0), table, {})}));
    EXPECT_EQ(mFactory->GetSkinCount(), 1u);
    // -1, 1 and 5 all lie outside the single skin. The font outputs must stay untouched, and no
    // table is returned.
    for (const std::int32_t index : {-1, 1, 5})
    {
        mFactory->SetCurrentSkinIndex(index);
        String family = L"Keep";
        float size = 3.0f;
        std::int32_t style = 7;
        EXPECT_EQ(mFactory->GetSkinFont(family, size, style), E_FAIL) << index;
        EXPECT_EQ(family, "Keep");
        EXPECT_EQ(size, 3.0f);
        EXPECT_EQ(style, 7);
        EXPECT_FALSE(mFactory->GetSkinStringTable()) << index;
    }
    mFactory->SetCurrentSkinIndex(0);
    EXPECT_EQ(mFactory->GetSkinStringTable().Get(), table.Get());
    // The framework table is reached through a static call and does not depend on the loaded
    // skins.
    EXPECT_TRUE(LControlFactory::GetFrameworkStringTable());
}

TEST_F(LControlFactorySkinsTest, ResizableUnlessFixedOrAllReferenced)
{
    struct Case
    {
        const char* what;
        RCPtr<LLayoutDescriptor> layout;
        bool resizable;
    };
    // Traces: with all four limits referenced, the size is fixed even when min 0.5 differs from
    // max 1. With x Parent()/Parent() and y 630/630, min equals max on both axes. In "three of
    // four refer", yMax Fixed(0) neither references nor equals the minimum, so the layout is
    // resizable.
    const Case cases[] = {
        {"minimum = maximum = 800 x 630", Limits(Fixed(800), Fixed(630), Fixed(800), Fixed(630)), false},
        {"all limits 0", NV::MakeRC<LLayoutDescriptor>(), true},
        {"all four refer to the parent", Limits(Parent(), Parent(), Parent(), Parent()), false},
        {"all four refer, none equal", Limits(Parent(0.5f), Parent(0.5f), Parent(), Parent()), false},
        {"a minimum without maximum", Limits(Fixed(800), Fixed(630), Fixed(0), Fixed(0)), true},
        {"maximum wider than minimum", Limits(Fixed(800), Fixed(630), Fixed(1000), Fixed(630)), true},
        {"equal but one relative part", Limits(Parent(), Fixed(630), Parent(), Fixed(630)), false},
        {"three of four refer", Limits(Parent(), Parent(), Parent(), Fixed(0)), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LControlFactory::IsResizableLayout(c.layout), c.resizable) << c.what;
}

TEST_F(LControlFactorySkinsTest, SetLayoutKeepsAnEqualLayout)
{
    const auto descriptor = Describe(L"Test.Step", L"item");
    const RCPtr<LLayoutDescriptor> held = descriptor->GetLayout();

    // A null layout is rejected.
    EXPECT_EQ(descriptor->SetLayout(nullptr), E_INVALIDARG);
    // An equal copy returns 1, and the descriptor keeps the layout it already held rather than the
    // copy.
    EXPECT_EQ(descriptor->SetLayout(held->Copy()), 1);
    EXPECT_EQ(descriptor->GetLayout().Get(), held.Get()) << "an equal layout keeps the held object";

    // Every field counts, the DPI flag and the limits' names included; a NaN equals nothing.
    auto unscaled = held->Copy();
    unscaled->dpiScaled = false;
    auto named = held->Copy();
    named->xMaxSize.referenceName = L"other";
    auto nan = held->Copy();
    // NaN is unequal to everything, itself included, so a layout holding it never compares equal.
    nan->xSize.absOffset = std::numeric_limits<double>::quiet_NaN();
    for (const auto& layout : {unscaled, named, nan})
    {
        EXPECT_EQ(descriptor->SetLayout(layout), S_OK);
        EXPECT_EQ(descriptor->GetLayout().Get(), layout.Get());
    }
    // Setting the same NaN layout again still returns S_OK, so the comparison does not stop early
    // on the same object.
    EXPECT_EQ(descriptor->SetLayout(nan), S_OK) << "not even equal to itself";
}

TEST_F(LControlFactorySkinsTest, DerivedDescriptorsCopyTheTemplateWithTheLayout)
{
    const auto templ = Describe(L"Test.Step", L"item", L"Test.List");
    SetStrings(templ, {{L"LABEL", L"Item"}});
    auto placed = templ->GetLayout()->Copy();
    placed->lOrder = 3;

    // An empty name keeps the template's name, and the string table is shared. The passed layout
    // replaces the template's layout in the copy only.
    const auto kept = mFactory->DeriveDescriptor(templ, placed, L"");
    ASSERT_TRUE(kept);
    EXPECT_NE(kept.Get(), templ.Get());
    EXPECT_EQ(kept->GetName(), "item") << "an empty name keeps the template's";
    EXPECT_EQ(kept->GetClassName(), "Test.Step");
    EXPECT_EQ(kept->GetStringTable().Get(), templ->GetStringTable().Get());
    EXPECT_EQ(kept->GetLayout().Get(), placed.Get());
    EXPECT_EQ(templ->GetLayout()->lOrder, 0) << "the template keeps its layout";

    // An equal copy of the layout is not stored: the derived descriptor shares the template's
    // layout object, as SetLayout does.
    const auto renamed = mFactory->DeriveDescriptor(templ, templ->GetLayout()->Copy(), L"row3");
    EXPECT_EQ(renamed->GetName(), "row3");
    EXPECT_EQ(renamed->GetLayout().Get(), templ->GetLayout().Get()) << "an equal layout stays shared";

    // A derived descriptor builds like any other, and the control takes the derived name.
    const ControlRCPtr control = mFactory->CreateControl(renamed, ControlRCPtr());
    ASSERT_TRUE(control);
    EXPECT_EQ(control->GetName(), "row3");
}

TEST_F(LControlFactorySkinsTest, ApplySkinDescriptorReskinsALiveControl)
{
    // Both skins hold a "main" with a child named "child", so the control made from the first skin
    // can be reskinned from the second.
    const auto first = Describe(L"Test.Step", L"main");
    AddChild(first, L"Test.Step", L"child");
    const auto second = Describe(L"Test.Step", L"main");
    AddChild(second, L"Test.Step", L"child");
    mFactory->SetApplicationDescriptor(ApplicationWith(
        {Skin(L"Skin1", nullptr, nullptr, {first}), Skin(L"Skin2", nullptr, nullptr, {second})}));
    mFactory->SetCurrentSkinIndex(0);

    // An empty control gets E_FAIL.
    EXPECT_EQ(mFactory->ApplySkinDescriptor(ControlRCPtr()), E_FAIL);
    const ControlRCPtr control = mFactory->CreateSkinControl(L"main", mWindow, nullptr);
    ASSERT_TRUE(control);
    mWindow->SetRootControl(control);
    const ControlRCPtr child = control->FindChildByName(L"child");
    ASSERT_TRUE(child);

    // Switch to the second skin and clear the log, so the front entry comes from the re-apply.
    mFactory->SetCurrentSkinIndex(1);
    LStepControl::Log().clear();
    // Any non-negative result counts as success.
    EXPECT_GE(mFactory->ApplySkinDescriptor(control), 0);
    EXPECT_EQ(control->GetDescriptor().Get(), second.Get()) << "the current skin's descriptor";
    // The existing child object is kept, matched by name, rather than rebuilt.
    EXPECT_EQ(control->FindChildByName(L"child").Get(), child.Get()) << "children are kept by name";
    EXPECT_EQ(LStepControl::Log().front(), L"apply main rooted");

    const ControlRCPtr other = mFactory->CreateControl(Describe(L"Test.Step", L"other"), ControlRCPtr());
    // Lookup goes by the control's name in the current skin, and "other" is not there.
    EXPECT_EQ(mFactory->ApplySkinDescriptor(other), E_FAIL) << "the skin has no descriptor of that name";
}

TEST_F(LControlFactorySkinsTest, ChildStringTableByExactName)
{
    const auto panel = Describe(L"Test.Step", L"panel");
    // Only "label" gets a string table; "plain" has none.
    SetStrings(AddChild(panel, L"Test.Step", L"label"), {{L"LABEL", L"Hello"}});
    AddChild(panel, L"Test.Step", L"plain");
    const ControlRCPtr control = mFactory->CreateControl(panel, ControlRCPtr());
    ASSERT_TRUE(control);

    // A static call that searches the control's children by exact name and returns that child's
    // table.
    const RCPtr<NV::LStringTable> table = LControlFactory::GetChildStringTable(control, L"label");
    ASSERT_TRUE(table);
    String text;
    EXPECT_TRUE(table->GetString(L"LABEL", text));
    EXPECT_EQ(text, "Hello");
    EXPECT_FALSE(LControlFactory::GetChildStringTable(control, L"Label")) << "names match exactly";
    EXPECT_FALSE(LControlFactory::GetChildStringTable(control, L"plain")) << "a child without a table";
    EXPECT_FALSE(LControlFactory::GetChildStringTable(control, L"missing"));
    // An empty control gives an empty result rather than an exception.
    EXPECT_FALSE(LControlFactory::GetChildStringTable(ControlRCPtr(), L"label"));
}
} // namespace

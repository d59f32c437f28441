// Looks, label text settings and fonts of a control: the weights (one table of cases, with the
// invalidations they cause), which look an index addresses, look regions, overlay images and
// text sources, the effective text settings and the truncation test of the label, and fonts
// derived from the parent's font, scaled for the window's DPI and derived again down the tree.
#include "ControlBase/LControl.h"
#include "Renderer/LFont.h"
#include "SkinModel/LFontText.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLook.h"
#include "tests/SkinModel/LookTesting.h"
#include "tests/support/LRecordingRenderer.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using ControlTesting::LTestRootWindow;
using LookTesting::CentredLabel;
using LookTesting::ColourPart;
using LookTesting::Docked;
using LookTesting::Handle;
using LookTesting::Placement;
using LookTesting::Text;
using NV::ConstRCPtr;
using NV::LLook;
using NV::RCPtr;
using NV::RectT;
using String = NV::StringT<wchar_t, char>;

// Fill colours handed to ColourPart: kLookGrey for the docked part of TextLook, kLookWhite for its
// text part and for the part used as a look source.
constexpr std::uint32_t kLookGrey = 0xFF2B2A2A;
constexpr std::uint32_t kLookWhite = 0xFFFFFFFF;

// Records the invalidations and font resets it receives.
class LLookControl : public NV::LControl
{
public:
    using LControl::LControl;

    // Gives each test a created control with an empty layout descriptor and `looks` default looks;
    // with the default of 0 there are no looks at all, which the tests use for the cases where
    // every look call must fail.
    static RCPtr<LLookControl> Make(const NV::ControlRCPtr& parent, const wchar_t* name,
                                    std::int32_t looks = 0)
    {
        RCPtr<LLookControl> control(new LLookControl(parent, name));
        control->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
        control->SetCreated(true);
        for (std::int32_t i = 0; i < looks; ++i)
            control->AddLook(NV::MakeRC<LLook>());
        return control;
    }

    // Only stores the rectangle and ignores the flag, so the size of `invalidations` is the number
    // of Invalidate calls a step made.
    void Invalidate(const RectT<double>& rect, bool) override { invalidations.push_back(rect); }
    // Counts resets and records whether any of the three inherit flags already read true while the
    // reset runs; the DPI test expects false there even though the flags read true once SetFont
    // returns.
    void OnFontReset() override
    {
        ++fontResets;
        flagsSetDuringReset = IsFontFamilyInherited() || IsFontSizeFromBase() || IsFontStyleInherited();
    }

    // Writes the size straight into the members, skipping layout, so fractional sizes such as 99.6
    // by 40.2 reach the look code unrounded.
    void Size(double width, double height)
    {
        mWidth = width;
        mHeight = height;
    }
    // Sets the weights directly, causing no invalidation, so a case starts with an empty record
    // and counts only what its action causes.
    void SetWeights(const std::vector<float>& weights) { mLookWeights = weights; }
    // The control's own overflow, which the effective text font keeps wherever a look's font
    // leaves overflow at -1.
    void SetOverflow(std::int32_t x, std::int32_t y)
    {
        mOverflowX = x;
        mOverflowY = y;
    }

    // Invalidated rectangles in call order; the tests clear it to count the invalidations of a
    // later step alone.
    std::vector<RectT<double>> invalidations;
    int fontResets = 0;
    bool flagsSetDuringReset = false;
};
using LookControlPtr = RCPtr<LLookControl>;

// Walks the region's node list from its head until next is null and copies each node as left, top,
// right, bottom; an empty region yields an empty vector.
std::vector<RectT<std::int32_t>> Rects(const NV::RectRegion& region)
{
    std::vector<RectT<std::int32_t>> rects;
    for (const NV::RectRegionNode* node = region.GetHead(); node != nullptr; node = node->next)
        rects.push_back({node->left, node->top, node->right, node->bottom});
    return rects;
}

class LControlLooksTest : public SkinTesting::SkinFixture
{
};

TEST_F(LControlLooksTest, WeightChangesAndTheirInvalidations)
{
    // A NaN weight, for the case where SetLookWeight returns S_OK but changes nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One row: starting weights, the call made, its expected result, the weights afterwards, and
    // how many invalidations it causes.
    struct Case
    {
        const char* name;
        std::vector<float> before;
        std::function<NVRESULT(LLookControl&)> action;
        NVRESULT result;
        std::vector<float> after;
        std::size_t invalidations;
    };
    // Rows worth tracing: selecting look 2 when it already has weight 1 invalidates nothing; index
    // 3 of 3 looks is refused; -1 cast to uint32 wraps to the largest index and is refused; an
    // exclusive weight of 1.5 leaves look 0 at 0.5 but zeroes the others; a non-exclusive 0.5 adds
    // look 0 beside look 1.
    const std::vector<Case> cases = {
        {"select 2", {0, 0, 0}, [](LLookControl& c) { return c.SelectLook(2); }, S_OK, {0, 0, 1}, 1},
        {"select 2 again", {0, 0, 1}, [](LLookControl& c) { return c.SelectLook(2); }, S_OK, {0, 0, 1}, 0},
        {"select 3", {0, 1, 0}, [](LLookControl& c) { return c.SelectLook(3); }, E_INVALIDARG, {0, 1, 0}, 0},
        {"index -1",
         {0, 1, 0},
         [](LLookControl& c) { return c.SetLookWeight(static_cast<std::uint32_t>(-1), 1.0f, true); },
         E_INVALIDARG,
         {0, 1, 0},
         0},
        {"1.5 exclusive keeps its own weight",
         {0.5f, 1, 0.25f},
         [](LLookControl& c) { return c.SetLookWeight(0, 1.5f, true); },
         S_OK,
         {0.5f, 0, 0},
         1},
        {"NaN ignored",
         {0, 1, 0},
         [=](LLookControl& c) { return c.SetLookWeight(1, nan, false); },
         S_OK,
         {0, 1, 0},
         0},
        {"a second look shown",
         {0, 1, 0},
         [](LLookControl& c) { return c.SetLookWeight(0, 0.5f, false); },
         S_OK,
         {0.5f, 1, 0},
         1},
    };
    for (const Case& c : cases)
    {
        // A fresh control with three looks per row, sized 50 by 20, so every invalidation must
        // cover the whole control, {0, 0, 50, 20}.
        const LookControlPtr control = LLookControl::Make(nullptr, L"c", 3);
        control->Size(50, 20);
        control->SetWeights(c.before);
        EXPECT_EQ(c.action(*control), c.result) << c.name;
        EXPECT_EQ(control->GetLookWeights(), c.after) << c.name;
        // ASSERT rather than EXPECT, so invalidations[0] is only read when the count matched.
        ASSERT_EQ(control->invalidations.size(), c.invalidations) << c.name;
        if (c.invalidations > 0)
        {
            EXPECT_EQ(control->invalidations[0], (RectT<double>{0, 0, 50, 20})) << c.name;
        }
    }
}

TEST_F(LControlLooksTest, IndexesOutOfRangeAddressTheCurrentLook)
{
    const LookControlPtr control = LLookControl::Make(nullptr, L"c", 3);
    // With weights {0, 0.5, 1} the current look is look 1, the first with a non-zero weight, and
    // indexes -1, 3 and 7 all resolve to it.
    control->SetWeights({0, 0.5f, 1});
    for (const std::int32_t index : {-1, 3, 7})
        EXPECT_EQ(control->GetLook(index).Get(), control->GetLook(1).Get()) << index;
    EXPECT_EQ(control->GetFirstWeightedLookIndex(), 1);

    // With no weighted look the first weighted index is -1 and an out-of-range index falls back to
    // look 0.
    control->SetWeights({0, 0, 0});
    EXPECT_EQ(control->GetLook(-1).Get(), control->GetLook(0).Get());
    EXPECT_EQ(control->GetFirstWeightedLookIndex(), -1);

    // A null look in slot 0: the fallback skips it and returns the first look that exists, while
    // index 0 still returns the null.
    const LookControlPtr gaps = LLookControl::Make(nullptr, L"gaps");
    gaps->AddLook(nullptr);
    const RCPtr<LLook> second = NV::MakeRC<LLook>();
    gaps->AddLook(second);
    EXPECT_EQ(gaps->GetLook(-1).Get(), second.Get()) << "the first look that exists";
    EXPECT_FALSE(gaps->GetLook(0));

    // A control without looks returns no look, a fixed colour from GetLookColor, and E_INVALIDARG
    // for both region calls.
    const LookControlPtr none = LLookControl::Make(nullptr, L"none");
    EXPECT_FALSE(none->GetLook(-1));
    EXPECT_EQ(none->GetLookColor({0, 0}, 0), 0x00FFFFFFu);
    EXPECT_EQ(none->SetLookRegion(0, NV::RectRegion()), E_INVALIDARG);
    EXPECT_EQ(none->SetLookRegionExcluding(0, 0), E_INVALIDARG);

    // Names carry a two-digit index; an index past the last look gets the "Undefined" prefix.
    EXPECT_EQ(std::wstring(control->GetLookIndexName(3).GetBuffer()), L"Undefined Look Index 03:");
    EXPECT_EQ(std::wstring(control->GetLookIndexName(0).GetBuffer()), L"Look Index 00:");
}

TEST_F(LControlLooksTest, RegionExcludingAnotherLooksRegion)
{
    const LookControlPtr control = LLookControl::Make(nullptr, L"c", 2);
    // A fractional size: the excluded region below ends at 100 by 40, so 99.6 and 40.2 are rounded
    // to the nearest pixel.
    control->Size(99.6, 40.2);
    NV::RectRegion channel;
    channel.AddRect(0, 0, 30, 40);
    EXPECT_EQ(control->SetLookRegion(1, channel), S_OK);
    // Look 0 gets the control's rectangle minus look 1's region: {0,0,100,40} less {0,0,30,40}
    // leaves {30,0,100,40}; each of the two set calls invalidates once.
    EXPECT_EQ(control->SetLookRegionExcluding(0, 1), S_OK);
    EXPECT_EQ(Rects(control->GetLook(0)->GetRegion()), (std::vector<RectT<std::int32_t>>{{30, 0, 100, 40}}));
    EXPECT_EQ(Rects(control->GetLook(1)->GetRegion()), (std::vector<RectT<std::int32_t>>{{0, 0, 30, 40}}));
    EXPECT_EQ(control->invalidations.size(), 2u);

    control->invalidations.clear();
    control->ClearLookRegions();
    EXPECT_FALSE(control->GetLook(0)->GetRegion().GetHead());
    EXPECT_FALSE(control->GetLook(1)->GetRegion().GetHead());
    EXPECT_TRUE(control->invalidations.empty()) << "clearing invalidates nothing";

    // After the clear, look 1's region is empty, so excluding it leaves look 0 the whole control.
    EXPECT_EQ(control->SetLookRegionExcluding(0, 1), S_OK);
    EXPECT_EQ(Rects(control->GetLook(0)->GetRegion()), (std::vector<RectT<std::int32_t>>{{0, 0, 100, 40}}))
        << "an empty region leaves the whole control";
}

TEST_F(LControlLooksTest, OverlayImagesInvalidateOnlyForTheFirstWeightedLook)
{
    // A 4 by 4 bitmap of one colour, used as the overlay image.
    const auto bitmap = SkinTesting::MakeBitmap(4, 4, [](std::int32_t, std::int32_t) { return 0xFFFF0000u; });
    {
        const LookControlPtr control = LLookControl::Make(nullptr, L"c", 2);
        control->SetWeights({0, 1});
        // Removing an overlay that is not there returns 1, not S_OK, and invalidates nothing.
        EXPECT_EQ(control->ApplyToLook(nullptr, 0, 1, false), 1) << "no overlay to remove";
        EXPECT_TRUE(control->invalidations.empty());

        // The overlay lands on look 0 with the replace-client flag, but look 0 has weight 0 while
        // the first weighted index is 1, so nothing is invalidated.
        EXPECT_EQ(control->ApplyToLook(bitmap, 0, 0, true), S_OK);
        EXPECT_TRUE(control->GetLook(0)->GetOverlayPart());
        EXPECT_TRUE(control->GetLook(0)->GetOverlayReplacesClient());
        EXPECT_TRUE(control->invalidations.empty()) << "look 0 is not shown";

        EXPECT_EQ(control->ApplyToLook(bitmap, 0, 1, false), S_OK);
        EXPECT_EQ(control->invalidations.size(), 1u);
        EXPECT_EQ(control->ApplyToLook(nullptr, 0, 1, false), S_OK) << "removes the overlay";
        EXPECT_FALSE(control->GetLook(1)->GetOverlayPart());
        EXPECT_EQ(control->invalidations.size(), 2u);

        // Index 7 resolves to look 1, yet invalidation compares the raw index with the first
        // weighted index, 1, so nothing is invalidated.
        EXPECT_EQ(control->ApplyToLook(bitmap, 0, 7, false), S_OK);
        EXPECT_TRUE(control->GetLook(1)->GetOverlayPart()) << "7 addresses the current look";
        EXPECT_EQ(control->invalidations.size(), 2u) << "but 7 is not the first weighted index";
    }
    {
        const LookControlPtr control = LLookControl::Make(nullptr, L"c", 2);
        // Here no weights were set and the first weighted index is -1, so -1 both resolves to look
        // 0 and matches, giving one invalidation.
        EXPECT_EQ(control->ApplyToLook(bitmap, 0, -1, false), S_OK);
        EXPECT_TRUE(control->GetLook(0)->GetOverlayPart());
        EXPECT_EQ(control->invalidations.size(), 1u) << "-1 is also the first weighted index of no weights";

        EXPECT_EQ(control->ApplyToAllLooks(bitmap, 0, false), S_OK);
        EXPECT_TRUE(control->GetLook(1)->GetOverlayPart());
        EXPECT_EQ(control->ApplyToAllLooks(nullptr, 0, false), S_OK);
        // A second removal finds no overlay on any look; the call returns what the last look
        // returned, 1.
        EXPECT_EQ(control->ApplyToAllLooks(nullptr, 0, false), 1) << "the last look's answer";
        EXPECT_FALSE(control->GetLook(0)->GetOverlayPart());
    }
    const LookControlPtr none = LLookControl::Make(nullptr, L"none");
    // Without looks both calls fail with E_FAIL, while a null source on a control that has a look
    // gives E_INVALIDARG.
    EXPECT_EQ(none->ApplyToLook(bitmap, 0, 0, false), E_FAIL);
    EXPECT_EQ(none->SetLookSource(nullptr, 0), E_FAIL);

    const LookControlPtr control = LLookControl::Make(nullptr, L"c", 1);
    EXPECT_EQ(control->SetLookSource(nullptr, 0), E_INVALIDARG);
    const RCPtr<NV::LVisualPart> part = ColourPart(kLookWhite, 1, 1)->GetVisualPart();
    // The part becomes the look's text part; no look is weighted, so nothing is invalidated.
    EXPECT_EQ(control->SetLookSource(part, 0), S_OK);
    EXPECT_EQ(control->GetLook(0)->GetTextPart().Get(), part.Get());
    EXPECT_TRUE(control->invalidations.empty());
}

// Looks with a label over the control's full width.
RCPtr<LLook> TextLook(const ConstRCPtr<NV::LFontDescriptor>& font = nullptr,
                      const NV::LLookTextPlacement& placement = CentredLabel())
{
    RCPtr<LLook> look;
    // The handle holds the docked grey part, no middle part, and a white text part with the given
    // placement and font.
    LLook::Create(look,
                  Handle(Docked(ColourPart(kLookGrey, 1, 1), 15), nullptr,
                         Text(placement, ColourPart(kLookWhite, 1, 1), font)),
                  false);
    return look;
}

TEST_F(LControlLooksTest, EffectiveTextSettingsComeFromTheLastWeightedLookWithText)
{
    const LookControlPtr control = LLookControl::Make(nullptr, L"c");
    EXPECT_FALSE(control->GetEffectiveTextDescriptor()) << "no looks";
    ASSERT_EQ(control->SetFont(L"LooksTestFace", 10, 0, false), S_OK);
    // Overflow 2 by 1 on the control, which text fonts with overflow -1 keep.
    control->SetOverflow(2, 1);

    auto relative = NV::LFontDescriptor::Create();
    relative->SetSize(1.2f);
    relative->SetSizeIsRelative(true);
    auto bold = NV::LFontDescriptor::Create();
    bold->SetStyle(NV::LFont::kBold);
    bold->SetYOverflow(0);
    // Look 0's font only scales size: relative 1.2 times the control's 10 gives 12; look 1 sets
    // bold and Y overflow 0 but no size.
    control->AddLook(TextLook(relative));
    control->AddLook(TextLook(bold, Placement(0.1f, 0.9f, 0, 1)));
    control->AddLook(NV::MakeRC<LLook>()); // no text

    // Looks 0 and 2 are weighted; look 2 has no text, so look 0 decides: 12 points, the control's
    // family, overflow 2 by 1.
    control->SetWeights({1, 0, 1});
    auto text = control->GetEffectiveTextDescriptor();
    ASSERT_TRUE(text);
    EXPECT_FLOAT_EQ(text->GetFont()->GetSize(), 12.0f);
    EXPECT_EQ(std::wstring(text->GetFont()->GetFamily().GetBuffer()), L"LooksTestFace");
    EXPECT_EQ(text->GetFont()->GetXOverflow(), 2) << "-1 keeps the control's";
    EXPECT_EQ(text->GetFont()->GetYOverflow(), 1);

    // Look 1 is now the last weighted look with text, so its bold, its Y overflow 0 and its
    // placement win and the size stays the control's 10, though look 0 is still the current look.
    control->SetWeights({1, 0.5f, 0});
    text = control->GetEffectiveTextDescriptor();
    ASSERT_TRUE(text);
    EXPECT_FLOAT_EQ(text->GetFont()->GetSize(), 10.0f) << "look 1 decides, not the current look";
    EXPECT_EQ(text->GetFont()->GetStyle(), NV::LFont::kBold);
    EXPECT_EQ(text->GetFont()->GetYOverflow(), 0);
    EXPECT_FLOAT_EQ(text->GetPlacement().xRelOffset[0], 0.1f);

    // The only weighted look has no text, so no descriptor is returned.
    control->SetWeights({0, 0, 1});
    EXPECT_FALSE(control->GetEffectiveTextDescriptor());
}

TEST_F(LControlLooksTest, LabelIsTruncatedWhenItsFirstLineIsWiderThanTheBox)
{
    // The recording renderer, installed for this scope, does the measuring that gives the 6 pixels
    // per character.
    const auto renderer = NV::MakeRC<RendererTesting::LRecordingRenderer>();
    RendererTesting::CApplicationRendererScope scope{renderer};

    // A look without text never reports truncation, whatever the text.
    const LookControlPtr plain = LLookControl::Make(nullptr, L"plain", 1);
    plain->SelectLook(0);
    plain->SetText(L"some text");
    EXPECT_FALSE(plain->IsLabelTextTruncated()) << "a look without text";

    const LookControlPtr control = LLookControl::Make(nullptr, L"c");
    control->AddLook(TextLook(nullptr, Placement(0, 1, 0, 1, 0, 0, 10, 10)));
    control->SelectLook(0);
    control->SetFont(L"LooksTestFace", 10, 0, false);
    control->Size(100, 20);
    // Every character is 6 pixels wide: 20 make 120, 16 make 96; the box is 100.
    control->SetText(L"abcdefghijklmnopqrst");
    EXPECT_TRUE(control->IsLabelTextTruncated());
    control->SetText(L"abcdefghijklmnop");
    EXPECT_FALSE(control->IsLabelTextTruncated());
}

// At 144 DPI the window's scale is 1.5, so point sizes are multiplied by 1.5.
TEST_F(LControlLooksTest, FontsFromTheParentAndFromTheWindowsDpi)
{
    const auto window = LTestRootWindow::Create();
    window->SetOSDpi(144, 144);
    const LookControlPtr root = LLookControl::Make(nullptr, L"root", 1);
    window->SetRootControl(root);
    ASSERT_EQ(root->SetFont(L"LooksTestFace", 8, 0, false), S_OK);
    EXPECT_FLOAT_EQ(root->FontRef()->GetSize(), 12.0f) << "8 points at 1.5";
    EXPECT_EQ(root->fontResets, 1);

    const LookControlPtr inherits = LLookControl::Make(root, L"inherits");
    inherits->SetInheritsFont(true);
    // Empty family, size 0 and style -1 take everything from the parent: the child shares the
    // root's font object itself.
    EXPECT_EQ(inherits->SetFont(String(), 0, -1, false), S_OK);
    EXPECT_EQ(inherits->FontRef().Get(), root->FontRef().Get());
    EXPECT_TRUE(inherits->IsFontFamilyInherited() && inherits->IsFontSizeFromBase() &&
                inherits->IsFontStyleInherited());
    EXPECT_FALSE(inherits->flagsSetDuringReset) << "the flags read false while the font resets";

    const LookControlPtr relative = LLookControl::Make(root, L"relative");
    relative->SetInheritsFont(true);
    // A relative size multiplies the parent's already scaled 12 to give 18 and is not multiplied
    // by 1.5 again; style -1 takes the parent's style 0.
    EXPECT_EQ(relative->SetFont(L"OtherFace", 1.5f, -1, true), S_OK);
    EXPECT_FLOAT_EQ(relative->FontRef()->GetSize(), 18.0f) << "not scaled again";
    EXPECT_FLOAT_EQ(relative->GetFontSizeFactor(), 1.5f);
    EXPECT_EQ(relative->FontRef()->GetStyle(), 0);

    const LookControlPtr absolute = LLookControl::Make(root, L"absolute");
    absolute->SetInheritsFont(true);
    // An absolute 10 points is scaled on its own: 10 × 1.5 = 15.
    EXPECT_EQ(absolute->SetFont(L"OtherFace", 10, 1, false), S_OK);
    EXPECT_FLOAT_EQ(absolute->FontRef()->GetSize(), 15.0f);

    const LookControlPtr grandchild = LLookControl::Make(relative, L"grandchild");
    grandchild->SetInheritsFont(true);
    grandchild->SetFont(String(), 0, -1, false);

    // The parent goes from 12 to 14 (at 1.5: 28 / 3 points).
    ASSERT_EQ(root->SetFont(L"LooksTestFace", 28.0f / 3.0f, 0, false), S_OK);
    EXPECT_FLOAT_EQ(root->FontRef()->GetSize(), 14.0f);
    EXPECT_FLOAT_EQ(relative->FontRef()->GetSize(), 21.0f);
    EXPECT_FLOAT_EQ(relative->GetFontSizeFactor(), 1.5f);
    EXPECT_EQ(std::wstring(relative->FontRef()->GetName().GetBuffer()), L"OtherFace");
    EXPECT_FLOAT_EQ(grandchild->FontRef()->GetSize(), 21.0f) << "the refresh goes down the tree";
    EXPECT_FLOAT_EQ(inherits->FontRef()->GetSize(), 14.0f);
    EXPECT_FLOAT_EQ(absolute->FontRef()->GetSize(), 15.0f);
    EXPECT_EQ(absolute->fontResets, 1) << "an absolute font does not change";
    EXPECT_EQ(relative->fontResets, 2);

    // Detaches the root before the window and controls are released.
    window->SetRootControl(nullptr);
}

TEST_F(LControlLooksTest, EqualFontsStillReachEveryLookAndScaleChangesRescaleTheTree)
{
    const auto renderer = NV::MakeRC<RendererTesting::LRecordingRenderer>();
    RendererTesting::CApplicationRendererScope scope{renderer};

    const LookControlPtr root = LLookControl::Make(nullptr, L"root");
    root->AddLook(TextLook());
    ASSERT_EQ(root->SetFont(L"LooksTestFace", 12, 0, false), S_OK);
    const LookControlPtr child = LLookControl::Make(root, L"child");
    child->SetInheritsFont(true);
    child->SetFont(String(), 0, -1, false);

    // A look added after SetFont has no font until the next SetFont.
    const RCPtr<LLook> late = TextLook();
    root->AddLook(late);
    EXPECT_FALSE(late->GetFontText()->GetFont());
    // Setting an equal font returns 1 and causes no reset, but still hands the current font to
    // every look, the late one included.
    EXPECT_EQ(root->SetFont(L"LooksTestFace", 12, 0, false), 1);
    EXPECT_EQ(late->GetFontText()->GetFont().Get(), root->FontRef().Get()) << "still given to the looks";
    EXPECT_EQ(root->fontResets, 1);

    EXPECT_EQ(root->RefreshFontTree(nullptr), E_INVALIDARG);

    // A scale change from 1.0 to 1.5 rescales 12 to 18 down the tree and reaches the looks without
    // calling OnFontReset.
    EXPECT_EQ(root->OnScaleChanged(1.0f, 1.5f), S_OK);
    EXPECT_FLOAT_EQ(root->FontRef()->GetSize(), 18.0f);
    EXPECT_FLOAT_EQ(child->FontRef()->GetSize(), 18.0f);
    EXPECT_EQ(late->GetFontText()->GetFont().Get(), root->FontRef().Get());
    EXPECT_EQ(root->fontResets, 1) << "rescaling is no font reset";
    EXPECT_TRUE(child->IsFontSizeFromBase()) << "the flags stay";
}
} // namespace

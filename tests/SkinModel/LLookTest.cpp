// Looks: layout (client rectangle, docked non-client parts, text box) as one table, the setters'
// answers and what they keep, re-binding to another descriptor, colour lookups, and drawing
// through a recording renderer: clips, fills and text positions over dirty rectangles, the
// overlay, the look region, looks without text, and the errors of text parts that are not a
// solid colour, after which every clip is popped.
#include "SkinModel/LLook.h"
#include "LookTesting.h"
#include "Renderer/LFont.h"
#include "tests/support/LRecordingRenderer.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using LookTesting::CentredLabel;
using LookTesting::ColourPart;
using LookTesting::Docked;
using LookTesting::Handle;
using LookTesting::List;
using LookTesting::Placement;
using LookTesting::Text;
using NV::ConstRCPtr;
using NV::LLook;
using NV::RCPtr;
using NV::RectT;
using RendererTesting::LRecordingRenderer;
using Kind = LRecordingRenderer::Kind;
using IntRect = RectT<std::int32_t>;

// Opaque ARGB colours: the top byte is alpha, which drops to 0x80 in the drawing test once a
// part's alpha modifier of 0.5 applies.
constexpr std::uint32_t kGrey = 0xFF2B2A2A;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Creates a look bound to `descriptor` and sizes it only when a dimension is non-zero, so 0 by 0
// leaves the size Create gave. It uses EXPECT, not ASSERT, because gtest's ASSERT macros need a
// function returning void.
RCPtr<LLook> MakeLook(const ConstRCPtr<NV::LLookDescriptor>& descriptor, std::int32_t width = 0,
                      std::int32_t height = 0, bool wrap = false)
{
    RCPtr<LLook> look;
    EXPECT_EQ(LLook::Create(look, descriptor, wrap), S_OK);
    if (width != 0 || height != 0)
        look->SetSize({width, height});
    return look;
}

class LLookTest : public SkinTesting::SkinFixture
{
protected:
    void TearDown() override
    {
        // The pass and renderer are released before the fixture's own teardown; `scope` lives on
        // until the fixture object is destroyed.
        pass = nullptr;
        renderer = nullptr;
        SkinFixture::TearDown();
    }

    // A pass with the look's origin at `at` in window pixels; `dirty` in window pixels.
    void StartPass(NV::PointT<double> at)
    {
        // The pushed clip is the test's own saved state and puts the look's origin at `at`;
        // clearing the calls afterwards leaves only what the look records.
        pass = renderer->StartPass();
        renderer->PushClip({at.x, at.y, 200, 200}, {at.x, at.y, 200, 200}, nullptr, true);
        renderer->calls.clear();
    }
    void FinishPass()
    {
        EXPECT_EQ(pass->savedStates.size(), 1u) << "every clip the look pushed was popped";
        renderer->PopState();
        renderer->RenderFinish(pass);
    }
    // Edges, not a width and height: (5, 5, 31, 31) with the look at (10, 20) covers look x -5 to
    // 21 and y -15 to 11, which is why the corner pass clips the frame to 21 by 1 and the client
    // to 20 by 10.
    static void Dirty(NV::RectRegion& region, std::int32_t left, std::int32_t top, std::int32_t right,
                      std::int32_t bottom)
    {
        region.AddRect(left, top, right, bottom);
    }

    RCPtr<LRecordingRenderer> renderer = NV::MakeRC<LRecordingRenderer>();
    RCPtr<NV::LRenderContextInfo> pass;
    // Declared after `renderer`, and members are initialised in declaration order, so it receives
    // the renderer already made; it makes the recording renderer the application's renderer for
    // the test.
    RendererTesting::CApplicationRendererScope scope{renderer};
};

TEST_F(LLookTest, LayoutPlacesDockedPartsClientAndTextBox)
{
    // Masks are bit sets: left 1, top 2, right 4, bottom 8. Negative right and bottom offsets pull
    // those edges inward.
    struct Case
    {
        const char* why;
        std::int32_t width, height;
        float scale;
        std::int32_t mask, left, top, right, bottom;
        std::optional<std::int32_t> ownWidth, ownHeight;
        IntRect part; // the docked part's rectangle
    };
    // Every part descriptor is 20 by 4.
    const Case cases[] = {
        {"top only: against the top, centred across", 100, 50, 1, 2, 0, 0, 0, 0, {}, {}, {40, 0, 20, 4}},
        {"left and right stretch between the insets, centred down",
         100,
         50,
         1,
         5,
         2,
         0,
         -2,
         0,
         {},
         {},
         {2, 23, 96, 4}},
        {"no side: centred by integer division", 25, 25, 1, 0, 0, 0, 0, 0, 10, 10, {7, 7, 10, 10}},
        {"right and bottom: against the corner, offsets scaled",
         100,
         50,
         2,
         12,
         0,
         0,
         -1,
         -1,
         {},
         {},
         {58, 40, 40, 8}},
        {"own width and height replace the part's", 100, 50, 1, 3, 4, 5, 0, 0, 7, 9, {4, 5, 7, 9}},
        {"all four sides at scale 1.5: offsets truncated",
         100,
         50,
         1.5f,
         15,
         1,
         1,
         -1,
         -1,
         {},
         {},
         {1, 1, 98, 48}},
    };
    // Each case expects this part's 20 by 4 size scaled unless own sizes replace it: at scale 2
    // the right-and-bottom case gives 40 by 8 at x 100 - 40 - 2 = 58 and y 50 - 8 - 2 = 40.
    const auto bar = ColourPart(kBlack, 20, 4);
    const auto client = Docked(ColourPart(kGrey, 1, 1), 15);
    for (const Case& c : cases)
    {
        const auto list =
            List(L"Frame", {Docked(bar, c.mask, c.left, c.top, c.right, c.bottom, c.ownWidth, c.ownHeight)});
        const auto look = MakeLook(Handle(client, list));
        look->SetScale(c.scale);
        EXPECT_EQ(look->SetSize({c.width, c.height}), S_FALSE);
        ASSERT_EQ(look->GetNonClientRects().GetCount(), 1u) << c.why;
        EXPECT_EQ(*look->GetNonClientRects().GetAt(0), c.part) << c.why;
        // The look keeps the descriptor's cached visual part itself, compared by pointer.
        EXPECT_EQ(look->GetNonClientParts().GetAt(0)->Get(), bar->GetCachedVisualPart().Get()) << c.why;
    }

    struct ClientCase
    {
        const char* why;
        std::int32_t width, height;
        float scale;
        std::int32_t left, top, right, bottom;
        IntRect client;
    };
    // Scale 2 turns insets of 3 into 6: 40 - 12 = 28 wide, 20 - 12 = 8 high. At scale 0.5, 1.5
    // becomes 1 and -1.5 becomes -1; the top is then clamped to 0 and the height to the look's 20.
    const ClientCase clients[] = {
        {"insets at scale 2", 40, 20, 2, 3, 3, -3, -3, {6, 6, 28, 8}},
        {"no offsets: the whole look", 40, 20, 1, 0, 0, 0, 0, {0, 0, 40, 20}},
        {"offsets beyond the look clamp; negatives give 0", 40, 20, 1, 50, -5, 10, -30, {40, 0, 0, 0}},
        {"scale 0.5 truncates toward zero", 40, 20, 0.5f, 3, -3, -3, 3, {1, 0, 38, 20}},
    };
    for (const ClientCase& c : clients)
    {
        // The client rectangle takes all four offsets; its mask plays no part.
        const auto look =
            MakeLook(Handle(Docked(ColourPart(kGrey, 1, 1), 1, c.left, c.top, c.right, c.bottom)));
        look->SetScale(c.scale);
        look->SetSize({c.width, c.height});
        // In the clamp case the left of 50 stops at the look's width 40, the top of -5 at 0, and
        // the width and height, negative, become 0.
        EXPECT_EQ(look->GetClientRect(), c.client) << c.why;
    }

    // Text box: edges from the relative and scaled absolute offsets; size rounded, origin truncated.
    const auto text =
        Text(Placement(0.1f, 0.9f, 0.25f, 1.0f, 0.5f, 0.5f, 3, -3, 0, -5), ColourPart(kWhite, 1, 1));
    // No list here; the placement takes relative edges 0.1 to 0.9 across and 0.25 to 1.0 down,
    // alignments 0.5, and absolute offsets 3, -3, 0 and -5, which scale 1.5 multiplies.
    const auto look = MakeLook(Handle(client, nullptr, text));
    look->SetScale(1.5f);
    look->SetSize({101, 30});
    // left 4.5 + 10.1, right -4.5 + 90.9, top 7.5, bottom -7.5 + 30
    EXPECT_EQ(look->GetTextOrigin(), (NV::PointT<std::int32_t>{14, 7}));
    // Width 86.4 - 14.6 = 71.8 rounds to 72; height 22.5 - 7.5 = 15.
    EXPECT_EQ(look->GetFontText()->GetBoxWidth(), 72);
    EXPECT_EQ(look->GetFontText()->GetBoxHeight(), 15);
    // For another size the rectangle stays in unrounded floats: x 20 + 4.5, width 180 - 4.5 - 24.5
    // = 151, y 10, height 40 - 7.5 - 10 = 22.5.
    const RectT<float> rect = look->GetTextRectForSize(200.0f, 40.0f);
    EXPECT_FLOAT_EQ(rect.x, 24.5f);
    EXPECT_FLOAT_EQ(rect.width, 151.0f);
    EXPECT_FLOAT_EQ(rect.y, 10.0f);
    EXPECT_FLOAT_EQ(rect.height, 22.5f);
    // The relative extent is the span of the relative edges alone: 0.9 - 0.1 and 1.0 - 0.25.
    EXPECT_FLOAT_EQ(look->GetTextRelativeExtent().width, 0.8f);
    EXPECT_FLOAT_EQ(look->GetTextRelativeExtent().height, 0.75f);
}

TEST_F(LLookTest, SettersAnswerAndKeepWhatDidNotChange)
{
    const auto client = Docked(ColourPart(kGrey, 1, 1), 15, 1, 1, -1, -1);
    const auto look =
        MakeLook(Handle(client, nullptr, Text(CentredLabel(), ColourPart(kWhite, 1, 1))), 100, 40);
    EXPECT_EQ(look->SetSize({100, 40}), S_FALSE) << "the current size";
    EXPECT_EQ(look->SetScale(1.0f), S_FALSE) << "the current scale";
    EXPECT_EQ(look->SetScale(2.0f), S_OK);
    // Client offsets of 1 double to 2 at scale 2: 100 - 4 = 96 and 40 - 4 = 36.
    EXPECT_EQ(look->GetClientRect(), (IntRect{2, 2, 96, 36})) << "a new scale lays the look out again";

    const ConstRCPtr<NV::LFont> font = NV::LFont::GetFont(L"Look Test Sans", 9.0f, 0);
    // For SetText and SetFont, S_FALSE means the value changed and S_OK that it did not.
    EXPECT_EQ(look->SetText(L"OK"), S_FALSE) << "1: the text changed";
    EXPECT_EQ(look->SetFont(font), S_FALSE) << "1: the font changed";
    const ConstRCPtr<NV::LFontText> text = look->GetFontText();
    EXPECT_EQ(text->GetFont().Get(), font.Get());
    // The text's lines are built only by Layout, so a fresh or changed text has none; Layout is
    // called through const_cast because GetFontText hands out a const pointer.
    ASSERT_EQ(look->GetFontText()->GetLines().GetCount(), 0u);
    const_cast<NV::LFontText*>(text.Get())->Layout();
    ASSERT_EQ(text->GetLines().GetCount(), 1u);

    // Repeating a setter, or a size or scale that is the current one, keeps the cached lines.
    EXPECT_EQ(look->SetText(L"OK"), S_OK);
    EXPECT_EQ(look->SetFont(NV::LFont::GetFont(L"Look Test Sans", 9.0f, 0)), S_OK);
    look->SetSize({100, 40});
    look->SetScale(2.0f);
    EXPECT_EQ(text->GetLines().GetCount(), 1u);
    EXPECT_EQ(look->SetFont(nullptr), S_FALSE) << "one of the two fonts missing is a change";
    // The font change dropped the laid-out line.
    EXPECT_EQ(text->GetLines().GetCount(), 0u);

    const auto plain = MakeLook(Handle(client), 10, 10);
    EXPECT_FALSE(plain->GetFontText());
    EXPECT_EQ(plain->SetText(L"OK"), S_FALSE) << "a look without text answers 1";
    EXPECT_EQ(plain->SetFont(font), S_FALSE);
}

TEST_F(LLookTest, InitRebindsAndLaysALaidOutLookOutAgain)
{
    const auto grey = ColourPart(kGrey, 1, 1);
    // Created with wrap on and at 0 by 0; the size is set after Create, so Init below meets a look
    // that is already laid out.
    const auto look = MakeLook(Handle(Docked(grey, 15)), 0, 0, true);
    EXPECT_EQ(look->GetSize(), (NV::SizeT<std::int32_t>{0, 0}));
    look->SetSize({40, 20});

    const auto framed =
        Handle(Docked(grey, 15, 2, 2, -2, -2),
               List(L"Edge", {Docked(ColourPart(kBlack, 5, 5), 2), Docked(ColourPart(kBlack, 3, 3), 8)}),
               Text(Placement(0, 1, 0, 1, 1.0f, 0.25f), ColourPart(kWhite, 1, 1)));
    // Init re-binds to the framed handle and lays the look out at once without another SetSize:
    // the client is 40 by 20 less 2 on each side.
    EXPECT_EQ(look->Init(framed, true), S_OK);
    EXPECT_EQ(look->GetClientRect(), (IntRect{2, 2, 36, 16}));
    ASSERT_EQ(look->GetNonClientRects().GetCount(), 2u);
    EXPECT_TRUE(look->GetNonClientParts().GetAt(0)->Get() && look->GetNonClientParts().GetAt(1)->Get());
    ASSERT_TRUE(look->GetFontText());
    EXPECT_TRUE(look->GetFontText()->GetWrap());
    EXPECT_EQ(look->GetFontText()->GetXAlignment(), 1.0f);
    EXPECT_EQ(look->GetFontText()->GetYAlignment(), 0.25f);
    // The placement spans the whole look, so the box has the look's full width of 40.
    EXPECT_EQ(look->GetFontText()->GetBoxWidth(), 40);

    // Back to a look without list and text.
    look->Init(Handle(Docked(grey, 15)), false);
    EXPECT_EQ(look->GetNonClientRects().GetCount(), 0u);
    EXPECT_FALSE(look->GetFontText());
    EXPECT_EQ(look->GetClientRect(), (IntRect{0, 0, 40, 20}));
}

TEST_F(LLookTest, DrawingClipsEachLayerToTheDirtyPartOfItsTarget)
{
    // A solid white text part with an alpha modifier of 0.5, which is why the drawn text colour
    // carries 0x80 as its alpha.
    const auto label = NV::LVisualPartDescriptor::FindOrCreateEx(
        NV::LColorizer::FindOrCreateUnnamed(NV::LColorizer::kSolid, SkinTesting::Colour(kWhite), {}, 0, 0, 0,
                                            0),
        {1, 1}, 0, 0.5f, {});
    // Frame: one top bar (mask 7 is left, top and right) one pixel high; the client is inset by 1,
    // so 98 by 38 at (1, 1).
    const auto look = MakeLook(Handle(Docked(ColourPart(kGrey, 1, 1), 15, 1, 1, -1, -1),
                                      List(L"Top", {Docked(ColourPart(kBlack, 1, 1), 7, 0, 0, 0, 0, {}, 1)}),
                                      Text(CentredLabel(), label)),
                               100, 40);
    const ConstRCPtr<NV::LFont> font = NV::LFont::GetFont(L"Look Test Sans", 9.0f, 0);
    look->SetText(L"OK");
    look->SetFont(font);

    StartPass({10, 20});
    NV::RectRegion dirty;
    Dirty(dirty, 0, 0, 256, 256);
    EXPECT_EQ(look->DrawNonClient(renderer, dirty), S_OK);
    EXPECT_EQ(look->DrawClient(renderer, dirty), S_OK);
    EXPECT_EQ(look->DrawLabelText(renderer, dirty, {0, 0}), S_OK);
    FinishPass();

    const auto clips = renderer->Of(Kind::PushClip);
    // Clip origins are in window pixels and clip rectangles relative to each origin: the frame at
    // the look's origin, the client at (1, 1) inside it; clips[2] is the look and clips[3] the
    // text box.
    ASSERT_EQ(clips.size(), 4u) << "frame, client, look and text box";
    EXPECT_EQ(clips[0].origin, (NV::PointT<double>{10, 20}));
    EXPECT_EQ(clips[0].clip, (RectT<double>{0, 0, 100, 1}));
    EXPECT_EQ(clips[1].origin, (NV::PointT<double>{11, 21}));
    EXPECT_EQ(clips[1].clip, (RectT<double>{0, 0, 98, 38}));
    EXPECT_EQ(clips[3].origin, (NV::PointT<double>{10, 26})) << "text positions are relative to the box";

    const auto fills = renderer->Of(Kind::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    // Each part fills its whole rectangle in its own coordinates; the clip limits what shows.
    EXPECT_EQ(fills[0].rect, (IntRect{0, 0, 100, 1}));
    EXPECT_EQ(fills[0].colour, kBlack);
    EXPECT_EQ(fills[1].rect, (IntRect{0, 0, 98, 38}));
    EXPECT_EQ(fills[1].colour, kGrey);

    // Box 100 by 28 at (0, 6); "OK" is 12 wide and one 12-pixel line, centred both ways.
    const auto strings = renderer->Of(Kind::DrawString);
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0].text, L"OK");
    EXPECT_EQ(strings[0].font, font.Get());
    // (100 - 12) / 2 = 44 and (28 - 12) / 2 = 8.
    EXPECT_EQ(strings[0].position, (NV::PointT<std::int32_t>{44, 8}));
    EXPECT_EQ(strings[0].colour, 0x80FFFFFFu) << "the text part's colour at (0, 0), alpha modifier included";

    // A dirty rectangle over part of the client, in window pixels; the offset moves the text.
    renderer->calls.clear();
    StartPass({10, 20});
    NV::RectRegion corner;
    Dirty(corner, 5, 5, 31, 31);
    look->DrawNonClient(renderer, corner);
    look->DrawClient(renderer, corner);
    look->DrawLabelText(renderer, corner, {40.4, -0.5});
    FinishPass();
    const auto cornerClips = renderer->Of(Kind::PushClip);
    ASSERT_EQ(cornerClips.size(), 4u);
    // The frame's 100 by 1 is cut to x 0 to 21; the client from look (1, 1) to (21, 11) gives 20
    // by 10; the look clip runs from the box top at y 6 down to 11.
    EXPECT_EQ(cornerClips[0].clip, (RectT<double>{0, 0, 21, 1}));
    EXPECT_EQ(cornerClips[1].clip, (RectT<double>{0, 0, 20, 10}));
    EXPECT_EQ(cornerClips[2].clip, (RectT<double>{0, 6, 21, 5}));
    EXPECT_EQ(renderer->Of(Kind::FillRect)[1].rect, (IntRect{0, 0, 98, 38})) << "parts draw whole, clipped";
    // The offset is taken from the centred position and rounded: 44 - 40.4 = 3.6 gives 4, and 8 +
    // 0.5 = 8.5 gives 9.
    EXPECT_EQ(renderer->Of(Kind::DrawString)[0].position, (NV::PointT<std::int32_t>{4, 9}));
}

TEST_F(LLookTest, RectanglesOutsideTheTargetOrClipDrawNothing)
{
    // The client is inset 6 from top and bottom, so both it and the centred text box begin at look
    // y 6.
    const auto look = MakeLook(Handle(Docked(ColourPart(kGrey, 1, 1), 15, 0, 6, 0, -6), nullptr,
                                      Text(CentredLabel(), ColourPart(kWhite, 1, 1))),
                               100, 40);
    look->SetText(L"OK");
    StartPass({10, 20});
    NV::RectRegion touching;
    // Ends exactly at the text box's top edge (look y 6) and the client's top edge.
    Dirty(touching, 0, 0, 256, 26);
    // Lies inside the look but beyond the current clip.
    renderer->PushClip({0, 0, 50, 50}, {0, 0, 50, 50}, nullptr, true);
    // In look pixels this is x 60 to 100 and y 10 to 40: inside the look but right of the clip's x
    // 50.
    Dirty(touching, 70, 30, 110, 60);
    look->DrawClient(renderer, touching);
    look->DrawLabelText(renderer, touching, {0, 0});
    renderer->PopState();
    FinishPass();
    EXPECT_TRUE(renderer->Of(Kind::FillRect).empty());
    EXPECT_TRUE(renderer->Of(Kind::DrawString).empty());
    // The clip pushed above comes after StartPass cleared the calls, so it is the only one
    // recorded; the look pushed none.
    EXPECT_EQ(renderer->Of(Kind::PushClip).size(), 1u) << "only the test's own clip";
}

TEST_F(LLookTest, OverlayAndRegionAndLooksWithoutText)
{
    const auto grey = ColourPart(kGrey, 1, 1);
    auto handle = Handle(Docked(grey, 15), nullptr, Text(CentredLabel(), ColourPart(kWhite, 1, 1)));
    // Only the text is overridden; the null client and list fall back to the base.
    handle->SetOverrides(nullptr, nullptr, NV::LLookTextDescriptor::NoTextDescriptor());
    const auto look = MakeLook(handle, 20, 10);
    EXPECT_FALSE(look->GetFontText()) << "NoTextDescriptor overrides the base's text";

    // Left half of the overlay transparent, right half opaque red.
    const auto overlay = SkinTesting::MakeBitmap(
        20, 10, [](std::int32_t x, std::int32_t) { return x < 10 ? 0u : 0xFFFF0000u; });
    EXPECT_EQ(look->SetOverlayImage(nullptr, 0, true), S_FALSE) << "no overlay to remove";
    EXPECT_EQ(look->SetOverlayImage(overlay, 0, true), S_OK);
    // Colour lookups read the overlay first; outside the 20 by 10 look the answer is transparent
    // white.
    EXPECT_EQ(look->GetColorAtPoint({15, 5}), 0xFFFF0000u);
    EXPECT_EQ(look->GetColorAtPoint({5, 5}), kGrey) << "falls back to the client where the overlay is clear";
    EXPECT_EQ(look->GetColorAtPoint({25, 5}), 0x00FFFFFFu);

    // Adding to the look's region limits drawing to it: the clip below is the region's 5 by 5,
    // while the overlay bitmap is still drawn at its full 20 by 10.
    look->GetRegion().AddRect(0, 0, 5, 5);
    StartPass({10, 20});
    NV::RectRegion dirty;
    Dirty(dirty, 0, 0, 256, 256);
    EXPECT_EQ(look->DrawClient(renderer, dirty), S_OK);
    EXPECT_EQ(look->DrawLabelText(renderer, dirty, {0, 0}), S_FALSE) << "1: no text";
    FinishPass();
    EXPECT_TRUE(renderer->Of(Kind::FillRect).empty()) << "the overlay replaces the client";
    ASSERT_EQ(renderer->Of(Kind::DrawBitmap).size(), 1u);
    EXPECT_EQ(renderer->Of(Kind::DrawBitmap)[0].rect, (IntRect{0, 0, 20, 10}));
    EXPECT_EQ(renderer->Of(Kind::PushClip)[0].clip, (RectT<double>{0, 0, 5, 5})) << "limited to the region";
    EXPECT_TRUE(renderer->Of(Kind::DrawString).empty());

    EXPECT_EQ(look->SetOverlayImage(nullptr, 0, true), S_OK);
    EXPECT_FALSE(look->GetOverlayPart());
}

TEST_F(LLookTest, ColourAtPointTakesTheFrameFirst)
{
    // Edge mask 11 is left, top and bottom with own width 2, so a bar covers x 0 and 1 at full
    // height; the client covers x 2 to 27 and y 2 to 17 of 30 by 20, and nothing covers the right
    // edge.
    const auto look = MakeLook(Handle(Docked(ColourPart(kGrey, 1, 1), 15, 2, 2, -2, -2),
                                      List(L"Edge", {Docked(ColourPart(kBlack, 1, 1), 11, 0, 0, 0, 0, 2)})),
                               30, 20);
    // point -> colour
    const std::pair<NV::PointT<std::int32_t>, std::uint32_t> cases[] = {
        {{0, 5}, kBlack},  {{1, 19}, kBlack},      {{2, 5}, kGrey},
        {{27, 17}, kGrey}, {{28, 5}, 0x00FFFFFFu}, {{-1, 5}, 0x00FFFFFFu}};
    for (const auto& [point, colour] : cases)
        EXPECT_EQ(look->GetColorAtPoint(point), colour) << point.x << "," << point.y;
}

TEST_F(LLookTest, TextPartsPaintedFromBitmapsRaiseAndPopTheirClips)
{
    // One part from a bitmap and one from a linear gradient between black and white, neither a
    // solid colour.
    const auto bitmap = SkinTesting::MakeBitmap(2, 2, SkinTesting::Coordinates);
    const auto gradient =
        NV::LColorizer::FindOrCreateUnnamed(NV::LColorizer::kLinearGradient, SkinTesting::Colour(kBlack),
                                            SkinTesting::Colour(kWhite), 0, 0, 1, 1);
    const ConstRCPtr<NV::LVisualPartDescriptor> parts[] = {
        NV::LVisualPartDescriptor::FindOrCreateFromBitmap(bitmap, 0, 1.0f, {}),
        NV::LVisualPartDescriptor::FindOrCreateEx(gradient, {4, 4}, 0, 1.0f, {}),
    };
    for (const auto& part : parts)
    {
        const auto look = MakeLook(
            Handle(Docked(ColourPart(kGrey, 1, 1), 15), nullptr, Text(CentredLabel(), part)), 100, 40);
        StartPass({0, 0});
        NV::RectRegion dirty;
        Dirty(dirty, 0, 0, 256, 256);
        std::string error = "nothing raised";
        try
        {
            // DrawLabelText throws std::domain_error for either part; FinishPass still finds one
            // saved state, so the clips pushed before the throw were popped.
            look->DrawLabelText(renderer, dirty, {0, 0});
        }
        catch (const std::domain_error& e)
        {
            // The full what() text is compared, including the function it names.
            error = e.what();
        }
        // A gradient part holds its colours as a bitmap, so it meets the same refusal.
        EXPECT_EQ(error, "Domain Error : Bitmap fill for text foreground part not yet implemented. : "
                         "NV::LLook::DrawLabelText : NVFramework/ControlBase/Look : Line 297");
        FinishPass();
        EXPECT_TRUE(renderer->Of(Kind::DrawString).empty());
    }
}
} // namespace

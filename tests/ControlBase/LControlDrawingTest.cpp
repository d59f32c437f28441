// Drawing the control tree: looks blended by weight under the control's alpha, the order of the
// layers and hooks, children drawn once per weighted look in their three groups (clipped to the
// client area, or only moved with the content when docked on both axes), controls not clipped to
// their parent handed to the unclipped pass even from a subtree out of sight, the state stack left
// as it was found; then the same through the GDI+ renderer read back, and a cached surface that
// scrolls by copying its pixels.
#include "ControlBase/LControl.h"
#include "ControlBase/LControlFactory.h"
#include "Platform/Graphics/Bitmap.h"
#include "Renderer/Gdi/LGDIRenderContextInfo.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLook.h"
#include "tests/SkinModel/LookTesting.h"
#include "tests/support/LRecordingRenderer.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using ControlTesting::LTestRootWindow;
using LookTesting::ColourPart;
using LookTesting::Docked;
using LookTesting::Handle;
using NV::ControlRCPtr;
using NV::RCPtr;
using RectD = NV::RectT<double>;
using PointD = NV::PointT<double>;
using Kind = RendererTesting::LRecordingRenderer::Kind;

// Passed as the dock argument of every colour look, so the colour part follows the size that Place
// gives the look.
constexpr std::int32_t kFill = 15; // docked to all four edges

// What was drawn, by whom, under which state.
struct Event
{
    // The full name of the drawing, such as "p look 0 client" or "c A"; the tests compare lists of
    // these names.
    std::wstring what;
    // The alpha, origin and clip are copied from the renderer's current state when the event is
    // logged; they keep their zero defaults if there is no current context.
    float alpha = 0.0f;
    PointD origin;
    RectD clip;
    // Set only by DrawLabelText; every other event keeps (0, 0), which the first test checks for
    // each entry.
    PointD offset; // label text
};
using Log = std::vector<Event>;

// Takes a snapshot of the current state before the layer draws, so each event shows the state that
// the layer was handed, not one that the base look may push later.
Event Now(const RCPtr<NV::LRenderer>& renderer, const std::wstring& what)
{
    Event event;
    event.what = what;
    if (const RCPtr<NV::LRenderContextInfo>& context = renderer->GetCurrentContext())
    {
        event.alpha = context->state.alpha;
        event.origin = context->state.origin;
        event.clip = context->state.clip;
    }
    return event;
}

// A look that logs its three layers and then draws them.
class LLoggingLook : public NV::LLook
{
public:
    // The log is held by reference, so it must outlive the look; every look of a test writes into
    // the fixture's single log.
    LLoggingLook(Log& log, std::wstring name) : mLog(log), mName(std::move(name)) {}

    // Logs the event, then delegates and passes back the base result, so the real drawing still
    // happens and the pixel tests still see it.
    NVRESULT DrawClient(const RCPtr<NV::LRenderer>& renderer, const NV::RectRegion& region) override
    {
        mLog.push_back(Now(renderer, mName + L" client"));
        return LLook::DrawClient(renderer, region);
    }
    NVRESULT DrawNonClient(const RCPtr<NV::LRenderer>& renderer, const NV::RectRegion& region) override
    {
        mLog.push_back(Now(renderer, mName + L" nonclient"));
        return LLook::DrawNonClient(renderer, region);
    }
    // Records the offset handed to the text so the tests can tell whether the label moves with the
    // content origin.
    NVRESULT DrawLabelText(const RCPtr<NV::LRenderer>& renderer, const NV::RectRegion& region,
                           const PointD& offset) override
    {
        Event event = Now(renderer, mName + L" text");
        event.offset = offset;
        mLog.push_back(event);
        return LLook::DrawLabelText(renderer, region, offset);
    }

private:
    Log& mLog;
    std::wstring mName;
};

// A control that logs its two hooks and sets its position, opacity, content origin and scrolling
// flags straight into the base fields, without going through layout.
class LDrawn : public NV::LControl
{
public:
    using LControl::LControl;

    // The layout is set before SetCreated and Place; Arrange later copies it, so it must exist.
    // The log is held by pointer and must outlive the control.
    static RCPtr<LDrawn> Make(const ControlRCPtr& parent, const wchar_t* name, Log& log, const RectD& rect)
    {
        RCPtr<LDrawn> control(new LDrawn(parent, name));
        control->mLog = &log;
        control->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
        control->SetCreated(true);
        control->Place(rect);
        return control;
    }

    // A look of one colour whose client area is inset by the margin on every side.
    RCPtr<LLoggingLook> AddColourLook(float weight, std::uint32_t colour = 0xFF808080,
                                      std::int32_t margin = 0)
    {
        // The index is the look count before the push, so the first look is "look 0"; weights and
        // looks are pushed together so that index i of one matches index i of the other.
        const auto look = NV::MakeRC<LLoggingLook>(*mLog, GetName().GetBuffer() + std::wstring(L" look ") +
                                                              std::to_wstring(mLooks.size()));
        // The offsets inset the client area by the margin on every side. For example, a margin of
        // 10 on 100 by 100 gives the client (10, 10, 80, 80) that the docking test relies on.
        look->Init(Handle(Docked(ColourPart(colour, 1, 1), kFill, margin, margin, -margin, -margin)), false);
        // The size is rounded to whole pixels; Place sets it again whenever the control moves.
        look->SetSize({NV::RoundToInt32(mWidth), NV::RoundToInt32(mHeight)});
        mLookWeights.push_back(weight);
        mLooks.push_back(look);
        return look;
    }
    // Writes the base fields directly, so no layout runs and no cached surface is resized; the
    // looks are resized so they keep matching the control.
    void Place(const RectD& rect)
    {
        mX = rect.x;
        mY = rect.y;
        mWidth = rect.width;
        mHeight = rect.height;
        for (const auto& look : mLooks)
            look->SetSize({NV::RoundToInt32(mWidth), NV::RoundToInt32(mHeight)});
    }
    // Edits a copy and sets it back, so the change goes through SetLayout rather than altering the
    // held descriptor in place.
    void Arrange(bool clip, bool dockedX, bool dockedY)
    {
        RCPtr<NV::LLayoutDescriptor> layout = GetLayout()->Copy();
        layout->clip = clip;
        layout->dockedX = dockedX;
        layout->dockedY = dockedY;
        SetLayout(layout);
    }
    // Docked axes keep their place in view, as a docked control's placement would.
    NVRESULT OnParentScrolled(const PointD& before, const PointD& after) override
    {
        if (GetLayout()->dockedX)
            mX += after.x - before.x;
        if (GetLayout()->dockedY)
            mY += after.y - before.y;
        return S_OK;
    }
    void SetOpacity(float alpha) { mAlpha = alpha; }
    void SetOrigin(const PointD& origin)
    {
        mContentOriginX = origin.x;
        mContentOriginY = origin.y;
    }
    void ScrollTextWithContent(bool scrolls) { mTextScrollsWithContent = scrolls; }
    // A cached surface of the client size, made as a control that wants one makes it.
    void AttachSurface(const RCPtr<NV::LRenderer>& renderer)
    {
        const RectD client = GetLookRect(-1);
        const NV::RectT<std::int32_t> size{0, 0, NV::RoundToInt32(client.width),
                                           NV::RoundToInt32(client.height)};
        ASSERT_EQ(renderer->InitRenderContextInfo(size, nullptr, true, mCachedSurface), S_OK);
        mCacheCapacity = {client.width, client.height};
        mHasCachedSurface = true;
        ResizeCachedSurface();
    }
    const RCPtr<NV::LRenderContextInfo>& Surface() const { return mCachedSurface; }

    // Hooks as a class that does not replace them has them: skipped.
    void LeaveHooksOut() { mDrawsInHookA = mDrawsInHookB = false; }
    // The first hook fills the control with the colour.
    void FillInHookA(std::uint32_t colour) { mHookColour = colour; }
    // The fill uses the control's own coordinates, (0, 0) to width by height, because the origin
    // is already at the control's corner. A colour of 0 means no fill.
    NVRESULT DrawHookA(const RCPtr<NV::LRenderer>& renderer) override
    {
        mLog->push_back(Now(renderer, GetName().GetBuffer() + std::wstring(L" A")));
        if (mHookColour != 0)
        {
            NV::LColor colour;
            colour.FromDWORD(mHookColour);
            renderer->FillRect({0, 0, NV::RoundToInt32(mWidth), NV::RoundToInt32(mHeight)}, colour, true);
        }
        return S_OK;
    }
    NVRESULT DrawHookB(const RCPtr<NV::LRenderer>& renderer) override
    {
        mLog->push_back(Now(renderer, GetName().GetBuffer() + std::wstring(L" B")));
        return S_OK;
    }

private:
    Log* mLog = nullptr;
    std::uint32_t mHookColour = 0;
};
using Drawn = RCPtr<LDrawn>;

// The logged names in order, for comparing whole sequences.
std::vector<std::wstring> DrawnNames(const Log& log)
{
    std::vector<std::wstring> names;
    for (const Event& event : log)
        names.push_back(event.what);
    return names;
}

// The names of the collected unclipped controls, in the order they were collected.
std::vector<std::wstring> DrawnNames(const NV::ControlArray& controls)
{
    std::vector<std::wstring> names;
    for (std::uint32_t i = 0; i < controls.GetCount(); ++i)
        names.push_back((*controls.GetAt(i))->GetName().GetBuffer());
    return names;
}

// One pass of the recording renderer over a window of 200 by 100: the region, the list of
// unclipped controls and a state pushed as the root window pushes it.
class LControlDrawingTest : public SkinTesting::SkinFixture
{
protected:
    // One state is pushed before the test draws, so TearDown finding exactly one saved state means
    // the draw popped everything it pushed; TearDown then pops this one.
    void SetUp() override
    {
        context = renderer->StartPass({0, 0, 200, 100});
        renderer->PushClip({0, 0, 200, 100}, {0, 0, 200, 100}, nullptr, false);
        region.AddRect(0, 0, 200, 100);
    }
    void TearDown() override
    {
        EXPECT_EQ(context->savedStates.size(), 1u) << "every state pushed was popped";
        renderer->PopState();
        renderer->RenderFinish(context);
        unclipped.Clear();
        SkinTesting::SkinFixture::TearDown();
    }
    // With unclippedPass false, controls that are not clipped to their parent are added to the
    // fixture's unclipped list instead of being drawn.
    NVRESULT Draw(const Drawn& control, bool unclippedPass = false)
    {
        return control->Draw(renderer, region, unclipped, unclippedPass);
    }

    Log log;
    const RCPtr<RendererTesting::LRecordingRenderer> renderer =
        NV::MakeRC<RendererTesting::LRecordingRenderer>();
    RCPtr<NV::LRenderContextInfo> context;
    NV::RectRegion region;
    NV::ControlArray unclipped;
};

TEST_F(LControlDrawingTest, LooksBlendByWeightAndChildrenDrawOncePerWeightedLook)
{
    const Drawn parent = LDrawn::Make(nullptr, L"p", log, {10, 20, 100, 50});
    parent->AddColourLook(0.25f);
    parent->AddColourLook(0.0f);
    parent->AddColourLook(0.75f);
    parent->SetOpacity(0.5f);
    parent->SetOrigin({3, 4});
    const Drawn child = LDrawn::Make(parent, L"c", log, {0, 0, 10, 10});

    EXPECT_EQ(Draw(parent), S_OK);
    // Order: every client layer, then every nonclient layer, hook A, then each weighted look's
    // text followed by the children, and hook B last.
    EXPECT_EQ(DrawnNames(log),
              (std::vector<std::wstring>{L"p look 0 client", L"p look 2 client", L"p look 0 nonclient",
                                         L"p look 2 nonclient", L"p A", L"p look 0 text", L"c A", L"c B",
                                         L"p look 2 text", L"c A", L"c B", L"p B"}));
    const std::vector<float> alphas{0.125f, 0.375f, 0.125f, 0.375f, 0.5f,   0.125f,
                                    0.125f, 0.125f, 0.375f, 0.375f, 0.375f, 0.5f};
    for (std::size_t i = 0; i < log.size(); ++i)
    {
        EXPECT_FLOAT_EQ(log[i].alpha, alphas[i]) << i;
        EXPECT_EQ(log[i].offset, (PointD{})) << "the text stays put unless it scrolls with the content";
    }
    EXPECT_EQ(log[0].origin, (PointD{10, 20})) << "the origin is the control's corner";
    // Event 6 is the first "c A": (10 − 3, 20 − 4) = (7, 16).
    EXPECT_EQ(log[6].origin, (PointD{7, 16})) << "content (0, 0) sits at the origin less the content origin";
    EXPECT_EQ(context->state.alpha, 1.0f) << "the alpha is the state's, popped with it";

    log.clear();
    // When the text scrolls with the content, the text of event 5 ("p look 0 text") receives the
    // content origin (3, 4) as its offset.
    parent->ScrollTextWithContent(true);
    EXPECT_EQ(Draw(parent), S_OK);
    EXPECT_EQ(log[5].what, L"p look 0 text");
    EXPECT_EQ(log[5].offset, (PointD{3, 4}));
}

// With no looks there is no weight to draw under, so only the two hooks of the parent run.
TEST_F(LControlDrawingTest, ControlsWithoutLooksDrawNoTextAndNoChildren)
{
    const Drawn parent = LDrawn::Make(nullptr, L"p", log, {0, 0, 100, 50});
    const Drawn child = LDrawn::Make(parent, L"c", log, {0, 0, 10, 10});
    EXPECT_EQ(Draw(parent), S_OK);
    EXPECT_EQ(DrawnNames(log), (std::vector<std::wstring>{L"p A", L"p B"}));

    // A weight without a look still draws the children, not the text.
    log.clear();
    // A null look with weight 1 gives one weighted pass: the children are drawn in it, but there
    // is no look whose text could be drawn.
    parent->AddLook(nullptr);
    parent->SetLookWeight(0, 1.0f, false);
    EXPECT_EQ(Draw(parent), S_OK);
    EXPECT_EQ(DrawnNames(log), (std::vector<std::wstring>{L"p A", L"c A", L"c B", L"p B"}));
}

// The rectangles are given as left, top, right, bottom. (30, 30, 40, 40) inside a control at (10,
// 10) becomes the clip (20, 20) of 10 by 10; (0, 0, 15, 15) is cut at the control's edge and
// becomes (0, 0) of 5 by 5.
TEST_F(LControlDrawingTest, HooksRunOncePerDirtyRectangleInsideTheControl)
{
    region.Clear();
    region.AddRect(0, 0, 15, 15);   // overlaps the control
    region.AddRect(30, 30, 40, 40); // overlaps it too
    region.AddRect(150, 0, 160, 5); // misses it
    const Drawn control = LDrawn::Make(nullptr, L"c", log, {10, 10, 50, 50});
    EXPECT_EQ(Draw(control), S_OK);
    std::vector<RectD> clips;
    for (const Event& event : log)
        if (event.what == L"c A")
            clips.push_back(event.clip);
    // The third rectangle lies outside the control and gives no call, so hook A runs exactly
    // twice.
    EXPECT_EQ(clips, (std::vector<RectD>{{20, 20, 10, 10}, {0, 0, 5, 5}}));

    log.clear();
    region.Clear();
    region.AddRect(150, 0, 160, 5);
    EXPECT_EQ(Draw(control), S_OK);
    // No layer and no hook is logged when no dirty rectangle meets the control.
    EXPECT_TRUE(log.empty()) << "a control the region misses draws nothing";
}

// Classes as their creator makes them: one that leaves both hooks as they are, one that replaces
// the second, and one that inherits that replacement.
class LHookless : public NV::LControl
{
public:
    using LControl::LControl;
    // Writes the position fields directly, as LDrawn::Place does, but there are no looks to
    // resize.
    void Place(const RectD& rect)
    {
        mX = rect.x;
        mY = rect.y;
        mWidth = rect.width;
        mHeight = rect.height;
    }
};

class LSecondHook : public LHookless
{
public:
    using LHookless::LHookless;
    // Records the clip that each call gets, so the test can see one call per dirty rectangle.
    NVRESULT DrawHookB(const RCPtr<NV::LRenderer>& renderer) override
    {
        clips.push_back(renderer->GetCurrentContext()->state.clip);
        return S_OK;
    }
    std::vector<RectD> clips;
};

class LInheritedSecondHook : public LSecondHook
{
public:
    using LSecondHook::LSecondHook;
};

// Built through CreateControl from a descriptor, so the control is made the way its creator makes
// it, which is what decides which hooks get clipped; it is placed after creation.
template <class T>
RCPtr<T> CreateForHooks(const wchar_t* name, const RectD& rect)
{
    const auto descriptor = NV::LControlDescriptor::Create(L"Test.Hooks", name, L"", L"Skin1");
    descriptor->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
    const RCPtr<T> control = NV::DynamicCast<T>(NV::CreateControl<T>(nullptr, descriptor, nullptr));
    control->Place(rect);
    return control;
}

TEST_F(LControlDrawingTest, ACreatedControlIsClippedOnlyForTheHooksItsClassReplaces)
{
    region.Clear();
    region.AddRect(0, 0, 15, 15);
    region.AddRect(30, 30, 40, 40);
    // The inherited class is held as LSecondHook so one loop checks both; it must act the same as
    // the class that declares the hook.
    for (const RCPtr<LSecondHook>& control :
         {CreateForHooks<LSecondHook>(L"second", {10, 10, 50, 50}),
          RCPtr<LSecondHook>(CreateForHooks<LInheritedSecondHook>(L"inherited", {10, 10, 50, 50}))})
    {
        renderer->calls.clear();
        EXPECT_EQ(control->Draw(renderer, region, unclipped, false), S_OK);
        EXPECT_EQ(control->clips, (std::vector<RectD>{{20, 20, 10, 10}, {0, 0, 5, 5}}))
            << "the replaced hook runs clipped to each dirty rectangle";
        // Three clips: the control's own clip and one for each of hook B's two rectangles. Hook A,
        // not replaced, gets none.
        EXPECT_EQ(renderer->Of(Kind::PushClip).size(), 3u)
            << "its own clip and the second hook's two; none for the first";
    }

    const RCPtr<LHookless> plain = CreateForHooks<LHookless>(L"plain", {10, 10, 50, 50});
    renderer->calls.clear();
    EXPECT_EQ(plain->Draw(renderer, region, unclipped, false), S_OK);
    EXPECT_EQ(renderer->Of(Kind::PushClip).size(), 1u) << "only its own clip";
}

// A clipped control drawn in the unclipped pass, or an unclipped one drawn in the clipped pass, is
// rejected with E_INVALIDARG; only the free control in its own pass draws.
TEST_F(LControlDrawingTest, WrongPassesAndEmptyControls)
{
    const Drawn clipped = LDrawn::Make(nullptr, L"clipped", log, {0, 0, 50, 50});
    const Drawn free = LDrawn::Make(nullptr, L"free", log, {0, 0, 50, 50});
    free->Arrange(false, false, false);
    EXPECT_EQ(Draw(clipped, true), E_INVALIDARG);
    EXPECT_EQ(Draw(free, false), E_INVALIDARG);
    EXPECT_EQ(Draw(free, true), S_OK);
    EXPECT_EQ(DrawnNames(log), (std::vector<std::wstring>{L"free A", L"free B"}));

    // Width 0: nothing drawn, not even the unclipped child collected.
    log.clear();
    // Width 0 makes the control empty, so the draw returns S_OK at once, before any look or child
    // is visited.
    const Drawn flat = LDrawn::Make(nullptr, L"flat", log, {0, 0, 0, 50});
    flat->AddColourLook(1.0f);
    const Drawn loose = LDrawn::Make(flat, L"loose", log, {0, 0, 10, 10});
    loose->Arrange(false, false, false);
    EXPECT_EQ(Draw(flat), S_OK);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(unclipped.GetCount(), 0u);
}

// The root is 200 wide, so a child at x 500 is outside its clip. That child's subtree is still
// searched for controls that are not clipped to their parent.
TEST_F(LControlDrawingTest, UnclippedDescendantsReachTheUnclippedPassEvenOutOfSight)
{
    const Drawn root = LDrawn::Make(nullptr, L"root", log, {0, 0, 200, 100});
    root->AddColourLook(1.0f);
    const Drawn away = LDrawn::Make(root, L"away", log, {500, 0, 50, 50}); // outside the root's clip
    away->AddColourLook(1.0f);
    const Drawn grandchild = LDrawn::Make(away, L"grandchild", log, {0, 0, 10, 10});
    grandchild->Arrange(false, false, false);
    const Drawn second = LDrawn::Make(root, L"second", log, {0, 0, 10, 10});
    second->Arrange(false, false, false);
    const Drawn first = LDrawn::Make(root, L"first", log, {0, 0, 10, 10});
    first->Arrange(false, false, false);
    const Drawn hidden = LDrawn::Make(root, L"hidden", log, {0, 0, 10, 10});
    hidden->Arrange(false, false, false);
    // A hidden control is neither drawn nor collected, even though it is unclipped.
    hidden->SetVisible(false);

    EXPECT_EQ(Draw(root), S_OK);
    // "second" was made before "first", so the order checked is the children's drawing order,
    // which follows creation here and not the names.
    EXPECT_EQ(DrawnNames(unclipped), (std::vector<std::wstring>{L"grandchild", L"second", L"first"}))
        << "the subtree out of sight first, then the children in drawing order";
    for (const Event& event : log)
    {
        // rfind at position 0 tests whether the name starts with "root": the children are either
        // out of sight or unclipped, so none of them logs in the clipped pass.
        EXPECT_EQ(event.what.rfind(L"root", 0), 0u)
            << "only the root draws within the pass: " << std::string(event.what.begin(), event.what.end());
    }

    // A whole group out of sight is skipped the same way.
    unclipped.Clear();
    log.clear();
    root->Place({0, 0, 200, 100});
    const Drawn inset = LDrawn::Make(nullptr, L"inset", log, {0, 0, 100, 100});
    // A margin of 60 on each side of 100 leaves a client width of 100 − 120, below zero, so no
    // child group can be drawn in sight.
    inset->AddColourLook(1.0f, 0xFF808080, 60); // no client area left
    const Drawn inner = LDrawn::Make(inset, L"inner", log, {0, 0, 10, 10});
    const Drawn deep = LDrawn::Make(inner, L"deep", log, {0, 0, 10, 10});
    deep->Arrange(false, false, false);
    EXPECT_EQ(Draw(inset), S_OK);
    EXPECT_EQ(DrawnNames(unclipped), (std::vector<std::wstring>{L"deep"}));
    // The count returned is the number of controls collected from away's subtree, here its one
    // unclipped grandchild.
    EXPECT_EQ(NV::RCPtr<LDrawn>(away)->CollectUnclippedDescendants(unclipped, false, true), 1);
}

// The three children are made in the order both, one, none, but they are expected to draw as none,
// one, both, so the dock group decides the order, not creation.
TEST_F(LControlDrawingTest, DockedOnBothAxesIsMovedWithTheContentButNotClippedToTheClientArea)
{
    const Drawn parent = LDrawn::Make(nullptr, L"p", log, {0, 0, 100, 100});
    // The client is inset by 10 on each side, and the content origin is (5, 5).
    parent->AddColourLook(1.0f, 0xFF808080, 10); // client (10, 10, 80, 80)
    parent->SetOrigin({5, 5});
    const Drawn both = LDrawn::Make(parent, L"both", log, {-20, -20, 200, 200});
    both->Arrange(true, true, true);
    const Drawn one = LDrawn::Make(parent, L"one", log, {-20, -20, 200, 200});
    one->Arrange(true, true, false);
    const Drawn none = LDrawn::Make(parent, L"none", log, {-20, -20, 200, 200});

    EXPECT_EQ(Draw(parent), S_OK);
    std::vector<std::wstring> order;
    for (const Event& event : log)
    {
        if (event.what.back() != L'A')
            continue;
        order.push_back(event.what);
        if (event.what == L"p A")
            continue;
        // The child's corner is −20 + 10 − 5 = −15 on each axis.
        EXPECT_EQ(event.origin, (PointD{-15, -15}))
            << "translated by the client corner less the content origin";
        // The client area (10, 10, 80, 80) of the parent, seen from the child's corner at (-15, -15).
        const RectD expected = event.what == L"both A" ? RectD{15, 15, 100, 100} : RectD{25, 25, 80, 80};
        EXPECT_EQ(event.clip, expected) << std::string(event.what.begin(), event.what.end());
    }
    EXPECT_EQ(order, (std::vector<std::wstring>{L"p A", L"none A", L"one A", L"both A"}));
}

// The first look is opaque (alpha byte 0xFF), the second clear (0x00); a point is fully
// transparent only where no look of nonzero weight has colour.
TEST_F(LControlDrawingTest, FullyTransparentWhereNoWeightedLookHasColour)
{
    const Drawn none = LDrawn::Make(nullptr, L"none", log, {0, 0, 20, 10});
    EXPECT_TRUE(none->IsFullyTransparent({5, 5})) << "without looks";

    struct Case
    {
        std::vector<float> weights; // opaque look, clear look
        bool transparent;
    };
    for (const Case& c : std::vector<Case>{
             {{1, 0}, false}, {{0, 1}, true}, {{0, 0}, true}, {{0.5f, 0.5f}, false}, {{0.01f, 1}, false}})
    {
        const Drawn control = LDrawn::Make(nullptr, L"c", log, {0, 0, 20, 10});
        control->AddColourLook(c.weights[0], 0xFF102030);
        control->AddColourLook(c.weights[1], 0x00102030);
        EXPECT_EQ(control->IsFullyTransparent({5, 5}), c.transparent) << c.weights[0] << ", " << c.weights[1];
        // x 25 is past the width of 20, so no look covers it.
        EXPECT_TRUE(control->IsFullyTransparent({25, 5})) << "outside the looks";
    }
}

// The capacity comes from the client size, 100 by 50, at the time of AttachSurface.
TEST_F(LControlDrawingTest, TheCachedSurfaceFollowsTheClientAreaUntilItOutgrowsIt)
{
    const Drawn control = LDrawn::Make(nullptr, L"c", log, {0, 0, 100, 50});
    control->AttachSurface(renderer);
    // A width of 60.4 gives a viewport 60 wide: the client size is rounded to whole pixels.
    EXPECT_EQ(control->SetBounds({0, 0}, {60.4, 30}), S_OK);
    ASSERT_TRUE(control->HasCachedSurface());
    EXPECT_EQ(control->Surface()->viewport, (NV::RectT<std::int32_t>{0, 0, 60, 30}));
    EXPECT_EQ(control->SetBounds({0, 0}, {100, 50}), S_OK);
    EXPECT_EQ(control->Surface()->viewport, (NV::RectT<std::int32_t>{0, 0, 100, 50})) << "up to its capacity";
    // One pixel wider than the capacity releases the surface instead of growing it.
    EXPECT_EQ(control->SetBounds({0, 0}, {101, 50}), S_OK);
    EXPECT_FALSE(control->HasCachedSurface());
    EXPECT_FALSE(control->Surface()) << "the surface is let go";
    EXPECT_EQ(Draw(control), S_OK) << "and the control draws without it";
}

// --- The GDI+ renderer ---------------------------------------------------------------------------

constexpr std::uint32_t kDrawGrey = 0xFF808080;
constexpr std::uint32_t kBlue = 0xFF0000C0;
constexpr std::uint32_t kGreen = 0xFF00A000;
constexpr std::uint32_t kRed = 0xFFC00000;
constexpr std::uint32_t kDrawWhite = 0xFFFFFFFF;

class LControlGdiDrawingTest : public SkinTesting::SkinFixture
{
protected:
    // The root control is detached from the window before the base teardown runs.
    void TearDown() override
    {
        window->SetRootControl(nullptr);
        SkinTesting::SkinFixture::TearDown();
    }
    // Reads from the front surface of the fixture's own context, which PaintInto fills. The cast
    // relies on the GDI renderer having made that context.
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const
    {
        NVDWORD argb = 0;
        const auto& gdi = static_cast<const NV::LGDIRenderContextInfo&>(*context);
        EXPECT_EQ(gdi.frontSurface->GetBitmap()->GetPixel(x, y, argb), S_OK);
        return argb;
    }

    Log log;
    const RCPtr<NV::LGDIRenderer> renderer = NV::MakeRC<NV::LGDIRenderer>();
    const RCPtr<LTestRootWindow> window = LTestRootWindow::CreateDrawingWith(renderer, 200, 100);
    // Made by the same renderer as the window, at the window's size of 200 by 100.
    RCPtr<NV::LRenderContextInfo> context = [this]
    {
        RCPtr<NV::LRenderContextInfo> made;
        renderer->InitRenderContextInfo({0, 0, 200, 100}, nullptr, true, made);
        return made;
    }();
};

TEST_F(LControlGdiDrawingTest, AnUnclippedChildShowsOverItsParentsLaterSibling)
{
    const Drawn root = LDrawn::Make(nullptr, L"root", log, {0, 0, 200, 100});
    root->AddColourLook(1.0f, kDrawGrey);
    const Drawn blue = LDrawn::Make(root, L"blue", log, {10, 10, 60, 60});
    blue->AddColourLook(1.0f, kBlue);
    const Drawn green = LDrawn::Make(root, L"green", log, {80, 10, 60, 60});
    green->AddColourLook(1.0f, kGreen);
    // Inside blue and far beyond it, over green, which is drawn after blue.
    const Drawn red = LDrawn::Make(blue, L"red", log, {40, 20, 60, 20});
    red->Arrange(false, false, false);
    red->AddColourLook(1.0f, kRed);
    window->SetRootControl(root);
    window->InvalidateControlRect({0, 0, 200, 100});
    window->PaintInto(context);

    struct Probe
    {
        std::int32_t x, y;
        std::uint32_t colour;
    };
    // (55, 35) is red inside blue; (75, 35) is red in the gap between them; (105, 45) is red over
    // green, although green is drawn later; (115, 45) is past red's end at 110, so it is green
    // again.
    for (const Probe& probe : std::vector<Probe>{{5, 5, kDrawGrey},
                                                 {150, 80, kDrawGrey},
                                                 {15, 15, kBlue},
                                                 {65, 65, kBlue},
                                                 {130, 60, kGreen},
                                                 {55, 35, kRed},
                                                 {75, 35, kRed},
                                                 {105, 45, kRed},
                                                 {115, 45, kGreen}})
        EXPECT_EQ(Pixel(probe.x, probe.y), probe.colour) << probe.x << ", " << probe.y;
    EXPECT_TRUE(context->savedStates.empty());
}

TEST_F(LControlGdiDrawingTest, ACachedSurfaceScrollsByCopyingAndRedrawsOnlyTheExposedStrip)
{
    const Drawn root = LDrawn::Make(nullptr, L"root", log, {0, 0, 200, 100});
    root->AddColourLook(1.0f, kDrawGrey);
    const Drawn scroller = LDrawn::Make(root, L"scroller", log, {20, 10, 100, 50});
    scroller->AddColourLook(1.0f, 0xFF000000);
    // Columns of content 10 wide, each a colour of its own, from content x 0 to 200.
    const auto colour = [](std::int32_t i)
    {
        // The red channel is 12 × i, at most 228 for i = 19, so it fits in its byte and no two
        // columns share a colour; green is 0 and blue is 0x40.
        return 0xFF000000u | (static_cast<std::uint32_t>(i) * 12u) << 16 | 0x40u;
    };
    std::vector<Drawn> columns;
    for (std::int32_t i = 0; i < 20; ++i)
    {
        const std::wstring name = L"column " + std::to_wstring(i);
        // 20 columns cover content x 0 to 200, but the scroller is 100 wide, so 10 of them are in
        // view at a time.
        columns.push_back(LDrawn::Make(scroller, name.c_str(), log, {10.0 * i, 0, 10, 50}));
        columns.back()->AddColourLook(1.0f, colour(i));
    }
    // Docked on both axes: drawn on the window over the composed surface, not into it.
    const Drawn badge = LDrawn::Make(scroller, L"badge", log, {0, 0, 10, 10});
    badge->Arrange(true, true, true);
    badge->AddColourLook(1.0f, kDrawWhite);
    window->SetRootControl(root);
    scroller->AttachSurface(renderer);
    ASSERT_TRUE(scroller->HasCachedSurface());

    std::vector<PointD> badgeOrigins;
    // Collects the "column … A" hooks and the badge origins from the log, then clears the log for
    // the next pass.
    const auto drawnColumns = [&]
    {
        std::vector<std::wstring> drawn;
        badgeOrigins.clear();
        for (const Event& event : log)
        {
            if (event.what.rfind(L"column", 0) == 0 && event.what.back() == L'A')
                drawn.push_back(event.what);
            if (event.what == L"badge A")
                badgeOrigins.push_back(event.origin);
        }
        log.clear();
        return drawn;
    };
    // The scroller's left edge is at window x 20, so window x 20 + x shows column first + x / 10.
    // After scrolling by 10, window x 20 shows column 1.
    const auto probeColumns = [&](std::int32_t first)
    {
        for (std::int32_t x = 0; x < 100; x += 5)
            EXPECT_EQ(Pixel(20 + x, 30), colour(first + x / 10)) << "window x " << 20 + x;
        EXPECT_EQ(Pixel(15, 30), kDrawGrey) << "nothing is composed outside the control";
        EXPECT_EQ(Pixel(125, 30), kDrawGrey);
    };
    window->InvalidateControlRect({0, 0, 200, 100});
    window->PaintInto(context);
    EXPECT_EQ(drawnColumns().size(), 10u) << "the columns in view are drawn into the surface";
    probeColumns(0);

    // Scrolling by 10 shifts the kept pixels and exposes content x 100 to 110, which is column 10
    // alone.
    scroller->SetScrollOffset({10, 0});
    window->PaintInto(context);
    EXPECT_EQ(drawnColumns(), (std::vector<std::wstring>{L"column 10 A"})) << "only the strip exposed";
    probeColumns(1);
    // The badge is drawn on the window at the scroller's corner, (20, 10), and not into the
    // scrolled surface.
    EXPECT_EQ(badgeOrigins, (std::vector<PointD>{{20, 10}})) << "once, on the window, where it stays in view";
    EXPECT_EQ(Pixel(25, 15), kDrawWhite);
    // Window x 35 is content x 35 − 20 + 10 = 25, which is column 2.
    EXPECT_EQ(Pixel(35, 15), colour(2));

    // Nothing invalid in the cache: the window is composed from the kept pixels alone.
    window->InvalidateControlRect({0, 0, 200, 100});
    window->PaintInto(context);
    EXPECT_TRUE(drawnColumns().empty());
    probeColumns(1);

    // A change inside the content is drawn into the surface again (with the pixel around it that
    // invalidating adds).
    columns[3]->Invalidate({0, 0, 10, 50}, true);
    window->PaintInto(context);
    EXPECT_EQ(drawnColumns(), (std::vector<std::wstring>{L"column 2 A", L"column 3 A", L"column 4 A"}));
    probeColumns(1);
    EXPECT_TRUE(context->savedStates.empty());
    EXPECT_TRUE(scroller->Surface()->savedStates.empty());
    // Every context the renderer started during these passes has been finished.
    EXPECT_EQ(renderer->GetActiveContextCount(), 0u);
}

// Two windows drawing the same scene, the first keeping a backdrop: over grey, a half-clear blue
// square; a control without looks whose first hook paints red over it; a green square that the
// red overlaps, so that it has to be drawn over the red and cannot be in the backdrop.
class LControlBackdropTest : public LControlGdiDrawingTest
{
protected:
    struct Scene
    {
        // Two identical scenes are built, one for each window, so their pixels can be compared.
        Drawn root, blue, red, green;
    };

    static Scene Build(Log& into, std::uint32_t ground)
    {
        Scene scene;
        scene.root = LDrawn::Make(nullptr, L"root", into, {0, 0, 200, 100});
        scene.root->AddColourLook(1.0f, ground);
        scene.blue = LDrawn::Make(scene.root, L"blue", into, {10, 10, 60, 60});
        // Blue has a half-alpha look of weight 1 and a white look of weight 0, which a later
        // change raises to 1.
        scene.blue->AddColourLook(1.0f, 0x800000C0);
        scene.blue->AddColourLook(0.0f, kDrawWhite);
        scene.red = LDrawn::Make(scene.root, L"red", into, {60, 20, 60, 30});
        scene.red->FillInHookA(kRed);
        scene.green = LDrawn::Make(scene.root, L"green", into, {100, 30, 60, 60});
        scene.green->AddColourLook(1.0f, kGreen);
        // Only red keeps its hooks, so red's hook A is the only hook drawing in the scene.
        for (const Drawn& control : {scene.root, scene.blue, scene.green})
            control->LeaveHooksOut();
        return scene;
    }
    // Only the first window's root keeps a backdrop; the second draws as ever and gives the pixels
    // to compare with.
    void Show(std::uint32_t ground)
    {
        kept = Build(log, ground);
        plain = Build(plainLog, ground);
        window->SetRootControl(kept.root);
        plainWindow->SetRootControl(plain.root);
        kept.root->KeepBackdrop(true);
    }
    void TearDown() override
    {
        plainWindow->SetRootControl(nullptr);
        window->SetRootControl(nullptr);
        kept = Scene{};
        plain = Scene{};
        LControlGdiDrawingTest::TearDown();
    }
    // One pass of each window, of all of it or of what was invalidated.
    void PaintBoth(bool whole)
    {
        if (whole)
        {
            window->InvalidateControlRect({0, 0, 200, 100});
            plainWindow->InvalidateControlRect({0, 0, 200, 100});
        }
        window->PaintInto(context);
        plainWindow->PaintInto(plainContext);
    }
    // The pixels of the two windows that differ.
    std::int32_t Differing() const
    {
        NV::Platform::BitmapLock mine;
        NV::Platform::BitmapLock theirs;
        const auto bitmapOf = [](const RCPtr<NV::LRenderContextInfo>& of)
        {
            return static_cast<const NV::LGDIRenderContextInfo&>(*of).frontSurface->GetBitmap();
        };
        EXPECT_EQ(bitmapOf(context)->LockBits({0, 0, 200, 100}, NV::Platform::LockMode::Read, mine), S_OK);
        EXPECT_EQ(bitmapOf(plainContext)->LockBits({0, 0, 200, 100}, NV::Platform::LockMode::Read, theirs),
                  S_OK);
        std::int32_t differing = 0;
        for (std::int32_t y = 0; y < 100; ++y)
        {
            for (std::int32_t x = 0; x < 200; ++x)
            {
                // Each row starts stride bytes after the previous one, and each pixel is 4 bytes;
                // the two bitmaps may have different strides, so each gets its own offset.
                const std::ptrdiff_t at = y * mine.GetData().stride + 4 * x;
                const std::ptrdiff_t there = y * theirs.GetData().stride + 4 * x;
                differing += std::equal(mine.GetData().scan0 + at, mine.GetData().scan0 + at + 4,
                                        theirs.GetData().scan0 + there)
                                 ? 0
                                 : 1;
            }
        }
        return differing;
    }
    std::vector<std::wstring> TakeDrawn()
    {
        std::vector<std::wstring> names = DrawnNames(log);
        log.clear();
        return names;
    }
    static bool Has(const std::vector<std::wstring>& names, const wchar_t* name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    Log plainLog;
    Scene kept;
    Scene plain;
    const RCPtr<LTestRootWindow> plainWindow = LTestRootWindow::CreateDrawingWith(renderer, 200, 100);
    RCPtr<NV::LRenderContextInfo> plainContext = [this]
    {
        RCPtr<NV::LRenderContextInfo> made;
        renderer->InitRenderContextInfo({0, 0, 200, 100}, nullptr, true, made);
        return made;
    }();
};

TEST_F(LControlBackdropTest, LooksOutOfReachOfEarlierDrawingsAreComposedOnceAndRedrawnWhenInvalidated)
{
    Show(kDrawGrey);
    PaintBoth(true);
    // No backdrop after the first whole draw, nor after the draw that follows a change; only the
    // third draw with nothing changed keeps one.
    EXPECT_FALSE(kept.root->HasBackdrop()) << "a window drawn once pays nothing for it";
    kept.green->Invalidate({0, 0, 10, 10}, true);
    PaintBoth(true);
    EXPECT_FALSE(kept.root->HasBackdrop()) << "nor one drawn again after a change";
    PaintBoth(true);
    ASSERT_TRUE(kept.root->HasBackdrop()) << "drawn whole again as it was";
    EXPECT_EQ(Differing(), 0);

    // Drawn whole again with nothing changed: the looks held are copied, the rest drawn over them.
    TakeDrawn();
    PaintBoth(true);
    const std::vector<std::wstring> whole = TakeDrawn();
    // With a backdrop, the root's and blue's looks are copied, not drawn, while red's hook still
    // runs.
    EXPECT_FALSE(Has(whole, L"root look 0 client"));
    EXPECT_FALSE(Has(whole, L"blue look 0 client"));
    EXPECT_TRUE(Has(whole, L"red A"));
    EXPECT_TRUE(Has(whole, L"green look 0 client")) << "the red, drawn before it, overlaps it";
    EXPECT_EQ(Differing(), 0);
    EXPECT_EQ(Pixel(65, 25), kRed);
    EXPECT_EQ(Pixel(110, 40), kGreen);

    // Each change invalidates its control, and only that part is composed again; the controls
    // that it moves into or out of the backdrop make all of it composed again.
    const struct
    {
        // Each change is applied to both scenes alike, then painted once with only what it
        // invalidated and once whole; both paints must match the plain window.
        const char* change;
        void (*apply)(const Scene&);
    } changes[] = {
        {"another look",
         [](const Scene& scene)
         {
             scene.blue->SetLookWeight(1, 1.0f, true);
         }},
        {"hidden",
         [](const Scene& scene)
         {
             scene.green->SetVisible(false);
         }},
        {"nothing overlaps it",
         [](const Scene& scene)
         {
             scene.red->SetVisible(false);
             scene.green->SetVisible(true);
         }},
        {"overlapped again",
         [](const Scene& scene)
         {
             scene.red->SetVisible(true);
         }},
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.change);
        change.apply(kept);
        change.apply(plain);
        PaintBoth(false);
        EXPECT_EQ(Differing(), 0);
        PaintBoth(true);
        EXPECT_EQ(Differing(), 0);
    }
    // After "another look", blue's white look has weight 1, and the expected pixel at (20, 20) is
    // white.
    EXPECT_EQ(Pixel(20, 20), kDrawWhite);
    EXPECT_EQ(Pixel(110, 40), kGreen);

    // With nothing drawn over it before it, the green is held as well.
    kept.red->SetVisible(false);
    plain.red->SetVisible(false);
    PaintBoth(false);
    TakeDrawn();
    PaintBoth(true);
    EXPECT_FALSE(Has(TakeDrawn(), L"green look 0 client"));
    EXPECT_EQ(Differing(), 0);
    // No saved state is left on the window's context, and no renderer context is left open.
    EXPECT_TRUE(context->savedStates.empty());
    EXPECT_EQ(renderer->GetActiveContextCount(), 0u);
}

TEST_F(LControlBackdropTest, AControlWhoseOwnLooksAreNotOpaqueKeepsNone)
{
    // What lies beneath a half-clear ground would show through it: drawn as ever.
    Show(0x80808080);
    for (int pass = 0; pass < 3; ++pass)
        PaintBoth(true);
    EXPECT_FALSE(kept.root->HasBackdrop());
    EXPECT_EQ(Differing(), 0);
    TakeDrawn();
    PaintBoth(true);
    EXPECT_TRUE(Has(TakeDrawn(), L"blue look 0 client"));
}
} // namespace

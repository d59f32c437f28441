// The renderer base: bracketing of passes and nesting of contexts, the state operations
// (translation rounding, clip intersection and snapping, stencils, restoring), a back-end's
// mirrored device kept in step with the state, the scoped clip, and the choice of back-end.
#include "ProbeRenderer.h"

#include "Renderer/LD3D9Renderer.h"
#include "Renderer/LRenderer.h"
#include "tests/support/ExceptionText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using NV::ConstRCPtr;
using NV::LRenderContextInfo;
using NV::LRenderer;
using NV::LStencil;
using NV::PointT;
using NV::RCPtr;
using NV::RectT;
using NV::RenderState;
using RendererTesting::LProbeRenderer;
using TestSupport::MessageOf;

// Exact texts the tests expect from the renderer's errors, compared whole.
const std::string kNullContext = "Runtime Error : Render context is NULL : NV::LRenderer::RenderStart : "
                                 "NVFramework/Renderer/Renderer : Line 232";
const std::string kReentered = "Runtime Error : Render context reentered. : NV::LRenderer::RenderStart : "
                               "NVFramework/Renderer/Renderer : Line 238";
const std::string kMismatch = "Runtime Error : RenderFinish context does not match RenderStart context : "
                              "NV::LRenderer::RenderFinish : NVFramework/Renderer/Renderer : Line 251";

// The device position of a state's clip.
RectT<double> DeviceClipOf(const RenderState& state)
{
    // The state's clip is in its own frame; adding the origin gives device coordinates, so origin
    // (10, 20) and clip (0, 0, 20, 50) give (10, 20, 20, 50). Width and height do not change.
    return {state.clip.x + state.origin.x, state.clip.y + state.origin.y, state.clip.width,
            state.clip.height};
}

void ExpectSameState(const RenderState& expected, const RenderState& actual)
{
    EXPECT_EQ(expected.origin, actual.origin);
    EXPECT_EQ(expected.clip, actual.clip);
    EXPECT_EQ(expected.alpha, actual.alpha);
    EXPECT_EQ(expected.stencilActive, actual.stencilActive);
    // Stencils are compared by identity, not by content.
    EXPECT_EQ(expected.stencil.Get(), actual.stencil.Get());
}

class LRendererTest : public ::testing::Test
{
protected:
    // A pass on a fresh context with one saved state whose clip is (0, 0, 100, 100) at origin 0,
    // as the control tree begins its passes.
    void StartPass()
    {
        // A new context each call; loops pop back to an empty stack and finish the pass before
        // calling again, so the renderer holds no stale active context.
        context = renderer->MakeContext();
        ASSERT_EQ(S_OK, renderer->RenderStart(context));
        // An absolute push of the whole 100 by 100 area, with no stencil.
        ASSERT_EQ(S_OK, renderer->PushClip({0, 0, 100, 100}, {0, 0, 100, 100}, nullptr, false));
    }
    // The live state of the current pass, not a copy, so tests can change alpha through it.
    RenderState& State() { return context->state; }

    RCPtr<LProbeRenderer> renderer = NV::MakeRC<LProbeRenderer>();
    RCPtr<LRenderContextInfo> context;
};

TEST_F(LRendererTest, RenderStartRefusesAnEmptyOrActiveContextAndKeepsTheStack)
{
    auto outer = renderer->MakeContext();
    auto inner = renderer->MakeContext();
    // A null context raises before anything is pushed.
    EXPECT_EQ(kNullContext, MessageOf<std::runtime_error>([&] { renderer->RenderStart(nullptr); }));
    EXPECT_EQ(0u, renderer->GetActiveContextCount());

    ASSERT_EQ(S_OK, renderer->RenderStart(outer));
    ASSERT_EQ(S_OK, renderer->RenderStart(inner));
    // Reentry is found anywhere in the stack, not only at its top.
    for (const auto& again : {outer, inner})
    {
        // Each refusal leaves both contexts active and the inner one current.
        EXPECT_EQ(kReentered, MessageOf<std::runtime_error>([&] { renderer->RenderStart(again); }));
        EXPECT_EQ(2u, renderer->GetActiveContextCount());
        EXPECT_EQ(inner.Get(), renderer->GetCurrentContext().Get());
    }
}

TEST_F(LRendererTest, RenderFinishOnlyEndsTheCurrentContext)
{
    auto outer = renderer->MakeContext();
    auto inner = renderer->MakeContext();
    // Nothing active: no start for the finish to match.
    EXPECT_EQ(kMismatch, MessageOf<std::runtime_error>([&] { renderer->RenderFinish(outer); }));
    EXPECT_EQ(kMismatch, MessageOf<std::runtime_error>([&] { renderer->RenderFinish(nullptr); }));

    ASSERT_EQ(S_OK, renderer->RenderStart(outer));
    ASSERT_EQ(S_OK, renderer->RenderStart(inner));
    // Outer is active but not on top, null was never started, and the new context is not active at
    // all; each is refused alike.
    for (const auto& wrong : {outer, RCPtr<LRenderContextInfo>(), renderer->MakeContext()})
    {
        EXPECT_EQ(kMismatch, MessageOf<std::runtime_error>([&] { renderer->RenderFinish(wrong); }));
        EXPECT_EQ(2u, renderer->GetActiveContextCount());
        EXPECT_EQ(inner.Get(), renderer->GetCurrentContext().Get());
    }

    // Contexts finish in reverse order of their starts, each handing the current role back to the
    // one below.
    EXPECT_EQ(S_OK, renderer->RenderFinish(inner));
    EXPECT_EQ(outer.Get(), renderer->GetCurrentContext().Get());
    EXPECT_EQ(S_OK, renderer->RenderFinish(outer));
    EXPECT_TRUE(renderer->GetCurrentContext().IsNull());
}

TEST_F(LRendererTest, NestedPassWorksOnItsOwnContextAndHandsBackTheOuter)
{
    StartPass();
    auto cached = renderer->MakeContext();
    // A nested start while the outer pass is active; state operations now go to cached.
    ASSERT_EQ(S_OK, renderer->RenderStart(cached));
    renderer->PushState();
    renderer->Translate({7, 9});
    EXPECT_EQ(1u, cached->savedStates.size());
    EXPECT_EQ((PointT<double>{7, 9}), cached->state.origin);
    // The outer context's state is untouched by the nested pass.
    EXPECT_EQ((PointT<double>{0, 0}), State().origin);
    renderer->PopState();
    ASSERT_EQ(S_OK, renderer->RenderFinish(cached));

    // State operations act on the outer context again.
    renderer->PushTranslation({3, 4});
    EXPECT_EQ((PointT<double>{3, 4}), State().origin);
    EXPECT_EQ((PointT<double>{0, 0}), cached->state.origin);
}

TEST_F(LRendererTest, ActiveContextsAreHeldOnlyWhileActive)
{
    auto held = renderer->MakeContext();
    const auto before = held->GetRefCount();
    // An active context holds one extra reference, which RenderFinish gives back.
    renderer->RenderStart(held);
    EXPECT_EQ(before + 1, held->GetRefCount());
    renderer->RenderFinish(held);
    EXPECT_EQ(before, held->GetRefCount());

    // A renderer dropped in the middle of a pass lets go of what it still holds.
    renderer->RenderStart(held);
    // Releasing the renderer mid-pass drops the reference it took for the still-active context.
    renderer = nullptr;
    EXPECT_EQ(before, held->GetRefCount());
}

TEST_F(LRendererTest, StateOperationsOutsideAPassChangeNothing)
{
    auto idle = renderer->MakeContext();
    const auto stencil = LStencil::Create({4, 4});
    // Without an active context each operation returns E_FAIL and touches nothing.
    EXPECT_EQ(E_FAIL, renderer->SetViewport({1, 2, 3, 4}));
    EXPECT_EQ(E_FAIL, renderer->SetStencil(stencil));
    EXPECT_EQ(E_FAIL, renderer->PushState());
    EXPECT_EQ(E_FAIL, renderer->PushTranslation({5, 5}));
    EXPECT_EQ(E_FAIL, renderer->PushClip({1, 1, 5, 5}, {1, 1, 5, 5}, stencil, true));
    EXPECT_EQ(E_FAIL, renderer->PopState());
    EXPECT_EQ(E_FAIL, renderer->SetClipRect({1, 1, 1, 1}));
    EXPECT_EQ(E_FAIL, renderer->Translate({5, 5}));
    ExpectSameState(RenderState(), idle->state);
    EXPECT_TRUE(idle->savedStates.empty());
    // Still the viewport the probe's MakeContext gave.
    EXPECT_EQ((RectT<std::int32_t>{0, 0, 64, 64}), idle->viewport);
    // The mirrored device was never told of a translation.
    EXPECT_TRUE(renderer->translations.empty());
}

TEST_F(LRendererTest, PushTranslationNeedsASavedState)
{
    context = renderer->MakeContext();
    renderer->RenderStart(context);
    // With no saved state to pair with, the push returns S_FALSE and changes nothing.
    EXPECT_EQ(S_FALSE, renderer->PushTranslation({5, 6}));
    ExpectSameState(RenderState(), State());
    EXPECT_TRUE(context->savedStates.empty());
    EXPECT_TRUE(renderer->translations.empty());
    // Nor does the matching pop take anything.
    EXPECT_EQ(S_FALSE, renderer->PopState());
}

TEST_F(LRendererTest, PushTranslationMovesByWholePixelsAndKeepsTheClipOnTheDevice)
{
    struct Case
    {
        PointT<double> offset;
        PointT<double> moved;
    };
    constexpr double limit = 4503599627370496.0; // 2^52
    // Offsets round half away from zero: 2.5 gives 3, -2.5 gives -3, -1.5 gives -2 and -0.4 gives
    // 0. Magnitudes are capped at 2^52, from where every double is whole, and NaN becomes 0.
    const Case cases[] = {
        {{2.5, -2.5}, {3, -3}},
        {{1.4, 1.6}, {1, 2}},
        {{-0.4, -1.5}, {0, -2}},
        // Adding 0.5 to the largest double below 0.5 gives 1: the framework's rounding, kept
        // on purpose so every back-end lands on the same pixel.
        {{0.49999999999999994, -0.49999999999999994}, {1, -1}},
        {{1e300, -1e300}, {limit, -limit}},
        {{std::numeric_limits<double>::quiet_NaN(), 4}, {0, 4}},
    };
    for (const Case& c : cases)
    {
        StartPass();
        // The device clip before the push, which the translation must not move.
        const RectT<double> device = renderer->deviceClip;
        ASSERT_EQ(S_OK, renderer->PushTranslation(c.offset));
        EXPECT_EQ(c.moved, State().origin) << c.offset.x << ", " << c.offset.y;
        // The clip moves against the origin, so the device clip stays put: moved (3, -3) gives
        // clip (-3, 3, 100, 100), which is (0, 0, 100, 100) on the device.
        EXPECT_EQ((RectT<double>{-c.moved.x, -c.moved.y, 100, 100}), State().clip);
        EXPECT_EQ(device, DeviceClipOf(State()));
        EXPECT_EQ(State().origin, renderer->deviceOrigin);
        // Two pops, the translation's and StartPass's, leave an empty stack for the next pass.
        renderer->PopState();
        renderer->PopState();
        renderer->RenderFinish(context);
    }
}

TEST(LRendererSnapTest, EdgesSnapDownForgivingOneUnitOfRoundingError)
{
    // The forgiveness lifts a positive edge a unit below a whole pixel; below zero the snap is a
    // plain floor.
    const std::pair<double, double> cases[] = {
        {2.9999999999999996, 3},
        {2.5, 2},
        {-2.5, -3},
        {3, 3},
        {-3, -3},
        {0, 0},
        {-1e-7, -1},
        {-2.0000000000000004, -3},
        {1e15 + 0.5, 1e15},
        {-1e15 - 0.5, -1e15 - 1},
    };
    // 2.9999999999999996 lies one unit below 3 and snaps to 3; 2.5 is far more than a unit below
    // and floors to 2. Below zero nothing is forgiven, so -2.0000000000000004, one unit below -2,
    // floors to -3. At 1e15 the half is still held exactly and the floor drops it.
    for (const auto& [edge, snapped] : cases)
        EXPECT_EQ(snapped, LRenderer::SnapEdge(edge)) << std::hexfloat << edge;
}

TEST_F(LRendererTest, AbsolutePushClipReplacesTheClipInTheNewFrame)
{
    StartPass();
    // First absolute push: the frame puts the origin at (10, 10) and the clip covers the frame.
    ASSERT_EQ(S_OK, renderer->PushClip({10, 10, 50, 50}, {0, 0, 50, 50}, nullptr, false));
    // The frame is in device pixels: from origin (10, 10), (25.4, 4.6) is (15.4, -5.4) away.
    // The given clip is neither intersected with (0, 0, 50, 50) nor shifted; its negative width
    // turns round, and its edges snap down.
    ASSERT_EQ(S_OK, renderer->PushClip({25.4, 4.6, 1, 1}, {2.5, -2.5, -5.2, 10}, nullptr, false));
    EXPECT_EQ((PointT<double>{25, 5}), State().origin);
    // Trace: width -5.2 makes x run from -2.7 to 2.5, which snaps to -3 .. 2, width 5; y runs from
    // -2.5 to 7.5, which snaps to -3 .. 7, height 10.
    EXPECT_EQ((RectT<double>{-3, -3, 5, 10}), State().clip);
    // The device clips where the state says, in the new frame.
    EXPECT_EQ((RectT<double>{22, 2, 5, 10}), renderer->deviceClip);
    EXPECT_EQ(State().origin, renderer->deviceOrigin);
}

TEST_F(LRendererTest, RelativePushClipEntersTheFrameWithTheSharedPart)
{
    StartPass();
    // Here the clip is given in the parent frame: clip, frame and parent clip share x 10 .. 30 and
    // y 20 .. 70, which moved into the frame is (0, 0, 20, 50).
    ASSERT_EQ(S_OK, renderer->PushClip({10, 20, 50, 50}, {0, 0, 30, 200}, nullptr, true));
    EXPECT_EQ((PointT<double>{10, 20}), State().origin);
    EXPECT_EQ((RectT<double>{0, 0, 20, 50}), State().clip);
    EXPECT_EQ((RectT<double>{10, 20, 20, 50}), renderer->deviceClip);

    ASSERT_EQ(S_OK, renderer->PushClip({-5.5, 2.25, 10, 10}, {-100, -100, 200, 200}, nullptr, true));
    // Offset (-5.5, 2.25) rounds to (-6, 2); the shared part (0 .. 4.5, 2.25 .. 12.25) snaps
    // to (0 .. 4, 2 .. 12) in the parent frame.
    EXPECT_EQ((PointT<double>{4, 22}), State().origin);
    // The snapped part is moved by the rounded offset: x 0 - (-6) = 6, y 2 - 2 = 0.
    EXPECT_EQ((RectT<double>{6, 0, 4, 10}), State().clip);
    EXPECT_EQ((RectT<double>{10, 22, 4, 10}), renderer->deviceClip);
}

TEST_F(LRendererTest, RelativeFrameOutsideTheClipLeavesNothingToDraw)
{
    // Frames that share nothing with the clip (0, 0, 100, 100): the child's clip is empty, not
    // the gap between the two rectangles.
    const RectT<double> frames[] = {
        {150, 20, 30, 30}, {20, 150, 30, 30}, {-80, -90, 30, 30}, {130, 140, 10, 10}, {100, 0, 5, 5},
    };
    for (const RectT<double>& frame : frames)
    {
        StartPass();
        // Frame and clip are the same rectangle, so only the parent clip decides; (100, 0, 5, 5)
        // begins on the parent's right edge and shares nothing.
        ASSERT_EQ(S_OK, renderer->PushClip(frame, frame, nullptr, true));
        const RectT<double>& clip = State().clip;
        EXPECT_TRUE(clip.width == 0 || clip.height == 0) << frame.x << ", " << frame.y;
        EXPECT_GE(clip.width, 0);
        EXPECT_GE(clip.height, 0);
        renderer->PopState();
        renderer->PopState();
        renderer->RenderFinish(context);
    }
}

TEST_F(LRendererTest, NestedRelativeClipsNeverReachOutsideTheirParent)
{
    // A fixed seed makes every run draw the same rectangles; extents down to -20 give negative
    // widths and heights as well.
    std::mt19937 random(20250611);
    std::uniform_real_distribution<double> position(-60.0, 160.0);
    std::uniform_real_distribution<double> extent(-20.0, 120.0);
    auto rect = [&]
    {
        return RectT<double>{position(random), position(random), extent(random), extent(random)};
    };
    for (int run = 0; run < 200; ++run)
    {
        StartPass();
        for (int depth = 0; depth < 6; ++depth)
        {
            const RectT<double> parent = DeviceClipOf(State());
            const RectT<double> frame = rect();
            // Each level is pushed with a random frame and an independent random clip.
            ASSERT_EQ(S_OK, renderer->PushClip(frame, rect(), nullptr, true));
            const RectT<double> child = DeviceClipOf(State());
            ASSERT_GE(child.width, 0);
            ASSERT_GE(child.height, 0);
            // Device x and width must be whole pixels.
            ASSERT_EQ(child.x, std::trunc(child.x));
            ASSERT_EQ(child.width, std::trunc(child.width));
            // Containment is required only of a child with area; an empty child is checked only
            // for its sign and whole values.
            if (child.width > 0 && child.height > 0)
            {
                ASSERT_GE(child.x, parent.x);
                ASSERT_GE(child.y, parent.y);
                ASSERT_LE(child.x + child.width, parent.x + parent.width);
                ASSERT_LE(child.y + child.height, parent.y + parent.height);
            }
            // The mirrored device matches the state at every depth.
            ASSERT_EQ(child, renderer->deviceClip);
        }
        // PopState stops returning S_OK once the stack is empty, which ends the loop.
        while (renderer->PopState() == S_OK)
        {
        }
        renderer->RenderFinish(context);
    }
}

TEST_F(LRendererTest, AStencilInsideAStenciledFrameIsAFreshOneOfItsSize)
{
    StartPass();
    const auto first = LStencil::Create({8, 6});
    const auto second = LStencil::Create({3, 2});

    // A relative push without a stencil leaves stenciling off.
    renderer->PushClip({0, 0, 10, 10}, {0, 0, 10, 10}, nullptr, true);
    EXPECT_FALSE(State().stencilActive);
    EXPECT_TRUE(State().stencil.IsNull());

    // A stencil on a frame with none in force is used as given.
    renderer->PushClip({1, 1, 8, 8}, {0, 0, 8, 8}, first, true);
    EXPECT_TRUE(State().stencilActive);
    EXPECT_EQ(first.Get(), State().stencil.Get());

    renderer->PushClip({1, 1, 6, 6}, {0, 0, 6, 6}, second, true);
    EXPECT_TRUE(State().stencilActive);
    ASSERT_FALSE(State().stencil.IsNull());
    // Inside a stenciled frame the given stencil is not used itself; the state holds a new stencil
    // with the given one's size.
    EXPECT_NE(second.Get(), State().stencil.Get());
    EXPECT_NE(first.Get(), State().stencil.Get());
    EXPECT_EQ(second->GetSize(), State().stencil->GetSize());

    // A frame without a stencil keeps the one in force.
    const LStencil* fresh = State().stencil.Get();
    renderer->PushClip({1, 1, 2, 2}, {0, 0, 2, 2}, nullptr, true);
    EXPECT_EQ(fresh, State().stencil.Get());

    renderer->PopState();
    // Two pops return to the frame of the first stencil.
    renderer->PopState();
    EXPECT_EQ(first.Get(), State().stencil.Get());
    renderer->PopState();
    // A third pop returns to the frame without a stencil.
    EXPECT_FALSE(State().stencilActive);
    EXPECT_TRUE(State().stencil.IsNull());
}

// Random pushes of every kind, with the opacity multiplied as the control tree does, then the
// pops: each pop gives back exactly the state before its push, and the mirrored device follows
// every step.
TEST_F(LRendererTest, EveryPopRestoresThePushedStateAndTheDeviceFollows)
{
    std::mt19937 random(7);
    // Kinds 0 to 4: plain push, translation, relative clip, absolute clip, and a push with the
    // opacity halved.
    std::uniform_int_distribution<int> kind(0, 4);
    std::uniform_real_distribution<double> coordinate(-40.0, 140.0);
    std::uniform_real_distribution<double> extent(-10.0, 90.0);
    const auto stencil = LStencil::Create({5, 5});
    auto rect = [&]
    {
        return RectT<double>{coordinate(random), coordinate(random), extent(random), extent(random)};
    };

    for (int run = 0; run < 100; ++run)
    {
        StartPass();
        std::vector<RenderState> before;
        // Between 1 and 12 pushes, cycling with the run number.
        const int pushes = 1 + run % 12;
        for (int i = 0; i < pushes; ++i)
        {
            // The state before each push, for the matching pop to be compared against.
            before.push_back(State());
            switch (kind(random))
            {
            case 0:
                ASSERT_EQ(S_OK, renderer->PushState());
                break;
            case 1:
                ASSERT_EQ(S_OK, renderer->PushTranslation({coordinate(random), coordinate(random)}));
                break;
            case 2:
                ASSERT_EQ(S_OK, renderer->PushClip(rect(), rect(), i % 3 == 0 ? stencil : nullptr, true));
                break;
            case 3:
                ASSERT_EQ(S_OK, renderer->PushClip(rect(), rect(), i % 2 == 0 ? stencil : nullptr, false));
                break;
            default:
                ASSERT_EQ(S_OK, renderer->PushState());
                // Changed after the push, so only the saved copy can bring back the old alpha.
                State().alpha *= 0.5f;
                break;
            }
            ASSERT_EQ(State().origin, renderer->deviceOrigin);
            // The device follows every push, not only the last.
            ASSERT_EQ(DeviceClipOf(State()), renderer->deviceClip);
        }
        while (!before.empty())
        {
            ASSERT_EQ(S_OK, renderer->PopState());
            ExpectSameState(before.back(), State());
            before.pop_back();
            ASSERT_EQ(State().origin, renderer->deviceOrigin);
            ASSERT_EQ(DeviceClipOf(State()), renderer->deviceClip);
        }
        // One more pop for StartPass's state, leaving the stack empty before the finish.
        renderer->PopState();
        ASSERT_TRUE(context->savedStates.empty());
        renderer->RenderFinish(context);
    }
}

TEST_F(LRendererTest, AutoClipPushesByFlavourAndPopsOnceAtTheEnd)
{
    StartPass();
    NV::ClipRequest requests[3];
    requests[0].flavor = 0;
    requests[1].flavor = 1;
    requests[1].frame = {10, 10, 20, 20};
    requests[1].clip = {10, 10, 20, 20};
    requests[1].relative = true;
    requests[2].flavor = 2;
    requests[2].translation = {4, 5};
    // Flavour 0 pushes a plain state and keeps the origin, 1 pushes the relative clip at (10, 10),
    // and 2 pushes the translation (4, 5).
    const PointT<double> origins[] = {{0, 0}, {10, 10}, {4, 5}};

    const RCPtr<LRenderer> base = renderer;
    const RenderState outside = State();
    for (int flavor = 0; flavor < 3; ++flavor)
    {
        {
            NV::CAutoClip scope(base, requests[flavor]);
            // The scope's push sits on top of StartPass's.
            EXPECT_EQ(2u, context->savedStates.size()) << flavor;
            EXPECT_EQ(origins[flavor], State().origin) << flavor;
            // Changed inside the scope, and gone once the scope's single pop runs.
            State().alpha = 0.25f;
        }
        EXPECT_EQ(1u, context->savedStates.size()) << flavor;
        ExpectSameState(outside, State());
    }
}

TEST_F(LRendererTest, AutoClipWithAnUnknownFlavourRaisesAndPushesNothing)
{
    StartPass();
    const RCPtr<LRenderer> base = renderer;
    const auto references = renderer->GetRefCount();
    NV::ClipRequest request;
    // Flavours 0 to 2 are known; 3 is not.
    request.flavor = 3;
    EXPECT_EQ("Runtime Error : Unknown PushClip flavor : NV::CAutoClip::CAutoClip : "
              "NVFramework/Renderer/Renderer : "
              "Line 405",
              MessageOf<std::runtime_error>([&] { NV::CAutoClip scope(base, request); }));
    // Only StartPass's state remains.
    EXPECT_EQ(1u, context->savedStates.size());
    // The failed scope keeps no reference to the renderer.
    EXPECT_EQ(references, renderer->GetRefCount());
}

// Restores the back-end makers that a test installs.
class CreateFunctionsRestorer
{
public:
    // Clears the OpenGL and GDI+ makers so later tests find those types not installed, even when
    // an assertion ends the test early.
    ~CreateFunctionsRestorer()
    {
        LRenderer::SetCreateFunction(LRenderer::kOpenGL, nullptr);
        LRenderer::SetCreateFunction(LRenderer::kGdiPlus, nullptr);
    }
};

// The window the last maker call received.
NV::WindowHandle sCreatedFor = nullptr;
RCPtr<LRenderer> MakeProbe(NV::WindowHandle window)
{
    sCreatedFor = window;
    return NV::MakeRC<LProbeRenderer>();
}

TEST(LRendererCreateTest, ChoosesTheBackEndByType)
{
    CreateFunctionsRestorer restore;
    const auto window = reinterpret_cast<NV::WindowHandle>(std::uintptr_t{0x4000});

    // Type 2 builds the Direct3D9 renderer without any maker installed.
    EXPECT_EQ(LRenderer::kDirect3D9, LRenderer::Create(2, window)->GetRendererType());
    // -1, 3 and 5 lie outside the known types and raise a domain error.
    for (const std::int32_t type : {-1, 3, 5})
    {
        EXPECT_EQ("Domain Error : NV::LRenderer::Create : NVFramework/Renderer/Renderer : Line 129",
                  MessageOf<std::domain_error>([&] { LRenderer::Create(type, window); }))
            << type;
    }

    // The two drawing back-ends come from their own libraries.
    for (const std::int32_t type : {0, 1})
    {
        const std::string missing = MessageOf<std::runtime_error>([&] { LRenderer::Create(type, window); });
        // Only the start of the message is compared.
        EXPECT_EQ(0u, missing.find("Runtime Error : Renderer type not installed : NV::LRenderer::Create : "))
            << missing;
        ASSERT_EQ(S_OK, LRenderer::SetCreateFunction(type, &MakeProbe));
        sCreatedFor = nullptr;
        // The probe reports type 99, so Create returned what the maker built, and the maker got
        // the window passed to Create.
        EXPECT_EQ(99, LRenderer::Create(type, window)->GetRendererType());
        EXPECT_EQ(window, sCreatedFor);
    }
    // Makers are refused for type 2, which is built in, and for 7; type 2 still builds Direct3D9
    // afterwards.
    EXPECT_EQ(E_INVALIDARG, LRenderer::SetCreateFunction(2, &MakeProbe));
    EXPECT_EQ(E_INVALIDARG, LRenderer::SetCreateFunction(7, &MakeProbe));
    EXPECT_EQ(LRenderer::kDirect3D9, LRenderer::Create(2, window)->GetRendererType());
}
} // namespace

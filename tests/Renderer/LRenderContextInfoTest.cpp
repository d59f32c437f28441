// Render contexts, render states and stencils: what a new context starts with, the window's
// device context held for the context's life and given back to where it came from, and the
// stencil reference that saved states keep.
#include "ProbeRenderer.h"

#include "Renderer/LRenderContextInfo.h"
#include "Renderer/LStencil.h"
#include "Renderer/RenderState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace
{
using NV::DeviceContextHandle;
using NV::LRenderContextInfo;
using NV::LStencil;
using NV::RCPtr;
using NV::RenderState;
using NV::WindowHandle;
using RendererTesting::LProbeRenderer;

WindowHandle WindowAt(std::uintptr_t value)
{
    // The handles are only stored and compared by the fake provider, so any distinct integers
    // serve.
    return reinterpret_cast<WindowHandle>(value);
}

// Hands out numbered device contexts and checks that each comes back once, for its window.
class LFakeDeviceContexts : public NV::IDeviceContextProvider
{
public:
    // Refuses with null when told to; otherwise hands out 0x1001, 0x1002 and so on, and records
    // which window each belongs to.
    DeviceContextHandle AcquireDeviceContext(WindowHandle window) override
    {
        if (refuse)
            return nullptr;
        const auto handle = reinterpret_cast<DeviceContextHandle>(std::uintptr_t{0x1000} + ++mIssued);
        live[handle] = window;
        return handle;
    }
    void ReleaseDeviceContext(WindowHandle window, DeviceContextHandle deviceContext) override
    {
        const auto found = live.find(deviceContext);
        // A handle that is not live was released twice or never issued; the assertion ends the
        // call here so nothing is erased.
        ASSERT_NE(found, live.end()) << "released twice or never handed out";
        // A handle must come back with the window it was acquired for.
        EXPECT_EQ(found->second, window);
        live.erase(found);
    }

    bool refuse = false;
    // Handles out now, with their windows; empty means every handle came back.
    std::map<DeviceContextHandle, WindowHandle> live;

private:
    std::uintptr_t mIssued = 0;
};

// Installs a provider for one test and puts the previous one back.
class CProviderScope
{
public:
    // Saves the current provider before installing this one, and the destructor puts it back even
    // when an assertion ends the test early.
    explicit CProviderScope(NV::IDeviceContextProvider* provider)
        : mPrevious(LRenderContextInfo::GetDeviceContextProvider())
    {
        LRenderContextInfo::SetDeviceContextProvider(provider);
    }
    ~CProviderScope() { LRenderContextInfo::SetDeviceContextProvider(mPrevious); }

private:
    NV::IDeviceContextProvider* mPrevious;
};

RCPtr<LRenderContextInfo> MakeContext(WindowHandle window, bool offscreen = false)
{
    auto renderer = NV::MakeRC<LProbeRenderer>();
    RCPtr<LRenderContextInfo> context;
    // The renderer fills in the context through the out parameter, with the viewport (3, 4, 50,
    // 60).
    renderer->InitRenderContextInfo({3, 4, 50, 60}, window, offscreen, context);
    return context;
}

TEST(LRenderContextInfoTest, ANewContextCoversEverythingWithNothingSaved)
{
    const auto context = MakeContext(nullptr, true);
    EXPECT_EQ(nullptr, context->window);
    EXPECT_TRUE(context->offscreen);
    EXPECT_EQ((NV::RectT<std::int32_t>{3, 4, 50, 60}), context->viewport);
    EXPECT_EQ(0u, context->dirtyRegion.GetRectCount());
    EXPECT_TRUE(context->savedStates.empty());
    // Offscreen with no window, so no device context is acquired.
    EXPECT_EQ(nullptr, context->deviceContext);

    const RenderState& state = context->state;
    EXPECT_EQ((NV::PointT<double>{0, 0}), state.origin);
    // Single-precision -5e15 and 1e16, widened.
    EXPECT_EQ((NV::RectT<double>{-5000000136282112.0, -5000000136282112.0, 10000000272564224.0,
                                 10000000272564224.0}),
              state.clip);
    EXPECT_EQ(1.0f, state.alpha);
    EXPECT_FALSE(state.stencilActive);
    EXPECT_TRUE(state.stencil.IsNull());
}

TEST(LRenderContextInfoTest, AWindowsDeviceContextIsHeldForTheContextsLife)
{
    LFakeDeviceContexts provider;
    CProviderScope scope(&provider);
    {
        const auto windowed = MakeContext(WindowAt(0x10));
        const auto offscreen = MakeContext(nullptr, true);
        ASSERT_NE(nullptr, windowed->deviceContext);
        EXPECT_EQ(WindowAt(0x10), provider.live.at(windowed->deviceContext));
        EXPECT_EQ(nullptr, offscreen->deviceContext);
        // Only the windowed context holds a device context.
        EXPECT_EQ(1u, provider.live.size());
    }
    // Destroying both contexts gave the windowed one's handle back.
    EXPECT_TRUE(provider.live.empty());

    // A window without a device context leaves nothing to give back.
    provider.refuse = true;
    // The temporary context is destroyed here too; had it released anything, the fake would have
    // failed the test.
    EXPECT_EQ(nullptr, MakeContext(WindowAt(0x20))->deviceContext);
    EXPECT_TRUE(provider.live.empty());
}

TEST(LRenderContextInfoTest, ADeviceContextGoesBackToTheProviderItCameFrom)
{
    LFakeDeviceContexts first;
    LFakeDeviceContexts second;
    CProviderScope scope(&first);
    auto early = MakeContext(WindowAt(0x30));
    // Switched directly; the scope still restores the provider that was installed before the test.
    LRenderContextInfo::SetDeviceContextProvider(&second);
    auto late = MakeContext(WindowAt(0x40));
    LRenderContextInfo::SetDeviceContextProvider(nullptr);
    // With no provider installed, a windowed context gets no device context.
    EXPECT_EQ(nullptr, MakeContext(WindowAt(0x50))->deviceContext);

    early = nullptr;
    late = nullptr;
    // Each context released to the provider it came from: a handle sent to the other one would
    // have failed its lookup.
    EXPECT_TRUE(first.live.empty());
    EXPECT_TRUE(second.live.empty());
}

TEST(RenderStateTest, ASavedStateHoldsItsStencil)
{
    auto stencil = LStencil::Create({4, 3});
    const LStencil* raw = stencil.Get();
    const auto alone = stencil->GetRefCount();
    {
        RenderState state;
        state.stencil = stencil;
        // Three copies plus the state itself add four references.
        std::vector<RenderState> saved(3, state);
        EXPECT_EQ(alone + 4, stencil->GetRefCount());
        stencil = nullptr;
        // The saved copies keep it alive on their own.
        EXPECT_EQ(4, raw->GetRefCount());
        EXPECT_EQ((NV::SizeT<std::int32_t>{4, 3}), saved.back().stencil->GetSize());
    }
}
} // namespace

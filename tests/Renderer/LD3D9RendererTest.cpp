// The renderer that draws nothing: it measures empty, makes contexts like every back-end, lets
// passes through without making anything current (so no state operation touches a context),
// and refuses the copies between contexts.
#include "Renderer/LD3D9Renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace
{
using NV::LD3D9RenderContextInfo;
using NV::LD3D9Renderer;
using NV::LRenderContextInfo;
using NV::LRenderer;
using NV::RCPtr;
using NV::RenderState;

// An empty pointer to a class that is not complete in this program (fonts and bitmaps come
// from elsewhere): it is made in place and never destroyed, since destroying it would need the
// class.
template <class T>
const NV::ConstRCPtr<T>& Nothing()
{
    union Holder
    {
        NV::ConstRCPtr<T> pointer;
        Holder() { std::construct_at(&pointer); }
        ~Holder() {}
    };
    static Holder holder;
    return holder.pointer;
}

class LD3D9RendererTest : public ::testing::Test
{
protected:
    RCPtr<LRenderer> renderer = LRenderer::Create(LRenderer::kDirect3D9, nullptr);
};

TEST_F(LD3D9RendererTest, MeasuresNothing)
{
    EXPECT_EQ(2, renderer->GetRendererType());
    for (const wchar_t* text : {L"", L"W", L"A line of text that would be wide"})
        EXPECT_EQ((NV::RectT<float>{0, 0, 0, 0}), renderer->MeasureString(text, Nothing<NV::LFont>()))
            << text;

    std::int32_t lineHeight = 17;
    std::int32_t top = -13;
    std::int32_t bottom = 4;
    EXPECT_EQ(S_OK, renderer->GetFontMetrics(Nothing<NV::LFont>(), lineHeight, top, bottom));
    EXPECT_EQ(17, lineHeight);
    EXPECT_EQ(-13, top);
    EXPECT_EQ(4, bottom);
}

TEST_F(LD3D9RendererTest, MakesAContextOfItsOwnKindInPlaceOfTheOldOne)
{
    RCPtr<LRenderContextInfo> context;
    const auto window = reinterpret_cast<NV::WindowHandle>(std::uintptr_t{0x70});
    ASSERT_EQ(S_OK, renderer->InitRenderContextInfo({1, 2, 30, 40}, window, false, context));
    ASSERT_NE(nullptr, dynamic_cast<LD3D9RenderContextInfo*>(context.Get()));
    EXPECT_EQ(window, context->window);
    EXPECT_FALSE(context->offscreen);
    EXPECT_EQ((NV::RectT<std::int32_t>{1, 2, 30, 40}), context->viewport);
    EXPECT_EQ((NV::SizeT<std::int32_t>{0, 0}), context->GetMaxSurfaceSize());

    // The out reference lets go of what it held.
    const RCPtr<LRenderContextInfo> previous = context;
    ASSERT_EQ(2, previous->GetRefCount());
    ASSERT_EQ(S_OK, renderer->InitRenderContextInfo({0, 0, 8, 8}, nullptr, true, context));
    EXPECT_NE(previous.Get(), context.Get());
    EXPECT_EQ(1, previous->GetRefCount());
    EXPECT_TRUE(context->offscreen);
}

TEST_F(LD3D9RendererTest, PassesMakeNothingCurrentSoStateIsNeverTouched)
{
    RCPtr<LRenderContextInfo> context;
    renderer->InitRenderContextInfo({0, 0, 100, 100}, nullptr, false, context);

    // No checks at all: an empty context, a repeated start and an unmatched finish pass.
    EXPECT_EQ(S_OK, renderer->RenderStart(nullptr));
    EXPECT_EQ(S_OK, renderer->RenderStart(context));
    EXPECT_EQ(S_OK, renderer->RenderStart(context));
    EXPECT_TRUE(renderer->GetCurrentContext().IsNull());
    EXPECT_EQ(1, context->GetRefCount());

    renderer->SetViewport({5, 5, 5, 5});
    renderer->SetStencil(NV::LStencil::Create({2, 2}));
    renderer->PushState();
    renderer->PushClip({10, 10, 20, 20}, {0, 0, 20, 20}, NV::LStencil::Create({3, 3}), true);
    renderer->PushTranslation({4, 4});
    renderer->SetClipRect({1, 1, 1, 1});
    renderer->Translate({9, 9});
    renderer->PopState();

    const NV::LColor red{1, 0, 0, 1};
    EXPECT_EQ(S_OK, renderer->DrawString(L"text", Nothing<NV::LFont>(), {1, 1}, red));
    EXPECT_EQ(S_OK, renderer->DrawRect({0, 0, 10, 10}, red, 1.0f));
    EXPECT_EQ(S_OK, renderer->FillRect({0, 0, 10, 10}, red, false));
    EXPECT_EQ(S_OK, renderer->FillAndFrameRect({0, 0, 10, 10}, red, red, 2.0f));
    EXPECT_EQ(S_OK, renderer->DrawLine({0, 0}, {10, 10}, red, 1.0f));
    EXPECT_EQ(S_OK, renderer->DrawBitmap(Nothing<NV::LBitmap>(), {0, 0, 10, 10}, 3));

    EXPECT_EQ(S_OK, renderer->RenderFinish(context));
    EXPECT_EQ(S_OK, renderer->RenderFinish(nullptr));

    EXPECT_EQ((NV::RectT<std::int32_t>{0, 0, 100, 100}), context->viewport);
    EXPECT_TRUE(context->savedStates.empty());
    const RenderState fresh;
    EXPECT_EQ(fresh.origin, context->state.origin);
    EXPECT_EQ(fresh.clip, context->state.clip);
    EXPECT_FALSE(context->state.stencilActive);
    EXPECT_TRUE(context->state.stencil.IsNull());
}

TEST_F(LD3D9RendererTest, CopiesBetweenContextsAreNotImplemented)
{
    RCPtr<LRenderContextInfo> surface;
    renderer->InitRenderContextInfo({0, 0, 16, 16}, nullptr, true, surface);
    EXPECT_EQ(E_NOTIMPL, renderer->DrawRenderContextPart(surface, {0, 0}, {0, 0, 8, 8}));
    EXPECT_EQ(E_NOTIMPL, renderer->ScrollRenderContext(surface, {2, 2}));
}
} // namespace

#include "Renderer/LRenderer.h"

#include "ObjectBase/Exception.h"
#include "Platform/UserInterfaceThread.h"
#include "Renderer/LD3D9Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace NV
{
namespace
{
// The error texts name the renderer's source as the rest of the framework knows it.
constexpr const char* kSource = "NVFramework/Renderer/Renderer";
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace RendererLine
{
constexpr int kCreate = 129;
constexpr int kRenderStartNull = 232;
constexpr int kRenderStartReentered = 238;
constexpr int kRenderFinish = 251;
constexpr int kAutoClip = 405;
} // namespace RendererLine

// The makers of the back-ends that live in libraries of their own, by renderer type.
std::array<LRenderer::CreateFunction, 2> sCreateFunctions{};
} // namespace

void LMeasurementRenderer::MeasureCharacterEdges(const StringT<wchar_t, char>& text,
                                                 const ConstRCPtr<LFont>& font,
                                                 std::vector<float>& edges) const
{
    const std::int32_t length = text.GetLength();
    edges.assign(static_cast<std::size_t>(length) + 1, 0.0f);
    for (std::int32_t i = 1; i <= length; ++i)
    {
        // The measured width is the right edge: x + width where x is not 0.
        const RectT<float> bounds = MeasureString(text.Mid(0, i), font);
        edges[static_cast<std::size_t>(i)] = bounds.x != 0.0f ? bounds.x + bounds.width : bounds.width;
    }
}

void LMeasurementRenderer::UpdateCharacterEdges(const StringT<wchar_t, char>& text,
                                                const ConstRCPtr<LFont>& font, std::int32_t, std::int32_t,
                                                std::int32_t, LCharacterEdges& edges) const
{
    MeasureCharacterEdges(text, font, edges.edges);
    edges.restarts.clear();
}

RCPtr<LRenderer> LRenderer::Create(std::int32_t type, WindowHandle window)
{
    Platform::CheckUserInterfaceThread("LRenderer::Create");
    switch (type)
    {
    case kOpenGL:
    case kGdiPlus:
        if (const CreateFunction create = sCreateFunctions[static_cast<std::size_t>(type)])
            return create(window);
        ThrowRuntimeError(ErrorText(kRuntimeError, "Renderer type not installed", "NV::LRenderer::Create",
                                    kSource, __LINE__));
    case kDirect3D9:
        return MakeRC<LD3D9Renderer>();
    default:
        ThrowDomainError(
            ErrorText(kDomainError, "", "NV::LRenderer::Create", kSource, RendererLine::kCreate).c_str());
    }
}

NVRESULT LRenderer::SetCreateFunction(std::int32_t type, CreateFunction create)
{
    Platform::CheckUserInterfaceThread("LRenderer::SetCreateFunction");
    if (type != kOpenGL && type != kGdiPlus)
        return E_INVALIDARG;
    sCreateFunctions[static_cast<std::size_t>(type)] = create;
    return S_OK;
}

LRenderer::~LRenderer() = default;

const RCPtr<LRenderContextInfo>& LRenderer::GetCurrentContext() const
{
    const std::uint32_t count = mActiveContexts.GetCount();
    if (count == 0)
        return RCPtr<LRenderContextInfo>::Null;
    return *mActiveContexts.GetAt(count - 1);
}

double LRenderer::RoundOffset(double value)
{
    return RoundCoordinate(value);
}

double LRenderer::SnapEdge(double value)
{
    return NV::SnapEdge(value);
}

NVRESULT LRenderer::SetViewport(const RectT<std::int32_t>& viewport)
{
    const RCPtr<LRenderContextInfo>& context = GetCurrentContext();
    if (!context)
        return E_FAIL;
    context->viewport = viewport;
    return S_OK;
}

NVRESULT LRenderer::SetStencil(const ConstRCPtr<LStencil>& stencil)
{
    const RCPtr<LRenderContextInfo>& context = GetCurrentContext();
    if (!context)
        return E_FAIL;
    context->state.stencil = stencil;
    return S_OK;
}

NVRESULT LRenderer::RenderStart(const RCPtr<LRenderContextInfo>& context)
{
    Platform::CheckUserInterfaceThread("LRenderer::RenderStart");
    if (!context)
        ThrowRuntimeError(ErrorText(kRuntimeError, "Render context is NULL", "NV::LRenderer::RenderStart",
                                    kSource, RendererLine::kRenderStartNull));
    for (std::uint32_t i = 0; i < mActiveContexts.GetCount(); ++i)
    {
        if (mActiveContexts.GetAt(i)->Get() == context.Get())
            ThrowRuntimeError(ErrorText(kRuntimeError, "Render context reentered.",
                                        "NV::LRenderer::RenderStart", kSource,
                                        RendererLine::kRenderStartReentered));
    }
    mActiveContexts.Append(context);
    return S_OK;
}

NVRESULT LRenderer::RenderFinish(const RCPtr<LRenderContextInfo>& context)
{
    // With no pass active there is no start for this finish to match.
    const RCPtr<LRenderContextInfo>& current = GetCurrentContext();
    if (!current || current.Get() != context.Get())
        ThrowRuntimeError(ErrorText(kRuntimeError, "RenderFinish context does not match RenderStart context",
                                    "NV::LRenderer::RenderFinish", kSource, RendererLine::kRenderFinish));
    RCPtr<LRenderContextInfo> finished;
    mActiveContexts.RemoveLast(finished);
    return S_OK;
}

NVRESULT LRenderer::CopyRenderContextPart(const ConstRCPtr<LRenderContextInfo>&, const PointT<std::int32_t>&,
                                          const RectT<std::int32_t>&)
{
    return E_NOTIMPL;
}

bool LRenderer::IsRegionOpaque(const RectRegion&) const
{
    return false;
}

NVRESULT LRenderer::PushState()
{
    const RCPtr<LRenderContextInfo>& context = GetCurrentContext();
    if (!context)
        return E_FAIL;
    context->savedStates.push_back(context->state);
    return S_OK;
}

NVRESULT LRenderer::PopState()
{
    const RCPtr<LRenderContextInfo>& context = GetCurrentContext();
    if (!context)
        return E_FAIL;
    if (context->savedStates.empty())
        return S_FALSE;
    const RenderState saved = std::move(context->savedStates.back());
    context->savedStates.pop_back();

    RenderState& state = context->state;
    // Through Translate, so that back-ends that mirror the origin follow; then the saved value
    // itself, so that the difference taken and added back cannot leave a rounding residue.
    Translate({saved.origin.x - state.origin.x, saved.origin.y - state.origin.y});
    state.origin = saved.origin;
    state.alpha = saved.alpha;
    SetClipRect(saved.clip);
    SetStencil(saved.stencil);
    state.stencilActive = saved.stencilActive;
    return S_OK;
}

NVRESULT LRenderer::PushTranslation(const PointT<double>& offset)
{
    const RCPtr<LRenderContextInfo>& context = GetCurrentContext();
    if (!context)
        return E_FAIL;
    if (context->savedStates.empty())
        return S_FALSE;
    PushState();
    const PointT<double> rounded{RoundOffset(offset.x), RoundOffset(offset.y)};
    Translate(rounded);
    context->state.clip.x -= rounded.x;
    context->state.clip.y -= rounded.y;
    return S_OK;
}

NVRESULT LRenderer::PushClip(const RectT<double>& frame, const RectT<double>& clip,
                             const ConstRCPtr<LStencil>& stencil, bool relative)
{
    const RCPtr<LRenderContextInfo>& context = GetCurrentContext();
    if (!context)
        return E_FAIL;
    RenderState& state = context->state;

    const PointT<double> offset = relative
                                      ? PointT<double>{frame.x, frame.y}
                                      : PointT<double>{frame.x - state.origin.x, frame.y - state.origin.y};
    const PointT<double> rounded{RoundOffset(offset.x), RoundOffset(offset.y)};

    PushState();

    RectT<double> next = clip;
    if (relative)
    {
        const RectT<double>& current = state.clip;
        const double left = std::max({clip.x, frame.x, current.x});
        const double top = std::max({clip.y, frame.y, current.y});
        const double right =
            std::min({clip.x + clip.width, frame.x + frame.width, current.x + current.width});
        const double bottom =
            std::min({clip.y + clip.height, frame.y + frame.height, current.y + current.height});
        // Rectangles that share nothing leave an empty clip. Turning the negative extent round
        // instead would clip to the gap between them, which lies outside the parent's clip and
        // would let the child draw where the pass must not.
        next = {left, top, std::max(right - left, 0.0), std::max(bottom - top, 0.0)};
    }
    else
    {
        if (next.width < 0.0)
        {
            next.x += next.width;
            next.width = -next.width;
        }
        if (next.height < 0.0)
        {
            next.y += next.height;
            next.height = -next.height;
        }
    }

    const double left = SnapEdge(next.x);
    const double top = SnapEdge(next.y);
    const double right = SnapEdge(next.x + next.width);
    const double bottom = SnapEdge(next.y + next.height);
    const RectT<double> snapped{left, top, right - left, bottom - top};

    // Back-ends apply a clip under the origin in force when it is set. A relative clip was worked
    // out in the parent frame, so it is set there and then moved into the new frame in the state
    // only; a given clip is already in the new frame, so the origin moves first.
    if (relative)
    {
        SetClipRect(snapped);
        Translate(rounded);
        state.clip.x -= rounded.x;
        state.clip.y -= rounded.y;
    }
    else
    {
        Translate(rounded);
        SetClipRect(snapped);
    }

    if (stencil)
    {
        if (state.stencilActive)
        {
            SetStencil(LStencil::Create(stencil->GetSize()));
        }
        else
        {
            SetStencil(stencil);
            state.stencilActive = true;
        }
    }
    return S_OK;
}

NVRESULT LRenderer::SetClipRect(const RectT<double>& clip)
{
    const RCPtr<LRenderContextInfo>& context = GetCurrentContext();
    if (!context)
        return E_FAIL;
    context->state.clip = clip;
    return S_OK;
}

NVRESULT LRenderer::Translate(const PointT<double>& delta)
{
    const RCPtr<LRenderContextInfo>& context = GetCurrentContext();
    if (!context)
        return E_FAIL;
    context->state.origin.x += delta.x;
    context->state.origin.y += delta.y;
    return S_OK;
}

CAutoClip::CAutoClip(const RCPtr<LRenderer>& renderer, const ClipRequest& request) : mRenderer(renderer.Get())
{
    switch (request.flavor)
    {
    case 0:
        if (mRenderer)
            mRenderer->PushState();
        break;
    case 1:
        if (mRenderer)
            mRenderer->PushClip(request.frame, request.clip, request.stencil, request.relative);
        break;
    case 2:
        if (mRenderer)
            mRenderer->PushTranslation(request.translation);
        break;
    default:
        ThrowRuntimeError(ErrorText(kRuntimeError, "Unknown PushClip flavor", "NV::CAutoClip::CAutoClip",
                                    kSource, RendererLine::kAutoClip));
    }
}

CAutoClip::~CAutoClip()
{
    if (mRenderer)
        mRenderer->PopState();
}
} // namespace NV

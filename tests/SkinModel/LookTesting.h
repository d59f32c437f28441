#pragma once
// Builders of the look tests: colour parts, docked parts, non-client lists, text placements and
// looks made of them, all obtained through their registries as the descriptor storage does.
#include "SkinModel/LDockedPart.h"
#include "SkinModel/LLookDescriptor.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "SkinModel/LLookTextDescriptor.h"
#include "SkinModel/LNonClientList.h"
#include "SkinTesting.h"

#include <initializer_list>
#include <optional>

namespace LookTesting
{
using NV::ConstRCPtr;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

// An unnamed solid colour part of that size (named when a name is given).
inline RCPtr<NV::LVisualPartDescriptor> ColourPart(std::uint32_t argb, std::int32_t width,
                                                   std::int32_t height, const String& name = String())
{
    const auto colorizer = NV::LColorizer::FindOrCreateUnnamed(NV::LColorizer::kSolid,
                                                               SkinTesting::Colour(argb), {}, 0, 0, 0, 0);
    if (name.IsEmpty())
        return NV::LVisualPartDescriptor::FindOrCreateEx(colorizer, {width, height}, 0, 1.0f, {});
    return NV::LVisualPartDescriptor::FindOrCreateWithColorizer(name, colorizer, {width, height}, 0, 1.0f,
                                                                {});
}

inline RCPtr<NV::LDockedPart> Docked(const ConstRCPtr<NV::LVisualPartDescriptor>& part, std::int32_t mask,
                                     std::int32_t left = 0, std::int32_t top = 0, std::int32_t right = 0,
                                     std::int32_t bottom = 0, std::optional<std::int32_t> width = {},
                                     std::optional<std::int32_t> height = {})
{
    NV::LDockPlacement placement{mask, left, top, right, bottom};
    placement.hasWidth = width.has_value();
    placement.width = width.value_or(0);
    placement.hasHeight = height.has_value();
    placement.height = height.value_or(0);
    return NV::LDockedPart::Create(part, placement);
}

inline RCPtr<NV::LNonClientList> List(const String& name,
                                      std::initializer_list<ConstRCPtr<NV::LDockedPart>> parts)
{
    NV::LNonClientList::DockedParts array;
    for (const auto& part : parts)
        array.Append(part);
    return NV::LNonClientList::FindOrCreate(name, array);
}

// The text box from relative and absolute edges and the two alignments.
inline NV::LLookTextPlacement Placement(float xRel0, float xRel1, float yRel0, float yRel1,
                                        float xAlign = 0.0f, float yAlign = 0.0f, std::int32_t xAbs0 = 0,
                                        std::int32_t xAbs1 = 0, std::int32_t yAbs0 = 0,
                                        std::int32_t yAbs1 = 0)
{
    NV::LLookTextPlacement p;
    p.xRelOffset[0] = xRel0;
    p.xRelOffset[1] = xRel1;
    p.xAbsOffset[0] = xAbs0;
    p.xAbsOffset[1] = xAbs1;
    p.xAlignment = xAlign;
    p.yRelOffset[0] = yRel0;
    p.yRelOffset[1] = yRel1;
    p.yAbsOffset[0] = yAbs0;
    p.yAbsOffset[1] = yAbs1;
    p.yAlignment = yAlign;
    return p;
}

// The placement of the shipped skin's labels: the full width centred, 15 % in from top and bottom.
inline NV::LLookTextPlacement CentredLabel()
{
    return Placement(0.0f, 1.0f, 0.15f, 0.85f, 0.5f, 0.5f);
}

inline RCPtr<NV::LLookTextDescriptor> Text(const NV::LLookTextPlacement& placement,
                                           const ConstRCPtr<NV::LVisualPartDescriptor>& part,
                                           const ConstRCPtr<NV::LFontDescriptor>& font = nullptr)
{
    return NV::LLookTextDescriptor::Create(placement, part, font);
}

// A handle on the registered look of that content.
inline RCPtr<NV::LLookDescriptor> Handle(const ConstRCPtr<NV::LDockedPart>& client,
                                         const ConstRCPtr<NV::LNonClientList>& list = nullptr,
                                         const ConstRCPtr<NV::LLookTextDescriptor>& text = nullptr)
{
    return NV::LLookDescriptor::Create(NV::LLookDescriptorBase::FindOrCreate(client, list, text));
}
} // namespace LookTesting

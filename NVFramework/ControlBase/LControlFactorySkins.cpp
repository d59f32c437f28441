// LControlFactory: questions about the current skin (its font and string table), re-applying a
// skin to a live control, derived descriptors, and two services for creating root windows.
#include "ControlBase/LControlFactory.h"

#include "Settings/FrameworkStringTable.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LFontDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"

namespace NV
{
namespace
{
// Skins are designed against a 9-point base; a skin font without a size of its own keeps it.
constexpr float kDefaultSkinFontSize = 9.0f;
} // namespace

NVRESULT LControlFactory::ApplySkinDescriptor(const ControlRCPtr& control)
{
    if (!control)
        return E_FAIL;
    // A local reference: the control may re-skin itself into another descriptor.
    const RCPtr<LControlDescriptor> descriptor = GetSkinDescriptor(control->GetName(), RCPtr<LAppSkin>());
    if (!descriptor)
        return E_FAIL;
    return control->CreateFromDescriptor(descriptor);
}

RCPtr<LControlDescriptor>
LControlFactory::DeriveDescriptor(const RCPtr<LControlDescriptor>& templateDescriptor,
                                  const RCPtr<LLayoutDescriptor>& layout, const String& name)
{
    if (!templateDescriptor)
        return RCPtr<LControlDescriptor>();
    RCPtr<LControlDescriptor> copy = templateDescriptor->Clone(name);
    // An empty layout leaves the template's; an equal one keeps the shared object.
    copy->SetLayout(layout);
    return copy;
}

std::uint32_t LControlFactory::GetSkinCount() const
{
    return mApplicationDescriptor ? mApplicationDescriptor->GetSkins().GetCount() : 0;
}

NVRESULT LControlFactory::GetSkinFont(String& family, float& size, std::int32_t& style) const
{
    const RCPtr<LAppSkin> skin = GetCurrentSkin();
    if (!skin)
        return E_FAIL;
    const RCPtr<LFontDescriptor>& font = skin->GetFont();
    if (!font)
        return 1;
    // The same choice as a control's base font: each value the skin font sets wins, the rest
    // stays the caller's (the size the 9-point base).
    NVRESULT result = 1;
    if (!font->GetFamily().IsEmpty())
    {
        family = font->GetFamily();
        result = S_OK;
    }
    if (font->GetSize() >= 1.0f)
    {
        size = font->GetSize();
        result = S_OK;
    }
    else
    {
        size = kDefaultSkinFontSize;
    }
    if (font->GetStyle() != LFontDescriptor::kNotSet)
    {
        style = font->GetStyle();
        result = S_OK;
    }
    return result;
}

RCPtr<LStringTable> LControlFactory::GetSkinStringTable() const
{
    const RCPtr<LAppSkin> skin = GetCurrentSkin();
    return skin ? skin->GetStringTable() : RCPtr<LStringTable>();
}

RCPtr<LStringTable> LControlFactory::GetFrameworkStringTable()
{
    return NV::GetFrameworkStringTable();
}

bool LControlFactory::IsResizableLayout(const RCPtr<LLayoutDescriptor>& layout)
{
    if (!layout)
        return true;
    const SizeLimit& xMin = layout->xMinSize;
    const SizeLimit& yMin = layout->yMinSize;
    const SizeLimit& xMax = layout->xMaxSize;
    const SizeLimit& yMax = layout->yMaxSize;
    const bool zeroMinimum =
        xMin.relOffset == 0.0f && xMin.absOffset == 0.0 && yMin.relOffset == 0.0f && yMin.absOffset == 0.0;
    // The flag, the relative and the absolute value; the referenced names are not compared.
    const auto sameLimit = [](const SizeLimit& a, const SizeLimit& b)
    {
        return a.useReference == b.useReference && a.relOffset == b.relOffset && a.absOffset == b.absOffset;
    };
    const bool minimumIsMaximum = sameLimit(xMin, xMax) && sameLimit(yMin, yMax);
    const bool allReferenced =
        xMin.useReference && yMin.useReference && xMax.useReference && yMax.useReference;
    return !(allReferenced || (minimumIsMaximum && !zeroMinimum));
}

RCPtr<LStringTable> LControlFactory::GetChildStringTable(const ControlRCPtr& control, const String& childName)
{
    if (!control)
        return RCPtr<LStringTable>();
    // FindChildByName searches from the last child, so the last of the name answers.
    const ControlRCPtr child = control->FindChildByName(childName);
    return child ? child->GetStringTable() : RCPtr<LStringTable>();
}
} // namespace NV

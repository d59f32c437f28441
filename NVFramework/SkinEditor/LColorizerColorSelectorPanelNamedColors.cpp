#include "SkinEditor/LColorizerColorSelectorPanel.h"

#include "SkinEditor/LTaggableConstWrapper.h"
#include "SkinEditor/NamedColors.h"
#include "Utilities/Graphics/LBitmap.h"
#include "Utilities/Graphics/LColorizer.h"

// The process's named-colour list: its holder, its building and the swatches of its items.
namespace NV
{
namespace
{
using NamedColorList = LColorizerColorSelectorPanel::NamedColorList;

// The only process-wide reference to the named-colour list: made empty before any panel exists,
// let go at exit.
const RCPtr<NamedColorList> sNamedColors = NamedColorList::Create();
} // namespace

RCPtr<LBitmap> LColorizerColorSelectorPanel::MakeSwatch(const ConstRCPtr<LColorizer>& colorizer,
                                                        const SizeT<std::int32_t>& size)
{
    return LBitmap::ApplyColorizer(colorizer, 1.0f, size, ConstRCPtr<LBitmap>(), ConstRCPtr<LBitmap>());
}

const RCPtr<NamedColorList>& LColorizerColorSelectorPanel::GetNamedColorList()
{
    return sNamedColors;
}

void LColorizerColorSelectorPanel::BuildNamedColorList(const SizeT<std::int32_t>& swatchSize)
{
    if (!sNamedColors || sNamedColors->GetCount() > 0)
        return;
    try
    {
        for (const NamedColor& named : GetNamedColors())
        {
            LColor colour;
            colour.FromDWORD(named.argb);
            const RCPtr<LColorizer> colorizer = LColorizer::FindOrCreate(
                String(named.name), LColorizer::kSolid, colour, LColor(), 0, 0, 0, 0);
            // A skin that gives one of the names to a colour of its own keeps it; that named
            // colour is not offered, rather than every colour selector failing on it.
            if (!colorizer)
                continue;
            const RCPtr<LBitmap> swatch = MakeSwatch(colorizer, swatchSize);
            sNamedColors->Append(RCPtr<LTaggableObject>(LTaggableConstWrapper::Create(swatch)));
        }
    }
    catch (...)
    {
        // A list is whole or empty, so that the next panel tries again.
        sNamedColors->Clear();
        throw;
    }
}

ConstRCPtr<LBitmap> LColorizerColorSelectorPanel::GetSwatch(const ConstRCPtr<LTaggableObject>& item)
{
    const ConstRCPtr<LTaggableConstWrapper> wrapper = DynamicCast<LTaggableConstWrapper>(item);
    return wrapper ? DynamicCast<LBitmap>(wrapper->GetObject()) : ConstRCPtr<LBitmap>();
}

ConstRCPtr<LColorizer>
LColorizerColorSelectorPanel::GetSwatchColorizer(const ConstRCPtr<LTaggableObject>& item)
{
    const ConstRCPtr<LBitmap> swatch = GetSwatch(item);
    return swatch ? swatch->GetColorizer() : ConstRCPtr<LColorizer>();
}
} // namespace NV

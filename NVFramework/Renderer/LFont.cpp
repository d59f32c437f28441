/*
 * Interns fonts in one process-wide list. GetFont asks FindInList for a match, scanning from the
 * newest entry, and otherwise appends a new font numbered from an atomic counter. Metrics come
 * lazily through FillMetrics from the application renderer. The installed-family list is filled on
 * first ask from SystemFonts and consulted by IsFontInstalled, which falls back to the system's
 * mapped family.
 */
#include "Renderer/LFont.h"

#include "Renderer/LRenderer.h"
#include "Renderer/RendererServices.h"
#include "Renderer/SystemFonts.h"
#include "Utilities/Storage/CaseMapping.h"

#include <atomic>

namespace NV
{
namespace
{
std::atomic<std::int32_t> gLastFontId{0};

StringArrayT<wchar_t, char>& InstalledFamilies()
{
    static StringArrayT<wchar_t, char> families;
    return families;
}

bool SameName(const LFont::String& a, const LFont::String& b)
{
    // Two strings sharing one buffer are equal without comparing their characters.
    if (a.GetBuffer() == b.GetBuffer())
        return true;
    return CompareIgnoringCase(a.GetBuffer(), static_cast<std::size_t>(a.GetLength()), b.GetBuffer(),
                               static_cast<std::size_t>(b.GetLength())) == 0;
}

void FillInstalledFamilies()
{
    StringArrayT<wchar_t, char>& families = InstalledFamilies();
    // A non-empty list counts as already filled; an enumeration that finds nothing leaves it
    // empty, so the next call enumerates again.
    if (families.GetCount() != 0)
        return;
    SystemFonts::StringArray found;
    SystemFonts::ListFamilies(found);
    for (std::uint32_t i = 0; i < found.GetCount(); ++i)
    {
        const LFont::String& name = *found.GetAt(i);
        // The one face that enumerates with its style in its name; skins ask for the family.
        families.Append(name.IsEqual(L"Montserrat Regular") ? LFont::String(L"Montserrat") : name);
    }
}
} // namespace

LFont::LFont(const String& name, float size, std::int32_t style, std::int32_t uniqueId)
    : mName(name), mSize(size), mStyle(style), mUniqueId(uniqueId)
{
}

RCPtrArray<LFont>& LFont::GetFontList()
{
    static RCPtrArray<LFont> list;
    return list;
}

std::int32_t LFont::FindInList(const String& name, float size, std::int32_t style)
{
    const RCPtrArray<LFont>& list = GetFontList();
    for (std::uint32_t i = list.GetCount(); i-- > 0;)
    {
        const LFont* font = list.GetAt(i)->Get();
        // Sizes compare exactly, so 12.0f and 12.5f with the same name and style give two fonts;
        // empty slots in the list are skipped.
        if (font != nullptr && font->mSize == size && font->mStyle == style && SameName(font->mName, name))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

ConstRCPtr<LFont> LFont::GetFont(const String& name, float size, std::int32_t style)
{
    const std::int32_t at = FindInList(name, size, style);
    if (at >= 0)
        return *GetFontList().GetAt(static_cast<std::uint32_t>(at));
    // Pre-increment, so the first font gets 1 and 0 stays free for GetUniqueID's empty answer.
    RCPtr<LFont> font(new LFont(name, size, style, ++gLastFontId));
    GetFontList().Append(font);
    return font;
}

std::int32_t LFont::GetUniqueID(const ConstRCPtr<LFont>& font)
{
    return font.IsNull() ? 0 : font->mUniqueId;
}

NVRESULT LFont::ReleaseSelfReferences()
{
    const std::int32_t at = FindInList(mName, mSize, mStyle);
    if (at < 0)
        return E_FAIL;
    // The list may hold the last reference to this very font: keep it alive until we return.
    RCPtr<LFont> keep(this);
    RCPtr<LFont> removed;
    // removed is destroyed before keep, so the last release of this font, if there is one, happens
    // only as the method returns.
    GetFontList().RemoveItem(static_cast<std::uint32_t>(at), removed);
    return S_OK;
}

LFont::String LFont::ToString() const
{
    // For example, Arial at 12.0f with kBold gives "Arial 12 1".
    return String::Format(L"%s %g %d", mName.GetBuffer(), static_cast<double>(mSize), mStyle);
}

bool LFont::FillMetrics() const
{
    // A line height of 0 is a valid cached value; only a negative one means unknown.
    if (mLineHeight >= 0)
        return true;
    const ConstRCPtr<LRenderer> renderer = GetApplicationRenderer();
    if (renderer.IsNull())
        return false;
    // Starts at -1 so that a renderer which succeeds without writing the outputs is treated as
    // having no answer.
    std::int32_t lineHeight = -1;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    ConstRCPtr<LFont> self(const_cast<LFont*>(this));
    if (renderer->GetFontMetrics(self, lineHeight, top, bottom) < 0 || lineHeight < 0)
        return false;
    mTop = top;
    mBottom = bottom;
    mLineHeight = lineHeight;
    return true;
}

std::int32_t LFont::GetLineHeight() const
{
    return FillMetrics() ? mLineHeight : 0;
}

std::int32_t LFont::GetTop() const
{
    return FillMetrics() ? mTop : 0;
}

std::int32_t LFont::GetBottom() const
{
    return FillMetrics() ? mBottom : 0;
}

const StringArrayT<wchar_t, char>& LFont::GetInstalledFamilies()
{
    FillInstalledFamilies();
    return InstalledFamilies();
}

void LFont::ResetInstalledFamilies()
{
    InstalledFamilies().SetCount(0);
}

bool LFont::IsFontInstalled(const String& name)
{
    if (GetInstalledFamilies().Find(name, false) >= 0)
        return true;
    // A Windows family name counts when the system maps it to a family that is installed.
    const String standIn = SystemFonts::FindInstalledFamily(name);
    return !standIn.IsEmpty() && InstalledFamilies().Find(standIn, false) >= 0;
}
} // namespace NV

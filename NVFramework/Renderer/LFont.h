#pragma once
// LFont: the framework's one font identity, a family name, a size in points and a style.
// Fonts are interned: every request for the same (name, size, style) answers the same object,
// so renderers and glyph caches key their resources on the object or its serial number. The
// process-wide font list holds every font ever made, so a font lives until the process ends and
// a serial number is never reused.
//
// A font also caches its line metrics, asked once of the application's renderer. Beside the
// font list stands the list of installed families, for the skin editor's font chooser.
//
// UI thread only: neither list is locked (the font list is created thread-safely).
#include "ObjectBase/RCPtr.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LFont : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;

    // Style bits, as the GDI+ renderer passes them on.
    static constexpr std::int32_t kBold = 1;
    static constexpr std::int32_t kItalic = 2;
    static constexpr std::int32_t kUnderline = 4;
    static constexpr std::int32_t kStrikeout = 8;

    // The newest font whose name equals the name (ignoring case), whose size equals the size
    // exactly (a NaN never matches) and whose style is the style; a new font when there is none.
    // A font found under another case of its name keeps the spelling it was made with.
    static ConstRCPtr<LFont> GetFont(const String& name, float size, std::int32_t style);
    // The font's serial number (the first font made is 1); 0 for an empty pointer.
    static std::int32_t GetUniqueID(const ConstRCPtr<LFont>& font);
    // Every font made, oldest first.
    static RCPtrArray<LFont>& GetFontList();
    // Whether a family of that name (ignoring case) is installed; Windows names that the
    // system maps to an installed metric-compatible family count as installed.
    static bool IsFontInstalled(const String& name);
    // The installed family names, enumerated on first use.
    static const StringArrayT<wchar_t, char>& GetInstalledFamilies();
    // Forgets the installed families, so that the next question enumerates them again (after
    // fonts were installed, or when tests change the system's fonts).
    static void ResetInstalledFamilies();

    LFont(const LFont&) = delete;
    LFont& operator=(const LFont&) = delete;

    const String& GetName() const { return mName; }
    float GetSize() const { return mSize; }
    std::int32_t GetStyle() const { return mStyle; }
    std::int32_t GetID() const { return mUniqueId; }

    // Line height in pixels, the baseline's distance to the top of the line (negative) and to
    // its bottom. Asked of the application's renderer on first use and kept from then on. Without
    // a renderer, or when it cannot answer, all three are 0 and nothing is kept, so a later call
    // asks again.
    std::int32_t GetLineHeight() const;
    std::int32_t GetTop() const;
    std::int32_t GetBottom() const;

    // Removes the entry of this font's (name, size, style) from the font list: 0, or E_FAIL when
    // the list has none. Fonts hold no self references, so releasing one never runs this.
    NVRESULT ReleaseSelfReferences() override;
    String ToString() const override;

private:
    LFont(const String& name, float size, std::int32_t style, std::int32_t uniqueId);
    // The index of the newest matching font in the list, or -1.
    static std::int32_t FindInList(const String& name, float size, std::int32_t style);
    bool FillMetrics() const;

    String mName;
    float mSize;
    std::int32_t mStyle;
    // -1 until the metrics are known.
    mutable std::int32_t mLineHeight = -1;
    mutable std::int32_t mTop = 0;
    mutable std::int32_t mBottom = 0;
    std::int32_t mUniqueId;
};
} // namespace NV

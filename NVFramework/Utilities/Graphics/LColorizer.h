#pragma once
// LColorizer: a colour source of the skin, one solid colour or a gradient between two colours.
// Visual parts fill with it or tint their image with it, and a look's label takes its text
// colour from it. It only describes the colours; the bitmap code turns gradients into pixels.
//
// Colorizers are shared by content through their registry (DescriptorRegistry.h): the skin
// obtains them only through FindOrCreate (a name from the descriptor or the editor) and
// FindOrCreateUnnamed (known by "*" and the content text, such as "*0:0xff2b2a2a"). A registered
// colorizer never changes its content; only adoption under a requested name changes its name.
#include "ObjectBase/LHolder.h"
#include "Utilities/Graphics/LColor.h"
#include "Utilities/Storage/DescriptorRegistry.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LColorizer : public LTaggableObject
{
public:
    using String = StringT<wchar_t, char>;

    // The values of the type field.
    static constexpr std::int32_t kSolid = 0;
    static constexpr std::int32_t kLinearGradient = 1;
    static constexpr std::int32_t kRadialGradient = 2;

    // Colorizer names are told apart exactly, also by the registry's search.
    static constexpr bool kSearchIgnoresCase = false;

    // A solid colorizer keeps no end colour and no coordinates, so that what it was given there
    // takes no part in its comparisons or its content text.
    LColorizer(const String& name, std::int32_t type, const LColor& colour, const LColor& endColour,
               float startX, float startY, float endX, float endY);

    // The registered colorizer of that name and content, an unnamed one of that content adopted
    // under the name, or a new registered one. Empty for an empty name, a name beginning with
    // "*", or a name registered with other content.
    static RCPtr<LColorizer> FindOrCreate(const String& name, std::int32_t type, const LColor& colour,
                                          const LColor& endColour, float startX, float startY, float endX,
                                          float endY);
    // A registered colorizer of that content, whatever its name, or a new one named "*" + its
    // content text. Never empty.
    static RCPtr<LColorizer> FindOrCreateUnnamed(std::int32_t type, const LColor& colour,
                                                 const LColor& endColour, float startX, float startY,
                                                 float endX, float endY);

    // Type and colour equal, and for a gradient the end colour and the four coordinates too
    // (exact float equality). The name is not content. False for the empty pointer.
    bool ContentEquals(const ConstRCPtr<LColorizer>& other) const;
    // ContentEquals and the same name, case-sensitive.
    bool IsSameAs(const ConstRCPtr<LColorizer>& other) const;
    // The registry order: type, then the colour as a packed word compared as a signed number
    // (so colours with an alpha of 0x80 or more come first), then, for gradients, the end colour
    // the same way and the coordinates, then the name in code-unit order. A packed word that
    // ties while the channels differ orders neither way.
    bool IsLess(const ConstRCPtr<LColorizer>& other) const;

    // "type:colour", and for a gradient ":endColour:startX:startY:endX:endY" with six decimals;
    // colours as LColor::ToText writes them (channels truncated, alpha first).
    String ToString() const override;
    // Leaves the registry when the last holder outside it lets go.
    NVRESULT ReleaseSelfReferences() override { return Unregister(); }
    NVRESULT Unregister();

    const String& GetName() const { return mName; }
    std::int32_t GetType() const { return mType; }
    const LColor& GetColour() const { return mColour; }
    const LColor& GetEndColour() const { return mEndColour; }
    float GetStartX() const { return mStartX; }
    float GetStartY() const { return mStartY; }
    float GetEndX() const { return mEndX; }
    float GetEndY() const { return mEndY; }

private:
    friend class DescriptorRegistry<LColorizer>;
    friend DescriptorStore<LColorizer>;

    void SetName(const String& name) { mName = name; }

    String mName;
    std::int32_t mType = kSolid;
    LColor mColour;
    LColor mEndColour;
    float mStartX = 0;
    float mStartY = 0;
    float mEndX = 0;
    float mEndY = 0;
};
} // namespace NV

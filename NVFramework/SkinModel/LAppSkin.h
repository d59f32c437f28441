#pragma once
// The application skins of the application descriptor: AppSkinName (a skin's name and the
// suffixes the skin editor gives variants), LAppSkin (one application skin: its name, font,
// string table and top-level control descriptors, each bound to it) and the operations over
// them that the skin model needs: finding a skin by name and the identifier that stands for a
// skin itself.
#include "ObjectBase/LHolder.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LFontDescriptor.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LApplicationDescriptor;
class LControlDescriptor;
class LControlIdentifier;

class AppSkinName
{
public:
    using String = StringT<wchar_t, char>;

    AppSkinName() = default;
    explicit AppSkinName(const String& skinName) : name(skinName) {}
    AppSkinName(const AppSkinName&) = default;
    AppSkinName& operator=(const AppSkinName&) = default;
    virtual ~AppSkinName() = default;

    // The name, then for a skin with suffixes "--" and the suffixes joined by "_"
    // ("Skin1--A_B"). It is the container skin name of the skin's top-level controls.
    String ToString() const;
    // As many suffixes, and the names and each pair of suffixes equal ignoring case.
    bool Equals(const AppSkinName& other) const;

    String name;
    StringArrayT<wchar_t, char> suffixes;
};

class LAppSkin : public LTaggableObject
{
public:
    using String = StringT<wchar_t, char>;
    using Controls = RCPtrArray<LControlDescriptor, 1, 0>;

    LAppSkin(const AppSkinName& name, const RCPtr<LFontDescriptor>& font, const RCPtr<LStringTable>& table,
             const Controls& controls);
    ~LAppSkin() override;

    // A new skin holding the name record, the font, the table and the descriptors; each
    // descriptor is then bound to the skin (LControlDescriptor::AttachToAppSkin), in order.
    static RCPtr<LAppSkin> Create(const AppSkinName& name, const RCPtr<LFontDescriptor>& font,
                                  const RCPtr<LStringTable>& table, const Controls& controls);

    // The skin copy: a new skin with the source's name and suffixes, its own copy of the source's
    // font (none when the source has none), the source's string table object itself (shared, not
    // copied) and a clone of every top-level control descriptor, in order, bound to the new skin.
    // Empty for an empty source.
    static RCPtr<LAppSkin> Copy(const ConstRCPtr<LAppSkin>& source);
    // Fills this skin from the source as Copy does, replacing what it held.
    void CopyFrom(const LAppSkin& source);
    // Renames the skin: the name and suffixes become the given ones, and each top-level control
    // descriptor (and its look list) is keyed anew under the new text form, keeping its control
    // name; one without a name keeps its identifier. Controls deeper down are named in their
    // containers' skins and stay as they are.
    void SetAppSkinName(const AppSkinName& name);

    // The index of the last top-level control whose name is exactly the name; -1 when none.
    std::int32_t FindControlIndex(const String& name) const;

    // The skin's name.
    String ToString() const override { return mName.name; }

    const AppSkinName& GetName() const { return mName; }
    const RCPtr<LFontDescriptor>& GetFont() const { return mFont; }
    void SetFont(const RCPtr<LFontDescriptor>& font) { mFont = font; }
    const RCPtr<LStringTable>& GetStringTable() const { return mStringTable; }
    void SetStringTable(const RCPtr<LStringTable>& table) { mStringTable = table; }
    const Controls& GetControls() const { return mControls; }
    Controls& GetControls() { return mControls; }

private:
    AppSkinName mName;
    RCPtr<LFontDescriptor> mFont;
    RCPtr<LStringTable> mStringTable;
    Controls mControls;
};

// The last application skin of the descriptor whose name Equals the name; empty when none.
RCPtr<LAppSkin> FindAppSkinByName(const ConstRCPtr<LApplicationDescriptor>& application,
                                  const AppSkinName& name);

// The identifier that stands for the application skin itself ("-App-:<name text>:-Root-"); the
// skin's own string table is kept under it.
ConstRCPtr<LControlIdentifier> GetRootIdentifier(const ConstRCPtr<LAppSkin>& skin);
} // namespace NV

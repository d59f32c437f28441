/*
 * Implements application skin names and the skin object: turning a name into text, comparing
 * names, and building, copying and renaming a skin, each of which binds its top-level control
 * descriptors back to it. Lookups run from the last entry toward the first, so a later duplicate
 * wins.
 */
#include "SkinModel/LAppSkin.h"

#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LControlIdentifier.h"

namespace NV
{
namespace
{
using String = StringT<wchar_t, char>;

bool EqualIgnoringCase(const String& a, const String& b)
{
    return a.Compare(b, false) == 0;
}
} // namespace

String AppSkinName::ToString() const
{
    String text(name);
    // The first suffix is set off by a double dash and each later one by an underscore: Skin1 with
    // the single suffix Dark gives Skin1--Dark, and a name without suffixes comes back unchanged.
    for (std::uint32_t i = 0; i < suffixes.GetCount(); ++i)
    {
        text.Append(String(i == 0 ? L"--" : L"_"));
        text.Append(*suffixes.GetAt(i));
    }
    return text;
}

bool AppSkinName::Equals(const AppSkinName& other) const
{
    // Checking the counts first lets the loop index the other's suffixes without running past its
    // end; suffixes match position by position, so the same set in another order is not equal.
    if (suffixes.GetCount() != other.suffixes.GetCount() || !EqualIgnoringCase(name, other.name))
        return false;
    for (std::uint32_t i = 0; i < suffixes.GetCount(); ++i)
    {
        if (!EqualIgnoringCase(*suffixes.GetAt(i), *other.suffixes.GetAt(i)))
            return false;
    }
    return true;
}

LAppSkin::LAppSkin(const AppSkinName& name, const RCPtr<LFontDescriptor>& font,
                   const RCPtr<LStringTable>& table, const Controls& controls)
    : mName(name), mFont(font), mStringTable(table), mControls(controls)
{
}

LAppSkin::~LAppSkin() = default;

RCPtr<LAppSkin> LAppSkin::Create(const AppSkinName& name, const RCPtr<LFontDescriptor>& font,
                                 const RCPtr<LStringTable>& table, const Controls& controls)
{
    RCPtr<LAppSkin> skin = MakeRC<LAppSkin>(name, font, table, controls);
    // Binding waits until the skin exists, so each descriptor receives a counted pointer to it;
    // empty entries are skipped.
    for (std::uint32_t i = 0; i < skin->mControls.GetCount(); ++i)
        if (LControlDescriptor* control = skin->mControls.GetAt(i)->Get())
            control->AttachToAppSkin(skin);
    return skin;
}

RCPtr<LAppSkin> LAppSkin::Copy(const ConstRCPtr<LAppSkin>& source)
{
    if (!source)
        return RCPtr<LAppSkin>::Null;
    RCPtr<LAppSkin> skin =
        MakeRC<LAppSkin>(AppSkinName(), RCPtr<LFontDescriptor>(), RCPtr<LStringTable>(), Controls());
    skin->CopyFrom(*source);
    return skin;
}

void LAppSkin::CopyFrom(const LAppSkin& source)
{
    // Copying a skin into itself does nothing, so its descriptors are not replaced by clones of
    // themselves.
    if (&source == this)
        return;
    mName = source.mName;
    mFont = source.mFont ? source.mFont->Copy() : RCPtr<LFontDescriptor>();
    // Skins copied for editing keep texts in common: a text changed in one shows in the other.
    mStringTable = source.mStringTable;
    Controls controls;
    for (std::uint32_t i = 0; i < source.mControls.GetCount(); ++i)
    {
        const RCPtr<LControlDescriptor>& control = *source.mControls.GetAt(i);
        // An empty entry stays empty, so the new list keeps the source's length and order.
        controls.Append(control ? control->Clone(String()) : RCPtr<LControlDescriptor>());
    }
    mControls = controls;
    const RCPtr<LAppSkin> self(this);
    for (std::uint32_t i = 0; i < mControls.GetCount(); ++i)
        if (LControlDescriptor* control = mControls.GetAt(i)->Get())
            control->AttachToAppSkin(self);
}

void LAppSkin::SetAppSkinName(const AppSkinName& name)
{
    mName.name = name.name;
    mName.suffixes = name.suffixes;
    // Each descriptor is bound again after the name fields change.
    const RCPtr<LAppSkin> self(this);
    for (std::uint32_t i = 0; i < mControls.GetCount(); ++i)
        if (LControlDescriptor* control = mControls.GetAt(i)->Get())
            control->AttachToAppSkin(self);
}

std::int32_t LAppSkin::FindControlIndex(const String& name) const
{
    // Scanning from the end returns the last match: with names A, B, A the answer is 2.
    for (std::uint32_t i = mControls.GetCount(); i-- > 0;)
    {
        const LControlDescriptor* control = mControls.GetAt(i)->Get();
        if (control && control->GetName() == name)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

RCPtr<LAppSkin> FindAppSkinByName(const ConstRCPtr<LApplicationDescriptor>& application,
                                  const AppSkinName& name)
{
    if (!application)
        return RCPtr<LAppSkin>::Null;
    const LApplicationDescriptor::Skins& skins = application->GetSkins();
    for (std::uint32_t i = skins.GetCount(); i-- > 0;)
    {
        const RCPtr<LAppSkin>& skin = *skins.GetAt(i);
        if (skin && skin->GetName().Equals(name))
            return skin;
    }
    return RCPtr<LAppSkin>::Null;
}

ConstRCPtr<LControlIdentifier> GetRootIdentifier(const ConstRCPtr<LAppSkin>& skin)
{
    if (!skin)
        return nullptr;
    // For Skin1 with suffix Dark this asks for the identifier -App-, Skin1--Dark, -Root-.
    return LControlIdentifier::FindOrCreate(String(L"-App-"), skin->GetName().ToString(), String(L"-Root-"));
}
} // namespace NV

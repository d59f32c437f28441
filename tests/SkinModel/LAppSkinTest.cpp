// Application skins and the application descriptor: the name text with suffixes, binding the
// top-level descriptors at creation, lookups of a skin by name and of a control in a skin, the
// root identifier, and the descriptor's defaults.
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinTesting.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace
{
using NV::AppSkinName;
using NV::LApplicationDescriptor;
using NV::LAppSkin;
using NV::LControlDescriptor;
using NV::RCPtr;
using SkinTesting::Utf8;

// Builds a skin name with the suffixes appended in the order given, so {A, B} and {B, A} make
// different names.
AppSkinName Name(const wchar_t* name, std::initializer_list<const wchar_t*> suffixes = {})
{
    AppSkinName record(name);
    for (const wchar_t* suffix : suffixes)
        record.suffixes.Append(NV::StringT<wchar_t, char>(suffix));
    return record;
}

class LAppSkinTest : public SkinTesting::SkinFixture
{
};

TEST_F(LAppSkinTest, NameTextAndLookupsBySkinName)
{
    // A name without suffixes prints bare; the first suffix follows "--" and later ones are joined
    // by "_".
    EXPECT_EQ(Name(L"Skin1").ToString(), "Skin1");
    EXPECT_EQ(Name(L"Skin1", {L"A"}).ToString(), "Skin1--A");
    EXPECT_EQ(Name(L"Skin1", {L"A", L"B"}).ToString(), "Skin1--A_B");

    // Three skins: the first and last have names equal up to case, and the middle one has no
    // suffixes. Their order decides which of the equal names a lookup returns.
    LApplicationDescriptor::Skins skins;
    const auto first = LAppSkin::Create(Name(L"Skin1", {L"A", L"B"}), nullptr, nullptr, LAppSkin::Controls());
    const auto plain = LAppSkin::Create(Name(L"Skin1"), nullptr, nullptr, LAppSkin::Controls());
    const auto last = LAppSkin::Create(Name(L"SKIN1", {L"a", L"b"}), nullptr, nullptr, LAppSkin::Controls());
    for (const auto& skin : {first, plain, last})
        skins.Append(skin);
    const auto application = LApplicationDescriptor::Create(L"Application", skins);

    // requested name -> skin found
    const std::pair<AppSkinName, const LAppSkin*> cases[] = {
        {Name(L"skin1", {L"A", L"B"}), last.Get()}, // ignoring case, searching from the last
        {Name(L"Skin1"), plain.Get()},
        {Name(L"Skin1", {L"A"}), nullptr}, // another number of suffixes
        {Name(L"Skin1", {L"B", L"A"}), nullptr},
        {Name(L"Skin2"), nullptr},
    };
    // Lookup ignores case yet returns the last equal skin, so the first one is never found; both
    // the count and the order of suffixes must match.
    for (const auto& [name, found] : cases)
        EXPECT_EQ(NV::FindAppSkinByName(application, name).Get(), found) << name.ToString();
    EXPECT_FALSE(NV::FindAppSkinByName(nullptr, Name(L"Skin1")));
    // The comparison itself, both ways round.
    for (const auto& [name, found] : cases)
    {
        // Where nothing is found, the requested name is compared with Skin1--A_B instead, which
        // must not equal it; Equals must give the same answer in both directions.
        const AppSkinName& candidate = found ? found->GetName() : Name(L"Skin1", {L"A", L"B"});
        EXPECT_EQ(name.Equals(candidate), found != nullptr) << name.ToString();
        EXPECT_EQ(candidate.Equals(name), found != nullptr) << name.ToString();
    }
    EXPECT_TRUE(AppSkinName().Equals(AppSkinName(AppSkinName::String(L""))));

    // A descriptor created from a name and skins lists the single locale 9 and uses 9 as its
    // language.
    EXPECT_EQ(application->GetLocales().GetCount(), 1u);
    EXPECT_EQ(*application->GetLocales().GetAt(0), 9u);
    EXPECT_EQ(application->GetLanguage(), 9u);
    EXPECT_EQ(application->GetName(), "Application");
    EXPECT_EQ(plain->ToString(), "Skin1");
}

TEST_F(LAppSkinTest, CreateBindsTheTopLevelControlsToTheSkin)
{
    LAppSkin::Controls controls;
    controls.Append(LControlDescriptor::Create(L"FirmwareUpdater.MainControl", L"mainControl", L"", L"Old"));
    controls.Append(
        LControlDescriptor::Create(L"Framework.ToolTip", L"toolTip", L"Framework.Panel", L"Other"));
    controls.Append(LControlDescriptor::Create(L"Framework.Label", L"mainControl", L"", L"Old"));
    const auto skin = LAppSkin::Create(Name(L"Skin1"), nullptr, nullptr, controls);

    // Create binds each top-level control under the "-App-" class and the skin's name, even the
    // tool tip whose record names Framework.Panel as its container.
    EXPECT_EQ(skin->GetControls().GetAt(0)->Get()->GetIdentifier()->ToString(), "-App-:Skin1:mainControl");
    EXPECT_EQ(skin->GetControls().GetAt(1)->Get()->GetIdentifier()->ToString(), "-App-:Skin1:toolTip")
        << "a child of another container becomes a top-level control";
    // With two controls named mainControl, the index of the later one, 2, is returned; the match
    // is case sensitive, so MainControl gives -1.
    EXPECT_EQ(skin->FindControlIndex(L"mainControl"), 2) << "the last of equal names";
    EXPECT_EQ(skin->FindControlIndex(L"MainControl"), -1);

    // FindOrCreate with an empty class returns the very root object, so identifiers are shared per
    // class, skin and name, and an empty class prints as "-App-".
    const auto root = NV::GetRootIdentifier(skin);
    EXPECT_EQ(root->ToString(), "-App-:Skin1:-Root-");
    EXPECT_EQ(NV::LControlIdentifier::FindOrCreate(L"", L"Skin1", L"-Root-").Get(), root.Get());
}
} // namespace

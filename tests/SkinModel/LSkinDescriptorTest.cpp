// Skin descriptors: creation with and without a control identifier, clones (skin name, shared
// child array, new look list with handles on the same bases, base-only handles), carrying look
// overrides over to every entry, the child queries and replacement, the lookup by skin
// identifier identity, the copy of the skin registered for a class and skin name, and freeing a
// deep tree.
#include "SkinModel/LSkinDescriptor.h"
#include "LookTesting.h"
#include "SkinModel/LControlDescriptor.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdint>
#include <string>
#include <utility>

namespace
{
using LookTesting::ColourPart;
using LookTesting::Docked;
using LookTesting::Handle;
using NV::LControlDescriptor;
using NV::LSkinDescriptor;
using NV::RCPtr;
using SkinTesting::Utf8;

// Makes a label control with a new layout carrying the three given orders, for the child-order
// queries.
RCPtr<LControlDescriptor> OrderedChild(const wchar_t* name, std::int32_t lOrder, std::int32_t tabStop,
                                       std::int32_t zOrder)
{
    auto child = LControlDescriptor::Create(L"Framework.Label", name, L"Framework.Panel", L"Skin1");
    child->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
    child->GetLayout()->lOrder = lOrder;
    child->GetLayout()->tabStop = tabStop;
    child->GetLayout()->zOrder = zOrder;
    return child;
}

class LSkinDescriptorTest : public SkinTesting::SkinFixture
{
};

TEST_F(LSkinDescriptorTest, CreateAndCloneShareChildrenAndLookBases)
{
    // The skin identifier reads class:name. A non-empty fourth argument also makes a control
    // identifier; with an empty one there is none.
    const auto skin = LSkinDescriptor::Create(L"Skin1", L"Framework.Panel", L"", L"Skin1", L"panel");
    EXPECT_EQ(Utf8(skin->GetSkinIdentifier()->ToString()), "Framework.Panel:Skin1");
    ASSERT_TRUE(skin->GetControlIdentifier());
    EXPECT_EQ(Utf8(skin->GetControlIdentifier()->ToString()), "-App-:Skin1:panel");
    EXPECT_FALSE(
        LSkinDescriptor::Create(L"Skin1", L"Framework.Panel", L"", L"", L"panel")->GetControlIdentifier());
    // A new skin has no look list, but it always has a child array, which starts empty.
    EXPECT_FALSE(skin->GetLookList());
    ASSERT_TRUE(skin->GetChildren());
    EXPECT_EQ(skin->GetChildren()->GetCount(), 0u);

    // Slots 0 and 2 receive handles below; slot 1 stays empty.
    const auto looks = LSkinDescriptor::LookList::Create(3);
    EXPECT_EQ(looks->GetCount(), 3u) << "a new list of empty handles";
    const auto client = Docked(ColourPart(0xFF2B2A2A, 1, 1), 15);
    const auto up = Handle(client);
    // up carries a client part override on top of its base, so the clone can be checked for
    // keeping it.
    up->SetOverrides(Docked(ColourPart(0xFF2B2A2A, 1, 1), 15, 1, 1, -1, -1), nullptr, nullptr);
    *looks->GetAt(0) = up;
    *looks->GetAt(2) = Handle(Docked(ColourPart(0xFF000000, 1, 1), 15));
    skin->SetLookList(looks);
    skin->GetChildren()->Append(OrderedChild(L"a", 0, 0, 0));
    skin->SetExternal(true);

    // An empty name keeps the skin name, and false keeps the overrides.
    const auto clone = skin->Clone(L"", false);
    EXPECT_TRUE(clone->IsExternal()) << "still kept in a file of its own";
    EXPECT_NE(clone.Get(), skin.Get());
    EXPECT_EQ(clone->GetSkinIdentifier().Get(), skin->GetSkinIdentifier().Get()) << "same skin name";
    EXPECT_EQ(clone->GetControlIdentifier().Get(), skin->GetControlIdentifier().Get());
    // Cloning shares the identifiers and the child array. Only the look list is new, holding new
    // handles on the same bases.
    EXPECT_EQ(clone->GetChildren().Get(), skin->GetChildren().Get()) << "the child array is shared";
    ASSERT_NE(clone->GetLookList().Get(), looks.Get());
    ASSERT_EQ(clone->GetLookList()->GetCount(), 3u);
    const auto* copied = clone->GetLookList()->GetAt(0)->Get();
    EXPECT_NE(copied, up.Get());
    EXPECT_EQ(copied->GetBase().Get(), up->GetBase().Get());
    EXPECT_EQ(copied->GetClientPartOverride().Get(), up->GetClientPartOverride().Get());
    EXPECT_FALSE(*clone->GetLookList()->GetAt(1)) << "an empty entry stays empty";

    // Cloning with a new name registers a new skin identifier, and true makes handles that carry
    // only their bases.
    const auto bare = skin->Clone(L"Skin2", true);
    EXPECT_EQ(Utf8(bare->GetSkinIdentifier()->ToString()), "Framework.Panel:Skin2");
    EXPECT_TRUE(bare->IsExternal());
    EXPECT_FALSE(bare->GetLookList()->GetAt(0)->Get()->GetClientPartOverride()) << "base only";

    // skin was registered first under that identifier, so the clone that shares it is not the
    // answer.
    EXPECT_EQ(LSkinDescriptor::FindBySkinIdentifier(skin->GetSkinIdentifier()).Get(), skin.Get())
        << "the first registered holder of the identifier";
    EXPECT_EQ(LSkinDescriptor::FindBySkinIdentifier(bare->GetSkinIdentifier()).Get(), bare.Get());
    // A new LSkinIdentifier object with the same text as bare's is not found, because the lookup
    // compares identifier objects.
    EXPECT_FALSE(
        LSkinDescriptor::FindBySkinIdentifier(NV::MakeRC<NV::LSkinIdentifier>(L"Framework.Panel", L"Skin2")))
        << "by identity, not by text";
}

TEST_F(LSkinDescriptorTest, CopySkinDescriptorClonesTheFirstHolderOfThePairAndFindsNothingElse)
{
    const auto up = Handle(Docked(ColourPart(0xFF2B2A2A, 1, 1), 15));
    up->SetOverrides(Docked(ColourPart(0xFF2B2A2A, 1, 1), 15, 1, 1, -1, -1), nullptr, nullptr);
    const auto first = LSkinDescriptor::Create(L"Skin1", L"Framework.Button", L"", L"", L"");
    first->SetLookList(LSkinDescriptor::LookList::Create());
    first->GetLookList()->Append(up);
    first->GetChildren()->Append(OrderedChild(L"a", 0, 0, 0));
    // A later skin of the same pair, and one of the same skin name under another class.
    const auto later = LSkinDescriptor::Create(L"Skin1", L"Framework.Button", L"", L"", L"");
    later->SetLookList(LSkinDescriptor::LookList::Create(2));
    const auto other = LSkinDescriptor::Create(L"Skin1", L"Framework.Panel", L"", L"", L"");

    // The answer is a clone of first that keeps its overrides. It shares first's identifiers and
    // children and holds new look handles on the same bases.
    const RCPtr<LSkinDescriptor> copy = LSkinDescriptor::CopySkinDescriptor(L"Framework.Button", L"Skin1");
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), first.Get()) << "a copy to edit";
    EXPECT_EQ(copy->GetSkinIdentifier().Get(), first->GetSkinIdentifier().Get());
    EXPECT_EQ(copy->GetChildren().Get(), first->GetChildren().Get());
    ASSERT_TRUE(copy->GetLookList() && copy->GetLookList()->GetCount() == 1u) << "the first holder's looks";
    const auto* look = copy->GetLookList()->GetAt(0)->Get();
    EXPECT_NE(look, up.Get());
    EXPECT_EQ(look->GetBase().Get(), up->GetBase().Get());
    EXPECT_EQ(look->GetClientPartOverride().Get(), up->GetClientPartOverride().Get()) << "overrides kept";

    // Counted before the failing lookups, to show afterwards that they leave no identifiers
    // registered.
    const std::uint32_t identifiers = NV::LSkinIdentifier::GetRegisteredCount();
    // A skin name differing only in case, an empty class, and a class with no such skin all find
    // nothing.
    for (const auto& [owner, name] : {std::pair{L"Framework.Button", L"skin1"}, std::pair{L"", L"Skin1"},
                                      std::pair{L"Framework.Label", L"Skin1"}})
        EXPECT_FALSE(LSkinDescriptor::CopySkinDescriptor(owner, name))
            << Utf8(NV::StringT<wchar_t, char>(owner)) << ":" << Utf8(NV::StringT<wchar_t, char>(name));
    EXPECT_EQ(NV::LSkinIdentifier::GetRegisteredCount(), identifiers)
        << "the identifiers made for the searches are gone again";
}

TEST_F(LSkinDescriptorTest, CopyLookOverridesFromReachesEveryEntry)
{
    const auto client = Docked(ColourPart(0xFF2B2A2A, 1, 1), 15);
    const auto inset = Docked(ColourPart(0xFF2B2A2A, 1, 1), 15, 2, 2, -2, -2);
    const auto skin = NV::MakeRC<LSkinDescriptor>(L"Skin1", L"Framework.Button", nullptr);
    const auto mine = LSkinDescriptor::LookList::Create();
    // mine holds four handles on one base and theirs holds three, each with the inset override;
    // only mine's fourth handle starts with an override.
    for (int i = 0; i < 4; ++i)
        mine->Append(Handle(client));
    skin->SetLookList(mine);
    const auto theirs = LSkinDescriptor::LookList::Create();
    for (int i = 0; i < 3; ++i)
    {
        theirs->Append(Handle(client));
        theirs->GetAt(static_cast<std::uint32_t>(i))->Get()->SetOverrides(inset, nullptr, nullptr);
    }
    mine->GetAt(3)->Get()->SetOverrides(inset, nullptr, nullptr);

    // A null list is refused.
    EXPECT_EQ(skin->CopyLookOverridesFrom(nullptr), E_INVALIDARG);
    // Overrides are copied entry by entry over the length both lists share.
    EXPECT_EQ(skin->CopyLookOverridesFrom(theirs), S_OK);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(mine->GetAt(i)->Get()->GetClientPartOverride().Get(), inset.Get()) << "entry " << i;
    EXPECT_FALSE(mine->GetAt(3)->Get()->GetClientPartOverride()) << "past the other list: cleared";
}

TEST_F(LSkinDescriptorTest, ChildQueriesAndReplacement)
{
    const auto skin = NV::MakeRC<LSkinDescriptor>(L"Skin1", L"Framework.Panel", nullptr);
    std::int32_t lOrder = -1;
    std::int32_t tabStop = -1;
    std::int32_t zOrder = -1;
    // With no children, all three maxima come out as 0.
    EXPECT_EQ(skin->GetMaxChildOrders(lOrder, tabStop, zOrder), S_OK);
    EXPECT_EQ((std::vector<std::int32_t>{lOrder, tabStop, zOrder}), (std::vector<std::int32_t>{0, 0, 0}));

    NV::RCPtrArray<LControlDescriptor> children;
    // Two children share the name "same", and every tab stop is negative.
    children.Append(OrderedChild(L"same", 3, -1, 1));
    children.Append(OrderedChild(L"other", -2, -5, 7));
    children.Append(OrderedChild(L"same", 1, -1, -4));
    const auto array = skin->GetChildren();
    // SetChildren copies into the existing array object instead of replacing it, so a pointer to
    // the array taken earlier sees the new children.
    EXPECT_EQ(skin->SetChildren(children), S_OK);
    EXPECT_EQ(skin->GetChildren().Get(), array.Get()) << "the array object stays";
    EXPECT_EQ(array->GetCount(), 3u);
    // FindChildIndex matches names exactly, case included, and answers the last match, or -1 when
    // nothing matches.
    EXPECT_EQ(skin->FindChildIndex(L"same"), 2) << "the last of equal names";
    EXPECT_EQ(skin->FindChildIndex(L"Same"), -1);
    skin->GetMaxChildOrders(lOrder, tabStop, zOrder);
    // The lOrder 3 and zOrder 7 come from the children, while the tab stops -1, -5 and -1 give 0.
    EXPECT_EQ((std::vector<std::int32_t>{lOrder, tabStop, zOrder}), (std::vector<std::int32_t>{3, 0, 7}))
        << "no child in the tab order answers 0";

    // Passing the skin's own array leaves its three children in place.
    EXPECT_EQ(skin->SetChildren(*array), S_OK) << "its own array";
    EXPECT_EQ(array->GetCount(), 3u);

    // A null identifier is refused, while setting the same identifier twice succeeds both times.
    EXPECT_EQ(skin->SetControlIdentifier(nullptr), E_INVALIDARG);
    const auto identifier = NV::LControlIdentifier::FindOrCreate(L"", L"Skin1", L"panel");
    EXPECT_EQ(skin->SetControlIdentifier(identifier), S_OK);
    EXPECT_EQ(skin->SetControlIdentifier(identifier), S_OK);
    EXPECT_EQ(skin->GetControlIdentifier().Get(), identifier.Get());
}
// A tree of descriptors is freed without nesting a call per level: one far deeper than the small
// stack of the thread that frees it could hold by nesting goes, every descriptor with it.
TEST_F(LSkinDescriptorTest, ADeepTreeIsFreedInALoop)
{
    // At each level the new skin holds the previous level's control as its child, and the new
    // control holds that skin, so the last control reaches 5000 skins and 5000 controls below it.
    constexpr int kLevels = 5000;
    RCPtr<LControlDescriptor> tree;
    for (int i = 0; i < kLevels; ++i)
    {
        const auto skin = LSkinDescriptor::Create(L"Deep", L"Framework.Panel", L"", L"", L"");
        if (tree)
            skin->GetChildren()->Append(tree);
        tree = LControlDescriptor::Create(L"Framework.Panel", L"c", L"", L"");
        tree->SetSkin(skin);
    }
    ASSERT_EQ(LSkinDescriptor::GetRegisteredCount(), static_cast<std::uint32_t>(kLevels));

    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    // The release runs on a thread with a 256 KiB stack, so a release that nested one call per
    // level would overflow it instead of passing.
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer pthread_create takes; it
    // drops the test's only reference to the top control.
    const auto drop = [](void* held) -> void*
    {
        *static_cast<RCPtr<LControlDescriptor>*>(held) = nullptr;
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, drop, &tree), 0);
    // Joining before the checks ensures the release has finished and the thread no longer touches
    // tree.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    // Both registries are empty, so every level was freed and not only the top one.
    EXPECT_EQ(LSkinDescriptor::GetRegisteredCount(), 0u);
    EXPECT_EQ(LControlDescriptor::GetRegisteredCount(), 0u);
}
} // namespace

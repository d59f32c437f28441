// Look handles: creation (refused for an empty base and while the storage builds a look),
// clones with and without the overrides, the overrides that mean "no list" and "no text", and
// the text form, which is the base's content.
#include "SkinModel/LLookDescriptor.h"
#include "LookTesting.h"
#include "SkinModel/PendingLook.h"

#include <gtest/gtest.h>

namespace
{
using LookTesting::CentredLabel;
using LookTesting::ColourPart;
using LookTesting::Docked;
using LookTesting::List;
using LookTesting::Text;
using NV::LLookDescriptor;
using NV::LLookDescriptorBase;
using NV::LLookTextDescriptor;
using NV::LNonClientList;
using NV::RCPtr;
using SkinTesting::Utf8;

// Adds nothing to SkinTesting::SkinFixture; each test here runs under its setup and teardown
// unchanged.
class LLookDescriptorTest : public SkinTesting::SkinFixture
{
};

TEST_F(LLookDescriptorTest, CreateIsRefusedForAnEmptyBaseAndWhileALookIsPending)
{
    const auto client = Docked(ColourPart(0xFF2B2A2A, 140, 31), 15);
    // With no list and no text the base holds only the client part; every later Create in this
    // test is asked for this base.
    const auto base = LLookDescriptorBase::FindOrCreate(client, nullptr, nullptr);
    EXPECT_FALSE(LLookDescriptor::Create(nullptr));

    // The pending look is a separate base, not `base`, and Create still refuses: a pending look
    // blocks it even when it is not the base being wrapped.
    NV::SetPendingLook(NV::MakeRC<LLookDescriptorBase>(L"Building", client, nullptr, nullptr));
    EXPECT_TRUE(NV::GetPendingLook());
    const RCPtr<LLookDescriptor> refused = LLookDescriptor::Create(base);
    NV::ClearPendingLook();
    EXPECT_FALSE(refused);
    // The refusal is the shared Null handle itself, compared by the pointer it holds, not merely
    // some empty handle.
    EXPECT_EQ(refused.Get(), RCPtr<LLookDescriptor>::Null.Get());
    EXPECT_FALSE(NV::GetPendingLook());

    const auto handle = LLookDescriptor::Create(base);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->GetBase().Get(), base.Get());
    // A fresh handle starts with no client, list or text override and no tag, so it reads
    // everything from its base.
    EXPECT_FALSE(handle->GetClientPartOverride() || handle->GetNonClientListOverride() ||
                 handle->GetTextOverride() || handle->GetTag());
    EXPECT_EQ(Utf8(handle->ToString()), Utf8(base->ToString()));
    EXPECT_NE(Utf8(handle->ToString()), Utf8(base->GetName())) << "the content text, not the name";

    // Clone refuses while a look is pending, here the handle's own base, just as Create does; the
    // pending look is cleared at once.
    NV::SetPendingLook(base);
    EXPECT_FALSE(handle->Clone(true)) << "a clone is made through Create";
    NV::ClearPendingLook();
}

TEST_F(LLookDescriptorTest, OverridesReplaceTheBaseElementsAndClonesShareThem)
{
    const auto labelPart = ColourPart(0xFFFFFFFF, 1, 1);
    const auto border = List(L"Border", {Docked(ColourPart(0xFF000000, 1, 1), 11, 0, 0, 0, 0, 1)});
    const auto label = Text(CentredLabel(), labelPart);
    const auto client = Docked(ColourPart(0xFF2B2A2A, 140, 31), 15);
    const auto inset = Docked(ColourPart(0xFF2B2A2A, 140, 31), 15, 2, 2, -2, -2);
    // The base holds all three elements, so each override below has a base element to hide.
    const auto handle = LLookDescriptor::Create(LLookDescriptorBase::FindOrCreate(client, border, label));

    // With no overrides, each effective getter returns the base's own object, compared by pointer.
    EXPECT_EQ(handle->GetEffectiveClientPart().Get(), client.Get());
    EXPECT_EQ(handle->GetEffectiveNonClientList().Get(), border.Get());
    EXPECT_EQ(handle->GetEffectiveText().Get(), label.Get());

    // EmptyNonClientList and NoTextDescriptor are not null: as overrides they stand for no list
    // and no text, while null overrides fall back to the base.
    handle->SetOverrides(inset, LNonClientList::EmptyNonClientList(),
                         LLookTextDescriptor::NoTextDescriptor());
    {
        // The base's own elements, whatever the overrides say.
        NV::ConstRCPtr<NV::LDockedPart> baseClient;
        // These out parameters are reused for the plain handle below, so its checks show
        // GetBaseComponents writes null for what a base lacks instead of leaving this call's
        // values.
        NV::ConstRCPtr<LNonClientList> baseList;
        NV::ConstRCPtr<LLookTextDescriptor> baseText;
        handle->GetBaseComponents(baseClient, baseList, baseText);
        EXPECT_EQ(baseClient.Get(), client.Get());
        EXPECT_EQ(baseList.Get(), border.Get());
        EXPECT_EQ(baseText.Get(), label.Get());
        const auto plain =
            LLookDescriptor::Create(LLookDescriptorBase::FindOrCreate(client, nullptr, nullptr));
        plain->GetBaseComponents(baseClient, baseList, baseText);
        EXPECT_EQ(baseClient.Get(), client.Get());
        EXPECT_FALSE(baseList || baseText) << "what the base lacks comes back empty";
    }
    // The inset replaces the base's client part, and the two sentinels come out as null effective
    // list and text.
    EXPECT_EQ(handle->GetEffectiveClientPart().Get(), inset.Get());
    EXPECT_FALSE(handle->GetEffectiveNonClientList()) << "the empty list as an override means no list";
    EXPECT_FALSE(handle->GetEffectiveText()) << "NoTextDescriptor as an override means no text";
    EXPECT_EQ(handle->GetBase()->GetClientPart().Get(), client.Get()) << "the base is never changed";

    // Clone(false) copies the overrides onto a new handle and Clone(true) copies only the base;
    // both share the one base object.
    const auto full = handle->Clone(false);
    const auto bare = handle->Clone(true);
    ASSERT_TRUE(full && bare);
    EXPECT_NE(full.Get(), handle.Get());
    EXPECT_EQ(full->GetBase().Get(), handle->GetBase().Get());
    EXPECT_EQ(full->GetClientPartOverride().Get(), inset.Get());
    // The clone holds the very NoTextDescriptor object, so its text override still means no text.
    EXPECT_EQ(full->GetTextOverride().Get(), LLookTextDescriptor::NoTextDescriptor().Get());
    EXPECT_EQ(bare->GetBase().Get(), handle->GetBase().Get());
    EXPECT_FALSE(bare->GetClientPartOverride() || bare->GetNonClientListOverride() ||
                 bare->GetTextOverride());

    // Null overrides switch each element back to the base's.
    handle->SetOverrides(nullptr, nullptr, nullptr);
    EXPECT_EQ(handle->GetEffectiveText().Get(), label.Get()) << "empty overrides clear";
    EXPECT_EQ(handle->ReleaseSelfReferences(), S_OK);
}
} // namespace

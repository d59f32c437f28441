// Look descriptor bases: the content text (the shipped skin's framed label look, and looks
// missing elements), the registry's find-or-create and naming rules as one sequence of requests,
// renaming, the name list with looks the application storage holds apart, and the look order.
#include "SkinModel/LLookDescriptorBase.h"
#include "LookTesting.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using LookTesting::CentredLabel;
using LookTesting::ColourPart;
using LookTesting::Docked;
using LookTesting::List;
using LookTesting::Text;
using NV::LLookDescriptorBase;
using NV::RCPtr;
using SkinTesting::Utf8;
using String = NV::StringT<wchar_t, char>;
using LookRegistry = NV::DescriptorRegistry<LLookDescriptorBase>;

// Expected content fragment for the CentredLabel text descriptor; the test compares it only as a
// whole string.
constexpr const char* kCentredBase64 = "AAAAAAAAAAAAAIA/AAAAAAAAAD+amRk+AAAAAJqZWT8AAAAAAAAAPw==";
// Expected text of the fixture's client docked part; the list name and the text fragment follow
// it, each after a ":".
constexpr const char* kClientText = "15:0:0:0:0:*:0:0:0:0:140:31:0:*0:0xff2b2a2a:1::0:0:0:0";

class LLookDescriptorBaseTest : public SkinTesting::SkinFixture
{
protected:
    // Storage is unhooked and every descriptor handle dropped before the base fixture's own
    // teardown runs.
    void TearDown() override
    {
        LookRegistry::SetSharedStorage(nullptr);
        grey = nullptr;
        client = nullptr;
        other = nullptr;
        border = nullptr;
        labelPart = nullptr;
        label = nullptr;
        SkinFixture::TearDown();
    }

    // Members are built in declaration order, so grey exists before client and other use it, and
    // labelPart before label.
    RCPtr<NV::LVisualPartDescriptor> grey = ColourPart(0xFF2B2A2A, 140, 31);
    RCPtr<NV::LDockedPart> client = Docked(grey, 15);
    // other wraps the same colour part as client with different numbers, giving different content
    // that the "ButtonUp" name later refuses.
    RCPtr<NV::LDockedPart> other = Docked(grey, 15, 1, 1, -1, -1);
    RCPtr<NV::LNonClientList> border =
        List(L"SingleBlackBorder", {Docked(ColourPart(0xFF000000, 1, 1), 11, 0, 0, 0, 0, 1)});
    RCPtr<NV::LVisualPartDescriptor> labelPart = ColourPart(0xFFFFFFFF, 1, 1, L"LabelText");
    RCPtr<NV::LLookTextDescriptor> label = Text(CentredLabel(), labelPart);
};

TEST_F(LLookDescriptorBaseTest, ContentTextJoinsThePresentElements)
{
    // Content joins client text, list name, text fragment and "LabelText" with ":"; an unnamed
    // look's name is "*" followed by that content.
    const auto framed = LLookDescriptorBase::FindOrCreate(client, border, label);
    const std::string content =
        std::string(kClientText) + ":SingleBlackBorder:" + kCentredBase64 + ":LabelText";
    EXPECT_EQ(Utf8(framed->ToString()), content);
    EXPECT_EQ(Utf8(framed->GetName()), "*" + content);

    // A missing element is left out together with its separator.
    EXPECT_EQ(Utf8(LLookDescriptorBase::FindOrCreate(client, nullptr, nullptr)->ToString()), kClientText);
    EXPECT_EQ(Utf8(LLookDescriptorBase::FindOrCreate(client, nullptr, label)->ToString()),
              std::string(kClientText) + ":" + kCentredBase64 + ":LabelText")
        << "no empty field where the list is missing";
    EXPECT_EQ(Utf8(LLookDescriptorBase::FindOrCreate(client, border, nullptr)->ToString()),
              std::string(kClientText) + ":SingleBlackBorder");
}

TEST_F(LLookDescriptorBaseTest, RegistrySharesContentAndBindsEachNameToOneContent)
{
    // Equal content is one "*" object, also through an equal but separate text descriptor.
    const auto first = LLookDescriptorBase::FindOrCreate(client, border, label);
    // A separate but equal text descriptor resolves to the same entry, so the registry matches
    // content, not object identity.
    const auto again = LLookDescriptorBase::FindOrCreate(client, border, Text(CentredLabel(), labelPart));
    EXPECT_EQ(first.Get(), again.Get());
    EXPECT_EQ(LookRegistry::GetCount(), 1u);

    // Naming adopts the unnamed look in place: its earlier holders see the name.
    const auto named = LLookDescriptorBase::FindOrCreateWithName(L"ButtonUp", client, border, label);
    EXPECT_EQ(named.Get(), first.Get());
    EXPECT_EQ(Utf8(first->GetName()), "ButtonUp");
    EXPECT_EQ(LookRegistry::GetCount(), 1u);

    // The same name with the same content answers it; with other content it is refused.
    EXPECT_EQ(LLookDescriptorBase::FindOrCreateWithName(L"ButtonUp", client, border, label).Get(),
              first.Get());
    // other has different client content, so the name already bound to first's content yields a
    // null handle.
    EXPECT_FALSE(LLookDescriptorBase::FindOrCreateWithName(L"ButtonUp", other, border, label));

    // An unnamed request after the naming answers the named look.
    EXPECT_EQ(LLookDescriptorBase::FindOrCreate(client, border, label).Get(), first.Get());

    // A second name for the same content is a second look: a named look is never renamed by it.
    const auto second = LLookDescriptorBase::FindOrCreateWithName(L"ButtonDown", client, border, label);
    // Stops the test if no look came back, since the later checks count on two entries.
    ASSERT_TRUE(second);
    EXPECT_NE(second.Get(), first.Get());
    EXPECT_EQ(Utf8(first->GetName()), "ButtonUp");

    // Refusals: empty or "*" names, an empty client part.
    EXPECT_FALSE(LLookDescriptorBase::FindOrCreateWithName(L"", client, nullptr, nullptr));
    EXPECT_FALSE(LLookDescriptorBase::FindOrCreateWithName(L"*x", client, nullptr, nullptr));
    EXPECT_FALSE(LLookDescriptorBase::FindOrCreateWithName(L"NoClient", nullptr, border, label));
    // A null client part is refused without a name too; the count of two shows no refusal added an
    // entry.
    EXPECT_FALSE(LLookDescriptorBase::FindOrCreate(nullptr, border, label));
    EXPECT_EQ(LookRegistry::GetCount(), 2u);

    // Looks of equal content sit side by side, ordered by name.
    ASSERT_EQ(LookRegistry::GetCount(), 2u);
    // Both looks share content, so the order falls back to names and "ButtonDown" comes first.
    EXPECT_EQ(Utf8(LookRegistry::GetAt(0)->GetName()), "ButtonDown");
    EXPECT_EQ(Utf8(LookRegistry::GetAt(1)->GetName()), "ButtonUp");

    // With false the lookup stays in the registry; it matches names exactly.
    EXPECT_EQ(LLookDescriptorBase::FindByName(L"ButtonUp", false).Get(), first.Get());
    EXPECT_FALSE(LLookDescriptorBase::FindByName(L"buttonup", false)) << "names are exact";
}

TEST_F(LLookDescriptorBaseTest, RenameAndNameLists)
{
    const auto up = LLookDescriptorBase::FindOrCreateWithName(L"Up", client, nullptr, nullptr);
    const auto unnamed = LLookDescriptorBase::FindOrCreate(other, nullptr, nullptr);

    // A look the application storage holds apart, outside the registry.
    class LStorage : public NV::ISharedComponentStorage<LLookDescriptorBase>
    {
    public:
        RCPtr<LLookDescriptorBase> stored;
        // The storage answers only its own look's exact name and a null handle otherwise.
        RCPtr<LLookDescriptorBase> FindShared(const String& name) const override
        {
            return name == stored->GetName() ? stored : RCPtr<LLookDescriptorBase>::Null;
        }
        // "Up" is also in the registry, so this list checks that a name listed twice is merged.
        void GetSharedNames(NV::StringArrayT<wchar_t, char>& names) const override
        {
            names.Append(stored->GetName());
            names.Append(String(L"Up"));
        }
    };
    auto storage = NV::MakeRC<LStorage>();
    // Built directly with MakeRC, this look never enters the registry; only the storage reaches
    // it.
    storage->stored = NV::MakeRC<LLookDescriptorBase>(L"Stored", client, nullptr, nullptr);
    LookRegistry::SetSharedStorage(storage);

    // With true the lookup reaches the storage, with false only the registry, where "Stored" is
    // absent.
    EXPECT_EQ(LLookDescriptorBase::FindByName(L"Stored", true).Get(), storage->stored.Get());
    EXPECT_FALSE(LLookDescriptorBase::FindByName(L"Stored", false));

    NV::StringArrayT<wchar_t, char> names;
    // Two names come back: "Stored", then "Up" once; the unnamed look, whose name starts with "*",
    // is not listed.
    ASSERT_EQ(LLookDescriptorBase::GetNamedLookNames(names, false), 2);
    EXPECT_EQ(Utf8(*names.GetAt(0)), "Stored");
    EXPECT_EQ(Utf8(*names.GetAt(1)), "Up") << "a stored name already listed appears once";
    EXPECT_EQ(LLookDescriptorBase::GetNamedLookNames(names, true), 3);

    // new name -> result
    const std::pair<const wchar_t*, NVRESULT> refusals[] = {
        {L"", E_INVALIDARG}, {L"*Up", E_INVALIDARG}, {L"Up", E_INVALIDARG}, {L"Stored", E_INVALIDARG}};
    // The new name is refused when empty, when it starts with "*", when it is the look's current
    // name, or when only the storage holds it.
    for (const auto& [name, result] : refusals)
        EXPECT_EQ(LLookDescriptorBase::Rename(L"Up", name), result) << Utf8(name);
    // A missing source look yields E_FAIL, apart from the E_INVALIDARG of a bad new name.
    EXPECT_EQ(LLookDescriptorBase::Rename(L"Missing", L"Fresh"), E_FAIL);
    EXPECT_EQ(LLookDescriptorBase::Rename(L"Up", L"Pressed"), S_OK);
    EXPECT_EQ(Utf8(up->GetName()), "Pressed");
    // The unnamed look's "*" content name is accepted as the source of a rename.
    EXPECT_EQ(LLookDescriptorBase::Rename(unnamed->GetName(), L"Other"), S_OK)
        << "an unnamed look can be named";
    EXPECT_EQ(Utf8(unnamed->GetName()), "Other");
}

TEST_F(LLookDescriptorBaseTest, OrderIsContentThenNameWithEmptyElementsFirst)
{
    // Looks are built outside the registry so cases can hold equal content without being merged;
    // the name defaults to "n".
    const auto make = [](const RCPtr<NV::LDockedPart>& c, const RCPtr<NV::LNonClientList>& l,
                         const RCPtr<NV::LLookTextDescriptor>& t, const wchar_t* name = L"n")
    {
        return NV::MakeRC<LLookDescriptorBase>(name, c, l, t);
    };
    struct Case
    {
        RCPtr<LLookDescriptorBase> first;
        RCPtr<LLookDescriptorBase> second;
        const char* why;
    };
    // Order compares client part, list and text in turn, a missing element sorting before a
    // present one; names decide only when all content is equal.
    const Case cases[] = {
        {make(nullptr, border, label), make(client, nullptr, nullptr), "no client part first"},
        {make(client, nullptr, label), make(client, border, nullptr), "then no list first"},
        {make(client, border, nullptr), make(client, border, label), "then no text first"},
        {make(client, border, label, L"A"), make(client, border, label, L"B"), "then the names"},
    };
    for (const Case& c : cases)
    {
        // IsLess is strict and IsNotAfter allows equality, so each pair is checked both ways with
        // both.
        EXPECT_TRUE(c.first->IsLess(c.second)) << c.why;
        EXPECT_FALSE(c.second->IsLess(c.first)) << c.why;
        EXPECT_TRUE(c.first->IsNotAfter(c.second)) << c.why;
        EXPECT_FALSE(c.second->IsNotAfter(c.first)) << c.why;
    }
    const auto look = make(client, border, label);
    // Equal content and name give IsNotAfter true and IsLess false.
    EXPECT_TRUE(look->IsNotAfter(make(client, border, label))) << "equal content and name";
    EXPECT_FALSE(look->IsLess(make(client, border, label)));
    // ContentEquals ignores the name, so "other name" still matches.
    EXPECT_TRUE(look->ContentEquals(make(client, border, label, L"other name")));
    // A null argument makes both IsLess and ContentEquals false.
    EXPECT_FALSE(look->IsLess(nullptr)) << "an empty look is never greater";
    EXPECT_FALSE(look->ContentEquals(nullptr));
}
} // namespace

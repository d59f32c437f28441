// Skin identifiers and control identifiers: one object per text form (the empty owner and
// "-App-" alike, keeping the first caller's owner), exact names, the registry sorted by text,
// release with the last holder, and the identifiers' equality and order.
#include "SkinModel/LSkinIdentifier.h"
#include "SkinModel/LControlIdentifier.h"
#include "SkinTesting.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using NV::LControlIdentifier;
using NV::LSkinIdentifier;
using NV::RCPtr;
using SkinTesting::Utf8;

// Reads the registry by index from 0 up to the count, so the vector keeps the registry's own order
// and shows how it is sorted.
std::vector<std::string> RegisteredSkinTexts()
{
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < LSkinIdentifier::GetRegisteredCount(); ++i)
        texts.push_back(Utf8(LSkinIdentifier::GetRegisteredAt(i)->ToString()));
    return texts;
}

class LSkinIdentifierTest : public SkinTesting::SkinFixture
{
};

TEST_F(LSkinIdentifierTest, TheApplicationOwnerIsOneIdentifierKeepingTheFirstOwnerText)
{
    // first owner, second owner -> owner text both get
    const std::pair<const wchar_t*, const wchar_t*> orders[] = {{L"", L"-App-"}, {L"-App-", L""}};
    // The holders a and b live only inside the loop body, so the identifier is released before the
    // second order starts and each pass creates it afresh; that is why the owner kept differs:
    // empty in the first pass, "-App-" in the second.
    for (const auto& [first, second] : orders)
    {
        const auto a = LSkinIdentifier::FindOrCreate(first, L"Skin1");
        const auto b = LSkinIdentifier::FindOrCreate(second, L"Skin1");
        EXPECT_EQ(a.Get(), b.Get());
        EXPECT_EQ(b->ToString(), "-App-:Skin1");
        EXPECT_EQ(b->GetOwnerName(), first) << "the first caller's owner stays";
        EXPECT_EQ(LSkinIdentifier::GetRegisteredCount(), 1u);
    }
    EXPECT_EQ(LSkinIdentifier::GetRegisteredCount(), 0u) << "released with the last holder";
}

TEST_F(LSkinIdentifierTest, RegistryIsSortedByTextAndNamesAreExact)
{
    const auto b = LSkinIdentifier::FindOrCreate(L"B", L"x");
    const auto a = LSkinIdentifier::FindOrCreate(L"A", L"x");
    auto c = LSkinIdentifier::FindOrCreate(L"C", L"x");
    const auto upper = LSkinIdentifier::FindOrCreate(L"B", L"X");
    EXPECT_NE(upper.Get(), b.Get()) << "names differing in case are two identifiers";
    // The expected order puts "B:X" before "B:x", as a comparison of character codes would, since
    // 'X' is below 'x'.
    EXPECT_EQ(RegisteredSkinTexts(), (std::vector<std::string>{"A:x", "B:X", "B:x", "C:x"}));
    // A repeated request returns the registered object and adds no entry.
    EXPECT_EQ(LSkinIdentifier::FindOrCreate(L"B", L"x").Get(), b.Get());

    // Dropping the only holder of "C:x" removes it from the registry at once.
    c = nullptr;
    EXPECT_EQ(RegisteredSkinTexts(), (std::vector<std::string>{"A:x", "B:X", "B:x"}));

    // Equals compares content, so an identifier made separately with the same owner and name
    // matches the registered one; a null argument gives false.
    EXPECT_TRUE(a->Equals(NV::MakeRC<LSkinIdentifier>(L"A", L"x")));
    EXPECT_FALSE(a->Equals(nullptr));
    // IsNotAfter behaves as less-or-equal in text order: true for equal arguments, false when the
    // second comes first.
    EXPECT_TRUE(LSkinIdentifier::IsNotAfter(a, b));
    EXPECT_TRUE(LSkinIdentifier::IsNotAfter(a, a));
    EXPECT_FALSE(LSkinIdentifier::IsNotAfter(b, a));
}

TEST_F(LSkinIdentifierTest, ControlIdentifiersAreInternedByText)
{
    const auto top = LControlIdentifier::FindOrCreate(L"", L"Skin1", L"mainControl");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->ToString(), "-App-:Skin1:mainControl");
    EXPECT_EQ(LControlIdentifier::FindOrCreate(L"-App-", L"Skin1", L"mainControl").Get(), top.Get());
    // The owner was given empty, so the container class name stays empty even though the text
    // shows "-App-".
    EXPECT_TRUE(top->GetContainerClassName().IsEmpty());

    const auto child = LControlIdentifier::FindOrCreate(L"Framework.Panel", L"Skin1", L"label");
    EXPECT_EQ(child->ToString(), "Framework.Panel:Skin1:label");
    EXPECT_EQ(child->GetContainerClassName(), "Framework.Panel");
    EXPECT_EQ(child->GetContainerSkinName(), "Skin1");
    EXPECT_NE(LControlIdentifier::FindOrCreate(L"Framework.Panel", L"Skin1", L"Label").Get(), child.Get());

    // The count is read first so the check below shows that the refused request added no entry.
    const std::uint32_t before = LControlIdentifier::GetRegisteredCount();
    EXPECT_FALSE(LControlIdentifier::FindOrCreate(L"Framework.Panel", L"Skin1", L""));
    EXPECT_EQ(LControlIdentifier::GetRegisteredCount(), before) << "an empty name registers nothing";
}
} // namespace

// Non-client lists: the list's own order and sharing whatever order the docked parts come in,
// the content text sorted as text, the named requests (the empty name that means "no list",
// refusals, adoption, names differing in case), the registry order over random requests, and
// release of everything with the last holder.
#include "SkinModel/LNonClientList.h"
#include "SkinTesting.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using NV::ConstRCPtr;
using NV::LColorizer;
using NV::LDockedPart;
using NV::LDockPlacement;
using NV::LNonClientList;
using NV::LVisualPartDescriptor;
using NV::RCPtr;
using SkinTesting::Colour;
using SkinTesting::Utf8;
using NonClientRegistry = NV::DescriptorRegistry<LNonClientList>;
using DockedParts = LNonClientList::DockedParts;

// Copies the given pointers, null entries included, into the array type the list takes.
DockedParts Parts(std::initializer_list<ConstRCPtr<LDockedPart>> parts)
{
    DockedParts array;
    for (const auto& part : parts)
        array.Append(part);
    return array;
}

// Lists the docked parts in the order the list holds them, as raw pointers, so lists can be
// compared by the identity of their parts.
std::vector<const LDockedPart*> Held(const LNonClientList& list)
{
    std::vector<const LDockedPart*> held;
    for (std::uint32_t i = 0; i < list.GetDockedParts().GetCount(); ++i)
        held.push_back(list.GetDockedParts().GetAt(i)->Get());
    return held;
}

LDockPlacement SizedPlacement(std::int32_t mask, std::int32_t width, std::int32_t height)
{
    // Only a positive size sets its flag; a width or height of 0 leaves that dimension unset.
    LDockPlacement placement{mask};
    placement.hasWidth = width > 0;
    placement.width = width;
    placement.hasHeight = height > 0;
    placement.height = height;
    return placement;
}

// The one-pixel border of the shipped skin: four edges of one grey colour part.
struct Border
{
    // All four edges share one visual part, so only their placements tell them apart.
    RCPtr<LVisualPartDescriptor> grey = LVisualPartDescriptor::FindOrCreateEx(
        LColorizer::FindOrCreateUnnamed(0, Colour(0xFF4D4D4D), {}, 0, 0, 0, 0), {64, 37}, 1, 1.0f, {});
    RCPtr<LDockedPart> left = LDockedPart::Create(grey, SizedPlacement(11, 1, 0));
    RCPtr<LDockedPart> top = LDockedPart::Create(grey, SizedPlacement(7, 0, 1));
    RCPtr<LDockedPart> right = LDockedPart::Create(grey, SizedPlacement(14, 1, 0));
    RCPtr<LDockedPart> bottom = LDockedPart::Create(grey, SizedPlacement(13, 0, 1));
};

class LNonClientListTest : public SkinTesting::SkinFixture
{
protected:
    // Runs after each test. Every list and docked part the test made must be gone from its
    // registry by then, so each test also checks that nothing keeps a stray reference.
    void TearDown() override
    {
        EXPECT_EQ(NonClientRegistry::GetCount(), 0u) << "every non-client list was released";
        EXPECT_EQ(NV::DescriptorRegistry<LDockedPart>::GetCount(), 0u) << "every docked part was released";
        SkinFixture::TearDown();
    }
};

TEST_F(LNonClientListTest, BorderHeldInDockedPartOrderAndNamedByItsTextsSortedAsText)
{
    const Border b;
    const auto list = LNonClientList::FindOrCreateUnnamed(Parts({b.left, b.top, b.right, b.bottom}));
    ASSERT_TRUE(list);
    // One part, so the masks order the list: 7, 11, 13, 14.
    EXPECT_EQ(Held(*list),
              (std::vector<const LDockedPart*>{b.top.Get(), b.left.Get(), b.bottom.Get(), b.right.Get()}));
    // As text, "7..." comes after "14...".
    const std::string text = "11:0:0:0:0:W1:*:0:0:0:0:64:37:1:*0:0xff4d4d4d:1::0:0:0:0"
                             "13:0:0:0:0:H1:*:0:0:0:0:64:37:1:*0:0xff4d4d4d:1::0:0:0:0"
                             "14:0:0:0:0:W1:*:0:0:0:0:64:37:1:*0:0xff4d4d4d:1::0:0:0:0"
                             "7:0:0:0:0:H1:*:0:0:0:0:64:37:1:*0:0xff4d4d4d:1::0:0:0:0";
    // ToString joins the parts' texts with nothing between them, and an unnamed list's name is
    // that text after a '*'.
    EXPECT_EQ(list->ToString(), text);
    EXPECT_EQ(list->GetName(), "*" + text);
}

TEST_F(LNonClientListTest, OrderOfTheGivenPartsMakesNoDifference)
{
    const Border b;
    const std::vector<RCPtr<LDockedPart>> given = {b.left, b.top, b.right, b.bottom};
    const auto first = LNonClientList::FindOrCreateUnnamed(Parts({b.left, b.top, b.right, b.bottom}));
    const auto named =
        LNonClientList::FindOrCreate(L"SingleBlackBorder", Parts({b.bottom, b.left, b.top, b.right}));
    EXPECT_EQ(named, first) << "the named request adopts the unnamed list";
    // The order starts sorted, so next_permutation walks all 24 orders of the four parts before it
    // returns false.
    std::vector<std::size_t> order = {0, 1, 2, 3};
    do
    {
        DockedParts parts;
        for (const std::size_t i : order)
            parts.Append(given[i]);
        // A list built directly with an empty name sorts its parts the same way as the registered
        // list.
        const LNonClientList built(L"", parts);
        EXPECT_EQ(Held(built), Held(*first));
        // Every order finds the same registered list, both unnamed and under the name it adopted.
        EXPECT_EQ(LNonClientList::FindOrCreateUnnamed(parts), first);
        EXPECT_EQ(LNonClientList::FindOrCreate(L"SingleBlackBorder", parts), first);
    } while (std::next_permutation(order.begin(), order.end()));

    // Empty entries are dropped; a docked part given twice is held twice, side by side.
    const LNonClientList twice(L"", Parts({b.top, nullptr, b.left, b.top}));
    EXPECT_EQ(Held(twice), (std::vector<const LDockedPart*>{b.top.Get(), b.top.Get(), b.left.Get()}));
}

TEST_F(LNonClientListTest, NamedRequests)
{
    const Border b;
    const auto border = LNonClientList::FindOrCreate(L"Border", Parts({b.left, b.right}));
    ASSERT_TRUE(border);
    EXPECT_EQ(border->GetName(), "Border");
    // Counted after Border is registered; none of the requests below may add to it.
    const std::uint32_t registered = NonClientRegistry::GetCount();

    // description, answer, expected (empty for a refusal)
    const std::tuple<const char*, RCPtr<LNonClientList>, RCPtr<LNonClientList>> cases[] = {
        {"empty name, no parts", LNonClientList::FindOrCreate(L"", Parts({})),
         LNonClientList::EmptyNonClientList()},
        {"empty name, only empty entries", LNonClientList::FindOrCreate(L"", Parts({nullptr})),
         LNonClientList::EmptyNonClientList()},
        {"empty name with parts", LNonClientList::FindOrCreate(L"", Parts({b.top})), nullptr},
        {"content name", LNonClientList::FindOrCreate(L"*Border", Parts({b.left, b.right})), nullptr},
        {"name taken by other content", LNonClientList::FindOrCreate(L"Border", Parts({b.left})), nullptr},
        {"same name and content", LNonClientList::FindOrCreate(L"Border", Parts({b.right, b.left})), border},
        {"unnamed, equal content", LNonClientList::FindOrCreateUnnamed(Parts({b.left, b.right})), border},
    };
    // An empty name with no parts, or with only null entries, answers the shared empty list. An
    // empty name with parts, a name starting with '*', and a name held by other content are all
    // refused with null. A request matching a held list's name and content, or an unnamed request
    // matching its content, answers that list.
    for (const auto& [what, answer, expected] : cases)
        EXPECT_EQ(answer, expected) << what;
    EXPECT_EQ(NonClientRegistry::GetCount(), registered) << "nothing registered by these requests";
    EXPECT_TRUE(LNonClientList::EmptyNonClientList()->GetName().IsEmpty());
    EXPECT_EQ(LNonClientList::EmptyNonClientList()->GetDockedParts().GetCount(), 0u);

    // A name differing only in case is another list, found by its own name.
    const auto shouted = LNonClientList::FindOrCreate(L"BORDER", Parts({b.left, b.right}));
    ASSERT_TRUE(shouted);
    EXPECT_NE(shouted, border);
    // IsSameAs compares content only, and neither list sorts before the other, so names differing
    // only in case do not change the order.
    EXPECT_TRUE(shouted->IsSameAs(border));
    EXPECT_FALSE(shouted->IsLess(border) || border->IsLess(shouted));
    // FindByName finds BORDER and Border each as its own list.
    EXPECT_EQ(LNonClientList::FindByName(L"BORDER", false), shouted);
    EXPECT_EQ(LNonClientList::FindByName(L"Border", false), border);

    // An unnamed request without parts registers "*".
    const auto none = LNonClientList::FindOrCreateUnnamed(Parts({}));
    EXPECT_EQ(none->GetName(), "*");
    // This is a registered list of its own, distinct from the shared empty list that an empty name
    // answers.
    EXPECT_NE(none, LNonClientList::EmptyNonClientList());
    EXPECT_EQ(LNonClientList::FindByName(L"*", false), none);

    NV::StringArrayT<wchar_t, char> names;
    // Border and BORDER are counted here, but the "*" list registered above is not.
    EXPECT_EQ(LNonClientList::GetNamedNames(names, false), 2);
    // Renaming BORDER to Frame succeeds. Renaming it on to Border is refused while the other list
    // holds that name, so the list keeps Frame.
    EXPECT_EQ(LNonClientList::Rename(L"BORDER", L"Frame"), S_OK);
    EXPECT_EQ(LNonClientList::Rename(L"Frame", L"Border"), E_INVALIDARG);
    EXPECT_EQ(shouted->GetName(), "Frame");
}

TEST_F(LNonClientListTest, OrderCountsPartsFirstAndNamesLastIgnoringCase)
{
    const Border b;
    // one has a single part and the others two. two and sameParts hold equal parts and differ only
    // by name. lowerPart differs from two in its second held part, left (mask 11) against right
    // (mask 14).
    const auto one = LNonClientList::FindOrCreate(L"Zed", Parts({b.right}));
    const auto two = LNonClientList::FindOrCreate(L"Alpha", Parts({b.top, b.right}));
    const auto sameParts = LNonClientList::FindOrCreate(L"beta", Parts({b.top, b.right}));
    const auto lowerPart = LNonClientList::FindOrCreate(L"Gamma", Parts({b.top, b.left}));
    // less, greater
    const std::tuple<RCPtr<LNonClientList>, RCPtr<LNonClientList>> ordered[] = {
        {one, two}, {two, sameParts}, {lowerPart, two}, {LNonClientList::EmptyNonClientList(), one}};
    // Each pair must be strictly ordered, one way only.
    for (const auto& [less, greater] : ordered)
    {
        EXPECT_TRUE(less->IsLess(greater)) << less->GetName() << " < " << greater->GetName();
        EXPECT_FALSE(greater->IsLess(less)) << greater->GetName() << " < " << less->GetName();
    }
    EXPECT_FALSE(one->IsLess(nullptr));
    EXPECT_FALSE(one->ContentEquals(nullptr));
}

// Random requests over a few docked parts: the registry stays sorted, holds no two lists of equal
// content under names equal ignoring case, and asking again for a held list's content and name
// answers that list.
TEST_F(LNonClientListTest, RandomRequestsKeepTheRegistrySortedAndShared)
{
    // The fixed seed makes the 500 steps the same on every run, so a failing step number can be
    // replayed.
    std::mt19937 random(5);
    // pick(n) answers a value from 0 to n-1.
    const auto pick = [&](int n)
    {
        return static_cast<std::int32_t>(random() % static_cast<unsigned>(n));
    };
    const Border b;
    const auto white = LVisualPartDescriptor::FindOrCreateEx(
        LColorizer::FindOrCreateUnnamed(0, Colour(0xFFFFFFFF), {}, 0, 0, 0, 0), {8, 8}, 0, 1.0f, {});
    // The pool holds the four border parts and a white part with no size set.
    const RCPtr<LDockedPart> pool[] = {b.left, b.top, b.right, b.bottom,
                                       LDockedPart::Create(white, SizedPlacement(0, 0, 0))};
    // Three of the six names are empty, so about half the requests are unnamed; Frame and FRAME
    // differ only in case.
    const wchar_t* names[] = {L"", L"", L"", L"Frame", L"FRAME", L"Shadow"};

    std::vector<RCPtr<LNonClientList>> held;
    for (int step = 0; step < 500; ++step)
    {
        DockedParts parts;
        // Zero to three parts, drawn from the pool with repeats allowed.
        for (int i = pick(4); i > 0; --i)
            parts.Append(pool[pick(5)]);
        const NV::StringT<wchar_t, char> name = names[pick(6)];
        const auto list = name.IsEmpty() ? LNonClientList::FindOrCreateUnnamed(parts)
                                         : LNonClientList::FindOrCreate(name, parts);
        // Only unnamed requests must succeed; a named request may be refused, for instance when
        // its name is held by other content.
        if (name.IsEmpty())
        {
            ASSERT_TRUE(list) << "step " << step;
        }
        if (list)
            held.push_back(list);
        // About one step in three drops a held list, so lists leave the registry while others are
        // still being added.
        if (pick(3) == 0 && !held.empty())
            held.erase(held.begin() + pick(static_cast<int>(held.size())));

        const std::uint32_t n = NonClientRegistry::GetCount();
        // For each adjacent pair of registry entries, the right one may not sort before the left,
        // and the two may not share both content and name.
        for (std::uint32_t i = 0; i + 1 < n; ++i)
        {
            const auto left = NonClientRegistry::GetAt(i);
            const auto right = NonClientRegistry::GetAt(i + 1);
            ASSERT_FALSE(right->IsLess(left)) << "step " << step << " at " << i;
            ASSERT_FALSE(left->IsSameAs(right) && left->GetName() == right->GetName()) << "step " << step;
        }
    }
    // Every list still held must be found again from a copy of its own parts, through the kind of
    // request its name calls for: a leading '*' marks an unnamed list.
    for (const auto& list : held)
    {
        const auto again = DockedParts(list->GetDockedParts());
        if (list->GetName().GetBuffer()[0] == L'*')
            EXPECT_EQ(LNonClientList::FindOrCreateUnnamed(again), list) << list->GetName();
        else
            EXPECT_EQ(LNonClientList::FindOrCreate(list->GetName(), again), list) << list->GetName();
    }
}
} // namespace

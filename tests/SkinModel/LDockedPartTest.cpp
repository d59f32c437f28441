// Docked parts: the placement a descriptor entry gives, the content text, which requests share
// one docked part, the registry order as a strict order over random requests (part descriptors
// whose names differ only in case included), and the part descriptor kept alive by its docked
// part.
#include "SkinModel/LDockedPart.h"
#include "SkinTesting.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using NV::LColorizer;
using NV::LDockedPart;
using NV::LDockPlacement;
using NV::LVisualPartDescriptor;
using NV::RCPtr;
using SkinTesting::Colour;
using SkinTesting::Utf8;
using DockedRegistry = NV::DescriptorRegistry<LDockedPart>;
using Offset = std::optional<std::int32_t>;

// Both the colorizer and the part descriptor are reached through their FindOrCreate entry points,
// so within one test the same ARGB value and size are expected to answer the same registered
// descriptor. The descriptor has no name, which is why its content text in
// ContentTextIsPlacementAndPartName spells out its fields instead.
RCPtr<LVisualPartDescriptor> ColourPartDescriptor(std::uint32_t argb, std::int32_t width, std::int32_t height)
{
    return LVisualPartDescriptor::FindOrCreateEx(
        LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, Colour(argb), {}, 0, 0, 0, 0), {width, height}, 1,
        1.0f, {});
}

// An offset or size left out as an empty Offset gives a false has-flag and a value of 0. For
// example, DockPlacement(11, 0, 0, 0, 0, 1) has hasWidth true with width 1, and hasHeight false
// with height 0.
LDockPlacement DockPlacement(std::int32_t mask, std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom, Offset width = {}, Offset height = {})
{
    // The brace list fills only the mask and the four offsets, so the size fields must be set by
    // the lines below.
    LDockPlacement placement{mask, left, top, right, bottom};
    placement.hasWidth = width.has_value();
    placement.width = width.value_or(0);
    placement.hasHeight = height.has_value();
    placement.height = height.value_or(0);
    return placement;
}

// gtest calls TearDown after the test body has returned and its locals are gone, so a nonzero
// count means some docked part outlived every RCPtr the test held.
class LDockedPartTest : public SkinTesting::SkinFixture
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(DockedRegistry::GetCount(), 0u) << "every docked part was released";
        SkinFixture::TearDown();
    }
};

TEST_F(LDockedPartTest, PlacementFromDescriptorMembers)
{
    // offsetLeft, offsetTop, offsetRight, offsetBottom, width, height -> placement text
    const std::tuple<Offset, Offset, Offset, Offset, Offset, Offset, std::string> cases[] = {
        {0, 0, 0, 0, {}, {}, "15:0:0:0:0"},
        {0, 0, {}, 0, 1, {}, "11:0:0:0:0:W1"},
        // a size of 0 or less in the file is "the part's own"
        {0, 0, {}, 0, 0, -4, "11:0:0:0:0"},
        {{}, {}, -3, {}, {}, 5, "4:0:0:-3:0:H5"},
        {{}, {}, {}, {}, 20, 4, "0:0:0:0:0:W20:H4"},
        {3, -2, -3, 7, {}, {}, "15:3:-2:-3:7"},
    };
    for (const auto& [left, top, right, bottom, width, height, text] : cases)
    {
        // The mask gets bit 1 for a given left, 2 for top, 4 for right and 8 for bottom, and a
        // missing offset prints as 0. For example, {0, 0, {}, 0} gives 1 + 2 + 8 = 11, and right
        // alone gives 4.
        const LDockPlacement placement = LDockPlacement::FromMembers(left, top, right, bottom, width, height);
        EXPECT_EQ(placement.ToString(), text);
        // The cases with width 0 and height -4 show that a size is kept only when it is above
        // zero.
        EXPECT_EQ(placement.hasWidth, width.value_or(0) > 0) << text;
        EXPECT_EQ(placement.hasHeight, height.value_or(0) > 0) << text;
    }
}

TEST_F(LDockedPartTest, ContentTextIsPlacementAndPartName)
{
    const auto grey = ColourPartDescriptor(0xFF4D4D4D, 64, 37);
    const auto edge = LDockedPart::Create(grey, DockPlacement(11, 0, 0, 0, 0, 1));
    // The text is the placement text, a colon, then the part descriptor's own text. For this
    // unnamed descriptor that part starts with * and carries its 64:37 size.
    EXPECT_EQ(edge->ToString(), "11:0:0:0:0:W1:*:0:0:0:0:64:37:1:*0:0xff4d4d4d:1::0:0:0:0");
    EXPECT_TRUE(edge->GetName().IsEmpty()) << "docked parts have no names";

    const auto knob = LVisualPartDescriptor::FindOrCreateWithColorizer(
        L"Knob", LColorizer::FindOrCreateUnnamed(0, Colour(0xFF000000), {}, 0, 0, 0, 0), {4, 4}, 0, 1.0f, {});
    // A named descriptor contributes just its name after the placement text.
    EXPECT_EQ(LDockedPart::Create(knob, DockPlacement(2, 0, -1, 0, 0, {}, 9))->ToString(),
              "2:0:-1:0:0:H9:Knob");
}

TEST_F(LDockedPartTest, OnePlacementOfOnePartIsOneObject)
{
    // Two names for one content are two part descriptors.
    const auto grey = LVisualPartDescriptor::FindOrCreateWithColorizer(
        L"Grey", LColorizer::FindOrCreateUnnamed(0, Colour(0xFF4D4D4D), {}, 0, 0, 0, 0), {64, 37}, 1, 1.0f,
        {});
    const auto named = LVisualPartDescriptor::FindOrCreateWithColorizer(L"Gray", grey->GetColorizer(),
                                                                        {64, 37}, 1, 1.0f, {});
    ASSERT_TRUE(grey);
    ASSERT_TRUE(named);
    ASSERT_NE(named, grey);
    // Mask 11 with width 1 is the reference that each row of the table below differs from in one
    // respect.
    const LDockPlacement base = DockPlacement(11, 0, 0, 0, 0, 1);
    const auto docked = LDockedPart::Create(grey, base);

    // description, part, placement, same docked part
    const std::tuple<const char*, RCPtr<LVisualPartDescriptor>, LDockPlacement, bool> cases[] = {
        {"the same again", grey, base, true},
        {"a width value that is not given", grey, DockPlacement(15, 0, 0, 0, 0), false},
        {"width 2", grey, DockPlacement(11, 0, 0, 0, 0, 2), false},
        {"a height as well", grey, DockPlacement(11, 0, 0, 0, 0, 1, 1), false},
        {"another offset", grey, DockPlacement(11, 1, 0, 0, 0, 1), false},
        {"another mask", grey, DockPlacement(9, 0, 0, 0, 0, 1), false},
        {"an equal part under a name of its own", named, base, false},
    };
    for (const auto& [what, part, placement, same] : cases)
    {
        const auto again = LDockedPart::Create(part, placement);
        // Pointer identity and ContentEquals must agree on every row, so Create answers the held
        // object exactly when the content matches.
        EXPECT_EQ(again == docked, same) << what;
        EXPECT_EQ(again->ContentEquals(docked), same) << what;
        // Only antisymmetry is checked here; the full ordering is checked in the random test
        // below.
        EXPECT_FALSE(again->IsLess(docked) && docked->IsLess(again)) << what;
    }
    // A size field that is not given takes no part.
    LDockPlacement stray = DockPlacement(15, 0, 0, 0, 0);
    stray.width = 99;
    // stray differs from the clean placement only in a width value whose hasWidth is false;
    // getting the same pointer back shows that the value is ignored both in lookup and in the
    // order.
    EXPECT_EQ(LDockedPart::Create(grey, stray), LDockedPart::Create(grey, DockPlacement(15, 0, 0, 0, 0)));
}

// The registry is sorted and searched in order, so the docked-part order must be strict even
// between part descriptors that IsSameAs calls the same ("Knob" and "KNOB") while their own order
// puts one first; and every request for a held docked part's content must answer that object.
TEST_F(LDockedPartTest, RandomRequestsKeepTheRegistrySortedAndShared)
{
    // A fixed seed makes a failing step repeatable. pick returns 0 to n - 1 by modulo.
    std::mt19937 random(11);
    const auto pick = [&](int n)
    {
        return static_cast<std::int32_t>(random() % static_cast<unsigned>(n));
    };
    const auto black = LColorizer::FindOrCreateUnnamed(0, Colour(0xFF000000), {}, 0, 0, 0, 0);
    // Entry 0 makes Create also see no part at all. Entries 1 and 2 differ only in the top byte of
    // their ARGB value, and entries 3 to 5 differ only in the case of their names.
    const RCPtr<LVisualPartDescriptor> parts[] = {
        nullptr,
        ColourPartDescriptor(0xFF4D4D4D, 2, 2),
        ColourPartDescriptor(0x804D4D4D, 2, 2),
        LVisualPartDescriptor::FindOrCreateWithColorizer(L"Knob", black, {3, 3}, 0, 1.0f, {}),
        LVisualPartDescriptor::FindOrCreateWithColorizer(L"KNOB", black, {3, 3}, 0, 1.0f, {}),
        LVisualPartDescriptor::FindOrCreateWithColorizer(L"knob", black, {3, 3}, 0, 1.0f, {}),
    };
    for (int i = 3; i < 6; ++i)
        ASSERT_TRUE(parts[i]);

    std::vector<RCPtr<LDockedPart>> held;
    for (int step = 0; step < 300; ++step)
    {
        const Offset sizes[] = {{}, 1, 2};
        const auto placement =
            DockPlacement(pick(3) * 5, pick(2), 0, -pick(2), 0, sizes[pick(3)], sizes[pick(3)]);
        held.push_back(LDockedPart::Create(parts[pick(6)], placement));
        // About one step in three drops a random holder, which may release a docked part and
        // shrink the registry. held is never empty here, because an entry was just pushed, so pick
        // never gets 0.
        if (pick(3) == 0)
            held.erase(held.begin() + pick(static_cast<int>(held.size())));

        const std::uint32_t n = DockedRegistry::GetCount();
        // Every pair with i <= j is checked: a later entry must not sort before an earlier one,
        // and no two distinct entries may have equal content.
        for (std::uint32_t i = 0; i < n; ++i)
            for (std::uint32_t j = i; j < n; ++j)
            {
                const auto left = DockedRegistry::GetAt(i);
                const auto right = DockedRegistry::GetAt(j);
                ASSERT_FALSE(right->IsLess(left)) << "step " << step << " at " << i << ", " << j;
                ASSERT_FALSE(i != j && left->ContentEquals(right)) << "duplicate at step " << step;
            }
    }
    // Once all steps are done, asking again for each surviving part and placement must find the
    // registered object, not a new one.
    for (const auto& docked : held)
        EXPECT_EQ(LDockedPart::Create(docked->GetPart(), docked->GetPlacement()), docked)
            << docked->ToString();
}

TEST_F(LDockedPartTest, DockedPartKeepsItsPartRegisteredAndLeavesWithItsLastHolder)
{
    // The RCPtr returned by ColourPartDescriptor is a temporary that dies at the end of this
    // statement, so the count of 1 on the next line comes only from the reference held by the
    // docked part.
    auto docked = LDockedPart::Create(ColourPartDescriptor(0xFF102030, 4, 4), DockPlacement(15, 0, 0, 0, 0));
    EXPECT_EQ(NV::DescriptorRegistry<LVisualPartDescriptor>::GetCount(), 1u);
    EXPECT_EQ(DockedRegistry::GetCount(), 1u);
    const auto copy = docked;
    docked = nullptr;
    EXPECT_EQ(DockedRegistry::GetCount(), 1u) << "another holder remains";
    // The registered object is still found through the remaining copy.
    EXPECT_EQ(LDockedPart::Create(copy->GetPart(), copy->GetPlacement()), copy);
}
} // namespace

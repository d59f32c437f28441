// Part descriptors: the content text that names unnamed parts, which requests share one part
// (size from the image, file case, alpha tolerance), refusals, parts for bitmaps held in memory,
// the registry order as a strict order consistent with content equality, and the visual part
// cache that lives only while someone holds the part.
#include "SkinModel/LVisualPartDescriptor.h"
#include "SkinModel/LVisualPart.h"
#include "SkinTesting.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using NV::ConstRCPtr;
using NV::LColorizer;
using NV::LImageLocation;
using NV::LVisualPartDescriptor;
using NV::RCPtr;
using NV::SizeT;
using SkinTesting::Colour;
using SkinTesting::Utf8;
using String = NV::StringT<wchar_t, char>;
using PartRegistry = NV::DescriptorRegistry<LVisualPartDescriptor>;

// Makes an unnamed solid colorizer of the given ARGB colour, leaving every other argument empty or
// zero; the ToString cases show its name as the colorizer field of a part's content text.
RCPtr<LColorizer> Solid(std::uint32_t argb)
{
    return LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, Colour(argb), {}, 0, 0, 0, 0);
}

// Arguments are x, y, width, height: Image(L"Sheet.png", 10, 20, 30, 40) prints as top 20, left
// 10, bottom 20 + 40 = 60, right 10 + 30 = 40, then width 30 and height 40.
LImageLocation Image(const wchar_t* file, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    return LImageLocation{file, x, y, w, h};
}

class LVisualPartDescriptorTest : public SkinTesting::SkinFixture
{
};

TEST_F(LVisualPartDescriptorTest, ContentTextNamesUnnamedParts)
{
    const auto grey = Solid(0xFF2B2A2A);
    // part, content text
    const std::tuple<RCPtr<LVisualPartDescriptor>, std::string> cases[] = {
        {LVisualPartDescriptor::FindOrCreateEx(grey, {140, 31}, 0, 1.0f, {}),
         ":0:0:0:0:140:31:0:*0:0xff2b2a2a:1::0:0:0:0"},
        {LVisualPartDescriptor::FindOrCreate(Image(L"UpdaterBackground.png", 0, 0, 800, 630), 0, nullptr,
                                             1.0f, {}),
         "UpdaterBackground.png:0:0:630:800:800:630:0::1::0:0:0:0"},
        // top, left, bottom, right; the mask likewise; the float nearest 0.3 printed exactly
        {LVisualPartDescriptor::FindOrCreate(Image(L"Sheet.png", 10, 20, 30, 40), 1, grey, 0.3f,
                                             Image(L"Mask.png", 1, 2, 3, 4)),
         "Sheet.png:20:10:60:40:30:40:1:*0:0xff2b2a2a:0.30000001192092895508:Mask.png:2:1:6:4"},
        // the numbers of a location without a file take no part
        {LVisualPartDescriptor::FindOrCreateEx(grey, {5, 6}, 2, 0.5f, Image(L"", 7, 8, 9, 10)),
         ":0:0:0:0:5:6:2:*0:0xff2b2a2a:0.5::0:0:0:0"},
    };
    // Fields run file, top, left, bottom, right, width, height, resize, colorizer, alpha, then the
    // mask's file and four edges; an unnamed part's name is that text after '*'.
    for (const auto& [part, text] : cases)
    {
        ASSERT_TRUE(part);
        EXPECT_EQ(part->ToString(), text);
        EXPECT_EQ(part->GetName(), "*" + text);
    }
}

TEST_F(LVisualPartDescriptorTest, RequestsThatShareOnePart)
{
    const auto grey = Solid(0xFF2B2A2A);
    const auto base = LVisualPartDescriptor::FindOrCreate(Image(L"Sheet.png", 0, 0, 8, 4), 0, grey, 1.0f, {});
    ASSERT_TRUE(base);
    EXPECT_EQ(base->GetWidth(), 8);
    EXPECT_EQ(base->GetHeight(), 4);
    // description, second request, same part
    const std::tuple<const char*, RCPtr<LVisualPartDescriptor>, bool> cases[] = {
        {"file name differing in case",
         LVisualPartDescriptor::FindOrCreate(Image(L"SHEET.png", 0, 0, 8, 4), 0, grey, 1.0f, {}), true},
        {"alpha within ten epsilons",
         LVisualPartDescriptor::FindOrCreate(Image(L"Sheet.png", 0, 0, 8, 4), 0, grey, 1.0000005f, {}), true},
        {"alpha beyond",
         LVisualPartDescriptor::FindOrCreate(Image(L"Sheet.png", 0, 0, 8, 4), 0, grey, 1.00001f, {}), false},
        {"other rectangle",
         LVisualPartDescriptor::FindOrCreate(Image(L"Sheet.png", 1, 0, 8, 4), 0, grey, 1.0f, {}), false},
        {"other resize",
         LVisualPartDescriptor::FindOrCreate(Image(L"Sheet.png", 0, 0, 8, 4), 1, grey, 1.0f, {}), false},
        {"no tint",
         LVisualPartDescriptor::FindOrCreate(Image(L"Sheet.png", 0, 0, 8, 4), 0, nullptr, 1.0f, {}), false},
        {"a mask",
         LVisualPartDescriptor::FindOrCreate(Image(L"Sheet.png", 0, 0, 8, 4), 0, grey, 1.0f,
                                             Image(L"m.png", 0, 0, 1, 1)),
         false},
    };
    // For each request, sharing the base object must coincide with ContentEquals. The alpha cases
    // bracket the tolerance: 1.0000005 differs from 1 by 5e-7, under ten float epsilons (about
    // 1.19e-6), while 1.00001 differs by 1e-5, above it.
    for (const auto& [what, part, same] : cases)
    {
        ASSERT_TRUE(part) << what;
        EXPECT_EQ(part == base, same) << what;
        EXPECT_EQ(part->ContentEquals(base), same) << what;
    }

    // A named image part takes the rectangle's size, whatever it is asked for with.
    const auto named = LVisualPartDescriptor::FindOrCreateWithImage(L"Knob", Image(L"Sheet.png", 0, 0, 8, 4),
                                                                    0, grey, 1.0f, {});
    ASSERT_TRUE(named);
    EXPECT_EQ(named->GetWidth(), 8);
    // Two names for one content are two parts.
    const auto other = LVisualPartDescriptor::FindOrCreateWithImage(L"Dial", Image(L"Sheet.png", 0, 0, 8, 4),
                                                                    0, grey, 1.0f, {});
    ASSERT_TRUE(other);
    // ContentEquals ignores the name, yet the two names give two objects.
    EXPECT_NE(other, named);
    EXPECT_TRUE(other->ContentEquals(named));
}

TEST_F(LVisualPartDescriptorTest, Refusals)
{
    const auto grey = Solid(0xFF000000);
    const auto image = Image(L"Sheet.png", 0, 0, 4, 4);
    const auto knob = LVisualPartDescriptor::FindOrCreateWithImage(L"Knob", image, 0, grey, 1.0f, {});
    ASSERT_TRUE(knob);
    // Refused, in order: a location with no file, named and unnamed; a null colorizer, named and
    // unnamed; an empty name; a name starting with '*', the mark that unnamed parts' names carry;
    // a name already held by different content; a null bitmap.
    const RCPtr<LVisualPartDescriptor> refused[] = {
        LVisualPartDescriptor::FindOrCreateWithImage(L"Empty", Image(L"", 0, 0, 4, 4), 0, grey, 1.0f, {}),
        LVisualPartDescriptor::FindOrCreate(Image(L"", 0, 0, 4, 4), 0, grey, 1.0f, {}),
        LVisualPartDescriptor::FindOrCreateWithColorizer(L"Fill", nullptr, {4, 4}, 0, 1.0f, {}),
        LVisualPartDescriptor::FindOrCreateEx(nullptr, {4, 4}, 0, 1.0f, {}),
        LVisualPartDescriptor::FindOrCreateWithImage(L"", image, 0, grey, 1.0f, {}),
        LVisualPartDescriptor::FindOrCreateWithImage(L"*Knob", image, 0, grey, 1.0f, {}),
        // the name is taken by other content
        LVisualPartDescriptor::FindOrCreateWithImage(L"Knob", image, 1, grey, 1.0f, {}),
        LVisualPartDescriptor::FindOrCreateFromBitmap(nullptr, 0, 1.0f, {}),
    };
    for (std::size_t i = 0; i < std::size(refused); ++i)
        EXPECT_FALSE(refused[i]) << "request " << i;
    // Only Knob stays registered, so no refused request left an entry behind.
    EXPECT_EQ(PartRegistry::GetCount(), 1u);
}

TEST_F(LVisualPartDescriptorTest, NamedRequestAdoptsTheUnnamedPartItsHoldersSee)
{
    const auto grey = Solid(0xFF2B2A2A);
    const auto unnamed = LVisualPartDescriptor::FindOrCreateEx(grey, {140, 31}, 0, 1.0f, {});
    const auto named =
        LVisualPartDescriptor::FindOrCreateWithColorizer(L"Header", grey, {140, 31}, 0, 1.0f, {});
    // The named request finds the unnamed part with this content and names that same object, so
    // holders of unnamed see the name without asking again.
    EXPECT_EQ(named, unnamed);
    EXPECT_EQ(unnamed->GetName(), "Header");
    EXPECT_EQ(LVisualPartDescriptor::FindByName(L"Header", false), named);
    NV::StringArrayT<wchar_t, char> names;
    EXPECT_EQ(LVisualPartDescriptor::GetNamedPartNames(names, false), 1);
    // Rename acts on the same object, so named sees the new name too.
    EXPECT_EQ(LVisualPartDescriptor::Rename(L"Header", L"Title"), S_OK);
    EXPECT_EQ(named->GetName(), "Title");
}

TEST_F(LVisualPartDescriptorTest, PartsForBitmapsInMemoryAreKeyedByTheBitmapObject)
{
    const auto pixel = [](std::int32_t, std::int32_t)
    {
        return 0xFF336699u;
    };
    const auto a = SkinTesting::MakeBitmap(3, 2, pixel);
    const auto b = SkinTesting::MakeBitmap(3, 2, pixel);
    // a and b have identical pixels, yet each bitmap object gets its own part: for these parts the
    // key is the object, not its pixels.
    const auto partA = LVisualPartDescriptor::FindOrCreateFromBitmap(a, 0, 1.0f, {});
    const auto partB = LVisualPartDescriptor::FindOrCreateFromBitmap(b, 0, 1.0f, {});
    ASSERT_TRUE(partA);
    ASSERT_TRUE(partB);
    EXPECT_NE(partA, partB);
    EXPECT_EQ(LVisualPartDescriptor::FindOrCreateFromBitmap(a, 0, 1.0f, {}), partA);
    EXPECT_TRUE(partA->IsFromBitmap());
    EXPECT_EQ(partA->GetBitmap().Get(), a.Get());
    EXPECT_EQ(partA->GetWidth(), 3);
    EXPECT_EQ(partA->GetHeight(), 2);

    // A bitmap part's content text starts with the bitmap object's address in upper-case hex with
    // no prefix, then width 3, height 2, resize 0, no colorizer, alpha 1 and an empty mask.
    char address[32];
    std::snprintf(address, sizeof address, "%llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(a.Get())));
    EXPECT_EQ(partA->ToString(), std::string(address) + ":3:2:0::1::0:0:0:0");
    // Two distinct parts must be ordered one way only: exactly one of the two IsLess calls is
    // true.
    EXPECT_TRUE(partA->IsLess(partB) != partB->IsLess(partA));
}

TEST_F(LVisualPartDescriptorTest, PartForASpriteIsKeyedByItsPlaceInTheImage)
{
    const String path = SkinTesting::WritePng("sprites.png", 6, 4, SkinTesting::Coordinates);
    const auto sheet = NV::LBitmap::Load(path);
    ASSERT_TRUE(sheet);
    const auto sprite = sheet->CreateSubBitmap({2, 1, 3, 2});
    const auto part = LVisualPartDescriptor::FindOrCreateFromBitmap(sprite, 0, 1.0f, {});
    ASSERT_TRUE(part);
    // A sub-bitmap of a loaded file is keyed by the file and its rectangle, not by the object, so
    // it is not a bitmap part and is the same part a plain image request for that place gets.
    EXPECT_FALSE(part->IsFromBitmap());
    EXPECT_EQ(part, LVisualPartDescriptor::FindOrCreate({path, 2, 1, 3, 2}, 0, nullptr, 1.0f, {}));
    EXPECT_EQ(part->GetBitmap().Get(), sprite.Get());
    // The ready-made bitmap serves the visual part: the sheet is not read again.
    const auto visual = part->GetVisualPart();
    EXPECT_EQ(visual->GetBitmap().Get(), sprite.Get());
    // Pixel (1, 1) of the sprite, cut at x 2 and y 1, is sheet pixel (3, 2), and each pixel
    // written by Coordinates tells where it came from.
    EXPECT_EQ(visual->GetColorAtPoint(1, 1), SkinTesting::Coordinates(3, 2));
}

// The registry is a sorted array searched by halving, so IsLess must be a strict order that
// never separates parts of equal content and equal name, also after a cache has filled.
TEST_F(LVisualPartDescriptorTest, RandomRequestsKeepTheRegistrySortedAndShared)
{
    // A fixed seed makes the 400 steps the same on every run, so a reported step number can be
    // reproduced.
    std::mt19937 random(7);
    const auto pick = [&](int n)
    {
        return static_cast<std::int32_t>(random() % static_cast<unsigned>(n));
    };
    // Null sends a request with an empty image to the bitmap branch; the named Black has the same
    // colour as the first unnamed solid.
    const RCPtr<LColorizer> colorizers[] = {
        nullptr, Solid(0xFF000000), Solid(0x80FF0000),
        LColorizer::FindOrCreate(L"Black", 0, Colour(0xFF000000), {}, 0, 0, 0, 0)};
    // Files include an empty one, and a.png and A.PNG, which differ only in case like SHEET.png in
    // the sharing cases.
    const wchar_t* files[] = {L"", L"a.png", L"A.PNG", L"b.png"};
    // 1.0000005 falls within the alpha tolerance of 1.0, so such requests meet parts made with
    // 1.0.
    const float alphas[] = {1.0f, 1.0000005f, 0.5f, 0.75f};
    // The empty name appears twice, so two picks in five are unnamed; two and TWO differ only in
    // case.
    const wchar_t* names[] = {L"", L"", L"One", L"two", L"TWO"};
    const String path = SkinTesting::WritePng("random.png", 4, 4, SkinTesting::Coordinates);
    const auto bitmap = NV::LBitmap::Load(path);

    std::vector<RCPtr<LVisualPartDescriptor>> held;
    for (int step = 0; step < 400; ++step)
    {
        const auto& colorizer = colorizers[pick(4)];
        // The rectangle starts at 0 or 1 on each axis and is 1 or 2 pixels on each side.
        const LImageLocation image{files[pick(4)], pick(2), pick(2), 1 + pick(2), 1 + pick(2)};
        const LImageLocation mask{files[pick(4)], 0, 0, 1, 1};
        const float alpha = alphas[pick(4)];
        const String name = names[pick(5)];
        RCPtr<LVisualPartDescriptor> part;
        // Each step takes one of three branches: an image request, named or not; a 2 x 2 colour
        // request when there is a colorizer; otherwise a part from a fresh 1 x 1 sub-bitmap of the
        // loaded file, which the sprite test shows is keyed by file and rectangle.
        if (!image.IsEmpty())
            part = name.IsEmpty()
                       ? LVisualPartDescriptor::FindOrCreate(image, pick(3), colorizer, alpha, mask)
                       : LVisualPartDescriptor::FindOrCreateWithImage(name, image, pick(3), colorizer, alpha,
                                                                      mask);
        else if (colorizer)
            part = name.IsEmpty()
                       ? LVisualPartDescriptor::FindOrCreateEx(colorizer, {2, 2}, pick(3), alpha, mask)
                       : LVisualPartDescriptor::FindOrCreateWithColorizer(name, colorizer, {2, 2}, pick(3),
                                                                          alpha, mask);
        else
            part = LVisualPartDescriptor::FindOrCreateFromBitmap(bitmap->CreateSubBitmap({0, 0, 1, 1}), 0,
                                                                 alpha, mask);
        // One part in three has its visual part built, so the ordering checks also run after that
        // work has touched registered parts.
        if (part && pick(3) == 0)
            part->GetVisualPart(); // fills the bitmap cache of image parts
        if (part)
            held.push_back(part);
        // One step in four drops a random held part, which can release its registry entry, so the
        // registry both grows and shrinks.
        if (!held.empty() && pick(4) == 0)
            held.erase(held.begin() + pick(static_cast<int>(held.size())));

        const std::uint32_t n = PartRegistry::GetCount();
        // Checks every adjacent pair: the right never less than the left keeps the array sorted,
        // and no entry less than itself keeps IsLess irreflexive; ASSERT stops the test at the
        // first broken pair.
        for (std::uint32_t i = 0; i + 1 < n; ++i)
        {
            const auto left = PartRegistry::GetAt(i);
            const auto right = PartRegistry::GetAt(i + 1);
            ASSERT_FALSE(right->IsLess(left)) << "step " << step << " at " << i;
            ASSERT_FALSE(left->IsLess(left));
        }
    }
    // Asking again for every held part's content answers that part.
    for (const auto& part : held)
    {
        // Only unnamed parts made from content are asked for again: bitmap parts have no request
        // to repeat, and a name not starting with '*' marks a named part.
        if (part->IsFromBitmap() || part->GetName().GetBuffer()[0] != L'*')
            continue;
        // An empty image means a colour part, asked for again with its own width and height;
        // otherwise the image location is asked for again with the same resize, colorizer, alpha
        // and mask.
        const auto again = part->GetImage().IsEmpty()
                               ? LVisualPartDescriptor::FindOrCreateEx(
                                     part->GetColorizer(), {part->GetWidth(), part->GetHeight()},
                                     part->GetResize(), part->GetAlphaModifier(), part->GetMask())
                               : LVisualPartDescriptor::FindOrCreate(
                                     part->GetImage(), part->GetResize(), part->GetColorizer(),
                                     part->GetAlphaModifier(), part->GetMask());
        EXPECT_TRUE(again->ContentEquals(part)) << part->GetName();
    }
}

TEST_F(LVisualPartDescriptorTest, VisualPartIsSharedWhileHeldAndMadeAnewAfterwards)
{
    const auto descriptor = LVisualPartDescriptor::FindOrCreateEx(Solid(0xFF102030), {4, 4}, 0, 1.0f, {});
    {
        // While a is held, every GetVisualPart call answers that same object, and the descriptor's
        // cache points to it.
        const auto a = descriptor->GetVisualPart();
        const auto b = descriptor->GetVisualPart();
        ASSERT_TRUE(a);
        EXPECT_EQ(a, b);
        EXPECT_EQ(a->GetDescriptor().Get(), descriptor.Get());
        EXPECT_EQ(descriptor->GetCachedVisualPart(), a);
    }
    EXPECT_FALSE(descriptor->GetCachedVisualPart()) << "the cache alone does not keep the part";
    // Once the old part is gone, a new one is made with the same fill colour.
    const auto again = descriptor->GetVisualPart();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetColorAtPoint(0, 0), 0xFF102030u);
}

TEST_F(LVisualPartDescriptorTest, PartOutlivesTheLastOtherHolderOfItsDescriptor)
{
    // The descriptor from FindOrCreateEx is held only by a temporary that ends with this
    // statement, so afterwards the visual part is its only holder.
    RCPtr<NV::LVisualPart> part =
        LVisualPartDescriptor::FindOrCreateEx(Solid(0xFF102030), {4, 4}, 0, 1.0f, {})->GetVisualPart();
    ASSERT_TRUE(part);
    EXPECT_EQ(PartRegistry::GetCount(), 1u) << "the part keeps its descriptor registered";
    EXPECT_EQ(part->GetColorAtPoint(3, 3), 0xFF102030u);
    part = nullptr;
    // Releasing the part releases the descriptor, which then leaves the registry.
    EXPECT_EQ(PartRegistry::GetCount(), 0u);
}
} // namespace

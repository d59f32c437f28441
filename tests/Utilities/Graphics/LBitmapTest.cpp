// Bitmaps and sprites: sub-bitmaps always hang off the root with their offsets added, pixels
// read through any of them, the whole root locked for reading, and writeable copies of exactly a
// bitmap's rectangle that share nothing with their source.
//
// The test image ::QD.png is 4 x 3:
//   FFFF0000 C8FF8000 00000000 FFFFFFFF
//   FF00FF00 FF0000FF FF000000 FF808080
//   FF102030 FF405060 FF708090 FFA0B0C0
#include "BitmapTesting.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace
{
using namespace BitmapTesting;
using NV::LBitmap;
using NV::RCPtr;

// The sheet's pixels as ARGB words, indexed [y][x], to compare with WordAt.
const std::uint32_t kSheet[3][4] = {
    {0xFFFF0000, 0xC8FF8000, 0x00000000, 0xFFFFFFFF},
    {0xFF00FF00, 0xFF0000FF, 0xFF000000, 0xFF808080},
    {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0},
};

using LBitmapTest = BitmapFixture;

TEST_F(LBitmapTest, SubBitmapsHangOffTheRootWithOffsetsAdded)
{
    const auto sheet = LBitmap::Load(L"::QD.png");
    ASSERT_TRUE(sheet);
    // A zero width makes the rectangle the whole bitmap, and its position is ignored: (5,5,0,7)
    // becomes (0,0,4,3).
    const auto whole = sheet->CreateSubBitmap({5, 5, 0, 7});
    EXPECT_EQ((NV::RectT<std::int32_t>{whole->GetX(), whole->GetY(), whole->GetWidth(), whole->GetHeight()}),
              (NV::RectT<std::int32_t>{0, 0, 4, 3}))
        << "no area: the whole bitmap";
    const auto sprite = sheet->CreateSubBitmap({1, 1, 3, 2});
    // Offsets add up through the chain: the sprite's (1,1) plus (1,1) puts inner at (2,2) of the
    // root, and its parent is the sheet.
    const auto inner = sprite->CreateSubBitmap({1, 1, 2, 1});
    EXPECT_EQ(inner->GetParent(), sheet) << "never another sub-bitmap";
    EXPECT_EQ(inner->GetX(), 2);
    EXPECT_EQ(inner->GetY(), 2);
    EXPECT_EQ(WordAt(*inner, 0, 0), kSheet[2][2]);
    EXPECT_EQ(WordAt(*inner, 1, 0), kSheet[2][3]);
    // Reads are not clipped to a sub-bitmap: (-1,-1) plus the sprite's offset (1,1) lands on root
    // (0,0).
    EXPECT_EQ(WordAt(*sprite, -1, -1), kSheet[0][0]) << "positions are those of the root image";
    EXPECT_EQ(sheet->GetIntegerSize(), (std::pair<std::int32_t, std::int32_t>{4, 3})) << "width first";
    EXPECT_EQ(sprite->GetIntegerSize(), (std::pair<std::int32_t, std::int32_t>{3, 2}));

    // The root, the whole-bitmap sprite and both nested sprites all share the root's image, handle
    // and name.
    for (const auto& bitmap : {sheet, whole, sprite, inner})
    {
        EXPECT_EQ(LBitmap::GetHandle(bitmap), sheet->GetImage());
        EXPECT_EQ(bitmap->GetRootImage(), sheet->GetImage());
        EXPECT_EQ(bitmap->GetRootName(), "::QD.png");
        EXPECT_EQ(bitmap->ToString(), "::QD.png");
    }
    // Only the loaded root carries a name and key; its sub-bitmaps answer through GetRootName
    // instead.
    EXPECT_TRUE(sprite->GetName().IsEmpty());
    EXPECT_TRUE(sprite->GetKey().IsEmpty());
    EXPECT_EQ(LBitmap::GetHandle(RCPtr<LBitmap>()), nullptr);
    EXPECT_EQ(LBitmap::GetHandle(NV::MakeRC<LBitmap>()), nullptr);
}

TEST_F(LBitmapTest, PixelsAreBytesOver255AndTransparentBlackWhereThereAreNone)
{
    const auto sheet = LBitmap::Load(L"::QD.png");
    ASSERT_TRUE(sheet);
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(WordAt(*sheet, x, y), kSheet[y][x]) << x << "," << y;
    // Colour channels are bytes divided by 255. Pixel (1,0) is C8FF8000, giving alpha 200 and
    // green 0x80 = 128.
    const NV::LColor half = sheet->GetPixel(1, 0);
    EXPECT_EQ(half.mAlpha, 200.0f / 255.0f);
    EXPECT_EQ(half.mGreen, 128.0f / 255.0f);

    const auto shifted = sheet->CreateSubBitmap({1, 0, 2, 2});
    // These offsets lie far past the image on both axes, so every read from this sprite misses.
    const auto beyond = sheet->CreateSubBitmap({INT32_MAX, INT32_MIN, 1, 1})->CreateSubBitmap({5, -5, 1, 1});
    // For the shifted sprite, x 3 plus its offset 1 is root column 4, which is past the sheet's
    // width of 4.
    const std::pair<const RCPtr<LBitmap>*, std::pair<std::int32_t, std::int32_t>> missing[] = {
        {&sheet, {4, 0}},   {&sheet, {0, 3}},           {&sheet, {-1, 0}},
        {&shifted, {3, 0}}, {&shifted, {INT32_MAX, 0}}, {&beyond, {0, 0}},
    };
    for (const auto& [bitmap, at] : missing)
        EXPECT_EQ((*bitmap)->GetPixel(at.first, at.second), NV::LColor{}) << at.first << "," << at.second;
    EXPECT_EQ(NV::MakeRC<LBitmap>()->GetPixel(0, 0), NV::LColor{});
}

TEST_F(LBitmapTest, BitmapDataLocksTheWholeRootForReading)
{
    const auto sheet = LBitmap::Load(L"::QD.png");
    ASSERT_TRUE(sheet);
    const auto sprite = sheet->CreateSubBitmap({2, 1, 1, 1});
    // GetBitmapData on a sprite locks its root: the data names the sheet and spans all 4 x 3
    // pixels. The LBitmapData constructor, by contrast, covers only the sprite's rectangle.
    const auto data = sprite->GetBitmapData();
    ASSERT_TRUE(data->IsLocked());
    EXPECT_EQ(data->GetBitmap(), sheet);
    EXPECT_EQ(data->GetWidth(), 4);
    EXPECT_EQ(data->GetHeight(), 3);
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(Word(data->GetPixel(x, y)), kSheet[y][x]);
    // Readers share the image: a writeable copy can still be made meanwhile.
    EXPECT_TRUE(sheet->GetWriteable());
    // A second read lock on the sheet succeeds while the first data is still alive.
    EXPECT_TRUE(sheet->GetBitmapData()->IsLocked());
}

TEST_F(LBitmapTest, WriteableCopyHoldsExactlyTheRectangleAndSharesNothing)
{
    const auto sheet = LBitmap::Load(L"::QD.png");
    ASSERT_TRUE(sheet);
    // The sprite at (1,0) is 3 x 2. Its copy starts at the origin with no parent, name, key or
    // colorizer, and has an image of its own.
    const auto sprite = sheet->CreateSubBitmap({1, 0, 3, 2});
    const auto copy = sprite->GetWriteable();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetX(), 0);
    EXPECT_EQ(copy->GetY(), 0);
    EXPECT_EQ(copy->GetWidth(), 3);
    EXPECT_EQ(copy->GetHeight(), 2);
    EXPECT_TRUE(copy->GetParent().IsNull());
    EXPECT_TRUE(copy->GetName().IsEmpty());
    EXPECT_TRUE(copy->GetKey().IsEmpty());
    EXPECT_TRUE(copy->GetColorizer().IsNull());
    EXPECT_TRUE(copy->ToString().IsEmpty());
    ASSERT_TRUE(copy->GetPixelData());
    EXPECT_EQ(copy->GetPixelData()->GetStride(), 16) << "rows aligned to 16 bytes";
    EXPECT_NE(LBitmap::GetHandle(copy), LBitmap::GetHandle(sheet));

    for (std::int32_t y = 0; y < 2; ++y)
        for (std::int32_t x = 0; x < 3; ++x)
        {
            // Copy (x,y) holds sheet (x+1,y) in both its image and its pixel buffer.
            EXPECT_EQ(WordAt(*copy, x, y), kSheet[y][x + 1]) << x << "," << y;
            EXPECT_EQ(Word(copy->GetPixelData()->GetPixel(x, y)), kSheet[y][x + 1]);
        }

    // The copy's image works on its pixel buffer: a change there is the copy's, not the sheet's.
    std::uint8_t* pixel = const_cast<NV::LBitmapData*>(copy->GetPixelData().Get())->GetPixel(2, 1);
    // Byte 0 is blue. Copy (2,1) came from sheet (3,1), FF808080: the copy now reads FF808011
    // while the sheet keeps its value.
    pixel[0] = 0x11;
    EXPECT_EQ(WordAt(*copy, 2, 1), 0xFF808011u);
    EXPECT_EQ(WordAt(*sheet, 3, 1), 0xFF808080u);
    const auto data = copy->GetBitmapData();
    // Locking a made bitmap hands out its own buffer's address rather than a separate copy.
    EXPECT_EQ(data->GetPixel(2, 1), pixel) << "a lock of a made bitmap points into its buffer";
}

TEST_F(LBitmapTest, WriteableCopyOfARectangleOutsideTheImageRaises)
{
    const auto sheet = LBitmap::Load(L"::QD.png");
    ASSERT_TRUE(sheet);
    const std::string expected = BitmapError("Runtime Error", "NV::LBitmap::GetWriteable", 409);
    // Each rectangle falls outside the 4 x 3 image: one needs column 4, one starts at -1, one
    // needs row 3, and one starts at INT32_MAX.
    for (const NV::RectT<std::int32_t>& rect :
         {NV::RectT<std::int32_t>{3, 0, 2, 1}, {-1, 0, 1, 1}, {0, 2, 1, 2}, {INT32_MAX, 0, 1, 1}})
    {
        const auto sprite = sheet->CreateSubBitmap(rect);
        EXPECT_EQ(MessageOf<std::runtime_error>([&] { sprite->GetWriteable(); }), expected)
            << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    }
    // A bitmap with no image raises the same runtime error as a rectangle outside the image.
    EXPECT_EQ(MessageOf<std::runtime_error>([] { NV::MakeRC<LBitmap>()->GetWriteable(); }), expected)
        << "no image at all";
}
} // namespace

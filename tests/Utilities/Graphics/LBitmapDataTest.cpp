// Bitmap data: the owned form hands everything to its buffer; the locked form covers exactly the
// bitmap's rectangle, shares a made bitmap's buffer, has no pixels when the lock fails, and lets
// the image go when it is destroyed.
#include "BitmapTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace
{
using namespace BitmapTesting;
using NV::ConstRCPtr;
using NV::LBitmap;
using NV::LBitmapData;

using LBitmapDataTest = BitmapFixture;

// The constructor takes either a bitmap to lock or a buffer to wrap. Passing both raises a domain
// error, and the message names the constructor.
TEST_F(LBitmapDataTest, BothABitmapAndABufferRaiseDomainError)
{
    const auto bitmap = LBitmap::CreateFilledBitmap({2, 2}, Colour(0xFF000000));
    const auto buffer = NV::MakeRC<LBitmapData::PixelBuffer>(2, 2, 0, nullptr);
    EXPECT_EQ(MessageOf<std::domain_error>(
                  [&]
                  { NV::MakeRC<LBitmapData>(ConstRCPtr<LBitmap>(bitmap), LBitmapData::kLockRead, buffer); }),
              BitmapError("Domain Error", "NV::LBitmapData::LBitmapData", 673));
}

TEST_F(LBitmapDataTest, OwnedFormHandsEverythingToItsBuffer)
{
    // A 3 x 2 data made from a size owns its buffer and is not a lock. Its stride is 3 pixels x 4
    // bytes = 12, rounded up to 16.
    const auto owned = NV::MakeRC<LBitmapData>(3, 2);
    EXPECT_FALSE(owned->IsLocked());
    EXPECT_TRUE(owned->GetBitmap().IsNull());
    ASSERT_TRUE(owned->GetBuffer());
    EXPECT_EQ(owned->GetWidth(), 3);
    EXPECT_EQ(owned->GetHeight(), 2);
    EXPECT_EQ(owned->GetStride(), 16);
    // Pixel addresses come straight from the owned buffer. A y of 2 is past the last row of a
    // 2-high buffer, so it gives a null pointer.
    EXPECT_EQ(owned->GetPixel(2, 1), owned->GetBuffer()->GetPixel(2, 1));
    EXPECT_EQ(owned->GetPixel(0, 2), nullptr);

    const auto buffer = NV::MakeRC<LBitmapData::PixelBuffer>(1, 1, 4, nullptr);
    // With a null bitmap and a buffer, the data wraps that buffer: its first pixel is the buffer's
    // data, and its stride is the buffer's, here 4.
    const auto over = NV::MakeRC<LBitmapData>(ConstRCPtr<LBitmap>(), 0, buffer);
    EXPECT_EQ(over->GetPixel(0, 0), buffer->GetData());
    EXPECT_EQ(over->GetStride(), 4);

    // A null bitmap with no buffer has nothing to lock: the sizes are zero and there are no
    // pixels.
    const auto nothing = NV::MakeRC<LBitmapData>(ConstRCPtr<LBitmap>(), LBitmapData::kLockRead);
    EXPECT_EQ(nothing->GetWidth(), 0);
    EXPECT_EQ(nothing->GetPixel(0, 0), nullptr);
}

TEST_F(LBitmapDataTest, LockedFormCoversExactlyTheBitmapsRectangle)
{
    const auto sheet = LBitmap::Load(L"::QD.png");
    ASSERT_TRUE(sheet);
    // The lock covers the sprite, not the sheet. Its (0,0) is sheet (1,1), FF0000FF, and its (1,1)
    // is sheet (2,2), FF708090.
    const auto sprite = sheet->CreateSubBitmap({1, 1, 2, 2});
    const auto data = NV::MakeRC<LBitmapData>(ConstRCPtr<LBitmap>(sprite), LBitmapData::kLockRead);
    ASSERT_TRUE(data->IsLocked());
    EXPECT_EQ(data->GetWidth(), 2);
    EXPECT_EQ(data->GetHeight(), 2);
    EXPECT_EQ(Word(data->GetPixel(0, 0)), 0xFF0000FFu);
    EXPECT_EQ(Word(data->GetPixel(1, 1)), 0xFF708090u);
    // Any coordinate outside 0..1 on either axis gives null, including negatives and INT32_MAX.
    for (const auto& [x, y] : {std::pair{2, 0}, {0, 2}, {-1, 0}, {0, -1}, {INT32_MAX, INT32_MAX}})
        EXPECT_EQ(data->GetPixel(x, y), nullptr) << x << "," << y;
}

TEST_F(LBitmapDataTest, AFailedLockHasNoPixels)
{
    const auto sheet = LBitmap::Load(L"::QD.png");
    ASSERT_TRUE(sheet);
    // The sub-bitmap at (3,2), 2 x 2, would need column 4 and row 3 of a 4 x 3 image.
    const ConstRCPtr<LBitmap> failing[] = {
        ConstRCPtr<LBitmap>(sheet->CreateSubBitmap({3, 2, 2, 2})), // reaches outside the image
        ConstRCPtr<LBitmap>(NV::MakeRC<LBitmap>()),                // no image
    };
    for (const auto& bitmap : failing)
    {
        // A failed lock raises nothing; it leaves every size at zero and every pixel null.
        const auto data = NV::MakeRC<LBitmapData>(bitmap, LBitmapData::kLockRead);
        EXPECT_FALSE(data->IsLocked());
        EXPECT_EQ(data->GetWidth(), 0);
        EXPECT_EQ(data->GetHeight(), 0);
        EXPECT_EQ(data->GetStride(), 0);
        EXPECT_EQ(data->GetPixel(0, 0), nullptr);
    }
}

TEST_F(LBitmapDataTest, DestroyingTheDataUnlocksTheImage)
{
    const auto bitmap = LBitmap::CreateFilledBitmap({2, 1}, Colour(0xFF123456));
    const ConstRCPtr<LBitmap> held(bitmap);
    // Locking for writing as well as reading is what makes the later reader fail.
    auto writer = NV::MakeRC<LBitmapData>(held, LBitmapData::kLockRead | LBitmapData::kLockWrite);
    ASSERT_TRUE(writer->IsLocked());
    EXPECT_EQ(writer->GetPixel(1, 0), bitmap->GetPixelData()->GetPixel(1, 0))
        << "the lock of a made bitmap is its own buffer";
    EXPECT_FALSE(NV::MakeRC<LBitmapData>(held, LBitmapData::kLockRead)->IsLocked()) << "a writer is alone";
    // Dropping the only reference destroys the writer and releases its lock, so a new reader locks
    // again.
    writer = nullptr;
    EXPECT_TRUE(NV::MakeRC<LBitmapData>(held, LBitmapData::kLockRead)->IsLocked());
}
} // namespace

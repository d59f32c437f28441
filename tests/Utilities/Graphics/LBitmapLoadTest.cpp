// Loading and sharing: one bitmap per name (resource names in any case), a registry that never
// keeps a bitmap alive, file paths keyed as they are written, names that cannot be read or
// decoded giving nothing and registering nothing, and the picture at 200 % read beside an image.
#include "BitmapTesting.h"

#include "Utilities/Storage/File.h"
#include "tests/support/LTempFolder.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace BitmapTesting;
using NV::LBitmap;
using NV::RCPtr;

class LBitmapLoadTest : public BitmapFixture
{
protected:
    void TearDown() override { BitmapFixture::TearDown(); }

    // Writes the embedded image's bytes, or the first size of them, to a file of the folder.
    String WriteImage(const std::string& name, std::size_t size = SIZE_MAX) const
    {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(NV::ReadFileOrResource(L"::QD.png", L"GDIPLUS", bytes), S_OK);
        bytes.resize(std::min(size, bytes.size()));
        const auto path = mFolder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return String(path.string().c_str());
    }

    // Writes a PNG image of that size and one colour to a file of the folder.
    String WritePlainImage(const std::string& name, std::int32_t width, std::int32_t height,
                           std::uint32_t argb) const
    {
        NV::LColor colour;
        const auto bitmap = LBitmap::CreateFilledBitmap({width, height}, colour.FromDWORD(argb));
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(bitmap->GetImage()->EncodePng(bytes), S_OK);
        const auto path = mFolder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return String(path.string().c_str());
    }

    TestSupport::LTempFolder mTemp{"bitmap-load-test"};
    const std::filesystem::path mFolder = mTemp.GetPath();
};

TEST_F(LBitmapLoadTest, ResourceNamesInAnyCaseShareOneBitmap)
{
    const auto lower = LBitmap::Load(L"::qd.png");
    ASSERT_TRUE(lower);
    const auto upper = LBitmap::Load(L"::QD.PNG");
    EXPECT_EQ(lower, upper);
    EXPECT_EQ(lower->GetKey(), "::QD.PNG");
    EXPECT_EQ(lower->GetName(), "::qd.png") << "the name of the first load";
    EXPECT_EQ(lower->ToString(), "::qd.png");
    EXPECT_TRUE(LBitmap::IsRegistered(L"::QD.PNG"));
    EXPECT_EQ(LBitmap::GetRegisteredCount(), 1u);

    EXPECT_EQ(lower->GetWidth(), 4);
    EXPECT_EQ(lower->GetHeight(), 3);
    EXPECT_TRUE(lower->GetParent().IsNull());
    EXPECT_NE(lower->GetImage(), nullptr);
    EXPECT_TRUE(lower->GetPixelData().IsNull()) << "a loaded image keeps its pixels in its image";
}

TEST_F(LBitmapLoadTest, TheRegistryAloneNeverKeepsABitmapAlive)
{
    auto first = LBitmap::Load(L"::qd.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(first->GetSelfRefCount(), 1);

    // A sub-bitmap holds its root, so the root stays shared while the sprite lives.
    auto sprite = first->CreateSubBitmap({1, 1, 2, 2});
    first = nullptr;
    EXPECT_TRUE(LBitmap::IsRegistered(L"::QD.PNG"));
    EXPECT_EQ(LBitmap::Load(L"::Qd.Png"), sprite->GetParent());
    sprite = nullptr;
    EXPECT_FALSE(LBitmap::IsRegistered(L"::QD.PNG"));

    // Loaded afresh: the new object carries the name of this load.
    const auto again = LBitmap::Load(L"::QD.PNG");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetName(), "::QD.PNG");
    EXPECT_EQ(again->GetSelfRefCount(), 1);
}

TEST_F(LBitmapLoadTest, FilesAreKeyedByTheirPathAsWritten)
{
    const String path = WriteImage("Sheet.png");
    const String otherCase = WriteImage("sheet.png", 0) /* an empty file */;
    const auto bitmap = LBitmap::Load(path);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetKey(), path);
    EXPECT_EQ(LBitmap::Load(path), bitmap);
    EXPECT_EQ(WordAt(*bitmap, 1, 0), 0xC8FF8000u);
    // Another file that differs only by case is another image: here one that cannot be read.
    EXPECT_FALSE(LBitmap::Load(otherCase));
    EXPECT_EQ(LBitmap::GetRegisteredCount(), 1u);
}

TEST_F(LBitmapLoadTest, UnreadableOrUndecodableNamesGiveNothingAndRegisterNothing)
{
    const String truncated = WriteImage("Truncated.png", 60);
    const String names[] = {
        L"",
        L"::",
        L"::missing.png",
        L"::broken.png", // the resource holds the first bytes of a valid image only
        String((mFolder / "Missing.png").string().c_str()),
        truncated,
        String(mFolder.string().c_str()), // a folder
    };
    for (const String& name : names)
    {
        EXPECT_TRUE(LBitmap::Load(name).IsNull()) << name;
        EXPECT_EQ(LBitmap::GetRegisteredCount(), 0u) << name;
    }
}

// Beside an image, the same picture at twice its resolution ("@2x" before the extension) is read
// with it when it is exactly twice as large, and only then; the bitmap itself stays the plain one,
// and a sprite cut from it answers its root's.
TEST_F(LBitmapLoadTest, APictureAtTwiceTheResolutionIsReadWithItsImageWhenItIsTwiceAsLarge)
{
    constexpr std::uint32_t kPlain = 0xFF204060;
    constexpr std::uint32_t kDense = 0xFF6080A0;
    const String sheet = WritePlainImage("Sheet.png", 4, 3, kPlain);
    WritePlainImage("Sheet@2x.png", 8, 6, kDense);
    const String odd = WritePlainImage("Odd.png", 4, 3, kPlain);
    WritePlainImage("Odd@2x.png", 8, 5, kDense);
    const String alone = WritePlainImage("Alone.png", 4, 3, kPlain);
    const String bare = WritePlainImage("Bare", 4, 3, kPlain);
    WritePlainImage("Bare@2x", 8, 6, kDense);

    const auto bitmap = LBitmap::Load(sheet);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetWidth(), 4);
    EXPECT_EQ(bitmap->GetHeight(), 3);
    EXPECT_EQ(WordAt(*bitmap, 3, 2), kPlain);
    const NV::Platform::Bitmap* dense = bitmap->GetRootDenseImage();
    ASSERT_NE(dense, nullptr);
    EXPECT_EQ(dense->GetWidth(), 8);
    EXPECT_EQ(dense->GetHeight(), 6);
    NVDWORD argb = 0;
    ASSERT_EQ(dense->GetPixel(7, 5, argb), S_OK);
    EXPECT_EQ(argb, kDense);
    EXPECT_EQ(bitmap->CreateSubBitmap({1, 1, 2, 2})->GetRootDenseImage(), dense);
    EXPECT_EQ(LBitmap::GetRegisteredCount(), 1u) << "the picture at 200 % is no bitmap of its own";

    EXPECT_EQ(LBitmap::Load(bare)->GetRootDenseImage()->GetWidth(), 8) << "a name without an extension";
    EXPECT_EQ(LBitmap::Load(odd)->GetRootDenseImage(), nullptr) << "8 x 5 is not twice 4 x 3";
    EXPECT_EQ(LBitmap::Load(alone)->GetRootDenseImage(), nullptr);
    EXPECT_EQ(LBitmap::Load(L"::QD.png")->GetRootDenseImage(), nullptr);
    EXPECT_EQ(LBitmap::CreateFilledBitmap({2, 2}, NV::LColor{})->GetRootDenseImage(), nullptr);
}
} // namespace

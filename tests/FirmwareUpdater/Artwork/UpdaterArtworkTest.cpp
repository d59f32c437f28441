// The artwork generator: two runs write the same bytes, and every file is a PNG image of the size
// the descriptor's sprites are cut from, each sprite sheet also at 200 %, drawn at that resolution;
// the cursors carry their hot spot. The same for the control demos' sheets, whose descriptor cuts
// every sprite from inside its sheet.
#include "Platform/Graphics/Bitmap.h"
#include "tests/support/LTempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Reads the whole file as raw bytes through stream-buffer iterators; a file that cannot be opened
// yields an empty vector rather than an error, so callers test for emptiness or a failed decode.
Bytes ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The generator path and the folder are each wrapped in double quotes so paths with spaces reach
// it as one argument. The default empty option leaves only an extra space. The result is
// std::system's status, which on POSIX is a wait status and is 0 only when the program ran and
// exited with 0.
int RunGenerator(const std::filesystem::path& folder, const char* option = "")
{
    const std::string command =
        std::string("\"") + UPDATER_ARTWORK_PATH + "\" " + option + " \"" + folder.string() + "\"";
    return std::system(command.c_str());
}

TEST(UpdaterArtwork, TwoRunsWriteTheSameImagesOfTheSpriteSheetsSizes)
{
    const TestSupport::LTempFolder first("nv-artwork-a");
    const TestSupport::LTempFolder second("nv-artwork-b");
    ASSERT_EQ(RunGenerator(first.GetPath()), 0);
    ASSERT_EQ(RunGenerator(second.GetPath()), 0);

    struct Image
    {
        const char* file;
        std::int32_t width;
        std::int32_t height;
    };
    // Each sheet's @2x entry is exactly twice its plain entry in both dimensions; the plain sizes
    // are the ones the descriptor's sprites are cut from.
    const Image images[] = {
        {"GDIPLUS/UpdaterBackground.png", 800, 630},
        {"GDIPLUS/UpdaterBackground@2x.png", 1600, 1260},
        {"GDIPLUS/UpdaterButton.png", 310, 350},
        {"GDIPLUS/UpdaterButton@2x.png", 620, 700},
        {"GDIPLUS/UpdaterProgressBar.png", 60, 48},
        {"GDIPLUS/UpdaterProgressBar@2x.png", 120, 96},
        {"GDIPLUS/UpdaterMenuBar.png", 8, 24},
        {"GDIPLUS/UpdaterMenuBar@2x.png", 16, 48},
        {"GDIPLUS/UpdaterToolTip.png", 24, 24},
        {"GDIPLUS/UpdaterToolTip@2x.png", 48, 48},
        {"ICON/128.png", 256, 256},
        {"CURSOR/102.png", 32, 32},
        {"CURSOR/103.png", 32, 32},
    };
    // The count is recursive, so a stray file in any subfolder, such as a temporary file left
    // behind, makes it exceed the thirteen expected entries.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(first.GetPath()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, std::size(images)) << "nothing more is written, no temporary file is left";

    for (const Image& image : images)
    {
        SCOPED_TRACE(image.file);
        const Bytes bytes = ReadAll(first.GetPath() / image.file);
        ASSERT_FALSE(bytes.empty());
        // Comparing whole files rather than decoded pixels also catches differences in metadata or
        // compression between runs.
        EXPECT_EQ(bytes, ReadAll(second.GetPath() / image.file)) << "the same bytes on every run";
        std::unique_ptr<NV::Platform::Bitmap> bitmap;
        ASSERT_EQ(NV::Platform::Bitmap::DecodePng(bytes.data(), bytes.size(), bitmap), S_OK);
        EXPECT_EQ(bitmap->GetWidth(), image.width);
        EXPECT_EQ(bitmap->GetHeight(), image.height);
    }

    // A cursor's hot spot is the arrow's tip, kept in a text chunk, where the pixel is drawn.
    for (const char* cursor : {"CURSOR/102.png", "CURSOR/103.png"})
    {
        const Bytes bytes = ReadAll(first.GetPath() / cursor);
        const std::string text(bytes.begin(), bytes.end());
        // A PNG tEXt chunk stores its keyword, then a NUL byte, then uncompressed text. Searching
        // the raw bytes for the chunk type followed by that sequence therefore finds the hot spot
        // without a PNG parser.
        EXPECT_NE(text.find(std::string("tEXtHotSpot") + '\0' + "1 1"), std::string::npos) << cursor;
        std::unique_ptr<NV::Platform::Bitmap> bitmap;
        ASSERT_EQ(NV::Platform::Bitmap::DecodePng(bytes.data(), bytes.size(), bitmap), S_OK);
        NVDWORD tip = 0;
        ASSERT_EQ(bitmap->GetPixel(1, 1, tip), S_OK);
        // The alpha byte above 0x40 shows the tip pixel named by the hot spot is clearly opaque,
        // not merely touched by smoothing.
        EXPECT_GT(tip >> 24, 0x40u) << cursor;
    }
}

TEST(UpdaterArtwork, TwoDemoRunsWriteTheSameSheetsAndEverySpriteLiesInsideItsSheet)
{
    const TestSupport::LTempFolder first("nv-demo-artwork-a");
    const TestSupport::LTempFolder second("nv-demo-artwork-b");
    ASSERT_EQ(RunGenerator(first.GetPath(), "--demo"), 0);
    ASSERT_EQ(RunGenerator(second.GetPath(), "--demo"), 0);

    // Keyed by file name, so later descriptor parts that name an image file can be checked against
    // the width and height of the sheet actually written.
    std::map<std::string, std::pair<std::int32_t, std::int32_t>> sizes;
    for (const auto& entry : std::filesystem::directory_iterator(first.GetPath() / "Images"))
    {
        const std::string file = entry.path().filename().string();
        SCOPED_TRACE(file);
        const Bytes bytes = ReadAll(entry.path());
        EXPECT_EQ(bytes, ReadAll(second.GetPath() / "Images" / file)) << "the same bytes on every run";
        std::unique_ptr<NV::Platform::Bitmap> bitmap;
        ASSERT_EQ(NV::Platform::Bitmap::DecodePng(bytes.data(), bytes.size(), bitmap), S_OK);
        // Drawn at twice the window's pixels.
        EXPECT_EQ(bitmap->GetWidth() % 2, 0);
        EXPECT_EQ(bitmap->GetHeight() % 2, 0);
        // Recorded after the size checks, so a sheet that fails to decode never enters the map.
        // Its parts then fail the count check below as not drawn.
        sizes[file] = {bitmap->GetWidth(), bitmap->GetHeight()};
    }
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(first.GetPath()))
        files += entry.is_regular_file() ? 1 : 0;
    // This covers the whole output folder, while the map holds only the Images folder, so any file
    // written elsewhere makes the counts differ.
    EXPECT_EQ(files, sizes.size()) << "only the sheets are written, no temporary file is left";

    std::ifstream in(DEMO_DESCRIPTOR_PATH);
    const nlohmann::json descriptor = nlohmann::json::parse(in);
    std::set<std::string> used;
    for (const nlohmann::json& part : descriptor.at("parts"))
    {
        // Parts with no image file draw nothing from a sheet and have no rectangle to check.
        if (!part.contains("imageFile"))
            continue;
        const std::string file = part.at("imageFile");
        SCOPED_TRACE(part.at("name").get<std::string>());
        ASSERT_EQ(sizes.count(file), 1u) << file << " is not drawn";
        used.insert(file);
        const int x = part.at("imageLocX");
        const int y = part.at("imageLocY");
        const int w = part.at("width");
        const int h = part.at("height");
        // The sprite rectangle must lie fully inside its sheet. For example, x 10 and width 20 fit
        // a sheet 30 wide because 10 + 20 = 30, while width 21 would reach 31 and fail.
        EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= sizes[file].first &&
                    y + h <= sizes[file].second)
            << file << " " << x << "," << y << " " << w << "x" << h;
    }
    // Every used name was asserted to be in the map, so equal sizes mean no sheet goes
    // unreferenced.
    EXPECT_EQ(used.size(), sizes.size()) << "every sheet has its parts";
}

// Returns null when decoding fails, and the failure is already recorded by EXPECT. Callers must
// check the pointer before use.
std::unique_ptr<NV::Platform::Bitmap> Decode(const std::filesystem::path& path)
{
    const Bytes bytes = ReadAll(path);
    std::unique_ptr<NV::Platform::Bitmap> bitmap;
    EXPECT_EQ(NV::Platform::Bitmap::DecodePng(bytes.data(), bytes.size(), bitmap), S_OK) << path;
    return bitmap;
}

std::uint32_t PixelOf(const NV::Platform::Bitmap& bitmap, std::int32_t x, std::int32_t y)
{
    NVDWORD argb = 0;
    EXPECT_EQ(bitmap.GetPixel(x, y, argb), S_OK);
    return argb;
}

// A channel of the pixel weighted by its opacity (the alpha channel itself at shift 24): the
// colour of an almost clear pixel counts for as little as it shows.
int Premultiplied(std::uint32_t argb, int shift)
{
    // For example, 0x80FF0000 at shift 16 gives channel 255 and alpha 128, and (255 × 128 + 127) /
    // 255 = 128. At shift 24 the alpha of 128 is returned unchanged.
    const int channel = static_cast<int>(argb >> shift & 0xFF);
    return shift == 24 ? channel : (channel * static_cast<int>(argb >> 24) + 127) / 255;
}

// Each 200 % sheet is its 100 % sheet's picture with every sprite at twice its place: each 2 by 2
// block, averaged, is the pixel of the 100 % sheet there, give or take the smoothing of an edge.
// And it is drawn at its own resolution: where the picture has edges, the blocks are not of one
// colour, as they would all be in an enlarged copy.
TEST(UpdaterArtwork, EachSheetAt200PercentIsTheSamePictureDrawnAtThatResolution)
{
    const TestSupport::LTempFolder folder("nv-artwork-2x");
    ASSERT_EQ(RunGenerator(folder.GetPath()), 0);
    for (const char* sheet :
         {"UpdaterBackground", "UpdaterButton", "UpdaterProgressBar", "UpdaterMenuBar", "UpdaterToolTip"})
    {
        SCOPED_TRACE(sheet);
        const auto plain = Decode(folder.GetPath() / "GDIPLUS" / (std::string(sheet) + ".png"));
        const auto dense = Decode(folder.GetPath() / "GDIPLUS" / (std::string(sheet) + "@2x.png"));
        ASSERT_TRUE(plain && dense);
        ASSERT_EQ(dense->GetWidth(), 2 * plain->GetWidth());
        ASSERT_EQ(dense->GetHeight(), 2 * plain->GetHeight());
        std::int64_t difference = 0;
        int largest = 0;
        std::int64_t blocks = 0;
        std::int64_t uneven = 0;
        for (std::int32_t y = 0; y < plain->GetHeight(); ++y)
        {
            for (std::int32_t x = 0; x < plain->GetWidth(); ++x)
            {
                const std::uint32_t block[] = {
                    PixelOf(*dense, 2 * x, 2 * y), PixelOf(*dense, 2 * x + 1, 2 * y),
                    PixelOf(*dense, 2 * x, 2 * y + 1), PixelOf(*dense, 2 * x + 1, 2 * y + 1)};
                const std::uint32_t pixel = PixelOf(*plain, x, y);
                // Shifts 0, 8, 16 and 24 select blue, green, red and alpha of the packed ARGB
                // value.
                for (int shift = 0; shift < 32; shift += 8)
                {
                    int sum = 0;
                    for (const std::uint32_t p : block)
                        sum += Premultiplied(p, shift);
                    // Adding 2 before dividing by 4 rounds the block average to the nearest
                    // integer. A sum of 10 gives 3, and a sum of 9 gives 2.
                    const int step = std::abs((sum + 2) / 4 - Premultiplied(pixel, shift));
                    difference += step;
                    largest = std::max(largest, step);
                }
                // The max clamps the first column and row to compare a pixel with itself. There,
                // only the in-range neighbour can mark an edge, and the corner pixel never counts.
                const bool edge = pixel != PixelOf(*plain, std::max(x - 1, 0), y) ||
                                  pixel != PixelOf(*plain, x, std::max(y - 1, 0));
                if (edge)
                {
                    ++blocks;
                    // A block counts as uneven when any of its four pixels differs from the first,
                    // which a nearest-neighbour enlargement would never produce.
                    uneven += block[0] != block[1] || block[0] != block[2] || block[0] != block[3] ? 1 : 0;
                }
            }
        }
        const double pixels = static_cast<double>(plain->GetWidth()) * plain->GetHeight();
        // The total sums four channel differences per pixel, so dividing by four times the pixel
        // count gives the mean per-channel difference on the 0–255 premultiplied scale.
        EXPECT_LT(static_cast<double>(difference) / (4 * pixels), 1.0) << "the same picture on average";
        EXPECT_LT(largest, 48) << "and nowhere another one";
        // Needed before the ratio below, which would divide by zero for a sheet of one flat
        // colour.
        ASSERT_GT(blocks, 0);
        // More than one in five edge blocks must hold more than one colour.
        EXPECT_GT(static_cast<double>(uneven) / static_cast<double>(blocks), 0.2)
            << uneven << " of " << blocks << " blocks on edges have more than one colour";
    }
}

TEST(UpdaterArtwork, RefusesAMissingFolderArgumentAndAnUnwritableFolder)
{
    // Run with no folder argument and its error output discarded; any nonzero status counts as a
    // refusal.
    EXPECT_NE(std::system((std::string("\"") + UPDATER_ARTWORK_PATH + "\" 2>/dev/null").c_str()), 0);
    const TestSupport::LTempFolder folder("nv-artwork-file");
    // A regular file named GDIPLUS occupies the path where the generator must create a folder, so
    // writing the sheets there has to fail.
    std::ofstream(folder.GetPath() / "GDIPLUS") << "a file where a folder must go";
    EXPECT_NE(RunGenerator(folder.GetPath()), 0);
}
} // namespace

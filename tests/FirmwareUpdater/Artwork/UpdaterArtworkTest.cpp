// The artwork generator: two runs write the same bytes, and every file is a PNG image of the size
// the descriptor's sprites are cut from; the cursors carry their hot spot. The same for the
// control demos' sheets, whose descriptor cuts every sprite from inside its sheet.
#include "Platform/Graphics/Bitmap.h"
#include "tests/support/LTempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

Bytes ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
    const Image images[] = {
        {"GDIPLUS/UpdaterBackground.png", 800, 630},
        {"GDIPLUS/UpdaterButton.png", 310, 350},
        {"GDIPLUS/UpdaterProgressBar.png", 60, 48},
        {"GDIPLUS/UpdaterMenuBar.png", 8, 24},
        {"GDIPLUS/UpdaterToolTip.png", 24, 24},
        {"ICON/128.png", 256, 256},
        {"CURSOR/102.png", 32, 32},
        {"CURSOR/103.png", 32, 32},
    };
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(first.GetPath()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, std::size(images)) << "nothing more is written, no temporary file is left";

    for (const Image& image : images)
    {
        SCOPED_TRACE(image.file);
        const Bytes bytes = ReadAll(first.GetPath() / image.file);
        ASSERT_FALSE(bytes.empty());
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
        EXPECT_NE(text.find(std::string("tEXtHotSpot") + '\0' + "1 1"), std::string::npos) << cursor;
        std::unique_ptr<NV::Platform::Bitmap> bitmap;
        ASSERT_EQ(NV::Platform::Bitmap::DecodePng(bytes.data(), bytes.size(), bitmap), S_OK);
        NVDWORD tip = 0;
        ASSERT_EQ(bitmap->GetPixel(1, 1, tip), S_OK);
        EXPECT_GT(tip >> 24, 0x40u) << cursor;
    }
}

TEST(UpdaterArtwork, TwoDemoRunsWriteTheSameSheetsAndEverySpriteLiesInsideItsSheet)
{
    const TestSupport::LTempFolder first("nv-demo-artwork-a");
    const TestSupport::LTempFolder second("nv-demo-artwork-b");
    ASSERT_EQ(RunGenerator(first.GetPath(), "--demo"), 0);
    ASSERT_EQ(RunGenerator(second.GetPath(), "--demo"), 0);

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
        sizes[file] = {bitmap->GetWidth(), bitmap->GetHeight()};
    }
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(first.GetPath()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, sizes.size()) << "only the sheets are written, no temporary file is left";

    std::ifstream in(DEMO_DESCRIPTOR_PATH);
    const nlohmann::json descriptor = nlohmann::json::parse(in);
    std::set<std::string> used;
    for (const nlohmann::json& part : descriptor.at("parts"))
    {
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
        EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= sizes[file].first &&
                    y + h <= sizes[file].second)
            << file << " " << x << "," << y << " " << w << "x" << h;
    }
    EXPECT_EQ(used.size(), sizes.size()) << "every sheet has its parts";
}

TEST(UpdaterArtwork, RefusesAMissingFolderArgumentAndAnUnwritableFolder)
{
    EXPECT_NE(std::system((std::string("\"") + UPDATER_ARTWORK_PATH + "\" 2>/dev/null").c_str()), 0);
    const TestSupport::LTempFolder folder("nv-artwork-file");
    std::ofstream(folder.GetPath() / "GDIPLUS") << "a file where a folder must go";
    EXPECT_NE(RunGenerator(folder.GetPath()), 0);
}
} // namespace

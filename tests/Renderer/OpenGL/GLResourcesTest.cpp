// Textures, display lists and tessellated polygons on a pbuffer context, checked by the pixels
// they leave.
#include "Renderer/OpenGL/CGLPolygon.h"
#include "Renderer/OpenGL/GLUtilities.h"
#include "Renderer/OpenGL/LGLDisplayList.h"
#include "Renderer/OpenGL/LGLTexture.h"

#include "../../support/GLTestContext.h"
#include "../../support/MesaSanitizerSuppressions.h"
#include "../../support/RendererTestScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace
{
using namespace NV;
using NV::Testing::GLTestContext;
using NV::Testing::MakeSceneBitmap;

// NextPowerOfTwo rounds up to a power of two and caps the result at 16384, so 20000 gives 16384.
// Zero and negative inputs give 0. An exact power such as 256 or 16384 is returned unchanged,
// while 257 goes up to 512.
TEST(GLResourcesTest, NextPowerOfTwoIsCappedAndZeroBelowOne)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {1, 1}, {5, 8}, {256, 256}, {257, 512}, {20000, 16384}, {0, 0}, {-3, 0}, {16384, 16384}};
    for (const auto& [n, expected] : cases)
    {
        // Streaming n into the failure message names the input that failed, since the loop makes
        // every case look alike.
        EXPECT_EQ(expected, NextPowerOfTwo(n)) << n;
    }
}

TEST(GLResourcesTest, ConvertToAlphaMakesDarkPixelsOpaqueCoverage)
{
    // Transparent black, opaque white, opaque black, opaque red (255 - trunc(0.3 x 255)).
    std::uint32_t pixels[] = {0x00000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFF0000u};
    LGLTexture::SImage image;
    // The arguments are the pixels, the stride in bytes, bytes per pixel, width, height, format
    // and type. Four BGRA pixels in one row give a stride of 16.
    image.Set(pixels, 16, 4, 4, 1, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    // Conversion builds a new buffer of one byte per pixel that the image owns. The format becomes
    // GL_ALPHA and the stride shrinks to 4 bytes for the 4 pixels. Transparent black and opaque
    // white both come out as no coverage, and opaque black as full coverage.
    image.ConvertToAlpha();
    ASSERT_TRUE(image.ownsData);
    EXPECT_EQ(static_cast<GLenum>(GL_ALPHA), image.format);
    EXPECT_EQ(1, image.bytesPerPixel);
    EXPECT_EQ(4, image.stride);
    const auto* coverage = static_cast<const std::uint8_t*>(image.data);
    // Comparing vectors of int makes a failure print numbers rather than raw bytes read as
    // characters.
    EXPECT_EQ((std::vector<int>{0, 0, 255, 179}),
              (std::vector<int>{coverage[0], coverage[1], coverage[2], coverage[3]}));

    // Ownership moves with TakeFrom.
    LGLTexture::SImage other;
    // TakeFrom moves the buffer and the ownership flag, and leaves the source empty and not
    // owning, so only one image frees the buffer.
    other.TakeFrom(image);
    EXPECT_TRUE(other.ownsData);
    EXPECT_EQ(nullptr, image.data);
    EXPECT_FALSE(image.ownsData);
}

TEST(GLResourcesTest, TexturesArePowerOfTwoStorageWithTheImageInTheCorner)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsReady());

    RCPtr<LGLTexture> texture = MakeRC<LGLTexture>();
    // Storage is rounded up to powers of two in each direction, so an 800 x 600 bitmap gets 1024 x
    // 1024 storage while the image size stays 800 x 600.
    ASSERT_EQ(S_OK, texture->LoadBitmap(LBitmap::CreateFilledBitmap({800, 600}, LColor{1, 0, 0, 1})));
    EXPECT_NE(-1, texture->GetName());
    EXPECT_EQ(1024.0f, texture->GetTextureWidth());
    EXPECT_EQ(1024.0f, texture->GetTextureHeight());
    EXPECT_EQ(800.0f, texture->GetImageWidth());
    EXPECT_EQ(600.0f, texture->GetImageHeight());
    // Image coordinates are divided by the storage size: 800 / 1024 = 0.78125 and 600 / 1024 =
    // 0.5859375. Both are exact in float, so EXPECT_EQ on floats is sound here.
    const PointT<float> corner = texture->ToTextureCoordinates(800, 600);
    EXPECT_EQ(0.78125f, corner.x);
    EXPECT_EQ(0.5859375f, corner.y);

    // Repeat resamples to the storage size, which becomes the image size.
    std::vector<std::uint32_t> pixels(100 * 50, 0xFF00FF00u);
    LGLTexture::SImage image;
    // The stride is 100 pixels x 4 bytes = 400.
    image.Set(pixels.data(), 400, 4, 100, 50, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    RCPtr<LGLTexture> repeated = MakeRC<LGLTexture>();
    // With kRepeat the 100 x 50 image is resampled to 128 x 64 and written back into the caller's
    // image. That image then owns the new buffer, and its size becomes the texture's image size.
    repeated->Create(image, GL_RGBA8, LGLTexture::kRepeat, 1.0f);
    EXPECT_EQ(128, image.width);
    EXPECT_EQ(64, image.height);
    EXPECT_TRUE(image.ownsData);
    EXPECT_EQ(128.0f, repeated->GetImageWidth());
    EXPECT_EQ(64.0f, repeated->GetTextureHeight());

    // The name goes with the texture.
    const GLuint name = static_cast<GLuint>(texture->GetName());
    // Dropping the last reference deletes the GL texture name, which glIsTexture then no longer
    // recognises.
    texture = nullptr;
    EXPECT_FALSE(glIsTexture(name));
}

TEST(GLResourcesTest, ATexturedQuadShowsTheBitmapsColoursInTheirCorners)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsReady());
    // Quadrants of a 6 x 4 bitmap (not a power of two): red, green / blue, white.
    RCPtr<LBitmap> bitmap = MakeSceneBitmap(6, 4,
                                            [](std::int32_t x, std::int32_t y)
                                            {
                                                // With a width of 6 and a height of 4, x >= 3 and y
                                                // >= 2 split the bitmap into four 3 x 2 quadrants.
                                                const bool right = x >= 3;
                                                const bool bottom = y >= 2;
                                                return !bottom ? (right ? 0xFF00FF00u : 0xFFFF0000u)
                                                               : (right ? 0xFFFFFFFFu : 0xFF0000FFu);
                                            });
    RCPtr<LGLTexture> texture = MakeRC<LGLTexture>();
    ASSERT_EQ(S_OK, texture->LoadBitmap(bitmap));
    EXPECT_EQ(bitmap, texture->GetBitmap());
    glColor4f(1, 1, 1, 1);
    // Pixel for texel, so linear filtering samples each texel at its centre.
    texture->Draw({0, 0, 6, 4}, {10, 20, 16, 24});
    EXPECT_EQ(0xFFFF0000u, gl.Pixel(10, 20));
    EXPECT_EQ(0xFF00FF00u, gl.Pixel(15, 20));
    EXPECT_EQ(0xFF0000FFu, gl.Pixel(10, 23));
    EXPECT_EQ(0xFFFFFFFFu, gl.Pixel(15, 23));
    // The column just past the destination's right edge stays clear, so nothing outside the 6 x 4
    // image spills from the wider storage.
    EXPECT_EQ(0u, gl.Pixel(16, 23));
    // The current colour multiplies the texture.
    glColor4f(0, 1, 1, 1);
    texture->Draw({0, 0, 6, 4}, {30, 20, 36, 24});
    // Multiplying by (0, 1, 1) keeps white's green and blue, giving 0xFF00FFFF. Red loses its only
    // channel and becomes opaque black.
    EXPECT_EQ(0xFF00FFFFu, gl.Pixel(35, 23));
    EXPECT_EQ(0xFF000000u, gl.Pixel(30, 20));
}

// A few shapes of several colours, drawn directly or compiled.
void DrawScene()
{
    // Texturing is switched off so that a texture left bound by an earlier draw cannot tint the
    // flat-coloured shapes.
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 0, 0, 1);
    glBegin(GL_QUADS);
    glVertex2f(4, 4);
    glVertex2f(30, 4);
    glVertex2f(30, 20);
    glVertex2f(4, 20);
    glEnd();
    glColor4f(0, 0, 1, 1);
    glBegin(GL_TRIANGLES);
    glVertex2f(20, 30);
    glVertex2f(60, 30);
    glVertex2f(40, 60);
    glEnd();
}

TEST(GLResourcesTest, ADisplayListReplaysWhatItRecorded)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsReady());
    DrawScene();
    // Pixels drawn directly are the reference that the replayed list must reproduce exactly.
    const std::vector<std::uint32_t> direct = gl.Pixels();
    gl.Clear();
    const std::vector<std::uint32_t> blank = gl.Pixels();
    // This guards against an empty scene, which would make the later equality checks prove
    // nothing.
    ASSERT_NE(direct, blank);

    RCPtr<LGLDisplayList> list = LGLDisplayList::Create(1);
    // Before any recording, calling the list fails with E_FAIL, and so does ending a recording
    // that was never begun.
    EXPECT_EQ(E_FAIL, list->Call(0, 1));
    EXPECT_EQ(E_FAIL, list->End());
    ASSERT_EQ(S_OK, list->Begin(0));
    DrawScene();
    ASSERT_EQ(S_OK, list->End());
    // Compiled, not drawn.
    EXPECT_EQ(blank, gl.Pixels());
    // Create(1) made one list. Calling two lists from index 0, or recording at index 1, is out of
    // range and gives E_INVALIDARG.
    EXPECT_EQ(E_INVALIDARG, list->Call(0, 2));
    EXPECT_EQ(E_INVALIDARG, list->Begin(1));
    EXPECT_EQ(S_OK, list->Call(0, 1));
    EXPECT_EQ(direct, gl.Pixels());

    const GLuint base = static_cast<GLuint>(list->GetBaseName());
    EXPECT_TRUE(glIsList(base));
    // Releasing the last reference deletes the lists, so the base name is no longer a list.
    list = nullptr;
    EXPECT_FALSE(glIsList(base));
    // Asking for zero lists gives a null pointer rather than an empty object.
    EXPECT_TRUE(LGLDisplayList::Create(0).IsNull());
}

TEST(GLResourcesTest, ATessellatedLShapeFillsExactlyItsArea)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsReady());
    // Concave, so a plain fan would spill into the notch.
    const PolylineT<float> shape({{8, 8}, {48, 8}, {48, 24}, {24, 24}, {24, 56}, {8, 56}}, 1.0f);
    glColor4f(1, 1, 1, 1);
    CGLPolygon polygon;
    // Tessellate draws at once with the current colour, as the readback straight after it shows.
    polygon.Tessellate(shape);
    const std::vector<std::uint32_t> pixels = gl.Pixels();
    for (std::int32_t y = 0; y < 64; ++y)
    {
        for (std::int32_t x = 0; x < 64; ++x)
        {
            // The ranges are half-open because a pixel is covered when its centre, at x + 0.5,
            // lies inside; an edge at 48 therefore leaves column 48 empty.
            const bool inside =
                (x >= 8 && x < 48 && y >= 8 && y < 24) || (x >= 8 && x < 24 && y >= 24 && y < 56);
            // ASSERT stops at the first wrong pixel, so a failure reports one coordinate instead
            // of up to 4096.
            ASSERT_EQ(inside ? 0xFFFFFFFFu : 0u, pixels[static_cast<std::size_t>(y) * 64 + x])
                << x << ", " << y;
        }
    }

    // A bow tie needs a vertex where its edges cross; without one it draws nothing, and a
    // triangle tessellated after it is whole again.
    gl.Clear();
    // The edges from (0, 0) to (60, 60) and from (60, 0) to (0, 60) cross at (30, 30), where no
    // vertex is given.
    polygon.Tessellate(PolylineT<float>({{0, 0}, {60, 60}, {60, 0}, {0, 60}}, 1.0f));
    polygon.Tessellate(PolylineT<float>({{2, 2}, {10, 2}, {2, 10}}, 1.0f));
    EXPECT_EQ(0xFFFFFFFFu, gl.Pixel(3, 3));
    // The point (58, 30) lies in the bow tie's right lobe, so an empty pixel there shows that the
    // bow tie drew nothing. The pixel at (3, 3) inside the small triangle shows that the polygon
    // object still works afterwards.
    EXPECT_EQ(0u, gl.Pixel(58, 30));
}
} // namespace

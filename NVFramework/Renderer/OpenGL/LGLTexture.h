#pragma once
// LGLTexture: a 2D texture made from a pixel image and drawn as one textured quad. Storage is
// allocated at power-of-two sides and the image written into its top-left corner, so images of
// any size need no resampling unless repeat is asked for or GL refuses the full size (then the
// sides are halved until it accepts them, and the image is resampled to fit). Needs the
// renderer's GL context current.
//
// SImage describes pixels on their way into a texture, owned or not, with the conversions a
// texture may need. Bitmap pixels are straight BGRA, which is what GL_SRC_ALPHA blending wants.
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Graphics/LBitmap.h"

#include <GL/gl.h>

#include <cstdint>

namespace NV
{
class LGLTexture : public virtual LRefCountedObject
{
public:
    // Creation flags.
    static constexpr std::uint32_t kNearest = 1;
    static constexpr std::uint32_t kRepeat = 2;
    static constexpr std::uint32_t kMipmaps = 4;

    struct SImage
    {
        GLenum format = 0;
        GLenum type = 0;
        bool ownsData = false;
        void* data = nullptr;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t stride = 0;
        std::int32_t bytesPerPixel = 0;

        SImage() = default;
        SImage(const SImage&) = delete;
        SImage& operator=(const SImage&) = delete;
        ~SImage() { Free(); }

        // Every field zero; owned memory is let go without freeing (Free frees it).
        void Clear();
        void Free();
        // Takes over other's fields and ownership; other is cleared.
        void TakeFrom(SImage& other);
        // Describes memory the record does not own, after freeing what it owned.
        void Set(void* pixels, std::int32_t rowStride, std::int32_t pixelBytes, std::int32_t w,
                 std::int32_t h, GLenum pixelFormat, GLenum pixelType);
        // 32-bit pixels to 8-bit coverage: 0 for a zero pixel, else
        // 255 - trunc(0.59 G + 0.3 R + 0.11 B), so dark pixels become opaque. Rows of 4-byte
        // multiples. Only 4-byte pixels are converted.
        void ConvertToAlpha();
        // Resamples to the new size (gluScaleImage) into owned memory, rows of 4-byte multiples.
        void Rescale(std::int32_t newWidth, std::int32_t newHeight);
        // Writes the image into the top-left corner of the bound texture (level 0), or builds
        // every mipmap level from it.
        void Upload(GLenum target, GLint internalFormat, bool mipmaps) const;
    };

    // Source and destination corners of Draw.
    struct SCorners
    {
        float x0 = 0;
        float y0 = 0;
        float x1 = 0;
        float y1 = 0;
    };

    LGLTexture() = default;
    ~LGLTexture() override;

    // Makes (or remakes) the GL texture from the image, which may be resampled or converted on
    // the way. Flags: kNearest, kRepeat, kMipmaps. The scale has no effect.
    void Create(SImage& image, GLint internalFormat, std::uint32_t flags, float scale);
    // Keeps the bitmap and makes the texture of its whole root image (linear, clamped). E_FAIL
    // when the bitmap has no pixels to lock.
    NVRESULT LoadBitmap(const ConstRCPtr<LBitmap>& bitmap);
    // One quad: source corners in image pixels, destination in drawing coordinates. The current
    // colour multiplies the texture.
    void Draw(const SCorners& source, const SCorners& destination) const;
    // The texture coordinates of an image pixel position.
    PointT<float> ToTextureCoordinates(float x, float y) const;

    GLint GetName() const { return mName; }
    float GetTextureWidth() const { return mTextureWidth; }
    float GetTextureHeight() const { return mTextureHeight; }
    float GetImageWidth() const { return mImageWidth; }
    float GetImageHeight() const { return mImageHeight; }
    const ConstRCPtr<LBitmap>& GetBitmap() const { return mBitmap; }

private:
    // Generates the name unless GL knows it, and binds it.
    void Bind();

    GLenum mTarget = GL_TEXTURE_2D;
    GLint mName = -1;
    float mTextureWidth = 0;
    float mTextureHeight = 0;
    float mImageWidth = 0;
    float mImageHeight = 0;
    ConstRCPtr<LBitmap> mBitmap;
};
} // namespace NV

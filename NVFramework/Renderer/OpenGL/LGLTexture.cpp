/*
 * Turns a pixel image into a GL texture and draws it as one quad. Create binds a texture name,
 * sets filters and wrap from the flags, and tries power-of-two sizes on a proxy texture, halving
 * until GL accepts one. It then allocates level 0 storage and has the SImage rescale, convert and
 * upload itself into the bound texture. SImage records whether it owns its pixel buffer, and
 * TakeFrom moves that ownership so that a conversion can read the old pixels while it writes a
 * fresh owned buffer.
 */
#include "Renderer/OpenGL/LGLTexture.h"

#include "Renderer/OpenGL/GLUtilities.h"

#include <GL/glu.h>

#include <cstring>

namespace NV
{
namespace
{
std::int32_t RoundUpTo4(std::int32_t n)
{
    // Rounds up to a multiple of 4: 5 gives 8 (5 + 3 = 8, low two bits cleared) and 8 stays 8.
    return (n + 3) & ~3;
}

// Unpack row length and alignment for rows of stride bytes of pixels of that size.
void SetUnpackLayout(std::int32_t stride, std::int32_t bytesPerPixel)
{
    // A zero or negative pixel size would divide by zero below, so GL's unpack state is left as it
    // was.
    if (bytesPerPixel <= 0)
    {
        return;
    }
    std::int32_t alignment = 1;
    // Doubles the alignment until it exceeds the stride's remainder over whole pixels; a stride of
    // whole pixels, such as 16 bytes of 4-byte pixels, leaves 0 and keeps alignment 1.
    while (alignment <= stride % bytesPerPixel)
    {
        alignment *= 2;
    }
    // Row length is counted in pixels: a 1024-byte stride of 4-byte pixels gives 256.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, stride / bytesPerPixel);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}
} // namespace

void LGLTexture::SImage::Free()
{
    // Only owned buffers are deleted; memory described by Set belongs to its caller.
    if (ownsData)
    {
        delete[] static_cast<unsigned char*>(data);
    }
    Clear();
}

void LGLTexture::SImage::Clear()
{
    format = 0;
    type = 0;
    ownsData = false;
    data = nullptr;
    width = 0;
    height = 0;
    stride = 0;
    bytesPerPixel = 0;
}

void LGLTexture::SImage::TakeFrom(SImage& other)
{
    // Transferring to itself would free the buffer before copying its pointer.
    if (&other == this)
    {
        return;
    }
    Free();
    format = other.format;
    type = other.type;
    ownsData = other.ownsData;
    data = other.data;
    width = other.width;
    height = other.height;
    stride = other.stride;
    bytesPerPixel = other.bytesPerPixel;
    // Dropping other's ownership before its Free keeps the moved buffer alive; Free then only
    // zeroes other's fields.
    other.ownsData = false;
    other.Free();
}

void LGLTexture::SImage::Set(void* pixels, std::int32_t rowStride, std::int32_t pixelBytes, std::int32_t w,
                             std::int32_t h, GLenum pixelFormat, GLenum pixelType)
{
    // Clear leaves ownsData false, so the new pixels are never deleted by this record.
    Free();
    data = pixels;
    stride = rowStride;
    bytesPerPixel = pixelBytes;
    width = w;
    height = h;
    format = pixelFormat;
    type = pixelType;
}

void LGLTexture::SImage::ConvertToAlpha()
{
    // Only 32-bit pixels are read; any other size, or no data, leaves the image as it is.
    if (bytesPerPixel != 4 || data == nullptr)
    {
        return;
    }
    SImage old;
    // The old pixels move into a local, which frees them (if owned) when the method returns.
    old.TakeFrom(*this);
    format = GL_ALPHA;
    type = GL_UNSIGNED_BYTE;
    bytesPerPixel = 1;
    width = old.width;
    height = old.height;
    // Rows are padded to 4 bytes, so width 5 gives stride 8; the zero-filled allocation leaves the
    // padding at 0.
    stride = RoundUpTo4(width);
    data = new unsigned char[static_cast<std::size_t>(stride) * height]();
    ownsData = true;
    auto* target = static_cast<unsigned char*>(data);
    const auto* source = static_cast<const unsigned char*>(old.data);
    for (std::int32_t y = 0; y < height; ++y)
    {
        for (std::int32_t x = 0; x < width; ++x)
        {
            std::uint32_t pixel = 0;
            // The 4 bytes are read as one native integer; for BGRA bytes on a little-endian
            // machine, bits 16-23 hold red and bits 0-7 hold blue.
            std::memcpy(&pixel, source + static_cast<std::size_t>(y) * old.stride + 4 * x, 4);
            unsigned char coverage = 0;
            // An all-zero pixel stays at coverage 0; opaque black (0xFF000000) is non-zero with
            // luminance 0, giving 255.
            if (pixel != 0)
            {
                const double red = (pixel >> 16) & 0xFF;
                const double green = (pixel >> 8) & 0xFF;
                const double blue = pixel & 0xFF;
                coverage = static_cast<unsigned char>(
                    255 - static_cast<int>(0.59 * green + 0.3 * red + 0.11 * blue));
            }
            target[static_cast<std::size_t>(y) * stride + x] = coverage;
        }
    }
}

void LGLTexture::SImage::Rescale(std::int32_t newWidth, std::int32_t newHeight)
{
    // Non-positive sizes or an unset pixel size return with the image unchanged.
    if (newWidth <= 0 || newHeight <= 0 || bytesPerPixel <= 0)
    {
        return;
    }
    SImage old;
    old.TakeFrom(*this);
    format = old.format;
    type = old.type;
    bytesPerPixel = old.bytesPerPixel;
    width = newWidth;
    height = newHeight;
    // Three 3-byte pixels give 9 bytes, padded to 12, matching the pack alignment of 4 set below.
    stride = RoundUpTo4(newWidth * bytesPerPixel);
    data = new unsigned char[static_cast<std::size_t>(stride) * height]();
    ownsData = true;
    // gluScaleImage reads the source through GL's unpack state and writes through the pack state,
    // so both are set first.
    SetUnpackLayout(old.stride, old.bytesPerPixel);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Without old pixels, the new buffer stays zero-filled.
    if (old.data != nullptr && old.width > 0 && old.height > 0)
    {
        gluScaleImage(format, old.width, old.height, old.type, old.data, width, height, type, data);
    }
    DrainGLErrors();
}

void LGLTexture::SImage::Upload(GLenum target, GLint internalFormat, bool mipmaps) const
{
    SetUnpackLayout(stride, bytesPerPixel);
    if (mipmaps)
    {
        // GLU picks the level sizes itself; they may differ from the storage Create made.
        gluBuild2DMipmaps(target, internalFormat, width, height, format, type, data);
    }
    else
    {
        // Writes only the image rectangle into the larger storage Create allocated; the rest of
        // that storage is not written.
        glTexSubImage2D(target, 0, 0, 0, width, height, format, type, data);
    }
    DrainGLErrors();
}

LGLTexture::~LGLTexture()
{
    // -1 marks that no name exists yet; a name GL does not recognise is not deleted.
    if (mName != -1 && glIsTexture(static_cast<GLuint>(mName)))
    {
        const GLuint name = static_cast<GLuint>(mName);
        glDeleteTextures(1, &name);
    }
    mName = -1;
    mTextureWidth = mTextureHeight = mImageWidth = mImageHeight = 0;
    mBitmap = nullptr;
}

void LGLTexture::Bind()
{
    // A name is generated on first use or when GL no longer recognises the stored one; otherwise
    // the same name is bound again.
    if (mName == -1 || !glIsTexture(static_cast<GLuint>(mName)))
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        mName = static_cast<GLint>(name);
    }
    glBindTexture(mTarget, static_cast<GLuint>(mName));
}

void LGLTexture::Create(SImage& image, GLint internalFormat, std::uint32_t flags, float)
{
    Bind();
    // Alpha-only internal formats are given 8-bit alpha data, which is what ConvertToAlpha
    // produces later.
    const bool alphaOnly = internalFormat == GL_ALPHA4 || internalFormat == GL_ALPHA8;
    const GLenum uploadFormat = alphaOnly ? GL_ALPHA : image.format;
    const GLenum uploadType = alphaOnly ? GL_UNSIGNED_BYTE : image.type;
    mImageWidth = static_cast<float>(image.width);
    mImageHeight = static_cast<float>(image.height);
    std::int32_t width = NextPowerOfTwo(image.width);
    std::int32_t height = NextPowerOfTwo(image.height);

    const bool nearest = (flags & kNearest) != 0;
    const bool mipmaps = (flags & kMipmaps) != 0;
    // Mipmapped textures get the matching mipmap minification filter; magnification has no mipmap
    // mode.
    const GLint minFilter = nearest ? (mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                                    : (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    const GLint wrap = (flags & kRepeat) != 0 ? GL_REPEAT : GL_CLAMP;
    glTexParameteri(mTarget, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(mTarget, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(mTarget, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(mTarget, GL_TEXTURE_WRAP_T, wrap);
    DrainGLErrors();
    Bind();
    DrainGLErrors();

    // Halve the sides until GL accepts them. A proxy that is refused may say so by an error or,
    // as GL itself documents, by reading back a width of 0.
    std::int32_t factor = 1;
    GLint proxyFormat = internalFormat;
    // If the proxy at 4096x2048 is refused, the next try is 2048x1024 with factor 2; the loop
    // stops before either side reaches 1.
    while (width > 1 && height > 1)
    {
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, proxyFormat, width, height, 0, uploadFormat, uploadType,
                     nullptr);
        GLint readWidth = 0;
        GLint readHeight = 0;
        GLint readFormat = 0;
        // The error is read straight after the proxy call, so it belongs to that call.
        const bool clean = glGetError() == GL_NO_ERROR;
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &readWidth);
        if (clean && readWidth != 0)
        {
            break;
        }
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &readHeight);
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &readFormat);
        // A non-zero format read back replaces the one tried next.
        if (readFormat != 0)
        {
            proxyFormat = readFormat;
        }
        // A read-back equal to the requested size also counts as accepted, even after an error.
        if (readWidth == width && readHeight == height)
        {
            break;
        }
        width /= 2;
        height /= 2;
        factor *= 2;
    }
    DrainGLErrors();
    // With repeat, the image must fill the whole storage so that tiling repeats the image and not
    // the padding.
    const bool resample = factor > 1 || (flags & kRepeat) != 0;

    glTexImage2D(mTarget, 0, internalFormat, width, height, 0, uploadFormat, uploadType, nullptr);
    DrainGLErrors();
    mTextureWidth = static_cast<float>(width);
    mTextureHeight = static_cast<float>(height);
    // A 300x200 image in 512x256 storage with kRepeat is scaled to 512x256, and the image size is
    // then reported as 512x256.
    if (resample && (image.width != width || image.height != height))
    {
        image.Rescale(width, height);
        mImageWidth = static_cast<float>(width);
        mImageHeight = static_cast<float>(height);
    }
    // Conversion runs after any rescale, so it reads the resampled pixels.
    if (alphaOnly)
    {
        image.ConvertToAlpha();
    }
    image.Upload(mTarget, internalFormat, mipmaps);
}

NVRESULT LGLTexture::LoadBitmap(const ConstRCPtr<LBitmap>& bitmap)
{
    // The bitmap is kept even when loading fails, a null one included.
    mBitmap = bitmap;
    if (!bitmap)
    {
        return E_FAIL;
    }
    ConstRCPtr<LBitmapData> pixels = bitmap->GetBitmapData();
    if (!pixels || pixels->GetWidth() <= 0 || pixels->GetHeight() <= 0 || pixels->GetPixel(0, 0) == nullptr)
    {
        return E_FAIL;
    }
    SImage image;
    // The pixels are described without ownership, so Free below leaves the bitmap's memory alone
    // while still releasing any owned copy that Create's conversions made.
    image.Set(const_cast<std::uint8_t*>(pixels->GetPixel(0, 0)), pixels->GetStride(), 4, pixels->GetWidth(),
              pixels->GetHeight(), GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    Create(image, GL_RGBA8, 0, 1.0f);
    image.Free();
    return S_OK;
}

PointT<float> LGLTexture::ToTextureCoordinates(float x, float y) const
{
    // A texture that was never sized answers (0, 0) instead of dividing by zero.
    if (mTextureWidth <= 0 || mTextureHeight <= 0)
    {
        return {0, 0};
    }
    // Divides by the storage size, not the image size: pixel 150 in 256-wide storage maps to
    // 0.5859375.
    return {x / mTextureWidth, y / mTextureHeight};
}

void LGLTexture::Draw(const SCorners& source, const SCorners& destination) const
{
    // The target is enabled only for this quad and disabled again afterwards.
    glEnable(mTarget);
    glBindTexture(mTarget, static_cast<GLuint>(mName));
    const PointT<float> first = ToTextureCoordinates(source.x0, source.y0);
    const PointT<float> second = ToTextureCoordinates(source.x1, source.y1);
    // The corners go (x0,y0), (x0,y1), (x1,y1), (x1,y0), each paired with the texture coordinate
    // of the same source corner.
    glBegin(GL_QUADS);
    glTexCoord2f(first.x, first.y);
    glVertex2f(destination.x0, destination.y0);
    glTexCoord2f(first.x, second.y);
    glVertex2f(destination.x0, destination.y1);
    glTexCoord2f(second.x, second.y);
    glVertex2f(destination.x1, destination.y1);
    glTexCoord2f(second.x, first.y);
    glVertex2f(destination.x1, destination.y0);
    glEnd();
    glDisable(mTarget);
}
} // namespace NV

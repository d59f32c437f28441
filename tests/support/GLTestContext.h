/*
 * The constructor builds the context in steps through the Wgl layer, each only when the previous
 * one worked, and leaves mReady false when any step fails; a test checks IsReady before drawing.
 * Pixel and Pixels finish pending drawing, then read back the framebuffer and turn GL's bottom-up
 * rows into the top-down coordinates of the projection.
 */
#pragma once
// A GL context on a pbuffer of the context layer, current for the fixture's life, with the
// projection the renderer uses (window pixels, origin top left, y down) and read-back of pixels.
// Runs without a display.
#include "Platform/GL/Wgl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace NV::Testing
{
class GLTestContext
{
public:
    explicit GLTestContext(std::int32_t width = 64, std::int32_t height = 64) : mWidth(width), mHeight(height)
    {
        namespace W = Platform::Wgl;
        mWindow = W::CreatePbufferWindow(width, height);
        mDc = W::GetDC(mWindow);
        W::PIXELFORMATDESCRIPTOR request{};
        request.nSize = sizeof request;
        request.nVersion = 1;
        request.dwFlags =
            W::PFD_DRAW_TO_WINDOW | W::PFD_SUPPORT_OPENGL | W::PFD_SWAP_COPY | W::PFD_DOUBLEBUFFER;
        request.cColorBits = 32;
        mFormat = W::ChoosePixelFormat(mDc, &request);
        // mReady first says whether a format was found and set, which gates context creation. It
        // is then overwritten by whether the context was created and made current.
        mReady = mFormat != 0 && W::SetPixelFormat(mDc, mFormat, &request) != 0;
        mContext = mReady ? W::wglCreateContext(mDc) : nullptr;
        mReady = mContext != nullptr && W::wglMakeCurrent(mDc, mContext) != 0;
        if (mReady)
        {
            glViewport(0, 0, width, height);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // Passing height as bottom and 0 as top flips the y axis, so y grows downward from the
            // top left; y 0 is the top row.
            glOrtho(0, width, height, 0, -1, 1);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            // Dithering is off so that drawn colours are written undithered for read-back.
            glDisable(GL_DITHER);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            Clear();
        }
    }
    ~GLTestContext()
    {
        namespace W = Platform::Wgl;
        // The context is released from being current before it is deleted, then the DC and window
        // go. This also runs after a failed setup, with mContext possibly null.
        W::wglMakeCurrent(nullptr, nullptr);
        if (mContext != nullptr)
        {
            W::wglDeleteContext(mContext);
        }
        W::ReleaseDC(mWindow, mDc);
        W::DestroyWindow(mWindow);
    }
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    bool IsReady() const { return mReady; }
    std::int32_t GetFormat() const { return mFormat; }
    Platform::Wgl::HDC GetDC() const { return mDc; }

    void Clear()
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The pixel at (x, y) from the top left, as 0xAARRGGBB.
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const
    {
        glFinish();
        unsigned char rgba[4] = {};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL rows count from the bottom, so y becomes mHeight - 1 - y; with height 64, y 0 reads
        // GL row 63. The RGBA bytes are repacked as 0xAARRGGBB.
        glReadPixels(x, mHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return static_cast<std::uint32_t>(rgba[3]) << 24 | static_cast<std::uint32_t>(rgba[0]) << 16 |
               static_cast<std::uint32_t>(rgba[1]) << 8 | rgba[2];
    }
    // Every pixel, row by row from the top.
    std::vector<std::uint32_t> Pixels() const
    {
        glFinish();
        std::vector<unsigned char> rgba(static_cast<std::size_t>(mWidth) * mHeight * 4);
        // Alignment 1 keeps rows tightly packed, matching the buffer size of width × height × 4
        // bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<std::uint32_t> all;
        for (std::int32_t y = 0; y < mHeight; ++y)
        {
            // GL rows are taken last to first, so the output starts at the top row.
            const unsigned char* row = &rgba[static_cast<std::size_t>(mHeight - 1 - y) * mWidth * 4];
            for (std::int32_t x = 0; x < mWidth; ++x)
            {
                const unsigned char* p = row + 4 * x;
                all.push_back(static_cast<std::uint32_t>(p[3]) << 24 |
                              static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 |
                              p[2]);
            }
        }
        return all;
    }

private:
    std::int32_t mWidth;
    std::int32_t mHeight;
    Platform::Wgl::HWND mWindow = nullptr;
    Platform::Wgl::HDC mDc = nullptr;
    Platform::Wgl::HGLRC mContext = nullptr;
    std::int32_t mFormat = 0;
    bool mReady = false;
};
} // namespace NV::Testing

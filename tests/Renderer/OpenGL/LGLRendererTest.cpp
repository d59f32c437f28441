// The OpenGL renderer on pbuffers of the GL context layer, read back pixel by pixel: the choice
// of pixel format through a scripted layer and its failures, the scissor box, nested passes, the
// purge clock, the display-list caches, clearing, bitmaps in every resize type, and the scene
// that the GDI+ renderer draws alike.
#include "Renderer/OpenGL/LGLRenderer.h"

#include "ObjectBase/Exception.h"
#include "Platform/MessageBox.h"
#include "Renderer/FontRenderer/LFreetypeFontRenderer.h"
#include "Renderer/Gdi/LGDIRenderContextInfo.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "Renderer/LFont.h"
#include "Renderer/OpenGL/LGLGlyphRenderer.h"
#include "Renderer/RendererServices.h"
#include "Renderer/SystemFonts.h"

#include "../../support/ExceptionText.h"
#include "../../support/RendererTestScene.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace NV;
namespace W = NV::Platform::Wgl;
using NV::Testing::MakeSceneBitmap;
using NV::Testing::RendererTestScene;
using NV::Testing::SceneColour;
using TestSupport::MessageOf;

// Colours are written as 0xAARRGGBB, the layout that Pixel returns.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// Records message boxes instead of showing them.
struct BoxRecorder
{
    struct Box
    {
        std::wstring caption;
        std::wstring text;
        std::uint32_t style;
    };
    // The recorder installs its own handler and keeps the previous one for its destructor.
    // Answering IDOK lets the code that showed the box carry on as if a user had pressed OK.
    BoxRecorder()
        : previous(Platform::SetMessageBoxHandler(
              [this](const std::wstring& caption, const std::wstring& text, std::uint32_t style)
              {
                  boxes.push_back({caption, text, style});
                  return Platform::IDOK;
              }))
    {
    }
    ~BoxRecorder() { Platform::SetMessageBoxHandler(previous); }
    std::vector<Box> boxes;
    Platform::MessageBoxHandler previous;
};

// A millisecond clock that reads `now`.
struct FakeClock
{
    // The clock value is inline static so that the captureless lambda can read it. Every FakeClock
    // shares it, and each one starts it at 1000.
    static inline std::uint32_t now = 0;
    FakeClock() : previous(SetMillisecondClock([] { return now; })) { now = 1000; }
    ~FakeClock() { SetMillisecondClock(previous); }
    MillisecondClock previous;
};

// A pbuffer window of the context layer, made before and destroyed after what draws into it.
struct Window
{
    // The default height of 150 matches the default height that Pixel uses to flip rows.
    explicit Window(std::int32_t width = 200, std::int32_t height = 150)
        : window(W::CreatePbufferWindow(width, height)), width(width), height(height)
    {
    }
    ~Window() { W::DestroyWindow(window); }
    WindowHandle Handle() const { return LGLRenderer::ToWindowHandle(window); }
    W::HWND window;
    std::int32_t width;
    std::int32_t height;
};

RCPtr<LRenderContextInfo> MakeContext(LRenderer& renderer, const Window& window, bool offscreen = false)
{
    RCPtr<LRenderContextInfo> context;
    // EXPECT is used here rather than ASSERT, because a function that returns a value cannot use
    // ASSERT.
    EXPECT_EQ(S_OK, renderer.InitRenderContextInfo({0, 0, window.width, window.height}, window.Handle(),
                                                   offscreen, context));
    return context;
}

// The pixel at (x, y) from the top left of the current pass's surface, as 0xAARRGGBB.
std::uint32_t Pixel(std::int32_t x, std::int32_t y, std::int32_t height = 150)
{
    // glFinish waits for all drawing to complete before the read, so the pixel reflects every
    // command issued so far.
    glFinish();
    unsigned char rgba[4] = {};
    // A pack alignment of 1 stops GL from padding the single pixel read.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom, so y 0 on a 150-row surface reads row 149.
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The RGBA bytes are reordered into 0xAARRGGBB.
    return static_cast<std::uint32_t>(rgba[3]) << 24 | static_cast<std::uint32_t>(rgba[0]) << 16 |
           static_cast<std::uint32_t>(rgba[1]) << 8 | rgba[2];
}

std::array<GLint, 4> ScissorBox()
{
    std::array<GLint, 4> box{};
    glGetIntegerv(GL_SCISSOR_BOX, box.data());
    return box;
}

// The whole surface is cleared to transparent black, whatever clip is in force.
void ClearAll(LRenderer& renderer)
{
    // The rectangle is far larger than any surface, and fills without blending reach past the
    // clip, so every pixel becomes transparent black.
    renderer.FillRect({-100000, -100000, 200000, 200000}, LColor{}, false);
}

// The renderer on a window, with boxes recorded and the clock held.
struct GL
{
    // The members are built in order, so boxes and the clock exist before the renderer is made.
    // The destructor releases the context before the renderer, and both go before the window.
    BoxRecorder boxes;
    FakeClock clock;
    Window window;
    RCPtr<LGLRenderer> renderer = MakeRC<LGLRenderer>(RCPtr<LFontRenderer>(), window.Handle());
    RCPtr<LRenderContextInfo> context = MakeContext(*renderer, window);

    ~GL()
    {
        context = nullptr;
        renderer = nullptr;
    }
};

// A layer whose answers a test scripts; what it does not script goes to the real layer (whose
// pbuffers have one format, 1, which every scripted format stands for).
struct ScriptedWgl : LWglApi
{
    // The pointer is static because Extensions and ChooseExtended are handed out as plain function
    // pointers and reach the script only through it.
    static inline ScriptedWgl* current = nullptr;

    // Set installs this layer and returns the one it replaces, which the destructor puts back.
    ScriptedWgl() : previous(LWglApi::Set(this)) { current = this; }
    ~ScriptedWgl() override
    {
        LWglApi::Set(previous);
        current = nullptr;
    }

    std::int32_t ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request) override
    {
        return chooseFails ? 0 : LWglApi::ChoosePixelFormat(dc, request);
    }
    HWND CreateProbeWindow(HWND like) override
    {
        return probeFails ? nullptr : LWglApi::CreateProbeWindow(like);
    }
    BOOL SetPixelFormat(HDC dc, std::int32_t, const PIXELFORMATDESCRIPTOR* request) override
    {
        // Every call is counted, and only the call whose number matches fails; a value of 0
        // therefore never matches. Whatever format is asked for, format 1 is set, because it is
        // the only one the pbuffers have.
        if (++setPixelFormatCalls == failSetPixelFormatCall)
            return 0;
        return LWglApi::SetPixelFormat(dc, 1, request);
    }
    std::int32_t DescribePixelFormat(HDC dc, std::int32_t, std::uint32_t size,
                                     PIXELFORMATDESCRIPTOR* descriptor) override
    {
        // Format 1 is always described, and then the flags are overwritten with the scripted ones,
        // so the test decides what the renderer sees.
        const std::int32_t count = LWglApi::DescribePixelFormat(dc, 1, size, descriptor);
        if (descriptor)
            descriptor->dwFlags = describedFlags;
        return count;
    }
    HGLRC wglCreateContext(HDC dc) override
    {
        return ++createContextCalls == failCreateContextCall ? nullptr : LWglApi::wglCreateContext(dc);
    }
    PROC wglGetProcAddress(const char* name) override
    {
        const std::string wanted(name);
        if (wanted == "wglGetExtensionsStringARB")
            return noExtensionsFunction ? nullptr : reinterpret_cast<PROC>(&Extensions);
        if (wanted == "wglChoosePixelFormatARB")
            return reinterpret_cast<PROC>(&ChooseExtended);
        return LWglApi::wglGetProcAddress(name);
    }
    BOOL wglMakeCurrent(HDC dc, HGLRC context) override
    {
        // Only making a context current is refused; releasing with a null context still passes
        // through.
        if (failMakeCurrent && context)
        {
            W::SetLastError(W::ERROR_INVALID_PIXEL_FORMAT);
            return 0;
        }
        return LWglApi::wglMakeCurrent(dc, context);
    }
    // Error 50 is reported only when the extensions function is withheld, since that is the
    // failure whose message its test checks.
    std::uint32_t GetLastError() override { return noExtensionsFunction ? 50 : LWglApi::GetLastError(); }

    static const char* Extensions(HDC) { return current->extensions.c_str(); }
    static BOOL ChooseExtended(HDC, const std::int32_t* attributes, const float*, std::uint32_t maxFormats,
                               std::int32_t* formats, std::uint32_t* count)
    {
        // The attributes come as key/value pairs ending at a zero key, and they are recorded so
        // that a test can check what was asked for.
        for (const std::int32_t* a = attributes; a[0] != 0; a += 2)
            current->extendedAttributes.push_back(a[0]), current->extendedAttributes.push_back(a[1]);
        current->extendedMax = maxFormats;
        *count = 0;
        // An extended format of 0 stands for no match: the count stays 0, but the call still
        // reports success.
        if (current->extendedFormat != 0)
        {
            formats[0] = current->extendedFormat;
            *count = 1;
            // Describing the extended format answers its flags from now on.
            current->describedFlags = current->extendedFlags;
        }
        return 1;
    }

    LWglApi* previous;
    bool chooseFails = false;
    bool probeFails = false;
    bool noExtensionsFunction = false;
    bool failMakeCurrent = false;
    std::int32_t setPixelFormatCalls = 0;
    std::int32_t failSetPixelFormatCall = 0;
    std::int32_t createContextCalls = 0;
    std::int32_t failCreateContextCall = 0;
    // The default flags are the value the flags test names kCopy.
    std::uint32_t describedFlags = 0x425;
    std::string extensions = "WGL_ARB_extensions_string";
    std::int32_t extendedFormat = 0;
    std::uint32_t extendedFlags = 0;
    std::vector<std::int32_t> extendedAttributes;
    std::uint32_t extendedMax = 0;
};

TEST(LGLRendererTest, IsInstalledAsRendererTypeZeroWithTheGlyphRendererBehindItsText)
{
    const char* const fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(fontFile))
        GTEST_SKIP() << fontFile << " is not installed";
    const auto list = [](SystemFonts::StringArray& paths)
    {
        SystemFonts::String path;
        path.AssignNarrow("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        paths.Append(path);
    };
    // The source is a function for listing files and one for mapping a family to itself, with no
    // handler in the first place.
    const SystemFonts::Source previous = SystemFonts::SetSource({nullptr, list,
                                                                 [](const SystemFonts::String& family)
                                                                 {
                                                                     return family;
                                                                 }});
    {
        BoxRecorder boxes;
        Window window;
        LGLRenderer::Install();
        const RCPtr<LRenderer> renderer = LRenderer::Create(LRenderer::kOpenGL, window.Handle());
        // The create function is cleared straight away, so later code cannot get a renderer
        // through what Install registered here.
        LRenderer::SetCreateFunction(LRenderer::kOpenGL, nullptr);
        ASSERT_TRUE(renderer);
        // The kOpenGL renderer reports type 0.
        EXPECT_EQ(0, renderer->GetRendererType());
        const auto* gl = dynamic_cast<const LGLRenderer*>(renderer.Get());
        ASSERT_NE(nullptr, gl);
        ASSERT_TRUE(gl->GetFontRenderer());
        EXPECT_NE(nullptr,
                  dynamic_cast<const LGLGlyphRenderer*>(gl->GetFontRenderer()->GetGlyphProcessor().Get()));

        // Fonts take their metrics from the application's renderer.
        static ConstRCPtr<LRenderer> application;
        application = renderer;
        const ApplicationRendererGetter previousGetter =
            SetApplicationRendererGetter([] { return application; });
        LFont::String family;
        family.Assign(L"DejaVu Sans");
        const ConstRCPtr<LFont> font = LFont::GetFont(family, 16, 0);
        std::int32_t lineHeight = 0;
        std::int32_t top = 0;
        std::int32_t bottom = 0;
        EXPECT_EQ(S_OK, renderer->GetFontMetrics(font, lineHeight, top, bottom));
        EXPECT_GT(lineHeight, 0);
        LFont::String text;
        text.Assign(L"HH");
        EXPECT_GT(renderer->MeasureString(text, font).width, 10.0f);

        const auto context = MakeContext(*renderer, window);
        renderer->RenderStart(context);
        ClearAll(*renderer);
        EXPECT_EQ(S_OK, renderer->DrawString(text, font, {20, 30}, SceneColour(kRed)));
        // The glyphs hang below the point: ink within the line's box, none above it or left of it.
        std::int32_t ink = 0;
        // Every pixel of the top-left 80 x 80 is scanned, so any ink outside the expected box is
        // found.
        for (std::int32_t y = 0; y < 80; ++y)
        {
            for (std::int32_t x = 0; x < 80; ++x)
            {
                if ((Pixel(x, y) >> 24) != 0)
                {
                    ++ink;
                    // The text is drawn at (20, 30), and the glyphs must lie right of x 20 and
                    // within one line height below y 30.
                    EXPECT_TRUE(x >= 20 && y >= 30 && y < 30 + lineHeight) << x << ", " << y;
                }
            }
        }
        EXPECT_GT(ink, 20);
        renderer->RenderFinish(context);
        // A run without any message box shows that nothing in set-up failed.
        EXPECT_TRUE(boxes.boxes.empty());
        SetApplicationRendererGetter(previousGetter);
        application = nullptr;
    }
    SystemFonts::SetSource(previous);
}

TEST(LGLRendererTest, PixelFormatFlagsDecideTheExtendedChoice)
{
    constexpr std::uint32_t kCopy = 0x425;             // double buffer, window, OpenGL, swap copy
    constexpr std::uint32_t kComposed = 0x8425;        // the same under composition
    constexpr std::uint32_t kGenericComposed = 0x8465; // and generic
    constexpr std::uint32_t kSingle = 0x424;
    constexpr const char* kBoth = "WGL_ARB_extensions_string WGL_ARB_pixel_format";
    struct Case
    {
        const char* name;
        std::uint32_t firstFlags;
        const char* extensions;
        std::int32_t extendedFormat;
        std::uint32_t extendedFlags;
        bool extendedAsked;
        std::int32_t format;
        std::uint32_t flags;
        bool doubleBuffered;
        bool preserved;
    };
    // The fields are the name, the first format's flags, the extension string, the extended format
    // and its flags, and whether the extended choice is asked. Then come the expected format,
    // flags, double buffering and back-buffer preservation. The rows show that only the composed
    // flags lead to the extended choice. The generic format 13 is refused while 14 is kept, and a
    // refused or absent format leaves format 1 with its buffer not preserved.
    const Case cases[] = {
        {"swap copy keeps the back buffer", kCopy, kBoth, 5, kCopy, false, 1, kCopy, true, true},
        {"composition triggers the choice, index 14 is accepted", kComposed, kBoth, 14, kGenericComposed,
         true, 14, kComposed, true, true},
        {"a generic format elsewhere is refused", kComposed, kBoth, 13, kGenericComposed, true, 1, kComposed,
         true, false},
        {"a chosen format keeps its buffer whatever the composition", kComposed, kBoth, 3, kComposed, true, 3,
         kComposed, true, true},
        {"nothing chosen keeps the first", kComposed, kBoth, 0, 0, true, 1, kComposed, true, false},
        {"without the extension, single buffering stays", kSingle, "WGL_ARB_extensions_string", 5, kCopy,
         false, 1, kSingle, false, true},
        {"a longer name is not the extension", kSingle, "WGL_ARB_pixel_format_float", 5, kCopy, false, 1,
         kSingle, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxRecorder boxes;
        Window window;
        ScriptedWgl wgl;
        wgl.describedFlags = c.firstFlags;
        wgl.extensions = c.extensions;
        wgl.extendedFormat = c.extendedFormat;
        wgl.extendedFlags = c.extendedFlags;
        const RCPtr<LGLRenderer> renderer = MakeRC<LGLRenderer>(RCPtr<LFontRenderer>(), window.Handle());
        // The extended choice counts as asked exactly when the scripted function recorded any
        // attributes.
        EXPECT_EQ(c.extendedAsked, !wgl.extendedAttributes.empty());
        if (c.extendedAsked)
        {
            // The renderer always asks with the same four pairs of attributes and for up to 64
            // formats.
            EXPECT_EQ((std::vector<std::int32_t>{0x2001, 1, 0x2013, 0x202B, 0x2011, 1, 0x2007, 0x2029}),
                      wgl.extendedAttributes);
            EXPECT_EQ(64u, wgl.extendedMax);
        }
        EXPECT_EQ(c.format, renderer->GetPixelFormat());
        EXPECT_EQ(c.flags, renderer->GetPixelFormatDescriptor().dwFlags);
        EXPECT_EQ(c.doubleBuffered, renderer->IsDoubleBuffered());
        EXPECT_EQ(c.preserved, renderer->IsBackBufferPreserved());
        // Construction makes a context but leaves none current, so the caller must start a pass
        // before drawing.
        EXPECT_NE(nullptr, renderer->GetGLContext());
        EXPECT_EQ(nullptr, W::wglGetCurrentContext()) << "construction leaves no context current";
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

TEST(LGLRendererTest, ExtensionsAreWholeWordsOfTheExtensionString)
{
    struct Case
    {
        const char* extensions;
        const char* name;
        bool found;
    };
    // Only whole space-separated words match. A longer word that starts or ends with the name does
    // not count. An empty name never matches, a name with a space in it cannot match, and an empty
    // string holds nothing.
    const Case cases[] = {
        {"WGL_ARB_extensions_string WGL_ARB_pixel_format", "WGL_ARB_pixel_format", true},
        {"WGL_ARB_pixel_format WGL_ARB_extensions_string", "WGL_ARB_pixel_format", true},
        {"WGL_ARB_pixel_format_float", "WGL_ARB_pixel_format", false},
        {"XWGL_ARB_pixel_format", "WGL_ARB_pixel_format", false},
        {"WGL_ARB_pixel_format_float WGL_ARB_pixel_format", "WGL_ARB_pixel_format", true},
        {"WGL_ARB_extensions_string WGL_ARB_pixel_format", "", false},
        {"WGL_ARB_extensions_string WGL_ARB_pixel_format", "WGL_ARB_extensions_string WGL_ARB_pixel_format",
         false},
        {"", "WGL_ARB_pixel_format", false},
    };
    ScriptedWgl wgl;
    for (const Case& c : cases)
    {
        wgl.extensions = c.extensions;
        // The device context is null, because the scripted layer answers the extensions string
        // without one.
        EXPECT_EQ(c.found, LGLRenderer::HasWGLExtension(nullptr, c.name)) << c.extensions << " / " << c.name;
    }
}

TEST(LGLRendererTest, SetUpFailuresShowTheirBoxAndRaiseWithTheirLine)
{
    const std::wstring hint =
        L"Updating your video card driver, with the latest driver from the manufacturer of "
        L"your video card, may solve this issue.";
    struct Case
    {
        const char* name;
        void (*script)(ScriptedWgl&);
        int line;
        const wchar_t* text;
    };
    // Each case scripts one failure and gives the number that must end the exception message,
    // together with the box text. A null text means that the failure raises without showing any
    // box.
    const Case cases[] = {
        {"no pixel format", [](ScriptedWgl& w) { w.chooseFails = true; }, 146, L"ChoosePixelFormat failed."},
        {"no probe window", [](ScriptedWgl& w) { w.probeFails = true; }, 152, nullptr},
        {"the probe takes no format", [](ScriptedWgl& w) { w.failSetPixelFormatCall = 1; }, 163,
         L"SetPixelFormat failed."},
        {"no context", [](ScriptedWgl& w) { w.failCreateContextCall = 1; }, 173, L"wglCreateContext failed."},
        {"the window refuses the extended format",
         [](ScriptedWgl& w)
         {
             w.describedFlags = 0x8425;
             w.extensions = "WGL_ARB_pixel_format";
             w.extendedFormat = 3;
             w.extendedFlags = 0x425;
             // The first SetPixelFormat call, for the probe window, succeeds; the second, which
             // puts the extended format on the window, fails.
             w.failSetPixelFormatCall = 2;
         },
         249, L"SetPixelFormat failed."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxRecorder boxes;
        Window window;
        ScriptedWgl wgl;
        c.script(wgl);
        // MessageOf runs the constructor and returns the message of the runtime_error it throws.
        const std::string message = MessageOf<std::runtime_error>(
            [&] { MakeRC<LGLRenderer>(RCPtr<LFontRenderer>(), window.Handle()); });
        EXPECT_EQ(
            "Runtime Error : NV::LGLRenderer::LGLRenderer : NVFramework/Renderer/OpenGL/GLRenderer : Line " +
                std::to_string(c.line),
            message);
        if (!c.text)
        {
            EXPECT_TRUE(boxes.boxes.empty());
            continue;
        }
        ASSERT_EQ(1u, boxes.boxes.size());
        EXPECT_EQ(L"OpenGL Error", boxes.boxes[0].caption);
        // Every box joins the failed call's text with the driver hint, uses a warning icon, and
        // leaves no context current behind it.
        EXPECT_EQ(c.text + hint, boxes.boxes[0].text);
        EXPECT_EQ(Platform::MB_ICONWARNING, boxes.boxes[0].style);
        EXPECT_EQ(nullptr, W::wglGetCurrentContext());
    }

    // A context whose window takes no format is handed out all the same.
    BoxRecorder boxes;
    Window window;
    ScriptedWgl wgl;
    const RCPtr<LGLRenderer> renderer = MakeRC<LGLRenderer>(RCPtr<LFontRenderer>(), window.Handle());
    // Only the next SetPixelFormat call fails, which is the one made for the new context's window.
    wgl.failSetPixelFormatCall = wgl.setPixelFormatCalls + 1;
    RCPtr<LRenderContextInfo> context;
    EXPECT_EQ(
        "Runtime Error : NV::LGLRenderer::InitRenderContextInfo : NVFramework/Renderer/OpenGL/GLRenderer : "
        "Line 336",
        MessageOf<std::runtime_error>(
            [&] {
                renderer->InitRenderContextInfo({0, 0, 10, 10}, window.Handle(), false, context);
            }));
    // The context is handed back even though the call throws.
    EXPECT_TRUE(context);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(L"SetPixelFormat failed." + hint, boxes.boxes[0].text);
}

TEST(LGLRendererTest, AMissingExtensionStringIsShownCutToItsBufferAndSetUpGoesOn)
{
    BoxRecorder boxes;
    Window window;
    ScriptedWgl wgl;
    wgl.describedFlags = 0x8425;
    wgl.noExtensionsFunction = true;
    const RCPtr<LGLRenderer> renderer = MakeRC<LGLRenderer>(RCPtr<LFontRenderer>(), window.Handle());
    // Set-up goes on without the extended choice and keeps format 1.
    EXPECT_EQ(1, renderer->GetPixelFormat());
    EXPECT_TRUE(wgl.extendedAttributes.empty());
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(L"OpenGL Error", boxes.boxes[0].caption);
    EXPECT_EQ(Platform::MB_OK, boxes.boxes[0].style);
    const std::wstring full =
        L"wglGetProcAddress(\"wglGetExtensionsStringARB\") failed with error 50: The request "
        L"is not supported..Updating your video card driver, with the latest driver from the "
        L"manufacturer of your video card, may solve this issue.";
    // The box shows only the first 179 characters of the full message, so the end of the hint is
    // cut.
    EXPECT_EQ(full.substr(0, 179), boxes.boxes[0].text);
}

TEST(LGLRendererTest, AContextThatCannotBeMadeCurrentIsShownOnceAndItsPassesStillBracket)
{
    BoxRecorder boxes;
    Window window;
    ScriptedWgl wgl;
    const RCPtr<LGLRenderer> renderer = MakeRC<LGLRenderer>(RCPtr<LFontRenderer>(), window.Handle());
    const auto context = MakeContext(*renderer, window);
    EXPECT_TRUE(boxes.boxes.empty());
    // From here on, making any context current fails with the invalid pixel format error.
    wgl.failMakeCurrent = true;
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_EQ(S_OK, renderer->RenderStart(context));
        // Start and finish still report S_OK and stay paired, so no context is left counted as
        // active.
        EXPECT_EQ(S_OK, renderer->RenderFinish(context));
    }
    EXPECT_EQ(0u, renderer->GetActiveContextCount());
    // The failure repeats in each pass but is shown only once.
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(Platform::MB_OK, boxes.boxes[0].style);
    const std::wstring full =
        L"wglMakeCurrent failed with error 2000: The pixel format is invalid..Updating your "
        L"video card driver, with the latest driver from the manufacturer of your video card, "
        L"may solve this issue.";
    EXPECT_EQ(full.substr(0, 179), boxes.boxes[0].text);
}

TEST(LGLRendererTest, TheScissorBoxCountsRowsFromTheBottomAndCutsToTheVisiblePart)
{
    GL gl;
    struct Case
    {
        RectT<double> rect;
        std::array<GLint, 4> box;
    };
    // Each case gives a rectangle with its top-left origin on the 200 x 150 viewport and the
    // expected GL box counted from the bottom. For example, y 20 with height 40 gives 150 - 20 -
    // 40 = 90. Parts left of the viewport or below its bottom are cut, but a part above the top
    // row is not cut. The fractional case rounds outward to (1, 139, 11, 11). When nothing is
    // visible, the box becomes a single pixel just right of the viewport.
    const Case cases[] = {
        {{10, 20, 30, 40}, {10, 90, 30, 40}},
        {{-10, 20, 30, 40}, {0, 90, 20, 40}},   // partly left: cut
        {{10, 130, 30, 40}, {10, 0, 30, 20}},   // partly below the bottom row: cut
        {{10, -20, 30, 40}, {10, 130, 30, 40}}, // partly above: the box reaches past the top row
        {{0.5, 0.5, 10.5, 10.5}, {1, 139, 11, 11}},
        {{-50, 20, 30, 40}, {200, 0, 1, 1}}, // nothing visible: the pixel right of the viewport
        {{10, 200, 30, 40}, {200, 0, 1, 1}},
        {{10, 20, 0, 40}, {200, 0, 1, 1}},
    };
    gl.renderer->RenderStart(gl.context);
    for (const Case& c : cases)
    {
        gl.renderer->SetScissor(c.rect);
        EXPECT_EQ(c.box, ScissorBox())
            << c.rect.x << ", " << c.rect.y << ", " << c.rect.width << ", " << c.rect.height;
    }
    // The clip follows the origin; the default clip (everything) covers the whole viewport.
    gl.renderer->PushState();
    gl.renderer->Translate({5, 7});
    gl.renderer->SetClipRect({1, 2, 3, 4});
    // The clip is offset by the translation: x 1 + 5 = 6, and y counted from the bottom is 150 -
    // (2 + 7) - 4 = 137.
    EXPECT_EQ((std::array<GLint, 4>{6, 137, 3, 4}), ScissorBox());
    // Popping the state brings back the default clip, so the red fill reaches both opposite
    // corners of the surface.
    gl.renderer->PopState();
    ClearAll(*gl.renderer);
    gl.renderer->FillRect({0, 0, 200, 150}, SceneColour(kRed), true);
    EXPECT_EQ(kRed, Pixel(0, 0));
    EXPECT_EQ(kRed, Pixel(199, 149));
    gl.renderer->RenderFinish(gl.context);
}

TEST(LGLRendererTest, FinishingAnInnerPassGivesTheOuterItsViewportOriginAndClipBack)
{
    GL gl;
    Window small(40, 30);
    // Making an offscreen context leaves no context current.
    const auto inner = MakeContext(*gl.renderer, small, true);
    EXPECT_EQ(nullptr, W::wglGetCurrentContext());
    EXPECT_GE(inner->GetMaxSurfaceSize().width, 200);

    gl.renderer->RenderStart(gl.context);
    ClearAll(*gl.renderer);
    // The outer clip allows x 20 to 120 and y 20 to 100, which the probes after the inner pass
    // check.
    gl.renderer->PushClip({20, 20, 100, 80}, {20, 20, 100, 80}, ConstRCPtr<LStencil>(), true);

    gl.renderer->RenderStart(inner);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(40, viewport[2]);
    // The inner pass starts in its own frame: the outer origin does not move it.
    ClearAll(*gl.renderer);
    gl.renderer->FillRect({0, 0, 10, 10}, SceneColour(kGreen), true);
    // Passing the small surface's height of 30 lets Pixel flip rows for the inner surface.
    EXPECT_EQ(kGreen, Pixel(0, 0, 30));
    EXPECT_EQ(0u, Pixel(10, 10, 30));
    gl.renderer->RenderFinish(inner);

    // Finishing the inner pass restores the outer 200 x 150 viewport along with its origin and
    // clip.
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(200, viewport[2]);
    EXPECT_EQ(150, viewport[3]);
    // The fill covers -20 to 180 across and -20 to 130 down, so only the outer clip limits what
    // shows.
    gl.renderer->FillRect({-20, -20, 200, 150}, SceneColour(kBlue), true);
    EXPECT_EQ(0u, Pixel(10, 10)) << "outside the outer clip";
    EXPECT_EQ(kBlue, Pixel(20, 20));
    EXPECT_EQ(kBlue, Pixel(119, 99));
    EXPECT_EQ(0u, Pixel(120, 50));
    gl.renderer->PopState();
    gl.renderer->RenderFinish(gl.context);
    EXPECT_EQ(nullptr, W::wglGetCurrentContext());
}

TEST(LGLRendererTest, ThePurgeRunsOnTheFirstFinishMoreThanFiveMinutesOnWithNoPassLeft)
{
    struct Case
    {
        std::uint32_t start;
        std::uint32_t finish;
        bool purged;
    };
    // A gap of exactly 300000 ms is not enough; 300001 ms is. The last case starts near the top of
    // the 32-bit clock, so the gap must be worked out across the wrap.
    const Case cases[] = {
        {1000, 301000, false},
        {1000, 301001, true},
        {0xFFFFF000u, 0xFFFFF000u + 300001u, true}, // across the clock's wrap
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.finish);
        BoxRecorder boxes;
        FakeClock clock;
        FakeClock::now = c.start;
        Window window;
        Window other(10, 10);
        const RCPtr<LGLRenderer> renderer = MakeRC<LGLRenderer>(RCPtr<LFontRenderer>(), window.Handle());
        const auto context = MakeContext(*renderer, window);
        const auto inner = MakeContext(*renderer, other, true);
        PolylineT<float> line({{0, 0}, {10, 10}}, 1);
        renderer->RenderStart(context);
        renderer->DrawPolyline(line, SceneColour(kRed), {0, 0}, {1, 1}, true);
        FakeClock::now = c.finish;
        renderer->RenderStart(inner);
        renderer->RenderFinish(inner);
        // The inner pass finishes late enough, but the outer pass is still active, so no purge
        // runs.
        EXPECT_EQ(0u, renderer->GetPolylineCache().GetPurgeMark()) << "not while a pass is active";
        renderer->RenderFinish(context);
        EXPECT_EQ(c.purged ? 1u : 0u, renderer->GetPolylineCache().GetPurgeMark());
        if (!c.purged)
            continue;
        // Later purges, each five minutes after the one before, let the list go once other
        // shapes were drawn and it was not.
        renderer->RenderStart(context);
        renderer->RenderFinish(context);
        // A finish straight after a purge does not purge again, because the clock has not moved.
        EXPECT_EQ(1u, renderer->GetPolylineCache().GetPurgeMark());
        PolylineT<float> another({{0, 0}, {5, 5}}, 1);
        for (std::uint32_t interval = 1; interval <= 2; ++interval)
        {
            // Each later purge needs a further 300001 ms. Entry 1, drawn in these passes, survives
            // both purges, while entry 0, drawn only before, is released.
            FakeClock::now = c.finish + interval * 300001u;
            renderer->RenderStart(context);
            renderer->DrawPolyline(another, SceneColour(kRed), {0, 0}, {1, 1}, true);
            renderer->RenderFinish(context);
        }
        EXPECT_FALSE(renderer->GetPolylineCache().GetEntry(0).object);
        EXPECT_TRUE(renderer->GetPolylineCache().GetEntry(1).object);
    }
}

TEST(LGLRendererTest, ColourRectanglesAreDrawnFromTheLastSoTheFirstEndsOnTop)
{
    GL gl;
    ColorRectListT<float> list;
    list.Add({0, 0, 10, 10}, kRed);
    list.Add({5, 5, 10, 10}, kGreen);
    // Scaling x by 2 and adding the offset (10, 20) puts red at x 10 to 30, y 20 to 30 and green
    // at x 20 to 40, y 25 to 35. The pixel at (25, 27) lies in both and must show red.
    list.SetScale(2, 1);
    gl.renderer->RenderStart(gl.context);
    // The cached and uncached paths must give the same picture.
    for (const bool cache : {true, false})
    {
        ClearAll(*gl.renderer);
        gl.renderer->DrawColorRectList(list, {10, 20}, cache);
        EXPECT_EQ(kRed, Pixel(25, 27)) << "the overlap";
        EXPECT_EQ(kGreen, Pixel(35, 32));
        EXPECT_EQ(0u, Pixel(40, 32)) << "scaled to x 20..40";
    }
    gl.renderer->RenderFinish(gl.context);
}

TEST(LGLRendererTest, ACachedShapeIsRecordedOnceAndRecordedAgainOnlyWhenChanged)
{
    GL gl;
    PolylineT<float> line({{0, 10}, {50, 10}}, 3);
    const auto entry = [&]
    {
        // Cache entries are keyed by the polyline's handle, not by its points.
        return gl.renderer->GetPolylineCache().FindEntry(PolylineT<float>::GetHandle(line));
    };
    gl.renderer->RenderStart(gl.context);

    ClearAll(*gl.renderer);
    gl.renderer->DrawPolyline(line, SceneColour(kRed), {0, 0}, {1, 1}, true);
    EXPECT_FALSE(line.IsChanged()) << "the recording consumes the flag";
    ASSERT_NE(nullptr, entry());
    const LGLDisplayList* recorded = entry()->object.Get();
    ASSERT_NE(nullptr, recorded);
    EXPECT_EQ(kRed, Pixel(25, 10));

    // Moved without saying so: the recorded line is played, where it was.
    line.GetPoints() = {{0, 30}, {50, 30}};
    ClearAll(*gl.renderer);
    gl.renderer->DrawPolyline(line, SceneColour(kRed), {0, 0}, {1, 1}, true);
    EXPECT_EQ(recorded, entry()->object.Get());
    EXPECT_EQ(kRed, Pixel(25, 10));
    EXPECT_EQ(0u, Pixel(25, 30));

    line.SetChanged();
    ClearAll(*gl.renderer);
    gl.renderer->DrawPolyline(line, SceneColour(kRed), {0, 0}, {1, 1}, true);
    // After SetChanged a new list is recorded, and the line appears at y 30 only.
    EXPECT_NE(recorded, entry()->object.Get());
    EXPECT_EQ(kRed, Pixel(25, 30));
    EXPECT_EQ(0u, Pixel(25, 10));

    // Drawn without the cache: straight from the points, and the list is let go.
    line.GetPoints() = {{0, 50}, {50, 50}};
    ClearAll(*gl.renderer);
    gl.renderer->DrawPolyline(line, SceneColour(kRed), {0, 0}, {1, 1}, false);
    EXPECT_EQ(kRed, Pixel(25, 50));
    // An uncached draw releases the entry's list, so the next cached draw must record it again.
    EXPECT_FALSE(entry()->object);

    // A polygon's outline and fill share its flag: a change seen by the outline is the fill's.
    PolylineT<float> square({{10, 60}, {40, 60}, {40, 90}, {10, 90}, {10, 60}}, 1);
    const auto fill = [&]
    {
        return gl.renderer->GetFillCache().FindEntry(PolylineT<float>::GetHandle(square))->object.Get();
    };
    ClearAll(*gl.renderer);
    gl.renderer->FillPolygon(square, SceneColour(kBlue), {0, 0}, {1, 1}, true);
    gl.renderer->DrawPolygon(square, SceneColour(kGreen), {0, 0}, {1, 1}, true);
    EXPECT_NE(nullptr, fill());
    for (PointT<float>& point : square.GetPoints())
        point.x += 100;
    square.SetChanged();
    // The outline's draw consumes the changed flag and also drops the fill's list. Without that,
    // the next fill would replay the square at its old place.
    gl.renderer->DrawPolygon(square, SceneColour(kGreen), {0, 0}, {1, 1}, true);
    EXPECT_EQ(nullptr, fill());
    ClearAll(*gl.renderer);
    gl.renderer->FillPolygon(square, SceneColour(kBlue), {0, 0}, {1, 1}, true);
    EXPECT_EQ(kBlue, Pixel(125, 75));
    EXPECT_EQ(0u, Pixel(25, 75));
    gl.renderer->RenderFinish(gl.context);
}

TEST(LGLRendererTest, FillingWithoutBlendingClearsUnderTheOriginPastTheClipAndKeepsTheClip)
{
    GL gl;
    gl.renderer->RenderStart(gl.context);
    gl.renderer->FillRect({0, 0, 200, 150}, SceneColour(kRed), true);
    // The clip covers x 10 to 30 and y 10 to 30, and the origin moves to (10, 10).
    gl.renderer->PushClip({10, 10, 20, 20}, {0, 0, 20, 20}, ConstRCPtr<LStencil>(), true);
    // Relative to the moved origin, the unblended rectangle from -10 to 40 lands on 0 to 50. That
    // whole area is cleared to transparent black, even outside the clip, while (50, 50) keeps the
    // red.
    gl.renderer->FillRect({-10, -10, 50, 50}, SceneColour(kGreen), false);
    EXPECT_EQ(0u, Pixel(5, 5)) << "outside the clip, transparent black whatever the colour";
    EXPECT_EQ(0u, Pixel(49, 49));
    EXPECT_EQ(kRed, Pixel(50, 50));
    // A blended fill honours the clip again, so only x 10 to 30 and y 10 to 30 turn blue.
    gl.renderer->FillRect({-10, -10, 100, 100}, SceneColour(kBlue), true);
    EXPECT_EQ(kBlue, Pixel(15, 15));
    EXPECT_EQ(0u, Pixel(5, 5)) << "the clip is back";
    EXPECT_EQ(0u, Pixel(35, 35));
    gl.renderer->PopState();
    gl.renderer->RenderFinish(gl.context);
}

TEST(LGLRendererTest, BitmapsByResizeType)
{
    GL gl;
    // Every pixel of the source different from the others.
    const auto pattern = [](std::int32_t x, std::int32_t y)
    {
        // Red is x * 25, green is y * 25, and blue mixes x and y, so each of the 10 x 10 pixels
        // has its own colour and a probe reveals which source pixel it shows.
        return 0xFF000000u | static_cast<std::uint32_t>(x * 25) << 16 |
               static_cast<std::uint32_t>(y * 25) << 8 | static_cast<std::uint32_t>((x * 7 + y * 13) & 0xFF);
    };
    const RCPtr<LBitmap> bitmap = MakeSceneBitmap(10, 10, pattern);
    struct Case
    {
        const char* name;
        RectT<std::int32_t> target;
        std::int32_t type;
        // Surface pixels and the source pixel (or -1, -1 for nothing drawn) each must show.
        std::vector<std::array<std::int32_t, 4>> probes;
    };
    // Each probe is a surface x and y followed by the source x and y that must appear there. Type
    // 1 tiles whole tiles even past the target's size. Type 7 draws the bitmap at 1:1. Type 2
    // centres it, offset by half the size difference rounded toward zero: (14 - 10) / 2 = 2 and
    // (13 - 10) / 2 = 1 for the last case.
    const Case cases[] = {
        {"tiled into 25 x 15: 3 x 2 whole tiles, reaching 30 x 20",
         {5, 5, 25, 15},
         1,
         {{5, 5, 0, 0}, {32, 22, 7, 7}, {34, 24, 9, 9}, {35, 24, -1, -1}, {34, 25, -1, -1}}},
        {"type 7 at the bitmap's size is 1:1", {50, 5, 10, 10}, 7, {{53, 9, 3, 4}, {59, 14, 9, 9}}},
        {"centred in 7 x 7: moved by -1 (a difference of -3 halved toward zero)",
         {70, 5, 7, 7},
         2,
         {{69, 4, 0, 0}, {78, 13, 9, 9}, {79, 14, -1, -1}}},
        {"centred in 14 x 13", {90, 5, 14, 13}, 2, {{92, 6, 0, 0}, {101, 15, 9, 9}}},
    };
    gl.renderer->RenderStart(gl.context);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearAll(*gl.renderer);
        gl.renderer->DrawBitmap(bitmap, c.target, c.type);
        for (const auto& [x, y, sx, sy] : c.probes)
            EXPECT_EQ(sx < 0 ? 0u : pattern(sx, sy), Pixel(x, y)) << x << ", " << y;
    }

    // Fitted into 80 x 40 at (10, 40): 40 x 40, centred across.
    const RCPtr<LBitmap> quadrants = MakeSceneBitmap(
        20, 20, [](std::int32_t x, std::int32_t y) { return x < 10 ? (y < 10 ? kRed : kGreen) : kBlue; });
    ClearAll(*gl.renderer);
    // Type 3 scales the 20 x 20 bitmap to 40 x 40 to fit the 40-pixel height, and centres it
    // across from x 30 to 70, so x 25 and x 75 stay clear.
    gl.renderer->DrawBitmap(quadrants, {10, 40, 80, 40}, 3);
    EXPECT_EQ(0u, Pixel(25, 60));
    EXPECT_EQ(kRed, Pixel(35, 45));
    EXPECT_EQ(kGreen, Pixel(35, 75));
    EXPECT_EQ(kBlue, Pixel(65, 60));
    EXPECT_EQ(0u, Pixel(75, 60));
    // Sprites of one sheet share its texture.
    const RCPtr<LBitmap> sprite = bitmap->CreateSubBitmap({2, 3, 4, 4});
    gl.renderer->DrawBitmap(sprite, {150, 100, 4, 4}, 0);
    EXPECT_EQ(pattern(2, 3), Pixel(150, 100));
    EXPECT_EQ(pattern(5, 6), Pixel(153, 103));
    EXPECT_EQ(1u, gl.renderer->GetTextureCache().GetAssignedCount() - 1) << "the sheet and the quadrants";

    EXPECT_EQ("Logic Error : Invalid ResizeType passed to DrawBitmap! : NV::LGLRenderer::DrawBitmap : "
              "NVFramework/Renderer/OpenGL/GLRenderer : Line 1154",
              MessageOf<std::logic_error>(
                  [&] {
                      // Type 7 requires the target to match the bitmap's size; a target 11 wide is
                      // rejected with a logic error.
                      gl.renderer->DrawBitmap(bitmap, {0, 0, 11, 10}, 7);
                  }));
    const std::string null = MessageOf<std::exception>(
        [&] {
            // A null bitmap raises a failed-result exception, and only parts of its message are
            // checked.
            gl.renderer->DrawBitmap(nullptr, {0, 0, 10, 10}, 0);
        });
    EXPECT_NE(std::string::npos, null.find("Failed Result")) << null;
    EXPECT_NE(std::string::npos, null.find("80070057")) << null;
    EXPECT_NE(std::string::npos, null.find("Line 1104")) << null;
    gl.renderer->RenderFinish(gl.context);
}

TEST(LGLRendererTest, OnlyOffscreenContextsOfThisRendererAreCopiedOrScrolled)
{
    GL gl;
    Window other(20, 20);
    const auto offscreen = MakeContext(*gl.renderer, other, true);
    LGDIRenderer gdi;
    RCPtr<LRenderContextInfo> foreign;
    // The GDI context is offscreen and has no window; it belongs to another renderer.
    gdi.InitRenderContextInfo({0, 0, 20, 20}, nullptr, true, foreign);

    // Scrolling accepts only this renderer's offscreen contexts. The onscreen context and the GDI
    // one both give E_INVALIDARG.
    EXPECT_EQ(E_INVALIDARG, gl.renderer->ScrollRenderContext(gl.context, {1, 1}));
    EXPECT_EQ(E_INVALIDARG, gl.renderer->ScrollRenderContext(foreign, {1, 1}));
    EXPECT_EQ(S_OK, gl.renderer->ScrollRenderContext(offscreen, {1, 1}));
    // Scrolling works outside a pass and leaves no context active.
    EXPECT_EQ(0u, gl.renderer->GetActiveContextCount());
    gl.renderer->RenderStart(gl.context);
    // Copying part of a context inside a pass accepts the same kind of source that scrolling does.
    EXPECT_EQ(E_INVALIDARG, gl.renderer->DrawRenderContextPart(gl.context, {0, 0}, {0, 0, 5, 5}));
    EXPECT_EQ(E_INVALIDARG, gl.renderer->DrawRenderContextPart(foreign, {0, 0}, {0, 0, 5, 5}));
    EXPECT_EQ(S_OK, gl.renderer->DrawRenderContextPart(offscreen, {0, 0}, {0, 0, 5, 5}));
    gl.renderer->RenderFinish(gl.context);
}

TEST(LGLRendererTest, TheSceneAgreesWithTheGdiRendererInsideEveryShape)
{
    const RendererTestScene scene;
    LGDIRenderer gdi;
    RCPtr<LRenderContextInfo> gdiContext;
    gdi.InitRenderContextInfo({0, 0, RendererTestScene::kWidth, RendererTestScene::kHeight}, nullptr, true,
                              gdiContext);
    gdi.RenderStart(gdiContext);
    scene.Draw(gdi);
    gdi.RenderFinish(gdiContext);
    // The GDI pixels are read straight from the front surface's bitmap once its pass has finished.
    const auto& surface = *static_cast<const LGDIRenderContextInfo&>(*gdiContext).frontSurface->GetBitmap();

    GL gl;
    gl.renderer->RenderStart(gl.context);
    ClearAll(*gl.renderer);
    scene.Draw(*gl.renderer);
    // The probes are points inside the shapes, and each must show the probe's colour in both
    // renderers.
    for (const RendererTestScene::Probe& probe : RendererTestScene::Probes())
    {
        NVDWORD fromGdi = 0;
        surface.GetPixel(probe.x, probe.y, fromGdi);
        EXPECT_EQ(probe.argb, fromGdi) << "GDI+: " << probe.shape;
        EXPECT_EQ(probe.argb, Pixel(probe.x, probe.y)) << "OpenGL: " << probe.shape;
    }
    gl.renderer->RenderFinish(gl.context);
    // No box was shown while the scene was drawn with OpenGL.
    EXPECT_TRUE(gl.boxes.boxes.empty());
}
} // namespace

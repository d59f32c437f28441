// The text box drawn through the GDI+ renderer in a real font at 96 and 192 DPI: what a person
// sees selected and where a click puts the caret must match the drawn letters, for narrow and wide
// letters alike and however long the text before them. A glyph's pixels are found as the columns
// in which the text up to and including it differs from the text before it (the box draws its
// text from the left, so the letters before stay where they are).
#include "Controls/LTextBox.h"

#include "Renderer/Gdi/LGDIRenderContextInfo.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace TextBoxGlyphsTesting
{
using ControlTesting::LSkinHarness;
using NV::LTextBox;
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;

constexpr std::int32_t kWidth = 500;
constexpr std::int32_t kHeight = 100;

// Twelve looks: white with black text, the selection overlays (10 and 11) pure blue; the text area
// 4 pixels in from the left, the line at the top. The box's font comes from its record, so
// that it follows the window's resolution as the program's skins do.
std::string Skin()
{
    const auto look = [](const char* name)
    {
        return std::string(R"({"name": ")") + name + R"(", "clientPart": {"name": ")" + name +
               R"(", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0},
               "text": {"xAlignment": 0, "xRelOffset": [0, 1], "xAbsOffset": [4, -4],
                        "yAlignment": 0, "yRelOffset": [0, 1], "yAbsOffset": [0, 0], "part": "Ink"}})";
    };
    std::string list;
    for (int i = 0; i < 12; ++i)
        list += std::string(i ? ", " : "") + (i == 10 || i == 11 ? "\"Marked\"" : "\"Paper\"");
    return R"({"colorizers": [{"name": "Paper", "type": "solid", "color": "#FFFFFFFF"},
                              {"name": "Marked", "type": "solid", "color": "#0000FFFF"},
                              {"name": "Ink", "type": "solid", "color": "#000000FF"}],
        "parts": [{"name": "Paper", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Paper"},
                  {"name": "Marked", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Marked"},
                  {"name": "Ink", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Ink"}],
        "looks": [)" +
           look("Paper") + ", " + look("Marked") + R"(],
        "controls": [{"class": "Framework.TextBox", "skin": "Paper", "lookList": [)" +
           list + R"(]}],
        "skins": [{"name": "S", "subControls": [{"name": "box", "class": "Framework.TextBox", "skin": "Paper",
            "font": {"family": "Arial", "size": 9, "style": 0, "xOverflow": "clip", "yOverflow": "clip"},
            "layout": )" +
           Json::Layout(0, 0, kWidth, kHeight) + "}]}]}";
}

struct Drawn
{
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(std::int32_t x, std::int32_t y) const
    {
        return pixels[static_cast<std::size_t>(y * kWidth + x)];
    }
};

struct GlyphFixture
{
    explicit GlyphFixture(std::uint32_t dpi) : harness(Skin(), kWidth, kHeight, L"", renderer)
    {
        harness.window->SetOSDpi(dpi, dpi);
        harness.Register<LTextBox>();
        harness.services.activeRootWindow = harness.window.Get();
        box = harness.Create<LTextBox>(L"box");
        EXPECT_EQ(S_OK, renderer->InitRenderContextInfo({0, 0, kWidth, kHeight}, nullptr, true, context));
    }

    Drawn Paint()
    {
        harness.window->InvalidateControlRect({0, 0, kWidth, kHeight});
        harness.window->PaintInto(context);
        const auto& surface =
            *static_cast<const NV::LGDIRenderContextInfo&>(*context).frontSurface->GetBitmap();
        Drawn drawn;
        drawn.pixels.resize(static_cast<std::size_t>(kWidth * kHeight));
        for (std::int32_t y = 0; y < kHeight; ++y)
            for (std::int32_t x = 0; x < kWidth; ++x)
            {
                NVDWORD argb = 0;
                surface.GetPixel(x, y, argb);
                drawn.pixels[static_cast<std::size_t>(y * kWidth + x)] = argb & 0xFFFFFFu;
            }
        return drawn;
    }

    // The columns in which the two drawings differ clearly (a faint tint of anti-aliasing beside a
    // letter does not count): [first, last], or first > last when none.
    static std::pair<std::int32_t, std::int32_t> Differing(const Drawn& a, const Drawn& b)
    {
        std::int32_t first = kWidth;
        std::int32_t last = -1;
        const auto green = [](std::uint32_t rgb)
        {
            return static_cast<std::int32_t>((rgb >> 8) & 0xFF);
        };
        for (std::int32_t x = 0; x < kWidth; ++x)
            for (std::int32_t y = 0; y < kHeight; ++y)
                if (std::abs(green(a.At(x, y)) - green(b.At(x, y))) >= 64)
                {
                    first = std::min(first, x);
                    last = std::max(last, x);
                    break;
                }
        return {first, last};
    }

    // The columns that show the selection's own blue somewhere.
    static std::pair<std::int32_t, std::int32_t> Marked(const Drawn& drawn)
    {
        std::int32_t first = kWidth;
        std::int32_t last = -1;
        for (std::int32_t x = 0; x < kWidth; ++x)
            for (std::int32_t y = 0; y < kHeight; ++y)
                if (drawn.At(x, y) == 0x0000FFu)
                {
                    first = std::min(first, x);
                    last = std::max(last, x);
                    break;
                }
        return {first, last};
    }

    std::int32_t CaretAfterClickAt(std::int32_t x)
    {
        // Far apart in time, so that no click finishes a double click.
        harness.Advance(2000);
        harness.window->Press(1, {x, kHeight / 2});
        harness.window->Release(1, {x, kHeight / 2});
        return box->GetCaret();
    }

    const RCPtr<NV::LGDIRenderer> renderer = NV::MakeRC<NV::LGDIRenderer>();
    LSkinHarness harness;
    RCPtr<LTextBox> box;
    RCPtr<NV::LRenderContextInfo> context;
};

TEST(LTextBoxGlyphsTest, TheSelectionAndTheClicksMeetTheDrawnLetters)
{
    for (const std::uint32_t dpi : {96u, 192u})
    {
        for (const wchar_t* text : {L"iiiiiiiiiiWalpha beta gamma.", L"WMmw.iIl1 WWWWWWWWWWi,Qj."})
        {
            SCOPED_TRACE(testing::Message()
                         << dpi << " DPI, text " << String(text).ToCharString().GetBuffer());
            GlyphFixture f(dpi);
            ASSERT_TRUE(f.box);
            const std::wstring whole(text);
            const auto length = static_cast<std::int32_t>(whole.size());

            // Each letter's columns, from the drawings of the text up to it and up to the one before.
            std::vector<std::pair<std::int32_t, std::int32_t>> ink;
            f.box->SetText(String(L""));
            Drawn before = f.Paint();
            for (std::int32_t i = 0; i < length; ++i)
            {
                f.box->SetText(String(whole.substr(0, static_cast<std::size_t>(i + 1)).c_str()));
                const Drawn after = f.Paint();
                ink.push_back(GlyphFixture::Differing(before, after));
                before = after;
            }

            f.box->SetText(String(text));
            f.box->SetFocus(true);
            ASSERT_TRUE(f.box->HasFocus());
            for (std::int32_t i = 0; i < length; ++i)
            {
                const auto [inkLeft, inkRight] = ink[static_cast<std::size_t>(i)];
                if (inkLeft > inkRight)
                    continue; // a space
                SCOPED_TRACE(testing::Message() << "character " << i);
                f.box->SetSelection(i, i);
                const auto [markLeft, markRight] = GlyphFixture::Marked(f.Paint());
                // Anti-aliasing may tint one column beside a letter's shape.
                EXPECT_LE(markLeft, inkLeft + 1) << "the selection starts right of the letter";
                EXPECT_GE(markRight, inkRight - 1) << "the selection ends left of the letter's end";
                // Nor does it reach into the letters beside it.
                const auto inked = [&](std::int32_t j)
                {
                    return j >= 0 && j < length &&
                           ink[static_cast<std::size_t>(j)].first <= ink[static_cast<std::size_t>(j)].second;
                };
                if (inked(i + 1))
                {
                    EXPECT_LE(markRight, ink[static_cast<std::size_t>(i + 1)].first + 1)
                        << "the selection covers the next letter";
                }
                if (inked(i - 1))
                {
                    EXPECT_GE(markLeft, ink[static_cast<std::size_t>(i - 1)].second - 1)
                        << "the selection covers the letter before";
                }

                // A click on the right part of a letter wide enough to have one puts the caret after
                // it, on its left part before it.
                if (inkRight - inkLeft >= 3)
                {
                    EXPECT_EQ(i + 1, f.CaretAfterClickAt(inkRight)) << "a click on the letter's right";
                    EXPECT_EQ(i, f.CaretAfterClickAt(inkLeft)) << "a click on the letter's left";
                }
            }
            // Just right of the final full stop: after it.
            EXPECT_EQ(length, f.CaretAfterClickAt(ink.back().second + 1));
        }
    }
}
// The box with its kept character edges open to the test.
class ProbedTextBox : public LTextBox
{
public:
    using LTextBox::CharacterEdges;
    using LTextBox::LTextBox;
};

// Keys editing a long text leave the box's character edges exactly what measuring the edited
// text whole gives: typed, deleted and replaced characters at the start, in the middle and at the
// end, next to and across line feeds, with letters beyond ASCII, one edit after another.
TEST(LTextBoxGlyphsTest, KeysEditingALongTextKeepTheEdgesAWholeMeasurementGives)
{
    for (const std::uint32_t dpi : {96u, 192u})
    {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        const RCPtr<NV::LGDIRenderer> renderer = NV::MakeRC<NV::LGDIRenderer>();
        LSkinHarness harness(Skin(), kWidth, kHeight, L"", renderer);
        harness.window->SetOSDpi(dpi, dpi);
        harness.Register<ProbedTextBox>();
        harness.services.activeRootWindow = harness.window.Get();
        const RCPtr<ProbedTextBox> box = harness.Create<ProbedTextBox>(L"box");
        ASSERT_TRUE(box);
        std::wstring text;
        for (int i = 0; i < 300; ++i)
            text += i % 60 == 59 ? L"\n" : (i % 9 == 4 ? L"caf\u00E9 \u4E2D\u6587 " : L"Wide ili. ");
        box->SetText(String(text.c_str()));
        box->SetFocus(true);
        ASSERT_TRUE(box->HasFocus());

        const auto length = [&]
        {
            return box->GetTextLength();
        };
        const auto feed = [&]
        {
            return static_cast<std::int32_t>(std::wstring(box->GetText().GetBuffer()).find(L'\n'));
        };
        const auto at = [&](std::int32_t caret)
        {
            box->SetCaret(caret, false);
        };
        const struct
        {
            const char* what;
            std::function<void()> act;
        } steps[] = {
            {"nothing edited",
             [] {
             }},
            {"typed at the end",
             [&]
             {
                 at(length());
                 harness.window->Type(L'x');
             }},
            {"typed at the start",
             [&]
             {
                 at(0);
                 harness.window->Type(0x4E2D);
             }},
            {"Backspace in the middle",
             [&]
             {
                 at(length() / 2);
                 harness.window->KeyDown(0x08);
             }},
            {"Delete at the end of a line",
             [&]
             {
                 at(feed());
                 harness.window->KeyDown(0x2E);
             }},
            {"typed before a line's end",
             [&]
             {
                 at(feed());
                 harness.window->Type(L'W');
             }},
            {"a selection across lines replaced",
             [&]
             {
                 box->SetSelection(feed() - 3, feed() + 3);
                 harness.window->Type(0x00E9);
             }},
            {"Backspace at the end",
             [&]
             {
                 at(length());
                 harness.window->KeyDown(0x08);
             }},
        };
        for (const auto& step : steps)
        {
            SCOPED_TRACE(step.what);
            const NV::LTextBox::String before = box->GetText();
            step.act();
            EXPECT_TRUE(step.what == std::string("nothing edited") || box->GetText().IsDifferent(before));
            std::vector<float> whole;
            renderer->MeasureCharacterEdges(box->GetText(), box->FontRef(), whole);
            ASSERT_EQ(box->CharacterEdges(), whole);
        }
    }
}
} // namespace TextBoxGlyphsTesting

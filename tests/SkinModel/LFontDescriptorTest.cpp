// Font descriptors: the text form, equality and the strict order (the relative flag counts only
// beside a size; the two agree on every pair), copies, and the resolution of a control's font
// from the system font, the window's DPI and the descriptor's set fields.
#include "SkinModel/LFontDescriptor.h"
#include "Renderer/RendererServices.h"
#include "SkinModel/IRootWindowDpi.h"
#include "SkinTesting.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
using NV::LFont;
using NV::LFontDescriptor;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

using SkinTesting::Utf8;

// The seven fields, each defaulting to "not set".
struct Fields
{
    Fields(std::wstring family_ = L"", std::int32_t style_ = -1, float size_ = 0, bool relative_ = false,
           std::wstring extra_ = L"", std::int32_t xOverflow_ = -1, std::int32_t yOverflow_ = -1)
        : family(std::move(family_)), style(style_), size(size_), relative(relative_),
          extra(std::move(extra_)), xOverflow(xOverflow_), yOverflow(yOverflow_)
    {
    }

    std::wstring family;
    std::int32_t style;
    float size;
    bool relative;
    std::wstring extra;
    std::int32_t xOverflow;
    std::int32_t yOverflow;
};

RCPtr<LFontDescriptor> Make(const Fields& f)
{
    auto d = LFontDescriptor::Create();
    d->SetFamily(f.family.c_str());
    d->SetStyle(f.style);
    d->SetSize(f.size);
    d->SetSizeIsRelative(f.relative);
    d->SetExtraText(f.extra.c_str());
    d->SetXOverflow(f.xOverflow);
    d->SetYOverflow(f.yOverflow);
    return d;
}

TEST(LFontDescriptorTest, TextForm)
{
    const std::pair<Fields, std::string> cases[] = {
        {{}, ":-1:0:0::-1:-1"},
        {{L"Arial", 1, 18, false, L"", 1, 1}, "Arial:1:18:0::1:1"},
        {{L"Tahoma", 3, 1.5f, true, L"a:b", 0, 2}, "Tahoma:3:1.5:1:a:b:0:2"},
        // The float is widened to double and printed with 20 significant digits.
        {{L"", -1, 0.1f}, ":-1:0.10000000149011611938:0::-1:-1"},
        {{L"%s%d", -1, 0, false, L"%n"}, "%s%d:-1:0:0:%n:-1:-1"},
    };
    for (const auto& [fields, text] : cases)
        EXPECT_EQ(Make(fields)->ToString(), text);
    EXPECT_EQ(LFontDescriptor::GetDefault()->ToString(), ":-1:0:0::-1:-1");

    // Long texts come through whole.
    const std::wstring longName(20000, L'x');
    EXPECT_EQ(Make({longName, 0, 0, false, longName})->ToString().GetLength(), 40000 + 13);
}

TEST(LFontDescriptorTest, EqualityAndOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // a, b, equal, a before b, b before a
    const std::tuple<Fields, Fields, bool, bool, bool> cases[] = {
        {{}, {}, true, false, false},
        // Without a size the relative flag qualifies nothing.
        {{L"", -1, 0, true}, {L"", -1, 0, false}, true, false, false},
        {{L"", -1, 2, false}, {L"", -1, 2, true}, false, true, false},
        {{L"Arial"}, {L"arial"}, false, true, false},
        {{L""}, {L"A"}, false, true, false},
        {{L"Z", 5}, {L"a", -1}, false, true, false},
        {{L"", -1}, {L"", 0}, false, true, false},
        {{L"", 1, 12}, {L"", 1, 9}, false, false, true},
        {{L"", 1, -3}, {L"", 1, 0}, false, true, false},
        // The family decides before a larger size does.
        {{L"A", -1, 30}, {L"B", -1, 1}, false, true, false},
        {{L"", -1, 0, false, L"x"}, {L"", -1, 0, false, L"y"}, false, true, false},
        {{L"", -1, 0, false, L"", 0, 2}, {L"", -1, 0, false, L"", 1, 0}, false, true, false},
        {{L"", -1, 0, false, L"", 1, -1}, {L"", -1, 0, false, L"", 1, 2}, false, true, false},
        // A NaN size equals nothing and orders neither way.
        {{L"", -1, nan}, {L"", -1, nan}, false, false, false},
    };
    for (const auto& [fa, fb, equal, aFirst, bFirst] : cases)
    {
        const auto a = Make(fa);
        const auto b = Make(fb);
        SCOPED_TRACE(Utf8(a->ToString()) + " / " + Utf8(b->ToString()));
        EXPECT_EQ(a->Equals(b), equal);
        EXPECT_EQ(b->Equals(a), equal);
        EXPECT_EQ(a->IsLess(b), aFirst);
        EXPECT_EQ(b->IsLess(a), bFirst);
    }
    const auto any = Make({L"Arial", 1, 9});
    EXPECT_FALSE(any->Equals(NV::ConstRCPtr<LFontDescriptor>()));
    EXPECT_FALSE(any->IsLess(NV::ConstRCPtr<LFontDescriptor>()));
}

TEST(LFontDescriptorTest, OrderIsStrictAndAgreesWithEquality)
{
    // Every combination of a few values per field, the flag mixed with zero and non-zero sizes.
    std::vector<RCPtr<LFontDescriptor>> all;
    for (const wchar_t* family : {L"", L"B", L"a"})
        for (const std::int32_t style : {-1, 1})
            for (const float size : {0.0f, 1.5f})
                for (const bool relative : {false, true})
                    for (const wchar_t* extra : {L"", L"e"})
                        for (const std::int32_t overflow : {-1, 2})
                            all.push_back(
                                Make({family, style, size, relative, extra, overflow, 1 - overflow}));
    for (const auto& a : all)
        for (const auto& b : all)
        {
            const bool equal = a->Equals(b);
            ASSERT_EQ(equal, !a->IsLess(b) && !b->IsLess(a)) << a->ToString() << " / " << b->ToString();
            ASSERT_FALSE(a->IsLess(b) && b->IsLess(a));
            if (!a->IsLess(b))
                continue;
            for (const auto& c : all)
                ASSERT_TRUE(!b->IsLess(c) || a->IsLess(c));
        }
}

TEST(LFontDescriptorTest, CopyIsAnEqualNewObject)
{
    const auto source = Make({L"Verdana", 2, 1.25f, true, L"extra", 2, 0});
    const auto keep = source;
    const auto copy = source->Copy();
    EXPECT_NE(copy.Get(), source.Get());
    EXPECT_TRUE(copy->Equals(source));
    EXPECT_EQ(copy->ToString(), source->ToString());
    EXPECT_EQ(copy->GetRefCount(), 1);
    copy->SetSizeIsRelative(false);
    EXPECT_TRUE(source->GetSizeIsRelative());
    EXPECT_FALSE(copy->Equals(source));
}

TEST(LFontDescriptorTest, OverridesReplaceOnlyTheFieldsTheySet)
{
    const Fields base{L"Arial", 1, 12.0f, false, L"extra", 0, 1};
    // override -> result
    const std::pair<Fields, Fields> cases[] = {
        {{}, base},                                   // nothing set keeps the base
        {{L"", -1, 0, true, L"other", -1, -1}, base}, // -1, 0, empty: still nothing
        {{L"Verdana"}, {L"Verdana", 1, 12.0f, false, L"extra", 0, 1}},
        {{L"", 0}, {L"Arial", 0, 12.0f, false, L"extra", 0, 1}},              // style 0 is set
        {{L"", -1, 1.5f, true}, {L"Arial", 1, 18.0f, false, L"extra", 0, 1}}, // relative: times the base
        {{L"", -1, 9.0f}, {L"Arial", 1, 9.0f, false, L"extra", 0, 1}},
        {{L"", -1, 0, false, L"", 2, -1}, {L"Arial", 1, 12.0f, false, L"extra", 2, 1}},
        {{L"", -1, 0, false, L"", -1, 0}, {L"Arial", 1, 12.0f, false, L"extra", 0, 0}},
    };
    for (const auto& [override, expected] : cases)
    {
        const auto baseFont = Make(base);
        const auto result = LFontDescriptor::ApplyOverrides(baseFont, Make(override));
        EXPECT_TRUE(result->Equals(Make(expected))) << Utf8(result->ToString());
        EXPECT_NE(result.Get(), baseFont.Get());
        EXPECT_TRUE(baseFont->Equals(Make(base))) << "the base stays as it was";
    }
    EXPECT_TRUE(LFontDescriptor::ApplyOverrides(Make(base), nullptr)->Equals(Make(base)));
    // A relative size over a base without one stays unset.
    EXPECT_TRUE(LFontDescriptor::ApplyOverrides(nullptr, Make({L"Tahoma", -1, 1.5f, true}))
                    ->Equals(Make({L"Tahoma"})));
}

// A root window of fixed DPI that counts how often it was asked.
class FakeDpiWindow : public NV::IRootWindowDpi
{
public:
    FakeDpiWindow(std::uint32_t horizontal, std::uint32_t vertical)
        : mHorizontal(horizontal), mVertical(vertical)
    {
    }
    void GetDpi(std::uint32_t& horizontal, std::uint32_t& vertical) override
    {
        ++asked;
        horizontal = mHorizontal;
        vertical = mVertical;
    }
    int asked = 0;

private:
    std::uint32_t mHorizontal;
    std::uint32_t mVertical;
};

NV::SystemFontInfo BoldSystemFont()
{
    // The system's own size must not matter: skins start from 9 points.
    return {String(L"ResolveTestSans"), 14.0f, LFont::kBold};
}

class ResolveFontTest : public ::testing::Test
{
protected:
    void SetUp() override { mPrevious = NV::SetSystemFontGetter(&BoldSystemFont); }
    void TearDown() override { NV::SetSystemFontGetter(mPrevious); }

private:
    NV::SystemFontGetter mPrevious = nullptr;
};

TEST_F(ResolveFontTest, SizeFamilyAndStyle)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Fields fields;
        std::uint32_t dpiX; // 0: no root window
        std::uint32_t dpiY;
        std::string family;
        float size;
        std::int32_t style;
    };
    const Case cases[] = {
        {{}, 0, 0, "ResolveTestSans", 9, LFont::kBold},
        {{}, 96, 96, "ResolveTestSans", 9, LFont::kBold},
        {{}, 144, 144, "ResolveTestSans", 13.5f, LFont::kBold},
        // The scale is the mean of the two resolutions.
        {{}, 192, 96, "ResolveTestSans", 13.5f, LFont::kBold},
        {{L"", -1, 1.5f, true}, 96, 96, "ResolveTestSans", 13.5f, LFont::kBold},
        {{L"", -1, 2, true}, 144, 144, "ResolveTestSans", 27, LFont::kBold},
        // An absolute size is taken as it is, not scaled.
        {{L"", -1, 18, false}, 192, 192, "ResolveTestSans", 18, LFont::kBold},
        // Sizes below one point are not set, also as factors.
        {{L"", -1, 0.8f, true}, 192, 192, "ResolveTestSans", 18, LFont::kBold},
        {{L"", -1, 0.5f, false}, 0, 0, "ResolveTestSans", 9, LFont::kBold},
        {{L"", -1, -4, false}, 96, 96, "ResolveTestSans", 9, LFont::kBold},
        {{L"", -1, nan, false}, 96, 96, "ResolveTestSans", 9, LFont::kBold},
        {{L"", -1, 1, false}, 192, 192, "ResolveTestSans", 1, LFont::kBold},
        {{L"ResolveTestSerif", 0}, 0, 0, "ResolveTestSerif", 9, 0},
        {{L"", LFont::kItalic | LFont::kUnderline, 11}, 0, 0, "ResolveTestSans", 11, 6},
        // The overflow fields and the second text have no part in the font.
        {{L"", -1, 0, false, L"x", 2, 2}, 0, 0, "ResolveTestSans", 9, LFont::kBold},
    };
    for (const Case& c : cases)
    {
        const auto descriptor = Make(c.fields);
        SCOPED_TRACE(Utf8(descriptor->ToString()) + " at " + std::to_string(c.dpiX) + "x" +
                     std::to_string(c.dpiY));
        FakeDpiWindow window(c.dpiX, c.dpiY);
        const auto font = LFontDescriptor::ResolveFont(descriptor, c.dpiX ? &window : nullptr);
        ASSERT_FALSE(font.IsNull());
        EXPECT_EQ(font->GetName(), c.family);
        EXPECT_FLOAT_EQ(font->GetSize(), c.size);
        EXPECT_EQ(font->GetStyle(), c.style);
        // Fonts are interned: the same request answers the very same font.
        EXPECT_EQ(font.Get(), LFont::GetFont(String(c.family.c_str()), c.size, c.style).Get());
    }
}

TEST_F(ResolveFontTest, WithoutDescriptorTheSystemFontAtNinePoints)
{
    FakeDpiWindow window(120, 120);
    const auto font = LFontDescriptor::ResolveFont(nullptr, &window);
    EXPECT_EQ(font->GetName(), "ResolveTestSans");
    EXPECT_FLOAT_EQ(font->GetSize(), 11.25f);
    EXPECT_EQ(window.asked, 1);
    EXPECT_EQ(LFontDescriptor::ResolveFont(LFontDescriptor::GetDefault(), &window).Get(), font.Get());
}

TEST(ApplicationSystemFontTest, BuiltInAnswerAndGetterSwap)
{
    const NV::SystemFontGetter previous = NV::SetSystemFontGetter(nullptr);
    const NV::SystemFontInfo builtIn = NV::GetApplicationSystemFont();
    EXPECT_FALSE(builtIn.family.IsEmpty());
    EXPECT_EQ(builtIn.style, 0);
    EXPECT_EQ(NV::SetSystemFontGetter(&BoldSystemFont), nullptr);
    EXPECT_EQ(NV::GetApplicationSystemFont().family, "ResolveTestSans");
    EXPECT_EQ(NV::SetSystemFontGetter(previous), &BoldSystemFont);
}
} // namespace

// Fonts: interning by (name ignoring case, exact size, style), serial numbers, line metrics asked
// once of the application's renderer, the font list hook, and the installed-family question.
#include "ProbeRenderer.h"

#include "Renderer/LFont.h"
#include "Renderer/RendererServices.h"
#include "Renderer/SystemFonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
using NV::ConstRCPtr;
using NV::LFont;
using String = NV::StringT<wchar_t, char>;

// A renderer whose metrics are set by the test and which counts the questions.
class MetricsRenderer : public RendererTesting::LProbeRenderer
{
public:
    // Answers with the height and ascent the test set: top is minus the ascent and bottom what
    // lies below the baseline, so height 15 and ascent 12 give top -12 and bottom 3.
    NVRESULT GetFontMetrics(const ConstRCPtr<LFont>&, std::int32_t& lineHeight, std::int32_t& top,
                            std::int32_t& bottom) const override
    {
        // Counted before the result is checked, so a failed question still shows as a call.
        ++calls;
        // A negative result returns with the outputs untouched, leaving the font nothing to keep.
        if (result < 0)
            return result;
        lineHeight = height;
        top = -ascent;
        bottom = height - ascent;
        return S_OK;
    }
    std::int32_t height = 0;
    std::int32_t ascent = 0;
    NVRESULT result = S_OK;
    mutable int calls = 0;
};

// The renderer the getter hands out; null means there is no renderer to ask, as before a root
// window exists.
NV::RCPtr<MetricsRenderer> gRenderer;

ConstRCPtr<NV::LRenderer> CurrentRenderer()
{
    return gRenderer;
}

class LFontMetricsTest : public ::testing::Test
{
protected:
    void SetUp() override { mPrevious = NV::SetApplicationRendererGetter(&CurrentRenderer); }
    void TearDown() override
    {
        NV::SetApplicationRendererGetter(mPrevious);
        gRenderer = nullptr;
    }
    NV::ApplicationRendererGetter mPrevious = nullptr;
};

TEST(LFontTest, EqualRequestsShareOneFontAndCaseOnlyKeepsTheFirstSpelling)
{
    // Fonts are kept in one process-wide list, so each test asks for a family name no other test
    // uses; otherwise a font made earlier would be returned.
    const ConstRCPtr<LFont> first = LFont::GetFont(L"Interned Face", 8.25f, 0);
    EXPECT_EQ(first, LFont::GetFont(L"Interned Face", 8.25f, 0));
    // The lookup ignores case, and the shared font keeps the spelling of the request that made it.
    const ConstRCPtr<LFont> lower = LFont::GetFont(L"interned face", 8.25f, 0);
    EXPECT_EQ(first, lower);
    EXPECT_EQ(String(L"Interned Face"), lower->GetName());
    EXPECT_EQ(8.25f, first->GetSize());
    EXPECT_EQ(0, first->GetStyle());

    // Any other size or style is a new font, each numbered after the last.
    std::int32_t last = LFont::GetUniqueID(first);
    for (const auto& [size, style] : {std::pair{8.25f, 1}, std::pair{8.5f, 0}, std::pair{8.25f, 4}})
    {
        const ConstRCPtr<LFont> other = LFont::GetFont(L"Interned Face", size, style);
        EXPECT_NE(first, other);
        EXPECT_GT(LFont::GetUniqueID(other), last);
        last = LFont::GetUniqueID(other);
    }
}

TEST(LFontTest, NaNSizesNeverMatch)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN never equals itself, so the exact size comparison cannot find the earlier font and the
    // second request makes a new one.
    const ConstRCPtr<LFont> a = LFont::GetFont(L"NaN Face", nan, 0);
    const ConstRCPtr<LFont> b = LFont::GetFont(L"NaN Face", nan, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(std::isnan(a->GetSize()));
}

TEST(LFontTest, SerialNumbersStartAtOneAndRiseAlongTheFontList)
{
    LFont::GetFont(L"Serial Face", 10.0f, 0);
    const NV::RCPtrArray<LFont>& list = LFont::GetFontList();
    ASSERT_GT(list.GetCount(), 0u);
    EXPECT_EQ(1, (*list.GetAt(0))->GetID());
    for (std::uint32_t i = 1; i < list.GetCount(); ++i)
        EXPECT_LT((*list.GetAt(i - 1))->GetID(), (*list.GetAt(i))->GetID());
    // A null font gets 0, an id no listed font holds since numbering starts at 1.
    EXPECT_EQ(0, LFont::GetUniqueID(ConstRCPtr<LFont>()));
}

TEST(LFontTest, ReleaseSelfReferencesTakesTheFontOffTheList)
{
    const ConstRCPtr<LFont> font = LFont::GetFont(L"Listed Face", 12.0f, 2);
    const std::uint32_t before = LFont::GetFontList().GetCount();
    EXPECT_EQ(S_OK, const_cast<LFont*>(font.Get())->ReleaseSelfReferences());
    EXPECT_EQ(before - 1, LFont::GetFontList().GetCount());
    EXPECT_EQ(E_FAIL, const_cast<LFont*>(font.Get())->ReleaseSelfReferences());
    // The holder's reference keeps the font alive; a new request makes another.
    EXPECT_EQ(String(L"Listed Face"), font->GetName());
    // Interning searches only the list, so the unlisted font is not found again.
    EXPECT_NE(font, LFont::GetFont(L"Listed Face", 12.0f, 2));
}

TEST_F(LFontMetricsTest, MetricsAreAskedOnceAndKeptWhenTheRendererChanges)
{
    gRenderer = NV::MakeRC<MetricsRenderer>();
    gRenderer->height = 15;
    gRenderer->ascent = 12;
    const ConstRCPtr<LFont> font = LFont::GetFont(L"Metrics Face", 9.0f, 0);
    // Top -12 is minus the ascent, and bottom 3 is 15 - 12.
    EXPECT_EQ(-12, font->GetTop());
    EXPECT_EQ(15, font->GetLineHeight());
    EXPECT_EQ(3, font->GetBottom());
    EXPECT_EQ(1, gRenderer->calls);

    gRenderer = NV::MakeRC<MetricsRenderer>();
    gRenderer->height = 40;
    // The font kept its first answer; the new renderer, with height 40, is never asked.
    EXPECT_EQ(15, font->GetLineHeight());
    EXPECT_EQ(0, gRenderer->calls);
}

TEST_F(LFontMetricsTest, WithoutAnAnswerNothingIsKeptAndTheNextCallAsksAgain)
{
    const ConstRCPtr<LFont> font = LFont::GetFont(L"Late Metrics Face", 9.0f, 0);
    // No root window yet: no renderer to ask.
    EXPECT_EQ(0, font->GetLineHeight());
    EXPECT_EQ(0, font->GetTop());

    gRenderer = NV::MakeRC<MetricsRenderer>();
    gRenderer->result = E_FAIL;
    EXPECT_EQ(0, font->GetBottom());
    EXPECT_EQ(1, gRenderer->calls);

    gRenderer->result = S_OK;
    gRenderer->height = 20;
    gRenderer->ascent = 16;
    EXPECT_EQ(20, font->GetLineHeight());
    EXPECT_EQ(4, font->GetBottom());
    // Two calls in all: the successful question for GetLineHeight, then GetBottom read the kept
    // value 20 - 16 = 4.
    EXPECT_EQ(2, gRenderer->calls);
}

// A system whose only Montserrat face enumerates under its full name, and which maps one
// Windows name to an installed family.
void FakeFamilies(NV::SystemFonts::StringArray& families)
{
    // Only the full name enumerates; the cases show it recorded as Montserrat, so the full name
    // itself does not count as installed.
    families.Append(String(L"Montserrat Regular"));
    families.Append(String(L"Fake Sans"));
}
String StandInForArial(const String& family)
{
    // Any other family gets an empty string, meaning it has no replacement.
    return family.IsEqual(L"Arial") ? String(L"Fake Sans") : String();
}

TEST(LFontInstalledTest, InstalledFamiliesIgnoreCaseAndKnowTheAliases)
{
    // The source's slots, as both test files fill them, are the family list, the file list and the
    // replacement lookup; this test leaves the file list empty.
    const NV::SystemFonts::Source previous =
        NV::SystemFonts::SetSource({&FakeFamilies, nullptr, &StandInForArial});
    LFont::ResetInstalledFamilies();
    const struct
    {
        const wchar_t* name;
        bool installed;
    } cases[] = {
        {L"Montserrat", true}, {L"MONTSERRAT", true}, {L"Montserrat Regular", false},
        {L"fake sans", true},  {L"Arial", true},      {L"Helvetica", false},
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.installed, LFont::IsFontInstalled(c.name)) << String(c.name).ToCharString().GetBuffer();
    // Two families are kept, Montserrat and Fake Sans; Arial is answered through its replacement,
    // not stored.
    EXPECT_EQ(2u, LFont::GetInstalledFamilies().GetCount());

    NV::SystemFonts::SetSource(previous);
    LFont::ResetInstalledFamilies();
}

TEST(LFontInstalledTest, TheSystemsFamiliesIncludeLiberationAndItsWindowsNames)
{
    LFont::ResetInstalledFamilies();
    // Reads the build machine's real families, so it passes only where Liberation Sans is
    // installed and Arial is known, whether as a family or through a replacement.
    EXPECT_TRUE(LFont::IsFontInstalled(L"Liberation Sans"));
    EXPECT_TRUE(LFont::IsFontInstalled(L"Arial"));
    EXPECT_FALSE(LFont::IsFontInstalled(L"No Such Family 7f3a"));
}
} // namespace

// The colour selector: the process's named-colour list (its items, their swatches and names, the
// colorizers it names, a swatch size it refuses, a skin that took one of the names).
#include "SkinEditor/LColorizerColorSelectorPanel.h"
#include "ObjectBase/Exception.h"
#include "SkinEditor/LTaggableConstWrapper.h"
#include "SkinEditor/NamedColors.h"
#include "Utilities/Graphics/LBitmap.h"
#include "Utilities/Graphics/LColorizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ColorSelectorTesting
{
using NV::ConstRCPtr;
using NV::LColor;
using NV::LColorizer;
using NV::RCPtr;
using Panel = NV::LColorizerColorSelectorPanel;
using String = NV::StringT<wchar_t, char>;

LColor Colour(std::uint32_t argb)
{
    LColor colour;
    colour.FromDWORD(argb);
    return colour;
}

RCPtr<LColorizer> Unnamed(std::uint32_t argb)
{
    return LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, Colour(argb), LColor(), 0, 0, 0, 0);
}

// The list is the process's: each test starts and ends with it empty.
struct NamedListFixture : ::testing::Test
{
    NamedListFixture() { Panel::GetNamedColorList()->Clear(); }
    ~NamedListFixture() override { Panel::GetNamedColorList()->Clear(); }
    const RCPtr<Panel::NamedColorList>& list = Panel::GetNamedColorList();
};

using NamedColorListTest = NamedListFixture;

TEST_F(NamedColorListTest, OneSwatchItemPerNamedColourShowingItsNameAndNamingAnUnnamedColorizer)
{
    // An unnamed colorizer of opaque black, held as a skin would hold it.
    const RCPtr<LColorizer> black = Unnamed(0xFF000000);
    ASSERT_EQ(black->GetName().GetBuffer()[0], L'*');

    Panel::BuildNamedColorList({12, 10});
    const auto table = NV::GetNamedColors();
    ASSERT_EQ(list->GetCount(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const ConstRCPtr<NV::LTaggableObject>& item = *list->GetAt(static_cast<std::uint32_t>(i));
        EXPECT_EQ(item->ToString(), String(table[i].name));
        const ConstRCPtr<NV::LBitmap> swatch = Panel::GetSwatch(item);
        ASSERT_TRUE(swatch);
        EXPECT_EQ(swatch->GetIntegerSize(), (std::pair<std::int32_t, std::int32_t>{12, 10}));
        const ConstRCPtr<LColorizer> colorizer = Panel::GetSwatchColorizer(item);
        ASSERT_TRUE(colorizer);
        EXPECT_EQ(colorizer->GetColour().ToDWORD(), table[i].argb);
        EXPECT_EQ(colorizer.Get(),
                  NV::DescriptorRegistry<LColorizer>::FindByName(String(table[i].name), false).Get())
            << "registered";
    }
    EXPECT_EQ(black->GetName(), String(L"Black")) << "the unnamed colorizer took the name";
    EXPECT_EQ(Panel::GetSwatchColorizer(*list->GetAt(7)).Get(), black.Get());

    // A second build keeps the items.
    const NV::LTaggableObject* first = list->GetAt(0)->Get();
    Panel::BuildNamedColorList({12, 10});
    EXPECT_EQ(list->GetAt(0)->Get(), first);

    EXPECT_EQ(NV::LTaggableConstWrapper::Create(nullptr)->ToString(), String()) << "nothing wrapped";
}

TEST_F(NamedColorListTest, ASwatchSizeOfNothingLeavesTheListEmptyForTheNextTry)
{
    for (const NV::SizeT<std::int32_t> size :
         {NV::SizeT<std::int32_t>{0, 16}, NV::SizeT<std::int32_t>{16, -1}})
    {
        EXPECT_THROW(Panel::BuildNamedColorList(size), NV::Exception<std::runtime_error>);
        EXPECT_EQ(list->GetCount(), 0u);
    }
    Panel::BuildNamedColorList({16, 16});
    EXPECT_EQ(list->GetCount(), NV::GetNamedColors().size());
}

TEST_F(NamedColorListTest, ANameTheSkinGaveAnotherColourIsLeftOutAndTheRestBuilt)
{
    const RCPtr<LColorizer> tan = LColorizer::FindOrCreate(String(L"Tan"), LColorizer::kSolid,
                                                           Colour(0xFF123456), LColor(), 0, 0, 0, 0);
    ASSERT_TRUE(tan);
    Panel::BuildNamedColorList({16, 16});
    ASSERT_EQ(list->GetCount(), NV::GetNamedColors().size() - 1);
    for (std::uint32_t i = 0; i < list->GetCount(); ++i)
        EXPECT_NE((*list->GetAt(i))->ToString(), String(L"Tan"));
    EXPECT_EQ(tan->GetColour().ToDWORD(), 0xFF123456u) << "the skin's colour stays";
}
} // namespace ColorSelectorTesting

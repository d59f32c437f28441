// The label built from a skin text: per-look texts from its string table (look 0's replacing
// "LABEL" from the start, a look without an entry keeping the text, numbers read as far as they
// go, the later key of an equal number winning), a refused look index, no keyboard focus whatever
// its Tab stop, and the whole text as its tool tip once its look cuts it off.
#include "Controls/LLabel.h"

#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using ControlTesting::LSkinHarness;
using NV::LLabel;
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;

// Four looks, each with a text box over its whole client area.
const std::string kLabelElements = R"(
    "colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"},
                   {"name": "Ink", "type": "solid", "color": "#000000FF"}],
    "parts": [{"name": "Face", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Grey"},
              {"name": "Ink", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Ink"}],
    "looks": [{"name": "Lettered", "clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0,
                                                  "offsetRight": 0, "offsetBottom": 0},
               "text": {"xAlignment": 0, "xRelOffset": [0, 1], "xAbsOffset": [0, 0],
                        "yAlignment": 0.5, "yRelOffset": [0, 1], "yAbsOffset": [0, 0], "part": "Ink"}}],
    "controls": [{"class": "Framework.Label", "skin": "Plain",
                  "lookList": ["Lettered", "Lettered", "Lettered", "Lettered"]}])";

std::string Label(const char* name, const std::string& strings, std::int32_t tabStop = 0)
{
    return std::string(R"({"name": ")") + name +
           R"(", "class": "Framework.Label", "skin": "Plain", "layout": )" +
           Json::Layout(10, 10, 60, 20, 0, tabStop) + R"(, "stringTable": )" + strings + "}";
}

LSkinHarness& Harness(std::unique_ptr<LSkinHarness>& holder, const std::string& labels)
{
    holder = std::make_unique<LSkinHarness>(
        "{" + kLabelElements + R"(, "skins": [{"name": "S", "subControls": [)" + labels + "]}]}");
    holder->Register<LLabel>();
    return *holder;
}

TEST(LLabelTest, EachLookShowsItsOwnTextAndALookWithoutOneKeepsTheText)
{
    std::unique_ptr<LSkinHarness> holder;
    LSkinHarness& harness = Harness(
        holder, Label("label", Json::Strings({{"LABEL", "Base"},
                                              {"LABEL.LOOK.0", "Zero"},
                                              {"LABEL.LOOK.01", "One, early key"},
                                              {"LABEL.LOOK.1", "One"},
                                              {"LABEL.LOOK.3abc", "Three"}})) +
                    "," + Label("plain", Json::Strings({{"LABEL", "Base"}, {"LABEL.LOOK.x", "No digits"}})));
    const RCPtr<LLabel> label = harness.Create<LLabel>(L"label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetText(), String(L"Zero")) << "look 0's text replaces LABEL at creation";

    struct Step
    {
        std::uint32_t look;
        NVRESULT result;
        const wchar_t* text;
    } const steps[] = {
        {1, S_OK, L"One"},           // "01" and "1" both read 1; "1" comes later in key order
        {2, S_OK, L"One"},           // no entry for look 2: the text stays, not back to LABEL
        {3, S_OK, L"Three"},         // "3abc" reads 3
        {7, E_INVALIDARG, L"Three"}, // no look 7: the base's error, text unchanged
        {0, S_OK, L"Zero"},
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(label->SelectLook(step.look), step.result) << "look " << step.look;
        EXPECT_EQ(label->GetText(), String(step.text)) << "look " << step.look;
        if (step.result == S_OK)
        {
            EXPECT_EQ(label->GetFirstWeightedLookIndex(), static_cast<std::int32_t>(step.look));
        }
    }

    const RCPtr<LLabel> plain = harness.Create<LLabel>(L"plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetText(), String(L"No digits")) << "a key without digits counts as look 0";
}

TEST(LLabelTest, NeverTakesTheFocusEvenWithATabStop)
{
    std::unique_ptr<LSkinHarness> holder;
    LSkinHarness& harness = Harness(holder, Label("label", Json::Strings({{"LABEL", "Text"}}), 1));
    const RCPtr<LLabel> label = harness.Create<LLabel>(L"label");
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->IsNotFocusable());
    EXPECT_FALSE(label->IsFocusable());
}

TEST(LLabelTest, OffersItsWholeTextAsToolTipOnlyWhenTheLookCutsItOff)
{
    std::unique_ptr<LSkinHarness> holder;
    LSkinHarness& harness =
        Harness(holder, Label("label", Json::Strings({{"LABEL", "Short"}, {"TOOLTIP", "Tip"}})));
    const RCPtr<LLabel> label = harness.Create<LLabel>(L"label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetToolTipText(), String(L"Tip")) << "30 of 60 pixels";
    // 11 characters of 6 pixels are 66, wider than the 60-pixel box.
    label->SetText(L"Longer text");
    EXPECT_EQ(label->GetToolTipText(), String(L"Longer text"));
}
} // namespace

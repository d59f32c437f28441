// The radio-button panel built from a skin text with three buttons in a row whose Tab stops are
// 2, 0 and 1 (so the group's order is "b", "c", "a") and a label that is no button, clicked
// through the harness's mouse: the group in Tab order, the first button on after creation
// whatever the skin's values, and "NID_SELECTION_CHANGE" with the index of the button that
// turned on, for clicks and values set from code alike, and never for a button already on.
#include "Controls/LRadioButtonPanel.h"

#include "Controls/LButton.h"
#include "Controls/LLabel.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LHolder.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ControlTesting::LSkinHarness;
using NV::LButton;
using NV::LRadioButtonPanel;
using NV::RCPtr;
namespace Json = ControlTesting::Json;

// A button at column i of the panel (100 pixels each) with its Tab stop and initial value.
std::string Button(const char* name, int i, int tabStop, const char* initial)
{
    std::string record = std::string(R"({"name": ")") + name +
                         R"(", "class": "Framework.Button", "skin": "Plain",
        "layout": )" + Json::Layout(100.0 * i, 0, 90, 30, 0, tabStop);
    if (initial != nullptr)
        record += R"(, "createParams": )" + Json::Params({{"INITIAL_VALUE", initial}});
    return record + "}";
}

std::string Skin(const char* initialA, const char* initialB, const char* initialC)
{
    return R"({"colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"}],
        "parts": [{"name": "Fill", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Grey"}],
        "looks": [{"name": "L", "clientPart": {"name": "Fill", "offsetLeft": 0, "offsetTop": 0,
                                              "offsetRight": 0, "offsetBottom": 0}}],
        "controls": [
            {"class": "Framework.RadioButtonPanel", "skin": "Radios", "lookList": ["L"], "subControls": [)" +
           Button("a", 0, 2, initialA) + "," + Button("b", 1, 0, initialB) + "," +
           Button("c", 2, 1, initialC) +
           R"(, {"name": "note", "class": "Framework.Label", "skin": "Plain", "layout": )" +
           Json::Layout(0, 40, 90, 20, 0, 3) + R"(}]},
            {"class": "Framework.Button", "skin": "Plain", "lookList": ["L"]},
            {"class": "Framework.Label", "skin": "Plain", "lookList": ["L"]}],
        "skins": [{"name": "S", "subControls": [{"name": "radios", "class": "Framework.RadioButtonPanel",
            "skin": "Radios", "layout": )" +
           Json::Layout(0, 0, 300, 60) + "}]}]}";
}

// The indexes posted in "NID_SELECTION_CHANGE".
class LSelections : public NV::LNotificationReceiver
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        const auto* index = dynamic_cast<const NV::LHolder<unsigned int>*>(notification->GetPayload().Get());
        indexes.push_back(index ? index->Get() : 12345u);
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }
    std::vector<unsigned int> Take()
    {
        std::vector<unsigned int> taken;
        taken.swap(indexes);
        return taken;
    }
    std::vector<unsigned int> indexes;
};

struct Fixture
{
    explicit Fixture(const char* initialA = nullptr, const char* initialB = nullptr,
                     const char* initialC = nullptr)
        : harness(Skin(initialA, initialB, initialC))
    {
        harness.Register<LRadioButtonPanel>();
        harness.Register<LButton>();
        harness.Register<NV::LLabel>();
        radios = harness.Create<LRadioButtonPanel>(L"radios");
        if (radios)
        {
            EXPECT_GE(radios->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(selections),
                                                      NV::NID_SELECTION_CHANGE),
                      0);
        }
    }
    RCPtr<LButton> Get(const wchar_t* name)
    {
        return NV::DynamicCast<LButton>(radios->FindChildByName(name));
    }
    // Which of a, b and c are on.
    std::string On()
    {
        std::string on;
        for (const char* name : {"a", "b", "c"})
            if (Get(std::wstring(name, name + 1).c_str())->IsOn())
                on += name;
        return on;
    }
    void Click(int column) { harness.window->Click(1, {45 + 100 * column, 15}); }

    LSkinHarness harness;
    RCPtr<LRadioButtonPanel> radios;
    const RCPtr<LSelections> selections = NV::MakeRC<LSelections>();
};

TEST(LRadioButtonPanelTest, TheGroupIsTheButtonsInTabOrderWithTheFirstOn)
{
    Fixture f;
    ASSERT_TRUE(f.radios);
    ASSERT_EQ(f.radios->GetButtonCount(), 3u) << "the label is no part of the group";
    EXPECT_EQ(f.radios->GetButtonAt(0).Get(), f.Get(L"b").Get());
    EXPECT_EQ(f.radios->GetButtonAt(1).Get(), f.Get(L"c").Get());
    EXPECT_EQ(f.radios->GetButtonAt(2).Get(), f.Get(L"a").Get());
    EXPECT_EQ(f.On(), "b");
    for (const wchar_t* name : {L"a", L"b", L"c"})
        EXPECT_TRUE(f.Get(name)->IsRadio() && f.Get(name)->IsAutoValueSet());
}

TEST(LRadioButtonPanelTest, EachChangeOfSelectionPostsTheIndexOfTheButtonOn)
{
    Fixture f;
    ASSERT_TRUE(f.radios);
    // "a" has Tab stop 2: index 2, and "b" goes off without a report of its own.
    f.Click(0);
    EXPECT_EQ(f.selections->Take(), (std::vector<unsigned int>{2}));
    EXPECT_EQ(f.On(), "a");
    // The button already on stays on and nothing changes.
    f.Click(0);
    EXPECT_EQ(f.selections->Take(), std::vector<unsigned int>{});
    EXPECT_EQ(f.On(), "a");
    // A value set from code selects as a click does; one turned off reports nothing.
    f.Get(L"c")->SetValue(1.0);
    EXPECT_EQ(f.selections->Take(), (std::vector<unsigned int>{1}));
    EXPECT_EQ(f.On(), "c");
    f.Get(L"c")->SetValue(0.0);
    EXPECT_EQ(f.selections->Take(), std::vector<unsigned int>{});
    EXPECT_EQ(f.On(), "");
}

TEST(LRadioButtonPanelTest, TheSkinsValuesGiveWayToTheFirstButtonUnlessItIsOnAlready)
{
    struct Row
    {
        const char* what;
        const char* a;
        const char* b;
        const char* c;
        const char* on;
    };
    for (const Row& row : {Row{"the others on, the first off", "1", nullptr, "1", "b"},
                           Row{"the first on already: nothing changes", "1", "1", nullptr, "ab"}})
    {
        Fixture f(row.a, row.b, row.c);
        ASSERT_TRUE(f.radios) << row.what;
        EXPECT_EQ(f.On(), row.on) << row.what;
        EXPECT_EQ(f.selections->Take(), std::vector<unsigned int>{}) << row.what;
    }
}
} // namespace

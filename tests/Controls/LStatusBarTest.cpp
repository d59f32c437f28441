// The status bar built from a skin text under the harness's headless window: posted texts
// coalesce to the last one at the idle pass, a set text drains older posts first and repaints the
// window, the default text stays what "label1" had, the bar never takes the focus, a post before
// Initialize fails, texts without a label or of the wrong kind are ignored, and the bar is freed
// by its last release with texts still queued.
#include "Controls/LStatusBar.h"

#include "Controls/LLabel.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "tests/support/LRecordingLabel.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ControlTesting::LSkinHarness;
using NV::ControlRCPtr;
using NV::LStatusBar;
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;

using ControlTesting::LRecordingLabel;

// Counts the bars destroyed.
int gBarsDestroyed = 0;
// Counts its own destruction in gBarsDestroyed, so a test can see that dropping the last reference
// freed the bar.
class LCountedStatusBar : public LStatusBar
{
public:
    using LStatusBar::LStatusBar;
    ~LCountedStatusBar() override { ++gBarsDestroyed; }
};

// "bar" with its label "label1" reading "Ready"; "bare" whose "label1" is no label; "silent"
// whose label has no text.
std::string StatusBarSkin()
{
    // Three status bar skins share one look. In "Plain", label1 is a Label with the string
    // "Ready"; in "Bare", label1 is a plain control; in "Silent", the Label has no string table.
    // Only "bar" asks for NOT_FOCUSABLE false.
    return R"({"colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"}],
        "parts": [{"name": "Face", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Grey"}],
        "looks": [{"name": "Lettered", "clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0,
                                                      "offsetRight": 0, "offsetBottom": 0},
                   "text": {"xAlignment": 0, "xRelOffset": [0, 1], "xAbsOffset": [0, 0],
                            "yAlignment": 0.5, "yRelOffset": [0, 1], "yAbsOffset": [0, 0], "part": "Face"}}],
        "controls": [
            {"class": "Framework.Label", "skin": "Plain", "lookList": ["Lettered"]},
            {"class": "Test.Plain", "skin": "Plain", "lookList": ["Lettered"]},
            {"class": "Framework.StatusBar", "skin": "Plain", "lookList": ["Lettered"], "subControls": [
                {"name": "label1", "class": "Framework.Label", "skin": "Plain", "layout": )" +
           Json::Layout(2, 2, 200, 16) + R"(, "stringTable": )" + Json::Strings({{"LABEL", "Ready"}}) +
           R"(}]},
            {"class": "Framework.StatusBar", "skin": "Bare", "lookList": ["Lettered"], "subControls": [
                {"name": "label1", "class": "Test.Plain", "skin": "Plain", "layout": )" +
           Json::Layout(2, 2, 200, 16) + R"(}]},
            {"class": "Framework.StatusBar", "skin": "Silent", "lookList": ["Lettered"], "subControls": [
                {"name": "label1", "class": "Framework.Label", "skin": "Plain", "layout": )" +
           Json::Layout(2, 2, 200, 16) + R"(}]}],
        "skins": [{"name": "S", "subControls": [
            {"name": "bar", "class": "Framework.StatusBar", "skin": "Plain", "layout": )" +
           Json::Layout(0, 180, 300, 20, 0, 1) + R"(, "createParams": )" +
           Json::Params({{"NOT_FOCUSABLE", "false"}}) + R"(},
            {"name": "bare", "class": "Framework.StatusBar", "skin": "Bare", "layout": )" +
           Json::Layout(0, 160, 300, 20) + R"(},
            {"name": "silent", "class": "Framework.StatusBar", "skin": "Silent", "layout": )" +
           Json::Layout(0, 140, 300, 20) + "}]}]}";
}

// Each test gets a fresh harness and "bar". label stays null when the bar failed to build or its
// label is not an LRecordingLabel, which the tests ASSERT before use.
class LStatusBarTest : public ::testing::Test
{
protected:
    LStatusBarTest()
    {
        // The classes are registered before Create, since the skin names them at creation: the
        // status bar as the counted subclass, labels as recording labels that log each text they
        // are given, and Test.Plain as a bare LControl.
        EXPECT_EQ(harness.factory->RegisterControlClass(L"Framework.StatusBar",
                                                        &NV::CreateControl<LCountedStatusBar>),
                  S_OK);
        EXPECT_EQ(
            harness.factory->RegisterControlClass(L"Framework.Label", &NV::CreateControl<LRecordingLabel>),
            S_OK);
        EXPECT_EQ(harness.factory->RegisterControlClass(L"Test.Plain", &NV::CreateControl<NV::LControl>),
                  S_OK);
        bar = harness.Create<LStatusBar>(L"bar");
        label = bar ? NV::DynamicCast<LRecordingLabel>(bar->GetLabel()) : RCPtr<LRecordingLabel>();
    }

    LSkinHarness harness{StatusBarSkin(), 300, 200};
    RCPtr<LStatusBar> bar;
    RCPtr<LRecordingLabel> label;
};

// Posts are queued and answer a count rising 1, 2, 3. The idle pass gives the label only the last
// one, "C", and a second pass finds nothing new.
TEST_F(LStatusBarTest, TextsPostedBeforeAnIdlePassChangeTheLabelOnceToTheLast)
{
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetText(), String(L"Ready"));
    EXPECT_EQ(bar->PostStatusText(L"A"), 1);
    EXPECT_EQ(bar->PostStatusText(L"B"), 2);
    EXPECT_EQ(bar->PostStatusText(L"C"), 3);
    EXPECT_TRUE(label->texts.empty()) << "nothing shows before the idle pass";
    harness.Idle();
    EXPECT_EQ(label->texts, std::vector<std::wstring>{L"C"});
    EXPECT_EQ(label->GetText(), String(L"C"));
    harness.Idle();
    EXPECT_EQ(label->texts.size(), 1u);
}

// SetStatusText first applies the still-queued "Posted", then "Set", and marks the whole
// 300-by-200 window dirty. The dirty list is emptied beforehand so that only this rect shows, and
// the later idle pass has nothing left to apply.
TEST_F(LStatusBarTest, ASetTextDrainsOlderPostsFirstAndRepaintsTheWholeWindow)
{
    ASSERT_TRUE(label);
    bar->PostStatusText(L"Posted");
    harness.window->TakeDirty();
    EXPECT_EQ(bar->SetStatusText(L"Set"), S_OK);
    EXPECT_EQ(label->texts, (std::vector<std::wstring>{L"Posted", L"Set"}));
    EXPECT_EQ(harness.window->TakeDirty(), (std::vector<NV::RectT<std::int32_t>>{{0, 0, 300, 200}}));
    harness.Idle();
    EXPECT_EQ(label->GetText(), String(L"Set"));
    EXPECT_EQ(label->texts.size(), 2u);
}

// GetStatusText answers the label's initial text, "Ready", not what is shown now. A label without
// a string starts with the empty string.
TEST_F(LStatusBarTest, TheDefaultTextStaysWhatTheLabelHadAtFirst)
{
    ASSERT_TRUE(label);
    bar->SetStatusText(L"One");
    bar->PostStatusText(L"Two");
    harness.Idle();
    EXPECT_EQ(label->GetText(), String(L"Two"));
    EXPECT_EQ(bar->GetStatusText(), String(L"Ready"));

    const RCPtr<LStatusBar> silent = harness.Create<LStatusBar>(L"silent");
    ASSERT_TRUE(silent && silent->GetLabel());
    EXPECT_EQ(silent->GetStatusText(), String());
}

// The create parameter says focusable, yet the bar reports itself not focusable, and SetFocus
// leaves it neither the focus nor the previous focus.
TEST_F(LStatusBarTest, NeverTakesTheFocusWhateverItsCreateParametersSay)
{
    EXPECT_TRUE(bar->IsNotFocusable());
    EXPECT_FALSE(bar->IsFocusable());
    bar->SetFocus(true);
    EXPECT_NE(harness.window->GetFocusControl().Get(), bar.Get());
    EXPECT_NE(harness.window->GetPreviousFocusControl().Get(), bar.Get()) << "not even while it was built";
}

// A bar made directly and never initialized refuses posts with E_FAIL.
TEST_F(LStatusBarTest, APostBeforeInitializeFails)
{
    const RCPtr<LStatusBar> unready(new LStatusBar(ControlRCPtr(), L"unready"));
    EXPECT_EQ(unready->PostStatusText(L"Early"), E_FAIL);
}

// When label1 is not a label the bar has no label, so setting and posting still succeed but change
// nothing. A NID_SET_STATUS_TEXT whose payload is a plain taggable object rather than a text is
// dropped at the idle pass, leaving "Ready".
TEST_F(LStatusBarTest, TextsWithoutALabelAndPayloadsOfAnotherKindAreIgnored)
{
    const RCPtr<LStatusBar> bare = harness.Create<LStatusBar>(L"bare");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->GetLabel());
    EXPECT_EQ(bare->GetStatusText(), String());
    EXPECT_EQ(bare->SetStatusText(L"Nowhere"), S_OK);
    EXPECT_GT(bare->PostStatusText(L"Nowhere either"), 0);
    harness.Idle();
    EXPECT_EQ(bare->FindChildByName(L"label1")->GetText(), String());

    ASSERT_TRUE(label);
    bar->LNotificationQueue::PostNotification(NV::LNotification::Create(
        NV::NID_SET_STATUS_TEXT, RCPtr<NV::LRefCountedObject>(new NV::LTaggableObject)));
    harness.Idle();
    EXPECT_TRUE(label->texts.empty());
    EXPECT_EQ(label->GetText(), String(L"Ready"));
}

// The bar is removed from the root with a text still posted, idle runs, and both test references
// are dropped; the bar is then destroyed exactly once.
TEST_F(LStatusBarTest, TheLastReleaseFreesTheBarWithTextsStillQueued)
{
    ASSERT_TRUE(bar);
    bar->PostStatusText(L"Queued");
    const int before = gBarsDestroyed;
    harness.root->RemoveChild(ControlRCPtr(bar));
    harness.Idle();
    label = nullptr;
    bar = nullptr;
    EXPECT_EQ(gBarsDestroyed, before + 1);
}
} // namespace

// The dialog built from a skin text under the harness's headless window: each standard button
// clicked ends it with its result and a nested one does not; the closing listeners' veto and the
// fresh arguments of the next attempt; the order of closing, pending end, closed and the hook;
// OK held back by a control that keeps the focus; ending without a root window; and RunModal
// refused to a dialog that is not its window's root control.
#include "Controls/LDialog.h"

#include "Controls/LButton.h"
#include "Controls/LPanel.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ControlTesting::LSkinHarness;
using NV::ControlRCPtr;
using NV::LDialog;
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;

// The end hook has no reference to the fixture, so it writes through this pointer. That puts
// "ended" in the same log the listener fills, after its "closing" and "closed". The fixture sets
// it and its destructor clears it.
std::vector<std::string>* gLog = nullptr;

// Logs its end hook.
class LLoggingDialog : public LDialog
{
public:
    using LDialog::LDialog;
    // Counts each call and logs "ended", so tests can check that the hook runs once and after
    // "closed", and not at all on a vetoed attempt.
    void OnDialogEnded() override
    {
        ++ended;
        // Null outside a fixture's lifetime, and the hook then only counts.
        if (gLog)
            gLog->push_back("ended");
    }
    // The veto test reads this to show that a refused EndDialog never reaches the hook.
    int ended = 0;
};

// A focusable control that refuses to give the focus up while told to.
class LStickyControl : public NV::LControl
{
public:
    using LControl::LControl;
    // Gives the focus up only while sticky is clear. The OK test sets sticky after the control has
    // taken the focus, so the focus can arrive but cannot leave.
    bool CanLoseFocus() override { return !sticky; }
    bool sticky = false;
};

// Hears the dialog's two notifications: a closing listener keeps the arguments it was given and
// vetoes while it has vetoes left.
class LClosingListener : public NV::LNotificationReceiver
{
public:
    // Sorts by notification ID. Closing records its payload and may veto, closed may add the
    // onClosed probe's text, and any other ID is logged under its own name (the tests expect
    // "NID_LEFT_CLICK" for a registered click).
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        // Copied into a std::wstring so that == compares the contents with the NID constants.
        const std::wstring id = notification->GetID();
        if (id == NV::NID_DIALOG_CLOSING)
        {
            // DynamicCast gives null for a payload that is not LCancelArgs. The EXPECT below then
            // fails, and the args guard skips the veto.
            const RCPtr<NV::LCancelArgs> args = NV::DynamicCast<NV::LCancelArgs>(notification->GetPayload());
            EXPECT_TRUE(args && !args->cancel) << "fresh arguments, not yet cancelled";
            // Kept even when null, so a test can compare the identity of the arguments across
            // attempts.
            seen.push_back(args);
            // Each closing notification uses up one veto. With vetoes at 1, only the first attempt
            // is refused.
            if (args && vetoes > 0)
            {
                --vetoes;
                // The listener vetoes by setting cancel on the arguments it was handed. EndDialog
                // then returns false.
                args->cancel = true;
            }
            // Logged after the veto decision, so a refused attempt still leaves one "closing".
            log.push_back("closing");
        }
        else if (id == NV::NID_DIALOG_CLOSED)
        {
            // onClosed lets a test look at state at the moment "closed" is heard, e.g. "closed
            // pending".
            log.push_back(onClosed ? "closed " + onClosed() : "closed");
        }
        else
        {
            // Converted to a narrow string so that every entry fits the std::string log.
            log.push_back(String(id.c_str()).ToCharString().GetBuffer());
        }
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        // When the dialog goes away, this receiver is unregistered for the ID being torn down.
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }
    void Watch(const ControlRCPtr& dialog)
    {
        // Any non-negative result counts as success for both registrations.
        EXPECT_GE(
            dialog->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(this), NV::NID_DIALOG_CLOSING),
            0);
        EXPECT_GE(
            dialog->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(this), NV::NID_DIALOG_CLOSED),
            0);
    }

    int vetoes = 0;
    std::vector<RCPtr<NV::LCancelArgs>> seen;
    std::vector<std::string> log;
    std::function<std::string()> onClosed;
};

// The eight standard buttons in a row, a panel holding a ninth named as one of them, and a
// focusable control.
std::string DialogSkin()
{
    // The index into this list gives both the button's position and the last Layout argument (i +
    // 1). Buttons are 30 wide and 36 apart, so buttonNo (i = 7) starts at x = 257 and ends at 287,
    // inside the 300-wide dialog.
    const char* names[] = {"buttonOK",    "buttonClose",  "buttonCancel", "buttonAbort",
                           "buttonRetry", "buttonIgnore", "buttonYes",    "buttonNo"};
    std::string buttons;
    for (int i = 0; i < 8; ++i)
    {
        // Each entry ends with a comma, so the inner panel and the entry that follow stay in the
        // same JSON array.
        buttons += std::string(R"({"name": ")") + names[i] +
                   R"(", "class": "Framework.Button", "skin": "Plain",
            "layout": )" +
                   Json::Layout(5 + 36 * i, 10, 30, 20, 0, i + 1) + "},";
    }
    // Every Framework.Panel of skin Plain carries its own buttonYes at (5, 5). The dialog's
    // "inner" panel therefore holds a button that shares a standard name. The dialog is placed at
    // (0, 0, 300, 200), the whole harness window.
    return R"({"colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"}],
        "parts": [{"name": "Face", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Grey"}],
        "looks": [{"name": "Solid", "clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0,
                                                   "offsetRight": 0, "offsetBottom": 0}}],
        "controls": [
            {"class": "Framework.Button", "skin": "Plain", "lookList": ["Solid", "Solid", "Solid", "Solid",
                "Solid", "Solid", "Solid", "Solid", "Solid", "Solid", "Solid", "Solid", "Solid", "Solid"]},
            {"class": "Test.Sticky", "skin": "Plain", "lookList": ["Solid"]},
            {"class": "Framework.Panel", "skin": "Plain", "lookList": ["Solid"], "subControls": [
                {"name": "buttonYes", "class": "Framework.Button", "skin": "Plain", "layout": )" +
           Json::Layout(5, 5, 30, 20) + R"(}]},
            {"class": "Framework.Dialog", "skin": "Plain", "lookList": ["Solid"], "subControls": [)" +
           buttons + R"(
                {"name": "inner", "class": "Framework.Panel", "skin": "Plain", "layout": )" +
           Json::Layout(10, 100, 100, 60, 0, 9) + R"(},
                {"name": "entry", "class": "Test.Sticky", "skin": "Plain", "layout": )" +
           Json::Layout(150, 100, 40, 20, 0, 10) + R"(}]}],
        "skins": [{"name": "S", "subControls": [
            {"name": "dialog", "class": "Framework.Dialog", "skin": "Plain", "layout": )" +
           Json::Layout(0, 0, 300, 200) + "}]}]}";
}

class LDialogTest : public ::testing::Test
{
protected:
    // The classes must be registered before Create, which builds controls by class name.
    // Registering Framework.Dialog to LLoggingDialog makes the created dialog the logging
    // subclass, and Test.Sticky makes "entry" an LStickyControl.
    LDialogTest()
    {
        harness.Register<NV::LButton>();
        harness.Register<NV::LPanel>();
        EXPECT_EQ(
            harness.factory->RegisterControlClass(L"Framework.Dialog", &NV::CreateControl<LLoggingDialog>),
            S_OK);
        EXPECT_EQ(harness.factory->RegisterControlClass(L"Test.Sticky", &NV::CreateControl<LStickyControl>),
                  S_OK);
        dialog = harness.Create<LLoggingDialog>(L"dialog");
        listener->Watch(ControlRCPtr(dialog));
        // Set after Watch, from the listener that the member initializer already made, so both
        // write one log.
        gLog = &listener->log;
    }
    ~LDialogTest() override { gLog = nullptr; }

    // Clicks the middle of a control with the left button.
    void ClickOn(const ControlRCPtr& control)
    {
        // Aims at the centre in window coordinates, truncated by the casts. For buttonOK, origin
        // (5, 10) and size 30 × 20 give a click at (20, 20).
        const NV::PointT<double> origin = control->GetOriginInRoot();
        const NV::RectT<double> rect = control->GetRect();
        harness.window->Click(1, {static_cast<std::int32_t>(origin.x + rect.width / 2),
                                  static_cast<std::int32_t>(origin.y + rect.height / 2)});
    }
    // The values the window was ended with at its next idle pass.
    std::vector<std::int32_t> Ends()
    {
        // Ends are posted and only appear after an idle pass. endedWith is never cleared, so it
        // keeps every end so far.
        harness.Idle();
        return harness.window->endedWith;
    }

    // Declared first, so the window exists before the dialog and listener members and before the
    // constructor body uses them.
    LSkinHarness harness{DialogSkin(), 300, 200};
    RCPtr<LLoggingDialog> dialog;
    RCPtr<LClosingListener> listener = NV::MakeRC<LClosingListener>();
};

TEST_F(LDialogTest, EachStandardButtonEndsTheDialogWithItsResult)
{
    ASSERT_TRUE(dialog);
    // OK and Close share result 1, and the others follow at 2 to 7.
    const struct
    {
        const wchar_t* name;
        std::int32_t result;
    } cases[] = {{L"buttonOK", 1},    {L"buttonClose", 1},  {L"buttonCancel", 2}, {L"buttonAbort", 3},
                 {L"buttonRetry", 4}, {L"buttonIgnore", 5}, {L"buttonYes", 6},    {L"buttonNo", 7}};
    // Grows by one per case because endedWith keeps all earlier ends: after Cancel it must read
    // {1, 1, 2}.
    std::vector<std::int32_t> expected;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(String(c.name).ToCharString().GetBuffer());
        const ControlRCPtr button = dialog->FindChildByName(c.name);
        ASSERT_TRUE(button);
        // Cleared per case so that each click must give exactly closing, closed, ended.
        listener->log.clear();
        ClickOn(button);
        expected.push_back(c.result);
        // The result can be read straight after the click, before any idle pass.
        EXPECT_EQ(dialog->GetResult(), c.result);
        EXPECT_EQ(listener->log, (std::vector<std::string>{"closing", "closed", "ended"}));
        EXPECT_EQ(Ends(), expected);
    }
    // OK and Close took the focus before ending.
    ClickOn(dialog->FindChildByName(L"buttonClose"));
    // This ninth click comes after all eight ends, and the window still dispatches to the dialog.
    EXPECT_EQ(harness.window->GetFocusControl(), dialog->FindChildByName(L"buttonClose"));
}

TEST_F(LDialogTest, AStandardButtonInsideAPanelDoesNotEndTheDialog)
{
    // Going through inner reaches the panel's own buttonYes rather than the dialog's.
    const ControlRCPtr inner = dialog->FindChildByName(L"inner");
    ASSERT_TRUE(inner);
    const ControlRCPtr nested = inner->FindChildByName(L"buttonYes");
    ASSERT_TRUE(nested);
    // The click registration proves the press arrived. Any closing would also show in the log, so
    // the log must hold nothing else.
    EXPECT_GE(nested->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(listener), NV::NID_LEFT_CLICK),
              0);
    ClickOn(nested);
    EXPECT_EQ(listener->log, std::vector<std::string>{"NID_LEFT_CLICK"}) << "clicked, and nothing more";
    EXPECT_EQ(dialog->GetResult(), 0);
    EXPECT_TRUE(Ends().empty());
}

TEST_F(LDialogTest, AVetoKeepsTheDialogOpenAndTheNextEndAsksAgainWithFreshArguments)
{
    // Only the first closing attempt is vetoed.
    listener->vetoes = 1;
    // A vetoed end returns false.
    EXPECT_FALSE(dialog->EndDialog(4));
    EXPECT_EQ(dialog->GetResult(), 4) << "kept although vetoed";
    EXPECT_EQ(listener->log, std::vector<std::string>{"closing"});
    EXPECT_EQ(dialog->ended, 0);
    // The vetoed attempt must not leave an end for the idle pass.
    EXPECT_TRUE(Ends().empty()) << "no pending end";

    // Closed is announced with the end already pending, before the hook.
    listener->onClosed = [this]
    {
        // Called while "closed" is being announced, so it reports whether the window already holds
        // the end at that moment.
        return harness.window->HasPendingEnd() ? "pending" : "not pending";
    };
    // No vetoes are left, so this attempt goes through.
    EXPECT_TRUE(dialog->EndDialog(5));
    EXPECT_EQ(listener->log, (std::vector<std::string>{"closing", "closing", "closed pending", "ended"}));
    ASSERT_EQ(listener->seen.size(), 2u);
    // A fresh LCancelArgs for each attempt, so the first one's cancel cannot carry over.
    EXPECT_NE(listener->seen[0].Get(), listener->seen[1].Get());
    // Only 5: the vetoed 4 was never posted.
    EXPECT_EQ(Ends(), std::vector<std::int32_t>{5});
}

TEST_F(LDialogTest, OkWhileAControlKeepsTheFocusPostsNothing)
{
    // A Test.Sticky control, because the fixture registered that class to LStickyControl.
    const RCPtr<LStickyControl> entry = NV::DynamicCast<LStickyControl>(dialog->FindChildByName(L"entry"));
    ASSERT_TRUE(entry);
    // The focus is taken before sticky is set, since a sticky control in focus could not later be
    // left.
    ASSERT_GE(entry->SetFocus(true), 0);
    ASSERT_EQ(harness.window->GetFocusControl().Get(), entry.Get());
    // From here on the click on OK cannot move the focus away from the entry.
    entry->sticky = true;
    const ControlRCPtr ok = dialog->FindChildByName(L"buttonOK");
    EXPECT_GE(ok->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(listener), NV::NID_LEFT_CLICK), 0);
    ClickOn(ok);
    // The listener heard the click but no closing notification.
    EXPECT_EQ(listener->log, std::vector<std::string>{"NID_LEFT_CLICK"}) << "clicked, but not closing";
    EXPECT_EQ(dialog->GetResult(), 0);
    EXPECT_TRUE(Ends().empty());
    // Cancel asks for no focus.
    ClickOn(dialog->FindChildByName(L"buttonCancel"));
    EXPECT_EQ(Ends(), std::vector<std::int32_t>{2});

    // The focus can now move, so OK ends with 1 after the earlier 2.
    entry->sticky = false;
    ClickOn(dialog->FindChildByName(L"buttonOK"));
    EXPECT_EQ(Ends(), (std::vector<std::int32_t>{2, 1}));
}

TEST_F(LDialogTest, ADialogWithoutARootWindowEndsWithItsNotificationsAndHook)
{
    // It has no parent, so there is no root window to post the end to.
    const RCPtr<LLoggingDialog> alone(new LLoggingDialog(ControlRCPtr(), L"alone"));
    alone->SetCreated(true);
    listener->Watch(ControlRCPtr(alone));
    // Even without a window, the end succeeds and sends both notifications, then the hook.
    EXPECT_TRUE(alone->EndDialog(3));
    EXPECT_EQ(listener->log, (std::vector<std::string>{"closing", "closed", "ended"}));
    EXPECT_EQ(alone->GetResult(), 3);
    // Without a window to run in, RunModal fails.
    EXPECT_EQ(alone->RunModal(), E_FAIL);
}

TEST_F(LDialogTest, RunModalIsRefusedToADialogThatIsNotItsWindowsRootControl)
{
    // The harness's dialog is a child of the window's root control.
    EXPECT_EQ(dialog->RunModal(), E_FAIL);
    // The refused RunModal ended nothing on the window.
    EXPECT_TRUE(harness.window->endedWith.empty());
}
} // namespace

// Focus and keys in a control tree, through the headless harness: where SetFocus puts the focus,
// Tab and Ctrl+Tab, local, window and application hot keys, and making a control (not) focusable.
#include "ControlBase/LSiblingKeyParam.h"
#include "Notification/NotificationNames.h"
#include "PointerTesting.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "System/LKeyParam.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace NV;
using ControlTesting::LTestRootWindow;

// Every command a control's handlers received, as "control:command", in order.
std::vector<std::wstring>& CommandLog()
{
    static std::vector<std::wstring> log;
    return log;
}

class LFocusProbe : public LControl
{
public:
    using LControl::LControl;

    static RCPtr<LFocusProbe> Make(const ControlRCPtr& parent, const wchar_t* name, std::int32_t tabStop,
                                   bool focusable)
    {
        RCPtr<LFocusProbe> control(new LFocusProbe(parent, name));
        const RCPtr<LLayoutDescriptor> layout = MakeRC<LLayoutDescriptor>();
        layout->tabStop = tabStop;
        control->SetLayout(layout);
        control->mWidth = 10;
        control->mHeight = 10;
        control->SetCreated(true);
        control->SetNotFocusable(!focusable);
        return control;
    }

    void SetWantsTab(bool wants) { mWantsTab = wants; }
    void SetFocusBoundary(bool boundary) { mFocusBoundary = boundary; }
    // Binds a local hot key as a built control does, with a handler that records the command.
    void BindLocalHotKey(const wchar_t* key, const wchar_t* command)
    {
        if (!mLocalHotKeys)
        {
            mLocalHotKeys = MakeRC<LGlobalHotKeyManager>(RCPtr<LNotificationReceiver>());
            AddHandler(&LControl::OnSiblingKeyNotification, NID_SIBLING_KEY);
            if (GetParent())
            {
                EXPECT_GE(RegisterForNotification(&LControl::OnSiblingKeyNotification, GetParent(),
                                                  NID_SIBLING_KEY),
                          0);
            }
        }
        mLocalHotKeys->BindKey(KeyCode::Parse(StringT<wchar_t, char>(key)), command);
        AddHandler(static_cast<HandlerMember>(&LFocusProbe::OnCommand), command);
    }
    NVRESULT OnCommand(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& notification)
    {
        CommandLog().push_back(std::wstring(GetName().GetBuffer()) + L":" + notification->GetID());
        return 0;
    }

    bool CanLoseFocus() override { return !refusesToLoseFocus; }
    NVRESULT OnKeyHook(const RCPtr<LKeyParam>&) override { return hookTakesKeys ? 0 : 1; }

    bool refusesToLoseFocus = false;
    bool hookTakesKeys = false;
};
using Node = RCPtr<LFocusProbe>;

// A window whose root control holds the nodes the test adds; the root takes the focus.
struct FocusTree
{
    FocusTree() { nodes[L"root"] = root; }

    Node Add(const wchar_t* parent, const wchar_t* name, std::int32_t tabStop = 0, bool focusable = true)
    {
        return nodes[name] = LFocusProbe::Make(nodes.at(parent), name, tabStop, focusable);
    }
    void Show() { window->SetRootControl(root); }
    LFocusProbe& operator[](const wchar_t* name) { return *nodes.at(name); }

    // The controls that have the focus (*) or contain it (+), depth first.
    std::wstring State() const
    {
        std::wstring state;
        Collect(*root, state);
        return state;
    }
    std::wstring FocusControl() const
    {
        const ControlRCPtr focus = window->GetFocusControl();
        return focus ? focus->GetName().GetBuffer() : L"";
    }

    RCPtr<LTestRootWindow> window = LTestRootWindow::Create(200, 100);
    Node root = LFocusProbe::Make(nullptr, L"root", 0, true);
    std::map<std::wstring, Node> nodes;

private:
    static void Collect(const LControl& control, std::wstring& state)
    {
        if (control.HasFocus() || control.ContainsFocus())
        {
            state += (state.empty() ? L"" : L" ") + std::wstring(control.GetName().GetBuffer());
            state += control.HasFocus() ? L"*" : L"+";
        }
        for (std::uint32_t i = 0; i < control.GetChildren().Count(); ++i)
            Collect(*control.GetChildren().GetAt(i, LControl::kInsertionOrder), state);
    }
};

// Focus goes down into containers (first or last child in Tab order), back to the child that
// held it, up from a descendant, and stays where it is when a control cannot take it.
TEST(LControlFocusTest, SetFocusPicksTheControlThatTakesIt)
{
    FocusTree tree;
    tree.Add(L"root", L"panel", 0);
    tree.Add(L"panel", L"a", 2);
    tree.Add(L"panel", L"b", 0);
    tree.Add(L"panel", L"c", 1);
    tree.Add(L"root", L"leaf", 1);
    tree.Add(L"root", L"off", 2, false);
    tree.Show();

    struct Step
    {
        const wchar_t* control;
        bool forward;
        NVRESULT result;
        const wchar_t* state;
    } const steps[] = {
        {L"leaf", true, 1, L"root+ leaf*"},
        {L"panel", true, 1, L"root+ panel+ b*"},
        {L"leaf", true, 1, L"root+ leaf*"},
        {L"panel", false, 1, L"root+ panel+ a*"},
        // A container that holds the focus keeps it where it was.
        {L"panel", true, S_OK, L"root+ panel+ a*"},
        {L"a", true, S_OK, L"root+ panel+ a*"},
        {L"c", true, 1, L"root+ panel+ c*"},
        // A control that cannot take the focus leaves it in place.
        {L"off", true, S_OK, L"root+ panel+ c*"},
        {L"root", false, S_OK, L"root+ panel+ c*"},
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(tree[step.control].SetFocus(step.forward), step.result) << step.control;
        EXPECT_EQ(tree.State(), step.state) << step.control;
        const std::wstring state = step.state;
        EXPECT_EQ(tree.FocusControl() + L"*", state.substr(state.rfind(L' ') + 1)) << step.control;
    }
    EXPECT_EQ(tree.window->GetPreviousFocusControl().Get(), static_cast<LControl*>(&tree[L"a"]));

    // Once the panel's children are out of reach, the panel takes the focus itself, and its
    // child loses it.
    for (const wchar_t* name : {L"a", L"b", L"c"})
        tree[name].SetNotFocusable(true);
    EXPECT_EQ(tree.State(), L"root+ panel*");
    EXPECT_EQ(tree.FocusControl(), L"panel");
}

TEST(LControlFocusTest, FocusableDependsOnStateAndAncestors)
{
    FocusTree tree;
    tree.Add(L"root", L"group", 0, false);
    tree.Add(L"group", L"inner", 0);
    tree.Add(L"root", L"menu", 1, false);
    tree.Add(L"menu", L"boundary", 0);
    tree[L"boundary"].SetFocusBoundary(true);
    tree.Add(L"boundary", L"item", 0);
    tree.Add(L"root", L"hidden", 2);
    tree[L"hidden"].GetLayout()->visible = false;
    tree.Add(L"root", L"disabled", 3);
    tree[L"disabled"].GetLayout()->enabled = false;
    tree.Add(L"root", L"leaf", 4);
    tree.Show();

    struct Row
    {
        const wchar_t* control;
        bool focusable;
        bool canTake;
        bool delegating;
    } const rows[] = {
        // Below a not-focusable control nothing takes the focus...
        {L"inner", false, false, true},
        {L"group", false, false, true},
        // ... unless a focus boundary stops the walk up.
        {L"boundary", false, true, false},
        {L"item", true, false, false},
        {L"hidden", false, false, false},
        {L"disabled", false, false, false},
        {L"leaf", true, false, false},
        {L"root", false, true, false},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(tree[row.control].IsFocusable(), row.focusable) << row.control;
        EXPECT_EQ(tree[row.control].CanTakeFocus(), row.canTake) << row.control;
        EXPECT_EQ(tree[row.control].IsFocusDelegating(true), row.delegating) << row.control;
    }

    // A request from a not-focusable child climbs to the first control that takes the focus.
    tree.Add(L"leaf", L"button", 0, false);
    tree[L"leaf"].RequestFocusFromChild(tree.nodes[L"button"]);
    EXPECT_EQ(tree.State(), L"root+ leaf*");
    tree[L"item"].RequestFocusFromChild(ControlRCPtr());
    EXPECT_EQ(tree.State(), L"root+ menu+ boundary+ item*");
}

// A container whose first child in Tab order is hidden and whose others never take the focus
// has no child to give it to: the search ends after one round.
TEST(LControlFocusTest, SearchForAFocusableChildEnds)
{
    FocusTree tree;
    tree.Add(L"root", L"panel", 0);
    tree.Add(L"panel", L"hidden", -9, false);
    tree[L"hidden"].GetLayout()->visible = false;
    tree.Add(L"panel", L"x", -2, false);
    tree.Add(L"panel", L"y", -1, false);
    tree.Show();
    EXPECT_FALSE(tree[L"panel"].GetFirstFocusableChild());
    EXPECT_FALSE(tree[L"panel"].GetLastFocusableChild());
    EXPECT_FALSE(tree[L"panel"].CanTakeFocus());
    EXPECT_EQ(tree.State(), L"root+ panel*");
}

// Tab cycles inside one container, skipping hidden and disabled children; Ctrl+Tab moves to the
// next container one level up and climbs when that level ends; at the top the window wraps.
TEST(LControlFocusTest, TabAndCtrlTabMoveTheFocus)
{
    FocusTree tree;
    tree.Add(L"root", L"group", 0);
    tree.Add(L"group", L"x", 0);
    tree.Add(L"x", L"x1", 0);
    tree.Add(L"x", L"x2", 1);
    tree.Add(L"group", L"y", 1);
    tree.Add(L"y", L"a", 0);
    tree.Add(L"y", L"b", 1);
    tree.Add(L"y", L"c", 2);
    tree.Add(L"root", L"h", 1);
    tree.Add(L"h", L"h1", 0);
    tree.Show();

    constexpr std::uint32_t kCtrl = 0x3;
    constexpr std::uint32_t kShift = 0x18;
    struct Step
    {
        const wchar_t* from;
        std::uint32_t modifiers;
        const wchar_t* to;
    } const steps[] = {
        {L"a", 0, L"b"},
        {L"c", 0, L"a"},
        {L"a", kShift, L"c"},
        {L"x1", kCtrl, L"a"},
        {L"b", kCtrl | kShift, L"x2"},
        // The last container of the group: Ctrl+Tab climbs to the group's level.
        {L"c", kCtrl, L"h1"},
        // The end of the top level: the window wraps to the first control.
        {L"h1", kCtrl, L"x1"},
        {L"x2", 0, L"x1"},
    };
    for (const Step& step : steps)
    {
        tree[step.from].SetFocus(true);
        tree.window->modifiers = step.modifiers;
        tree.window->KeyDown(0x09);
        EXPECT_EQ(tree.FocusControl(), step.to) << step.from << L" " << step.modifiers;
    }

    // Hidden and disabled children are passed over.
    tree.window->modifiers = 0;
    tree[L"b"].GetLayout()->visible = false;
    tree[L"a"].SetFocus(true);
    tree.window->KeyDown(0x09);
    EXPECT_EQ(tree.FocusControl(), L"c");
    tree[L"b"].GetLayout()->visible = true;
    tree[L"c"].GetLayout()->enabled = false;
    tree[L"b"].SetFocus(true);
    tree.window->KeyDown(0x09);
    EXPECT_EQ(tree.FocusControl(), L"a");

    // A control that wants Tab keeps it: it goes the way of other keys, to the hot keys.
    ASSERT_EQ(tree.window->GetHotKeyManager()->BindKey(KeyCode(0x20090000, 0, 0), L"NID_TAB_TAKEN"), S_OK);
    tree[L"a"].SetWantsTab(true);
    tree.window->KeyDown(0x09);
    EXPECT_EQ(tree.FocusControl(), L"a");
    EXPECT_EQ(tree.window->hotKeyPosts->commands, std::vector<std::wstring>{L"NID_TAB_TAKEN"});
}

// A key is offered to the focused control's own hot keys, its key hook, its siblings' hot keys
// (going back in Tab order from it, not-focusable siblings last), then the window's and the
// application's hot keys; the first that takes it ends the offer.
TEST(LControlFocusTest, HotKeysAnswerInTheirOrder)
{
    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope(services);
    FocusTree tree;
    tree.Add(L"root", L"panel", 0);
    tree.Add(L"panel", L"a", 0);
    tree.Add(L"panel", L"b", 1);
    tree.Add(L"panel", L"c", 2);
    tree.Add(L"panel", L"off", 3, false);
    tree.Show();
    tree[L"a"].BindLocalHotKey(L"Ctrl+VKEY_1", L"CMD_1");
    tree[L"b"].BindLocalHotKey(L"Ctrl+VKEY_1", L"CMD_1");
    tree[L"b"].BindLocalHotKey(L"Ctrl+VKEY_2", L"CMD_2");
    tree[L"c"].BindLocalHotKey(L"Ctrl+VKEY_2", L"CMD_2");
    tree[L"c"].BindLocalHotKey(L"Ctrl+VKEY_3", L"CMD_3");
    tree[L"off"].BindLocalHotKey(L"Ctrl+VKEY_3", L"CMD_3");
    tree[L"off"].BindLocalHotKey(L"Ctrl+VKEY_4", L"CMD_4");
    for (const wchar_t* key : {L"Ctrl+VKEY_1", L"Ctrl+VKEY_5"})
        tree.window->GetHotKeyManager()->BindKey(KeyCode::Parse(StringT<wchar_t, char>(key)), L"CMD_W");
    for (const wchar_t* key : {L"Ctrl+VKEY_5", L"Ctrl+VKEY_6"})
        services.globalHotKeys->BindKey(KeyCode::Parse(StringT<wchar_t, char>(key)), L"CMD_APP");

    struct Row
    {
        std::uint32_t key;
        const wchar_t* local;
        const wchar_t* window;
        const wchar_t* application;
    } const rows[] = {
        {'1', L"a:CMD_1", nullptr, nullptr},
        // From a, going back in Tab order: c before b.
        {'2', L"c:CMD_2", nullptr, nullptr},
        {'3', L"c:CMD_3", nullptr, nullptr},
        {'4', L"off:CMD_4", nullptr, nullptr},
        {'5', nullptr, L"CMD_W", nullptr},
        {'6', nullptr, nullptr, L"CMD_APP"},
        {'7', nullptr, nullptr, nullptr},
    };
    tree[L"a"].SetFocus(true);
    tree.window->modifiers = 0x3;
    for (const Row& row : rows)
    {
        CommandLog().clear();
        tree.window->hotKeyPosts->commands.clear();
        services.globalHotKeyPosts->commands.clear();
        tree.window->KeyDown(row.key);
        const auto expect = [](const wchar_t* text)
        {
            return text ? std::vector<std::wstring>{text} : std::vector<std::wstring>{};
        };
        EXPECT_EQ(CommandLog(), expect(row.local)) << row.key;
        EXPECT_EQ(tree.window->hotKeyPosts->commands, expect(row.window)) << row.key;
        EXPECT_EQ(services.globalHotKeyPosts->commands, expect(row.application)) << row.key;
    }

    // A key hook that takes the key, and a disabled control, end the offer at once.
    CommandLog().clear();
    tree[L"a"].hookTakesKeys = true;
    tree.window->KeyDown('2');
    tree[L"a"].hookTakesKeys = false;
    tree[L"a"].GetLayout()->enabled = false;
    tree.window->KeyDown('2');
    EXPECT_TRUE(CommandLog().empty());

    // The first key bound to a command; the no-key code for none.
    EXPECT_EQ(tree[L"b"].GetLocalHotKey(L"CMD_2").keyWord, 0x21320000u);
    EXPECT_EQ(tree[L"b"].GetLocalHotKey(L"CMD_3").keyWord, KeyCode::kNoKey);
    EXPECT_FALSE(tree[L"a"].HasLocalHotKey(L"CMD_2"));
    EXPECT_EQ(tree[L"root"].GetLocalHotKey(L"CMD_1").keyWord, KeyCode::kNoKey);
}

// Making a control (not) focusable keeps its Tab stop's sign in step and moves the focus.
TEST(LControlFocusTest, SetNotFocusableFollowsTheTabStopAndMovesTheFocus)
{
    struct Row
    {
        std::int32_t tabStop;
        bool notFocusable;
        std::int32_t after;
    } const rows[] = {{-3, false, 3}, {0, true, -1}, {2, true, -2}, {-1, true, -1}, {0, false, 0}};
    for (const Row& row : rows)
    {
        FocusTree tree;
        tree.Add(L"root", L"first", 1);
        tree.Add(L"root", L"x", row.tabStop, row.tabStop >= 0);
        tree[L"x"].SetNotFocusable(row.notFocusable);
        EXPECT_EQ(tree[L"x"].GetLayout()->tabStop, row.after) << row.tabStop;
        EXPECT_EQ(tree[L"x"].IsNotFocusable(), row.notFocusable) << row.tabStop;
        // The parent's Tab order follows the new stop.
        const bool xFirst = row.after < 1;
        EXPECT_EQ(tree.root->GetChildren().GetAt(0, LControl::kTabOrder)->GetName().GetBuffer(),
                  std::wstring(xFirst ? L"x" : L"first"))
            << row.tabStop;
    }

    FocusTree tree;
    tree.Add(L"root", L"panel", 0);
    tree.Add(L"panel", L"only", 0);
    tree.Add(L"panel", L"later", 1, false);
    tree.Show();
    tree[L"only"].SetFocus(true);
    tree[L"only"].SetNotFocusable(true);
    EXPECT_EQ(tree.State(), L"root+ panel*");
    // A control that becomes focusable under the focused control takes the focus.
    tree[L"later"].SetNotFocusable(false);
    EXPECT_EQ(tree.State(), L"root+ panel+ later*");
}

// Every control whose focus flags a move changes reports it once: the one that takes the focus,
// the one that loses it, and the containers between them whose contains-focus flag changes.
TEST(LControlFocusTest, EachControlReportsItsFocusChangeOnce)
{
    FocusTree tree;
    tree.Add(L"root", L"panel", 0);
    tree.Add(L"panel", L"a", 0);
    tree.Add(L"panel", L"b", 1);
    tree.Add(L"root", L"leaf", 1);
    const auto log = MakeRC<PointerTesting::LNotificationLog>();
    for (const auto& [name, node] : tree.nodes)
        log->Watch(node, {NID_HAS_FOCUS_CONDITION_CHANGE, NID_CONTAINS_FOCUS_CONDITION_CHANGE});

    const std::wstring has = L":NID_HAS_FOCUS_CONDITION_CHANGE";
    const std::wstring contains = L":NID_CONTAINS_FOCUS_CONDITION_CHANGE";
    struct Step
    {
        std::function<void()> action;
        std::vector<std::wstring> reports;
    } const steps[] = {
        // Shown, the window gives the focus to its root control, which hands it down.
        {[&] { tree.Show(); }, {L"a" + has, L"panel" + contains, L"root" + contains}},
        {[&] { tree[L"b"].SetFocus(true); }, {L"a" + has, L"b" + has}},
        {[&] { tree[L"leaf"].SetFocus(true); }, {L"b" + has, L"leaf" + has, L"panel" + contains}},
        {[&] { tree.window->KeyDown(0x09); }, {L"a" + has, L"leaf" + has, L"panel" + contains}},
        // Focus leaves a control that stops being focusable, for its sibling, then for the
        // container itself once no child can take it.
        {[&] { tree[L"a"].SetNotFocusable(true); }, {L"a" + has, L"b" + has}},
        {[&] { tree[L"b"].SetNotFocusable(true); }, {L"b" + has, L"panel" + contains, L"panel" + has}},
        {[&] { tree[L"panel"].SetFocus(true); }, {}},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i)
    {
        steps[i].action();
        std::vector<std::wstring> reports = log->Take();
        std::sort(reports.begin(), reports.end());
        EXPECT_EQ(reports, steps[i].reports) << "step " << i;
    }
}

TEST(LControlFocusTest, AFocusControlThatRefusesToLoseItKeepsIt)
{
    FocusTree tree;
    tree.Add(L"root", L"a", 0);
    tree.Add(L"root", L"b", 1);
    tree.Show();
    tree[L"a"].SetFocus(true);
    tree[L"a"].refusesToLoseFocus = true;
    EXPECT_EQ(tree[L"b"].SetFocus(true), E_FAIL);
    tree.window->KeyDown(0x09);
    EXPECT_EQ(tree.State(), L"root+ a*");
    EXPECT_EQ(tree.FocusControl(), L"a");
}
} // namespace

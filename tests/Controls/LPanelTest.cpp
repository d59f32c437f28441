// Panels built by hand under a headless window, keys delivered as the window host delivers them:
// Tab traversal through nested panels, and keys offered to the children of nested panels.
#include "Controls/LPanel.h"

#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "System/KeyCode.h"
#include "System/LGlobalHotKeyManager.h"
#include "System/LKeyParam.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ControlTesting::LTestRootWindow;
using NV::ControlRCPtr;
using NV::LPanel;
using NV::RCPtr;
using NV::ReferenceKind;

// Key and modifier values as the test window's KeyDown and modifiers field take them.
constexpr std::uint32_t kTab = 0x09;
constexpr std::uint32_t kShiftMask = 0x8;
constexpr std::uint32_t kCtrlMask = 0x1;

// A 10 by 10 slot at x = 10 * tabStop in its parent's client area, carrying the tab stop; tab stop
// 2 sits at x 20.
RCPtr<NV::LLayoutDescriptor> Slot(std::int32_t tabStop)
{
    auto layout = NV::MakeRC<NV::LLayoutDescriptor>();
    layout->xPosition = {ReferenceKind::Client, L"", 0.0f, 10.0 * tabStop};
    layout->yPosition = {ReferenceKind::Client, L"", 0.0f, 0.0};
    layout->xSize = {ReferenceKind::Self, L"", 0.0f, 10.0};
    layout->ySize = {ReferenceKind::Self, L"", 0.0f, 10.0};
    layout->tabStop = tabStop;
    return layout;
}

// Records the Tab keys that reach it from below: the key word and the names on its route.
class LRecordingPanel : public LPanel
{
public:
    using LPanel::LPanel;
    struct Tab
    {
        std::uint32_t word;
        std::vector<std::wstring> route;
    };
    // Records the key word and the names of the controls the key has passed, in order, then leaves
    // the move to LPanel; the Ctrl+Tab test sees the route {B, P}.
    NVRESULT MoveFocus(const RCPtr<NV::LKeyParam>& key) override
    {
        Tab tab{key->GetKeyWord(), {}};
        for (std::uint32_t i = 0; i < key->GetSeenControlCount(); ++i)
            tab.route.push_back(key->GetSeenControl(i)->GetName().GetBuffer());
        tabs.push_back(tab);
        return LPanel::MoveFocus(key);
    }
    std::vector<Tab> tabs;
};

// Counts the commands of its hot keys.
class LHotKeyLeaf : public NV::LControl
{
public:
    using LControl::LControl;
    // The null check guards GetID. Every notification, counted or not, still reaches LControl.
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr& sender,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        if (notification && std::wstring(notification->GetID()) == L"NID_MUTE")
            ++mutes;
        return LControl::OnNotification(sender, notification);
    }
    int mutes = 0;
};

struct Tree
{
    // The test window is built after the fake services and their scope, because members are
    // initialized in declaration order.
    Tree() { window->SetRootControl(ControlRCPtr(top)); }

    // A focusable leaf at the Tab stop.
    ControlRCPtr Leaf(const ControlRCPtr& parent, const wchar_t* name, std::int32_t tabStop)
    {
        // Created as a child of parent through its constructor, then placed and made focusable.
        ControlRCPtr leaf(new NV::LControl(parent, name));
        Place(leaf, tabStop);
        leaf->SetNotFocusable(false);
        return leaf;
    }
    RCPtr<LPanel> Panel(const ControlRCPtr& parent, const wchar_t* name, std::int32_t tabStop)
    {
        RCPtr<LPanel> panel(new LPanel(parent, name));
        Place(panel, tabStop);
        return panel;
    }
    // Controls two levels down use an offset of 1 * tabStop instead of 10 * tabStop; B at stop 1
    // inside P sits at x 1, within P's 10-wide slot.
    static void Place(const ControlRCPtr& control, std::int32_t tabStop)
    {
        auto layout = Slot(tabStop);
        if (control->GetParent() && control->GetParent()->GetParent())
            layout->xPosition.absOffset = 1.0 * tabStop;
        control->SetLayout(layout);
        // Placement is computed right away from the new layout.
        control->CalculatePlacement();
    }
    // Initialize, inner panels first, then everything created.
    void Create(std::initializer_list<ControlRCPtr> panels)
    {
        // Panels are initialized in the order given, then top. Every descendant and top itself are
        // then marked created, including controls whose panel was not listed.
        for (const ControlRCPtr& panel : panels)
            EXPECT_EQ(panel->Initialize(), S_OK);
        EXPECT_EQ(top->Initialize(), S_OK);
        NV::ControlArray all;
        top->CollectDescendants(all);
        all.Append(ControlRCPtr(top));
        for (std::uint32_t i = 0; i < all.GetCount(); ++i)
            (*all.GetAt(i))->SetCreated(true);
    }
    std::wstring Focus() const
    {
        const ControlRCPtr focus = window->GetFocusControl();
        // "(none)" when no control has the focus.
        return focus ? std::wstring(focus->GetName().GetBuffer()) : L"(none)";
    }
    std::wstring Tab(std::uint32_t modifiers = 0)
    {
        // Modifiers apply to this one key only and are reset, so a later Tab goes unmodified.
        window->modifiers = modifiers;
        window->KeyDown(kTab);
        window->modifiers = 0;
        return Focus();
    }

    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    RCPtr<LTestRootWindow> window = LTestRootWindow::Create(400, 400);
    RCPtr<LRecordingPanel> top{new LRecordingPanel(nullptr, L"top")};
};

TEST(LPanelTest, TabLeavesANestedPanelAtItsEndsAndWrapsAtTheTop)
{
    // top(O, P(A, B, C), Q)
    Tree t;
    t.top->SetLayout(Slot(0));
    // Widened to 300 so every child slot fits inside top.
    t.top->GetLayout()->xSize.absOffset = 300;
    t.top->CalculatePlacement();
    t.Leaf(t.top, L"O", 0);
    const RCPtr<LPanel> p = t.Panel(t.top, L"P", 1);
    const ControlRCPtr a = t.Leaf(p, L"A", 0);
    t.Leaf(p, L"B", 1);
    const ControlRCPtr c = t.Leaf(p, L"C", 2);
    t.Leaf(t.top, L"Q", 2);
    t.Create({p});
    // P must be able to take the focus, or the traversal through it below would mean nothing.
    ASSERT_TRUE(p->IsFocusable() || p->CanTakeFocus());

    c->SetFocus(true);
    EXPECT_EQ(t.Tab(), L"Q") << "past the last child of P to P's next sibling";
    EXPECT_EQ(t.Tab(), L"O") << "the top panel wraps";
    EXPECT_EQ(t.Tab(), L"A") << "a container gives its first focusable child";
    EXPECT_EQ(t.Tab(), L"B");
    EXPECT_EQ(t.Tab(kShiftMask), L"A");
    EXPECT_EQ(t.Tab(kShiftMask), L"O") << "before the first child of P to P's sibling before it";
    EXPECT_EQ(t.Tab(kShiftMask), L"Q") << "the top panel wraps backwards";
    EXPECT_EQ(t.Tab(kShiftMask), L"C") << "going backwards a container gives its last child";
}

TEST(LPanelTest, TabSkipsWhatCannotTakeTheFocus)
{
    Tree t;
    t.top->SetLayout(Slot(0));
    t.top->GetLayout()->xSize.absOffset = 300;
    t.top->CalculatePlacement();
    const ControlRCPtr first = t.Leaf(t.top, L"first", 0);
    // Hidden, disabled through the layout, and not focusable: three different reasons a leaf is
    // skipped.
    t.Leaf(t.top, L"hidden", 1)->SetVisible(false);
    t.Leaf(t.top, L"disabled", 2)->GetLayout()->enabled = false;
    t.Leaf(t.top, L"unfocusable", 3)->SetNotFocusable(true);
    // A container that may not take the focus does not hand it to its children either.
    const RCPtr<LPanel> closed = t.Panel(t.top, L"closed", 4);
    t.Leaf(closed, L"inside", 0);
    t.Leaf(t.top, L"last", 5);
    t.Create({closed});
    // Set after Create, so closed is already initialized when it is barred from the focus.
    closed->SetNotFocusable(true);

    first->SetFocus(true);
    EXPECT_EQ(t.Tab(), L"last");
    EXPECT_EQ(t.Tab(), L"first");
    EXPECT_EQ(t.Tab(kShiftMask), L"last");
}

TEST(LPanelTest, ALoneFocusableChildKeepsTheFocus)
{
    Tree t;
    t.top->SetLayout(Slot(0));
    t.top->CalculatePlacement();
    // The other child is not focusable, so both directions come back to "only".
    const ControlRCPtr only = t.Leaf(t.top, L"only", 0);
    t.Leaf(t.top, L"off", 1)->SetNotFocusable(true);
    t.Create({});
    only->SetFocus(true);
    EXPECT_EQ(t.Tab(), L"only");
    EXPECT_EQ(t.Tab(kShiftMask), L"only");
}

// A panel whose walk goes back and forth between its first two children and never returns to
// the child it started from.
class LPingPongPanel : public LRecordingPanel
{
public:
    using LRecordingPanel::LRecordingPanel;
    ControlRCPtr GetNextFocusChild(const ControlRCPtr& child, bool) override
    {
        // Ignores the direction: from any child other than the first it answers the first child,
        // and from the first it answers the second. Starting at z it yields x, y, x, and so on,
        // never z.
        const ControlRCPtr first = GetChildren().GetAt(0, kInsertionOrder);
        return child == first ? GetChildren().GetAt(1, kInsertionOrder) : first;
    }
};

TEST(LPanelTest, TabWalkEndsAfterOneRoundWhateverTheChildrenAnswer)
{
    Tree t;
    RCPtr<LPingPongPanel> panel(new LPingPongPanel(t.top, L"panel"));
    Tree::Place(panel, 0);
    // x and y cannot take the focus, so the alternation never lands on a focusable child.
    t.Leaf(panel, L"x", 0)->SetNotFocusable(true);
    t.Leaf(panel, L"y", 1)->SetNotFocusable(true);
    const ControlRCPtr z = t.Leaf(panel, L"z", 2);
    t.Leaf(t.top, L"after", 1);
    t.top->SetLayout(Slot(0));
    t.top->GetLayout()->xSize.absOffset = 300;
    t.top->CalculatePlacement();
    t.Create({panel});
    z->SetFocus(true);
    EXPECT_EQ(t.Tab(), L"after") << "the walk gave up and passed the Tab to the parent";
    // top's MoveFocus ran once, for the Tab the panel passed up.
    ASSERT_EQ(t.top->tabs.size(), 1u);
}

TEST(LPanelTest, CtrlTabIsPassedUpUnchanged)
{
    Tree t;
    t.top->SetLayout(Slot(0));
    t.top->GetLayout()->xSize.absOffset = 300;
    t.top->CalculatePlacement();
    const RCPtr<LPanel> p = t.Panel(t.top, L"P", 0);
    t.Leaf(p, L"A", 0);
    const ControlRCPtr b = t.Leaf(p, L"B", 1);
    t.Leaf(t.top, L"Q", 1);
    t.Create({p});

    b->SetFocus(true);
    EXPECT_EQ(t.Tab(kCtrlMask), L"B") << "the top panel has no level above to move between";
    ASSERT_EQ(t.top->tabs.size(), 1u);
    // Tab's code 0x09 sits in the virtual-key bits as 0x09 shifted 16 bits, 0x090000, alongside
    // the Ctrl bit.
    EXPECT_EQ(t.top->tabs[0].word & (NV::KeyCode::kCtrl | NV::KeyCode::kVirtualKeyBits),
              NV::KeyCode::kCtrl | 0x090000u);
    EXPECT_EQ(t.top->tabs[0].route, (std::vector<std::wstring>{L"B", L"P"}));
}

TEST(LPanelTest, KeysReachHotKeysInsideNestedPanelsAndGoNoFurtherOnceTaken)
{
    // top(P(H), X): H has a local hot key; X has the focus.
    Tree t;
    t.top->SetLayout(Slot(0));
    t.top->GetLayout()->xSize.absOffset = 300;
    t.top->CalculatePlacement();
    const RCPtr<LPanel> p = t.Panel(t.top, L"P", 0);
    const RCPtr<LHotKeyLeaf> h(new LHotKeyLeaf(p, L"H"));
    Tree::Place(h, 0);
    h->SetNotFocusable(false);
    NV::StringEntryMap entries;
    // Gives H an English hot-key text for NID_MUTE before Initialize, which the assert after
    // Create checks.
    entries[NV::StringT<wchar_t, char>(L"LHK.NID_MUTE")].texts[NV::LStringTable::kEnglish] = L"Ctrl+VKEY_M";
    h->SetStringTable(RCPtr<NV::LStringTable>(new NV::LStringTable(entries)));
    EXPECT_EQ(h->Initialize(), S_OK);
    const ControlRCPtr x = t.Leaf(t.top, L"X", 1);
    t.Create({p});
    ASSERT_TRUE(h->HasLocalHotKey(L"NID_MUTE"));

    // The application and the window bind the same keys; the window's are never asked here.
    for (const wchar_t* text : {L"Ctrl+VKEY_M", L"Ctrl+VKEY_G"})
    {
        // Both managers bind M and G to the same command, so the recorded posts show which manager
        // a key reached.
        t.services.globalHotKeys->BindKey(NV::KeyCode::Parse(text), NV::NID_APP_EXIT_REQ);
        t.window->GetHotKeyManager()->BindKey(NV::KeyCode::Parse(text), NV::NID_APP_EXIT_REQ);
    }
    x->SetFocus(true);
    // Not reset, so the later KeyDown calls are all Ctrl keys.
    t.window->modifiers = kCtrlMask;
    t.window->KeyDown(0x4D); // M: H's, offered to P's children through the top panel
    EXPECT_EQ(h->mutes, 1);
    EXPECT_TRUE(t.services.globalHotKeyPosts->commands.empty()) << "taken inside P";

    t.window->KeyDown(0x47); // G: nobody's inside
    EXPECT_EQ(t.services.globalHotKeyPosts->commands, std::vector<std::wstring>{NV::NID_APP_EXIT_REQ});
    // The window's own manager never received G.
    EXPECT_TRUE(t.window->hotKeyPosts->commands.empty());

    // From inside P: H is P's own child.
    t.services.globalHotKeyPosts->commands.clear();
    // The new leaf is marked created by hand because Create has already run.
    const ControlRCPtr a = t.Leaf(p, L"A", 1);
    a->SetCreated(true);
    a->SetFocus(true);
    t.window->KeyDown(0x4D);
    EXPECT_EQ(h->mutes, 2);
    EXPECT_TRUE(t.services.globalHotKeyPosts->commands.empty());
}
} // namespace

// The control object: the child list (name clashes, the drawing and Tab orders, GetAt's errors,
// renaming), the unclipped-descendant counters, parent links (a clash is a failure), queued
// removal over idle ticks, the handler table (nothing before the control is created), the
// menu-item updater, and the last release, which must dismantle a whole tree.
#include "ControlBase/LControl.h"
#include "ControlTreeTesting.h"
#include "ObjectBase/Exception.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using ControlTesting::LProbeControl;
using ControlTesting::LTestRootWindow;
using NV::ControlRCPtr;
using NV::LControl;
using NV::RCPtr;
using Probe = RCPtr<LProbeControl>;

// Reads the children through GetAt in the given order, index by index up to Count, so an order
// that GetAt rejects throws here as well; the tests compare whole orderings as one vector.
std::vector<std::wstring> OrderedNames(const LControl& parent, std::int32_t order)
{
    std::vector<std::wstring> names;
    for (std::uint32_t i = 0; i < parent.GetChildren().Count(); ++i)
        names.push_back(parent.GetChildren().GetAt(i, order)->GetName().GetBuffer());
    return names;
}

// Returns the message of the first std::exception the action throws, or an empty string if it
// throws none, so a missing exception shows up as a failed comparison and does not abort the test.
std::string ErrorOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return "";
}

TEST(LControlTest, AddingANameTakenBySiblingChangesNothing)
{
    const Probe parent = LProbeControl::Make(nullptr, L"parent");
    const Probe first = LProbeControl::Make(parent, L"child");
    const Probe clash = LProbeControl::Make(nullptr, L"child");
    clash->Arrange(false, false, false, 0); // would count as an unclipped descendant
    // Read before the refused Add so that the check after it shows the refusal left no extra
    // reference on the parent.
    const std::int32_t selfRefs = parent->GetSelfRefCount();

    // A duplicate name gives E_FAIL, and the checks that follow show the list, the parent link,
    // the unclipped counter and the reference count are all unchanged.
    EXPECT_EQ(E_FAIL, parent->GetChildren().Add(clash));
    EXPECT_EQ(1u, parent->GetChildren().Count());
    EXPECT_FALSE(clash->GetParent());
    EXPECT_EQ(0, parent->GetUnclippedDescendants());
    EXPECT_EQ(selfRefs, parent->GetSelfRefCount());
    // A null child is reported as E_INVALIDARG, which is a different result from a name clash.
    EXPECT_EQ(E_INVALIDARG, parent->GetChildren().Add(ControlRCPtr()));

    // Setting the parent is the same refusal, reported as such; the control keeps no parent.
    EXPECT_EQ(E_FAIL, clash->SetParent(parent));
    EXPECT_FALSE(clash->GetParent());

    // Names differing in case are different names.
    const Probe other = LProbeControl::Make(nullptr, L"Child");
    EXPECT_EQ(S_OK, other->SetParent(parent));
    // Setting the same parent a second time returns 1 instead of S_OK, and the list still holds
    // the control only once.
    EXPECT_EQ(1, other->SetParent(parent));
    EXPECT_EQ((std::vector<std::wstring>{L"child", L"Child"}),
              OrderedNames(*parent, LControl::kInsertionOrder));
}

TEST(LControlTest, DrawingAndTabOrders)
{
    const Probe parent = LProbeControl::Make(nullptr, L"parent");
    // One row per child: its clip flag, which axes are docked, its z-order and its tab stop.
    struct Row
    {
        const wchar_t* name;
        bool clip;
        bool dockedX;
        bool dockedY;
        std::int32_t z;
        std::int32_t tab;
    };
    // Clipped before unclipped whatever the z-order; fewer docked axes first; then z; then
    // insertion. Tab: ascending stop, negative ones first, then insertion.
    const Row rows[] = {
        {L"a", true, false, false, 5, 0}, {L"b", false, false, false, -1, 2},
        {L"c", true, true, true, 0, -1},  {L"d", true, true, false, 0, 0},
        {L"e", true, false, false, 5, 1}, {L"f", true, false, false, -3, 0},
    };
    std::vector<Probe> children;
    for (const Row& row : rows)
    {
        children.push_back(LProbeControl::Make(parent, row.name));
        // Arranged after each Make, so every child is already in the list when its layout changes.
        children.back()->Arrange(row.clip, row.dockedX, row.dockedY, row.z, row.tab);
    }
    // Trace: the clipped children with no docked axis are a(5), e(5) and f(-3), so they sort as f,
    // a, e, with a before e by insertion. Next comes d, with one docked axis, then c, with two.
    // The unclipped b goes last.
    EXPECT_EQ((std::vector<std::wstring>{L"f", L"a", L"e", L"d", L"c", L"b"}),
              OrderedNames(*parent, LControl::kDrawingOrder));
    // Stops are c -1, then a, d and f at 0 in insertion order, then e at 1 and b at 2.
    EXPECT_EQ((std::vector<std::wstring>{L"c", L"a", L"d", L"f", L"e", L"b"}),
              OrderedNames(*parent, LControl::kTabOrder));
    EXPECT_EQ(1, parent->GetChildren().IndexOf(children[0].Get(), LControl::kDrawingOrder));
    EXPECT_EQ(0, parent->GetChildren().IndexOf(children[2].Get(), LControl::kTabOrder));
    // A control that is not among the children, here the parent itself, gives -1 and no exception.
    EXPECT_EQ(-1, parent->GetChildren().IndexOf(parent.Get(), LControl::kTabOrder));

    // A change of a child's layout re-sorts on the next query.
    children[5]->Arrange(true, false, false, 9, 0);
    // Once f has z 9, the group with no docked axis sorts as a(5), e(5), f(9). The rest of the
    // order is unchanged.
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"e", L"f", L"d", L"c", L"b"}),
              OrderedNames(*parent, LControl::kDrawingOrder));
}

TEST(LControlTest, GetAtRaisesForABadIndexOrOrder)
{
    const Probe parent = LProbeControl::Make(nullptr, L"parent");
    const Probe only = LProbeControl::Make(parent, L"only");
    LControl::ChildControlList& list = parent->GetChildren();
    // A const view of the same list, so the const GetAt overload is tested too. Each overload
    // reports its own location in the message.
    const LControl::ChildControlList& constList = list;
    EXPECT_EQ(only.Get(), list.GetAt(0, LControl::kDrawingOrder).Get());

    const std::string function = "Runtime Error : NV::LControl::ChildControlList::GetAt : "
                                 "NVFramework/ControlBase/Control : Line ";
    // Index 1 equals Count for a one-child list, so it is out of range.
    EXPECT_EQ(function + "3444", ErrorOf([&] { list.GetAt(1, LControl::kInsertionOrder); }));
    // An order value that is none of the named orders is rejected separately from a bad index.
    // Negative values are rejected as well.
    EXPECT_EQ(function + "3464", ErrorOf([&] { list.GetAt(0, 3); }));
    EXPECT_EQ(function + "3472", ErrorOf([&] { constList.GetAt(1, LControl::kTabOrder); }));
    EXPECT_EQ(function + "3492", ErrorOf([&] { constList.GetAt(0, -1); }));
}

TEST(LControlTest, RenameChildRewritesTheReferencesOfLaterSiblingsOnly)
{
    const Probe parent = LProbeControl::Make(nullptr, L"parent");
    const Probe before = LProbeControl::Make(parent, L"before");
    const Probe target = LProbeControl::Make(parent, L"old");
    const Probe after = LProbeControl::Make(parent, L"after");
    // Both siblings name "old" in a position, a size and a minimum size, so the rename can show
    // which of these references it rewrites.
    for (const Probe& sibling : {before, after})
    {
        sibling->GetLayout()->xPosition.referenceName = L"old";
        sibling->GetLayout()->ySize.referenceName = L"old";
        sibling->GetLayout()->xMinSize.referenceName = L"old";
    }
    LControl::ChildControlList& list = parent->GetChildren();

    // Renaming to the current name is a no-op reported as 1.
    EXPECT_EQ(1, list.RenameChild(target, L"old"));
    // A name already held by a sibling is refused with E_FAIL and nothing is renamed.
    EXPECT_EQ(E_FAIL, list.RenameChild(target, L"after"));
    // A control that is not a child of this list gives E_INVALIDARG.
    EXPECT_EQ(E_INVALIDARG, list.RenameChild(LProbeControl::Make(nullptr, L"stranger"), L"new"));
    EXPECT_EQ(S_OK, list.RenameChild(target, L"new"));

    EXPECT_EQ(L"new", std::wstring(target->GetName().GetBuffer()));
    EXPECT_EQ(L"new", std::wstring(after->GetLayout()->xPosition.referenceName.GetBuffer()));
    EXPECT_EQ(L"new", std::wstring(after->GetLayout()->ySize.referenceName.GetBuffer()));
    // Size limits keep their names; an earlier sibling cannot refer to a later one.
    EXPECT_EQ(L"old", std::wstring(after->GetLayout()->xMinSize.referenceName.GetBuffer()));
    EXPECT_EQ(L"old", std::wstring(before->GetLayout()->xPosition.referenceName.GetBuffer()));
}

TEST(LControlTest, UnclippedDescendantsAreCountedUpTheTree)
{
    const Probe top = LProbeControl::Make(nullptr, L"top");
    const Probe middle = LProbeControl::Make(top, L"middle");
    const Probe leaf = LProbeControl::Make(nullptr, L"leaf");
    leaf->Arrange(false, false, false, 0);
    const Probe loose = LProbeControl::Make(leaf, L"loose");
    loose->Arrange(false, false, false, 0);
    // Only loose is counted here: a control does not count itself among its own descendants.
    EXPECT_EQ(1, leaf->GetUnclippedDescendants());

    // Attaching leaf adds its own 1 plus its 1 unclipped descendant, so middle and top each rise
    // by 2.
    ASSERT_EQ(S_OK, leaf->SetParent(middle));
    EXPECT_EQ(2, middle->GetUnclippedDescendants());
    EXPECT_EQ(2, top->GetUnclippedDescendants());

    // Switching clipping on removes the control itself from its ancestors' counts.
    leaf->SetClip(true);
    EXPECT_EQ(1, top->GetUnclippedDescendants());

    // Detaching leaf subtracts what it still carries, the 1 for loose, from every former ancestor.
    ASSERT_EQ(S_OK, leaf->SetParent(ControlRCPtr()));
    EXPECT_EQ(0, middle->GetUnclippedDescendants());
    EXPECT_EQ(0, top->GetUnclippedDescendants());
    EXPECT_EQ((std::vector<std::wstring>{L"leaf@0"}), middle->removed);
}

TEST(LControlTest, QueuedRemovalsHoldOneIdleRequestUntilTheNextIdlePass)
{
    const auto window = LTestRootWindow::Create();
    const Probe root = LProbeControl::Make(nullptr, L"root");
    // The root is hosted first, so idle requests from its tree reach the window as registrations.
    window->SetRootControl(root);
    const Probe a = LProbeControl::Make(root, L"a");
    const Probe b = LProbeControl::Make(root, L"b");
    const Probe c = LProbeControl::Make(root, L"c");

    // Removing a control that is not a child gives E_INVALIDARG.
    EXPECT_EQ(E_INVALIDARG, root->RemoveChild(LProbeControl::Make(nullptr, L"stranger")));
    EXPECT_EQ(S_OK, root->RemoveChild(a));
    EXPECT_EQ(S_OK, root->RemoveChild(b));
    // Hidden at once, still children until the idle pass, one idle subscription for both.
    EXPECT_FALSE(a->GetLayout()->visible);
    EXPECT_FALSE(b->GetLayout()->visible);
    EXPECT_EQ(3u, root->GetChildren().Count());
    EXPECT_EQ(1, root->GetIdleRequestCount());
    EXPECT_EQ(1, window->GetRegistrationCount());

    // The idle pass detaches both queued children. Once the queue is empty, it drops the one
    // request and the window registration with it.
    window->Idle();
    EXPECT_EQ((std::vector<std::wstring>{L"c"}), OrderedNames(*root, LControl::kInsertionOrder));
    EXPECT_FALSE(a->GetParent());
    EXPECT_FALSE(b->GetParent());
    EXPECT_EQ(0, root->GetIdleRequestCount());
    EXPECT_EQ(0, window->GetRegistrationCount());
    EXPECT_EQ((std::vector<std::wstring>{L"a@0", L"b@0"}), root->removed);
}

TEST(LControlTest, ReparentingUnderAQueuedNameRunsTheQueueFirst)
{
    const auto window = LTestRootWindow::Create();
    const Probe root = LProbeControl::Make(nullptr, L"root");
    window->SetRootControl(root);
    const Probe leaving = LProbeControl::Make(root, L"panel");
    // panel is now only queued for removal, so its name is still taken in the list.
    ASSERT_EQ(S_OK, root->RemoveChild(leaving));

    const Probe arriving = LProbeControl::Make(nullptr, L"panel");
    // Adding a second "panel" would clash with the queued one. The queue is processed first, so
    // the add succeeds and the list ends with one child.
    EXPECT_EQ(S_OK, arriving->SetParent(root));
    EXPECT_EQ(arriving.Get(), root->FindChildByName(L"panel").Get());
    EXPECT_EQ(1u, root->GetChildren().Count());
    EXPECT_FALSE(leaving->GetParent());
    // The queue is empty, so its idle request went with it.
    EXPECT_EQ(0, root->GetIdleRequestCount());
}

TEST(LControlTest, IdleRequestsAreCounted)
{
    const auto window = LTestRootWindow::Create();
    const Probe root = LProbeControl::Make(nullptr, L"root");
    window->SetRootControl(root);
    const Probe child = LProbeControl::Make(root, L"child");

    EXPECT_EQ(S_OK, child->RequestIdle());
    // A second request raises the count but not the window registrations.
    EXPECT_EQ(S_OK, child->RequestIdle());
    EXPECT_EQ(1, window->GetRegistrationCount());
    EXPECT_EQ(S_OK, child->ReleaseIdle());
    EXPECT_EQ(1, window->GetRegistrationCount());
    // The registration is dropped only when the count falls back to zero.
    EXPECT_EQ(S_OK, child->ReleaseIdle());
    EXPECT_EQ(0, window->GetRegistrationCount());
    // A release with nothing requested still gives S_OK and leaves the count at 0.
    EXPECT_EQ(S_OK, child->ReleaseIdle());
    EXPECT_EQ(0, child->GetIdleRequestCount());

    // Requested before the tree is hosted: the request waits and subscribes when it is.
    const Probe orphan = LProbeControl::Make(nullptr, L"orphan");
    // The request is held with no window to register it. SetRootControl below registers it, and
    // clearing the root control unregisters it.
    EXPECT_EQ(S_OK, orphan->RequestIdle());
    EXPECT_EQ(1, orphan->GetIdleRequestCount());
    const auto second = LTestRootWindow::Create();
    second->SetRootControl(orphan);
    EXPECT_EQ(1, second->GetRegistrationCount());
    second->SetRootControl(ControlRCPtr());
    EXPECT_EQ(0, second->GetRegistrationCount());
}

TEST(LControlTest, HandlersRunOnlyOnceTheControlIsCreated)
{
    const Probe sender = LProbeControl::Make(nullptr, L"sender");
    // Constructed directly instead of through Make. It stays uncreated until SetCreated is called
    // below.
    const Probe listener(new LProbeControl(ControlRCPtr(), L"listener"));
    // One handler member, used both for subscribing to a sender and for a direct handler.
    const auto member = static_cast<LControl::HandlerMember>(&LProbeControl::OnPing);

    // A null sender gives E_INVALIDARG. An empty notification name gives E_FAIL here and for
    // AddHandler.
    EXPECT_EQ(E_INVALIDARG, listener->RegisterForNotification(member, nullptr, L"NID_PING"));
    EXPECT_EQ(E_FAIL, listener->RegisterForNotification(member, sender, L""));
    ASSERT_EQ(S_OK, listener->RegisterForNotification(member, sender, L"NID_PING"));
    ASSERT_EQ(S_OK, listener->AddHandler(member, L"NID_DIRECT"));
    EXPECT_EQ(E_FAIL, listener->AddHandler(member, L""));

    sender->PostNotificationNamed(L"NID_PING");
    LControl::PostNamedNotification(listener, L"NID_DIRECT");
    // Both the sender's notification and the direct one were delivered while listener was
    // uncreated, so neither reached the handler.
    EXPECT_EQ(0, listener->pings);

    listener->SetCreated(true);
    sender->PostNotificationNamed(L"NID_PING");
    LControl::PostNamedNotification(listener, L"NID_DIRECT");
    // A named notification from a sender other than the registered one finds no handler.
    LControl::PostNamedNotification(listener, L"NID_PING");
    // One ping from the sender and one from the direct post. The third post found no handler.
    EXPECT_EQ(2, listener->pings);

    // The sender going away takes its entry out of the table.
    listener->OnDistributorGoingAway(sender, L"NID_PING");
    sender->PostNotificationNamed(L"NID_PING");
    EXPECT_EQ(2, listener->pings);
}

TEST(LControlTest, ReleasingTheOnlyOutsideReferenceDismantlesTheTree)
{
    // Each probe made with this pointer increments it when destroyed.
    int destroyed = 0;
    {
        const Probe top = LProbeControl::Make(nullptr, L"top", &destroyed);
        const Probe panel = LProbeControl::Make(top, L"panel", &destroyed);
        const Probe button = LProbeControl::Make(panel, L"button", &destroyed);
        // The returned pointer is discarded, so panel's child list is the only holder of label.
        LProbeControl::Make(panel, L"label", &destroyed);
        const auto member = static_cast<LControl::HandlerMember>(&LProbeControl::OnPing);
        // Cycles of every kind: children, subscriptions within the tree both ways, the updater.
        ASSERT_EQ(S_OK, top->RegisterForNotification(member, button, L"NID_PING"));
        ASSERT_EQ(S_OK, button->RegisterForNotification(member, top, L"NID_PING"));
        ASSERT_EQ(S_OK, panel->RegisterForNotification(member, panel, L"NID_SELF"));
        panel->CreateMenuItemUpdater();
        // The tree queued a removal too.
        ASSERT_EQ(S_OK, panel->RemoveChild(button));
    }
    // All four controls are destroyed despite the child links, the subscriptions, the updater and
    // the pending removal.
    EXPECT_EQ(4, destroyed);
}

TEST(LControlTest, HostedTreeGoesWithItsRootWindow)
{
    int destroyed = 0;
    {
        const auto window = LTestRootWindow::Create();
        const Probe root = LProbeControl::Make(nullptr, L"root", &destroyed);
        // The child's idle request is made before hosting and is registered when the root is set.
        LProbeControl::Make(root, L"child", &destroyed)->RequestIdle();
        window->SetRootControl(root);
        EXPECT_EQ(static_cast<NV::IRootWindow*>(window.Get()), root->GetRootWindow().Get());
    }
    // Both controls are destroyed once the window and root pointers go, so the hosting and the
    // idle registration do not keep them.
    EXPECT_EQ(2, destroyed);
}

TEST(LControlTest, MenuItemUpdaterIsMadeOnceAndDoesNotKeepTheControl)
{
    int destroyed = 0;
    RCPtr<NV::LMenuItemUpdater> updater;
    {
        const Probe control = LProbeControl::Make(nullptr, L"control", &destroyed);
        updater = control->CreateMenuItemUpdater();
        // A second call returns the same updater instead of making a new one.
        EXPECT_EQ(updater.Get(), control->CreateMenuItemUpdater().Get());
        EXPECT_EQ(control.Get(), updater->GetControl().Get());
        // With the updater alive, the count is still the single local reference.
        EXPECT_EQ(1, control->GetSelfRefCount());
    }
    EXPECT_EQ(1, destroyed);
    // The updater outlives its control, and its control link then reads empty.
    EXPECT_FALSE(updater->GetControl());
}

TEST(LControlTest, TextGoesToTheWindowTitle)
{
    const auto window = LTestRootWindow::Create();
    const Probe root = LProbeControl::Make(nullptr, L"root");
    // Before hosting, SetText succeeds but records no title. Hosting sends the current text, which
    // is why "Updater" is the first title.
    EXPECT_EQ(S_OK, root->SetText(L"Updater"));
    window->SetRootControl(root);
    EXPECT_EQ(S_OK, root->SetText(L"Updater 2"));
    // Setting the same text again returns 1 and adds no title.
    EXPECT_EQ(1, root->SetText(L"Updater 2"));
    EXPECT_EQ((std::vector<std::wstring>{L"Updater", L"Updater 2"}), window->titles);

    // A child control takes no root window.
    const Probe child = LProbeControl::Make(root, L"child");
    EXPECT_EQ(E_FAIL, child->SetRootWindow(window));
    // A child still reaches the window through its top ancestor.
    EXPECT_EQ(static_cast<NV::IRootWindow*>(window.Get()), child->GetTopRootWindowRef().Get());
}

TEST(LControlTest, PerformEditMustBeOverridden)
{
    const Probe control = LProbeControl::Make(nullptr, L"control");
    EXPECT_EQ("Logic Error : LControl::PerformEdit must be overridden : NV::LControl::PerformEdit : "
              "NVFramework/ControlBase/Control : Line 608",
              ErrorOf([&] { control->PerformEdit(0); }));
    // The failed edit leaves no edit target.
    EXPECT_FALSE(control->GetEditTarget());
}

TEST(LControlTest, DescendantsAndQueries)
{
    const Probe top = LProbeControl::Make(nullptr, L"top");
    const Probe a = LProbeControl::Make(top, L"a");
    LProbeControl::Make(a, L"a1");
    LProbeControl::Make(top, L"b");
    NV::ControlArray all;
    // Three descendants: a, a1 and b. a1 at index 1 shows each child's subtree is collected before
    // the next sibling.
    EXPECT_EQ(3, top->CollectDescendants(all));
    EXPECT_EQ(L"a1", std::wstring((*all.GetAt(1))->GetName().GetBuffer()));

    top->Place(10, 20, 100, 100);
    a->Place(5, 6, 50, 50);
    // -(10 + 5) = -15 and -(20 + 6) = -26: the root-to-local offset subtracts both positions along
    // the chain.
    EXPECT_EQ((NV::PointT<double>{-15, -26}), a->GetRootToLocalOffset());

    // The effective z-order is the largest of the unclipped ones up the tree.
    EXPECT_EQ(std::numeric_limits<std::int32_t>::min(), a->GetEffectiveZOrder());
    top->Arrange(false, false, false, 4);
    EXPECT_EQ(4, a->GetEffectiveZOrder());
    a->Arrange(false, false, false, 7);
    // Both top (4) and a (7) are now unclipped, and the larger, 7, wins.
    EXPECT_EQ(7, a->GetEffectiveZOrder());
}
} // namespace

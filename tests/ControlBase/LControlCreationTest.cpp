// Building controls from descriptors: the creation sequence and its order over a tree, the
// create parameters every control reads, deferred children, the control's own string table, and
// applying a descriptor again to a live tree (re-skinning in place).
#include "ControlBase/LSiblingKeyParam.h"
#include "CreationTesting.h"
#include "PointerTesting.h"
#include "SkinModel/LFontDescriptor.h"
#include "SkinModel/LLook.h"
#include "tests/SkinModel/LookTesting.h"
#include "tests/SkinModel/SkinTesting.h"
#include "tests/support/LTestRootWindow.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using ControlTesting::LTestRootWindow;
using CreationTesting::AddChild;
using CreationTesting::Describe;
using CreationTesting::LStepControl;
using CreationTesting::SetParams;
using CreationTesting::SetStrings;
using NV::ControlRCPtr;
using NV::RCPtr;
using SkinTesting::Utf8;
using String = NV::StringT<wchar_t, char>;

class LControlCreationTest : public SkinTesting::SkinFixture
{
protected:
    // Log() is static and keeps its entries from test to test, so each test starts from an empty
    // step log; the factory is also handed to the fake services as their control factory.
    void SetUp() override
    {
        LStepControl::Log().clear();
        mServices.controlFactory = mFactory.Get();
    }
    // Order matters: the root is detached and the window dropped before the count check, so the
    // controls the window still holds go first and Alive() can reach 0.
    void TearDown() override
    {
        // The window lets go of its root control and of the controls queued for placement.
        if (mWindow)
            mWindow->SetRootControl(nullptr);
        mWindow = nullptr;
        EXPECT_EQ(LStepControl::Alive(), 0) << "every control was released";
        SkinFixture::TearDown();
    }

    // Builds with an empty parent control through CreateControl; unlike BuildTopLevel, the control
    // gets no root window and is not set as the window's root.
    RCPtr<LStepControl> Build(const RCPtr<NV::LControlDescriptor>& descriptor)
    {
        return NV::DynamicCast<LStepControl>(mFactory->CreateControl(descriptor, ControlRCPtr()));
    }
    // A top-level control, made the window's root control as a root window does with it.
    RCPtr<LStepControl> BuildTopLevel(const RCPtr<NV::LControlDescriptor>& descriptor)
    {
        // Passing the window makes the control rooted while its descriptor is applied, which is
        // why the log shows "apply P rooted" only for the top-level control.
        const auto control =
            NV::DynamicCast<LStepControl>(mFactory->CreateControlFromDescriptor(descriptor, mWindow));
        mWindow->SetRootControl(control);
        return control;
    }
    // Looks only among existing children: FindChildByName does not build a deferred child, unlike
    // FindChild.
    static RCPtr<LStepControl> Child(const ControlRCPtr& parent, const wchar_t* name)
    {
        return NV::DynamicCast<LStepControl>(parent->FindChildByName(name));
    }
    // The log entries that begin with the prefix.
    static std::vector<std::wstring> Steps(const std::wstring& prefix)
    {
        // Keeps the log's order; for example, the prefix "created" picks "created a" but not "init
        // a".
        std::vector<std::wstring> steps;
        for (const std::wstring& entry : LStepControl::Log())
        {
            // rfind from position 0 can only match at index 0, so this is a starts-with test.
            if (entry.rfind(prefix, 0) == 0)
                steps.push_back(entry);
        }
        return steps;
    }

    // Members are initialised in declaration order, so mServices exists before mScope takes it and
    // before the factory and window are made.
    ControlTesting::LFakeApplicationServices mServices;
    ControlTesting::CApplicationServicesScope mScope{mServices};
    // The factory is shared with the services in SetUp; Build and BuildTopLevel both create
    // through it.
    RCPtr<NV::LControlFactory> mFactory = CreationTesting::MakeFactory();
    RCPtr<LTestRootWindow> mWindow = LTestRootWindow::Create();
};

TEST_F(LControlCreationTest, ChildrenAreBuiltDepthFirstBeforeTheirParentInitializes)
{
    // P has children A and B, and each of those has one child (a and b), giving two levels below
    // the top.
    const auto p = Describe(L"Test.Step", L"P");
    AddChild(AddChild(p, L"Test.Step", L"A"), L"Test.Step", L"a");
    AddChild(AddChild(p, L"Test.Step", L"B"), L"Test.Step", L"b");

    const RCPtr<LStepControl> top = BuildTopLevel(p);
    ASSERT_TRUE(top);
    // Post-order: each child's init and created steps come before its parent's init, and A's
    // subtree is finished before B's starts.
    const std::vector<std::wstring> expected = {L"init a", L"created a", L"init A", L"created A",
                                                L"init b", L"created b", L"init B", L"created B",
                                                L"init P", L"created P"};
    std::vector<std::wstring> order;
    for (const std::wstring& entry : LStepControl::Log())
    {
        // Apply steps are left out here; they run top-down, P first, and are checked separately
        // below.
        if (entry.rfind(L"init", 0) == 0 || entry.rfind(L"created", 0) == 0)
            order.push_back(entry);
    }
    EXPECT_EQ(order, expected);

    // Only the top-level control holds a root window, already when its descriptor is applied.
    EXPECT_EQ(Steps(L"apply"),
              (std::vector<std::wstring>{L"apply P rooted", L"apply A", L"apply a", L"apply B", L"apply b"}));
    EXPECT_EQ(top->GetRootWindow().Get(), mWindow.Get());
    const auto a = Child(top, L"A");
    ASSERT_TRUE(a);
    // A child holds no root window of its own, yet it is fully created.
    EXPECT_FALSE(a->GetRootWindow());
    EXPECT_TRUE(a->IsCreated());
    EXPECT_TRUE(Child(a, L"a"));
}

TEST_F(LControlCreationTest, DeferredChildrenWaitForFindChild)
{
    struct Case
    {
        const wchar_t* value; // nullptr: no parameter
        bool deferred;
    };
    // Only a trimmed, case-insensitive "true" defers: surrounding spaces, tabs and CR/LF are
    // ignored, while "yes", "", "false", "truer" and an absent parameter build the child at once.
    const Case cases[] = {{L"true", true}, {L"  TRUE ", true}, {L"\tTrue\r\n", true}, {L"yes", false},
                          {L"", false},    {L"false", false},  {L"truer", false},     {nullptr, false}};
    const auto p = Describe(L"Test.Step", L"P");
    std::vector<std::wstring> names;
    for (const Case& c : cases)
    {
        // Names run c0, c1, and so on, taken from the vector's size before the push, so each
        // matches its case's index.
        names.push_back(L"c" + std::to_wstring(names.size()));
        const auto child = AddChild(p, L"Test.Step", names.back().c_str());
        if (c.value != nullptr)
            SetParams(child, {{L"DEFER_CREATE", c.value}});
    }
    const RCPtr<LStepControl> top = Build(p);
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const wchar_t* shown = cases[i].value != nullptr ? cases[i].value : L"(none)";
        // A deferred child is not yet in the tree, so FindChildByName returns null and the
        // negation equals the case's deferred flag.
        EXPECT_EQ(!top->FindChildByName(names[i].c_str()), cases[i].deferred) << shown;
    }

    // c1 is the "  TRUE " case, deferred until now.
    const ControlRCPtr found = top->FindChild(L"c1");
    ASSERT_TRUE(found) << "FindChild creates a deferred child";
    EXPECT_EQ(found->GetParent().Get(), top.Get());
    EXPECT_TRUE(found->IsCreated());
    EXPECT_EQ(top->FindChild(L"c1").Get(), found.Get()) << "and finds it again afterwards";
    // An unknown name yields null rather than building anything.
    EXPECT_FALSE(top->FindChild(L"nobody"));
}

// A class without a creator deep in the tree stops the whole build with the factory's error;
// what was built up to there goes with the creators' references.
TEST_F(LControlCreationTest, UnregisteredChildClassStopsTheBuildAndLeavesNothing)
{
    // The missing class sits after a1 under A and before P's second child B, so the build fails
    // part-way through A.
    const auto p = Describe(L"Test.Step", L"P");
    const auto a = AddChild(p, L"Test.Step", L"A");
    AddChild(a, L"Test.Step", L"a1");
    AddChild(a, L"Test.Missing", L"a2");
    AddChild(p, L"Test.Step", L"B");
    EXPECT_THROW(BuildTopLevel(p), std::runtime_error);
    // Apply runs top-down and stops at the failure: a2 is never applied, and neither is B, which
    // follows it.
    EXPECT_EQ(Steps(L"apply"), (std::vector<std::wstring>{L"apply P rooted", L"apply A", L"apply a1"}));
    // The window still has them queued for placement until its next idle pass.
    mWindow->ProcessPlacementQueue(100);
    EXPECT_EQ(LStepControl::Alive(), 0);
}

// A run that ends after a failed build runs no further idle pass: the window that still has the
// built part queued for placement goes with its last outside holder, and the part with it.
TEST_F(LControlCreationTest, AFailedBuildGoesWithTheWindowWithoutAnIdlePass)
{
    const auto p = Describe(L"Test.Step", L"P");
    AddChild(AddChild(p, L"Test.Step", L"A"), L"Test.Missing", L"a");
    // Same failure as above, but the queued controls are left for the window's own release instead
    // of an idle pass.
    EXPECT_THROW(BuildTopLevel(p), std::runtime_error);
    EXPECT_GT(mWindow->GetPlacementQueueCount(), 0u);
    // A count of 1 means only the fixture's pointer still holds the window.
    EXPECT_EQ(mWindow->GetRefCount(), 1) << "the failed control let go of its window";
    // With mWindow null, TearDown skips SetRootControl, and releasing the window here releases the
    // queued controls.
    mWindow = nullptr;
    EXPECT_EQ(LStepControl::Alive(), 0);
}

// A child whose name a sibling has already is built but stays out of the tree, and goes when
// its creator lets it go; CreateInParent answers 1, E_FAIL or SetParent's result.
TEST_F(LControlCreationTest, ClashingChildStaysOutAndCreateInParentAnswers)
{
    const auto p = Describe(L"Test.Step", L"P");
    AddChild(p, L"Test.Step", L"twin");
    AddChild(p, L"Test.Step", L"twin");
    const RCPtr<LStepControl> top = Build(p);
    // Only the first twin is attached; the second was built and then dropped.
    EXPECT_EQ(top->GetChildren().Count(), 1u);
    // The two live controls are P and the first twin.
    EXPECT_EQ(LStepControl::Alive(), 2) << "the second twin was released";
    EXPECT_EQ(Steps(L"init twin").size(), 2u) << "both were built";

    const auto other = Describe(L"Test.Step", L"other");
    ControlRCPtr none;
    ControlRCPtr twin = top->FindChildByName(L"twin");
    // A parentless control whose descriptor also uses the name twin.
    ControlRCPtr stray = Build(Describe(L"Test.Step", L"twin"));
    // A control that is already a child answers 1 without being created again.
    EXPECT_EQ(top->CreateInParent(twin, nullptr), 1);
    // Neither a control nor a descriptor: E_FAIL.
    EXPECT_EQ(top->CreateInParent(none, nullptr), E_FAIL);
    EXPECT_EQ(top->CreateInParent(stray, other), E_FAIL) << "its name is taken";
    EXPECT_FALSE(stray->GetParent());
    // Cleared so the next step's log holds only what the following call creates.
    LStepControl::Log().clear();
    // With a null control and a descriptor, a new child is built from the descriptor, attached and
    // created.
    EXPECT_EQ(top->CreateInParent(none, other), S_OK);
    EXPECT_TRUE(top->FindChildByName(L"other"));
    EXPECT_EQ(Steps(L"created"), (std::vector<std::wstring>{L"created other"}));
}

TEST_F(LControlCreationTest, CommonCreateParameters)
{
    struct Case
    {
        std::vector<std::pair<const wchar_t*, const wchar_t*>> params;
        std::int32_t tabStop;
        bool notFocusable;
        bool wantsTab;
        bool usesParentTip;
    };
    // Without a NOT_FOCUSABLE parameter, a tab stop of -1 makes the control not focusable; with
    // the parameter, it alone decides, so "yes" with -1 gives false and " True" with 0 gives true.
    // WANTS_TAB "1" and USE_PARENT_TOOLTIP "on" are not read as true.
    const Case cases[] = {
        {{}, 0, false, false, false},
        {{}, -1, true, false, false},
        {{{L"NOT_FOCUSABLE", L"yes"}}, -1, false, false, false},
        {{{L"NOT_FOCUSABLE", L" True"}}, 0, true, false, false},
        {{{L"WANTS_TAB", L"TRUE"}, {L"USE_PARENT_TOOLTIP", L"true "}}, 0, false, true, true},
        {{{L"WANTS_TAB", L"1"}, {L"USE_PARENT_TOOLTIP", L"on"}}, -1, true, false, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const auto descriptor = Describe(L"Test.Step", L"c");
        // Set on the descriptor's layout before the build, so the control reads it while being
        // created.
        descriptor->GetLayout()->tabStop = cases[i].tabStop;
        // Cases without parameters leave the descriptor with no create-parameter table at all.
        if (!cases[i].params.empty())
        {
            NV::LCreateParamTable::ParamMap map;
            for (const auto& [name, value] : cases[i].params)
                map[name] = NV::LCreateParam{value, L"string"};
            descriptor->SetCreateParams(NV::LCreateParamTable::Create(map));
        }
        const RCPtr<LStepControl> control = Build(descriptor);
        EXPECT_EQ(control->NotFocusable(), cases[i].notFocusable) << "case " << i;
        EXPECT_EQ(control->WantsTab(), cases[i].wantsTab) << "case " << i;
        EXPECT_EQ(control->UsesParentToolTip(), cases[i].usesParentTip) << "case " << i;
    }
}

TEST_F(LControlCreationTest, InitialValueComesAfterTheLabelAndBeforeTipAndHotKeys)
{
    const auto descriptor = Describe(L"Test.Step", L"v");
    SetParams(descriptor, {{L"INITIAL_VALUE", L"0.25"}});
    SetStrings(descriptor, {{L"LABEL", L"Volume"}, {L"TOOLTIP", L"Loudness"}, {L"LHK.NID_MUTE", L"Ctrl+M"}});
    const RCPtr<LStepControl> control = Build(descriptor);

    // The value step logs the label as already set ("text=Volume") and the tooltip as still empty,
    // which fixes the order: label, then value, then tooltip and hot keys. 0.25 prints as
    // 0.250000.
    EXPECT_EQ(Steps(L"value"), (std::vector<std::wstring>{L"value v 0.250000 text=Volume tip="}));
    EXPECT_EQ(control->GetText(), String(L"Volume"));
    EXPECT_EQ(control->ToolTip(), String(L"Loudness"));
    ASSERT_TRUE(control->LocalHotKeys());
    EXPECT_TRUE(control->LocalHotKeys()->HasCommand(L"NID_MUTE"));

    // The control's table is a copy: the descriptor's later texts do not reach it.
    ASSERT_TRUE(control->StringTable());
    // The control holds its own table object, not the descriptor's.
    EXPECT_NE(control->StringTable().Get(), descriptor->GetStringTable().Get());
    // The copy carries the descriptor's second-language setting, 9.
    EXPECT_EQ(control->StringTable()->mSecondLanguage, 9u);
    NV::NamedStringMap changed;
    // Only slot 9 of the entry is filled in the new texts.
    changed.texts[9] = L"Gain";
    descriptor->GetStringTable()->SetEntry(L"LABEL", changed);
    // The entry changed on the descriptor's table after the build; the control's copy keeps
    // "Volume".
    EXPECT_EQ(control->LookUpString(L"LABEL"), String(L"Volume"));
}

TEST_F(LControlCreationTest, WithoutStringTableThereIsNoTextTipOrHotKey)
{
    const auto p = Describe(L"Test.Step", L"P");
    const auto child = AddChild(p, L"Test.Step", L"plain");
    // INITIAL_VALUE is set without any string table.
    SetParams(child, {{L"INITIAL_VALUE", L"abc"}});
    const RCPtr<LStepControl> top = Build(p);
    const auto plain = Child(top, L"plain");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->GetText().IsEmpty());
    EXPECT_TRUE(plain->ToolTip().IsEmpty());
    EXPECT_FALSE(plain->LocalHotKeys());
    EXPECT_FALSE(plain->StringTable());
    // The value is still applied without a table, with empty text and tip.
    EXPECT_EQ(Steps(L"value"), (std::vector<std::wstring>{L"value plain 0.000000 text= tip="}))
        << "a text that is no number gives 0";
}

TEST_F(LControlCreationTest, SiblingKeyHandlerOnlyForAChildWithHotKeys)
{
    const auto p = Describe(L"Test.Step", L"P");
    // P is the top-level control; its own hot keys are loaded, but it gets no sibling-key handler.
    SetStrings(p, {{L"LHK.NID_TOP", L"Ctrl+T"}});
    SetStrings(AddChild(p, L"Test.Step", L"keys"), {{L"LHK.NID_SAVE", L"Ctrl+S"}});
    SetStrings(AddChild(p, L"Test.Step", L"texts"), {{L"LABEL", L"No keys"}});
    AddChild(p, L"Test.Step", L"bare");
    const RCPtr<LStepControl> top = BuildTopLevel(p);

    // Find's output slot; only the boolean result is checked.
    NV::LControl::HandlerMember member = nullptr;
    const wchar_t* const sibling = NV::InternString(L"NID_SIBLING_KEY");
    // Find is asked once for the parent as source and once for no source; both must agree.
    const NV::LNotificationDistributor* const parent = top.Get();
    struct Case
    {
        const wchar_t* name;
        bool handled;
    };
    for (const Case& c : {Case{L"keys", true}, Case{L"texts", false}, Case{L"bare", false}})
    {
        // The texts child has a string table but no LHK entry, and bare has neither; only keys
        // gets the sibling-key handler.
        const auto child = Child(top, c.name);
        ASSERT_TRUE(child && child->GetHandlers()) << c.name;
        EXPECT_EQ(child->GetHandlers()->Find(parent, sibling, member), c.handled) << c.name;
        EXPECT_EQ(child->GetHandlers()->Find(nullptr, sibling, member), c.handled) << c.name;
    }

    // The top-level control loads its keys but hears no siblings.
    ASSERT_TRUE(top->LocalHotKeys());
    EXPECT_TRUE(top->LocalHotKeys()->HasCommand(L"NID_TOP"));
    EXPECT_FALSE(top->GetHandlers()->Find(nullptr, sibling, member));

    // A key bound on a sibling reaches it through the parent.
    const auto keys = Child(top, L"keys");
    keys->AddHandler(static_cast<NV::LControl::HandlerMember>(&LStepControl::OnPing), L"NID_SAVE");
    // The parameter carries the first key bound to NID_SAVE on keys, and the bare child.
    const auto param = NV::LSiblingKeyParam::Create(
        *keys->LocalHotKeys()->GetKeysForCommand(L"NID_SAVE").GetAt(0), Child(top, L"bare"));
    // Posted on the parent, not on keys: delivery to the sibling goes through P.
    top->PostNotificationNamed(L"NID_SIBLING_KEY", param);
    // A result of 0 is what the test reads as the key having been taken.
    EXPECT_EQ(param->result, 0) << "the sibling took the key";
}

// A built control starts from the conditions it has, without reporting them: its first update
// reports nothing. Once built, a click on a child reaches its subscribers.
TEST_F(LControlCreationTest, BuiltTreeStartsFromItsConditionsAndReportsClicks)
{
    const auto opaque =
        LookTesting::Handle(LookTesting::Docked(LookTesting::ColourPart(0xFF203040, 1, 1), 15));
    const auto p = Describe(L"Test.Step", L"P");
    const auto button = AddChild(p, L"Test.Step", L"button");
    // The button takes a fixed box at (10, 10), 40 by 20, which the click below targets.
    button->SetLayout(PointerTesting::FixedLayout(10, 10, 40, 20));
    auto looks = NV::LSkinDescriptor::LookList::Create();
    looks->Append(opaque);
    p->GetSkin()->SetLookList(looks);
    button->GetSkin()->SetLookList(looks);
    // The hidden child differs only by its layout's visible flag.
    AddChild(p, L"Test.Step", L"hidden")->GetLayout()->visible = false;
    // Not shown yet: the window would give it the focus.
    const auto top = NV::DynamicCast<LStepControl>(mFactory->CreateControlFromDescriptor(p, mWindow));

    const auto log = NV::MakeRC<PointerTesting::LNotificationLog>();
    // Conditions a visible control starts with; the hidden child starts with kEnabled alone.
    constexpr std::uint32_t kShown = NV::LControl::kEnabled | NV::LControl::kVisible;
    struct Row
    {
        const wchar_t* name;
        std::uint32_t conditions;
    };
    for (const Row& row : {Row{L"P", kShown}, Row{L"button", kShown}, Row{L"hidden", NV::LControl::kEnabled}})
    {
        const ControlRCPtr control =
            row.name == std::wstring(L"P") ? ControlRCPtr(top) : top->FindChildByName(row.name);
        ASSERT_TRUE(control) << row.name;
        // The built control already holds its starting conditions before any update.
        EXPECT_EQ(control->GetConditionsParam()->newConditions, row.conditions) << row.name;
        log->Watch(control, PointerTesting::LNotificationLog::ConditionAndValueNames());
        // Watching starts before the update, so anything UpdateConditions reported would be
        // logged.
        control->UpdateConditions();
    }
    EXPECT_TRUE(log->Take().empty());

    // Made the root only now, after the conditions were checked.
    mWindow->SetRootControl(top);
    log->Watch(Child(top, L"button"), {NV::NID_LEFT_CLICK});
    mWindow->Click(1, {20, 20});
    std::vector<std::wstring> clicks;
    for (const std::wstring& name : log->Take())
    {
        // The log also holds other names; only click notifications are compared.
        if (name.ends_with(L"CLICK"))
            clicks.push_back(name);
    }
    EXPECT_EQ(clicks, (std::vector<std::wstring>{L"button:NID_LEFT_CLICK"}));
}

TEST_F(LControlCreationTest, TopLevelControlIsVisibleWhateverItsLayoutSays)
{
    const auto descriptor = Describe(L"Test.Step", L"main");
    // Both the top-level descriptor and its child ask to be hidden.
    descriptor->GetLayout()->visible = false;
    const auto child = AddChild(descriptor, L"Test.Step", L"hidden");
    child->GetLayout()->visible = false;
    const RCPtr<LStepControl> top = BuildTopLevel(descriptor);
    // Only the top-level control's copy is forced visible; the child keeps its hidden layout.
    EXPECT_TRUE(top->GetLayout()->visible);
    EXPECT_FALSE(descriptor->GetLayout()->visible) << "the control's layout is its own copy";
    EXPECT_FALSE(Child(top, L"hidden")->GetLayout()->visible);
}

TEST_F(LControlCreationTest, ReapplyKeepsChildrenByNameAndForcesTheTextThrough)
{
    const auto look = LookTesting::Handle(
        LookTesting::Docked(LookTesting::ColourPart(0xFF203040, 1, 1), 15), nullptr,
        LookTesting::Text(LookTesting::CentredLabel(), LookTesting::ColourPart(0xFFFFFFFF, 1, 1)));
    // Each descriptor gets a two-entry list holding the same look twice, so the control ends up
    // with two looks.
    const auto withLook = [&](const RCPtr<NV::LControlDescriptor>& descriptor)
    {
        auto looks = NV::LSkinDescriptor::LookList::Create();
        looks->Append(look);
        looks->Append(look);
        descriptor->GetSkin()->SetLookList(looks);
    };
    const auto first = Describe(L"Test.Step", L"main");
    withLook(first);
    SetStrings(first, {{L"LABEL", L"Title"}});
    AddChild(first, L"Test.Step", L"keep");
    AddChild(first, L"Test.Step", L"drop");

    // The first build has the label "Title" and two children, keep and drop.
    const RCPtr<LStepControl> top = BuildTopLevel(first);
    const auto kept = Child(top, L"keep");
    const RCPtr<LStepControl> dropped = Child(top, L"drop");
    ASSERT_TRUE(kept && dropped);
    // A handler added on the live child, used to tell whether the same object and handler table
    // survive.
    kept->AddHandler(static_cast<NV::LControl::HandlerMember>(&LStepControl::OnPing), L"NID_PING");
    const auto handlers = kept->GetHandlers();
    // The number of window titles before re-applying, so a new title can be detected.
    const std::size_t titles = mWindow->titles.size();

    const auto second = Describe(L"Test.Step", L"main");
    withLook(second);
    // The second descriptor has no label: keep is matched by name, drop has no counterpart, and
    // new is added.
    AddChild(second, L"Test.Step", L"keep");
    AddChild(second, L"Test.Step", L"new");
    // Cleared so only the re-apply's creation steps are compared.
    LStepControl::Log().clear();
    EXPECT_EQ(top->CreateFromDescriptor(second), S_OK);

    EXPECT_EQ(Child(top, L"keep").Get(), kept.Get()) << "same object";
    EXPECT_EQ(kept->GetHandlers().Get(), handlers.Get()) << "same handlers";
    NV::LControl::HandlerMember member = nullptr;
    EXPECT_TRUE(handlers->Find(nullptr, NV::InternString(L"NID_PING"), member));
    EXPECT_FALSE(top->FindChildByName(L"drop"));
    // The dropped child is detached from the tree.
    EXPECT_FALSE(dropped->GetParent());
    const auto added = Child(top, L"new");
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->IsCreated());
    EXPECT_EQ(top->GetChildren().Count(), 2u);
    // The kept child now points at the second descriptor's first child entry.
    EXPECT_EQ(kept->GetDescriptor().Get(), second->GetSkin()->GetChildren()->GetAt(0)->Get());
    EXPECT_EQ(Steps(L"created"),
              (std::vector<std::wstring>{L"created keep", L"created new", L"created main"}))
        << "re-applying ends with OnCreated, the new child's own creation included";

    // The text did not change, yet the new looks and the window title have it.
    EXPECT_EQ(top->GetText(), String(L"Title"));
    ASSERT_EQ(top->LookCount(), 2u);
    for (std::int32_t i = 0; i < 2; ++i)
    {
        const auto fontText = top->GetLook(i)->GetFontText();
        ASSERT_TRUE(fontText);
        EXPECT_EQ(fontText->GetText(), String(L"Title")) << "look " << i;
    }
    ASSERT_GT(mWindow->titles.size(), titles);
    EXPECT_EQ(mWindow->titles.back(), L"Title");

    // A top-level control fills its window again.
    EXPECT_EQ(top->GetRect().width, 200.0);
    EXPECT_EQ(top->GetRect().height, 100.0);
}

// Re-applying runs changed switches through their operations, the layout still holding the old
// value; a top-level control stays visible whatever the new layout says.
TEST_F(LControlCreationTest, ReapplyRunsChangedSwitchesThroughTheirOperations)
{
    const auto first = Describe(L"Test.Step", L"main");
    AddChild(first, L"Test.Step", L"same");
    AddChild(first, L"Test.Step", L"changed");
    const RCPtr<LStepControl> top = BuildTopLevel(first);

    const auto second = Describe(L"Test.Step", L"main");
    // The new top-level layout asks to be hidden, but the control stays visible.
    second->GetLayout()->visible = false;
    AddChild(second, L"Test.Step", L"same");
    const auto changed = AddChild(second, L"Test.Step", L"changed");
    changed->GetLayout()->visible = false;
    changed->GetLayout()->enabled = false;
    // Only the changed child turns not focusable; the other controls keep it off.
    SetParams(changed, {{L"NOT_FOCUSABLE", L"true"}});
    LStepControl::Log().clear();
    // The return value is not checked here; only the logged operations and final state are.
    top->CreateFromDescriptor(second);

    // "(was on)" shows the operation runs while the layout still holds the old value; the same
    // child appears here, and main is never logged for visible.
    EXPECT_EQ(Steps(L"visible"), (std::vector<std::wstring>{L"visible changed off (was on)"}));
    EXPECT_EQ(Steps(L"enabled"), (std::vector<std::wstring>{L"enabled changed off (was on)"}));
    // The not-focusable operation runs for each control, changed or not, in order main, same,
    // changed.
    EXPECT_EQ(Steps(L"not focusable"), (std::vector<std::wstring>{L"not focusable main off (was off)",
                                                                  L"not focusable same off (was off)",
                                                                  L"not focusable changed on (was off)"}));
    // main's new layout said hidden; as a top-level control it stays visible.
    EXPECT_TRUE(top->GetLayout()->visible);
    EXPECT_FALSE(Child(top, L"changed")->GetLayout()->visible);
    EXPECT_TRUE(Child(top, L"changed")->NotFocusable());
}

// Re-applying takes the focus from the children up to the control, whether the child that held
// it comes back or not: afterwards one control has it, and a kept child can take it again.
TEST_F(LControlCreationTest, ReapplyMovesTheFocusUpToTheControl)
{
    const auto first = Describe(L"Test.Step", L"main");
    AddChild(first, L"Test.Step", L"keep");
    AddChild(first, L"Test.Step", L"drop");
    const auto second = Describe(L"Test.Step", L"main");
    AddChild(second, L"Test.Step", L"keep");

    // The focus holder is either a child that comes back or one that the second descriptor
    // removes.
    for (const wchar_t* holder : {L"keep", L"drop"})
    {
        const RCPtr<LStepControl> top = BuildTopLevel(first);
        const RCPtr<LStepControl> focused = Child(top, holder);
        focused->SetFocus(true);
        // The focus is set through the window before re-applying.
        ASSERT_EQ(mWindow->GetFocusControl().Get(), focused.Get());

        top->CreateFromDescriptor(second);
        EXPECT_TRUE(top->HasFocus()) << holder;
        // The control holds the focus itself; none of its descendants does.
        EXPECT_FALSE(top->ContainsFocus()) << holder;
        EXPECT_FALSE(focused->HasFocus()) << holder;
        EXPECT_EQ(mWindow->GetFocusControl().Get(), top.Get()) << holder;

        const auto keep = Child(top, L"keep");
        keep->SetFocus(true);
        EXPECT_EQ(mWindow->GetFocusControl().Get(), keep.Get()) << holder;
        EXPECT_TRUE(keep->HasFocus()) << holder;
        EXPECT_FALSE(top->HasFocus()) << holder;
        EXPECT_TRUE(top->ContainsFocus()) << holder;
        // The root is detached so the next round's build starts from a window with no root
        // control.
        mWindow->SetRootControl(nullptr);
    }
}

TEST_F(LControlCreationTest, ReapplyCountsAnUnclippedChildOnce)
{
    const auto withPopup = Describe(L"Test.Step", L"P");
    const auto panel = AddChild(withPopup, L"Test.Step", L"panel");
    // The popup is unclipped, and is counted by both its parent and the top-level control.
    AddChild(panel, L"Test.Step", L"popup")->GetLayout()->clip = false;
    const RCPtr<LStepControl> top = BuildTopLevel(withPopup);
    EXPECT_EQ(top->GetUnclippedDescendants(), 1);
    EXPECT_EQ(Child(top, L"panel")->GetUnclippedDescendants(), 1);

    // Each re-apply re-attaches the popup and applies its layout again: still one.
    top->CreateFromDescriptor(withPopup);
    top->CreateFromDescriptor(withPopup);
    EXPECT_EQ(top->GetUnclippedDescendants(), 1);
    EXPECT_EQ(Child(top, L"panel")->GetUnclippedDescendants(), 1);

    const auto without = Describe(L"Test.Step", L"P");
    AddChild(without, L"Test.Step", L"panel");
    // The panel returns without the popup.
    top->CreateFromDescriptor(without);
    EXPECT_EQ(top->GetUnclippedDescendants(), 0) << "the popup left with its descriptor";
}

TEST_F(LControlCreationTest, PropagateDescriptorUpdatesTheOtherInstancesOfTheIdentifier)
{
    // The third argument forms the identifier that the clones share; a different name gives a
    // different identifier, as elsewhere shows.
    const auto source = Describe(L"Test.Panel", L"x", L"Owner");
    SetStrings(source, {{L"LABEL", L"Hello"}});
    SetParams(source, {{L"WANTS_TAB", L"true"}});
    source->GetLayout()->tabStop = 3;
    auto font = NV::LFontDescriptor::Create();
    font->SetFamily(L"Arial");
    source->SetFont(font);
    source->SetFontInheritsFromParent(true);

    // Clone with an empty string keeps the source's identifier, as the assertion below checks.
    const auto sameLayout = source->Clone(L"");
    const auto otherLayout = source->Clone(L"");
    // A fresh default layout, so this target's layout differs from the source's.
    otherLayout->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
    const auto excluded = source->Clone(L"");
    const auto elsewhere = Describe(L"Test.Panel", L"y", L"Owner");
    ASSERT_EQ(sameLayout->GetIdentifier().Get(), source->GetIdentifier().Get());
    const auto heldLayout = sameLayout->GetLayout();

    NV::RCPtrArray<NV::LControlDescriptor, 1, 0> exclusions;
    exclusions.Append(source);
    exclusions.Append(excluded);
    // The identifier matches source, sameLayout, otherLayout and excluded; with source and
    // excluded excluded, two are updated.
    EXPECT_EQ(NV::LControl::PropagateDescriptor(source->GetIdentifier(), source, exclusions), 2u);

    for (const auto& target : {sameLayout, otherLayout})
    {
        ASSERT_TRUE(target->GetStringTable());
        EXPECT_NE(target->GetStringTable().Get(), source->GetStringTable().Get()) << "a copy";
        String label;
        EXPECT_TRUE(target->GetStringTable()->GetString(L"LABEL", label));
        EXPECT_EQ(label, String(L"Hello"));
        EXPECT_TRUE(target->GetCreateParams()->Equals(source->GetCreateParams()));
        EXPECT_NE(target->GetFont().Get(), font.Get()) << "each its own font copy";
        EXPECT_TRUE(target->GetFont()->Equals(font));
        EXPECT_TRUE(target->GetFontInheritsFromParent());
        EXPECT_EQ(target->GetLayout()->tabStop, 3);
    }
    // Same object as before the call: an equal layout is not replaced.
    EXPECT_EQ(sameLayout->GetLayout().Get(), heldLayout.Get()) << "an equal layout is kept";
    EXPECT_NE(otherLayout->GetLayout().Get(), source->GetLayout().Get()) << "a different one gets a copy";
    EXPECT_EQ(excluded->GetStringTable().Get(), source->GetStringTable().Get()) << "excluded: untouched";
    EXPECT_FALSE(elsewhere->GetStringTable()) << "another identifier: untouched";

    // A source without tables clears them; without font each gets a default one.
    const auto bare = Describe(L"Test.Panel", L"x", L"Owner");
    // Clears the source's font, so targets fall back to a default one.
    bare->SetFont(nullptr);
    // Three this time: bare is not in the exclusions, and the source descriptor itself now counts
    // as an instance alongside sameLayout and otherLayout.
    EXPECT_EQ(NV::LControl::PropagateDescriptor(source->GetIdentifier(), bare, exclusions), 3u);
    EXPECT_FALSE(sameLayout->GetStringTable());
    EXPECT_FALSE(sameLayout->GetCreateParams());
    ASSERT_TRUE(sameLayout->GetFont());
    // The default font carries an empty family name.
    EXPECT_TRUE(sameLayout->GetFont()->GetFamily().IsEmpty());
}

TEST_F(LControlCreationTest, PropagateSkinElementSharesLooksAndChildrenKeepingOverrides)
{
    using namespace LookTesting;
    const auto red = Handle(Docked(ColourPart(0xFFFF0000, 1, 1), 15));
    const auto blue = Handle(Docked(ColourPart(0xFF0000FF, 1, 1), 15));
    const auto green = Handle(Docked(ColourPart(0xFF00FF00, 1, 1), 15));
    // A part used as a client-part override on the target's first look.
    const auto overridePart = Docked(ColourPart(0xFF808080, 1, 1), 15);

    const auto source = Describe(L"Test.Panel", L"src", L"Owner");
    auto sourceLooks = NV::LSkinDescriptor::LookList::Create();
    sourceLooks->Append(red);
    sourceLooks->Append(blue);
    source->GetSkin()->SetLookList(sourceLooks);
    AddChild(source, L"Test.Step", L"child");

    const auto target = Describe(L"Test.Panel", L"t", L"Owner");
    auto targetLooks = NV::LSkinDescriptor::LookList::Create();
    // A clone of green with an override set, standing in for a look the target already customised.
    auto overridden = green->Clone(true);
    overridden->SetOverrides(overridePart, nullptr, nullptr);
    targetLooks->Append(overridden);
    target->GetSkin()->SetLookList(targetLooks);
    // excluded shares the class and the third argument but sits in the exclusions; otherClass has
    // a different class.
    const auto excluded = Describe(L"Test.Panel", L"e", L"Owner");
    const auto otherClass = Describe(L"Test.Other", L"o", L"Owner");

    NV::RCPtrArray<NV::LControlDescriptor, 1, 0> exclusions;
    exclusions.Append(source);
    exclusions.Append(excluded);
    const auto skinIdentifier = source->GetSkin()->GetSkinIdentifier();
    ASSERT_EQ(target->GetSkin()->GetSkinIdentifier().Get(), skinIdentifier.Get());
    // Only target is updated: source and excluded are excluded, and otherClass's skin is not
    // matched.
    EXPECT_EQ(NV::LControl::PropagateSkinElement(skinIdentifier, source->GetSkin(), exclusions), 1u);

    const auto& looks = *target->GetSkin()->GetLookList();
    ASSERT_EQ(looks.GetCount(), 2u);
    // Position 0 takes red's base while keeping the override the old look held at that position.
    EXPECT_EQ(looks.GetAt(0)->Get()->GetBase().Get(), red->GetBase().Get());
    EXPECT_EQ(looks.GetAt(0)->Get()->GetClientPartOverride().Get(), overridePart.Get())
        << "the override at the same position stays";
    EXPECT_EQ(looks.GetAt(1)->Get()->GetBase().Get(), blue->GetBase().Get());
    // Position 1 had no look in the target, so it carries no override.
    EXPECT_FALSE(looks.GetAt(1)->Get()->GetClientPartOverride());
    EXPECT_NE(looks.GetAt(0)->Get(), red.Get()) << "new handles";
    // The children list is shared by pointer, not copied.
    EXPECT_EQ(target->GetSkin()->GetChildren().Get(), source->GetSkin()->GetChildren().Get());
    EXPECT_NE(excluded->GetSkin()->GetChildren().Get(), source->GetSkin()->GetChildren().Get());
    // The other class still has no look list.
    EXPECT_FALSE(otherClass->GetSkin()->GetLookList());
}
} // namespace

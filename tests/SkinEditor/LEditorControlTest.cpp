// The base of the editor's panels and dialogs: what Initialize answers when the editor part finds
// its children or raises (a panel turns a "Runtime Error" into E_FAIL and lets the other kinds
// out, a dialog lets everything out), children found through named containers, the own handler
// table ahead of the base class's once the control is created and forgetting a distributor that
// goes, and the readings of checked buttons and whole numbers.
#include "EditorBaseTesting.h"

#include "Controls/LButton.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

namespace
{
using EditorBaseTesting::LTestEditorDialog;
using EditorBaseTesting::LTestEditorPanel;
using NV::ControlRCPtr;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

// A panel with a label "title", a container "box" holding a button "inner", and a label "later"
// inside the container too.
struct PanelTree
{
    // The default initializer of panel runs before this body, so the panel already exists when it
    // becomes the parent of each child. The title's pointer is dropped here, yet later lookups
    // still find it through the panel.
    PanelTree()
    {
        NV::MakeRC<NV::LControl>(ControlRCPtr(panel), String(L"title"));
        const auto box = NV::MakeRC<NV::LPanel>(ControlRCPtr(panel), String(L"box"));
        inner = NV::MakeRC<NV::LButton>(ControlRCPtr(box), String(L"inner"));
    }
    // The panel is made with an empty parent, so it is the root of the tree that every lookup path
    // starts from.
    RCPtr<LTestEditorPanel> panel = NV::MakeRC<LTestEditorPanel>(ControlRCPtr(), String(L"panel"));
    // The button is kept so that a lookup's result can be compared by identity with the object
    // made here.
    RCPtr<NV::LButton> inner;
};

// Each row gets a fresh PanelTree and its own onInitialize, so a failed lookup in one row cannot
// affect the next.
TEST(LEditorControlTest, InitializeAnswersForTheChildrenAndLetsAllButRuntimeErrorsOut)
{
    struct Row
    {
        const char* what;
        // Installed as onInitialize, this plays the derived editor's body, which Initialize runs
        // and whose answer or exception it passes on.
        std::function<NVRESULT(LTestEditorPanel&)> editorPart;
        NVRESULT result;        // when nothing leaves Initialize
        const char* raisedKind; // the kind that leaves it, else null
    };
    // Rows with a null raisedKind compare Initialize's answer. The other rows expect an exception
    // whose message starts with raisedKind.
    const Row rows[] = {
        {"every child there",
         [](LTestEditorPanel& p)
         {
             // The first lookup finds a direct child and the second goes through the container
             // box. Both succeed, so the part's own S_OK comes back.
             p.FindChildOnPath<NV::LControl>(L"title");
             p.FindChildOnPath<NV::LButton>(L"box/inner");
             return S_OK;
         },
         S_OK, nullptr},
        {"the editor part's own answer", [](LTestEditorPanel&) { return S_FALSE; }, S_FALSE, nullptr},
        {"a missing child",
         [](LTestEditorPanel& p)
         {
             // No child is named "subtitle", so the lookup raises and the return below is never
             // reached; the panel answers E_FAIL instead.
             p.FindChildOnPath<NV::LControl>(L"subtitle");
             return S_OK;
         },
         E_FAIL, nullptr},
        {"a child of another class",
         [](LTestEditorPanel& p)
         {
             // "title" exists but is a plain LControl, so the typed lookup fails just as it does
             // for a missing name.
             p.FindChildOnPath<NV::LButton>(L"title");
             return S_OK;
         },
         E_FAIL, nullptr},
        {"a missing container",
         [](LTestEditorPanel& p)
         {
             // The walk stops at the first segment because the panel has no child "crate".
             p.FindChildOnPath<NV::LButton>(L"crate/inner");
             return S_OK;
         },
         E_FAIL, nullptr},
        {"a Failed Result",
         [](LTestEditorPanel&)
         {
             // A failing code makes ThrowIfFailed raise a "Failed Result", which is not a Runtime
             // Error and so leaves the panel's Initialize.
             NV::ThrowIfFailed(E_OUTOFMEMORY, "Test::Bind", "tests/SkinEditor", 1);
             return S_OK;
         },
         0, "Failed Result"},
        {"a Logic Error",
         [](LTestEditorPanel&) -> NVRESULT
         { NV::ThrowLogicError(NV::ErrorText(NV::kLogicError, "", "Test::Bind", "tests/SkinEditor", 1)); },
         0, "Logic Error"},
        {"an Out of Range",
         [](LTestEditorPanel&) -> NVRESULT { NV::ThrowOutOfRange("Out of Range : Test::Bind"); }, 0,
         "Out of Range"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        PanelTree tree;
        tree.panel->onInitialize = row.editorPart;
        if (row.raisedKind == nullptr)
        {
            EXPECT_EQ(tree.panel->Initialize(), row.result);
            continue;
        }
        try
        {
            tree.panel->Initialize();
            // This is reached only when Initialize returned normally for a row that expects an
            // exception.
            ADD_FAILURE() << "nothing left Initialize";
        }
        catch (const std::exception& error)
        {
            // rfind with position 0 can only match at the start, so comparing its result with 0 is
            // a prefix test on the message.
            EXPECT_EQ(std::string(error.what()).rfind(row.raisedKind, 0), 0u) << error.what();
        }
    }

    // A dialog catches nothing: its missing child leaves Initialize as it was raised.
    const auto dialog = NV::MakeRC<LTestEditorDialog>(ControlRCPtr(), String(L"dialog"));
    // The dialog has no children at all, so this lookup raises.
    dialog->onInitialize = [](LTestEditorDialog& d)
    {
        d.FindChildOnPath<NV::LControl>(L"missing");
        return S_OK;
    };
    try
    {
        dialog->Initialize();
        ADD_FAILURE() << "the dialog swallowed the missing child";
    }
    catch (const std::runtime_error& error)
    {
        // The prefix shows the message's chain of kinds, followed by the qualified name of the
        // lookup that raised.
        EXPECT_EQ(std::string(error.what())
                      .rfind("Runtime Error : Null Pointer : Child Control Not Found : "
                             "EditorBaseTesting::LTestEditorDialog::FindChildOnPath : ",
                             0),
                  0u)
            << error.what();
    }
}

// Each slash-separated segment must name a direct child of the control reached by the segments
// before it.
TEST(LEditorControlTest, ChildrenAreFoundThroughNamedContainers)
{
    PanelTree tree;
    // path -> found (as any control)
    const std::pair<const wchar_t*, bool> paths[] = {
        {L"title", true},  {L"box", true},          {L"box/inner", true}, {L"box/title", false},
        {L"inner", false}, {L"crate/inner", false}, {L"", false},         {L"box/", false},
        {L"/box", false},  {L"box/inner/x", false},
    };
    // Trace: "inner" fails because it sits under box, not under the panel. "box/title" fails
    // because title is the panel's child. An empty path, a leading or trailing slash, or an extra
    // segment past the button also find nothing.
    for (const auto& [path, found] : paths)
        EXPECT_EQ(static_cast<bool>(tree.panel->FindChildOnPathOrNone<NV::LControl>(path)), found)
            << String(path).ToCharString().GetBuffer();
    // The lookup hands back the very button made in PanelTree, not another object.
    EXPECT_EQ(tree.panel->FindChildOnPathOrNone<NV::LButton>(L"box/inner").Get(), tree.inner.Get());
    // box is an LPanel, so asking for an LButton there gives an empty pointer; the OrNone form
    // does not raise.
    EXPECT_FALSE(tree.panel->FindChildOnPathOrNone<NV::LButton>(L"box")) << "of another class";
}

TEST(LEditorControlTest, TheOwnTableAnswersFirstOnceCreatedAndForgetsAGoingDistributor)
{
    PanelTree tree;
    // Initialize succeeds with no editor part installed, and the wiring below runs after it.
    ASSERT_EQ(tree.panel->Initialize(), S_OK);
    // The same button seen as a distributor serves as the sender for the direct calls to
    // OnDistributorGoingAway and OnNotification.
    const NV::NotificationDistributorRCPtr button(
        static_cast<NV::LNotificationDistributor*>(tree.inner.Get()));
    ASSERT_EQ(
        tree.panel->Subscribe(&LTestEditorPanel::OnChildClick, ControlRCPtr(tree.inner), NV::NID_LEFT_CLICK),
        S_OK);
    // An empty control is refused with E_INVALIDARG rather than raising.
    EXPECT_EQ(tree.panel->Subscribe(&LTestEditorPanel::OnChildClick, ControlRCPtr(), NV::NID_LEFT_CLICK),
              E_INVALIDARG);
    // The editors' wiring skips a part the skin left out, but a part that cannot be heard raises.
    EXPECT_NO_THROW(
        tree.panel->SubscribeIfPresent(&LTestEditorPanel::OnChildClick, ControlRCPtr(), NV::NID_LEFT_CLICK));
    // The control is present, but a null notification name cannot be heard, so this form raises.
    EXPECT_THROW(
        tree.panel->SubscribeIfPresent(&LTestEditorPanel::OnChildClick, ControlRCPtr(tree.inner), nullptr),
        std::exception);

    tree.inner->PostNotificationNamed(NV::NID_LEFT_CLICK);
    EXPECT_EQ(tree.panel->clicks, 0) << "not before the control is created";
    tree.panel->SetCreated(true);
    // The same post after SetCreated(true) now reaches OnChildClick through the own table.
    tree.inner->PostNotificationNamed(NV::NID_LEFT_CLICK);
    EXPECT_EQ(tree.panel->clicks, 1);

    // The entry for this sender and name is erased, so delivering the click by hand afterwards
    // finds no handler.
    tree.panel->OnDistributorGoingAway(button, NV::NID_LEFT_CLICK);
    const auto click = NV::LNotification::Create(NV::NID_LEFT_CLICK);
    tree.panel->OnNotification(button, NV::ConstNotificationRCPtr(click));
    EXPECT_EQ(tree.panel->clicks, 1) << "the going distributor's entry is erased";
}

TEST(LEditorControlTest, AHandlerAnsweringZeroLeavesTheNotificationToTheBaseClass)
{
    // The dialog's own Cancel handling is the base class's: it ends the dialog with 2.
    for (const NVRESULT answer : {NVRESULT{1}, NVRESULT{0}})
    {
        SCOPED_TRACE(answer);
        const auto dialog = NV::MakeRC<LTestEditorDialog>(ControlRCPtr(), String(L"dialog"));
        // The name "buttonCancel" is what makes the base class treat this button's click as
        // Cancel.
        const auto ok = NV::MakeRC<NV::LButton>(ControlRCPtr(dialog), String(L"buttonCancel"));
        // clickAnswer is the value OnChildClick returns to the notification dispatch.
        dialog->clickAnswer = answer;
        dialog->onInitialize = [ok](LTestEditorDialog& d)
        {
            return d.Subscribe(&LTestEditorDialog::OnChildClick, ControlRCPtr(ok), NV::NID_LEFT_CLICK);
        };
        // The editor part returns Subscribe's answer, so S_OK here also means the subscription was
        // accepted.
        ASSERT_EQ(dialog->Initialize(), S_OK);
        // Both the dialog and the button are marked created before the click is posted.
        dialog->SetCreated(true);
        ok->SetCreated(true);
        ok->PostNotificationNamed(NV::NID_LEFT_CLICK);
        EXPECT_EQ(dialog->clicks, 1);
        // Trace: an answer of 1 keeps the notification, so the result stays 0. An answer of 0
        // passes it to the base class's Cancel, which ends the dialog with 2. The own handler runs
        // in both cases.
        EXPECT_EQ(dialog->GetResult(), answer == 0 ? 2 : 0);
    }
}

TEST(LEditorControlTest, CheckedFromOneHalfAndWholeNumbersRoundedAwayFromZeroAndSaturated)
{
    // The threshold 0.5 is inclusive: 0.4999 reads unchecked, 0.5 reads checked, and negative
    // values read unchecked.
    const std::pair<double, bool> checked[] = {
        {0.0, false}, {0.4999, false}, {0.5, true}, {1.0, true}, {-1.0, false}};
    for (const auto& [value, expected] : checked)
        EXPECT_EQ(LTestEditorPanel::IsChecked(value), expected) << value;
    const auto button = NV::MakeRC<NV::LButton>(ControlRCPtr(), String(L"button"));
    // A freshly made button reads unchecked, and an empty control pointer also reads unchecked
    // instead of raising.
    EXPECT_FALSE(LTestEditorPanel::IsChecked(ControlRCPtr(button)));
    EXPECT_FALSE(LTestEditorPanel::IsChecked(ControlRCPtr()));

    // Halves round away from zero (2.5 gives 3, -2.5 gives -3, -0.5 gives -1). Values beyond the
    // int32 range clamp to its ends instead of overflowing.
    const std::pair<double, std::int32_t> whole[] = {
        {2.5, 3},
        {-2.5, -3},
        {2.4999, 2},
        {-0.5, -1},
        {0.49, 0},
        {1e12, std::numeric_limits<std::int32_t>::max()},
        {-1e12, std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& [value, expected] : whole)
        EXPECT_EQ(LTestEditorPanel::ToWholeNumber(value), expected) << value;
}
} // namespace

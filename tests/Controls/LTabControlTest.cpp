// The tab control built from a skin text with three tabs (buttons "one", "two", "three" in
// "buttonHolder", pages of the same names in "pageHolder"), clicked through the harness's mouse:
// the order of its notifications and of the pages' visibility for a change of tab, a refusal, a
// redirect, the current tab again and a name that is no tab; the focus given to the current
// page; a descriptor applied again; and tab controls that cannot initialise.
#include "Controls/LTabControl.h"

#include "Controls/LButton.h"
#include "Controls/LPanel.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace TabControlTesting
{
using ControlTesting::LSkinHarness;
using NV::ControlRCPtr;
using NV::LTabControl;
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using Log = std::vector<std::wstring>;
using String = NV::StringT<wchar_t, char>;

// The skin's shared colorizer, part and look "L", without braces so that Skin can splice them in
// right after its opening brace; the look's client part fills the control with zero offsets.
const std::string kTabElements = R"(
    "colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"}],
    "parts": [{"name": "Fill", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Grey"}],
    "looks": [{"name": "L", "clientPart": {"name": "Fill", "offsetLeft": 0, "offsetTop": 0,
                                          "offsetRight": 0, "offsetBottom": 0}}])";

// Builds one sub-control record as a JSON object, with name, class, skin and layout always present
// and "createParams" only when params is given.
std::string Record(const char* name, const char* className, const char* skin, const std::string& layout,
                   const std::string& params = "")
{
    // The layout is spliced unquoted, so it must already be a JSON value, as Json::Layout returns.
    std::string record = std::string(R"({"name": ")") + name + R"(", "class": ")" + className +
                         R"(", "skin": ")" + skin + R"(", "layout": )" + layout;
    // An empty params string leaves the "createParams" key out entirely rather than writing an
    // empty value.
    if (!params.empty())
        record += R"(, "createParams": )" + params;
    return record + "}";
}

// A tab button at column i (100 pixels each), a radio button that sets its own value.
std::string TabButton(const char* name, int i)
{
    // Column i starts at x = 100i, so the buttons cover 0..99, 100..199 and 200..299 across the
    // 30-pixel button holder; ClickTab aims at x = 50 + 100i, the middle of each.
    return Record(name, "Framework.Button", "Tab", Json::Layout(100.0 * i, 0, 100, 30, 0, -1),
                  Json::Params({{"IS_RADIO", "true"}, {"AUTO_VALUE_SET", "true"}}));
}

// A page panel with skin "Page", which holds the focusable "field" that the focus checks expect.
std::string Page(const char* name)
{
    // Each page takes the page holder's whole 300 by 170 area, so only visibility tells the pages
    // apart on screen.
    return Record(name, "Framework.Panel", "Page", Json::Layout(0, 0, 300, 170));
}

// The skin "Tabs" of a tab control with the holders given; the page holds one focusable field.
std::string Skin(const std::string& holders)
{
    // The holders go into the tab control's subControls; skin "S" places "tabs" at 300 by 200 and
    // "other" in its bottom-right corner, which is only built when a test creates it by name.
    // "Empty" is a panel skin with no children.
    return "{" + kTabElements + R"(, "controls": [
        {"class": "Framework.TabControl", "skin": "Tabs", "lookList": ["L"], "subControls": [)" +
           holders + R"(]},
        {"class": "Framework.Panel", "skin": "Buttons", "lookList": ["L"], "subControls": [)" +
           TabButton("one", 0) + "," + TabButton("two", 1) + "," + TabButton("three", 2) + R"(]},
        {"class": "Framework.Panel", "skin": "Pages", "lookList": ["L"], "subControls": [)" +
           Page("one") + "," + Page("two") + "," + Page("three") + R"(]},
        {"class": "Framework.Panel", "skin": "Page", "lookList": ["L"], "subControls": [)" +
           Record("field", "Framework.Button", "Tab", Json::Layout(10, 10, 80, 20, 0, 0)) + R"(]},
        {"class": "Framework.Panel", "skin": "Empty", "lookList": ["L"]},
        {"class": "Framework.Button", "skin": "Tab", "lookList": ["L"]}],
        "skins": [{"name": "S", "subControls": [)" +
           Record("tabs", "Framework.TabControl", "Tabs", Json::Layout(0, 0, 300, 200)) + "," +
           Record("other", "Framework.Button", "Tab", Json::Layout(290, 190, 10, 10, 1, 1)) + "]}]}";
}

// The button holder is the top 30-pixel strip of the 300 by 200 tab control.
const std::string kButtonHolder =
    Record("buttonHolder", "Framework.Panel", "Buttons", Json::Layout(0, 0, 300, 30));
// The page holder sits just below the buttons (y = 30) and fills the remaining 170 pixels.
const std::string kPageHolder =
    Record("pageHolder", "Framework.Panel", "Pages", Json::Layout(0, 30, 300, 170));

// Records the tab control's notifications with their payloads and the pages' visibility changes,
// and can run a step inside "NID_TAB_BECOMING_UNSELECTED".
class LTabLog : public NV::LNotificationReceiver
{
public:
    // Needs a "pageHolder" that holds "one", "two" and "three"; the Fixture calls this only after
    // checking that both holders exist.
    void Watch(const RCPtr<LTabControl>& tabs)
    {
        // The receiver registers itself through a reference-counted pointer to this object.
        const RCPtr<NV::LNotificationReceiver> self(this);
        for (const wchar_t* name :
             {NV::NID_TAB_BUTTON_CLICKED, NV::NID_TAB_BECOMING_UNSELECTED, NV::NID_TAB_SELECTED})
            EXPECT_GE(tabs->RegisterForNotification(self, name), 0);
        // Each page reports its own visibility changes, so the log interleaves page entries with
        // the tab control's notifications in the order they are sent.
        for (const wchar_t* page : {L"one", L"two", L"three"})
            EXPECT_GE(tabs->FindChildByName(L"pageHolder")
                          ->FindChildByName(page)
                          ->RegisterForNotification(self, NV::NID_VISIBLITY_CONDITION_CHANGE),
                      0);
    }
    // Turns each notification into one text entry that begins with the sender's name, for example
    // "tabs leaving 0 for 1", "one hidden" or "tabs selected two".
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr& sender,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        // A sender that is not a control is logged as "?".
        const auto* control = dynamic_cast<const NV::LControl*>(sender.Get());
        std::wstring entry = control ? std::wstring(control->GetName().GetBuffer()) : L"?";
        const std::wstring id = notification->GetID();
        const NV::LRefCountedObject* payload = notification->GetPayload().Get();
        // Visibility entries read the page's visibility at the moment it is notified, not a
        // payload.
        if (id == NV::NID_VISIBLITY_CONDITION_CHANGE)
        {
            // Reads the page's visibility when the notification arrives, giving "shown" or
            // "hidden" after the page name.
            entry += control->IsVisible(false) ? L" shown" : L" hidden";
        }
        else if (auto* params = dynamic_cast<NV::LTabBecomingUnselectedParams*>(
                     const_cast<NV::LRefCountedObject*>(payload)))
        {
            // The entry is built before redirect runs, so it records the request as it arrived;
            // any change the hook makes shows up only in what the tab control does next.
            entry += L" leaving " + std::to_wstring(params->current) + L" for " +
                     std::to_wstring(params->requested);
            // The hook changes the payload in place; that is how a receiver refuses or redirects a
            // change of tab.
            if (redirect)
                redirect(*params);
        }
        else
        {
            // For clicks and selections the payload is named when it is a control, and "none" is
            // written otherwise; buttons and pages share names, so the entry does not say which of
            // the two it was.
            const auto* with = dynamic_cast<const NV::LControl*>(payload);
            entry += (id == NV::NID_TAB_SELECTED ? L" selected " : L" clicked ") +
                     (with ? std::wstring(with->GetName().GetBuffer()) : L"none");
        }
        // The entry is appended only after any redirect has run.
        log.push_back(entry);
        return S_OK;
    }
    // Unregisters for that id when the distributor goes away.
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }
    // Swapping hands back every entry so far and leaves the log empty, so each check sees only
    // what happened since the previous Take.
    Log Take()
    {
        Log taken;
        taken.swap(log);
        return taken;
    }

    // Entries in arrival order.
    Log log;
    // When set, it runs on each "becoming unselected" payload and may change requested.
    std::function<void(NV::LTabBecomingUnselectedParams&)> redirect;
};

// A tab control built from Skin(holders) in its own harness, with heard watching it when both
// holders are present.
struct Fixture
{
    // By default both holders are present; the initialisation test passes one holder, or one with
    // no buttons.
    explicit Fixture(const std::string& holders = kButtonHolder + "," + kPageHolder) : harness(Skin(holders))
    {
        // The three classes are registered before Create builds "tabs" and its children.
        harness.Register<LTabControl>();
        harness.Register<NV::LPanel>();
        harness.Register<NV::LButton>();
        // Create can return null; every test asserts on tabs before using it.
        tabs = harness.Create<LTabControl>(L"tabs");
        if (tabs && tabs->FindChildByName(L"pageHolder") && tabs->FindChildByName(L"buttonHolder"))
            heard->Watch(tabs);
    }
    // Clicks the tab button at column i.
    void ClickTab(int i) { harness.window->Click(1, {50 + 100 * i, 15}); }
    // Assumes "buttonHolder" exists.
    ControlRCPtr Button(const wchar_t* name)
    {
        return tabs->FindChildByName(L"buttonHolder")->FindChildByName(name);
    }
    // The focused control as "parent.name", for example "three.field" for the field on page three
    // or "root.other"; the name alone when it has no parent, and "(none)" when nothing has focus.
    std::wstring Focus() const
    {
        const ControlRCPtr focus = harness.window->GetFocusControl();
        if (!focus)
            return L"(none)";
        const std::wstring name = focus->GetName().GetBuffer();
        return focus->GetParent() ? std::wstring(focus->GetParent()->GetName().GetBuffer()) + L"." + name
                                  : name;
    }
    // The names of the visible pages in tab order, joined together: "one" when only the first
    // shows, empty when none does.
    std::wstring Shown()
    {
        std::wstring shown;
        for (const wchar_t* page : {L"one", L"two", L"three"})
            if (tabs->FindChildByName(L"pageHolder")->FindChildByName(page)->IsVisible(false))
                shown += page;
        return shown;
    }

    // Declared first, so it is built before tabs and heard.
    LSkinHarness harness;
    // Null when creation fails.
    RCPtr<LTabControl> tabs;
    // A default member initializer runs before the constructor body, so heard already exists when
    // the constructor calls Watch.
    const RCPtr<LTabLog> heard = NV::MakeRC<LTabLog>();
};

// Each row clicks one button on a fresh tab control that starts on tab one, then checks the full
// log, the current tab, the visible page, the focus and the buttons' values.
TEST(LTabControlTest, AChangeOfTabIsAnnouncedThenCarriedOutInOrder)
{
    // clicked is the button's column, log is the whole expected log, current is the tab expected
    // afterwards and focus is the expected Focus() text.
    struct Row
    {
        const char* what;
        std::function<void(NV::LTabBecomingUnselectedParams&)> redirect;
        int clicked;
        Log log;
        const wchar_t* current;
        const wchar_t* focus;
    };
    // The refusal sets requested back to current, so nothing is hidden or shown and "one" is
    // selected again. The redirect gets a second announcement for its new target, 2; its check for
    // 1 leaves that second request alone.
    const Row rows[] = {
        {"clicking the second of three",
         nullptr,
         1,
         {L"tabs clicked two", L"tabs leaving 0 for 1", L"one hidden", L"two shown", L"tabs selected two"},
         L"two",
         L"two.field"},
        {"a receiver refuses: the current tab is selected once more",
         [](NV::LTabBecomingUnselectedParams& p) { p.requested = p.current; },
         1,
         {L"tabs clicked two", L"tabs leaving 0 for 1", L"tabs selected one"},
         L"one",
         L"one.field"},
        {"a receiver redirects to the third tab",
         [](NV::LTabBecomingUnselectedParams& p)
         {
             // Without this check, the second announcement (0 for 2) would be rewritten as well.
             if (p.requested == 1)
                 p.requested = 2;
         },
         1,
         {L"tabs clicked two", L"tabs leaving 0 for 1", L"tabs leaving 0 for 2", L"one hidden",
          L"three shown", L"tabs selected three"},
         L"three",
         L"three.field"},
        {"the current tab again: no announcement, the page shown again",
         nullptr,
         0,
         {L"tabs clicked one", L"tabs selected one"},
         L"one",
         L"one.field"},
    };
    // Each row gets its own Fixture, so no row inherits another row's selection or hook.
    for (const Row& row : rows)
    {
        // A fresh fixture per row starts on tab one with no redirect set.
        Fixture f;
        ASSERT_TRUE(f.tabs);
        // Before the click, only the first page is visible.
        EXPECT_EQ(f.Shown(), L"one") << row.what;
        // Set after construction, so it affects only the click below.
        f.heard->redirect = row.redirect;
        // Clicks at (50 + 100 * clicked, 15); for row 1 that is (150, 15), inside button "two".
        f.ClickTab(row.clicked);
        // Take returns everything logged since Watch was called in the fixture.
        EXPECT_EQ(f.heard->Take(), row.log) << row.what;
        EXPECT_EQ(f.tabs->GetCurrentTabName(), String(row.current)) << row.what;
        EXPECT_EQ(f.Shown(), row.current) << row.what;
        EXPECT_EQ(f.Focus(), row.focus) << row.what;
        // The current tab's button shows as on, the others as off, whatever was clicked.
        std::wstring on;
        // A value of 0.5 or more counts as the button being on.
        for (const wchar_t* button : {L"one", L"two", L"three"})
            if (f.Button(button)->GetValue() >= 0.5)
                on += button;
        EXPECT_EQ(on, row.current) << row.what;
    }
}

TEST(LTabControlTest, ANameThatIsNoTabChangesNothing)
{
    Fixture f;
    ASSERT_TRUE(f.tabs);
    // An unknown name still sends the announcement, with requested -1, and then returns
    // E_INVALIDARG.
    EXPECT_EQ(f.tabs->SelectTab(L"four"), E_INVALIDARG);
    // Only the announcement is logged: no page changes visibility and nothing is selected.
    EXPECT_EQ(f.heard->Take(), (Log{L"tabs leaving 0 for -1"}));
    // The current tab stays "one".
    EXPECT_EQ(f.tabs->GetCurrentTabName(), String(L"one"));
    EXPECT_EQ(f.Shown(), L"one");

    // A receiver may still send it to a tab (counted in Tab order).
    f.heard->redirect = [](NV::LTabBecomingUnselectedParams& p)
    {
        if (p.requested < 0)
            p.requested = 1;
    };
    // The redirected request succeeds even though the name it started from is not a tab.
    EXPECT_EQ(f.tabs->SelectTab(L"four"), S_OK);
    // The redirect landed on index 1, which is "two".
    EXPECT_EQ(f.tabs->GetCurrentTabName(), String(L"two"));

    // The lookups of a name or an index that is no tab find nothing.
    EXPECT_EQ(f.tabs->IndexOfTab(L"four"), -1);
    EXPECT_FALSE(f.tabs->GetPageByName(L"four"));
    EXPECT_FALSE(f.tabs->GetButtonByName(L"four"));
    // There are three tabs, so indices 0 to 2 are the only valid ones.
    EXPECT_FALSE(f.tabs->GetButtonAt(3));
    EXPECT_FALSE(f.tabs->GetButtonAt(-1));
    // An index out of range fails with E_FAIL, where an unknown name failed with E_INVALIDARG.
    EXPECT_EQ(f.tabs->SelectTabAt(3), E_FAIL);
    // The failed SelectTabAt leaves the current page at index 1 ("two"), selected by the redirect
    // above.
    EXPECT_EQ(f.tabs->GetCurrentPage().Get(), f.tabs->GetPageAt(1).Get());
}

// Showing the tab control again must move the focus onto the current page's field, even when the
// focus sits elsewhere.
TEST(LTabControlTest, BecomingVisibleFocusesTheCurrentPage)
{
    Fixture f;
    ASSERT_TRUE(f.tabs);
    // Page three becomes the current page before the control is hidden.
    f.tabs->SelectTab(L"three");
    // The tab control is hidden while page three is current.
    f.tabs->SetVisible(false);
    // The focus is elsewhere, where showing the tab control alone would leave it.
    const ControlRCPtr other = f.harness.Create(L"other");
    // Moves the focus outside the tab control before it is shown again.
    other->SetFocus(true);
    EXPECT_EQ(f.Focus(), L"root.other");
    // Showing the tab control again should pull the focus onto the current page.
    f.tabs->SetVisible(true);
    // The focus moves to the field on page three, the current page.
    EXPECT_EQ(f.Focus(), L"three.field");
}

// Re-applying the control's own descriptor must end with the same tab selected and only its page
// showing.
TEST(LTabControlTest, ADescriptorAppliedAgainKeepsTheSelection)
{
    Fixture f;
    ASSERT_TRUE(f.tabs);
    // The current tab is now two.
    f.tabs->SelectTab(L"two");
    // Discards the selection's entries so that only the re-application's entries are checked
    // below.
    f.heard->Take();
    // The descriptor shows every page; the selection hides all but the current one again.
    f.tabs->CreateFromDescriptor(f.tabs->GetDescriptor());
    // The selection survives recreation from the descriptor.
    EXPECT_EQ(f.tabs->GetCurrentTabName(), String(L"two"));
    // Only page two is visible again.
    EXPECT_EQ(f.Shown(), L"two");
    const Log log = f.heard->Take();
    // Guards the back() call below.
    ASSERT_FALSE(log.empty());
    // Only the last entry is checked; whatever the rebuild logs before it is not.
    EXPECT_EQ(log.back(), L"tabs selected two");
}

// Each row builds a tab control that lacks one part: the page holder, the button holder, or any
// tab button.
TEST(LTabControlTest, WithoutAHolderOrAFirstTabItCannotInitialise)
{
    struct Row
    {
        const char* what;
        std::string holders;
    };
    // A button holder built from the childless "Empty" panel skin, so it exists but holds no tab
    // buttons.
    const std::string noButtons =
        Record("buttonHolder", "Framework.Panel", "Empty", Json::Layout(0, 0, 300, 30));
    // In the first two rows a holder is missing, so the Fixture never calls Watch; with noButtons
    // both holders exist and Watch runs.
    for (const Row& row : {Row{"no page holder", kButtonHolder}, Row{"no button holder", kPageHolder},
                           Row{"no tab button", noButtons + "," + kPageHolder}})
    {
        // Each row builds its own harness from the holders given.
        Fixture f(row.holders);
        // Creation still succeeds; it is Initialize that fails.
        ASSERT_TRUE(f.tabs) << row.what;
        // Initialize fails with E_FAIL for each of the three setups.
        EXPECT_EQ(f.tabs->Initialize(), E_FAIL) << row.what;
        // No tab becomes current, so the name is empty.
        EXPECT_EQ(f.tabs->GetCurrentTabName(), String()) << row.what;
        // Selecting by name fails with some negative result in each setup.
        EXPECT_LT(f.tabs->SelectTab(L"one"), 0) << row.what;
        // No click is heard: a click on a tab button selects nothing.
        f.ClickTab(1);
        // The click leaves no tab selected.
        EXPECT_EQ(f.tabs->GetCurrentTabName(), String()) << row.what;
    }
}
} // namespace TabControlTesting

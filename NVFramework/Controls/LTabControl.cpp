/*
 * Runs a tab panel from two named children: buttonHolder, whose buttons are the tabs, and
 * pageHolder, whose children are pages matched to buttons by name. The current tab is kept only as
 * mCurrentTabName, and its index is found each time by searching the buttons. SelectTab is the one
 * path that changes the selection. It asks receivers through NID_TAB_BECOMING_UNSELECTED, hides
 * the other pages, records the name, shows the page and posts NID_TAB_SELECTED. Clicks and
 * SelectTabAt lead into it, and without both holders it fails.
 */
#include "Controls/LTabControl.h"

#include "Controls/LButton.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"

#include <stdexcept>

namespace NV
{
namespace
{
const wchar_t* const kButtonHolderName = L"buttonHolder";
const wchar_t* const kPageHolderName = L"pageHolder";
} // namespace

LTabControl::LTabControl(const ControlRCPtr& parent, const String& name) : LPanel(parent, name) {}

NVRESULT LTabControl::OnNotification(const NotificationDistributorRCPtr& sender,
                                     const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LPanel>(mTabHandlers, sender, notification);
}

NVRESULT LTabControl::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                             const wchar_t* id)
{
    EraseOwnHandlers(mTabHandlers, distributor, id);
    return LPanel::OnDistributorGoingAway(distributor, id);
}

void LTabControl::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    const ControlRCPtr hold(this);
    // Only on the change into visible, inside a root window and with a current tab; the page gets
    // focus before the panel's own handling.
    if (conditions && (conditions->newConditions & kVisible) != 0 &&
        (conditions->oldConditions & kVisible) == 0 && GetTopRootWindowRef() && !mCurrentTabName.IsEmpty())
    {
        // A tab without a page has nothing to focus.
        if (const ControlRCPtr page = GetPageByName(mCurrentTabName))
            page->SetFocus(true);
    }
    LPanel::OnConditionsChanged(conditions);
}

NVRESULT LTabControl::CreateFromDescriptor(const RCPtr<LControlDescriptor>& descriptor)
{
    const NVRESULT result = LPanel::CreateFromDescriptor(descriptor);
    // The new descriptor may show or hide pages: the selection decides again.
    if (IsCreated())
        SelectTab(mCurrentTabName);
    return result;
}

NVRESULT LTabControl::Initialize()
{
    if (LPanel::Initialize() < 0)
        return E_FAIL;
    // If either holder is missing, SelectTabAt(0) fails with E_FAIL and Initialize returns before
    // any click handler is registered.
    mButtonHolder = FindChildByName(kButtonHolderName);
    mPageHolder = FindChildByName(kPageHolderName);
    // Selected before any click is heard, so that no receiver sees a change from nothing.
    const NVRESULT result = SelectTabAt(0);
    if (result < 0)
        return result;
    mTabHandlers = MakeRC<OwnHandlers>(this);
    const ChildControlList& buttons = mButtonHolder->GetChildren();
    for (std::uint32_t i = 0; i < buttons.Count(); ++i)
    {
        const ControlRCPtr child = buttons.GetAt(i, kInsertionOrder);
        // Only LButton children get a click handler; any failed registration ends Initialize with
        // E_FAIL.
        if (dynamic_cast<LButton*>(child.Get()) == nullptr)
            continue;
        const NotificationDistributorRCPtr button(static_cast<LNotificationDistributor*>(child.Get()));
        if (mTabHandlers->RegisterForNotification(&LTabControl::OnTabButtonClicked, button, NID_LEFT_CLICK) <
            0)
            return E_FAIL;
    }
    return result;
}

std::int32_t LTabControl::GetTabCount()
{
    return mButtonHolder ? static_cast<std::int32_t>(mButtonHolder->GetChildren().Count()) : 0;
}

std::int32_t LTabControl::IndexOfTab(const String& name)
{
    if (!mButtonHolder)
        return -1;
    const ChildControlList& buttons = mButtonHolder->GetChildren();
    // The search runs from the last button down, so with duplicate names the last one's index is
    // returned; an unknown name gives -1.
    for (std::uint32_t i = buttons.Count(); i-- > 0;)
    {
        if (buttons.GetAt(i, kInsertionOrder)->GetName() == name)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

LControl::String LTabControl::GetTabName(std::int32_t index)
{
    if (!mButtonHolder)
        return String();
    // The index counts buttons in insertion order.
    return mButtonHolder->GetChildren().GetAt(static_cast<std::uint32_t>(index), kInsertionOrder)->GetName();
}

std::int32_t LTabControl::GetCurrentTabIndex()
{
    return IndexOfTab(mCurrentTabName);
}

ControlRCPtr LTabControl::GetCurrentPage()
{
    const std::int32_t index = GetCurrentTabIndex();
    // The page is the pageHolder child at the same insertion index as the current button, not the
    // one found by name as in GetPageByName; an index out of range gives none.
    if (!mPageHolder || index < 0 || static_cast<std::uint32_t>(index) >= mPageHolder->GetChildren().Count())
        return ControlRCPtr();
    return mPageHolder->GetChildren().GetAt(static_cast<std::uint32_t>(index), kInsertionOrder);
}

LControl::String LTabControl::GetCurrentTabName()
{
    return mCurrentTabName;
}

ControlRCPtr LTabControl::GetPageByName(const String& name)
{
    // Only names that belong to a tab button find a page.
    if (!mPageHolder || IndexOfTab(name) < 0)
        return ControlRCPtr();
    return mPageHolder->FindChild(name);
}

ControlRCPtr LTabControl::GetPageAt(std::int32_t index)
{
    return GetPageByName(GetTabName(index));
}

ControlRCPtr LTabControl::GetButtonByName(const String& name)
{
    const std::int32_t index = IndexOfTab(name);
    if (index < 0)
        return ControlRCPtr();
    return mButtonHolder->GetChildren().GetAt(static_cast<std::uint32_t>(index), kInsertionOrder);
}

ControlRCPtr LTabControl::GetButtonAt(std::int32_t index)
{
    // A negative index cast to unsigned, e.g. -1 to 4294967295, fails this check. A count of 0
    // from a missing holder fails it too.
    if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(GetTabCount()))
        return ControlRCPtr();
    return mButtonHolder->GetChildren().GetAt(static_cast<std::uint32_t>(index), kInsertionOrder);
}

NVRESULT LTabControl::SelectTab(const String& name)
{
    if (!mButtonHolder || !mPageHolder)
        return E_FAIL;
    const ControlRCPtr hold(this);
    // The name may be the current one, which the selection overwrites.
    const String chosen = name;
    const std::int32_t current = GetCurrentTabIndex();
    const std::int32_t requested = IndexOfTab(chosen);
    // Receivers are not asked when nothing is current or the same tab is chosen again. A name that
    // is not a tab gives -1 here, and receivers are still asked before E_INVALIDARG.
    if (current >= 0 && current != requested)
    {
        const RCPtr<LTabBecomingUnselectedParams> params =
            MakeRC<LTabBecomingUnselectedParams>(current, requested);
        // A changed request goes through SelectTabAt, which enters SelectTab again and may ask the
        // receivers once more.
        PostNotificationNamed(NID_TAB_BECOMING_UNSELECTED, params);
        // A receiver that changed the request redirects the selection; counted in Tab order.
        if (params->requested != requested)
            return SelectTabAt(params->requested);
    }
    // A name that is not a tab would leave every page hidden and the selection on nothing.
    if (requested < 0)
        return E_INVALIDARG;
    for (std::int32_t i = GetTabCount(); i-- > 0;)
    {
        if (i == requested)
            continue;
        if (const ControlRCPtr page = GetPageAt(i))
            page->SetVisible(false);
    }
    // OnTabSelected runs after the name is recorded and the other pages are hidden, but before the
    // new page is shown.
    mCurrentTabName = chosen;
    OnTabSelected(requested);
    if (const ControlRCPtr page = GetPageAt(requested))
        page->SetVisible(true);
    // The page is found by insertion index, through GetCurrentPage.
    PostNotificationNamed(NID_TAB_SELECTED, GetCurrentPage());
    return S_OK;
}

NVRESULT LTabControl::SelectTabAt(std::int32_t index)
{
    // The unsigned cast also rejects negative indexes.
    if (!mButtonHolder || static_cast<std::uint32_t>(index) >= mButtonHolder->GetChildren().Count())
        return E_FAIL;
    const ControlRCPtr child =
        mButtonHolder->GetChildren().GetAt(static_cast<std::uint32_t>(index), kTabOrder);
    // A child that is not a button cannot be selected, so the result is E_FAIL.
    if (dynamic_cast<LButton*>(child.Get()) == nullptr)
        return E_FAIL;
    return SelectTab(child->GetName());
}

void LTabControl::OnTabSelected(std::int32_t) {}

NVRESULT LTabControl::OnTabButtonClicked(const NotificationDistributorRCPtr& sender,
                                         const ConstNotificationRCPtr&)
{
    const ControlRCPtr button(dynamic_cast<LControl*>(sender.Get()));
    // A sender that is not a control is ignored.
    if (!button)
        return 1;
    const ControlRCPtr hold(this);
    const String name = button->GetName();
    const std::int32_t index = IndexOfTab(name);
    // Only a click on a tab button is announced, but SelectTab runs either way.
    if (index >= 0)
        PostNotificationNamed(NID_TAB_BUTTON_CLICKED, button);
    SelectTab(name);
    // The index is read after SelectTab, since a refusal or a redirect may leave another tab
    // current. For example, a click on tab 2 redirected to tab 0 sets button 0 on below.
    const std::int32_t current = GetCurrentTabIndex();
    if (current < 0)
        return 1;
    // Refused or sent elsewhere: the clicked button may show as on, the current one must.
    if (current != index)
        mButtonHolder->GetChildren()
            .GetAt(static_cast<std::uint32_t>(current), kInsertionOrder)
            ->SetValue(1.0);
    if (const ControlRCPtr page = GetPageAt(current))
        page->SetFocus(true);
    // 1 is returned on every path.
    return 1;
}
} // namespace NV

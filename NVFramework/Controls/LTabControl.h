#pragma once
// LTabControl: a panel that shows one of several pages at a time, chosen with a row of tab
// buttons. The skin supplies both rows as children: "buttonHolder" holds the tab buttons and
// "pageHolder" the pages, each page named as its button. A tab is known by its button's name,
// and the selection is held only as that name, so adding or reordering buttons moves the current
// index with it.
//
// A change of tab is announced before it happens: "NID_TAB_BECOMING_UNSELECTED" carries the
// index being left and the one asked for, which a receiver may change (back to the current one
// to refuse, or to another tab to redirect); "NID_TAB_SELECTED" follows with the new page. Tab
// indexes count the buttons in insertion order, except SelectTabAt, which counts them in Tab
// order, as a redirect does.
#include "Controls/LPanel.h"

#include <cstdint>

namespace NV
{
// The payload of "NID_TAB_BECOMING_UNSELECTED": the tab being left and the tab asked for (-1 for
// a name that is not a tab). A receiver may change requested.
class LTabBecomingUnselectedParams : public virtual LRefCountedObject
{
public:
    LTabBecomingUnselectedParams(std::int32_t current, std::int32_t requested)
        : current(current), requested(requested)
    {
    }

    std::int32_t current;
    std::int32_t requested;
};

class LTabControl : public LPanel
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.TabControl";

    LTabControl(const ControlRCPtr& parent, const String& name);

    // Once created, the tab control's own handlers first, then the panel's.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // Becoming visible in a window gives the current page the keyboard focus.
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // A descriptor applied again to a built tab control selects the current tab once more, so
    // that the pages' visibility follows the selection rather than the new descriptor.
    NVRESULT CreateFromDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    // The panel's, then both holders bound and the first tab in Tab order selected; only then
    // are the buttons' clicks subscribed. A missing holder or first tab fails it (E_FAIL).
    NVRESULT Initialize() override;

    // --- The tab control's own operations -------------------------------------------------------
    // The number of tab buttons; 0 without buttonHolder.
    virtual std::int32_t GetTabCount();
    // The insertion index of the button of that exact name, searched from the last; -1 when none
    // has it.
    virtual std::int32_t IndexOfTab(const String& name);
    // The name of the button at the insertion index; empty without buttonHolder. An index out of
    // range raises the child list's "Runtime Error".
    virtual String GetTabName(std::int32_t index);
    virtual std::int32_t GetCurrentTabIndex();
    // pageHolder's child at the current tab's index; none when there is no such child.
    virtual ControlRCPtr GetCurrentPage();
    virtual String GetCurrentTabName();
    // The page of that tab's name; none when the name is not a tab or it has no page.
    virtual ControlRCPtr GetPageByName(const String& name);
    virtual ControlRCPtr GetPageAt(std::int32_t index);
    virtual ControlRCPtr GetButtonByName(const String& name);
    virtual ControlRCPtr GetButtonAt(std::int32_t index);
    // Selects the tab of that name: E_FAIL without the holders; E_INVALIDARG, with nothing
    // changed, for a name that is not a tab (unless a receiver redirects it); else the result of
    // the selection, 0.
    virtual NVRESULT SelectTab(const String& name);
    // Selects the button at that index of buttonHolder's Tab order: E_FAIL without buttonHolder,
    // for an index out of range, or when that child is not a button.
    virtual NVRESULT SelectTabAt(std::int32_t index);
    // Called once the new tab's name is stored and before its page shows; for subclasses.
    virtual void OnTabSelected(std::int32_t index);

    // A tab button's "NID_LEFT_CLICK". 1.
    NVRESULT OnTabButtonClicked(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification);

    static constexpr const char* kSource = "NVFramework/Controls/TabControl";

private:
    using OwnHandlers = LNotificationHandler<LTabControl>;

    RCPtr<OwnHandlers> mTabHandlers;
    ControlRCPtr mButtonHolder;
    ControlRCPtr mPageHolder;
    String mCurrentTabName;
};
} // namespace NV

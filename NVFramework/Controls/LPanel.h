#pragma once
// LPanel: the framework's general container, a scroll view that takes part in keyboard handling.
// Tab and Shift+Tab move the focus among its children and, past the first or last of them, on to
// the panel's siblings; keys that nobody inside took go up to the parent; keys that reach the
// parent are offered to the panel's own children, so that local hot keys and scroll bars inside
// nested panels work. At the top of a tree the Tab order wraps around inside the panel, and keys
// left over go to the application's global hot keys.
#include "Controls/LScrollView.h"

namespace NV
{
class LPanel : public LScrollView
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.Panel";

    LPanel(const ControlRCPtr& parent, const String& name);

    // The panel's own handlers, then the scroll view's, then the control's.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // None where the Tab order would wrap around, when the panel has a parent.
    ControlRCPtr GetNextFocusChild(const ControlRCPtr& child, bool backwards) override;
    NVRESULT BubbleKey(const RCPtr<LKeyParam>& key) override;
    NVRESULT MoveFocus(const RCPtr<LKeyParam>& key) override;
    NVRESULT Initialize() override;

    // The parent's "NID_SIBLING_KEY": the key offered again to the panel's own children. 1.
    NVRESULT OnSiblingKey(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);

    static constexpr const char* kSource = "NVFramework/Controls/Panel";

private:
    using OwnHandlers = LNotificationHandler<LPanel>;

    // The key goes on to the parent's Tab handling with the panel on its route.
    NVRESULT PassTabToParent(const RCPtr<LKeyParam>& key);

    RCPtr<OwnHandlers> mPanelHandlers;
};
} // namespace NV

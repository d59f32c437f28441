#pragma once
// LComboMenu: one title of a menu bar. It drops its child popup menu "popupMenu" down below
// itself when pressed; the drop-down base decides when (a press toggles it, losing the focus
// closes it), this class what open means: the popup placed inside the top-level control, shown,
// focused, and the title's look in step with it (0 normal, 1 under the pointer, 2 open,
// 3 disabled).
//
// A press on the title goes on in the popup: the popup takes the capture at the press point, so
// that the user can drag into the menu and release over an entry. With one title of the bar
// open, the pointer entering another title moves the open menu there without a click.
//
// The popup's own auto close is off: the title closes it after an entry was chosen, when the
// focus leaves both, or when the open menu moves on. A title without its popup opens nothing.
#include "Controls/LDropDownControl.h"
#include "Notification/LNotificationHandler.h"

namespace NV
{
class LPopupMenu;

class LComboMenu : public LDropDownControl
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.ComboMenu";
    static constexpr const wchar_t* kPopupName = L"popupMenu";

    // The looks, by index.
    static constexpr std::uint32_t kNormalLook = 0;
    static constexpr std::uint32_t kHoverLook = 1;
    static constexpr std::uint32_t kOpenLook = 2;
    static constexpr std::uint32_t kDisabledLook = 3;

    LComboMenu(const ControlRCPtr& parent, const String& name);
    ~LComboMenu() override;

    // The combo menu's handlers first, then the drop-down base's.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // The look; the pointer entering this title while another title of the parent is open moves
    // the open menu here; a new press is remembered for the popup; then the drop-down base.
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // The drop-down base's (E_FAIL when it fails), then the popup's visibility and activation
    // are heard and its auto close is turned off. 0.
    NVRESULT Initialize() override;
    // The popup's x offset as the skin places it, read once. 0.
    NVRESULT OnCreated() override;
    // The popup is shown with a size.
    bool IsDropDownOpen() override;
    // Closing hides the popup. Opening places it inside the top-level control, shows and focuses
    // it, and hands a press still held on the title to it.
    void ShowDropDown(bool show) override;

    // The child "popupMenu" when it is a popup menu; none otherwise.
    RCPtr<LPopupMenu> GetPopupMenu() const;
    // Where the title was last pressed, relative to the popup's position.
    PointT<double> GetPopupPressPoint() const { return {mPopupPressX, mPopupPressY}; }
    double GetPopupOffsetX() const { return mPopupOffsetX; }

    // The popup's "NID_ITEM_ACTIVATED": it is hidden at once. 1.
    NVRESULT OnItemActivated(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    // The popup's "NID_VISIBLITY_CONDITION_CHANGE": the look follows. 0.
    NVRESULT OnPopupVisibilityChange(const NotificationDistributorRCPtr& sender,
                                     const ConstNotificationRCPtr& n);

private:
    using ComboHandlers = LNotificationHandler<LComboMenu>;

    // Look 2 when open, else 1 under the pointer, else 0.
    std::uint32_t EnabledLook();

    RCPtr<ComboHandlers> mComboHandlers;
    double mPopupOffsetX = 0.0;
    double mPopupPressX = 0.0;
    double mPopupPressY = 0.0;
};
} // namespace NV

#pragma once
// IPopupMenu: what a control asks of the popup it made from the skin's "contextMenu" descriptor
// to show its context menu. The popup's class lives with the controls, above the control base, so
// the base reaches it through this interface.
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"

namespace NV
{
class LMenuDescriptor;
class LNotificationReceiver;

class IPopupMenu
{
public:
    virtual ~IPopupMenu() = default;
    // The popup's rows from a copy of the menu: E_INVALIDARG for none.
    virtual NVRESULT SetMenuDescriptor(const RCPtr<LMenuDescriptor>& menu) = 0;
    // Chosen entries go to the receiver from now on, instead of to the control the popup belongs
    // to: E_INVALIDARG for none, E_FAIL when the popup has one already (it stays); else 0.
    virtual NVRESULT SetCommandReceiver(const RCPtr<LNotificationReceiver>& receiver) = 0;
    // Shows the popup at the pointer and gives it the focus. 0.
    virtual NVRESULT ShowAt() = 0;
};
} // namespace NV

#pragma once
// The end of a key's route: the window's own hot keys first, then the application's. Shared by a
// control whose key bubbled to the top and by the root window, which offers the window's close
// chord before any control can keep it.
#include "ControlBase/ApplicationServices.h"
#include "System/KeyCode.h"
#include "System/LGlobalHotKeyManager.h"

namespace NV
{
// S_OK when a binding took the key; 1 when neither table binds it.
inline NVRESULT OfferToWindowAndApplicationHotKeys(LGlobalHotKeyManager* windowKeys, const KeyCode& key)
{
    if (windowKeys != nullptr && windowKeys->HandleKey(key) != 1)
        return S_OK;
    if (LGlobalHotKeyManager* applicationKeys = GetGlobalHotKeys())
    {
        if (applicationKeys->HandleKey(key) != 1)
            return S_OK;
    }
    return 1;
}
} // namespace NV

// The update-mode request and the update run of the engine. Until they are written, the
// engine reports that it cannot do them, and an update run that is started fails.
#include "FirmwareUpdater/Panel/Engine/LUpdateEngine.h"

NVRESULT LUpdateEngine::RequestUpdateMode()
{
    return E_NOTIMPL;
}

NVRESULT LUpdateEngine::RunUpdate()
{
    mUpdateResult.store(kFailed);
    SetDeviceState(kCannotUpdate, false);
    return E_NOTIMPL;
}

NVRESULT LUpdateEngine::CancelUpdate()
{
    if (GetDeviceState() != kUpdating)
        return E_FAIL;
    mCancelRequested.store(true);
    return S_OK;
}

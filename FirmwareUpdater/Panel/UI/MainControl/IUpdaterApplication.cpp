/*
 * Holds the registered application in one atomic pointer that never owns it. Setting null
 * unregisters it.
 */
#include "FirmwareUpdater/Panel/UI/MainControl/IUpdaterApplication.h"

#include <atomic>

namespace
{
std::atomic<IUpdaterApplication*> gInstance{nullptr};
} // namespace

IUpdaterApplication* IUpdaterApplication::GetInstance()
{
    return gInstance.load();
}

void IUpdaterApplication::SetInstance(IUpdaterApplication* application)
{
    gInstance.store(application);
}

#pragma once
// What the main window asks of the updater's application: the update processor it owns. The
// application registers itself here for its lifetime (tests register one of their own), so the
// window's library does not depend on the application's.
#include "FirmwareUpdater/Panel/Engine/LUpdateProcessor.h"
#include "ObjectBase/RCPtr.h"

class IUpdaterApplication
{
public:
    virtual ~IUpdaterApplication() = default;
    // A new reference to the processor; empty before the start-up created it.
    virtual NV::RCPtr<LUpdateProcessor> GetUpdateProcessor() const = 0;

    // The registered application; null when none is.
    static IUpdaterApplication* GetInstance();
    static void SetInstance(IUpdaterApplication* application);
};

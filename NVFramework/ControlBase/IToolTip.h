#pragma once
// IToolTip: what a control asks of the tool tip it made from the skin's "toolTip" descriptor.
// The tip's class lives with the controls, above the control base, so the base reaches it
// through this interface.
#include "Platform/NVResult.h"

namespace NV
{
class IToolTip
{
public:
    virtual ~IToolTip() = default;
    // Starts the tip with the text it was given: shown near the pointer after its delay.
    virtual NVRESULT Show() = 0;
    // Withdraws the tip and takes it out of its owner.
    virtual NVRESULT Hide() = 0;
};
} // namespace NV

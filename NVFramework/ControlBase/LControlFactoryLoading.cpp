// LControlFactory: loading the application descriptor. A placeholder until it is built: nothing
// loads.
#include "ControlBase/LControlFactory.h"

namespace NV
{
NVRESULT LControlFactory::LoadApplication(const String&, std::uint32_t)
{
    return E_NOTIMPL;
}
} // namespace NV

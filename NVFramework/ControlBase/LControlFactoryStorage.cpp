// LControlFactory: lookups passed on to the descriptor storages, saving and the XML route.
// Placeholders until they are built: they find nothing.
#include "ControlBase/LControlFactory.h"

#include "ControlBase/LLookDescriptorBase.h"
#include "ControlBase/LNonClientList.h"
#include "ControlBase/LVisualPartDescriptor.h"

namespace NV
{
ConstRCPtr<LLookDescriptorBase> LControlFactory::FindLook(const String&)
{
    return ConstRCPtr<LLookDescriptorBase>();
}

ConstRCPtr<LNonClientList> LControlFactory::FindNonClientList(const String&)
{
    return ConstRCPtr<LNonClientList>();
}

ConstRCPtr<LVisualPartDescriptor> LControlFactory::FindPart(const String&)
{
    return ConstRCPtr<LVisualPartDescriptor>();
}

LControlFactory::Names LControlFactory::GetLookNames()
{
    return Names();
}

LControlFactory::Names LControlFactory::GetNonClientListNames()
{
    return Names();
}

LControlFactory::Names LControlFactory::GetPartNames()
{
    return Names();
}

LControlFactory::Names LControlFactory::GetImageNames()
{
    return Names();
}

LControlFactory::String LControlFactory::GetImagePath(const String&)
{
    return String();
}

NVRESULT LControlFactory::SaveApplication(const RCPtr<LApplicationDescriptor>&)
{
    return E_NOTIMPL;
}

NVRESULT LControlFactory::LoadXmlApplication(const String&, std::uint32_t)
{
    return E_FAIL;
}

void LControlFactory::GetDescriptorLocations(const String&, String&, String&, String&) {}

void LControlFactory::AssignStringTables(const LControlDescriptor::OwnedStringTables&,
                                         const RCPtr<LSkinDescriptor>&, std::uint32_t)
{
}
} // namespace NV

// LControlFactory: questions about the current skin, derived descriptors and loading the
// application descriptor. Placeholders until they are built: they answer as if nothing were
// loaded.
#include "ControlBase/LControlFactory.h"

#include "Settings/LStringTable.h"

namespace NV
{
NVRESULT LControlFactory::ApplySkinDescriptor(const ControlRCPtr&)
{
    return E_NOTIMPL;
}

RCPtr<LControlDescriptor> LControlFactory::DeriveDescriptor(const RCPtr<LControlDescriptor>&,
                                                            const RCPtr<LLayoutDescriptor>&, const String&)
{
    return RCPtr<LControlDescriptor>();
}

std::uint32_t LControlFactory::GetSkinCount() const
{
    return 0;
}

NVRESULT LControlFactory::GetSkinFont(String&, float&, std::int32_t&) const
{
    return E_NOTIMPL;
}

RCPtr<LStringTable> LControlFactory::GetSkinStringTable() const
{
    return RCPtr<LStringTable>();
}

RCPtr<LStringTable> LControlFactory::GetFrameworkStringTable()
{
    return RCPtr<LStringTable>();
}

bool LControlFactory::IsResizableLayout(const RCPtr<LLayoutDescriptor>&)
{
    return true;
}

RCPtr<LStringTable> LControlFactory::GetChildStringTable(const ControlRCPtr&, const String&)
{
    return RCPtr<LStringTable>();
}

NVRESULT LControlFactory::LoadApplication(const String&, std::uint32_t)
{
    return E_NOTIMPL;
}
} // namespace NV

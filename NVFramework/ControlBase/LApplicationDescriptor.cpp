/*
 * Builds application descriptors, which start with the default language as their only locale, and
 * keeps the one process-wide getter through which the factory's descriptor is reached.
 */
#include "ControlBase/LApplicationDescriptor.h"

namespace NV
{
namespace
{
ApplicationDescriptorGetter gDescriptorGetter = nullptr;
} // namespace

LApplicationDescriptor::LApplicationDescriptor(const String& name, const Skins& skins)
    : mName(name), mSkins(skins)
{
    mLocales.Append(kDefaultLanguage);
}

RCPtr<LApplicationDescriptor> LApplicationDescriptor::Create(String name, const Skins& skins)
{
    return MakeRC<LApplicationDescriptor>(name, skins);
}

ApplicationDescriptorGetter SetApplicationDescriptorGetter(ApplicationDescriptorGetter getter)
{
    const ApplicationDescriptorGetter previous = gDescriptorGetter;
    gDescriptorGetter = getter;
    return previous;
}

ConstRCPtr<LApplicationDescriptor> GetApplicationDescriptor()
{
    // Without an installed getter the answer is an empty pointer, the same as from a getter that
    // has no descriptor.
    return gDescriptorGetter != nullptr ? gDescriptorGetter() : ConstRCPtr<LApplicationDescriptor>();
}
} // namespace NV

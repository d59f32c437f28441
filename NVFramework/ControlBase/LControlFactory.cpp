// LControlFactory: construction, class registration and creation of controls from descriptors,
// the application descriptor and the current skin's top-level descriptors.
#include "ControlBase/LControlFactory.h"

#include "ObjectBase/Exception.h"
#include "Platform/UserInterfaceThread.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinStorage/JsonSkinStorageBackend.h"
#include "SkinStorage/XmlSkinStorageBackend.h"
#include "SkinUtils/SkinUtils.h"

namespace NV
{
namespace
{
// What the skin queries answer when they find nothing.
const RCPtr<LControlDescriptor>& EmptyDescriptor()
{
    // Allocated once and never destroyed, so the empty reference handed out stays valid for the
    // whole run, even while other statics are being torn down.
    static const RCPtr<LControlDescriptor>* const empty = new RCPtr<LControlDescriptor>();
    return *empty;
}
} // namespace

// Members are initialized in declaration order, so both storages exist before the body runs; the
// XML storage takes the factory's name and the JSON storage takes none.
LControlFactory::LControlFactory(const String& name)
    : mName(name), mXmlStorage(std::make_unique<XmlSkinStorageBackend>(name)),
      mJsonStorage(std::make_unique<JsonSkinStorageBackend>()),
      mSkinRootFolder(SkinUtils::GetSkinRootFolder())
{
    InstallApplicationDescriptorGetter();
    // This must run after the initializer list, because the fallback it installs reaches into the
    // JSON storage created there.
    InstallSharedStorage();
}

// Defined here, where both storage backends are complete types, so the unique_ptr members can
// destroy them.
LControlFactory::~LControlFactory() = default;

RCPtr<LControlFactory> LControlFactory::Create(const String& name)
{
    return RCPtr<LControlFactory>(new LControlFactory(name));
}

// --- Registration -----------------------------------------------------------------------------

NVRESULT LControlFactory::RegisterControlClass(const String& className, CreateFunction creator)
{
    // The class map has no lock, so every registration has to happen on the user-interface thread.
    Platform::CheckUserInterfaceThread("LControlFactory::RegisterControlClass");
    // emplace leaves an existing entry alone: the first registration of a name wins, and a
    // caller that needs its own creator learns that it did not.
    return mClassMap.emplace(className, creator).second ? S_OK : S_FALSE;
}

NVRESULT LControlFactory::GetControlCreateFunction(const String& className, CreateFunction& creator)
{
    const auto found = mClassMap.find(className);
    if (found == mClassMap.end())
    {
        // A missing name does not return an error code; per the header it raises, so the creator
        // output is left untouched.
        ThrowRuntimeError(ErrorText(kRuntimeError, "", "NV::LControlFactory::GetControlCreateFunction",
                                    kSource, kUnregisteredClassLine));
    }
    creator = found->second;
    return S_OK;
}

LControlFactory::CreateFunction LControlFactory::ResolveCreator(const RCPtr<LControlDescriptor>& descriptor)
{
    // The descriptor stores the creator under its own pointer type; it is cast back here. A cached
    // null counts as absent, so the map is searched again.
    if (const LControlDescriptor::ControlCreator cached = descriptor->GetCachedCreator())
        return reinterpret_cast<CreateFunction>(cached);
    CreateFunction creator = nullptr;
    // For an unregistered class this raises before anything is cached. A class registered with a
    // null creator caches null and yields null.
    GetControlCreateFunction(descriptor->GetClassName(), creator);
    descriptor->SetCachedCreator(reinterpret_cast<LControlDescriptor::ControlCreator>(creator));
    return creator;
}

// --- Creation ---------------------------------------------------------------------------------

ControlRCPtr LControlFactory::CreateControl(const RCPtr<LControlDescriptor>& descriptor,
                                            const ControlRCPtr& parent)
{
    Platform::CheckUserInterfaceThread("LControlFactory::CreateControl");
    const CreateFunction creator = ResolveCreator(descriptor);
    // Null only for a class registered with a null creator; the caller gets an empty control and
    // nothing is raised.
    if (creator == nullptr)
        return ControlRCPtr();
    return creator(parent, descriptor, RCPtr<IRootWindow>());
}

ControlRCPtr LControlFactory::CreateControlFromDescriptor(const RCPtr<LControlDescriptor>& descriptor,
                                                          const RCPtr<IRootWindow>& rootWindow)
{
    const CreateFunction creator = ResolveCreator(descriptor);
    if (creator == nullptr)
        return ControlRCPtr();
    // A top-level control has no parent. The root window goes to the creator and is also set
    // afterwards.
    const ControlRCPtr control = creator(ControlRCPtr(), descriptor, rootWindow);
    // A creator may return an empty control, which is passed on without being given the root
    // window.
    if (control)
        control->SetRootWindow(rootWindow);
    return control;
}

ControlRCPtr LControlFactory::CreateSkinControl(const String& name, const RCPtr<IRootWindow>& rootWindow,
                                                const RCPtr<LAppSkin>& skin)
{
    Platform::CheckUserInterfaceThread("LControlFactory::CreateSkinControl");
    // A local reference: the skin list may change while the control is built.
    const RCPtr<LControlDescriptor> descriptor = GetSkinDescriptor(name, skin);
    if (!descriptor)
        return ControlRCPtr();
    // The skin's own descriptor: the loaded skin keeps the control visible from now on.
    if (descriptor->GetLayout())
        descriptor->GetLayout()->visible = true;
    return CreateControlFromDescriptor(descriptor, rootWindow);
}

// --- The application descriptor and the current skin -----------------------------------------

RCPtr<LApplicationDescriptor> LControlFactory::GetApplicationDescriptor() const
{
    return mApplicationDescriptor;
}

NVRESULT LControlFactory::SetApplicationDescriptor(const RCPtr<LApplicationDescriptor>& descriptor)
{
    Platform::CheckUserInterfaceThread("LControlFactory::SetApplicationDescriptor");
    // The current skin index is kept as it is; GetCurrentSkin checks it against the new skin list
    // on every call.
    mApplicationDescriptor = descriptor;
    return S_OK;
}

NVRESULT LControlFactory::SetCurrentSkinIndex(std::int32_t index)
{
    mCurrentSkinIndex = index;
    return S_OK;
}

RCPtr<LAppSkin> LControlFactory::GetCurrentSkin() const
{
    // A negative index is rejected before the unsigned cast. With 2 skins, index 2 fails the count
    // check and yields no skin.
    if (!mApplicationDescriptor || mCurrentSkinIndex < 0 ||
        static_cast<std::uint32_t>(mCurrentSkinIndex) >= mApplicationDescriptor->GetSkins().GetCount())
        return RCPtr<LAppSkin>();
    return *mApplicationDescriptor->GetSkins().GetAt(static_cast<std::uint32_t>(mCurrentSkinIndex));
}

const RCPtr<LControlDescriptor>& LControlFactory::GetSkinDescriptor(const String& name,
                                                                    const RCPtr<LAppSkin>& skin) const
{
    // Without a current skin nothing is found, even in a skin passed in.
    const RCPtr<LAppSkin> current = GetCurrentSkin();
    // A given skin is searched only while the current index is valid.
    if (!current)
        return EmptyDescriptor();
    const LAppSkin* const searched = skin ? skin.Get() : current.Get();
    const LAppSkin::Controls& controls = searched->GetControls();
    // A linear scan in list order, so the first descriptor with the name wins and later duplicates
    // are never reached; null entries are skipped.
    for (std::uint32_t i = 0; i < controls.GetCount(); ++i)
    {
        const RCPtr<LControlDescriptor>& descriptor = *controls.GetAt(i);
        if (descriptor && descriptor->GetName() == name)
            return descriptor;
    }
    return EmptyDescriptor();
}

const RCPtr<LControlDescriptor>& LControlFactory::GetSkinDescriptorByName(const String& name,
                                                                          const RCPtr<LAppSkin>& skin) const
{
    // Gives exactly the same reference as GetSkinDescriptor.
    return GetSkinDescriptor(name, skin);
}
} // namespace NV

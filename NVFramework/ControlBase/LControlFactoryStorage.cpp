// LControlFactory: lookups passed on to the descriptor storages, and saving. Shared components
// always come from the JSON storage, the skin editor's one source of them; images follow the
// storage the descriptor was loaded from.
#include "ControlBase/LControlFactory.h"

#include "SkinModel/LLookDescriptorBase.h"
#include "SkinModel/LNonClientList.h"
#include "SkinModel/LVisualPartDescriptor.h"
#include "SkinStorage/JsonSkinStorageBackend.h"
#include "SkinStorage/XmlSkinStorageBackend.h"

namespace NV
{
void LControlFactory::InstallSharedStorage()
{
    DescriptorRegistry<LVisualPartDescriptor>::SetSharedStorage(mJsonStorage->GetSharedPartStorage());
    DescriptorRegistry<LNonClientList>::SetSharedStorage(mJsonStorage->GetSharedNonClientListStorage());
    DescriptorRegistry<LLookDescriptorBase>::SetSharedStorage(mJsonStorage->GetSharedLookStorage());
}

ConstRCPtr<LLookDescriptorBase> LControlFactory::FindLook(const String& name)
{
    return mJsonStorage->LoadSharedLook(name);
}

ConstRCPtr<LNonClientList> LControlFactory::FindNonClientList(const String& name)
{
    return mJsonStorage->LoadSharedNonClientList(name);
}

ConstRCPtr<LVisualPartDescriptor> LControlFactory::FindPart(const String& name)
{
    return mJsonStorage->LoadSharedPart(name);
}

LControlFactory::Names LControlFactory::GetLookNames()
{
    return mJsonStorage->ListSharedLooks();
}

LControlFactory::Names LControlFactory::GetNonClientListNames()
{
    return mJsonStorage->ListSharedNonClientLists();
}

LControlFactory::Names LControlFactory::GetPartNames()
{
    return mJsonStorage->ListSharedParts();
}

LControlFactory::Names LControlFactory::GetImageNames()
{
    switch (mStorageKind)
    {
    case kLoadedFromXml:
        return mXmlStorage->GetImageNames();
    case kLoadedFromJson:
        return mJsonStorage->GetImageNames();
    default:
        return Names();
    }
}

LControlFactory::String LControlFactory::GetImagePath(const String& imageName)
{
    switch (mStorageKind)
    {
    case kLoadedFromXml:
        return mXmlStorage->GetImagePath(imageName);
    case kLoadedFromJson:
        return JsonSkinStorageBackend::GetImagePath(imageName);
    default:
        return String();
    }
}

NVRESULT LControlFactory::SaveApplication(const RCPtr<LApplicationDescriptor>& descriptor)
{
    // Only an editable skin is saved; the program's own descriptor never is.
    if (mSkinRootFolder.IsEmpty())
        return E_FAIL;
    // Before any load the storage has no folder, and an empty folder would put the files under
    // the file system's root: the skin root is where a load would have looked.
    if (mJsonStorage->GetFolder().IsEmpty())
        mJsonStorage->SetFolder(mSkinRootFolder);
    return mJsonStorage->SaveApplication(descriptor, String(kApplicationFileName));
}
} // namespace NV

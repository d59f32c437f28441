// LControlFactory: loading the application descriptor, the JSON form first and the XML form only
// when that fails, and making the loaded descriptor the one the skin model searches.
#include "ControlBase/JsonSkinStorageBackend.h"
#include "ControlBase/LApplicationDescriptor.h"
#include "ControlBase/LControlFactory.h"
#include "Renderer/ApplicationServices.h"

namespace NV
{
namespace
{
// The application document in a descriptor folder; in the program's resources "::" it is the
// resource APPLICATION_DSC of type NVJSON.
const wchar_t* const kApplicationFileName = L"Application.dsc";

// The descriptor of the factory the application builds its controls through: the one the
// control descriptors search for their application skin (and so a control tree for its font).
ConstRCPtr<LApplicationDescriptor> FactoryApplicationDescriptor()
{
    const LControlFactory* const factory = GetControlFactory();
    return factory ? ConstRCPtr<LApplicationDescriptor>(factory->GetApplicationDescriptor())
                   : ConstRCPtr<LApplicationDescriptor>();
}
} // namespace

void LControlFactory::InstallApplicationDescriptorGetter()
{
    // A getter in place (a test's own) is left alone.
    const ApplicationDescriptorGetter previous =
        SetApplicationDescriptorGetter(&FactoryApplicationDescriptor);
    if (previous != nullptr)
        SetApplicationDescriptorGetter(previous);
}

NVRESULT LControlFactory::LoadApplication(const String& folder, std::uint32_t language)
{
    // An editable skin, when the skin editor has named one, takes the place of the folder.
    const String source = mSkinRootFolder.IsEmpty() ? folder : mSkinRootFolder;
    mJsonStorage->SetFolder(source);
    NVRESULT result = mJsonStorage->LoadApplication(mApplicationDescriptor, String(kApplicationFileName));
    if (result >= 0)
    {
        // Tables recorded under one identifier become one shared table; the collection itself is
        // not kept.
        LApplicationDescriptor::StringTableMap tables;
        mApplicationDescriptor->CollectFromApplicationSkins(tables, true);
        // A language the descriptor has no texts for falls back to English: not a failure.
        mApplicationDescriptor->SetLanguage(language, LStringTable::kEnglish);
        mLanguage = static_cast<std::int32_t>(mApplicationDescriptor->GetLanguage());
        mStorageKind = kLoadedFromJson;
    }
    else
    {
        // The XML form lives beside the program, never under the skin editor's folder.
        result = LoadXmlApplication(folder, language);
        mStorageKind = result >= 0 ? kLoadedFromXml : kNothingLoaded;
    }
    mCurrentSkinIndex = 0;
    return result;
}
} // namespace NV

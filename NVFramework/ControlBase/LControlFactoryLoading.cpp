// LControlFactory: loading the application descriptor, the JSON form first and the XML form only
// when that fails (its three sources, its string tables handed to the skins and controls they
// key), and making the loaded descriptor the one the skin model searches.
#include "ControlBase/ApplicationServices.h"
#include "ControlBase/LControlFactory.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinStorage/JsonSkinStorageBackend.h"
#include "SkinStorage/XmlSkinStorageBackend.h"

#include <optional>

namespace NV
{
namespace
{
using String = StringT<wchar_t, char>;

constexpr const wchar_t* kResourceBase = L"::";

// The application name that keys the XML string tables. It is taken at the first XML load of the
// process that gets as far as its skins and kept for every later one, whichever factory loads.
std::optional<String>& XmlTableApplicationName()
{
    static std::optional<String> name;
    return name;
}

// A copy of the table for one owner, in the language with English as fallback.
RCPtr<LStringTable> CopyTable(const RCPtr<LStringTable>& table, std::uint32_t language)
{
    RCPtr<LStringTable> copy = MakeRC<LStringTable>(*table);
    copy->mLanguage = language;
    copy->mSecondLanguage = LStringTable::kEnglish;
    return copy;
}

// The control descriptors below the parent, depth first; the parent has a name or not.
void AssignTables(const LControlDescriptor::OwnedStringTables& tables, const LSkinDescriptor& skin,
                  const String& parentKey, const String& applicationName, std::uint32_t language)
{
    const RCPtr<LSkinDescriptor::Children>& children = skin.GetChildren();
    if (!children)
        return;
    for (std::uint32_t i = 0; i < children->GetCount(); ++i)
    {
        const RCPtr<LControlDescriptor>& child = *children->GetAt(i);
        if (!child)
            continue;
        const auto entry = tables.find({parentKey, child->GetName()});
        if (entry != tables.end() && entry->second)
            child->SetStringTable(CopyTable(entry->second, language));
        if (child->GetSkin())
            AssignTables(tables, *child->GetSkin(),
                         child->GetName().IsEmpty() ? applicationName : child->GetClassName(),
                         applicationName, language);
    }
}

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

NVRESULT LControlFactory::LoadXmlApplication(const String& folder, std::uint32_t)
{
    mXmlStorage->SetSourceName(folder);
    String applicationStrings;
    String frameworkStrings;
    String skinsSource;
    GetDescriptorLocations(folder, applicationStrings, frameworkStrings, skinsSource);
    NVRESULT result = mXmlStorage->LoadStringTables(applicationStrings, frameworkStrings, skinsSource);
    if (result < 0)
        return result;
    const LControlDescriptor::OwnedStringTables tables = mXmlStorage->GetStringTables();
    result = mXmlStorage->LoadSkins(skinsSource);
    if (result < 0)
        return result;
    if (!XmlTableApplicationName())
        XmlTableApplicationName() = mXmlStorage->GetApplicationName();
    const String applicationName = *XmlTableApplicationName();
    // Before any JSON load this is -1, which the copied tables then carry as their language.
    const auto language = static_cast<std::uint32_t>(mLanguage);

    LApplicationDescriptor::Skins skins;
    const XmlSkinStorageBackend::Skins& parsed = mXmlStorage->GetSkins();
    for (std::uint32_t i = 0; i < parsed.GetCount(); ++i)
    {
        const RCPtr<LControlDescriptor>& skinDescriptor = *parsed.GetAt(i);
        if (!skinDescriptor)
            continue;
        const RCPtr<LSkinDescriptor>& controlSkin = skinDescriptor->GetSkin();
        const AppSkinName name(controlSkin ? controlSkin->GetSkinName() : String());
        RCPtr<LStringTable> table;
        const auto entry = tables.find({String(), applicationName});
        if (entry != tables.end() && entry->second)
            table = CopyTable(entry->second, language);
        AssignStringTables(tables, controlSkin, language);
        LAppSkin::Controls controls;
        if (controlSkin && controlSkin->GetChildren())
        {
            const LSkinDescriptor::Children& children = *controlSkin->GetChildren();
            for (std::uint32_t c = 0; c < children.GetCount(); ++c)
                controls.Append(*children.GetAt(c));
        }
        skins.Append(LAppSkin::Create(name, skinDescriptor->GetFont(), table, controls));
    }
    // The descriptor keeps its default locales and language: the XML form has no list of them.
    mApplicationDescriptor = LApplicationDescriptor::Create(mName, skins);
    return result;
}

void LControlFactory::GetDescriptorLocations(const String& base, String& applicationStrings,
                                             String& frameworkStrings, String& skins)
{
    if (base == String(kResourceBase))
    {
        applicationStrings = String(L"::APP_STRINGS");
        frameworkStrings = String(L"::FRAMEWORK_STRINGS");
        skins = String(L"::APP_SKINS");
        return;
    }
    // A path join: no separator after an empty base or one that ends with its own.
    const std::int32_t length = base.GetLength();
    const bool joined = length == 0 || base.GetBuffer()[length - 1] == L'/';
    const String prefix = joined ? base : base + String(L"/");
    applicationStrings = prefix + String(L"StringTables.xml");
    frameworkStrings = prefix + String(L"FrameworkStrings.xml");
    skins = prefix + String(L"Skins.xml");
}

void LControlFactory::AssignStringTables(const LControlDescriptor::OwnedStringTables& tables,
                                         const RCPtr<LSkinDescriptor>& skinDescriptor, std::uint32_t language)
{
    if (!skinDescriptor)
        return;
    const String applicationName =
        XmlTableApplicationName() ? *XmlTableApplicationName() : mXmlStorage->GetApplicationName();
    // The skin itself has no name: its controls are keyed under the application.
    AssignTables(tables, *skinDescriptor, applicationName, applicationName, language);
}
} // namespace NV

#pragma once
// LControlFactory: the one object through which control descriptors become live controls.
//
// It maps control class names (the descriptor's class, such as "Framework.Button") to the creator
// of the class, holds the loaded application descriptor with its application skins and the index
// of the current skin, and owns the two descriptor storages (JSON and XML) the descriptor is read
// through. The framework application keeps one for the whole run; every control of every window
// is made here, the root control of a root window directly, every child through its parent's
// child creation.
//
// A descriptor caches the creator of its class at its first creation, so later controls made
// from it cost no map search. Class names match exactly and case-sensitively; the first
// registration of a name wins.
//
// Besides creation the factory answers questions about the current skin (font, string table,
// top-level descriptors), passes shared-component and image lookups on to the storages, and
// offers small services for creating root windows.
//
// CreateControl<T>, below the class, is the creator of a control class T: every class is built by
// the same sequence (LControl::RunCreationSequence).
//
// User-interface thread only; nothing is locked.
#include "ControlBase/IRootWindow.h"
#include "ControlBase/LControl.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "SkinModel/LControlDescriptor.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <map>
#include <memory>

namespace NV
{
class JsonSkinStorageBackend;
class LAppSkin;
class LApplicationDescriptor;
class LLayoutDescriptor;
class LLookDescriptorBase;
class LNonClientList;
class LStringTable;
class LVisualPartDescriptor;
class XmlSkinStorageBackend;

class LControlFactory : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;
    using Names = StringArrayT<wchar_t, char>;
    // The creator of a control class: (parent, may be empty; descriptor; root window, empty
    // except for a root window's top-level control) -> the new control.
    using CreateFunction = ControlRCPtr (*)(const ControlRCPtr& parent,
                                            const RCPtr<LControlDescriptor>& descriptor,
                                            const RCPtr<IRootWindow>& rootWindow);
    // Where the loaded descriptor came from.
    enum StorageKind : std::int32_t
    {
        kNothingLoaded = 0,
        kLoadedFromXml = 1,
        kLoadedFromJson = 2,
    };

    explicit LControlFactory(const String& name);
    ~LControlFactory() override;
    LControlFactory(const LControlFactory&) = delete;
    LControlFactory& operator=(const LControlFactory&) = delete;

    // --- Creation and registration -------------------------------------------------------------
    static RCPtr<LControlFactory> Create(const String& name);
    // S_OK; S_FALSE when the name is registered already, which keeps its first creator. Not
    // marked nodiscard: the registration source the skin editor generates drops the result.
    virtual NVRESULT RegisterControlClass(const String& className, CreateFunction creator);
    // 0 with the creator of the class; an unregistered name raises "Runtime Error".
    NVRESULT GetControlCreateFunction(const String& className, CreateFunction& creator);
    // A control of the descriptor's class under the parent, with no root window. Raises for an
    // unregistered class; empty for an empty registration.
    [[nodiscard]] ControlRCPtr CreateControl(const RCPtr<LControlDescriptor>& descriptor,
                                             const ControlRCPtr& parent);
    // A top-level control for the root window, which it is then given (SetRootWindow).
    [[nodiscard]] ControlRCPtr CreateControlFromDescriptor(const RCPtr<LControlDescriptor>& descriptor,
                                                           const RCPtr<IRootWindow>& rootWindow);
    // The top-level control of that name in the skin (the current one when the skin is empty),
    // whose descriptor is marked visible for good; empty when the skin has no such control.
    [[nodiscard]] ControlRCPtr CreateSkinControl(const String& name, const RCPtr<IRootWindow>& rootWindow,
                                                 const RCPtr<LAppSkin>& skin);
    // Applies the current skin's top-level descriptor of the control's name to the control once
    // more: E_FAIL for no control or no such descriptor, else the control's answer.
    NVRESULT ApplySkinDescriptor(const ControlRCPtr& control);
    // A copy of the template under the name (the template's when empty) with the layout.
    RCPtr<LControlDescriptor> DeriveDescriptor(const RCPtr<LControlDescriptor>& templateDescriptor,
                                               const RCPtr<LLayoutDescriptor>& layout, const String& name);

    // --- The application descriptor and the current skin ---------------------------------------
    RCPtr<LApplicationDescriptor> GetApplicationDescriptor() const;
    // 0.
    NVRESULT SetApplicationDescriptor(const RCPtr<LApplicationDescriptor>& descriptor);
    // 0 without a descriptor.
    std::uint32_t GetSkinCount() const;
    // 0; the index is stored unchecked.
    NVRESULT SetCurrentSkinIndex(std::int32_t index);
    std::int32_t GetCurrentSkinIndex() const { return mCurrentSkinIndex; }
    // The first top-level descriptor of the name (exact) in the skin, the current one when the
    // skin is empty; the empty reference without a descriptor, when the current index is outside
    // the skins (even with a skin given) or when none has the name.
    const RCPtr<LControlDescriptor>& GetSkinDescriptor(const String& name, const RCPtr<LAppSkin>& skin) const;
    const RCPtr<LControlDescriptor>& GetSkinDescriptorByName(const String& name,
                                                             const RCPtr<LAppSkin>& skin) const;
    // The current skin's font: E_FAIL (outputs untouched) without a current skin, 1 when it has
    // no font or sets nothing, 0 when some output came from the font.
    NVRESULT GetSkinFont(String& family, float& size, std::int32_t& style) const;
    RCPtr<LStringTable> GetSkinStringTable() const;
    static RCPtr<LStringTable> GetFrameworkStringTable();

    // --- Lookups passed on to the storages -----------------------------------------------------
    // The JSON storage's shared components (whatever the descriptor was loaded from): read from
    // their files under the skin root on first use; empty for a name without a file.
    ConstRCPtr<LLookDescriptorBase> FindLook(const String& name);
    ConstRCPtr<LNonClientList> FindNonClientList(const String& name);
    ConstRCPtr<LVisualPartDescriptor> FindPart(const String& name);
    Names GetLookNames();
    Names GetNonClientListNames();
    Names GetPartNames();
    // The images of the storage the descriptor was loaded from; none before a load.
    Names GetImageNames();
    String GetImagePath(const String& imageName);
    // E_FAIL without a skin root (always, in the program itself); else the JSON storage's save of
    // "Application.dsc" into the skin root.
    [[nodiscard]] NVRESULT SaveApplication(const RCPtr<LApplicationDescriptor>& descriptor);

    // --- Services for creating root windows ----------------------------------------------------
    // The screen rectangle of a new root window with the layout; E_FAIL without a root window
    // to measure against.
    static NVRESULT ComputeRootRect(const RCPtr<LLayoutDescriptor>& layout, std::int32_t& x, std::int32_t& y,
                                    std::int32_t& width, std::int32_t& height);
    // Whether a root window with the layout gets a sizing border.
    static bool IsResizableLayout(const RCPtr<LLayoutDescriptor>& layout);
    // The string table of the control's last direct child of the name; empty without one.
    static RCPtr<LStringTable> GetChildStringTable(const ControlRCPtr& control, const String& childName);

    // --- Loading -------------------------------------------------------------------------------
    // The JSON descriptor "Application.dsc" of the folder ("::" the program's resources; the skin
    // root instead when one is set), its string tables merged and set to the language; when it
    // fails, the XML form of the folder. Storage kind 2, 1, or 0 when both fail, whose result is
    // then answered; the current skin index is 0 after every attempt.
    NVRESULT LoadApplication(const String& folder, std::uint32_t language);
    // The XML form of the folder: its string tables, then its skins, each skin with a copy of the
    // application's table and its controls with their own, in the language of the last JSON
    // load. The first failure is answered with the descriptor left as it was; the language
    // argument is not used.
    NVRESULT LoadXmlApplication(const String& folder, std::uint32_t language);
    // The three XML sources of a base: the resources APP_STRINGS, FRAMEWORK_STRINGS and APP_SKINS
    // for exactly "::", else StringTables.xml, FrameworkStrings.xml and Skins.xml in the folder.
    static void GetDescriptorLocations(const String& base, String& applicationStrings,
                                       String& frameworkStrings, String& skins);
    // Gives the descriptors below the skin descriptor, depth first, the tables the map holds under
    // (parent key, name), copied in the language with English as fallback; the parent key is the
    // parent's class name when the parent has a name, else the application name of the XML
    // tables. A descriptor without an entry keeps its table.
    void AssignStringTables(const LControlDescriptor::OwnedStringTables& tables,
                            const RCPtr<LSkinDescriptor>& skinDescriptor, std::uint32_t language);

    // --- State ---------------------------------------------------------------------------------
    const String& GetName() const { return mName; }
    std::int32_t GetLanguage() const { return mLanguage; }
    std::int32_t GetStorageKind() const { return mStorageKind; }
    const String& GetSkinRootFolder() const { return mSkinRootFolder; }
    XmlSkinStorageBackend& GetXmlStorage() { return *mXmlStorage; }
    JsonSkinStorageBackend& GetJsonStorage() { return *mJsonStorage; }

    // The application document of a descriptor folder; in the program's resources "::" it is the
    // resource APPLICATION_DSC of type NVJSON.
    static constexpr const wchar_t* kApplicationFileName = L"Application.dsc";

    // The runtime error of an unregistered class names these.
    static constexpr const char* kSource = "NVFramework/ControlBase/ControlFactory";
    static constexpr int kUnregisteredClassLine = 54;

private:
    // The creator cached in the descriptor, else the registered one, which is then cached.
    // Raises for an unregistered class (the slot stays empty).
    CreateFunction ResolveCreator(const RCPtr<LControlDescriptor>& descriptor);
    // The current skin, or none when the index is outside the skins.
    RCPtr<LAppSkin> GetCurrentSkin() const;
    // Makes the descriptor of the application's factory (GetControlFactory) the one control
    // descriptors search, unless a getter is in place already.
    static void InstallApplicationDescriptorGetter();
    // Lets the registries of parts, non-client lists and looks fall back on the JSON storage's
    // shared components for names they do not hold.
    void InstallSharedStorage();

    String mName;
    std::int32_t mLanguage = -1;
    RCPtr<LApplicationDescriptor> mApplicationDescriptor;
    std::int32_t mCurrentSkinIndex = -1;
    std::map<String, CreateFunction> mClassMap;
    std::int32_t mStorageKind = kNothingLoaded;
    std::unique_ptr<XmlSkinStorageBackend> mXmlStorage;
    std::unique_ptr<JsonSkinStorageBackend> mJsonStorage;
    String mSkinRootFolder;
};

// The creator of the control class T: constructs T under the parent with the descriptor's name
// (the parent adopts it at once), notes which drawing hooks T replaces, then runs the creation
// sequence. Exceptions pass through; a child adopted by its parent stays in the parent's list.
template <class T>
ControlRCPtr CreateControl(const ControlRCPtr& parent, const RCPtr<LControlDescriptor>& descriptor,
                           const RCPtr<IRootWindow>& rootWindow)
{
    const ControlRCPtr control(new T(parent, descriptor->GetName()));
    control->mDrawsInHookA = LControl::ReplacesDrawHookA<T>();
    control->mDrawsInHookB = LControl::ReplacesDrawHookB<T>();
    control->RunCreationSequence(descriptor, rootWindow);
    return control;
}

template <class T>
ControlRCPtr LControl::Create(const ControlRCPtr& parent, const RCPtr<LControlDescriptor>& descriptor,
                              const RCPtr<IRootWindow>& rootWindow)
{
    return CreateControl<T>(parent, descriptor, rootWindow);
}
} // namespace NV

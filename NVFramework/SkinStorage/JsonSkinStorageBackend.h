#pragma once
// JsonSkinStorageBackend: the JSON form of the skin as the control factory reaches it. The
// factory sets the folder of the application descriptor and loads it; the storage keeps the
// control skins of the last load.
//
// The folder "::" stands for the program's own resources: the document "Application.dsc" is
// then the resource APPLICATION_DSC of type NVJSON. A folder on disk is searched in itself, then
// in its "AppSkins" folder (and, for separately stored application skins, its
// "SharedComponents/Skins" folder).
//
// Every load is all or nothing: a failure of any kind (unreadable file, JSON syntax, a record
// the reader refuses) gives E_FAIL with the outputs as they were, and nothing is logged; the
// factory then tries the descriptor's other form. Separately stored documents fail on their
// own: a bad application skin file leaves that skin out, a bad control skin file makes the
// child that asked for it fall back to the document's own control skin.
//
// For the skin editor the storage also serves the shared components kept beside the skin, one
// per file in the SharedComponents folders of the skin root: parts (".vpt"), non-client lists
// (".ncl") and looks (".lkd"), named after their files (JsonSharedComponentReaders.h). Each
// kind has a cache by name, exactly as the caller wrote it: once a file has been read, its
// component (even an empty one) is the answer for the storage's whole life, however the file
// changes. A name without a file, or a file that cannot be read or built, gives the empty
// pointer and is not cached, so it is tried again next time. The skin model's registries reach
// these components through the adapters GetShared...Storage. Images are listed from the skin
// root's Images and SharedComponents/Images folders.
#include "Platform/NVResult.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "SkinModel/LNonClientList.h"
#include "SkinModel/LSkinDescriptor.h"
#include "SkinModel/LVisualPartDescriptor.h"
#include "SkinStorage/JsonSharedComponentReaders.h"
#include "SkinStorage/JsonSkinReadContext.h"
#include "SkinStorage/JsonSkinWriteContext.h"
#include "Utilities/Storage/DescriptorRegistry.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace NV
{
template <class T>
class JsonSharedComponentStorage;

class JsonSkinStorageBackend
{
public:
    using String = StringT<wchar_t, char>;
    using Names = StringArrayT<wchar_t, char>;

    JsonSkinStorageBackend() = default;
    JsonSkinStorageBackend(const JsonSkinStorageBackend&) = delete;
    JsonSkinStorageBackend& operator=(const JsonSkinStorageBackend&) = delete;
    // Cuts the adapters loose: a registry that still holds one then finds nothing through it.
    ~JsonSkinStorageBackend();

    // Only stores the folder; nothing is read until LoadApplication.
    void SetFolder(const String& folder) { mFolder = folder; }
    const String& GetFolder() const { return mFolder; }

    // Loads the application document of that file name from the folder. Whatever the result,
    // the control skins kept are those of this load (none after a failure).
    NVRESULT LoadApplication(RCPtr<LApplicationDescriptor>& application, const String& fileName);
    const ControlSkinMap& GetSeparateDescriptors() const { return mSeparateDescriptors; }

    // The application document: S_OK with both outputs set (the map's previous content
    // replaced), or E_FAIL with both unchanged.
    static NVRESULT LoadFromResource(RCPtr<LApplicationDescriptor>& application, ControlSkinMap& controlSkins,
                                     const String& folder, const String& fileName);
    // A separately stored application skin, named after the file's stem: S_OK with the skin
    // set, or E_FAIL with it unchanged.
    static NVRESULT LoadSeparateResource(RCPtr<LAppSkin>& skin, const String& folder, const String& fileName);
    // The separately stored control skin file of the class and skin name that best matches the
    // suffixes (empty ones are removed from the list). A file read before under this load is
    // served from the cache as a copy. S_OK with the skin set, or E_FAIL.
    static NVRESULT LoadControlSkinFile(RCPtr<LSkinDescriptor>& skin, const String& folder,
                                        const String& className, const String& skinName,
                                        StringArrayT<wchar_t, char>& suffixes, ControlSkinCache& cache);

    // The shared component of that name, read and built on first use and cached (above).
    ConstRCPtr<LVisualPartDescriptor> LoadSharedPart(const String& name);
    ConstRCPtr<LNonClientList> LoadSharedNonClientList(const String& name);
    ConstRCPtr<LLookDescriptorBase> LoadSharedLook(const String& name);
    // The names of the shared components' files, in the order the file system lists them.
    Names ListSharedParts() const;
    Names ListSharedNonClientLists() const;
    Names ListSharedLooks() const;

    // The ".png" files of both image folders, each name once, in code-unit order (upper case
    // before lower case).
    Names GetImageNames() const;
    // The image of that name in the skin root's Images folder, else in SharedComponents/Images
    // (a folder of that name counts too), else the empty text.
    static String GetImagePath(const String& imageName);

    // The builders of the loaders. A part, list or look is made under the record's name and no
    // other; whatever the model answers, possibly empty, is the component. References load
    // other shared components.
    ConstRCPtr<LVisualPartDescriptor> CreateSharedPart(const JsonSharedPartRecord& record) const;
    ConstRCPtr<LNonClientList> CreateSharedNonClientList(const JsonSharedNonClientListRecord& record);
    // Empty when the look's non-client list or text part comes back empty.
    ConstRCPtr<LLookDescriptorBase> CreateSharedLook(const JsonSharedLookRecord& record);
    RCPtr<LDockedPart> CreateClientDockedPart(const JsonClientPartRecord& record);
    // Empty when its part comes back empty.
    RCPtr<LLookTextDescriptor> CreateSharedLookText(const JsonLookTextRecord& record);
    // An image or mask of a shared part: the file under the descriptor folder's Images folder,
    // unchecked, with the corner and size; the empty location when there is no file. A name that
    // would leave that folder (absolute, or with a ".." component) raises "image file name
    // leaves the skin's folders", so the part is not built.
    LImageLocation MakeImageLocation(const std::optional<String>& file, std::int32_t x, std::int32_t y,
                                     std::int32_t width, std::int32_t height) const;

    // The adapters through which the registries of the skin model find the shared components
    // of their kind (DescriptorRegistry<T>::SetSharedStorage). One per kind, made on first use.
    RCPtr<ISharedComponentStorage<LVisualPartDescriptor>> GetSharedPartStorage();
    RCPtr<ISharedComponentStorage<LNonClientList>> GetSharedNonClientListStorage();
    RCPtr<ISharedComponentStorage<LLookDescriptorBase>> GetSharedLookStorage();

    // Saving. Every save answers S_OK or, whatever went wrong, E_FAIL; nothing is logged, and
    // files written before the failure stay. Each file is written under a temporary name in its
    // folder and renamed into place, so an interrupted save leaves the file it would have
    // replaced whole. The folder "::" (the program's resources) cannot be written into.
    //
    // The application into the storage's folder (AppSkins/<fileName>, with its separately stored
    // skins), then the string-table header. A failed save is answered as it is; otherwise the
    // header's answer (1 when it was already current).
    [[nodiscard]] NVRESULT SaveApplication(const ConstRCPtr<LApplicationDescriptor>& application,
                                           const String& fileName);
    // The application's files into the folder, in this order:
    // SharedComponents/Skins/Framework.Skinning.appskin, AppSkins/<class>/<skin>.skn for each
    // separately stored control skin reached (in control-key order, each once), then
    // AppSkins/<fileName>.
    [[nodiscard]] static NVRESULT SaveToFolder(const ConstRCPtr<LApplicationDescriptor>& application,
                                               const String& folder, const String& fileName,
                                               std::int32_t includeSeparate);
    // A separately stored application skin, named after the skin, into AppSkins (location 0) or
    // SharedComponents/Skins (location 1).
    [[nodiscard]] static NVRESULT SaveApplicationSkin(const ConstRCPtr<LAppSkin>& skin, const String& folder,
                                                      std::int32_t location, std::int32_t includeSeparate,
                                                      SavedControlSet& savedControls);
    // A separately stored control skin into AppSkins/<className>/<skin file name>.skn. A class
    // text that is no single folder name (empty, ".", "..", or holding "/" or "\") fails: the
    // file would land outside AppSkins, where the reader never looks.
    [[nodiscard]] static NVRESULT SaveControlDescriptor(const ConstRCPtr<LSkinDescriptor>& skin,
                                                        const String& className, const String& folder,
                                                        SavedControlSet& savedControls);
    // Where SaveControlDescriptor puts the control skin of that class and skin name below the
    // folder: the folder AppSkins/<className> and the file name in it. False (both left as they
    // were) for a class text that is no single folder name.
    static bool GetControlSkinFile(const String& folder, const String& className, const String& skinName,
                                   String& classFolder, String& fileName);
    // The controls whose control skins a save of the application (SaveToFolder) writes to files
    // of their own, one for each control skin, in the order it writes them; nothing is written.
    static std::vector<ConstRCPtr<LControlDescriptor>>
    SeparatelyStoredControls(const ConstRCPtr<LApplicationDescriptor>& application);
    // Writes the bytes to the path through a temporary file beside it; raises "failed to write
    // file" when any step fails, leaving the path as it was.
    static void WriteFile(const String& path, const void* data, std::size_t length);
    // What the temporary file's name adds to the path's (before six characters of its own), so
    // that a caller can learn beforehand whether a name is too long to be written.
    static constexpr const char* kTemporarySuffix = ".tmp.";

    // GeneratedCode/StringTables.h under the skin root: a constant SID_<id> for every string id
    // of the application ("." and "-" made "_"). 1 when the file already holds the text (up to
    // its first zero byte), untouched; otherwise the result of opening it, the text written when
    // the open succeeded. E_FAIL without a skin root. Raises when the folder cannot be made or
    // the file cannot be read or replaced.
    [[nodiscard]] static NVRESULT
    WriteStringTablesHeader(const ConstRCPtr<LApplicationDescriptor>& application);

private:
    template <class T>
    using Cache = std::map<String, ConstRCPtr<T>>;

    String mFolder;
    ControlSkinMap mSeparateDescriptors;
    Cache<LVisualPartDescriptor> mSharedParts;
    Cache<LNonClientList> mSharedNonClientLists;
    Cache<LLookDescriptorBase> mSharedLooks;
    RCPtr<JsonSharedComponentStorage<LVisualPartDescriptor>> mPartStorage;
    RCPtr<JsonSharedComponentStorage<LNonClientList>> mNonClientListStorage;
    RCPtr<JsonSharedComponentStorage<LLookDescriptorBase>> mLookStorage;
};

// The first of the longest texts of the set (in code units); the empty text for none.
StringT<wchar_t, char> FindLongestString(const std::set<StringT<wchar_t, char>>& texts);
// A copy with every "." and "-" made "_".
StringT<char, wchar_t> ReplaceIdentifierSeparators(const StringT<char, wchar_t>& text);

// The registry's view of one kind of the storage's shared components. It refers to the storage
// without owning it (the storage owns the adapter), and answers nothing once the storage is gone.
template <class T>
class JsonSharedComponentStorage : public ISharedComponentStorage<T>
{
public:
    using String = StringT<wchar_t, char>;
    using Loader = ConstRCPtr<T> (JsonSkinStorageBackend::*)(const String&);
    using Lister = StringArrayT<wchar_t, char> (JsonSkinStorageBackend::*)() const;

    JsonSharedComponentStorage(JsonSkinStorageBackend& storage, Loader load, Lister list)
        : mStorage(&storage), mLoad(load), mList(list)
    {
    }

    RCPtr<T> FindShared(const String& name) const override
    {
        if (!mStorage)
            return RCPtr<T>::Null;
        // The registry hands out its elements writable; a shared component is one of them.
        const ConstRCPtr<T> found = (mStorage->*mLoad)(name);
        return RCPtr<T>(const_cast<T*>(found.Get()));
    }

    void GetSharedNames(StringArrayT<wchar_t, char>& names) const override
    {
        if (!mStorage)
            return;
        const StringArrayT<wchar_t, char> listed = (mStorage->*mList)();
        for (std::uint32_t i = 0; i < listed.GetCount(); ++i)
            names.Append(*listed.GetAt(i));
    }

    void Detach() { mStorage = nullptr; }

private:
    JsonSkinStorageBackend* mStorage;
    Loader mLoad;
    Lister mList;
};
} // namespace NV

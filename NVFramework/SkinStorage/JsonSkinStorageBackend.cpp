/*
 * Loads JSON skin documents and the shared components they name for the skinning model.
 * Application documents, separately stored application skins and separately stored control skin
 * files are located, parsed and handed to a JsonSkinReadContext, and any exception is turned into
 * E_FAIL. Shared parts, non-client lists and looks are read from their own files, built through
 * the model's FindOrCreate calls and cached per name, and building one may load others through the
 * same caches. The three storage objects are made on first request with a reference to this
 * backend and are detached when it is destroyed. Control skin files share one ControlSkinCache per
 * load, whose loading set stops a file that asks for itself.
 */
#include "SkinStorage/JsonSkinStorageBackend.h"

#include "SkinStorage/JsonValueConversions.h"
#include "SkinStorage/ListFilesWithExtension.h"
#include "SkinStorage/ReadTextFile.h"
#include "SkinUtils/SkinUtils.h"
#include "Utilities/Storage/File.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

namespace NV
{
namespace
{
using json = nlohmann::json;
using String = StringT<wchar_t, char>;

// A folder equal to this names the program's resources: LocateDocument prefixes the file name with
// it and checks no files.
const String kBackendResourceFolder = L"::";
const String kResourceType = L"NVJSON";
const String kPartExtension = L".vpt";
const String kNonClientListExtension = L".ncl";
const String kLookExtension = L".lkd";
const String kImageExtension = L".png";

// The path of a document: the resource of that name, or the first existing of its candidate
// files; empty when there is none.
String LocateDocument(const String& folder, const String& fileName, bool withSharedSkins)
{
    // For resources nothing is checked: folder "::" and "App.json" give "::App.json", and a
    // missing resource only shows as a ReadFileOrResource failure in ReadDocument.
    if (folder == kBackendResourceFolder)
        return kBackendResourceFolder + fileName;
    // The order of candidates decides which file wins: folder/name, then folder/AppSkins/name,
    // then, for separate skins only, folder/SharedComponents/Skins/name.
    std::vector<String> candidates{JoinSkinPath(folder, fileName),
                                   JoinSkinPath(JoinSkinPath(folder, L"AppSkins"), fileName)};
    if (withSharedSkins)
        candidates.push_back(
            JoinSkinPath(JoinSkinPath(JoinSkinPath(folder, L"SharedComponents"), L"Skins"), fileName));
    for (const String& candidate : candidates)
        if (File::IsExistingFile(candidate))
            return candidate;
    return String();
}

// The parsed document, or a failure for a document that cannot be found, read or parsed.
bool ReadDocument(const String& path, json& document)
{
    std::vector<std::uint8_t> bytes;
    // A path that could not be located and a failed read both answer false; a malformed document
    // instead throws from json::parse, and the caller's catch turns it into E_FAIL.
    if (path.IsEmpty() || FAILED(ReadFileOrResource(path, kResourceType, bytes)))
        return false;
    document = json::parse(bytes.begin(), bytes.end());
    return true;
}

// The shared component of the name from the cache, else read from its file, built and cached.
// No file: empty and the cache untouched. A failure while reading or building: empty, and
// nothing cached, so that a mended file is read next time.
template <class T, class Record, class Build>
ConstRCPtr<T> LoadShared(std::map<String, ConstRCPtr<T>>& cache, const String& path, const String& name,
                         Record (*read)(const json&), Build build)
{
    // Tested before the cache, so a name whose path resolves empty answers empty even when it was
    // cached earlier.
    if (path.IsEmpty())
        return ConstRCPtr<T>();
    // A hit answers the component already built, so repeated loads of a name share one object.
    if (const auto cached = cache.find(name); cached != cache.end())
        return cached->second;
    try
    {
        const std::vector<std::uint8_t> bytes = ReadTextFile(path);
        const json document = json::parse(bytes.begin(), bytes.end());
        // The requested name replaces whatever the file records, so the component is built under
        // the name it is cached under.
        Record record = read(document);
        record.name = name;
        const ConstRCPtr<T> component = build(record);
        // Building may have loaded this name through a reference; the first entry stays.
        return cache.emplace(name, component).first->second;
    }
    catch (const std::exception&)
    {
        // Read, parse and build errors of the std::exception family all end here, including the
        // image name check in MakeImageLocation.
        return ConstRCPtr<T>();
    }
}

// Goes through the system form of the path; only GetImagePath uses it.
bool PathExists(const String& path)
{
    return std::filesystem::exists(std::filesystem::path(File::ToSystemPath(path)));
}
} // namespace

JsonSkinStorageBackend::~JsonSkinStorageBackend()
{
    // Each storage was made with a reference to this backend, and callers may still hold it
    // through its counted pointer, so each one made is detached here.
    if (mPartStorage)
        mPartStorage->Detach();
    if (mNonClientListStorage)
        mNonClientListStorage->Detach();
    if (mLookStorage)
        mLookStorage->Detach();
}

ConstRCPtr<LVisualPartDescriptor> JsonSkinStorageBackend::LoadSharedPart(const String& name)
{
    // The build step captures this, so a shared component can load the components it names through
    // this backend's caches.
    return LoadShared(mSharedParts, SkinUtils::GetSharedPartFilePath(name), name, &JsonReadSharedPart,
                      [this](const JsonSharedPartRecord& record) { return CreateSharedPart(record); });
}

ConstRCPtr<LNonClientList> JsonSkinStorageBackend::LoadSharedNonClientList(const String& name)
{
    return LoadShared(mSharedNonClientLists, SkinUtils::GetSharedNonClientListFilePath(name), name,
                      &JsonReadSharedNonClientList,
                      [this](const JsonSharedNonClientListRecord& record)
                      { return CreateSharedNonClientList(record); });
}

ConstRCPtr<LLookDescriptorBase> JsonSkinStorageBackend::LoadSharedLook(const String& name)
{
    return LoadShared(mSharedLooks, SkinUtils::GetSharedLookFilePath(name), name, &JsonReadSharedLook,
                      [this](const JsonSharedLookRecord& record) { return CreateSharedLook(record); });
}

JsonSkinStorageBackend::Names JsonSkinStorageBackend::ListSharedParts() const
{
    return ListFilesWithExtension(SkinUtils::GetSharedPartsFolder(), kPartExtension, false);
}

JsonSkinStorageBackend::Names JsonSkinStorageBackend::ListSharedNonClientLists() const
{
    return ListFilesWithExtension(SkinUtils::GetSharedNonClientListsFolder(), kNonClientListExtension, false);
}

JsonSkinStorageBackend::Names JsonSkinStorageBackend::ListSharedLooks() const
{
    return ListFilesWithExtension(SkinUtils::GetSharedLooksFolder(), kLookExtension, false);
}

JsonSkinStorageBackend::Names JsonSkinStorageBackend::GetImageNames() const
{
    // The set merges both folders: a name found in both appears once, and the result comes out in
    // set order.
    std::set<String> merged;
    for (const String& folder : {SkinUtils::GetImagesFolder(), SkinUtils::GetSharedImagesFolder()})
    {
        const Names names = ListFilesWithExtension(folder, kImageExtension, true);
        for (std::uint32_t i = 0; i < names.GetCount(); ++i)
            merged.insert(*names.GetAt(i));
    }
    Names images;
    for (const String& name : merged)
        images.Append(name);
    return images;
}

String JsonSkinStorageBackend::GetImagePath(const String& imageName)
{
    // The skin's own images folder is tried before the shared one; the first existing path wins.
    for (const String& folder : {SkinUtils::GetImagesFolder(), SkinUtils::GetSharedImagesFolder()})
    {
        const String path = folder + String(L"/") + imageName;
        if (PathExists(path))
            return path;
    }
    return String();
}

ConstRCPtr<LVisualPartDescriptor>
JsonSkinStorageBackend::CreateSharedPart(const JsonSharedPartRecord& record) const
{
    RCPtr<LColorizer> colorizer;
    // Without a colorizer record the part is built with a null colorizer.
    if (const std::optional<JsonColorizerRecord>& read = record.colorizer)
    {
        // As in the descriptor: radial gradients are drawn as their start colour.
        const std::int32_t type = read->type == LColorizer::kRadialGradient ? LColorizer::kSolid : read->type;
        colorizer = LColorizer::FindOrCreateUnnamed(type, read->colour, read->endColour, read->startX,
                                                    read->startY, read->endX, read->endY);
    }
    // Image and mask both take the part's width and height as their size; an absent file gives an
    // empty location.
    const LImageLocation image =
        MakeImageLocation(record.imageFile, record.imageLocX, record.imageLocY, record.width, record.height);
    const LImageLocation mask =
        MakeImageLocation(record.maskFile, record.maskLocX, record.maskLocY, record.width, record.height);
    // A part with an image is built from it with the colorizer alongside; otherwise it is built
    // from the colorizer at the record's size.
    if (!image.IsEmpty())
        return LVisualPartDescriptor::FindOrCreateWithImage(record.name, image, record.resize, colorizer,
                                                            record.alphaModifier, mask);
    return LVisualPartDescriptor::FindOrCreateWithColorizer(
        record.name, colorizer, {record.width, record.height}, record.resize, record.alphaModifier, mask);
}

ConstRCPtr<LNonClientList>
JsonSkinStorageBackend::CreateSharedNonClientList(const JsonSharedNonClientListRecord& record)
{
    LNonClientList::DockedParts dockedParts(0, static_cast<std::uint32_t>(record.parts.size()));
    // Each docked part is loaded through the shared part cache, so a part named by several lists
    // is read and built once.
    for (const JsonDockedPartRecord& docked : record.parts)
        dockedParts.Append(LDockedPart::Create(LoadSharedPart(docked.name), docked.placement));
    return LNonClientList::FindOrCreate(record.name, dockedParts);
}

ConstRCPtr<LLookDescriptorBase> JsonSkinStorageBackend::CreateSharedLook(const JsonSharedLookRecord& record)
{
    const RCPtr<LDockedPart> clientPart = CreateClientDockedPart(record.clientPart);
    ConstRCPtr<LNonClientList> nonClientList;
    // A named non-client list that cannot be loaded fails the whole look with an empty result,
    // while a look that names none keeps a null list.
    if (record.nonClientList)
    {
        nonClientList = LoadSharedNonClientList(*record.nonClientList);
        if (!nonClientList)
            return ConstRCPtr<LLookDescriptorBase>();
    }
    RCPtr<LLookTextDescriptor> text;
    // As with the list, a text whose part cannot be loaded fails the look; a look without text
    // keeps a null text.
    if (record.text)
    {
        text = CreateSharedLookText(*record.text);
        if (!text)
            return ConstRCPtr<LLookDescriptorBase>();
    }
    return LLookDescriptorBase::FindOrCreateWithName(record.name, clientPart, nonClientList, text);
}

RCPtr<LDockedPart> JsonSkinStorageBackend::CreateClientDockedPart(const JsonClientPartRecord& record)
{
    return LDockedPart::Create(LoadSharedPart(record.name), record.placement);
}

RCPtr<LLookTextDescriptor> JsonSkinStorageBackend::CreateSharedLookText(const JsonLookTextRecord& record)
{
    const ConstRCPtr<LVisualPartDescriptor> part = LoadSharedPart(record.part);
    if (!part)
        return RCPtr<LLookTextDescriptor>();
    // A shared look's text carries no font.
    return LLookTextDescriptor::Create(record.placement, part, ConstRCPtr<LFontDescriptor>());
}

LImageLocation JsonSkinStorageBackend::MakeImageLocation(const std::optional<String>& file, std::int32_t x,
                                                         std::int32_t y, std::int32_t width,
                                                         std::int32_t height) const
{
    LImageLocation location;
    // An absent or empty name gives an empty location, which makes CreateSharedPart choose the
    // colorizer form.
    if (!file || file->IsEmpty())
        return location;
    // As in the descriptor, a shared part names an image inside the skin's folders only.
    if (!IsNameInsideFolder(*file))
        JsonRaiseTypeError(kJsonReaderErrorId, "image file name leaves the skin's folders");
    // The name is joined under the Images folder: folder "skins/Blue" and "btn.png" give
    // "skins/Blue/Images/btn.png".
    location.file = JoinSkinPath(JoinSkinPath(mFolder, L"Images"), *file);
    location.x = x;
    location.y = y;
    location.width = width;
    location.height = height;
    return location;
}

RCPtr<ISharedComponentStorage<LVisualPartDescriptor>> JsonSkinStorageBackend::GetSharedPartStorage()
{
    // Made on first request and kept, so every later call answers the same storage.
    if (!mPartStorage)
        mPartStorage = MakeRC<JsonSharedComponentStorage<LVisualPartDescriptor>>(
            *this, &JsonSkinStorageBackend::LoadSharedPart, &JsonSkinStorageBackend::ListSharedParts);
    return mPartStorage;
}

RCPtr<ISharedComponentStorage<LNonClientList>> JsonSkinStorageBackend::GetSharedNonClientListStorage()
{
    if (!mNonClientListStorage)
        mNonClientListStorage = MakeRC<JsonSharedComponentStorage<LNonClientList>>(
            *this, &JsonSkinStorageBackend::LoadSharedNonClientList,
            &JsonSkinStorageBackend::ListSharedNonClientLists);
    return mNonClientListStorage;
}

RCPtr<ISharedComponentStorage<LLookDescriptorBase>> JsonSkinStorageBackend::GetSharedLookStorage()
{
    if (!mLookStorage)
        mLookStorage = MakeRC<JsonSharedComponentStorage<LLookDescriptorBase>>(
            *this, &JsonSkinStorageBackend::LoadSharedLook, &JsonSkinStorageBackend::ListSharedLooks);
    return mLookStorage;
}

NVRESULT JsonSkinStorageBackend::LoadApplication(RCPtr<LApplicationDescriptor>& application,
                                                 const String& fileName)
{
    // The backend's control skins are replaced even on failure: LoadFromResource fills the map
    // only on success, so a failed load leaves them empty.
    ControlSkinMap controlSkins;
    const NVRESULT result = LoadFromResource(application, controlSkins, mFolder, fileName);
    mSeparateDescriptors = std::move(controlSkins);
    return result;
}

NVRESULT JsonSkinStorageBackend::LoadFromResource(RCPtr<LApplicationDescriptor>& application,
                                                  ControlSkinMap& controlSkins, const String& folder,
                                                  const String& fileName)
{
    try
    {
        json document;
        // Application documents are looked for only in the folder and its AppSkins folder, not
        // among the shared skins.
        if (!ReadDocument(LocateDocument(folder, fileName, false), document))
            return E_FAIL;
        // A fresh cache per load: separately stored control skins are shared by the documents of
        // this load only.
        ControlSkinCache cache;
        JsonSkinReadContext context(folder, document, cache);
        const RCPtr<LApplicationDescriptor> read = context.ReadApplication();
        // Assigned only once the whole read has succeeded, so a failure leaves the caller's
        // pointer unchanged.
        application = read;
        controlSkins = std::move(context.GetControlSkins());
        return S_OK;
    }
    catch (...)
    {
        return E_FAIL;
    }
}

NVRESULT JsonSkinStorageBackend::LoadSeparateResource(RCPtr<LAppSkin>& skin, const String& folder,
                                                      const String& fileName)
{
    try
    {
        json document;
        if (!ReadDocument(LocateDocument(folder, fileName, true), document))
            return E_FAIL;
        ControlSkinCache cache;
        JsonSkinReadContext context(folder, document, cache);
        // The skin is named by the file name without folder or extension, e.g. "Skins/Dark.json"
        // gives "Dark".
        skin = context.ReadSeparateSkin(File::StripExtension(File::GetFileNamePart(fileName)));
        return S_OK;
    }
    catch (...)
    {
        return E_FAIL;
    }
}

NVRESULT JsonSkinStorageBackend::LoadControlSkinFile(RCPtr<LSkinDescriptor>& skin, const String& folder,
                                                     const String& className, const String& skinName,
                                                     StringArrayT<wchar_t, char>& suffixes,
                                                     ControlSkinCache& cache)
{
    try
    {
        // Saved under its name with the characters a file name cannot hold replaced, so looked
        // for the same way.
        const String path =
            SkinUtils::ResolveSkinFilePath(className, JsonSkinWriteContext::SkinFileName(skinName), suffixes);
        // A missing file fails before the cache is consulted, so a cached skin whose file has
        // since gone is not answered.
        if (path.IsEmpty() || !File::IsExistingFile(path))
            return E_FAIL;
        const ControlSkinKey key{className, skinName, suffixes};
        const auto cached = cache.skins.find(key);
        if (cached != cache.skins.end())
        {
            // Each caller gets its own copy of a cached skin; the external flag is carried over
            // from the cached one.
            RCPtr<LSkinDescriptor> copy = cached->second->Clone(String(), false);
            copy->SetExternal(cached->second->IsExternal());
            skin = copy;
            return S_OK;
        }
        // A file that asks for itself, directly or through other files, is being read already.
        if (!cache.loading.insert(key).second)
            return E_FAIL;
        // Removes the key on every exit, including exceptions, so a file that failed can be asked
        // for again later in the load.
        struct Leave
        {
            ControlSkinCache& cache;
            const ControlSkinKey& key;
            ~Leave() { cache.loading.erase(key); }
        } leave{cache, key};

        const std::vector<std::uint8_t> bytes = ReadTextFile(path);
        const json document = json::parse(bytes.begin(), bytes.end());
        JsonSkinReadContext context(folder, document, cache);
        // The read context shares this load's cache, so control skin files reached through its
        // children see the same loading set and nesting depth.
        RCPtr<LSkinDescriptor> read = context.ReadControlSkinDocument(skinName, className);
        // Marked before caching, so the copies answered from the cache also carry the flag.
        read->SetExternal(true);
        cache.skins.emplace(key, read);
        skin = read;
        return S_OK;
    }
    catch (...)
    {
        return E_FAIL;
    }
}
} // namespace NV

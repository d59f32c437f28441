/*
 * Loads three kinds of JSON skin document: the application document, a separately stored
 * application skin, and a control skin file. Each load locates the file or resource, parses it
 * with nlohmann::json and hands the parsed value, the folder and a ControlSkinCache to a
 * JsonSkinReadContext, whose reader builds the descriptor. Every entry point wraps its work in a
 * catch-all, so a parse error or a record the reader refuses becomes E_FAIL, and the outputs are
 * written only after the read has finished. Control skin files share one cache across calls:
 * finished skins are kept by class, skin name and suffixes and are handed out as clones, and keys
 * still being read are tracked so that a cycle is refused.
 */
#include "ControlBase/JsonSkinStorageBackend.h"

#include "ControlBase/ReadTextFile.h"
#include "SkinUtils/SkinUtils.h"
#include "Utilities/Storage/File.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <utility>
#include <vector>

namespace NV
{
namespace
{
using json = nlohmann::json;
using String = StringT<wchar_t, char>;

// Compared as a whole with the folder: only exactly "::" selects the resources, and the resource
// name is then "::" followed directly by the file name.
const String kResourceFolder = L"::";
// The resource type that ReadFileOrResource searches when the path names a resource.
const String kResourceType = L"NVJSON";


// The path of a document: the resource of that name, or the first existing of its candidate
// files; empty when there is none.
String LocateDocument(const String& folder, const String& fileName, bool withSharedSkins)
{
    if (folder == kResourceFolder)
        return kResourceFolder + fileName;
    // Searched in this order, so a file directly in the folder wins over one of the same name in
    // AppSkins.
    std::vector<String> candidates{JoinSkinPath(folder, fileName), JoinSkinPath(JoinSkinPath(folder, L"AppSkins"), fileName)};
    if (withSharedSkins)
        candidates.push_back(JoinSkinPath(JoinSkinPath(JoinSkinPath(folder, L"SharedComponents"), L"Skins"), fileName));
    for (const String& candidate : candidates)
        if (File::IsExistingFile(candidate))
            return candidate;
    return String();
}

// The parsed document, or a failure for a document that cannot be found, read or parsed.
bool ReadDocument(const String& path, json& document)
{
    std::vector<std::uint8_t> bytes;
    // An empty path is what LocateDocument gives when nothing was found, so a missing document and
    // a failed read both end here.
    if (path.IsEmpty() || FAILED(ReadFileOrResource(path, kResourceType, bytes)))
        return false;
    // A syntax error throws instead of returning false; the callers' catch-all turns it into
    // E_FAIL.
    document = json::parse(bytes.begin(), bytes.end());
    return true;
}
} // namespace

NVRESULT JsonSkinStorageBackend::LoadApplication(RCPtr<LApplicationDescriptor>& application, const String& fileName)
{
    ControlSkinMap controlSkins;
    // On failure controlSkins is still the empty local map, so the kept descriptors become empty
    // rather than keeping those of an earlier load.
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
        // Application documents are never looked for under SharedComponents/Skins; only
        // LoadSeparateResource passes true.
        if (!ReadDocument(LocateDocument(folder, fileName, false), document))
            return E_FAIL;
        ControlSkinCache cache;
        JsonSkinReadContext context(folder, document, cache);
        const RCPtr<LApplicationDescriptor> read = context.ReadApplication();
        // The outputs are assigned only once ReadApplication has returned, so an exception thrown
        // during the read leaves both untouched.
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
                                                     StringArrayT<wchar_t, char>& suffixes, ControlSkinCache& cache)
{
    try
    {
        // The path comes from the class, skin name and suffixes alone; the folder reaches only the
        // read context.
        const String path = SkinUtils::ResolveSkinFilePath(className, skinName, suffixes);
        if (path.IsEmpty() || !File::IsExistingFile(path))
            return E_FAIL;
        const ControlSkinKey key{className, skinName, suffixes};
        // The existence check above runs first, so a cached skin whose file has since gone from
        // disk is no longer served.
        const auto cached = cache.skins.find(key);
        if (cached != cache.skins.end())
        {
            // The caller gets a clone, so its changes never reach the cached skin; the clone's
            // external flag is copied because the clone does not carry it over.
            RCPtr<LSkinDescriptor> copy = cached->second->Clone(String(), false);
            copy->SetExternal(cached->second->IsExternal());
            skin = copy;
            return S_OK;
        }
        // A file that asks for itself, directly or through other files, is being read already.
        if (!cache.loading.insert(key).second)
            return E_FAIL;
        // The key leaves the loading set on every exit from here on, whether by return or by
        // exception, so a failed read does not block later requests for the same file.
        struct Leave
        {
            ControlSkinCache& cache;
            const ControlSkinKey& key;
            ~Leave() { cache.loading.erase(key); }
        } leave{cache, key};

        const std::vector<std::uint8_t> bytes = ReadTextFile(path);
        const json document = json::parse(bytes.begin(), bytes.end());
        JsonSkinReadContext context(folder, document, cache);
        RCPtr<LSkinDescriptor> read = context.ReadControlSkinDocument(skinName, className);
        // Only skins read from their own file are marked external, and the cache stores them with
        // that mark.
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

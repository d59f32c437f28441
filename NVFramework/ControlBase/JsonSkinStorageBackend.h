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
#include "ControlBase/JsonSkinReadContext.h"
#include "ControlBase/LAppSkin.h"
#include "ControlBase/LApplicationDescriptor.h"
#include "ControlBase/LSkinDescriptor.h"
#include "Platform/NVResult.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

namespace NV
{
class JsonSkinStorageBackend
{
public:
    using String = StringT<wchar_t, char>;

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
    static NVRESULT LoadControlSkinFile(RCPtr<LSkinDescriptor>& skin, const String& folder, const String& className,
                                        const String& skinName, StringArrayT<wchar_t, char>& suffixes,
                                        ControlSkinCache& cache);

private:
    String mFolder;
    ControlSkinMap mSeparateDescriptors;
};
} // namespace NV

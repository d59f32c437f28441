#include "SkinEditor/GeneratedFile.h"

#include "SkinEditor/ControlClassListFile.h"

#include "Application/FrameworkNames.h"
#include "Platform/FileSystem.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinStorage/JsonSkinStorageBackend.h"
#include "Utilities/Storage/File.h"

#include <cstdint>
#include <stdexcept>

namespace NV::SkinUtils
{
String JoinPath(const String& folder, const String& name)
{
    return folder + String(L"/") + name;
}

std::string_view Bytes(const NarrowString& text)
{
    return std::string_view(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()));
}

NarrowString ToNarrow(std::string_view bytes)
{
    NarrowString text;
    if (!bytes.empty())
        text.Assign(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return text;
}

std::string Utf8(const String& text)
{
    return std::string(Bytes(text.ToCharString()));
}

String FromUtf8(std::string_view bytes)
{
    String text;
    const std::string terminated(bytes);
    String::AssignUtf8(text, terminated.c_str(), -1);
    return text;
}

bool ReadGeneratedFile(const String& path, std::string& bytes)
{
    bytes.clear();
    const Platform::FileDescriptor fd = Platform::OpenFileDescriptor(File::ToSystemPath(path), {});
    if (!fd)
        return false;
    char block[16384];
    for (;;)
    {
        const std::int64_t read = Platform::ReadFileDescriptor(fd.Get(), block, sizeof block);
        if (read < 0)
        {
            bytes.clear();
            return false;
        }
        if (read == 0)
            return true;
        bytes.append(block, static_cast<std::size_t>(read));
    }
}

bool ReplaceGeneratedFile(const String& path, std::string_view bytes)
{
    // The descriptor files' writer: a file keeps its permissions, and a link is written through.
    try
    {
        JsonSkinStorageBackend::WriteFile(path, bytes.data(), bytes.size());
        return true;
    }
    catch (const std::runtime_error&)
    {
        return false;
    }
}

NVRESULT ReplaceGeneratedFileWhenChanged(const String& path, std::string_view bytes)
{
    std::string present;
    if (ReadGeneratedFile(path, present) && present == bytes)
        return S_FALSE;
    return ReplaceGeneratedFile(path, bytes) ? S_OK : E_FAIL;
}
} // namespace NV::SkinUtils

namespace NV::SkinUtils
{
namespace
{
// A file the export replaces must be a file (a link to one is written through).
bool IsInTheWay(const String& file)
{
    const std::string path = File::ToSystemPath(file);
    return Platform::GetPathKind(path) != Platform::PathKind::Missing && !Platform::IsRegularFile(path);
}

// Whether the file's folder takes the temporary file the file is written through, whose name is
// longer than the file's own; the probe goes at once.
bool TakesTemporaryFileOf(const String& file)
{
    const Platform::ReplacementFile probe(File::ToSystemPath(file), JsonSkinStorageBackend::kTemporarySuffix);
    return probe.GetDescriptor() >= 0;
}

// The save writes a separately stored control skin into a folder of its class's name before the
// main document: one that cannot be written would fail the save when others are written already.
// A class folder that is missing is made to try it and removed again.
String FindSeparateSkinBlocker(const String& root, const String& appSkins)
{
    for (const ConstRCPtr<LControlDescriptor>& control :
         JsonSkinStorageBackend::SeparatelyStoredControls(GetApplicationDescriptor()))
    {
        const String className = control->GetClassName();
        const String skinName = control->GetSkin()->GetSkinName();
        const auto refused = [&](const String& why)
        {
            return appSkins + String(L" (the class \"") + className + String(L"\" keeps its skin \"") +
                   skinName + String(L"\" in a file of its own, which cannot be written: ") + why +
                   String(L"; nothing was written)");
        };
        String folder;
        String fileName;
        if (!JsonSkinStorageBackend::GetControlSkinFile(root, className, skinName, folder, fileName))
            return refused(String(L"the class name is no folder name"));
        const String file = JoinPath(folder, fileName);
        const std::string systemFolder = File::ToSystemPath(folder);
        switch (Platform::GetPathKind(systemFolder))
        {
        case Platform::PathKind::Other:
            return refused(folder + String(L" is no folder"));
        case Platform::PathKind::Directory:
            if (IsInTheWay(file))
                return refused(file + String(L" is no file"));
            if (!TakesTemporaryFileOf(file))
                return refused(String(L"the file ") + fileName + String(L" cannot be made in ") + folder);
            break;
        case Platform::PathKind::Missing:
        {
            // The folder above takes new files: only the name can keep the folder from being made.
            if (!Platform::MakeDirectory(systemFolder))
                return refused(String(L"the class name is too long for a folder"));
            const bool takes = TakesTemporaryFileOf(file);
            static_cast<void>(Platform::RemoveEmptyDirectory(systemFolder));
            if (!takes)
                return refused(String(L"the skin's file name ") + fileName + String(L" is too long"));
            break;
        }
        }
    }
    return String();
}
} // namespace

String FindExportBlocker()
{
    if (!IsSkinRootFolderSet())
        return String();
    const String appSkins = GetAppSkinsFolder();
    const String generated = GetGeneratedCodeFolder();
    const String root = GetSkinRootFolder();
    // A folder the export writes into must be one and take a new file.
    for (const String& folder : {appSkins, JoinPath(JoinPath(root, L"SharedComponents"), L"Skins"), generated,
                                 JoinPath(appSkins, kSkeletonSourcesFolder)})
    {
        if (!File::IsExistingFolder(folder) && FAILED(File::CreateDirectoryPath(folder)))
            return folder;
        const Platform::ReplacementFile probe(File::ToSystemPath(JoinPath(folder, L".export")), ".probe.");
        if (probe.GetDescriptor() < 0)
            return folder;
    }
    for (const String& file :
         {JoinPath(root, L"Application.dsc"), JoinPath(appSkins, L"Application.dsc"),
          JoinPath(appSkins, kClassListFile), JoinPath(generated, L"StringTables.h"),
          JoinPath(generated, kRegistrationSourceFile), JoinPath(generated, kAppControlsHeaderFile)})
        if (IsInTheWay(file))
            return file;
    if (const String blocker = FindSeparateSkinBlocker(root, appSkins); !blocker.IsEmpty())
        return blocker;
    // A class whose skeleton the folder cannot take, its name too long for the temporary file
    // that a skeleton is written through (longer than the skeleton's own name). A list that
    // cannot be read stops the generators later, before they write.
    ControlClassInfos known;
    if (ReadControlClassList(known) == ClassListRead::Unreadable)
        return String();
    const String sources = JoinPath(appSkins, kSkeletonSourcesFolder);
    for (const ControlClassInfo& entry : ListedControlClasses(known))
    {
        if (!IsSkeletonCandidate(entry))
            continue;
        const String stem = FromUtf8(Bytes(entry.cppClass).substr(1));
        for (const wchar_t* extension : {L".cpp", L".h"})
            if (!TakesTemporaryFileOf(JoinPath(sources, stem + String(extension))))
                return sources + String(L" (the class \"") + FromUtf8(Bytes(entry.name)) +
                       String(L"\" would have a skeleton file ") + stem + String(extension) +
                       String(L", a name too long for it; nothing was written)");
    }
    return String();
}
} // namespace NV::SkinUtils

#include "SkinEditor/GeneratedFile.h"

#include "SkinEditor/ControlClassListFile.h"

#include "Application/FrameworkNames.h"
#include "Platform/FileSystem.h"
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
    // A file it replaces must be a file (a link to one is written through).
    for (const String& file :
         {JoinPath(root, L"Application.dsc"), JoinPath(appSkins, L"Application.dsc"),
          JoinPath(appSkins, kClassListFile), JoinPath(generated, L"StringTables.h"),
          JoinPath(generated, kRegistrationSourceFile), JoinPath(generated, kAppControlsHeaderFile)})
    {
        const std::string path = File::ToSystemPath(file);
        if (Platform::GetPathKind(path) != Platform::PathKind::Missing && !Platform::IsRegularFile(path))
            return file;
    }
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
        {
            const Platform::ReplacementFile probe(
                File::ToSystemPath(JoinPath(sources, stem + String(extension))),
                JsonSkinStorageBackend::kTemporarySuffix);
            if (probe.GetDescriptor() < 0)
                return sources + String(L" (the class \"") + FromUtf8(Bytes(entry.name)) +
                       String(L"\" would have a skeleton file ") + stem + String(extension) +
                       String(L", a name too long for it; nothing was written)");
        }
    }
    return String();
}
} // namespace NV::SkinUtils

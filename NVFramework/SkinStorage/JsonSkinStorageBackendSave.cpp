// The saving half of JsonSkinStorageBackend: the application, its separately stored skins and
// the string-table header, each file replaced in one step, each where the next load looks for
// it first.
#include "SkinStorage/JsonSkinStorageBackend.h"

#include "Platform/FileSystem.h"
#include "SkinUtils/CppText.h"
#include "SkinUtils/SkinUtils.h"
#include "Utilities/Storage/File.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace NV
{
namespace
{
using Json = JsonSkinWriteContext::Json;
using String = StringT<wchar_t, char>;
using NarrowString = StringT<char, wchar_t>;

const String kSaveResourceFolder = L"::";

// The program's resources are read-only; a folder of that name would only be a stray "::" in
// the working folder.
void RequireWritableFolder(const String& folder)
{
    if (folder == kSaveResourceFolder)
        throw std::runtime_error("the program's resources cannot be written");
}

void CreateFolder(const String& folder)
{
    if (FAILED(File::CreateDirectoryPath(folder)))
        throw std::runtime_error("create_directories");
}

std::string Serialise(const Json& document)
{
    return JsonSkinWriteContext::Serialise(document);
}

// Of the folders the loader tries for a document, in its order, the first that holds the file:
// a save writes there, so that the next load finds what was saved and not an older copy it
// prefers. None: the fallback folder.
String FolderTheLoaderReads(const std::vector<String>& folders, const String& fileName,
                            const String& fallback)
{
    for (const String& folder : folders)
        if (File::IsExistingFile(JoinSkinPath(folder, fileName)))
            return folder;
    return fallback;
}

void WriteDocument(const String& folder, const String& fileName, const Json& document)
{
    const std::string text = Serialise(document);
    CreateFolder(folder);
    JsonSkinStorageBackend::WriteFile(JoinSkinPath(folder, fileName), text.data(), text.size());
}

// A class text names one folder inside AppSkins, as the reader looks for it.
bool IsFolderName(const String& name)
{
    if (name.IsEmpty() || name == String(L".") || name == String(L".."))
        return false;
    for (const wchar_t* unit = name.GetBuffer(); *unit != 0; ++unit)
        if (*unit == L'/' || *unit == L'\\')
            return false;
    return true;
}

// The identifier as the text of a C++ string literal: quotes and backslashes escaped, control
// characters as octal escapes (three digits, so a digit after one is not taken into it), so that
// neither a line feed nor a quote ends the literal.
std::string EscapeLiteral(const std::string& text)
{
    std::string escaped;
    SkinUtils::AppendCppStringContent(escaped, text);
    return escaped;
}

// The symbol part of an identifier: "." and "-" become "_" as ever, and so does every other byte
// that cannot stand in a C++ identifier (each byte of a character beyond ASCII too), so that an id
// can neither end the declaration nor start a line of its own. Ids made of such characters alone
// keep their symbols; a changed one that would repeat another's symbol gets "_2", "_3", ...
// behind it (the symbols of ids that need no change are taken first).
bool IsSymbolByte(char unit)
{
    return (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') || (unit >= '0' && unit <= '9') ||
           unit == '_';
}

std::string SymbolOf(const std::string& utf8, std::set<std::string>& taken)
{
    if (std::all_of(utf8.begin(), utf8.end(), IsSymbolByte))
        return utf8;
    std::string symbol = utf8;
    for (char& unit : symbol)
        if (!IsSymbolByte(unit))
            unit = '_';
    std::string unique = symbol;
    for (int n = 2; !taken.insert(unique).second; ++n)
        unique = symbol + "_" + std::to_string(n);
    return unique;
}

std::string HeaderText(const std::set<String>& ids)
{
    const std::size_t width = static_cast<std::size_t>(FindLongestString(ids).GetLength());
    const std::string slashes(90, '/');
    std::string text = slashes + "\n";
    text += "// This file is created by SkinTool as part of the build of an NVFramework Application.\n";
    text += "// Don't modify this file. All modifications will be lost during the build process.\n";
    text += slashes + "\n\n";
    text += "#ifndef APPLICATION_STRINGTABLES_H\n";
    text += "#define APPLICATION_STRINGTABLES_H\n\n";
    text += "using StringID = const _TCHAR * const;\n\n";
    std::vector<std::string> utf8Ids;
    std::set<std::string> taken;
    for (const String& id : ids)
    {
        NarrowString utf8;
        if (FAILED(NarrowString::AssignWide(utf8, id.GetBuffer(), -1)))
            throw std::runtime_error("string id is not valid text");
        utf8Ids.emplace_back(utf8.GetBuffer(), static_cast<std::size_t>(utf8.GetLength()));
        if (std::all_of(utf8Ids.back().begin(), utf8Ids.back().end(), IsSymbolByte))
            taken.insert(utf8Ids.back());
    }
    for (const std::string& quoted : utf8Ids)
    {
        std::string symbol = SymbolOf(quoted, taken);
        // The width counts the longest id's characters, the padding the symbol's bytes.
        if (symbol.size() < width)
            symbol.append(width - symbol.size(), ' ');
        text += "StringID SID_" + symbol + " = _T(\"" + EscapeLiteral(quoted) + "\");\n";
    }
    text += "\n#endif //!APPLICATION_STRINGTABLES_H\n";
    return text;
}
} // namespace

String FindLongestString(const std::set<String>& texts)
{
    const String* longest = nullptr;
    for (const String& text : texts)
        if (!longest || text.GetLength() > longest->GetLength())
            longest = &text;
    return longest ? *longest : String();
}

NarrowString ReplaceIdentifierSeparators(const NarrowString& text)
{
    NarrowString result = text;
    const std::int32_t length = result.GetLength();
    for (std::int32_t i = 0; i < length; ++i)
    {
        const char unit = result.GetBuffer()[i];
        if (unit == '.' || unit == '-')
            result.SetCharAt(i, '_');
    }
    return result;
}

NVRESULT JsonSkinStorageBackend::SaveApplication(const ConstRCPtr<LApplicationDescriptor>& application,
                                                 const String& fileName)
{
    const NVRESULT saved = SaveToFolder(application, mFolder, fileName, 1);
    if (FAILED(saved))
        return saved;
    try
    {
        return WriteStringTablesHeader(application);
    }
    catch (...)
    {
        return E_FAIL;
    }
}

NVRESULT JsonSkinStorageBackend::SaveToFolder(const ConstRCPtr<LApplicationDescriptor>& application,
                                              const String& folder, const String& fileName,
                                              std::int32_t includeSeparate)
{
    try
    {
        RequireWritableFolder(folder);
        SavedControlSet savedControls;
        JsonSkinWriteContext context(folder, includeSeparate, &savedControls);
        const Json document = context.WriteApplication(application);
        const String appSkins = JoinSkinPath(folder, L"AppSkins");
        WriteDocument(FolderTheLoaderReads({folder, appSkins}, fileName, appSkins), fileName, document);
        return S_OK;
    }
    catch (...)
    {
        return E_FAIL;
    }
}

NVRESULT JsonSkinStorageBackend::SaveApplicationSkin(const ConstRCPtr<LAppSkin>& skin, const String& folder,
                                                     std::int32_t location, std::int32_t includeSeparate,
                                                     SavedControlSet& savedControls)
{
    try
    {
        RequireWritableFolder(folder);
        if (location != 0 && location != 1)
            throw std::runtime_error("unknown application skin location");
        JsonSkinWriteContext context(folder, includeSeparate, &savedControls);
        const Json document = context.WriteAppSkinDocument(skin);
        const String appSkins = JoinSkinPath(folder, L"AppSkins");
        const String sharedSkins = JoinSkinPath(JoinSkinPath(folder, L"SharedComponents"), L"Skins");
        const String fileName = skin->GetName().name + String(L".appskin");
        WriteDocument(FolderTheLoaderReads({folder, appSkins, sharedSkins}, fileName,
                                           location == 0 ? appSkins : sharedSkins),
                      fileName, document);
        return S_OK;
    }
    catch (...)
    {
        return E_FAIL;
    }
}

NVRESULT JsonSkinStorageBackend::SaveControlDescriptor(const ConstRCPtr<LSkinDescriptor>& skin,
                                                       const String& className, const String& folder,
                                                       SavedControlSet& savedControls)
{
    try
    {
        RequireWritableFolder(folder);
        if (!skin)
            throw std::runtime_error("skin descriptor is nullptr");
        String target;
        String fileName;
        if (!GetControlSkinFile(folder, className, skin->GetSkinName(), target, fileName))
            throw std::runtime_error("the class text is no folder name");
        JsonSkinWriteContext context(folder, 0, &savedControls);
        const Json document = context.WriteSkin(skin);
        WriteDocument(target, fileName, document);
        return S_OK;
    }
    catch (...)
    {
        return E_FAIL;
    }
}

bool JsonSkinStorageBackend::GetControlSkinFile(const String& folder, const String& className,
                                                const String& skinName, String& classFolder, String& fileName)
{
    if (!IsFolderName(className))
        return false;
    classFolder = JoinSkinPath(JoinSkinPath(folder, L"AppSkins"), className);
    fileName = JsonSkinWriteContext::SkinFileName(skinName) + String(L".skn");
    return true;
}

std::vector<ConstRCPtr<LControlDescriptor>>
JsonSkinStorageBackend::SeparatelyStoredControls(const ConstRCPtr<LApplicationDescriptor>& application)
{
    if (!application)
        return {};
    JsonSkinWriteContext context(String(), 1, nullptr);
    context.CollectSkins(application->GetSkins());
    return context.SeparatelyStoredControls();
}

void JsonSkinStorageBackend::WriteFile(const String& path, const void* data, std::size_t length)
{
    // A file that is a link is written through to the file it leads to, and the link stays; a
    // file replaced keeps its permissions. Only a regular file is ever replaced.
    const std::string target = Platform::ResolveSymbolicLinks(File::ToSystemPath(path));
    std::uint32_t mode = Platform::NewFileMode();
    if (Platform::GetPathKind(target) != Platform::PathKind::Missing &&
        (!Platform::IsRegularFile(target) || !Platform::GetFileMode(target, mode)))
        throw std::runtime_error("failed to write file");
    Platform::ReplacementFile file(target, kTemporarySuffix);
    const int fd = file.GetDescriptor();
    if (fd < 0 || Platform::WriteFileDescriptor(fd, data, length) != static_cast<std::int64_t>(length) ||
        !Platform::SetFileDescriptorMode(fd, mode) || !file.Commit())
        throw std::runtime_error("failed to write file");
}

NVRESULT
JsonSkinStorageBackend::WriteStringTablesHeader(const ConstRCPtr<LApplicationDescriptor>& application)
{
    // Without a skin root the folder would be "/GeneratedCode".
    if (!application || !SkinUtils::IsSkinRootFolderSet())
        return E_FAIL;
    const std::string text = HeaderText(application->CollectStringIDs());
    const String folder = SkinUtils::GetGeneratedCodeFolder();
    if (!File::IsExistingFolder(folder))
        CreateFolder(folder);

    File file;
    const NVRESULT opened = file.Open(folder, L"StringTables.h", File::kRead | File::kWrite | File::kCreate);
    if (FAILED(opened))
        return opened;
    const NVLONG size = file.GetLength();
    std::vector<char> current(static_cast<std::size_t>(std::max<NVLONG>(size, 0)) + 1, '\0');
    NVLONG done = 0;
    while (done < size)
    {
        const NVLONG read = file.Read(current.data() + done, static_cast<NVDWORD>(size - done), done);
        if (read <= 0)
            break;
        done += read;
    }
    file.Close();
    // Compared as texts: up to the first zero byte.
    if (text == std::string(current.data()))
        return 1;
    WriteFile(JoinSkinPath(folder, L"StringTables.h"), text.data(), text.size());
    return opened;
}
} // namespace NV

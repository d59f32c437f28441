/*
 * Walks one folder's direct entries with std::filesystem and keeps the names of regular files
 * whose extension, taken from the last dot, equals the requested one, with or without that
 * extension.
 */
#include "SkinStorage/ListFilesWithExtension.h"

#include "Utilities/Storage/File.h"
#include "Utilities/Storage/UtfConversion.h"

#include <filesystem>
#include <string>

namespace NV
{
StringArrayT<wchar_t, char> ListFilesWithExtension(const StringT<wchar_t, char>& folder,
                                                   const StringT<wchar_t, char>& extension,
                                                   bool keepExtension)
{
    namespace fs = std::filesystem;
    using String = StringT<wchar_t, char>;

    StringArrayT<wchar_t, char> names;
    const fs::path path(File::ToSystemPath(folder));
    // A missing folder answers an empty list instead of letting the iterator raise.
    if (!fs::exists(path))
        return names;
    for (const fs::directory_entry& entry : fs::directory_iterator(path))
    {
        // The entry's own kind: a link to a file is not a file of this folder.
        if (!fs::is_regular_file(entry.symlink_status()))
            continue;
        const std::wstring name = DecodeSystemBytes(entry.path().filename().native());
        const std::size_t dot = name.rfind(L'.');
        // No dot means no extension, and neither does a dot at position 0, as in ".vpt".
        if (dot == std::wstring::npos || dot == 0)
            continue;
        // substr(dot) keeps the dot, so extension must include it: ".vpt" matches "a.vpt".
        if (!(String(name.substr(dot).c_str()) == extension))
            continue;
        names.Append(String((keepExtension ? name : name.substr(0, dot)).c_str()));
    }
    return names;
}
} // namespace NV

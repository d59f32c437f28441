#pragma once
// ListFilesWithExtension: the names of the files of one folder that carry one extension, as the
// skin editor lists its shared components and images.
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

namespace NV
{
// The regular files of the folder (not its sub-folders; symbolic links are skipped whatever
// they point to) whose extension equals the given one exactly, case-sensitive. A file name's
// extension runs from its last "." on, where a "." that starts the name does not count, so
// ".vpt" has none. Names come with or without the extension, in the order the file system
// lists them. A folder that does not exist gives no names; one that exists but cannot be read
// raises the standard library's file-system error.
StringArrayT<wchar_t, char> ListFilesWithExtension(const StringT<wchar_t, char>& folder,
                                                   const StringT<wchar_t, char>& extension,
                                                   bool keepExtension);
} // namespace NV

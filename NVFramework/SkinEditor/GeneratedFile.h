#pragma once
// GeneratedFile: reading and replacing the files the export generators write, and the text
// conversions they share. A file is replaced as the descriptor files are: through a temporary
// file beside it, renamed into place once it is written whole.
#include "SkinUtils/SkinUtils.h"

#include <string>
#include <string_view>

namespace NV::SkinUtils
{
// folder + "/" + name.
String JoinPath(const String& folder, const String& name);
// The bytes of an 8-bit string, and the other way round.
std::string_view Bytes(const NarrowString& text);
NarrowString ToNarrow(std::string_view bytes);
std::string Utf8(const String& text);
String FromUtf8(std::string_view bytes);

// Every byte of the regular file at the path; false (bytes empty) when there is none or it cannot
// be read to its end.
bool ReadGeneratedFile(const String& path, std::string& bytes);
// The file at the path holds the bytes afterwards, or, on false, what it held before.
bool ReplaceGeneratedFile(const String& path, std::string_view bytes);
// Replaces the file only when its bytes differ: S_OK written, S_FALSE already equal (the file is
// not touched), E_FAIL when it cannot be written.
NVRESULT ReplaceGeneratedFileWhenChanged(const String& path, std::string_view bytes);

// The first folder below the skin root that the export writes into and that is no folder or takes
// no new file, or the first file it replaces that is no file; or, where a separately stored
// control skin of the running application or a class's skeleton cannot be written, the folder
// followed by the class and the cause; empty when there is none (or no skin root). Makes the
// missing folders the export writes into (not the control skins' class folders, which it only
// tries). An export asks first, so that it writes nothing at all rather than half of what it
// writes.
String FindExportBlocker();
} // namespace NV::SkinUtils

#pragma once
// SkinUtils: the skin folder tree. One process-wide skin root folder, the folders and files the
// skin tools derive from it (application skins, images, generated code, shared components), and
// the choice of the best-matching file of a separately stored control skin by its suffixes.
//
// A control skin file is named after its base name, optionally "--" and suffixes separated by
// "_", then ".skn": the base Skin1 with the suffixes Dark and Large is Skin1--Dark_Large.skn.
// Paths are joined with a single "/" and never normalised, so with the empty root every folder
// begins with "/".
#include "Platform/NVResult.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

namespace NV::SkinUtils
{
using String = StringT<wchar_t, char>;
using NarrowString = StringT<char, wchar_t>;
using StringArray = StringArrayT<wchar_t, char>;

// A copy of the root; empty until a skin tool (or a test) sets one.
String GetSkinRootFolder();
void SetSkinRootFolder(const String& folder);
bool IsSkinRootFolderSet();

String GetImagesFolder();
String GetAppSkinsFolder();
String GetGeneratedCodeFolder();
String GetSharedImagesFolder();
String GetSharedLooksFolder();
String GetSharedNonClientListsFolder();
String GetSharedSkinsFolder();
String GetSharedPartsFolder();

// The folder of the two skeleton templates, below the shared components.
String GetSkeletonTemplatesFolder();
// The whole text of "HeaderTemplate.h" or "SourceTemplate.cpp" in the skeleton templates folder,
// byte for byte (the templates are 8-bit text), or the empty text when the file cannot be opened.
NarrowString LoadHeaderTemplate();
NarrowString LoadSourceTemplate();

// The shared component file of that name in its kind's folder, or the empty text when no
// regular file is there.
String GetSharedLookFilePath(const String& name);
String GetSharedNonClientListFilePath(const String& name);
String GetSharedPartFilePath(const String& name);

// The best-matching control skin file of the base name in the sub-folder of the application
// skins folder, then of the shared skins folder, or the empty text. Empty wanted suffixes are
// removed from the caller's list. A file matches when its base name equals the wanted one
// ignoring case and every suffix it has is wanted (ignoring case); the earlier a wanted suffix
// stands, the more it counts. Ties keep the file found first. Never fails.
String ResolveSkinFilePath(const String& subFolder, const String& baseName, StringArray& wantedSuffixes);

// Splits a control skin file name (a path is allowed) into base name and suffixes. E_INVALIDARG
// (both outputs empty) for a name that does not end in ".skn" exactly, has an empty base or
// begins with "--".
NVRESULT ParseSkinFileName(const String& path, String& baseName, StringArray& suffixes);
} // namespace NV::SkinUtils

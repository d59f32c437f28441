/*
 * Derives every skin folder from one process-wide root by joining fixed names with "/", reads the
 * skeleton templates as raw bytes, and finds shared component files and control skin files. No
 * path is cached: each getter joins from the root as it stands at call time, so SetSkinRootFolder
 * takes effect at once. ResolveSkinFilePath lists the application skins sub-folder, then the
 * shared one, filters file names by base name, splits each with ParseSkinFileName and keeps the
 * best-scoring file.
 */
#include "SkinUtils/SkinUtils.h"

#include "Utilities/Storage/File.h"

#include <cstdint>
#include <vector>

namespace NV::SkinUtils
{
namespace
{
const String kSeparator = L"/";
const String kSkinExtension = L".skn";
const String kSuffixMarker = L"--";

// A function-local static, so the root already exists, empty, before any caller reaches it,
// whatever order the statics of other files are built in.
String& Root()
{
    static String root;
    return root;
}

// No separator is stripped or collapsed: Join(L"", L"Images") is "/Images", and a root that ends
// in "/" gives "//".
String Join(const String& a, const String& b)
{
    return a + kSeparator + b;
}

String SharedComponentsFolder()
{
    return Join(Root(), L"SharedComponents");
}

// Reads in a loop because one Read may return fewer bytes than asked. A read of zero or less ends
// the loop and the bytes read so far are returned, so a failing read truncates the template
// without reporting any error.
NarrowString LoadTemplate(const wchar_t* name)
{
    File file;
    if (FAILED(file.Open(GetSkeletonTemplatesFolder(), String(name), File::kRead)))
        return NarrowString();
    const NVLONG length = file.GetLength();
    std::vector<char> bytes(static_cast<std::size_t>(length > 0 ? length : 0));
    NVLONG done = 0;
    while (done < length)
    {
        const NVLONG read = file.Read(bytes.data() + done, static_cast<NVDWORD>(length - done), done);
        if (read <= 0)
            break;
        done += read;
    }
    NarrowString text;
    if (done > 0)
        text.Assign(bytes.data(), static_cast<std::int32_t>(done));
    return text;
}

// Only a regular file counts, so a folder with the file's name still gives the empty text.
String ExistingFileOrEmpty(const String& folder, const String& name, const wchar_t* extension)
{
    const String path = Join(folder, name + String(extension));
    return File::IsRegularFile(path) ? path : String();
}
} // namespace

String GetSkinRootFolder()
{
    return Root();
}

void SetSkinRootFolder(const String& folder)
{
    Root() = folder;
}

bool IsSkinRootFolderSet()
{
    return !Root().IsEmpty();
}

String GetImagesFolder()
{
    return Join(Root(), L"Images");
}

String GetAppSkinsFolder()
{
    return Join(Root(), L"AppSkins");
}

String GetGeneratedCodeFolder()
{
    return Join(Root(), L"GeneratedCode");
}

String GetSharedImagesFolder()
{
    return Join(SharedComponentsFolder(), L"Images");
}

String GetSharedLooksFolder()
{
    return Join(SharedComponentsFolder(), L"Looks");
}

String GetSharedNonClientListsFolder()
{
    return Join(SharedComponentsFolder(), L"NonClientLists");
}

String GetSharedSkinsFolder()
{
    return Join(SharedComponentsFolder(), L"Skins");
}

String GetSharedPartsFolder()
{
    return Join(SharedComponentsFolder(), L"Parts");
}

String GetSkeletonTemplatesFolder()
{
    return Join(SharedComponentsFolder(), L"SkeletonTemplates");
}

NarrowString LoadHeaderTemplate()
{
    return LoadTemplate(L"HeaderTemplate.h");
}

NarrowString LoadSourceTemplate()
{
    return LoadTemplate(L"SourceTemplate.cpp");
}

String GetSharedLookFilePath(const String& name)
{
    return ExistingFileOrEmpty(GetSharedLooksFolder(), name, L".lkd");
}

String GetSharedNonClientListFilePath(const String& name)
{
    return ExistingFileOrEmpty(GetSharedNonClientListsFolder(), name, L".ncl");
}

String GetSharedPartFilePath(const String& name)
{
    return ExistingFileOrEmpty(GetSharedPartsFolder(), name, L".vpt");
}

String ResolveSkinFilePath(const String& subFolder, const String& baseName, StringArray& wantedSuffixes)
{
    // Application skins are listed first and ties keep the earlier file, so an application skin
    // beats a shared one with an equal score.
    StringArray folders;
    for (const String& folder :
         {Join(GetAppSkinsFolder(), subFolder), Join(GetSharedSkinsFolder(), subFolder)})
        if (File::IsExistingFolder(folder))
            folders.Append(folder);

    // This return comes before the removal below, so it leaves the caller's list untouched. A base
    // containing "--" is refused because the parser splits a file name at its first "--".
    if (baseName.IsEmpty() || baseName.Find(kSuffixMarker) >= 0)
        return String();

    // Walks backward so that removing an entry does not shift the indices still to be visited.
    for (auto i = static_cast<std::int32_t>(wantedSuffixes.GetCount()) - 1; i >= 0; --i)
    {
        String removed;
        if (wantedSuffixes.GetAt(static_cast<std::uint32_t>(i))->IsEmpty())
            wantedSuffixes.RemoveAt(static_cast<std::uint32_t>(i), removed);
    }
    const std::uint32_t wanted = wantedSuffixes.GetCount();

    // A score is one flag per wanted suffix, the first wanted suffix first, compared as a
    // number whose highest digit is the first flag; a plain integer would overflow for long
    // suffix lists.
    using Score = std::vector<bool>;
    // Scores compare lexicographically. With wanted [Dark, Large], Skin1--Dark.skn scores {1,0},
    // Skin1--Large.skn {0,1} and Skin1.skn {0,0}, so Dark wins; Skin1--Dark_Large.skn scores
    // {1,1}, equals full and ends the search at once.
    const Score full(wanted, true);
    bool found = false;
    Score best;
    String result;
    const std::int32_t baseLength = baseName.GetLength();
    for (std::uint32_t f = 0; f < folders.GetCount(); ++f)
    {
        StringArray files;
        File::ListDirectory(*folders.GetAt(f), String(L"*") + kSkinExtension, files);
        for (std::uint32_t n = 0; n < files.GetCount(); ++n)
        {
            const String& path = *files.GetAt(n);
            const String fileName = File::GetFileNamePart(path);
            // The case-insensitive prefix test alone would take Skin10.skn for base Skin1, so the
            // text after the prefix must be exactly ".skn" or must start with "--".
            if (fileName.GetLength() < baseLength ||
                fileName.Mid(0, baseLength).Compare(baseName, false) != 0)
                continue;
            const String rest = fileName.MidToEnd(baseLength);
            if (!(rest == kSkinExtension) && !rest.StartsWith(kSuffixMarker))
                continue;
            String fileBase;
            StringArray suffixes;
            // A file with more suffixes than are wanted must have at least one unwanted or
            // repeated suffix, so it cannot match.
            if (ParseSkinFileName(path, fileBase, suffixes) != S_OK || suffixes.GetCount() > wanted)
                continue;
            Score score(wanted, false);
            bool rejected = false;
            for (std::uint32_t s = 0; s < suffixes.GetCount() && !rejected; ++s)
            {
                const String& suffix = *suffixes.GetAt(s);
                // An empty suffix, as in Skin1--.skn, can match nothing because empty wanted
                // suffixes were removed, so it rejects the file.
                const std::int32_t index = suffix.IsEmpty() ? -1 : wantedSuffixes.Find(suffix, false);
                if (index < 0)
                    rejected = true;
                else
                    score[static_cast<std::size_t>(index)] = true;
            }
            if (rejected)
                continue;
            // Strictly greater keeps the first of several equal scores. The first match is taken
            // even when its score is all false, as for a file without suffixes.
            if (!found || score > best)
            {
                found = true;
                best = score;
                result = path;
                if (score == full)
                    return result;
            }
        }
    }
    return result;
}

NVRESULT ParseSkinFileName(const String& path, String& baseName, StringArray& suffixes)
{
    baseName.Empty();
    suffixes.SetCount(0);
    const String fileName = File::GetFileNamePart(path);
    const std::int32_t length = fileName.GetLength();
    const std::int32_t extensionLength = kSkinExtension.GetLength();
    // The extension test is exact, so Skin1.SKN is refused.
    if (length < extensionLength || !(fileName.MidToEnd(length - extensionLength) == kSkinExtension))
        return E_INVALIDARG;
    const String stem = fileName.Mid(0, length - extensionLength);
    if (stem.IsEmpty())
        return E_INVALIDARG;
    const std::int32_t marker = stem.Find(kSuffixMarker);
    if (marker < 0)
    {
        baseName = stem;
        return S_OK;
    }
    if (marker == 0)
        return E_INVALIDARG;
    baseName = stem.Mid(0, marker);
    // A "_" that starts the remaining text belongs to the next suffix, so "a__b" gives "a" and
    // "_b".
    String rest = stem.MidToEnd(marker + kSuffixMarker.GetLength());
    // Searching from index 1 keeps a leading "_" with its suffix. Dark_Large gives Dark and Large.
    for (std::int32_t split = rest.IndexOfChar('_', 1); split > 0; split = rest.IndexOfChar('_', 1))
    {
        suffixes.Append(rest.Mid(0, split));
        rest = rest.MidToEnd(split + 1);
    }
    suffixes.Append(rest);
    return S_OK;
}
} // namespace NV::SkinUtils

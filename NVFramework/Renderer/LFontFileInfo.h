#pragma once
// LFontFileInfo: the installed-font registry. The FreeType font renderer opens font files
// itself, so it must know which file holds a family in a style. The registry reads the family
// and style names of every TrueType file and collection among the system's fonts once, keeps one
// entry per family with a file for each of the four styles (regular, bold, italic, bold italic),
// turns a font into a face id naming an entry and a style slot, and a face id back into a path.
//
// Face id: (entry id << 2) | slot, slots 0 regular, 1 bold, 2 italic, 3 bold italic.
//
// Family names compare case-sensitively. A font whose family has no file of its own (a Windows
// name such as "Arial") finds the entry of the family the system puts in its place
// ("Liberation Sans"); a name that differs from a family only in letter case is still not found.
//
// UI thread only: the entry list and the font map are process-wide and not locked.
#include "ObjectBase/RCPtr.h"
#include "Renderer/LFont.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/RCPtrMap.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LFontFileInfo : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;

    enum Slot : std::int32_t
    {
        kRegular = 0,
        kBold = 1,
        kItalic = 2,
        kBoldItalic = 3,
    };

    // Empties the registry, then scans the installed "*.ttf" files and then the "*.ttc" files.
    // Files that do not open and fonts that are malformed or have no usable family and style
    // are skipped; a read error of the file system raises.
    static void BuildRegistry();
    // Scans the files in order into the registry as it is (it is not emptied first).
    static void ScanFiles(const StringArrayT<wchar_t, char>& paths);
    // Empties the font map and the entry list.
    static void ClearRegistry();
    // The face id of the font; raises "Runtime Error" when no entry has the font's family.
    // Underline and strikeout do not change the face: only the bold and italic bits choose the
    // slot.
    static std::int32_t GetFileID(const ConstRCPtr<LFont>& font);
    // The file of the face id's entry and slot; the shared empty string when there is no such
    // entry (or the slot has no file).
    static const String& GetFilePath(std::int32_t faceId);
    // The entries, in id order.
    static const RCPtrArray<LFontFileInfo>& GetEntries();

    explicit LFontFileInfo(std::int32_t id) : mId(id) {}

    const String& GetFamily() const { return mFamily; }
    std::int32_t GetID() const { return mId; }
    // The path in a slot (0 to 3); empty when the family has no file of that style.
    const String& GetPath(std::int32_t slot) const;

private:
    using FontMap = RCPtrMap<LFont, LFontFileInfo, 8>;
    static RCPtrArray<LFontFileInfo>& Entries();
    static FontMap& Map();
    static void Register(const String& family, const String& style, const String& path);
    static RCPtr<LFontFileInfo> FindFamily(const String& family);
    String& PathOf(std::int32_t slot);

    String mFamily;
    String mRegularPath;
    String mBoldPath;
    String mItalicPath;
    String mBoldItalicPath;
    std::int32_t mId;
};
} // namespace NV

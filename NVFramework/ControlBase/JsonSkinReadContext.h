#pragma once
// JsonSkinReadContext: the state of reading one JSON skin document, and the readers of its
// records. The element arrays ("colorizers", "parts", "nonClientLists", "looks") become interned
// skin elements (the table of looks holds handles on them); the per-child records (layout, font, creation
// parameters, string table) become the descriptors a control descriptor holds.
//
// Records refer to each other by the names written in the document, resolved through four name
// tables, one per element kind. The first record of a name stays referable; a later record of
// the same name is still built and interned, only not entered. A record whose name begins with
// "*", or whose name the model refuses (empty, or taken by other content), is built under its
// content name, while the table keeps the name as written, so references in the document still
// resolve.
//
// Every error is an exception of the JSON library's family (JsonValueConversions.h); the first
// one ends the read, and the load's entry point turns it into its failure result. Elements
// built before the failure are released with the context.
#include "ControlBase/LCreateParamTable.h"
#include "ControlBase/LDockedPart.h"
#include "ControlBase/LFontDescriptor.h"
#include "ControlBase/LLayoutDescriptor.h"
#include "ControlBase/LLookDescriptor.h"
#include "ControlBase/LLookTextDescriptor.h"
#include "ControlBase/LNonClientList.h"
#include "ControlBase/LVisualPartDescriptor.h"
#include "Settings/LStringTable.h"
#include "Utilities/Graphics/LColorizer.h"
#include "Utilities/Storage/StringT.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <utility>

namespace NV
{
// A colorizer record as written, before it reaches the model.
struct JsonColorizerRecord
{
    StringT<wchar_t, char> name;
    std::int32_t type = LColorizer::kSolid;
    LColor colour;
    LColor endColour;
    float startX = 0;
    float startY = 0;
    float endX = 0;
    float endY = 0;
};

class JsonSkinReadContext
{
public:
    using String = StringT<wchar_t, char>;
    template <class T>
    using NameTable = std::map<String, RCPtr<T>>;

    // The folder the document was read from; "::" means the program's resources.
    explicit JsonSkinReadContext(const String& folder);

    // Empties the four name tables: names resolve only within one document body.
    void ClearNameTables();

    // The element arrays. Each raises "array expected" for a value that is not an array, reads
    // the elements in order and enters each name not yet in its table.
    void ReadColorizers(const nlohmann::json& array);
    void ReadParts(const nlohmann::json& array);
    void ReadNonClientLists(const nlohmann::json& array);
    void ReadLooks(const nlohmann::json& array);

    // One record each, answering the name as written and the interned element.
    static JsonColorizerRecord ReadColorizer(const nlohmann::json& record);
    std::pair<String, RCPtr<LColorizer>> ReadColorizerEntry(const nlohmann::json& record);
    std::pair<String, RCPtr<LVisualPartDescriptor>> ReadPart(const nlohmann::json& record);
    std::pair<String, RCPtr<LNonClientList>> ReadNonClientList(const nlohmann::json& record);
    LNonClientList::DockedParts ReadDockedParts(const nlohmann::json& array);
    RCPtr<LDockedPart> ReadDockedPart(const nlohmann::json& record);
    std::pair<String, RCPtr<LLookDescriptor>> ReadLook(const nlohmann::json& record);
    // A look's client part: docked to all four sides at its four required offsets.
    RCPtr<LDockedPart> ReadClientPart(const nlohmann::json& record);
    // A look's text: its ten placement values, every one required, and its foreground part.
    RCPtr<LLookTextDescriptor> ReadLookText(const nlohmann::json& record);

    // The path of an image or mask file named in a part: with the folder "::" the resource
    // "::" + file, unchecked; otherwise the first existing of folder/file, folder/Images/file
    // and folder/SharedComponents/Images/file, or the empty text when there is none.
    String FindImageFile(const String& file) const;

    // The per-child records, which need nothing of the document.
    // A new creation-parameter table; a later parameter of an id replaces the earlier one.
    static RCPtr<LCreateParamTable> ReadCreateParams(const nlohmann::json& array);
    // A new string table; the first entry of an id, and its first text of a language, win.
    static RCPtr<LStringTable> ReadStringTable(const nlohmann::json& array);
    // A child's font, every member optional. Its "inheritsFromParent" (true when absent) belongs
    // to the control descriptor, not to the font, and is handed back separately.
    static RCPtr<LFontDescriptor> ReadFont(const nlohmann::json& record, bool& inheritsFromParent);
    // A new layout from its seven required members; its other fields keep their defaults.
    static RCPtr<LLayoutDescriptor> ReadLayout(const nlohmann::json& record);
    // One axis (0 x, 1 y): its position, size and both limits into the layout.
    static void ReadAxisPlacement(const nlohmann::json& record, std::int32_t axis, LLayoutDescriptor& layout);
    // The "position" and "size" members of one axis.
    static void ReadPlacement(const nlohmann::json& record, PositionPlacement& position,
                              PlacementReference& size);
    static PositionPlacement ReadPosition(const nlohmann::json& record);
    static PlacementReference ReadPlacementReference(const nlohmann::json& record);
    static SizeLimit ReadSizeLimit(const nlohmann::json& record);

    const String& GetFolder() const { return mFolder; }
    const NameTable<LColorizer>& GetColorizers() const { return mColorizers; }
    const NameTable<LVisualPartDescriptor>& GetParts() const { return mParts; }
    const NameTable<LNonClientList>& GetNonClientLists() const { return mNonClientLists; }
    const NameTable<LLookDescriptor>& GetLooks() const { return mLooks; }

private:
    RCPtr<LVisualPartDescriptor> FindPart(const String& name, const char* notFoundMessage) const;
    // The location of an image or mask member pair: the found file, the corner members and
    // the part's size; empty when the file member is absent.
    LImageLocation ReadImageLocation(const nlohmann::json& record, const std::string& fileKey,
                                     const std::string& xKey, const std::string& yKey, std::int32_t width,
                                     std::int32_t height, const char* emptyMessage,
                                     const char* notFoundMessage) const;

    String mFolder;
    NameTable<LColorizer> mColorizers;
    NameTable<LVisualPartDescriptor> mParts;
    NameTable<LNonClientList> mNonClientLists;
    NameTable<LLookDescriptor> mLooks;
};
} // namespace NV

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
// A read pass over a whole document (ReadApplication, ReadSeparateSkin, ReadControlSkinDocument)
// also builds the control skins ("controls", each a class dressed in one skin) and the children
// and application skins that use them. A child finds its control skin in the map of the skins
// read so far, else reads the first matching element of "controls" on demand; an "external"
// child first tries the separately stored control skin file of its class and skin.
//
// Children nest at most kMaxNesting levels deep, counted across every document of one load (a
// control skin's children are read with the control skins they use, which read theirs, and so
// on); a deeper document fails instead of exhausting the stack. No real skin comes near the
// limit.
//
// Image and mask names stay inside the skin's folders: an absolute name, or one with a ".."
// component, fails the read. A saved skin names its images by their file names alone.
//
// Every error is an exception of the JSON library's family (JsonValueConversions.h); the first
// one ends the read, and the load's entry point turns it into its failure result. Elements
// built before the failure are released with the context.
#include "Settings/LStringTable.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LCreateParamTable.h"
#include "SkinModel/LDockedPart.h"
#include "SkinModel/LFontDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLookDescriptor.h"
#include "SkinModel/LLookTextDescriptor.h"
#include "SkinModel/LNonClientList.h"
#include "SkinModel/LSkinDescriptor.h"
#include "SkinModel/LVisualPartDescriptor.h"
#include "Utilities/Graphics/LColorizer.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace NV
{
// The name in the folder: the name alone for an empty folder, and no second separator after a
// folder that already ends with one.
StringT<wchar_t, char> JoinSkinPath(const StringT<wchar_t, char>& folder, const StringT<wchar_t, char>& name);
// Whether a file name that a skin gives stays inside the folder it is joined to: it is not
// absolute and has no ".." component ("/" and "\" both separate components, as a skin written
// on another system may use either).
bool IsNameInsideFolder(const StringT<wchar_t, char>& name);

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

// The key of a control skin: its class, its skin name and the suffix list it was chosen for
// (ordered by class, then skin name, then suffixes, texts compared ordinally).
struct ControlSkinKey
{
    StringT<wchar_t, char> className;
    StringT<wchar_t, char> skinName;
    StringArrayT<wchar_t, char> suffixes;

    bool operator<(const ControlSkinKey& other) const;
};

using ControlSkinMap = std::map<ControlSkinKey, RCPtr<LSkinDescriptor>>;

// The separately stored control skins read under one load, shared by every document read under
// it, the files being read right now (a file that asks for itself fails instead of being read
// again without end), and how many levels of children are being read right now.
struct ControlSkinCache
{
    ControlSkinMap skins;
    std::set<ControlSkinKey> loading;
    std::uint32_t depth = 0;
};

class JsonSkinReadContext
{
public:
    using String = StringT<wchar_t, char>;
    template <class T>
    using NameTable = std::map<String, RCPtr<T>>;

    // The folder the document was read from; "::" means the program's resources.
    explicit JsonSkinReadContext(const String& folder);
    // A read pass over a parsed document, sharing the load's cache of separately stored control
    // skins. The root and the cache must outlive the context.
    JsonSkinReadContext(const String& folder, const nlohmann::json& root, ControlSkinCache& cache);
    JsonSkinReadContext(const JsonSkinReadContext&) = delete;
    JsonSkinReadContext& operator=(const JsonSkinReadContext&) = delete;

    using Children = RCPtrArray<LControlDescriptor>;

    // The deepest nesting of children a load reads.
    static constexpr std::uint32_t kMaxNesting = 100;

    // The document: its element arrays and "controls", in that order, so every name is known
    // before anything refers to it; then, for the application document, its name, locales and
    // skins. A "Framework.Skinning" skin that the document lacks is added from its own file when
    // that can be read.
    void ReadBody();
    RCPtr<LApplicationDescriptor> ReadApplication();
    // A separately stored application skin: the body, then the skin's members at the top level.
    RCPtr<LAppSkin> ReadSeparateSkin(const String& skinName);
    // A separately stored control skin: the body, "lookList" and the children, which keep
    // document order and are named within (class, skin name).
    RCPtr<LSkinDescriptor> ReadControlSkinDocument(const String& skinName, const String& className);

    // "controls": every control skin, entered when its class and skin are not yet known.
    void ReadControls(const nlohmann::json& array);
    // One control skin; its children are stable-sorted by layout order. A control skin that
    // contains itself, directly or through others, fails.
    RCPtr<LSkinDescriptor> ReadControl(const nlohmann::json& record);
    // Look names, or null for an empty slot.
    RCPtr<LSkinDescriptor::LookList> ReadLookList(const nlohmann::json& array);
    // One level of children; raises "controls nest deeper than 100 levels" beyond kMaxNesting.
    Children ReadSubControls(const nlohmann::json& array, const String& parentClass,
                             const String& parentSkin);
    RCPtr<LControlDescriptor> ReadSubControl(const nlohmann::json& record, const String& parentClass,
                                             const String& parentSkin);
    // The control skin of the key from the map, else from the first matching element of
    // "controls" (read now and entered); empty when there is none.
    RCPtr<LSkinDescriptor> FindControlSkin(const ControlSkinKey& key);
    // The separately stored control skin file of the class and skin; empty when it cannot be
    // found or read.
    RCPtr<LSkinDescriptor> LoadExternalControlSkin(const String& className, const String& skinName,
                                                   const StringArrayT<wchar_t, char>& suffixes);
    static RCPtr<LControlDescriptor> MakeChildDescriptor(const String& className, const String& name,
                                                         const String& parentClass, const String& parentSkin,
                                                         const RCPtr<LSkinDescriptor>& skin);

    // "skins": the application skins in document order. A skin named only by its "name" is read
    // from its own file; one that cannot be read is left out.
    LApplicationDescriptor::Skins ReadSkins(const nlohmann::json& array);
    RCPtr<LAppSkin> ReadSkin(const nlohmann::json& record);
    // The optional members of a skin; outputs stay as they are for absent members (the font is
    // only made for a "font" member, and reads only family, size and style).
    void ReadSkinBody(const String& skinName, const nlohmann::json& record,
                      StringArrayT<wchar_t, char>& suffixes, RCPtr<LFontDescriptor>& font,
                      RCPtr<LStringTable>& stringTable, LAppSkin::Controls& children);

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
    // and folder/SharedComponents/Images/file, or the empty text when there is none. A name
    // that would leave the folder (IsNameInsideFolder) raises "image file name leaves the skin's
    // folders", a resource's name as well.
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
    // The control skins read from this document.
    ControlSkinMap& GetControlSkins() { return mControlSkins; }

private:
    RCPtr<LVisualPartDescriptor> FindPart(const String& name, const char* notFoundMessage) const;
    // The location of an image or mask member pair: the found file, the corner members and
    // the part's size; empty when the file member is absent.
    LImageLocation ReadImageLocation(const nlohmann::json& record, const std::string& fileKey,
                                     const std::string& xKey, const std::string& yKey, std::int32_t width,
                                     std::int32_t height, const char* emptyMessage,
                                     const char* notFoundMessage) const;

    String mFolder;
    const nlohmann::json* mRoot = nullptr;
    ControlSkinCache mOwnCache;
    ControlSkinCache& mCache;
    ControlSkinMap mControlSkins;
    // The control skins being read, innermost last.
    std::set<ControlSkinKey> mReading;
    NameTable<LColorizer> mColorizers;
    NameTable<LVisualPartDescriptor> mParts;
    NameTable<LNonClientList> mNonClientLists;
    NameTable<LLookDescriptor> mLooks;
};
} // namespace NV

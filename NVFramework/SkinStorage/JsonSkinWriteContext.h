#pragma once
// JsonSkinWriteContext: the state of writing one JSON skin document, and the writers of its
// records. The descriptor reader (JsonSkinReadContext) reads back what these write.
//
// Objects are insertion-ordered JSON values, and the order of their members is part of the
// format: the skin editor's files are compared and merged as text. The members a record leaves
// out are those whose value the reader takes as its default, so a saved file stays small and
// reads back to the same model.
//
// Value forms: floats are written in the shortest form that reads back to the same float (0.15f
// is written 0.15, 1.0f is 1.0); absolute placement offsets, which the model holds as doubles, keep a
// fraction (60.0); colours are "#RRGGBBAA" in upper-case hex; texts are UTF-8. A value that has no text in
// the format (a resize mode, overflow or colorizer type without a keyword, a creation parameter of an unknown
// type) is a runtime error, so a save fails rather than write a file the reader refuses.
//
// Collection: after writing each child record of an application skin or a separately stored
// control skin, the writer collects that child's control tree (CollectControl); the elements the
// collected controls reach are then written from the collector's maps (SkinRefCollector.h).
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
#include "SkinStorage/JsonSkinReadContext.h"
#include "SkinStorage/SkinRefCollector.h"
#include "Utilities/Graphics/LColor.h"
#include "Utilities/Graphics/LColorizer.h"
#include "Utilities/Storage/StringT.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace NV
{
// The separately stored control skins one save has written already.
using SavedControlSet = std::set<ControlSkinKey>;

class JsonSkinWriteContext
{
public:
    using String = StringT<wchar_t, char>;
    using Json = nlohmann::ordered_json;

    // A document written into the folder. Bit 0 of includeSeparate says whether separately stored
    // controls are collected (and so written into the document's "controls"); savedControls,
    // which may be null and must outlive the context, is the save's set of written control skins.
    JsonSkinWriteContext(const String& folder, std::int32_t includeSeparate, SavedControlSet* savedControls);
    JsonSkinWriteContext(const JsonSkinWriteContext&) = delete;
    JsonSkinWriteContext& operator=(const JsonSkinWriteContext&) = delete;
    ~JsonSkinWriteContext();

    // Collects the control and, depth first, its children, stopping at a control already
    // collected (which also ends cycles). A separately stored control, with its whole subtree,
    // is left out unless bit 0 of the switch is set.
    void CollectControl(const ConstRCPtr<LControlDescriptor>& control);
    // Collects the control trees of the application skins that go into the main document, as
    // WriteSkins does while it writes their records ("Framework.Skinning", which is saved to a
    // file of its own, aside).
    void CollectSkins(const LApplicationDescriptor::Skins& skins);
    // The collected controls whose control skins are stored in files of their own, one for each
    // control skin, in control-key order: those WriteApplication saves to their files.
    std::vector<ConstRCPtr<LControlDescriptor>> SeparatelyStoredControls() const;

    // The documents. Each raises a runtime error for what it cannot write, and the storage's save
    // operation that called it fails.
    //
    // The main document: "version" (the one the descriptor was read with, 1 for a descriptor read
    // from no document), "name", "locales", the element arrays of what its skins
    // reach, and "skins" (always). The skin "Framework.Skinning" is saved to its own file instead
    // of into "skins", and every separately stored control skin reached, not yet in the save's
    // set, to its own file (JsonSkinStorageBackend), before the main document is written.
    Json WriteApplication(const ConstRCPtr<LApplicationDescriptor>& application);
    Json WriteSkins(const LApplicationDescriptor::Skins& skins);
    // A separately stored application skin: "version" 1, the element arrays and the skin's
    // members at the top level; no "name", which comes from the file's name.
    Json WriteAppSkinDocument(const ConstRCPtr<LAppSkin>& skin);
    // A separately stored control skin: "version" 1, the element arrays, "lookList" and
    // "subControls" (both always).
    Json WriteSkin(const ConstRCPtr<LSkinDescriptor>& skin);

    // Adds "colorizers", "parts", "nonClientLists", "looks" and "controls" to the document, each
    // only when the collector holds an entry of its kind.
    void WriteBody(Json& document) const;

    // One record each.
    static Json WriteColorizer(const LColorizer& colorizer);
    static Json WritePart(const LVisualPartDescriptor& part);
    static Json WriteNonClientList(const LNonClientList& list);
    static Json WriteDockedParts(const LNonClientList::DockedParts& dockedParts);
    static Json WriteDockedPart(const LDockedPart& dockedPart);
    // From the look's base, except the text, which is the one the look draws.
    static Json WriteLook(const LLookDescriptor& look);
    static Json WriteLookText(const LLookTextDescriptor& text);
    // The looks' names, null for an empty slot; an empty array for no list.
    static Json WriteLookList(const ConstRCPtr<LSkinDescriptor::LookList>& looks);
    // A control skin of "controls": class, skin, look list and its children written in place.
    static Json WriteControl(const LControlDescriptor& control);

    // A child record, then the child's control tree is collected.
    Json WriteSubControl(const ConstRCPtr<LControlDescriptor>& child);
    // The child records of a list, in order, each through WriteSubControl.
    Json WriteSubControls(const RCPtrArray<LControlDescriptor>& children);
    // A child record alone, without collection.
    static Json WriteChildRecord(const LControlDescriptor& child);
    static Json WriteLayout(const LLayoutDescriptor& layout);
    // One axis (0 x, 1 y): "position", "size", "minSize", "maxSize".
    static Json WritePlacement(const LLayoutDescriptor& layout, std::int32_t axis);
    static Json WritePlacementPosition(const PositionPlacement& position);
    static Json WritePlacementSize(const PlacementReference& size);
    static Json WritePlacementLimit(const SizeLimit& limit);
    // A child's font: only what differs from a new font description, and "inheritsFromParent"
    // only when false. An object without members when there is nothing to say.
    static Json WriteFont(const ConstRCPtr<LFontDescriptor>& font, bool inheritsFromParent);
    // An application skin's font: family, size and style when set; an object without members for
    // none.
    static Json WriteSkinFont(const ConstRCPtr<LFontDescriptor>& font);
    static Json WriteCreateParams(const LCreateParamTable& params);
    static Json WriteStringTable(const LStringTable& table);

    // An application skin of "skins": its child records first (which collects their trees), then
    // name, suffixes, font, string table and children, each when not empty. Raises "application
    // skin is nullptr" for none.
    Json WriteAppSkin(const ConstRCPtr<LAppSkin>& skin);

    // The writer's serialisation of a document: one tab per level, UTF-8 as it is (text that is
    // not UTF-8 raises), and every real in the shortest text that reads back to it, written as the
    // JSON library writes reals (60.0, 0.15, 1e-07, 1e+20).
    static std::string Serialise(const Json& document);
    // The text of a real in that form.
    static std::string RealText(double value);

    // The text of a colour: "#", then red, green, blue and alpha as two upper-case hex digits.
    static std::string ColourText(const LColor& colour);
    // The file name of a control skin's file: the skin name with each of < > : " / \ | ? * made
    // "#".
    static String SkinFileName(const String& skinName);
    // The file name a part record gives for an image or mask: the last component of the path,
    // or of a resource's name after its "::".
    static String ImageFileName(const String& file);

    SkinRefCollector& GetCollector() { return mCollector; }
    const SkinRefCollector& GetCollector() const { return mCollector; }
    const String& GetFolder() const { return mFolder; }

private:
    SkinRefCollector mCollector;
    String mFolder;
    std::int32_t mIncludeSeparate = 0;
    SavedControlSet* mSavedControls = nullptr;
};
} // namespace NV

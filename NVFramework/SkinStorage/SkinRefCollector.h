#pragma once
// SkinRefCollector: the set of skin elements one saved JSON document holds. A document does not
// dump every element in memory, only what the saved application (or skin) reaches, each once:
// the controls it names, their looks, the looks' parts and non-client lists, the lists' parts,
// and the colorizers of all those parts. The writer adds the controls, runs CollectAll and then
// writes each array straight from the maps, so the maps decide both what is written and in which
// order (names in code-unit order, controls in ControlSkinKey order).
//
// Insertion never replaces: the first object added under a name stays, a later one of the same
// name is ignored. Elements are filed under their current names (RegistryNames::CurrentName), so
// equal unnamed elements are collected once, whatever names their components had when each was
// made.
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LLookDescriptor.h"
#include "SkinModel/LNonClientList.h"
#include "SkinModel/LSkinDescriptor.h"
#include "SkinModel/LVisualPartDescriptor.h"
#include "SkinStorage/JsonSkinReadContext.h"
#include "Utilities/Graphics/LColorizer.h"
#include "Utilities/Storage/StringT.h"

#include <map>
#include <utility>

namespace NV
{
class SkinRefCollector
{
public:
    using String = StringT<wchar_t, char>;
    template <class T>
    using ItemMap = std::map<String, ConstRCPtr<T>>;
    using ControlMap = std::map<ControlSkinKey, ConstRCPtr<LControlDescriptor>>;

    // Empties the four item maps; the controls stay.
    void Clear();
    // Enters the control under the key unless the key is there; the entry and whether it is new.
    std::pair<ControlMap::iterator, bool> InsertControlEntry(const ControlSkinKey& key,
                                                             const ConstRCPtr<LControlDescriptor>& control);
    // Enters the control under the key of its control skin (class, skin name, suffixes) and, when
    // it is new, the looks of that skin. True when it was new; false also for a control without
    // control skin, which has nothing to write.
    bool AddControl(const ConstRCPtr<LControlDescriptor>& control);
    // Enters every look of the list under its base's name; empty slots are skipped.
    void AddLooks(const LSkinDescriptor::LookList& looks);

    // The parts and non-client lists of the collected looks: from each look's base, plus the
    // text part of its effective text, which is the one the look record names.
    void CollectLookParts();
    // The parts of the collected non-client lists.
    void CollectVisualParts();
    // The colorizers of the collected parts.
    void CollectColorizers();
    // The three above, in that order, so that every part has been found before its colorizer is
    // looked for. Follows only what the look map holds now: add every control first.
    void CollectAll();

    const ItemMap<LColorizer>& GetColorizers() const { return mColorizers; }
    const ItemMap<LVisualPartDescriptor>& GetParts() const { return mParts; }
    const ItemMap<LNonClientList>& GetNonClientLists() const { return mNonClientLists; }
    const ItemMap<LLookDescriptor>& GetLooks() const { return mLooks; }
    const ControlMap& GetControls() const { return mControls; }

    // The key of a control skin.
    static ControlSkinKey MakeKey(const LSkinDescriptor& skin);

private:
    ItemMap<LColorizer> mColorizers;
    ItemMap<LVisualPartDescriptor> mParts;
    ItemMap<LNonClientList> mNonClientLists;
    ItemMap<LLookDescriptor> mLooks;
    ControlMap mControls;
};
} // namespace NV

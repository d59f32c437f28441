#pragma once
// LLookDescriptorBase: one look of the skin, the complete description of how one state of a
// control is drawn: a client part docked into the control's rectangle, an optional non-client
// list (frame, shadow, decoration) and an optional label text placement.
//
// Looks are shared by content through their registry (DescriptorRegistry.h): the descriptor
// storage obtains named looks with FindOrCreateWithName, everything else with FindOrCreate.
// An unnamed look is known by "*" and its content text, such as
// "*15:0:0:0:0:*:0:0:0:0:140:31:0:*0:0xff2b2a2a:1::0:0:0:0:SingleBlackBorder:<text form>".
// Content never changes after registration; the name may, from unnamed to named when the
// storage names a look that was already in use, and through Rename.
//
// Controls never hold a base directly: they hold LLookDescriptor handles on it, which may
// override its elements.
#include "SkinModel/LDockedPart.h"
#include "SkinModel/LLookTextDescriptor.h"
#include "SkinModel/LNonClientList.h"
#include "Utilities/Storage/DescriptorRegistry.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LLookDescriptorBase : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;
    using Names = StringArrayT<wchar_t, char>;

    // Look names are told apart exactly.
    static constexpr bool kSearchIgnoresCase = false;

    // Stores the four fields; does not register.
    LLookDescriptorBase(const String& name, const ConstRCPtr<LDockedPart>& clientPart,
                        const ConstRCPtr<LNonClientList>& nonClientList,
                        const ConstRCPtr<LLookTextDescriptor>& text);

    // A registered look of equal content, whatever its name, or a new registered unnamed one.
    // Empty for an empty client part.
    static RCPtr<LLookDescriptorBase> FindOrCreate(const ConstRCPtr<LDockedPart>& clientPart,
                                                   const ConstRCPtr<LNonClientList>& nonClientList,
                                                   const ConstRCPtr<LLookTextDescriptor>& text);
    // The look of that name when its content is equal; else an unnamed look of equal content,
    // renamed in place (its holders see the name); else a new registered look of that name.
    // Empty for an empty or "*" name, an empty client part, or a name bound to other content.
    static RCPtr<LLookDescriptorBase> FindOrCreateWithName(const String& name,
                                                           const ConstRCPtr<LDockedPart>& clientPart,
                                                           const ConstRCPtr<LNonClientList>& nonClientList,
                                                           const ConstRCPtr<LLookTextDescriptor>& text);
    // The first registered look of exactly that name; failing that, with searchStorage, the look
    // the descriptor storage holds separately; else empty.
    static RCPtr<LLookDescriptorBase> FindByName(const String& name, bool searchStorage);
    // The registered names ("*" names only with includeUnnamed) and the stored looks' names,
    // sorted in code-unit order. Answers the count.
    static std::int32_t GetNamedLookNames(Names& names, bool includeUnnamed);
    // S_OK; E_INVALIDARG for an empty or "*" new name or one already given; E_FAIL when no
    // registered look has the old name.
    static NVRESULT Rename(const String& oldName, const String& newName);

    // The client docked part's text, then ":" and the non-client list's name when there is a
    // list, then ":" and the text form when there is a text descriptor.
    String ToString() const override;

    // Equal client parts, non-client lists (content and name) and text descriptors, each pair
    // both empty or equal. The name is not content. False for the empty pointer.
    bool ContentEquals(const ConstRCPtr<LLookDescriptorBase>& other) const;
    // The registry order: client part, non-client list, text (an empty element first in each),
    // then the name in code-unit order. An empty other look is never greater.
    bool IsLess(const ConstRCPtr<LLookDescriptorBase>& other) const;
    // Equal content under an equal name, or IsLess.
    bool IsNotAfter(const ConstRCPtr<LLookDescriptorBase>& other) const;

    // Leaves the registry when the last holder outside it lets go.
    NVRESULT ReleaseSelfReferences() override { return Unregister(); }
    NVRESULT Unregister();

    const String& GetName() const { return mName; }
    const ConstRCPtr<LDockedPart>& GetClientPart() const { return mClientPart; }
    const ConstRCPtr<LNonClientList>& GetNonClientList() const { return mNonClientList; }
    const ConstRCPtr<LLookTextDescriptor>& GetText() const { return mText; }

    // Only for a look that is not registered yet: the XML descriptor reader fills in the
    // elements of a look one by one and registers it once it is complete.
    void SetClientPart(const ConstRCPtr<LDockedPart>& clientPart) { mClientPart = clientPart; }
    void SetNonClientList(const ConstRCPtr<LNonClientList>& nonClientList) { mNonClientList = nonClientList; }
    void SetText(const ConstRCPtr<LLookTextDescriptor>& text) { mText = text; }

private:
    friend class DescriptorRegistry<LLookDescriptorBase>;
    friend DescriptorStore<LLookDescriptorBase>;

    void SetName(const String& name) { mName = name; }

    String mName;
    ConstRCPtr<LDockedPart> mClientPart;
    ConstRCPtr<LNonClientList> mNonClientList;
    ConstRCPtr<LLookTextDescriptor> mText;
};
} // namespace NV

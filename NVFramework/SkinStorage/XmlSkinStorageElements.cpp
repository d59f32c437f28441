// The vocabulary of the XML descriptor: what each element and attribute builds. Element and
// attribute names compare exactly; an element no branch names is ignored, its children not.
#include "ObjectBase/Exception.h"
#include "SkinModel/PendingLook.h"
#include "SkinStorage/XmlSkinStorageBackend.h"

#include <algorithm>
#include <string>

namespace NV
{
namespace
{
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace XmlSkinElementsLine
{
// Used only in the error text thrown when a SubControl element lacks its Class or Name attribute.
constexpr int kSubControl = 654;
} // namespace XmlSkinElementsLine
using String = StringT<wchar_t, char>;
using Attributes = XmlSkinStorageBackend::Attributes;

// Each Get helper forwards to the backend's static reader and returns whether the attribute was
// read. Callers either test the result or set a default beforehand and ignore it.
bool GetString(const Attributes& attributes, const wchar_t* name, String& value)
{
    return XmlSkinStorageBackend::GetStringAttribute(attributes, name, value);
}

bool GetInt(const Attributes& attributes, const wchar_t* name, std::int32_t& value)
{
    return XmlSkinStorageBackend::GetIntAttribute(attributes, name, value);
}

bool GetFloat(const Attributes& attributes, const wchar_t* name, float& value)
{
    return XmlSkinStorageBackend::GetFloatAttribute(attributes, name, value);
}

bool GetBool(const Attributes& attributes, const wchar_t* name, bool& value)
{
    return XmlSkinStorageBackend::GetBoolAttribute(attributes, name, value);
}

// The layout's integer attributes are read as plain decimal ("_wtoi"), the layout order aside.
bool GetPlainInt(const Attributes& attributes, const wchar_t* name, std::int32_t& value)
{
    return XmlSkinStorageBackend::GetDecimalAttribute(attributes, name, value);
}

// Reads a plain decimal integer and widens it to double for the layout's absolute offsets. For
// example, "-12" gives -12.0. When the read fails, this function assigns nothing.
bool GetPlainIntAsDouble(const Attributes& attributes, const wchar_t* name, double& value)
{
    std::int32_t number = 0;
    if (!GetPlainInt(attributes, name, number))
        return false;
    value = number;
    return true;
}

// Returns true when the attribute text matches either spelling exactly. This lets two names map to
// one reference kind, such as "Parent" and "Screen".
bool IsOneOf(const Attributes::Value& text, const wchar_t* a, const wchar_t* b)
{
    return text.Is(a) || text.Is(b);
}

// A position reference: the parent, its client area, or a sibling of that name.
void ReadPositionReference(const Attributes& attributes, const wchar_t* name, PlacementReference& reference)
{
    // An absent attribute leaves the reference as it was. A present one first clears the name, so
    // a sibling name from before does not survive a Parent or Client value. Any other text, such
    // as "OkButton", gives kind Self with referenceName "OkButton".
    Attributes::Value text;
    if (!attributes.Find(name, text))
        return;
    reference.referenceName.Empty();
    if (IsOneOf(text, L"Parent", L"Screen"))
        reference.kind = ReferenceKind::Parent;
    else if (IsOneOf(text, L"Client", L"Active Window"))
        reference.kind = ReferenceKind::Client;
    else
    {
        reference.kind = ReferenceKind::Self;
        reference.referenceName = text.ToString();
    }
}

// A size reference: the parent, its client area, a fixed size, or a sibling of that name.
void ReadSizeReference(const Attributes& attributes, const wchar_t* name, PlacementReference& reference)
{
    // Unlike a position, "Self" here is its own kind and keeps an empty name. Any other text
    // becomes a Sibling reference carrying that text as its name.
    Attributes::Value text;
    if (!attributes.Find(name, text))
        return;
    reference.referenceName.Empty();
    if (IsOneOf(text, L"Parent", L"Screen"))
        reference.kind = ReferenceKind::Parent;
    else if (IsOneOf(text, L"Client", L"Active Window"))
        reference.kind = ReferenceKind::Client;
    else if (text.Is(L"Self"))
        reference.kind = ReferenceKind::Self;
    else
    {
        reference.kind = ReferenceKind::Sibling;
        reference.referenceName = text.ToString();
    }
}

// Only "Self" turns the reference off and empties the name. Any other text, "Parent" included,
// sets useReference and is kept verbatim as the name. Limits do not map Parent or Client to kinds
// the way positions and sizes do.
void ReadLimitReference(const Attributes& attributes, const wchar_t* name, SizeLimit& limit)
{
    Attributes::Value text;
    if (!attributes.Find(name, text))
        return;
    limit.useReference = !text.Is(L"Self");
    limit.referenceName = limit.useReference ? text.ToString() : String();
}

// One size limit's three attributes, such as "XMinSizeToControl", "XMinSizeRel", "XMinSizeAbs".
struct LimitNames
{
    const wchar_t* toControl;
    const wchar_t* rel;
    const wchar_t* abs;
};
// The four limits share one reader. Only the axis letter and Min or Max differ in their attribute
// names.
constexpr LimitNames kXMinSize{L"XMinSizeToControl", L"XMinSizeRel", L"XMinSizeAbs"};
constexpr LimitNames kYMinSize{L"YMinSizeToControl", L"YMinSizeRel", L"YMinSizeAbs"};
constexpr LimitNames kXMaxSize{L"XMaxSizeToControl", L"XMaxSizeRel", L"XMaxSizeAbs"};
constexpr LimitNames kYMaxSize{L"YMaxSizeToControl", L"YMaxSizeRel", L"YMaxSizeAbs"};

// The three attributes are read independently and none is required. A limit may give only an
// offset, or only a reference.
void ReadLimit(const Attributes& attributes, const LimitNames& names, SizeLimit& limit)
{
    ReadLimitReference(attributes, names.toControl, limit);
    GetFloat(attributes, names.rel, limit.relOffset);
    GetPlainIntAsDouble(attributes, names.abs, limit.absOffset);
}

// One axis's position and size attributes, such as "XPlacementAnchor" or "YSizeAbs". Written out
// whole: a name put together for every lookup made a layout's attributes a good part of a load.
struct AxisNames
{
    const wchar_t* placementAnchor;
    const wchar_t* isDocked;
    const wchar_t* positionToControl;
    const wchar_t* positionRel;
    const wchar_t* positionAbs;
    const wchar_t* sizeToControl;
    const wchar_t* sizeRel;
    const wchar_t* sizeAbs;
};
// Both axes share ReadAxis; these tables supply the attribute names each one uses.
constexpr AxisNames kXAxis{L"XPlacementAnchor", L"XIsDocked",      L"XPositionToControl", L"XPositionRel",
                           L"XPositionAbs",     L"XSizeToControl", L"XSizeRel",           L"XSizeAbs"};
constexpr AxisNames kYAxis{L"YPlacementAnchor", L"YIsDocked",      L"YPositionToControl", L"YPositionRel",
                           L"YPositionAbs",     L"YSizeToControl", L"YSizeRel",           L"YSizeAbs"};

// None of the eight attributes is required, and no read result is checked. A SubControl therefore
// names only the parts of its layout it wants to set.
void ReadAxis(const Attributes& attributes, const AxisNames& names, float& anchor, bool& docked,
              PlacementReference& position, PlacementReference& size)
{
    GetFloat(attributes, names.placementAnchor, anchor);
    GetBool(attributes, names.isDocked, docked);
    ReadPositionReference(attributes, names.positionToControl, position);
    GetFloat(attributes, names.positionRel, position.relOffset);
    GetPlainIntAsDouble(attributes, names.positionAbs, position.absOffset);
    ReadSizeReference(attributes, names.sizeToControl, size);
    GetFloat(attributes, names.sizeRel, size.relOffset);
    GetPlainIntAsDouble(attributes, names.sizeAbs, size.absOffset);
}

// Ordering for stable_sort in EndSubControl. A null control, or one without a layout, counts as
// order 0. Ties are decided by Compare with false. For example, lOrder 1 "ok" sorts before lOrder
// 2 "Apply", while two order-0 children sort by name.
bool IsSubControlBefore(const RCPtr<LControlDescriptor>& a, const RCPtr<LControlDescriptor>& b)
{
    const std::int32_t orderA = a && a->GetLayout() ? a->GetLayout()->lOrder : 0;
    const std::int32_t orderB = b && b->GetLayout() ? b->GetLayout()->lOrder : 0;
    if (orderA != orderB)
        return orderA < orderB;
    const String nameA = a ? a->GetName() : String();
    const String nameB = b ? b->GetName() : String();
    return nameA.Compare(nameB, false) < 0;
}
} // namespace

void XmlSkinStorageBackend::XMLStartElement(std::string_view name, const Attributes& attributes)
{
    // Cleared on every start tag, so the direct text slot that StartLocale sets serves only the
    // character data right after its Locale tag.
    mLocaleText = nullptr;
    // The first element seen while mSkipRoot is set is dropped whatever its name and attributes.
    // Its children are still dispatched.
    if (mSkipRoot)
    {
        mSkipRoot = false;
        return;
    }
    // Application is handled before the mode check, so it counts in string-table mode as well.
    if (name == "Application")
    {
        GetString(attributes, L"Name", mApplicationName);
        return;
    }
    // In string-table mode only these three names act. Every skin element is ignored until the
    // mode changes.
    if (mStringTableMode)
    {
        if (name == "StringTable")
            StartStringTable(attributes);
        else if (name == "String")
            GetString(attributes, L"ID", mCurrentId);
        else if (name == "Locale")
            StartLocale(attributes);
        return;
    }

    // mInLooks decides what a Look element means. Inside Looks it defines a look; elsewhere it is
    // a reference into the current look list.
    if (name == "Looks")
        mInLooks = true;
    else if (name == "LookLists")
        mCurrentControl = nullptr;
    else if (name == "Skin")
        StartSkin(attributes);
    else if (name == "FontLocale")
    {
        // The id is kept only when read. StartFontTranslation compares it with the current locale
        // id to decide whether a FontXLat applies.
        std::int32_t id = 0;
        if (GetInt(attributes, L"LCID", id))
            mFontLocaleId = id;
    }
    else if (name == "FontXLat")
        StartFontTranslation(attributes);
    else if (name == "SubControl")
        StartSubControl(attributes);
    else if (name == "CreateParamList")
        mCurrentParameterTable = LCreateParamTable::Create();
    else if (name == "CreateParam")
    {
        // A CreateParam without an ID starts no parameter. Its text is then dropped, because
        // mInParameter stays false.
        if (GetString(attributes, L"ID", mCurrentId))
        {
            mParameterType.Empty();
            GetString(attributes, L"Type", mParameterType);
            mParameterText.Empty();
            mParameterHasText = false;
            mInParameter = true;
        }
    }
    else if (name == "LookList")
        StartLookList(attributes);
    else if (name == "Look")
    {
        if (mInLooks)
            StartLookDefinition(attributes);
        else
            StartLookReference(attributes);
    }
    else if (name == "ClientPart")
        StartClientPart(attributes);
    else if (name == "TextProperties")
        StartTextProperties(attributes);
    else if (name == "NonClientParts")
    {
        // The docked parts are emptied here so each NonClientParts list collects only its own
        // NonClientPart children. EndNonClientParts consumes them.
        GetString(attributes, L"Name", mNonClientListName);
        mDockedParts.SetCount(0);
    }
    else if (name == "NonClientPart")
        StartNonClientPart(attributes);
    else if (name == "Part")
        StartPart(attributes);
    else if (name == "Colorizer")
        StartColorizer(attributes);
}

void XmlSkinStorageBackend::XMLEndElement(std::string_view name)
{
    // Every end tag also ends the direct text slot, so only text inside a Locale element goes
    // there.
    mLocaleText = nullptr;
    if (mStringTableMode)
    {
        // In string-table mode any end tag stops collecting text. Text between a closing tag and
        // the next Locale is dropped.
        mCollectingText = false;
        return;
    }
    if (name == "SubControl")
        EndSubControl();
    else if (name == "Skin")
    {
        // The control is released only when it is the top-level control StartSkin registered at
        // mCurrentSkinIndex. A sub-control's own Skin end tag leaves that sub-control current
        // until its SubControl end tag.
        if (mCurrentControl && mCurrentSkinIndex >= 0 &&
            static_cast<std::uint32_t>(mCurrentSkinIndex) < mSkins.GetCount() &&
            mSkins.GetAt(static_cast<std::uint32_t>(mCurrentSkinIndex))->Get() == mCurrentControl.Get())
            mCurrentControl = nullptr;
    }
    else if (name == "CreateParamList")
    {
        // The table is attached after all its CreateParam children have filled it. Outside a
        // control it is dropped.
        if (mCurrentControl)
            mCurrentControl->SetCreateParams(mCurrentParameterTable);
    }
    else if (name == "CreateParam")
        EndCreateParam();
    else if (name == "Looks")
        mInLooks = false;
    else if (name == "Look")
        EndLookDefinition();
    else if (name == "NonClientParts")
        EndNonClientParts();
}

void XmlSkinStorageBackend::XMLCharacterData(std::string_view piece)
{
    // Only the text of a string or a parameter is kept; the blanks between elements are not
    // converted at all.
    const auto convert = [&piece]
    {
        String wide;
        String::AssignUtf8(wide, piece.data(), static_cast<std::int32_t>(piece.size()));
        return wide;
    };
    // String-table text goes straight into the table entry, and parameter text into
    // mParameterText. No other character data is kept.
    if (mStringTableMode)
    {
        if (!mCollectingText || !mCurrentStringTable)
            return;
        // The entry is filled where it is: a copy out and back for every piece of text made the
        // string tables most of an XML load. Right after its "Locale" tag the text is the one
        // that tag made.
        String* text = mLocaleText;
        if (!text)
        {
            NamedStringMap* const entry = mCurrentStringTable->FindEntry(mCurrentId);
            if (!entry)
                return;
            // Without a Locale slot, the entry is looked up by the current string id and indexed
            // by the current locale. An unknown id drops the text.
            text = &entry->texts[static_cast<std::uint32_t>(mCurrentLocaleId)];
        }
        // The first piece is assigned directly from UTF-8, and later pieces are converted and
        // appended. For example, "A &amp; B" arriving as "A ", "&", " B" ends as "A & B".
        if (text->IsEmpty())
            String::AssignUtf8(*text, piece.data(), static_cast<std::int32_t>(piece.size()));
        else
            text->Append(convert());
        return;
    }
    // Expat hands a value over in pieces (it splits at entity references); the whole value is
    // set at the end tag.
    if (mInParameter && mCurrentParameterTable)
    {
        // mParameterHasText records that some text arrived. A CreateParam with an ID but no text
        // therefore sets nothing at its end tag.
        mParameterText = mParameterText + convert();
        mParameterHasText = true;
    }
}

void XmlSkinStorageBackend::StartStringTable(const Attributes& attributes)
{
    // The ID is split at '|' into at most two fields, and anything after a second '|' is ignored.
    // "Main|Dialogs|x" keys ("Main", "Dialogs"); "Main" keys ("Main", empty).
    String id;
    GetString(attributes, L"ID", id);
    String first;
    String second;
    const std::int32_t split = id.IndexOfChar(L'|', 0);
    if (split < 0)
        first = id;
    else
    {
        first = id.Mid(0, split);
        const String rest = id.MidToEnd(split + 1);
        const std::int32_t next = rest.IndexOfChar(L'|', 0);
        second = next < 0 ? rest : rest.Mid(0, next);
    }
    // Elements repeating a key pair reuse its table, so their entries merge. An empty table is
    // made the first time a key is seen.
    RCPtr<LStringTable>& table = mStringTables[{first, second}];
    if (!table)
        table = LStringTable::SetLocalizedText(StringEntryMap());
    mCurrentStringTable = table;
}

void XmlSkinStorageBackend::StartLocale(const Attributes& attributes)
{
    std::int32_t localeId = 0;
    // A missing or unreadable LCID, or no open table, leaves the previous locale id and collecting
    // state in place.
    if (!GetLocaleIdAttribute(attributes, L"LCID", localeId) || !mCurrentStringTable)
        return;
    mCurrentLocaleId = localeId;
    const auto language = static_cast<std::uint32_t>(mCurrentLocaleId);
    NamedStringMap* entry = mCurrentStringTable->FindEntry(mCurrentId);
    if (!entry)
    {
        NamedStringMap added;
        // A new entry starts with an empty text for this locale. SetEntry then adds the entry
        // under the current string id.
        added.texts.emplace(language, String());
        // An empty id makes no entry, and its texts have nowhere to go.
        if (FAILED(mCurrentStringTable->SetEntry(mCurrentId.GetBuffer(), added)))
            return;
        entry = mCurrentStringTable->FindEntry(mCurrentId);
    }
    // The slot for this locale is made if absent, and its address is kept so XMLCharacterData can
    // append without a lookup. It stays valid only until the next tag clears mLocaleText.
    mLocaleText = entry ? &entry->texts.emplace(language, String()).first->second : nullptr;
    mCollectingText = true;
}

void XmlSkinStorageBackend::StartSkin(const Attributes& attributes)
{
    String skinName;
    // A Skin element without a Name is ignored whether or not a control is current.
    if (!GetString(attributes, L"Name", skinName))
        return;
    // No current control means a top-level skin. Its control has empty names and is appended to
    // mSkins, and its index is recorded so XMLEndElement can tell its end tag from a
    // sub-control's.
    if (!mCurrentControl)
    {
        const RCPtr<LSkinDescriptor> skin =
            LSkinDescriptor::Create(skinName, String(), String(), String(), String());
        const RCPtr<LControlDescriptor> control =
            LControlDescriptor::Create(String(), String(), String(), String());
        mSkins.Append(control);
        mCurrentSkinIndex = static_cast<std::int32_t>(mSkins.GetCount()) - 1;
        String family;
        if (GetString(attributes, L"FontName", family))
            control->GetFont()->SetFamily(family);
        float size = 0;
        if (GetFloat(attributes, L"FontSize", size))
            control->GetFont()->SetSize(size);
        std::int32_t style = 0;
        if (GetInt(attributes, L"FontStyle", style))
            control->GetFont()->SetStyle(style);
        // Translations are cleared after the font is set, so FontXLat entries from an earlier skin
        // do not apply here. This skin's own FontXLat children then rename the font in
        // StartFontTranslation.
        mFontTranslations.clear();
        control->SetSkin(skin);
        mCurrentControl = control;
        return;
    }

    // A sub-control's own skin: the control takes the font of its "SubControl" and, from here
    // on, keeps its children and looks in this skin.
    LControlDescriptor& control = *mCurrentControl;
    // The skin carries the sub-control's class, owner class, owner skin and name. StartSubControl
    // put those on the control from its parent.
    const RCPtr<LSkinDescriptor> skin =
        LSkinDescriptor::Create(skinName, control.GetClassName(), control.GetOwnerClassName(),
                                control.GetOwnerSkinName(), control.GetName());
    LFontDescriptor& font = *control.GetFont();
    // The font comes from the values ApplyFontAttributes saved at the SubControl start tag. For
    // example, with FontXLat mapping "Arial" to "Tahoma", a FontName of "Arial" becomes "Tahoma".
    const auto translation = mFontTranslations.find(mFontFamily);
    font.SetFamily(translation != mFontTranslations.end() ? translation->second : mFontFamily);
    font.SetSize(mFontSize);
    font.SetStyle(mFontStyle);
    font.SetSizeIsRelative(mFontSizeIsRelative);
    control.SetFontInheritsFromParent(mFontInheritsFromParent);
    String lookListName;
    // Only a list defined earlier in the document is found. An unknown name leaves the skin
    // without a look list.
    if (GetString(attributes, L"LookList", lookListName))
        if (const auto list = mLookLists.find(lookListName); list != mLookLists.end())
            skin->SetLookList(list->second);
    control.SetSkin(skin);
}

void XmlSkinStorageBackend::StartSubControl(const Attributes& attributes)
{
    String className;
    String name;
    if (!GetString(attributes, L"Class", className) || !GetString(attributes, L"Name", name))
        ThrowRuntimeError(
            ErrorText(kRuntimeError, "Bad Subcontrol Element", "NV::XmlSkinStorageBackend::XMLStartElement",
                      "NVFramework/ControlBase/XMLSkinStorageBackend", XmlSkinElementsLine::kSubControl));

    // Every open sub-control is a level of the tree being built and of the stack of controls;
    // a document nesting them without end would exhaust both.
    if (mControlStack.size() >= kMaxNesting)
        ThrowRuntimeError("SubControl elements nest deeper than " + std::to_string(kMaxNesting) + " levels");

    // Outside a skin, or under a sub-control without its own skin, there is nothing to hold the
    // control: it and its children are left out, and its end tag returns to the parent.
    mControlStack.push_back(mCurrentControl);
    // The previous control is pushed before this test, so each SubControl end tag pops exactly one
    // level, skipped controls included.
    if (!mCurrentControl || !mCurrentControl->GetSkin())
    {
        mCurrentControl = nullptr;
        return;
    }
    // The child records its parent's class and skin name. StartSkin reads them as owner fields
    // when the child gets its own skin.
    const RCPtr<LControlDescriptor> child = LControlDescriptor::Create(
        className, name, mCurrentControl->GetClassName(), mCurrentControl->GetSkin()->GetSkinName());
    // Without a layout yet, it goes last: the children of a top-level skin keep document order.
    mCurrentControl->InsertChild(child);
    mCurrentControl = child;
    // Each child gets a fresh layout. The font attributes are saved for a following Skin element,
    // and another SubControl start tag overwrites them first if it comes before one.
    const RCPtr<LLayoutDescriptor> layout = MakeRC<LLayoutDescriptor>();
    child->SetLayout(layout);
    ApplyLayoutAttributes(attributes, !className.IsEmpty(), *layout);
    ApplyFontAttributes(attributes, *child->GetFont());
}

void XmlSkinStorageBackend::ApplyLayoutAttributes(const Attributes& attributes, bool hasClass,
                                                  LLayoutDescriptor& layout)
{
    // TabStop and IsVisible are read only for a non-empty Class. Z_Order and TabStop are read as
    // plain decimal, and LayoutOrder through GetInt.
    GetBool(attributes, L"ClipToParent", layout.clip);
    GetPlainInt(attributes, L"Z_Order", layout.zOrder);
    if (hasClass)
        GetPlainInt(attributes, L"TabStop", layout.tabStop);
    GetInt(attributes, L"LayoutOrder", layout.lOrder);
    if (hasClass)
        GetBool(attributes, L"IsVisible", layout.visible);
    ReadAxis(attributes, kXAxis, layout.xAnchor, layout.dockedX, layout.xPosition, layout.xSize);
    ReadAxis(attributes, kYAxis, layout.yAnchor, layout.dockedY, layout.yPosition, layout.ySize);
    ReadLimit(attributes, kXMinSize, layout.xMinSize);
    ReadLimit(attributes, kYMinSize, layout.yMinSize);
    ReadLimit(attributes, kXMaxSize, layout.xMaxSize);
    ReadLimit(attributes, kYMaxSize, layout.yMaxSize);
}

void XmlSkinStorageBackend::ApplyFontAttributes(const Attributes& attributes, LFontDescriptor& font)
{
    // The flags, family and style are reset before each read, so a SubControl without them does
    // not inherit the previous SubControl's values.
    mFontInheritsFromParent = false;
    GetBool(attributes, L"FontInheritsFromParent", mFontInheritsFromParent);
    mFontSizeIsRelative = false;
    GetBool(attributes, L"FontSizeIsRelative", mFontSizeIsRelative);
    mFontFamily.Empty();
    GetString(attributes, L"FontName", mFontFamily);
    // Without a FontSize the size is 0, and relative sizing is forced off even if
    // FontSizeIsRelative said otherwise.
    if (!GetFloat(attributes, L"FontSize", mFontSize))
    {
        mFontSize = 0;
        mFontSizeIsRelative = false;
    }
    mFontStyle = -1;
    GetInt(attributes, L"FontStyle", mFontStyle);

    // Decoration and overflow go to the control's font at once, unlike family, size and style.
    // Overflow text other than the listed words leaves the font's setting alone.
    String decoration;
    if (GetString(attributes, L"TextDecoration", decoration))
        font.SetExtraText(decoration);
    Attributes::Value overflow;
    if (attributes.Find(L"TextOverflowXType", overflow))
    {
        if (overflow.Is(L"Clip"))
            font.SetXOverflow(LFontDescriptor::kClip);
        else if (overflow.Is(L"Expand"))
            font.SetXOverflow(LFontDescriptor::kExpand);
        else if (overflow.Is(L"Wrap"))
            font.SetXOverflow(LFontDescriptor::kWrap);
    }
    // Text does not wrap vertically: "Wrap" is not a y overflow.
    if (attributes.Find(L"TextOverflowYType", overflow))
    {
        if (overflow.Is(L"Clip"))
            font.SetYOverflow(LFontDescriptor::kClip);
        else if (overflow.Is(L"Expand"))
            font.SetYOverflow(LFontDescriptor::kExpand);
    }
}

void XmlSkinStorageBackend::StartFontTranslation(const Attributes& attributes)
{
    String family;
    // A FontXLat needs a current control and a Name attribute.
    if (!mCurrentControl || !GetString(attributes, L"Name", family))
        return;
    // It applies only when a FontLocale id was given and equals the locale id most recently set by
    // StartLocale, or that member's initial value if none was.
    if (!mFontLocaleId || *mFontLocaleId != mCurrentLocaleId)
        return;
    String replacement;
    GetString(attributes, L"XLat", replacement);
    // The control's font was set by StartSkin before its translations arrived. It is renamed here
    // when it already uses the translated family.
    mFontTranslations.emplace(family, replacement);
    if (mCurrentControl->GetFont()->GetFamily() == family)
        mCurrentControl->GetFont()->SetFamily(replacement);
}

void XmlSkinStorageBackend::StartLookList(const Attributes& attributes)
{
    String name;
    std::int32_t count = 0;
    // Name and NumLooks are both required; without either, the current look list is left as it
    // was.
    if (!GetString(attributes, L"Name", name) || !GetInt(attributes, L"NumLooks", count))
        return;
    const RCPtr<LSkinDescriptor> skin =
        mCurrentControl ? mCurrentControl->GetSkin() : RCPtr<LSkinDescriptor>();
    // A name already known reuses its list for this skin. mCurrentLookList is cleared so Look
    // references inside the repeat do not write into the shared list.
    if (const auto known = mLookLists.find(name); known != mLookLists.end())
    {
        if (skin)
            skin->SetLookList(known->second);
        mCurrentLookList = nullptr;
        return;
    }
    // A list of no sensible size is not made; its references then find no list.
    if (count < 0 || count > kMaxLooks)
    {
        mCurrentLookList = nullptr;
        return;
    }
    // The list gets count slots, which StartLookReference fills by index. It is registered by name
    // before being attached.
    const RCPtr<LookList> list = LookList::Create(static_cast<std::uint32_t>(count));
    mCurrentLookList = list;
    mLookLists.emplace(name, list);
    if (skin)
        skin->SetLookList(list);
}

void XmlSkinStorageBackend::StartLookDefinition(const Attributes& attributes)
{
    String name;
    // A Look definition without a Name changes nothing, not even the current look.
    if (!GetString(attributes, L"Name", name))
        return;
    // A look whose name the model already has (or no name) is not made: its elements then find
    // no look to fill.
    AbandonLookDefinition();
    mCurrentLook = nullptr;
    // FindByName searches the looks already in the model, so a name defined earlier in the
    // document or elsewhere is skipped.
    if (name.IsEmpty() || LLookDescriptorBase::FindByName(name, false))
        return;
    mPendingLook = MakeRC<LLookDescriptorBase>(name, ConstRCPtr<LDockedPart>(), ConstRCPtr<LNonClientList>(),
                                               ConstRCPtr<LLookTextDescriptor>());
    SetPendingLook(mPendingLook);
    // The handle is made directly: LLookDescriptor::Create makes none while a look is pending.
    mCurrentLook = MakeRC<LLookDescriptor>(mPendingLook);
    // The handle is stored by name at once. Look references into lists can use it before
    // EndLookDefinition registers the look.
    mLooks.emplace(name, mCurrentLook);
}

void XmlSkinStorageBackend::StartLookReference(const Attributes& attributes)
{
    String name;
    String indexText;
    if (!GetString(attributes, L"Name", name) || !GetString(attributes, L"Index", indexText) ||
        !mCurrentLookList)
        return;
    // The Index attribute is read as text and converted by TextToInt. With NumLooks 3, indexes 0
    // to 2 are filled, and 3 or -1 are ignored.
    const std::int32_t index = TextToInt(indexText);
    if (index < 0 || static_cast<std::uint32_t>(index) >= mCurrentLookList->GetCount())
        return;
    // The slot is overwritten, so a later reference at the same index replaces an earlier one. An
    // unknown look name leaves the slot unchanged.
    if (const auto look = mLooks.find(name); look != mLooks.end())
        *mCurrentLookList->GetAt(static_cast<std::uint32_t>(index)) = look->second;
}

void XmlSkinStorageBackend::StartClientPart(const Attributes& attributes)
{
    String name;
    LDockPlacement placement;
    // All four offsets are required; a ClientPart missing one is ignored.
    if (!GetString(attributes, L"Name", name) || !GetInt(attributes, L"OffsetLeft", placement.left) ||
        !GetInt(attributes, L"OffsetTop", placement.top) ||
        !GetInt(attributes, L"OffsetRight", placement.right) ||
        !GetInt(attributes, L"OffsetBottom", placement.bottom))
        return;
    // The part must come from an earlier Part element in this load, and a Look definition must be
    // pending.
    const RCPtr<LVisualPartDescriptor> part = FindPart(name);
    if (!part || !mPendingLook)
        return;
    // All four edges are marked as given, because each offset was required above.
    placement.mask =
        LDockPlacement::kLeft | LDockPlacement::kTop | LDockPlacement::kRight | LDockPlacement::kBottom;
    mCurrentClientPart = LDockedPart::Create(part, placement);
    mPendingLook->SetClientPart(mCurrentClientPart);
}

void XmlSkinStorageBackend::StartTextProperties(const Attributes& attributes)
{
    LLookTextPlacement placement;
    String partName;
    // All eleven attributes are required, and a missing one drops the whole text placement. The
    // text descriptor is made with no font of its own.
    if (!GetFloat(attributes, L"TextLeftRel", placement.xRelOffset[0]) ||
        !GetInt(attributes, L"TextLeftAbs", placement.xAbsOffset[0]) ||
        !GetFloat(attributes, L"TextRightRel", placement.xRelOffset[1]) ||
        !GetInt(attributes, L"TextRightAbs", placement.xAbsOffset[1]) ||
        !GetFloat(attributes, L"TextHAlign", placement.xAlignment) ||
        !GetFloat(attributes, L"TextTopRel", placement.yRelOffset[0]) ||
        !GetInt(attributes, L"TextTopAbs", placement.yAbsOffset[0]) ||
        !GetFloat(attributes, L"TextBottomRel", placement.yRelOffset[1]) ||
        !GetInt(attributes, L"TextBottomAbs", placement.yAbsOffset[1]) ||
        !GetFloat(attributes, L"TextVAlign", placement.yAlignment) ||
        !GetString(attributes, L"TextForegroundPart", partName))
        return;
    const RCPtr<LVisualPartDescriptor> part = FindPart(partName);
    if (!part || !mPendingLook)
        return;
    mPendingLook->SetText(LLookTextDescriptor::Create(placement, part, ConstRCPtr<LFontDescriptor>()));
}

void XmlSkinStorageBackend::StartNonClientPart(const Attributes& attributes)
{
    String name;
    if (!GetString(attributes, L"Name", name))
        return;
    const RCPtr<LVisualPartDescriptor> part = FindPart(name);
    if (!part)
        return;
    // Each of the six values is optional, and an absent one stays empty when passed to
    // FromMembers. The part is collected even with no pending look, but EndNonClientParts only
    // uses the parts while one is pending.
    std::optional<std::int32_t> values[6];
    const wchar_t* const keys[6] = {L"OffsetLeft",   L"OffsetTop", L"OffsetRight",
                                    L"OffsetBottom", L"Width",     L"Height"};
    for (int i = 0; i < 6; ++i)
    {
        std::int32_t value = 0;
        if (GetInt(attributes, keys[i], value))
            values[i] = value;
    }
    mDockedParts.Append(LDockedPart::Create(
        part, LDockPlacement::FromMembers(values[0], values[1], values[2], values[3], values[4], values[5])));
}

void XmlSkinStorageBackend::StartPart(const Attributes& attributes)
{
    String name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    Attributes::Value resizeText;
    // Name, Width, Height and ResizeType are required.
    if (!GetString(attributes, L"Name", name) || !GetInt(attributes, L"Width", width) ||
        !GetInt(attributes, L"Height", height) || !attributes.Find(L"ResizeType", resizeText))
        return;
    // Any ResizeType other than Tile or Center stretches.
    std::int32_t resize = LVisualPartDescriptor::kStretch;
    if (resizeText.Is(L"Tile"))
        resize = LVisualPartDescriptor::kTile;
    else if (resizeText.Is(L"Center"))
        resize = LVisualPartDescriptor::kCenter;

    LImageLocation image;
    String imageFile;
    LImageLocation corner;
    // An image is used only when the file name is non-empty and both corner coordinates are read.
    // Its size is the part's Width and Height.
    if (GetString(attributes, L"ImageFile", imageFile) && !imageFile.IsEmpty() &&
        GetInt(attributes, L"ImageLocX", corner.x) && GetInt(attributes, L"ImageLocY", corner.y))
        image = {ResolveImage(imageFile), corner.x, corner.y, width, height};

    // A colorizer is found only when defined by an earlier Colorizer element.
    RCPtr<LColorizer> colorizer;
    String colorizerName;
    if (GetString(attributes, L"ColorizerName", colorizerName))
        if (const auto found = mColorizers.find(colorizerName); found != mColorizers.end())
            colorizer = found->second;
    // A part with neither an image nor a colorizer is not made, so later lookups by its name find
    // nothing.
    if (image.IsEmpty() && !colorizer)
        return;

    // Without ColorizerAlphaMod the factor stays 1.0. The mask follows the same rules as the image
    // and also takes the part's size.
    float alphaModifier = 1.0f;
    GetFloat(attributes, L"ColorizerAlphaMod", alphaModifier);
    LImageLocation mask;
    String maskFile;
    LImageLocation maskCorner;
    if (GetString(attributes, L"ColorizerMaskFile", maskFile) && !maskFile.IsEmpty() &&
        GetInt(attributes, L"MaskLocX", maskCorner.x) && GetInt(attributes, L"MaskLocY", maskCorner.y))
        mask = {ResolveImage(maskFile), maskCorner.x, maskCorner.y, width, height};

    // With no image the part is colorizer-only and sized from Width and Height. Otherwise the
    // image carries the size.
    const RCPtr<LVisualPartDescriptor> part =
        image.IsEmpty() ? LVisualPartDescriptor::FindOrCreateWithColorizer(name, colorizer, {width, height},
                                                                           resize, alphaModifier, mask)
                        : LVisualPartDescriptor::FindOrCreateWithImage(name, image, resize, colorizer,
                                                                       alphaModifier, mask);
    mParts.emplace(name, part);
}

void XmlSkinStorageBackend::StartColorizer(const Attributes& attributes)
{
    String name;
    String typeText;
    String colourText;
    // Name, ColorType and Color are required.
    if (!GetString(attributes, L"Name", name) || !GetString(attributes, L"ColorType", typeText) ||
        !GetString(attributes, L"Color", colourText))
        return;
    LColor colour;
    // The colour text is parsed from a narrow copy.
    colour.FromHexText(colourText.ToCharString().GetBuffer());
    std::int32_t type = LColorizer::kSolid;
    // Any ColorType other than the two gradient names gives a solid colorizer.
    if (typeText.IsEqual(L"LinearGradient"))
        type = LColorizer::kLinearGradient;
    else if (typeText.IsEqual(L"RadialGradient"))
        type = LColorizer::kRadialGradient;

    LColor endColour;
    float startX = 0;
    float startY = 0;
    float endX = 0;
    float endY = 0;
    if (type != LColorizer::kSolid)
    {
        String endText;
        const bool hasEnd = GetString(attributes, L"GradientEndColor", endText);
        const bool hasStartX = GetFloat(attributes, L"GradientStartX", startX);
        const bool hasStartY = GetFloat(attributes, L"GradientStartY", startY);
        const bool hasEndX = GetFloat(attributes, L"GradientEndX", endX);
        const bool hasEndY = GetFloat(attributes, L"GradientEndY", endY);
        // A gradient needs all five; without one it is drawn as its start colour.
        if (hasEnd && hasStartX && hasStartY && hasEndX && hasEndY)
            endColour.FromHexText(endText.ToCharString().GetBuffer());
        else
            type = LColorizer::kSolid;
    }
    // The colorizer is registered by name for later Part elements to reference through
    // ColorizerName.
    mColorizers.emplace(name,
                        LColorizer::FindOrCreate(name, type, colour, endColour, startX, startY, endX, endY));
}

void XmlSkinStorageBackend::EndSubControl()
{
    // Only a sub-control that got its own skin has children to order, because children attach to
    // the skin. Top-level skins are never re-sorted here.
    if (mCurrentControl && mCurrentControl->GetSkin())
    {
        // A sub-control's children go by layout order, then by name ignoring case.
        LSkinDescriptor::Children& children = *mCurrentControl->GetSkin()->GetChildren();
        std::vector<RCPtr<LControlDescriptor>> sorted;
        for (std::uint32_t i = 0; i < children.GetCount(); ++i)
            sorted.push_back(*children.GetAt(i));
        std::stable_sort(sorted.begin(), sorted.end(), &IsSubControlBefore);
        // The sorted children replace the skin's list as a new array.
        RCPtrArray<LControlDescriptor> array;
        for (const RCPtr<LControlDescriptor>& child : sorted)
            array.Append(child);
        mCurrentControl->GetSkin()->SetChildren(array);
    }
    // An end tag with nothing pushed, as an unbalanced one would be, leaves no control current
    // rather than popping.
    if (mControlStack.empty())
    {
        mCurrentControl = nullptr;
        return;
    }
    mCurrentControl = mControlStack.back();
    mControlStack.pop_back();
}

void XmlSkinStorageBackend::EndLookDefinition()
{
    // A Look end tag outside Looks reaches here too. With no definition pending it does nothing.
    if (!mPendingLook)
        return;
    // The look is moved out, so mPendingLook is empty. The pending state is cleared before the
    // look enters the registry at its sorted position.
    const RCPtr<LLookDescriptorBase> look = std::move(mPendingLook);
    ClearPendingLook();
    using Registry = DescriptorRegistry<LLookDescriptorBase>;
    Registry::Insert(look, Registry::FindInsertPosition(look));
}

void XmlSkinStorageBackend::EndNonClientParts()
{
    if (!mPendingLook)
        return;
    // The list comes from the collected docked parts. When the named lookup gives no list, an
    // unnamed one is used.
    RCPtr<LNonClientList> list = LNonClientList::FindOrCreate(mNonClientListName, mDockedParts);
    if (!list)
        list = LNonClientList::FindOrCreateUnnamed(mDockedParts);
    mPendingLook->SetNonClientList(list);
}

void XmlSkinStorageBackend::EndCreateParam()
{
    // A parameter is stored only with an ID, some text, an open table and a type string that
    // TypeFromString accepts. The state is reset either way.
    if (mInParameter && mParameterHasText && mCurrentParameterTable)
    {
        std::int32_t type = 0;
        if (SUCCEEDED(LCreateParamTable::TypeFromString(mParameterType, type)))
            mCurrentParameterTable->SetParam(mCurrentId, mParameterText, type);
    }
    mInParameter = false;
    mParameterText.Empty();
    mParameterHasText = false;
}

RCPtr<LVisualPartDescriptor> XmlSkinStorageBackend::FindPart(const String& name) const
{
    // Gives an empty pointer for a name no Part element in this load defined.
    const auto found = mParts.find(name);
    return found == mParts.end() ? RCPtr<LVisualPartDescriptor>() : found->second;
}
} // namespace NV

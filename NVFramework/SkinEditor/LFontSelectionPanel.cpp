/*
 * A skin-editor panel that edits one font descriptor: family, style, size with its relative flag,
 * and horizontal and vertical text overflow. Each property has an override switch, and a choice of
 * inheriting from the parent or the application font decides what a switched-off property shows.
 * InitializeEditor binds the children, fills the combo boxes and routes every child's change to
 * OnValueChange. LoadFontSettings shows a descriptor and keeps copies of the application and
 * parent values in mAppFont and mParentFont. OnValueChange uses those copies to refill a box whose
 * switch goes off, then tells the owner once. StoreFontSettings builds a new descriptor from the
 * switches that are on.
 */
#include "SkinEditor/LFontSelectionPanel.h"

#include "Controls/LListBox.h"
#include "Notification/NotificationNames.h"
#include "Renderer/LFont.h"

namespace NV
{
// The position of each text is the style value: the style combo is set with SetSelectedIndex from
// a stored style and read back with GetSelectedIndex, so reordering these 16 entries changes what
// every stored style means.
const wchar_t* const LFontSelectionPanel::kStyleTexts[kStyleCount] = {
    L"REGULAR",
    L"BOLD",
    L"ITALIC",
    L"BOLD_ITALIC",
    L"UNDERLINE",
    L"UNDERLINE_BOLD",
    L"UNDERLINE_ITALIC",
    L"UNDERLINE_BOLD_ITALIC",
    L"STRIKEOUT",
    L"STRIKEOUT_BOLD",
    L"STRIKEOUT_ITALIC",
    L"STRIKEOUT_BOLD_ITALIC",
    L"STRIKEOUT_UNDERLINE",
    L"STRIKEOUT_UNDERLINE_BOLD",
    L"STRIKEOUT_UNDERLINE_ITALIC",
    L"STRIKEOUT_UNDERLINE_BOLD_ITALIC",
};

// Letter for letter as the skins have always offered them ("Arial narrow" included): a few are
// names of scripts or languages rather than families, and never count as installed.
const wchar_t* const LFontSelectionPanel::kCandidateFamilies[kCandidateFamilyCount] = {
    L"Avenir Medium",
    L"Abadi MT Condensed Light",
    L"Aharoni",
    L"Aharoni Bold",
    L"Aldhabi",
    L"AlternateGothic2 BT",
    L"Andale Mono",
    L"Andalus",
    L"Angsana New",
    L"AngsanaUPC",
    L"Aparajita",
    L"Apple Chancery",
    L"Arabic Typesetting",
    L"Arial",
    L"Arial Black",
    L"Arial narrow",
    L"Arial Nova",
    L"Arial Rounded MT Bold",
    L"Arnoldboecklin",
    L"Avanta Garde",
    L"Bahnschrift",
    L"Bahnschrift Light",
    L"Bahnschrift SemiBold",
    L"Bahnschrift SemiLight",
    L"Baskerville",
    L"Batang",
    L"BatangChe",
    L"Big Caslon",
    L"BIZ UDGothic",
    L"BIZ UDMincho Medium",
    L"Blippo",
    L"Bodoni MT",
    L"Book Antiqua",
    L"Bookman",
    L"Bradley Hand",
    L"Browallia New",
    L"BrowalliaUPC",
    L"Brush Script MT",
    L"Brush Script Std",
    L"Brushstroke",
    L"Calibri",
    L"Calibri Light",
    L"Calisto MT",
    L"Cambodian",
    L"Cambria",
    L"Cambria Math",
    L"Candara",
    L"Century Gothic",
    L"Chalkduster",
    L"Cherokee",
    L"Comic Sans",
    L"Comic Sans MS",
    L"Consolas",
    L"Constantia",
    L"Copperplate",
    L"Copperplate Gothic Light",
    L"Copperplate Gothic Bold",
    L"Corbel",
    L"Cordia New",
    L"CordiaUPC",
    L"Coronetscript",
    L"Courier",
    L"Courier New",
    L"DaunPenh",
    L"David",
    L"DengXian",
    L"DFKai-SB",
    L"Didot",
    L"DilleniaUPC",
    L"DokChampa",
    L"Dotum",
    L"DotumChe",
    L"Ebrima",
    L"Estrangelo Edessa",
    L"EucrosiaUPC",
    L"Euphemia",
    L"FangSong",
    L"Florence",
    L"Franklin Gothic Medium",
    L"FrankRuehl",
    L"FreesiaUPC",
    L"Futara",
    L"Gabriola",
    L"Gadugi",
    L"Garamond",
    L"Gautami",
    L"Geneva",
    L"Georgia",
    L"Georgia Pro",
    L"Gill Sans",
    L"Gill Sans Nova",
    L"Gisha",
    L"Goudy Old Style",
    L"Gulim",
    L"GulimChe",
    L"Gungsuh",
    L"GungsuhChe",
    L"Hebrew",
    L"Hoefler Text",
    L"HoloLens MDL2 Assets",
    L"Impact",
    L"Ink Free",
    L"IrisUPC",
    L"Iskoola Pota",
    L"Japanese",
    L"JasmineUPC",
    L"Javanese Text",
    L"Jazz LET",
    L"KaiTi",
    L"Kalinga",
    L"Kartika",
    L"Khmer UI",
    L"KodchiangUPC",
    L"Kokila",
    L"Korean",
    L"Lao",
    L"Lao UI",
    L"Latha",
    L"Leelawadee",
    L"Leelawadee UI",
    L"Leelawadee UI Semilight",
    L"Levenim MT",
    L"LilyUPC",
    L"Lucida Bright",
    L"Lucida Console",
    L"Lucida Handwriting",
    L"Lucida Sans",
    L"Lucida Sans Typewriter",
    L"Lucida Sans Unicode",
    L"Lucidatypewriter",
    L"Luminari",
    L"Malgun Gothic",
    L"Malgun Gothic Semilight",
    L"Mangal",
    L"Marker Felt",
    L"Marlett",
    L"Meiryo",
    L"Meiryo UI",
    L"Microsoft Himalaya",
    L"Microsoft JhengHei",
    L"Microsoft JhengHei UI",
    L"Microsoft New Tai Lue",
    L"Microsoft PhagsPa",
    L"Microsoft Sans Serif",
    L"Microsoft Tai Le",
    L"Microsoft Uighur",
    L"Microsoft YaHei",
    L"Microsoft YaHei UI",
    L"Microsoft Yi Baiti",
    L"MingLiU",
    L"MingLiU_HKSCS",
    L"MingLiU_HKSCS-ExtB",
    L"MingLiU-ExtB",
    L"Miriam",
    L"Monaco",
    L"Mongolian Baiti",
    L"Montserrat",
    L"Montserrat Medium",
    L"MoolBoran",
    L"MS Gothic",
    L"MS Mincho",
    L"MS PGothic",
    L"MS PMincho",
    L"MS UI Gothic",
    L"MV Boli",
    L"Myanmar Text",
    L"Narkisim",
    L"Neue Haas Grotesk Text Pro",
    L"New Century Schoolbook",
    L"News Gothic MT",
    L"Nirmala UI",
    L"No automatic language associations",
    L"Noto",
    L"NSimSun",
    L"Nyala",
    L"Oldtown",
    L"Optima",
    L"Palatino",
    L"Palatino Linotype",
    L"papyrus",
    L"Parkavenue",
    L"Perpetua",
    L"Plantagenet Cherokee",
    L"PMingLiU",
    L"Raavi",
    L"Rockwell",
    L"Rockwell Extra Bold",
    L"Rockwell Nova",
    L"Rockwell Nova Cond",
    L"Rockwell Nova Extra Bold",
    L"Rod",
    L"Sakkal Majalla",
    L"Sanskrit Text",
    L"Segoe MDL2 Assets",
    L"Segoe Print",
    L"Segoe Script",
    L"Segoe UI",
    L"Segoe UI Emoji",
    L"Segoe UI Historic",
    L"Segoe UI Symbol",
    L"Shonar Bangla",
    L"Shruti",
    L"SimHei",
    L"SimKai",
    L"Simplified Arabic",
    L"Simplified Chinese",
    L"SimSun",
    L"SimSun-ExtB",
    L"Sitka",
    L"Snell Roundhan",
    L"Stencil Std",
    L"Sylfaen",
    L"Symbol",
    L"Tahoma",
    L"Thai",
    L"Times New Roman",
    L"Traditional Arabic",
    L"Traditional Chinese",
    L"Trattatello",
    L"Trebuchet MS",
    L"Tunga",
    L"UD Digi Kyokasho",
    L"UD Digi KyoKasho NK-R",
    L"UD Digi KyoKasho NP-R",
    L"UD Digi KyoKasho N-R",
    L"Urdu Typesetting",
    L"URW Chancery",
    L"Utsaah",
    L"Vani",
    L"Verdana",
    L"Verdana Pro",
    L"Vijaya",
    L"Vrinda",
    L"Webdings",
    L"Westminster",
    L"Wingdings",
    L"Yu Gothic",
    L"Yu Gothic UI",
    L"Yu Mincho",
    L"Zapf Chancery",
};

LFontSelectionPanel::LFontSelectionPanel(const ControlRCPtr& parent, const String& name)
    : LEditorControl(parent, name)
{
}

// --- Lists ---------------------------------------------------------------------------------------

NVRESULT LFontSelectionPanel::FillFontNameList(StringList& names)
{
    // The list is cleared first, so on return it holds only installed candidates.
    names.Clear();
    for (const wchar_t* family : kCandidateFamilies)
        names.Append(String(family));
    // Removed from the end, so that what stays keeps the candidates' order.
    for (std::uint32_t i = names.GetCount(); i-- > 0;)
    {
        if (!LFont::IsFontInstalled(*names.GetAt(i)))
            names.RemoveItems(i, 1);
    }
    // E_FAIL only when no candidate is installed; InitializeEditor ignores this result and fills
    // the family combo with the empty list.
    return names.GetCount() > 0 ? S_OK : E_FAIL;
}

NVRESULT LFontSelectionPanel::FillTextOverflowCombos(std::int32_t axis, StringList& items)
{
    // Axis 0 fills the horizontal overflow combo and 1 the vertical one; any other axis adds
    // nothing. The items are appended without clearing, so a caller that reuses the list clears it
    // between axes. The positions Clip 0, Expand 1 and Wrap 2 are the overflow values stored, and
    // only the horizontal axis offers Wrap.
    if (axis != 0 && axis != 1)
        return E_FAIL;
    items.Append(String(L"Clip"));
    items.Append(String(L"Expand"));
    if (axis == 0)
        items.Append(String(L"Wrap"));
    return S_OK;
}

void LFontSelectionPanel::FillCombo(LComboBox& combo, const StringList& items)
{
    // Setting the count first makes the combo box hold exactly these items, replacing any it had.
    combo.SetItemCount(items.GetCount());
    for (std::uint32_t i = 0; i < items.GetCount(); ++i)
        combo.SetItemText(i, *items.GetAt(i));
}

// --- Initialize ----------------------------------------------------------------------------------

EditorControl::ChildTable LFontSelectionPanel::GetChildTable()
{
    // The array is static because the returned table refers to it after this function returns.
    static const EditorControl::LChild children[] = {
        EditorControl::Child<&LFontSelectionPanel::mOverrideFamilyButton>(kOverrideFamilyButtonName),
        EditorControl::Child<&LFontSelectionPanel::mOverrideStyleButton>(kOverrideStyleButtonName),
        EditorControl::Child<&LFontSelectionPanel::mOverrideSizeButton>(kOverrideSizeButtonName),
        EditorControl::Child<&LFontSelectionPanel::mFromParentButton>(kFromParentButtonPath),
        EditorControl::Child<&LFontSelectionPanel::mFromAppButton>(kFromAppButtonPath),
        EditorControl::Child<&LFontSelectionPanel::mRelativeButton>(kRelativeButtonName),
        EditorControl::Child<&LFontSelectionPanel::mFamilyCombo>(kFamilyComboName),
        EditorControl::Child<&LFontSelectionPanel::mStyleCombo>(kStyleComboName),
        EditorControl::Child<&LFontSelectionPanel::mXOverflowCombo>(kXOverflowComboName),
        EditorControl::Child<&LFontSelectionPanel::mYOverflowCombo>(kYOverflowComboName),
        EditorControl::Child<&LFontSelectionPanel::mOverrideXOverflowButton>(kOverrideXOverflowButtonName),
        EditorControl::Child<&LFontSelectionPanel::mOverrideYOverflowButton>(kOverrideYOverflowButtonName),
        EditorControl::Child<&LFontSelectionPanel::mSizeBox>(kSizeBoxName)};
    return children;
}

NVRESULT LFontSelectionPanel::InitializeEditor()
{
    // The children report what they are given here; none of it is the user's.
    CLoadingScope loading(*this);
    // With the default kRaise, a missing required child raises here, and Initialize turns that
    // into E_FAIL for this panel. The code below dereferences the bound members without checking
    // them.
    BindChildren(GetChildTable());

    StringList items;
    FillTextOverflowCombos(0, items);
    FillCombo(*mXOverflowCombo, items);
    items.Clear();
    FillTextOverflowCombos(1, items);
    FillCombo(*mYOverflowCombo, items);

    mSizeBox->SetRange(kSizeMinimum, kSizeMaximum, 0);
    mSizeBox->SetDecimalPlaces(kSizeDecimalPlaces);
    mSizeBox->SetIncrement(kSizeIncrement);

    // One handler serves every child; OnValueChange tells the senders apart with IsSender.
    const Member handler = &LFontSelectionPanel::OnValueChange;
    SubscribeIfPresent(handler, ControlRCPtr(mFromParentButton), NID_VALUE_CHANGE);
    SubscribeIfPresent(handler, ControlRCPtr(mRelativeButton), NID_VALUE_CHANGE);
    SubscribeIfPresent(handler, ControlRCPtr(mFamilyCombo), NID_SELECTION_CHANGE);
    SubscribeIfPresent(handler, ControlRCPtr(mStyleCombo), NID_SELECTION_CHANGE);
    for (const ControlRCPtr& child :
         {ControlRCPtr(mSizeBox), ControlRCPtr(mOverrideFamilyButton), ControlRCPtr(mOverrideStyleButton),
          ControlRCPtr(mOverrideSizeButton), ControlRCPtr(mOverrideXOverflowButton),
          ControlRCPtr(mOverrideYOverflowButton)})
        SubscribeIfPresent(handler, child, NID_VALUE_CHANGE);
    SubscribeIfPresent(handler, ControlRCPtr(mXOverflowCombo), NID_SELECTION_CHANGE);
    SubscribeIfPresent(handler, ControlRCPtr(mYOverflowCombo), NID_SELECTION_CHANGE);

    // Filled with whatever is installed, possibly nothing.
    items.Clear();
    // FillFontNameList may leave the list empty.
    FillFontNameList(items);
    FillCombo(*mFamilyCombo, items);
    items.Clear();
    // All 16 style texts are added in table order, so each combo index equals the style value.
    for (const wchar_t* style : kStyleTexts)
        items.Append(String(style));
    FillCombo(*mStyleCombo, items);

    const ControlRCPtr& parent = GetParent();
    // Only under the application editor dialog do the three override switches get the
    // application-font labels looked up by their keys.
    if (parent && parent->GetName() == String(kAppEditorDialogName))
    {
        mOverrideFamilyButton->SetText(mOverrideFamilyButton->LookUpString(L"LABEL_APP_FONT_NAME"));
        mOverrideStyleButton->SetText(mOverrideStyleButton->LookUpString(L"LABEL_APP_FONT_STYLE"));
        mOverrideSizeButton->SetText(mOverrideSizeButton->LookUpString(L"LABEL_APP_FONT_SIZE"));
    }
    return S_OK;
}

// --- Showing values ------------------------------------------------------------------------------

const LFontSelectionPanel::InheritedFont& LFontSelectionPanel::InheritedSource() const
{
    // A checked from-parent button selects the parent copy, and anything else selects the
    // application copy. The choice is read from the button at each call.
    return IsChecked(ControlRCPtr(mFromParentButton)) ? mParentFont : mAppFont;
}

void LFontSelectionPanel::ShowFamily(const String& family)
{
    const RCPtr<LListBox>& list = mFamilyCombo->GetListBox();
    // This is the same lookup as SelectItemByText, with letter case counting; -1 selects nothing
    // before the fallback below.
    const std::int32_t index = list ? list->FindItemByText(family, true) : -1;
    mFamilyCombo->SetSelectedIndex(index);
    if (index < 0)
    {
        // No item to select: the box shows the family itself, which is what a store reads back.
        // The control's own text, not the combo box's SetText, which would select an item that
        // differs in letter case and so change the family.
        mFamilyCombo->LControl::SetText(family);
    }
}

void LFontSelectionPanel::ShowSize(double size)
{
    // The box holds a normalised value; ValueToNormalized maps the size into it, and
    // StoreFontSettings maps it back with NormalizedToValue.
    mSizeBox->SetValue(mSizeBox->ValueToNormalized(size));
}

bool LFontSelectionPanel::IsSender(const ControlRCPtr& child,
                                   const NotificationDistributorRCPtr& sender) const
{
    // The child and the sender are compared as the same distributor object, and either being empty
    // never matches.
    return child && sender && static_cast<const LNotificationDistributor*>(child.Get()) == sender.Get();
}

// --- Loading and storing -------------------------------------------------------------------------

NVRESULT LFontSelectionPanel::LoadFontSettings(const ConstRCPtr<LFontDescriptor>& font,
                                               const ConstRCPtr<LFontDescriptor>& appFont,
                                               const ConstRCPtr<LFontDescriptor>& parentFont,
                                               bool inheritsFromParent)
{
    // Without a font, or in a panel whose size box was never bound, nothing is shown and S_OK is
    // returned.
    if (!font || !mSizeBox)
        return S_OK;
    CLoadingScope loading(*this);
    // The children's own reports run OnValueChange as for a user's change (switching the size
    // off here also unchecks relative); the steps below come after them and settle the state.
    mParentFontDescriptor = parentFont;
    // Both inheritance buttons are set, so exactly one of them is checked after a load.
    mFromParentButton->SetChecked(inheritsFromParent);
    mFromAppButton->SetChecked(!inheritsFromParent);
    mRelativeButton->SetChecked(font->GetSizeIsRelative());
    // The parent choice is offered only when a parent font is given.
    mFromParentButton->SetEnabled(static_cast<bool>(parentFont));

    // Without an application font, mAppFont keeps the values of an earlier load.
    if (appFont)
    {
        mAppFont.family = appFont->GetFamily();
        mAppFont.size = appFont->GetSize();
        mAppFont.style = appFont->GetStyle();
        mAppFont.xOverflow = appFont->GetXOverflow();
        mAppFont.yOverflow = appFont->GetYOverflow();
    }
    // The parent copy always follows this load, so that switching to the parent never shows the
    // parent of a font shown earlier.
    mParentFont = InheritedFont();
    if (parentFont)
    {
        mParentFont.family = parentFont->GetFamily();
        mParentFont.size = parentFont->GetSize();
        mParentFont.style = parentFont->GetStyle();
    }
    // The fallback source is chosen from the argument, not the from-parent button, because the
    // button's report ran inside the loading scope.
    const InheritedFont& inherited = inheritsFromParent ? mParentFont : mAppFont;

    // An empty family in the descriptor means the family is not overridden.
    const bool familySet = !font->GetFamily().IsEmpty();
    mOverrideFamilyButton->SetChecked(familySet);
    ShowFamily(familySet ? font->GetFamily() : inherited.family);
    mFamilyCombo->SetEnabled(familySet);

    const bool styleSet = font->GetStyle() != LFontDescriptor::kNotSet;
    mOverrideStyleButton->SetChecked(styleSet);
    // A style that is not set shows the inherited style, used directly as a combo index.
    mStyleCombo->SetSelectedIndex(styleSet ? font->GetStyle() : inherited.style);
    mStyleCombo->SetEnabled(styleSet);

    // A size of zero or less means the size is not set. For example, 0.0 leaves the switch off,
    // and the box then shows the inherited size.
    const bool sizeSet = font->GetSize() > 0.0f;
    mOverrideSizeButton->SetChecked(sizeSet);
    ShowSize(font->GetSize());
    mSizeBox->SetEnabled(sizeSet);
    if (sizeSet)
    {
        // While the size is set, the relative switch is enabled only if the font's size is already
        // relative.
        mRelativeButton->SetEnabled(font->GetSizeIsRelative());
    }
    else
    {
        ShowSize(inherited.size);
        mRelativeButton->SetEnabled(false);
    }

    const bool xSet = font->GetXOverflow() != LFontDescriptor::kNotSet;
    mOverrideXOverflowButton->SetChecked(xSet);
    // The overflow fallback is always taken from mAppFont, even when inheriting from the parent,
    // because the parent copy carries no overflow values.
    mXOverflowCombo->SetSelectedIndex(xSet ? font->GetXOverflow() : mAppFont.xOverflow);
    mXOverflowCombo->SetEnabled(xSet);

    const bool ySet = font->GetYOverflow() != LFontDescriptor::kNotSet;
    mOverrideYOverflowButton->SetChecked(ySet);
    mYOverflowCombo->SetSelectedIndex(ySet ? font->GetYOverflow() : mAppFont.yOverflow);
    mYOverflowCombo->SetEnabled(ySet);
    return S_OK;
}

NVRESULT LFontSelectionPanel::StoreFontSettings(RCPtr<LFontDescriptor>& font, bool& inheritsFromParent)
{
    // Each call gives a new descriptor, so family, style and size stay at its defaults unless
    // their switches are on.
    font = LFontDescriptor::Create();
    inheritsFromParent = IsChecked(ControlRCPtr(mFromParentButton));
    // In a panel whose size box was never bound, only the inheritance choice is stored.
    if (!mSizeBox)
        return S_OK;
    if (IsChecked(ControlRCPtr(mOverrideFamilyButton)))
        font->SetFamily(mFamilyCombo->GetText());
    if (IsChecked(ControlRCPtr(mOverrideStyleButton)))
        font->SetStyle(mStyleCombo->GetSelectedIndex());
    if (IsChecked(ControlRCPtr(mOverrideSizeButton)))
    {
        font->SetSize(static_cast<float>(mSizeBox->NormalizedToValue(mSizeBox->GetValue())));
        // The relative flag is stored only together with an overridden size.
        font->SetSizeIsRelative(IsChecked(ControlRCPtr(mRelativeButton)));
    }
    // The overflow values, unlike the other fields, are set explicitly to kNotSet when their
    // switch is off.
    font->SetXOverflow(IsChecked(ControlRCPtr(mOverrideXOverflowButton)) ? mXOverflowCombo->GetSelectedIndex()
                                                                         : LFontDescriptor::kNotSet);
    font->SetYOverflow(IsChecked(ControlRCPtr(mOverrideYOverflowButton)) ? mYOverflowCombo->GetSelectedIndex()
                                                                         : LFontDescriptor::kNotSet);
    return S_OK;
}

// --- Changes -------------------------------------------------------------------------------------

NVRESULT LFontSelectionPanel::OnValueChange(const NotificationDistributorRCPtr& sender,
                                            const ConstNotificationRCPtr&)
{
    // In a panel whose size box was never bound, the notification is taken, with nothing changed
    // and nothing posted; 1 ends the dispatch.
    if (!mSizeBox)
        return 1;
    {
        // What a switch changes in its box reports back here; the owner hears of the user's one
        // change once, below.
        CLoadingScope following(*this);
        // The inherited source is read once, from the current state of the from-parent button. A
        // change of that button alone runs none of the branches below and only reaches
        // PostValueChange.
        const InheritedFont& inherited = InheritedSource();
        if (IsSender(ControlRCPtr(mOverrideFamilyButton), sender))
        {
            const bool on = IsChecked(ControlRCPtr(mOverrideFamilyButton));
            mFamilyCombo->SetEnabled(on);
            if (!on)
                ShowFamily(inherited.family);
        }
        if (IsSender(ControlRCPtr(mOverrideStyleButton), sender))
        {
            const bool on = IsChecked(ControlRCPtr(mOverrideStyleButton));
            mStyleCombo->SetEnabled(on);
            if (!on)
                mStyleCombo->SetSelectedIndex(inherited.style);
        }
        if (IsSender(ControlRCPtr(mOverrideSizeButton), sender))
        {
            const bool on = IsChecked(ControlRCPtr(mOverrideSizeButton));
            mSizeBox->SetEnabled(on);
            // Turning the size switch on enables the relative switch in any case.
            mRelativeButton->SetEnabled(on);
            if (!on)
            {
                // Unchecking relative reports back into this handler, inside the scope, so it adds
                // no second post.
                mRelativeButton->SetChecked(false);
                ShowSize(inherited.size);
            }
        }
        if (IsSender(ControlRCPtr(mRelativeButton), sender))
            ShowSize(IsChecked(ControlRCPtr(mRelativeButton)) ? 0.0 : inherited.size);
        if (IsSender(ControlRCPtr(mOverrideXOverflowButton), sender))
        {
            const bool on = IsChecked(ControlRCPtr(mOverrideXOverflowButton));
            mXOverflowCombo->SetEnabled(on);
            if (!on)
                mXOverflowCombo->SetSelectedIndex(mAppFont.xOverflow);
        }
        if (IsSender(ControlRCPtr(mOverrideYOverflowButton), sender))
        {
            const bool on = IsChecked(ControlRCPtr(mOverrideYOverflowButton));
            mYOverflowCombo->SetEnabled(on);
            if (!on)
                mYOverflowCombo->SetSelectedIndex(mAppFont.yOverflow);
        }
    }
    // The following scope has ended by here, so the owner hears of the change once. Nothing is
    // posted while an outer LoadFontSettings holds the loading flag.
    PostValueChange();
    // Returning 1 tells the table that the notification is handled, so Base never sees it.
    return 1;
}
} // namespace NV

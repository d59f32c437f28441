/*
 * Edits one look: its client area (a part docked by four edge offsets), its non-client list and
 * its text (placement, colour and font), held as working copies in mClientPart, mNonClientList and
 * mText. InitializeEditor must run first: it binds the children, sets the boxes' ranges,
 * subscribes the handlers and only then sets mBound, which the later entry points check. SetLook
 * fills the children from a look under a loading scope. After that, each child change reaches
 * OnChildValueChange, which rebuilds all three copies from the children and posts one value
 * change. In normal mode BuildLookDescriptor turns the copies into a new look; in override mode
 * WriteOverrides writes the copies of the switched-on parts as the look's overrides.
 */
#include "SkinEditor/LLookEditPanel.h"

#include "Controls/LButton.h"
#include "Controls/LNumericUpDown.h"
#include "Notification/NotificationNames.h"
#include "Settings/LStringTable.h"
#include "SkinEditor/LColorizerColorSelectorPanel.h"
#include "SkinEditor/LFontSelectionPanel.h"
#include "SkinEditor/LNonClientListEditPanel.h"
#include "SkinEditor/LPartEditPanel.h"
#include "SkinModel/LDockedPart.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "SkinModel/LNonClientList.h"
#include "Utilities/Graphics/LColorizer.h"

namespace NV
{
namespace
{

// True only when the control is non-null and is itself the sender, compared as a notification
// distributor. A missing optional child never matches, and a null sender, as SetLook passes,
// matches nothing.
bool FromControl(const NotificationDistributorRCPtr& sender, const ControlRCPtr& control)
{
    return control && sender.Get() == static_cast<const LNotificationDistributor*>(control.Get());
}

// A box holds a normalized value; this converts it back to the value shown, so the model gets the
// same units ShowInBox put in.
double ReadBox(const RCPtr<LNumericUpDown>& box)
{
    return box->NormalizedToValue(box->GetValue());
}

// The inverse of ReadBox: a model value is converted to the box's normalized form before it is
// set.
void ShowInBox(const RCPtr<LNumericUpDown>& box, double value)
{
    box->SetValue(box->ValueToNormalized(value));
}

// A section opens by growing to its maximum height and closes by shrinking to its minimum, on the
// vertical axis only; its width is left alone.
void Open(const ControlRCPtr& section, bool open)
{
    if (open)
        section->GrowToMaximum(LLookEditPanel::kVerticalAxis);
    else
        section->ShrinkToMinimum(LLookEditPanel::kVerticalAxis);
}
} // namespace

LLookEditPanel::LLookEditPanel(const ControlRCPtr& parent, const String& name) : LEditorControl(parent, name)
{
}

LLookEditPanel::~LLookEditPanel() = default;

// --- Initialize ----------------------------------------------------------------------------------

EditorControl::ChildTable LLookEditPanel::GetChildTable()
{
    // Built once, on the first call; each path runs from this panel down through the named panels.
    // Only the copy-to-all-looks button is marked optional, so every use of
    // mButtonCopyToAllOtherLooks tests it first.
    static const EditorControl::LChild children[] = {
        EditorControl::Child<&LLookEditPanel::mPanelClientAreaDefinition>(L"panelClientAreaDefinition"),
        EditorControl::Child<&LLookEditPanel::mClientHeader>(L"panelClientAreaDefinition/panelHeader"),
        EditorControl::Child<&LLookEditPanel::mPanelClientPosition>(
            L"panelClientAreaDefinition/panelClientPosition"),
        EditorControl::Child<&LLookEditPanel::mPanelPart>(L"panelClientAreaDefinition/panelPart"),
        EditorControl::Child<&LLookEditPanel::mPanelNonClientList>(L"panelNonClientList"),
        EditorControl::Child<&LLookEditPanel::mPanelTextDescriptor>(L"panelTextDescriptor"),
        EditorControl::Child<&LLookEditPanel::mLabelPart>(
            L"panelClientAreaDefinition/panelPart/panelHeader/labelPart"),
        EditorControl::Child<&LLookEditPanel::mButtonOverrideClientAreaDefinition>(
            L"panelClientAreaDefinition/panelHeader/buttonOverrideClientAreaDefinition"),
        EditorControl::Child<&LLookEditPanel::mNumericUpDownClientOffsetBottom>(
            L"panelClientAreaDefinition/panelClientPosition/panelEditPosition/"
            L"numericUpDownClientOffsetBottom"),
        EditorControl::Child<&LLookEditPanel::mNumericUpDownClientOffsetLeft>(
            L"panelClientAreaDefinition/panelClientPosition/panelEditPosition/numericUpDownClientOffsetLeft"),
        EditorControl::Child<&LLookEditPanel::mNumericUpDownClientOffsetRight>(
            L"panelClientAreaDefinition/panelClientPosition/panelEditPosition/"
            L"numericUpDownClientOffsetRight"),
        EditorControl::Child<&LLookEditPanel::mNumericUpDownClientOffsetTop>(
            L"panelClientAreaDefinition/panelClientPosition/panelEditPosition/numericUpDownClientOffsetTop"),
        EditorControl::Child<&LLookEditPanel::mTextHeader>(L"panelTextDescriptor/panelHeader"),
        EditorControl::Child<&LLookEditPanel::mButtonIsEnabled>(
            L"panelTextDescriptor/panelHeader/buttonIsEnabled"),
        EditorControl::Child<&LLookEditPanel::mButtonCopyToAllOtherLooks>(
            L"panelTextDescriptor/panelHeader/buttonCopyToAllOtherLooks", EditorControl::kOptional),
        EditorControl::Child<&LLookEditPanel::mButtonOverrideTextDescriptor>(
            L"panelTextDescriptor/panelHeader/buttonOverrideTextDescriptor"),
        EditorControl::Child<&LLookEditPanel::mPanelEditTextDescriptor>(
            L"panelTextDescriptor/panelEditTextDescriptor"),
        EditorControl::Child<&LLookEditPanel::mColorSelectorPanelFontPartColorizor>(
            L"panelTextDescriptor/panelEditTextDescriptor/colorSelectorPanelFontPartColorizor"),
        EditorControl::Child<&LLookEditPanel::mFont>(L"panelTextDescriptor/panelEditTextDescriptor/font"),
        EditorControl::Child<&LLookEditPanel::mRelativeAbsolutePanelTextBottom>(
            L"panelTextDescriptor/panelEditTextDescriptor/relativeAbsolutePanelTextBottom"),
        EditorControl::Child<&LLookEditPanel::mRelativeAbsolutePanelTextLeft>(
            L"panelTextDescriptor/panelEditTextDescriptor/relativeAbsolutePanelTextLeft"),
        EditorControl::Child<&LLookEditPanel::mRelativeAbsolutePanelTextRight>(
            L"panelTextDescriptor/panelEditTextDescriptor/relativeAbsolutePanelTextRight"),
        EditorControl::Child<&LLookEditPanel::mRelativeAbsolutePanelTextTop>(
            L"panelTextDescriptor/panelEditTextDescriptor/relativeAbsolutePanelTextTop"),
        EditorControl::Child<&LLookEditPanel::mTopAbsolute>(
            L"panelTextDescriptor/panelEditTextDescriptor/relativeAbsolutePanelTextTop/numericUpDownAbsSize"),
        EditorControl::Child<&LLookEditPanel::mTopRelative>(
            L"panelTextDescriptor/panelEditTextDescriptor/relativeAbsolutePanelTextTop/"
            L"numericUpDownRelativeSize"),
        EditorControl::Child<&LLookEditPanel::mLeftAbsolute>(
            L"panelTextDescriptor/panelEditTextDescriptor/relativeAbsolutePanelTextLeft/"
            L"numericUpDownAbsSize"),
        EditorControl::Child<&LLookEditPanel::mLeftRelative>(
            L"panelTextDescriptor/panelEditTextDescriptor/relativeAbsolutePanelTextLeft/"
            L"numericUpDownRelativeSize"),
        EditorControl::Child<&LLookEditPanel::mBottomAbsolute>(
            L"panelTextDescriptor/panelEditTextDescriptor/relativeAbsolutePanelTextBottom/"
            L"numericUpDownAbsSize"),
        EditorControl::Child<&LLookEditPanel::mBottomRelative>(
            L"panelTextDescriptor/panelEditTextDescriptor/relativeAbsolutePanelTextBottom/"
            L"numericUpDownRelativeSize"),
        EditorControl::Child<&LLookEditPanel::mRightAbsolute>(
            L"panelTextDescriptor/panelEditTextDescriptor/relativeAbsolutePanelTextRight/"
            L"numericUpDownAbsSize"),
        EditorControl::Child<&LLookEditPanel::mRightRelative>(
            L"panelTextDescriptor/panelEditTextDescriptor/relativeAbsolutePanelTextRight/"
            L"numericUpDownRelativeSize"),
        EditorControl::Child<&LLookEditPanel::mNumericUpDownHAlignment>(
            L"panelTextDescriptor/panelEditTextDescriptor/numericUpDownHAlignment"),
        EditorControl::Child<&LLookEditPanel::mNumericUpDownVAlignment>(
            L"panelTextDescriptor/panelEditTextDescriptor/numericUpDownVAlignment")};
    return children;
}

NVRESULT LLookEditPanel::InitializeEditor()
{
    // Binding comes first, because every step below dereferences the bound members.
    BindChildren(GetChildTable());

    // The client area's part panel is titled as the client area.
    String title;
    // Without a string table the title stays empty and the label is cleared.
    if (const RCPtr<LStringTable> table = mLabelPart->GetStringTable())
        table->GetString(kClientAreaLabelId, title);
    mLabelPart->SetText(title);

    // Top and left take 0 to kLimit, while bottom and right take -kLimit to 0, so the far edges'
    // offsets are never positive.
    mNumericUpDownClientOffsetTop->SetRange(0, kLimit, 0);
    mNumericUpDownClientOffsetLeft->SetRange(0, kLimit, 0);
    mNumericUpDownClientOffsetBottom->SetRange(-kLimit, 0, 0);
    mNumericUpDownClientOffsetRight->SetRange(-kLimit, 0, 0);

    // Absolute text offsets may go either way, up to kLimit; ReadPlacement rounds them to whole
    // numbers.
    for (const RCPtr<LNumericUpDown>* box :
         {&mTopAbsolute, &mLeftAbsolute, &mBottomAbsolute, &mRightAbsolute})
        (*box)->SetRange(-kLimit, kLimit, 0);
    // Relative offsets run from -1 to 1; the inset in SetLook uses 0 for the near edges and 1 for
    // the far ones.
    for (const RCPtr<LNumericUpDown>* box :
         {&mTopRelative, &mLeftRelative, &mBottomRelative, &mRightRelative})
    {
        (*box)->SetRange(-1, 1, 0);
        (*box)->SetDecimalPlaces(kRelativeDecimalPlaces);
    }
    // Alignments run from 0 to 1 in steps of kAlignmentIncrement.
    for (const RCPtr<LNumericUpDown>* box : {&mNumericUpDownHAlignment, &mNumericUpDownVAlignment})
    {
        (*box)->SetRange(0, 1, 0);
        (*box)->SetDecimalPlaces(kAlignmentDecimalPlaces);
        (*box)->SetIncrement(kAlignmentIncrement);
    }

    // The three switches go to OnOverrideButtonChange, which lays out the sections and then, for
    // these senders, rebuilds through OnChildValueChange. A second subscription of them to
    // OnChildValueChange would post twice for one click.
    const Member switches = &LLookEditPanel::OnOverrideButtonChange;
    for (const RCPtr<LButton>* button :
         {&mButtonOverrideClientAreaDefinition, &mButtonOverrideTextDescriptor, &mButtonIsEnabled})
        SubscribeIfPresent(switches, ControlRCPtr(*button), NID_VALUE_CHANGE);
    // Every other editing child goes straight to OnChildValueChange: the part panel, the list
    // panel, the colour selector, the font panel and the fourteen boxes.
    const Member change = &LLookEditPanel::OnChildValueChange;
    SubscribeIfPresent(change, ControlRCPtr(mPanelPart), NID_VALUE_CHANGE);
    SubscribeIfPresent(change, ControlRCPtr(mPanelNonClientList), NID_VALUE_CHANGE);
    SubscribeIfPresent(change, ControlRCPtr(mColorSelectorPanelFontPartColorizor), NID_VALUE_CHANGE);
    SubscribeIfPresent(change, ControlRCPtr(mFont), NID_VALUE_CHANGE);
    for (const RCPtr<LNumericUpDown>* box :
         {&mTopAbsolute, &mTopRelative, &mLeftAbsolute, &mLeftRelative, &mBottomAbsolute, &mBottomRelative,
          &mRightAbsolute, &mRightRelative, &mNumericUpDownClientOffsetTop, &mNumericUpDownClientOffsetLeft,
          &mNumericUpDownClientOffsetBottom, &mNumericUpDownClientOffsetRight, &mNumericUpDownHAlignment,
          &mNumericUpDownVAlignment})
        SubscribeIfPresent(change, ControlRCPtr(*box), NID_VALUE_CHANGE);
    // The optional button is subscribed only when present, and on a left click rather than a value
    // change.
    if (mButtonCopyToAllOtherLooks)
        SubscribeIfPresent(&LLookEditPanel::OnCopyToAllOtherLooks, ControlRCPtr(mButtonCopyToAllOtherLooks),
                           NID_LEFT_CLICK);
    // Set last, so the handlers and SetLook ignore anything that arrives before the children are
    // bound and configured.
    mBound = true;
    return S_OK;
}

// --- Text placement ------------------------------------------------------------------------------

void LLookEditPanel::ShowPlacement(const LLookTextPlacement& placement)
{
    // Index 0 of each offset pair is the near edge (left, top) and index 1 the far edge (right,
    // bottom), matching ReadPlacement.
    ShowInBox(mLeftRelative, placement.xRelOffset[0]);
    ShowInBox(mLeftAbsolute, placement.xAbsOffset[0]);
    ShowInBox(mRightRelative, placement.xRelOffset[1]);
    ShowInBox(mRightAbsolute, placement.xAbsOffset[1]);
    ShowInBox(mNumericUpDownHAlignment, placement.xAlignment);
    ShowInBox(mTopRelative, placement.yRelOffset[0]);
    ShowInBox(mTopAbsolute, placement.yAbsOffset[0]);
    ShowInBox(mBottomRelative, placement.yRelOffset[1]);
    ShowInBox(mBottomAbsolute, placement.yAbsOffset[1]);
    ShowInBox(mNumericUpDownVAlignment, placement.yAlignment);
}

LLookTextPlacement LLookEditPanel::ReadPlacement() const
{
    LLookTextPlacement placement;
    placement.xRelOffset[0] = static_cast<float>(ReadBox(mLeftRelative));
    // Absolute offsets go through ToWholeNumber; relative offsets and alignments are only narrowed
    // to float.
    placement.xAbsOffset[0] = ToWholeNumber(ReadBox(mLeftAbsolute));
    placement.xRelOffset[1] = static_cast<float>(ReadBox(mRightRelative));
    placement.xAbsOffset[1] = ToWholeNumber(ReadBox(mRightAbsolute));
    placement.xAlignment = static_cast<float>(ReadBox(mNumericUpDownHAlignment));
    placement.yRelOffset[0] = static_cast<float>(ReadBox(mTopRelative));
    placement.yAbsOffset[0] = ToWholeNumber(ReadBox(mTopAbsolute));
    placement.yRelOffset[1] = static_cast<float>(ReadBox(mBottomRelative));
    placement.yAbsOffset[1] = ToWholeNumber(ReadBox(mBottomAbsolute));
    placement.yAlignment = static_cast<float>(ReadBox(mNumericUpDownVAlignment));
    return placement;
}

// --- Loading and reading -------------------------------------------------------------------------

NVRESULT LLookEditPanel::SetLook(const RCPtr<LLookDescriptor>& look, bool overrideMode,
                                 const ConstRCPtr<LFontDescriptor>& defaultFont)
{
    // Before InitializeEditor has bound the children there is nothing to show into.
    if (!mBound)
        return E_FAIL;
    // Holds a reference to the panel for the whole call, so it outlives any handler that the loads
    // below set off.
    const ControlRCPtr hold(this);
    // While this scope lives IsLoading is true, so OnChildValueChange drops the changes the loads
    // below cause and nothing is posted.
    const CLoadingScope loading(*this);
    // The working copies start empty so nothing of the previous look survives; with a null look
    // they stay empty.
    mClientPart = nullptr;
    mNonClientList = nullptr;
    mText = nullptr;
    mOverrideMode = overrideMode;

    if (!overrideMode)
    {
        if (look)
            look->GetBaseComponents(mClientPart, mNonClientList, mText);
        // A missing client part clears the part panel with an empty part.
        mPanelPart->RefreshPart(mClientPart ? mClientPart->GetPart() : ConstRCPtr<LVisualPartDescriptor>());
        // The switches play no part in normal mode: on, and closed sideways.
        mButtonOverrideClientAreaDefinition->SetChecked(true);
        mButtonOverrideClientAreaDefinition->ShrinkToMinimum(kHorizontalAxis);
        mButtonOverrideTextDescriptor->SetChecked(true);
        mButtonOverrideTextDescriptor->ShrinkToMinimum(kHorizontalAxis);
        mPanelNonClientList->LoadNonClientList(mNonClientList, false, true);
    }
    else
    {
        // In override mode each part shows the look's override when it has one, else the base
        // component it falls back to; its switch records which of the two it is.
        ConstRCPtr<LDockedPart> baseClient;
        ConstRCPtr<LNonClientList> baseList;
        ConstRCPtr<LLookTextDescriptor> baseText;
        if (look)
        {
            look->GetBaseComponents(baseClient, baseList, baseText);
            mClientPart = look->GetClientPartOverride();
            mNonClientList = look->GetNonClientListOverride();
            mText = look->GetTextOverride();
        }
        // Taken before the fallback below fills the copies, so these flags say whether the look
        // itself overrides each part.
        const bool clientOverridden = bool(mClientPart);
        const bool listOverridden = bool(mNonClientList);
        const bool textOverridden = bool(mText);
        if (!clientOverridden)
            mClientPart = baseClient;
        if (!listOverridden)
            mNonClientList = baseList;
        if (!textOverridden)
            mText = baseText;
        mPanelPart->RefreshPart(mClientPart ? mClientPart->GetPart() : ConstRCPtr<LVisualPartDescriptor>());
        // Here the switches are in use, so they are widened back to full size.
        mButtonOverrideClientAreaDefinition->GrowToMaximum(kHorizontalAxis);
        mButtonOverrideTextDescriptor->GrowToMaximum(kHorizontalAxis);
        mButtonOverrideClientAreaDefinition->SetChecked(clientOverridden);
        mButtonOverrideTextDescriptor->SetChecked(textOverridden);
        mPanelNonClientList->LoadNonClientList(mNonClientList, true, listOverridden);
        // The list panel shows the base's list; the working copy keeps no override of it.
        if (!listOverridden)
            mNonClientList = nullptr;
    }

    // Without a client part the offset boxes keep whatever they showed before.
    if (mClientPart)
    {
        const LDockPlacement& placement = mClientPart->GetPlacement();
        ShowInBox(mNumericUpDownClientOffsetBottom, placement.bottom);
        ShowInBox(mNumericUpDownClientOffsetLeft, placement.left);
        ShowInBox(mNumericUpDownClientOffsetRight, placement.right);
        ShowInBox(mNumericUpDownClientOffsetTop, placement.top);
    }

    // The shared no-text descriptor counts as no text, the same as a null one; OnChildValueChange
    // writes it back when text is switched off in override mode.
    const bool hasText = mText && mText.Get() != LLookTextDescriptor::NoTextDescriptor().Get();
    mButtonIsEnabled->SetChecked(hasText);
    if (!hasText)
    {
        // The control's box inset by 2 on every side; the colour stays as it was.
        LLookTextPlacement inset;
        // On a control 100 wide and 40 high this gives a text box from x 2 (0*100+2) to 98
        // (1*100-2) and from y 2 to 38.
        inset.xRelOffset[0] = 0;
        inset.xAbsOffset[0] = 2;
        inset.xRelOffset[1] = 1;
        inset.xAbsOffset[1] = -2;
        inset.yRelOffset[0] = 0;
        inset.yAbsOffset[0] = 2;
        inset.yRelOffset[1] = 1;
        inset.yAbsOffset[1] = -2;
        ShowPlacement(inset);
        // An empty font shows every field as inherited from defaultFont; no parent font is given
        // and "from parent" is off.
        mFont->LoadFontSettings(LFontDescriptor::Create(), defaultFont, ConstRCPtr<LFontDescriptor>(), false);
    }
    else
    {
        ShowPlacement(mText->GetPlacement());
        // A text part without a colorizer (an image) has no colour to show: the selector keeps its own.
        const ConstRCPtr<LVisualPartDescriptor>& part = mText->GetPart();
        if (part && part->GetColorizer())
            mColorSelectorPanelFontPartColorizor->SetColor(part->GetColorizer()->GetColour());
        // The same call with the text's own font; OnChildValueChange drops the inheritance source
        // that the font panel reports back.
        mFont->LoadFontSettings(mText->GetFont(), defaultFont, ConstRCPtr<LFontDescriptor>(), false);
    }
    // A null sender only lays out the sections for the new switch states: it matches none of the
    // switches, so nothing is rebuilt or posted.
    OnOverrideButtonChange(NotificationDistributorRCPtr(), ConstNotificationRCPtr());
    return S_OK;
}

// Works only in normal mode. The look gets a base from LLookDescriptorBase::FindOrCreate for the
// three working copies, any of which may be null.
NVRESULT LLookEditPanel::BuildLookDescriptor(RCPtr<LLookDescriptor>& look)
{
    if (mOverrideMode)
        return E_INVALIDARG;
    const RCPtr<LLookDescriptorBase> base =
        LLookDescriptorBase::FindOrCreate(mClientPart, mNonClientList, mText);
    look = LLookDescriptor::Create(ConstRCPtr<LLookDescriptorBase>(base));
    return S_OK;
}

NVRESULT LLookEditPanel::WriteOverrides(const RCPtr<LLookDescriptor>& look)
{
    // Works only in override mode; with a null look or unbound children nothing is written.
    if (!look || !mOverrideMode || !mBound)
        return E_INVALIDARG;
    // A part whose switch is off is written as no override. The list copy is passed as it stands:
    // SetLook leaves it null when the look overrides no list, and OnChildValueChange takes it from
    // the list panel.
    look->SetOverrides(
        IsChecked(ControlRCPtr(mButtonOverrideClientAreaDefinition)) ? mClientPart
                                                                     : ConstRCPtr<LDockedPart>(),
        mNonClientList,
        IsChecked(ControlRCPtr(mButtonOverrideTextDescriptor)) ? mText : ConstRCPtr<LLookTextDescriptor>());
    return S_OK;
}

// --- Handlers ------------------------------------------------------------------------------------

NVRESULT LLookEditPanel::OnOverrideButtonChange(const NotificationDistributorRCPtr& sender,
                                                const ConstNotificationRCPtr& notification)
{
    // SetLook also calls this directly, so it must not touch the children before they are bound.
    if (!mBound)
        return 1;
    const ControlRCPtr hold(this);
    // In normal mode SetLook checked both switches, so the client position and the part panel are
    // always open there.
    const bool clientOn = IsChecked(ControlRCPtr(mButtonOverrideClientAreaDefinition));
    Open(mPanelClientPosition, clientOn);
    mPanelPart->SetCollapsed(!clientOn);

    const bool textOn = IsChecked(ControlRCPtr(mButtonOverrideTextDescriptor));
    // The text editors open only when the text is both overridden and enabled; with the override
    // off, the enabled switch is hidden as well.
    const bool textShown = textOn && IsChecked(ControlRCPtr(mButtonIsEnabled));
    if (mButtonCopyToAllOtherLooks)
        mButtonCopyToAllOtherLooks->SetVisible(textShown);
    Open(ControlRCPtr(mPanelEditTextDescriptor), textShown);
    mButtonIsEnabled->SetVisible(textOn);

    // Only the three switches rebuild the copies, so a click on one rebuilds and posts once, while
    // SetLook's null sender matches none of them.
    if (FromControl(sender, ControlRCPtr(mButtonOverrideClientAreaDefinition)) ||
        FromControl(sender, ControlRCPtr(mButtonOverrideTextDescriptor)) ||
        FromControl(sender, ControlRCPtr(mButtonIsEnabled)))
        OnChildValueChange(sender, notification);
    return 1;
}

NVRESULT LLookEditPanel::OnChildValueChange(const NotificationDistributorRCPtr&,
                                            const ConstNotificationRCPtr&)
{
    // Changes set off by SetLook's loads, and any that arrive before binding, are dropped.
    if (IsLoading() || !mBound)
        return 1;
    const ControlRCPtr hold(this);
    // With the client switch off there is no client override; in normal mode the switch is always
    // on.
    if (!IsChecked(ControlRCPtr(mButtonOverrideClientAreaDefinition)))
    {
        mClientPart = nullptr;
    }
    else
    {
        LDockPlacement placement;
        // All four edges are set, each from its box rounded to a whole number.
        placement.mask =
            LDockPlacement::kLeft | LDockPlacement::kTop | LDockPlacement::kRight | LDockPlacement::kBottom;
        placement.left = ToWholeNumber(ReadBox(mNumericUpDownClientOffsetLeft));
        placement.top = ToWholeNumber(ReadBox(mNumericUpDownClientOffsetTop));
        placement.right = ToWholeNumber(ReadBox(mNumericUpDownClientOffsetRight));
        placement.bottom = ToWholeNumber(ReadBox(mNumericUpDownClientOffsetBottom));
        ConstRCPtr<LVisualPartDescriptor> part;
        // The part is read back from the part panel, so an edit there and an edit of an offset
        // both produce a new docked part.
        mPanelPart->GetPart(part);
        mClientPart = LDockedPart::Create(part, placement);
    }

    // The list copy is always refreshed from the list panel, whatever the switches say.
    mPanelNonClientList->GetNonClientList(mNonClientList);

    if (!IsChecked(ControlRCPtr(mButtonOverrideTextDescriptor)))
    {
        mText = nullptr;
    }
    else if (!IsChecked(ControlRCPtr(mButtonIsEnabled)))
    {
        // With text disabled, override mode stores the shared no-text descriptor, so SetLook later
        // shows the text as overridden but switched off. Normal mode stores null.
        mText = mOverrideMode ? ConstRCPtr<LLookTextDescriptor>(LLookTextDescriptor::NoTextDescriptor())
                              : ConstRCPtr<LLookTextDescriptor>();
    }
    else
    {
        LColor colour;
        mColorSelectorPanelFontPartColorizor->GetColor(colour);
        // The text's colour becomes a solid colorizer with the selector's colour; the remaining
        // arguments are fixed.
        const RCPtr<LColorizer> colorizer =
            LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, colour, LColor(), 0, 0, 0, 0);
        // The text part is a square of kTextPartSize on each side, stretched, with that colorizer
        // and an empty image location.
        const RCPtr<LVisualPartDescriptor> part = LVisualPartDescriptor::FindOrCreateEx(
            ConstRCPtr<LColorizer>(colorizer), {kTextPartSize, kTextPartSize},
            LVisualPartDescriptor::kStretch, 1.0f, LImageLocation());
        RCPtr<LFontDescriptor> font;
        bool inheritsFromParent = false;
        // Only the font is kept; the inherits-from-parent flag the font panel fills in is not used
        // here.
        mFont->StoreFontSettings(font, inheritsFromParent);
        mText = LLookTextDescriptor::Create(ReadPlacement(), ConstRCPtr<LVisualPartDescriptor>(part),
                                            ConstRCPtr<LFontDescriptor>(font));
    }
    // One post for each handled change, after all three copies are rebuilt.
    PostValueChange();
    return 1;
}

NVRESULT LLookEditPanel::OnCopyToAllOtherLooks(const NotificationDistributorRCPtr&,
                                               const ConstNotificationRCPtr&)
{
    // The copy itself is left to whoever handles kCopyTextRequest. This panel changes nothing and
    // returns 0, unlike the value handlers' 1.
    PostNotificationNamed(kCopyTextRequest);
    return 0;
}
} // namespace NV

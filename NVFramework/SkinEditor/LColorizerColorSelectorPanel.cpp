/*
 * Edits one colour through three linked editors and keeps them in step. InitializeEditor binds the
 * children, builds or reuses the shared named-colour list, and sends every editor's change to
 * OnValueChange. OnValueChange picks the new colour from whichever editor sent it, writes it into
 * all of them with SetColor and reports it once. The mUpdating flag, set by CUpdating for the
 * length of SetColor, makes OnValueChange ignore the notifications that SetColor's own writes
 * raise.
 */
#include "SkinEditor/LColorizerColorSelectorPanel.h"

#include "Controls/LCheckedComboBox.h"
#include "Controls/LCheckedListBox.h"
#include "Controls/LNumericUpDown.h"
#include "Controls/LTextBox.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LWrapperStringable.h"
#include "SkinEditor/LTaggableConstWrapper.h"
#include "SkinEditor/NamedColors.h"
#include "SkinModel/LLook.h"
#include "Utilities/Graphics/LBitmap.h"
#include "Utilities/Graphics/LColorizer.h"

#include <cmath>

namespace NV
{
namespace
{
using NamedColorList = LColorizerColorSelectorPanel::NamedColorList;

// The solid colorizer of the colour: the registered one of that content whose name sorts first,
// else a new one named after its content.
RCPtr<LColorizer> SolidColorizer(const LColor& colour)
{
    // The end colour and the four zeros are the gradient arguments a solid fill leaves unused.
    // LColorizerEditPanel passes the same values for a solid fill, so both panels get the same
    // registered colorizer for a colour.
    return LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, colour, LColor(), 0, 0, 0, 0);
}

// Sets the flag for the length of a scope.
class CUpdating
{
public:
    // The destructor sets the flag back to false even when SetColor throws, so a failed write
    // cannot leave the handler silenced.
    explicit CUpdating(bool& flag) : mFlag(flag) { mFlag = true; }
    ~CUpdating() { mFlag = false; }
    CUpdating(const CUpdating&) = delete;
    CUpdating& operator=(const CUpdating&) = delete;

private:
    bool& mFlag;
};
} // namespace

LColorizerColorSelectorPanel::LColorizerColorSelectorPanel(const ControlRCPtr& parent, const String& name)
    : LEditorControl(parent, name)
{
}

LColorizerColorSelectorPanel::~LColorizerColorSelectorPanel()
{
    // The last panel to go empties the list; the items live on in drop-downs that still show
    // them, and the next panel makes new ones.
    mNamedColors = nullptr;
    const RCPtr<NamedColorList>& list = GetNamedColorList();
    // With two panels alive, the count is 3. The first panel to go leaves 2 and keeps the list;
    // the second leaves 1, only the process holder, and clears it.
    if (list && list->GetRefCount() == 1)
        list->Clear();
}

EditorControl::ChildTable LColorizerColorSelectorPanel::GetChildTable()
{
    // Built once. Each path is relative to the panel, with '/' for nesting.
    static const EditorControl::LChild children[] = {
        EditorControl::Child<&LColorizerColorSelectorPanel::mComboBoxColor>(L"comboBoxColor"),
        EditorControl::Child<&LColorizerColorSelectorPanel::mHexPanel>(L"hexPanel"),
        EditorControl::Child<&LColorizerColorSelectorPanel::mTextBox>(L"hexPanel/textBox"),
        EditorControl::Child<&LColorizerColorSelectorPanel::mRgbPanel>(L"rgbPanel"),
        EditorControl::Child<&LColorizerColorSelectorPanel::mNumericUpDownR>(L"rgbPanel/numericUpDownR"),
        EditorControl::Child<&LColorizerColorSelectorPanel::mNumericUpDownG>(L"rgbPanel/numericUpDownG"),
        EditorControl::Child<&LColorizerColorSelectorPanel::mNumericUpDownB>(L"rgbPanel/numericUpDownB"),
        EditorControl::Child<&LColorizerColorSelectorPanel::mNumericUpDownA>(L"rgbPanel/numericUpDownA")};
    return children;
}

NVRESULT LColorizerColorSelectorPanel::InitializeEditor()
{
    // Everything below dereferences the combo box, text box and up-downs without checking, so all
    // of them must be found here.
    BindChildren(GetChildTable());
    // The check boxes show the swatches; a click on one toggles nothing, the field's or a row's.
    mComboBoxColor->SetShowItemIcons(true);
    if (const RCPtr<LCheckedListBox>& list = mComboBoxColor->GetCheckedList())
        list->SetPassiveCheckBoxes(true);

    if (GetNamedColorList()->GetCount() == 0)
    {
        // The swatches take the size of an item's check box, measured on a stand-in item.
        mComboBoxColor->AppendItem(MakeWrapperStringable(String()));
        // A negative result means the check box could not be measured, and the 16 × 16 default is
        // used instead.
        SizeT<std::int32_t> size{kDefaultSwatchSize, kDefaultSwatchSize};
        if (mComboBoxColor->GetCheckBoxSize(size) < 0)
            size = {kDefaultSwatchSize, kDefaultSwatchSize};
        mComboBoxColor->SetSelectedIndex(-1);
        if (const RCPtr<LListBox> list = mComboBoxColor->GetListBox())
            list->RemoveAllItems();
        // A throw here leaves the list empty and ends InitializeEditor, so a later panel builds
        // the list again.
        BuildNamedColorList(size);
    }
    // Taken before SetItems, so this panel's hold is already counted when the destructor checks.
    mNamedColors = GetNamedColorList();
    mComboBoxColor->SetItems(mNamedColors);
    for (std::uint32_t i = 0; i < mNamedColors->GetCount(); ++i)
        mComboBoxColor->SetItemIcon(i, GetSwatch(*mNamedColors->GetAt(i)));

    mTextBox->SetCharacterFilter(String(kHexCharacters), true);
    // Eight digits, AARRGGBB.
    mTextBox->SetMaxLength(kHexLength);

    for (const RCPtr<LNumericUpDown>& upDown :
         {mNumericUpDownR, mNumericUpDownG, mNumericUpDownB, mNumericUpDownA})
        upDown->SetRange(0, 255, 0);
    // The other up-downs start at 0, so a new panel shows opaque black, 0xFF000000.
    mNumericUpDownA->SetValue(mNumericUpDownA->ValueToNormalized(255));

    // One handler serves every editor; it tells them apart by the sender.
    const Member handler = &LColorizerColorSelectorPanel::OnValueChange;
    SubscribeIfPresent(handler, ControlRCPtr(mComboBoxColor), NID_SELECTION_CHANGE);
    for (const RCPtr<LNumericUpDown>& upDown :
         {mNumericUpDownR, mNumericUpDownG, mNumericUpDownB, mNumericUpDownA})
        SubscribeIfPresent(handler, ControlRCPtr(upDown), NID_VALUE_CHANGE);
    SubscribeIfPresent(handler, ControlRCPtr(mTextBox), NID_TEXTBOX_VALIDATED);

    LColor colour;
    GetColor(colour);
    // Writes the up-downs' colour back so the text box and drop-down match, for example
    // "FF000000".
    SetColor(colour);
    mUpdating = false;
    return S_OK;
}

std::uint32_t LColorizerColorSelectorPanel::ReadByte(const RCPtr<LNumericUpDown>& upDown)
{
    if (!upDown)
        return 0;
    // For example, 127.5 gives 127. A missing up-down counts as 0.
    const double value = std::trunc(upDown->NormalizedToValue(upDown->GetValue()));
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(value)) & 0xFFu;
}

NVRESULT LColorizerColorSelectorPanel::GetColor(LColor& colour)
{
    // For example, A 255, R 16, G 32 and B 48 pack into 0xFF102030.
    const std::uint32_t argb = ReadByte(mNumericUpDownA) << 24 | ReadByte(mNumericUpDownR) << 16 |
                               ReadByte(mNumericUpDownG) << 8 | ReadByte(mNumericUpDownB);
    colour.FromDWORD(argb);
    return S_OK;
}

SizeT<std::int32_t> LColorizerColorSelectorPanel::GetComboSwatchSize() const
{
    if (!mComboBoxColor)
        return {0, 0};
    // Uses the look of index -1 when there is one; otherwise the drop-down's rounded size.
    if (const RCPtr<LLook>& look = mComboBoxColor->GetLook(-1))
        return look->GetSize();
    const RectT<double> rect = mComboBoxColor->GetRect();
    return {RoundToInt32(rect.width), RoundToInt32(rect.height)};
}

void LColorizerColorSelectorPanel::SetColor(const LColor& colour)
{
    const CUpdating updating(mUpdating);
    const float channels[] = {colour.mRed, colour.mGreen, colour.mBlue, colour.mAlpha};
    const RCPtr<LNumericUpDown> upDowns[] = {mNumericUpDownR, mNumericUpDownG, mNumericUpDownB,
                                             mNumericUpDownA};
    for (int i = 0; i < 4; ++i)
    {
        if (!upDowns[i])
            continue;
        // Not rounded. A channel of 0.5 gives 127.5, which ReadByte later reads as 127.
        const float value = channels[i] * 255.0f;
        upDowns[i]->SetValue(upDowns[i]->ValueToNormalized(value));
    }
    if (mTextBox)
        mTextBox->SetText(String::Format(L"%08X", colour.ToDWORD()));

    const SizeT<std::int32_t> size = GetComboSwatchSize();
    // The up-downs and the text are already written; without a usable size, only the drop-down is
    // left as it was.
    if (!mComboBoxColor || size.width <= 0 || size.height <= 0)
        return;
    const RCPtr<LColorizer> colorizer = SolidColorizer(colour);
    ConstRCPtr<LBitmap> swatch;
    // Falls back to the process list when SetColor runs before InitializeEditor has taken it.
    const RCPtr<NamedColorList>& list = mNamedColors ? mNamedColors : GetNamedColorList();
    for (std::uint32_t i = 0; i < list->GetCount(); ++i)
    {
        const ConstRCPtr<LTaggableObject>& item = *list->GetAt(i);
        const ConstRCPtr<LColorizer> named = GetSwatchColorizer(item);
        // The first item whose colorizer matches wins and sets the selection.
        if (named && named->IsSameAs(colorizer))
        {
            mComboBoxColor->SetSelectedIndex(static_cast<std::int32_t>(i));
            swatch = GetSwatch(item);
            break;
        }
    }
    // No named colour matched, so the drop-down shows a swatch made for this colour, with no
    // selection and no text.
    if (!swatch)
    {
        swatch = MakeSwatch(colorizer, size);
        mComboBoxColor->SetSelectedIndex(-1);
        mComboBoxColor->SetText(String());
    }
    // The named or self-made swatch becomes the drop-down's picture in every look.
    mComboBoxColor->ApplyToAllLooks(swatch, 1, false);
}

NVRESULT LColorizerColorSelectorPanel::OnValueChange(const NotificationDistributorRCPtr& sender,
                                                     const ConstNotificationRCPtr&)
{
    // Returns the same value as a handled change.
    if (mUpdating)
        return 1;
    const LNotificationDistributor* const source = sender.Get();
    LColor colour;
    const std::int32_t selected = mComboBoxColor ? mComboBoxColor->GetSelectedIndex() : -1;
    // A drop-down that reports losing its selection (-1) falls to the up-downs' branch.
    if (mComboBoxColor && source == static_cast<LNotificationDistributor*>(mComboBoxColor.Get()) &&
        selected >= 0)
    {
        const ConstRCPtr<LColorizer> named =
            GetSwatchColorizer(mComboBoxColor->GetItemData(static_cast<std::uint32_t>(selected)));
        // An item without a colorizer leaves the colour at LColor's default.
        if (named)
            colour = named->GetColour();
        // The alpha the user set stays, unless it is 0: then the named colour's own counts.
        const std::uint32_t alpha = ReadByte(mNumericUpDownA);
        // For example, an alpha byte of 128 gives 128 / 255, about 0.502.
        if (alpha != 0)
            colour.mAlpha = static_cast<float>(alpha) / 255.0f;
    }
    else if (mTextBox && source == static_cast<LNotificationDistributor*>(mTextBox.Get()))
    {
        colour = LColor{0, 0, 0, 0};
        // The text is narrowed to chars for FromHexText.
        colour.FromHexText(mTextBox->GetText().ToCharString().GetBuffer());
    }
    else
    {
        GetColor(colour);
    }
    // Puts every editor in step before the change is reported.
    SetColor(colour);
    // Reported only after all the editors agree, so the owner's GetColor reads the new colour.
    PostValueChange();
    return 1;
}
} // namespace NV

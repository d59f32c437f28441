#include "Controls/LNumericUpDown.h"

#include "Controls/LButton.h"
#include "Controls/LListBoxItem.h"
#include "Controls/LTextBox.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LCreateParamTable.h"
#include "System/LKeyParam.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace NV
{
namespace
{
// Typed text that cannot be read as a number as it stands: a sign after the first character, a
// lone sign or point, more than one point, or nothing.
bool IsMalformedNumber(const LControl::String& text)
{
    const std::wstring t(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()));
    return t.find(L'-', 1) != std::wstring::npos || t == L"-" || t.find(L'.') != t.rfind(L'.') || t == L"." ||
           t.empty();
}

// The number the text begins with (blanks, a sign, digits with one point, an exponent), or false
// when it begins with none: letters are no number, and must not read as 0. A number too large
// for a double becomes the infinity of its sign, so that it clamps to the nearer end of the range
// instead of reading as 0.
bool ReadLeadingNumber(const LControl::String& text, double& number)
{
    const std::wstring t(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()));
    std::size_t i = t.find_first_not_of(L" \t\n\v\f\r");
    if (i == std::wstring::npos)
        return false;
    const bool negative = t[i] == L'-';
    if (t[i] == L'-' || t[i] == L'+')
        ++i;
    const auto isDigit = [&t](std::size_t at)
    {
        return at < t.size() && t[at] >= L'0' && t[at] <= L'9';
    };
    // The decimal exponent of the first significant digit, to tell an overflow from an underflow.
    std::int64_t magnitude = 0;
    bool significant = false;
    bool digits = false;
    for (; isDigit(i); ++i)
    {
        digits = true;
        significant = significant || t[i] != L'0';
        magnitude += significant ? 1 : 0;
    }
    if (i < t.size() && t[i] == L'.')
    {
        for (++i; isDigit(i); ++i)
        {
            digits = true;
            if (!significant && t[i] == L'0')
                --magnitude;
            significant = significant || t[i] != L'0';
        }
    }
    if (!digits)
        return false;
    number = text.ToDouble();
    if (number != 0.0 || !significant)
        return true;
    // A significant number that reads as 0 was out of range: too large or too small to hold.
    std::int64_t exponent = 0;
    if (i < t.size() && (t[i] == L'e' || t[i] == L'E'))
    {
        std::size_t e = i + 1;
        const bool down = e < t.size() && t[e] == L'-';
        if (e < t.size() && (t[e] == L'-' || t[e] == L'+'))
            ++e;
        for (; isDigit(e) && exponent < 100000; ++e)
            exponent = exponent * 10 + (t[e] - L'0');
        exponent = down ? -exponent : exponent;
    }
    if (magnitude + exponent > 0)
        number =
            negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
}
} // namespace

LNumericUpDown::LNumericUpDown(const ControlRCPtr& parent, const String& name) : LPanel(parent, name) {}

LNumericUpDown::~LNumericUpDown() = default;

NVRESULT LNumericUpDown::OnNotification(const NotificationDistributorRCPtr& sender,
                                        const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LPanel>(mUpDownHandlers, sender, notification);
}

NVRESULT LNumericUpDown::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                                const wchar_t* id)
{
    EraseOwnHandlers(mUpDownHandlers, distributor, id);
    return LPanel::OnDistributorGoingAway(distributor, id);
}

const wchar_t* LNumericUpDown::GetValueNotificationName() const
{
    return NID_VALUE_CHANGE;
}

// --- Value and text -------------------------------------------------------------------------------

NVRESULT LNumericUpDown::SetText(const String& text)
{
    const ControlRCPtr hold(this);
    SetValue(ValueToNormalized(text.ToDouble()));
    return S_OK;
}

void LNumericUpDown::OnValueChanged()
{
    const ControlRCPtr hold(this);
    // The first change after creation starts the filter too, for an owner that sets only the
    // number (the range and places may all come from the skin, before the text box is ready).
    BuildAcceptedCharacters();
    RefreshText();
    // The box validates what it shows now, which reads the number back from the text.
    if (const RCPtr<LTextBox> box = mTextBox)
        box->CanLoseFocus();
}

NVRESULT LNumericUpDown::SetRange(double minimum, double maximum, std::int32_t scaleType)
{
    // Written so that bounds that do not compare (no numbers) are refused too.
    if (!(maximum >= minimum))
        return E_FAIL;
    const NVRESULT result = LPanel::SetRange(minimum, maximum, scaleType);
    if (result < 0)
        return result;
    const ControlRCPtr hold(this);
    BuildAcceptedCharacters();
    RefreshText();
    return S_OK;
}

NVRESULT LNumericUpDown::SetDecimalPlaces(std::int32_t places)
{
    if (places < 0)
        return 1;
    const ControlRCPtr hold(this);
    mDecimalPlaces = places;
    BuildAcceptedCharacters();
    RefreshText();
    return S_OK;
}

NVRESULT LNumericUpDown::SetIncrement(double increment)
{
    mIncrement = increment;
    return S_OK;
}

LNumericUpDown::String LNumericUpDown::FormatValueText() const
{
    const String format = mDecimalPlaces > 0 ? String::Format(L"%%0.%df", mDecimalPlaces) : String(L"%0.0f");
    return String::Format(format.GetBuffer(), CurrentNumber());
}

LNumericUpDown::String LNumericUpDown::BuildAcceptedCharacters()
{
    String characters(L"0123456789");
    if (mDecimalPlaces > 0)
        characters.Append(String(L"."));
    if (GetRangeMinimum() < 0.0)
        characters.Append(String(L"-"));
    if (IsCreated() && mTextBox)
        mTextBox->SetCharacterFilter(characters, true);
    return characters;
}

NVRESULT LNumericUpDown::RefreshText()
{
    if (!IsCreated() || !mTextBox)
        return 1;
    const RCPtr<LTextBox> box = mTextBox;
    return box->SetText(FormatValueText());
}

// --- Keys -----------------------------------------------------------------------------------------

NVRESULT LNumericUpDown::BubbleKey(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return E_INVALIDARG;
    const std::uint32_t word = key->GetKeyWord();
    const RCPtr<LButton> button =
        word == kUpKeyWord ? mUpButton : (word == kDownKeyWord ? mDownButton : nullptr);
    if (button)
    {
        PostNamedNotification(RCPtr<LNotificationReceiver>(button), NID_SIMULATE_CLICK);
        return S_OK;
    }
    return LPanel::BubbleKey(key);
}

// --- Creation -------------------------------------------------------------------------------------

NVRESULT LNumericUpDown::Initialize()
{
    const NVRESULT result = LPanel::Initialize();
    const ControlRCPtr hold(this);
    mTextBox = DynamicCast<LTextBox>(FindChildByName(String(L"textBox")));
    mUpButton = DynamicCast<LButton>(FindChildByName(String(L"buttonUp")));
    mDownButton = DynamicCast<LButton>(FindChildByName(String(L"buttonDown")));
    for (const RCPtr<LButton>& button : {mUpButton, mDownButton})
    {
        if (button)
            button->mAutoRepeat = true;
    }
    BuildAcceptedCharacters();
    mUpDownHandlers = MakeRC<OwnHandlers>(this);
    if (mTextBox)
    {
        const NotificationDistributorRCPtr box(mTextBox.Get());
        if (mUpDownHandlers->RegisterForNotification(&LNumericUpDown::OnTextBoxValidating, box,
                                                     NID_TEXTBOX_VALIDATING) < 0)
            return E_FAIL;
        if (mUpDownHandlers->RegisterForNotification(&LNumericUpDown::OnTextBoxValidated, box,
                                                     NID_TEXTBOX_VALIDATED) < 0)
            return E_FAIL;
    }
    for (const RCPtr<LButton>& button : {mUpButton, mDownButton})
    {
        if (button && mUpDownHandlers->RegisterForNotification(&LNumericUpDown::OnButtonAutoRepeat,
                                                               NotificationDistributorRCPtr(button.Get()),
                                                               NID_BUTTON_AUTOREPEAT) < 0)
            return E_FAIL;
    }
    return result;
}

NVRESULT LNumericUpDown::ApplyCommonCreateParams()
{
    const NVRESULT common = LControl::ApplyCommonCreateParams();
    const RCPtr<LCreateParamTable> params =
        mDescriptor ? mDescriptor->GetCreateParams() : RCPtr<LCreateParamTable>();
    if (!params)
        return common;
    return LListBoxItem::ApplyNumericEditorParams(params, ControlRCPtr(this));
}

NVRESULT LNumericUpDown::OnCreated()
{
    SetNotFocusable(false);
    for (const RCPtr<LButton>& button : {mUpButton, mDownButton})
    {
        if (button)
            button->SetNotFocusable(true);
    }
    return S_OK;
}

// --- The parts' notifications ---------------------------------------------------------------------

NVRESULT LNumericUpDown::OnTextBoxValidating(const NotificationDistributorRCPtr&,
                                             const ConstNotificationRCPtr& n)
{
    const ControlRCPtr hold(this);
    const RCPtr<LRefCountedObject> payload = n ? n->GetPayload() : RCPtr<LRefCountedObject>();
    const RCPtr<LTextValidationParams> params = DynamicCast<LTextValidationParams>(payload);
    if (!params)
        return 1;
    // Receivers outside may refuse or rewrite the text first.
    PostNotificationNamed(NID_TEXTBOX_VALIDATING, payload);
    if (!params->accept)
        return 1;

    const double current = CurrentNumber();
    const double minimum = GetRangeMinimum();
    const double maximum = GetRangeMaximum();
    double typed = 0.0;
    if (IsMalformedNumber(params->text) || !ReadLeadingNumber(params->text, typed))
    {
        params->text = FormatValueText();
        return 1;
    }
    const double clamped = typed < minimum ? minimum : std::min(typed, maximum);
    if (clamped != current)
    {
        SetValue(ValueToNormalized(clamped));
        params->text = FormatValueText();
    }
    else if (current == minimum || current == maximum || clamped == 0.0)
    {
        params->text = FormatValueText();
    }
    return 1;
}

NVRESULT LNumericUpDown::OnTextBoxValidated(const NotificationDistributorRCPtr&,
                                            const ConstNotificationRCPtr& n)
{
    PostNotificationNamed(NID_TEXTBOX_VALIDATED, n ? n->GetPayload() : RCPtr<LRefCountedObject>());
    return 1;
}

NVRESULT LNumericUpDown::OnButtonAutoRepeat(const NotificationDistributorRCPtr& sender,
                                            const ConstNotificationRCPtr&)
{
    const ControlRCPtr hold(this);
    if (mUpButton && sender.Get() == static_cast<LNotificationDistributor*>(mUpButton.Get()))
        SetValue(ValueToNormalized(CurrentNumber() + mIncrement));
    else if (mDownButton && sender.Get() == static_cast<LNotificationDistributor*>(mDownButton.Get()))
        SetValue(ValueToNormalized(CurrentNumber() - mIncrement));
    return 1;
}
} // namespace NV

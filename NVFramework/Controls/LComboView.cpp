/*
 * Holds the ComboValue helpers shared by the combo controls, and LComboView, which drops down a
 * scroll view named "view" as its list. The combo and the view share one value. SetValue and
 * OnValueChanged write it into the view while mSettingView is raised, and OnViewValueChange copies
 * a view change back unless that flag is raised. ShowDropDown places the view on both axes from
 * its skin layout, then shows and focuses it; closing only hides it.
 */
#include "Controls/LComboView.h"

#include "ControlBase/EventParams.h"
#include "Controls/LScrollView.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"

namespace NV
{
namespace ComboValue
{
LControl::String FormatValue(const LControl& combo)
{
    // NormalizedToValue of the value, printed with no decimals; 42.6 shows as "43".
    return LControl::String::Format(L"%0.0f", combo.NormalizedToValue(combo.GetValue()));
}

std::uint32_t LookFor(LControl& combo, bool open)
{
    // Disabled comes before open and hover and gives 6. When closed, hover adds 2 and focus adds
    // 1: both give 3, focus alone gives 1.
    if (!combo.IsEnabledInHierarchy(true))
        return 6;
    const bool hover = (combo.GetConditionFlags() & LControl::kMouseOver) != 0;
    if (open)
        return hover ? 5 : 4;
    return (hover ? 2 : 0) + (combo.HasOrContainsFocus() ? 1 : 0);
}

void PlaceDropDown(LControl& combo, LControl& part, std::int32_t axis)
{
    LControl* const top = combo.GetTopLevelControl();
    const RCPtr<LControlDescriptor>& descriptor = part.GetDescriptor();
    // The descriptor's layout is preferred so that placement starts from the skin values rather
    // than the part's current layout; without a descriptor the current layout is used.
    const RCPtr<LLayoutDescriptor> skinLayout = descriptor ? descriptor->GetLayout() : part.GetLayout();
    // Without a top-level control or a layout the part stays where it is.
    if (top == nullptr || !skinLayout)
        return;
    PositionPlacement skinPosition;
    PlacementReference skinSize;
    skinLayout->GetPlacement(axis, skinPosition, skinSize);
    // Always from the skin's offset, so that repeated openings at any scale land on one place.
    double wanted = combo.GetEffectiveScale() * skinPosition.absOffset;
    const PointT<double> inTop =
        top->GetOffsetTo(&combo, axis == 0 ? PointT<double>{wanted, 0.0} : PointT<double>{0.0, wanted});
    double converted = axis == 0 ? inTop.x : inTop.y;
    const RectT<double> topRect = top->GetRect();
    const RectT<double> partRect = part.GetRect();
    const double topSize = axis == 0 ? topRect.width : topRect.height;
    const double partSize = axis == 0 ? partRect.width : partRect.height;
    // With a top of 800, a part of 300 and converted at 600, 900 exceeds 800. converted becomes
    // 500, and wanted becomes that point in the combo's coordinates. A part larger than the top
    // goes to 0.
    if (topSize < partSize + converted)
    {
        converted = std::max(0.0, topSize - partSize);
        const PointT<double> back = combo.GetOffsetTo(top, axis == 0 ? PointT<double>{converted, 0.0}
                                                                     : PointT<double>{0.0, converted});
        wanted = axis == 0 ? back.x : back.y;
    }
    else if (converted < 0.0)
    {
        // A start before the top's origin pushes wanted forward by the overshoot: converted -20
        // adds 20.
        wanted -= converted;
    }
    PositionPlacement position;
    PlacementReference size;
    // Nothing is written when the part has no placement on this axis or already sits at wanted.
    if (part.GetPlacement(axis, position, size) < 0 || position.absOffset == wanted)
        return;
    position.absOffset = wanted;
    part.SetPlacement(axis, position, size);
}
} // namespace ComboValue

LComboView::LComboView(const ControlRCPtr& parent, const String& name) : LDropDownControl(parent, name) {}

LComboView::~LComboView() = default;

NVRESULT LComboView::OnNotification(const NotificationDistributorRCPtr& sender,
                                    const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LDropDownControl>(mComboHandlers, sender, notification);
}

NVRESULT LComboView::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                            const wchar_t* id)
{
    EraseOwnHandlers(mComboHandlers, distributor, id);
    return LDropDownControl::OnDistributorGoingAway(distributor, id);
}

RCPtr<LScrollView> LComboView::GetView()
{
    return mView;
}

NVRESULT LComboView::Initialize()
{
    if (LDropDownControl::Initialize() < 0)
        return E_FAIL;
    mView = DynamicCast<LScrollView>(FindChildByName(String(L"view")));
    if (!mView)
        return S_OK;
    mView->SetVisible(false);
    mComboHandlers = MakeRC<OwnHandlers>(this);
    // A failed registration returns E_FAIL with the view already hidden.
    if (mComboHandlers->RegisterForNotification(
            &LComboView::OnViewValueChange, NotificationDistributorRCPtr(mView.Get()), NID_VALUE_CHANGE) < 0)
        return E_FAIL;
    return S_OK;
}

double LComboView::SetValue(double value)
{
    const ControlRCPtr hold(this);
    if (mView)
    {
        mSettingView = true;
        mView->SetValue(value);
        mSettingView = false;
    }
    return LControl::SetValue(value);
}

void LComboView::OnValueChanged()
{
    const ControlRCPtr hold(this);
    if (mView)
    {
        mSettingView = true;
        mView->SetValue(GetValue());
        mSettingView = false;
    }
    SetText(ComboValue::FormatValue(*this));
}

NVRESULT LComboView::OnViewValueChange(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    // Unlike the slider combo, an unchanged value is not posted again.
    if (!mSettingView && mView)
        LControl::SetValue(mView->GetValue());
    return 1;
}

void LComboView::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    LDropDownControl::OnConditionsChanged(conditions);
    SelectLook(ComboValue::LookFor(*this, IsDropDownOpen()));
}

LControl::String LComboView::GetLookIndexName(std::uint32_t index)
{
    // Indexes past kLookNames fall through to the base's names.
    if (index < std::size(kLookNames))
        return String(kLookNames[index]);
    return LDropDownControl::GetLookIndexName(index);
}

bool LComboView::IsDropDownOpen()
{
    return mView && mView->IsVisible(false);
}

void LComboView::ShowDropDown(bool show)
{
    if (!mView)
        return;
    const ControlRCPtr hold(this);
    if (!show)
    {
        mView->SetVisible(false);
        SelectLook(ComboValue::LookFor(*this, false));
        return;
    }
    // Posted before the view is placed and shown.
    PostNotificationNamed(NID_DROPDOWN_OPENING);
    ComboValue::PlaceDropDown(*this, *mView, 0);
    // Placed on y as well, unlike LComboSlider, which places on x only.
    ComboValue::PlaceDropDown(*this, *mView, 1);
    mView->SetVisible(true);
    // The view takes the focus on opening, unlike LComboSlider's panel.
    mView->SetFocus(true);
    SelectLook(ComboValue::LookFor(*this, IsDropDownOpen()));
}
} // namespace NV

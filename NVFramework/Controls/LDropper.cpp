/*
 * Shared behaviour of the two drag items. A rising left press records the item's place and starts
 * a drag of threshold 0. At the drag's end the parent removes the item, but only when it ended
 * somewhere other than the recorded place.
 */
#include "Controls/LDropper.h"

#include "ControlBase/EventParams.h"

namespace NV
{
namespace
{
// The parent removes the item once the base has ended the drag, unless the item is still where
// it was pressed: a press released without movement is no drop.
template <class T>
void RemoveAfterDrop(T& item, const PointT<double>& pressPosition)
{
    // hold keeps a reference to the item across the base's drag end and the parent's removal.
    const ControlRCPtr hold(&item);
    item.LControl::OnDragEnd();
    const RectT<double> rect = item.GetRect();
    // The positions are compared exactly: an item pressed at (40, 12) and released there stays.
    if (rect.x == pressPosition.x && rect.y == pressPosition.y)
        return;
    if (const ControlRCPtr parent = item.GetParent())
        parent->RemoveChild(hold);
}

bool LeftJustPressed(const RCPtr<LConditionsParam>& conditions)
{
    // A null parameter counts as no press.
    return conditions && (conditions->newConditions & LControl::kLeftPressed) != 0 &&
           (conditions->oldConditions & LControl::kLeftPressed) == 0;
}
} // namespace

LFileDropper::LFileDropper(const ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

void LFileDropper::OnDragEnd()
{
    RemoveAfterDrop(*this, mPressPosition);
}

void LFileDropper::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    if (LeftJustPressed(conditions))
    {
        // This is the place before any movement, which OnDragEnd compares against.
        mPressPosition = {mX, mY};
        SetDragMode(1, 3);
        SetDragThreshold(0);
    }
}

NVRESULT LFileDropper::OnCreated()
{
    SetNotFocusable(true);
    SetVisible(true);
    return S_OK;
}

LDropper::LDropper(const ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

void LDropper::OnDragEnd()
{
    RemoveAfterDrop(*this, mPressPosition);
}

void LDropper::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    if (LeftJustPressed(conditions))
    {
        // This is the place before any movement, which OnDragEnd compares against.
        mPressPosition = {mX, mY};
        SetDragMode(1, 3);
        SetDragThreshold(0);
    }
}

NVRESULT LDropper::OnCreated()
{
    SetNotFocusable(true);
    SetVisible(true);
    return S_OK;
}
} // namespace NV

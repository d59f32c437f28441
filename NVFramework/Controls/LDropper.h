#pragma once
// LFileDropper and LDropper: throw-away drag items. The user grabs one and moves it freely inside
// its parent; once dropped it leaves the tree (hidden at once, gone at the next idle tick). The
// drag starts with the first movement; a press released without movement is no drag, and the
// item stays (the base starts a drag of threshold 0 at the press itself, so an item that ends
// its drag where it was pressed counts as not moved). The two behave the same and differ only in what they
// carry: a text for the file dropper, an object for the dropper. Nothing here sets or reads the carried item
// yet.
#include "ControlBase/LControl.h"

namespace NV
{
class LFileDropper : public LControl
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.FileDropper";

    LFileDropper(const ControlRCPtr& parent, const String& name);

    // The base's drag end, then, when the item moved, the parent is asked to remove it.
    void OnDragEnd() override;
    // A new left press moves the item on both axes from the first pixel.
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // Not focusable and visible. 0.
    NVRESULT OnCreated() override;

private:
    PointT<double> mPressPosition;
    String mCarriedText;
};

class LDropper : public LControl
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.Dropper";

    LDropper(const ControlRCPtr& parent, const String& name);

    // As the file dropper's.
    void OnDragEnd() override;
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    NVRESULT OnCreated() override;

private:
    PointT<double> mPressPosition;
    RCPtr<LRefCountedObject> mCarriedObject;
};
} // namespace NV

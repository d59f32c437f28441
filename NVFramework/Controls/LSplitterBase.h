#pragma once
// LSplitterBase, LSplitterH, LSplitterV: a thin bar between sibling controls that a left drag
// moves along one axis, resizing the sibling it is attached to. LSplitterH is a horizontal bar
// that moves along y, LSplitterV a vertical bar that moves along x; they differ only in that.
//
// The splitter is attached to its neighbour by its own position: a position that names a
// sibling puts the bar at that sibling's edge. During a drag the bar is detached (placed on the
// parent's client area where it is) and the neighbour's size follows the drag; at the end the
// bar is attached again and follows the neighbour's new edge. The drag is held between limits
// that keep every sibling depending on the bar within its own minimum and maximum size: the
// neighbour, and the later siblings (in layout order) whose size follows the bar or whose
// position names it while their size is not fixed. When the parent changes size, the
// neighbour's size brings the bar back within the limits, so that a sibling after it does not
// go below its minimum.
//
// Looks: 0 normal, 1 hover (or dragged with the pointer off the bar), 2 dragged, 3 to 5 the same
// while focused, 6 disabled. The pointer shows the west-east (V) or north-south (H) resize
// cursor over the bar.
#include "ControlBase/LControl.h"

#include <cstdint>
#include <vector>

namespace NV
{
class LSplitterBase : public LControl
{
public:
    // Orientation 0: a horizontal bar moving along y; 1: a vertical bar moving along x.
    LSplitterBase(const ControlRCPtr& parent, const String& name, std::int32_t orientation);

    // The limits computed and the bar detached from its neighbour, then the base's drag start.
    void OnDragStart() override;
    // The neighbour's size follows the total drag offset.
    void OnDragMoved() override;
    // The bar attached to its neighbour again, then the base's drag end.
    void OnDragEnd() override;
    // The drag's rectangle on the splitter's axis: the bar stays between the limits.
    std::uint32_t GetDragLimits(RectT<double>& rect) override;
    // A left drag moves the bar along its axis inside the parent; the look follows the state.
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // The base's, then the resize cursor of the orientation.
    NVRESULT Initialize() override;
    // The base's, then the bar brought back within its limits through its neighbour's size.
    NVRESULT OnWindowResized(const SizeT<std::int32_t>& size) override;

    std::int32_t GetOrientation() const { return mOrientation; }
    // The axis the bar moves along: 0 x (vertical bar), 1 y (horizontal bar).
    std::int32_t GetAxis() const { return mOrientation == 0 ? 1 : 0; }

    // No limit: the largest coordinate a drag may reach.
    static constexpr double kNoUpperLimit = 4503599627370496.0;

private:
    // The bar's coordinate on its axis in the parent.
    double Coordinate() const;
    // The sibling the position names, when the position names one that exists.
    ControlRCPtr FindNeighbour();
    // Every later sibling (layout order) that depends on the bar, with the relative offset that
    // says on which side of it the sibling lies.
    struct Dependent
    {
        ControlRCPtr control;
        float side;
    };
    std::vector<Dependent> FindDependents();
    // Narrows [lower, upper] so that a sibling of extent ext on that side of the bar at p stays
    // within its smallest and largest extents.
    void Narrow(const Dependent& dependent, double ext, double p, double& lower, double& upper);

    std::int32_t mOrientation;
    double mLowerLimit = 0.0;
    double mUpperLimit = kNoUpperLimit;
    double mSavedPositionOffset = 0.0;
    float mSavedRelativeOffset = 0.0f;
    String mSavedReferenceName;
    ControlRCPtr mNeighbour;
    double mSavedNeighbourSize = 0.0;
};

class LSplitterH : public LSplitterBase
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.SplitterH";
    LSplitterH(const ControlRCPtr& parent, const String& name) : LSplitterBase(parent, name, 0) {}
};

class LSplitterV : public LSplitterBase
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.SplitterV";
    LSplitterV(const ControlRCPtr& parent, const String& name) : LSplitterBase(parent, name, 1) {}
};
} // namespace NV

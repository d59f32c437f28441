// Placement and invalidation of a control: its rectangle computed from its layout and applied
// through the tree, the scale of design units, the geometry queries, dirty rectangles climbing to
// the root window, and scrolling of the content.
#include "ControlBase/LControl.h"

#include "ControlBase/ApplicationServices.h"
#include "ControlBase/Placement.h"
#include "Platform/UserInterfaceThread.h"
#include "SkinModel/LFontText.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLook.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace NV
{
namespace
{
// A rectangle whose width or height is at most this is empty.
constexpr double kNoExtent = 2.220446049250313e-16; // 2^-52
// A size moves only by at least this much; less is the noise of repeated arithmetic.
constexpr double kSizeChangeTolerance = 2.220446049250313e-15;
// The text box is measured in floats.
constexpr double kTextBoxLimit = 8388608.0; // 2^23

// Clears a flag when the scope ends, also by an exception.
class CFlagScope
{
public:
    // Raises the flag for the scope's lifetime; the destructor writes false rather than the
    // earlier value, so SetBounds tests mRecreatingChildren before opening a scope over it.
    explicit CFlagScope(bool& flag) : mFlag(flag) { mFlag = true; }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;
    ~CFlagScope() { mFlag = false; }

private:
    // Refers to the caller's flag, which must outlive the scope.
    bool& mFlag;
};

// Axis 0 reads the horizontal docking and any other value the vertical one; a control without a
// layout counts as undocked on both.
bool IsDocked(const LControl& control, std::int32_t axis)
{
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    return layout && (axis == 0 ? layout->dockedX : layout->dockedY);
}

bool IsDockedOnSomeAxis(const LControl& control)
{
    return IsDocked(control, 0) || IsDocked(control, 1);
}

// When the rectangles do not meet, width or height comes out zero or negative: {0,0,10,10} and
// {20,0,5,5} give left 20, right 10, width -10, which HasNoArea then rejects.
RectT<double> Overlap(const RectT<double>& a, const RectT<double>& b)
{
    const double left = std::max(a.x, b.x);
    const double top = std::max(a.y, b.y);
    const double right = std::min(a.x + a.width, b.x + b.width);
    const double bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

// Written with negations so that a NaN width or height also counts as empty, since every
// comparison with NaN is false.
bool HasNoArea(const RectT<double>& rect)
{
    return !(rect.width > kNoExtent) || !(rect.height > kNoExtent);
}

// The snapshot of the children, so that what a child does while it is told something cannot
// disturb the walk over its siblings.
std::vector<ControlRCPtr> SnapshotChildren(const LControl& control)
{
    // Taken in insertion order, the same order the placement code walks.
    std::vector<ControlRCPtr> children;
    const LControl::ChildControlList& list = control.GetChildren();
    children.reserve(list.Count());
    for (std::uint32_t i = 0; i < list.Count(); ++i)
        children.push_back(list.GetAt(i, LControl::kInsertionOrder));
    return children;
}

// The range of children a limit follows: all for "Children", else the named one (first = last =
// its insertion index, -1 when there is none).
void LimitRange(const LControl& control, const SizeLimit& limit, std::int32_t& first, std::int32_t& last)
{
    const LControl::ChildControlList& children = control.GetChildren();
    // For "Children" on an empty list, first is 0 and last is -1, which GetChildrenExtent treats
    // as no range and answers 0.
    if (limit.referenceName == kChildrenReferenceName)
    {
        first = 0;
        last = static_cast<std::int32_t>(children.Count()) - 1;
        return;
    }
    const ControlRCPtr child = control.FindChildByName(limit.referenceName);
    // A name that matches no child leaves both ends at -1, so the limit then sees an extent of 0.
    first = last = child ? children.IndexOf(child.Get(), LControl::kInsertionOrder) : -1;
}

// Returns a reference, so callers write through it; axis 0 picks x and any other value picks y.
double& Along(PointT<double>& point, std::int32_t axis)
{
    return axis == 0 ? point.x : point.y;
}

double& Along(SizeT<double>& size, std::int32_t axis)
{
    return axis == 0 ? size.width : size.height;
}
} // namespace

// Builds the frame the placement computation measures against from the parent control; without a
// parent it forwards a null frame, and area, client size and point then describe the surroundings.
NVRESULT ComputePlacement(const LLayoutDescriptor* layout, const LControl* parent, const RectT<double>& area,
                          const SizeT<double>& clientSize, const PointT<double>& point, float scale,
                          RectT<double>& result)
{
    if (!parent)
        return ComputePlacement(layout, static_cast<const PlacementFrame*>(nullptr), area, clientSize, point,
                                scale, result);
    PlacementFrame frame;
    const RectT<double> rect = parent->GetRect();
    // The parent's outer size, its active look's client rectangle and its scroll origin together
    // make up the frame.
    frame.size = {rect.width, rect.height};
    frame.clientRect = parent->GetLookRect(-1);
    frame.contentOrigin = parent->GetContentOrigin();
    // The lambda keeps the raw parent pointer, so the frame is valid only for the call below.
    frame.findSibling = [parent](const StringT<wchar_t, char>& name, PlacementSibling& sibling)
    {
        const ControlRCPtr child = parent->FindChildByName(name);
        if (!child)
            return false;
        sibling.rect = child->GetRect();
        sibling.dockedX = IsDocked(*child, 0);
        sibling.dockedY = IsDocked(*child, 1);
        return true;
    };
    return ComputePlacement(layout, &frame, area, clientSize, point, scale, result);
}

// --- Placement --------------------------------------------------------------------------------

float LControl::GetEffectiveScale() const
{
    // Without a counted copy: every placement asks, and the window outlives the question.
    IRootWindow* const rootWindow = PeekTopRootWindow();
    // Design units equal pixels when there is no top root window or the control is not DPI scaled.
    if (rootWindow == nullptr || !IsDpiScaled(true))
        return 1.0f;
    return rootWindow->GetDpiScale();
}

// Returns E_FAIL without a layout or, for a top-level control, without a window to measure
// against; otherwise SetBounds' result, which is 1 when the rectangle did not change. SetBounds
// relies on that 1 to walk later siblings.
NVRESULT LControl::CalculatePlacement()
{
    if (!mLayout)
        return E_FAIL;
    const float scale = GetEffectiveScale();
    RectT<double> rect;
    if (mParent)
    {
        ComputePlacement(mLayout.Get(), mParent.Get(), {}, {}, {}, scale, rect);
    }
    else
    {
        // A top-level control measures against the window that shows it: its own once created, or,
        // while it is being built, the one it is about to be shown in.
        if (mCreated && !mRootWindow)
            return E_FAIL;
        IRootWindow* rootWindow = mRootWindow.Get();
        if (!rootWindow)
            rootWindow = GetActiveRootWindow();
        if (!rootWindow)
            rootWindow = GetFirstRootWindow();
        if (!rootWindow)
            return E_FAIL;
        // Worked example: a window at (100,50) on a virtual screen starting at (0,0) gives an area
        // at (-100,-50); a pointer at (300,200) becomes (200,150).
        const RectT<std::int32_t> window = rootWindow->GetWindowRectCached();
        const PointT<double> clientOrigin{static_cast<double>(window.x), static_cast<double>(window.y)};
        const SizeT<double> clientSize{static_cast<double>(window.width), static_cast<double>(window.height)};
        // The screen and the pointer as seen from the client area's origin.
        const RectT<std::int32_t> screen = GetVirtualScreenRect();
        const RectT<double> area{screen.x - clientOrigin.x, screen.y - clientOrigin.y,
                                 static_cast<double>(screen.width), static_cast<double>(screen.height)};
        const PointT<std::int32_t> mouse = GetApplicationMousePosition();
        const PointT<double> point{mouse.x - clientOrigin.x, mouse.y - clientOrigin.y};
        ComputePlacement(mLayout.Get(), static_cast<const PlacementFrame*>(nullptr), area, clientSize, point,
                         scale, rect);
    }

    PointT<double> position{rect.x, rect.y};
    SizeT<double> size{rect.width, rect.height};
    // A limit that cannot be met leaves its axis as computed; the rectangle is applied all the same.
    ApplyMinSize(position, size);
    // The maximum is applied after the minimum, to the position and size the minimum left.
    ApplyMaxSize(position, size);
    RectT<double> snapped{position.x, position.y, size.width, size.height};
    ToIntRect(snapped);
    // The snapped rectangle goes to SetBounds, whose exact comparison decides whether anything
    // moved.
    return SetBounds({snapped.x, snapped.y}, {snapped.width, snapped.height});
}

// Raises a minimum so the active look's text fits. Overflow 0, no look, no font text or no
// effective text leave it as given; on x only overflow 1 grows, on y overflow 1 or 2.
double LControl::ApplyLabelMinimum(std::int32_t axis, const SizeT<double>& size, float scale, double minimum)
{
    const std::int32_t overflow = axis == 0 ? mOverflowX : mOverflowY;
    LLook* look = FindLook(-1);
    if (overflow == 0 || !look || !look->GetFontText() || !look->GetDescriptor() ||
        !look->GetDescriptor()->GetEffectiveText())
        return minimum;
    const ConstRCPtr<LFontText> text = look->GetFontText();
    // Clamped to ±2^23, beyond which a float no longer holds every integer.
    const RectT<float> box =
        look->GetTextRectForSize(static_cast<float>(std::clamp(size.width, -kTextBoxLimit, kTextBoxLimit)),
                                 static_cast<float>(std::clamp(size.height, -kTextBoxLimit, kTextBoxLimit)));
    const SizeT<float> relative = look->GetTextRelativeExtent();
    // The box grows by its relative share of the control; without one, one for one.
    const auto grown = [](double current, double need, float share)
    {
        // Worked example: need 30 with share 0.5 grows by ceil(60) = 60, so a current 100 becomes
        // 160; share 0 grows by 30 to 130. The int64 cast then drops any fraction.
        const double grow = share > 0.0f ? std::ceil(need / share) : need;
        return static_cast<double>(static_cast<std::int64_t>(ClampCoordinate(current + grow)));
    };

    if (axis == 0)
    {
        if (overflow != 1)
            return minimum;
        // Wrapping is switched off before the natural width is read, and stays off unless the
        // fixed maximum below turns it back on.
        look->SetWrap(false);
        const double need = std::ceil(text->GetNaturalWidth() - static_cast<double>(box.width));
        if (need > 0.0)
        {
            minimum = std::max(minimum, grown(size.width, need, relative.width));
            // Up against a fixed maximum, the text wraps instead of growing further.
            const SizeLimit& maximum = mLayout->xMaxSize;
            // Only a fixed, positive maximum caps the label: with maximum 100 at scale 1.5 the cap
            // is 150, so a minimum of 180 becomes 150 and the text wraps.
            if (!maximum.useReference && maximum.absOffset > 0.0 && minimum > maximum.absOffset * scale)
            {
                minimum = maximum.absOffset * scale;
                look->SetWrap(true);
            }
        }
        return minimum;
    }
    if (overflow != 1 && overflow != 2)
        return minimum;
    // The height the text needs at the box's width, truncated to whole pixels; the y rule
    // therefore follows whatever wrap state the x axis set.
    const double height = text->GetHeightForWidth(TruncToInt32(box.width));
    const double need = std::ceil(height - static_cast<double>(box.height));
    if (need > 0.0)
        minimum = std::max(minimum, grown(size.height, need, relative.height));
    return minimum;
}

// Returns 1 when an axis changed, E_FAIL when a reference minimum failed on either axis (failure
// wins over 1), else S_OK.
NVRESULT LControl::ApplyMinSize(PointT<double>& position, SizeT<double>& size)
{
    if (!mLayout)
        return S_OK;
    const float scale = GetEffectiveScale();
    NVRESULT result = S_OK;
    bool failed = false;
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        const SizeLimit& limit = axis == 0 ? mLayout->xMinSize : mLayout->yMinSize;
        const float anchor = axis == 0 ? mLayout->xAnchor : mLayout->yAnchor;
        double& p = Along(position, axis);
        double& z = Along(size, axis);
        if (!limit.useReference)
        {
            // A fixed minimum is the design offset in pixels, raised further by the text the look
            // must show.
            const double minimum = ApplyLabelMinimum(axis, size, scale, limit.absOffset * scale);
            // The anchor goes along so the helper may move the position as well as grow the size.
            if (ApplyFixedMinimum(minimum, anchor, p, z))
                result = 1;
            continue;
        }
        // A reference minimum with no children is skipped and leaves the axis as computed.
        if (mChildren.Count() == 0)
            continue;
        std::int32_t first = 0;
        std::int32_t last = 0;
        LimitRange(*this, limit, first, last);
        const NVRESULT r =
            ApplyReferenceMinimum(GetChildrenExtent(first, last, axis), limit, anchor, scale, p, z);
        if (r == E_FAIL)
            failed = true;
        else if (r == 1)
            result = 1;
    }
    return failed ? E_FAIL : result;
}

// Same pass as ApplyMinSize with maximums, but a failing reference maximum is not reported: only 1
// or S_OK come back.
NVRESULT LControl::ApplyMaxSize(PointT<double>& position, SizeT<double>& size)
{
    if (!mLayout)
        return S_OK;
    const float scale = GetEffectiveScale();
    NVRESULT result = S_OK;
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        const SizeLimit& limit = axis == 0 ? mLayout->xMaxSize : mLayout->yMaxSize;
        const float anchor = axis == 0 ? mLayout->xAnchor : mLayout->yAnchor;
        double& p = Along(position, axis);
        double& z = Along(size, axis);
        if (!limit.useReference)
        {
            if (ApplyFixedMaximum(limit.absOffset * scale, anchor, p, z))
                result = 1;
            continue;
        }
        if (mChildren.Count() == 0)
            continue;
        std::int32_t first = 0;
        std::int32_t last = 0;
        LimitRange(*this, limit, first, last);
        if (ApplyReferenceMaximum(GetChildrenExtent(first, last, axis), limit, anchor, scale, p, z) == 1)
            result = 1;
    }
    return result;
}

// Farthest edge, along the axis, of the children from first to last in insertion order, in client
// coordinates, plus the look's border past the client area. An empty, negative or out-of-range
// start gives 0.
double LControl::GetChildrenExtent(std::int32_t first, std::int32_t last, std::int32_t axis)
{
    if (first < 0 || last < 0 || first > last)
        return 0.0;
    const std::int32_t count = static_cast<std::int32_t>(mChildren.Count());
    if (first >= count)
        return 0.0;
    // A last past the end is cut to the last child, so "Children" on a shrinking list stays in
    // range.
    last = std::min(last, count - 1);
    const bool x = axis == 0;
    const PointT<double> clientOffset = GetClientOffset();
    // Worked example: a client offset of 10 and a content origin of 30 give shift -20, so a child
    // at x 50 and width 40 reaches 70.
    const double shift = x ? clientOffset.x - mContentOriginX : clientOffset.y - mContentOriginY;
    double extent = 0.0;
    for (std::int32_t i = last; i >= first; --i)
    {
        const ControlRCPtr child = mChildren.GetAt(static_cast<std::uint32_t>(i), kInsertionOrder);
        // Over a range only clipped children count; a single named child counts whether it clips
        // or not.
        if (!child->IsClipped() && first != last)
            continue;
        // Every child counts where it is shown. A docked child's position already has the content
        // origin in it, so taking the origin off gives its place in an unscrolled client area.
        const RectT<double> rect = child->GetRect();
        const double farEdge = (x ? rect.x : rect.y) + shift + (x ? rect.width : rect.height);
        extent = std::max(extent, farEdge);
    }
    if (extent > kNoExtent)
    {
        if (const LLook* look = FindLook(-1))
        {
            const SizeT<std::int32_t> lookSize = look->GetSize();
            const RectT<std::int32_t>& client = look->GetClientRect();
            // Adds the look's border past the client area: a look 200 wide whose client area sits
            // at x 10 with width 170 adds 20. An extent of 0 gets no border.
            extent += x ? static_cast<double>(lookSize.width) - client.width - client.x
                        : static_cast<double>(lookSize.height) - client.height - client.y;
        }
    }
    return extent;
}

// Returns 1 when position and size are exactly the current ones, else S_OK.
NVRESULT LControl::SetBounds(const PointT<double>& position, const SizeT<double>& size)
{
    if (position.x == mX && position.y == mY && size.width == mWidth && size.height == mHeight)
        return 1;
    // Keeps a counted reference to this control for the rest of the call; it is also the child
    // handed to the parent at the end.
    const ControlRCPtr hold(this);
    UpdateClientArea();
    // The exact comparison above catches a move; only a size change of at least the tolerance
    // re-places children, so a pure move does not.
    const bool sizeChanged = std::fabs(size.width - mWidth) >= kSizeChangeTolerance ||
                             std::fabs(size.height - mHeight) >= kSizeChangeTolerance;

    // The old area is invalidated before the fields change and the new one after, so both places
    // are redrawn.
    Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
    if (mUnclippedDescendants > 0)
        InvalidateUnclippedDescendants();

    mX = position.x;
    mY = position.y;
    mWidth = size.width;
    mHeight = size.height;

    const float scale = GetEffectiveScale();
    // Every look gets the same rounded pixel size and the current scale.
    const SizeT<std::int32_t> rounded{RoundToInt32(mWidth), RoundToInt32(mHeight)};
    for (const RCPtr<LLook>& look : mLooks)
    {
        if (!look)
            continue;
        look->SetScale(scale);
        look->SetSize(rounded);
    }

    // The children that follow this control's size are placed again; their requests to place this
    // control in turn are not queued meanwhile, so the two cannot chase each other.
    if (sizeChanged && !mRecreatingChildren)
    {
        CFlagScope recreating(mRecreatingChildren);
        for (const ControlRCPtr& child : SnapshotChildren(*this))
            child->OnWindowResized(rounded);
        // Runs while mRecreatingChildren is raised, so the nested SetBounds skips the child pass
        // and the children's placement requests are not queued.
        if (mHasSizeLimits)
            CalculatePlacement();
    }

    // The parent is held by a counted copy for the rest of this branch.
    if (const ControlRCPtr parent = mParent)
    {
        // Later siblings may refer to this one; the first that moves carries the chain on itself.
        const std::int32_t index = parent->mChildren.IndexOf(this, kInsertionOrder);
        if (index >= 0)
        {
            for (std::uint32_t i = static_cast<std::uint32_t>(index) + 1; i < parent->mChildren.Count(); ++i)
            {
                const ControlRCPtr sibling = parent->mChildren.GetAt(i, kInsertionOrder);
                // Stops at the first sibling that moved or failed; one that moved has already
                // walked its own later siblings in its SetBounds.
                if (sibling->CalculatePlacement() != 1)
                    break;
            }
        }
        // Lets the parent re-place itself if its limits follow its children, and marks this
        // control in the parent's cached surface.
        parent->RequestPlacement(hold);
    }
    else if (mRootWindow && mRootWindow->GetRootControl().Get() == this)
    {
        // The window's client area follows its root control.
        const RectT<std::int32_t> window = mRootWindow->GetWindowRectCached();
        // Keeps the window's position and takes the root control's rounded size.
        mRootWindow->SetWindowRect({window.x, window.y, rounded.width, rounded.height});
    }

    // A control that collapsed to no width or height passes its focus to the parent.
    if ((mWidth <= 0.0 || mHeight <= 0.0) && mParent && HasOrContainsFocus())
        mParent->SetFocus(true);

    Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
    if (mUnclippedDescendants > 0)
        InvalidateUnclippedDescendants();
    CheckClientAreaChange();
    return S_OK;
}

// A parent whose size limits follow its children is queued on the top root window, or placed at
// once when there is none; while it is re-placing its children the request is dropped. The child
// is marked dirty in every case, and the result is always S_OK.
NVRESULT LControl::RequestPlacement(const ControlRCPtr& child)
{
    if (mHasSizeLimits && !mRecreatingChildren)
    {
        if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
            rootWindow->PushControl(ControlRCPtr(this));
        else
            CalculatePlacement();
    }
    AddChildToDirtyRegion(child);
    return S_OK;
}

// mPlacementUsesParent is set when any of the four references is Parent or Client; mHasSizeLimits
// is set only by reference limits, so fixed minimums and maximums never trigger re-placement from
// children.
void LControl::UpdatePlacementFlags()
{
    if (!mLayout)
        return;
    const auto usesParent = [](const PlacementReference& reference)
    {
        return reference.kind == ReferenceKind::Parent || reference.kind == ReferenceKind::Client;
    };
    mPlacementUsesParent = usesParent(mLayout->xPosition) || usesParent(mLayout->xSize) ||
                           usesParent(mLayout->yPosition) || usesParent(mLayout->ySize);
    mHasSizeLimits = mLayout->xMinSize.useReference || mLayout->yMinSize.useReference ||
                     mLayout->xMaxSize.useReference || mLayout->yMaxSize.useReference;
}

// The layout stores design units; the offsets come back in pixels, so a stored 50 at scale 2 reads
// as 100.
NVRESULT LControl::GetPlacement(std::int32_t axis, PositionPlacement& position, PlacementReference& size)
{
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    if (!mLayout)
        return E_FAIL;
    mLayout->GetPlacement(axis, position, size);
    const float scale = GetEffectiveScale();
    position.absOffset *= scale;
    size.absOffset *= scale;
    return S_OK;
}

// Stores the offsets in design units, re-places the control and returns 1 when what reads back,
// scaled again, differs from what was given.
NVRESULT LControl::SetPlacement(std::int32_t axis, const PositionPlacement& position,
                                const PlacementReference& size)
{
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    if (!mLayout)
        return E_FAIL;
    PositionPlacement storedPosition = position;
    PlacementReference storedSize = size;
    const float scale = GetEffectiveScale();
    if (scale != 1.0f)
    {
        storedPosition.absOffset /= scale;
        storedSize.absOffset /= scale;
    }
    // The drawing order depends on the docking.
    if (position.docked != (axis == 0 ? mLayout->dockedX : mLayout->dockedY) && mParent)
        mParent->mChildren.OrderChanged();
    mLayout->SetPlacement(axis, storedPosition, storedSize);
    UpdatePlacementFlags();
    CalculatePlacement();

    PositionPlacement readPosition;
    PlacementReference readSize;
    GetPlacement(axis, readPosition, readSize);
    return readPosition == position && readSize == size ? S_OK : 1;
}

// Both axes are stored before a single placement, so no intermediate state with one axis updated
// is ever applied.
NVRESULT LControl::SetPlacements(const PositionPlacement& xPosition, const PlacementReference& xSize,
                                 const PositionPlacement& yPosition, const PlacementReference& ySize)
{
    if (!mLayout)
        return E_FAIL;
    PositionPlacement positions[2] = {xPosition, yPosition};
    PlacementReference sizes[2] = {xSize, ySize};
    const float scale = GetEffectiveScale();
    if (scale != 1.0f)
    {
        for (std::int32_t axis = 0; axis < 2; ++axis)
        {
            positions[axis].absOffset /= scale;
            sizes[axis].absOffset /= scale;
        }
    }
    // Any change of docking on either axis reorders the parent's children.
    if ((xPosition.docked != mLayout->dockedX || yPosition.docked != mLayout->dockedY) && mParent)
        mParent->mChildren.OrderChanged();
    mLayout->SetPlacement(0, positions[0], sizes[0]);
    mLayout->SetPlacement(1, positions[1], sizes[1]);
    UpdatePlacementFlags();
    CalculatePlacement();

    PositionPlacement readPosition[2];
    PlacementReference readSize[2];
    GetPlacement(0, readPosition[0], readSize[0]);
    GetPlacement(1, readPosition[1], readSize[1]);
    return readPosition[0] == xPosition && readSize[0] == xSize && readPosition[1] == yPosition &&
                   readSize[1] == ySize
               ? S_OK
               : 1;
}

// Both limits come back with their offsets in pixels; the reference parts are returned as stored.
NVRESULT LControl::GetSizeLimits(std::int32_t axis, SizeLimit& minimum, SizeLimit& maximum)
{
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    if (!mLayout)
        return E_FAIL;
    minimum = axis == 0 ? mLayout->xMinSize : mLayout->yMinSize;
    maximum = axis == 0 ? mLayout->xMaxSize : mLayout->yMaxSize;
    const float scale = GetEffectiveScale();
    minimum.absOffset *= scale;
    maximum.absOffset *= scale;
    return S_OK;
}

// Mirrors SetPlacement for size limits: stored in design units, flags refreshed, control
// re-placed, 1 when the read-back differs.
NVRESULT LControl::SetSizeLimits(std::int32_t axis, const SizeLimit& minimum, const SizeLimit& maximum)
{
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    if (!mLayout)
        return E_FAIL;
    SizeLimit storedMinimum = minimum;
    SizeLimit storedMaximum = maximum;
    const float scale = GetEffectiveScale();
    if (scale != 1.0f)
    {
        storedMinimum.absOffset /= scale;
        storedMaximum.absOffset /= scale;
    }
    (axis == 0 ? mLayout->xMinSize : mLayout->yMinSize) = storedMinimum;
    (axis == 0 ? mLayout->xMaxSize : mLayout->yMaxSize) = storedMaximum;
    UpdatePlacementFlags();
    CalculatePlacement();

    SizeLimit readMinimum;
    SizeLimit readMaximum;
    GetSizeLimits(axis, readMinimum, readMaximum);
    return readMinimum == minimum && readMaximum == maximum ? S_OK : 1;
}

// A size fixed in pixels, with no reference minimum, sibling size, relative part or overflowing
// text, is returned directly. Otherwise the control is placed once with no size of its own,
// measured and placed again as it was. Failing queries give the current extent.
double LControl::GetPreferredExtent(std::int32_t axis)
{
    SizeLimit minimum;
    SizeLimit maximum;
    PositionPlacement position;
    PlacementReference size;
    if (GetSizeLimits(axis, minimum, maximum) != S_OK || GetPlacement(axis, position, size) != S_OK)
        return axis == 0 ? mWidth : mHeight;
    const LLook* look = FindLook(-1);
    const bool textDecides = (axis == 0 ? mOverflowX : mOverflowY) != 0 && look && look->GetDescriptor() &&
                             look->GetDescriptor()->GetEffectiveText();
    const bool followsContent =
        minimum.useReference || size.kind == ReferenceKind::Sibling || size.relOffset != 0.0f || textDecides;
    if (!followsContent)
        return size.absOffset;
    // Placed with no size of its own, only the minimum rules act: that is the size it asks for.
    SetPlacement(axis, position, {ReferenceKind::Self, String(), 0.0f, 0.0});
    const double preferred = axis == 0 ? mWidth : mHeight;
    SetPlacement(axis, position, size);
    return preferred;
}

SizeT<double> LControl::GetPreferredSize()
{
    return {GetPreferredExtent(0), GetPreferredExtent(1)};
}

// With a fixed maximum on the axis, returns that maximum in pixels; with a reference maximum or a
// failing query, the current extent.
double LControl::GetMinimumExtent(std::int32_t axis)
{
    SizeLimit minimum;
    SizeLimit maximum;
    if (GetSizeLimits(axis, minimum, maximum) == S_OK && !maximum.useReference)
        return maximum.absOffset;
    return axis == 0 ? mWidth : mHeight;
}

SizeT<double> LControl::GetMinimumSize()
{
    return {GetMinimumExtent(0), GetMinimumExtent(1)};
}

// Returns the resulting clip state. Without a layout nothing changes and the current state is
// returned; the same value again returns at once.
bool LControl::SetClip(bool clip)
{
    if (!mLayout)
        return IsClipped();
    if (mLayout->clip == clip)
        return clip;
    // Switching clipping on, the part outside the parent goes: invalidate it while it still counts.
    if (clip)
        Invalidate({0.0, 0.0, mWidth, mHeight}, false);
    mLayout->clip = clip;
    if (mParent)
    {
        mParent->mChildren.OrderChanged();
        // The ancestors count this control among their unclipped descendants only while it does
        // not clip.
        mParent->AddUnclippedDescendants(clip ? -1 : 1);
        // With a parent, switching on has already invalidated above, so it returns here.
        if (clip)
            return clip;
    }
    // Switching off invalidates after the change, so the part now drawn outside the parent is
    // redrawn.
    if (!clip)
        Invalidate({0.0, 0.0, mWidth, mHeight}, clip);
    return clip;
}

// --- Geometry queries -------------------------------------------------------------------------

LLook* LControl::FindLook(std::int32_t index) const
{
    if (index >= 0 && static_cast<std::size_t>(index) < mLooks.size())
        return mLooks[static_cast<std::size_t>(index)].Get();
    for (std::size_t i = 0; i < mLooks.size() && i < mLookWeights.size(); ++i)
    {
        if (mLooks[i] && mLookWeights[i] > 0.0f)
            return mLooks[i].Get();
    }
    for (const RCPtr<LLook>& look : mLooks)
    {
        if (look)
            return look.Get();
    }
    return nullptr;
}

// Without a look the client area is the whole control at the origin.
RectT<double> LControl::GetLookRect(std::int32_t lookIndex) const
{
    if (const LLook* look = FindLook(lookIndex))
        return ToDoubleRect(look->GetClientRect());
    return {0.0, 0.0, mWidth, mHeight};
}

// Shown means visible in the layout, or no layout, and a positive width and height; with
// includeAncestors every ancestor must be shown too.
bool LControl::IsVisible(bool includeAncestors) const
{
    for (const LControl* control = this; control != nullptr; control = control->mParent.Get())
    {
        const bool shown = (!control->mLayout || control->mLayout->visible) && control->mWidth > 0.0 &&
                           control->mHeight > 0.0;
        if (!shown)
            return false;
        if (!includeAncestors)
            break;
    }
    return true;
}

PointT<double> LControl::GetOriginInRoot() const
{
    const PointT<double> offset = GetRootToLocalOffset();
    return {-offset.x, -offset.y};
}

// Converts a point in other's coordinates into this control's by adding other's rounded root
// origin and taking off this one's. Worked example: other at (10,20), this at (40,5), point (3,3)
// gives (-27,18). Null other returns the point unchanged.
PointT<double> LControl::GetOffsetTo(const LControl* other, const PointT<double>& point) const
{
    if (!other)
        return point;
    const PointT<double> from = other->GetOriginInRoot();
    const PointT<double> to = GetOriginInRoot();
    return {point.x + RoundCoordinate(from.x) - RoundCoordinate(to.x),
            point.y + RoundCoordinate(from.y) - RoundCoordinate(to.y)};
}

// Union of the undocked children's rectangles, rounded to integers and summed in 64 bits so far
// edges cannot overflow. No undocked child gives {0,0,0,0}; {0,0,10,10} and {5,20,10,5} give
// {0,0,15,25}.
RectT<double> LControl::GetChildrenBounds() const
{
    bool any = false;
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    for (std::uint32_t i = mChildren.Count(); i-- > 0;)
    {
        const ControlRCPtr child = mChildren.GetAt(i, kInsertionOrder);
        if (IsDockedOnSomeAxis(*child))
            continue;
        const RectT<std::int32_t> r = ToInt32Rect(child->GetRect());
        const std::int64_t r0 = r.x;
        const std::int64_t b0 = r.y;
        const std::int64_t r1 = r0 + r.width;
        const std::int64_t b1 = b0 + r.height;
        left = any ? std::min(left, r0) : r0;
        top = any ? std::min(top, b0) : b0;
        right = any ? std::max(right, r1) : r1;
        bottom = any ? std::max(bottom, b1) : b1;
        any = true;
    }
    return {static_cast<double>(left), static_cast<double>(top), static_cast<double>(right - left),
            static_cast<double>(bottom - top)};
}

// Client size only, clamped, with the origin at zero.
RectT<double> LControl::GetContentSize()
{
    const RectT<double> client = GetLookRect(-1);
    return {0.0, 0.0, ClampCoordinate(client.width), ClampCoordinate(client.height)};
}

RectT<double> LControl::GetClientRectInParent()
{
    const RectT<double> client = GetLookRect(-1);
    // The client area's size placed at the current scroll origin.
    return {mContentOriginX, mContentOriginY, client.width, client.height};
}

RectT<double> LControl::GetScrollRect(const ControlRCPtr&)
{
    // Any child may be scrolled anywhere: the rectangle has no bound.
    return {0.0, 0.0, kMaxCoordinate, kMaxCoordinate};
}

// --- Invalidation -----------------------------------------------------------------------------

void LControl::Invalidate(const RectT<double>& rect, bool clip)
{
    // Each rectangle grows by one pixel on every side, so {10,10,20,20} becomes {9,9,22,22}, and
    // is handed on in both window and local coordinates.
    Platform::CheckUserInterfaceThread("LControl::Invalidate");
    const RectT<double> inflated{rect.x - 1.0, rect.y - 1.0, rect.width + 2.0, rect.height + 2.0};
    const PointT<double> origin = GetOriginInRoot();
    InvalidateLocal({inflated.x + origin.x, inflated.y + origin.y, inflated.width, inflated.height}, clip,
                    inflated);
}

// Climbs from this control to the root: each level marks its cached surface, clips to its parent
// when asked, converts to the parent's coordinates and recurses. The window rectangle is carried
// up unchanged; the root marks its backdrop and window.
void LControl::InvalidateLocal(const RectT<double>& windowRect, bool clip, const RectT<double>& localRect)
{
    // What a cached surface shows of the rectangle must be drawn into it again, except while the
    // surface itself is being scrolled or resized (that path marks what it exposes itself).
    if (mHasCachedSurface && !mClientSnapshotValid && !mScrollInProgress)
    {
        // The window rectangle in this control's content coordinates: root to local, then the
        // scroll origin added.
        const PointT<double> toLocal = GetRootToLocalOffset();
        const RectT<double> content{windowRect.x + toLocal.x + mContentOriginX,
                                    windowRect.y + toLocal.y + mContentOriginY, windowRect.width,
                                    windowRect.height};
        // Only content the cache covers is marked for redrawing into it.
        if (mCacheCovered.HitTest(content, {0.0, 0.0}))
            mCacheInvalid.AddRectD(content);
    }
    // An invisible control passes nothing on.
    if (!IsVisible(false))
        return;

    RectT<double> local = localRect;
    bool cut = false;
    // Clipping happens only when the caller asks and this control clips. The bounds are the
    // parent's whole rectangle in this control's coordinates: with the control at (30,40) in a
    // 100x100 parent, no client offset or scroll, bounds are {-30,-40,100,100}, and {60,50,20,20}
    // is cut to {60,50,10,10}.
    if (clip && IsClipped())
    {
        RectT<double> bounds{0.0, 0.0, mWidth, mHeight};
        if (mParent)
        {
            const PointT<double> client = mParent->GetClientOffset();
            bounds = {-(mX - mParent->mContentOriginX + client.x),
                      -(mY - mParent->mContentOriginY + client.y), mParent->mWidth, mParent->mHeight};
        }
        else if (mRootWindow)
        {
            const RectT<std::int32_t> window = mRootWindow->GetWindowRectCached();
            bounds = {-mX, -mY, static_cast<double>(window.width), static_cast<double>(window.height)};
        }
        local = Overlap(local, bounds);
        if (HasNoArea(local))
            return;
        // Passed up as the parent's clip argument, so a rectangle from a control that does not
        // clip climbs uncut past every ancestor.
        cut = true;
    }

    if (mParent)
    {
        const PointT<double> client = mParent->GetClientOffset();
        // Local coordinates to the parent's: plus this control's position, less the parent's
        // scroll origin, plus the parent's client offset.
        const RectT<double> inParent{local.x + mX - mParent->mContentOriginX + client.x,
                                     local.y + mY - mParent->mContentOriginY + client.y, local.width,
                                     local.height};
        mParent->InvalidateLocal(windowRect, cut, inParent);
        return;
    }
    RectT<double> window = windowRect;
    if (cut)
    {
        // The cut rectangle is in this control's coordinates; the window's are offset by its place.
        window = Overlap(window, {local.x + mX, local.y + mY, local.width, local.height});
        if (HasNoArea(window))
            return;
    }
    // The backdrop lies in the window's coordinates, as the control's rectangle does.
    mChangedSinceWhole = mChangedSinceWhole || mKeepsBackdrop;
    if (mBackdrop)
    {
        const RectT<std::int32_t> part = ToInt32Rect(window);
        // The region takes left, top, right and bottom rather than a width and height.
        mBackdropInvalid.AddRect(part.x, part.y, part.x + part.width, part.y + part.height);
    }
    if (!mRootWindow)
        return;
    // A root without a window keeps only its backdrop marks.
    mRootWindow->InvalidateControlRect(ToInt32Rect(window));
}

// With no unclipped descendants, only this control itself is invalidated, and only when it does
// not clip; otherwise every collected descendant invalidates its own full area.
void LControl::InvalidateUnclippedDescendants()
{
    if (mUnclippedDescendants < 1)
    {
        if (!IsClipped())
            Invalidate({0.0, 0.0, mWidth, mHeight}, false);
        return;
    }
    ControlArray unclipped;
    CollectUnclippedDescendants(unclipped, true, true);
    for (std::uint32_t i = unclipped.GetCount(); i-- > 0;)
    {
        const ControlRCPtr control = *unclipped.GetAt(i);
        const RectT<double> rect = control->GetRect();
        control->Invalidate({0.0, 0.0, rect.width, rect.height}, control->IsClipped());
    }
}

// Marks a child's rectangle, shifted into content coordinates by the scroll origin, in the cached
// surface. While the content is scrolling or a client snapshot is valid, only docked children are
// marked.
void LControl::AddChildToDirtyRegion(const ControlRCPtr& child)
{
    if (!mHasCachedSurface || !child)
        return;
    if ((mScrollInProgress || mClientSnapshotValid) && !IsDockedOnSomeAxis(*child))
        return;
    RectT<std::int32_t> rect = ToInt32Rect(child->GetRect());
    rect.x += RoundToInt32(mContentOriginX);
    rect.y += RoundToInt32(mContentOriginY);
    if (mCacheCovered.HitTest(ToDoubleRect(rect), {0.0, 0.0}))
        mCacheInvalid.AddRect(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
}

// Takes a rectangle in content coordinates. Worked example for the window part: scroll origin
// (0,100) and client {5,5,90,90} turn {0,120,50,10} into {5,25,50,10}, cut to the client area,
// then grown by a pixel to {4,24,52,12}.
void LControl::InvalidateContentRect(const RectT<double>& rect, bool alsoWindow)
{
    if (mCacheCovered.HitTest(rect, {0.0, 0.0}))
        mCacheInvalid.AddRectD(rect);
    if (!alsoWindow)
        return;
    // Content coordinates to this control's: less the content origin, plus the client area's place.
    const RectT<double> client = GetLookRect(-1);
    RectT<double> local{rect.x - mContentOriginX + client.x, rect.y - mContentOriginY + client.y, rect.width,
                        rect.height};
    local = Overlap(local, client);
    local = {local.x - 1.0, local.y - 1.0, local.width + 2.0, local.height + 2.0};
    const PointT<double> origin = GetOriginInRoot();
    InvalidateLocal({local.x + origin.x, local.y + origin.y, local.width, local.height}, true, local);
}

// --- Scrolling --------------------------------------------------------------------------------

const PointT<double>& LControl::SetScrollOffset(const PointT<double>& origin)
{
    const ControlRCPtr hold(this);
    {
        CFlagScope scrolling(mScrollInProgress);
        const PointT<double> next{RoundCoordinate(origin.x), RoundCoordinate(origin.y)};
        if (next.x != mContentOriginX || next.y != mContentOriginY)
        {
            // The unclipped controls are drawn by the root window apart from their parents: their
            // old places go now.
            InvalidateUnclippedDescendants();
            const PointT<double> previous{mContentOriginX, mContentOriginY};
            mContentOriginX = next.x;
            mContentOriginY = next.y;

            for (const ControlRCPtr& child : SnapshotChildren(*this))
            {
                // Raised only around a docked child's notification and lowered after each one.
                mNotifyingDockedChild = IsDockedOnSomeAxis(*child);
                child->OnParentScrolled(previous, next);
                mNotifyingDockedChild = false;
            }
            Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
            // Runs with mScrollInProgress still raised, so InvalidateLocal leaves the cache's
            // dirty region to this path.
            SyncCachedSurfaceOrigin(previous, next);
            PostNotificationNamed(L"NID_SCROLL_OFFSET_CHANGE");

            // The content moved under a resting pointer: the control under it may be another now.
            const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
            if (rootWindow && rootWindow->GetHoverControl())
            {
                const PointT<std::int32_t> pointer = rootWindow->GetMousePosition();
                const PointT<double> place = GetOriginInRoot();
                // The pointer in this control's coordinates: a pointer at (150,80) over a control
                // whose root origin is (100,50) gives (50,30).
                const double x = RoundCoordinate(pointer.x - RoundCoordinate(place.x));
                const double y = RoundCoordinate(pointer.y - RoundCoordinate(place.y));
                if (x >= 0.0 && y >= 0.0 && x < mWidth && y < mHeight)
                {
                    PointT<std::int32_t> local;
                    // Called for its effect on the window; the found point is not used here.
                    rootWindow->FindControlAt(pointer, local, true);
                }
            }
        }
    }
    // The reference stays valid until the next call overwrites it; the origin is returned even
    // when nothing changed.
    mScrollOffsetResult = {mContentOriginX, mContentOriginY};
    return mScrollOffsetResult;
}

// Undocked controls do nothing here and return S_OK.
NVRESULT LControl::OnParentScrolled(const PointT<double>&, const PointT<double>&)
{
    // A docked control keeps its place in view: its placement adds the new content origin.
    if (IsDockedOnSomeAxis(*this))
        CalculatePlacement();
    return S_OK;
}
} // namespace NV

#pragma once
// LControl: the one base class of every control, panel, dialog and of the main window.
//
// A control is a node of a tree: it owns its children through its ChildControlList, knows its
// parent and, at the top of a tree, the root window that hosts it (IRootWindow). It is at the
// same time a notification client (it subscribes to other objects' notifications and routes them
// to member handlers through its handler table), a distributor (it posts "NID_..." notifications
// about itself), a taggable object and an input target that the root window feeds.
//
// Ownership. A control is held by RCPtr<LControl> everywhere. It holds references to itself
// through three kinds of cycle, each booked as a self reference: every child's parent link, the
// menu-item updater's reference, and every subscription it holds as a client. When the last
// reference from outside goes, OnLastRelease cuts the cycles (the updater first, then the
// children, then the subscriptions), so a tree whose only outside reference is released is
// dismantled completely.
//
// Re-entrancy. A synchronous post (PostNotification, PostNotificationNamed, PostNamedNotification
// to a receiver that may do anything) runs the receivers before it returns, and a receiver may let
// the last outside reference to the control go: close the dialog, empty the list, remove the
// control from its parent. The post itself holds the control only while it dispatches, so when it
// returns the control may be gone. A member that touches `this` (its fields, its virtual members,
// its children) after such a post, directly or through a call that posts, therefore holds itself
// first, for the rest of its body:
//
//     const ControlRCPtr hold(this);
//     PostNotificationNamed(NID_VALUE_CHANGE, payload);
//     UpdateConditions(); // safe: the hold keeps the control until the member returns
//
// A member that posts as its last act needs no hold; one that cannot tell whether a callee posts
// takes it. A class of another base holds itself through its own pointer type the same way.
// ControlReleasedInItsPostTest checks the rule for every registered control class.
//
// The numbers in the comments of the virtual operations are their positions in the order in
// which they are declared. Many bodies here are the base's plain answers: the placement, drawing, looks,
// input, focus, drag and value code fills them in its own sources.
//
// Index of this header: fields of other parts' state blocks are grouped by subject after the
// operations; ChildControlList and LMenuItemUpdater follow the class.
//
// All of this runs on the user-interface thread.
#include "ControlBase/EventParams.h"
#include "ControlBase/IRootWindow.h"
#include "ControlBase/UITarget.h"
#include "Notification/LNotificationClient.h"
#include "Notification/LNotificationDistributor.h"
#include "Notification/LNotificationHandler.h"
#include "ObjectBase/LHolder.h"
#include "ObjectBase/RCPtr.h"
#include "Renderer/NativeHandles.h"
#include "System/KeyCode.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Graphics/RectRegion.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace NV
{
class LControl;
class LControlDescriptor;
class LControlIdentifier;
class LCreateParamTable;
class LSkinDescriptor;
class LSkinIdentifier;
class LBitmap;
class LFont;
class LGlobalHotKeyManager;
class LKeyParam;
class LLayoutDescriptor;
class LLook;
class LLookTextDescriptor;
class LMenuDescriptor;
class LMenuItemUpdater;
class LNotificationCenter;
class LRenderContextInfo;
class LRenderer;
class LStringTable;
class LVisualPart;
struct MenuItemState;
struct PlacementReference;
struct PositionPlacement;
struct SizeLimit;

using ControlRCPtr = RCPtr<LControl>;
using ControlArray = RCPtrArray<LControl, 1, 0>;

class LControl : public LNotificationClient,
                 public LNotificationDistributor,
                 public LTaggableObject,
                 public UITarget
{
public:
    using String = StringT<wchar_t, char>;
    using Handlers = LNotificationHandler<LControl>;
    using HandlerMember = Handlers::Member;

    // The three orders of the children: insertion, drawing and Tab.
    enum ChildOrder : std::int32_t
    {
        kInsertionOrder = 0,
        kDrawingOrder = 1,
        kTabOrder = 2,
    };

    // The children. Names are unique among siblings, compared exactly. The drawing order puts
    // clipped children before unclipped ones, then those docked on fewer axes first, then
    // ascending z-order, then insertion; the Tab order sorts by ascending Tab stop (negative ones
    // first), then insertion. Both are index arrays rebuilt only when a change count moved.
    class ChildControlList
    {
    public:
        explicit ChildControlList(LControl* owner) : mOwner(owner) {}
        ChildControlList(const ChildControlList&) = delete;
        ChildControlList& operator=(const ChildControlList&) = delete;
        virtual ~ChildControlList();

        // E_INVALIDARG for none; E_FAIL, with nothing changed, when a sibling has the same name;
        // else 0. The child's parent becomes the owner (booked as the owner's self reference).
        NVRESULT Add(const ControlRCPtr& child);
        // The insertion index the child had, or -1 when it is not in the list.
        std::int32_t Remove(const ControlRCPtr& child);
        // Removes every child, last first: 0 when some child was removed, 1 when it was empty.
        NVRESULT RemoveAll();
        // The child at the index of an order. Raises "Runtime Error" for an index at or beyond
        // the count, and for an unknown order.
        ControlRCPtr GetAt(std::uint32_t index, std::int32_t order);
        ControlRCPtr GetAt(std::uint32_t index, std::int32_t order) const;
        // The child at an insertion index below Count(), without a counted copy: for walks that
        // only look at the children.
        const ControlRCPtr& InsertedAt(std::uint32_t index) const { return mItems[index]; }
        // The child's position in the order, searched from the last to the first; -1 when absent.
        std::int32_t IndexOf(const LControl* child, std::int32_t order) const;
        // 1 when the name is the child's already; E_FAIL when a sibling has it; E_INVALIDARG when
        // the child is not in the list; else 0 after renaming it and every placement reference
        // of the later siblings that named it.
        NVRESULT RenameChild(const ControlRCPtr& child, const String& name);
        std::uint32_t Count() const { return static_cast<std::uint32_t>(mItems.size()); }
        // Called when a child's clip, docking, z-order or Tab stop changed.
        void OrderChanged() { ++mChangeCount; }

    private:
        void Resort() const;
        // Both GetAt forms, each raising with its own line numbers.
        ControlRCPtr GetAtRaising(std::uint32_t index, std::int32_t order, int rangeLine,
                                  int orderLine) const;

        std::vector<ControlRCPtr> mItems;
        mutable std::vector<std::uint32_t> mTabOrder;
        mutable std::vector<std::uint32_t> mDrawOrder;
        std::int32_t mChangeCount = 1;
        mutable std::int32_t mSortedAt = 0;
        LControl* const mOwner;
    };

    // The parent may be empty; the control is added to it (a name clash leaves it without one).
    LControl(const ControlRCPtr& parent, const String& name);
    ~LControl() override;
    LControl(const LControl&) = delete;
    LControl& operator=(const LControl&) = delete;

    // --- Counted-object operations -------------------------------------------------------------
    // The self-reference step: OnLastRelease.
    NVRESULT ReleaseSelfReferences() override;
    // 0 when the control is then free of self references with one reference left; else E_FAIL.
    NVRESULT OnLastRelease();

    // --- Overridable operations ----------------------------------------------------------------
    // Looks up (sender, identifier) in the handler table and calls the member; nothing before
    // the control is created (mCreated) or without a table. The answer is always 0.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    // Erases the handler entry, then the client's own unregistration.
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // 0 when the text changed (the control is re-placed when its size follows the text), 1
    // when it was the text already.
    virtual NVRESULT SetText(const String& text);
    virtual double SetValue(double value);
    // Called by SetValue when the normalised value changed, before the change is posted.
    virtual void OnValueChanged();
    virtual NVRESULT SetRange(double minimum, double maximum, std::int32_t scaleType);
    virtual void UpdateClientArea();
    virtual void CheckClientAreaChange();
    virtual void SyncCachedSurfaceOrigin(const PointT<double>& oldOrigin, const PointT<double>& newOrigin);
    virtual void AddChildToDirtyRegion(const ControlRCPtr& child);
    virtual double GetPreferredExtent(std::int32_t axis);
    virtual SizeT<double> GetPreferredSize();
    virtual double GetMinimumExtent(std::int32_t axis);
    virtual SizeT<double> GetMinimumSize();
    virtual bool SetClip(bool clip);
    virtual const PointT<double>& SetScrollOffset(const PointT<double>& origin);
    virtual RCPtr<LStringTable> GetStringTable();
    virtual bool IsEditTarget();
    // This control when it is an edit target, else the parent's answer, else none.
    virtual ControlRCPtr GetEditTarget();
    virtual bool GetEditCapabilities(std::int32_t operation);
    // Raises "Logic Error": a class that offers editing overrides it.
    virtual NVRESULT PerformEdit(std::int32_t operation);
    virtual NVRESULT SetDragMode(std::int32_t mode, std::int32_t axes);
    virtual void OnDragStart();
    virtual void UpdateDragMetrics();
    virtual void OnDrag(const RCPtr<LPointWithModifiersParam>& point);
    virtual void OnDragMoved();
    virtual void OnDragEnd();
    virtual ControlRCPtr FindAcceptingAncestor(const ControlRCPtr& dragged, const PointT<double>& rootPoint);
    virtual bool AcceptsDraggedControl(const ControlRCPtr& dragged);
    virtual std::uint32_t GetAutoScrollEdges(const ControlRCPtr& dragged);
    virtual RectT<double> GetScrollRect(const ControlRCPtr& control);
    virtual RectT<double> GetContentSize();
    virtual std::uint32_t GetDragLimits(RectT<double>& rect);
    virtual void OnDragEnter(const ControlRCPtr& dragged);
    virtual void OnDragOver(const ControlRCPtr& dragged, const PointT<double>& rootPoint);
    virtual void OnDragLeave(const ControlRCPtr& dragged);
    virtual NVRESULT OnDrop(const ControlRCPtr& dragged);
    virtual NVRESULT SetFocus(bool forward);
    virtual void SetNotFocusable(bool notFocusable);
    virtual bool CanTakeFocus();
    virtual void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions);
    // Takes the control out of its tree: hidden, clipped, capture and idle requests given
    // up; with a parent the answer of SetParent(none), else 0 after the root window is cleared.
    virtual NVRESULT Detach();
    // Every child's, last to first.
    virtual void ProcessRootWindowReleased();
    // Subscribes again to "NID_IDLE" of the root window now reachable while idle ticks are
    // requested (the request count drops to 0 when that fails); then every child's, last first.
    virtual void ProcessRootWindowAquired();
    virtual void OnChildRemoved(const ControlRCPtr& child, std::int32_t formerIndex);
    virtual bool SetVisible(bool visible);
    virtual bool IsFullyTransparent(const PointT<std::int32_t>& point);
    virtual std::uint32_t GetLookColor(const PointT<std::int32_t>& point, std::uint32_t lookIndex);
    // 1, not handled; the record is left as the menu filled it.
    virtual NVRESULT QueryMenuItemState(const RCPtr<LMenuDescriptor>& menu, std::int32_t index,
                                        const String& command, MenuItemState& state);
    // The context menu; empty without one.
    virtual RCPtr<LMenuDescriptor> GetContextMenuRef();
    virtual void OnContextMenuShowing(const ControlRCPtr& popup);
    virtual String GetLookIndexName(std::uint32_t index);
    virtual NVRESULT SelectLook(std::uint32_t index);
    virtual std::int32_t AddLook(const RCPtr<LLook>& look);
    // Offered the window's rectangle at the control's size when a top-level control takes its skin
    // anew; 1 moves and sizes the window to it. The base answers 0: the window stays as it is.
    virtual NVRESULT TakesWindowRectOnReapply();
    virtual void SetEnabled(bool enabled);
    virtual NVRESULT CreateFromDescriptor(const RCPtr<LControlDescriptor>& descriptor);
    // Draws the control into the dirty region; unclipped descendants are appended to the list
    // and drawn later by the root window (unclipped pass).
    virtual NVRESULT Draw(const RCPtr<LRenderer>& renderer, const RectRegion& region, ControlArray& unclipped,
                          bool unclippedPass);
    virtual void InvalidateLocal(const RectT<double>& windowRect, bool clip, const RectT<double>& localRect);
    virtual void Invalidate(const RectT<double>& rect, bool clip);
    virtual ControlRCPtr FindControlAt(const PointT<std::int32_t>& point, bool accept,
                                       PointT<std::int32_t>& found, std::int32_t& zOrder);
    virtual void OnFontReset();
    virtual NVRESULT RequestFocusFromChild(const ControlRCPtr& child);
    virtual void OnLButtonDown(const RCPtr<LMouseButtonParam>& button);
    virtual void OnLButtonUp(const RCPtr<LMouseButtonParam>& button);
    virtual void OnMButtonDown(const RCPtr<LMouseButtonParam>& button);
    virtual void OnMButtonUp(const RCPtr<LMouseButtonParam>& button);
    virtual void OnRButtonDown(const RCPtr<LMouseButtonParam>& button);
    virtual void OnRButtonUp(const RCPtr<LMouseButtonParam>& button);
    virtual void MoveHook(const RCPtr<LPointWithModifiersParam>& point);
    virtual NVRESULT HandleMouseWheel(const RCPtr<LMouseWheelParam>& wheel);
    virtual NVRESULT HandleMouseWheelOther(const RCPtr<LMouseWheelParam>& wheel);
    virtual NVRESULT OnClick(const RCPtr<LMouseButtonParam>& button);
    virtual NVRESULT OnLeftClick(const RCPtr<LMouseButtonParam>& button);
    virtual NVRESULT OnMiddleClick(const RCPtr<LMouseButtonParam>& button);
    virtual NVRESULT OnRightClick(const RCPtr<LMouseButtonParam>& button);
    virtual void LeftClicked(const RCPtr<LMouseButtonParam>& button);
    virtual void MiddleClicked(const RCPtr<LMouseButtonParam>& button);
    virtual void RightClicked(const RCPtr<LMouseButtonParam>& button);
    virtual bool HitTestPoint(const PointT<std::int32_t>& point);
    virtual ControlRCPtr GetNextFocusChild(const ControlRCPtr& child, bool backwards);
    virtual NVRESULT UpdateFont();
    virtual NVRESULT OnScaleChanged(float oldScale, float newScale);
    virtual NVRESULT OnKeyHook(const RCPtr<LKeyParam>& key);
    virtual NVRESULT DispatchSiblingKey(const RCPtr<LKeyParam>& key);
    virtual NVRESULT BubbleKey(const RCPtr<LKeyParam>& key);
    virtual NVRESULT MoveFocus(const RCPtr<LKeyParam>& key);
    virtual void SortListenersByChildOrder(const RCPtr<LKeyParam>& key, ControlArray& listeners,
                                           Array<std::int32_t>& order);
    virtual NVRESULT OnParentScrolled(const PointT<double>& oldOrigin, const PointT<double>& newOrigin);
    virtual NVRESULT RequestPlacement(const ControlRCPtr& child);
    virtual void OnIdle();
    virtual NVRESULT DrawHookA(const RCPtr<LRenderer>& renderer);
    virtual NVRESULT DrawHookB(const RCPtr<LRenderer>& renderer);
    virtual NVRESULT CreateChildControls(const RCPtr<LControlDescriptor>& descriptor);
    virtual NVRESULT Initialize();
    virtual NVRESULT ApplyCommonCreateParams();
    virtual NVRESULT CreateInParent(ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor);
    virtual NVRESULT OnCreated();
    virtual String GetToolTipText();
    virtual NVRESULT ShowToolTip(bool show);
    virtual RectT<double> GetClientRectInParent();

    // --- Input target (UITarget) ---------------------------------------------------------------
    NVRESULT OnMouseEnter() override;
    NVRESULT OnMouseMove(const RCPtr<LPointWithModifiersParam>& point) override;
    NVRESULT OnMouseDown(const RCPtr<LMouseButtonParam>& button) override;
    NVRESULT OnMouseUp(const RCPtr<LMouseButtonParam>& button) override;
    NVRESULT OnMouseLeave() override;
    NVRESULT BeginMouseCapture(std::int32_t button, std::int32_t x, std::int32_t y) override;
    // Gives the capture up: the flag is cleared and the root window forgets the control.
    NVRESULT OnCaptureLost() override;
    NVRESULT OnKey(const RCPtr<LKeyParam>& key) override;
    NVRESULT OnMouseWheel(const RCPtr<LMouseWheelParam>& wheel) override;
    NVRESULT OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>& wheel) override;
    NVRESULT OnWindowResized(const SizeT<std::int32_t>& size) override;
    bool CanLoseFocus() override;
    NVRESULT OnFocusLost() override;
    bool CanAcceptDrop(const StringArrayT<wchar_t, char>& files) override;
    NVRESULT AcceptDrop(const StringArrayT<wchar_t, char>& files) override;

    // --- Tree ----------------------------------------------------------------------------------
    // 1 when it is the parent already, else 0; E_FAIL when a name clash under the new parent
    // left the control without a parent. The new parent's queued removals run first, so a child
    // removed and added again under its name does not clash with itself.
    NVRESULT SetParent(const ControlRCPtr& parent);
    // E_FAIL for a control with a parent; else 0. A root window given gets the control's text as
    // its title and the control subscribes again to what it asked of it (ProcessRootWindowAquired).
    NVRESULT SetRootWindow(const RCPtr<IRootWindow>& rootWindow);
    // The root window of the top-level ancestor; empty when the tree is not hosted.
    RCPtr<IRootWindow> GetTopRootWindowRef() const;
    // The same window without a counted copy, for a caller that only asks it something at once;
    // null when there is none.
    IRootWindow* PeekTopRootWindow() const;
    LControl* GetTopLevelControl();
    // Queued removal: E_INVALIDARG when it is not a child; else 0. The child loses the capture,
    // is hidden at once and leaves the list at the next idle tick.
    NVRESULT RemoveChild(const ControlRCPtr& child);
    // Detaches the children queued when it starts, oldest first; releases the idle request once
    // the queue is empty. 0.
    NVRESULT ProcessPendingRemovals();
    // The direct child of that name (exact), searched from the last; none when absent.
    ControlRCPtr FindChildByName(const String& name) const;
    // The same child without a counted copy, for a caller that only looks at it at once; null
    // when there is none.
    const LControl* PeekChildByName(const String& name) const;
    // Every descendant, depth first, pre-order; the count.
    std::int32_t CollectDescendants(ControlArray& descendants) const;

    // --- Building from descriptors ------------------------------------------------------------
    // What every creator runs after constructing its control: the root window stored as given
    // (only a top-level control gets one), the descriptor's string table, the descriptor, the
    // children, Initialize, OnCreated, and last the created flag. Step results are not read.
    void RunCreationSequence(const RCPtr<LControlDescriptor>& descriptor,
                             const RCPtr<IRootWindow>& rootWindow);
    // The creator of the control class T (CreateControl<T>, LControlFactory.h), under the name
    // that the registration source the skin editor generates uses: LControl::Create<T>.
    template <class T>
    static ControlRCPtr Create(const ControlRCPtr& parent, const RCPtr<LControlDescriptor>& descriptor,
                               const RCPtr<IRootWindow>& rootWindow);
    // Whether the class T replaces DrawHookA, DrawHookB: a hook that no class from LControl down
    // to T overrides draws nothing. The creator of T (CreateControl) records both in the control,
    // and a pass then neither clips for nor calls a hook that draws nothing; a control made in
    // another way runs both hooks, clipped, as ever.
    template <class T>
    static constexpr bool ReplacesDrawHookA()
    {
        return !std::is_same_v<decltype(&T::DrawHookA), decltype(&LControl::DrawHookA)>;
    }
    template <class T>
    static constexpr bool ReplacesDrawHookB()
    {
        return !std::is_same_v<decltype(&T::DrawHookB), decltype(&LControl::DrawHookB)>;
    }
    // The control's own copy of the descriptor's string table (same language, English as
    // fallback); without one the control keeps what it has.
    void SetStringTable(const RCPtr<LControlDescriptor>& descriptor);
    // The child of that name; a child not there yet (deferred) is created from every child
    // descriptor of the name first. None when nothing could be made.
    ControlRCPtr FindChild(const String& name);
    // The descriptor's "DEFER_CREATE" is true.
    static bool IsDeferredCreate(const RCPtr<LControlDescriptor>& descriptor);
    // True with the parameter's text when the table has the name; else false, text unchanged.
    static bool GetValueText(const RCPtr<LCreateParamTable>& params, const String& name, String& text);
    // A boolean create parameter: its text, trimmed of blanks and line breaks and lower-cased,
    // is "true". False when absent.
    static bool GetBoolParam(const RCPtr<LCreateParamTable>& params, const wchar_t* name);
    // Skin editor: hands the source's settings to every registered descriptor of the identifier
    // outside the exclusions; the number updated.
    static std::uint32_t PropagateDescriptor(const ConstRCPtr<LControlIdentifier>& identifier,
                                             const RCPtr<LControlDescriptor>& source,
                                             const RCPtrArray<LControlDescriptor, 1, 0>& exclusions);
    // Skin editor: gives every registered descriptor whose control skin has the skin identifier
    // (outside the exclusions) the source skin's looks, keeping its overrides, and its children;
    // the number updated.
    static std::uint32_t PropagateSkinElement(const ConstRCPtr<LSkinIdentifier>& skinIdentifier,
                                              const RCPtr<LSkinDescriptor>& source,
                                              const RCPtrArray<LControlDescriptor, 1, 0>& exclusions);

    // --- Placement -----------------------------------------------------------------------------
    // Computes the control's rectangle from its layout (measured, for a top-level control, against
    // its root window, else the active, else the first one), applies the limits, snaps it to whole
    // pixels and applies it: 0 when it changed, 1 when it stayed; E_FAIL without a layout, or for a
    // top-level control with no root window to measure against (a created one must have its own).
    NVRESULT CalculatePlacement();
    // The limits of both axes on a computed rectangle, in place: 0 unchanged, 1 changed, E_FAIL
    // when a limit that follows the children could not be met on the side the anchor allows (that
    // axis is left as it was; the other is still done).
    NVRESULT ApplyMinSize(PointT<double>& position, SizeT<double>& size);
    NVRESULT ApplyMaxSize(PointT<double>& position, SizeT<double>& size);
    // The extent from this control's edge that the children from first to last (insertion order)
    // need where they are shown: only clipped ones count, unless a single child is asked for; a
    // look's far inset is added. 0 for an empty or negative range.
    double GetChildrenExtent(std::int32_t first, std::int32_t last, std::int32_t axis);
    // Applies a rectangle: 1 when it is the current one (nothing happens); else 0 after the old and
    // the new area are invalidated, the looks laid out, the children re-placed when the size
    // changed, the later siblings re-placed up to the first that changes, and the parent asked to
    // place itself again.
    NVRESULT SetBounds(const PointT<double>& position, const SizeT<double>& size);
    // One axis's rules, absolute offsets in pixels (the stored design units times the effective
    // scale). E_INVALIDARG for an axis other than 0 or 1; E_FAIL without a layout.
    NVRESULT GetPlacement(std::int32_t axis, PositionPlacement& position, PlacementReference& size);
    // Stores pixel rules (divided by the effective scale) and places the control at once: 0 when
    // they read back as given, else 1.
    NVRESULT SetPlacement(std::int32_t axis, const PositionPlacement& position,
                          const PlacementReference& size);
    NVRESULT SetPlacements(const PositionPlacement& xPosition, const PlacementReference& xSize,
                           const PositionPlacement& yPosition, const PlacementReference& ySize);
    NVRESULT GetSizeLimits(std::int32_t axis, SizeLimit& minimum, SizeLimit& maximum);
    NVRESULT SetSizeLimits(std::int32_t axis, const SizeLimit& minimum, const SizeLimit& maximum);
    // The root window's DPI scale when the control and all its ancestors scale with it; else 1.
    float GetEffectiveScale() const;
    // A timed change of one axis's fixed size, one design unit per millisecond at every idle tick
    // until the placement no longer changes: toward the fixed maximum (which must be set and not
    // 0) or the fixed minimum, for a size of kind Self. 0 when started, 1 when that change runs
    // already, E_FAIL when the axis's rules do not allow it, E_INVALIDARG for another axis.
    NVRESULT GrowToMaximum(std::int32_t axis);
    NVRESULT ShrinkToMinimum(std::int32_t axis);
    bool IsGrowing(std::int32_t axis) const { return axis == 0 || axis == 1 ? mGrowing[axis] : false; }
    bool IsShrinking(std::int32_t axis) const { return axis == 0 || axis == 1 ? mShrinking[axis] : false; }

    // --- Geometry queries ----------------------------------------------------------------------
    // The layout's visible flag and a positive size; with ancestors, theirs too.
    bool IsVisible(bool includeAncestors) const;
    // The control's top-left corner in root-window coordinates.
    PointT<double> GetOriginInRoot() const;
    // A point of the other control's coordinates in this control's (both origins rounded).
    PointT<double> GetOffsetTo(const LControl* other, const PointT<double>& point) const;
    // The union of the children's rectangles (as integers) that are docked on neither axis.
    RectT<double> GetChildrenBounds() const;
    // The client rectangle of the look at the index (out of range: the current look), or
    // (0, 0, width, height) without one.
    RectT<double> GetLookRect(std::int32_t lookIndex) const;

    // --- Drawing -------------------------------------------------------------------------------
    // Appends the controls of the subtree that are not clipped to their parent, in drawing order,
    // the control itself when includeSelf is set; with visibleOnly, an invisible or empty control
    // is left out with its subtree. A clipped control is not appended but its subtree is
    // searched. The number of controls appended.
    std::int32_t CollectUnclippedDescendants(ControlArray& list, bool visibleOnly, bool includeSelf);
    bool HasCachedSurface() const { return mHasCachedSurface; }
    // Backdrop: a top-level control that keeps one has its own looks, and those of the
    // descendants that nothing drawn before them can overlap, composed into an offscreen context
    // once; a pass of all of the control copies from it and draws only the rest over it (label
    // texts, hooks, the other controls), and a smaller pass draws as ever. Every invalidation
    // inside the control marks its part to be composed again at the next pass of all of it, so
    // a repaint of the whole window with nothing changed composes nothing. It is made when the
    // whole control is drawn again with nothing in it changed since it was last drawn whole
    // (then it pays at once; a window drawn once, or only while it is being set up, pays nothing
    // for it), and given up for good when the control's own client looks leave a pixel there
    // that is not opaque (then what lies beneath would show through) or the renderer cannot copy
    // it. Off unless asked for.
    void KeepBackdrop(bool keep);
    bool HasBackdrop() const { return mBackdrop != nullptr; }
    // Fits the cached surface to the client area after it changed: the surface then holds the
    // content the client area shows, all of it to be drawn again. A client area larger than the
    // surface's capacity drops the surface, and the control draws its children directly again.
    void ResizeCachedSurface();

    // --- Scroll animations ---------------------------------------------------------------------
    // Scrolls the content origin on the axis at the velocity (pixels per second) at every idle
    // tick, kept within [lower, upper]; the target, when given, follows with a drag step at the
    // pointer after each tick. A running axis only takes the new values. 0, E_INVALIDARG for an
    // axis other than 0 or 1.
    NVRESULT BeginAnimation(std::int32_t axis, double velocity, double upper, double lower,
                            const ControlRCPtr& target);
    // Forgets the axis's target in any case; 0 when the axis was running (it stops, and so does
    // a flick on it), else 1.
    NVRESULT StopAnimation(std::int32_t axis);
    bool IsAnimating(std::int32_t axis) const
    {
        return axis == 0 || axis == 1 ? mAnimations[axis].running : false;
    }
    double GetAnimationVelocity(std::int32_t axis) const
    {
        return axis == 0 || axis == 1 ? mAnimations[axis].velocity : 0.0;
    }
    ControlRCPtr GetAnimationFollower(std::int32_t axis) const
    {
        return axis == 0 || axis == 1 ? mAnimations[axis].follower : ControlRCPtr();
    }
    // A flick (a quick release of a drag that scrolls the content) coasts on the axis.
    bool IsFlicking(std::int32_t axis) const { return axis == 0 ? mFlickX : (axis == 1 ? mFlickY : false); }

    // --- Invalidation --------------------------------------------------------------------------
    // Invalidates every visible control of the subtree that is not clipped to its parent (the
    // control included), each at its own place.
    void InvalidateUnclippedDescendants();
    // A rectangle of content coordinates: marked in the cached surface where it covers it, and,
    // when asked, invalidated on the window within the client area.
    void InvalidateContentRect(const RectT<double>& rect, bool alsoWindow);

    // --- Notifications -------------------------------------------------------------------------
    // Others subscribe to the control as to any distributor.
    using LNotificationDistributor::RegisterForNotification;
    // Subscribes to the sender's name and routes it to the member: E_INVALIDARG for no sender,
    // E_FAIL when the subscription fails; the first member registered for a pair stays. The
    // handler table is made on first use.
    [[nodiscard]] NVRESULT RegisterForNotification(HandlerMember member,
                                                   const NotificationDistributorRCPtr& sender,
                                                   const wchar_t* name, std::uint32_t flags = 0);
    // Routes a named notification delivered directly with no sender (PostNamedNotification, hot
    // keys) to the member, without subscribing: E_FAIL for an empty name, else 0.
    NVRESULT AddHandler(HandlerMember member, const wchar_t* name);
    // True when a handler entry was erased.
    bool RemoveHandler(const LNotificationDistributor* sender, const wchar_t* name);
    const RCPtr<Handlers>& GetHandlers() const { return mHandlers; }
    // Hands a new notification synchronously to the receiver's dispatch with no sender; nothing
    // for no receiver or when none can be made.
    static void PostNamedNotification(const RCPtr<LNotificationReceiver>& receiver, const wchar_t* name,
                                      const RCPtr<LRefCountedObject>& payload = RCPtr<LRefCountedObject>());
    // Posts on this control's own distributor.
    NVRESULT PostNotificationNamed(const wchar_t* name,
                                   const RCPtr<LRefCountedObject>& payload = RCPtr<LRefCountedObject>());

    // --- Idle ticks ----------------------------------------------------------------------------
    // Counted: the first request subscribes to the root window's "NID_IDLE" (when it is reachable
    // and ready; the count stays raised without one), the last release unsubscribes.
    NVRESULT RequestIdle();
    NVRESULT ReleaseIdle();
    // The "NID_IDLE" handler: per axis the scroll animation (its follower's drag step, a flick's
    // slowing down) and the size animation, then the position animation, queued removals, and
    // OnIdle. 0.
    NVRESULT OnIdleNotification(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification);
    std::int32_t GetIdleRequestCount() const { return mIdleRequests; }

    // --- Conditions ----------------------------------------------------------------------------
    // Bits of the condition word.
    static constexpr std::uint32_t kHasFocus = 0x1;
    static constexpr std::uint32_t kContainsFocus = 0x2;
    static constexpr std::uint32_t kMouseOver = 0x4;
    static constexpr std::uint32_t kCaptured = 0x8;
    static constexpr std::uint32_t kLeftPressed = 0x10;
    static constexpr std::uint32_t kMiddlePressed = 0x20;
    static constexpr std::uint32_t kRightPressed = 0x40;
    static constexpr std::uint32_t kLeftDragging = 0x80;
    static constexpr std::uint32_t kMiddleDragging = 0x100;
    static constexpr std::uint32_t kRightDragging = 0x200;
    static constexpr std::uint32_t kEnabled = 0x400;
    static constexpr std::uint32_t kVisible = 0x800;
    static constexpr std::uint32_t kHot = 0x1000;
    // The word from the flags: focus, contains focus, mouse over, capture, the pressed and the
    // dragging buttons, enabled with the ancestors, visible with the ancestors, and hot (mouse
    // over or forced by SetHot).
    std::uint32_t GetConditionFlags() const;
    // Recomputes the condition word and reports what changed: the cursor follows the pointer, a
    // drag of a mode other than 0 ends and starts, OnConditionsChanged, "NID_CONDITION_CHANGE"
    // and one notification per kind of change (the words read again from the parameter before
    // each, since handlers run inside the posts and may change the control); then the window
    // looks again for the control under the pointer when this one went away from under it, and
    // the children follow a change of the enabled or the visible bit.
    void UpdateConditions();
    // Shows the control as hot while the pointer is not over it; nothing when it is the setting.
    void SetHot(bool hot);
    bool IsHot() const { return mHot; }
    // The normalised value (0 to 1) and the range it maps into.
    double GetValue() const { return mValue; }
    double GetRangeMinimum() const { return mRangeMin; }
    double GetRangeMaximum() const { return mRangeMax; }
    std::int32_t GetScaleType() const { return mScaleType; }
    // A normalised value in the range: exponential (scale type 1) min * (max / min)^p, else
    // linear. p is not clamped.
    double NormalizedToValue(double normalized) const;
    // A value of the range (clamped into it) as a normalised one: 0 for an empty range.
    double ValueToNormalized(double value) const;
    // Sets a value of the range through the control's own SetValue (a control may defer or
    // refuse it) and answers the stored value, in the range.
    double SetValueAndRead(double value);

    // --- Pointer -------------------------------------------------------------------------------
    // Pixels the pointer must move before a press becomes a drag (0: at once). E_INVALIDARG,
    // nothing changed, for a negative value.
    NVRESULT SetDragThreshold(std::int32_t pixels);
    std::int32_t GetDragThreshold() const { return mDragThreshold; }
    std::int32_t GetDragMode() const { return mDragMode; }
    std::int32_t GetDragAxes() const { return mDragAxes; }
    // The pointer shape shown while the pointer is over the control (none: the window's arrow).
    // Applied at once when the pointer is over it.
    void SetCursor(CursorHandle cursor);
    CursorHandle GetCursor() const { return mCursor; }
    bool IsMouseOver() const { return mMouseOver; }
    // The pressed and the dragging flag of a button (1 left, 2 middle, 4 right).
    bool IsPressed(std::int32_t button) const;
    bool IsDragging(std::int32_t button) const;
    // Where the capturing press happened, in the parent's coordinates.
    PointT<double> GetPressPoint() const { return {mPressX, mPressY}; }
    const RCPtr<LMouseButtonParam>& GetLastLeftPress() const { return mLastLeftPress; }
    // Offers a wheel step to this control and on up the tree (an unclipped control hands it to
    // the control beneath it): the answer of the handler that took it, 1 when none did, -1 for
    // no step.
    NVRESULT RouteMouseWheel(const RCPtr<LMouseWheelParam>& wheel);
    // Hit-test exclusion: while set, FindControlAt never answers this control.
    void SetHitTestExcluded(bool excluded) { mHitTestExcluded = excluded; }
    bool IsHitTestExcluded() const { return mHitTestExcluded; }

    // --- Keys and focus ------------------------------------------------------------------------
    // The layout's enabled flag (a control without a layout is enabled); with ancestors, theirs
    // too.
    bool IsEnabledInHierarchy(bool includeAncestors) const;
    // With ancestors: some control from this one upwards is not focusable, looking no further
    // than the first control without a parent or that is a focus boundary (which is still
    // looked at). Without: the control's own not-focusable flag.
    bool IsFocusDelegating(bool includeAncestors) const;
    // The control takes the focus itself: visible, enabled, focusable, not a container that
    // passes it on, and not below a delegating parent (unless it is a focus boundary).
    bool IsFocusable();
    // The last child (insertion order) that has or contains the focus; none when none does.
    ControlRCPtr GetFocusChild() const;
    // The first / last child in Tab order that takes the focus itself or passes it on; none.
    ControlRCPtr GetFirstFocusableChild();
    ControlRCPtr GetLastFocusableChild();
    // Called on the parent of a control that takes the focus: the sibling branch that held it
    // loses it, or, when this control held none, it contains the focus from now on, and so do
    // its ancestors. 1 when the focus came up to this control anew; else whether the sibling
    // branch let it go (0 without one).
    NVRESULT SetContainsFocus(const ControlRCPtr& child);
    // The first key bound to the command among the control's own hot keys; the no-key code
    // (0x80000000) when none is.
    KeyCode GetLocalHotKey(const wchar_t* command) const;
    bool HasLocalHotKey(const wchar_t* command) const;
    // "NID_SIBLING_KEY" handler of a control with local hot keys (its own keys and, registered on
    // the parent, its siblings'): a key bound to a command is taken (the parameter's result
    // becomes 0) and the command's notification, with the sibling parameter, goes to the
    // control's own handlers. 1.
    NVRESULT OnSiblingKeyNotification(const NotificationDistributorRCPtr& sender,
                                      const ConstNotificationRCPtr& notification);
    bool HasFocus() const { return mHasFocus; }
    bool ContainsFocus() const { return mContainsFocus; }
    bool IsNotFocusable() const { return mNotFocusable; }
    // A focus boundary takes the focus itself at a press even under a parent that passes the
    // focus on (a menu bar's titles).
    void SetFocusBoundary(bool boundary) { mFocusBoundary = boundary; }
    bool IsFocusBoundary() const { return mFocusBoundary; }

    // --- Menus ---------------------------------------------------------------------------------
    // The control's menu-item updater, made on first use (its reference to the control is booked
    // as a self reference).
    RCPtr<LMenuItemUpdater> CreateMenuItemUpdater();
    // Replaces the context menu that a right click shows: the old menu's commands stop being
    // forwarded to the hot-key managers (HookMenuCommands), the new one's start. 0.
    NVRESULT SetContextMenu(const RCPtr<LMenuDescriptor>& menu);
    // For every entry of the menu and its submenus whose command the window's or the
    // application's hot keys bind: with hook, the command, delivered to the control with no
    // sender (as a popup of the control delivers a choice), goes on to ForwardMenuCommand; without,
    // that routing is taken out again. A handler of the control's own for the command is left as
    // it is. E_INVALIDARG, nothing changed, for no menu; else 0.
    NVRESULT HookMenuCommands(const RCPtr<LMenuDescriptor>& menu, bool hook);
    // Shows the menu in a new popup made from the skin's "contextMenu" descriptor as the
    // control's child, at the pointer; chosen entries go to the menu-command receiver when one is
    // set, else to the control. Nothing is shown when the skin has no such descriptor or it makes
    // no popup (the control made is taken out again). E_INVALIDARG for no menu; else 0.
    NVRESULT ShowContextMenu(const RCPtr<LMenuDescriptor>& menu);
    // The receiver of the entries chosen in the control's context menus; 0 in any case.
    NVRESULT SetMenuCommandReceiver(const RCPtr<LNotificationReceiver>& receiver);
    const RCPtr<LNotificationReceiver>& GetMenuCommandReceiver() const { return mMenuCommandReceiver; }
    // Appends the menus that the control's string table describes: the entries "CONTEXT_MENU.*"
    // make one menu; without them, every group "CONTEXT_MENU<name>.*" makes one, the groups in
    // ascending code-unit order of their names. 1, also without a table or menu entries.
    NVRESULT GetContextMenuItems(RCPtrArray<LMenuDescriptor, 1, 0>& menus);
    // Handler of a hooked menu command: posts the command, without payload, through the window's
    // hot-key manager when it binds the command, else through the application's. 1.
    NVRESULT ForwardMenuCommand(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification);

    // --- Text ----------------------------------------------------------------------------------
    // True when the text changed: the window title follows at the top, the looks get the text,
    // the control is re-placed (flag set) when its size follows the text, and it is invalidated.
    bool SetTextInternal(const String& text, bool replace);
    const String& GetText() const { return mText; }
    // The text of the key in the control's string table; empty without table or key.
    String LookUpString(const wchar_t* key);

    // --- Looks ----------------------------------------------------------------------------------
    // E_INVALIDARG when the index is not below the number of weights; else 0. A weight outside
    // [0, 1] (or NaN) is ignored; exclusive sets every other weight to 0. The control is
    // invalidated only when a weight changed.
    NVRESULT SetLookWeight(std::uint32_t index, float weight, bool exclusive);
    // The look at the index (possibly empty); outside 0 .. count - 1 the current look: the first
    // existing look with a weight above 0, else the first existing look, else an empty reference.
    const RCPtr<LLook>& GetLook(std::int32_t index) const;
    // The lowest index whose look exists and has a weight above 0; -1 when there is none.
    std::int32_t GetFirstWeightedLookIndex() const;
    // The region confines the look (look coordinates): E_INVALIDARG without such look.
    NVRESULT SetLookRegion(std::int32_t index, const RectRegion& region);
    // Look a draws wherever look b's region does not: E_INVALIDARG when either look is missing.
    NVRESULT SetLookRegionExcluding(std::int32_t a, std::int32_t b);
    // Empty regions; nothing is invalidated.
    void ClearLookRegion(std::int32_t index);
    void ClearLookRegions();
    // The overlay image of one look (E_FAIL without it) or of every look: the answer of the
    // look's SetOverlayImage (the last one for all looks; an error ends the walk). Only a change
    // to the first weighted look invalidates the control.
    NVRESULT ApplyToLook(const ConstRCPtr<LBitmap>& bitmap, std::int32_t resize, std::int32_t index,
                         bool replacesClient);
    NVRESULT ApplyToAllLooks(const ConstRCPtr<LBitmap>& bitmap, std::int32_t resize, bool replacesClient);
    // The part whose colour paints the look's label: E_FAIL without the look, E_INVALIDARG for
    // an empty part; else 0.
    NVRESULT SetLookSource(const RCPtr<LVisualPart>& part, std::int32_t index);

    // --- Label text settings -------------------------------------------------------------------
    // The control's font and overflow modes combined with the text settings of the last weighted
    // look that has text; empty when no weighted look has text.
    RCPtr<LLookTextDescriptor> GetEffectiveTextDescriptor() const;
    // The current look's label is wider than its text box.
    bool IsLabelTextTruncated() const;

    // --- Font ----------------------------------------------------------------------------------
    // Derives the font from the base font (the parent's when inheriting, else the tree's
    // default): an empty family, a size of 0 or less and a style of -1 take the base's; a
    // relative size is a factor of the base size. Absolute sizes are scaled by the window's DPI.
    // 0 when the font changed, 1 when it stayed, E_INVALIDARG from RefreshFontTree.
    NVRESULT SetFont(const String& family, float size, std::int32_t style, bool sizeIsRelative);
    // Gives the font to every look; when it differs from the control's font it becomes the
    // control's font and the children derive theirs again. E_INVALIDARG for none, 1 when equal,
    // else 0.
    NVRESULT RefreshFontTree(const RCPtr<LFont>& font);
    void SetInheritsFont(bool inherits) { mInheritsFont = inherits; }
    // The font flags of the last SetFont: family, size and style taken from the base font, the
    // size given as a factor, and that factor.
    bool IsFontFamilyInherited() const { return mFontFamilyInherited; }
    bool IsFontSizeFromBase() const { return mFontSizeFromBase; }
    bool IsFontStyleInherited() const { return mFontStyleInherited; }
    bool IsFontSizeRelative() const { return mFontSizeIsRelative; }
    float GetFontSizeFactor() const { return mFontSizeFactor; }
    const std::vector<float>& GetLookWeights() const { return mLookWeights; }

    // --- Small queries -------------------------------------------------------------------------
    const String& GetName() const { return mName; }
    ChildControlList& GetChildren() { return mChildren; }
    const ChildControlList& GetChildren() const { return mChildren; }
    const ControlRCPtr& GetParent() const { return mParent; }
    const RCPtr<IRootWindow>& GetRootWindow() const { return mRootWindow; }
    const RCPtr<LLayoutDescriptor>& GetLayout() const { return mLayout; }
    void SetLayout(const RCPtr<LLayoutDescriptor>& layout);
    const RCPtr<LControlDescriptor>& GetDescriptor() const { return mDescriptor; }
    const RCPtr<LConditionsParam>& GetConditionsParam() const { return mConditionsParam; }
    void SetStringTable(const RCPtr<LStringTable>& table);
    bool IsCreated() const { return mCreated; }
    void SetCreated(bool created) { mCreated = created; }
    RectT<double> GetRect() const { return {mX, mY, mWidth, mHeight}; }
    PointT<double> GetContentOrigin() const { return {mContentOriginX, mContentOriginY}; }
    std::int32_t GetUnclippedDescendants() const { return mUnclippedDescendants; }
    float GetAlpha() const { return mAlpha; }
    // The layout's clip flag; a control without a layout clips.
    bool IsClipped() const;
    bool IsDpiScaled(bool includeAncestors) const;
    // The largest z-order among the control and its ancestors; a clipping layout counts as the
    // lowest 32-bit value.
    std::int32_t GetEffectiveZOrder() const;
    RectT<double> GetContentBounds() const;
    PointT<double> GetRootToLocalOffset() const;
    // The current look's client rectangle origin (the first look with a weight above 0); (0, 0)
    // without a look.
    PointT<double> GetClientOffset() const;
    bool HasOrContainsFocus() const { return mHasFocus || mContainsFocus; }
    bool HasCapture() const { return mCapture; }
    // Shows the control's cursor, or the application's "UI_CURSOR_ARROW" when it has none,
    // through the top-level root window; the shape shown before (none without a window).
    CursorHandle ApplyCursor();
    // The control whose tool tip shows for this one: itself, or, when its own text is empty and
    // it uses its parent's tool tip, the parent's source.
    ControlRCPtr GetToolTipSource();
    // A control without a tool-tip text of its own shows its parent's.
    void SetUsesParentToolTip(bool uses) { mUsesParentToolTip = uses; }
    const RCPtr<LFont>& FontRef() const { return mFont; }

    // The message of a handler-less "NID_IDLE" dispatch and the error texts use these.
    static constexpr const char* kSource = "NVFramework/ControlBase/Control";

protected:
    friend class ChildControlList;
    friend class LMenuItemUpdater;
    template <class T>
    friend ControlRCPtr CreateControl(const ControlRCPtr& parent, const RCPtr<LControlDescriptor>& descriptor,
                                      const RCPtr<IRootWindow>& rootWindow);

    // The handler table, made when first needed (Initialize makes it in built controls).
    RCPtr<Handlers>& EnsureHandlers();

    // The OnNotification of a control class T that keeps a handler table of its own ahead of its
    // base class's: once the control is created, the member the table routes (sender, identifier)
    // to is called; a member that answers non-zero handles the notification (S_OK), and what is
    // left (no table, no member, or an answer of 0) goes on to Base::OnNotification. The control
    // is held for the whole call, the base's part included: a handler may drop the last reference
    // from outside (closing its window) or replace the table.
    template <class Base, class T>
    NVRESULT DispatchToOwnHandlers(const RCPtr<LNotificationHandler<T>>& table,
                                   const NotificationDistributorRCPtr& sender,
                                   const ConstNotificationRCPtr& notification)
    {
        T* const self = static_cast<T*>(this);
        if (!mCreated)
            return self->Base::OnNotification(sender, notification);
        const ControlRCPtr hold(this);
        typename LNotificationHandler<T>::Member member = nullptr;
        if (table && notification && table->Find(sender.Get(), notification->GetID(), member) &&
            (self->*member)(sender, notification) != 0)
            return S_OK;
        return self->Base::OnNotification(sender, notification);
    }
    // From the same class's OnDistributorGoingAway: erases what the going distributor's
    // identifier routed to in the table.
    template <class T>
    static void EraseOwnHandlers(const RCPtr<LNotificationHandler<T>>& table,
                                 const NotificationDistributorRCPtr& distributor, const wchar_t* id)
    {
        if (table)
            table->Erase(distributor.Get(), InternString(id));
    }

    // Placement and state that later steps of building and placing fill in; the meanings are
    // those of the code that reads them.
    RCPtr<Handlers> mHandlers;
    String mName;
    RCPtr<LControlDescriptor> mDescriptor;
    RCPtr<LLayoutDescriptor> mLayout;
    bool mPlacementUsesParent = true;
    bool mHasSizeLimits = true;
    double mX = 0.0;
    double mY = 0.0;
    double mWidth = 0.0;
    double mHeight = 0.0;
    double mContentOriginX = 0.0;
    double mContentOriginY = 0.0;
    // Descendants at any depth whose layout does not clip.
    std::int32_t mUnclippedDescendants = 0;
    RCPtr<LConditionsParam> mConditionsParam;

    // Condition flags.
    bool mHasFocus = false;
    bool mContainsFocus = false;
    bool mMouseOver = false;
    bool mCapture = false;
    bool mLeftPressed = false;
    bool mMiddlePressed = false;
    bool mRightPressed = false;
    bool mLeftDragging = false;
    bool mMiddleDragging = false;
    bool mRightDragging = false;
    bool mHot = false;
    bool mHitTestExcluded = false;

    // Pointer state: the child under the pointer, the last left press.
    ControlRCPtr mPointerChild;
    RCPtr<LMouseButtonParam> mLastLeftPress;
    std::int32_t mDragMode = 0;
    std::int32_t mDragAxes = 0;
    ControlRCPtr mDropTarget;
    std::int32_t mDragThreshold = 1;
    std::uint8_t mDragFlag = 0;
    // The capturing press in the parent's coordinates, the drag offset, the application times of
    // the press and of the current and previous moves, and the drag velocities.
    double mPressX = 0.0;
    double mPressY = 0.0;
    double mDragOffsetX = 0.0;
    double mDragOffsetY = 0.0;
    std::uint32_t mPressTime = 0;
    std::uint32_t mMoveTime = 0;
    std::uint32_t mPreviousMoveTime = 0;
    double mVelocityX = 0.0;
    double mVelocityY = 0.0;
    // Set during the move at the press point that a drag starts with.
    bool mMovingToPress = false;
    // What a drag measures from, taken when it starts (and again by UpdateDragMetrics): the
    // control's size, the parent's scroll offset, and the layout's x and y position offsets,
    // width and height values in pixels.
    double mStartWidth = 0.0;
    double mStartHeight = 0.0;
    double mStartParentScrollX = 0.0;
    double mStartParentScrollY = 0.0;
    double mStartPlacement[4] = {0.0, 0.0, 0.0, 0.0};
    // A drag over other controls (mode 1) unclips the control and docks its axes; what to give
    // back at its end.
    bool mWasUnclipped = false;
    bool mWasDockedX = false;
    bool mWasDockedY = false;
    // Set while OnDrag runs.
    bool mInDrag = false;
    // The application time of a flick's release, and the axes that coast.
    std::uint32_t mReleaseTime = 0;
    bool mFlickX = false;
    bool mFlickY = false;

    // Scroll animation of one axis: the content origin moves at the velocity within the bounds,
    // timed from the start time (application seconds) of the last step.
    struct AxisAnimation
    {
        bool running = false;
        double startTime = 0.0;
        double velocity = 0.0;
        double lower = 0.0;
        double upper = 0.0;
        ControlRCPtr follower;
    };
    AxisAnimation mAnimations[2];
    // Size animations per axis, with the application time of their last step.
    bool mGrowing[2] = {false, false};
    bool mShrinking[2] = {false, false};
    std::uint32_t mGrowTime[2] = {0, 0};
    std::uint32_t mShrinkTime[2] = {0, 0};
    // Position animation: the layout's position offsets step toward the target, one pixel per
    // millisecond, from where they are (current). It holds an idle request while it runs.
    bool mPositionMoving = false;
    std::uint32_t mPositionMoveTime = 0;
    double mPositionTargetX = 0.0;
    double mPositionTargetY = 0.0;
    double mPositionCurrentX = 0.0;
    double mPositionCurrentY = 0.0;

    // Value.
    double mValue = 0.0;
    double mRangeMin = 0.0;
    double mRangeMax = 0.0;
    std::int32_t mScaleType = 0;

    // Looks.
    std::vector<RCPtr<LLook>> mLooks;
    std::vector<float> mLookWeights;
    float mAlpha = 1.0f;

    // Tree.
    ControlRCPtr mParent;
    RCPtr<IRootWindow> mRootWindow;
    RCPtr<LStringTable> mStringTable;

    // Keys and focus. The local hot keys are made when the control has any.
    bool mWantsTab = false;
    RCPtr<LGlobalHotKeyManager> mLocalHotKeys;
    bool mNotFocusable = true;
    bool mFocusBoundary = false;

    // Font.
    bool mInheritsFont = false;
    bool mFontFamilyInherited = false;
    bool mFontSizeFromBase = false;
    bool mFontStyleInherited = false;
    bool mFontSizeIsRelative = false;
    float mFontSizeFactor = 1.0f;
    RCPtr<LFont> mFont;
    std::int32_t mOverflowX = 0;
    std::int32_t mOverflowY = 0;

    String mText;
    RCPtr<LMenuDescriptor> mContextMenu;
    RCPtr<LNotificationReceiver> mMenuCommandReceiver;
    String mToolTipText;
    bool mUsesParentToolTip = false;
    // Set by the factory once the control is built; notifications reach handlers only then.
    bool mCreated = false;
    // While set, children's placement requests are not queued.
    bool mRecreatingChildren = false;
    std::int32_t mIdleRequests = 0;
    // Pixels per second lost per second by a coasting flick.
    double mFlickDeceleration = 1000.0;

    CursorHandle mCursor = nullptr;
    CursorHandle mSavedCursor = nullptr;
    std::vector<ControlRCPtr> mPendingRemovals;
    RCPtr<LMenuItemUpdater> mMenuItemUpdater;
    RCPtr<LNotificationCenter> mNotificationCenter;
    ChildControlList mChildren;

    // The label text is drawn moved by the content origin, so that it scrolls with the content.
    bool mTextScrollsWithContent = false;
    // Whether the drawing hooks may draw (ReplacesDrawHookA, ReplacesDrawHookB).
    bool mDrawsInHookA = true;
    bool mDrawsInHookB = true;

    // Cached surface: the children drawn once into an offscreen context in content coordinates
    // (less the origin of mCachedContentRect), scrolled by copying its pixels and composed onto
    // the window. Nothing in the base makes one: a control that wants it creates an offscreen
    // context of at least its client size, sets the capacity to that size and the flag, and
    // calls ResizeCachedSurface.
    bool mHasCachedSurface = false;
    bool mDockedChildrenOutsideCache = true;
    RCPtr<LRenderContextInfo> mCachedSurface;
    SizeT<double> mCacheCapacity;
    RectT<double> mCachedContentRect;
    RectRegion mCacheInvalid;
    RectRegion mCacheCovered;
    bool mScrollInProgress = false;
    bool mNotifyingDockedChild = false;
    bool mClientSnapshotValid = false;
    RectT<double> mClientSnapshot;

    // Backdrop (KeepBackdrop), kept by a top-level control in the window's coordinates: the
    // context and what is to be composed again there; before it is made, whether the control
    // was drawn whole and whether anything in it changed since.
    bool mKeepsBackdrop = false;
    bool mBackdropRefused = false;
    bool mDrawnWhole = false;
    bool mChangedSinceWhole = false;
    RCPtr<LRenderContextInfo> mBackdrop;
    RectRegion mBackdropInvalid;
    // Whether the top-level control's backdrop holds this control's looks.
    bool mLooksInBackdrop = false;

private:
    // The font SetFont derives from: the parent's when inheriting, else the tree's default.
    RCPtr<LFont> GetBaseFont();
    // Queues the control for placement at its root window, or places it at once without one.
    void RequestOwnPlacement();
    // Adds delta to the unclipped-descendant counter of the control and every ancestor.
    void AddUnclippedDescendants(std::int32_t delta);
    // The look an index addresses: that look, or, out of range, the first look with a weight above
    // 0, else the first look there is; none without looks.
    LLook* FindLook(std::int32_t index) const;
    // Recomputes the two placement flags from the layout after its rules changed.
    void UpdatePlacementFlags();
    // The label's share of a fixed minimum on one axis (text overflow "expand" or "wrap").
    double ApplyLabelMinimum(std::int32_t axis, const SizeT<double>& size, float scale, double minimum);
    // Visible and enabled with every ancestor: only then does the control take keys or focus.
    bool IsReachable() const;
    // The control takes the focus itself (IsFocusable) or passes it to a child (CanTakeFocus).
    bool AcceptsFocus();
    // IsFocusable once CanTakeFocus is known to be false.
    bool IsFocusableLeaf() const;
    // Hands a Tab that leaves this control's children to the parent, or at the top to the window.
    NVRESULT PassTabUp(const RCPtr<LKeyParam>& key);
    // The window's hot keys, then the application's: 0 when one took the key, else 1.
    NVRESULT OfferToHotKeys(const KeyCode& key) const;
    PointT<double> mScrollOffsetResult;

    // Steps of the idle tick: the axis's scroll animation, its size animation, the position
    // animation.
    void StepScrollAnimation(std::int32_t axis);
    void StepSizeAnimation(std::int32_t axis);
    void StepPositionAnimation();
    // Drag pieces: the start values, the limits' edge scrolling and its application to the
    // scrolled container, the drop-target search of mode 1, and the flick of a mode-6 release.
    void TakeDragStartValues();
    void UpdateDropTarget(const PointT<double>& rootPointer, std::uint32_t& edges, double overshoot[2]);
    void ApplyEdgeScrolling(const ControlRCPtr& scrolled, std::uint32_t edges, const double overshoot[2]);
    void StartFlick();

    // What a drawing pass draws: everything; only the looks the backdrop holds (into it); or all
    // but those, over it.
    enum class DrawLayer
    {
        kWhole,
        kBackdrop,
        kOverBackdrop,
    };
    NVRESULT DrawLayers(const RCPtr<LRenderer>& renderer, const RectRegion& region, ControlArray& unclipped,
                        bool unclippedPass, DrawLayer layer);
    // A child in the pass of the layer: through Draw for everything, else by what the backdrop
    // holds of it.
    void DrawChild(LControl& child, const RCPtr<LRenderer>& renderer, const RectRegion& region,
                   ControlArray& unclipped, DrawLayer layer);
    // Drawing: the children for one look, directly or through the cached surface; the running
    // index walks the drawing order through the groups first to last (1 undocked, 2 docked on
    // one axis, 3 docked on both).
    void DrawChildren(const RCPtr<LRenderer>& renderer, const RectRegion& region, ControlArray& unclipped,
                      std::int32_t lookIndex, const RectRegion& surfaceRegion, DrawLayer layer);
    void DrawChildGroups(const std::vector<ControlRCPtr>& children, const RCPtr<LRenderer>& renderer,
                         const RectRegion& region, ControlArray& unclipped, std::int32_t firstGroup,
                         std::int32_t lastGroup, const RectT<double>& clipFrame, const RectT<double>& clip,
                         const PointT<double>& translation, std::size_t& index, DrawLayer layer);
    // The top-level control's part of a pass with a backdrop: makes it when due, composes what is
    // invalid in it, and copies its part under each dirty rectangle into the frame (the control's
    // rectangle as drawn; visible in the same coordinates). True when the looks it holds are to
    // be left out of the pass.
    bool DrawBackdrop(const RCPtr<LRenderer>& renderer, const RectRegion& region,
                      const RectT<std::int32_t>& frame, const RectT<double>& visible);
    // Marks which controls' looks the backdrop holds, in drawing order: those whose rectangle
    // (placed in a frame whose corner is at `at` in the top-level control's coordinates) meets
    // nothing drawn over the backdrop before them, listed in `over`. True when a mark changed.
    bool MarkBackdropLooks(const PointT<double>& at, bool eligible, std::vector<RectT<double>>& over);
    // Clears the marks of the control and its subtree; true when one was set.
    bool UnmarkBackdropLooks();
    // Clears what is invalid of the cached surface where the client area shows it; the cleared
    // rectangles (surface coordinates) go to redraw.
    void PrepareCachedSurface(const RCPtr<LRenderer>& renderer, RectRegion& redraw);
    // Copies the surface's part under each dirty rectangle into the client rectangle.
    void ComposeCachedSurface(const RCPtr<LRenderer>& renderer, const RectRegion& region,
                              const RectT<double>& client);
    // The used size of the cached surface.
    SizeT<double> GetCachedSurfaceSize() const;
};

// How menus ask a control for the state of its commands (QueryMenuItemState). Its reference to
// the control is booked as one of the control's self references; the control's last release
// cuts it first.
class LMenuItemUpdater : public virtual LRefCountedObject
{
public:
    explicit LMenuItemUpdater(const ControlRCPtr& control) : mControl(control) {}

    const ControlRCPtr& GetControl() const { return mControl; }

private:
    friend class LControl;
    ControlRCPtr mControl;
};
} // namespace NV

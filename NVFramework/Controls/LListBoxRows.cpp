// LListBox: the rows that show the items, scrolling by whole rows, and the sizes that follow the
// items.
//
// Rows are children of the list box, either cloned from the skin's "templateItem" as the view
// needs them (named "ItemControl1", "ItemControl2", ..., each docked below the one before, never
// deleted) or the skin's own "item1", "item2", ... Row r shows the item reached from the top item
// by passing r items that are not hidden. Rows are docked, so they stay in view while the offset
// moves: scrolling binds them to other items instead.
#include "Controls/LListBox.h"

#include "ControlBase/ApplicationServices.h"
#include "ControlBase/LControlFactory.h"
#include "Controls/LComboBox.h"
#include "Controls/LComboMenu.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LWrapperStringable.h"
#include "Renderer/LRenderer.h"
#include "Renderer/RendererServices.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LFontDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "Utilities/Graphics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace NV
{
namespace
{
constexpr const wchar_t* kTemplateName = L"templateItem";
constexpr const wchar_t* kClonedRowFormat = L"ItemControl%d";
constexpr const wchar_t* kFixedRowFormat = L"item%d";
} // namespace

// --- Rows -----------------------------------------------------------------------------------------

ControlRCPtr LListBox::RowChild(std::uint32_t row) const
{
    if (row >= mRowChildIndices.size() || mRowChildIndices[row] >= mChildren.Count())
        return ControlRCPtr();
    return mChildren.GetAt(mRowChildIndices[row], kInsertionOrder);
}

const LControl* LListBox::PeekRowChild(std::uint32_t row) const
{
    if (row >= mRowChildIndices.size() || mRowChildIndices[row] >= mChildren.Count())
        return nullptr;
    return mChildren.InsertedAt(mRowChildIndices[row]).Get();
}

LListBoxItem* LListBox::AsRowControl(const LControl* child) const
{
    if (child == nullptr)
        return nullptr;
    for (const auto& [known, row] : mRowControlsKnown)
    {
        if (known == child)
            return row;
    }
    auto* const row = dynamic_cast<LListBoxItem*>(const_cast<LControl*>(child));
    mRowControlsKnown.emplace_back(child, row);
    return row;
}

RCPtr<LListBoxItem> LListBox::GetItemControl(std::uint32_t row) const
{
    const ControlRCPtr child = RowChild(row);
    return RCPtr<LListBoxItem>(AsRowControl(child.Get()));
}

std::int32_t LListBox::RowOfControl(const ControlRCPtr& control) const
{
    if (!control)
        return -1;
    const std::int32_t child = mChildren.IndexOf(control.Get(), kInsertionOrder);
    if (child < 0)
        return -1;
    const auto found =
        std::find(mRowChildIndices.begin(), mRowChildIndices.end(), static_cast<std::uint32_t>(child));
    return found == mRowChildIndices.end() ? -1 : static_cast<std::int32_t>(found - mRowChildIndices.begin());
}

void LListBox::AdoptRow(const RCPtr<LListBoxItem>& row)
{
    const NotificationDistributorRCPtr sender(static_cast<LNotificationDistributor*>(row.Get()));
    // The row is a live control and the identifiers constants: nothing here can be refused.
    static_cast<void>(
        mListBoxHandlers->RegisterForNotification(&LListBox::OnItemMouseDown, sender, NID_MOUSE_DOWN));
    static_cast<void>(
        mListBoxHandlers->RegisterForNotification(&LListBox::OnItemMouseUp, sender, NID_MOUSE_UP));
    static_cast<void>(mListBoxHandlers->RegisterForNotification(&LListBox::OnItemDragChange, sender,
                                                                NID_LEFT_DRAG_CONDITION_CHANGE));
    static_cast<void>(mListBoxHandlers->RegisterForNotification(&LListBox::OnItemHoverChange, sender,
                                                                NID_HOVER_CONDITION_CHANGE));
    row->mHoverSelect = mHoverSelect;
    row->SetDragThreshold(mRowDragThreshold);
}

void LListBox::SetRowStep()
{
    mVerticalUnitMode = 1;
    mVerticalUnitSize = mRowHeight;
    UpdateScrollState();
}

NVRESULT LListBox::InitializeRows()
{
    if (const ControlRCPtr templateRow = FindChildByName(String(kTemplateName)))
    {
        mTemplateDescriptor = templateRow->GetDescriptor();
        // Known before the first row is cloned: a table makes a column without editable rows
        // unfocusable when it is created, and its rows could then never start their editing.
        if (const auto* row = dynamic_cast<LListBoxItem*>(templateRow.Get()))
            mEditableRows = static_cast<bool>(row->GetEditor());
        ConfigureFromTemplate(templateRow);
        // The template is only measured and cloned: it never shows.
        templateRow->Detach();
        SetRowStep();
        LoadItemsFromStrings(GetStringTable());
        return S_OK;
    }

    std::uint32_t rows = 0;
    for (;; ++rows)
    {
        const ControlRCPtr child =
            FindChildByName(String::Format(kFixedRowFormat, static_cast<int>(rows + 1)));
        const RCPtr<LListBoxItem> row(dynamic_cast<LListBoxItem*>(child.Get()));
        if (!row)
            break;
        if (rows == 0)
            ConfigureFromTemplate(child);
        mRowChildIndices.push_back(static_cast<std::uint32_t>(mChildren.IndexOf(row.Get(), kInsertionOrder)));
        InsertItemRecord(rows);
        SetItemData(rows, MakeWrapperStringable(row->GetText()));
        AdoptRow(row);
    }
    if (rows > 0)
    {
        SetRowStep();
        BindItemControls(0);
        if (mHoverSelect)
            SetHeightFromContent(GetContentHeight());
        UpdateClientExtent();
    }
    return S_OK;
}

NVRESULT LListBox::ConfigureFromTemplate(const ControlRCPtr& templateRow)
{
    const ControlRCPtr hold(this);
    const std::int32_t width0 = TruncToInt32(mWidth);
    const std::int32_t frameHeight = TruncToInt32(mHeight - GetLookRect(-1).height);

    // The template measures in a list box that does not hold its width up.
    SizeLimit minimum;
    SizeLimit maximum;
    GetSizeLimits(0, minimum, maximum);
    SetSizeLimits(0, SizeLimit(), maximum);
    SetWidthFromContent(TruncToInt32(mWidth - GetContentSize().width));

    if (auto* row = dynamic_cast<LListBoxItem*>(templateRow.Get()))
        row->MeasureRow(mItemWidthMargin, mRowHeight);

    // A list whose rows grow with their texts keeps at least the width it was made with.
    if (TemplateExpandsHorizontally() && !minimum.useReference && minimum.absOffset == 0.0)
    {
        minimum.useReference = false;
        minimum.absOffset = width0;
    }
    SetSizeLimits(0, minimum, maximum);

    // The width the skin gives the list box, in place of the one measured with.
    if (mDescriptor && mDescriptor->GetLayout())
    {
        PositionPlacement position;
        PlacementReference size;
        if (GetPlacement(0, position, size) >= 0)
        {
            const PlacementReference& own = mDescriptor->GetLayout()->xSize;
            size.kind = own.kind;
            size.referenceName = own.referenceName;
            size.relOffset = own.relOffset;
            size.absOffset = own.absOffset * GetEffectiveScale();
            SetPlacement(0, position, size);
        }
    }

    if (mHoverSelect)
    {
        const auto rows = static_cast<std::int32_t>(std::max<std::uint32_t>(1, GetItemCount()));
        SetHeightFromContent(mRowHeight * rows + frameHeight);
    }
    mTemplateConfigured = true;
    return S_OK;
}

NVRESULT LListBox::CreateItemControl()
{
    if (!mTemplateDescriptor)
        return 1;
    LControlFactory* factory = GetControlFactory();
    if (factory == nullptr)
        return E_FAIL;
    const ControlRCPtr hold(this);
    const auto rows = static_cast<std::uint32_t>(mRowChildIndices.size());

    // The template's layout, docked vertically: the first row at the top of the view, each
    // further one directly below the one before.
    const RCPtr<LLayoutDescriptor> layout = mTemplateDescriptor->GetLayout()
                                                ? mTemplateDescriptor->GetLayout()->Copy()
                                                : MakeRC<LLayoutDescriptor>();
    layout->dockedY = true;
    layout->yAnchor = 0.0f;
    if (rows == 0)
    {
        layout->yPosition = {ReferenceKind::Client, String(), 0.0f, 0.0};
    }
    else
    {
        const RCPtr<LListBoxItem> previous = GetItemControl(rows - 1);
        layout->yPosition = {ReferenceKind::Self, previous ? previous->GetName() : String(), 1.0f, 0.0};
    }
    const String name = String::Format(kClonedRowFormat, static_cast<int>(rows + 1));
    const RCPtr<LControlDescriptor> descriptor = factory->DeriveDescriptor(mTemplateDescriptor, layout, name);
    const ControlRCPtr control = factory->CreateControl(descriptor, hold);
    const RCPtr<LListBoxItem> row(dynamic_cast<LListBoxItem*>(control.Get()));
    if (!row)
    {
        if (control)
            control->Detach();
        return E_FAIL;
    }

    mEditableRows = static_cast<bool>(row->GetEditor());
    if (mEditableRows && mListBoxHandlers->RegisterForNotification(
                             &LListBox::OnItemEdited,
                             NotificationDistributorRCPtr(static_cast<LNotificationDistributor*>(row.Get())),
                             NID_ITEM_EDITED) < 0)
    {
        row->Detach();
        return E_FAIL;
    }
    AdoptRow(row);
    row->SetUsesParentToolTip(true);

    mRowChildIndices.push_back(static_cast<std::uint32_t>(mChildren.IndexOf(row.Get(), kInsertionOrder)));
    // The new row shows the item reached from the top by passing a shown item for each row above
    // it: with hidden items among them, that is not the item rows places after the top. A top
    // past the items leaves every row past them.
    const std::int32_t item = IndexOfItemControl(ControlRCPtr(row));
    std::int32_t shownIn = -1;
    RefreshItem(item >= 0 ? static_cast<std::uint32_t>(item) : static_cast<std::uint32_t>(mTopIndex) + rows,
                shownIn);
    PostNotificationNamed(NID_ITEM_CONTROL_CREATED, RCPtr<LRefCountedObject>(row));
    return S_OK;
}

NVRESULT LListBox::EnsureItemControls()
{
    if (mFillingRows || mApplyingDescriptor)
        return S_OK;
    if (!mTemplateConfigured || !mTemplateDescriptor)
        return 1;
    const ControlRCPtr hold(this);
    mFillingRows = true;
    const RectT<double> look = GetLookRect(-1);
    const double viewBottom = look.y + look.height + GetContentOrigin().y;
    // The last row's top and bottom edges; none without rows.
    // Every item added asks: the last row is only looked at, without a counted copy.
    const auto lastRow = [this]
    {
        const LListBoxItem* const last =
            mRowChildIndices.empty() ? nullptr : AsRowControl(PeekRowChild(GetRowCount() - 1));
        return last != nullptr ? last->GetRect() : RectT<double>{0.0, 0.0, 0.0, 0.0};
    };
    for (RectT<double> last = lastRow(); last.y + last.height < viewBottom; last = lastRow())
    {
        // A row that adds no height would be followed by rows for ever.
        if (!mRowChildIndices.empty() && last.height <= 0.0)
            break;
        if (CreateItemControl() != S_OK)
            break;
    }
    mFillingRows = false;
    return S_OK;
}

std::int32_t LListBox::IndexOfItemControl(const ControlRCPtr& control)
{
    const std::int32_t row = RowOfControl(control);
    const auto count = static_cast<std::int64_t>(GetItemCount());
    if (row < 0 || mTopIndex >= count)
        return -1;
    std::int64_t item = mTopIndex;
    for (std::int32_t passed = 0;; ++passed, ++item)
    {
        while (item < count && GetItemRecord(static_cast<std::uint32_t>(item)).hidden)
            ++item;
        if (passed == row)
            return static_cast<std::int32_t>(std::min<std::int64_t>(item, 0x7FFFFFFF));
    }
}

std::int32_t LListBox::RowOfItem(std::uint32_t index)
{
    if (static_cast<std::int64_t>(index) < mTopIndex || !IsValidIndex(index) || GetItemRecord(index).hidden)
        return -1;
    // The count stops at the last row: an item further down has none, however far it is.
    const auto rows = static_cast<std::int32_t>(mRowChildIndices.size());
    std::int32_t row = 0;
    for (auto item = static_cast<std::uint32_t>(mTopIndex); item < index && row < rows; ++item)
    {
        if (!GetItemRecord(item).hidden)
            ++row;
    }
    return row < rows ? row : -1;
}

NVRESULT LListBox::RefreshItem(std::uint32_t index, std::int32_t& row)
{
    row = -1;
    const bool valid = IsValidIndex(index);
    if (static_cast<std::int64_t>(index) < mTopIndex || (valid && GetItemRecord(index).hidden))
        return 1;
    // Items past the end count as shown: the rows below the last item are theirs. The count stops
    // at the last row, so that a refresh of an item far below the view costs no more than one
    // in it.
    const auto rows = static_cast<std::int64_t>(mRowChildIndices.size());
    std::int64_t shownBefore = 0;
    for (std::int64_t item = mTopIndex; item < index && shownBefore < rows; ++item)
    {
        if (!IsValidIndex(static_cast<std::uint32_t>(item)) ||
            !GetItemRecord(static_cast<std::uint32_t>(item)).hidden)
            ++shownBefore;
    }
    const RCPtr<LListBoxItem> control =
        shownBefore < rows ? GetItemControl(static_cast<std::uint32_t>(shownBefore)) : RCPtr<LListBoxItem>();
    if (!control)
        return 1;
    row = static_cast<std::int32_t>(shownBefore);
    if (valid)
        control->SetItemRecord(GetItemRecord(index), !mNoRedraw);
    control->SetEnabled(valid);
    return S_OK;
}

NVRESULT LListBox::BindItemControls(std::uint32_t first)
{
    const auto rows = static_cast<std::int64_t>(mRowChildIndices.size());
    if (rows == 0)
        return 1;
    const auto count = static_cast<std::int64_t>(GetItemCount());
    // The rows used are those of the items shown from the top: hidden items take none, so the rows
    // below the last shown item are emptied rather than left showing what they showed before.
    std::int64_t shownFromTop = 0;
    std::int64_t lastShown = -1;
    for (std::int64_t item = mTopIndex; item < count && shownFromTop < rows; ++item)
    {
        if (!GetItemRecord(static_cast<std::uint32_t>(item)).hidden)
        {
            ++shownFromTop;
            lastShown = item;
        }
    }
    const std::int64_t lastUsed = shownFromTop - 1;
    for (std::int64_t row = lastUsed + 1; row < rows; ++row)
    {
        if (const RCPtr<LListBoxItem> control = GetItemControl(static_cast<std::uint32_t>(row)))
            control->SetItemRecord(ItemRecord(), true);
    }
    // An item below the last row's has no row to refresh: each item a fill adds or a tree hangs
    // below the view comes here.
    if (lastUsed < 0 || static_cast<std::int64_t>(first) > lastShown)
        return 1;
    ControlRCPtr lastRow = RowChild(static_cast<std::uint32_t>(lastUsed));
    if (AsRowControl(lastRow.Get()) == nullptr)
        lastRow = nullptr;
    const std::int32_t lastItem = IndexOfItemControl(lastRow);
    if (static_cast<std::int64_t>(first) > lastItem)
        return 1;
    // Items above the top have no row: the refresh starts where the rows do.
    NVRESULT result = 1;
    for (std::int64_t item = std::max<std::int64_t>(first, mTopIndex); item <= lastItem; ++item)
    {
        std::int32_t shownIn = -1;
        result = RefreshItem(static_cast<std::uint32_t>(item), shownIn);
        if (result < 0)
            break;
    }
    return result;
}

std::int32_t LListBox::GetItemWidth(std::uint32_t index)
{
    if (!IsValidIndex(index))
        return 0;
    // The first row is only looked at while the item is measured: no counted copy of it.
    ItemWidthContext context;
    context.row = AsRowControl(PeekRowChild(0));
    if (context.row == nullptr)
        return 0;
    context.renderer = GetApplicationRenderer();
    const ItemData& data = GetItemRecord(index).data;
    // An item without data has an empty text; made once, it is not made for every such item.
    static const String empty;
    const String text = data ? data->ToString() : empty;
    const float textWidth =
        context.renderer ? context.renderer->MeasureString(text, context.row->FontRef()).width : 0.0f;
    return TruncToInt32(mItemWidthMargin + static_cast<double>(textWidth) + 0.5);
}

LListBox::ItemWidthContext LListBox::PrepareItemWidths()
{
    ItemWidthContext context;
    context.row = AsRowControl(PeekRowChild(0));
    context.renderer = GetApplicationRenderer();
    mItemWidths.Use(context.row != nullptr, mItemWidthMargin,
                    context.row != nullptr ? context.row->FontRef().Get() : nullptr, context.renderer.Get());
    return context;
}

std::int32_t LListBox::MeasureItemText(std::uint32_t index, const ItemWidthContext& context)
{
    if (context.row == nullptr)
        return 0;
    const auto measure = [&](const String& text)
    {
        const float textWidth =
            context.renderer ? context.renderer->MeasureString(text, context.row->FontRef()).width : 0.0f;
        return TruncToInt32(mItemWidthMargin + static_cast<double>(textWidth) + 0.5);
    };
    // A renderer gives every empty text in one font the same bounds: most items of a fill are
    // still empty when they are measured.
    const auto emptyWidth = [&](const String& text)
    {
        if (!mItemWidths.emptyWidth)
            mItemWidths.emptyWidth = measure(text);
        return *mItemWidths.emptyWidth;
    };
    static const String empty;
    const ItemData& data = GetItemRecord(index).data;
    if (!data)
        return emptyWidth(empty);
    const String text = data->ToString();
    return text.IsEmpty() ? emptyWidth(text) : measure(text);
}

std::int32_t LListBox::KnownItemWidth(std::uint32_t index)
{
    if (!IsValidIndex(index))
        return 0;
    return KnownItemWidth(index, PrepareItemWidths());
}

std::int32_t LListBox::KnownItemWidth(std::uint32_t index, const ItemWidthContext& context)
{
    const void* const data = GetItemRecord(index).data.Get();
    if (mItemWidths.Knows(GetItemRecord(index).width, data))
        return mItemWidths.WidthOf(GetItemRecord(index).width);
    const std::int32_t width = MeasureItemText(index, context);
    // The text's own code ran: the record is looked up again.
    if (IsValidIndex(index))
        mItemWidths.Count(GetItemRecord(index).width, data, width);
    return width;
}

std::int32_t LListBox::RemeasureItemWidth(std::uint32_t index)
{
    if (!IsValidIndex(index))
        return 0;
    GetItemRecord(index).width = ItemWidthMark();
    return KnownItemWidth(index);
}

std::int32_t LListBox::WidestItemWidth()
{
    const ItemWidthContext context = PrepareItemWidths();
    const std::uint32_t count = GetItemCount();
    if (mItemWidths.Counted() != count)
    {
        // Some records were made or copied in without their widths (or the measuring changed):
        // one pass counts those, and only those are measured.
        if (mItemWidths.Counted() > count)
            mItemWidths.Forget();
        for (std::uint32_t i = 0; i < count && i < GetItemCount(); ++i)
            KnownItemWidth(i, context);
    }
    return mItemWidths.Widest();
}

// --- Scrolling ------------------------------------------------------------------------------------

std::uint32_t LListBox::ShownItemsBefore(std::uint32_t index)
{
    const std::uint32_t count = GetItemCount();
    const std::uint32_t end = std::min(index, count);
    const std::uint32_t hidden = HiddenItemCount();
    if (hidden == 0)
        return end;
    const auto shownIn = [this](std::uint32_t from, std::uint32_t to)
    {
        std::uint32_t shown = 0;
        for (std::uint32_t item = from; item < to; ++item)
        {
            if (!GetItemRecord(item).hidden)
                ++shown;
        }
        return shown;
    };
    if (hidden > count)
        return shownIn(0, end);
    if (ShownIndexServes(std::min(end, count - end)))
        return mShownIndex.ShownBefore(end);
    if (end <= count - end)
        return shownIn(0, end);
    // Nearer the end: every shown item less those after the index.
    const std::uint32_t after = shownIn(end, count);
    const std::uint32_t shown = count - hidden;
    return after <= shown ? shown - after : shownIn(0, end);
}

std::int64_t LListBox::ShownItemAfterPassing(std::int64_t passing)
{
    const std::uint32_t count = GetItemCount();
    const std::uint32_t hidden = HiddenItemCount();
    // From the first item: the item passing shown items on, else the last shown one.
    const auto fromFirst = [&]
    {
        std::int64_t found = -1;
        std::int64_t passed = 0;
        for (std::uint32_t item = 0; item < count; ++item)
        {
            if (GetItemRecord(item).hidden)
                continue;
            found = item;
            if (passed++ == passing)
                break;
        }
        return found;
    };
    if (hidden > count)
        return fromFirst();
    const std::int64_t shown = count - hidden;
    if (shown == 0)
        return -1;
    if (hidden == 0)
        return passing >= 0 && passing < shown ? passing : shown - 1;
    const std::int64_t reached = passing >= 0 && passing < shown ? passing : shown - 1;
    if (ShownIndexServes(static_cast<std::uint32_t>(std::min(reached, shown - 1 - reached))))
    {
        const std::uint32_t item = mShownIndex.ShownItemAt(static_cast<std::uint32_t>(reached));
        if (item < count)
            return item;
    }
    if (passing >= 0 && passing < shown / 2)
        return fromFirst();
    // From the last item: so many shown items lie after the one reached.
    std::int64_t after = passing >= 0 && passing < shown ? shown - 1 - passing : 0;
    for (std::uint32_t item = count; item-- > 0;)
    {
        if (!GetItemRecord(item).hidden && after-- == 0)
            return item;
    }
    return fromFirst();
}

double LListBox::LargestVerticalOffset()
{
    if (mVerticalUnitSize <= 0)
        return 0.0;
    const double unit = mVerticalUnitSize;
    const double shown = std::trunc(static_cast<double>(GetContentHeight()) / unit);
    const double fit = std::trunc(GetContentSize().height / unit);
    return unit * std::max(0.0, shown - fit);
}

double LListBox::ClampVerticalOffset(double offsetY)
{
    if (mVerticalUnitSize <= 0)
        return offsetY;
    return std::clamp(offsetY, 0.0, LargestVerticalOffset());
}

void LListBox::KeepOffsetInRange()
{
    const double offset = GetContentOrigin().y;
    if (ClampVerticalOffset(offset) != offset)
        ScrollVerticallyTo(offset);
}

void LListBox::SyncCachedSurfaceOrigin(const PointT<double>& oldOrigin, const PointT<double>& newOrigin)
{
    if (newOrigin.y != oldOrigin.y)
        SetTopFromOffset(newOrigin.y);
    LScrollView::SyncCachedSurfaceOrigin(oldOrigin, newOrigin);
}

void LListBox::SetTopFromOffset(double offsetY)
{
    {
        const ControlRCPtr hold(this);
        const std::uint32_t count = GetItemCount();
        const std::int64_t passing =
            mVerticalUnitSize > 0 ? static_cast<std::int64_t>(std::trunc(offsetY / mVerticalUnitSize)) : 0;
        // With no shown item at all, the first.
        std::int64_t top = count > 0 ? ShownItemAfterPassing(passing) : 0;
        if (top < 0)
            top = 0;
        if (top != mTopIndex)
        {
            mTopIndex = static_cast<std::int32_t>(top);
            BindItemControls(static_cast<std::uint32_t>(top));
            // A focused row shows another item now: the focus goes back to the list box.
            if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
            {
                const ControlRCPtr focus = rootWindow->GetFocusControl();
                if (focus && RowOfControl(focus) >= 0)
                {
                    focus->SetVisible(false);
                    focus->SetVisible(true);
                }
            }
        }
    }
}

NVRESULT LListBox::EnsureItemVisible(std::uint32_t index)
{
    if (!IsValidIndex(index))
        return E_INVALIDARG;
    const std::uint32_t count = GetItemCount();
    while (index > 0 && GetItemRecord(index).hidden)
        --index;
    while (index + 1 < count && GetItemRecord(index).hidden)
        ++index;
    if (GetItemRecord(index).hidden || mRowChildIndices.empty())
        return 1;
    const ControlRCPtr hold(this);

    // The rows that show whole within the view, at least one.
    const RectT<double> look = mLooks.empty() ? RectT<double>{0.0, 0.0, mWidth, mHeight} : GetLookRect(-1);
    const double viewBottom = look.y + look.height + GetContentOrigin().y;
    std::uint32_t fit = 0;
    for (std::uint32_t row = 0; row < mRowChildIndices.size(); ++row)
    {
        const RCPtr<LListBoxItem> control = GetItemControl(row);
        if (!control)
            continue;
        const RectT<double> rect = control->GetRect();
        if (rect.y + rect.height <= viewBottom)
            ++fit;
    }
    fit = std::max<std::uint32_t>(fit, 1);
    const std::int32_t last = IndexOfItemControl(ControlRCPtr(GetItemControl(fit - 1)));
    // The top from which fit shown items reach the end; none when fewer items show.
    std::int64_t lastTop = -1;
    std::uint32_t shownFromEnd = 0;
    for (std::uint32_t item = count; item-- > 0;)
    {
        if (GetItemRecord(item).hidden)
            continue;
        if (++shownFromEnd == fit)
        {
            lastTop = item;
            break;
        }
    }

    const auto target = static_cast<std::int64_t>(index);
    const bool beyondLastPage = lastTop >= 0 && mTopIndex > lastTop;
    if (!(target < mTopIndex || (last != -1 && target > last) || beyondLastPage))
        return S_OK;
    std::int64_t top = target;
    if (lastTop >= 0 && target > lastTop)
    {
        top = lastTop;
    }
    else if (target >= mTopIndex)
    {
        // The item becomes the bottom row: fit - 1 shown items above it, or the first shown.
        std::uint32_t above = 0;
        std::int64_t item = target;
        while (above + 1 < fit && item > 0)
        {
            --item;
            if (!GetItemRecord(static_cast<std::uint32_t>(item)).hidden)
            {
                top = item;
                ++above;
            }
        }
    }
    // The offset that names the new top: the rows of the shown items above it. (With hidden items
    // above, that number of rows is not the top's index, so offsets are compared, not the two.)
    const double offset =
        static_cast<double>(mVerticalUnitSize) * ShownItemsBefore(static_cast<std::uint32_t>(top));
    if (offset != GetContentOrigin().y)
        ScrollVerticallyTo(offset);
    else if (top != mTopIndex)
        SetTopFromOffset(offset);
    return S_OK;
}

// --- Tree changes ---------------------------------------------------------------------------------

void LListBox::OnChildRemoved(const ControlRCPtr& child, std::int32_t formerIndex)
{
    mRowControlsKnown.clear();
    if (dynamic_cast<LListBoxItem*>(child.Get()) != nullptr && !mRowChildIndices.empty() && formerIndex >= 0)
    {
        // Rows are consecutive children: the later ones move down, and the last entry goes.
        for (std::uint32_t& index : mRowChildIndices)
        {
            if (index > static_cast<std::uint32_t>(formerIndex))
                --index;
        }
        mRowChildIndices.pop_back();
    }
    LScrollView::OnChildRemoved(child, formerIndex);
}

void LListBox::CheckClientAreaChange()
{
    LScrollView::CheckClientAreaChange();
    EnsureItemControls();
    // A narrower or wider view may no longer show the rows whole, or may now.
    PlaceRowsForViewWidth();
    if (IsValidIndex(mTopIndex))
        EnsureItemVisible(static_cast<std::uint32_t>(mTopIndex));
}

void LListBox::AddChildToDirtyRegion(const ControlRCPtr& child)
{
    LScrollView::AddChildToDirtyRegion(child);
    EnsureItemControls();
}

// --- The skin applied anew -------------------------------------------------------------------------

NVRESULT LListBox::CreateFromDescriptor(const RCPtr<LControlDescriptor>& descriptor)
{
    const ControlRCPtr hold(this);
    mApplyingDescriptor = true;
    mTemplateDescriptor = nullptr;
    const NVRESULT result = LScrollView::CreateFromDescriptor(descriptor);
    mApplyingDescriptor = false;
    if (!mFillingRows && mTemplateConfigured && mTemplateDescriptor)
        EnsureItemControls();
    BindItemControls(static_cast<std::uint32_t>(mTopIndex));
    if (IsCreated())
        UpdateMaxItemWidth();
    return result;
}

NVRESULT LListBox::CreateInParent(ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor)
{
    if (!child)
    {
        if (!descriptor || descriptor->GetName() != String(kTemplateName))
            return E_FAIL;
        LControlFactory* factory = GetControlFactory();
        if (factory == nullptr)
            return E_FAIL;
        const ControlRCPtr hold(this);
        mTemplateDescriptor = descriptor;
        const ControlRCPtr templateRow = factory->CreateControl(descriptor, hold);
        if (const auto* row = dynamic_cast<LListBoxItem*>(templateRow.Get()))
        {
            mEditableRows = static_cast<bool>(row->GetEditor());
            if (mEditableRows &&
                mListBoxHandlers->RegisterForNotification(
                    &LListBox::OnItemEdited,
                    NotificationDistributorRCPtr(static_cast<LNotificationDistributor*>(templateRow.Get())),
                    NID_ITEM_EDITED) < 0)
            {
                templateRow->Detach();
                return E_FAIL;
            }
        }
        if (templateRow)
        {
            ConfigureFromTemplate(templateRow);
            templateRow->Detach();
        }
        return S_OK;
    }
    if (!descriptor)
        return S_OK;
    // A fixed row keeps its place in the row list under its number ("item<n>").
    if (dynamic_cast<LListBoxItem*>(child.Get()) != nullptr)
    {
        const std::int32_t number = child->GetName().MidToEnd(4).ToInt();
        const std::int32_t childIndex = mChildren.IndexOf(child.Get(), kInsertionOrder);
        if (number >= 1 && static_cast<std::uint32_t>(number - 1) < mRowChildIndices.size() &&
            childIndex >= 0)
            mRowChildIndices[static_cast<std::uint32_t>(number - 1)] = static_cast<std::uint32_t>(childIndex);
    }
    return LScrollView::CreateInParent(child, descriptor);
}

// --- Rows as the others see them ------------------------------------------------------------------

RectT<double> LListBox::GetItemRect(std::uint32_t index)
{
    const std::int32_t row = RowOfItem(index);
    const RCPtr<LListBoxItem> control =
        row >= 0 ? GetItemControl(static_cast<std::uint32_t>(row)) : RCPtr<LListBoxItem>();
    return control ? control->GetRect() : RectT<double>{};
}

NVRESULT LListBox::SetItemHot(std::uint32_t index, bool hot)
{
    const std::int32_t row = RowOfItem(index);
    const RCPtr<LListBoxItem> control =
        row >= 0 ? GetItemControl(static_cast<std::uint32_t>(row)) : RCPtr<LListBoxItem>();
    if (!control)
        return 1;
    control->SetHot(hot);
    return S_OK;
}

NVRESULT LListBox::SetItemLook(std::uint32_t index, std::uint32_t look)
{
    const std::int32_t row = RowOfItem(index);
    const RCPtr<LListBoxItem> control =
        row >= 0 ? GetItemControl(static_cast<std::uint32_t>(row)) : RCPtr<LListBoxItem>();
    if (!control || !control->GetLook(static_cast<std::int32_t>(look)) ||
        look >= control->GetLookWeights().size())
        return 1;
    return control->SelectLook(look);
}

NVRESULT LListBox::SetHoverSelect(bool hoverSelect)
{
    for (std::size_t row = mRowChildIndices.size(); row-- > 0;)
    {
        if (const RCPtr<LListBoxItem> control = GetItemControl(static_cast<std::uint32_t>(row)))
            control->mHoverSelect = hoverSelect;
    }
    mHoverSelect = hoverSelect;
    return S_OK;
}

std::int32_t LListBox::HitTestItem(const PointT<double>& point)
{
    const RectT<double> look = mLooks.empty() ? RectT<double>{0.0, 0.0, mWidth, mHeight} : GetLookRect(-1);
    const double x = point.x - look.x;
    const double y = point.y - look.y;
    if (x < 0.0 || y < 0.0 || x >= look.width || y >= look.height)
        return -1;
    const PointT<double> origin = GetContentOrigin();
    const double contentX = x + std::round(origin.x);
    const double contentY = y + std::round(origin.y);
    for (std::size_t row = mRowChildIndices.size(); row-- > 0;)
    {
        const RCPtr<LListBoxItem> control = GetItemControl(static_cast<std::uint32_t>(row));
        if (!control)
            continue;
        const RectT<double> rect = control->GetRect();
        if (contentX >= rect.x && contentY >= rect.y && contentX < rect.x + rect.width &&
            contentY < rect.y + rect.height)
        {
            const std::int32_t item = IndexOfItemControl(ControlRCPtr(control));
            return IsValidIndex(item) ? item : -1;
        }
    }
    return -1;
}

// --- Sizes ----------------------------------------------------------------------------------------

bool LListBox::TemplateExpandsHorizontally() const
{
    if (!mTemplateDescriptor)
        return false;
    const RCPtr<LFontDescriptor>& font = mTemplateDescriptor->GetFont();
    return font && font->GetXOverflow() == LFontDescriptor::kExpand;
}

bool LListBox::RowsTakeItemWidth() const
{
    const RCPtr<LLayoutDescriptor> templateLayout =
        mTemplateDescriptor ? mTemplateDescriptor->GetLayout() : RCPtr<LLayoutDescriptor>();
    return !mTemplateDescriptor || (templateLayout && templateLayout->xSize.kind == ReferenceKind::Self);
}

NVRESULT LListBox::UpdateClientExtent()
{
    if (mBulkUpdate)
        return 1;
    const bool widthFromItems = RowsTakeItemWidth();
    const double width = widthFromItems ? static_cast<double>(mMaxItemWidth) : 0.0;
    const NVRESULT result =
        SetClientExtent(width, static_cast<double>(GetContentHeight())) == S_OK ? S_OK : 1;
    // A shorter content may leave the view past its last full page, or past every item.
    if (result == S_OK)
        KeepOffsetInRange();
    if (widthFromItems)
    {
        // Rows as wide as the widest item: in the middle of a view that shows them whole;
        // otherwise from the content's left edge, where the horizontal scrolling reaches every
        // part of them.
        mRowsCentred = width <= GetContentSize().width;
        for (std::uint32_t row = 0; row < mRowChildIndices.size(); ++row)
        {
            const RCPtr<LListBoxItem> control = GetItemControl(row);
            PositionPlacement position;
            PlacementReference size;
            if (!control || control->GetPlacement(0, position, size) < 0)
                continue;
            const PositionPlacement placed = position;
            const PlacementReference sized = size;
            position.kind = ReferenceKind::Client;
            position.referenceName = String();
            position.anchor = mRowsCentred ? 0.5f : 0.0f;
            position.relOffset = mRowsCentred ? 0.5f : 0.0f;
            position.absOffset = RowIndent(row);
            size.kind = ReferenceKind::Self;
            size.referenceName = String();
            size.relOffset = 0.0f;
            size.absOffset = width;
            // A row in its place already is left alone: every item added asks for this.
            if (position == placed && size == sized)
                continue;
            control->SetPlacement(0, position, size);
        }
    }
    return result;
}

double LListBox::RowIndent(std::uint32_t)
{
    return 0.0;
}

void LListBox::PlaceRowsForViewWidth()
{
    if (mBulkUpdate || mApplyingDescriptor || mRowChildIndices.empty() || !RowsTakeItemWidth())
        return;
    const bool centred = static_cast<double>(mMaxItemWidth) <= GetContentSize().width;
    if (centred != mRowsCentred)
        UpdateClientExtent();
}

NVRESULT LListBox::UpdateMaxItemWidth()
{
    if (mBulkUpdate)
        return 1;
    return GrowMaxItemWidth(WidestItemWidth());
}

NVRESULT LListBox::GrowMaxItemWidth(std::int32_t width)
{
    if (mBulkUpdate || width == mMaxItemWidth)
        return 1;
    mMaxItemWidth = width;
    UpdateClientExtent();
    if (TemplateExpandsHorizontally())
        SetWidthFromContent(RoundToInt32(GetScrollBarThickness().width) + width);
    return S_OK;
}

void LListBox::OnScrollBarShownChange(std::int32_t axis)
{
    LScrollView::OnScrollBarShownChange(axis);
    if (axis == 1 && TemplateExpandsHorizontally())
        SetWidthFromContent(RoundToInt32(GetScrollBarThickness().width) + mMaxItemWidth);
    // The vertical bar takes its room from the rows' view, or gives it back.
    if (axis == 1)
        PlaceRowsForViewWidth();
}

NVRESULT LListBox::SetWidthFromContent(std::int32_t width)
{
    PositionPlacement position;
    PlacementReference size;
    const NVRESULT got = GetPlacement(0, position, size);
    if (got < 0)
        return got;
    const double frame = mWidth - GetLookRect(-1).width;
    size.kind = ReferenceKind::Self;
    size.referenceName = String();
    size.relOffset = 0.0f;
    size.absOffset = static_cast<double>(RoundToInt32(frame + width));
    return SetPlacement(0, position, size);
}

NVRESULT LListBox::SetHeightFromContent(std::int32_t height)
{
    if (mBulkUpdate)
        return 1;
    PositionPlacement position;
    PlacementReference size;
    const NVRESULT got = GetPlacement(1, position, size);
    if (got < 0)
        return got;
    const PlacementReference sized = size;
    LControl* top = GetTopLevelControl();
    const std::int32_t topHeight = top != nullptr ? TruncToInt32(top->GetRect().height) : 0;
    const std::int32_t limit = std::max(mRowHeight, topHeight);
    const double frame = mHeight - GetLookRect(-1).height;
    size.kind = ReferenceKind::Self;
    size.referenceName = String();
    size.relOffset = 0.0f;
    size.absOffset = static_cast<double>(RoundToInt32(std::min(height, limit) + frame));
    // A list that follows its items asks after every change to one: a height it has already
    // leaves its placement, and everything placed from it, as they are.
    if (size == sized)
        return S_OK;
    return SetPlacement(1, position, size);
}

NVRESULT LListBox::FitHeightToItems()
{
    const double frame = std::trunc(mHeight - GetLookRect(-1).height);
    const double rowHeight = mRowHeight;
    // Whole rows plus the frame, at least one row.
    const auto snap = [&](double value)
    {
        return std::max(rowHeight + frame, std::trunc((value - frame) / rowHeight) * rowHeight + frame);
    };
    SizeLimit minimum;
    SizeLimit maximum;
    if (GetSizeLimits(1, minimum, maximum) >= 0)
    {
        if (minimum.absOffset > frame)
            minimum.absOffset = snap(minimum.absOffset);
        if (maximum.absOffset > frame)
            maximum.absOffset = snap(maximum.absOffset);
        if (minimum.absOffset > 0.0 || maximum.absOffset > 0.0)
            SetSizeLimits(1, minimum, maximum);
    }
    PositionPlacement position;
    PlacementReference size;
    const NVRESULT got = GetPlacement(1, position, size);
    if (got < 0)
        return got;
    if (size.absOffset > 0.0)
    {
        size.absOffset =
            std::max(rowHeight + frame, std::trunc(size.absOffset / rowHeight) * rowHeight + frame);
        return SetPlacement(1, position, size);
    }
    return 1;
}

// --- Presses and hover-select ---------------------------------------------------------------------

RCPtr<LListBoxItem> LListBox::RowFromSender(const NotificationDistributorRCPtr& sender)
{
    return RCPtr<LListBoxItem>(dynamic_cast<LListBoxItem*>(sender.Get()));
}

NVRESULT LListBox::OnItemMouseDown(const NotificationDistributorRCPtr& sender,
                                   const ConstNotificationRCPtr& notification)
{
    // In hover-select mode the rows hand their presses to the list box itself.
    if (mHoverSelect || !notification)
        return 0;
    const RCPtr<LListBoxItem> row = RowFromSender(sender);
    const auto* press = dynamic_cast<const LMouseButtonParam*>(notification->GetPayload().Get());
    if (!row || press == nullptr)
        return 0;
    const ControlRCPtr hold(this);
    const PointT<double> point =
        GetOffsetTo(row.Get(), {static_cast<double>(press->x), static_cast<double>(press->y)});
    const RCPtr<LMouseButtonParam> moved = LMouseButtonParam::Create(
        press->button, {RoundToInt32(point.x), RoundToInt32(point.y)}, press->modifiers, press->doubleClick,
        press->buttonsDown, press->pointerIndex);
    if (press->button == LMouseButtonParam::kLeft)
        SelectByClick(row, moved);
    else if (press->button == LMouseButtonParam::kRight)
        RightClickItem(row, moved);
    return 0;
}

NVRESULT LListBox::OnItemMouseUp(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    return 0;
}

void LListBox::SelectByClick(const RCPtr<LListBoxItem>& row, const RCPtr<LMouseButtonParam>& press)
{
    const std::int32_t item = IndexOfItemControl(ControlRCPtr(row));
    if (!press || !IsValidIndex(item))
        return;
    // Without multiple selection the modifier keys make no difference.
    SetSelectionRange(static_cast<std::uint32_t>(item), item, true);
    HandOverPress(row, item, press);
    if (press->doubleClick)
        PostNotificationNamed(NID_ITEM_DOUBLE_CLICKED);
}

void LListBox::RightClickItem(const RCPtr<LListBoxItem>& row, const RCPtr<LMouseButtonParam>& press)
{
    const std::int32_t item = IndexOfItemControl(ControlRCPtr(row));
    if (!press || !IsValidIndex(item))
        return;
    if (!press->doubleClick)
        PostNotificationNamed(NID_ITEM_RIGHT_CLICK, RCPtr<LRefCountedObject>(MakeRC<LHolder<int>>(item)));
    HandOverPress(row, item, press);
}

void LListBox::HandOverPress(const RCPtr<LListBoxItem>& row, std::int32_t item,
                             const RCPtr<LMouseButtonParam>& press)
{
    const std::int32_t now = RowOfItem(static_cast<std::uint32_t>(item));
    const RCPtr<LListBoxItem> target =
        now >= 0 ? GetItemControl(static_cast<std::uint32_t>(now)) : RCPtr<LListBoxItem>();
    if (!target || target == row)
        return;
    // The press keeps its place on the item: where it was on the row that showed the item then,
    // on the row that shows it now.
    const PointT<double> onRow =
        row->GetOffsetTo(this, {static_cast<double>(press->x), static_cast<double>(press->y)});
    target->BeginMouseCapture(LMouseButtonParam::kLeft, RoundToInt32(onRow.x), RoundToInt32(onRow.y));
    if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
    {
        LControl* top = GetTopLevelControl();
        const PointT<double> onTop = top != nullptr ? top->GetOffsetTo(target.Get(), onRow) : onRow;
        GetApplicationServices().SetCursorPosition(rootWindow.Get(),
                                                   {RoundToInt32(onTop.x), RoundToInt32(onTop.y)});
    }
    // A row without an editor takes no focus: the list box keeps it, and with it the keys.
    if (target->IsFocusable())
        target->SetFocus(true);
}

NVRESULT LListBox::OnItemDragChange(const NotificationDistributorRCPtr& sender,
                                    const ConstNotificationRCPtr& notification)
{
    const RCPtr<LListBoxItem> row = RowFromSender(sender);
    const auto* conditions =
        notification ? dynamic_cast<const LConditionsParam*>(notification->GetPayload().Get()) : nullptr;
    if (!row || conditions == nullptr || !row->IsEnabledInHierarchy(true))
        return 0;
    const ControlRCPtr hold(this);
    const std::int32_t item = IndexOfItemControl(ControlRCPtr(row));
    PostNotificationNamed(NID_ITEM_LEFT_DRAG_CONDITION_CHANGE,
                          RCPtr<LRefCountedObject>(LItemConditionsParam::Create(
                              *conditions, IsValidIndex(item) ? item : -1, row->GetFirstWeightedLookIndex(),
                              row->IsMouseOver())));
    return 0;
}

NVRESULT LListBox::OnItemHoverChange(const NotificationDistributorRCPtr& sender,
                                     const ConstNotificationRCPtr& notification)
{
    const RCPtr<LListBoxItem> row = RowFromSender(sender);
    const auto* conditions =
        notification ? dynamic_cast<const LConditionsParam*>(notification->GetPayload().Get()) : nullptr;
    if (!row || conditions == nullptr || !row->IsEnabledInHierarchy(true))
        return 0;
    const ControlRCPtr hold(this);
    const std::uint32_t oldConditions = conditions->oldConditions;
    const std::uint32_t newConditions = conditions->newConditions;
    if (mHoverSelect && (newConditions & kHot) != 0 && (oldConditions & kHot) == 0)
    {
        const std::int32_t item = IndexOfItemControl(ControlRCPtr(row));
        if (IsValidIndex(item))
            SetSelectionRange(static_cast<std::uint32_t>(item), -1, true);
    }
    const std::int32_t item = IndexOfItemControl(ControlRCPtr(row));
    PostNotificationNamed(NID_ITEM_HOVER_CONDITION_CHANGE,
                          RCPtr<LRefCountedObject>(LItemConditionsParam::Create(
                              *conditions, IsValidIndex(item) ? item : -1, row->GetFirstWeightedLookIndex(),
                              row->IsMouseOver())));
    return 0;
}

void LListBox::MoveHook(const RCPtr<LPointWithModifiersParam>& point)
{
    LScrollView::MoveHook(point);
    if (!mHoverSelect || !point || !mCapture || !mLeftDragging)
        return;
    const ControlRCPtr hold(this);
    const std::int32_t item = HitTestItem({static_cast<double>(point->x), static_cast<double>(point->y)});
    if (item < 0)
        ClearSelection();
    else if (IsItemSelectable(static_cast<std::uint32_t>(item)))
        SetSelectionRange(static_cast<std::uint32_t>(item), -1, true);
}

void LListBox::OnLButtonUp(const RCPtr<LMouseButtonParam>& button)
{
    LScrollView::OnLButtonUp(button);
    if (!mHoverSelect || !button)
        return;
    const ControlRCPtr hold(this);
    const std::int32_t item = HitTestItem({static_cast<double>(button->x), static_cast<double>(button->y)});
    if (item >= 0 && mParent)
    {
        ActivateItem(item);
        return;
    }
    // The drop-down of a menu title or a combo box goes away at a release outside both; a release
    // on the title or the field leaves it open.
    if (dynamic_cast<LComboMenu*>(mParent.Get()) == nullptr &&
        dynamic_cast<LComboBox*>(mParent.Get()) == nullptr)
        return;
    const PointT<double> inParent =
        mParent->GetOffsetTo(this, {static_cast<double>(button->x), static_cast<double>(button->y)});
    const RectT<double> parent = mParent->GetRect();
    if (inParent.x < 0.0 || inParent.x >= parent.width || inParent.y < 0.0 || inParent.y >= parent.height)
        SetVisible(false);
}
} // namespace NV

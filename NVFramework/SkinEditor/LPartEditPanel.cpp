/*
 * Edits one visual part: its image file and rectangle within the image, size, resize type,
 * colorizer and image and alpha-mask switches, each bound by child path from the panel's layout.
 * InitializeEditor binds the children, sets provisional ranges, fills the image list, subscribes
 * one change handler to every part control and installs the name box's rename menu, taking a self
 * reference the panel keeps while it is the menu's receiver. RefreshPart shows a part under a
 * loading scope. Each user edit reaches OnChildValueChange, which opens sections, keeps the
 * rectangle boxes within the image, then shows a part chosen by name or interns one from the
 * controls and reports it.
 */
#include "SkinEditor/LPartEditPanel.h"

#include "ControlBase/ApplicationServices.h"
#include "ControlBase/EventParams.h"
#include "ControlBase/LControlFactory.h"
#include "Controls/LButton.h"
#include "Controls/LComboBox.h"
#include "Controls/LListBox.h"
#include "Controls/LNumericUpDown.h"
#include "Notification/NotificationNames.h"
#include "SkinEditor/LColorizerEditPanel.h"
#include "SkinModel/LMenuDescriptor.h"
#include "Utilities/Graphics/LBitmap.h"
#include "Utilities/Graphics/LColorizer.h"
#include "Utilities/Storage/DebugConsole.h"
#include "Utilities/Storage/InternString.h"

#include <algorithm>
#include <exception>
#include <string>

namespace NV
{
namespace
{
// Source details passed into the error text that InitializeEditor raises when the rename command
// id cannot be interned.
constexpr const char* kPartInitializeFunction = "NV::LPartEditPanel::Initialize";
constexpr const char* kPartPanelSource = "NVFramework/Controls/PartEditPanel";
constexpr int kRenameHandlerLine = 111;

using PartHandlers = LNotificationHandler<LPartEditPanel>;

// Views a control as the distributor that disablers key on; the static_cast holds only for
// controls that derive from LNotificationDistributor.
NotificationDistributorRCPtr AsDistributor(const ControlRCPtr& control)
{
    return NotificationDistributorRCPtr(static_cast<LNotificationDistributor*>(control.Get()));
}

// Compares by pointer identity; an absent child never matches, so a null sender (as the rename
// menu sends) is not taken for a missing control.
bool IsSender(const NotificationDistributorRCPtr& sender, const ControlRCPtr& control)
{
    return control && sender.Get() == static_cast<const LNotificationDistributor*>(control.Get());
}

// The boxes hold normalized values: the value is converted back to the box's scale, then made
// whole. Write is the inverse, normalizing before it stores.
std::int32_t ReadWhole(const RCPtr<LNumericUpDown>& box)
{
    return LPartEditPanel::ToWholeNumber(box->NormalizedToValue(box->GetValue()));
}

void Write(const RCPtr<LNumericUpDown>& box, double value)
{
    box->SetValue(box->ValueToNormalized(value));
}

// The text after the last "\" or "/" of a path.
StringT<wchar_t, char> FileNameOf(const StringT<wchar_t, char>& path)
{
    // "skins/frame.png" gives "frame.png"; text without separator is returned whole, and text
    // ending in a separator gives an empty name.
    const std::wstring text(path.GetBuffer(), static_cast<std::size_t>(path.GetLength()));
    const std::size_t slash = text.find_last_of(L"\\/");
    return StringT<wchar_t, char>(slash == std::wstring::npos ? text.c_str() : text.c_str() + slash + 1);
}

// The size of the image at the path in pixels; false when it cannot be loaded.
bool ImageSize(const StringT<wchar_t, char>& path, std::int32_t& width, std::int32_t& height)
{
    // An empty path fails without a load attempt; on any failure width and height are left as they
    // were.
    if (path.IsEmpty())
        return false;
    const RCPtr<LBitmap> bitmap = LBitmap::Load(path);
    if (!bitmap || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0)
        return false;
    width = bitmap->GetWidth();
    height = bitmap->GetHeight();
    return true;
}

// The ranges of a part without image, which also serve a part whose image has no size (it
// cannot be loaded): its values are kept as stored, never clamped to another part's image.
void SetNoImageRanges(const RCPtr<LNumericUpDown>& x, const RCPtr<LNumericUpDown>& y,
                      const RCPtr<LNumericUpDown>& width, const RCPtr<LNumericUpDown>& height)
{
    // An offset may be 0, while a width or height starts at 1 so that a part never has an empty
    // side.
    x->SetRange(0, LPartEditPanel::kLimit, 0);
    y->SetRange(0, LPartEditPanel::kLimit, 0);
    width->SetRange(1, LPartEditPanel::kLimit, 0);
    height->SetRange(1, LPartEditPanel::kLimit, 0);
}

// The panel's own report of one box switched off for a scope (the panel changing the box
// itself). Switching it on again happens at the scope's end; should that fail, the failure is
// written to the debug output and the panel goes on, rather than raising out of a destructor,
// which would end the program.
class CSuspendedReport
{
public:
    using Disabler = CAutoNotificationDisabler<LPartEditPanel>;

    // Raises as the disabler does when the report cannot be switched off.
    CSuspendedReport(const RCPtr<PartHandlers>& handlers, const ControlRCPtr& box)
        : mDisabler(new Disabler(handlers, AsDistributor(box), NID_VALUE_CHANGE))
    {
    }
    // Deleting the disabler switches the box's report on again.
    ~CSuspendedReport()
    {
        try
        {
            delete mDisabler;
        }
        catch (const std::exception& error)
        {
            WriteDebugLine(error.what());
        }
    }
    // Not copyable: each object deletes the one disabler it holds, and a copy would delete it
    // twice.
    CSuspendedReport(const CSuspendedReport&) = delete;
    CSuspendedReport& operator=(const CSuspendedReport&) = delete;

private:
    // Owned, created in the constructor and deleted only by the destructor.
    Disabler* mDisabler;
};
} // namespace

LPartEditPanel::LPartEditPanel(const ControlRCPtr& parent, const String& name) : LEditorControl(parent, name)
{
}

LPartEditPanel::~LPartEditPanel() = default;

// The receiver and the self reference taken in InitializeEditor are let go together, and only
// while this panel is still the box's receiver, so the pair stays balanced; the base's release
// runs in every case.
NVRESULT LPartEditPanel::ReleaseSelfReferences()
{
    if (mIsMenuReceiver && mComboTextBoxPartName &&
        mComboTextBoxPartName->GetMenuCommandReceiver().Get() == static_cast<LNotificationReceiver*>(this))
    {
        mIsMenuReceiver = false;
        mComboTextBoxPartName->SetMenuCommandReceiver(RCPtr<LNotificationReceiver>());
        RemoveSelfReference();
    }
    return LEditorControl::ReleaseSelfReferences();
}

// --- Initialize ----------------------------------------------------------------------------------

EditorControl::ChildTable LPartEditPanel::GetChildTable()
{
    // Static, so the table returned keeps pointing at live entries; paths are relative to this
    // panel and nest through the parent panels.
    static const EditorControl::LChild children[] = {
        EditorControl::Child<&LPartEditPanel::mPanelHeader>(L"panelHeader"),
        EditorControl::Child<&LPartEditPanel::mPanelNameCollapseButton>(L"panelNameCollapseButton"),
        EditorControl::Child<&LPartEditPanel::mPanelPartEditor>(L"panelPartEditor"),
        EditorControl::Child<&LPartEditPanel::mPaneImageSettingsHeader>(
            L"panelPartEditor/paneImageSettingsHeader"),
        EditorControl::Child<&LPartEditPanel::mButtonUsesImageFile>(
            L"panelPartEditor/paneImageSettingsHeader/buttonUsesImageFile"),
        EditorControl::Child<&LPartEditPanel::mPanelImageSettingsEditor>(
            L"panelPartEditor/panelImageSettingsEditor"),
        EditorControl::Child<&LPartEditPanel::mPanelPartSize>(L"panelPartEditor/panelPartSize"),
        EditorControl::Child<&LPartEditPanel::mPanelResizeType>(L"panelPartEditor/panelResizeType"),
        EditorControl::Child<&LPartEditPanel::mPanelAlphaMaskSettingsHeader>(
            L"panelPartEditor/panelAlphaMaskSettingsHeader"),
        EditorControl::Child<&LPartEditPanel::mPanelAlphaMaskSetingsEditor>(
            L"panelPartEditor/panelAlphaMaskSetingsEditor"),
        EditorControl::Child<&LPartEditPanel::mButtonUsesAlphaMask>(
            L"panelPartEditor/panelAlphaMaskSettingsHeader/buttonUsesAlphaMask"),
        EditorControl::Child<&LPartEditPanel::mComboTextBoxPartName>(
            L"panelNameCollapseButton/comboTextBoxPartName"),
        EditorControl::Child<&LPartEditPanel::mButtonExpandCollapse>(
            L"panelNameCollapseButton/buttonExpandCollapse"),
        EditorControl::Child<&LPartEditPanel::mNumericUpDownWidth>(
            L"panelPartEditor/panelPartSize/numericUpDownWidth"),
        EditorControl::Child<&LPartEditPanel::mNumericUpDownHeight>(
            L"panelPartEditor/panelPartSize/numericUpDownHeight"),
        EditorControl::Child<&LPartEditPanel::mComboBoxImageFile>(
            L"panelPartEditor/panelImageSettingsEditor/comboBoxImageFile"),
        EditorControl::Child<&LPartEditPanel::mNumericUpDownX>(
            L"panelPartEditor/panelImageSettingsEditor/xyValuesPanelOffset/numericUpDownX"),
        EditorControl::Child<&LPartEditPanel::mNumericUpDownY>(
            L"panelPartEditor/panelImageSettingsEditor/xyValuesPanelOffset/numericUpDownY"),
        EditorControl::Child<&LPartEditPanel::mComboBoxResizeType>(
            L"panelPartEditor/panelResizeType/comboBoxResizeType"),
        EditorControl::Child<&LPartEditPanel::mColorizorPanel>(L"panelPartEditor/colorizorPanel")};
    return children;
}

NVRESULT LPartEditPanel::InitializeEditor()
{
    // The lines after this dereference the bound members directly, so they rely on the layout
    // holding every path.
    BindChildren(GetChildTable());
    mButtonExpandCollapse->SetAutoValueSet(true);
    SubscribeIfPresent(&LPartEditPanel::OnExpandCollapse, ControlRCPtr(mButtonExpandCollapse),
                       NID_VALUE_CHANGE);

    // Provisional ranges until a part is shown; RefreshPart and ApplyImageLimits narrow them to
    // the image.
    for (const RCPtr<LNumericUpDown>* box :
         {&mNumericUpDownWidth, &mNumericUpDownHeight, &mNumericUpDownX, &mNumericUpDownY})
        (*box)->SetRange(0, kLimit, 0);

    // Filled before anything is subscribed: no handler hears it.
    LControlFactory* const factory = GetControlFactory();
    // Without a control factory the image list is empty; item 0 is selected either way.
    mComboBoxImageFile->SetItems(factory != nullptr ? factory->GetImageNames() : Names());
    mComboBoxImageFile->SetSelectedIndex(0);

    // One handler for every control that changes the part; it tells them apart by sender.
    const Member change = &LPartEditPanel::OnChildValueChange;
    SubscribeIfPresent(change, ControlRCPtr(mComboTextBoxPartName), NID_SELECTION_CHANGE);
    for (const RCPtr<LNumericUpDown>* box :
         {&mNumericUpDownX, &mNumericUpDownY, &mNumericUpDownWidth, &mNumericUpDownHeight})
        SubscribeIfPresent(change, ControlRCPtr(*box), NID_VALUE_CHANGE);
    SubscribeIfPresent(change, ControlRCPtr(mComboBoxResizeType), NID_SELECTION_CHANGE);
    SubscribeIfPresent(change, ControlRCPtr(mComboBoxImageFile), NID_SELECTION_CHANGE);
    SubscribeIfPresent(change, ControlRCPtr(mColorizorPanel), NID_VALUE_CHANGE);
    SubscribeIfPresent(change, ControlRCPtr(mButtonUsesImageFile), NID_VALUE_CHANGE);
    SubscribeIfPresent(change, ControlRCPtr(mButtonUsesAlphaMask), NID_VALUE_CHANGE);

    const auto menu = MakeRC<LMenuDescriptor>();
    menu->InsertNewItem(0, String(kRenameItemText), String(kRenameCommand), true, false);
    mComboTextBoxPartName->SetContextMenu(menu);
    // Becomes the receiver only once, so a second initialization adds no second self reference.
    if (mComboTextBoxPartName->GetMenuCommandReceiver().Get() != static_cast<LNotificationReceiver*>(this))
    {
        mComboTextBoxPartName->SetMenuCommandReceiver(RCPtr<LNotificationReceiver>(this));
        AddSelfReference();
        mIsMenuReceiver = true;
    }
    // The menu hands the chosen entry to its receiver with no sender.
    const wchar_t* const renameId = InternString(kRenameCommand);
    if (renameId == nullptr || *renameId == L'\0')
        ThrowFailedResult(ErrorText(kFailedResult, FormatResult(E_FAIL), kPartInitializeFunction,
                                    kPartPanelSource, kRenameHandlerLine));
    GetEditorHandlers()->Add(nullptr, renameId, &LPartEditPanel::OnRenameComponent);
    return S_OK;
}

// --- Reading and showing -------------------------------------------------------------------------

bool LPartEditPanel::UsesImage() const
{
    return IsChecked(ControlRCPtr(mButtonUsesImageFile));
}

// Empty when the image switch is off or there is no factory, so GetPart then builds a part without
// image.
LPartEditPanel::String LPartEditPanel::ImagePath() const
{
    if (!UsesImage())
        return String();
    LControlFactory* const factory = GetControlFactory();
    return factory != nullptr ? factory->GetImagePath(mComboBoxImageFile->GetText()) : String();
}

void LPartEditPanel::FillNames()
{
    Names names;
    LVisualPartDescriptor::GetNamedPartNames(names, false);
    mComboTextBoxPartName->SetItems(names);
}

// A "*" content name is never in the list: nothing is selected and the name is shown as text.
// Other names are looked up; a name not found also leaves no selection and is shown as text.
void LPartEditPanel::SelectName(const String& name)
{
    if (RegistryNames::IsContentName(name))
    {
        mComboTextBoxPartName->SetSelectedIndex(-1);
        mComboTextBoxPartName->SetText(name);
        return;
    }
    const RCPtr<LListBox>& list = mComboTextBoxPartName->GetListBox();
    const std::int32_t index = list ? list->FindItemByText(name, true) : -1;
    mComboTextBoxPartName->SetSelectedIndex(index);
    if (index < 0)
        mComboTextBoxPartName->SetText(name);
}

// Interns a part from the controls: with an image path as an image location (path, x, y, width,
// height), without one as a plain size; the mask is always empty. Returns S_OK even when no part
// comes back, and then shows no new name.
NVRESULT LPartEditPanel::GetPart(ConstRCPtr<LVisualPartDescriptor>& part)
{
    if (!mColorizorPanel)
        return E_FAIL;
    const String path = ImagePath();
    const std::int32_t width = ReadWhole(mNumericUpDownWidth);
    const std::int32_t height = ReadWhole(mNumericUpDownHeight);
    const std::int32_t resize = mComboBoxResizeType->GetSelectedIndex();
    ConstRCPtr<LColorizer> colorizer;
    float alphaModulation = 1.0f;
    mColorizorPanel->GetColorizer(colorizer, alphaModulation);
    const LImageLocation mask;
    if (!path.IsEmpty())
    {
        const LImageLocation image{path, ReadWhole(mNumericUpDownX), ReadWhole(mNumericUpDownY), width,
                                   height};
        part = LVisualPartDescriptor::FindOrCreate(image, resize, colorizer, alphaModulation, mask);
    }
    else
    {
        part =
            LVisualPartDescriptor::FindOrCreateEx(colorizer, {width, height}, resize, alphaModulation, mask);
    }
    // The name is shown under a loading scope, so the name box's report of it is handled as
    // loading, not as the user choosing another part.
    const CLoadingScope loading(*this);
    if (part)
        mComboTextBoxPartName->SetText(part->GetName());
    return S_OK;
}

// Shows a part without reporting. A null part is shown as a default: opaque solid black,
// kDefaultSize on both sides, tiled, no image. The hold keeps the panel alive while the controls
// it changes notify.
NVRESULT LPartEditPanel::RefreshPart(const ConstRCPtr<LVisualPartDescriptor>& shown)
{
    if (!mColorizorPanel)
        return E_FAIL;
    const ControlRCPtr hold(this);
    const CLoadingScope loading(*this);
    ConstRCPtr<LVisualPartDescriptor> part = shown;
    if (!part)
    {
        LColor black;
        black.mAlpha = 1.0f;
        const RCPtr<LColorizer> colorizer =
            LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, black, LColor(), 0, 0, 0, 0);
        part = LVisualPartDescriptor::FindOrCreateEx(ConstRCPtr<LColorizer>(colorizer),
                                                     {kDefaultSize, kDefaultSize},
                                                     LVisualPartDescriptor::kTile, 1.0f, LImageLocation());
    }
    const LImageLocation& image = part->GetImage();
    mButtonUsesImageFile->SetChecked(!image.IsEmpty());
    // The image's ranges before the values: the ranges the previous part left would clamp them.
    if (!image.IsEmpty())
    {
        const String file = FileNameOf(image.file);
        const RCPtr<LListBox>& list = mComboBoxImageFile->GetListBox();
        const std::int32_t index = list ? list->FindItemByText(file, true) : -1;
        mComboBoxImageFile->SetSelectedIndex(index);
        // An image the list does not hold is still named, not shown as the last one chosen.
        if (index < 0)
            mComboBoxImageFile->SetText(file);
        std::int32_t imageWidth = 0;
        std::int32_t imageHeight = 0;
        // For a 64x10 image with stored x 10: x ranges 0..63 and width 1..54, so the rectangle
        // cannot leave the image. The clamped x only sizes the width's range; the stored x is what
        // gets written.
        if (ImageSize(image.file, imageWidth, imageHeight))
        {
            mNumericUpDownX->SetRange(0, imageWidth - 1, 0);
            mNumericUpDownY->SetRange(0, imageHeight - 1, 0);
            const std::int32_t x = std::clamp(image.x, 0, imageWidth - 1);
            const std::int32_t y = std::clamp(image.y, 0, imageHeight - 1);
            mNumericUpDownWidth->SetRange(1, imageWidth - x, 0);
            mNumericUpDownHeight->SetRange(1, imageHeight - y, 0);
        }
        else
        {
            SetNoImageRanges(mNumericUpDownX, mNumericUpDownY, mNumericUpDownWidth, mNumericUpDownHeight);
        }
        Write(mNumericUpDownX, image.x);
        Write(mNumericUpDownY, image.y);
    }
    else
    {
        SetNoImageRanges(mNumericUpDownX, mNumericUpDownY, mNumericUpDownWidth, mNumericUpDownHeight);
    }
    Write(mNumericUpDownWidth, part->GetWidth());
    Write(mNumericUpDownHeight, part->GetHeight());

    // The list is refilled before the lookup, so a part registered since the last fill can be
    // selected.
    FillNames();
    SelectName(part->GetName());
    mComboBoxResizeType->SetSelectedIndex(part->GetResize());
    mColorizorPanel->SetColorizer(part->GetColorizer(), part->GetAlphaModifier());
    // Rechecks the written rectangle against the image named by the file box, now set to this
    // part's image.
    if (!image.IsEmpty())
        ApplyImageLimits();
    mColorizorPanel->SetColorizerOptional(UsesImage());

    // Unchecking the toggle makes its own report collapse the sections through OnExpandCollapse;
    // when it is already unchecked no report would come, so the sections are collapsed directly.
    if (IsChecked(ControlRCPtr(mButtonExpandCollapse)))
        mButtonExpandCollapse->SetChecked(false);
    else
        SetExpanded(false);
    return S_OK;
}

// The four rectangle reports are off for the call, so these writes do not come back into
// OnChildValueChange; they are switched on again when the scope ends. For a 100x50 image with x
// 120 and y 10: x becomes 99, width ranges 1..1, height 1..40.
void LPartEditPanel::ApplyImageLimits()
{
    if (!mNumericUpDownX)
        return;
    const RCPtr<PartHandlers>& handlers = GetEditorHandlers();
    const CSuspendedReport width(handlers, ControlRCPtr(mNumericUpDownWidth));
    const CSuspendedReport height(handlers, ControlRCPtr(mNumericUpDownHeight));
    const CSuspendedReport xBox(handlers, ControlRCPtr(mNumericUpDownX));
    const CSuspendedReport yBox(handlers, ControlRCPtr(mNumericUpDownY));

    const String path = ImagePath();
    std::int32_t x = ReadWhole(mNumericUpDownX);
    std::int32_t y = ReadWhole(mNumericUpDownY);
    std::int32_t w = ReadWhole(mNumericUpDownWidth);
    std::int32_t h = ReadWhole(mNumericUpDownHeight);
    std::int32_t imageWidth = 0;
    std::int32_t imageHeight = 0;
    // An image that cannot be loaded has no size to keep the boxes in: they keep their values.
    if (ImageSize(path, imageWidth, imageHeight))
    {
        // The rectangle starts inside the image, so that its width and height have room.
        x = std::clamp(x, 0, imageWidth - 1);
        y = std::clamp(y, 0, imageHeight - 1);
        mNumericUpDownX->SetRange(0, imageWidth - 1, 0);
        mNumericUpDownY->SetRange(0, imageHeight - 1, 0);
        mNumericUpDownWidth->SetRange(1, imageWidth - x, 0);
        mNumericUpDownHeight->SetRange(1, imageHeight - y, 0);
        // Written into the narrowed ranges and read back, so w and h are what the boxes kept.
        Write(mNumericUpDownWidth, w);
        Write(mNumericUpDownHeight, h);
        w = ReadWhole(mNumericUpDownWidth);
        h = ReadWhole(mNumericUpDownHeight);
    }
    else
    {
        SetNoImageRanges(mNumericUpDownX, mNumericUpDownY, mNumericUpDownWidth, mNumericUpDownHeight);
    }
    // On the image branch the width and height are written a second time with the values just read
    // back; x and y follow, clamped on that branch.
    Write(mNumericUpDownWidth, w);
    Write(mNumericUpDownHeight, h);
    Write(mNumericUpDownX, x);
    Write(mNumericUpDownY, y);
}

// --- Sections ------------------------------------------------------------------------------------

void LPartEditPanel::SetExpanded(bool expanded)
{
    // Each of the six sections follows the toggle; when expanding, the two editor sections then
    // follow their own switches (the mask editor the mask switch, the image editor the image
    // switch). The colorizer panel collapses with them.
    if (!mColorizorPanel)
        return;
    const RCPtr<LPanel>* sections[] = {
        &mPaneImageSettingsHeader, &mPanelImageSettingsEditor,     &mPanelResizeType,
        &mPanelPartSize,           &mPanelAlphaMaskSettingsHeader, &mPanelAlphaMaskSetingsEditor};
    for (const RCPtr<LPanel>* section : sections)
    {
        if (expanded)
            (*section)->GrowToMaximum(kAxis);
        else
            (*section)->ShrinkToMinimum(kAxis);
    }
    if (expanded)
    {
        if (IsChecked(ControlRCPtr(mButtonUsesAlphaMask)))
            mPanelAlphaMaskSetingsEditor->GrowToMaximum(kAxis);
        else
            mPanelAlphaMaskSetingsEditor->ShrinkToMinimum(kAxis);
        if (UsesImage())
            mPanelImageSettingsEditor->GrowToMaximum(kAxis);
        else
            mPanelImageSettingsEditor->ShrinkToMinimum(kAxis);
    }
    mColorizorPanel->SetCollapsed(!expanded);
}

// Opening restores the header rows and then the expansion the toggle asks for; collapsing shrinks
// all eight sections, header and name row included.
NVRESULT LPartEditPanel::SetCollapsed(bool collapsed)
{
    if (!mColorizorPanel)
        return E_FAIL;
    if (!collapsed)
    {
        mPanelHeader->GrowToMaximum(kAxis);
        mPanelNameCollapseButton->GrowToMaximum(kAxis);
        SetExpanded(IsChecked(ControlRCPtr(mButtonExpandCollapse)));
        return S_OK;
    }
    for (const RCPtr<LPanel>* section :
         {&mPanelHeader, &mPanelNameCollapseButton, &mPaneImageSettingsHeader, &mPanelImageSettingsEditor,
          &mPanelResizeType, &mPanelPartSize, &mPanelAlphaMaskSetingsEditor, &mPanelAlphaMaskSettingsHeader})
        (*section)->ShrinkToMinimum(kAxis);
    mColorizorPanel->SetCollapsed(true);
    return S_OK;
}

// --- Handlers ------------------------------------------------------------------------------------

NVRESULT LPartEditPanel::OnExpandCollapse(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    // Returns 1 as every change handler here does.
    SetExpanded(IsChecked(ControlRCPtr(mButtonExpandCollapse)));
    return 1;
}

NVRESULT LPartEditPanel::OnChildValueChange(const NotificationDistributorRCPtr& sender,
                                            const ConstNotificationRCPtr&)
{
    if (!mColorizorPanel)
        return 1;
    // The colorizer panel reports what this handler does to it (switched on for a part without
    // image, off for one given an image): the handler running reports that change with its own.
    if (mInChange && IsSender(sender, ControlRCPtr(mColorizorPanel)))
        return 1;
    const ControlRCPtr hold(this);
    // A nested run (the handler re-entered by a change it makes) leaves the flag set for the
    // outermost run, whose CEndChange clears it on every return path.
    const bool outer = !mInChange;
    mInChange = true;
    struct CEndChange
    {
        bool& flag;
        bool outer;
        ~CEndChange()
        {
            if (outer)
                flag = false;
        }
    } endChange{mInChange, outer};
    // A part with an image may go without colorizer; one without image needs it.
    mColorizorPanel->SetColorizerOptional(UsesImage());
    const bool imageButton = IsSender(sender, ControlRCPtr(mButtonUsesImageFile));
    // The image and mask switches change which sections are open, whether or not loading.
    if (imageButton || IsSender(sender, ControlRCPtr(mButtonUsesAlphaMask)))
    {
        SetExpanded(IsChecked(ControlRCPtr(mButtonExpandCollapse)));
        if (!IsLoading() && UsesImage())
        {
            ApplyImageLimits();
            // A part switched to an image starts without colorizing.
            const RCPtr<LButton> enabled = DynamicCast<LButton>(
                EditorControl::FindOnPath(*mColorizorPanel, L"panelHeader/buttonEnabled"));
            if (imageButton && enabled && enabled->IsEnabledInHierarchy(true))
                enabled->SetChecked(false);
        }
    }
    // While loading only the sections follow; nothing is clamped, interned or reported.
    if (IsLoading())
        return 1;

    // A new image file resets the rectangle to the whole image: for a 64x32 image x and y become
    // 0, width 64 within 1..64, height 32 within 1..32.
    if (IsSender(sender, ControlRCPtr(mComboBoxImageFile)))
    {
        std::int32_t imageWidth = 0;
        std::int32_t imageHeight = 0;
        LControlFactory* const factory = GetControlFactory();
        const String path =
            factory != nullptr ? factory->GetImagePath(mComboBoxImageFile->GetText()) : String();
        if (ImageSize(path, imageWidth, imageHeight))
        {
            const RCPtr<PartHandlers>& handlers = GetEditorHandlers();
            const CSuspendedReport width(handlers, ControlRCPtr(mNumericUpDownWidth));
            const CSuspendedReport height(handlers, ControlRCPtr(mNumericUpDownHeight));
            const CSuspendedReport xBox(handlers, ControlRCPtr(mNumericUpDownX));
            const CSuspendedReport yBox(handlers, ControlRCPtr(mNumericUpDownY));
            mNumericUpDownX->SetRange(0, imageWidth - 1, 0);
            mNumericUpDownY->SetRange(0, imageHeight - 1, 0);
            Write(mNumericUpDownX, 0);
            Write(mNumericUpDownY, 0);
            mNumericUpDownWidth->SetRange(1, imageWidth, 0);
            Write(mNumericUpDownWidth, imageWidth);
            mNumericUpDownHeight->SetRange(1, imageHeight, 0);
            Write(mNumericUpDownHeight, imageHeight);
        }
        else
        {
            // Kept as they are, within the ranges of no image.
            ApplyImageLimits();
        }
    }
    // Any rectangle box edited is clamped again so the rectangle stays inside the image.
    if (IsSender(sender, ControlRCPtr(mNumericUpDownHeight)) ||
        IsSender(sender, ControlRCPtr(mNumericUpDownWidth)) ||
        IsSender(sender, ControlRCPtr(mNumericUpDownX)) || IsSender(sender, ControlRCPtr(mNumericUpDownY)))
        ApplyImageLimits();

    // A name chosen in the box shows the registered part of that name (the default part when none
    // is found); any other edit interns a part from the controls. Both report the change.
    if (IsSender(sender, ControlRCPtr(mComboTextBoxPartName)))
    {
        RefreshPart(ConstRCPtr<LVisualPartDescriptor>(
            LVisualPartDescriptor::FindByName(mComboTextBoxPartName->GetText(), true)));
    }
    else
    {
        ConstRCPtr<LVisualPartDescriptor> shown;
        GetPart(shown);
    }
    PostValueChange();
    return 1;
}

// Returns 0 on every path. Acts only on a menu activation whose item carries the rename command;
// after renaming, the name list is refilled.
NVRESULT LPartEditPanel::OnRenameComponent(const NotificationDistributorRCPtr&,
                                           const ConstNotificationRCPtr& notification)
{
    if (!GetDescriptor() || !notification || !mComboTextBoxPartName)
        return 0;
    // dynamic_cast gives null for a payload of another type, which returns 0 on the next line.
    const auto* param = dynamic_cast<const LMenuActivationParam*>(notification->GetPayload().Get());
    if (param == nullptr || !param->item || param->item->GetCommand() != String(kRenameCommand))
        return 0;
    const ControlRCPtr hold(this);
    RenameComboBoxElement(String(kRenameKind), *mComboTextBoxPartName,
                          &LVisualPartDescriptor::GetNamedPartNames, &LVisualPartDescriptor::Rename,
                          [this] { FillNames(); });
    return 0;
}
} // namespace NV

/*
 * Edits one of three collections in a multi-column list with add, edit and remove buttons: a
 * control descriptor's child controls, a string table shown one language at a time, or a table of
 * create parameters. InitializeEditor fixes the mode from which named children exist, binds them,
 * and subscribes the handlers. A holder then calls one of the Set methods, each of which stores
 * the collection through Hold and refills the list inside a loading scope. A button click goes
 * through OnButtonClick to the mode's Click method, which asks for confirmation or runs a dialog,
 * changes the collection, calls PostValueChange and refills the list. In-place order edits and
 * language choices are written back to the control descriptor, the string table or the
 * application's locales.
 */
#include "SkinEditor/LControlEditStringPropertyPanel.h"

#include "Application/LFrameworkApp.h"
#include "ControlBase/EventParams.h"
#include "ControlBase/LControlFactory.h"
#include "Controls/LListBoxItem.h"
#include "Controls/LNumericUpDown.h"
#include "Controls/LTextBox.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LWrapperStringable.h"
#include "Platform/MessageBox.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/LAddEditControlDlg.h"
#include "SkinEditor/LAddEditCreateParamEntryDlg.h"
#include "SkinEditor/LAddEditStringTableEntryDlg.h"
#include "SkinEditor/LControlSkinEditorDlg.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "SkinModel/LMenuDescriptor.h"

#include <algorithm>
#include <array>
#include <vector>

namespace NV
{
namespace
{
using String = StringT<wchar_t, char>;

// Compares the sender by pointer identity with the control seen as a distributor; an empty control
// never matches, so a missing button can't claim a click.
bool IsSender(const LNotificationDistributor* sender, const ControlRCPtr& control)
{
    return control && sender == static_cast<const LNotificationDistributor*>(control.Get());
}

// Signed decimal, for example -3 gives "-3"; OnItemEdited reads these order cells back with ToInt.
String DecimalText(std::int32_t value)
{
    return String::Format(L"%d", value);
}

// Returns an empty pointer when there is no framework application, no factory or no descriptor, so
// callers must test the result.
RCPtr<LApplicationDescriptor> RunningApplication()
{
    LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    const RCPtr<LControlFactory> factory =
        app != nullptr ? app->GetControlFactory() : RCPtr<LControlFactory>();
    return factory ? factory->GetApplicationDescriptor() : RCPtr<LApplicationDescriptor>();
}

// Linear search over the locale list; an empty list gives false.
bool ListsLanguage(const Array<std::uint32_t>& languages, std::uint32_t language)
{
    for (std::uint32_t i = 0; i < languages.GetCount(); ++i)
    {
        if (*languages.GetAt(i) == language)
            return true;
    }
    return false;
}
} // namespace

// Only the base is built here; the named children are found and bound later in InitializeEditor.
LControlEditStringPropertyPanel::LControlEditStringPropertyPanel(const ControlRCPtr& parent,
                                                                 const String& name)
    : LEditorControl(parent, name)
{
}

LControlEditStringPropertyPanel::~LControlEditStringPropertyPanel() = default;

// --- Initialising --------------------------------------------------------------------------------

EditorControl::ChildTable LControlEditStringPropertyPanel::GetChildTable(std::int32_t mode)
{
    using Panel = LControlEditStringPropertyPanel;
    // Builds the four bindings every mode shares, in the fixed order add, edit, remove, list,
    // using the child names of the given mode.
    const auto rows = [](const ModeChildren& children)
    {
        return std::array{EditorControl::Child<&Panel::mAddButton>(children.addButton),
                          EditorControl::Child<&Panel::mEditButton>(children.editButton),
                          EditorControl::Child<&Panel::mRemoveButton>(children.removeButton),
                          EditorControl::Child<&Panel::mList>(children.list)};
    };
    // Function-local statics, built on the first call and shared by every panel afterwards.
    static const auto createParams = rows(kModeChildren[kCreateParamsMode]);
    static const auto childView = rows(kModeChildren[kChildViewMode]);
    // The string-table mode alone also binds the language combo box, as a fifth entry after the
    // shared four.
    static const auto stringTable = [&]
    {
        const auto common = rows(kModeChildren[kStringTableMode]);
        return std::array{common[0], common[1], common[2], common[3],
                          EditorControl::Child<&Panel::mLanguageCombo>(kLanguageComboName)};
    }();
    // Any mode other than the two named ones gets the child-view table.
    switch (mode)
    {
    case kCreateParamsMode:
        return createParams;
    case kStringTableMode:
        return stringTable;
    default:
        return childView;
    }
}

// The mode is decided by which add button exists, create parameters being tested first; when
// neither name is found, the panel edits child controls.
NVRESULT LControlEditStringPropertyPanel::InitializeEditor()
{
    if (FindChildByName(String(kModeChildren[kCreateParamsMode].addButton)))
        mMode = kCreateParamsMode;
    else if (FindChildByName(String(kModeChildren[kStringTableMode].addButton)))
        mMode = kStringTableMode;
    else
        mMode = kChildViewMode;
    // Kept for the default column headers set further down.
    const ModeChildren& children = kModeChildren[mMode];
    // A missing child leaves its feature off, the panel still made.
    BindChildren(GetChildTable(mMode), MissingChild::kLeaveEmpty);

    if (mMode == kStringTableMode)
    {
        // Each entry carries its language identifier as the second member of a LanguagePair, which
        // GetLanguageAt reads back.
        if (mLanguageCombo)
        {
            for (const Language& language : kLanguages)
                mLanguageCombo->AppendItem(
                    LComboBox::ItemData(MakeRC<LanguagePair>(String(language.name), language.id)));
        }
    }

    // Only the order columns of the child view are edited in place; the rows made from now on
    // are looked at as they come.
    for (std::uint32_t column = 0; mList && column < mList->GetColumnCount(); ++column)
    {
        // In child view only the order columns get up-down limits; in the other two modes every
        // column is made read-only, and the child view's class and name columns are left alone.
        const RCPtr<LListBox>& columnList = mList->GetColumnListBox(column);
        const bool orders =
            mMode == kChildViewMode && column >= kLayoutOrderColumn && column <= kZOrderColumn;
        const bool readOnly = mMode != kChildViewMode;
        if (!orders && !readOnly)
            continue;
        const Member member = orders ? &LControlEditStringPropertyPanel::OnItemControlCreated
                                     : &LControlEditStringPropertyPanel::OnReadOnlyItemControlCreated;
        const NotificationDistributorRCPtr source(static_cast<LNotificationDistributor*>(columnList.Get()));
        // Rows that already exist get no creation notification, so each one is handed to the
        // handler by hand with a notification built here.
        for (std::uint32_t row = 0; row < columnList->GetRowCount(); ++row)
        {
            const RCPtr<LListBoxItem> item = columnList->GetItemControl(row);
            (this->*member)(source,
                            LNotification::Create(NID_ITEM_CONTROL_CREATED, RCPtr<LRefCountedObject>(item)));
        }
        // Subscribed after the existing rows are done, so rows made later reach the same handler.
        SubscribeIfPresent(member, source, NID_ITEM_CONTROL_CREATED);
    }

    if (mMode == kChildViewMode)
    {
        SubscribeIfPresent(&LControlEditStringPropertyPanel::OnItemRightClick, ControlRCPtr(mList),
                           NID_ITEM_RIGHT_CLICK);
        RCPtrArray<LMenuDescriptor, 1, 0> menus;
        GetContextMenuItems(menus);
        // A context menu is set only when exactly one menu descriptor is returned.
        if (menus.GetCount() == 1)
        {
            const RCPtr<LMenuDescriptor> menu = *menus.GetAt(0);
            SetContextMenu(menu);
            // The popup hands a chosen entry to the panel with no sender: routed by identifier.
            for (std::uint32_t i = 0; i < menu->GetItemCount(); ++i)
            {
                const RCPtr<LMenuItemDescriptor> item = menu->GetItem(i);
                if (!item)
                    continue;
                // A leaf entry is routed by its own command; an entry with sub-items registers
                // each sub-item instead of itself. OnMenuGotoChild then acts only on the
                // goto-child command.
                if (item->GetItemCount() == 0)
                {
                    GetEditorHandlers()->Add(nullptr, InternString(item->GetCommand().GetBuffer()),
                                             &LControlEditStringPropertyPanel::OnMenuGotoChild);
                    continue;
                }
                for (std::uint32_t j = 0; j < item->GetItemCount(); ++j)
                {
                    if (const RCPtr<LMenuItemDescriptor> sub = item->GetItem(j))
                        GetEditorHandlers()->Add(nullptr, InternString(sub->GetCommand().GetBuffer()),
                                                 &LControlEditStringPropertyPanel::OnMenuGotoChild);
                }
            }
        }
    }

    // Header text comes from the string lookup, and an empty lookup result falls back to the
    // mode's default header.
    if (mList)
    {
        String left = LookUpString(kLeftHeaderId);
        String right = LookUpString(kRightHeaderId);
        mList->SetColumnHeaderText(0, left.IsEmpty() ? String(children.leftHeader) : left);
        mList->SetColumnHeaderText(1, right.IsEmpty() ? String(children.rightHeader) : right);
    }
    // Selection changes refill the list for the chosen language; check changes rewrite the
    // application's locales. Both go through OnLanguageChange.
    if (mMode == kStringTableMode)
    {
        SubscribeIfPresent(&LControlEditStringPropertyPanel::OnLanguageChange, ControlRCPtr(mLanguageCombo),
                           NID_SELECTION_CHANGE);
        SubscribeIfPresent(&LControlEditStringPropertyPanel::OnLanguageChange, ControlRCPtr(mLanguageCombo),
                           NID_ITEM_CHECK_CHANGE);
    }
    // All three buttons share one handler, which tells them apart by sender in the mode's Click
    // method.
    for (const RCPtr<LButton>* button : {&mAddButton, &mEditButton, &mRemoveButton})
        SubscribeIfPresent(&LControlEditStringPropertyPanel::OnButtonClick, ControlRCPtr(*button),
                           NID_LEFT_CLICK);
    SubscribeIfPresent(&LControlEditStringPropertyPanel::OnItemEdited, ControlRCPtr(mList), NID_ITEM_EDITED);
    SubscribeIfPresent(&LControlEditStringPropertyPanel::OnListSelectionChange, ControlRCPtr(mList),
                       NID_SELECTION_CHANGE);
    // Run once here so that edit and remove start disabled while nothing is selected.
    UpdateButtons();
    return S_OK;
}

// --- Holding a collection ------------------------------------------------------------------------

void LControlEditStringPropertyPanel::Hold(const RCPtr<LControlDescriptor>& descriptor,
                                           const RCPtr<LStringTable>& table,
                                           const RCPtr<LCreateParamTable>& params)
{
    // All three are replaced on every call, and the Set methods pass null for the other two, so
    // the panel holds one collection at a time.
    mControlDescriptor = descriptor;
    mStringTable = table;
    mCreateParamTable = params;
}

// A null application gives E_INVALIDARG before any state changes. A panel in another mode still
// takes the skin's string table and the application but returns E_FAIL without touching the combo
// box.
NVRESULT LControlEditStringPropertyPanel::SetApplicationSkin(const RCPtr<LApplicationDescriptor>& application,
                                                             const AppSkinName& skinName)
{
    if (!application)
        return E_INVALIDARG;
    // Keeps a counted reference to the panel until the method returns.
    const ControlRCPtr hold(this);
    mApplication = application;
    mApplicationSkin = FindAppSkinByName(ConstRCPtr<LApplicationDescriptor>(application), skinName);
    Hold(nullptr, mApplicationSkin ? mApplicationSkin->GetStringTable() : RCPtr<LStringTable>(), nullptr);
    if (mMode != kStringTableMode)
        return E_FAIL;
    // While this scope lives, IsLoading is true, so OnItemEdited ignores edits raised by the
    // refill.
    const CLoadingScope loading(*this);
    if (mLanguageCombo)
    {
        // Every entry is unchecked first and then checked again only if the application's locales
        // list its language; entries are kept, unlike in SetStringTable.
        for (std::uint32_t entry = mLanguageCombo->GetItemCount(); entry-- > 0;)
        {
            mLanguageCombo->SetItemChecked(entry, false);
            if (ListsLanguage(application->GetLocales(), GetLanguageAt(entry)))
                mLanguageCombo->SetItemChecked(entry, true);
        }
        if (const RCPtr<LButton> checkBox = mLanguageCombo->FindCheckBox())
            checkBox->mPassive = true;
    }
    // The list is filled by OnLanguageChange on the selection change, not here.
    SelectLanguage(application->GetLanguage());
    return S_OK;
}

// A null table gives E_INVALIDARG; in another mode the table is still held, but E_FAIL is
// returned.
NVRESULT LControlEditStringPropertyPanel::SetStringTable(const RCPtr<LStringTable>& table)
{
    if (!table)
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    Hold(nullptr, table, nullptr);
    // A plain table now: a refresh after an edit must not show an application skin's instead.
    mApplication = nullptr;
    mApplicationSkin = nullptr;
    if (mMode != kStringTableMode)
        return E_FAIL;
    const CLoadingScope loading(*this);
    // Nothing is held from it: only its locales and default language are read here.
    const RCPtr<LApplicationDescriptor> running = RunningApplication();
    if (mLanguageCombo)
    {
        // Walked from the end so that RemoveItem never shifts an entry not yet visited. Entries
        // for languages the running application doesn't list are removed from the combo box
        // itself, so a later call can only check what is left.
        for (std::uint32_t entry = mLanguageCombo->GetItemCount(); entry-- > 0;)
        {
            mLanguageCombo->SetItemChecked(entry, false);
            // With no running application every entry fails this test, so every entry is removed
            // and SelectLanguage below finds nothing.
            if (running && ListsLanguage(running->GetLocales(), GetLanguageAt(entry)))
            {
                mLanguageCombo->SetItemChecked(entry, true);
                continue;
            }
            // The selection is cleared before its entry is removed, so it never points at a
            // removed row.
            if (mLanguageCombo->GetSelectedIndex() == static_cast<std::int32_t>(entry))
                mLanguageCombo->SetSelectedIndex(-1);
            if (mLanguageCombo->GetListBox())
                mLanguageCombo->GetListBox()->RemoveItem(entry);
        }
        if (const RCPtr<LButton> checkBox = mLanguageCombo->FindCheckBox())
            checkBox->mPassive = true;
        // Here the ticks only show the running application's languages.
        if (const RCPtr<LCheckedListBox>& list = mLanguageCombo->GetCheckedList())
            list->SetPassiveCheckBoxes(true);
    }
    // English is used when there is no running application to give a language.
    SelectLanguage(running ? running->GetLanguage() : kEnglish);
    return S_OK;
}

// A null table gives E_INVALIDARG; a panel in another mode holds it but returns E_FAIL.
NVRESULT LControlEditStringPropertyPanel::SetCreateParamTable(const RCPtr<LCreateParamTable>& table)
{
    if (!table)
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    Hold(nullptr, nullptr, table);
    if (mMode != kCreateParamsMode)
        return E_FAIL;
    const CLoadingScope loading(*this);
    if (mList)
    {
        mList->RemoveAllItems();
        // The table keeps its identifiers in ordinal order already.
        std::uint32_t row = 0;
        // Each row pairs the identifier with a ParamPair of value and type; ClickCreateParams
        // reads that pair back from column 1 when editing.
        for (const auto& [identifier, param] : table->GetParams())
        {
            RCPtrArray<LTaggableObject> cells;
            cells.Append(RCPtr<LTaggableObject>(MakeWrapperStringable(identifier)));
            cells.Append(RCPtr<LTaggableObject>(MakeRC<ParamPair>(param.value, param.type)));
            mList->InsertRow(row++, cells);
        }
        SelectFirstRowIfNone();
    }
    UpdateButtons();
    return S_OK;
}

// In another mode the descriptor is still held, which ClickChildView relies on, but the list is
// not filled.
NVRESULT LControlEditStringPropertyPanel::SetControlDescriptor(const RCPtr<LControlDescriptor>& descriptor)
{
    if (!descriptor)
        return E_INVALIDARG;
    if (mMode != kChildViewMode)
    {
        Hold(descriptor, nullptr, nullptr);
        return E_FAIL;
    }
    const ControlRCPtr hold(this);
    const CLoadingScope loading(*this);
    Hold(descriptor, nullptr, nullptr);
    // Right clicks on the list open the child context menu through OnItemRightClick.
    SubscribeIfPresent(&LControlEditStringPropertyPanel::OnItemRightClick, ControlRCPtr(mList),
                       NID_RIGHT_CLICK);
    if (mList)
        FillChildRows();
    UpdateButtons();
    return S_OK;
}

// Rebuilds the rows from the held descriptor's skin children, keeping the selection by control
// name and the last sort. It requires mList and mControlDescriptor to be set.
void LControlEditStringPropertyPanel::FillChildRows()
{
    const std::int32_t selected = mList->GetSelectedIndex();
    String selectedName;
    std::int32_t sortColumn = -1;
    bool sortAscending = true;
    if (selected >= 0)
    {
        // The name in column 1 is the key used to find the selected child again after the rebuild.
        selectedName = mList->GetCellText(1, static_cast<std::uint32_t>(selected));
        sortColumn = mList->GetLastSortedColumn();
        // The stored direction is the next sort's: the last one went the other way.
        if (sortColumn >= 0)
            sortAscending = !mList->IsSortAscending(static_cast<std::uint32_t>(sortColumn));
    }
    mList->RemoveAllItems();
    const RCPtr<LSkinDescriptor>& skin = mControlDescriptor->GetSkin();
    const RCPtr<LSkinDescriptor::Children> children = skin ? skin->GetChildren() : nullptr;
    // A descriptor without a skin or children gives an empty list.
    const std::uint32_t count = children ? children->GetCount() : 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const RCPtr<LControlDescriptor> child = *children->GetAt(i);
        if (!child)
            continue;
        const RCPtr<LLayoutDescriptor>& layout = child->GetLayout();
        RCPtrArray<LTaggableObject> cells;
        cells.Append(RCPtr<LTaggableObject>(MakeWrapperStringable(child->GetClassName())));
        cells.Append(RCPtr<LTaggableObject>(MakeWrapperStringable(child->GetName())));
        // A child without a layout shows 0 in all three order columns.
        cells.Append(RCPtr<LTaggableObject>(MakeWrapperStringable(DecimalText(layout ? layout->lOrder : 0))));
        cells.Append(
            RCPtr<LTaggableObject>(MakeWrapperStringable(DecimalText(layout ? layout->tabStop : 0))));
        cells.Append(RCPtr<LTaggableObject>(MakeWrapperStringable(DecimalText(layout ? layout->zOrder : 0))));
        mList->InsertRow(static_cast<std::uint32_t>(mList->GetItemCount()), cells);
    }
    if (mList->GetItemCount() == 0)
        return;
    // With no earlier selection, the first row is selected.
    if (selected < 0)
    {
        mList->SetSelection(0, -1, true);
        return;
    }
    if (sortColumn >= 0)
        mList->SortByColumn(static_cast<std::uint32_t>(sortColumn), sortAscending);
    // An empty name can't be matched, so the list keeps whatever selection the sort left.
    if (selectedName.IsEmpty())
        return;
    for (std::int32_t row = 0; row < mList->GetItemCount(); ++row)
    {
        if (mList->GetCellText(1, static_cast<std::uint32_t>(row)) == selectedName)
        {
            mList->SetSelection(static_cast<std::uint32_t>(row), -1, true);
            return;
        }
    }
    // The child is gone, for example just removed: the same index is selected, or the last row if
    // the list is now shorter.
    SelectRowOrLast(selected);
}

// --- Small helpers -------------------------------------------------------------------------------

void LControlEditStringPropertyPanel::UpdateButtons()
{
    // Only edit and remove depend on a selection; the add button is never touched.
    const bool selected = mList && mList->GetSelectedIndex() >= 0;
    if (mEditButton)
        mEditButton->SetEnabled(selected);
    if (mRemoveButton)
        mRemoveButton->SetEnabled(selected);
}

void LControlEditStringPropertyPanel::SelectFirstRowIfNone()
{
    if (mList && mList->GetItemCount() > 0 && mList->GetSelectedIndex() < 0)
        mList->SetSelection(0, -1, true);
}

void LControlEditStringPropertyPanel::SelectRowOrLast(std::int32_t row)
{
    if (!mList || row < 0 || mList->GetItemCount() == 0)
        return;
    // Clamped to the last row: with row 4 and four items left, row 3 is selected.
    mList->SetSelection(static_cast<std::uint32_t>(std::min(row, mList->GetItemCount() - 1)), -1, true);
    UpdateButtons();
}

// Without a framework application the answer is no, so a removal is then declined.
bool LControlEditStringPropertyPanel::Asks(const wchar_t* question, const String& subject,
                                           const wchar_t* caption)
{
    LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    if (app == nullptr)
        return false;
    // The subject stands in for "%s" as it is: a name is never read as a format.
    String text(question);
    // Only the first "%s" is replaced.
    text.Replace(String(L"%s"), subject, 1);
    return app->ShowMessageBox(text, String(caption), Platform::MB_YESNO | Platform::MB_ICONQUESTION) ==
           Platform::IDYES;
}

// Returns 0 when there is no combo box or the entry carries no LanguagePair; SelectedLanguage
// treats 0 as no language.
std::uint32_t LControlEditStringPropertyPanel::GetLanguageAt(std::uint32_t entry)
{
    if (!mLanguageCombo)
        return 0;
    const auto* pair = dynamic_cast<const LanguagePair*>(mLanguageCombo->GetItemData(entry).Get());
    return pair != nullptr ? pair->second : 0;
}

// Returns the first entry with that language, or -1 when none or no combo box.
std::int32_t LControlEditStringPropertyPanel::FindLanguageEntry(std::uint32_t language)
{
    for (std::uint32_t entry = 0; mLanguageCombo && entry < mLanguageCombo->GetItemCount(); ++entry)
    {
        if (GetLanguageAt(entry) == language)
            return static_cast<std::int32_t>(entry);
    }
    return -1;
}

// Falls back to English when nothing is selected or the entry has no language.
std::uint32_t LControlEditStringPropertyPanel::SelectedLanguage()
{
    const std::int32_t selected = mLanguageCombo ? mLanguageCombo->GetSelectedIndex() : -1;
    const std::uint32_t language = selected >= 0 ? GetLanguageAt(static_cast<std::uint32_t>(selected)) : 0;
    return language != 0 ? language : kEnglish;
}

void LControlEditStringPropertyPanel::SelectLanguage(std::uint32_t language)
{
    if (!mLanguageCombo)
        return;
    // Cleared first, so that choosing the entry that was already selected still goes through a
    // selection change.
    mLanguageCombo->SetSelectedIndex(-1);
    const std::int32_t entry = FindLanguageEntry(language);
    if (entry >= 0)
        mLanguageCombo->SetSelectedIndex(entry);
}

// Reloads through whichever setter was used last; an application takes priority over a plain
// table, and with neither nothing happens.
void LControlEditStringPropertyPanel::RefreshStringTable()
{
    if (mApplication)
        SetApplicationSkin(mApplication, mApplicationSkin ? mApplicationSkin->GetName() : AppSkinName());
    else if (mStringTable)
        SetStringTable(mStringTable);
}

// --- Handlers ------------------------------------------------------------------------------------

NVRESULT LControlEditStringPropertyPanel::OnListSelectionChange(const NotificationDistributorRCPtr&,
                                                                const ConstNotificationRCPtr&)
{
    UpdateButtons();
    return S_OK;
}

NVRESULT LControlEditStringPropertyPanel::OnLanguageChange(const NotificationDistributorRCPtr&,
                                                           const ConstNotificationRCPtr& notification)
{
    // Every path of this handler returns 1.
    if (!notification || !mLanguageCombo)
        return 1;
    const ControlRCPtr hold(this);
    // A selection change points the table at the chosen language, with English as its second
    // language, before all entries are read into the list.
    if (notification->IsNamed(NID_SELECTION_CHANGE))
    {
        const std::int32_t selected = mLanguageCombo->GetSelectedIndex();
        const auto* pair = selected >= 0
                               ? dynamic_cast<const LanguagePair*>(
                                     mLanguageCombo->GetItemData(static_cast<std::uint32_t>(selected)).Get())
                               : nullptr;
        // With nothing selected or no list, the rows are kept as they were.
        if (pair == nullptr || !mList)
            return 1;
        mList->RemoveAllItems();
        if (mStringTable)
        {
            mStringTable->mLanguage = pair->second;
            mStringTable->mSecondLanguage = kEnglish;
            Array<Pair<String, String>> entries;
            mStringTable->GetAllEntries(entries);
            for (std::uint32_t i = 0; i < entries.GetCount(); ++i)
            {
                const Pair<String, String>& entry = *entries.GetAt(i);
                RCPtrArray<LTaggableObject> cells;
                cells.Append(RCPtr<LTaggableObject>(MakeWrapperStringable(entry.first)));
                cells.Append(RCPtr<LTaggableObject>(MakeWrapperStringable(entry.second)));
                mList->InsertRow(i, cells);
            }
        }
        SelectFirstRowIfNone();
        UpdateButtons();
        return 1;
    }
    // A check change only matters for an application; a plain string table shows its ticks
    // passively.
    if (!mApplication)
        return 1;
    // A reference: the application descriptor's locales are rewritten in place.
    Array<std::uint32_t>& languages = mApplication->GetLocales();
    languages.SetCount(0);
    // Walked from the end, so the locales come out in reverse order; for entries 0 and 2 checked
    // the result is the language of 2 and then the language of 0.
    for (std::uint32_t entry = mLanguageCombo->GetItemCount(); entry-- > 0;)
    {
        if (mLanguageCombo->IsItemChecked(entry))
            languages.Append(GetLanguageAt(entry));
    }
    // An empty choice leaves English as the only language.
    if (languages.GetCount() == 0)
        languages.Append(kEnglish);
    // The application's languages are part of what its editor saves: it hears of the change.
    PostValueChange();
    return 1;
}

NVRESULT LControlEditStringPropertyPanel::OnItemEdited(const NotificationDistributorRCPtr&,
                                                       const ConstNotificationRCPtr& notification)
{
    // Edits raised while a Set method refills the list are not changes made by the user.
    if (IsLoading())
        return S_OK;
    const ControlRCPtr hold(this);
    const auto* cell =
        notification ? dynamic_cast<const LMultiColumnListBox::LCellParam*>(notification->GetPayload().Get())
                     : nullptr;
    // In child view the edited row's name and its three order cells, parsed as integers, are
    // written back to the child of that name; other modes only post the change.
    if (mMode == kChildViewMode && cell != nullptr && mList && mControlDescriptor && cell->second >= 0)
    {
        const auto row = static_cast<std::uint32_t>(cell->second);
        mControlDescriptor->SetChildOrder(
            mList->GetCellText(1, row), mList->GetCellText(kLayoutOrderColumn, row).ToInt(),
            mList->GetCellText(kTabStopColumn, row).ToInt(), mList->GetCellText(kZOrderColumn, row).ToInt());
    }
    PostValueChange();
    return S_OK;
}

// Only numeric up-down editors are set up; any other editor is left alone.
NVRESULT LControlEditStringPropertyPanel::OnItemControlCreated(const NotificationDistributorRCPtr& sender,
                                                               const ConstNotificationRCPtr& notification)
{
    const auto* row =
        notification ? dynamic_cast<const LListBoxItem*>(notification->GetPayload().Get()) : nullptr;
    const RCPtr<LNumericUpDown> editor =
        row != nullptr ? DynamicCast<LNumericUpDown>(row->GetEditor()) : nullptr;
    if (!editor)
        return S_OK;
    // Auto-repeat is turned off on both arrow buttons of every up-down editor, whatever its
    // column.
    for (const RCPtr<LButton>* button : {&editor->GetUpButton(), &editor->GetDownButton()})
    {
        if (*button)
            (*button)->mAutoRepeat = false;
    }
    if (!mList)
        return S_OK;
    // The column is found by matching the sender against each order column's list box; a sender
    // from another column keeps its default range.
    for (std::uint32_t column = kLayoutOrderColumn; column <= kZOrderColumn; ++column)
    {
        if (IsSender(sender.Get(), ControlRCPtr(mList->GetColumnListBox(column))))
        {
            // Layout order starts at 0, while tab stop and z-order start at kOrderMinimum; all
            // three share kLayoutOrderMaximum as the top.
            const double minimum = column == kLayoutOrderColumn ? 0.0 : kOrderMinimum;
            editor->SetRange(minimum, kLayoutOrderMaximum, 0);
            break;
        }
    }
    return S_OK;
}

NVRESULT
LControlEditStringPropertyPanel::OnReadOnlyItemControlCreated(const NotificationDistributorRCPtr&,
                                                              const ConstNotificationRCPtr& notification)
{
    const auto* row =
        notification ? dynamic_cast<const LListBoxItem*>(notification->GetPayload().Get()) : nullptr;
    // Text boxes become read-only, and any other editor is disabled.
    if (row == nullptr || !row->GetEditor())
        return S_OK;
    if (const RCPtr<LTextBox> box = DynamicCast<LTextBox>(row->GetEditor()))
        box->SetReadOnly(true);
    else
        row->GetEditor()->SetEnabled(false);
    return S_OK;
}

NVRESULT LControlEditStringPropertyPanel::OnItemRightClick(const NotificationDistributorRCPtr&,
                                                           const ConstNotificationRCPtr& notification)
{
    const ControlRCPtr hold(this);
    // The row under the click is selected first, so the menu commands act on it.
    EditorControl::SelectRightClickedRow(mList.Get(), notification);
    if (const RCPtr<LMenuDescriptor> menu = GetContextMenuRef())
        ShowContextMenu(menu);
    return 1;
}

NVRESULT LControlEditStringPropertyPanel::OnMenuGotoChild(const NotificationDistributorRCPtr&,
                                                          const ConstNotificationRCPtr& notification)
{
    const auto* param =
        notification ? dynamic_cast<const LMenuActivationParam*>(notification->GetPayload().Get()) : nullptr;
    // The handler is registered for every leaf command, so commands other than goto-child are
    // ignored here.
    if (param == nullptr || !param->item || param->item->GetCommand() != String(NID_MENU_GOTO_CHILD))
        return 1;
    const std::int32_t row = mList ? mList->GetSelectedIndex() : -1;
    if (mMode != kChildViewMode || row < 0)
        return 1;
    const ControlRCPtr hold(this);
    // The child opens from the control edit dialog this panel sits in, which knows its path.
    const String name = mList->GetCellText(1, static_cast<std::uint32_t>(row));
    // Walks up the parents to the first skin editor dialog; if there is none, nothing opens.
    for (ControlRCPtr at = GetParent(); at; at = at->GetParent())
        if (const RCPtr<LControlSkinEditorDlg> dialog = DynamicCast<LControlSkinEditorDlg>(at))
        {
            dialog->OpenChildByName(name);
            break;
        }
    return 1;
}

NVRESULT LControlEditStringPropertyPanel::OnButtonClick(const NotificationDistributorRCPtr& sender,
                                                        const ConstNotificationRCPtr&)
{
    const ControlRCPtr hold(this);
    switch (mMode)
    {
    case kChildViewMode:
        // The sender tells each Click method which of the three buttons was pressed.
        ClickChildView(sender.Get());
        break;
    case kStringTableMode:
        ClickStringTable(sender.Get());
        break;
    // Any mode other than child view and string table is the create-parameter mode.
    default:
        ClickCreateParams(sender.Get());
        break;
    }
    return 1;
}

// --- Buttons -------------------------------------------------------------------------------------

void LControlEditStringPropertyPanel::ClickChildView(const LNotificationDistributor* sender)
{
    // Needs the descriptor, which SetControlDescriptor holds even in another mode.
    if (!mList || !mControlDescriptor)
        return;
    const std::int32_t selected = mList->GetSelectedIndex();
    if (IsSender(sender, ControlRCPtr(mRemoveButton)))
    {
        if (selected < 0)
            return;
        const String name = mList->GetCellText(1, static_cast<std::uint32_t>(selected));
        if (!Asks(kRemoveChildQuestion, name, kRemoveChildCaption))
            return;
        const RCPtr<LSkinDescriptor>& skin = mControlDescriptor->GetSkin();
        // The child is looked up again by name in the skin; if it is not found, nothing is removed
        // and no change is posted.
        const std::int32_t index = skin ? skin->FindChildIndex(name) : -1;
        if (index < 0)
            return;
        RCPtr<LControlDescriptor> removed;
        mControlDescriptor->RemoveChildAt(static_cast<std::uint32_t>(index), removed);
        PostValueChange();
        // Refills the list; the removed name is no longer found, so FillChildRows selects the same
        // index or the last row.
        SetControlDescriptor(mControlDescriptor);
        return;
    }
    // Any sender other than remove or edit adds a child.
    const bool editing = IsSender(sender, ControlRCPtr(mEditButton));
    if (editing && selected < 0)
        return;
    // Filled from the selection even when adding, but passed to the dialog only when editing.
    LAddEditControlDlg::ChildControl old;
    if (selected >= 0)
    {
        old.className = mList->GetCellText(0, static_cast<std::uint32_t>(selected));
        old.controlName = mList->GetCellText(1, static_cast<std::uint32_t>(selected));
    }
    const RCPtr<LSkinDescriptor>& skin = mControlDescriptor->GetSkin();
    const RCPtr<LSkinDescriptor::Children> children = skin ? skin->GetChildren() : nullptr;
    LAddEditControlDlg::Names siblings;
    String selectedSkin;
    // Every child's name is given to the dialog; the selected child's skin name is looked up by
    // both name and class.
    for (std::uint32_t i = 0; children && i < children->GetCount(); ++i)
    {
        const RCPtr<LControlDescriptor> child = *children->GetAt(i);
        if (!child)
            continue;
        siblings.Append(child->GetName());
        if (selected >= 0 && child->GetName() == old.controlName && child->GetClassName() == old.className &&
            child->GetSkin())
            selectedSkin = child->GetSkin()->GetSkinName();
    }
    LAddEditControlDlg::ChildControl chosen;
    if (!LAddEditControlDlg::Run(siblings, editing ? &old : nullptr, selectedSkin, chosen))
        return;
    const String& className = chosen.className;
    const String& controlName = chosen.controlName;
    // A non-empty chosen skin name copies that skin; otherwise the child gets a skin of its own.
    const RCPtr<LSkinDescriptor> childSkin = NewChildSkin(className, controlName, chosen.skinName);

    if (!editing)
    {
        const RCPtr<LControlDescriptor> child =
            LControlDescriptor::Create(className, controlName, mControlDescriptor->GetClassName(),
                                       skin ? skin->GetSkinName() : String());
        // One above the greatest of the children's orders (a negative tab stop counting as 0).
        std::int32_t layoutOrder = 0;
        std::int32_t tabStop = 0;
        std::int32_t zOrder = 0;
        if (skin)
            skin->GetMaxChildOrders(layoutOrder, tabStop, zOrder);
        auto layout = MakeRC<LLayoutDescriptor>();
        // For example, greatest orders of 3, 5 and 2 give the new child 4, 6 and 3.
        layout->lOrder = layoutOrder + 1;
        layout->tabStop = tabStop + 1;
        layout->zOrder = zOrder + 1;
        child->SetLayout(layout);
        if (childSkin)
            child->SetSkin(childSkin);
        mControlDescriptor->InsertChild(child);
    }
    else if (const std::int32_t index = skin ? skin->FindChildIndex(old.controlName) : -1; index >= 0)
    {
        // Taken out and put back at its sorted place once changed; the holders hear of it once,
        // afterwards, so that they never install the descriptor without the child.
        RCPtr<LControlDescriptor> child;
        mControlDescriptor->RemoveChildAt(static_cast<std::uint32_t>(index), child);
        // The layout object is kept, so an edited child keeps its orders.
        if (child)
        {
            child->SetClassName(className);
            child->SetName(controlName);
            if (childSkin)
                child->SetSkin(childSkin);
            mControlDescriptor->InsertChild(child);
        }
    }
    // Both the add and edit paths end here: holders are told, then the list is rebuilt with the
    // selection kept by name.
    PostValueChange();
    SetControlDescriptor(mControlDescriptor);
}

RCPtr<LSkinDescriptor> LControlEditStringPropertyPanel::NewChildSkin(const String& className,
                                                                     const String& controlName,
                                                                     const String& skinName) const
{
    if (!skinName.IsEmpty())
        return LSkinDescriptor::CopySkinDescriptor(className, skinName);
    // A skin of its own, owned by the class and named after the control, with one look: the first
    // named look (none when no look is named).
    String ownName = className;
    // For example, class "Button" and control "ok" give the skin name "Button:ok".
    ownName.Append(String(L":"));
    ownName.Append(controlName);
    const RCPtr<LSkinDescriptor>& parentSkin = mControlDescriptor->GetSkin();
    const RCPtr<LSkinDescriptor> skin =
        LSkinDescriptor::Create(ownName, className, mControlDescriptor->GetClassName(),
                                parentSkin ? parentSkin->GetSkinName() : String(), controlName);
    LLookDescriptorBase::Names looks;
    LLookDescriptorBase::GetNamedLookNames(looks, false);
    auto lookList = MakeRC<LSkinDescriptor::LookList>();
    RCPtr<LLookDescriptor> look;
    if (looks.GetCount() != 0)
    {
        if (const RCPtr<LLookDescriptorBase> base = LLookDescriptorBase::FindByName(*looks.GetAt(0), true))
            look = LLookDescriptor::Create(ConstRCPtr<LLookDescriptorBase>(base));
    }
    // The look list always gets exactly one element, which stays empty when no look is named or
    // FindByName finds nothing.
    lookList->Append(look);
    skin->SetLookList(lookList);
    return skin;
}

void LControlEditStringPropertyPanel::ClickStringTable(const LNotificationDistributor* sender)
{
    if (!mList)
        return;
    const std::int32_t selected = mList->GetSelectedIndex();
    if (IsSender(sender, ControlRCPtr(mRemoveButton)))
    {
        // Removal needs a selected row and a held table.
        if (selected < 0 || !mStringTable)
            return;
        const String identifier = mList->GetCellText(0, static_cast<std::uint32_t>(selected));
        if (!Asks(kRemoveStringQuestion, identifier, kRemoveStringCaption))
            return;
        NamedStringMap removed;
        mStringTable->RemoveEntry(identifier.GetBuffer(), removed);
        // Shown again as its holder gave it: under the application editor a refill as the
        // control edit dialog's would take the application's languages out of the combo box.
        RefreshStringTable();
        PostValueChange();
        SelectRowOrLast(selected);
        return;
    }
    const bool editing = IsSender(sender, ControlRCPtr(mEditButton));
    if (editing && selected < 0)
        return;
    const RCPtr<LAddEditStringTableEntryDlg> dialog = OpenEditorWindow<LAddEditStringTableEntryDlg>(
        String(LAddEditStringTableEntryDlg::kDialogName), EditorWindowKind::kOwned);
    if (!dialog)
        return;
    // The identifier and the text shown for the current language come from the row; the third
    // value is read from the table's GetText.
    if (editing)
    {
        const String identifier = mList->GetCellText(0, static_cast<std::uint32_t>(selected));
        String help;
        if (mStringTable)
            mStringTable->GetText(identifier.GetBuffer(), help);
        dialog->SetValues(identifier, mList->GetCellText(1, static_cast<std::uint32_t>(selected)), help);
    }
    // Anything but 1 from the dialog counts as cancelled.
    if (dialog->RunModal() != 1)
        return;
    String identifier, value, help;
    if (dialog->GetValues(identifier, value, help) < 0)
        return;
    // Without a held table the dialog's values are dropped.
    if (!mStringTable)
        return;
    const std::uint32_t language = SelectedLanguage();
    NamedStringMap entry;
    // The existing entry is read first, so only its help text and the selected language's text
    // change and other languages keep theirs.
    mStringTable->GetEntry(identifier.GetBuffer(), entry);
    entry.helpText = help;
    entry.texts[language] = value;
    mStringTable->SetEntry(identifier.GetBuffer(), entry);
    // Posted before the refresh, so the list shows the stored entry.
    PostValueChange();
    RefreshStringTable();
}

void LControlEditStringPropertyPanel::ClickCreateParams(const LNotificationDistributor* sender)
{
    if (!mList)
        return;
    const std::int32_t selected = mList->GetSelectedIndex();
    if (IsSender(sender, ControlRCPtr(mRemoveButton)))
    {
        // Removal needs a selected row and a held table.
        if (selected < 0 || !mCreateParamTable)
            return;
        const String identifier = mList->GetCellText(0, static_cast<std::uint32_t>(selected));
        if (!Asks(kRemoveParamQuestion, identifier, kRemoveParamCaption))
            return;
        String value;
        std::int32_t type = 0;
        // The removed value and type are returned into locals and not used further.
        mCreateParamTable->RemoveParam(identifier, value, type);
        SetCreateParamTable(mCreateParamTable);
        PostValueChange();
        SetCreateParamTable(mCreateParamTable);
        SelectRowOrLast(selected);
        return;
    }
    const bool editing = IsSender(sender, ControlRCPtr(mEditButton));
    const RCPtr<LListBox>& firstColumn = mList->GetColumnListBox(0);
    // Editing needs exactly one selected row in the first column.
    if (editing && (!firstColumn || firstColumn->GetSelectedIndices().size() != 1))
        return;
    const RCPtr<LAddEditCreateParamEntryDlg> dialog = OpenEditorWindow<LAddEditCreateParamEntryDlg>(
        String(LAddEditCreateParamEntryDlg::kDialogName), EditorWindowKind::kOwned);
    if (!dialog)
        return;
    if (editing)
    {
        const auto row = firstColumn->GetSelectedIndices().front();
        // The type is stored as a string in the ParamPair; if it can't be converted, the dialog
        // opens without values.
        const auto* pair = dynamic_cast<const ParamPair*>(mList->GetCellData(1, row).Get());
        std::int32_t type = 0;
        if (pair != nullptr && LCreateParamTable::TypeFromString(pair->second, type) >= 0)
            dialog->SetValues(mList->GetCellText(0, row), pair->first, type);
    }
    if (dialog->RunModal() != 1)
        return;
    String identifier, value;
    std::int32_t type = 0;
    if (dialog->GetValues(identifier, value, type) < 0)
        return;
    // Adding with no held table creates one, so the first parameter has somewhere to go.
    if (!mCreateParamTable)
        mCreateParamTable = LCreateParamTable::Create();
    mCreateParamTable->SetParam(identifier, value, type);
    SetCreateParamTable(mCreateParamTable);
    PostValueChange();
    SetCreateParamTable(mCreateParamTable);
    // The new or changed parameter's row is found by its identifier in column 0 and selected.
    const std::int32_t row = mList->FindRowByText(identifier, 0, true);
    if (row >= 0)
        mList->SetSelection(static_cast<std::uint32_t>(row), -1, true);
    // Run last so that edit and remove follow the selection just made.
    UpdateButtons();
}
} // namespace NV

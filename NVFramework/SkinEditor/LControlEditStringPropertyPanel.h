#pragma once
// LControlEditStringPropertyPanel: the editor panel that shows one property collection as a
// table with an add, an edit and a remove button, and edits that collection in place. One class
// serves three collections, chosen once by the children its layout gives it (its mode):
//
//   0 the create parameters of a control ("buttonAddCreateParam" among its children),
//   1 a string table, one language at a time ("buttonAddStringTableEntry"),
//   2 the child controls of a control descriptor, with their layout order, tab stop and z order.
//
// The control edit dialog holds one panel of each mode; the application editor holds a string-
// table panel for the skin it shows. The panel changes the very objects it is given and posts
// "NID_VALUE_CHANGE" (no payload) after each change it makes; its holders react to that. Entries
// are added and edited through the sub-dialogs of the editor skin, each run modally.
//
// String tables: the language combo box lists fifteen languages. Choosing one sets the shown
// table's language (and English as its second language): the table object is shared, so every
// later lookup in it, by any user, answers in that language. Under the application editor
// (SetApplicationSkin) the ticks are the application's languages and ticking rewrites them (none
// ticked: English alone); under the control edit dialog (SetStringTable) the combo box keeps only
// the running application's languages and the ticks cannot be changed.
//
// Child controls: the orders are edited in place in the table, in number fields limited to 0 to
// 999 (layout order) and -999 to 999 (tab stop, z order); the panel's context menu, from its
// "CONTEXT_MENU" texts, offers to open the control edit dialog of the chosen child.
//
// Only the order cells are edited in place: create-parameter and string cells are read-only,
// since the table behind them would not follow an edit of the cell.
//
// User-interface thread only, as all of the editor.
#include "Controls/LButton.h"
#include "Controls/LCheckedComboBox.h"
#include "Controls/LMultiColumnListBox.h"
#include "Controls/LPanel.h"
#include "Settings/LStringTable.h"
#include "SkinEditor/LEditorControl.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LCreateParamTable.h"
#include "Utilities/Storage/Pair.h"

#include <cstdint>

namespace NV
{
class LControlEditStringPropertyPanel : public LEditorControl<LPanel, LControlEditStringPropertyPanel>
{
public:
    // The three class names the panel is made for; the skin picks the mode by its children.
    static constexpr const wchar_t* kChildViewClassName = L"Framework.ControlEditorDialog.ChildViewPanel";
    static constexpr const wchar_t* kStringTableClassName = L"Framework.ControlEditorDialog.StringEditPanel";
    static constexpr const wchar_t* kCreateParamsClassName =
        L"Framework.ControlEditorDialog.CreateParamsEditPanel";
    static constexpr const wchar_t* kClassNames[] = {kChildViewClassName, kStringTableClassName,
                                                     kCreateParamsClassName};

    enum Mode : std::int32_t
    {
        kCreateParamsMode = 0,
        kStringTableMode = 1,
        kChildViewMode = 2,
    };

    struct ModeChildren
    {
        const wchar_t* addButton;
        const wchar_t* editButton;
        const wchar_t* removeButton;
        const wchar_t* list;
        // The header texts when the panel's own "COLUMN_LEFT_HEADER" and "COLUMN_RIGHT_HEADER"
        // texts are empty.
        const wchar_t* leftHeader;
        const wchar_t* rightHeader;
    };
    static constexpr ModeChildren kModeChildren[] = {
        {L"buttonAddCreateParam", L"buttonEditCreateParam", L"buttonRemoveCreateParam",
         L"listBox2ColumnSortableCreateParams", L"CREATE PARAM ID", L"VALUE"},
        {L"buttonAddStringTableEntry", L"buttonEditStringTableEntry", L"buttonRemoveStringTableEntry",
         L"listBox2ColumnSortableStringTable", L"STRING ID", L"VALUE"},
        {L"buttonAddChild", L"buttonEditChild", L"buttonRemoveChild", L"childViewMultiColumnListBox",
         L"CHILD CLASS", L"CHILD NAME"},
    };
    static constexpr const wchar_t* kLanguageComboName = L"checkedComboBoxLanguage";
    static constexpr const wchar_t* kLeftHeaderId = L"COLUMN_LEFT_HEADER";
    static constexpr const wchar_t* kRightHeaderId = L"COLUMN_RIGHT_HEADER";

    struct Language
    {
        const wchar_t* name;
        std::uint32_t id;
    };
    // The language combo box's entries, in order.
    static constexpr Language kLanguages[] = {
        {L"English", 9},
        {L"French", 12},
        {L"Italian", 16},
        {L"German", 7},
        {L"Spanish", 10},
        {L"Simplified Chinese", 4},
        {L"Traditional Chinese", 31748},
        {L"Japanese", 17},
        {L"Korean", 18},
        {L"Portugese", 22},
        {L"Brazilian Portugese", 1046},
        {L"Russian", 25},
        {L"Turkish", 31},
        {L"Polish", 21},
        {L"Swedish", 29},
    };
    static constexpr std::uint32_t kEnglish = 9;

    // The child view's columns: class, name, and the three orders edited in place.
    static constexpr std::uint32_t kLayoutOrderColumn = 2;
    static constexpr std::uint32_t kTabStopColumn = 3;
    static constexpr std::uint32_t kZOrderColumn = 4;
    static constexpr double kLayoutOrderMaximum = 999.0;
    static constexpr double kOrderMinimum = -999.0;

    // The removal questions ("%s" the row's name or identifier) and their captions.
    static constexpr const wchar_t* kRemoveChildQuestion = L"Are you sure you want to remove Control: %s";
    static constexpr const wchar_t* kRemoveChildCaption = L"Remove Control";
    static constexpr const wchar_t* kRemoveStringQuestion = L"Are you sure you want to remove String ID: %s";
    static constexpr const wchar_t* kRemoveStringCaption = L"Remove String Table Entry";
    static constexpr const wchar_t* kRemoveParamQuestion =
        L"Are you sure you want to remove Create Param ID: %s";
    static constexpr const wchar_t* kRemoveParamCaption = L"Remove Create Param Entry";

    // A language entry's data: its name (its text) and its Windows language identifier.
    static String LanguagePairText(const Pair<String, std::uint32_t>& pair) { return pair.first; }
    using LanguagePair = LPair<String, std::uint32_t, &LControlEditStringPropertyPanel::LanguagePairText>;
    // A create parameter's value cell: the value text (its text) and the type word.
    static String ParamPairText(const Pair<String, String>& pair) { return pair.first; }
    using ParamPair = LPair<String, String, &LControlEditStringPropertyPanel::ParamPairText>;

    LControlEditStringPropertyPanel(const ControlRCPtr& parent, const String& name);
    ~LControlEditStringPropertyPanel() override;

    // --- The holders' operations ----------------------------------------------------------------
    // Each holds the collection given and lets go of the other two, then answers E_INVALIDARG for
    // an empty pointer (nothing held then), E_FAIL in another mode, else fills the table: 0.
    //
    // The skin of that name of the application (its string table); the ticks become the
    // application's languages and the selection its default language.
    NVRESULT SetApplicationSkin(const RCPtr<LApplicationDescriptor>& application,
                                const AppSkinName& skinName);
    // A control's string table: the languages the running application lacks leave the combo box,
    // the ticks show the others and cannot be changed; the selection is the default language.
    NVRESULT SetStringTable(const RCPtr<LStringTable>& table);
    // A control's create parameters, by identifier; row 0 selected.
    NVRESULT SetCreateParamTable(const RCPtr<LCreateParamTable>& table);
    // A control's children in their order; the sort and the selected child's row kept across a
    // refill of the same table.
    NVRESULT SetControlDescriptor(const RCPtr<LControlDescriptor>& descriptor);

    // --- Handlers ----------------------------------------------------------------------------------
    // The add, edit and remove buttons. 1.
    NVRESULT OnButtonClick(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    // An order edited in place (child view): stored in the child's layout. Posts the change. 0.
    NVRESULT OnItemEdited(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    // Edit and remove follow the selection. 0.
    NVRESULT OnListSelectionChange(const NotificationDistributorRCPtr& sender,
                                   const ConstNotificationRCPtr& n);
    // The language chosen (the table shown in it) or the ticks changed (the application's
    // languages). 1.
    NVRESULT OnLanguageChange(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    // A right click on a row selects it; any right click shows the context menu. 1.
    NVRESULT OnItemRightClick(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    // A row of an order column made: its number field limited and without auto-repeat. 0.
    NVRESULT OnItemControlCreated(const NotificationDistributorRCPtr& sender,
                                  const ConstNotificationRCPtr& n);
    // A row of a create-parameter or string column made: its in-place editor, if the skin gives
    // one, made read-only. 0.
    NVRESULT OnReadOnlyItemControlCreated(const NotificationDistributorRCPtr& sender,
                                          const ConstNotificationRCPtr& n);
    // "NID_MENU_GOTO_CHILD" from the context menu: the control edit dialog of the selected child.
    // 1.
    NVRESULT OnMenuGotoChild(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);

    // --- State -----------------------------------------------------------------------------------
    std::int32_t GetMode() const { return mMode; }
    const RCPtr<LButton>& GetAddButton() const { return mAddButton; }
    const RCPtr<LButton>& GetEditButton() const { return mEditButton; }
    const RCPtr<LButton>& GetRemoveButton() const { return mRemoveButton; }
    const RCPtr<LMultiColumnListBox>& GetList() const { return mList; }
    const RCPtr<LCheckedComboBox>& GetLanguageCombo() const { return mLanguageCombo; }
    const RCPtr<LControlDescriptor>& GetControlDescriptor() const { return mControlDescriptor; }
    const RCPtr<LStringTable>& GetShownStringTable() const { return mStringTable; }
    const RCPtr<LCreateParamTable>& GetCreateParamTable() const { return mCreateParamTable; }
    const RCPtr<LApplicationDescriptor>& GetApplicationDescriptor() const { return mApplication; }
    const RCPtr<LAppSkin>& GetApplicationSkin() const { return mApplicationSkin; }
    // The language identifier of a combo box entry; 0 when it has none.
    std::uint32_t GetLanguageAt(std::uint32_t entry);

    // The children the panel finds below itself in a mode (kCreateParamsMode, ...), each with the
    // member that keeps it.
    static EditorControl::ChildTable GetChildTable(std::int32_t mode);

protected:
    NVRESULT InitializeEditor() override;

private:
    // The one collection held, the other two let go.
    void Hold(const RCPtr<LControlDescriptor>& descriptor, const RCPtr<LStringTable>& table,
              const RCPtr<LCreateParamTable>& params);
    void UpdateButtons();
    // Row 0 selected when there are rows and none is.
    void SelectFirstRowIfNone();
    // The row, or the last one when it lies beyond it.
    void SelectRowOrLast(std::int32_t row);
    bool Asks(const wchar_t* question, const String& subject, const wchar_t* caption);
    // The combo box's entry of the language; -1 when none.
    std::int32_t FindLanguageEntry(std::uint32_t language);
    // The language of the combo box's selected entry; English without one.
    std::uint32_t SelectedLanguage();
    // The combo box's selection cleared and the language's entry selected (which fills the
    // table).
    void SelectLanguage(std::uint32_t language);
    // The string table shown again, as its holder gave it.
    void RefreshStringTable();

    void ClickChildView(const LNotificationDistributor* sender);
    void ClickStringTable(const LNotificationDistributor* sender);
    void ClickCreateParams(const LNotificationDistributor* sender);
    void FillChildRows();
    // The skin of a child the child dialog gave: a copy of the class's skin of that name, or with
    // no name a new skin of the class named "<class>:<control name>".
    RCPtr<LSkinDescriptor> NewChildSkin(const String& className, const String& controlName,
                                        const String& skinName) const;

    std::int32_t mMode = kChildViewMode;
    RCPtr<LButton> mAddButton;
    RCPtr<LButton> mEditButton;
    RCPtr<LButton> mRemoveButton;
    RCPtr<LMultiColumnListBox> mList;
    RCPtr<LCheckedComboBox> mLanguageCombo;
    RCPtr<LControlDescriptor> mControlDescriptor;
    RCPtr<LStringTable> mStringTable;
    RCPtr<LCreateParamTable> mCreateParamTable;
    RCPtr<LApplicationDescriptor> mApplication;
    RCPtr<LAppSkin> mApplicationSkin;
};
} // namespace NV

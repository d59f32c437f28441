// The framework's start-up: notification pooling, the registration of every framework control
// class with the control factory, the global hot keys of the skin's string table, the clipboard's
// edit requests and the first skin.
//
// The registrations run in a fixed order and each has a line of its own, which a failure names.
// Names registered twice keep their first creator (the factory's rule), so the second
// registration of each such pair changes nothing; an application that registers one of these
// names after the start-up cannot replace it either.
#include "Application/LClipboard.h"
#include "Application/LFrameworkApp.h"
#include "ControlBase/LControlFactory.h"
#include "Controls/LButton.h"
#include "Controls/LCenteredSlider.h"
#include "Controls/LCheckedComboBox.h"
#include "Controls/LCheckedListBox.h"
#include "Controls/LCheckedListBoxItem.h"
#include "Controls/LComboBox.h"
#include "Controls/LComboMenu.h"
#include "Controls/LComboSlider.h"
#include "Controls/LComboView.h"
#include "Controls/LDialog.h"
#include "Controls/LDropper.h"
#include "Controls/LGraph.h"
#include "Controls/LKnob.h"
#include "Controls/LLabel.h"
#include "Controls/LLevelMeter.h"
#include "Controls/LListBox.h"
#include "Controls/LListBoxItem.h"
#include "Controls/LMainMenu.h"
#include "Controls/LMultiColumnListBox.h"
#include "Controls/LMultiStateButton.h"
#include "Controls/LNumericUpDown.h"
#include "Controls/LPanel.h"
#include "Controls/LPopupMenu.h"
#include "Controls/LProgressBar.h"
#include "Controls/LRadioButtonPanel.h"
#include "Controls/LScrollView.h"
#include "Controls/LScrollbar.h"
#include "Controls/LSlider.h"
#include "Controls/LSplitterBase.h"
#include "Controls/LStatusBar.h"
#include "Controls/LTabControl.h"
#include "Controls/LTextBox.h"
#include "Controls/LToolTip.h"
#include "Controls/LTreeView.h"
#include "Controls/LTreeViewItem.h"
#include "Notification/LNotification.h"
#include "ObjectBase/Exception.h"
#include "Settings/LStringTable.h"
#include "System/LGlobalHotKeyManager.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <string>

namespace NV
{
namespace
{
using CreateFunction = LControlFactory::CreateFunction;

// Reported as the failing function in every error this start-up raises: the null factory check and
// each failed registration both pass it on.
constexpr const char* kFunction = "NV::LFrameworkApp::RunApplicationStartup";
// The source label passed with each error raised in this file, by Register and by the Unavailable
// creators alike.
constexpr const char* kFrameworkAppSource = "NVFramework/Application/FrameworkApp";

// A class name as a template argument.
template <std::size_t N>
struct ClassName
{
    // Constexpr and not explicit, so a string literal written as a template argument, as in
    // Unavailable<"NV::LAppEditDlg">, converts to a ClassName whose N is deduced from the
    // literal's array size.
    constexpr ClassName(const char (&name)[N]) { std::copy_n(name, N, text); }
    // N counts the terminating zero, so copy_n copies it too and text stays zero-terminated: for
    // "NV::LAppEditDlg", 15 characters, N is 16.
    char text[N];
};

// The creator of a framework control class that this build does not have yet: asking for a
// control of it raises "Runtime Error" naming the class.
template <ClassName Name>
ControlRCPtr Unavailable(const ControlRCPtr&, const RCPtr<LControlDescriptor>&, const RCPtr<IRootWindow>&)
{
    // The name is copied into a std::string so it can be joined with the message parts;
    // "NV::LAppEditDlg" gives "The control class NV::LAppEditDlg is not available", and the
    // reported function reads "NV::CreateControl<class NV::LAppEditDlg>".
    const std::string name = Name.text;
    ThrowRuntimeError(ErrorText(kRuntimeError, "The control class " + name + " is not available",
                                "NV::CreateControl<class " + name + ">", kFrameworkAppSource, __LINE__));
}

// The creator of each class the start-up registers.
constexpr CreateFunction kButton = &CreateControl<LButton>;
// Each constant is the address of one CreateControl instantiation. Names registered with the same
// constant share one creator, and GetFrameworkCppClass tells the C++ classes apart by comparing
// these addresses.
constexpr CreateFunction kListBoxItem = &CreateControl<LListBoxItem>;
constexpr CreateFunction kListBox = &CreateControl<LListBox>;
constexpr CreateFunction kCheckedListBox = &CreateControl<LCheckedListBox>;
constexpr CreateFunction kCheckedListBoxItem = &CreateControl<LCheckedListBoxItem>;
constexpr CreateFunction kMultiColumnListBox = &CreateControl<LMultiColumnListBox>;
constexpr CreateFunction kScrollbar = &CreateControl<LScrollbar>;
constexpr CreateFunction kPanel = &CreateControl<LPanel>;
constexpr CreateFunction kComboBox = &CreateControl<LComboBox>;
constexpr CreateFunction kComboView = &CreateControl<LComboView>;
constexpr CreateFunction kCheckedComboBox = &CreateControl<LCheckedComboBox>;
constexpr CreateFunction kComboSlider = &CreateControl<LComboSlider>;
constexpr CreateFunction kSlider = &CreateControl<LSlider>;
constexpr CreateFunction kCenteredSlider = &CreateControl<LCenteredSlider>;
constexpr CreateFunction kKnob = &CreateControl<LKnob>;
constexpr CreateFunction kTabControl = &CreateControl<LTabControl>;
constexpr CreateFunction kLabel = &CreateControl<LLabel>;
constexpr CreateFunction kTextBox = &CreateControl<LTextBox>;
constexpr CreateFunction kNumericUpDown = &CreateControl<LNumericUpDown>;
constexpr CreateFunction kToolTip = &CreateControl<LToolTip>;
constexpr CreateFunction kPopupMenu = &CreateControl<LPopupMenu>;
constexpr CreateFunction kMenuListBoxItem = &CreateControl<LMenuListBoxItem>;
constexpr CreateFunction kComboMenu = &CreateControl<LComboMenu>;
constexpr CreateFunction kMainMenu = &CreateControl<LMainMenu>;
constexpr CreateFunction kFileDropper = &CreateControl<LFileDropper>;
constexpr CreateFunction kStatusBar = &CreateControl<LStatusBar>;
constexpr CreateFunction kSplitterH = &CreateControl<LSplitterH>;
constexpr CreateFunction kSplitterV = &CreateControl<LSplitterV>;
constexpr CreateFunction kLevelMeter = &CreateControl<LLevelMeter>;
constexpr CreateFunction kProgressBar = &CreateControl<LProgressBar>;
constexpr CreateFunction kTreeView = &CreateControl<LTreeView>;
constexpr CreateFunction kTreeViewItem = &CreateControl<LTreeViewItem>;
constexpr CreateFunction kDropper = &CreateControl<LDropper>;
constexpr CreateFunction kScrollView = &CreateControl<LScrollView>;
constexpr CreateFunction kDialog = &CreateControl<LDialog>;
constexpr CreateFunction kRadioButtonPanel = &CreateControl<LRadioButtonPanel>;
constexpr CreateFunction kGraph = &CreateControl<LGraph>;
constexpr CreateFunction kMultiStateButton = &CreateControl<LMultiStateButton>;
// Each distinct class name gives a distinct Unavailable instantiation, so each creator below has
// its own address. None of them appears in kFrameworkCppClasses, so GetFrameworkCppClass answers
// empty for any name registered with one of them.
constexpr CreateFunction kAppEditDlg = &Unavailable<"NV::LAppEditDlg">;
constexpr CreateFunction kControlEditDlg = &Unavailable<"NV::LControlEditDlg">;
constexpr CreateFunction kLookEditPanel = &Unavailable<"NV::LLookEditPanel">;
constexpr CreateFunction kPartEditPanel = &Unavailable<"NV::LPartEditPanel">;
constexpr CreateFunction kNonClientListEditPanel = &Unavailable<"NV::LNonClientListEditPanel">;
constexpr CreateFunction kFontSelectionPanel = &Unavailable<"NV::LFontSelectionPanel">;
constexpr CreateFunction kSizeOrPositionPanel = &Unavailable<"NV::LSizeOrPositionPanel">;
constexpr CreateFunction kColorizerEditPanel = &Unavailable<"NV::LColorizerEditPanel">;
constexpr CreateFunction kColorizerColorSelectorPanel = &Unavailable<"NV::LColorizerColorSelectorPanel">;
constexpr CreateFunction kControlEditStringPropertyPanel =
    &Unavailable<"NV::LControlEditStringPropertyPanel">;
constexpr CreateFunction kAddEditStringTableEntryDlg = &Unavailable<"NV::LAddEditStringTableEntryDlg">;
constexpr CreateFunction kAddEditCreateParamEntryDlg = &Unavailable<"NV::LAddEditCreateParamEntryDlg">;
constexpr CreateFunction kAddEditControlDlg = &Unavailable<"NV::LAddEditControlDlg">;
constexpr CreateFunction kAppSkinsPanel = &Unavailable<"NV::LAppSkinsPanel">;
constexpr CreateFunction kAppChildrenPanel = &Unavailable<"NV::LAppChildrenPanel">;
constexpr CreateFunction kAddEditAppSkinDlg = &Unavailable<"NV::LAddEditAppSkinDlg">;
constexpr CreateFunction kEditLookListDlg = &Unavailable<"NV::LEditLookListDlg">;
constexpr CreateFunction kRenameSkinDlg = &Unavailable<"NV::LRenameSkinDlg">;

// The C++ class each creator of the framework's own classes makes, which the skin editor's
// generators name for a child of such a class.
const struct
{
    // Matched by pointer equality against the creator the factory reports for a name; this entry
    // never holds null.
    CreateFunction creator;
    // The text GetFrameworkCppClass returns on a match.
    const wchar_t* cppClass;
} kFrameworkCppClasses[] = {
    {kButton, L"LButton"},
    {kListBox, L"LListBox"},
    {kListBoxItem, L"LListBoxItem"},
    {kCheckedListBox, L"LCheckedListBox"},
    {kCheckedListBoxItem, L"LCheckedListBoxItem"},
    {kMultiColumnListBox, L"LMultiColumnListBox"},
    {kScrollbar, L"LScrollbar"},
    {kPanel, L"LPanel"},
    {kComboBox, L"LComboBox"},
    {kComboView, L"LComboView"},
    {kCheckedComboBox, L"LCheckedComboBox"},
    {kComboSlider, L"LComboSlider"},
    {kSlider, L"LSlider"},
    {kCenteredSlider, L"LCenteredSlider"},
    {kKnob, L"LKnob"},
    {kTabControl, L"LTabControl"},
    {kLabel, L"LLabel"},
    {kTextBox, L"LTextBox"},
    {kNumericUpDown, L"LNumericUpDown"},
    {kToolTip, L"LToolTip"},
    {kPopupMenu, L"LPopupMenu"},
    {kMenuListBoxItem, L"LMenuListBoxItem"},
    {kComboMenu, L"LComboMenu"},
    {kMainMenu, L"LMainMenu"},
    {kFileDropper, L"LFileDropper"},
    {kStatusBar, L"LStatusBar"},
    {kSplitterH, L"LSplitterH"},
    {kSplitterV, L"LSplitterV"},
    {kLevelMeter, L"LLevelMeter"},
    {kProgressBar, L"LProgressBar"},
    {kTreeView, L"LTreeView"},
    {kTreeViewItem, L"LTreeViewItem"},
    {kDropper, L"LDropper"},
    {kScrollView, L"LScrollView"},
    {kDialog, L"LDialog"},
    {kRadioButtonPanel, L"LRadioButtonPanel"},
    {kGraph, L"LGraph"},
    {kMultiStateButton, L"LMultiStateButton"},
};

// Takes the caller's __LINE__ rather than using its own, so a failed registration is reported at
// the call that made it. ThrowIfFailed turns the factory's failing result into an exception, which
// ends the start-up at that call.
void Register(LControlFactory& factory, const wchar_t* name, CreateFunction creator, int line)
{
    // The wide literal is wrapped in the factory's String type before the call; the creator
    // pointer is passed unchanged.
    ThrowIfFailed(factory.RegisterControlClass(LControlFactory::String(name), creator), kFunction,
                  kFrameworkAppSource, line);
}
} // namespace

// Goes from a registered name to its creator through the factory, then from the creator to a C++
// class through kFrameworkCppClasses. For example, "Framework.ListBoxWithIcons" was registered
// with kCheckedListBox, so it maps to "LCheckedListBox".
LFrameworkApp::String LFrameworkApp::GetFrameworkCppClass(const String& className) const
{
    // Starts as null, so if the lookup leaves it untouched, no table entry matches and the answer
    // is empty.
    CreateFunction creator = nullptr;
    // With no factory, or a name outside the "Framework." prefix, the factory is not asked at all.
    // An application's own class names therefore always come back empty, even when they reuse a
    // framework creator.
    if (!mFactory || !className.StartsWith(String(L"Framework.")))
        return String();
    try
    {
        // An unknown name may make the lookup throw; the catch below turns that into the empty
        // answer instead of passing the exception on to the caller.
        mFactory->GetControlCreateFunction(className, creator);
    }
    catch (const std::exception&)
    {
        return String();
    }
    // Several names share one creator (kPanel stands behind "Framework.ScrollChannel",
    // "Framework.Panel" and many editor panels). Every such name therefore maps to the same C++
    // class, here "LPanel".
    for (const auto& entry : kFrameworkCppClasses)
        if (entry.creator == creator)
            return String(entry.cppClass);
    return String();
}

NVRESULT LFrameworkApp::RunApplicationStartup()
{
    try
    {
        // Runs before the factory check, so pooling is already on even when the start-up then
        // fails for want of a factory.
        LNotification::SetPoolingEnabled(true);
        // A missing factory raises a null-pointer runtime error. The catch below turns it into
        // E_FAIL before anything has been registered.
        if (!mFactory)
            ThrowRuntimeError(ErrorText(kNullPointer, "", kFunction, kFrameworkAppSource, __LINE__));
        LControlFactory& factory = *mFactory;

        // The framework's own classes are listed, by their identifiers, right after their
        // registrations; the skin editor's classes are not.
        Register(factory, L"Framework.Button", kButton, __LINE__);
        // Appended only after Register returns. If a registration throws, the names of that call
        // and of every later call are never appended.
        mControlClassNames.Append(String(L"LButton"));
        Register(factory, L"Framework.OverlayButton", kListBoxItem, __LINE__);
        Register(factory, L"Framework.ListBox", kListBox, __LINE__);
        // Further names for an existing creator. Each becomes its own factory entry making the
        // same control class, and the class identifier is appended once per group.
        Register(factory, L"Framework.listboxNoScroll", kListBox, __LINE__);
        mControlClassNames.Append(String(L"LListBox"));
        Register(factory, L"Framework.ListBoxItem", kListBoxItem, __LINE__);
        mControlClassNames.Append(String(L"LListBoxItem"));
        Register(factory, L"Framework.CheckedListBox", kCheckedListBox, __LINE__);
        Register(factory, L"Framework.ListBoxWithIcons", kCheckedListBox, __LINE__);
        mControlClassNames.Append(String(L"LCheckedListBox"));
        Register(factory, L"Framework.CheckedListBoxItem", kCheckedListBoxItem, __LINE__);
        Register(factory, L"Framework.ListBoxItemWithIcons", kCheckedListBoxItem, __LINE__);
        mControlClassNames.Append(String(L"LCheckedListBoxItem"));
        Register(factory, L"Framework.listbox2ColumnSortable", kMultiColumnListBox, __LINE__);
        mControlClassNames.Append(String(L"LMultiColumnListBox"));
        Register(factory, L"Framework.ScrollBar", kScrollbar, __LINE__);
        mControlClassNames.Append(String(L"LScrollbar"));
        Register(factory, L"Framework.ScrollChannel", kPanel, __LINE__);
        // "LPanel" is appended again at the later "Framework.Panel" group, so it occurs twice in
        // the list that GetControlClassNames returns.
        mControlClassNames.Append(String(L"LPanel"));
        Register(factory, L"Framework.ComboBox", kComboBox, __LINE__);
        Register(factory, L"Framework.ComboTextBox", kComboBox, __LINE__);
        mControlClassNames.Append(String(L"LComboBox"));
        Register(factory, L"Framework.ComboView", kComboView, __LINE__);
        mControlClassNames.Append(String(L"LComboView"));
        Register(factory, L"Framework.CheckedComboBox", kCheckedComboBox, __LINE__);
        Register(factory, L"Framework.ComboBoxWithIcons", kCheckedComboBox, __LINE__);
        mControlClassNames.Append(String(L"LCheckedComboBox"));
        Register(factory, L"Framework.ComboSlider", kComboSlider, __LINE__);
        mControlClassNames.Append(String(L"LComboSlider"));
        Register(factory, L"Framework.Slider", kSlider, __LINE__);
        mControlClassNames.Append(String(L"LSlider"));
        Register(factory, L"Framework.CenteredSlider", kCenteredSlider, __LINE__);
        mControlClassNames.Append(String(L"LCenteredSlider"));
        Register(factory, L"Framework.Knob", kKnob, __LINE__);
        mControlClassNames.Append(String(L"LKnob"));
        Register(factory, L"Framework.TabControl", kTabControl, __LINE__);
        mControlClassNames.Append(String(L"LTabControl"));
        Register(factory, L"Framework.Label", kLabel, __LINE__);
        mControlClassNames.Append(String(L"LLabel"));
        Register(factory, L"Framework.TextBox", kTextBox, __LINE__);
        mControlClassNames.Append(String(L"LTextBox"));
        Register(factory, L"Framework.NumericUpDown", kNumericUpDown, __LINE__);
        mControlClassNames.Append(String(L"LNumericUpDown"));
        Register(factory, L"Framework.ToolTip", kToolTip, __LINE__);
        mControlClassNames.Append(String(L"LToolTip"));
        Register(factory, L"Framework.PopupMenu", kPopupMenu, __LINE__);
        mControlClassNames.Append(String(L"LPopupMenu"));
        Register(factory, L"Framework.MenuItem", kMenuListBoxItem, __LINE__);
        mControlClassNames.Append(String(L"LMenuListBoxItem"));
        Register(factory, L"Framework.ComboMenu", kComboMenu, __LINE__);
        mControlClassNames.Append(String(L"LComboMenu"));
        Register(factory, L"Framework.MainMenu", kMainMenu, __LINE__);
        mControlClassNames.Append(String(L"LMainMenu"));
        Register(factory, L"Framework.FileDropper", kFileDropper, __LINE__);
        mControlClassNames.Append(String(L"LFileDropper"));
        Register(factory, L"Framework.StatusBar", kStatusBar, __LINE__);
        mControlClassNames.Append(String(L"LStatusBar"));
        Register(factory, L"Framework.SplitterH", kSplitterH, __LINE__);
        mControlClassNames.Append(String(L"LSplitterH"));
        Register(factory, L"Framework.SplitterV", kSplitterV, __LINE__);
        mControlClassNames.Append(String(L"LSplitterV"));
        Register(factory, L"Framework.LevelMeter", kLevelMeter, __LINE__);
        mControlClassNames.Append(String(L"LLevelMeter"));
        Register(factory, L"Framework.ProgressBar", kProgressBar, __LINE__);
        mControlClassNames.Append(String(L"LProgressBar"));
        Register(factory, L"Framework.TreeView", kTreeView, __LINE__);
        mControlClassNames.Append(String(L"LTreeView"));
        Register(factory, L"Framework.TreeViewItem", kTreeViewItem, __LINE__);
        mControlClassNames.Append(String(L"LTreeViewItem"));
        Register(factory, L"Framework.Dropper", kDropper, __LINE__);
        mControlClassNames.Append(String(L"LDropper"));
        Register(factory, L"Framework.ScrollView", kScrollView, __LINE__);
        mControlClassNames.Append(String(L"LScrollView"));
        Register(factory, L"Framework.Dialog", kDialog, __LINE__);
        mControlClassNames.Append(String(L"LDialog"));
        // Three names share the panel creator registered earlier for "Framework.ScrollChannel".
        // They therefore map to the same C++ class in GetFrameworkCppClass.
        Register(factory, L"Framework.Panel", kPanel, __LINE__);
        Register(factory, L"Framework.ComboSlider.DropDownPanel", kPanel, __LINE__);
        Register(factory, L"Framework.CenteredSliderBounds", kPanel, __LINE__);
        mControlClassNames.Append(String(L"LPanel"));
        Register(factory, L"Framework.RadioButtonPanel", kRadioButtonPanel, __LINE__);
        mControlClassNames.Append(String(L"LRadioButtonPanel"));
        Register(factory, L"Framework.Graph", kGraph, __LINE__);
        mControlClassNames.Append(String(L"LGraph"));
        Register(factory, L"Framework.MultiStateButton", kMultiStateButton, __LINE__);
        mControlClassNames.Append(String(L"LMultiStateButton"));
        // Skin editor dialogs and panels are registered with Unavailable creators. Registration
        // succeeds, so the names resolve, but building a control of one raises "Runtime Error" at
        // that point rather than here.
        Register(factory, L"Framework.Skinning.DialogAppSkinEditor", kAppEditDlg, __LINE__);
        Register(factory, L"Framework.Skinning.ControlEditorDialog", kControlEditDlg, __LINE__);
        // Sub-parts of the editor dialogs are registered with working creators (tab control,
        // scroll view, panel), so a skin can build them even though their enclosing dialogs cannot
        // be made.
        Register(factory, L"Framework.ControlEditorDialog.TabControl", kTabControl, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.TabControl.ButtonHolder", kScrollView, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.TabControl.PageHolder", kScrollView, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LookListEditorPanel.TabControl", kTabControl,
                 __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LookListEditorPanel.TabControl.ButtonHolder",
                 kScrollView, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LookListEditorPanel.TabControl.PageHolder",
                 kScrollView, __LINE__);
        Register(factory, L"Framework.LookEditorPanel", kLookEditPanel, __LINE__);
        Register(factory, L"Framework.PartPanel", kPartEditPanel, __LINE__);
        Register(factory, L"Framework.NonClientListPanel", kNonClientListEditPanel, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel", kFontSelectionPanel,
                 __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LayoutEditPanel.MinMaxSizeToControlPanel",
                 kSizeOrPositionPanel, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LayoutEditPanel.PositionPanel",
                 kSizeOrPositionPanel, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LayoutEditPanel.SizeToControlPanel",
                 kSizeOrPositionPanel, __LINE__);
        // Editable and combo variants reuse the generic list box, list box item and multi-column
        // creators. None of them is appended to mControlClassNames.
        Register(factory, L"Framework.ListBox2ColumnSortableEditable", kMultiColumnListBox, __LINE__);
        Register(factory, L"Framework.ListBox.NoScrollEditableText", kListBox, __LINE__);
        Register(factory, L"Framework.EditableListBoxItem", kListBoxItem, __LINE__);
        Register(factory, L"Framework.listboxNoScrollEditable", kListBox, __LINE__);
        Register(factory, L"Framework.TextBoxEditableListBoxItem", kListBoxItem, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LayoutEditPanel", kScrollView, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LayoutEditPanel.AppearancePanel", kPanel, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LayoutEditPanel.OrderPanel", kPanel, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.RelativeAbsolutePanel", kPanel, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LayoutEditPanel.SizeToSibTypePanel", kPanel,
                 __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LayoutEditPanel.SizeToControlsPanel", kPanel,
                 __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel.InheritsFromPanel",
                 kPanel, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LookListEditorPanel", kScrollView, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LookEditorPanel", kLookEditPanel, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel", kPanel, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.SizePanelEdit",
                 kPanel, __LINE__);
        Register(factory,
                 L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.ImageSettingsEditPanel."
                 L"HeaderPanel",
                 kPanel, __LINE__);
        Register(factory,
                 L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.ImageSettingsEditPanel."
                 L"SettingsPanel",
                 kPanel, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LookEditorPanel.ClientPositionPanel", kPanel,
                 __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LookEditorPanel.NonClientListEditorPanel", kPanel,
                 __LINE__);
        Register(factory,
                 L"Framework.ControlEditorDialog.LookEditorPanel.NonClientListEditorPanel.DockingPanel",
                 kPanel, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LookEditorPanel.TextDescriptorPanel", kPanel,
                 __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.OverrideLookEditorPanel", kPanel, __LINE__);
        // "Framework.ColorizorPanel" gets an Unavailable creator, while its sub-panels just below
        // are plain panels.
        Register(factory, L"Framework.ColorizorPanel", kColorizerEditPanel, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.ColorizorEditorPanel", kPanel, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.ColorizorEditorPanel.XYValuesPanel", kPanel,
                 __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.ColorizorEditorPanel.GardientEditPanel", kPanel,
                 __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.ColorizorEditorPanel.XYValuesPanel", kPanel,
                 __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.ColorSelectorPanel", kColorizerColorSelectorPanel,
                 __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.ColorSelectorPanel.HexPanel", kPanel, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.ColorSelectorPanel.RGBEditPanel", kPanel, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.ClassEditPanel", kScrollView, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.ChildViewPanel", kControlEditStringPropertyPanel,
                 __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.StringEditPanel", kControlEditStringPropertyPanel,
                 __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.CreateParamsEditPanel",
                 kControlEditStringPropertyPanel, __LINE__);
        Register(factory, L"Framework.Skinning.DialogAddEditStringTableEntry", kAddEditStringTableEntryDlg,
                 __LINE__);
        Register(factory, L"Framework.Skinning.DialogAddEditCreateParam", kAddEditCreateParamEntryDlg,
                 __LINE__);
        Register(factory, L"Framework.Skinning.DialogAddEditChildControl", kAddEditControlDlg, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.ChildViewPanel.ChildViewMultiColumnListBox",
                 kMultiColumnListBox, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LookListEditorPanel.AddRemoveSelectLookPanel",
                 kPanel, __LINE__);
        Register(factory, L"Framework.NonClientListPanel.DockedPartSelectionPanel", kPanel, __LINE__);
        Register(factory, L"Framework.TextDescriptorPanel", kPanel, __LINE__);
        Register(factory, L"Framework.ClientPositionPanel", kPanel, __LINE__);
        Register(factory, L"Framework.NonClientListPanel.DockedPartSelectionPanel", kPanel, __LINE__);
        Register(factory, L"Framework.TextDescriptorPanel", kPanel, __LINE__);
        Register(factory, L"Framework.ColorizorPanel.HeaderPanel", kPanel, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.ColorizorEditorPanel.FillTypePanel", kPanel,
                 __LINE__);
        Register(factory, L"Framework.PartPanel.HeaderPanel", kPanel, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.ResizeTypePanel",
                 kPanel, __LINE__);
        Register(factory, L"Framework.NonClientListPanel.HeaderPanel", kPanel, __LINE__);
        Register(factory, L"Framework.NonClientListPanel.HeaderPanel", kPanel, __LINE__);
        Register(factory, L"Framework.TextDescriptorPanel.HeaderPanel", kPanel, __LINE__);
        Register(factory, L"Framework.PartPanel.NameAndCollapseButtonPanel", kPanel, __LINE__);
        Register(factory, L"Framework.NonClientListPanel.NameAndCollapseButtonPanel", kPanel, __LINE__);
        // The application skin editor's panels follow the same split: the skins and children
        // panels are Unavailable, while the multi-column list under the children panel is a
        // working control.
        Register(factory, L"Framework.DiaplogAppSkinEditor.SkinsPanel", kAppSkinsPanel, __LINE__);
        Register(factory, L"Framework.AppChildrenPanel", kAppChildrenPanel, __LINE__);
        Register(factory, L"Framework.AppChildrenPanel.MultiColumnListBox2ndColumnTextBoxEditable",
                 kMultiColumnListBox, __LINE__);
        Register(factory, L"Framework.Skinning.DialogAddEditSkin", kAddEditAppSkinDlg, __LINE__);
        Register(factory, L"Framework.DialogAppSkinEditor.PanelAppName", kPanel, __LINE__);
        Register(factory,
                 L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.AlphaMaskHeaderPanel",
                 kPanel, __LINE__);
        Register(factory, L"Framework.ColorizorPanel.AlphaModPanel", kPanel, __LINE__);
        Register(factory, L"Framework.Skinning.DialogEditLookList", kEditLookListDlg, __LINE__);
        Register(factory, L"Framework.AppChildrenPanel.MultiColumnListBox2ndColumnComboBoxEditable",
                 kMultiColumnListBox, __LINE__);
        Register(factory, L"Framework.ListBox.NoScrollEditableComboBox", kListBox, __LINE__);
        Register(factory, L"Framework.ComboBoxEditableListBoxItem", kListBoxItem, __LINE__);
        Register(factory, L"Framework.ControlEditorDialog.LookEditorPanel.ClientAreaDefinitionPanel", kPanel,
                 __LINE__);
        Register(factory,
                 L"Framework.ControlEditorDialog.LookEditorPanel.ClientAreaDefinitionPanel.HeaderPanel",
                 kPanel, __LINE__);
        Register(factory, L"Framework.DialogAppSkinEditor.SkinAndFontPanel", kPanel, __LINE__);
        // The last registration; everything after it in this block no longer touches the factory's
        // class table.
        Register(factory, L"Framework.Skinning.DialogRenameSkin", kRenameSkinDlg, __LINE__);

        // The results of the last three steps are not looked at: start-up goes on without them.
        if (mHotKeys)
            mHotKeys->LoadFromSettings(mSkinStringTable, String(L"GHK"));
        // Skipped when there is no clipboard, as the hot keys are when there is no hot key
        // manager; neither absence makes the start-up fail.
        if (mClipboard)
            mClipboard->Initialize();

        // GetSkinCount is narrowed to 32 bits before subtracting. With no skins, last is -1; with
        // 3 skins it is 2.
        const std::int32_t last = static_cast<std::int32_t>(factory.GetSkinCount()) - 1;
        // Caps the preferred index at the last skin. With 3 skins and a stored 5, min(2, 5) gives
        // 2; with a stored -1, it gives -1, which the next step raises to 0.
        std::int32_t index = std::min(last, GetPreferredSkinIndex());
        // A stored index of -1 would be passed on and stored again, and no later start would
        // find the main window's descriptor.
        if (last >= 0 && index < 0)
            index = 0;
        // With no skins, last is -1, so index stays at most -1 and that value is passed on.
        // SetSkin runs after the hot keys were loaded, so they come from the skin string table
        // held before this call.
        SetSkin(index);
    }
    catch (const std::exception&)
    {
        // Only exceptions derived from std::exception are caught; any other kind leaves the
        // function. Nothing here removes the registrations already made or the class names already
        // appended.
        return E_FAIL;
    }
    // Returned whenever no exception came out, even when a registration step or SetSkin returned a
    // failing result without throwing.
    return S_OK;
}
} // namespace NV

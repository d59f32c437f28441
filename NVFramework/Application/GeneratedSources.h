#pragma once
// GeneratedSources: what the sources the skin editor's export generates build against, included
// by the generated "AppControls_pch.h" and by every class skeleton. The generated text is the
// application's and keeps its own conventions: it names the framework without "NV::", registers
// its classes with LControl::Create<T> through a ControlFactoryRCPtr, writes its texts as _T("...")
// (wide literals), reaches a framework child through <class without "L">RCPtr::Downcast, and its
// notification handlers answer NHRESULT, NH_FORWARD_TO_BASE leaving a notification to the base
// class. THROW_IF_NULL and VERIFY_SUCCEEDED raise the framework's exceptions, which the
// skeleton's Initialize turns into its failure.
#include "ControlBase/LControl.h"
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
#include "Notification/LNotificationHandler.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"

namespace NV
{
using ControlFactoryRCPtr = RCPtr<LControlFactory>;
// A notification handler's answer; 0 leaves the notification to the base class's handlers.
using NHRESULT = NVRESULT;
inline constexpr NHRESULT NH_FORWARD_TO_BASE = 0;

// The pointer type of each framework control class, named as the generated sources name it.
#define NV_GENERATED_SOURCES_POINTER(name) using name##RCPtr = RCPtr<L##name>;
NV_GENERATED_SOURCES_POINTER(Button)
NV_GENERATED_SOURCES_POINTER(CenteredSlider)
NV_GENERATED_SOURCES_POINTER(CheckedComboBox)
NV_GENERATED_SOURCES_POINTER(CheckedListBox)
NV_GENERATED_SOURCES_POINTER(CheckedListBoxItem)
NV_GENERATED_SOURCES_POINTER(ComboBox)
NV_GENERATED_SOURCES_POINTER(ComboMenu)
NV_GENERATED_SOURCES_POINTER(ComboSlider)
NV_GENERATED_SOURCES_POINTER(ComboView)
NV_GENERATED_SOURCES_POINTER(Dialog)
NV_GENERATED_SOURCES_POINTER(Dropper)
NV_GENERATED_SOURCES_POINTER(FileDropper)
NV_GENERATED_SOURCES_POINTER(Graph)
NV_GENERATED_SOURCES_POINTER(Knob)
NV_GENERATED_SOURCES_POINTER(Label)
NV_GENERATED_SOURCES_POINTER(LevelMeter)
NV_GENERATED_SOURCES_POINTER(ListBox)
NV_GENERATED_SOURCES_POINTER(ListBoxItem)
NV_GENERATED_SOURCES_POINTER(MainMenu)
NV_GENERATED_SOURCES_POINTER(MenuListBoxItem)
NV_GENERATED_SOURCES_POINTER(MultiColumnListBox)
NV_GENERATED_SOURCES_POINTER(MultiStateButton)
NV_GENERATED_SOURCES_POINTER(NumericUpDown)
NV_GENERATED_SOURCES_POINTER(Panel)
NV_GENERATED_SOURCES_POINTER(PopupMenu)
NV_GENERATED_SOURCES_POINTER(ProgressBar)
NV_GENERATED_SOURCES_POINTER(RadioButtonPanel)
NV_GENERATED_SOURCES_POINTER(ScrollView)
NV_GENERATED_SOURCES_POINTER(Scrollbar)
NV_GENERATED_SOURCES_POINTER(Slider)
NV_GENERATED_SOURCES_POINTER(SplitterH)
NV_GENERATED_SOURCES_POINTER(SplitterV)
NV_GENERATED_SOURCES_POINTER(StatusBar)
NV_GENERATED_SOURCES_POINTER(TabControl)
NV_GENERATED_SOURCES_POINTER(TextBox)
NV_GENERATED_SOURCES_POINTER(ToolTip)
NV_GENERATED_SOURCES_POINTER(TreeView)
NV_GENERATED_SOURCES_POINTER(TreeViewItem)
#undef NV_GENERATED_SOURCES_POINTER
} // namespace NV

using namespace NV;

using _TCHAR = wchar_t;
#ifndef _T
#define _T(text) L##text
#endif
#define THROW_IF_NULL(expression, message)                                                                   \
    do                                                                                                       \
    {                                                                                                        \
        if (!(expression))                                                                                   \
            NV::ThrowRuntimeErrorText(message);                                                              \
    } while (false)
#define VERIFY_SUCCEEDED(expression) NV::ThrowIfFailed((expression), __func__, __FILE__, __LINE__)

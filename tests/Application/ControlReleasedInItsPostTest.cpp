// Every control class the framework's start-up registers, released from inside its own
// synchronous posts: a receiver subscribed to every notification a control can post lets the last
// outside reference to the control go when it is called, while the test drives the control's keys,
// clicks, drags, value setters and item changes. A member that touches the control after such a
// post without holding it first reads freed memory, which the AddressSanitizer flavour reports.
//
// The controls are those of the control demos' descriptor (its images replaced by solid fills: the
// test draws nothing), each built inside its demo and filled by that demo's setup, so that lists,
// tables and trees carry their items; the classes no demo shows sit at the skin's top level. Each
// step runs on a fresh control: once to count what the control posts, then once for each of those
// notifications, with the reference let go at that one.
#include "Controls/LButton.h"
#include "Controls/LCheckedComboBox.h"
#include "Controls/LCheckedListBox.h"
#include "Controls/LComboBox.h"
#include "Controls/LDropDownControl.h"
#include "Controls/LLevelMeter.h"
#include "Controls/LListBox.h"
#include "Controls/LMultiColumnListBox.h"
#include "Controls/LNumericUpDown.h"
#include "Controls/LPopupMenu.h"
#include "Controls/LProgressBar.h"
#include "Controls/LScrollView.h"
#include "Controls/LStatusBar.h"
#include "Controls/LTabControl.h"
#include "Controls/LTextBox.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LWrapperStringable.h"
#include "Settings/LStringTable.h"
#include "tests/Controls/Demos/DemoSetup.h"
#include "tests/support/LSkinHarness.h"
#include "tests/support/LTestApplication.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace
{
using NV::ControlRCPtr;
using NV::LControl;
using NV::RCPtr;
namespace Json = ControlTesting::Json;
using String = NV::StringT<wchar_t, char>;

#define NV_NAME_ENTRY(name) NV::name,
constexpr const wchar_t* kNotificationNames[] = {NV_NOTIFICATION_NAMES(NV_NAME_ENTRY)};
#undef NV_NAME_ENTRY

// True when the candidate is the control or lies below it.
bool Within(const ControlRCPtr& candidate, const LControl* control)
{
    for (const LControl* c = candidate.Get(); c != nullptr; c = c->GetParent().Get())
    {
        if (c == control)
            return true;
    }
    return false;
}

// Holds the test's one reference to the control and lets it go at the n-th notification it is
// called with while armed (never for 0). Letting go is what a receiver that throws a control away
// does: the window's pointer leaves it, it is hidden (so that the keyboard focus leaves it too),
// it leaves its parent and the reference goes. The receiver learns that the control went when the
// control's distributor says it is going away.
class LLastHolder : public NV::LNotificationReceiver
{
public:
    explicit LLastHolder(ControlTesting::LSkinHarness& harness) : mHarness(harness) {}

    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        if (!armed || dropped)
            return S_OK;
        if (++received == dropAt)
        {
            droppedOn = notification->GetID();
            Drop();
        }
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        gone = true;
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }

    void Drop()
    {
        dropped = true;
        ControlRCPtr control = std::move(held);
        held = nullptr;
        auto& window = *mHarness.window;
        if (const ControlRCPtr capture = window.GetCaptureControl(); Within(capture, control.Get()))
            capture->OnCaptureLost();
        if (Within(window.GetHoverControl(), control.Get()))
            window.SetHoverControl(ControlRCPtr());
        // Hidden, as the framework's own removal does it, so that the focus leaves it.
        control->SetVisible(false);
        if (const ControlRCPtr parent = control->GetParent())
            parent->GetChildren().Remove(control);
    }

    ControlRCPtr held;
    bool armed = false;
    int dropAt = 0;
    int received = 0;
    bool dropped = false;
    bool gone = false;
    std::wstring droppedOn;

private:
    ControlTesting::LSkinHarness& mHarness;
};

// What a step works on: the control, valid until Done(), and the window and clock around it.
struct Drive
{
    ControlTesting::LSkinHarness& harness;
    const LLastHolder& holder;
    LControl* control;

    bool Done() const { return holder.dropped; }
    ControlTesting::LTestRootWindow& Window() const { return *harness.window; }
};

// A step: `prepare` runs before the receiver is armed, `run` after; both stop once Done().
struct Step
{
    Step(std::string stepName, std::function<void(Drive&)> stepRun,
         std::function<void(Drive&)> stepPrepare = {})
        : name(std::move(stepName)), run(std::move(stepRun)), prepare(std::move(stepPrepare))
    {
    }

    std::string name;
    std::function<void(Drive&)> run;
    std::function<void(Drive&)> prepare;
};

// A descendant by its insertion indexes below the control.
using ChildPath = std::vector<std::uint32_t>;

LControl* Resolve(LControl* control, const ChildPath& path)
{
    for (const std::uint32_t index : path)
    {
        if (control == nullptr || index >= control->GetChildren().Count())
            return nullptr;
        control = control->GetChildren().GetAt(index, LControl::kInsertionOrder).Get();
    }
    return control;
}

NV::PointT<std::int32_t> CentreOf(const LControl& control)
{
    const NV::PointT<double> origin = control.GetOriginInRoot();
    const NV::RectT<double> rect = control.GetRect();
    return {static_cast<std::int32_t>(origin.x + rect.width / 2),
            static_cast<std::int32_t>(origin.y + rect.height / 2)};
}

// Moves the clock and runs idle passes until Done().
void Settle(Drive& d, int passes)
{
    for (int pass = 0; pass < passes && !d.Done(); ++pass)
    {
        d.harness.Advance(100);
        d.harness.Idle();
    }
}

// The pointer steps on one descendant (or the control itself): a click, a press held while time
// passes, and a drag; on the control itself also a right click, a double click and wheel steps.
void AddPointerSteps(std::vector<Step>& steps, const ChildPath& path, const std::string& name)
{
    const auto at = [path](Drive& d)
    {
        return CentreOf(*Resolve(d.control, path));
    };
    steps.push_back({name + " click", [at](Drive& d)
                     {
                         const auto point = at(d);
                         d.Window().MoveTo(point);
                         if (!d.Done())
                             d.Window().Click(1, point);
                         Settle(d, 3);
                     }});
    steps.push_back({name + " held", [at](Drive& d)
                     {
                         const auto point = at(d);
                         d.Window().Press(1, point);
                         Settle(d, 8);
                         d.Window().Release(1, point);
                     }});
    steps.push_back({name + " drag", [at](Drive& d)
                     {
                         const auto point = at(d);
                         d.Window().Press(1, point);
                         for (const int step : {6, 20, 40, -30})
                         {
                             if (d.Done())
                                 break;
                             d.Window().MoveTo({point.x + step, point.y + step / 2});
                         }
                         d.Window().Release(1, point);
                         Settle(d, 3);
                     }});
    if (!path.empty())
        return;
    steps.push_back({name + " right click", [at](Drive& d)
                     {
                         d.Window().Click(4, at(d));
                     }});
    steps.push_back({name + " double click", [at](Drive& d)
                     {
                         const auto point = at(d);
                         d.Window().Click(1, point);
                         if (!d.Done())
                             d.Window().DoubleClick(1, point);
                         if (!d.Done())
                             d.Window().Release(1, point);
                     }});
    steps.push_back({name + " wheel", [at](Drive& d)
                     {
                         const auto point = at(d);
                         for (const int direction : {-1, -1, 1})
                         {
                             if (!d.Done())
                                 d.Window().Wheel(point, direction);
                         }
                     }});
}

// Every visible descendant with an area that differs from those before it in class or in name
// (digits aside: rows of one list are alike), with the path to it.
void CollectTargets(LControl& control, ChildPath& path, std::set<std::string>& kinds,
                    std::vector<std::pair<ChildPath, std::string>>& targets)
{
    const NV::RectT<double> rect = control.GetRect();
    if (!control.IsVisible(true) || rect.width < 1 || rect.height < 1)
        return;
    std::string name;
    for (const wchar_t c : std::wstring(control.GetName().GetBuffer()))
    {
        if (c < L'0' || c > L'9')
            name += static_cast<char>(c);
    }
    if (kinds.insert(std::string(typeid(control).name()) + "/" + name).second)
        targets.emplace_back(path, name.empty() ? std::string("(control)") : name);
    for (std::uint32_t i = 0; i < control.GetChildren().Count(); ++i)
    {
        path.push_back(i);
        CollectTargets(*control.GetChildren().GetAt(i, LControl::kInsertionOrder), path, kinds, targets);
        path.pop_back();
    }
}

template <class T>
T* As(Drive& d)
{
    return dynamic_cast<T*>(d.control);
}

// The steps for a control like the prototype: keys, the setters every control has, item changes of
// the families it belongs to, and the pointer on each kind of part it shows.
std::vector<Step> StepsFor(LControl& prototype)
{
    std::vector<Step> steps;
    const auto focus = [](Drive& d)
    {
        d.control->SetFocus(true);
    };
    // Arrows, Home, End, Page Up and Down, Space, Enter, Escape, Tab, Delete, Backspace, F4.
    for (const std::uint32_t key : {0x25u, 0x26u, 0x27u, 0x28u, 0x24u, 0x23u, 0x21u, 0x22u, 0x20u, 0x0Du,
                                    0x1Bu, 0x09u, 0x2Eu, 0x08u, 0x73u})
    {
        steps.push_back({"key " + std::to_string(key),
                         [key](Drive& d)
                         {
                             d.Window().KeyDown(key);
                             if (!d.Done())
                                 d.Window().KeyUp(key);
                             Settle(d, 2);
                         },
                         focus});
    }
    steps.push_back({"typing",
                     [](Drive& d)
                     {
                         for (const char c : std::string("a1 "))
                         {
                             if (!d.Done())
                                 d.Window().Type(static_cast<std::uint16_t>(c));
                         }
                     },
                     focus});
    steps.push_back({"focus", focus});
    steps.push_back({"focus lost", [](Drive& d) { d.harness.root->SetFocus(true); }, focus});
    steps.push_back({"disabled", [](Drive& d)
                     {
                         d.control->SetEnabled(false);
                     }});
    steps.push_back({"hidden", [](Drive& d)
                     {
                         d.control->SetVisible(false);
                     }});
    steps.push_back({"values", [](Drive& d)
                     {
                         for (const double value : {1.0, 0.0, 0.5})
                         {
                             if (!d.Done())
                                 d.control->SetValue(value);
                         }
                     }});
    steps.push_back({"range", [](Drive& d)
                     {
                         d.control->SetRange(-10.0, 10.0, 0);
                     }});
    steps.push_back({"text", [](Drive& d)
                     {
                         d.control->SetText(L"Text");
                     }});

    if (dynamic_cast<NV::LListBox*>(&prototype) != nullptr)
    {
        using List = NV::LListBox;
        // Three items and the first selected, whatever the list held.
        const auto fill = [](Drive& d)
        {
            NV::StringArrayT<wchar_t, char> texts;
            for (const wchar_t* text : {L"b", L"c", L"a"})
                texts.Append(String(text));
            if (As<List>(d)->GetItemCount() < 3)
                As<List>(d)->SetItemTexts(texts);
            As<List>(d)->SetItemSelection(0, 1.0);
        };
        steps.push_back({"items set", [](Drive& d)
                         {
                             NV::StringArrayT<wchar_t, char> texts;
                             for (const wchar_t* text : {L"b", L"c", L"a"})
                                 texts.Append(String(text));
                             As<List>(d)->SetItemTexts(texts);
                         }});
        steps.push_back({"item removed", [](Drive& d) { As<List>(d)->RemoveItem(0); }, fill});
        steps.push_back({"items removed", [](Drive& d) { As<List>(d)->RemoveAllItems(); }, fill});
        steps.push_back({"items sorted", [](Drive& d) { As<List>(d)->SortItems(); }, fill});
        steps.push_back({"item hidden", [](Drive& d) { As<List>(d)->SetItemHidden(0, true); }, fill});
        steps.push_back({"item selected", [](Drive& d) { As<List>(d)->SetItemSelection(1, 1.0); }, fill});
        steps.push_back(
            {"range selected", [](Drive& d) { As<List>(d)->SetSelectionRange(1, 2, true); }, fill});
        steps.push_back({"selection cleared", [](Drive& d) { As<List>(d)->ClearSelection(); }, fill});
        steps.push_back({"items counted",
                         [](Drive& d)
                         {
                             As<List>(d)->SetItemCount(8);
                             if (!d.Done())
                                 As<List>(d)->SetItemCount(1);
                         },
                         fill});
        const auto data = [](const wchar_t* text)
        {
            return List::ItemData(NV::MakeWrapperStringable(String(text)));
        };
        steps.push_back(
            {"item inserted", [data](Drive& d) { As<List>(d)->InsertItemData(0, data(L"inserted")); }, fill});
        steps.push_back({"item data set",
                         [data](Drive& d) { As<List>(d)->SetItemData(0, data(L"a much wider item text")); },
                         fill});
        steps.push_back({"item fields set",
                         [data](Drive& d) {
                             As<List>(d)->SetItemFields(0, data(L"a much wider item text"), 1.0, true, false);
                         },
                         fill});
    }
    if (dynamic_cast<NV::LCheckedListBox*>(&prototype) != nullptr)
    {
        steps.push_back({"item checked", [](Drive& d)
                         {
                             As<NV::LCheckedListBox>(d)->SetItemChecked(0, true);
                             if (!d.Done())
                                 As<NV::LCheckedListBox>(d)->SetItemChecked(0, false);
                         }});
    }
    if (dynamic_cast<NV::LDropDownControl*>(&prototype) != nullptr)
    {
        using DropDown = NV::LDropDownControl;
        steps.push_back({"opened", [](Drive& d)
                         {
                             As<DropDown>(d)->ShowDropDown(true);
                         }});
        steps.push_back({"closed", [](Drive& d) { As<DropDown>(d)->ShowDropDown(false); },
                         [](Drive& d)
                         {
                             As<DropDown>(d)->ShowDropDown(true);
                         }});
    }
    if (dynamic_cast<NV::LComboBox*>(&prototype) != nullptr)
    {
        using Combo = NV::LComboBox;
        steps.push_back({"choice selected", [](Drive& d)
                         {
                             As<Combo>(d)->SetSelectedIndex(1);
                             if (!d.Done())
                                 As<Combo>(d)->SetSelectedIndex(-1);
                         }});
        steps.push_back({"choice added", [](Drive& d)
                         {
                             As<Combo>(d)->AddItemText(L"Added");
                         }});
        steps.push_back({"choice renamed", [](Drive& d) { As<Combo>(d)->SetItemText(0, L"Renamed"); },
                         [](Drive& d)
                         {
                             As<Combo>(d)->SetSelectedIndex(0);
                         }});
        steps.push_back({"choices removed", [](Drive& d) { As<Combo>(d)->RemoveAllChoices(); },
                         [](Drive& d)
                         {
                             As<Combo>(d)->SetSelectedIndex(0);
                         }});
    }
    if (dynamic_cast<NV::LCheckedComboBox*>(&prototype) != nullptr)
    {
        steps.push_back({"choice checked", [](Drive& d)
                         {
                             As<NV::LCheckedComboBox>(d)->SetItemChecked(0, true);
                             if (!d.Done())
                                 As<NV::LCheckedComboBox>(d)->SetItemChecked(0, false);
                         }});
    }
    if (dynamic_cast<NV::LMultiColumnListBox*>(&prototype) != nullptr)
    {
        using Table = NV::LMultiColumnListBox;
        const auto selectFirst = [](Drive& d)
        {
            As<Table>(d)->SetSelection(0, 0, true);
        };
        steps.push_back({"row inserted",
                         [](Drive& d)
                         {
                             NV::RCPtrArray<NV::LTaggableObject> cells;
                             for (const wchar_t* cell : {L"x", L"y", L"z"})
                                 cells.Append(NV::MakeWrapperStringable(String(cell)));
                             As<Table>(d)->InsertRow(0, cells);
                         },
                         selectFirst});
        steps.push_back({"row removed", [](Drive& d) { As<Table>(d)->RemoveRow(0); }, selectFirst});
        steps.push_back({"rows selected", [](Drive& d)
                         {
                             As<Table>(d)->SetSelection(1, 2, true);
                         }});
        steps.push_back({"rows sorted", [](Drive& d) { As<Table>(d)->SortByColumn(0, false); }, selectFirst});
        steps.push_back({"rows counted", [](Drive& d) { As<Table>(d)->SetRowCount(2); }, selectFirst});
        steps.push_back({"rows removed", [](Drive& d) { As<Table>(d)->RemoveAllItems(); }, selectFirst});
    }
    if (dynamic_cast<NV::LTabControl*>(&prototype) != nullptr)
    {
        steps.push_back({"tab selected", [](Drive& d)
                         {
                             As<NV::LTabControl>(d)->SelectTabAt(1);
                             if (!d.Done())
                                 As<NV::LTabControl>(d)->SelectTabAt(0);
                         }});
    }
    if (dynamic_cast<NV::LTextBox*>(&prototype) != nullptr)
    {
        using Box = NV::LTextBox;
        const auto selectAll = [](Drive& d)
        {
            As<Box>(d)->SetText(L"Some text");
            As<Box>(d)->SetSelection(0, -1);
        };
        steps.push_back({"selection deleted", [](Drive& d) { As<Box>(d)->DeleteSelection(); }, selectAll});
        steps.push_back({"range deleted", [](Drive& d) { As<Box>(d)->DeleteRange(0, 2); }, selectAll});
        steps.push_back({"caret", [](Drive& d) { As<Box>(d)->SetCaret(2, true); }, selectAll});
        steps.push_back({"max length", [](Drive& d) { As<Box>(d)->SetMaxLength(3); }, selectAll});
    }
    if (dynamic_cast<NV::LButton*>(&prototype) != nullptr)
    {
        steps.push_back({"checked", [](Drive& d)
                         {
                             As<NV::LButton>(d)->SetChecked(true);
                             if (!d.Done())
                                 As<NV::LButton>(d)->SetChecked(false);
                         }});
    }
    if (dynamic_cast<NV::LNumericUpDown*>(&prototype) != nullptr)
        steps.push_back({"number", [](Drive& d)
                         {
                             As<NV::LNumericUpDown>(d)->SetValueAndRead(3.0);
                         }});
    if (dynamic_cast<NV::LLevelMeter*>(&prototype) != nullptr)
    {
        steps.push_back({"levels", [](Drive& d)
                         {
                             As<NV::LLevelMeter>(d)->SetLevels(1.0, 1.0, 1);
                             if (!d.Done())
                                 As<NV::LLevelMeter>(d)->SetLevels(0.1, 0.2, 0);
                             Settle(d, 5);
                         }});
    }
    if (dynamic_cast<NV::LProgressBar*>(&prototype) != nullptr)
        steps.push_back({"time left", [](Drive& d)
                         {
                             As<NV::LProgressBar>(d)->SetTimeRemaining(30);
                         }});
    if (dynamic_cast<NV::LStatusBar*>(&prototype) != nullptr)
        steps.push_back({"status", [](Drive& d)
                         {
                             As<NV::LStatusBar>(d)->SetStatusText(L"Busy");
                         }});
    if (dynamic_cast<NV::LPopupMenu*>(&prototype) != nullptr)
    {
        steps.push_back({"shown", [](Drive& d)
                         {
                             As<NV::LPopupMenu>(d)->ShowAt();
                         }});
        steps.push_back({"submenu", [](Drive& d) { As<NV::LPopupMenu>(d)->OpenSubmenu(0); },
                         [](Drive& d)
                         {
                             As<NV::LPopupMenu>(d)->ShowAt();
                         }});
        steps.push_back({"chain closed", [](Drive& d) { As<NV::LPopupMenu>(d)->CloseMenuChain(); },
                         [](Drive& d)
                         {
                             As<NV::LPopupMenu>(d)->ShowAt();
                         }});
        // Focus given again to a shown menu closes it first.
        steps.push_back({"focused again", [](Drive& d) { d.control->SetFocus(true); },
                         [](Drive& d)
                         {
                             As<NV::LPopupMenu>(d)->ShowAt();
                         }});
    }
    if (dynamic_cast<NV::LScrollView*>(&prototype) != nullptr)
    {
        steps.push_back({"scrolled", [](Drive& d)
                         {
                             As<NV::LScrollView>(d)->SetClientExtent(2000.0, 2000.0);
                             if (!d.Done())
                                 d.control->SetScrollOffset({40.0, 60.0});
                         }});
    }

    ChildPath path;
    std::set<std::string> kinds;
    std::vector<std::pair<ChildPath, std::string>> targets;
    CollectTargets(prototype, path, kinds, targets);
    for (const auto& [target, name] : targets)
        AddPointerSteps(steps, target, name);
    return steps;
}

// One class under test: the C++ class the start-up lists, and where its control is: a top-level
// control of the skin and the path of names below it (empty for that control itself).
struct Case
{
    const wchar_t* className;
    const wchar_t* top;
    std::vector<const wchar_t*> path;
};

const Case kCases[] = {
    {L"LButton", L"basicsDemo", {L"panel", L"send"}},
    {L"LListBox", L"list", {}},
    {L"LListBoxItem", L"listItem", {}},
    {L"LCheckedListBox", L"checkedDemo", {L"panel", L"options"}},
    {L"LCheckedListBoxItem", L"checkedItem", {}},
    {L"LMultiColumnListBox", L"tableDemo", {L"panel", L"table"}},
    {L"LScrollbar", L"basicsDemo", {L"panel", L"scrollBar"}},
    {L"LPanel", L"basicsDemo", {L"panel"}},
    {L"LComboBox", L"comboBoxDemo", {L"panel", L"fruit"}},
    {L"LComboBox", L"comboBoxDemo", {L"panel", L"colour"}},
    {L"LComboView", L"combosDemo", {L"panel", L"comboView"}},
    {L"LCheckedComboBox", L"comboBoxDemo", {L"panel", L"ports"}},
    {L"LComboSlider", L"combosDemo", {L"panel", L"comboSlider"}},
    {L"LSlider", L"slidersDemo", {L"panel", L"flat"}},
    {L"LCenteredSlider", L"slidersDemo", {L"panel", L"centred"}},
    {L"LKnob", L"knobDemo", {L"panel", L"cutoff"}},
    {L"LTabControl", L"tabsDemo", {L"panel", L"tabs"}},
    {L"LLabel", L"menusDemo", {L"panel", L"chosen"}},
    {L"LTextBox", L"textDemo", {L"panel", L"name"}},
    {L"LNumericUpDown", L"upDownDemo", {L"panel", L"level"}},
    {L"LToolTip", L"toolTip", {}},
    {L"LPopupMenu", L"contextMenu", {}},
    {L"LMenuListBoxItem", L"menuItem", {}},
    {L"LComboMenu", L"menuTitle", {}},
    {L"LMainMenu", L"menusDemo", {L"panel", L"menuBar"}},
    {L"LFileDropper", L"dropDemo", {L"panel", L"file"}},
    {L"LStatusBar", L"statusBar", {}},
    {L"LSplitterH", L"splitDemo", {L"panel", L"hSplit"}},
    {L"LSplitterV", L"splitDemo", {L"panel", L"vSplit"}},
    {L"LLevelMeter", L"meterDemo", {L"panel", L"output"}},
    {L"LProgressBar", L"progressBar", {}},
    {L"LTreeView", L"treeDemo", {L"panel", L"tree"}},
    {L"LTreeViewItem", L"treeItem", {}},
    {L"LDropper", L"dropDemo", {L"panel", L"preset"}},
    {L"LScrollView", L"scrollView", {}},
    {L"LDialog", L"dialog", {}},
    {L"LRadioButtonPanel", L"radioDemo", {L"panel", L"radios"}},
    {L"LGraph", L"graphDemo", {L"panel", L"graph"}},
    {L"LMultiStateButton", L"upDownDemo", {L"panel", L"sync"}},
};

// The demos' descriptor with solid fills for its images, and at its top level the controls of the
// classes that no demo shows on its own: a plain list, the rows of lists, trees and menus, a menu
// title, a status bar, a progress bar, a scroll view and a dialog.
std::string Document()
{
    std::ifstream in(DEMO_DESCRIPTOR_PATH);
    nlohmann::json document = nlohmann::json::parse(in);
    for (nlohmann::json& part : document.at("parts"))
    {
        if (!part.contains("imageFile"))
            continue;
        part.erase("imageFile");
        part.erase("imageLocX");
        part.erase("imageLocY");
        part["colorizer"] = "Demo.White";
    }
    const auto layout = [](double width, double height)
    {
        return nlohmann::json::parse(Json::Layout(10, 10, width, height));
    };
    const auto control =
        [&](const char* name, const char* className, const char* skin, double width, double height)
    {
        return nlohmann::json{
            {"name", name}, {"class", className}, {"skin", skin}, {"layout", layout(width, height)}};
    };
    const auto labelAt = [](const char* name, double x, double y)
    {
        return nlohmann::json{{"name", name},
                              {"class", "Framework.Label"},
                              {"skin", "Demo.Text.Body"},
                              {"layout", nlohmann::json::parse(Json::Layout(x, y, 100, 16))}};
    };
    nlohmann::json& classes = document.at("controls");
    classes.push_back({{"class", "Framework.StatusBar"},
                       {"skin", "Test.StatusBar"},
                       {"lookList", {"Demo.Panel"}},
                       {"subControls", {labelAt("label1", 2, 2)}}});
    classes.push_back({{"class", "Framework.ProgressBar"},
                       {"skin", "Test.ProgressBar"},
                       {"lookList", {"Demo.Field"}},
                       {"subControls",
                        {{{"name", "activeOverlay"},
                          {"class", "Framework.Panel"},
                          {"skin", "Demo.Meter.Flat.Bar"},
                          {"layout", nlohmann::json::parse(Json::Layout(1, 1, 10, 18))}},
                         labelAt("percentCompleteLabel", 0, 20),
                         labelAt("timeRemainingLabel", 100, 20)}}});
    classes.push_back({{"class", "Framework.ScrollView"},
                       {"skin", "Test.ScrollView"},
                       {"lookList", {"Demo.Panel"}},
                       {"subControls",
                        {{{"name", "vBar"},
                          {"class", "Framework.ScrollBar"},
                          {"skin", "Demo.ScrollBar"},
                          {"layout", nlohmann::json::parse(Json::Layout(184, 0, 16, 100))}},
                         labelAt("low", 10, 300)}}});
    classes.push_back({{"class", "Framework.Dialog"},
                       {"skin", "Test.Dialog"},
                       {"lookList", {"Demo.Panel"}},
                       {"subControls",
                        {{{"name", "buttonOK"},
                          {"class", "Framework.Button"},
                          {"skin", "Demo.Button.Push"},
                          {"layout", nlohmann::json::parse(Json::Layout(10, 60, 80, 30, 0, 2))}},
                         {{"name", "buttonCancel"},
                          {"class", "Framework.Button"},
                          {"skin", "Demo.Button.Push"},
                          {"layout", nlohmann::json::parse(Json::Layout(100, 60, 80, 30, 0, 3))}},
                         {{"name", "entry"},
                          {"class", "Framework.TextBox"},
                          {"skin", "Demo.TextBox.Light"},
                          {"layout", nlohmann::json::parse(Json::Layout(10, 10, 160, 30, 0, 1))}}}}});
    nlohmann::json& top = document.at("skins").at(0).at("subControls");
    top.push_back(control("list", "Framework.ListBox", "Demo.ComboBox.List", 180, 96));
    top.push_back(control("listItem", "Framework.ListBoxItem", "Demo.Cell", 180, 24));
    top.push_back(control("checkedItem", "Framework.CheckedListBoxItem", "Demo.CheckRow", 200, 24));
    top.push_back(control("menuItem", "Framework.MenuItem", "Demo.MenuRow", 160, 24));
    top.push_back(control("menuTitle", "Framework.ComboMenu", "Demo.MenuTitle", 64, 28));
    top.push_back(control("treeItem", "Framework.TreeViewItem", "Demo.TreeRow", 220, 24));
    top.push_back(control("statusBar", "Framework.StatusBar", "Test.StatusBar", 300, 20));
    top.push_back(control("progressBar", "Framework.ProgressBar", "Test.ProgressBar", 200, 40));
    top.push_back(control("scrollView", "Framework.ScrollView", "Test.ScrollView", 200, 100));
    top.push_back(control("dialog", "Framework.Dialog", "Test.Dialog", 200, 100));
    return document.dump();
}

class ControlReleasedInItsPostTest : public ::testing::Test
{
protected:
    // The framework's start-up registers its classes with the harness's factory, as it does with the
    // program's; the names of the classes it lists come back.
    std::vector<std::wstring> RegisterFrameworkClasses()
    {
        const auto app = NV::MakeRC<TestSupport::LTestApplication>(
            harness.factory, NV::MakeRC<NV::LStringTable>(NV::StringEntryMap{}));
        EXPECT_EQ(app->NV::LFrameworkApp::RunApplicationStartup(), S_OK);
        std::vector<std::wstring> names;
        const auto& listed = app->GetControlClassNames();
        for (std::uint32_t i = 0; i < listed.GetCount(); ++i)
            names.emplace_back(listed.GetAt(i)->GetBuffer());
        app->Shutdown();
        return names;
    }

    // The case's control, built afresh; its top-level control too (the same for a control at the
    // top). Empty when the skin has no such control.
    ControlRCPtr Build(const Case& c, ControlRCPtr& top)
    {
        top = harness.Create(c.top);
        if (!top)
            return top;
        if (const ControlDemos::Setup setup = ControlDemos::FindSetup(c.top); setup.function)
            setup.function(top, 0);
        ControlRCPtr control = top;
        for (const wchar_t* name : c.path)
            control = control ? control->FindChildByName(name) : control;
        harness.window->ProcessPlacementQueue(0x7FFFFFFF);
        harness.Idle();
        return control;
    }

    // Runs the step on a fresh control of the case with the reference let go at that notification
    // (never for 0); the number of notifications the receiver was called with.
    int Run(const Case& c, const Step& step, int dropAt)
    {
        harness.Advance(1000);
        ControlRCPtr top;
        ControlRCPtr control = Build(c, top);
        if (!control)
        {
            ADD_FAILURE() << "no control";
            return 0;
        }
        const auto holder = NV::MakeRC<LLastHolder>(harness);
        for (const wchar_t* name : kNotificationNames)
            EXPECT_GE(control->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(holder), name), 0);
        Drive drive{harness, *holder, control.Get()};
        holder->held = std::move(control);
        control = nullptr;
        if (top.Get() == drive.control)
            top = nullptr;
        if (step.prepare)
            step.prepare(drive);
        holder->armed = true;
        holder->dropAt = dropAt;
        step.run(drive);
        holder->armed = false;
        if (!holder->dropped)
            holder->Drop();
        if (top)
        {
            harness.root->GetChildren().Remove(top);
            top = nullptr;
        }
        // The window forgets the focus it kept on the demo, the one before it too.
        harness.window->ReleaseFocus();
        harness.window->ReleaseFocus();
        // The pointer and the buttons leave the window as they were.
        auto& window = *harness.window;
        for (const std::int32_t button : {1, 2, 4})
        {
            if ((window.HeldButtons() & static_cast<std::uint32_t>(button)) != 0)
                window.Release(button, {0, 0});
        }
        window.MoveTo({0, 0});
        harness.Idle();
        EXPECT_TRUE(holder->gone) << "the control outlived its last outside reference"
                                  << (dropAt > 0 ? ", let go at " : "") << std::wstring(holder->droppedOn);
        return holder->received;
    }

    ControlTesting::LSkinHarness harness{Document(), 500, 400};
};

TEST_F(ControlReleasedInItsPostTest, EveryRegisteredClassOutlivesNoneOfItsPosts)
{
    const std::vector<std::wstring> registered = RegisterFrameworkClasses();
    std::set<std::wstring> covered;
    for (const Case& c : kCases)
        covered.insert(c.className);
    for (const std::wstring& name : registered)
        EXPECT_EQ(covered.count(name), 1u) << "no case for the registered class " << name;

    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << std::wstring(c.className));
        std::vector<Step> steps;
        {
            ControlRCPtr top;
            const ControlRCPtr prototype = Build(c, top);
            ASSERT_TRUE(prototype) << "the skin has no such control";
            // The control is of the class itself, not of one derived from it.
            const LControl& object = *prototype;
            const std::wstring wide = c.className;
            const std::string name(wide.begin(), wide.end());
            const std::string mangled = typeid(object).name();
            EXPECT_NE(mangled.find(std::to_string(name.size()) + name + "E"), std::string::npos) << mangled;
            steps = StepsFor(*prototype);
            harness.root->GetChildren().Remove(top);
        }
        int posts = 0;
        for (const Step& step : steps)
        {
            SCOPED_TRACE(step.name);
            const int count = Run(c, step, 0);
            posts += count;
            for (int n = 1; n <= count; ++n)
                Run(c, step, n);
        }
        EXPECT_GT(posts, 0) << "the steps made the control post nothing";
    }
}
} // namespace

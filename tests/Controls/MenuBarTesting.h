#pragma once
// A menu-bar skin for the harness, shared by the combo menu's and the bar's tests. The window is
// 300 wide; the bar "bar" lies across its top, 20 high, with the class skin the test names:
//
//   "Fixed"    titles "file" at x 0 and "edit" at x 50, each 50 x 20;
//   "Template" a "templateMenu" at x 10;
//   "Both"     "file" at x 0 and a "templateMenu" after it;
//   "Empty"    no title at all;
//   "WithBare" "file" and, at x 50, a title "bare" without a popup;
//   "BareTemplate" a "templateMenu" without a popup.
//
// A title's looks are L0 to L3, filled with TitleColour(look), so that a drawing shows which one
// it shows; its popup "popupMenu" drops down at (0, 20), with rows of 20. Below the bar sits
// "editor", a control that can be focused and is an edit target, and that answers and records
// commands sent to it. Beside it, out of any bar, sits "looseMenu" at (150, 100), a title of the
// same class skin that the harness makes only when a test asks for it.
#include "Controls/LButton.h"
#include "Controls/LComboMenu.h"
#include "Controls/LLabel.h"
#include "Controls/LMainMenu.h"
#include "Controls/LPopupMenu.h"
#include "Notification/LNotification.h"
#include "PopupMenuTesting.h"
#include "SkinModel/LMenuDescriptor.h"
#include "tests/support/LSkinHarness.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace MenuBarTesting
{
namespace Json = ControlTesting::Json;
using NV::ControlRCPtr;
using NV::LComboMenu;
using NV::LMainMenu;
using NV::LMenuDescriptor;
using NV::LPopupMenu;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;
using Point = NV::PointT<std::int32_t>;

constexpr std::int32_t kLeftButton = NV::LMouseButtonParam::kLeft;

inline std::uint32_t TitleColour(std::uint32_t look)
{
    return 0xFF2040C0u + look * 0x200000u;
}

// A focusable edit target below the bar.
class LEditor : public NV::LControl
{
public:
    static constexpr const wchar_t* kClassName = L"Test.Editor";
    using NV::LControl::LControl;
    bool IsEditTarget() override { return true; }
};

// A title's menu: entries "<prefix> 0" .. with the commands NID_<prefix>_0 ..
inline RCPtr<LMenuDescriptor> MenuOf(const wchar_t* prefix, std::uint32_t count)
{
    auto menu = NV::MakeRC<LMenuDescriptor>();
    for (std::uint32_t i = 0; i < count; ++i)
        menu->InsertNewItem(i, String::Format(L"%s %u", prefix, i), String::Format(L"NID_%s_%u", prefix, i),
                            true, false);
    return menu;
}

// The first entry's label of a menu; "" for none.
inline std::wstring FirstLabel(const RCPtr<LMenuDescriptor>& menu)
{
    if (!menu || menu->GetItemCount() == 0)
        return L"(none)";
    return menu->GetItem(0)->GetLabel().GetBuffer();
}

// A string-table record from (id, text) pairs.
inline std::string StringsOf(const std::vector<std::pair<std::string, std::string>>& entries)
{
    nlohmann::json table = nlohmann::json::array();
    for (const auto& [id, text] : entries)
        table.push_back({{"id", id}, {"strings", {{{"lcid", 9}, {"text", text}}}}});
    return table.dump();
}

// The skin text. The bar's string table as given ("" for none).
inline std::string Skin(const char* barSkin, const std::string& barStrings = "")
{
    std::string colorizers = R"({"name": "C", "type": "solid", "color": "#E0E0E0FF"})";
    std::string parts = R"({"name": "P", "width": 4, "height": 4, "resize": "stretch", "colorizer": "C"})";
    std::string looks = R"({"name": "L", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0,
        "offsetRight": 0, "offsetBottom": 0}})";
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        char colour[16];
        std::snprintf(colour, sizeof colour, "#%06XFF", TitleColour(i) & 0xFFFFFFu);
        const std::string n = std::to_string(i);
        colorizers += R"(, {"name": "C)" + n + R"(", "type": "solid", "color": ")" + colour + R"("})";
        parts += R"(, {"name": "P)" + n +
                 R"(", "width": 4, "height": 4, "resize": "stretch", "colorizer": "C)" + n + R"("})";
        looks += R"(, {"name": "L)" + n + R"(", "clientPart": {"name": "P)" + n +
                 R"(", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0}})";
    }
    const auto title = [](const char* name, double x)
    {
        return std::string(R"({"name": ")") + name +
               R"(", "class": "Framework.ComboMenu", "skin": "Title", "layout": )" +
               Json::Layout(x, 0, 50, 20) + "}";
    };
    std::string bar = std::string(R"({"name": "bar", "class": "Framework.MainMenu", "skin": ")") + barSkin +
                      R"(", "layout": )" + Json::Layout(0, 0, 300, 20, 0, -1);
    if (!barStrings.empty())
        bar += R"(, "stringTable": )" + barStrings;
    bar += "}";
    return R"({"colorizers": [)" + colorizers + R"(], "parts": [)" + parts + R"(], "looks": [)" + looks +
           R"(],
        "controls": [)" +
           PopupMenuTesting::PopupMenuRecords() + R"(,
            {"class": "Framework.Label", "skin": "Key", "lookList": ["L"]},
            {"class": "Framework.ComboMenu", "skin": "Title", "lookList": ["L0", "L1", "L2", "L3"], "subControls": [
                {"name": "popupMenu", "class": "Framework.PopupMenu", "skin": "Menu", "layout": )" +
           Json::Layout(0, 20, 40, 20) + R"(}]},
            {"class": "Framework.MainMenu", "skin": "Fixed", "lookList": ["L"], "subControls": [)" +
           title("file", 0) + ", " + title("edit", 50) + R"(]},
            {"class": "Framework.MainMenu", "skin": "Template", "lookList": ["L"], "subControls": [)" +
           title("templateMenu", 10) + R"(]},
            {"class": "Framework.MainMenu", "skin": "Both", "lookList": ["L"], "subControls": [)" +
           title("file", 0) + ", " + title("templateMenu", 60) + R"(]},
            {"class": "Framework.MainMenu", "skin": "Empty", "lookList": ["L"]},
            {"class": "Framework.ComboMenu", "skin": "Bare", "lookList": ["L0", "L1", "L2", "L3"]},
            {"class": "Framework.MainMenu", "skin": "WithBare", "lookList": ["L"], "subControls": [)" +
           title("file", 0) +
           R"(, {"name": "bare", "class": "Framework.ComboMenu", "skin": "Bare", "layout": )" +
           Json::Layout(50, 0, 50, 20) + R"(}]},
            {"class": "Framework.MainMenu", "skin": "BareTemplate", "lookList": ["L"], "subControls": [
                {"name": "templateMenu", "class": "Framework.ComboMenu", "skin": "Bare", "layout": )" +
           Json::Layout(10, 0, 50, 20) + R"(}]},
            {"class": "Test.Editor", "skin": "Editor", "lookList": ["L"]}],
        "skins": [{"name": "S", "subControls": [)" +
           bar + R"(, {"name": "editor", "class": "Test.Editor", "skin": "Editor", "layout": )" +
           Json::Layout(0, 100, 100, 20) +
           R"(}, {"name": "looseMenu", "class": "Framework.ComboMenu", "skin": "Title", "layout": )" +
           Json::Layout(150, 100, 50, 20) + "}]}]}";
}

// The harness with the menu classes registered, the editor and the bar made, and the bar's
// popups sending their commands to the window's queue, as when the window takes the tree.
struct MenuBar
{
    // With a renderer the window draws through it.
    explicit MenuBar(const char* barSkin, const std::string& barStrings = "",
                     const RCPtr<NV::LRenderer>& renderer = RCPtr<NV::LRenderer>())
        : harness(Skin(barSkin, barStrings), 300, 200, L"", renderer)
    {
        harness.Register<NV::LButton>();
        harness.Register<NV::LLabel>();
        harness.Register<NV::LMenuListBoxItem>();
        harness.Register<LPopupMenu>();
        harness.Register<LComboMenu>();
        harness.Register<LMainMenu>();
        harness.Register<LEditor>();
        editor = harness.Create<LEditor>(L"editor");
        bar = harness.Create<LMainMenu>(L"bar");
        if (bar)
            bar->ProcessRootWindowAquired();
    }

    RCPtr<LComboMenu> Title(std::uint32_t index) const
    {
        const std::vector<RCPtr<LComboMenu>> menus = bar->GetMenus();
        return index < menus.size() ? menus[index] : RCPtr<LComboMenu>();
    }
    RCPtr<LPopupMenu> Popup(std::uint32_t index) const
    {
        const RCPtr<LComboMenu> title = Title(index);
        return title ? title->GetPopupMenu() : RCPtr<LPopupMenu>();
    }
    // The middle of a title, and of a popup's row, in the window.
    Point OnTitle(std::uint32_t index) const
    {
        const NV::PointT<double> origin = Title(index)->GetOriginInRoot();
        return {static_cast<std::int32_t>(origin.x) + 25, static_cast<std::int32_t>(origin.y) + 10};
    }
    Point OnRow(std::uint32_t index, std::uint32_t item) const
    {
        const RCPtr<LPopupMenu> popup = Popup(index);
        const NV::PointT<double> origin =
            popup->GetItemControl(static_cast<std::uint32_t>(popup->RowOfItem(item)))->GetOriginInRoot();
        return {static_cast<std::int32_t>(origin.x) + 10, static_cast<std::int32_t>(origin.y) + 10};
    }
    // The names of the top-level menus, in order.
    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        for (const RCPtr<LComboMenu>& menu : bar->GetMenus())
            names.push_back(menu->GetName().GetBuffer());
        return names;
    }
    ControlTesting::LTestRootWindow& Window() { return *harness.window; }

    ControlTesting::LSkinHarness harness;
    RCPtr<LEditor> editor;
    RCPtr<LMainMenu> bar;
};
} // namespace MenuBarTesting

#pragma once
// The class-skin records of a plain popup menu for harness skins: the check box "Box" and the row
// "Item" with their 14 looks all "L", a row's check box at (2, 2), and the popup "Menu" whose rows
// are 160 x 20. The skin that uses them defines the look "L".
#include "tests/support/LSkinHarness.h"

#include <string>

namespace PopupMenuTesting
{
inline std::string PopupMenuRecords()
{
    namespace Json = ControlTesting::Json;
    std::string looks14;
    for (int i = 0; i < 14; ++i)
        looks14 += std::string(i > 0 ? ", " : "") + R"("L")";
    return R"({"class": "Framework.Button", "skin": "Box", "lookList": [)" + looks14 + R"(]},
            {"class": "Framework.MenuItem", "skin": "Item", "lookList": [)" +
           looks14 + R"(], "subControls": [
                {"name": "checkBox", "class": "Framework.Button", "skin": "Box", "layout": )" +
           Json::Layout(2, 2, 16, 16) + R"(}]},
            {"class": "Framework.PopupMenu", "skin": "Menu", "lookList": ["L", "L", "L"], "subControls": [
                {"name": "templateItem", "class": "Framework.MenuItem", "skin": "Item", "layout": )" +
           Json::Layout(0, 0, 160, 20) + R"(}]})";
}
} // namespace PopupMenuTesting

// tableDemo: the units on the bench as a table of three columns, ten rows, so that the table
// scrolls; the units whose firmware is older than the update image's are marked.
#include "Controls/LMultiColumnListBox.h"
#include "ObjectBase/LWrapperStringable.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "tests/Controls/Demos/DemoSetup.h"

#include <cstdint>

namespace
{
void SetUpTable(const NV::ControlRCPtr& demo, std::uint32_t)
{
    const NV::ControlRCPtr panel = demo->FindChildByName(L"panel");
    const NV::ControlRCPtr control = panel ? panel->FindChildByName(L"table") : NV::ControlRCPtr();
    auto* table = dynamic_cast<NV::LMultiColumnListBox*>(control.Get());
    if (!table)
        return;
    // One unit in lower case: the sort ignores case.
    const struct
    {
        const wchar_t* unit;
        const wchar_t* firmware;
        const wchar_t* port;
        bool outdated;
    } rows[] = {{L"Studio A", L"1.2.1.6", L"USB 1", false},       {L"stage left", L"1.2.0.0", L"USB 2", true},
                {L"Stage right", L"1.2.1.6", L"USB 3", false},    {L"Bench", L"1.1.9.2", L"USB 4", true},
                {L"Rehearsal room", L"1.2.1.6", L"Hub 1", false}, {L"Loaner", L"1.2.0.0", L"Hub 2", true},
                {L"Booth", L"1.2.1.6", L"Hub 3", false},          {L"Archive", L"1.0.4.0", L"Hub 4", true},
                {L"Tour case", L"1.2.1.6", L"USB 5", false},      {L"Spare", L"1.2.1.6", L"USB 6", false}};
    using String = NV::StringT<wchar_t, char>;
    for (const auto& row : rows)
    {
        NV::RCPtrArray<NV::LTaggableObject> cells;
        for (const wchar_t* cell : {row.unit, row.firmware, row.port})
            cells.Append(NV::MakeWrapperStringable(String(cell)));
        const auto at = static_cast<std::uint32_t>(table->GetItemCount());
        if (table->InsertRow(at, cells) >= 0 && row.outdated)
            table->SetRowAlternate(at, true);
    }
}

[[maybe_unused]] const bool registered = ControlDemos::RegisterSetup(L"tableDemo", &SetUpTable);
} // namespace

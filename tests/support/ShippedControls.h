#pragma once
// The framework's control classes that the shipped descriptor names, registered on a factory,
// with a plain control standing in for the updater's own main control: for tests and benchmarks
// about the descriptor, its artwork and its painting rather than the main window's logic.
#include "ControlBase/LControl.h"
#include "ControlBase/LControlFactory.h"
#include "Controls/LButton.h"
#include "Controls/LLabel.h"
#include "Controls/LMainMenu.h"
#include "Controls/LPanel.h"
#include "Controls/LProgressBar.h"
#include "Controls/LToolTip.h"

#include <utility>

namespace TestSupport
{
// S_OK; S_FALSE when a name was registered already (its first creator stays, so the window would
// not be built from these classes).
[[nodiscard]] inline NVRESULT RegisterShippedControls(NV::LControlFactory& factory)
{
    const std::pair<const wchar_t*, NV::LControlFactory::CreateFunction> classes[] = {
        {L"FirmwareUpdater.MainControl", &NV::CreateControl<NV::LControl>},
        {NV::LButton::kClassName, &NV::CreateControl<NV::LButton>},
        {NV::LProgressBar::kClassName, &NV::CreateControl<NV::LProgressBar>},
        {NV::LLabel::kClassName, &NV::CreateControl<NV::LLabel>},
        {L"Framework.Panel", &NV::CreateControl<NV::LPanel>},
        {L"Framework.MainMenu", &NV::CreateControl<NV::LMainMenu>},
        {L"Framework.ToolTip", &NV::CreateControl<NV::LToolTip>},
    };
    NVRESULT result = S_OK;
    for (const auto& [name, creator] : classes)
        if (factory.RegisterControlClass(name, creator) != S_OK)
            result = S_FALSE;
    return result;
}
} // namespace TestSupport

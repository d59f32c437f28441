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

namespace TestSupport
{
inline void RegisterShippedControls(NV::LControlFactory& factory)
{
    factory.RegisterControlClass(L"FirmwareUpdater.MainControl", &NV::CreateControl<NV::LControl>);
    factory.RegisterControlClass(NV::LButton::kClassName, &NV::CreateControl<NV::LButton>);
    factory.RegisterControlClass(NV::LProgressBar::kClassName, &NV::CreateControl<NV::LProgressBar>);
    factory.RegisterControlClass(NV::LLabel::kClassName, &NV::CreateControl<NV::LLabel>);
    factory.RegisterControlClass(L"Framework.Panel", &NV::CreateControl<NV::LPanel>);
    factory.RegisterControlClass(L"Framework.MainMenu", &NV::CreateControl<NV::LMainMenu>);
    factory.RegisterControlClass(L"Framework.ToolTip", &NV::CreateControl<NV::LToolTip>);
}
} // namespace TestSupport

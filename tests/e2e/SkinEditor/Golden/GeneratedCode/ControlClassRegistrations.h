/* Maps the skin class "FirmwareUpdater.MainControl" to this control's creator. */
static void RegisterControlClasses(const ControlFactoryRCPtr & controlFactoryRCPtr)
{
	controlFactoryRCPtr->RegisterControlClass(_T("FirmwareUpdater.MainControl"), LControl::Create<LFirmwareUpdater_MainControl>);
}

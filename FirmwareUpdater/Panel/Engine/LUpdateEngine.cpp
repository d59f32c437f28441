#include "FirmwareUpdater/Panel/Engine/LUpdateEngine.h"

#include "FirmwareUpdater/Panel/Engine/BootloaderSysEx.h"
#include "FirmwareUpdater/Panel/Engine/LVellMidiFirmwareUpdatePerformer.h"
#include "Midi/LMidiCaptureNotificationData.h"
#include "Midi/LMidiDeviceStatusChecker.h"
#include "Midi/LWinmmMidiComm.h"
#include "Notification/NotificationNames.h"

using NV::RCPtr;

namespace
{
// Up to six info queries before a device counts as not running its normal firmware.
constexpr int kNormalQueryAttempts = 6;
} // namespace

NV::RCPtr<LUpdateEngineInterface> CreateEngine()
{
    return NV::RCPtr<LUpdateEngineInterface>(NV::MakeRC<LUpdateEngine>().Get());
}

LUpdateEngine::LUpdateEngine() = default;

LUpdateEngine::~LUpdateEngine() = default;

void LUpdateEngine::TakeMidiService()
{
    mMidiDistributor.store(nullptr);
    mMidi = RCPtr<NV::LMidiCommInterface>();
    mMidi = NV::LWinmmMidiComm::Create();
    mMidiDistributor.store(mMidi.Get());
}

NVRESULT LUpdateEngine::Initialize(const WString& commandLine)
{
    const NVRESULT r = LUpdateEngineInterface::Initialize(commandLine);
    if (r < 0)
        return r;
    mChunkSize = 256;
    mMessageDelay = 60;
    RCPtr<NV::LNotificationHandler<LUpdateEngine>> previous = mMidiHandler;
    {
        NV::MutexLocker lock(mMidiHandlerLock);
        mMidiHandler = NV::MakeRC<NV::LNotificationHandler<LUpdateEngine>>(this);
    }
    // The old handler's registration on the service still routes to this engine: remove it,
    // so that exactly one subscription remains however often this runs.
    if (mMidi)
    {
        if (previous)
            previous->Erase(mMidi.Get(), NV::InternString(NV::NID_MIDI_DATA_CAPTURED));
        UnregisterHandler(mMidi, NV::NID_MIDI_DATA_CAPTURED);
    }
    TakeMidiService();
    return SubscribeToMidi() < 0 ? E_FAIL : r;
}

void LUpdateEngine::UnsubscribeFromMidi()
{
    if (!mMidi || !mMidiHandler)
        return;
    if (mMidiHandler->Erase(mMidi.Get(), NV::InternString(NV::NID_MIDI_DATA_CAPTURED)))
        UnregisterHandler(mMidi, NV::NID_MIDI_DATA_CAPTURED);
}

NVRESULT LUpdateEngine::SubscribeToMidi()
{
    if (!mMidiHandler || !mMidi)
        return E_FAIL;
    return mMidiHandler->RegisterForNotification(&LUpdateEngine::OnMidiDataCaptured,
                                                 NV::NotificationDistributorRCPtr(mMidi.Get()),
                                                 NV::NID_MIDI_DATA_CAPTURED, 0);
}

NVRESULT LUpdateEngine::OnNotification(const NV::NotificationDistributorRCPtr& distributor,
                                       const NV::ConstNotificationRCPtr& notification)
{
    RCPtr<NV::LNotificationHandler<LUpdateEngine>> handler;
    {
        NV::MutexLocker lock(mMidiHandlerLock);
        handler = mMidiHandler;
    }
    if (!handler)
        return 0;
    return handler->OnNotification(distributor, notification);
}

NVRESULT LUpdateEngine::FindDevices()
{
    mFoundDevices.Clear();
    for (std::uint32_t i = 0; i < mDefinitions.GetCount(); ++i)
    {
        DeviceDefinitionEx record(*mDefinitions.GetAt(i));
        if (ProbeDevice(record) >= 0)
            mFoundDevices.Append(record);
    }
    return S_OK;
}

NVRESULT LUpdateEngine::GetFoundDeviceDefinitions(NV::IArray<DeviceDefinition>& definitions)
{
    definitions.Clear();
    for (std::uint32_t i = 0; i < mFoundDevices.GetCount(); ++i)
        definitions.Append(mFoundDevices.GetAt(i)->definition);
    return S_OK;
}

NVRESULT LUpdateEngine::GetDeviceVersion(std::uint32_t index, NV::VersionQuad& version) const
{
    if (index >= mFoundDevices.GetCount())
        return E_FAIL;
    version = mFoundDevices.GetAt(index)->version;
    return S_OK;
}

bool LUpdateEngine::IsInUpdateMode(std::uint32_t index) const
{
    return index < mFoundDevices.GetCount() && mFoundDevices.GetAt(index)->inUpdateMode;
}

NVRESULT LUpdateEngine::GetCannotUpdateReasonOf(std::uint32_t index, std::uint32_t& reason) const
{
    reason = 0;
    if (index >= mFoundDevices.GetCount())
        return E_FAIL;
    NV::MutexLocker lock(mReasonLock);
    reason = mFoundDevices.GetAt(index)->cannotUpdateReason;
    return S_OK;
}

void LUpdateEngine::SetDeviceState(std::int32_t state, bool quiet)
{
    if (state != kNoDevice)
    {
        LUpdateEngineInterface::SetDeviceState(state, quiet);
        return;
    }
    // Every outcome without a device reaches the user interface again, even when unchanged.
    NV::MutexLocker lock(mDeviceStateLock);
    const std::int32_t old = mDeviceState.exchange(state);
    if (!quiet)
        PostDeviceStateChange(state, old);
}

void LUpdateEngine::GetUpdateRunInputs(UpdateRunInputs& inputs) const
{
    LUpdateEngineInterface::GetUpdateRunInputs(inputs);
    if (mImageBytesPath == inputs.imagePath)
        inputs.image = mImageBytes;
    if (inputs.selectedIndex < 0 ||
        static_cast<std::uint32_t>(inputs.selectedIndex) >= mFoundDevices.GetCount())
    {
        inputs.selectedIndex = -1; // nothing to update: the run fails at once
        return;
    }
    const DeviceDefinitionEx& record = *mFoundDevices.GetAt(static_cast<std::uint32_t>(inputs.selectedIndex));
    inputs.inPort = record.definition.updateInPort;
    inputs.outPort = record.definition.updateOutPort;
    GetDeviceIdWord1(inputs.identityWord1);
    GetDeviceIdWord2(inputs.identityWord2);
}

NVRESULT LUpdateEngine::GetDeviceIdWord1(std::uint32_t& word) const
{
    if (mSelectedIndex < 0 || static_cast<std::uint32_t>(mSelectedIndex) >= mFoundDevices.GetCount())
        return E_FAIL;
    word = mFoundDevices.GetAt(static_cast<std::uint32_t>(mSelectedIndex))->identityWord1;
    return S_OK;
}

NVRESULT LUpdateEngine::GetDeviceIdWord2(std::uint32_t& word) const
{
    if (mSelectedIndex < 0 || static_cast<std::uint32_t>(mSelectedIndex) >= mFoundDevices.GetCount())
        return E_FAIL;
    word = mFoundDevices.GetAt(static_cast<std::uint32_t>(mSelectedIndex))->identityWord2;
    return S_OK;
}

bool LUpdateEngine::CheckPortsConnected(const WString& inName, const WString& outName)
{
    // A fresh service each time, so that ports that came or went since the last look are seen;
    // the engine keeps exactly one subscription, on the current service.
    UnsubscribeFromMidi();
    TakeMidiService();
    // Without the subscription the device's replies would never reach the engine, and every
    // query after this would wait out its time: such ports count as unusable at once.
    if (SubscribeToMidi() < 0)
        return false;
    RCPtr<NV::LMidiDeviceStatusChecker> checker = NV::LMidiDeviceStatusChecker::Create(mMidi, mAllowSeveral);
    if (!checker)
        return false;
    checker->SetWatchedInputs(inName);
    checker->SetWatchedOutputs(outName);
    return checker->CheckDevices();
}

NVRESULT LUpdateEngine::QueryNormalFirmware(DeviceDefinitionEx&, const PortRCPtr&, const PortRCPtr& output)
{
    mNormalReplyEvent.Reset();
    mBootloaderReplyEvent.Reset();
    mQueryAnsweredEvent.Reset();
    NVRESULT result = E_FAIL;
    for (int attempt = 0; attempt < kNormalQueryAttempts; ++attempt)
    {
        NV::Array<signed char> message;
        const NVRESULT built = BuildDeviceInfoRequest(message);
        if (built < 0)
        {
            result = built;
            continue;
        }
        if (mMidi)
            // A message that is not sent shows as the reply that does not come.
            (void)mMidi->Send(output, message);
        if (mQueryAnsweredEvent.Wait(mWaits.deviceQueryMs) != WAIT_TIMEOUT)
        {
            if (mNormalReplyEvent.IsSignalled())
                return S_OK;
            // The bootloader answered: asking again cannot bring a normal answer.
            if (mBootloaderReplyEvent.IsSignalled())
                return E_FAIL;
        }
        result = E_FAIL;
    }
    return result;
}

bool LUpdateEngine::IsBootloaderPresent(const WString& inName, const WString& outName)
{
    if (!CheckPortsConnected(inName, outName))
        return false;
    NV::Array<signed char> message;
    const NVRESULT built = BuildDeviceInfoRequest(message);
    PortRCPtr input;
    PortRCPtr output;
    if (mMidi)
    {
        // A port that does not open stays null, which is checked below.
        (void)mMidi->OpenInputPort(inName, input, mAllowSeveral);
        (void)mMidi->OpenOutputPort(outName, output, mAllowSeveral);
    }
    // Connected ports that cannot be asked count as the bootloader's.
    if (!mMidi || !input || !output || built < 0)
        return true;
    mBootloaderReplyEvent.Reset();
    // A message that is not sent shows as the reply that does not come.
    (void)mMidi->Send(output, message);
    mBootloaderReplyEvent.Wait(mWaits.deviceQueryMs);
    return mBootloaderReplyEvent.IsSignalled();
}

NVRESULT LUpdateEngine::ProbeDevice(DeviceDefinitionEx& record)
{
    if (CheckPortsConnected(record.definition.normalInPort, record.definition.normalOutPort))
    {
        record.inUpdateMode = false;
        record.cannotUpdateReason = kNoReason;
        {
            NV::MutexLocker lock(mProbeSlotLock);
            mProbeSlot = record;
        }
        PortRCPtr input;
        PortRCPtr output;
        if (mMidi)
        {
            // A port that does not open stays null, which is checked below.
            (void)mMidi->OpenInputPort(record.definition.normalInPort, input, mAllowSeveral);
            (void)mMidi->OpenOutputPort(record.definition.normalOutPort, output, mAllowSeveral);
        }
        const NVRESULT r = QueryNormalFirmware(record, input, output);
        {
            NV::MutexLocker lock(mProbeSlotLock);
            record = mProbeSlot;
        }
        input = PortRCPtr();
        output = PortRCPtr();
        if (r >= 0)
            return r;
    }
    if (IsBootloaderPresent(record.definition.updateInPort, record.definition.updateOutPort))
    {
        record.version.mText = L"Unknown";
        record.inUpdateMode = true;
        record.cannotUpdateReason = kNoReason;
        return S_OK;
    }
    return E_FAIL;
}

NVRESULT LUpdateEngine::RecheckSelectedDevice()
{
    // A probe during a run would replace the MIDI service under it and query the bootloader in
    // the middle of the transfer.
    if (IsUpdateRunning())
        return E_FAIL;
    const std::int32_t state = GetDeviceState();
    const bool validSelection = static_cast<std::uint32_t>(mSelectedIndex) < mFoundDevices.GetCount();
    if (!((state > kSeveralDevices && validSelection) || state == kUpdateModeRequested))
        return E_FAIL;
    // In state 7 the selection may be gone (a definition list changed meanwhile): nothing to probe.
    if (!validSelection)
        return S_OK;
    DeviceDefinitionEx& record = *mFoundDevices.GetAt(static_cast<std::uint32_t>(mSelectedIndex));
    if (ProbeDevice(record) >= 0)
    {
        if (state == kUpdateModeRequested)
        {
            if (record.inUpdateMode)
                SetDeviceState(kInUpdateMode, false);
        }
        else
            SetDeviceState(record.inUpdateMode ? kInUpdateMode : kNormalFirmware, false);
    }
    else if (state != kUpdateModeRequested)
    {
        record.cannotUpdateReason = kDeviceAccessFailure;
        SetDeviceState(kCannotUpdate, false);
    }
    return S_OK;
}

NVRESULT LUpdateEngine::OnMidiDataCaptured(const NV::NotificationDistributorRCPtr& distributor,
                                           const NV::ConstNotificationRCPtr& notification)
{
    if (!notification || !distributor || distributor.Get() != mMidiDistributor.load())
        return S_OK;
    const auto* capture =
        dynamic_cast<const NV::LMidiCaptureNotificationData*>(notification->GetPayload().Get());
    if (!capture)
        return S_OK;
    NV::Array<signed char> m;
    m.AppendAll(capture->mData);
    if (IsBootloaderVersionNonZero(m))
    {
        {
            NV::MutexLocker lock(mProbeSlotLock);
            ParseBootloaderVersionReply(m, mProbeSlot.version);
            ParseBootloaderInfoReply(m, mProbeSlot.identityWord2, mProbeSlot.identityWord1);
        }
        mNormalReplyEvent.Set();
        mQueryAnsweredEvent.Set();
    }
    if (IsBootloaderAck(m))
        mAckEvent.Set();
    if (IsBootloaderVersionZero(m))
    {
        {
            NV::MutexLocker lock(mProbeSlotLock);
            ParseBootloaderInfoReply(m, mProbeSlot.identityWord2, mProbeSlot.identityWord1);
        }
        mBootloaderReplyEvent.Set();
        mQueryAnsweredEvent.Set();
    }
    return S_OK;
}

NVRESULT LUpdateEngine::CreatePerformer(NV::RCPtr<LVellMidiFirmwareUpdatePerformer>& performer,
                                        std::uint32_t key, std::uint32_t secondWord) const
{
    performer = NV::MakeRC<LVellMidiFirmwareUpdatePerformer>(key, secondWord, mWaits);
    if (!performer)
        return E_OUTOFMEMORY;
    performer->CreateNotificationHandler();
    return S_OK;
}

// The update-mode request and the update run of the engine: the request asks a device that runs
// its normal firmware to restart into its bootloader; the run (on the worker) takes the image
// bytes the engine read, makes sure the bootloader answers the engine's query, then hands the
// transfer to a performer.
#include "FirmwareUpdater/Panel/Engine/BootloaderSysEx.h"
#include "FirmwareUpdater/Panel/Engine/LUpdateEngine.h"
#include "FirmwareUpdater/Panel/Engine/LVellMidiFirmwareUpdatePerformer.h"
#include "FirmwareUpdater/Panel/Engine/VellRegionIndex.h"
#include "Notification/NotificationNames.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/File.h"

#include "Platform/Clock.h"

#include <algorithm>
#include <exception>

namespace
{
// True when the region headers chain from the file's first byte to its last: every region
// starts with the magic and a length that holds its header and descriptors and stays inside
// the file. Reads only the headers.
bool RegionHeadersChain(NV::File& file, std::int64_t size)
{
    using namespace VellImageLayout;
    if (size == 0)
        return false;
    for (std::int64_t start = 0; start < size;)
    {
        unsigned char header[kHeaderSize];
        if (size - start < static_cast<std::int64_t>(kHeaderSize) ||
            file.Read(header, kHeaderSize, static_cast<NVLONG>(start)) != static_cast<NVLONG>(kHeaderSize) ||
            !HasMagicAt(header, 0))
            return false;
        const std::uint64_t length = ReadLE32(header + kLengthOffset);
        const std::uint64_t count = ReadLE32(header + kSectionCountOffset);
        if (length < kHeaderSize + count * kDescriptorSize ||
            length > static_cast<std::uint64_t>(size - start))
            return false;
        start += static_cast<std::int64_t>(length);
    }
    return true;
}
} // namespace

bool LUpdateEngine::ReadImageFile(const WString& path, NV::Array<unsigned char>& image)
{
    try
    {
        // File name after the last separator, folder before it; both separators count, so that
        // a path of this system and one written the other way both open. A path that ends with
        // a separator names no file.
        const WString name = NV::File::EndsWithBackslash(path) ? WString() : NV::File::GetFileNamePart(path);
        const WString folder = NV::File::GetFolderPart(path);
        NV::File file;
        if (name.IsEmpty() || folder.IsEmpty() || file.Open(folder, name, NV::File::kRead) != S_OK)
            return false;
        // The size comes from the open file, so what is measured is what is read.
        const std::int64_t size = file.Seek(0, 2);
        if (size < 0 || size > kMaxImageFileSize || !RegionHeadersChain(file, size))
            return false;
        const NVLONG length = static_cast<NVLONG>(size);
        image.SetCount(static_cast<std::uint32_t>(length));
        if (image.GetCount() != static_cast<std::uint32_t>(length))
            return false;
        return file.Read(image.GetData(), static_cast<NVDWORD>(length), 0) == length;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool LUpdateEngine::LoadImageFile(const WString& path, NV::Array<unsigned char>& image)
{
    return ReadImageFile(path, image);
}

std::shared_ptr<const NV::Array<unsigned char>> LUpdateEngine::GetImageBytes()
{
    if (mImageBytes && mImageBytesPath == mFirmwareFilePath)
        return mImageBytes;
    mImageBytes.reset();
    auto image = std::make_shared<NV::Array<unsigned char>>();
    if (!LoadImageFile(mFirmwareFilePath, *image))
        return nullptr;
    mImageBytes = std::move(image);
    mImageBytesPath = mFirmwareFilePath;
    return mImageBytes;
}

bool LUpdateEngine::IsImageValid()
{
    const std::shared_ptr<const NV::Array<unsigned char>> image = GetImageBytes();
    VellRegionIndex index;
    return image && index.ValidateImage(*image);
}

bool LUpdateEngine::IsImageRefusedForDevice()
{
    std::uint32_t key = 0;
    if (mFirmwareFileState < kVersionUnknown || GetDeviceIdWord1(key) < 0 ||
        key == LVellMidiFirmwareUpdatePerformer::kUnknownKey)
        return false;
    const std::shared_ptr<const NV::Array<unsigned char>> image = GetImageBytes();
    if (!image)
        return false;
    VellRegionIndex index;
    return index.ValidateImage(*image) && !index.CoversDevice(key);
}

void LUpdateEngine::CheckImageForDevice()
{
    if (IsImageRefusedForDevice())
    {
        mImageRefused = true;
        SetFirmwareFileState(kVersionUnknown);
    }
    else if (mImageRefused)
    {
        mImageRefused = false;
        if (mFirmwareFileState == kVersionUnknown)
            SetFirmwareFileState(kFileValid);
    }
}

NVRESULT LUpdateEngine::SelectDevice(std::uint32_t index)
{
    const NVRESULT r = LUpdateEngineInterface::SelectDevice(index);
    if (r >= 0)
        CheckImageForDevice();
    return r;
}

NVRESULT LUpdateEngine::SetFirmwareFile(const WString& path)
{
    if (IsUpdateRunning())
        return E_FAIL;
    mImageRefused = false;
    // A file set again is read again: it may have been replaced.
    mImageBytes.reset();
    const NVRESULT r = LUpdateEngineInterface::SetFirmwareFile(path);
    if (r >= 0)
        CheckImageForDevice();
    return r;
}

NVRESULT LUpdateEngine::StartScan()
{
    if (IsUpdateRunning())
        return E_FAIL;
    // Checked again here: the file may have changed since the device was selected.
    CheckImageForDevice();
    if (mImageRefused)
        return E_FAIL;
    // The request restarts the device into its bootloader, where it stays until an image comes:
    // an image that cannot be sent must not send it there. The run's failure is shown as a
    // failed transfer's; the device keeps running its firmware.
    const std::int32_t state = GetDeviceState();
    if ((state == kNormalFirmware || state == kUpdateModeRequested) && !IsImageValid())
    {
        if (static_cast<std::uint32_t>(mSelectedIndex) < mFoundDevices.GetCount())
        {
            NV::MutexLocker lock(mReasonLock);
            mFoundDevices.GetAt(static_cast<std::uint32_t>(mSelectedIndex))->cannotUpdateReason = kNoReason;
        }
        SetDeviceState(kCannotUpdate, false);
        mUpdateResult.store(kFailed);
        return E_FAIL;
    }
    return LUpdateEngineInterface::StartScan();
}

NVRESULT LUpdateEngine::StartUpdate()
{
    if (IsUpdateRunning())
        return E_FAIL;
    CheckImageForDevice();
    if (mImageRefused)
        return E_FAIL;
    // Read here, on this thread, for the run to take along (GetUpdateRunInputs).
    GetImageBytes();
    return LUpdateEngineInterface::StartUpdate();
}

NVRESULT LUpdateEngine::RequestUpdateMode()
{
    const std::int32_t state = GetDeviceState();
    if (state == kInUpdateMode)
        return S_FALSE;
    if (state != kNormalFirmware && state != kUpdateModeRequested)
        return E_FAIL;
    SetDeviceState(kUpdateModeRequested, false);
    if (static_cast<std::uint32_t>(mSelectedIndex) >= mFoundDevices.GetCount())
        return E_FAIL;
    DeviceDefinitionEx& record = *mFoundDevices.GetAt(static_cast<std::uint32_t>(mSelectedIndex));

    PortRCPtr input;
    PortRCPtr output;
    if (mMidi)
    {
        // A port that does not open stays null, which is checked below.
        (void)mMidi->OpenInputPort(record.definition.normalInPort, input, mAllowSeveral);
        (void)mMidi->OpenOutputPort(record.definition.normalOutPort, output, mAllowSeveral);
    }
    NV::Array<signed char> message;
    if (BuildEnterUpdateModeRequest(message) < 0)
        return E_FAIL;
    const NVRESULT r = mMidi ? mMidi->Send(output, message) : E_FAIL;
    if (r < 0)
    {
        record.cannotUpdateReason = kDeviceAccessFailure;
        SetDeviceState(kCannotUpdate, false);
    }
    return r;
}

NVRESULT LUpdateEngine::RunUpdate(const UpdateRunInputs& inputs)
{
    // Works only on its inputs and the MIDI service; the state comes before the result, which a
    // caller takes as the sign that the run has ended.
    mUpdateResult.store(kRunning);
    const auto fail = [this](NVRESULT code)
    {
        SetDeviceState(kCannotUpdate, false);
        mUpdateResult.store(kFailed);
        return code;
    };
    if (inputs.selectedIndex < 0)
        return fail(E_FAIL);
    const WString& inName = inputs.inPort;
    const WString& outName = inputs.outPort;

    PortRCPtr input;
    PortRCPtr output;
    if (!mMidi)
        return fail(E_FAIL);
    // A port that does not open stays null, which is checked below.
    (void)mMidi->OpenInputPort(inName, input, mAllowSeveral);
    (void)mMidi->OpenOutputPort(outName, output, mAllowSeveral);
    if (!input || !output)
        return fail(E_FAIL);

    if (!inputs.image)
        return fail(E_FAIL);
    const NV::Array<unsigned char>& image = *inputs.image;

    NV::Array<signed char> query;
    BuildBootloaderQuery(query, inputs.identityWord1, inputs.identityWord2);
    if (query.GetCount() > 0)
    {
        mAckEvent.Reset();
        // A message that is not sent shows as the reply that does not come.
        (void)mMidi->Send(output, query);
        // Always awaited: a transfer must not start before the bootloader has answered.
        mAckEvent.Wait(mWaits.bootloaderAckMs);
        if (!mAckEvent.IsSignalled())
            return fail(E_FAIL);
    }

    UnsubscribeFromMidi();
    input = PortRCPtr();
    output = PortRCPtr();

    NV::RCPtr<LVellMidiFirmwareUpdatePerformer> performer;
    NVRESULT r = E_OUTOFMEMORY;
    if (CreatePerformer(performer, inputs.identityWord1, inputs.identityWord2) >= 0 && performer)
    {
        r = performer->PerformUpdate(image, inName, outName);
        performer = NV::RCPtr<LVellMidiFirmwareUpdatePerformer>();
    }
    // The transfer's outcome is decided by now. Every later exchange with the device starts by
    // checking its ports, which subscribes afresh and refuses the device when that fails.
    static_cast<void>(SubscribeToMidi());

    if (r < 0)
    {
        if (static_cast<std::uint32_t>(inputs.selectedIndex) < mFoundDevices.GetCount())
        {
            NV::MutexLocker lock(mReasonLock);
            mFoundDevices.GetAt(static_cast<std::uint32_t>(inputs.selectedIndex))->cannotUpdateReason =
                kDeviceAccessFailure;
        }
        return fail(r);
    }
    if (mCancelRequested.load())
    {
        SetDeviceState(kInUpdateMode, false);
        mUpdateResult.store(kAborted);
        PostUpdateCompleted(false);
        return E_ABORT;
    }
    mUpdateResult.store(kSucceeded);
    return r;
}

NVRESULT LUpdateEngine::CancelUpdate()
{
    if (GetDeviceState() != kUpdating)
        return E_FAIL;
    mCancelRequested.store(true);
    return S_OK;
}

NVRESULT LUpdateEngine::SendWrappedSysEx(const NV::IArray<unsigned char>& payload, const PortRCPtr& port)
{
    if (!port || !mMidi)
        return E_FAIL;
    NV::Array<signed char> message;
    message.Append(static_cast<signed char>(0xF0));
    for (std::uint32_t i = 0; i < payload.GetCount(); ++i)
        message.Append(static_cast<signed char>(*payload.GetAt(i)));
    message.Append(static_cast<signed char>(0xF7));
    return mMidi->Send(port, message);
}

NVRESULT LUpdateEngine::SendIdentityRequest(const PortRCPtr& port)
{
    if (!port || !mMidi)
        return E_FAIL;
    NV::Array<signed char> message;
    for (const unsigned char b : {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7})
        message.Append(static_cast<signed char>(b));
    return mMidi->Send(port, message);
}

NVRESULT LUpdateEngine::SendRawChunked(const NV::IArray<unsigned char>& bytes, std::int32_t,
                                       const WString& portName)
{
    PortRCPtr port;
    if (!mMidi || mMidi->OpenOutputPort(portName, port, mAllowSeveral) < 0 || !port)
        return E_FAIL;
    const std::uint32_t total = bytes.GetCount();
    const std::uint32_t chunkSize = mChunkSize == 0 ? 1 : mChunkSize;
    const std::uint32_t chunks = (total + chunkSize - 1) / chunkSize;
    std::uint32_t sent = 0;
    for (std::uint32_t c = 0; c < chunks && !mCancelRequested.load(); ++c)
    {
        NV::Array<signed char> chunk;
        for (std::uint32_t i = sent; i < total && i < sent + chunkSize; ++i)
            chunk.Append(static_cast<signed char>(*bytes.GetAt(i)));
        if (chunk.GetCount() > 0 && mMidi->Send(port, chunk) < 0)
            return E_FAIL;
        sent += chunk.GetCount();
        PostUpdateProgress(0, std::min(1.0, static_cast<double>(sent) / total), true, -1, false, WString());
        NV::Platform::SleepMs(mMessageDelay);
    }
    return mCancelRequested.load() ? E_ABORT : S_OK;
}

NVRESULT LUpdateEngine::SendSysExStream(const NV::IArray<unsigned char>& bytes, std::int32_t,
                                        const WString& portName)
{
    PortRCPtr port;
    if (!mMidi || mMidi->OpenOutputPort(portName, port, mAllowSeveral) < 0 || !port)
        return E_FAIL;
    const std::uint32_t total = bytes.GetCount();
    NV::Array<unsigned char> buffer;
    for (std::uint32_t i = 0; i < total && !mCancelRequested.load(); ++i)
    {
        const unsigned char c = *bytes.GetAt(i);
        if (c == 0xF7 || c == 0x0D)
        {
            if (buffer.GetCount() == 0 || SendWrappedSysEx(buffer, port) < 0)
                return E_FAIL;
            PostUpdateProgress(0, std::min(1.0, static_cast<double>(i) / total), true, -1, false, WString());
            buffer.SetCount(0);
            NV::Platform::SleepMs(mMessageDelay);
        }
        // A carriage return that ended a message opens the next one; F0 is dropped anywhere.
        if (c != 0xF0 && c != 0xF7)
            buffer.Append(c);
    }
    return mCancelRequested.load() ? E_ABORT : S_OK;
}

// Any byte string as the application descriptor, read from the program's resources: the read
// ends, succeeds or fails by exception, never reads outside the bytes, and every skin element,
// control skin and descriptor it interned is gone once the result is dropped. The skin root is an
// empty folder of its own, so no separately stored skin on this machine is read.
#include "FuzzSupport.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LControlIdentifier.h"
#include "SkinModel/LSkinDescriptor.h"
#include "SkinModel/LSkinIdentifier.h"
#include "SkinStorage/JsonSkinReadContext.h"
#include "SkinUtils/SkinUtils.h"
#include "Utilities/Storage/DescriptorRegistry.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("nv-fuzz-skins-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(root);
    std::atexit([] { std::filesystem::remove_all(root); });
    NV::StringT<wchar_t, char> wide;
    NV::StringT<wchar_t, char>::AssignUtf8(wide, root.string().c_str(), -1);
    NV::SkinUtils::SetSkinRootFolder(wide);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NV::Array<std::uint8_t> bytes;
    FuzzSupport::CopyInput(data, size, bytes);
    {
        const std::uint8_t* begin = bytes.GetData();
        const nlohmann::json document = nlohmann::json::parse(begin, begin + size, nullptr, false);
        if (document.is_discarded())
            return 0;
        NV::ControlSkinCache cache;
        NV::JsonSkinReadContext context(L"::", document, cache);
        try
        {
            const NV::RCPtr<NV::LApplicationDescriptor> application = context.ReadApplication();
            FuzzSupport::Check(application && application->GetLocales().GetCount() > 0);
        }
        catch (const nlohmann::json::exception&)
        {
        }
    }
    FuzzSupport::Check(NV::LControlDescriptor::GetRegisteredCount() == 0);
    FuzzSupport::Check(NV::LSkinDescriptor::GetRegisteredCount() == 0);
    FuzzSupport::Check(NV::LControlIdentifier::GetRegisteredCount() == 0);
    FuzzSupport::Check(NV::LSkinIdentifier::GetRegisteredCount() == 0);
    FuzzSupport::Check(NV::DescriptorRegistry<NV::LVisualPartDescriptor>::GetCount() == 0);
    return 0;
}

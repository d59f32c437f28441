// Any byte string as an XML descriptor, parsed once as a string-table document and once as a
// skin document: the parse ends, succeeds or fails, never reads outside the bytes, never leaves
// a look pending, and every skin element, control skin and descriptor it made is gone once the
// back-end is dropped. No skin root is set and the source folder is an empty folder of its own,
// so images resolve to files that do not exist.
#include "FuzzSupport.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LControlIdentifier.h"
#include "SkinModel/LDockedPart.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "SkinModel/LNonClientList.h"
#include "SkinModel/LSkinDescriptor.h"
#include "SkinModel/LSkinIdentifier.h"
#include "SkinModel/LVisualPartDescriptor.h"
#include "SkinModel/PendingLook.h"
#include "SkinStorage/XmlSkinStorageBackend.h"
#include "SkinUtils/SkinUtils.h"
#include "Utilities/Graphics/LColorizer.h"
#include "Utilities/Storage/DescriptorRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace
{
using String = NV::StringT<wchar_t, char>;

String Wide(const std::string& text)
{
    String wide;
    String::AssignUtf8(wide, text.c_str(), -1);
    return wide;
}

// An empty document of each kind, loaded first to put the back-end in that kind's mode.
String gFolder;
String gEmptyDocument;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("nv-fuzz-xml-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    std::atexit([] { std::filesystem::remove_all(folder); });
    std::ofstream(folder / "Empty.xml") << "<Root/>";
    gFolder = Wide(folder.string());
    gEmptyDocument = Wide((folder / "Empty.xml").string());
    NV::SkinUtils::SetSkinRootFolder(String());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NV::Array<std::uint8_t> bytes;
    FuzzSupport::CopyInput(data, size, bytes);
    {
        NV::XmlSkinStorageBackend storage(L"Fuzz");
        storage.SetSourceName(gFolder);
        FuzzSupport::Check(storage.LoadStringTable(gEmptyDocument) == S_OK);
        storage.ParseBuffer(bytes.GetData(), size);
        FuzzSupport::Check(!NV::GetPendingLook());
        FuzzSupport::Check(storage.LoadSkins(gEmptyDocument) == S_OK);
        storage.ParseBuffer(bytes.GetData(), size);
        FuzzSupport::Check(!NV::GetPendingLook());
    }
    FuzzSupport::Check(NV::LControlDescriptor::GetRegisteredCount() == 0);
    FuzzSupport::Check(NV::LSkinDescriptor::GetRegisteredCount() == 0);
    FuzzSupport::Check(NV::LControlIdentifier::GetRegisteredCount() == 0);
    FuzzSupport::Check(NV::LSkinIdentifier::GetRegisteredCount() == 0);
    FuzzSupport::Check(NV::DescriptorRegistry<NV::LLookDescriptorBase>::GetCount() == 0);
    FuzzSupport::Check(NV::DescriptorRegistry<NV::LNonClientList>::GetCount() == 0);
    FuzzSupport::Check(NV::DescriptorRegistry<NV::LDockedPart>::GetCount() == 0);
    FuzzSupport::Check(NV::DescriptorRegistry<NV::LVisualPartDescriptor>::GetCount() == 0);
    FuzzSupport::Check(NV::DescriptorRegistry<NV::LColorizer>::GetCount() == 0);
    return 0;
}

// Any byte string as the control-class list: the reading ends with the entries or with a refusal
// and its reason, never reads outside the bytes, and every C++ name it accepts is one that the
// generated sources can take as it stands (empty, or a C++ type name); a second reading of the
// same bytes gives the same answer.
#include "SkinEditor/ControlClassListFile.h"
#include "SkinEditor/GeneratedFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace SkinUtils = NV::SkinUtils;
    // A copy of its own, so that a read past the end is a read past an allocation.
    const std::vector<char> bytes(data, data + size);
    const std::string_view text(bytes.data(), bytes.size());
    SkinUtils::ControlClassInfos entries;
    const SkinUtils::ClassListRead read = SkinUtils::ParseControlClassList(text, entries);
    if (read == SkinUtils::ClassListRead::Unreadable)
    {
        if (entries.GetCount() != 0 || SkinUtils::ControlClassListProblem().IsEmpty())
            std::abort();
        return 0;
    }
    for (std::uint32_t i = 0; i < entries.GetCount(); ++i)
        for (const auto* name : {&entries.GetAt(i)->cppClass, &entries.GetAt(i)->cppBaseClass})
            if (!name->IsEmpty() && !SkinUtils::IsCppClassName(SkinUtils::Bytes(*name)))
                std::abort();
    SkinUtils::ControlClassInfos again;
    if (SkinUtils::ParseControlClassList(text, again) != read || again.GetCount() != entries.GetCount())
        std::abort();
    return 0;
}

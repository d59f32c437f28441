// Writes a firmware image: by default the deterministic demonstration image, otherwise the
// regions the options describe, optionally with one fault.
//
//   MakeUpdateImage OUTPUT [--key N] [--regions N] [--sections N] [--section-size N]
//                          [--address N] [--seed N] [--fault NAME [--fault-region N]]
//   MakeUpdateImage --list-faults
//
// Numbers take C notation (0x1234 for hexadecimal).
#include "tools/VellImageBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace
{
// Prints the synopsis to stderr and returns 2, the exit status main uses for every argument error;
// only a failed write returns 1.
int Usage()
{
    std::fprintf(stderr, "usage: MakeUpdateImage OUTPUT [--key N] [--regions N] [--sections N] "
                         "[--section-size N] [--address N] [--seed N] [--fault NAME [--fault-region N]]\n"
                         "       MakeUpdateImage --list-faults\n");
    return 2;
}

// Base 0 lets strtoul read "0x1f" as hexadecimal, a leading 0 as octal and anything else as
// decimal; the text is accepted only if at least one character was consumed and nothing trails, so
// "0x10" gives 16 but "12k" is rejected.
bool ParseNumber(const char* text, unsigned long& value)
{
    char* end = nullptr;
    value = std::strtoul(text, &end, 0);
    return end != text && *end == '\0';
}
} // namespace

int main(int argc, char** argv)
{
    using namespace TestSupport;
    // The fault list is printed only when it is the sole argument; combined with anything else it
    // is treated as an output path or option.
    if (argc == 2 && std::strcmp(argv[1], "--list-faults") == 0)
    {
        for (const auto& f : ImageFaultNames())
            std::printf("%.*s\n", static_cast<int>(f.name.size()), f.name.data());
        return 0;
    }
    // The output path must come first, so a first argument starting with '-' is a usage error.
    if (argc < 2 || argv[1][0] == '-')
        return Usage();

    const std::string output = argv[1];
    // Without options: the demonstration image.
    unsigned long key = kSampleKey, regions = kSampleRegions, sections = kSampleSections;
    unsigned long sectionSize = kSampleSectionSize, address = kSampleAddress, seed = kSampleSeed;
    unsigned long faultRegion = 0;
    std::optional<ImageFault> fault;
    for (int i = 2; i < argc; ++i)
    {
        const std::string option = argv[i];
        // Every option takes a value, so an option given as the last argument is rejected.
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        // Numeric options resolve to the variable they overwrite; anything unlisted yields nullptr
        // and is then checked against --fault.
        unsigned long* target = option == "--key"            ? &key
                                : option == "--regions"      ? &regions
                                : option == "--sections"     ? &sections
                                : option == "--section-size" ? &sectionSize
                                : option == "--address"      ? &address
                                : option == "--seed"         ? &seed
                                : option == "--fault-region" ? &faultRegion
                                                             : nullptr;
        if (target)
        {
            if (!ParseNumber(value, *target))
                return Usage();
        }
        else if (option == "--fault")
        {
            for (const auto& f : ImageFaultNames())
                if (f.name == value)
                    fault = f.fault;
            if (!fault)
            {
                std::fprintf(stderr, "MakeUpdateImage: unknown fault '%s' (see --list-faults)\n", value);
                return 2;
            }
        }
        else
            return Usage();
    }

    // The casts keep only the low 32 bits, so --address 0x100000001 becomes 1.
    BuiltImage image =
        BuildImage(GenerateRegions(static_cast<std::uint32_t>(key), regions, sections, sectionSize,
                                   static_cast<std::uint32_t>(address), static_cast<std::uint32_t>(seed)));
    // --fault-region has an effect only when --fault was given.
    if (fault)
    {
        try
        {
            ApplyFault(image, *fault, faultRegion);
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "MakeUpdateImage: cannot apply the fault: %s\n", e.what());
            return 2;
        }
    }
    if (!WriteImageFile(output, image.bytes))
    {
        std::fprintf(stderr, "MakeUpdateImage: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}

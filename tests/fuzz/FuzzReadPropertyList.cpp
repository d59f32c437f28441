// Any byte string as a settings file: the reader must end without reading outside the bytes,
// refuse what it does not accept, and whatever it accepts must write out as a file that it
// reads back to the same text.
#include "Settings/XNode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
struct StringOutput : XNode::Output
{
    std::string text;
    int PutBytes(const char* bytes, std::size_t length) override
    {
        text.append(bytes, length);
        return 0;
    }
};

std::string Written(const XNode& root)
{
    StringOutput out;
    root.Write(out, XNode::kWriteHeader);
    return out.text;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Parse failures are reported on the standard error stream, and thousands of them say
    // nothing: the target's standard error is closed, while the fuzzer's own messages and any
    // crash report still appear.
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char closeStderr[] = "-close_fd_mask=2";
    arguments.insert(arguments.begin() + 1, closeStderr);
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size()) - 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0; // a length of 0 means "up to the terminating zero"
    // A copy of exactly size bytes, so that a read past the end is caught.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    XNode error;
    const auto root = XNode::LoadBuffer(bytes.data(), bytes.size(), nullptr, &error);
    if (!root)
    {
        if (error.GetKind() != XNode::kString || error.GetStringText().rfind("XML Load Error \"", 0) != 0)
            std::abort();
        return 0;
    }
    // Written once, the tree is in its normal form: reading and writing it again changes
    // nothing (reals excepted, whose six decimals may round once more).
    const std::string first = Written(*root);
    const auto again = XNode::LoadBuffer(first.data(), first.size());
    if (!again)
        std::abort();
    const std::string second = Written(*again);
    const auto third = XNode::LoadBuffer(second.data(), second.size());
    if (!third)
        std::abort();
    if (second.find("<real") == std::string::npos && Written(*third) != second)
        std::abort();
    return 0;
}

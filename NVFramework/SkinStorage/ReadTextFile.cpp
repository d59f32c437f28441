/*
 * Opens the file, takes its length from the value a seek returns, and reads in a loop until every
 * byte has arrived. A shortfall, or a framework exception raised along the way, ends in the same
 * runtime error.
 */
#include "SkinStorage/ReadTextFile.h"

#include "ObjectBase/Exception.h"
#include "Utilities/Storage/File.h"

namespace NV
{
std::vector<std::uint8_t> ReadTextFile(const StringT<wchar_t, char>& path)
{
    try
    {
        File file(path, StringT<wchar_t, char>(), File::kRead);
        if (file.IsOpen())
        {
            const NVLONG length = file.Seek(0, 2);
            // A negative seek result counts as a failure and falls through to the error.
            if (length >= 0)
            {
                std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
                NVLONG done = 0;
                while (done < length)
                {
                    const NVLONG n =
                        file.Read(bytes.data() + done, static_cast<NVDWORD>(length - done), done);
                    // A read that delivers nothing ends the loop; the done == length check below
                    // then rejects the short result.
                    if (n <= 0)
                        break;
                    done += n;
                }
                if (done == length)
                    return bytes;
            }
        }
    }
    catch (const ExceptionBase&)
    {
        // A failed system call while reading is the same failure as a short read.
    }
    ThrowRuntimeErrorText("failed to read file");
}
} // namespace NV

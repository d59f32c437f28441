#include "Platform/Graphics/DecodeAhead.h"

#include "Platform/DebugOutput.h"
#include "Platform/ThreadName.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>

namespace NV::Platform
{
namespace
{
struct Decoded
{
    const void* data = nullptr;
    std::unique_ptr<Bitmap> bitmap;
};

// The thread and what it made. The thread writes only `made`, and only before it ends; the
// others read it only after joining it.
struct Ahead
{
    std::mutex lock;
    std::thread thread;
    // The bytes handed over, and of them what the thread made.
    std::vector<const void*> asked;
    std::vector<Decoded> made;

    // Called with lock held.
    void Join()
    {
        if (thread.joinable())
            thread.join();
    }
    ~Ahead()
    {
        const std::lock_guard<std::mutex> held(lock);
        Join();
    }
};

Ahead& TheAhead()
{
    static Ahead ahead;
    return ahead;
}
} // namespace

void DecodePngAhead(std::vector<EncodedImage> images, DecodeFunction decode)
{
    Ahead& ahead = TheAhead();
    const std::lock_guard<std::mutex> held(ahead.lock);
    if (!ahead.asked.empty() || images.empty())
        return;
    ahead.Join();
    for (const EncodedImage& image : images)
        ahead.asked.push_back(image.data);
    try
    {
        ahead.thread = std::thread(
            [&ahead, decode, images = std::move(images)]
            {
                SetCurrentThreadName("ImageDecoding");
                // An exception leaving a thread ends the process: report it and end the thread;
                // an image it did not make is decoded at its use.
                try
                {
                    for (const EncodedImage& image : images)
                    {
                        // A failed decoding leaves the bitmap null.
                        Decoded decoded{image.data, nullptr};
                        static_cast<void>(decode(image.data, image.size, decoded.bitmap));
                        ahead.made.push_back(std::move(decoded));
                    }
                }
                catch (...)
                {
                    WriteCaughtException("the image decoding ahead");
                }
            });
    }
    catch (const std::system_error&)
    {
        // No thread for it: each image is decoded where it is used.
        ahead.asked.clear();
    }
}

std::unique_ptr<Bitmap> TakeDecodedAhead(const void* data)
{
    Ahead& ahead = TheAhead();
    const std::lock_guard<std::mutex> held(ahead.lock);
    const auto asked = std::find(ahead.asked.begin(), ahead.asked.end(), data);
    if (asked == ahead.asked.end())
        return nullptr;
    ahead.asked.erase(asked);
    ahead.Join();
    const auto found =
        std::find_if(ahead.made.begin(), ahead.made.end(), [&](const Decoded& d) { return d.data == data; });
    if (found == ahead.made.end())
        return nullptr;
    std::unique_ptr<Bitmap> bitmap = std::move(found->bitmap);
    ahead.made.erase(found);
    return bitmap;
}

void DropDecodedAhead()
{
    Ahead& ahead = TheAhead();
    const std::lock_guard<std::mutex> held(ahead.lock);
    ahead.Join();
    ahead.asked.clear();
    ahead.made.clear();
}
} // namespace NV::Platform

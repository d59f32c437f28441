#pragma once
// PNG images decoded ahead of their first use, on a thread of their own: a start-up that is
// about to wait (for a device's answers, say) hands over the embedded images its window will
// show first, and whoever decodes one of them later takes the bitmap made meanwhile instead.
// Images are named by their bytes (an embedded resource's data, which lives as long as the
// program), so what is taken is always what decoding those bytes gives.
#include "Platform/Graphics/Bitmap.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace NV::Platform
{
struct EncodedImage
{
    const void* data; // lives as long as the program
    std::size_t size;
};

// How the thread decodes an image. The program always decodes as Bitmap::DecodePng does; a test
// hands in one that fails, to see the thread's failure without a switch in the program.
using DecodeFunction = NVRESULT (*)(const void* data, std::size_t size, std::unique_ptr<Bitmap>& out);

// Starts decoding the images on a thread of their own, in order. Does nothing while an earlier
// call's images are still to be taken; when no thread can be started, each image is decoded at
// its use, as without this call.
void DecodePngAhead(std::vector<EncodedImage> images, DecodeFunction decode = &Bitmap::DecodePng);

// The bitmap decoded ahead from the bytes at data, handed out once; waits for the thread when
// it has not finished. Null at once for bytes that were not handed over (or were taken
// already), and null when they did not decode.
std::unique_ptr<Bitmap> TakeDecodedAhead(const void* data);

// Forgets every image decoded ahead and not taken (a window that showed other images than the
// ones expected), after the thread has finished.
void DropDecodedAhead();
} // namespace NV::Platform

#pragma once
// The program's own pointer shapes, kept as resources of type "CURSOR" (an image with its hot
// spot) under a number. A handle names the resource; the window host loads the image the first
// time it shows the cursor. Each number has one handle for the life of the process.
#include "Renderer/NativeHandles.h"

namespace NV
{
CursorHandle LoadProgramCursor(int resourceId);
// True with the resource's number when the handle is one of the program's cursors.
bool GetProgramCursor(CursorHandle handle, int& resourceId);
} // namespace NV

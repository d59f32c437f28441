#pragma once
// The skin editor's own control classes, registered with a control factory under the class names
// the editor skin uses. A program that links the editor calls it before the framework's start-up:
// the factory keeps the first registration of a name, so these creators stand in place of the
// start-up's placeholders for the same names. The application editor becomes what the request to
// open it opens. S_OK; S_FALSE when a name was registered already (the start-up ran first, say),
// whose dialogs would then not be the editor's.
#include "ControlBase/LControlFactory.h"

namespace NV
{
[[nodiscard]] NVRESULT RegisterSkinEditorClasses(LControlFactory& factory);
} // namespace NV

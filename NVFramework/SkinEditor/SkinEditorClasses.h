#pragma once
// The skin editor's own control classes, registered with a control factory under the class names
// the editor skin uses. A program that links the editor calls it before the framework's start-up:
// the factory keeps the first registration of a name, so these creators stand in place of the
// start-up's placeholders for the same names. The application editor becomes what the request to
// open it opens.
#include "ControlBase/LControlFactory.h"

namespace NV
{
void RegisterSkinEditorClasses(LControlFactory& factory);
} // namespace NV

#pragma once
// The application's renderer, as the fonts see it: the renderer of the application's first root
// window, which answers their line metrics. The application shell installs the getter when it
// starts; until then (and in programs without a shell) there is no renderer.
#include "ObjectBase/RCPtr.h"

namespace NV
{
class LRenderer;

using ApplicationRendererGetter = ConstRCPtr<LRenderer> (*)();

// Installs the getter (null: none); returns the previous one.
ApplicationRendererGetter SetApplicationRendererGetter(ApplicationRendererGetter getter);
// The application's renderer; empty without a getter or a root window.
ConstRCPtr<LRenderer> GetApplicationRenderer();
} // namespace NV

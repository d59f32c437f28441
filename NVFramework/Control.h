#pragma once
// Control.h: the header of LControl as the sources that the skin editor's export generates name a
// base's header, by the class without its "L". A skeleton of a class based directly on LControl
// includes it; everything it needs comes with the framework's generated-sources header.
#include "Application/GeneratedSources.h"

#pragma once
// SystemFonts: the fonts' view of what is installed on the system, in the framework's wide
// strings: the installed families (the font chooser's list), the font files (what the
// installed-font registry scans, where Windows would list its fonts folder) and the installed
// family that stands for a requested one (Windows names such as "Arial" map to metric-compatible
// families installed here). The answers come from the platform's font configuration; tests put
// a fixed set of fonts in its place with SetSource.
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

namespace NV
{
class SystemFonts
{
public:
    using String = StringT<wchar_t, char>;
    using StringArray = StringArrayT<wchar_t, char>;

    struct Source
    {
        // Appends the installed family names.
        void (*listFamilies)(StringArray& families) = nullptr;
        // Appends the full paths of the installed font files.
        void (*listFiles)(StringArray& paths) = nullptr;
        // The installed family for a name (itself or an alias's target), empty when none.
        String (*findInstalledFamily)(const String& family) = nullptr;
    };

    // Installs a source (a null operation answers nothing); returns the previous one.
    static Source SetSource(const Source& source);
    // The platform's source, which is in place at start-up.
    static Source PlatformSource();

    static void ListFamilies(StringArray& families);
    static void ListFiles(StringArray& paths);
    static String FindInstalledFamily(const String& family);
};
} // namespace NV
